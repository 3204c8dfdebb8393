// What lies under the mouse in a glyph view, and where a dragged point
// snaps. Everything is measured in device pixels through the view mapping
// of the drawing parameters, so tolerances do not depend on the zoom.
#pragma once

#include <cstdint>

#include "base/exarray.h"

class DRAWPARAMS;
class GLYPH;
class GLYPHGUIDES;

// Flags of HitTest.
enum : int {
  kHitNodes = 0x01,     // nodes and control points
  kHitSegments = 0x02,  // segments
  kHitSelected = 0x04,  // only selected nodes and segments between them
};

// Snap flags of SnapPoint (each but kSnapNodes also needs its option bit in
// the drawing parameters).
enum : int {
  kSnapHints = 0x001,
  kSnapGuides = 0x002,
  kSnapMask = 0x004,
  kSnapGrid = 0x008,
  kSnapNodes = 0x010,
  kSnapMetrics = 0x020,
  kSnapSecondGlyph = 0x040,
  kSnapAnchors = 0x200,
};

// The node under device point `point` (packed 16-bit x, y) within `tol`
// pixels, or -1. part: -1 nothing, 0 the node's point or (segments) the
// segment ending at the node at parameter t, 1 and 2 the control points of
// a curve node, 3 a leg of a quadratic piece at parameter t. The excluded
// node is never reported by the node pass.
int HitTest(const GLYPH* g, const DRAWPARAMS* params, int tol, uint32_t point, int flags, int* part, double* t,
            int excluded);
// The first component whose outline is hit, or -1.
int HitTestComponents(const GLYPH* g, const DRAWPARAMS* params, int tol, uint32_t point, const EXARRAY<GLYPH*>* glyphs);
// The first other shown layer whose selected nodes, segments or components
// are hit, or -1.
int HitTestOtherLayers(const GLYPH* g, const DRAWPARAMS* params, int tol, uint32_t point,
                       const EXARRAY<GLYPH*>* glyphs);
// Moves the font-unit point (packed 16-bit, in and out) to the nearest grid
// line, metric line, outline of a second glyph or of the mask, hint, link,
// guide, node or anchor within tol pixels. points: the candidate points of
// the node snap (packed, font units), or null to snap to the glyph's own
// outline. Returns 0.
int SnapPoint(const GLYPH* g, const DRAWPARAMS* params, int tol, int flags, uint32_t* point,
              const GLYPHGUIDES* fontGuides, const GLYPH* second, const EXARRAY<uint32_t>* points);
