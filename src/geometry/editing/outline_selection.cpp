// Cutting, copying and duplicating the selected part of an outline, which may
// be any run of segments: the outline is listed as pieces and the pieces of
// one class are chained back into contours.
#include "geometry/editing/outline_selection.h"

#include <algorithm>
#include <cstring>

#include "geometry/contours/outline_edit.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/outline_pieces.h"
#include "model/glyph/glyph.h"

namespace {

bool Selected(const CONTOUR& c, int k) { return c.GetNode(k)->IsSelected(); }

void Point0(const CONTOUR& c, int k, uint32_t* out) {
  const NODE* n = c.GetNode(k);
  for (int l = 0; l < c.layers; ++l) out[l] = n->GetPoint(0, l, c.layers);
}

// The implied on-curve point between two off-curve nodes.
void Midpoint(const CONTOUR& c, int a, int b, uint32_t* out) {
  // The halving is integer division and drops fractions towards zero: 3 becomes 1 and -3 becomes
  // -1.
  const NODE* x = c.GetNode(a);
  const NODE* y = c.GetNode(b);
  const int L = c.layers;
  for (int l = 0; l < L; ++l)
    out[l] = PackShortPoint((x->X(0, l, L) + y->X(0, l, L)) / 2, (x->Y(0, l, L) + y->Y(0, l, L)) / 2);
}

bool SamePoints(const uint32_t* a, const uint32_t* b, int n) { return std::equal(a, a + n, b); }

}  // namespace

// Walks contour by contour and lists the segments in outline order, so that a piece normally
// starts where the one before it ended. BuildContoursFromPieces depends on that order, as it
// compares a piece with its predecessor alone.
void CollectPieces(const GLYPH* g, EXARRAY<OUTLINEPIECE>& list) {
  list.SetSize(0);
  const int L = g->layers;
  OUTLINEPIECE piece;
  // One record serves for all pieces, which is why it is zeroed before each filling.
  auto add = [&]() { list.Append(&piece, 1); };
  for (int s = 0; s < g->nodeCount;) {
    const int e = g->GetContourEnd(s);
    const bool open = (g->GetNode(s)->header & nOPEN) != 0;
    if (e == s) {
      // A contour of one point is a piece of its own, so that cutting
      // elsewhere keeps it.
      std::memset(&piece, 0, sizeof(piece));
      piece.kind = nMOVE;
      piece.keepOpen = open ? 1 : 0;
      Point0(*g, s, piece.start);
      std::memcpy(piece.point0, piece.start, sizeof(piece.point0));
      std::memcpy(piece.point1, piece.start, sizeof(piece.point1));
      std::memcpy(piece.point2, piece.start, sizeof(piece.point2));
      piece.selected = Selected(*g, s);
      add();
    }
    int k = s + 1;
    while (k <= e) {
      std::memset(&piece, 0, sizeof(piece));
      piece.keepOpen = open ? 1 : 0;
      const NODE* node = g->GetNode(k);
      if (node->Type() == nOFF) {
        const int a = k - 1;
        int m = k;
        while (m + 1 <= e && g->GetNode(m + 1)->Type() == nOFF) ++m;
        const int b = m + 1 <= e ? m + 1 : s;  // a run at the contour's end returns to its start
        // Each off-curve node gives one quadratic piece. On-curve A, off-curve P and Q, on-curve B
        // become A-P-M and M-Q-B, where M is the midpoint of P and Q; the first is marked as
        // continued.
        for (int j = k; j <= m; ++j) {
          std::memset(&piece, 0, sizeof(piece));
          piece.keepOpen = open ? 1 : 0;
          piece.kind = nOFF;
          if (j == k)
            Point0(*g, a, piece.start);
          else
            Midpoint(*g, j - 1, j, piece.start);
          if (j == m)
            Point0(*g, b, piece.point0);
          else
            Midpoint(*g, j, j + 1, piece.point0);
          Point0(*g, j, piece.point1);
          std::memcpy(piece.point2, piece.point1, sizeof(piece.point2));
          piece.continues = j < m ? 1 : 0;
          // The off-curve node and both its neighbours must be selected, not just the ends of the
          // run.
          piece.selected = Selected(*g, j) && Selected(*g, j == k ? a : j - 1) && Selected(*g, j == m ? b : j + 1);
          add();
        }
        // The on-curve node after the run has already served as its end point. Visited again, it
        // would add a segment starting at the last off-curve node.
        k = m + 1 <= e ? m + 2 : m + 1;
        continue;
      }
      if (node->Type() == nLINE || node->Type() == nCURVE) {
        piece.kind = static_cast<uint16_t>(node->Type());
        Point0(*g, k - 1, piece.start);
        Point0(*g, k, piece.point0);
        // A line repeats its end point as both control points, so the point arrays are filled for
        // each kind of piece.
        for (int l = 0; l < L; ++l) {
          piece.point1[l] = node->Type() == nCURVE ? node->GetPoint(1, l, L) : piece.point0[l];
          piece.point2[l] = node->Type() == nCURVE ? node->GetPoint(2, l, L) : piece.point0[l];
        }
        // A segment belongs to the selection when both its end nodes do.
        piece.selected = Selected(*g, k) && Selected(*g, k - 1);
        add();
      }
      ++k;
    }
    // The implied closing line of a closed contour.
    if (!open && e > s && g->GetNode(e)->Type() != nOFF && !outline_edit::SamePoint0(g->GetNode(e), g->GetNode(s), L)) {
      std::memset(&piece, 0, sizeof(piece));
      piece.kind = nLINE;
      Point0(*g, e, piece.start);
      Point0(*g, s, piece.point0);
      std::memcpy(piece.point1, piece.point0, sizeof(piece.point1));
      std::memcpy(piece.point2, piece.point0, sizeof(piece.point2));
      // No node stands for this line, so its class comes from the contour's last and first nodes.
      piece.selected = Selected(*g, e) && Selected(*g, s);
      add();
    }
    s = e + 1;
  }
}

// A piece that starts, in all n layers, where the previous piece of the class ended extends the
// current contour; otherwise a new one begins. Pieces of the other class are skipped and leave
// prev alone.
CONTOUR* BuildContoursFromPieces(int n, const EXARRAY<OUTLINEPIECE>& pieces, int cls) {
  auto* out = new CONTOUR(n);
  out->ReserveBytes(pieces.count * NODE::Size(nCURVE, n) + 2);
  int move = -1;  // the current contour's move node
  const OUTLINEPIECE* prev = nullptr;
  bool open = false;
  NODE rec;
  auto append = [&](uint16_t header, const uint32_t* p0, const uint32_t* p1, const uint32_t* p2) {
    NODE::Init(&rec, n, header);
    for (int l = 0; l < n; ++l) {
      rec.SetPoint(0, l, n, p0[l]);
      if (p1) rec.SetPoint(1, l, n, p1[l]);
      if (p2) rec.SetPoint(2, l, n, p2[l]);
    }
    out->AppendNode(&rec);
  };
  auto closesAt = [&](const uint32_t* p) {
    // A contour that must stay open never closes, even where it returns to its start.
    if (move < 0 || open) return false;
    const NODE* m = out->GetNode(move);
    for (int l = 0; l < n; ++l)
      if (m->GetPoint(0, l, n) != p[l]) return false;
    return true;
  };
  // The contour is closed by its last piece; the next piece starts anew,
  // even where it starts on the same point.
  auto close = [&]() {
    // A contour begins with the open bit set and loses it here, so a run that never returns to its
    // start stays open.
    out->GetNode(move)->header &= static_cast<uint16_t>(~nOPEN);
    move = -1;
  };
  for (int k = 0; k < pieces.count; ++k) {
    const OUTLINEPIECE& p = pieces.data[k];
    if (p.selected != cls) continue;
    if (p.kind == nMOVE) {
      append(static_cast<uint16_t>(nMOVE | (p.keepOpen ? nOPEN : 0)), p.start, nullptr, nullptr);
      move = -1;
      prev = &p;
      continue;
    }
    if (move < 0 || !prev || !SamePoints(p.start, prev->point0, n)) {
      move = out->nodeCount;
      append(nMOVE | nOPEN, p.start, nullptr, nullptr);
      open = p.keepOpen != 0;
    }
    if (p.keepOpen) open = true;
    switch (p.kind) {
      case nCURVE:
        append(nCURVE, p.point0, p.point1, p.point2);
        // A curve that returns to the start keeps its end node, which carries the handles. A line
        // or a quadratic run that returns there adds no end node, as closing the contour implies
        // it.
        if (closesAt(p.point0)) close();
        break;
      case nOFF: {
        append(nOFF, p.point1, nullptr, nullptr);
        const OUTLINEPIECE* next = k + 1 < pieces.count ? &pieces.data[k + 1] : nullptr;
        // The shared midpoint stays implied while the next piece carries on the same run in the
        // same class. Where the run is cut, the midpoint becomes a real on-curve node.
        if (p.continues && next && next->kind == p.kind && next->selected == p.selected &&
            SamePoints(next->start, p.point0, n))
          break;
        if (closesAt(p.point0))
          close();
        else
          append(nLINE, p.point0, nullptr, nullptr);
        break;
      }
      case nLINE:
        if (closesAt(p.point0))
          close();
        else
          append(nLINE, p.point0, nullptr, nullptr);
        break;
      default:
        break;
    }
    prev = &p;
  }
  return out;
}

void CutSelection(GLYPH* g, const int* layer) {
  g->InvalidateCaches();
  // BeginChange and EndChange bracket the rewrite of the nodes, so both must stay outside it.
  if (g->hints) g->hints->BeginChange(g);
  // Comes before the listing: pieces chain in list order, so a run across a contour's start would
  // otherwise come out as two contours.
  StartAtSelection(g, 0);
  EXARRAY<OUTLINEPIECE> pieces;
  CollectPieces(g, pieces);
  CONTOUR* kept = BuildContoursFromPieces(g->layers, pieces, 0);
  kept->MarkSmoothNodes(layer ? *layer : 0);
  // The qualified call replaces the glyph's contour part; kept remains ours to delete.
  g->CONTOUR::Assign(kept);
  delete kept;
  if (g->hints) g->hints->EndChange(g);
}

// Null when nothing is selected. A selected node with no wholly selected segment beside it gives
// an empty copy instead, so callers have to allow for zero nodes.
CONTOUR* CopySelection(GLYPH* g, int keep) {
  if (g->nodeCount == 0 || !g->IsAnySelected()) return nullptr;
  EXARRAY<OUTLINEPIECE> pieces;
  if (keep) {
    // A selected run through the start of a closed contour becomes one
    // run; the glyph itself (and its references) is left alone.
    GLYPH work(g->layers);
    work.CopyNodes(g);
    StartAtSelection(&work, 1);
    CollectPieces(&work, pieces);
  } else {
    CollectPieces(g, pieces);
  }
  CONTOUR* copy = BuildContoursFromPieces(g->layers, pieces, 1);
  copy->MarkSmoothNodes(0);
  return copy;
}

int DuplicateSelection(GLYPH* g, int dx, int dy) {
  CONTOUR* copy = CopySelection(g, 1);
  if (!copy) return 0;
  copy->ShiftNodes(-1, PackShortPoint(dx, dy), 0, -1);
  // The selection passes to the duplicate. Both calls come before the nodes are joined, when the
  // two sets can still be told apart.
  g->UnselectAll();
  copy->SelectAll();
  // Counted before the glyph's nodes are appended, because this is the offset of the old nodes:
  // after a duplicate of 4 nodes, old node 0 is node 4.
  const int added = copy->nodeCount;
  copy->AppendNodes(g, 0, g->nodeCount);
  // The glyph's own nodes move behind the duplicate.
  g->RenumberNodeRefs(0, added);
  g->CONTOUR::Assign(copy);
  delete copy;
  return 1;
}

void CopySelectionToMask(GLYPH* g, const int* layer, int useLayer) {
  const int L = g->layers;
  g->maskWeights.count = L;
  if (!g->mask) g->mask = new CONTOUR(L);
  CONTOUR* copy = CopySelection(g, 1);
  // With nothing selected the whole outline goes to the mask.
  if (!copy) copy = CONTOUR::ConstructCopy(g);
  const int from = layer ? *layer : -1;
  if (useLayer && from >= 0 && from < L) copy->ExpandLayer(from);
  // The mask is brought to the glyph's layer count before nodes of that layout are appended to it.
  if (g->mask->layers != L) {
    CONTOUR widened(L);
    widened.AssignAnyLayers(g->mask, 0);
    g->mask->Assign(std::move(widened));
  }
  if (copy->nodeCount) g->mask->AppendNodes(copy, 0, copy->nodeCount);
  delete copy;
  for (int l = 0; l < L; ++l) {
    // The metrics follow the same choice as the outline: the given layer for all, or each layer
    // its own.
    const int src = useLayer && from >= 0 && from < L ? from : l;
    g->maskMetrics[l][0] = g->metrics[src][0];
    g->maskMetrics[l][1] = g->metrics[src][1];
  }
}
