// The outline checker, import, hinting, export, signing and tracing pages
// of the Preferences dialog.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/file_dialog.h"
#include "framework/window_messages.h"
#include "model/encoding/code_page.h"
#include "platform/kit/controls.h"
#include "platform/mac_types.h"
#include "windows/hinting/tth_autohint.h"
#include "windows/preferences/pref_helpers.h"
#include "windows/preferences/pref_pages.h"
#include "windows/preview/sample_wnd.h"

using pref::Bit;
using pref::CopyField;
using pref::kClick;
using pref::SetBit;

namespace {

// Wipes a text's bytes before it is released.
void Wipe(CRefString& text) {
  // Every copy that shares the buffer holds the same secret.
  if (!text.IsEmpty()) explicit_bzero(const_cast<char*>(text.c_str()), size_t(text.GetLength()));
  // The assignment leaves the text empty as well as zeroed. The signing page takes an empty text
  // to mean that nothing was typed.
  text = "";
}

}  // namespace

// Outline checker ---------------------------------------------------------------

namespace {
// Row k of this list belongs to bit kBits[k], so the two arrays must keep the same order and
// length. Row 0 goes with bit 6 and row 10 with bit 14.
const char* const kProbeRows[CPref_ShapeProbe::kRowCount] = {"IDSD___EMPTY_LINES_AND_CURVES",
                                                             "IDSD___VECTORS_ON_CLOSEPATHS",
                                                             "IDSD___FLAT_CURVES",
                                                             "IDSD___COLLINEAR_VECTORS",
                                                             "IDSD___INFLECTIONS_ON_CURVES",
                                                             "IDSD___WEAK_EXTREMUM_POINTS",
                                                             "IDSD___NORMAL_EXTREMUM_POINTS",
                                                             "IDSD___INCORRECT_SMOOTH_CONNECTION",
                                                             "IDSD___CUSP_AND_SELF_INTERSECTING_CURVES",
                                                             "IDSD___SEMI_HORIZONTAL_AND_VERTICAL_VECTORS",
                                                             "IDSD___CONTOUR_IS_NOT_CLOSED",
                                                             "IDSD___OBJECT_IS_TOO_SHORT"};
}

// Maps a list row to its bit in OPTIONS::ShapeProbe. The rows cover bits 0 to 9, 14 and 15; bits
// 10 to 13 have no row. Changing an entry changes the meaning of settings already stored.
const int CPref_ShapeProbe::kBits[kRowCount] = {6, 0, 7, 3, 8, 2, 1, 9, 4, 5, 14, 15};

CPref_ShapeProbe::CPref_ShapeProbe(AFXHost* parent) : CPref_Core(9340, parent) {}

void CPref_ShapeProbe::DoDataExchange(CDataExchange* dx) {
  // The controls are bound once. Later exchanges move nothing, because the ticks travel through
  // ReadList and SetCheck instead.
  if (bound_) return;
  DDX_Control(dx, 1936, list_);
  DDX_Control(dx, 2139, selectAll_);
  DDX_Control(dx, 2140, unselect_);
  bound_ = true;
}

int CPref_ShapeProbe::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // This first exchange binds list_, which must happen before rows can be added to it.
  UpdateData(false);
  for (const char* row : kProbeRows) list_.AddString(FrameText(row).c_str());
  // The rows must already be in the list here, since loading sets a check mark on each of them by
  // index.
  LoadFromOptions();
  UpdateData(false);
  return 0;
}

void CPref_ShapeProbe::ReadList() {
  // Without a pane there is nothing to read, and ticks keeps what LoadFromOptions or SetAll put
  // there. That lets StoreToOptions run for a page whose window was not created.
  if (!list_.GetPane()) return;
  for (int k = 0; k < kRowCount; ++k) ticks[size_t(k)] = list_.GetCheck(k);
}

void CPref_ShapeProbe::ButtonRule() {
  // Only a state of exactly 1 counts as ticked, the same test StoreToOptions uses. With all 12
  // rows ticked "select all" goes grey, with none ticked "unselect" does, and in between both are
  // usable.
  const auto ticked = std::count(ticks.begin(), ticks.end(), 1);
  EnableItems({2139}, ticked < kRowCount);
  EnableItems({2140}, ticked > 0);
}

// Updates the member first and the list only if it exists, so ticks and the visible marks agree
// whether or not the window is there.
void CPref_ShapeProbe::SetAll(int32_t state) {
  ticks.fill(state);
  if (list_.GetPane())
    for (int k = 0; k < kRowCount; ++k) list_.SetCheck(k, state);
  ButtonRule();
}

LRESULT CPref_ShapeProbe::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A click arrives as kClick combined with the control's number, so one switch can match both at
  // once. Handled clicks return 1 and the rest goes to the base class.
  switch (int32_t(message)) {
    case kClick | 2139:
      SetAll(1);
      return 1;
    case kClick | 2140:
      SetAll(0);
      return 1;
    case kClick | 1936:
      // The ticks must be read before ButtonRule, which counts the member and not the list itself.
      ReadList();
      ButtonRule();
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

void CPref_ShapeProbe::LoadFromOptions() {
  if (!options) return;
  for (int k = 0; k < kRowCount; ++k) ticks[size_t(k)] = Bit(options->ShapeProbe, kBits[k]);
  // The ticks are loaded even when there is no list yet; OnInitDialog loads again once the rows
  // exist.
  if (list_.GetPane())
    for (int k = 0; k < kRowCount; ++k) list_.SetCheck(k, ticks[size_t(k)]);
  ButtonRule();
}

void CPref_ShapeProbe::StoreToOptions() {
  if (!options) return;
  ReadList();
  // Starts with all bits set and clears the bits of unticked rows, so bits without a row are
  // stored as 1. With only row 0 unticked, bit 6 is cleared and the value is 0xFFFFFFBF.
  int32_t value = -1;
  for (int k = 0; k < kRowCount; ++k)
    if (ticks[size_t(k)] != 1) value = SetBit(value, kBits[k], false);
  options->ShapeProbe = value;
}

// Import ------------------------------------------------------------------------

CPref_T1Import::CPref_T1Import(AFXHost* parent)
    : CPref_Rows(9350, parent,
                 {{1489, &OPTIONS::T1Decompose, kValue},
                  {1490, &OPTIONS::T1Unicode, kValue},
                  {1377, &OPTIONS::OTGenerate, kValue},
                  {1491, &OPTIONS::T1MatchEncoding, kValue}}) {}

CPref_TTImport::CPref_TTImport(AFXHost* parent)
    : CPref_Rows(9360, parent,
                 {{1381, &OPTIONS::TTIReadKernFeature, kValue},
                  {1382, &OPTIONS::TTIGenerateNames, kValue},
                  {1369, &OPTIONS::TTIReadOT, kValue},
                  {1378, &OPTIONS::TTIReadBinaryOT, kValue},
                  {1370, &OPTIONS::TTIStoreBinaryOT, kValue},
                  {1910, &OPTIONS::TTIFontNames, kPopup},
                  {1368, &OPTIONS::TTIScale1000, kValue},
                  {1364, &OPTIONS::TTIDecompose, kValue},
                  {1367, &OPTIONS::TTIStoreTables, kValue}}) {}

void CPref_TTImport::DoDataExchange(CDataExchange* dx) {
  CPref_Rows::DoDataExchange(dx);
  // This switch is not in the row table because its stored value is not the tick itself;
  // LoadFromOptions and StoreToOptions convert it.
  DDX_Value(dx, 1376, readMort);
}

int CPref_TTImport::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  FillPopup(1910, {"IDSD_TTI_NAMES_MAC", "IDSD_TTI_NAMES_MS", "IDSD_TTI_NAMES_BEST"});
  LoadFromOptions();
  UpdateData(false);
  // Runs after loading, because the rule looks at the loaded values of 1378 and 1369.
  EnableRule();
  return 0;
}

// The switches depend on each other in two steps: 1378 frees 1369 and 1370, and the last three
// need 1369 as well. With 1378 on and 1369 off, 1369 and 1370 are usable while 1381, 1376 and 1382
// are grey.
void CPref_TTImport::EnableRule() {
  const bool binary = Value(1378) != 0;
  EnableItems({1369, 1370}, binary);
  EnableItems({1381, 1376, 1382}, binary && Value(1369) != 0);
}

LRESULT CPref_TTImport::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (int32_t(message) == (kClick | 1369) || int32_t(message) == (kClick | 1378)) {
    // EnableRule works on the page's values, not on the controls, so the new tick has to be read
    // in first.
    UpdateData(true);
    EnableRule();
    return 1;
  }
  return CPref_Rows::WindowProc(message, wParam, lParam);
}

void CPref_TTImport::LoadFromOptions() {
  if (!options) return;
  CPref_Rows::LoadFromOptions();
  // Any non-zero value in the low 16 bits shows as a tick. StoreToOptions writes 8 for a tick, so
  // a stored 3 becomes 8 after a load and a store.
  readMort = (options->OTReadMort & 0xFFFF) != 0 ? 1 : 0;
}

void CPref_TTImport::StoreToOptions() {
  if (!options) return;
  CPref_Rows::StoreToOptions();
  options->OTReadMort = readMort ? 8 : 0;
}

CPref_TTF_Import::CPref_TTF_Import(AFXHost* parent)
    : CPref_Rows(9361, parent,
                 {{1361, &OPTIONS::TTIKeepHints, kValue},
                  {1362, &OPTIONS::TTIAutohint, kValue},
                  {1360, &OPTIONS::TTIConvert, kValue},
                  {1366, &OPTIONS::TTIReadBitmaps, kValue}}) {}

// Hinting -----------------------------------------------------------------------

const int32_t CPref_TTHinting::kControls[6] = {1729, 1475, 1473, 1474, 1477, 1476};

CPref_TTHinting::CPref_TTHinting(AFXHost* parent) : CPref_Core(9373, parent) {}

void CPref_TTHinting::DoDataExchange(CDataExchange* dx) {
  // The position in kControls decides the bit: entry k is bit 8 + k of TTHHintingOptions, so 1729
  // is bit 8 and 1476 is bit 13. Reordering the array would swap stored settings.
  for (int k = 0; k < 6; ++k) DDX_Value(dx, kControls[k], switches[size_t(k)]);
  DDX_EditNumber(dx, 1730, number);
}

void CPref_TTHinting::LoadFromOptions() {
  if (!options) return;
  for (int k = 0; k < 6; ++k) switches[size_t(k)] = Bit(options->TTHHintingOptions, 8 + k);
  // The low eight bits hold a plain number from 0 to 255, below the six switches.
  number = options->TTHHintingOptions & 0xFF;
}

// The mask 0x3FFF covers the number and the six switches. With number 20 and the first and last
// switch on, the low part becomes 0x14 + 0x100 + 0x2000 = 0x2114. A number over 255 keeps just its
// low eight bits, 300 becoming 44, so it cannot spill into the switches.
void CPref_TTHinting::StoreToOptions() {
  if (!options) return;
  // Bits 14 and up belong to the autohinter's other settings: they stay.
  int32_t value = int32_t(uint32_t(options->TTHHintingOptions) & ~0x3FFFu) | (number & 0xFF);
  for (int k = 0; k < 6; ++k) value = SetBit(value, 8 + k, switches[size_t(k)] != 0);
  options->TTHHintingOptions = value;
}

CPref_T1Autohinting::CPref_T1Autohinting(AFXHost* parent)
    : CPref_Rows(
          9352, parent,
          {{1111, &OPTIONS::AutohintingRemoveHints, kValue}, {1112, &OPTIONS::AutohintReadWithoutHints, kValue}}) {}

// Type 1 export -----------------------------------------------------------------

namespace {
// The member scaler is an index into both of these arrays, so their order must match. The record
// itself holds the four-character code, not the index.
const OSType kScalers[3] = {FourCC("free"), FourCC("cool"), FourCC("atsu")};
const char* const kScalerNames[3] = {"IDSD_SCALER_FREETYPE", "IDSD_SCALER_COOL", "IDSD_SCALER_ATSUI"};
}  // namespace

CPref_T1Export::CPref_T1Export(AFXHost* parent)
    : CPref_Rows(9351, parent,
                 {{1491, &OPTIONS::T1PFM, kValue},
                  {1489, &OPTIONS::T1FSType, kValue},
                  {1473, &OPTIONS::T1AFM, kValue},
                  {1492, &OPTIONS::T1Encoding, kPopup},
                  {1642, &OPTIONS::T1Terminal, kValue},
                  {1645, &OPTIONS::T1ExportEncoding, kValue},
                  {1644, &OPTIONS::T1Sort, kValue},
                  {1991, &OPTIONS::T1UseOS2, kValue}}),
      // The scalers this system has: FreeType and the kit's own.
      offered{0, 2} {}

int CPref_T1Export::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  FillPopup(1492,
            {"IDSD_T1_ENCODING_FONT", "IDSD_T1_ENCODING_STANDARD", "IDSD_T1_ENCODING_CUSTOM", "IDSD_T1_ENCODING_AUTO"});
  std::vector<const char*> names;
  // The names are added in the order of offered, so a position in the pop-up is an index into
  // offered and not a scaler number: item 1 is scaler 2.
  for (int32_t k : offered) names.push_back(kScalerNames[k]);
  FillPopup(1494, names);
  LoadFromOptions();
  UpdateData(false);
  GreyWithReason(1494, "IDSD_PREF_ONE_SCALER_HERE");
  return 0;
}

void CPref_T1Export::DoDataExchange(CDataExchange* dx) {
  CPref_Rows::DoDataExchange(dx);
  DDX_Value(dx, 1488, autohint);
  DDX_Text(dx, 1493, sizes);
  // The pop-up lists the scalers offered; a stored scaler not offered
  // shows the first item and stays until another one is picked.
  int32_t shown = 0;
  // Turns the scaler number into a pop-up position. Scaler 2 is found at position 1, while scaler
  // 1 is not in offered and leaves shown at 0.
  for (size_t k = 0; k < offered.size(); ++k)
    if (offered[k] == scaler) shown = int32_t(k);
  const int32_t before = shown;
  DDX_CBIndex(dx, 1494, shown);
  // The scaler changes only when the position read back differs from the one computed above. With
  // scaler 1 stored, position 0 coming back keeps scaler 1, and picking position 1 makes it
  // offered[1], which is 2. The range test also rejects an index of -1.
  if (dx->m_bSaveAndValidate && shown != before && shown >= 0 && shown < int32_t(offered.size()))
    scaler = offered[size_t(shown)];
}

void CPref_T1Export::LoadFromOptions() {
  if (!options) return;
  CPref_Rows::LoadFromOptions();
  autohint = Bit(options->T1Autohint, 0);
  sizes = options->NFNTSizes;
  // A code that is neither the second nor the third scaler is taken as scaler 0, so an unknown
  // code is replaced by the first one when the page stores.
  scaler = options->PreferredScaler == kScalers[1] ? 1 : options->PreferredScaler == kScalers[2] ? 2 : 0;
}

void CPref_T1Export::StoreToOptions() {
  if (!options) return;
  CPref_Rows::StoreToOptions();
  // Only bit 0 is changed here, because the CFF page keeps its own autohint switch in bit 1 of the
  // same field.
  options->T1Autohint = SetBit(options->T1Autohint, 0, autohint != 0);
  CopyField(options->NFNTSizes, sizeof options->NFNTSizes, sizes.c_str());
  options->PreferredScaler = scaler == 1 ? kScalers[1] : scaler == 2 ? kScalers[2] : kScalers[0];
}

// TrueType export ---------------------------------------------------------------

CPref_TTExport::CPref_TTExport(AFXHost* parent)
    : CPref_Rows(9370, parent,
                 {{2125, &OPTIONS::TTESmartMacNames, kValue},
                  {1909, &OPTIONS::TTEFontNames, kPopup},
                  {1370, &OPTIONS::TTEExportOT, kValue},
                  {1371, &OPTIONS::TTEExportVOLT, kValue},
                  {1377, &OPTIONS::OTCompileFeatures, kValue},
                  {1378, &OPTIONS::OTOldContextRule, kValue},
                  {1374, &OPTIONS::OTWriteGDEF, kValue},
                  {1367, &OPTIONS::TTEStoreTables, kValue}}) {}

void CPref_TTExport::DoDataExchange(CDataExchange* dx) {
  CPref_Rows::DoDataExchange(dx);
  DDX_Value(dx, 1777, reorder);
  DDX_Value(dx, 1342, unicodeNames);
}

int CPref_TTExport::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  FillPopup(1909, {"IDSD_TTE_NAMES_MAC_MS", "IDSD_TTE_NAMES_MS", "IDSD_TTE_NAMES_BEST"});
  LoadFromOptions();
  UpdateData(false);
  // The rule needs the loaded value of 1370, so it comes after LoadFromOptions.
  EnableRule();
  return 0;
}

// All of these controls hang on 1370 alone. The rule reads the page's value, so callers must load
// or exchange before calling it.
void CPref_TTExport::EnableRule() { EnableItems({1372, 1371, 1377, 1378, 1374}, Value(1370) != 0); }

LRESULT CPref_TTExport::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (int32_t(message) == (kClick | 1370)) {
    UpdateData(true);
    EnableRule();
    return 1;
  }
  return CPref_Rows::WindowProc(message, wParam, lParam);
}

void CPref_TTExport::LoadFromOptions() {
  if (!options) return;
  CPref_Rows::LoadFromOptions();
  // Both switches on this page show the opposite of what the record holds: a stored 0 gives a tick
  // here, and a cleared bit 0 gives one below. StoreToOptions inverts them back.
  reorder = options->TTENoReorder == 0 ? 1 : 0;
  unicodeNames = Bit(options->TTEExportUnicode, 0) ? 0 : 1;
}

void CPref_TTExport::StoreToOptions() {
  if (!options) return;
  CPref_Rows::StoreToOptions();
  options->TTENoReorder = reorder ? 0 : 1;
  // Replaces bit 0 and keeps the rest of the word, where CPref_TTF_Enc stores its code page
  // choice. That page keeps bit 0 in return, so the two can store in either order.
  options->TTEExportUnicode = uint16_t(SetBit(options->TTEExportUnicode, 0, unicodeNames == 0));
}

// TrueType hinting and bitmaps --------------------------------------------------

CPref_TTF_Export::CPref_TTF_Export(AFXHost* parent)
    : CPref_Rows(9372, parent,
                 {{1341, &OPTIONS::TTEHint, kValue},
                  {1339, &OPTIONS::TTEKeep, kValue},
                  {1340, &OPTIONS::TTEVisual, kValue},
                  {1344, &OPTIONS::TTEAutohint, kValue},
                  {1347, &OPTIONS::AutohintReadWithoutHints, kValue},
                  {1345, &OPTIONS::TTEWriteBitmaps, kValue},
                  {1346, &OPTIONS::CopyHDMXData, kValue},
                  {2140, &OPTIONS::OTWriteMort, kValue},
                  {2089, &OPTIONS::CacheTTUse, kValue}}) {}

void CPref_TTF_Export::DoDataExchange(CDataExchange* dx) {
  CPref_Rows::DoDataExchange(dx);
  // version is the position of the chosen button in the group that starts at 1473, not the number
  // stored in the record.
  DDX_Radio(dx, 1473, version);
  DDX_Text(dx, 2090, cachePath);
}

int CPref_TTF_Export::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  LoadFromOptions();
  CacheRule();
  UpdateData(false);
  HintingRule();
  GreyWithReason(2140, "IDSD_PREF_NO_MORT_HERE");
  return 0;
}

void CPref_TTF_Export::HintingRule() { EnableItems({1339, 1340, 1344, 1347}, Value(1341) != 0); }
void CPref_TTF_Export::CacheRule() { EnableItems({2090, 2043}, Value(2089) != 0); }

LRESULT CPref_TTF_Export::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const int32_t id = int32_t(message & 0xFFFF);
  // The upper half of the message tells its kind and the lower half the control. The kind is
  // checked first, since another message could carry the same low 16 bits as one of the cases
  // below.
  if ((message & 0xFFFF0000u) != kMsgControlNotify) return CPref_Rows::WindowProc(message, wParam, lParam);
  switch (id) {
    case 1341:
      // The click's new state is read in before the rule, which would otherwise act on the old
      // one.
      UpdateData(true);
      HintingRule();
      return 1;
    case 1731:
      // The TrueType autohinter's options, in the record being edited.
      if (options) RunTTHAutohintDialog(this, &options->TTHHintingOptions);
      return 1;
    case 2089:
      UpdateData(true);
      CacheRule();
      UpdateData(false);
      return 1;
    case 1473:
    case 1474:
      UpdateData(true);
      return 1;
    case 2043: {
      // The folder of the test fonts' cache.
      UpdateData(true);
      // The exchange above has put a path typed by hand into cachePath, so the chooser starts
      // there and the later UpdateData(false) does not undo other edits on the page.
      CDirDialog chooser;
      chooser.title = FrameText("IDS_PREF_CACHE_FOLDER").c_str();
      chooser.initialFolder = cachePath;
      // Cancelling leaves cachePath and the controls as they were.
      if (chooser.DoModal()) {
        cachePath = chooser.result;
        UpdateData(false);
      }
      return 1;
    }
    default:
      return CPref_Rows::WindowProc(message, wParam, lParam);
  }
}

void CPref_TTF_Export::LoadFromOptions() {
  if (!options) return;
  CPref_Rows::LoadFromOptions();
  // Button 0 stands for a stored 3, and any other stored number shows as button 1. Since button 1
  // is stored as 2, a record holding 1 would come back as 2.
  version = options->TTEVersionOS2 == 3 ? 0 : 1;
  cachePath = options->CacheTTPath;
}

void CPref_TTF_Export::StoreToOptions() {
  if (!options) return;
  CPref_Rows::StoreToOptions();
  options->TTEVersionOS2 = version == 0 ? 3 : 2;
  CopyField(options->CacheTTPath, sizeof options->CacheTTPath, cachePath.c_str());
}

// Encoding ----------------------------------------------------------------------

CPref_TTF_Enc::CPref_TTF_Enc(AFXHost* parent) : CPref_Core(9374, parent) {}

// Makes a code page name fit for a pop-up by replacing tabs with spaces. A null name gives an
// empty text.
std::string CPref_TTF_Enc::ListName(const char* name) {
  std::string out;
  for (int i = 0; name && name[i]; ++i) {
    if (name[i] != '\t') {
      out += name[i];
      continue;
    }
    // A tab at the very start is dropped; the padding below would turn it into six leading spaces.
    if (i == 0) continue;
    // Pads up to the next multiple of six. In "AB", tab, "C" the tab is at i = 2, so four spaces
    // are added and C lands in column 6. A tab at i = 6 adds six.
    out.append(size_t(6 - i % 6), ' ');
  }
  return out;
}

namespace {

// The code pages are read when a window first needs them; with no font
// window open none may be, and a page listing none would store its choice
// as none.
void ReadCodePagesOnce() {
  if (CodePageCount() == 0) LoadCodePages();
}

}  // namespace

void CPref_TTF_Enc::ListCodePages() {
  ReadCodePagesOnce();
  // Both lists are rebuilt together and stay parallel: names[k] is the text for the code page with
  // index codePages[k].
  codePages.clear();
  names.clear();
  for (int i = 0; i < CodePageCount(); ++i) {
    const CODEPAGE* page = CodePageAt(i);
    // Pages without a name are left out, so a list position may differ from the code page's index.
    // If page 1 of 0, 1 and 2 has no name, codePages is {0, 2}.
    if (!page || !page->name[0]) continue;
    codePages.push_back(i);
    names.push_back(ListName(page->name));
  }
}

void CPref_TTF_Enc::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1543, first);
  DDX_CBIndex(dx, 1544, second);
  DDX_Value(dx, 1752, bit14);
  DDX_Value(dx, 1343, bit15);
}

int CPref_TTF_Enc::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The names must be collected before the pop-ups are filled from them further down.
  ListCodePages();
  // The first pop-up has one fixed item, so its code pages begin at position 1. The second has
  // two, so there they begin at position 2.
  std::vector<const char*> firstItems{"IDSD_DO_NOT_REENCODE_FIRST_256_CHARACTERS"};
  std::vector<const char*> secondItems{"IDSD_MAC_OS_ROMAN_DEFAULT", "IDSD_CURRENT_CODEPAGE_IN_THE_FONT_WINDOW"};
  CComboBox* a = FillPopup(1543, firstItems);
  CComboBox* b = FillPopup(1544, secondItems);
  for (const std::string& name : names) {
    if (a) a->AddString(name.c_str());
    if (b) b->AddString(name.c_str());
  }
  LoadFromOptions();
  UpdateData(false);
  return 0;
}

void CPref_TTF_Enc::LoadFromOptions() {
  if (!options) return;
  // Loading may come before the dialog is built, and the lookup below needs the list.
  if (names.empty() && codePages.empty()) ListCodePages();
  const uint32_t w = options->TTEExportUnicode;
  // Bit 1 says whether a code page is chosen and bits 2 to 13 hold its index. For the moment first
  // is that index plus one, not yet a list position: 0x16 gives (0x16 >> 2) = 5, so first is 6.
  first = (w & 2) ? int32_t((w >> 2) & 0xFFF) + 1 : 0;
  // This value is stored and loaded as a bare pop-up position, which means the same page only
  // while the list is unchanged.
  second = options->TTECmap10;
  bit14 = int32_t((w >> 14) & 1);
  bit15 = int32_t((w >> 15) & 1);
  // A different number of listed pages means the stored choices may point to other pages, so both
  // pop-ups go back to their first item.
  if (options->CodepagesCount == int32_t(codePages.size())) {
    for (size_t k = 0; k < codePages.size(); ++k)
      if (first > 0 && codePages[k] == first - 1) {
        // Replaces the index with its position in the list. With codePages {0, 2, 5} and stored
        // index 5, k is 2 and first becomes 3, just after the fixed item.
        first = int32_t(k) + 1;
        break;
      }
  } else {
    first = second = 0;
  }
}

void CPref_TTF_Enc::StoreToOptions() {
  if (!options) return;
  // Keeps just bit 0, which the TrueType export page owns. All other bits of the word are rebuilt
  // here.
  uint32_t w = options->TTEExportUnicode & 1u;
  if (first > 0) {
    w |= 2u;
    // Goes back from list position to code page index. Position 3 in {0, 2, 5} gives 5, and (5 <<
    // 2) | 2 is 0x16, the value LoadFromOptions takes apart. Storing the position instead would
    // break as soon as a nameless page is skipped.
    const int32_t index = first - 1 < int32_t(codePages.size()) ? codePages[size_t(first - 1)] : first - 1;
    w |= (uint32_t(index) & 0xFFFu) << 2;
  }
  if (bit15) w |= 0x8000u;
  if (bit14) w |= 0x4000u;
  options->TTEExportUnicode = uint16_t(w);
  options->TTECmap10 = second;
  // The count lets the next load see whether the list still has the same length.
  options->CodepagesCount = int32_t(codePages.size());
}

// CFF ---------------------------------------------------------------------------

CPref_CFF::CPref_CFF(AFXHost* parent)
    : CPref_Rows(9375, parent,
                 {{1375, &OPTIONS::TTESubrize, kValue},
                  {1376, &OPTIONS::TTEDecompose, kValue},
                  {2126, &OPTIONS::TTESmartFontName, kValue}}) {}

void CPref_CFF::DoDataExchange(CDataExchange* dx) {
  CPref_Rows::DoDataExchange(dx);
  DDX_Value(dx, 1488, autohint);
}

void CPref_CFF::LoadFromOptions() {
  if (!options) return;
  CPref_Rows::LoadFromOptions();
  // This page uses bit 1 of T1Autohint and the Type 1 export page uses bit 0, so storing must
  // change this one bit alone.
  autohint = Bit(options->T1Autohint, 1);
}

void CPref_CFF::StoreToOptions() {
  if (!options) return;
  CPref_Rows::StoreToOptions();
  options->T1Autohint = SetBit(options->T1Autohint, 1, autohint != 0);
}

// Kerning export ----------------------------------------------------------------

CPref_KernExport::CPref_KernExport(AFXHost* parent) : CPref_Core(9376, parent) {}

void CPref_KernExport::ListItems() {
  ReadCodePagesOnce();
  // Two fixed items come first, so code pages start at index 2. Their names are kept raw, tabs
  // included, because LoadFromOptions compares them with the name stored in the record.
  items = {FrameText("IDSD_CONTENTS_OF_THE_CMAP_10_TABLE"), FrameText("IDSD_CURRENT_CODEPAGE_IN_THE_FONT_WINDOW")};
  for (int i = 0; i < CodePageCount(); ++i)
    if (const CODEPAGE* page = CodePageAt(i)) items.push_back(page->name);
}

void CPref_KernExport::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 1473, limitToCodePage);
  DDX_Value(dx, 1768, expand);
  DDX_Value(dx, 1474, limitCount);
  DDX_EditInt(dx, 2206, count);
  DDX_CBIndex(dx, 1722, choice);
  DDX_Value(dx, 2207, bit12);
  DDX_Value(dx, 1372, writeFeature);
  DDX_Value(dx, 1373, writeTable);
}

int CPref_KernExport::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  ListItems();
  // Called without labels, just to get the pop-up; the items are texts built at run time and are
  // added below.
  CComboBox* box = FillPopup(1722, {});
  if (box)
    for (const std::string& item : items) box->AddString(item.c_str());
  LoadFromOptions();
  UpdateData(false);
  EnableRule();
  return 0;
}

// The conditions nest: the two limit switches need both writeTable and expand, and the pop-up and
// the count field each need their own limit switch too. With expand off, all four are grey
// whatever the limits say.
void CPref_KernExport::EnableRule() {
  const bool on = writeTable != 0 && expand != 0;
  EnableItems({1473, 1474}, on);
  EnableItems({1722}, on && limitToCodePage != 0);
  EnableItems({2206}, on && limitCount != 0);
}

LRESULT CPref_KernExport::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (int32_t(message)) {
    case kClick | 1372:
    case kClick | 1373:
    case kClick | 1473:
    case kClick | 1474:
    case kClick | 1768:
      UpdateData(true);
      EnableRule();
      return 1;
    case kClick | 1722:
      UpdateData(true);
      // Only real code pages, from index 2 on, change codePage. The two fixed items are stored as
      // flag bits, so they leave the last named page untouched in the member.
      if (choice >= 2 && choice < int32_t(items.size())) codePage = items[size_t(choice)].c_str();
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

void CPref_KernExport::LoadFromOptions() {
  if (!options) return;
  // The items are needed for the name search below, even if the dialog has not been built yet.
  if (items.empty()) ListItems();
  const int32_t flags = options->ExpandKernFlags;
  expand = Bit(flags, 0);
  limitToCodePage = Bit(flags, 1);
  limitCount = Bit(flags, 4);
  bit12 = Bit(flags, 12);
  count = options->ExpandKernCount;
  // strnlen ends the read after 128 characters if it finds no zero byte, so a name that fills the
  // space without a terminator does not run on.
  codePage = std::string(options->ExpandKernCodepage, strnlen(options->ExpandKernCodepage, 128)).c_str();
  writeFeature = options->TTEWriteKernFeature;
  writeTable = options->TTEWriteKernTable;
  // Stays -1 when neither flag is set and the stored name is not among the items. The name is
  // still held in codePage, and StoreToOptions writes it back, so a code page not listed here is
  // not lost.
  choice = -1;
  if (Bit(flags, 2)) {
    choice = 0;
  } else if (Bit(flags, 3)) {
    choice = 1;
  } else {
    for (size_t k = 2; k < items.size(); ++k)
      if (items[k] == codePage.c_str()) {
        choice = int32_t(k);
        break;
      }
  }
}

// The mask 0x101F is bits 0 to 4 and 12, the same bits LoadFromOptions reads. Expansion with both
// limits on and no fixed item chosen gives 1 + 2 + 0x10 = 0x13.
void CPref_KernExport::StoreToOptions() {
  if (!options) return;
  // The bits this page shows are rebuilt; the others stay as they were.
  uint32_t flags = options->ExpandKernFlags & ~0x101Fu;
  if (expand) flags |= 1u;
  if (limitCount) flags |= 0x10u;
  if (limitToCodePage) flags |= 2u;
  if (bit12) flags |= 0x1000u;
  options->ExpandKernCount = count;
  // The name is cleared first, so choosing a fixed item leaves no old code page name beside its
  // flag.
  CopyField(options->ExpandKernCodepage, sizeof options->ExpandKernCodepage, "");
  // The record gets bit 2, bit 3 or a name, not a mix of them. A choice of -1 takes the last
  // branch and keeps the loaded name.
  if (choice == 0)
    flags |= 4u;
  else if (choice == 1)
    flags |= 8u;
  else
    CopyField(options->ExpandKernCodepage, sizeof options->ExpandKernCodepage, codePage.c_str());
  options->ExpandKernFlags = uint16_t(flags);
  options->TTEWriteKernFeature = writeFeature;
  options->TTEWriteKernTable = writeTable;
}

// Signing -----------------------------------------------------------------------

CPref_DSIG::CPref_DSIG(AFXHost* parent) : CPref_Core(9371, parent) {}

// Storing does not empty typedPassword, so the typed text can live as long as the page and is
// wiped when the page goes.
CPref_DSIG::~CPref_DSIG() { Wipe(typedPassword); }

void CPref_DSIG::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 2141, use);
  DDX_Text(dx, 2142, certificatePath);
  DDX_Text(dx, 1473, keyPath);
  DDX_Value(dx, 1476, timeStamp);
  DDX_Radio(dx, 2144, remember);
  // The field shows only what was typed here: a remembered password is
  // never put back into a control.
  DDX_Text(dx, 1474, typedPassword);
  // This switch is exchanged directly with the shared preferences state, which is where MaskRule
  // reads it. StoreToOptions does not put it into the record.
  DDX_Value(dx, 2242, ThePreferencesState().hidePassword);
}

int CPref_DSIG::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  LoadFromOptions();
  // LoadFromOptions also ends in MaskRule, but returns early when there is no record. This call
  // covers that case.
  MaskRule();
  UpdateData(false);
  return 0;
}

void CPref_DSIG::MaskRule() {
  // Loading can call this before the page has a window, and then there is no field to change.
  if (!GetPane()) return;
  // The cast gives null if the pane is missing or of another type; the note below is still
  // updated.
  if (auto* field = dynamic_cast<LEditText*>(FindChildPane(1474))) {
    field->SetEchoMode(ThePreferencesState().hidePassword != 0);
    field->Refresh();
  }
  // The note beside the field says whether a password is remembered.
  SetDlgItemText(1478, hasRemembered ? FrameText("IDS_PREF_PASSWORD_REMEMBERED").c_str() : "");
}

void CPref_DSIG::EnableRule() {
  EnableItems({2142, 2143, 1473, 2044, 2144, 2145, 1476}, use != 0);
  // The password field and its hide switch need signing to be on and the second radio button to be
  // chosen.
  EnableItems({1474, 2242}, use != 0 && remember == 1);
}

void CPref_DSIG::Browse(bool certificate) {
  // Reads the typed texts in first. Without this, UpdateData(false) after a choice would put older
  // values back over them, and the chooser would start from an outdated path.
  UpdateData(true);
  CFileDialogEx chooser(true, certificate ? "spc" : "pvk", (certificate ? certificatePath : keyPath).c_str(), 0,
                        certificate ? "158" : "157", this);
  // Any result other than 900 leaves both paths and the controls unchanged.
  if (chooser.DoModal() != 900) return;
  (certificate ? certificatePath : keyPath) = chooser.GetPathName().c_str();
  UpdateData(false);
}

LRESULT CPref_DSIG::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const int32_t id = int32_t(message & 0xFFFF);
  if ((message & 0xFFFF0000u) != kMsgControlNotify) return CPref_Core::WindowProc(message, wParam, lParam);
  switch (id) {
    case 2141:
      UpdateData(true);
      EnableRule();
      return 1;
    case 2144:
    case 2145:
      UpdateData(true);
      // Testing remember alone is enough, because EnableRule greys both radio buttons while
      // signing is off.
      EnableItems({1474, 2242}, remember == 1);
      return 1;
    case 2242:
      UpdateData(true);
      MaskRule();
      return 1;
    case 2143:
      Browse(true);
      return 1;
    case 2044:
      Browse(false);
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

void CPref_DSIG::LoadFromOptions() {
  if (!options) return;
  certificatePath = options->DSIG_SertPath;
  keyPath = options->DSIG_KeyPath;
  use = options->DSIG_Use;
  timeStamp = options->DSIG_TimeStamp;
  // Only the first byte is looked at, to learn whether a password exists. Its text is not copied
  // into the page; the note beside the field is the only sign of it.
  hasRemembered = options->DSIG_Password[0] != 0;
  remember = hasRemembered ? 1 : 0;
  // Starts with an empty field, which StoreToOptions reads as "keep the remembered password".
  Wipe(typedPassword);
  EnableRule();
  MaskRule();
}

void CPref_DSIG::StoreToOptions() {
  if (!options) return;
  CopyField(options->DSIG_SertPath, sizeof options->DSIG_SertPath, certificatePath.c_str());
  CopyField(options->DSIG_KeyPath, sizeof options->DSIG_KeyPath, keyPath.c_str());
  // There are three outcomes: not remembering clears the record's password, a typed one replaces
  // it, and remembering with an empty field leaves it as it is.
  if (remember != 1) {
    // "Do not remember" forgets a remembered password.
    explicit_bzero(options->DSIG_Password, sizeof options->DSIG_Password);
    hasRemembered = false;
  } else if (!typedPassword.IsEmpty()) {
    // The password stays in memory for this run only: the record never
    // writes it to the settings or to an export.
    explicit_bzero(options->DSIG_Password, sizeof options->DSIG_Password);
    const std::string& typed = typedPassword.ToStdString();
    // At most 254 bytes are copied. The field was zeroed just before, so a shorter password leaves
    // nothing of a longer earlier one behind it.
    std::memcpy(options->DSIG_Password, typed.data(), std::min<size_t>(typed.size(), 254));
    hasRemembered = true;
  }
  options->DSIG_Use = use;
  // The signing switches are stored in all cases, whatever happened to the password.
  options->DSIG_TimeStamp = timeStamp;
}

// Tracing -----------------------------------------------------------------------

namespace {
// One set of tracing values. curveFit is in tenths, as in the page's member, so 5 means 0.5.
struct Preset {
  int32_t tolerance, angle, curveFit;
};
// Indexed by preset number. Row 0 only fills the place of the user setting, since ApplyPreset
// reads the table just for numbers above 0.
constexpr Preset kPresets[7] = {{1, 3, 10}, {1, 3, 10}, {1, 1, 0}, {1, 2, 5}, {1, 3, 10}, {2, 5, 20}, {4, 10, 50}};
// The order is tolerance, angle, curve fit, which is not the order of the numbers. kBarLow,
// kBarHigh and bars_ use the same index.
constexpr int32_t kBars[3] = {1046, 1048, 1047};
// The bars run from 1 to 10 for tolerance, 0 to 10 for angle and 1 to 100 for curve fit, the last
// being 0.1 to 10.0 as shown in the text field.
constexpr int32_t kBarLow[3] = {1, 0, 1}, kBarHigh[3] = {10, 10, 100};
}  // namespace

CPref_Trace::CPref_Trace(AFXHost* parent) : CPref_Core(9380, parent) {}

void CPref_Trace::FormatTexts() {
  char text[32];
  std::snprintf(text, sizeof text, "%d", tolerance);
  toleranceText = text;
  std::snprintf(text, sizeof text, "%d", angle);
  angleText = text;
  // The whole number of tenths is shown with one decimal, so 25 appears as 2.5. ReadCurveFit does
  // the reverse.
  std::snprintf(text, sizeof text, "%.1f", double(curveFit) / 10.0);
  curveFitText = text;
}

void CPref_Trace::ApplyPreset(int32_t p) {
  // Preset 0 is the user's own setting: it keeps the current values and merely refreshes the
  // texts.
  if (p > 0) {
    // Numbers above 6 use the last row, which keeps the index inside the table. Preset 5 gives
    // tolerance 2, angle 5 and curve fit 20, shown as 2.0.
    const Preset& row = kPresets[std::min(p, 6)];
    tolerance = row.tolerance;
    angle = row.angle;
    curveFit = row.curveFit;
    curves = extremes = 1;
  }
  preset = p;
  FormatTexts();
}

void CPref_Trace::ReadTolerance(const std::string& text) { tolerance = std::clamp(std::atoi(text.c_str()), 0, 10); }
// Text that does not begin with a number reads as 0, and values outside the range are cut to it,
// 25 becoming 10.
void CPref_Trace::ReadAngle(const std::string& text) { angle = std::clamp(std::atoi(text.c_str()), 0, 10); }
void CPref_Trace::ReadCurveFit(const std::string& text) {
  std::string t = text;
  // A decimal comma is accepted as well as a point, so "2,5" and "2.5" both give 25.
  std::replace(t.begin(), t.end(), ',', '.');
  const double value = std::atof(t.c_str()) * 10.0;
  // The limits are applied while the value is still a double, so a huge entry such as 1e30 becomes
  // 100 instead of overflowing the conversion. The conversion cuts further decimals: 4.37 gives
  // 43.7 and then 43.
  curveFit = int32_t(std::min(std::max(value, 1.0), 100.0));
}

void CPref_Trace::DoDataExchange(CDataExchange* dx) {
  // The bars are bound on the first exchange only, while the values below move on each one.
  if (!bound_) {
    for (int k = 0; k < 3; ++k) DDX_Control(dx, kBars[k], bars_[k]);
    bound_ = true;
  }
  DDX_Value(dx, 1049, curves);
  DDX_Value(dx, 1050, extremes);
  DDX_Value(dx, 1046, tolerance);
  DDX_Value(dx, 1048, angle);
  DDX_Value(dx, 1047, curveFit);
  // The texts are kept apart from the numbers. On reading, they land in their own strings, and a
  // typed number counts only after ReadTolerance, ReadAngle or ReadCurveFit has run.
  DDX_Text(dx, 1116, toleranceText);
  DDX_Text(dx, 1286, angleText);
  DDX_Text(dx, 1117, curveFitText);
  DDX_CBIndex(dx, 1527, preset);
}

int CPref_Trace::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  FillPopup(1527, {"IDSD_TRACE_USER", "IDSD_TRACE_PRESET_1", "IDSD_TRACE_PRESET_2", "IDSD_TRACE_PRESET_3",
                   "IDSD_TRACE_PRESET_4", "IDSD_TRACE_PRESET_5", "IDSD_TRACE_PRESET_6"});
  // Binds the bars, so that the next line can set their ranges. The ranges in turn come before the
  // loaded values are shown.
  UpdateData(false);
  for (int k = 0; k < 3; ++k) bars_[k].SetScrollRange(kBarLow[k], kBarHigh[k]);
  LoadFromOptions();
  UpdateData(false);
  return 0;
}

void CPref_Trace::OnScroll(uint32_t code, int32_t position, int32_t bar) {
  // Picks the value the bar controls. Any bar other than 1046 and 1048 is treated as the curve
  // fit, so callers must pass one of the three in kBars.
  int32_t* member = bar == 1046 ? &tolerance : bar == 1048 ? &angle : &curveFit;
  const int k = bar == 1046 ? 0 : bar == 1048 ? 1 : 2;
  int32_t value = *member;
  // These are the Windows scroll codes. Line and page moves both step by one, 4 and 5 take the
  // thumb's position, 6 and 7 jump to the ends, and other codes leave the value alone.
  switch (code) {
    case 0:
    case 2:
      value = std::max(value - 1, kBarLow[k]);
      break;
    case 1:
    case 3:
      value = std::min(value + 1, kBarHigh[k]);
      break;
    case 4:
    case 5:
      value = position;
      break;
    case 6:
      value = kBarLow[k];
      break;
    case 7:
      value = kBarHigh[k];
      break;
    default:
      break;
  }
  *member = std::clamp(value, kBarLow[k], kBarHigh[k]);
  UpdateData(false);
  preset = 0;
  UpdateData(true);
  FormatTexts();
  UpdateData(false);
}

LRESULT CPref_Trace::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    auto* bar = reinterpret_cast<CScrollBar*>(lParam);
    // The bar is recognised by its address, sent in lParam, and its place in bars_ gives the
    // control number.
    for (int k = 0; k < 3; ++k)
      if (bar == &bars_[k]) {
        // The low 16 bits of wParam are the scroll code and the high 16 bits the thumb position,
        // which OnScroll uses only for codes 4 and 5.
        OnScroll(uint32_t(wParam) & 0xFFFF, int32_t(uint32_t(wParam) >> 16), kBars[k]);
        return 1;
      }
    return 1;
  }
  switch (int32_t(message)) {
    case kClick | 1527:
      UpdateData(true);
      // The exchange has just put the pop-up's position into preset. Item 0 is the user setting,
      // so the position is the preset number itself.
      ApplyPreset(preset);
      UpdateData(false);
      return 1;
    case kClick | 1049:
    case kClick | 1050:
      // Presets switch both options on, so changing one by hand turns the setting into the user's
      // own. The controls are read before preset is set to 0, as that reading would overwrite it.
      if (preset != 0) {
        UpdateData(true);
        preset = 0;
        UpdateData(false);
      }
      return 1;
    case kClick | 1116:
      UpdateData(true);
      // The text is turned into a number between the two exchanges, so the second one can move the
      // bar to it.
      ReadTolerance(toleranceText.ToStdString());
      UpdateData(false);
      return 1;
    case kClick | 1286:
      UpdateData(true);
      ReadAngle(angleText.ToStdString());
      UpdateData(false);
      return 1;
    case kClick | 1117:
      UpdateData(true);
      ReadCurveFit(curveFitText.ToStdString());
      UpdateData(false);
      return 1;
    default:
      return CPref_Core::WindowProc(message, wParam, lParam);
  }
}

void CPref_Trace::LoadFromOptions() {
  if (!options) return;
  // With a preset stored, the single values in the record are ignored and taken from the table
  // again. Only mode 0 loads them.
  preset = options->TracerPresetMode;
  if (preset == 0) {
    curves = options->TracerCurves;
    extremes = options->TracerExtremePoints;
    tolerance = options->TracerTolerance;
    angle = options->TracerStraightenAngle;
    // The record holds the real value and the page holds tenths. This rounds to the nearest tenth
    // with halves going down: 2.5 gives ceil(24.5) = 25, and 0.25 gives ceil(2.0) = 2.
    curveFit = int32_t(std::ceil(10.0 * options->TracerCurveFit - 0.5));
    FormatTexts();
  } else {
    ApplyPreset(preset);
  }
}

void CPref_Trace::StoreToOptions() {
  if (!options) return;
  options->TracerCurves = curves;
  options->TracerExtremePoints = extremes;
  options->TracerTolerance = tolerance;
  options->TracerStraightenAngle = angle;
  // Turns tenths back into the real value, 25 into 2.5.
  options->TracerCurveFit = double(curveFit) / 10.0;
  // The values above are written even with a preset chosen, but the next load uses them only if
  // this number is 0.
  options->TracerPresetMode = preset;
}
