// Xlib's macros (None, Status, Bool...) stay inside this file: it compiles
// on its own in the grouped build.
#include "platform/display/x_resources.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>
#include <iterator>

namespace {

// The atoms SDL asks for as it starts, makes its window and reads the
// clipboard (those it asks for only if they exist are left to it: asking
// here would make them).
constexpr const char* kSdlAtoms[] = {"WM_PROTOCOLS",
                                     "WM_DELETE_WINDOW",
                                     "WM_TAKE_FOCUS",
                                     "WM_NAME",
                                     "WM_LOCALE_NAME",
                                     "_NET_WM_STATE",
                                     "_NET_WM_STATE_HIDDEN",
                                     "_NET_WM_STATE_FOCUSED",
                                     "_NET_WM_STATE_MAXIMIZED_VERT",
                                     "_NET_WM_STATE_MAXIMIZED_HORZ",
                                     "_NET_WM_STATE_FULLSCREEN",
                                     "_NET_WM_STATE_ABOVE",
                                     "_NET_WM_STATE_SKIP_TASKBAR",
                                     "_NET_WM_STATE_SKIP_PAGER",
                                     "_NET_WM_ALLOWED_ACTIONS",
                                     "_NET_WM_ACTION_FULLSCREEN",
                                     "_NET_WM_NAME",
                                     "_NET_WM_ICON_NAME",
                                     "_NET_WM_ICON",
                                     "_NET_WM_PING",
                                     "_NET_WM_WINDOW_OPACITY",
                                     "_NET_WM_USER_TIME",
                                     "_NET_ACTIVE_WINDOW",
                                     "_NET_FRAME_EXTENTS",
                                     "_NET_SUPPORTING_WM_CHECK",
                                     "_NET_WORKAREA",
                                     "_NET_WM_PID",
                                     "_NET_WM_WINDOW_TYPE",
                                     "_NET_WM_WINDOW_TYPE_NORMAL",
                                     "_NET_WM_BYPASS_COMPOSITOR",
                                     "_SDL_WAKEUP",
                                     "UTF8_STRING",
                                     "STRING",
                                     "PRIMARY",
                                     "CLIPBOARD",
                                     "XdndEnter",
                                     "XdndPosition",
                                     "XdndStatus",
                                     "XdndTypeList",
                                     "XdndActionCopy",
                                     "XdndDrop",
                                     "XdndFinished",
                                     "XdndSelection",
                                     "XdndAware",
                                     "XKLAVIER_STATE",
                                     "EDID"};

// True only while an `SdlDisplayStart` lives. A connection reported at any other time, such as one
// opened to read the resources, is not taken for SDL's.
bool watchingStart = false;
// Borrowed, not owned: SDL closes it. It is set only once `sdlAtoms` is filled, so a non-null
// value also means that the table can be read.
Display* sdlDisplay = nullptr;
// In the order of `kSdlAtoms`, one index serving both: `sdlAtoms[1]` is the atom of
// "WM_DELETE_WINDOW".
Atom sdlAtoms[std::size(kSdlAtoms)];

}  // namespace

namespace vx::display {

SdlDisplayStart::SdlDisplayStart() { watchingStart = true; }
SdlDisplayStart::~SdlDisplayStart() { watchingStart = false; }

void DisplayOpened(_XDisplay* display) {
  // One call asks for the whole list in a single round trip, and False makes the atoms the server
  // lacks. The first connection to succeed is kept until it closes; if the call fails, lookups go
  // on answering false.
  if (display && watchingStart && !sdlDisplay &&
      XInternAtoms(display, const_cast<char**>(kSdlAtoms), int(std::size(kSdlAtoms)), False, sdlAtoms))
    sdlDisplay = display;
}

bool KnownAtom(_XDisplay* display, const char* name, unsigned long* atom) {
  // Atom numbers belong to one X server, so another connection gets no answer from this table. On
  // false, `*atom` is left as it was.
  if (!display || display != sdlDisplay || !name) return false;
  for (size_t i = 0; i < std::size(kSdlAtoms); ++i)
    if (std::strcmp(kSdlAtoms[i], name) == 0) {
      *atom = sdlAtoms[i];
      return true;
    }
  return false;
}

void DisplayClosing(_XDisplay* display) {
  // A pointer kept past the close would have `ReadXResources` read freed memory, and would keep a
  // later start from being noticed.
  if (display == sdlDisplay) sdlDisplay = nullptr;
}

std::string ReadXResources() {
  // Xlib read the text as the display opened.
  if (sdlDisplay) {
    // The text belongs to Xlib and is not freed here; it is null when the server holds no
    // resources.
    const char* resources = XResourceManagerString(sdlDisplay);
    return resources ? resources : "";
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  std::string text;
  // Copied before the close below, which frees Xlib's text.
  if (const char* resources = XResourceManagerString(display)) text = resources;
  XCloseDisplay(display);
  return text;
}

// The first line with exactly this key wins; wildcard keys such as "*dpi" are not matched. An
// empty answer means either no such key or a blank value.
std::string XResourceValue(const std::string& resources, const std::string& name) {
  size_t at = 0;
  while (at < resources.size()) {
    size_t end = resources.find('\n', at);
    // The last line may lack its newline; `at` then passes the end and the loop stops.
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
    // For "Xft.dpi:\t96" the colon is at 7, `first` is 9 and `last` is 10, so two characters,
    // "96", are returned.
    size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last + 1 - first);
  }
  return {};
}

unsigned long NextXRequestOfWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL fills in `info` only if the caller first states the version it was compiled with.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return 0;
  // The number the next request will carry, so it must be read before the picture is sent. If it
  // is 120, an exposure numbered 118 came before that sending.
  return NextRequest(info.info.x11.display);
}

bool XExposeNumber(const SDL_SysWMmsg* message, unsigned long* number) {
  // The subsystem is checked first, as the X11 member of the union means nothing under another
  // driver.
  if (!message || message->subsystem != SDL_SYSWM_X11 || message->msg.x11.event.type != Expose) return false;
  *number = message->msg.x11.event.xexpose.serial;
  return true;
}

int XDescriptorOfWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return -1;
  // Xlib owns this descriptor: it may be polled, but reading from it or closing it would break the
  // connection.
  return ConnectionNumber(info.info.x11.display);
}

}  // namespace vx::display
