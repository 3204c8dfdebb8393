// The shared glyph operations where a window's old sequence lacked a step:
// the hint-replacement flags and table follow the hints, a mirror carries
// the hints along, and decomposing keeps the TrueType program.
#include "geometry/editing/glyph_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/seac_data.h"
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

}  // namespace
