// The actions that rebuild or restyle outlines: part removal, contour
// direction, simplification, clean-up by fitting, overlap removal, extreme
// nodes, smooth connections, decomposition, curve conversion, random
// distortion, the effect kinds and the envelope; the stroked kinds
// (parallel paths, expansion, bold) go through the stroke services.
#include <cmath>
#include <memory>

#include "framework/settings/options.h"
#include "geometry/boolean/blend_contours.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/editing/glyph_operations.h"
#include "geometry/fitting/cleanup_fitting.h"
#include "geometry/quality/outline_optimizer.h"
#include "model/font/font.h"
#include "model/outline/node.h"
#include "transform/action_kinds.h"
#include "transform/action_support.h"
#include "transform/envelope_warp.h"
#include "transform/outline_effects.h"
#include "transform/stroke_services.h"

namespace {

// A null array is skipped, so ACTION_REMOVE can pass the result of its hint and guide lookups
// without testing it first.
void EmptyArray(EXARRAY<SHINT>* a) {
  if (a) a->RemoveAt(0, a->count, true);
}
void EmptyLinks(EXARRAY<HLINK>* a) {
  if (a) a->RemoveAt(0, a->count, true);
}

// Reverses all contours before an effect when the outer contour of the
// layer runs clockwise, and again after it.
class REVERSEGUARD {
 public:
  // The node count is tested first, so the direction is not asked of an empty glyph. The answer is
  // kept in on_ because the effect may change the outline, and the destructor must undo what was
  // done here rather than judge the direction anew.
  REVERSEGUARD(GLYPH* g, int layer) : g_(g), on_(g->nodeCount > 0 && g->IsOuterContourClockwise(layer)) {
    if (on_) g_->ReverseAllContours();
  }
  ~REVERSEGUARD() {
    if (on_) g_->ReverseAllContours();
  }
  // A copy would run the destructor a second time and turn the contours once too often.
  REVERSEGUARD(const REVERSEGUARD&) = delete;
  REVERSEGUARD& operator=(const REVERSEGUARD&) = delete;

 private:
  GLYPH* g_;
  bool on_;
};

void PrepareOutlineChange(GLYPH* g) {
  g->InvalidateCaches();
  LinksToHints(g);
}

}  // namespace

int ACTION_REMOVE::Apply(GLYPH* g, FONT*, int) {
  if (!g) return 0;
  if (GLYPHHINTS* h = g->hints) {
    // The kind doubles as its mask bit: 1 and 2 choose the hint kinds, and 4 extends the removal
    // to the links of the chosen kinds. A mask of 5 empties the hints and links of kind 1 and
    // leaves kind 2 as it was.
    for (int kind = 1; kind <= 2; ++kind) {
      if (!(mask & kind)) continue;
      EmptyArray(h->Hints(kind));
      if (mask & 4) EmptyLinks(h->Links(kind));
      h->ClearReplaceTable();
    }
    g->UpdateHintReplaceFlags();
  }
  if (GLYPHGUIDES* gd = g->guides) {
    if (mask & 16) EmptyArray(gd->Guides(1));
    if (mask & 32) EmptyArray(gd->Guides(2));
  }
  return 1;
}

int ACTION_REVERSE_ALL::Apply(GLYPH* g, FONT*, int) {
  if (!g) return 0;
  // Mode 0 flips the contours from whatever direction they have, while modes 1 and 2 set a
  // direction. Another mode leaves the contours alone, yet the TrueType data is still cleared.
  if (mode == 0)
    ReverseGlyphContours(g);
  else if (mode == 1 || mode == 2)
    SetGlyphDirections(g, mode == 1 ? 1 : 0);
  g->ClearTrueTypeData();
  return 1;
}

int ACTION_OVERLAP::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  RemoveGlyphOverlap(g, SingleLayer(g, layer), AfxGetOptionsOrDefaults());
  return 1;
}

int ACTION_EXTREMES::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  g->InvalidateCaches();
  LinksToHints(g);
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) AddGlyphExtremes(g, l);
  return 1;
}

int ACTION_ALIGNMENT::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  MarkGlyphConnections(g, layer);
  return 1;
}

int ACTION_DECOMPOSE::Apply(GLYPH* g, FONT* font, int) {
  // The components are looked up among the glyphs of the font, so without a font nothing can be
  // decomposed and 0 is returned.
  if (!g || !font) return 0;
  DecomposeGlyph(g, FontGlyphs(font));
  return 1;
}

int ACTION_CONVERT3::Apply(GLYPH* g, FONT*, int) {
  if (!g) return 0;
  // This comes before the conversion so that the links are handled against the nodes as they stand
  // now.
  LinksToHints(g);
  ConvertGlyphToCubic(g);
  return 1;
}

int ACTION_CONVERT2::Apply(GLYPH* g, FONT*, int) {
  if (!g) return 0;
  LinksToHints(g);
  ConvertGlyphToQuadratic(g);
  return 1;
}

int ACTION_OPTIMIZE::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  NODEINDEXGUARD index(g);
  OUTLINE_OPTIMIZER o;
  // The first level sets how much is merged, the second how nearly
  // straight a line must be to be snapped.
  o.SetFromPreferences(second, first);
  OptimizeGlyph(g, SingleLayer(g, layer), o, false);
  return 1;
}

int ACTION_CLEANUP::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || !font) return 0;
  NODEINDEXGUARD index(g);
  HINTCHANGE change(g);
  // Off-curve points are converted first, so the fitting starts from a cubic outline. The
  // conversion works on the glyph itself and stays even when the fitting returns nothing.
  if (g->HasOffCurvePoints()) ConvertToCubic(g);
  std::unique_ptr<CONTOUR> fitted(
      CleanupGlyphByFitting(g, fitting, extra != 0, preset, font->UnitsPerEm(), SingleLayer(g, layer)));
  // A null result leaves the outline unreplaced, and the action still returns 1.
  if (fitted) {
    g->InvalidateCaches();
    g->AssignAnyLayers(fitted.get(), 0);
  }
  return 1;
}

int ACTION_RANDOM::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  g->ClearTrueTypeCaches();
  const LAYERRANGE r(g, layer);
  const int Ls = g->layers;
  // The reference of each node is the previous node's first point before
  // it moved (the contour's last node for its first node).
  for (int l = r.first; l <= r.last; ++l) {
    int start = 0;
    // GetContourEnd gives the index of the last node of the contour, inclusive, so the next
    // contour starts one past it. In a contour of a single node the reference is the node itself,
    // the distance is 0 and nothing moves.
    while (start < g->nodeCount) {
      const int end = g->GetContourEnd(start);
      LONGPOINT ref{g->GetNode(end)->X(0, l, Ls), g->GetNode(end)->Y(0, l, Ls)};
      for (int i = start; i <= end; ++i) {
        NODE* n = g->GetNode(i);
        const LONGPOINT own{n->X(0, l, Ls), n->Y(0, l, Ls)};
        // h and v act as percentages of the distance to the reference. With h = 10 and a distance
        // of 200, d is 2 and ax is 20; a random value a quarter of the way to 2147483647 gives the
        // factor 0.5 and moves x by 10. The points of a node share ax and ay, but each draws its
        // own pair of random values.
        const double d = std::hypot(double(own.x - ref.x), double(own.y - ref.y)) / 100;
        const int16_t ax = int16_t(RoundToLong(h * d)), ay = int16_t(RoundToLong(v * d));
        for (int p = 0; p < n->PointCount(); ++p) {
          const double r1 = TransformRandom(), r2 = TransformRandom();
          const int x = n->X(p, l, Ls) + int(std::trunc((1 - 2 * r1 / 2147483647) * ax));
          const int y = n->Y(p, l, Ls) + int(std::trunc((1 - 2 * r2 / 2147483647) * ay));
          n->SetXY(p, l, Ls, int16_t(x), int16_t(y));
        }
        // The position saved before the move is handed on, so displacements do not build up along
        // the contour.
        ref = own;
      }
      start = end + 1;
    }
  }
  return 1;
}

// ---- Effect kinds ----
int ACTION_ADDNODES::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  PrepareOutlineChange(g);
  EFFECT_ADDNODES e;
  e.step = step, e.random = random, e.linesOnly = linesOnly;
  e.Apply(g, font, layer);
  return 1;
}

int ACTION_3DROTATE::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  EFFECT_3DROTATE e;
  e.distance = distance, e.yAngle = yAngle, e.zAngle = zAngle;
  e.Apply(g, font, layer);
  return 1;
}

int ACTION_SHADOW::Apply(GLYPH* g, FONT* font, int layer) {
  // The service is checked before the glyph is touched, so a return of 0 leaves it unchanged.
  if (!g || StrokeServiceMissing(type)) return 0;
  PrepareOutlineChange(g);
  // The guard lives until the function returns, after the effect has run, so contours the effect
  // adds are turned back together with the original ones.
  REVERSEGUARD reverse(g, SingleLayer(g, layer));
  EFFECT_SHADOW e;
  e.x = x, e.y = y, e.width = width;
  e.Apply(g, font, layer);
  return 1;
}

int ACTION_COLLEGE::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || StrokeServiceMissing(type)) return 0;
  PrepareOutlineChange(g);
  REVERSEGUARD reverse(g, SingleLayer(g, layer));
  EFFECT_COLLEGE e;
  e.first = first, e.second = second;
  e.Apply(g, font, layer);
  return 1;
}

int ACTION_3D::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || StrokeServiceMissing(type)) return 0;
  PrepareOutlineChange(g);
  REVERSEGUARD reverse(g, SingleLayer(g, layer));
  EFFECT_3D e;
  e.x = x, e.y = y, e.width = width;
  e.Apply(g, font, layer);
  return 1;
}

int ACTION_GRADIENT::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  PrepareOutlineChange(g);
  EFFECT_GRADIENT e;
  e.spare = spare, e.direction = direction, e.lower = lower, e.upper = upper, e.steps = steps;
  e.Apply(g, font, layer);
  return 1;
}

int ACTION_ENVELOPE::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  g->InvalidateCaches();
  LinksToHints(g);
  const int L = SingleLayer(g, layer);
  const __RECT<long> rect = WarpRectFromBounds(LayerBox(g, L));
  // An inverted rectangle means there is no extent to warp; the action ends with the outline as it
  // was and still returns 1.
  if (rect.left > rect.right || rect.top > rect.bottom) return 1;
  LONGPOINT points[24];
  DefaultEnvelope(rect.left, rect.top, rect.right, rect.bottom, points);
  const double hw = double(RoundToLong((rect.right - rect.left) * 0.5));
  const double hh = double(RoundToLong((rect.bottom - rect.top) * 0.5));
  // Each preset holds 48 factors, 24 for x followed by 24 for y, measured in half widths and half
  // heights of the rectangle. For a width of 500, hw is 250, so a factor of 1 at amount 50 moves
  // the point by 125.
  const double* table = kEnvelopePresets[std::clamp(int(preset), 0, 7)];
  const double k = amount / 100.0;
  for (int i = 0; i < 24; ++i) {
    // In random mode each point draws one strength, shared by its x and y, so it moves a varying
    // way along the direction the preset gives it.
    const double f = random ? TransformRandom() * k / 2147483647.0 : k;
    points[i].x += RoundToLong(f * table[i] * hw);
    points[i].y += RoundToLong(f * table[24 + i] * hh);
  }
  CONTOUR warped(g->layers);
  WarpGlyphLayer(g, L, rect, points, &warped);
  if (layer < 0 || g->layers == 1) {
    g->CONTOUR::Assign(&warped);
  } else {
    // One layer of several: the warped outline is matched into that layer.
    GLYPH one(1);
    const CONTOUR oneLayer(&warped, 0, nullptr);
    one.CONTOUR::Assign(&oneLayer);
    int ok = 0;
    BlendGlyphs(&ok, &one, g, 0, L, -1.0);
  }
  return 1;
}

// ---- Stroked kinds ----
int ACTION_PARALLEL::Apply(GLYPH* g, FONT*, int layer) {
  if (!g || StrokeServiceMissing(type)) return 0;
  NODEINDEXGUARD index(g);
  const int L = SingleLayer(g, layer);
  // The sides and switches are packed as bits: 2 or 1 for the side, 4 for replace, 8 for connect.
  // Side 2 makes two copies: with connect alone, the first call gets 1 + 8 = 9 and the second the
  // fixed 6.
  int options = (side == 0 ? 2 : 1) | (replace ? 4 : 0) | (connect ? 8 : 0);
  // The copies are gathered apart from the glyph, because the loop walks its contours by node
  // index and appending to it meanwhile would make the loop run over the new contours too.
  CONTOUR collected(1);
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
    std::unique_ptr<CONTOUR> a(StrokeServices.parallel(g, L, i, x, y, options));
    std::unique_ptr<CONTOUR> b;
    if (side == 2) b.reset(StrokeServices.parallel(g, L, i, x, y, 6));
    if (connect) JoinParallelCopies(a.get(), b.get());
    if (a) collected.AppendNodes(a.get(), 0, a->nodeCount);
    if (b) collected.AppendNodes(b.get(), 0, b->nodeCount);
  }
  g->ClearTrueTypeCaches();
  g->ResetHandle();
  // The collected copies have one layer; they are spread over as many layers as the glyph has
  // before they join it.
  CONTOUR all(g->layers);
  all.AssignAnyLayers(&collected, 0);
  if (replace)
    g->CONTOUR::Assign(&all);
  else
    g->AppendNodes(&all, 0, all.nodeCount);
  return 1;
}

int ACTION_EXPAND::Apply(GLYPH* g, FONT*, int layer) {
  if (!g || StrokeServiceMissing(type)) return 0;
  NODEINDEXGUARD index(g);
  EXPANDRECORD pen;
  pen.penMode = std::clamp(int(penMode), 0, 6);
  pen.style1 = style1, pen.style2 = style2, pen.width = width, pen.size = size * 10;
  // The angle is given in degrees and the pen takes its sine and cosine: 30 gives 0.5 and about
  // 0.866.
  const double a = angle * 3.14159265358979323846 / 180;
  pen.sine = std::sin(a), pen.cosine = std::cos(a);
  std::unique_ptr<GLYPH> out(StrokeServices.expand(g, SingleLayer(g, layer), pen));
  if (!out) return 0;
  g->ClearTrueTypeCaches();
  g->AssignAnyLayers(out.get(), 0);
  return 1;
}

int ACTION_BOLD::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g || g->nodeCount < 2 || StrokeServiceMissing(type)) return 0;
  MASKGUARD mask(g);
  g->InvalidateCaches();
  HINTCHANGE change(g);
  NODEINDEXGUARD index(g);
  const int L = SingleLayer(g, layer);
  // Guards unwind in reverse order, so the contours are turned back before the other guards
  // finish. This also happens on the early return below, and it applies to the new outline once
  // that has replaced the old one.
  REVERSEGUARD reverse(g, L);
  // The factors that bring the emboldened height back to the x-height or
  // the cap height of each master.
  auto factors = [&](int master, double* xf, double* capf) {
    *xf = *capf = 1.0;
    if (!keepHeight) return;
    const int upm = font ? font->UnitsPerEm() : 1000;
    const double dx = font ? upm * 0.5 : 500, dc = font ? upm * 0.7 : 700;
    double xh = font ? font->masters.masters[master].x_height : dx;
    double ch = font ? font->masters.masters[master].cap_height : dc;
    // A height more than a quarter away from its default is replaced by the default. With 1000
    // units per em, an x-height of 0 becomes 500, and v = 20 then gives the factor 500 / 540,
    // about 0.926.
    if (std::fabs(xh - dx) > dx / 4) xh = dx;
    if (std::fabs(ch - dc) > dc / 4) ch = dc;
    *xf = xh / (2 * v + xh), *capf = ch / (2 * v + ch);
  };
  const bool lower = g->IsSmallCap() || g->IsLowercase();
  std::unique_ptr<CONTOUR> stroke(StrokeServices.stroke(g, L, h, v, rFlag ? 1 : 3, 0));
  if (!stroke) return 0;
  CONTOUR result(g->layers);
  result.AssignAnyLayers(stroke.get(), 0);
  EXARRAY<int> changed;
  auto raiseAndScale = [&](int l, bool collect) {
    // The stroke grows by v both ways, so the layer is first raised by v and then scaled about y =
    // 0. An x-height of 500 with v = 20 spans -20 to 520, is raised to 0 to 540 and scaled back to
    // 0 to 500. The x centre is passed doubled, as the sum of left and right.
    if (v) ShiftLayer(g, font, l, 0, v, 1, collect ? &changed : nullptr);
    const __RECT<short> b = LayerBox(g, l);
    double xf, capf;
    factors(l, &xf, &capf);
    const double f = lower ? xf : capf;
    g->Transform(l, f, f, b.IsEmpty() ? 0 : PackShortPoint(b.left + b.right, 0), 1);
  };
  if (style == 1) {
    // The stroke is the same in every layer, so the outline it is appended to is made the same as
    // well.
    g->ExpandLayer(L);
    g->ReverseContours(nullptr);
    g->AppendNodes(&result, 0, result.nodeCount);
    if (keepHeight)
      for (int l = 0; l < g->layers; ++l) raiseAndScale(l, l == g->layers - 1);
  } else if (style == 0) {
    bool replaced = false;
    if (layer < 0 || g->layers == 1) {
      g->CONTOUR::Assign(&result);
      // All layers now share one outline, so the hints of layer 0 are given to the others to
      // match.
      if (g->layers > 1 && g->hints) g->hints->CopyLayerToAll(0);
      replaced = true;
    } else {
      GLYPH one(1);
      one.CONTOUR::Assign(stroke.get());
      int ok = 0;
      BlendGlyphs(&ok, &one, g, 0, L, -1.0);
      // When the stroke cannot be matched into the layer, the outline stays and the stroke goes
      // into the mask. replaced remains false, so neither the hints nor the height are adjusted.
      if (!ok) {
        if (!g->mask) g->mask = new CONTOUR(g->layers);
        g->mask->AssignAnyLayers(stroke.get(), 0);
        for (int l = 0; l < g->layers; ++l) g->maskMetrics[l][0] = g->metrics[l][0];
      } else {
        replaced = true;
      }
    }
    if (replaced && g->hints) {
      // Hints widen with the strokes; ghost hints only move.
      for (int kind = 1; kind <= 2; ++kind) {
        EXARRAY<SHINT>* arr = g->hints->Hints(kind);
        const int w = kind == 1 ? v : h;
        for (int i = 0; i < arr->count; ++i) {
          // The hint's values for all layers lie next to each other, so hint i starts at i times
          // the layer count.
          SHINT* all = arr->data + size_t(i) * g->hints->layers;
          bool ghost = kind == 1;
          // A hint counts as a ghost when it is of kind 1 and its width is -20 or -21 in every
          // layer. Width -20 moves up by v and -21 down by v.
          for (int l = 0; l < g->hints->layers; ++l) ghost &= all[l].width == -20 || all[l].width == -21;
          for (int l = (layer < 0 ? 0 : L); l <= (layer < 0 ? g->hints->layers - 1 : L); ++l) {
            SHINT& s = all[l];
            if (ghost) {
              s.position = int16_t(s.position + (s.width == -20 ? v : -v));
              continue;
            }
            // A negative width is turned round first, so the widening works outwards on both
            // sides. Position 100 with width -30 becomes 70 and 30, and with w = 10 it ends as 60
            // and 50.
            if (s.width < 0) s.position = int16_t(s.position + s.width), s.width = int16_t(-s.width);
            s.position = int16_t(s.position - w), s.width = int16_t(s.width + 2 * w);
          }
        }
      }
    }
    // This follows the widening because the scaling is called with flag 1, the one ACTION_SCALE
    // sets for hints; the hints must already fit the bold strokes. The shifted glyphs are
    // collected on one layer, the last, so that they are reported once.
    if (replaced && keepHeight) {
      if (layer < 0)
        for (int l = 0; l < g->layers; ++l) raiseAndScale(l, l == g->layers - 1);
      else
        raiseAndScale(L, true);
    }
  }
  NotifyCompensated(changed, font);
  return 1;
}
