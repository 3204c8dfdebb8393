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
