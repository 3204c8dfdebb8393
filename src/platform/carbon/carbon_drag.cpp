// Drags inside the program.
#include "platform/carbon/carbon_drag.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/display/backend.h"
#include "platform/text_encoding.h"

namespace {

// Keeps drags as heap records of items and their flavours, runs the mouse loop of a drag and
// offers the result to the installed handlers. NewDrag enters each record in a registry, and the
// entry points that take a DragRef look it up there before they touch it. A sender fills the drag
// with items, data or promises and then calls TrackDrag, which reports to the tracking handlers
// and, on release, asks the receive handlers. Those read back through the getters, which turn a
// promise into data on the first request. ReceiveDroppedFile builds a drag of its own and goes
// straight to the receive handlers. The two handler lists are shared by the whole process.
struct Flavor {
  FlavorType type = 0;
  FlavorFlags flags = 0;
  std::vector<uint8_t> data;
  bool promised = false;
};

struct Item {
  DragItemRef ref = 0;
  std::vector<Flavor> flavors;
  Rect bounds{};
};

// One installed handler. A null window makes it serve any window. The procedure and the window
// together identify the entry, and refCon is only handed back to the procedure, so it plays no
// part in finding duplicates or in removal.
template <typename Proc>
struct Handler {
  Proc proc;
  WindowRef window;
  void* refCon;
};

// The list is made on first use and not deleted, so it can be used during static initialisation
// and while the program exits, whatever the order of destructors.
std::vector<Handler<DragTrackingHandlerUPP>>& Trackers() {
  static auto* list = new std::vector<Handler<DragTrackingHandlerUPP>>;
  return *list;
}

std::vector<Handler<DragReceiveHandlerUPP>>& Receivers() {
  static auto* list = new std::vector<Handler<DragReceiveHandlerUPP>>;
  return *list;
}

}  // namespace

// Items stay in the order in which they were first mentioned, and that order gives the 1-based
// index of GetDragItemReferenceNumber. The mouse, modifiers and attributes are refreshed before
// handlers are called, so a handler reads the current step through the getters.
struct OpaqueDragRef {
  std::vector<Item> items;
  DragSendDataUPP send = nullptr;
  void* sendRefCon = nullptr;
  Point mouse{}, origin{};
  SInt16 modifiers = 0, downModifiers = 0, upModifiers = 0;
  DragAttributes attributes = kDragInsideSenderApplication;
  WindowRef sender = nullptr;
};

namespace {

// The live drags. NewDrag adds to the set and DisposeDrag takes away.
std::set<DragRef>& Drags() {
  static auto* drags = new std::set<DragRef>;
  return *drags;
}

// Compares the pointer's value with the registry and does not follow it, so a drag that has been
// disposed of is turned down without its memory being read.
bool Valid(DragRef d) { return d && Drags().count(d); }

// The answer points into the items vector and holds only until an item is added, which may move
// the vector's storage.
Item* FindItem(DragRef d, DragItemRef ref) {
  for (Item& item : d->items)
    if (item.ref == ref) return &item;
  return nullptr;
}

// Takes a null item so that it can wrap FindItem directly. Callers that do so report
// badDragFlavorErr for an unknown item as well as for an unknown flavour.
Flavor* FindFlavor(Item* item, FlavorType type) {
  if (!item) return nullptr;
  for (Flavor& f : item->flavors)
    if (f.type == type) return &f;
  return nullptr;
}

}  // namespace

OSErr NewDrag(DragRef* drag) {
  if (!drag) return paramErr;
  *drag = new OpaqueDragRef;
  Drags().insert(*drag);
  return noErr;
}

OSErr DisposeDrag(DragRef drag) {
  if (!Valid(drag)) return badDragRefErr;
  // Leaves the registry before the memory goes, so the handle no longer passes Valid.
  Drags().erase(drag);
  delete drag;
  return noErr;
}

// An item comes into being the first time its reference is named here or in SetDragItemBounds.
// Flavours keep the order of these calls, which is the order GetFlavorType numbers them in.
OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                        FlavorFlags flags) {
  if (!Valid(drag)) return badDragRefErr;
  if (size < 0 || (size > 0 && !data)) return paramErr;
  Item* it = FindItem(drag, item);
  if (!it) {
    drag->items.push_back(Item{item, {}, {}});
    // Taken after push_back, which may have moved the earlier items.
    it = &drag->items.back();
  }
  if (FindFlavor(it, type)) return duplicateFlavorErr;
  Flavor f;
  f.type = type;
  f.flags = flags;
  // A null pointer makes the promise, not the size: a non-null pointer with size 0 stores a
  // flavour that is present and empty.
  f.promised = data == nullptr;
  if (data) f.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  it->flavors.push_back(std::move(f));
  return noErr;
}

// Writes a piece of a flavour's data, so a send procedure can deliver in several calls. The
// flavour has to exist already, since this call adds none.
OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                            UInt32 offset) {
  if (!Valid(drag)) return badDragRefErr;
  Flavor* f = FindFlavor(FindItem(drag, item), type);
  if (!f) return badDragFlavorErr;
  if (size < 0 || (size > 0 && !data)) return paramErr;
  // The buffer grows to fit and does not shrink. With 4 bytes stored, writing 3 bytes at offset 6
  // makes it 9 long, and bytes 4 and 5 are zero.
  if (f->data.size() < offset + size_t(size)) f->data.resize(offset + size_t(size));
  if (size) std::memcpy(f->data.data() + offset, data, size_t(size));
  // This is what Fulfil looks for after the send procedure returns. A call with size 0 also
  // settles the promise, with whatever data is there.
  f->promised = false;
  return noErr;
}

// A null procedure is accepted; requests for promised data then fail with cantGetFlavorErr.
OSErr SetDragSendProc(DragRef drag, DragSendDataUPP proc, void* refCon) {
  if (!Valid(drag)) return badDragRefErr;
  drag->send = proc;
  drag->sendRefCon = refCon;
  return noErr;
}

// Makes the item when it is new, so bounds may be set before any flavour. Null bounds leave the
// rectangle alone but still make the item.
OSErr SetDragItemBounds(DragRef drag, DragItemRef item, const Rect* bounds) {
  if (!Valid(drag)) return badDragRefErr;
  Item* it = FindItem(drag, item);
  if (!it) {
    drag->items.push_back(Item{item, {}, {}});
    it = &drag->items.back();
  }
  if (bounds) it->bounds = *bounds;
  return noErr;
}

OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* bounds) {
  if (!Valid(drag)) return badDragRefErr;
  Item* it = FindItem(drag, item);
  if (!it) return badDragItemErr;
  if (bounds) *bounds = it->bounds;
  return noErr;
}

OSErr CountDragItems(DragRef drag, UInt16* count) {
  if (!Valid(drag)) return badDragRefErr;
  if (count) *count = UInt16(drag->items.size());
  return noErr;
}

// Index 1 is items[0]; 0 and anything above the count give badDragItemErr.
OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* item) {
  if (!Valid(drag)) return badDragRefErr;
  if (index < 1 || index > drag->items.size()) return badDragItemErr;
  if (item) *item = drag->items[index - 1].ref;
  return noErr;
}

OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, UInt16* count) {
  if (!Valid(drag)) return badDragRefErr;
  Item* it = FindItem(drag, item);
  if (!it) return badDragItemErr;
  if (count) *count = UInt16(it->flavors.size());
  return noErr;
}

OSErr GetFlavorType(DragRef drag, DragItemRef item, UInt16 index, FlavorType* type) {
  if (!Valid(drag)) return badDragRefErr;
  Item* it = FindItem(drag, item);
  if (!it) return badDragItemErr;
  if (index < 1 || index > it->flavors.size()) return badDragFlavorErr;
  if (type) *type = it->flavors[index - 1].type;
  return noErr;
}

OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags) {
  if (!Valid(drag)) return badDragRefErr;
  Flavor* f = FindFlavor(FindItem(drag, item), type);
  if (!f) return badDragFlavorErr;
  if (flags) *flags = f->flags;
  return noErr;
}

namespace {

// Promised data is asked for once, when a receiver first wants it.
OSErr Fulfil(DragRef drag, DragItemRef item, Flavor*& f) {
  // Data that is already there needs no call, which is why a promise settled by GetFlavorDataSize
  // is not asked for again by GetFlavorData.
  if (!f->promised) return noErr;
  if (!drag->send) return cantGetFlavorErr;
  // Copied before the call: the send procedure may add items or flavours, which can move the
  // storage that f points into.
  FlavorType type = f->type;
  if (OSErr err = drag->send(type, drag->sendRefCon, item, drag); err != noErr) return err;
  // Looked up afresh for the same reason. The caller's pointer is passed by reference, so it is
  // renewed too.
  f = FindFlavor(FindItem(drag, item), type);
  // An answer of noErr from the send procedure is not enough; it must also have stored the data.
  return f && !f->promised ? OSErr(noErr) : OSErr(cantGetFlavorErr);
}

}  // namespace

// The size of promised data is known only once it has been supplied, so asking for the size
// already runs the send procedure.
OSErr GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* size) {
  if (!Valid(drag)) return badDragRefErr;
  Flavor* f = FindFlavor(FindItem(drag, item), type);
  if (!f) return badDragFlavorErr;
  if (OSErr err = Fulfil(drag, item, f); err != noErr) return err;
  if (size) *size = Size(f->data.size());
  return noErr;
}

OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, Size* size, UInt32 offset) {
  if (!Valid(drag)) return badDragRefErr;
  if (!size || *size < 0) return paramErr;
  Flavor* f = FindFlavor(FindItem(drag, item), type);
  if (!f) return badDragFlavorErr;
  if (OSErr err = Fulfil(drag, item, f); err != noErr) return err;
  // An offset at or past the end gives 0 here instead of letting the unsigned subtraction wrap.
  // With 10 bytes stored, offset 8 and room for 5, available is 2, so 2 bytes are copied and *size
  // becomes 2.
  size_t available = offset < f->data.size() ? f->data.size() - offset : 0;
  size_t n = std::min(available, size_t(*size));
  // With a null buffer nothing is copied, yet *size still receives the number of bytes that would
  // have been.
  if (n && data) std::memcpy(data, f->data.data() + offset, n);
  *size = Size(n);
  return noErr;
}

OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse) {
  if (!Valid(drag)) return badDragRefErr;
  if (mouse) *mouse = drag->mouse;
  if (globalPinnedMouse) *globalPinnedMouse = drag->mouse;
  return noErr;
}

OSErr GetDragOrigin(DragRef drag, Point* origin) {
  if (!Valid(drag)) return badDragRefErr;
  if (origin) *origin = drag->origin;
  return noErr;
}

// In a tracked drag the mouse-up modifiers stay 0 until the button is released. For a dropped file
// all three values are the same.
OSErr GetDragModifiers(DragRef drag, SInt16* modifiers, SInt16* mouseDownModifiers, SInt16* mouseUpModifiers) {
  if (!Valid(drag)) return badDragRefErr;
  if (modifiers) *modifiers = drag->modifiers;
  if (mouseDownModifiers) *mouseDownModifiers = drag->downModifiers;
  if (mouseUpModifiers) *mouseUpModifiers = drag->upModifiers;
  return noErr;
}

OSErr GetDragAttributes(DragRef drag, DragAttributes* attributes) {
  if (!Valid(drag)) return badDragRefErr;
  if (attributes) *attributes = drag->attributes;
  return noErr;
}

namespace {

// Calls the tracking handlers that serve a window (its own, then those of
// every window).
void Track(DragTrackingMessage message, WindowRef window, DragRef drag) {
  // Runs over a copy, in the order of installation, so a handler may install or remove others;
  // changes count from the next message. When the message carries no window, as with the enter and
  // leave handler messages, only handlers installed for no window match.
  for (auto h : std::vector<Handler<DragTrackingHandlerUPP>>(Trackers()))
    if (h.window == window || h.window == nullptr) h.proc(message, window, h.refCon, drag);
}

}  // namespace

namespace {

// Shows the drag region (global coordinates, where the drag began) moved
// with the mouse, over every window; an empty region takes it away.
void ShowDragOutline(const MacRegion& region, Point origin, Point mouse) {
  vx::display::Backend* backend = GetWindowManagerBackend();
  if (!backend) return;
  MacRegion moved = region;
  // Each step moves a fresh copy by the whole distance from the origin, so no rounding or drift
  // builds up. From (100, 50) to (110, 45) the shift is 10 across and -5 down.
  moved.Offset(mouse.h - origin.h, mouse.v - origin.v);
  backend->GetScreen().SetOverlay(moved);
  UpdateAndPresent();
}

}  // namespace

OSErr TrackDrag(DragRef drag, const EventRecord* event, RgnHandle dragRegion) {
  if (!Valid(drag)) return badDragRefErr;
  if (!event) return paramErr;
  // Copied up front, so what a handler does to the caller's region does not change the outline. No
  // region means no outline at all.
  const MacRegion outline = dragRegion ? *dragRegion : MacRegion();
  drag->origin = drag->mouse = event->where;
  drag->downModifiers = drag->modifiers = SInt16(event->modifiers);
  // The window under the press counts as the sender for the attributes.
  FindWindow(event->where, &drag->sender);
  drag->attributes = kDragInsideSenderApplication | kDragInsideSenderWindow;
  Track(kDragTrackingEnterHandler, nullptr, drag);
  // Null at first, so the first moveTo sends an enter message for the window in which the drag
  // begins.
  WindowRef current = nullptr;
  // One step of the drag. The drag's own fields are updated before any handler runs, because
  // handlers read them through GetDragMouse and its companions.
  auto moveTo = [&](Point where) {
    drag->mouse = where;
    drag->modifiers = SInt16(GetCurrentKeyModifiers());
    WindowRef under = nullptr;
    FindWindow(where, &under);
    // Having left the sender window is remembered for the rest of the drag. The attributes start
    // at 6, become 3 outside the sender window and 7 after coming back.
    if (under != drag->sender)
      drag->attributes = (drag->attributes & ~kDragInsideSenderWindow) | kDragHasLeftSenderWindow;
    else
      drag->attributes |= kDragInsideSenderWindow;
    // The old window hears that it is left before the new one hears that it is entered, so enter
    // and leave messages pair up.
    if (under != current) {
      if (current) Track(kDragTrackingLeaveWindow, current, drag);
      current = under;
      if (current) Track(kDragTrackingEnterWindow, current, drag);
    }
    if (current) Track(kDragTrackingInWindow, current, drag);
    if (!outline.IsEmpty()) ShowDragOutline(outline, drag->origin, where);
  };
  moveTo(event->where);
  // A mouse held still is still tracked, a few times a second, so a
  // window can go on scrolling under it.
  constexpr UInt32 kIdleTicks = 4;
  UInt32 lastTracked = TickCount();
  // StillDown takes the waiting mouse moves, which is what changes the answer of GetGlobalMouse,
  // and waits about a frame when there are none.
  while (StillDown()) {
    Point g;
    GetGlobalMouse(&g);
    if (g.h != drag->mouse.h || g.v != drag->mouse.v) {
      moveTo(g);
      lastTracked = TickCount();
    } else if (current && TickCount() - lastTracked >= kIdleTicks) {
      // Keys may have changed while the mouse stood still.
      drag->modifiers = SInt16(GetCurrentKeyModifiers());
      Track(kDragTrackingInWindow, current, drag);
      lastTracked = TickCount();
    }
  }
  Point up;
  GetGlobalMouse(&up);
  // Brings position and window up to date once more, since the receive handlers chosen below
  // depend on the current window.
  moveTo(up);
  drag->upModifiers = SInt16(GetCurrentKeyModifiers());
  // The outline goes before the receive handlers run, so it does not lie over anything they draw.
  if (!outline.IsEmpty()) ShowDragOutline(MacRegion(), drag->origin, up);
  OSErr result = userCanceledErr;
  if (current) {
    // The first handler to answer noErr takes the drop and the rest are not asked. The copy lets a
    // handler change the list.
    for (auto h : std::vector<Handler<DragReceiveHandlerUPP>>(Receivers()))
      if ((h.window == current || h.window == nullptr) && h.proc(current, h.refCon, drag) == noErr) {
        result = noErr;
        break;
      }
    // Sent after the receive handlers, whether or not one of them accepted.
    Track(kDragTrackingLeaveWindow, current, drag);
  }
  Track(kDragTrackingLeaveHandler, nullptr, drag);
  return result;
}

bool WaitMouseMovedForDrag(Point initial) { return WaitMouseMoved(initial); }

OSErr ReceiveDroppedFile(const std::string& path, Point where) {
  HFSFlavor file;
  file.fileSpec.path = path;
  const std::vector<uint8_t> record = FlattenHFSFlavor(file);
  // Unflattening with no output serves as the check of the path, so a dropped file meets the same
  // rules as a record from another sender.
  if (!UnflattenHFSFlavor(record.data(), Size(record.size()), nullptr)) return paramErr;
  WindowRef window = nullptr;
  FindWindow(where, &window);
  if (!window) return dragNotAcceptedErr;
  // While a modal window runs, the windows behind it take nothing.
  if (WindowRef modal = GetModalWindow(); modal && window != modal) return dragNotAcceptedErr;
  DragRef drag = nullptr;
  NewDrag(&drag);
  AddDragItemFlavor(drag, 1, kDragFlavorTypeHFS, record.data(), Size(record.size()), 0);
  // A rectangle of one point at the drop, in the order top, left, bottom, right: a drop at v 20, h
  // 30 gives 20, 30, 21, 31.
  const Rect bounds{where.v, where.h, int16_t(where.v + 1), int16_t(where.h + 1)};
  SetDragItemBounds(drag, 1, &bounds);
  drag->origin = drag->mouse = where;
  drag->modifiers = drag->downModifiers = drag->upModifiers = SInt16(GetCurrentKeyModifiers());
  drag->attributes = 0;  // from outside the program
  OSErr result = dragNotAcceptedErr;
  for (auto h : std::vector<Handler<DragReceiveHandlerUPP>>(Receivers()))
    if ((h.window == window || h.window == nullptr) && h.proc(window, h.refCon, drag) == noErr) {
      result = noErr;
      break;
    }
  // The drag ends with this call, so a receiver that keeps the reference gets badDragRefErr from
  // it afterwards.
  DisposeDrag(drag);
  return result;
}

OSErr InstallTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon) {
  if (!handler) return paramErr;
  // The same procedure may serve several windows, but once for each; a different refCon does not
  // make it a new entry.
  for (auto& h : Trackers())
    if (h.proc == handler && h.window == window) return duplicateHandlerErr;
  Trackers().push_back({handler, window, refCon});
  return noErr;
}

OSErr RemoveTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window) {
  auto& list = Trackers();
  auto it = std::find_if(list.begin(), list.end(), [&](auto& h) { return h.proc == handler && h.window == window; });
  if (it == list.end()) return handlerNotFoundErr;
  list.erase(it);
  return noErr;
}

OSErr InstallReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon) {
  if (!handler) return paramErr;
  for (auto& h : Receivers())
    if (h.proc == handler && h.window == window) return duplicateHandlerErr;
  Receivers().push_back({handler, window, refCon});
  return noErr;
}

OSErr RemoveReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window) {
  // Tracking and receive handlers live in separate lists, so removing one leaves a matching entry
  // in the other.
  auto& list = Receivers();
  auto it = std::find_if(list.begin(), list.end(), [&](auto& h) { return h.proc == handler && h.window == window; });
  if (it == list.end()) return handlerNotFoundErr;
  list.erase(it);
  return noErr;
}

// Clears both handler lists and leaves existing drags as they are.
void ResetDragManager() {
  Trackers().clear();
  Receivers().clear();
}

// File flavours -------------------------------------------------------------------

namespace {
constexpr size_t kHFSHeader = 10;  // type, creator, flags
constexpr size_t kMaxPathBytes = 4096;
}  // namespace

// The record holds neither a length nor an ending NUL; the path's length follows from the size. A
// path of 2 bytes gives a record of 12.
std::vector<uint8_t> FlattenHFSFlavor(const HFSFlavor& file) {
  std::vector<uint8_t> data(kHFSHeader + file.fileSpec.path.size());
  vx::PutU32BE(data.data(), file.fileType);
  vx::PutU32BE(data.data() + 4, file.fileCreator);
  vx::PutU16BE(data.data() + 8, file.fdFlags);
  std::memcpy(data.data() + kHFSHeader, file.fileSpec.path.data(), file.fileSpec.path.size());
  return data;
}

bool UnflattenHFSFlavor(const void* data, Size size, HFSFlavor* file) {
  // At least one byte of path must follow the header, which makes path[0] below valid to read.
  // Sizes from 11 to 4106 pass.
  if (!data || size <= Size(kHFSHeader) || size > Size(kHFSHeader + kMaxPathBytes)) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  std::string path(reinterpret_cast<const char*>(p + kHFSHeader), size_t(size) - kHFSHeader);
  // A NUL inside would cut the path short wherever it is handed on as a C string.
  if (path[0] != '/' || path.find('\0') != std::string::npos || !vx::IsValidUtf8(path)) return false;
  // The caller's record is written only after all checks have passed, so a failed call leaves it
  // unchanged.
  if (file) {
    file->fileType = vx::GetU32BE(p);
    file->fileCreator = vx::GetU32BE(p + 4);
    file->fdFlags = vx::GetU16BE(p + 8);
    file->fileSpec.path = std::move(path);
  }
  return true;
}
