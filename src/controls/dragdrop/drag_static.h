// Drag-source statics: CDragStaticCtrl holds the mouse from a press and
// speaks the host drag protocol with the hosts under the pointer (a green
// two-pixel frame shows on it while dragging); CDragStatic turns the frame
// off, drags data 4 and answers questions about a value of its owner's.
#pragma once

#include <cstdint>

#include "controls/dragdrop/host_drag.h"

class CDragStaticCtrl : public AFXHost, public CHostDragSource {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  virtual Rect GetDragRect();
  virtual void DrawHighlight(Point point);
  // Redraws only the two-pixel ring the highlight covers.
  virtual void EraseHighlight();
  // 0: a press starts no drag.
  virtual intptr_t GetDragData(Point) { return 0; }
  virtual intptr_t GetDropData() { return 0; }
  virtual void BeginDrag(Point point);
  virtual void EndDrag(Point point, bool cancelled);
  virtual void DragMove(Point point);
  virtual void CancelDrag();
  virtual void NotifyCancel() { NotifyHostCancel(); }

 protected:
  // Only ever the base of a static that drags something.
  CDragStaticCtrl() = default;
};

class CDragStatic : public CDragStaticCtrl {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DrawHighlight(Point) override {}
  void EraseHighlight() override {}
  intptr_t GetDragData(Point) override { return 4; }
  // Kind 1: the value at valuePointer (-1 without one); others: 0.
  virtual intptr_t GetValue(int32_t kind);

  int32_t* valuePointer = nullptr;
};
