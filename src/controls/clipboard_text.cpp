// The controls' clipboard text over the platform's scrap ('TEXT' holds
// UTF-8 there).
#include "controls/clipboard_text.h"

#include <vector>

#include "controls/te32k.h"
#include "platform/carbon/clipboard.h"

void WriteClipboardText(const std::string& utf8) {
  // Clearing comes first because it starts a new scrap; a reference fetched earlier would no
  // longer be valid.
  ClearCurrentScrap();
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) == noErr)
    PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, int32_t(utf8.size()), utf8.data());
}

// Zero stands for an empty text as well as for no text or a failed call.
int32_t ClipboardTextSize() {
  ScrapRef scrap = nullptr;
  int32_t size = 0;
  if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr) return 0;
  return size;
}

// On failure the caller's string is left as it was.
bool ReadClipboardText(std::string* utf8) {
  ScrapRef scrap = nullptr;
  int32_t size = 0;
  if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr || size < 0)
    return false;
  // The extra byte keeps the buffer non-empty when the text has size 0.
  std::vector<char> bytes(size_t(size) + 1);
  if (GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes.data()) != noErr) return false;
  *utf8 = TE32KValidUTF8(bytes.data(), size);
  return true;
}
