// The Apple 'kern' reader on tables built here: pair subtables answer by
// tuple index, class subtables become kern-feature lookups, and counts or
// classes that name what the table does not hold are errors, not reads
// outside it.
#include "opentype/aat_kern.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/ot_data.h"

namespace {

using TableBytes = std::vector<uint8_t>;

void U16(TableBytes& b, int v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void U32(TableBytes& b, uint32_t v) { U16(b, int(v >> 16)), U16(b, int(v & 0xFFFF)); }

// A font of n named glyphs at 1000 units, read from a 2048-unit file.
std::unique_ptr<FONT> FontWithGlyphs(int n) {
  auto font = std::make_unique<FONT>(1);
  font->info.upm = 1000;
  font->ttInfo.head_units_per_em = 2048;
  for (int i = 0; i < n; ++i) {
    auto* g = new GLYPH(1);
    char name[16];
    std::snprintf(name, sizeof name, "g%d", i);
    g->SetName(name, false);
    font->glyphs->Append(&g, 1);
  }
  return font;
}

// A 16-bit table of format 0 subtables, each a list of (left, right, value).
TableBytes PairTable(const std::vector<std::vector<std::array<int, 3>>>& subtables) {
  TableBytes b;
  U16(b, 0), U16(b, int(subtables.size()));
  for (const auto& pairs : subtables) {
    U16(b, 0), U16(b, 6 + 8 + 6 * int(pairs.size())), U16(b, 0x0001);
    U16(b, int(pairs.size())), U16(b, 0), U16(b, 0), U16(b, 0);
    for (const auto& p : pairs) U16(b, p[0]), U16(b, p[1]), U16(b, p[2]);
  }
  return b;
}

// An Apple table with one format 3 subtable over `glyphs` glyphs.
TableBytes Format3(int glyphs, const TableBytes& left, const TableBytes& right, int leftCount, int rightCount,
                   const TableBytes& index, const std::vector<int>& values) {
  TableBytes body;
  U16(body, glyphs);
  body.insert(body.end(), {uint8_t(values.size()), uint8_t(leftCount), uint8_t(rightCount), 0});
  for (int v : values) U16(body, v);
  body.insert(body.end(), left.begin(), left.end());
  body.insert(body.end(), right.begin(), right.end());
  body.insert(body.end(), index.begin(), index.end());
  TableBytes b;
  U32(b, 0x00010000), U32(b, 1);
  U32(b, uint32_t(8 + body.size())), U16(b, 0x0003), U16(b, 0);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

TEST(AATKern, PairSubtablesAreKeptAndAnswerFromTheFirst) {
  auto font = FontWithGlyphs(4);
  OT_DATA data;
  TableBytes table = PairTable({{{1, 2, -50}, {2, 3, 10}}, {{1, 2, -90}}});
  AATKerningReader reader;
  reader.SetData(table.data(), uint32_t(table.size()));
  int classes = -1;
  reader.Import(font.get(), data, 0, classes);
  EXPECT_EQ(classes, 0);
  EXPECT_EQ(reader.tables.size(), 2u);
  EXPECT_TRUE(data.lookups.empty());
  EXPECT_EQ(reader.GetKerning(1, 2, 0), -50);
  EXPECT_EQ(reader.GetKerning(2, 3, 0), 10);
  EXPECT_EQ(reader.GetKerning(3, 1, 0), 0);
  // Variation subtables only: none here, nothing changes.
  AATKerningReader variations;
  variations.SetData(table.data(), uint32_t(table.size()));
  variations.Import(font.get(), data, 1, classes);
  EXPECT_EQ(classes, 0);
  EXPECT_TRUE(variations.tables.empty());
}

TEST(AATKern, ClassSubtableBecomesAScaledKernLookup) {
  auto font = FontWithGlyphs(3);
  OT_DATA data;
  // Glyphs 0, 1 left classes 0, 1; right classes 0, 1; value -50 for (1, 1).
  TableBytes table = Format3(3, {0, 1, 1}, {0, 1, 1}, 2, 2, {0, 0, 0, 1}, {0, -50});
  AATKerningReader reader;
  reader.SetData(table.data(), uint32_t(table.size()));
  int classes = 0;
  reader.Import(font.get(), data, 0, classes);
  EXPECT_EQ(classes, 1);
  ASSERT_EQ(data.lookups.size(), 1u);
  ASSERT_EQ(data.FindBinaryFeature("kern"), 0);
  const auto* pair = dynamic_cast<const OT_LSP_PAIR*>(data.lookups[0]->subtables[0].get());
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(pair->rules.size(), 1u);
  // -50 in 2048 units is ceil(-50 x 1000 / 2048 - 0.5) = -24 at 1000.
  EXPECT_EQ(pair->rules[0]->firstValue.XAdvance(), -24);
  EXPECT_EQ(pair->rules[0]->first.Count(), 2);
  EXPECT_EQ(reader.GetKerning(2, 1, 0), -50);
  EXPECT_EQ(reader.GetKerning(0, 1, 0), 0);
}

// Classes and indices past what the subtable holds are errors.
TEST(AATKern, ClassesPastTheirArraysAreErrors) {
  auto font = FontWithGlyphs(3);
  const struct {
    const char* what;
    TableBytes table;
  } cases[] = {
      {"a left class past the class count", Format3(3, {0, 5, 1}, {0, 1, 1}, 2, 2, {0, 0, 0, 1}, {0, -50})},
      {"a right class past the class count", Format3(3, {0, 1, 1}, {0, 1, 2}, 2, 2, {0, 0, 0, 1}, {0, -50})},
      {"an index past the values", Format3(3, {0, 1, 1}, {0, 1, 1}, 2, 2, {0, 0, 0, 7}, {0, -50})},
      {"a glyph count past the table", Format3(300, {0, 1, 1}, {0, 1, 1}, 2, 2, {0, 0, 0, 1}, {0, -50})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OT_DATA data;
    AATKerningReader reader;
    TableBytes table = c.table;
    reader.SetData(table.data(), uint32_t(table.size()));
    int classes = 0;
    EXPECT_THROW(reader.Import(font.get(), data, 0, classes), OT_EXCEPTION);
  }
}

}  // namespace
