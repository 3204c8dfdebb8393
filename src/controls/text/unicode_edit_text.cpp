// The Unicode edit field.
#include "controls/text/unicode_edit_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

CCarbonXEditTextImp::CCarbonXEditTextImp(LStream* stream) : LEditText(stream) {}

unsigned char* CCarbonXEditTextImp::GetDescriptor(unsigned char* out) const {
  if (!out) return out;
  // The 'text' data is the application's 8-bit encoding: one byte a
  // character, so a cut at 255 bytes never splits one.
  char bytes[255];
  const UInt32 whole = GetDataTag(0, kControlEditTextTextTag, sizeof bytes, bytes);
  const UInt32 read = std::min<UInt32>(whole, sizeof bytes);
  out[0] = uint8_t(read <= 254 ? read : 255);
  std::memcpy(out + 1, bytes, read);
  return out;
}

void CCarbonXEditTextImp::SetDescriptor(const unsigned char* descriptor) {
  if (!descriptor) return;
  SetDataTag(0, kControlEditTextTextTag, descriptor[0], descriptor + 1);
}

int32_t CCarbonXEditTextImp::GetValue() const {
  unsigned char text[256];
  GetDescriptor(text);
  return int32_t(std::strtol(std::string(reinterpret_cast<const char*>(text + 1), text[0]).c_str(), nullptr, 10));
}

void CCarbonXEditTextImp::SetValue(int32_t value) {
  const std::string digits = std::to_string(value);
  unsigned char text[256];
  text[0] = uint8_t(digits.size());
  std::memcpy(text + 1, digits.data(), digits.size());
  SetDescriptor(text);
}
