// The metrics window's small dialogs.
#include "windows/metrics/metrics_dialogs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/point_helpers.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "framework/file_dialog.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/encoding/data_folders.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/file_access.h"
#include "windows/preview/glyph_run.h"
#include "windows/preview/host_geometry.h"

namespace metrics_dialogs {

// Runs the dialogs for a sample size, sample texts, save warnings, resetting kerning, automatic
// kerning and metrics, copying metrics and adding pairs. In general OnInitDialog prepares the
// controls, DoDataExchange moves values between controls and members, WindowProc matches
// kMsgControlNotify plus a control's number, and the caller finds the outcome in the members after
// OnOK. The size dialog differs: it sends a changed size to its target while still open. Controls
// written from code can notify like controls the person uses, so the handlers are held off by
// initialised, quiet_ or a StBroadcastingStopper.
constexpr int32_t kSizeFieldID = 2238, kSizeSliderID = 2190;
constexpr int32_t kSmallestSize = 1, kLargestSize = 512;
// The request that carries a new size to the target.
constexpr WPARAM kNewSampleSize = 2037;

}  // namespace metrics_dialogs

using namespace metrics_dialogs;

void CMetricsSizeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_EditNumber(dx, kSizeFieldID, size);
  DDX_Value(dx, kSizeSliderID, sliderPosition);
}

// The size is clamped before it is shown, and sent starts equal to it, so opening the dialog sends
// nothing to the target. initialised is set last because UpdateData(false) writes both controls,
// and a notification from that must not count as an edit.
int CMetricsSizeDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  sent = sliderPosition = size = std::clamp(size, kSmallestSize, kLargestSize);
  UpdateData(false);
  initialised = 1;
  return 1;
}

// Sends a size only when it differs from the last one sent. Several notifications for one value,
// or typing beyond a limit already reached, therefore cost the target one message at most.
void CMetricsSizeDlg::SendSize() {
  if (!target || size == sent) return;
  sent = size;
  target->SendMessage(kMsgPanelCommand, kNewSampleSize, LPARAM(size));
}

// Takes the size from the field and brings the slider into line. Typing 600 gives 512 and typing 0
// gives 1, and both are written back; typing 72 leaves the field alone and moves only the slider.
void CMetricsSizeDlg::OnSizeEdited() {
  if (!initialised) return;
  UpdateData(true);
  const int32_t typed = size;
  sliderPosition = size = std::clamp(size, kSmallestSize, kLargestSize);
  // Only a size out of range is written back: the field keeps its caret.
  if (typed != size) {
    UpdateData(false);
  } else if (AFXHost* slider = GetDlgItem(kSizeSliderID); slider && slider->GetPane()) {
    // Without the stopper the slider's own notification could reach OnSliderMoved, which rewrites
    // the field while the person is typing in it.
    StBroadcastingStopper quiet(slider->GetPane());
    slider->GetPane()->SetValue(sliderPosition);
  }
  SendSize();
}

void CMetricsSizeDlg::OnSliderMoved() {
  if (!initialised) return;
  // The slider is read alone: the field may hold a size being typed.
  if (AFXHost* slider = GetDlgItem(kSizeSliderID); slider && slider->GetPane())
    sliderPosition = slider->GetPane()->GetValue();
  // A slider without a pane leaves sliderPosition as it was, so the size then stays at its last
  // value.
  size = std::clamp(sliderPosition, kSmallestSize, kLargestSize);
  UpdateData(false);
  SendSize();
}

LRESULT CMetricsSizeDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case uint32_t(kMsgControlNotify) + kSizeFieldID:
      OnSizeEdited();
      return 1;
    case uint32_t(kMsgControlNotify) + kSizeSliderID:
    // The slider may report as a control notification or as a scroll message; both lead to the
    // same handler, and SendSize drops the repeat.
    case WM_HSCROLL:
      OnSliderMoved();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CPreviewOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1806, sampleList);
  DDX_Text(dx, 1857, secondLine);
}

int CPreviewOptions::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  UpdateData(false);
  return 1;
}

// Replaces the sample list with the file's lines, each ended by a line feed. Empty lines are
// dropped but still count towards the 10000 lines read. The result tells whether the file was
// open, not whether it held any text.
bool CPreviewOptions::ReadTextFile(const std::string& path) {
  // The longest line and the most lines taken.
  constexpr int32_t kLineMax = 1023, kLinesMax = 10000;
  std::string list;
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kTextFileLimit);
  // One character more than the longest line, for the terminating null.
  std::vector<char> line(kLineMax + 1);
  for (int32_t lines = 0; in.good() && lines < kLinesMax; ++lines) {
    ReadTextLine(in, line.data(), kLineMax);
    if (!in.fail() && line[0]) list.append(line.data()).push_back('\n');
  }
  sampleList = CRefString(list.c_str());
  return in.is_open();
}

// Asks for a file, starting in the folder stored under PreviewText, and remembers the folder of
// the chosen one. Any answer other than 900 leaves the lists and the stored folder unchanged.
void CPreviewOptions::OnOpenTextFile() {
  CFileDialogEx open(true, "txt", nullptr, 0x1004, "130", this);
  if (const char* folder = GetStoredDirectory("PreviewText")) open.initialFolder = folder;
  if (open.DoModal() != 900) return;
  const std::string path = open.GetPathName();
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "PreviewText");
  // An edited second line is kept.
  UpdateData(true);
  ReadTextFile(path);
  UpdateData(false);
}

LRESULT CPreviewOptions::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == uint32_t(kMsgControlNotify) + 1232) {
    OnOpenTextFile();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

int DWARNING::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // Return saves first.
  SetButtonRole(1, 1900);
  return 1;
}

// Ends with 7 for button 1900 and 8 for button 8, so the caller can tell the two answers apart by
// the dialog's result. Neither path reads the controls or passes through OnOK.
LRESULT DWARNING::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case uint32_t(kMsgControlNotify) + 1900:
      EndDialog(7);
      return 1;
    case uint32_t(kMsgControlNotify) + 8:
      EndDialog(8);
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

int DWARNSAVE::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  return 1;
}

void DWARNSAVE::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1901, message);
  DDX_Value(dx, 1902, keepCurrent);
}

void DRESET::DoDataExchange(CDataExchange* dx) {
  DDX_EditNumber(dx, 1806, maxPairs);
  DDX_EditNumber(dx, 1809, minAbsolute);
  DDX_Radio(dx, 1799, choice);
  DDX_Value(dx, 1868, allMasters);
}

int DRESET::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  // The current pair is a choice only when the line has one.
  EnableDlgItem(1799, choice == 0);
  return 1;
}

// Keeps the radio buttons in step with what is clicked or typed. They are numbered from 1799, so
// control 1802 means choice 3.
LRESULT DRESET::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The subtraction is unsigned: a message below kMsgControlNotify wraps to a huge number and
  // matches none of the controls tested below.
  const uint32_t id = message - uint32_t(kMsgControlNotify);
  // A choice clicked (the others go off), or typing into a number field:
  // the choice it goes with; what was typed elsewhere stays.
  if (id >= 1799 && id <= 1804) {
    ShowChoice(int32_t(id) - 1799);
    return 1;
  }
  if (id == 1806 || id == 1809) {
    // The base class handles the edit first, then the choice follows: field 1806 belongs to choice
    // 3 and field 1809 to choice 4.
    const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
    ShowChoice(id == 1806 ? 3 : 4);
    return r;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// Sets the six radio buttons one by one instead of calling UpdateData(false), which would also
// overwrite the number fields with their old members.
void DRESET::ShowChoice(int32_t chosen) {
  choice = chosen;
  for (int32_t k = 0; k < 6; ++k)
    if (AFXHost* radio = GetDlgItem(1799 + k); radio && radio->GetPane()) {
      // Keeps SetValue from coming back to WindowProc as a click on another choice.
      StBroadcastingStopper quiet(radio->GetPane());
      radio->GetPane()->SetValue(k == choice ? 1 : 0);
    }
}

namespace metrics_dialogs {

std::string Localized(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// A combo box's entries from numbered texts ("KEY_0", "KEY_1" ...).
void FillBox(CComboBox& box, const char* key, int32_t first, int32_t count) {
  if (!box.GetPane()) return;
  box.ResetContent();
  for (int32_t i = first; i < first + count; ++i)
    box.AddString(Localized((std::string(key) + "_" + std::to_string(i)).c_str()).c_str());
  box.SetEditReadOnly(true);
}

// A combo box's chosen index exchanged.
void ExchangeIndex(CDataExchange* dx, CComboBox& box, int32_t& index) {
  if (!box.GetPane()) return;
  if (dx->m_bSaveAndValidate)
    index = box.GetCurSel();
  else
    box.SetCurSel(index);
}

}  // namespace metrics_dialogs

// Turns a percentage into a fraction: 15 gives 0.15, and a negative percentage counts as 0.
double RelativeChangeOf(int32_t percent) { return std::max(percent, 0) / 100.0; }

// Lists the pair files by the name in their first line, not by file name. When two files carry the
// same name, the later one supplies the path while the entry keeps its earlier place in the list.
// Files that cannot be opened are left out.
std::vector<PAIRFILE> KerningPairFiles() {
  std::vector<PAIRFILE> files;
  for (const std::string& path : DataDomainFiles("Kerning", "*.txt")) {
    std::ifstream in;
    if (!vx::OpenUserStream(in, path, vx::kTextFileLimit)) continue;
    std::vector<char> line(2048);
    ReadTextLine(in, line.data(), 2047);
    const std::string name = line.data();
    auto same = std::find_if(files.begin(), files.end(), [&](const PAIRFILE& f) { return f.name == name; });
    if (same == files.end())
      files.push_back(PAIRFILE{name, path});
    else
      same->path = path;
  }
  return files;
}

// One set of values shared by all DAKG dialogs for as long as the program runs, so the numbers
// last entered are there at the next opening.
DAKG::SETTINGS& DAKG::Settings() {
  static SETTINGS settings;
  return settings;
}

// The numbers go straight into the shared settings, so any UpdateData(true) stores them there,
// including the one WindowProc makes when the scope changes, before OnOK.
void DAKG::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 1240, distanceBox_);
  DDX_Control(dx, 1241, changeBox_);
  DDX_Control(dx, 1243, scopeBox_);
  DDX_Control(dx, 1708, fileBox_);
  SETTINGS& s = Settings();
  DDX_Value(dx, 1703, allowPositiveCheck);
  DDX_EditNumber(dx, 1706, s.maxPairCount);
  DDX_EditNumber(dx, 1707, s.minAbsoluteValue);
  DDX_EditInt(dx, 1609, s.relativeChangePercent);
  DDX_EditInt(dx, 1606, s.customDistance);
  ExchangeIndex(dx, fileBox_, pairFileIndex);
  ExchangeIndex(dx, changeBox_, relativeChangeOn);
  ExchangeIndex(dx, scopeBox_, scopeIndex);
  ExchangeIndex(dx, distanceBox_, distancePreset);
  DDX_Value(dx, 2138, s.classCheck);
}

// The class check goes only with the pair-file scope. That is index 2 when the current pair is
// offered, and index 1 when it is not and the entries move up by one.
void DAKG::EnableClassCheck() { EnableDlgItem(2138, scopeIndex == 2 - noCurrentPair); }

int DAKG::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  FillBox(distanceBox_, "IDSD_AUTOKERN_DISTANCE", 0, 6);
  FillBox(changeBox_, "IDSD_AUTO_CHANGE", 0, 2);
  // Scope 1 on entry means there is a current pair. Otherwise the box starts at text 1 and has two
  // entries, and the pair-file scope at index 1 is preselected.
  noCurrentPair = scope != 1 ? 1 : 0;
  FillBox(scopeBox_, "IDSD_AUTOKERN_SCOPE", noCurrentPair, 3 - noCurrentPair);
  if (noCurrentPair) scopeIndex = 1;
  pairFiles = KerningPairFiles();
  if (fileBox_.GetPane()) {
    fileBox_.ResetContent();
    for (const PAIRFILE& f : pairFiles) fileBox_.AddString(f.name.c_str());
    fileBox_.SetEditReadOnly(true);
  }
  pairFileIndex = pairFiles.empty() ? -1 : 0;
  EnableDlgItem(1708, !pairFiles.empty());
  if (pairFiles.empty()) {
    // No pair file: no pair-file scope.
    if (scopeBox_.GetPane()) scopeBox_.DeleteString(2 - noCurrentPair);
    // The deleted entry may have been the preselected one; index 0 exists in either numbering.
    scopeIndex = 0;
  }
  UpdateData(false);
  EnableClassCheck();
  // From here on notifications count as the person's own. Before this, filling the boxes and
  // fields could have switched the presets to custom.
  quiet_ = false;
  return 1;
}

// Turns the box choices into the values the caller uses. If the exchange fails, the dialog stays
// open and the results keep their former values.
void DAKG::OnOK() {
  if (!UpdateData(true)) return;
  const SETTINGS& s = Settings();
  if (referenceWidth == 0) referenceWidth = 500;
  static constexpr int32_t kDivisors[] = {25, 17, 10, 7, 5};
  // Presets 0 to 4 are a share of the reference width: with 500, preset 0 gives 500 / 25 = 20 and
  // preset 4 gives 500 / 5 = 100. Any other index takes the typed distance.
  distance = distancePreset >= 0 && distancePreset < 5 ? referenceWidth / kDivisors[distancePreset] : s.customDistance;
  minRelativeChange = relativeChangeOn ? RelativeChangeOf(s.relativeChangePercent) : 0.0;
  // Undoes the shift of the entries. With a current pair, index 0 gives scope 1; without one,
  // index 0 gives 2 and index 1 gives 3, so the pair-file scope is 3 either way.
  scope = int16_t(noCurrentPair + scopeIndex + 1);
  pairFile = pairFileIndex;
  allowPositive = allowPositiveCheck;
  maxPairs = s.maxPairCount;
  minAbsolute = s.minAbsoluteValue;
  AFXDialog::OnOK();
}

LRESULT DAKG::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The high word marks a control notification and the low word carries the control's number, so
  // this swallows notifications from every control while quiet_ is set.
  if (quiet_ && (message & 0xFFFF0000u) == uint32_t(kMsgControlNotify)) return 1;
  switch (message) {
    case uint32_t(kMsgControlNotify) + 1606:
      // A distance typed: the custom preset.
      distancePreset = 5;
      if (distanceBox_.GetPane()) distanceBox_.SetCurSel(5);
      return 1;
    case uint32_t(kMsgControlNotify) + 1609:
      // A typed percentage would have no effect while the relative change is off, so typing turns
      // it on.
      relativeChangeOn = 1;
      if (changeBox_.GetPane()) changeBox_.SetCurSel(1);
      return 1;
    case uint32_t(kMsgControlNotify) + 1708:
      // A pair file chosen: the pair-file scope.
      scopeIndex = 2 - noCurrentPair;
      if (scopeBox_.GetPane()) scopeBox_.SetCurSel(scopeIndex);
      EnableClassCheck();
      return 1;
    case uint32_t(kMsgControlNotify) + 1243:
      // The new scope is still only in the box; scopeIndex must be read before EnableClassCheck
      // compares it.
      UpdateData(true);
      EnableClassCheck();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void DAMG::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 1242, scopeBox_);
  DDX_Control(dx, 1240, changeBox_);
  DDX_Control(dx, 1239, presetBox_);
  DDX_Control(dx, 1241, shapeBox_);
  DDX_EditNumber(dx, 1409, closePercent);
  DDX_EditInt(dx, 1405, customLeft);
  DDX_EditInt(dx, 1406, customRight);
  ExchangeIndex(dx, shapeBox_, shapeIndex);
  ExchangeIndex(dx, changeBox_, relativeChangeOn);
  ExchangeIndex(dx, scopeBox_, scopeIndex);
  ExchangeIndex(dx, presetBox_, sidebearingPreset);
}

int DAMG::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  // OnOK overwrites scope, while the meaning of the box's indexes depends on the scope the dialog
  // was opened with.
  initialScope_ = scope;
  FillBox(presetBox_, "IDSD_AUTOMETRICS_PRESET", 0, 6);
  FillBox(changeBox_, "IDSD_AUTO_CHANGE", 0, 2);
  FillBox(shapeBox_, "IDSD_AUTOMETRICS_SHAPE", 0, 5);
  // Without a current glyph there is no current-glyph scope.
  FillBox(scopeBox_, "IDSD_AUTOMETRICS_SCOPE", scope == 1 ? 0 : 1, scope == 1 ? 3 : 2);
  scopeIndex = 0;
  // The custom values come from the options at each opening and the choices start at fixed
  // indexes, so nothing entered in an earlier dialog carries over.
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  customLeft = o.AutoMetricsLeft;
  customRight = o.AutoMetricsRight;
  closePercent = o.AutoMetricsClose;
  shapeIndex = 2;
  relativeChangeOn = 0;
  sidebearingPreset = 2;
  UpdateData(false);
  quiet_ = false;
  return 1;
}

// Works out sidebearings, least change, shape and scope from the choices. Without a usable
// reference width, 500 stands in for it, so preset 1 gives 500 / 25 = 20 on both sides. Preset 5
// takes the two typed values, which may differ.
void DAMG::OnOK() {
  if (!UpdateData(true)) return;
  if (referenceWidth == 0) referenceWidth = 500;
  static constexpr int32_t kDivisors[] = {40, 25, 15, 8, 5};
  if (sidebearingPreset >= 0 && sidebearingPreset < 5) {
    leftSidebearing = rightSidebearing = referenceWidth / kDivisors[sidebearingPreset];
  } else {
    leftSidebearing = customLeft;
    rightSidebearing = customRight;
  }
  minRelativeChange = relativeChangeOn ? RelativeChangeOf(closePercent) : 0.0;
  static constexpr double kShapes[] = {0.1, 0.3, 0.55, 0.73, 1.0};
  // The clamp keeps the lookup inside the table even when the box has no selection: index -1 reads
  // the first factor, 0.1, and the initial index 2 reads 0.55.
  shapeFactor = kShapes[std::clamp(shapeIndex, 0, 4)];
  // The box begins at the current glyph only when there was one: index 0 then gives scope 1,
  // otherwise 2.
  scope = int16_t((initialScope_ == 1 ? 1 : 2) + scopeIndex);
  AFXDialog::OnOK();
}

LRESULT DAMG::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (quiet_ && (message & 0xFFFF0000u) == uint32_t(kMsgControlNotify)) return 1;
  switch (message) {
    case uint32_t(kMsgControlNotify) + 1409:
      relativeChangeOn = 1;
      if (changeBox_.GetPane()) changeBox_.SetCurSel(1);
      return 1;
    case uint32_t(kMsgControlNotify) + 1405:
    case uint32_t(kMsgControlNotify) + 1406:
      // Typing either sidebearing selects the custom preset; otherwise OnOK would compute both
      // sides from the reference width and ignore the typed values.
      sidebearingPreset = 5;
      if (presetBox_.GetPane()) presetBox_.SetCurSel(5);
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// Draws the baseline across the window and vertical lines at the glyph's origin and advance width.
// A layer of 0 or more gives that layer's own advance; a negative one asks for the advance at the
// sample's weights.
void CCopyMetricsSampleWnd::DrawOverlay(AFXDC* dc, const LONGRECT& client) {
  if (!glyph || !dc) return;
  const int32_t advance =
      PackedX(glyph->GetAdvance(params.layer >= 0 ? params.layer : 0, params.layer >= 0 ? nullptr : &weights));
  const int32_t baseline = int32_t(view.ToDeviceY(0)), origin = int32_t(view.ToDeviceX(0)),
                right = int32_t(view.ToDeviceX(advance));
  // Dotted light grey on white.
  CPen pen;
  pen.CreatePen(2, 1, RGB(210, 210, 210));
  // The pen and colours are changed after the save, so RestoreDC puts the former ones back before
  // the pen goes out of scope.
  dc->SaveDC();
  pen.Apply();
  dc->SetColors(RGB(210, 210, 210), RGB(255, 255, 255));
  dc->MoveTo(client.left, baseline);
  dc->LineTo(client.right, baseline);
  for (int32_t x : {origin, right}) {
    dc->MoveTo(x, client.top);
    dc->LineTo(x, client.bottom);
  }
  dc->RestoreDC();
}

// The sample is created with the dialog and deleted by its destructor; its window is made later,
// in OnInitDialog.
CCopyMetricsDlg::CCopyMetricsDlg(AFXHost* owner) : AFXDialog(27390, owner), sample(new CCopyMetricsSampleWnd) {}

CCopyMetricsDlg::~CCopyMetricsDlg() { delete sample; }

void CCopyMetricsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 1722, list);
  DDX_Text(dx, 1115, message);
  DDX_Value(dx, 2067, option);
}

// Builds the sample, then the list with every candidate checked, and only then sets the buttons
// and shows the selected glyph, since both of those read the list.
int CCopyMetricsDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  sample->Create(0x50000000u, TakePlaceholder(*this, 1865), this, 2001);
  // The glyph filled, without nodes, hints or guides: the overlay's metric
  // lines are what the dialog is about.
  sample->params.options = 0x100;
  sample->reserved = 1;
  sample->SetFont(font);
  if (optionText.c_str() && optionText.c_str()[0]) {
    SetDlgItemText(2067, optionText.c_str());
  } else if (AFXHost* box = GetDlgItem(2067)) {
    // No option: the list reaches down over its place.
    Rect boxRect, listRect;
    box->GetWindowRect(&boxRect);
    ScreenToClientRect(&boxRect);
    box->ShowWindow(0);
    EnableDlgItem(2067, false);
    if (AFXHost* listHost = GetDlgItem(1722)) {
      listHost->GetWindowRect(&listRect);
      ScreenToClientRect(&listRect);
      listRect.bottom = boxRect.bottom;
      listHost->MoveWindow(listRect);
    }
  }
  if (font && candidates && list.GetList()) {
    for (int g : *candidates) {
      const GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) continue;
      const int32_t row = list.AddString((std::string(" ") + (glyph->name ? glyph->name : "")).c_str());
      // Candidates without a glyph get no row, so rows and positions in candidates can differ. The
      // glyph index is therefore kept with the row, where ShowSelected and OnOK read it.
      list.SetItemData(row, g);
      list.SetCheck(row, 1);
    }
    list.SetCurSel(0);
  }
  UpdateButtons();
  UpdateData(false);
  ShowSelected();
  return 1;
}

// Checking all (2131) is offered while a row is unchecked, clearing all (2132) while one is
// checked. With 3 of 5 checked both are on; an empty list turns both off.
void CCopyMetricsDlg::UpdateButtons() {
  const int32_t n = list.GetCount();
  int32_t checked = 0;
  for (int32_t i = 0; i < n; ++i) checked += list.GetCheck(i) ? 1 : 0;
  EnableDlgItem(2131, n > checked);
  EnableDlgItem(2132, checked >= 1);
}

// Without a selected row or a font the sample gets a null glyph, for which DrawOverlay draws no
// lines.
void CCopyMetricsDlg::ShowSelected() {
  const int32_t row = list.GetCurSel();
  const int g = row >= 0 ? int(list.GetItemData(row)) : -1;
  sample->SetGlyph(font && g >= 0 ? font->GetGlyph(g) : nullptr);
  sample->FitGlyph();
}

// Gathers the glyph indexes of the checked rows, in list order, before the base class ends the
// dialog. chosen is emptied first, so a repeated OK does not add them twice.
void CCopyMetricsDlg::OnOK() {
  chosen.clear();
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetCheck(i)) chosen.push_back(int(list.GetItemData(i)));
  AFXDialog::OnOK();
}

LRESULT CCopyMetricsDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kLCLCSelectionNotify + 1722:
      ShowSelected();
      return 1;
    case kLCLCCheckNotify + 1722:
      UpdateButtons();
      return 1;
    case uint32_t(kMsgControlNotify) + 2131:
    case uint32_t(kMsgControlNotify) + 2132:
      // One loop serves both buttons: every row takes the result of the comparison, true for 2131
      // and false for 2132.
      for (int32_t i = 0; i < list.GetCount(); ++i) list.SetCheck(i, message == uint32_t(kMsgControlNotify) + 2131);
      UpdateButtons();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// The dialog owns the preview and hands it itself: the preview reads the dialog's font and pairs
// each time it paints, so they need no copying after a change.
CAddPairs::CAddPairs(AFXHost* owner) : AFXDialog(28404, owner), preview(new CKerningPairsPreview(this)) {}

CAddPairs::~CAddPairs() { delete preview; }

void CAddPairs::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1532, text); }

int CAddPairs::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  preview->Create(0x50000000u, TakePlaceholder(*this, 1674), this, 2003);
  ParsePairs();
  return 1;
}

// Reads the text field, replaces pairs with what it holds and has the preview painted again.
// Without a font nothing is read and the pairs stay as they are.
void CAddPairs::ParsePairs() {
  if (!font) return;
  UpdateData(true);
  pairs = ParsePairList(font, text.c_str() ? text.c_str() : "");
  if (preview->GetPane()) preview->Invalidate();
}

void CAddPairs::OnOK() {
  // The pairs are those of the text as it stands.
  ParsePairs();
  AFXDialog::OnOK();
}

// Loads a pair list file into the text field and parses it. When the file cannot be read, text and
// pairs are left as they were.
bool CAddPairs::LoadPairList(const char* path) {
  std::string read;
  if (!ReadPairListFile(path, read)) return false;
  text = CRefString(read.c_str());
  // Has to come before ParsePairs, which reads the field back into text: the old field contents
  // would otherwise replace what was just loaded.
  UpdateData(false);
  ParsePairs();
  return true;
}

LRESULT CAddPairs::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case uint32_t(kMsgControlNotify) + 1532:
    case uint32_t(kMsgTextChanged) + 1532:
      ParsePairs();
      return 1;
    case uint32_t(kMsgControlNotify) + 2096: {
      CFileDialogEx open(true, "txt", nullptr, 0x801800, "130", this);
      if (const char* folder = GetStoredDirectory("GeneratePairs")) open.initialFolder = folder;
      if (open.DoModal() == 900) {
        const std::string path = open.GetPathName();
        SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "GeneratePairs");
        LoadPairList(path.c_str());
      }
      return 1;
    }
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// Dragging scrolls the pairs sideways. The mouse is captured from press to release, so the drag
// goes on when the pointer leaves the pane.
LRESULT CKerningPairsPreview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const Point p = PointFromParam(lParam);
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN:
      dragging = 1;
      lastX = p.h;
      SetCapture();
      SetAppCursor(172);
      return 1;
    case WM_MOUSEMOVE:
      if (dragging) {
        // offset runs from -overflow to 0, and stays 0 when the pairs fit. With overflow 300 and
        // offset -100, moving from x 50 to x 20 gives 20 - 100 - 50 = -130.
        const int32_t moved = std::clamp(p.h + offset - lastX, -std::max(overflow, 0), 0);
        lastX = p.h;
        if (moved != offset) {
          offset = moved;
          Invalidate();
        }
      }
      return 1;
    case WM_LBUTTONUP:
      if (dragging) {
        dragging = 0;
        ReleaseCapture();
        SetAppCursor(0);
      }
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

// Lays the pairs out as one run of glyphs, shifted by offset, and measures how far the run exceeds
// the pane. That overflow is the limit the next drag uses.
void CKerningPairsPreview::OnPaint() {
  if (!GetPane()) return;
  const LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  dc.FillSolidRect(client, RGB(255, 255, 255));
  const FONT* font = owner_ ? owner_->font : nullptr;
  std::vector<int32_t> separators;
  if (font && !owner_->pairs.empty()) {
    // The em fits the height below a margin of 10 pixels.
    const LONGRECT area(client.left + 1, client.top + 11, client.right - 1, client.bottom - 1);
    // With an area 108 pixels high and 1000 units per em the scale is 100 / 1000 = 0.1, which puts
    // the baseline 4 + 80 pixels below the area's top.
    const double scale = double(area.bottom - area.top - 8) / std::max(font->UnitsPerEm(), 1);
    VIEWMAP map;
    map.scaleX = scale;
    // Negative because font heights grow upwards and pixel rows downwards.
    map.scaleY = -scale;
    map.originX = area.left + 6 + offset;
    map.originY = area.top + 4 + int32_t(std::ceil(0.8 * font->UnitsPerEm() * scale - 0.5));
    std::vector<PREVIEWGLYPHSLOT> slots;
    // Twenty pixels between pairs, as font units.
    const int32_t gap = int32_t(std::ceil(20 / scale - 0.5));
    for (const PAIRLISTENTRY& pair : owner_->pairs) {
      // Both slots of a pair are added or neither, so odd slots are always right glyphs; the
      // separator loop below relies on this.
      if (!font->GetGlyph(pair.left) || !font->GetGlyph(pair.right)) continue;
      PREVIEWGLYPHSLOT left, right;
      left.glyph = pair.left;
      left.kern = pair.value;
      right.glyph = pair.right;
      right.kern = gap;
      slots.push_back(left);
      slots.push_back(right);
    }
    std::vector<PREVIEWRUNITEM> items(slots.size() + 1);
    DRAWPARAMS params(0, nullptr, 0x100, &map);
    PREVIEWSTYLE style;
    style.colour = RGB(0, 0, 0);
    dc.SaveDC();
    DrawGlyphRun(&params, &dc, area, slots.data(), int(slots.size()), font, items.data(), style);
    dc.RestoreDC();
    for (size_t i = 1; i < slots.size(); i += 2) separators.push_back(items[i].right + 10);
    // The run's starting point, offset included, is subtracted, so overflow does not change with
    // scrolling. With area.left 1, offset -30 and the last glyph ending at 377, the length is 377
    // + 20 + 23 = 420.
    const int32_t drawn = slots.empty() ? 0 : items[slots.size() - 1].right + 20 - (area.left + 6 + offset);
    overflow = drawn - (area.right - area.left);
  }
  // The separators and the frame are drawn after the copy; drawn before it, they would be covered
  // by the copied picture.
  dc.CopyPixMapToPort();
  dc.ReleasePixMap();
  const int32_t top = client.top + 14, bottom = client.bottom - 4;
  dc.SetForeColor(RGB(80, 80, 80));
  // Stops one short, as a separator stands between two pairs and none follows the last.
  for (size_t i = 0; i + 1 < separators.size(); ++i) {
    dc.MoveTo(separators[i], top);
    dc.LineTo(separators[i], bottom);
  }
  dc.Draw3dSunken(client);
  dc.EndPaint();
}
