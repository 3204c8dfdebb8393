// The overlap engine on hand-made outlines: unions, the feeding rules, the
// rounding of cut points, and its failures.
#include "geometry/boolean/overlap.h"

#include <gtest/gtest.h>

#include <string>

#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"
#include "support/freetype_font.h"
#include "support/outline_area.h"
#include "support/outline_text.h"
#include "support/recording_iterator.h"
#include "support/system_fonts.h"
#include "support/turned_copy.h"

namespace {

// Runs one entry point on the outline and returns operand 1 (or 2).
std::string Resolve(const std::string& text, int flags, int operand = 1, int* code = nullptr) {
  CONTOUR in(1);
  ReadOutline(in, text);
  OVERLAP engine;
  engine.Begin();
  in.Walk(&engine, 0, -1, 0);
  engine.End();
  const int result = OVERLAP::RemoveOverlaps(&engine, flags);
  if (code) *code = result;
  CONTOUR out(1);
  SIMPLE_ITERATOR sink(&out);
  engine.EmitResult(operand, &sink);
  return WriteOutline(out);
}

struct UnionCase {
  const char* name;
  const char* input;
  int flags;
  const char* kept;
  const char* dropped;
};

TEST(Overlap, RemovesOverlapsByTheFillRule) {
  const UnionCase cases[] = {
      {"overlapping squares", "M 0 0 L 100 0 L 100 100 L 0 100 M 50 50 L 150 50 L 150 150 L 50 150", 2,
       "M 0 0 L 100 0 L 100 50 L 150 50 L 150 150 L 50 150 L 50 100 L 0 100", "M 50 50 L 100 50 L 100 100 L 50 100"},
      {"squares sharing a side", "M 0 0 L 100 0 L 100 100 L 0 100 M 100 0 L 200 0 L 200 100 L 100 100", 2,
       "M 0 0 L 200 0 L 200 100 L 0 100", ""},
      {"squares touching at a corner", "M 0 0 L 100 0 L 100 100 L 0 100 M 100 100 L 200 100 L 200 200 L 100 200", 2,
       "M 0 0 L 100 0 L 100 100 L 0 100 M 100 100 L 200 100 L 200 200 L 100 200", ""},
      {"hole of the other direction", "M 0 0 L 100 0 L 100 100 L 0 100 M 25 25 L 25 75 L 75 75 L 75 25", 0,
       "M 0 0 L 100 0 L 100 100 L 0 100 M 25 25 L 25 75 L 75 75 L 75 25", ""},
      {"inner contour of the same direction", "M 0 0 L 100 0 L 100 100 L 0 100 M 25 25 L 75 25 L 75 75 L 25 75", 0,
       "M 0 0 L 100 0 L 100 100 L 0 100", "M 25 25 L 75 25 L 75 75 L 25 75"},
      {"two identical contours", "M 0 0 L 100 0 L 100 100 L 0 100 M 0 0 L 100 0 L 100 100 L 0 100", 0,
       "M 0 0 L 100 0 L 100 100 L 0 100", "M 0 0 L 100 0 L 100 100 L 0 100"},
      {"two identical contours, even-odd", "M 0 0 L 100 0 L 100 100 L 0 100 M 0 0 L 100 0 L 100 100 L 0 100", 1, "",
       "M 0 0 L 100 0 L 100 100 L 0 100 M 0 0 L 100 0 L 100 100 L 0 100"},
      {"a contour and its reverse cancel", "M 0 0 L 100 0 L 100 100 L 0 100 M 0 0 L 0 100 L 100 100 L 100 0", 0, "",
       ""},
      {"figure eight", "M 0 0 L 100 0 L 0 100 L 100 100", 2, "M 0 0 L 100 0 L 50 50 M 0 100 L 50 50 L 100 100", ""},
      {"clockwise outer turned by the flag", "M 0 0 L 0 100 L 100 100 L 100 0", 2, "M 0 0 L 100 0 L 100 100 L 0 100",
       ""},
      {"collinear contour without area", "M 0 0 L 100 0 L 200 0 M 0 10 L 50 10 L 50 60", 0, "M 0 10 L 50 10 L 50 60",
       ""},
      {"open contour is closed", "m 0 0 L 100 0 L 100 100", 0, "M 0 0 L 100 0 L 100 100", ""},
      {"curve over a square", "M 0 0 C 0 100 100 100 100 0 M 0 50 L 100 50 L 100 -50 L 0 -50", 2,
       "M 0 50 L 0 -50 L 100 -50 L 100 50 L 89 50 C 70 83 30 83 12 50",
       "M 0 0 L 100 0 C 100 21 95 38 89 50 L 12 50 C 4 38 0 21 0 0"},
  };
  for (const UnionCase& c : cases) {
    SCOPED_TRACE(c.name);
    int code = -1;
    EXPECT_EQ(Resolve(c.input, c.flags, 1, &code), c.kept);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Resolve(c.input, c.flags, 2), c.dropped);
  }
}

TEST(Overlap, CutPointsLeaveRoundedHalvesTowardZero) {
  // The diagonals cross at (3.5, 3.5) and (-3.5, -3.5): halves go toward
  // zero, as truncating the doubled grid would.
  EXPECT_EQ(Resolve("M 0 0 L 7 0 L 0 7 L 7 7", 0), "M 0 0 L 7 0 L 3 3 M 0 7 L 7 7 L 3 3");
  EXPECT_EQ(Resolve("M 0 0 L -7 0 L 0 -7 L -7 -7", 0), "M 0 0 L -7 0 L -3 -3 M -3 -3 L 0 -7 L -7 -7");
}

TEST(Overlap, FeedingDropsEmptyPiecesAndContours) {
  // A line to the current point, a curve whose handles lie on its chord and
  // one that returns to its start on its chord add no curve piece; two
  // moves in a row leave one contour.
  CONTOUR in(1);
  ReadOutline(in, "M 0 0 L 0 0 L 100 0 C 100 10 100 20 100 100 M 5 5 M 0 0 L 10 0 C 20 0 30 0 10 0 L 10 10");
  OVERLAP engine;
  engine.Begin();
  in.Walk(&engine, 0, -1, 0);
  engine.End();
  RecordingIterator rec;
  engine.EmitResult(0, &rec);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"B", "M 0,0", "S 0,0 100,0", "S 100,0 100,100", "Z", "M 0,0",
                                                 "S 0,0 10,0", "S 10,0 10,10", "Z", "E"}));
}

TEST(Overlap, FailsWithACodeOutsideItsRange) {
  OVERLAP engine;
  engine.Begin();
  engine.Move({0, 0}, 0);
  engine.Line({1048576, 0});
  engine.Line({0, 10});
  engine.End();
  EXPECT_EQ(OVERLAP::RemoveOverlaps(&engine, 0), OVERLAP::kErrorRange);
}

TEST(Overlap, CombineAndSubtractOfTwoSquares) {
  auto run = [](const char* a, const char* b, bool subtract, int operand) {
    CONTOUR ca(1), cb(1);
    ReadOutline(ca, a);
    ReadOutline(cb, b);
    OVERLAP ea, eb;
    ea.Begin();
    ca.Walk(&ea, 0, -1, 0);
    ea.End();
    eb.Begin();
    cb.Walk(&eb, 0, -1, 0);
    eb.End();
    EXPECT_EQ(subtract ? OVERLAP::Subtract(&ea, &eb, 0) : OVERLAP::Combine(&ea, &eb, 0), 0);
    CONTOUR out(1);
    SIMPLE_ITERATOR sink(&out);
    ea.EmitResult(operand, &sink);
    return WriteOutline(out);
  };
  const char* a = "M 0 0 L 100 0 L 100 100 L 0 100";
  const char* b = "M 50 50 L 150 50 L 150 150 L 50 150";
  EXPECT_EQ(run(a, b, false, 1), "M 0 0 L 100 0 L 100 50 L 150 50 L 150 150 L 50 150 L 50 100 L 0 100");
  EXPECT_EQ(run(a, b, false, 2), "M 50 50 L 100 50 L 100 100 L 50 100");
  EXPECT_EQ(run(a, b, true, 1), "M 0 0 L 100 0 L 100 50 L 50 50 L 50 100 L 0 100");
  // Disjoint: both in the union, nothing in common; an empty second operand
  // leaves the first; a cover subtracts everything.
  EXPECT_EQ(run(a, "M 200 0 L 300 0 L 300 100 L 200 100", false, 1),
            "M 0 0 L 100 0 L 100 100 L 0 100 M 200 0 L 300 0 L 300 100 L 200 100");
  EXPECT_EQ(run(a, "M 200 0 L 300 0 L 300 100 L 200 100", false, 2), "");
  EXPECT_EQ(run(a, "", false, 1), "M 0 0 L 100 0 L 100 100 L 0 100");
  EXPECT_EQ(run(a, "M -10 -10 L 110 -10 L 110 110 L -10 110", true, 1), "");
}

// An outline whose edges neither cross nor touch except where a contour
// goes on is linked as fed, without the sweep; the result must be the
// sweep's, to the point, whatever the fill rule and direction flags.
struct SweepFreeRun {
  std::string kept, dropped;
  int code = 0;
  bool linkedAsFed = false;
};

// The outline fed as RemoveOverlaps feeds it, asked only whether it may
// skip the sweep.
bool LinksAsFed(const CONTOUR& in) {
  OVERLAP probe;
  probe.Begin();
  in.Walk(&probe, 0, -1, 0);
  probe.End();
  probe.flatness = OVERLAP::kFlatness;
  probe.Prepare();
  return probe.LinkAsFed();
}

SweepFreeRun ResolveOutline(const CONTOUR& in, int flags, bool alwaysSweep) {
  OVERLAP engine;
  engine.alwaysSweep = alwaysSweep;
  engine.Begin();
  in.Walk(&engine, 0, -1, 0);
  engine.End();
  SweepFreeRun run;
  run.linkedAsFed = LinksAsFed(in);
  run.code = OVERLAP::RemoveOverlaps(&engine, flags);
  CONTOUR kept(1), dropped(1);
  SIMPLE_ITERATOR keptSink(&kept), droppedSink(&dropped);
  engine.EmitResult(1, &keptSink);
  engine.EmitResult(2, &droppedSink);
  run.kept = WriteOutline(kept);
  run.dropped = WriteOutline(dropped);
  return run;
}

// Whether the outline is linked as fed; if so, that its results under every
// fill rule are the sweep's.
bool ExpectSameWithoutSweep(const CONTOUR& in) {
  bool linkedAsFed = false;
  for (int flags : {0, int(OVERLAP::kNormalise), int(OVERLAP::kEvenOdd | OVERLAP::kNormalise)}) {
    SCOPED_TRACE(flags);
    const SweepFreeRun fed = ResolveOutline(in, flags, false);
    linkedAsFed = fed.linkedAsFed;
    if (!linkedAsFed) break;  // both ways are the sweep's
    const SweepFreeRun swept = ResolveOutline(in, flags, true);
    EXPECT_EQ(fed.code, swept.code);
    EXPECT_EQ(fed.kept, swept.kept);
    EXPECT_EQ(fed.dropped, swept.dropped);
  }
  return linkedAsFed;
}

TEST(Overlap, OutlinesLinkedAsFedGiveTheSweepsResult) {
  struct Case {
    const char* input;
    bool asFed;
  };
  const Case cases[] = {
      {"M 0 0 L 100 0 L 100 100 L 0 100 M 200 0 L 300 0 L 300 100 L 200 100", true},
      // Nested, the inner one of either direction: the rings still nest.
      {"M 0 0 L 100 0 L 100 100 L 0 100 M 25 25 L 75 25 L 75 75 L 25 75", true},
      {"M 0 0 L 100 0 L 100 100 L 0 100 M 25 25 L 25 75 L 75 75 L 75 25", true},
      // A node on a straight run, a curve that returns to its start.
      {"M 0 0 L 50 0 L 100 0 L 100 100 L 0 100", true},
      {"M 0 0 C 100 100 -100 100 0 0", true},
      // Contours that touch at a corner or along a side, a contour without
      // area (it runs back over itself), a contour through its own vertex,
      // one that crosses itself, a curve that passes a corner closer than
      // its chords can tell.
      {"M 0 0 L 100 0 L 200 0", false},
      {"M 0 0 L 100 0 L 100 100 L 0 100 M 100 100 L 200 100 L 200 200 L 100 200", false},
      {"M 0 0 L 100 0 L 100 100 L 0 100 M 100 0 L 200 0 L 200 100 L 100 100", false},
      {"M 0 0 L 100 0 L 100 100 L 50 0 L 0 100", false},
      {"M 0 0 L 100 0 L 0 100 L 100 100", false},
      {"M 0 0 C 0 100 100 100 100 0 M 50 75 L 150 75 L 150 200 L 50 200", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    CONTOUR in(1);
    ReadOutline(in, c.input);
    EXPECT_EQ(ExpectSameWithoutSweep(in), c.asFed);
  }
}

TEST(Overlap, RealGlyphsLinkedAsFedGiveTheSweepsResult) {
  // Quadratic and cubic outlines, alone and over a turned copy (which the
  // sweep must take).
  struct FontRun {
    std::string path;
    bool truetype;
    int every;
  };
  const FontRun fonts[] = {{kDejaVuSansFile, true, 4}, {(kUrwBase35 / "NimbusSans-Regular.t1").string(), false, 2}};
  for (const FontRun& fc : fonts) {
    FreeTypeFont font(fc.path);
    if (!font.ok()) GTEST_SKIP() << fc.path << " is not installed";
    int glyphs = 0, linked = 0, overlaidLinked = 0;
    for (int gid = 0; gid < font.GlyphCount(); gid += fc.every) {
      GLYPH g(1);
      if (!(fc.truetype ? font.LoadPoints(gid, &g) : font.Load(gid, &g)) || g.nodeCount == 0) continue;
      SCOPED_TRACE(testing::Message() << fc.path << " glyph " << gid);
      ++glyphs;
      linked += ExpectSameWithoutSweep(g);
      AddTurnedCopy(g);
      overlaidLinked += LinksAsFed(g);
    }
    // Most glyphs of a font have no overlaps; their turned copies all do.
    EXPECT_GT(linked, glyphs / 2) << fc.path;
    EXPECT_LT(overlaidLinked, glyphs / 20 + 1) << fc.path;
  }
}

}  // namespace
