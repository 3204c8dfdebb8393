// Merging fonts, changing the units per em and the font-wide metrics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"
#include "model/font/font.h"
#include "model/glyph/glyph_hints.h"
#include "support/font_fixture.h"
#include "support/one_core.h"
#include "support/outline_builder.h"
#include "support/type1_font.h"

namespace {

GLYPH* AddMetricGlyph(FONT& f, const char* name, uint32_t unicode = 0, int width = 500, int square = 100) {
  auto* g = new GLYPH(f.LayerCount());
  g->SetName(name, false);
  if (unicode) g->AddUnicode(unicode);
  for (int l = 0; l < g->layers; ++l) g->SetAdvance(l, width);
  if (square) AddSquare(*g, 10, 0, square);
  f.glyphs->Append(&g, 1);
  f.InvalidateNameIndex();
  return g;
}

}  // namespace

TEST(FontMerge, UnicodeConflictsFollowTheFlags) {
  const struct {
    unsigned flags;
    bool addedKeeps, ownKeeps;
  } cases[] = {{0, true, true}, {8, false, true}, {16, true, false}, {8 | 16, false, true}};
  for (const auto& c : cases) {
    FONT font(0), source(0);
    AddMetricGlyph(font, "B", 0x41);
    AddMetricGlyph(source, "A", 0x41);
    font.MergeFonts(&source, c.flags);
    ASSERT_EQ(font.GlyphCount(), 2) << c.flags;
    EXPECT_EQ(font.GetGlyph(1)->FindUnicode(0x41) >= 0, c.addedKeeps) << c.flags;
    EXPECT_EQ(font.GetGlyph(0)->FindUnicode(0x41) >= 0, c.ownKeeps) << c.flags;
    EXPECT_EQ(font.modified, 1);
  }
}

TEST(FontMerge, NamesMarksReplacementAndComponents) {
  FONT font(0), source(0);
  AddMetricGlyph(font, "A", 0x41, 600);
  AddMetricGlyph(source, "A", 0x41, 700, 200);
  GLYPH* aacute = AddMetricGlyph(source, "Aacute", 0xC1, 700, 0);
  EXARRAY<GLYPH*>* glyphs = source.glyphs;
  aacute->AddComponent(nullptr, 0, glyphs, nullptr, 0);
  ASSERT_TRUE(aacute->components && aacute->components->count == 1);
  source.GetGlyph(0)->SetKerningPair(1, -30, 0, false, nullptr);

  // Flag 4 skips the existing A: Aacute's component would name a glyph left
  // behind, so it becomes outline from the source's A.
  FONT skip(0);
  AddMetricGlyph(skip, "A", 0x41, 600);
  skip.MergeFonts(&source, 4 | 2);
  ASSERT_EQ(skip.GlyphCount(), 2);
  const GLYPH* added = skip.GetGlyph(1);
  EXPECT_STREQ(added->name, "Aacute");
  EXPECT_TRUE(!added->components || added->components->count == 0);
  EXPECT_EQ(added->nodeCount, source.GetGlyph(0)->nodeCount);
  EXPECT_EQ(added->mark, 80);
  EXPECT_EQ(skip.GetGlyph(0)->mark, 0);  // skipped, not matched

  // Flag 8 renames the incoming A; its pair and Aacute's component follow it.
  FONT renamed(0);
  AddMetricGlyph(renamed, "A", 0x41, 600);
  renamed.MergeFonts(&source, 8);
  ASSERT_EQ(renamed.GlyphCount(), 3);
  EXPECT_STRNE(renamed.GetGlyph(1)->name, "A");
  EXPECT_EQ(renamed.GetGlyph(1)->UnicodeCount(), 0);
  ASSERT_TRUE(renamed.GetGlyph(2)->components);
  EXPECT_EQ(renamed.GetGlyph(2)->components->data[0].index, 1);
  ASSERT_EQ(renamed.GetGlyph(1)->KerningPairCount(), 1);
  EXPECT_EQ(renamed.GetGlyph(1)->kernRight.data[0], 2);

  // Flag 32 replaces the content of the glyph of the same name.
  FONT replaced(0);
  AddMetricGlyph(replaced, "A", 0x41, 600);
  replaced.MergeFonts(&source, 32 | 2);
  EXPECT_EQ(replaced.GetGlyph(0)->mark, 170);
  ASSERT_EQ(replaced.GlyphCount(), 2);
  EXPECT_EQ(PackedX(replaced.GetGlyph(0)->GetAdvance(0, nullptr)), 700);
  EXPECT_EQ(replaced.GetGlyph(1)->components->data[0].index, 0);
}

TEST(FontMerge, OtherUnitsPerEmAreScaled) {
  FONT font(0), source(0);
  source.info.upm = 2048;
  AddMetricGlyph(source, "A", 0x41, 2048, 1024);
  AddMetricGlyph(source, "V", 0x56, 1024, 0);
  source.GetGlyph(0)->SetKerningPair(1, -200, 0, false, nullptr);
  font.MergeFonts(&source, 0);
  ASSERT_EQ(font.GlyphCount(), 2);
  const GLYPH* a = font.GetGlyph(0);
  EXPECT_EQ(PackedX(a->GetAdvance(0, nullptr)), 1000);
  EXPECT_EQ(a->GetNode(2)->X(0, 0, 1), RoundToLong(1034 * 1000.0 / 2048));
  EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), RoundToLong(-200 * 1000.0 / 2048));
}

TEST(FontUnitsPerEm, ValuesThatFollowTheEm) {
  FONT font(0);
  MASTERRECORD& m = font.masters.masters[0];
  m.ascender = 750;
  font.info.blue_values_num = 2;
  m.blue_values[0] = -15;
  m.blue_values[1] = 0;
  m.blue_shift = 7;
  TTZONE zone(500, 512);
  font.ttInfo.top_zones.Append(&zone, 1);
  font.ttInfo.hstem_data.GetAt(0)->width = 80;
  font.guides = new GLYPHGUIDES(1);
  SHINT guide{};
  guide.position = 500;
  font.guides->AddGuide(1, &guide);
  font.ChangeUnitsPerEm(2048, 95);
  EXPECT_EQ(font.info.upm, 2048);
  EXPECT_EQ(m.ascender, 1536);
  EXPECT_EQ(m.blue_values[0], -31);
  EXPECT_EQ(m.blue_shift, 7);  // not scaled
  EXPECT_EQ(font.ttInfo.top_zones.data[0].position, 1024);
  EXPECT_EQ(font.ttInfo.top_zones.data[0].height, 25);
  EXPECT_EQ(font.ttInfo.hstem_data.data[0].width, 164);
  EXPECT_EQ(font.guides->hguides->data[0].position, 1024);
}

// The TrueType values and stored tables kept in the font's units follow
// it; what cannot follow is left out and said: programs that write font
// units (the font program's WCVTF here, with every glyph program), and a
// stored table whose units this program cannot scale.
TEST(FontUnitsPerEm, TrueTypeValuesFollowAndWhatCannotIsLeftOutAndSaid) {
  FONT font(0);
  GLYPH* glyph = AddMetricGlyph(font, "a", 'a');
  const uint8_t program[] = {0xB0, 0x00, 0x21};  // PUSHB 0, POP
  glyph->SetInstructions(program, int(sizeof program));
  TTINFO& tt = font.ttInfo;
  ASSERT_EQ(tt.head_units_per_em, 1000);
  tt.hhea_ascender = 800;
  tt.os2_us_win_descent = 210;
  tt.fpgm = new uint8_t[4]{0xB1, 0x00, 0x10, 0x70};  // PUSHB 0 16, WCVTF
  tt.fpgm_length = 4;
  tt.cvt = new uint8_t[2]{0x01, 0x00};  // 256
  tt.cvt_length = 2;
  for (const char* tag : {"kerx", "GPOS"}) {
    auto* t = new TT_CUSTOM_TABLE();
    t->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
             uint32_t(uint8_t(tag[3])) << 24;
    const uint8_t empty[16] = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14};
    t->SetData(empty, 16);
    t->length = 16;
    font.storedTables.Append(&t, 1);
  }
  std::vector<std::string> notes;
  font.ChangeUnitsPerEm(2000, 95 | 32, &notes);
  EXPECT_EQ(tt.head_units_per_em, 2000);
  EXPECT_EQ(tt.hhea_ascender, 1600);
  EXPECT_EQ(tt.os2_us_win_descent, 420);
  EXPECT_EQ(tt.cvt[0] << 8 | tt.cvt[1], 512);
  EXPECT_EQ(tt.fpgm, nullptr);
  EXPECT_EQ(glyph->instructions, nullptr);
  EXPECT_LT(font.FindStoredTable("kerx"), 0);
  EXPECT_GE(font.FindStoredTable("GPOS"), 0);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("'kerx'"), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("instructions"), std::string::npos) << notes[1];

  // Programs without font units stay, and nothing is said.
  glyph->SetInstructions(program, int(sizeof program));
  notes.clear();
  font.ChangeUnitsPerEm(1000, 95 | 32, &notes);
  EXPECT_NE(glyph->instructions, nullptr);
  EXPECT_TRUE(notes.empty());
}

TEST(FontUnitsPerEm, RealFontThereAndBackKeepsItsOutlines) {
  auto font = LoadType1Font("NimbusRoman-Regular", 200);
  ASSERT_TRUE(font);
  auto original = LoadType1Font("NimbusRoman-Regular", 200);
  font->ChangeUnitsPerEm(2048, 95);
  font->ChangeUnitsPerEm(1000, 95);
  EXPECT_EQ(font->info.upm, 1000);
  int compared = 0;
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* a = font->GetGlyph(g);
    const GLYPH* b = original->GetGlyph(g);
    ASSERT_EQ(a->nodeCount, b->nodeCount);
    for (int n = 0; n < a->nodeCount; ++n)
      for (int p = 0; p < a->GetNode(n)->PointCount(); ++p) {
        EXPECT_LE(std::abs(a->GetNode(n)->X(p, 0, 1) - b->GetNode(n)->X(p, 0, 1)), 1) << a->name;
        EXPECT_LE(std::abs(a->GetNode(n)->Y(p, 0, 1) - b->GetNode(n)->Y(p, 0, 1)), 1) << a->name;
        ++compared;
      }
    EXPECT_LE(std::abs(PackedX(a->GetAdvance(0, nullptr)) - PackedX(b->GetAdvance(0, nullptr))), 1);
  }
  EXPECT_GT(compared, 1000);
}

TEST(FontMetrics, AverageWidthsAndBoundingBox) {
  FONT font(0);
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  for (const char* p = letters; *p; ++p) {
    const char name[2] = {*p, 0};
    AddMetricGlyph(font, name, uint32_t(*p), *p == 'e' ? 600 : 500, 0);
  }
  AddMetricGlyph(font, "space", 0x20, 250, 0);
  AddMetricGlyph(font, "M", 0x4D, 900, 0);
  font.CalcAverageWidth(-1);
  // Weighted: 1000 * 500 - 166 * 250 + 100 * 100 (e) over 1000.
  EXPECT_EQ(font.masters.masters[0].avg_width, (500 * 1000 - 166 * 250 + 100 * 100) / 1000);
  EXPECT_EQ(font.masters.masters[0].max_width, 900);
  delete font.glyphs->data[26];
  font.glyphs->RemoveAt(26);
  font.CalcAverageWidth(0);
  EXPECT_EQ(font.masters.masters[0].avg_width, (25 * 500 + 600 + 900) / 27);

  FONT boxes(0);
  boxes.info.upm = 2000;
  AddMetricGlyph(boxes, "a", 0x61, 500, 400);
  font.CalcBoundingBox(-1, false, false);
  boxes.CalcBoundingBox(0, false, true);
  const MASTERBBOX& b = boxes.masters.masters[0].bbox;
  EXPECT_EQ(b.xMin, 5);
  EXPECT_EQ(b.yMin, 0);
  EXPECT_EQ(b.xMax, 205);
  EXPECT_EQ(b.yMax, 200);
}

// The glyphs' boxes are measured on several threads: each box is the one
// the glyph gives alone, on one thread, for outlines and for composites
// (of composites too) spread over the font.
TEST(FontMetrics, GlyphBoxesOnThreadsAreEachGlyphsOwn) {
  FONT font(0);
  constexpr int kGlyphs = 3000;
  for (int i = 0; i < kGlyphs; ++i) {
    GLYPH* g = AddMetricGlyph(font, ("g" + std::to_string(i)).c_str(), 0, 500, i % 7 == 0 ? 0 : 20 + i % 300);
    if (i % 7 == 0 && i >= 14) {
      AddComponentRef(g, i - 13, i % 50, -(i % 30));
      AddComponentRef(g, i - 7, 200, 10);  // a composite itself
    }
  }
  std::vector<__RECT<short>> alone;
  {
    OneCore pin;
    alone = font.MeasureGlyphBoxes(0, 0);
  }
  const std::vector<__RECT<short>> shared = font.MeasureGlyphBoxes(0, 0);
  ASSERT_EQ(alone.size(), size_t(kGlyphs));
  ASSERT_EQ(shared.size(), alone.size());
  for (int i = 0; i < kGlyphs; ++i) {
    __RECT<short> own;
    own.SetEmpty();
    font.GetGlyph(i)->GetBoundingBox(0, &own, font.glyphs, 0, 1);
    for (const __RECT<short>* box : {&std::as_const(alone)[size_t(i)], &shared[size_t(i)]}) {
      EXPECT_EQ(box->left, own.left) << i;
      EXPECT_EQ(box->top, own.top) << i;
      EXPECT_EQ(box->right, own.right) << i;
      EXPECT_EQ(box->bottom, own.bottom) << i;
    }
  }
  // Glyph 28 holds glyph 21, itself a composite, moved right by 200.
  EXPECT_EQ(alone[28].right, alone[21].right + 200);
}

// A component only shifted takes its outline's box measured before, moved
// by the shift, where that gives the box the component's own points give:
// each composite's box must be the one it gives alone. The outlines are
// those where the two could part: curves whose extremes leave their
// points' box, quadratic and cubic; an outline that opens with a curve (it
// starts from the origin, which no shift moves) or an off-curve point; an
// empty one; one whose shift would saturate a coordinate; a shown mask in
// place of the outline; two layers apart, measured over both; composites
// of composites.
TEST(FontMetrics, ShiftedComponentsTakeTheBoxTheirPointsGive) {
  const std::vector<std::vector<NODE>> shapes = {
      {Pt(nMOVE, 100, 100), Curve(-50, 150, 150, 150, 200, 100)},
      {Pt(nMOVE, 100, 100), Curve(120, 120, 130, -40, 200, 150), Pt(nLINE, 100, 300)},
      {Pt(nMOVE, 0, 0), Curve(10, 90, 90, 90, 100, 0)},
      {Curve(500, 510, 600, 620, 700, 730), Pt(nLINE, 800, 900)},
      {Pt(nMOVE, 0, 0), Pt(nOFF, 100, 300), Pt(nOFF, 200, -300), Pt(nLINE, 300, 0)},
      {Pt(nMOVE, 100, 0), Pt(nOFF, 0, 0), Pt(nOFF, 0, 100), Pt(nLINE, 100, 100)},
      {Pt(nMOVE, 0, 0), Pt(nOFF, 50, 0), Pt(nLINE, 100, 50), Pt(nOFF, 100, 100)},
      {Pt(nOFF, -300, 50), Pt(nOFF, 100, -400), Pt(nLINE, 200, 200)},
      {},
      {Pt(nMOVE, 32000, 32100), Pt(nLINE, 32700, 32000), Pt(nLINE, 32600, 32760)},
      {Pt(nMOVE, -32700, -32000), Curve(-32760, -32000, -32760, -32500, -32000, -32700)},
  };
  const int shifts[][2] = {{37, -12}, {0, 0}, {-800, 950}, {2000, 1500}, {-1500, -2000}};
  FONT font(0);
  std::vector<int> plain;
  for (const auto& shape : shapes) {
    GLYPH* g = AddMetricGlyph(font, ("s" + std::to_string(plain.size())).c_str(), 0, 500, 0);
    for (const NODE& n : shape) Add(*g, n);
    plain.push_back(font.GlyphCount() - 1);
  }
  GLYPH* masked = AddMetricGlyph(font, "masked", 0, 500, 100);
  masked->mask = new CONTOUR(1);
  for (const NODE& n : shapes[0]) Add(*masked->mask, n);
  masked->maskShown = 1;
  plain.push_back(font.GlyphCount() - 1);
  GLYPH* layered = new GLYPH(2);
  layered->SetName("layered", false);
  Add(*layered, MakeNode(nMOVE, {{{0, 0}, {-400, 10}}}, 2));
  Add(*layered, MakeNode(nLINE, {{{300, 20}, {600, 700}}}, 2));
  font.glyphs->Append(&layered, 1);
  plain.push_back(font.GlyphCount() - 1);
  // Each outline shifted, alone or beside another in a glyph with an outline
  // of its own, and either of those shifted again the other way (so that a
  // part may saturate between two shifts and come back in range).
  for (const int base : plain)
    for (const auto& s : shifts) {
      AddComponentRef(AddMetricGlyph(font, "c", 0, 500, 0), base, s[0], s[1]);
      const int shifted = font.GlyphCount() - 1;
      AddComponentRef(AddMetricGlyph(font, "cc", 0, 500, 0), shifted, -s[0], -s[1]);
      GLYPH* pair = AddMetricGlyph(font, "p", 0, 500, 20);
      AddComponentRef(pair, base, s[0], s[1]);
      AddComponentRef(pair, plain[2], s[1], s[0]);
      const int paired = font.GlyphCount() - 1;
      AddComponentRef(AddMetricGlyph(font, "pp", 0, 500, 0), paired, -s[1], 3);
    }
  GLYPH* scaled = AddMetricGlyph(font, "scaled", 0, 500, 0);
  AddComponentRef(scaled, plain[5], 5, 5);  // an outline of points alone
  scaled->components->data[0].scale[0][0] = 1.5;
  const int scaledAt = font.GlyphCount() - 1;
  AddComponentRef(AddMetricGlyph(font, "nested", 0, 500, 0), scaledAt, 11, -7);
  for (const int last : {0, 1}) {
    const std::vector<__RECT<short>> boxes = font.MeasureGlyphBoxes(0, last);
    for (int i = 0; i < font.GlyphCount(); ++i)
      for (int m = 0; m <= last; ++m) {
        __RECT<short> own;
        font.GetGlyph(i)->GetBoundingBox(m, &own, font.glyphs, 0, 1);
        EXPECT_EQ(boxes[size_t(i) * size_t(last + 1) + size_t(m)], own) << "glyph " << i << " layer " << m;
      }
  }
}
