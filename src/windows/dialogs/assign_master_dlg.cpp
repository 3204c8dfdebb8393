/*
 * Lets the person pick an open font, a position in its design space and a target master, and
 * returns them as a frame dialog record. Selecting a font feeds the sample, the design rows and
 * the legend; moving a row changes only the sample's instance. The sample is therefore the holder
 * of the current blend, and OK reads the weights from it. The two matching boxes live in one
 * object shared by all instances, so they outlast the dialog.
 */
#include "windows/dialogs/assign_master_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "app/frame_objects.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/text_list.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "windows/fontdialogs/source_font_dlgs.h"
#include "windows/preview/font_preview.h"

namespace {

constexpr int32_t kMasterSampleItem = 1341;

// A font's line in the list: its font name, else its full name, else its
// family name.
std::string MasterSourceName(const FONT* font) {
  // The first name that is neither null nor empty wins; a null font or one without names still
  // gets a line, with the problem text.
  if (font)
    for (const char* name : {font->info.font_name, font->info.full_name, font->info.family_name})
      if (name && *name) return name;
  return FrameText("IDS_PROBLEM_WITH_THIS_FONT");
}

CAssignMasterDlg::Remembered masterChoices;

}  // namespace

CAssignMasterDlg::CAssignMasterDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

CAssignMasterDlg::~CAssignMasterDlg() = default;

CAssignMasterDlg::Remembered& CAssignMasterDlg::Choices() { return masterChoices; }

void CAssignMasterDlg::ResetChoices() { masterChoices = Remembered(); }

uint32_t CAssignMasterDlg::MatchingFlags() const {
  // The starting choices, cut allowed and starts matched, give 2; both boxes set give 3.
  return (masterChoices.noCut ? 1u : 0u) | (masterChoices.matchStarts ? 2u : 0u);
}

LRESULT CAssignMasterDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == uint32_t(msg_LCLCSelectionChanged)) {
    // The boxes and the master are read before the refresh; without this the exchange that shows
    // the new legend would put their old values back.
    UpdateData(true);
    ChooseSource();
    UpdateData(false);
    return 1;
  }
  if (message == (kMsgListDoubleClick | uint32_t(kFonts))) {
    OnOK();
    return 1;
  }
  // Messages of the design rows are handled there, and a moved row comes back through the callback
  // with its number.
  if (rows_.Route(message, wParam, lParam, [this](int row) { TakePosition(row); })) return 1;
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CAssignMasterDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs many times, but the controls must be attached only once.
  if (!bound_) {
    DDX_Control(dx, kFonts, list_);
    DDX_Control(dx, kMasters, masters_);
    bound_ = true;
  }
  rows_.Exchange(dx);
  DDX_Value(dx, kNoCutBox, masterChoices.noCut);
  DDX_Value(dx, kMatchStartsBox, masterChoices.matchStarts);
  // The combo is read only on saving; it may give -1 for no selection, which RunAssignMasterDialog
  // turns into master 0.
  if (dx->m_bSaveAndValidate) targetMaster = masters_.GetCurSel();
  DDX_Text(dx, kLegend, legend_);
}

int CAssignMasterDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  OPENFONTLIST& fonts = TheFontList();
  list_.ResetContent();
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    const int32_t row = list_.AddString(MasterSourceName(fonts.GetFont(i)).c_str());
    // The row carries its index in the open font list, so ChooseSource does not depend on rows and
    // fonts being in the same order.
    list_.SetItemData(row, i);
  }
  // The target's masters; a single master is named and cannot be chosen.
  masters_.ResetContent();
  const MMDESIGN* design = font ? font->design : nullptr;
  const int32_t masterCount = font ? font->LayerCount() : 1;
  if (masterCount > 1) {
    for (int32_t m = 0; m < masterCount; ++m) {
      // The stored name may fill its 40 bytes without a closing zero, so the length is bounded. A
      // master past the design's table, or with an empty name, gets a numbered one: index 2 is
      // shown as 3.
      std::string name = design && m < kMaxDesignMasters
                             ? std::string(design->masters[m].name, strnlen(design->masters[m].name, 40))
                             : "";
      if (name.empty()) name = FrameFormat("IDSD_REARRANGE_MASTER_N", std::to_string(m + 1));
      masters_.AddString(name.c_str());
    }
  } else {
    masters_.AddString(FrameText("IDSD_12").c_str());
  }
  masters_.SetCurSel(0);
  EnableDlgItem(kMasters, masterCount > 1);
  targetMaster = 0;
  // The sample must exist before ChooseSource, which hands it the first font.
  preview_ = PlaceFontSample(this, kSample, kMasterSampleItem);
  list_.SetCurSel(list_.GetCount() > 0 ? 0 : -1);
  ChooseSource();
  UpdateData(false);
  return 1;
}

// With no row selected the source is -1, and the rows are set up without a design. The caller
// still has to run UpdateData(false) to show the new legend.
void CAssignMasterDlg::ChooseSource() {
  const int32_t row = list_.GetCurSel();
  source = row >= 0 ? int32_t(list_.GetItemData(row)) : -1;
  const FONT* chosen = TheFontList().GetFont(source);
  if (preview_) preview_->SetFontAndLayout(const_cast<FONT*>(chosen), 1);
  double start[kMaxAxes] = {};
  // The font's own weight vector becomes axis positions, so rows and sample start at the instance
  // the font currently stands at; without a design the positions stay zero.
  if (chosen && chosen->design) chosen->design->WeightsToDesign(chosen->info.weight_vector, start);
  rows_.SetUp(chosen ? chosen->design : nullptr, start);
  if (preview_ && rows_.Shown() > 0) preview_->SetInstance(start);
  CRefString name;
  if (row >= 0) list_.GetText(row, name);
  legend_ = FrameFormat("IDSD_AM_LEGEND", name.c_str()).c_str();
}

void CAssignMasterDlg::TakePosition(int changed) {
  double position[kMaxAxes];
  rows_.TakePosition(changed, position);
  if (preview_) preview_->SetInstance(position);
}

void CAssignMasterDlg::OnOK() {
  UpdateData(true);
  // Taken while the sample still exists; without a sample the weights keep their initial value.
  if (preview_) preview_->GetWeightVector(&weights);
  AFXDialog::OnOK();
}

// All results are copied even when the dialog is cancelled, so the answer decides whether they
// count.
int32_t RunAssignMasterDialog(AFXHost* parent, FrameDialogRecord& record) {
  CAssignMasterDlg dialog(parent);
  dialog.font = record.font;
  record.answer = dialog.DoModal();
  record.source = dialog.source;
  record.master = std::max(0, dialog.targetMaster);
  record.weights = dialog.weights;
  record.flags = dialog.MatchingFlags();
  return record.answer;
}

void RegisterAssignMasterDialog() { RegisterFrameDialog(FrameDialogKind::kAssignMaster, RunAssignMasterDialog); }
