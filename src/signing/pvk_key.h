// The signer's RSA key: read from a password-protected PVK file (the key
// file format of the Windows signing tools: a salt and an RC4-encrypted
// private-key blob), held as a libcrypto key, and used for the PKCS #1
// signature. Every buffer that held key material or the password is
// wiped before it is freed. PVK files are only read, never written.
#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <vector>

#include "signing/streams.h"

namespace vx {

// Results of ReadPVKPrivateKey.
enum : int32_t {
  kPvkOk = 0,
  kPvkNotPvk = -5818,       // not a usable PVK file, or it ends early
  kPvkBadBlob = -5819,      // the key blob does not hold a key of its size
  kPvkBadPassword = -5820,  // the password does not decrypt the blob
};

// The largest modulus read, in bits: far above any key in use, small
// enough that a lying bit length cannot make the reader allocate much.
inline constexpr uint32_t kPvkMaxBits = 16384;

class RSA_KEY {
 public:
  RSA_KEY() = default;
  ~RSA_KEY();
  RSA_KEY(const RSA_KEY&) = delete;
  RSA_KEY& operator=(const RSA_KEY&) = delete;

  bool IsSet() const { return pkey != nullptr; }
  // The modulus size in bytes (the length of a signature).
  int32_t Size() const;
  // New numbers the caller frees (null without a key).
  BIGNUM* Modulus() const;
  BIGNUM* PublicExponent() const;
  // The PKCS #1 type-1 signature of `data` (a DigestInfo); throws -5819
  // when the key cannot sign.
  std::vector<uint8_t> PrivateEncrypt(const uint8_t* data, size_t length) const;
  // Whether `signature` is the type-1 signature of `data` under this key's
  // public half.
  bool VerifyRaw(const uint8_t* data, size_t length, const uint8_t* signature, size_t signatureLength) const;
  // A public key from little-endian modulus and exponent bytes; false when
  // they make no key.
  bool SetPublic(const std::vector<uint8_t>& modulusLE, const std::vector<uint8_t>& exponentLE);

  EVP_PKEY* pkey = nullptr;
};

// Reads a PVK file and fills `key` (its previous key is released). With
// `weak` given, it is set when the file uses the 40-bit RC4 key form.
int32_t ReadPVKPrivateKey(InputStream* input, const char* password, RSA_KEY* key, bool* weak = nullptr);

// A new number from a little-endian byte string (null when it cannot be
// made); `secret` numbers live in wiped memory.
BIGNUM* LittleEndianToBN(const uint8_t* bytes, int32_t length, bool secret = false);

// Releases the key held by `key`, leaving the object for reuse.
void RSAKeyFree(RSA_KEY* key);

}  // namespace vx
