// Mask exchange and copying of glyph parts.
#include <cstdlib>
#include <cstring>

#include "base/rounding.h"
#include "model/glyph/glyph.h"

void GLYPH::SwapMask(GLYPH* glyph, int permanent, int withMetrics) {
  if (!glyph) return;
  const int L = glyph->layers;
  if (permanent && glyph->maskShown) {
    // The outline already holds the mask: rebind the links, which were
    // made against the stored outline, to the nodes of the new one.
    if (glyph->hints && glyph->Present(768) && glyph->mask) {
      GLYPH stored(L);
      stored.CopyNodes(glyph->mask);
      stored.hints = glyph->hints;
      stored.hints->BeginChange(&stored);
      stored.hints = nullptr;
      glyph->maskShown = 0;
      glyph->hints->EndChange(glyph);
    }
    glyph->maskShown = 0;
    return;
  }
  CONTOUR copy(L);
  copy.CopyNodes(glyph);
  bool metrics = glyph->maskWithMetrics != 0;
  if (!glyph->maskShown && withMetrics >= 0) {
    metrics = withMetrics != 0;
    if (!permanent) glyph->maskWithMetrics = metrics ? 1 : 0;
  }
  if (metrics) {
    int16_t saved[16][2];
    std::memcpy(saved, glyph->metrics, sizeof(int16_t) * 2 * static_cast<size_t>(L));
    if (glyph->maskMetrics[0][0] != kMaskMetricsUnset)
      std::memcpy(glyph->metrics, glyph->maskMetrics, sizeof(int16_t) * 2 * static_cast<size_t>(L));
    std::memcpy(glyph->maskMetrics, saved, sizeof(int16_t) * 2 * static_cast<size_t>(L));
  }
  if (permanent && glyph->hints) glyph->hints->BeginChange(glyph);
  if (!glyph->maskShown && glyph->mask && glyph->mask->layers != L) {
    CONTOUR widened(L);
    widened.AssignAnyLayers(glyph->mask, 0);
    glyph->mask->Assign(std::move(widened));
  }
  if (glyph->mask) {
    glyph->CopyNodes(glyph->mask);
    glyph->mask->CopyNodes(&copy);
  } else {
    glyph->FreeNodes();
    glyph->mask = CONTOUR::ConstructCopy(&copy);
  }
  if (!permanent) glyph->maskShown = glyph->maskShown ? 0 : 1;
  glyph->currentNode = -1;
  glyph->handle = 0;
  glyph->secondNode = -1;
  glyph->secondValue = 0;
  if (permanent && glyph->hints) glyph->hints->EndChange(glyph);
}

namespace {

// The side bearings of one layer: lsb = left edge, rsb = advance - right edge,
// each only when the glyph has something to measure there.
struct SideBearings {
  int lsb = 0, rsb = 0;
  bool hasLeft = false, hasRight = false;
};

// Box edges (with the font's components); with `measure` the extremes on the
// horizontal line at `height` replace them where the line meets the outline.
SideBearings MeasureSideBearings(const GLYPH* g, int layer, const EXARRAY<GLYPH*>* glyphs, bool measure, int height,
                                 const OPTIONS& preferences) {
  SideBearings sb;
  __RECT<short> box;
  g->GetBoundingBox(layer, &box, glyphs);
  int left = box.left, right = box.right;
  sb.hasLeft = sb.hasRight = !box.IsEmpty();
  if (measure) {
    int minX = 1000000, maxX = -1000000;
    g->MeasureExtremes(layer, height, &minX, &maxX, glyphs, preferences);
    if (minX != 1000000) {
      left = minX;
      sb.hasLeft = true;
    }
    if (maxX != -1000000) {
      right = maxX;
      sb.hasRight = true;
    }
  }
  sb.lsb = left;
  sb.rsb = g->metrics[layer][0] - right;
  return sb;
}

// Makes each layer's side bearings those of the source: the left one by moving
// the layer (the advance follows it), the right one through the advance. A
// glyph with nothing to measure in a layer (no outline, no component found in
// its font) has no side bearing, and that layer is left as it is.
void CopySideBearings(GLYPH* g, const GLYPH* src, uint32_t parts, const EXARRAY<GLYPH*>* destGlyphs,
                      const EXARRAY<GLYPH*>* srcGlyphs, int destHeight, int srcHeight, const OPTIONS& preferences) {
  const bool measure = (parts & 4096) != 0;
  for (int l = 0; l < g->layers; ++l) {
    const SideBearings from = MeasureSideBearings(src, l, srcGlyphs, measure, srcHeight, preferences);
    const SideBearings own = MeasureSideBearings(g, l, destGlyphs, measure, destHeight, preferences);
    if ((parts & 2) && from.hasLeft && own.hasLeft && from.lsb != own.lsb) {
      const int d = from.lsb - own.lsb;
      g->Shift(l, PackShortPoint(d, 0));
      g->metrics[l][0] = Wrap16(g->metrics[l][0] + d);
    }
    // The shift moved the outline and the advance alike: the right side
    // bearing measured before it still holds.
    if ((parts & 4) && from.hasRight && own.hasRight) g->metrics[l][0] = Wrap16(g->metrics[l][0] + from.rsb - own.rsb);
  }
}

}  // namespace

void GLYPH::CopyParts(const GLYPH* src, uint32_t parts, int glyphIndex, const EXARRAY<GLYPH*>* destGlyphs,
                      const EXARRAY<GLYPH*>* srcGlyphs, int destHeight, int srcHeight, const OPTIONS& preferences) {
  if (!src || src == this || src->layers != layers) return;
  const bool shown = maskShown != 0;
  if (shown) SwapMask(this, 0);
  if (parts & 1) {
    if (parts & 8192)
      ClearTrueTypeData();
    else
      InvalidateCaches();
    CopyNodes(src);
    if (src->components) {
      if (!components) components = NewComponentArray();
      components->Assign(src->components);
    } else {
      delete components;
      components = nullptr;
    }
  }
  if (parts & 1024) CopyMask(src);
  if (parts & 64) {
    if (src->guides)
      GetGuides()->Assign(src->guides);
    else {
      delete guides;
      guides = nullptr;
    }
  }
  if (parts & 128) {
    if (src->customData && src->customDataLength > 0)
      SetCustomData(src->customData, src->customDataLength);
    else
      SetCustomData(nullptr, 0);
  }
  if (parts & 512) CopyImage(src);
  if (parts & 256) CopyBitmaps(src);
  // The source glyph placed as a component, which only its own font can
  // resolve; a glyph never becomes a component of itself.
  if ((parts & 2048) && glyphIndex >= 0 && destGlyphs && destGlyphs == srcGlyphs && glyphIndex < destGlyphs->count &&
      destGlyphs->data[glyphIndex] != this)
    AddComponent(nullptr, glyphIndex, destGlyphs, nullptr, 0);
  if (parts & 32768) mark = src->mark;
  if (parts & 6) CopySideBearings(this, src, parts, destGlyphs, srcGlyphs, destHeight, srcHeight, preferences);
  if (parts & 8) {
    for (int l = 0; l < layers; ++l) {
      metrics[l][0] = src->metrics[l][0];
      metrics[l][1] = src->metrics[l][1];
      vsb[l] = src->vsb[l];
    }
  }
  if (shown) SwapMask(this, 0);
}
