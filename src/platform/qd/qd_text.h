// QuickDraw text: 8-bit text in the application's encoding (Mac Roman)
// measured and drawn with FreeType at 72 dots per inch, so a size of 12
// points is 12 pixels. Fonts are known by the Mac names and numbers the
// program uses, which data/fonts.txt maps each to a font family that
// fontconfig finds (the DejaVu faces), and by the names settings hold:
// fontconfig's generic families ("sans-serif", "monospace"), drawn by the
// families the desktop's configuration chooses, and installed families.
// Documents never choose a font file. Grey
// coverage is blended in the foreground colour; the exclusive-or and
// bit-clear modes use coverage of one half or more as set bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/qd/qd_procs.h"

// Reads data/fonts.txt and finds the interface font. False, with a message
// fit for the user, when DejaVu Sans (or the list) cannot be found; the
// program stops at start-up then. Called again it answers the first result.
bool InitQuickDrawFonts(std::string* error = nullptr);

// Font numbers and names as listed in data/fonts.txt, and of the generic
// and installed families named so far. An unknown name gives 0 (the system
// font); an unknown number gives an empty name.
void GetFNum(const unsigned char* name, int16_t* number);
void GetFontName(int16_t number, unsigned char* name);
int16_t FontNumberFromName(std::string_view name);
std::string FontNameFromNumber(int16_t number);
// The family that draws text asked for by a name (the interface font's for
// an unknown one): what a setting that names a font shows the person.
std::string FontFamilyOfName(std::string_view name);

enum : int16_t { kFontSystem = 0, kFontApplication = 1 };
// A non-zero identifier of a listed font in a style (bold and italic), 0 for
// a number or name the list does not hold: what the Unicode text routines
// ask before they draw.
uint32_t FontIDFromNumber(int16_t number, Style style);
uint32_t FontIDFromName(std::string_view name);
// The size used when a port's size is 0.
inline constexpr int16_t kSystemFontSize = 12;

void GetFontInfo(FontInfo* info);
void FetchFontInfo(int16_t font, int16_t size, int16_t style, FontInfo* info);
// Widths in the current port's font, size and style. Whole-pixel advances
// unless fractional widths are on, when the exact advances are summed and
// the total rounded.
int16_t TextWidth(const void* text, int16_t first, int16_t count);
int16_t CharWidth(int16_t ch);
int16_t StringWidth(const unsigned char* s);
void SetFractEnable(bool on);
bool GetFractEnable();

// Draws at the pen, the baseline on the pen's v, and moves the pen past
// the text.
void DrawText(const void* text, int16_t first, int16_t count);
void DrawString(const unsigned char* s);
void DrawChar(int16_t ch);

// Line breaking: how much of text[textStart, textEnd) fits `*textWidth`.
enum StyledLineBreakCode : int16_t { smBreakWord = 0, smBreakChar = 1, smBreakOverflow = 2 };
StyledLineBreakCode StyledLineBreak(const char* text, int32_t textLen, int32_t textStart, int32_t textEnd,
                                    int32_t flags, Fixed* textWidth, int32_t* textOffset);
// The length without trailing blanks.
int32_t VisibleLength(const char* text, int32_t len);
// 0 left to right, -1 right to left.
int16_t GetSysDirection();
