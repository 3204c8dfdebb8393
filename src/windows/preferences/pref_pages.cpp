// The program, font window, glyph window and metrics window pages of the
// Preferences dialog, and the page factory.
#include "windows/preferences/pref_pages.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "controls/buttons/font_popup.h"
#include "controls/panels/property_sheet.h"
#include "controls/tool_tips.h"
#include "framework/file_dialog.h"
#include "framework/font_dialog.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "graphics/stock_objects.h"
#include "model/encoding/glyph_groups.h"
#include "platform/file_access.h"
#include "platform/kit/nav_services.h"
#include "platform/qd/qd_text.h"
#include "windows/preferences/pref_helpers.h"
#include "windows/preview/sample_wnd.h"

using pref::Bit;
using pref::CopyField;
using pref::kClick;
using pref::SetBit;

namespace {

// A colour button and a colour of the record: the button shows red,
// green and blue. A colour left as it was keeps every byte of the record,
// its alpha included; a colour the person picks is opaque.
void ExchangeColor(CDataExchange* dx, CColorButton& button, OPTIONCOLOR& color) {
  if (!button.GetPane()) return;
  if (dx->m_bSaveAndValidate) {
    const COLORWORD shown = button.GetColor();
    const OPTIONCOLOR picked{0xFF, ColorRed(shown), ColorGreen(shown), ColorBlue(shown)};
    if (picked.red != color.red || picked.green != color.green || picked.blue != color.blue) color = picked;
  } else {
    button.SetColor(MakeColorWord(0xFF, color.red, color.green, color.blue));
  }
}

}  // namespace

// Rows --------------------------------------------------------------------------

CPref_Rows::CPref_Rows(int32_t templateId, AFXHost* parent, std::vector<Row> rows)
    : CPref_Core(templateId, parent), rows_(std::move(rows)), values_(rows_.size(), 0) {}

int32_t& CPref_Rows::Value(int32_t control) {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].control == control) return values_[i];
  none_ = 0;
  return none_;
}

void CPref_Rows::DoDataExchange(CDataExchange* dx) {
  for (size_t i = 0; i < rows_.size(); ++i) switch (rows_[i].kind) {
      case kValue:
        DDX_Value(dx, rows_[i].control, values_[i]);
        break;
      case kPopup:
        DDX_CBIndex(dx, rows_[i].control, values_[i]);
        break;
      case kNumber:
        DDX_EditNumber(dx, rows_[i].control, values_[i]);
        break;
    }
}

void CPref_Rows::LoadFromOptions() {
  if (!options) return;
  for (size_t i = 0; i < rows_.size(); ++i) values_[i] = options->*rows_[i].field;
}

void CPref_Rows::StoreToOptions() {
  if (!options) return;
  for (size_t i = 0; i < rows_.size(); ++i) options->*rows_[i].field = values_[i];
}

// Font pop-ups ------------------------------------------------------------------

int CFontPreviewCombo::AttachChild(LPane* pane) {
  if (!CComboBox::AttachChild(pane)) return 0;
  if (auto* fonts = dynamic_cast<LFontPopup*>(pane)) fonts->FillMenu(FillMode());
  return 1;
}

uint32_t CFontPreviewCombo::FillMode() const { return kFontPopupItemsInOwnFont | kFontPopupRomanOnly; }
uint32_t CMonoFontPreviewCombo::FillMode() const { return kFontPopupItemsInOwnFont | kFontPopupMonospacedOnly; }

void DDX_FontName(CDataExchange* dx, int32_t id, CRefString& text) {
  auto* popup = dynamic_cast<LFontPopup*>(dx->m_pDlgWnd->FindChildPane(id));
  if (!popup) return;
  if (dx->m_bSaveAndValidate) {
    text = popup->GetDescriptorText().c_str();
  } else {
    // A generic name ("monospace") shows as the family that draws it.
    StBroadcastingStopper quiet(popup);
    popup->SetDescriptorText(FontFamilyOfName(text.c_str()));
  }
}

// The factory -------------------------------------------------------------------

CPref_Core* CPreferencesDlg::CreatePage(int32_t id, AFXHost* parent) {
  switch (id) {
    case 491:
      return new CPref_Save(parent);
    case 492:
      return new CPref_Fonts(parent);
    case 493:
      return new CPref_FontWindow(parent);
    case 494:
      return new CPref_FontCell(parent);
    case 495:
      return new CPref_EPS(parent);
    case 496:
      return new CPref_Glyph(parent);
    case 497:
      return new CPref_Glyph_Dim(parent);
    case 498:
      return new CPref_ShapeProbe(parent);
    case 499:
      return new CPref_Optimize(parent);
    case 500:
      return new CPref_Glyph_Colors(parent);
    case 501:
      return new CPref_Glyph_Groups(parent);
    case 502:
      return new CPref_Glyph_Tracking(parent);
    case 503:
      return new CPref_KernExport(parent);
    case 504:
      return new CPref_MM(parent);
    case 505:
      return new CPref_DSIG(parent);
    case 508:
      return new CPref_OpenType(parent);
    case 509:
      return new CPref_Python(parent);
    case 510:
      return new CPref_T1Autohinting(parent);
    case 511:
      return new CPref_T1Export(parent);
    case 512:
      return new CPref_T1Import(parent);
    case 513:
      return new CPref_Template(parent);
    case 514:
      return new CPref_Trace(parent);
    case 515:
      return new CPref_TracePath(parent);
    case 516:
      return new CPref_TTExport(parent);
    case 517:
      return new CPref_TTF_Export(parent);
    case 518:
      return new CPref_TTF_Enc(parent);
    case 519:
      return new CPref_CFF(parent);
    case 520:
      return new CPref_TTHinting(parent);
    case 521:
      return new CPref_TTImport(parent);
    case 522:
      return new CPref_TTF_Import(parent);
    case 523:
      return new CPref_UI(parent);
    case 2894:
      return new CPref_MetricsOptions(parent);
    case 2895:
      return new CPref_MetricsColors(parent);
    default:
      return nullptr;
  }
}

// Interface ---------------------------------------------------------------------

CPref_UI::CPref_UI(AFXHost* parent)
    : CPref_Rows(9301, parent,
                 {{1574, &OPTIONS::UnicodeStrings, kValue},
                  {1575, &OPTIONS::OpenOutput, kValue},
                  {1573, &OPTIONS::EnableTooltips, kValue},
                  {1576, &OPTIONS::EnableStickPanels, kValue},
                  {1578, &OPTIONS::HideToolbars, kValue}}) {}

int CPref_UI::OnInitDialog() {
  CPref_Core::OnInitDialog();
  GreyWithReason(1574, "IDSD_PREF_ALWAYS_UNICODE_HERE");
  return 0;
}

void CPref_UI::DoDataExchange(CDataExchange* dx) {
  CPref_Rows::DoDataExchange(dx);
  DDX_Text(dx, 2248, fileOpenSample);
}

void CPref_UI::LoadFromOptions() {
  if (!options) return;
  CPref_Rows::LoadFromOptions();
  fileOpenSample = options->FileOpenSample;
}

void CPref_UI::StoreToOptions() {
  if (!options) return;
  CPref_Rows::StoreToOptions();
  CopyField(options->FileOpenSample, fileOpenSample.c_str());
  SetToolTipsEnabled(options->EnableTooltips != 0);
}

void CPref_UI::ApplyOptions() { SendToMainWindow(kMsgPanelCommand, kPanelApplyTextFonts, 0); }

// Fonts -------------------------------------------------------------------------

namespace {
constexpr int32_t kFontDisplays[3] = {2317, 2319, 2323};
constexpr int32_t kFontChoose[3] = {2318, 2320, 2324};
constexpr int32_t kFontDefault[3] = {3318, 3320, 3324};
// The desktop's own family (fontconfig's choice for the generic name).
const char* const kFontDefaultFaces[3] = {"sans-serif", "sans-serif", "sans-serif"};
constexpr int32_t kFontDefaultSizes[3] = {100, 90, 70};

// What a setting naming a font shows: the family that draws it (the
// desktop's for a generic name).
std::string ShownFamily(const CRefString& face) { return FontFamilyOfName(face.c_str()); }
}  // namespace

CPref_Fonts::CPref_Fonts(AFXHost* parent) : CPref_Core(9308, parent) {}

std::string CPref_Fonts::Display(const CRefString& face, int32_t size) {
  char text[128];
  std::snprintf(text, sizeof text, "%s, %.1f", ShownFamily(face).c_str(), double(size) / 10.0);
  return text;
}

void CPref_Fonts::LoadFromOptions() {
  if (!options) return;
  macroFace = macroFaceToStore = options->MacroFontName;
  outputFace = outputFaceToStore = options->OutputFontName;
  const char* faces[3] = {options->FontRulerName, options->FontPanelName, options->FontSmallName};
  const int32_t sizes[3] = {options->FontRulerSize, options->FontPanelSize, options->FontSmallSize};
  for (int k = 0; k < 3; ++k) {
    fonts[size_t(k)].face = faces[k];
    fonts[size_t(k)].size = sizes[k];
    fonts[size_t(k)].display = Display(fonts[size_t(k)].face, sizes[k]).c_str();
  }
}

void CPref_Fonts::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, 2249, macroPopup_);
    DDX_Control(dx, 2250, outputPopup_);
    bound_ = true;
  }
  DDX_FontName(dx, 2249, macroFace);
  DDX_FontName(dx, 2250, outputFace);
  for (int k = 0; k < 3; ++k) DDX_Text(dx, kFontDisplays[k], fonts[size_t(k)].display);
}

void CPref_Fonts::SetDefault(int which) {
  InterfaceFont& f = fonts[size_t(which)];
  f.face = kFontDefaultFaces[which];
  f.size = kFontDefaultSizes[which];
  f.display = Display(f.face, f.size).c_str();
  if (GetPane()) SetDlgItemText(kFontDisplays[which], f.display.c_str());
}

void CPref_Fonts::ChooseFont(int which) {
  InterfaceFont& f = fonts[size_t(which)];
  LOGFONT record;
  CopyField(record.lfFaceName, ShownFamily(f.face).c_str());
  record.lfHeight = f.size;
  CFontDialog chooser(&record, 0, this);
  if (chooser.DoModal() != 900) return;
  f.face = chooser.GetFaceName();
  f.size = chooser.GetSizeTenths();
  f.display = Display(f.face, f.size).c_str();
  SetDlgItemText(kFontDisplays[which], f.display.c_str());
}

LRESULT CPref_Fonts::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const int32_t id = int32_t(message & 0xFFFF);
  if ((message & 0xFFFF0000u) == kMsgControlNotify) {
    if (id == 2249 || id == 2250) {
      UpdateData(true);
      (id == 2249 ? macroFaceToStore : outputFaceToStore) = id == 2249 ? macroFace : outputFace;
      return 1;
    }
    for (int k = 0; k < 3; ++k) {
      if (id == kFontChoose[k]) {
        ChooseFont(k);
        return 1;
      }
      if (id == kFontDefault[k]) {
        SetDefault(k);
        return 1;
      }
    }
  }
  return CPref_Core::WindowProc(message, wParam, lParam);
}

void CPref_Fonts::StoreToOptions() {
  if (!options) return;
  CopyField(options->MacroFontName, macroFaceToStore.c_str());
  CopyField(options->OutputFontName, outputFaceToStore.c_str());
  CopyField(options->FontRulerName, fonts[0].face.c_str());
  CopyField(options->FontPanelName, fonts[1].face.c_str());
  CopyField(options->FontSmallName, fonts[2].face.c_str());
  options->FontRulerSize = fonts[0].size;
  options->FontPanelSize = fonts[1].size;
  options->FontSmallSize = fonts[2].size;
}

void CPref_Fonts::ApplyOptions() { SendToMainWindow(kMsgPanelCommand, kPanelApplyTextFonts, 0); }

// Folders -----------------------------------------------------------------------

CPref_TracePath::CPref_TracePath(AFXHost* parent) : CPref_Core(9302, parent) {}

void CPref_TracePath::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 2043, overridePaths);
  DDX_Text(dx, 2294, sharedPath);
  DDX_Text(dx, 2295, applicationPath);
}

void CPref_TracePath::LoadFromOptions() {
  if (!options) return;
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  overridePaths = store->GetInt("Options", "OverrideUserPaths", 0);
  sharedPath = store->GetString("Options", "SharedPathUser", "");
  applicationPath = store->GetString("Options", "ApplicationPathUser", "");
}

void CPref_TracePath::StoreToOptions() {
  if (!options) return;
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  store->WriteInt("Options", "OverrideUserPaths", overridePaths);
  store->WriteString("Options", "ApplicationPathUser", applicationPath.c_str());
  store->WriteString("Options", "SharedPathUser", sharedPath.c_str());
}

int CPref_TracePath::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  LoadFromOptions();
  EnableRule();
  UpdateData(false);
  return 0;
}

void CPref_TracePath::EnableRule() { EnableItems({2294, 2044, 2295, 2045}, overridePaths != 0); }

void CPref_TracePath::Browse(bool shared) {
  UpdateData(true);
  CDirDialog chooser;
  chooser.title = FrameText(shared ? "IDS_SHARED_FILES" : "IDS_CORVALE_5_FILES").c_str();
  chooser.message =
      FrameText(shared ? "IDS_SELECT_FOLDER_WITH_FILES_SHARED" : "IDS_SELECT_FOLDER_CORVALE_5_FILES").c_str();
  chooser.initialFolder = shared ? sharedPath : applicationPath;
  if (!chooser.DoModal()) return;
  (shared ? sharedPath : applicationPath) = chooser.result;
  UpdateData(false);
}

LRESULT CPref_TracePath::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (int32_t(message)) {
    case kClick | 2043:
      UpdateData(true);
      EnableRule();
      return 1;
    case kClick | 2044:
      Browse(true);
      return 1;
    case kClick | 2045:
      Browse(false);
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

// EPS and multiple masters -------------------------------------------------------

CPref_EPS::CPref_EPS(AFXHost* parent) : CPref_Core(9304, parent) {}

void CPref_EPS::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, 1742, scale);
  DDX_EditNumber(dx, 2082, bitmapSize);
}

void CPref_EPS::LoadFromOptions() {
  if (!options) return;
  scale = options->EditScaleEPS;
  bitmapSize = options->BitmapSize;
}

void CPref_EPS::StoreToOptions() {
  if (!options) return;
  options->BitmapSize = std::clamp(bitmapSize, 10, 3000);
  options->EditScaleEPS = scale;
}

CPref_MM::CPref_MM(AFXHost* parent) : CPref_Core(9305, parent) {}

void CPref_MM::DoDataExchange(CDataExchange* dx) { DDX_Value(dx, 1575, extrapolation); }

void CPref_MM::LoadFromOptions() {
  if (options) extrapolation = options->MMExtrapolation;
}

void CPref_MM::StoreToOptions() {
  if (!options || options->MMExtrapolation == extrapolation) return;
  options->MMExtrapolation = extrapolation;
  SendToMainWindow(kMsgPanelCommand, 2029, 0);
}

// Saving and optimisation -------------------------------------------------------

CPref_Save::CPref_Save(AFXHost* parent) : CPref_Core(9303, parent) {}

void CPref_Save::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 1573, backup);
  DDX_Value(dx, 1800, autoSave);
  DDX_EditNumber(dx, 1801, interval);
}

void CPref_Save::LoadFromOptions() {
  if (!options) return;
  backup = options->Backup;
  interval = options->AutoSaveTick;
  autoSave = options->AutoSave != 0 && options->AutoSaveTick > 0 ? 1 : 0;
}

void CPref_Save::StoreToOptions() {
  if (!options) return;
  options->Backup = backup;
  options->AutoSaveTick = std::min(interval, 1000);
  options->AutoSave = autoSave && interval > 0 ? 1 : 0;
}

CPref_Optimize::CPref_Optimize(AFXHost* parent)
    : CPref_Rows(9341, parent, {{1727, &OPTIONS::OptimizeReduce, kPopup}, {1728, &OPTIONS::OptimizeAlign, kPopup}}) {}

int CPref_Optimize::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  for (int32_t id : {1727, 1728}) FillPopup(id, {"IDSD_OPTIMIZE_NEVER", "IDSD_OPTIMIZE_ASK", "IDSD_OPTIMIZE_ALWAYS"});
  LoadFromOptions();
  UpdateData(false);
  return 0;
}

// OpenType names files ----------------------------------------------------------

CPref_OpenType::CPref_OpenType(AFXHost* parent) : CPref_Core(9306, parent) { paths[0] = "STANDARD.NAM"; }

std::string CPref_OpenType::NameTableTitle(const std::string& path) {
  if (!vx::UserFileProblem(path, vx::kTextFileLimit).empty()) return {};
  std::string line = vx::UserFileHead(path, 511);
  const size_t end = line.find_first_of("\r\n");
  if (end != std::string::npos) line.resize(end);
  if (line.size() < 20 || line.compare(0, 19, "%%VELTRAX NAMETABLE") != 0) return {};
  std::string title = line.substr(20);
  const size_t start = title.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : title.substr(start);
}

void CPref_OpenType::ListNameTables(const std::string& current) {
  titles.assign(1, FrameText("IDSD_STANDARD_TABLE"));
  for (size_t k = 1; k < paths.size(); ++k) paths[k].clear();
  selected = 0;
  CSharedFilesMgr* manager = AfxGetSharedFilesMgr();
  if (!manager) return;
  SharedIteratorParams params;
  params.mode = 2;
  params.pattern = "*.nam";
  CSharedFilesIterator* it = manager->NewIterator("Mapping", params);
  if (!it) return;
  const std::string currentName = std::filesystem::path(current).filename().string();
  const int32_t count = CSharedFilesIterator::GetCount(it);
  for (int32_t i = 0; i < count; ++i) {
    char path[2048] = {0};
    if (CSharedFilesIterator::GetPath(it, i, path, sizeof path) != noErr) continue;
    const std::string title = NameTableTitle(path);
    if (title.empty()) continue;
    // The table holds 128 entries: the files past it are not offered.
    if (titles.size() >= paths.size()) break;
    const size_t index = titles.size();
    titles.push_back(title);
    paths[index] = path;
    if (strcasecmp(std::filesystem::path(path).filename().c_str(), currentName.c_str()) == 0) selected = int32_t(index);
  }
  CSharedFilesIterator::Delete(it);
}

int CPref_OpenType::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  CProfileStore* store = AfxGetProfileStore();
  const std::string current =
      store ? store->GetString("Options", "NamesFileName", "STANDARD.NAM").c_str() : std::string("STANDARD.NAM");
  ThePreferencesState().pendingNamesFile = current;
  ListNameTables(current);
  if (CComboBox* popup = FillPopup(1722, {}))
    for (const std::string& t : titles) popup->AddString(t.c_str());
  LoadFromOptions();
  UpdateData(false);
  EnableItems({1374}, addClasses != 0);
  return 0;
}

void CPref_OpenType::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1722, selected);
  DDX_Value(dx, 1373, addClasses);
  DDX_Value(dx, 1374, metricsClassesInverted);
}

LRESULT CPref_OpenType::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (int32_t(message) == (kClick | 1373)) {
    UpdateData(true);
    EnableItems({1374}, addClasses != 0);
    return 1;
  }
  return CPref_Core::WindowProc(message, wParam, lParam);
}

void CPref_OpenType::LoadFromOptions() {
  if (!options) return;
  addClasses = options->OTAddClasses;
  metricsClassesInverted = options->OTAddMetricsClasses == 0 ? 1 : 0;
}

void CPref_OpenType::StoreToOptions() {
  if (!options) return;
  options->OTAddClasses = addClasses;
  options->OTAddMetricsClasses = metricsClassesInverted ? 0 : 1;
  if (selected >= 0 && selected < kPathCount && !paths[size_t(selected)].empty())
    ThePreferencesState().pendingNamesFile = paths[size_t(selected)];
}

// Scripting ---------------------------------------------------------------------

CPref_Python::CPref_Python(AFXHost* parent) : CPref_Core(9307, parent) {}

void CPref_Python::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 1579, enablePython);
  DDX_Value(dx, 1580, enableEditor);
  DDX_Text(dx, 1582, editorPath);
}

void CPref_Python::LoadFromOptions() {
  if (!options) return;
  enablePython = options->EnablePython;
  enableEditor = options->EnableExtPythonEditor;
  editorPath = options->ExtPythonEditor;
}

void CPref_Python::StoreToOptions() {
  if (!options) return;
  UpdateData(true);
  options->EnablePython = enablePython;
  options->EnableExtPythonEditor = enableEditor;
  CopyField(options->ExtPythonEditor, editorPath.c_str());
}

void CPref_Python::ApplyOptions() { SendToMainWindow(kMsgPanelCommand, kPanelApplyTextFonts, 0); }

void CPref_Python::Browse() {
  // Any executable file may be the editor; only its path is kept, and it
  // is started with the script as its one argument, never through a shell.
  CFileDialogEx chooser(true, "", "", 0, "0", this);
  chooser.title = FrameText("IDS_PREF_CHOOSE_SCRIPT_EDITOR");
  if (chooser.DoModal() == 900) {
    const std::string path = chooser.GetPathName();
    if (::access(path.c_str(), X_OK) == 0) editorPath = path.substr(0, 1024).c_str();
  }
  if (editorPath.IsEmpty() && enablePython) enableEditor = 0;
  UpdateData(false);
}

LRESULT CPref_Python::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (int32_t(message)) {
    case kClick | 1580:
      UpdateData(true);
      if (editorPath.IsEmpty() && enablePython && enableEditor) Browse();
      UpdateData(false);
      return 1;
    case kClick | 1581:
      UpdateData(true);
      Browse();
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

// Font window -------------------------------------------------------------------

CPref_FontWindow::CPref_FontWindow(AFXHost* parent)
    : CPref_Rows(9310, parent,
                 {{1852, &OPTIONS::ChartSorting, kPopup},
                  {1594, &OPTIONS::ChartAutoUnicode, kValue},
                  {1595, &OPTIONS::ChartAutoHide, kValue},
                  {1597, &OPTIONS::ChartDragDrop, kValue},
                  {1598, &OPTIONS::ChartGenerate, kValue},
                  {2294, &OPTIONS::ChartGenerateRTL, kValue},
                  {1599, &OPTIONS::ChartCopyKerning, kValue},
                  {2319, &OPTIONS::UnicodeKeyboard, kValue},
                  {2320, &OPTIONS::ChartAutoActivateCodepage, kValue}}) {}

void CPref_FontWindow::DoDataExchange(CDataExchange* dx) {
  CPref_Rows::DoDataExchange(dx);
  DDX_Value(dx, 1596, doubleClick);
  DDX_Value(dx, 1600, doubleClickBit);
}

int CPref_FontWindow::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  FillPopup(1852, {"IDSD_SORT_BY_INDEX", "IDSD_SORT_BY_CODE", "IDSD_SORT_BY_NAME"});
  LoadFromOptions();
  EnableRule();
  UpdateData(false);
  return 0;
}

void CPref_FontWindow::EnableRule() { EnableItems({2294}, Value(1598) != 0); }

LRESULT CPref_FontWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (int32_t(message) == (kClick | 1598)) {
    UpdateData(true);
    EnableRule();
    return 1;
  }
  return CPref_Rows::WindowProc(message, wParam, lParam);
}

void CPref_FontWindow::LoadFromOptions() {
  if (!options) return;
  CPref_Rows::LoadFromOptions();
  doubleClick = options->ChartDoubleClick != 0 ? 1 : 0;
  doubleClickBit = Bit(options->ChartDoubleClick, 1);
}

void CPref_FontWindow::StoreToOptions() {
  if (!options) return;
  CPref_Rows::StoreToOptions();
  options->ChartDoubleClick = SetBit(doubleClick ? 1 : 0, 1, doubleClickBit != 0);
}

// Cells -------------------------------------------------------------------------

namespace {
constexpr int32_t kCellStyleControls[6] = {1497, 1636, 1637, 1600, 1601, 1598};
}

CPref_FontCell::CPref_FontCell(AFXHost* parent) : CPref_Core(9311, parent) {}

void CPref_FontCell::DoDataExchange(CDataExchange* dx) {
  for (size_t k = 0; k < style.size(); ++k) DDX_Value(dx, kCellStyleControls[k], style[k]);
  DDX_CBIndex(dx, 1496, sampleSize);
  DDX_Value(dx, 1578, previewMarks);
  DDX_Value(dx, 1599, showNotes);
  DDX_Text(dx, 2295, display);
}

int CPref_FontCell::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  FillPopup(1496, {"IDSD_CELL_SMALL", "IDSD_CELL_MEDIUM", "IDSD_CELL_LARGE", "IDSD_CELL_HUGE"});
  LoadFromOptions();
  EnableRule();
  UpdateData(false);
  return 0;
}

void CPref_FontCell::EnableRule() {
  EnableItems({1494}, style[0] != 0);
  EnableItems({1636, 1637, 1600}, previewMarks != 0);
}

void CPref_FontCell::ChooseFont() {
  LOGFONT record;
  CopyField(record.lfFaceName, ShownFamily(captionFace).c_str());
  record.lfHeight = captionSize;
  CFontDialog chooser(&record, 0, this);
  if (chooser.DoModal() != 900) return;
  captionFace = chooser.GetFaceName();
  captionSize = chooser.GetSizeTenths();
  char text[128];
  std::snprintf(text, sizeof text, "%s, %d", ShownFamily(captionFace).c_str(), captionSize / 10);
  display = text;
  SetDlgItemText(2295, text);
}

LRESULT CPref_FontCell::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (int32_t(message)) {
    case kClick | 1497:
    case kClick | 1578:
      UpdateData(true);
      EnableRule();
      return 1;
    case kClick | 1494:
      ChooseFont();
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

void CPref_FontCell::LoadFromOptions() {
  if (!options) return;
  for (size_t k = 0; k < style.size(); ++k) style[k] = Bit(options->ChartStyle, kStyleBits[k]);
  sampleSize = options->ChartSampleSize;
  previewMarks = options->ChartPreviewMarks;
  showNotes = options->ChartShowNotes;
  captionFace = std::string(options->ChartCaptionFontName, strnlen(options->ChartCaptionFontName, 80)).c_str();
  captionSize = options->ChartCaptionFontSize;
  captionCharSet = options->ChartCaptionFontCharSet;
  char text[128];
  std::snprintf(text, sizeof text, "%s, %d", ShownFamily(captionFace).c_str(), captionSize / 10);
  display = text;
}

void CPref_FontCell::StoreToOptions() {
  if (!options) return;
  int32_t word = options->ChartStyle;
  for (size_t k = 0; k < style.size(); ++k) word = SetBit(word, kStyleBits[k], style[k] != 0);
  options->ChartStyle = word;
  options->ChartSampleSize = sampleSize;
  options->ChartPreviewMarks = previewMarks;
  options->ChartShowNotes = showNotes;
  CopyField(options->ChartCaptionFontName, captionFace.c_str());
  options->ChartCaptionFontSize = captionSize;
  options->ChartCaptionFontCharSet = captionCharSet;
}

// Template ----------------------------------------------------------------------

namespace {
bool FileExists(const CRefString& path) {
  std::error_code ec;
  return !path.IsEmpty() && std::filesystem::is_regular_file(path.c_str(), ec);
}
}  // namespace

CPref_Template::CPref_Template(AFXHost* parent) : CPref_Core(9312, parent) {}

void CPref_Template::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 2145, useDocument);
  DDX_Text(dx, 2146, documentPath);
  DDX_Value(dx, 1475, cellTemplates);
  DDX_Radio(dx, 2284, source);
  DDX_Value(dx, 1818, applyTemplate);
  DDX_Text(dx, 2288, dataPath);
  DDX_Text(dx, 2289, display);
}

int CPref_Template::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  LoadFromOptions();
  DocumentRule();
  CellRule();
  UpdateData(false);
  return 1;
}

void CPref_Template::DocumentRule() { EnableItems({2146, 2147}, useDocument != 0); }

void CPref_Template::CellRule() {
  EnableItems({2284, 2285, 2286, 1818}, cellTemplates != 0);
  EnableItems({2288, 2043, 1945}, cellTemplates != 0 && source == 1);
  EnableItems({2289, 2290}, cellTemplates != 0 && source == 2);
  EnableItems({2298}, source == 0);
}

void CPref_Template::Browse(bool document) {
  UpdateData(true);
  CFileDialogEx chooser(true, document ? "kzd" : "dat", document ? "template.kzd" : "", 0, document ? "159" : "160",
                        this);
  if (chooser.DoModal() != 900) return;
  (document ? documentPath : dataPath) = chooser.GetPathName().c_str();
  UpdateData(false);
}

void CPref_Template::ChooseFont() {
  UpdateData(true);
  LOGFONT record;
  CopyField(record.lfFaceName, ShownFamily(fontFace).c_str());
  record.lfHeight = fontSize;
  CFontDialog chooser(&record, 0, this);
  if (chooser.DoModal() != 900) return;
  fontFace = chooser.GetFaceName();
  fontSize = chooser.GetSizeTenths();
  char text[128];
  std::snprintf(text, sizeof text, "%s, %dpt", ShownFamily(fontFace).c_str(), fontSize / 10);
  display = text;
  UpdateData(false);
}

LRESULT CPref_Template::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const int32_t id = int32_t(message & 0xFFFF);
  if ((message & 0xFFFF0000u) != kMsgControlNotify) return CPref_Core::WindowProc(message, wParam, lParam);
  switch (id) {
    case 2145:
      UpdateData(true);
      DocumentRule();
      return 1;
    case 2284:
    case 2285:
    case 2286:
    case 1475:
      UpdateData(true);
      CellRule();
      return 1;
    case 2147:
      Browse(true);
      return 1;
    case 2043:
      Browse(false);
      return 1;
    case 2290:
      ChooseFont();
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

void CPref_Template::LoadFromOptions() {
  if (!options) return;
  useDocument = options->Template_Use;
  documentPath = options->Template_Path;
  cellTemplates = Bit(options->ChartStyle, 1);
  source = options->ChartUseTemplate == 0 ? 2 : (Bit(options->ChartStyle, 2) ? 1 : 0);
  applyTemplate = options->ChartApplyTemplate;
  dataPath = options->Template_BDF;
  fontFace = std::string(options->ChartTemplateFontName, strnlen(options->ChartTemplateFontName, 80)).c_str();
  fontSize = options->ChartTemplateFontSize;
  fontCharSet = options->ChartTemplateFontCharSet;
  char text[128];
  std::snprintf(text, sizeof text, "%s, %dpt", ShownFamily(fontFace).c_str(), fontSize / 10);
  display = text;
}

void CPref_Template::StoreToOptions() {
  if (!options) return;
  options->Template_Use = useDocument;
  CopyField(options->Template_Path, FileExists(documentPath) ? documentPath.c_str() : "");
  CopyField(options->Template_BDF, FileExists(dataPath) ? dataPath.c_str() : "");
  options->ChartStyle = SetBit(SetBit(options->ChartStyle, 1, cellTemplates != 0), 2, false);
  options->ChartTemplateFontSize = fontSize;
  CopyField(options->ChartTemplateFontName, fontFace.c_str());
  options->ChartTemplateFontCharSet = fontCharSet;
  options->ChartUseTemplate = 1;
  if (source == 1 && FileExists(dataPath)) options->ChartStyle = SetBit(options->ChartStyle, 2, true);
  if (source == 2 && !fontFace.IsEmpty()) options->ChartUseTemplate = 0;
  options->ChartApplyTemplate = applyTemplate;
}

// Glyph window option tree ------------------------------------------------------

namespace {
const char* const kGlyphHeadings[4] = {"IDSD_EDITING_BEHAVIOR", "IDSD_APPEARANCE", "IDSD_OUTLINE_DRAWING",
                                       "IDSD_ADVANCED"};
// The first item of each heading, and past the last.
constexpr int kGlyphGroupStart[5] = {0, 7, 20, 25, 33};
const char* const kGlyphItems[CPref_Glyph::kItemCount] = {"IDSD_SHOW_METER_PANEL_WHEN_METER_TOOL_IS_ACTIVATED",
                                                          "IDSD_SHOW_CROSSHAIR_CURSOR",
                                                          "IDSD_REMOVE_HINTS_AND_GUIDES_BY_MOVING_OUT_OF_THE_WINDOW",
                                                          "IDSD_DOUBLECLICK_ON_BACKGROUND_TO_CHANGE_ITS_PROPERTIES",
                                                          "IDSD_MASK_LAYER_HAS_ITS_OWN_METRICS",
                                                          "IDSD_SELECTION_IN_THE_GLYPH_WINDOW_IS_UNDOABLE",
                                                          "IDSD_TAP_ON_CTRL_KEY_TOGGLES_EDIT_TOOL",
                                                          "IDSD_SMALL_NODES",
                                                          "IDSD_NODE_SHAPE_SHOWS_POINT_AND_CONNECTION_TYPE",
                                                          "IDSD_BLACKWHITE_NODES",
                                                          "IDSD_SHOW_NODE_POSITION",
                                                          "IDSD_NODE_POSITION_IS_ON_TOP_OF_THE_OUTLINE",
                                                          "IDSD_HIGHLIGHT_FIRST_NODE_OF_AN_OPEN_CONTOUR",
                                                          "IDSD_BEZIER_CONTROL_POINTS_ARE_VISIBLE_IN_SELECTION",
                                                          "IDSD_SHOW_SELECTED_NODES_IN_INACTIVE_MASTERS",
                                                          "IDSD_CONNECT_SELECTED_NODES_IN_ALL_MASTERS",
                                                          "IDSD_SHOW_ANCHOR_NAMES",
                                                          "IDSD_SHOW_NODES_ON_MASK_LAYER",
                                                          "IDSD_SHOW_ARROW_ON_CLOSEPATH",
                                                          "IDSD_SHOW_MEASUREMENT_LINE",
                                                          "IDSD_SMOOTH_OUTLINE",
                                                          "IDSD_MASK_AND_INACTIVE_MASTERS_ARE_SMOOTH_TOO",
                                                          "IDSD_SHOW_CONTOUR_DIRECTION",
                                                          "IDSD_LEAVE_ECHO_WHILE_EDITING",
                                                          "IDSD_FILL_OPEN_CONTOURS",
                                                          "IDSD_MOVE_SELECTED_NODES_INDIVIDUALLY",
                                                          "IDSD_ALL_BCPS_ARE_FIXED",
                                                          "IDSD_WHEN_CURVE_IS_SELECTED_KEYBOARD_ADJUSTS_BCPS",
                                                          "IDSD_ALIGN_TO_ALL_CONTOUR_POINTS_IF_SNAP_TO_CONTOUR_IS_ON",
                                                          "IDSD_EDITDELETE_COMMAND_BREAKS_CONTOUR",
                                                          "IDSD_COMPONENTS_ARE_SELECTED_ONLY_BY_CLICK_TO_CONTOUR",
                                                          "IDSD_KEEP_SMOOTH_CONNECTION_SMOOTH_AT_ALL_TIMES",
                                                          "IDSD_VECTORPAINT_TOOLS_HAVE_SEPARATE_VIEW_SETTINGS"};
// The items that are a plain on/off setting (state = value, stored as
// state == 1).
struct PlainItem {
  int item;
  int32_t OPTIONS::*field;
};
const PlainItem kGlyphPlain[] = {
    {0, &OPTIONS::ShowMeterPanel},        {1, &OPTIONS::EditShowCross},       {2, &OPTIONS::AutoRemoveHints},
    {3, &OPTIONS::EditDoubleClickBitmap}, {4, &OPTIONS::MaskMetrics},         {5, &OPTIONS::EditUndoSelection},
    {6, &OPTIONS::ControlSwitch},         {7, &OPTIONS::EditSmallNodes},      {13, &OPTIONS::EditShowSelection},
    {14, &OPTIONS::EditShowMasterPoints}, {15, &OPTIONS::EditConnectMasters}, {16, &OPTIONS::EditShowAnchorNames},
    {20, &OPTIONS::EditSmoothOutline},    {21, &OPTIONS::EditAllSmooth},      {23, &OPTIONS::EditLeaveEcho},
    {25, &OPTIONS::EditEditSelection},    {26, &OPTIONS::EditBCPsFixed},      {27, &OPTIONS::EditKeyboardEditBCP},
    {28, &OPTIONS::ContourSnapAllPoints}, {29, &OPTIONS::EditDeleteAlt},      {30, &OPTIONS::EditComponentsByOutline},
    {31, &OPTIONS::EditSmoothIsSmooth},   {32, &OPTIONS::PaintAutoView}};
// The paint-style bits of items 12, 18 and 22.
struct PaintItem {
  int item;
  int bit;
};
const PaintItem kGlyphPaint[] = {{12, 28}, {18, 6}, {22, 29}};

// The node marker bitmap follows the small-nodes setting.
void RefreshNodeMarker(const OPTIONS& options) {
  if (CStockObjects* stock = GetStockObjects()) stock->RebuildNodeMarker(options);
}
}  // namespace

CPref_Glyph::CPref_Glyph(AFXHost* parent) : CPref_Core(9320, parent) {}

void CPref_Glyph::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, 1936, tree);
    bound_ = true;
  }
}

int CPref_Glyph::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  HTREEITEM first = nullptr;
  for (int g = 0; g < 4; ++g) {
    HTREEITEM heading =
        tree.InsertCheckItem(TVI_ROOT, TVI_LAST, FrameText(kGlyphHeadings[g]).c_str(), kCheckTreeHeading);
    if (!first) first = heading;
    for (int k = kGlyphGroupStart[g]; k < kGlyphGroupStart[g + 1]; ++k)
      items[size_t(k)] = tree.InsertCheckItem(heading, TVI_LAST, FrameText(kGlyphItems[k]).c_str(), kCheckTreeBox);
  }
  if (first) tree.Expand(first, 2);
  LoadFromOptions();
  UpdateData(false);
  return 0;
}

void CPref_Glyph::LoadFromOptions() {
  if (!options) return;
  const OPTIONS& o = *options;
  for (const PlainItem& p : kGlyphPlain) states[size_t(p.item)] = o.*p.field;
  states[8] = o.VeltraxNodes == 0 ? 1 : 0;
  states[9] = o.EditBitmapStyle == 1 ? 1 : 0;
  states[10] = o.EditShowPosition != 0 ? 1 : 0;
  states[11] = Bit(o.EditShowPosition, 1);
  for (const PaintItem& p : kGlyphPaint) states[size_t(p.item)] = Bit(o.PaintStyleEx, p.bit);
  states[17] = o.ColorMaskPen.alpha != 0 ? 1 : 0;
  states[19] = o.EditShowMeasurementLine != 0 ? 1 : 0;
  states[24] = o.EditNotFillOpen == 0 ? 1 : 0;
  if (tree.GetPane())
    for (int k = 0; k < kItemCount; ++k) tree.SetCheckState(items[size_t(k)], states[size_t(k)]);
}

void CPref_Glyph::StoreToOptions() {
  if (!options) return;
  if (tree.GetPane())
    for (int k = 0; k < kItemCount; ++k) states[size_t(k)] = tree.GetCheckState(items[size_t(k)]);
  OPTIONS& o = *options;
  auto on = [&](int k) { return states[size_t(k)] == 1; };
  for (const PlainItem& p : kGlyphPlain) o.*p.field = on(p.item) ? 1 : 0;
  o.VeltraxNodes = states[8] == 0 ? 1 : 0;
  o.EditBitmapStyle = states[9];
  o.EditShowPosition = (on(10) ? 1 : 0) | (on(11) ? 2 : 0);
  for (const PaintItem& p : kGlyphPaint) o.PaintStyleEx = SetBit(o.PaintStyleEx, p.bit, on(p.item));
  o.ColorMaskPen.alpha = on(17) ? 1 : 0;
  o.EditShowMeasurementLine = on(19) ? 1 : 0;
  o.EditNotFillOpen = states[24] == 0 ? 1 : 0;
}

void CPref_Glyph::ApplyOptions() {
  if (options) RefreshNodeMarker(*options);
}

// Dimensions --------------------------------------------------------------------

CPref_Glyph_Dim::CPref_Glyph_Dim(AFXHost* parent) : CPref_Core(9321, parent) {}

void CPref_Glyph_Dim::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1003, fitAscender);
  DDX_EditInt(dx, 1004, fitDescender);
  DDX_EditInt(dx, 1001, gridX);
  DDX_EditInt(dx, 1002, gridY);
  DDX_EditInt(dx, 1010, hitDistance);
  DDX_EditInt(dx, 1011, shift);
  DDX_EditInt(dx, 1005, duplicateX);
  DDX_EditInt(dx, 1006, duplicateY);
  DDX_EditInt(dx, 1008, pasteX);
  DDX_EditInt(dx, 1009, pasteY);
}

void CPref_Glyph_Dim::LoadFromOptions() {
  if (!options) return;
  const OPTIONS& o = *options;
  fitAscender = o.FitAscender / 10;
  fitDescender = o.FitDescender / 10;
  gridX = o.EditGridX;
  gridY = o.EditGridY;
  hitDistance = o.EditHitDistance;
  shift = o.Shift10;
  duplicateX = o.DuplicateX;
  duplicateY = o.DuplicateY;
  pasteX = o.PasteX;
  pasteY = o.PasteY;
}

void CPref_Glyph_Dim::StoreToOptions() {
  if (!options) return;
  OPTIONS& o = *options;
  o.FitAscender = fitAscender * 10;
  o.FitDescender = fitDescender * 10;
  o.EditGridX = int16_t(gridX < 2 ? 1 : gridX);
  o.EditGridY = int16_t(gridY < 2 ? 1 : gridY);
  o.EditHitDistance = std::clamp(hitDistance, 1, 50);
  o.Shift10 = shift < 0 ? 0 : shift;
  o.DuplicateX = int16_t(duplicateX);
  o.DuplicateY = int16_t(duplicateY);
  o.PasteX = int16_t(pasteX);
  o.PasteY = int16_t(pasteY);
}

// Colours -----------------------------------------------------------------------

const int32_t CPref_Glyph_Colors::kPanes[kColorCount] = {1994, 1996, 2074, 1995, 2075, 1997, 2005, 2001,
                                                         2076, 1998, 2003, 2002, 2004, 1999, 2077, 2000};
OPTIONCOLOR OPTIONS::*const CPref_Glyph_Colors::kFields[kColorCount] = {
    &OPTIONS::ColorSeacPen,     &OPTIONS::ColorBitmap,     &OPTIONS::ColorMaskPen,   &OPTIONS::ColorClosepath,
    &OPTIONS::ColorTemplate,    &OPTIONS::ColorEcho,       &OPTIONS::ColorOutline,   &OPTIONS::ColorGrid,
    &OPTIONS::ColorGroups,      &OPTIONS::ColorVMetrics,   &OPTIONS::ColorGuide,     &OPTIONS::ColorMetrics,
    &OPTIONS::ColorGlobalGuide, &OPTIONS::ColorBackground, &OPTIONS::ColorNeighbors, &OPTIONS::ColorBackgroundMask};

CPref_Glyph_Colors::CPref_Glyph_Colors(AFXHost* parent) : CPref_Core(9322, parent) {}

int CPref_Glyph_Colors::OnInitDialog() { return CPref_Core::OnInitDialog(); }

void CPref_Glyph_Colors::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    for (int k = 0; k < kColorCount; ++k) DDX_Control(dx, kPanes[k], buttons_[size_t(k)]);
    bound_ = true;
  }
  for (int k = 0; k < kColorCount; ++k) ExchangeColor(dx, buttons_[size_t(k)], colors[size_t(k)]);
  DDX_EditInt(dx, 2226, opacity);
}

void CPref_Glyph_Colors::LoadFromOptions() {
  if (!options) return;
  for (int k = 0; k < kColorCount; ++k) colors[size_t(k)] = options->*kFields[k];
  opacity = options->EditBCVOpacity;
}

void CPref_Glyph_Colors::StoreToOptions() {
  if (!options) return;
  for (int k = 0; k < kColorCount; ++k) {
    OPTIONCOLOR c = colors[size_t(k)];
    // The mask pen's alpha is the option tree's flag: it stays.
    if (kFields[k] == &OPTIONS::ColorMaskPen) c.alpha = options->ColorMaskPen.alpha;
    options->*kFields[k] = c;
  }
  options->EditBCVOpacity = std::clamp(opacity, 0, 100);
}

void CPref_Glyph_Colors::ApplyOptions() {
  if (!options) return;
  if (CStockObjects* stock = GetStockObjects()) stock->RebuildColourPens(*options);
}

// Tracking ----------------------------------------------------------------------

CPref_Glyph_Tracking::CPref_Glyph_Tracking(AFXHost* parent) : CPref_Core(9323, parent) {}

void CPref_Glyph_Tracking::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1007, distance);
  for (int k = 0; k < 3; ++k) DDX_Value(dx, 1570 + k, modes[size_t(k)]);
}

int CPref_Glyph_Tracking::OnInitDialog() {
  CPref_Core::OnInitDialog();
  EnableItems({1572}, modes[1] != 0);
  return 0;
}

LRESULT CPref_Glyph_Tracking::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (int32_t(message) == (kClick | 1571)) {
    UpdateData(true);
    EnableItems({1572}, modes[1] != 0);
    return 1;
  }
  return CPref_Core::WindowProc(message, wParam, lParam);
}

void CPref_Glyph_Tracking::LoadFromOptions() {
  if (!options) return;
  distance = options->TrackingDistance / 10;
  for (int k = 0; k < 3; ++k) modes[size_t(k)] = Bit(options->TrackingMode, k);
}

void CPref_Glyph_Tracking::StoreToOptions() {
  if (!options) return;
  options->TrackingDistance = distance * 10;
  uint16_t mode = 0;
  for (int k = 0; k < 3; ++k)
    if (modes[size_t(k)]) mode = uint16_t(mode | (1u << k));
  options->TrackingMode = mode;
}

// Groups ------------------------------------------------------------------------

CPref_Glyph_Groups::CPref_Glyph_Groups(AFXHost* parent)
    : CPref_Rows(9324, parent,
                 {{2210, &OPTIONS::GroupKerning, kValue},
                  {2216, &OPTIONS::GroupUseMetrics, kValue},
                  {2217, &OPTIONS::GroupCenter, kValue},
                  {2218, &OPTIONS::GroupDoubleClick, kValue},
                  {2211, &OPTIONS::GroupFill, kPopup},
                  {2214, &OPTIONS::GroupShapeFill, kPopup},
                  {2227, &OPTIONS::GroupMask, kPopup},
                  {2229, &OPTIONS::GroupShapeMask, kPopup},
                  {2215, &OPTIONS::GroupShapeOpacity, kNumber},
                  {2212, &OPTIONS::GroupShiftX, kNumber},
                  {2213, &OPTIONS::GroupShiftY, kNumber}}) {}

int CPref_Glyph_Groups::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  const std::pair<int32_t, std::vector<const char*>> popups[] = {
      {2211, {"IDSD_GROUP_FILL_NONE", "IDSD_GROUP_FILL_LIGHT", "IDSD_GROUP_FILL_DARK"}},
      {2214, {"IDSD_GROUP_FILL_NONE", "IDSD_GROUP_FILL_LIGHT", "IDSD_GROUP_FILL_DARK"}},
      {2227, {"IDSD_GROUP_MASK_NONE", "IDSD_GROUP_MASK_OUTLINE"}},
      {2229, {"IDSD_GROUP_MASK_NONE", "IDSD_GROUP_MASK_OUTLINE"}}};
  for (const auto& [id, keys] : popups) FillPopup(id, keys);
  LoadFromOptions();
  UpdateData(false);
  EnableRule();
  return 0;
}

void CPref_Glyph_Groups::EnableRule() { EnableItems({2212, 2217}, Value(2216) == 0); }

LRESULT CPref_Glyph_Groups::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (int32_t(message)) {
    case kClick | 2216:
      UpdateData(true);
      EnableRule();
      return 1;
    case kClick | 2224:
      if (CSharedFilesMgr* manager = AfxGetSharedFilesMgr()) {
        char path[2048] = {0};
        if (manager->GetFilePath("Data", "groups.txt", path, sizeof path, 0) == noErr && *path)
          OpenDocumentWithApp("/usr/bin/xdg-open", path);
      }
      return 1;
    case kClick | 2225:
      if (GLYPHGROUPS::global) GLYPHGROUPS::global->Load("groups.txt");
      SendToMainWindow(kMsgRefreshAll, 0, 0);
      return 1;
    default:
      return CPref_Rows::WindowProc(message, wParam, lParam);
  }
}

// Metrics window ----------------------------------------------------------------

namespace {
const char* const kMetricsItems[CPref_MetricsOptions::kItemCount] = {
    "IDSD_OMW_HIGHLIGHT", "IDSD_OMW_TEMPLATE",    "IDSD_OMW_KEEPEXCEPTIONS", "IDSD_OMW_ICONS",
    "IDSD_OMW_FOCUS",     "IDSD_OMW_ALTERNATIVE", "IDSD_OMW_AUTOSCROLL"};
}

int32_t OPTIONS::*const CPref_MetricsOptions::kFields[kItemCount] = {
    &OPTIONS::PreviewHighlightKeyGlyphs, &OPTIONS::PreviewApplyTemplate, &OPTIONS::PreviewKeepExceptions,
    &OPTIONS::PreviewKerningIcons,       &OPTIONS::PreviewFocusString,   &OPTIONS::PreviewAlternativeArrows,
    &OPTIONS::PreviewAutoScroll};

CPref_MetricsOptions::CPref_MetricsOptions(AFXHost* parent) : CPref_Core(9332, parent) {}

void CPref_MetricsOptions::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, 1936, tree);
    bound_ = true;
  }
  DDX_CBIndex(dx, 2300, sortMode);
}

int CPref_MetricsOptions::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  for (int k = 0; k < kItemCount; ++k)
    items[size_t(k)] = tree.InsertCheckItem(TVI_ROOT, TVI_LAST, FrameText(kMetricsItems[k]).c_str(), kCheckTreeBox);
  FillPopup(2300, {"IDSD_SORT_BY_INDEX", "IDSD_SORT_BY_NAME", "IDSD_SORT_BY_CODE"});
  LoadFromOptions();
  UpdateData(false);
  return 0;
}

void CPref_MetricsOptions::LoadFromOptions() {
  if (!options) return;
  for (int k = 0; k < kItemCount; ++k) states[size_t(k)] = options->*kFields[k];
  sortMode = options->GlyphNameSortMode;
  if (tree.GetPane())
    for (int k = 0; k < kItemCount; ++k) tree.SetCheckState(items[size_t(k)], states[size_t(k)]);
}

void CPref_MetricsOptions::StoreToOptions() {
  if (!options) return;
  if (tree.GetPane())
    for (int k = 0; k < kItemCount; ++k) states[size_t(k)] = tree.GetCheckState(items[size_t(k)]);
  for (int k = 0; k < kItemCount; ++k) options->*kFields[k] = states[size_t(k)] == 1 ? 1 : 0;
  options->GlyphNameSortMode = sortMode;
}

void CPref_MetricsOptions::ApplyOptions() {
  if (options) RefreshNodeMarker(*options);
}

CPref_MetricsColors::CPref_MetricsColors(AFXHost* parent) : CPref_Core(9331, parent) {}

int CPref_MetricsColors::OnInitDialog() { return CPref_Core::OnInitDialog(); }

namespace {
constexpr int32_t kMetricsColorPanes[3] = {2136, 2139, 2138};
OPTIONCOLOR OPTIONS::*const kMetricsColorFields[3] = {&OPTIONS::PreviewBlueColor, &OPTIONS::ColorBackgroundMetrics,
                                                      &OPTIONS::ColorForegroundMetrics};
}  // namespace

void CPref_MetricsColors::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    for (int k = 0; k < 3; ++k) DDX_Control(dx, kMetricsColorPanes[k], buttons_[size_t(k)]);
    bound_ = true;
  }
  DDX_Text(dx, 1807, sampleFont);
  for (int k = 0; k < 3; ++k) ExchangeColor(dx, buttons_[size_t(k)], colors[size_t(k)]);
}

LRESULT CPref_MetricsColors::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (int32_t(message) == (kClick | 1805)) {
    UpdateData(true);
    LOGFONT record;
    CopyField(record.lfFaceName, sampleFont.c_str());
    record.lfHeight = 80;
    CFontDialog chooser(&record, 0, this);
    if (chooser.DoModal() == 900) {
      sampleFont = chooser.GetFaceName();
      UpdateData(false);
    }
    return 1;
  }
  return CPref_Core::WindowProc(message, wParam, lParam);
}

void CPref_MetricsColors::LoadFromOptions() {
  if (!options) return;
  sampleFont = options->MetricsSampleFontName;
  for (int k = 0; k < 3; ++k) colors[size_t(k)] = options->*kMetricsColorFields[k];
}

void CPref_MetricsColors::StoreToOptions() {
  if (!options) return;
  CopyField(options->MetricsSampleFontName, sampleFont.c_str());
  for (int k = 0; k < 3; ++k) options->*kMetricsColorFields[k] = colors[size_t(k)];
}
