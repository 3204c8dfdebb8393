// The fitting path store and clean-up by curve fitting: how the store keeps
// segments, its error state, and real glyphs flattened into 2-unit lines
// fitted back at every preset.
#include "geometry/fitting/fit_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/curve.h"
#include "geometry/fitting/cleanup_fitting.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"
#include "support/outline_distance.h"
#include "support/outline_text.h"

namespace {

class Recorder : public FITPATH_SINK {
 public:
  std::string text;
  void MoveTo(FITPOINT p) override { text += Item("M", {p}); }
  void LineTo(FITPOINT p) override { text += Item("L", {p}); }
  void CurveTo(FITPOINT a, FITPOINT b, FITPOINT c) override { text += Item("C", {a, b, c}); }
  void Close() override { text += " Z"; }

 private:
  static std::string Item(const char* op, std::initializer_list<FITPOINT> pts) {
    std::string s = std::string(" ") + op;
    for (const FITPOINT& p : pts) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " %g %g", std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000);
      s += buf;
    }
    return s;
  }
};

std::string Output(const FITPATH* path) {
  Recorder r;
  FitPath_Output(path, &r);
  return r.text;
}

TEST(FitPathStore, KeepsSegmentsAsTheyMeanToBe) {
  FitPath_Reset();
  FITPATH* p = FitPath_New();
  ASSERT_TRUE(p);
  // Two moves in a row leave one contour at the second point.
  FitPath_MoveTo(p, 1, 1);
  FitPath_MoveTo(p, 0, 0);
  // Control points on the ends, or on the chord: a line.
  FitPath_CurveTo(p, {0, 0}, {100, 0}, {100, 0});
  FitPath_CurveTo(p, {100, 30}, {100, 60}, {100, 100});
  // A piece that goes nowhere is dropped.
  FitPath_CurveTo(p, {100, 100}, {100, 100}, {100, 100});
  FitPath_Close(p);
  EXPECT_EQ(p->contourCount, 1);
  EXPECT_EQ(Output(p), " M 0 0 L 100 0 L 100 100 L 0 0 Z");
  // Closing a contour of its move alone removes it; closing one that is
  // back at its start adds nothing.
  FitPath_MoveTo(p, 500, 500);
  FitPath_Close(p);
  EXPECT_EQ(p->contourCount, 1);
  FitPath_MoveTo(p, 0, 0);
  FitPath_LineTo(p, 10, 0);
  FitPath_LineTo(p, 0, 0);
  FitPath_Close(p);
  EXPECT_EQ(p->contours->count, 3);
  // Crossing handles: the loop is split at its slowest point.
  FitPath_MoveTo(p, 0, 0);
  FitPath_CurveTo(p, {300, 300}, {-200, 300}, {100, 0});
  EXPECT_EQ(p->contours->count, 3);
  EXPECT_EQ(FitPath_Error(), 0);
  FitPath_ReleaseAll();
}

TEST(FitPathStore, AnErrorStopsTheLibraryUntilReset) {
  FitPath_Reset();
  FITPATH* p = FitPath_New();
  FitPath_LineTo(p, 1, 1);  // before any move
  EXPECT_EQ(FitPath_Error(), kFitBadPath);
  EXPECT_EQ(FitPath_New(), nullptr);
  FitPath_Reset();
  EXPECT_EQ(FitPath_Error(), 0);
  FITPATH bogus{};
  FitPath_MoveTo(&bogus, 0, 0);
  EXPECT_EQ(FitPath_Error(), kFitBadPath);

  // Clean-up starts the library afresh each time.
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C 0 100 100 200 200 200 L 200 0"));
  std::unique_ptr<CONTOUR> c(CleanupGlyphByFitting(g.get(), 1, false, 1, 1000, 0));
  EXPECT_TRUE(c);
  EXPECT_EQ(FitPath_Error(), 0);
}

TEST(FitPathStore, TooMuchWorkIsAnErrorNotACrash) {
  // 40,000 lines exceed the store's zones: no result, and the next
  // clean-up works again.
  std::unique_ptr<GLYPH> big(new GLYPH);
  big->ReserveBytes(40000 * NODE::Size(nLINE, 1));
  for (int i = 0; i < 40000; ++i) {
    uint32_t p = PackShortPoint(i % 2 ? 10 : 0, i / 2);
    NODE n;
    NODE::Init(&n, 1, i ? nLINE : nMOVE, &p);
    big->AppendNode(&n);
  }
  EXPECT_EQ(CleanupGlyphByFitting(big.get(), 1, false, 2, 1000, 0), nullptr);
  std::unique_ptr<GLYPH> empty(new GLYPH);
  std::unique_ptr<CONTOUR> none(CleanupGlyphByFitting(empty.get(), 1, false, 2, 1000, 0));
  EXPECT_TRUE(!none || none->nodeCount == 0);
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 0 100 L 100 100 L 100 0"));
  std::unique_ptr<CONTOUR> c(CleanupGlyphByFitting(g.get(), 1, false, 2, 1000, 0));
  ASSERT_TRUE(c);
  EXPECT_EQ(WriteOutline(*c), "M 0 0 L 0 100 L 100 100 L 100 0");
}

// ---- Clean-up --------------------------------------------------------------------

TEST(CleanupByFitting, PresetsOutsideTheTableMakeNothing) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C 0 100 100 200 200 200 L 200 0"));
  EXPECT_EQ(CleanupGlyphByFitting(g.get(), 1, false, 0, 1000, 0), nullptr);
  EXPECT_EQ(CleanupGlyphByFitting(g.get(), 1, true, 6, 1000, 0), nullptr);
}

TEST(CleanupByFitting, ExtremesOnlySplitsCurvesAndKeepsTheShape) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C -100 200 300 300 400 100 L 200 -100"));
  std::unique_ptr<CONTOUR> c(CleanupGlyphByFitting(g.get(), 0, true, 1, 1000, 0));
  ASSERT_TRUE(c);
  EXPECT_GT(c->nodeCount, g->nodeCount);
  EXPECT_LE(Deviation(*c, *g), 1.0);
  EXPECT_LE(Deviation(*g, *c), 1.0);
}

TEST(CleanupByFitting, QuadraticContoursComeBackCubic) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 Q 0 100 L 100 100 Q 200 100 L 200 0"));
  std::unique_ptr<CONTOUR> c(CleanupGlyphByFitting(g.get(), 1, true, 1, 1000, 0));
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->HasOffCurvePoints()) << WriteOutline(*c);
  EXPECT_TRUE(c->HasCurves()) << WriteOutline(*c);
  EXPECT_LE(Deviation(*g, *c), 2.0) << WriteOutline(*c);
}

TEST(CleanupByFitting, AnOpenContourStaysOpen) {
  std::unique_ptr<GLYPH> g(GlyphFromText("m 0 0 L 100 0 L 200 10 L 300 40 L 400 90 L 500 160"));
  std::unique_ptr<CONTOUR> c(CleanupGlyphByFitting(g.get(), 1, false, 2, 1000, 0));
  ASSERT_TRUE(c);
  ASSERT_GT(c->nodeCount, 1);
  EXPECT_TRUE(c->GetNode(0)->header & nOPEN) << WriteOutline(*c);
  EXPECT_EQ(c->GetNode(c->nodeCount - 1)->GetPoint(0, 0, 1), PackShortPoint(500, 160));
}

// The glyph's curves flattened into lines about 2 font units long, on a
// grid 8 times finer than the font's: on the font's own grid, lines this
// short can only turn in steps of 26 degrees or more, and every such step
// is a corner for the fitter.
constexpr int kFine = 8;

GLYPH* Flatten(const GLYPH& g) {
  auto* out = new GLYPH;
  LONGPOINT prev{0, 0};
  auto add = [&](uint16_t type, LONGPOINT p) {
    uint32_t packed = PackShortPoint(p.x, p.y);
    NODE n;
    NODE::Init(&n, 1, type, &packed);
    out->AppendNode(&n);
  };
  auto fine = [](const NODE* n, int k) { return LONGPOINT{n->X(k, 0, 1) * kFine, n->Y(k, 0, 1) * kFine}; };
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    const LONGPOINT p = fine(n, 0);
    if (n->Type() == nCURVE) {
      const CURVE k(prev, fine(n, 1), fine(n, 2), p);
      const int steps = std::max(2, int(k.ArcLength(32) / (2 * kFine)));
      for (int s = 1; s < steps; ++s) add(nLINE, k.PointAt(double(s) / steps));
      add(nLINE, p);
    } else {
      add(n->Type() == nMOVE ? nMOVE : nLINE, p);
    }
    prev = p;
  }
  return out;
}

TEST(CleanupByFitting, FitsDenselyNodedGlyphsBackAtEveryPreset) {
  const char* path = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
  const FreeTypeFont face(path);
  ASSERT_TRUE(face.ok()) << path;
  for (const char* name : {"a", "g", "S", "O", "B", "R", "ampersand", "at", "eight", "Q"}) {
    GLYPH original;
    ASSERT_TRUE(face.LoadPoints(face.Index(name), &original)) << name;
    std::unique_ptr<GLYPH> dense(Flatten(original));
    ASSERT_GT(dense->nodeCount, 4 * original.nodeCount) << name;
    int16_t box[4];
    dense->GetBoundingBox(box, 0);
    for (int preset = 1; preset <= 5; ++preset) {
      std::unique_ptr<CONTOUR> c(CleanupGlyphByFitting(dense.get(), 1, true, preset, 1000 * kFine, 0));
      ASSERT_TRUE(c) << name << " preset " << preset;
      EXPECT_LE(c->nodeCount * 2, original.nodeCount * 3)
          << name << " preset " << preset << ": " << c->nodeCount << " nodes for " << original.nodeCount;
      // Within the preset's tolerance of the points it was given (and half
      // a unit of rounding).
      static const double divisors[] = {1000, 500, 300, 200};
      const double tolerance =
          preset <= 4 ? 1000 * kFine / divisors[preset - 1] : 0.01 * std::hypot(box[2] - box[0], box[3] - box[1]);
      EXPECT_LE(Deviation(*dense, *c), tolerance + 1) << name << " preset " << preset;
    }
  }
}

}  // namespace
