// The main frame's glyph naming commands: names and Unicode values by a
// glyph-name table, clearing every Unicode value of the font, finding or
// creating a glyph from a typed entry, adding glyphs built from a list of
// names, and renaming the current glyph.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/generate_dialog.h"
#include "app/dialogs/get_glyph_dialog.h"
#include "app/dialogs/glyph_list_dialog.h"
#include "app/dialogs/rename_glyph_dialog.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// The colour mark of glyphs made by the list.
constexpr uint16_t kNewGlyphMark = 100;

// The name table's name of a Unicode value ("" when it has none).
std::string TableName(uint32_t value) {
  char name[NAMETABLE::kNameBufferSize] = {};
  // Without a loaded table object the result is the same empty string as for a value the table
  // does not list, so callers have just one "no name" case to handle.
  if (NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(name, value)) return name;
  return {};
}

// The fallback name in OnGetGlyph for a cell that has neither a Unicode value nor an encoding
// name. The number passed is the cell number entered there.
std::string NewGlyphName(const FONT& font, int number) {
  char name[256] = {};
  font.MakeNewGlyphName(number, name, false);
  return name;
}

constexpr const char* kDefaultNameTable = "STANDARD.NAM";

// The default file name is used both when there is no profile store and when the store holds no
// such entry, so callers get a name to load in either case.
std::string StoredNameTable() {
  CProfileStore* store = AfxGetProfileStore();
  return store ? std::string(store->GetString("Options", "NamesFileName", kDefaultNameTable).c_str())
               : kDefaultNameTable;
}

// Returns false when there is no global table as well as when the file cannot be loaded.
// GenerateNamesOrUnicode depends on this result to decide whether the font may be touched at all.
bool LoadNameTable(const std::string& file) {
  return NAMETABLE::global && NAMETABLE::global->LoadFromMappingFolder(file.c_str());
}

// The glyphs whose cells the font window shows selected, as a bit set over
// glyph indices (bit g % 32 of word g / 32).
std::vector<uint32_t> SelectedGlyphBits(const FONT& font, FrameDocument& window) {
  // The extra word keeps the vector from being empty, even for a font with no glyphs: 0 glyphs
  // give 31 / 32 + 1 = 1 word, 33 glyphs give 64 / 32 + 1 = 3. The caller reads an empty vector as
  // "no restriction", so a restriction that matches no glyph must still have storage.
  std::vector<uint32_t> bits(size_t(font.GlyphCount() + 31) / 32 + 1, 0);
  // Glyph 37, for example, sets bit 37 % 32 = 5 of word 37 / 32 = 1.
  for (int32_t g = 0; g < font.GlyphCount(); ++g)
    if (window.IsGlyphCellSelected(g)) bits[size_t(g) / 32] |= 1u << (g % 32);
  return bits;
}

}  // namespace

void FMAIN::GenerateNamesOrUnicode(bool unicode) {
  FONT* font = CurrentFont();
  if (!font) return;
  const int32_t index = TheFontList().current;
  // The result is null when the font has no window or the window is not a FrameDocument. In that
  // case the dialog does not offer the selection, and the run below covers the whole font.
  auto* window = dynamic_cast<FrameDocument*>(FindFontWindow(index));
  CGenerateDlg dialog(unicode ? CGenerateDlg::kUnicodeLayout : CGenerateDlg::kNamesLayout, this);
  dialog.selectionOffered = window != nullptr;
  const int32_t answer = dialog.DoModal();
  // The stored name is read after the dialog closes and kept through the run, because it is both
  // the test for a different table and the table to load again afterwards.
  const std::string stored = StoredNameTable();
  const bool otherTable = dialog.chosenTable != stored;
  // A table made the default is stored and shown everywhere, also when
  // the command itself is cancelled.
  auto makeDefault = [&] {
    if (CProfileStore* store = AfxGetProfileStore())
      store->WriteString("Options", "NamesFileName", dialog.chosenTable.c_str());
    SendMessageToDescendants(kMsgRefreshAll, 0, 0, true);
  };
  if (answer != 900) {
    // The table is loaded before it is recorded as the default, so a file that cannot be read does
    // not end up in the profile.
    if (dialog.makeDefault && otherTable && LoadNameTable(dialog.chosenTable)) makeDefault();
    SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return;
  }
  // A chosen table that cannot be read would leave the glyphs without
  // names or values: the stored one comes back and the font is left alone.
  if (otherTable && !LoadNameTable(dialog.chosenTable)) {
    LoadNameTable(stored);
    SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return;
  }
  std::vector<uint32_t> selection;
  if (window && dialog.options.selectedOnly) selection = SelectedGlyphBits(*font, *window);
  // A null pointer stands for all glyphs. It is passed when the selection was not asked for or no
  // window exists, not when the selection is merely empty.
  const uint32_t* selected = selection.empty() ? nullptr : selection.data();
  // The options travel as bits: for Unicode values 8 is set in every case, keep adds 1 and private
  // use adds 2, so both together give 8 + 1 + 2 = 11. Names use a different layout, where keep
  // alone is 4.
  if (unicode)
    font->GenerateUnicode(8u | (dialog.options.keep ? 1u : 0u) | (dialog.options.privateUse ? 2u : 0u), selected);
  else
    font->GenerateNames(dialog.options.keep ? 4u : 0u, selected);
  font->SetModified(1);
  if (otherTable) {
    if (dialog.makeDefault)
      makeDefault();
    else
      LoadNameTable(stored);  // the chosen table served this run only
  }
  // Names leave an encoding-mapped font's cells to be found again; new
  // values move the cells of a Unicode-mapped one.
  if (!unicode && !font->IsUnicodeMapped()) {
    font->MapCellsByEncoding();
    SendMessage(kMsgFontChanged, WPARAM(index), 0);
  } else if (unicode && font->IsUnicodeMapped()) {
    font->RebuildCellMap();
    SendMessage(kMsgFontChanged, WPARAM(index), 0);
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnRenameGlyph() {
  const int32_t index = int32_t(SendMessage(kMsgQueryCurrentFontIndex, 0, 0));
  const int32_t glyph = int32_t(SendMessage(kMsgQueryActiveGlyph, 0, 0));
  FONT* font = TheFontList().GetFont(index);
  // Both queries can answer with a negative index, and the glyph slot itself can be empty. The
  // dialog is opened only for a glyph that exists.
  if (index < 0 || glyph < 0 || !font || !font->GetGlyph(glyph)) return;
  CRenameGlyph dialog(this);
  dialog.font = font;
  dialog.glyph = glyph;
  dialog.fontIndex = index;
  if (dialog.DoModal() == 900) SendMessage(kMsgFontChanged, WPARAM(index), 0);
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::OnClearUnicode() {
  FONT* font = CurrentFont();
  if (!font) return;
  if (FrameMessage(this, FrameText("IDSD_UNICODE_CLEAR"), FrameText("IDSD_UNICODE_CLEAR_QUESTION"), "IDSD_OK",
                   "IDSD_CANCEL") == 901)
    return;
  // The values are cleared before the cell map is rebuilt, since a Unicode-mapped font places its
  // cells by those values. A rebuild done first would still show the old layout.
  font->ClearAllUnicodes();
  font->SetModified(1);
  if (font->IsUnicodeMapped()) font->RebuildCellMap();
  SendMessage(kMsgFontChanged, WPARAM(TheFontList().current), 0);
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::AddGlyphs(const std::string& list, int32_t index, const std::string& suffix) {
  // A negative index selects the current font, and the message at the end resolves it the same way
  // to the list's current index.
  FONT* font = index < 0 ? CurrentFont() : TheFontList().GetFont(index);
  if (!font) return;
  FrameDialogRecord record;
  record.font = font;
  record.text = list;
  record.extraText = suffix;
  // The names are parsed from the text as the dialog left it, not from the list argument, which
  // only fills the dialog in advance. A text with no names in it ends the command just as a
  // cancelled dialog does.
  if (RunFrameDialog(FrameDialogKind::kAddGlyphs, this, record) != 900 || ListedGlyphNames(record.text).empty()) {
    SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return;
  }
  const ADDGLYPHOPTIONS& o = AddGlyphOptions();
  for (const std::string& name : ListedGlyphNames(record.text)) {
    GLYPH* glyph = GenerateListedGlyph(*font, name, o, record.extraText);
    if (!glyph) continue;
    if (o.mark) glyph->mark = kNewGlyphMark;
    int existing = -1;
    // The lookup is repeated for each name, so it also sees the glyphs that earlier turns of this
    // loop have added.
    const bool taken = glyph->name && font->FindGlyphByName(glyph->name, &existing, 1);
    // The new glyph belongs to this loop until AddGlyph receives it, so one that is turned away
    // because its name is taken has to be deleted here.
    if (taken && !o.replace) {
      delete glyph;
      continue;
    }
    // The value 8 is passed only when a glyph of that name exists and dropCodes is set; a glyph
    // with a new name goes in with 0.
    font->AddGlyph(glyph, taken && o.dropCodes ? 8u : 0u);
  }
  SendMessage(kMsgFontChanged, WPARAM(index < 0 ? TheFontList().current : index), 2);
}

void FMAIN::OnGetGlyph() {
  FONT* font = CurrentFont();
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!font || !active) return;
  CGetGlyphDlg dialog(this);
  dialog.font = font;
  dialog.fontIndex = int32_t(SendMessage(kMsgQueryCurrentFontIndex, 0, 0));
  dialog.fontWindowPresent = SendMessage(kMsgFrameQuery, kQueryFontWindow, dialog.fontIndex) != 0;
  if (dialog.DoModal() != 900) return;
  const int32_t mode = dialog.options.mode;
  // A glyph that was found is just selected. The same path is taken when creating is switched off
  // or the mode is above 3, and then the index sent may be negative.
  if (dialog.found >= 0 || !dialog.options.create || mode > 3) {
    active->SendMessage(kMsgSelectGlyph, WPARAM(dialog.found), 0);
    return;
  }
  // From here the mode decides how the text is read: 0 as a glyph name, 1 as a decimal number, 2
  // as a single character, 3 as a hexadecimal Unicode value.
  const std::string text = dialog.text.substr(0, 254);
  std::string name;
  bool failed = false;
  uint32_t unicode = 0xFFFF;  // the value the new glyph takes, 0xFFFF none
  if (mode == 0) {
    name = text;
  } else if (mode == 1 || mode == 2) {
    int number = 0;
    // In mode 1 the text "65" gives cell 65. Mode 2 reaches the same cell from "A", going through
    // uint8_t so that a byte such as 0xE9 becomes 233 and not a negative number.
    if (mode == 1)
      failed = std::sscanf(text.c_str(), "%d", &number) != 1;
    else
      number = text.empty() ? 0 : int(uint8_t(text[0]));
    failed = failed || number < 0;
    if (!failed && font->IsUnicodeMapped()) {
      // In a Unicode-mapped font the number is a cell whose code must be looked up. Both 0xFFFF
      // and 0xFFFFFFFF mean that the cell has no code, and then unicode keeps its "none" value.
      const uint32_t value = font->GetCellCode(number);
      if (value == 0xFFFF || value == 0xFFFFFFFFu)
        name = NewGlyphName(*font, number);
      else
        name = TableName(unicode = value);
    } else if (!failed) {
      // Encoding names are asked for only up to 255. Higher numbers, a font without an encoding
      // and empty slots all fall back to a made-up name.
      const char* encoded = font->encoding && number <= 255 ? font->encoding->GetName(number) : nullptr;
      name = encoded && *encoded ? encoded : NewGlyphName(*font, number);
    }
  } else {
    unsigned value = 0;
    // The text is read as hexadecimal, so "41" gives 65. The assignment inside the call below
    // records the value for the new glyph while its name is being looked up.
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
  // An empty glyph is built when generating is switched off, when there is no name to generate
  // from, or when GenerateGlyph returned null. Each layer gets half an em as its advance, 500
  // units in a font of 1000.
  if (!glyph) {
    glyph = new GLYPH(font->LayerCount());
    for (int l = 0; l < font->LayerCount(); ++l) glyph->SetAdvance(l, font->UnitsPerEm() / 2);
    // With a known value the font derives the name from it. Otherwise the name is set first,
    // because the name table lookup that follows works from it; a glyph made for a codeless cell
    // of a Unicode-mapped font skips that lookup.
    if (unicode != 0xFFFF) {
      glyph->AddUnicode(unicode);
      font->NameGlyphFromUnicode(glyph, int(unicode));
    } else {
      glyph->SetName(name.c_str(), true);
      if (mode == 0 || !font->IsUnicodeMapped()) glyph->SetUnicodesFromNameTable();
    }
  }
  const int32_t index = font->AddGlyph(glyph, 0);
  // The map is rebuilt before the windows are told, so that the select message sent afterwards
  // finds a cell for the new glyph.
  font->RebuildCellMap();
  SendMessage(kMsgFontChanged, WPARAM(TheFontList().Count() > 0 ? TheFontList().current : -1), 0);
  active->SendMessage(kMsgSelectGlyph, WPARAM(index), 0);
  active->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}
