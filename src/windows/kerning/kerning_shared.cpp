// What the kerning and metrics-class panels share.
#include "windows/kerning/kerning_shared.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_ctrl.h"
#include "controls/panels/field_helpers.h"
#include "framework/dialogs.h"
#include "framework/settings/file_paths.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font_naming.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/mm_design.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"
#include "windows/fontdialogs/class_panel.h"
#include "windows/fontwindow/chart_panels.h"
#include "windows/preview/host_geometry.h"

namespace {

// A class file is text: a file past this size is not one.
constexpr size_t kClassFileLimit = 16u << 20;
constexpr int32_t kMacRomanSlot = 9;

// One glyph's kerning as it was before a font-wide change.
struct KERNINGSNAPSHOT {
  KERNRIGHTLIST rights;
  std::unique_ptr<EXARRAY<short>> values;
};

void SwapKerning(GLYPH* g, KERNINGSNAPSHOT& s) {
  std::swap(g->kernRight, s.rights);
  EXARRAY<short>* held = s.values.release();
  s.values.reset(g->kernValues);
  g->kernValues = held;
}

bool SameKerning(const GLYPH* g, const KERNINGSNAPSHOT& s) {
  if (g->kernRight.count != s.rights.count) return false;
  for (int i = 0; i < s.rights.count; ++i)
    if (g->kernRight.data[i] != s.rights.data[i]) return false;
  if (!g->kernValues || !s.values) return !g->kernValues == !s.values || s.rights.count == 0;
  const size_t n = size_t(s.rights.count) * size_t(std::max(g->layers, 1));
  return std::equal(s.values->data, s.values->data + n, g->kernValues->data);
}

// Runs a change of many glyphs' kerning and records an undo step for each
// glyph whose kerning changed: the change runs first on the glyphs, then
// each changed glyph gets its old kerning back for the step to be taken,
// and its new kerning again.
template <typename Change>
void ChangeKerningWithUndo(FONT* font, Change&& change) {
  const int n = font->GlyphCount();
  std::vector<KERNINGSNAPSHOT> before(size_t(std::max(n, 0)));
  for (int g = 0; g < n; ++g)
    if (const GLYPH* glyph = font->GetGlyph(g)) {
      before[size_t(g)].rights = glyph->kernRight;
      if (glyph->kernValues) before[size_t(g)].values = std::make_unique<EXARRAY<short>>(*glyph->kernValues);
    }
  change();
  std::vector<int> changed;
  for (int g = 0; g < n; ++g)
    if (const GLYPH* glyph = font->GetGlyph(g); glyph && !SameKerning(glyph, before[size_t(g)])) changed.push_back(g);
  GLYPHCHANGES run(font, int(changed.size()));
  for (int g : changed) {
    GLYPH* glyph = font->GetGlyph(g);
    SwapKerning(glyph, before[size_t(g)]);
    run.Begin(g, kUndoMarked);
    SwapKerning(glyph, before[size_t(g)]);
    run.End(g);
  }
  run.Finish();
  font->SetModified(1);
  font->auxFlag = 1;
}

void AppendCodePage(const int32_t* table, std::vector<uint32_t>& codes) {
  if (!table) return;
  for (int c = 1; c <= 256; ++c)
    if (table[c] >= 0 && table[c] < 0x110000) codes.push_back(uint32_t(table[c]));
}

}  // namespace

std::string KerningText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

void GiveClassButtonIcons(AFXHost* panel, int32_t applyButton, int32_t newButton) {
  for (const auto& [id, icon, tip] :
       {std::tuple<int32_t, int16_t, const char*>{applyButton, 3418, "IDSD_APPLY_DEFINITION"},
        {newButton, 3480, "IDSD_NEW_CLASS"}})
    if (AFXHost* button = panel ? panel->GetDlgItem(id) : nullptr) {
      button->SetButtonIcon(icon);
      button->SetToolTipText(KerningText(tip).c_str());
    }
}

std::string KerningFormat(const char* key, const std::string& argument) { return FrameFormat(key, argument); }

std::string KerningFormat(const char* key, int32_t argument) {
  std::string text = KerningText(key);
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(argument));
  return text;
}

std::string TrimmedText(const char* text) {
  std::string s = text ? text : "";
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

void FillMasterNames(CComboBox& combo, const FONT* font, bool allMastersFirst) {
  GiveMenu(combo);
  combo.ResetContent();
  if (allMastersFirst) combo.AddString(KerningText("IDSD_APPLY_TO_ALL_MASTERS").c_str());
  for (int m = 0; font && m < font->LayerCount(); ++m) {
    const MMDESIGN* design = font->design;
    const std::string text = design && m < design->masterCount && design->masters[m].name[0]
                                 ? std::string(design->masters[m].name, strnlen(design->masters[m].name, 40))
                                 : "Master " + std::to_string(m + 1);
    combo.AddString(text.c_str());
  }
}

int32_t SetUpMasterSelector(AFXDialog* dialog, CComboBox& combo, int32_t selector, int32_t label, const FONT* font,
                            int32_t master, bool allMastersFirst) {
  const bool many = font && font->LayerCount() > 1;
  dialog->ShowDlgItem(selector, many ? 1 : 0);
  dialog->ShowDlgItem(label, many ? 1 : 0);
  if (!many) return 0;
  FillMasterNames(combo, font, allMastersFirst);
  const int32_t first = allMastersFirst ? 1 : 0;
  master = std::clamp(master, -first, font->LayerCount() - 1);
  combo.SetCurSel(master + first);
  return master;
}

void PlacePreview(AFXDialog* dialog, AFXHost* host, int32_t placeholder, int32_t id) {
  Rect r = TakePlaceholder(*dialog, placeholder);
  if (r.right <= r.left) r = Rect{0, 0, 100, 300};
  host->Create(0x50000000u, r, dialog, id);
}

std::string AskClassFilePath(AFXHost* parent, bool open, const char* folderKey, const char* filter) {
  CFramePanel panel(open, "vxc", "", open ? 0x1004u : 0x6u, filter, parent);
  if (const char* folder = GetStoredDirectory(folderKey)) panel.initialFolder = folder;
  if (panel.DoModal() != 900) return {};
  std::string path = panel.GetPathName();
  if (!open && std::filesystem::path(path).extension().empty()) path += ".vxc";
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), folderKey);
  return path;
}

void ReportClassFileError(AFXHost* parent, const char* key, const std::string& path) {
  FrameMessage(parent, KerningText(key), path, "IDSD_OK", nullptr);
}

bool WriteClassesTextFile(const FONT* font, const std::string& path) {
  if (!font) return false;
  std::string text;
  font->WriteClassesText(text);
  vx::SafeFile out(path);
  const bool written = out.IsOpen() && out.Write(text) && out.Commit();
  if (written) SetFileTypeAndCreator(path.c_str(), FourCC("TEXT"), FourCC("Vltx"));
  return written;
}

CLASSFILEKIND ReadClassFile(const std::string& path, const char* equivalenceExtension, std::string& text) {
  text.clear();
  if (!vx::ReadUserFile(path, &text, nullptr, kClassFileLimit)) return CLASSFILEKIND::kUnreadable;
  if (text.empty()) return CLASSFILEKIND::kEmpty;
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == equivalenceExtension) return CLASSFILEKIND::kEquivalence;
  // The classes text reader stops at a zero byte; such a file is no text.
  if (text.find('\0') != std::string::npos) return CLASSFILEKIND::kUnreadable;
  return CLASSFILEKIND::kClassesText;
}

int32_t& ClassImportFlag() { return CClassDlg::CreatedMissing(); }

CLASSFILEKIND ReadPanelClassFile(AFXHost* panel, const std::string& path, const char* equivalenceExtension,
                                 std::string& text) {
  const CLASSFILEKIND kind = ReadClassFile(path, equivalenceExtension, text);
  if (kind == CLASSFILEKIND::kUnreadable) ReportClassFileError(panel, "IDSD_NOT_A_CLASS_FILE", path);
  return kind;
}

void ReadClassesTextIntoFont(FONT* font, const std::string& text) {
  ClassImportFlag() = 0;
  font->ReadClassesText(int(text.size()) + 1, text.c_str(), CClassDlg::OnMissingGlyphNames);
}

void AnnounceClassesRead(AFXDialog* panel, FONT* font) {
  panel->SetDlgItemText(901, KerningText("IDSD_CLOSE").c_str());
  font->SetModified(1);
  font->auxFlag = 1;
  NotifyFontChanged(-1, ClassImportFlag() ? kFontChangedGlyphs : kFontChangedClasses);
}

bool NormalizeDefinition(const char* typed, char prefix, std::string& text, std::string& name, std::string& key) {
  text = TrimmedText(typed);
  if (text.empty()) return false;
  if (text[0] != prefix) text.insert(text.begin(), prefix);
  text = text.substr(0, size_t(kDefinitionBytes));
  char className[256] = {}, keyName[256] = {};
  FONT::GetClassName(className, 256, text.c_str());
  if (!className[0] || (className[0] == prefix && !className[1])) return false;
  name = className;
  key = FONT::GetClassKeyGlyphName(keyName, 256, text.c_str()) >= 0 ? keyName : "";
  return true;
}

int CompareClassRowsByKey(const FONT* font, int32_t keyA, int32_t keyB, intptr_t a, intptr_t b) {
  if (keyA != keyB) {
    const GLYPH* ga = font->GetGlyph(keyA);
    const GLYPH* gb = font->GetGlyph(keyB);
    if (!ga || !gb) return ga ? -1 : gb ? 1 : 0;
    const int c = CompareByLengthThenText(ga->name ? ga->name : "", gb->name ? gb->name : "");
    if (c != 0) return c;
  }
  char na[65] = {}, nb[65] = {};
  FONT::GetClassName(na, 65, font->classes.data[a]);
  FONT::GetClassName(nb, 65, font->classes.data[b]);
  return std::strcmp(na, nb);
}

void ExpandWithChosenTables(FONT* font, EXARRAY<KERNPAIRRECORD>& pairs) {
  pairs.count = 0;
  if (!font) return;
  const KERNEXPANSIONSEED& settings = KernExpansionSeed();
  const uint32_t f = settings.flags;
  std::vector<uint32_t> codes;
  std::vector<std::string> names;
  if (f & 2) {
    const int32_t cmap10 = AfxGetOptionsOrDefaults().TTECmap10;
    auto cmapPage = [&] {
      const CODEPAGE* page = cmap10 >= 2 ? CodePageAt(cmap10 - 2) : nullptr;
      AppendCodePage(page ? page->table : CodePageByIndex(kMacRomanSlot), codes);
    };
    auto chosenTables = [&] {
      const bool first = !(f & 12) && !settings.chosen.empty();
      if (!first) {
        cmapPage();
        return;
      }
      for (int32_t v : settings.chosen) {
        if (v >= 2 && v < 10000) {
          if (const CODEPAGE* page = CodePageAt(v - 2)) AppendCodePage(page->table, codes);
        } else if (v >= 10000) {
          const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
          if (v - 10000 >= records.count || !records.data[v - 10000].path) continue;
          ENCODING encoding;
          if (!encoding.Load(records.data[v - 10000].path)) continue;
          for (int c = 0; c < encoding.Count(); ++c)
            if (const char* name = encoding.GetName(c); name && *name) names.push_back(TrimmedText(name));
        }
      }
    };
    const bool cellTable = font->cellKind == FONT::ckCodePage && font->codeTable;
    if (cellTable && ((f & 8) || ((f & 4) && cmap10 == 1))) {
      for (int c = 0; c < 256; ++c)
        if (font->codeTable[c] >= 0) codes.push_back(uint32_t(font->codeTable[c]));
    } else if (f & 4) {
      cmapPage();
    } else {
      chosenTables();
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
  }
  std::vector<const char*> namePointers;
  for (const std::string& n : names) namePointers.push_back(n.c_str());
  font->ExpandClassKerning(pairs, f, settings.count, codes.empty() ? nullptr : codes.data(), int(codes.size()),
                           namePointers.empty() ? nullptr : namePointers.data(), int(namePointers.size()));
}

void ReplaceKerningWithPairs(FONT* font, const EXARRAY<KERNPAIRRECORD>& pairs) {
  if (!font) return;
  ChangeKerningWithUndo(font, [&] {
    font->ClearAllKerning();
    for (int i = 0; i < pairs.count; ++i) {
      const KERNPAIRRECORD& p = pairs.data[i];
      GLYPH* left = font->GetGlyph(p.left);
      if (!left) continue;
      left->AppendKerningPair(p.right, p.values[0], 0);
      short* v = left->kernValues->GetAt(left->kernRight.count - 1);
      for (int l = 0; l < left->layers && l < 16; ++l) v[l] = short(p.values[l]);
    }
  });
}

void RemoveCoveredMemberPairs(FONT* font) {
  if (!font) return;
  ChangeKerningWithUndo(font, [&] { font->RemoveClassCoveredPairs(1); });
}

int32_t FindClassRow(const CListCtrl& list, int32_t classIndex) {
  for (int32_t r = 0; r < list.GetItemCount(); ++r)
    if (int32_t(list.GetItemData(r)) == classIndex) return r;
  return -1;
}

void CountChecks(const CListCtrl& list, int32_t& checked, int32_t& unchecked) {
  checked = unchecked = 0;
  for (int32_t r = 0; r < list.GetItemCount(); ++r) (list.GetCheck(r) ? checked : unchecked)++;
}

// ---- CClassPanelBase ----

CClassPanelBase::CClassPanelBase(int32_t templateId, AFXHost* parent, char prefix, bool allMastersFirst,
                                 const CLASSFILES& files, std::span<const PANELCOMMANDBUTTON> buttons)
    : AFXDialog(templateId, parent),
      prefix_(prefix),
      allMastersFirst_(allMastersFirst),
      files_(files),
      buttons_(buttons) {}

CClassPanelBase::~CClassPanelBase() = default;

int CClassPanelBase::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  GiveClassButtonIcons(this, kApplyDefinition, kNewClass);
  master = SetUpMasterSelector(this, masters_, kMasterSelector, kMasterLabel, font, master, allMastersFirst_);
  return 1;
}

void CClassPanelBase::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kMasterSelector, masters_);
    bound_ = true;
  }
  DDX_Text(dx, kDefinition, definitionText);
}

bool CClassPanelBase::ClassRow(int32_t i, std::string& text, int32_t& key) const {
  key = -1;
  if (!font || i < 0 || i >= font->classes.count) return false;
  const char* def = font->classes.data[i];
  char name[256] = {}, keyName[256] = {};
  FONT::GetClassName(name, 256, def);
  int g = -1;
  if (name[0] != prefix_ || FONT::GetClassKeyGlyphName(keyName, 256, def) < 0 || !keyName[0] ||
      !font->FindGlyphByName(keyName, &g, 1) || g < 0)
    return false;
  key = g;
  text = std::string(name) + ", " + keyName;
  return true;
}

void CClassPanelBase::ShowDefinition(int32_t classIndex) {
  if (!font || classIndex < 0 || classIndex >= font->classes.count) return;
  const char* def = font->classes.data[classIndex];
  definitionText = def ? def : "";
  SetDlgItemText(kDefinition, definitionText.c_str());
}

int32_t CClassPanelBase::AddEmptyClass() {
  definitionText = std::string(1, prefix_) + "new: ";
  SetDlgItemText(kDefinition, definitionText.c_str());
  const int32_t c = font->classes.count;
  font->AddClass(definitionText.c_str());
  font->UpdateKeyGlyphClasses();
  font->SetModified(1);
  return c;
}

bool CClassPanelBase::StoreDefinition(int32_t c, int32_t& key, std::string& row) {
  key = -1;
  definitionText = GetDlgItemText(kDefinition);
  std::string text, name, keyName;
  if (!NormalizeDefinition(definitionText.c_str(), prefix_, text, name, keyName)) return false;
  if (!keyName.empty()) {
    int g = -1;
    if (!font->FindGlyphByName(keyName.c_str(), &g, 1) || g < 0) return false;
    key = g;
    row = name + ", " + keyName;
  }
  StrFree(&font->classes.data[c]);
  font->classes.data[c] = StrDup(text.c_str());
  font->SetModified(1);
  if (key >= 0) definitionText = text.c_str();
  return true;
}

int32_t CClassPanelBase::ChosenMaster() const { return std::max(0, masters_.GetCurSel()) - (allMastersFirst_ ? 1 : 0); }

void CClassPanelBase::MakeCurrent(CListCtrl& list, int32_t& current, int32_t row) {
  const int32_t saved = filling;
  filling = 1;
  if (current >= 0 && current != row) list.SetItemState(current, 0, kSelectedFocused);
  list.SetItemState(row, kSelectedFocused, kSelectedFocused);
  filling = saved;
  current = row;
}

void CClassPanelBase::SortRows(CListCtrl& list, int32_t& current, int (*compare)(intptr_t, intptr_t, intptr_t)) {
  const int32_t saved = filling;
  filling = 1;
  list.SortItems(compare, 0);
  filling = saved;
  int32_t at = list.GetFirstSelectedItemPosition();
  const int32_t selected = at > 0 ? list.GetNextSelectedItem(at) : -1;
  if (selected >= 0) current = selected;
  if (current >= 0) list.EnsureVisible(current);
}

int32_t CClassPanelBase::FollowRowChange(CListCtrl& list, int32_t& current, int32_t row, uint32_t newState,
                                         uint32_t oldState, int32_t& check) {
  check = 0;
  if (row < 0 || row >= list.GetItemCount()) return -1;
  check = list.GetCheck(row);
  if ((newState ^ oldState) & kLCLCSelected) {
    if (newState & kLCLCSelected) current = row;
  } else if (check && row != current) {
    MakeCurrent(list, current, row);
  }
  return int32_t(list.GetItemData(row));
}

void CClassPanelBase::AnnounceListRow(const CListCtrl& list, int32_t row) const {
  if (font && row >= 0 && row < list.GetItemCount())
    SendFrameSetting(kSettingShowClass, intptr_t(list.GetItemData(row)));
}

void CClassPanelBase::OpenClassFile() {
  if (!font) return;
  const std::string path = AskClassFilePath(this, true, files_.folderKey, files_.filter);
  if (!path.empty()) LoadClassFile(path);
}

void CClassPanelBase::SaveClassFile() {
  if (!font || !HasRows()) return;
  const std::string path = AskClassFilePath(this, false, files_.folderKey, files_.filter);
  if (!path.empty() && !WriteClassFile(path)) ReportClassFileError(this, "IDSD_CANNOT_WRITE_CLASS_FILE", path);
}

bool CClassPanelBase::WriteClassFile(const std::string& path) {
  if (!font) return false;
  StoreInFont();
  return WriteClassesTextFile(font, path);
}

void CClassPanelBase::LoadClassFile(const std::string& path) {
  if (!font) return;
  std::string text;
  const CLASSFILEKIND kind = ReadPanelClassFile(this, path, files_.equivalenceExtension, text);
  if (kind == CLASSFILEKIND::kUnreadable || kind == CLASSFILEKIND::kEmpty) return;
  if (kind == CLASSFILEKIND::kEquivalence) {
    ReadEquivalence(text);
    SendPanelCommand(kPanelClassListChanged, -1);
    NotifyFontChanged(-1, kFontChangedClasses);
    return;
  }
  ReadClassesTextIntoFont(font, text);
  FillRows();
  AnnounceClassesRead(this, font);
}

bool CClassPanelBase::RunCommand(uint32_t n) {
  int32_t check = -1;
  const int32_t state = CommandState(n, check);
  if (state < 0) return false;
  if (state == 0) return true;
  if (n == files_.openCommand)
    OpenClassFile();
  else if (n == files_.saveCommand)
    SaveClassFile();
  else
    RunPanelCommand(n);
  UpdateButtons();
  return true;
}

int32_t CClassPanelBase::CommandState(uint32_t n, int32_t& check) {
  if (n == files_.openCommand) return font ? 1 : 0;
  if (n == files_.saveCommand) return font && HasRows() ? 1 : 0;
  return PanelCommandState(n, check);
}

void CClassPanelBase::UpdateButtons() {
  for (const PANELCOMMANDBUTTON& b : buttons_) {
    int32_t check = -1;
    if (FindChildPane(b.id)) EnableDlgItem(b.id, CommandState(b.command, check) > 0);
  }
}

bool CClassPanelBase::RoutePanelMessage(uint32_t message, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kNewClass))) {
    AddClass();
    return true;
  }
  if (message == (kMsgControlNotify | uint32_t(kApplyDefinition))) {
    ApplyDefinition();
    return true;
  }
  for (const PANELCOMMANDBUTTON& b : buttons_)
    if (message == (kMsgControlNotify | uint32_t(b.id))) return RunCommand(b.command);
  return RouteCommandMessage(
      message, lParam, [&](uint32_t n) { return RunCommand(n); },
      [&](uint32_t n, int32_t& check) { return CommandState(n, check); });
}
