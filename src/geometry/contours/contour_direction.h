// Contour direction (reversal of one contour, with a node index map, and
// the direction of every contour by its nesting) and the order of contours
// in the outline.
//
// CorrectDirections turns every closed contour so that outer contours run
// the requested way and each level of nesting alternates; PostScript wants
// counter-clockwise outer contours (0), TrueType clockwise ones (1).
// Directions and nesting are the outline model's
// (model/outline/contour_direction.h).
#pragma once

class GLYPH;

int ReverseContourNodes(GLYPH* g, int i, int* map);
int ReverseContour(GLYPH* g, int i);
int ReverseSelectedContours(GLYPH* g);
int ReorderContour(GLYPH* g, int i, int c);

void CorrectDirections(GLYPH* glyph, int clockwise);
// Turns every contour of the glyph the other way round (between quadratic
// and cubic outlines), re-deciding none; links and hints stay on their nodes.
void ReverseAllContours(GLYPH* glyph);
