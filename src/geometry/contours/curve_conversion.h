// Quadratic and cubic conversion of whole glyphs, and extreme nodes.
#pragma once

class GLYPH;

void ConvertToQuadratic(GLYPH* g);
void ConvertToCubic(GLYPH* g);
int MakeExtremeNodes(GLYPH* g, int layer, double tolerance);
