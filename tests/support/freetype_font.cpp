/*
 * Turns FreeType outlines into GLYPH nodes by two routes that share LoadOutline and Append. Load
 * lets FreeType walk the contours and call back for each segment, while LoadPoints walks the
 * tagged points itself. Both append to whatever nodes the glyph already has. The outline lives in
 * the face's single glyph slot, so the next load on the same face overwrites it.
 */
#include "support/freetype_font.h"

#include FT_BBOX_H

#include <initializer_list>

#include "model/glyph/glyph.h"

namespace {

// One node of the given type, its points in every layer of the glyph.
int Append(void* u, uint16_t type, std::initializer_list<const FT_Vector*> pts) {
  auto* g = static_cast<GLYPH*>(u);
  NODE n;
  NODE::Init(&n, g->layers, type);
  int p = 0;
  // The order of pts is the point order inside the node: a curve passes its end first, then its
  // two controls.
  for (const FT_Vector* v : pts) {
    for (int l = 0; l < g->layers; ++l) n.SetXY(p, l, g->layers, int(v->x), int(v->y));
    ++p;
  }
  g->AppendNode(&n);
  // Zero tells FT_Outline_Decompose to go on; any other value would stop it.
  return 0;
}

}  // namespace

FreeTypeFont::FreeTypeFont(const std::string& path) {
  if (FT_Init_FreeType(&lib_) != 0) {
    lib_ = nullptr;
    return;
  }
  if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
}

FreeTypeFont::~FreeTypeFont() {
  // The face goes first, because FT_Done_FreeType also destroys the faces still open in the
  // library.
  if (face_) FT_Done_Face(face_);
  if (lib_) FT_Done_FreeType(lib_);
}

std::string FreeTypeFont::Name(int gid) const {
  char buf[128] = {};
  if (face_ && FT_HAS_GLYPH_NAMES(face_)) FT_Get_Glyph_Name(face_, FT_UInt(gid), buf, sizeof buf);
  return buf;
}

int FreeTypeFont::Index(const std::string& name) const {
  if (!face_) return -1;
  const int index = int(FT_Get_Name_Index(face_, name.c_str()));
  // FreeType answers 0 both for glyph 0 and for a name it does not know.
  return index != 0 || Name(0) == name ? index : -1;
}

FT_Outline* FreeTypeFont::LoadOutline(int gid, FT_BBox* bbox) const {
  if (!face_ || gid < 0) return nullptr;
  // Without scaling the coordinates are whole font units, so the int casts in Append drop no
  // fraction.
  if (FT_Load_Glyph(face_, FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return nullptr;
  if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  FT_Outline* o = &face_->glyph->outline;
  if (bbox) FT_Outline_Get_BBox(o, bbox);
  return o;
}

bool FreeTypeFont::Load(int gid, GLYPH* g, FT_BBox* bbox) const {
  FT_Outline* o = LoadOutline(gid, bbox);
  return o && Decompose(o, g);
}

bool FreeTypeFont::Decompose(FT_Outline* o, GLYPH* g) {
  FT_Outline_Funcs f{};
  f.move_to = [](const FT_Vector* to, void* u) { return Append(u, nMOVE, {to}); };
  f.line_to = [](const FT_Vector* to, void* u) { return Append(u, nLINE, {to}); };
  // A quadratic from (0,0) by (50,100) to (100,0) becomes an off-curve node at (50,100) and a line
  // node at (100,0).
  f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    Append(u, nOFF, {c});
    return Append(u, nLINE, {to});
  };
  f.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    return Append(u, nCURVE, {to, c1, c2});
  };
  return FT_Outline_Decompose(o, &f, g) == 0;
}

bool FreeTypeFont::LoadPoints(int gid, GLYPH* g, FT_BBox* bbox) const {
  FT_Outline* o = LoadOutline(gid, bbox);
  if (!o) return false;
  int first = 0;
  for (int c = 0; c < o->n_contours; ++c) {
    // FreeType stores the index of each contour's last point: ends 3 and 7 mean points 0 to 3 and
    // 4 to 7.
    const int last = o->contours[c];
    const int n = last - first + 1;
    int on = -1;
    for (int k = 0; k < n && on < 0; ++k)
      if (FT_CURVE_TAG(o->tags[first + k]) == FT_CURVE_TAG_ON) on = k;
    if (on < 0 && n > 0) {
      // Only off-curve points: start at the implied point between the last
      // and the first.
      FT_Vector mid{(o->points[last].x + o->points[first].x) / 2, (o->points[last].y + o->points[first].y) / 2};
      Append(g, nMOVE, {&mid});
      for (int k = 0; k < n; ++k) Append(g, nOFF, {&o->points[first + k]});
    } else if (on >= 0) {
      // The k-th point from the first on-curve one, wrapping around.
      auto at = [&](int k) { return first + (on + k) % n; };
      // With first = 4, n = 4 and on = 2, at(0) to at(3) are points 6, 7, 4 and 5.
      Append(g, nMOVE, {&o->points[at(0)]});
      for (int k = 1; k < n; ++k) {
        const int tag = FT_CURVE_TAG(o->tags[at(k)]);
        if (tag == FT_CURVE_TAG_CUBIC) {
          // Two controls, then the end (the contour's start when it wraps).
          Append(g, nCURVE, {&o->points[at(k + 2)], &o->points[at(k)], &o->points[at(k + 1)]});
          // Together with the loop's own step this passes the second control and the end. In a
          // contour of one on-curve point and two controls (n = 3), k = 1 takes its end from
          // at(3), which is at(0), and the loop is done.
          k += 2;
        } else {
          Append(g, tag == FT_CURVE_TAG_ON ? nLINE : nOFF, {&o->points[at(k)]});
        }
      }
    }
    first = last + 1;
  }
  return true;
}
