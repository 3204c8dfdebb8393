// Reading PVK key files: real files that openssl writes, and hand-made
// ones whose lengths lie.
#define OPENSSL_SUPPRESS_DEPRECATED 1  // RC4, to encrypt the hand-made blobs

#include "signing/pvk_key.h"

#include <gtest/gtest.h>
#include <openssl/rc4.h>
#include <openssl/sha.h>

#include <cstring>
#include <fstream>

#include "signing/streams.h"
#include "support/file_contents.h"
#include "support/signing_keys.h"

using namespace vx;
using vxtest::kKeyPassword;
using vxtest::TestKeys;

namespace {

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A PVK file with a 16-byte salt whose blob (after the 8-byte header)
// holds `body`, encrypted under `password` with the strong key. `declared`
// overrides the blob length in the header.
std::vector<uint8_t> MakePvk(const std::vector<uint8_t>& body, const char* password, int64_t declared = -1) {
  std::vector<uint8_t> salt(16, 0x42);
  std::vector<uint8_t> out;
  PutLE32(out, 0xB0B5F11E);
  PutLE32(out, 0);
  PutLE32(out, 2);
  PutLE32(out, 1);
  PutLE32(out, uint32_t(salt.size()));
  PutLE32(out, declared >= 0 ? uint32_t(declared) : uint32_t(8 + body.size()));
  out.insert(out.end(), salt.begin(), salt.end());
  std::vector<uint8_t> keyText(salt);
  keyText.insert(keyText.end(), password, password + std::strlen(password));
  uint8_t digest[20];
  SHA1(keyText.data(), keyText.size(), digest);
  // RC4 is deprecated in OpenSSL 3, but the old key files use it; the
  // define above does not help when OpenSSL's headers came in earlier.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  RC4_KEY rc4;
  RC4_set_key(&rc4, 16, digest);
  std::vector<uint8_t> sealed(body.size());
  RC4(&rc4, body.size(), body.data(), sealed.data());
#pragma GCC diagnostic pop
  const uint8_t header[8] = {7, 2, 0, 0, 0, 0xA4, 0, 0};
  out.insert(out.end(), header, header + 8);
  out.insert(out.end(), sealed.begin(), sealed.end());
  return out;
}

// The decrypted part of a blob: 'RSA2', a bit length, an exponent and
// `numbers` bytes of key numbers.
std::vector<uint8_t> Body(uint32_t bits, size_t numbers) {
  std::vector<uint8_t> b = {'R', 'S', 'A', '2'};
  PutLE32(b, bits);
  PutLE32(b, 65537);
  b.resize(b.size() + numbers, 0x33);
  return b;
}

int32_t Read(const std::vector<uint8_t>& file, const char* password, RSA_KEY* key, bool* weak = nullptr) {
  MemoryStream m;
  m.Attach(file.data(), int32_t(file.size()));
  return ReadPVKPrivateKey(&m, password, key, weak);
}

}  // namespace

TEST(PvkKey, FilesOfOpenssl) {
  ASSERT_TRUE(TestKeys().ok);
  RSA_KEY key;
  bool weak = true;
  ASSERT_EQ(Read(ReadBytes(TestKeys().pvk), kKeyPassword, &key, &weak), kPvkOk);
  EXPECT_FALSE(weak);
  EXPECT_EQ(key.Size(), 256);
  // The 40-bit form opens with the same password, on the second key.
  ASSERT_EQ(Read(ReadBytes(TestKeys().pvkWeak), kKeyPassword, &key, &weak), kPvkOk);
  EXPECT_TRUE(weak);
  EXPECT_EQ(key.Size(), 256);  // the second reading replaced the first key
  EXPECT_EQ(Read(ReadBytes(TestKeys().pvk), "wrong", &key), kPvkBadPassword);
  // Without encryption there is no salt: no password is refused as not a
  // usable file, any password fails to open the blob.
  EXPECT_EQ(Read(ReadBytes(TestKeys().pvkNone), "", &key), kPvkNotPvk);
  EXPECT_EQ(Read(ReadBytes(TestKeys().pvkNone), kKeyPassword, &key), kPvkBadPassword);
  EXPECT_EQ(Read(ReadBytes(TestKeys().pvk), kKeyPassword, nullptr), kPvkBadBlob);
}

TEST(PvkKey, HeadersAndLengthsThatLie) {
  RSA_KEY key;
  std::vector<uint8_t> good = MakePvk(Body(1024, 20 + 2 * 128 + 5 * 64 - 12), "pw");
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 0x1F;
  std::vector<uint8_t> reserved = good;
  reserved[4] = 1;
  std::vector<uint8_t> noBlob = good;
  std::memset(noBlob.data() + 20, 0, 4);
  struct {
    const char* what;
    std::vector<uint8_t> file;
    int32_t result;
  } cases[] = {
      {"wrong magic", badMagic, kPvkNotPvk},
      {"reserved field", reserved, kPvkNotPvk},
      {"empty blob", noBlob, kPvkNotPvk},
      // Lengths beyond the file are refused before anything is allocated.
      {"blob past the end", MakePvk(Body(1024, 40), "pw", 0x7FFFFFF0), kPvkNotPvk},
      {"file cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), kPvkNotPvk},
      {"blob too short for the magic", MakePvk({'R', 'S'}, "pw"), kPvkBadBlob},
      {"blob without its header fields", MakePvk({'R', 'S', 'A', '2', 0, 4}, "pw"), kPvkBadBlob},
      // 1032 bits: 129-byte modulus and private exponent, 64-byte primes.
      // What is read is 2 x 129 + 5 x 64 = 578 bytes, 2 more than nine
      // times 64: a blob sized by the latter is too short.
      {"numbers counted short", MakePvk(Body(1032, 9 * 64), "pw"), kPvkBadBlob},
      {"one byte short", MakePvk(Body(1032, 2 * 129 + 5 * 64 - 1), "pw"), kPvkBadBlob},
      {"huge bit length", MakePvk(Body(0x7FFFFFF8, 64), "pw"), kPvkBadBlob},
      {"no bits", MakePvk(Body(0, 64), "pw"), kPvkBadBlob},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.file, "pw", &key), c.result) << c.what;
  EXPECT_EQ(Read(good, "other", &key), kPvkBadPassword);
}
