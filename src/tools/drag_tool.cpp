// The skeleton of the small drag sub-tools.
#include "tools/drag_tool.h"

#include "base/rounding.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_hit_test.h"
#include "model/font/font.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

DRAGTOOL::~DRAGTOOL() { ReleaseCanvas(); }

void DRAGTOOL::BeginTracking() {
  ChooseCursor();
  RefreshCursor();
  tracking = 1;
  canvas->SetCapture();
  InvalidateFeedback();
}

bool DRAGTOOL::TrackTo(int16_t (&xy)[2], uint32_t fontPoint) {
  if (PackedX(fontPoint) == xy[0] && PackedY(fontPoint) == xy[1]) return false;
  // The first call must come before the assignments, or the feedback at the old place would not be
  // marked for redrawing.
  InvalidateFeedback();
  xy[0] = PackedX(fontPoint);
  xy[1] = PackedY(fontPoint);
  InvalidateFeedback();
  return true;
}

void DRAGTOOL::StopTracking() {
  tracking = 0;
  InvalidateFeedback();
}

void DRAGTOOL::ReleaseCanvas() {
  // The ownership check makes repeated calls harmless: FinishChanged releases first and the
  // destructor calls this again.
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
}

void DRAGTOOL::FinishChanged() {
  ReleaseCanvas();
  ToolChanged(canvas);
  Finish();
}

uint32_t DRAGTOOL::FontPointAt(uint32_t point) const {
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  // A coordinate of 40000 becomes 32767 here; a plain 16-bit cut would wrap it to -25536.
  return PackShortPoint(Saturate16(int32_t(f.x)), Saturate16(int32_t(f.y)));
}

uint32_t DRAGTOOL::SnappedFontPointAt(uint32_t point, int32_t extraFlags) {
  uint32_t p = FontPointAt(point);
  // Snapping to lines changes p first, and SnapPoint then works on the result; without a glyph
  // only the first step happens.
  SnapToFontLines(&p, point);
  if (canvas->HasGlyph())
    SnapPoint(canvas->glyph, &canvas->drawParams, AfxGetOptionsOrDefaults().EditHitDistance,
              int(canvas->snapFlags) | extraFlags, &p, canvas->font->guides, nullptr, nullptr);
  return p;
}
