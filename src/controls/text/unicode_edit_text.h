// CCarbonXEditTextImp ('CCtx'): an edit field whose text is read and
// written both as a length-prefixed 8-bit string (the application's
// encoding, at most 255 characters) and as whole Unicode text, and whose
// value is its text read as a decimal number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/controls.h"

class CCarbonXEditTextImp : public LEditText {
 public:
  // The kit edit field's fields; the initial text is the title.
  explicit CCarbonXEditTextImp(LStream* stream);

  // At most 255 characters of the text; the length byte is the count read
  // when it is 254 or less, else 255.
  unsigned char* GetDescriptor(unsigned char* outDescriptor) const override;
  void SetDescriptor(const unsigned char* descriptor) override;
  // The whole text (UTF-8).
  std::string GetUnicodeText() const { return GetText(); }
  void SetUnicodeText(const std::string& utf8) { SetText(utf8); }
  // The descriptor as a decimal number (0 when it is none).
  int32_t GetValue() const override;
  void SetValue(int32_t value) override;
};
