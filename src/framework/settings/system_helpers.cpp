/*
 * Classifies characters, converts text between encodings, keeps one program-wide flag byte and
 * reads the available memory. The letter tests share a locale made on first use, digits come from
 * a table, and the 8-bit classes from the C library. The three converters build the whole result
 * before they touch a given buffer, so a failed call leaves it unchanged. The memory figure goes
 * from /proc/meminfo as text to a parser that gives 0 on failure.
 */
#include "framework/settings/system_helpers.h"

#include <locale.h>
#include <unistd.h>
#include <wctype.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_access.h"
#include "platform/text_encoding.h"

namespace {

uint8_t g_stateFlag = 0;

// A "C.UTF-8" character-class locale, whatever the process locale is.
locale_t Utf8Locale() {
  // Made once and kept for the whole run. If newlocale fails, the null result is kept too, which
  // is why the callers test it.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  return loc;
}

bool IsSurrogate(UniChar c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

bool IsCharUpper(UniChar c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  locale_t loc = Utf8Locale();
  // A surrogate is half of a pair and no character by itself, so it is neither upper nor lower
  // case.
  return loc && !IsSurrogate(c) && iswupper_l(wint_t(c), loc);
}

bool IsCharLower(UniChar c) {
  if (c < 0x80) return c >= 'a' && c <= 'z';
  locale_t loc = Utf8Locale();
  return loc && !IsSurrogate(c) && iswlower_l(wint_t(c), loc);
}

bool IsCharDigit(UniChar c) {
  // The first digit (zero) of each run of ten decimal digits in the BMP.
  static const UniChar kZeros[] = {0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
                                   0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
                                   0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620,
                                   0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};
  // U+0665 lies in the run from 0x0660 to 0x0669, so it is a digit.
  for (UniChar z : kZeros)
    if (c >= z && c < z + 10) return true;
  return false;
}

bool IsCharClass(int c, uint32_t mask) {
  // The range check comes first because the C class functions are undefined for most values
  // outside unsigned char.
  if (c < 0 || c > 127) return false;
  return ((mask & kCharClassAlpha) && std::isalpha(c)) || ((mask & kCharClassControl) && std::iscntrl(c)) ||
         ((mask & kCharClassDigit) && std::isdigit(c)) || ((mask & kCharClassGraph) && std::isgraph(c)) ||
         ((mask & kCharClassLower) && std::islower(c)) || ((mask & kCharClassPunct) && std::ispunct(c)) ||
         ((mask & kCharClassSpace) && std::isspace(c)) || ((mask & kCharClassUpper) && std::isupper(c)) ||
         ((mask & kCharClassHexDigit) && std::isxdigit(c)) || ((mask & kCharClassBlank) && (c == ' ' || c == '\t')) ||
         ((mask & kCharClassPrint) && std::isprint(c));
}

char* ConvertUtf8ToAppEncoding(const char* text, char* buffer, size_t size) {
  if (!text) return buffer;
  std::string out;
  if (!vx::Utf8ToMacRoman(text, out, true)) return buffer;
  // The size needed includes the terminating zero. The caller owns a buffer made here, and size is
  // ignored in that case.
  if (!buffer) {
    buffer = new (std::nothrow) char[out.size() + 1];
    if (!buffer) return nullptr;
    std::memset(buffer, 0xFF, out.size() + 1);
  } else if (size < out.size() + 1) {
    return nullptr;
  }
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return buffer;
}

char32_t* ConvertUtf8ToWide(const char* text, char32_t* buffer, size_t size) {
  if (!text) return buffer;
  std::u32string cps;
  if (!vx::DecodeUtf8(text, cps)) return buffer;
  if (!buffer) {
    buffer = new (std::nothrow) char32_t[cps.size() + 1];
    if (!buffer) return nullptr;
  } else if (size < cps.size() + 1) {
    return nullptr;
  }
  // The extra unit is the terminating zero: two characters take 12 bytes.
  std::memcpy(buffer, cps.c_str(), (cps.size() + 1) * sizeof(char32_t));
  return buffer;
}

char* ConvertWideToUtf8(const char32_t* text, char* buffer, size_t size) {
  if (!text) return buffer;
  std::string out;
  for (const char32_t* p = text; *p; ++p) {
    char32_t c = *p;
    // Replaced before encoding, so the UTF-8 holds no surrogates and nothing beyond Unicode.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'?';
    vx::AppendUtf8(out, c);
  }
  if (!buffer) {
    buffer = new (std::nothrow) char[out.size() + 1];
    if (!buffer) return nullptr;
  } else if (size < out.size() + 1) {
    return nullptr;
  }
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return buffer;
}

OSType GetCreatorCode() { return FourCC("Vltx"); }

volatile uint8_t* GetStateFlagAddress() { return &g_stateFlag; }

uint8_t ReadStateFlag() { return g_stateFlag; }

void WriteStateFlag(uint8_t value) {
  if (g_stateFlag != value) g_stateFlag = value;
}

uint64_t ParseMemAvailable(std::string_view meminfo) {
  // "MemAvailable:   123456 kB": what can be had without swapping, page
  // cache and reclaimable memory included (free pages alone are far less).
  size_t at = meminfo.find("MemAvailable:");
  // The label counts only at the start of a line.
  if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n')) return 0;
  // The copy gives strtoull the terminating zero that a string_view lacks. Without a final
  // newline, substr stops at the end of the text.
  std::string line(meminfo.substr(at + 13, meminfo.find('\n', at) - at - 13));
  char* end = nullptr;
  errno = 0;
  unsigned long long kb = std::strtoull(line.c_str(), &end, 10);
  if (errno || end == line.c_str()) return 0;
  while (*end == ' ') ++end;
  if (std::strncmp(end, "kB", 2) != 0) return 0;
  // 123456 kB gives 126418944 bytes; a product beyond 64 bits gives 0.
  return kb > UINT64_MAX / 1024 ? 0 : uint64_t(kb) * 1024;
}

uint64_t GetFreePhysicalMemory() {
  std::string text;
  if (!vx::ReadWholeFile("/proc/meminfo", &text)) return 0;
  return ParseMemAvailable(text);
}
