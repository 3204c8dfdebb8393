// The X server's resource database as text (what `xrdb -query` shows),
// where desktops publish their text resolution (Xft.dpi), the value of one
// resource in such text, and the descriptor of a display's connection.
#pragma once

#include <string>

struct SDL_Window;

namespace vx::display {

// The RESOURCE_MANAGER text of the X display the environment names; empty
// when there is no X display or it holds none.
std::string ReadXResources();
// The value of a resource named exactly `name` ("Xft.dpi") in resource
// text: lines "name: value", blanks around the value dropped; empty when
// the text has no such line.
std::string XResourceValue(const std::string& resources, const std::string& name);
// The descriptor of the X connection an SDL window draws through, the one
// a wait for its input watches; -1 when the window is not on X.
int XDescriptorOfWindow(SDL_Window* window);

}  // namespace vx::display
