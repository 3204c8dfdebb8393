// CCellChart: the scrolling grid of equal cells of the font window, with a
// selection of cells. It knows nothing of fonts: cells are numbered in
// reading order, one selection bit each (the set grows with the cell
// count), with a current cell, an anchor for mouse ranges, a typed prefix
// for searches, hand scrolling with the space bar held, autoscroll while a
// selection is dragged past an edge, and runs of selected cells dragged to
// another grid over the draggable window's protocol. Each visible cell is
// painted by DrawCell, which a derived chart replaces.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/dragdrop/drag_wnd.h"

class AFXDC;
class CScrollBar;

// Selection questions (kMsgDragQuery) one grid asks the grid it drags from.
enum : int32_t {
  kDragQueryOffset = 1,
  kDragQueryFirst = 2,
  kDragQueryEnd = 3,
  kDragQueryLast = 4,
  kDragQueryIsSelected = 5,
  kDragQueryCount = 6,
};

// The autoscroll timer while the button is held.
inline constexpr uint32_t kAutoscrollTimer = 1;

class CCellChart : public CDragWnd {
 public:
  // At most this many cells (owners keep their counts within it).
  static constexpr int32_t kMaxCells = 131072;
  enum : uint32_t { kStyleDragOut = 1, kStyleMultiple = 2 };

  explicit CCellChart(AFXHost* parent = nullptr);
  ~CCellChart() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  virtual void FindByTypedText(const char* prefix) { (void)prefix; }
  virtual void ContextClickCurrentCell();
  virtual void DrawCell(AFXDC& dc, const Rect& rect, int32_t cell, bool isCurrent, bool isSelected, intptr_t value);
  virtual intptr_t BeginDrawCells(AFXDC& dc) {
    (void)dc;
    return 0;
  }
  virtual void EndDrawCells(AFXDC& dc, intptr_t value) {
    (void)dc;
    (void)value;
  }
  virtual void GetCellRect(int32_t cell, Rect* rect) const;
  virtual void FrameSelectedRun(int32_t first, int32_t last);
  virtual void MoveDropRange(int32_t oldFirst, int32_t oldLast, int32_t newFirst, int32_t newLast);
  virtual void InvertDropRange(int32_t first, int32_t last);
  virtual void SelectRange(int32_t first, int32_t last);
  virtual void InvalidateCell(int32_t cell);
  virtual void InvalidateCells(int32_t first, int32_t last);
  virtual void UpdateScrollBar();
  virtual int SetCellCount(int32_t count, bool clear, bool repaint);
  virtual int32_t CellAtPoint(Point point) const;
  virtual int Create(const Rect& rect, AFXHost* parent, int32_t id);
  virtual void OnPaint();
  virtual void OnTimer(uint32_t timer);
  virtual void OnDragTick();
  virtual LRESULT OnDrop(intptr_t kind, intptr_t value) {
    (void)kind;
    (void)value;
    return 0;
  }
  virtual LRESULT AcceptsDrag(intptr_t kind, AFXHost* source) {
    (void)kind;
    (void)source;
    return 0;
  }
  virtual LRESULT QuerySelection(int32_t what, int32_t cell);
  virtual void OnDragEnter(AFXHost* source);
  virtual void OnDragLeave();
  virtual void OnDragOver(Point point);

  // Mouse and keys (the window procedure's handlers).
  virtual void OnButtonDown(uint32_t modifiers, Point point);
  virtual void OnMouseMoved(uint32_t modifiers, Point point);
  virtual void OnButtonUp(uint32_t modifiers, Point point);
  virtual void OnKeyDown(uint32_t key, uint32_t modifiers);
  virtual void OnKeyUp(uint32_t key, uint32_t modifiers);
  virtual void OnTypedChar(uint32_t character);
  virtual void OnSizeChanged(int32_t kind, int32_t width, int32_t height);
  virtual void OnVScroll(int32_t code, int32_t position);

  // The drag data (the current cell + 1: never 0).
  intptr_t GetDragData(Point point) override;
  void DrawDragFeedback(Point point) override;
  void EraseDragFeedback(Point point) override;
  // A press on a selected cell that did not become a drag selects the
  // cell alone.
  void OnDragPressClick(int32_t cell) override;

  void ClearSelection();
  int32_t CountSelected() const;
  int IsSelected(int32_t cell) const;
  int AnySelected() const;
  int32_t GetFirstSelected();
  int32_t GetLastSelected();
  void SetSelected(int32_t cell, bool on);
  void AddRange(int32_t first, int32_t last);
  void DeselectRange(int32_t first, int32_t last);
  void DeselectAll();
  void SetCurrentCell(int32_t cell);
  void SetTopRow(int32_t row);
  void EnsureVisible(int32_t first, int32_t last);
  void RecalcLayout();
  int32_t CellFromPoint(int32_t x, int32_t y) const;
  void NotifySelection(LPARAM lParam = 0);
  void SetScrollBar(CScrollBar* bar) { scrollBar = bar; }

  uint32_t styleFlags = 3;
  uint32_t lastKeyTime = 0;
  char typedPrefix[64] = {};
  int32_t firstSelected = -1;
  int32_t lastSelected = -1;
  std::vector<uint32_t> selection;  // one bit a cell, words for the cell count
  uint32_t toggleOffDrag = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t visibleRows = 0;
  int32_t topRow = 0;
  int32_t count = 0;
  int32_t currentCell = 0;
  int32_t anchorCell = -1;
  uint32_t mouseHeld = 0;
  int32_t firstVisible = 0;
  int32_t lastVisible = -1;
  int32_t previousCurrent = 0;
  int32_t dropFirst = -1;
  int32_t dropLast = -1;
  int32_t dropOffset = 0;
  int32_t dropSpan = -1;
  uint32_t spaceHeld = 0;
  uint32_t handScrolling = 0;
  uint32_t spaceUsed = 0;
  Point handPoint{0, 0};
  int32_t cellWidth = 20;
  int32_t cellHeight = 20;
  int16_t handCursor = 172;
  CScrollBar* scrollBar = nullptr;

 protected:
  // Marks a rectangle of the grid (client coordinates) for repainting.
  void InvalidateClientRect(Rect r);
  // Posts a mouse message at the current cell (Return, Enter, space).
  void PostAtCurrentCell(uint32_t message);
  // Extends the selection after a navigation key moved the current cell.
  void MoveCurrentByKey(int32_t cell, uint32_t modifiers);
  void RepaintSelectedVisible();
  int32_t PageRows() const { return visibleRows - 2 > 2 ? visibleRows - 2 : 2; }
};
