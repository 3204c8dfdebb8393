// The colours a colour swatch offers in its pop-up, each with its picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qd_color.h"

struct SwatchPaletteColor {
  const char* name;
  RGBColor color;
  int16_t icon;  // the swatch picture, data/icons/<icon>.png
};

// In the pop-up's order; tools/make_swatch_pictures.py draws the pictures.
const std::vector<SwatchPaletteColor>& ColorSwatchPalette();
