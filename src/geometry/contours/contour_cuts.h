// Opening contours at a node, joining open ends (one pair, every nearby pair,
// the selected ends) and cutting the outline along a straight line.
#pragma once

#include <cstdint>

class DRAWPARAMS;
class GLYPH;

int OpenContourAt(GLYPH* g, DRAWPARAMS* params, int* i, int testOnly);
int JoinContours(GLYPH* g, DRAWPARAMS* params, int* a, int* b, int testOnly);
int JoinAll(GLYPH* g, DRAWPARAMS* params, int16_t tolerance);
int JoinSelectedEnds(GLYPH* g, DRAWPARAMS* params, int16_t tolerance);
int KnifeCut(GLYPH* g, DRAWPARAMS* params, const int32_t line[4], int layer, int flags);
