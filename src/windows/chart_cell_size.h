// The cell sizes of the font window's glyph chart and the two fonts it
// writes with: the caption font of each cell and the template font in
// which a cell without glyph shows its character. What the chart's
// UpdateCellSize computes from the preferences, its sample-size index and
// its caption flag; the chart then lays its grid out again.
#pragma once

#include <cstdint>

#include "graphics/gdi_objects.h"

struct OPTIONS;

// The preferences the chart's fonts come from.
struct CHARTFONTPREFS {
  char captionName[80] = "sans-serif";
  int32_t captionSize = 90;  // tenths of a point
  uint8_t captionCharSet = 0;
  char templateName[80] = "sans-serif";
  int32_t templateSize = 180;
  uint8_t templateCharSet = 0;
};
CHARTFONTPREFS ChartFontPrefs(const OPTIONS& options);

// The chart fields the computation writes (pixels). The caption height is
// written only while captions are shown.
struct CHARTCELLSIZE {
  LOGFONT captionFont;
  LOGFONT templateFont;
  int32_t sampleWidth = 0;
  int32_t sampleHeight = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t captionHeight = -1;
};

// A sample of the index's pixel size (16 to 128; 32 for an index outside
// 0 to 6) in a cell 5 pixels larger, plus the caption font's line height
// when captions are shown; the cell height is made even.
void UpdateCellSize(const CHARTFONTPREFS& prefs, int32_t sampleSizeIndex, bool captions, CHARTCELLSIZE& chart);
