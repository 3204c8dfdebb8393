// The Unicode coverage map: its bitmaps, painting, and the mouse.
#include "windows/fontdialogs/map_map_wnd.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/window_messages.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "windows/preview/host_geometry.h"

namespace {

// Turns a font's Unicode values into two 256 by 256 bitmaps, paints them plain or magnified, and
// turns mouse positions back into codes. BuildBitmaps fills glyphTable from the font, then asks
// CellValue what each cell stands for; the status text and the mouse release ask the same method,
// so they agree on a cell's meaning. The font, the plane and the code-page switch feed the
// bitmaps, while the zoom and the current cell only need a repaint. A press starts tracking, moves
// shift the current cell, and the release sends the glyph found to the main window.
constexpr uint32_t kNoUnicode = 0xFFFFFFFFu;

std::string MapText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// Hexadecimal digits 0 to F, 3 by 5 pixels, a row a nibble (bit 2 the left
// column): the labels of the rulers and of the zoomed grid.
constexpr uint8_t kDigits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
};

void DrawHex(AFXDC& dc, int32_t x, int32_t y, uint32_t value, COLORWORD colour) {
  char text[12];
  std::snprintf(text, sizeof text, value > 255 ? "%03X" : "%02X", unsigned(value));
  // Each digit advances 4 pixels, 3 for its columns and 1 for the gap.
  for (const char* c = text; *c; ++c, x += 4) {
    // The format prints capitals, so 'E' becomes 'E' - 'A' + 10 = 14.
    const int digit = *c <= '9' ? *c - '0' : *c - 'A' + 10;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kDigits[digit][row] & (4 >> col))
          dc.FillSolidRect(LONGRECT(x + col, y + row, x + col + 1, y + row + 1), colour);
  }
}

// Fills the set bits of one row of a bitmap as runs.
void FillRuns(AFXDC& dc, const std::array<uint8_t, 8192>& bits, int32_t row, int32_t firstColumn, int32_t columns,
              int32_t x, int32_t y, int32_t cell, COLORWORD colour) {
  int32_t run = -1;
  // The loop runs one step past the last column, and that step counts as clear without reading a
  // bit, so a run that reaches the right edge is still drawn. With cell 8, set columns 2 to 4
  // become one rectangle from x + 16 to x + 40.
  for (int32_t c = 0; c <= columns; ++c) {
    const int32_t column = firstColumn + c;
    const bool set = c < columns && (bits[size_t(row * 32 + column / 8)] & (0x80 >> (column & 7)));
    if (set && run < 0) run = c;
    if (!set && run >= 0) {
      dc.FillSolidRect(LONGRECT(x + run * cell, y, x + c * cell, y + cell), colour);
      run = -1;
    }
  }
}

}  // namespace

int32_t CodePageOfFont(const FONT* font) {
  if (!font || font->cellKind != FONT::ckCodePage || !font->codeTable) return -1;
  for (int i = 0; i < CodePageCount(); ++i) {
    const CODEPAGE* page = CodePageAt(i);
    if (!page) continue;
    // A table has one entry ahead of its codes and the font's pointer skips it, hence the + 1. The
    // match is by address, so a copy with equal contents would not be found.
    if (font->codeTable == page->table + 1) return i;
    // The font may also point at one of the lead-byte tables instead of the base table; either
    // identifies the code page.
    for (int k = 0; k < page->pages.count; ++k)
      if (font->codeTable == page->pages.data[k] + 1) return i;
  }
  return -1;
}

// The table has one slot for each low 16-bit value, so masking a code with 0xFFFF gives a valid
// index. The status text is filled here so that it can be shown before a font is set.
CMapMapWnd::CMapMapWnd() : glyphTable(65536, kNoGlyph) { UpdateStatusText(); }

int CMapMapWnd::Create(const Rect& rect, AFXHost* parent) { return AFXHost::Create(0x50000000u, rect, parent, -1); }

LRESULT CMapMapWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(PointFromParam(lParam));
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(PointFromParam(lParam));
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

void CMapMapWnd::SetFont(FONT* f) {
  font = f;
  BuildBitmaps();
  codePageIndex = CodePageOfFont(font);
  // The code-page view needs lead-byte rows.
  if (codePageIndex >= 0 && CodePageAt(codePageIndex)->pages.count == 0) codePageIndex = -1;
  if (IsWindowVisible()) Invalidate();
  Changed();
}

void CMapMapWnd::Rebuild() {
  BuildBitmaps();
  if (IsWindowVisible()) Invalidate();
  Changed();
}

void CMapMapWnd::SetPlane(int32_t value) {
  plane = value;
  BuildBitmaps();
  Invalidate();
  Changed();
}

void CMapMapWnd::ToggleZoom() {
  if (!zoomed) {
    // The current cell goes to the middle of the view. Column 100 gives origin 84 and shows 84 to
    // 115; column 5 gives -11 and is held at 0; column 250 gives 234 and is held at 224, the last
    // origin with 32 full columns.
    zoomColumn = std::clamp(currentColumn - kZoomCells / 2, 0, kMaxZoomOrigin);
    zoomRow = std::clamp(currentRow - kZoomCells / 2, 0, kMaxZoomOrigin);
  }
  zoomed = !zoomed;
  Invalidate();
  Changed();
}

bool CMapMapWnd::UsesCodePage() const {
  // The switch alone is not enough: it may stay on while a font without a code page is shown, and
  // the cells then mean plane codes.
  return font && font->cellKind == FONT::ckCodePage && codePageSwitch && codePageIndex >= 0;
}

bool CMapMapWnd::CellValue(int32_t column, int32_t row, uint32_t* value) const {
  // In the plane view each cell has a code: plane 1, row 2, column 65 gives 0x10000 + 2 * 256 + 65
  // = 0x10241.
  if (!UsesCodePage()) {
    *value = (uint32_t(plane) << 16) | uint32_t(row * 256 + column);
    return true;
  }
  // Row 0 holds the single-byte codes, which come from the base table and not from a lead-byte
  // table.
  if (row == 0) {
    const CODEPAGE* page = CodePageAt(codePageIndex);
    *value = page ? uint32_t(page->table[1 + column]) : kNoUnicode;
    return true;
  }
  const int32_t* lead = leadRows_[size_t(row)];
  // *value is left untouched here, so callers must test the result before they use it.
  if (!lead) return false;
  *value = uint32_t(lead[1 + column]);
  return true;
}

void CMapMapWnd::BuildBitmaps() {
  // Clearing comes before the font test, so dropping the font also empties the map and forgets the
  // old row tables.
  coverage.fill(0);
  codePageBits.fill(0);
  leadRows_.fill(nullptr);
  if (!font) return;
  std::fill(glyphTable.begin(), glyphTable.end(), kNoGlyph);
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    for (int i = 0; i < glyph->UnicodeCount(); ++i) {
      // 0xFFFF and 0xFFFFFFFF are skipped as no code. The upper 16 bits choose the plane and the
      // lower ones the slot: 0x1F600 counts only in plane 1 and lands in slot 0xF600.
      const uint32_t u = glyph->GetUnicode(i);
      // A later glyph with the same value wins.
      if (u != 0xFFFF && u != kNoUnicode && int32_t(u >> 16) == plane) glyphTable[u & 0xFFFF] = uint16_t(g);
    }
  }
  const bool codePage = UsesCodePage();
  if (codePage) {
    const CODEPAGE* page = CodePageAt(codePageIndex);
    for (int k = 0; k < page->pages.count; ++k) {
      // The first entry of a row table is its lead byte, which becomes the index into leadRows_.
      // It is range-checked because that array has just 256 slots.
      const int32_t* rowTable = page->pages.data[k];
      if (rowTable && rowTable[0] >= 0 && rowTable[0] < 256) leadRows_[size_t(rowTable[0])] = rowTable;
    }
  }
  for (int32_t r = 0; r < kGrid; ++r) {
    for (int32_t c = 0; c < kGrid; ++c) {
      uint32_t value = 0;
      // A cell without a row becomes kNoUnicode, whose low half is 0xFFFF, so neither bit is set
      // for it below.
      if (!CellValue(c, r, &value)) value = kNoUnicode;
      const uint32_t code = value & 0xFFFF;
      const bool inPlane = int32_t(value >> 16) == plane;
      if (codePage && code != 0xFFFF && inPlane) SetBit(codePageBits, c, r);
      // In the code-page view the bit sits at the cell of the double-byte code, while the glyph is
      // looked up by the Unicode value that code maps to.
      if (code != 0xFFFF && inPlane && glyphTable[code] != kNoGlyph) SetBit(coverage, c, r);
    }
  }
}

void CMapMapWnd::UpdateStatusText() {
  char text[160];
  // Row 129 and column 64 give 129 * 256 + 64 = 0x8140. In the code-page view this is the
  // double-byte code itself, and the Unicode value is printed beside it.
  const int32_t code = currentRow * 256 + currentColumn;
  if (!UsesCodePage()) {
    std::snprintf(text, sizeof text, MapText("IDSD_UNI_4X").c_str(), unsigned(plane * 65536 + code));
  } else {
    uint32_t value = 0;
    if (!CellValue(currentColumn, currentRow, &value)) return;
    if ((value & 0xFFFF) != 0xFFFF)
      std::snprintf(text, sizeof text, MapText("IDSD_CODE_02").c_str(), unsigned(code), unsigned(value));
    else
      std::snprintf(text, sizeof text, MapText("IDSD_CODE_01").c_str(), unsigned(code));
  }
  statusText = text;
}

bool CMapMapWnd::CellAt(Point p, int32_t* column, int32_t* row, bool scroll) {
  int32_t c = 0, r = 0;
  bool scrolled = false;
  if (!zoomed) {
    c = p.h - kMapLeft;
    r = p.v - kMapTop;
  } else {
    // Floor division: a point left of or above the map is a negative cell.
    auto cellOf = [](int32_t offset) {
      // Offsets 0 to 7 are cell 0, -1 to -8 are cell -1, and -9 is cell -2. Plain division would
      // turn -1 into cell 0, and a pointer just outside the left or top edge would not scroll.
      return offset >= 0 ? offset / kZoomCellPixels : -((-offset + kZoomCellPixels - 1) / kZoomCellPixels);
    };
    c = cellOf(p.h - kMapLeft);
    r = cellOf(p.v - kMapTop);
    if (scroll) {
      // A pointer k cells beyond the shown cells scrolls the origin by k.
      int32_t dc = c < 0 ? c : (c >= kZoomCells ? c - kZoomCells + 1 : 0);
      // Row 31 is the last one shown, so r = 32 scrolls by 1 and r = 34 by 3.
      int32_t dr = r < 0 ? r : (r >= kZoomCells ? r - kZoomCells + 1 : 0);
      const int32_t newColumn = std::clamp(zoomColumn + dc, 0, kMaxZoomOrigin);
      const int32_t newRow = std::clamp(zoomRow + dr, 0, kMaxZoomOrigin);
      // At the edge of the grid the clamp leaves the origin where it was, and no scroll is
      // reported.
      if (newColumn != zoomColumn || newRow != zoomRow) {
        zoomColumn = newColumn;
        zoomRow = newRow;
        scrolled = true;
      }
    }
    c += zoomColumn;
    r += zoomRow;
  }
  *column = std::clamp(c, 0, kGrid - 1);
  *row = std::clamp(r, 0, kGrid - 1);
  return scrolled;
}

void CMapMapWnd::OnLButtonDown(Point p) {
  const Rect map{kMapTop, kMapLeft, int16_t(kMapTop + kGrid), int16_t(kMapLeft + kGrid)};
  // One rectangle serves both views, since 32 cells of 8 pixels cover the same 256 pixels as the
  // plain grid. A press during tracking is ignored.
  if (tracking || p.h < map.left || p.h >= map.right || p.v < map.top || p.v >= map.bottom) return;
  tracking = 1;
  // With the capture, moves outside the view still arrive, which the scrolling in CellAt relies
  // on, and so does the release that ends tracking.
  SetCapture();
  CellAt(p, &currentColumn, &currentRow, false);
  UpdateStatusText();
  Invalidate();
  Changed();
}

void CMapMapWnd::OnMouseMove(Point p) {
  if (!tracking) return;
  int32_t c = 0, r = 0;
  const bool scrolled = CellAt(p, &c, &r, true);
  // This comes before the test for an unchanged cell: near the grid's edge the origin can still
  // move while the clamped cell stays the same.
  if (scrolled) Invalidate();
  if (c == currentColumn && r == currentRow) return;
  currentColumn = c;
  currentRow = r;
  UpdateStatusText();
  Invalidate();
  Changed();
}

void CMapMapWnd::OnLButtonUp(Point) {
  if (!tracking) return;
  // Tracking and capture end before the tests below, so releasing on a cell without a code or
  // glyph still frees the mouse.
  tracking = 0;
  ReleaseCapture();
  uint32_t value = 0;
  if (!CellValue(currentColumn, currentRow, &value)) return;
  // For a code-page cell this combines the mapped low 16 bits with the shown plane; in the plane
  // view it repeats the cell's own code.
  const uint32_t unicode = (uint32_t(plane) << 16) | (value & 0xFFFF);
  if ((value & 0xFFFF) == 0xFFFF || !font) return;
  const int glyph = font->FindGlyphByUnicode(unicode);
  if (glyph < 0) return;
  SendToMainWindow(kMsgSelectGlyph, WPARAM(glyph), 0);
}

void CMapMapWnd::OnPaint() {
  if (!GetPane()) return;
  const LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  dc.FillSolidRect(client, RGB(236, 236, 236));
  // A sunken frame: dark along the top and left, light one pixel inside.
  dc.FillSolidRect(LONGRECT(client.left, client.top, client.right, client.top + 1), RGB(128, 128, 128));
  dc.FillSolidRect(LONGRECT(client.left, client.top, client.left + 1, client.bottom), RGB(128, 128, 128));
  dc.FillSolidRect(LONGRECT(client.left + 1, client.top + 1, client.right, client.top + 2), RGB(255, 255, 255));
  dc.FillSolidRect(LONGRECT(client.left + 1, client.top + 1, client.left + 2, client.bottom), RGB(255, 255, 255));
  mapRect = Rect{kMapTop, kMapLeft, int16_t(kMapTop + kGrid), int16_t(kMapLeft + kGrid)};
  const LONGRECT map(kMapLeft, kMapTop, kMapLeft + kGrid, kMapTop + kGrid);
  dc.FillSolidRect(map, RGB(255, 255, 255));
  const COLORWORD coverColour = codePageSwitch ? RGB(0, 255, 0) : RGB(0, 0, 255);
  // Where a covered code is also a code-page code the two colours mix, so
  // both stay visible.
  const COLORWORD bothColour = RGB(64, 160, 0);
  const COLORWORD codePageColour = RGB(64, 0, 0);
  const COLORWORD ink = RGB(0, 0, 0);
  // The same loops paint both views, as 256 cells of 1 pixel or 32 cells of 8 pixels.
  const int32_t cell = zoomed ? kZoomCellPixels : 1;
  const int32_t cells = zoomed ? kZoomCells : kGrid;
  const int32_t firstColumn = zoomed ? zoomColumn : 0, firstRow = zoomed ? zoomRow : 0;
  if (font) {
    for (int32_t r = 0; r < cells; ++r) {
      const int32_t row = firstRow + r, y = kMapTop + r * cell;
      if (codePageSwitch) FillRuns(dc, codePageBits, row, firstColumn, cells, kMapLeft, y, cell, codePageColour);
      FillRuns(dc, coverage, row, firstColumn, cells, kMapLeft, y, cell, coverColour);
      if (codePageSwitch) {
        // The mixed colour goes on last, over both run fills, and only where both bits are set.
        for (int32_t c = 0; c < cells; ++c)
          if (Covered(firstColumn + c, row) && InCodePage(firstColumn + c, row))
            dc.FillSolidRect(LONGRECT(kMapLeft + c * cell, y, kMapLeft + (c + 1) * cell, y + cell), bothColour);
      }
    }
  }
  if (!zoomed) {
    // Rulers: a tick every 16 codes with its high digit, and the map's frame.
    for (int32_t i = 0; i <= kGrid; i += 16) {
      dc.FillSolidRect(LONGRECT(kMapLeft + i, kMapTop - 3, kMapLeft + i + 1, kMapTop), ink);
      dc.FillSolidRect(LONGRECT(kMapLeft - 3, kMapTop + i, kMapLeft, kMapTop + i + 1), ink);
      if (i < kGrid && (i / 16) % 2 == 0) {
        DrawHex(dc, kMapLeft + i + 1, kMapTop - 10, uint32_t(i), ink);
        DrawHex(dc, kMapLeft - 12, kMapTop + i + 1, uint32_t(i), ink);
      }
    }
  } else {
    const COLORWORD grid = RGB(200, 200, 200);
    // Labels add the origin to the cell number: with zoomColumn 84, the column label at i = 4
    // reads 88, printed as 58.
    for (int32_t i = 0; i <= kZoomCells; ++i) {
      const int32_t at = i * kZoomCellPixels;
      dc.FillSolidRect(LONGRECT(kMapLeft + at, kMapTop, kMapLeft + at + 1, kMapTop + kGrid), grid);
      dc.FillSolidRect(LONGRECT(kMapLeft, kMapTop + at, kMapLeft + kGrid, kMapTop + at + 1), grid);
      dc.FillSolidRect(LONGRECT(kMapLeft + at, kMapTop - 3, kMapLeft + at + 1, kMapTop - 1), ink);
      dc.FillSolidRect(LONGRECT(kMapLeft - 3, kMapTop + at, kMapLeft - 1, kMapTop + at + 1), ink);
      if (i < kZoomCells && i % 4 == 0) {
        DrawHex(dc, kMapLeft + at + 1, kMapTop - 10, uint32_t(zoomColumn + i), ink);
        DrawHex(dc, kMapLeft - 15, kMapTop + at + 2, uint32_t(zoomRow + i), ink);
      }
    }
  }
  dc.FrameRectBlack(LONGRECT(map.left - 1, map.top - 1, map.right + 1, map.bottom + 1));
  if (highlight) {
    if (!zoomed) {
      // The row and column strips are each inverted, so at their crossing the two inversions
      // cancel and the current cell keeps its own colour.
      dc.InvertRect(LONGRECT(map.left, kMapTop + currentRow, map.right, kMapTop + currentRow + 1));
      dc.InvertRect(LONGRECT(kMapLeft + currentColumn, map.top, kMapLeft + currentColumn + 1, map.bottom));
    } else if (currentColumn >= zoomColumn && currentColumn < zoomColumn + kZoomCells && currentRow >= zoomRow &&
               currentRow < zoomRow + kZoomCells) {
      // Positions are relative to the zoom origin, and a current cell outside the shown part is
      // not marked. The frame is one pixel larger than the cell to cover the grid lines on its far
      // sides, and the two lines meet it at half a cell, 4 pixels in.
      const int32_t x = kMapLeft + (currentColumn - zoomColumn) * kZoomCellPixels;
      const int32_t y = kMapTop + (currentRow - zoomRow) * kZoomCellPixels;
      dc.FrameRectBlack(LONGRECT(x, y, x + kZoomCellPixels + 1, y + kZoomCellPixels + 1));
      dc.FillSolidRect(LONGRECT(map.left, y + 4, x, y + 5), ink);
      dc.FillSolidRect(LONGRECT(x + 4, map.top, x + 5, y), ink);
    }
  }
  dc.EndPaint();
}
