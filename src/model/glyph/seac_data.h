// One component of a glyph: a reference to another glyph of the font by its
// index, placed per master layer with a shift and a scale. The record always
// has room for 16 layers.
#pragma once

#include <cstdint>

#include "base/exarray.h"

class GLYPH;

struct SEACDATA {
  uint32_t shift[16];   // packed 16-bit (x, y) offsets, x in the low half
  double scale[16][2];  // (sx, sy)
  int32_t index;        // referenced glyph, -1 = none

  SEACDATA() { Clear(); }
  void Clear() {
    for (int l = 0; l < 16; ++l) {
      shift[l] = 0;
      scale[l][0] = scale[l][1] = 1.0;
    }
    index = -1;
  }

  // A new copy of the referenced glyph with this component's shift and
  // scale applied in every layer (owned by the caller), or null
  // (glyph_components.cpp).
  GLYPH* GetTransformedGlyph(const EXARRAY<GLYPH*>* glyphs) const;
  void InterpolateLayers(int n, const int pairs[][2], double t);
  void DoubleLayers(int n);
  void ReorderLayers(const int* map, int n);
};

// An empty component array whose new records are cleared components.
inline EXARRAY<SEACDATA>* NewComponentArray() {
  auto* a = new EXARRAY<SEACDATA>();
  a->defaultItem.Clear();
  return a;
}
