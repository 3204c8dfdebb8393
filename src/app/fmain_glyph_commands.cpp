// The main frame's glyph naming commands: clearing every Unicode value of
// the font, finding or creating a glyph from a typed entry, and adding
// glyphs built from a list of names.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_messages.h"
#include "app/get_glyph_dialog.h"
#include "app/glyph_list_dialog.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// The names of a list: separated by blanks, tabs, line ends, ";" and ",".
std::vector<std::string> ListedNames(const std::string& list) {
  std::vector<std::string> names;
  std::string name;
  for (char c : list + " ") {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// The colour mark of glyphs made by the list.
constexpr uint16_t kNewGlyphMark = 100;

// The name table's name of a Unicode value ("" when it has none).
std::string TableName(uint32_t value) {
  char name[NAMETABLE::kNameBufferSize] = {};
  if (NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(name, value)) return name;
  return {};
}

std::string NewGlyphName(const FONT& font, int number) {
  char name[256] = {};
  font.MakeNewGlyphName(number, name, false);
  return name;
}

}  // namespace

void FMAIN::OnClearUnicode() {
  FONT* font = CurrentFont();
  if (!font) return;
  if (FrameMessage(this, FrameText("IDSD_UNICODE_CLEAR"), FrameText("IDSD_UNICODE_CLEAR_QUESTION"), "IDSD_OK",
                   "IDSD_CANCEL") == 901)
    return;
  font->ClearAllUnicodes();
  font->SetModified(1);
  if (font->IsUnicodeMapped()) font->RebuildCellMap();
  SendMessage(kNotifyFontChanged, WPARAM(TheFontList().current), 0);
  SendMessage(kPanelCommand, kPanelRefresh, 0);
}

void FMAIN::AddGlyphs(const std::string& list, int32_t index, const std::string& suffix) {
  FONT* font = index < 0 ? CurrentFont() : TheFontList().GetFont(index);
  if (!font) return;
  CAddGlyph dialog(this);
  dialog.list = list;
  dialog.suffix = suffix;
  if (dialog.DoModal() != 900 || ListedNames(dialog.list).empty()) {
    SendMessage(kPanelCommand, kPanelRefresh, 0);
    return;
  }
  const ADDGLYPHOPTIONS& o = dialog.options;
  const unsigned flags = (o.outlines ? 0u : 1u) | (o.replace ? 2u : 0u);
  for (const std::string& name : ListedNames(dialog.list)) {
    GLYPH* glyph = font->GenerateGlyph(name.c_str(), nullptr, o.rightToLeft != 0, flags,
                                       dialog.suffix.empty() ? nullptr : dialog.suffix.c_str());
    if (!glyph) continue;
    if (o.mark) glyph->mark = kNewGlyphMark;
    int existing = -1;
    const bool taken = glyph->name && font->FindGlyphByName(glyph->name, &existing, 1);
    if (taken && !o.replace) {
      delete glyph;
      continue;
    }
    font->AddGlyph(glyph, taken && o.dropCodes ? 8u : 0u);
  }
  SendMessage(kNotifyFontChanged, WPARAM(index < 0 ? TheFontList().current : index), 2);
}

void FMAIN::OnGetGlyph() {
  FONT* font = CurrentFont();
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!font || !active) return;
  CGetGlyphDlg dialog(this);
  dialog.font = font;
  if (dialog.DoModal() != 900) return;
  const int32_t mode = dialog.options.mode;
  if (dialog.found >= 0 || !dialog.options.create || mode > 3) {
    active->SendMessage(kSelectGlyph, WPARAM(dialog.found), 0);
    return;
  }
  const std::string text = dialog.text.substr(0, 254);
  std::string name;
  bool failed = false;
  uint32_t unicode = 0xFFFF;  // the value the new glyph takes, 0xFFFF none
  if (mode == 0) {
    name = text;
  } else if (mode == 1 || mode == 2) {
    int number = 0;
    if (mode == 1)
      failed = std::sscanf(text.c_str(), "%d", &number) != 1;
    else
      number = text.empty() ? 0 : int(uint8_t(text[0]));
    failed = failed || number < 0;
    if (!failed && font->IsUnicodeMapped()) {
      const uint32_t value = font->GetCellCode(number);
      if (value == 0xFFFF || value == 0xFFFFFFFFu)
        name = NewGlyphName(*font, number);
      else
        name = TableName(unicode = value);
    } else if (!failed) {
      const char* encoded = font->encoding && number <= 255 ? font->encoding->GetName(number) : nullptr;
      name = encoded && *encoded ? encoded : NewGlyphName(*font, number);
    }
  } else {
    unsigned value = 0;
    failed = std::sscanf(text.c_str(), "%x", &value) != 1;
    if (!failed) name = TableName(unicode = value);
  }
  if (failed) {
    FrameMessage(this, FrameText("IDSD_CANNOT_CREATE"), "", "IDSD_OK", nullptr);
    return;
  }
  GLYPH* glyph = nullptr;
  if (options_->ChartGenerate && !name.empty())
    glyph = font->GenerateGlyph(name.c_str(), nullptr, options_->ChartGenerateRTL != 0, 1, nullptr);
  if (!glyph) {
    glyph = new GLYPH(font->LayerCount());
    for (int l = 0; l < font->LayerCount(); ++l) glyph->SetAdvance(l, font->UnitsPerEm() / 2);
    if (unicode != 0xFFFF) {
      glyph->AddUnicode(unicode);
      font->NameGlyphFromUnicode(glyph, int(unicode));
    } else {
      glyph->SetName(name.c_str(), true);
      if (mode == 0 || !font->IsUnicodeMapped()) glyph->SetUnicodesFromNameTable();
    }
  }
  const int32_t index = font->AddGlyph(glyph, 0);
  font->RebuildCellMap();
  SendMessage(kNotifyFontChanged, WPARAM(TheFontList().Count() > 0 ? TheFontList().current : -1), 0);
  active->SendMessage(kSelectGlyph, WPARAM(index), 0);
  active->SendMessage(kPanelCommand, kPanelRefresh, 0);
}
