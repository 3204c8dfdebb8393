// Start nodes of contours: set by hand, chosen automatically near a corner of
// the contour's box, or moved to the selection before cut and copy.
#pragma once

class GLYPH;

// Makes node i the first node of its contour; delta receives how far the
// node moved. Node references follow their nodes.
int SetStartNode(GLYPH* g, int i, int* delta = nullptr);
int AutoStartPoints(GLYPH* g, int layer, int corner, int all, int testOnly);
void StartAtSelection(GLYPH* g, int mode);
