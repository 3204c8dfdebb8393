// CFontPrint: one font printed in two forms through the cell run. The font
// table is a grid of framed cells in the font window's cell order, each
// with an optional caption line (name, Unicode, index, width or cell
// number), an optional glyph-index line and the glyph fitted into it. The
// glyph list prints one entry per glyph in two columns: the glyph boxed
// with its origin, baseline and advance, beside lines of name, index,
// Unicode values, node and contour counts, note, box and side bearings.
#pragma once

#include <cstdint>
#include <vector>

#include "app/print_params.h"
#include "printing/print_chart.h"

class FONT;

class CFontPrint : public CPrintChart {
 public:
  // After the record is set, before the run: first cell, item count and
  // (selected glyphs) the selection.
  void PrepareItems();
  int32_t FirstCell() const { return firstCell_; }

  std::string GetJobTitle() override;
  void SetupPage() override;
  void DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) override;
  void DrawCell(const LONGRECT& rect, int32_t column, int32_t row, int32_t item, int32_t pageIndex) override;

 private:
  FontPrintParams& P() { return *static_cast<FontPrintParams*>(params); }
  bool IsList() { return P().flags & 1; }
  void DrawTableCell(const LONGRECT& rect, int32_t column, int32_t row, int32_t item);
  void DrawListEntry(const LONGRECT& rect, int32_t item);
  // Fits the glyph into the rectangle and draws it filled.
  void DrawFitted(GLYPH* glyph, const LONGRECT& area, uint32_t options);
  int32_t firstCell_ = 0;
};
