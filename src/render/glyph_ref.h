// GLYPHREF: the reference to a glyph that every glyph drawing and raster
// routine takes, with the few per-call choices of the glyph window (which
// metric lines to hide, which caret and anchor are being dragged, whether
// node markers come from the small sheet).
#pragma once

#include <cstdint>

class GLYPH;

struct GLYPHREF {
  GLYPH* glyph = nullptr;  // none: nothing is drawn
  int32_t layers = 1;      // the glyph's master count
  // Bits hide metric lines: 0x1 origin, 0x2 advance, 0x4 baseline, 0x10
  // vertical advance, 0x20 vertical origin.
  int32_t metricFlags = 0;
  int32_t skipCaret = -1;    // ligature caret not drawn (being dragged)
  int32_t skipAnchor = -1;   // anchor not drawn
  int32_t smallMarkers = 0;  // non-zero: node markers from the small sheet

  GLYPHREF() = default;
  // A reference to a glyph built for drawing (a component, a mask, another
  // master): its own layer count and no window choices.
  explicit GLYPHREF(GLYPH* g);
};
