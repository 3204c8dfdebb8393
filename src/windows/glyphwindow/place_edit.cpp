// The canvas's in-place name field.
#include "windows/glyphwindow/place_edit.h"

#include "framework/afx_host.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// The longest name an anchor keeps, in bytes.
constexpr int16_t kFieldMaxBytes = 63;

}  // namespace

CPlaceEdit::CPlaceEdit(const SPaneInfo& pane, CEditWnd* canvas, LCommander* super)
    : CTE32KField(pane, std::string(), 0, kFieldMaxBytes, true, false, SelectTE32KKeyFilter(3), super),
      canvas_(canvas) {}

CPlaceEdit::~CPlaceEdit() {
  if (canvas_) canvas_->PlaceEditGone();
}

void CPlaceEdit::Commit() {
  if (ending_ || !IsVisible()) return;
  ending_ = true;
  ReadText();
  // Hiding hands the keyboard back to the canvas.
  Hide();
  ending_ = false;
  if (canvas_) canvas_->CommitAnchorRename(text);
}

void CPlaceEdit::Cancel() {
  if (ending_ || !IsVisible()) return;
  ending_ = true;
  Hide();
  ending_ = false;
  if (canvas_) canvas_->CancelAnchorRename();
}

bool CPlaceEdit::HandleKeyPress(const EventRecord& event) {
  switch (uint8_t(event.message & charCodeMask)) {
    case 0x0D:  // Return
    case 0x03:  // Enter
      Commit();
      return true;
    case 0x1B:  // Escape
      Cancel();
      return true;
    case 0x09:  // Tab: a name has no next field
      return true;
    default: {
      const bool handled = CTE32KField::HandleKeyPress(event);
      // The canvas under the field paints itself through its own buffer:
      // the field is drawn again over it, not only where the text changed.
      Refresh();
      return handled;
    }
  }
}

bool CPlaceEdit::HandleTextInput(const std::string& utf8) {
  const bool handled = CTE32KField::HandleTextInput(utf8);
  Refresh();
  return handled;
}

bool CPlaceEdit::ObeyCommand(CommandT command, void* ioParam) {
  // The window's own key handling (its pre-translation, the canvas's
  // messages) stays out of the field while it is typed in.
  if (command == kCmdMessage || command == kCmdMessageAlt || command == kCmdPreTranslate || command == kCmdGetFocus)
    return false;
  return CTE32KField::ObeyCommand(command, ioParam);
}

void CPlaceEdit::DontBeTarget() {
  CTE32KField::DontBeTarget();
  // Going elsewhere keeps what was typed, as Return does.
  Commit();
}
