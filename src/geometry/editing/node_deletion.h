// Deleting nodes (keeping the shape, or leaving the contour open where they
// were), the segment before a node, and whole selected contours.
#pragma once

class DRAWPARAMS;
class GLYPH;

int DeleteSelectedNodes(GLYPH* g);
int CutSelectedNodes(GLYPH* g, DRAWPARAMS* params);
int CutNodeOut(GLYPH* g, DRAWPARAMS* params, int i);
void CutSegmentBefore(GLYPH* g, DRAWPARAMS* params, int i);
int DeleteSelectedContours(GLYPH* g);
