// Builds small outlines for the model tests: each node is a type and its
// points, given per layer as {x, y} pairs in point-major order.
#pragma once

#include <initializer_list>
#include <vector>

#include "model/outline/contour.h"

inline NODE MakeNode(uint16_t header, const std::vector<std::vector<std::pair<int, int>>>& pts, int layers) {
  NODE n;
  NODE::Init(&n, layers, header);
  for (size_t p = 0; p < pts.size(); ++p)
    for (int l = 0; l < layers; ++l) n.SetXY(static_cast<int>(p), l, layers, pts[p][l].first, pts[p][l].second);
  return n;
}

// One-layer helpers: a point is the same in every layer unless given per layer.
inline NODE Pt(uint16_t header, int x, int y, int layers = 1) {
  NODE n;
  NODE::Init(&n, layers, header);
  for (int l = 0; l < layers; ++l) n.SetXY(0, l, layers, x, y);
  return n;
}

inline NODE Curve(int x1, int y1, int x2, int y2, int x, int y, int layers = 1) {
  NODE n;
  NODE::Init(&n, layers, nCURVE);
  for (int l = 0; l < layers; ++l) {
    n.SetXY(0, l, layers, x, y);
    n.SetXY(1, l, layers, x1, y1);
    n.SetXY(2, l, layers, x2, y2);
  }
  return n;
}

inline void Add(CONTOUR& c, const NODE& n) { c.AppendNode(&n); }

// A node with the same point in every layer of `c`.
inline void AddPoint(CONTOUR& c, uint16_t type, int x, int y) { Add(c, Pt(type, x, y, c.layers)); }

// A closed rectangle of lines, (x0, y0) to (x1, y1), counter-clockwise.
inline void AddRect(CONTOUR& c, int x0, int y0, int x1, int y1) {
  AddPoint(c, nMOVE, x0, y0);
  AddPoint(c, nLINE, x1, y0);
  AddPoint(c, nLINE, x1, y1);
  AddPoint(c, nLINE, x0, y1);
}

// A closed square of lines, (x, y) to (x + s, y + s), counter-clockwise.
inline void AddSquare(CONTOUR& c, int x, int y, int s) { AddRect(c, x, y, x + s, y + s); }

// The number of contours (move nodes).
inline int CountContours(const CONTOUR& c) {
  int n = 0;
  for (int i = 0; i < c.nodeCount; ++i) n += c.GetNode(i)->Type() == nMOVE;
  return n;
}

// Types and point 0 of every node in layer 0, for compact comparisons.
inline std::vector<std::vector<int>> Dump(const CONTOUR& c, int layer = 0) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < c.nodeCount; ++i) {
    const NODE* n = c.GetNode(i);
    std::vector<int> row = {n->Type(), n->X(0, layer, c.layers), n->Y(0, layer, c.layers)};
    if (n->Type() == nCURVE)
      for (int p = 1; p <= 2; ++p) {
        row.push_back(n->X(p, layer, c.layers));
        row.push_back(n->Y(p, layer, c.layers));
      }
    out.push_back(row);
  }
  return out;
}
