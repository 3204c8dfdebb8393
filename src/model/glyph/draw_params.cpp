/*
 * Carries glyph coordinates to the device, collects the device rectangle that items cover, and
 * finds the item under a device point. The value of one layer is picked, or the masters are
 * blended when layer is negative; then the view map converts it, or it stays as it is when there
 * is none. The Add methods widen the shared bounds, and those for hints, links and guides also
 * read viewRect, which has to be set before them. The HitTest methods leave the parameters
 * unchanged, while SelectNodesInRect changes node flags as well as bounds.
 */
#include "model/glyph/draw_params.h"

#include <algorithm>
#include <cstdlib>

#include "base/rounding.h"
#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "model/glyph/glyph.h"

namespace {
using SP = __POINT<short, short>;
SP Unpack(uint32_t p) { return SP::FromPacked(p); }
}  // namespace

DRAWPARAMS::DRAWPARAMS(int l, const WEIGHTVECTOR* w, uint32_t opts, const VIEWMAP* vm, uint16_t mask, int32_t value)
    : layer(l), weights(w), viewmap(vm), options(opts), value1(value), layerMask(mask) {
  bounds.SetEmpty();
  viewRect.SetEmpty();
}

const OPTIONS& DRAWPARAMS::Preferences() const { return preferences ? *preferences : DefaultOptions(); }

const OPTIONS& DRAWPARAMS::PreferencesOf(const DRAWPARAMS* params) {
  return params ? params->Preferences() : DefaultOptions();
}

int32_t DRAWPARAMS::ToDeviceX(int32_t x) const { return viewmap ? viewmap->ToDeviceX(x) : x; }
int32_t DRAWPARAMS::ToDeviceY(int32_t y) const { return viewmap ? viewmap->ToDeviceY(y) : y; }
LONGPOINT DRAWPARAMS::ToDeviceXY(int32_t x, int32_t y) const { return {ToDeviceX(x), ToDeviceY(y)}; }
uint32_t DRAWPARAMS::ToDevicePoint(uint32_t p) const { return viewmap ? viewmap->ToDevicePoint(p) : p; }

void DRAWPARAMS::DeviceRectToFont(__RECT<long>* out, const __RECT<long>& d) const {
  if (!viewmap) {
    *out = d;
    return;
  }
  const LONGPOINT a = viewmap->ToFontXY(d.left, d.top), b = viewmap->ToFontXY(d.right, d.bottom);
  *out = __RECT<long>(a, b);
}

// With a negative layer and no weights, out is left untouched, so callers give it a starting value
// first. A layer of 0 or more is used as an index without a check.
void DRAWPARAMS::GetLayerPair(SHINT* out, const SHINT* pairs) const {
  if (layer < 0) {
    if (!weights) return;
    out->position = weights->BlendX(&pairs[0].position, 4);
    out->width = weights->BlendX(&pairs[0].width, 4);
    return;
  }
  *out = pairs[layer];
}

LONGPOINT DRAWPARAMS::GetLayerPoint(const int32_t (*points)[2]) const {
  if (layer < 0) {
    if (weights) return weights->BlendIntPoint(points, 8);
    return {points[0][0], points[0][1]};
  }
  return {points[layer][0], points[layer][1]};
}

uint32_t DRAWPARAMS::GetLayerShortPoint(const uint32_t* points) const {
  if (layer < 0) return weights ? weights->BlendShortPoint(points, 4) : points[0];
  return points[layer];
}

void DRAWPARAMS::NodeToDevice(const NODE* node, uint32_t* out, int layers, double slant) const {
  NODE::GetLayerPoints(node, out, layers, layer, weights);
  const int n = node->PointCount();
  for (int p = 0; p < n; ++p) {
    SP s = Unpack(out[p]);
    // The slant shears in font units before conversion, so y 100 at slant 0.2 moves x by 20; the
    // sum is wrapped to 16 bits to fit the packed point.
    if (slant != 0) s.x = Wrap16(s.x + RoundToLong(s.y * slant));
    out[p] = ToDevicePoint(s.Get());
  }
}

// Works like NodeToDevice but keeps x in 32 bits, so x 32700 slanted by 100 stays 32800 where the
// packed form would wrap to a negative value.
void DRAWPARAMS::NodeToDeviceLong(const NODE* node, LONGPOINT* out, int layers, double slant) const {
  uint32_t pts[3 * kMaxLayers];
  NODE::GetLayerPoints(node, pts, layers, layer, weights);
  const int n = node->PointCount();
  for (int p = 0; p < n; ++p) {
    const SP s = Unpack(pts[p]);
    int32_t x = s.x;
    if (slant != 0) x += RoundToLong(s.y * slant);
    out[p] = viewmap ? viewmap->ToDeviceXY(x, s.y) : LONGPOINT(x, s.y);
  }
}

// Kind 1 is measured along y and kind 2 along x; for other kinds the outputs stay as they were.
void DRAWPARAMS::HintToDevice(const SHINT& hint, int32_t* first, int32_t* second, int kind) const {
  if (kind == 1) {
    *first = ToDeviceY(hint.position);
    *second = ToDeviceY(hint.position + hint.width);
  } else if (kind == 2) {
    *first = ToDeviceX(hint.position);
    *second = ToDeviceX(hint.position + hint.width);
  }
}

// A guide's width is its slope, as the rise over 10000 units. Above scale 1 the slope is applied
// to device distances: an edge 500 device units right of x 0 with width 1000 gives base - 50. At
// smaller scales the position is found in font units and then converted. With no view map the
// outputs are not written.
void DRAWPARAMS::HGuideToDevice(int32_t* left, int32_t* right, const SHINT& g, const __RECT<long>& f) const {
  if (!viewmap) return;
  if (viewmap->scaleX > 1.0) {
    const int32_t base = ToDeviceY(g.position), x0 = ToDeviceX(0);
    *left = base - RoundToLong((ToDeviceX(f.left) - x0) / 10000.0 * g.width);
    *right = base - RoundToLong((ToDeviceX(f.right) - x0) / 10000.0 * g.width);
  } else {
    *left = ToDeviceY(SHINT::GuidePositionAt(g, f.left));
    *right = ToDeviceY(SHINT::GuidePositionAt(g, f.right));
  }
}

void DRAWPARAMS::VGuideToDevice(int32_t* top, int32_t* bottom, const SHINT& g, const __RECT<long>& f) const {
  if (!viewmap) return;
  if (viewmap->scaleX > 1.0) {
    // The distance is taken as y0 minus the edge, so that a device y that grows downwards still
    // gives a positive distance for points above 0.
    const int32_t base = ToDeviceX(g.position), y0 = ToDeviceY(0);
    *top = base + RoundToLong((y0 - ToDeviceY(f.top)) / 10000.0 * g.width);
    *bottom = base + RoundToLong((y0 - ToDeviceY(f.bottom)) / 10000.0 * g.width);
  } else {
    *top = ToDeviceX(SHINT::GuidePositionAt(g, f.top));
    *bottom = ToDeviceX(SHINT::GuidePositionAt(g, f.bottom));
  }
}

void DRAWPARAMS::AddDeviceXY(int32_t x, int32_t y) {
  const int16_t sx = Wrap16(x), sy = Wrap16(y);
  bounds.left = std::min(bounds.left, sx);
  bounds.top = std::min(bounds.top, sy);
  bounds.right = std::max(bounds.right, sx);
  bounds.bottom = std::max(bounds.bottom, sy);
}

void DRAWPARAMS::AddPointToRect(uint32_t p) {
  const SP s = Unpack(p);
  AddDeviceXY(s.x, s.y);
}

void DRAWPARAMS::AddPointsToRect(const NODE* node, const uint32_t* pts) {
  AddPointToRect(pts[0]);
  const int n = node->PointCount();
  for (int p = 1; p < n; ++p) AddPointToRect(pts[p]);
}

// Counts the node in the current layer, then in the other layers of layerMask if it is selected
// and master points are shown, then as blended if the blend is shown beside a real layer.
// NodeToDevice reads the layer member, so it is switched for each pass and has to be put back. A
// null node adds nothing.
void DRAWPARAMS::AddNodeToRect(const NODE* node, int layers, double slant) {
  if (!node) return;
  uint32_t pts[3 * kMaxLayers];
  NodeToDevice(node, pts, layers, slant);
  AddPointsToRect(node, pts);
  const int saved = layer;
  if (Preferences().EditShowMasterPoints && node->IsSelected() && layers >= 2) {
    for (int l = 0; l < layers; ++l) {
      if (l == saved || !(layerMask & (1u << l))) continue;
      layer = l;
      NodeToDevice(node, pts, layers, slant);
      AddPointsToRect(node, pts);
    }
    layer = saved;
  }
  if (blendShown && weights && layer >= 0 && !weights->IsPure()) {
    layer = -1;
    NodeToDevice(node, pts, layers, slant);
    AddPointsToRect(node, pts);
    layer = saved;
  }
}

void DRAWPARAMS::AddHintToRect(int position, int width, int kind) {
  if (kind == 1) {
    AddDeviceXY(viewRect.left, ToDeviceY(position));
    AddDeviceXY(viewRect.right, ToDeviceY(position + width));
  } else {
    AddDeviceXY(ToDeviceX(position), viewRect.top);
    AddDeviceXY(ToDeviceX(position + width), viewRect.bottom);
  }
}

void DRAWPARAMS::AddHintRectByIndex(const GLYPHHINTS* hints, int kind, int i) {
  if (!hints || i < 0 || i >= hints->HintCount(kind)) return;
  SHINT v{0, 21};
  // Hints are stored with all their layers side by side: with 2 layers, hint 3 starts at element
  // 6.
  GetLayerPair(&v, hints->Hints(kind)->data + static_cast<size_t>(i) * hints->layers);
  AddHintToRect(v.position, v.width, kind);
}

void DRAWPARAMS::AddLinkToRect(const GLYPH* glyph, int kind, int i) {
  if (!glyph || !glyph->hints || i < 0 || i >= glyph->hints->LinkCount(kind)) return;
  SHINT per[kMaxLayers];
  if (!HLINK::ToHint(glyph->hints->Links(kind)->data[i], glyph, per, kind)) return;
  SHINT v{0, 21};
  GetLayerPair(&v, per);
  AddHintToRect(v.position, v.width, kind);
}

void DRAWPARAMS::AddGuideToRect(const GLYPHGUIDES* guides, int kind, int i) {
  if (!guides || !guides->Guides(kind) || i < 0 || i >= guides->Guides(kind)->count) return;
  SHINT g{0, 0};
  GetLayerPair(&g, guides->Guides(kind)->data + static_cast<size_t>(i) * guides->layers);
  __RECT<long> f;
  DeviceRectToFont(&f, viewRect);
  if (kind == 1) {
    // Both ends start level because HGuideToDevice writes nothing when there is no view map.
    int32_t a = ToDeviceY(g.position), b = a;
    HGuideToDevice(&a, &b, g, f);
    AddDeviceXY(viewRect.left, a);
    AddDeviceXY(viewRect.right, b);
  } else {
    int32_t a = ToDeviceX(g.position), b = a;
    VGuideToDevice(&a, &b, g, f);
    AddDeviceXY(a, viewRect.top);
    AddDeviceXY(b, viewRect.bottom);
  }
}

void DRAWPARAMS::AddAnchorToRect(const GLYPH* glyph, int i) {
  if (!glyph || !glyph->otdata || i < 0 || i >= glyph->otdata->anchors.count) return;
  const LONGPOINT p = GetLayerPoint(glyph->otdata->anchors.data[i].positions);
  const LONGPOINT a = ToDeviceXY(p.x - 5, p.y - 5), b = ToDeviceXY(p.x + 80, p.y + 15);
  AddDeviceXY(a.x, a.y);
  AddDeviceXY(b.x, b.y);
}

bool DRAWPARAMS::IsNearPoint(uint32_t fontPoint, uint32_t devicePoint, int tolerance) const {
  return SP::IsNear(Unpack(ToDevicePoint(fontPoint)), Unpack(devicePoint), static_cast<int16_t>(tolerance));
}

bool DRAWPARAMS::IsNearHintCoord(int value, uint32_t devicePoint, int kind, int tolerance) const {
  const SP d = Unpack(devicePoint);
  // The value is converted and then compared, which makes the tolerance a device distance at any
  // zoom.
  return kind == 1 ? std::abs(ToDeviceY(value) - d.y) <= tolerance : std::abs(ToDeviceX(value) - d.x) <= tolerance;
}

int DRAWPARAMS::HitTestHintEdge(const SHINT& hint, uint32_t devicePoint, int kind, int tolerance) const {
  // The position edge is tried first and wins when a hint is so narrow that both edges are in
  // reach.
  if (IsNearHintCoord(hint.position, devicePoint, kind, tolerance)) return 0;
  if (IsNearHintCoord(hint.position + hint.width, devicePoint, kind, tolerance)) return 1;
  return -1;
}

// Returns a set of bits: 1 the line x 0, 2 the advance width, 4 the line y 0, 8 the advance
// height, 16 the vsb line; 0 means no hit.
int DRAWPARAMS::HitTestMetrics(const GLYPH* glyph, int tolerance, uint32_t devicePoint, int flag) const {
  if (!(options & kMetrics) || !glyph) return 0;
  const uint32_t adv = glyph->GetAdvance(layer, weights);
  const int width = PackedX(adv), height = PackedY(adv);
  // A negative layer asks for a blend and is no index, so master 0 is read then.
  const int vsb = glyph->vsb ? glyph->vsb[std::clamp(layer, 0, glyph->layers - 1)] : 0;
  int r = 0;
  if (IsNearHintCoord(width, devicePoint, 2, tolerance)) r |= 2;
  if (IsNearHintCoord(0, devicePoint, 2, tolerance)) r |= 1;
  if (height != 0 && IsNearHintCoord(height, devicePoint, 1, tolerance)) r |= 8;
  if (vsb != 0 && IsNearHintCoord(vsb, devicePoint, 1, tolerance)) r |= 16;
  if (IsNearHintCoord(0, devicePoint, 1, tolerance)) {
    // With flag set, a zero height or vsb lies on the y 0 line and is reported in its place.
    // Height 0 and vsb 50 give 8 from this line and 4 from the next, 12 together.
    r |= (height == 0 && flag) ? 8 : 4;
    r |= (vsb == 0 && flag) ? 16 : 4;
  }
  return r;
}

int DRAWPARAMS::HitTestCaret(const GLYPH* glyph, int tolerance, uint32_t devicePoint) const {
  if (!AnchorsShown() || !glyph || !glyph->otdata) return -1;
  for (int i = 0; i < glyph->otdata->carets.count; ++i)
    if (IsNearHintCoord(glyph->otdata->carets.data[i].value, devicePoint, 2, tolerance)) return i;
  return -1;
}

int DRAWPARAMS::HitTestPointNote(const GLYPH* glyph, uint32_t devicePoint) const {
  if (!(options & kPointNotes) || !glyph) return -1;
  const SP d = Unpack(devicePoint);
  for (int i = 0; i < glyph->pointNotes.count; ++i) {
    const LONGPOINT p = GetLayerPoint(glyph->pointNotes.data[i].positions);
    const LONGPOINT dp = ToDeviceXY(p.x, p.y);
    if (LONGPOINT::IsNear(dp, {d.x, d.y}, 4)) return i;
  }
  return -1;
}

int DRAWPARAMS::HitTestAnchor(const GLYPH* glyph, int tolerance, uint32_t devicePoint) const {
  if (!AnchorsShown() || !glyph || !glyph->otdata) return -1;
  const SP d = Unpack(devicePoint);
  for (int i = 0; i < glyph->otdata->anchors.count; ++i) {
    const LONGPOINT p = GetLayerPoint(glyph->otdata->anchors.data[i].positions);
    // Anchors get half as much reach again, in whole numbers: 4 becomes 6 and 5 becomes 7.
    if (LONGPOINT::IsNear(ToDeviceXY(p.x, p.y), {d.x, d.y}, tolerance * 3 / 2)) return i;
  }
  return -1;
}

// Looks at the current node and the points next to it, and returns the index of the node that
// stores the hit point, with kind set to the point's number in that node; kind is left alone on
// -1. In a curve node point 0 is the end, 2 the handle before it, and 1 the handle that leaves the
// previous node.
int DRAWPARAMS::HitTestHandles(const GLYPH* g, int tol, uint32_t devicePoint, int* kind) const {
  const int cur = g ? g->currentNode : -1;
  if (!g || cur < 0 || cur >= g->nodeCount || (options & kNoHandles) == kNoHandles) return -1;
  const int L = g->layers;
  const SP dp = Unpack(devicePoint);
  auto near = [&](const NODE* n, int p) {
    uint32_t pts[3 * kMaxLayers];
    NodeToDevice(n, pts, L, 0);
    return SP::IsNear(Unpack(pts[p]), dp, static_cast<int16_t>(tol));
  };
  const NODE* node = g->GetNode(cur);
  const uint16_t e = g->EndMeetsStart(std::max(layer, 0), cur, nullptr);
  const int start = g->GetContourStart(cur), end = g->GetContourEnd(cur);
  // At the start of a closed contour the incoming handle is stored in the contour's last node.
  if (node->Type() == nMOVE && (e & 0xFF) == nCURVE) {
    if (near(g->GetNode(end), 2)) {
      *kind = 2;
      return end;
    }
  }
  // At the end of a closed contour the outgoing handle is stored in the node after the start.
  if (e && node->Type() == nCURVE && (g->handle == 0 || g->handle == 2) && (cur == g->nodeCount - 1 || cur == end)) {
    const NODE* first = start + 1 < g->nodeCount ? g->GetNode(start + 1) : nullptr;
    if (first && first->Type() == nCURVE && near(first, 1)) {
      *kind = 1;
      return start + 1;
    }
  }
  if (near(node, 0)) {
    *kind = 0;
    return cur;
  }
  // In this mode the previous node's point and both handles of the current curve can be hit, and
  // the outgoing handle in the next node cannot.
  if (g->handle == 3) {
    const int prev = node->Type() == nMOVE ? end : cur - 1;
    if (prev >= 0 && near(g->GetNode(prev), 0)) {
      *kind = 0;
      return prev;
    }
    if (node->Type() != nCURVE) return -1;
    if (near(node, 1)) {
      *kind = 1;
      return cur;
    }
    if (near(node, 2)) {
      *kind = 2;
      return cur;
    }
    return -1;
  }
  if (node->Type() == nCURVE && near(node, 2)) {
    *kind = 2;
    return cur;
  }
  const int next = cur + 1;
  if (next < g->nodeCount && next <= end) {
    const NODE* nx = g->GetNode(next);
    if (nx->Type() == nCURVE && near(nx, 1)) {
      *kind = 1;
      return next;
    }
  }
  return -1;
}

// Without keep the old selection is dropped first, and a node that had been selected already makes
// the result 1. With testOnly just the result is worked out and no flag changes.
int DRAWPARAMS::SelectNodesInRect(GLYPH* g, const __RECT<short>& r, int keep, int testOnly) {
  if (!g) return 0;
  int result = 0;
  uint32_t pts[3 * kMaxLayers];
  for (int i = 0; i < g->nodeCount; ++i) {
    NODE* n = g->GetNode(i);
    if (!keep) {
      if (n->IsSelected()) result = 1;
      if (!testOnly) n->header &= static_cast<uint16_t>(~nSELECTED);
    }
    NodeToDevice(n, pts, g->layers, 0);
    if (r.Contains(Unpack(pts[0]))) {
      result = 1;
      if (!testOnly) {
        // Toggling selects a node whose flag was just cleared, and with keep set it deselects one
        // that was selected.
        n->header ^= nSELECTED;
        AddPointsToRect(n, pts);
      }
    }
  }
  return result;
}

int GLYPHHINTS::HitTestHint(const DRAWPARAMS& params, uint32_t devicePoint, int tolerance, int kind, int* edge,
                            int* coord) const {
  const GLYPHHINTS* hints = this;
  if (!(params.options & DRAWPARAMS::kHints)) return -1;
  // A blended view is tested against master 0 here, while HitTestLink goes by the blend.
  const int layer = std::clamp(params.layer, 0, hints->layers - 1);
  for (int i = 0; i < hints->HintCount(kind); ++i) {
    const SHINT& h = hints->Hints(kind)->data[static_cast<size_t>(i) * hints->layers + layer];
    const int e = params.HitTestHintEdge(h, devicePoint, kind, tolerance);
    if (e < 0) continue;
    if (edge) *edge = e;
    if (coord) *coord = e == 0 ? h.position : h.position + h.width;
    return i;
  }
  return -1;
}

int GLYPHHINTS::HitTestLink(const GLYPH* glyph, const DRAWPARAMS& params, uint32_t devicePoint, int tolerance, int kind,
                            int* edge, int* coord) const {
  const GLYPHHINTS* hints = this;
  if (!(params.options & DRAWPARAMS::kHints)) return -1;
  for (int i = 0; i < hints->LinkCount(kind); ++i) {
    const HLINK& link = hints->Links(kind)->data[i];
    SHINT per[kMaxLayers];
    if (!HLINK::ToHint(link, glyph, per, kind)) continue;
    SHINT v{0, 21};
    params.GetLayerPair(&v, per);
    int e = params.HitTestHintEdge(v, devicePoint, kind, tolerance);
    if (e < 0) continue;
    if (coord) *coord = e == 0 ? v.position : v.position + v.width;
    // Done after coord is set, so coord still gives the edge that was touched and just the
    // reported edge number is swapped.
    if (link.node2 == -1) e = 1 - e;
    if (edge) *edge = e;
    return i;
  }
  return -1;
}

int GLYPHGUIDES::HitTestGuide(const DRAWPARAMS& params, uint32_t devicePoint, int tolerance, int kind,
                              int* coord) const {
  const GLYPHGUIDES* guides = this;
  if (!guides->Guides(kind) || !(params.options & DRAWPARAMS::kPointNotes)) return -1;
  const SP d = SP::FromPacked(devicePoint);
  const uint32_t f = params.viewmap ? params.viewmap->ToFontPoint(devicePoint) : devicePoint;
  const int layer = std::clamp(params.layer, 0, guides->layers - 1);
  for (int i = 0; i < guides->Guides(kind)->count; ++i) {
    const SHINT& g = guides->Guides(kind)->data[static_cast<size_t>(i) * guides->layers + layer];
    // A guide can slope, so its position is worked out where the pointer is along the other axis
    // and then compared.
    const int pos = SHINT::GuidePositionAt(g, kind == 1 ? PackedX(f) : PackedY(f));
    if (params.IsNearHintCoord(pos, PackShortPoint(d.x, d.y), kind, tolerance)) {
      if (coord) *coord = pos;
      return i;
    }
  }
  return -1;
}
