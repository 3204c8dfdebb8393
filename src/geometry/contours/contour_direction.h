// Contour direction (reversal of one contour, with a node index map) and the
// order of contours in the outline.
#pragma once

class GLYPH;

int ReverseContourNodes(GLYPH* g, int i, int* map);
int ReverseContour(GLYPH* g, int i);
int ReverseSelectedContours(GLYPH* g);
int ReorderContour(GLYPH* g, int i, int c);
