// The in-place anchor name field.
#include "windows/glyphwindow/place_edit.h"

#include <algorithm>

#include "framework/afx_host.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/glyph_navigation.h"

namespace {

constexpr int32_t kPlaceEditID = 998;
constexpr uint32_t kPlaceKeyReturn = 36, kPlaceKeyEnter = 76, kPlaceKeyEscape = 53;
// The field: right of and below the anchor, wide enough for nine capitals.
constexpr int16_t kPlaceRight = 4, kPlaceBelow = 5, kPlaceWidth = 9 * 10 + 35, kPlaceHeight = 12 + 8;

}  // namespace

int CPlaceEdit::PreTranslateMessage(MSG_RECORD* record) {
  if (!record || record->message != WM_KEYDOWN) return 0;
  switch (record->wParam) {
    case kPlaceKeyReturn:
    case kPlaceKeyEnter:
      Commit();
      return 1;
    case kPlaceKeyEscape:
      Cancel();
      return 1;
    default:
      // Every other key is the field's own: no shortcut of the window.
      return 0;
  }
}

void CPlaceEdit::Commit() {
  GetWindowText(text);
  ShowWindow(0);
  if (!owner_) return;
  owner_->SetFocus();
  if (AFXHost* frame = owner_->Frame()) frame->SendMessage(kMsgAnchorNamed, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CPlaceEdit::Cancel() {
  ShowWindow(0);
  if (!owner_) return;
  owner_->renamedAnchor = -1;
  owner_->renameGlyphIndex = -1;
  owner_->SetFocus();
}

void BeginAnchorRename(CEditWnd* canvas, int32_t anchor) {
  if (!canvas || !canvas->HasGlyph()) return;
  const GLYPH* g = canvas->glyph;
  if (!g->otdata || anchor < 0 || anchor >= g->otdata->anchors.count) return;
  const OTANCHOR& a = g->otdata->anchors.data[anchor];
  canvas->renamedAnchor = anchor;
  canvas->renameGlyphIndex = canvas->glyphIndex;
  if (!canvas->placeEdit) {
    canvas->placeEdit = new CPlaceEdit(canvas);
    if (!canvas->placeEdit->Create("", "", 0x40000000u, Rect{0, 0, 30, 30}, canvas, kPlaceEditID)) return;
  }
  const int layer = std::clamp(canvas->drawParams.layer, 0, 15);
  const int16_t x = int16_t(canvas->viewMap.ToDeviceX(a.positions[layer][0]) + kPlaceRight);
  const int16_t y = int16_t(canvas->viewMap.ToDeviceY(a.positions[layer][1]) + kPlaceBelow);
  CPlaceEdit* field = canvas->placeEdit;
  field->MoveWindow(Rect{y, x, int16_t(y + kPlaceHeight), int16_t(x + kPlaceWidth)});
  field->SetWindowText(a.name);
  field->ShowWindow(1);
  field->SetFocus();
  // All of the name selected: typing replaces it.
  field->SetSel(0, field->GetWindowTextLength());
}
