// The clipboard for the rest of the program, in the Windows manner: open a
// connection, empty the clipboard, put data under a format, ask for a
// format, get data, close; and two text shortcuts. Each call says whether
// it means the pasteboard (formats named by type identifiers) or the scrap
// (four-character flavours, some given by number). Text is written as UTF-8
// and UTF-16 and read back preferring UTF-8; only valid UTF-8 ever comes out
// as text, and sizes are checked before anything is copied.
//
// Copying: OpenClipboard(false); EmptyClipboard(); SetClipboardText(...) or
// SetClipboardData(...); CloseClipboard(). Pasting: OpenClipboard(false);
// IsClipboardFormatAvailable(...); GetClipboardData(...); CloseClipboard().
// Data comes back in a new handle (GlobalAlloc) that the caller frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/settings/system_services.h"
#include "platform/carbon/clipboard.h"

// A format: a pasteboard type identifier or a scrap format number (4 'AICB',
// 0x1001 'PICT', 0x1000 'TEXT', 0x100C 'utxt', else the flavour code).
struct ClipFormat {
  ClipFormat(const char* flavor) : flavor(flavor ? flavor : "") {}
  ClipFormat(uint32_t number) : number(number) {}
  std::string flavor;
  uint32_t number = 0;
};

enum : uint32_t { CF_AICB = 4, CF_TEXT = 0x1000, CF_PICT = 0x1001, CF_UNICODETEXT = 0x100C };
inline constexpr const char* kUTF8TextFlavor = "public.utf8-plain-text";
inline constexpr const char* kUTF16TextFlavor = "public.utf16-plain-text";
inline constexpr const char* kPictFlavor = "com.apple.pict";
inline constexpr const char* kEPSFlavor = "com.adobe.encapsulated-postscript";
// Clipboard data larger than this is not read or written.
inline constexpr size_t kMaxClipboardBytes = size_t(256) << 20;

// The current connection: the scrap, the last status, the pasteboard.
struct ClipboardConnection {
  ScrapRef scrap = nullptr;
  OSStatus status = 0;
  PasteboardRef pasteboard = nullptr;
};
const ClipboardConnection* CurrentClipboardConnection();

// The scrap flavour a format number stands for.
ScrapFlavorType TranslateScrapFormat(uint32_t number);

bool OpenClipboard(bool clear);
void CloseClipboard();
bool EmptyClipboard();
// The handle stays the caller's. A connection without the pasteboard or
// scrap it needs throws LException('asrt').
void SetClipboardData(bool usePasteboard, const ClipFormat& format, HGLOBAL handle);
void SetClipboardBytes(bool usePasteboard, const ClipFormat& format, const void* bytes, size_t length);
// Text of `length` bytes (below 1: nothing). UTF-8 goes as it is; other
// bytes are read in the application's encoding and stored as UTF-8. Both
// UTF-8 and UTF-16 flavours are written, in one item.
void SetClipboardText(const char* bytes, int32_t length, bool bytesAreUtf8);
bool IsClipboardFormatAvailable(bool usePasteboard, const ClipFormat& format);
// A new handle with the data, plus a terminating zero for text formats
// (one byte for UTF-8 and 'TEXT', two for UTF-16 and 'utxt'); null when
// the format is not there.
HGLOBAL GetClipboardData(bool usePasteboard, const ClipFormat& format);
// The clipboard's text as zero-terminated UTF-8 in a new handle, or null.
HGLOBAL GetClipboardText();
bool IsClipboardTextAvailable();
