// The glyph drivers of the overlap engine: overlap removal, intersection and
// subtraction on whole glyphs and on the selected contours, master by master.
#include "geometry/boolean/glyph_overlap.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "framework/settings/options.h"
#include "geometry/boolean/overlap.h"
#include "geometry/contours/contour_matching.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"

namespace {

// One layer's outline as the engine returns it, one layer deep.
using LayerResult = std::unique_ptr<CONTOUR>;
// Computes the result of one layer; 0 or an error code.
using LayerOperation = std::function<int(int layer, CONTOUR* result)>;

bool ContourHasSelection(const CONTOUR* c, int s, int e) {
  for (int i = s; i <= e; ++i)
    if (c->GetNode(i)->IsSelected()) return true;
  return false;
}

// Sorts the glyph's contours into those that take part and those kept as
// they are (open contours too when `keepOpen`).
void SplitContours(const GLYPH* g, int flags, bool keepOpen, CONTOUR* taking, CONTOUR* kept) {
  const bool all = (flags & kOverlapAllContours) || !g->IsAnySelected();
  // Containers grow by a few records at a time: room for all at once.
  taking->ReserveTotalBytes(g->used);
  kept->ReserveTotalBytes(g->used);
  for (int s = 0; s < g->nodeCount;) {
    const int e = g->GetContourEnd(s);
    const bool open = (g->GetNode(s)->header & nOPEN) != 0;
    const bool takes = (all || ContourHasSelection(g, s, e)) && !(open && keepOpen);
    (takes ? taking : kept)->AppendNodes(g, s, e - s + 1);
    s = e + 1;
  }
}

// Whether every contour takes part, so that the glyph itself can be fed.
bool TakesEveryContour(const GLYPH* g, int flags, bool keepOpen) {
  if (!(flags & kOverlapAllContours) && g->IsAnySelected()) return false;
  if (!keepOpen) return true;
  for (int s = 0; s < g->nodeCount; s = g->GetContourEnd(s) + 1)
    if (g->GetNode(s)->header & nOPEN) return false;
  return true;
}

void Feed(OVERLAP* engine, const CONTOUR* c, int layer, int walkFlags) {
  engine->Begin();
  c->Walk(engine, layer, -1, walkFlags);
  engine->End();
}

void Collect(const OVERLAP& engine, int which, CONTOUR* out) {
  SIMPLE_ITERATOR sink(out);
  engine.EmitResult(which, &sink);
}

bool SameStructure(const CONTOUR* a, const CONTOUR* b) {
  if (a->nodeCount != b->nodeCount) return false;
  for (int i = 0; i < a->nodeCount; ++i)
    if (a->GetNode(i)->Type() != b->GetNode(i)->Type()) return false;
  return true;
}

// Runs the operation on every layer, puts the results after the kept
// contours and replaces the glyph's outline, unless nothing changed.
int ApplyToLayers(GLYPH* g, int layer, const CONTOUR& kept, const LayerOperation& op) {
  const int L = g->layers;
  const int ref = layer < 0 || layer >= L ? 0 : layer;
  CONTOUR outline(L);
  try {
    std::vector<LayerResult> results;
    for (int l = 0; l < L; ++l) {
      results.push_back(std::make_unique<CONTOUR>(1));
      if (const int code = op(l, results.back().get())) return code;
    }
    outline.AppendNodes(&kept, 0, kept.nodeCount);
    if (L == 1) {
      // One layer: its result is the outline as it stands, without the
      // node by node copy that puts several layers together.
      const CONTOUR& only = *results[0];
      outline.AppendNodes(&only, 0, only.nodeCount);
      for (int i = kept.nodeCount; i < outline.nodeCount; ++i) outline.GetNode(i)->header &= uint16_t(~nSELECTED);
    } else {
      CONTOUR merged(L);
      if (const int code = AssembleLayerResults(results, ref, &merged)) return code;
      outline.AppendNodes(&merged, 0, merged.nodeCount);
    }
  } catch (const std::bad_alloc&) {
    return OVERLAP::kErrorMemory;
  }
  if (outline.error) return OVERLAP::kErrorMemory;
  if (HaveSameContours(&outline, g)) return 0;
  if (g->hints) g->hints->BeginChange(g);
  g->CONTOUR::Assign(&outline);
  g->InvalidateCaches();
  g->MarkSmoothNodes(0);
  if (g->hints) g->hints->EndChange(g);
  return 0;
}

int Unite(GLYPH* g, int layer, int flags, int engineFlags, bool keepInner, bool keepOpen) {
  if (!g || g->nodeCount == 0) return 0;
  CONTOUR taking(g->layers), kept(g->layers);
  // The glyph is read only until every layer's result is made.
  const CONTOUR* source = g;
  if (!TakesEveryContour(g, flags, keepOpen)) {
    SplitContours(g, flags, keepOpen, &taking, &kept);
    source = &taking;
  }
  if (source->nodeCount == 0) return 0;
  return ApplyToLayers(g, layer, kept, [&](int l, CONTOUR* result) {
    OVERLAP engine;
    Feed(&engine, source, l, 0);
    if (const int code = OVERLAP::RemoveOverlaps(&engine, engineFlags)) return code;
    Collect(engine, 1, result);
    if (keepInner) {
      CONTOUR inner(1);
      Collect(engine, 2, &inner);
      inner.ReverseContours(nullptr);
      result->AppendNodes(&inner, 0, inner.nodeCount);
    }
    return 0;
  });
}

}  // namespace

int AssembleLayerResults(const std::vector<std::unique_ptr<CONTOUR>>& results, int ref, CONTOUR* out) {
  const int L = int(results.size());
  if (L == 0 || ref < 0 || ref >= L) return kOverlapMastersIncompatible;
  const CONTOUR* base = results[size_t(ref)].get();
  for (const LayerResult& r : results)
    if (!SameStructure(r.get(), base)) return kOverlapMastersIncompatible;
  NODE rec;
  for (int i = 0; i < base->nodeCount; ++i) {
    const NODE* b = base->GetNode(i);
    NODE::Init(&rec, L, uint16_t(b->header & ~nSELECTED));
    for (int p = 0; p < b->PointCount(); ++p)
      for (int l = 0; l < L; ++l) {
        const NODE* n = results[size_t(l)]->GetNode(i);
        rec.SetXY(p, l, L, n->X(p, 0, 1), n->Y(p, 0, 1));
      }
    out->AppendNode(&rec);
  }
  return 0;
}

bool HaveSameContours(const CONTOUR* a, const CONTOUR* b) {
  if (!a || !b || a->layers != b->layers || a->nodeCount != b->nodeCount) return false;
  if (a->IsEqual(b, -1, -1)) return true;
  const int L = a->layers;
  auto sameRecords = [L](const CONTOUR* x, int xs, const CONTOUR* y, int ys, int n) {
    for (int i = 0; i < n; ++i) {
      const NODE* p = x->GetNode(xs + i);
      const NODE* q = y->GetNode(ys + i);
      if (p->Type() != q->Type()) return false;
      for (int k = 0; k < p->PointCount() * L; ++k)
        if (p->xy[2 * k] != q->xy[2 * k] || p->xy[2 * k + 1] != q->xy[2 * k + 1]) return false;
    }
    return true;
  };
  // Every contour of a pairs with an equal, not yet paired contour of b.
  std::vector<int> starts, lengths;
  for (int s = 0; s < b->nodeCount;) {
    const int e = b->GetContourEnd(s);
    starts.push_back(s);
    lengths.push_back(e - s + 1);
    s = e + 1;
  }
  std::vector<bool> used(starts.size(), false);
  for (int s = 0; s < a->nodeCount;) {
    const int n = a->GetContourEnd(s) - s + 1;
    bool found = false;
    for (size_t j = 0; j < starts.size() && !found; ++j)
      if (!used[j] && lengths[j] == n && sameRecords(a, s, b, starts[j], n)) found = used[j] = true;
    if (!found) return false;
    s += n;
  }
  return true;
}

int KeepUnchangedOutline(GLYPH* g, int layer, const CONTOUR* saved) {
  (void)layer;
  if (!g) return 0;
  if (saved && HaveSameContours(g, saved)) {
    g->CONTOUR::Assign(saved);
    return 1;
  }
  g->InvalidateCaches();
  g->MarkSmoothNodes(0);
  return 0;
}

int RemoveOverlap(GLYPH* g, int layer, int flags, const OPTIONS& preferences) {
  return Unite(g, layer, flags, flags & (OVERLAP::kEvenOdd | OVERLAP::kNormalise), false,
               preferences.EditNotFillOpen != 0);
}

int RemoveOverlapSelected(GLYPH* g, int layer, int flags, const OPTIONS& preferences) {
  return Unite(g, layer, flags, 0, false, preferences.EditNotFillOpen != 0);
}

int RemoveOverlapKeepInner(GLYPH* g, int layer, int flags, const OPTIONS& preferences) {
  return Unite(g, layer, flags, 0, true, preferences.EditNotFillOpen != 0);
}

int IntersectContours(GLYPH* g, int layer, int flags, const OPTIONS& preferences) {
  if (!g || g->nodeCount == 0) return 0;
  CONTOUR taking(g->layers), kept(g->layers);
  SplitContours(g, flags, preferences.EditNotFillOpen != 0, &taking, &kept);
  const auto contours = SplitIntoContours(&taking);
  if (contours.size() < 2) return 0;
  return ApplyToLayers(g, layer, kept, [&](int l, CONTOUR* result) {
    CONTOUR common(contours[0].get(), l, nullptr);
    for (size_t k = 1; k < contours.size(); ++k) {
      OVERLAP a, b;
      Feed(&a, &common, 0, 0);
      Feed(&b, contours[k].get(), l, 0);
      if (const int code = OVERLAP::Combine(&a, &b, 0)) return code;
      common.FreeNodes();
      Collect(a, 2, &common);
    }
    result->AppendNodes(&common, 0, common.nodeCount);
    return 0;
  });
}

namespace {

// The glyph combined with an outline layer by layer, its open contours
// kept aside unchanged while they are not filled.
int CombineWithOutline(GLYPH* g, const CONTOUR* other, int layer, bool subtract, const OPTIONS& preferences) {
  if (!g || !other || g->nodeCount == 0) return 0;
  const bool keepOpen = preferences.EditNotFillOpen != 0;
  const int walkFlags = keepOpen ? 1 : 0;
  CONTOUR none(g->layers);
  return ApplyToLayers(g, layer, none, [&](int l, CONTOUR* result) {
    OVERLAP a, b;
    Feed(&a, g, l, walkFlags);
    Feed(&b, other, std::min(l, other->layers - 1), walkFlags);
    if (const int code = subtract ? OVERLAP::Subtract(&a, &b, 0) : OVERLAP::Combine(&a, &b, 0)) return code;
    Collect(a, 1, result);
    if (keepOpen) {
      // The open contours, untouched, after the result.
      SIMPLE_ITERATOR sink(result);
      g->Walk(&sink, l, -1, 2);
    }
    return 0;
  });
}

}  // namespace

int SubtractOutline(GLYPH* g, const CONTOUR* other, int layer, const OPTIONS& preferences) {
  return CombineWithOutline(g, other, layer, true, preferences);
}

int UniteOutline(GLYPH* g, const CONTOUR* other, int layer, const OPTIONS& preferences) {
  return CombineWithOutline(g, other, layer, false, preferences);
}

int SubtractOwnContour(GLYPH* g, int node, int layer, const OPTIONS& preferences) {
  if (!g || node < 0 || node >= g->nodeCount) return 0;
  const int s = g->GetContourStart(node), e = g->GetContourEnd(node);
  CONTOUR own(g->layers);
  own.AppendNodes(g, s, e - s + 1);
  CONTOUR saved(g->layers);
  saved.CopyNodes(g);
  if (g->hints) g->hints->BeginChange(g);
  g->DeleteNodes(s, e - s + 1);
  const int code = SubtractOutline(g, &own, layer, preferences);
  if (code) g->CONTOUR::Assign(&saved);
  if (g->hints) g->hints->EndChange(g);
  return code;
}
