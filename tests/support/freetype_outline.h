// Loads glyph outlines from font files through FreeType (unscaled, in font
// units) into glyphs, for end-to-end tests of the outline model. FreeType
// here is only a source of real outlines and an oracle.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <string>

#include "model/glyph/glyph.h"

class FreeTypeFont {
 public:
  explicit FreeTypeFont(const std::string& path) {
    if (FT_Init_FreeType(&lib_) != 0) return;
    if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~FreeTypeFont() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  bool ok() const { return face_ != nullptr; }
  FT_Face face() const { return face_; }
  int GlyphCount() const { return face_ ? int(face_->num_glyphs) : 0; }

  std::string Name(int gid) const {
    char buf[128] = {};
    if (FT_HAS_GLYPH_NAMES(face_)) FT_Get_Glyph_Name(face_, FT_UInt(gid), buf, sizeof buf);
    return buf;
  }

  // Decomposes glyph gid into the glyph's nodes: quadratic pieces become
  // off-curve and line nodes, cubic pieces curve nodes. false when FreeType
  // cannot load it or it is not an outline.
  bool Load(int gid, GLYPH* g, FT_BBox* bbox = nullptr) const {
    if (FT_Load_Glyph(face_, FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline* o = &face_->glyph->outline;
    if (bbox) FT_Outline_Get_BBox(o, bbox);
    return Decompose(o, g);
  }

  // Appends a FreeType outline to the glyph's nodes, as Load describes.
  static bool Decompose(FT_Outline* o, GLYPH* g) {
    FT_Outline_Funcs f{};
    f.move_to = [](const FT_Vector* to, void* u) { return Append(u, nMOVE, {to}); };
    f.line_to = [](const FT_Vector* to, void* u) { return Append(u, nLINE, {to}); };
    f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
      Append(u, nOFF, {c});
      return Append(u, nLINE, {to});
    };
    f.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
      return Append(u, nCURVE, {to, c1, c2});
    };
    return FT_Outline_Decompose(o, &f, g) == 0;
  }

  // The TrueType points as they are stored: off-curve points become
  // off-curve nodes, so runs with implied midpoints stay runs. Contours
  // of off-curve points only start at an implied midpoint.
  bool LoadPoints(int gid, GLYPH* g, FT_BBox* bbox = nullptr) const {
    if (FT_Load_Glyph(face_, FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline* o = &face_->glyph->outline;
    if (bbox) FT_Outline_Get_BBox(o, bbox);
    int first = 0;
    for (int c = 0; c < o->n_contours; ++c) {
      const int last = o->contours[c];
      const int n = last - first + 1;
      int on = -1;
      for (int k = 0; k < n && on < 0; ++k)
        if (FT_CURVE_TAG(o->tags[first + k]) == FT_CURVE_TAG_ON) on = k;
      if (on < 0 && n > 0) {
        // Only off-curve points: start at the implied point between
        // the last and the first.
        FT_Vector mid{(o->points[last].x + o->points[first].x) / 2, (o->points[last].y + o->points[first].y) / 2};
        Append(g, nMOVE, {&mid});
        for (int k = 0; k < n; ++k) Append(g, nOFF, {&o->points[first + k]});
      } else if (on >= 0) {
        for (int k = 0; k < n; ++k) {
          const int idx = first + (on + k) % n;
          const bool isOn = FT_CURVE_TAG(o->tags[idx]) == FT_CURVE_TAG_ON;
          Append(g, k == 0 ? nMOVE : isOn ? nLINE : nOFF, {&o->points[idx]});
        }
      }
      first = last + 1;
    }
    return true;
  }

 private:
  static int Append(void* u, uint16_t type, std::initializer_list<const FT_Vector*> pts) {
    auto* g = static_cast<GLYPH*>(u);
    NODE n;
    NODE::Init(&n, g->layers, type);
    int p = 0;
    for (const FT_Vector* v : pts) {
      for (int l = 0; l < g->layers; ++l) n.SetXY(p, l, g->layers, int(v->x), int(v->y));
      ++p;
    }
    g->AppendNode(&n);
    return 0;
  }

  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};
