// Key and mouse state, the cursor, screens and windows, deferred placement,
// pane frames, URLs and documents.
#include "framework/window_services.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "framework/afx_host.h"
#include "framework/toolbar_services.h"
#include "framework/windows.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/cursors.h"
#include "platform/kit/l_pane.h"
#include "platform/kit/l_view.h"
#include "platform/process.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"

namespace {

// The two words are set together by AfxSetMouseTrackingState and read by IsMouseTracking; both
// start at 0, which means no tracking.
int32_t gTrackingState = 0;
uint32_t gMouseWord = 0;
// While this is empty, Launch runs the program itself.
std::function<int(const std::vector<std::string>&)> gOpener;

// A caller that handles an event passes that event's modifiers; null asks for the keys as they are
// at the moment of the call.
uint32_t Current(const uint32_t* modifiers) { return modifiers ? *modifiers : GetCurrentKeyModifiers(); }

// Rect lists top, left, bottom, right, so the fallback without a backend is 1024 wide and 768
// high.
Rect ScreenRect() {
  Rect r{0, 0, 768, 1024};
  if (vx::display::Backend* b = GetWindowManagerBackend())
    r = Rect{0, 0, int16_t(b->GetScreen().Height()), int16_t(b->GetScreen().Width())};
  return r;
}

Rect MainScreenBelowMenuBar() {
  Rect r = ScreenRect();
  r.top = kMenuBarHeight;
  return r;
}

// A replaced opener's result goes back unchanged, while any failure of the real program, including
// running past 30 seconds, becomes -1.
int Launch(const std::vector<std::string>& argv) {
  if (gOpener) return gOpener(argv);
  std::string message;
  vx::ProgramOptions options;
  options.timeLimitSeconds = 30;
  return vx::RunProgram(argv, options, nullptr, &message) == 0 ? 0 : -1;
}

// The scheme of a URL text, lower-cased; empty when it has none.
std::string SchemeOf(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
    scheme += char(std::tolower(c));
  }
  return scheme;
}

// The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there and
// would count as below 0x20.
bool HasControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

// Keyboard and mouse ---------------------------------------------------------------

int16_t GetAsyncKeyState(int32_t key) {
  if (key >= 0 && key < 256) {
    KeyMap keys;
    GetKeys(keys);
    const auto* bytes = reinterpret_cast<const uint8_t*>(keys);
    // The key map holds 128 bits, so larger codes must leave before the lookup. Key 56 is found in
    // byte 7, bit 0.
    if (key >= 128) return 0;
    return (bytes[key >> 3] >> (key & 7)) & 1 ? int16_t(0x8000) : 0;
  }
  // The two button codes answer 1 when down, not 0x8000 as keys do, so callers should test for
  // nonzero.
  if (key == 256) return int16_t((AfxMouseButtonState() >> 1) & 1);
  if (key == 257) return int16_t(AfxMouseButtonState() & 1);
  return 0;
}

uint8_t KeyCodeToChar(uint16_t keyCode, uint32_t modifiers) { return KeyCharacter(keyCode, modifiers & 0xFF00); }
// These four test single bits of the classic event modifiers, the same layout that EventRecord
// carries.
bool IsCommandKeyDown(const uint32_t* modifiers) { return (Current(modifiers) & 0x0100) != 0; }
bool IsShiftKeyDown(const uint32_t* modifiers) { return (Current(modifiers) & 0x0200) != 0; }
bool IsOptionDown(const uint32_t* modifiers) { return (Current(modifiers) & 0x0800) != 0; }
bool IsControlDown(const uint32_t* modifiers) { return (Current(modifiers) & 0x1000) != 0; }
uint32_t GetModifiers(const uint32_t* modifiers) { return Current(modifiers); }

int GetEventModifiers(const EventRecord* event, uint32_t* out) {
  // On a null argument the caller's variable is left untouched, so the result must be checked
  // before it is used.
  if (!event || !out) return 0;
  *out = event->modifiers;
  return 1;
}

void AfxSetMouseTrackingState(int32_t state, uint32_t mouseWord) {
  gTrackingState = state;
  gMouseWord = mouseWord;
}

int IsMouseTracking(bool checkButtons) {
  // State 2 outranks the button test. In other states, both buttons down answers 0 if the caller
  // asked for that check, and otherwise the last mouse word decides.
  if (gTrackingState == 2) return 1;
  if (checkButtons && AreBothButtonsDown()) return 0;
  return (gMouseWord & (0x1000 | 0x8000)) != 0;
}

void GetCursorPos(Point* out) {
  if (out) GetGlobalMouse(out);
}

void SetAppCursor(int16_t id) {
  if (id != 0) {
    if (CursHandle c = GetCursor(id)) {
      SetCursor(*c);
      return;
    }
    if (CCrsrHandle c = GetCCursor(id)) {
      SetCCursor(c);
      // The colour cursor's handle is this function's to dispose of, unlike the resource handle
      // from GetCursor above.
      DisposeCCursor(c);
      return;
    }
  }
  // Reached for id 0 and also when neither resource exists, so an unknown id still leaves a
  // defined cursor.
  SetThemeCursor(kThemeArrowCursor);
}

// Screens and windows --------------------------------------------------------------

int32_t GetSystemMetrics(int32_t index) {
  Rect screen = ScreenRect();
  switch (index) {
    case 0:
    case 1:
      // These two answer 0 until there is a front window; 16 and 17 give the same sizes without
      // that condition.
      if (!FrontWindow()) return 0;
      return index == 0 ? screen.right - screen.left : screen.bottom - screen.top;
    case 2:
    case 3:
    case 20:
    case 21: {
      SInt32 width = 16;
      // The width is set again on failure, because the call may have changed it.
      if (GetThemeMetric(kThemeMetricScrollBarWidth, &width) != noErr) width = 16;
      return width;
    }
    case 16:
      return screen.right - screen.left;
    case 17:
      return screen.bottom - screen.top;
    default:
      return 0;
  }
}

uint32_t GetDialogBaseUnits() {
  // Measured once, from the font current at the first call, and kept for the rest of the run. The
  // height is in the high word and half of it in the low one: ascent 12 and descent 4 give
  // 0x00100008.
  static uint32_t units = [] {
    FontInfo info{};
    GetFontInfo(&info);
    uint32_t height = uint32_t(info.ascent + info.descent);
    if (height == 0) height = 16;
    return (height << 16) | (height / 2);
  }();
  return units;
}

void GetDesktopBounds(Rect* out) { *out = ScreenRect(); }

// The point is ignored: each one gets the main screen's area.
Rect GetScreenBoundsAt(Point) { return MainScreenBelowMenuBar(); }

void KeepRectOnScreen(Rect* rect, int16_t margin) {
  Rect b = MainScreenBelowMenuBar();
  b.left = int16_t(b.left + margin);
  b.top = int16_t(b.top + margin);
  b.right = int16_t(b.right - margin);
  b.bottom = int16_t(b.bottom - margin);
  // A rectangle that meets the inset area stays put, even if part of it hangs outside.
  if (RectsMeet(*rect, b)) return;
  if (rect->right > b.right) {
    // The shift is the overhang, but no more than the room on the left. With b from 10 to 1014, a
    // rectangle from 1100 to 1300 moves by 286 to 814..1014.
    int dh = std::min(rect->right - b.right, std::max(0, rect->left - b.left));
    OffsetRect(rect, int16_t(-dh), 0);
  }
  if (rect->bottom > b.bottom) {
    int dv = std::min(rect->bottom - b.bottom, std::max(0, rect->top - b.top));
    OffsetRect(rect, 0, int16_t(-dv));
  }
}

void PlaceRectNearPoint(Rect* rect, Point mouse) {
  Rect s = MainScreenBelowMenuBar();
  int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // The outer min wins, so the right edge stays on the screen even if the rectangle then covers
  // the point. With a 1024 wide screen, width 200 and the mouse at 1000, left is 824, not 1010.
  int left = std::min(std::max(mouse.h + 10, s.left + 10), s.right - width);
  int top = std::min(std::max(mouse.v + 10, s.top + 10), s.bottom - height);
  *rect = Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

void PlaceRectNearMouse(Rect* rect) {
  Point mouse;
  GetGlobalMouse(&mouse);
  PlaceRectNearPoint(rect, mouse);
}

// Neither the window nor the rectangle affects the answer; the null device asks for the default
// screen.
void GetAvailableBounds(WindowRef, const Rect*, Rect* out) { GetAvailableWindowPositioningBounds(nullptr, out); }

Rect GetWindowStructureBounds(WindowRef window) {
  Rect r{0, 0, 0, 0};
  if (window) GetWindowBounds(window, kWindowStructureRgn, &r);
  return r;
}

void GetWindowBounds2(WindowRef window, Rect* structure, Rect* content) {
  GetWindowBounds(window, kWindowStructureRgn, structure);
  GetWindowBounds(window, kWindowContentRgn, content);
}

Rect GetWindowFrameInsets(WindowRef window) {
  Rect s, c;
  GetWindowBounds2(window, &s, &c);
  // The result holds four widths in a Rect, not a place: structure top 100 and content top 122
  // give a top of 22.
  return Rect{int16_t(c.top - s.top), int16_t(c.left - s.left), int16_t(s.bottom - c.bottom),
              int16_t(s.right - c.right)};
}

void SubtractRectFromRegion(RgnHandle region, const Rect& rect) {
  RgnHandle r = NewRgn();
  RectRgn(r, &rect);
  // The destination is also the first operand, so the caller's region changes in place.
  DiffRgn(region, r, region);
  DisposeRgn(r);
}

void AddRectToRegion(RgnHandle region, const Rect& rect) {
  RgnHandle r = NewRgn();
  RectRgn(r, &rect);
  UnionRgn(region, r, region);
  DisposeRgn(r);
}

bool HasSeveralDocumentWindows() {
  AFXMDIWindow* front = GetActiveMDIWindow();
  // The search for the second window starts behind the front one, so a single document answers
  // false.
  return front && GetNextMDIWindow(front) != nullptr;
}

// Deferred placement ------------------------------------------------------------------

DeferredPlacement* BeginDeferWindowPos() { return new DeferredPlacement; }

DeferredPlacement* DeferWindowPos(DeferredPlacement* list, LPane* pane, LPane*, int32_t x, int32_t y, int32_t width,
                                  int32_t height, uint32_t flags) {
  if (!list || !pane) return list;
  // Bit 1 of the flags keeps the size and bit 2 keeps the place. The pane changes here at once;
  // just its redraw waits.
  if (!(flags & 1)) pane->ResizeFrameTo(int16_t(width), int16_t(height), false);
  if (!(flags & 2)) pane->PlaceInSuperImageAt(x, y, false);
  // The list holds the pane without owning it, so it must live until EndDeferWindowPos.
  list->panes.push_back(pane);
  return list;
}

void EndDeferWindowPos(DeferredPlacement* list) {
  if (!list) return;
  for (LPane* pane : list->panes) pane->Refresh();
  // The list ends here and must not be used again.
  delete list;
}

void DrawPaneFrame(LPane* pane, const Rect& rect) {
  if (pane) {
    Rect r = rect;
    InsetRectBy(&r, 1, 1);
    bool active = pane->IsActive() && pane->IsEnabled();
    FrameThemeRect(r, active ? kThemeEdge : kThemeTextDisabled);
    return;
  }
  // Without a pane the frame follows the rectangle itself, not the inset one.
  FrameThemeRect(rect, RGBColor{0x8000, 0x8000, 0x8000});
}

// URLs and documents ------------------------------------------------------------------

void SetURLOpener(std::function<int(const std::vector<std::string>& argv)> opener) { gOpener = std::move(opener); }

int32_t OpenURL(const char* text) {
  if (!text || !*text) return paramErr;
  std::string url = text;
  if (HasControlCharacters(url)) return paramErr;
  std::string scheme = SchemeOf(url);
  if (scheme.empty()) {
    url = "http://" + url;
    scheme = "http";
  }
  // Only web and mail addresses leave the program: a scheme such as file:
  // or a registered handler's could run or open anything.
  if (scheme != "http" && scheme != "https" && scheme != "mailto") return paramErr;
  // The address is one argument of its own, with no shell to interpret it, and after the check
  // above it begins with a known scheme.
  return Launch({"xdg-open", url});
}

int32_t OpenURLOrFile(const char* text) {
  if (!text) return paramErr;
  std::string s = text;
  if (s.find("://") != std::string::npos) return OpenURL(text);
  std::error_code ec;
  // With an error code, a path that can't be examined counts as absent instead of throwing; the
  // text then goes on to OpenURL, as "mailto:" addresses do.
  if (!s.empty() && std::filesystem::exists(s, ec)) {
    // An absolute path never reads as an option of the opener.
    return Launch({"xdg-open", std::filesystem::absolute(s, ec).string()});
  }
  return OpenURL(text);
}
