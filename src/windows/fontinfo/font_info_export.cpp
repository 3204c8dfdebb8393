// The Font Info pages of the font's own generation settings.
#include "windows/fontinfo/font_info_export.h"

#include <cstdint>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "windows/hinting/tth_autohint.h"

namespace {

// Moves generation settings between a font's export record and three dialog pages. The two export
// pages share a core that ties the "program's options" box to one bit of the font's export flags:
// LoadUseFlag decides whether a page reads the record, StoreUseFlag whether it writes it. The
// record is made on first need from the program's options and is shared by all three pages.
// Control contents reach the members only through UpdateData(true), and members reach the controls
// through UpdateData(false), so StoreToFont works on whatever was last exchanged.
constexpr int32_t kUseProgramOptionsBox = 1940, kResetButton = 1939, kSeparator = 1941;
// TrueType page.
constexpr int32_t kFontNamesList = 1909, kHintBox = 1341, kKeepBox = 1339, kNoUnicodeBox = 1342, kCodePageList = 1544,
                  kAutohintBox = 1344, kVisualBox = 1340, kBitmapsBox = 1345, kReorderBox = 1777, kHdmxBox = 1346,
                  kKernTableBox = 1373, kAutohintOptionsButton = 1731, kCodePageHelper = 1543, kAutohintReadBox = 1347;
// Type 1 page.
constexpr int32_t kEncodingList = 1492, kPfmBox = 1491, kAfmBox = 1473, kTerminalBox = 1642, kSortBox = 1644,
                  kOs2Box = 1991, kFsTypeBox = 1489, kSubrizeBox = 1375;
// Autohinting page.
constexpr int32_t kMaxHWidthField = 1004, kMaxVWidthField = 1005, kMinHLenField = 1006, kMinHWidthField = 1002,
                  kMinVLenField = 1007, kMinVWidthField = 1003, kHRatioField = 1008, kVRatioField = 1009;

// The list position is stored as it is in TTEFontNames, so a change of order here changes what
// stored choices mean.
const char* const kFontNamesItems[] = {"IDSD_TTE_NAMES_BOTH", "IDSD_TTE_NAMES_BUILT", "IDSD_TTE_NAMES_RECORDS"};
// The position in this list is the value kept in T1Encoding; a new item belongs at the end.
const char* const kEncodingItems[] = {"IDSD_T1E_ENCODING_ARRAY", "IDSD_T1E_ENCODING_STANDARD",
                                      "IDSD_T1E_ENCODING_AUTOMATIC", "IDSD_T1E_ENCODING_OWN"};

// A code page's name for a list: a tab at character position p becomes
// 6 - (p mod 6) spaces; one at position 0 is dropped.
std::string ListedName(const char* name) {
  // The position p counts characters of the input, not of the text built so far. In "AB" tab "C"
  // the tab is at 2 and becomes 4 spaces, so C lands in column 6; a tab at position 6 becomes 6
  // spaces.
  std::string out;
  for (size_t p = 0; name[p]; ++p) {
    if (name[p] != '\t')
      out += name[p];
    else if (p > 0)
      out.append(size_t(6 - p % 6), ' ');
  }
  return out;
}

}  // namespace

// Shared ------------------------------------------------------------------------

CTTO_ExportCore::CTTO_ExportCore(int32_t templateId, uint16_t flagBit, AFXHost* parent)
    : CTTO_Core(templateId, parent), flagBit_(flagBit) {}

// Position on the dialog, not the id, decides which controls are switched: a control moved above
// the separator no longer follows the box. Before the window exists there is nothing to measure,
// hence the early return.
void CTTO_ExportCore::EnableOptionControls() {
  if (!GetPane()) return;
  EnableControlsBetween(DlgItemClientRect(kSeparator).bottom, INT32_MAX, useProgramOptions == 0);
}

// A record alone is not enough, because the other export page or the autohinting page may have
// made it; this page's bit must be set too. A true result guarantees that font->exportOptions is
// not null, and the callers dereference it on that ground. The caller checks font first.
bool CTTO_ExportCore::LoadUseFlag() {
  useProgramOptions = !font->exportOptions || !(font->exportFlags & flagBit_) ? 1 : 0;
  EnableOptionControls();
  return useProgramOptions == 0;
}

// Works from the member, so the box must have been exchanged before. With the box on it returns
// null and only clears the bit; the record stays, and its settings come back when the box is
// turned off again.
EXPORTOPTIONS* CTTO_ExportCore::StoreUseFlag() {
  if (useProgramOptions) {
    // The mask keeps the other page's bit: for flag bit 1 it is 0xFFFE, which leaves bit value 2
    // as it was.
    font->exportFlags &= uint16_t(~flagBit_);
    return nullptr;
  }
  font->exportFlags |= flagBit_;
  if (!font->exportOptions) {
    // A new record starts with the program's options, so switching a font to its own settings
    // begins from the values it was generated with until then.
    font->exportOptions = new EXPORTOPTIONS;
    font->exportOptions->LoadDefaults(AfxGetOptionsOrDefaults());
  }
  return font->exportOptions;
}

// StoreUseFlag must run before LoadFromFont when the box goes off: it sets the bit and makes the
// record. Without that, LoadFromFont would find the bit clear and turn the box on again.
void CTTO_ExportCore::OnUseProgramOptionsToggled() {
  UpdateData(true);
  EnableOptionControls();
  if (!font) return;
  StoreUseFlag();
  if (useProgramOptions) {
    EnableOptionControls();
  } else {
    LoadFromFont();
    UpdateData(false);
  }
}

// The record is refilled at once, without waiting for StoreToFont, and edits still in the controls
// are replaced by the reloaded values. A font without a record has nothing to reset.
void CTTO_ExportCore::OnResetToProgramOptions() {
  UpdateData(true);
  if (font && font->exportOptions) {
    font->exportOptions->LoadDefaults(AfxGetOptionsOrDefaults());
    LoadFromFont();
    UpdateData(false);
  }
}

// TrueType ------------------------------------------------------------------------

CTTO_TTExport::CTTO_TTExport(AFXHost* parent) : CTTO_ExportCore(kTemplate, 1, parent) {}

void CTTO_TTExport::DoDataExchange(CDataExchange* dx) {
  // The lists are bound once, on the first exchange, and before the selection calls below that
  // need them.
  if (!bound_) {
    DDX_Control(dx, kCodePageList, codePageList_);
    DDX_Control(dx, kFontNamesList, fontNamesList_);
    bound_ = true;
  }
  if (dx->m_bSaveAndValidate) {
    fontNamesChoice = fontNamesList_.GetCurSel();
    codePageChoice = codePageList_.GetCurSel();
  } else {
    fontNamesList_.SetCurSel(fontNamesChoice);
    codePageList_.SetCurSel(codePageChoice);
  }
  DDX_Value(dx, kHintBox, hint);
  DDX_Value(dx, kKeepBox, keep);
  DDX_Value(dx, kNoUnicodeBox, noUnicode);
  DDX_Value(dx, kAutohintBox, autohint);
  DDX_Value(dx, kAutohintReadBox, autohintRead);
  DDX_Value(dx, kVisualBox, visual);
  DDX_Value(dx, kBitmapsBox, writeBitmaps);
  DDX_Value(dx, kReorderBox, reorder);
  DDX_Value(dx, kHdmxBox, copyHdmx);
  DDX_Value(dx, kUseProgramOptionsBox, useProgramOptions);
  DDX_Value(dx, kKernTableBox, writeKernTable);
}

// The order matters: the first exchange binds the lists, then they are filled, then LoadFromFont
// compares listedCodePages with the saved count, and the last exchange selects items that by now
// exist.
int CTTO_TTExport::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);  // binds the lists
  codePageList_.ResetContent();
  codePageList_.AddString(FrameText("IDSD_MAC_OS_ROMAN_DEFAULT").c_str());
  codePageList_.AddString(FrameText("IDSD_CURRENT_CODEPAGE_IN_THE_FONT_WINDOW").c_str());
  codePageOfItem.clear();
  listedCodePages = 0;
  // Indexes without a page are skipped, so list position and page index can drift apart. If index
  // 1 has no page, codePageOfItem begins 0, 2, and list item 3 stands for page 2. The two fixed
  // items are not part of listedCodePages.
  for (int i = 0; i < CodePageCount(); ++i)
    if (const CODEPAGE* page = CodePageAt(i)) {
      codePageOfItem.push_back(i);
      ++listedCodePages;
      codePageList_.AddString(ListedName(page->name).c_str());
    }
  fontNamesList_.ResetContent();
  for (const char* item : kFontNamesItems) fontNamesList_.AddString(FrameText(item).c_str());
  LoadFromFont();
  UpdateData(false);
  return 1;
}

void CTTO_TTExport::EnableHintBoxes() {
  // While the program's options are in use the whole area is disabled, and enabling these boxes by
  // the hint value would undo that.
  if (!GetPane() || useProgramOptions) return;
  for (int32_t id : {kKeepBox, kVisualBox, kAutohintBox, kAutohintReadBox}) EnableDlgItem(id, hint != 0);
}

void CTTO_TTExport::LoadFromFont() {
  if (!font) return;
  // With the program's options in use only the box is loaded; the other members keep their values
  // behind disabled controls.
  if (!LoadUseFlag()) return;
  const EXPORTOPTIONS& o = *font->exportOptions;
  fontNamesChoice = o.TTEFontNames;
  hint = o.TTEHint;
  keep = o.TTEKeep;
  // The box says the opposite of the record: TTEExportUnicode 0 shows as checked. TTENoReorder is
  // turned round in the same way, and StoreToFont reverses both.
  noUnicode = o.TTEExportUnicode == 0 ? 1 : 0;
  autohint = o.TTEAutohint;
  autohintRead = o.AutohintReadWithoutHints;
  visual = o.TTEVisual;
  writeBitmaps = o.TTEWriteBitmaps;
  reorder = o.TTENoReorder == 0 ? 1 : 0;
  copyHdmx = o.CopyHDMXData;
  writeKernTable = o.TTEWriteKernTable;
  // The choice is a list position that counts the two fixed items, so 2 is the first listed code
  // page.
  codePageChoice = o.TTECmap10;
  // A choice among a list of another length names another code page.
  if (AfxGetOptionsOrDefaults().CodepagesCount != listedCodePages) codePageChoice = 0;
  // Comes after LoadUseFlag, which has just enabled everything below the separator, and after hint
  // is loaded.
  EnableHintBoxes();
}

void CTTO_TTExport::StoreToFont() {
  if (!font) return;
  EXPORTOPTIONS* o = StoreUseFlag();
  // Null means the program's options are in use, and the record must keep its values.
  if (!o) return;
  o->TTEFontNames = fontNamesChoice;
  o->TTEHint = hint;
  o->TTEKeep = keep;
  o->TTEExportUnicode = noUnicode ? 0 : 1;
  o->TTECmap10 = codePageChoice;
  o->TTEAutohint = autohint;
  o->AutohintReadWithoutHints = autohintRead;
  o->TTEVisual = visual;
  o->TTEWriteBitmaps = writeBitmaps;
  o->TTENoReorder = reorder ? 0 : 1;
  o->CopyHDMXData = copyHdmx;
  o->TTEWriteKernTable = writeKernTable;
  // The list length is saved with the choice; LoadFromFont falls back to item 0 when the two
  // lengths differ.
  if (OPTIONS* options = AfxGetOptions()) options->CodepagesCount = listedCodePages;
}

void CTTO_TTExport::OnHintToggled() {
  // The exchange brings the new state of the box into hint, which EnableHintBoxes reads.
  UpdateData(true);
  EnableHintBoxes();
}

void CTTO_TTExport::OnAutohintOptions() {
  // The options word of the font's own record, which the page shows; the
  // program's while the font has none.
  CTTH_Autohint dialog(this, font && font->exportOptions ? &font->exportOptions->TTHHintingOptions : nullptr);
  dialog.DoModal();
}

LRESULT CTTO_TTExport::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kHintBox):
      OnHintToggled();
      return 1;
    case kMsgControlNotify | uint32_t(kNoUnicodeBox):
    case kMsgControlNotify | uint32_t(kCodePageHelper):
      UpdateData(true);
      return 1;
    case kMsgControlNotify | uint32_t(kAutohintOptionsButton):
      OnAutohintOptions();
      return 1;
    default:
      // The rest has to go to CTTO_ExportCore, not further up, since the shared box and the reset
      // button are handled there.
      return CTTO_ExportCore::WindowProc(message, wParam, lParam);
  }
}

// Type 1 ------------------------------------------------------------------------

CTTO_T1Export::CTTO_T1Export(AFXHost* parent) : CTTO_ExportCore(kTemplate, 2, parent) {}

void CTTO_T1Export::DoDataExchange(CDataExchange* dx) {
  // The items are added together with the binding, before the first SetCurSel needs them, and
  // later exchanges do not fill the list again.
  if (!bound_) {
    DDX_Control(dx, kEncodingList, encodingList_);
    encodingList_.ResetContent();
    for (const char* item : kEncodingItems) encodingList_.AddString(FrameText(item).c_str());
    bound_ = true;
  }
  if (dx->m_bSaveAndValidate)
    encodingChoice = encodingList_.GetCurSel();
  else
    encodingList_.SetCurSel(encodingChoice);
  DDX_Value(dx, kPfmBox, writePfm);
  DDX_Value(dx, kAfmBox, writeAfm);
  DDX_Value(dx, kTerminalBox, terminal);
  DDX_Value(dx, kSortBox, sortGlyphs);
  DDX_Value(dx, kOs2Box, useOs2);
  DDX_Value(dx, kFsTypeBox, fsType);
  DDX_Value(dx, kUseProgramOptionsBox, useProgramOptions);
  DDX_Value(dx, kSubrizeBox, subroutinize);
}

void CTTO_T1Export::LoadFromFont() {
  // The null test comes first because LoadUseFlag dereferences font.
  if (!font || !LoadUseFlag()) return;
  const EXPORTOPTIONS& o = *font->exportOptions;
  encodingChoice = o.T1Encoding;
  writePfm = o.T1PFM;
  writeAfm = o.T1AFM;
  terminal = o.T1Terminal;
  sortGlyphs = o.T1Sort;
  useOs2 = o.T1UseOS2;
  fsType = o.T1FSType;
  subroutinize = o.TTESubrize;
}

void CTTO_T1Export::StoreToFont() {
  if (!font) return;
  EXPORTOPTIONS* o = StoreUseFlag();
  if (!o) return;
  o->T1Encoding = encodingChoice;
  o->T1PFM = writePfm;
  o->T1AFM = writeAfm;
  o->T1Terminal = terminal;
  o->T1Sort = sortGlyphs;
  o->T1UseOS2 = useOs2;
  o->T1FSType = fsType;
  o->TTESubrize = subroutinize;
}

// The Type 1 page has no handler of its own and arrives here directly; the TrueType page passes on
// what it does not handle.
LRESULT CTTO_ExportCore::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kUseProgramOptionsBox):
      OnUseProgramOptionsToggled();
      return 1;
    case kMsgControlNotify | uint32_t(kResetButton):
      OnResetToProgramOptions();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Autohinting ------------------------------------------------------------------------

CTTO_T1Autohinting::CTTO_T1Autohinting(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_T1Autohinting::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, kMaxHWidthField, maxHWidth);
  DDX_EditInt(dx, kMaxVWidthField, maxVWidth);
  DDX_EditInt(dx, kMinHLenField, minHLen);
  DDX_EditInt(dx, kMinHWidthField, minHWidth);
  DDX_EditInt(dx, kMinVLenField, minVLen);
  DDX_EditInt(dx, kMinVWidthField, minVWidth);
  DDX_TextDouble(dx, kHRatioField, hRatio);
  DDX_TextDouble(dx, kVRatioField, vRatio);
}

namespace {

// The eight limits of a record or of the program's options.
template <typename T>
void CopyLimits(const T& from, CTTO_T1Autohinting& page) {
  page.maxHWidth = from.AutohintingMaxHWidth;
  page.maxVWidth = from.AutohintingMaxVWidth;
  page.minHLen = from.AutohintingMinHLen;
  page.minHWidth = from.AutohintingMinHWidth;
  page.minVLen = from.AutohintingMinVLen;
  page.minVWidth = from.AutohintingMinVWidth;
  page.hRatio = from.AutohintingHRatio;
  page.vRatio = from.AutohintingVRatio;
}

// Works for the font's record and for the program's options because both name these eight members
// alike; a new limit needs the same name in both and a line in each of the two templates.
template <typename T>
void StoreLimits(const CTTO_T1Autohinting& page, T& to) {
  to.AutohintingMaxHWidth = page.maxHWidth;
  to.AutohintingMaxVWidth = page.maxVWidth;
  to.AutohintingMinHLen = page.minHLen;
  to.AutohintingMinHWidth = page.minHWidth;
  to.AutohintingMinVLen = page.minVLen;
  to.AutohintingMinVWidth = page.minVWidth;
  to.AutohintingHRatio = page.hRatio;
  to.AutohintingVRatio = page.vRatio;
}

}  // namespace

// No export flag is looked at here: an existing record is shown even while both export pages use
// the program's options.
void CTTO_T1Autohinting::LoadFromFont() {
  if (!font) return;
  if (font->exportOptions)
    CopyLimits(*font->exportOptions, *this);
  else
    CopyLimits(AfxGetOptionsOrDefaults(), *this);
}

void CTTO_T1Autohinting::StoreToFont() {
  if (!font) return;
  // A record made here sets no export flag, so the export pages still show the program's options.
  // The defaults go in before the limits, which would otherwise be overwritten.
  if (!font->exportOptions) {
    font->exportOptions = new EXPORTOPTIONS;
    font->exportOptions->LoadDefaults(AfxGetOptionsOrDefaults());
  }
  StoreLimits(*this, *font->exportOptions);
  // The program's options take the same limits, so a font without a record shows the ones stored
  // last.
  if (OPTIONS* options = AfxGetOptions()) StoreLimits(*this, *options);
}
