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

/* HinterFormatOut of a number's text (at most 16 bytes): copied in two
 * overlapping words instead of through a call. */
static inline int HinterFormatNumberOut(char* s, size_t maxlen, const char* text, size_t length) {
  if (!s || maxlen <= length || length == 0 || length > 16) return HinterFormatOut(s, maxlen, text, length);
  if (length < 4) {
    s[0] = text[0];
    s[length / 2] = text[length / 2];
    s[length - 1] = text[length - 1];
  } else if (length >= 8) {
    uint64_t a, b;
    memcpy(&a, text, 8);
    memcpy(&b, text + length - 8, 8);
    memcpy(s, &a, 8);
    memcpy(s + length - 8, &b, 8);
  } else {
    uint32_t a, b;
    memcpy(&a, text, 4);
    memcpy(&b, text + length - 4, 4);
    memcpy(s, &a, 4);
    memcpy(s + length - 4, &b, 4);
  }
  s[length] = 0;
  return (int)length;
}

/* The two digits of 0 to 99. */
static const char kHinterDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/* Decimal digits of `v` written backwards ending at `end`, two at a time;
 * their start. */
static inline char* HinterFormatDigits(char* end, uint64_t v) {
  while (v >= 100) {
    const unsigned pair = (unsigned)(v % 100);
    v /= 100;
    end -= 2;
    memcpy(end, kHinterDigitPairs + 2 * pair, 2);
  }
  if (v >= 10) {
    end -= 2;
    memcpy(end, kHinterDigitPairs + 2 * v, 2);
  } else {
    *--end = (char)('0' + v);
  }
  return end;
}

static inline int HinterFormat(char* s, size_t maxlen, const char* format, va_list ap) {
  if (format[0] != '%') {
    /* Copied as it is read: a conversion found on the way leaves the text
     * to the C library, which writes it all again. */
    const size_t room = s && maxlen ? maxlen - 1 : 0;
    size_t n = 0;
    for (; format[n] && format[n] != '%'; ++n)
      if (n < room) s[n] = format[n];
    if (format[n]) return -1;
    if (s && maxlen) s[n < room ? n : room] = 0;
    return (int)n;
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
    return HinterFormatNumberOut(s, maxlen, p, (size_t)(end - p));
  }
  if (kind != '0' || format[2] != '.' || format[3] != '2' || format[4] != 'f' || format[5] != ' ' || format[6] != 0)
    return -1;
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
  return HinterFormatNumberOut(s, maxlen, p, (size_t)(end - p));
}

#endif
