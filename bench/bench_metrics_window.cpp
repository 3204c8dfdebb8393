// The metrics window on the memory screen: DejaVu Sans with a line of 4,096
// glyphs (a sentence repeated, wrapped into lines) at 24 pixels an em in a
// window of about 1,000 x 700 pixels. Timed: the layout of the whole line
// (what every edit and scroll step does before hit tests), and a full
// repaint of the glyph line (a frame of 60 per second leaves 16 ms).
//
// A key press until the window is painted again, beside FontForge's
// metrics view (issue row "metrics window showing A-Z"): DejaVu Sans open,
// a metrics window of its own size showing "ABCDEFGHIJKLMNOPQRSTUVWXYZ" at
// the default pixel size, a typed "A" put before the line's first glyph,
// then Backspace taking it away again (both programs lay out and draw the
// whole line again for each; FontForge takes the letter in its text field,
// this window in Text mode at the caret). MetricsKeyToPainted: ours, each
// key a run, from the key until the line took it and the window was
// presented; on the memory screen the key is queued in-process; with
// VX_BENCH_SCREEN=sdl (and DISPLAY, e.g. an Xvfb) the program runs in an SDL
// window and the key goes through the X server (XTest). Two more keys of
// Metrics mode: Page Down/Up moving the current glyph, and Right/Left
// moving its outline a unit (an edit of the font and its notices).
// PeerMetricsKeyToPainted: FontForge on a virtual X server of its own
// (Xvfb), its metrics window opened from the font view's Window menu, the
// text typed, then each key sent (XTest) and the glyph area read back
// (XGetImage) until it changed and then stayed still for 50 ms: the time
// of its last change. FontForge's X program is VX_BENCH_FONTFORGE_GUI, else
// /usr/bin/fontforge (Debian's fontforge-nox has no windows: the case is
// skipped); VX_BENCH_PEER_CPU pins it to a processor.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_spawn.h"
#include "chart_program.h"
#include "framework/commands/command_ids.h"
#include "model/font/font.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"

// After the program's headers: Xlib's macros (None, Status, Bool) would
// reach them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A metrics window of DejaVu Sans on the memory screen, set up by `setUp`
// and shown; null when it cannot be had or `ready` says it is not.
FPREVIEW* OpenMetricsWindow(const std::function<void(FPREVIEW*)>& setUp, const std::function<bool(FPREVIEW*)>& ready) {
  benchchart::ChartProgram* p = benchchart::Program();
  if (!p) return nullptr;
  RegisterMetricsWindow();
  p->frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
  RunEventLoop();
  FPREVIEW* found = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* f = dynamic_cast<FPREVIEW*>(w)) found = f;
  if (!found) return nullptr;
  setUp(found);
  RunEventLoop();
  UpdateAndPresent();
  return found->view && ready(found) ? found : nullptr;
}

FPREVIEW* MetricsWindow() {
  static FPREVIEW* window = OpenMetricsWindow(
      [](FPREVIEW* w) {
        w->SetWindowPos(0, 24, 1000, 800, 0);
        std::string text;
        const std::string sentence = "Sphinx of black quartz, judge my vow. ";
        while (text.size() < size_t(WPREVIEW::kMaxGlyphs)) text += sentence;
        w->SetMetricsText(text.substr(0, WPREVIEW::kMaxGlyphs));
        w->SetMode(2);
        w->SetPreviewSize(24);
      },
      [](FPREVIEW* w) { return w->view->itemCount == WPREVIEW::kMaxGlyphs; });
  return window;
}

void MetricsLineLayout(benchmark::State& state) {
  FPREVIEW* window = MetricsWindow();
  if (!window) {
    state.SkipWithError("the metrics window cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  for (auto _ : state) window->view->Layout();
  state.counters["glyphs"] = double(window->view->itemCount);
}

void MetricsLineRedraw(benchmark::State& state) {
  FPREVIEW* window = MetricsWindow();
  if (!window) {
    state.SkipWithError("the metrics window cannot be shown (no DejaVu Sans or no screen)");
    return;
  }
  for (auto _ : state) {
    window->view->Invalidate();
    window->view->UpdateWindow();
  }
  state.counters["glyphs"] = double(window->view->itemCount);
}

// ------------------------------------------------ the virtual X server

struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// The shown top-level window whose title starts with `prefix`, or 0.
Window FindWindow(Display* d, const char* prefix) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr, found = 0;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    XWindowAttributes a;
    if (XFetchName(d, children[i], &title) && title) {
      if (std::strncmp(title, prefix, std::strlen(prefix)) == 0 && XGetWindowAttributes(d, children[i], &a) &&
          a.map_state == IsViewable)
        found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

Window WaitForWindow(Display* d, const char* prefix, double seconds) {
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    if (Window w = FindWindow(d, prefix)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// XTest's fake input, loaded from libXtst (its headers need not be
// installed).
struct FakeInput {
  using KeyFn = int (*)(Display*, unsigned, int, unsigned long);
  using ButtonFn = int (*)(Display*, unsigned, int, unsigned long);
  using MotionFn = int (*)(Display*, int, int, int, unsigned long);
  void* library = dlopen("libXtst.so.6", RTLD_NOW);
  KeyFn key = library ? reinterpret_cast<KeyFn>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
  ButtonFn button = library ? reinterpret_cast<ButtonFn>(dlsym(library, "XTestFakeButtonEvent")) : nullptr;
  MotionFn motion = library ? reinterpret_cast<MotionFn>(dlsym(library, "XTestFakeMotionEvent")) : nullptr;
  bool Ready() const { return key && button && motion; }
  void Key(Display* d, const char* name, bool shift = false) {
    const unsigned code = XKeysymToKeycode(d, XStringToKeysym(name));
    const unsigned shiftCode = XKeysymToKeycode(d, XStringToKeysym("Shift_L"));
    if (shift) key(d, shiftCode, 1, 0);
    key(d, code, 1, 0);
    key(d, code, 0, 0);
    if (shift) key(d, shiftCode, 0, 0);
    XFlush(d);
  }
  void Click(Display* d, Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    motion(d, 0, rx, ry, 0);
    button(d, 1, 1, 0);
    button(d, 1, 0, 0);
    XFlush(d);
  }
};

// The pixels of a window's area.
std::vector<uint32_t> Pixels(Display* d, Window w, int x, int y, int width, int height) {
  std::vector<uint32_t> out;
  XImage* image = XGetImage(d, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(size_t(width) * size_t(height));
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out.push_back(uint32_t(XGetPixel(image, i, j)));
  XDestroyImage(image);
  return out;
}

// ------------------------------------------------ a key press until painted

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The metrics window of the key-press case: its own size and the default
// pixel size, on the alphabet, made once (after the cases above, whose
// window it replaces).
FPREVIEW* AlphabetWindow() {
  static FPREVIEW* window = OpenMetricsWindow([](FPREVIEW* w) { w->SetMetricsText(kAlphabet); },
                                              [](FPREVIEW* w) { return w->view->itemCount == 26; });
  return window;
}

void PushKey(vx::display::HeadlessBackend* screen, uint16_t code, const char* text) {
  vx::display::InputEvent e;
  e.kind = vx::display::InputEvent::kKeyDown;
  e.keyCode = code;
  screen->PushEvent(e);
  if (text) {
    vx::display::InputEvent t;
    t.kind = vx::display::InputEvent::kText;
    t.text = text;
    screen->PushEvent(t);
  }
  e.kind = vx::display::InputEvent::kKeyUp;
  screen->PushEvent(e);
}

// Keys sent to the program's SDL window through the X server (with
// VX_BENCH_SCREEN=sdl).
struct ScreenKeys {
  Display* display = nullptr;
  FakeInput input;
  ~ScreenKeys() {
    if (display) XCloseDisplay(display);
  }
  bool Open() {
    display = XOpenDisplay(nullptr);
    if (!display || !input.Ready()) return false;
    const Window window = FindWindow(display, "Veltrax");
    if (window) XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, 0);
    return window != 0;
  }
};

// One key until the window is presented again: on the memory screen from
// the key queued, on X from the key sent until the line took it (`taken`)
// and the window was presented (apart, so that a profile can collect it
// alone: --toggle-collect='*KeyToPresented*').
[[gnu::noinline]] void KeyToPresented(ScreenKeys* x, uint16_t code, const char* keyName, bool shift, const char* text,
                                      const std::function<bool()>& taken) {
  auto* memory = dynamic_cast<vx::display::HeadlessBackend*>(benchchart::Program()->backend.get());
  if (memory) {
    PushKey(memory, code, text);
    RunEventLoop();
  } else {
    x->input.Key(x->display, keyName, shift);
    XSync(x->display, 0);
    const auto start = Clock::now();
    do RunEventLoop();
    while (!taken() && Clock::now() - start < std::chrono::seconds(2));
  }
  UpdateAndPresent();
}

// Argument 0: Text mode, "A" typed before the first glyph and Backspace;
// 1: Metrics mode, Page Down and Page Up moving the current glyph; 2:
// Metrics mode, Right and Left moving the current glyph's outline a unit
// within its advance (an edit of the font: its notices and the line built
// again). Each key is a run.
void MetricsKeyToPainted(benchmark::State& state) {
  FPREVIEW* window = AlphabetWindow();
  if (!window) return state.SkipWithError("the metrics window cannot be shown (no DejaVu Sans or no screen)");
  ScreenKeys x;
  const bool onX = !dynamic_cast<vx::display::HeadlessBackend*>(benchchart::Program()->backend.get());
  if (onX && !x.Open()) return state.SkipWithError("no XTest or no program window on the X server");
  WPREVIEW* view = window->view;
  const int64_t kind = state.range(0);
  window->SetMode(kind == 0 ? 3 : 1);
  view->SetFocus();
  RunEventLoop();
  if (kind == 0)
    view->PlaceCaret(0);
  else
    view->SelectItem(0);
  RunEventLoop();
  UpdateAndPresent();
  struct KEY {
    uint16_t code;
    const char* name;
    bool shift;
    const char* text;
  };
  const KEY keys[3][2] = {
      {{0, "A", true, "A"}, {WPREVIEW::kKeyDelete, "BackSpace", false, nullptr}},
      {{WPREVIEW::kKeyPageDown, "Next", false, nullptr}, {WPREVIEW::kKeyPageUp, "Prior", false, nullptr}},
      {{WPREVIEW::kKeyRight, "Right", false, nullptr}, {WPREVIEW::kKeyLeft, "Left", false, nullptr}}};
  const int32_t left = view->items[0].leftSidebearing;
  // What the line shows after an odd number of keys, and after an even.
  auto shows = [&](bool odd) {
    if (kind == 0) return view->itemCount == 26 + int32_t(odd);
    if (kind == 1) return view->current == int32_t(odd);
    return view->items[0].leftSidebearing == left + int32_t(odd);
  };
  int64_t pressed = 0;
  for (auto _ : state) {
    const KEY& k = keys[kind][pressed % 2];
    const bool odd = pressed++ % 2 == 0;
    KeyToPresented(&x, k.code, k.name, k.shift, k.text, [&] { return shows(odd); });
  }
  const bool odd = pressed % 2 == 1;
  static const char* const kFaults[] = {"the typed letter did not reach the line",
                                        "Page Down did not move the current glyph", "Right did not nudge the glyph"};
  if (!shows(odd)) state.SkipWithError(kFaults[kind]);
  // The line as it was, for the next run of the case.
  if (odd) {
    const KEY& k = keys[kind][1];
    KeyToPresented(&x, k.code, k.name, k.shift, k.text, [&] { return shows(false); });
  }
  static const char* const kLabels[] = {"Text mode, a typed letter and Backspace", "Metrics mode, Page Down and Up",
                                        "Metrics mode, Right and Left nudging"};
  state.SetLabel(std::string(kLabels[kind]) + (onX ? ", SDL on X" : ", memory screen"));
  state.counters["glyphs"] = double(view->itemCount);
  state.counters["pixels_per_em"] = double(view->previewSize);
  Rect area;
  view->GetClientRect(&area);
  state.counters["line_width"] = area.right - area.left;
  state.counters["line_height"] = area.bottom - area.top;
}
BENCHMARK(MetricsKeyToPainted)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// After the key cases: their window opens first, at the size a new window
// takes, and the line cases' window (of its own size and pixel size, kept
// as the next window's) does not hear their font's changes.
BENCHMARK(MetricsLineLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(MetricsLineRedraw)->Unit(benchmark::kMillisecond);

void Settle(Display* d, double seconds) {
  XSync(d, 0);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// FontForge's metrics view: the same two keys, each timed from its sending
// until the glyph area shows something else.
void PeerMetricsKeyToPainted(benchmark::State& state) {
  const char* gui = std::getenv("VX_BENCH_FONTFORGE_GUI");
  const std::string program = gui && *gui ? gui : "/usr/bin/fontforge";
  if (access(program.c_str(), X_OK) != 0) return state.SkipWithError("no FontForge");
  if (!fs::exists(benchchart::kDejaVuSans)) return state.SkipWithError("DejaVu Sans is not installed");
  benchx::VirtualScreen screen;
  if (screen.display.empty()) return state.SkipWithError("no Xvfb");
  Display* d = XOpenDisplay(screen.display.c_str());
  if (!d) return state.SkipWithError("the virtual screen cannot be opened");
  FakeInput input;
  if (!input.Ready()) {
    XCloseDisplay(d);
    return state.SkipWithError("no XTest (libXtst.so.6)");
  }
  std::error_code ec;
  const fs::path home = fs::temp_directory_path() / ("vx-bench-ff-" + std::to_string(getpid()));
  fs::create_directories(home, ec);
  Child peer;
  // VX_BENCH_PEER_CPU pins FontForge to a processor of its own.
  std::vector<std::string> command = {program, benchchart::kDejaVuSans};
  if (const char* cpu = std::getenv("VX_BENCH_PEER_CPU"); cpu && *cpu && access("/usr/bin/taskset", X_OK) == 0)
    command.insert(command.begin(), {"/usr/bin/taskset", "-c", cpu});
  peer.pid = benchx::Spawn(command, {"DISPLAY=" + screen.display, "HOME=" + home.string()});
  struct Cleanup {
    Display* d;
    fs::path home;
    ~Cleanup() {
      XCloseDisplay(d);
      std::error_code ignored;
      fs::remove_all(home, ignored);
    }
  } cleanup{d, home};
  // A window shown, drawn and given the keyboard (0 when it did not show).
  auto shown = [d](const char* title, double seconds) {
    const Window w = WaitForWindow(d, title, seconds);
    if (!w) return w;
    Settle(d, 1.0);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    return w;
  };
  const Window fontView = shown("DejaVuSans", 30);
  if (!fontView) return state.SkipWithError("FontForge showed no font view (fontforge-nox has no windows)");
  // Window > New Metrics Window, from the font view's menu bar.
  input.Click(d, fontView, 497, 12);
  Settle(d, 0.5);
  input.Click(d, fontView, 540, 74);
  const Window metrics = shown("Advance Width Metrics", 10);
  if (!metrics) return state.SkipWithError("FontForge's metrics window did not open");
  // The text field: the alphabet instead of what it shows, the caret at
  // its start.
  input.Click(d, metrics, 237, 42);
  Settle(d, 0.2);
  input.Key(d, "End");
  for (int i = 0; i < 8; ++i) input.Key(d, "BackSpace");
  for (const char* c = kAlphabet; *c; ++c) input.Key(d, std::string(1, *c).c_str(), true);
  input.Key(d, "Home");
  Settle(d, 1.0);
  // The glyph area, right of the feature list and above the value table.
  constexpr int kAreaX = 70, kAreaY = 65, kAreaW = 700, kAreaH = 115;
  std::vector<uint32_t> before = Pixels(d, metrics, kAreaX, kAreaY, kAreaW, kAreaH);
  int64_t keys = 0;
  double wall = 0;
  for (auto _ : state) {
    const bool first = keys++ % 2 == 0;
    const auto start = Clock::now();
    if (first)
      input.Key(d, "A", true);
    else
      input.Key(d, "BackSpace");
    // Painted: the glyph area changed and then stayed still for 50 ms (a
    // view that draws in several passes is painted after its last).
    std::vector<uint32_t> now = before, last = before;
    auto changed = start, still = start;
    while (Clock::now() - start < std::chrono::seconds(5)) {
      now = Pixels(d, metrics, kAreaX, kAreaY, kAreaW, kAreaH);
      const auto at = Clock::now();
      if (now != last) {
        changed = still = at;
        last.swap(now);
      } else if (last != before && at - still > std::chrono::milliseconds(50)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double seconds = std::chrono::duration<double>(changed - start).count();
    if (last == before) {
      state.SkipWithError("FontForge's glyph area did not change after a key");
      break;
    }
    state.SetIterationTime(seconds);
    wall += seconds;
    before.swap(last);
  }
  state.counters["peer_s"] = wall / double(std::max<int64_t>(keys, 1));
  state.SetLabel("FontForge, a typed letter at the text's start and Backspace");
}
BENCHMARK(PeerMetricsKeyToPainted)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
