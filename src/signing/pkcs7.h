// The PKCS #7 structures of a signature: algorithm identifiers, content
// infos, SignedData with its certificate, CRL and signer-info lists, a
// signer info kept as the raw encodings of its fields (as a time-stamping
// service sends it), and a certificate kept as read together with its
// parsed form. Decoding answers false on malformed input; a certificate or
// signer info that fails is left out of its list.
#pragma once

#include <cstdint>
#include <vector>

#include "signing/asn1.h"
#include "signing/ber_decoder.h"
#include "signing/x509.h"

namespace vx {

class PKCS7_AlgorithmId {
 public:
  virtual ~PKCS7_AlgorithmId() = default;
  virtual uint32_t GetType() const { return FourCC("P7AI"); }
  virtual int32_t Encode(OutputStream* out);
  // The identifier with NULL parameters (05 00).
  void Set(const char* oidText);

  ASN1_Oid algorithm;
  ASN1_RawObject parameters{-1, 0};
};

class PKCS7_ContentInfo : public ASN1_Object {
 public:
  PKCS7_ContentInfo() = default;
  ~PKCS7_ContentInfo() override { FreeContent(); }
  PKCS7_ContentInfo(const PKCS7_ContentInfo&) = delete;
  PKCS7_ContentInfo& operator=(const PKCS7_ContentInfo&) = delete;
  uint32_t GetType() const override { return FourCC("P7CI"); }
  int32_t Encode(OutputStream* out) override;
  bool Decode(ASN1_decoder& decoder) override;
  void FreeContent();

  ASN1_Oid contentType;
  uint8_t* content = nullptr;
  int32_t contentLength = 0;
  bool external = false;
  int32_t contentTag = kTagOctetString;  // -1: the bytes carry their own header
  int32_t contentForm = kFormUniversal;
};

// What SignedData asks of every kind of signer info.
class PKCS7_SignerInfoBase : public ASN1_Object {
 public:
  // Non-zero for SHA-1, zero for MD5.
  virtual int32_t DigestChoice() const = 0;
};

class PKCS7_SignedData : public ASN1_Object {
 public:
  PKCS7_SignedData() : contentType(oid::kSignedData) {}
  uint32_t GetType() const override { return FourCC("P7SD"); }
  // The outer ContentInfo with the SignedData inside.
  int32_t Encode(OutputStream* out) override;
  int32_t EncodeContent(OutputStream* out);
  bool Decode(ASN1_decoder& decoder) override;

  ASN1_Oid contentType;
  CountedRef<ASN1_Object> contentInfo;
  RefArray<ASN1_Object> certificates;
  RefArray<ASN1_Object> crls;
  RefArray<ASN1_Object> signerInfos;
};

class PKCS7_EncodedSignerInfo : public PKCS7_SignerInfoBase {
 public:
  uint32_t GetType() const override { return FourCC("P7ES"); }
  int32_t Encode(OutputStream* out) override;
  bool Decode(ASN1_decoder& decoder) override;
  int32_t DigestChoice() const override { return digest; }

  CountedRef<ASN1_RawObject> version;
  CountedRef<ASN1_RawObject> issuerAndSerial;
  CountedRef<ASN1_RawObject> digestAlgorithm;
  CountedRef<ASN1_RawObject> authenticatedAttributes;  // may be null
  CountedRef<ASN1_RawObject> digestEncryptionAlgorithm;
  CountedRef<ASN1_RawObject> encryptedDigest;
  CountedRef<ASN1_RawObject> unauthenticatedAttributes;  // may be null
  int32_t digest = 0;                                    // 0 MD5, 1 SHA-1
};

class PKCS7_certificate : public ASN1_Object {
 public:
  uint32_t GetType() const override { return FourCC("P7EC"); }
  int32_t Encode(OutputStream* out) override;
  bool Decode(ASN1_decoder& decoder) override;

  CountedRef<ASN1_RawObject> raw;
  CountedRef<X509_certificate> x509;
};

// Reads a whole DER or BER element held in memory with a decoder over it;
// true when `object` decoded.
bool DecodeFromMemory(ASN1_Object& object, const uint8_t* bytes, int32_t length);

}  // namespace vx
