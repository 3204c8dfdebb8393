// The Axis panel.
#include "windows/dialogs/design_vector.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "graphics/color_word.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/bundle.h"
#include "platform/kit/l_pane.h"
#include "windows/dialogs/axis_graph_dlg.h"
#include "windows/fontdialogs/panel_frame.h"

namespace {

// Shows a row with a field and a scroll bar for each axis of the font's design and turns their
// positions into master weights. AttachFont fills the instances menu and has SetDesign copy the
// font's design into design_, which the panel owns and computes with. Typing or scrolling updates
// fieldValues_ and barValues_ together, and BroadcastWeights sends the result to the main window;
// instances and Align start from weights and set the rows from them. Weights arriving from outside
// pass through SetFromWeights, which sends nothing back, so messages do not circle.
constexpr uint32_t kVectorReturnKey = 36, kVectorEnterKey = 76;
// The main frame's question for the active glyph window's master, and for
// the active document window.
constexpr int32_t kAskGlyphWindowMaster = 5;
// The remembered shown state of the panel (kMsgFrameSetting).
constexpr int32_t kVectorsState = 11;
// The value the main frame asks the panel for: whether windows follow the
// master shown (the auto-align preference).
constexpr int32_t kAskVectorsValue = 6;

// Field colours: white for a value on the axis, yellow for one beyond its ends.
constexpr COLORWORD kInside = RGB(255, 255, 255), kOutside = RGB(255, 255, 0);

// A stored name may fill its array with no terminator, hence strnlen. An unnamed instance gets a
// name made from its weights.
std::string InstanceLabel(const MMDESIGN& design, const MMINSTANCE& instance) {
  if (instance.name[0]) return std::string(instance.name, strnlen(instance.name, sizeof instance.name));
  WEIGHTVECTOR weights;
  design.GetWeightVector(instance.position, weights);
  char name[256] = {};
  design.MakeInstanceName(name, sizeof name, nullptr, weights, " ");
  return name;
}

AFXHost* MakeVectorsPanel(FMAIN* frame, const char*, uint32_t) {
  auto* page = new CDesignVector(nullptr);
  CPanelFrame* panel =
      MakePanelFrame(frame, page, CDesignVector::kTemplate, kVectorsState, "IDS_AXIS_CAPTION", 620, 320);
  if (panel) frame->AttachPanel(FMAIN::FramePanel::kVectors, panel);
  return panel;
}

}  // namespace

CDesignVector::CDesignVector(AFXHost* parent) : AFXDialog(kTemplate, parent) {
  autoAlign_ = AfxGetOptionsOrDefaults().AutoAlignVector;
}

CDesignVector::~CDesignVector() {
  delete design_;
  design_ = nullptr;
}

void CDesignVector::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    for (int r = 0; r < kRows; ++r) {
      DDX_Control(dx, kBars[r], bars_[r]);
      DDX_Control(dx, kLabels[r], labels_[r]);
      DDX_Control(dx, kFields[r], fields_[r]);
    }
    DDX_Control(dx, kInstancesButton, instances_);
    bound_ = true;
  }
  // The bars have no exchange helper here, so their positions are moved by hand in the direction
  // the exchange runs.
  for (int r = 0; r < kRows; ++r) {
    DDX_EditInt(dx, kFields[r], fieldValues_[r]);
    if (dx->m_bSaveAndValidate)
      barValues_[r] = bars_[r].GetScrollPos();
    else
      bars_[r].SetScrollPos(barValues_[r]);
  }
  DDX_Value(dx, kAutoAlignBox, autoAlign_);
}

int CDesignVector::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // No button of the panel answers Return.
  SetButtonRole(1, 0);
  // The buttons' notices come through the panel itself: wrappers of their
  // own would send each a second time.
  for (auto [id, key] : {std::pair{int32_t(kAlignButton), "IDSD_ALIGN"}, std::pair{int32_t(kCurvesButton), "IDSD_XY"}})
    if (FindChildPane(id)) GetDlgItem(id)->SetToolTipText(vx::BundleCopyLocalizedString(key, key).c_str());
  instances_.SetToolTipText(vx::BundleCopyLocalizedString("IDSD_INSTANCES", "IDSD_INSTANCES").c_str());
  // The rows come with the axes of a font.
  for (int r = 0; r < kRows; ++r)
    for (int32_t id : {kFields[r], kLabels[r], kBars[r]}) {
      ShowDlgItem(id, 0);
      EnableDlgItem(id, false);
    }
  AttachFont(nullptr);
  return 1;
}

// Menu items are numbered from 1, so the third instance (i = 2) is item 3, and OnInstanceChosen
// subtracts the 1 again. The old menu is released before a new one is built, so no instance of the
// previous font stays.
void CDesignVector::AttachFont(FONT* font) {
  font_ = font;
  instances_.ReleaseMenu();
  instancesMenu_.CreatePopupMenu();
  instances_.SetMenuID(instancesMenu_.GetHandle(), false);
  SetDesign(font ? font->design : nullptr);
  if (font && font->design && font->instances.count > 0) {
    EnableDlgItem(kInstancesButton, true);
    for (int32_t i = 0; i < font->instances.count; ++i)
      instancesMenu_.AppendMenu(CMenu::MF_STRING, uintptr_t(i + 1),
                                InstanceLabel(*font->design, font->instances.data[i]).c_str());
    instances_.RefreshMenu();
  } else {
    EnableDlgItem(kInstancesButton, false);
  }
}

void CDesignVector::SetDesign(const MMDESIGN* design) {
  const int32_t n = design ? std::clamp(design->axisCount, 0, kRows) : 0;
  // Touches only the rows that change: going from 1 axis to 3 shows rows 1 and 2, going back hides
  // them. A negative shownAxes_ skips this but still triggers the layout below.
  if (n != shownAxes_ && shownAxes_ >= 0) {
    for (int r = std::min(n, shownAxes_); r < std::max(n, shownAxes_); ++r)
      for (int32_t id : {kFields[r], kLabels[r], kBars[r]}) {
        ShowDlgItem(id, n > shownAxes_ ? 5 : 0);
        EnableDlgItem(id, n > shownAxes_);
      }
  }
  if (n != shownAxes_) {
    shownAxes_ = n;
    UpdateLayout();
  }
  for (int32_t id : {int32_t(kAlignButton), int32_t(kAutoAlignBox), int32_t(kLowerLabel), int32_t(kCurvesButton),
                     int32_t(kInstancesButton)})
    ShowDlgItem(id, n > 0 ? 5 : 0);
  // barValues_ is left alone, so the next design starts from the old positions, limited to its own
  // range.
  if (!design) {
    delete design_;
    design_ = nullptr;
    return;
  }
  if (!design_) design_ = new MMDESIGN();
  design_->Assign(*design);
  const bool extrapolate = AfxGetOptionsOrDefaults().MMExtrapolation != 0;
  for (int r = 0; r < n; ++r) {
    labels_[r].SetWindowText(design_->axes[r] ? design_->axes[r]->name : "");
    const int points = std::clamp(design_->mapCount[r], 0, kMaxDesignMapPoints);
    // The axis runs from the first to the last map point's design value; without points it is 0 to
    // 1000.
    lower_[r] = points > 0 ? int32_t(design_->map[r][0].design) : 0;
    upper_[r] = points > 0 ? int32_t(design_->map[r][points - 1].design) : 1000;
    // Extrapolation adds half the axis length at both ends: 200 to 900 gives half = 350 and a bar
    // from -150 to 1250. An old value of 1000 is then kept; without extrapolation it becomes 900.
    const int32_t half = extrapolate ? (upper_[r] - lower_[r]) / 2 : 0;
    const int32_t lo = lower_[r] - half, hi = upper_[r] + half;
    const int32_t value = std::clamp(barValues_[r], lo, hi);
    fieldValues_[r] = barValues_[r] = value;
    bars_[r].SetScrollRange(lo, hi);
    // Beyond the axis lies extrapolation: the bar shows where the axis is.
    bars_[r].SetMarkedRange(lower_[r], extrapolate ? upper_[r] : lower_[r] - 1);
    bars_[r].SetScrollPos(value);
    Colour(r);
  }
  UpdateData(false);
}

void CDesignVector::UpdateLayout() {
  if (!GetPane()) return;
  auto rectOf = [this](int32_t id) { return DlgItemClientRect(id); };
  const int32_t margin = rectOf(kBars[0]).left;
  // The controls below the rows follow the last row shown.
  const int32_t rowsEnd = shownAxes_ > 0 ? rectOf(kFields[shownAxes_ - 1]).bottom + margin : margin;
  // The shift is measured from where the controls are now, so a second call with the same rows
  // moves nothing. With the last row ending at 90, a margin of 8 and the label at 140, they move
  // up by 42.
  const int32_t shift = rowsEnd - rectOf(kLowerLabel).top;
  int32_t bottom = 0;
  for (int32_t id : {int32_t(kLowerLabel), int32_t(kAutoAlignBox), int32_t(kAlignButton), int32_t(kCurvesButton),
                     int32_t(kInstancesButton)}) {
    Rect r = rectOf(id);
    if (shift && FindChildPane(id))
      GetDlgItem(id)->MoveWindow(Rect{int16_t(r.top + shift), r.left, int16_t(r.bottom + shift), r.right});
    bottom = std::max<int32_t>(bottom, r.bottom + shift);
  }
  const int32_t height = shownAxes_ > 0 ? bottom + margin : 2 * margin;
  FitPanelFrameHeight(this, height);
}

void CDesignVector::Colour(int r) {
  if (r < 0 || r >= kRows || !fields_[r].GetPane()) return;
  const int32_t v = fieldValues_[r];
  try {
    fields_[r].SetFieldColor(v < lower_[r] || v > upper_[r] ? kOutside : kInside);
  } catch (int32_t) {
    // A field of another kind keeps its colour.
  }
}

// Rows without an axis give 0. The fields are recoloured on the way, so each broadcast also
// refreshes the colours.
void CDesignVector::GetPositions(double positions[kRows]) {
  std::fill(positions, positions + kRows, 0.0);
  if (!design_) return;
  for (int r = 0; r < std::min(shownAxes_, int32_t(kRows)); ++r) {
    positions[r] = fieldValues_[r];
    Colour(r);
  }
}

// Positions are cut to whole numbers, 512.9 to 512, and are not sent out; a caller that wants the
// windows to follow sends the weights itself.
void CDesignVector::SetPositions(const double* positions) {
  if (!design_ || !positions) return;
  for (int r = 0; r < std::min(shownAxes_, int32_t(kRows)); ++r) {
    fieldValues_[r] = barValues_[r] = int32_t(positions[r]);
    Colour(r);
  }
  UpdateData(false);
}

void CDesignVector::SetFromWeights(const WEIGHTVECTOR* weights) {
  if (!weights || !design_) return;
  double positions[kMaxAxes] = {};
  design_->WeightsToDesign(*weights, positions);
  SetPositions(positions);
}

// The message carries the address of a local, so a receiver has to copy whatever it keeps.
void CDesignVector::BroadcastWeights() {
  if (!design_) return;
  double positions[kRows];
  GetPositions(positions);
  WEIGHTVECTOR weights;
  design_->GetWeightVector(positions, weights);
  SendToMainWindow(kMsgWeightsChanged, 0, reinterpret_cast<LPARAM>(&weights));
}

void CDesignVector::ApplyEditValue(int r) {
  if (r < 0 || r >= kRows) return;
  CRefString text;
  fields_[r].GetWindowText(text);
  int value = 0;
  // Leading digits are enough: "450abc" gives 450. Text with no number, or an empty field, leaves
  // the row as it was.
  if (std::sscanf(std::string(text.c_str()).substr(0, 254).c_str(), " %d", &value) != 1) return;
  fieldValues_[r] = value;
  // Leaving a field without changing it ends here, so no needless broadcast goes out.
  if (value == barValues_[r]) return;
  barValues_[r] = value;
  BroadcastWeights();
  bars_[r].SetScrollPos(value);
}

// The sending bar is recognised by the address of its wrapper object in bars_, and a step that
// ends where it began sends nothing.
void CDesignVector::OnHScroll(int32_t code, int32_t thumb, LPARAM bar) {
  for (int r = 0; r < std::min(shownAxes_, int32_t(kRows)); ++r) {
    if (bar != reinterpret_cast<LPARAM>(&bars_[r])) continue;
    const int32_t v = barValues_[r];
    int32_t lo = 0, hi = 0;
    bars_[r].GetScrollRange(&lo, &hi);
    const int32_t next = ScrollBarStep(code, v, lo, hi, thumb);
    if (next == v) return;
    fieldValues_[r] = barValues_[r] = next;
    BroadcastWeights();
    UpdateData(false);
    return;
  }
}

// The rows hold whole numbers, so weights worked out again from them could differ slightly. The
// instance's own weights are therefore sent, not those of BroadcastWeights.
void CDesignVector::OnInstanceChosen(int32_t item) {
  if (!font_ || !font_->design) return;
  const int32_t index = item - 1;
  if (index < 0 || index >= font_->instances.count) return;
  WEIGHTVECTOR weights;
  font_->design->GetWeightVector(font_->instances.data[index].position, weights);
  SetFromWeights(&weights);
  SendToMainWindow(kMsgWeightsChanged, 0, reinterpret_cast<LPARAM>(&weights));
}

// Moves the panel to the active glyph window's master by giving that master the whole weight; an
// answer outside the master range changes nothing.
void CDesignVector::OnAlign() {
  if (!design_) return;
  const int32_t master = int32_t(SendToMainWindow(kMsgFrameQuery, kAskGlyphWindowMaster, 0));
  if (master < 0 || master >= WEIGHTVECTOR::kMaxMasters) return;
  WEIGHTVECTOR weights;
  weights.Init(design_->masterCount);
  weights.SetSingleMaster(master);
  SetFromWeights(&weights);
  SendToMainWindow(kMsgWeightsChanged, 0, reinterpret_cast<LPARAM>(&weights));
}

void CDesignVector::OnAutoAlign() {
  UpdateData(true);
  if (OPTIONS* options = AfxGetOptions()) options->AutoAlignVector = autoAlign_;
}

void CDesignVector::OnCurves() {
  CMMInterpolationDlg dialog(this);
  dialog.design = design_;
  // The dialog edits design_ in place, so the result is copied into the current font's design
  // here. The weights are sent again because a changed curve gives other weights for the same
  // positions.
  if (dialog.DoModal() == 900) {
    auto* font = reinterpret_cast<FONT*>(SendToMainWindow(kMsgQueryCurrentFont));
    if (font && font->design && design_) font->design->Assign(*design_);
    BroadcastWeights();
  }
}

// Return and Enter end here, as the answer 1 marks them handled. Rows whose value did not change
// send no weights.
int CDesignVector::PreTranslateMessage(MSG_RECORD* record) {
  if (record && record->message == WM_KEYDOWN &&
      (uint32_t(record->wParam) == kVectorReturnKey || uint32_t(record->wParam) == kVectorEnterKey)) {
    // The fields take their value first; the document window then takes
    // the keys.
    for (int r = 0; r < std::min(shownAxes_, int32_t(kRows)); ++r) ApplyEditValue(r);
    if (auto* active = reinterpret_cast<AFXHost*>(SendToMainWindow(kMsgFrameQuery, kQueryActiveDocument, 0)))
      active->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    return 1;
  }
  return AFXDialog::PreTranslateMessage(record);
}

LRESULT CDesignVector::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  for (int r = 0; r < kRows; ++r)
    if (message == (kMsgControlNotify | uint32_t(kFields[r]))) {
      ApplyEditValue(r);
      return 1;
    }
  switch (message) {
    case kMsgControlNotify | uint32_t(kAlignButton):
      OnAlign();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoAlignBox):
      OnAutoAlign();
      return 1;
    case kMsgControlNotify | uint32_t(kCurvesButton):
      OnCurves();
      return 1;
    case kMsgControlNotify | uint32_t(kInstancesButton):
      OnInstanceChosen(instances_.selection);
      return 1;
    case WM_HSCROLL:
      // The thumb position is read as a signed 16-bit number, since an extrapolated range can go
      // below zero: 0xFF6A is -150, not 65386.
      OnHScroll(int32_t(wParam & 0xFFFF), int32_t(int16_t(uint32_t(wParam) >> 16)), lParam);
      return 1;
    case kMsgSetFontIndex:
      AttachFont(TheFontList().GetFont(int32_t(wParam)));
      return 1;
    case kMsgFontChanged:
      // The current font's design may have changed.
      if (TheFontList().Count() > 0) AttachFont(TheFontList().GetCurrentFont());
      return 0;
    case kMsgWeightsChanged:
      // The panel sends its own weights with wParam 0, so the test for 1 keeps it from acting on
      // its own message.
      if (wParam == 1) SetFromWeights(reinterpret_cast<const WEIGHTVECTOR*>(lParam));
      return 0;
    case kMsgFrameQuery:
      if (int32_t(wParam) == kAskVectorsValue) return autoAlign_;
      return 0;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void RegisterDesignVectorPanel() { RegisterFrameObject(FrameObjectKind::kVectorsFrame, MakeVectorsPanel); }
