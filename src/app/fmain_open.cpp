// The main frame's side of opening documents: the Open panel, files handed
// over at start-up or dropped on the window, the one routine every open
// goes through, its messages, the recent files, the font window of a newly
// opened font, New and Revert.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/document_placement.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/window_messages.h"
#include "model/font/font.h"

namespace {

// The font windows redraw their cells when their font says it changed.
void FontWindowFontChanged(FONT* font) {
  const int index = TheFontList().IndexOf(font);
  if (index < 0) return;
  FMAIN* frame = AfxGetMainFrame();
  AFXHost* window = frame ? frame->FindFontWindow(index) : nullptr;
  if (auto* doc = dynamic_cast<FrameDocument*>(window)) doc->RefreshCells();
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

int32_t FMAIN::WindowKind(AFXHost* window) {
  return window && AfxIsLiveHost(window) ? int32_t(window->SendMessage(kMsgQueryWindowKind)) : 0;
}

void FMAIN::BroadcastToDocuments(uint32_t code, WPARAM wParam, LPARAM lParam) {
  for (AFXHost* w : DocumentWindowsInOrder())
    if (AfxIsLiveHost(w)) w->SendMessage(code, wParam, lParam);
}

std::vector<AFXHost*> FMAIN::DocumentWindowsInOrder() {
  // The active window first, then the others in window order.
  std::vector<AFXHost*> order;
  for (AFXMDIWindow* w = GetActiveMDIWindow(); w && order.size() <= AfxDocumentWindows().size();
       w = GetNextMDIWindow(w)) {
    if (std::find(order.begin(), order.end(), w) != order.end()) break;
    order.push_back(w);
  }
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (std::find(order.begin(), order.end(), w) == order.end()) order.push_back(w);
  return order;
}

FrameMacroEditor* FMAIN::MacroEditor() const {
  return macroFrame_ && AfxIsLiveHost(macroFrame_) ? dynamic_cast<FrameMacroEditor*>(macroFrame_) : nullptr;
}

int FMAIN::OpenDocument(const char* path, uint32_t flags, int16_t face) {
  if (!path || !*path) return 0;
  std::string file(path);
  const std::filesystem::path asPath(file);
  if (strcasecmp(asPath.extension().c_str(), ".py") == 0) {
    // Macro files go to the macro editor, which the scripting part owns;
    // without the runtime they are left alone.
    if (FrameMacroEditor* editor = MacroEditor(); editor && ScriptingOn()) {
      editor->ShowMacroEditor();
      editor->OpenMacroFile(file);
    }
    return 0;
  }
  // A path in double quotes is the path inside them.
  if (!file.empty() && file.front() == '"') file.erase(0, 1);
  if (!file.empty() && file.back() == '"') file.pop_back();
  OPENFONTLIST& list = TheFontList();
  int index = -1;
  const int before = list.Count();
  const int result = list.OpenFont(file.c_str(), &index, face);
  if (result == kOpenHandled) {
    if (index < 0) return 1;
    if (AFXHost* window = FindFontWindow(index)) {
      if (auto* doc = dynamic_cast<FrameDocument*>(window)) doc->Expand();
      window->ActivateFrame();
    }
    return 1;
  }
  if (result < 0) {
    // The message names the file (a project opens several) when the
    // reader's detail does not.
    std::string& detail = list.failureDetail;
    if (detail.find(file) == std::string::npos) detail = detail.empty() ? file : file + ": " + detail;
    ShowOpenError(result);
    return 0;
  }
  if (flags & 4)
    if (FONT* font = list.GetCurrentFont()) StrAssign(&font->filePath, nullptr);
  // Several faces of a suitcase: a window for each.
  for (int i = before; i + 1 < list.Count(); ++i) {
    list.SetCurrent(i);
    OpenFontWindow();
  }
  AddRecentFileAndSelect(flags & 1 ? file.c_str() : nullptr);
  OpenFontWindow();
  // The faces a person took from a suitcase are fonts the open procedure
  // added, each of which gets the new-font macro; a font file opened as a
  // whole gets none.
  const FileKind kind = FileKind(OPENFONTLIST::KindFromExtension(file.c_str()));
  if (list.interactive && (kind == FileKind::kSuitcase || kind == FileKind::kDataForkSuitcase))
    for (int i = before; i < list.Count(); ++i) RunOpenMacro(list.GetFont(i));
  return 1;
}

void FMAIN::ShowOpenError(int code) {
  if (code >= 0 || code == kOpenHandled) return;
  OPENFONTLIST& list = TheFontList();
  const std::string detail = FailureText(OpenResultKey(code), list.failureDetail);
  list.failureDetail.clear();
  FrameMessage(this, FrameText("IDSD_OPEN_FAILED"), FrameFormat("IDSD_18", detail), "IDSD_OK", nullptr);
}

void FMAIN::AddRecentFileAndSelect(const char* path) {
  if (path && *path) {
    std::string copy(path);
    if (copy.size() > 2047) copy.resize(2047);
    try {
      if (AFXApplication* app = AfxGetApp()) app->AddRecentFile(copy.c_str());
    } catch (...) {
      // The recent-files list is a convenience: a failure there opens the font all the same.
    }
  }
  OPENFONTLIST& list = TheFontList();
  list.SetCurrent(list.Count() - 1);
  BroadcastToDocuments(kMsgPanelCommand, kPanelFontListChanged, 0);
}

AFXHost* FMAIN::OpenFontWindow() {
  AFXMDIWindow* active = GetActiveMDIWindow();
  auto* activeDoc = dynamic_cast<FrameDocument*>(active);
  uint32_t style = 0x40CF0000u;
  if (activeDoc && activeDoc->IsZoomed()) style |= kZoomedWindowStyle;
  AFXHost* window = MakeFrameObject(FrameObjectKind::kFontWindow, this, FrameText("IDSD_23").c_str(), style);
  if (!window) return nullptr;
  OPENFONTLIST& list = TheFontList();
  FONT* shown = list.Count() > 0 ? list.GetCurrentFont() : nullptr;
  PlaceDocumentWindow(window, shown ? shown->filePath : nullptr);
  window->SendMessage(kMsgSetFontIndex, WPARAM(list.Count() > 0 ? list.current : -1), 0);
  window->SendMessage(kMsgDefaultGlyph, WPARAM(options_->DefaultGlyph), 0);
  if (FONT* font = list.Count() > 0 ? list.GetCurrentFont() : nullptr) font->changed = FontWindowFontChanged;
  window->ShowWindow(5);
  window->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
  RefreshFontsPanel();
  return window;
}

AFXHost* FMAIN::FindFontWindow(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  if (index < 0) index = list.Count() > 0 ? list.current : -1;
  if (index < 0) return nullptr;
  return FindDocumentWindow([index](AFXMDIWindow* w) {
    return WindowKind(w) == kFontWindowKind && int32_t(w->SendMessage(kMsgQueryFontIndex)) == index;
  });
}

AFXMDIWindow* FMAIN::FindDocumentWindow(const std::function<bool(AFXMDIWindow*)>& fits) {
  std::vector<AFXMDIWindow*> seen;
  for (AFXMDIWindow* w = GetActiveMDIWindow(); w; w = GetNextMDIWindow(w)) {
    if (std::find(seen.begin(), seen.end(), w) != seen.end()) break;
    seen.push_back(w);
    if (fits(w)) return w;
  }
  // Windows the activation order does not reach yet (not shown).
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (std::find(seen.begin(), seen.end(), w) == seen.end() && fits(w)) return w;
  return nullptr;
}

LRESULT FMAIN::ActivateFontWindow(WPARAM index) {
  if (AFXHost* window = FindFontWindow(int32_t(index))) {
    if (auto* doc = dynamic_cast<FrameDocument*>(window)) doc->Expand();
    window->ActivateFrame();
  }
  return 0;
}

void FMAIN::OnFileOpen() {
  std::unique_ptr<CFramePanel> panel =
      MakeFramePanel(FramePanelKind::kOpenFont, true, "kzd", "", 0x881244u, "153", this);
  if (const char* folder = GetStoredDirectory("FontOpen")) panel->initialFolder = folder;
  if (panel->DoModal() != 900) return;
  std::vector<std::string> paths;
  int32_t position = 1;
  while (position > 0) {
    std::string path = panel->GetNextPathName(position);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  if (paths.empty()) return;
  SetStoredDirectory(FolderOf(paths.front()).c_str(), "FontOpen");
  for (const std::string& path : paths) OpenDocument(path.c_str(), 3, -1);
}

void FMAIN::OnImportSuitcase() {
  CFramePanel panel(true, "dfont", "", 0x1004u, "149", this);
  if (const char* folder = GetStoredDirectory("SuitcaseOpen")) panel.initialFolder = folder;
  if (panel.DoModal() != 900) return;
  const std::string path = panel.GetPathName();
  if (path.empty()) return;
  SetStoredDirectory(FolderOf(path).c_str(), "SuitcaseOpen");
  OpenDocument(path.c_str(), 3, -1);
}

void FMAIN::OnFileOpenInstalled() {
  FrameDialogRecord record;
  if (RunFrameDialog(FrameDialogKind::kOpenInstalled, this, record) != 900 || record.text.empty()) return;
  OpenDocument(record.text.c_str(), 3, int16_t(record.face));
}

void FMAIN::OpenNextPendingDocument() {
  if (pendingDocuments.empty()) return;
  const std::string path = pendingDocuments.front();
  pendingDocuments.erase(pendingDocuments.begin());
  OpenDocument(path.c_str(), 3, -1);
}

void FMAIN::OnFileNew() {
  OPENFONTLIST& list = TheFontList();
  std::unique_ptr<FONT> font;
  if (options_->Template_Use && options_->Template_Path[0]) {
    int code = 0;
    font.reset(list.ReadFontFile(options_->Template_Path, &code, -1, 0));
    if (font && code != 0 && code != kOpenHandled) font.reset();
    if (font) StrAssign(&font->filePath, nullptr);
  }
  if (!font) {
    font = std::make_unique<FONT>(1);
    font->MapCellsByEncoding();
  }
  list.AddFont(font.release(), nullptr);
  AddRecentFileAndSelect(nullptr);
  OpenFontWindow();
}

void FMAIN::OnFileRevert() {
  OPENFONTLIST& list = TheFontList();
  if (list.Count() == 0) return;
  const int index = list.current;
  FONT* font = list.GetCurrentFont();
  if (!font || !font->filePath || !*font->filePath) return;
  if (font->modified &&
      FrameMessage(this, FrameText("IDSD_CORVALE_WILL_RELOAD_THE_CURRENT_FONT"),
                   FrameText("IDSD_REVERT_CURRENT_FONT_TO_THE_LAST_SAVED_VERSION"), "IDS_YES", "IDS_NO") != 900)
    return;
  const std::string path = font->filePath;
  int code = 0;
  std::unique_ptr<FONT> read(list.ReadFontFile(path.c_str(), &code, -1, 0));
  font = list.GetFont(index);
  if (!read || (code != 0 && code != kOpenHandled) || !font) {
    // The font stays as it was; the person learns why the file did not read.
    ShowOpenError(code < 0 ? code : kOpenFileError);
    return;
  }
  font->Assign(read.get(), true);
  font->ClearGlyphModifiedFlags();
  // The file's layout data replaces the font's (the old goes with `read`).
  std::swap(font->otData, read->otData);
  StrAssign(&font->filePath, path.c_str());
  font->SetModified(0);
  font->ClearGlyphModifiedFlags();
  font->InvalidateNameIndex();
  if (AFXMDIWindow* active = GetActiveMDIWindow()) active->SendMessage(kMsgSetFontIndex, WPARAM(index), 0);
  SendMessage(kMsgFontChanged, WPARAM(index), 2);
  BroadcastToDocuments(kMsgFontMastersChanged, WPARAM(index), 0);
  SendMessage(kMsgSetMaster, 0, 0);
}
