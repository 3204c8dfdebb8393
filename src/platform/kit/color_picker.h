// The Color Picker stand-in: the program's own modal colour dialog
// (data/layouts 32003): the prompt, the new colour beside the original (a
// click on the original takes it back), red, green and blue as sliders with
// their values in fields (0 to 255), and OK and Cancel. Components the
// person leaves alone keep all 16 bits.
#pragma once

#include <string>

#include "platform/carbon/carbon_windows.h"
#include "platform/kit/kit_types.h"

inline constexpr ResIDT kColorDialogLayout = 32003;

// Runs the dialog with the window's top-left at `where` (global; a
// negative point centres it). True with the chosen colour after OK; false,
// leaving `out` at `in`, after Cancel or when the dialog cannot be built.
bool RunColorDialog(const std::string& prompt, const RGBColor& in, RGBColor* out, Point where = Point{-1, -1});
// The classic call: the prompt is a Pascal string in the Mac encoding.
Boolean GetColor(Point where, const unsigned char* prompt, const RGBColor* inColor, RGBColor* outColor);
