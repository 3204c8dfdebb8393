// The line preview of the class panels.
#include "windows/kerning/class_preview.h"

#include <algorithm>
#include <cmath>

#include "framework/window_services.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "windows/preview/host_geometry.h"
#include "windows/preview/pane_painting.h"

namespace {

// Rounds to the nearest pixel with halves going down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
int32_t RoundPixel(double v) { return int32_t(std::ceil(v - 0.5)); }

}  // namespace

int32_t CLASSLINEPEN::Scaled(int32_t units) const { return RoundPixel(units * view.scaleX); }

int32_t CLASSLINEPEN::Advance(int32_t g) const {
  const GLYPH* glyph = font ? font->GetGlyph(g) : nullptr;
  // The mask keeps the low 16 bits of the advance, so the answer lies between 0 and 65535.
  return glyph ? int32_t(glyph->GetAdvance(master, nullptr) & 0xFFFF) : 0;
}

void CLASSLINEPEN::Draw(AFXDC* dc, int32_t g, int32_t atX, uint32_t colour) {
  GLYPH* glyph = font ? font->GetGlyph(g) : nullptr;
  if (!glyph || !dc) return;
  DRAWPARAMS params(master);
  __RECT<short> box;
  glyph->GetBoxWithComponents(&params, &box, font->glyphs, slant, 0);
  if (box.IsEmpty()) return;
  const int32_t left = atX + Scaled(box.left), right = atX + Scaled(box.right);
  // A box that just touches a clip edge is still drawn; one wholly outside costs no rendering.
  if (right < clipLeft || left > clipRight) return;
  // Works on a copy so that moving the origin to this glyph leaves the pen's fitted mapping
  // unchanged for the next one.
  VIEWMAP at = view;
  at.originX = atX;
  params.viewmap = &at;
  GLYPHREF ref(glyph);
  ref.layers = glyph->layers;
  DrawGlyphInPreview(&ref, &params, dc, colour, font, slant, 100);
}

bool CClassLinePreview::FitPen(CLASSLINEPEN& pen, FONT* font, int32_t master, int32_t g, const LONGRECT& rect) {
  GLYPH* glyph = font ? font->GetGlyph(g) : nullptr;
  if (!glyph) return false;
  pen.font = font;
  // The inner max keeps the upper bound at 0 for a font without layers, since std::clamp needs low
  // <= high.
  pen.master = std::clamp(master, 0, std::max(font->LayerCount() - 1, 0));
  const double angle = font->info.italic_angle * M_PI / 180.0;
  // The slant is the tangent of the angle: 12 degrees gives about 0.21.
  pen.slant = std::isfinite(angle) ? std::tan(angle) : 0;
  DRAWPARAMS params(pen.master);
  // The fit goes through this pointer into the pen's own view, whose scaleX Scaled then reads.
  params.viewmap = &pen.view;
  LONGRECT fit = rect;
  fit.top += 10;
  FitGlyphView(glyph, &params, 100, &fit, font, 0, font->UnitsPerEm());
  pen.clipLeft = int32_t(rect.left);
  pen.clipRight = int32_t(rect.right);
  return true;
}

void CClassLinePreview::Paint() {
  if (!GetPane()) return;
  LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  dc.FillSolidRect(client, RGB(255, 255, 255));
  LONGRECT inner = client;
  inner.left += 1;
  inner.top += 1;
  inner.right -= 1;
  inner.bottom -= 1;
  const int32_t drawn = DrawLine(&dc, inner);
  dc.CopyPixMapToPort();
  dc.ReleasePixMap();
  // A 500 pixel line in a 300 pixel pane gives 200, the furthest a drag may scroll; -1 from
  // DrawLine gives 0.
  overflow = drawn < 0 ? 0 : std::max(0, drawn - int32_t(inner.right - inner.left));
  dc.Draw3dSunken(client);
  dc.EndPaint();
  RestorePaneFocus(GetPane());
}

void CClassLinePreview::OnMouse(uint32_t message, Point p) {
  switch (message) {
    case WM_LBUTTONDOWN:
      if (dragging) return;
      dragging = true;
      lastX = p.h;
      SetCapture();
      // The hand while the line is dragged sideways.
      SetAppCursor(kDragCursor);
      return;
    case WM_LBUTTONUP:
      if (!dragging) return;
      dragging = false;
      ReleaseCapture();
      SetAppCursor(0);
      return;
    case WM_MOUSEMOVE: {
      if (dragging && p.h != lastX) {
        int32_t o = p.h + offset - lastX;
        // Right to left lines keep the offset in 0..overflow, others in -overflow..0. With
        // overflow 200 and offset -150, a drag of 80 to the left asks for -230 and gets -200.
        if (rightToLeft)
          o = std::min(o, overflow) < 1 ? 0 : std::min(o, overflow);
        else
          o = std::max(o, -overflow) >= 0 ? 0 : std::max(o, -overflow);
        if (o != offset) {
          offset = o;
          Invalidate();
        }
      }
      // Follows the mouse even when the offset was clamped, so turning back at an end moves the
      // line at once.
      lastX = p.h;
      return;
    }
    default:
      return;
  }
}

LRESULT CClassLinePreview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      OnMouse(message, PointFromParam(lParam));
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}
