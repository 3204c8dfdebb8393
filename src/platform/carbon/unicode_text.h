// Conversions between the UTF-8 that the program keeps and the UTF-16 that
// the text calls count offsets in.
#pragma once

#include <string>
#include <string_view>

namespace vx::carbon {

// False (and `out` empty) when the text is not valid UTF-8.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& out);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace vx::carbon
