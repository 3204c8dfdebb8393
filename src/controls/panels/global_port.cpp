// The overlay: the owner's drawing taken as a region of the screen.
#include "controls/panels/global_port.h"

#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/qd/pixel_access.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"

namespace {

// The port is filled with this before the owner draws: every pixel that
// then differs (both colours of a pattern) belongs to the outline.
constexpr RGBColor kUntouched{0x0101, 0x0202, 0x0303};

vx::display::Screen* MainScreen() {
  vx::display::Backend* backend = GetWindowManagerBackend();
  return backend ? &backend->GetScreen() : nullptr;
}

}  // namespace

// Remembers the current port for the destructor to restore. Without a screen in full-screen mode
// the bounds stay empty, so no port is made and Show does nothing.
StGlobalPort::StGlobalPort(uint8_t mode, const Rect& globalRect) : windowMode(mode) {
  ::GetPort(&saved_);
  if (windowMode) {
    bounds_ = globalRect;
  } else if (vx::display::Screen* screen = MainScreen()) {
    bounds_ = Rect{0, 0, int16_t(screen->Height()), int16_t(screen->Width())};
  }
  MakePort();
}

StGlobalPort::~StGlobalPort() {
  Hide();
  DisposePortWorld();
  if (saved_) SetPort(saved_);
}

// Replaces the offscreen port with one the size of bounds_, its origin at (0, 0). Empty bounds or
// a failed allocation leave port_ null, which Show checks.
void StGlobalPort::MakePort() {
  DisposePortWorld();
  Rect local{0, 0, int16_t(bounds_.bottom - bounds_.top), int16_t(bounds_.right - bounds_.left)};
  if (local.bottom <= 0 || local.right <= 0) return;
  if (NewGWorld(&world_, 32, &local, nullptr, nullptr, 0) != noErr) world_ = nullptr;
  port_ = reinterpret_cast<GrafPtr>(world_);
}

void StGlobalPort::DisposePortWorld() {
  if (world_) DisposeGWorld(world_);
  world_ = nullptr;
  port_ = nullptr;
}

void StGlobalPort::Show() {
  vx::display::Screen* screen = MainScreen();
  if (!port_ || !screen) return;
  GrafPtr previous;
  ::GetPort(&previous);
  SetPort(port_);
  Rect local;
  GetPortBounds(reinterpret_cast<CGrafPtr>(port_), &local);
  PenNormal();
  RGBForeColor(&kUntouched);
  PaintRect(&local);
  PixMapHandle pm = GetGWorldPixMap(world_);
  const uint8_t* base = GetPixBaseAddr(pm);
  const int32_t rowBytes = GetPixRowBytes(pm);
  // The fill colour is read back from the first pixel, so the comparison uses the form in which
  // the port stores it. This has to happen after the fill and before Draw.
  const uint32_t untouched = vx_pixels::Load32(base);
  PenNormal();
  ForeColor(33);  // black
  Draw(port_);
  PenNormal();
  SetPort(previous);

  // What the owner drew, as a region in screen coordinates.
  RegionBuilder builder;
  for (int32_t y = 0; y < local.bottom; ++y) {
    const uint8_t* row = base + size_t(y) * size_t(rowBytes);
    int32_t start = -1;
    // x runs one step past the last column so that a run touching the right edge is closed too.
    // With a width of 10 and pixels 8 and 9 drawn, x = 10 ends the span 8 to 10, whose end is
    // exclusive.
    for (int32_t x = 0; x <= local.right; ++x) {
      const bool drawn = x < local.right && vx_pixels::Load32(row + 4 * x) != untouched;
      if (drawn && start < 0) start = x;
      if (!drawn && start >= 0) {
        // The port starts at (0, 0), so adding the top left of bounds_ gives screen coordinates.
        builder.AddSpan(y + bounds_.top, start + bounds_.left, x + bounds_.left);
        start = -1;
      }
    }
  }
  screen->SetOverlay(builder.Finish());
  shown_ = true;
  UpdateAndPresent();
}

void StGlobalPort::Hide() {
  // Makes repeated calls harmless: the destructor calls Hide again after Track has already done
  // so.
  if (!shown_) return;
  shown_ = false;
  if (vx::display::Screen* screen = MainScreen()) screen->SetOverlay(MacRegion());
  UpdateAndPresent();
}

void StGlobalPort::MoveOverlay(const Rect& oldRect, const Rect& newRect) {
  if (oldRect.top == newRect.top && oldRect.left == newRect.left && oldRect.bottom == newRect.bottom &&
      oldRect.right == newRect.right)
    return;
  const bool resized = oldRect.bottom - oldRect.top != newRect.bottom - newRect.top ||
                       oldRect.right - oldRect.left != newRect.right - newRect.left;
  // The full-screen overlay keeps its bounds; the owner only has to draw its outline anew.
  if (!windowMode) {
    Show();
    return;
  }
  if (resized) {
    Hide();
    ++hides_;
    bounds_ = newRect;
    MakePort();
  } else {
    // With an unchanged size the port is reused, and only the offset that Show adds to the spans
    // changes.
    bounds_ = newRect;
  }
  Show();
}

void StGlobalPort::Track() {
  if (GetCurrentButtonState() != 1) return;
  tracking = 1;
  Show();
  while (tracking) {
    EventRef event = nullptr;
    // The short timeout brings the loop back regularly even without events, so a release that
    // never arrives as an event is still noticed below.
    const OSStatus status = ReceiveNextEvent(0, nullptr, 0.001, true, &event);
    if (status != noErr || !event) {
      // Nothing more can come while the button is up: the drag is over.
      if (GetCurrentButtonState() == 0) tracking = 0;
      continue;
    }
    const EventClass c = GetEventClass(event);
    const EventKind k = GetEventKind(event);
    if (c == kEventClassMouse && (k == kEventMouseDragged || k == kEventMouseMoved || k == kEventMouseUp)) {
      Point where{};
      GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where);
      if (k == kEventMouseUp)
        tracking = 0;
      else
        Drag(where);
    } else if (c != kEventClassMouse) {
      // Only events of other classes go on to their targets. Remaining mouse events, such as a
      // further press, are taken off the queue and dropped during the drag.
      SendEventToEventTarget(event, GetEventDispatcherTarget());
    }
    // The event was pulled off the queue, so this loop owns it and must release it on every path
    // that received one.
    ReleaseEvent(event);
  }
  Hide();
}
