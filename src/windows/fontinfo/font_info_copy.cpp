// The copy dialog and the Font Info dialog's copy command.
#include "windows/fontinfo/font_info_copy.h"

#include <string>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_window.h"
#include "windows/fontinfo/font_info_dlg.h"

namespace {

// Runs a modal dialog that picks an open font, or several, then copies the shown page's values or
// all font information between them and the edited font. The dialog fills two parallel lists from
// the open-font list, shows the one that fits the direction, and leaves its answer in public
// members that the caller reads after the dialog closes. The copy first applies the shown page, so
// accepted edits take part. It then writes either into each target, taking a backup first, or into
// the edited font. Lists, targets and chosenIndex all speak in indices of the open-font list, not
// in list rows.
constexpr int32_t kCheckAllButton = 1989, kUncheckAllButton = 2140, kTargetList = 1936, kSourceList = 1792,
                  kDirectionPopup = 2215, kPromptText = 2214, kScopeRadio = 1967;
// The TrueType parts copied into the edited font from another: the name,
// cmap and gasp records and the header, metric and classification values.
constexpr uint32_t kCopyIntoParts = kTTInfoNames | kTTInfoCmaps | kTTInfoGasp | kTTInfoMetrics | kTTInfoHead;

// A font without a design counts as one layer, so two plain fonts match and have their masters and
// instances copied too.
int32_t LayerCountOf(const FONT* font) { return font->design ? font->design->masterCount : 1; }

// The font-wide information of `source` into `target`: the information
// block, the TrueType parts given, the default character and the note,
// and the masters' records and named instances when both fonts have as
// many masters. The target keeps its units per em.
void CopyFontInformation(FONT* target, const FONT* source, uint32_t ttParts) {
  // Assigning the block would bring the source's units per em along, so the target's value is
  // saved here and put back afterwards.
  const uint16_t upm = target->info.upm;
  target->info.AssignBlock(source->info);
  target->info.upm = upm;
  target->ttInfo.Assign(source->ttInfo, ttParts);
  StrAssign(&target->defaultCharacter, source->defaultCharacter);
  StrAssign(&target->note, source->note);
  if (LayerCountOf(target) == LayerCountOf(source)) {
    target->masters = source->masters;
    target->instances.Assign(&source->instances);
  }
}

}  // namespace

std::string FontListName(const FONT& font) {
  // Null and empty names are both passed over, so the list never shows a blank row for a font
  // without names.
  for (const char* name : {font.info.font_name, font.info.full_name, font.info.family_name})
    if (name && *name) return name;
  return FrameText("IDS_PROBLEM_WITH_THIS_FONT");
}

CFICopyDlg::CFICopyDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {
  prompt = FrameText("IDSD_SELECT_THE_FONT_TO_COPY_FONT_INFO_DATA_FROM");
}

void CFICopyDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs on every UpdateData, but the list controls are bound only the first time;
  // the values below are exchanged each time.
  if (!bound_) {
    DDX_Control(dx, kTargetList, targetList_);
    DDX_Control(dx, kSourceList, sourceList_);
    bound_ = true;
  }
  DDX_Radio(dx, kDirectionPopup, direction);
  DDX_Text(dx, kPromptText, prompt);
  DDX_Radio(dx, kScopeRadio, scope);
}

int CFICopyDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  OPENFONTLIST& list = TheFontList();
  sourceList_.ResetContent();
  targetList_.ResetContent();
  // The edited font is skipped, so rows and font indices drift apart and each row carries its
  // index as item data. With three open fonts and the edited one at index 1, the two rows carry 0
  // and 2.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const FONT* open = list.GetFont(i);
    if (!open || open == font) continue;
    const std::string name = FontListName(*open);
    sourceList_.SetItemData(sourceList_.AddString(name.c_str()), i);
    targetList_.SetItemData(targetList_.AddString((" " + name).c_str()), i);
  }
  OverlayLists();
  // Both lists hold the same fonts, so one row number serves both; -1 means there is no other font
  // to offer.
  chosenRow = sourceList_.GetCount() > 0 ? 0 : -1;
  sourceList_.SetCurSel(chosenRow);
  targetList_.SetCurSel(chosenRow);
  ApplyDirection();
  UpdateButtons();
  return 1;
}

void CFICopyDlg::OverlayLists() {
  // Only one list shows at a time: the target list takes the source
  // list's place, and what stands below moves up into the room left.
  auto outer = [](const CListBox& box) -> LPane* {
    // A list inside a scroller has to move together with it, so the scroller is taken when there
    // is one and the bare list otherwise.
    LCustomListCtrl* list = box.GetList();
    if (!list) return nullptr;
    auto* scroller = dynamic_cast<LScrollerView*>(list->GetSuperView());
    return scroller ? static_cast<LPane*>(scroller) : list;
  };
  LPane* source = outer(sourceList_);
  LPane* target = outer(targetList_);
  if (!source || !target) return;
  Rect from, to;
  source->CalcPortFrameRect(from);
  target->CalcPortFrameRect(to);
  // With the source list's top at 60 and the target list's at 200, the shift is 140: the target
  // list and the controls below go up by 140 and the window loses 140 at the bottom. Once the tops
  // agree the shift is 0, so a second call moves nothing.
  const int32_t shift = to.top - from.top;
  if (shift <= 0) return;
  target->MoveBy(0, -shift, true);
  for (int32_t id : {kCheckAllButton, kUncheckAllButton, kScopeRadio, kScopeRadio + 1, 900, 901})
    if (LPane* pane = FindChildPane(id)) pane->MoveBy(0, -shift, true);
  if (LWindow* window = GetWindow()) {
    Rect bounds;
    GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &bounds);
    bounds.bottom = int16_t(bounds.bottom - shift);
    window->DoSetBounds(bounds);
  }
}

int32_t CFICopyDlg::CountChecked() const {
  int32_t checked = 0;
  for (int32_t row = 0; row < targetList_.GetCount(); ++row) checked += targetList_.GetCheck(row) ? 1 : 0;
  return checked;
}

void CFICopyDlg::ApplyDirection() {
  const bool into = direction == 1;
  // Any other direction leaves the prompt and the visible list as they are. The final
  // UpdateData(false) is what puts the new prompt on screen.
  if (direction == 0 || direction == 1) {
    prompt = FrameText(into ? "IDSD_SELECT_TARGET_FONTS_TO_COPY_FONT_INFO_DATA_TO"
                            : "IDSD_SELECT_THE_FONT_TO_COPY_FONT_INFO_DATA_FROM");
    sourceList_.ShowWindow(into ? 0 : 1);
    targetList_.ShowWindow(into ? 1 : 0);
  }
  UpdateButtons();
  UpdateData(false);
}

void CFICopyDlg::UpdateButtons() {
  const int32_t checked = CountChecked();
  // Copying from a font needs no check mark, while copying into fonts needs at least one. With two
  // of three targets checked both check buttons work; with all three checked only the uncheck
  // button does.
  EnableDlgItem(900, direction == 0 || checked >= 1);
  EnableDlgItem(kCheckAllButton, direction == 1 && checked < targetList_.GetCount());
  EnableDlgItem(kUncheckAllButton, direction == 1 && checked >= 1);
}

void CFICopyDlg::CheckAll(bool checked) {
  if (direction != 1) return;
  for (int32_t row = 0; row < targetList_.GetCount(); ++row) targetList_.SetCheck(row, checked ? 1 : 0);
  UpdateButtons();
}

void CFICopyDlg::OnOK() {
  // Reads the direction from the controls first, because it decides which list gives the answer.
  UpdateData(true);
  targets.clear();
  if (direction == 0) {
    chosenRow = sourceList_.GetCurSel();
    chosenIndex = chosenRow >= 0 ? int32_t(sourceList_.GetItemData(chosenRow)) : -1;
  } else {
    chosenRow = targetList_.GetCurSel();
    chosenIndex = chosenRow >= 0 ? int32_t(targetList_.GetItemData(chosenRow)) : -1;
    for (int32_t row = 0; row < targetList_.GetCount(); ++row)
      if (targetList_.GetCheck(row)) targets.push_back(int32_t(targetList_.GetItemData(row)));
    // With nothing checked the selected row becomes the only target. The reverse case matters as
    // well: OnCopyFontInfo gives up on a negative chosenIndex, so a checked font has to stand in
    // for a missing selection.
    if (targets.empty() && chosenIndex >= 0) targets.push_back(chosenIndex);
    // A checked font counts as chosen even when no row is selected.
    if (chosenIndex < 0 && !targets.empty()) chosenIndex = targets.front();
  }
  AFXDialog::OnOK();
}

LRESULT CFICopyDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kDirectionPopup):
      UpdateData(true);
      ApplyDirection();
      return 1;
    case kLCLCCheckNotify | uint32_t(kTargetList):
      UpdateButtons();
      return 1;
    case kMsgControlNotify | uint32_t(kCheckAllButton):
      CheckAll(true);
      return 1;
    case kMsgControlNotify | uint32_t(kUncheckAllButton):
      CheckAll(false);
      return 1;
    case kMsgControlNotify | uint32_t(kScopeRadio):
    case kMsgControlNotify | uint32_t(kScopeRadio + 1):
      // The two radio buttons have consecutive ids, so the distance from the first one is the
      // scope: 1967 gives 0 and 1968 gives 1.
      scope = int32_t(message - (kMsgControlNotify | uint32_t(kScopeRadio)));
      UpdateData(false);
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// The Font Info dialog's copy command ----------------------------------------------

void CTrueTypeDlg::OnCopyFontInfo() {
  CFICopyDlg chooser(this);
  // Must be set before DoModal, since OnInitDialog uses it to keep the edited font out of the
  // lists.
  chooser.font = font;
  if (chooser.DoModal() != 900 || chooser.chosenIndex < 0 || !font) return;
  CopyFontInfo(chooser.direction, chooser.scope, chooser.chosenIndex, chooser.targets);
}

void CTrueTypeDlg::CopyFontInfo(int32_t direction, int32_t scope, int32_t chosenIndex,
                                const std::vector<int32_t>& targets) {
  // Brings the page's accepted edits into the font before it is copied from or overwritten.
  ApplyCurrentPage();
  OPENFONTLIST& list = TheFontList();
  CTTO_Core* page = Page(TheFontInfoState().currentPage);
  const bool pageShown = page && page->panelIndex;
  if (direction == 1) {
    // A positive upmBeforeEdit is the units per em asked for and wins over the stored one; with -1
    // and a stored 1000 the targets get 1000.
    const int32_t newUpm = font->upmBeforeEdit > 0 ? font->upmBeforeEdit : font->info.upm;
    for (int32_t index : targets) {
      FONT* target = list.GetFont(index);
      if (!target || target == font) continue;
      // Cancel puts every font the dialog changed back.
      TakeBackup(target);
      if (scope == 1) {
        // The target's outlines follow its new units per em; Cancel keeps
        // the rescale, as it does the edited font's.
        if (target->info.upm != newUpm) {
          // The rescale has to come before the information is copied: CopyFontInformation keeps
          // the target's units, and scaling afterwards would also scale the values just copied.
          // The flags are those ApplyCurrentPage uses with its box unchecked.
          ScaleUnitsPerEm(target, newUpm, 0x5F);
          if (FrameDialogRecord::FontBackup* b = BackupOf(target)) b->copy->Assign(target, false);
        }
        CopyFontInformation(target, font, kTTInfoAll);
        target->SetModified(1);
        if (GetParent()) GetParent()->SendMessage(kMsgFontChanged, WPARAM(index), 0);
      } else if (pageShown) {
        // The page is lent to the target for a moment. Its members still hold the edited font's
        // values, so StoreToFont writes those into the target, unless CopyFromFont reports that it
        // did the copy itself. The pointer must go back afterwards, or later edits would land in
        // the target.
        page->font = target;
        target->upmBeforeEdit = target->info.upm;
        if (!page->CopyFromFont(font, 0)) page->StoreToFont();
        page->font = font;
        if (FrameDialogRecord::FontBackup* b = BackupOf(target); b && !FONT::HasSameFontInfo(target, b->copy.get()))
          target->SetModified(1);
      }
    }
    return;
  }
  FONT* source = list.GetFont(chosenIndex);
  if (!source || source == font) return;
  if (scope == 1) {
    CopyFontInformation(font, source, kCopyIntoParts);
    // The units per em is asked for when the dialog next applies a page.
    font->upmBeforeEdit = source->info.upm;
    // Pages keep their own copies of the values; without a reload the next store would write the
    // old ones back over the copied information.
    ReloadShownPages();
  } else if (pageShown && !page->CopyFromFont(source, 1)) {
    // The page loads from the source and shows the values, then gets its own font back before
    // StoreToFont. Storing earlier would write into the source instead of the edited font.
    page->font = source;
    page->LoadFromFont();
    page->UpdateData(false);
    page->font = font;
    page->StoreToFont();
  }
}
