/*
 * Cuts single contours out of one layer of a source, runs them through a stroker as one-layer
 * pieces and gathers the results in a new contour that the caller owns. The stroker shifts a path
 * to the right of its travel, so the left side comes from reversing the piece and stroking it
 * again. The source is read but not changed.
 */
#include "geometry/stroking/offset_paths.h"

#include <memory>

#include "geometry/stroking/outline_stroker.h"
#include "model/outline/contour.h"

namespace {

// Nodes first .. last of one layer of the source, appended to a one-layer
// contour with their headers.
void CopyLayerNodes(const CONTOUR* src, int layer, int first, int last, CONTOUR* out) {
  const int L = src->layers;
  for (int i = first; i <= last; ++i) {
    const NODE* n = src->GetNode(i);
    NODE rec;
    NODE::Init(&rec, 1, n->header);
    for (int p = 0; p < n->PointCount(); ++p) rec.SetXY(p, 0, 1, n->X(p, layer, L), n->Y(p, layer, L));
    out->AppendNode(&rec);
  }
}

// The stroker's result for a one-layer contour, as a new contour.
std::unique_ptr<CONTOUR> Stroke(const CONTOUR* piece, uint32_t widths, int closed) {
  // The piece has one layer, hence layer 0. Settings must follow the constructor, whose SetGlyph
  // puts closeFlag back to 1. The result is copied because the stroker that owns it ends with this
  // function.
  OUTLINE_STROKER stroker(piece, 0);
  stroker.widthX = PackedX(widths);
  stroker.widthY = PackedY(widths);
  stroker.joinStyle = OUTLINE_STROKER::kJoinMitre;
  stroker.closeFlag = closed;
  stroker.Run(0);
  return std::unique_ptr<CONTOUR>(CONTOUR::ConstructCopy(stroker.Result()));
}

bool IsOpen(const CONTOUR* c, int start) { return (c->GetNode(start)->header & nOPEN) != 0; }

}  // namespace

CONTOUR* ParallelPath(const CONTOUR* contour, int layer, int node, uint32_t offset, int flags) {
  auto out = std::make_unique<CONTOUR>(1);
  // A null contour or a node out of range gives an empty contour, not null.
  if (!contour || node < 0 || node >= contour->nodeCount) return out.release();
  if (layer < 0 || layer >= contour->layers) layer = 0;
  const int start = contour->GetContourStart(node), end = contour->GetContourEnd(node);
  CONTOUR work(1);
  CopyLayerNodes(contour, layer, start, end, &work);
  if (flags & 2) work.ReverseContours(nullptr);
  const int closed = (work.nodeCount > 0 && IsOpen(&work, 0)) ? 0 : 1;
  std::unique_ptr<CONTOUR> r = Stroke(&work, offset, closed);
  out->Assign(r.get());
  return out.release();
}

CONTOUR* OffsetStroke(const CONTOUR* contour, int layer, uint32_t halfWidths, int flags) {
  auto out = std::make_unique<CONTOUR>(1);
  if (!contour || contour->nodeCount == 0) return out.release();
  if (layer < 0 || layer >= contour->layers) layer = 0;
  const bool all = (flags & 1) || !contour->IsAnySelected();
  // Held back and appended after the rest, so the order of contours can differ from the source.
  CONTOUR singles(1);
  for (int s = 0; s < contour->nodeCount;) {
    const int e = contour->GetContourEnd(s);
    bool selected = false;
    for (int i = s; i <= e && !selected; ++i) selected = contour->GetNode(i)->IsSelected();
    if (e == s) {
      CopyLayerNodes(contour, layer, s, e, &singles);
    } else if (!all && !selected) {
      CopyLayerNodes(contour, layer, s, e, out.get());
    } else {
      CONTOUR piece(1);
      CopyLayerNodes(contour, layer, s, e, &piece);
      // Read once before the reversal, so both sides get the same close flag.
      const bool open = IsOpen(&piece, 0);
      std::unique_ptr<CONTOUR> side = Stroke(&piece, halfWidths, open ? 0 : 1);
      if (side->nodeCount > 0) side->GetNode(0)->header &= static_cast<uint16_t>(~nOPEN);
      out->AppendNodes(side.get(), 0, side->nodeCount);
      // Stroking an open (0,0) to (100,0) with half widths 10 gives (0,-10) to (100,-10); the
      // reversed piece gives (100,10) to (0,10), and making its first node a line joins the two
      // into a rectangle.
      piece.ReverseContours(nullptr);
      side = Stroke(&piece, halfWidths, open ? 0 : 1);
      // An open path's second side continues the first: together they
      // make one closed outline around it.
      if (open && side->nodeCount > 0) side->GetNode(0)->header = nLINE;
      out->AppendNodes(side.get(), 0, side->nodeCount);
    }
    s = e + 1;
  }
  out->AppendNodes(&singles, 0, singles.nodeCount);
  return out.release();
}
