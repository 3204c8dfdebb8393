// The two ciphers of the Type 1 format: eexec (key 55665) over the private
// part of the file, and the charstring cipher (key 4330) over every
// charstring and subroutine. Both keys and the multiplier and addend are
// published format constants, not secrets.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kEexecKey = 55665;
inline constexpr uint16_t kCharstringKey = 4330;
inline constexpr uint16_t kT1CipherC1 = 52845;
inline constexpr uint16_t kT1CipherC2 = 22719;

// One byte through the cipher with running key r. The key arithmetic is
// modulo 65536 and done unsigned: (cipher + r) * c1 passes the range of int.
inline uint16_t T1NextKey(uint8_t cipher, uint16_t r) {
  return static_cast<uint16_t>((uint32_t(cipher) + r) * kT1CipherC1 + kT1CipherC2);
}
inline uint8_t T1Decrypt(uint8_t cipher, uint16_t& r) {
  const uint8_t plain = static_cast<uint8_t>(cipher ^ (r >> 8));
  r = T1NextKey(cipher, r);
  return plain;
}
inline uint8_t T1Encrypt(uint8_t plain, uint16_t& r) {
  const uint8_t cipher = static_cast<uint8_t>(plain ^ (r >> 8));
  r = T1NextKey(cipher, r);
  return cipher;
}

// In place over n bytes, starting a fresh key.
void T1DecryptBytes(uint8_t* bytes, size_t n, uint16_t key);
void T1EncryptBytes(uint8_t* bytes, size_t n, uint16_t key);
