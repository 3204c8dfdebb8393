// CMapMapWnd: the Unicode coverage map of the current font. One plane of
// 65,536 codes is shown as a 256 by 256 grid (column = low byte, row = high
// byte), one pixel a code, coloured where the font has a glyph. When the
// font's cells follow a double-byte code page and the code-page view is on,
// the grid shows the code page's codes instead (row = lead byte) and marks
// the codes the code page maps into the plane. A zoomed view shows 32 by 32
// codes of 8 by 8 pixels; pressing and dragging picks a code, whose glyph
// the main frame is told to show when the mouse is released.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/ref_string.h"
#include "framework/afx_host.h"

class FONT;

class CMapMapWnd : public AFXHost {
 public:
  static constexpr int32_t kGrid = 256, kZoomCells = 32, kZoomCellPixels = 8, kMaxZoomOrigin = kGrid - kZoomCells;
  static constexpr int32_t kMapLeft = 16, kMapTop = 16;
  static constexpr uint16_t kNoGlyph = 0xFFFF;

  CMapMapWnd();
  // Creates the view as a visible child of the parent in the rectangle.
  int Create(const Rect& rect, AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetFont(FONT* font);
  void Rebuild();
  void SetPlane(int32_t plane);
  void ToggleZoom();
  // The status text of the current cell (kept in statusText).
  void UpdateStatusText();

  void OnLButtonDown(Point p);
  void OnMouseMove(Point p);
  void OnLButtonUp(Point p);
  void OnPaint();

  bool Covered(int32_t column, int32_t row) const { return TestBit(coverage, column, row); }
  bool InCodePage(int32_t column, int32_t row) const { return TestBit(codePageBits, column, row); }
  // The code of a cell: the code page's 32-bit value through its lead-byte
  // row when a code page is in use (false when the row has none), else the
  // plane's code row x 256 + column.
  bool CellValue(int32_t column, int32_t row, uint32_t* value) const;
  bool UsesCodePage() const;

  FONT* font = nullptr;  // not owned
  int32_t plane = 0;
  std::vector<uint16_t> glyphTable;  // 65,536 glyph indices of the plane's codes
  // One bit per code, rows of 32 bytes, the leftmost column in the most
  // significant bit.
  std::array<uint8_t, 8192> coverage{};
  std::array<uint8_t, 8192> codePageBits{};
  int32_t codePageSwitch = 0;
  int32_t codePageIndex = -1;  // in the loaded code pages; -1 none
  Rect mapRect{0, 0, 0, 0};
  int32_t zoomed = 0;
  int32_t zoomColumn = 0, zoomRow = 0;
  int32_t currentColumn = 0, currentRow = 0;
  int32_t tracking = 0;
  int32_t highlight = 1;
  CRefString statusText;
  // Called after the view changed what the panel shows of it (the current
  // cell, the zoom, the font or the plane).
  std::function<void()> onChange;

 private:
  void Changed() {
    if (onChange) onChange();
  }
  static bool TestBit(const std::array<uint8_t, 8192>& bits, int32_t column, int32_t row) {
    return (bits[size_t(row * 32 + column / 8)] & (0x80 >> (column & 7))) != 0;
  }
  static void SetBit(std::array<uint8_t, 8192>& bits, int32_t column, int32_t row) {
    bits[size_t(row * 32 + column / 8)] |= uint8_t(0x80 >> (column & 7));
  }
  void BuildBitmaps();
  // The cell under a point of the view (clamped to the grid); in the zoomed
  // view a point beyond the shown cells scrolls the origin first (true
  // then).
  bool CellAt(Point p, int32_t* column, int32_t* row, bool scroll);
  // The code-page row table: lead byte -> page table (null: no row).
  std::array<const int32_t*, 256> leadRows_{};
};

// The index (in the loaded code pages) of the code page whose table the
// font's cells follow, -1 when the cells follow none.
int32_t CodePageOfFont(const FONT* font);
