// The background image tool.
#include "tools/bitmap_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/afx_host.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/editing/node_operations.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/glyph_clipboard.h"

namespace {

// Mac virtual key codes of the four arrow keys. They name keys, not characters.
constexpr uint32_t kBitmapKeyLeft = 123, kBitmapKeyRight = 124, kBitmapKeyDown = 125, kBitmapKeyUp = 126;
// In device pixels and tested per axis, so the catch area is a square: a pointer 5 pixels off in
// both directions still hits, 6 in either misses.
constexpr int32_t kHandleTolerance = 5;

// Rounds to the nearest integer with halves going down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives
// -3.
int32_t BitmapRound(double v) { return int32_t(std::ceil(v - 0.5)); }
// Saturates instead of wrapping, so a corner dragged far out stops at the limit and does not
// reappear on the other side. The lower limit is -32767, which keeps the range symmetric.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); }

TOOL* MakeBitmap(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new BITMAPTOOL(canvas, parent); }

// The corner `moving` placed for the pointer `p` with the opposite corner
// `fixed` held, the image keeping its pixel aspect: the larger of the two
// scales wins, and the sides keep their directions from the fixed corner.
void KeepAspect(const int16_t fixed[2], int32_t p[2], int32_t w, int32_t h) {
  // With a 100 by 50 image, the fixed corner at (0, 0) and the pointer at (150, 60), sx is 1.5 and
  // sy is 1.2. The scale becomes 1.5 and the corner lands at (150, 75). A zero pixel size takes
  // scale 1 instead of dividing by zero.
  const double sx = w == 0 ? 1.0 : std::max(std::abs(fixed[0] - p[0]) / double(w), 0.0);
  const double sy = h == 0 ? 1.0 : std::max(std::abs(fixed[1] - p[1]) / double(h), 0.0);
  const double s = std::max(sx, sy);
  // A pointer level with the fixed corner counts as lying on its positive side, so the sign is
  // never 0 and the side cannot collapse through it.
  const int32_t signX = p[0] < fixed[0] ? -1 : 1, signY = p[1] < fixed[1] ? -1 : 1;
  p[0] = fixed[0] + signX * BitmapRound(s * w);
  p[1] = fixed[1] + signY * BitmapRound(s * h);
}

}  // namespace

BITMAPTOOL::BITMAPTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  kind = kToolKindBitmap;
  active = 1;
  // Called from the constructor, the virtual ChooseCursor runs this class's version, even when a
  // derived class is being built. It sets cursorId, so it goes before RefreshCursor.
  ChooseCursor();
  RefreshCursor();
  layer = canvas->drawParams.layer;
  TakePlacement();
  if (canvas->glyph) std::copy(canvas->glyph->image_rect, canvas->glyph->image_rect + 4, saved);
  canvas->Invalidate();
  undoValue = 123;
}

BITMAPTOOL::~BITMAPTOOL() {
  // A handle of 0 or more means the tool goes in the middle of a drag. The capture is given back
  // just when this canvas holds it, so that another window's capture is left alone.
  if (handle >= 0 && AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  PostToMainWindow(kMsgToolDone, 0, 0);
  canvas->Invalidate();
}

// Copies the glyph's rectangle into the corners: elements 0 and 1 are A, 2 and 3 are B. Needed
// after anything else has written image_rect. Without a glyph the corners keep their values.
void BITMAPTOOL::TakePlacement() {
  const GLYPH* g = canvas->glyph;
  if (!g) return;
  a[0] = g->image_rect[0];
  a[1] = g->image_rect[1];
  b[0] = g->image_rect[2];
  b[1] = g->image_rect[3];
}

// The reverse of TakePlacement. It writes to the glyph, so callers run Announce first. The copy in
// saved is brought up to date in the same step.
void BITMAPTOOL::StorePlacement() {
  GLYPH* g = canvas->glyph;
  if (!g) return;
  g->image_rect[0] = a[0];
  g->image_rect[1] = a[1];
  g->image_rect[2] = b[0];
  g->image_rect[3] = b[1];
  std::copy(g->image_rect, g->image_rect + 4, saved);
}

// Tells the canvas of the coming change once in the tool's life, and must run before the glyph is
// touched. The flag is set ahead of the call, so a nested Announce returns at once.
void BITMAPTOOL::Announce() {
  if (announced) return;
  announced = 1;
  ToolWillChange(canvas, undoValue);
}

bool BITMAPTOOL::HasImage() const {
  const GLYPH* g = canvas->glyph;
  // 0x7FFF in the first element marks a glyph without a placed rectangle. Corners that coincide on
  // an axis still pass.
  return g && g->image.HasContent() && g->image_rect[0] != 0x7FFF && a[0] <= b[0] && a[1] <= b[1];
}

// The smaller and larger device coordinates are picked per axis, because the corners may have
// crossed and the view may flip an axis. The extra 1 makes right and bottom exclusive: device x of
// 10 and 50 with grow 8 give 2 and 59.
Rect BITMAPTOOL::DeviceFrame(int32_t grow) const {
  const LONGPOINT p = canvas->viewMap.ToDeviceXY(a[0], a[1]);
  const LONGPOINT q = canvas->viewMap.ToDeviceXY(b[0], b[1]);
  Rect r;
  r.left = Clamp16(int32_t(std::min(p.x, q.x)) - grow);
  r.right = Clamp16(int32_t(std::max(p.x, q.x)) + grow + 1);
  r.top = Clamp16(int32_t(std::min(p.y, q.y)) - grow);
  r.bottom = Clamp16(int32_t(std::max(p.y, q.y)) + grow + 1);
  return r;
}

// The caller measures the old frame before it moves the corners, with the same margin of 8. The
// union of both frames is redrawn, else the old outline would stay on screen.
void BITMAPTOOL::InvalidateFrames(const Rect& before) {
  const Rect after = DeviceFrame(8);
  Rect both;
  both.left = std::min(before.left, after.left);
  both.top = std::min(before.top, after.top);
  both.right = std::max(before.right, after.right);
  both.bottom = std::max(before.bottom, after.bottom);
  canvas->InvalidateClientArea(both);
}

void BITMAPTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (!canvas->HasGlyph()) return;
  const int32_t h = CanvasH(point), v = CanvasV(point);
  const int16_t corners[4][2] = {{a[0], a[1]}, {b[0], b[1]}, {a[0], b[1]}, {b[0], a[1]}};
  // Translates the test order into handle numbers: A, B, then the two mixed corners. Entry 1 of
  // the list is corner B, which is handle 3. Where a tiny image puts several corners under the
  // pointer, the first in this order wins.
  const int32_t handles[4] = {0, 3, 1, 2};
  handle = -1;
  for (int i = 0; i < 4 && handle < 0; ++i) {
    const LONGPOINT d = canvas->viewMap.ToDeviceXY(corners[i][0], corners[i][1]);
    if (std::abs(d.x - h) <= kHandleTolerance && std::abs(d.y - v) <= kHandleTolerance) handle = handles[i];
  }
  const LONGPOINT f = canvas->viewMap.ToFontXY(h, v);
  // Reached when no corner was hit. This test is in font units, includes the edges, and accepts
  // corners that have crossed.
  if (handle < 0 && f.x >= std::min(a[0], b[0]) && f.x <= std::max(a[0], b[0]) && f.y >= std::min(a[1], b[1]) &&
      f.y <= std::max(a[1], b[1])) {
    handle = 4;
    // Remembers how far from the centre the image was taken hold of, so that the first move does
    // not jump the centre to the pointer. With A (0, 0), B (100, 200) and a press at (60, 90), the
    // offset is (10, -10).
    grab[0] = int32_t(f.x) - (a[0] + b[0]) / 2;
    grab[1] = int32_t(f.y) - (a[1] + b[1]) / 2;
  }
  // The capture keeps moves and the release coming when the pointer leaves the window. A press
  // that hit nothing leaves handle at -1, and the moves after it are ignored.
  if (handle >= 0) canvas->SetCapture();
}

void BITMAPTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  if (handle < 0 || !g) return;
  ClampPoint(&point);
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  uint32_t packed = PackShortPoint(int32_t(f.x), int32_t(f.y));
  SnapPoint(g, ToolDrawParams(canvas), AfxGetOptionsOrDefaults().EditHitDistance, int(canvas->snapFlags), &packed,
            canvas->font ? canvas->font->guides : nullptr, nullptr, nullptr);
  int32_t p[2] = {PackedX(packed), PackedY(packed)};
  // The live keyboard counts as well as the event's flags, so a modifier pressed in mid-drag takes
  // effect at the next move.
  const bool shift = (flags & kToolShiftKey) || IsShiftKeyDown();
  const bool command = (flags & kToolCommandKey) || IsCommandKeyDown();
  const int32_t w = g->image.width, hgt = g->image.height;
  // Taken while the corners still have their old values, as InvalidateFrames needs it.
  const Rect before = DeviceFrame(8);
  const int32_t cx = (a[0] + b[0]) / 2, cy = (a[1] + b[1]) / 2;
  if (handle == 4) {
    // Taking the press with offset (10, -10) and centre (50, 100), a pointer now at (75, 90) gives
    // dx 15 and dy 0. Both corners get the same step.
    const int32_t dx = p[0] - cx - grab[0], dy = p[1] - cy - grab[1];
    a[0] = Clamp16(a[0] + dx), a[1] = Clamp16(a[1] + dy);
    b[0] = Clamp16(b[0] + dx), b[1] = Clamp16(b[1] + dy);
  } else {
    // The dragged corner and the one diagonally opposite, as (x, y) of A
    // or B each.
    int16_t* mx = handle == 0 || handle == 1 ? &a[0] : &b[0];
    int16_t* my = handle == 0 || handle == 2 ? &a[1] : &b[1];
    // The held corner takes the coordinates the dragged one does not use. Handle 1 drags (A.x,
    // B.y), so the held corner is (B.x, A.y).
    int16_t* ox = mx == &a[0] ? &b[0] : &a[0];
    int16_t* oy = my == &a[1] ? &b[1] : &a[1];
    if (shift) {
      const int16_t fixed[2] = {*ox, *oy};
      KeepAspect(fixed, p, w, hgt);
    }
    *mx = Clamp16(p[0]);
    *my = Clamp16(p[1]);
    // The held corner is reflected through the centre as it was before this step: with cx at 50
    // and the dragged x at 80 it goes to 20.
    if (command) {
      *ox = Clamp16(2 * cx - *mx);
      *oy = Clamp16(2 * cy - *my);
    }
  }
  // The tool's corners have moved, but the glyph has not: it is written in StorePlacement, so the
  // announcement still finds the old rectangle there.
  Announce();
  StorePlacement();
  InvalidateFrames(before);
}

void BITMAPTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  if (handle < 0) return;
  // A press released without a move has not been announced yet. Doing it here keeps ToolWillChange
  // ahead of the ToolChanged below.
  Announce();
  handle = -1;
  TakePlacement();
  canvas->UpdateWindow();
  ToolChanged(canvas);
}

void BITMAPTOOL::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) {
  // Keys are ignored during a drag, which would otherwise work from corners moved under it.
  if (handle >= 0) return;
  if (key != kBitmapKeyLeft && key != kBitmapKeyRight && key != kBitmapKeyDown && key != kBitmapKeyUp) return;
  // One event can stand for several repeats of a held key: 0 and 1 count as one step, 4 as four.
  // Shift multiplies the result by the Shift10 option.
  int32_t step = repeat >= 2 ? int32_t(repeat) : 1;
  if ((modifiers & kToolShiftKey) || IsShiftKeyDown()) step *= AfxGetOptionsOrDefaults().Shift10;
  const int32_t dx = key == kBitmapKeyLeft ? -step : key == kBitmapKeyRight ? step : 0;
  // Font units grow upwards, so the up arrow adds to y.
  const int32_t dy = key == kBitmapKeyDown ? -step : key == kBitmapKeyUp ? step : 0;
  const bool command = (modifiers & kToolCommandKey) || IsCommandKeyDown();
  Nudge(dx, dy, command ? 0x100 : 0);
}

void BITMAPTOOL::Nudge(int32_t dx, int32_t dy, int32_t flags) {
  if (!canvas->HasGlyph()) return;
  const Rect before = DeviceFrame(8);
  Announce();
  // Flag 0x100 resizes: corner B moves and A stays. Otherwise both corners take the same step,
  // which moves the image.
  if (flags & 0x100) {
    b[0] = Clamp16(b[0] + dx), b[1] = Clamp16(b[1] + dy);
  } else if (HasImage()) {
    a[0] = Clamp16(a[0] + dx), a[1] = Clamp16(a[1] + dy);
    b[0] = Clamp16(b[0] + dx), b[1] = Clamp16(b[1] + dy);
  }
  StorePlacement();
  handle = -1;
  InvalidateFrames(before);
}

void BITMAPTOOL::OnLayerChanged() {
  layer = canvas->drawParams.layer;
  canvas->Invalidate();
}

void BITMAPTOOL::OnCommand(uint32_t id, int32_t) {
  GLYPH* g = canvas->glyph;
  if (!g) return;
  if (id == ID_BITMAPMENU_RESET) {
    // Leaves before Announce, so a reset without an image opens no undo step.
    if (!g->image.HasContent()) return;
    Announce();
    FitBackgroundToOutline(g, std::max(canvas->drawParams.layer, 0), canvas->font,
                           canvas->font ? canvas->font->UnitsPerEm() : 1000);
    // The fit wrote the glyph's rectangle directly, so the tool's corners must be read back before
    // anything is drawn from them.
    TakePlacement();
    std::copy(g->image_rect, g->image_rect + 4, saved);
    canvas->Invalidate();
    canvas->UpdateWindow();
    ToolChanged(canvas);
  } else if (id == ID_BITMAPMENU_DELETE) {
    Announce();
    g->ClearImage();
    OnReturn();
  }
}

void BITMAPTOOL::Finish() {
  PostToMainWindow(kMsgToolDone, 0, 0);
  TOOL::Finish();
}

void BITMAPTOOL::OnReturn() {
  // Cleared first: from here on Paint draws nothing and GetMeterInfo answers as the base class
  // does.
  active = 0;
  Finish();
}

void BITMAPTOOL::OnEscape() {
  if (!announced) {
    OnReturn();
    return;
  }
  // The glyph window undoes the change; the undo ends the tool.
  SendToMainWindow(kMsgRevertToolEdit, 0, 0);
}

void BITMAPTOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  const GLYPH* g = canvas->glyph;
  bool on = true;
  if (g && (id == ID_BITMAPMENU_RESET || id == ID_BITMAPMENU_SET100SCALE)) {
    const double w = std::abs(b[0] - a[0]), h = std::abs(b[1] - a[1]);
    const double sx = g->image.width ? w / g->image.width : 1.0;
    const double sy = g->image.height ? h / g->image.height : 1.0;
    // Reset is offered when the frame's size differs from the pixel size, the other command when
    // the two scales differ. A 200 by 100 image in a 400 by 200 frame has scales 2 and 2, so just
    // Reset is on.
    on = id == ID_BITMAPMENU_RESET ? (w != g->image.width || h != g->image.height) : sx != sy;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = false;
}

void BITMAPTOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

bool BITMAPTOOL::OnFrameCommand(uint32_t id, int32_t, intptr_t) {
  GLYPH* g = canvas->glyph;
  switch (id) {
    case ID_EDIT_COPY:
      // The image itself goes to the clipboard (not the outline).
      canvas->CopyImageToClipboard();
      return true;
    case ID_EDIT_PASTE:
      // Returning true claims the command even when there is nothing to paste into or from, so it
      // is not passed on.
      if (!g || !CEditWnd::ClipboardHasPicture()) return true;
      // The argument tells the paste whether this tool has yet to announce a change. Afterwards
      // the flag is set by hand, since Announce was not the one to do it.
      if (canvas->PasteImageFromClipboard(!announced)) {
        announced = 1;
        TakePlacement();
        std::copy(g->image_rect, g->image_rect + 4, saved);
        canvas->Invalidate();
      }
      return true;
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
      if (!g) return true;
      Announce();
      g->ClearImage();
      OnReturn();
      return true;
    default:
      return false;
  }
}

bool BITMAPTOOL::GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) {
  bool on;
  switch (id) {
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_DUPLICATE:
    case ID_EDIT_INVERTSELECTOIN:
    case ID_EDIT_DESELECT:
      on = false;
      break;
    case ID_EDIT_PASTE:
      on = CEditWnd::ClipboardHasPicture();
      break;
    case ID_EDIT_COPY:
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
      on = true;
      break;
    default:
      // Leaves both outputs unwritten; the caller must look at the result before it reads them.
      return false;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = false;
  return true;
}

void BITMAPTOOL::ShowContextMenu(uint32_t point) {
  if (handle >= 0) return;
  TOOLMENUREQUEST request;
  request.point = point;
  request.submenu = 0;
  request.menu = IDR_TOOL_BITMAP;
  // The request is a local passed by address, so the receiver must be done with it when the send
  // returns.
  request.own = 0;
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

int32_t BITMAPTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!active) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  int32_t x = (a[0] + b[0]) / 2, y = (a[1] + b[1]) / 2;
  // Corner handles report the dragged corner. Handle 4 and no handle report the centre computed
  // above.
  if (handle >= 0 && handle < 4) {
    x = handle == 0 || handle == 1 ? a[0] : b[0];
    y = handle == 0 || handle == 2 ? a[1] : b[1];
  }
  if (value1) *value1 = x;
  if (value2) *value2 = y;
  // The meter shows the image rectangle: its corner A and its size.
  METERINFO info;
  info.x = a[0];
  info.y = a[1];
  info.dx = b[0] - a[0];
  info.dy = b[1] - a[1];
  ToolMeterOrigin(canvas, &info);
  info.fields = 1 | 2 | 4 | 8;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 3;
}

void BITMAPTOOL::Paint(AFXDC* dc) {
  if (!active || !canvas->HasGlyph() || a[0] == 0x7FFF) return;
  const LONGPOINT p = canvas->viewMap.ToDeviceXY(a[0], a[1]);
  const LONGPOINT q = canvas->viewMap.ToDeviceXY(b[0], b[1]);
  const LONGRECT r = RectLTRB(int32_t(std::min(p.x, q.x)), int32_t(std::min(p.y, q.y)), int32_t(std::max(p.x, q.x)) + 1,
                              int32_t(std::max(p.y, q.y)) + 1);
  // The saved state brings back the caller's pen, brush and drawing mode at RestoreDC. The null
  // brush leaves the inside of the rectangle unfilled, so the image stays visible.
  dc->SaveDC();
  dc->SetROP2(10);
  dc->SelectBrush(nullptr);
  dc->SelectPen(ToolPen(7));
  dc->SetROP2(10);
  dc->Rectangle(r);
  dc->DrawCornerMarkers(r);
  dc->DrawCentreMarker(r);
  dc->RestoreDC();
}

void RegisterBitmapTool() { RegisterToolMaker(ToolMakerKind::kBitmap, MakeBitmap); }
