// Small colour-model and rectangle helpers shared by the drawing layer.
// Rectangles are QuickDraw rectangles (top, left, bottom, right).
#pragma once

#include <cstdint>

#include "graphics/color_word.h"
#include "platform/mac_types.h"

// hsl = hue, saturation, lightness in 0..1; hue -1 gives grey.
void HSLToColor(COLORWORD& out, const double hsl[3], uint8_t alpha);
// Percentages, each 0 for no change: brightness first, then contrast;
// transparency lowers the alpha byte.
void AdjustColor(COLORWORD& word, int16_t contrast, int16_t brightness, int16_t transparency);

void NormalizeRect(Rect& rect);
void CenterRectIn(Rect& rect, const Rect& frame);
void InflateRectSides(Rect& rect, int dl, int dt, int dr, int db);
void DeflateRectSides(Rect& rect, int dl, int dt, int dr, int db);
// The union of a and b, where an empty result that is itself one of the
// sources does not widen it; answers whether the result is non-empty.
bool UnionRectIgnoringEmpty(Rect& result, const Rect& a, const Rect& b);
