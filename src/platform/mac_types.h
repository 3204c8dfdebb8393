// Basic types of the Mac interfaces that the program's code was designed
// around, defined here with the same meaning on Linux.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using SInt64 = int64_t;
using UInt64 = uint64_t;
using Byte = uint8_t;
using Boolean = bool;
using OSErr = int16_t;
using OSStatus = int32_t;
using OSType = uint32_t;
using ResType = uint32_t;
using FourCharCode = uint32_t;
using Fixed = int32_t;
using UniChar = uint16_t;
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str31 = unsigned char[32];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;

// Status codes of the calls the stand-ins serve.
enum : OSErr {
  noErr = 0,
  paramErr = -50,
  eofErr = -39,
  fnfErr = -43,
  ioErr = -36,
  memFullErr = -108,
  dupFNErr = -48,
  permErr = -54,
  wrPermErr = -61,
  resNotFound = -192,
  mapReadErr = -199,
  userCanceledErr = -128,
  notAFileErr = -1302,
};

struct Point {
  int16_t v = 0;
  int16_t h = 0;
};

struct Rect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

// 'abcd' as the Mac compilers read a four-character literal.
constexpr OSType FourCC(const char (&s)[5]) {
  return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) | (OSType(uint8_t(s[2])) << 8) |
         OSType(uint8_t(s[3]));
}

inline std::string FourCCToString(OSType t) {
  std::string s(4, ' ');
  s[0] = char(t >> 24);
  s[1] = char(t >> 16);
  s[2] = char(t >> 8);
  s[3] = char(t);
  return s;
}

constexpr Fixed FloatToFixed(double d) { return Fixed(d * 65536.0 + (d < 0 ? -0.5 : 0.5)); }
constexpr double FixedToFloat(Fixed f) { return double(f) / 65536.0; }

// Pascal strings: a length byte followed by at most 255 characters.
inline void CopyCStringToPascal(const char* src, unsigned char* dst, size_t capacity = 256) {
  size_t n = std::strlen(src);
  if (capacity == 0) return;
  if (n > capacity - 1) n = capacity - 1;
  if (n > 255) n = 255;
  dst[0] = uint8_t(n);
  std::memcpy(dst + 1, src, n);
}

inline std::string PascalToString(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
