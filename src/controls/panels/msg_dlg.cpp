// The message box: captions from the string table at construction, the
// bold headline, and the controls moved up when there is no headline.
#include "controls/panels/msg_dlg.h"

#include <cstring>

#include "platform/kit/controls.h"
#include "platform/kit/l_window.h"

namespace {

// The button ids double as the dialog's answers: OnThirdButton passes kThirdButton straight to
// EndDialog.
enum : int32_t {
  kThirdButton = 7,
  kOKButton = 900,
  kCancelButton = 901,
  kMessageText = 1482,
  kHeadlineText = 1526,
  kFirstCheck = 1759,
  kSecondCheck = 1760,
};

// Skips a control that has no pane behind it.
void SetCaption(AFXHost& host, const CRefString& text) {
  if (host.GetPane()) host.SetWindowText(text);
}

}  // namespace

// The default captions are loaded here, before the caller can touch the object, so a caller may
// replace or empty them before the dialog opens.
CMsgDlg::CMsgDlg(AFXHost* parent, int32_t resourceId) : AFXDialog(resourceId, parent) {
  okCaption.LoadString("IDSD_OK");
  thirdCaption.LoadString("IDSD_YES_FOR_ALL");
  cancelCaption.LoadString("IDSD_CANCEL");
}

LRESULT CMsgDlg::WindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMsgControlNotify + uint32_t(kThirdButton)) {
    OnThirdButton();
    return 1;
  }
  return AFXDialog::WindowProc(msg, wParam, lParam);
}

void CMsgDlg::DoDataExchange(CDataExchange* dx) {
  // The wrappers are bound on the first exchange only; later exchanges just move values. OnDestroy
  // clears the flag.
  if (!bound_) {
    DDX_Control(dx, kFirstCheck, firstCheckBox_);
    DDX_Control(dx, kSecondCheck, secondCheckBox_);
    DDX_Control(dx, kThirdButton, thirdButton_);
    DDX_Control(dx, kOKButton, okButton_);
    DDX_Control(dx, kCancelButton, cancelButton_);
    DDX_Control(dx, kHeadlineText, headlineStatic_);
    DDX_Control(dx, kMessageText, messageStatic_);
    bound_ = true;
  }
  DDX_Value(dx, kFirstCheck, firstCheck);
  DDX_Value(dx, kSecondCheck, secondCheck);
  DDX_Text(dx, kMessageText, message);
  DDX_Text(dx, kHeadlineText, headline);
}

int CMsgDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  thirdButton_.ShowWindow(showThird ? 1 : 0);
  thirdButton_.EnableWindow(showThird != 0);
  // An empty caption also turns its button off. This must come before the visibility calls and the
  // choice of the default button, which read these flags.
  if (okCaption.IsEmpty()) showOK = 0;
  if (cancelCaption.IsEmpty()) showCancel = 0;
  okButton_.ShowWindow(showOK ? 1 : 0);
  cancelButton_.ShowWindow(showCancel ? 1 : 0);
  // Return presses the first answer that is shown.
  if (showOK)
    SetButtonRole(1, kOKButton);
  else if (showCancel)
    SetButtonRole(1, kCancelButton);

  LOGFONT font;
  font.lfHeight = 120;
  font.lfWeight = 700;
  boldFont_.CreateFontIndirect(font);
  // The cast gives null when there is no pane or it is of another kind; the headline then keeps
  // its plain face.
  if (auto* pane = dynamic_cast<LControlPane*>(headlineStatic_.GetPane())) {
    ControlFontStyleRec style;
    // The mask covers the face alone, so the control takes the bold style and not the height set
    // above.
    style.flags = kControlUseFaceMask;
    style.style = boldFont_.m_record.style;
    pane->SetDataTag(0, kControlFontStyleTag, sizeof style, &style);
  }

  SetCaption(okButton_, okCaption);
  SetCaption(cancelButton_, cancelCaption);
  SetCaption(thirdButton_, thirdCaption);
  SetCaption(firstCheckBox_, firstCheckCaption);
  SetCaption(secondCheckBox_, secondCheckCaption);
  // A check box without a caption asks nothing: it is not shown.
  firstCheckBox_.ShowWindow(firstCheckCaption.IsEmpty() ? 0 : 1);
  secondCheckBox_.ShowWindow(secondCheckCaption.IsEmpty() ? 0 : 1);

  // Closes the gap an unused headline would leave. If it is 20 high, the seven controls lose it
  // from view, the other six move up by 20, and a window bottom at 300 goes to 280.
  if (headline.IsEmpty()) {
    LPane* top = headlineStatic_.GetPane();
    if (top) {
      top->Hide();
      SDimension16 size;
      top->GetFrameSize(size);
      const int32_t h = size.height;
      for (AFXHost* host : {static_cast<AFXHost*>(&messageStatic_), static_cast<AFXHost*>(&okButton_),
                            static_cast<AFXHost*>(&cancelButton_), static_cast<AFXHost*>(&thirdButton_),
                            static_cast<AFXHost*>(&firstCheckBox_), static_cast<AFXHost*>(&secondCheckBox_)})
        if (LPane* pane = host->GetPane()) pane->MoveBy(0, -h, true);
      if (LWindow* window = GetWindow()) {
        Rect bounds;
        GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &bounds);
        bounds.bottom = int16_t(bounds.bottom - h);
        window->DoSetBounds(bounds);
      }
    }
  }
  return 1;
}

void CMsgDlg::OnDestroy() {
  // A new window of the same object binds its controls anew.
  bound_ = false;
  AFXDialog::OnDestroy();
}

void CMsgDlg::OnThirdButton() {
  // The members are filled before the dialog ends; if the exchange fails, the box stays open.
  if (!UpdateData(true)) return;
  EndDialog(kThirdButton);
}
