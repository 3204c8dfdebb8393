// The reader and the charstring interpreter against FreeType on the URW
// base35 Type 1 fonts: every glyph's outline point for point.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/postscript/t1_import.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"

namespace {

// Reads each installed URW font twice, once with T1IMPORT and once with FreeType, and compares
// advances and outlines glyph by glyph. FromGlyph and FromFreeType bring both outlines to the same
// form, a list of points for each contour, so plain equality decides. ReadGlyphs must have filled
// the glyph array before either conversion can run.
struct Pt {
  int x, y;
  bool on;
  bool operator==(const Pt& o) const { return x == o.x && y == o.y && on == o.on; }
};
using Outline = std::vector<std::vector<Pt>>;

// A closed contour written back to its start point ends without that
// repeated point, the way FreeType keeps it.
void DropClosingPoint(std::vector<Pt>& c) {
  // The on flag is part of the comparison, so a control point lying on the start place stays.
  // On-curve points (0,0), (500,0), (500,700), (0,0) shrink to three; a lone point is kept.
  if (c.size() > 1 && c.back() == c.front()) c.pop_back();
}

Outline FromGlyph(const GLYPH* g) {
  Outline out;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    if (n->Type() == nMOVE) {
      if (!out.empty()) DropClosingPoint(out.back());
      out.emplace_back();
    }
    // Nodes before the first move still get a contour, since back() needs one to exist.
    if (out.empty()) out.emplace_back();
    if (n->Type() == nCURVE) {
      // Node point 0 is the curve's end, while FreeType lists both controls before it.
      out.back().push_back({n->X(1, 0, 1), n->Y(1, 0, 1), false});
      out.back().push_back({n->X(2, 0, 1), n->Y(2, 0, 1), false});
    }
    out.back().push_back({n->X(0, 0, 1), n->Y(0, 0, 1), true});
  }
  // No later move closes the last contour, so it is trimmed here.
  if (!out.empty()) DropClosingPoint(out.back());
  return out;
}

Outline FromFreeType(const FT_Outline& o) {
  Outline out;
  int start = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    std::vector<Pt> pts;
    // Contour ends are inclusive: ends 3 and 7 give points 0 to 3, then 4 to 7.
    for (int i = start; i <= o.contours[c]; ++i)
      pts.push_back({static_cast<int>(o.points[i].x), static_cast<int>(o.points[i].y), (o.tags[i] & 1) != 0});
    DropClosingPoint(pts);
    out.push_back(pts);
    start = o.contours[c] + 1;
  }
  return out;
}

// The reading loop of the import, reduced to what the outlines need.
bool ReadGlyphs(T1IMPORT& t, EXARRAY<GLYPH*>& glyphs) {
  char tok[T1IMPORT::kTokenSize];
  while (!t.error && t.ReadToken(tok)) {
    const int key = T1IMPORT::LookupKeyword(tok);
    if (key == 47)
      t.StartEexec();
    else if (key == 20)
      t.lenIV = t.ReadInt();
    else if (key == 26)
      t.ReadSubrs();
    else if (key == 3)
      t.ReadCharStrings(glyphs);
  }
  // A complete read also ends by setting t.error, so errFinished is the one value that means
  // success.
  return t.error == T1IMPORT::errFinished;
}

TEST(T1Urw, OutlinesMatchFreeType) {
  const std::filesystem::path dir = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "URW base35 fonts are not installed";
  int fonts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".t1") continue;
    ++fonts;
    const std::string path = entry.path().string();
    T1IMPORT t(path.c_str());
    ASSERT_TRUE(t.IsOpen());
    EXARRAY<GLYPH*> glyphs;
    ASSERT_TRUE(ReadGlyphs(t, glyphs)) << path << " error " << t.error;
    const FreeTypeFont ft(path);
    ASSERT_TRUE(ft.ok()) << path;
    FT_Face face = ft.face();
    EXPECT_EQ(glyphs.count, face->num_glyphs) << path;
    int mismatches = 0;
    for (int i = 0; i < glyphs.count; ++i) {
      GLYPH* g = glyphs.data[i];
      // Glyphs are paired by name, so the two readers may number them differently.
      const FT_UInt index = FT_Get_Name_Index(face, g->name);
      ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
      EXPECT_EQ(face->glyph->metrics.horiAdvance, PackedX(g->GetAdvance(0, nullptr))) << path << " " << g->name;
      if (t.seacs.GetAt(i)->seac) continue;  // components are attached by the font import
      // Only the first four differing glyphs are named; the count goes on for the check below.
      if (FromGlyph(g) != FromFreeType(face->glyph->outline) && ++mismatches < 5)
        ADD_FAILURE() << path << " " << g->name;
    }
    EXPECT_EQ(mismatches, 0) << path;
    for (int i = 0; i < glyphs.count; ++i) delete glyphs.data[i];
  }
  EXPECT_GT(fonts, 30);
}

}  // namespace
