// Copying side bearings and the glyph-as-component part between glyphs: the
// side bearings are measured on boxes that include components resolved in
// each glyph's own font, or on the outline's extremes at a given height.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/outline_text.h"

namespace {

// A font as the copy sees it: an array of glyph pointers (owned here).
struct TestFont {
  std::vector<std::unique_ptr<GLYPH>> owned;
  EXARRAY<GLYPH*> glyphs;

  GLYPH* Add(const std::string& outline, int advance, int layers = 1) {
    owned.emplace_back(GlyphFromText(outline, layers));
    GLYPH* g = owned.back().get();
    for (int l = 0; l < layers; ++l) g->SetAdvance(l, advance);
    *glyphs.GetAt(glyphs.count) = g;
    return g;
  }
};

void AddComponentRef(GLYPH* g, int index, int dx, int dy) {
  if (!g->components) g->components = NewComponentArray();
  SEACDATA s;
  s.index = index;
  for (int l = 0; l < g->layers; ++l) s.shift[l] = PackShortPoint(dx, dy);
  g->components->Append(&s, 1);
}

const char* const kBase = "M 100 0 L 300 0 L 300 400 L 100 400";  // box 100..300
const char* const kSource = "M 50 0 L 250 0 L 250 200 L 50 200";  // lsb 50, rsb 350 at 600
const char* const kTarget = "M 80 0 L 380 0 L 380 300 L 80 300";  // lsb 80, rsb 120 at 500
// Triangles: the source crosses y = 100 at 50 and 150, the target crosses
// y = 200 at 100 and 300.
const char* const kSourceTriangle = "M 0 0 L 200 0 L 100 200";
const char* const kTargetTriangle = "M 0 0 L 400 0 L 200 400";

struct SideBearingCase {
  const char* name;
  const char* source;
  int sourceAdvance;
  const char* target;
  uint32_t parts;
  int destHeight, srcHeight;
  const char* outline;  // the target's outline afterwards
  int advance;          // and its advance
};

const SideBearingCase kSideBearingCases[] = {
    {"left moves the outline and the advance", kSource, 600, kTarget, 2, 0, 0, "M 50 0 L 350 0 L 350 300 L 50 300",
     470},
    {"right changes the advance only", kSource, 600, kTarget, 4, 0, 0, kTarget, 730},
    {"both", kSource, 600, kTarget, 2 | 4, 0, 0, "M 50 0 L 350 0 L 350 300 L 50 300", 700},
    {"copied metrics come after the side bearings", kSource, 600, kTarget, 2 | 4 | 8, 0, 0,
     "M 50 0 L 350 0 L 350 300 L 50 300", 600},
    {"copied outline already has the left side bearing", kSource, 600, kTarget, 1 | 2, 0, 0, kSource, 500},
    {"right side bearing of the copied outline", kSource, 600, kTarget, 1 | 4, 0, 0, kSource, 600},
    {"extremes at each glyph's own height", kSourceTriangle, 600, kTargetTriangle, 2 | 4 | 4096, 200, 100,
     "M -50 0 L 350 0 L 150 400", 700},
    {"boxes without the measuring bit", kSourceTriangle, 600, kTargetTriangle, 2 | 4, 200, 100, kTargetTriangle, 800},
    {"a height above the outlines falls back to the boxes", kSourceTriangle, 600, kTargetTriangle, 2 | 4 | 4096, 1000,
     1000, kTargetTriangle, 800},
    {"an empty target has no side bearings", kSource, 600, "", 2 | 4, 0, 0, "", 500},
    {"an empty source has no side bearings", "", 600, kTarget, 2 | 4, 0, 0, kTarget, 500},
};

TEST(GlyphParts, SideBearings) {
  for (const auto& c : kSideBearingCases) {
    SCOPED_TRACE(c.name);
    TestFont font;
    GLYPH* src = font.Add(c.source, c.sourceAdvance);
    GLYPH* dst = font.Add(c.target, 500);
    dst->CopyParts(src, c.parts, -1, &font.glyphs, &font.glyphs, c.destHeight, c.srcHeight);
    std::unique_ptr<GLYPH> expected(GlyphFromText(c.outline));
    EXPECT_EQ(WriteOutline(*dst), WriteOutline(*expected));
    EXPECT_EQ(dst->metrics[0][0], c.advance);
  }
}

TEST(GlyphParts, SideBearingsCountComponentsInTheirOwnFont) {
  TestFont font;
  font.Add(kBase, 400);  // index 0 here: box 100..300
  TestFont other;
  other.Add("M 10 0 L 110 0 L 110 100 L 10 100", 400);  // index 0 there: box 10..110

  // A composite source: the base moved 100 left gives lsb 0, rsb 100.
  {
    GLYPH* src = font.Add("", 300);
    AddComponentRef(src, 0, -100, 0);
    GLYPH* dst = font.Add(kTarget, 500);
    dst->CopyParts(src, 2 | 4, -1, &font.glyphs, &font.glyphs);
    EXPECT_EQ(WriteOutline(*dst), "M 0 0 L 300 0 L 300 300 L 0 300");
    EXPECT_EQ(dst->metrics[0][0], 500 - 80 + (100 - 120));
  }
  // The source's component is found in the source's font (lsb 10, rsb
  // 190), not in the target's (which would give lsb 100).
  {
    GLYPH* src = other.Add("", 300);
    AddComponentRef(src, 0, 0, 0);
    GLYPH* dst = font.Add(kTarget, 500);
    dst->CopyParts(src, 2 | 4, -1, &font.glyphs, &other.glyphs);
    EXPECT_EQ(WriteOutline(*dst), "M 10 0 L 310 0 L 310 300 L 10 300");
    EXPECT_EQ(dst->metrics[0][0], 500 - 70 + (190 - 120));

    // Copied with the outline, the same component now resolves in the
    // target's font (lsb 100) and is moved back to the source's lsb 10.
    GLYPH* copy = font.Add("", 500);
    copy->CopyParts(src, 1 | 2, -1, &font.glyphs, &other.glyphs);
    ASSERT_NE(copy->components, nullptr);
    ASSERT_EQ(copy->components->count, 1);
    EXPECT_EQ(copy->components->data[0].index, 0);
    EXPECT_EQ(copy->components->data[0].shift[0], PackShortPoint(-90, 0));
    EXPECT_EQ(copy->metrics[0][0], 410);
  }
  // A composite target: its component moves with the layer.
  {
    GLYPH* src = font.Add(kSource, 600);
    GLYPH* dst = font.Add("", 500);
    AddComponentRef(dst, 0, 0, 0);  // lsb 100, rsb 200
    dst->CopyParts(src, 2 | 4, -1, &font.glyphs, &font.glyphs);
    EXPECT_EQ(dst->components->data[0].shift[0], PackShortPoint(-50, 0));
    EXPECT_EQ(dst->metrics[0][0], 500 - 50 + (350 - 200));
  }
}

TEST(GlyphParts, SideBearingsPerLayer) {
  TestFont font;
  GLYPH* src = font.Add(kSource, 600, 2);
  GLYPH* dst = font.Add(kTarget, 500, 2);
  dst->ShiftNodes(1, PackShortPoint(10, 0), 0, -1);  // layer 1: lsb 90, rsb 110
  dst->SetAdvance(1, 500);
  dst->CopyParts(src, 2 | 4, -1, &font.glyphs, &font.glyphs);
  EXPECT_EQ(WriteOutline(*dst, 0), "M 50 0 L 350 0 L 350 300 L 50 300");
  EXPECT_EQ(WriteOutline(*dst, 1), "M 50 0 L 350 0 L 350 300 L 50 300");
  EXPECT_EQ(dst->metrics[0][0], 500 - 30 + (350 - 120));
  EXPECT_EQ(dst->metrics[1][0], 500 - 40 + (350 - 110));
}

TEST(GlyphParts, SideBearingsWhileTheMaskIsShown) {
  TestFont font;
  GLYPH* src = font.Add(kSource, 600);
  GLYPH* dst = font.Add(kTarget, 500);
  dst->mask = new CONTOUR(1);
  ReadOutline(*dst->mask, "M 0 0 L 10 0 L 10 10");
  GLYPH::SwapMask(dst, 0);
  dst->CopyParts(src, 2, -1, &font.glyphs, &font.glyphs);
  // The real outline was measured and moved; the mask is shown again.
  EXPECT_TRUE(dst->maskShown);
  EXPECT_EQ(WriteOutline(*dst->mask), "M 50 0 L 350 0 L 350 300 L 50 300");
  EXPECT_EQ(dst->metrics[0][0], 470);
}

TEST(GlyphParts, GlyphAsComponent) {
  struct Case {
    const char* name;
    int index;
    bool sameFont;
    uint32_t parts;
    int components;  // on the target afterwards
  };
  const Case cases[] = {
      {"the source's index in the same font", 1, true, 2048, 1},
      {"after the outline copy dropped the components", 1, true, 1 | 2048, 1},
      {"another font cannot resolve the index", 1, false, 2048, 0},
      {"no index", -1, true, 2048, 0},
      {"an index past the font", 9, true, 2048, 0},
      {"never a component of itself", 2, true, 2048, 0},
      {"bit not set", 1, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestFont font;
    font.Add(kBase, 400);
    GLYPH* src = font.Add(kSource, 600);
    GLYPH* dst = font.Add(kTarget, 500);
    TestFont other;
    other.Add(kBase, 400);
    other.Add(kSource, 600);
    dst->CopyParts(src, c.parts, c.index, &font.glyphs, c.sameFont ? &font.glyphs : &other.glyphs);
    const int count = dst->components ? dst->components->count : 0;
    ASSERT_EQ(count, c.components);
    if (count) {
      EXPECT_EQ(dst->components->data[0].index, c.index);
      EXPECT_EQ(dst->components->data[0].shift[0], 0u);
    }
  }
}

}  // namespace
