/*
 * Fills a list with the open fonts other than the current one and turns the chosen row into a font
 * index and a set of merge flags. Each selection change goes through OnSelChange, which updates
 * the preview, the info text and selectedSource_. OnOK alone copies that index and the flags into
 * the public members, which RunMergeFontsDialog then hands to the caller's record.
 */
#include "windows/fontdialogs/merge_fonts_dlg.h"

#include <string>

#include "app/frame_messages.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "windows/preview/font_preview.h"

namespace {

constexpr int32_t kSourceList = 1792, kInfoText = 1325, kPreviewPlace = 1329, kPreviewItem = 1330;
constexpr int32_t kConflictPopup = 2150, kMarkBox = 2151;
constexpr uint32_t kMarkFlag = 2;
// The merge flag of each name-conflict item.
constexpr uint32_t kConflictFlags[] = {32, 4, 16, 8};

// The first name that is neither null nor empty wins, in the order font, full, family; a font with
// none is listed under a message text.
std::string ListName(const FONT& font) {
  for (const char* name : {font.info.font_name, font.info.full_name, font.info.family_name})
    if (name && *name) return name;
  return FrameText("IDS_PROBLEM_WITH_THIS_FONT");
}

}  // namespace

CMergeFontsDlg::CMergeFontsDlg(AFXHost* parent) : AFXDialog(27556, parent) {}

CMergeFontsDlg::~CMergeFontsDlg() = default;

CMergeFontsDlg::Remembered& CMergeFontsDlg::Choices() {
  static Remembered choices;
  return choices;
}

LRESULT CMergeFontsDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == uint32_t(msg_LCLCSelectionChanged)) {
    OnSelChange();
    return 1;
  }
  if (message == (kMsgListDoubleClick | uint32_t(kSourceList))) {
    OnDoubleClick();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CMergeFontsDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs many times, but the controls are attached only on the first pass.
  if (!bound_) {
    DDX_Control(dx, kSourceList, list_);
    DDX_Control(dx, kConflictPopup, conflicts_);
    bound_ = true;
  }
  // The exchange works directly on the remembered choices, so each UpdateData(true) updates them,
  // not only the one in OnOK.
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
    if (!open || open == font) continue;
    const int32_t row = list_.AddString(ListName(*open).c_str());
    // Rows and font indexes differ because the current font is skipped: with fonts 0 to 2 open and
    // font 1 current, row 1 holds index 2.
    list_.SetItemData(row, i);
  }
  Rect r{0, 0, 60, 400};
  if (AFXHost* place = GetDlgItem(kPreviewPlace)) {
    place->GetWindowRect(&r);
    ScreenToClientRect(&r);
  }
  preview_ = std::make_unique<CFontPreview>();
  preview_->Create(0x50000000u, r, this, kPreviewItem);
  preview_->SetText(FrameText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  const int32_t first = list_.GetCount() > 0 ? 0 : -1;
  list_.SetCurSel(first);
  selectedSource_ = first >= 0 ? int32_t(list_.GetItemData(first)) : -1;
  // The remembered choices must reach the controls first, because OnSelChange begins by reading
  // the controls back into them.
  UpdateData(false);
  OnSelChange();
  return 1;
}

void CMergeFontsDlg::SetSource(int32_t row) {
  selectedSource_ = row >= 0 ? int32_t(list_.GetItemData(row)) : -1;
  if (preview_) preview_->SetFontAndLayout(TheFontList().GetFont(selectedSource_), 1);
}

void CMergeFontsDlg::OnSelChange() {
  UpdateData(true);
  const int32_t row = list_.GetCurSel();
  SetSource(row);
  CRefString name;
  if (row >= 0) list_.GetText(row, name);
  info_ = FrameFormat("IDSD_YOU_HAVE_SELECTED_FONT_S_AS_A_SOURCE_FONT", name.c_str()).c_str();
  UpdateData(false);
}

void CMergeFontsDlg::OnDoubleClick() { OnOK(); }

void CMergeFontsDlg::OnOK() {
  UpdateData(true);
  source = selectedSource_;
  const Remembered& choices = Choices();
  flags = choices.mark ? kMarkFlag : 0;
  // The default choices, mark on and conflict item 2, give 2 | 16 = 18. An index outside the
  // table, such as -1 for no selection, adds no conflict flag.
  if (choices.conflicts >= 0 && choices.conflicts < 4) flags |= kConflictFlags[choices.conflicts];
  AFXDialog::OnOK();
}

int32_t RunMergeFontsDialog(AFXHost* parent, FrameDialogRecord& record) {
  CMergeFontsDlg dialog(parent);
  dialog.font = record.font;
  record.answer = dialog.DoModal();
  // When the dialog ends without OnOK, these are still the initial -1 and 0, so the caller must
  // look at the answer.
  record.source = dialog.source;
  record.flags = dialog.flags;
  return record.answer;
}
