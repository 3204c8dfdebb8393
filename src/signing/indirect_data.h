// What a font signature signs: the content of an SpcIndirectDataContent
// that names font data and carries the digest of the font's bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "signing/asn1.h"

namespace vx {

class ASN1_spcIndirectDataContext : public ASN1_Object {
 public:
  uint32_t GetType() const override { return FourCC("SIDC"); }
  // The two elements of the content, with no SEQUENCE header around them.
  int32_t Encode(OutputStream* out) override;
  void SetDigest(const uint8_t* bytes, int32_t n) { digest.assign(bytes, bytes + n); }

  CountedRef<ASN1_Oid> digestAlgorithm;
  std::vector<uint8_t> digest;
};

// Hashes `data` (SHA-1, else MD5) and writes the indirect data content
// into `out` (capacity bytes) or, with no buffer, only measures it.
// Throws 259 when the buffer is too small.
int32_t BuildDigestInfo(const uint8_t* data, int32_t length, bool useSha1, uint8_t* out, int32_t capacity);

// The one-call digests of the signing code: 20 bytes (SHA-1) or 16 (MD5).
std::vector<uint8_t> Digest(const uint8_t* data, size_t length, bool useSha1);

}  // namespace vx
