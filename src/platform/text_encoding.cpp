/*
 * Converts text between UTF-8, Latin-1, Mac Roman and Unicode code points. Conversions out of
 * UTF-8 first decode the whole input strictly into code points, then map each to one byte, so
 * malformed input fails before any output is built. Conversions into UTF-8 widen each byte to a
 * code point and append its encoding. The one table serves both Mac Roman directions: indexed by
 * byte one way, searched by value the other. No state is kept between calls.
 */
#include "platform/text_encoding.h"

namespace vx {

namespace {

// Unicode of the Mac Roman bytes 0x80 to 0xFF; 0x00 to 0x7F are ASCII.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

}  // namespace

// Gives the number of bytes used, or 0 for empty, cut-off or malformed input, in which case `c` is
// left untouched. E2 82 AC starts with cp = 2, becomes 0x82, then 0x20AC, and gives 3.
int DecodeUtf8Char(std::string_view text, char32_t& c) {
  if (text.empty()) return 0;
  const unsigned char lead = (unsigned char)text[0];
  char32_t cp;
  int extra;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07;
    extra = 3;
  } else {
    return 0;
  }
  // The lead byte and `extra` more must be present, or the loop would read past the view.
  if (text.size() <= size_t(extra)) return 0;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = (unsigned char)text[size_t(k)];
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // The shortest form only: an overlong form could smuggle a slash or a
  // zero past a check that looks at bytes.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // C0 AF decodes to 0x2F, below the two-byte minimum 0x80, and is refused; so are surrogates.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  c = cp;
  return extra + 1;
}

bool DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const int n = DecodeUtf8Char(text.substr(i), cp);
    // Stopping here also keeps the loop from standing still, since `i` advances by `n`.
    if (n == 0) {
      out.clear();
      return false;
    }
    out += cp;
    i += size_t(n);
  }
  return true;
}

bool IsValidUtf8(std::string_view text) {
  std::u32string tmp;
  return DecodeUtf8(text, tmp);
}

// `out` needs room for four bytes; no terminating zero is written. 0xE9 becomes C3 A9.
int EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  if (c > 0x10FFFF) return 0;
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

// A value above 0x10FFFF encodes to length 0, so nothing is appended.
void AppendUtf8(std::string& out, char32_t c) {
  char buf[4];
  out.append(buf, size_t(EncodeUtf8(c, buf)));
}

std::string_view Utf8Prefix(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[cut] is the first byte dropped; while it is a continuation byte the cut would split a
  // character. For 61 C3 A9 and limit 2, the cut moves back to 1.
  size_t cut = limit;
  while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that 0xE9 does not turn negative and widen to a huge code point.
  for (unsigned char c : text) AppendUtf8(out, char32_t(c));
  return out;
}

bool Utf8ToLatin1(std::string_view text, std::string& out) {
  // `text` must not view `out`, which is emptied before `text` is read.
  out.clear();
  std::u32string cps;
  if (!DecodeUtf8(text, cps)) return false;
  bool all = true;
  for (char32_t c : cps) {
    all = all && c <= 0xFF;
    out += c <= 0xFF ? char(c) : '?';
  }
  // False with a filled `out` means some characters became '?'; after malformed input `out` is
  // empty.
  return all;
}

std::string MacRomanToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) AppendUtf8(out, c < 0x80 ? char32_t(c) : char32_t(kMacRomanHigh[c - 0x80]));
  return out;
}

// Malformed UTF-8 fails even when `lossy`; a '?' substitution still counts as success.
bool Utf8ToMacRoman(std::string_view text, std::string& out, bool lossy) {
  out.clear();
  std::u32string cps;
  if (!DecodeUtf8(text, cps)) return false;
  for (char32_t c : cps) {
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    int found = -1;
    for (int i = 0; i < 128; ++i) {
      if (kMacRomanHigh[i] == c) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      if (!lossy) {
        out.clear();
        return false;
      }
      out += '?';
    } else {
      // 0x20AC sits at index 91, giving byte 0xDB.
      out += char(0x80 + found);
    }
  }
  return true;
}

}  // namespace vx
