// The component tool: selection, drags, keys, commands and copy.
#include "tools/component_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>

#include "base/pack_stream.h"
#include "framework/clipboard.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/pix_pat_brush.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Mac virtual key codes, compared with the key of a key event and also handed to GetAsyncKeyState.
enum : uint32_t {
  kSeacKeyTab = 0x30,
  kSeacKeyPageUp = 0x74,
  kSeacKeyPageDown = 0x79,
  kSeacKeyLeft = 0x7B,
  kSeacKeyRight = 0x7C,
  kSeacKeyDown = 0x7D,
  kSeacKeyUp = 0x7E,
};

// Halves go down: 2.5 gives 2 and -2.5 gives -3. Scaled coordinates pass through this one
// function, so that a box and the shift derived from it agree to the unit.
int32_t SeacRound(double v) { return int32_t(std::ceil(v - 0.5)); }
// Keeps the low 16 bits, so values out of range wrap instead of stopping at the limit: 40000
// becomes -25536.
int16_t Wrap16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }
// Tests a square, not a circle: a point 5 off in both directions is still near for d = 5.
bool SeacNear(int32_t h1, int32_t v1, int32_t h2, int32_t v2, int32_t d) {
  return std::abs(h1 - h2) <= d && std::abs(v1 - v2) <= d;
}
// The high bit tells whether the key is down at this moment, whichever event is being handled.
bool SeacArrowHeld(uint32_t key) { return (GetAsyncKeyState(int32_t(key)) & 0x8000) != 0; }

}  // namespace

void ComponentBox::Include(const ComponentBox& b) {
  // An empty box adds nothing, so a component without an outline does not stretch the union.
  if (b.Empty()) return;
  x0 = std::min(x0, b.x0);
  y0 = std::min(y0, b.y0);
  x1 = std::max(x1, b.x1);
  y1 = std::max(y1, b.y1);
}

// ---- Start and end ---------------------------------------------------------------

SEACTOOL::SEACTOOL(CEditWnd* owner, TOOL* lender, const std::vector<int32_t>& components, bool withPress,
                   uint32_t press)
    : TOOL(owner, lender), selection(components) {
  // The selection holds indices into this glyph's components. EndIfGlyphSwitched and Paint compare
  // against it, because the indices mean nothing in another glyph.
  startGlyph = canvas->glyph;
  if (!selection.empty()) current = selection.front();
  SendPanelCommand(2038, 0);
  tracking = 1;
  ChooseCursor();
  RefreshCursor();
  SendFrameSetting(102, 1);
  arrowHeld = 0;
  state = kIdle;
  changeOpen = 0;
  layer = std::max(canvas->drawParams.layer, 0);
  // Sizes the box arrays to the selection and drops indices without a record. It has to come
  // before painting and before the move below, which take the boxes from it.
  Recompute();
  canvas->Invalidate();
  undoKind = kComponentUndoKind;
  kind = kToolKindComponent;
  InformPanel(true);
  // The press that brought the tool up also begins a move, so the user can click and drag in one
  // gesture. The press point is stored as OnLButtonDown would store it, for the threshold test in
  // OnMouseMove.
  if (withPress && !selection.empty()) {
    pressDevice[0] = CanvasH(press);
    pressDevice[1] = CanvasV(press);
    changeOpen = 0;
    StartMoveOf(current, press);
    canvas->SetCapture();
  }
}

SEACTOOL::~SEACTOOL() {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  canvas->Invalidate();
  PostToMainWindow(kMsgToolDone, 0, 0);
  // Takes back the frame setting 102 that the constructor switched on.
  SendFrameSetting(102, 0);
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
}

void SEACTOOL::End() {
  // End can be reached more than once, for instance from a refresh and then a key. The flag limits
  // the clearing of the glyph's edit problems to the first time.
  if (!ended) {
    ended = 1;
    if (GLYPH* g = Glyph()) ClearEditProblems(g);
  }
  canvas->Invalidate();
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  Finish();
}

void SEACTOOL::OnReturn() { End(); }

bool SEACTOOL::EndIfGlyphSwitched() {
  // Handlers that use the selection call this first. A true result means that the tool has ended,
  // and the caller must return without touching components.
  if (canvas->glyph == startGlyph) return false;
  tracking = 0;
  End();
  return true;
}

void SEACTOOL::OnEscape() {
  // changeOpen is set from the first change of a gesture until its button or key is released.
  // Escape in that span asks for the change to be reverted; at other times it just ends the tool.
  if (changeOpen)
    SendToMainWindow(kMsgRevertToolEdit, 0, 0);
  else
    OnReturn();
}

// ---- Glyph access and boxes --------------------------------------------------------

GLYPH* SEACTOOL::Glyph() const { return canvas->HasGlyph() ? canvas->glyph : nullptr; }

int32_t SEACTOOL::ComponentCount() const {
  const GLYPH* g = Glyph();
  return g && g->components ? g->components->count : 0;
}

SEACDATA* SEACTOOL::Record(int32_t i) const {
  GLYPH* g = Glyph();
  // The one bounds check for component indices: callers pass any number and test for null. The
  // pointer leads into the component array, so it must not be kept across a removal or a
  // decomposition.
  if (!g || !g->components || i < 0 || i >= g->components->count) return nullptr;
  return &g->components->data[i];
}

const GLYPH* SEACTOOL::BaseOf(int32_t component) const {
  const SEACDATA* r = Record(component);
  // A record can name a glyph index the font does not have. It then has no base, and callers skip
  // it.
  if (!r || r->index < 0 || r->index >= canvas->font->GlyphCount()) return nullptr;
  return canvas->font->glyphs->data[r->index];
}

void SEACTOOL::Recompute() {
  const GLYPH* g = Glyph();
  // Keeps the layer within the glyph: with 2 layers it ends as 0 or 1, and a glyph reporting none
  // is treated as having one.
  if (g) layer = std::clamp(layer, 0, std::max(g->layers, 1) - 1);
  // Components that went away leave the selection.
  std::erase_if(selection, [&](int32_t i) { return !Record(i); });
  // baseBoxes, boxes and shifts run parallel to selection, entry i belonging to selection[i]. Any
  // change of the selection must therefore be followed by Recompute.
  const size_t n = selection.size();
  baseBoxes.assign(n, ComponentBox{});
  boxes.assign(n, ComponentBox{});
  shifts.assign(n, 0);
  baseUnion = ComponentBox{};
  for (size_t i = 0; i < n; ++i) {
    const GLYPH* base = BaseOf(selection[i]);
    if (!base) continue;
    int16_t r[4];
    // Measures the base's own outline, unscaled. A base with fewer layers than the composite is
    // measured on its last one.
    base->CONTOUR::GetBoundingBox(r, std::min(layer, base->layers - 1));
    baseBoxes[i] = ComponentBox{r[0], r[1], r[2], r[3]};
    baseUnion.Include(baseBoxes[i]);
  }
  RecomputeTransformed();
}

// Refreshes boxes, box and delta from the records' scales and shifts. It relies on baseBoxes being
// current, so it suffices after a move or scale, while a new selection or layer needs Recompute.
void SEACTOOL::RecomputeTransformed() {
  box = ComponentBox{};
  for (size_t i = 0; i < selection.size(); ++i) {
    const SEACDATA* r = Record(selection[i]);
    if (!r || !BaseOf(selection[i])) continue;
    shifts[i] = r->shift[layer];
    const ComponentBox& b = baseBoxes[i];
    if (b.Empty()) continue;
    const int32_t dx = PackedX(r->shift[layer]), dy = PackedY(r->shift[layer]);
    const double sx = r->scale[layer][0], sy = r->scale[layer][1];
    // Scale first, then shift: a base from 10 to 110 at scale 0.5 with shift 20 spans 25 to 75.
    const int32_t ax = SeacRound(b.x0 * sx) + dx, ay = SeacRound(b.y0 * sy) + dy;
    const int32_t bx = SeacRound(b.x1 * sx) + dx, by = SeacRound(b.y1 * sy) + dy;
    // A negative scale mirrors the component and swaps its ends, so they are put in order here.
    boxes[i] = ComponentBox{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    box.Include(boxes[i]);
  }
  // delta has two meanings. With one component it is that component's shift, which is also where
  // its origin is drawn. With several it starts at 0 and collects the movement of one drag step.
  if (selection.size() == 1) {
    box = boxes[0];
    delta[0] = PackedX(shifts[0]);
    delta[1] = PackedY(shifts[0]);
  } else {
    delta[0] = delta[1] = 0;
  }
}

void SEACTOOL::ScaleFromBox(SEACDATA* r, bool force) const {
  // The inverse of RecomputeTransformed: it finds the scale and shift that make the base fill box.
  // During a move the scale stays untouched, unless forced, so that rounding in the box cannot
  // creep into it.
  if (force || state < kMove) {
    r->scale[layer][0] =
        baseUnion.x0 == baseUnion.x1 ? 1.0 : double(box.x1 - box.x0) / double(baseUnion.x1 - baseUnion.x0);
    r->scale[layer][1] =
        baseUnion.y0 == baseUnion.y1 ? 1.0 : double(box.y1 - box.y0) / double(baseUnion.y1 - baseUnion.y0);
  }
  // The shift is what remains once the scaled base is taken off. For a base from 10 to 110 and a
  // box from 60 to 260 the scale is 2 and the shift 60 - 20 = 40, which puts the far side at 220 +
  // 40 = 260.
  r->shift[layer] = PackShortPoint(Wrap16(box.x0 - SeacRound(baseUnion.x0 * r->scale[layer][0])),
                                   Wrap16(box.y0 - SeacRound(baseUnion.y0 * r->scale[layer][1])));
}

// ---- Selection ---------------------------------------------------------------------

bool SEACTOOL::SelectComponent(int32_t index) {
  // An index without a record changes nothing, so the old selection survives a bad request.
  if (!Record(index)) return false;
  selection = {index};
  current = index;
  Recompute();
  InformPanel(false);
  Redraw();
  return true;
}

bool SEACTOOL::SelectComponents(const int32_t* indices, int32_t count) {
  // Collects the valid indices in the order given and drops repeats. The selection is replaced
  // just when something is left, and the first one kept becomes current.
  std::vector<int32_t> chosen;
  for (int32_t i = 0; indices && i < count; ++i)
    if (Record(indices[i]) && std::find(chosen.begin(), chosen.end(), indices[i]) == chosen.end())
      chosen.push_back(indices[i]);
  if (chosen.empty()) return false;
  selection = chosen;
  current = chosen.front();
  Recompute();
  InformPanel(false);
  Redraw();
  return true;
}

void SEACTOOL::SelectNext(int32_t step) {
  const int32_t n = ComponentCount();
  if (n <= 0) return;
  // Wraps at both ends. The second remainder is for negative values: from component 0 of 5 with
  // step -1, -1 becomes 4.
  SelectComponent(((current + step) % n + n) % n);
}

void SEACTOOL::SelectAllComponents() {
  const int32_t n = ComponentCount();
  if (n <= 0) {
    OnReturn();
    return;
  }
  selection.clear();
  for (int32_t i = 0; i < n; ++i) selection.push_back(i);
  current = 0;
  Recompute();
  InformPanel(false);
  Redraw();
}

void SEACTOOL::InformPanel(bool always) {
  GLYPH* g = Glyph();
  if (!g) return;
  // Unless forced, the panel is told just when a component is what the glyph already has as its
  // second kind.
  if (!always && g->secondKind != kElementComponent) return;
  AFXHost* main = AfxGetMainWnd();
  if (!main || main->SendMessage(kMsgFrameQuery, 1011, 0) == 0) return;
  // A single selection sends its index, several send -1. The focus is set on the canvas afterwards
  // so that keys go on reaching the tool.
  ToolSendToFrame(canvas, kMsgUpdateProperties, kElementComponent, selection.size() == 1 ? current : -1);
  canvas->SetFocus();
}

void SEACTOOL::Redraw() {
  canvas->Invalidate();
  // Paints at once instead of waiting for the queue to empty, so the picture keeps up with a drag.
  canvas->UpdateWindow();
}

void SEACTOOL::BeforeChange() {
  // Later steps of the same gesture return here, which makes a whole drag or a held arrow key one
  // undo step. Whoever ends the gesture sets changeOpen back to 0.
  if (changeOpen) return;
  changeOpen = 1;
  // Comes before the glyph is altered in any way, including the clearing of its TrueType data on
  // the next line.
  ToolWillChange(canvas, undoKind);
  if (GLYPH* g = Glyph()) g->ClearTrueTypeData();
}

void SEACTOOL::AfterChange() {
  Redraw();
  ToolChanged(canvas);
}

// ---- Mouse -------------------------------------------------------------------------

int32_t SEACTOOL::HitTestPress(uint32_t point, uint32_t modifiers) {
  const VIEWMAP& m = canvas->viewMap;
  const int32_t h = CanvasH(point), v = CanvasV(point);
  const int32_t ah = m.ToDeviceX(box.x0), av = m.ToDeviceY(box.y0);
  const int32_t bh = m.ToDeviceX(box.x1), bv = m.ToDeviceY(box.y1);
  // The view can flip an axis and a mirrored box can have its ends swapped, so the sides are
  // sorted before the inside test.
  const int32_t left = std::min(ah, bh), right = std::max(ah, bh), top = std::min(av, bv), bottom = std::max(av, bv);
  const int32_t cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  const size_t n = selection.size();
  // The origin point is tried first, so it stays reachable where it lies on a corner or inside the
  // box.
  if (n == 1 && SeacNear(h, v, m.ToDeviceX(PackedX(shifts[0])), m.ToDeviceY(PackedY(shifts[0])), 5)) return kMoveOrigin;
  const bool inside = h >= left && h <= right && v >= top && v <= bottom;
  // Corners and the centre point can be taken hold of with one component selected. A larger
  // selection can just be moved as a whole.
  if (n <= 1) {
    if (SeacNear(h, v, ah, av, 5)) return kCorner00;
    if (SeacNear(h, v, bh, bv, 5)) return kCorner11;
    if (SeacNear(h, v, ah, bv, 5)) return kCorner01;
    if (SeacNear(h, v, bh, av, 5)) return kCorner10;
    if (SeacNear(h, v, m.ToDeviceX(cx), m.ToDeviceY(cy), 5)) {
      // A press near the centre marker counts as one exactly on it, so the centre then follows the
      // pointer without an offset.
      gripOffset[0] = gripOffset[1] = 0;
      pressFont[0] = cx;
      pressFont[1] = cy;
      return kMove;
    }
    if (!inside) {
      // Outside the box the press may belong to another component, left in hitIndex for
      // OnLButtonDown. With Shift held no move starts, and the release decides about the
      // selection.
      hitIndex = HitComponent(point);
      hitShift = (modifiers & kToolShiftKey) || IsShiftKeyDown();
      return hitIndex >= 0 && !hitShift ? kPressedUnselected : kIdle;
    }
  } else if (!inside) {
    return kIdle;
  }
  const LONGPOINT f = m.ToFontXY(h, v);
  pressFont[0] = int32_t(f.x);
  pressFont[1] = int32_t(f.y);
  // The distance from the centre to the pointer, which DragStep subtracts again. With the centre
  // at x 200 and a press at 210 it is 10.
  gripOffset[0] = pressFont[0] - cx;
  gripOffset[1] = pressFont[1] - cy;
  return kMove;
}

void SEACTOOL::StartMoveOf(int32_t component, uint32_t point) {
  selection = {component};
  current = component;
  // box must describe the new selection before the grip offset below is measured from its centre.
  Recompute();
  InformPanel(false);
  Redraw();
  state = kMove;
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  pressFont[0] = int32_t(f.x);
  pressFont[1] = int32_t(f.y);
  gripOffset[0] = pressFont[0] - (box.x0 + box.x1) / 2;
  gripOffset[1] = pressFont[1] - (box.y0 + box.y1) / 2;
}

void SEACTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (EndIfGlyphSwitched()) return;
  if (!canvas->HasGlyph()) return;
  pressDevice[0] = CanvasH(point);
  pressDevice[1] = CanvasV(point);
  // Each press starts a new gesture, so its first change opens an undo step of its own.
  changeOpen = 0;
  state = HitTestPress(point, flags);
  // A negative result means that nothing was hit. It becomes a state of its own, so that a drag
  // from there can open a rubber band.
  if (state < 0) state = kPressedEmpty;
  if (state == kPressedUnselected) StartMoveOf(hitIndex, point);
  canvas->SetCapture();
}

void SEACTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (EndIfGlyphSwitched()) return;
  if (state == kIdle || !canvas->HasGlyph()) return;
  const int32_t h = CanvasH(point), v = CanvasV(point);
  // The pointer has to leave a square of 3 pixels around the press before anything moves, so an
  // unsteady click does not shift a component.
  if (!SeacNear(h, v, pressDevice[0], pressDevice[1], 3)) {
    if (state == kPressedEmpty) {
      // A drag from empty canvas passes to the select tool. This tool goes idle and gives up the
      // capture first. The band starts at the original press point, then gets the current move so
      // that none is lost.
      state = kIdle;
      if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
      const uint32_t start = PackCanvasPoint(pressDevice[0], pressDevice[1]);
      if (TOOL* band = MakeTool(ToolMakerKind::kSelect, canvas, this, 1, start)) {
        canvas->SetCurrentTool(band);
        band->OnMouseMove(flags, point);
      }
      return;
    }
    // A point far from any real position keeps the threshold passed for the rest of the drag, even
    // when the pointer returns to its start. OnLButtonUp also recognises a finished drag by it.
    pressDevice[0] = pressDevice[1] = -10000;
  } else {
    return;
  }
  if (state == kPressedUnselected || state == kPressedEmpty) return;
  DragStep(flags, point);
}

void SEACTOOL::DragStep(uint32_t flags, uint32_t point) {
  GLYPH* g = Glyph();
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const bool shift = (flags & kToolShiftKey) || IsShiftKeyDown();
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  // Clamped before packing, since a pointer far outside the glyph would otherwise wrap round in 16
  // bits and land on the other side.
  uint32_t p = PackShortPoint(Wrap16(int32_t(std::clamp<long>(f.x, -32768, 32767))),
                              Wrap16(int32_t(std::clamp<long>(f.y, -32768, 32767))));
  // The centre before this step. The mirroring with Command and the move below both measure from
  // it.
  const int32_t cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  SnapToFontLines(&p, point);
  SnapPoint(g, &canvas->drawParams, o.EditHitDistance, int(canvas->snapFlags), &p, canvas->font->guides, nullptr,
            nullptr);
  int32_t px = PackedX(p), py = PackedY(p);
  if (state >= kCorner00 && state <= kCorner11) {
    if (shift) {
      const int32_t w = baseUnion.x1 - baseUnion.x0, hgt = baseUnion.y1 - baseUnion.y0;
      const bool left = state == kCorner00 || state == kCorner01;
      const bool low = state == kCorner00 || state == kCorner10;
      // Scales are measured from the side that stays and keep their sign, so dragging past that
      // side gives a negative scale and a mirrored component. A base without width or height
      // counts as scale 1.
      double sx = w == 0 ? 1.0 : double(left ? box.x1 - px : px - box.x0) / w;
      double sy = hgt == 0 ? 1.0 : double(low ? box.y1 - py : py - box.y0) / hgt;
      double fx, fy;
      // The larger scale sets the size for both axes while each axis keeps its own direction. For
      // a base of 100 by 50 at the origin and corner 11 dragged to (150, 100), the scales 1.5 and
      // 2 become 2 and 2, which puts the corner at (200, 100).
      if (sx <= sy) {
        fx = std::copysign(std::fabs(sy), sx < 0 ? -1.0 : 1.0);
        fy = sy;
      } else {
        fx = sx;
        fy = std::copysign(std::fabs(sx), sy < 0 ? -1.0 : 1.0);
      }
      // Rounds the base's two ends separately, as RecomputeTransformed does, so the side that
      // stays does not jitter by a unit during the drag.
      px = left ? box.x1 - SeacRound(baseUnion.x1 * fx) + SeacRound(baseUnion.x0 * fx)
                : box.x0 - SeacRound(baseUnion.x0 * fx) + SeacRound(baseUnion.x1 * fx);
      py = low ? box.y1 - SeacRound(baseUnion.y1 * fy) + SeacRound(baseUnion.y0 * fy)
               : box.y0 - SeacRound(baseUnion.y0 * fy) + SeacRound(baseUnion.y1 * fy);
    }
    // References into box: x and y are the dragged sides, ox and oy the opposite ones. They may
    // cross, so x0 can exceed x1 until the drag ends.
    int32_t& x = (state == kCorner00 || state == kCorner01) ? box.x0 : box.x1;
    int32_t& y = (state == kCorner00 || state == kCorner10) ? box.y0 : box.y1;
    int32_t& ox = (&x == &box.x0) ? box.x1 : box.x0;
    int32_t& oy = (&y == &box.y0) ? box.y1 : box.y0;
    x = px;
    y = py;
    const bool command = state == kCorner00 ? IsCommandKeyDown() : (flags & kToolCommandKey) != 0;
    // The opposite sides mirror the dragged ones about the old centre: in a box from 0 to 100,
    // dragging the right side to 120 takes the left one to -20.
    if (command) {
      ox = 2 * cx - px;
      oy = 2 * cy - py;
    }
    if (const SEACDATA* r = Record(current)) {
      // The shift is worked out on a copy, because the real record must stay as it was until
      // BeforeChange has run.
      SEACDATA scratch = *r;
      ScaleFromBox(&scratch, false);
      delta[0] = PackedX(scratch.shift[layer]);
      delta[1] = PackedY(scratch.shift[layer]);
    }
  } else if (state == kMove || state == kMoveOrigin) {
    // Shift holds the movement to quarter-turn directions from the press point. With Command as
    // well it is horizontal, at the height of the press.
    if (shift) {
      if (!((flags & kToolCommandKey) || IsCommandKeyDown())) {
        const uint32_t s =
            SnapAngle(PackShortPoint(pressFont[0], pressFont[1]), PackShortPoint(px, py), 1.5707963267946);
        px = PackedX(s);
        py = PackedY(s);
      } else {
        py = pressFont[1];
      }
    }
    if (!option) {
      const VIEWMAP& m = canvas->viewMap;
      // Near its starting place the movement sticks to it, so a component can be put back exactly.
      // The distance is judged in screen pixels and is thus the same at any zoom. Option switches
      // this off.
      if (SeacNear(m.ToDeviceX(px), m.ToDeviceY(py), m.ToDeviceX(pressFont[0]), m.ToDeviceY(pressFont[1]),
                   o.EditHitDistance)) {
        px = pressFont[0];
        py = pressFont[1];
      }
    }
    int32_t dx, dy;
    if (state == kMove) {
      // With the centre at x 200, a grip offset of 10 and the pointer at 250, the step is 40. A
      // drag by the origin point instead takes the difference between the pointer and the current
      // shift.
      dx = (px - cx) - gripOffset[0];
      dy = (py - cy) - gripOffset[1];
    } else {
      dx = px - delta[0];
      dy = py - delta[1];
    }
    box.x0 += dx;
    box.x1 += dx;
    box.y0 += dy;
    box.y1 += dy;
    // With several components delta was cleared by the last RecomputeTransformed, so it now holds
    // this step alone. With one it goes on being the full shift.
    delta[0] += dx;
    delta[1] += dy;
  } else {
    return;
  }
  // Up to here just the tool's own box and delta have changed. The records are written below,
  // after the announcement.
  BeforeChange();
  if (selection.size() > 1) {
    for (int32_t i : selection)
      if (SEACDATA* r = Record(i))
        r->shift[layer] =
            PackShortPoint(Wrap16(PackedX(r->shift[layer]) + delta[0]), Wrap16(PackedY(r->shift[layer]) + delta[1]));
  } else if (SEACDATA* r = Record(current)) {
    ScaleFromBox(r, false);
  }
  // While a corner is dragged the box keeps the dragged corner where the
  // mouse put it, also across the opposite corner: ordered again, the next
  // step would move the other side and lose the mirror. The release orders
  // it.
  const ComponentBox dragged = box;
  RecomputeTransformed();
  if (state >= kCorner00 && state <= kCorner11) box = dragged;
  Redraw();
}

void SEACTOOL::OnLButtonUp(uint32_t flags, uint32_t point) {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  // Ends the gesture, so that the next change is an undo step of its own.
  changeOpen = 0;
  if (!canvas->HasGlyph() || EndIfGlyphSwitched()) return;
  // Also true after any real drag, since OnMouseMove replaced the press point by a far one.
  if (!SeacNear(CanvasH(point), CanvasV(point), pressDevice[0], pressDevice[1], 3)) {
    if (state == kPressedUnselected || state == kPressedEmpty || state == kIdle) return;
    state = kIdle;
    // Takes the box from the record again, which puts its sides in order after a corner was
    // dragged across the opposite one.
    RecomputeTransformed();
    ToolChanged(canvas);
    return;
  }
  // The pointer stayed where it was pressed, so this is a click and concerns the selection. On
  // empty canvas it ends the tool, or with Shift does nothing.
  const int32_t k = HitComponent(point);
  const bool shift = (flags & kToolShiftKey) || IsShiftKeyDown();
  if (k < 0) {
    if (!shift) {
      state = kIdle;
      OnReturn();
      return;
    }
    state = kIdle;
    return;
  }
  current = k;
  auto at = std::find(selection.begin(), selection.end(), k);
  if (shift) {
    if (at != selection.end()) {
      if (selection.size() == 1) {
        state = kIdle;
        OnReturn();
        return;
      }
      selection.erase(at);
    }
    selection.push_back(k);
  } else {
    if (selection.size() == 1 && selection[0] == k) {
      state = kIdle;
      return;
    }
    selection = {k};
  }
  Recompute();
  InformPanel(false);
  Redraw();
  state = kIdle;
}

int32_t SEACTOOL::OnLButtonDblClk(uint32_t, uint32_t) {
  if (state == kIdle) OnCommand(ID_SEACMENU_PROPERTIES, 0);
  return 1;
}

void SEACTOOL::OnRButtonDown(uint32_t, uint32_t point) {
  if (state == kIdle) ShowContextMenu(point);
}

void SEACTOOL::ShowContextMenu(uint32_t point) {
  // The subject and index are stored before the request goes out, so they are in place while the
  // menu is handled. The request is a local and must not be kept by the receiver.
  menuSubject = kElementComponent;
  menuElementIndex = current;
  TOOLMENUREQUEST request;
  request.point = point;
  request.submenu = 0;
  request.menu = IDR_TOOL_COMPONENT;
  request.own = 0;
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

int32_t SEACTOOL::OnChildReport(int32_t code, const void* data) {
  // Code 1 is the rubber band's report. It is answered with 1 even when it selects nothing, for
  // example while components are locked.
  if (code != 1) return TOOL::OnChildReport(code, data);
  GLYPH* g = Glyph();
  if (!g || !data || ComponentCount() == 0 || (canvas->lockFlags & kLockComponents)) return 1;
  // The rubber band hands its rectangle in canvas pixels.
  const Rect& r = *static_cast<const Rect*>(data);
  const int32_t dx = r.right - r.left, dy = r.bottom - r.top;
  // Ignores bands with a diagonal of about 4 pixels or less: 4 by 0 gives 16 and is dropped, 4 by
  // 1 gives 17 and counts. The 64-bit product cannot overflow for 16-bit sides.
  if (int64_t(dx) * dx + int64_t(dy) * dy < 17) return 1;
  const std::vector<int32_t> found = ComponentsInDeviceRect(canvas, layer, r);
  if (!found.empty()) SelectComponents(found.data(), int32_t(found.size()));
  return 1;
}

std::vector<int32_t> ComponentsInDeviceRect(const CEditWnd* canvas, int layer, const Rect& r) {
  std::vector<int32_t> found;
  const GLYPH* g = canvas->glyph;
  if (!canvas->HasGlyph() || !g->components) return found;
  const __RECT<long> device(r.left, r.top, r.right, r.bottom);
  for (int32_t i = 0; i < g->components->count; ++i) {
    // The transformed copy belongs to this loop and is freed at the end of each round. A component
    // for which none can be made is passed over.
    std::unique_ptr<GLYPH> t(g->components->data[i].GetTransformedGlyph(canvas->font->glyphs));
    if (!t) continue;
    __RECT<short> fb;
    t->GetBoundingBox(std::clamp(layer, 0, t->layers - 1), &fb, canvas->font->glyphs);
    if (fb.IsEmpty()) continue;
    const LONGPOINT p = canvas->viewMap.ToDeviceXY(fb.left, fb.top);
    const LONGPOINT q = canvas->viewMap.ToDeviceXY(fb.right, fb.bottom);
    const __RECT<long> b(p, q);
    // Overlap is enough, and so is touching at an edge; the band need not enclose the component.
    // The indices come out in ascending order.
    if (b.left <= device.right && b.right >= device.left && b.top <= device.bottom && b.bottom >= device.top)
      found.push_back(i);
  }
  return found;
}

// ---- Keys --------------------------------------------------------------------------

void SEACTOOL::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) {
  if (EndIfGlyphSwitched()) return;
  if (state != kIdle || !canvas->HasGlyph()) return;
  // Command steps by 100 and takes precedence over Shift, which steps by the Shift10 option.
  int32_t step = 1;
  if ((modifiers & kToolCommandKey) || IsCommandKeyDown(nullptr))
    step = 100;
  else if ((modifiers & kToolShiftKey) || IsShiftKeyDown(nullptr))
    step = AfxGetOptionsOrDefaults().Shift10;
  const int32_t count = repeat < 2 ? 1 : int32_t(repeat);
  switch (key) {
    case kSeacKeyTab:
    case kSeacKeyPageDown:
      SelectNext(1);
      return;
    case kSeacKeyPageUp:
      SelectNext(-1);
      return;
    case kSeacKeyLeft:
    case kSeacKeyRight:
    case kSeacKeyDown:
    case kSeacKeyUp: {
      const bool horizontal = key == kSeacKeyLeft || key == kSeacKeyRight;
      const int32_t sign = (key == kSeacKeyRight || key == kSeacKeyUp) ? 1 : -1;
      // A second arrow held across the direction of this one makes the movement diagonal.
      int32_t perpendicular = 0;
      if (horizontal)
        perpendicular = SeacArrowHeld(kSeacKeyUp) ? step : SeacArrowHeld(kSeacKeyDown) ? -step : 0;
      else
        perpendicular = SeacArrowHeld(kSeacKeyRight) ? step : SeacArrowHeld(kSeacKeyLeft) ? -step : 0;
      // The cross movement waits until an earlier event has seen both arrows. With Right held and
      // Up newly pressed, the first Up event moves by (0, 1) and sets arrowHeld, and its repeats
      // move by (1, 1).
      const int32_t other = arrowHeld ? perpendicular : 0;
      if (horizontal)
        Nudge(sign * step * count, other, 0);
      else
        Nudge(other, sign * step * count, 0);
      if (perpendicular != 0) arrowHeld = 1;
      return;
    }
    default:
      return;
  }
}

void SEACTOOL::OnKeyUp(uint32_t, uint32_t, uint32_t) {
  // Nudge leaves the change open, so the repeats of a held key share one undo step, and the
  // release ends it here. The diagonal mode ends once no arrow is down.
  changeOpen = 0;
  if (!SeacArrowHeld(kSeacKeyLeft) && !SeacArrowHeld(kSeacKeyRight) && !SeacArrowHeld(kSeacKeyDown) &&
      !SeacArrowHeld(kSeacKeyUp))
    arrowHeld = 0;
}

void SEACTOOL::Nudge(int32_t dx, int32_t dy, int32_t) {
  if (selection.empty()) return;
  BeforeChange();
  for (int32_t i : selection)
    if (SEACDATA* r = Record(i))
      r->shift[layer] = PackShortPoint(Wrap16(PackedX(r->shift[layer]) + dx), Wrap16(PackedY(r->shift[layer]) + dy));
  // The bases have not changed, so their boxes need not be measured again.
  RecomputeTransformed();
  state = kIdle;
  AfterChange();
}

bool SEACTOOL::OnTab() {
  if (EndIfGlyphSwitched()) return true;
  if (state == kIdle) SelectNext(1);
  return true;
}

// ---- Canvas events -----------------------------------------------------------------

void SEACTOOL::OnLayerChanged() {
  // Base boxes are measured on one layer, so a new layer calls for the full Recompute.
  layer = std::max(canvas->drawParams.layer, 0);
  Recompute();
  canvas->Invalidate();
}

void SEACTOOL::OnGlyphChanged() {
  // The tool goes on while the glyph still has the current component. After RemoveSelected the
  // selection is empty, which is what leads to End here.
  if (ComponentCount() > 0 && current < ComponentCount() && !selection.empty()) {
    Recompute();
    canvas->Invalidate();
    InformPanel(false);
    return;
  }
  tracking = 0;
  canvas->Invalidate();
  End();
}

void SEACTOOL::GetIndicatorText(char* text, int32_t size) {
  if (!text || size <= 0) return;
  // Leaves an empty string when the one selected component has no base. Longer texts are cut to
  // fit size.
  text[0] = 0;
  if (selection.size() == 1) {
    if (const GLYPH* base = BaseOf(current)) std::snprintf(text, size_t(size), "%s", base->name ? base->name : "");
    return;
  }
  std::snprintf(text, size_t(size), "Selected: %d", int(selection.size()));
}

int32_t SEACTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  const SEACDATA* r = selection.size() == 1 ? Record(current) : nullptr;
  // Meter values exist for a single component; with none or several, 0 is returned and the outputs
  // stay unwritten.
  if (!r) return 0;
  const int32_t x = PackedX(r->shift[layer]), y = PackedY(r->shift[layer]);
  if (text1) std::snprintf(text1, kMeterTextSize, "DX: %i", x);
  if (text2) std::snprintf(text2, kMeterTextSize, "DY: %i", y);
  if (value1) *value1 = x;
  if (value2) *value2 = y;
  METERINFO info;
  info.x = x;
  info.y = y;
  // Scales go out as whole percents: 1.5 becomes 150, and a mirrored component shows a negative
  // value.
  info.dx = SeacRound(r->scale[layer][0] * 100.0);
  info.dy = SeacRound(r->scale[layer][1] * 100.0);
  info.fields = 15;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 12;
}

// ---- Drawing -----------------------------------------------------------------------

void SEACTOOL::Paint(AFXDC* dc) {
  // After a switch of glyph the boxes still describe the old one, so nothing is drawn until the
  // tool has ended.
  if (canvas->glyph != startGlyph || !tracking || !canvas->HasGlyph() || !dc || selection.empty()) return;
  const VIEWMAP& m = canvas->viewMap;
  auto deviceRect = [&](const ComponentBox& b) {
    // Font y grows upwards, so y1 is normally the top on screen. The sides are sorted as well,
    // because the box can be inside out during a corner drag. The extra 1 makes right and bottom
    // exclusive.
    const int32_t l = m.ToDeviceX(b.x0), r = m.ToDeviceX(b.x1), t = m.ToDeviceY(b.y1), bo = m.ToDeviceY(b.y0);
    return RectLTRB(std::min(l, r), std::min(t, bo), std::max(l, r) + 1, std::max(t, bo) + 1);
  };
  dc->SaveDC();
  if (selection.size() > 1) {
    // The brush is made for this loop and must be deleted after its last use.
    PixPatBrush* grey = CreateSolidBrushCopy(RGB(60, 60, 60));
    for (const ComponentBox& b : boxes)
      if (!b.Empty()) dc->FrameRect(deviceRect(b), grey);
    DeleteBrushObject(grey);
  }
  if (!box.Empty()) {
    dc->SelectPen(ToolPen(0));
    const LONGRECT r = deviceRect(box);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    if (selection.size() == 1) {
      dc->SelectPen(ToolPen(2));
      dc->DrawMarker(m.ToDeviceX(box.x0), m.ToDeviceY(box.y0), 2);
      dc->DrawMarker(m.ToDeviceX(box.x1), m.ToDeviceY(box.y0), 2);
      dc->DrawMarker(m.ToDeviceX(box.x0), m.ToDeviceY(box.y1), 2);
      dc->DrawMarker(m.ToDeviceX(box.x1), m.ToDeviceY(box.y1), 2);
      const int32_t ch = m.ToDeviceX((box.x0 + box.x1) / 2), cv = m.ToDeviceY((box.y0 + box.y1) / 2);
      dc->DrawMarker(ch, cv, 3);
      dc->DrawMarker(m.ToDeviceX(delta[0]), m.ToDeviceY(delta[1]), 5);
      // The centre line, slanted by the font's italic angle.
      Rect client;
      canvas->GetClientRect(&client);
      const double theta = canvas->font->info.italic_angle * std::numbers::pi / 180.0;
      dc->SelectPen(ToolPen(0));
      // With an italic angle of -12, sin(-theta) is about 0.208, so 100 pixels above the centre
      // the line lies 21 pixels to the right. Below the centre the difference is negative and the
      // line runs to the left.
      dc->MoveTo(ch + SeacRound(std::sin(-theta) * (cv - client.top)), client.top);
      dc->LineTo(ch + SeacRound(std::sin(-theta) * (cv - client.bottom)), client.bottom);
      char digits[16];
      // Shown counting from 1, while current counts from 0. The label allows 6 pixels for each
      // digit.
      std::snprintf(digits, sizeof digits, "%d", current + 1);
      const LONGRECT label = RectLTRB(r.left + 4, r.top + 4, r.left + 4 + 6 * int32_t(std::strlen(digits)), r.top + 12);
      dc->DrawTextInRect(label, digits, 0, 0);
    }
  }
  dc->RestoreDC();
}

// ---- Commands ----------------------------------------------------------------------

void SEACTOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  if (checked) *checked = false;
  if (!enabled) return;
  const bool one = selection.size() == 1;
  // Null unless exactly one component is selected, so the tests on r below also cover an empty
  // selection.
  const SEACDATA* r = one ? Record(current) : nullptr;
  switch (id) {
    case ID_SEACMENU_SET100SCALE:
    case ID_SEACMENU_SCALE100_ALIAS:
      *enabled = selection.size() > 1 || (r && (r->scale[layer][0] != 1.0 || r->scale[layer][1] != 1.0));
      // A larger selection enables the command without looking at each scale.
      return;
    case ID_SEACMENU_CENTER:
    case ID_SEACMENU_HMIRROR:
    case ID_SEACMENU_VMIRROR:
    case ID_SEACMENU_OPENCOMPONENT:
      *enabled = one;
      return;
    case ID_SEACMENU_COPYANCHORS: {
      const GLYPH* base = one ? BaseOf(current) : nullptr;
      *enabled = base && base->otdata && base->otdata->anchors.count > 0;
      return;
    }
    case ID_SEACMENU_RESETSHIFT:
      *enabled = selection.size() > 1 || (r && r->shift[layer] != 0);
      return;
    case ID_SEACMENU_MAKEFIRST:
      *enabled = one && current != 0;
      return;
    default:
      *enabled = true;
      return;
  }
}

void SEACTOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

void SEACTOOL::OnCommand(uint32_t id, int32_t) {
  if (EndIfGlyphSwitched()) return;
  if (!canvas->HasGlyph()) return;
  switch (id) {
    case ID_SEACMENU_SET100SCALE:
    case ID_SEACMENU_SCALE100_ALIAS:
      Scale100();
      break;
    case ID_SEACMENU_CENTER:
      Centre();
      break;
    case ID_SEACMENU_HMIRROR:
      Mirror(true);
      break;
    case ID_SEACMENU_VMIRROR:
      Mirror(false);
      break;
    case ID_SEACMENU_COPYANCHORS:
      CopyAnchors();
      break;
    case ID_SEACMENU_RESETSHIFT:
      ResetShift();
      break;
    case ID_SEACMENU_OPENCOMPONENT:
      OpenComponent();
      return;
    case ID_SEACMENU_MAKEFIRST:
      MakeFirst();
      break;
    case ID_SEACMENU_COPYMETRICS:
      CopyMetrics();
      break;
    case ID_SEACMENU_DECOMPOSE:
      RemoveSelected(true);
      return;
    case ID_SEACMENU_DELETE:
      RemoveSelected(false);
      return;
    case ID_SEACMENU_PROPERTIES:
      if (state == kIdle) ToolSendToFrame(canvas, kMsgUpdateProperties, kElementComponent, current);
      return;
    default:
      return;
  }
  // Each command is one undo step. The cases that return early open none, or, like RemoveSelected,
  // close it themselves.
  changeOpen = 0;
}

void SEACTOOL::Scale100() {
  if (selection.empty()) return;
  BeforeChange();
  if (selection.size() == 1) {
    if (SEACDATA* r = Record(current)) {
      r->scale[layer][0] = r->scale[layer][1] = 1.0;
      // The lower left corner stays where it is.
      r->shift[layer] = PackShortPoint(Wrap16(box.x0 - baseUnion.x0), Wrap16(box.y0 - baseUnion.y0));
    }
  } else {
    for (int32_t i : selection)
      if (SEACDATA* r = Record(i)) r->scale[layer][0] = r->scale[layer][1] = 1.0;
  }
  RecomputeTransformed();
  AfterChange();
}

void SEACTOOL::Centre() {
  if (selection.size() > 1) return;
  SEACDATA* r = Record(current);
  const GLYPH* base = BaseOf(current);
  GLYPH* g = Glyph();
  if (!r || !base) return;
  BeforeChange();
  const double theta = canvas->font->info.italic_angle * std::numbers::pi / 180.0;
  // All layers are centred, not just the shown one, up to the limit of 16 that PackSelection uses
  // too.
  for (int32_t l = 0; l < g->layers && l < 16; ++l) {
    int16_t b[4];
    base->CONTOUR::GetBoundingBox(b, std::min(l, base->layers - 1));
    // The base has no outline on this layer: there is nothing to centre, and the shift stays.
    if (b[0] > b[2] || b[1] > b[3]) continue;
    const int32_t x0 = SeacRound(b[0] * r->scale[l][0]), x1 = SeacRound(b[2] * r->scale[l][0]);
    const int32_t y0 = SeacRound(b[1] * r->scale[l][1]), y1 = SeacRound(b[3] * r->scale[l][1]);
    const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const int32_t a = int32_t(PackedX(g->GetAdvance(l, nullptr)));
    // With an advance of 600 and a scaled outline from 0 to 200 the shift is 300 - 100 = 200,
    // giving 200 to 400. In an italic font the centre follows the slant: at angle -12 and a centre
    // height of 350 it moves 73 further right.
    const int32_t x = a / 2 - SeacRound(std::sin(theta) * cy) - cx;
    r->shift[l] = PackShortPoint(Wrap16(x), PackedY(r->shift[l]));
  }
  RecomputeTransformed();
  AfterChange();
}

void SEACTOOL::Mirror(bool horizontal) {
  if (selection.size() != 1) return;
  SEACDATA* r = Record(current);
  if (!r) return;
  // Swapping the sides makes ScaleFromBox find a negative scale. For a base from 0 to 100 shown at
  // 50 to 150, the scale becomes -1 and the shift 150, so the component flips in place.
  if (horizontal)
    std::swap(box.x0, box.x1);
  else
    std::swap(box.y0, box.y1);
  BeforeChange();
  // Forced, so the new scale is written whatever the state.
  ScaleFromBox(r, true);
  RecomputeTransformed();
  AfterChange();
}

void SEACTOOL::CopyAnchors() {
  if (selection.size() > 1) return;
  const GLYPH* base = BaseOf(current);
  // Checked before BeforeChange, so a base without anchors costs neither an undo step nor the
  // glyph's own anchors, which are all replaced below.
  if (!base || !base->otdata || base->otdata->anchors.count == 0) return;
  BeforeChange();
  OTGLYPHDATA* mine = Glyph()->GetOTData();
  while (mine->anchors.count > 0) mine->RemoveAnchor(mine->anchors.count - 1);
  for (int32_t i = 0; i < base->otdata->anchors.count; ++i) {
    const OTANCHOR& from = base->otdata->anchors.data[i];
    // Each anchor is filled before the next is added, so no pointer is held while the list grows.
    OTANCHOR* to = mine->AddAnchor(from.name);
    to->Assign(from);
  }
  AfterChange();
}

void SEACTOOL::ResetShift() {
  if (selection.empty()) return;
  BeforeChange();
  // A packed 0 is a shift of (0, 0). The scales and the other layers keep their values.
  for (int32_t i : selection)
    if (SEACDATA* r = Record(i)) r->shift[layer] = 0;
  RecomputeTransformed();
  AfterChange();
}

void SEACTOOL::OpenComponent() {
  const SEACDATA* r = selection.size() == 1 ? Record(current) : nullptr;
  if (!r) return;
  AFXHost* main = AfxGetMainWnd();
  const LRESULT font = main ? main->SendMessage(kMsgQueryCurrentFontIndex, 0, 0) : -1;
  // The record's index names the base glyph, and the font index fetched above tells in which font
  // to open it.
  SendToMainWindow(kMsgOpenNewGlyphWindow, WPARAM(r->index), font);
}

void SEACTOOL::MakeFirst() {
  GLYPH* g = Glyph();
  const int32_t k = current;
  // Component 0 is already first, so it is left before an undo step is opened.
  if (!g || selection.size() > 1 || k <= 0 || k >= ComponentCount()) return;
  BeforeChange();
  if (g->Present(4096)) {
    // A composite numbers its own nodes first, then each component's in
    // order: the references follow components 0 and k as they swap.
    const int32_t n = ComponentCount();
    const int32_t own = g->nodeCount;
    std::vector<int32_t> count(static_cast<size_t>(n)), first(static_cast<size_t>(n));
    int32_t total = own;
    for (int32_t j = 0; j < n; ++j) {
      const GLYPH* base = BaseOf(j);
      count[size_t(j)] = base ? base->nodeCount : 0;
      // Number of the component's first node in the composite. With 4 own nodes and components of
      // 3, 2 and 5 nodes, the first numbers are 4, 7 and 9.
      first[size_t(j)] = total;
      total += count[size_t(j)];
    }
    std::vector<int> map(static_cast<size_t>(total) + 2);
    // Starts as the identity, so the composite's own nodes, components after k and the two numbers
    // past the last node keep their values.
    for (int32_t i = 0; i < total + 2; ++i) map[size_t(i)] = i;
    // How far the components between 0 and k slide when k takes the first place. For k = 2 in the
    // example above it is 5 - 3 = 2: nodes 4 to 6 go to 11 to 13, 7 and 8 to 9 and 10, and 9 to 13
    // to 4 to 8.
    const int32_t grow = count[size_t(k)] - count[0];
    for (int32_t i = first[0]; i < first[0] + count[0]; ++i) map[size_t(i)] = first[size_t(k)] + grow + (i - first[0]);
    for (int32_t j = 1; j < k; ++j)
      for (int32_t i = first[size_t(j)]; i < first[size_t(j)] + count[size_t(j)]; ++i) map[size_t(i)] = i + grow;
    for (int32_t i = first[size_t(k)]; i < first[size_t(k)] + count[size_t(k)]; ++i)
      map[size_t(i)] = own + (i - first[size_t(k)]);
    g->ApplyNodeMap(map.data());
  }
  // An exchange, not a rotation: the components in between keep their places, as the node map
  // assumes. The map is built from the old order and so has to come first.
  std::swap(g->components->data[0], g->components->data[k]);
  current = 0;
  selection = {0};
  Recompute();
  AfterChange();
}

void SEACTOOL::CopyMetrics() {
  GLYPH* g = Glyph();
  const GLYPH* base = BaseOf(current);
  if (!g || selection.size() > 1 || !base) return;
  BeforeChange();
  for (int32_t l = 0; l < g->layers && l < 16; ++l) {
    const SEACDATA* r = Record(current);
    const int32_t dx = PackedX(r->shift[l]);
    // Moves each layer back by the component's horizontal shift, so that the component lies where
    // its base does and the base's metrics fit. A shift of 30 moves the layer by -30.
    if (dx != 0) g->Shift(l, PackShortPoint(Wrap16(-dx), 0), 0, canvas->font->glyphs);
  }
  g->CopyMetrics(base);
  InformPanel(false);
  Recompute();
  AfterChange();
}

void SEACTOOL::RemoveSelected(bool decompose) {
  GLYPH* g = Glyph();
  if (!g || !g->components) return;
  BeforeChange();
  // A copy, since the indices in it are corrected as components disappear.
  std::vector<int32_t> order = selection;
  for (size_t i = 0; i < order.size(); ++i) {
    const int32_t c = order[i];
    if (c < 0 || !g->components || c >= g->components->count) continue;
    if (decompose)
      g->DecomposeComponent(c, canvas->font->glyphs);
    else
      g->components->RemoveAt(c, 1, true);
    // Every removal moves the later components down by one. From {1, 3, 2}, removing 1 leaves {2,
    // 1} to do, and removing 2 leaves 1 as it is.
    for (size_t j = i + 1; j < order.size(); ++j)
      if (order[j] > c) --order[j];
  }
  if (decompose) {
    g->UpdateHintReplaceFlags();
    g->CompareWithMask();
  } else if (g->components && g->components->count == 0) {
    // A glyph without components has a null pointer, not an empty list, as the null tests
    // elsewhere expect.
    delete g->components;
    g->components = nullptr;
  }
  selection.clear();
  // With no current component and an empty selection, the next OnGlyphChanged ends the tool.
  current = -1;
  changeOpen = 0;
  canvas->Invalidate();
  ToolChanged(canvas);
  // The glyph's refresh ends the tool; make sure it ends even when none
  // comes.
  if (canvas->currentTool == this) OnGlyphChanged();
}

// ---- Edit commands -------------------------------------------------------------------

bool SEACTOOL::OnFrameCommand(uint32_t id, int32_t, intptr_t) {
  if (EndIfGlyphSwitched()) return false;
  switch (id) {
    case ID_EDIT_SELECTALL:
      SelectAllComponents();
      return true;
    case ID_EDIT_CUT:
      Copy();
      RemoveSelected(false);
      return true;
    case ID_EDIT_COPY:
      Copy();
      return true;
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
      RemoveSelected(false);
      return true;
    case ID_ACTION_DECOMPOSE:
      RemoveSelected(true);
      return true;
    case ID_ACTION_HMIRROR:
      Mirror(true);
      // Mirror leaves the change open. OnCommand closes it for the menu, so this route has to do
      // it itself.
      changeOpen = 0;
      return true;
    case ID_ACTION_VMIRROR:
      Mirror(false);
      changeOpen = 0;
      return true;
    default:
      return false;
  }
}

bool SEACTOOL::GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) {
  // Just asks and does not end the tool, unlike the handlers that act on commands.
  if (canvas->glyph != startGlyph) return false;
  if (checked) *checked = false;
  bool on = true;
  switch (id) {
    case ID_EDIT_SELECTALL:
      // Off once everything is selected, and also for a glyph without components.
      on = int32_t(selection.size()) < ComponentCount();
      break;
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
    case ID_ACTION_DECOMPOSE:
      break;
    case ID_EDIT_PASTE:
      on = false;
      // The formats are looked up with the clipboard open, and it is closed again straight away.
      // Paste itself is not handled in OnFrameCommand and goes on to the caller.
      if (OpenClipboard(false)) {
        on = IsClipboardFormatAvailable(false, ClipFormat(kOneComponentFlavor)) ||
             IsClipboardFormatAvailable(false, ClipFormat(kComponentListFlavor));
        CloseClipboard();
      }
      break;
    case ID_ACTION_HMIRROR:
    case ID_ACTION_VMIRROR:
      on = selection.size() == 1;
      break;
    default:
      return false;
  }
  if (enabled) *enabled = on;
  return true;
}

// ---- Copy ------------------------------------------------------------------------------

std::vector<uint8_t> SEACTOOL::PackSelection() const {
  const GLYPH* g = Glyph();
  if (!g || selection.empty()) return {};
  const int32_t layers = std::clamp(g->layers, 1, 16);
  PACKSTREAM s;
  s.Create(4096);
  s.grow = 1;
  s.WriteNumber(0);
  // The open font's token, never its address: a paste finds the font
  // through the open-font list, or not at all.
  s.WriteNumber(int32_t(canvas->font->transferToken));
  s.WriteNumber(canvas->font->info.upm);
  s.WriteNumber(layers);
  // The count is written for several components but not for one. The reader tells the two layouts
  // apart by the flavour, which Copy chooses with the same test.
  if (selection.size() > 1) s.WriteNumber(int32_t(selection.size()));
  for (int32_t i : selection) {
    const SEACDATA* r = Record(i);
    if (!r) continue;
    const GLYPH* base = BaseOf(i);
    s.WriteString(base && base->name ? base->name : "");
    WriteSeacData(*r, s, layers);
    // The transformed outline goes along with the record. This copy is owned here and freed after
    // each component.
    std::unique_ptr<GLYPH> outline(r->GetTransformedGlyph(canvas->font->glyphs));
    if (outline) {
      WriteNodes(*outline, s);
    } else {
      // An empty contour with the same number of layers takes the outline's place, so each record
      // is followed by nodes and the reader stays in step.
      const CONTOUR none(layers);
      WriteNodes(none, s);
    }
  }
  return std::vector<uint8_t>(s.start, s.start + s.GetLength());
}

bool SEACTOOL::Copy() {
  // Packed before the clipboard is opened, so an empty selection leaves its present contents
  // alone. Once it is open, each way out closes it.
  const std::vector<uint8_t> bytes = PackSelection();
  if (bytes.empty()) return false;
  if (!OpenClipboard(false)) return false;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return false;
  }
  const uint32_t flavour = selection.size() == 1 ? kOneComponentFlavor : kComponentListFlavor;
  SetClipboardBytes(false, ClipFormat(flavour), bytes.data(), bytes.size());
  CloseClipboard();
  return true;
}

// ---- Registration ----------------------------------------------------------------------

namespace {
TOOL* MakeComponentTool(CEditWnd* canvas, TOOL* parent, int32_t component, uint32_t point) {
  // The press is handed on just when the caller gave a real point. The tool then starts moving the
  // component at once.
  return new SEACTOOL(canvas, parent, {component}, point != kNoToolPoint, point);
}
}  // namespace

void RegisterComponentTool() { RegisterToolMaker(ToolMakerKind::kComponent, MakeComponentTool); }
