// The message box: layout, buttons by style word, keys and result codes.
#include "framework/message_box.h"

#include <algorithm>

#include "framework/code_panes.h"
#include "framework/event_loop.h"
#include "framework/string_utils.h"
#include "framework/window_services.h"
#include "graphics/text_drawing.h"
#include "platform/bundle.h"
#include "platform/kit/controls.h"

namespace {

// Shows a modal message box and turns the button pressed into a result code. The constructor
// measures the text, sizes the window to fit and creates it; OnCreate adds three blank buttons,
// and OnInitDialog labels, moves or hides them to suit the style's button set. DoModal then maps
// the button's pane number to a code, so its table must agree with the labels given in
// OnInitDialog. The free functions at the end differ only in owner and in whether text and caption
// are literal or localised keys.
constexpr int32_t kTextWidth = 350;
constexpr int32_t kButtonWidth = 69;
constexpr int32_t kButtonHeight = 20;
constexpr int32_t kFirstButton = 501;

// The result codes of a button set, first to last.
std::vector<int32_t> CodesOfSet(int32_t set) {
  switch (set) {
    case MB_OK:
      return {IDOK};
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {};
  }
}

const char* ResultKey(int32_t result) {
  switch (result) {
    case IDOK:
      return "AFX_IDS_IDOK";
    case IDCANCEL:
      return "AFX_IDS_IDCANCEL";
    case IDFORALL:
      return "AFX_IDS_IDFORALL";
    case IDABORT:
      return "AFX_IDS_IDABORT";
    case IDRETRY:
      return "AFX_IDS_IDRETRY";
    case IDIGNORE:
      return "AFX_IDS_IDIGNORE";
    case IDYES:
      return "AFX_IDS_IDYES";
    case IDNO:
      return "AFX_IDS_IDNO";
    case IDCLOSE:
      return "AFX_IDS_IDCLOSE";
    case IDHELP:
      return "AFX_IDS_IDHELP";
    default:
      return nullptr;
  }
}

// A button's left edge from the right edge of the window.
int32_t ButtonLeft(int32_t width, int32_t pane) { return width - 89 - 79 * (pane - kFirstButton); }

std::string Localized(const char* key, const char* table = "") {
  if (!key) return {};
  return vx::BundleCopyLocalizedString(key, key, table);
}

}  // namespace

const char* GetButtonText(int32_t result) {
  // The buffer is shared by all calls, so the pointer holds only until the next one. An unknown
  // code gives an empty string.
  static std::string buffer;
  const char* key = ResultKey(result);
  buffer = key ? Localized(key, "AFX") : std::string();
  return buffer.c_str();
}

CMessageBox::CMessageBox(AFXHost* owner, const char* text, const char* caption, int32_t style)
    : AFXDialog(-1, owner), text_(text ? text : ""), caption_(caption ? caption : ""), style_(style) {
  int32_t icon = style & 0xF0;
  // Any style that asks for neither stop nor exclamation gets the note icon.
  iconType_ = icon == MB_ICONSTOP ? kAlertStopIcon : icon == MB_ICONEXCLAMATION ? kAlertCautionIcon : kAlertNoteIcon;
  // A failed lookup leaves null, which Draw and the destructor both test; the box then appears
  // without an icon.
  if (GetIconRef(0, kSystemIconsCreator, iconType_, &icon_) != noErr) icon_ = nullptr;
  int32_t textHeight = GetWrappedTextHeight(text_.c_str(), int32_t(text_.size()), -1, kTextWidth);
  // The width is 474. The height allows at least 64 for the icon, so a one-line text still gives a
  // window 164 high.
  int32_t width = kTextWidth + 124, height = std::max<int32_t>(64, textHeight) + 100;
  Rect avail{};
  GetAvailableBounds(nullptr, nullptr, &avail);
  int32_t left = avail.left + (avail.right - avail.left - width) / 2;
  // A third of the spare height goes above the box: with 768 free and a height of 164, it sits 201
  // below the top.
  int32_t top = avail.top + (avail.bottom - avail.top - height) / 3;
  windowRect_ = Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  // The text starts 20 right of the icon, which ends at 84, and stops at 454, in line with the
  // right edge of the rightmost button.
  textRect_ = Rect{20, 104, int16_t(20 + textHeight), int16_t(104 + kTextWidth)};
  CreateWindow(caption_.c_str(), 0x400000, windowRect_, owner, -1);
}

CMessageBox::~CMessageBox() {
  if (icon_) ReleaseIconRef(icon_);
  if (GetPane()) DestroyWindow();
}

int CMessageBox::Show(AFXHost* owner, const char* text, const char* caption, int32_t style) {
  CMessageBox box(owner, text ? text : "", caption, style);
  return box.DoModal();
}

int CMessageBox::OnCreate(LPARAM lParam) {
  auto* view = dynamic_cast<LView*>(GetPane());
  if (!view) throw kErrNilP;
  Rect client;
  GetClientRect(&client);
  int32_t width = client.right - client.left, height = client.bottom - client.top;
  // All three are made whatever the button set, since DoDataExchange binds all three.
  for (int32_t pane = kFirstButton; pane < kFirstButton + 3; ++pane) {
    new LPushButton(PaneInfoIn(view, pane, ButtonLeft(width, pane), height - 40, kButtonWidth, kButtonHeight),
                    MessageT(pane), 0, 0, 0, "");
  }
  return AFXDialog::OnCreate(lParam);
}

void CMessageBox::DoDataExchange(CDataExchange* dx) {
  for (int32_t i = 0; i < 3; ++i) DDX_Control(dx, kFirstButton + i, buttons_[i]);
}

int CMessageBox::OnInitDialog() {
  AFXDialog::OnInitDialog();
  std::vector<int32_t> codes = CodesOfSet(ButtonSet());
  Rect client;
  GetClientRect(&client);
  int32_t width = client.right - client.left, top = client.bottom - client.top - 40;
  auto button = [&](int32_t pane) { return FindChildPane(pane); };
  auto label = [&](int32_t pane, int32_t code) {
    if (LPane* b = button(pane)) b->SetText(GetButtonText(code));
  };
  auto moveTo = [&](int32_t pane, int32_t place) {
    if (LPane* b = button(pane)) b->PlaceInSuperImageAt(ButtonLeft(width, place), top, false);
  };
  auto hide = [&](int32_t pane) {
    if (LPane* b = button(pane)) b->Hide();
  };
  int32_t defaultButton = kFirstButton;
  // With three codes the buttons stay where OnCreate put them, and pane 501 carries the first
  // code.
  if (codes.size() == 3) {
    for (int32_t i = 0; i < 3; ++i) label(kFirstButton + i, codes[size_t(i)]);
    defaultButton = (style_ & MB_DEFBUTTON3) ? 503 : (style_ & MB_DEFBUTTON2) ? 502 : 501;
  } else if (codes.size() == 2) {
    // Two codes use panes 502 and 503, each shifted one place to the right to fill the gap left by
    // 501. For Yes/No, 502 becomes Yes at the right edge and 503 becomes No beside it.
    hide(501);
    label(502, codes[0]);
    moveTo(502, 501);
    label(503, codes[1]);
    moveTo(503, 502);
    // The style counts buttons by code, not by pane, so the second button is 503 here but 502 in a
    // set of three.
    defaultButton = (style_ & MB_DEFBUTTON2) ? 503 : 502;
  } else {
    hide(501);
    hide(502);
    // A button set without codes still gets an OK button, so the box can be closed.
    label(503, codes.empty() ? IDOK : codes[0]);
    moveTo(503, 501);
    defaultButton = 503;
  }
  SetButtonRole(1, defaultButton);
  Invalidate();
  SysBeep(1);
  return 1;
}

LRESULT CMessageBox::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + 501:
      OnButton501();
      return 1;
    case kMsgControlNotify + 502:
      OnButton502();
      return 1;
    case kMsgControlNotify + 503:
      OnButton503();
      return 1;
    case WM_PAINT:
      Draw();
      return 1;
    case WM_KEYDOWN:
      // lParam packs two values: 0x00010002 means repeat 2 and modifiers 1.
      OnKeyDown(uint32_t(wParam), uint32_t(lParam) & 0xFFFF, uint32_t(lParam) >> 16);
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CMessageBox::OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) {
  if (keyCode == 53 || keyCode == 27 || GetLastKeyChar() == 27) {
    // Ends the dialog with a result code instead of a pane number; DoModal passes it on unchanged.
    // In sets without a way out the key is swallowed, because the return below keeps it from the
    // base class.
    switch (ButtonSet()) {
      case MB_OKCANCEL:
      case MB_YESNOCANCEL:
      case MB_RETRYCANCEL:
        EndDialog(IDCANCEL);
        break;
      case MB_OK:
        EndDialog(IDOK);
        break;
      default:
        break;  // Abort/Retry/Ignore and Yes/No have no way out but a button
    }
    return;
  }
  AFXDialog::OnKeyDown(keyCode, repeat, modifiers);
}

int CMessageBox::DoModal() {
  int pane = AFXDialog::DoModal();
  int32_t set = ButtonSet();
  // The same pane means different codes in different sets: 502 is the first button for OK/Cancel
  // and gives IDOK, but the second for Yes/No/Cancel and gives IDNO.
  switch (pane) {
    case 501:
      return set == MB_ABORTRETRYIGNORE ? IDABORT : set == MB_YESNOCANCEL ? IDYES : 501;
    case 502:
      switch (set) {
        case MB_OKCANCEL:
          return IDOK;
        case MB_ABORTRETRYIGNORE:
        case MB_RETRYCANCEL:
          return IDRETRY;
        case MB_YESNOCANCEL:
          return IDNO;
        case MB_YESNO:
          return IDYES;
        default:
          return 502;
      }
    case 503:
      switch (set) {
        case MB_OK:
          return IDOK;
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
          return IDCANCEL;
        case MB_ABORTRETRYIGNORE:
          return IDIGNORE;
        case MB_YESNO:
          return IDNO;
        default:
          return 503;
      }
    default:
      // Reached by codes given straight to EndDialog, such as IDCANCEL from the keyboard.
      return pane;
  }
}

void CMessageBox::Draw() {
  if (icon_) {
    Rect square{20, 20, 84, 84};
    PlotIconRef(&square, kAlignAbsoluteCenter, kTransformNone, kIconServicesNormalUsageFlag, icon_);
  }
  // Uses the rectangle computed in the constructor from the same text; a change to the text or its
  // width there has to keep the two in step.
  DrawTextBox(text_.c_str(), int32_t(text_.size()), textRect_, teFlushDefault, kThemeStateActive, kTextEncodingUTF8);
}

int MessageBoxWithCaption(const char* text, const char* caption, int32_t style) {
  return CMessageBox::Show(nullptr, text, caption, style);
}

int MessageBoxWithCaptionID(AFXHost* owner, const char* text, const char* captionKey, int32_t style) {
  // A null key gives an empty caption, which is how AfxMessageBox shows a box without a title.
  std::string caption = Localized(captionKey);
  return CMessageBox::Show(owner, text, caption.c_str(), style);
}

int AfxMessageBox(const char* text, int32_t style) { return MessageBoxWithCaptionID(nullptr, text, nullptr, style); }

int MessageBoxFromIDs(AFXHost* owner, const char* textKey, const char* captionKey, int32_t style) {
  // The local strings own the text and outlive the call, as Show returns only after the dialog has
  // closed.
  std::string text = Localized(textKey);
  std::string caption = Localized(captionKey);
  return CMessageBox::Show(owner, text.c_str(), captionKey ? caption.c_str() : nullptr, style);
}

int AfxMessageBoxID(const char* textKey, int32_t style) { return MessageBoxFromIDs(nullptr, textKey, nullptr, style); }
