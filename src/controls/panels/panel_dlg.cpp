// The panel base and the owner-drawn check box.
#include "controls/panels/panel_dlg.h"

#include "controls/panels/page_keys.h"
#include "platform/kit/l_pane.h"

CPanelDlg::CPanelDlg(int32_t templateId, AFXHost* parent) : AFXDialog(templateId, parent) {}

CPanelDlg::~CPanelDlg() = default;

LRESULT CPanelDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The idle broadcast stays marked as handled and never reaches the
  // dialog base.
  if (message == WM_IDLEUPDATE) return 0;
  return AFXDialog::WindowProc(message, wParam, lParam);
}

int CPanelDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  initialised = 1;
  return 1;
}

LRESULT CMyCheckBox::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      OnLButtonDown(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    default:
      return CButton::WindowProc(message, wParam, lParam);
  }
}

void CMyCheckBox::OnLButtonDown(uint32_t, Point) {
  pressed = 1;
  SetFocus();
  SetCapture();
}

void CMyCheckBox::OnLButtonUp(uint32_t, Point point) {
  if (HasCapture()) ReleaseCapture();
  Rect client;
  GetClientRect(&client);
  if (pressed && point.h >= client.left && point.h < client.right && point.v >= client.top && point.v < client.bottom) {
    if (AFXHost* parent = GetParent())
      parent->SendMessage(WM_COMMAND, WPARAM(kMsgControlNotify + uint32_t(GetPaneID())), LPARAM(GetPane()));
  }
  pressed = 0;
  Invalidate();
}

int CMyCheckBox::SetCheck(int32_t state) {
  checked = state;
  Invalidate();
  return 0;
}

int32_t PageStepKey(const MSG_RECORD* record) {
  constexpr WPARAM kTab = 48;
  constexpr uint32_t kCommandKey = 0x0100, kShiftKey = 0x0200, kControlKey = 0x1000;
  if (!record || record->message != WM_KEYDOWN || record->wParam != kTab) return 0;
  const uint32_t modifiers = uint32_t(record->lParam) >> 16;
  if (!(modifiers & (kCommandKey | kControlKey))) return 0;
  return (modifiers & kShiftKey) ? -1 : 1;
}
