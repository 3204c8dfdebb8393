// The shared glyph operations where a window's old sequence lacked a step:
// the hint-replacement flags and table follow the hints, a mirror carries
// the hints along, and decomposing keeps the TrueType program; and the
// stroke's choice of contours.
#include "geometry/editing/glyph_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/seac_data.h"
#include "model/outline/node.h"
#include "support/outline_text.h"

namespace {

constexpr uint32_t kHintFlags = GLYPH::gfHintConflict | GLYPH::gfHintReplace;

// Two squares at different heights, each with its own horizontal stem (the
// two overlap: they conflict) and a vertical stem on the first, a
// replacement table, and flags that no longer say so.
std::unique_ptr<GLYPH> HintedGlyph() {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 100 0 L 100 100 L 150 100 L 150 0 M 200 50 L 200 150 L 300 150 L 300 50"));
  g->hints = new GLYPHHINTS(1);
  for (const SHINT h : {SHINT{0, 100}, SHINT{50, 100}}) g->hints->AddHint(1, &h);
  const SHINT v{100, 50};
  g->hints->AddHint(2, &v);
  g->BuildHintReplacement();
  g->flags = 0;
  return g;
}

TEST(GlyphOperations, HintReplacementFlagsAndTableFollowTheHints) {
  const struct {
    const char* name;
    std::function<void(GLYPH*)> operation;
    uint32_t flags;  // the hint-replacement flags afterwards
    int hHints, vHints;
  } cases[] = {
      // The table settles the conflict.
      {"reverse", ReverseGlyphContours, GLYPH::gfHintReplace, 2, 1},
      {"clockwise", [](GLYPH* g) { SetGlyphDirections(g, 1); }, GLYPH::gfHintReplace, 2, 1},
      {"mirror", [](GLYPH* g) { MirrorGlyph(g, 0, true, true); }, GLYPH::gfHintReplace, 2, 1},
      // The table named the horizontal stems: it goes with them.
      {"horizontal hints removed", [](GLYPH* g) { RemoveGlyphHints(g, 1); }, 0, 0, 1},
      {"vertical hints removed", [](GLYPH* g) { RemoveGlyphHints(g, 2); }, GLYPH::gfHintConflict, 2, 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GLYPH> g = HintedGlyph();
    ASSERT_GT(g->hints->replace.count, 0) << c.name;
    c.operation(g.get());
    EXPECT_EQ(g->flags & kHintFlags, c.flags) << c.name;
    ASSERT_NE(g->hints, nullptr) << c.name;
    EXPECT_EQ(g->hints->HintCount(1), c.hHints) << c.name;
    EXPECT_EQ(g->hints->HintCount(2), c.vHints) << c.name;
    if (c.hHints + c.vHints < 3) {
      EXPECT_EQ(g->hints->replace.count, 0) << c.name;
    }
  }
  std::unique_ptr<GLYPH> g = HintedGlyph();
  RemoveGlyphHints(g.get(), 3);
  EXPECT_EQ(g->hints, nullptr);
  EXPECT_EQ(g->flags & kHintFlags, 0u);
}

TEST(GlyphOperations, AMirrorTakesTheHintsAlong) {
  std::unique_ptr<GLYPH> g = HintedGlyph();
  ASSERT_TRUE(MirrorGlyph(g.get(), 0, true, true));
  // x -> 400 - x: the stem 100..150 lies at 250..300.
  const SHINT& v = *g->hints->Hint(2, 0);
  EXPECT_EQ(std::min(v.position, int16_t(v.position + v.width)), 250);
  EXPECT_EQ(std::max(v.position, int16_t(v.position + v.width)), 300);
  GLYPH empty(1);
  EXPECT_FALSE(MirrorGlyph(&empty, 0, true, true));
}

TEST(GlyphOperations, DecomposingKeepsTheTrueTypeProgram) {
  std::unique_ptr<GLYPH> part(GlyphFromText("M 0 0 L 0 100 L 100 100 L 100 0"));
  EXARRAY<GLYPH*> glyphs;
  *glyphs.GetAt(0) = part.get();
  std::unique_ptr<GLYPH> g(GlyphFromText("M 500 0 L 500 100 L 600 100 L 600 0"));
  const uint8_t program[] = {0xB0, 0x01};
  g->SetInstructions(program, 2);
  EXPECT_FALSE(DecomposeGlyph(g.get(), &glyphs));
  g->components = NewComponentArray();
  SEACDATA s;
  s.index = 0;
  g->components->Append(&s, 1);
  ASSERT_TRUE(DecomposeGlyph(g.get(), &glyphs));
  EXPECT_EQ(g->nodeCount, 8);
  EXPECT_EQ(g->instructionLength, 2);
}

// Two boxes, one node of the first selected, stroked by the offset: with
// the choice of the selection only the first becomes its two parallels and
// the second stays as it was; with every contour both do. Each layer gets
// the first layer's result; the TrueType program goes.
TEST(GlyphOperations, StrokingTakesTheSelectedContoursOrAll) {
  const char* kBoxes = "M 0 0 L 0 100 L 100 100 L 100 0 M 300 0 L 300 100 L 400 100 L 400 0";
  const auto contours = [](const GLYPH& g) {
    int n = 0;
    for (int i = 0; i < g.nodeCount; i = g.GetContourEnd(i) + 1) ++n;
    return n;
  };
  for (const bool all : {false, true}) {
    std::unique_ptr<GLYPH> g(MakeLayeredGlyph({kBoxes, kBoxes}));
    const uint8_t program[] = {0xB0, 0x01};
    g->SetInstructions(program, 2);
    g->GetNode(1)->SetSelected(true);
    ASSERT_TRUE(StrokeGlyph(g.get(), 0, nullptr, PackShortPoint(10, 10), all)) << all;
    EXPECT_EQ(contours(*g), all ? 4 : 3) << all;
    EXPECT_EQ(g->instructionLength, 0) << all;
    EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*g, 0)) << all;
    // The second box kept: a contour of its four nodes from 300,0.
    bool kept = false;
    for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1)
      kept =
          kept || (g->GetContourEnd(i) - i == 3 && g->GetNode(i)->X(0, 0, 2) == 300 && g->GetNode(i)->Y(0, 0, 2) == 0);
    EXPECT_EQ(kept, !all) << all;
  }
}

}  // namespace
