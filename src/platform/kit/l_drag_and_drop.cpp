// Drop areas, pane drop areas and drag tasks.
#include "platform/kit/l_drag_and_drop.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/carbon/appearance.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"

// Routes the drag manager's window callbacks to drop areas, and wraps an outgoing drag. The
// constructor lists an area under its window in one shared table; the two static handlers search
// that table for an area that contains the mouse and accepts the drag. sCurrent carries the
// tracking state between callbacks, so one area gets its leave before another gets its enter. The
// pane version adds the hit test, the focus and an XOR frame. LDragTask collects flavours and an
// outline region, then gives control to TrackDrag.
LDropArea* LDropArea::sCurrent = nullptr;

namespace {

// Allocated on first use and not deleted, so an area destroyed during program exit still finds its
// table.
std::map<WindowRef, std::vector<LDropArea*>>& Areas() {
  static auto* areas = new std::map<WindowRef, std::vector<LDropArea*>>;
  return *areas;
}

}  // namespace

LDropArea::LDropArea(WindowRef window) : window_(window) {
  auto& list = Areas()[window];
  // The handlers go in with a window's first area; later areas share them, because the callbacks
  // search the window's whole list.
  if (list.empty()) {
    InstallTrackingHandler(HandleTracking, window, nullptr);
    InstallReceiveHandler(HandleReceive, window, nullptr);
  }
  list.push_back(this);
}

LDropArea::~LDropArea() {
  // Without this the next tracking callback would send a leave to a destroyed area.
  if (sCurrent == this) sCurrent = nullptr;
  auto& list = Areas()[window_];
  std::erase(list, this);
  // The last area takes the handlers and the table entry with it, so a later first area installs
  // them again.
  if (list.empty()) {
    RemoveTrackingHandler(HandleTracking, window_);
    RemoveReceiveHandler(HandleReceive, window_);
    Areas().erase(window_);
  }
}

bool LDropArea::DragIsAcceptable(DragReference drag) {
  UInt16 count = 0;
  CountDragItems(drag, &count);
  // A drag without items would otherwise pass the loop and count as accepted.
  if (count == 0) return false;
  for (UInt16 i = 1; i <= count; ++i) {
    ItemReference item = 0;
    GetDragItemReferenceNumber(drag, i, &item);
    if (!ItemIsAcceptable(drag, item)) return false;
  }
  return true;
}

void LDropArea::EnterDropArea(DragReference drag, bool) {
  FocusDropArea();
  HiliteDropArea(drag);
  hilited_ = true;
}

void LDropArea::LeaveDropArea(DragReference drag) {
  // For a pane, unhiliting draws the XOR frame again; done without a hilite it would leave a frame
  // behind.
  if (hilited_) {
    FocusDropArea();
    UnhiliteDropArea(drag);
  }
  hilited_ = false;
}

OSErr LDropArea::ReceiveDragEvent(DragReference drag) {
  DragAttributes attributes = 0;
  GetDragAttributes(drag, &attributes);
  UInt16 count = 0;
  CountDragItems(drag, &count);
  for (UInt16 i = 1; i <= count; ++i) {
    ItemReference item = 0;
    GetDragItemReferenceNumber(drag, i, &item);
    Rect bounds{};
    GetDragItemBounds(drag, item, &bounds);
    ReceiveDragItem(drag, attributes, item, bounds);
  }
  return noErr;
}

LDropArea* LDropArea::FindAreaFor(WindowRef window, DragRef drag) {
  auto found = Areas().find(window);
  if (found == Areas().end()) return nullptr;
  Point mouse;
  GetDragMouse(drag, &mouse, nullptr);
  // The area added last lies on top.
  for (auto it = found->second.rbegin(); it != found->second.rend(); ++it)
    if ((*it)->PointInDropArea(mouse) && (*it)->DragIsAcceptable(drag)) return *it;
  return nullptr;
}

OSErr LDropArea::HandleTracking(DragTrackingMessage message, WindowRef window, void*, DragRef drag) {
  if (message != kDragTrackingInWindow && message != kDragTrackingLeaveWindow) return noErr;
  // Leaving the window gives no area, so the change test below sends the pending leave.
  LDropArea* area = message == kDragTrackingInWindow ? FindAreaFor(window, drag) : nullptr;
  if (area != sCurrent) {
    if (sCurrent) sCurrent->LeaveDropArea(drag);
    sCurrent = area;
    DragAttributes attributes = 0;
    GetDragAttributes(drag, &attributes);
    if (sCurrent) sCurrent->EnterDropArea(drag, (attributes & kDragHasLeftSenderWindow) != 0);
  }
  if (sCurrent) sCurrent->InsideDropArea(drag);
  return noErr;
}

OSErr LDropArea::HandleReceive(WindowRef window, void*, DragRef drag) {
  LDropArea* area = FindAreaFor(window, drag);
  if (!area) return dragNotAcceptedErr;
  // The leave comes before the items are received, so the hilite is gone before the area redraws
  // with new content.
  if (sCurrent == area) area->LeaveDropArea(drag);
  sCurrent = nullptr;
  area->FocusDropArea();
  return area->ReceiveDragEvent(drag);
}

// Pane drop areas ---------------------------------------------------------------

LDragAndDrop::LDragAndDrop(WindowRef window, LPane* pane) : LDropArea(window), pane_(pane) {}

bool LDragAndDrop::PointInDropArea(Point globalPt) {
  if (!pane_ || !pane_->IsVisible() || !pane_->IsEnabled()) return false;
  // The point is a private copy and holds port coordinates from here on. Right and bottom edges
  // lie outside: with left 10 and right 20, h from 10 to 19 hits.
  pane_->GlobalToPortPoint(globalPt);
  Rect revealed;
  return pane_->CalcRevealedRect(revealed) && globalPt.h >= revealed.left && globalPt.h < revealed.right &&
         globalPt.v >= revealed.top && globalPt.v < revealed.bottom;
}

void LDragAndDrop::FocusDropArea() {
  if (pane_) pane_->FocusDraw();
}

void LDragAndDrop::HiliteDropArea(DragReference) {
  Rect r;
  if (!pane_ || !pane_->CalcRevealedRect(r)) return;
  PenSize(2, 2);
  PenMode(patXor);
  FrameRect(&r);
  PenNormal();
  GrafPtr port;
  GetPort(&port);
  QDFlushPortBuffer(port, nullptr);
}

// The second XOR pass cancels the first as long as the revealed rectangle is the one that was
// framed.
void LDragAndDrop::UnhiliteDropArea(DragReference drag) { HiliteDropArea(drag); }

// Drag tasks ----------------------------------------------------------------------

LDragTask::LDragTask(const EventRecord& event) : event_(event) {
  NewDrag(&drag_);
  region_ = NewRgn();
}

LDragTask::LDragTask(const EventRecord& event, const Rect& itemRect, ItemReference item, FlavorType flavor,
                     const void* data, Size size, FlavorFlags flags)
    : LDragTask(event) {
  single_ = true;
  itemRect_ = itemRect;
  item_ = item;
  flavor_ = flavor;
  // The bytes are copied, so the caller's buffer need not outlive the constructor.
  if (data && size > 0) data_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  flags_ = flags;
}

LDragTask::~LDragTask() {
  DisposeDrag(drag_);
  DisposeRgn(region_);
}

void LDragTask::AddFlavors(DragReference drag) {
  if (!single_) return;
  AddDragItemFlavor(drag, item_, flavor_, data_.empty() ? nullptr : data_.data(), Size(data_.size()), flags_);
  AddRectDragItem(item_, itemRect_);
}

// Adds a one-pixel outline, the rectangle minus itself shrunk by 1: top 0, left 0, bottom 10,
// right 20 loses the inside 1, 1, 9, 19. The union lets several items share region_.
void LDragTask::AddRectDragItem(ItemReference item, const Rect& itemRect) {
  SetDragItemBounds(drag_, item, &itemRect);
  RgnHandle outer = NewRgn(), inner = NewRgn();
  RectRgn(outer, &itemRect);
  Rect in{int16_t(itemRect.top + 1), int16_t(itemRect.left + 1), int16_t(itemRect.bottom - 1),
          int16_t(itemRect.right - 1)};
  RectRgn(inner, &in);
  DiffRgn(outer, inner, outer);
  UnionRgn(region_, outer, region_);
  DisposeRgn(outer);
  DisposeRgn(inner);
}

void LDragTask::MakeDragRegion(DragReference, RgnHandle) {}

OSErr LDragTask::DoDrag() {
  // Flavours come first because adding them also fills region_, which the hook after it may then
  // change before tracking starts.
  AddFlavors(drag_);
  MakeDragRegion(drag_, region_);
  OSErr result = TrackDrag(drag_, &event_, region_);
  dropped_ = result == noErr;
  return result;
}
