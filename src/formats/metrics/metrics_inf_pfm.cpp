// INF and PFM metrics files of Type 1 fonts for Windows.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/metrics/afm_file.h"
#include "formats/metrics/metrics_files.h"
#include "framework/settings/options.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"

namespace {

// Converts a font information record to and from two metrics formats: INF, lines of key and value,
// and PFM, a little-endian binary file. Both writers build the whole file in memory and hand it to
// WriteMetricsFile in one call, and both take the menu name from MenuName, so the two files of a
// font agree on it. The readers load the whole file first and then fill the record in place.
// ReadPFM names characters through the encoding already in the record, so that encoding must be
// set before the call.
std::string ShortName(const char* s, int n) {
  char buffer[256] = {};
  ShortenMenuName(buffer, s, n);
  return buffer;
}

const char* FirstSet(std::initializer_list<const char*> names, const char* fallback) {
  for (const char* n : names)
    if (n && *n) return n;
  return fallback;
}

std::string MenuName(const FONTINFOBLOCK& b) {
  return ShortName(FirstSet({b.menu_name, b.family_name, b.pref_family_name, b.font_name}, "Untitled"), 27);
}

// The low two bits of the flags decide: 1 forces the standard encoding, 0 and 3 rule it out, and 2
// lets the encoding number choose. Under 2, number 2 is always standard, number 4 only with mac
// set and number 1 only without it.
int StandardChoice(int encodingNumber, bool mac, uint16_t flags) {
  int standard = encodingNumber == 2 ? 1 : encodingNumber == 4 ? mac : encodingNumber == 1 ? !mac : 0;
  switch (flags & 3) {
    case 0:
    case 3:
      return 0;
    case 1:
      return 1;
    default:
      return standard;
  }
}

// "(" text ")" of an INF value: the text after "(" up to the last ")".
bool Parenthesised(const std::string& v, std::string& out) {
  if (v.empty() || v[0] != '(') return false;
  const size_t close = v.rfind(')');
  // The length is close - 1 because the text starts at index 1: "(Ab)" has close 3 and gives two
  // characters. Taking the last ")" keeps inner pairs, so "(A (B) C)" gives "A (B) C"; with no ")"
  // the rest of the value is taken.
  out = v.substr(1, close == std::string::npos || close == 0 ? std::string::npos : close - 1);
  return true;
}

}  // namespace

int WriteINF(const FONTINFO* rec, const char* path, uint16_t flags) {
  const FONTINFO& r = *rec;
  const bool mac = (flags & 0x2000) != 0;
  const char* eol = mac ? "\r" : "\r\n";
  const FONTINFOBLOCK& b = r;
  std::ostringstream out;
  auto line = [&](const std::string& s) { out << s << eol; };
  auto named = [&](const char* key, const char* value) {
    if (value) line(std::string(key) + " (" + value + ")");
  };
  named("FontName", b.font_name);
  named("FullName", b.full_name);
  named("AppleName", b.font_name);
  named("FamilyName", b.family_name ? b.family_name : b.pref_family_name);
  named("Version", b.version);
  line(std::string("isFixedPitch ") + (b.is_fixed_pitch ? "true" : "false"));
  const int standard = StandardChoice(r.encodingNumber, mac, flags);
  // A non-zero character set outranks the standard choice, which counts only when the set is 0.
  if (b.ms_charset == 204) {
    line((b.font_style & 1) ? "CharacterSet (cyrillicit.cs)" : "CharacterSet (cyrillicreg.cs)");
    line("Encoding (cyrillic.enc)");
    line("Pi true");
  } else if (b.ms_charset == 238) {
    line("CharacterSet (ce.cs)");
    line("Encoding (ce.enc)");
    line("Pi true");
  } else if (b.ms_charset != 0) {
    line("CharacterSet (custom)");
    line("Encoding (SpecificEncoding)");
    line("Pi true");
  } else if (standard) {
    line("CharacterSet (isoadobe)");
    line("Encoding (StandardEncoding)");
    line("Pi false");
  } else {
    line("CharacterSet (custom)");
    line("Encoding (SpecificEncoding)");
    line("Pi false");
  }
  {
    std::ostringstream angle;
    angle << b.italic_angle;  // the stream's default form: six significant digits
    line("ItalicAngle " + (b.italic_angle == 0 ? std::string("0") : angle.str()));
  }
  line("CapHeight " + std::to_string(r.master.cap_height));
  line("UnderlinePosition " + std::to_string(b.underline_position));
  line("UnderlineThickness " + std::to_string(b.underline_thickness));
  line("StemWidth " + std::to_string(r.master.stem_value_v));
  line(b.panose[1] >= 2 && b.panose[1] <= 10 ? "Serif true" : "Serif false");
  named("AppleName", b.apple_name ? b.apple_name : b.font_name);
  const std::string menu = MenuName(b);
  line("MSMenuName (" + menu + ")");
  line("VPMenuName (" + menu + ")");
  line("WORDMenuName (" + menu + ")");
  if (b.fond_id != 0) line("AppleFONDID " + std::to_string(b.fond_id));
  const bool bold = b.font_style & 32, italic = b.font_style & 1;
  line(std::string("VPStyle (") + (bold && italic ? "T" : bold ? "B" : italic ? "I" : "N") + ")");
  line("WindowsCharSet " + std::to_string(b.ms_charset));
  line("WindowsFirstChar 32");
  line("WindowsLastChar 255");

  return WriteMetricsFile(path, out.str());
}

int ReadINF(FONTINFO* rec, const char* path) {
  FONTINFO& r = *rec;
  std::string text;
  if (!path || !vx::ReadUserFile(path, &text, nullptr, kMetricsFileLimit)) return 1;
  FONTINFOBLOCK& b = r;
  b.panose[0] = 2;
  size_t p = 0;
  while (p < text.size()) {
    // Either CR or LF ends a line, so both line ends of WriteINF work: a CR LF pair yields an
    // extra empty line, which has no blank and is skipped below.
    size_t e = text.find_first_of("\r\n", p);
    if (e == std::string::npos) e = text.size();
    const std::string l = text.substr(p, e - p);
    p = e + 1;
    const size_t blank = l.find(' ');
    if (blank == std::string::npos) continue;
    const std::string key = l.substr(0, blank);
    size_t v0 = blank + 1;
    while (v0 < l.size() && static_cast<unsigned char>(l[v0]) < 33) ++v0;
    const std::string value = l.substr(v0);
    std::string inner;
    auto is = [&](const char* k) { return strcasecmp(key.c_str(), k) == 0; };
    if (is("MSMenuName")) {
      if (Parenthesised(value, inner)) StrAssign(&b.menu_name, inner.c_str());
    } else if (is("AppleName")) {
      if (Parenthesised(value, inner)) StrAssign(&b.apple_name, inner.c_str());
    } else if (is("WindowsCharSet")) {
      int v = 0;
      if (std::sscanf(value.c_str(), " %d", &v) == 1) b.ms_charset = static_cast<uint16_t>(v);
    } else if (is("isFixedPitch")) {
      if (strncasecmp(value.c_str(), "TRUE", 4) == 0) {
        b.is_fixed_pitch = 1;
        b.panose[3] = 9;
      }
    } else if (is("Serif")) {
      if (strncasecmp(value.c_str(), "TRUE", 4) == 0) b.panose[1] = 3;
    } else if (is("VPStyle")) {
      b.font_style = 0;
      for (char c : value) {
        if (c == 'B') {
          b.font_style = 32;
          b.panose[2] = 13;
          break;
        }
        if (c == 'T') {
          b.font_style = 33;
          b.panose[2] = 13;
          break;
        }
        if (c == 'I') {
          b.font_style = 1;
          b.panose[2] = 5;
          break;
        }
        if (c == 'N') {
          b.font_style = 64;
          b.panose[2] = 5;
          break;
        }
      }
    } else if (is("AppleFONDID")) {
      int v = 0;
      if (std::sscanf(value.c_str(), " %d", &v) == 1) b.fond_id = static_cast<uint16_t>(v);
    }
  }
  return 0;
}

// The left code is the low byte, so the table is ordered by right code first and by left code
// within it. Left 65 with right 86 has the key 65 + 86 * 256 = 22081; left 86 with right 65 has
// 16726 and comes earlier.
int ComparePfmKernPairs(const void* a, const void* b) {
  // The pair's first two bytes as a little-endian number: second code high.
  const uint8_t* x = static_cast<const uint8_t*>(a);
  const uint8_t* y = static_cast<const uint8_t*>(b);
  const int kx = x[0] | (x[1] << 8), ky = y[0] | (y[1] << 8);
  return kx < ky ? -1 : (kx > ky ? 1 : 0);
}

int WritePFM(const FONTINFO* rec, const char* path, uint16_t flags, const OPTIONS& preferences) {
  const FONTINFO& r = *rec;
  const FONTINFOBLOCK& b = r;
  const MASTERRECORD& m = r.master;
  const bool symbol = (flags & 0x1000) != 0;
  // When own is set, the record's encoding is used as it stands; this applies to encoding number 0
  // and to a non-zero character set. Otherwise flag value 1 forces encoding 1, and 2 turns
  // encoding 2 into 1. The symbol flag overrides all of this further down.
  const bool own = r.encodingNumber == 0 || b.ms_charset != 0;
  int k = r.encodingNumber;
  if (!own && (flags & 3) < 3) {
    if ((flags & 3) == 1) k = 1;
    if ((flags & 3) == 2 && (k == 1 || k == 2)) k = 1;
  }
  int charset = b.ms_charset;
  if (symbol) {
    k = 2;
    charset = 0;
  }
  // By now own has been computed from the record's character set, so this changes only the byte
  // written at 85 and not the choice of encoding.
  if (charset == 204 && preferences.T1ExportCompatibleCyrillic) charset = 0;
  ENCODING table;
  if (symbol || !own)
    SelectEncoding(k, table, &r.encoding);
  else
    table.Assign(&r.encoding);
  // The result maps both ways: record gives the character index for a code, and code gives the
  // code for a character index, with a negative number where there is none.
  const CHARCODES a = AssignCharCodes(r, table);
  int first = -1, last = -1;
  for (int c = 0; c < 256; ++c)
    if (a.record[c] >= 0) {
      if (first < 0) first = c;
      last = c;
    }
  if (first < 0) return -2;

  int defaultChar = 0;
  if (symbol) {
    defaultChar = first;
  } else {
    // The first of these names that the font has ends the search. For a character with a code the
    // file holds the distance from first: with first 32, a bullet at 149 is stored as 117. ReadPFM
    // uses that number directly as a character index.
    for (const char* n :
         {static_cast<const char*>(r.defaultCharacter), "space", "bullet", "middot", "periodcentered"}) {
      int i = -1;
      if (!n || !r.FindChar(n, &i)) continue;
      defaultChar = a.code[i] >= 0 ? (a.code[i] - first) & 0xFF : first;
      break;
    }
  }
  std::vector<uint8_t> pairs;
  for (int c = first; c <= last; ++c) {
    const int i = a.record[c];
    if (i < 0) continue;
    const CHARMETRICRECORD* ch = r.characters.data[i];
    for (int p = 0; p < ch->kerning.count; ++p) {
      const CHARKERNPAIR& kp = ch->kerning.data[p];
      // Kerning names its right side by character index, while the file needs codes, so a pair
      // whose right character has no code is left out.
      if (kp.right < 0 || kp.right >= static_cast<int>(a.code.size()) || a.code[kp.right] < 0) continue;
      pairs.push_back(static_cast<uint8_t>(c));
      pairs.push_back(static_cast<uint8_t>(a.code[kp.right]));
      // The value goes low byte first in two's complement: -80 is 0xFFB0 and becomes B0 FF.
      pairs.push_back(static_cast<uint8_t>(kp.value & 0xFF));
      pairs.push_back(static_cast<uint8_t>((kp.value >> 8) & 0xFF));
    }
  }
  const int pairCount = static_cast<int>(pairs.size() / 4);
  if (pairCount) std::qsort(pairs.data(), static_cast<size_t>(pairCount), 4, ComparePfmKernPairs);

  const std::string face = MenuName(b);
  const std::string psName = FirstSet({b.font_name, b.family_name, b.pref_family_name}, "Untitled");
  // The fixed parts end at 210; face name, font name, widths and pairs follow, each string with
  // its zero byte. With the names "Foo" and "Foo-Bold", codes 32 to 255 and 10 pairs, driverInfo
  // is 214, extentTable 223, pairTable 671 and size 713. The last 2 bytes of the sum are the pair
  // count, which stands before the pairs.
  const int driverInfo = 210 + static_cast<int>(face.size()) + 1;
  const int extentTable = driverInfo + static_cast<int>(psName.size()) + 1;
  const int pairTable = extentTable + 2 * (last - first + 1);
  const int size = pairTable + 4 * pairCount + 2;
  // The zero fill supplies the bytes that end the strings, as well as the header fields that are
  // not set below.
  std::vector<uint8_t> f(static_cast<size_t>(size), 0);
  uint8_t* d = f.data();
  vx::PutU16LE(d + 0, 0x0100);
  vx::PutU32LE(d + 2, static_cast<uint32_t>(size));
  if (b.copyright) std::memcpy(d + 6, b.copyright, std::min<size_t>(std::strlen(b.copyright), 59));
  vx::PutU16LE(d + 66, 0x0081);
  vx::PutU16LE(d + 68, 10);
  vx::PutU16LE(d + 70, 300);
  vx::PutU16LE(d + 72, 300);
  vx::PutU16LE(d + 74, static_cast<uint16_t>(m.bbox.yMax));
  vx::PutU16LE(d + 76, static_cast<uint16_t>(r.lineGap));
  d[80] = (b.font_style & 1) ? 1 : 0;
  const int weight = b.weight_code >= 1 ? b.weight_code : (b.font_style & 32) ? 700 : 400;
  vx::PutU16LE(d + 83, static_cast<uint16_t>(weight));
  d[85] = static_cast<uint8_t>(charset);
  vx::PutU16LE(d + 88, static_cast<uint16_t>(m.bbox.yMax - m.bbox.yMin));
  static const uint8_t kFamily[6] = {0, 16, 32, 48, 64, 80};
  // The family goes into the high four bits and the low bit marks a proportional font, so ms_id 2
  // in such a font gives 33. The table has six entries, and a higher ms_id is written as family 0.
  d[90] = static_cast<uint8_t>((b.ms_id <= 5 ? kFamily[b.ms_id] : 0) + (b.is_fixed_pitch ? 0 : 1));
  vx::PutU16LE(d + 91, static_cast<uint16_t>(m.avg_width));
  vx::PutU16LE(d + 93, static_cast<uint16_t>(m.max_width));
  d[95] = static_cast<uint8_t>(first);
  d[96] = static_cast<uint8_t>(last);
  d[97] = static_cast<uint8_t>(defaultChar);
  vx::PutU32LE(d + 101, 199);
  vx::PutU32LE(d + 105, 210);
  // The extension starts at 117, so the offsets set below sit at its bytes 2, 6, 14 and 22, where
  // ReadPFM looks for them.
  vx::PutU16LE(d + 117, 30);
  vx::PutU32LE(d + 119, 147);
  vx::PutU32LE(d + 123, static_cast<uint32_t>(extentTable));
  vx::PutU32LE(d + 131, static_cast<uint32_t>(pairTable));
  vx::PutU32LE(d + 139, static_cast<uint32_t>(driverInfo));
  // Entry i lands at byte 2 * i, and ReadPFM relies on these positions: cap height is entry 7 and
  // is read at 14. Some signs are turned: a descender of -200 is stored as 200, and an italic
  // angle of -12 degrees as 120, in tenths of a degree.
  const int16_t etm[26] = {52,
                           240,
                           0,
                           1000,
                           3,
                           1000,
                           1000,
                           static_cast<int16_t>(m.cap_height),
                           static_cast<int16_t>(m.x_height),
                           static_cast<int16_t>(m.ascender),
                           static_cast<int16_t>(-m.descender),
                           static_cast<int16_t>(RoundToLong(-10 * b.italic_angle)),
                           700,
                           -100,
                           100,
                           100,
                           static_cast<int16_t>(-b.underline_position),
                           b.underline_thickness,
                           50,
                           100,
                           25,
                           25,
                           static_cast<int16_t>((m.x_height - b.underline_thickness) / 2),
                           b.underline_thickness,
                           static_cast<int16_t>(pairCount),
                           0};
  for (int i = 0; i < 26; ++i) vx::PutU16LE(d + 147 + 2 * i, static_cast<uint16_t>(etm[i]));
  std::memcpy(d + 199, "PostScript", 10);
  std::memcpy(d + 210, face.data(), face.size());
  std::memcpy(d + driverInfo, psName.data(), psName.size());
  for (int c = first; c <= last; ++c) {
    const int i = a.record[c];
    // Widths are indexed by code minus first, so a gap in the range must still have an entry; it
    // gets the average width.
    const int w = i >= 0 ? r.characters.data[i]->width : m.avg_width;
    vx::PutU16LE(d + extentTable + 2 * (c - first), static_cast<uint16_t>(w));
  }
  vx::PutU16LE(d + pairTable, static_cast<uint16_t>(pairCount));
  if (pairCount) std::memcpy(d + pairTable + 2, pairs.data(), pairs.size());

  return WriteMetricsFile(path, std::string_view(reinterpret_cast<const char*>(f.data()), f.size()));
}

// Creates one character for each code in the file's range, so that index and code differ by first.
// The default character and the kerning rely on this, which means the record must come in without
// characters.
int ReadPFM(FONTINFO* rec, const char* path) {
  FONTINFO& r = *rec;
  std::vector<uint8_t> f;
  if (!path || !vx::ReadUserFile(path, &f, nullptr, kMetricsFileLimit)) return 1;
  if (f.size() < 117) return 1;
  // The offsets come from the file, so each getter checks them against its size and gives 0 beyond
  // the end; a 0 then reads as an absent table or value.
  auto u16 = [&](size_t o) -> int { return o + 2 <= f.size() ? vx::GetU16LE(f.data() + o) : 0; };
  auto s16 = [&](size_t o) -> int { return static_cast<int16_t>(u16(o)); };
  auto u32 = [&](size_t o) -> uint32_t { return o + 4 <= f.size() ? vx::GetU32LE(f.data() + o) : 0; };
  auto u8 = [&](size_t o) -> int { return o < f.size() ? f[o] : 0; };
  auto text = [&](uint32_t o, size_t max) {
    std::string s;
    for (size_t i = o; i < f.size() && s.size() < max && f[i]; ++i) s.push_back(static_cast<char>(f[i]));
    return s;
  };
  FONTINFOBLOCK& b = r;
  MASTERRECORD& m = r.master;
  const int type = u16(66);
  const int first = u8(95), last = u8(96);
  if (last < first) return -2;
  const int count = last - first + 1;
  r.lineGap = s16(76);
  m.bbox.yMax = static_cast<int16_t>(s16(74));
  b.ms_charset = static_cast<uint16_t>(u8(85));
  const int family = u8(90) & 0xF0;
  b.ms_id = family >= 16 && family <= 80 ? static_cast<uint32_t>(family / 16) : 0;
  b.is_fixed_pitch = (u8(90) & 1) ? 0 : 1;
  // The 30-byte extension follows the header in 0x81 files, with the width
  // table where it says; 0x80 files have every code's width (the last one
  // included) right after the header and the extension after the widths.
  // Other types have neither.
  size_t ext = 0, widths = 0;
  if (type == 0x81) {
    ext = 117;
    widths = u32(ext + 6);
  } else if (type == 0x80) {
    widths = 117;
    ext = 117 + 2 * static_cast<size_t>(count);
  }
  const size_t extMetrics = ext ? u32(ext + 2) : 0;
  for (int c = 0; c < count; ++c) {
    CHARMETRICRECORD* ch = r.AddChar();
    if (widths) ch->width = u16(widths + 2 * static_cast<size_t>(c));
    StrAssign(&ch->name, r.encoding.GetName(first + c));
  }
  const int def = u8(97);
  if (def < r.characters.count && r.characters.data[def]->name)
    StrAssign(&r.defaultCharacter, r.characters.data[def]->name);
  const std::string face = text(u32(105), 255), ps = ext ? text(u32(ext + 22), 255) : std::string();
  b.upm = 1000;
  StrAssign(&b.copyright, text(6, 60).c_str());
  ParseCopyright(&b);
  StrAssign(&b.font_name, ps.c_str());
  StrAssign(&b.full_name, ps.c_str());
  StrAssign(&b.mac_compatible, ps.c_str());
  StrAssign(&b.menu_name, face.c_str());
  StrAssign(&b.apple_name, face.c_str());
  StrAssign(&b.family_name, face.c_str());
  b.weight_code = u16(83);
  std::string weight = WeightNameFromValue(b.weight_code);
  if (weight.size() > 2)
    for (size_t i = 0; i < weight.size(); ++i)
      weight[i] = static_cast<char>(i ? std::tolower(static_cast<unsigned char>(weight[i]))
                                      : std::toupper(static_cast<unsigned char>(weight[i])));
  StrAssign(&b.weight, weight.c_str());
  // The header byte is read only as a yes or no, so every italic font gets the same angle.
  b.italic_angle = u8(80) ? -12.0 : 0.0;
  b.font_style = static_cast<uint16_t>((u8(80) ? 1 : 0) + (b.weight_code > 500 ? 32 : 0));
  if (b.font_style == 0) b.font_style = 64;
  if (s16(74) != 0) m.ascender = s16(74);
  if (extMetrics) {
    const size_t e = extMetrics;
    // Throughout this block a 0 means not given and leaves the field alone. The negation undoes
    // the one in WritePFM: a stored 100 becomes a position of -100.
    if (s16(e + 32)) {
      b.underline_position = static_cast<int16_t>(-s16(e + 32));
      b.underline_thickness = static_cast<int16_t>(s16(e + 34));
    }
    if (s16(e + 14)) m.cap_height = s16(e + 14);
    if (s16(e + 16)) m.x_height = s16(e + 16);
    if (s16(e + 18)) m.ascender = s16(e + 18);
    if (s16(e + 20)) m.descender = -s16(e + 20);
  }
  const uint32_t kernTable = ext ? u32(ext + 14) : 0;
  if (kernTable) {
    int pairs = 0;
    size_t at = kernTable;
    // A 0x81 table begins with a two-byte count. A 0x80 table begins with the pairs, and their
    // number comes from the word at 48, divided by the four bytes of a pair: 40 gives 10 pairs.
    if (type == 0x81) {
      pairs = u16(kernTable);
      at += 2;
    } else if (type == 0x80) {
      pairs = extMetrics ? u16(extMetrics + 48) / 4 : 0;
    }
    for (int p = 0; p < pairs && at + 4 <= f.size(); ++p, at += 4) {
      const int a = f[at] - first, c = f[at + 1] - first;
      // Codes become character indexes by subtracting first: with first 32, the codes 65 and 86
      // give 33 and 54. Pairs outside the range are skipped.
      if (a < 0 || c < 0 || a >= count || c >= count) continue;
      r.characters.data[a]->SetKern(c, s16(at + 2));
    }
  }
  return 0;
}
