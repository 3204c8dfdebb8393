/*
 * Converts PKCS #7 signature structures to and from their ASN.1 bytes. Encoding is done in two
 * passes through the same methods: with a null stream they only measure, because a header must
 * state the length of what follows it, and with a real stream they write and return the same
 * total. Decoding walks a BER_decoder, pairing Enter with Leave, and turns a thrown error into
 * false, after which the object may be half filled. SignedData drives the rest: it passes elements
 * to the content info, certificate and signer info decoders, and when encoding asks the signer
 * infos which digests to list.
 */
#include "signing/pkcs7.h"

#include <cstdlib>

namespace vx {

namespace {

// A complete element, tag 05 and length 00. Identifiers point at these shared bytes instead of
// owning a copy, so they must not be written through that pointer.
const uint8_t kNullParameters[2] = {kTagNull, 0};

// Takes the next element off the decoder, header included, so the copy can later be decoded again
// or written back unchanged. It throws instead of answering false, which lets the Decode methods
// rely on their one catch.
CountedRef<ASN1_RawObject> CopyRaw(ASN1_decoder& d) {
  CountedRef<ASN1_RawObject> raw(new ASN1_RawObject());
  if (!raw->Decode(d)) throw error(kAsn1Unexpected);
  return raw;
}

}  // namespace

// The stream is attached to the caller's bytes, so they must stay valid for the duration of the
// call. The bytes must start with the element's own header.
bool DecodeFromMemory(ASN1_Object& object, const uint8_t* bytes, int32_t length) {
  MemoryStream m;
  m.Attach(bytes, length);
  BER_decoder d(&m);
  return object.Decode(d);
}

// ----------------------------------------------------------- algorithm id

void PKCS7_AlgorithmId::Set(const char* oidText) {
  algorithm.Parse(oidText);
  // Frees earlier parameters while their old ownership flag still holds; external is set only
  // afterwards, to mark the static bytes as borrowed.
  parameters.FreeData();
  parameters.data = const_cast<uint8_t*>(kNullParameters);
  parameters.length = 2;
  parameters.external = true;
}

int32_t PKCS7_AlgorithmId::Encode(OutputStream* out) {
  // For SHA-1 the OID takes 7 bytes and the NULL 2, so content is 9 and the total, with a two-byte
  // header, is 11.
  int32_t content = algorithm.Encode(nullptr) + parameters.EncodeAsStored(nullptr);
  int32_t total = ASN1_EncodeHeader(out, kTagSequence, kFormConstructed, content) + content;
  if (out) {
    algorithm.Encode(out);
    parameters.EncodeAsStored(out);
  }
  return total;
}

// ----------------------------------------------------------- content info

void PKCS7_ContentInfo::FreeContent() {
  // Owned content came from MemoryStream::Detach in Decode and is released with free; external
  // content belongs to someone else and is only forgotten.
  if (content && !external) std::free(content);
  content = nullptr;
  contentLength = 0;
}

// Sizes are built from the inside out: c is the content element, e adds the [0] wrapper, o is the
// type OID, and the outer SEQUENCE encloses o + e.
int32_t PKCS7_ContentInfo::Encode(OutputStream* out) {
  ASN1_RawObject inner(contentTag, contentForm);
  inner.data = content;
  inner.length = contentLength;
  // Makes the temporary object a borrower, since the bytes still belong to this content info.
  inner.external = true;
  int32_t c = inner.Encode(nullptr);
  int32_t e = c + ASN1_EncodeHeader(nullptr, 0, kFormContextConstructed, c);
  int32_t o = contentType.Encode(nullptr);
  int32_t total = o + e + ASN1_EncodeHeader(nullptr, kTagSequence, kFormConstructed, o + e);
  if (!out) return total;
  int32_t written = ASN1_EncodeHeader(out, kTagSequence, kFormConstructed, o + e);
  written += contentType.Encode(out);
  written += ASN1_EncodeHeader(out, 0, kFormContextConstructed, c);
  written += inner.Encode(out);
  if (written != total) throw error(kAsn1LengthMismatch);
  return total;
}

bool PKCS7_ContentInfo::Decode(ASN1_decoder& d) {
  try {
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    d.ReadOid(contentType);
    int32_t tag = 0, form = 0;
    // The content is optional: when nothing follows the OID, this is still a valid content info,
    // with a null pointer and length 0.
    if (!d.Peek(tag, form)) {
      // Must come before external changes, because FreeContent reads that flag to decide whether
      // the old buffer is freed.
      FreeContent();
      external = true;
      contentTag = kTagOctetString;
      contentForm = kFormUniversal;
      d.Leave();
      return true;
    }
    if (tag != 0 || form != kFormContextConstructed) throw error(kAsn1Unexpected);
    d.Enter();
    FreeContent();
    // The element is copied with its header, so -1 keeps Encode from putting a second header in
    // front of it.
    contentTag = -1;
    contentForm = 0;
    MemoryStream m;
    m.Allocate(MemoryStream::kGrowStep);
    int32_t n = d.CopyElement(&m);
    content = m.Detach();
    contentLength = n;
    external = false;
    // The [0] wrapper may hold exactly one element; a second one makes the decode fail.
    if (d.Peek(tag, form)) throw error(kAsn1Unexpected);
    d.Leave();
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

// ------------------------------------------------------------ signed data

int32_t PKCS7_SignedData::EncodeContent(OutputStream* out) {
  int32_t total = ASN1_EncodeInteger(out, 1);
  // The digest set is derived from the signer infos, so several signers with the same digest give
  // one entry. Two SHA-1 signers and one MD5 signer list MD5, then SHA-1.
  bool md5 = false, sha1 = false;
  for (int32_t i = 0; i < signerInfos.Count(); ++i)
    if (auto* s = dynamic_cast<PKCS7_SignerInfoBase*>(signerInfos.At(i).get())) {
      if (s->DigestChoice())
        sha1 = true;
      else
        md5 = true;
    }
  PKCS7_AlgorithmId md5Id, sha1Id;
  md5Id.Set(oid::kMd5);
  sha1Id.Set(oid::kSha1);
  int32_t algorithms = (md5 ? md5Id.Encode(nullptr) : 0) + (sha1 ? sha1Id.Encode(nullptr) : 0);
  total += ASN1_EncodeHeader(out, kTagSet, kFormConstructed, algorithms) + algorithms;
  if (out) {
    if (md5) md5Id.Encode(out);
    if (sha1) sha1Id.Encode(out);
  }
  if (contentInfo) total += contentInfo->Encode(out);
  // Writes one list under its tag and returns its size, header included. Empty certificate and CRL
  // lists are left out, but the signer info SET is required and is written even when empty.
  auto list = [&](RefArray<ASN1_Object>& items, int32_t tag, bool always) {
    if (!always && items.Count() == 0) return 0;
    int32_t content = 0;
    for (int32_t i = 0; i < items.Count(); ++i) content += items.At(i)->Encode(nullptr);
    int32_t n = ASN1_EncodeHeader(out, tag, tag == kTagSet ? kFormConstructed : kFormContextConstructed, content);
    if (out)
      for (int32_t i = 0; i < items.Count(); ++i) items.At(i)->Encode(out);
    return n + content;
  };
  total += list(certificates, 0, false);
  total += list(crls, 1, false);
  total += list(signerInfos, kTagSet, true);
  return total;
}

// Wraps the content in four layers, measured inside out. With c = 200, the long-form headers take
// 3 bytes each: s = 203, e = 206, the 11-byte OID makes t = 217, and the total is 220.
int32_t PKCS7_SignedData::Encode(OutputStream* out) {
  int32_t c = EncodeContent(nullptr);
  int32_t s = c + ASN1_EncodeHeader(nullptr, kTagSequence, kFormConstructed, c);
  int32_t e = s + ASN1_EncodeHeader(nullptr, 0, kFormContextConstructed, s);
  int32_t t = e + contentType.Encode(nullptr);
  int32_t total = t + ASN1_EncodeHeader(nullptr, kTagSequence, kFormConstructed, t);
  if (!out) return total;
  int32_t written = ASN1_EncodeHeader(out, kTagSequence, kFormConstructed, t);
  written += contentType.Encode(out);
  written += ASN1_EncodeHeader(out, 0, kFormContextConstructed, s);
  written += ASN1_EncodeHeader(out, kTagSequence, kFormConstructed, c);
  written += EncodeContent(out);
  // Catches a measuring pass that disagrees with the writing pass, which would leave wrong lengths
  // in the headers. By then the bytes are already in the stream.
  if (written != total) throw error(kAsn1LengthMismatch);
  return total;
}

bool PKCS7_SignedData::Decode(ASN1_decoder& d) {
  // Clears earlier results first, so a reused object cannot mix old signers or certificates with
  // new ones, even when decoding fails.
  contentType.arcs.clear();
  contentInfo.Release();
  certificates.RemoveAll();
  crls.RemoveAll();
  signerInfos.RemoveAll();
  try {
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    d.ReadOid(contentType);
    if (!contentType.Equals(oid::kSignedData)) throw error(kAsn1NotSignedData);
    d.Expect(0, kFormContextConstructed);
    d.Enter();
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    if (d.ReadInteger() != 1) throw error(kAsn1BadVersion);
    d.Expect(kTagSet, kFormConstructed);
    // The digest algorithm set is not kept; EncodeContent rebuilds it from the signer infos.
    d.Skip();
    d.Expect(kTagSequence, kFormConstructed);
    auto* info = new PKCS7_ContentInfo();
    // The reference takes ownership before decoding starts, so a throw below does not leak the
    // object.
    contentInfo.Assign(info);
    if (!info->Decode(d)) throw error(kAsn1BadContentInfo);
    int32_t tag = 0, form = 0;
    if (!d.Peek(tag, form)) throw error(kAsn1Unexpected);
    if (tag != 0 || form != kFormContextConstructed) return true;
    d.Enter();
    while (d.Peek(tag, form)) {
      // A plain certificate is a SEQUENCE and an extended one is tagged [0]; other elements in the
      // list are stepped over.
      if ((tag == kTagSequence && form == kFormConstructed) || (tag == 0 && form == kFormContextConstructed)) {
        CountedRef<PKCS7_certificate> c(new PKCS7_certificate());
        if (c->Decode(d)) certificates.Append(c);
      } else {
        d.Skip();
      }
    }
    d.Leave();
    if (!d.Peek(tag, form)) throw error(kAsn1Unexpected);
    if (tag == 1 && form == kFormContextConstructed) {
      d.Skip();
      if (!d.Peek(tag, form)) throw error(kAsn1Unexpected);
    }
    d.Expect(kTagSet, kFormConstructed);
    d.Enter();
    while (d.Peek(tag, form)) {
      if (tag == kTagSequence && form == kFormConstructed) {
        // Decoded from a copy, so that one that fails half way leaves the
        // decoder at the next signer info.
        CountedRef<ASN1_RawObject> whole = CopyRaw(d);
        CountedRef<PKCS7_EncodedSignerInfo> s(new PKCS7_EncodedSignerInfo());
        if (DecodeFromMemory(*s, whole->data, whole->length)) signerInfos.Append(s);
      } else {
        d.Skip();
      }
    }
    // The four calls close, in order, the signer info SET, the SignedData SEQUENCE, the [0]
    // wrapper and the outer SEQUENCE.
    d.Leave();
    d.Leave();
    d.Leave();
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

// ------------------------------------------------- encoded signer info

int32_t PKCS7_EncodedSignerInfo::Encode(OutputStream* out) {
  // The array order is the field order of the encoding and must not change. Absent optional fields
  // are null and skipped, and the stored bytes go out unchanged, so attributes covered by a
  // signature keep their exact encoding.
  const CountedRef<ASN1_RawObject>* parts[] = {&version,
                                               &issuerAndSerial,
                                               &digestAlgorithm,
                                               &authenticatedAttributes,
                                               &digestEncryptionAlgorithm,
                                               &encryptedDigest,
                                               &unauthenticatedAttributes};
  int32_t content = 0;
  for (auto* p : parts)
    if (*p) content += (*p)->EncodeAsStored(nullptr);
  int32_t total = ASN1_EncodeHeader(out, kTagSequence, kFormConstructed, content) + content;
  if (out)
    for (auto* p : parts)
      if (*p) (*p)->EncodeAsStored(out);
  return total;
}

bool PKCS7_EncodedSignerInfo::Decode(ASN1_decoder& d) {
  try {
    d.Expect(kTagSequence, kFormConstructed);
    d.Enter();
    // Expect only checks the next element without consuming it, so CopyRaw still receives it
    // whole.
    d.Expect(kTagInteger, kFormUniversal);
    version = CopyRaw(d);
    d.Expect(kTagSequence, kFormConstructed);
    issuerAndSerial = CopyRaw(d);
    if (!d.NextIs(kTagSequence, kFormConstructed)) throw error(-1);
    digestAlgorithm = CopyRaw(d);
    {
      // Looks inside the algorithm through a second decoder over the copy, leaving d already at
      // the next field. The result is what DigestChoice reports; a digest other than MD5 or SHA-1
      // rejects the signer info.
      MemoryStream m;
      m.Attach(digestAlgorithm->data, digestAlgorithm->length);
      BER_decoder a(&m);
      a.Expect(kTagSequence, kFormConstructed);
      a.Enter();
      ASN1_Oid id;
      a.ReadOid(id);
      if (id.Equals(oid::kMd5))
        digest = 0;
      else if (id.Equals(oid::kSha1))
        digest = 1;
      else
        throw error(kAsn1BadDigest);
    }
    if (d.NextIs(0, kFormContextConstructed)) authenticatedAttributes = CopyRaw(d);
    d.Expect(kTagSequence, kFormConstructed);
    digestEncryptionAlgorithm = CopyRaw(d);
    d.Expect(kTagOctetString, kFormUniversal);
    encryptedDigest = CopyRaw(d);
    if (d.NextIs(1, kFormContextConstructed)) unauthenticatedAttributes = CopyRaw(d);
    int32_t tag = 0, form = 0;
    // Nothing may follow the optional [1] attributes.
    if (d.Peek(tag, form)) throw error(kAsn1Unexpected);
    d.Leave();
    return true;
  } catch (const error&) {
    return false;
  }
}

// ------------------------------------------------------------ certificate

int32_t PKCS7_certificate::Encode(OutputStream* out) { return raw ? raw->Encode(out) : 0; }

bool PKCS7_certificate::Decode(ASN1_decoder& d) {
  try {
    int32_t tag = 0, form = 0;
    if (!d.Peek(tag, form)) return false;
    const bool extended = tag == 0 && form == kFormContextConstructed;
    if (!(tag == kTagSequence && form == kFormConstructed) && !extended) {
      d.Skip();
      return false;
    }
    raw.Assign(new ASN1_RawObject());
    // The whole element is taken from d before it is parsed, so a certificate that fails below
    // still leaves the caller's loop at the next list entry.
    if (!raw->Decode(d)) return false;
    MemoryStream m;
    m.Attach(raw->data, raw->length);
    BER_decoder c(&m);
    if (extended) {
      // An extended certificate: [0] { info { version 0, certificate ... } ... }.
      c.Enter();
      c.Expect(kTagSequence, kFormConstructed);
      c.Enter();
      if (c.ReadInteger() != 0) throw error(kAsn1BadVersion);
      c.Expect(kTagSequence, kFormConstructed);
    }
    x509.Assign(new X509_certificate());
    // In both forms c now stands at the certificate's own SEQUENCE, while raw keeps the full
    // element, extended wrapper included, for encoding.
    return x509->Read(c);
  } catch (const error&) {
    return false;
  }
}

}  // namespace vx
