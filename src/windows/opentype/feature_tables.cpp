// The feature editor's commands that replace the font's whole layout data
// from elsewhere: the code built from the binary tables the font stores
// (GDEF, GPOS, GSUB, Apple morph tables), with its kern feature offered as
// the font's kerning, and the code of another open font copied in.
#include <exception>
#include <memory>
#include <vector>

#include "app/fmain.h"
#include "controls/panels/font_select_dlg.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "opentype/aat_morph.h"
#include "opentype/font_layout.h"
#include "opentype/kern_import.h"
#include "opentype/ot_exception.h"
#include "windows/opentype/opentype_panel.h"

namespace {

const TT_CUSTOM_TABLE* StoredTable(const FONT* font, const char* tag) {
  const int at = font ? font->FindStoredTable(tag) : -1;
  const TT_CUSTOM_TABLE* table = at >= 0 ? font->storedTables.data[at] : nullptr;
  return table && table->data && table->length > 0 ? table : nullptr;
}

// The morph table the preferences read: "morx" first from level 2 on,
// else "mort"; none at level 0.
const TT_CUSTOM_TABLE* MorphTable(const FONT* font, bool& morx) {
  const int level = AfxGetOptionsOrDefaults().OTReadMort;
  if (!font || font->storedTables.count == 0 || level == 0) return nullptr;
  morx = level >= 2 && StoredTable(font, "morx");
  return morx ? StoredTable(font, "morx") : StoredTable(font, "mort");
}

// A Yes/No question in the program's message box.
bool AskYesNo(AFXHost* owner, const char* text, const char* question) {
  CMsgDlg box(owner);
  box.headline = OpenTypeText(text).c_str();
  box.message = OpenTypeText(question).c_str();
  box.okCaption = OpenTypeText("IDS_YES").c_str();
  box.cancelCaption = OpenTypeText("IDS_NO").c_str();
  return box.DoModal() == 900;
}

}  // namespace

bool COpenTypeDlg::HasBinaryLayout() const {
  bool morx = false;
  return font_ && (StoredTable(font_, "GDEF") || StoredTable(font_, "GSUB") || StoredTable(font_, "GPOS") ||
                   MorphTable(font_, morx));
}

bool COpenTypeDlg::BuildFromBinaryTables() {
  if (!HasBinaryLayout()) return false;
  if (OT_DATA* data = Data(); data && (!data->featureBlocks.empty() || (data->HasPrefix() && !data->PrefixEmpty())))
    if (!AskYesNo(this, "IDSD_IF_YOU_CONTINUE_TO_INTERPRET_BINARY_FEATURE",
                  "IDSD_DO_YOU_WANT_TO_CONTINUE_AND_INTERPRET_BINARY_TABLES"))
      return false;
  auto rebuilt = std::make_unique<OT_DATA>();
  OT_FONTGLYPHS glyphs(font_);
  // The tables are read from copies: the reader walks the bytes it is
  // given.
  auto read = [&](const char* tag, auto&& how) {
    if (const TT_CUSTOM_TABLE* table = StoredTable(font_, tag)) {
      std::vector<uint8_t> bytes(table->data, table->data + table->length);
      how(bytes);
    }
  };
  // GDEF's mark classes and sets first, which lookup flags name.
  read("GDEF", [&](std::vector<uint8_t>& b) { rebuilt->ReadGDEF(b.data(), uint32_t(b.size()), &glyphs); });
  read("GPOS",
       [&](std::vector<uint8_t>& b) { rebuilt->ReadTable(b.data(), uint32_t(b.size()), OT_KIND_GPOS, &glyphs); });
  read("GSUB",
       [&](std::vector<uint8_t>& b) { rebuilt->ReadTable(b.data(), uint32_t(b.size()), OT_KIND_GSUB, &glyphs); });
  rebuilt->SetData(nullptr, 0);
  bool morx = false;
  if (const TT_CUSTOM_TABLE* morph = MorphTable(font_, morx)) {
    const uint32_t options = uint32_t(uint16_t(AfxGetOptionsOrDefaults().OTReadMort)) | 0x30000u;
    try {
      ImportMorph(*rebuilt, font_, morph->data, morph->length, morx, options);
    } catch (const OT_EXCEPTION&) {
      // What was read before the damage stays.
    }
  }
  InstallRebuiltData(std::move(rebuilt));
  return true;
}

void COpenTypeDlg::InstallRebuiltData(std::unique_ptr<OT_DATA> rebuilt) {
  if (!font_ || !rebuilt) return;
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  rebuilt->NameClasses();
  bool changed = BuildLayoutCode(*rebuilt, font_, options.OTAddClasses != 0, false);
  // The kern feature as the font's kerning: asked when the font has
  // kerning of its own.
  if (options.TTIReadKernFeature && rebuilt->FindBinaryFeature("kern") >= 0 &&
      (font_->CountKerningPairs(0) == 0 || AskYesNo(this, "IDSD_BINARY_TABLES_CONTAIN_DEFINITION_FOR_THE_KERN_FEATURE",
                                                    "IDSD_DO_YOU_WANT_TO_INTERPRET_KERN_FEATURE"))) {
    ImportKernFeature(font_, *rebuilt, nullptr, nullptr);
    ImportKernClasses(*rebuilt, font_, 1);
    changed = true;
  }
  rebuilt->classRecords.clear();
  delete font_->otData;
  font_->otData = rebuilt.release();
  font_->SetModified(1);
  SetFont(font_, true);
  if (changed) SendToMainWindow(kMsgFontChanged, WPARAM(-1), 0);
}

void COpenTypeDlg::CopyFeaturesFrom(FONT* source) {
  if (!font_ || !source || source == font_) return;
  const OT_DATA* from = FontLayoutData(source, false);
  if (!from || from->featureBlocks.empty()) {
    if (!AskYesNo(this, "IDSD_SOURCE_FONT_DOES_NOT_HAVE_ANY_FEATURES",
                  "IDSD_DO_YOU_WANT_TO_REMOVE_ALL_FEATURES_IN_THE_CURRENT_FONT"))
      return;
    delete font_->otData;
    font_->otData = nullptr;
  } else {
    // The code only: the user compiles it for this font's glyphs.
    FontLayoutData(font_, true)->CopyFeatureCode(*from);
  }
  font_->SetModified(1);
  SetFont(font_, true);
}

void COpenTypeDlg::OnImportFeatures() {
  if (!font_) return;
  CFontSelectDlg dialog(395, this);
  dialog.excludedFont = font_;
  if (dialog.DoModal() != 900 || dialog.chosenFont < 0) return;
  CopyFeaturesFrom(TheFontList().GetFont(dialog.chosenFont));
}
