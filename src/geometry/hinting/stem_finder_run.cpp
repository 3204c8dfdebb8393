// The automatic hint analysis of one glyph layer: collect the nearly
// straight edges, pair opposite edges into stems, add ghost hints for nodes
// that lie on alignment zones.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/point.h"
#include "base/rounding.h"
#include "geometry/hinting/stem_finder.h"
#include "model/glyph/glyph.h"

namespace {

using SPOINT = __POINT<short, short>;

SPOINT PointOf(const NODE* n, int p, int layer, int layers) {
  return SPOINT(n->X(p, layer, layers), n->Y(p, layer, layers));
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Sets cells c1 + 1 .. c2 - 1 (within 0 .. 255); cell 8k + j is bit 7 - j
// of byte k. Whole bytes are filled at once.
void SetCells(uint8_t* coverage, int c1, int c2) {
  if (c1 > c2) std::swap(c1, c2);
  if (c2 - c1 <= 2) return;
  const int first = std::max(c1 + 1, 0), last = std::min(c2 - 1, 255);
  if (first > last) return;
  const int fb = first >> 3, lb = last >> 3;
  const uint8_t head = uint8_t(0xFF >> (first & 7)), tail = uint8_t(0xFF << (7 - (last & 7)));
  if (fb == lb) {
    coverage[fb] |= uint8_t(head & tail);
    return;
  }
  coverage[fb] |= head;
  for (int k = fb + 1; k < lb; ++k) coverage[k] = 0xFF;
  coverage[lb] |= tail;
}

}  // namespace

int STEMFINDER::AddSegmentSpan(EXARRAY<EDGERECORD>* list, int r, int position, int start, int end, int node) {
  EDGERECORD* e;
  if (r < 0) {
    r = list->count;
    e = list->GetAt(r);
    std::fill(e->coverage, e->coverage + 32, uint8_t(0));
    e->length = 0;
    e->position = position;
  } else {
    e = list->GetAt(r);
    if (std::abs(end - start) > std::abs(e->length)) e->position = position;
  }
  // Horizontal edges cover x cells, vertical edges y cells.
  const bool horizontal = list == hEdges;
  const int c1 = horizontal ? view.ToDeviceX(start) : view.ToDeviceY(start);
  const int c2 = horizontal ? view.ToDeviceX(end) : view.ToDeviceY(end);
  SetCells(e->coverage, c1, c2);
  e->length += end - start;
  e->node = node;
  return r;
}

void STEMFINDER::AddSegment(uint32_t pa, uint32_t pb, int node, int mode, bool strong) {
  if (pa == pb) return;
  SPOINT a = SPOINT::FromPacked(pa), b = SPOINT::FromPacked(pb);
  // Neither nearly vertical nor nearly horizontal: a unit component below
  // 0.08 needs that component under 0.09 of the other one.
  const int adx = std::abs(int(b.x) - a.x), ady = std::abs(int(b.y) - a.y);
  if (100 * adx >= 9 * ady && 100 * ady >= 9 * adx) return;
  // Which of the two: a unit component below 0.07 of the other one is
  // below 0.08 of the length, one above it is not; only between them is the
  // length needed.
  bool vertical = 100 * adx < 7 * ady, horizontal = 100 * ady < 7 * adx;
  if (!vertical && !horizontal) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / len, uy = dy / len;
    vertical = std::fabs(ux) < 0.08 && uy != 0;
    horizontal = !vertical && std::fabs(uy) < 0.08 && ux != 0;
  }
  const double f = strong ? 2.3 : 1.3;
  if (vertical) {
    int ay = a.y, by = b.y, position = 0;
    if (mode == 1) {
      by = ay + RoundToLong(f * (by - ay));
      position = a.x;
    } else if (mode == 2) {
      ay = by - RoundToLong(f * (by - ay));
      position = b.x;
    } else if (mode == 0) {
      position = (a.x + b.x) / 2;
    }
    const int r = FindEdge(vEdges, position, Sign(by - ay));
    AddSegmentSpan(vEdges, r, position, ay, by, node);
  } else if (horizontal) {
    int ax = a.x, bx = b.x, position = 0;
    if (mode == 1) {
      bx = ax + RoundToLong(f * (bx - ax));
      position = a.y;
    } else if (mode == 2) {
      ax = bx - RoundToLong(f * (bx - ax));
      position = b.y;
    } else if (mode == 0) {
      position = (a.y + b.y) / 2;
    }
    if (a.y == b.y) {
      const int zone = FindHintAt(position);
      if (zone >= 0) *zoneNodes->GetAt(zoneNodes->count) = ZONENODE{node, zone, a.y};
    }
    const int r = FindEdge(hEdges, position, Sign(bx - ax));
    AddSegmentSpan(hEdges, r, position, ax, bx, node);
  }
}

namespace {

// Whether the point P where two curves meet is an extremum: the handles
// before and after P lie on one exactly horizontal or vertical line through
// P, and the outer handles of both curves lie on the same side of it.
bool IsExtremum(SPOINT before, SPOINT p, SPOINT after, SPOINT outerBefore, SPOINT outerAfter) {
  // Only a level or upright line qualifies: that is the cheaper test, and
  // comes first.
  const int dx = after.x - before.x, dy = after.y - before.y;
  if ((dx != 0 && dy != 0) || (dx == 0 && dy == 0)) return false;
  if (!SPOINT::IsParallel(SPOINT::Subtract(p, before), SPOINT::Subtract(after, p))) return false;
  if (dy == 0) return Sign(outerBefore.y - p.y) * Sign(outerAfter.y - p.y) > 0;
  if (dx == 0) return Sign(outerBefore.x - p.x) * Sign(outerAfter.x - p.x) > 0;
  return false;
}

}  // namespace

void STEMFINDER::CollectEdges() {
  const int L = layer, n = glyph->nodeCount, Ls = layers;
  SPOINT P, start;
  int startNode = -1, contourNodes = 0;
  bool prevOff = false, skipping = false, inContour = false;
  auto closeContour = [&](int mode) {
    if (inContour && contourNodes > 1) AddSegment(P.Get(), start.Get(), startNode, mode, false);
    inContour = false;
  };
  // The records straight through the buffer: this node, the one before, and
  // the contour's move node with the node after it (as GetNode gives them:
  // node 0 before any move node).
  const auto* first = reinterpret_cast<const NODE*>(glyph->buffer);
  const NODE* prev = nullptr;
  const NODE* move = first;
  const NODE* afterMove = first;
  const uint16_t* at = glyph->buffer;
  for (int i = 0; i < n; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(at);
    at += node->Size(Ls) / 2;
    const NODE* following = i + 1 < n ? reinterpret_cast<const NODE*>(at) : nullptr;
    const int type = node->Type();
    const SPOINT F = PointOf(node, 0, L, Ls);
    if (F.y == box[1]) *zoneNodes->GetAt(zoneNodes->count) = ZONENODE{i, zoneCount - 2, F.y};
    if (F.y == box[3]) *zoneNodes->GetAt(zoneNodes->count) = ZONENODE{i, zoneCount - 1, F.y};
    if (type == nMOVE) {
      if (!skipping) closeContour(prevOff ? 2 : 0);
      skipping = (node->header & nOPEN) != 0;
      prevOff = false;
      if (!skipping) {
        inContour = true;
        startNode = i;
        move = node;
        afterMove = following;
        start = F;
        contourNodes = 1;
      }
      P = F;
      prev = node;
      continue;
    }
    if (skipping) {
      P = F;
      prev = node;
      continue;
    }
    ++contourNodes;
    if (type == nLINE) {
      AddSegment(P.Get(), F.Get(), i, prevOff ? 2 : 0, false);
      prevOff = false;
    } else if (type == nOFF) {
      AddSegment(P.Get(), F.Get(), i, 1, false);
      prevOff = true;
    } else if (type == nCURVE) {
      const SPOINT H1 = PointOf(node, 1, L, Ls), H2 = PointOf(node, 2, L, Ls);
      bool s1 = false, s2 = false;
      if (prev && prev->Type() == nCURVE) s1 = IsExtremum(PointOf(prev, 2, L, Ls), P, H1, PointOf(prev, 1, L, Ls), H2);
      // The curve that follows F: the next node, or after the contour's
      // last node (when it ends on the start point) the node after the
      // move node.
      const NODE* next = following;
      if (!next || next->Type() == nMOVE) {
        next = nullptr;
        bool same = true;
        for (int l = 0; l < Ls; ++l)
          if (move->GetPoint(0, l, Ls) != node->GetPoint(0, l, Ls)) same = false;
        if (same && startNode + 1 < n) next = afterMove;
      }
      if (next && next->Type() == nCURVE) s2 = IsExtremum(H2, F, PointOf(next, 1, L, Ls), H1, PointOf(next, 2, L, Ls));
      AddSegment(P.Get(), H1.Get(), i - 1, 1, s1);
      AddSegment(H2.Get(), F.Get(), i, 2, s2);
      prevOff = false;
    }
    P = F;
    prev = node;
  }
  if (!skipping) closeContour(0);
}

void STEMFINDER::PairStems(EXARRAY<EDGERECORD>* edges, int kind) {
  auto classify = [&](int i, int j) {
    return kind == 2 ? ClassifyVEdgePair(edges, i, j) : ClassifyHEdgePair(edges, i, j);
  };
  auto add = [&](int i, int j) {
    if (kind == 2)
      AddVHint(i, j);
    else
      AddHHint(i, j);
  };
  const int count = edges->count;
  int i = 0, j = FindNextOverlapping(edges, i, i);
  while (j >= 0 && i < count - 1) {
    const int c = classify(i, j);
    if (c == 1) {
      j = FindNextOverlapping(edges, i, j);
      continue;
    }
    if (c == 0) add(i, j);
    i = NextSameDirection(edges, i);
    j = FindNextOverlapping(edges, i, i);
  }
  i = count - 1;
  j = FindPrevOverlapping(edges, i, i);
  while (j >= 0 && i > 0) {
    const int c = classify(i, j);
    if (c == 1) {
      j = FindPrevOverlapping(edges, i, j);
      continue;
    }
    if (c == 0) add(i, j);
    i = PrevSameDirection(edges, i);
    j = FindPrevOverlapping(edges, i, i);
  }
}

void STEMFINDER::AddGhostHints() {
  for (int k = 0; k < zoneNodes->count; ++k) {
    const ZONENODE zn = zoneNodes->data[k];
    if (zn.zone < 0 || zn.zone >= zoneCount) continue;
    // One layer: the y recorded with the node (node 0 is read again, since
    // a contour that opens without a move node names it for its start).
    const NODE* node = layers != 1 || zn.node <= 0 ? glyph->GetNode(zn.node) : nullptr;
    if (!node && (layers != 1 || zn.node <= 0)) continue;
    const int y = node ? node->Y(0, layer, layers) : zn.value;
    bool covered = false;
    for (int h = 0; h < hCount && !covered; ++h) {
      const SHINT& s = hBuffer[static_cast<size_t>(h) * 16 + layer];
      covered = s.position == y || s.position + s.width == y;
    }
    if (covered) continue;
    SHINT t[16];
    const int16_t width = zones[zn.zone].width < 1 ? -20 : -21;
    for (int l = 0; l < layers; ++l) {
      t[l].position = static_cast<int16_t>((node ? node->Y(0, l, layers) : y) + (width == -21 ? 21 : 0));
      t[l].width = width;
    }
    AddHHintRecord(t);
  }
}

void STEMFINDER::Run() {
  if (!glyph || !hEdges || !vEdges || !settings || layer < 0) return;
  tolerance = unitsPerEm * 12 / 1000;
  GLYPHHINTS* hints = glyph->hints;
  if (hints && settings->removeHints) {
    hints->hhints->SetSize(0);
    hints->vhints->SetSize(0);
    delete hints->hlinks;
    delete hints->vlinks;
    hints->hlinks = hints->vlinks = nullptr;
    hints->ClearReplaceTable();
  }
  if (glyph->nodeCount == 0) return;
  zones[zoneCount++] = SHINT{box[1], 1};
  zones[zoneCount++] = SHINT{box[3], -1};

  int hc = 0, vc = 0;
  if (hints) hints->CountStems(&hc, &vc, nullptr);
  const int room = 2 * glyph->nodeCount;
  hCapacity = std::max(hc, std::min(hc + room, kMaxHints));
  vCapacity = std::max(vc, std::min(vc + room, kMaxHints));
  // A slot is written before it is read, so kept buffers need no clearing.
  std::vector<SHINT> ownH, ownV;
  std::vector<SHINT>& hStore = work_ ? work_->hStore : ownH;
  std::vector<SHINT>& vStore = work_ ? work_->vStore : ownV;
  if (hStore.size() < static_cast<size_t>(hCapacity) * 16) hStore.resize(static_cast<size_t>(hCapacity) * 16);
  if (vStore.size() < static_cast<size_t>(vCapacity) * 16) vStore.resize(static_cast<size_t>(vCapacity) * 16);
  hBuffer = hStore.data();
  vBuffer = vStore.data();
  struct Release {
    STEMFINDER* f;
    ~Release() {
      f->hBuffer = f->vBuffer = nullptr;
      f->hCapacity = f->vCapacity = 0;
      f->deferring_ = false;
    }
  } release{this};
  GLYPH::CollectHints(hints, glyph, hBuffer, vBuffer, &hCount, &vCount, true);
  // New hints wait in the buffers (which hold them anyway) and reach the
  // glyph's arrays at the end in one piece, sized once. Hints of another
  // layer count are added one by one, as they come.
  deferring_ = !hints || hints->layers == layers;
  hFirstNew_ = hCount;
  vFirstNew_ = vCount;

  CollectEdges();

  const double s = unitsPerEm / 1000.0;
  auto prune = [](EXARRAY<EDGERECORD>* edges, int minLength) {
    int kept = 0;
    for (int k = 0; k < edges->count; ++k)
      if (std::abs(edges->data[k].length) >= minLength) edges->data[kept++] = edges->data[k];
    edges->SetSize(kept);
    auto before = [](const EDGERECORD& a, const EDGERECORD& b) { return CompareEdgePosition(&a, &b) < 0; };
    // A glyph's few edges are put in order in place (stably, as the sort
    // of longer lists does) without the sort's scratch allocation.
    EDGERECORD* d = edges->data;
    if (kept > 24) {
      std::stable_sort(d, d + kept, before);
      return;
    }
    for (int k = 1; k < kept; ++k) {
      if (!before(d[k], d[k - 1])) continue;
      const EDGERECORD moving = d[k];
      int m = k;
      for (; m > 0 && before(moving, d[m - 1]); --m) d[m] = d[m - 1];
      d[m] = moving;
    }
  };
  prune(hEdges, static_cast<int>(s * settings->minHLen));
  prune(vEdges, static_cast<int>(s * settings->minVLen));

  PairStems(vEdges, 2);
  PairStems(hEdges, 1);
  AddGhostHints();
  StoreDeferredHints();

  if (glyph->hints) {
    glyph->hints->vhints->Compact(false);
    glyph->hints->hhints->Compact(false);
  }
}
