// CDragDropMixIn: the drop target of a pane. Made for a framework host it
// accepts files dropped on the host's pane and hands them to the host as
// one message (0xF000008E with the list of files); for a bare pane (the
// toolbars) it takes only the program's own item flavour. It follows its
// pane: when the pane goes, the host lets the mix-in go too.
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

  AFXHost* GetHost() const { return host_; }
  // The pane that took the last drop and the drop point (in that pane's
  // coordinates).
  static LPane* GetDropTargetPane();
  static Point GetDropPoint();

 private:
  class PaneWatcher;
  void Watch();
  bool HasFiles(DragReference drag) const;

  AFXHost* host_ = nullptr;
  bool acceptsFiles_ = false;
  std::vector<FlavorType> accepted_{kInternalFlavor};
  PaneWatcher* watcher_ = nullptr;
};

// The folder of the desktop where a drag was dropped, and whether it is the
// Trash. Drags never leave the program here (the SDL screen cannot hand one
// to the desktop), so there is never such a folder: always -50.
OSErr DragGetDropFolder(DragReference drag, FSSpec* folder, bool* isTrash);
