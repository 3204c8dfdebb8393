// What the glyph window draws around a glyph's outline: hints and links
// with their labels, the metric lines, the OpenType anchors and the
// guides. Each routine takes the glyph drawing's reference, parameters and
// context and the device rectangle of the drawing area, and restores the
// context's state.
#pragma once

#include <cstdint>

#include "graphics/afxdc.h"
#include "model/glyph/glyph_hints.h"

class CONTOUR;
class FONT;
class GLYPH;
class IMAGE;
class DRAWPARAMS;
class PixPatBrush;
struct GLYPHREF;

void DrawGlyphHints(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const GLYPHHINTS* hints, PixPatBrush* pen,
                    const LONGRECT& view);
void DrawGlyphLinks(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& view);
// One link (direction 1 horizontal, 2 vertical); its nodes come from the
// contour, or from the glyph when null.
void DrawLink(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const HLINK& link, int direction, const LONGRECT& view,
              const CONTOUR* contour);
// Edge selector 0: only the position edge, 1: only the other, else both.
void DrawHintEdges(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const SHINT& pair, int direction, const LONGRECT& view,
                   bool ghost, int edges, int16_t penMode);
void DrawLinkConnector(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, LONGPOINT a, LONGPOINT b, int direction);

void DrawMetricLines(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& view);
void DrawAnchors(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc);
void DrawGuides(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const GLYPHGUIDES* guides, bool global,
                const LONGRECT& view);

// The object under the mouse (the glyph's highlight kind and index): a
// node, a point on a segment, a segment, a guide, a hint or link band, an
// anchor or a font metric line.
void DrawGlyphHighlight(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& view, const FONT* font);
// Two lines beside the edges (device values; direction 1 horizontal, 2
// vertical) and the band between them toggled by a pattern.
void DrawHintBand(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int direction, int32_t edge1, int32_t edge2,
                  const LONGRECT& view);
// Grid lines about 10 pixels apart, on multiples of the parameters' grid.
void DrawGrid(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& view);
// The em box of vertical metrics with its centre lines and marks.
void DrawVMetricsBox(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const LONGRECT& view, int unitsPerEm);
// The outline from node first to node last (the offsets are always 0).
void DrawNodeRange(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int first, int last, int32_t dx, int32_t dy,
                   PixPatBrush* pen);
// An arrowhead at the middle of every segment, the segments not drawn.
void DrawGlyphArrows(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen);

// Ligature caret lines with their positions and numbers; the pen (or
// stock pen 4), its mode and the colours stay selected.
void DrawLigatureCarets(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, const LONGRECT& view);
// The outline checker's marks, each at its problem's position.
void DrawProblemMarks(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc);
// The note icon at point (its top-left corner), pulled inside the bounds
// when given; nothing without a note.
void DrawGlyphNoteIcon(AFXDC* dc, const GLYPH* glyph, const LONGRECT* bounds, LONGPOINT point);
// Whether the image's width, height and row bytes describe its block: the
// background image is drawn only then.
bool BackgroundImageFits(const IMAGE& image);
// The glyph's one-bit background image stretched over its box (mirrored
// when the box is given inside out).
void DrawBackgroundImage(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc);
// The template and the mask as thin polylines while outlines are not all
// antialiased; the mask's node marks in any case.
void DrawTemplateOutline(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, const GLYPH* templateGlyph);
void DrawMaskOutline(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc);
// Crosses, handle lines and connections of the selected points of another
// master, antialiased into the context's alpha pixmap; colour is the
// master's colour (darkened for the crosses).
void DrawMasterPointMarks(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, COLORWORD colour, bool handles);
// Circles and numbers at the contour starts; with flags 0x1 every node's
// index below it.
void DrawContourStarts(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, uint32_t flags);
