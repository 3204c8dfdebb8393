// Test helper: a glyph of a Type 1 (cubic) font loaded through FreeType in
// font units into a one-layer GLYPH, contours as the font has them.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdexcept>
#include <string>

#include "model/glyph/glyph.h"

class FtType1Face {
 public:
  explicit FtType1Face(const std::string& path) {
    if (FT_Init_FreeType(&lib_)) throw std::runtime_error("FreeType init");
    if (FT_New_Face(lib_, path.c_str(), 0, &face_)) {
      FT_Done_FreeType(lib_);
      throw std::runtime_error("cannot open " + path);
    }
  }
  ~FtType1Face() {
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FtType1Face(const FtType1Face&) = delete;
  FtType1Face& operator=(const FtType1Face&) = delete;

  int UnitsPerEm() const { return face_->units_per_EM; }
  int GlyphCount() const { return static_cast<int>(face_->num_glyphs); }
  std::string GlyphName(int index) const {
    char buffer[64] = {};
    FT_Get_Glyph_Name(face_, static_cast<FT_UInt>(index), buffer, sizeof buffer);
    return buffer;
  }
  // The advance width of the glyph loaded last, in font units.
  int Advance() const { return static_cast<int>(face_->glyph->metrics.horiAdvance); }

  // Appends the outline of the named glyph to g (one layer); false when
  // the font has no such glyph.
  bool Load(const char* name, GLYPH& g) {
    const FT_UInt index = FT_Get_Name_Index(face_, name);
    if (!index || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return false;
    const FT_Outline& o = face_->glyph->outline;
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
      const int last = o.contours[c];
      auto X = [&](int k) { return static_cast<int>(o.points[k].x); };
      auto Y = [&](int k) { return static_cast<int>(o.points[k].y); };
      AddPoint(g, nMOVE, X(first), Y(first));
      for (int k = first + 1; k <= last + 1; ++k) {
        const int at = k > last ? first : k;
        if (FT_CURVE_TAG(o.tags[at]) == FT_CURVE_TAG_ON) {
          if (k <= last) AddPoint(g, nLINE, X(at), Y(at));
          continue;
        }
        // Two cubic control points, then an on-curve point (the
        // contour's first point when the run wraps).
        const int c2 = k + 1, end = k + 2;
        const int e = end > last ? first : end;
        NODE n;
        NODE::Init(&n, 1, nCURVE);
        n.SetXY(0, 0, 1, X(e), Y(e));
        n.SetXY(1, 0, 1, X(at), Y(at));
        n.SetXY(2, 0, 1, X(c2 > last ? first : c2), Y(c2 > last ? first : c2));
        g.AppendNode(&n);
        k = end;
      }
      first = last + 1;
    }
    return true;
  }

 private:
  static void AddPoint(GLYPH& g, uint16_t type, int x, int y) {
    NODE n;
    NODE::Init(&n, 1, type);
    n.SetXY(0, 0, 1, x, y);
    g.AppendNode(&n);
  }
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};
