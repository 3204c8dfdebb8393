// Drop targets of hosts and panes.
#include "framework/drag_drop_mixin.h"

#include <algorithm>

#include "framework/afx_host.h"
#include "platform/byte_order.h"
#include "platform/exception.h"
#include "platform/kit/l_window.h"
#include "platform/qd/region.h"

namespace {

// Incoming drags take one of two roads. ReceiveDragEvent gathers file records and sends them to
// the host as one message. Other drags go to the base class, and an item that arrives through
// ReceiveDragItem passes its bytes to HandleDrop and on to ReceiveOwnItem. Outgoing drags start in
// StartDrag, whose CDragTask calls back into the mix-in for the item data, source identifier and
// outline. The variables here describe the last drop and are shared by every mix-in, so a later
// drop overwrites them.
LPane* gDropTargetPane = nullptr;
Point gDropPoint{0, 0};
uint32_t gDropSourceID = 0;
// The item a drag carries is the first (and only) one.
constexpr ItemReference kDragItem = 1;

WindowRef WindowOfHost(AFXHost* host) {
  LWindow* w = host ? host->GetWindow() : nullptr;
  return w ? w->GetMacWindow() : nullptr;
}

// The flags are thrown away; only the success of the lookup matters, which tests for the flavour
// without reading its data.
bool HasFlavor(DragReference drag, ItemReference item, FlavorType type) {
  FlavorFlags flags = 0;
  return GetFlavorFlags(drag, item, type, &flags) == noErr;
}

// The Drag Manager counts items from 1, and an item's reference is the sender's own number, so
// each index has to be turned into a reference first.
std::vector<ItemReference> DragItems(DragReference drag) {
  UInt16 count = 0;
  CountDragItems(drag, &count);
  std::vector<ItemReference> items;
  for (UInt16 i = 1; i <= count; ++i) {
    ItemReference item = 0;
    if (GetDragItemReferenceNumber(drag, i, &item) == noErr) items.push_back(item);
  }
  return items;
}

// An empty flavour succeeds with no bytes, so callers must check the length before they decode
// anything.
bool ReadFlavor(DragReference drag, ItemReference item, FlavorType type, std::vector<uint8_t>& data) {
  Size size = 0;
  if (GetFlavorDataSize(drag, item, type, &size) != noErr || size < 0) return false;
  data.assign(size_t(size), 0);
  return size == 0 || GetFlavorData(drag, item, type, data.data(), &size, 0) == noErr;
}

}  // namespace

// Tells the mix-in that its pane is being deleted (the pane deletes its
// attachments as it goes).
class CDragDropMixIn::PaneWatcher : public LAttachment {
 public:
  explicit PaneWatcher(CDragDropMixIn* owner) : LAttachment(msg_Nothing, true), owner_(owner) {}
  // Runs in two situations. When the pane dies, owner_ is still set and the host is told; when the
  // mix-in dies first, it has cleared owner_ and nothing more happens.
  ~PaneWatcher() override {
    if (!owner_) return;
    // Must come before DropTargetGone: that call deletes the mix-in, whose destructor would
    // otherwise remove and delete this watcher a second time.
    owner_->watcher_ = nullptr;
    if (AFXHost* host = owner_->host_) host->DropTargetGone();  // deletes the mix-in
  }
  CDragDropMixIn* owner_;

 protected:
  void ExecuteSelf(MessageT, void*) override {}
};

CDragDropMixIn::CDragDropMixIn(AFXHost* host)
    : LDragAndDrop(WindowOfHost(host), host->GetPane()), host_(host), acceptsFiles_(true) {
  gDropTargetPane = nullptr;
  Watch();
}

// host_ and watcher_ stay null here, so the mix-in is not told when the pane goes, and file drags
// are left to the base class.
CDragDropMixIn::CDragDropMixIn(LPane* pane)
    : LDragAndDrop(pane->GetWindow() ? pane->GetWindow()->GetMacWindow() : nullptr, pane) {
  gDropTargetPane = nullptr;
}

CDragDropMixIn::~CDragDropMixIn() {
  if (gDropTargetPane == pane_) gDropTargetPane = nullptr;
  if (watcher_) {
    // Cutting the link first keeps the watcher's destructor from calling back into a mix-in that
    // is already being destroyed.
    watcher_->owner_ = nullptr;
    pane_->RemoveAttachment(watcher_);
    delete watcher_;
  }
}

void CDragDropMixIn::Watch() {
  watcher_ = new PaneWatcher(this);
  pane_->AddAttachment(watcher_);
}

LPane* CDragDropMixIn::GetDropTargetPane() { return gDropTargetPane; }
Point CDragDropMixIn::GetDropPoint() { return gDropPoint; }
uint32_t CDragDropMixIn::GetDropSourceID() { return gDropSourceID; }

// The identifier is the second big-endian word of the payload: 00 00 00 05 00 00 01 02 gives
// 0x102. Items with fewer than 8 bytes are passed over and the next one is tried.
uint32_t CDragDropMixIn::DragSourceOf(DragReference drag) {
  std::vector<uint8_t> data;
  for (ItemReference item : DragItems(drag))
    if (ReadFlavor(drag, item, kInternalFlavor, data) && data.size() >= 8) return vx::GetU32BE(data.data() + 4);
  return 0;
}

bool CDragDropMixIn::ContainsFlavor(FlavorType type) const {
  return std::find(accepted_.begin(), accepted_.end(), type) != accepted_.end();
}

bool CDragDropMixIn::HasFiles(DragReference drag) const {
  if (!acceptsFiles_) return false;
  for (ItemReference item : DragItems(drag))
    if (HasFlavor(drag, item, kDragFlavorTypeHFS)) return true;
  return false;
}

// One file item is enough to accept the whole drag, even if the base class would refuse the other
// items.
bool CDragDropMixIn::DragIsAcceptable(DragReference drag) {
  return HasFiles(drag) || LDragAndDrop::DragIsAcceptable(drag);
}

bool CDragDropMixIn::ItemIsAcceptable(DragReference drag, ItemReference item) {
  UInt16 count = 0;
  CountDragItemFlavors(drag, item, &count);
  for (UInt16 i = 1; i <= count; ++i) {
    FlavorType type = 0;
    if (GetFlavorType(drag, item, i, &type) == noErr && ContainsFlavor(type)) return true;
  }
  return false;
}

OSErr CDragDropMixIn::ReceiveDragEvent(DragReference drag) {
  if (!HasFiles(drag)) return LDragAndDrop::ReceiveDragEvent(drag);
  // Every item's file record, in item order; a record that is not a whole,
  // well-formed one is left out.
  std::vector<AFXFileFlavor> files;
  for (ItemReference item : DragItems(drag)) {
    std::vector<uint8_t> data;
    HFSFlavor file;
    if (!ReadFlavor(drag, item, kDragFlavorTypeHFS, data) || !UnflattenHFSFlavor(data.data(), Size(data.size()), &file))
      continue;
    files.push_back({file.fileType, file.fileCreator, file.fdFlags, file.fileSpec.path});
  }
  // The host is never sent an empty list; a drag whose records all fail to read is refused
  // instead.
  if (files.empty()) return paramErr;
  FocusDropArea();
  Point mouse;
  GetDragMouse(drag, &mouse, nullptr);
  pane_->GlobalToPortPoint(mouse);
  gDropPoint = mouse;
  return FilesDropped(files);
}

// The message carries the address of the caller's list, which lives only until ReceiveDragEvent
// returns, so a receiver that needs the files later must copy them.
OSErr CDragDropMixIn::FilesDropped(std::vector<AFXFileFlavor>& files) {
  if (!host_) return paramErr;
  return host_->SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&files)) ? OSErr(noErr) : OSErr(paramErr);
}

FlavorType CDragDropMixIn::ChooseFlavor(const std::vector<FlavorType>& types) {
  return std::find(types.begin(), types.end(), kInternalFlavor) != types.end() ? kInternalFlavor : 0;
}

void CDragDropMixIn::ReceiveDragItem(DragReference drag, DragAttributes attributes, ItemReference item,
                                     Rect& itemBounds) {
  if (LWindow* window = pane_->GetWindow()) InvalWindowRect(window->GetMacWindow(), &itemBounds);
  SInt16 now = 0, down = 0, up = 0;
  GetDragModifiers(drag, &now, &down, &up);
  // 0x0800 is the Option key. It counts if held now or when the mouse was released; its state at
  // the mouse-down (down) is ignored.
  const bool copy = ((now | up) & 0x0800) != 0;
  std::vector<FlavorType> types;
  UInt16 count = 0;
  CountDragItemFlavors(drag, item, &count);
  for (UInt16 i = 1; i <= count; ++i) {
    FlavorType type = 0;
    if (GetFlavorType(drag, item, i, &type) == noErr) types.push_back(type);
  }
  const FlavorType flavor = ChooseFlavor(types);
  std::vector<uint8_t> data;
  if (!flavor || !ReadFlavor(drag, item, flavor, data)) return;
  Point mouse;
  GetDragMouse(drag, &mouse, nullptr);
  pane_->GlobalToPortPoint(mouse);
  // Set before HandleDrop, so overrides can already ask for the drop point and pane. A failed read
  // has returned by now and leaves the previous drop's values.
  gDropPoint = mouse;
  gDropTargetPane = pane_;
  HandleDrop(flavor, data, copy, (attributes & kDragInsideSenderWindow) != 0, itemBounds);
}

// Under 4 bytes there is no item data and the drop is ignored. With 4 to 7 bytes the source
// becomes 0. The bytes 00 00 00 2A 00 00 00 07 give item 42 from source 7.
OSErr CDragDropMixIn::HandleDrop(FlavorType flavor, const std::vector<uint8_t>& data, bool copy,
                                 bool insideSenderWindow, const Rect&) {
  if (flavor != kInternalFlavor || data.size() < 4) return noErr;
  gDropSourceID = data.size() >= 8 ? vx::GetU32BE(data.data() + 4) : 0;
  if (!insideSenderWindow)
    if (LWindow* window = pane_->GetWindow()) window->Select();
  return ReceiveOwnItem(vx::GetU32BE(data.data()), copy);
}

OSErr CDragDropMixIn::ReceiveOwnItem(uint32_t, bool) { return noErr; }

uint32_t CDragDropMixIn::GetDragItemData(const EventRecord&) { return 0; }
uint32_t CDragDropMixIn::GetDragSourceID() { return 0; }

Rect CDragDropMixIn::GetGlobalFrame() {
  Rect r{};
  if (!pane_ || !pane_->CalcPortFrameRect(r)) return Rect{};
  // A Point is vertical first, hence top before left.
  Point topLeft{r.top, r.left}, bottomRight{r.bottom, r.right};
  pane_->PortToGlobalPoint(topLeft);
  pane_->PortToGlobalPoint(bottomRight);
  return Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

// The caller owns the new region and must dispose of it, as MakeDragRegion does.
RgnHandle CDragDropMixIn::GetDragOutline() {
  RgnHandle outline = NewRgn();
  const Rect frame = GetGlobalFrame();
  RectRgn(outline, &frame);
  return outline;
}

void CDragDropMixIn::AddOwnFlavors(DragReference, ItemReference) {}
void CDragDropMixIn::DragFinished(Point, bool) {}
void CDragDropMixIn::TrackFeedback(Point, int32_t) {}

void CDragDropMixIn::InsideDropArea(DragReference drag) {
  Point mouse;
  GetDragMouse(drag, &mouse, nullptr);
  pane_->GlobalToPortPoint(mouse);
  TrackFeedback(mouse, 0);
}

void CDragDropMixIn::StartDrag(const EventRecord& event) {
  dragEvent_ = event;
  gDropTargetPane = nullptr;
  itemData_ = GetDragItemData(event);
  bool dropped = false;
  // The mouse-down point stands in if the drag's mouse position cannot be read.
  Point last = event.where;
  {
    CDragTask task(pane_, this, event);
    dragRef_ = task.GetDragReference();
    try {
      dropped = task.DoDrag() == noErr;
    } catch (...) {
      dragRef_ = nullptr;
      throw;
    }
    // Read while the task still exists, since the drag reference belongs to it. DragFinished runs
    // after the task is gone and dragRef_ is null again.
    GetDragMouse(dragRef_, &last, nullptr);
    dragRef_ = nullptr;
  }
  DragFinished(last, dropped);
}

// CDragTask -------------------------------------------------------------------------

CDragTask::CDragTask(LPane* pane, CDragDropMixIn* mixIn, const EventRecord& event)
    : LDragTask(event), pane_(pane), mixIn_(mixIn) {}

void CDragTask::AddFlavors(DragReference drag) {
  const uint32_t itemData = mixIn_->GetDragItemData(event_);
  const uint32_t sourceID = mixIn_->GetDragSourceID();
  mixIn_->AddOwnFlavors(drag, kDragItem);
  // The layout must match what HandleDrop and DragSourceOf read: item data in bytes 0 to 3, source
  // in bytes 4 to 7.
  uint8_t data[8];
  vx::PutU32BE(data, itemData);
  vx::PutU32BE(data + 4, sourceID);
  if (OSErr err = AddDragItemFlavor(drag, kDragItem, CDragDropMixIn::kInternalFlavor, data, sizeof data,
                                    flavorSenderTranslated))
    throw LException(err);
}

void CDragTask::MakeDragRegion(DragReference drag, RgnHandle region) {
  RgnHandle outline = mixIn_->GetDragOutline();
  RgnHandle inner = NewRgn();
  CopyRgn(outline, inner);
  InsetRgn(inner, 2, 2);
  // A 100 by 50 outline has a 96 by 46 inner region, and subtracting it leaves the frame. The
  // outline is overwritten, but the frame keeps the same outer bounds for the fallback below.
  DiffRgn(outline, inner, outline);
  UnionRgn(region, outline, region);
  Rect bounds = mixIn_->GetGlobalFrame();
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) GetRegionBounds(outline, &bounds);
  SetDragItemBounds(drag, kDragItem, &bounds);
  DisposeRgn(inner);
  DisposeRgn(outline);
}

OSErr DragGetDropFolder(DragReference, FSSpec*, bool* isTrash) {
  if (isTrash) *isTrash = false;
  return paramErr;
}
