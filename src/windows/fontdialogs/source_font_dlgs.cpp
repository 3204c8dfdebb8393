/*
 * Runs the two dialogs that choose a source font from the open fonts, one for merging fonts and
 * one for assigning a mask. Both fill a list whose item data holds the index in the open-font
 * list, and pass each selection through ChooseListedFont, which updates the preview and the
 * legend. The check boxes and the conflict pop-up live in the lasting dialog state, so they must
 * be saved from the controls before anything is loaded back. The Run functions copy the result
 * into the caller's FrameDialogRecord, together with the answer that tells whether it counts.
 */
#include "windows/fontdialogs/source_font_dlgs.h"

#include <algorithm>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/kit/l_pane.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/preview/font_preview.h"

namespace {

constexpr int32_t kSourceList = 1792, kInfoText = 1325, kPreviewPlace = 1329, kPreviewItem = 1330;
constexpr int32_t kConflictPopup = 2150, kMarkBox = 2151;
constexpr uint32_t kMarkFlag = 2;
// The merge flag of each name-conflict item.
constexpr uint32_t kConflictFlags[] = {32, 4, 16, 8};

constexpr int32_t kMaskFontList = 1326, kMaskSampleItem = 1341;
constexpr int32_t kAllGlyphsBox = 1570, kSelectedOnlyBox = 1571, kByMastersBox = 2127;
// The numeric fields' limits.
constexpr int32_t kLeastAxisValue = -500, kMostAxisValue = 1500;

// Takes the first name that is neither null nor empty, in the order font name, full name, family
// name, so that a row never stays blank for want of one of them.
std::string ListName(const FONT& font) {
  for (const char* name : {font.info.font_name, font.info.full_name, font.info.family_name})
    if (name && *name) return name;
  return FrameText("IDS_PROBLEM_WITH_THIS_FONT");
}

// A missing font and a font without a design both count as 0 axes, so callers need no null check
// of their own.
int32_t AxisCount(const FONT* font) { return font && font->design ? font->design->axisCount : 0; }

// The font of the list's chosen row: its index in the open-font list (-1
// for none), shown in the sample and named by the legend.
int32_t ChooseListedFont(CListBox& list, CFontPreview* preview, const char* legendKey, CRefString& legend) {
  const int32_t row = list.GetCurSel();
  // The row number is not the font's index, since the merge list leaves fonts out; the index is
  // read from the item data.
  const int32_t index = row >= 0 ? int32_t(list.GetItemData(row)) : -1;
  if (preview) preview->SetFontAndLayout(TheFontList().GetFont(index), 1);
  CRefString name;
  if (row >= 0) list.GetText(row, name);
  legend = FrameFormat(legendKey, name.c_str()).c_str();
  return index;
}

}  // namespace

CMergeFontsDlg::CMergeFontsDlg(AFXHost* parent) : AFXDialog(27556, parent) {}

CMergeFontsDlg::~CMergeFontsDlg() = default;

CMergeFontsDlg::Remembered& CMergeFontsDlg::Choices() { return TheFontDialogsState().mergeFonts; }

LRESULT CMergeFontsDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == uint32_t(msg_LCLCSelectionChanged)) {
    OnSelChange();
    return 1;
  }
  // The list's double-click arrives as a message code with the control's id merged into it, so the
  // whole value is compared.
  if (message == (kMsgListDoubleClick | uint32_t(kSourceList))) {
    OnDoubleClick();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CMergeFontsDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs many times while the dialog is open, but the controls are tied to their
  // members only the first time.
  if (!bound_) {
    DDX_Control(dx, kSourceList, list_);
    DDX_Control(dx, kConflictPopup, conflicts_);
    bound_ = true;
  }
  Remembered& choices = Choices();
  DDX_Value(dx, kMarkBox, choices.mark);
  if (dx->m_bSaveAndValidate)
    choices.conflicts = conflicts_.GetCurSel();
  else
    conflicts_.SetCurSel(choices.conflicts);
  DDX_Text(dx, kInfoText, info_);
}

int CMergeFontsDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  OPENFONTLIST& fonts = TheFontList();
  list_.ResetContent();
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    const FONT* open = fonts.GetFont(i);
    // The target font cannot be its own source. With three open fonts and the target at index 1,
    // rows 0 and 1 carry the indices 0 and 2.
    if (!open || open == font) continue;
    const int32_t row = list_.AddString(ListName(*open).c_str());
    list_.SetItemData(row, i);
  }
  preview_ = PlaceFontSample(this, kPreviewPlace, kPreviewItem);
  const int32_t first = list_.GetCount() > 0 ? 0 : -1;
  list_.SetCurSel(first);
  selectedSource_ = first >= 0 ? int32_t(list_.GetItemData(first)) : -1;
  // The remembered choices have to reach the controls before OnSelChange, which begins by saving
  // the controls and would otherwise overwrite those choices with the controls' initial state.
  UpdateData(false);
  OnSelChange();
  return 1;
}

void CMergeFontsDlg::OnSelChange() {
  UpdateData(true);
  selectedSource_ = ChooseListedFont(list_, preview_.get(), "IDSD_YOU_HAVE_SELECTED_FONT_S_AS_A_SOURCE_FONT", info_);
  UpdateData(false);
}

void CMergeFontsDlg::OnDoubleClick() { OnOK(); }

void CMergeFontsDlg::OnOK() {
  UpdateData(true);
  // The source and flags are handed out only here, so a cancelled dialog leaves both members as
  // they were.
  source = selectedSource_;
  const Remembered& choices = Choices();
  flags = choices.mark ? kMarkFlag : 0;
  // The pop-up may have no selection, which gives -1 and adds no conflict flag. Item 2 with the
  // mark box set gives 16 | 2 = 18.
  if (choices.conflicts >= 0 && choices.conflicts < 4) flags |= kConflictFlags[choices.conflicts];
  AFXDialog::OnOK();
}

std::unique_ptr<CFontPreview> PlaceFontSample(AFXDialog* dialog, int32_t place, int32_t id) {
  // Rect lists top, left, bottom, right, so without a placeholder item the sample is 60 high and
  // 400 wide at the dialog's origin. The caller owns the returned window.
  Rect r{0, 0, 60, 400};
  if (AFXHost* item = dialog->FindChildPane(place) ? dialog->GetDlgItem(place) : nullptr) {
    item->GetWindowRect(&r);
    dialog->ScreenToClientRect(&r);
  }
  auto sample = std::make_unique<CFontPreview>();
  sample->Create(0x50000000u, r, dialog, id);
  sample->SetText(FrameText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  return sample;
}

int32_t RunMergeFontsDialog(AFXHost* parent, FrameDialogRecord& record) {
  CMergeFontsDlg dialog(parent);
  dialog.font = record.font;
  // Source and flags are copied whatever the answer, so they mean something only after
  // record.answer has been checked.
  record.answer = dialog.DoModal();
  record.source = dialog.source;
  record.flags = dialog.flags;
  return record.answer;
}

CAssignMaskDlg::CAssignMaskDlg(AFXHost* parent) : AFXDialog(522, parent) {}

CAssignMaskDlg::~CAssignMaskDlg() = default;

CAssignMaskDlg::Remembered& CAssignMaskDlg::Choices() { return TheFontDialogsState().assignMask; }

LRESULT CAssignMaskDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == uint32_t(msg_LCLCSelectionChanged)) {
    // The boxes are saved first, as the load after ChooseSource, needed to show the new legend,
    // would otherwise reset them to their last stored state.
    UpdateData(true);
    ChooseSource();
    UpdateData(false);
    UpdateStates();
    return 1;
  }
  if (message == (kMsgListDoubleClick | uint32_t(kMaskFontList))) {
    OnOK();
    return 1;
  }
  if (message == (kMsgControlNotify | uint32_t(kAllGlyphsBox))) {
    UpdateData(true);
    UpdateStates();
    return 1;
  }
  if (message == (kMsgControlNotify | uint32_t(kByMastersBox))) {
    UpdateData(true);
    EnableAxisRows();
    return 1;
  }
  // Messages of the axis rows are taken by the row group, which calls TakePosition with the row
  // that changed.
  if (rows_.Route(message, wParam, lParam, [this](int row) { TakePosition(row); })) return 1;
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CAssignMaskDlg::EnableAxisRows() {
  // Masters taken one by one leave no position to choose.
  const FONT* chosen = TheFontList().GetFont(source);
  const bool byMasters =
      Choices().byMasters && chosen && (AxisCount(chosen) == 0 || AxisCount(chosen) == AxisCount(font));
  rows_.Enable(!byMasters);
}

// The fields are held to -500 to 1500 before the position is read from them; the preview then
// shows that instance, and the load writes the resulting values back to the rows.
void CAssignMaskDlg::TakePosition(int changed) {
  rows_.Limit(kLeastAxisValue, kMostAxisValue);
  double position[kMaxAxes];
  rows_.TakePosition(changed, position);
  if (preview_) preview_->SetInstance(position);
  UpdateData(false);
}

void CAssignMaskDlg::ScrollAxis(int row, int32_t code, int32_t thumb) {
  rows_.ScrollRow(row, code, thumb, [this](int changed) { TakePosition(changed); });
}

void CAssignMaskDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kMaskFontList, list_);
    bound_ = true;
  }
  rows_.Exchange(dx);
  Remembered& choices = Choices();
  DDX_Value(dx, kAllGlyphsBox, choices.allGlyphs);
  DDX_Value(dx, kSelectedOnlyBox, choices.selectedOnly);
  DDX_Value(dx, kByMastersBox, choices.byMasters);
  DDX_Text(dx, kInfoText, legend_);
}

int CAssignMaskDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  OPENFONTLIST& fonts = TheFontList();
  list_.ResetContent();
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    const FONT* open = fonts.GetFont(i);
    const int32_t row =
        list_.AddString(open ? ListName(*open).c_str() : FrameText("IDS_PROBLEM_WITH_THIS_FONT").c_str());
    // Unlike the merge list, this one keeps the target font and gives even a null entry a row.
    list_.SetItemData(row, i);
  }
  preview_ = PlaceFontSample(this, kPreviewPlace, kMaskSampleItem);
  list_.SetCurSel(list_.GetCount() > 0 ? 0 : -1);
  ChooseSource();
  UpdateData(false);
  UpdateStates();
  return 1;
}

void CAssignMaskDlg::ChooseSource() {
  source = ChooseListedFont(list_, preview_.get(), "IDSD_AM_LEGEND", legend_);
  const FONT* chosen = TheFontList().GetFont(source);
  double start[kMaxAxes] = {};
  // The rows start at the source font's current instance: its weight vector is turned into design
  // coordinates. Without a design, start stays all zero and the preview is given no instance.
  if (chosen && chosen->design) chosen->design->WeightsToDesign(chosen->info.weight_vector, start);
  rows_.SetUp(chosen ? chosen->design : nullptr, start);
  if (preview_ && rows_.Shown() > 0) preview_->SetInstance(start);
  EnableAxisRows();
}

void CAssignMaskDlg::UpdateStates() {
  const FONT* chosen = TheFontList().GetFont(source);
  // The selection only counts without "all glyphs" and in a font window;
  // masters layer by layer need the same design space or none.
  EnableDlgItem(kSelectedOnlyBox, !Choices().allGlyphs && fontWindow);
  // A source with no axes fits every target. A source with 2 axes needs a target with 2; a target
  // with 1 disables the box.
  EnableDlgItem(kByMastersBox, chosen && (AxisCount(chosen) == 0 || AxisCount(chosen) == AxisCount(font)));
  for (int32_t id : {kSelectedOnlyBox, kByMastersBox})
    if (LPane* box = FindChildPane(id)) box->Refresh();
  EnableAxisRows();
}

void CAssignMaskDlg::OnOK() {
  UpdateData(true);
  // The weights come from the preview, which has followed each axis change, so the mask is built
  // from the instance last shown there.
  if (preview_) preview_->GetWeightVector(&weights);
  AFXDialog::OnOK();
}

int32_t RunAssignMaskDialog(AFXHost* parent, FrameDialogRecord& record) {
  CAssignMaskDlg dialog(parent);
  dialog.font = record.font;
  dialog.fontWindow = record.fontWindow;
  record.answer = dialog.DoModal();
  // ChooseSource sets dialog.source at each selection, so unlike in the merge dialog it is filled
  // even after a cancel.
  record.source = dialog.source;
  record.weights = dialog.weights;
  const CAssignMaskDlg::Remembered& choices = CAssignMaskDlg::Choices();
  record.flags = (choices.allGlyphs ? kMaskAllGlyphs : 0) | (choices.selectedOnly ? kMaskSelectedOnly : 0) |
                 (choices.byMasters ? kMaskByMasters : 0);
  return record.answer;
}
