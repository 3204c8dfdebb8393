// Reading an X.509 certificate for what a signature needs of it: the
// issuer name and serial number that identify it, its RSA public key, its
// validity dates and its code-signing purposes. The certificate is not
// verified: neither its signature nor any chain is examined.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "signing/asn1.h"
#include "signing/ber_decoder.h"

namespace vx {

class X509_certificate {
 public:
  // Statement kinds of the signer's code-signing purpose.
  enum Kind : int32_t { kNone = 0, kIndividual = 1, kCommercial = 2 };

  X509_certificate() = default;
  X509_certificate(const X509_certificate&) = delete;
  X509_certificate& operator=(const X509_certificate&) = delete;
  uint32_t GetType() const { return FourCC("X509"); }

  // Reads the Certificate SEQUENCE that comes next; false when it is not
  // one (the fields read so far stay).
  bool Read(ASN1_decoder& decoder);

  // Whether the certificate's validity period holds at `now`.
  bool ValidAt(std::time_t now) const;

  ASN1_Oid keyAlgorithm;
  std::vector<uint8_t> modulus;   // least significant byte first
  std::vector<uint8_t> exponent;  // least significant byte first
  std::vector<uint8_t> issuer;    // the Name's whole DER element
  std::vector<uint8_t> serial;    // the INTEGER's whole DER element
  int32_t kind = kNone;
  // Whether an extended key usage names code signing (the PKIX purpose or
  // one of the two publisher purposes).
  bool codeSigning = false;
  bool hasValidity = false;
  ASN1_TimeRecord notBefore, notAfter;
};

class X509_ExtKeyUsage : public ASN1_Object {
 public:
  bool Decode(ASN1_decoder& decoder) override;
  std::vector<ASN1_Oid> purposes;
};

// Seconds since 1970 of a time record (its zone applied).
std::time_t TimeRecordToUnix(const ASN1_TimeRecord& t);

}  // namespace vx
