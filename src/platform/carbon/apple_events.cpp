/*
 * Keeps Apple events as nested values, builds and reads them, and runs the handlers registered for
 * them. Raw data for items and parameters enters through MakeDesc and leaves through ReadDesc, so
 * the special form of file references is handled in those two. A Carbon event arrives at
 * DispatchHandler, which offers a dropped file to the drop target first; otherwise AEProcessEvent
 * turns it into an Apple event and AESendToSelf picks the handler. The handler table and the
 * dispatch reference are shared by the whole program. InstallAppleEventDispatch must run before
 * Carbon events take this path, while AESendToSelf works without it.
 */
#include "platform/carbon/apple_events.h"

#include <cstring>
#include <map>
#include <utility>

#include "platform/carbon/carbon_drag.h"

namespace {

struct HandlerEntry {
  AEEventHandlerUPP handler = nullptr;
  SRefCon refCon = 0;
};

struct AEState {
  std::map<std::pair<AEEventClass, AEEventID>, HandlerEntry> handlers;
  // Null while no dispatch handler is installed.
  EventHandlerRef dispatch = nullptr;
};

// Built on first use, so handlers can be installed even while other files' static objects are
// being set up.
AEState& A() {
  static AEState state;
  return state;
}

// True for records and events too, since all three keep their contents in items; counting an
// event's items therefore counts its parameters. Null is not a list.
bool IsList(const AEDesc* d) {
  return d &&
         (d->descriptorType == typeAEList || d->descriptorType == typeAERecord || d->descriptorType == typeAppleEvent);
}

// Does not test for null: callers check the pointer, or call IsList, first.
bool Keyed(const AEDesc* d) { return d->descriptorType == typeAERecord || d->descriptorType == typeAppleEvent; }

// A plain descriptor of the data; a file reference keeps its path.
OSErr MakeDesc(DescType type, const void* data, Size size, AEDesc* out) {
  // No data with a size of 0 is allowed and makes an empty descriptor.
  if (size < 0 || (size > 0 && !data)) return paramErr;
  // Filled aside and moved out at the end, so a failure leaves *out untouched.
  AEDesc d;
  d.descriptorType = type;
  if (type == typeFSRef) {
    if (size < Size(sizeof(FSRef))) return paramErr;
    // The data must point to a real FSRef object: its path is read as a string, and only the
    // characters are stored.
    const std::string& path = static_cast<const FSRef*>(data)->path;
    d.data.assign(path.begin(), path.end());
  } else if (size > 0) {
    const auto* p = static_cast<const uint8_t*>(data);
    d.data.assign(p, p + size);
  }
  *out = std::move(d);
  return noErr;
}

// Copies a descriptor's data out as the caller asked for it.
OSErr ReadDesc(const AEDesc& d, DescType desiredType, DescType* typeCode, void* data, Size maxSize, Size* actualSize) {
  // Types are compared, never converted. A list fails here if another type was asked for, and on
  // the next line even with typeWildCard, as it has no flat bytes to give.
  if (desiredType != typeWildCard && desiredType != d.descriptorType) return errAECoercionFail;
  if (IsList(&d)) return errAEWrongDataType;
  if (typeCode) *typeCode = d.descriptorType;
  if (d.descriptorType == typeFSRef) {
    // Reports the size of the record and not the path's length, so a caller that sizes its buffer
    // by this can hold an FSRef.
    if (actualSize) *actualSize = Size(sizeof(FSRef));
    // Null data only asks for the size. A short buffer is an error here, unlike plain data below,
    // because part of an FSRef cannot be filled.
    if (!data || maxSize < Size(sizeof(FSRef))) return data ? paramErr : noErr;
    static_cast<FSRef*>(data)->path.assign(d.data.begin(), d.data.end());
    return noErr;
  }
  // The full size is reported even when the copy is cut: 10 bytes read into a buffer of 4 copy 4,
  // report 10 and return noErr.
  if (actualSize) *actualSize = Size(d.data.size());
  if (data && maxSize > 0 && !d.data.empty())
    std::memcpy(data, d.data.data(), std::min<size_t>(maxSize, d.data.size()));
  return noErr;
}

const AEDesc* FindParam(const AppleEvent* e, AEKeyword keyword) {
  if (!e || !Keyed(e)) return nullptr;
  for (size_t i = 0; i < e->keys.size(); ++i)
    if (e->keys[i] == keyword) return &e->items[i];
  return nullptr;
}

// Replaces the parameter of that keyword or appends a new one, so a keyword occurs once. Records
// are taken as well as events. A refused call does not move from d.
OSErr PutParam(AppleEvent* e, AEKeyword keyword, AEDesc&& d) {
  if (!e || !Keyed(e)) return errAENotAppleEvent;
  for (size_t i = 0; i < e->keys.size(); ++i)
    if (e->keys[i] == keyword) {
      e->items[i] = std::move(d);
      return noErr;
    }
  // Both vectors must grow together, because keys[i] names items[i].
  e->keys.push_back(keyword);
  e->items.push_back(std::move(d));
  return noErr;
}

OSStatus DispatchHandler(EventHandlerCallRef, EventRef event, void*) {
  // A file dropped from the desktop goes to the drop target under the
  // mouse first (the desktop gives no position: the last one seen stands
  // for it); when none takes it, it is opened as a document.
  std::string path;
  if (GetEventTextParameter(event, kEventParamFilePath, path)) {
    Point where{};
    GetGlobalMouse(&where);
    if (ReceiveDroppedFile(path, where) == noErr) return noErr;
  }
  OSStatus err = AEProcessEvent(event);
  // The Carbon side knows only its own code for an unhandled event, so that one result is
  // translated; other errors pass through.
  return err == errAEEventNotHandled ? OSStatus(eventNotHandledErr) : err;
}

}  // namespace

OSErr AECreateDesc(DescType type, const void* data, Size size, AEDesc* result) {
  if (!result) return paramErr;
  return MakeDesc(type, data, size, result);
}

OSErr AEDisposeDesc(AEDesc* desc) {
  if (desc) *desc = AEDesc();
  return noErr;
}

// The vectors are copied with all nested items, so the two descriptors share nothing afterwards.
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result) {
  if (!desc || !result) return paramErr;
  *result = *desc;
  return noErr;
}

OSErr AECreateList(const void*, Size, Boolean isRecord, AEDescList* result) {
  if (!result) return paramErr;
  *result = AEDesc();
  result->descriptorType = isRecord ? typeAERecord : typeAEList;
  return noErr;
}

OSErr AECountItems(const AEDescList* list, long* count) {
  if (!IsList(list) || !count) return errAEWrongDataType;
  *count = long(list->items.size());
  return noErr;
}

OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc) {
  // Records and events are refused because an item put in by number would have no keyword, and
  // keys and items would fall out of step.
  if (!IsList(list) || !desc || Keyed(list)) return errAEWrongDataType;
  const long count = long(list->items.size());
  // With 3 items, 0 and 4 append, 1 to 3 replace, and -1 or 5 fail.
  if (index < 0 || index > count + 1) return errAEBadListItem;
  if (index == 0 || index == count + 1)
    list->items.push_back(*desc);
  else
    list->items[size_t(index - 1)] = *desc;
  return noErr;
}

OSErr AEPutPtr(AEDescList* list, long index, DescType type, const void* data, Size size) {
  AEDesc d;
  if (OSErr err = MakeDesc(type, data, size, &d)) return err;
  return AEPutDesc(list, index, &d);
}

// Unlike AEGetNthPtr this can hand out a nested list. Nothing is written until the checks have
// passed.
OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword, AEDesc* result) {
  if (!IsList(list) || !result) return errAEWrongDataType;
  if (index < 1 || index > long(list->items.size())) return errAEBadListItem;
  const AEDesc& d = list->items[size_t(index - 1)];
  if (desiredType != typeWildCard && desiredType != d.descriptorType) return errAECoercionFail;
  if (keyword) *keyword = Keyed(list) ? list->keys[size_t(index - 1)] : typeWildCard;
  *result = d;
  return noErr;
}

OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword, DescType* typeCode,
                  void* data, Size maxSize, Size* actualSize) {
  if (!IsList(list)) return errAEWrongDataType;
  if (index < 1 || index > long(list->items.size())) return errAEBadListItem;
  // Set before ReadDesc checks the type, so the keyword is filled in even when the read then
  // fails.
  if (keyword) *keyword = Keyed(list) ? list->keys[size_t(index - 1)] : typeWildCard;
  return ReadDesc(list->items[size_t(index - 1)], desiredType, typeCode, data, maxSize, actualSize);
}

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc*, AEReturnID, AETransactionID,
                         AppleEvent* result) {
  if (!result) return paramErr;
  *result = AEDesc();
  result->descriptorType = typeAppleEvent;
  result->eventClass = eventClass;
  result->eventID = eventID;
  return noErr;
}

OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data, Size size) {
  AEDesc d;
  if (OSErr err = MakeDesc(type, data, size, &d)) return err;
  return PutParam(event, keyword, std::move(d));
}

OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
  if (!desc) return paramErr;
  // Copied before the event changes, so desc may itself be a descriptor inside this event.
  AEDesc copy = *desc;
  return PutParam(event, keyword, std::move(copy));
}

OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, AEDesc&& desc) {
  return PutParam(event, keyword, std::move(desc));
}

// The pointer holds until the event's parameters change: adding one can move the items in memory.
const AEDesc* AEParamDescInPlace(const AppleEvent* event, AEKeyword keyword) { return FindParam(event, keyword); }

AEDesc* AEParamDescInPlace(AppleEvent* event, AEKeyword keyword) {
  return const_cast<AEDesc*>(FindParam(event, keyword));
}

OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode, void* data,
                    Size maxSize, Size* actualSize) {
  const AEDesc* d = FindParam(event, keyword);
  if (!d) return errAEDescNotFound;
  return ReadDesc(*d, desiredType, typeCode, data, maxSize, actualSize);
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  const AEDesc* d = FindParam(event, keyword);
  if (!d) return errAEDescNotFound;
  if (!result) return paramErr;
  if (desiredType != typeWildCard && desiredType != d->descriptorType) {
    // A single item asked for as a list comes as a list of it.
    if (desiredType != typeAEList) return errAECoercionFail;
    // For example, a direct object that is a single file reference reads as a list of one, so a
    // handler can loop over either form.
    AECreateList(nullptr, 0, false, result);
    result->items.push_back(*d);
    return noErr;
  }
  *result = *d;
  return noErr;
}

OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* data, Size maxSize, Size* actualSize) {
  if (!event || event->descriptorType != typeAppleEvent) return errAENotAppleEvent;
  if (keyword != keyEventClassAttr && keyword != keyEventIDAttr) return errAEDescNotFound;
  if (desiredType != typeWildCard && desiredType != typeType) return errAECoercionFail;
  // Class and ID live in fields of the event and not among its parameters, so AEGetParamPtr does
  // not find them.
  const FourCharCode value = keyword == keyEventClassAttr ? event->eventClass : event->eventID;
  if (typeCode) *typeCode = typeType;
  if (actualSize) *actualSize = Size(sizeof value);
  if (data && maxSize >= Size(sizeof value)) std::memcpy(data, &value, sizeof value);
  return noErr;
}

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, SRefCon refCon,
                            Boolean) {
  if (!handler) return paramErr;
  A().handlers[{eventClass, eventID}] = HandlerEntry{handler, refCon};
  return noErr;
}

OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, Boolean) {
  auto it = A().handlers.find({eventClass, eventID});
  // A null handler removes whatever is installed. Any other must be the installed one, so code
  // whose handler was replaced cannot remove its successor.
  if (it == A().handlers.end() || (handler && it->second.handler != handler)) return errAEHandlerNotFound;
  A().handlers.erase(it);
  return noErr;
}

OSErr AESendToSelf(const AppleEvent* event, AppleEvent* reply) {
  if (!event || event->descriptorType != typeAppleEvent) return errAENotAppleEvent;
  AppleEvent ownReply;
  // Handlers get a reply to write to even if the sender wants none.
  if (!reply) reply = &ownReply;
  AECreateAppleEvent(FourCC("aevt"), FourCC("ansr"), nullptr, 0, 0, reply);
  auto& handlers = A().handlers;
  // Tried from exact to general: class and ID, class with any ID, any class with the ID, then any
  // event. The first entry found decides; if it answers errAEEventNotHandled, the more general
  // ones are not tried.
  for (const auto& key :
       {std::make_pair(event->eventClass, event->eventID), std::make_pair(event->eventClass, typeWildCard),
        std::make_pair(typeWildCard, event->eventID), std::make_pair(typeWildCard, typeWildCard)}) {
    auto it = handlers.find(key);
    if (it == handlers.end()) continue;
    const HandlerEntry entry = it->second;  // the handler may remove itself
    return entry.handler(event, reply, entry.refCon);
  }
  return errAEEventNotHandled;
}

OSErr AppleEventFromEventRef(EventRef event, AppleEvent* result) {
  if (!event || !result || GetEventClass(event) != kEventClassAppleEvent) return errAENotAppleEvent;
  OSType eventClass = 0, eventID = 0;
  // A nonzero status from either read means the class or ID is missing, and the result is left
  // untouched.
  if (GetEventParameter(event, kEventParamAEEventClass, typeType, nullptr, sizeof eventClass, nullptr, &eventClass) ||
      GetEventParameter(event, kEventParamAEEventID, typeType, nullptr, sizeof eventID, nullptr, &eventID))
    return errAENotAppleEvent;
  AECreateAppleEvent(eventClass, eventID, nullptr, kAutoGenerateReturnID, kAnyTransactionID, result);
  // A dropped file: the direct object is the list of its reference.
  std::string path;
  if (GetEventTextParameter(event, kEventParamFilePath, path)) {
    AEDescList files;
    AECreateList(nullptr, 0, false, &files);
    FSRef ref{path};
    // Index 0 appends to the empty list. Without a file path the event goes out with no direct
    // object.
    AEPutPtr(&files, 0, typeFSRef, &ref, Size(sizeof ref));
    AEPutParamDesc(result, keyDirectObject, &files);
  }
  return noErr;
}

OSStatus AEProcessEvent(EventRef event) {
  AppleEvent ae;
  if (OSErr err = AppleEventFromEventRef(event, &ae)) return err;
  AppleEvent reply;
  // The reply is dropped here; only the handler's error code gets back to the caller.
  return AESendToSelf(&ae, &reply);
}

void InstallAppleEventDispatch() {
  // Removes the earlier registration first, so calling this twice does not leave two handlers for
  // the same event.
  if (A().dispatch) RemoveEventHandler(A().dispatch);
  const EventTypeSpec eventType{kEventClassAppleEvent, kEventAppleEvent};
  InstallApplicationEventHandler(DispatchHandler, 1, &eventType, nullptr, &A().dispatch);
}

// Also takes down the dispatch, so InstallAppleEventDispatch must be called again before Carbon
// events are handled. The reference is cleared so that the next install does not remove it a
// second time.
void ResetAppleEvents() {
  A().handlers.clear();
  if (A().dispatch) RemoveEventHandler(A().dispatch);
  A().dispatch = nullptr;
}
