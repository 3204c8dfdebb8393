// CSamplePrint: waterfalls. A text waterfall sets the sample text once per
// point size of a size list, a line a size, over as many pages as needed;
// a glyph waterfall sets one glyph at every size of the list side by side
// in rows on one page.
#pragma once

#include <cstdint>
#include <vector>

#include "app/print_params.h"
#include "printing/print_chart.h"

class FONT;

class CSamplePrint : public CPrintChart {
 public:
  std::string GetJobTitle() override;
  void SetupPage() override;
  void Layout() override;
  void DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) override;
  void DrawPageBody(const LONGRECT& rect) override;

  const std::vector<uint8_t>& Sizes() const { return sizes_; }
  int32_t LineHeightUnits() const { return lineHeight_; }

 private:
  SamplePrintParams& P() { return *static_cast<SamplePrintParams*>(params); }
  bool IsText() { return P().flags & 2; }
  void DrawTextBody(const LONGRECT& b);
  void DrawGlyphBody(const LONGRECT& b);
  int32_t ascender_ = 800, lineHeight_ = 1000;
  std::vector<uint8_t> sizes_;
  size_t current_ = 0;
};
