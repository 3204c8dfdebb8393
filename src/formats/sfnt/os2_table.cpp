/*
 * Turns the OS/2 table to and from bytes and derives its font-wide values from the glyphs and the
 * cmap. Reading and writing walk the same descriptor lists, first the version 0 fields and then
 * each addition that the version field admits, so both directions share one layout.
 * ComputeUnicodeRanges refills the coverage bits and ends in UpdateMetrics, which works out the
 * average width, the Windows ascent and descent and the first and last character. Both reach the
 * cmap through the owning file, and UpdateMetrics also takes the glyphs from there.
 */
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

struct Weight {
  const char* name;
  int weight;
};
// Matched by glyph name. The weights add up to 1000, but UpdateMetrics divides by the weights it
// actually found, so a font without some of these glyphs still gets a true average.
const Weight kAverageWeights[27] = {{"a", 64}, {"b", 14}, {"c", 27}, {"d", 35}, {"e", 100}, {"f", 20},     {"g", 14},
                                    {"h", 42}, {"i", 63}, {"j", 3},  {"k", 6},  {"l", 35},  {"m", 20},     {"n", 56},
                                    {"o", 56}, {"p", 17}, {"q", 4},  {"r", 49}, {"s", 56},  {"t", 71},     {"u", 31},
                                    {"v", 10}, {"w", 18}, {"x", 3},  {"y", 18}, {"z", 2},   {"space", 166}};

// The table as version 0 lays it out, and what later versions add.
#define VX_OS2(member, width, sign) VX_FIELD(OS2FIELDS, member, 0, width, sign)
// The order here is the byte order in the file. A width is that of one element: panose takes 10
// bytes and ulUnicodeRange 16.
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
// Must stay in ascending version order, because the blocks follow one another in the file.
// Versions 2 to 4 take the first two additions, 78 + 8 + 10 = 96 bytes; version 5 takes all three,
// 100 bytes.
const OS2Addition kOS2Additions[] = {
    {1, kOS2Version1Fields, std::size(kOS2Version1Fields)},
    {2, kOS2Version2Fields, std::size(kOS2Version2Fields)},
    {5, kOS2Version5Fields, std::size(kOS2Version5Fields)},
};

static_assert(std::is_standard_layout_v<OS2FIELDS>, "the field tables address members by offset");
// Catches a descriptor that was dropped, repeated or given a wrong width, which would shift the
// fields after it.
static_assert(FieldsSize(kOS2Fields) == 78 && FieldsSize(kOS2Version1Fields) == 8 &&
              FieldsSize(kOS2Version2Fields) == 10 && FieldsSize(kOS2Version5Fields) == 4);

}  // namespace

void OS2TABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  // Copies only the field part. A source of another type leaves these fields as they were.
  if (auto* s = dynamic_cast<const OS2TABLE*>(&source)) static_cast<OS2FIELDS&>(*this) = *s;
}

int OS2TABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<OS2FIELDS&>(*this) = OS2FIELDS();
  TTF* file = File();
  auto* head = file ? file->Get<headTABLE>(khead) : nullptr;
  double upm = head ? head->unitsPerEm : 2048;
  // The cast cuts toward zero: at 2048 units, 0.1 gives 204 (from 204.8) and -0.17 gives -348
  // (from -348.16).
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
  // A version 0 table does not hold these, so values from an earlier state must not remain. Other
  // fields that the version lacks keep what the object had.
  ulCodePageRange1 = ulCodePageRange2 = 0;
  // The descriptor offsets count from the start of OS2FIELDS, not of the whole table object, so
  // the pointer has to be converted first.
  auto* fields = static_cast<OS2FIELDS*>(this);
  // Has to come first: it fills in version, which the loop below tests.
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
  // Bit 57, for example, is bit 25 of word 1. A bit of 128 or more was turned away above and
  // changes nothing.
  uint32_t m = 1u << (bit % 32);
  ulUnicodeRange[bit / 32] = on ? (ulUnicodeRange[bit / 32] | m) : (ulUnicodeRange[bit / 32] & ~m);
}

void OS2TABLE::SetCodePageBit(uint32_t bit, bool on) {
  if (bit >= 64) return;
  state = ttsChanged;
  // Bits 0 to 31 are in the first word and 32 to 63 in the second, so bit 40 is bit 8 of
  // ulCodePageRange2.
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
  // Without a Unicode subtable (3, 1) the symbol subtable (3, 0) stands in, and the character
  // codes looked up below change with it.
  if (!sub) {
    sub = sym;
    symbol = sub != nullptr;
  }
  int32_t n = glyf->ChildCount();
  // Before version 3 the average is weighted by letter frequency. With only "a" (64) 500 wide and
  // "space" (166) 250 wide it is 73500 / 230 = 319. A symbol font, or one without either subtable,
  // takes the plain average instead.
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
    // Glyphs of zero width are left out of both sum and count: widths 0, 500 and 600 average 550.
    int64_t sum = 0, count = 0;
    for (int32_t i = 0; i < n; ++i)
      if (glyf->Glyph(i)->advanceWidth) sum += glyf->Glyph(i)->advanceWidth, ++count;
    xAvgCharWidth = int16_t(count ? sum / count : 0);
  }
  // Values already present are kept; these are computed only while both are 0, as Reset leaves
  // them.
  if (usWinAscent == 0 && usWinDescent == 0) {
    int32_t asc = 0, desc = 0;
    if (sub)
      for (uint32_t k = 0; k < 256; ++k) {
        uint32_t code = symbol ? 0xF000 + k : WindowsLatin1Char(int(k));
        uint16_t g = sub->Glyph(code);
        // Glyph 0 means that the character is not mapped, and an index past the glyph list must
        // not reach Glyph().
        if (g >= 1 && g <= 65534 && g < n) {
          asc = std::max<int32_t>(asc, glyf->Glyph(g)->yMax);
          desc = std::max<int32_t>(desc, -glyf->Glyph(g)->yMin);
        }
      }
    // Nothing usable came from the character set, so the first 256 glyphs, glyph 0 included, are
    // measured instead.
    if (asc == 0 && desc == 0)
      for (int32_t g = 0; g < std::min(n, 256); ++g) {
        asc = std::max<int32_t>(asc, glyf->Glyph(g)->yMax);
        desc = std::max<int32_t>(desc, -glyf->Glyph(g)->yMin);
      }
    usWinAscent = uint16_t(asc);
    usWinDescent = uint16_t(desc);
  }
  if (sub) {
    // 0x10000 lies past the last code searched and so marks that no character was found. The
    // counters are 32 bits wide so that the loop can pass 0xFFFF and end.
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
          // Always reached, at the latest when c equals first, so the downward loop cannot run
          // below zero.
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
  // Coverage is judged only for a font with a Unicode subtable and no symbol subtable; otherwise
  // the ranges stay cleared.
  if (sub && !cmapTABLE::FindSubtable(cmap, 3, 0)) {
    uint32_t total[128] = {}, covered[128] = {};
    for (int32_t i = 0; const TTUnicodeRange* r = GetUnicodeRangeInfo(i); ++i) {
      if (r->bit < 0) break;
      if (r->first >= 0xFFFF) continue;
      // Several blocks may share one bit, so the sizes and hits are summed per bit and judged
      // after the loop.
      total[r->bit] += r->last - r->first + 1;
      for (uint32_t c = r->first; c <= r->last; ++c)
        if (sub->Glyph(c)) ++covered[r->bit];
    }
    // At 50 percent a bit with 128 characters needs 64 of them (6400 >= 6400); 63 are too few. At
    // 0 percent one character is enough, but a bit without any is not set.
    for (uint32_t bit = 0; bit < 128; ++bit)
      if (covered[bit] && total[bit] && (percent == 0 || covered[bit] * 100 >= total[bit] * uint32_t(percent)))
        SetUnicodeRangeBit(bit, true);
  }
  UpdateMetrics();
}

}  // namespace vx
