// The cell grid and its selection.
#include "windows/fontwindow/cell_chart.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "controls/buttons/control_wrappers.h"
#include "framework/event_loop.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/afxdc.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/qd/port.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"

namespace {

// Turns window messages into changes of a bit-per-cell selection and repaints the cells concerned.
// WindowProc passes input to the handlers, which move currentCell, change bits through SetSelected
// and the range methods, and mark cells with InvalidateCell; OnPaint draws them later. Layout
// rests on columns, rows, visibleRows and topRow, and UpdateScrollBar has to refresh rows before a
// scroll limit is worked out. OnPaint also records firstVisible and lastVisible, which later
// repaints and drag outlines use. The drop highlight is an inversion, so a second identical call
// removes it, and dropSpan tells whether one is showing.
constexpr COLORWORD kChartBackground = MakeColorWord(255, 236, 236, 236);
constexpr COLORWORD kChartLine = MakeColorWord(255, 128, 128, 128);

LONGRECT ToLong(const Rect& r) { return RectLTRB(r.left, r.top, r.right, r.bottom); }

// Ticks come 60 to the second, so 90 ticks give 1500 ms. The product is taken in 64 bits because a
// large tick count times 1000 would overflow 32.
uint32_t NowMilliseconds() { return uint32_t(uint64_t(TickCount()) * 1000 / 60); }

// Feedback drawn straight into the window's port outside a paint reaches
// the screen only when the port is flushed (a paint flushes by itself).
void FlushFeedback(LPane* pane) { QDFlushPortBuffer(pane->GetMacPort(), nullptr); }

// Rounds down for a positive b, where plain division rounds toward zero. With b = 20, -1 and -20
// give -1 and -21 gives -2, so a point just above the grid falls in the row above, not in the top
// row.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CCellChart::CCellChart(AFXHost* parent) : CDragWnd(parent), lastKeyTime(NowMilliseconds()) {}

CCellChart::~CCellChart() = default;

int CCellChart::Create(const Rect& rect, AFXHost* parent, int32_t id) {
  return AFXHost::Create(0x50000000u, rect, parent, id);
}

// ---- Selection -------------------------------------------------------------

void CCellChart::ClearSelection() {
  // Nothing is marked for repainting here, unlike in DeselectAll; the cells keep their old look
  // until something else invalidates them.
  std::fill(selection.begin(), selection.end(), 0u);
  firstSelected = lastSelected = -1;
}

// Counts whole words, so it relies on the bits past count in the last word being zero.
// SetCellCount keeps them so.
int32_t CCellChart::CountSelected() const {
  int32_t n = 0;
  const size_t words = std::min(selection.size(), size_t((count + 31) / 32));
  for (size_t i = 0; i < words; ++i) n += std::popcount(selection[i]);
  return n;
}

// Cell 70 is bit 6 of word 2. A cell outside the grid counts as unselected, so callers may probe
// with -1 or count.
int CCellChart::IsSelected(int32_t cell) const {
  if (cell < 0 || cell >= count || size_t(cell / 32) >= selection.size()) return 0;
  return (selection[size_t(cell / 32)] >> (cell % 32)) & 1u;
}

int CCellChart::AnySelected() const {
  // count / 32 + 1 can be one word too many (3 for 64 cells, which fill 2); the minimum with the
  // vector's size keeps the loop inside it.
  const size_t words = std::min(selection.size(), size_t(count / 32 + 1));
  for (size_t i = 0; i < words; ++i)
    if (selection[i]) return 1;
  return 0;
}

// firstSelected is a cache in which -1 means "not known" as well as "none", so -1 leads to a scan.
// With nothing selected, each call scans the whole grid again.
int32_t CCellChart::GetFirstSelected() {
  if (firstSelected >= 0) return firstSelected;
  for (int32_t i = 0; i < count; ++i)
    if (IsSelected(i)) return firstSelected = i;
  return -1;
}

int32_t CCellChart::GetLastSelected() {
  if (lastSelected >= 0) return lastSelected;
  for (int32_t i = count - 1; i >= 0; --i)
    if (IsSelected(i)) return lastSelected = i;
  return -1;
}

// Changes the bit and keeps the two cached ends true, but repaints nothing; callers invalidate the
// cell themselves.
void CCellChart::SetSelected(int32_t cell, bool on) {
  if (cell < 0 || cell >= count || size_t(cell / 32) >= selection.size()) return;
  const uint32_t bit = 1u << (cell % 32);
  if (on) {
    selection[size_t(cell / 32)] |= bit;
    // An unknown end stays unknown: with -1 in the cache, a lower cell may already be selected, so
    // this cell can't be taken as the first.
    if (firstSelected >= 0 && cell < firstSelected) firstSelected = cell;
    if (lastSelected >= 0 && cell > lastSelected) lastSelected = cell;
  } else {
    selection[size_t(cell / 32)] &= ~bit;
    // Clearing the first selected cell leaves the next one unknown, so the cache is dropped and
    // GetFirstSelected looks for it when asked.
    if (firstSelected >= 0 && cell <= firstSelected) firstSelected = -1;
    if (lastSelected >= 0 && cell >= lastSelected) lastSelected = -1;
  }
}

// Adds to the selection without clearing other cells. Cells already selected are not repainted,
// and a range whose first is above its last does nothing.
void CCellChart::AddRange(int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  for (int32_t i = first; i <= last; ++i)
    if (!IsSelected(i)) {
      SetSelected(i, true);
      InvalidateCell(i);
    }
}

// An empty range is a normal call here: SelectRange passes one when the old selection does not
// stick out on that side.
void CCellChart::DeselectRange(int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  for (int32_t i = first; i <= last; ++i)
    if (IsSelected(i)) {
      SetSelected(i, false);
      InvalidateCell(i);
    }
}

void CCellChart::DeselectAll() {
  if (!AnySelected()) return;
  for (int32_t i = 0; i < count; ++i)
    if (IsSelected(i)) {
      SetSelected(i, false);
      // Only cells within the bounds set by the last paint are marked. SetCellCount widens those
      // bounds to the whole grid until the next paint.
      if (i >= firstVisible && i <= lastVisible) InvalidateCell(i);
    }
  firstSelected = lastSelected = -1;
}

// Makes the range the whole selection while touching only cells that change. Going from 5..12 to
// 8..15 clears 5..7, finds 16..12 empty, and adds 13..15; 8..12 are not redrawn.
void CCellChart::SelectRange(int32_t first, int32_t last) {
  if (count <= 0) return;
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  // Pulls the current cell into the new range. The inner maximum keeps the upper bound from
  // falling below the lower one, which std::clamp requires.
  currentCell = std::clamp(currentCell, first, std::max(first, last));
  // Both ends are read before anything is cleared, because DeselectRange drops the cached values.
  const int32_t oldFirst = GetFirstSelected(), oldLast = GetLastSelected();
  if (oldFirst >= 0) {
    if (oldLast >= first && oldFirst <= last) {
      DeselectRange(oldFirst, first - 1);
      DeselectRange(last + 1, oldLast);
    } else {
      DeselectRange(oldFirst, oldLast);
    }
  }
  AddRange(first, last);
}

void CCellChart::NotifySelection(LPARAM lParam) { SendToMainWindow(kMsgSelectionChanged, 1, lParam); }

// A cell that is already selected becomes current and the whole selection stays; any other cell
// replaces the selection. Either way the cell is scrolled into view and the main window is told,
// even if nothing changed.
void CCellChart::SetCurrentCell(int32_t cell) {
  if (count <= 0) return;
  cell = std::clamp(cell, 0, count - 1);
  if (IsSelected(cell)) {
    currentCell = cell;
    RepaintSelectedVisible();
  } else {
    const int32_t old = currentCell;
    DeselectAll();
    SetSelected(cell, true);
    currentCell = cell;
    // The old current cell may not have been selected, in which case DeselectAll did not mark it.
    InvalidateCell(old);
    InvalidateCell(cell);
  }
  EnsureVisible(cell, cell);
  NotifySelection();
}

void CCellChart::RepaintSelectedVisible() {
  for (int32_t i = std::max(firstVisible, 0); i <= lastVisible && i < count; ++i)
    if (IsSelected(i)) InvalidateCell(i);
}

// ---- Geometry and scrolling -------------------------------------------------

void CCellChart::GetCellRect(int32_t cell, Rect* rect) const {
  *rect = Rect{0, 0, 0, 0};
  if (columns <= 0) return;
  const int32_t row = cell / columns, column = cell % columns;
  // With 10 columns, 20 x 20 cells and topRow 2, cell 47 is row 4, column 7, so left is 140 and
  // top is 40. Rect holds 16-bit values, so the vertical edges are clamped: a far row stays above
  // or below the window instead of wrapping into it.
  const int32_t left = column * cellWidth, top = (row - topRow) * cellHeight;
  *rect = Rect{int16_t(std::clamp(top, -32000, 32000)), int16_t(left),
               int16_t(std::clamp(top + cellHeight, -32000, 32000)), int16_t(left + cellWidth)};
}

// Gives the nearest cell for a point outside the grid, which lets a selection or drop follow the
// pointer past the edges. An empty grid gives 0, so callers check count where that matters.
int32_t CCellChart::CellAtPoint(Point point) const {
  if (columns <= 0 || count <= 0) return 0;
  const int32_t column = std::max(std::min(point.h / cellWidth, columns - 1), 0);
  // One pixel above the window gives topRow - 1, a hidden row. That is what makes the autoscroll
  // in OnTimer move up.
  const int32_t row = FloorDiv(point.v, cellHeight) + topRow;
  return std::min(std::max(column + columns * row, 0), count - 1);
}

// Stricter than CellAtPoint: left of the grid, right of the last column or past the last cell
// gives -1, which OnButtonDown takes as a press on empty space.
int32_t CCellChart::CellFromPoint(int32_t x, int32_t y) const {
  if (columns <= 0 || x < 0) return -1;
  const int32_t column = x / cellWidth;
  if (column >= columns) return -1;
  const int32_t row = FloorDiv(y, cellHeight) + topRow;
  const int32_t cell = std::max(column + columns * row, 0);
  return cell < count ? cell : -1;
}

void CCellChart::InvalidateClientRect(Rect r) {
  LPane* pane = GetPane();
  if (!pane) return;
  // The host marks port rectangles: the grid's corner is not the port's.
  Rect frame;
  pane->CalcPortFrameRect(frame);
  Rect client;
  GetClientRect(&client);
  // The clip to the client area is done in client coordinates, and only then is the port offset
  // added. Swapping the two would compare values from different origins.
  r.top = int16_t(std::max<int32_t>(r.top, client.top) + frame.top);
  r.bottom = int16_t(std::min<int32_t>(r.bottom, client.bottom) + frame.top);
  r.left = int16_t(std::max<int32_t>(r.left, client.left) + frame.left);
  r.right = int16_t(std::min<int32_t>(r.right, client.right) + frame.left);
  // A cell scrolled out of view ends up empty after the clip, so callers may invalidate cells
  // without testing whether they show.
  if (r.top < r.bottom && r.left < r.right) InvalidateRect(&r);
}

void CCellChart::InvalidateCell(int32_t cell) {
  if (cell < 0 || cell >= count || columns <= 0) return;
  Rect r;
  GetCellRect(cell, &r);
  InvalidateClientRect(r);
}

void CCellChart::InvalidateCells(int32_t first, int32_t last) {
  if (columns <= 0 || first > last) return;
  Rect a, b, client;
  GetCellRect(first, &a);
  GetCellRect(last, &b);
  GetClientRect(&client);
  // Over several rows the full width is marked, from the top of the first row to the bottom of the
  // last. Equal tops mean a single row, where only the stretch between the two cells is needed.
  Rect r{a.top, 0, b.bottom, client.right};
  if (a.top == b.top) r = Rect{a.top, a.left, b.bottom, b.right};
  InvalidateClientRect(r);
}

void CCellChart::UpdateScrollBar() {
  // Rounds up for a partly filled last row: 95 cells in 10 columns make 10 rows. This is done even
  // without a scroll bar, since callers read rows right after this call.
  rows = columns > 0 && count > 0 ? (count + columns - 1) / columns : 0;
  if (!scrollBar) return;
  if (columns <= 0) {
    scrollBar->EnableWindow(false);
    return;
  }
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = rows;
  info.nPage = uint32_t(std::max(visibleRows, 0));
  // When SetScrollInfo reports failure, the plain range is used instead; it has no page size, so
  // the visible rows are taken off its maximum.
  if (!scrollBar->SetScrollInfo(&info)) scrollBar->SetScrollRange(0, std::max(rows - visibleRows, 0));
  scrollBar->EnableWindow(visibleRows < rows);
}

// The row is used as given, so callers limit it to 0..rows - visibleRows first.
void CCellChart::SetTopRow(int32_t row) {
  if (row == topRow) return;
  const int32_t old = topRow;
  // topRow changes before the pixels move, so a paint of the uncovered rows already places cells
  // by the new top.
  topRow = row;
  // The scroll marks the rows it uncovers; the rest keep their pixels.
  ScrollWindow(0, (old - row) * cellHeight);
  if (scrollBar) scrollBar->SetScrollPos(row);
}

void CCellChart::EnsureVisible(int32_t first, int32_t last) {
  if (columns <= 0) return;
  const int32_t firstRow = first / columns, lastRow = last / columns;
  const int32_t above = firstRow < topRow ? topRow - firstRow : 0;
  // With 5 visible rows and topRow 0, row 7 is 3 rows too low (7 - 0 - 5 + 1); a new top of 3
  // shows rows 3..7.
  const int32_t below = lastRow >= topRow + visibleRows ? lastRow - topRow - visibleRows + 1 : 0;
  if (above == 0 && below == 0) return;
  // A range taller than the window can stick out on both sides. The larger distance wins, and a
  // tie shows the first row.
  if (above >= below)
    SetTopRow(std::max(firstRow, 0));
  else
    SetTopRow(std::max(std::min(topRow + below, rows - visibleRows), 0));
}

void CCellChart::RecalcLayout() {
  Rect client;
  GetClientRect(&client);
  columns = std::max((client.right - client.left) / cellWidth, 0);
  visibleRows = std::max((client.bottom - client.top) / cellHeight, 0);
  UpdateScrollBar();
  // UpdateScrollBar has just recomputed rows for the new column count; taken earlier, this limit
  // would use the old layout.
  const int32_t limit = std::max(rows - visibleRows, 0);
  if (topRow > limit) {
    // Set directly and not through SetTopRow: the whole grid is repainted below, so scrolling
    // pixels would be wasted.
    topRow = limit;
    if (scrollBar) scrollBar->SetScrollPos(topRow);
  }
  Invalidate();
}

void CCellChart::OnSizeChanged(int32_t kind, int32_t width, int32_t height) {
  if (kind == 1 || !scrollBar) return;
  const int32_t oldColumns = columns;
  columns = std::max(width / cellWidth, 0);
  visibleRows = std::max(height / cellHeight, 0);
  UpdateScrollBar();
  const int32_t limit = std::max(rows - visibleRows, 0);
  bool lowered = false;
  if (topRow > limit) {
    topRow = limit;
    scrollBar->SetScrollPos(topRow);
    lowered = true;
  }
  // With the same columns and top row the cells keep their places, so a plain change of height
  // asks for no full repaint here.
  if (lowered || oldColumns != columns) Invalidate();
}

void CCellChart::OnVScroll(int32_t code, int32_t position) {
  // A page step leaves two rows of the old view on screen: 10 visible rows move by 8. A very low
  // window still moves by 1.
  const int32_t page = std::max(visibleRows - 2, 1);
  const int32_t limit = std::max(rows - visibleRows, 0);
  int32_t row = topRow;
  switch (code) {
    case 0:
      if (topRow > 0) row = topRow - 1;
      break;
    case 1:
      if (topRow < limit) row = topRow + 1;
      break;
    case 2:
      row = topRow - page;
      break;
    case 3:
      row = topRow + page;
      break;
    case 4:
    case 5:
      row = position;
      break;
    case 6:
      row = 0;
      break;
    case 7:
      row = limit;
      break;
    default:
      break;
  }
  // Page steps and thumb positions can overshoot either end and are cut here. Codes not listed
  // leave row at topRow, which SetTopRow ignores.
  SetTopRow(std::clamp(row, 0, limit));
}

// Returns 1 if the count changed and 0 if not. An unchanged count returns before clear is looked
// at, so the selection stays.
int CCellChart::SetCellCount(int32_t newCount, bool clear, bool repaint) {
  // The selection holds at most kMaxCells bits: a larger count is cut.
  newCount = std::clamp(newCount, 0, kMaxCells);
  if (newCount == count) return 0;
  const size_t words = size_t((newCount + 31) / 32);
  if (clear) {
    selection.assign(words, 0u);
    firstSelected = lastSelected = -1;
  } else {
    // Runs while count still holds the old value; SetSelected refuses cells at or past count, so
    // setting the new count first would leave these cells selected.
    for (int32_t i = newCount; i < count; ++i) SetSelected(i, false);
    selection.resize(words, 0u);
    // Clears the unused bits of the last word, which CountSelected depends on. For 70 cells there
    // are 3 words and the last keeps bits 0..5.
    if (newCount > 0 && newCount % 32) selection.back() &= (1u << (newCount % 32)) - 1u;
  }
  count = newCount;
  currentCell = std::max(std::min(newCount - 1, currentCell), 0);
  if (firstSelected >= count) firstSelected = -1;
  if (lastSelected >= count) lastSelected = -1;
  UpdateScrollBar();
  const int32_t limit = std::max(rows - visibleRows, 0);
  if (topRow > limit) {
    topRow = limit;
    if (scrollBar) scrollBar->SetScrollPos(topRow);
  }
  // Until the next paint sets the true bounds, the whole grid counts as visible, so repaints of
  // selected cells miss none.
  firstVisible = 0;
  lastVisible = count - 1;
  if (repaint) Invalidate();
  return 1;
}

// ---- Painting -------------------------------------------------------------

void CCellChart::DrawCell(AFXDC& dc, const Rect& rect, int32_t, bool, bool isSelected, intptr_t) {
  dc.FillSolidRect(ToLong(rect), isSelected ? kColorOpaqueBlack : MakeColorWord(255, 255, 255, 255));
}

void CCellChart::OnPaint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect client;
  GetClientRect(&client);
  const LONGRECT area = ToLong(client);
  dc.FillSolidRect(area, kChartBackground);
  if (count <= 0 || columns <= 0) return;
  // The extra row covers a partly visible one at the bottom: a height of 110 with 20-pixel cells
  // gives 6 rows. If the height divides evenly, the extra row lies below the edge.
  const int32_t rowsShown = std::min(client.bottom / cellHeight + 1, rows - topRow);
  // A single row may end before the right edge; the line continues its top border from the last
  // cell to that edge.
  if (rows == 1) {
    RGBColor line{0x8080, 0x8080, 0x8080};
    RGBForeColor(&line);
    MoveTo(count * cellWidth, 0);
    LineTo(client.right, 0);
  }
  (void)kChartLine;
  const int32_t columnsShown = std::min(client.right / cellWidth + 1, columns);
  // Kept for the code that runs between paints: DeselectAll, RepaintSelectedVisible and
  // DrawDragFeedback work only within these bounds.
  firstVisible = topRow * columns;
  lastVisible = std::min((topRow + std::max(rowsShown, 0)) * columns - 1, count - 1);
  // Only the cells the update touches are painted: the port shows nothing
  // outside its visible region and clip, which hold the update while a
  // window is updated (after a scroll, the rows it uncovered).
  RgnHandle drawn = NewRgn(), clip = NewRgn();
  GetPortVisibleRegion(pane->GetMacPort(), drawn);
  GetClip(clip);
  SectRgn(drawn, clip, drawn);
  DisposeRgn(clip);
  // A derived chart can set up shared drawing state here; the value it returns goes to each
  // DrawCell call and back to EndDrawCells.
  const intptr_t value = BeginDrawCells(dc);
  for (int32_t r = 0; r < rowsShown; ++r) {
    for (int32_t c = 0; c < columnsShown; ++c) {
      const int32_t cell = c + (r + topRow) * columns;
      if (cell >= count) break;
      Rect rect;
      GetCellRect(cell, &rect);
      // The frame's bottom line and the outline pen reach a pixel past
      // the cell on the left and below.
      const Rect reach{rect.top, int16_t(rect.left - 1), int16_t(rect.bottom + 1), rect.right};
      if (!RectInRgn(&reach, drawn)) continue;
      DrawCell(dc, rect, cell, cell == currentCell, IsSelected(cell) != 0, value);
    }
  }
  DisposeRgn(drawn);
  // Painting the cells wiped the highlight, so it is inverted again while a drop range is showing.
  if (dropSpan >= 0) InvertDropRange(dropFirst, dropLast);
  if (dragging) {
    int32_t runStart = -1;
    // Goes one step past the last cell so that a run reaching the end is closed too. With 8 cells
    // and 3, 4 and 7 selected, it frames 3..4 and 7..7.
    for (int32_t i = 0; i <= count; ++i) {
      const bool on = i < count && IsSelected(i);
      if (on && runStart < 0) runStart = i;
      if (!on && runStart >= 0) {
        FrameSelectedRun(runStart, i - 1);
        runStart = -1;
      }
    }
  }
  EndDrawCells(dc, value);
}

// Draws and erases alike, since inverting twice restores the pixels. Each call that shows a range
// therefore needs a later one with the same range to remove it, unless the cells are repainted.
void CCellChart::InvertDropRange(int32_t first, int32_t last) {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort() || columns <= 0) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  // Limits the work to the visible rows plus one partly visible row, however long the range is.
  const int32_t from = std::max(first, topRow * columns);
  const int32_t to = std::min(last, (topRow + visibleRows + 1) * columns - 1);
  for (int32_t i = from; i <= to; ++i) {
    Rect r;
    GetCellRect(i, &r);
    dc.InvertRect(RectLTRB(r.left, r.top, r.right - 2, r.bottom - 2));
  }
  FlushFeedback(pane);
}

void CCellChart::MoveDropRange(int32_t oldFirst, int32_t oldLast, int32_t newFirst, int32_t newLast) {
  for (int32_t i = oldFirst; i <= oldLast; ++i)
    if (i < newFirst || i > newLast) InvertDropRange(i, i);
  for (int32_t i = newFirst; i <= newLast; ++i)
    if (i < oldFirst || i > oldLast) InvertDropRange(i, i);
}

void CCellChart::FrameSelectedRun(int32_t first, int32_t last) {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort() || columns <= 0) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect a, b;
  GetCellRect(first, &a);
  GetCellRect(last, &b);
  const int32_t firstRow = first / columns, lastRow = last / columns;
  // Two neighbouring rows share an outline only if their parts overlap sideways. With 10 columns,
  // 3..16 does, while 7..12 fills columns 7..9 and 0..2, which do not meet, so each part gets its
  // own frame.
  if (lastRow > firstRow + 1 || (lastRow == firstRow + 1 && b.right > a.left)) {
    // One outline around the whole run: eight corners, the rows between
    // the first and the last taken whole, framed with a 2 x 2 pen and kept
    // within a row of the visible ones.
    const int32_t low = -cellHeight, high = (visibleRows + 1) * cellHeight;
    auto y = [&](int32_t v) { return int16_t(std::clamp(v, low, high)); };
    const int16_t right = int16_t(columns * cellWidth);
    // Until ClosePoly, the moves and lines are recorded in the polygon and not drawn. FramePoly
    // draws them, and KillPoly frees the record.
    PolyHandle poly = OpenPoly();
    MoveTo(a.left, y(a.top));
    LineTo(right, y(a.top));
    LineTo(right, y(b.top));
    LineTo(b.right, y(b.top));
    LineTo(b.right, y(b.bottom));
    LineTo(0, y(b.bottom));
    LineTo(0, y(a.bottom));
    LineTo(a.left, y(a.bottom));
    LineTo(a.left, y(a.top));
    ClosePoly();
    PenNormal();
    PenSize(2, 2);
    ForeColor(33);
    FramePoly(poly);
    // Puts the pen back to its normal size so the 2 x 2 pen does not carry over into later drawing
    // in this port.
    PenNormal();
    KillPoly(poly);
    FlushFeedback(pane);
    return;
  }
  // A double frame around the run's part in each row.
  for (int32_t rowStart = first; rowStart <= last;) {
    // The last cell of this row or of the run, whichever comes first: with 10 columns, 7..12
    // splits into 7..9 and 10..12.
    const int32_t rowEnd = std::min(last, (rowStart / columns + 1) * columns - 1);
    Rect start, end;
    GetCellRect(rowStart, &start);
    GetCellRect(rowEnd, &end);
    const LONGRECT r = RectLTRB(start.left, start.top, end.right, end.bottom);
    dc.FrameRectBlack(r);
    dc.FrameRectBlack(RectLTRB(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1));
    rowStart = rowEnd + 1;
  }
  FlushFeedback(pane);
}

void CCellChart::DrawDragFeedback(Point point) {
  CDragWnd::DrawDragFeedback(point);
  for (int32_t i = std::max(firstVisible, 0); i <= lastVisible && i < count; ++i) {
    if (!IsSelected(i)) continue;
    int32_t j = i;
    while (j + 1 <= lastVisible && IsSelected(j + 1)) ++j;
    FrameSelectedRun(i, j);
    // Skips the run just framed; the loop's increment then goes on with the cell after it.
    i = j;
  }
}

void CCellChart::EraseDragFeedback(Point point) {
  CDragWnd::EraseDragFeedback(point);
  // The outlines were drawn over the cells and not inverted, so they are removed by painting the
  // selected cells again.
  RepaintSelectedVisible();
}

// ---- Mouse -------------------------------------------------------------------

void CCellChart::OnButtonDown(uint32_t modifiers, Point point) {
  if (GetKeyTarget() != dynamic_cast<LCommander*>(GetPane())) {
    SetFocus();
    UpdateWindow();
  }
  if (mouseHeld || count <= 0) return;
  // With the space bar down, a press only notes where the hand took hold. The selection is
  // untouched, and OnMouseMoved starts the scroll once the pointer has moved far enough.
  if (spaceHeld) {
    handPoint = point;
    mouseHeld = 1;
    SetCapture();
    return;
  }
  const int32_t cell = CellFromPoint(point.h, point.v);
  if (cell < 0) {
    DeselectAll();
    NotifySelection(0);
    return;
  }
  dragPress = DRAGPRESS{};
  const bool shift = (modifiers & 0x200) != 0, command = (modifiers & 0x100) != 0;
  // A plain press on a selected cell may begin a drag of the whole selection, so the selection is
  // not reduced yet. mouseHeld stays 0, which leaves the moves and the release to the drag press;
  // without a drag, OnDragPressClick selects the cell alone.
  if ((styleFlags & kStyleDragOut) && IsSelected(cell) && !shift && !command) {
    // Any move starts the drag; the moves and the release come here.
    ArmDragPress(point, cell, 0);
    SetCapture();
    return;
  }
  mouseHeld = 1;
  toggleOffDrag = 0;
  previousCurrent = currentCell;
  currentCell = cell;
  if (styleFlags & kStyleMultiple) {
    InvalidateCell(previousCurrent);
    if (shift) {
      // Shift adds the stretch from the previous current cell and keeps what was selected
      // elsewhere.
      AddRange(std::min(cell, previousCurrent), std::max(cell, previousCurrent));
    } else if (command) {
      const bool was = IsSelected(cell) != 0;
      SetSelected(cell, !was);
      // Remembers that this press cleared a cell, so a drag with the command key goes on clearing
      // instead of selecting.
      if (was) toggleOffDrag = 1;
    } else {
      DeselectAll();
      SetSelected(cell, true);
    }
    InvalidateCell(cell);
  } else if (cell != previousCurrent) {
    DeselectAll();
    SetSelected(cell, true);
    InvalidateCell(previousCurrent);
    InvalidateCell(cell);
  }
  // The anchor is the lowest selected cell, not necessarily the pressed one. It is -1 if a command
  // press cleared the only selected cell.
  anchorCell = GetFirstSelected();
  SetCapture();
  // The timer repeats the last move while the button is held, so the grid goes on scrolling with a
  // still pointer outside it.
  SetTimer(kAutoscrollTimer, 100);
}

void CCellChart::OnMouseMoved(uint32_t modifiers, Point point) {
  if (DragPressMove(point) || !mouseHeld) return;
  if (spaceHeld) {
    // Moves under 3 pixels both ways do not count, so a slightly unsteady press with the space bar
    // is not yet a scroll.
    if (std::abs(point.h - handPoint.h) < 3 && std::abs(point.v - handPoint.v) < 3) return;
    spaceHeld = 0;
    // Tells OnKeyUp that the space bar served for scrolling, so its release does not also send a
    // context click.
    spaceUsed = 1;
    handScrolling = 1;
    SetAppCursor(handCursor);
  }
  if (handScrolling) {
    // Only whole rows count: with 20-pixel cells, 45 pixels upward scroll 2 rows down the grid.
    // handPoint moves only after a real scroll, so slow movement adds up until it makes a row.
    const int32_t delta = (handPoint.v - point.v) / cellHeight;
    if (delta == 0) return;
    const int32_t row = std::min(std::max(topRow + delta, 0), std::max(rows - visibleRows, 0));
    if (row != topRow) {
      SetTopRow(row);
      handPoint = point;
    }
    return;
  }
  const int32_t cell = CellAtPoint(point);
  if (cell == currentCell) return;
  const int32_t old = currentCell;
  currentCell = cell;
  InvalidateCell(old);
  if (styleFlags & kStyleMultiple) {
    if (!(modifiers & 0x100)) {
      const int32_t keep = currentCell;
      // Without an anchor the range is just this cell, as the maximum with -1 leaves cell as the
      // upper end.
      SelectRange(std::min(cell, anchorCell < 0 ? cell : anchorCell), std::max(cell, anchorCell));
      currentCell = keep;
    } else {
      // Gives each newly reached cell the state the press gave the first one, instead of toggling
      // it.
      SetSelected(cell, toggleOffDrag == 0);
    }
  }
  InvalidateCell(cell);
}

void CCellChart::OnButtonUp(uint32_t, Point point) {
  if (DragPressRelease(point) || !mouseHeld) return;
  mouseHeld = 0;
  if (HasCapture()) ReleaseCapture();
  KillTimer(kAutoscrollTimer);
  if (handScrolling) {
    handScrolling = 0;
    SetAppCursor(0);
    // Scrolling by hand changed no selection, so the main window is not told.
    return;
  }
  // The main window hears of a mouse selection once, on release, and not for each cell the drag
  // passes.
  NotifySelection();
}

void CCellChart::OnDragPressClick(int32_t cell) {
  if (HasCapture()) ReleaseCapture();
  currentCell = cell;
  SelectRange(cell, cell);
  // The cell was selected already, so SelectRange does not mark it; it needs a repaint as the new
  // current cell.
  InvalidateCell(cell);
  NotifySelection();
}

void CCellChart::OnTimer(uint32_t timer) {
  if (dragging) {
    OnDragTimer();
    return;
  }
  (void)timer;
  if (!mouseHeld || handScrolling) return;
  // The last move may have put the current cell in a hidden row. Scrolling to it first and then
  // replaying the pointer position reaches the next row on each tick.
  EnsureVisible(currentCell, currentCell);
  Point p;
  GetGlobalMouse(&p);
  ScreenToClient(&p);
  OnMouseMoved(0, p);
}

void CCellChart::PostAtCurrentCell(uint32_t message) {
  Rect r;
  GetCellRect(currentCell, &r);
  // The point lies an eighth of the cell in from its corner, 2 pixels for a 20-pixel cell, so a
  // hit test finds this cell.
  const Point p{int16_t(r.top + cellHeight / 8), int16_t(r.left + cellWidth / 8)};
  const uint32_t keys = GetCurrentKeyModifiers();
  PostMessage(message, WPARAM(keys & 0x300), MakePointParam(p));
}

void CCellChart::ContextClickCurrentCell() { PostAtCurrentCell(WM_RBUTTONDOWN); }

// ---- Keys -------------------------------------------------------------------

void CCellChart::MoveCurrentByKey(int32_t cell, uint32_t modifiers) {
  const int32_t old = currentCell;
  if (cell == old) return;
  currentCell = cell;
  InvalidateCell(old);
  const int32_t first = GetFirstSelected(), last = GetLastSelected();
  if (modifiers & 0x200) {
    // With the old cell at one end of the selection, the other end stays fixed: from 4..7 with 7
    // current, moving to 9 gives 4..9 and moving to 6 gives 4..6. From elsewhere, a new range
    // starts at the old cell.
    if (first < 0 || (old != first && old != last)) {
      SelectRange(std::min(old, cell), std::max(old, cell));
    } else {
      const int32_t other = old == first ? last : first;
      SelectRange(std::min(cell, other), std::max(cell, other));
    }
  } else {
    SelectRange(cell, cell);
  }
  currentCell = cell;
  InvalidateCell(cell);
  EnsureVisible(cell, cell);
  NotifySelection();
}

void CCellChart::OnKeyDown(uint32_t key, uint32_t modifiers) {
  if (dragging || mouseHeld) return;
  if (key == 49) {
    // Pressing the space bar only sets the flag; whether it means a scroll or a context click is
    // settled by the mouse and by OnKeyUp.
    spaceHeld = 1;
    return;
  }
  if (columns <= 0 || count <= 0) return;
  const bool command = (modifiers & 0x100) != 0;
  const int32_t page = PageRows();
  const int32_t cur = currentCell;
  int32_t cell = cur;
  switch (key) {
    case 36:
    case 76:
      PostAtCurrentCell(WM_LBUTTONDBLCLK);
      return;
    case 115:
      cell = command ? 0 : cur - cur % columns;
      break;
    case 119:
      // With 10 columns, cell 23 goes to 29, or to the last cell if the row is not full. With the
      // command key it goes to the end of the grid.
      cell = command ? count - 1 : std::min(cur - cur % columns + columns - 1, count - 1);
      break;
    case 116:
      cell = std::max(cur - page * columns, 0);
      break;
    case 121:
      cell = std::min(cur + page * columns, count - 1);
      break;
    case 123:
      cell = std::max(cur - (command ? 2 : 1), 0);
      break;
    case 124:
      cell = std::min(cur + (command ? 2 : 1), count - 1);
      break;
    case 126:
      // Stops at the first cell and not in the same column: from cell 3 in the top row this gives
      // 0. The down key likewise ends on the last cell.
      cell = std::max(cur - columns, 0);
      break;
    case 125:
      cell = std::min(cur + columns, count - 1);
      break;
    default:
      // WindowProc marked the key as handled beforehand; this takes it back for keys the grid does
      // not use.
      SetHandled(false);
      return;
  }
  MoveCurrentByKey(cell, modifiers);
}

void CCellChart::OnTypedChar(uint32_t character) {
  if (dragging || mouseHeld || character <= 32 || character == 127) return;
  const uint32_t now = NowMilliseconds();
  size_t length = std::strlen(typedPrefix);
  // More than a second since the last key starts a new prefix. Unsigned subtraction keeps the
  // difference right when the 32-bit time wraps.
  if (now - lastKeyTime >= 1001) length = 0;
  // The prefix keeps 63 bytes; more typed in one burst are dropped.
  if (length < sizeof typedPrefix - 1) {
    typedPrefix[length] = char(character);
    typedPrefix[length + 1] = 0;
  }
  lastKeyTime = now;
  // Searches with the whole prefix after each key, so typing more letters narrows the match. The
  // base class does nothing here; a derived chart supplies the search.
  FindByTypedText(typedPrefix);
}

void CCellChart::OnKeyUp(uint32_t key, uint32_t) {
  if (key != 49) return;
  if (spaceHeld && !spaceUsed) ContextClickCurrentCell();
  spaceHeld = 0;
  spaceUsed = 0;
}

// ---- Dragging cells between grids --------------------------------------------

intptr_t CCellChart::GetDragData(Point) { return intptr_t(currentCell) + 1; }

// Answers as the grid the cells are dragged from; OnDragEnter in the receiving grid sends these
// questions.
LRESULT CCellChart::QuerySelection(int32_t what, int32_t cell) {
  const int32_t first = GetFirstSelected(), n = CountSelected();
  switch (what) {
    case kDragQueryOffset:
      // The place of the pressed cell within the selection, held to its count: first cell 10,
      // pressed cell 12 and 5 selected give 2.
      return std::min(dragPress.item - first, n - 1);
    case kDragQueryFirst:
      return first;
    case kDragQueryEnd:
      // Treats the selection as one unbroken block: cells 10, 15 and 20 give 12 here, while
      // kDragQueryLast gives 20.
      return first + n - 1;
    case kDragQueryLast:
      return GetLastSelected();
    case kDragQueryIsSelected:
      return IsSelected(cell);
    case kDragQueryCount:
      return n;
    default:
      return 0;
  }
}

void CCellChart::OnDragEnter(AFXHost* source) {
  if (!source || count <= 0) return;
  dropOffset = int32_t(source->SendMessage(kMsgDragQuery, kDragQueryOffset, 0));
  const int32_t first = int32_t(source->SendMessage(kMsgDragQuery, kDragQueryFirst, 0));
  const int32_t end = int32_t(source->SendMessage(kMsgDragQuery, kDragQueryEnd, 0));
  // One less than the number of cells, so 0 stands for a single cell and -1 is left to mean that
  // no highlight is showing.
  dropSpan = std::max(end - first, 0);
  Point p;
  GetGlobalMouse(&p);
  ScreenToClient(&p);
  const int32_t cell = CellAtPoint(p);
  // Places the block so that the pressed cell falls under the pointer: at cell 30 with offset 2
  // and span 4, the highlight is 28..32. It is cut short at the last cell.
  dropFirst = std::max(cell - dropOffset, 0);
  dropLast = std::min(dropFirst + dropSpan, count - 1);
  InvertDropRange(dropFirst, dropLast);
}

void CCellChart::OnDragOver(Point point) {
  if (dropSpan < 0) return;
  const int32_t cell = CellAtPoint(point);
  const int32_t first = std::max(cell - dropOffset, 0), last = std::min(first + dropSpan, count - 1);
  // The last cell follows from the first, the span and the count, so an unchanged first means the
  // highlight is already right.
  if (first == dropFirst) return;
  MoveDropRange(dropFirst, dropLast, first, last);
  dropFirst = first;
  dropLast = last;
}

void CCellChart::OnDragLeave() {
  if (dropSpan < 0) return;
  // The second inversion erases the highlight; setting dropSpan to -1 then stops OnPaint and later
  // drag messages from drawing it.
  InvertDropRange(dropFirst, dropLast);
  dropSpan = -1;
}

void CCellChart::OnDragTick() {
  if (dropSpan < 0 || columns <= 0) return;
  Point p;
  GetGlobalMouse(&p);
  ScreenToClient(&p);
  const int32_t cell = CellAtPoint(p);
  const int32_t row = cell / columns;
  // Being over the top row is enough to scroll up, and over the last full row to scroll down; the
  // pointer need not leave the grid.
  const bool up = row == topRow && row > 0;
  if (up || (row == topRow + visibleRows - 1 && topRow < rows - visibleRows)) {
    // The highlight leaves before the scroll and comes back once after it:
    // the paint of the uncovered row must not invert it as well.
    InvertDropRange(dropFirst, dropLast);
    const int32_t span = dropSpan;
    dropSpan = -1;
    SetTopRow(topRow + (up ? -1 : 1));
    // Paints the uncovered row now, while dropSpan is -1. Left for later, that paint would find
    // the highlight switched on again.
    UpdateWindow();
    dropSpan = span;
    InvertDropRange(dropFirst, dropLast);
  }
  // The rows have moved under a still pointer, so the drop range is worked out again from its
  // position.
  OnDragOver(p);
}

// ---- Window procedure ---------------------------------------------------------

LRESULT CCellChart::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      OnTimer(uint32_t(wParam));
      return 1;
    case WM_SIZE: {
      Rect client;
      // The new size is read from the window and not from the message. The base class still gets
      // the message afterwards.
      GetClientRect(&client);
      OnSizeChanged(0, client.right - client.left, client.bottom - client.top);
      return AFXHost::WindowProc(message, wParam, lParam);
    }
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_KEYDOWN:
      // Set before the handler runs, so OnKeyDown can withdraw it for a key it does not use.
      SetHandled(true);
      OnKeyDown(uint32_t(wParam), uint32_t(lParam) >> 16);
      return 1;
    case WM_KEYUP:
      OnKeyUp(uint32_t(wParam), uint32_t(lParam) >> 16);
      return 1;
    case WM_CHAR:
      SetHandled(true);
      OnTypedChar(uint32_t(wParam) & 0xFF);
      return 1;
    case WM_VSCROLL:  // vertical scroll: code in the low half, thumb position in the high
      OnVScroll(int32_t(wParam & 0xFFFF), int32_t(int16_t(uint32_t(wParam) >> 16)));
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMoved(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONDOWN:
      OnButtonDown(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      OnButtonUp(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case kMsgDragAccept:
      return AcceptsDrag(intptr_t(wParam), reinterpret_cast<AFXHost*>(lParam));
    case kMsgDragEnter:
      OnDragEnter(reinterpret_cast<AFXHost*>(lParam));
      return 1;
    case kMsgDragLeave:
      OnDragLeave();
      return 1;
    case kMsgDragOver:
      OnDragOver(PointFromParam(lParam));
      return 1;
    case kMsgDragQuery:
      return QuerySelection(int32_t(wParam), int32_t(lParam));
    case kMsgDragDrop:
      return OnDrop(intptr_t(wParam), intptr_t(lParam));
    case kMsgDragTick:
      OnDragTick();
      return 1;
    default:
      return CDragWnd::WindowProc(message, wParam, lParam);
  }
}
