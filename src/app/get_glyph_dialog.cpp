/*
 * Turns typed text into a glyph index under one of four entry modes and wraps that lookup in a
 * dialog. The dialog works on its own copy of the shared options. OK pulls the controls into the
 * members, writes the copy back, then looks the text up, so the result follows the mode just
 * chosen.
 */
#include "app/get_glyph_dialog.h"

#include <cstdio>

#include "framework/windows.h"
#include "model/font/font.h"
#include "platform/kit/l_pane.h"
#include "platform/text_encoding.h"

namespace {

enum : int32_t { kEntryField = 27494, kModePopup = 27495, kCreateBox = 27496 };

}  // namespace

GETGLYPHOPTIONS& GetGlyphOptions() {
  static GETGLYPHOPTIONS options;
  return options;
}

int32_t FindGlyphByEntry(const FONT& font, const std::string& text, int32_t mode) {
  int index = -1;
  switch (mode) {
    case 0:
      return !text.empty() && font.FindGlyphByName(text.c_str(), &index, 1) ? index : -1;
    case 1: {
      int code = -1;
      // Only the leading number counts: "65abc" gives 65, while "abc" or "-3" gives -1.
      if (std::sscanf(text.c_str(), "%d", &code) != 1 || code < 0) return -1;
      return font.GetGlyph(font.CellToGlyphIndex(code)) ? font.CellToGlyphIndex(code) : -1;
    }
    case 2: {
      char32_t c = 0;
      if (vx::DecodeUtf8Char(text, c) == 0) return -1;
      const int g = font.IsUnicodeMapped() ? font.FindGlyphByUnicode(uint32_t(c)) : font.CellToGlyphIndex(int(c));
      return font.GetGlyph(g) ? g : -1;
    }
    case 3: {
      unsigned value = 0;
      // The scan takes an optional 0x prefix: "41" and "0x41" both give 65, "U+0041" gives -1.
      if (std::sscanf(text.c_str(), "%x", &value) != 1) return -1;
      const int g = font.FindGlyphByUnicode(value);
      return font.GetGlyph(g) ? g : -1;
    }
    default:
      return -1;
  }
}

CGetGlyphDlg::CGetGlyphDlg(AFXHost* parent) : CGetGlyphDlg(27493, parent) {}

CGetGlyphDlg::CGetGlyphDlg(int32_t layout, AFXHost* parent)
    : CFontCommandDialog(layout, parent), options(GetGlyphOptions()) {}

void CGetGlyphDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CFText(dx, kEntryField, text);
  DDX_Radio(dx, kModePopup, options.mode);
  DDX_Value(dx, kCreateBox, options.create);
}

int CGetGlyphDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  if (!mayCreate)
    if (LPane* box = FindChildPane(kCreateBox)) box->Disable();
  // The entry is typed straight away.
  if (AFXHost* field = GetDlgItem(kEntryField)) field->SetFocus();
  return 1;
}

void CGetGlyphDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Reached only after a successful transfer; the options are kept even when the lookup then finds
  // nothing.
  GetGlyphOptions() = options;
  found = font ? FindGlyphByEntry(*font, text, options.mode) : -1;
  CFontCommandDialog::OnOK();
}
