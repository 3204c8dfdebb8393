// Letter-case and decimal-digit classes of Unicode characters (general
// categories Lu, Ll and Nd), from a table rather than the platform.
#pragma once

#include <cstdint>

bool IsCharUpper(uint32_t c);
bool IsCharLower(uint32_t c);
bool IsCharDigit(uint32_t c);
