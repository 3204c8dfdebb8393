// The combo boxes' edit text.
#include "controls/text/combo_edit_text.h"

#include "controls/text/clipboard_text.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/unicode_text.h"
#include "platform/kit/text_engine.h"
#include "platform/qd/shapes.h"

namespace {

// Filters what reaches a one-line edit text: keys, typed text and commands pass the read-only and
// combo box checks here before LEditText sees them. Listeners hear of Return, arrows and focus
// changes through separate broadcasts. Setting a value or text compares it with the current one
// first.
constexpr UInt32 kCommandModifier = 0x0100;

}  // namespace

CComboEditText::CComboEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message)
    : LEditText(info, super, text, message) {}

CComboEditText::CComboEditText(LStream* stream) : LEditText(stream) {}

void CComboEditText::SetValue(int32_t value) {
  // Zero is excluded from the shortcut, so setting 0 reaches the base class even when the value is
  // already 0.
  if (GetValue() != 0 && GetValue() == value) return;
  LEditText::SetValue(value);
}

std::string CComboEditText::GetText() const {
  // CopyText takes the address of a modifiable handle, which a const method can only give for a
  // local copy.
  TXNObject object = textObject_;
  return TextEngine::CopyText(&object, 0, -1);
}

void CComboEditText::SetText(const std::string& utf8) {
  if (GetText() == utf8) return;
  LEditText::SetText(utf8);
}

void CComboEditText::BroadcastValueMessage() {
  // With Return broadcasting on, this override stays silent; HandleKeyPress calls the base version
  // directly to get past it.
  if (!returnBroadcasts_) LEditText::BroadcastValueMessage();
}

bool CComboEditText::HandleKeyPress(const EventRecord& event) {
  const auto c = uint8_t(event.message & charCodeMask);
  const auto keyCode = uint8_t((event.message & keyCodeMask) >> 8);
  LCommander* super = GetSuperCommander();
  // Cancel keys are tested before the read-only state, so they still reach the super commander.
  // Escape needs its key code too, as the keypad's Clear key also yields character 27.
  if ((c == 27 && keyCode == 0x35) || ((event.modifiers & kCommandModifier) && c == '.'))
    return super ? super->ProcessKeyPress(event) : false;
  // Tab alone goes on from here; a read-only text swallows Return and arrows without a broadcast.
  if (readOnly_ && c != 9) return true;
  if (c == 13 || c == 3) {
    if (returnBroadcasts_) {
      LEditText::BroadcastValueMessage();
      return true;
    }
    return super ? super->ProcessKeyPress(event) : false;
  }
  if ((c == 30 || c == 31) && arrowMessage_) {
    // The parameter is a number in a pointer's place and must not be dereferenced.
    BroadcastMessage(arrowMessage_, reinterpret_cast<void*>(intptr_t(c == 30 ? 1 : 0)));
    return true;
  }
  return LEditText::HandleKeyPress(event);
}

bool CComboEditText::HandleTextInput(const std::string& utf8) {
  if (readOnly_) return true;
  return LEditText::HandleTextInput(utf8);
}

bool CComboEditText::ObeyCommand(CommandT command, void* ioParam) {
  const bool edit = command == cmd_Cut || command == cmd_Paste || command == cmd_Clear || command == cmd_ActionCut ||
                    command == cmd_ActionPaste || command == cmd_ActionClear || command == cmd_ActionTyping;
  if (readOnly_ && edit) return true;
  if (command == cmd_Paste) {
    std::string clip;
    if (!ReadClipboardText(&clip)) return true;
    std::u16string units;
    vx::carbon::Utf8ToUtf16(clip.substr(0, clip.find_first_of("\r\n")), units);
    std::u16string fitted;
    vx::carbon::Utf8ToUtf16(FitText(clip.substr(0, clip.find_first_of("\r\n"))), fitted);
    // Both sides are counted in UTF-16 units. If the first line has 10 units and FitText keeps 8,
    // the paste is refused with a beep rather than shortened.
    if (fitted.size() < units.size()) {
      SysBeep(1);
      return true;
    }
    EndTyping();
    PostAction(new CCEPasteAction(this));
    Refresh();
    return true;
  }
  return LEditText::ObeyCommand(command, ioParam);
}

void CComboEditText::DrawSelf() {
  if (!readOnly_ && !frameless_) {
    LEditText::DrawSelf();
    return;
  }
  Rect frame;
  CalcPortFrameRect(frame);
  // The inset is 3 on each side, so a frame 20 high leaves a box 14 high.
  Rect inside{int16_t(frame.top + 3), int16_t(frame.left + 3), int16_t(frame.bottom - 3), int16_t(frame.right - 3)};
  EraseRect(&inside);
  const bool live = IsActive() && IsEnabled();
  DrawThemeTextBox(GetText(), inside, live ? kThemeText : kThemeTextDisabled, false);
  if (readOnly_ && !frameless_) FrameThemeRect(inside, live ? kThemeEdge : kThemeTextDisabled);
}

void CComboEditText::BeTarget() {
  LEditText::BeTarget();
  if (GetValueMessage()) {
    int32_t value = GetValue();
    // A value message of 500 is sent as 1500 here. The parameter points to a local, so listeners
    // must read it during the broadcast.
    BroadcastMessage(GetValueMessage() + 1000, &value);
  }
}

void CComboEditText::DontBeTarget() {
  LEditText::DontBeTarget();
  // Calling BroadcastMessage directly means returnBroadcasts_ does not suppress this one.
  if (GetValueMessage()) BroadcastMessage(GetValueMessage(), this);
}

std::string CCEPasteAction::PasteText(const std::string& clipboard) {
  // "ab\rcd" gives "ab"; without a line end the search returns npos and substr keeps everything.
  return clipboard.substr(0, clipboard.find_first_of("\r\n"));
}
