// The Drag Manager stand-in: drags inside the program. A drag holds items,
// each with flavours (typed data, or promised data that a send procedure
// supplies when a receiver asks). TrackDrag follows the mouse until the
// button goes up, telling the tracking handlers of the windows it passes
// (enter, in and leave), and on release gives the drag to the receive
// handlers of the window under the mouse; the drop happened when one of
// them answers noErr. Handlers installed for no window serve every window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/carbon/carbon_windows.h"
#include "platform/file_ref.h"

struct OpaqueDragRef;
using DragRef = OpaqueDragRef*;
using Size = long;  // as the Memory Manager has it
using DragReference = DragRef;
using DragItemRef = UInt32;
using ItemReference = DragItemRef;
using FlavorType = OSType;
using FlavorFlags = UInt32;
using DragAttributes = UInt32;
using DragTrackingMessage = int16_t;

enum : OSStatus {
  badDragRefErr = -1850,
  badDragItemErr = -1851,
  badDragFlavorErr = -1852,
  duplicateFlavorErr = -1853,
  cantGetFlavorErr = -1854,
  duplicateHandlerErr = -1855,
  handlerNotFoundErr = -1856,
  dragNotAcceptedErr = -1857,
};

enum : FlavorFlags {
  flavorSenderOnly = 1,
  flavorSenderTranslated = 2,
  flavorNotSaved = 4,
  flavorSystemTranslated = 0x100,
};

enum : DragAttributes {
  kDragHasLeftSenderWindow = 1,
  kDragInsideSenderApplication = 2,
  kDragInsideSenderWindow = 4,
};

enum : DragTrackingMessage {
  kDragTrackingEnterHandler = 1,
  kDragTrackingEnterWindow = 2,
  kDragTrackingInWindow = 3,
  kDragTrackingLeaveWindow = 4,
  kDragTrackingLeaveHandler = 5,
};

// A file that a drag carries: the 'hfs ' flavour. Linux files have no type
// or creator (both 0 unless the sender knows better); the file is its
// absolute path. Flattened as big-endian type (4 bytes), creator (4),
// Finder flags (2), then the path's UTF-8 bytes.
inline constexpr FlavorType kDragFlavorTypeHFS = FourCC("hfs ");
struct HFSFlavor {
  OSType fileType = 0;
  OSType fileCreator = 0;
  UInt16 fdFlags = 0;
  FSSpec fileSpec;
};
std::vector<uint8_t> FlattenHFSFlavor(const HFSFlavor& file);
// False for data that is not one whole record of an absolute path in valid
// UTF-8 (a drag's data comes from its sender: it is checked, not trusted).
bool UnflattenHFSFlavor(const void* data, Size size, HFSFlavor* file);

using DragTrackingHandlerUPP = OSErr (*)(DragTrackingMessage message, WindowRef window, void* refCon, DragRef drag);
using DragReceiveHandlerUPP = OSErr (*)(WindowRef window, void* refCon, DragRef drag);
// Supplies promised data: it calls SetDragItemFlavorData.
using DragSendDataUPP = OSErr (*)(FlavorType type, void* refCon, DragItemRef item, DragRef drag);

OSErr NewDrag(DragRef* drag);
OSErr DisposeDrag(DragRef drag);
// Null data with size 0 promises the flavour.
OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                        FlavorFlags flags);
OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                            UInt32 offset);
OSErr SetDragSendProc(DragRef drag, DragSendDataUPP proc, void* refCon);
OSErr SetDragItemBounds(DragRef drag, DragItemRef item, const Rect* bounds);
OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* bounds);
OSErr CountDragItems(DragRef drag, UInt16* count);
// Items are numbered from 1.
OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* item);
OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, UInt16* count);
OSErr GetFlavorType(DragRef drag, DragItemRef item, UInt16 index, FlavorType* type);
OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags);
OSErr GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* size);
// Copies at most *size bytes from `offset` and sets *size to the number copied.
OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, Size* size, UInt32 offset);
// Points are global; the pinned mouse equals the mouse here.
OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse);
OSErr GetDragOrigin(DragRef drag, Point* origin);
OSErr GetDragModifiers(DragRef drag, SInt16* modifiers, SInt16* mouseDownModifiers, SInt16* mouseUpModifiers);
OSErr GetDragAttributes(DragRef drag, DragAttributes* attributes);

// Runs the drag from the mouse-down; noErr when dropped, userCanceledErr
// when released where nobody took it.
OSErr TrackDrag(DragRef drag, const EventRecord* event, RgnHandle dragRegion);
bool WaitMouseMovedForDrag(Point initial);

OSErr InstallTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon);
OSErr RemoveTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window);
OSErr InstallReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon);
OSErr RemoveReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window);
// Forgets every handler (tests start clean).
void ResetDragManager();

// A file dropped on the program from the desktop: a drag of one item with
// the file's record, given straight to the receive handlers of the window
// under `where` (global). The desktop tells nothing on the way, so no
// tracking handler hears of it. noErr when one of them took it;
// dragNotAcceptedErr when none did, when no window is there or when the
// window lies behind a running modal one; paramErr for a path that is no
// absolute one in valid UTF-8.
OSErr ReceiveDroppedFile(const std::string& path, Point where);
