// Helpers of the signing tests: hex text to bytes and back, and running
// a decoder over bytes held in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signing/asn1.h"
#include "signing/streams.h"

namespace vxtest {

// "30 03 02 01 05" -> bytes; spaces are ignored.
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  int high = -1;
  for (char c : text) {
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                   : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(uint8_t(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

// The code an operation throws, 0 when it throws nothing.
template <class F>
int32_t ThrownCode(F&& f) {
  try {
    f();
  } catch (const vx::error& e) {
    return e.code;
  }
  return 0;
}

// What an object writes, after checking that measuring gives the same length.
inline std::string Encoded(vx::ASN1_Object& object) {
  int32_t measured = object.Encode(nullptr);
  std::vector<uint8_t> bytes = vx::EncodeToVector(object);
  if (int32_t(bytes.size()) != measured) return "measured " + std::to_string(measured);
  return ToHex(bytes);
}

}  // namespace vxtest
