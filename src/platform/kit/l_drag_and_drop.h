// Drag and drop between panes of the program. A drop area belongs to a
// window; the window's drag handlers find the area under the mouse that
// accepts the drag, tell it when the drag enters, moves inside and leaves
// it, and give it the drag on release, item by item. LDragAndDrop is the
// drop area of a pane; LDragTask starts a drag of items with flavours.
#pragma once

#include "platform/carbon/carbon_drag.h"
#include "platform/kit/l_pane.h"

class LDropArea {
 public:
  explicit LDropArea(WindowRef window);
  virtual ~LDropArea();
  LDropArea(const LDropArea&) = delete;
  LDropArea& operator=(const LDropArea&) = delete;

  WindowRef GetMacWindow() const { return window_; }
  // Every item acceptable, by default.
  virtual bool DragIsAcceptable(DragReference drag);
  virtual bool ItemIsAcceptable(DragReference drag, ItemReference item) {
    (void)drag, (void)item;
    return false;
  }
  virtual bool PointInDropArea(Point globalPt) = 0;
  virtual void FocusDropArea() = 0;
  virtual void EnterDropArea(DragReference drag, bool dragHasLeftSender);
  virtual void LeaveDropArea(DragReference drag);
  virtual void InsideDropArea(DragReference drag) { (void)drag; }
  virtual void HiliteDropArea(DragReference drag) { (void)drag; }
  virtual void UnhiliteDropArea(DragReference drag) { (void)drag; }
  // Each item goes to ReceiveDragItem with its bounds. An error answers
  // the drop as not taken.
  virtual OSErr ReceiveDragEvent(DragReference drag);
  virtual void ReceiveDragItem(DragReference drag, DragAttributes attributes, ItemReference item, Rect& itemBounds) {
    (void)drag, (void)attributes, (void)item, (void)itemBounds;
  }
  bool IsHilited() const { return hilited_; }
  // The area the drag is over (null outside every area).
  static LDropArea* GetCurrentDropArea() { return sCurrent; }

 private:
  static OSErr HandleTracking(DragTrackingMessage message, WindowRef window, void* refCon, DragRef drag);
  static OSErr HandleReceive(WindowRef window, void* refCon, DragRef drag);
  static LDropArea* FindAreaFor(WindowRef window, DragRef drag);
  static LDropArea* sCurrent;
  WindowRef window_;
  bool hilited_ = false;
};

// The drop area of a pane: its frame, focused through the pane, framed in
// the hilite colour while a drag it accepts is over it.
class LDragAndDrop : public LDropArea {
 public:
  LDragAndDrop(WindowRef window, LPane* pane);
  LPane* GetDropPane() const { return pane_; }
  bool PointInDropArea(Point globalPt) override;
  void FocusDropArea() override;
  void HiliteDropArea(DragReference drag) override;
  void UnhiliteDropArea(DragReference drag) override;

 protected:
  LPane* pane_;
};

// One outgoing drag from a mouse-down event.
class LDragTask {
 public:
  explicit LDragTask(const EventRecord& event);
  // A drag of one item with one flavour; `itemRect` is in global coordinates.
  LDragTask(const EventRecord& event, const Rect& itemRect, ItemReference item, FlavorType flavor, const void* data,
            Size size, FlavorFlags flags);
  virtual ~LDragTask();
  LDragTask(const LDragTask&) = delete;
  LDragTask& operator=(const LDragTask&) = delete;

  // Adds the flavours, makes the drag region and tracks the drag; the
  // result of TrackDrag.
  virtual OSErr DoDrag();
  DragReference GetDragReference() const { return drag_; }
  bool WasDropped() const { return dropped_; }

 protected:
  virtual void AddFlavors(DragReference drag);
  virtual void MakeDragRegion(DragReference drag, RgnHandle region);
  void AddRectDragItem(ItemReference item, const Rect& itemRect);

  EventRecord event_;
  DragReference drag_ = nullptr;
  RgnHandle region_ = nullptr;

 private:
  bool single_ = false;
  Rect itemRect_{};
  ItemReference item_ = 0;
  FlavorType flavor_ = 0;
  std::vector<uint8_t> data_;
  FlavorFlags flags_ = 0;
  bool dropped_ = false;
};
