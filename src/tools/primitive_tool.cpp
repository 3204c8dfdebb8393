// The primitive tool.
#include "tools/primitive_tool.h"

#include <memory>
#include <string>

#include "framework/commands/command_ids.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "graphics/ext_gworld.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/primitive_dialogs.h"

namespace {

// The snap distance of a dragged handle, in pixels, whatever the
// preferences' hit distance.
constexpr int kPrimitiveSnapPixels = 3;
// Drawing modes of an edited (active) and an idle shape.
constexpr int16_t kActiveShapeMode = 8;
constexpr int16_t kIdleShapeMode = 14;

// Looks the primitive up in the registry and lends it to the new tool. A kind without a primitive
// gives null and no tool is made, so a caller has to expect null. The point is in packed font
// units, not canvas pixels, and becomes the spot where the shape is placed.
TOOL* MakePrimitive(CEditWnd* canvas, TOOL* parent, int32_t kind, uint32_t point) {
  PRIM_BASE* primitive = PrimitiveAt(kind);
  return primitive ? new PRIMITIVETOOL(canvas, parent, primitive, point) : nullptr;
}

// Draws a primitive's shape on the canvas.
class DCPainter : public PRIM_PAINTER {
 public:
  explicit DCPainter(AFXDC* dc) : dc_(dc) {}
  void Polyline(const LONGPOINT* points, int32_t count) override { dc_->Polyline(points, count); }
  void Ellipse(const __RECT<long>& box) override { dc_->Ellipse(box); }
  // CurveTo takes two control points and an end and starts at the current position, so the pen has
  // to be moved to p0 first.
  void Bezier(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override {
    dc_->MoveTo(int32_t(p0.x), int32_t(p0.y));
    dc_->CurveTo(int32_t(p1.x), int32_t(p1.y), int32_t(p2.x), int32_t(p2.y), int32_t(p3.x), int32_t(p3.y));
  }

 private:
  AFXDC* dc_;
};

}  // namespace

// The view map is set before the bounds are asked for, because DirtyBounds works in device pixels.
// The first InvalidateRect comes last: it needs the shape in its place.
PRIMITIVETOOL::PRIMITIVETOOL(CEditWnd* owner, TOOL* lender, PRIM_BASE* shape, uint32_t fontPoint)
    : TOOL(owner, lender), primitive(shape) {
  kind = kToolKindPrimitives;
  const std::string title = vx::BundleCopyLocalizedString("IDS_PRIMITIVE_PANEL", "IDS_PRIMITIVE_PANEL");
  ToolSendToFrame(canvas, kMsgOpenToolPanel, WPARAM(kPrimToolPanelLayout), reinterpret_cast<LPARAM>(title.c_str()));
  cursorId = 0;
  RefreshCursor();
  primitive->SetViewMap(canvas->viewMap);
  primitive->Place(LONGPOINT{PackedX(fontPoint), PackedY(fontPoint)});
  primitive->active = 1;
  PrepareDrawing();
  InvalidateRect(DirtyBounds());
}

// Sends the same two messages as Finish, so the panel also closes when the tool is destroyed
// without Finish. The pen and the handle image belong to the tool and go here; the primitive is
// borrowed and is not deleted.
PRIMITIVETOOL::~PRIMITIVETOOL() {
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  PostToMainWindow(kMsgToolDone, 0, 0);
  ReleaseDrawing();
  canvas->Invalidate();
}

// Empty bounds are returned as they are. Growing them would give a small non-empty box and defeat
// the empty test in InvalidateRect. A box from 10 to 20 becomes 5 to 25.
__RECT<long> PRIMITIVETOOL::DirtyBounds() const {
  __RECT<long> r;
  primitive->GetBounds(&r);
  if (!r.IsEmpty()) r.Inflate(5);
  return r;
}

void PRIMITIVETOOL::InvalidateRect(const __RECT<long>& r) {
  if (r.IsEmpty()) return;
  // Rect holds 16-bit sides, and at high zoom device bounds can exceed them. A plain cast would
  // wrap 40000 to -25536 and redraw the wrong area; clamping gives 32767.
  const Rect area{
      int16_t(std::clamp<int32_t>(r.top, -32768, 32767)), int16_t(std::clamp<int32_t>(r.left, -32768, 32767)),
      int16_t(std::clamp<int32_t>(r.bottom, -32768, 32767)), int16_t(std::clamp<int32_t>(r.right, -32768, 32767))};
  canvas->InvalidateClientArea(area);
}

// Creates what is not there yet, so a repeated call costs nothing. The handle picture is a grid of
// three columns and three rows: a 48 pixel wide image has cells 16 pixels wide. The image is
// released from its smart pointer, so ReleaseDrawing must delete it.
void PRIMITIVETOOL::PrepareDrawing() {
  if (!pen_) pen_ = CreateSolidBrushCopy(RGB(0, 0, 192));
  if (!handleImage_ && primitive->handleImageResource > 0) {
    handleImage_ = LoadPictureToPixMap(int16_t(primitive->handleImageResource), 32).release();
    if (handleImage_) {
      cellWidth_ = handleImage_->GetWidth() / 3;
      cellHeight_ = handleImage_->GetHeight() / 3;
    }
  }
}

// Both pointers are cleared after the release, so a second call does nothing and PrepareDrawing
// could create the objects anew.
void PRIMITIVETOOL::ReleaseDrawing() {
  if (pen_) DeleteBrushObject(pen_);
  pen_ = nullptr;
  delete handleImage_;
  handleImage_ = nullptr;
}

// The hit test uses canvas pixels. A miss leaves dragHandle negative, which makes OnMouseMove
// return at once; a press during a drag is ignored, so the dragged handle cannot change midway.
void PRIMITIVETOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (dragHandle >= 0) return;
  dragHandle = primitive->HitTestHandle(LONGPOINT{CanvasH(point), CanvasV(point)});
  if (dragHandle < 0) return;
  canvas->SetCapture();
  StartTimer();
}

void PRIMITIVETOOL::OnLButtonUp(uint32_t, uint32_t) {
  // Releases the capture just when this canvas holds it, so another window's capture is left
  // alone.
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
  dragHandle = -1;
}

void PRIMITIVETOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (dragHandle < 0) return;
  ClampPoint(&point);
  // Snapping works in font units, so the mouse position is converted first. Without a glyph the
  // unsnapped position is used.
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  uint32_t p = PackShortPoint(int32_t(f.x), int32_t(f.y));
  if (canvas->glyph)
    SnapPoint(canvas->glyph, ToolDrawParams(canvas), kPrimitiveSnapPixels, int(canvas->snapFlags), &p,
              canvas->font ? canvas->font->guides : nullptr, nullptr, nullptr);
  // The bounds are taken before the handle moves and joined with those after it. Redrawing the new
  // area alone would leave parts of the old shape on the canvas.
  const __RECT<long> before = DirtyBounds();
  primitive->DragHandle(dragHandle, LONGPOINT{PackedX(p), PackedY(p)}, flags);
  InvalidateRect(__RECT<long>::Union(before, DirtyBounds()));
  AutoScroll(point, false, true);
}

void PRIMITIVETOOL::Paint(AFXDC* dc) {
  // The view may have scrolled or zoomed since the last paint, so the primitive gets the current
  // map before it converts anything to device pixels.
  primitive->SetViewMap(canvas->viewMap);
  dc->SaveDC();
  if (pen_) dc->SelectPen(pen_);
  dc->SetROP2(primitive->active ? kActiveShapeMode : kIdleShapeMode);
  DCPainter painter(dc);
  primitive->DrawShape(&painter);
  dc->RestoreDC();
  // Drawn after RestoreDC, so the shape's pen and drawing mode do not affect the handle pictures.
  DrawHandles(dc);
}

void PRIMITIVETOOL::DrawHandles(AFXDC* dc) {
  if (!handleImage_ || cellWidth_ <= 0 || cellHeight_ <= 0) return;
  for (int32_t i = 0; i < primitive->HandleCount(); ++i) {
    const LONGPOINT d = primitive->ToDevice(primitive->HandlePoint(i));
    // Centres the cell on the handle: with a 16 pixel cell, a handle at x 100 is drawn from x 92.
    // The first handle takes its picture from the second column, the others from the first.
    const int32_t x = int32_t(d.x) - cellWidth_ / 2, y = int32_t(d.y) - cellHeight_ / 2;
    const int32_t column = i == 0 ? 1 : 0;
    // An edited shape: its mask row or'ed in, then the picture row; an
    // idle one: the picture inverted.
    if (primitive->active) {
      dc->DrawPixMap(handleImage_, x, y, cellWidth_, cellHeight_, column * cellWidth_, cellHeight_, 1);
      dc->DrawPixMap(handleImage_, x, y, cellWidth_, cellHeight_, column * cellWidth_, 0, 37);
    } else {
      dc->DrawPixMap(handleImage_, x, y, cellWidth_, cellHeight_, column * cellWidth_, 2 * cellHeight_, 2);
    }
  }
}

void PRIMITIVETOOL::Finish() {
  PostToMainWindow(kMsgToolDone, 0, 0);
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  TOOL::Finish();
}

void PRIMITIVETOOL::OnCommand(uint32_t id, int32_t) {
  if (id != ID_TOOL_PRIMITIVEPROPERTIES || !primitive->HasProperties()) return;
  // Taken before the dialog, since new parameters may shrink or move the shape and the old area
  // has to be redrawn too. A false result from the dialog leaves without a redraw.
  const __RECT<long> before = DirtyBounds();
  CPrimDialogs dialogs(canvas->Frame());
  if (!primitive->EditProperties(&dialogs)) return;
  InvalidateRect(__RECT<long>::Union(before, DirtyBounds()));
}

void PRIMITIVETOOL::Apply() {
  GLYPH* g = canvas->glyph;
  if (applied || !g) return;
  // Set before any change, so a second Return or double-click cannot add the contour twice.
  applied = 1;
  ToolWillChange(canvas, 0);
  CONTOUR one(1);
  primitive->GetOutline(&one);
  if (one.nodeCount > 0) {
    // The outline is built with one layer and then spread over as many layers as the glyph has.
    // Its nodes are selected and the glyph's own are unselected before the append, which leaves
    // just the added shape selected.
    CONTOUR all(g->layers);
    all.AssignAnyLayers(&one, 0);
    all.SelectAll();
    g->UnselectAll();
    g->AppendNodes(&all, 0, all.nodeCount);
    ClearEditProblems(g);
    g->InvalidateCaches();
  }
  ToolChanged(canvas);
  canvas->Invalidate();
}

void PRIMITIVETOOL::OnReturn() {
  Apply();
  Finish();
}

void PRIMITIVETOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  // Every command but the properties one is reported as enabled; that one depends on the primitive
  // having a dialog.
  if (enabled) *enabled = id != ID_TOOL_PRIMITIVEPROPERTIES || primitive->HasProperties();
  if (checked) *checked = false;
}

void RegisterPrimitiveTool() { RegisterToolMaker(ToolMakerKind::kPrimitive, MakePrimitive); }
