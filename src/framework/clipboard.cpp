// The clipboard connection over the platform's flavour store.
#include "framework/clipboard.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/carbon/unicode_text.h"
#include "platform/exception.h"
#include "platform/text_encoding.h"

namespace {

// Keeps one process-wide clipboard connection and moves data between it and the platform's
// pasteboard and scrap. Opening a connection replaces the previous one and fetches both stores;
// the calls that read, write or test a named format open one themselves when none exists. Writes
// check the size and then go to the chosen store, while reads collect bytes in a vector and copy
// them into a new handle. The two text queries reopen the connection each time, so a pointer to
// the earlier connection dangles afterwards. Platform results land in the connection's status
// field, which later steps overwrite.
void ReleaseConnection(ClipboardConnection* c) {
  if (c && c->pasteboard) PasteboardRelease(c->pasteboard);
}

// Releasing the pasteboard belongs to the deleter, so replacing or resetting gOwned gives the
// reference back without a separate call.
struct ConnectionDeleter {
  void operator()(ClipboardConnection* c) const {
    ReleaseConnection(c);
    delete c;
  }
};
std::unique_ptr<ClipboardConnection, ConnectionDeleter> gOwned;

// Opens only when there is no connection at all. A bare one made by EmptyClipboard is returned as
// it is, with a null pasteboard, and pasteboard calls on it then throw.
ClipboardConnection& Connection() {
  if (!gOwned) OpenClipboard(false);
  return *gOwned;
}

[[noreturn]] void Assert() { throw LException(FourCC("asrt")); }

bool IsUtf8Text(const ClipFormat& f, bool pasteboard) {
  // Which field of the format counts depends on the store: the flavour string for the pasteboard,
  // the translated number for the scrap.
  return pasteboard ? f.flavor == kUTF8TextFlavor : TranslateScrapFormat(f.number) == kScrapFlavorTypeText;
}
bool IsUtf16Text(const ClipFormat& f, bool pasteboard) {
  return pasteboard ? f.flavor == kUTF16TextFlavor : TranslateScrapFormat(f.number) == kScrapFlavorTypeUnicode;
}

// A handle holding the bytes and `zeros` terminating zero bytes; null when
// the size is out of bounds or memory runs out.
HGLOBAL MakeHandle(const void* data, size_t size, size_t zeros) {
  // The limit covers the data alone; the terminating zeros come on top of it.
  if (size > kMaxClipboardBytes) return nullptr;
  // GMEM_ZEROINIT supplies the terminator, since the copy below fills only the first `size` bytes.
  // Three bytes of text with one zero make a four-byte block.
  HGLOBAL h = GlobalAlloc(GMEM_ZEROINIT, size + zeros);
  if (!h) return nullptr;
  if (size) std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  return h;
}

// The bytes of a flavour of the first item that has it.
bool ReadPasteboardFlavor(PasteboardRef pb, const std::string& flavor, std::vector<uint8_t>* data) {
  UInt32 count = 0;
  if (!pb || PasteboardGetItemCount(pb, &count) != noErr) return false;
  // Pasteboard items are numbered from 1, hence the inclusive upper bound. An item that fails to
  // give its identifier or the flavour is passed over and the next one is tried.
  for (UInt32 i = 1; i <= count; ++i) {
    PasteboardItemID item = 0;
    if (PasteboardGetItemIdentifier(pb, i, &item) != noErr) continue;
    if (PasteboardCopyItemFlavorData(pb, item, flavor, data) == noErr) return true;
  }
  return false;
}

bool FirstItemHas(PasteboardRef pb, const std::string& flavor) {
  PasteboardItemID item = 0;
  std::vector<std::string> flavors;
  if (!pb || PasteboardGetItemIdentifier(pb, 1, &item) != noErr) return false;
  if (PasteboardCopyItemFlavors(pb, item, &flavors) != noErr) return false;
  for (const std::string& f : flavors)
    if (f == flavor) return true;
  return false;
}

// The item that a write puts its flavours in: the first, else item 1.
PasteboardItemID WriteItem(PasteboardRef pb) {
  PasteboardItemID item = 0;
  // Reusing the first item is what lets successive writes of different flavours end up as
  // alternatives of one item.
  if (PasteboardGetItemIdentifier(pb, 1, &item) == noErr) return item;
  return 1;
}

// Asks for the size first, then for the data. Empty data counts as absent, and the size is checked
// before the buffer grows to it.
bool ReadScrap(ClipboardConnection& c, ScrapFlavorType type, std::vector<uint8_t>* data) {
  if (!c.scrap) Assert();
  int32_t size = 0;
  c.status = GetScrapFlavorSize(c.scrap, type, &size);
  if (c.status != noErr || size < 1 || size_t(size) > kMaxClipboardBytes) return false;
  data->resize(size_t(size));
  int32_t got = size;
  c.status = GetScrapFlavorData(c.scrap, type, &got, data->data());
  // A count that differs from the announced size is treated as a failed read, so partly filled
  // data is not passed on.
  if (c.status != noErr || got != size) return false;
  return true;
}

std::string Utf16Bytes(const std::vector<uint8_t>& data) {
  // Halving drops an odd last byte: 7 bytes give 3 UTF-16 units. The copy keeps the machine's byte
  // order.
  std::u16string u(data.size() / 2, u'\0');
  if (!u.empty()) std::memcpy(u.data(), data.data(), u.size() * 2);
  return vx::carbon::Utf16ToUtf8(u);
}

// The text of a UTF-16 flavour as a UTF-8 handle, zero-terminated.
HGLOBAL Utf16Handle(const std::vector<uint8_t>& data) {
  std::string utf8 = Utf16Bytes(data);
  return MakeHandle(utf8.data(), utf8.size(), 1);
}

}  // namespace

// The pointer is borrowed and is null when no connection is open. Opening or closing the clipboard
// ends its life.
const ClipboardConnection* CurrentClipboardConnection() { return gOwned.get(); }

ScrapFlavorType TranslateScrapFormat(uint32_t number) {
  switch (number) {
    case CF_AICB:
      return FourCC("AICB");
    case CF_PICT:
      return kScrapFlavorTypePicture;
    case CF_TEXT:
      return kScrapFlavorTypeText;
    case CF_UNICODETEXT:
      return kScrapFlavorTypeUnicode;
    default:
      // Any other number is taken to be a four-character code already, which is how FourCC("EPSF")
      // in the fallback table of GetClipboardData passes through unchanged.
      return number;
  }
}

bool OpenClipboard(bool clear) {
  // The old connection goes first, so its pasteboard is released before a new one is created.
  CloseClipboard();
  gOwned.reset(new ClipboardConnection);
  ClipboardConnection& c = *gOwned;
  c.status = GetCurrentScrap(&c.scrap);
  PasteboardRef pb = nullptr;
  c.status = PasteboardCreate(kPasteboardClipboard, &pb);
  // A new connection holds no pasteboard before this point, so the clear
  // flag has nothing to clear.
  (void)clear;
  c.pasteboard = pb;
  return true;
}

void CloseClipboard() { gOwned.reset(); }

bool EmptyClipboard() {
  // This connection has a scrap but no pasteboard, so only the scrap is emptied. To clear both,
  // OpenClipboard must come first.
  if (!gOwned) gOwned.reset(new ClipboardConnection);  // a bare connection
  ClipboardConnection& c = *gOwned;
  c.status = ClearCurrentScrap();
  // Clearing invalidates the scrap reference obtained earlier, so a fresh one is fetched for the
  // writes that follow.
  c.status = GetCurrentScrap(&c.scrap);
  if (c.pasteboard) c.status = PasteboardClear(c.pasteboard);
  return true;
}

void SetClipboardBytes(bool usePasteboard, const ClipFormat& format, const void* bytes, size_t length) {
  ClipboardConnection& c = Connection();
  // Null bytes are accepted with length 0, which writes an empty flavour. Refused input only sets
  // the status; nothing is thrown.
  if (length > kMaxClipboardBytes || (!bytes && length)) {
    c.status = paramErr;
    return;
  }
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (usePasteboard) {
    if (!c.pasteboard) Assert();
    c.status = PasteboardPutItemFlavor(c.pasteboard, WriteItem(c.pasteboard), format.flavor,
                                       std::vector<uint8_t>(p, p + length), 0);
  } else {
    if (!c.scrap) Assert();
    // The narrowing to int32_t cannot overflow, because the length was held to 256 MB above.
    c.status = PutScrapFlavor(c.scrap, TranslateScrapFormat(format.number), 0, int32_t(length), bytes);
  }
}

void SetClipboardData(bool usePasteboard, const ClipFormat& format, HGLOBAL handle) {
  if (!handle) return;
  // The lock state is noted so that a handle the caller had already locked stays locked, and the
  // caller's pointer into it remains usable.
  bool wasLocked = GlobalIsLocked(handle);
  const void* data = GlobalLock(handle);
  SetClipboardBytes(usePasteboard, format, data, GlobalSize(handle));
  if (!wasLocked) GlobalUnlock(handle);
}

void SetClipboardText(const char* bytes, int32_t length, bool bytesAreUtf8) {
  if (!bytes || length < 1 || size_t(length) > kMaxClipboardBytes) return;
  std::string_view raw(bytes, size_t(length));
  // Bytes said to be UTF-8 that are not go the way of other bytes: the
  // clipboard never holds invalid UTF-8 under the UTF-8 flavour.
  std::string utf8 = vx::IsValidUtf8(raw) ? std::string(raw) : vx::MacRomanToUtf8(raw);
  (void)bytesAreUtf8;
  std::u16string utf16;
  // The conversion comes before either write, so text that fails to convert leaves the clipboard
  // as it was.
  if (!vx::carbon::Utf8ToUtf16(utf8, utf16)) return;
  SetClipboardBytes(true, kUTF8TextFlavor, utf8.data(), utf8.size());
  // The length is in bytes, two for each UTF-16 unit. No terminator is stored; the reading side
  // adds it.
  SetClipboardBytes(true, kUTF16TextFlavor, utf16.data(), utf16.size() * 2);
}

bool IsClipboardFormatAvailable(bool usePasteboard, const ClipFormat& format) {
  ClipboardConnection& c = Connection();
  // The scrap may have been replaced by another program since the connection was opened, so its
  // reference is renewed before the question.
  c.status = GetCurrentScrap(&c.scrap);
  if (usePasteboard) {
    if (!c.pasteboard) Assert();
    PasteboardSynchronize(c.pasteboard);
    // Only the first item is asked, and the scrap fallbacks of GetClipboardData are not
    // considered.
    return FirstItemHas(c.pasteboard, format.flavor);
  }
  int32_t size = 0;
  return GetScrapFlavorSize(c.scrap, TranslateScrapFormat(format.number), &size) == noErr;
}

HGLOBAL GetClipboardData(bool usePasteboard, const ClipFormat& format) {
  ClipboardConnection& c = Connection();
  std::vector<uint8_t> data;
  // The terminator follows the requested format, not the store that finally answers, so a UTF-8
  // request served from the scrap's CF_TEXT still gets one zero byte.
  size_t zeros = IsUtf8Text(format, usePasteboard) ? 1 : IsUtf16Text(format, usePasteboard) ? 2 : 0;
  if (usePasteboard) {
    if (!c.pasteboard) Assert();
    PasteboardSynchronize(c.pasteboard);
    if (!ReadPasteboardFlavor(c.pasteboard, format.flavor, &data)) {
      // When the pasteboard lacks one of these four flavours, the matching scrap format is tried
      // instead. Other flavours have no second source and give null.
      static const struct {
        const char* flavor;
        uint32_t scrap;
      } kFallback[] = {{kPictFlavor, CF_PICT},
                       {kUTF8TextFlavor, CF_TEXT},
                       {kUTF16TextFlavor, CF_UNICODETEXT},
                       {kEPSFlavor, FourCC("EPSF")}};
      bool found = false;
      for (const auto& f : kFallback)
        if (format.flavor == f.flavor) {
          c.status = GetCurrentScrap(&c.scrap);
          found = ReadScrap(c, TranslateScrapFormat(f.scrap), &data);
          break;
        }
      if (!found) return nullptr;
    }
  } else {
    if (!ReadScrap(c, TranslateScrapFormat(format.number), &data)) return nullptr;
  }
  if (data.size() > kMaxClipboardBytes) return nullptr;
  return MakeHandle(data.data(), data.size(), zeros);
}

HGLOBAL GetClipboardText() {
  // Reopening gives a fresh connection, whatever the caller had open, and leaves it open on
  // return.
  OpenClipboard(false);
  ClipboardConnection& c = *gOwned;
  if (!c.pasteboard) return nullptr;
  PasteboardSynchronize(c.pasteboard);
  std::vector<uint8_t> data;
  // UTF-8 first (only when it is valid UTF-8), then UTF-16.
  if (ReadPasteboardFlavor(c.pasteboard, kUTF8TextFlavor, &data) && !data.empty() &&
      data.size() <= kMaxClipboardBytes &&
      vx::IsValidUtf8(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())))
    return MakeHandle(data.data(), data.size(), 1);
  // At least two bytes are needed for one UTF-16 unit. The size limit is checked again on the
  // converted UTF-8, which can be longer than its source.
  if (ReadPasteboardFlavor(c.pasteboard, kUTF16TextFlavor, &data) && data.size() >= 2 &&
      data.size() <= kMaxClipboardBytes)
    return Utf16Handle(data);
  return nullptr;
}

bool IsClipboardTextAvailable() {
  OpenClipboard(false);
  ClipboardConnection& c = *gOwned;
  if (!c.pasteboard) return false;
  PasteboardSynchronize(c.pasteboard);
  std::vector<uint8_t> data;
  // Any bytes under either flavour count here; the UTF-8 check is made only when GetClipboardText
  // reads them.
  for (const char* flavor : {kUTF8TextFlavor, kUTF16TextFlavor})
    if (ReadPasteboardFlavor(c.pasteboard, flavor, &data) && !data.empty()) return true;
  return false;
}
