// What the suitcase dialogs share: their texts from the string tables, and
// the notifications their trees send (a base plus the tree's ID).
#pragma once

#include <cstdint>
#include <string>

#include "platform/bundle.h"
#include "platform/text_encoding.h"

inline std::string SuitcaseText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

inline constexpr uint32_t kSuitcaseTreeSelectionChanged = 0xDE6D0000u;
inline constexpr uint32_t kSuitcaseTreeDoubleClick = 0xDFFC0000u;

// Names of family records and suitcase fonts are counted strings of at most
// 255 bytes in Mac Roman: shown as UTF-8, and typed names kept in Mac Roman
// (characters it lacks become "?").
inline std::string ShownName(const std::string& macRoman) {
  return vx::MacRomanToUtf8(std::string_view(macRoman).substr(0, 255));
}
inline std::string MacRomanName(const std::string& utf8) {
  std::string out;
  if (!vx::Utf8ToMacRoman(utf8, out, true)) out = utf8;
  return out.substr(0, 255);
}
