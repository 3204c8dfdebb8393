// One component of a glyph: a reference to another glyph of the font by its
// index, placed per master layer with a shift and a scale (or a 2 x 2
// transform, as TrueType holds one: the scales and the skew terms). The
// record always has room for 16 layers. The referenced glyph may itself be a
// composite.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "base/rounding.h"

class GLYPH;

struct SEACDATA {
  uint32_t shift[16];   // packed 16-bit (x, y) offsets, x in the low half
  double scale[16][2];  // (sx, sy)
  // The other terms of a 2 x 2 transform: [0] the share of x in the placed
  // y (TrueType's scale01), [1] the share of y in the placed x (scale10);
  // both 0 for a component that is only scaled. A point (x, y) goes to
  // (sx x + skew[1] y, skew[0] x + sy y) + shift.
  double skew[16][2];
  int32_t index;  // referenced glyph, -1 = none
  // The TrueType component flags this component was read with (rounding to
  // the grid, whose metrics the composite takes, how a scaled offset
  // scales), so that the font is written back as it was; 0 for a component
  // not read from a TrueType font.
  uint16_t flags;

  SEACDATA() { Clear(); }
  // Whether layer l's transform rotates or skews (more than a scale).
  bool Skewed(int l) const { return skew[l][0] != 0.0 || skew[l][1] != 0.0; }
  // Whether the shift goes through the transform too, as the TrueType flag
  // SCALED_COMPONENT_OFFSET (0x800, without UNSCALED_COMPONENT_OFFSET,
  // 0x1000) of a component read with it says, and as rasterisers do then.
  bool ScaledShift() const { return (flags & 0x800) && !(flags & 0x1000); }
  // The translation layer l places the base glyph by, in font units.
  void Translation(int l, double* x, double* y) const {
    const double dx = int16_t(shift[l] & 0xFFFF), dy = int16_t(shift[l] >> 16);
    if (!ScaledShift()) {
      *x = dx, *y = dy;
      return;
    }
    *x = dx * scale[l][0] + dy * skew[l][1];
    *y = dx * skew[l][0] + dy * scale[l][1];
  }
  void Clear() {
    for (int l = 0; l < 16; ++l) {
      shift[l] = 0;
      scale[l][0] = scale[l][1] = 1.0;
      skew[l][0] = skew[l][1] = 0.0;
    }
    index = -1;
    flags = 0;
  }

  // A new copy of the referenced glyph with this component's shift and
  // scale applied in every layer (owned by the caller), or null; the
  // referenced glyph's own components are decomposed into the copy
  // (glyph_components.cpp).
  GLYPH* GetTransformedGlyph(const EXARRAY<GLYPH*>* glyphs) const;
  void InterpolateLayers(int n, const int pairs[][2], double t);
  void DoubleLayers(int n);
  void ReorderLayers(const int* map, int n);
};

// A coordinate `v` of a component's base glyph where the component places
// it: scaled, rounded and shifted in 64 bits, and held to the 16-bit range
// of glyph coordinates, so that a damaged file's scale or offset cannot
// overflow on the way. The boxes and the decomposed copies agree on it.
inline int16_t PlacedCoordinate(int v, double scale, int shift) {
  return Saturate16(int64_t(RoundToLong(v * scale)) + shift);
}
// A point (x, y) of a component's base glyph where the component places it
// in layer l, by its whole transform: each product of a coordinate and a
// term of the transform rounded, as TrueType rasterisers place a component's
// points, then the translation added (rounded too where it goes through the
// transform); the same as PlacedCoordinate for each coordinate of a
// component only scaled.
// The whole-unit translation (dx, dy) of layer l's placement, and whether
// it is all of it: an unscaled and unskewed component (most of them), whose
// products below give each point as it is, and 0.
inline bool PlacementShift(const SEACDATA& s, int l, int64_t* dx, int64_t* dy) {
  *dx = int16_t(s.shift[l] & 0xFFFF), *dy = int16_t(s.shift[l] >> 16);
  if (s.ScaledShift()) {
    double tx, ty;
    s.Translation(l, &tx, &ty);
    *dx = RoundToLong(tx), *dy = RoundToLong(ty);
  }
  return s.scale[l][0] == 1.0 && s.scale[l][1] == 1.0 && s.skew[l][0] == 0.0 && s.skew[l][1] == 0.0;
}
inline void PlacedPoint(const SEACDATA& s, int l, int x, int y, int16_t* px, int16_t* py) {
  int64_t dx, dy;
  if (PlacementShift(s, l, &dx, &dy)) {
    *px = Saturate16(int64_t(x) + dx);
    *py = Saturate16(int64_t(y) + dy);
    return;
  }
  *px = Saturate16(int64_t(RoundToLong(x * s.scale[l][0])) + RoundToLong(y * s.skew[l][1]) + dx);
  *py = Saturate16(int64_t(RoundToLong(x * s.skew[l][0])) + RoundToLong(y * s.scale[l][1]) + dy);
}

// How deep decomposing follows components of components: a chain of
// composites is flattened, and a composite that (through others) refers
// to itself stops there instead of recursing without end.
constexpr int kNestedComponentDepth = 8;

// An empty component array whose new records are cleared components.
inline EXARRAY<SEACDATA>* NewComponentArray() {
  auto* a = new EXARRAY<SEACDATA>();
  a->defaultItem.Clear();
  return a;
}
