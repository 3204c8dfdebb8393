// UTF-8 and UTF-16 conversions of the window platform.
#include "platform/carbon/unicode_text.h"

#include "platform/text_encoding.h"

namespace vx::carbon {

bool Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
  out.clear();
  std::u32string cps;
  // Decoding finishes before anything is appended, which is what keeps `out` empty on failure.
  if (!DecodeUtf8(utf8, cps)) return false;
  out.reserve(cps.size());
  for (char32_t c : cps) {
    if (c >= 0x10000) {
      // U+1F600 becomes 0xF600 here; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200
      // give 0xDE00.
      c -= 0x10000;
      out.push_back(char16_t(0xD800 + (c >> 10)));
      out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return true;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // The length test comes before the look at the next unit, so a high surrogate at the very end
    // falls to the replacement branch.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace vx::carbon
