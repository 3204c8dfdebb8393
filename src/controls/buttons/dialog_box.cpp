// The dialog-box window, the fake bevel button and the row key selector.
#include "controls/buttons/dialog_box.h"

#include <algorithm>

#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// Turns keys and button messages into the result of a modal run. Return, Enter, Escape and
// Command-letter become simulated clicks on the matching buttons. The OK, Cancel and third-answer
// messages come back through ListenToMessage, which hides the window, then stores the result and
// quits the modal loop. The shortcut table is filled once, when creation finishes, and holds plain
// pointers to the buttons. The bevel button and the table's row key selector at the end work
// independently of the dialog.
constexpr UInt16 kCommandKey = 0x0100, kShiftKey = 0x0200, kOptionKey = 0x0800, kControlKey = 0x1000;
constexpr int16_t kButtonPart = 10;

char KeyChar(const EventRecord& e) { return char(e.message & charCodeMask); }
uint8_t KeyCode(const EventRecord& e) { return uint8_t((e.message & keyCodeMask) >> 8); }

// The keypad's Clear key also sends character 27, so the key code is needed to tell Escape apart.
bool IsEscape(const EventRecord& e) {
  return (KeyChar(e) == 27 && KeyCode(e) == 0x35) || (KeyChar(e) == '.' && (e.modifiers & kCommandKey));
}

}  // namespace

// Dialog box ---------------------------------------------------------------------

CVXDialogBox::CVXDialogBox(WindowClass windowClass, WindowAttributes attributes, const Rect& bounds,
                           const std::string& title, LCommander* super)
    : LWindow(windowClass, attributes, bounds, title, super) {}

CVXDialogBox::~CVXDialogBox() = default;

// The IDs are applied again here because the panes may not have existed when they were set.
void CVXDialogBox::FinishCreateSelf() {
  LWindow::FinishCreateSelf();
  SetDefaultButton(defaultButton_);
  SetCancelButton(cancelButton_);
  BuildShortcuts();
}

// A button gets the first capital of its title that no earlier button took. After "Save" has S,
// "Skip" gets no shortcut, while "OK" after "Open" falls back to K.
void CVXDialogBox::BuildShortcuts() {
  shortcuts_.clear();
  for (LPane* pane : GetSubPanes()) {
    auto* button = dynamic_cast<LPushButton*>(pane);
    if (!button) continue;
    for (char c : button->GetText()) {
      if (c < 'A' || c > 'Z' || FindShortcut(c)) continue;
      shortcuts_.push_back(std::make_unique<CShortcut>(CShortcut{c, button}));
      break;
    }
  }
}

LPushButton* CVXDialogBox::FindShortcut(char letter) const {
  for (const auto& s : shortcuts_)
    if (s->letter == letter) return s->button;
  return nullptr;
}

// The ID is kept even when no control is found, since PressButton looks the pane up anew at each
// key.
void CVXDialogBox::SetDefaultButton(PaneIDT id) {
  defaultButton_ = id;
  if (auto* control = dynamic_cast<LControl*>(id == -1 ? nullptr : FindPaneByID(id))) control->AddListener(this);
}

void CVXDialogBox::SetCancelButton(PaneIDT id) {
  cancelButton_ = id;
  if (auto* control = dynamic_cast<LControl*>(id == -1 ? nullptr : FindPaneByID(id))) control->AddListener(this);
}

// The result is stored before the loop quits, so the code that resumes after the loop can read it.
void CVXDialogBox::EndModal(int32_t result) {
  result_ = result;
  if (result != kModalRunning) QuitAppModalLoopForWindow(GetMacWindow());
}

bool CVXDialogBox::PressButton(PaneIDT id) {
  auto* control = dynamic_cast<LControl*>(id == -1 ? nullptr : FindPaneByID(id));
  if (!control) return false;
  control->SimulateHotSpotClick(kButtonPart);
  return true;
}

bool CVXDialogBox::HandleKeyPress(const EventRecord& event) {
  const char c = KeyChar(event);
  // Without a button to press, the key goes on to the inherited handler.
  if (c == 13 || c == 3) return PressButton(defaultButton_) || LWindow::HandleKeyPress(event);
  if (IsEscape(event)) return PressButton(cancelButton_) || LWindow::HandleKeyPress(event);
  // Command (with or without Shift, but without Option or Control) and a
  // letter presses the button of that shortcut; a held key does not repeat.
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // Shift is left out of the mask, so Command-S and Command-Shift-S both match.
  if (event.what != autoKey && (event.modifiers & (kCommandKey | kOptionKey | kControlKey)) == kCommandKey && letter) {
    const char upper = char(c >= 'a' ? c - 'a' + 'A' : c);
    if (LPushButton* button = FindShortcut(upper)) {
      button->SimulateHotSpotClick(kButtonPart);
      return true;
    }
  }
  return LWindow::HandleKeyPress(event);
}

void CVXDialogBox::ListenToMessage(MessageT message, void* ioParam) {
  switch (message) {
    case msg_DialogOK:
      DoClose();
      EndModal(kModalOK);
      return;
    case msg_DialogCancel:
      DoClose();
      EndModal(kModalCancel);
      return;
    case msg_DialogThird:
      DoClose();
      EndModal(kModalThird);
      return;
    default:
      break;
  }
  // Other messages of zero or above stop here; negative ones travel on as commands.
  if (message >= 0) return;
  // Commands of the dialog's own buttons go up with the dialog beside them.
  if (LCommander* super = GetSuperCommander()) {
    // The record lives on the stack, so a commander may use it only during the ProcessCommand
    // call.
    struct {
      CVXDialogBox* dialog;
      void* param;
    } record{this, ioParam};
    super->ProcessCommand(message, &record);
  }
}

void CVXDialogBox::AttemptClose() {
  DoClose();
  EndModal(kModalCancel);
}

void CVXDialogBox::DoClose() { Hide(); }

// Fake bevel button ----------------------------------------------------------------

const uint8_t LFakeBevelButton::kArrowBits[8] = {0xFE, 0x00, 0x7C, 0x00, 0x38, 0x00, 0x10, 0x00};

LFakeBevelButton::LFakeBevelButton(const SPaneInfo& info, MessageT message)
    : LBevelButton(info, message, 0, kThemeRoundedBevelButton, std::string()) {
  const int16_t kind = kThemeRoundedBevelButton;
  SetDataTag(0, kControlBevelButtonKindTag, sizeof kind, &kind);
}

void LFakeBevelButton::DrawSelf() {
  LBevelButton::DrawSelf();
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  // The arrow centred in the frame, drawn from its bits.
  const int16_t left = int16_t((frame.left + frame.right - 7) / 2);
  // A frame from 20 to 40 gives (20 + 40 - 4) / 2 = 28, leaving 8 pixels above and below the 4
  // rows.
  const int16_t top = int16_t((frame.top + frame.bottom - 4) / 2);
  RGBForeColor(IsEnabled() ? &kThemeText : &kThemeTextDisabled);
  for (int16_t row = 0; row < 4; ++row)
    for (int16_t col = 0; col < 7; ++col)
      if (kArrowBits[row * 2] & (0x80 >> col)) {
        // QuickDraw leaves out the right and bottom edges, so this rectangle paints exactly one
        // pixel.
        const Rect dot{int16_t(top + row), int16_t(left + col), int16_t(top + row + 1), int16_t(left + col + 1)};
        PaintRect(&dot);
      }
}

// Row key selector ----------------------------------------------------------------

LSingleRowKeySelector::LSingleRowKeySelector(LTableView* table, MessageT) : table_(table) {}

// Up starts from the first selected row and Down from the last: with rows 2 and 4 selected, Up
// goes to 1 and Down to 5. At either end, or in an empty table, the key is still taken though
// nothing moves.
bool LSingleRowKeySelector::TakeKey(const EventRecord& event) {
  const char c = KeyChar(event);
  if (!table_ || (c != kUpArrowCharCode && c != kDownArrowCharCode)) return false;
  TableIndexT rows = 0, cols = 0;
  table_->GetTableSize(rows, cols);
  STableCell first = table_->GetFirstSelectedCell();
  STableCell target;
  if (first.IsNullCell()) {
    if (rows == 0) return true;
    // With nothing selected, Up enters the table at the last row and Down at the first.
    target = STableCell(c == kUpArrowCharCode ? rows : 1, 1);
  } else if (c == kUpArrowCharCode) {
    if (first.row <= 1) return true;
    target = STableCell(first.row - 1, first.col);
  } else {
    // Steps through the selection until no further cell is found, leaving the last one in `last`.
    STableCell last = first, next = first;
    while (table_->GetNextSelectedCell(next) && !next.IsNullCell()) last = next;
    if (last.row >= rows) return true;
    target = STableCell(last.row + 1, last.col);
  }
  table_->ScrollCellIntoFrame(target);
  if (!(event.modifiers & kShiftKey)) table_->UnselectAllCells();
  table_->SelectCell(target);
  return true;
}
