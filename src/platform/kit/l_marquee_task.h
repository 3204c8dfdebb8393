// Marquee selection: the rubber band dragged from a mouse-down until the
// button goes up. The receiver (a table, a view of items) is told of each
// new rectangle and changes its selection; the band is drawn in XOR on the
// receiver's port, so drawing it twice takes it away.
#pragma once

#include "platform/kit/l_pane.h"

class LMarqueeTask;

class LMarqueeReceiver {
 public:
  virtual ~LMarqueeReceiver() = default;
  // Whether going from the old rectangle to the new one changes the
  // selection (rectangles in port coordinates).
  virtual bool CheckSelectionChanged(const LMarqueeTask& task, const Rect& oldRect, const Rect& newRect) = 0;
  virtual void UpdateSelection(const LMarqueeTask& task, const Rect& oldRect, const Rect& newRect) = 0;
  // Makes the area the band is drawn in current.
  virtual void FocusMarqueeArea() = 0;
  virtual const LPane* GetTargetPane() const = 0;
};

class LMarqueeTask {
 public:
  LMarqueeTask(LMarqueeReceiver& receiver, const SMouseDownEvent& mouseDown);
  virtual ~LMarqueeTask() = default;
  LMarqueeTask(const LMarqueeTask&) = delete;
  LMarqueeTask& operator=(const LMarqueeTask&) = delete;

  // Tracks until the button goes up, the last pass with the release point.
  virtual void Run();
  const Rect& GetMarqueeRect() const { return marquee_; }
  Point GetStartPoint() const { return start_; }
  // The modifier keys of the latest pass.
  UInt16 GetModifiers() const { return modifiers_; }
  LMarqueeReceiver& GetReceiver() const { return receiver_; }
  const SMouseDownEvent& GetMouseDown() const { return mouseDown_; }

 protected:
  // Draws the first band (a point).
  virtual void StartTracking();
  // The next mouse place in port coordinates; false when the button went
  // up (the place is where).
  virtual bool WaitForNextPosition(Point& portPt);
  // Focus, change check, selection update and the band moved to the point.
  virtual void ContinueTracking(Point portPt, UInt16 modifiers);
  // Takes the band away.
  virtual void EndTracking();
  virtual void DrawMarquee(const Rect& r);
  void MouseToPort(Point& p) const;

  LMarqueeReceiver& receiver_;
  SMouseDownEvent mouseDown_;
  EventRecord macEvent_;
  Point start_;
  Rect marquee_;
  UInt16 modifiers_ = 0;
};
