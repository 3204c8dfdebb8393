// Xlib's macros (None, Status, Bool...) stay inside this file: it compiles
// on its own in the grouped build.
#include "platform/display/x_resources.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace vx::display {

std::string ReadXResources() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  std::string text;
  if (const char* resources = XResourceManagerString(display)) text = resources;
  XCloseDisplay(display);
  return text;
}

std::string XResourceValue(const std::string& resources, const std::string& name) {
  size_t at = 0;
  while (at < resources.size()) {
    size_t end = resources.find('\n', at);
    if (end == std::string::npos) end = resources.size();
    std::string line = resources.substr(at, end - at);
    at = end + 1;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t keyEnd = colon;
    while (keyEnd > 0 && (line[keyEnd - 1] == ' ' || line[keyEnd - 1] == '\t')) --keyEnd;
    if (line.compare(0, keyEnd, name) != 0 || keyEnd != name.size()) continue;
    size_t first = line.find_first_not_of(" \t", colon + 1);
    if (first == std::string::npos) return {};
    size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last + 1 - first);
  }
  return {};
}

int XDescriptorOfWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return -1;
  return ConnectionNumber(info.info.x11.display);
}

}  // namespace vx::display
