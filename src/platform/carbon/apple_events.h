// The Apple Event Manager stand-in: descriptors, lists and Apple events as
// plain values, a table of handlers by event class and ID, and the delivery
// of the Apple events that arrive as Carbon events: a file dropped on the
// screen comes as an open-documents event ('aevt', 'odoc') whose direct
// object is a list of one file reference. There is no other process to
// send to: events reach this program's own handlers only.
//
// A file reference (typeFSRef) is held as its UTF-8 path; AEPutPtr and the
// AEGet...Ptr calls with typeFSRef take and fill an FSRef record rather
// than copying bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/carbon/carbon_events.h"
#include "platform/file_ref.h"
#include "platform/resources.h"

using DescType = FourCharCode;
using AEKeyword = FourCharCode;
using AEEventClass = FourCharCode;
using AEEventID = FourCharCode;
using AEReturnID = int16_t;
using AETransactionID = int32_t;
using SRefCon = intptr_t;

enum : OSErr {
  errAEDescNotFound = -1701,
  errAEBadListItem = -1705,
  errAENotAppleEvent = -1707,
  errAEEventNotHandled = -1708,
  errAEWrongDataType = -1703,
  errAEHandlerNotFound = -1717,
};

inline constexpr DescType typeNull = FourCC("null");
inline constexpr DescType typeAEList = FourCC("list");
inline constexpr DescType typeAERecord = FourCC("reco");
inline constexpr DescType typeAppleEvent = FourCC("aevt");
inline constexpr DescType typeFSRef = FourCC("fsrf");
inline constexpr DescType typeFileURL = FourCC("furl");
inline constexpr DescType typeHandle = FourCC("HndL");
inline constexpr AEKeyword keyDirectObject = FourCC("----");
inline constexpr AEKeyword keyEventClassAttr = FourCC("evcl");
inline constexpr AEKeyword keyEventIDAttr = FourCC("evid");
inline constexpr AEEventClass kCoreEventClass = FourCC("aevt");
inline constexpr AEEventID kAEOpenApplication = FourCC("oapp");
inline constexpr AEEventID kAEReopenApplication = FourCC("rapp");
inline constexpr AEEventID kAEOpenDocuments = FourCC("odoc");
inline constexpr AEEventID kAEPrintDocuments = FourCC("pdoc");
inline constexpr AEEventID kAEQuitApplication = FourCC("quit");
inline constexpr AEEventID kAEShowPreferences = FourCC("pref");
inline constexpr AEReturnID kAutoGenerateReturnID = -1;
inline constexpr AETransactionID kAnyTransactionID = 0;

// A descriptor: a type and its data; a list holds items, a record and an
// Apple event hold keyword parameters (an event also its class and ID).
struct AEDesc {
  DescType descriptorType = typeNull;
  std::vector<uint8_t> data;
  std::vector<AEDesc> items;    // lists
  std::vector<AEKeyword> keys;  // records and events: keys[i] names items[i]
  AEEventClass eventClass = 0;  // Apple events
  AEEventID eventID = 0;
};
using AEDescList = AEDesc;
using AERecord = AEDesc;
using AppleEvent = AEDesc;
using AEAddressDesc = AEDesc;

OSErr AECreateDesc(DescType type, const void* data, Size size, AEDesc* result);
OSErr AEDisposeDesc(AEDesc* desc);
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result);
OSErr AECreateList(const void* factoring, Size factoredSize, Boolean isRecord, AEDescList* result);
OSErr AECountItems(const AEDescList* list, long* count);
// index 0 (or count + 1) appends; 1..count replaces.
OSErr AEPutPtr(AEDescList* list, long index, DescType type, const void* data, Size size);
OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc);
// Items are numbered from 1. The type must be the item's or typeWildCard.
OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword, DescType* typeCode,
                  void* data, Size maxSize, Size* actualSize);
OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword, AEDesc* result);

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target, AEReturnID returnID,
                         AETransactionID transactionID, AppleEvent* result);
OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data, Size size);
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode, void* data,
                    Size maxSize, Size* actualSize);
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result);
// For parameters too large to copy (a partner's request of many megabytes):
// the parameter's descriptor in place (null when there is none), and a
// parameter whose data moves into the event.
const AEDesc* AEParamDescInPlace(const AppleEvent* event, AEKeyword keyword);
AEDesc* AEParamDescInPlace(AppleEvent* event, AEKeyword keyword);
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, AEDesc&& desc);
// keyEventClassAttr and keyEventIDAttr, as typeType.
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* data, Size maxSize, Size* actualSize);

using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply, SRefCon refCon);
using AEEventHandlerUPP = AEEventHandlerProcPtr;
inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr p) { return p; }
inline void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}
// One handler per class and ID (a new one replaces the old); typeWildCard
// as the class or ID takes what no exact handler takes.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, SRefCon refCon,
                            Boolean isSysHandler);
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, Boolean isSysHandler);
// Gives the event to its handler with an empty reply; errAEEventNotHandled
// without one.
OSErr AESendToSelf(const AppleEvent* event, AppleEvent* reply);
// Turns a Carbon event of class 'eppc' into its Apple event and handles it
// (AESendToSelf); errAENotAppleEvent for another event.
OSStatus AEProcessEvent(EventRef event);
// The Apple event a Carbon event of class 'eppc' carries.
OSErr AppleEventFromEventRef(EventRef event, AppleEvent* result);
// Lets 'eppc' events that reach the application target go to AEProcessEvent.
void InstallAppleEventDispatch();
// Forgets every handler (for tests).
void ResetAppleEvents();
