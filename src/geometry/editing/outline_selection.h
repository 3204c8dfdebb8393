// Cutting, copying and duplicating the selected part of an outline, which may
// be any run of segments: the outline is listed as pieces and the pieces of
// one class are chained back into contours.
#pragma once

#include "base/exarray.h"
#include "geometry/editing/outline_pieces.h"

class CONTOUR;
class GLYPH;

void CollectPieces(const GLYPH* g, EXARRAY<OUTLINEPIECE>& list);
void CutSelection(GLYPH* g, const int* layer);
// The caller owns the copy.
CONTOUR* CopySelection(GLYPH* g, int keep);
// The duplicate is moved by (dx, dy): in the editor, the preferences'
// DuplicateX and DuplicateY.
int DuplicateSelection(GLYPH* g, int dx = 0, int dy = 0);
void CopySelectionToMask(GLYPH* g, const int* layer, int useLayer);
