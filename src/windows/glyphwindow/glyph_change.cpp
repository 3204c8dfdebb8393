// The change protocol of the glyph window's commands.
#include "windows/glyphwindow/glyph_change.h"

#include <algorithm>

#include "framework/afx_host.h"
#include "model/glyph/glyph.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace glyph_change {

LRESULT SendToMain(uint32_t message, WPARAM wParam, LPARAM lParam) {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(message, wParam, lParam) : 0;
}

CEditWnd* Shown(FGEDIT* window) {
  return window && window->canvas && window->canvas->HasGlyph() ? window->canvas : nullptr;
}

int32_t WorkLayer(const CEditWnd* canvas) {
  return std::clamp(canvas->drawParams.layer, 0, std::max(canvas->glyph->layers, 1) - 1);
}

void WillChange(CEditWnd* canvas) { SendToMain(kMsgWillChange, WPARAM(canvas->glyphIndex), 0); }

void Changed(CEditWnd* canvas) {
  canvas->Invalidate();
  SendToMain(kMsgChanged, WPARAM(canvas->glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

}  // namespace glyph_change
