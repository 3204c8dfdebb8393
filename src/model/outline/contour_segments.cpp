// The outline as a flat list of segments.
#include <algorithm>
#include <cstring>

#include "model/outline/contour.h"
#include "model/outline/contour_segment.h"

namespace {

// Takes the nodes in storage order; P, prevSelected and the pending piece carry what one node
// leaves for the next, so nodes can't be skipped or reordered.
struct SEGMENTWALK {
  const CONTOUR& c;
  EXARRAY<CONTOURSEGMENT>& list;
  int L;
  uint32_t P[kMaxLayers] = {};         // previous node's points
  uint32_t S[kMaxLayers] = {};         // the contour's start points
  uint32_t qStart[kMaxLayers] = {};    // start of a pending quadratic piece
  uint32_t qControl[kMaxLayers] = {};  // its control point
  uint16_t startHeader = 0;
  bool startSelected = false;
  bool prevSelected = false;
  bool pending = false;
  int segments = 0;
  bool inContour = false;

  CONTOURSEGMENT* New(uint16_t type, bool selected) {
    CONTOURSEGMENT* s = list.GetAt(list.count);
    // Cleared first so that unused control points, impliedStart and the layers from L up read as
    // zero.
    std::memset(s, 0, sizeof *s);
    s->type = type;
    s->selected = selected ? 1 : 0;
    s->open = (startHeader & nOPEN) ? 1 : 0;
    ++segments;
    return s;
  }

  void Quadratic(const uint32_t* end, bool selected, bool implied) {
    CONTOURSEGMENT* s = New(nOFF, selected);
    std::copy(qStart, qStart + L, s->start);
    std::copy(qControl, qControl + L, s->control1);
    std::copy(end, end + L, s->end);
    s->impliedStart = implied ? 1 : 0;
  }

  void Close() {
    if (!inContour) return;
    if (pending) {
      Quadratic(S, prevSelected, false);
      pending = false;
    } else if (!(startHeader & nOPEN) && segments > 0 && !std::equal(P, P + L, S)) {
      // The closing line is written for a closed contour that has a segment and whose last point
      // differs from the start in some layer; otherwise it would have zero length.
      CONTOURSEGMENT* s = New(nLINE, prevSelected && startSelected);
      std::copy(P, P + L, s->start);
      std::copy(S, S + L, s->end);
    }
  }

  void Node(const NODE* n) {
    uint32_t F[kMaxLayers];
    for (int l = 0; l < L; ++l) F[l] = n->GetPoint(0, l, L);
    const bool sel = n->IsSelected();
    switch (n->Type()) {
      case nMOVE:
        // Comes before the assignments below, because closing the previous contour still reads its
        // S, startHeader and segments.
        Close();
        std::copy(F, F + L, S);
        startHeader = n->header;
        startSelected = sel;
        segments = 0;
        inContour = true;
        break;
      case nLINE:
        if (pending) {
          // A line node after an off-curve node ends the quadratic piece, so no straight segment
          // arises. prevSelected is here the flag of the control point's node.
          Quadratic(F, prevSelected, false);
          pending = false;
        } else {
          CONTOURSEGMENT* s = New(nLINE, prevSelected && sel);
          std::copy(P, P + L, s->start);
          std::copy(F, F + L, s->end);
        }
        break;
      case nCURVE: {
        CONTOURSEGMENT* s = New(nCURVE, prevSelected && sel);
        std::copy(P, P + L, s->start);
        std::copy(F, F + L, s->end);
        for (int l = 0; l < L; ++l) {
          s->control1[l] = n->GetPoint(1, l, L);
          s->control2[l] = n->GetPoint(2, l, L);
        }
        break;
      }
      case nOFF:
        if (pending) {
          // Off-curve coordinates 10 and 25 imply an on-curve point at 17: the sum is formed in
          // int, so it can't overflow 16 bits, and the division drops the fraction toward zero.
          uint32_t mid[kMaxLayers];
          for (int l = 0; l < L; ++l)
            mid[l] =
                PackShortPoint((PackedX(qControl[l]) + PackedX(F[l])) / 2, (PackedY(qControl[l]) + PackedY(F[l])) / 2);
          Quadratic(mid, prevSelected, true);
          std::copy(mid, mid + L, qStart);
        } else {
          std::copy(P, P + L, qStart);
          pending = true;
        }
        std::copy(F, F + L, qControl);
        break;
      default:
        break;
    }
    std::copy(F, F + L, P);
    prevSelected = sel;
  }
};

}  // namespace

void CONTOUR::GetSegments(EXARRAY<CONTOURSEGMENT>& list) const {
  // nodeCount bounds the segments written: a contour's move writes none, a later node at most one,
  // and closing adds at most one.
  list.Grow(nodeCount);
  SEGMENTWALK w{*this, list, layers};
  for (int i = 0; i < nodeCount; ++i) w.Node(GetNode(i));
  w.Close();
}
