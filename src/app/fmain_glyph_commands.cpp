// The main frame's glyph naming commands: clearing every Unicode value of
// the font and adding glyphs built from a list of names.
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_messages.h"
#include "app/glyph_list_dialog.h"
#include "formats/fontlist/open_font_list.h"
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
