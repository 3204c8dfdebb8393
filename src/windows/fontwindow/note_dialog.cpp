// The note dialog and the font window's note commands.
#include "windows/fontwindow/note_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "app/fmain.h"
#include "framework/settings/options.h"
#include "framework/toolbar_services.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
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

// Works on each axis alone: with a screen 0 to 1200 wide and a note 300 wide, a wanted left of
// 1000 becomes min(1000, 900) = 900, and one of -20 becomes 0.
Point NotePlaceOnScreen(Point wanted, Point size, const Rect& screen) {
  // The far edges first, so a note larger than the screen keeps its top
  // left corner (and its band) on it.
  int32_t h = std::min<int32_t>(wanted.h, screen.right - size.h),
          v = std::min<int32_t>(wanted.v, screen.bottom - size.v);
  h = std::max<int32_t>(h, screen.left);
  v = std::max<int32_t>(v, screen.top);
  // Point takes the vertical coordinate first, so v comes before h here and in the other Points of
  // these functions.
  return Point{int16_t(v), int16_t(h)};
}

Point NotePlaceNear(Point anchor, Point mouse) {
  constexpr int32_t kNear = 31;
  // Both distances must be under the limit: a mouse 30 pixels off in each direction keeps the
  // anchor, while 31 in either one moves the note to the mouse.
  const bool near = std::abs(mouse.h - anchor.h) < kNear && std::abs(mouse.v - anchor.v) < kNear;
  return near ? anchor : mouse;
}

int CNoteDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (placed) {
    Rect outer, screen;
    GetWindowRect(&outer);
    AfxGetMainScreenRect(&screen);
    const Point size{int16_t(outer.bottom - outer.top), int16_t(outer.right - outer.left)};
    // The size is measured from the window itself, so the frame is counted when the note is kept
    // on the screen.
    const Point at = NotePlaceOnScreen(place, size, screen);
    SetWindowPos(at.h, at.v, size.h, size.v, 2);
  }
  // 900 is the answer EditGlyphNote takes as acceptance.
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
  // For a cell with right edge 100, top 40 and a caption of 12, the icon answers to x from 90 to
  // 99 and y from 40 to 62. A negative caption height counts as 0.
  if (x < r.right - kNoteIconSize || x >= r.right || y < r.top || y > r.top + caption + kNoteIconSize) return -1;
  return cell;
}

bool EditGlyphNote(FONT* font, int32_t index, bool editable, const Point* place) {
  GLYPH* g = font && index >= 0 ? font->GetGlyph(index) : nullptr;
  if (!g) return false;
  CNoteDlg dialog(AfxGetMainWnd());
  if (place) dialog.PlaceAt(*place);
  dialog.note = g->note ? g->note : "";
  dialog.readOnly = editable ? 0 : 1;
  // A note that is only shown ends here even when it is closed with 900, so its text is never
  // stored.
  if (dialog.DoModal() != 900 || !editable) return false;
  // The bracket must open before the note changes; it closes when the function returns, after
  // SetNote.
  GLYPHCHANGE change(font, index);
  g->SetNote(dialog.note.c_str());
  return true;
}

bool ChartEditNote(CFontChart* chart, int32_t cell, bool editable) {
  FONT* font = chart ? chart->GetFont() : nullptr;
  if (!font) return false;
  // Near the cell: under its note icon, or at the mouse when that is
  // farther away.
  Rect r;
  chart->GetCellRect(cell, &r);
  // With a cell top of 40 and a caption of 12 the corner lies at 62, the icon's lower end. It is
  // turned into screen coordinates next because the mouse position it is compared with is global.
  Point corner{int16_t(r.top + 10 + std::max(chart->captionHeight, 0)), r.left};
  chart->ClientToScreen(&corner);
  Point mouse;
  GetGlobalMouse(&mouse);
  const Point place = NotePlaceNear(corner, mouse);
  // A negative glyph index is turned down by EditGlyphNote, so no dialog opens and the cell is not
  // redrawn.
  if (!EditGlyphNote(font, font->CellToGlyphIndex(cell), editable, &place)) return false;
  chart->InvalidateCell(cell);
  return true;
}
