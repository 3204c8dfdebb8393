// The window program's own entries of Xlib's XOpenDisplay, XInternAtom and
// XCloseDisplay: SDL, linked to Xlib, calls them before Xlib's, and they
// let the display back end answer SDL's start with fewer round trips to
// the X server (platform/display/x_resources.h). Only this program has
// them: the command line never opens a display.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "platform/display/x_resources.h"

namespace {

template <typename F>
F Xlibs(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
  static const auto xlibs = Xlibs<Display* (*)(const char*)>("XOpenDisplay");
  Display* display = xlibs ? xlibs(name) : nullptr;
  vx::display::DisplayOpened(display);
  return display;
}

extern "C" Atom XInternAtom(Display* display, const char* name, Bool onlyIfExists) {
  static const auto xlibs = Xlibs<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
  unsigned long atom = None;
  if (vx::display::KnownAtom(display, name, &atom)) return atom;
  return xlibs ? xlibs(display, name, onlyIfExists) : None;
}

extern "C" int XCloseDisplay(Display* display) {
  static const auto xlibs = Xlibs<int (*)(Display*)>("XCloseDisplay");
  vx::display::DisplayClosing(display);
  return xlibs ? xlibs(display) : 0;
}
