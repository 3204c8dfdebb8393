// The axis graph and interpolation curve dialogs.
#include "windows/dialogs/axis_graph_dlg.h"

#include <algorithm>

#include "app/frame_objects.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "platform/kit/l_pane.h"

namespace {

constexpr uint32_t kGraphReturnKey = 36, kGraphEnterKey = 76, kGraphTabKey = 48;
constexpr uint16_t kAllLimits = GRAPHCURVE::kLowerX | GRAPHCURVE::kLowerY | GRAPHCURVE::kUpperX | GRAPHCURVE::kUpperY;
constexpr int32_t kMostAxisGraphPoints = 10;

// The rectangle of a dialog item in the dialog's client coordinates.
Rect ItemRect(AFXDialog* dialog, int32_t id) {
  // An item that is not in the template gives an all-zero rectangle.
  Rect r{0, 0, 0, 0};
  if (AFXHost* item = dialog->FindChildPane(id) ? dialog->GetDlgItem(id) : nullptr) {
    item->GetWindowRect(&r);
    dialog->ScreenToClientRect(&r);
  }
  return r;
}

// An axis without a record still adds an empty line, so a combo row always equals the axis index
// that SwitchAxis and OnRevert use.
void FillAxisNames(CComboBox& combo, const MMDESIGN& design) {
  combo.ResetContent();
  for (int a = 0; a < std::clamp(design.axisCount, 0, kMaxAxes); ++a)
    combo.AddString(design.axes[a] ? design.axes[a]->name : "");
}

int32_t RunAxisGraphDialog(AFXHost* parent, FrameDialogRecord& record) {
  CAxisGraphDlg dialog(parent);
  dialog.SetFont(record.font);
  record.answer = dialog.DoModal();
  // The two flags are independent: Apply clears the modified one and sets the applied one, and
  // storing an axis later sets modified again.
  record.flags = (dialog.Modified() ? kAxisGraphModified : 0) | (dialog.Applied() ? kAxisGraphApplied : 0);
  return record.answer;
}

}  // namespace

// Keeps the number of grid steps moderate: a span of 150 has 15 steps of 10, 400 has 8 of 50 and
// 1000 has 10 of 100. The bounds belong to the upper range, so 200 already steps by 50.
int32_t AxisGraphStep(int32_t span) {
  if (span < 200) return 10;
  if (span < 500) return 50;
  if (span < 2000) return 100;
  return 200;
}

// ---- CAxisGraphDlg ----

CAxisGraphDlg::CAxisGraphDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

CAxisGraphDlg::~CAxisGraphDlg() = default;

// The Apply button follows the flag, so changes to it go through here.
void CAxisGraphDlg::SetModified(bool flag) {
  modified_ = flag;
  EnableDlgItem(kApply, flag);
}

void CAxisGraphDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kAxisCombo, axes_);
    bound_ = true;
  }
  DDX_EditInt(dx, kLowerEnd, lowerEnd_);
  DDX_EditInt(dx, kUpperEnd, upperEnd_);
  DDX_EditInt(dx, kPointX, pointXValue_);
  DDX_EditInt(dx, kPointY, pointYValue_);
}

int CAxisGraphDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  // A neutral range for the time before an axis is loaded, and for a font without a design.
  graph_.lowerX = 0;
  graph_.upperX = 1000;
  graph_.lowerY = 0;
  graph_.upperY = 1000;
  graph_.gridStepX = graph_.gridStepY = 100;
  graph_.displayFlags = 1 | CGraphWnd::kAxes | CGraphWnd::kTickLabels | CGraphWnd::kMarkers | CGraphWnd::kEndValues;
  graph_.labelDivisorY = 100;
  graph_.labelDivisorX = 1;
  graph_.maxPoints = kMostAxisGraphPoints;
  const Rect lower = ItemRect(this, kLowerEnd), upper = ItemRect(this, kUpperEnd), combo = ItemRect(this, kAxisCombo);
  // The graph fills the space between the combo and the range fields. The gap is a third of the
  // left margin, at least one pixel: a margin of 20 gives 6.
  const int16_t gap = int16_t(std::max(1, lower.left / 3));
  graph_.Create(Rect{int16_t(combo.bottom + gap), lower.left, int16_t(lower.top - gap), upper.right}, this, kGraph);
  // The point's fields and the delete button stay hidden until the graph reports a selected point.
  for (int32_t id :
       {int32_t(kPointX), int32_t(kPointY), int32_t(kPointXLabel), int32_t(kPointYLabel), int32_t(kDeletePoint)})
    ShowDlgItem(id, 0);
  EnableDlgItem(kRevert, false);
  SetModified(false);
  if (font_ && font_->design && font_->design->axisCount > 0) {
    // Editing works on this copy; the font's design changes only in OnApply and OnOK.
    design_.Assign(*font_->design);
    FillAxisNames(axes_, design_);
    LoadAxis(0);
    axes_.SetCurSel(0);
    axis_ = 0;
  }
  return 1;
}

// Replaces the graph's curve by the axis's map and fits the range to it. Whatever was drawn is
// lost, so callers that want to keep it run StoreAxis first. An index outside the design leaves
// the graph alone.
void CAxisGraphDlg::LoadAxis(int32_t a) {
  if (a < 0 || a >= std::min(design_.axisCount, kMaxAxes)) return;
  // The selection goes first, because it refers to a point of the curve about to be deleted.
  graph_.ClearSelection(true);
  graph_.DeleteCurves();
  const int32_t pairs = std::clamp(design_.mapCount[a], 0, kMaxDesignMapPoints);
  // The map's first and last design values set the span; an axis without pairs uses 0 to 1000.
  const int32_t first = pairs > 0 ? int32_t(design_.map[a][0].design) : 0;
  const int32_t last = pairs > 0 ? int32_t(design_.map[a][pairs - 1].design) : 1000;
  auto* curve = new GRAPHCURVE();
  curve->Init(GRAPHCURVE::kEndsHorizontal | kAllLimits, first, 0, last, 1000);
  // The graph works in whole numbers, so normal values are scaled by 1000: 0.5 is drawn at 500.
  // StoreAxis divides by the same factor.
  for (int32_t i = 0; i < pairs; ++i)
    curve->AddPoint(int32_t(design_.map[a][i].design), int32_t(design_.map[a][i].normal * 1000.0));
  const int32_t step = AxisGraphStep(last - first);
  graph_.gridStepX = step;
  graph_.gridStepY = 100;
  // The range is widened to whole steps. For a map from 215 to 905 the span 690 gives step 100, a
  // lower end of 200 and an upper end of 100 * (1004 / 100) = 1000.
  graph_.lowerX = first / step * step;
  graph_.upperX = step * ((last + step - 1) / step);
  curve->upperX = 10000;
  curve->lowerX = 0;
  graph_.UpdateLayout();
  lowerEnd_ = graph_.lowerX;
  upperEnd_ = graph_.upperX;
  // Set after UpdateLayout has seen the new range and step, since it uses the graph's tick fields.
  curve->lowerX = graph_.tickSpacingX * graph_.firstTickX;
  UpdateData(false);
  // From here the graph holds the curve; the DeleteCurves call of the next load disposes of it.
  graph_.AddCurve(curve);
  EnableDlgItem(kRevert, false);
}

// Writes the drawn curve into the working copy, not into the font. It marks the dialog modified
// even if no point moved, so OnApply has to clear that flag afterwards.
void CAxisGraphDlg::StoreAxis() {
  // A position typed but not yet confirmed is taken into the curve before it is copied.
  ApplyTypedPoint();
  const GRAPHCURVE* curve = graph_.Curve(0);
  if (!curve || axis_ < 0 || axis_ >= kMaxAxes) return;
  // The design's map has a fixed number of places, so points beyond it are not stored.
  const int32_t n = std::min(curve->Count(), int32_t(kMaxDesignMapPoints));
  design_.mapCount[axis_] = n;
  for (int32_t i = 0; i < n; ++i) design_.map[axis_][i] = {double(curve->At(i).x), double(curve->At(i).y) / 1000.0};
  SetModified(true);
  EnableDlgItem(kRevert, true);
}

void CAxisGraphDlg::SwitchAxis() {
  // The combo already shows the new axis while axis_ still names the old one, whose curve must be
  // saved before LoadAxis deletes it.
  if (axis_ >= 0) StoreAxis();
  const int32_t chosen = axes_.GetCurSel();
  if (chosen >= 0) LoadAxis(chosen);
  // With no selection this becomes -1, and the next switch then stores nothing.
  axis_ = chosen;
}

// Takes the typed ends only where they extend the range: with 200 to 1000 shown, typing 100 and
// 900 gives 100 to 1000. The curve's limits move along, so points can be placed in the added part.
void CAxisGraphDlg::WidenRange() {
  GRAPHCURVE* curve = graph_.Curve(0);
  if (!curve) return;
  UpdateData(true);
  bool changed = false;
  if (lowerEnd_ < graph_.lowerX) {
    graph_.lowerX = curve->lowerX = lowerEnd_;
    changed = true;
  }
  if (upperEnd_ > graph_.upperX) {
    graph_.upperX = curve->upperX = upperEnd_;
    changed = true;
  }
  if (changed) graph_.UpdateLayout();
  // The range only grows: the fields show it again.
  lowerEnd_ = graph_.lowerX;
  upperEnd_ = graph_.upperX;
  UpdateData(false);
}

// Moves the selected point to the typed position; without a valid selection nothing is read or
// changed.
void CAxisGraphDlg::ApplyTypedPoint() {
  GRAPHCURVE* curve = graph_.Curve(graph_.selectedCurve);
  const int32_t point = graph_.selectedPoint;
  if (!curve || point < 0 || point >= curve->Count()) return;
  UpdateData(true);
  CGraphWnd::MovePoint(curve, graph_.viewMap, point, LONGPOINT{pointXValue_, pointYValue_});
  graph_.RedrawDirty(*curve, 6, 6, 7, 7);
  // The fields show where the point really ended up, which may differ from what was typed.
  pointXValue_ = int32_t(curve->At(point).x);
  pointYValue_ = int32_t(curve->At(point).y);
  UpdateData(false);
}

void CAxisGraphDlg::OnGraphNotice(int32_t code, LPARAM value) {
  const GRAPHCURVE* curve = graph_.Curve(graph_.selectedCurve);
  switch (code) {
    case CGraphWnd::kSelectionChanged: {
      // The value is the index of the point, negative when the selection was cleared.
      pointSelected_ = value >= 0;
      for (int32_t id :
           {int32_t(kPointX), int32_t(kPointY), int32_t(kPointXLabel), int32_t(kPointYLabel), int32_t(kDeletePoint)})
        ShowDlgItem(id, pointSelected_ ? 5 : 0);
      // The two end points carry the curve's span and cannot be deleted: of five points, 1 to 3
      // can.
      const bool inner = curve && value > 0 && value < curve->Count() - 1;
      EnableDlgItem(kDeletePoint, inner);
      if (pointSelected_ && curve && value < curve->Count()) {
        pointXValue_ = int32_t(curve->At(int32_t(value)).x);
        pointYValue_ = int32_t(curve->At(int32_t(value)).y);
        UpdateData(false);
      }
      graph_.SetFocus();
      return;
    }
    case CGraphWnd::kCurveChanged:
      SetModified(true);
      EnableDlgItem(kRevert, true);
      return;
    case CGraphWnd::kPointMoved:
      // During a drag the moving point belongs to the dragged curve, otherwise to the selected
      // one. The index is checked against that curve before it is used.
      if (const GRAPHCURVE* moved = graph_.Curve(graph_.dragging ? graph_.dragCurve : graph_.selectedCurve);
          moved && value >= 0 && value < moved->Count()) {
        pointXValue_ = int32_t(moved->At(int32_t(value)).x);
        pointYValue_ = int32_t(moved->At(int32_t(value)).y);
        UpdateData(false);
      }
      return;
    default:
      return;
  }
}

void CAxisGraphDlg::OnDeletePoint() {
  GRAPHCURVE* curve = graph_.Curve(graph_.selectedCurve);
  const int32_t point = graph_.selectedPoint;
  // The same inner-point rule as for the button, checked again against the current selection.
  if (!curve || point <= 0 || point >= curve->Count() - 1) return;
  curve->points.RemoveAt(point, 1);
  graph_.Invalidate();
  graph_.ClearSelection(false);
  // Sends the notice that OnGraphNotice handles as a curve change, so the modified flag and the
  // Revert button are set in one place.
  SendMessage(kMsgPanelCommand, CGraphWnd::kCurveChanged, 0);
}

// Brings back the map of the shown axis from the font, which after an Apply means the applied
// state. Edits of the other axes stay in the working copy, and the modified flag is not touched.
void CAxisGraphDlg::OnRevert() {
  const int32_t chosen = axes_.GetCurSel();
  if (!font_ || !font_->design || chosen < 0 || chosen >= std::min(font_->design->axisCount, kMaxAxes)) return;
  design_.mapCount[chosen] = font_->design->mapCount[chosen];
  std::copy(std::begin(font_->design->map[chosen]), std::end(font_->design->map[chosen]), design_.map[chosen]);
  LoadAxis(chosen);
}

void CAxisGraphDlg::OnApply() {
  if (!font_ || !font_->design) return;
  // Brings the shown axis into the copy before the whole design is assigned. It also sets the
  // modified flag and enables Revert, which is why both are reset only at the end.
  StoreAxis();
  font_->design->Assign(design_);
  SendToMainWindow(kMsgFontChanged, WPARAM(-1), 0);
  SetModified(false);
  applied_ = true;
  EnableDlgItem(kRevert, false);
}

// Assigns the design without telling the main window; the caller learns of the change from the
// record's answer and flags.
void CAxisGraphDlg::OnOK() {
  StoreAxis();
  if (font_ && font_->design) font_->design->Assign(design_);
  EndDialog(900);
}

int CAxisGraphDlg::PreTranslateMessage(MSG_RECORD* record) {
  if (record && record->message == WM_KEYDOWN && graph_.Curve(0)) {
    const uint32_t key = uint32_t(record->wParam);
    if (key == kGraphReturnKey || key == kGraphEnterKey || key == kGraphTabKey) {
      // A typed range or point takes effect; Return after it is OK.
      const int32_t lower = lowerEnd_, upper = upperEnd_, x = pointXValue_, y = pointYValue_;
      UpdateData(true);
      // The values from before the exchange are compared with the typed ones. WidenRange and
      // ApplyTypedPoint write accepted values back to the fields, so a second Return normally
      // finds no difference and goes on to the dialog.
      const bool typed = lowerEnd_ != lower || upperEnd_ != upper || x != pointXValue_ || y != pointYValue_;
      if (typed) {
        WidenRange();
        ApplyTypedPoint();
        // Return and Enter end here, so they do not close the dialog as well; Tab goes on to move
        // the focus.
        if (key != kGraphTabKey) return 1;
      }
    }
  }
  return AFXDialog::PreTranslateMessage(record);
}

LRESULT CAxisGraphDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAxisCombo):
      SwitchAxis();
      return 1;
    case kMsgControlNotify | uint32_t(kApply):
      OnApply();
      return 1;
    case kMsgControlNotify | uint32_t(kRevert):
      OnRevert();
      return 1;
    case kMsgControlNotify | uint32_t(kDeletePoint):
      OnDeletePoint();
      return 1;
    case kMsgPanelCommand:
      // The graph sends its notice code in wParam and the point index in lParam.
      OnGraphNotice(int32_t(wParam), lParam);
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// ---- CMMInterpolationDlg ----

CMMInterpolationDlg::CMMInterpolationDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

void CMMInterpolationDlg::DoDataExchange(CDataExchange* dx) {
  if (bound_) return;
  DDX_Control(dx, kAxisCombo, axes_);
  bound_ = true;
}

int CMMInterpolationDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  if (FindChildPane(kReset))
    GetDlgItem(kReset)->SetToolTipText(
        vx::BundleCopyLocalizedString("IDSD_RESET_THE_LINE", "IDSD_RESET_THE_LINE").c_str());
  graph_.gridStepX = graph_.gridStepY = 100;
  graph_.lowerX = graph_.lowerY = 0;
  graph_.upperX = graph_.upperY = 1000;
  graph_.displayFlags = 1 | CGraphWnd::kAxes | CGraphWnd::kTickLabels | CGraphWnd::kMarkers;
  graph_.labelDivisorX = graph_.labelDivisorY = 100;
  graph_.Create(ItemRect(this, kPlace), this, kGraph);
  // This dialog edits the given design directly, with no working copy: a switch of axis, a reset
  // and OK each write into the axis's graph.
  if (design && design->axisCount > 0) {
    FillAxisNames(axes_, *design);
    LoadAxis(0);
    axes_.SetCurSel(0);
    axis_ = 0;
  }
  UpdateData(false);
  return 1;
}

// Shows the stored curve of one axis, in a square of 0 to 1000 both ways. The drawn curve is
// discarded, so it must be stored first if it is to be kept.
void CMMInterpolationDlg::LoadAxis(int32_t a) {
  if (!design || a < 0 || a >= std::min(design->axisCount, kMaxAxes) || !design->axes[a]) return;
  graph_.ClearSelection(true);
  graph_.DeleteCurves();
  auto* curve = new GRAPHCURVE();
  curve->Init(GRAPHCURVE::kEndsVertical | kAllLimits, 0, 0, 1000, 1000);
  const EXARRAY<LONGPOINT>& points = design->axes[a]->graph;
  for (int32_t i = 0; i < points.count; ++i) curve->AddPoint(int32_t(points.data[i].x), int32_t(points.data[i].y));
  // An axis without a curve interpolates along the straight line.
  if (curve->Count() < 2) {
    // A single stored point makes no line either, so it leads here just like an empty graph.
    curve->Init(curve->flags, 0, 0, 1000, 1000);
    curve->AddPoint(0, 0);
    curve->AddPoint(1000, 1000);
  }
  graph_.AddCurve(curve);
}

void CMMInterpolationDlg::StoreAxis() {
  const GRAPHCURVE* curve = graph_.Curve(0);
  if (!design || !curve || axis_ < 0 || axis_ >= std::min(design->axisCount, kMaxAxes) || !design->axes[axis_]) return;
  EXARRAY<LONGPOINT>& points = design->axes[axis_]->graph;
  // The old points are all removed first, so the stored graph becomes exactly the drawn one.
  points.RemoveAt(0, points.count);
  points.Append(curve->points.data, curve->Count());
}

void CMMInterpolationDlg::SwitchAxis() {
  // As in the other dialog, the old axis is stored while its curve is still in the graph.
  if (axis_ >= 0) StoreAxis();
  const int32_t chosen = axes_.GetCurSel();
  if (chosen >= 0) LoadAxis(chosen);
  axis_ = chosen;
}

void CMMInterpolationDlg::OnReset() {
  if (!design || axis_ < 0 || axis_ >= std::min(design->axisCount, kMaxAxes) || !design->axes[axis_]) return;
  EXARRAY<LONGPOINT>& points = design->axes[axis_]->graph;
  points.RemoveAt(0, points.count);
  const LONGPOINT line[2] = {{0, 0}, {1000, 1000}};
  points.Append(line, 2);
  // Loading again replaces the drawn curve, so unsaved edits of this axis go with it; the other
  // axes are untouched.
  LoadAxis(axis_);
}

void CMMInterpolationDlg::OnOK() {
  // The axis on screen has not been stored by a switch yet, so OK has to do it.
  StoreAxis();
  UpdateData(true);
  EndDialog(900);
}

LRESULT CMMInterpolationDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAxisCombo):
      SwitchAxis();
      return 1;
    case kMsgControlNotify | uint32_t(kReset):
      OnReset();
      return 1;
    case kMsgPanelCommand:
      // The graph's notices change nothing until the curve is stored.
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// Only the axis graph is registered as a frame dialog here; the interpolation dialog is not.
void RegisterAxisGraphDialog() { RegisterFrameDialog(FrameDialogKind::kAxisGraph, RunAxisGraphDialog); }
