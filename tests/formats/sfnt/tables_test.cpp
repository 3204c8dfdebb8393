// The table classes: cmap, kern, OS/2, post, metrics, device and header
// tables, each through its reader and writer.
#include <gtest/gtest.h>

#include <map>

#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/kern_table.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/post_table.h"
#include "formats/sfnt/ttf.h"
#include "sfnt_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace vx {
namespace {

// Writes one table of a font into memory and returns its bytes.
std::vector<uint8_t> TableBytes(TTF_TABLE* t) {
  TTF_FILE_RAM out(256);
  if (!t->WriteTo(&out)) return {};
  return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetLength());
}

// Reads bytes into a table of the given class, parented to `font`.
template <class T>
std::unique_ptr<T> ReadTable(TTF& font, const std::vector<uint8_t>& bytes, TTF_FILE_RAM& file) {
  auto t = std::make_unique<T>(&font, uint32_t(bytes.size()), 0, 0);
  t->inputFile = &file;
  t->Read();
  return t;
}

// ---------------------------------------------------------------------- cmap

TEST(cmapFormat4, SegmentsFollowTheRuns) {
  std::vector<uint16_t> map(65536, 0);
  uint16_t glyphs[10] = {5, 9, 10, 11, 12, 13, 14, 15, 16, 30};
  for (int i = 0; i < 10; ++i) map[size_t(0x41 + i)] = glyphs[i];
  auto segs = BuildFormat4Segments(map);
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_FALSE(segs[0].delta);
  EXPECT_EQ(segs[0].length, 1u);
  EXPECT_TRUE(segs[1].delta);
  EXPECT_EQ(segs[1].length, 8u);
  EXPECT_FALSE(segs[2].delta);

  std::vector<uint16_t> one(65536, 0);
  one[0x20] = 3;
  segs = BuildFormat4Segments(one);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_TRUE(segs[0].delta);
  EXPECT_TRUE(BuildFormat4Segments(std::vector<uint16_t>(65536, 0)).empty());

  // Runs of one glyph (no ascending part to split off) are the segments,
  // wherever they start among the unmapped codes, up to the plane's last
  // code; a map shorter than the plane ends unmapped.
  const std::vector<std::pair<uint32_t, uint32_t>> runs = {{1, 1}, {6, 3}, {13, 2}, {23, 5}, {0xFFF0, 3}, {0xFFFE, 2}};
  std::vector<uint16_t> same(65536, 0);
  for (const auto& [start, length] : runs)
    for (uint32_t c = start; c < start + length; ++c) same[c] = 7;
  segs = BuildFormat4Segments(same);
  ASSERT_EQ(segs.size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(segs[i].start, runs[i].first) << i;
    EXPECT_EQ(segs[i].length, runs[i].second) << i;
  }
  segs = BuildFormat4Segments({0, 0, 0, 0, 0, 0, 0, 0, 7, 7});
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].start, 8u);
  EXPECT_EQ(segs[0].length, 2u);
}

TEST(cmapTABLE, SubtablesRoundTrip) {
  TTF font;
  auto* cmap = font.Get<cmapTABLE>(kcmap);
  auto* uni = cmap->GetOrAddSubtable(3, 1, 4);
  for (uint32_t c = 0x20; c < 0x7F; ++c) uni->GlyphRef(c) = uint16_t(c - 0x1D);
  uni->GlyphRef(0x3A9) = 200;
  uni->GlyphRef(0x20AC) = 7;
  auto* mac = cmap->GetOrAddSubtable(1, 0, 6);
  mac->GlyphRef(0x41) = 36;
  auto* ucs4 = cmap->GetOrAddSubtable(3, 10, 12);
  ucs4->groups.push_back({0x1D400, 0x1D419, 300});
  ucs4->GlyphRef(0x41) = 9;
  EXPECT_EQ(ucs4->GlyphRef(0x41), 0);
  EXPECT_EQ(cmap->GetOrAddSubtable(3, 1, 6), nullptr);
  cmap->GetOrAddSubtable(3, 4, 4)->GlyphRef(0x30) = 1;
  cmap->GetOrAddSubtable(3, 3, 4)->GlyphRef(0x30) = 1;
  cmap->GetOrAddSubtable(0, 4, 12);

  auto bytes = TableBytes(cmap);
  ASSERT_FALSE(bytes.empty());
  // Encoding records sorted by platform, then encoding.
  uint16_t n = GetU16BE(bytes.data() + 2);
  ASSERT_EQ(n, 6);
  std::vector<std::pair<int, int>> order;
  for (uint16_t i = 0; i < n; ++i)
    order.push_back({GetU16BE(bytes.data() + 4 + 8 * i), GetU16BE(bytes.data() + 6 + 8 * i)});
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 4}, {1, 0}, {3, 1}, {3, 3}, {3, 4}, {3, 10}}));
  // The format 6 subtable starts at its only code.
  uint32_t macOff = GetU32BE(bytes.data() + 4 + 8 * 1 + 4);
  EXPECT_EQ(GetU16BE(bytes.data() + macOff), 6);
  EXPECT_EQ(GetU16BE(bytes.data() + macOff + 6), 0x41);
  EXPECT_EQ(GetU16BE(bytes.data() + macOff + 8), 1);

  TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  auto back = ReadTable<cmapTABLE>(font, bytes, in);
  ASSERT_EQ(back->error, 0);
  auto* u = cmapTABLE::FindSubtable(back.get(), 3, 1);
  ASSERT_NE(u, nullptr);
  for (uint32_t c = 0; c < 65536; ++c) ASSERT_EQ(u->Glyph(c), uni->Glyph(c)) << c;
  EXPECT_EQ(cmapTABLE::FindSubtable(back.get(), 3, 10)->Glyph(0x1D401), 301);
  EXPECT_EQ(cmapTABLE::FindSubtable(back.get(), 1, 0)->Glyph(0x41), 36);
}

// A format 6 subtable runs from its first mapped code to its last, wherever
// they fall among the unmapped ones; a code past a short map is unmapped.
TEST(cmapTABLE, Format6RunsFromTheFirstCodeToTheLast) {
  struct Case {
    uint32_t first, last, size;
  };
  const Case cases[] = {{0, 0, 65536},           {63, 64, 65536},       {64, 200, 65536},
                        {0x41, 0xFFBF, 65536},   {0x3F, 0xFFC0, 65536}, {0xFFBF, 0xFFFF, 65536},
                        {0xFFFF, 0xFFFF, 65536}, {5, 127, 128},         {0, 0xFFFE, 65536}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
    TTF font;
    auto* cmap = font.Get<cmapTABLE>(kcmap);
    auto* mac = cmap->GetOrAddSubtable(1, 0, 6);
    mac->glyphMap.resize(c.size);
    mac->GlyphRef(c.first) = 3;
    mac->GlyphRef(c.last) = 4;
    std::vector<uint8_t> bytes = TableBytes(cmap);
    ASSERT_FALSE(bytes.empty());
    const uint32_t at = GetU32BE(bytes.data() + 8);
    ASSERT_EQ(GetU16BE(bytes.data() + at), 6);
    EXPECT_EQ(GetU16BE(bytes.data() + at + 6), c.first);
    EXPECT_EQ(GetU16BE(bytes.data() + at + 8), c.last - c.first + 1);
    TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
    auto back = ReadTable<cmapTABLE>(font, bytes, in);
    ASSERT_EQ(back->error, 0);
    const TTcmapSubtable* read = cmapTABLE::FindSubtable(back.get(), 1, 0);
    ASSERT_NE(read, nullptr);
    for (uint32_t code = 0; code < 65536; ++code)
      ASSERT_EQ(read->Glyph(code), code == c.last ? 4 : code == c.first ? 3 : 0) << code;
  }
}

// A decoded format 6 subtable maps its entries and nothing past them, yet
// takes any code below 65,536 written to it afterwards: one set through
// GlyphRef, one added as a Unicode code the compiler left out, each read
// back and written out again. A subtable cut short is refused as before.
TEST(cmapTABLE, DecodedFormat6TakesCodesPastItsEntries) {
  struct Case {
    uint16_t firstCode, entryCount;
    uint32_t declared;  // entries the header claims (more: cut short)
  };
  const Case cases[] = {{0x20, 0xE0, 0xE0}, {0, 0, 0}, {0xFFF0, 0x20, 0x20}, {0x41, 1, 1}, {0x41, 4, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstCode) + "+" + std::to_string(c.entryCount));
    SfntWriter w;
    w.U16(0), w.U16(1), w.U16(0), w.U16(3), w.U32(12);
    const size_t sub = w.Size();
    w.U16(6), w.U16(0), w.U16(0), w.U16(c.firstCode), w.U16(uint16_t(c.declared));
    for (uint32_t i = 0; i < c.entryCount; ++i) w.U16(uint16_t(i % 7 ? 100 + i : 0));
    w.PutU16At(sub + 2, uint16_t(w.Size() - sub));
    const auto want = [&](uint32_t code) -> uint16_t {
      const uint32_t i = code - c.firstCode;
      return code >= c.firstCode && i < c.entryCount && i % 7 ? uint16_t(100 + i) : 0;
    };
    TTF font;
    TTF_FILE_RAM in(w.bytes.data(), int32_t(w.Size()));
    auto t = ReadTable<cmapTABLE>(font, w.bytes, in);
    TTcmapSubtable* uni = cmapTABLE::FindSubtable(t.get(), 0, 3);
    ASSERT_NE(uni, nullptr);
    if (c.declared != c.entryCount) {
      EXPECT_NE(t->error, 0);
      EXPECT_EQ(uni->glyphMap.size(), 65536u);
      continue;
    }
    ASSERT_EQ(t->error, 0);
    for (uint32_t code = 0; code < 65536; ++code) ASSERT_EQ(uni->Glyph(code), want(code)) << code;
    uni->GlyphRef(0xFFFE) = 9;
    const std::map<uint32_t, uint16_t> missing = {{0x1000, 77}, {0x10000, 78}};
    EXPECT_EQ(AddUnicodeCodes(*t, missing), 1);
    EXPECT_EQ(uni->Glyph(0xFFFE), 9);
    EXPECT_EQ(uni->Glyph(0x1000), 77);
    std::vector<uint8_t> bytes = t->Encode().bytes;
    TTF_FILE_RAM again(bytes.data(), int32_t(bytes.size()));
    auto back = ReadTable<cmapTABLE>(font, bytes, again);
    ASSERT_EQ(back->error, 0);
    const TTcmapSubtable* read = cmapTABLE::FindSubtable(back.get(), 0, 3);
    ASSERT_NE(read, nullptr);
    for (uint32_t code = 0; code < 65536; ++code)
      ASSERT_EQ(read->Glyph(code), code == 0xFFFE ? 9 : code == 0x1000 ? 77 : want(code)) << code;
  }
}

// The source's Macintosh subtable joins a written cmap only while the
// source's Unicode map is the written one: every code of the written
// format 4 map counts, wherever it falls in the plane, also beside a
// written format 12 map that leaves some of them out.
TEST(cmapTABLE, SourceSubtablesJoinAWrittenMapThatAgreesCodeForCode) {
  const uint32_t codes[] = {0x41, 0x42, 0x43, 0x44, 0x20AC, 0xFFFD, 0xFFFE, 0xFFFF};
  for (bool groupsToo : {false, true})
    for (int missing = -1; missing < int(std::size(codes)); ++missing) {
      SCOPED_TRACE(std::to_string(missing) + (groupsToo ? " beside format 12" : ""));
      TTF source;
      auto* from = source.Get<cmapTABLE>(kcmap);
      auto* groups = from->GetOrAddSubtable(3, 10, 12);
      for (uint16_t k = 0; k < std::size(codes); ++k) groups->groups.push_back({codes[k], codes[k], uint16_t(10 + k)});
      from->GetOrAddSubtable(1, 0, 0)->GlyphRef(0x41) = 10;
      const std::vector<uint8_t> bytes = TableBytes(from);
      ASSERT_FALSE(bytes.empty());
      TTF font;
      auto* written = font.Get<cmapTABLE>(kcmap);
      auto* uni = written->GetOrAddSubtable(3, 1, 4);
      for (uint16_t k = 0; k < std::size(codes); ++k)
        if (k != missing) uni->GlyphRef(codes[k]) = uint16_t(10 + k);
      // The written format 12 map first holds every other code (and a
      // plane 1 one), so the format 4 map adds codes before its last.
      if (groupsToo) {
        auto* ucs4 = written->GetOrAddSubtable(3, 10, 12);
        for (uint16_t k = 0; k < std::size(codes); k += 2)
          if (k != missing) ucs4->groups.push_back({codes[k], codes[k], uint16_t(10 + k)});
        ucs4->groups.push_back({0x1F600, 0x1F600, 30});
      }
      AddSourceSubtables(*written, bytes.data(), bytes.size(), [](uint32_t g) { return int32_t(g); });
      const TTcmapSubtable* mac = cmapTABLE::FindSubtable(written, 1, 0);
      EXPECT_EQ(mac != nullptr, missing < 0);
      EXPECT_EQ(mac ? mac->Glyph(0x41) : 10, 10);
    }
}

// Nothing added means the written cmap is as it was: a source subtable the
// written one already holds as mapped (in another language), a source not
// trusted, or one with only the subtable the written one has.
TEST(cmapTABLE, SourceSubtablesAddingNothingLeaveTheTableAsItWas) {
  struct Case {
    const char* what;
    bool writtenMac, sourceMac;   // a format 6 Macintosh subtable, 0x41 at glyph 5
    uint16_t sourceUnicodeGlyph;  // at 0x41 (5 is the written one)
  };
  const Case cases[] = {
      {"the same map in another language", true, true, 5},
      {"a source whose Unicode map is another", false, true, 6},
      {"only the Unicode subtable", false, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTF source;
    auto* from = source.Get<cmapTABLE>(kcmap);
    from->GetOrAddSubtable(3, 1, 4)->GlyphRef(0x41) = c.sourceUnicodeGlyph;
    if (c.sourceMac) {
      auto* mac = from->GetOrAddSubtable(1, 0, 6);
      mac->GlyphRef(0x41) = 5;
      mac->language = 3;
    }
    const std::vector<uint8_t> bytes = TableBytes(from);
    ASSERT_FALSE(bytes.empty());
    TTF font;
    auto* written = font.Get<cmapTABLE>(kcmap);
    written->GetOrAddSubtable(3, 1, 4)->GlyphRef(0x41) = 5;
    if (c.writtenMac) written->GetOrAddSubtable(1, 0, 6)->GlyphRef(0x41) = 5;
    const std::vector<uint8_t> before = written->Encode().bytes;
    EXPECT_EQ(AddSourceSubtables(*written, bytes.data(), bytes.size(), [](uint32_t g) { return int32_t(g); }), 0);
    EXPECT_EQ(written->Encode().bytes, before);
  }
}

// The source's Macintosh map, its glyphs passed through the glyph map
// (glyph 9 is not written), replaces a written one exactly when the two
// differ: a code more or less on either side, or another glyph.
TEST(cmapTABLE, SourceMacintoshMapReplacesAWrittenOneThatDiffers) {
  using Map = std::vector<std::pair<uint32_t, uint16_t>>;
  struct Case {
    const char* what;
    Map source, written;
    int changed;
  };
  const Case cases[] = {
      {"the same", {{0x41, 5}, {0xFF, 7}}, {{0x41, 5}, {0xFF, 7}}, 0},
      {"a glyph not written left out", {{0x41, 5}, {0x80, 9}}, {{0x41, 5}}, 0},
      {"a code the written one maps more", {{0x41, 5}}, {{0x41, 5}, {0x42, 6}}, 1},
      {"a code the written one lacks", {{0x41, 5}, {0x80, 6}}, {{0x41, 5}}, 1},
      {"another glyph", {{0x41, 5}}, {{0x41, 7}}, 1},
      {"a written one mapping nothing", {{0x41, 5}}, {}, 1},
      {"a glyph not written mapped", {{0x41, 5}, {0x80, 9}}, {{0x41, 5}, {0x80, 9}}, 1},
  };
  const auto glyph = [](uint32_t g) { return g == 9 ? -1 : int32_t(g); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTF source;
    auto* from = source.Get<cmapTABLE>(kcmap);
    from->GetOrAddSubtable(3, 1, 4)->GlyphRef(0x41) = 5;
    auto* sourceMac = from->GetOrAddSubtable(1, 0, 6);
    for (const auto& [code, g] : c.source) sourceMac->GlyphRef(code) = g;
    const std::vector<uint8_t> bytes = TableBytes(from);
    ASSERT_FALSE(bytes.empty());
    TTF font;
    auto* written = font.Get<cmapTABLE>(kcmap);
    written->GetOrAddSubtable(3, 1, 4)->GlyphRef(0x41) = 5;
    auto* mac = written->GetOrAddSubtable(1, 0, 6);
    for (const auto& [code, g] : c.written) mac->GlyphRef(code) = g;
    EXPECT_EQ(AddSourceSubtables(*written, bytes.data(), bytes.size(), glyph), c.changed);
    mac = cmapTABLE::FindSubtable(written, 1, 0);
    ASSERT_NE(mac, nullptr);
    Map got;
    for (uint32_t code = 0; code < 256; ++code)
      if (mac->Glyph(code)) got.emplace_back(code, mac->Glyph(code));
    Map want;
    for (const auto& [code, g] : c.changed ? c.source : c.written)
      if (g != 9 || !c.changed) want.emplace_back(code, g);
    EXPECT_EQ(got, want);
  }
}

// A Unicode subtable the source has and the written cmap lacks takes the
// written Unicode map: every code of its Unicode subtables, the first one's
// glyph where they differ, whether the two maps are equal or not.
TEST(cmapTABLE, AddedUnicodeSubtableHoldsTheWrittenMapFirstSubtableFirst) {
  TTF source;
  source.Get<cmapTABLE>(kcmap)->GetOrAddSubtable(3, 10, 12)->groups.push_back({0x41, 0x43, 5});
  const std::vector<uint8_t> bytes = TableBytes(source.Get<cmapTABLE>(kcmap));
  ASSERT_FALSE(bytes.empty());
  struct Case {
    bool equalMaps;
    std::vector<std::pair<uint32_t, uint16_t>> want;
  };
  for (const Case& c : {Case{true, {{0x41, 5}, {0x42, 6}, {0x43, 0}, {0x3A9, 8}}},
                        Case{false, {{0x41, 5}, {0x42, 6}, {0x43, 7}, {0x3A9, 8}}}}) {
    SCOPED_TRACE(c.equalMaps ? "equal maps" : "differing maps");
    TTF font;
    auto* written = font.Get<cmapTABLE>(kcmap);
    auto* first = written->GetOrAddSubtable(0, 3, 4);
    auto* second = written->GetOrAddSubtable(3, 1, 4);
    for (auto* sub : {first, second}) sub->GlyphRef(0x41) = 5, sub->GlyphRef(0x42) = 6, sub->GlyphRef(0x3A9) = 8;
    if (!c.equalMaps) second->GlyphRef(0x41) = 9, second->GlyphRef(0x43) = 7;
    EXPECT_EQ(AddSourceSubtables(*written, bytes.data(), bytes.size(), [](uint32_t g) { return int32_t(g); }), 1);
    const TTcmapSubtable* added = cmapTABLE::FindSubtable(written, 3, 10);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->format, 12);
    for (const auto& [code, glyph] : c.want) EXPECT_EQ(added->Glyph(code), glyph) << std::hex << code;
    EXPECT_EQ(added->groups.size(), 2u);
  }
}

// The written Unicode map gathered from several subtables: the full-range
// one first, then the flat ones in their order, each code taken from the
// first to map it, codes between and after those of the others, and
// groups out of order or overlapping.
TEST(cmapTABLE, WrittenUnicodeMapOfSeveralSubtables) {
  TTF source;
  source.Get<cmapTABLE>(kcmap)->GetOrAddSubtable(3, 10, 12)->groups.push_back({0x41, 0x41, 1});
  const std::vector<uint8_t> bytes = TableBytes(source.Get<cmapTABLE>(kcmap));
  ASSERT_FALSE(bytes.empty());
  using Map = std::vector<std::pair<uint32_t, uint16_t>>;
  struct Case {
    const char* what;
    std::vector<CmapGroup> groups;  // of a (0,4) format 12 subtable
    std::vector<Map> flat;          // (0,3), (3,1), (1,0)... format 4 subtables
    Map want;
  };
  const Case cases[] = {
      {"three ascending runs",
       {{0x41, 0x42, 1}, {0x1F600, 0x1F600, 3}},
       {{{0x40, 10}, {0x41, 11}, {0x43, 12}}, {{0x3F, 20}, {0x43, 21}, {0x44, 22}, {0x2000, 23}}},
       {{0x3F, 20}, {0x40, 10}, {0x41, 1}, {0x42, 2}, {0x43, 12}, {0x44, 22}, {0x2000, 23}, {0x1F600, 3}}},
      {"flat maps alone",
       {},
       {{{0x50, 4}, {0x60, 5}}, {{0x40, 6}, {0x50, 7}, {0x70, 8}}, {{0x45, 9}, {0x60, 10}}},
       {{0x40, 6}, {0x45, 9}, {0x50, 4}, {0x60, 5}, {0x70, 8}}},
      {"groups out of order and overlapping",
       {{0x50, 0x52, 5}, {0x41, 0x41, 1}, {0x51, 0x51, 9}},
       {{{0x41, 7}, {0x60, 8}}},
       {{0x41, 1}, {0x50, 5}, {0x51, 6}, {0x52, 7}, {0x60, 8}}},
  };
  const std::pair<uint16_t, uint16_t> flatRecords[] = {{0, 3}, {3, 1}, {0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTF font;
    auto* written = font.Get<cmapTABLE>(kcmap);
    if (!c.groups.empty()) written->GetOrAddSubtable(0, 4, 12)->groups = c.groups;
    for (size_t k = 0; k < c.flat.size(); ++k) {
      auto* sub = written->GetOrAddSubtable(flatRecords[k].first, flatRecords[k].second, 4);
      for (const auto& [code, glyph] : c.flat[k]) sub->GlyphRef(code) = glyph;
    }
    ASSERT_EQ(AddSourceSubtables(*written, bytes.data(), bytes.size(), [](uint32_t g) { return int32_t(g); }), 1);
    const TTcmapSubtable* added = cmapTABLE::FindSubtable(written, 3, 10);
    ASSERT_NE(added, nullptr);
    Map got;
    for (const CmapGroup& g : added->groups)
      for (uint32_t code = g.startCharCode; code <= g.endCharCode; ++code)
        got.emplace_back(code, uint16_t(g.startGlyphID + (code - g.startCharCode)));
    EXPECT_EQ(got, c.want);
  }
}

TEST(cmapTABLE, GlyphZeroThroughRangeOffsetStaysUnmapped) {
  // One segment 0x41..0x42 through the glyph array (values 0 and 5, delta 10), then 0xFFFF.
  SfntWriter w;
  w.U16(0), w.U16(1), w.U16(3), w.U16(1), w.U32(12);
  size_t sub = w.Size();
  w.U16(4), w.U16(0), w.U16(0);
  w.U16(4), w.U16(4), w.U16(1), w.U16(0);
  w.U16(0x42), w.U16(0xFFFF), w.U16(0);
  w.U16(0x41), w.U16(0xFFFF);
  w.U16(10), w.U16(1);
  w.U16(4), w.U16(0);
  w.U16(0), w.U16(5);
  w.PutU16At(sub + 2, uint16_t(w.Size() - sub));
  TTF font;
  TTF_FILE_RAM in(w.bytes.data(), int32_t(w.Size()));
  auto t = ReadTable<cmapTABLE>(font, w.bytes, in);
  ASSERT_EQ(t->error, 0);
  auto* s = cmapTABLE::FindSubtable(t.get(), 3, 1);
  EXPECT_EQ(s->Glyph(0x41), 0);
  EXPECT_EQ(s->Glyph(0x42), 15);
}

// ---------------------------------------------------------------------- kern

TEST(kernTABLE, WrittenSortedAndReadBack) {
  TTF font;
  auto* kern = new kernTABLE(&font);
  font.AddTable(kern);
  kern->Reset();
  auto* sub = new TTkernSubtable(0, 0, 0x0001, 0);
  sub->pairs = {{5, 2, -40}, {1, 9, 10}, {1, 3, -5}};
  sub->nPairs = 3;
  kern->AddSubtable(sub);
  auto bytes = TableBytes(kern);
  ASSERT_EQ(bytes.size(), 4u + 14u + 18u);
  EXPECT_EQ(GetU16BE(bytes.data() + 4 + 14), 1);
  EXPECT_EQ(GetU16BE(bytes.data() + 4 + 16), 3);
  TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  auto back = ReadTable<kernTABLE>(font, bytes, in);
  ASSERT_EQ(back->ChildCount(), 1);
  EXPECT_EQ(back->Subtable(0)->pairs[2].value, -40);
}

TEST(kernTABLE, EmptySubtableHeader) {
  TTF font;
  auto* kern = new kernTABLE(&font);
  font.AddTable(kern);
  kern->Reset();
  kern->AddSubtable(new TTkernSubtable(0, 0, 0x0001, 0));
  auto bytes = TableBytes(kern);
  EXPECT_EQ(GetU16BE(bytes.data() + 6), 14);
  EXPECT_EQ(GetU16BE(bytes.data() + 12), 6);
  EXPECT_EQ(GetU16BE(bytes.data() + 14), 0);
  EXPECT_EQ(GetU16BE(bytes.data() + 16), 0xFFFA);
}

TEST(kernTABLE, WrappedLengthAndAppleLayout) {
  // 12000 pairs: the 16-bit length wrapped to (12000*6+14) mod 65536, which
  // is the pairs' own length modulo 65536: every pair is read.
  SfntWriter w;
  w.U16(0), w.U16(1);
  w.U16(0), w.U16(uint16_t(12000 * 6 + 14)), w.U16(0x0001);
  w.U16(12000), w.U16(0), w.U16(0), w.U16(0);
  for (int i = 0; i < 12000; ++i) w.U16(uint16_t(i)), w.U16(1), w.U16(2);
  TTF font;
  TTF_FILE_RAM in(w.bytes.data(), int32_t(w.Size()));
  auto t = ReadTable<kernTABLE>(font, w.bytes, in);
  ASSERT_EQ(t->ChildCount(), 1);
  EXPECT_EQ(t->Subtable(0)->nPairs, 12000);
  EXPECT_EQ(t->Subtable(0)->pairs.back().left, 11999);

  SfntWriter a;  // Apple: version 1.0, two subtables, one vertical (dropped)
  a.U32(0x00010000), a.U32(2);
  a.U32(8 + 8 + 6), a.U16(0x0000), a.U16(0), a.U16(1), a.U16(0), a.U16(0), a.U16(0), a.U16(3), a.U16(4),
      a.U16(uint16_t(-7));
  a.U32(8 + 8), a.U16(0x8000), a.U16(0), a.U16(0), a.U16(0), a.U16(0), a.U16(0);
  TTF_FILE_RAM in2(a.bytes.data(), int32_t(a.Size()));
  auto apple = ReadTable<kernTABLE>(font, a.bytes, in2);
  ASSERT_EQ(apple->ChildCount(), 1);
  EXPECT_EQ(apple->Subtable(0)->pairs[0].value, -7);
  // Written back in the Windows layout as a horizontal format 0 subtable.
  auto bytes = TableBytes(apple.get());
  EXPECT_EQ(GetU16BE(bytes.data()), 0);
  EXPECT_EQ(GetU16BE(bytes.data() + 8), 0x0001);
}

// ---------------------------------------------------------------------- OS/2

TEST(OS2TABLE, SizeFollowsTheVersion) {
  struct Case {
    uint16_t version;
    size_t size;
  } cases[] = {{0, 78}, {1, 86}, {2, 96}, {3, 96}, {4, 96}, {5, 100}};
  for (const auto& c : cases) {
    TTF font;
    auto* os2 = font.Get<OS2TABLE>(kOS2);
    os2->version = c.version;
    os2->ulCodePageRange1 = 0x1234;
    auto bytes = TableBytes(os2);
    EXPECT_EQ(bytes.size(), c.size) << c.version;
    TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
    auto back = ReadTable<OS2TABLE>(font, bytes, in);
    EXPECT_EQ(back->error, 0);
    EXPECT_EQ(back->ulCodePageRange1, c.version ? 0x1234u : 0u);
  }
}

TEST(OS2TABLE, BitsAndComputedRanges) {
  TTF font;
  auto* os2 = font.Get<OS2TABLE>(kOS2);
  os2->SetCodePageBit(64, true);
  EXPECT_EQ(os2->ulCodePageRange2, 0u);
  os2->SetCodePageBit(33, true);
  EXPECT_EQ(os2->ulCodePageRange2, 2u);
  auto* glyf = font.Get<glyfTABLE>(kglyf);
  glyf->SetGlyphCount(200);
  auto* cmap = font.Get<cmapTABLE>(kcmap);
  auto* sub = cmap->GetOrAddSubtable(3, 1, 4);
  for (uint32_t c = 0x370; c < 0x370 + 72; ++c) sub->GlyphRef(c) = 5;  // half of Greek's 144
  sub->GlyphRef(0x41) = 3;
  os2->ComputeUnicodeRanges(50);
  EXPECT_EQ(os2->ulUnicodeRange[0] & (1u << 7), 1u << 7);
  EXPECT_EQ(os2->ulUnicodeRange[0] & 1u, 0u);
  os2->ComputeUnicodeRanges(0);
  EXPECT_EQ(os2->ulUnicodeRange[0] & 1u, 1u);
  EXPECT_EQ(os2->usFirstCharIndex, 0x41);
  EXPECT_EQ(os2->usLastCharIndex, 0x370 + 71);
  cmap->GetOrAddSubtable(3, 0, 4);
  os2->ComputeUnicodeRanges(0);
  EXPECT_EQ(os2->ulUnicodeRange[0], 0u);
  EXPECT_EQ(GetUnicodeRangeInfo(49)->bit, 51);
  EXPECT_EQ(GetUnicodeRangeInfo(95), nullptr);
}

TEST(OS2TABLE, MetricsFromTheGlyphs) {
  TTF font;
  auto* glyf = font.Get<glyfTABLE>(kglyf);
  glyf->SetGlyphCount(4);
  glyf->Glyph(1)->SetName("a");
  glyf->Glyph(1)->advanceWidth = 500;
  glyf->Glyph(2)->SetName("space");
  glyf->Glyph(2)->advanceWidth = 250;
  glyf->Glyph(3)->SetName("Q");
  glyf->Glyph(3)->advanceWidth = 9000;
  glyf->Glyph(3)->yMax = 800;
  glyf->Glyph(3)->yMin = -150;
  auto* sub = font.Get<cmapTABLE>(kcmap)->GetOrAddSubtable(3, 1, 4);
  sub->GlyphRef(0x51) = 3;
  auto* os2 = font.Get<OS2TABLE>(kOS2);
  os2->version = 1;
  os2->UpdateMetrics();
  EXPECT_EQ(os2->xAvgCharWidth, (64 * 500 + 166 * 250) / (64 + 166));
  EXPECT_EQ(os2->usWinAscent, 800);
  EXPECT_EQ(os2->usWinDescent, 150);
  os2->version = 3;
  os2->usWinAscent = 1;
  os2->UpdateMetrics();
  EXPECT_EQ(os2->xAvgCharWidth, (500 + 250 + 9000) / 3);
  EXPECT_EQ(os2->usWinAscent, 1);  // kept when set
}

// ---------------------------------------------------------------------- post

// Glyphs whose names are all standard ones are named by index alone
// (format 3 would name none of them); a table told to name no glyphs, or
// whose glyphs were never named, is format 3.
TEST(postTABLE, VersionFollowsTheNames) {
  TTF font;
  auto* glyf = font.Get<glyfTABLE>(kglyf);
  glyf->SetGlyphCount(3);
  auto* post = font.Get<postTABLE>(kpost);
  auto bytes = TableBytes(post);
  EXPECT_EQ(GetU32BE(bytes.data()), 0x00030000u);  // placeholders only
  glyf->Glyph(0)->SetName(".notdef");
  glyf->Glyph(1)->SetName("nonmarkingreturn");
  glyf->Glyph(2)->SetName("A");
  bytes = TableBytes(post);
  ASSERT_EQ(bytes.size(), 32u + 2 + 3 * 2);
  EXPECT_EQ(GetU32BE(bytes.data()), 0x00020000u);
  EXPECT_EQ(GetU16BE(bytes.data() + 34), 0);
  EXPECT_EQ(GetU16BE(bytes.data() + 36), 2);
  EXPECT_EQ(GetU16BE(bytes.data() + 38), 36);
  EXPECT_EQ(glyf->Glyph(1)->name.index, 2);
  post->glyphNames = false;
  bytes = TableBytes(post);
  EXPECT_EQ(GetU32BE(bytes.data()), 0x00030000u);
  EXPECT_EQ(bytes.size(), 32u);
  post->glyphNames = true;

  // This program's own spelling of a standard name is stored as a string.
  glyf->Glyph(2)->SetName("CR");
  bytes = TableBytes(post);
  EXPECT_EQ(GetU32BE(bytes.data()), 0x00020000u);
  EXPECT_EQ(GetU16BE(bytes.data() + 32), 3);
  EXPECT_EQ(GetU16BE(bytes.data() + 38), 258);
  EXPECT_EQ(bytes[40], 2);

  TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  glyf->Glyph(2)->SetName("x");
  auto back = ReadTable<postTABLE>(font, bytes, in);
  EXPECT_EQ(glyf->Glyph(2)->Name(), "CR");
  EXPECT_EQ(glyf->Glyph(1)->name.index, 2);
}

// A font of more names than the indices below 32,768 number keeps them all,
// as the font it was read from held them (Noto Sans SignWriting: 37,886).
TEST(postTABLE, NamesPastTheSignedIndicesStay) {
  TTF font;
  auto* glyf = font.Get<glyfTABLE>(kglyf);
  constexpr int kCount = 33000;
  glyf->SetGlyphCount(kCount);
  for (int i = 0; i < kCount; ++i) glyf->Glyph(i)->SetName(i ? "g" + std::to_string(i) : std::string(".notdef"));
  auto* post = font.Get<postTABLE>(kpost);
  auto bytes = TableBytes(post);
  ASSERT_EQ(GetU32BE(bytes.data()), 0x00020000u);
  EXPECT_EQ(GetU16BE(bytes.data() + 34 + 2 * (kCount - 1)), 258 + kCount - 2);
  for (int i = 0; i < kCount; ++i) glyf->Glyph(i)->SetName("x");
  TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  auto back = ReadTable<postTABLE>(font, bytes, in);
  for (int i : {1, 32509, 32510, 32511, kCount - 1}) EXPECT_EQ(glyf->Glyph(i)->Name(), "g" + std::to_string(i)) << i;
}

// Past the 65,278 names of their own that the indices up to 65,535 number,
// a glyph is left unnamed and counted; a standard name there still is
// written by its index.
TEST(postTABLE, NamesPastTheLastIndexAreCounted) {
  TTF font;
  auto* glyf = font.Get<glyfTABLE>(kglyf);
  constexpr int kCount = 65535;
  glyf->SetGlyphCount(kCount);
  for (int i = 0; i < kCount; ++i) glyf->Glyph(i)->SetName(i ? "g" + std::to_string(i) : std::string(".notdef"));
  glyf->Glyph(kCount - 1)->SetName("A");
  auto* post = font.Get<postTABLE>(kpost);
  auto bytes = TableBytes(post);
  ASSERT_EQ(GetU32BE(bytes.data()), 0x00020000u);
  EXPECT_EQ(post->leftUnnamed, kCount - 2 - 65278);
  auto index = [&](int glyph) { return GetU16BE(bytes.data() + 34 + 2 * glyph); };
  EXPECT_EQ(index(65278), 65535);
  EXPECT_EQ(index(65279), 0);
  EXPECT_EQ(index(kCount - 1), 36);  // "A"
  // A table that names fewer glyphs leaves none out.
  glyf->SetGlyphCount(100);
  TableBytes(post);
  EXPECT_EQ(post->leftUnnamed, 0);
}

TEST(postTABLE, IndicesAndLongNames) {
  SfntWriter w;
  w.U32(0x00020000);
  w.Zeros(28);
  w.U16(3), w.U16(0xFFFF), w.U16(258), w.U16(300);
  w.U8(200);
  w.Zeros(200);
  TTF font;
  font.Get<glyfTABLE>(kglyf)->SetGlyphCount(3);
  TTF_FILE_RAM in(w.bytes.data(), int32_t(w.Size()));
  auto t = ReadTable<postTABLE>(font, w.bytes, in);
  EXPECT_EQ(t->error, 0);
  EXPECT_EQ(font.GetGlyph(0)->Name(), ".notdef");
  EXPECT_EQ(font.GetGlyph(1)->Name().size(), 200u);
  EXPECT_EQ(font.GetGlyph(2)->Name(), ".notdef");  // past the block
}

// Names that a font stores as strings keep their spelling through a read
// and a write, even where it is this program's own spelling of a standard
// name: fontTools reads back the glyph order it built.
TEST(postTABLE, StoredNamesKeepTheirSpelling) {
  const std::vector<std::string> names = {".notdef",          ".null",  "null",      "CR",
                                          "nonmarkingreturn", "Delta",  "increment", "middot",
                                          "periodcentered",   "dcroat", "dslash",    "A"};
  TempDir tmp;
  const std::string script = std::string(VX_FIXTURES_DIR) + "/formats/sfnt/glyph_names.py";
  const std::string source = (tmp.path() / "names.ttf").string(), written = (tmp.path() / "written.ttf").string();
  std::vector<std::string> make = {"/usr/bin/python3", script, "make", source};
  make.insert(make.end(), names.begin(), names.end());
  std::string msg;
  ASSERT_EQ(test::Run(make, &msg), 0) << msg;

  auto font = test::LoadFont(ReadBytes(source));
  ASSERT_TRUE(font.ok);
  // The standard ".null" is glyph 1; the string "null" stays a string.
  EXPECT_EQ(font.font->GetGlyph(1)->name.index, 1);
  EXPECT_TRUE(font.font->GetGlyph(2)->name.IsTextAsRead());
  const auto bytes = test::WriteFont(*font.font);
  ASSERT_FALSE(bytes.empty());
  WriteBytes(written, bytes);

  std::string listed;
  ASSERT_EQ(test::Run({"/usr/bin/python3", script, "list", written}, &listed), 0) << listed;
  std::string expected;
  for (const std::string& n : names) expected += n + "\n";
  EXPECT_EQ(listed, expected);

  // A name given by the program (not read) takes the standard index only in
  // the published spelling, which every reader reads back: "CR" stays "CR".
  font.font->GetGlyph(2)->SetName("overscore");
  font.font->GetGlyph(4)->SetName("nonmarkingreturn");
  WriteBytes(written, test::WriteFont(*font.font));
  ASSERT_EQ(test::Run({"/usr/bin/python3", script, "list", written}, &listed), 0) << listed;
  EXPECT_EQ(listed.substr(0, listed.find("Delta")), ".notdef\n.null\noverscore\nCR\nnonmarkingreturn\n");
  EXPECT_EQ(font.font->GetGlyph(4)->name.index, 2);
}

// ----------------------------------------------------------- hmtx, head, maxp

TEST(hmtxTABLE, ShortMetricsAndCompaction) {
  TTF font;
  font.Get<glyfTABLE>(kglyf)->SetGlyphCount(5);
  font.Get<hheaTABLE>(khhea)->numberOfMetrics = 3;
  SfntWriter w;
  w.U16(100), w.U16(1), w.U16(200), w.U16(2), w.U16(300), w.U16(3), w.U16(4), w.U16(5);
  TTF_FILE_RAM in(w.bytes.data(), int32_t(w.Size()));
  auto t = ReadTable<hmtxTABLE>(font, w.bytes, in);
  ASSERT_EQ(t->error, 0);
  EXPECT_EQ(font.GetGlyph(4)->advanceWidth, 300);
  EXPECT_EQ(font.GetGlyph(4)->leftSideBearing, 5);
  auto bytes = TableBytes(t.get());
  EXPECT_EQ(font.Get<hheaTABLE>(khhea)->numberOfMetrics, 3);
  EXPECT_EQ(bytes, w.bytes);
  font.GetGlyph(4)->advanceWidth = 1;
  bytes = TableBytes(t.get());
  EXPECT_EQ(font.Get<hheaTABLE>(khhea)->numberOfMetrics, 5);
  EXPECT_EQ(bytes.size(), 20u);
}

TEST(headTABLE, DatesAreUtcFrom1904) {
  EXPECT_EQ(headTABLE::EpochOffset(), 2082844800u);
  EXPECT_EQ(headTABLE::ToUnixTime(0, 2082844800u + 86400), 86400);
  EXPECT_EQ(headTABLE::ToUnixTime(0, 0), 0);
  TTF font;
  auto* head = font.Get<headTABLE>(khead);
  head->createdLow = 5;
  head->checkSumAdjustment = 77;
  auto old = headTABLE::clock;
  headTABLE::clock = [] { return std::time_t(1000); };
  auto bytes = TableBytes(head);
  headTABLE::clock = old;
  EXPECT_EQ(bytes.size(), 54u);
  EXPECT_EQ(GetU32BE(bytes.data() + 8), 0u);
  EXPECT_EQ(GetU32BE(bytes.data() + 24), 5u);
  EXPECT_EQ(GetU64BE(bytes.data() + 28), 2082844800u + 1000u);
}

TEST(headTABLE, BoxOverTheGlyphs) {
  TTF font;
  auto* glyf = font.Get<glyfTABLE>(kglyf);
  glyf->SetGlyphCount(3);
  TTglyphPoint a[2], b[2];
  a[0].x = -50, a[0].y = 0, a[1].x = 10, a[1].y = 700;
  b[0].x = 0, b[0].y = -200, b[1].x = 600, b[1].y = 5;
  glyf->Glyph(1)->AddContour(a, 2);
  glyf->Glyph(2)->AddContour(b, 2);
  for (int i = 1; i < 3; ++i) glyf->Glyph(i)->ComputeBounds();
  auto* head = font.Get<headTABLE>(khead);
  head->UpdateFromGlyphs();
  EXPECT_EQ(head->xMin, -50);
  EXPECT_EQ(head->yMin, -200);
  EXPECT_EQ(head->xMax, 600);
  EXPECT_EQ(head->yMax, 700);
}

TEST(MetricsHeaders, SummariesCountOnlyGlyphsWithOutlines) {
  // An empty glyph (like the space) has no bearings: it must not pull the
  // minimum bearings or the extent of either header.
  TTF font;
  auto* glyf = font.Get<glyfTABLE>(kglyf);
  glyf->SetGlyphCount(2);
  TTglyphPoint a[2];
  a[0].x = 40, a[0].y = -100, a[1].x = 540, a[1].y = 700;
  glyf->Glyph(1)->AddContour(a, 2);
  glyf->Glyph(1)->ComputeBounds();
  for (int i = 0; i < 2; ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    g->advanceWidth = 600, g->leftSideBearing = i ? 40 : 0;
    g->advanceHeight = 1000, g->topSideBearing = i ? 100 : 0;
  }
  auto* hhea = font.Get<hheaTABLE>(khhea);
  if (!font.Get<vheaTABLE>(kvhea)) font.AddTable(new vheaTABLE(&font));
  auto* vhea = font.Get<vheaTABLE>(kvhea);
  ASSERT_NE(vhea, nullptr);
  hhea->UpdateFromGlyphs();
  vhea->UpdateFromGlyphs();
  EXPECT_EQ(hhea->advanceMax, 600);
  EXPECT_EQ(hhea->minLeadingBearing, 40);
  EXPECT_EQ(hhea->minTrailingBearing, 60);
  EXPECT_EQ(hhea->maxExtent, 540);
  EXPECT_EQ(vhea->advanceMax, 1000);
  EXPECT_EQ(vhea->minLeadingBearing, 100);
  EXPECT_EQ(vhea->minTrailingBearing, 100);
  EXPECT_EQ(vhea->maxExtent, 900);
}

TEST(maxpTABLE, HalfVersionKeepsSixBytes) {
  SfntWriter w;
  w.U32(0x00005000), w.U16(42);
  TTF font;
  font.RemoveTable(kglyf);
  TTF_FILE_RAM in(w.bytes.data(), int32_t(w.Size()));
  auto t = ReadTable<maxpTABLE>(font, w.bytes, in);
  ASSERT_EQ(t->error, 0);
  EXPECT_EQ(t->numGlyphs, 42);
  EXPECT_EQ(TableBytes(t.get()), w.bytes);
}

// ------------------------------------------------------------ device tables

TEST(DeviceTables, CvtHdmxLtshVdmx) {
  TTF font;
  std::vector<uint8_t> cvt = {0, 1, 0xFF, 0xFE, 0, 3, 9};
  TTF_FILE_RAM c(cvt.data(), 7);
  auto ct = ReadTable<cvtTABLE>(font, cvt, c);
  EXPECT_EQ(ct->dataSize, 3u);
  EXPECT_EQ(ct->values[1], -2);
  EXPECT_EQ(TableBytes(ct.get()).size(), 6u);

  for (auto [glyphs, size] : {std::pair{250, 252u}, std::pair{251, 256u}}) {
    font.Get<glyfTABLE>(kglyf)->SetGlyphCount(glyphs);
    hdmxTABLE h(&font);
    h.Reset();
    h.numRecords = 1;
    h.records.resize(1);
    h.records[0].pixelSize = 12;
    auto bytes = TableBytes(&h);
    EXPECT_EQ(GetU32BE(bytes.data() + 4), size);
    EXPECT_EQ(bytes.size(), 8 + size);
  }

  font.Get<glyfTABLE>(kglyf)->SetGlyphCount(12);
  std::vector<uint8_t> ltsh = {0, 0, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  TTF_FILE_RAM l(ltsh.data(), int32_t(ltsh.size()));
  auto lt = ReadTable<ltshTABLE>(font, ltsh, l);
  EXPECT_EQ(font.GetGlyph(9)->ltsh, 10);
  EXPECT_EQ(font.GetGlyph(11)->ltsh, 1);
  EXPECT_EQ(GetU16BE(TableBytes(lt.get()).data() + 2), 12);

  SfntWriter v;  // two ratios sharing one group
  v.U16(1), v.U16(1), v.U16(2);
  v.U8(1), v.U8(1), v.U8(1), v.U8(1), v.U8(1), v.U8(2), v.U8(1), v.U8(1);
  v.U16(18), v.U16(18);
  v.U16(1), v.U8(8), v.U8(8), v.U16(8), v.U16(7), v.U16(uint16_t(-2));
  TTF_FILE_RAM vin(v.bytes.data(), int32_t(v.Size()));
  auto vt = ReadTable<vdmxTABLE>(font, v.bytes, vin);
  ASSERT_EQ(vt->numRatios, 2);
  EXPECT_EQ(vt->ratios[0].group, 0);
  EXPECT_EQ(vt->ratios[1].group, 0);
  EXPECT_EQ(TableBytes(vt.get()), v.bytes);
}

TEST(DeviceTables, HdmxRecordSizeLimits) {
  struct Case {
    uint32_t recordSize;
    int glyphs;
    int16_t records;
  } cases[] = {{64, 1, 1}, {65, 32, 0}, {66, 33, 1}};
  for (const auto& c : cases) {
    TTF font;
    font.Get<glyfTABLE>(kglyf)->SetGlyphCount(c.glyphs);
    SfntWriter w;
    w.U16(0), w.U16(1), w.U32(c.recordSize);
    w.Zeros(c.recordSize);
    TTF_FILE_RAM in(w.bytes.data(), int32_t(w.Size()));
    auto t = ReadTable<hdmxTABLE>(font, w.bytes, in);
    EXPECT_EQ(t->numRecords, c.records) << c.recordSize;
  }
}

}  // namespace
}  // namespace vx
