/*
 * Turns mouse positions into a value from -8 to 8 and paints that value as a row of cells. Mouse
 * messages reach Press, Drag and Release, and the first two store a new value through Change,
 * which repaints and tells the target. ValueAt and CellRect convert in opposite directions between
 * points and cells, and both rely on the bounds and cell width that TakeBounds last stored, so it
 * has to run before either.
 */
#include "windows/hinting/delta_control.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"

namespace {

constexpr int32_t kCells = 17;  // -8 .. 8
constexpr int32_t kLabelHeight = 10;

}  // namespace

// The division drops the remainder: a width of 175 gives cells of 10 pixels and leaves 5 over at
// the right, where ValueAt still answers 8.
void CDeltaControl::TakeBounds() {
  GetClientRect(&bounds);
  // Seventeen cells share the width, so that the +8 cell ends inside it.
  cellWidth = (bounds.right - bounds.left) / kCells;
}

bool CDeltaControl::ValueAt(int32_t x, int32_t y, int32_t* out) const {
  // On false, *out is not written and the caller picks its own fallback. The width test also
  // prevents a division by zero. With cells of 10 pixels, x 35 from the left edge gives 3 - 8 =
  // -5; points beyond either end clamp to -8 or 8.
  if (y < bounds.top - 8 || y > bounds.bottom + 8 || cellWidth <= 0) return false;
  *out = std::clamp((x - bounds.left) / cellWidth - 8, -8, 8);
  return true;
}

Rect CDeltaControl::CellRect(int32_t v) const {
  const int32_t left = bounds.left + (v + 8) * cellWidth;
  return Rect{bounds.top, int16_t(left), int16_t(bounds.bottom - kLabelHeight), int16_t(left + cellWidth)};
}

void CDeltaControl::Change(int32_t v) {
  // Dragging inside one cell ends here, so the target hears only real changes. The value is stored
  // before the message goes out, so a handler that calls GetValue reads the new one.
  if (v == value) return;
  value = v;
  Invalidate();
  if (notifyTarget) notifyTarget->SendMessage(WM_COMMAND, kDeltaControlNotify, reinterpret_cast<LPARAM>(GetPane()));
}

void CDeltaControl::Press(Point p) {
  TakeBounds();
  // Kept before Change overwrites the value, because Drag returns to it when the pointer leaves
  // the row.
  pressValue = value;
  if (!ValueAt(p.h, p.v, &candidate)) candidate = value;
  Change(candidate);
  // With the capture, moves outside the control still arrive, which the fallback in Drag depends
  // on.
  SetCapture();
  tracking = 1;
}

void CDeltaControl::Drag(Point p) {
  if (!tracking) return;
  // Far above or below the row the value goes back to the press's.
  if (!ValueAt(p.h, p.v, &candidate)) candidate = pressValue;
  Change(candidate);
}

void CDeltaControl::Release() {
  // The value was already sent during the press or drag, so letting go only ends the tracking.
  if (HasCapture()) ReleaseCapture();
  tracking = 0;
}

void CDeltaControl::Paint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  TakeBounds();
  const COLORWORD background = GetSysColor(15);
  dc.FillSolidRect(RectLTRB(bounds.left, bounds.top, bounds.right, bounds.bottom), background);
  for (int32_t v = -8; v <= 8; ++v) {
    // The middle cell stays plain background, yet a press there still picks 0.
    if (v == 0) continue;
    // A value of -3 marks cells -3, -2 and -1 with state 1; a value of 2 marks cells 1 and 2 with
    // state 2; 0 marks none.
    const int state = (value < 0 && value <= v && v <= 0) ? 1 : (value > 0 && 0 <= v && v <= value) ? 2 : 0;
    const Rect r = CellRect(v);
    const COLORWORD fill = state == 1 ? RGB(255, 0, 0) : state == 2 ? RGB(0, 0, 255) : background;
    dc.FillSolidRect(RectLTRB(r.left, r.top, r.right, r.bottom), fill);
    // A sunken edge: light right and bottom, dark (or black) left and top.
    const COLORWORD light = GetSysColor(8), dark = state ? RGB(0, 0, 0) : GetSysColor(7);
    dc.FillSolidRect(RectLTRB(r.left, r.bottom - 1, r.right, r.bottom), light);
    dc.FillSolidRect(RectLTRB(r.right - 1, r.top, r.right, r.bottom), light);
    dc.FillSolidRect(RectLTRB(r.left, r.top, r.right - 1, r.top + 1), dark);
    dc.FillSolidRect(RectLTRB(r.left, r.top, r.left + 1, r.bottom - 1), dark);
    if (state) dc.FillSolidRect(RectLTRB(r.left, r.bottom, r.right, r.bottom + 2), RGB(0, 0, 0));
    // The amount under the cell in the stock digits, inverted against the
    // face.
    dc.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
    dc.DrawNumber((r.left + r.right) / 2 + 1, bounds.bottom - 6, std::abs(v), 2, notSrcXor);
  }
}

LRESULT CDeltaControl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      Press(PointFromParam(lParam));
      return 1;
    case WM_MOUSEMOVE:
      Drag(PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      Release();
      return 1;
    case WM_SIZE: {
      const LRESULT r = AFXHost::WindowProc(message, wParam, lParam);
      TakeBounds();
      Invalidate();
      return r;
    }
    case WM_PAINT:
      Paint();
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}
