/* The hinter writes its answer through the C library's formatting, a call
 * for every number and operator (some 130 a glyph), with four formats only:
 * text without conversions, "%s", "%d " and "%0.2f ". The numbers of the
 * last are its 16.16 fixed-point values, multiples of 1/65536.
 * HinterFormat writes those four as the C library does (the same text and
 * count, cut to `maxlen` the same way), at a fraction of its cost; any other
 * format, a "%0.2f " number that is not a multiple of 1/65536 and a null
 * text are left to the C library (-1, with `ap` untouched). Shared by the
 * program (C++) and the children's preloaded module (C). */
#ifndef VX_HINTER_FORMAT_H
#define VX_HINTER_FORMAT_H

#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* Copies `length` bytes as snprintf would into `maxlen`; the full count. */
static inline int HinterFormatOut(char* s, size_t maxlen, const char* text, size_t length) {
  if (s && maxlen) {
    const size_t n = length < maxlen - 1 ? length : maxlen - 1;
    memcpy(s, text, n);
    s[n] = 0;
  }
  return (int)length;
}

/* Decimal digits of `v` written backwards ending at `end`; their start. */
static inline char* HinterFormatDigits(char* end, uint64_t v) {
  do {
    *--end = (char)('0' + v % 10);
    v /= 10;
  } while (v);
  return end;
}

static inline int HinterFormat(char* s, size_t maxlen, const char* format, va_list ap) {
  if (format[0] != '%') {
    const char* end = format;
    while (*end && *end != '%') ++end;
    return *end ? -1 : HinterFormatOut(s, maxlen, format, (size_t)(end - format));
  }
  const char kind = format[1];
  if (kind == 's' && format[2] == 0) {
    va_list look;
    va_copy(look, ap);
    const char* text = va_arg(look, const char*);
    va_end(look);
    return text ? HinterFormatOut(s, maxlen, text, strlen(text)) : -1;
  }
  char buffer[48];
  char* const end = buffer + sizeof buffer;
  if (kind == 'd' && format[2] == ' ' && format[3] == 0) {
    const int v = va_arg(ap, int);
    end[-1] = ' ';
    char* p = HinterFormatDigits(end - 1, v < 0 ? (uint64_t)(-(int64_t)v) : (uint64_t)v);
    if (v < 0) *--p = '-';
    return HinterFormatOut(s, maxlen, p, (size_t)(end - p));
  }
  if (kind != '0' || strcmp(format, "%0.2f ") != 0) return -1;
  va_list look;
  va_copy(look, ap);
  const double v = va_arg(look, double);
  va_end(look);
  const double scaled = fabs(v) * 65536.0;       /* exact: a power of two */
  if (!(scaled < 4503599627370496.0)) return -1; /* 2^52; also NaN */
  const uint64_t k = (uint64_t)scaled;
  if ((double)k != scaled) return -1;
  /* Hundredths of |v| = k * 100 / 65536, rounded to nearest, ties to even
   * (as the C library rounds an exact binary value). */
  const uint64_t wide = k * 100;
  uint64_t hundredths = wide >> 16;
  const uint64_t rest = wide & 0xFFFF;
  if (rest > 0x8000 || (rest == 0x8000 && (hundredths & 1))) ++hundredths;
  end[-1] = ' ';
  end[-2] = (char)('0' + hundredths % 10);
  end[-3] = (char)('0' + hundredths / 10 % 10);
  end[-4] = '.';
  char* p = HinterFormatDigits(end - 4, hundredths / 100);
  if (signbit(v)) *--p = '-';
  return HinterFormatOut(s, maxlen, p, (size_t)(end - p));
}

#endif
