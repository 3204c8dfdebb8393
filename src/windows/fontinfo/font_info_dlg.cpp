// The Font Info dialog, its page tree and the page base.
#include "windows/fontinfo/font_info_dlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "base/rounding.h"
#include "base/text_utils.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/pclt_record.h"
#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/mm_design.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_view.h"
#include "windows/fontinfo/font_info_class.h"
#include "windows/fontinfo/font_info_export.h"
#include "windows/fontinfo/font_info_metrics.h"
#include "windows/fontinfo/font_info_names.h"
#include "windows/fontinfo/font_info_pages.h"
#include "windows/fontinfo/font_info_pcl.h"
#include "windows/fontinfo/font_info_tables.h"
#include "windows/fontinfo/font_info_tt.h"
#include "windows/fontinfo/font_info_vector.h"
#include "windows/fontinfo/font_info_zones.h"

namespace {

// Runs the Font Info dialog: it builds the page tree, moves values between the shown page and the
// font, and switches among the open fonts. Leaving a font, applying, copying and OK all go through
// ApplyCurrentPage, which stores the page, marks the font modified and carries out a requested
// change of units per em. Before a font is edited a copy of it goes into the backups, which serve
// both to detect changes and to undo them. Steps that cannot be undone refresh that copy and
// rename the Cancel button. The caller gets the backups, the last font and the pending hinting
// removals through the record.
constexpr int32_t kPrevFontButton = 1956, kNextFontButton = 1957, kFontMenu = 1958, kFontPrompt = 1959;
constexpr int32_t kCopyButton = 4, kCancelButton = 901;
// The position of the design-vector page, there only for a font of more
// than one master.
constexpr int32_t kVectorPosition = 34;
// The names check's report and its notice that all is right.
constexpr int32_t kReportText = 2236, kNamesCorrectTemplate = 28408;

// A design with a single master counts as having none, so such a font gets no design-vector page.
bool HasMasters(const FONT* font) { return font && font->design && font->design->masterCount > 1; }

std::string MenuName(const FONT& font) {
  for (const char* name : {font.info.font_name, font.info.full_name, font.info.family_name})
    if (name && *name) return name;
  return "[UNNAMED]";
}

}  // namespace

// Shares its positions with kFontInfoPageTitles, so both must change together. Id 657 has to stay
// last, at kVectorPosition: OnInitDialog leaves off the last entry for a font without masters, and
// SelectFont adds or removes it at the end of the tree.
const int32_t kFontInfoPageIds[kFontInfoPageCount] = {640, 645, 643, 630, 635, 632, 641, 658, 639, 646, 638, 634,
                                                      642, 659, 653, 629, 628, 651, 660, 652, 626, 654, 656, 655,
                                                      627, 633, 636, 637, 647, 648, 649, 650, 631, 644, 657};
const char* const kFontInfoPageTitles[kFontInfoPageCount] = {
    "IDS_TTO_KEY_NAMES",  "IDS_TTO_OT_NAMES",      "IDS_TTO_NAMES",   "IDS_TTO_COPYRIGHT",      "IDS_TTO_EMBEDDING",
    "IDS_TTO_DESIGNER",   "IDS_TTO_LICENSE",       "IDS_TTO_VERSION", "IDS_TTO_IDENTIFICATION", "IDS_TTO_PANOSE",
    "IDS_TTO_IBM",        "IDS_TTO_DIMENSIONS",    "IDS_TTO_METRICS", "IDS_TTO_VMETRICS",       "IDS_TTO_SUBSCRIPT",
    "IDS_TTO_CODEPAGES",  "IDS_TTO_CMAPS",         "IDS_TTO_RANGES",  "IDS_TTO_ZONES",          "IDS_TTO_STEMS",
    "IDS_TTO_BLUEVALUES", "IDS_TTO_T1AUTOHINTING", "IDS_TTO_TYPE1",   "IDS_TTO_TRUETYPE",       "IDS_TTO_CMAP",
    "IDS_TTO_DEVICE",     "IDS_TTO_GASP",          "IDS_TTO_HEAD",    "IDS_TTO_PCLT1",          "IDS_TTO_PCLT2",
    "IDS_TTO_PCLT3",      "IDS_TTO_PCLT4",         "IDS_TTO_CUSTOM",  "IDS_TTO_NOTE",           "IDS_TTO_VECTOR"};

FONTINFOSTATE& TheFontInfoState() {
  // One state for the whole run: each new dialog works on the same current page and open groups,
  // so it starts where the last one stood.
  static FONTINFOSTATE state;
  return state;
}

// Pages ----------------------------------------------------------------------

CTTO_Core::CTTO_Core(int32_t templateId, AFXHost* parent) : CTreePage(templateId, parent) {}

void CTTO_Core::StorePage() {
  // The wrapper lets repeated names follow the edit. CopyFontInfo calls StoreToFont directly and
  // so goes without it.
  EditFollowingNames(font, [&] { StoreToFont(); });
}

namespace {

// Walks the pane tree depth first. Panes without a positive id are not listed, but their children
// still are.
void CollectControls(LPane* pane, std::vector<int32_t>& ids) {
  auto* view = dynamic_cast<LView*>(pane);
  if (!view) return;
  for (LPane* p : view->GetSubPanes()) {
    if (p->GetPaneID() > 0) ids.push_back(p->GetPaneID());
    CollectControls(p, ids);
  }
}

}  // namespace

void CTTO_Core::EnableControlsBetween(int32_t top, int32_t bottom, bool enable) {
  if (!GetPane()) return;
  std::vector<int32_t> ids;
  CollectControls(GetPane(), ids);
  for (int32_t id : ids) {
    const Rect r = DlgItemClientRect(id);
    // Both bounds are exclusive and the control must fit whole: for a band from 100 to 200, a
    // control from 110 to 130 is switched, but one from 100 to 120 is not.
    if (r.top > top && r.bottom < bottom) EnableDlgItem(id, enable);
  }
}

int32_t CTTO_Core::GetFieldNumber(int32_t id) {
  // Text after the number is ignored, so "12 pt" gives 12 and "pt" gives 0. A number too large,
  // such as 5000000000, ends at 2147483647 instead of wrapping.
  const long value = std::strtol(GetDlgItemText(id).c_str(), nullptr, 10);
  return int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

void CTTO_Core::RunNameCheck() {
  if (!font) return;
  // Takes the typed values into the page first, so that the check judges what is on screen; after
  // a repair UpdateData(false) shows the result.
  UpdateData(true);
  CRefString report;
  if (CheckNames(report)) {
    CNamesReportDlg dialog(this);
    dialog.report = report;
    if (dialog.DoModal() == 900) {
      FixNames();
      UpdateData(false);
    }
  } else {
    AFXDialog notice(kNamesCorrectTemplate, this);
    notice.DoModal();
  }
}

CNamesReportDlg::CNamesReportDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

void CNamesReportDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kReportText, report); }

int CNamesReportDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  UpdateData(false);
  return 1;
}

// Each id in kFontInfoPageIds has a case here. An unknown id gives null, so callers test the
// result before using it. The new page has no font yet: the caller must set it before the page
// loads.
CTTO_Core* CTrueTypeDlg::CreatePage(int32_t pageId, AFXHost* parent) {
  switch (pageId) {
    case 640:
      return new CTTO_KeyNames(parent);
    case 645:
      return new CTTO_OTNames(parent);
    case 643:
      return new CTTO_Names(parent);
    case 630:
      return new CTTO_Copyright(parent);
    case 632:
      return new CTTO_Designer(parent);
    case 641:
      return new CTTO_License(parent);
    case 633:
      return new CTTO_Device(parent);
    case 639:
      return new CTTO_Ident(parent);
    case 658:
      return new CTTO_Version(parent);
    case 644:
      return new CTTO_Note(parent);
    case 657:
      return new CTTO_Vector(parent);
    case 642:
      // Class names and tree titles differ for two pages: this one stands under IDS_TTO_METRICS,
      // and CTTO_UPM under IDS_TTO_DIMENSIONS.
      return new CTTO_Dimensions(parent);
    case 634:
      return new CTTO_UPM(parent);
    case 659:
      return new CTTO_VMetrics(parent);
    case 655:
      return new CTTO_TTExport(parent);
    case 656:
      return new CTTO_T1Export(parent);
    case 654:
      return new CTTO_T1Autohinting(parent);
    case 631:
      return new CTTO_CustomTables(parent);
    case 660:
      return new CTTO_Zones(parent);
    case 626:
      return new CTTO_Blues(parent);
    case 652:
      return new CTTO_Stems(parent);
    case 636:
      return new CTTO_Gasp(parent);
    case 637:
      return new CTTO_Head(parent);
    case 635:
      return new CTTO_Embedding(parent);
    case 653:
      return new CTTO_Superscript(parent);
    case 651:
      return new CTTO_Ranges(parent);
    case 646:
      return new CTTO_IdentPanose(parent);
    case 638:
      return new CTTO_IdentIBM(parent);
    case 629:
      return new CTTO_Codepages(parent);
    case 628:
      return new CTTO_CmapTables(parent);
    case 627:
      return new CTTO_Cmap(parent);
    case 647:
      return new CTTO_PCL1(parent);
    case 648:
      return new CTTO_PCL2(parent);
    case 649:
      return new CTTO_PCL3(parent);
    case 650:
      return new CTTO_PCL4(parent);
    default:
      // The other pages come later: their tree items show an empty area.
      return nullptr;
  }
}

// The dialog -----------------------------------------------------------------

CTrueTypeDlg::CTrueTypeDlg(AFXHost* parent)
    : CPageTreeDlg(kTemplate, parent, TheFontInfoState().currentPage, TheFontInfoState().expanded) {}

// The result points into the vector, so it holds only until the next TakeBackup adds an entry;
// look it up after that call.
FrameDialogRecord::FontBackup* CTrueTypeDlg::BackupOf(FONT* which) {
  for (FrameDialogRecord::FontBackup& b : backups)
    if (b.font == which) return &b;
  return nullptr;
}

void CTrueTypeDlg::TakeBackup(FONT* which) {
  // A second call for the same font does nothing, so the copy keeps the earlier state however
  // often the user returns to the font.
  if (!which || BackupOf(which)) return;
  FrameDialogRecord::FontBackup b;
  b.font = which;
  // Shared ownership lets RunFontInfoDialog hand the backups to the record: the copies outlive the
  // dialog without being duplicated.
  b.copy = std::make_shared<FONT>(0);
  b.copy->Assign(which, false);
  b.modified = which->modified;
  b.upm = which->info.upm;
  backups.push_back(std::move(b));
}

void CTrueTypeDlg::UpdateCaption() {
  std::string caption = FrameText("IDSD_24");
  if (font) {
    // The caption prefers the full name, while the font menu prefers the font name, so the two can
    // differ for one font.
    const char* name = font->info.full_name && *font->info.full_name ? font->info.full_name : font->info.font_name;
    caption += " - ";
    caption += name && *name ? std::string(name) : FrameText("IDSD_UNTITLED");
  }
  SetWindowText(caption.c_str());
}

void CTrueTypeDlg::UpdateFontButtons() {
  // Of three fonts, index 0 allows only Next, index 1 both and index 2 only Previous.
  EnableDlgItem(kPrevFontButton, fontIndex >= 1);
  EnableDlgItem(kNextFontButton, fontIndex < fontCount_ - 1);
}

int CTrueTypeDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  OPENFONTLIST& list = TheFontList();
  fontCount_ = list.Count();
  // The index of the font given, which need not be the current one.
  if (font) fontIndex = list.IndexOf(font);
  if (fontCount_ == 1) {
    for (int32_t id : {kPrevFontButton, kNextFontButton, kFontMenu, kFontPrompt})
      if (LPane* pane = FindChildPane(id)) pane->Hide();
  } else if (auto* popup = dynamic_cast<LPopupButton*>(FindChildPane(kFontMenu))) {
    MenuRef menu = popup->GetMacMenuH();
    if (!IsValidMenu(menu)) {
      CreateNewMenu(0, 0, &menu);
      popup->SetMacMenuH(menu);
      ReleaseMenu(menu);
    }
    // Menu items count from 1 and font indices from 0, so the font at index 0 is item 1.
    // WindowProc subtracts the 1 again.
    DeleteMenuItems(menu, 1, CountMenuItems(menu));
    for (int32_t i = 0; i < fontCount_; ++i)
      if (const FONT* open = list.GetFont(i)) AppendMenuItemText(menu, MenuName(*open), 0, 0, nullptr);
    popup->SetMacMenuH(menu);
    // Broadcasting is off while the value is set, so that showing the current font is not taken
    // for the user choosing one.
    popup->StopBroadcasting();
    popup->SetValue(fontIndex + 1);
    popup->StartBroadcasting();
  }
  UpdateFontButtons();
  // Must come before any page opens, so that the copy holds the font as it was before the first
  // edit.
  TakeBackup(font);
  UpdateCaption();
  if (LPane* copy = FindChildPane(kCopyButton)) fontCount_ >= 2 ? copy->Show() : copy->Hide();

  // Gives 35 pages for a font with several masters and 34 for others.
  const int32_t count = HasMasters(font) ? kFontInfoPageCount : kFontInfoPageCount - 1;
  for (int32_t p = 0; p < count; ++p) {
    CTTO_Core* page = CreatePage(kFontInfoPageIds[p], this);
    if (page) page->font = font;
    // An entry is added even for a null page, which keeps tree positions equal to positions in the
    // id table. The page is opened only after all entries stand.
    AddPage(page, FrameText(kFontInfoPageTitles[p]));
  }
  OpenShownPage();
  return 1;
}

int CTrueTypeDlg::ApplyCurrentPage() {
  // With no page chosen there is nothing to store, which counts as success; 0 is returned only
  // when the page refuses its values.
  if (TheFontInfoState().currentPage < 0) return 1;
  // Only accepted values reach the font.
  if (!CommitShownPage(false)) return 0;
  if (!font) return 1;
  FrameDialogRecord::FontBackup* backup = BackupOf(font);
  // Compares with the backup, so storing a page that changed nothing does not mark the font
  // modified.
  if (backup && !FONT::HasSameFontInfo(font, backup->copy.get())) font->SetModified(1);
  const int32_t newUpm = font->upmBeforeEdit;
  // A request that is zero, negative or equal to the present value means no change; 2048 against a
  // present 1000 goes on.
  if (newUpm <= 0 || newUpm == font->info.upm) return 1;
  font->ClearGlyphPreviewCaches();
  if (TheFontInfoState().scaleOnUpmChange) {
    CMsgDlg question(this, 27298);
    question.headline = FrameText("IDS_SCALE_UPM").c_str();
    question.message = FrameText("IDS_SCALE_UPM_QUESTION").c_str();
    question.okCaption = FrameText("IDS_YES").c_str();
    question.thirdCaption = FrameText("IDS_NO").c_str();
    question.showThird = 1;
    question.showCancel = 0;
    question.firstCheckCaption = FrameText("IDSD_DO_NOT_REMOVE_VISUAL_TRUETYPE_INSTRUCTIONS").c_str();
    if (question.DoModal() == 900) {
      // With the box checked the visual TrueType hints are scaled and kept.
      ScaleUnitsPerEm(font, newUpm, question.firstCheck ? 0x7F : 0x5F);
      // Cancel no longer undoes the rescale.
      if (backup) backup->copy->Assign(font, false);
      SetDlgItemText(kCancelButton, FrameText("IDSD_CLOSE").c_str());
    }
  } else {
    // With the scaling option off no question is asked and ScaleUnitsPerEm does not run: the
    // information block just takes the new number.
    font->info.SetUnitsPerEm(newUpm);
  }
  return 1;
}

void CTrueTypeDlg::ScaleUnitsPerEm(FONT* which, int newUpm, int flags) {
  // Read before the change, since the ratio for the PCL values needs the old units.
  const int oldUpm = which->UnitsPerEm();
  std::vector<std::string> notes;
  which->ChangeUnitsPerEm(newUpm, flags, &notes);
  // The PCL header's pitch and heights are font units too (the model
  // keeps the record as it is).
  if (oldUpm > 0 && which->UnitsPerEm() == newUpm) {
    PCLTRecord pclt = PCLTRecordOf(*which);
    // From 1000 to 2048 the ratio is 2.048, so an xHeight of 500 becomes 1024. A value of 40000
    // would become 81920, which does not fit 16 bits and is held at 65535. The record is scaled
    // only when the font really took the new units.
    const double r = double(newUpm) / oldUpm;
    for (uint16_t* v : {&pclt.pitch, &pclt.xHeight, &pclt.capHeight})
      *v = uint16_t(std::clamp(RoundToLong(*v * r), 0, 65535));
    SetPCLTRecord(*which, pclt);
  }
  // What could not follow the new units was left out: the user hears of
  // it now, not from a generated font that lacks it.
  std::string said;
  for (const std::string& note : notes) said += (said.empty() ? "" : " ") + note;
  if (!said.empty()) FrameMessage(this, FrameText("IDS_SCALE_UPM_LEFT_OUT"), said, "IDSD_OK", nullptr);
}

void CTrueTypeDlg::MarkHintingForRemoval(FONT* which) {
  // A font is listed once however often it is marked, so a single erase in RemoveMarkedHinting
  // clears it.
  if (which && !RemovesHinting(which)) hintingRemovals.push_back(which);
}

bool CTrueTypeDlg::RemovesHinting(const FONT* which) const {
  return std::find(hintingRemovals.begin(), hintingRemovals.end(), which) != hintingRemovals.end();
}

void CTrueTypeDlg::RemoveMarkedHinting(FONT* which) {
  auto mark = std::find(hintingRemovals.begin(), hintingRemovals.end(), which);
  if (!which || mark == hintingRemovals.end()) return;
  // The mark goes first, so a removal done by Apply is not handed over again in
  // record.removeHinting after OK.
  hintingRemovals.erase(mark);
  which->ResetTrueTypeData();
  // The glyphs' instructions are gone for good: Cancel keeps the removal,
  // as it keeps a rescale.
  if (FrameDialogRecord::FontBackup* backup = BackupOf(which)) backup->copy->Assign(which, false);
  SetDlgItemText(kCancelButton, FrameText("IDSD_CLOSE").c_str());
}

void CTrueTypeDlg::OnApply() {
  if (TheFontInfoState().currentPage < 0 || !ApplyCurrentPage()) return;
  // This comparison must stay ahead of RemoveMarkedHinting, which refreshes the backup copy: after
  // that the weight vectors would look equal and the preview caches would not be cleared.
  if (HasMasters(font))
    if (FrameDialogRecord::FontBackup* b = BackupOf(font);
        b && !font->info.weight_vector.IsEqual(b->copy->info.weight_vector))
      font->ClearGlyphPreviewCaches();
  RemoveMarkedHinting(font);
  if (GetParent()) GetParent()->SendMessage(kMsgFontChanged, WPARAM(fontIndex), 0);
}

void CTrueTypeDlg::SelectFont(int32_t index) {
  // A refused page stops the switch, so the user stays on the font whose values need correcting.
  // Choosing the font already shown does nothing.
  if (index < 0 || index == fontIndex || !ApplyCurrentPage()) return;
  AFXHost* frame = GetParent();
  // Sent while fontIndex still names the font being left, whose stored edits the frame is told
  // about.
  if (frame) frame->SendMessage(kMsgFontChanged, WPARAM(fontIndex), 0);
  FONT* next = TheFontList().GetFont(index);
  if (!next) return;
  // Drops any request left on the old font. The new one starts with its own value, which
  // ApplyCurrentPage reads as no change.
  if (font) font->upmBeforeEdit = -1;
  font = next;
  fontIndex = index;
  font->upmBeforeEdit = font->info.upm;
  const int32_t shown = PageCount();
  if (!HasMasters(font) && shown == kFontInfoPageCount) {
    // The vector page is about to be removed, so another page has to be shown first.
    if (TheFontInfoState().currentPage == kVectorPosition) GoToPage(0);
    RemoveLastPage();
  } else if (HasMasters(font) && shown < kFontInfoPageCount) {
    // This page gets its font in the loop further down, which must therefore run before the pages
    // reload.
    AddPage(CreatePage(kFontInfoPageIds[kVectorPosition], this), FrameText(kFontInfoPageTitles[kVectorPosition]));
  }
  TakeBackup(font);
  if (auto* popup = dynamic_cast<LControl*>(FindChildPane(kFontMenu))) {
    popup->StopBroadcasting();
    popup->SetValue(index + 1);
    popup->StartBroadcasting();
  }
  // Every page object needs the new font before the reload; one still pointing at the old font
  // would load and store there.
  for (int32_t p = 0; p < PageCount(); ++p)
    if (CTTO_Core* page = Page(p)) page->font = font;
  ReloadShownPages();
  UpdateCaption();
  UpdateFontButtons();
  if (frame) frame->SendMessage(kMsgFrameSetting, kSettingCurrentFont, LPARAM(fontIndex));
  fontSwitched = 1;
}

void CTrueTypeDlg::PreviousFont() {
  // The range check here matters because the request can arrive with the first font shown.
  if (fontCount_ > 1 && fontIndex > 0) SelectFont(fontIndex - 1);
}

void CTrueTypeDlg::NextFont() {
  if (fontCount_ > 1 && fontIndex < fontCount_ - 1) SelectFont(fontIndex + 1);
}

void CTrueTypeDlg::OnOK() {
  // A refused page keeps the dialog open. The open tree groups are remembered only on the way to a
  // successful OK, not on Cancel.
  if (!ApplyCurrentPage()) return;
  KeepOpenGroups();
  AFXDialog::OnOK();
}

LRESULT CTrueTypeDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kPrevFontButton):
      PreviousFont();
      return 1;
    case kMsgControlNotify | uint32_t(kNextFontButton):
      NextFont();
      return 1;
    case kMsgControlNotify | uint32_t(kFontMenu):
      // Item 1 is index 0. With nothing chosen the value 0 becomes -1, which SelectFont ignores.
      if (fontCount_ > 1) SelectFont(GetDlgItemValue(kFontMenu) - 1);
      return 1;
    case kMsgControlNotify | uint32_t(kCopyButton):
      OnCopyFontInfo();
      return 1;
    default:
      return CPageTreeDlg::WindowProc(message, wParam, lParam);
  }
}

// Font and index go in before DoModal, because OnInitDialog builds the pages and the first backup
// from them. On OK, namesChanged is set when at least one of four names differs from the backup in
// at least one font; it is only ever added to, not cleared here.
int32_t RunFontInfoDialog(AFXHost* parent, FrameDialogRecord& record) {
  CTrueTypeDlg dialog(parent);
  dialog.font = record.font;
  dialog.fontIndex = record.fontIndex;
  record.answer = dialog.DoModal();
  // Handed over whatever the answer, since undoing a Cancel needs the copies just as the name
  // comparison after OK does.
  record.fontInfoBackups = dialog.backups;
  // The user may have switched fonts, so this can differ from the font passed in.
  record.font = dialog.font;
  // Each font whose hinting row was deleted loses its hinting after OK.
  if (record.answer == 900) record.removeHinting = dialog.hintingRemovals;
  // The names menus and window titles show.
  for (const FrameDialogRecord::FontBackup& b : dialog.backups)
    if (record.answer == 900 && b.font && b.copy)
      for (char* FONTINFOBLOCK::*name : {&FONTINFOBLOCK::font_name, &FONTINFOBLOCK::full_name,
                                         &FONTINFOBLOCK::family_name, &FONTINFOBLOCK::style_name})
        record.namesChanged |= !StrEqual(b.font->info.*name, b.copy->info.*name);
  return record.answer;
}

// Has to run before the frame can open this dialog by its kind.
void RegisterFontInfoDialog() { RegisterFrameDialog(FrameDialogKind::kFontInfo, RunFontInfoDialog); }
