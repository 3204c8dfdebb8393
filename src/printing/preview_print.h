// CPreviewPrint: a sample text set in the font at one point size, the way
// the metrics window shows it: glyphs one after the other on lines,
// optionally kerned, with the kerning values boxed between glyphs, with
// each glyph's metrics, underlined, wrapped at the right edge, right to
// left.
#pragma once

#include <cstdint>
#include <vector>

#include "app/print_params.h"
#include "printing/print_chart.h"

class FONT;

// One glyph of the laid-out text (-2: a line break).
struct PREVIEWPRINTITEM {
  int32_t glyph = -1;
  int32_t advance = 0;  // font units
  int32_t kerning = 0;  // to the next glyph
};

class CPreviewPrint : public CPrintChart {
 public:
  std::string GetJobTitle() override;
  void SetupPage() override;
  void Layout() override;
  void DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) override;
  void DrawPageBody(const LONGRECT& rect) override;

  const std::vector<PREVIEWPRINTITEM>& Items() const { return items_; }

 private:
  PreviewPrintParams& P() { return *static_cast<PreviewPrintParams*>(params); }
  int32_t Layer();
  double hscale_ = 1, vscale_ = -1;
  int32_t upm_ = 1000, lineHeight_ = 1000;
  size_t current_ = 0;
  std::vector<PREVIEWPRINTITEM> items_;
};
