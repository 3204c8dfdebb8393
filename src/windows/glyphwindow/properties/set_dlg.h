// CSetDlg: the modal entry of a segment's end point for the editing tools.
// The end point is typed as absolute coordinates, as an offset from the
// start point, or as an angle (degrees) and a distance; each field that
// changes recomputes the others from the end point, rounded to whole
// units. The caller sets both points (and a title when it wants one) and
// reads x2, y2 back after OK (900).
#pragma once

#include <cstdint>
#include <string>

#include "framework/dialogs.h"

class CSetDlg : public AFXDialog {
 public:
  explicit CSetDlg(AFXHost* parent);
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The other fields from the two points.
  void Recalculate();
  void OnAngleChanged();
  void OnXChanged();
  void OnYChanged();
  void OnDistanceChanged();
  void OnDxChanged();
  void OnDyChanged();

  int16_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;  // glyph coordinates
  double angle = 0, distance = 0;
  std::string title;

 private:
  // The end point from the angle and distance, rounded.
  void EndFromPolar();
  void PushFields();
  bool ready_ = false;
};
