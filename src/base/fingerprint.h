// A 32-bit fingerprint (FNV-1a) of bytes fed to it piece by piece: the
// program's marks that a part of a font is still as it was read compare
// one taken then with one taken now. Not for anything an adversary picks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class FINGERPRINT {
 public:
  void Add(const void* bytes, size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; ++i) value_ = (value_ ^ p[i]) * 16777619u;
  }
  void Add(std::string_view text) {
    Add(text.data(), text.size());
    Add(uint32_t(text.size()));  // "ab" + "c" is not "a" + "bc"
  }
  void Add(uint32_t v) {
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Add(b, 4);
  }
  // Never 0, which the marks keep for "not read".
  uint32_t Value() const { return value_ ? value_ : 1; }

 private:
  uint32_t value_ = 2166136261u;
};
