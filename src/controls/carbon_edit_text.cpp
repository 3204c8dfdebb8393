// The Carbon edit text and its key filters.
#include "controls/carbon_edit_text.h"

#include <cstdlib>
#include <string>

#include "controls/clipboard_text.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/mlte.h"
#include "platform/carbon/unicode_text.h"
#include "platform/kit/l_stream.h"

namespace {

constexpr uint32_t kCommandModifier = 0x0100;

// Everything above 31 except 127 counts, so accented and other non-ASCII characters print, while
// the two tests below accept ASCII only: é passes filter 3 but not filter 2.
bool IsPrinting(char32_t c) { return c > 31 && c != 127; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Filter 0 stays 0 and any other ID outside 1 to 5 becomes 3, so -1 and 9 both act as the printing
// filter.
int16_t Effective(int16_t filter) { return filter >= 1 && filter <= 5 ? filter : filter == 0 ? 0 : 3; }

std::u16string Units(const std::string& utf8) {
  std::u16string u;
  vx::carbon::Utf8ToUtf16(utf8, u);
  return u;
}

}  // namespace

bool CarbonKeyFilterKeeps(int16_t filter, char32_t c, size_t position) {
  switch (Effective(filter)) {
    case 1:
      return IsDigit(c);
    case 2:
      return IsLetter(c) || IsDigit(c);
    case 4:
      return IsDigit(c) || (c == '-' && position == 0);
    case 5:
      return IsPrinting(c) || c == 13;
    default:
      return IsPrinting(c);
  }
}

// Judges a single UTF-16 unit. The control codes are sorted out before the printing test, which
// would otherwise turn backspace (8) or an arrow (28 to 31) into kFilterCommandKey. With filter 4
// a minus passes at selectionStart 0 and is refused at 3.
uint8_t CarbonKeyFilterVerdict(int16_t filter, const std::string& text, uint32_t modifiers, int32_t selectionStart) {
  filter = Effective(filter);
  if (modifiers & kCommandModifier) return kFilterPass;
  const std::u16string u = Units(text);
  if (u.empty()) return kFilterPass;
  // One character outside the 16-bit range is already two units here, so filters 1, 2 and 4
  // swallow it without a beep.
  if (u.size() > 1) return filter == 1 || filter == 2 || filter == 4 ? kFilterIgnore : kFilterPass;
  const char32_t c = u[0];
  if (c == 8) return kFilterBackspace;
  if (c >= 28 && c <= 31) return kFilterNavigation;
  if (c == 1 || c == 11 || c == 12 || c == 4 || c == 127 || c == 27) return kFilterSpecial;
  if (filter == 5 && c == 13) return kFilterInsertReturn;
  if (!IsPrinting(c)) return kFilterCommandKey;
  bool accepted = true;
  if (filter == 1) accepted = IsDigit(c);
  if (filter == 2) accepted = IsLetter(c) || IsDigit(c);
  if (filter == 4) accepted = IsDigit(c) || (c == '-' && selectionStart == 0);
  return accepted ? kFilterPass : kFilterRefuse;
}

CCarbonEditText::CCarbonEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message,
                                 int16_t filter, int32_t maxChars)
    : LEditText(info, super, text, message), filter_(filter) {
  SetMaxLength(maxChars);
}

CCarbonEditText::CCarbonEditText(LStream* stream) : LEditText(stream) {
  int16_t filter = 0;
  *stream >> filter;
  filter_ = filter;
  SetMaxLength(255);
}

// Zero or a negative length falls back to 255. The limit is kept here for the tests below and also
// handed to the base class, so change it only through this method.
void CCarbonEditText::SetMaxLength(int32_t maxChars) {
  maxChars_ = maxChars > 0 ? maxChars : 255;
  SetMaxChars(maxChars_);
}

// The text object counts bytes, and each UTF-16 unit takes two.
int32_t CCarbonEditText::GetTextLength() const { return int32_t(TXNDataSize(textObject_) / 2); }

// The selection is subtracted because the new text replaces it. With a limit of 255, 250 units and
// 10 of them selected, 15 more fit exactly and 16 do not.
bool CCarbonEditText::WouldExceedMaxLength(int32_t added) const {
  TXNOffset s = 0, e = 0;
  TXNGetSelection(textObject_, &s, &e);
  return int64_t(GetTextLength()) + added - int64_t(e - s) > maxChars_;
}

// Reading stops at the first character that is no digit: "12ab" gives 12, and an empty text or a
// lone minus gives 0.
int32_t CCarbonEditText::GetValue() const { return int32_t(std::strtol(GetText().c_str(), nullptr, 10)); }

void CCarbonEditText::SetValue(int32_t value) { SetText(std::to_string(value)); }

bool CCarbonEditText::HandleTextInput(const std::string& utf8) {
  if (!filter_) {
    if (WouldExceedMaxLength(int32_t(Units(utf8).size()))) {
      SysBeep(1);
      return true;
    }
    return LEditText::HandleTextInput(utf8);
  }
  TXNOffset s = 0, e = 0;
  TXNGetSelection(textObject_, &s, &e);
  switch (CarbonKeyFilterVerdict(filter_, utf8, 0, int32_t(s))) {
    case kFilterPass:
      if (WouldExceedMaxLength(int32_t(Units(utf8).size()))) {
        SysBeep(1);
        return true;
      }
      return LEditText::HandleTextInput(utf8);
    case kFilterRefuse:
      SysBeep(1);
      return true;
    case kFilterIgnore:
      return true;
    // Backspace, arrows and the like skip the length test, so a full field can still be edited.
    default:
      return LEditText::HandleTextInput(utf8);
  }
}

bool CCarbonEditText::HandleKeyPress(const EventRecord& event) {
  const char c = char(event.message & charCodeMask);
  // Key-up is left out so that one press inserts one return.
  if (Effective(filter_) == 5 && c == 13 && !(event.modifiers & kCommandModifier) && event.what != keyUp) {
    // Filter 5 takes Return as a character of the text.
    if (WouldExceedMaxLength(1)) {
      SysBeep(1);
      return true;
    }
    // This replaces the selection directly in the text object, so the change has to be announced
    // by the call after it.
    TXNSetUTF8Text(textObject_, "\r", kTXNUseCurrentSelection, kTXNUseCurrentSelection);
    TextChangedByUser();
    return true;
  }
  return LEditText::HandleKeyPress(event);
}

bool CCarbonEditText::ObeyCommand(CommandT command, void* ioParam) {
  if (command == cmd_Paste) {
    std::string clip;
    // The length is tested before anything is pasted and counts characters the filter would drop
    // later.
    if (ReadClipboardText(&clip) && WouldExceedMaxLength(int32_t(Units(clip).size()))) {
      SysBeep(1);
      return true;
    }
    const bool done = LEditText::ObeyCommand(command, ioParam);
    if (filter_ && CleanUp()) SysBeep(1);
    return done;
  }
  return LEditText::ObeyCommand(command, ioParam);
}

bool CCarbonEditText::CleanUp() {
  const std::u16string before = Units(GetText());
  TXNOffset s = 0, e = 0;
  TXNGetSelection(textObject_, &s, &e);
  std::u16string kept;
  size_t position = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    // The position counts kept characters, so with filter 4 "a-5" becomes "-5": the minus comes
    // first once the letter is gone.
    if (CarbonKeyFilterKeeps(filter_, before[i], position)) {
      kept.push_back(before[i]);
      ++position;
    } else {
      if (i < s) --s;
      if (i < e) --e;
    }
  }
  // Equal sizes mean nothing was dropped, and the text and selection stay untouched.
  if (kept.size() == before.size()) return false;
  SetText(vx::carbon::Utf16ToUtf8(kept));
  SetSelection(int32_t(s), int32_t(e));
  return true;
}

void CCarbonEditText::UserChangedText() {
  if (GetValueMessage() != msg_Nothing) BroadcastMessage(GetValueMessage(), this);
}
