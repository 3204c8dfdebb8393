// Dialogs: the modal loop, data exchange, button keys and Tab.
#include "framework/dialogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "framework/message_box.h"
#include "framework/window_handlers.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/controls.h"

namespace {

// Runs dialogs from creation to result, moves values between their controls and variables, and
// handles their keys. A modal run creates the window if needed, and creation sends WM_INITDIALOG,
// which fills the controls and assigns the default and cancel buttons. The loop then runs until
// EndDialog stores a result and quits it; OK does so only after a saving exchange succeeds. The
// DDX functions serve both directions of an exchange and signal failure by throwing, which
// UpdateData turns into 0. This list holds each dialog object from constructor to destructor,
// whether or not it is shown.
std::vector<AFXDialog*> gDialogs;

// Walks depth first with a parent before its children, so the result follows the pane order. The
// choice of default button and the letter shortcuts both depend on that order.
void CollectButtons(LPane* pane, std::vector<LPushButton*>& out) {
  if (auto* b = dynamic_cast<LPushButton*>(pane)) out.push_back(b);
  if (auto* v = dynamic_cast<LView*>(pane))
    for (LPane* sub : v->GetSubPanes()) CollectButtons(sub, out);
}

void CollectCommanders(LPane* pane, std::vector<LCommander*>& out) {
  // A hidden or disabled pane cuts off its whole subtree, so nothing inside it can receive the
  // focus.
  if (!pane->IsVisible() || !pane->IsEnabled()) return;
  if (auto* c = dynamic_cast<LCommander*>(pane); c && !dynamic_cast<LWindow*>(pane)) out.push_back(c);
  if (auto* v = dynamic_cast<LView*>(pane))
    for (LPane* sub : v->GetSubPanes()) CollectCommanders(sub, out);
}

// The common first step of an exchange. It finds the pane, makes the dialog listen to it if it
// broadcasts, and records it as the current item. A missing pane throws, which fails the whole
// pass.
LPane* PrepareItem(CDataExchange* dx, int32_t id) {
  LPane* pane = dx->m_pDlgWnd->FindChildPane(id);
  if (!pane) throw kErrNilP;
  if (auto* source = dynamic_cast<AFXMessageSource*>(dx->m_pDlgWnd->GetPane()))
    if (auto* b = dynamic_cast<LBroadcaster*>(pane)) source->ListenTo(b);
  dx->m_pCurrent = pane;
  dx->m_bEditField = dynamic_cast<LEditText*>(pane) != nullptr;
  return pane;
}

}  // namespace

const std::vector<AFXDialog*>& AfxOpenDialogs() { return gDialogs; }

void AfxListenToControls(AFXHost* host) {
  LPane* pane = host ? host->GetPane() : nullptr;
  if (auto* source = dynamic_cast<AFXMessageSource*>(pane)) source->ListenToControls(dynamic_cast<LView*>(pane));
}

// Ends the modal runs that have no result yet with 901, newest dialog first, and returns how many
// were ended together with the count from QuitAllAppModalLoops.
int32_t AfxCancelModalRuns() {
  int32_t ended = 0;
  // Works on a copy, because ending one dialog may destroy others and change the list. Each
  // pointer is looked up in the live list before it is used.
  const std::vector<AFXDialog*> open = gDialogs;
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (std::find(gDialogs.begin(), gDialogs.end(), *it) != gDialogs.end() && (*it)->InModalLoop() &&
        (*it)->GetResult() == -1) {
      (*it)->EndDialog(901);
      ++ended;
    }
  return ended + QuitAllAppModalLoops();
}

AFXDialog::AFXDialog(int32_t id, AFXHost* parent) : AFXWindow(parent), templateId(id) { gDialogs.push_back(this); }

AFXDialog::~AFXDialog() { gDialogs.erase(std::remove(gDialogs.begin(), gDialogs.end(), this), gDialogs.end()); }

int AFXDialog::DoModal() { return RunModalLoop(); }

int AFXDialog::RunModalLoop() {
  // Set before creation, because OnCreate reads it to choose the window class.
  inModal_ = true;
  // -1 means no result yet; AfxCancelModalRuns relies on this to tell running dialogs from ended
  // ones.
  result_ = -1;
  bool created = false;
  if (!pane_) {
    CreateFromResource(templateId, parent_, false, -1);
    created = pane_ != nullptr;
  }
  if (!pane_) {
    inModal_ = false;
    throw kErrNilP;
  }
  AfxEnterModal();
  ReleaseCapture();
  // The fields of the dialog undo their own edits while it runs, from
  // nothing at each run: the application's last action belongs to a window
  // behind it.
  if (window_) {
    const auto& attached = window_->GetAttachments();
    const auto held = std::find_if(attached.begin(), attached.end(),
                                   [](LAttachment* a) { return dynamic_cast<LUndoer*>(a) != nullptr; });
    // `held` and `attached` refer to the window's own list, so neither is used after the deletion.
    if (held != attached.end()) delete *held;
    window_->AddAttachment(new LUndoer);
  }
  try {
    ShowWindow(5);
    Invalidate();
    OSStatus status = window_ ? RunAppModalLoopForWindow(window_->GetMacWindow()) : OSStatus(paramErr);
    // The throw only leads to the handler below: a loop that fails to run gives -1, like any
    // exception from showing the window. Catching everything also makes sure AfxLeaveModal
    // balances AfxEnterModal.
    if (status != noErr) throw int16_t(status);
  } catch (...) {
    result_ = -1;
  }
  AfxLeaveModal();
  inModal_ = false;
  // Collects the values again for code that called EndDialog(900) directly without OnOK. It must
  // precede the destruction of the controls, and it shows no message because no OK pass is under
  // way.
  if (result_ == 900) UpdateData(true);
  // Only a window created by this run is destroyed. One that existed before is hidden and can be
  // run again.
  if (created)
    DestroyWindow();
  else
    ShowWindow(0);
  return result_;
}

void AFXDialog::EndDialog(int result) {
  // The result is stored before the loop is told to quit, so RunModalLoop finds it as soon as the
  // loop returns.
  result_ = result;
  if (window_) QuitAppModalLoopForWindow(window_->GetMacWindow());
}

namespace {
// Passes of OK under way: their failed fields are reported (the pages of a
// property sheet exchange within their sheet's pass).
int gReportingPasses = 0;
}  // namespace

void AFXDialog::OnOK() {
  // A failed exchange keeps the dialog open: the person's values would
  // otherwise be lost while the caller sees OK.
  ++gReportingPasses;
  const int ok = UpdateData(true);
  --gReportingPasses;
  if (!ok) return;
  EndDialog(900);
}

void AFXDialog::OnCancel() { EndDialog(901); }

int AFXDialog::UpdateData(bool save) {
  // A nested call, for instance from a control reacting to the exchange, does nothing and reports
  // success. The count is raised for the duration of the pass.
  if (!pane_ || pauseCount > 0) return 1;
  ++pauseCount;
  CDataExchange dx{save, this};
  // Failures are shown only when saving under OK; filling the controls or saving at other times
  // fails silently.
  dx.m_bReportFailure = save && gReportingPasses > 0;
  int ok = 1;
  try {
    DoDataExchange(&dx);
  } catch (...) {
    // Any exception ends the pass here. Items exchanged before the failing one have already been
    // stored and are not rolled back.
    ok = 0;
  }
  --pauseCount;
  return ok;
}

int AFXDialog::OnInitDialog() {
  // If filling the controls fails, the button roles are left unassigned.
  if (!UpdateData(false)) return 0;
  if (defaultId_ != -1) {
    SetButtonRole(1, defaultId_);
  } else {
    std::vector<LPushButton*> buttons;
    if (pane_) CollectButtons(pane_, buttons);
    // Without a chosen default, the first push button in pane order takes the role, or identifier
    // 900 when there are no buttons.
    SetButtonRole(1, buttons.empty() ? 900 : buttons.front()->GetPaneID());
  }
  SetButtonRole(2, cancelId_ == -1 ? 901 : cancelId_);
  return 1;
}

void AFXDialog::SetButtonRole(int role, int32_t id) {
  OSType tag = role == 1 ? kControlPushButtonDefaultTag : kControlPushButtonCancelTag;
  int32_t& slot = role == 1 ? defaultId_ : cancelId_;
  Boolean off = false, on = true;
  // The mark is taken off the old button while `slot` still holds its identifier; storing the new
  // one first would leave two buttons marked.
  if (auto* old = dynamic_cast<LControlPane*>(FindChildPane(slot))) old->SetDataTag(0, tag, sizeof off, &off);
  slot = id;
  LPane* pane = FindChildPane(id);
  // A bevel button does not get the mark, but its identifier is recorded above, so the keys in
  // OnKeyDown still press it.
  if (auto* c = dynamic_cast<LControlPane*>(pane); c && !dynamic_cast<LBevelButton*>(pane)) {
    c->SetDataTag(0, tag, sizeof on, &on);
    c->Refresh();
  }
}

void AFXDialog::SetFloatingClass(bool flag) {
  // Applies only to palettes that OnCreate marked as floating over a modal run.
  if (inModal_ || !floating_ || !window_) return;
  WindowRef w = window_->GetMacWindow();
  HIWindowChangeClass(w, flag ? kUtilityWindowClass : kFloatingWindowClass);
  ChangeWindowAttributes(w, kWindowNoActivatesAttribute, 0);
  ActivateWindow(w, flag);
}

void AFXDialog::BroadcastActivation(bool flag) {
  // Iterates over a copy and checks that each child is still alive, since handling the message may
  // create or destroy hosts. Only children whose pane is itself a window are told.
  for (AFXHost* child : std::vector<AFXHost*>(children_))
    if (AfxIsLiveHost(child) && child->GetWindow() && static_cast<LPane*>(child->GetWindow()) == child->GetPane())
      child->SendMessage(WM_SETFLOATING, flag ? 1 : 0, 0);
}

LRESULT AFXDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      BroadcastActivation(wParam != 0);
      return 1;
    case WM_CREATE:
      return OnCreate(lParam);
    case WM_INITDIALOG:
      OnInitDialog();
      return 1;
    case WM_SETFLOATING:
      SetFloatingClass(wParam != 0);
      return 1;
    case WM_KEYDOWN:
      // lParam packs the repeat value in its low 16 bits and the modifiers in the high 16:
      // 0x01000000 gives repeat 0 and modifiers 0x0100.
      OnKeyDown(uint32_t(wParam), uint32_t(lParam) & 0xFFFF, uint32_t(lParam) >> 16);
      return 1;
    case kMsgControlNotify + 900:
      OnOK();
      return 1;
    case kMsgControlNotify + 901:
      OnCancel();
      return 1;
    default:
      return AFXWindow::WindowProc(message, wParam, lParam);
  }
}

int AFXDialog::PreTranslateMessage(MSG_RECORD* record) {
  if (!record || record->message != WM_KEYDOWN) return 0;
  uint32_t modifiers = uint32_t(record->lParam) >> 16;
  // Tab moves the focus only when none of the three masked modifier bits is set; bit 0x0200
  // reverses the direction.
  if (record->wParam == 48 && !(modifiers & (0x0100 | 0x0800 | 0x1000)) && window_) {
    AFXTabGroup(window_).RotateTarget((modifiers & 0x0200) != 0);
    return 1;
  }
  // A modeless panel has no shortcuts of its own: the main frame's run.
  return inModal_ || OverModalRun() ? 0 : AFXHost::PreTranslateMessage(record);
}

bool AFXDialog::OverModalRun() const {
  // Only the nearest ancestor that has a window decides. If that one is not a dialog in its modal
  // loop, the search ends with false even if a farther one is.
  for (AFXHost* h = parent_; h; h = h->GetParent())
    if (h->GetWindow()) {
      auto* dialog = dynamic_cast<AFXDialog*>(h);
      return dialog && dialog->InModalLoop();
    }
  return false;
}

int AFXDialog::OnCreate(LPARAM lParam) {
  if (HasOwnWindow()) {
    WindowRef w = window_->GetMacWindow();
    if (inModal_) {
      // The class is changed before the base OnCreate runs and before WM_INITDIALOG is sent.
      HIWindowChangeClass(w, kMovableModalWindowClass);
    } else if (IsFloating() && OverModalRun()) {
      // A palette of a dialog in its modal run: it floats without taking
      // the activation from that dialog, and hides with the application.
      HIWindowChangeClass(w, kUtilityWindowClass);
      ChangeWindowAttributes(w, kWindowNoActivatesAttribute | kWindowHideOnSuspendAttribute, 0);
      ActivateWindow(w, true);
      floating_ = true;
    }
  }
  AFXWindow::OnCreate(lParam);
  if (auto* source = dynamic_cast<AFXMessageSource*>(pane_)) source->ListenToControls(dynamic_cast<LView*>(pane_));
  // Sent last, when the pane exists and its controls are already being listened to.
  SendMessage(WM_INITDIALOG, 0, 0);
  return 0;
}

// A window created later must earn the floating mark again in OnCreate.
void AFXDialog::OnDestroy() { floating_ = false; }

bool AFXDialog::PressButton(int32_t id) {
  auto* control = dynamic_cast<LControl*>(FindChildPane(id));
  // False for a missing or disabled control lets the key handler treat the key as unused.
  if (!control || !control->IsEnabled()) return false;
  control->SimulateHotSpotClick(1);
  return true;
}

void AFXDialog::OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) {
  uint8_t character = GetLastKeyChar();
  bool command = (modifiers & 0x0100) != 0;
  if (keyCode == 36 || keyCode == 76) {
    if (defaultId_ != -1 && PressButton(defaultId_)) return;
  } else if (keyCode == 53 || character == 27 || (command && character == '.')) {
    if (cancelId_ != -1 && PressButton(cancelId_)) return;
  } else if (!repeat && (modifiers & (0x0100 | 0x0800 | 0x1000)) == 0x0100 && std::isalpha(character)) {
    // Each button claims the first upper-case letter of its title that no
    // earlier button claimed.
    std::vector<LPushButton*> buttons;
    if (pane_) CollectButtons(pane_, buttons);
    std::string claimed;
    char typed = char(std::toupper(character));
    for (LPushButton* b : buttons) {
      // Buttons 900 and 901 have their own keys, so they neither claim a letter nor take one from
      // the others.
      if (b->GetPaneID() == 900 || b->GetPaneID() == 901) continue;
      // With the titles "Save" and "Save As", the first claims S, so the second claims A. A
      // disabled button keeps its claim, so its letter does not pass to a later button.
      for (char c : b->GetText())
        if (c >= 'A' && c <= 'Z' && claimed.find(c) == std::string::npos) {
          claimed += c;
          if (c == typed && PressButton(b->GetPaneID())) return;
          break;
        }
    }
  }
  // Reached only when no button was pressed.
  handled_ = false;
}

void AFXTabGroup::RotateTarget(bool backward) {
  if (!window_) return;
  std::vector<LCommander*> targets;
  for (LPane* sub : window_->GetSubPanes()) CollectCommanders(sub, targets);
  if (targets.empty()) return;
  int n = int(targets.size());
  auto it = std::find(targets.begin(), targets.end(), LCommander::GetTarget());
  // With no current target, forward starts at -1 so that the first step lands on 0, and backward
  // starts at 0 so that it lands on the last.
  int at = it == targets.end() ? (backward ? 0 : -1) : int(it - targets.begin());
  for (int step = 1; step <= n; ++step) {
    // The second addition of n keeps the index from going negative. With three targets, backward
    // from 0 gives (-1 % 3 + 3) % 3 = 2, and forward from 2 gives 0.
    int i = ((at + (backward ? -step : step)) % n + n) % n;
    if (i == at) break;
    // A target that refuses the switch is skipped and the next one is tried.
    if (LCommander::SwitchTarget(targets[size_t(i)])) {
      if (auto* edit = dynamic_cast<LEditText*>(targets[size_t(i)])) edit->SelectAll();
      return;
    }
  }
}

// Data exchange -------------------------------------------------------------------

void DDX_Control(CDataExchange* dx, int32_t id, AFXHost& control) {
  PrepareItem(dx, id);
  // Attaches the host on the first pass only; later passes keep the pane it already has.
  if (!control.GetPane()) control.SubclassDlgItem(id, dx->m_pDlgWnd);
}

void DDX_Value(CDataExchange* dx, int32_t id, int32_t& value) {
  LPane* pane = PrepareItem(dx, id);
  if (dx->m_bSaveAndValidate) {
    value = pane->GetValue();
    return;
  }
  // Silences the pane until the function returns, so that a value set by the program is not
  // announced like a change made by the person.
  StBroadcastingStopper quiet(pane);
  pane->SetValue(value);
}

namespace {

// A whole number within 32 bits, spaces around it allowed.
bool ParseWholeNumber(const std::string& text, int32_t* out) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  // std::from_chars rejects a leading plus, so it is skipped here. "+-5" keeps its plus and
  // therefore fails, as does a lone "+".
  if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Parsing in 64 bits lets the range test catch 2147483648, which is one too large. Trailing
  // characters, as in "12a", also fail, and `out` is then left unchanged.
  if (ec != std::errc() || ptr != last || value < INT32_MIN || value > INT32_MAX) return false;
  *out = int32_t(value);
  return true;
}

}  // namespace

namespace {

// The name a message gives a field: the label just before it in its view
// (no other control between them), without its colon.
std::string FieldLabel(LPane* field) {
  LView* super = field ? field->GetSuperView() : nullptr;
  if (!super) return {};
  std::string label;
  for (LPane* p : super->GetSubPanes()) {
    if (p == field) break;
    if (auto* text = dynamic_cast<LStaticText*>(p)) {
      // The last non-empty label before the field wins, while any other control in between clears
      // it. "Width:" comes back as "Width".
      if (!text->GetText().empty()) label = text->GetText();
    } else if (dynamic_cast<LControlPane*>(p)) {
      label.clear();
    }
  }
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
}

// A field whose text is no value of its kind fails the pass; the pass of
// OK says so, naming the field, and gives it the focus with its text
// selected.
[[noreturn]] void RefuseField(CDataExchange* dx, LPane* pane, const char* messageKey) {
  if (dx->m_bReportFailure && pane) {
    std::string name = FieldLabel(pane);
    if (name.empty()) name = vx::BundleCopyLocalizedString("AFX_IDS_THIS_FIELD", "AFX_IDS_THIS_FIELD", "AFX");
    const std::string format = vx::BundleCopyLocalizedString(messageKey, messageKey, "AFX");
    std::string text = format;
    // Each part replaces the first "%s" still present: the field's name goes in first, then its
    // text. A message with a single placeholder shows only the name.
    for (const std::string& part : {name, pane->GetText()})
      if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, part);
    AfxMessageBox(text.c_str(), MB_OK);
    if (auto* edit = dynamic_cast<LEditText*>(pane))
      if (edit->IsVisible() && edit->IsEnabled() && LCommander::SwitchTarget(edit)) edit->SelectAll();
  }
  // Thrown whether or not a message was shown; UpdateData catches it and keeps OnOK from closing
  // the dialog.
  throw int32_t(paramErr);
}

}  // namespace

void DDX_EditInt(CDataExchange* dx, int32_t id, int32_t& value) {
  LPane* pane = PrepareItem(dx, id);
  auto* edit = dynamic_cast<LEditText*>(pane);
  if (!edit) {
    // Number fields of their own (the 32K fields) keep their number as the
    // pane's value.
    DDX_Value(dx, id, value);
    return;
  }
  if (dx->m_bSaveAndValidate) {
    int32_t number = 0;
    if (!ParseWholeNumber(edit->GetText(), &number)) RefuseField(dx, edit, "AFX_IDS_FIELD_NEEDS_WHOLE_NUMBER");
    // Assigned only after the text has parsed, so a refused field leaves the caller's number
    // unchanged.
    value = number;
    return;
  }
  StBroadcastingStopper quiet(pane);
  edit->SetText(std::to_string(value));
}

void DDX_CFText(CDataExchange* dx, int32_t id, std::string& text) {
  LPane* pane = PrepareItem(dx, id);
  if (dx->m_bSaveAndValidate) {
    text = pane->GetText();
    return;
  }
  StBroadcastingStopper quiet(pane);
  pane->SetText(text);
  pane->Refresh();
}

void DDX_DateTime(CDataExchange* dx, int32_t id, CTime& time) {
  auto* clock = dynamic_cast<LControlPane*>(PrepareItem(dx, id));
  if (!clock) throw kErrNilP;
  double absolute = 0;
  if (dx->m_bSaveAndValidate) {
    // The time is replaced only when the control supports the tag and returns exactly the size of
    // a double; otherwise the caller's value stays.
    if (clock->HasDataTag(kControlClockAbsoluteTimeTag) &&
        clock->GetDataTag(0, kControlClockAbsoluteTimeTag, sizeof absolute, &absolute) == sizeof absolute)
      time.SetAbsolute(absolute);
    return;
  }
  StBroadcastingStopper quiet(clock);
  absolute = time.GetAbsolute();
  clock->SetDataTag(0, kControlClockAbsoluteTimeTag, sizeof absolute, &absolute);
  clock->Refresh();
}

void DDX_Text(CDataExchange* dx, int32_t id, CRefString& text) {
  LPane* pane = PrepareItem(dx, id);
  if (dx->m_bSaveAndValidate) {
    text = CRefString(pane->GetText().c_str());
    return;
  }
  StBroadcastingStopper quiet(pane);
  pane->SetText(text.c_str());
}

void DDX_TextDouble(CDataExchange* dx, int32_t id, double& value) {
  LPane* pane = PrepareItem(dx, id);
  std::string shown = pane->GetText();
  char* end = nullptr;
  double current = std::strtod(shown.c_str(), &end);
  // strtod leaves `end` at the start of the text when it finds no number, which tells empty or
  // wordy text from a real 0.
  bool number = end != shown.c_str();
  if (dx->m_bSaveAndValidate) {
    // The whole text is the number, spaces around it allowed.
    while (number && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (!number || *end) {
      // Outside an OK pass, a text that is no number keeps the old value and lets the exchange go
      // on, unlike DDX_EditInt, which fails the pass.
      if (dx->m_bReportFailure) RefuseField(dx, pane, "AFX_IDS_FIELD_NEEDS_NUMBER");
      return;
    }
    value = current;
    return;
  }
  // Text that already reads as this value is not rewritten, so "1.50" is not reformatted when the
  // value is 1.5.
  if (number && current == value) return;
  dx->m_pDlgWnd->SetDlgItemDouble(id, value);
}

void DDX_Radio(CDataExchange* dx, int32_t firstId, int32_t& index) {
  LPane* first = PrepareItem(dx, firstId);
  if (dynamic_cast<LPopupButton*>(first)) {
    if (dx->m_bSaveAndValidate) {
      // Popup values count from 1 and the index from 0, so value 3 is index 2.
      index = first->GetValue() - 1;
    } else {
      StBroadcastingStopper quiet(first);
      first->SetValue(index + 1);
    }
    return;
  }
  std::vector<LPane*> group{first};
  for (int32_t k = 1; k <= 256; ++k) {
    LPane* p = dx->m_pDlgWnd->FindChildPane(firstId + k);
    // The group consists of consecutive identifiers after the first whose controls have exactly
    // the same type. A gap or another kind of control ends it.
    if (!p || !dynamic_cast<LControl*>(p) || typeid(*p) != typeid(*first)) break;
    group.push_back(p);
  }
  std::vector<std::unique_ptr<StBroadcastingStopper>> quiet;
  // Every button is silenced before any is changed, so that switching one does not set off
  // reactions in the rest while the group is half updated.
  for (LPane* p : group) quiet.push_back(std::make_unique<StBroadcastingStopper>(p));
  if (dx->m_bSaveAndValidate) {
    // Stays -1 when no button of the group is on. In the other direction, -1 matches no position
    // and turns them all off.
    index = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (group[i]->GetValue() == 1) {
        index = int32_t(i);
        break;
      }
    return;
  }
  for (size_t i = 0; i < group.size(); ++i) group[i]->SetValue(int32_t(i) == index ? 1 : 0);
}

void DDX_CBIndex(CDataExchange* dx, int32_t id, int32_t& index) {
  LPane* pane = PrepareItem(dx, id);
  if (dx->m_bSaveAndValidate) {
    // The control counts from 1, so a value of 0 becomes index -1, and writing -1 sets 0 again.
    index = pane->GetValue() - 1;
    return;
  }
  StBroadcastingStopper quiet(pane);
  pane->SetValue(index + 1);
}

void DDX_CBString(CDataExchange* dx, int32_t id, CRefString& text) { DDX_Text(dx, id, text); }
