// Controls: panes with a value between a minimum and a maximum that
// broadcast their value message when the value changes, and whose clicks
// are tracked on hot spots (the part of the control under the mouse) until
// the button goes up.
#pragma once

#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_pane.h"

class LControl : public LPane, public LBroadcaster {
 public:
  LControl(const SPaneInfo& info, MessageT valueMessage, int32_t value, int32_t minValue, int32_t maxValue);
  // The pane's fields, then the value message, the value, the minimum and
  // the maximum (32 bits each).
  explicit LControl(LStream* stream);

  int32_t GetValue() const override { return value_; }
  // Kept within the limits; a change is drawn and broadcast.
  void SetValue(int32_t value) override;
  int32_t GetMinValue() const { return min_; }
  int32_t GetMaxValue() const { return max_; }
  virtual void SetMinValue(int32_t minValue);
  virtual void SetMaxValue(int32_t maxValue);
  MessageT GetValueMessage() const { return valueMessage_; }
  void SetValueMessage(MessageT message) { valueMessage_ = message; }
  // Broadcasts the value message with a pointer to the value.
  virtual void BroadcastValueMessage();

  // A click as if the person had clicked the hot spot and released it.
  virtual void SimulateHotSpotClick(int16_t hotSpot);
  bool IsTracking() const { return tracking_; }

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
  // The hot spot under a port point (0 for none; 1 for the whole frame).
  virtual int16_t FindHotSpot(Point portPt) const;
  virtual bool PointInHotSpot(Point portPt, int16_t hotSpot) const;
  // Follows the mouse until the button goes up; true when released inside.
  virtual bool TrackHotSpot(int16_t hotSpot, Point portPt, int16_t modifiers);
  virtual void HotSpotAction(int16_t hotSpot, bool currInside, bool prevInside);
  virtual void HotSpotResult(int16_t hotSpot);
  // Called on every pass of the tracking (live controls act here).
  virtual void DoTrackAction(int16_t hotSpot, int32_t value);
  virtual void ValueChanged() { Refresh(); }

  MessageT valueMessage_ = msg_Nothing;
  int32_t value_ = 0;
  int32_t min_ = 0;
  int32_t max_ = 0;
  bool tracking_ = false;
  bool hilited_ = false;
};
