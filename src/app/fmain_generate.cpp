// The main frame's side of generating font files: the Generate panel with
// its formats and install option, the memory of the last format, and the
// two test commands that generate the current font under a temporary name
// into a private folder, activate it for this process while the font
// sample window shows it, and remove it again.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_events.h"
#include "platform/file_ref.h"
#include "platform/typeservices/type_services.h"
#include "platform/user_folders.h"

namespace fs = std::filesystem;

namespace {

// Writes open fonts to files by two routes that meet in the list's GenerateFont. On the first,
// GenerateFont asks for path and format, GenerateFontFile remembers them, and WriteFontFile does
// the writing, the optional install and the error messages. On the second, TestFont swaps the
// font's names for temporary ones, calls the list directly, lets TestFontInSampleWindow show the
// file, and puts the names back. Details of a failure travel in the list's failureDetail, which is
// cleared once shown. Formats without a case of their own get "ttf" as extension.
const char* DefaultExtension(int32_t format) {
  switch (format) {
    case 0:
      return "kzd";
    case 1:
    case 20:
      return "pfb";
    case 2:
    case 21:
      return "pfa";
    case 6:
      return "otf";
    default:
      return "ttf";
  }
}

}  // namespace

void FMAIN::GenerateFont(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  if (list.Count() == 0) return;
  FONT* font = list.GetFont(index);
  if (!font) return;
  // The proposed name is the font's own file name without folder and extension, so "work/Demo.abc"
  // gives "Demo". A font with no path gets its name from FontNameForFile.
  std::string name =
      font->filePath && *font->filePath ? fs::path(font->filePath).stem().string() : FontNameForFile(font);
  const bool multipleMaster = font->LayerCount() >= 2;
  std::unique_ptr<CFramePanel> panel =
      MakeFramePanel(FramePanelKind::kGenerateFont, false, DefaultExtension(lastGenerateFormat_), name.c_str(),
                     0x880046u, multipleMaster ? "129" : "150", this);
  panel->title = FrameText("IDSD_GENERATE_FONT");
  if (const char* folder = GetStoredDirectory("FontSave")) panel->initialFolder = folder;
  if (panel->DoModal() == 900) GenerateFontFile(index, panel->GetPathName(), panel->GetFileKind(), panel->install);
  // Sent after a cancelled panel too.
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

// Folder and format are stored before the result is known, so a failed run still shapes the next
// panel. WriteFontFile leaves both alone.
int FMAIN::GenerateFontFile(int32_t index, const std::string& path, int32_t format, bool install) {
  SetStoredDirectory(fs::path(path).parent_path().c_str(), "FontSave");
  lastGenerateFormat_ = format;
  return WriteFontFile(index, path, format, install);
}

// Returns the result of the generation only; a failed install is reported but does not change it.
int FMAIN::WriteFontFile(int32_t index, const std::string& path, int32_t format, bool install) {
  OPENFONTLIST& list = TheFontList();
  // Formats 20 and 21 are split into a flag and a base mode: 20 gives flag 1 and mode 1, 21 gives
  // flag 1 and mode 2. Others pass through, so 6 gives flag 0 and mode 6.
  const int flag = format == 20 || format == 21 ? 1 : 0;
  const int mode = format == 20 ? 1 : format == 21 ? 2 : format;
  RunSaveMacro(index);
  BeginWaitCursor();
  const int result = list.GenerateFont(index, path.c_str(), flag, mode);
  if (result == 0 && install) {
    FONT* font = list.GetFont(index);
    const int installed = list.InstallFont(font, path.c_str(), mode);
    if (installed != 0 && !list.failureDetail.empty()) {
      // "Already installed" and the like are told, not kept.
      FrameMessage(this, FrameText("IDSD_INSTALL_FAILED_TITLE"), list.failureDetail, "IDSD_OK", nullptr);
      list.failureDetail.clear();
    }
  }
  EndWaitCursor();
  // These two results show no message, but the caller still receives them.
  if (result != 0 && result != kGenerateCancelled && result != kGenerateOpenFontInfo) {
    FrameMessage(this, FrameText("IDSD_GENERATE_FAILED_TITLE"),
                 FailureText(GenerateResultKey(result), list.failureDetail), "IDSD_OK", nullptr);
    list.failureDetail.clear();
  }
  SendMessage(kMsgFontChanged, WPARAM(index), 0);
  return result;
}

// The format goes to the list unsplit, with flag 0. After the names are overwritten, every path
// must reach the restoring code at the end, so there is no early return past that point.
void FMAIN::TestFont(int format, const char* extension) {
  OPENFONTLIST& list = TheFontList();
  if (list.Count() == 0) return;
  const int32_t index = list.current;
  FONT* font = list.GetCurrentFont();
  if (!font) return;
  // A private folder of the user's own, and a family name no font of this
  // process has yet.
  std::error_code ec;
  const fs::path folder = vx::MakePrivateTempDir("vxs", ec);
  if (folder.empty()) return;
  // The mask keeps the number to four hex digits, so the family is 10 characters plus the
  // terminator and fits the buffer. The loop wraps from FFFF to 0000 and stops at the first name
  // for which GetFNum gives 0.
  unsigned number = unsigned(TickCount()) & 0xFFFF;
  char family[16];
  for (int tries = 0; tries < 0x10000; ++tries, number = (number + 1) & 0xFFFF) {
    std::snprintf(family, sizeof family, "VXSFNT%.4X", number);
    if (GetFNum(family) == 0) break;
  }
  char fileName[32];
  // The file shares the family's number, and the extension must bring its own dot: 1A2B with
  // ".ttf" gives "vxs1A2B.ttf".
  std::snprintf(fileName, sizeof fileName, "vxs%.4X%s", number, extension);
  const fs::path path = folder / fileName;

  // The copies must be taken before the first name is changed, as the restore relies on them.
  FONTINFOBLOCK savedInfo{};
  savedInfo.Init();
  savedInfo.AssignBlock(font->info);
  TTINFO savedNames;
  savedNames.Assign(font->ttInfo, kTTInfoNames);
  for (int i = 0; i < font->ttInfo.names.count; ++i)
    if (FONTNAMERECORD* record = font->ttInfo.names.data[i]) record->SetText(family);
  FONTINFOBLOCK& info = font->info;
  for (char** field : {&info.family_name, &info.font_name, &info.full_name, &info.menu_name, &info.apple_name})
    StrAssign(field, family);
  StrAssign(&info.style_name, "Regular");
  // Cleared so that the old preferred names do not stand beside the temporary family.
  for (char** field : {&info.pref_family_name, &info.pref_style_name, &info.mac_compatible}) StrAssign(field, nullptr);

  // Takes the first non-empty name from the saved block, since the font's own fields already hold
  // the temporary one. The pointer reaches into savedInfo, so that block must not be freed while
  // display is in use.
  const char* display = savedInfo.full_name && *savedInfo.full_name       ? savedInfo.full_name
                        : savedInfo.font_name && *savedInfo.font_name     ? savedInfo.font_name
                        : savedInfo.family_name && *savedInfo.family_name ? savedInfo.family_name
                                                                          : "Untitled";
  // The generation's messages name the font by the name the person knows.
  list.messageFontName = {family, display};
  const int result = list.GenerateFont(index, path.c_str(), 0, format);
  // Translated while the pair of names is still set, before the next line clears it.
  list.failureDetail = list.NamedAsKnown(list.failureDetail);
  list.messageFontName = {};
  if (result == 0) {
    if (AFXApplication* app = AfxGetApp()) app->GetProfileStore().WriteString("TTFiles", family, path.c_str());
    TestFontInSampleWindow(this, path.c_str(), family, display);
  } else if (result != kGenerateCancelled && result != kGenerateOpenFontInfo) {
    FrameMessage(this, FrameText("IDSD_GENERATE_FAILED_TITLE"),
                 FailureText(GenerateResultKey(result), list.failureDetail), "IDSD_OK", nullptr);
    list.failureDetail.clear();
  }
  // The sample window has closed by now, so the file it was activated from can go.
  fs::remove_all(folder, ec);
  // Looked up again by index, so the restore does not depend on the earlier pointer surviving the
  // generation and the dialog.
  font = list.GetFont(index);
  if (font) {
    font->info.AssignBlock(savedInfo);
    font->ttInfo.Assign(savedNames, kTTInfoNames);
  }
  savedInfo.Free();
}

int FMAIN::TestFontInSampleWindow(AFXHost* parent, const char* fontPath, const std::string& familyName,
                                  const std::string& displayName) {
  // A null path becomes an empty one and ends in fnfErr.
  FSSpec file{fontPath ? fontPath : ""};
  if (file.path.empty()) return fnfErr;
  ATSFontContainerRef container = 0;
  // On failure nothing is active, so returning here leaves nothing to undo.
  if (OSStatus status = ATSFontActivateFromFileSpecification(&file, &container); status != noErr) return status;
  FrameDialogRecord record;
  record.font = TheFontList().Count() > 0 ? TheFontList().GetCurrentFont() : nullptr;
  record.familyName = familyName;
  record.displayName = displayName;
  RunFrameDialog(FrameDialogKind::kFontSample, parent, record);
  // Must follow the dialog, which needs the font active while it is open.
  ATSFontDeactivate(container);
  return noErr;
}
