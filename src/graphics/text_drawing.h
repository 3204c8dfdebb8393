// Drawing and measuring one string in a port as Unicode text (shaped with
// HarfBuzz, drawn with FreeType), with QuickDraw as the fallback for fonts
// the font list does not hold; and drawing UTF-8 text at the pen. These
// stand where the program used ATSUI and the theme text box.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qd/port.h"

using TextEncoding = uint32_t;
inline constexpr TextEncoding kTextEncodingMacRoman = 0;
inline constexpr TextEncoding kTextEncodingUTF8 = 0x08000100;

// Text justification of the text boxes.
enum : int16_t { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2 };
// Theme states of DrawTextBox.
enum : int32_t { kThemeStateInactive = 0, kThemeStateActive = 1 };

// The text as UTF-8: read in the given encoding, else as UTF-8, else in the
// application's encoding (Mac Roman, which reads any bytes). A length below
// 1 means up to the terminating zero. False only without text.
bool CFStringForText(const char* text, int32_t length, TextEncoding encoding, std::string& utf8);

// Width in the high 16 bits, height (ascent + descent, plus the leading
// times lineCount) in the low 16 bits, in the port's font, size and style
// (the current port when none); 0 when nothing can be measured.
uint32_t MeasureTextATSUI(const char* text, int32_t length, int32_t lineCount, CGrafPtr port, TextEncoding encoding);
int32_t TextWidthATSUI(const char* text, int32_t length, CGrafPtr port, TextEncoding encoding);
// One line with its baseline origin at the point.
void DrawTextATSUI(const char* text, int32_t length, Point point, CGrafPtr port, TextEncoding encoding);
// One line at the rectangle's left, its baseline one ascent below its top.
void DrawTextInRectATSUI(const char* text, int32_t length, const Rect& rect, int16_t justification, CGrafPtr port,
                         TextEncoding encoding);
// The text wrapped into the rectangle (clipped to it), each line justified.
void DrawTextBox(const char* text, int32_t length, const Rect& rect, int16_t justification, int32_t state,
                 TextEncoding encoding);

// Draws count bytes of UTF-8 at the current pen and moves the pen past
// them; invalid sequences show as U+FFFD. first is not used.
void DrawUTF8Text(const char* bytes, int32_t first, int32_t count);
