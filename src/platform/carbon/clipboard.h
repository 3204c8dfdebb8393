// The clipboard: one in-process store of flavours that both the Pasteboard
// calls (items of flavours named by type identifiers) and the Scrap calls
// (four-character flavours) reach. 'TEXT' holds UTF-8 and is the same as
// "public.utf8-plain-text"; 'utxt' is "public.utf16-plain-text". Text put
// on the clipboard also goes to the system clipboard through a bridge the
// screen back end gives; text that comes back from there is taken only
// when it is valid UTF-8, and drives out what the store held.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/mac_types.h"

// Status codes.
enum : OSStatus {
  noScrapErr = -100,
  noTypeErr = -102,
  badPasteboardSyncErr = -25130,
  badPasteboardIndexErr = -25131,
  badPasteboardItemErr = -25132,
  badPasteboardFlavorErr = -25133,
  duplicatePasteboardFlavorErr = -25134,
  notPasteboardOwnerErr = -25135,
};

// Scrap Manager.
struct OpaqueScrapRef;
using ScrapRef = OpaqueScrapRef*;
using ScrapFlavorType = OSType;
using ScrapFlavorFlags = UInt32;
inline constexpr ScrapFlavorType kScrapFlavorTypeText = FourCC("TEXT");
inline constexpr ScrapFlavorType kScrapFlavorTypeUnicode = FourCC("utxt");
inline constexpr ScrapFlavorType kScrapFlavorTypePicture = FourCC("PICT");
OSStatus GetCurrentScrap(ScrapRef* scrap);
OSStatus ClearCurrentScrap();
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags flags, int32_t size, const void* data);
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, int32_t* size);
// Copies at most *size bytes and sets *size to the number copied.
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, int32_t* size, void* data);

// Pasteboard Manager: the clipboard is "com.apple.pasteboard.clipboard";
// other names make private pasteboards of the process.
struct OpaquePasteboardRef;
using PasteboardRef = OpaquePasteboardRef*;
using PasteboardItemID = uintptr_t;
using PasteboardFlavorFlags = UInt32;
using PasteboardSyncFlags = UInt32;
enum : PasteboardSyncFlags { kPasteboardModified = 1, kPasteboardClientIsOwner = 2 };
inline constexpr const char* kPasteboardClipboard = "com.apple.pasteboard.clipboard";
OSStatus PasteboardCreate(const std::string& name, PasteboardRef* outPasteboard);
void PasteboardRelease(PasteboardRef pasteboard);
OSStatus PasteboardClear(PasteboardRef pasteboard);
// Takes in what changed on the system clipboard since the last look.
PasteboardSyncFlags PasteboardSynchronize(PasteboardRef pasteboard);
OSStatus PasteboardPutItemFlavor(PasteboardRef pasteboard, PasteboardItemID item, const std::string& flavor,
                                 const std::vector<uint8_t>& data, PasteboardFlavorFlags flags);
OSStatus PasteboardGetItemCount(PasteboardRef pasteboard, UInt32* count);
// Items are numbered from 1.
OSStatus PasteboardGetItemIdentifier(PasteboardRef pasteboard, UInt32 index, PasteboardItemID* item);
OSStatus PasteboardCopyItemFlavors(PasteboardRef pasteboard, PasteboardItemID item, std::vector<std::string>* flavors);
OSStatus PasteboardCopyItemFlavorData(PasteboardRef pasteboard, PasteboardItemID item, const std::string& flavor,
                                      std::vector<uint8_t>* data);

// The system clipboard's text: a reader (false for none) and a writer.
void SetSystemClipboardBridge(std::function<bool(std::string*)> read, std::function<void(const std::string&)> write);
// Empties the store and forgets the bridge.
void ResetClipboard();
