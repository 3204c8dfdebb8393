// The glyph operations that the font window's actions, the glyph window's
// outline commands and the transformations share: one function each, so
// that the callers differ only in what they choose (the glyph, the layer,
// the selection, undo and notices) and never in the steps themselves.
//
// Each works on the outline the glyph holds now. A caller that shows the
// mask in place of the outline decides itself whether the mask goes back
// first (the font window puts it back; the glyph window edits what it
// shows). None records an undo step or tells a window. An operation that
// changes nodes first drops the glyph's handle (the current node and its
// partner); one that can change the outline or the hints ends with the
// hint-replacement flags computed again, since the replacement table may
// have gone with the rebuild. Layers are master layers of the glyph; where
// a function takes -1 it says what -1 means.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "framework/settings/options_fwd.h"

class CONTOUR;
class DRAWPARAMS;
class GLYPH;
class OUTLINE_OPTIMIZER;
struct STROKEOPTIONS;

// Reverses every contour (links and hints stay on their nodes).
void ReverseGlyphContours(GLYPH* g);
// Sets every contour's direction by its nesting: outer contours clockwise
// (1, the TrueType way) or counter-clockwise (0, the PostScript way).
void SetGlyphDirections(GLYPH* g, int clockwise);

// The Boolean operations over every contour, with `layer` the master
// whose result decides the node structure. The engine's answer (0 or an
// error code, the outline then unchanged).
int RemoveGlyphOverlap(GLYPH* g, int layer, const OPTIONS& preferences);
int IntersectGlyphContours(GLYPH* g, int layer, const OPTIONS& preferences);
// The area where an odd number of contours overlap (the even-odd rule).
int ExcludeGlyphContours(GLYPH* g, int layer, const OPTIONS& preferences);

// Nodes at the extremes of the curves of the layer (tolerance 0.2); the
// number of nodes added.
int AddGlyphExtremes(GLYPH* g, int layer);
// Marks the smooth connections from the geometry of the layer; -1 marks
// them from every layer in turn (each pass starts afresh, so the last
// layer decides). Only node flags change.
void MarkGlyphConnections(GLYPH* g, int layer);
// Quadratic contours to cubic and cubic to quadratic.
void ConvertGlyphToCubic(GLYPH* g);
void ConvertGlyphToQuadratic(GLYPH* g);
// Joins the open contours whose ends meet within `tolerance` (device
// pixels through the parameters; font units without them); the caches go
// when something was joined. Whether it was.
bool JoinGlyphContours(GLYPH* g, DRAWPARAMS* params, int16_t tolerance);
// Closes every open contour of more than two nodes (its last point snaps
// onto its first within the closing distance); the caches go when
// something changed. Whether it did.
bool CloseGlyphContours(GLYPH* g);
// Replaces the components by their outlines (their hints and TrueType
// programs merged as decomposition flags 7 say; the glyph's own program
// stays). Whether the glyph had components.
bool DecomposeGlyph(GLYPH* g, const EXARRAY<GLYPH*>* glyphs);
// Starts the start-point relocation by `corner` in the layer, inside a
// hints change.
void RelocateGlyphStartPoints(GLYPH* g, int layer, int corner);
// Runs the optimiser on the layer inside a hints change. With
// `selectedContours` and a node selected, only the contours holding a
// selected node go through it; the others follow them unchanged.
void OptimizeGlyph(GLYPH* g, int layer, OUTLINE_OPTIMIZER& optimizer, bool selectedContours);
// Mirrors the layer (with its hints, guides and component offsets) about
// the centre of the layer's bounding box, left to right or top to bottom;
// with `reverse` the contours are then turned back to their direction.
// False for a glyph without nodes.
bool MirrorGlyph(GLYPH* g, int layer, bool horizontal, bool reverse);

// Replaces the contours of the layer by the outlines of strokes along
// them, in every layer: drawn with the pen `brush`, or without one offset
// by the packed half widths (x low, y high 16 bits). With `allContours`
// every contour is stroked, else (when a node is selected) only the
// contours holding a selected node, the others kept. The TrueType caches
// and the handle go. False when the stroker gave nothing (the glyph then
// unchanged).
bool StrokeGlyph(GLYPH* g, int layer, const STROKEOPTIONS* brush, uint32_t halfWidths, bool allContours);

// The two parallel copies of one open contour, one on each side, made one
// closed contour: the first no longer open, the second's move a line.
// Whether they were joined (both present, the first open).
bool JoinParallelCopies(CONTOUR* first, CONTOUR* second);

// Directions of the hint and guide operations: bit 1 horizontal, 2
// vertical.
// Removes the hints and links of the directions, and the replacement table
// with them; the hints record goes when nothing is left in it. Whether the
// glyph had a hints record.
bool RemoveGlyphHints(GLYPH* g, int directions);
// Removes the guides (and their names) of the directions; the guides record
// goes when no guide is left. Whether a guide went.
bool RemoveGlyphGuides(GLYPH* g, int directions);
// Hints into links on the glyph's nodes (from the first hint on; -1 in
// every layer) and links into hints.
void ConvertGlyphHintsToLinks(GLYPH* g, int layer);
void ConvertGlyphLinksToHints(GLYPH* g);
// Builds the hint-replacement table (`always`, or when the hints
// conflict).
void BuildGlyphHintReplacement(GLYPH* g, bool always);

// Whether the glyph has hints or links (kinds of `directions`), guides.
bool GlyphHasHintsOf(const GLYPH* g, int directions);
bool GlyphHasGuidesOf(const GLYPH* g, int directions);
// Splits the outline into the contours that hold a selected node and the
// others, each appended to its container when given.
void SplitContoursBySelection(const CONTOUR* g, CONTOUR* selected, CONTOUR* rest);
