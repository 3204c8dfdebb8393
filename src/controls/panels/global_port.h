// StGlobalPort: the feedback of a drag (splitters, dividers, toolbars) shown
// over every window while the mouse button is down, so nothing underneath
// is redrawn during the drag. The owner draws its outline into an
// offscreen port the size of the overlay; what it drew becomes the screen's
// overlay (inverted pixels in a grey checkerboard), which leaves every
// pixel as it was when taken away. Track runs a nested loop that feeds the
// owner the mouse until the button goes up. TGlobalPort<T> binds the two
// callbacks to member functions of the owner.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

class StGlobalPort {
 public:
  // windowMode 1: an overlay over the rectangle (global coordinates);
  // 0: over the whole main screen (the rectangle is not used).
  StGlobalPort(uint8_t windowMode, const Rect& globalRect);
  virtual ~StGlobalPort();
  StGlobalPort(const StGlobalPort&) = delete;
  StGlobalPort& operator=(const StGlobalPort&) = delete;

  // The owner's outline, drawn into the port (local (0, 0) is the
  // overlay's top left).
  virtual void Draw(GrafPtr port) { (void)port; }
  // The mouse moved to a global point while the button is down.
  virtual void Drag(Point point) { (void)point; }

  // Nothing unless the primary button alone is down; else shows the
  // overlay, feeds Drag until the button goes up (other events are
  // dispatched meanwhile), and takes the overlay away.
  void Track();
  // Moves the overlay: nothing for equal rectangles; a move keeps it
  // shown; a new size hides it, makes the port anew and shows it again.
  void MoveOverlay(const Rect& oldRect, const Rect& newRect);
  // Draws the owner again and shows what it drew.
  void Show();
  void Hide();

  GrafPtr GetPort() const { return port_; }
  const Rect& GetBounds() const { return bounds_; }
  bool IsShown() const { return shown_; }
  // How often a size change hid the overlay (tests watch it).
  int32_t HideCount() const { return hides_; }

  uint8_t tracking = 0;
  int32_t userData = 0;
  uint8_t windowMode;

 private:
  void MakePort();
  void DisposePortWorld();
  GWorldPtr world_ = nullptr;
  GrafPtr port_ = nullptr;
  GrafPtr saved_ = nullptr;
  Rect bounds_{};
  bool shown_ = false;
  int32_t hides_ = 0;
};

template <class T>
class TGlobalPort : public StGlobalPort {
 public:
  using DrawCallback = void (T::*)(GrafPtr port, int32_t userData);
  using DragCallback = void (T::*)(Point point, int32_t userData);
  TGlobalPort(T* owner, uint8_t windowMode, const Rect& globalRect)
      : StGlobalPort(windowMode, globalRect), owner(owner) {}

  void Draw(GrafPtr port) override {
    if (!owner || !drawCallback) return;
    GrafPtr previous;
    ::GetPort(&previous);
    SetPort(port);
    (owner->*drawCallback)(port, userData);
    SetPort(previous);
  }
  void Drag(Point point) override {
    if (owner && dragCallback) (owner->*dragCallback)(point, userData);
  }

  T* owner;
  DrawCallback drawCallback = nullptr;
  DragCallback dragCallback = nullptr;
};
