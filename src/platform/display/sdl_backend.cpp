// The screen as one resizable SDL2 window. The screen's size is the
// window's size in points; on a high-density display the texture is drawn
// scaled by the whole factor between pixels and points.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/display/backend.h"

namespace vx::display {

namespace {

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override { Close(); }
  const char* Name() const override { return "sdl"; }

  bool Open(int32_t width, int32_t height, const std::string& title, std::string* error) override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
    initialised_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Fail(error);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return Fail(error);
    int w = width, h = height;
    SDL_GetWindowSize(window_, &w, &h);
    screen_ = std::make_unique<Screen>(w, h);
    if (!MakeTexture()) return Fail(error);
    SDL_StartTextInput();
    return true;
  }

  Screen& GetScreen() override { return *screen_; }

  void Present() override {
    if (!screen_ || !texture_) return;
    std::vector<IRect> changed = screen_->Compose();
    for (const IRect& r : changed) {
      SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
      SDL_UpdateTexture(texture_, &area, screen_->Pixels() + ptrdiff_t(r.top) * screen_->RowBytes() + r.left * 4,
                        screen_->RowBytes());
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  bool WaitEvent(InputEvent& event, int32_t timeoutMs) override {
    SDL_Event e;
    for (;;) {
      int got = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) : SDL_PollEvent(&e);
      if (!got) return false;
      if (Translate(e, event)) return true;
      timeoutMs = 0;  // after one event that meant nothing, do not wait again
    }
  }

  void SetCursor(const CursorImage* cursor) override {
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
    if (!cursor || cursor->argb.empty()) {
      SDL_SetCursor(SDL_GetDefaultCursor());
      return;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(cursor->argb.data()), cursor->width, cursor->height,
                                           32, cursor->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    cursor_ = SDL_CreateColorCursor(s, cursor->hotX, cursor->hotY);
    SDL_FreeSurface(s);
    if (cursor_) SDL_SetCursor(cursor_);
  }

  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  bool GetClipboardText(std::string* text) override {
    if (!SDL_HasClipboardText()) return false;
    char* got = SDL_GetClipboardText();
    if (!got) return false;
    *text = got;
    SDL_free(got);
    return true;
  }
  void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
  // Screen points are the window's coordinates.
  void SetTextInputRect(const IRect& rect) override {
    SDL_Rect r{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_SetTextInputRect(&r);
  }

  int32_t ScaleFactor() const override {
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    return std::max(1, int(std::lround(double(pw) / std::max(w, 1))));
  }

 private:
  bool Fail(std::string* error) {
    if (error) *error = std::string("SDL: ") + SDL_GetError();
    Close();
    return false;
  }

  void Close() {
    if (cursor_) SDL_FreeCursor(cursor_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    cursor_ = nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    initialised_ = false;
  }

  bool MakeTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    // Whole pixels per point: keep the screen sharp when scaled.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_->Width(),
                                 screen_->Height());
    return texture_ != nullptr;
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
        out.x = e.button.x;
        out.y = e.button.y;
        out.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
        out.clicks = e.button.clicks;
        out.modifiers = MacModifiers(SDL_GetModState());
        out.time = e.button.timestamp;
        return true;
      case SDL_MOUSEMOTION:
        out.kind = InputEvent::kMouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        out.modifiers = MacModifiers(SDL_GetModState());
        out.time = e.motion.timestamp;
        return true;
      case SDL_MOUSEWHEEL:
        out.kind = InputEvent::kWheel;
        out.wheelX = e.wheel.preciseX;
        out.wheelY = e.wheel.preciseY;
        out.modifiers = MacModifiers(SDL_GetModState());
        // Where the mouse was when the wheel turned (SDL 2.26 and later).
        out.x = e.wheel.mouseX;
        out.y = e.wheel.mouseY;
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
          out.kind = InputEvent::kResize;
          out.x = e.window.data1;
          out.y = e.window.data2;
          screen_->Resize(out.x, out.y);
          MakeTexture();
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          screen_->InvalidateScreen(IRect{0, 0, screen_->Width(), screen_->Height()});
          Present();
        }
        return false;
      default:
        return false;
    }
  }

  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  std::unique_ptr<Screen> screen_;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace vx::display
