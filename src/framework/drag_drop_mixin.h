// CDragDropMixIn: the drop target of a pane, and the source of drags of
// its items. Made for a framework host it accepts files dropped on the
// host's pane and hands them to the host as one message (0xF000008E with
// the list of files); for a bare pane (the toolbars) it takes only the
// program's own item flavour. It follows its pane: when the pane goes, the
// host lets the mix-in go too. CDragTask runs one outgoing drag: the item
// in the internal flavour (item data and source identifier), dragged as a
// 2-pixel frame of the pane's outline. Drags never leave the program (the
// SDL screen cannot hand one to the desktop), so no file promise is made.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application.h"
#include "platform/file_ref.h"
#include "platform/kit/l_drag_and_drop.h"

class AFXHost;

class CDragDropMixIn : public LDragAndDrop {
 public:
  // The program's own item flavour: 'Tfv' and the byte 0xA5.
  static constexpr FlavorType kInternalFlavor = 0x546676A5u;

  // A host's drop target: accepts files; the pane is the host's.
  explicit CDragDropMixIn(AFXHost* host);
  // A bare pane's: only the internal flavour.
  explicit CDragDropMixIn(LPane* pane);
  ~CDragDropMixIn() override;

  bool ContainsFlavor(FlavorType type) const;
  bool DragIsAcceptable(DragReference drag) override;
  bool ItemIsAcceptable(DragReference drag, ItemReference item) override;
  OSErr ReceiveDragEvent(DragReference drag) override;
  void ReceiveDragItem(DragReference drag, DragAttributes attributes, ItemReference item, Rect& itemBounds) override;

  // Dropped files: 0xF000008E (0, the list) to the host; 0 when the host
  // answered it, else -50.
  virtual OSErr FilesDropped(std::vector<AFXFileFlavor>& files);
  // The flavour to take of an item's types: the internal one, else 0.
  virtual FlavorType ChooseFlavor(const std::vector<FlavorType>& types);
  virtual OSErr HandleDrop(FlavorType flavor, const std::vector<uint8_t>& data, bool copy, bool insideSenderWindow,
                           const Rect& bounds);
  // An item of the internal flavour (its 32-bit item data).
  virtual OSErr ReceiveOwnItem(uint32_t itemData, bool copy);

  // The source side. The item data a mouse-down drags, and the source's
  // identifier (both 0 here).
  virtual uint32_t GetDragItemData(const EventRecord& event);
  virtual uint32_t GetDragSourceID();
  // The pane's frame in global coordinates, and the outline dragged (a new
  // region, global; the pane's frame here).
  virtual Rect GetGlobalFrame();
  virtual RgnHandle GetDragOutline();
  // Flavours of the source's own, added before the internal one.
  virtual void AddOwnFlavors(DragReference drag, ItemReference item);
  // Runs a drag for a mouse-down (global point) and then DragFinished with
  // the last mouse position and whether a receiver took the drop.
  virtual void StartDrag(const EventRecord& event);
  virtual void DragFinished(Point dropPoint, bool dropped);
  // The drag is over the pane: the mouse in port coordinates.
  virtual void TrackFeedback(Point portPoint, int32_t value);
  void InsideDropArea(DragReference drag) override;
  // The drag this mix-in runs (null between drags), its event and item data.
  DragReference GetDragReference() const { return dragRef_; }
  const EventRecord& GetDragEvent() const { return dragEvent_; }
  uint32_t GetCurrentItemData() const { return itemData_; }

  AFXHost* GetHost() const { return host_; }
  // The pane that took the last drop and the drop point (in that pane's
  // coordinates).
  static LPane* GetDropTargetPane();
  static Point GetDropPoint();
  // The source identifier of the last internal item dropped.
  static uint32_t GetDropSourceID();
  // The source identifier the drag's internal item carries (0 without one),
  // for targets that take only some senders' items.
  static uint32_t DragSourceOf(DragReference drag);

 private:
  class PaneWatcher;
  void Watch();
  bool HasFiles(DragReference drag) const;

  AFXHost* host_ = nullptr;
  bool acceptsFiles_ = false;
  std::vector<FlavorType> accepted_{kInternalFlavor};
  PaneWatcher* watcher_ = nullptr;
  DragReference dragRef_ = nullptr;
  EventRecord dragEvent_{};
  uint32_t itemData_ = 0;
};

// One outgoing drag of a mix-in's pane.
class CDragTask : public LDragTask {
 public:
  CDragTask(LPane* pane, CDragDropMixIn* mixIn, const EventRecord& event);

 protected:
  // The mix-in's own flavours, then the internal one with 8 bytes: the item
  // data and the source identifier (big-endian). A failure to add it
  // throws its error.
  void AddFlavors(DragReference drag) override;
  // The outline less itself inset by 2: a 2-pixel frame; the item's bounds
  // are the pane's global frame, or the outline's bounds when that is empty.
  void MakeDragRegion(DragReference drag, RgnHandle region) override;

 private:
  LPane* pane_;
  CDragDropMixIn* mixIn_;
};

// The folder of the desktop where a drag was dropped, and whether it is the
// Trash. Drags never leave the program here (the SDL screen cannot hand one
// to the desktop), so there is never such a folder: always -50.
OSErr DragGetDropFolder(DragReference drag, FSSpec* folder, bool* isTrash);
