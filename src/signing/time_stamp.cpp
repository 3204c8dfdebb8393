/*
 * Gets a countersignature for a font signature and builds it into the signature's DER.
 * TimeStampSignature decodes the signature, posts its signature value as base64 text and decodes
 * the answer; CheckTimeStampReply has to accept that answer before anything from it enters our
 * SignedData. The check compares the service's message digest with our value, looks up the
 * certificate that the signer info names and verifies the RSA signature with its key. Once the
 * signature's own shape is accepted, a later failure is reported as text and the signature is
 * re-encoded without a stamp.
 */
#include "signing/time_stamp.h"

#include <cstring>

#include "framework/progress/status_dlg.h"
#include "signing/ber_decoder.h"
#include "signing/http_post.h"
#include "signing/indirect_data.h"
#include "signing/mime_base64.h"
#include "signing/pkcs7.h"
#include "signing/pvk_key.h"
#include "signing/signer_info.h"

namespace vx {

namespace {

std::vector<uint8_t> Bytes(const ASN1_RawObject& raw) { return std::vector<uint8_t>(raw.data, raw.data + raw.length); }

// The issuer Name and serial INTEGER elements of an IssuerAndSerialNumber.
void SplitIssuerAndSerial(const ASN1_RawObject& raw, std::vector<uint8_t>& issuer, std::vector<uint8_t>& serial) {
  MemoryStream m;
  m.Attach(raw.data, raw.length);
  BER_decoder d(&m);
  d.Expect(kTagSequence, kFormConstructed);
  d.Enter();
  // The issuer comes first, then the serial number. Both are copied with tag and length, the form
  // X509_certificate keeps them in, so FindCertificate can compare them byte by byte.
  for (std::vector<uint8_t>* part : {&issuer, &serial}) {
    MemoryStream out;
    out.Allocate(256);
    int32_t n = d.CopyElement(&out);
    part->assign(out.data, out.data + n);
  }
}

// The messageDigest value among a signer info's [0] attributes (empty
// when it has none).
std::vector<uint8_t> MessageDigestOf(const ASN1_RawObject& attributes) {
  MemoryStream m;
  m.Attach(attributes.data, attributes.length);
  BER_decoder d(&m);
  d.Expect(0, kFormContextConstructed);
  d.Enter();
  std::vector<uint8_t> found;
  int32_t tag = 0, form = 0;
  // Each attribute is a SEQUENCE of a type OID and a SET of values. Just the first value is looked
  // at, and both Leave calls step out of SET and SEQUENCE whether it was read or not. If the
  // attribute occurs twice, the last one counts.
  while (d.Peek(tag, form)) {
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    ASN1_Oid type;
    d.ReadOid(type);
    d.Expect(kTagSet, kFormConstructed);
    d.Enter();
    if (type.Equals(oid::kMessageDigest) && d.NextIs(kTagOctetString, kFormUniversal)) {
      // Called without a buffer, ReadBytes gives the length; the second call reads the content.
      std::vector<uint8_t> value(static_cast<size_t>(d.ReadBytes(nullptr, 0)));
      d.ReadBytes(value.data(), int32_t(value.size()));
      found = value;
    }
    d.Leave();
    d.Leave();
  }
  d.Leave();
  return found;
}

// The certificate of a list named by issuer and serial number.
const PKCS7_certificate* FindCertificate(const RefArray<ASN1_Object>& list, const std::vector<uint8_t>& issuer,
                                         const std::vector<uint8_t>& serial) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    const ASN1_Object* entry = list.At(i).get();
    // The list holds base-class references, so the type code has to match before the static_cast.
    if (!entry || entry->GetType() != FourCC("P7EC")) continue;
    auto* c = static_cast<const PKCS7_certificate*>(entry);
    if (c->x509 && c->x509->issuer == issuer && c->x509->serial == serial) return c;
  }
  return nullptr;
}

// Returns the reason of the first check that fails, or an empty string. The decoding helpers can
// throw; CheckTimeStampReply turns that into a message.
std::string CheckReply(PKCS7_SignedData& reply, const uint8_t* value, int32_t length) {
  if (reply.signerInfos.Count() != 1) return "the service's answer does not hold exactly one signer";
  ASN1_Object* entry = reply.signerInfos.At(0).get();
  if (!entry || entry->GetType() != FourCC("P7ES")) return "the service's answer does not hold exactly one signer";
  auto& signer = *static_cast<PKCS7_EncodedSignerInfo*>(entry);
  if (!signer.authenticatedAttributes || !signer.encryptedDigest)
    return "the service's countersignature carries no signed attributes";
  // The countersignature must sign our signature value ...
  const bool sha1 = signer.digest != 0;
  // Both digests use the algorithm named in the signer info. Without a messageDigest attribute the
  // left side is an empty vector, which equals no digest, so that case is refused here too.
  if (MessageDigestOf(*signer.authenticatedAttributes) != Digest(value, size_t(length), sha1))
    return "the service's countersignature does not belong to this signature";
  // ... with the key of the certificate it names.
  std::vector<uint8_t> issuer, serial;
  SplitIssuerAndSerial(*signer.issuerAndSerial, issuer, serial);
  const PKCS7_certificate* certificate = FindCertificate(reply.certificates, issuer, serial);
  if (!certificate) return "the service's answer lacks the certificate of its countersignature";
  RSA_KEY publicKey;
  if (!publicKey.SetPublic(certificate->x509->modulus, certificate->x509->exponent))
    return "the service's certificate holds no usable key";
  std::vector<uint8_t> signedSet = Bytes(*signer.authenticatedAttributes);
  // The raw bytes begin with the [0] tag, 0xA0. Both tags take one byte and length and content are
  // the same, so overwriting byte 0 of a copy gives the signed form without re-encoding, and the
  // reply stays as received.
  signedSet[0] = 0x31;  // the attributes are signed as a SET
  // An RSA signature of this kind covers a DigestInfo, the algorithm identifier together with the
  // digest, so the same structure is rebuilt for the comparison.
  std::vector<uint8_t> info = EncodeDigestInfo(Digest(signedSet.data(), signedSet.size(), sha1), sha1);
  // encryptedDigest holds the whole OCTET STRING element; reading it through a decoder leaves the
  // bare signature bytes.
  ASN1_Octet signature;
  {
    MemoryStream m;
    m.Attach(signer.encryptedDigest->data, signer.encryptedDigest->length);
    signature.ReadDirect(&m);
  }
  if (!publicKey.VerifyRaw(info.data(), info.size(), signature.data, size_t(signature.length)))
    return "the service's countersignature does not verify";
  return "";
}

}  // namespace

// Builds the tree from the inside out and encodes it in one go. The request holds a pointer to the
// value and no copy, so the caller's bytes must live until this has run.
int32_t TimeStampRequest::Encode(OutputStream* out) {
  CountedRef<ASN1_Sequence> octets(new ASN1_Sequence(0, kFormContextConstructed));
  octets->Add(CountedRef<ASN1_Object>(new ASN1_Octet(bytes_, length_, false)));
  CountedRef<ASN1_Sequence> content(new ASN1_Sequence(kTagSequence, kFormConstructed));
  content->Add(CountedRef<ASN1_Object>(new ASN1_Oid(oid::kData)));
  content->Add(octets);
  ASN1_Sequence request(kTagSequence, kFormConstructed);
  request.Add(CountedRef<ASN1_Object>(new ASN1_Oid(oid::kTimeStampRequest)));
  request.Add(content);
  return request.Encode(out);
}

std::string EncodeTimeStampRequest(const uint8_t* value, int32_t length) {
  TimeStampRequest request(value, length);
  std::vector<uint8_t> der = EncodeToVector(request);
  Base64LineEncoder encoder;
  encoder.Start(der.data(), int32_t(der.size()));
  std::string text;
  // The separator goes before each line except the first, so the text does not end in CR LF. A
  // request of 100 bytes gives 136 base64 characters: lines of 72 and 64 and one separator, 138
  // bytes in all.
  for (const char* line = encoder.NextLine(); line; line = encoder.NextLine()) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  encoder.Finish();
  return text;
}

void MergeCertificates(RefArray<ASN1_Object>& into, const RefArray<ASN1_Object>& from) {
  for (int32_t i = 0; i < from.Count(); ++i) {
    const CountedRef<ASN1_Object>& entry = from.At(i);
    if (!entry || entry->GetType() != FourCC("P7EC")) continue;
    auto* c = static_cast<PKCS7_certificate*>(entry.get());
    // The search sees entries appended earlier in this loop, so a certificate that occurs twice in
    // `from` is added once.
    if (!FindCertificate(into, c->x509->issuer, c->x509->serial)) into.Append(entry);
  }
}

std::string CheckTimeStampReply(const std::vector<uint8_t>& reply, const uint8_t* value, int32_t length) {
  PKCS7_SignedData signedData;
  // An empty reply is refused first, because its data pointer may be null.
  if (reply.empty() || !DecodeFromMemory(signedData, reply.data(), int32_t(reply.size())))
    return "the service's answer is not a time stamp";
  // Decoding the outer structure does not open the raw elements inside it. CheckReply does that
  // for the attributes, the issuer and serial number and the signature, and their errors arrive
  // here.
  try {
    return CheckReply(signedData, value, length);
  } catch (const error&) {
    return "the service's countersignature is malformed";
  }
}

int32_t TimeStampSignature(const std::vector<uint8_t>& signature, std::vector<uint8_t>& out, const char* address,
                           std::string* problem, const TIMESTAMP_LIMITS& limits) {
  std::string ignored;
  std::string& why = problem ? *problem : ignored;
  why.clear();
  // This return leaves the reason empty; the other two that give -1 set one. `out` is untouched in
  // all three.
  if (!address) return -1;
  PKCS7_SignedData ours;
  if (!DecodeFromMemory(ours, signature.data(), int32_t(signature.size())) || ours.signerInfos.Count() != 1 ||
      ours.signerInfos.At(0)->GetType() != FourCC("P7ES")) {
    why = "the signature cannot be time-stamped";
    return -1;
  }
  auto& signer = *static_cast<PKCS7_EncodedSignerInfo*>(ours.signerInfos.At(0).get());
  if (!signer.encryptedDigest || signer.encryptedDigest->GetType() != FourCC(" RAW")) {
    why = "the signature cannot be time-stamped";
    return -1;
  }
  // The service is sent the bare signature bytes, without the OCTET STRING header, and CheckReply
  // digests the same bytes.
  ASN1_Octet value;
  {
    MemoryStream m;
    m.Attach(signer.encryptedDigest->data, signer.encryptedDigest->length);
    value.ReadDirect(&m);
  }

  HTTP_LIMITS http;
  http.timeoutMs = limits.timeoutMs;
  http.maxBody = limits.maxReply;
  http.maxRedirects = limits.maxRedirects;
  std::string request = EncodeTimeStampRequest(value.data, value.length);
  HTTP_REPLY reply;
  CStatusDlg::Begin();
  CStatusDlg::SetTitle("Time-stamping the signature");
  CStatusDlg::SetIndeterminate(1);
  why = HttpPost(address, request,
                 {{"Content-Type", "application/octet-stream"},
                  {"Content-Length", std::to_string(request.size())},
                  {"Accept", "application/octet-stream"}},
                 http, reply);
  CStatusDlg::End();

  if (why.empty()) {
    std::vector<uint8_t> decoded = DecodeTimeStampReply(reply.body);
    why = CheckTimeStampReply(decoded, value.data, value.length);
    if (why.empty()) {
      // CheckTimeStampReply keeps its decoded object to itself, so the accepted bytes are decoded
      // again. The check has established that they hold exactly one signer, which makes At(0)
      // valid below.
      PKCS7_SignedData stamp;
      DecodeFromMemory(stamp, decoded.data(), int32_t(decoded.size()));
      MergeCertificates(ours.certificates, stamp.certificates);
      PKCS7_Attribute countersignature(oid::kCounterSignature);
      countersignature.Add(stamp.signerInfos.At(0));
      ASN1_Sequence unauthenticated(1, kFormContextConstructed);
      unauthenticated.Add(CountedRef<ASN1_Object>(&countersignature, false));
      // The [1] element refers to the local countersignature, so it is turned into bytes inside
      // this block. The signer info then holds those bytes in place of any unauthenticated
      // attributes it had.
      std::vector<uint8_t> encoded = EncodeToVector(unauthenticated);
      signer.unauthenticatedAttributes.Assign(new ASN1_RawObject(encoded.data(), int32_t(encoded.size()), true));
    }
  }
  // Reached with and without a stamp, so a positive length does not mean that one was added;
  // `problem` tells.
  out = EncodeToVector(ours);
  return int32_t(out.size());
}

}  // namespace vx
