// One flavour store behind the Pasteboard and Scrap calls, and the bridge
// to the system clipboard.
#include "platform/carbon/clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/carbon/unicode_text.h"
#include "platform/text_encoding.h"

// Scrap and clipboard-pasteboard calls work on the single Store inside C(), while a
// PasteboardCreate under another name gets a Store of its own. Writes go through Put, which adds a
// flavour to an item and, for the clipboard, passes text on to the system through MirrorText.
// System text comes in only through TakeSystemText, run by GetCurrentScrap and
// PasteboardSynchronize, so the other read calls see the store as the last of these left it. The
// last text seen or sent is remembered, which keeps the program's own text from coming back as a
// change.
struct OpaqueScrapRef {};

namespace {

constexpr const char* kUtf8 = "public.utf8-plain-text";
constexpr const char* kUtf16 = "public.utf16-plain-text";

struct Item {
  PasteboardItemID id;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> flavors;
};

struct Store {
  std::vector<Item> items;
  // Set by TakeSystemText and cleared by a clipboard Put; PasteboardSynchronize derives its
  // ownership answer from it.
  bool fromSystem = false;
};

}  // namespace

struct OpaquePasteboardRef {
  std::string name;
  Store* store;
  // Null for the clipboard, whose store belongs to C(); other calls test this to tell the two
  // kinds apart.
  std::unique_ptr<Store> own;  // private pasteboards
};

namespace {

struct Clipboard {
  Store store;
  OpaqueScrapRef scrap;
  std::function<bool(std::string*)> read;
  std::function<void(const std::string&)> write;
  std::string lastSystemText;
  bool haveLast = false;
};

// Allocated once and never deleted, so the addresses of its store and scrap, which callers hold as
// references, stay good until the process ends.
Clipboard& C() {
  static auto* c = new Clipboard;
  return *c;
}

std::string FlavorName(ScrapFlavorType type) {
  if (type == kScrapFlavorTypeText) return kUtf8;
  if (type == kScrapFlavorTypeUnicode) return kUtf16;
  if (type == kScrapFlavorTypePicture) return "com.apple.pict";
  return "CorePasteboardFlavorType 0x" + [&] {
    // Eight hex digits and the terminator: a type of 0x41424344 gives "CorePasteboardFlavorType
    // 0x41424344".
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", type);
    return std::string(hex);
  }();
}

// Item 0 matches every item, which is how the Scrap reads search; the first match in store order
// wins. The pointer leads into the store and is good only until the store changes, so callers copy
// from it at once.
const std::vector<uint8_t>* FindFlavor(const Store& store, PasteboardItemID item, const std::string& flavor) {
  for (const Item& i : store.items)
    if (i.id == item || item == 0)
      for (const auto& [name, data] : i.flavors)
        if (name == flavor) return &data;
  return nullptr;
}

// The system clipboard's text replaces the store when it changed there.
bool TakeSystemText() {
  Clipboard& c = C();
  std::string text;
  if (!c.read || !c.read(&text)) return false;
  if (c.haveLast && text == c.lastSystemText) return false;
  // Remembered before the checks below, so empty or invalid text is turned down once, leaves the
  // store as it was, and is not examined again until it changes.
  c.lastSystemText = text;
  c.haveLast = true;
  // Text from outside the program: only valid UTF-8 comes in.
  if (text.empty() || !vx::IsValidUtf8(text)) return false;
  c.store.items.clear();
  c.store.items.push_back({1, {{kUtf8, std::vector<uint8_t>(text.begin(), text.end())}}});
  c.store.fromSystem = true;
  return true;
}

// Sends a text flavour to the system clipboard; other flavours, and UTF-8 that is not valid, stay
// in the store only.
void MirrorText(const std::string& flavor, const std::vector<uint8_t>& data) {
  Clipboard& c = C();
  std::string text;
  if (flavor == kUtf8) {
    text.assign(data.begin(), data.end());
    if (!vx::IsValidUtf8(text)) return;
  } else if (flavor == kUtf16) {
    // Whole 16-bit units only: 5 bytes give 2 units and the last byte is dropped.
    std::u16string u(data.size() / 2, u'\0');
    std::memcpy(u.data(), data.data(), u.size() * 2);
    text = vx::carbon::Utf16ToUtf8(u);
  } else {
    return;
  }
  // Recorded so that reading this same text back counts as no change; otherwise TakeSystemText
  // would clear the store and lose the other flavours put beside it.
  c.lastSystemText = text;
  c.haveLast = true;
  if (c.write) c.write(text);
}

OSStatus Put(Store& store, bool isClipboard, PasteboardItemID item, const std::string& flavor,
             const std::vector<uint8_t>& data) {
  if (!item) return badPasteboardItemErr;
  auto it = std::find_if(store.items.begin(), store.items.end(), [&](const Item& i) { return i.id == item; });
  if (it == store.items.end()) {
    store.items.push_back({item, {}});
    // push_back may move the items, so the iterator is taken afresh.
    it = store.items.end() - 1;
  }
  // A flavour is never overwritten: the store must be cleared before the same one can be put into
  // an item again.
  for (const auto& f : it->flavors)
    if (f.first == flavor) return duplicatePasteboardFlavorErr;
  it->flavors.emplace_back(flavor, data);
  if (isClipboard) {
    store.fromSystem = false;
    MirrorText(flavor, data);
  }
  return noErr;
}

}  // namespace

// Scrap ------------------------------------------------------------------------

OSStatus GetCurrentScrap(ScrapRef* scrap) {
  if (!scrap) return paramErr;
  TakeSystemText();
  *scrap = &C().scrap;
  return noErr;
}

OSStatus ClearCurrentScrap() {
  C().store.items.clear();
  return noErr;
}

OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags, int32_t size, const void* data) {
  if (scrap != &C().scrap || size < 0 || (size && !data)) return paramErr;
  auto bytes = static_cast<const uint8_t*>(data);
  // Scrap flavours all go into item 1, the identifier TakeSystemText also uses, so putting 'TEXT'
  // over system text without clearing first ends in paramErr.
  OSStatus r = Put(C().store, true, 1, FlavorName(type), std::vector<uint8_t>(bytes, bytes + size));
  return r == duplicatePasteboardFlavorErr ? OSStatus(paramErr) : r;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, int32_t* size) {
  if (scrap != &C().scrap || !size) return paramErr;
  const std::vector<uint8_t>* data = FindFlavor(C().store, 0, FlavorName(type));
  if (!data) return noTypeErr;
  *size = int32_t(data->size());
  return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, int32_t* size, void* data) {
  if (scrap != &C().scrap || !size || *size < 0) return paramErr;
  const std::vector<uint8_t>* bytes = FindFlavor(C().store, 0, FlavorName(type));
  if (!bytes) return noTypeErr;
  *size = std::min<int32_t>(*size, int32_t(bytes->size()));
  if (*size) std::memcpy(data, bytes->data(), size_t(*size));
  return noErr;
}

// Pasteboard -------------------------------------------------------------------

OSStatus PasteboardCreate(const std::string& name, PasteboardRef* outPasteboard) {
  if (!outPasteboard) return paramErr;
  // Each call makes a new handle: those for the clipboard share one store, while two private ones
  // of the same name share nothing.
  auto* p = new OpaquePasteboardRef;
  p->name = name;
  if (name == kPasteboardClipboard) {
    p->store = &C().store;
  } else {
    p->own = std::make_unique<Store>();
    p->store = p->own.get();
  }
  *outPasteboard = p;
  return noErr;
}

// Frees a private store with its handle; the clipboard's contents outlive theirs.
void PasteboardRelease(PasteboardRef pasteboard) { delete pasteboard; }

OSStatus PasteboardClear(PasteboardRef pasteboard) {
  if (!pasteboard) return paramErr;
  pasteboard->store->items.clear();
  return noErr;
}

PasteboardSyncFlags PasteboardSynchronize(PasteboardRef pasteboard) {
  if (!pasteboard || pasteboard->own) return 0;
  if (TakeSystemText()) return kPasteboardModified;
  // Reports modified only on the call that takes the text in; later calls give 0 until the program
  // puts a flavour itself.
  return C().store.fromSystem ? 0u : UInt32(kPasteboardClientIsOwner);
}

OSStatus PasteboardPutItemFlavor(PasteboardRef pasteboard, PasteboardItemID item, const std::string& flavor,
                                 const std::vector<uint8_t>& data, PasteboardFlavorFlags) {
  if (!pasteboard) return paramErr;
  return Put(*pasteboard->store, !pasteboard->own, item, flavor, data);
}

OSStatus PasteboardGetItemCount(PasteboardRef pasteboard, UInt32* count) {
  if (!pasteboard || !count) return paramErr;
  *count = UInt32(pasteboard->store->items.size());
  return noErr;
}

OSStatus PasteboardGetItemIdentifier(PasteboardRef pasteboard, UInt32 index, PasteboardItemID* item) {
  if (!pasteboard || !item) return paramErr;
  if (index < 1 || index > pasteboard->store->items.size()) return badPasteboardIndexErr;
  *item = pasteboard->store->items[index - 1].id;
  return noErr;
}

OSStatus PasteboardCopyItemFlavors(PasteboardRef pasteboard, PasteboardItemID item, std::vector<std::string>* flavors) {
  if (!pasteboard || !flavors) return paramErr;
  for (const Item& i : pasteboard->store->items)
    if (i.id == item) {
      flavors->clear();
      for (const auto& f : i.flavors) flavors->push_back(f.first);
      return noErr;
    }
  return badPasteboardItemErr;
}

OSStatus PasteboardCopyItemFlavorData(PasteboardRef pasteboard, PasteboardItemID item, const std::string& flavor,
                                      std::vector<uint8_t>* data) {
  if (!pasteboard || !data || !item) return paramErr;
  const std::vector<uint8_t>* bytes = FindFlavor(*pasteboard->store, item, flavor);
  if (!bytes) return badPasteboardFlavorErr;
  *data = *bytes;
  return noErr;
}

void SetSystemClipboardBridge(std::function<bool(std::string*)> read, std::function<void(const std::string&)> write) {
  Clipboard& c = C();
  c.read = std::move(read);
  c.write = std::move(write);
  // The next look takes the new reader's text even if it equals the last one seen.
  c.haveLast = false;
}

void ResetClipboard() {
  Clipboard& c = C();
  // Emptied in place, so clipboard handles made earlier still point at a live store.
  c.store.items.clear();
  c.store.fromSystem = false;
  c.read = nullptr;
  c.write = nullptr;
  c.haveLast = false;
  c.lastSystemText.clear();
}
