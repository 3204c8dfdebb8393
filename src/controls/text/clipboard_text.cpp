// The controls' clipboard text over the framework's clipboard connection.
#include "controls/text/clipboard_text.h"

#include "controls/text/te32k.h"
#include "framework/clipboard.h"

// Moves text to and from the clipboard, running it through TE32KValidUTF8 in both directions. Each
// call opens and closes the connection itself.
void WriteClipboardText(const std::string& utf8) {
  const std::string valid = TE32KValidUTF8(utf8.data(), int32_t(utf8.size()));
  OpenClipboard(false);
  EmptyClipboard();
  SetClipboardText(valid.data(), int32_t(valid.size()), true);
  CloseClipboard();
}

bool ReadClipboardText(std::string* utf8) {
  OpenClipboard(false);
  HGLOBAL text = GetClipboardText();
  CloseClipboard();
  if (!text) return false;
  const size_t size = GlobalSize(text);
  const auto* bytes = static_cast<const char*>(GlobalLock(text));
  // The handle ends in one terminating zero.
  *utf8 = TE32KValidUTF8(bytes, int32_t(size > 0 ? size - 1 : 0));
  GlobalUnlock(text);
  // The handle belongs to this function once fetched, so it is unlocked and then freed here.
  GlobalFree(text);
  return true;
}

// Reads and repairs the whole text to measure it; each U+FFFD put in counts as three bytes.
int32_t ClipboardTextSize() {
  std::string text;
  return ReadClipboardText(&text) ? int32_t(text.size()) : 0;
}
