// Letter-case and decimal-digit classes of Unicode characters (general
// categories Lu, Ll and Nd) over the whole code space, from a table rather
// than the platform's locale, so supplementary characters are classed too.
#pragma once

#include <cstdint>

bool IsUnicodeUpper(uint32_t c);
bool IsUnicodeLower(uint32_t c);
bool IsUnicodeDigit(uint32_t c);
