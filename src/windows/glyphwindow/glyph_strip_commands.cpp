// The glyph strip's commands of the glyph window.
#include "windows/glyphwindow/glyph_strip_commands.h"

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "framework/afx_host.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyphs_bar.h"

namespace {

struct CaptionCommand {
  uint32_t id;
  int32_t mode;
};

// Modes 4 and 5 have no command here, so the table pairs each id with its mode instead of counting
// up from the first id.
constexpr CaptionCommand kCaptionCommands[] = {
    {ID_GLYPHBAR_NAME, 0},    {ID_GLYPHBAR_UNICODE, 1}, {ID_GLYPHBAR_INDEX, 2}, {ID_GLYPHBAR_WIDTH, 3},
    {ID_GLYPHBAR_DECIMAL, 6}, {ID_GLYPHBAR_HEX, 7},     {ID_GLYPHBAR_OCTAL, 8}, {ID_GLYPHBAR_ANSI, 9},
};

// The glyph of the strip's current cell, -1 when the cell is empty or
// there is none.
int32_t StripGlyph(const FGEDIT* window) {
  const CGlyphsBar* strip = window->strip;
  // The selection can be -1 or lie past the last cell, so both ends are checked before the cell
  // map is asked.
  if (!strip || !strip->font || strip->selected < 0 || strip->selected >= strip->count) return -1;
  const int32_t index = strip->font->CellToGlyphIndex(strip->selected);
  // A cell whose index names no glyph in the font counts as empty too.
  return index >= 0 && strip->font->GetGlyph(index) ? index : -1;
}

}  // namespace

int32_t StripCaptionModeOf(uint32_t id) {
  for (const CaptionCommand& c : kCaptionCommands)
    if (c.id == id) return c.mode;
  // Modes start at 0, so callers test for mode >= 0 to tell a caption command from another one.
  return -1;
}

void GlyphStripSettingsChanged(FGEDIT* window) {
  if (!window->strip) return;
  // The reload can change the cell size. The strip is repainted in either case, but the window is
  // laid out again only while the strip takes up room in it.
  window->strip->LoadSettings();
  window->strip->Invalidate();
  if (window->stripShown) window->RecalcLayout();
}

void OpenStripGlyph(FGEDIT* window) {
  const CGlyphsBar* strip = window->strip;
  if (!strip || !strip->font || strip->selected < 0) return;
  AFXHost* main = AfxGetMainWnd();
  if (!main) return;
  const int32_t index = strip->font->CellToGlyphIndex(strip->selected);
  // The main window supplies the index of the current font, which travels with the glyph index in
  // the same message.
  const LRESULT fontIndex = main->SendMessage(kMsgQueryCurrentFontIndex, 0, 0);
  main->SendMessage(kMsgOpenNewGlyphWindow, WPARAM(index), LPARAM(fontIndex));
}

bool GlyphStripCommand(FGEDIT* window, uint32_t id) {
  CGlyphsBar* strip = window->strip;
  if (const int32_t mode = StripCaptionModeOf(id); mode >= 0) {
    if (strip) {
      strip->captionMode = mode;
      strip->Invalidate();
    }
    // The id belongs to the family even when there is no strip, so the command counts as handled
    // and nothing happens.
    return true;
  }
  switch (id) {
    case ID_GLYPHBAR_SHOWCAPTION:
      if (strip) {
        strip->ShowCaptions(!strip->CaptionsShown());
        // Captions change the cell height, so the whole window is told; marks leave the size
        // alone, and ShowMarks repaints the strip itself.
        window->SendMessage(kMsgRefreshAll, 0, 0);
      }
      return true;
    case ID_GLYPHBAR_SHOWADDITIONALMARKS:
      if (strip) strip->ShowMarks(!strip->MarksShown());
      return true;
    case ID_GLYPHBAR_OPENNEWWINDOW:
      OpenStripGlyph(window);
      return true;
    case ID_FONT_ADDNOTE:
      if (const int32_t index = StripGlyph(window); index >= 0) strip->EditNote(index, false);
      return true;
    default:
      return false;
  }
}

bool GlyphStripState(FGEDIT* window, uint32_t id, CCmdUI* ui) {
  const CGlyphsBar* strip = window->strip;
  bool enabled = false;
  int check = 0;
  if (const int32_t mode = StripCaptionModeOf(id); mode >= 0) {
    // The check follows the mode even while captions are off: with mode 1 and no captions, the
    // Unicode item is disabled but still checked.
    enabled = strip && strip->CaptionsShown();
    check = strip && strip->captionMode == mode ? 1 : 0;
  } else if (id == ID_GLYPHBAR_SHOWCAPTION) {
    enabled = true;
    check = strip && strip->CaptionsShown() ? 1 : 0;
  } else if (id == ID_GLYPHBAR_SHOWADDITIONALMARKS) {
    enabled = true;
    check = strip && strip->MarksShown() ? 1 : 0;
  } else if (id == ID_GLYPHBAR_OPENNEWWINDOW) {
    enabled = window->canvas && window->canvas->font && StripGlyph(window) >= 0;
  } else if (id == ID_FONT_ADDNOTE) {
    enabled = StripGlyph(window) >= 0;
  } else {
    return false;
  }
  // A null ui is allowed: the caller then only learns whether the id belongs to the family.
  if (ui) {
    ui->Enable(enabled);
    ui->SetCheck(check);
  }
  return true;
}
