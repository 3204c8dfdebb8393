// The entry points through which the effects reach the outline stroker of
// the glyph engines (stroke of a whole outline, expansion of paths with a
// pen, parallel paths). The stroker is linked in by filling these hooks;
// while one is empty the kinds that need it answer 0 and
// StrokeServiceMissing names what is lacking.
#pragma once

#include <cstdint>

class CONTOUR;
class GLYPH;

// The pen of an expansion: mode 0..6, two style values, width, size (in
// tenths), and the pen angle as sine and cosine.
struct EXPANDRECORD {
  int32_t penMode = 0;
  int32_t style1 = 0, style2 = 0;
  int32_t width = 40;
  int32_t size = 1000;
  double sine = 0, cosine = 1;
};

struct STROKESERVICES {
  // The closed outline that strokes every contour of one layer of `outline`
  // with a brush of the two widths (join mode 1 or 3; run flag 1: open
  // contours are left out when the preference EditNotFillOpen is set). A
  // new one-layer container the caller deletes, or null.
  CONTOUR* (*stroke)(const CONTOUR* outline, int layer, double widthX, double widthY, int join, int runFlags) = nullptr;
  // A new glyph whose outline is the glyph's paths expanded with the pen,
  // or null.
  GLYPH* (*expand)(GLYPH* glyph, int layer, const EXPANDRECORD& pen) = nullptr;
  // The parallel copy of the contour starting at node `first` at the
  // distance, as a new one-layer container, or null.
  CONTOUR* (*parallel)(GLYPH* glyph, int layer, int first, int dx, int dy, int options) = nullptr;
};

extern STROKESERVICES StrokeServices;

// "the outline stroker is not available yet" while the hook a kind needs is
// empty, else null.
const char* StrokeServiceMissing(int actionKind);
