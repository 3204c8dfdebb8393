// CByteList: a one-row strip of equal cells that scrolls sideways, with one
// selected cell, keyboard navigation, type-ahead, panning while the space
// bar is held and a cell dragged out through CDragWnd's protocol. What a
// cell shows and what opening, typing and selecting mean belong to a
// derived strip (the glyph window's CGlyphsBar).
#pragma once

#include <cstdint>
#include <string>

#include "controls/dragdrop/drag_wnd.h"

class AFXDC;

// The strip's typed text keeps at most this many bytes, never a cut
// character.
inline constexpr size_t kByteListTypeLimit = 63;

class CByteList : public CDragWnd {
 public:
  explicit CByteList(AFXHost* parent = nullptr);
  ~CByteList() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  int32_t count = 0;
  int32_t visibleCount = 0;
  int32_t firstVisible = 0;
  int32_t cellWidth = 20, cellHeight = 20;
  int32_t selected = 0;
  int32_t stripId = 0;
  int32_t buttonDown = 0;
  int32_t spaceHeld = 0;
  int32_t panning = 0;
  Point panPoint{0, 0};
  int16_t handCursorId = 172;
  int64_t lastTypeTime = 0;
  std::string typeBuffer;
  int32_t hasCloseBox = 0;
  Rect closeBox{0, 0, 0, 0};

  // The strip's operations, with their defaults.
  virtual void EndDraw(AFXDC& dc, intptr_t context) {
    (void)dc;
    (void)context;
  }
  virtual intptr_t BeginDraw(AFXDC& dc) {
    (void)dc;
    return 0;
  }
  virtual void DrawCell(AFXDC& dc, const Rect& rect, int32_t index, bool isSelected, intptr_t context);
  virtual void CellSpan(int32_t index, int32_t* left, int32_t* right) const;
  virtual void CellRect(int32_t index, Rect* rect) const;
  virtual void OnCloseBox(int32_t) {}
  virtual void InvalidateCell(int32_t index);
  virtual bool SetCount(int32_t n);
  virtual int32_t CellFromPoint(Point point) const;
  virtual void OnCountChanged() {}
  // The typed text so far (a new text after a pause of a second).
  virtual void TypeAhead(const std::string& text) { (void)text; }
  // A press and release chose the selected cell with the mouse (after the
  // selection notification to the main frame).
  virtual void OnMouseSelected() {}
  virtual LRESULT QueryDropAction(int32_t query, intptr_t argument);

  void ScrollTo(int32_t first);
  void EnsureVisible(int32_t index);
  void Select(int32_t index);
  // Adds typed text to the type-ahead buffer (restarted after a second
  // without typing) and hands the buffer to TypeAhead.
  void TypeText(const std::string& text);

  // Events (client points).
  void OnLButtonDown(uint32_t flags, Point point);
  void OnMouseMove(uint32_t flags, Point point);
  void OnLButtonUp(uint32_t flags, Point point);
  void OnKeyDown(uint32_t key, uint32_t modifiers);
  void OnKeyUp(uint32_t key);
  void OnWheel(uint32_t modifiers, int32_t delta);
  void Paint();

  // CDragWnd: the dragged value is the selected cell.
  intptr_t GetDragData(Point point) override;
  intptr_t GetDropFlags() override { return 2; }
  // A press on the selected cell that did not become a drag: the cell
  // stays selected.
  void OnDragPressClick(int32_t index) override { Select(index); }

 protected:
  // Opens the selected cell as a double click would (modifier flags).
  void PostOpen(uint32_t flags);
};
