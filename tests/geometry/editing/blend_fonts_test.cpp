// Blending two fonts without a window: Nimbus Sans Regular and Bold made
// into a two-master font and blended half-way (the half-way font written as
// Type 1 and read back by FreeType and t1disasm; the two-master font, of
// the fonts read with their hints, written as a multiple-master Type 1 font
// with its hint replacement), and small hand-made fonts
// for the rules of one glyph each: midpoints node by node, a curve against
// a line, empty glyphs, components, kerning by name, units per em, the
// destination's selection and Cancel.
#include "geometry/editing/blend_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/postscript/t1_font_import.h"
#include "geometry/boolean/blend_contours.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "model/glyph/seac_data.h"
#include "support/font_fixture.h"
#include "support/freetype_font.h"
#include "support/outline_builder.h"
#include "support/t1_disasm.h"
#include "support/temp_dir.h"
#include "support/type1_font.h"

namespace {

// The points of every node of one layer: type, then (x, y) of each point.
std::vector<std::vector<int>> Nodes(const GLYPH& g, int layer = 0) { return Dump(g, layer); }

__RECT<short> BoxOf(const GLYPH& g, int layer) {
  __RECT<short> box;
  g.GetBoundingBox(layer, &box);
  return box;
}

// A one-layer font of the given glyphs (each with its name and advance).
std::unique_ptr<FONT> SmallFont(int upm = 1000) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = uint16_t(upm);
  return font;
}

GLYPH* AddNamedGlyph(FONT& font, const char* name, int advance) {
  GLYPH* g = MakeGlyph(name, {}, advance);
  return font.GetGlyph(font.AddGlyph(g, 0));
}

void AddRectangle(GLYPH& g, int x0, int y0, int x1, int y1) {
  AddPoint(g, nMOVE, x0, y0);
  AddPoint(g, nLINE, x1, y0);
  AddPoint(g, nLINE, x1, y1);
  AddPoint(g, nLINE, x0, y1);
}

int GlyphIndexOf(const FONT& font, const char* name) {
  int index = -1;
  return font.FindGlyphByName(name, &index, 1) ? index : -1;
}

class BlendFontsTest : public FontTest {};

// Nimbus Sans Regular and Bold (the AFM's first 100 glyphs: figures and
// both alphabets), read once, with their two-master font and their
// half-way blend.
class NimbusBlend : public FontTest {
 protected:
  static void SetUpTestSuite() {
    NAMETABLE::global = &Tables().names;
    ALIASES::global = &Tables().aliases;
    regular = LoadType1Font("NimbusSans-Regular", 100).release();
    bold = LoadType1Font("NimbusSans-Bold", 100).release();
    if (regular && bold) {
      BLENDFONTSPARAMS masters;
      masters.mode = 1;
      two = new BLENDFONTSRESULT(BlendFonts(regular, bold, masters));
      half = new BLENDFONTSRESULT(BlendFonts(regular, bold, BLENDFONTSPARAMS{}));
    }
    NAMETABLE::global = nullptr;
    ALIASES::global = nullptr;
  }
  static void TearDownTestSuite() {
    delete two;
    delete half;
    delete regular;
    delete bold;
  }
  static inline FONT *regular = nullptr, *bold = nullptr;
  static inline BLENDFONTSRESULT *two = nullptr, *half = nullptr;
};

TEST_F(NimbusBlend, RegularAndBoldMakeATwoMasterFontWhoseMiddleIsTheHalfWayBlend) {
  ASSERT_TRUE(regular && bold && two && half && two->newFont && half->newFont);
  FONT& mm = *two->newFont;
  EXPECT_EQ(mm.LayerCount(), 2);
  ASSERT_EQ(mm.design->axisCount, 1);
  EXPECT_STREQ(mm.design->axes[0]->name, "Weight");
  EXPECT_STREQ(mm.info.family_name, (std::string(regular->info.family_name) + "MM").c_str());
  EXPECT_EQ(std::string(mm.info.font_name).find(' '), std::string::npos);
  EXPECT_GT(two->blended, 60);
  // Nimbus Sans Regular and Bold share their outlines' structure nearly
  // everywhere: the few glyphs left over are named, and no more.
  EXPECT_LT(two->notBlended.size(), size_t(two->blended / 10)) << two->notBlended.size();

  for (const char* name : {"H", "o", "n", "A"}) {
    SCOPED_TRACE(name);
    const GLYPH* g = mm.GetGlyphByName(name);
    ASSERT_NE(g, nullptr);
    const GLYPH* r = regular->GetGlyphByName(name);
    const GLYPH* b = bold->GetGlyphByName(name);
    EXPECT_EQ(g->GetAdvance(0, nullptr), r->GetAdvance(0, nullptr));
    EXPECT_EQ(g->GetAdvance(1, nullptr), b->GetAdvance(0, nullptr));
    const __RECT<short> box0 = BoxOf(*g, 0), box1 = BoxOf(*g, 1), rbox = BoxOf(*r, 0), bbox = BoxOf(*b, 0);
    EXPECT_EQ(std::vector<int>({box0.left, box0.bottom, box0.right, box0.top}),
              std::vector<int>({rbox.left, rbox.bottom, rbox.right, rbox.top}));
    EXPECT_EQ(std::vector<int>({box1.left, box1.bottom, box1.right, box1.top}),
              std::vector<int>({bbox.left, bbox.bottom, bbox.right, bbox.top}));
  }
  // A kerning pair both fonts have keeps each font's value in its master.
  const GLYPH* a = mm.GetGlyphByName("A");
  const int v = GlyphIndexOf(mm, "V");
  ASSERT_TRUE(a && v >= 0);
  const int pair = a->FindKerningPair(v);
  ASSERT_GE(pair, 0);
  const GLYPH* ra = regular->GetGlyphByName("A");
  const GLYPH* ba = bold->GetGlyphByName("A");
  EXPECT_EQ(a->GetKerningValue(pair, 0, nullptr),
            ra->GetKerningValue(ra->FindKerningPair(GlyphIndexOf(*regular, "V")), 0, nullptr));
  EXPECT_EQ(a->GetKerningValue(pair, 1, nullptr),
            ba->GetKerningValue(ba->FindKerningPair(GlyphIndexOf(*bold, "V")), 0, nullptr));

  // Half-way: the blend into one font and the instance the two-master font
  // generates at its middle hold the same nodes, within one unit.
  WEIGHTVECTOR middle;
  const double position[kMaxAxes] = {500, 0, 0, 0};
  mm.design->GetWeightVector(position, middle);
  FONT* generated = nullptr;
  mm.GenerateInstance(&generated, middle, true, nullptr);
  ASSERT_NE(generated, nullptr);
  const std::unique_ptr<FONT> instanceFont(generated);
  int compared = 0;
  for (int i = 0; i < half->newFont->GlyphCount(); ++i) {
    const GLYPH* blended = half->newFont->GetGlyph(i);
    const GLYPH* master = blended ? mm.GetGlyphByName(blended->name) : nullptr;
    const GLYPH* instance = master ? instanceFont->GetGlyphByName(blended->name) : nullptr;
    if (!instance || blended->mark != 100 || master->mark != 100) continue;
    if (instance->nodeCount != blended->nodeCount) continue;
    ++compared;
    const std::vector<std::vector<int>> x = Nodes(*instance), y = Nodes(*blended);
    for (size_t k = 0; k < x.size(); ++k)
      for (size_t p = 1; p < x[k].size(); ++p) ASSERT_LE(std::abs(x[k][p] - y[k][p]), 1) << blended->name << " " << k;
  }
  EXPECT_GT(compared, 40);
}

TEST_F(NimbusBlend, TheHalfWayFontIsWrittenAsType1ThatFreeTypeAndT1disasmRead) {
  ASSERT_TRUE(regular && bold && half && half->newFont);
  FONT& font = *half->newFont;
  // "H" is all lines of the same structure in both: exact midpoints.
  const GLYPH* h = font.GetGlyphByName("H");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->mark, 100);
  const __RECT<short> hb = BoxOf(*h, 0), rb = BoxOf(*regular->GetGlyphByName("H"), 0),
                      bb = BoxOf(*bold->GetGlyphByName("H"), 0);
  EXPECT_NEAR(hb.left, (rb.left + bb.left) / 2.0, 1);
  EXPECT_NEAR(hb.right, (rb.right + bb.right) / 2.0, 1);
  EXPECT_NEAR(
      h->GetAdvance(0, nullptr),
      (regular->GetGlyphByName("H")->GetAdvance(0, nullptr) + bold->GetGlyphByName("H")->GetAdvance(0, nullptr)) / 2.0,
      1);

  StrAssign(&font.info.font_name, "NimbusSansHalf");
  TempDir dir;
  const std::string path = (dir.path() / "half.pfb").string();
  std::string why;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0, &why)) << why;
  const FreeTypeFont ft(path);
  ASSERT_TRUE(ft.ok());
  const int gid = ft.Index("H");
  ASSERT_GE(gid, 0);
  GLYPH read(1);
  FT_BBox box;
  ASSERT_TRUE(ft.Load(gid, &read, &box));
  EXPECT_EQ(ft.Advance(), int(h->GetAdvance(0, nullptr)));
  EXPECT_NEAR(box.xMin, hb.left, 1);
  EXPECT_NEAR(box.xMax, hb.right, 1);
  const t1disasm::Font disasm = t1disasm::Load(path);
  if (disasm.text.empty()) GTEST_SKIP() << "t1disasm is not installed";
  EXPECT_EQ(t1disasm::Value(disasm, "FontName"), "/NimbusSansHalf");
  for (const char* name : {"H", "o", "A", "space"}) EXPECT_TRUE(disasm.charStrings.count(name)) << name;
}

// Nimbus Sans Regular and Bold (read with their hints) blended into a
// two-master font, written as a multiple-master Type 1 font and read back,
// twice: every glyph whose stems change along its outline in the first
// reading keeps its hint sets in order, each with the stems of both
// masters, in the second (a blend of two real fonts, whose masters' stems
// differ). Multiple-master output lost or reordered such sets before.
TEST_F(NimbusBlend, AMultipleMasterType1FontKeepsItsHintReplacement) {
  int error = 0;
  std::unique_ptr<FONT> hintedRegular(ReadType1File("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", &error));
  std::unique_ptr<FONT> hintedBold(ReadType1File("/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.t1", &error));
  ASSERT_TRUE(hintedRegular && hintedBold) << Type1ImportErrorText(error);
  BLENDFONTSPARAMS masters;
  masters.mode = 1;
  NAMETABLE::global = &Tables().names;
  ALIASES::global = &Tables().aliases;
  BLENDFONTSRESULT blend = BlendFonts(hintedRegular.get(), hintedBold.get(), masters);
  NAMETABLE::global = nullptr;
  ALIASES::global = nullptr;
  ASSERT_TRUE(blend.newFont);
  ASSERT_EQ(blend.newFont->LayerCount(), 2);
  StrAssign(&blend.newFont->info.font_name, "NimbusSansMM");
  TempDir dir;
  auto roundTrip = [&](FONT* font, const char* name) {
    const std::string path = (dir.path() / name).string();
    std::string why;
    EXPECT_TRUE(WriteType1File(font, path.c_str(), false, 0, &why)) << why;
    std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
    EXPECT_TRUE(back && back->LayerCount() == 2) << Type1ImportErrorText(error);
    return back;
  };
  std::unique_ptr<FONT> first = roundTrip(blend.newFont.get(), "mm.pfb");
  ASSERT_TRUE(first);
  std::unique_ptr<FONT> second = roundTrip(first.get(), "again.pfb");
  ASSERT_TRUE(second);
  // The hint sets met along the outline, each its stems (both masters'
  // edges) sorted; empty for a glyph with one set.
  auto sets = [](const GLYPH* g) {
    std::vector<std::string> out;
    if (!g || !g->hints || g->hints->replace.count == 0) return out;
    std::vector<std::string> set;
    auto close = [&] {
      std::sort(set.begin(), set.end());
      std::string text;
      for (const std::string& s : set) text += s + " ";
      if (!set.empty()) out.push_back(text);
      set.clear();
    };
    for (int i = 0; i < g->hints->replace.count; ++i) {
      const REPLACERECORD& r = g->hints->replace.data[i];
      if (r.type == 255) {
        close();
        continue;
      }
      if (r.index < 0 || r.index >= g->hints->HintCount(r.type)) continue;
      const SHINT* h = g->hints->Hint(r.type, r.index);
      set.push_back(std::string(r.type == 1 ? "h" : "v") + std::to_string(h[0].position) + "+" +
                    std::to_string(h[0].width) + "/" + std::to_string(h[1].position) + "+" +
                    std::to_string(h[1].width));
    }
    close();
    if (out.size() < 2) out.clear();
    return out;
  };
  int replaced = 0;
  for (int i = 0; i < first->GlyphCount(); ++i) {
    const GLYPH* g = first->GetGlyph(i);
    const std::vector<std::string> before = sets(g);
    if (before.empty()) continue;
    ++replaced;
    EXPECT_EQ(sets(second->GetGlyphByName(g->name)), before) << g->name;
  }
  EXPECT_GT(replaced, 50);
}

// Hand-made one-glyph cases of the half-way blend into a new font.
TEST_F(BlendFontsTest, GlyphRulesOfTheBlendIntoOneFont) {
  auto first = SmallFont(), second = SmallFont(2000);
  // Rectangles: midpoints node by node (the second font's glyph scaled to
  // the first font's units, its advance as stored).
  AddRectangle(*AddNamedGlyph(*first, "I", 200), 0, 0, 100, 700);
  AddRectangle(*AddNamedGlyph(*second, "I", 600), 0, 0, 400, 1400);
  // A line against a curve: the line's ends become its control points.
  GLYPH* curveA = AddNamedGlyph(*first, "D", 500);
  AddPoint(*curveA, nMOVE, 0, 0);
  AddPoint(*curveA, nLINE, 400, 0);
  AddPoint(*curveA, nLINE, 400, 400);
  AddPoint(*curveA, nLINE, 0, 400);
  GLYPH* curveB = AddNamedGlyph(*second, "D", 1000);
  AddPoint(*curveB, nMOVE, 0, 0);
  AddPoint(*curveB, nLINE, 800, 0);
  Add(*curveB, Curve(1000, 200, 1000, 600, 800, 800));
  AddPoint(*curveB, nLINE, 0, 800);
  // Empty glyphs: metrics only.
  AddNamedGlyph(*first, "space", 250);
  AddNamedGlyph(*second, "space", 750);
  // A glyph the second font lacks is not copied.
  AddRectangle(*AddNamedGlyph(*first, "only", 300), 0, 0, 10, 10);
  first->RebuildCellMap();
  second->RebuildCellMap();

  // Node by node only: a line against a curve is compatible in structure.
  BLENDFONTSPARAMS params;
  params.strict = true;
  const BLENDFONTSRESULT result = BlendFonts(first.get(), second.get(), params);
  ASSERT_TRUE(result.newFont);
  const FONT& out = *result.newFont;
  EXPECT_EQ(GlyphIndexOf(out, "only"), -1);
  EXPECT_TRUE(result.notBlended.empty());
  EXPECT_STREQ(out.info.font_name, "Untitled");
  EXPECT_EQ(out.UnitsPerEm(), 1000);

  const GLYPH* i = out.GetGlyphByName("I");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(Nodes(*i),
            (std::vector<std::vector<int>>{{nMOVE, 0, 0}, {nLINE, 150, 0}, {nLINE, 150, 700}, {nLINE, 0, 700}}));
  EXPECT_EQ(i->GetAdvance(0, nullptr), 400u);
  EXPECT_EQ(i->mark, 100);
  ASSERT_NE(i->mask, nullptr);
  EXPECT_EQ(i->mask->nodeCount, 8);

  const GLYPH* d = out.GetGlyphByName("D");
  ASSERT_NE(d, nullptr);
  // The second font's curve, halved to (500, 100), (500, 300), (400, 400),
  // against the line from (400, 0) to (400, 400).
  EXPECT_EQ(Nodes(*d), (std::vector<std::vector<int>>{
                           {nMOVE, 0, 0}, {nLINE, 400, 0}, {nCURVE, 400, 400, 450, 50, 450, 350}, {nLINE, 0, 400}}));

  const GLYPH* space = out.GetGlyphByName("space");
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->nodeCount, 0);
  EXPECT_EQ(space->mark, 100);
  EXPECT_EQ(space->GetAdvance(0, nullptr), 500u);
}

TEST_F(BlendFontsTest, ComponentsAndKerningFollowTheNamesIntoTheDestination) {
  auto first = SmallFont(), second = SmallFont();
  // The second font holds its glyphs in another order, and one more.
  AddRectangle(*AddNamedGlyph(*first, "a", 500), 0, 0, 400, 500);
  AddRectangle(*AddNamedGlyph(*first, "acute", 300), 0, 600, 200, 700);
  AddRectangle(*AddNamedGlyph(*second, "extra", 100), 0, 0, 10, 10);
  AddRectangle(*AddNamedGlyph(*second, "acute", 300), 0, 600, 300, 700);
  AddRectangle(*AddNamedGlyph(*second, "a", 600), 0, 0, 500, 500);
  AddRectangle(*AddNamedGlyph(*second, "dot", 100), 0, 0, 50, 50);
  auto composite = [](FONT& font, std::vector<std::pair<const char*, int>> parts) {
    GLYPH* g = AddNamedGlyph(font, "aacute", 500);
    g->components = new EXARRAY<SEACDATA>;
    for (auto [name, dx] : parts) {
      SEACDATA c;
      c.index = GlyphIndexOf(font, name);
      c.shift[0] = PackShortPoint(dx, 0);
      g->components->Append(&c, 1);
    }
  };
  composite(*first, {{"acute", 100}, {"a", 0}});
  composite(*second, {{"a", 0}, {"acute", 300}});
  // Different parts: both decomposed (here "dot" is not in the first font).
  GLYPH* mixedA = AddNamedGlyph(*first, "mixed", 500);
  mixedA->components = new EXARRAY<SEACDATA>;
  SEACDATA part;
  part.index = GlyphIndexOf(*first, "a");
  mixedA->components->Append(&part, 1);
  GLYPH* mixedB = AddNamedGlyph(*second, "mixed", 500);
  mixedB->components = new EXARRAY<SEACDATA>;
  part.index = GlyphIndexOf(*second, "dot");
  mixedB->components->Append(&part, 1);
  // "a" kerns with "acute": 40 in the first, 80 in the second font.
  first->GetGlyphByName("a")->SetKerningPair(GlyphIndexOf(*first, "acute"), 40, 0, false, nullptr);
  second->GetGlyphByName("a")->SetKerningPair(GlyphIndexOf(*second, "acute"), 80, 0, false, nullptr);
  second->GetGlyphByName("a")->SetKerningPair(GlyphIndexOf(*second, "extra"), 30, 0, false, nullptr);

  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    BLENDFONTSPARAMS params;
    params.mode = mode;
    const BLENDFONTSRESULT result = BlendFonts(first.get(), second.get(), params);
    ASSERT_TRUE(result.newFont);
    const FONT& out = *result.newFont;
    const GLYPH* aacute = out.GetGlyphByName("aacute");
    ASSERT_TRUE(aacute && aacute->components);
    ASSERT_EQ(aacute->components->count, 2);
    // Sorted by name ("a" before "acute") and pointing at the result's glyphs.
    EXPECT_EQ(aacute->components->data[0].index, GlyphIndexOf(out, "a"));
    EXPECT_EQ(aacute->components->data[1].index, GlyphIndexOf(out, "acute"));
    const uint32_t acuteShift = aacute->components->data[1].shift[0];
    if (mode == 0) {
      EXPECT_EQ(PackedX(acuteShift), 200);
    } else {
      EXPECT_EQ(aacute->mark, 170);
      EXPECT_EQ(PackedX(acuteShift), 100);
      EXPECT_EQ(PackedX(aacute->components->data[1].shift[1]), 300);
    }
    const GLYPH* mixed = out.GetGlyphByName("mixed");
    ASSERT_NE(mixed, nullptr);
    EXPECT_TRUE(!mixed->components || mixed->components->count == 0);
    EXPECT_GT(mixed->nodeCount, 0);

    const GLYPH* a = out.GetGlyphByName("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->KerningPairCount(), 1);
    EXPECT_EQ(a->kernRight.data[0], GlyphIndexOf(out, "acute"));
    if (mode == 0) {
      EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), 60);
    } else {
      EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), 40);
      EXPECT_EQ(a->GetKerningValue(0, 1, nullptr), 80);
      // Glyphs without components that became masters draw no warning.
      EXPECT_TRUE(result.notBlended.empty()) << result.notBlended.front();
    }
  }
}

TEST_F(BlendFontsTest, AnOpenDestinationTakesOnlyItsSelectedGlyphsAndCancelKeepsWhatIsDone) {
  auto first = SmallFont(), second = SmallFont(), dest = SmallFont();
  for (const char* name : {"A", "B", "C"}) {
    AddRectangle(*AddNamedGlyph(*first, name, 100), 0, 0, 100, 100);
    AddRectangle(*AddNamedGlyph(*second, name, 300), 0, 0, 300, 300);
  }
  AddNamedGlyph(*dest, "C", 10);
  AddNamedGlyph(*dest, "A", 10);
  AddNamedGlyph(*dest, "B", 10);
  // Only "A" (the destination's glyph 1) is selected.
  const std::vector<uint32_t> scope{1u << 1};
  BLENDFONTSPARAMS params;
  params.destination = dest.get();
  params.scope = &scope;
  BLENDFONTSRESULT result = BlendFonts(first.get(), second.get(), params);
  EXPECT_FALSE(result.newFont);
  EXPECT_EQ(result.blended, 1);
  EXPECT_EQ(dest->GetGlyphByName("A")->GetAdvance(0, nullptr), 200u);
  EXPECT_EQ(dest->GetGlyphByName("B")->GetAdvance(0, nullptr), 10u);
  EXPECT_EQ(dest->GetGlyphByName("C")->GetAdvance(0, nullptr), 10u);

  // Cancelled after the first glyph: a new font still comes, with it only.
  std::vector<int32_t> told;
  result = BlendFonts(first.get(), second.get(), BLENDFONTSPARAMS{}, [&](int32_t i) {
    told.push_back(i);
    return false;
  });
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(told, std::vector<int32_t>{0});
  ASSERT_TRUE(result.newFont);
  EXPECT_EQ(result.newFont->GlyphCount(), 1);
}

TEST_F(BlendFontsTest, ATwoMasterFontOfFontsWithoutFamilyIsUntitledMM) {
  auto first = SmallFont(), second = SmallFont();
  AddRectangle(*AddNamedGlyph(*first, "I", 200), 0, 0, 100, 700);
  AddRectangle(*AddNamedGlyph(*second, "I", 300), 0, 0, 200, 700);
  BLENDFONTSPARAMS params;
  params.mode = 1;
  params.axisName = "Width";
  const BLENDFONTSRESULT result = BlendFonts(first.get(), second.get(), params);
  ASSERT_TRUE(result.newFont);
  EXPECT_STREQ(result.newFont->info.family_name, "UntitledMM");
  EXPECT_STREQ(result.newFont->info.font_name, "UntitledMM");
  EXPECT_STREQ(result.newFont->design->axes[0]->name, "Width");
  const GLYPH* i = result.newFont->GetGlyphByName("I");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(Nodes(*i, 0)[1], (std::vector<int>{nLINE, 100, 0}));
  EXPECT_EQ(Nodes(*i, 1)[1], (std::vector<int>{nLINE, 200, 0}));
}

TEST(BlendMatchPresets, SetTheMatchingWeights) {
  SetBlendMatchPreset(1);
  EXPECT_DOUBLE_EQ(BlendMatchWeights.tangent, 0.6);
  EXPECT_DOUBLE_EQ(BlendMatchWeights.position, 1.0 / 300.0);
  SetBlendMatchPreset(7);
  EXPECT_DOUBLE_EQ(BlendMatchWeights.turning, 2.0);
  SetBlendMatchPreset(0);
  EXPECT_DOUBLE_EQ(BlendMatchWeights.tangent, 0.2);
  EXPECT_DOUBLE_EQ(BlendMatchWeights.turningThreshold, 0.26);
}

}  // namespace
