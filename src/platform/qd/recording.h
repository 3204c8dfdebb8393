// What a port records while a region or a polygon is open (internal to the
// QuickDraw stand-in).
#pragma once

#include <vector>

#include "base/point.h"
#include "platform/qd/region.h"

struct MacPolygon;
struct QDLongPoint;

struct RegionRecording {
  // Lines drawn, as polylines; each MoveTo starts one.
  std::vector<std::vector<LONGPOINT>> contours;
  // Shapes framed (rectangles, ovals, regions), combined by exclusive or.
  MacRegion shapes;
};

void RecordPolygonMove(MacPolygon& poly, const QDLongPoint& p);
