// The zero point dialog.
#include "windows/glyphwindow/zero_point_dlg.h"

#include <algorithm>

#include "framework/windows.h"

namespace {

constexpr int32_t kZeroPointTemplate = 27389;
constexpr int32_t kZeroXControl = 1537;
constexpr int32_t kZeroYControl = 1538;

}  // namespace

CZeroPoinDlg::CZeroPoinDlg(AFXHost* owner) : AFXDialog(kZeroPointTemplate, owner) {}

void CZeroPoinDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs through shownX_ and shownY_, never through x and y, so closing the dialog
  // without OK leaves the caller's point as it was.
  DDX_Control(dx, kZeroYControl, ySpin);
  DDX_Control(dx, kZeroXControl, xSpin);
  DDX_Value(dx, kZeroXControl, shownX_);
  DDX_Value(dx, kZeroYControl, shownY_);
}

int CZeroPoinDlg::OnInitDialog() {
  // Only the shown copies are limited here: an x of 12000 appears as 10000, while x itself keeps
  // 12000 until OK stores the result.
  shownX_ = std::clamp(x, -kZeroPointLimit, kZeroPointLimit);
  shownY_ = std::clamp(y, -kZeroPointLimit, kZeroPointLimit);
  AFXDialog::OnInitDialog();
  ySpin.SetRange(-kZeroPointLimit, kZeroPointLimit);
  xSpin.SetRange(-kZeroPointLimit, kZeroPointLimit);
  // The ranges may have moved the shown values.
  UpdateData(false);
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

void CZeroPoinDlg::OnOK() {
  // A failed exchange keeps the dialog open and leaves x and y unchanged.
  if (!UpdateData(true)) return;
  // Whatever the fields held, the point stays within the range.
  x = std::clamp(shownX_, -kZeroPointLimit, kZeroPointLimit);
  y = std::clamp(shownY_, -kZeroPointLimit, kZeroPointLimit);
  AFXDialog::OnOK();
}

LRESULT CZeroPoinDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The top four bits select the message family; the low 28 bits pass on unchanged under
  // kMsgCommandState.
  if ((message & 0xF0000000u) == kMsgStateHandler)
    return AFXDialog::WindowProc((message & 0x0FFFFFFFu) | kMsgCommandState, wParam, lParam);
  return AFXDialog::WindowProc(message, wParam, lParam);
}
