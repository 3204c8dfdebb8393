// The curve tool.
#include "tools/curve_tool.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/curve.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/fitting/curve_approximation.h"
#include "graphics/afxdc.h"
#include "model/glyph/glyph.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

TOOL* MakeCurve(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new CURVETOOL(canvas, parent); }

LONGPOINT CurveNodePoint(const GLYPH* g, int k, int p, int l) {
  const NODE* n = g->GetNode(k);
  return LONGPOINT(n->X(p, l, g->layers), n->Y(p, l, g->layers));
}

// The length of the segment that ends at node k (k after its contour's
// start), curves by their arc length.
double CurveSegmentLength(const GLYPH* g, int k, int l) {
  const LONGPOINT a = CurveNodePoint(g, k - 1, 0, l), b = CurveNodePoint(g, k, 0, l);
  if (g->GetNode(k)->Type() == nCURVE)
    return CURVE(a, CurveNodePoint(g, k, 1, l), CurveNodePoint(g, k, 2, l), b).ArcLength(6);
  return std::hypot(double(b.x - a.x), double(b.y - a.y));
}

// The point at parameter t of the segment that ends at node k.
LONGPOINT CurvePositionPoint(const GLYPH* g, int k, double t, int l) {
  const NODE* n = g->GetNode(k);
  const LONGPOINT b = CurveNodePoint(g, k, 0, l);
  // A contour's first node has no segment before it, so its own point is the answer for whatever
  // t; k == 0 also keeps k - 1 in range.
  if (t >= 1.0 || n->Type() == nMOVE || k == 0) return b;
  const LONGPOINT a = CurveNodePoint(g, k - 1, 0, l);
  if (n->Type() == nCURVE) return CURVE(a, CurveNodePoint(g, k, 1, l), CurveNodePoint(g, k, 2, l), b).PointAt(t);
  return LONGPOINT(std::lround(a.x + (b.x - a.x) * t), std::lround(a.y + (b.y - a.y) * t));
}

bool CurveSameOnAllLayers(const GLYPH* g, int i, int j) {
  for (int l = 0; l < g->layers; ++l)
    if (g->GetNode(i)->GetPoint(0, l, g->layers) != g->GetNode(j)->GetPoint(0, l, g->layers)) return false;
  return true;
}

}  // namespace

CURVETOOL::CURVETOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  ToolAnnounce(canvas);
  kind = kToolKindCurve;
  tracking = 1;
  ChooseCursor();
  ShowCursor();
  layer = std::max(canvas->drawParams.layer, 0);
}

CURVETOOL::~CURVETOOL() { PostToMainWindow(kMsgToolDone, 0, 0); }

// Two presses make a pair: firstNode below 0 means the first is awaited. A miss then leaves the
// tool waiting, while a second press closes the pair whether it hits or not.
void CURVETOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (!canvas->HasGlyph()) return;
  GLYPH* g = canvas->glyph;
  // A first position on a glyph the window has left is forgotten.
  if (g != positionGlyph) firstNode = -1;
  positionGlyph = g;
  int part = -1;
  double t = 1.0;
  int node = HitTest(g, ToolDrawParams(canvas), AfxGetOptionsOrDefaults().EditHitDistance,
                     PackShortPoint(CanvasH(point), CanvasV(point)), kHitNodes | kHitSegments, &part, &t, -1);
  // Only the outline counts: no control point, no closing segment (its
  // end is the contour's first node) and no quadratic control node.
  bool hit = node >= 0 && (part == 0 || part == 3);
  // Parameter 0 is the end of the segment before, so node 5 at 0.0 becomes node 4 at 1.0.
  // ReplaceSection then sees a plain node there and has nothing to split. An nMOVE node is left
  // out, as the node before it belongs to another contour.
  if (hit && t <= 0.0 && g->GetNode(node)->Type() != nMOVE) {
    --node;
    t = 1.0;
  }
  if (hit && g->GetNode(node)->Type() == nMOVE && t < 1.0) hit = false;
  if (hit && t >= 1.0 && g->GetNode(node)->Type() == nOFF) hit = false;
  const int32_t smooth =
      ((flags & (kToolCommandKey | kToolShiftKey)) || IsCommandKeyDown() || IsShiftKeyDown()) ? 1 : 0;
  if (firstNode < 0) {
    if (!hit) return;
    firstNode = node;
    firstT = std::min(t, 1.0);
    firstSmooth = smooth;
    canvas->Invalidate();
    return;
  }
  if (hit) {
    secondNode = node;
    secondT = std::min(t, 1.0);
    secondSmooth = smooth;
    if (ReplaceSection((flags & kToolOptionKey) || IsOptionDown())) {
      // The indices belong to the outline before the change; they go before UpdateWindow so that
      // Paint cannot draw a marker from them.
      firstNode = secondNode = -1;
      canvas->Invalidate();
      canvas->UpdateWindow();
      ToolChanged(canvas);
    }
  }
  firstNode = secondNode = -1;
  canvas->Invalidate();
}

bool CURVETOOL::ReplaceSection(bool longWay) {
  GLYPH* g = canvas->glyph;
  int a = firstNode, b = secondNode;
  double ta = firstT, tb = secondT;
  int32_t keepA = firstSmooth, keepB = secondSmooth;
  // The refusals come before ToolWillChange, so a false answer leaves the glyph untouched and no
  // undo step begun.
  if (!g || a < 0 || b < 0 || a >= g->nodeCount || b >= g->nodeCount) return false;
  if (g->GetContourStart(a) != g->GetContourStart(b)) return false;
  // Puts the earlier position in a, along with its parameter and tangent flag: clicks on node 5
  // and then node 2 give a = 2, b = 5.
  if (b < a || (a == b && tb < ta)) {
    std::swap(a, b);
    std::swap(ta, tb);
    std::swap(keepA, keepB);
  }
  if (a == b && ta == tb) return false;
  ToolWillChange(canvas, undoTag);
  changeBegun = 1;
  g->InvalidateCaches();
  // Split at the positions, the later one first so that the earlier index
  // holds; on one segment the earlier position then lies on its left part.
  DRAWPARAMS* params = ToolDrawParams(canvas);
  int bi = b, ai = a;
  if (tb < 1.0) {
    const int r = g->InsertNode(params, b, tb);
    if (r >= 0) bi = r;
  }
  if (ta < 1.0) {
    // After the split at tb, segment a covers only 0 to tb of the old one, so ta is rescaled: 0.25
    // and 0.5 on one segment give 0.25 / 0.5 = 0.5.
    const double t = a == b && tb < 1.0 ? ta / tb : ta;
    const int before = g->nodeCount;
    const int r = g->InsertNode(params, a, t);
    if (r >= 0) {
      ai = r;
      bi += g->nodeCount - before;
    }
  }
  const int s = g->GetContourStart(ai), e = g->GetContourEnd(ai);
  const int l = std::min(layer, g->layers - 1);
  double forward = 0.0, total = 0.0;
  for (int k = s + 1; k <= e; ++k) {
    const double d = CurveSegmentLength(g, k, l);
    total += d;
    // Segment k ends at node k, so from node 2 to node 4 segments 3 and 4 count.
    if (k > ai && k <= bi) forward += d;
  }
  const bool open = (g->GetNode(s)->header & nOPEN) != 0;
  if (!open) {
    const LONGPOINT first = CurveNodePoint(g, s, 0, l), last = CurveNodePoint(g, e, 0, l);
    total += std::hypot(double(first.x - last.x), double(first.y - last.y));
  }
  const double rest = total - forward;
  // An open contour has no other way round. With forward 30 of 100, rest is 70: the plain choice
  // keeps forward, longWay takes the rest; at 50 and 50 forward stays in both cases.
  const bool takeRest = !open && (longWay ? rest > forward : rest < forward);
  int from = ai, to = bi;
  if (takeRest) {
    // The second position becomes the contour's start; the section then
    // runs from it round to the first, whose index follows the rebuild.
    const bool closedOnStart = CurveSameOnAllLayers(g, s, e);
    const int tail = e - bi + 1;
    // Finds the first position's index after the rotation. With s = 0, e = 5, ai = 2, bi = 4, tail
    // is 2 and the order becomes 4, 5, 0, 1, 2, 3, so to is 2 + 1 + 1 = 4. If node 5 lies on node
    // 0 in every layer, the two count as one and to is 3.
    if (ai == s)
      to = closedOnStart ? s + tail - 1 : s + tail;
    else
      to = s + tail + (closedOnStart ? 0 : 1) + (ai - s - 1);
    SetStartNode(g, bi);
    from = s;
    // The section now starts at the second position, so the tangent flags change ends with it.
    std::swap(keepA, keepB);
  }
  APPROX_ITERATOR::FitPoints(g, from, to, keepA, keepB);
  g->UpdateHintReplaceFlags();
  ClearEditProblems(g);
  g->InvalidateCaches();
  return true;
}

void CURVETOOL::Paint(AFXDC* dc) {
  const GLYPH* g = canvas->glyph;
  // A marker is drawn only while the window shows the glyph the position was taken on and the
  // index still exists.
  if (firstNode < 0 || !g || g != positionGlyph || firstNode >= g->nodeCount) return;
  const LONGPOINT f = CurvePositionPoint(g, firstNode, firstT, std::min(layer, g->layers - 1));
  const LONGPOINT d = canvas->viewMap.ToDeviceXY(int32_t(f.x), int32_t(f.y));
  dc->DrawMarker(int32_t(d.x), int32_t(d.y), firstSmooth ? 2 : 1);
}

void CURVETOOL::Finish() {
  PostToMainWindow(kMsgToolDone, 0, 0);
  TOOL::Finish();
}

void CURVETOOL::OnReturn() {
  tracking = 0;
  canvas->Invalidate();
  Finish();
}

void CURVETOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

void RegisterCurveTool() { RegisterToolMaker(ToolMakerKind::kCurve, MakeCurve); }
