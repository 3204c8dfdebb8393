// Multiple-master axes: defining, deleting, rearranging masters and
// generating instances.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/text_utils.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph_hints.h"
#include "support/outline_builder.h"

namespace {

// A one-master font with a square glyph "A" (x from 0 to 100) of width 500.
std::unique_ptr<FONT> SquareFont() {
  auto font = std::make_unique<FONT>(0);
  // One layer, to match the single master that FONT(0) starts with. DefineAxis later widens the
  // font and this glyph together, so the two counts have to agree from the start.
  auto* g = new GLYPH(1);
  g->SetName("A", false);
  g->SetAdvance(0, 500);
  AddSquare(*g, 0, 0, 100);
  font->glyphs->Append(&g, 1);
  return font;
}

// Moves every point of one layer of glyph 0 by dx.
void ShiftLayer(FONT& f, int layer, int dx, int width) {
  GLYPH* g = f.GetGlyph(0);
  for (int n = 0; n < g->nodeCount; ++n) {
    NODE* node = g->GetNode(n);
    // Only point 0 of a node moves, which is enough for the square's straight sides. The other
    // points of a curve node would stay behind.
    node->SetXY(0, layer, g->layers, node->X(0, layer, g->layers) + dx, node->Y(0, layer, g->layers));
  }
  // The width is set outright, not moved by dx, so callers pass the final advance of the layer.
  g->SetAdvance(layer, width);
}

// Node 1 sits on the square's right side, at x = 100 before any shift. A layer shifted by 200
// therefore reads 300.
int X0(const FONT& f, int layer) { return f.GetGlyph(0)->GetNode(1)->X(0, layer, f.GetGlyph(0)->layers); }

}  // namespace

// Each accepted axis copies the existing masters, so the counts run 1, 2, 4, 8, 16. The copies
// start out equal to their sources and the weight vector stays wholly on master 0, so defining an
// axis alone does not change how the font looks.
TEST(FontAxes, DefiningAxesDoublesTheMasters) {
  auto font = SquareFont();
  font->masters.masters[0].ascender = 720;
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  EXPECT_EQ(font->LayerCount(), 2);
  EXPECT_EQ(font->GetGlyph(0)->layers, 2);
  EXPECT_EQ(X0(*font, 1), X0(*font, 0));
  EXPECT_EQ(font->masters.masters[1].ascender, 720);
  EXPECT_EQ(font->info.weight_vector.h[0], 1.0);
  EXPECT_EQ(font->info.weight_vector.h[1], 0.0);
  EXPECT_STREQ(font->info.weight, "All");
  EXPECT_EQ(font->info.weight_code, 0);
  EXPECT_EQ(font->modified, 1);
  // Axis names are accepted in any case: "Weight" above and "WIDTH" here both reach the matching
  // info field, which then reads "All".
  ASSERT_EQ(font->DefineAxis("WIDTH"), 1);
  EXPECT_STREQ(font->info.width, "All");
  ASSERT_EQ(font->DefineAxis("opticalsize"), 1);
  ASSERT_EQ(font->DefineAxis("serif"), 1);
  EXPECT_EQ(font->LayerCount(), 16);
  // A refused axis returns 0 and must leave the 16 masters as they were.
  EXPECT_EQ(font->DefineAxis("more"), 0);
  EXPECT_EQ(font->LayerCount(), 16);
}

TEST(FontAxes, DeletingAnAxisCutsBetweenThePairs) {
  // The result is interpolated between the two masters of a pair: x = 100 + 200 * position and
  // width = 500 + 200 * position. Position 0.25 gives 150 and 550, while 0 and 1 give one master
  // unchanged.
  const struct {
    double position;
    int x;
    int width;
  } cases[] = {{0.0, 100, 500}, {1.0, 300, 700}, {0.5, 200, 600}, {0.25, 150, 550}};
  for (const auto& c : cases) {
    auto font = SquareFont();
    ASSERT_EQ(font->DefineAxis("weight"), 1);
    ShiftLayer(*font, 1, 200, 700);
    ASSERT_EQ(font->DeleteAxis(0, c.position), 1);
    EXPECT_EQ(font->LayerCount(), 1);
    EXPECT_EQ(font->GetGlyph(0)->layers, 1);
    EXPECT_EQ(X0(*font, 0), c.x) << c.position;
    EXPECT_EQ(PackedX(font->GetGlyph(0)->GetAdvance(0, nullptr)), c.width) << c.position;
    EXPECT_STREQ(font->design->masters[0].name, "Untitled");
  }
  auto font = SquareFont();
  font->DefineAxis("weight");
  // The map's two ends give the design range of the axis. Cutting at 0.5 lands on 100 + 0.5 * 800
  // = 500, which becomes the weight code and selects the name "Medium".
  font->design->map[0][0].design = 100;
  font->design->map[0][1].design = 900;
  ASSERT_EQ(font->DeleteAxis(0, 0.5), 1);
  EXPECT_STREQ(font->info.weight, "Medium");
  EXPECT_EQ(font->info.weight_code, 500);
  EXPECT_EQ(font->DeleteAxis(0, 0.5), 0);  // no axis left
}

TEST(FontAxes, DeletingTheSecondOfTwoAxesKeepsTheFirst) {
  auto font = SquareFont();
  font->DefineAxis("weight");
  font->DefineAxis("width");
  // The first axis changes fastest in the master order: masters 0 and 1 differ in weight, 0 and 2
  // in width. Deleting width at 0.0 thus keeps masters 0 and 1, and the shift of 100 between them
  // must survive.
  ShiftLayer(*font, 1, 100, 600);  // the weight axis's far masters
  ShiftLayer(*font, 3, 100, 600);
  // One 20-byte record is stored so that the zero count after the deletion shows the records were
  // dropped, not that there were none.
  uint8_t record[20] = {1};
  font->axisRecords.Append(record, 1);
  ASSERT_EQ(font->DeleteAxis(1, 0.0), 1);
  EXPECT_EQ(font->LayerCount(), 2);
  EXPECT_EQ(font->design->axisCount, 1);
  EXPECT_STREQ(font->design->axes[0]->name, "weight");
  EXPECT_EQ(X0(*font, 1), X0(*font, 0) + 100);
  EXPECT_EQ(font->axisRecords.count, 0);
  EXPECT_STREQ(font->info.width, "Condensed");
}

TEST(FontAxes, RearrangingMastersMovesLayersRecordsAndGuides) {
  auto font = SquareFont();
  font->DefineAxis("weight");
  ShiftLayer(*font, 1, 50, 550);
  font->masters.masters[1].ascender = 800;
  font->guides = new GLYPHGUIDES(2);
  // One guide takes one SHINT per master, so these two entries are a single guide at 10 in master
  // 0 and 20 in master 1.
  SHINT guide[2] = {};
  guide[0].position = 10;
  guide[1].position = 20;
  font->guides->AddGuide(1, guide);
  ASSERT_TRUE(font->undo);
  UNDOFONTDATA data;
  // A step has to exist beforehand, or the empty history checked at the end would prove nothing.
  font->undo->RecordStep(&data, font->GetGlyph(0), 0, kUndoPlain);
  ASSERT_EQ(font->undo->count, 1);
  // A swap is its own inverse, so this order does not show whether an entry names the old or the
  // new place of a master.
  const int order[2] = {1, 0};
  font->RearrangeMasters(order);
  EXPECT_EQ(X0(*font, 0), 150);
  EXPECT_EQ(X0(*font, 1), 100);
  EXPECT_EQ(font->masters.masters[0].ascender, 800);
  EXPECT_EQ(font->guides->hguides->data[0].position, 20);
  EXPECT_EQ(font->guides->hguides->data[1].position, 10);
  // A snapshot in the old order would restore the layers swapped.
  EXPECT_EQ(font->undo->count, 0);
}

TEST(FontInstances, NamesOfAnInstance) {
  const struct {
    const char* family;
    const char* suffix;
    const char* familyOut;
    const char* full;
    const char* ps;
  } cases[] = {
      {"Sample MM", "Bold", "Sample", "Sample Bold", "Sample-Bold"},
      {"Sample MM", "Semi Bold", "Sample", "Sample Semi Bold", "Sample-SemiBold"},
      {"SampleMM", "Bold", "Sample", "Sample Bold", "Sample-Bold"},
      {nullptr, "", "Untitled", "Untitled", "Untitled"},
      {"Odd {Name}", "A/B", "Odd {Name}", "Odd {Name} A/B", "OddName-AB"},
  };
  // The family loses a trailing "MM", with or without a space before it, and a null family becomes
  // "Untitled". The full name adds the suffix after a space. The PostScript name joins them with a
  // hyphen and drops spaces, braces and slashes, so "Odd {Name}" with "A/B" gives "OddName-AB".
  for (const auto& c : cases) {
    auto font = SquareFont();
    StrAssign(&font->info.family_name, c.family);
    FONT* instance = nullptr;
    // With false as the third argument the instance carries names but no glyphs, hence the zero
    // count below.
    font->GenerateInstance(&instance, font->info.weight_vector, false, c.suffix);
    ASSERT_TRUE(instance);
    EXPECT_STREQ(instance->info.family_name, c.familyOut);
    EXPECT_STREQ(instance->info.full_name, c.full);
    EXPECT_STREQ(instance->info.font_name, c.ps);
    // EXPECT_STREQ tells null from "", so an empty suffix must leave style_name null.
    EXPECT_STREQ(instance->info.style_name, c.suffix[0] ? c.suffix : nullptr);
    EXPECT_EQ(instance->GlyphCount(), 0);
    delete instance;
  }
}

TEST(FontInstances, BlendedAtSeveralWeights) {
  auto font = SquareFont();
  font->DefineAxis("weight");
  ShiftLayer(*font, 1, 200, 900);
  font->masters.masters[0].stem_snap_h[0] = 50;
  font->masters.masters[1].stem_snap_h[0] = 150;
  font->info.stem_snap_h_num = 1;
  // The TrueType stem starts at the same 50 as master 0's stem snap, and its name repeats the
  // number. Both have to be updated when the blend changes the stem: at weight 0.5 they become 100
  // and "Y: 100".
  font->ttInfo.hstem_data.GetAt(0)->SetWidth(50, 1000);
  std::strcpy(font->ttInfo.hstem_data.data[0].name, "Y: 50");
  const struct {
    double weight;
    int x, width, stem;
    const char* weightName;
  } cases[] = {{0.0, 100, 500, 50, "Thin"}, {0.5, 200, 700, 100, "Medium"}, {1.0, 300, 900, 150, "Heavy"}};
  for (const auto& c : cases) {
    WEIGHTVECTOR w(2);
    // Horizontal and vertical weights are set alike and sum to 1, so x and the stems blend in the
    // same proportion.
    w.h[0] = w.v[0] = 1.0 - c.weight;
    w.h[1] = w.v[1] = c.weight;
    FONT* instance = nullptr;
    font->GenerateInstance(&instance, w, true, "X");
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->GlyphCount(), 1);
    EXPECT_EQ(instance->LayerCount(), 1);
    EXPECT_EQ(instance->GetGlyph(0)->layers, 1);
    EXPECT_EQ(X0(*instance, 0), c.x) << c.weight;
    EXPECT_EQ(PackedX(instance->GetGlyph(0)->GetAdvance(0, nullptr)), c.width) << c.weight;
    EXPECT_EQ(instance->masters.masters[0].stem_snap_h[0], c.stem);
    // The TrueType stem derived from master 0 follows, unless the weights
    // select master 0 exactly.
    EXPECT_EQ(instance->ttInfo.hstem_data.data[0].width, c.weight == 0.0 ? 50 : c.stem);
    if (c.weight != 0.0) {
      EXPECT_EQ(std::string(instance->ttInfo.hstem_data.data[0].name), "Y: " + std::to_string(c.stem));
    }
    EXPECT_STREQ(instance->info.weight, c.weightName) << c.weight;
    // GenerateInstance hands back a new font through the pointer, and the caller deletes it.
    delete instance;
  }
  EXPECT_EQ(font->LayerCount(), 2);  // the source is unchanged
  EXPECT_EQ(X0(*font, 1), 300);
}

TEST(FontInstances, WidthAxisFittedToACharacterWidth) {
  auto font = SquareFont();
  font->DefineAxis("width");
  ShiftLayer(*font, 1, 0, 900);  // widths 500 and 900
  FONTINFO record;
  auto* character = new CHARMETRICRECORD();
  character->width = 600;
  record.characters.Append(&character, 1);
  auto* wide = new CHARMETRICRECORD();
  wide->width = 800;
  record.characters.Append(&wide, 1);
  WEIGHTVECTOR w(2);
  font->FitWidthAxis(w, font->GetGlyph(0), record, 1);
  // The wanted width 800 lies (800 - 500) / (900 - 500) = 0.75 of the way from the narrow master
  // to the wide one.
  EXPECT_DOUBLE_EQ(w.h[1], 0.75);
  EXPECT_DOUBLE_EQ(w.h[0], 0.25);
  // The stored width of 600 is not fitted here: it would give h[0] = 0.75. The weights left by the
  // call before are overwritten too.
  font->FitWidthAxis(w, font->GetGlyph(0), record, 0);  // character 0: the narrow end
  EXPECT_DOUBLE_EQ(w.h[0], 1.0);
  // A new vector has its full weight on master 0, so finding 1.0 there afterwards means the call
  // left it alone.
  WEIGHTVECTOR unchanged(2);
  auto plain = SquareFont();
  plain->DefineAxis("weight");
  plain->FitWidthAxis(unchanged, plain->GetGlyph(0), record, 1);  // no width axis
  EXPECT_DOUBLE_EQ(unchanged.h[0], 1.0);
}
