/*
 * Measures glyphs by walking their unscaled outlines with FreeType's decomposer and checks two
 * fonts against each other with those measures. The callbacks flatten one contour at a time into a
 * shared State, whose Close adds it to the running area and bounds. Shape then scales the totals
 * by the em, so fonts with different units per em can be compared. CompareGlyphShapes pairs the
 * glyphs and reports mismatches as non-fatal test failures.
 */
#include "support/glyph_shapes.h"

#include <gtest/gtest.h>

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

bool Shape(FT_Face face, FT_UInt gid, GlyphShape& s) {
  if (!gid || FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return false;
  struct State {
    std::vector<std::pair<double, double>> pts;
    double area = 0;
    double xMin = 1e9, yMin = 1e9, xMax = -1e9, yMax = -1e9;
    // FreeType has no callback for the end of a contour, so this runs at each move_to and once
    // after the walk; with no points it does nothing. Points are compared, not counted, because a
    // one-point contour can arrive as a move and a line to the same place.
    void Close() {
      bool drawn = false;
      for (const auto& p : pts) drawn = drawn || p != pts[0];
      for (const auto& p : pts) {
        if (!drawn) break;
        xMin = std::min(xMin, p.first), xMax = std::max(xMax, p.first);
        yMin = std::min(yMin, p.second), yMax = std::max(yMax, p.second);
      }
      // Sums twice the signed area, so contours of opposite direction subtract. Writing i + 1 on
      // the left avoids the wrap of size() - 1 when pts is empty.
      for (size_t i = 0; i + 1 < pts.size(); ++i)
        area += pts[i].first * pts[i + 1].second - pts[i + 1].first * pts[i].second;
      if (pts.size() > 1) area += pts.back().first * pts[0].second - pts[0].first * pts.back().second;
      pts.clear();
    }
  } st;
  FT_Outline_Funcs f{};
  f.move_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    s->Close();
    s->pts.emplace_back(to->x, to->y);
    return 0;
  };
  f.line_to = [](const FT_Vector* to, void* u) {
    static_cast<State*>(u)->pts.emplace_back(to->x, to->y);
    return 0;
  };
  f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    // A copy, not a reference, because emplace_back may reallocate pts.
    const auto a = s->pts.back();
    for (int k = 1; k <= 64; ++k) {
      const double t = k / 64.0, v = 1 - t;
      s->pts.emplace_back(v * v * a.first + 2 * t * v * c->x + t * t * to->x,
                          v * v * a.second + 2 * t * v * c->y + t * t * to->y);
    }
    return 0;
  };
  f.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    const auto a = s->pts.back();
    for (int k = 1; k <= 64; ++k) {
      const double t = k / 64.0, v = 1 - t;
      s->pts.emplace_back(v * v * v * a.first + 3 * t * v * v * c1->x + 3 * t * t * v * c2->x + t * t * t * to->x,
                          v * v * v * a.second + 3 * t * v * v * c1->y + 3 * t * t * v * c2->y + t * t * t * to->y);
    }
    return 0;
  };
  FT_Outline_Decompose(&face->glyph->outline, &f, &st);
  st.Close();
  // The bounds are still inverted when no contour drew anything, as for a space.
  if (st.xMin > st.xMax) st.xMin = st.yMin = st.xMax = st.yMax = 0;
  const double em = 1000.0 / face->units_per_EM;
  s.area = std::fabs(st.area / 2) * em * em;
  s.xMin = st.xMin * em, s.yMin = st.yMin * em, s.xMax = st.xMax * em, s.yMax = st.yMax * em;
  return true;
}

int CompareGlyphShapes(const FreeTypeFont& source, const FreeTypeFont& written, int step) {
  // emplace keeps the first code met for a glyph that several characters share.
  std::map<FT_UInt, FT_ULong> codes;
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(source.face(), &index); index; c = FT_Get_Next_Char(source.face(), c, &index))
    codes.emplace(index, c);
  int compared = 0;
  // step must be at least 1, or the loop does not advance.
  for (int gid = 1; gid < source.GlyphCount(); gid += step) {
    std::string name = source.Name(gid);
    GlyphShape a, b;
    if (name.empty() || !Shape(source.face(), FT_UInt(gid), a)) continue;
    FT_UInt other = FT_Get_Name_Index(written.face(), name.data());
    if (!other && codes.count(FT_UInt(gid))) other = FT_Get_Char_Index(written.face(), codes[FT_UInt(gid)]);
    if (!other) continue;
    if (!Shape(written.face(), other, b)) {
      ADD_FAILURE() << name << " cannot be loaded from the written font";
      continue;
    }
    // The fixed 2 leaves room for rounding in tiny or empty glyphs: an area of 200000 may differ
    // by 1002, an area of 0 by 2.
    EXPECT_NEAR(b.area, a.area, 0.005 * a.area + 2) << name;
    EXPECT_NEAR(b.xMin, a.xMin, 1.5) << name;
    EXPECT_NEAR(b.yMin, a.yMin, 1.5) << name;
    EXPECT_NEAR(b.xMax, a.xMax, 1.5) << name;
    EXPECT_NEAR(b.yMax, a.yMax, 1.5) << name;
    ++compared;
  }
  return compared;
}
