// The screen as one resizable SDL2 window. The screen's size is in points;
// the window holds `scale` pixels a point, the scale the desktop asks for
// (VELTRAX_SCALE, Xft.dpi, GDK_SCALE, QT_SCALE_FACTOR, the display's DPI).
// The composed pixels go straight into the window's own surface, and only
// the rectangles that changed are sent to the display: no renderer, no
// texture and no GPU threads, and nothing at all while nothing changes.
#include <SDL.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/data_dir.h"
#include "platform/display/backend.h"
#include "platform/display/x_resources.h"
#include "platform/qd/png_file.h"
#include "platform/user_folders.h"

namespace vx::display {

namespace {

constexpr uint32_t kDesktopGrey = 0xFF808080u;

// The scale hints of the environment, the X server's text resolution and
// the display's own DPI.
ScaleHints DesktopScaleHints() {
  ScaleHints hints = EnvironmentScaleHints();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) hints.xftDpi = XResourceValue(ReadXResources(), "Xft.dpi");
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && hdpi > 0) hints.displayDpi = hdpi;
  return hints;
}

// An environment variable set for SDL's start only: the destructor takes
// away what `Set` put there.
class VariableDuringStart {
 public:
  VariableDuringStart(const VariableDuringStart&) = delete;
  VariableDuringStart& operator=(const VariableDuringStart&) = delete;

 protected:
  explicit VariableDuringStart(const char* name) : name_(name) {}
  ~VariableDuringStart() {
    if (set_) unsetenv(name_);
  }
  void Set(const char* value) { set_ = setenv(name_, value, 1) == 0; }

 private:
  const char* name_;
  bool set_ = false;
};

// Xlib's input method reads the locale's Compose table (about 6,000
// sequences, half a megabyte of text under UTF-8) when SDL opens the display:
// a sixth of a start. Xlib keeps the table it read in a cache folder and maps
// it from there at the next start, but only in a folder that exists; unless
// the person chose one ($XCOMPOSECACHE, ~/.compose-cache), the program's own
// cache folder serves, during SDL's start only (the children the program
// starts see the environment they were given). Xlib refuses the cache to the
// superuser; composing works the same either way.
class ComposeCacheDuringStart : VariableDuringStart {
 public:
  ComposeCacheDuringStart() : VariableDuringStart("XCOMPOSECACHE") {
    if (std::getenv("XCOMPOSECACHE")) return;
    std::error_code ec;
    if (std::filesystem::is_directory(HomeDir() / ".compose-cache", ec)) return;
    const std::filesystem::path folder = UserCacheDir() / "compose";
    std::filesystem::create_directories(folder.parent_path(), ec);
    // Xlib takes only a folder that others may not write.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    Set(folder.c_str());
  }
};

// SDL talks to the session's D-Bus (the screen saver, input methods). On a
// desktop without one (no $DBUS_SESSION_BUS_ADDRESS, no bus socket in
// $XDG_RUNTIME_DIR) the D-Bus library would fork the program to start
// dbus-launch at every start, only to learn that there is none: during
// SDL's start it is told that there is none to reach ("disabled:"). A
// desktop with a bus is left as it is.
class NoBusLaunchDuringStart : VariableDuringStart {
 public:
  NoBusLaunchDuringStart() : VariableDuringStart("DBUS_SESSION_BUS_ADDRESS") {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
      std::error_code ec;
      if (std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) return;
    }
    Set("disabled:");
  }
};

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override { Close(); }
  const char* Name() const override { return "sdl"; }

  bool Open(int32_t width, int32_t height, const std::string& title, std::string* error) override {
    // The window's surface is plain memory sent to the X server: without
    // this SDL would first start an OpenGL context only to decide that,
    // leaving the driver's threads and memory behind.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    {
      ComposeCacheDuringStart composeCache;
      NoBusLaunchDuringStart noBusLaunch;
      SdlDisplayStart display;
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
    }
    initialised_ = true;
    // The X events themselves come too, for the request numbers of the
    // window's exposures.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    scale_ = requestedScale_ > 0 ? std::clamp(requestedScale_, 1, 4) : ChooseScale(DesktopScaleHints());
    title_ = title;
    screen_ = std::make_unique<Screen>(std::max(1, width), std::max(1, height), scale_);
    // The window itself is made when it is placed or first needed, at its
    // place and size: moving or sizing a window that exists costs a dozen
    // round trips to the X server, SDL waiting each time to see whether the
    // window manager let it happen.
    exposed_ = true;
    return true;
  }

  Screen& GetScreen() override { return *screen_; }

  void PlaceWindow(int32_t width, int32_t height) override {
    if (shown_) return;
    SDL_Rect area{0, 0, 0, 0};
    const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) return;
    if (!window_) {
      // Made where it goes: the whole work area, maximized (a window
      // manager fits the window and its frame into the work area itself),
      // or the size asked for within it, centred.
      const bool whole = width <= 0 || height <= 0;
      const int centred = int(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
      if (!CreateWindow(
              whole ? area.x : centred, whole ? area.y : centred, whole ? area.w : std::min(width * scale_, area.w),
              whole ? area.h : std::min(height * scale_, area.h), whole ? uint32_t(SDL_WINDOW_MAXIMIZED) : 0u))
        return;
    } else if (width <= 0 || height <= 0) {
      SDL_SetWindowPosition(window_, area.x, area.y);
      SDL_SetWindowSize(window_, area.w, area.h);
      SDL_MaximizeWindow(window_);
    } else {
      SDL_SetWindowSize(window_, std::min(width * scale_, area.w), std::min(height * scale_, area.h));
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    FitScreenToWindow();
  }

  void Present() override {
    if (!screen_ || !EnsureWindow()) return;
    SendMinimumSize();
    std::vector<IRect> changed = screen_->Compose();
    if (changed.empty() && !exposed_) return;
    SDL_Surface* surface = Surface();
    if (!surface) return;
    if (surface != cleared_) {
      // A new surface (the first, or one for a new size) holds nothing yet.
      cleared_ = surface;
      ClearSurface();
      changed = {IRect{0, 0, screen_->PixelWidth(), screen_->PixelHeight()}};
    }
    std::vector<SDL_Rect> sent;
    for (const IRect& r : changed) {
      IRect c = SectIRect(r, IRect{0, 0, surface->w, surface->h});
      if (c.IsEmpty()) continue;
      CopyToSurface(surface, c);
      sent.push_back(SDL_Rect{c.left, c.top, c.right - c.left, c.bottom - c.top});
    }
    // The window appears with its first picture, never as a black frame
    // while the program starts.
    if (!shown_) {
      SDL_ShowWindow(window_);
      shown_ = true;
      exposed_ = true;
    }
    if (exposed_) {
      wholeSentAt_ = NextXRequestOfWindow(window_);
      SDL_UpdateWindowSurface(window_);
    } else if (!sent.empty())
      SDL_UpdateWindowSurfaceRects(window_, sent.data(), int(sent.size()));
    exposed_ = false;
  }

  bool WaitEvent(InputEvent& event, int32_t timeoutMs) override {
    SDL_Event e;
    for (;;) {
      int got = 0;
      if (timeoutMs > 0) {
        got = SDL_WaitEventTimeout(&e, timeoutMs);
        lastPump_ = SDL_GetTicks64();
      } else {
        // Asking the X server costs a round of system calls, and one pass
        // of the loop may ask a dozen times: within two milliseconds of the
        // last time only SDL's own queue is read.
        const uint64_t now = SDL_GetTicks64();
        if (now - lastPump_ >= 2) {
          SDL_PumpEvents();
          lastPump_ = now;
        }
        got = SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
      }
      if (!got) return false;
      clipboardKnown_ = false;
      if (Translate(e, event)) return true;
      timeoutMs = 0;  // after one event that meant nothing, do not wait again
    }
  }

  void WaitReady(std::vector<pollfd>& fds, int32_t timeoutMs) override {
    for (pollfd& p : fds) p.revents = 0;
    // Whatever the X connection delivered is read first: Xlib may hold
    // events already taken from the socket, which a wait on it would not see.
    SDL_PumpEvents();
    lastPump_ = SDL_GetTicks64();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    const int display = DisplayDescriptor();
    if (display < 0) {
      // No connection to watch (another video driver): SDL waits, in short
      // steps when descriptors wait too.
      const int32_t step = fds.empty() ? timeoutMs : timeoutMs < 0 ? 20 : std::min(timeoutMs, 20);
      if (!fds.empty() && poll(fds.data(), nfds_t(fds.size()), 0) > 0) return;
      // With no event to fill in, SDL leaves what came in its queue.
      step < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, step);
      if (!fds.empty()) poll(fds.data(), nfds_t(fds.size()), 0);
      return;
    }
    fds.push_back(pollfd{display, POLLIN, 0});
    const int ready = poll(fds.data(), nfds_t(fds.size()), timeoutMs);
    const bool input = ready > 0 && fds.back().revents != 0;
    fds.pop_back();
    if (input) {
      SDL_PumpEvents();
      lastPump_ = SDL_GetTicks64();
    }
  }

  void SetCursor(const CursorImage* cursor) override {
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
    if (!cursor || cursor->width <= 0 || cursor->height <= 0 ||
        cursor->argb.size() < size_t(cursor->width) * size_t(cursor->height)) {
      SDL_SetCursor(SDL_GetDefaultCursor());
      return;
    }
    // Cursors are drawn in points: each pixel becomes scale by scale.
    const int32_t w = cursor->width * scale_, h = cursor->height * scale_;
    std::vector<uint32_t> argb(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        argb[size_t(y) * size_t(w) + size_t(x)] =
            cursor->argb[size_t(y / scale_) * size_t(cursor->width) + size_t(x / scale_)];
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    cursor_ = SDL_CreateColorCursor(s, cursor->hotX * scale_, cursor->hotY * scale_);
    SDL_FreeSurface(s);
    if (cursor_) SDL_SetCursor(cursor_);
  }

  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  bool GetClipboardText(std::string* text) override {
    // Asking means a round trip to the X server or more (the owner is asked
    // to hand the text over), and the program asks for every command that
    // pastes whenever it updates them: the answer holds until the next
    // input, since another program's copy reaches the person's hands only
    // through input to this one.
    if (!clipboardKnown_) {
      clipboard_.clear();
      if (char* got = SDL_GetClipboardText()) {
        clipboard_ = got;
        SDL_free(got);
      }
      clipboardKnown_ = true;
    }
    if (clipboard_.empty()) return false;
    *text = clipboard_;
    return true;
  }
  void SetClipboardText(const std::string& text) override {
    SDL_SetClipboardText(text.c_str());
    clipboardKnown_ = false;
  }
  void Raise() override {
    if (window_) SDL_RaiseWindow(window_);
  }
  void RequestAttention(bool on) override {
    if (window_) SDL_FlashWindow(window_, on ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_CANCEL);
  }
  // Screen points are the window's coordinates.
  void SetTextInputRect(const IRect& rect) override {
    // Screen points to SDL's window units, as for the minimum size.
    const double k = scale_ / PixelsPerUnit();
    SDL_Rect r{int(std::lround(rect.left * k)), int(std::lround(rect.top * k)),
               int(std::lround((rect.right - rect.left) * k)), int(std::lround((rect.bottom - rect.top) * k))};
    SDL_SetTextInputRect(&r);
  }

  int32_t ScaleFactor() const override { return scale_; }

  void SetMinimumSize(int32_t width, int32_t height) override {
    if (!window_ || width <= 0 || height <= 0) return;
    // Each change is several round trips to the X server (the size hints
    // read back, the window's size checked), and the menu bar asks at every
    // menu it installs, its width growing by each title: the last size asked
    // goes to the server with the next picture.
    minimumWidth_ = width;
    minimumHeight_ = height;
  }

 private:
  // The window at the size the screen opened with, unless it was placed.
  bool EnsureWindow() {
    return window_ || (screen_ && CreateWindow(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_->PixelWidth(),
                                               screen_->PixelHeight(), 0));
  }

  // The hidden window, in SDL's window units (pixels on X11); it shows
  // with its first picture, never as a black frame while the program
  // starts.
  bool CreateWindow(int x, int y, int width, int height, uint32_t flags) {
    window_ = SDL_CreateWindow(title_.c_str(), x, y, std::max(1, width), std::max(1, height),
                               flags | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) {
      if (!windowFailed_) std::fprintf(stderr, "veltrax: the window cannot be made: %s\n", SDL_GetError());
      windowFailed_ = true;
      return false;
    }
    SetIcon();
    // What was asked before the window was there: the cursor goes on it,
    // typed text is taken.
    SDL_SetCursor(cursor_ ? cursor_ : SDL_GetDefaultCursor());
    SDL_StartTextInput();
    FitScreenToWindow();
    return true;
  }

  // The screen as large as the window; the window's surface (memory shared
  // with the X server) is made at the next picture, at that size.
  void FitScreenToWindow() {
    int w = 0, h = 0;
    PixelSize(&w, &h);
    const int32_t width = std::max(1, w / scale_), height = std::max(1, h / scale_);
    if (width != screen_->Width() || height != screen_->Height()) screen_->Resize(width, height);
    NewSurfaceSize();
  }

  bool Fail(std::string* error) {
    if (error) *error = std::string("SDL: ") + SDL_GetError();
    Close();
    return false;
  }

  void Close() {
    if (cursor_) SDL_FreeCursor(cursor_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    cursor_ = nullptr;
    window_ = nullptr;
    initialised_ = false;
    displayFd_ = -2;
  }

  // The X connection's descriptor; -1 under another driver.
  int DisplayDescriptor() {
    if (displayFd_ != -2) return displayFd_;
    if (!window_) return -1;
    displayFd_ = XDescriptorOfWindow(window_);
    return displayFd_;
  }

  // The window's size in pixels.
  void PixelSize(int* w, int* h) const {
    SDL_GetWindowSizeInPixels(window_, w, h);
    if (*w <= 0 || *h <= 0) SDL_GetWindowSize(window_, w, h);
  }

  // Pixels per unit of SDL's window coordinates (1 on X11; 2 where the
  // system itself counts in points on a high-density display).
  double PixelsPerUnit() const {
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &w, &h);
    PixelSize(&pw, &ph);
    return w > 0 && pw > 0 ? double(pw) / w : 1.0;
  }

  // A point of SDL's window coordinates in screen points.
  int32_t ToPoints(double units) const { return int32_t(std::floor(units * PixelsPerUnit() / scale_)); }

  SDL_Surface* Surface() { return SDL_GetWindowSurface(window_); }

  // The window has a new size: its surface is made again at the next
  // picture.
  void NewSurfaceSize() {
    cleared_ = nullptr;
    exposed_ = true;
  }

  // The pixels past the screen's last whole point (an odd-sized window)
  // grey, the desktop, so that they show no garbage; the screen's own come
  // with the next picture, which sends the whole window.
  void ClearSurface() {
    exposed_ = true;
    SDL_Surface* s = Surface();
    if (!s) return;
    const int pw = screen_->PixelWidth(), ph = screen_->PixelHeight();
    const Uint32 grey = SDL_MapRGB(s->format, 0x80, 0x80, 0x80);
    if (s->w > pw) {
      SDL_Rect right{pw, 0, s->w - pw, s->h};
      SDL_FillRect(s, &right, grey);
    }
    if (s->h > ph) {
      SDL_Rect below{0, ph, std::min(pw, s->w), s->h - ph};
      SDL_FillRect(s, &below, grey);
    }
  }

  void CopyToSurface(SDL_Surface* surface, const IRect& r) {
    const uint8_t* from = screen_->Pixels() + ptrdiff_t(r.top) * screen_->RowBytes() + ptrdiff_t(r.left) * 4;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + ptrdiff_t(r.top) * surface->pitch +
                  ptrdiff_t(r.left) * surface->format->BytesPerPixel;
    const uint32_t format = surface->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
      // The screen's words are these formats' words (the alpha byte is
      // ignored by the second).
      for (int32_t y = r.top; y < r.bottom; ++y) {
        std::memcpy(to, from, size_t(r.right - r.left) * 4);
        from += screen_->RowBytes();
        to += surface->pitch;
      }
    } else {
      SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, SDL_PIXELFORMAT_ARGB8888, from, screen_->RowBytes(), format,
                        to, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }

  // The program's icon (data/icons/veltrax.png) for the window manager
  // and task bars.
  void SetIcon() {
    ARGBImage image;
    if (!ReadPNGImage((ApplicationDataDir() / "icons" / "veltrax.png").string(), image, nullptr, 512, 512)) return;
    std::vector<uint32_t> argb = ARGBWords(image);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), image.width, image.height, 32, image.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }

  bool Translate(const SDL_Event& e, InputEvent& out) {
    out = InputEvent();
    switch (e.type) {
      case SDL_QUIT:
        out.kind = InputEvent::kQuit;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::kMouseDown : InputEvent::kMouseUp;
        out.x = ToPoints(e.button.x);
        out.y = ToPoints(e.button.y);
        out.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
        out.clicks = e.button.clicks;
        out.modifiers = MacModifiers(SDL_GetModState());
        out.time = e.button.timestamp;
        return true;
      case SDL_MOUSEMOTION:
        out.kind = InputEvent::kMouseMove;
        out.x = ToPoints(e.motion.x);
        out.y = ToPoints(e.motion.y);
        out.modifiers = MacModifiers(SDL_GetModState());
        out.time = e.motion.timestamp;
        return true;
      case SDL_MOUSEWHEEL:
        out.kind = InputEvent::kWheel;
        out.wheelX = e.wheel.preciseX;
        out.wheelY = e.wheel.preciseY;
        out.modifiers = MacModifiers(SDL_GetModState());
        // Where the mouse was when the wheel turned (SDL 2.26 and later).
        out.x = ToPoints(e.wheel.mouseX);
        out.y = ToPoints(e.wheel.mouseY);
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.kind = e.type == SDL_KEYDOWN ? InputEvent::kKeyDown : InputEvent::kKeyUp;
        out.keyCode = MacKeyCode(e.key.keysym.scancode);
        out.modifiers = MacModifiers(e.key.keysym.mod);
        out.repeat = e.key.repeat != 0;
        out.time = e.key.timestamp;
        return out.keyCode != 0xFFFF;
      case SDL_TEXTINPUT:
        out.kind = InputEvent::kText;
        out.text = e.text.text;
        out.time = e.text.timestamp;
        return true;
      case SDL_TEXTEDITING:
        out.kind = InputEvent::kTextEditing;
        out.text = e.edit.text;
        out.editCursor = e.edit.start;
        out.time = e.edit.timestamp;
        return true;
      case SDL_DROPFILE:
        out.kind = InputEvent::kFileDrop;
        if (e.drop.file) {
          out.text = e.drop.file;
          SDL_free(e.drop.file);
        }
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, h = 0;
          PixelSize(&w, &h);
          // Made smaller than its minimum (no window manager keeps to the
          // hints): the window grows back to it, as SDL makes it when the
          // minimum is set.
          if (minimumWidth_ > 0 && (w < minimumWidth_ * scale_ || h < minimumHeight_ * scale_)) {
            int minW = 0, minH = 0;
            SDL_GetWindowMinimumSize(window_, &minW, &minH);
            if (minW > 0 && minH > 0) SDL_SetWindowMinimumSize(window_, minW, minH);
            PixelSize(&w, &h);
          }
          out.kind = InputEvent::kResize;
          out.x = std::max(1, w / scale_);
          out.y = std::max(1, h / scale_);
          // SDL makes the window's surface again at any size notice; the
          // screen and its windows change only with the size (the first
          // notice, for the size the window was placed at, is no change).
          NewSurfaceSize();
          if (out.x == screen_->Width() && out.y == screen_->Height()) return false;
          screen_->Resize(out.x, out.y);
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (focusChanged) focusChanged(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
          return false;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          // An X server asks for the window's pixels as it maps it, and the
          // program sends them all just then: an exposure the server made
          // before it drew them (the request numbers tell) is answered
          // already. Any other, the surface still holds the screen: it is
          // only sent again.
          if (lastExposure_ != 0 && wholeSentAt_ != 0 && lastExposure_ < wholeSentAt_) return false;
          exposed_ = true;
          Present();
        }
        return false;
      case SDL_SYSWMEVENT:
        if (unsigned long number = 0; XExposeNumber(e.syswm.msg, &number)) lastExposure_ = number;
        return false;
      default:
        return false;
    }
  }

  // The window's minimum size in points, as asked last (0: none asked).
  void SendMinimumSize() {
    if (minimumWidth_ <= 0 || minimumHeight_ <= 0) return;
    // The window manager counts in SDL's window units.
    const double perUnit = PixelsPerUnit();
    const int w = int(std::ceil(minimumWidth_ * scale_ / perUnit)),
              h = int(std::ceil(minimumHeight_ * scale_ / perUnit));
    int nowW = 0, nowH = 0;
    SDL_GetWindowMinimumSize(window_, &nowW, &nowH);
    if (nowW != w || nowH != h) SDL_SetWindowMinimumSize(window_, w, h);
  }
  int32_t minimumWidth_ = 0, minimumHeight_ = 0;

  SDL_Surface* cleared_ = nullptr;  // the surface whose margins were last made grey
  unsigned long wholeSentAt_ = 0;   // the X request that last sent the whole window (0: none, or not X)
  unsigned long lastExposure_ = 0;  // the X request number of the last exposure
  std::string title_;
  bool windowFailed_ = false;
  std::string clipboard_;  // the clipboard's text as last asked
  bool clipboardKnown_ = false;
  bool initialised_ = false;
  bool exposed_ = false;
  bool shown_ = false;
  uint64_t lastPump_ = 0;  // SDL's milliseconds
  int displayFd_ = -2;     // -2: not asked yet
  int32_t scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  std::unique_ptr<Screen> screen_;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace vx::display
