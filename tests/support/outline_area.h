// Measures of filled outlines, independent of the overlap engine: outlines
// are flattened finely in double precision, the area of their non-zero fill
// is integrated scan line by scan line, and crossings between contours are
// counted segment against segment.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/curve.h"
#include "model/outline/contour.h"
#include "model/outline/contour_iterator.h"

using Polygon = std::vector<DOUBLEPOINT>;

// Every contour of one layer as a closed polygon (the first point is not
// repeated); curves and quadratic arcs are cut into `steps` chords each.
class PolygonCollector : public CONTOUR_ITERATOR {
 public:
  std::vector<Polygon> polygons;
  int steps = 64;

  void Begin() override {}
  void Move(LONGPOINT p, int) override {
    polygons.emplace_back();
    Add(p.x, p.y);
  }
  void Line(LONGPOINT p) override { Add(p.x, p.y); }
  void Segment(const LONGPOINT s[2]) override { Add(s[1].x, s[1].y); }
  void Curve(LONGPOINT a, LONGPOINT b, LONGPOINT c, LONGPOINT d) override {
    for (int i = 1; i <= steps; ++i) {
      const double t = double(i) / steps, u = 1 - t;
      Add(u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
          u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y);
    }
  }
  // Doubled coordinates.
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) override {
    for (int i = 1; i <= steps; ++i) {
      const double t = double(i) / steps, u = 1 - t;
      Add((u * u * a.x + 2 * u * t * b.x + t * t * c.x) / 2, (u * u * a.y + 2 * u * t * b.y + t * t * c.y) / 2);
    }
  }
  void Close() override {}
  void End() override {
    for (Polygon& p : polygons)
      while (p.size() > 1 && p.back() == p.front()) p.pop_back();
  }

 private:
  void Add(double x, double y) {
    if (polygons.empty()) polygons.emplace_back();
    Polygon& p = polygons.back();
    if (p.empty() || p.back() != DOUBLEPOINT(x, y)) p.emplace_back(x, y);
  }
};

std::vector<Polygon> FlattenOutline(const CONTOUR& c, int layer = 0, int steps = 64);

// The exact signed area of one layer of an outline (positive counter-
// clockwise, y up): the shoelace sum with the closed forms of cubic and
// quadratic Bezier pieces.
class AreaCollector : public CONTOUR_ITERATOR {
 public:
  double twice = 0;  // twice the area
  void Begin() override {}
  void Move(LONGPOINT p, int) override { start = current = DOUBLEPOINT::FromLong(p); }
  void Line(LONGPOINT p) override { To(DOUBLEPOINT::FromLong(p)); }
  void Segment(const LONGPOINT s[2]) override { Line(s[1]); }
  void Curve(LONGPOINT, LONGPOINT b, LONGPOINT c, LONGPOINT d) override {
    const DOUBLEPOINT p0 = current, p1 = DOUBLEPOINT::FromLong(b), p2 = DOUBLEPOINT::FromLong(c),
                      p3 = DOUBLEPOINT::FromLong(d);
    twice += (6 * X(p0, p1) + 3 * X(p0, p2) + X(p0, p3) + 3 * X(p1, p2) + 3 * X(p1, p3) + 6 * X(p2, p3)) / 10;
    current = p3;
  }
  // Doubled coordinates.
  void Quad(LONGPOINT, LONGPOINT b, LONGPOINT c, int) override {
    const DOUBLEPOINT p0 = current, p1(b.x / 2.0, b.y / 2.0), p2(c.x / 2.0, c.y / 2.0);
    twice += (2 * X(p0, p1) + 2 * X(p1, p2) + X(p0, p2)) / 3;
    current = p2;
  }
  void Close() override { To(start); }
  void End() override {}

 private:
  DOUBLEPOINT start, current;
  static double X(DOUBLEPOINT a, DOUBLEPOINT b) { return a.x * b.y - a.y * b.x; }
  void To(DOUBLEPOINT p) {
    twice += X(current, p);
    current = p;
  }
};

double ExactSignedArea(const CONTOUR& c, int layer = 0);

// Sum of the polygons' signed areas (positive counter-clockwise, y up).
double SignedArea(const std::vector<Polygon>& polygons);

// Distance from a point to the nearest segment of the polygons.
double DistanceToOutline(const std::vector<Polygon>& polygons, DOUBLEPOINT p);

// Area of the non-zero fill: the covered length of every scan line, summed
// at the middles of bands `dy` high.
double NonZeroArea(const std::vector<Polygon>& polygons, double dy = 0.25);

// The points where segments of different polygons cross properly (segments
// that only touch or run along each other do not count); with `self` also
// where non-adjacent segments of one polygon cross.
std::vector<DOUBLEPOINT> ContourCrossings(const std::vector<Polygon>& polygons, bool self = false);

int CountContourCrossings(const std::vector<Polygon>& polygons, bool self = false);
