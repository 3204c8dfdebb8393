// Text encoding conversions the program needs of the platform: UTF-8
// checks and code points, and the application's 8-bit text encoding,
// Mac Roman, in both directions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

bool IsValidUtf8(std::string_view text);
// The code points of valid UTF-8 text (false, and `out` empty, when the
// text is not valid UTF-8: bad sequences, overlong forms, surrogates).
bool DecodeUtf8(std::string_view text, std::u32string& out);
void AppendUtf8(std::string& out, char32_t c);

std::string MacRomanToUtf8(std::string_view text);
// Converts UTF-8 text to Mac Roman. Characters Mac Roman lacks make the
// conversion fail, or become "?" when `lossy` is set. Invalid UTF-8 fails.
bool Utf8ToMacRoman(std::string_view text, std::string& out, bool lossy);

}  // namespace vx
