// PKCS #7 structures, certificate reading, the indirect data content and
// the assembly of a signature, against certificates that openssl makes.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <fstream>

#include "signing/indirect_data.h"
#include "signing/pkcs7.h"
#include "signing/pvk_key.h"
#include "signing/signer_info.h"
#include "signing/streams.h"
#include "signing/time_stamp.h"
#include "signing_test_util.h"
#include "support/file_contents.h"
#include "support/signing_keys.h"

using namespace vx;
using vxtest::Encoded;
using vxtest::Hex;
using vxtest::TestKeys;
using vxtest::ToHex;

namespace {

// A certificate of the signer's key made for one test (PEM in, DER out).
std::vector<uint8_t> Certificate(const std::string& name, const std::vector<std::string>& extra) {
  // The name becomes two file names in the shared key folder, so two certificates with the same
  // name would overwrite each other.
  std::string pem = (TestKeys().dir / (name + ".pem")).string();
  std::string der = (TestKeys().dir / (name + ".cer")).string();
  // Each certificate made here signs itself with the one signer's key. They differ only in what
  // `extra` adds, and the issuer is the certificate's own subject.
  std::vector<std::string> args{"req", "-x509", "-new", "-key", TestKeys().keyPem, "-sha256", "-days", "30"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"-out", pem});
  // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns a
  // value. After a failure the caller still gets whatever the file gives.
  EXPECT_TRUE(vxtest::Openssl(args));
  EXPECT_TRUE(vxtest::Openssl({"x509", "-in", pem, "-outform", "DER", "-out", der}));
  return ReadBytes(der);
}

// Gives an empty reference when the bytes do not decode, so callers test the result itself for
// acceptance or refusal.
CountedRef<PKCS7_certificate> Parsed(const std::vector<uint8_t>& der) {
  CountedRef<PKCS7_certificate> c(new PKCS7_certificate());
  if (!DecodeFromMemory(*c, der.data(), int32_t(der.size()))) c.Release();
  return c;
}

// The key is read from its file on first use and then shared by the tests of this process. A
// failed reading leaves it unset, so the next call tries again.
RSA_KEY& SignerKey() {
  static RSA_KEY key;
  if (!key.IsSet()) {
    FileStream f;
    f.Open(TestKeys().pvk);
    EXPECT_EQ(ReadPVKPrivateKey(&f, vxtest::kKeyPassword, &key), kPvkOk);
  }
  return key;
}

// Whether `needle` occurs in `hay`.
bool Contains(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle) {
  // An empty needle is found at the start of any non-empty hay, so the answer means something only
  // for a needle that holds bytes.
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

}  // namespace

TEST(Pkcs7, ContentInfoAndSignedDataEncoding) {
  PKCS7_ContentInfo info;
  info.contentType.Parse(oid::kData);
  std::vector<uint8_t> bytes = Hex("01 02 03");
  // The content is the vector's own memory, not a copy made here, so `bytes` has to live until the
  // encoding below is done.
  info.content = bytes.data();
  info.contentLength = 3;
  info.external = true;
  // The lengths add up from the inside: 5 bytes of OCTET STRING, 2 for the [0] header and 11 for
  // the object identifier make 18, the 0x12 of the outer SEQUENCE.
  EXPECT_EQ(Encoded(info), "30 12 06 09 2A 86 48 86 F7 0D 01 07 01 A0 05 04 03 01 02 03");
  // A content info without content reads back and writes [0] with an
  // empty OCTET STRING.
  std::vector<uint8_t> bare = Hex("30 0B 06 09 2A 86 48 86 F7 0D 01 07 01");
  PKCS7_ContentInfo empty;
  ASSERT_TRUE(DecodeFromMemory(empty, bare.data(), int32_t(bare.size())));
  // Reading and writing is not byte for byte here: the four bytes A0 02 04 00 are added, and the
  // outer length grows from 0x0B to 0x0F.
  EXPECT_EQ(Encoded(empty), "30 0F 06 09 2A 86 48 86 F7 0D 01 07 01 A0 02 04 00");

  // The digest algorithms of the signers, MD5 before SHA-1.
  PKCS7_SignedData data;
  auto* inner = new PKCS7_ContentInfo();
  inner->contentType.Parse(oid::kData);
  data.contentInfo.Assign(inner);
  for (int digest : {1, 0}) {
    auto* s = new PKCS7_EncodedSignerInfo();
    s->digest = digest;
    data.signerInfos.Append(CountedRef<ASN1_Object>(s));
  }
  std::string hex = Encoded(data);
  // The SET holds 14 bytes for MD5 and 11 for SHA-1, together 25 = 0x19.
  EXPECT_NE(hex.find("31 19 30 0C 06 08 2A 86 48 86 F7 0D 02 05 05 00 30 09 06 05 2B 0E 03 02 1A 05 00"),
            std::string::npos)
      << hex;
  // A list with a real certificate needs a two-byte length, which shows as A0 82. The [0] of the
  // content info cannot be mistaken for it, since its content is empty and its length is a single
  // byte.
  EXPECT_EQ(hex.find(" A0 82"), std::string::npos);  // no certificate list
}

TEST(Pkcs7, CertificateFilesReadBack) {
  std::vector<uint8_t> spc = ReadBytes(TestKeys().spc);
  PKCS7_SignedData chain;
  ASSERT_TRUE(DecodeFromMemory(chain, spc.data(), int32_t(spc.size())));
  // A certificate file of this kind is a SignedData that only carries certificates, hence one
  // certificate and no signer.
  ASSERT_EQ(chain.certificates.Count(), 1);
  EXPECT_EQ(chain.signerInfos.Count(), 0);
  auto* cert = static_cast<PKCS7_certificate*>(chain.certificates.At(0).get());
  // Written again, the certificate is the bytes it was read from.
  std::vector<uint8_t> der = ReadBytes(TestKeys().certDer);
  // The issuer's signature covers the exact bytes of a certificate, so an encoding that differed
  // in even one byte would no longer verify.
  EXPECT_EQ(EncodeToVector(*cert), der);
  const X509_certificate& x = *cert->x509;
  // Issuer and serial are kept as whole DER elements with tag and length (0x30 SEQUENCE, 0x02
  // INTEGER), while the exponent below is the bare number without a header.
  EXPECT_EQ(x.issuer.front(), 0x30);
  EXPECT_TRUE(Contains(der, x.issuer));
  EXPECT_EQ(x.serial.front(), 0x02);
  EXPECT_EQ(x.exponent, Hex("01 00 01"));
  // The modulus, read least significant byte first, is the key's.
  BIGNUM* n = LittleEndianToBN(x.modulus.data(), int32_t(x.modulus.size()));
  // Both numbers are freed below, so Modulus() has to give the caller a number of its own. The key
  // is static and signs again in later tests.
  BIGNUM* k = SignerKey().Modulus();
  EXPECT_EQ(BN_cmp(n, k), 0);
  BN_free(n);
  BN_free(k);
  // The two fields are independent: a certificate can allow code signing and still have no
  // individual or commercial kind.
  EXPECT_TRUE(x.codeSigning);
  EXPECT_EQ(x.kind, X509_certificate::kNone);

  // A SignedData of another content type, or of another version, is refused.
  std::vector<uint8_t> other = spc;
  // Index 14 is the last byte of the content type: 4 bytes of outer header, 2 of identifier
  // header, then the ninth identifier byte. This counts on an outer length written in the form 82
  // xx xx.
  other[14] = 0x01;  // ...07 02 -> ...07 01
  PKCS7_SignedData refused;
  EXPECT_FALSE(DecodeFromMemory(refused, other.data(), int32_t(other.size())));
}

TEST(Pkcs7, CodeSigningPurposes) {
  // In the second case the commercial purpose comes first and the individual one after it, yet
  // commercial is the result: the last purpose read does not simply win. A purpose other than code
  // signing leaves both fields unset.
  struct {
    const char* name;
    const char* usage;
    int32_t kind;
    bool codeSigning;
  } cases[] = {
      {"individual", "extendedKeyUsage=1.3.6.1.4.1.311.2.1.21", X509_certificate::kIndividual, true},
      {"both", "extendedKeyUsage=1.3.6.1.4.1.311.2.1.22,1.3.6.1.4.1.311.2.1.21", X509_certificate::kCommercial, true},
      {"server", "extendedKeyUsage=serverAuth", X509_certificate::kNone, false},
  };
  for (const auto& c : cases) {
    // The extended key usage stands after other extensions.
    auto cert = Parsed(
        Certificate(c.name, {"-subj", "/CN=Purpose", "-addext", "keyUsage=digitalSignature", "-addext", c.usage}));
    ASSERT_TRUE(cert) << c.name;
    EXPECT_EQ(cert->x509->kind, c.kind) << c.name;
    EXPECT_EQ(cert->x509->codeSigning, c.codeSigning) << c.name;
  }
  // This certificate needs a key of its own, as the helper above always uses the RSA key. With
  // -nodes the new key is written unencrypted, so openssl asks for no pass phrase.
  std::string ec = (TestKeys().dir / "ec.pem").string();
  std::string ecDer = (TestKeys().dir / "ec.cer").string();
  ASSERT_TRUE(vxtest::Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                               "-keyout", (TestKeys().dir / "ec.key").string(), "-subj", "/CN=EC", "-out", ec}));
  ASSERT_TRUE(vxtest::Openssl({"x509", "-in", ec, "-outform", "DER", "-out", ecDer}));
  EXPECT_FALSE(Parsed(ReadBytes(ecDer)));  // only RSA keys sign here
}

TEST(IndirectData, DigestContent) {
  const std::string data = "abc";
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const std::string prefix =
      "30 2C 06 0A 2B 06 01 04 01 82 37 02 01 1C A2 1E 80 1C 00 3C 00 3C 00 3C 00 4F 00 62 00 73 00 6F 00 6C 00 65 "
      "00 74 00 65 00 3E 00 3E 00 3E ";
  for (bool sha1 : {true, false}) {
    // With a null buffer the call only measures; the second call writes into a buffer of just that
    // size. The prefix is 46 bytes (2 of header and 0x2C = 44), to which SHA-1 adds 35 and MD5 34.
    int32_t n = BuildDigestInfo(bytes, 3, sha1, nullptr, 0);
    EXPECT_EQ(n, sha1 ? 81 : 80);
    std::vector<uint8_t> out(static_cast<size_t>(n));
    EXPECT_EQ(BuildDigestInfo(bytes, 3, sha1, out.data(), n), n);
    std::string expected =
        prefix + (sha1 ? "30 21 30 09 06 05 2B 0E 03 02 1A 05 00 04 14 A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 "
                         "6C 9C D0 D8 9D"
                       : "30 20 30 0C 06 08 2A 86 48 86 F7 0D 02 05 05 00 04 10 90 01 50 98 3C D2 4F B0 D6 96 3F 7D "
                         "28 E1 7F 72");
    EXPECT_EQ(ToHex(out), expected);
  }
  std::vector<uint8_t> small(80);
  // SHA-1 needs 81 bytes, so a buffer of 80 is one short. The call must throw and not give back a
  // truncated structure.
  EXPECT_EQ(vxtest::ThrownCode([&] { BuildDigestInfo(bytes, 3, true, small.data(), 80); }), kStreamFull);
}

TEST(SignatureAssembly, SignerInfoAndCertificates) {
  std::vector<uint8_t> content(81, 0x5A);
  // The signer's certificate second: it still signs, and both travel.
  std::vector<uint8_t> otherKeyCert;
  {
    std::string pem = (TestKeys().dir / "foreign.pem").string(), der = (TestKeys().dir / "foreign.cer").string();
    // The foreign certificate is RSA too and decodes well, so only its different key can keep it
    // from being chosen as the signer's.
    ASSERT_TRUE(vxtest::Openssl({"req", "-x509", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                 (TestKeys().dir / "foreign.key").string(), "-subj", "/CN=Foreign", "-out", pem}));
    ASSERT_TRUE(vxtest::Openssl({"x509", "-in", pem, "-outform", "DER", "-out", der}));
    otherKeyCert = ReadBytes(der);
  }
  auto signer = Parsed(ReadBytes(TestKeys().certDer));
  std::vector<CountedRef<PKCS7_certificate>> list{Parsed(otherKeyCert), signer};
  std::vector<uint8_t> out;
  const X509_certificate* used = nullptr;
  ASSERT_GT(BuildSignedData(list, content.data(), 81, true, 0, U"Ab", nullptr, out, SignerKey(), &used), 0);
  // `used` points at the certificate object in the list, not at a copy, so it is valid only as
  // long as that certificate lives.
  EXPECT_EQ(used, signer->x509.get());
  EXPECT_TRUE(Contains(out, Hex("30 08 A0 06 80 04 00 41 00 62")));  // opus info: the name, no link
  EXPECT_TRUE(Contains(out, Hex("04 82 01 00")));                    // a 2048-bit signature
  PKCS7_SignedData back;
  ASSERT_TRUE(DecodeFromMemory(back, out.data(), int32_t(out.size())));
  EXPECT_EQ(back.certificates.Count(), 2);
  auto* info = static_cast<PKCS7_EncodedSignerInfo*>(back.signerInfos.At(0).get());
  std::vector<uint8_t> issuerAndSerial(info->issuerAndSerial->data,
                                       info->issuerAndSerial->data + info->issuerAndSerial->length);
  // A verifier finds the signer's certificate by this issuer and serial, so it must name the
  // second certificate in the list and not the first.
  EXPECT_TRUE(Contains(issuerAndSerial, signer->x509->serial));
  // Written again, a decoded signature is the same bytes.
  EXPECT_EQ(EncodeToVector(back), out);
  // The attributes in their order: opus info, 311.40.1, statement type,
  // content type, message digest.
  std::vector<uint8_t> attributes(info->authenticatedAttributes->data,
                                  info->authenticatedAttributes->data + info->authenticatedAttributes->length);
  std::vector<size_t> at;
  for (const char* id : {"2B 06 01 04 01 82 37 02 01 0C", "2B 06 01 04 01 82 37 28 01", "2B 06 01 04 01 82 37 02 01 0B",
                         "2A 86 48 86 F7 0D 01 09 03", "2A 86 48 86 F7 0D 01 09 04"}) {
    std::vector<uint8_t> needle = Hex(id);
    at.push_back(
        size_t(std::search(attributes.begin(), attributes.end(), needle.begin(), needle.end()) - attributes.begin()));
  }
  // A search without a match gives the end position. If an earlier attribute is absent, its
  // position exceeds that of a later one found and the order check fails; if the last is absent,
  // the comparison below fails. Together they prove that all five are there.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  EXPECT_LT(at.back(), attributes.size());

  std::vector<CountedRef<PKCS7_certificate>> foreignOnly{Parsed(otherKeyCert)};
  EXPECT_EQ(BuildSignedData(foreignOnly, content.data(), 81, true, 0, nullptr, nullptr, out, SignerKey()),
            kNoCertificateForKey);
}

TEST(SignatureAssembly, StatementTypes) {
  // A certificate without a code-signing purpose is stated individual.
  struct {
    // Statement 0 follows the certificate, 1 states individual and 2 states commercial whatever
    // the certificate says.
    int32_t statement, certificate;
    bool commercial;
  } cases[] = {{0, X509_certificate::kNone, false},
               {0, X509_certificate::kIndividual, false},
               {0, X509_certificate::kCommercial, true},
               {1, X509_certificate::kCommercial, false},
               {2, X509_certificate::kNone, true}};
  for (const auto& c : cases) EXPECT_EQ(StatesCommercial(c.statement, c.certificate), c.commercial);
}

TEST(TimeStamp, RequestLayout) {
  std::vector<uint8_t> value(256, 0xC5);
  TimeStampRequest request(value.data(), 256);
  std::vector<uint8_t> der = EncodeToVector(request);
  // The whole is 4 header bytes and 0x0123 = 291 more: 12 for an object identifier and 279 for the
  // content info, which wraps the 256-byte value.
  ASSERT_EQ(der.size(), 295u);
  EXPECT_EQ(ToHex(std::vector<uint8_t>(der.begin(), der.begin() + 4)), "30 82 01 23");
  EXPECT_TRUE(Contains(der, Hex("30 82 01 13 06 09 2A 86 48 86 F7 0D 01 07 01 A0 82 01 04 04 82 01 00")));
  std::string text = EncodeTimeStampRequest(value.data(), 256);
  // 295 bytes make 99 groups of three, the last one padded, so 396 characters. At 72 to a line
  // that is six lines with five breaks between them and none at the end.
  EXPECT_EQ(text.size(), 396u + 5 * 2);
  EXPECT_EQ(text.find("\r\n"), 72u);
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
}

TEST(TimeStamp, CertificatesAreTheSameByIssuerAndSerial) {
  // Two issuers that both gave out serial number 7, and one certificate
  // that is already there.
  auto a = Parsed(Certificate("serial-a", {"-subj", "/CN=Issuer A", "-set_serial", "7"}));
  auto b = Parsed(Certificate("serial-b", {"-subj", "/CN=Issuer B", "-set_serial", "7"}));
  ASSERT_TRUE(a && b);
  // Equal serials are a condition of the test: only then does the issuer alone tell the two
  // certificates apart.
  ASSERT_EQ(a->x509->serial, b->x509->serial);
  RefArray<ASN1_Object> ours, reply;
  ours.Append(a);
  reply.Append(a);
  reply.Append(b);
  MergeCertificates(ours, reply);
  // Comparing by serial alone would leave one certificate here, and not comparing at all would
  // leave three.
  ASSERT_EQ(ours.Count(), 2);
  EXPECT_EQ(ours.At(1).get(), b.get());
}
