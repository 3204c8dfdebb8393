#include "base/name_chars.h"

#include <cstring>
#include <string>

void StripNameChars(CRefString& text, bool strict) {
  std::string kept;
  const char* chars = text;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(chars[i]);
    if (c < 33 || c >= 128) continue;
    if (strict && (c == 127 || std::strchr("\"'[](){}_<>/%\\", c))) continue;
    kept += char(c);
  }
  text = kept.c_str();
}
