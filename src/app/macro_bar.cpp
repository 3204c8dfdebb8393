// The tables behind the macro bar: the sub-folders of the Macros folders,
// the macro files of the chosen folder (one entry per menu name, a later
// Macros folder replacing an earlier one's file), the scripted tools
// (event macros of kind 2000, imported at start), the run and edit
// commands, and the ten quick-macro slots stored as "Macro0".."Macro9".
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/macro_bar_window.h"
#include "base/sys_utils.h"
#include "controls/panels/property_sheet.h"
#include "controls/tool_tips.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/file_access.h"
#include "platform/kit/controls.h"

namespace fs = std::filesystem;

namespace {

// Menu names keep at most this many characters.
constexpr size_t kMaxMacroName = 255;
constexpr int32_t kSlotCount = 10;
// The event-macro kind of scripted tools.
constexpr int32_t kToolMacroKind = 2000;

bool SameNameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A module name Python can import as it stands: an ASCII identifier. The
// name is handed to the import machinery as a name, never formatted into
// script text.
bool IsModuleIdentifier(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<fs::path> SortedChildren(const fs::path& folder, bool folders) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (folders ? it->is_directory(ec) : it->is_regular_file(ec)) out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

CProfileStore* Store() { return AfxGetProfileStore(); }

// "No macros: put .py files in ~/…/Macros" (the user's folder, the home
// folder written as "~").
std::string MacroFolderHint() {
  std::string folder = UserMacroFolder();
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::string prefix = fs::path(home).string() + "/";
    if (folder.rfind(prefix, 0) == 0) folder = "~/" + folder.substr(prefix.size());
  }
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return FrameFormat("IDSD_NO_MACROS_HINT", folder);
}

}  // namespace

int FMAIN::AddMacroFile(const std::string& path) {
  if (!scriptingOn_ || !vx::FileExists(path)) return 0;
  char title[2048];
  ReadMacroTitle(path.c_str(), title, sizeof title);
  std::string name = title;
  if (name.size() > kMaxMacroName) name.resize(kMaxMacroName);
  for (MacroFile& file : macroFiles_) {
    if (SameNameNoCase(file.name, name)) {
      file = {path, name};
      return 1;
    }
  }
  macroFiles_.push_back({path, name});
  return 1;
}

void FMAIN::FillMacroList(const std::string& folder) {
  if (!scriptingOn_) return;
  const std::string sub = folder.empty() ? "" : folder + "/";
  for (const std::string& root : MacroFolderList())
    for (const fs::path& file : SortedChildren(root + sub, false))
      if (MatchWildcard("*.py", file.filename().c_str())) AddMacroFile(file.string());
  selectedMacro = macroFiles_.empty() ? -1 : 0;
}

void FMAIN::BuildMacroBar() {
  macroFolders_.clear();
  macroTools_.clear();
  if (!scriptingOn_) {
    FillMacroBarMenus();
    return;
  }
  for (const std::string& root : MacroFolderList()) {
    for (const fs::path& sub : SortedChildren(root, true)) {
      std::string name = sub.filename().string();
      if (SameNameNoCase(name, "system")) continue;
      if (name.size() > kMaxMacroName) name.resize(kMaxMacroName);
      if (std::none_of(macroFolders_.begin(), macroFolders_.end(),
                       [&](const std::string& f) { return SameNameNoCase(f, name); }))
        macroFolders_.push_back(name);
    }
  }
  // The stored folder, when it is still there (the top level is "").
  if (!macroFolder_.empty() &&
      std::find(macroFolders_.begin(), macroFolders_.end(), macroFolder_) == macroFolders_.end())
    macroFolder_.clear();
  macroFiles_.clear();
  FillMacroList(macroFolder_);
  // The stored macro, when the list has it.
  if (!macroName_.empty()) {
    auto it =
        std::find_if(macroFiles_.begin(), macroFiles_.end(), [&](const MacroFile& f) { return f.name == macroName_; });
    if (it == macroFiles_.end())
      macroName_.clear();
    else
      selectedMacro = int32_t(it - macroFiles_.begin());
  }
  // Scripted tools: each module is imported once, by its name.
  EventMacroTable* table = AfxGetMacroTable();
  if (CountRecordsWithKey(table, kToolMacroKind) > 0) {
    const bool wasRunning = scriptRunning_;
    scriptRunning_ = true;
    for (int32_t i = FindNextRecordWithKey(table, kToolMacroKind, true); i >= 0;
         i = FindNextRecordWithKey(table, kToolMacroKind, false)) {
      const MACRORECORD& record = *table->records[size_t(i)];
      const std::string module = record.baseName;
      currentScriptPath_.clear();
      if (!IsModuleIdentifier(module)) {
        AppendOutputText("The tool module \"" + module + "\" is not imported: its name is not an identifier\n");
        continue;
      }
      if (Scripting().importModule) Scripting().importModule(module);
      if (record.title[0]) macroTools_.push_back({i, module, record.title});
    }
    scriptRunning_ = wasRunning;
  }
  // The stored tool, else the first; its module is the script tool's.
  auto tool = std::find_if(macroTools_.begin(), macroTools_.end(),
                           [&](const MacroTool& t) { return t.title == macroToolName_; });
  if (tool == macroTools_.end()) {
    macroToolName_.clear();
    tool = macroTools_.begin();
  }
  scriptToolModule_ = tool == macroTools_.end() ? std::string() : tool->module;
  FillMacroBarMenus();
}

void FMAIN::FillMacroBarMenus() {
  // The bar's pop-ups exist only while the bar is shown.
  if (!CMacroBarDlg::FindBarPane()) {
    macroBar_.reset();
    return;
  }
  if (!macroBar_) macroBar_ = std::make_unique<CMacroBarDlg>(this);
  if (!macroBar_->Bind()) return;
  if (CComboBox* folders = macroBar_->Popup(kMacroFolderMenuID)) {
    folders->ResetContent();
    if (scriptingOn_) {
      folders->AddString(FrameText("IDSD_TOP_LEVEL").c_str());
      for (const std::string& folder : macroFolders_) folders->AddString(folder.c_str());
      const auto at = std::find(macroFolders_.begin(), macroFolders_.end(), macroFolder_);
      folders->SetCurSel(macroFolder_.empty() || at == macroFolders_.end() ? 0
                                                                           : 1 + int32_t(at - macroFolders_.begin()));
    }
  }
  if (CComboBox* macros = macroBar_->Popup(kMacroListID)) {
    macros->ResetContent();
    for (const MacroFile& file : macroFiles_) macros->AddString(file.name.c_str());
    macros->SetCurSel(selectedMacro < int32_t(macroFiles_.size()) ? selectedMacro : -1);
    // With none, the list says where the person's macros go (choosing that
    // line runs nothing).
    if (scriptingOn_ && macroFiles_.empty() && macroFolder_.empty()) {
      const std::string hint = MacroFolderHint();
      macros->AddString(hint.c_str());
      macros->SetCurSel(0);
      // The pop-up's face is narrow: its tip tells the whole line.
      if (LPane* pane = macros->GetPane()) SetPaneToolTip(pane, hint);
    } else if (LPane* pane = macros->GetPane()) {
      SetPaneToolTip(pane, "");  // an empty tip never shows
    }
  }
  if (CComboBox* tools = macroBar_->Popup(kMacroToolsMenuID)) {
    tools->ResetContent();
    int32_t chosen = macroTools_.empty() ? -1 : 0;
    for (size_t k = 0; k < macroTools_.size(); ++k) {
      tools->AddString(macroTools_[k].title.c_str());
      if (macroTools_[k].title == macroToolName_) chosen = int32_t(k);
    }
    tools->SetCurSel(chosen);
  }
  OnMacroAssignMenu(kMacroAssignMenuID);
}

int32_t FMAIN::OnMacroAssignMenu(uint32_t menuCommand) {
  // Only the assign menu is filled as it opens; the slots may have
  // changed since the bar was filled.
  if (menuCommand != uint32_t(kMacroAssignMenuID) || !macroBar_ || !macroBar_->GetPane()) return 0;
  CComboBox* assign = macroBar_->Popup(kMacroAssignMenuID);
  if (!assign) return 0;
  // Cancel, a separator, then the ten slots with their keys (Shift
  // Option and the digit).
  assign->ResetContent();
  assign->AddString(FrameText("IDSD_CANCEL").c_str());
  assign->AddString("-");
  auto* pane = dynamic_cast<LPopupButton*>(assign->GetPane());
  MenuRef menu = pane ? pane->GetMacMenuH() : nullptr;
  if (menu) ChangeMenuItemAttributes(menu, 2, kMenuItemAttrSeparator, 0);
  for (int32_t k = 0; k < kSlotCount; ++k) {
    const CRefString& name = macroSlots_[1][size_t(k)];
    assign->AddString(macroSlots_[0][size_t(k)].IsEmpty() ? FrameText("IDSD_EMPTY").c_str() : name.c_str());
    if (!menu) continue;
    SetItemCmd(menu, MenuItemIndex(k + 3), CharParameter('0' + k));
    SetMenuItemModifiers(menu, MenuItemIndex(k + 3), kMenuShiftModifier | kMenuOptionModifier | kMenuNoCommandModifier);
  }
  assign->SetCurSel(0);
  return 0;
}

void FMAIN::OnMacroBarChoice(int32_t control, int32_t item) {
  switch (control) {
    case kMacroFolderMenuID:
      // Item 0 is the top level.
      if (item == 0)
        SelectMacroFolder("");
      else if (item > 0 && item <= int32_t(macroFolders_.size()))
        SelectMacroFolder(macroFolders_[size_t(item - 1)]);
      break;
    case kMacroListID:
      if (item < 0 || item >= int32_t(macroFiles_.size())) break;
      selectedMacro = item;
      macroName_ = macroFiles_[size_t(item)].name;
      break;
    case kMacroToolsMenuID:
      if (item < 0 || item >= int32_t(macroTools_.size())) break;
      macroToolName_ = macroTools_[size_t(item)].title;
      SetScriptToolModule(macroTools_[size_t(item)].module);
      break;
    case kMacroAssignMenuID:
      // Cancel and the separator come before slot 0.
      if (item >= 2) AssignMacroSlot(item - 2);
      if (macroBar_)
        if (CComboBox* assign = macroBar_->Popup(kMacroAssignMenuID)) assign->SetCurSel(0);
      break;
    default:
      break;
  }
}

void FMAIN::SelectMacroFolder(const std::string& folder) {
  if (folder == macroFolder_) return;
  macroFolder_ = folder;
  macroFiles_.clear();
  FillMacroList(folder);
  FillMacroBarMenus();
}

void FMAIN::RefreshMacroList() {
  if (!scriptingOn_) return;
  const std::string shown =
      selectedMacro >= 0 && selectedMacro < int32_t(macroFiles_.size()) ? macroFiles_[size_t(selectedMacro)].name : "";
  macroFiles_.clear();
  FillMacroList(macroFolder_);
  const auto kept =
      std::find_if(macroFiles_.begin(), macroFiles_.end(), [&](const MacroFile& f) { return f.name == shown; });
  if (kept != macroFiles_.end()) selectedMacro = int32_t(kept - macroFiles_.begin());
  FillMacroBarMenus();
}

void FMAIN::OnMacroCallRun() {
  if (!scriptingOn_ || scriptRunning_ || selectedMacro < 0 || selectedMacro >= int32_t(macroFiles_.size())) return;
  RunScriptFile(macroFiles_[size_t(selectedMacro)].path);
}

void FMAIN::OnMacroCallEdit(bool optionHeld) {
  if (!scriptingOn_ || selectedMacro < 0 || selectedMacro >= int32_t(macroFiles_.size())) return;
  const std::string& path = macroFiles_[size_t(selectedMacro)].path;
  // The user's own editor, started without a shell.
  if (options_->EnableExtPythonEditor && options_->ExtPythonEditor[0] && optionHeld &&
      OpenDocumentWithApp(options_->ExtPythonEditor, path.c_str()) == 0)
    return;
  // The macro editor opens the file (its frame comes from the frame table).
  SendMessage(kMsgOpenDocument, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

void FMAIN::AssignMacroSlot(int32_t slot) {
  if (slot < 0 || slot >= kSlotCount || selectedMacro < 0 || selectedMacro >= int32_t(macroFiles_.size())) return;
  const MacroFile& file = macroFiles_[size_t(selectedMacro)];
  // A macro sits on one slot at most.
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (k != slot && !macroSlots_[1][size_t(k)].IsEmpty() && macroSlots_[1][size_t(k)].ToStdString() == file.name) {
      macroSlots_[0][size_t(k)] = "";
      macroSlots_[1][size_t(k)] = "";
    }
  }
  macroSlots_[0][size_t(slot)] = file.path;
  macroSlots_[1][size_t(slot)] = file.name;
  FillMacroBarMenus();
}

void FMAIN::RunMacroSlot(int32_t slot) {
  if (!scriptingOn_ || slot < 0 || slot >= kSlotCount || macroSlots_[0][size_t(slot)].IsEmpty()) return;
  RunScriptFile(macroSlots_[0][size_t(slot)].ToStdString());
}

void FMAIN::SaveMacroSlots() {
  CProfileStore* store = Store();
  if (!scriptingOn_ || !store) return;
  for (int32_t n = 0; n < kSlotCount; ++n) {
    const std::string key = "Macro" + std::to_string(n);
    const CRefString& path = macroSlots_[0][size_t(n)];
    const std::string value = path.IsEmpty() ? "" : path.ToStdString() + ";" + macroSlots_[1][size_t(n)].ToStdString();
    store->WriteString("Options", key.c_str(), value.c_str());
  }
}

void FMAIN::LoadMacroSlots() {
  CProfileStore* store = Store();
  if (!scriptingOn_ || !store) return;
  for (int32_t n = 0; n < kSlotCount; ++n) {
    const std::string key = "Macro" + std::to_string(n);
    const std::string value = store->GetString("Options", key.c_str(), "").ToStdString();
    if (value.empty()) continue;
    macroSlots_[0][size_t(n)] = "";
    macroSlots_[1][size_t(n)] = "";
    const size_t semicolon = value.find(';');
    if (semicolon == std::string::npos) continue;
    const std::string path = value.substr(0, semicolon);
    if (!vx::FileExists(path)) continue;
    macroSlots_[0][size_t(n)] = path;
    macroSlots_[1][size_t(n)] = value.substr(semicolon + 1);
  }
}
