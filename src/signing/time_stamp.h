// Time stamping a font signature: the signature value is sent to a
// time-stamping service over HTTP or HTTPS, and the service's signer info
// is added to the signature as a countersignature, after checking that it
// signs our signature value with the key of the certificate it comes with.
// A time stamp that fails leaves the signature valid but unstamped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signing/asn1.h"
#include "signing/sign_font.h"

namespace vx {

// The DER request: SEQUENCE { time-stamp request OID, ContentInfo { data,
// [0] { OCTET STRING value } } }.
class TimeStampRequest : public ASN1_Object {
 public:
  TimeStampRequest(const uint8_t* bytes, int32_t length) : bytes_(bytes), length_(length) {}
  uint32_t GetType() const override { return FourCC(" TSR"); }
  int32_t Encode(OutputStream* out) override;

 private:
  const uint8_t* bytes_;
  int32_t length_;
};

// The request body: the base64 text of the DER request in lines of 72
// characters separated by CR LF.
std::string EncodeTimeStampRequest(const uint8_t* value, int32_t length);

// Re-encodes `signature` (the DER from BuildSignedData) into `out` with a
// countersignature when the service at `address` gave a good one. -1 when
// address is null or the signature has not the expected shape; otherwise
// the length of `out`. `problem` tells why no countersignature was added.
int32_t TimeStampSignature(const std::vector<uint8_t>& signature, std::vector<uint8_t>& out, const char* address,
                           std::string* problem, const TIMESTAMP_LIMITS& limits = TIMESTAMP_LIMITS());

// Adds to `into` every certificate of `from` that it does not hold yet.
// Two certificates are the same only with the same issuer and the same
// serial number: serial numbers are unique per issuer only.
void MergeCertificates(RefArray<ASN1_Object>& into, const RefArray<ASN1_Object>& from);

// Checks a service's reply (the DER of a SignedData) against our signature
// value and gives its signer info and certificates; "" when it is a good
// countersignature, else why not.
std::string CheckTimeStampReply(const std::vector<uint8_t>& reply, const uint8_t* signatureValue,
                                int32_t signatureLength);

}  // namespace vx
