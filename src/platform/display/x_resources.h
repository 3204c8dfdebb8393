// The X server's resource database as text (what `xrdb -query` shows),
// where desktops publish their text resolution (Xft.dpi), the value of one
// resource in such text, and the descriptor of a display's connection.
#pragma once

#include <string>

struct SDL_Window;
struct SDL_SysWMmsg;
struct _XDisplay;

namespace vx::display {

// While one lives, the first X display opened (SDL's, as it starts) is
// asked at once for the atoms SDL then asks for one by one, each a round
// trip to the X server, and answers them from that one reply; it is also
// the display ReadXResources reads. That takes a program whose own
// XOpenDisplay, XInternAtom and XCloseDisplay (which SDL, linked to Xlib,
// calls before Xlib's) tell the three functions below; without them SDL
// asks Xlib as ever.
class SdlDisplayStart {
 public:
  SdlDisplayStart();
  ~SdlDisplayStart();
  SdlDisplayStart(const SdlDisplayStart&) = delete;
  SdlDisplayStart& operator=(const SdlDisplayStart&) = delete;
};
// After Xlib opened a display.
void DisplayOpened(_XDisplay* display);
// An atom of SDL's display known already (true, and `atom` set), which
// Xlib need not ask the server for.
bool KnownAtom(_XDisplay* display, const char* name, unsigned long* atom);
// Before Xlib closes a display.
void DisplayClosing(_XDisplay* display);

// The RESOURCE_MANAGER text of SDL's X display, else of the X display the
// environment names; empty when there is no X display or it holds none.
std::string ReadXResources();
// The value of a resource named exactly `name` ("Xft.dpi") in resource
// text: lines "name: value", blanks around the value dropped; empty when
// the text has no such line.
std::string XResourceValue(const std::string& resources, const std::string& name);
// The descriptor of the X connection an SDL window draws through, the one
// a wait for its input watches; -1 when the window is not on X.
int XDescriptorOfWindow(SDL_Window* window);
// The number the X connection of an SDL window gives its next request (0
// when the window is not on X). An event carries the number of the last
// request the server had done when it made the event.
unsigned long NextXRequestOfWindow(SDL_Window* window);
// Whether a window system message is an X Expose event, and its number.
bool XExposeNumber(const SDL_SysWMmsg* message, unsigned long* number);

}  // namespace vx::display
