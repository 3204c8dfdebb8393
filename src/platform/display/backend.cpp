/*
 * Opens a display and supplies the parts that need no real screen: cursor loading, scale choice,
 * screenshots and the headless back end. OpenDisplay settles on a name, then requests the scale
 * before calling Open, because Open builds the Screen with it. In the headless back end, Present
 * copies the changed parts of the composed Screen into `shown_`, which PresentedAt reads.
 * WaitEvent takes input from `queue_` and applies resizes, and both Open and a resize must keep
 * `shown_` at the Screen's pixel size.
 */
#include "platform/display/backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/data_dir.h"
#include "platform/qd/png_file.h"

namespace vx::display {

namespace {

// Whether `file` is "<name>_<x>_<y>.png", and its hot spot.
bool CursorFileOf(const std::string& file, const std::string& name, int& hotX, int& hotY) {
  const std::string suffix = ".png";
  // The 4 is the shortest hot spot part, two underscores and two digits as in "_0_0". Checking the
  // length first keeps the index and the subtractions below in range.
  if (file.size() < name.size() + suffix.size() + 4 || file.compare(0, name.size(), name) != 0 ||
      file[name.size()] != '_' || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  // For the name "hand", "hand_7_3.png" leaves "7_3", while "hand_open_7_3.png" leaves "open_7_3"
  // and fails the digit test, so a longer name is not taken for a shorter one.
  std::string rest = file.substr(name.size() + 1, file.size() - name.size() - 1 - suffix.size());
  size_t sep = rest.find('_');
  if (sep == std::string::npos || sep == 0 || sep + 1 >= rest.size()) return false;
  std::string x = rest.substr(0, sep), y = rest.substr(sep + 1);
  // At most three digits, so atoi cannot overflow.
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() < 4 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(x) || !digits(y)) return false;
  hotX = std::atoi(x.c_str());
  hotY = std::atoi(y.c_str());
  return true;
}

// A hint as a scale: a positive number (a dot-per-inch value divided by
// 96 first), or 0.
double HintValue(const std::string& text, double unit) {
  if (text.empty()) return 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // The whole text must be a number: "2x" gives 0. Writing !(v > 0) also turns away NaN, and the
  // upper limit turns away infinity.
  if (!end || *end != 0 || !(v > 0) || v > 10000) return 0;
  return v / unit;
}

std::string EnvironmentText(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

bool LoadCursor(const std::string& name, CursorImage& cursor, std::string* error) {
  std::filesystem::path dir = ApplicationDataDir() / "cursors";
  std::error_code ec;
  // "<name>_<x>_<y>.png", the name itself free of path parts.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    if (error) *error = "bad cursor name";
    return false;
  }
  // A folder that cannot be opened yields no entries here instead of throwing, and ends in the "no
  // cursor" error below.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    int hotX = 0, hotY = 0;
    if (!CursorFileOf(entry.path().filename().string(), name, hotX, hotY)) continue;
    ARGBImage image;
    if (!ReadPNGImage(entry.path().string(), image, error, 256, 256)) return false;
    cursor.width = image.width;
    cursor.height = image.height;
    // The file name may put the hot spot outside the picture, so it is held to the last column and
    // row.
    cursor.hotX = std::min(hotX, image.width - 1);
    cursor.hotY = std::min(hotY, image.height - 1);
    cursor.argb = ARGBWords(image);
    return true;
  }
  if (error) *error = "no cursor " + name + " in " + dir.string();
  return false;
}

// The first hint with a usable value wins and later ones are not looked at. An Xft value of 144
// gives 1.5, which rounds to 2; 120 gives 1.25, which rounds to 1.
int32_t ChooseScale(const ScaleHints& hints) {
  double scale = HintValue(hints.veltraxScale, 1);
  if (scale <= 0) scale = HintValue(hints.xftDpi, 96);
  if (scale <= 0) scale = HintValue(hints.gdkScale, 1);
  if (scale <= 0) scale = HintValue(hints.qtScaleFactor, 1);
  if (scale <= 0 && hints.displayDpi > 0) scale = hints.displayDpi / 96;
  if (scale <= 0) return 1;
  return std::clamp(int32_t(std::lround(scale)), 1, 4);
}

// Fills only the hints that come from environment variables; the two dpi hints are left for the
// caller.
ScaleHints EnvironmentScaleHints() {
  ScaleHints hints;
  hints.veltraxScale = EnvironmentText("VELTRAX_SCALE");
  hints.gdkScale = EnvironmentText("GDK_SCALE");
  hints.qtScaleFactor = EnvironmentText("QT_SCALE_FACTOR");
  return hints;
}

bool Backend::Screenshot(const std::string& path, std::string* error) {
  // Brings the composed pixels up to date before they are read.
  Present();
  const Screen& s = GetScreen();
  return WritePNGImage(
      path, s.PixelWidth(), s.PixelHeight(),
      [&](int row, uint8_t* rgb) {
        // Present composed the whole screen: its rows are read as words.
        uint32_t v = 0;
        const uint8_t* from = s.Pixels() + ptrdiff_t(row) * s.RowBytes();
        const int width = s.PixelWidth();
        for (int x = 0; x < width; ++x, from += 4, rgb += 3) {
          // Each pixel is one word with red in bits 16 to 23: 0x00112233 is written as 0x11, 0x22,
          // 0x33. The top byte is dropped.
          std::memcpy(&v, from, 4);
          rgb[0] = uint8_t(v >> 16);
          rgb[1] = uint8_t(v >> 8);
          rgb[2] = uint8_t(v);
        }
      },
      error, true);
}

// ---------------------------------------------------------------------------
// Headless

bool HeadlessBackend::Open(int32_t width, int32_t height, const std::string&, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "bad screen size";
    return false;
  }
  screen_ = std::make_unique<Screen>(width, height, requestedScale_ > 0 ? requestedScale_ : 1);
  shown_.assign(size_t(screen_->PixelWidth()) * size_t(screen_->PixelHeight()), 0);
  return true;
}

void HeadlessBackend::Present() {
  if (!screen_) return;
  // With nothing changed the present count stays as it is, so it counts updates and not calls.
  std::vector<IRect> changed = screen_->Compose();
  if (changed.empty()) return;
  ++presents_;
  // Row by row: a call per pixel was a tenth of a window test's time.
  const int32_t width = screen_->PixelWidth(), height = screen_->PixelHeight();
  for (const IRect& changedRect : changed) {
    // Clipping keeps the row copies inside both buffers, which share the same width and height in
    // pixels.
    const IRect r = SectIRect(changedRect, IRect{0, 0, width, height});
    if (r.IsEmpty()) continue;
    for (int32_t y = r.top; y < r.bottom; ++y)
      std::memcpy(&shown_[size_t(y) * size_t(width) + size_t(r.left)],
                  screen_->Pixels() + size_t(y) * size_t(screen_->RowBytes()) + size_t(r.left) * 4,
                  size_t(r.right - r.left) * 4);
  }
}

// Never blocks: the timeout is ignored and an empty queue returns false at once.
bool HeadlessBackend::WaitEvent(InputEvent& event, int32_t) {
  if (queue_.empty()) return false;
  event = queue_.front();
  queue_.pop_front();
  // A resize takes effect when its event is taken from the queue, not when it is queued. The event
  // is raised to the minimum size first, so the caller sees the size really used. The shown pixels
  // are zero until the next Present copies into them.
  if (event.kind == InputEvent::kResize && screen_) {
    event.x = std::max(event.x, minWidth_);
    event.y = std::max(event.y, minHeight_);
    screen_->Resize(event.x, event.y);
    shown_.assign(size_t(screen_->PixelWidth()) * size_t(screen_->PixelHeight()), 0);
  }
  return true;
}

void HeadlessBackend::WaitReady(std::vector<pollfd>& fds, int32_t timeoutMs) {
  // Cleared before the early return, so that no caller acts on flags left from an earlier poll.
  for (pollfd& p : fds) p.revents = 0;
  if (!queue_.empty()) return;
  // Waits at most 50 ms, even for a negative timeout, so callers have to call again to wait
  // longer.
  const int32_t ms = timeoutMs < 0 ? 50 : std::min(timeoutMs, 50);
  if (fds.empty())
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  else
    poll(fds.data(), nfds_t(fds.size()), ms);
}

void HeadlessBackend::SetCursor(const CursorImage* cursor) {
  // Null only marks the cursor as absent; the last image stays stored.
  hasCursor_ = cursor != nullptr;
  if (cursor) cursor_ = *cursor;
}

uint32_t HeadlessBackend::PresentedAt(int32_t x, int32_t y) const {
  // Outside the screen the answer is 0, the same as for a pixel not yet presented.
  if (!screen_ || x < 0 || y < 0 || x >= screen_->PixelWidth() || y >= screen_->PixelHeight()) return 0;
  return shown_[size_t(y) * size_t(screen_->PixelWidth()) + size_t(x)];
}

// ---------------------------------------------------------------------------
// Choosing

std::unique_ptr<Backend> OpenDisplay(const char* name, int32_t width, int32_t height, const std::string& title,
                                     std::string* chosen, std::string* error, int32_t scale) {
  // The argument comes before VELTRAX_DISPLAY, and only when both are empty does the presence of a
  // desktop decide.
  std::string want = name && *name ? name : "";
  if (want.empty()) {
    const char* env = std::getenv("VELTRAX_DISPLAY");
    if (env && *env) want = env;
  }
  if (want.empty()) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    want = (x11 && *x11) || (wayland && *wayland) ? "sdl" : "headless";
  }
  if (want == "sdl") {
    std::unique_ptr<Backend> sdl = CreateSdlBackend();
    sdl->RequestScale(scale);
    // A failed open falls through to the headless back end, so `chosen` is how the caller learns
    // which one it got. An unknown name fails outright instead.
    if (sdl->Open(width, height, title, error)) {
      if (chosen) *chosen = sdl->Name();
      return sdl;
    }
  } else if (want != "headless") {
    if (error) *error = "unknown display \"" + want + "\"";
    return nullptr;
  }
  auto headless = std::make_unique<HeadlessBackend>();
  // A scripted run draws the same wherever it runs: only the person's own
  // VELTRAX_SCALE counts, never the desktop's.
  if (scale <= 0) {
    ScaleHints own;
    own.veltraxScale = EnvironmentText("VELTRAX_SCALE");
    scale = ChooseScale(own);
  }
  headless->RequestScale(scale);
  if (!headless->Open(width, height, title, error)) return nullptr;
  if (chosen) *chosen = headless->Name();
  return headless;
}

}  // namespace vx::display
