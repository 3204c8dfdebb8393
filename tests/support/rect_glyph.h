// Test helper: a named one-layer glyph whose outline is one rectangle.
#pragma once

#include "support/font_fixture.h"

inline GLYPH* RectGlyph(const char* name, int x0, int y0, int x1, int y1, int advance = 500) {
  GLYPH* g = MakeGlyph(name, {}, advance);
  NODE n;
  const int pts[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int k = 0; k < 4; ++k) {
    NODE::Init(&n, 1, k == 0 ? nMOVE : nLINE);
    n.SetXY(0, 0, 1, pts[k][0], pts[k][1]);
    g->AppendNode(&n);
  }
  return g;
}
