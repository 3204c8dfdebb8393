// The main frame's side of saving and closing fonts: Save (the native
// document beside the font's file, with an optional backup), Save All,
// Save As, the question before a modified font closes, Close and Close All.
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/document_placement.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "framework/application.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_events.h"
#include "platform/user_folders.h"

namespace fs = std::filesystem;

namespace {

// Two paths name the same file when they resolve to the same file: letter
// case counts, as it does on the file systems the program runs on.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  char* ra = realpath(a.c_str(), nullptr);
  char* rb = realpath(b.c_str(), nullptr);
  const bool same = ra && rb ? std::string(ra) == rb : a == b;
  std::free(ra);
  std::free(rb);
  return same;
}

// The folder Save As starts in for a font read from `source`: beside it,
// unless the user may not write there or it holds the system's fonts; then
// the user's documents folder.
std::string SaveAsFolder(const std::string& source) {
  const fs::path folder = fs::path(source).parent_path();
  std::error_code ec;
  if (!folder.empty() && fs::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0 &&
      !vx::IsSystemFontFolder(folder))
    return folder.string();
  return vx::UserDirsFolder("DOCUMENTS", "Documents").string();
}

}  // namespace

std::string FontNameForFile(const FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  std::string name = info.font_name && *info.font_name ? info.font_name : "";
  if (name.size() > 255) name.resize(255);
  return name;
}

void FMAIN::OnFileSave() {
  OPENFONTLIST& list = TheFontList();
  if (list.Count() > 0) SaveFont(list.current);
}

void FMAIN::SaveFont(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  FONT* font = list.GetFont(index);
  if (!font) return;
  if (!font->filePath || !*font->filePath) {
    SaveFontAs(index);
    return;
  }
  std::string original(font->filePath);
  if (original.size() > 2047) original.resize(2047);
  const std::string document = fs::path(original).replace_extension(".kzd").string();
  const std::string folder = fs::path(document).parent_path().string();
  std::error_code ec;
  const bool exists = fs::exists(document, ec);
  // Whether the folder takes a new file, asked without making one there.
  if (!exists && access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
    SaveFontAs(index);
    return;
  }
  RunSaveMacro(index);
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    FrameMessage(this, FrameText("IDSD_INVALID_PATH"), FrameText("IDSD_INVALID_PATH_QUESTION"), "IDSD_OK", nullptr);
    return;
  }
  if (exists && fs::is_regular_file(document, ec) && access(document.c_str(), W_OK) != 0) {
    if (FrameMessage(this, FrameText("IDSD_READ_ONLY"), FrameText("IDSD_READ_ONLY_QUESTION"), "IDS_SAVE_AS",
                     "IDSD_CANCEL") == 900)
      SaveFontAs(index);
    return;
  }
  bool backup = false;
  if (exists) {
    if (!SameFile(original, document)) {
      const std::string name = fs::path(document).stem().string();
      if (FrameMessage(this, FrameFormat("IDS_REPLACE_KZD", name), FrameText("IDS_REPLACE_KZD_QUESTION"), "IDS_YES",
                       "IDS_NO") != 900)
        return;
    } else {
      backup = options_->Backup != 0;
    }
  }
  int32_t cellView = -1;
  if (auto* doc = dynamic_cast<FrameDocument*>(FindFontWindow(index))) cellView = doc->CellViewIndex();
  std::string why;
  if (!SaveNativeDocument(font, document.c_str(), cellView, backup, &why)) {
    // Nothing was replaced: the font stays modified and says why.
    FrameMessage(this, FrameText("IDSD_SAVE_FAILED"), fs::path(document).filename().string() + ": " + why, "IDSD_OK",
                 nullptr);
    return;
  }
  StrAssign(&font->filePath, document.c_str());
  SendMessage(kMsgFontChanged, WPARAM(index), 256);
  list.MarkSaved(index);
  font->SetModified(0);
  font->ClearGlyphModifiedFlags();
}

void FMAIN::ArmAutoSave() {
  const int32_t minutes = options_ && options_->AutoSave && options_->AutoSaveTick > 0 ? options_->AutoSaveTick : 0;
  if (minutes == autoSaveMinutes_ && (autoSaveTimer_ || minutes == 0)) return;
  if (autoSaveTimer_) RemoveEventLoopTimer(autoSaveTimer_);
  autoSaveTimer_ = nullptr;
  autoSaveMinutes_ = minutes;
  if (minutes == 0 || !frameAlive_) return;
  InstallEventLoopTimer(
      GetMainEventLoop(), 60.0 * minutes, 60.0 * minutes,
      [](EventLoopTimerRef, void* data) { static_cast<FMAIN*>(data)->AutoSaveFonts(); }, this, &autoSaveTimer_);
}

void FMAIN::AutoSaveFonts() {
  // Not under a dialog or a drag: the next turn saves.
  if (AfxModalCount() > 0 || AFXHost::GetCapture()) return;
  OPENFONTLIST& list = TheFontList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    FONT* font = list.GetFont(i);
    if (!font || !font->modified || !font->filePath) continue;
    const fs::path file(font->filePath);
    std::string extension = file.extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::error_code ec;
    if (extension != ".kzd" || !fs::is_regular_file(file, ec) || access(file.c_str(), W_OK) != 0) continue;
    SaveFont(i);
  }
}

void FMAIN::OnFileSaveAll() {
  OPENFONTLIST& list = TheFontList();
  const int32_t remembered = list.Count() > 0 ? list.current : -1;
  list.announced = remembered;
  for (int32_t i = 0; i < list.Count(); ++i) SaveFont(i);
  if (list.announced != remembered) SendMessage(kMsgFrameSetting, kSettingCurrentFont, LPARAM(remembered));
  if (remembered >= 0 && remembered < list.Count()) list.current = remembered;
  list.announced = -1;
}

void FMAIN::SaveFontAs(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  if (list.Count() == 0) return;
  if (index < 0) index = list.current;
  FONT* font = list.GetFont(index);
  if (!font) return;
  // A font read from a file is proposed under the file's name with the
  // document's extension in place of the file's own ("DejaVuSans.kzd").
  const bool fromFile = font->filePath && *font->filePath;
  std::string name = fromFile ? fs::path(font->filePath).stem().string() : FontNameForFile(font);
  list.SetCurrent(index);
  std::unique_ptr<CFramePanel> panel =
      MakeFramePanel(FramePanelKind::kSaveDocument, false, "kzd", name.c_str(), 0x880046u, nullptr, this);
  panel->title = FrameText("IDSD_SAVE_FONT_AS_KZD");
  if (fromFile)
    panel->initialFolder = SaveAsFolder(font->filePath);
  else if (const char* folder = GetStoredDirectory("FontSave"))
    panel->initialFolder = folder;
  if (panel->DoModal() == 900) {
    const std::string path = panel->GetPathName();
    SetStoredDirectory(fs::path(path).parent_path().c_str(), "FontSave");
    RunSaveMacro(index);
    const int result = list.GenerateFont(index, path.c_str(), 0, KindNumber(FileKind::kNative));
    if (result == 0) {
      if (AFXApplication* app = AfxGetApp()) app->AddRecentFile(path.c_str());
    } else if (result != kGenerateCancelled) {
      FrameMessage(this, FrameText("IDSD_SAVE_FAILED"), FailureText(GenerateResultKey(result), list.failureDetail),
                   "IDSD_OK", nullptr);
      list.failureDetail.clear();
    }
    SendMessage(kMsgFontChanged, WPARAM(index), 0);
  }
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

int FMAIN::AskSaveBeforeClose(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  FONT* font = list.GetFont(index);
  if (!font || !font->modified) return 1;
  list.SetCurrent(index);
  std::string name = FontNameForFile(font);
  if (name.empty()) name = FrameText("IDS_UNNAMED_FONT");
  CFontClose question(this);
  question.messageText = name.c_str();
  switch (question.DoModal()) {
    case 7:
      SaveFont(index);
      font = list.GetFont(list.IndexOf(font));
      return font && font->modified ? 0 : 1;
    case 901:
      return 0;
    default:
      return 1;
  }
}

int FMAIN::CloseFont(int32_t index, bool closeWindow, bool noQuestion) {
  if (!mayCloseFonts_ || index < 0) return 1;
  OPENFONTLIST& list = TheFontList();
  FONT* font = list.GetFont(index);
  if (!font) return 1;
  if (!noQuestion && !AskSaveBeforeClose(index)) return 0;
  index = list.IndexOf(font);
  if (index < 0) return 1;
  AFXHost* window = FindFontWindow(index);
  RememberDocumentPlacement(window, font->filePath);
  // The panels let go of the font and of what was typed for it before any
  // window is told (closing a window makes another current, and the
  // panels would apply their edits on the way), and again once the windows
  // are gone (a panel may have shown the font once more meanwhile).
  auto tellPanels = [&] {
    for (size_t panel = 0; panel < size_t(FramePanel::kCount); ++panel)
      if (AFXHost* host = Panel(FramePanel(panel)); host && AfxIsLiveHost(host))
        host->SendMessage(kMsgCloseFont, WPARAM(index), 0);
  };
  // Closed with its windows, the font takes every window that shows it
  // (glyph and metrics windows too), found before the notice empties them.
  std::vector<AFXHost*> windows;
  if (closeWindow)
    for (AFXHost* w : DocumentWindowsInOrder())
      if (const int32_t kind = WindowKind(w);
          w == window || ((kind == kGlyphWindowKind || kind == kMetricsWindowKind || kind == kFontWindowKind) &&
                          int32_t(w->SendMessage(kMsgQueryFontIndex)) == index))
        windows.push_back(w);
  tellPanels();
  SendMessageToDescendants(kMsgCloseFont, WPARAM(index), 0, true);
  for (AFXHost* w : windows)
    if (AfxIsLiveHost(w)) w->DestroyWindow();
  tellPanels();
  list.RemoveFont(index);
  RefreshFontsPanel();
  return 1;
}

void FMAIN::OnFileCloseAll() {
  OPENFONTLIST& list = TheFontList();
  while (list.Count() > 0)
    if (!CloseFont(0, true, false)) break;
}
