// The glyph chart's cell sizes and caption fonts.
#include "windows/chart_cell_size.h"

#include <cstring>

#include "base/poly_fill.h"
#include "base/text_utils.h"
#include "framework/settings/options.h"

namespace {

// A plain font of whole points (the size in tenths cut to points), as its
// logical-font record with the given character set.
LOGFONT PointFontRecord(int32_t tenths, const char* face, uint8_t charSet) {
  // The font object serves only to turn the tenths of a point and the face name into a
  // logical-font record; it ends with this call and the caller keeps just the record.
  CFont font;
  font.CreatePointFont(tenths, face);
  LOGFONT record;
  font.GetLogFont(&record);
  // Weight and styles are set after the read, so the result is plain whatever the created font
  // reported.
  record.lfWeight = 400;
  record.lfItalic = record.lfUnderline = record.lfStrikeOut = 0;
  record.lfReserved[0] = charSet;
  return record;
}

// Taking the array by reference keeps its length in the type: sizeof gives 80 here, where a char
// pointer would give the pointer's size.
void CopyName(char (&to)[80], const char* from) { CopyCString(to, sizeof to, from); }

}  // namespace

CHARTFONTPREFS ChartFontPrefs(const OPTIONS& options) {
  CHARTFONTPREFS p;
  CopyName(p.captionName, options.ChartCaptionFontName);
  p.captionSize = options.ChartCaptionFontSize;
  p.captionCharSet = options.ChartCaptionFontCharSet;
  CopyName(p.templateName, options.ChartTemplateFontName);
  p.templateSize = options.ChartTemplateFontSize;
  p.templateCharSet = options.ChartTemplateFontCharSet;
  return p;
}

void UpdateCellSize(const CHARTFONTPREFS& prefs, int32_t sampleSizeIndex, bool captions, CHARTCELLSIZE& chart) {
  chart.captionFont = PointFontRecord(prefs.captionSize, prefs.captionName, prefs.captionCharSet);
  chart.templateFont = PointFontRecord(prefs.templateSize, prefs.templateName, prefs.templateCharSet);
  const int32_t s = PixelSizeFromIndex(sampleSizeIndex);
  chart.sampleWidth = chart.sampleHeight = s;
  chart.cellWidth = chart.cellHeight = s + 5;
  if (captions) {
    CFont caption;
    caption.CreateFontIndirect(chart.captionFont);
    TEXTMETRIC metrics;
    caption.GetTextMetrics(&metrics);
    chart.captionHeight = metrics.tmHeight;
    chart.cellHeight += metrics.tmHeight;
  }
  // With a 32-pixel sample the cell is 37 wide and 37 high; a caption line of 14 makes the height
  // 51, rounded up to 52. Only the height is evened: without captions it becomes 38 and the width
  // stays 37.
  if (chart.cellHeight % 2) ++chart.cellHeight;
}
