// Master compatibility: start-point matching, layers matched to a master and
// layer outlines put in node by node.
#include "geometry/quality/master_layers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/rounding.h"
#include "framework/settings/options.h"
#include "geometry/boolean/blend_contours.h"
#include "geometry/contours/contour_matching.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/quality/outline_optimizer.h"
#include "model/glyph/glyph.h"

namespace {

bool AdvanceUnset(uint32_t advance) { return PackedX(advance) == GLYPH::kMaskMetricsUnset; }

// Clears the open flag of every contour whose last point differs from its
// start point.
void FixClosedFlags(CONTOUR* c) {
  for (int s = 0; s < c->nodeCount;) {
    const int e = c->GetContourEnd(s);
    NODE* first = c->GetNode(s);
    const NODE* last = c->GetNode(e);
    if ((first->header & nOPEN) && (first->X(0, 0, c->layers) != last->X(0, 0, c->layers) ||
                                    first->Y(0, 0, c->layers) != last->Y(0, 0, c->layers)))
      first->header &= uint16_t(~nOPEN);
    s = e + 1;
  }
}

void KeepAsMask(GLYPH* g, const CONTOUR* source, uint32_t advance, int flags) {
  delete g->mask;
  g->mask = new CONTOUR(source->layers);
  g->mask->CopyNodes(source);
  if (!(flags & kLayerKeepMetrics))
    for (auto& m : g->maskMetrics) {
      m[0] = PackedX(advance);
      m[1] = PackedY(advance);
    }
  if (flags & kLayerMarkOutcome) g->mark = kMarkKeptAsMask;
}

LONGPOINT PointOf(const NODE* n, int p, int l, int L) { return {n->X(p, l, L), n->Y(p, l, L)}; }

// The glyph's nodes with the source's points in layer L (same structure up
// to lines against curves).
void PutNodeByNode(GLYPH* g, const CONTOUR* source, int L) {
  const int layers = g->layers;
  const int S = std::min(L, source->layers - 1), SL = source->layers;
  CONTOUR out(layers);
  out.ReserveTotalBytes(g->used + source->nodeCount * layers * 8);
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    const NODE* s = source->GetNode(i);
    NODE rec;
    if (n->Type() == s->Type()) {
      NODE::Copy(&rec, n, layers);
      for (int p = 0; p < s->PointCount(); ++p) rec.SetXY(p, L, layers, s->X(p, S, SL), s->Y(p, S, SL));
    } else if (n->Type() == nLINE && s->Type() == nCURVE) {
      // The line keeps its shape in the other layers: its new handles lie
      // on it, spaced as the source curve's.
      const NODE* sp = source->GetNode(i - 1);
      const LONGPOINT p0 = PointOf(sp, 0, S, SL), c1 = PointOf(s, 1, S, SL), c2 = PointOf(s, 2, S, SL),
                      p3 = PointOf(s, 0, S, SL);
      const double a = HypotDistance(p0, c1), b = HypotDistance(c2, p3), sum = a + HypotDistance(c1, c2) + b;
      NODE::Init(&rec, layers, uint16_t((s->header & ~nSELECTED) | (n->header & nSELECTED)));
      const NODE* gp = g->GetNode(i - 1);
      for (int l = 0; l < layers; ++l) {
        if (l == L) {
          for (int p = 0; p < 3; ++p) rec.SetXY(p, l, layers, s->X(p, S, SL), s->Y(p, S, SL));
          continue;
        }
        const LONGPOINT p = PointOf(gp, 0, l, layers), q = PointOf(n, 0, l, layers);
        const double fa = sum > 0 ? a / sum : 1.0 / 3, fb = sum > 0 ? b / sum : 1.0 / 3;
        rec.SetXY(0, l, layers, q.x, q.y);
        rec.SetXY(1, l, layers, RoundToLong(p.x + (q.x - p.x) * fa), RoundToLong(p.y + (q.y - p.y) * fa));
        rec.SetXY(2, l, layers, RoundToLong(q.x - (q.x - p.x) * fb), RoundToLong(q.y - (q.y - p.y) * fb));
      }
    } else {
      // A curve against a source line: a straight curve along the line.
      NODE::Copy(&rec, n, layers);
      if (n->Type() == nCURVE) {
        const LONGPOINT p = PointOf(source->GetNode(i - 1), 0, S, SL), q = PointOf(s, 0, S, SL);
        rec.SetXY(0, L, layers, q.x, q.y);
        rec.SetXY(1, L, layers, RoundToLong(p.x + (q.x - p.x) * 0.3333), RoundToLong(p.y + (q.y - p.y) * 0.3333));
        rec.SetXY(2, L, layers, RoundToLong(p.x + (q.x - p.x) * 0.6666), RoundToLong(p.y + (q.y - p.y) * 0.6666));
      } else {
        rec.SetXY(0, L, layers, s->X(0, S, SL), s->Y(0, S, SL));
      }
    }
    out.AppendNode(&rec);
  }
  out.RemoveNullSegments();
  g->CONTOUR::Assign(&out);
}

// The source made compatible with the glyph by blend matching: the glyph's
// contours are cut wherever either outline has a node, in all its layers,
// and layer L takes the source; the optimiser then merges what the cuts
// left mergeable. Where the contours cannot be paired the source becomes
// the mask.
int BlendIntoLayer(GLYPH* g, const CONTOUR* source, uint32_t advance, int L, int flags) {
  g->RemoveNullSegments();
  GLYPH copy(source->layers);
  copy.CopyNodes(source);
  if (copy.IsOuterContourClockwise(0) != g->IsOuterContourClockwise(L)) copy.ReverseContours(nullptr);
  int ok = 0;
  BlendGlyphs(&ok, &copy, g, std::min(L, source->layers - 1), L, -1.0);
  if (ok) {
    OUTLINE_OPTIMIZER optimizer;
    optimizer.mergeTolerance = 8.0;
    optimizer.probeTolerance = 3;
    optimizer.snapRatio = 0;
    optimizer.SetGlyph(g);
    optimizer.Run(L);
  } else {
    KeepAsMask(g, source, advance, flags);
  }
  if (!(flags & kLayerKeepMetrics) && !AdvanceUnset(advance)) g->SetAdvance(L, PackedX(advance), PackedY(advance));
  g->MarkSmoothNodes(0);
  return ok;
}

}  // namespace

int MatchStartPoints(GLYPH* g, const CONTOUR* reference, int layer, int tolerance) {
  if (!g || !reference) return 0;
  // A one-layer reference is compared in its only layer.
  const int refLayer = std::min(layer, reference->layers - 1);
  CONTOURLIST refs, own;
  if (!MatchContours(refs, own, reference, g, refLayer, layer, nullptr)) return 0;
  if (refs.size() != own.size()) return 0;  // direction groups that did not pair
  CONTOUR result(g->layers);
  result.ReserveTotalBytes(g->used);
  for (size_t k = 0; k < own.size(); ++k) {
    const CONTOUR* partner = refs[k].get();
    const int n = own[k]->nodeCount;
    bool matched = false;
    for (int start = 0; start < n && !matched; ++start) {
      GLYPH one(g->layers);
      one.CopyNodes(own[k].get());
      if (start > 0) SetStartNode(&one, start);
      if (one.CompareOutlines(partner, tolerance)) {
        result.AppendNodes(&one, 0, one.nodeCount);
        matched = true;
      }
    }
    if (!matched) return 0;
  }
  g->CONTOUR::Assign(&result);
  return 1;
}

int MatchLayersToMaster(GLYPH* g, int master) {
  if (!g) return 0;
  const int L = g->layers;
  if (L == 1 || master < 0 || master >= L) return 2;
  std::vector<std::unique_ptr<GLYPH>> matched(static_cast<size_t>(L));
  GLYPH reference(*g, master, nullptr);
  int result = 0;
  bool ok = true;
  for (int l = 0; l < L && ok; ++l) {
    if (l == master) continue;
    matched[size_t(l)] = std::make_unique<GLYPH>(*g, l, nullptr);
    ok = MatchStartPoints(matched[size_t(l)].get(), &reference, 0, 3) == 1 &&
         matched[size_t(l)]->nodeCount == g->nodeCount;
  }
  if (ok) {
    CONTOUR before(L);
    before.CopyNodes(g);
    g->InvalidateCaches();
    for (int l = 0; l < L; ++l) {
      if (l == master) continue;
      const GLYPH* m = matched[size_t(l)].get();
      for (int i = 0; i < g->nodeCount; ++i) {
        NODE* n = g->GetNode(i);
        const NODE* s = m->GetNode(i);
        for (int p = 0; p < std::min(n->PointCount(), s->PointCount()); ++p)
          n->SetXY(p, l, L, s->X(p, 0, 1), s->Y(p, 0, 1));
      }
    }
    // A failed match leaves the glyph as it was, its null segments too.
    g->RemoveNullSegments();
    result = g->IsEqual(&before, -1, -1) ? 2 : 1;
  }
  return result;
}

int SetLayerOutline(GLYPH* g, const CONTOUR* source, uint32_t advance, int layer, int flags) {
  if (!g || layer < 0 || layer >= g->layers) return 0;
  const bool setMetrics = !(flags & kLayerKeepMetrics) && !AdvanceUnset(advance);
  if (flags & kLayerMarkOutcome) g->mark = 0;
  if (g->layers == 1) {
    if (!source) return 1;
    g->InvalidateCaches();
    g->CopyNodes(source);
    if (setMetrics) g->SetAdvance(0, PackedX(advance), PackedY(advance));
    return 1;
  }
  const bool sourceEmpty = !source || source->nodeCount == 0;
  if (g->nodeCount == 0 && sourceEmpty) {
    if (setMetrics) g->metrics[layer][0] = PackedX(advance);
    if ((flags & kLayerMarkOutcome) && (source || !(flags & kLayerKeepMetrics))) g->mark = kMarkLayerSet;
    return 1;
  }
  if (!source) return 0;
  g->InvalidateCaches();
  FixClosedFlags(g);
  CONTOUR src(source->layers);
  src.CopyNodes(source);
  FixClosedFlags(&src);

  bool matched = false;
  if ((flags & kLayerMatchStarts) && !(flags & kLayerCompareDirectly))
    matched = MatchStartPoints(g, &src, layer, 3) == 1;
  if (!matched && !(flags & (kLayerNoBlend | kLayerCompareDirectly)))
    return BlendIntoLayer(g, &src, advance, layer, flags);
  FixClosedFlags(g);
  if (!matched && !g->CompareOutlines(&src, 1)) {
    KeepAsMask(g, &src, advance, flags);
    return 0;
  }
  PutNodeByNode(g, &src, layer);
  if (setMetrics) g->metrics[layer][0] = PackedX(advance);
  if (flags & kLayerMarkOutcome) g->mark = kMarkLayerSet;
  return 1;
}

void MaskToLayer(GLYPH* g, int layer, int flags, const OPTIONS& preferences) {
  if (!g || layer < 0 || layer >= g->layers) return;
  if (!preferences.MaskMetrics) flags |= kLayerKeepMetrics;
  if (g->hints) g->hints->BeginChange(g);
  SetLayerOutline(g, g->mask, PackShortPoint(g->maskMetrics[layer][0], g->maskMetrics[layer][1]), layer, flags);
  if (g->hints) g->hints->EndChange(g);
}

void SetLayerFromGlyph(GLYPH* g, const GLYPH* source, int layer, const WEIGHTVECTOR* weights, double scale, int flags) {
  if (!g || !source) return;
  GLYPH instance(*source, weights ? -1 : 0, weights);
  if (scale != 1.0) instance.Transform(0, scale, scale, 0, 0);
  if (g->hints) g->hints->BeginChange(g);
  SetLayerOutline(g, &instance, instance.GetAdvance(0, nullptr), layer, flags);
  if (g->hints) g->hints->EndChange(g);
}

void ExpandMasterToAllLayers(GLYPH* g, int layer) {
  if (!g || layer < 0 || layer >= g->layers) return;
  g->InvalidateCaches();
  g->ExpandLayer(layer);
  for (int l = 0; l < g->layers; ++l) {
    g->metrics[l][0] = g->metrics[layer][0];
    g->metrics[l][1] = g->metrics[layer][1];
  }
}
