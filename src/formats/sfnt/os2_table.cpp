#include "formats/sfnt/os2_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "formats/sfnt/sfnt_fields.h"
#include "formats/sfnt/ttf.h"

namespace vx {

namespace {

const TTUnicodeRange kRanges[95] = {
    {0, 0x0000, 0x007F, "Basic Latin"},
    {1, 0x0080, 0x00FF, "Latin-1 Supplement"},
    {2, 0x0100, 0x017F, "Latin Extended-A"},
    {3, 0x0180, 0x024F, "Latin Extended-B"},
    {4, 0x0250, 0x02AF, "IPA Extensions"},
    {5, 0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {6, 0x0300, 0x036F, "Combining Diacritical Marks"},
    {7, 0x0370, 0x03FF, "Greek"},
    {9, 0x0400, 0x04FF, "Cyrillic"},
    {10, 0x0530, 0x058F, "Armenian"},
    {11, 0x0590, 0x05FF, "Hebrew"},
    {13, 0x0600, 0x06FF, "Arabic"},
    {15, 0x0900, 0x097F, "Devanagari"},
    {16, 0x0980, 0x09FF, "Bengali"},
    {17, 0x0A00, 0x0A7F, "Gurmukhi"},
    {18, 0x0A80, 0x0AFF, "Gujarati"},
    {19, 0x0B00, 0x0B7F, "Oriya"},
    {20, 0x0B80, 0x0BFF, "Tamil"},
    {21, 0x0C00, 0x0C7F, "Telugu"},
    {22, 0x0C80, 0x0CFF, "Kannada"},
    {23, 0x0D00, 0x0D7F, "Malayalam"},
    {24, 0x0E00, 0x0E7F, "Thai"},
    {25, 0x0E80, 0x0EFF, "Lao"},
    {26, 0x10A0, 0x10FF, "Georgian"},
    {28, 0x1100, 0x11FF, "Hangul Jamo"},
    {29, 0x1E00, 0x1EFF, "Latin Extended Additional"},
    {30, 0x1F00, 0x1FFF, "Greek Extended"},
    {31, 0x2000, 0x206F, "General Punctuation"},
    {32, 0x2070, 0x209F, "Superscripts and Subscripts"},
    {33, 0x20A0, 0x20CF, "Currency Symbols"},
    {34, 0x20D0, 0x20FF, "Combining Marks for Symbols"},
    {35, 0x2100, 0x214F, "Letterlike Symbols"},
    {36, 0x2150, 0x218F, "Number Forms"},
    {37, 0x2190, 0x21FF, "Arrows"},
    {38, 0x2200, 0x22FF, "Mathematical Operators"},
    {39, 0x2300, 0x23FF, "Miscellaneous Technical"},
    {40, 0x2400, 0x243F, "Control Pictures"},
    {41, 0x2440, 0x245F, "Optical Character Recognition"},
    {42, 0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {43, 0x2500, 0x257F, "Box Drawing"},
    {44, 0x2580, 0x259F, "Block Elements"},
    {45, 0x25A0, 0x25FF, "Geometric Shapes"},
    {46, 0x2600, 0x26FF, "Miscellaneous Symbols"},
    {47, 0x2700, 0x27BF, "Dingbats"},
    {48, 0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {49, 0x3040, 0x309F, "Hiragana"},
    {50, 0x30A0, 0x30FF, "Katakana"},
    {51, 0x3100, 0x312F, "Bopomofo"},
    {52, 0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {51, 0x31A0, 0x31BF, "Bopomofo Extended"},
    {54, 0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
    {55, 0x3300, 0x33FF, "CJK Compatibility"},
    {56, 0xAC00, 0xD7AF, "Hangul Syllables"},
    {57, 0xFFFF, 0xFFFF, "Non-Plane 0"},
    {59, 0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {59, 0x2E80, 0x2EFF, "CJK Radicals Supplement"},
    {59, 0x2F00, 0x2FDF, "Kangxi Radicals"},
    {59, 0x2FF0, 0x2FFF, "Ideographic Description Characters"},
    {59, 0x3400, 0x4DBF, "CJK Unified Ideograph Extension A"},
    {59, 0x20000, 0x2A6DF, "CJK Unified Ideographs Extension B"},
    {60, 0xE000, 0xF8FF, "Private Use"},
    {61, 0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {61, 0x2F800, 0x2FA1F, "CJK Compatibility Ideographs Supplement"},
    {62, 0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {63, 0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {64, 0xFE20, 0xFE2F, "Combining Half Marks"},
    {65, 0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {66, 0xFE50, 0xFE6F, "Small Form Variants"},
    {67, 0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
    {68, 0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
    {69, 0xFEFF, 0xFEFF, "Specials"},
    {70, 0x0F00, 0x0FFF, "Tibetan"},
    {71, 0x0700, 0x074F, "Syriac"},
    {72, 0x0780, 0x07BF, "Thaana"},
    {73, 0x0D80, 0x0DFF, "Sinhala"},
    {74, 0x1000, 0x109F, "Myanmar"},
    {75, 0x1200, 0x137F, "Ethiopic"},
    {76, 0x13A0, 0x13FF, "Cherokee"},
    {77, 0x1400, 0x167F, "Canadian Aboriginal Syllabics"},
    {78, 0x1680, 0x169F, "Ogham"},
    {79, 0x16A0, 0x16FF, "Runic"},
    {80, 0x1780, 0x17FF, "Khmer"},
    {81, 0x1800, 0x18AF, "Mongolian"},
    {82, 0x2800, 0x28FF, "Braille Patterns"},
    {83, 0xA000, 0xA4CF, "Yi Syllables"},
    {84, 0x1700, 0x177F, "Tagalog, Hanunoo, Buhid, Tagbanwa"},
    {91, 0xFE00, 0xFE0F, "Variation Selectors"},
    {85, 0x10300, 0x1032F, "Old Italic"},
    {86, 0x10330, 0x1034F, "Gothic"},
    {87, 0x10400, 0x1044F, "Deseret"},
    {88, 0x1D000, 0x1D1FF, "Byzantine Musical Symbols, Musical Symbols"},
    {89, 0x1D400, 0x1D7FF, "Mathematical Alphanumeric Symbols"},
    {90, 0xF0000, 0x10FFFD, "Private Use (plane 15 and 16)"},
    {92, 0xE0000, 0xE007F, "Tags"},
    {-1, 0xFFFE, 0xFFFF, "Reserved"},
};

struct Weight {
  const char* name;
  int weight;
};
const Weight kAverageWeights[27] = {{"a", 64}, {"b", 14}, {"c", 27}, {"d", 35}, {"e", 100}, {"f", 20},     {"g", 14},
                                    {"h", 42}, {"i", 63}, {"j", 3},  {"k", 6},  {"l", 35},  {"m", 20},     {"n", 56},
                                    {"o", 56}, {"p", 17}, {"q", 4},  {"r", 49}, {"s", 56},  {"t", 71},     {"u", 31},
                                    {"v", 10}, {"w", 18}, {"x", 3},  {"y", 18}, {"z", 2},   {"space", 166}};

// The table as version 0 lays it out, and what later versions add.
#define VX_OS2(member, width, sign) VX_FIELD(OS2FIELDS, member, 0, width, sign)
constexpr FIELD kOS2Fields[] = {
    VX_OS2(version, 2, kUnsigned),
    VX_OS2(xAvgCharWidth, 2, kSigned),
    VX_OS2(usWeightClass, 2, kUnsigned),
    VX_OS2(usWidthClass, 2, kUnsigned),
    VX_OS2(fsType, 2, kUnsigned),
    VX_OS2(ySubscriptXSize, 2, kSigned),
    VX_OS2(ySubscriptYSize, 2, kSigned),
    VX_OS2(ySubscriptXOffset, 2, kSigned),
    VX_OS2(ySubscriptYOffset, 2, kSigned),
    VX_OS2(ySuperscriptXSize, 2, kSigned),
    VX_OS2(ySuperscriptYSize, 2, kSigned),
    VX_OS2(ySuperscriptXOffset, 2, kSigned),
    VX_OS2(ySuperscriptYOffset, 2, kSigned),
    VX_OS2(yStrikeoutSize, 2, kSigned),
    VX_OS2(yStrikeoutPosition, 2, kSigned),
    VX_OS2(sFamilyClass, 2, kSigned),
    VX_OS2(panose, 1, kUnsigned),
    VX_OS2(ulUnicodeRange, 4, kUnsigned),
    VX_OS2(achVendID, 1, kUnsigned),
    VX_OS2(fsSelection, 2, kUnsigned),
    VX_OS2(usFirstCharIndex, 2, kUnsigned),
    VX_OS2(usLastCharIndex, 2, kUnsigned),
    VX_OS2(sTypoAscender, 2, kSigned),
    VX_OS2(sTypoDescender, 2, kSigned),
    VX_OS2(sTypoLineGap, 2, kSigned),
    VX_OS2(usWinAscent, 2, kUnsigned),
    VX_OS2(usWinDescent, 2, kUnsigned),
};
constexpr FIELD kOS2Version1Fields[] = {VX_OS2(ulCodePageRange1, 4, kUnsigned), VX_OS2(ulCodePageRange2, 4, kUnsigned)};
constexpr FIELD kOS2Version2Fields[] = {
    VX_OS2(sxHeight, 2, kSigned),      VX_OS2(sCapHeight, 2, kSigned),     VX_OS2(usDefaultChar, 2, kUnsigned),
    VX_OS2(usBreakChar, 2, kUnsigned), VX_OS2(usMaxContext, 2, kUnsigned),
};
constexpr FIELD kOS2Version5Fields[] = {VX_OS2(usLowerOpticalPointSize, 2, kUnsigned),
                                        VX_OS2(usUpperOpticalPointSize, 2, kUnsigned)};
#undef VX_OS2

struct OS2Addition {
  uint16_t version;  // the first version that has the fields
  const FIELD* fields;
  size_t count;
};
const OS2Addition kOS2Additions[] = {
    {1, kOS2Version1Fields, std::size(kOS2Version1Fields)},
    {2, kOS2Version2Fields, std::size(kOS2Version2Fields)},
    {5, kOS2Version5Fields, std::size(kOS2Version5Fields)},
};

static_assert(std::is_standard_layout_v<OS2FIELDS>, "the field tables address members by offset");
static_assert(FieldsSize(kOS2Fields) == 78 && FieldsSize(kOS2Version1Fields) == 8 &&
              FieldsSize(kOS2Version2Fields) == 10 && FieldsSize(kOS2Version5Fields) == 4);

}  // namespace

const TTUnicodeRange* GetUnicodeRangeInfo(int32_t i) { return i >= 0 && i < 95 ? &kRanges[i] : nullptr; }

void OS2TABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const OS2TABLE*>(&source)) static_cast<OS2FIELDS&>(*this) = *s;
}

int OS2TABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<OS2FIELDS&>(*this) = OS2FIELDS();
  TTF* file = File();
  auto* head = file ? file->Get<headTABLE>(khead) : nullptr;
  double upm = head ? head->unitsPerEm : 2048;
  auto f = [&](double k) { return int16_t(upm * k); };
  ySubscriptXSize = ySubscriptYSize = f(0.1);
  ySubscriptYOffset = f(0.14);
  ySuperscriptXSize = ySuperscriptYSize = f(0.1);
  ySuperscriptYOffset = f(0.47);
  yStrikeoutSize = f(0.05);
  yStrikeoutPosition = f(0.25);
  sTypoAscender = f(0.75);
  sTypoDescender = f(-0.17);
  sTypoLineGap = f(0.03);
  sxHeight = f(0.5);
  sCapHeight = f(0.75);
  return 1;
}

int OS2TABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  ulCodePageRange1 = ulCodePageRange2 = 0;
  auto* fields = static_cast<OS2FIELDS*>(this);
  ReadFields(r, fields, kOS2Fields);
  for (const OS2Addition& a : kOS2Additions)
    if (version >= a.version) ReadFields(r, fields, a.fields, a.count);
  if (r.Failed()) return SetShortFailure(r, "the fields of version " + std::to_string(version));
  return 1;
}

int OS2TABLE::Write() {
  if (!BeginWrite()) return 0;
  SfntWriter w;
  const auto* fields = static_cast<const OS2FIELDS*>(this);
  WriteFields(w, fields, kOS2Fields);
  for (const OS2Addition& a : kOS2Additions)
    if (version >= a.version) WriteFields(w, fields, a.fields, a.count);
  return WriteBuffer(w);
}

void OS2TABLE::SetUnicodeRangeBit(uint32_t bit, bool on) {
  if (bit >= 128) return;
  state = ttsChanged;
  uint32_t m = 1u << (bit % 32);
  ulUnicodeRange[bit / 32] = on ? (ulUnicodeRange[bit / 32] | m) : (ulUnicodeRange[bit / 32] & ~m);
}

void OS2TABLE::SetCodePageBit(uint32_t bit, bool on) {
  if (bit >= 64) return;
  state = ttsChanged;
  uint32_t& word = bit < 32 ? ulCodePageRange1 : ulCodePageRange2;
  uint32_t m = 1u << (bit % 32);
  word = on ? (word | m) : (word & ~m);
}

void OS2TABLE::UpdateMetrics() {
  TTF* file = File();
  if (!file || !file->HasContents(kcmap) || !file->HasContents(kglyf)) return;
  auto* cmap = file->Get<cmapTABLE>(kcmap);
  auto* glyf = file->Get<glyfTABLE>(kglyf);
  state = ttsChanged;
  TTcmapSubtable* sub = cmapTABLE::FindSubtable(cmap, 3, 1);
  bool symbol = false;
  TTcmapSubtable* sym = cmapTABLE::FindSubtable(cmap, 3, 0);
  if (!sub) {
    sub = sym;
    symbol = sub != nullptr;
  }
  int32_t n = glyf->ChildCount();
  if (version < 3 && !sym && sub) {
    int64_t weights = 0, widths = 0;
    for (int32_t i = 0; i < n; ++i) {
      std::string name = glyf->Glyph(i)->Name();
      for (const auto& wt : kAverageWeights)
        if (name == wt.name) {
          weights += wt.weight;
          widths += int64_t(wt.weight) * glyf->Glyph(i)->advanceWidth;
        }
    }
    xAvgCharWidth = int16_t(weights ? widths / weights : 0);
  } else {
    int64_t sum = 0, count = 0;
    for (int32_t i = 0; i < n; ++i)
      if (glyf->Glyph(i)->advanceWidth) sum += glyf->Glyph(i)->advanceWidth, ++count;
    xAvgCharWidth = int16_t(count ? sum / count : 0);
  }
  if (usWinAscent == 0 && usWinDescent == 0) {
    int32_t asc = 0, desc = 0;
    if (sub)
      for (uint32_t k = 0; k < 256; ++k) {
        uint32_t code = symbol ? 0xF000 + k : WindowsLatin1Char(int(k));
        uint16_t g = sub->Glyph(code);
        if (g >= 1 && g <= 65534 && g < n) {
          asc = std::max<int32_t>(asc, glyf->Glyph(g)->yMax);
          desc = std::max<int32_t>(desc, -glyf->Glyph(g)->yMin);
        }
      }
    if (asc == 0 && desc == 0)
      for (int32_t g = 0; g < std::min(n, 256); ++g) {
        asc = std::max<int32_t>(asc, glyf->Glyph(g)->yMax);
        desc = std::max<int32_t>(desc, -glyf->Glyph(g)->yMin);
      }
    usWinAscent = uint16_t(asc);
    usWinDescent = uint16_t(desc);
  }
  if (sub) {
    uint32_t first = 0x10000, last = 0;
    for (uint32_t c = 0; c <= 0xFFFF; ++c)
      if (sub->Glyph(c)) {
        first = c;
        break;
      }
    if (first > 0xFFFF)
      first = 0;
    else
      for (uint32_t c = 0xFFFF; c >= first; --c)
        if (sub->Glyph(c)) {
          last = c;
          break;
        }
    usFirstCharIndex = uint16_t(first);
    usLastCharIndex = uint16_t(last);
  }
}

void OS2TABLE::ComputeUnicodeRanges(int percent) {
  percent = std::clamp(percent, 0, 100);
  for (auto& u : ulUnicodeRange) u = 0;
  TTF* file = File();
  auto* cmap = file ? file->Get<cmapTABLE>(kcmap) : nullptr;
  TTcmapSubtable* sub = cmapTABLE::FindSubtable(cmap, 3, 1);
  if (sub && !cmapTABLE::FindSubtable(cmap, 3, 0)) {
    uint32_t total[128] = {}, covered[128] = {};
    for (const auto& r : kRanges) {
      if (r.bit < 0) break;
      if (r.first >= 0xFFFF) continue;
      total[r.bit] += r.last - r.first + 1;
      for (uint32_t c = r.first; c <= r.last; ++c)
        if (sub->Glyph(c)) ++covered[r.bit];
    }
    for (uint32_t bit = 0; bit < 128; ++bit)
      if (covered[bit] && total[bit] && (percent == 0 || covered[bit] * 100 >= total[bit] * uint32_t(percent)))
        SetUnicodeRangeBit(bit, true);
  }
  UpdateMetrics();
}

}  // namespace vx
