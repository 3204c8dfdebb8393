// Values, broadcasting and hot-spot tracking of controls.
#include "platform/kit/l_control.h"

#include <algorithm>

#include "platform/kit/l_stream.h"

// Keeps a value between a minimum and a maximum, broadcasts it, and turns mouse clicks into
// hot-spot actions. A click finds a hot spot, tracks it until the mouse is released, and calls
// HotSpotResult only if the release was inside. Subclasses can override the hot-spot steps; by
// default the whole frame is hot spot 1 and its result is the value message.
LControl::LControl(const SPaneInfo& info, MessageT valueMessage, int32_t value, int32_t minValue, int32_t maxValue)
    : LPane(info), valueMessage_(valueMessage), min_(minValue), max_(std::max(minValue, maxValue)) {
  value_ = std::clamp(value, min_, max_);
}

LControl::LControl(LStream* stream) : LPane(stream) {
  *stream >> valueMessage_ >> value_ >> min_ >> max_;
  // std::clamp needs min_ <= max_, so the range is repaired first: 10 to 5 becomes 10 to 10.
  max_ = std::max(min_, max_);
  value_ = std::clamp(value_, min_, max_);
}

void LControl::SetValue(int32_t value) {
  // Clamping precedes the comparison, so asking for 150 at a maximum and value of 100 broadcasts
  // nothing.
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  ValueChanged();
  BroadcastValueMessage();
}

// Raising the minimum of a 0 to 10 control to 20 first moves max_ to 20, since SetValue clamps to
// both limits.
void LControl::SetMinValue(int32_t minValue) {
  min_ = minValue;
  if (max_ < min_) max_ = min_;
  if (value_ < min_) SetValue(min_);
  Refresh();
}

void LControl::SetMaxValue(int32_t maxValue) {
  max_ = maxValue;
  if (min_ > max_) min_ = max_;
  if (value_ > max_) SetValue(max_);
  Refresh();
}

void LControl::BroadcastValueMessage() {
  if (valueMessage_ != msg_Nothing) {
    // Listeners get the address of a copy, so writing through it cannot change value_.
    int32_t value = value_;
    BroadcastMessage(valueMessage_, &value);
  }
}

void LControl::SimulateHotSpotClick(int16_t hotSpot) {
  if (!IsEnabled()) return;
  HotSpotAction(hotSpot, true, false);
  // Lets the pressed look be drawn before it is taken back.
  UpdatePort();
  HotSpotAction(hotSpot, false, true);
  HotSpotResult(hotSpot);
}

void LControl::ClickSelf(const SMouseDownEvent& event) {
  int16_t hotSpot = FindHotSpot(event.wherePort);
  if (hotSpot <= 0) return;
  int16_t modifiers = event.macEvent ? int16_t(event.macEvent->modifiers) : 0;
  if (TrackHotSpot(hotSpot, event.wherePort, modifiers)) HotSpotResult(hotSpot);
}

int16_t LControl::FindHotSpot(Point) const { return 1; }

bool LControl::PointInHotSpot(Point portPt, int16_t) const { return PointIsInFrame(portPt.h, portPt.v); }

bool LControl::TrackHotSpot(int16_t hotSpot, Point portPt, int16_t) {
  tracking_ = true;
  bool inside = PointInHotSpot(portPt, hotSpot);
  HotSpotAction(hotSpot, inside, false);
  Point global;
  while (StillDown()) {
    GetGlobalMouse(&global);
    Point p = global;
    GlobalToPortPoint(p);
    bool now = PointInHotSpot(p, hotSpot);
    if (now != inside) HotSpotAction(hotSpot, now, inside);
    inside = now;
    // Runs on every pass, even with the mouse outside the hot spot.
    DoTrackAction(hotSpot, value_);
  }
  WaitMouseUp();
  GetGlobalMouse(&global);
  Point p = global;
  GlobalToPortPoint(p);
  // Measured again after the release, so the last position seen in the loop does not decide the
  // result.
  bool released = PointInHotSpot(p, hotSpot);
  if (inside) HotSpotAction(hotSpot, false, true);
  tracking_ = false;
  return released;
}

void LControl::HotSpotAction(int16_t, bool currInside, bool) {
  if (hilited_ == currInside) return;
  hilited_ = currInside;
  Refresh();
}

void LControl::HotSpotResult(int16_t) { BroadcastValueMessage(); }

void LControl::DoTrackAction(int16_t, int32_t) {}
