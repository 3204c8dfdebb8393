// The back ends that show the screen and bring the person's input: one
// window of SDL2, or the memory of a headless run (tests, scripts) whose
// input a caller queues. Events arrive raw, in Mac terms: Mac virtual key
// codes, Mac modifier bits (Ctrl is Command, Alt is Option, the Super key is
// Control), the secondary button for a right click, and typed text as UTF-8.
#pragma once

#include <poll.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/screen.h"

namespace vx::display {

// Modifier bits of events, as the Mac has them.
enum : uint32_t {
  kCmdKey = 0x0100,
  kShiftKey = 0x0200,
  kAlphaLock = 0x0400,
  kOptionKey = 0x0800,
  kControlKey = 0x1000,
};

struct InputEvent {
  enum Kind {
    kNone,
    kMouseDown,
    kMouseUp,
    kMouseMove,
    kWheel,
    kKeyDown,
    kKeyUp,
    kText,
    kFileDrop,
    kResize,
    kQuit,
    kTextEditing,  // text an input method is composing (empty: none), the caret at editCursor
  };
  Kind kind = kNone;
  int32_t x = 0, y = 0;  // screen points; the new size for kResize
  int32_t button = 0;    // 1 primary, 2 secondary (the contextual click), 3 middle
  int32_t clicks = 0;
  uint32_t modifiers = 0;
  uint16_t keyCode = 0;  // Mac virtual key code
  bool repeat = false;
  double wheelX = 0, wheelY = 0;
  // A third wheel axis (a headless run's input only: SDL has none).
  double wheelZ = 0;
  // Tablet data of a mouse event, only from a headless run's input (the
  // SDL screen has no tablet): 0 none, 1 a pen point with its pressure
  // (0 to 65535), 2 the pen entering (enterProximity) or leaving.
  uint32_t tablet = 0;
  uint16_t pressure = 0;
  bool enterProximity = false;
  std::string text;        // typed or composed text, or a dropped file's path
  int32_t editCursor = 0;  // kTextEditing: the caret, in code points into the text
  uint32_t time = 0;       // milliseconds
};

// A cursor image: 0xAARRGGBB pixels and its hot spot.
struct CursorImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> argb;
};
// Reads data/cursors/<name>_<x>_<y>.png: the hot spot is in the file name.
bool LoadCursor(const std::string& name, CursorImage& cursor, std::string* error = nullptr);

// What a desktop says of how large it draws, each as found (empty or 0
// when not there).
struct ScaleHints {
  std::string veltraxScale;   // VELTRAX_SCALE: the person's own choice, over all others
  std::string xftDpi;         // the X resource Xft.dpi (96 dots per inch draw at 1x)
  std::string gdkScale;       // GDK_SCALE
  std::string qtScaleFactor;  // QT_SCALE_FACTOR
  double displayDpi = 0;      // the display's own dots per inch
};
// Whole screen pixels per point: the first hint, in the order above, that
// reads as a positive number, rounded to the nearest whole factor and held
// to 1 to 4; 1 when none does.
int32_t ChooseScale(const ScaleHints& hints);
// The hints the environment holds: VELTRAX_SCALE, GDK_SCALE and
// QT_SCALE_FACTOR (the X resource and the display's DPI are the SDL
// screen's to add).
ScaleHints EnvironmentScaleHints();

// The Mac virtual key code of an SDL scan code (0xFFFF for none), and the
// Mac modifier bits of SDL's modifier state.
uint16_t MacKeyCode(int32_t sdlScancode);
uint32_t MacModifiers(uint32_t sdlModifiers);

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // The pixels a point the screen opens with (before Open); 0, the
  // default, takes the desktop's.
  void RequestScale(int32_t scale) { requestedScale_ = scale; }
  // Opens a screen of width x height points.
  virtual bool Open(int32_t width, int32_t height, const std::string& title, std::string* error) = 0;
  virtual Screen& GetScreen() = 0;
  // Composes what changed and shows it; a screen where nothing changed
  // (and that the system did not ask to show again) shows nothing, so a
  // still window costs no work.
  virtual void Present() = 0;
  // The next event within timeoutMs (0: do not wait); false when none came.
  virtual bool WaitEvent(InputEvent& event, int32_t timeoutMs) = 0;
  // Sleeps until input waits, one of `fds` is ready (their revents are set)
  // or timeoutMs passed (negative: no end); the input stays for WaitEvent.
  // One wait covers the screen's connection and the descriptors.
  virtual void WaitReady(std::vector<pollfd>& fds, int32_t timeoutMs) = 0;
  // Shows a cursor (the standard arrow for none).
  virtual void SetCursor(const CursorImage* cursor) = 0;
  // Hides or shows the cursor, whichever it is.
  virtual void SetCursorVisible(bool) {}
  // The system clipboard's text (UTF-8); false where there is none (the
  // memory screen has no system to share it with).
  virtual bool GetClipboardText(std::string*) { return false; }
  virtual void SetClipboardText(const std::string&) {}
  // Screen pixels per point (a whole number).
  virtual int32_t ScaleFactor() const { return 1; }
  // The caret of the text being typed, in screen points, so that an input
  // method shows what it composes beside it.
  virtual void SetTextInputRect(const IRect&) {}
  // The smallest size in points the person can make the screen (the menu
  // bar's width, say).
  virtual void SetMinimumSize(int32_t width, int32_t height) = 0;
  // Sizes the window before it first shows: width x height points, kept
  // within the desktop's work area, or the whole work area (the desktop
  // less its panels) for 0 by 0. The memory screen keeps its size.
  virtual void PlaceWindow(int32_t width, int32_t height) {
    (void)width;
    (void)height;
  }
  // Brings the window in front of other programs' windows.
  virtual void Raise() {}
  // Asks the person to come back to the program (the window flashes or is
  // marked in the task bar) until it has the focus again; false stops it.
  virtual void RequestAttention(bool on) { (void)on; }
  // Told when the window gains (true) or loses (false) the desktop's focus.
  std::function<void(bool focused)> focusChanged;
  // Writes what the screen shows as a PNG file, in pixels.
  bool Screenshot(const std::string& path, std::string* error = nullptr);

 protected:
  int32_t requestedScale_ = 0;
};

// The memory screen: Present keeps a copy of what it was shown, and the
// events are the ones a caller queued. Its scale is the requested one, else
// 1.
class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  bool Open(int32_t width, int32_t height, const std::string& title, std::string* error) override;
  Screen& GetScreen() override { return *screen_; }
  void Present() override;
  bool WaitEvent(InputEvent& event, int32_t timeoutMs) override;
  // Queued input ends the wait at once; else the descriptors are watched
  // for at most 50 ms, as nothing else can queue input meanwhile.
  void WaitReady(std::vector<pollfd>& fds, int32_t timeoutMs) override;
  void SetCursor(const CursorImage* cursor) override;
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void SetTextInputRect(const IRect& rect) override { textInputRect_ = rect; }
  int32_t ScaleFactor() const override { return screen_ ? screen_->Scale() : 1; }
  // A queued resize below it comes out at it, as a window manager keeps it.
  void SetMinimumSize(int32_t width, int32_t height) override {
    minWidth_ = width;
    minHeight_ = height;
  }
  int32_t MinimumWidth() const { return minWidth_; }
  int32_t MinimumHeight() const { return minHeight_; }

  void PushEvent(const InputEvent& event) { queue_.push_back(event); }
  // What was presented last at a pixel, 0xAARRGGBB.
  uint32_t PresentedAt(int32_t x, int32_t y) const;
  const CursorImage* Cursor() const { return hasCursor_ ? &cursor_ : nullptr; }
  bool CursorVisible() const { return cursorVisible_; }
  // Where the input method was told the caret is last (empty: never).
  IRect TextInputRect() const { return textInputRect_; }
  // The presents that showed something.
  int32_t PresentCount() const { return presents_; }
  void Raise() override { ++raises_; }
  void RequestAttention(bool on) override { attention_ = on; }
  // How often the window was raised, and whether attention is asked for.
  int32_t RaiseCount() const { return raises_; }
  bool AttentionRequested() const { return attention_; }

 private:
  std::unique_ptr<Screen> screen_;
  int32_t raises_ = 0;
  bool attention_ = false;
  std::vector<uint32_t> shown_;
  std::deque<InputEvent> queue_;
  CursorImage cursor_;
  bool hasCursor_ = false;
  bool cursorVisible_ = true;
  IRect textInputRect_;
  int32_t presents_ = 0;
  int32_t minWidth_ = 0;
  int32_t minHeight_ = 0;
};

// The back end by name ("sdl" or "headless"); with none, VELTRAX_DISPLAY
// decides, else SDL when a display is there and headless otherwise. An SDL
// window that cannot be opened falls back to headless; `chosen` says which
// one came. `scale` as for RequestScale; with 0 the memory screen takes
// VELTRAX_SCALE, else 1 (never the desktop's).
std::unique_ptr<Backend> OpenDisplay(const char* name, int32_t width, int32_t height, const std::string& title,
                                     std::string* chosen, std::string* error, int32_t scale = 0);
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace vx::display
