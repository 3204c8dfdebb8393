// String helpers that many parts of the program share: character classes
// of 16-bit characters, copies between 16-bit and 32-bit character strings,
// Mac-encoded text to UTF-16, a name cleaner, the escaping of paths for the
// settings store, and the height of wrapped text and text drawn at tab
// stops over the drawing layer's text routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "graphics/text_drawing.h"
#include "platform/mac_types.h"

// Membership of a 16-bit character in Unicode's upper-case letters,
// lower-case letters and decimal digits.
bool IsUpperChar(UniChar c);
bool IsLowerChar(UniChar c);
bool IsDigitChar(UniChar c);

// The number of 16-bit characters before the terminating zero.
size_t WStrLen16(const char16_t* text);
// 32-bit characters into 16-bit ones (their low halves), terminator
// included; gives the destination.
char16_t* WStrNarrow(char16_t* dest, const char32_t* src);
// 16-bit characters into 32-bit ones, terminator included.
char32_t* WStrWiden(char32_t* dest, const char16_t* src);
// Writes exactly `count` big-endian 16-bit characters from the low halves
// of a 32-bit string; after its terminator the rest is zeros.
void WStrToBigEndian16(char16_t* dest, const char32_t* src, size_t count);

// Mac script codes and the languages that choose a Roman variant.
enum : int16_t {
  smRoman = 0,
  smGreek = 6,
  smCyrillic = 7,
  smCentralEuroRoman = 29,
  langIcelandic = 15,
  langTurkish = 17,
  kTextLanguageDontCare = -128,
};
// Converts text in the Mac encoding of the script and language to UTF-16,
// at most capacity - 1 characters, terminated. A length of 0 reads up to
// the terminating zero. Null for an encoding without a table, a byte the
// encoding does not map, or no room.
char16_t* MacTextToUnicode(char16_t* dest, size_t capacity, const char* text, size_t length, int16_t script,
                           int16_t language);

// Removes every byte below 33 and above 127; `strict` also removes 127 and
// " ' [ ] ( ) { } _ < > / % \ and the full stop. In place; gives the text.
char* CleanName(char* text, bool strict);

// The path escape classes: mask 1 keeps letters, digits and "*-.@_".
inline constexpr uint32_t kPathEscapeKeep = 1;
// Rewrites a path in place: ":" becomes "/", characters whose class has a
// bit of the mask stay, every other byte becomes "%XX". A result that does
// not fit the buffer (terminator included) is refused: false, and the path
// is left as it was (a cut path would name another file).
bool EscapePath(char* path, size_t bufferSize, uint32_t mask);
// The reverse, in place: "%" and up to two hexadecimal digits become the
// byte, "/" a colon.
char* UnescapePath(char* path);

// Text as UTF-8: the bytes when they are UTF-8, else read in the
// application's encoding (Mac Roman). `usedUtf8` tells which.
std::optional<std::string> CFStringFromPascal(const unsigned char* pascal, bool* usedUtf8 = nullptr);
bool CFStringFromBytes(const char* bytes, size_t length, std::string* out);
inline bool CFStringFromText(const char* text, int32_t length, TextEncoding encoding, std::string* out) {
  return out && CFStringForText(text, length, encoding, *out);
}

// The height of the text broken into lines of `width` pixels, in the
// system font (font -1) or the given font at the current port's size:
// lines x (ascent + descent + leading) + leading. 0 for no text.
int32_t GetWrappedTextHeight(const char* text, int32_t length, int16_t font, int32_t width);
// Draws text in segments separated by tabs (at most tabCount honoured):
// segment i + 1 starts at the origin plus tabStops[i] x the dialog base
// width / 4. Each segment is drawn as one line of a text box with the
// truncate argument as the theme state.
void DrawTabbedText(const int32_t* tabStops, int32_t tabCount, const char* text, int32_t length, Point origin,
                    int32_t truncate, bool frameworkString);
