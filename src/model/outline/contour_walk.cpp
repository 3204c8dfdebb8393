// CONTOUR::Walk: turns the packed node records into segment calls on a
// CONTOUR_ITERATOR, resolving TrueType-style quadratic runs (implied on-curve
// midpoints between consecutive off-curve points) in doubled coordinates.
#include "model/outline/contour.h"
#include "model/outline/contour_iterator.h"

namespace {

// State kept between nodes while Walk runs. A quadratic stays pending until the next node shows
// whether it ends at an on-curve point or at an implied midpoint.
struct Walker {
  Walker(const CONTOUR& owner, CONTOUR_ITERATOR* iterator, int lay, int layers)
      : c(owner), it(iterator), layer(lay), L(layers) {}
  const CONTOUR& c;
  CONTOUR_ITERATOR* it;
  int layer;
  int L;
  LONGPOINT start[16];   // contour start per layer
  LONGPOINT qStart[16];  // pending quadratic: doubled start
  LONGPOINT qCtrl[16];   // pending quadratic: control (not doubled)
  bool pending = false;
  bool openContour = false;  // a contour was walked and not closed yet
  const NODE* lastNode = nullptr;

  LONGPOINT Pt(const NODE* n, int p, int l) const { return {n->X(p, l, L), n->Y(p, l, L)}; }
  static LONGPOINT Dbl(LONGPOINT p) { return {p.x * 2, p.y * 2}; }

  void EmitQuad(const LONGPOINT* ends, int last) {
    for (int l = 0; l < L; ++l) {
      // Every layer is filled in before the call, because the arguments carry the chosen layer
      // alone and a multi-layer iterator reads the others from quads.
      it->quads[l][0] = qStart[l];
      it->quads[l][1] = Dbl(qCtrl[l]);
      it->quads[l][2] = ends[l];
    }
    it->Quad(it->quads[layer][0], it->quads[layer][1], it->quads[layer][2], last);
  }
  void FinishRunToStart() {
    if (!pending) return;
    LONGPOINT ends[16];
    for (int l = 0; l < L; ++l) ends[l] = Dbl(start[l]);
    // last is 0 although the end is a real point: the run returns to the contour's start and has
    // no end node of its own. TO_CURVES_ITERATOR, for one, completes such a run in Close.
    EmitQuad(ends, 0);
    pending = false;
  }
  void CloseContour() {
    if (!openContour) return;
    for (int l = 0; l < L; ++l) {
      // Each layer's closing segment is left in lines for iterators that cut it in Close, such as
      // INTERSECT_ITERATOR.
      it->lines[l][0] = lastNode ? Pt(lastNode, 0, l) : start[l];
      it->lines[l][1] = start[l];
    }
    it->Close();
    openContour = false;
  }
};

}  // namespace

// Bit 0 of flags skips open contours, bit 1 closed ones. With first 0 the outline is reported
// between Begin and End; a positive first starts at that node and omits Begin, End and the final
// Close, which lets TO_CURVES_ITERATOR splice a scratch contour into a running one.
void CONTOUR::Walk(CONTOUR_ITERATOR* it, int layer, int first, int flags) const {
  if (!it) return;
  Walker w(*this, it, layer, layers);
  if (layer < 0 || layer >= layers) w.layer = layer = 0;
  // Set before Begin, since INTERSECT_ITERATOR::Begin already loops over layerCount.
  it->layerCount = layers;
  if (first == 0) it->Begin();
  bool reported = false;
  int i = first > 0 ? first : 0;
  const NODE* prev = nullptr;
  if (first > 0) {
    if (first >= nodeCount) return;
    prev = GetNode(first - 1);
    // The contour in which the walk starts is not closed by it, but a
    // quadratic run still ends at its start.
    const NODE* s = GetNode(GetContourStart(first));
    for (int l = 0; l < layers; ++l) w.start[l] = w.Pt(s, 0, l);
    w.lastNode = prev;
  }
  for (; i < nodeCount; ++i) {
    const NODE* n = GetNode(i);
    if (!n) break;
    const int type = n->Type();
    it->prevNode = prev;
    it->curNode = n;
    switch (type) {
      case nMOVE: {
        // The run must end before Close, and both steps need the old start points, which the new
        // move overwrites below.
        w.FinishRunToStart();
        w.CloseContour();
        const bool open = (n->header & nOPEN) != 0;
        if ((open && (flags & 1)) || (!open && (flags & 2))) {
          // Jumps to the contour's last node so that the loop's increment lands on the next move;
          // openContour stays false, so no Close is sent for the skipped contour.
          i = GetContourEnd(i);
          prev = GetNode(i);
          w.lastNode = nullptr;
          continue;
        }
        for (int l = 0; l < layers; ++l) it->points[l] = w.start[l] = w.Pt(n, 0, l);
        it->Move(w.start[layer], n->header & nOPEN);
        w.openContour = true;
        reported = true;
        break;
      }
      case nLINE:
        if (w.pending) {
          LONGPOINT ends[16];
          for (int l = 0; l < layers; ++l) ends[l] = Walker::Dbl(w.Pt(n, 0, l));
          w.EmitQuad(ends, 1);
          w.pending = false;
        } else {
          for (int l = 0; l < layers; ++l) {
            it->lines[l][0] = prev ? w.Pt(prev, 0, l) : w.Pt(n, 0, l);
            it->lines[l][1] = w.Pt(n, 0, l);
          }
          it->Line(w.Pt(n, 0, layer));
        }
        break;
      case nCURVE:
        if (w.pending) {
          // A cubic right after an off-curve point: the run ends on
          // that point so that the outline stays connected.
          LONGPOINT ends[16];
          for (int l = 0; l < layers; ++l) ends[l] = Walker::Dbl(w.qCtrl[l]);
          w.EmitQuad(ends, 1);
          w.pending = false;
        }
        for (int l = 0; l < layers; ++l) {
          it->curves[l][0] = prev ? w.Pt(prev, 0, l) : w.Pt(n, 0, l);
          it->curves[l][1] = w.Pt(n, 1, l);
          it->curves[l][2] = w.Pt(n, 2, l);
          it->curves[l][3] = w.Pt(n, 0, l);
        }
        it->Curve(it->curves[layer][0], it->curves[layer][1], it->curves[layer][2], it->curves[layer][3]);
        break;
      case nOFF:
        if (!w.pending) {
          for (int l = 0; l < layers; ++l) {
            w.qStart[l] = Walker::Dbl(prev ? w.Pt(prev, 0, l) : w.Pt(n, 0, l));
            w.qCtrl[l] = w.Pt(n, 0, l);
          }
          w.pending = true;
        } else {
          LONGPOINT ends[16];
          // Controls 3 and 6 give 9, the doubled form of 4.5, so no fraction is lost; this sum is
          // also the next piece's start.
          for (int l = 0; l < layers; ++l) ends[l] = LONGPOINT::Add(w.qCtrl[l], w.Pt(n, 0, l));
          w.EmitQuad(ends, 0);
          for (int l = 0; l < layers; ++l) {
            w.qStart[l] = ends[l];
            w.qCtrl[l] = w.Pt(n, 0, l);
          }
        }
        break;
      default:
        break;
    }
    prev = n;
    w.lastNode = n;
  }
  if (first > 0) return;
  w.FinishRunToStart();
  if (w.openContour) {
    w.CloseContour();
  } else if (!reported) {
    // With no contour reported, because the outline is empty or its contours were skipped, the
    // iterator still gets one Close.
    it->Close();
  }
  if (first == 0) it->End();
}
