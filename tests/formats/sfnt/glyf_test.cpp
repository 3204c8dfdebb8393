// TrueType glyphs: packing, components, flattening and hostile records.
#include <gtest/gtest.h>

#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/ttf.h"
#include "sfnt_test_util.h"

namespace vx {
namespace {

// Exercises simple and composite glyph records from both sides: glyphs assembled from points and
// components are encoded or flattened, and hand-written bytes are parsed, with bad records checked
// by their error code. RoundTrip encodes one glyph and parses the result into a fresh one.
// SmallFont supplies glyph 0, empty, and glyph 1, a 50 by 100 square; its Add numbers further
// glyphs from 2. Components refer to one another by these numbers, so they must agree with the
// glyphs' places in the glyf table.
TTglyphPoint GlyfPt(int x, int y, bool on = true) {
  TTglyphPoint p;
  p.flags = on ? kPtOnCurve : 0;
  p.x = int16_t(x);
  p.y = int16_t(y);
  return p;
}

// Encodes a glyph alone and parses it back into a fresh glyph.
std::unique_ptr<TTGLYPH> RoundTrip(TTGLYPH& g, std::vector<uint8_t>* bytes = nullptr) {
  SfntWriter w;
  // The bounds have to be current before encoding, because Parse refuses a record whose box is
  // inverted.
  g.ComputeBounds();
  g.Encode(w);
  if (bytes) *bytes = w.bytes;
  auto back = std::make_unique<TTGLYPH>();
  SfntReader r(w.bytes);
  EXPECT_TRUE(back->Parse(r)) << int(back->error);
  return back;
}

TEST(TTGLYPH, LongFlagRunIsSplitAt256) {
  TTGLYPH g;
  std::vector<TTglyphPoint> pts(300, GlyfPt(0, 0));
  // Steps of 300 exceed the 255 a one-byte delta can hold. The remainder keeps x within 16 bits:
  // the last point would be at 90000 and lands on 0.
  for (int i = 0; i < 300; ++i) pts[size_t(i)] = GlyfPt((i + 1) * 300 % 30000, 0);  // dx needs a word, dy is 0
  g.AddContour(pts.data(), 300);
  std::vector<uint8_t> bytes;
  auto back = RoundTrip(g, &bytes);
  // header 10, one end point, instruction length, then the flag runs.
  size_t flags = 10 + 2 + 2;
  // A repeat count is one byte, so a run covers at most 1 + 255 points. The 300 equal flags become
  // flag, 255, flag, 43: 256 points and then 44.
  EXPECT_EQ(bytes[flags] & kPtRepeat, kPtRepeat);
  EXPECT_EQ(bytes[flags + 1], 255);
  EXPECT_EQ(bytes[flags + 3], 43);
  ASSERT_EQ(back->points.size(), 300u);
  EXPECT_EQ(back->points[299].x, 300 * 300 % 30000);
  EXPECT_EQ(back->pointCount, 300);
}

TEST(TTGLYPH, ComponentFlagsFollowTheArguments) {
  struct Case {
    int16_t a1, a2;
    bool xy;
    int16_t xs, ys, s10, s01;
    uint32_t want, notWant;
  } cases[] = {
      {127, -127, true, 16384, 16384, 0, 0, ARGS_ARE_XY_VALUES, ARG_1_AND_2_ARE_WORDS},
      {128, 0, true, 16384, 16384, 0, 0, ARG_1_AND_2_ARE_WORDS, 0},
      {-128, 0, true, 16384, 16384, 0, 0, ARG_1_AND_2_ARE_WORDS, 0},
      {127, 3, false, 16384, 16384, 0, 0, 0, ARG_1_AND_2_ARE_WORDS},
      {0, 0, true, 8192, 8192, 0, 0, WE_HAVE_A_SCALE, WE_HAVE_AN_X_AND_Y_SCALE},
      {0, 0, true, 8192, 12288, 0, 0, WE_HAVE_AN_X_AND_Y_SCALE, WE_HAVE_A_SCALE},
      {0, 0, true, 16384, 16384, 100, 0, WE_HAVE_A_TWO_BY_TWO, WE_HAVE_A_SCALE},
  };
  for (const auto& c : cases) {
    TTglyphComponent comp;
    // Scales are in units of 1/16384, so 16384 is 1.0. The flags come from the values: 127 and
    // -127 fit byte arguments, 128 and also -128 go to words; equal scales of 8192 take the single
    // scale, 8192 with 12288 needs two, and the off-diagonal 100 needs the full matrix.
    TTGLYPH::SetComponent(comp, 1, c.a1, c.a2, c.xy, false, false, c.xs, c.ys, c.s10, c.s01);
    EXPECT_EQ(comp.flags & c.want, c.want) << c.a1 << " " << c.xs;
    if (c.notWant) {
      EXPECT_EQ(comp.flags & c.notWant, 0u) << c.a1 << " " << c.xs;
    }
  }
}

// A font of glyphs built in memory, written and read back through loca.
struct SmallFont {
  TTF font;
  glyfTABLE* glyf = nullptr;
  SmallFont() {
    glyf = font.Get<glyfTABLE>(kglyf);
    TTGLYPH* empty = glyf->AddGlyph(new TTGLYPH());
    (void)empty;
    TTGLYPH* square = glyf->AddGlyph(new TTGLYPH());
    TTglyphPoint sq[4] = {GlyfPt(0, 0), GlyfPt(0, 100), GlyfPt(50, 100), GlyfPt(50, 0)};
    square->AddContour(sq, 4);
    for (int i = 0; i < glyf->ChildCount(); ++i) glyf->Glyph(i)->glyphIndex = uint16_t(i);
  }
  TTGLYPH* Add(TTGLYPH* g) {
    glyf->AddGlyph(g);
    g->glyphIndex = uint16_t(glyf->ChildCount() - 1);
    return g;
  }
};

TEST(TTGLYPH, TwoByTwoSurvivesAndMirrorsReverse) {
  SmallFont f;
  auto* mirrored = f.Add(new TTGLYPH());
  // The off-diagonal 1 is 1/16384, enough to force the two-by-two form but too small to move a
  // point of the square by a whole unit.
  mirrored->AddComponent(1, 0, 0, true, false, false, int16_t(-16384), 16384, 0, 1);  // two-by-two, mirrored
  auto* uniform = f.Add(new TTGLYPH());
  uniform->AddComponent(1, 0, 0, true, false, false, int16_t(-16384), int16_t(-16384), 0, 0);
  ASSERT_NE(uniform->components[0].flags & WE_HAVE_A_SCALE, 0u);

  auto bytes = test::WriteFont(f.font);
  auto back = test::LoadFont(bytes);
  ASSERT_TRUE(back.ok);
  TTGLYPH* m = back.font->GetGlyph(2);
  ASSERT_EQ(m->kind, TTGLYPH::kComposite);
  EXPECT_EQ(m->components[0].scale01, 1);
  EXPECT_EQ(m->components[0].scale10, 0);
  std::vector<TTglyphPoint> pts;
  std::vector<uint16_t> ends;
  int32_t n = 0, c = 0;
  m->Decompose(pts, n, ends, c);
  ASSERT_EQ(n, 4);
  // Reversed: the square's last point comes first, mirrored in x.
  EXPECT_EQ(pts[0].x, -50);
  EXPECT_EQ(pts[0].y, 0);
  // The vectors and counters still hold the first result, yet n has to be 4 again and not 8, so
  // Decompose starts over. Scaling both axes by -1 is a half turn, which leaves the winding alone,
  // unlike the mirror above.
  back.font->GetGlyph(3)->Decompose(pts, n, ends, c);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(pts[0].x, 0);  // a uniform scale of -1 keeps the order
  EXPECT_EQ(pts[1].y, -100);
}

TEST(TTGLYPH, PointMatchingAndSelfReference) {
  SmallFont f;
  auto* g = f.Add(new TTGLYPH());
  g->AddComponent(1, 0, 0, false, false, false);  // point numbers (0, 0): no offset
  g->AddComponent(1, 2, 0, false, false, false);  // collected point 2 onto component point 0
  g->AddComponent(2, 0, 0, true, false, false);   // itself: skipped
  std::vector<TTglyphPoint> pts;
  std::vector<uint16_t> ends;
  int32_t n = 0, c = 0;
  g->Decompose(pts, n, ends, c);
  ASSERT_EQ(n, 8);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(ends[1], 7);
  EXPECT_EQ(pts[4].x, 50);  // (0,0) moved onto (50,100)
  EXPECT_EQ(pts[4].y, 100);
}

// Composites that name each other form a cycle; walking them stops.
TEST(TTGLYPH, ComponentCyclesAreBounded) {
  SmallFont f;
  auto* a = f.Add(new TTGLYPH());
  auto* b = f.Add(new TTGLYPH());
  // Glyph 2 names 3 and glyph 3 names 2. The square added to glyph 2 gives the walk points to
  // collect, so n above 0 shows that cutting the loop does not lose the rest.
  a->AddComponent(3, 0, 0, true, false, false);
  a->AddComponent(1, 0, 0, true, false, false);
  b->AddComponent(2, 0, 0, true, false, false);
  std::vector<TTglyphPoint> pts;
  std::vector<uint16_t> ends;
  int32_t n = 0, c = 0;
  a->Decompose(pts, n, ends, c);
  EXPECT_GT(n, 0);
  EXPECT_LE(f.glyf->ComponentDepth(2), 17);
  EXPECT_LE(f.glyf->CompositePointCount(2), 0xFFFF);
  auto* maxp = f.font.Get<maxpTABLE>(kmaxp);
  maxp->UpdateFromGlyphs();
  EXPECT_GT(maxp->maxComponentDepth, 1);
}

TEST(TTGLYPH, NestedDepthCounts) {
  SmallFont f;
  auto* a = f.Add(new TTGLYPH());  // 2 -> 1
  a->AddComponent(1, 0, 0, true, false, false);
  auto* b = f.Add(new TTGLYPH());  // 3 -> 2
  b->AddComponent(2, 0, 0, true, false, false);
  auto* c = f.Add(new TTGLYPH());  // 4 -> 3
  c->AddComponent(3, 0, 0, true, false, false);
  // Depth counts the levels above the simple glyph: 1 for glyph 2, 2 for glyph 3, 3 for glyph 4.
  EXPECT_EQ(f.glyf->ComponentDepth(4), 3);
  EXPECT_EQ(f.glyf->CompositePointCount(4), 4);
  EXPECT_EQ(f.glyf->CompositeContourCount(4), 1);
}

TEST(TTGLYPH, HostileRecordsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint8_t error;
  } cases[] = {
      {"inverted box", {0, 1, 0, 10, 0, 0, 0, 5, 0, 5}, tteInvalid},
      {"too many contours", {0x3E, 0x81, 0, 0, 0, 0, 0, 5, 0, 5}, tteInvalid},
      {"truncated header", {0, 1, 0, 0}, tteShort},
      {"end points go back", {0, 2, 0, 0, 0, 0, 0, 5, 0, 5, 0, 4, 0, 2, 0, 0}, tteInvalid},
      {"points past the record", {0, 1, 0, 0, 0, 0, 0, 5, 0, 5, 0x7F, 0xF0, 0, 0, 1}, tteShort},
      {"instructions past the record", {0, 1, 0, 0, 0, 0, 0, 5, 0, 5, 0, 0, 0x10, 0}, tteShort},
      {"endless components", {0xFF, 0xFF, 0, 0, 0, 0, 0, 5, 0, 5, 0, 0x20, 0, 1, 0, 0, 0, 0x20, 0, 1}, tteShort},
  };
  // The first two records stop right after the 10-byte header, so tteInvalid instead of tteShort
  // shows that the box and the contour count (0x3E81 is 16001) are judged before more is read. An
  // end point of 0x7FF0 claims 32753 points with one flag byte left. In the last record each
  // component announces another, and the data ends inside the second.
  for (const auto& c : cases) {
    TTGLYPH g;
    SfntReader r(c.bytes);
    EXPECT_FALSE(g.Parse(r)) << c.what;
    EXPECT_EQ(g.error, c.error) << c.what;
  }
}

// Flag runs as the points read them: the copies of a counted run keep the
// repeat bit but the last; a run past the last point keeps it throughout.
// Each axis reads its own bytes, and the record's padding is left. The
// same records cut short are refused with where they ended.
TEST(TTGLYPH, FlagRunsAndCoordinatesReadAsStored) {
  // With kPtXShort set, kPtXSame means a positive byte; kPtYSame without a short y means no change
  // and no stored byte. Each point of this run uses one x byte and no y byte.
  const uint8_t run = kPtOnCurve | kPtXShort | kPtXSame | kPtYSame | kPtRepeat;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> flags;
    std::vector<int16_t> x, y;
    size_t padding = 0;  // bytes after the y coordinates
  } cases[] = {
      {"a run ending at the last point",
       {0, 1, 0, 0, 0, 0, 0, 20, 0, 100, 0, 3, 0, 0, run, 2, 0x00, 10, 5, 1, 0xFF, 0xF0, 0, 100},
       {run, run, run & ~kPtRepeat, 0},
       {10, 15, 16, 0},
       {0, 0, 0, 100}},
      {"a run past the last point",
       {0, 1, 0, 0, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, run, 9, 1, 2, 3, 4},
       {run, run, run, run},
       {1, 3, 6, 10},
       {0, 0, 0, 0}},
      {"short values of both signs and deltas on both axes, then padding",
       {0,    1,    0,    0, 0, 0,    0,    20, 0, 100,  0,    3, 0, 0, 0x07,
        0x37, 0x00, 0x15, 5, 7, 0x01, 0x00, 3,  9, 0xFF, 0x38, 4, 0, 0},
       {0x07, 0x37, 0x00, 0x15},
       {-5, 2, 258, 258},
       {-3, 6, -194, -198},
       2},
  };
  for (const auto& c : cases) {
    TTGLYPH g;
    SfntReader r(c.bytes);
    ASSERT_TRUE(g.Parse(r)) << c.what;
    ASSERT_EQ(g.points.size(), 4u) << c.what;
    // In the third record x goes -5, +7 to 2, the word 0x0100 to 258, then stays; y goes -3, +9 to
    // 6, the word 0xFF38 (-200) to -194, then -4 to -198.
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(g.points[i].flags, c.flags[i]) << c.what << ", point " << i;
      EXPECT_EQ(g.points[i].x, c.x[i]) << c.what << ", point " << i;
      EXPECT_EQ(g.points[i].y, c.y[i]) << c.what << ", point " << i;
    }
    EXPECT_EQ(r.Pos(), c.bytes.size() - c.padding) << c.what;
  }
  const std::vector<uint8_t>& whole = cases[0].bytes;
  // The whole record has 24 bytes: flags start at 14, x at 17 and y at 22. Length 15 leaves a
  // repeated flag without its count, 19 leaves two of five x bytes, and 23 splits the last y word.
  struct Cut {
    size_t length;
    const char* part;
  } cuts[] = {{15, "the flags"}, {19, "the x coordinates"}, {23, "the y coordinates"}};
  for (const auto& cut : cuts) {
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut.length));
    TTGLYPH g;
    TTFault fault;
    SfntReader r(bytes);
    EXPECT_FALSE(g.Parse(r, &fault)) << cut.part;
    EXPECT_EQ(g.error, tteShort) << cut.part;
    EXPECT_NE(fault.reason.find(cut.part), std::string::npos) << fault.reason;
  }
}

// numberOfContours 0 with data is a simple glyph without contours.
TEST(TTGLYPH, ZeroContoursIsAnEmptySimpleGlyph) {
  std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0xB0, 0x01};
  TTGLYPH g;
  SfntReader r(bytes);
  ASSERT_TRUE(g.Parse(r));
  EXPECT_EQ(g.kind, TTGLYPH::kSimple);
  EXPECT_EQ(g.pointCount, 0);
  EXPECT_EQ(g.instructions.size(), 2u);
  // An encoder that took a glyph without points for an empty one would lose the kind and the
  // instructions here.
  auto back = RoundTrip(g);
  EXPECT_EQ(back->kind, TTGLYPH::kSimple);
  EXPECT_EQ(back->instructions, g.instructions);
}

TEST(locaTABLE, FormatFollowsTheGlyfSize) {
  struct Case {
    uint32_t end;
    int16_t format;
  } cases[] = {{0x20000, 1}, {0x1FFFE, 0}};
  for (const auto& c : cases) {
    TTF font;
    auto* glyf = font.Get<glyfTABLE>(kglyf);
    glyf->SetGlyphCount(2);
    // Glyph 1 ends at c.end, the largest offset to store. The short format keeps half the offset
    // in 16 bits and so reaches 0xFFFF * 2 = 0x1FFFE; 0x20000 needs the long one.
    glyf->Glyph(1)->offset = c.end - 4;
    glyf->Glyph(1)->length = 4;
    TTF_FILE_RAM out(64);
    auto* loca = font.Get<locaTABLE>(kloca);
    loca->state = ttsChanged;
    ASSERT_TRUE(loca->WriteTo(&out));
    // Writing loca sets the format in head, so head cannot be finished before it. Two glyphs need
    // three offsets: 12 bytes in the long format, 6 in the short.
    EXPECT_EQ(font.Get<headTABLE>(khead)->indexToLocFormat, c.format);
    EXPECT_EQ(out.GetLength(), c.format ? 12 : 6);
  }
}

TEST(TTGLYPH, ScaledPoints) {
  SetTargetUnitsPerEm(1000);
  TTGLYPH g;
  TTglyphPoint p[2] = {GlyfPt(1024, -1024), GlyfPt(1, -1)};
  g.AddContour(p, 2);
  g.unitsPerEm = 2048;
  g.xMin = 0;
  TTglyphPoint out[2];
  // 1024 * 1000 / 2048 is 500, and 1 * 1000 / 2048 is about 0.49, which becomes 0. With room for
  // one point of the two, the last call returns 0, not 1.
  EXPECT_EQ(g.GetScaledPoints(out, 2), 2);
  EXPECT_EQ(out[0].x, 500);
  EXPECT_EQ(out[0].y, -500);
  EXPECT_EQ(out[1].x, 0);
  EXPECT_EQ(g.GetScaledPoints(out, 1), 0);
}

}  // namespace
}  // namespace vx
