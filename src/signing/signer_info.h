// Assembling a font signature: the PKCS #7 SignedData in the form of
// signed code (an SPC indirect data content, a signer info with publisher
// attributes beside the content type and message digest, the signer's
// certificates), with the RSA signature computed while the signer info is
// written.
#pragma once

#include <cstdint>
#include <vector>

#include "signing/asn1.h"
#include "signing/pkcs7.h"
#include "signing/pvk_key.h"

namespace vx {

// No certificate of the list holds the key's public key.
inline constexpr int32_t kNoCertificateForKey = -5801;

class PKCS7_Attribute : public ASN1_Object {
 public:
  explicit PKCS7_Attribute(const char* typeOid = nullptr) {
    if (typeOid) type.Parse(typeOid);
  }
  uint32_t GetType() const override { return FourCC("P7AT"); }
  int32_t Encode(OutputStream* out) override;
  void Add(const CountedRef<ASN1_Object>& value) { values.Append(value); }

  ASN1_Oid type;
  RefArray<ASN1_Object> values;
};

class PKCS7_SignerInfo : public PKCS7_SignerInfoBase {
 public:
  uint32_t GetType() const override { return FourCC("P7SI"); }
  // The whole SignerInfo element; writing it signs.
  int32_t Encode(OutputStream* out) override;
  // The element's contents without its own header.
  int32_t EncodeSigned(OutputStream* out);
  int32_t DigestChoice() const override { return digestChoice; }

  CountedRef<PKCS7_ContentInfo> content;
  CountedRef<RSA_KEY> key;  // not owned
  CountedRef<ASN1_RawObject> issuer;
  CountedRef<ASN1_RawObject> serialNumber;
  RefArray<PKCS7_Attribute> authenticatedAttributes;
  RefArray<PKCS7_Attribute> unauthenticatedAttributes;
  int32_t digestChoice = 0;  // non-zero: SHA-1
};

// The DER of DigestInfo { { algorithm, NULL }, digest }: what an RSA
// signature of signed data covers.
std::vector<uint8_t> EncodeDigestInfo(const std::vector<uint8_t>& digest, bool sha1);

// The statement type a signature states for a statement kind (0: the
// certificate's own, 1 individual, 2 commercial) and the certificate's
// purpose. Commercial only where asked for or where the certificate
// carries the commercial purpose.
bool StatesCommercial(int32_t statementKind, int32_t certificateKind);

// Builds and encodes the SignedData (the signature block of a DSIG table)
// over `content` (the output of BuildDigestInfo). Returns the length put
// in `out`, or -5801 when no certificate carries the key; `signer` then
// names the certificate that signs. Encoder errors pass as `error`.
int32_t BuildSignedData(const std::vector<CountedRef<PKCS7_certificate>>& certificates, const uint8_t* content,
                        int32_t contentLength, bool useSha1, int32_t statementKind, const char32_t* description,
                        const char* link, std::vector<uint8_t>& out, RSA_KEY& key,
                        const X509_certificate** signer = nullptr);

}  // namespace vx
