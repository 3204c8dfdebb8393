// The metrics actions: advance width, sidebearings, centring in the width,
// automatic spacing and relative adjustment of sidebearings, width and
// kerning. Moving a layer compensates the composites that use the glyph.
#include <algorithm>
#include <cstdlib>

#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/outline/node.h"
#include "transform/action_kinds.h"
#include "transform/action_support.h"
#include "transform/metric_services.h"

namespace {

// The box of a layer with the components of the font.
__RECT<short> FullBox(const GLYPH* g, FONT* font, int layer) { return LayerBox(g, layer, FontGlyphs(font)); }

// The average advance width of one layer over the glyphs of cells 65..90
// (which 0) or of cells 0..glyph count - 1 (which 1), empty cells skipped.
int AverageAdvanceWidth(const FONT* font, int layer, int which) {
  const int first = which == 0 ? 65 : 0, last = which == 0 ? 90 : font->GlyphCount() - 1;
  long sum = 0, n = 0;
  for (int cell = first; cell <= last; ++cell) {
    const int i = font->CellToGlyphIndex(cell);
    const GLYPH* g = i >= 0 ? font->GetGlyph(i) : nullptr;
    if (!g) continue;
    // A glyph with fewer layers than the one asked for counts with its last layer.
    sum += g->metrics[std::min(layer, g->layers - 1)][0];
    ++n;
  }
  // 0 stands for "no glyph found" and also avoids a division by zero; the automatic spacing takes
  // it as the sign to try its next base value.
  return n ? int(sum / n) : 0;
}

}  // namespace

METRICSERVICES MetricServices;

// Only the automatic spacing depends on a hook, so every other kind gets null even while the hook
// is empty.
const char* MetricServiceMissing(int kind) {
  if (kind == akAutoSpacing && !MetricServices.autoSpace)
    return "the automatic spacing needs the editor's drawing libraries";
  return nullptr;
}

// Mode 0 centres the box in the new width, 1 puts its left edge at 0, 3 leaves the outline where
// it is, and other modes put the right edge on the width. With width 600 and a box from 100 to
// 400, mode 0 shifts by 50, mode 1 by -100 and mode 2 by 200.
int ACTION_WIDTH::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  MASKGUARD mask(g);
  EXARRAY<int> changed;
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) {
    const __RECT<short> box = FullBox(g, font, l);
    if (mode != 3 && !box.IsEmpty()) {
      const int w = box.right - box.left;
      const int left = mode == 0 ? (width - w) / 2 : mode == 1 ? 0 : width - w;
      if (left != box.left)
        ShiftLayer(g, font, l, left - box.left, 0, maskFlag ? 0 : 1, l == r.last ? &changed : nullptr);
    }
    g->ClearTrueTypeData();
    // Written for an empty layer as well, so that a glyph without an outline still receives its
    // width.
    g->metrics[l][0] = int16_t(width);
  }
  NotifyCompensated(changed, font);
  return 1;
}

// Each side is set (mode 0), raised (1), lowered (2) or kept (other modes) on its own. With
// advance 600 and a box from 50 to 540, the sides are 50 and 60; setting the left to 30 and adding
// 10 to the right gives a shift of -20 and an advance of 600 - 20 + 10 = 590.
int ACTION_BEARING::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  {
    MASKGUARD mask(g);
    const uint16_t flags = uint16_t((compensate ? 0 : 2) | (maskFlag ? 0 : 1));
    EXARRAY<int> changed;
    const LAYERRANGE r(g, layer);
    for (int l = r.first; l <= r.last; ++l) {
      __RECT<short> box;
      if (measure)
        g->MeasureBand(l, &box, FontGlyphs(font), height1, height2, 0, AfxGetOptionsOrDefaults());
      else
        box = FullBox(g, font, l);
      // An empty box has no sides to measure from, so the layer keeps its advance.
      if (box.IsEmpty()) continue;
      const int oldL = box.left, oldR = g->metrics[l][0] - box.right;
      auto side = [](int mode, int old, int value) {
        return mode == 0 ? value : mode == 1 ? old + value : mode == 2 ? old - value : old;
      };
      const int newL = side(leftMode, oldL, left), newR = side(rightMode, oldR, right);
      if (newL != oldL) ShiftLayer(g, font, l, newL - oldL, 0, flags, l == r.last && compensate ? &changed : nullptr);
      g->metrics[l][0] = int16_t(g->metrics[l][0] + (newL - oldL) + (newR - oldR));
    }
    NotifyCompensated(changed, font);
    g->ClearTrueTypeData();
  }
  return 1;
}

// The advance stays and only the outline moves. An odd remainder goes to the right: advance 601
// and a box 400 wide give 100 on the left and 101 on the right.
int ACTION_ALIGNWIDTH::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  MASKGUARD mask(g);
  EXARRAY<int> changed;
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) {
    const __RECT<short> box = FullBox(g, font, l);
    if (box.IsEmpty()) continue;
    const int left = (g->metrics[l][0] - (box.right - box.left)) / 2;
    if (left != box.left) ShiftLayer(g, font, l, left - box.left, 0, 1, l == r.last ? &changed : nullptr);
  }
  NotifyCompensated(changed, font);
  g->ClearTrueTypeData();
  return 1;
}

// The bits of parts choose what changes: 1 the left side, 2 the right side, 4 the advance, 8 the
// kerning.
int ACTION_ADJUST::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  MASKGUARD mask(g);
  const uint16_t flags = uint16_t((compensate ? 0 : 2) | (maskFlag ? 0 : 1));
  // A percentage is taken of the absolute value, so that a positive value also raises a negative
  // number: 10 percent turns 40 into 44 and -40 into -36.
  auto change = [this](int v) { return percent ? v + (std::abs(v) * value) / 100 : v + value; };
  EXARRAY<int> changed;
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) {
    const __RECT<short> box = FullBox(g, font, l);
    const int advance = g->metrics[l][0];
    int L = box.left, R = advance - box.right;
    if (measure && font) {
      int mn = 1000000, mx = -1000000;
      // The measured extremes replace the sides of the box only when the measurement succeeds.
      if (g->MeasureExtremes(l, font->measurement, &mn, &mx, FontGlyphs(font), AfxGetOptionsOrDefaults()))
        L = mn, R = advance - mx;
    }
    int newL = L, newR = R, newAdvance = advance;
    if (!box.IsEmpty()) {
      if (parts & 1) newL = change(L);
      if (parts & 2) newR = change(R);
      newAdvance = advance + (newL - L) + (newR - R);
    }
    // Applied on top of the change that the sides have already made: with advance 500 and +10 for
    // all three parts, the result is 530.
    if (parts & 4) newAdvance = change(newAdvance);
    if (newL != L) {
      ShiftLayer(g, font, l, newL - L, 0, flags, l == r.last && compensate ? &changed : nullptr);
      g->ClearTrueTypeData();
      g->metrics[l][0] = int16_t(newAdvance);
    } else if (newAdvance != advance) {
      g->ClearTrueTypeData();
      g->metrics[l][0] = int16_t(newAdvance);
    }
    if ((parts & 8) && g->kernValues)
      for (int k = 0; k < g->kernRight.count; ++k) {
        // The values of one pair lie together, one per layer: with two layers, pair 3 in layer 1
        // is at index 7.
        short* v = g->kernValues->data + size_t(k) * g->layers + l;
        *v = short(change(*v));
      }
  }
  NotifyCompensated(changed, font);
  return 1;
}

int ACTION_AUTOSPACING::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || !MetricServices.autoSpace) return 0;
  // A higher spacing index means a smaller divisor and so a wider distance: a base of 600 gives 15
  // at index 0 and 120 at index 4.
  static const int kDivisors[5] = {40, 25, 15, 8, 5};
  static const double kFactors[5] = {0.1, 0.3, 0.55, 0.73, 1.0};
  const int si = std::clamp(int(spacing), 0, 4), pi = std::clamp(int(proportion), 0, 4);
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) {
    // The base falls back in steps: the average of cells 65..90, the average of all cells, half
    // the em, and 500 when there is no font.
    int base = 500;
    if (font) {
      base = AverageAdvanceWidth(font, l, 0);
      if (base == 0) base = AverageAdvanceWidth(font, l, 1);
      if (base == 0) base = font->UnitsPerEm() / 2;
    }
    const int distance = int(RoundToLong(double(base) / kDivisors[si]));
    MetricServices.autoSpace(g, font, l, distance, kFactors[pi]);
  }
  return 1;
}
