// The geometric actions: move, mirror, scale, rotate and slant the outline
// of a glyph as a whole, about the origin, the layer's box centre, the
// glyph's reference point or (rotation) a stored point.
#include <cmath>

#include "framework/settings/options.h"
#include "model/outline/node.h"
#include "transform/action_kinds.h"
#include "transform/action_support.h"

namespace {

constexpr double kMaxSlant = 1.4835298641951802;  // 85 degrees

// The centre of the transforms, passed doubled: 0 the origin, 1 the sum of
// the box corners, 2 twice the reference point, 3 twice the stored point.
uint32_t DoubledCentre(const GLYPH* g, int layer, int mode, int16_t px = 0, int16_t py = 0) {
  switch (mode) {
    case 1: {
      const __RECT<short> b = LayerBox(g, layer);
      if (b.IsEmpty()) return 0;
      return PackShortPoint(b.left + b.right, b.top + b.bottom);
    }
    case 2:
      return PackShortPoint(g->rpoint[0] * 2, g->rpoint[1] * 2);
    case 3:
      return PackShortPoint(px * 2, py * 2);
    default:
      return 0;
  }
}

}  // namespace

int ACTION_SHIFT::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  {
    MASKGUARD mask(g);
    const LAYERRANGE r(g, layer);
    for (int l = r.first; l <= r.last; ++l) g->Shift(l, PackShortPoint(x, y), maskFlag ? 0 : 1, nullptr, nullptr);
  }
  g->ClearTrueTypeData();
  return 1;
}

int ACTION_MIRROR::Apply(GLYPH* g, FONT* font, int layer) {
  if (!g) return 0;
  const double fx = horizontal ? -1.0 : 1.0, fy = vertical ? -1.0 : 1.0;
  const OPTIONS* o = AfxGetOptions();
  const bool reverse = (!o || o->EditMirrorReverse) && ((horizontal != 0) != (vertical != 0));
  EXARRAY<int> changed;
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) {
    const __RECT<short> box = LayerBox(g, l);
    const int rsb = g->metrics[l][0] - box.right;
    g->Transform(l, fx, fy, box.IsEmpty() ? 0 : PackShortPoint(box.left + box.right, box.top + box.bottom), 0);
    if (sidebearing && !box.IsEmpty()) {
      const __RECT<short> now = LayerBox(g, l);
      if (rsb != now.left) ShiftLayer(g, font, l, rsb - now.left, 0, 0, l == r.last ? &changed : nullptr);
    }
  }
  // The node order is shared by all layers: one reversal serves them all
  // (one per layer would undo itself on glyphs of an even layer count).
  if (reverse && r.first <= r.last) g->ReverseAllContours();
  NotifyCompensated(changed, font);
  return 1;
}

int ACTION_SCALE::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  int flags = 4;
  if (hints) flags |= 1;
  if (metrics) flags |= 2;
  if (centre == 0 && std::fabs(1 - sx) < 0.2 && std::fabs(1 - sy) < 0.2) flags |= 32;
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) g->Transform(l, sx, sy, DoubledCentre(g, l, centre), flags);
  return 1;
}

int ACTION_ROTATE::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  const double a = clockwise ? -angle : angle;
  const double s = std::sin(a), c = std::cos(a);
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) g->TransformRotate(l, s, c, DoubledCentre(g, l, centre, cx, cy), 0);
  return 1;
}

int ACTION_SLANT::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return 0;
  angle = std::clamp(angle, -kMaxSlant, kMaxSlant);
  const double a = std::tan(direction ? -angle : angle);
  const LAYERRANGE r(g, layer);
  for (int l = r.first; l <= r.last; ++l) {
    uint32_t c = 0;
    if (centre == 1) {
      const __RECT<short> b = LayerBox(g, l);
      if (!b.IsEmpty()) c = PackShortPoint((b.left + b.right) / 2 * 2, (b.top + b.bottom) / 2 * 2);
    } else if (centre == 2) {
      c = DoubledCentre(g, l, 2);
    }
    g->Skew(l, a, 0, c, 0);
  }
  return 1;
}
