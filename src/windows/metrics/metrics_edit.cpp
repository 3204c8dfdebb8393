// The glyph line's in-place value field.
#include "windows/metrics/metrics_edit.h"

#include <cstdio>
#include <string>

#include "controls/panels/expression.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "windows/metrics/glyph_line_view.h"

// Named, not anonymous: the folder's files share a unity build.
namespace metrics_edit {

// The longest text the field keeps, in bytes.
constexpr int16_t kFieldMaxBytes = 63;
constexpr uint16_t kEditCommandBit = 0x100, kEditShiftBit = 0x200;

}  // namespace metrics_edit

using metrics_edit::kEditCommandBit;
using metrics_edit::kEditShiftBit;
using metrics_edit::kFieldMaxBytes;

bool ReadTypedNumber(const std::string& text, int32_t* value) {
  std::string plain = text;
  if (LooksLikeExpression(plain.c_str())) plain = EvaluateExpression(plain.c_str()).c_str();
  int number = 0;
  if (std::sscanf(plain.c_str(), " %d", &number) != 1) return false;
  *value = number;
  return true;
}

CMetricsEdit::CMetricsEdit(const SPaneInfo& pane, WPREVIEW* view, LCommander* super)
    : CTE32KField(pane, std::string(), 0, kFieldMaxBytes, true, false, SelectTE32KKeyFilter(3), super), view_(view) {}

CMetricsEdit::~CMetricsEdit() {
  if (view_) view_->ValueEditGone();
}

int32_t CMetricsEdit::ReadValue() {
  editText = GetText();
  if (LooksLikeExpression(editText.c_str())) {
    editText = EvaluateExpression(editText.c_str()).c_str();
    SetText(editText);
  }
  int number = 0;
  value = std::sscanf(editText.c_str(), " %d", &number) == 1 ? number : 0;
  return value;
}

void CMetricsEdit::EndEdit() {
  if (ending_ || !IsVisible()) return;
  ending_ = true;
  Hide();
  ending_ = false;
  if (view_) view_->SetFocus();
}

void CMetricsEdit::Commit() {
  if (ending_ || !IsVisible()) return;
  ReadValue();
  EndEdit();
  if (view_) view_->NotifyEditField();
}

void CMetricsEdit::Cancel() {
  SetText(std::to_string(startValue));
  editText = GetText();
  value = startValue;
  EndEdit();
}

bool CMetricsEdit::HandleKeyPress(const EventRecord& event) {
  if (event.what == keyUp) return false;
  const uint8_t key = uint8_t((event.message & keyCodeMask) >> 8);
  const bool command = (event.modifiers & kEditCommandBit) != 0, shift = (event.modifiers & kEditShiftBit) != 0;
  switch (key) {
    case WPREVIEW::kKeyReturn:
    case WPREVIEW::kKeyEnter:
      Commit();
      return true;
    case WPREVIEW::kKeyEscape:
      Cancel();
      return true;
    case WPREVIEW::kKeyTab:
      ReadValue();
      if (view_) shift ? view_->SelectPreviousItem() : view_->SelectNextItem();
      return true;
    case WPREVIEW::kKeyUp:
    case WPREVIEW::kKeyDown:
      ReadValue();
      if (view_) view_->StepEditField(key == WPREVIEW::kKeyDown);
      return true;
    case WPREVIEW::kKeyLeft:
    case WPREVIEW::kKeyRight: {
      if (!command) break;
      // The number stepped and applied at once.
      int number = 0;
      if (std::sscanf(GetText().c_str(), " %d", &number) == 1) {
        const int32_t step = shift ? AfxGetOptionsOrDefaults().Shift10 : 1;
        SetText(std::to_string(key == WPREVIEW::kKeyLeft ? number - step : number + step));
        SelectAll();
        ReadValue();
        Refresh();
        if (view_) {
          view_->NotifyEditField();
          // A refused value shows the old one again.
          if (view_) view_->ShowValueEditor();
        }
      }
      return true;
    }
    default:
      break;
  }
  const bool handled = CTE32KField::HandleKeyPress(event);
  // The view under the field paints itself through its own buffer: the
  // field is drawn again over it.
  Refresh();
  return handled;
}

bool CMetricsEdit::HandleTextInput(const std::string& utf8) {
  const bool handled = CTE32KField::HandleTextInput(utf8);
  Refresh();
  return handled;
}

bool IsWindowKeyCommand(CommandT command) {
  return command == kCmdMessage || command == kCmdMessageAlt || command == kCmdPreTranslate || command == kCmdGetFocus;
}

bool CMetricsEdit::ObeyCommand(CommandT command, void* ioParam) {
  // The window's own key handling stays out of the field while it is typed
  // in.
  if (IsWindowKeyCommand(command)) return false;
  return CTE32KField::ObeyCommand(command, ioParam);
}

void CMetricsEdit::DontBeTarget() {
  CTE32KField::DontBeTarget();
  // The focus going elsewhere (a press outside the field) keeps what was
  // typed, as Return does.
  Commit();
}
