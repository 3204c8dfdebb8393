/*
 * Checks how UpdateCellSize turns a size index and the caption preferences into the sizes and
 * fonts of a chart cell. The CHARTCELLSIZE passed in is updated in place, so a call without
 * captions leaves the earlier caption height as it was. The second test relies on this by running
 * both kinds of call on one structure.
 */
#include "windows/chart_cell_size.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/settings/options.h"

TEST(ChartCellSize, SampleAndCellSizesPerIndexWithoutCaptions) {
  const CHARTFONTPREFS prefs;
  const int widths[] = {21, 29, 37, 53, 69, 101, 133};
  // Indices -1 and 7 lie just outside the table and fall back to 37, the width of index 2.
  for (int index = -1; index <= 7; ++index) {
    CHARTCELLSIZE chart;
    chart.captionHeight = 77;
    UpdateCellSize(prefs, index, false, chart);
    const int w = index >= 0 && index <= 6 ? widths[index] : 37;
    EXPECT_EQ(chart.sampleWidth, w - 5) << index;
    EXPECT_EQ(chart.sampleHeight, w - 5) << index;
    EXPECT_EQ(chart.cellWidth, w) << index;
    EXPECT_EQ(chart.cellHeight, w + 1) << index;  // made even
    EXPECT_EQ(chart.captionHeight, 77) << index;  // left alone while hidden
  }
}

TEST(ChartCellSize, CaptionsAddTheCaptionFontsLineHeight) {
  CHARTFONTPREFS prefs;
  std::strcpy(prefs.captionName, "DejaVu Sans");
  // Not a multiple of ten, so the rounding shows: lfHeight comes out as 90.
  prefs.captionSize = 95;
  prefs.captionCharSet = 204;
  std::strcpy(prefs.templateName, "NoSuchFace");
  prefs.templateCharSet = 2;
  CHARTCELLSIZE chart;
  UpdateCellSize(prefs, 2, true, chart);
  EXPECT_GT(chart.captionHeight, 5);
  EXPECT_EQ(chart.cellHeight % 2, 0);
  // The sum is rounded up to an even number: a caption of 14 gives 51 and so 52, while 13 gives 50
  // and stays 50.
  EXPECT_EQ(chart.cellHeight, (37 + chart.captionHeight + 1) / 2 * 2);
  EXPECT_EQ(chart.cellWidth, 37);
  EXPECT_EQ(chart.captionFont.lfHeight, 90);  // whole points
  EXPECT_EQ(chart.captionFont.lfWeight, 400);
  EXPECT_EQ(chart.captionFont.lfReserved[0], 204);
  EXPECT_STREQ(chart.captionFont.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(chart.templateFont.lfHeight, 180);
  EXPECT_EQ(chart.templateFont.lfReserved[0], 2);
  EXPECT_STREQ(chart.templateFont.lfFaceName, "NoSuchFace");

  // Switching captions off keeps the caption height; the cell is s + 6.
  const int caption = chart.captionHeight;
  UpdateCellSize(prefs, 2, false, chart);
  EXPECT_EQ(chart.captionHeight, caption);
  EXPECT_EQ(chart.cellHeight, 38);

  // The preferences record supplies the defaults.
  OPTIONS options;
  const CHARTFONTPREFS fromOptions = ChartFontPrefs(options);
  EXPECT_STREQ(fromOptions.captionName, options.ChartCaptionFontName);
  EXPECT_EQ(fromOptions.templateSize, options.ChartTemplateFontSize);
}
