/*
 * Builds the bytes that a font signature covers: a fixed description of font data followed by the
 * digest of the font. BuildDigestInfo hashes the input with Digest, puts algorithm and result into
 * the ASN.1 object and has it encode itself, either into the caller's buffer or, with no stream,
 * just to learn the length. The hashing goes through the run-time OpenSSL table, so a library that
 * cannot be loaded surfaces here as a thrown error.
 */
#include "signing/indirect_data.h"

#include "signing/openssl_library.h"

namespace vx {

namespace {

// "<<<Obsolete>>>" in big-endian UTF-16: the file name of an SpcLink,
// which font signatures leave at this traditional text.
const uint8_t kObsolete[28] = {0, '<', 0, '<', 0, '<', 0, 'O', 0, 'b', 0, 's', 0, 'o',
                               0, 'l', 0, 'e', 0, 't', 0, 'e', 0, '>', 0, '>', 0, '>'};

}  // namespace

std::vector<uint8_t> Digest(const uint8_t* data, size_t length, bool useSha1) {
  std::vector<uint8_t> d(useSha1 ? SHA_DIGEST_LENGTH : 16);
  const CRYPTO_FUNCTIONS& c = Crypto();
  if (useSha1) {
    c.SHA1(data, length, d.data());
  } else {
    unsigned int n = 0;
    // MD5 can be refused by OpenSSL's configuration, so both the result and the length are checked
    // before the digest is used.
    if (!c.EVP_Digest(data, length, d.data(), &n, c.EVP_md5(), nullptr) || n != 16) throw error(kAsn1BadDigest);
  }
  return d;
}

int32_t ASN1_spcIndirectDataContext::Encode(OutputStream* out) {
  // data: SEQUENCE { font-data OID, [2] { [0] "<<<Obsolete>>>" } }
  CountedRef<ASN1_Sequence> link(new ASN1_Sequence(2, kFormContextConstructed));
  CountedRef<ASN1_Sequence> file(new ASN1_Sequence(0, kFormContext));
  // 28 bytes are the 14 characters of the text at two bytes each.
  file->Add(CountedRef<ASN1_Object>(new ASN1_RawObject(kObsolete, 28, false)));
  link->Add(file);
  ASN1_Sequence data(kTagSequence, kFormConstructed);
  data.Add(CountedRef<ASN1_Object>(new ASN1_Oid(oid::kSpcFontData)));
  data.Add(link);
  // messageDigest: SEQUENCE { SEQUENCE { algorithm, NULL }, OCTET STRING digest }
  CountedRef<ASN1_Sequence> algorithm(new ASN1_Sequence(kTagSequence, kFormConstructed));
  if (digestAlgorithm) algorithm->Add(digestAlgorithm);
  algorithm->Add(CountedRef<ASN1_Object>(new ASN1_Null()));
  ASN1_Sequence message(kTagSequence, kFormConstructed);
  message.Add(algorithm);
  message.Add(CountedRef<ASN1_Object>(new ASN1_Octet(digest.data(), int32_t(digest.size()), false)));
  // The stream receives the parts in this order, and the sum is the length of both together.
  return data.Encode(out) + message.Encode(out);
}

int32_t BuildDigestInfo(const uint8_t* data, int32_t length, bool useSha1, uint8_t* out, int32_t capacity) {
  ASN1_spcIndirectDataContext content;
  content.digestAlgorithm.Assign(new ASN1_Oid(useSha1 ? oid::kSha1 : oid::kMd5));
  content.digest = Digest(data, size_t(length), useSha1);
  // The caller can measure first and then call again with a buffer of that size; the data is
  // hashed both times.
  if (!out) return content.Encode(nullptr);
  MemoryStream m;
  m.Attach(out, capacity);
  return content.Encode(&m);
}

}  // namespace vx
