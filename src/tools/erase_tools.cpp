// The rubber-band tools and the eraser.
#include "tools/erase_tools.h"

#include <algorithm>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Right and bottom are exclusive: in a client 800 wide, column 799 is inside and 800 is not.
bool BoxInsideClient(CEditWnd* canvas, uint32_t point) {
  Rect r;
  canvas->GetClientRect(&r);
  const int32_t h = CanvasH(point), v = CanvasV(point);
  return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// Packs the font position into one word of two shorts, which lets callers compare whole points
// with a single test.
uint32_t FontPointAt(const CEditWnd* canvas, uint32_t point) {
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  return PackShortPoint(int32_t(f.x), int32_t(f.y));
}

// A device rectangle of font bounds: the top is the higher font y.
Rect DeviceOfFontRect(const CEditWnd* canvas, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  const VIEWMAP& m = canvas->viewMap;
  const int32_t l = m.ToDeviceX(minX), r = m.ToDeviceX(maxX), t = m.ToDeviceY(maxY), b = m.ToDeviceY(minY);
  // Rect takes top, left, bottom, right. The min and max keep it ordered whichever way the view
  // map runs on either axis.
  return Rect{int16_t(std::min(t, b)), int16_t(std::min(l, r)), int16_t(std::max(t, b)), int16_t(std::max(l, r))};
}

void FrameDeviceRect(AFXDC* dc, const Rect& r) {
  dc->SaveDC();
  dc->SelectPen(StockPen(0));
  dc->MoveTo(r.left, r.top);
  dc->LineTo(r.right, r.top);
  dc->LineTo(r.right, r.bottom);
  dc->LineTo(r.left, r.bottom);
  dc->LineTo(r.left, r.top);
  dc->RestoreDC();
}

// FrameDeviceRect draws on the right and bottom edges themselves, so those sides grow by one more:
// edges 10 and 20 become 9 and 22.
void InvalidateOutlineOf(CEditWnd* canvas, const Rect& r) {
  const Rect grown{int16_t(r.top - 1), int16_t(r.left - 1), int16_t(r.bottom + 2), int16_t(r.right + 2)};
  canvas->InvalidateClientArea(grown);
}

// With bit 0 of the flags set, the tool takes over a press already made and starts with an empty
// rectangle at that point. Otherwise it waits for its own OnLButtonDown.
TOOL* MakeSelect(CEditWnd* canvas, TOOL* parent, int32_t flags, uint32_t point) {
  const uint32_t corners[2] = {point, point};
  return new SELECTTOOL(canvas, parent, flags & 1 ? corners : nullptr, flags & 1);
}
TOOL* MakeEraseRect(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t point) {
  const uint32_t corners[2] = {point, point};
  return new ERASERECTTOOL(canvas, parent, corners);
}
TOOL* MakeEraser(CEditWnd* canvas, TOOL*, int32_t, uint32_t) { return new ERASETOOL(canvas); }

}  // namespace

// Edges count as inside, so even a rectangle of zero size takes a node lying exactly on its pixel.
// A null glyph or null parameters erase nothing and return 0.
int32_t EraseGlyphRect(GLYPH* glyph, DRAWPARAMS* params, const Rect& device) {
  if (!glyph || !params) return 0;
  params->EmptyRect();
  if (glyph->hints) glyph->hints->BeginChange(glyph);
  int32_t erased = 0;
  // From the end, so that deletions leave the earlier indexes alone.
  for (int32_t i = glyph->nodeCount - 1; i >= 0; --i) {
    // One deletion may shorten the list by more than one node. If a count of 10 fell to 7, the
    // indexes 8 and 7 would be passed over here.
    if (i >= glyph->nodeCount) continue;
    LONGPOINT d[3];
    params->NodeToDeviceLong(glyph->GetNode(i), d, glyph->layers, 0);
    // Only the first of the three converted points decides; the other two may lie inside the
    // rectangle without the node being deleted.
    if (d[0].x < device.left || d[0].x > device.right || d[0].y < device.top || d[0].y > device.bottom) continue;
    glyph->DeleteNode(params, i, 0);
    ++erased;
  }
  if (glyph->hints) glyph->hints->EndChange(glyph);
  return erased;
}

// ---- BOXTOOL ------------------------------------------------------------------------

BOXTOOL::BOXTOOL(CEditWnd* owner, TOOL* lender, const uint32_t* corners, bool activeNow) : TOOL(owner, lender) {
  if (corners) {
    start = FontPointAt(canvas, corners[0]);
    current = FontPointAt(canvas, corners[1]);
  }
  Normalise();
  // Does what OnLButtonDown does for a fresh press, since the press itself went to another tool.
  if (activeNow) {
    active = 1;
    tracking = 1;
    canvas->SetCapture();
    StartTimer();
    InvalidateFrame();
  }
}

// After a normal release active is already 0, so this cleans up only a drag that was cut off.
BOXTOOL::~BOXTOOL() {
  if (active) {
    InvalidateFrame();
    if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
    StopTimer();
  }
}

// Start and current stay in drag order, and rect is the sorted copy. It must be rebuilt after
// either of them changes, before DeviceRect is used.
void BOXTOOL::Normalise() {
  rect[0] = int16_t(std::min(PackedX(start), PackedX(current)));
  rect[1] = int16_t(std::min(PackedY(start), PackedY(current)));
  rect[2] = int16_t(std::max(PackedX(start), PackedX(current)));
  rect[3] = int16_t(std::max(PackedY(start), PackedY(current)));
}

Rect BOXTOOL::DeviceRect() const { return DeviceOfFontRect(canvas, rect[0], rect[1], rect[2], rect[3]); }

void BOXTOOL::InvalidateFrame() { InvalidateOutlineOf(canvas, DeviceRect()); }

void BOXTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (active) return;
  if (!BoxInsideClient(canvas, point)) {
    Finish();
    return;
  }
  start = current = FontPointAt(canvas, point);
  Normalise();
  active = 1;
  tracking = 1;
  canvas->SetCapture();
  StartTimer();
  InvalidateFrame();
}

void BOXTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!active) return;
  ClampPoint(&point);
  const uint32_t f = FontPointAt(canvas, point);
  // The old outline is invalidated before current changes and the new one after it. With a single
  // call at the end, the old lines would stay on screen.
  if (f != current) {
    InvalidateFrame();
    current = f;
    Normalise();
    InvalidateFrame();
  }
  AfterMove();
  if (autoScroll && AutoScroll(point, false, false)) canvas->UpdateWindow();
}

// Clearing active first stops Paint from drawing the frame and leaves the destructor nothing to
// undo. The device rectangle is stored before NotifyOwner, which passes it on.
void BOXTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!active) return;
  InvalidateFrame();
  active = 0;
  tracking = 0;
  deviceRect = DeviceRect();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
  // NotifyOwner stands first so that the owner gets the rectangle even when finishAfter is 0. If
  // either value is zero, the tool stays for another drag.
  if (NotifyOwner() && finishAfter) Finish();
}

void BOXTOOL::Paint(AFXDC* dc) {
  if (active) FrameDeviceRect(dc, DeviceRect());
}

int32_t BOXTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!active) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = PackedX(current);
  if (value2) *value2 = PackedY(current);
  return 3;
}

// ---- SELECTTOOL ------------------------------------------------------------------------

SELECTTOOL::SELECTTOOL(CEditWnd* owner, TOOL* lender, const uint32_t* corners, bool activeNow)
    : BOXTOOL(owner, lender, corners, activeNow) {
  if (lender) kind = lender->kind;
  cursorId = 215;
  // Saved before the node flag is added, otherwise RestoreView would have nothing to go back to.
  savedView = canvas->viewFlags;
  // The nodes show while they are being chosen.
  if (AfxGetOptionsOrDefaults().EditShowNodesSelection && !(canvas->viewFlags & kViewNodes)) {
    canvas->viewFlags |= kViewNodes;
    canvas->Invalidate();
  }
  RefreshCursor();
}

SELECTTOOL::~SELECTTOOL() { RestoreView(); }

// Called at the release and again by the destructor; the comparison makes the second call do
// nothing if the flags are already back.
void SELECTTOOL::RestoreView() {
  if (canvas->viewFlags == savedView) return;
  canvas->viewFlags = savedView;
  canvas->Invalidate();
}

// The view is restored before the owner reports, so the owner works with its own flags. Its answer
// decides whether the tool may finish; without an owner it may.
int32_t SELECTTOOL::NotifyOwner() {
  RestoreView();
  return parent ? parent->OnChildReport(1, &deviceRect) : 1;
}

// ---- ERASERECTTOOL ------------------------------------------------------------------------

ERASERECTTOOL::ERASERECTTOOL(CEditWnd* owner, TOOL* lender, const uint32_t* corners)
    : BOXTOOL(owner, lender, corners, true) {
  if (lender) kind = lender->kind;
  cursorId = 189;
  RefreshCursor();
}

// Unlike SELECTTOOL, this ignores the owner's answer and always lets the tool finish.
int32_t ERASERECTTOOL::NotifyOwner() {
  if (parent) parent->OnChildReport(202, &deviceRect);
  return 1;
}

// ---- ERASETOOL ------------------------------------------------------------------------

ERASETOOL::ERASETOOL(CEditWnd* owner) : TOOL(owner, nullptr) {
  SendPanelCommand(2038, 0);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  cursorId = 138;
  RefreshCursor();
  StartTimer();
}

ERASETOOL::~ERASETOOL() {
  if (active && AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
}

Rect ERASETOOL::DeviceRect() const { return DeviceOfFontRect(canvas, rect[0], rect[1], rect[2], rect[3]); }

void ERASETOOL::NormaliseRect() {
  rect[0] = std::min(start[0], current[0]);
  rect[1] = std::min(start[1], current[1]);
  rect[2] = std::max(start[0], current[0]);
  rect[3] = std::max(start[1], current[1]);
}

// Serves both a press with Command and Command going down in mid-stroke. The mode is set before
// ChooseCursor, which reads it.
void ERASETOOL::StartRectangle(int32_t x, int32_t y) {
  start[0] = current[0] = x;
  start[1] = current[1] = y;
  NormaliseRect();
  rectangleMode = 1;
  InvalidateOutlineOf(canvas, DeviceRect());
  ChooseCursor();
  RefreshCursor();
}

void ERASETOOL::EraseDevice(const Rect& device) {
  if (!canvas->HasGlyph()) return;
  Rect client;
  canvas->GetClientRect(&client);
  // The drawing parameters get the current view map and client area before each erase, because the
  // node test converts through them.
  canvas->drawParams.viewmap = &canvas->viewMap;
  canvas->drawParams.viewRect = RectLTRB(client.left, client.top, client.right, client.bottom);
  // The area the glyph covered before the change is redrawn too.
  canvas->InvalidateEditRect();
  EraseGlyphRect(canvas->glyph, &canvas->drawParams, device);
  canvas->glyph->handle = 0;
  canvas->InvalidateEditRect();
}

// EraseSize is a half side in pixels. With the edges included, a size of 5 covers 11 by 11 pixels
// at any zoom, hence more font units when zoomed out.
void ERASETOOL::EraseAt(uint32_t point) {
  const int32_t size = AfxGetOptionsOrDefaults().EraseSize;
  const int32_t h = CanvasH(point), v = CanvasV(point);
  EraseDevice(Rect{int16_t(v - size), int16_t(h - size), int16_t(v + size), int16_t(h + size)});
  NotifyGlyphChanging(canvas->glyphIndex, canvas);
}

void ERASETOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (!canvas->HasGlyph()) return;
  active = 1;
  tracking = 1;
  canvas->SetCapture();
  // One undo step for the whole stroke.
  GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
  if (flags & kToolCommandKey) {
    const uint32_t f = FontPointAt(canvas, point);
    StartRectangle(PackedX(f), PackedY(f));
  } else {
    EraseAt(point);
  }
}

void ERASETOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  const bool command = flags & kToolCommandKey;
  // With no button down, only the cursor follows the Command key.
  if (!active) {
    if (rectangleMode != (command ? 1 : 0)) {
      rectangleMode = command ? 1 : 0;
      ChooseCursor();
      RefreshCursor();
    }
    return;
  }
  ClampPoint(&point);
  const uint32_t f = FontPointAt(canvas, point);
  if (command) {
    if (!rectangleMode) {
      StartRectangle(PackedX(f), PackedY(f));
    } else if (PackedX(f) != current[0] || PackedY(f) != current[1]) {
      InvalidateOutlineOf(canvas, DeviceRect());
      current[0] = PackedX(f);
      current[1] = PackedY(f);
      NormaliseRect();
      InvalidateOutlineOf(canvas, DeviceRect());
    }
  } else {
    // Letting go of Command in mid-drag drops the rectangle without erasing its contents, and the
    // stroke goes on as a plain eraser. The outline is invalidated while the rectangle is still
    // known.
    if (rectangleMode) {
      InvalidateOutlineOf(canvas, DeviceRect());
      rectangleMode = 0;
      ChooseCursor();
      RefreshCursor();
    }
    EraseAt(point);
  }
  if (AutoScroll(point, true, false)) canvas->UpdateWindow();
}

void ERASETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!active) return;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  active = 0;
  tracking = 0;
  // The rectangle is held in font units and converted only now, so it still fits the outline if
  // the view scrolled during the drag. The erase comes before End to fall within the same undo
  // step.
  if (rectangleMode) {
    InvalidateOutlineOf(canvas, DeviceRect());
    EraseDevice(DeviceRect());
  }
  rectangleMode = 0;
  ChooseCursor();
  RefreshCursor();
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
}

void ERASETOOL::Paint(AFXDC* dc) {
  if (active && rectangleMode) FrameDeviceRect(dc, DeviceRect());
}

void RegisterEraseTools() {
  RegisterToolMaker(ToolMakerKind::kSelect, MakeSelect);
  RegisterToolMaker(ToolMakerKind::kEraseRect, MakeEraseRect);
  RegisterToolMaker(ToolMakerKind::kEraser, MakeEraser);
}
