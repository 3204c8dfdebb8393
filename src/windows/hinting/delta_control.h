// CDeltaControl: the row of 17 cells in which a delta shift from -8 to +8
// eighths of a pixel is picked by a click or a drag. Negative values fill
// the cells from the value up to 0 in red, positive ones from 0 up to the
// value in blue. Every change the mouse makes is sent at once to
// `notifyTarget` as the command 0xE001A028 (control 41000's notification).
#pragma once

#include <cstdint>

#include "framework/afx_host.h"

inline constexpr uint32_t kDeltaControlNotify = 0xE001A028;

class CDeltaControl : public AFXHost {
 public:
  CDeltaControl() = default;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  int32_t GetValue() const { return value; }
  // The value a point of the control gives (x, y in its coordinates);
  // false when the point lies more than 8 pixels above or below the row.
  bool ValueAt(int32_t x, int32_t y, int32_t* out) const;
  // The cell of value v (nothing is drawn for 0).
  Rect CellRect(int32_t v) const;
  // Takes the client rectangle (after a size change).
  void TakeBounds();

  int32_t value = 0;
  int32_t tracking = 0;
  int32_t candidate = 0;
  int32_t pressValue = 0;
  AFXHost* notifyTarget = nullptr;
  Rect bounds{0, 0, 0, 0};
  int32_t cellWidth = 0;

 private:
  void Press(Point p);
  void Drag(Point p);
  void Release();
  void Change(int32_t v);
  void Paint();
};
