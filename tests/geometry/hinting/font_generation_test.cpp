/*
 * Builds small fonts in memory, runs PrepareForGeneration on them with a mask of option bits, and
 * checks what it did to glyph order, names, widths, hints and per-master metrics. The last two
 * cases skip that step and call the FONT lookups directly. Every test makes its own FONT, so the
 * glyph indices it expects follow from the order of its Fill calls and from any glyphs the
 * preparation inserts in front.
 */
#include "geometry/hinting/font_generation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text_utils.h"
#include "support/font_fixture.h"
#include "support/rect_glyph.h"

namespace {

class PrepareTest : public FontTest {};

// Gives "" for a missing glyph as well as an unnamed one, so a wrong index shows as a failed
// comparison rather than a crash.
std::string NameAt(const FONT& f, int i) {
  const GLYPH* g = f.GetGlyph(i);
  return g && g->name ? g->name : "";
}

GLYPH* Square(const char* name) { return RectGlyph(name, 50, 0, 150, 700); }

TEST_F(PrepareTest, TrueTypeOrderWithNewGlyphs) {
  FONT f;
  f.info.SetUnitsPerEm(1000);
  Fill(f, {Square("A"), Square("B")});
  PrepareForGeneration(&f, 104);
  EXPECT_EQ(NameAt(f, 0), ".notdef");
  EXPECT_EQ(NameAt(f, 1), "NULL");
  EXPECT_EQ(NameAt(f, 2), "CR");
  EXPECT_EQ(NameAt(f, 3), "space");
  EXPECT_EQ(f.GetGlyph(1)->metrics[0][0], 0);
  // Half the em of 1000; the symbol font below gets 1024 from 2048 in the same way.
  EXPECT_EQ(f.GetGlyph(2)->metrics[0][0], 500);
  EXPECT_EQ(f.GetGlyph(3)->metrics[0][0], 500);
  EXPECT_EQ(f.GetGlyph(3)->FindUnicode(0x20) >= 0, true);
  EXPECT_EQ(f.GlyphCount(), 6);
  // Prepared again, nothing moves or is added.
  PrepareForGeneration(&f, 104);
  EXPECT_EQ(f.GlyphCount(), 6);
  EXPECT_EQ(NameAt(f, 3), "space");
}

TEST_F(PrepareTest, EmptyGlyphWithSpaceWidthStaysTheCarriageReturn) {
  FONT f;
  f.info.SetUnitsPerEm(1000);
  // Slots 1 and 2 are accepted for being empty with widths 0 and 250, the latter equal to the
  // space's, whatever their names. Nothing is inserted, so five glyphs stay five.
  Fill(f, {MakeGlyph(".notdef", {}, 300), MakeGlyph("nothing", {}, 0), MakeGlyph("blank", {}, 250),
           MakeGlyph("space", {0x20}, 250), Square("A")});
  PrepareForGeneration(&f, 104);
  EXPECT_EQ(NameAt(f, 1), "nothing");
  EXPECT_EQ(NameAt(f, 2), "blank");
  EXPECT_EQ(NameAt(f, 3), "space");
  EXPECT_EQ(f.GlyphCount(), 5);
}

TEST_F(PrepareTest, FontNameAndSymbolSpace) {
  FONT f;
  f.info.SetUnitsPerEm(2048);
  // The space and the two bytes beyond ASCII must both go, leaving "MyFont".
  StrAssign(&f.info.font_name, "My Font\xC3\x84");
  // With this charset the new space is looked up at 0xF020 instead of 0x20.
  f.info.ms_charset = 2;
  Fill(f, {Square("A")});
  PrepareForGeneration(&f, 8 | 128);
  EXPECT_STREQ(f.info.font_name, "MyFont");
  const int s = f.FindGlyphByUnicode(0xF020);
  ASSERT_GE(s, 0);
  EXPECT_EQ(NameAt(f, s), "space");
  EXPECT_EQ(f.GetGlyph(s)->metrics[0][0], 1024);
  EXPECT_EQ(NameAt(f, 0), "A");  // flag 128: no .notdef

  FONT none;
  PrepareForGeneration(&none, 128);
  ASSERT_NE(none.info.font_name, nullptr);
  EXPECT_STREQ(none.info.font_name, "");
}

TEST_F(PrepareTest, AutohintsUnhintedGlyphsOnly) {
  FONT f;
  f.info.SetUnitsPerEm(1000);
  GLYPH* hinted = Square("I");
  // Width 30 differs from the 100 (150 - 50) that autohinting finds on the same square, so the
  // check below can tell a kept hint from a recomputed one.
  SHINT h{10, 30};
  hinted->GetHints()->AddHint(2, &h);
  Fill(f, {Square("l"), hinted});
  GLYPH* empty = MakeGlyph("e");
  empty->GetHints()->AddHint(1, &h);
  Fill(f, {empty});
  PrepareForGeneration(&f, 4 | 128);
  ASSERT_NE(f.GetGlyph(0)->hints, nullptr);
  EXPECT_EQ(f.GetGlyph(0)->hints->HintCount(2), 1);
  EXPECT_EQ(f.GetGlyph(0)->hints->Hint(2, 0)->width, 100);
  EXPECT_EQ(f.GetGlyph(1)->hints->Hint(2, 0)->width, 30);  // kept
  EXPECT_EQ(f.GetGlyph(2)->hints, nullptr);                // no nodes: no hints
}

TEST_F(PrepareTest, WidthsAndBoundingBoxesOfEveryMaster) {
  FONT f;
  f.info.SetUnitsPerEm(2000);
  Fill(f, {RectGlyph("a", -20, -100, 300, 1400, 600), RectGlyph("b", 10, 0, 900, 1000, 1000)});
  PrepareForGeneration(&f, 16 | 32 | 128);
  const MASTERRECORD& m = f.masters.masters[0];
  EXPECT_EQ(m.bbox.xMin, -10);  // per 1000 units
  EXPECT_EQ(m.bbox.yMin, -50);
  EXPECT_EQ(m.bbox.xMax, 450);
  EXPECT_EQ(m.bbox.yMax, 700);
  // Unlike the box, this is not scaled: the wider advance of 1000 stays 1000 at 2000 units per em.
  EXPECT_EQ(m.max_width, 1000);
  EXPECT_GT(m.avg_width, 0);
}

TEST_F(PrepareTest, Lookups) {
  FONT f;
  FillNumbered(f, 10);
  EXPECT_EQ(f.PreviousGlyphIndex(0), 9);
  EXPECT_EQ(f.NextGlyphIndex(9), 0);
  EXPECT_EQ(f.NextGlyphIndex(3), 4);
  f.GetGlyph(4)->AddUnicode(0x41);
  for (int kind : {FONT::ckEncoding, FONT::ckUnicodeRange, FONT::ckGlyphIndex}) {
    f.cellKind = kind;
    EXPECT_EQ(f.GetGlyphCode(4), 0x41);
  }
  f.cellKind = FONT::ckUnicodeRange;
  EXPECT_EQ(f.GetGlyphCode(5), -1);
  EXPECT_EQ(f.GetGlyphCode(99), -1);

  EXARRAY<char*> names;
  char g3[] = "g3";
  *names.GetAt(0) = nullptr;
  *names.GetAt(1) = g3;
  // Codes 0 and 1 are in range, the first with a null name; code 2 is just past the end.
  f.cellCount = 2;
  EXPECT_EQ(f.FindGlyphForCode(1, &names), 3);
  EXPECT_EQ(f.FindGlyphForCode(0, &names), -1);
  EXPECT_EQ(f.FindGlyphForCode(2, &names), -1);
  EXPECT_EQ(f.FindGlyphForCode(1, nullptr), -1);

  EXPECT_EQ(f.HasTrueTypeHinting(nullptr), 0);
  uint8_t ins[2] = {0xB0, 0x01};
  f.GetGlyph(7)->SetInstructions(ins, 2);
  EXPECT_EQ(f.HasTrueTypeHinting(nullptr), 1);
  const int only[] = {2, 1, 99};
  EXPECT_EQ(f.HasTrueTypeHinting(only), 0);
}

TEST_F(PrepareTest, SameShapeGlyph) {
  FONT f;
  Fill(f, {Square("a"), Square("b")});
  GLYPH moved(1);
  moved.Assign(f.GetGlyph(0));
  moved.ShiftNodes(0, PackShortPoint(30, -5), 0, moved.nodeCount - 1);
  uint32_t shift[16] = {};
  EXPECT_EQ(f.FindSameShapeGlyph(&moved, -1, shift), 0);
  EXPECT_EQ(shift[0], PackShortPoint(30, -5));
  // Passing 0 skips glyph 0, so the identical second square is found; the shift output may be
  // null.
  EXPECT_EQ(f.FindSameShapeGlyph(&moved, 0, nullptr), 1);
  GLYPH other(2);
  EXPECT_EQ(f.FindSameShapeGlyph(&other, -1, nullptr), -1);
}

}  // namespace
