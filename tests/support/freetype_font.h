// A font file opened through FreeType, and its glyphs loaded unscaled (in
// font units) into glyphs: the one source of real outlines and the oracle
// that tests of the outline model, the hinting and the file formats share.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

class GLYPH;

class FreeTypeFont {
 public:
  // ok() tells whether FreeType could open the file.
  explicit FreeTypeFont(const std::string& path);
  ~FreeTypeFont();
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  bool ok() const { return face_ != nullptr; }
  FT_Library library() const { return lib_; }
  FT_Face face() const { return face_; }
  int UnitsPerEm() const { return face_ ? face_->units_per_EM : 0; }
  int GlyphCount() const { return face_ ? int(face_->num_glyphs) : 0; }

  // The glyph's name; empty when the font keeps no names.
  std::string Name(int gid) const;
  // The glyph of that name; -1 when the font has none.
  int Index(const std::string& name) const;
  // The advance width of the glyph loaded last, in font units.
  int Advance() const { return int(face_->glyph->metrics.horiAdvance); }

  // Appends glyph gid, decomposed, to the glyph's nodes: quadratic pieces
  // become off-curve and line nodes, cubic pieces curve nodes, and each
  // contour ends with the closing line FreeType draws. false when FreeType
  // cannot load it or it is not an outline.
  bool Load(int gid, GLYPH* g, FT_BBox* bbox = nullptr) const;
  // Appends a FreeType outline to the glyph's nodes, as Load describes.
  static bool Decompose(FT_Outline* o, GLYPH* g);

  // The points as the font stores them: quadratic off-curve points become
  // off-curve nodes, so runs with implied midpoints stay runs; cubic
  // control pairs and their end become curve nodes; the closing line stays
  // implied. Contours of off-curve points only start at an implied midpoint.
  bool LoadPoints(int gid, GLYPH* g, FT_BBox* bbox = nullptr) const;

 private:
  FT_Outline* LoadOutline(int gid, FT_BBox* bbox) const;

  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};
