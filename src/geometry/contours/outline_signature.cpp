// Contour length, outline signatures and the replacement and copying of the
// selected run of nodes.
#include "geometry/contours/outline_signature.h"

#include <cmath>
#include <cstdio>

#include "base/curve.h"
#include "geometry/contours/start_nodes.h"
#include "model/glyph/glyph.h"

namespace {

// Measures contours, writes an outline as text that can be compared wherever the shape lies, and
// replaces or copies a selected run of nodes. MeasureLength passes a MEASURE_LEN_ITERATOR to the
// contour's Walk, whose callbacks add to one whole-number total and keep the current point for the
// next segment. GetOutlineSignature and SignatureBody belong together, since the second relies on
// the item format of the first. ReplaceSelectedNodes may call SetStartNode before it edits, so
// that the run is contiguous by index.
double CurveLength(const CURVE& c) { return std::floor(c.ArcLength(10) + 0.5); }

}  // namespace

void MEASURE_LEN_ITERATOR::Move(LONGPOINT p, int) { start = current = p; }

void MEASURE_LEN_ITERATOR::Line(LONGPOINT p) {
  Add(HypotDistance(current, p));
  current = p;
}

void MEASURE_LEN_ITERATOR::Segment(const LONGPOINT seg[2]) {
  Add(HypotDistance(seg[0], seg[1]));
  current = seg[1];
}

void MEASURE_LEN_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  // Add cuts the running total down to a whole number, so the curve is rounded beforehand: 10.6
  // counts as 11, not 10.
  Add(CurveLength(CURVE(p0, p1, p2, p3)));
  current = p3;
}

void MEASURE_LEN_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) {
  // The arc raised to a cubic in the doubled units it comes in, and its
  // length halved: measured in those units it would count twice.
  const LONGPOINT c1((a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3), c2((c.x + 2 * b.x) / 3, (c.y + 2 * b.y) / 3);
  Add(std::floor(CURVE(a, c1, c2, c).ArcLength(10) / 2 + 0.5));
  // The running point is kept in undoubled units, because Line and Close measure from it.
  current = LONGPOINT(c.x / 2, c.y / 2);
}

void MEASURE_LEN_ITERATOR::Close() {
  Add(HypotDistance(current, start));
  current = start;
}

int32_t MeasureLength(const CONTOUR* c, int layer) {
  MEASURE_LEN_ITERATOR m;
  m.Begin();
  if (c) c->Walk(&m, layer, -1, 0);
  return m.length;
}

std::string GetOutlineSignature(const CONTOUR* c, int grid) {
  std::string out;
  if (!c || grid < 1) return out;
  const int L = c->layers;
  // Starting from zero gives the first item the absolute position, which is why SignatureBody
  // drops it.
  int32_t prevX[kMaxLayers] = {}, prevY[kMaxLayers] = {};
  char buf[32];
  for (int i = 0; i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    const int type = n->Type();
    out += type == nMOVE ? 'm' : type == nCURVE ? 'c' : type == nOFF ? 'o' : 'l';
    // Point 0 of a curve node is its end and 1 and 2 are its handles; this order follows the
    // drawing direction, so the next node's step starts from the end point.
    static constexpr int kCurveOrder[] = {1, 2, 0};
    static constexpr int kOnePoint[] = {0};
    const int* order = type == nCURVE ? kCurveOrder : kOnePoint;
    const int count = type == nCURVE ? 3 : 1;
    for (int k = 0; k < count; ++k)
      for (int l = 0; l < L; ++l) {
        const int32_t x = n->X(order[k], l, L), y = n->Y(order[k], l, L);
        // With a grid of 10, a step of 14 gives (14 + 5) / 10 = 1 and a step of 16 gives 2.
        std::snprintf(buf, sizeof buf, "%d,%d!", (x - prevX[l] + grid / 2) / grid, (y - prevY[l] + grid / 2) / grid);
        out += buf;
        // The unrounded coordinate is kept, so rounding errors do not add up along the outline.
        prevX[l] = x;
        prevY[l] = y;
      }
  }
  return out;
}

std::string SignatureBody(const std::string& signature) {
  // Searching from 1 passes over the first letter: "m10,20!l5,0!" gives "l5,0!", and a signature
  // of one item or none gives an empty string.
  const size_t next = signature.find_first_of("mlco", 1);
  return next == std::string::npos ? std::string() : signature.substr(next);
}

int ReplaceSelectedNodes(GLYPH* g, const CONTOUR* r) {
  if (!g || !r || r->nodeCount < 2 || g->nodeCount == 0 || r->layers != g->layers || !g->IsAnySelected()) return 0;
  // One contour only; a selection that runs over the contour's start is
  // made one run by starting the contour where the selection starts.
  int contour = -1, previous = -1;
  for (int i = 0; i < g->nodeCount; ++i) {
    if (!g->GetNode(i)->IsSelected()) continue;
    const int index = g->GetContourIndex(i);
    if (contour < 0) {
      contour = index;
    } else if (index != contour) {
      std::fputs("Different contours\n", stderr);
      return 0;
    }
    // With 0, 1, 4 and 5 selected in a contour of six line nodes at distinct points, the gap is
    // met at 4, and starting there makes the run 0 to 3. The scan must stop afterwards, as the
    // indices have changed.
    if (previous >= 0 && i != previous + 1) {
      if (g->GetNode(g->GetContourStart(i))->IsSelected()) SetStartNode(g, i);
      break;
    }
    previous = i;
  }
  int s = 0;
  while (!g->GetNode(s)->IsSelected()) ++s;
  int e = s;
  while (e + 1 < g->nodeCount && g->GetNode(e + 1)->IsSelected()) ++e;

  const int L = g->layers;
  NODE first, replacementFirst;
  NODE::Copy(&first, g->GetNode(s), L);
  NODE::Copy(&replacementFirst, r->GetNode(0), L);
  // Node s stays and stands for r's first node. For a run of 3 to 6 and an r of five nodes, 4 to 6
  // go and four nodes enter at 4.
  g->DeleteNodes(s + 1, e - s);
  g->InsertNodes(r, s + 1, 1, r->nodeCount - 1);
  for (int i = s + 1; i < s + r->nodeCount; ++i) {
    NODE* n = g->GetNode(i);
    for (int l = 0; l < L; ++l)
      NODE::Offset(n, L, l,
                   PackShortPoint(first.X(0, l, L) - replacementFirst.X(0, l, L),
                                  first.Y(0, l, L) - replacementFirst.Y(0, l, L)));
    n->header |= nSELECTED;
  }
  g->InvalidateCaches();
  return 1;
}

std::unique_ptr<CONTOUR> CopySelectedNodes(const CONTOUR* c) {
  if (!c || !c->IsAnySelected()) return nullptr;
  const int L = c->layers;
  auto out = std::make_unique<CONTOUR>(L);
  NODE held;
  bool holding = false;
  for (int i = 0; i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    if (!n->IsSelected()) {
      if (out->nodeCount > 1) return out;
      holding = false;  // a run of one node
      continue;
    }
    // The first node waits as a move record until a second selected one follows, so a lone node
    // leaves nothing in out. Only its end point is kept, because the curve leading to it is
    // outside the run.
    if (!holding && out->nodeCount == 0) {
      NODE::Init(&held, L, nMOVE);
      for (int l = 0; l < L; ++l) held.SetXY(0, l, L, n->X(0, l, L), n->Y(0, l, L));
      holding = true;
      continue;
    }
    if (holding) {
      out->AppendNode(&held);
      holding = false;
    }
    out->AppendNode(n);
  }
  if (out->nodeCount > 1) return out;
  return nullptr;
}
