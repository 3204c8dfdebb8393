// The current port's colours as colour words, and the resets that blits and
// erasing rely on.
#pragma once

#include "graphics/color_word.h"

// The port's foreground or background colour: alpha 255 and the high byte
// of each 16-bit channel.
void GetForeColorWord(COLORWORD& word);
void GetBackColorWord(COLORWORD& word);
// raw: each channel is the byte times 257; otherwise the colour is first
// laid over white by its alpha.
void SetForeColorWord(COLORWORD word, bool raw = true);
void SetBackColorWord(COLORWORD word, bool raw = true);

// Foreground black, background white, the pen reset and the background
// pattern white: a CopyBits after it copies colours unchanged.
void ResetPortColors();
// The current port's background pattern becomes white.
void SetBackgroundWhite();
