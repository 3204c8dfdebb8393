// CDragWnd: the base of the windows that drag a piece of their own data
// onto other windows of the program (the font window's cell grid, the byte
// list, the glyph canvas). It speaks the host drag protocol of host_drag.h
// as a source, frames itself in green while it drags, and keeps telling an
// accepting target that the mouse rests over it (timer 111, 150 ms), so
// that the target can scroll. What is dragged is opaque here: a derived
// window gives it (GetDragData) and the target reads it.
#pragma once

#include <cstdint>

#include "controls/dragdrop/host_drag.h"

// The source's drag timer and its interval.
inline constexpr uint32_t kDragTimer = 111;
inline constexpr uint32_t kDragTimerMilliseconds = 150;

// A press on an item that the window may drag out (a selected cell of a
// grid or a strip): it becomes the drag of the item once the mouse has
// moved more than `slop` pixels either way from `point`, and a click on
// the item when the button comes up first. The item stays after the drag
// has begun: it is what is dragged.
struct DRAGPRESS {
  int32_t pending = 0;
  int32_t item = -1;
  Point point{0, 0};
  int16_t slop = 0;
};

class CDragWnd : public AFXHost, public CHostDragSource {
 public:
  explicit CDragWnd(AFXHost* parent = nullptr) : AFXHost(parent) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Non-zero: the cursor is set again on every move, not only when the
  // acceptance changes (CHostDragSource::NeedsCursorUpdate).
  void SetDragCursor(bool accepts) override;
  virtual void OnAcceptChanged(bool accepts) { (void)accepts; }
  // The rectangle the green feedback frames (client coordinates).
  virtual void GetDragRect(Rect* rect) { GetClientRect(rect); }
  virtual void DrawDragFeedback(Point point);
  virtual void EraseDragFeedback(Point point);
  // 0: no drag starts at that point.
  virtual intptr_t GetDragData(Point point) {
    (void)point;
    return 0;
  }
  virtual intptr_t GetDropFlags() { return 0; }
  virtual void BeginDrag(Point point);
  // The drop's answer of the target (0 without a drop).
  virtual LRESULT EndDrag(Point point, bool cancelled);
  virtual void DragMove(Point point);
  virtual void CancelDrag() { EndDrag(Point{0, 0}, true); }
  virtual void OnDragTimer();

  // Arms a press on the item at `point`.
  void ArmDragPress(Point point, int32_t item, int16_t slop);
  // A move with the button down: past the slop the armed press becomes the
  // drag, and a drag follows the mouse. True when the move was theirs.
  bool DragPressMove(Point point);
  // The release: a drag ends with its drop, and an armed press that stayed
  // within its slop is a click on its item (OnDragPressClick). True when
  // either was under way.
  bool DragPressRelease(Point point);
  virtual void OnDragPressClick(int32_t item) { (void)item; }

  int32_t dragDisabled = 0;
  int32_t feedbackArg = 0;
  DRAGPRESS dragPress;

 private:
  // The acceptance hook runs with the cursor (CHostDragSource calls
  // ShowFeedback where the acceptance is decided).
  void ShowFeedback(bool accepts) override { OnAcceptChanged(accepts); }
  // The drag rectangle in port coordinates; false without a pane.
  bool PortDragRect(Rect* r);
};
