// The note dialog and the font window's note commands.
#include "windows/fontwindow/note_dialog.h"

#include <algorithm>

#include "app/fmain.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "windows/fontwindow/font_chart.h"

namespace {

constexpr int32_t kNoteText = 1799;
// The icon's size, as the cells draw it.
constexpr int32_t kNoteIconSize = 10;

}  // namespace

CNoteDlg::CNoteDlg(AFXHost* parent) : AFXDialog(kNoteLayout, parent) {}

void CNoteDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kNoteText, field);
  DDX_Text(dx, kNoteText, note);
}

int CNoteDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  // The whole text is selected, ready to be typed over.
  if (readOnly) field.SetReadOnly(true);
  field.SetFocus();
  field.SetSel(0, field.GetWindowTextLength());
  return 1;
}

int32_t NoteIconCellAt(CFontChart* chart, int32_t x, int32_t y) {
  FONT* font = chart ? chart->GetFont() : nullptr;
  if (!font || !AfxGetOptionsOrDefaults().ChartShowNotes) return -1;
  const int32_t cell = chart->CellFromPoint(x, y);
  if (cell < 0 || cell >= chart->count) return -1;
  const GLYPH* g = font->GetGlyphAtCell(cell);
  if (!g || !g->note || !g->note[0]) return -1;
  Rect r;
  chart->GetCellRect(cell, &r);
  const int32_t caption = std::max(chart->captionHeight, 0);
  if (x < r.right - kNoteIconSize || x >= r.right || y < r.top || y > r.top + caption + kNoteIconSize) return -1;
  return cell;
}

bool EditGlyphNote(FONT* font, int32_t index, bool editable) {
  GLYPH* g = font && index >= 0 ? font->GetGlyph(index) : nullptr;
  if (!g) return false;
  CNoteDlg dialog(AfxGetMainWnd());
  dialog.note = g->note ? g->note : "";
  dialog.readOnly = editable ? 0 : 1;
  if (dialog.DoModal() != 900 || !editable) return false;
  AFXHost* main = AfxGetMainWnd();
  if (main) main->SendMessage(0x900003EC, WPARAM(index), 0);
  g->SetNote(dialog.note.c_str());
  font->SetModified(1);
  if (main) main->SendMessage(0x900003F9, WPARAM(index), reinterpret_cast<LPARAM>(font));
  return true;
}

bool ChartEditNote(CFontChart* chart, int32_t cell, bool editable) {
  FONT* font = chart ? chart->GetFont() : nullptr;
  if (!font || !EditGlyphNote(font, font->CellToGlyphIndex(cell), editable)) return false;
  chart->InvalidateCell(cell);
  return true;
}
