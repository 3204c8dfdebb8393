#include "windows/preview/sample_wnd.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "framework/afx_host.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/file_access.h"
#include "platform/kit/nav_services.h"
#include "platform/text_encoding.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_overlays.h"
#include "render/glyph_ref.h"
#include "windows/preview/host_geometry.h"
#include "windows/preview/pane_painting.h"

namespace {

// The longest text of the chooser's title and message, and of a chosen path.
constexpr size_t kChooserTextBytes = 255;
constexpr size_t kMaxChosenPath = 1024;

}  // namespace

CSampleWnd::CSampleWnd() : AFXHost(nullptr), params(-1, &weights, 0x40010101u, &view) {
  guidePen.CreatePen(2, 1, RGB(180, 220, 180));
  weights.Init(1);
  weights.SetSingleMaster(0);
}

CSampleWnd::~CSampleWnd() = default;

void CSampleWnd::SetFont(FONT* f) {
  font = f;
  glyph = nullptr;
  const int masters = f ? std::max(f->LayerCount(), 1) : 1;
  if (masters != weights.count) {
    weights.Init(masters);
    weights.SetSingleMaster(0);
  }
}

void CSampleWnd::SetWeightVector(const WEIGHTVECTOR* w) {
  if (w) weights.Copy(w);
}

double CSampleWnd::SlantFactor() const {
  if (!slant || font == nullptr) return 0;
  const double angle = font->info.italic_angle * M_PI / 180.0;
  return std::isfinite(angle) ? std::sin(angle) / std::cos(angle) : 0;
}

void CSampleWnd::FitGlyph() {
  if (glyph == nullptr) return;
  LONGRECT device = HostClientRect(this);
  params.viewmap = &view;
  params.weights = &weights;
  FitGlyphView(glyph, &params, 100, &device, font, 0, font ? font->UnitsPerEm() : 1000);
  Invalidate();
}

LRESULT CSampleWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnDraw();
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_RBUTTONDOWN:
      ResetZoom(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

void CSampleWnd::FrameZoom(const LONGRECT& r) {
  if (GetPane() == nullptr) return;
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.DrawFocusRect(r);
  RestorePaneFocus(GetPane());
}

void CSampleWnd::OnLButtonDown(uint32_t, Point p) {
  if (glyph == nullptr || zooming) return;
  zooming = 1;
  pressPoint = mousePoint = LONGPOINT{p.h, p.v};
  zoomRect = LONGRECT(p.h, p.v, p.h, p.v);
  SetCapture();
  FrameZoom(zoomRect);
}

void CSampleWnd::OnMouseMove(uint32_t, Point p) {
  if (!zooming || (p.h == mousePoint.x && p.v == mousePoint.y)) return;
  FrameZoom(zoomRect);
  mousePoint = LONGPOINT{p.h, p.v};
  zoomRect = LONGRECT(pressPoint.x, pressPoint.y, mousePoint.x, mousePoint.y);
  FrameZoom(zoomRect);
}

void CSampleWnd::OnLButtonUp(uint32_t, Point) {
  ReleaseCapture();
  if (!zooming) return;
  FrameZoom(zoomRect);
  zooming = 0;
  if (zoomRect.right - zoomRect.left < 3 || zoomRect.bottom - zoomRect.top < 3) return;
  const LONGPOINT a = view.ToFontXY(int32_t(zoomRect.left), int32_t(zoomRect.top));
  const LONGPOINT b = view.ToFontXY(int32_t(zoomRect.right), int32_t(zoomRect.bottom));
  const LONGRECT fontRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  view.Fit(HostClientRect(this), fontRect, true, VIEWMAP::kCenterX | VIEWMAP::kCenterY, true, false, 1.0);
  Invalidate();
}

void CSampleWnd::ResetZoom(uint32_t, Point) {
  if (glyph == nullptr) return;
  if (zooming) {
    ReleaseCapture();
    FrameZoom(zoomRect);
    zooming = 0;
    return;
  }
  FitGlyph();
}

void CSampleWnd::OnDraw() {
  if (GetPane() == nullptr) return;
  const LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  params.viewmap = &view;
  params.weights = &weights;
  if (font == nullptr || glyph == nullptr) {
    dc.FillRect(client, StockBrush(9));
  } else {
    dc.FillSolidRect(client, RGB(255, 255, 255));
    GLYPHREF ref(glyph);
    ref.layers = glyph->layers;
    const double slantFactor = SlantFactor();
    if (params.options & 0x40000) DrawGuides(&ref, &params, &dc, glyph->guides, false, client);
    if (params.options & 0x10000) DrawGlyphHints(&ref, &params, &dc, glyph->hints, nullptr, client);
    if (params.options & 0x800) DrawMetricLines(&ref, &params, &dc, client);
    if (filled) {
      DrawGlyphInPreview(&ref, &params, &dc, RGB(0, 0, 0), font, slantFactor, 100);
      dc.CopyPixMapToPort();
      dc.ReleasePixMap();
      if (params.options & 0x01) {
        // The outline with its nodes over the filled glyph.
        const uint32_t saved = params.options;
        params.options = 0x80000401u;
        DrawGlyphWithOptions(&ref, &params, &dc, nullptr, font, false, slantFactor);
        params.options = saved;
      }
    } else {
      DrawGlyphLayers(&ref, &params, &dc, 0, font, slantFactor);
    }
  }
  DrawOverlay(&dc, client);
  dc.Draw3dSunken(client);
  dc.EndPaint();
  RestorePaneFocus(GetPane());
}

void CGenClassSample::DrawOverlay(AFXDC* dc, const LONGRECT& client) {
  if (dc == nullptr) return;
  // The picture so far goes to the buffer first: the band inverts it.
  dc->CopyPixMapToPort();
  dc->ReleasePixMap();
  const int32_t y0 = view.ToDeviceY(top), y1 = view.ToDeviceY(bottom);
  dc->SaveDC();
  dc->SelectBrush(StockBrush(1));
  dc->SetROP2(39);
  dc->Rectangle(LONGRECT(client.left, std::min(y0, y1), client.right, std::max(y0, y1)));
  dc->RestoreDC();
}

std::string CDirDialog::ChooserText(const char* text) {
  return std::string(vx::Utf8Prefix(text ? text : "", kChooserTextBytes));
}

int CDirDialog::DoModal() {
  result = "";
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  options.windowTitle = ChooserText(title);
  options.message = ChooserText(message);
  const std::string start(initialFolder.c_str());
  const bool startThere = !start.empty() && vx::KindOfPath(start) == vx::PathKind::kFolder;
  if (startThere) options.optionFlags |= kNavSelectDefaultLocation;
  NavDialogRef dialog = nullptr;
  if (NavCreateChooseFolderDialog(&options, nullptr, nullptr, nullptr, &dialog) != noErr) return 0;
  if (startThere) {
    AEDesc where;
    FSRef ref{start};
    AECreateDesc(typeFSRef, &ref, Size(sizeof ref), &where);
    NavCustomControl(dialog, kNavCtlSetLocation, &where);
    AEDisposeDesc(&where);
  }
  AfxEnterModal();
  const OSStatus status = NavDialogRun(dialog);
  AfxLeaveModal();
  NavReplyRecord reply;
  std::string chosen;
  if (status == noErr && NavDialogGetUserAction(dialog) == kNavUserActionChoose &&
      NavDialogGetReply(dialog, &reply) == noErr && reply.validRecord) {
    FSRef ref;
    AEKeyword key;
    DescType type;
    Size size = 0;
    if (AEGetNthPtr(&reply.selection, 1, typeFSRef, &key, &type, &ref, sizeof ref, &size) == noErr) chosen = ref.path;
    NavDisposeReply(&reply);
  }
  NavDialogDispose(dialog);
  // A path too long for the callers' buffers is not cut: that would name
  // another folder.
  if (chosen.empty() || chosen.size() > kMaxChosenPath) return 0;
  result = chosen.c_str();
  return 1;
}
