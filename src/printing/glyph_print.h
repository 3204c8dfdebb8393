// CGlyphPrint: glyphs one a page, large: one chosen glyph or every glyph
// of a glyph string, each mapped from a print area in font units onto the
// page (the glyph's own area, or the glyph window's visible area).
#pragma once

#include <cstdint>
#include <vector>

#include "app/print_params.h"
#include "base/view_map.h"
#include "printing/print_chart.h"

class FONT;

class CGlyphPrint : public CPrintChart {
 public:
  std::string GetJobTitle() override;
  void SetupPage() override;
  void Layout() override;
  void DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) override;
  void DrawPageBody(const LONGRECT& rect) override;
  int32_t GetCellOfGlyph(int32_t glyph);

  const std::vector<int>& Glyphs() const { return glyphs_; }
  // The page's mapping (font units to device pixels), for tests.
  const VIEWMAP& PageView() const { return view_; }

 private:
  GlyphPrintParams& P() { return *static_cast<GlyphPrintParams*>(params); }
  GLYPH* GlyphAt(size_t position);
  std::vector<int> glyphs_;
  size_t position_ = 0;
  VIEWMAP view_;
};
