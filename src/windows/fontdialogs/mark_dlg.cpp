// The custom mark dialog and its command in the font window.
#include "windows/fontdialogs/mark_dlg.h"

#include <algorithm>

#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "windows/fontwindow/chart_glyph_commands.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/preview/pane_painting.h"

namespace {

// Lets the user type or slide a mark value, shows its colour in a swatch, and marks glyphs in the
// font window with the result. The field, the slider and the swatch all follow the one member
// value, and each way of editing it updates the others. The options supply the starting value and
// receive the final one on OK. RunCustomMarkCommand reads the dialog's members after DoModal
// returns and passes them on.
constexpr int32_t kMarkOnBox = 4, kValueField = 2192, kSlider = 2190, kSwatchPlace = 2191, kSwatchID = 2001;

}  // namespace

LRESULT CMarkWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT || !GetPane()) return AFXHost::WindowProc(message, wParam, lParam);
  Rect r;
  GetClientRect(&r);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  const LONGRECT box(r.left, r.top, r.right, r.bottom);
  // Zero or less means no mark and gets a plain brush; values above 255 are painted in the colour
  // of 255.
  if (mark <= 0)
    dc.FillRect(box, StockBrush(9));
  else
    dc.FillSolidRect(box, MarkColor(uint16_t(std::min(mark, 255)), 0.7, 0.7));
  dc.Draw3dSunken(box);
  dc.EndPaint();
  RestorePaneFocus(GetPane());
  return 1;
}

CMarkDlg::CMarkDlg(AFXHost* parent) : AFXDialog(28402, parent) {}

LRESULT CMarkDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Slider movement can arrive as this message or as a control notification; both lead to
  // OnSliderMoved.
  if (message == WM_HSCROLL) {
    OnSliderMoved();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CMarkDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, kMarkOnBox, markOn);
  DDX_EditInt(dx, kValueField, value);
  DDX_Control(dx, kSlider, slider_);
}

int CMarkDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  value = AfxGetOptionsOrDefaults().CustomMarkColor;
  // A stored 0 opens the dialog with the mark off. Both members must be set before
  // UpdateData(false) copies them to the controls.
  markOn = value != 0 ? 1 : 0;
  UpdateData(false);
  slider_.SetScrollRange(1, 255);
  // The slider starts at 1, so a value of 0 shows there as 1 while the member stays 0.
  slider_.SetScrollPos(std::clamp(value, 1, 255));
  // Without the placeholder the swatch is 20 high and 60 wide at the corner.
  Rect r{0, 0, 20, 60};
  if (AFXHost* place = GetDlgItem(kSwatchPlace)) {
    place->GetWindowRect(&r);
    ScreenToClientRect(&r);
  }
  swatch.Create(0x50000000u, r, this, kSwatchID);
  swatch.mark = value;
  EnableControls();
  SetButtonRole(1, 900);
  if (AFXHost* field = GetDlgItem(kValueField)) field->SetFocus();
  return 1;
}

void CMarkDlg::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  switch (id) {
    case kValueField:
      OnValueEdited();
      break;
    case kSlider:
      OnSliderMoved();
      break;
    case kMarkOnBox:
      UpdateData(true);
      EnableControls();
      break;
    default:
      UpdateData(true);
      break;
  }
}

void CMarkDlg::OnValueEdited() {
  // If 300 is read, the slider stops at 255 while value stays 300.
  UpdateData(true);
  // The slider shows the nearest hue (it tells nothing of that), the field
  // the value read, the swatch the typed value.
  slider_.SetScrollPos(std::clamp(value, 1, 255));
  UpdateData(false);
  swatch.mark = value;
  swatch.Invalidate();
}

void CMarkDlg::OnSliderMoved() {
  value = slider_.GetScrollPos();
  UpdateData(false);
  swatch.mark = value;
  swatch.Invalidate();
}

void CMarkDlg::EnableControls() {
  slider_.EnableWindow(markOn != 0);
  if (AFXHost* field = GetDlgItem(kValueField)) field->EnableWindow(markOn != 0);
}

void CMarkDlg::OnOK() {
  UpdateData(true);
  // The value is stored even when the box is off.
  if (OPTIONS* o = AfxGetOptions()) o->CustomMarkColor = value;
  AFXDialog::OnOK();
}

bool RunCustomMarkCommand(FCHART* window) {
  if (!window || !window->GetFont()) return false;
  CMarkDlg dialog(AfxGetMainWnd());
  // 900 is the role OnInitDialog gives to button 1; with another result the marks stay as they
  // are.
  if (dialog.DoModal() != 900) return false;
  // Off passes 0. The clamp comes before the cast, so 70000 becomes 65535 instead of wrapping to
  // 4464.
  ChartSetMark(window, uint16_t(dialog.markOn ? std::clamp(dialog.value, 0, 0xFFFF) : 0));
  return true;
}
