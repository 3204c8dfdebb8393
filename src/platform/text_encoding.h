// Text encoding conversions the program needs of the platform: UTF-8
// checks, code points and cuts, Latin-1 (the reading of a Type 1 font's
// string bytes), and the application's 8-bit text encoding, Mac Roman, in
// both directions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

bool IsValidUtf8(std::string_view text);
// Decodes the one character at the start of `text` into c and gives its
// length in bytes (1 to 4); 0, with c unchanged, when the text is empty or
// starts with no valid UTF-8 sequence (a stray or missing continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF).
int DecodeUtf8Char(std::string_view text, char32_t& c);
// The code points of valid UTF-8 text (false, and `out` empty, when the
// text is not valid UTF-8: bad sequences, overlong forms, surrogates).
bool DecodeUtf8(std::string_view text, std::u32string& out);
// Writes the UTF-8 form of c into out (room for 4 bytes); returns the
// number of bytes, 0 for a value above U+10FFFF.
int EncodeUtf8(char32_t c, char* out);
void AppendUtf8(std::string& out, char32_t c);

// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary: the whole text when it is no longer, else the cut
// moves back from `limit` while the byte after it is a continuation byte
// (10xxxxxx), so that no character of valid UTF-8 is split. Invalid UTF-8
// is cut by the same rule, which looks at no other byte: whatever byte
// stands before continuation bytes at the limit is taken as their lead and
// dropped with them (none is there when the text starts with them: the
// prefix is empty), and bytes before the limit are never checked. The
// result views `text`.
std::string_view Utf8Prefix(std::string_view text, size_t limit);

// Latin-1 (ISO 8859-1) bytes as UTF-8, and UTF-8 text as Latin-1 bytes
// (false, with "?" for each character beyond U+00FF, when it has any;
// invalid UTF-8 fails with `out` empty).
std::string Latin1ToUtf8(std::string_view text);
bool Utf8ToLatin1(std::string_view text, std::string& out);

std::string MacRomanToUtf8(std::string_view text);
// Converts UTF-8 text to Mac Roman. Characters Mac Roman lacks make the
// conversion fail, or become "?" when `lossy` is set. Invalid UTF-8 fails.
bool Utf8ToMacRoman(std::string_view text, std::string& out, bool lossy);

}  // namespace vx
