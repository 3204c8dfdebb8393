// One component of a glyph: a reference to another glyph of the font by its
// index, placed per master layer with a shift and a scale. The record always
// has room for 16 layers. The referenced glyph may itself be a composite.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "base/rounding.h"

class GLYPH;

struct SEACDATA {
  uint32_t shift[16];   // packed 16-bit (x, y) offsets, x in the low half
  double scale[16][2];  // (sx, sy)
  int32_t index;        // referenced glyph, -1 = none
  // The TrueType component flags this component was read with (rounding to
  // the grid, whose metrics the composite takes, how a scaled offset
  // scales), so that the font is written back as it was; 0 for a component
  // not read from a TrueType font.
  uint16_t flags;

  SEACDATA() { Clear(); }
  void Clear() {
    for (int l = 0; l < 16; ++l) {
      shift[l] = 0;
      scale[l][0] = scale[l][1] = 1.0;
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

// An empty component array whose new records are cleared components.
inline EXARRAY<SEACDATA>* NewComponentArray() {
  auto* a = new EXARRAY<SEACDATA>();
  a->defaultItem.Clear();
  return a;
}
