// CGraphWnd: a small child window that plots polylines of integer points
// over a grid and lets the person select, drag, insert, delete and nudge
// their points, each polyline under its own limits. The axis-map and
// interpolation dialogs each edit one polyline with it. The editing itself
// (hit test, moving a point under the limits, inserting a point) works on a
// polyline and a view mapping alone, without the window.
//
// IsPointNear is the square-neighbourhood test the editing tools share.
#pragma once

#include <cstdint>
#include <vector>

#include "base/exarray.h"
#include "base/point.h"
#include "base/view_map.h"
#include "framework/afx_host.h"

// True when b lies within d of a in both directions.
bool IsPointNear(LONGPOINT a, LONGPOINT b, int32_t d);

// One polyline: points in graph units with strictly rising x, the device
// area the last move touched, and its limits.
struct GRAPHCURVE {
  enum : uint16_t {
    kLowerX = 1,
    kLowerY = 2,
    kUpperX = 4,
    kUpperY = 8,
    kEndsHorizontal = 4096,  // the end points move only along x
    kEndsVertical = 8192,    // the end points move only along y
  };
  EXARRAY<LONGPOINT> points;
  int32_t dirty[4] = {0, 0, 0, 0};  // left, top, right, bottom
  uint16_t flags = 0;
  int32_t lowerX = 0, lowerY = 0, upperX = 0, upperY = 0;

  GRAPHCURVE() { points.growStep = 1; }
  void Init(uint16_t flags, int32_t lowerX, int32_t lowerY, int32_t upperX, int32_t upperY);
  void AddPoint(int32_t x, int32_t y);
  int32_t Count() const { return points.count; }
  LONGPOINT At(int32_t i) const { return points.data[i]; }
};

class CGraphWnd : public AFXHost {
 public:
  // Display flags.
  enum : uint16_t { kAxes = 2, kTickLabels = 4, kMarkers = 8, kEndValues = 16 };
  // Notifications to the parent (kMsgPanelCommand with the sub-code).
  enum : int32_t { kPointMoved = 1001, kPointDeleted = 1002, kSelectionChanged = 1003, kCurveChanged = 2029 };

  CGraphWnd();
  ~CGraphWnd() override;
  int Create(const Rect& rect, AFXHost* parent, int32_t id);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The window takes the polyline.
  void AddCurve(GRAPHCURVE* curve);
  void DeleteCurves();
  GRAPHCURVE* Curve(int32_t i) const { return i >= 0 && i < int32_t(curves.size()) ? curves[size_t(i)] : nullptr; }
  void ClearSelection(bool redraw);
  void SelectPoint(int32_t point, int32_t curve, bool redraw);
  void UpdateLayout();

  // Moves point i of the polyline towards `wanted` under its limits and
  // fills the polyline's dirty rectangle.
  static void MovePoint(GRAPHCURVE* curve, const VIEWMAP& map, int32_t i, LONGPOINT wanted);
  // The point (t 0) or segment (t its parameter) under the mouse, or -1.
  static int32_t HitTest(const GRAPHCURVE& curve, const VIEWMAP& map, LONGPOINT mouse, double* t);
  // A point on segment i at t, put at index i.
  static void InsertPoint(GRAPHCURVE* curve, int32_t i, double t);
  // Redraws a polyline's dirty rectangle (device pixels) grown by the
  // margins on each side.
  void RedrawDirty(const GRAPHCURVE& curve, int32_t before, int32_t up, int32_t after, int32_t down);

  // The mouse and the keys, as the messages give them.
  void OnMouseDown(LONGPOINT mouse, uint32_t modifiers, bool secondary);
  void OnMouseMove(LONGPOINT mouse);
  void OnMouseUp();
  void OnSecondaryDown();
  bool OnArrowKey(uint32_t key, uint32_t modifiers);
  void OnPaint();

  // Shown range and look, set by the owner.
  int32_t lowerX = 0, upperX = 1000, lowerY = 0, upperY = 1000;
  uint16_t displayFlags = 0;
  int16_t labelDivisorX = 1, labelDivisorY = 1;
  int32_t gridStepX = 0, gridStepY = 0;
  VIEWMAP viewMap;
  std::vector<GRAPHCURVE*> curves;
  bool dragging = false;
  int32_t dragCurve = -1, dragPoint = -1;
  int32_t selectedPoint = -1, selectedCurve = -1;
  double hitT = 0.0;
  int16_t tickSpacingY = 10, tickSpacingX = 10;
  int32_t firstTickX = 0, firstTickY = 0, lastTickX = 0, lastTickY = 0;
  int32_t marginTopRight = 18, marginLeftBottom = 18;
  int32_t maxPoints = -1;

 private:
  void Notify(int32_t code, LPARAM value);
  void RedrawMarker(LONGPOINT device);
  // Where the drag's point goes for the mouse at M (graph units).
  void DragTo(LONGPOINT m);
};
