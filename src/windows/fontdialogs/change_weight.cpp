// Change Weight: per-contour offsets cleaned of overlaps, then the scale
// back to the glyph's box or the font's heights.
#include "windows/fontdialogs/change_weight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "geometry/boolean/blend_contours.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/stroking/outline_stroker.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/node.h"
#include "windows/fontdialogs/fontdialogs_state.h"

namespace {

// Points of the scale: hints and guides follow the outline.
constexpr int kScaleFlags = 1 | 4;

// Factors of one layer by direction; 1.0 leaves that direction as it is.
struct ScalePair {
  double x = 1.0, y = 1.0;
};

// The offset contour of one contour of layer `layer`, cleaned of its own
// overlaps; the plain offset when the clean-up fails.
std::unique_ptr<GLYPH> OffsetContour(const GLYPH& w, int first, int end, int layer, double half) {
  // Takes the nodes from first up to, but not including, end into a contour of its own, so the
  // glyph passed in stays unchanged.
  CONTOUR one(w.layers);
  one.AppendNodes(&w, first, end - first);
  OUTLINE_STROKER stroker;
  stroker.widthX = half;
  stroker.widthY = half;
  stroker.joinStyle = OUTLINE_STROKER::kJoinMitre;
  stroker.SetGlyph(&one, layer);
  stroker.Run(0);
  auto piece = std::make_unique<GLYPH>(w.layers);
  if (const CONTOUR* r = stroker.Result()) piece->CONTOUR::Assign(r);
  if (piece->nodeCount > 0) {
    // The clean-up runs on a copy, because a failed or empty result must leave the plain offset in
    // piece.
    GLYPH cleaned(*piece);
    if (RemoveOverlap(&cleaned, layer, kOverlapAllContours) >= 0 && cleaned.nodeCount > 0)
      piece->CONTOUR::Assign(&cleaned);
  }
  return piece;
}

bool UsesXHeight(const GLYPH& g) { return g.IsSmallCap() || g.IsLowercase(); }

}  // namespace

CHANGEWEIGHTSETTINGS& ChangeWeightSettings() { return TheFontDialogsState().changeWeight; }

// Works on a copy of the source in four steps: measure the reference sizes, offset each contour,
// carry the result to the other layers or put it in place of the outline, then shift and scale.
// The source is not altered.
GLYPH* ChangeWeight(const GLYPH* source, const FONT* font, int amount, int correctDirections, int horizontal,
                    int vertical, int keepHeights, int layer) {
  if (!source || source->nodeCount < 2 || amount == 0) return nullptr;
  auto w = std::make_unique<GLYPH>(*source);
  if (w->maskShown) GLYPH::SwapMask(w.get(), 0);
  w->InvalidateCaches();
  // Opens a change of the hints that each later return closes with EndChange; a new way out of the
  // function has to do the same.
  if (w->hints) w->hints->BeginChange(w.get());
  w->BuildNodeIndex();
  if (correctDirections) CorrectDirections(w.get(), 0);
  // With every layer asked for, layer 0 is the one the stroker is given and the one whose box sets
  // the centre of the final scale.
  const int L = layer >= 0 ? layer : 0;
  const int layers = w->layers;
  const EXARRAY<GLYPH*>* fontGlyphs = font ? font->glyphs : nullptr;

  // The reference heights and, per layer, the factors or the box.
  const int upm = font ? font->UnitsPerEm() : 1000;
  const int hx = int(upm * 0.5), hc = int(upm * 0.7);
  const int qx = hx / 4, qc = hc / 4;
  std::vector<ScalePair> capPair(static_cast<size_t>(layers)), xPair(static_cast<size_t>(layers));
  std::vector<__RECT<short>> boxes(static_cast<size_t>(layers));
  for (int i = 0; i < layers; ++i) {
    if (keepHeights) {
      int c = font ? font->masters.masters[i].cap_height : hc;
      if (std::abs(c - hc) > qc) c = hc;
      int x = font ? font->masters.masters[i].x_height : hc;
      if (std::abs(x - hx) > qx) x = hx;
      // An x-height of 500 and an amount of 40 give 500/540, about 0.926. A direction that is
      // switched off keeps 1.0.
      const double cf = double(c) / double(amount + c), xf = double(x) / double(amount + x);
      capPair[size_t(i)] = {horizontal ? cf : 1.0, vertical ? cf : 1.0};
      xPair[size_t(i)] = {horizontal ? xf : 1.0, vertical ? xf : 1.0};
    } else {
      // The box has to be measured now, before the outline is replaced by its offset.
      w->GetBoundingBox(i, &boxes[size_t(i)], fontGlyphs);
    }
  }

  // Each contour offset on its own.
  auto result = std::make_unique<GLYPH>(layers);
  for (int first = 0; first < w->nodeCount;) {
    // A contour runs from its nMOVE node to just before the next one; the node type is the low
    // byte of the header.
    int end = first + 1;
    while (end < w->nodeCount && (w->GetNode(end)->header & 0xFF) != nMOVE) ++end;
    // Divided as a double so that an odd amount keeps its half: 41 gives 20.5.
    std::unique_ptr<GLYPH> piece = OffsetContour(*w, first, end, L, amount / 2.0);
    result->AppendNodes(piece.get(), 0, piece->nodeCount);
    first = end;
  }

  // One layer of several was asked for, so the offset contours must be blended with the old
  // outline to give the other layers matching nodes.
  if (layer >= 0 && layers > 1) {
    int ok = 0;
    std::unique_ptr<CONTOUR> blended = BlendGlyphs(&ok, result.get(), w.get(), 0, L, -1.0);
    if (!ok) {
      // The other masters cannot follow: the offset layer is left in the
      // mask for the user, the outline as it was.
      if (!w->mask) w->mask = new CONTOUR(layers);
      w->mask->AssignAnyLayers(result.get(), L);
      for (int i = 0; i < layers && i < 16; ++i) w->maskMetrics[i][0] = int32_t(w->GetAdvance(i, nullptr) & 0xFFFF);
      if (w->hints) w->hints->EndChange(w.get());
      return w.release();
    }
  } else {
    // The offset contours replace the whole outline. The second clean-up deals with contours that
    // have grown into each other, which the pass over single contours could not see.
    w->CONTOUR::Assign(result.get());
    RemoveOverlap(w.get(), 0, 0);
  }

  if (horizontal || vertical) {
    if (!keepHeights) {
      const int last = layer < 0 ? layers - 1 : std::min(layer, layers - 1);
      for (int l = 0; l <= last; ++l) {
        const __RECT<short>& b = boxes[size_t(l)];
        __RECT<short> now;
        // The left and lower edges are lined up with the old box first, and that corner is then
        // the fixed point of the scale. A width grown from 500 to 540 is scaled by 500/540; an
        // empty extent keeps 1.0 and avoids a division by zero.
        w->GetBoundingBox(l, &now, fontGlyphs);
        // Glyph boxes keep the lower edge in `top` (the smaller y).
        w->Shift(l, PackShortPoint(horizontal ? b.left - now.left : 0, vertical ? b.top - now.top : 0));
        const int bw = b.right - b.left, bh = b.bottom - b.top;
        const int nw = now.right - now.left, nh = now.bottom - now.top;
        const double sx = horizontal && nw >= 1 ? double(bw) / nw : 1.0;
        const double sy = vertical && nh >= 1 ? double(bh) / nh : 1.0;
        w->Transform(l, sx, sy, PackShortPoint(2 * b.left, 2 * b.top), kScaleFlags);
      }
    }
    __RECT<short> box;
    w->GetBoundingBox(L, &box, fontGlyphs);
    // Horizontally the glyph scales about the middle of its box and vertically about the baseline.
    // The point is given in doubled coordinates, and the vertical shift below does not move it.
    const uint32_t centre = PackShortPoint(2 * ((box.left + box.right) / 2), 0);
    const bool small = UsesXHeight(*w);
    if (layer >= 0) {
      // With kept heights, a capital from 0 to 700 made 40 heavier spans -20 to 720. The shift
      // makes that 0 to 740, and the factor 700/740 brings the top back to 700 with the foot still
      // on the baseline.
      if (vertical) w->Shift(L, PackShortPoint(0, amount / 2));
      const ScalePair& p = small ? xPair[size_t(L)] : capPair[size_t(L)];
      w->Transform(L, p.x, p.y, centre, kScaleFlags);
    } else {
      if (vertical)
        for (int l = 0; l < layers; ++l) w->Shift(l, PackShortPoint(0, amount / 2));
      for (int l = 0; l < layers; ++l) {
        const ScalePair& p = small ? xPair[size_t(l)] : capPair[size_t(l)];
        w->Transform(l, p.x, p.y, centre, kScaleFlags);
      }
    }
  }
  if (w->hints) w->hints->EndChange(w.get());
  return w.release();
}
