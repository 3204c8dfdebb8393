// Small services over the system without user interface: character
// classes, conversions between UTF-8, UTF-32 and the application's 8-bit
// encoding (Mac Roman), the creator code, the script-running flag and the
// free physical memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mac_types.h"

// Membership of a UTF-16 unit in the upper-case letters, lower-case letters
// and decimal digits of Unicode.
bool IsCharUpper(UniChar c);
bool IsCharLower(UniChar c);
bool IsCharDigit(UniChar c);

// Character class masks of the Mac's <ctype.h>, for IsCharClass.
enum : uint32_t {
  kCharClassAlpha = 0x00000100,
  kCharClassControl = 0x00000200,
  kCharClassDigit = 0x00000400,
  kCharClassGraph = 0x00000800,
  kCharClassLower = 0x00001000,
  kCharClassPunct = 0x00002000,
  kCharClassSpace = 0x00004000,
  kCharClassUpper = 0x00008000,
  kCharClassHexDigit = 0x00010000,
  kCharClassBlank = 0x00020000,
  kCharClassPrint = 0x00040000,
};
// Whether the byte is in any of the classes of the mask (bytes of 0x80 and
// above are in none: the program runs in the "C" character classes).
bool IsCharClass(int c, uint32_t mask);

// UTF-8 text with its terminating zero into Mac Roman ("?" for characters
// that Mac Roman lacks). A null buffer makes a new one of the exact size
// (delete[]). Text that is not UTF-8 is not converted and the buffer is
// returned as given; a buffer that is too small gives null, untouched.
char* ConvertUtf8ToAppEncoding(const char* text, char* buffer, size_t size);
// The same into UTF-32 (size counts 32-bit units), and back into UTF-8
// (size counts bytes). UTF-32 units that are no characters become "?".
char32_t* ConvertUtf8ToWide(const char* text, char32_t* buffer, size_t size);
char* ConvertWideToUtf8(const char32_t* text, char* buffer, size_t size);

// The application's creator code, 'Vltx'.
OSType GetCreatorCode();

// The flag that is set while a macro or script runs.
volatile uint8_t* GetStateFlagAddress();
uint8_t ReadStateFlag();
void WriteStateFlag(uint8_t value);

// The memory available to programs in bytes (the system's MemAvailable),
// 0 when it cannot be told.
uint64_t GetFreePhysicalMemory();
// MemAvailable of the text of /proc/meminfo in bytes, 0 when it is missing
// or unreadable.
uint64_t ParseMemAvailable(std::string_view meminfo);
