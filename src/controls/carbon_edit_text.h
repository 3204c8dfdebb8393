// CCarbonEditText: the one-line edit field of the dialogs on the kit's
// edit text, with a key filter (1 digits, 2 letters and digits, 3
// printing characters, 4 digits and a leading minus, 5 printing
// characters and Return), a maximum length in characters enforced on
// typing and pasting (a beep and no change past it), its numeric value,
// and a broadcast of its value message on every change by the person.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/controls.h"

// What a key filter says of one key's text.
enum : uint8_t {
  kFilterPass = 0,        // the field takes it
  kFilterBackspace = 1,   // the system handles it, no length test
  kFilterNavigation = 2,  // arrows: on to the system
  kFilterSpecial = 3,     // Home, End, page keys, clear, forward delete
  kFilterIgnore = 4,      // swallowed
  kFilterRefuse = 5,      // a beep, swallowed
  kFilterCommandKey = 6,  // a non-printing key: offered as a command key
  kFilterInsertReturn = 21,
};

// The filter's verdict for one key's characters (a 0-terminated UTF-8
// text) and modifiers; `selectionStart` tells filter 4 where a minus may
// go. IDs outside 1 to 5 (but not 0) act as filter 3.
uint8_t CarbonKeyFilterVerdict(int16_t filter, const std::string& text, uint32_t modifiers, int32_t selectionStart);
// Whether a character passes the filter's clean-up of a whole text.
bool CarbonKeyFilterKeeps(int16_t filter, char32_t c, size_t position);

class CCarbonEditText : public LEditText {
 public:
  CCarbonEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message, int16_t filter,
                  int32_t maxChars = 255);
  // The kit edit text's fields, then the key filter (16 bits).
  explicit CCarbonEditText(LStream* stream);

  void SetKeyFilter(int16_t filter) { filter_ = filter; }
  int16_t GetKeyFilter() const { return filter_; }
  int32_t GetMaxChars() const { return maxChars_; }
  void SetMaxLength(int32_t maxChars);
  // Characters (UTF-16 units) of the text.
  int32_t GetTextLength() const;
  bool WouldExceedMaxLength(int32_t added) const;
  // The text read as a number; setting writes the number as the text.
  int32_t GetValue() const override;
  void SetValue(int32_t value) override;

  bool HandleTextInput(const std::string& utf8) override;
  bool HandleKeyPress(const EventRecord& event) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;

 protected:
  void UserChangedText() override;

 private:
  // Removes what the filter does not keep from the whole text; true when
  // something went.
  bool CleanUp();
  int16_t filter_ = 0;
  int32_t maxChars_ = 255;
};
