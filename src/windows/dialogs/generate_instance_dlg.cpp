/*
 * Lets a person pick a position in a font's design space and returns it as master weights and a
 * name. The axis rows, the preset list and the sample are kept in step: a change in a row updates
 * the sample and looks for a matching preset, while a chosen preset fills the rows and updates the
 * sample. The sample holds the position that counts, because OnOK takes the weights from it and
 * not from the rows. The font must be set before the dialog runs, and the results are copied to
 * the frame's record once it has closed.
 */
#include "windows/dialogs/generate_instance_dlg.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "app/frame_objects.h"
#include "controls/bold_labels.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "windows/fontdialogs/source_font_dlgs.h"
#include "windows/preview/font_preview.h"

namespace {

constexpr int32_t kInstanceSampleItem = 1329;

// The name made from weights: the axes' values and short names.
std::string InstanceMadeName(const MMDESIGN& design, const WEIGHTVECTOR& weights) {
  char made[256] = {};
  design.MakeInstanceName(made, sizeof made, nullptr, weights, " ");
  return made;
}

}  // namespace

CGenerateInstanceDlg::CGenerateInstanceDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

CGenerateInstanceDlg::~CGenerateInstanceDlg() = default;

LRESULT CGenerateInstanceDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The rows see each message first; when one of them changed, the callback takes over the new
  // position and the message goes no further.
  if (rows_.Route(message, wParam, lParam, [this](int row) { TakePosition(row); })) return 1;
  if (message == (kMsgControlNotify | uint32_t(kPresets))) {
    ChoosePreset(presets_box_.GetCurSel());
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CGenerateInstanceDlg::DoDataExchange(CDataExchange* dx) {
  // UpdateData brings this method up again and again, but the combo box must be attached only
  // once.
  if (!bound_) {
    DDX_Control(dx, kPresets, presets_box_);
    bound_ = true;
  }
  rows_.Exchange(dx);
  DDX_Value(dx, kUseName, useName);
}

int CGenerateInstanceDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetBoldLabels(*this, bold_, {kTitle});
  preview_ = PlaceFontSample(this, kSample, kInstanceSampleItem);
  // The text was given before the font: it is parsed again.
  preview_->SetFontAndLayout(font, 1);
  // Where the font's first glyph or metrics window looks at it, else the
  // font's own weights.
  double start[kMaxAxes] = {};
  // The query fills start itself when it succeeds. Without an answer and without a design, start
  // stays all zero.
  if (!SendToMainWindow(kMsgFrameQuery, kQueryDesignPosition, reinterpret_cast<LPARAM>(start)) && font && font->design)
    font->design->WeightsToDesign(font->info.weight_vector, start);
  // This sets up the rows and the presets, so it has to come before the coordinates are set and
  // before a preset is matched.
  FillFromFont();
  if (font && font->design) {
    for (int row = 0; row < rows_.Shown(); ++row) rows_.SetCoordinate(row, start[row]);
    double shown[kMaxAxes];
    rows_.TakePosition(-1, shown);
    // The sample gets the start position itself, not the values read back from the rows into
    // shown, which are not used.
    ShowPosition(start);
    SelectMatchingPreset(start);
  }
  UpdateData(false);
  return 1;
}

void CGenerateInstanceDlg::FillFromFont() {
  const MMDESIGN* design = font ? font->design : nullptr;
  presets_.clear();
  presets_box_.ResetContent();
  // Without a design the rows are set up empty and the preset list is disabled and left without
  // items.
  if (!design) {
    rows_.SetUp(nullptr, nullptr);
    EnableDlgItem(kPresets, false);
    return;
  }
  presets_box_.AddString(FrameText("IDSD_CUSTOM_POSITION_SELECTED").c_str());
  // Item 0 means a custom position, then come the masters, then the named instances. With 4
  // masters and 2 instances, presets_ has 6 entries, and items 5 and 6 are the instances. OnOK
  // relies on this order.
  for (int m = 0; m < std::min(design->masterCount, kMaxDesignMasters); ++m) {
    WEIGHTVECTOR single;
    single.Init(design->masterCount);
    single.SetSingleMaster(m);
    std::array<double, kMaxAxes> position{};
    design->WeightsToDesign(single, position.data());
    presets_.push_back(position);
    // The name is a fixed-size field that may fill its array without a terminator, so its length
    // is bounded.
    const char* masterName = design->masters[m].name;
    presets_box_.AddString(
        (FrameText("IDSD_MASTER_COLON_") + std::string(masterName, strnlen(masterName, sizeof design->masters[m].name)))
            .c_str());
  }
  for (int32_t i = 0; i < font->instances.count; ++i) {
    const MMINSTANCE& instance = font->instances.data[i];
    std::array<double, kMaxAxes> position{};
    std::copy(instance.position, instance.position + kMaxAxes, position.begin());
    presets_.push_back(position);
    std::string label(instance.name, strnlen(instance.name, sizeof instance.name));
    // An unnamed instance gets a label made from its weights for the list only; the stored name
    // stays empty, and OnOK returns it so.
    if (label.empty()) {
      WEIGHTVECTOR at;
      design->GetWeightVector(instance.position, at);
      label = FrameText("IDSD_INSTANCE_COLON_") + InstanceMadeName(*design, at);
    }
    presets_box_.AddString(label.c_str());
  }
  presets_box_.SetCurSel(0);
  EnableDlgItem(kPresets, true);
  rows_.SetUp(design, nullptr);
}

void CGenerateInstanceDlg::ShowPosition(const double position[kMaxAxes]) {
  if (preview_) preview_->SetInstance(position);
}

void CGenerateInstanceDlg::SelectMatchingPreset(const double position[kMaxAxes]) {
  int32_t item = 0;
  for (size_t k = 0; k < presets_.size() && item == 0; ++k) {
    bool same = true;
    // The comparison is exact and covers just the shown axes. The first match wins, so a master
    // comes before an instance at the same place; preset 2 gives item 3, and no match leaves item
    // 0, the custom position.
    for (int a = 0; a < rows_.Shown(); ++a) same = same && presets_[k][size_t(a)] == position[a];
    if (same) item = int32_t(k) + 1;
  }
  presets_box_.SetCurSel(item);
}

void CGenerateInstanceDlg::TakePosition(int changed) {
  double position[kMaxAxes];
  rows_.TakePosition(changed, position);
  ShowPosition(position);
  SelectMatchingPreset(position);
}

void CGenerateInstanceDlg::ChoosePreset(int32_t item) {
  // Item 0 and a missing selection (a negative item) leave the rows and the sample where they are.
  if (item <= 0 || size_t(item) > presets_.size()) return;
  const std::array<double, kMaxAxes>& position = presets_[size_t(item - 1)];
  for (int row = 0; row < rows_.Shown(); ++row) rows_.SetCoordinate(row, position[size_t(row)]);
  UpdateData(false);
  double shown[kMaxAxes];
  rows_.TakePosition(-1, shown);
  // No matching is done here, so the chosen item stays selected even when an earlier preset has
  // the same position.
  ShowPosition(position.data());
}

void CGenerateInstanceDlg::OnOK() {
  UpdateData(true);
  if (preview_) preview_->GetWeightVector(&weights);
  const int32_t item = presets_box_.GetCurSel();
  const int32_t masters = font && font->design ? font->design->masterCount : 0;
  name.clear();
  // Items past the masters are instances: with 4 masters, item 6 is instance 6 - 4 - 1 = 1.
  if (font && font->design && item > masters && item - masters - 1 < font->instances.count) {
    const MMINSTANCE& instance = font->instances.data[item - masters - 1];
    name.assign(instance.name, strnlen(instance.name, sizeof instance.name));
  } else if (font && font->design) {
    name = InstanceMadeName(*font->design, weights);
  }
  AFXDialog::OnOK();
}

int32_t RunGenerateInstanceDialog(AFXHost* parent, FrameDialogRecord& record) {
  CGenerateInstanceDlg dialog(parent);
  dialog.font = record.font;
  record.answer = dialog.DoModal();
  // The results are copied whatever the answer was, so the caller has to look at the answer before
  // using them.
  record.weights = dialog.weights;
  record.text = dialog.name;
  record.flags = dialog.useName ? 1u : 0u;
  return record.answer;
}

void RegisterGenerateInstanceDialog() {
  RegisterFrameDialog(FrameDialogKind::kGenerateInstance, RunGenerateInstanceDialog);
}
