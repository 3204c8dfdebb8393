// Font-level commands of the main frame: their command table, and importing
// a BDF bitmap font as the glyphs' background images.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/bdf_backgrounds.h"
#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/legacy/bdf_font.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/file_access.h"

// Runs the commands that act on the open fonts and decides when their menu items are enabled.
// ExecuteFontCommand and UpdateFontCommand switch on the same kind of command id: the first hands
// over to a handler, the second derives the enabled state from the open fonts, their layers and
// axes, and the dialogs at hand. The BDF import takes two steps: OnImportBDF gets a path from the
// user, and ImportBDFFile parses it, passes two questions to the importer and announces the
// change. Each step fetches the current font itself and quietly does nothing without one.
void FMAIN::OnImportBDF() {
  FONT* font = TheFontList().GetCurrentFont();
  if (!font) return;
  CFramePanel panel(true, "bdf", "", 0x1004u, "155", this);
  if (const char* folder = GetStoredDirectory("BitmapFonts")) panel.initialFolder = folder;
  // 900 is the panel result that counts as confirmed. Any other result leaves before the stored
  // folder is touched.
  if (panel.DoModal() != 900) return;
  // Only the first path is fetched, so one file is imported per command.
  int32_t position = 1;
  const std::string path = panel.GetNextPathName(position);
  if (path.empty()) return;
  // The folder is stored before the import starts, so it is remembered even when the file turns
  // out to be unreadable.
  SetStoredDirectory(std::filesystem::path(path).parent_path().string().c_str(), "BitmapFonts");
  ImportBDFFile(path);
}

void FMAIN::ImportBDFFile(const std::string& path) {
  FONT* font = TheFontList().GetCurrentFont();
  if (!font) return;
  std::string extension = std::filesystem::path(path).extension().string();
  // The lambda takes unsigned char because std::tolower is undefined for negative char values. A
  // name ending in ".BDF" becomes ".bdf" and passes the test below; another extension, or none,
  // ends the import without a message.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (extension != ".bdf") return;
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kFontFileLimit);
  int code = 0;
  // The unique_ptr owns the parsed font, so every return below releases it.
  std::unique_ptr<BDFFONT> bdf(ReadBDFFont(in, &code));
  // Both conditions count: a font that comes back with a nonzero code is dropped as well, and the
  // code selects the text shown.
  if (!bdf || code != 0) {
    FrameMessage(this, BDFErrorText(code), "", "IDSD_OK", nullptr);
    return;
  }
  // The questions are passed as callbacks, which leaves it to the importer whether and when to ask
  // them. They capture this frame, so they must not outlive it.
  BDFIMPORTQUESTIONS questions;
  questions.replaceAll = [this] {
    return FrameMessage(this,
                        FrameText("IDSD_DO_YOU_WANT_TO_REPLACE_ALL_BACKGROUND_BITMAPS_BY_CONTENT_OF_THE_BDF_FONT"), "",
                        "IDS_YES", "IDS_NO") == 900;
  };
  // The two bool pointers are neither read nor written here; the answer travels only in the return
  // value.
  questions.createMissing = [this](bool*, bool*) {
    return FrameMessage(this, FrameText("IDSD_DO_YOU_WANT_TO_CREATE_UNEXISTING_GLYPHS"), "", "IDS_YES", "IDS_NO") ==
           900;
  };
  const BDFIMPORTRESULT result = ImportBDFBackgrounds(font, *bdf, questions);
  // A refused import sends no change message.
  if (result.refused) return;
  // The first parameter is the current index, or -1 when the list is empty. The second tells
  // whether glyphs were added: with 3 created it is 2, with only backgrounds filled it is 0.
  SendMessage(kMsgFontChanged, WPARAM(TheFontList().Count() > 0 ? TheFontList().current : -1),
              result.created > 0 ? 2 : 0);
}

// Goes by the id alone and looks at no font. It covers fewer ids than ExecuteFontCommand:
// ID_EDIT_FIND and ID_TOOLS_OPTIONS run there but give false here, so false does not mean that a
// command cannot be executed.
bool FMAIN::IsFontCommand(uint32_t command) {
  return command == ID_PREVIEW_GENERATECLASSES || command == ID_ACTION_ADDNEWAXIS ||
         command == ID_ACTION_ASSIGNMASTER || command == ID_NEW_METRICS || command == ID_SYMBOL_GENERATENAMES ||
         command == ID_SYMBOL_CALCULATEUNICODE || command == ID_SYMBOL_RENAMESYMBOL ||
         command == ID_UPDATE_KERN_FEATURE || command == ID_FILE_PAGE_SETUP || command == ID_HELP_USING ||
         command == ID_PREVIEW_OPEN || command == ID_PREVIEW_SAVE || command == ID_ACTION_MERGEFONTS ||
         command == ID_ACTION_BLENDFONTS || command == ID_ACTION_ASSIGNMASK || command == ID_ACTION_MODIFYAXENAMES ||
         command == ID_ACTION_EDITDESIGNGRAPH || command == ID_METRICS_KERNINGASSISTANCE ||
         command == ID_METRICS_METRICSASSISTANCE || command == ID_METRICS_KERNINGDIALOG;
}

// True means the id was recognised, not that the handler succeeded. The enabled state is not
// consulted, so a handler can be reached while its menu item would be disabled.
bool FMAIN::ExecuteFontCommand(uint32_t command) {
  switch (command) {
    case ID_PREVIEW_GENERATECLASSES:
      AutoKerningClasses(-1);
      return true;
    case ID_ACTION_ADDNEWAXIS:
      OnAddAxis();
      return true;
    case ID_ACTION_ASSIGNMASTER:
      OnAssignMaster();
      return true;
    case ID_NEW_METRICS:
      OnNewMetricsWindow();
      return true;
    case ID_SYMBOL_CLEARUNICODE:
      OnClearUnicode();
      return true;
    case ID_EDIT_FIND:
      OnGetGlyph();
      return true;
    case ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS:
      AddGlyphs("", -1, "");
      return true;
    case ID_SYMBOL_GENERATENAMES:
    case ID_SYMBOL_CALCULATEUNICODE:
      // Two ids share this call; the comparison passes true for the Unicode command and false for
      // the names command.
      GenerateNamesOrUnicode(command == ID_SYMBOL_CALCULATEUNICODE);
      return true;
    case ID_SYMBOL_RENAMESYMBOL:
      OnRenameGlyph();
      return true;
    case ID_UPDATE_KERN_FEATURE:
      OnUpdateKernFeature();
      return true;
    case ID_FILE_PAGE_SETUP:
      OnFilePageSetup();
      return true;
    case ID_HELP_USING:
      OnHelpManual();
      return true;
    case ID_ACTION_REARRANGEMASTERS:
      OnRearrangeMasters();
      return true;
    case ID_ACTION_REMOVEAXIS:
      OnRemoveAxis();
      return true;
    case ID_ACTION_GENERATEINSTANCE:
      OnGenerateInstance();
      return true;
    case ID_TOOLS_OPTIONS:
      RunPreferences(-1);
      return true;
    case ID_ACTION_MERGEFONTS:
      OnMergeFonts();
      return true;
    case ID_ACTION_BLENDFONTS:
      OnBlendFonts();
      return true;
    case ID_ACTION_ASSIGNMASK:
      OnAssignMask();
      return true;
    case ID_ACTION_MODIFYAXENAMES:
      OnModifyAxisNames();
      return true;
    case ID_ACTION_EDITDESIGNGRAPH:
      OnEditAxisGraph();
      return true;
    case ID_METRICS_KERNINGASSISTANCE:
      RunClassPanel(FrameDialogKind::kKerningAssistance);
      return true;
    case ID_METRICS_METRICSASSISTANCE:
      RunClassPanel(FrameDialogKind::kMetricsAssistance);
      return true;
    case ID_METRICS_KERNINGDIALOG:
      OpenKerningDialog(-1);
      return true;
    case ID_PREVIEW_OPEN:
      // Opening and saving metrics go through the frame's panel command route instead of a handler
      // of their own.
      OnPanelCommand(kPanelOpenMetrics, -1);
      return true;
    case ID_PREVIEW_SAVE:
      OnPanelCommand(kPanelSaveMetrics, -1);
      return true;
    default:
      return false;
  }
}

// True means the state was set here, even if it was set to disabled. Some ids that
// ExecuteFontCommand runs, such as ID_PREVIEW_SAVE and ID_ACTION_ADDNEWAXIS, have no case, so they
// return false with ui untouched.
bool FMAIN::UpdateFontCommand(uint32_t command, CCmdUI* ui) {
  const FONT* font = CurrentFont();
  switch (command) {
    case ID_PREVIEW_GENERATECLASSES:
      ui->Enable(font != nullptr);
      return true;
    case ID_NEW_METRICS:
      ui->Enable(TheFontList().Count() > 0 && HasFrameObject(FrameObjectKind::kMetricsWindow));
      return true;
    case ID_SYMBOL_CLEARUNICODE:
      ui->Enable(TheFontList().Count() > 0);
      return true;
    case ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS:
      ui->Enable(font != nullptr && HasFrameDialog(FrameDialogKind::kAddGlyphs));
      return true;
    case ID_SYMBOL_GENERATENAMES:
    case ID_SYMBOL_CALCULATEUNICODE:
      ui->Enable(font != nullptr);
      return true;
    case ID_SYMBOL_RENAMESYMBOL:
      // The font is tested first, so GetGlyph is never called through null; a null glyph disables
      // the item.
      ui->Enable(font && font->GetGlyph(GetCurrentGlyphIndex()));
      return true;
    case ID_UPDATE_KERN_FEATURE:
      ui->Enable(font && font->HasKerning());
      return true;
    case ID_TOOLS_OPTIONS:
      ui->Enable(HasFrameDialog(FrameDialogKind::kPreferences));
      ui->SetCheck(0);
      return true;
    case ID_ACTION_REARRANGEMASTERS:
      // With a single layer there is no order to change, so at least two are required.
      ui->Enable(font && font->LayerCount() > 1 && HasFrameDialog(FrameDialogKind::kRearrangeMasters));
      return true;
    case ID_ACTION_REMOVEAXIS:
    case ID_ACTION_MODIFYAXENAMES:
      // The tests run from left to right, so design is only read on a real font and axisCount only
      // on a real design. One axis is enough; zero disables both commands.
      ui->Enable(font && font->design && font->design->axisCount > 0);
      return true;
    case ID_ACTION_EDITDESIGNGRAPH:
      ui->Enable(font && font->design && font->design->axisCount > 0 && HasFrameDialog(FrameDialogKind::kAxisGraph));
      return true;
    case ID_METRICS_KERNINGASSISTANCE:
      ui->Enable(font && HasFrameDialog(FrameDialogKind::kKerningAssistance));
      return true;
    case ID_METRICS_METRICSASSISTANCE:
      ui->Enable(font && HasFrameDialog(FrameDialogKind::kMetricsAssistance));
      return true;
    case ID_METRICS_KERNINGDIALOG:
      ui->Enable(font && HasFrameDialog(FrameDialogKind::kKerningDialog));
      return true;
    case ID_EDIT_FIND:
      ui->Enable(font && GetActiveMDIWindow());
      return true;
    case ID_PREVIEW_OPEN:
      ui->Enable(GetActiveMDIWindow() && font);
      return true;
    case ID_ACTION_MERGEFONTS:
      // Merging needs a second font: with one open the item stays disabled, with two it depends on
      // the dialog alone.
      ui->Enable(TheFontList().Count() >= 2 && HasFrameDialog(FrameDialogKind::kMergeFonts));
      return true;
    case ID_ACTION_BLENDFONTS:
      ui->Enable(TheFontList().Count() >= 2 && HasFrameDialog(FrameDialogKind::kBlendFonts));
      return true;
    case ID_ACTION_ASSIGNMASTER:
      // Needs masters to fill.
      ui->Enable(font && font->LayerCount() > 1 && HasFrameDialog(FrameDialogKind::kAssignMaster));
      return true;
    default:
      return false;
  }
}
