// What the framework asks of the toolbar manager: the desktop area left
// free by docked bars, and the notices about windows and the display. The
// manager itself lives above the framework (src/toolbars) and registers
// here; without one the free desktop is the main screen less the menu bar.
#pragma once

#include <cstdint>

#include "platform/mac_types.h"
#include "platform/qd_color.h"

class LWindow;

class AFXToolbarServices {
 public:
  virtual ~AFXToolbarServices();
  // For an owner window its bounds less its bars; otherwise the screen that
  // holds `reference` (the main one without) less the bars at its edges.
  virtual void GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference);
  virtual void OnDisplayChanged() {}
  virtual void CloseToolbarsOfWindow(LWindow*) {}
  virtual void RepositionOwnedBars(LWindow*) {}
  virtual void SaveLayout() {}
  // The enabled answer for commands of modal toolbar windows.
  uint8_t state = 0;
};

AFXToolbarServices* AfxGetToolbarServices();
void AfxSetToolbarServices(AFXToolbarServices* services);
// The registered manager's answer, else the main screen less the menu bar.
void AfxGetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference);
// The main screen less the menu bar.
void AfxGetMainScreenRect(Rect* out);

// Rectangle helpers that QuickDraw has and platform/qd_color.h lacks.
inline void InsetRectBy(Rect* r, int dh, int dv) {
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right - dh);
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom - dv);
}
// Whether two rectangles share any point (QuickDraw's SectRect, answer only).
inline bool RectsMeet(const Rect& a, const Rect& b) {
  Rect common;
  return SectRect(a, b, &common);
}
inline bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
