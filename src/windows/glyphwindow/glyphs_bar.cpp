// The glyph strip of the glyph window.
#include "windows/glyphwindow/glyphs_bar.h"

#include <algorithm>

#include "app/fmain.h"
#include "framework/menu_tree.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "framework/workspace.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
#include "platform/text_encoding.h"
#include "windows/chart_cell_size.h"
#include "windows/fontwindow/cell_glyph.h"
#include "windows/fontwindow/note_dialog.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// The workspace menu of the strip's context click.
constexpr int32_t kStripMenuID = IDR_CONTEXT_GLYPHBAR;
// The note marker's square at a cell's top-right corner.
constexpr int32_t kNoteMarkerSize = 10;

}  // namespace

CGlyphsBar::CGlyphsBar(AFXHost* parent) : CByteList(parent) {
  LoadSettings();
  // The option only gives the starting value; ShowMarks later switches this strip alone and does
  // not write the option back.
  painter_.previewMarks = AfxGetOptionsOrDefaults().ChartPreviewMarks ? 1 : 0;
}

CGlyphsBar::~CGlyphsBar() = default;

void CGlyphsBar::LoadSettings() {
  // Whether captions are shown is read once: later the strip's command
  // decides.
  const int32_t captions = painter_.captionsShown;
  painter_.ApplyOptions();
  cellWidth = painter_.cellWidth;
  cellHeight = painter_.cellHeight;
  // On a later load the strip's earlier choice wins. If the options say captions on while the
  // strip had them off, ShowCaptions(false) turns them off again and recomputes the cell size. The
  // first load has no earlier choice to keep.
  if (settingsLoaded_ && captions != painter_.captionsShown) ShowCaptions(captions != 0);
  settingsLoaded_ = true;
  Rect client;
  GetClientRect(&client);
  // This comes last because ShowCaptions may have changed cellWidth. Only whole cells count: a
  // strip 330 pixels wide with 50-pixel cells gives 6. A zero width gives 0 instead of a division
  // by zero.
  visibleCount = cellWidth > 0 ? (client.right - client.left) / cellWidth : 0;
}

void CGlyphsBar::SetFont(FONT* newFont) {
  font = newFont;
  // The painter keeps its own font pointer, so both must change together.
  painter_.font = newFont;
  // The cell map has to exist before the cells are counted. lastCell is an index, so 255 makes 256
  // cells; without a font the strip has none.
  if (font && !font->cellMapBuilt) font->RebuildCellMap(AfxGetOptionsOrDefaults());
  SetCount(font ? font->lastCell + 1 : 0);
  Invalidate();
}

void CGlyphsBar::InvalidateGlyph(int32_t glyphIndex) {
  if (!font) return;
  // The <= takes in one cell beyond the whole ones, which may be partly in view. The loop goes on
  // after a match, so a glyph that sits in several cells is repainted in each visible one.
  for (int32_t cell = firstVisible; cell <= firstVisible + visibleCount && cell < count; ++cell) {
    if (font->CellToGlyphIndex(cell) != glyphIndex) continue;
    // The cached bounds are dropped before the repaint, so that the cell is not drawn from the
    // measurements of the old outline.
    if (GLYPH* g = font->GetGlyph(glyphIndex)) g->ResetBoundsCache();
    InvalidateCell(cell);
  }
}

intptr_t CGlyphsBar::BeginDraw(AFXDC& dc) { return painter_.BeginDrawCells(dc); }

void CGlyphsBar::EndDraw(AFXDC& dc, intptr_t context) { painter_.EndDrawCells(dc, context); }

void CGlyphsBar::DrawCell(AFXDC& dc, const Rect& rect, int32_t index, bool isSelected, intptr_t context) {
  // A context of 0 from BeginDraw means that no cell can be painted.
  if (!font || !context) return;
  // The cell of the canvas's glyph is the chart's selected cell, the
  // strip's own selection the chart's current one.
  const int32_t shownGlyph = frame ? int32_t(frame->SendMessage(kMsgQueryCurrentGlyph, 0, 0)) : -1;
  const bool shown = shownGlyph >= 0 && font->CellToGlyphIndex(index) == shownGlyph;
  // The mode is handed over for each cell because captionMode is public and the strip's commands
  // set it without telling the painter.
  painter_.captionMode = captionMode;
  painter_.DrawCell(dc, rect, index, isSelected, shown, context);
}

void CGlyphsBar::ShowGlyph(int32_t glyphIndex) {
  // The strip only asks; the frame does the switching. The -1 of an empty cell is dropped here, so
  // callers may pass on what the cell map gave them.
  if (frame && glyphIndex >= 0) frame->SendMessage(kMsgSelectGlyph, WPARAM(glyphIndex), 0);
}

void CGlyphsBar::OnMouseSelected() {
  if (!font) return;
  ShowGlyph(font->CellToGlyphIndex(selected));
}

void CGlyphsBar::OnDoubleClick(uint32_t flags, Point point) {
  if (!font) return;
  // The marker lies inside a cell, so it is tested first; otherwise a double click on it would
  // switch the glyph.
  if (const int32_t noted = NoteHitTest(point); noted >= 0) {
    EditNote(noted, false);
    return;
  }
  if (selected < 0 || selected >= count) return;
  int32_t index = font->CellToGlyphIndex(selected);
  if (index < 0 || !font->GetGlyph(index)) {
    // Command held: an empty cell stays empty.
    if (flags & 0x100) return;
    index = CreateCellGlyph(font, selected, kCellGlyphComposite | kCellGlyphInPlace, &painter_.templateFont,
                            AfxGetOptionsOrDefaults());
    if (index < 0) return;
    // A new glyph can move lastCell, so the count is taken again before the cell is repainted.
    SetCount(font->lastCell + 1);
    InvalidateCell(selected);
  }
  ShowGlyph(index);
  if (frame) frame->SetFocus();
}

void CGlyphsBar::OnContextClick(Point point) {
  if (buttonDown) return;
  if (const int32_t noted = NoteHitTest(point); noted >= 0) {
    EditNote(noted, true);
    return;
  }
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws ? ws->FindMenu(kStripMenuID) : nullptr;
  AFXPopup* popup = menu && menu->GetCount() > 0 ? menu->GetPopup(0, true) : nullptr;
  if (!popup || !frame) return;
  ClientToScreen(&point);
  AFXContextualMenusMixIn menus;
  menus.ShowMenu(popup->menu, point, frame->GetCommander(), true);
}

int32_t CGlyphsBar::NoteHitTest(Point point) const {
  if (!font || !AfxGetOptionsOrDefaults().ChartShowNotes) return -1;
  const int32_t caption = CaptionsShown() ? std::max(painter_.captionHeight, 0) : 0;
  for (int32_t cell = std::max(firstVisible, 0); cell < firstVisible + visibleCount && cell < count; ++cell) {
    Rect r;
    CellRect(cell, &r);
    // The square is inset by one pixel and grows downwards by the caption height. A cell with top
    // 0 and right edge 150 is hit at h 139 to 148 and v 1 to 10; a 12-pixel caption extends v to
    // 22.
    const int32_t right = r.right - 1, top = r.top + 1;
    if (point.h < right - kNoteMarkerSize || point.h >= right || point.v < top ||
        point.v >= top + caption + kNoteMarkerSize)
      continue;
    const int32_t index = font->CellToGlyphIndex(cell);
    const GLYPH* g = index >= 0 ? font->GetGlyph(index) : nullptr;
    // The first square under the point settles the answer: a cell without a glyph or with an empty
    // note gives -1, and no further cell is tried.
    return g && g->note && g->note[0] ? index : -1;
  }
  return -1;
}

bool CGlyphsBar::EditNote(int32_t glyphIndex, bool readOnly) {
  if (!font) return false;
  // The note opens under the cell's marker: at its left edge, 10 pixels
  // (and the caption) below its top.
  const Point* at = nullptr;
  Point place{0, 0};
  for (int32_t cell = 0; cell < count && !at; ++cell) {
    if (font->CellToGlyphIndex(cell) != glyphIndex) continue;
    Rect r;
    CellRect(cell, &r);
    const int32_t caption = CaptionsShown() ? std::max(painter_.captionHeight, 0) : 0;
    // Point lists v before h. A cell top of 0 with a 12-pixel caption gives v 23, just under the
    // marker.
    place = Point{int16_t(r.top + 1 + 10 + caption), int16_t(r.left + 1)};
    ClientToScreen(&place);
    at = &place;
  }
  if (!EditGlyphNote(font, glyphIndex, !readOnly, at)) return false;
  InvalidateGlyph(glyphIndex);
  return true;
}

void CGlyphsBar::ShowCaptions(bool on) {
  painter_.captionsShown = on ? 1 : 0;
  CHARTCELLSIZE size;
  UpdateCellSize(ChartFontPrefs(AfxGetOptionsOrDefaults()), painter_.sizeIndex, on, size);
  // The painter and the list each hold the cell size. They must agree, or cells would be painted
  // in one size and laid out in another.
  painter_.cellWidth = cellWidth = size.cellWidth;
  painter_.cellHeight = cellHeight = size.cellHeight;
  painter_.captionHeight = size.captionHeight;
  Invalidate();
}

void CGlyphsBar::ShowMarks(bool on) {
  painter_.previewMarks = on ? 1 : 0;
  Invalidate();
}

void CGlyphsBar::OnChar(uint32_t key) {
  if (!font) return;
  // The low byte is looked up as a character code first. Failing that, the key is taken as a cell
  // number: 0x41 without a glyph selects cell 65, if the strip has that many.
  const int32_t index = font->GlyphIndexForCharCode(key & 0xFF);
  if (index >= 0) {
    ShowGlyph(index);
    return;
  }
  const int32_t cell = int32_t(key & 0xFFFF);
  if (cell == selected || cell >= count) return;
  Select(cell);
}

void CGlyphsBar::OnTypeText(const std::string& text) {
  if (!font || text.empty()) return;
  std::u32string characters;
  if (!vx::DecodeUtf8(text, characters) || characters.empty()) return;
  if (characters.size() == 1) {
    if (characters[0] < 0x80) {
      OnChar(characters[0]);
    } else {
      const int32_t index = font->FindGlyphByUnicode(characters[0]);
      if (index >= 0) ShowGlyph(index);
    }
    return;
  }
  // Two or more characters are taken as the start of a glyph name.
  const int32_t found = FindGlyphByTypedName(font, text);
  if (found >= 0) {
    ShowGlyph(found);
    return;
  }
  // Nothing starts so: the last character alone.
  typeBuffer.clear();
  // Typing a, b, x when no name starts with abx leaves just x in the buffer, so the next key
  // builds on x. The call below then handles x as a single character and cannot recurse again. A
  // space or control character stays in the buffer without a lookup.
  vx::AppendUtf8(typeBuffer, characters.back());
  if (characters.back() > 32) OnTypeText(typeBuffer);
}

void CGlyphsBar::ToggleSide() {
  OPTIONS* o = AfxGetOptions();
  if (o) o->GlyphsBarTop = o->GlyphsBarTop ? 0 : 1;
  // The zero sizes carry no new measure; the message makes the frame lay out its parts with the
  // strip on its new side.
  if (frame) frame->SendMessage(WM_SIZE, 0, 0);
}

LRESULT CGlyphsBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_RBUTTONDOWN:
      if (!buttonDown) OnContextClick(PointFromParam(lParam));
      return 1;
    default:
      return CByteList::WindowProc(message, wParam, lParam);
  }
}
