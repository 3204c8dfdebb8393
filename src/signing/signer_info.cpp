/*
 * Builds the SignedData as a tree of ASN.1 objects and turns it into bytes with one encoding call
 * at the end of BuildSignedData. DER puts lengths before contents, so the Encode methods run in
 * two modes: with a null stream they only return their size, with a real one they write and return
 * the same size. PKCS7_SignerInfo hashes and signs in the writing mode alone, which is why the key
 * and the content must stay alive until the encoding is done. Both modes have to agree to the
 * byte.
 */
#include "signing/signer_info.h"

#include <cstring>
#include <memory>

#include "signing/indirect_data.h"
#include "signing/openssl_library.h"

namespace vx {

namespace {

// The value of the attribute 1.3.6.1.4.1.311.40.1 that signed code carries.
const uint8_t kSpc40Value[7] = {0x03, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00};
// The two statement values differ only in their last byte. They go into the attribute as they
// stand, with the length 14 given by hand in BuildSignedData.
const uint8_t kIndividualStatement[14] = {0x30, 0x0C, 0x06, 0x0A, 0x2B, 0x06, 0x01,
                                          0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x15};
const uint8_t kCommercialStatement[14] = {0x30, 0x0C, 0x06, 0x0A, 0x2B, 0x06, 0x01,
                                          0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x16};

// BN_clear_free wipes the number before releasing it. It is reached through Crypto(), so a BnPtr
// can hold a number only while libcrypto is loaded.
struct BnFree {
  void operator()(BIGNUM* b) const {
    if (b) Crypto().BN_clear_free(b);
  }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

CountedRef<ASN1_Object> Raw(const void* bytes, int32_t length) {
  return CountedRef<ASN1_Object>(new ASN1_RawObject(bytes, length, false));
}

// A description as UTF-16, high byte first; characters beyond the basic
// plane become surrogate pairs.
std::vector<uint8_t> Utf16BE(const char32_t* text) {
  // The text ends at its first zero character, and neither a terminator nor a byte order mark is
  // written. `text` must not be null; the caller checks that.
  std::vector<uint8_t> out;
  auto unit = [&](uint32_t u) {
    out.push_back(uint8_t(u >> 8));
    out.push_back(uint8_t(u));
  };
  for (const char32_t* p = text; *p; ++p) {
    uint32_t c = uint32_t(*p);
    // Values beyond Unicode and lone surrogates have no valid UTF-16 form and become the
    // replacement character U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      // U+1F600, for example, leaves 0xF600: the upper ten bits 0x3D give 0xD83D, the lower ten
      // 0x200 give 0xDE00, and the bytes are D8 3D DE 00.
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

}  // namespace

// With SHA-1 the algorithm takes 11 bytes and the octet string 2 + 20, so the result is 2 + 33 =
// 35 bytes long. The digest's length is not checked against the chosen algorithm.
std::vector<uint8_t> EncodeDigestInfo(const std::vector<uint8_t>& digest, bool sha1) {
  CountedRef<ASN1_Sequence> algorithm(new ASN1_Sequence(kTagSequence, kFormConstructed));
  algorithm->Add(CountedRef<ASN1_Object>(new ASN1_Oid(sha1 ? oid::kSha1 : oid::kMd5)));
  algorithm->Add(CountedRef<ASN1_Object>(new ASN1_Null()));
  ASN1_Sequence info(kTagSequence, kFormConstructed);
  info.Add(algorithm);
  info.Add(CountedRef<ASN1_Object>(new ASN1_Octet(digest.data(), int32_t(digest.size()), false)));
  return EncodeToVector(info);
}

// Kind 0 follows the certificate. Any value other than 0 and 2 means individual, even for a
// commercial certificate.
bool StatesCommercial(int32_t statementKind, int32_t certificateKind) {
  if (statementKind == 0) return certificateKind == X509_certificate::kCommercial;
  return statementKind == 2;
}

// The values are gathered in a temporary SET, since an attribute is its type followed by a set of
// values. Both parts are measured first because the outer header needs their total.
int32_t PKCS7_Attribute::Encode(OutputStream* out) {
  ASN1_Sequence set(kTagSet, kFormConstructed);
  for (int32_t i = 0; i < values.Count(); ++i) set.Add(values.At(i));
  int32_t content = type.Encode(nullptr) + set.Encode(nullptr);
  int32_t total = ASN1_EncodeHeader(out, kTagSequence, kFormConstructed, content) + content;
  if (out) {
    type.Encode(out);
    set.Encode(out);
  }
  return total;
}

int32_t PKCS7_SignerInfo::EncodeSigned(OutputStream* out) {
  const bool sha1 = digestChoice != 0;
  const int32_t digestLength = sha1 ? 20 : 16;
  // The measuring pass keeps the zeros: only the digest's length counts there, and the content
  // need not be hashed.
  std::vector<uint8_t> contentDigest(size_t(digestLength), 0);
  if (out && content) contentDigest = Digest(content->content, size_t(content->contentLength), sha1);

  int32_t total = ASN1_EncodeInteger(out, 1);
  ASN1_Sequence issuerAndSerial(kTagSequence, kFormConstructed);
  issuerAndSerial.Add(issuer);
  issuerAndSerial.Add(serialNumber);
  total += issuerAndSerial.Encode(out);
  PKCS7_AlgorithmId digestAlgorithm;
  digestAlgorithm.Set(sha1 ? oid::kSha1 : oid::kMd5);
  total += digestAlgorithm.Encode(out);

  std::vector<uint8_t> signedBytes;
  if (authenticatedAttributes.Count() > 0) {
    // The same attributes go into two containers: one with the context tag [0] for the output and
    // one with a SET header for hashing. Only the first header byte differs, 0xA0 against 0x31, so
    // whatever is added to one must be added to the other in the same order.
    ASN1_Sequence attributes(0, kFormContextConstructed);
    ASN1_Sequence signedSet(kTagSet, kFormConstructed);
    CountedRef<PKCS7_Attribute> contentType(new PKCS7_Attribute(oid::kContentType));
    auto* typeCopy = new ASN1_Oid();
    if (content) typeCopy->arcs = content->contentType.arcs;
    contentType->Add(CountedRef<ASN1_Object>(typeCopy));
    // This attribute ties the signature to the content: the signature covers the attributes, and
    // they carry the content's digest.
    CountedRef<PKCS7_Attribute> messageDigest(new PKCS7_Attribute(oid::kMessageDigest));
    messageDigest->Add(CountedRef<ASN1_Object>(new ASN1_Octet(contentDigest.data(), digestLength, false)));
    for (int32_t i = 0; i < authenticatedAttributes.Count(); ++i) {
      attributes.Add(authenticatedAttributes.At(i));
      signedSet.Add(authenticatedAttributes.At(i));
    }
    for (const CountedRef<PKCS7_Attribute>* a : {&contentType, &messageDigest}) {
      attributes.Add(*a);
      signedSet.Add(*a);
    }
    total += attributes.Encode(out);
    // What the signature covers: the same attributes under a SET header.
    if (out) signedBytes = EncodeToVector(signedSet);
  } else if (out) {
    signedBytes = contentDigest;
  }

  PKCS7_AlgorithmId encryption;
  encryption.Set(oid::kRsaEncryption);
  total += encryption.Encode(out);

  const int32_t signatureLength = key ? key->Size() : 0;
  // A missing key fails in the measuring pass already, before Encode has written its header.
  if (signatureLength <= 0) throw error(kAsn1LengthMismatch);
  if (out) {
    std::vector<uint8_t> digest = Digest(signedBytes.data(), signedBytes.size(), sha1);
    std::vector<uint8_t> info = EncodeDigestInfo(digest, sha1);
    std::vector<uint8_t> signature = key->PrivateEncrypt(info.data(), info.size());
    ASN1_Octet value(signature.data(), int32_t(signature.size()), false);
    total += value.Encode(out);
  } else {
    // The signature is as long as the key, so its size is known without signing. A 2048-bit key
    // gives 256 bytes after a 4-byte header, 260 in all.
    total += ASN1_EncodeHeader(nullptr, kTagOctetString, kFormUniversal, signatureLength) + signatureLength;
  }

  // These follow the signature and are not covered by it, so they take no part in signedBytes.
  if (unauthenticatedAttributes.Count() > 0) {
    ASN1_Sequence attributes(1, kFormContextConstructed);
    for (int32_t i = 0; i < unauthenticatedAttributes.Count(); ++i) attributes.Add(unauthenticatedAttributes.At(i));
    total += attributes.Encode(out);
  }
  return total;
}

int32_t PKCS7_SignerInfo::Encode(OutputStream* out) {
  int32_t content = EncodeSigned(nullptr);
  int32_t header = ASN1_EncodeHeader(out, kTagSequence, kFormConstructed, content);
  if (!out) return header + content;
  // The header with the measured length is already out and cannot be corrected, so a different
  // size must end the encoding.
  if (EncodeSigned(out) != content) throw error(kAsn1LengthMismatch);
  return header + content;
}

int32_t BuildSignedData(const std::vector<CountedRef<PKCS7_certificate>>& certificates, const uint8_t* content,
                        int32_t contentLength, bool useSha1, int32_t statementKind, const char32_t* description,
                        const char* link, std::vector<uint8_t>& out, RSA_KEY& key, const X509_certificate** signer) {
  // The signing certificate: the first whose public key is the key's.
  BnPtr modulus(key.Modulus()), exponent(key.PublicExponent());
  const PKCS7_certificate* signing = nullptr;
  for (const auto& c : certificates) {
    // If the key yields no modulus or exponent, each certificate is passed over and the result is
    // kNoCertificateForKey.
    if (!c || !c->x509 || !modulus || !exponent) continue;
    const X509_certificate& x = *c->x509;
    BnPtr n(LittleEndianToBN(x.modulus.data(), int32_t(x.modulus.size())));
    BnPtr e(LittleEndianToBN(x.exponent.data(), int32_t(x.exponent.size())));
    // Comparing as numbers makes leading zero bytes irrelevant. The signer may stand anywhere in
    // the list, for instance after its issuers; of several with the same key the first is taken.
    if (n && e && Crypto().BN_cmp(e.get(), exponent.get()) == 0 && Crypto().BN_cmp(n.get(), modulus.get()) == 0) {
      signing = c.get();
      break;
    }
  }
  if (!signing) return kNoCertificateForKey;
  const X509_certificate& cert = *signing->x509;
  // Set only on a match; otherwise the caller's pointer keeps its old value.
  if (signer) *signer = &cert;

  CountedRef<PKCS7_ContentInfo> info(new PKCS7_ContentInfo());
  info->contentType.Parse(oid::kSpcIndirectData);
  // The bytes are referred to and not copied, so the caller's buffer must stay unchanged until
  // EncodeToVector below returns. The cast is needed only because the field is not const.
  info->content = const_cast<uint8_t*>(content);
  info->contentLength = contentLength;
  info->external = true;
  info->contentTag = kTagSequence;
  info->contentForm = kFormConstructed;

  CountedRef<ASN1_Sequence> opus(new ASN1_Sequence(kTagSequence, kFormConstructed));
  // Held at function level so that the bytes outlast the block below and are still there when the
  // tree is encoded.
  std::vector<uint8_t> descriptionBytes = description ? Utf16BE(description) : std::vector<uint8_t>();
  if (description) {
    // The inner tag has the primitive form because it holds plain characters and no further
    // elements; the outer one is constructed. Without description and link the sequence stays
    // empty, but its attribute is still added.
    CountedRef<ASN1_Sequence> text(new ASN1_Sequence(0, kFormContext));
    text->Add(Raw(descriptionBytes.data(), int32_t(descriptionBytes.size())));
    CountedRef<ASN1_Sequence> programName(new ASN1_Sequence(0, kFormContextConstructed));
    programName->Add(text);
    opus->Add(programName);
  }
  if (link) {
    CountedRef<ASN1_Sequence> url(new ASN1_Sequence(0, kFormContext));
    url->Add(Raw(link, int32_t(std::strlen(link))));
    CountedRef<ASN1_Sequence> moreInfo(new ASN1_Sequence(1, kFormContextConstructed));
    moreInfo->Add(url);
    opus->Add(moreInfo);
  }
  const bool commercial = StatesCommercial(statementKind, cert.kind);

  CountedRef<PKCS7_SignerInfo> signerInfo(new PKCS7_SignerInfo());
  // The signer info and the SignedData share this one object, so the digest is taken over the same
  // bytes that are embedded.
  signerInfo->content = info;
  CountedRef<PKCS7_Attribute> opusAttribute(new PKCS7_Attribute(oid::kSpcOpusInfo));
  opusAttribute->Add(opus);
  CountedRef<PKCS7_Attribute> spc40(new PKCS7_Attribute(oid::kSpc40_1));
  spc40->Add(Raw(kSpc40Value, 7));
  CountedRef<PKCS7_Attribute> statement(new PKCS7_Attribute(oid::kSpcStatementType));
  statement->Add(Raw(commercial ? kCommercialStatement : kIndividualStatement, 14));
  signerInfo->authenticatedAttributes.Append(opusAttribute);
  signerInfo->authenticatedAttributes.Append(spc40);
  signerInfo->authenticatedAttributes.Append(statement);
  signerInfo->digestChoice = useSha1 ? 1 : 0;
  signerInfo->key.Assign(&key, false);
  // Issuer and serial number are taken over in the certificate's own encoding, so that they match
  // it byte for byte when the signer is looked up.
  signerInfo->issuer.Assign(new ASN1_RawObject(cert.issuer.data(), int32_t(cert.issuer.size()), false));
  signerInfo->serialNumber.Assign(new ASN1_RawObject(cert.serial.data(), int32_t(cert.serial.size()), false));

  PKCS7_SignedData signedData;
  signedData.contentInfo = info;
  signedData.signerInfos.Append(signerInfo);
  // The whole list goes in, not just the signer, in the original bytes, because re-encoding could
  // break the signatures on the certificates.
  for (const auto& c : certificates)
    if (c && c->raw) signedData.certificates.Append(Raw(c->raw->data, c->raw->length));
  out = EncodeToVector(signedData);
  return int32_t(out.size());
}

}  // namespace vx
