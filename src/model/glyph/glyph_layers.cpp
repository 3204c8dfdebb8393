// Adding and removing master layers of a glyph, and masks taken from other
// glyphs.
#include <cstring>
#include <vector>

#include "base/rounding.h"
#include "model/glyph/glyph.h"

namespace {

// Everything without per-layer values: copied as it is.
void CopyScalars(GLYPH& to, const GLYPH& from) {
  // The name match is not recomputed here, as the source's result is copied a few lines below.
  to.SetName(from.name, false);
  to.SetNote(from.note);
  to.SetCustomDict(from.customdict);
  to.CopyUnicodes(&from);
  to.nameMatchesUnicode = from.nameMatchesUnicode;
  to.mark = from.mark;
  to.modified = from.modified;
  // Has to follow SetName, which clears the kGlyphNameMade flag when the name changes; set
  // earlier, that flag would be lost in the copy.
  to.flags = from.flags;
  to.rpoint[0] = from.rpoint[0];
  to.rpoint[1] = from.rpoint[1];
  to.keyClasses.Assign(&from.keyClasses);
  // Copies only the right members. The callers build kernValues themselves, with one row for each
  // entry here, because its row length depends on the new layer count.
  to.kernRight.Assign(from.kernRight);
  if (from.customData && from.customDataLength > 0) to.SetCustomData(from.customData, from.customDataLength);
  if (from.instructions && from.instructionLength > 0) to.SetInstructions(from.instructions, from.instructionLength);
  to.CopyImage(&from);
  to.CopyBitmaps(&from);
}

// Gives a at t = 0 and b at t = 1, rounding only the difference: from 100 to 200 at 0.25 is 125. A
// t outside that range extrapolates.
int Lerp(int a, int b, double t) { return a + RoundToLong((b - a) * t); }

}  // namespace

// Builds a new glyph, owned by the caller, in which layer l + n repeats layer l of the n existing
// ones. Returns null if there are already 16.
GLYPH* GLYPH::DoubleLayers() const {
  if (layers >= 16) return nullptr;
  GLYPH* self = const_cast<GLYPH*>(this);
  const bool shown = maskShown != 0;
  // The copy must read the outline from the node list, so a shown mask is swapped out for the
  // duration and back before returning. An early return in between would leave this glyph swapped,
  // although the method is const.
  if (shown) SwapMask(self, 0);
  const int n = layers, L = 2 * n;
  auto* g = new GLYPH(L);
  NODE rec;
  for (int i = 0; i < nodeCount; ++i) {
    NODE::CopyDoubled(&rec, n, GetNode(i));
    g->AppendNode(&rec);
  }
  if (mask) {
    g->mask = new CONTOUR(L);
    for (int i = 0; i < mask->nodeCount; ++i) {
      NODE::CopyDoubled(&rec, mask->layers, mask->GetNode(i));
      g->mask->AppendNode(&rec);
    }
    g->maskWeights.Copy(&maskWeights);
    std::memcpy(g->maskMetrics, maskMetrics, sizeof(maskMetrics));
    // The unset mark sits in the first entry and was copied with the array; there are then no
    // metrics to repeat.
    if (maskMetrics[0][0] != kMaskMetricsUnset)
      for (int l = 0; l < n; ++l) {
        g->maskMetrics[l + n][0] = maskMetrics[l][0];
        g->maskMetrics[l + n][1] = maskMetrics[l][1];
      }
  }
  if (hints) g->hints = hints->MakeDoubled();
  if (guides) g->guides = guides->MakeDoubled();
  if (otdata) {
    g->otdata = new OTGLYPHDATA();
    g->otdata->Assign(otdata);
    for (int a = 0; a < g->otdata->anchors.count; ++a) {
      OTANCHOR* an = g->otdata->anchors.GetAt(a);
      for (int l = 0; l < n; ++l) {
        an->positions[l + n][0] = an->positions[l][0];
        an->positions[l + n][1] = an->positions[l][1];
      }
    }
  }
  CopyScalars(*g, *this);
  for (int i = 0; i < pointNotes.count; ++i) {
    POINTNOTE* d = g->pointNotes.GetAt(g->pointNotes.count);
    d->CopyFrom(*self->pointNotes.GetAt(i));
    for (int l = 0; l < n; ++l) {
      d->positions[l + n][0] = d->positions[l][0];
      d->positions[l + n][1] = d->positions[l][1];
    }
  }
  for (int l = 0; l < L; ++l) {
    // The remainder repeats the source layers: with n = 2, layers 0 to 3 read 0, 1, 0, 1.
    g->metrics[l][0] = metrics[l % n][0];
    g->metrics[l][1] = metrics[l % n][1];
    g->vsb[l] = vsb[l % n];
  }
  if (components) {
    g->components = NewComponentArray();
    g->components->Assign(components);
    for (int c = 0; c < g->components->count; ++c) {
      SEACDATA* s = g->components->GetAt(c);
      for (int l = 0; l < n; ++l) {
        s->shift[l + n] = s->shift[l];
        s->scale[l + n][0] = s->scale[l][0];
        s->scale[l + n][1] = s->scale[l][1];
        s->skew[l + n][0] = s->skew[l][0];
        s->skew[l + n][1] = s->skew[l][1];
      }
    }
  }
  if (kernValues) {
    g->kernValues = new EXARRAY<short>(L);
    for (int p = 0; p < kernRight.count; ++p) {
      short* d = g->kernValues->GetAt(p);
      for (int l = 0; l < L; ++l) d[l] = static_cast<short>(GetKerningValue(p, l % n, nullptr));
    }
  }
  if (shown) SwapMask(self, 0);
  return g;
}

// Layer k of the new glyph is blended from layers pairs[2k] and pairs[2k + 1] at t, so {0, 1, 2,
// 3} with n = 2 merges 0 with 1 and 2 with 3. All 2n entries are checked before anything is
// allocated. The caller owns the result.
GLYPH* GLYPH::ReduceLayers(int n, const int* pairs, double t) const {
  if (layers < 2 || n <= 0 || n > 16 || !pairs) return nullptr;
  for (int k = 0; k < 2 * n; ++k)
    if (pairs[k] < 0 || pairs[k] >= layers) return nullptr;
  const int L = layers;
  auto* g = new GLYPH(n);
  auto reduceContour = [&](const CONTOUR& src, CONTOUR& dst) {
    dst.ReserveBytes(src.used);
    NODE rec;
    for (int i = 0; i < src.nodeCount; ++i) {
      const NODE* s = src.GetNode(i);
      NODE::Init(&rec, n, s->header);
      for (int p = 0; p < s->PointCount(); ++p)
        for (int k = 0; k < n; ++k) {
          // Coordinates are read with the source's layer count L and written with n, since a
          // record's layout depends on its number of layers.
          const int a = pairs[2 * k], b = pairs[2 * k + 1];
          rec.SetXY(p, k, n, Lerp(s->X(p, a, L), s->X(p, b, L), t), Lerp(s->Y(p, a, L), s->Y(p, b, L), t));
        }
      dst.AppendNode(&rec);
    }
    dst.Compact(false);
  };
  reduceContour(*this, *g);
  // The pairs index the glyph's layers, so a mask with a different layer count cannot be blended
  // by them and is not carried over.
  if (mask && mask->layers == L) {
    g->mask = new CONTOUR(n);
    reduceContour(*mask, *g->mask);
    g->maskWeights.Copy(&maskWeights);
    std::memcpy(g->maskMetrics, maskMetrics, sizeof(maskMetrics));
  }
  if (hints) g->hints = hints->MakeForRemovedMasters(n, pairs, t);
  if (guides) g->guides = guides->MakeForRemovedMasters(n, pairs, t);
  if (otdata) {
    g->otdata = new OTGLYPHDATA();
    g->otdata->Assign(otdata);
    for (int a = 0; a < g->otdata->anchors.count; ++a) g->otdata->anchors.GetAt(a)->InterpolateLayers(n, pairs, t);
  }
  CopyScalars(*g, *this);
  GLYPH* self = const_cast<GLYPH*>(this);
  for (int i = 0; i < pointNotes.count; ++i) {
    const POINTNOTE* s = self->pointNotes.GetAt(i);
    POINTNOTE* d = g->pointNotes.GetAt(g->pointNotes.count);
    d->CopyFrom(*s);
    // All 16 slots are written. Those from n on become 0 without reading pairs, which has only 2n
    // entries.
    for (int k = 0; k < 16; ++k)
      for (int c = 0; c < 2; ++c)
        d->positions[k][c] = k < n ? Lerp(s->positions[pairs[2 * k]][c], s->positions[pairs[2 * k + 1]][c], t) : 0;
  }
  for (int k = 0; k < n; ++k) {
    const int a = pairs[2 * k], b = pairs[2 * k + 1];
    g->metrics[k][0] = static_cast<int16_t>(Lerp(metrics[a][0], metrics[b][0], t));
    g->metrics[k][1] = static_cast<int16_t>(Lerp(metrics[a][1], metrics[b][1], t));
    g->vsb[k] = static_cast<int16_t>(Lerp(vsb[a], vsb[b], t));
  }
  if (components) {
    g->components = NewComponentArray();
    for (int c = 0; c < components->count; ++c) {
      const SEACDATA* s = components->data + c;
      SEACDATA* d = g->components->GetAt(g->components->count);
      d->Clear();
      d->index = s->index;
      for (int k = 0; k < n; ++k) {
        const int a = pairs[2 * k], b = pairs[2 * k + 1];
        // The shift packs x and y into one number, so each half is unpacked and blended
        // separately; blending the packed value would let one spill into the other. Scale and skew
        // are blended without rounding.
        d->shift[k] = PackShortPoint(Lerp(PackedX(s->shift[a]), PackedX(s->shift[b]), t),
                                     Lerp(PackedY(s->shift[a]), PackedY(s->shift[b]), t));
        for (int e = 0; e < 2; ++e) {
          d->scale[k][e] = s->scale[a][e] + (s->scale[b][e] - s->scale[a][e]) * t;
          d->skew[k][e] = s->skew[a][e] + (s->skew[b][e] - s->skew[a][e]) * t;
        }
      }
    }
  }
  if (kernValues && kernRight.count > 0) {
    g->kernValues = new EXARRAY<short>(n);
    for (int p = 0; p < kernRight.count; ++p) {
      short* d = g->kernValues->GetAt(p);
      for (int k = 0; k < n; ++k)
        d[k] = static_cast<short>(
            Lerp(GetKerningValue(p, pairs[2 * k], nullptr), GetKerningValue(p, pairs[2 * k + 1], nullptr), t));
    }
  }
  return g;
}

// Replaces the mask with the source's outline. Weights, if given, pick one blended instance;
// otherwise equal layer counts are copied layer by layer, and differing ones use the source's
// first master. Returns the comparison with the new mask.
int GLYPH::SetMaskFromGlyph(const GLYPH* source, const WEIGHTVECTOR* weights, double scale) {
  if (!source) {
    ClearMask();
    return CompareWithMask();
  }
  maskWeights.count = source->layers;
  ClearMask();
  // A source without nodes leaves no mask, yet its advance still goes into the mask metrics below.
  if (source->nodeCount > 0) mask = new CONTOUR(layers);
  bool done = false;
  if (weights) {
    maskWeights.Copy(weights);
  } else if (source->layers == layers) {
    if (mask) mask->CopyNodes(source);
    for (int l = 0; l < layers; ++l) {
      maskMetrics[l][0] = source->metrics[l][0];
      maskMetrics[l][1] = source->metrics[l][1];
    }
    done = true;
  } else {
    maskWeights.Init(source->layers);
    maskWeights.SetSingleMaster(0);
  }
  if (!done) {
    if (mask) {
      // The source is first reduced to the single instance the weights describe, because its
      // layers do not correspond to this glyph's. That instance and its advance then serve every
      // layer.
      CONTOUR blend(source, -1, &maskWeights);
      mask->AssignAnyLayers(&blend, 0);
    }
    const uint32_t adv = weights ? source->GetAdvance(-1, &maskWeights) : source->GetAdvance(0, nullptr);
    for (int l = 0; l < layers; ++l) {
      maskMetrics[l][0] = PackedX(adv);
      maskMetrics[l][1] = PackedY(adv);
    }
  }
  if (mask) {
    mask->ScaleNodes(-1, scale, 0, -1);
    // The metrics take the same scale as the nodes so that the two still fit: an advance of 600 at
    // scale 1.5 becomes 900.
    for (int l = 0; l < layers; ++l)
      for (int e = 0; e < 2; ++e) maskMetrics[l][e] = static_cast<int16_t>(RoundToLong(maskMetrics[l][e] * scale));
  }
  return CompareWithMask();
}
