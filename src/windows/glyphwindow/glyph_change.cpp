// The change protocol of the glyph window's commands.
#include "windows/glyphwindow/glyph_change.h"

#include <algorithm>

#include "framework/afx_host.h"
#include "model/glyph/glyph.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace glyph_change {

// A non-null answer means that window, canvas and glyph are all there, so the commands test this
// one result.
CEditWnd* Shown(FGEDIT* window) {
  return window && window->canvas && window->canvas->HasGlyph() ? window->canvas : nullptr;
}

int32_t WorkLayer(const CEditWnd* canvas) {
  // With 4 layers, -1 gives 0 and 7 gives 3. The inner max keeps the upper bound at 0 for a glyph
  // without layers, as clamp needs ordered bounds.
  return std::clamp(canvas->drawParams.layer, 0, std::max(canvas->glyph->layers, 1) - 1);
}

void WillChange(CEditWnd* canvas, uint16_t kind) { GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex, kind); }

void Changed(CEditWnd* canvas) {
  canvas->Invalidate();
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
}

// `change_` begins the change when it is constructed and ends it after the destructor's body,
// because members are destroyed last.
CanvasChange::CanvasChange(CEditWnd* canvas, uint16_t kind)
    : canvas_(canvas), change_(canvas->font, canvas->glyphIndex, kind, canvas) {}

CanvasChange::CanvasChange(GLYPHCHANGE::BEGUN, CEditWnd* canvas)
    : canvas_(canvas), change_(GLYPHCHANGE::kBegun, canvas->font, canvas->glyphIndex, canvas) {}

// The canvas is redrawn before the change's own end tells the windows.
CanvasChange::~CanvasChange() { canvas_->Invalidate(); }

}  // namespace glyph_change
