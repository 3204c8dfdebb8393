// Glyph drawing into a drawing context: the editable picture of a glyph
// (components, echo, outline, handles, node markers and the current
// node's marks) for one master or a blend, the stroking of a one-layer
// outline with per-segment pens, and the node markers copied from the
// stock marker sheets. Every routine saves the context's state and
// restores it, and leaves the glyph unchanged; colours and what is shown
// follow the preferences of the drawing parameters.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/settings/options_fwd.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"

class CONTOUR;
class DRAWPARAMS;
class FONT;
class GLYPH;
class PixPatBrush;
struct GLYPHREF;

// A pixmap transfer mode applied in the port's colours (its foreground and
// background colour the pixmap's black and white), as the pixmap drawing
// takes it: the mode's complement.
constexpr int16_t InPortColours(int16_t mode) { return int16_t(~mode); }

// Option bits of glyph drawing (DRAWPARAMS::options).
enum : uint32_t {
  kDrawNodes = 0x00000001,
  kDrawHandles = 0x00000002,
  kDrawTypeMarks = 0x00000004,
  kDrawSelection = 0x00000010,
  kDrawCloseArrows = 0x00000040,
  kDrawBackground = 0x00000080,
  kDrawMasterWeights = 0x00000100,
  kDrawNothing = 0x00000200,
  kDrawNoComponents = 0x00000400,
  kDrawMetrics = 0x00000800,
  kDrawTemplate = 0x00002000,
  kDrawHints = 0x00010000,
  kDrawGuides = 0x00040000,
  kDrawGrid = 0x00080000,
  kDrawMask = 0x00100000,
  kDrawProblems = 0x00400000,
  kDrawAnchors = 0x00800000,
  kDrawNoLinks = 0x02000000,
  kDrawLabels = 0x04000000,
  kDrawComponent = 0x08000000,
  kDrawOpenCrosses = 0x10000000,
  kDrawStartArrows = 0x20000000,
  kDrawNoLabels = 0x40000000,
  kDrawNoOutline = 0x80000000,
};

// pen: null for the outline pen; font resolves components (null: none);
// isMain: the edited glyph itself (only it gets the current-node marks).
void DrawGlyphWithOptions(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, const FONT* font, bool isMain,
                          double slant);
// The other visible masters in their colours, then the glyph.
void DrawGlyphLayers(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int32_t unused, const FONT* font, double slant);

// Strokes a one-layer outline (font units of the layer or blend) through
// the context's paths.
void StrokeGlyphOutline(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const CONTOUR* contour, PixPatBrush* openPen,
                        PixPatBrush* selectionPen, PixPatBrush* closedPen);

// The twin of StrokeGlyphOutline that draws antialiased into the
// context's alpha pixmap (the caller has made it) in colour words; open
// contours take otherColour when open contours are not filled.
void StrokeGlyphOutlineSmooth(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const CONTOUR* contour, COLORWORD colour,
                              COLORWORD selectionColour, COLORWORD otherColour);
// A whole glyph antialiased in one colour (the pen's, or the outline or
// foreground colour), components first; the mask (stock pen 19) and a
// template glyph (stock pen 28) the same way under their options.
void DrawGlyphSmooth(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, const FONT* font, double slant);
void DrawGlyphMask(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc);
void DrawGlyphTemplate(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const GLYPH* templateGlyph);

// The marker column of a node of a contour (no selection offsets), from
// the marker kinds the preferences choose (VeltraxNodes).
int GetNodeMarkerKind(GLYPHREF* ref, const CONTOUR* contour, int index, const OPTIONS& preferences = DefaultOptions());
// "x,y" of the font-unit point beside its device position; backColour -1
// fills the box in (230, 230, 230).
void DrawCoordinateLabel(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, uint32_t point, COLORWORD textColour,
                         int32_t unused, int64_t backColour);
// The device box DrawCoordinateLabel fills for the point, its text measured
// in `dc` (a context of no port measures as the canvas does).
LONGRECT CoordinateLabelBox(const DRAWPARAMS* params, AFXDC* dc, uint32_t point);
// Marks beside the ends of one curve segment: points P (the on-curve
// point before it), E (its end), C1 and C2 in font units. The end is
// marked when header is a curve's, the start when previousHeader is not.
void DrawSegmentTangentMarks(GLYPHREF* ref, DRAWPARAMS* params, const uint32_t points[4], AFXDC* dc,
                             uint16_t previousHeader, uint16_t header);
// Point k of the glyph's node i joined across the parameters' layer and
// the visible masters, in layer order (teal, half the handle opacity),
// into the port or the context's alpha pixmap.
void ConnectMasterPoints(const GLYPH* glyph, const DRAWPARAMS* params, AFXDC* dc, int node, int point, bool toPort);
// Each component of the glyph built transformed (skipped when it cannot
// be) and handed to draw with its reference and a parameters record of
// the caller's layer, weights and view and the given options. Nothing
// without a font.
void ForEachComponent(const GLYPH* glyph, const DRAWPARAMS* params, const FONT* font, uint32_t options,
                      const std::function<void(GLYPHREF*, DRAWPARAMS*)>& draw);
// The colour 40 darker in each of red, green and blue (not below 0).
COLORWORD DarkenedColour(COLORWORD colour);
// The one-layer working copy of a glyph for the parameters' layer or blend,
// slanted, in font units. The caller deletes it.
CONTOUR* MakeWorkingCopy(const GLYPH* glyph, const DRAWPARAMS* params, double slant);
