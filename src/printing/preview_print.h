// CPreviewPrint: a sample text set in the font at one point size, the way
// the metrics window shows it: glyphs one after the other on lines,
// optionally kerned, with the kerning values boxed between glyphs, with
// each glyph's metrics, underlined, wrapped at the right edge (between
// words, a word longer than the line between glyphs), right to left.
#pragma once

#include <cstdint>
#include <vector>

#include "app/print_params.h"
#include "printing/print_chart.h"

class FONT;

// One glyph of the laid-out text (-2: a line break).
struct PREVIEWPRINTITEM {
  int32_t glyph = -1;
  int32_t advance = 0;   // font units
  int32_t kerning = 0;   // to the next glyph
  bool blank = false;    // the font's space: a wrapped line may end after it
  bool newLine = false;  // the item starts a line (set by the layout)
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
  // An item's width on the page in pixels, with its kerning or without.
  int32_t ItemWidth(const PREVIEWPRINTITEM& item, bool kerned) const;
  // Marks the items that start a line: after a line break, and with
  // wrapping where the next word (or, in a word longer than the line, the
  // next glyph) would pass the right edge.
  void BreakLines();
  double hscale_ = 1, vscale_ = -1;
  int32_t upm_ = 1000, lineHeight_ = 1000;
  size_t current_ = 0;
  std::vector<PREVIEWPRINTITEM> items_;
};
