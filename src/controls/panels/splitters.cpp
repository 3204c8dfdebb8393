// The splitter view and the two divider placards.
#include "controls/panels/splitters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "controls/panels/splitter_bar.h"
#include "framework/settings/profile_store.h"
#include "platform/byte_order.h"
#include "platform/carbon/cursors.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_window.h"
#include "platform/qd/shapes.h"

namespace {

// Divides a container between two panes, either by a ratio or by a dragged band. The splitter view
// finds its panes once, then turns its ratio into pixel lengths whenever it is laid out, and a
// drag ends by giving it a new ratio. The dividers look their panes up again for each drag or
// position change; their base class runs the drag, and the derived classes choose the axis, the
// limits and the final sizes. In both, the drag callbacks update member rectangles while Track
// runs, and the result is read from those rectangles afterwards.
constexpr const char* kAppearanceSection = "Appearance";
constexpr OSStatus kAssertFailed = FourCC("asrt");

Rect PortRect(const LPane* pane) {
  Rect r{};
  pane->CalcPortFrameRect(r);
  return r;
}

Point GlobalOf(const LPane* pane, Point port) {
  pane->PortToGlobalPoint(port);
  return port;
}

// The corners are converted one by one. Point takes v before h, and Rect takes top, left, bottom,
// right.
Rect GlobalRect(const LPane* pane, const Rect& port) {
  const Point tl = GlobalOf(pane, Point{port.top, port.left});
  const Point br = GlobalOf(pane, Point{port.bottom, port.right});
  return Rect{tl.v, tl.h, br.v, br.h};
}

// The comparisons are strict, so rectangles that only share an edge don't meet: 0 to 10 and 10 to
// 20 give false.
bool RectsMeet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Sets the length of a pane along one axis, keeping the other.
void SetLength(LPane* pane, bool alongWidth, int32_t length) {
  // The size is read first so the other dimension can be passed back unchanged. A negative length,
  // which a container shorter than the bar can produce, becomes 0.
  SDimension16 size;
  pane->GetFrameSize(size);
  if (alongWidth)
    pane->ResizeFrameTo(int16_t(std::max(0, length)), size.height, true);
  else
    pane->ResizeFrameTo(size.width, int16_t(std::max(0, length)), true);
}

// Places a pane's leading edge along one axis (superview image), keeping
// the other coordinate.
void SetStart(LPane* pane, bool alongWidth, int32_t start) {
  const SPoint32 at = pane->GetFrameLocationInSuper();
  if (alongWidth)
    pane->PlaceInSuperImageAt(start, at.v, true);
  else
    pane->PlaceInSuperImageAt(at.h, start, true);
}

}  // namespace

// Splitter view --------------------------------------------------------------

CSplitterView::CSplitterView(LStream* stream) : LView(stream) {
  int16_t skipped = 0;
  *stream >> movable >> keepFirst >> keepSecond >> thickness >> containerId >> pane1Id >> skipped >> pane2Id >> skipped;
  // Only one pane can hold its length, so the first wins when both flags are set.
  if (keepFirst && keepSecond) keepSecond = 0;
}

CSplitterView::~CSplitterView() {
  // Without a successful Resolve the ratio was never worked out, so nothing is written over a
  // stored value.
  if (!movable || !resolved_) return;
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  uint8_t bytes[4];
  uint32_t bits;
  std::memcpy(&bits, &ratio, 4);
  // The float's bits are stored with the high byte first, matching the GetU32BE in Resolve, so the
  // entry doesn't depend on the machine's byte order.
  vx::PutU32BE(bytes, bits);
  store->WriteBinary(kAppearanceSection, RatioKey().c_str(), bytes, 4);
}

void CSplitterView::FinishCreateSelf() {
  // A bar taller than wide separates left and right panes; a square one counts as horizontal. This
  // must be set before Resolve, which uses it to measure lengths and to build the settings key.
  vertical = frameSize_.height > frameSize_.width ? 1 : 0;
  if (GetWindow()) Resolve();
}

// A vertical bar in a window titled "Main Window 2" gets "MainWindow2VSplitRatio". Without a
// window the key has only the last two parts. The cast keeps characters with a negative value out
// of isgraph, which isn't defined for them.
std::string CSplitterView::RatioKey() const {
  std::string key;
  if (LWindow* window = GetWindow())
    for (char c : window->GetText())
      if (std::isgraph(static_cast<unsigned char>(c))) key += c;
  key += vertical ? "V" : "H";
  key += "SplitRatio";
  return key;
}

void CSplitterView::Resolve() {
  if (resolved_ || !GetWindow()) return;
  // An ID of 0, an unknown ID or a pane that isn't an LView falls back to the superview.
  container = containerId ? dynamic_cast<LView*>(GetWindow()->FindPaneByID(containerId)) : GetSuperView();
  if (!container) container = GetSuperView();
  if (!container) return;
  pane1 = container->FindPaneByID(pane1Id);
  pane2 = container->FindPaneByID(pane2Id);
  if (!pane1 || !pane2) return;
  // Set only once both panes are found, so an earlier failure leaves the next call free to try
  // again.
  resolved_ = true;
  const Rect c = PortRect(container), a = PortRect(pane1), b = PortRect(pane2);
  // Only a fixed bar between panes of equal length is treated as centred. This is decided once,
  // from the sizes at this moment.
  centred = !movable && Along(a) == Along(b) ? 1 : 0;
  // A first pane of 150 in a container of 600 gives 0.25. An empty container gives 0, which
  // AdaptToSuperFrameSize takes as no ratio.
  ratio = Along(c) > 0 ? float(Along(a)) / float(Along(c)) : 0;
  if (movable) {
    if (CProfileStore* store = AfxGetProfileStore()) {
      void* data = nullptr;
      uint32_t size = 0;
      if (store->GetBinary(kAppearanceSection, RatioKey().c_str(), &data, &size) && data && size == 4) {
        const uint32_t bits = vx::GetU32BE(static_cast<const uint8_t*>(data));
        float stored;
        std::memcpy(&stored, &bits, 4);
        // A stored NaN or infinity is ignored, since LayOut multiplies by the ratio and converts
        // the result to an integer.
        if (std::isfinite(stored)) ratio = stored;
      }
      // The buffer handed out by GetBinary is released here whether or not its content was used;
      // free accepts null.
      std::free(data);
    }
  }
  // A thickness of -1 means the bar's own frame decides. LayOut treats any other negative value as
  // 0.
  if (thickness == -1) thickness = vertical ? frameSize_.width : frameSize_.height;
}

void CSplitterView::AdaptToSuperFrameSize(int32_t dw, int32_t dh, bool refresh) {
  LView::AdaptToSuperFrameSize(dw, dh, refresh);
  if (ratio == 0) return;
  Resolve();
  // Not forced, so a pane marked to be kept holds its length while the other takes up the change.
  LayOut(ratio, false);
}

void CSplitterView::LayOut(float newRatio, bool forced) {
  Resolve();
  if (!container || !pane1 || !pane2) return;
  // The capped ratio is stored even when a centred or kept layout doesn't use it, and it is what
  // the destructor saves.
  ratio = std::min(newRatio, 1.0f);
  SDimension16 size;
  container->GetFrameSize(size);
  const int32_t L = vertical ? size.width : size.height;
  const int32_t t = thickness < 0 ? 0 : thickness;
  const bool alongWidth = vertical != 0;
  if (collapsed) {
    Hide();
    Disable();
    // 1 collapses the first pane, any other value except 0 the second. The remaining pane then
    // gets the container's whole length, starting at 0.
    LPane* gone = collapsed == 1 ? pane1 : pane2;
    LPane* kept = collapsed == 1 ? pane2 : pane1;
    gone->Hide();
    gone->Disable();
    SetLength(kept, alongWidth, L);
    SetStart(kept, alongWidth, 0);
    return;
  }
  int32_t p1 = 0, p2 = 0;
  // The kept length is measured from the pane as it is now, so a drag also sets the length that
  // later layouts hold.
  const int32_t k = keepFirst ? Along(PortRect(pane1)) : Along(PortRect(pane2));
  if (centred) {
    // With a vertical bar, L 200 and t 7, p1 is 96 and p2 is 97, so the second pane runs from 103
    // to 200.
    p1 = L / 2 - (t + 1) / 2;
    p2 = vertical ? L / 2 - t / 2 + p1 % 2 : p1 - t / 2 + p1 % 2;
  } else if (!forced && (keepFirst || keepSecond) && L - t > k) {
    // Reached only if the kept pane and the bar leave room for the other pane; otherwise the ratio
    // decides. For a vertical bar with L 500, k 120 and t 8, the other pane gets 372.
    const int32_t other = vertical ? L - k - t : L - k - t / 2 - 1;
    p1 = keepFirst ? k : other;
    p2 = keepFirst ? other : k;
  } else {
    // The ratio marks the bar's centre, so half the bar is taken off. With L 500, ratio 0.5 and t
    // 8, p1 is 246 and the bar covers 246 to 254, centred on 250.
    p1 = int32_t(float(L) * ratio - float((t + 1) / 2));
    p2 = L - p1 - t / 2;
  }
  SetLength(pane1, alongWidth, p1);
  SetLength(pane2, alongWidth, p2);
  // Only the second pane and the bar are placed. The first is just resized, so the layout relies
  // on it starting at 0.
  SetStart(pane2, alongWidth, p1 + t);
  SetStart(this, alongWidth, p1);
  container->Refresh();
}

Rect CSplitterView::GripRect() const {
  Rect f = PortRect(this);
  if (vertical) {
    const int16_t mid = int16_t((f.top + f.bottom) / 2);
    return Rect{int16_t(mid - 4), int16_t(f.left + 1), int16_t(mid + 4), int16_t(f.right - 1)};
  }
  const int16_t mid = int16_t((f.left + f.right) / 2);
  return Rect{int16_t(f.top + 1), int16_t(mid - 4), int16_t(f.bottom - 1), int16_t(mid + 4)};
}

void CSplitterView::DrawSelf() {
  Rect f = PortRect(this);
  PenNormal();
  EraseRect(&f);
  if (!movable) return;
  Rect grip = GripRect();
  EraseRect(&grip);
  const RGBColor mark{0x6464, 0x6464, 0x6464};
  RGBForeColor(&mark);
  // Two lines 2 pixels apart, parallel to the bar.
  if (vertical) {
    const int16_t mid = int16_t((f.left + f.right) / 2);
    for (int16_t x : {int16_t(mid - 1), int16_t(mid + 1)}) {
      MoveTo(x, grip.top);
      // LineTo also draws its end point, while the grip's bottom lies outside the grip, hence the
      // 1 less.
      LineTo(x, int16_t(grip.bottom - 1));
    }
  } else {
    const int16_t mid = int16_t((f.top + f.bottom) / 2);
    for (int16_t y : {int16_t(mid - 1), int16_t(mid + 1)}) {
      MoveTo(grip.left, y);
      LineTo(int16_t(grip.right - 1), y);
    }
  }
  ForeColor(33);  // black
}

void CSplitterView::AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  const Rect grip = GripRect();
  if (movable && portPt.h >= grip.left && portPt.h < grip.right && portPt.v >= grip.top && portPt.v < grip.bottom) {
    // If the cursor can't be loaded, the inherited handling below takes over.
    if (CursHandle cursor = GetCursor(vertical ? 19998 : 19999)) {
      SetCursor(*cursor);
      return;
    }
  }
  LView::AdjustMouseSelf(portPt, event, mouseRgn);
}

void CSplitterView::DrawOutline(GrafPtr port, int32_t) { FrameDragOutline(port); }

// Shifts the outline by the mouse's movement since the last call, then pushes it back inside the
// container without changing its size. The mouse position is remembered even at a limit, so the
// outline moves back as soon as the mouse reverses.
void CSplitterView::DragOutline(Point point, int32_t) {
  const Rect before = outline_;
  if (vertical) {
    const int32_t d = point.h - lastMouse_.h;
    outline_.left = int16_t(outline_.left + d);
    outline_.right = int16_t(outline_.right + d);
    if (outline_.left < limits_.left) {
      // The far edge is corrected first because the sum needs the near edge's uncorrected value.
      // With a limit of 100, an outline at 85 to 93 becomes 100 to 108.
      outline_.right = int16_t(outline_.right + limits_.left - outline_.left);
      outline_.left = limits_.left;
    } else if (outline_.right > limits_.right) {
      outline_.left = int16_t(outline_.left - (outline_.right - limits_.right));
      outline_.right = limits_.right;
    }
  } else {
    const int32_t d = point.v - lastMouse_.v;
    outline_.top = int16_t(outline_.top + d);
    outline_.bottom = int16_t(outline_.bottom + d);
    if (outline_.top < limits_.top) {
      outline_.bottom = int16_t(outline_.bottom + limits_.top - outline_.top);
      outline_.top = limits_.top;
    } else if (outline_.bottom > limits_.bottom) {
      outline_.top = int16_t(outline_.top - (outline_.bottom - limits_.bottom));
      outline_.bottom = limits_.bottom;
    }
  }
  lastMouse_ = point;
  if (port_) port_->MoveOverlay(before, outline_);
}

void CSplitterView::ClickSelf(const SMouseDownEvent& event) {
  if (!movable || collapsed) return;
  const Rect grip = GripRect();
  const Point p = event.whereLocal;
  if (p.h < grip.left || p.h >= grip.right || p.v < grip.top || p.v >= grip.bottom) return;
  Resolve();
  if (!container || !pane1 || !pane2) return;
  // Outline, limits and mouse are all kept in screen coordinates, as the overlay isn't tied to
  // this view's port.
  outline_ = GlobalRect(this, PortRect(this));
  limits_ = GlobalRect(container, PortRect(container));
  lastMouse_ = event.wherePort;
  PortToGlobalPoint(lastMouse_);
  {
    TGlobalPort<CSplitterView> overlay(this, 1, outline_);
    overlay.drawCallback = &CSplitterView::DrawOutline;
    overlay.dragCallback = &CSplitterView::DragOutline;
    // port_ points at a local object, so it is set only around Track and cleared before the
    // overlay is destroyed.
    port_ = &overlay;
    overlay.Track();
    port_ = nullptr;
  }
  const int32_t centre = vertical ? (outline_.left + outline_.right) / 2 - limits_.left
                                  : (outline_.top + outline_.bottom) / 2 - limits_.top;
  const int32_t length = Along(limits_);
  // Forced, so the drag also overrides a kept pane. With limits from 100 to 600 and an outline
  // from 346 to 354, the centre is 250 and the ratio 0.5.
  if (length > 0) LayOut(float(centre) / float(length), true);
}

// Dividers --------------------------------------------------------------------

CDividerBase::CDividerBase(LStream* stream) : LPlacard(stream) {
  *stream >> pane1Id >> pane2Id;
  // GetPixPat returns null if the resource is missing; DrawBand then uses the grey pattern. The
  // destructor disposes of the handle.
  pattern = GetPixPat(2000);
}

CDividerBase::~CDividerBase() {
  if (pattern) DisposePixPat(pattern);
}

void CDividerBase::Resolve() {
  LView* super = GetSuperView();
  container = super && super->GetSuperView() ? super->GetSuperView() : super;
  if (!container) throw LException(kAssertFailed);
  pane1 = dynamic_cast<LView*>(container->FindPaneByID(pane1Id));
  pane2 = dynamic_cast<LView*>(container->FindPaneByID(pane2Id));
  if (!pane1 || !pane2) throw LException(kAssertFailed);
}

Rect CDividerBase::ContainerRect() const { return PortRect(container); }

// Draws only while the band overlaps the limit area. Outside it the outline disappears but the
// drag goes on, and ApplyBand settles the final position.
void CDividerBase::DrawBand(GrafPtr port, int32_t) {
  Rect bounds;
  GetPortBounds(reinterpret_cast<CGrafPtr>(port), &bounds);
  // The band in container coordinates against the limit area.
  if (!RectsMeet(band_, limit_)) return;
  PenNormal();
  if (pattern)
    PenPixPat(pattern);
  else
    PenPat(&kGrayPattern);
  PenSize(2, 2);
  FrameRect(&bounds);
  PenNormal();
}

void CDividerBase::DragBand(Point point, int32_t) {
  const Point delta{int16_t(point.v - lastMouse_.v), int16_t(point.h - lastMouse_.h)};
  lastMouse_ = point;
  const Rect before{int16_t(band_.top + origin_.v), int16_t(band_.left + origin_.h), int16_t(band_.bottom + origin_.v),
                    int16_t(band_.right + origin_.h)};
  // The band must move before MoveOverlay is called, since DrawBand reads it to decide whether to
  // draw. The derived class uses only the part of the delta along its own axis.
  MoveBand(delta);
  const Rect after{int16_t(band_.top + origin_.v), int16_t(band_.left + origin_.h), int16_t(band_.bottom + origin_.v),
                   int16_t(band_.right + origin_.h)};
  if (port_) port_->MoveOverlay(before, after);
}

void CDividerBase::ClickSelf(const SMouseDownEvent& event) {
  Resolve();
  const Rect c = ContainerRect();
  const Rect d = PortRect(this);
  // Container coordinates: the container's port frame at (0, 0).
  const Rect cLocal{0, 0, int16_t(c.bottom - c.top), int16_t(c.right - c.left)};
  const Rect dLocal{int16_t(d.top - c.top), int16_t(d.left - c.left), int16_t(d.bottom - c.top),
                    int16_t(d.right - c.left)};
  band_ = StartBand(cLocal, dLocal);
  limit_ = LimitArea(cLocal);
  // origin_ turns band coordinates back into screen ones. With the container at 50 and the divider
  // at 250 in the port, the band starts at 200.
  origin_ = GlobalOf(container, Point{c.top, c.left});
  lastMouse_ = event.wherePort;
  PortToGlobalPoint(lastMouse_);
  const Rect global{int16_t(band_.top + origin_.v), int16_t(band_.left + origin_.h), int16_t(band_.bottom + origin_.v),
                    int16_t(band_.right + origin_.h)};
  {
    TGlobalPort<CDividerBase> overlay(this, 1, global);
    overlay.drawCallback = &CDividerBase::DrawBand;
    overlay.dragCallback = &CDividerBase::DragBand;
    port_ = &overlay;
    overlay.Track();
    port_ = nullptr;
  }
  // Runs after every tracked click, even if the mouse never moved.
  ApplyBand(cLocal);
}

void CDividerPane::SetDividerPosition(int32_t first, int32_t second, bool absolute) {
  Resolve();
  SDimension16 size;
  container->GetFrameSize(size);
  const int32_t H = size.height;
  if (!absolute) {
    // A percentage is limited to the container, and the two heights add up to H + 1: 25 of a
    // height of 400 gives 100 and 301.
    first = std::clamp(first * H / 100, 0, H);
    second = H - first + 1;
  }
  SDimension16 a, b;
  pane1->GetFrameSize(a);
  pane2->GetFrameSize(b);
  pane1->ResizeFrameTo(a.width, int16_t(std::max(0, first)), true);
  if (first == 0)
    pane1->Hide();
  else
    pane1->Show();
  // The lower pane keeps its bottom edge.
  const SPoint32 at = pane2->GetFrameLocationInSuper();
  // Taken from the location and height before the resize. A lower pane at 101 with height 299 ends
  // at 400, so a new height of 301 puts it at 99.
  const int32_t bottom = at.v + b.height;
  pane2->ResizeFrameTo(b.width, int16_t(std::max(0, second)), true);
  pane2->PlaceInSuperImageAt(at.h, bottom - second, true);
  container->Refresh();
  int32_t value = first;
  // Listeners get a pointer to a local variable, so they must copy the value during the call.
  BroadcastMessage(MessageT(paneID_), &value);
}

Rect CDividerPane::StartBand(const Rect& c, const Rect& d) const { return Rect{d.top, c.left, d.bottom, c.right}; }
// This area only governs where the outline is drawn; ApplyBand enforces the actual range.
Rect CDividerPane::LimitArea(const Rect& c) const {
  return Rect{int16_t(c.top + 32), c.left, int16_t(c.bottom - 100), c.right};
}
void CDividerPane::MoveBand(Point delta) {
  band_.top = int16_t(band_.top + delta.v);
  band_.bottom = int16_t(band_.bottom + delta.v);
}
void CDividerPane::ApplyBand(const Rect& c) {
  const int32_t H = c.bottom - c.top;
  // With H 400, a band at 150 gives heights of 151 and 250. One at 350 is held at 300, giving 301
  // and 100. One at 20 counts as 0, which hides the upper pane and gives the lower one 400.
  int32_t p = std::min(band_.top - c.top, H - 100);
  if (p <= 31) p = 0;
  SetDividerPosition(p ? p + 1 : 0, H - p, true);
}

void CHDividerPane::SetDividerPosition(int32_t first, int32_t second, bool absolute) {
  Resolve();
  SDimension16 size;
  container->GetFrameSize(size);
  const int32_t W = size.width;
  if (!absolute) {
    // Rounded to the nearest pixel: 50 per cent of 333 gives 167, and the second width is then 167
    // too.
    first = std::clamp(int32_t(std::lround(double(W) * first / 100.0)), 0, W);
    second = W - first + 1;
    if (first == W) {
      // At the full width the extra pixel goes to the left pane, so the right one gets 0 and is
      // hidden below.
      first = W + 1;
      second = 0;
    }
  }
  SDimension16 a, b;
  pane1->GetFrameSize(a);
  pane2->GetFrameSize(b);
  pane1->ResizeFrameTo(int16_t(std::max(0, first)), a.height, true);
  if (first == 0)
    pane1->Hide();
  else
    pane1->Show();
  pane2->ResizeFrameTo(int16_t(std::max(0, second)), b.height, true);
  const SPoint32 left = pane1->GetFrameLocationInSuper();
  // The right pane is placed from the left pane's leading edge, so that edge stays fixed while the
  // border moves.
  pane2->PlaceInSuperImageAt(left.h + first, pane2->GetFrameLocationInSuper().v, true);
  if (second == 0)
    pane2->Hide();
  else
    pane2->Show();
  container->Refresh();
  int32_t value = first;
  BroadcastMessage(MessageT(paneID_), &value);
}

Rect CHDividerPane::StartBand(const Rect& c, const Rect& d) const { return Rect{c.top, d.left, c.bottom, d.right}; }
Rect CHDividerPane::LimitArea(const Rect& c) const {
  return Rect{c.top, int16_t(c.left + 64), c.bottom, int16_t(c.right - 32)};
}
void CHDividerPane::MoveBand(Point delta) {
  band_.left = int16_t(band_.left + delta.h);
  band_.right = int16_t(band_.right + delta.h);
}
void CHDividerPane::ApplyBand(const Rect& c) {
  const int32_t W = c.right - c.left;
  // Measures the right pane's width from the band's right edge. With W 600 and that edge at 485, q
  // is 100 and the widths are 500 and 101. At 560 q is 25, which counts as 0 and hides the right
  // pane. The upper bound leaves the left pane at least 64.
  int32_t q = std::min(c.right - band_.right - 15, W - 64);
  if (q <= 31) q = 0;
  if (q)
    SetDividerPosition(W - q, q + 1, true);
  else
    SetDividerPosition(W + 1, 0, true);
}
