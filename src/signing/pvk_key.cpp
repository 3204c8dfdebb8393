#include "signing/pvk_key.h"

#include <openssl/core_names.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "signing/openssl_library.h"

namespace vx {

namespace {

constexpr uint32_t kPvkMagic = 0xB0B5F11Eu;
// The largest salt and key blob read: a blob of the largest key is below
// 10 KB.
constexpr uint32_t kPvkMaxField = 65536;

// A byte buffer that is wiped when it goes away.
class SecretBytes {
 public:
  explicit SecretBytes(size_t n) : bytes_(n) {}
  ~SecretBytes() { explicit_bzero(bytes_.data(), bytes_.size()); }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  uint8_t* data() { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

struct BnFree {
  void operator()(BIGNUM* b) const {
    if (b) Crypto().BN_clear_free(b);
  }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

uint32_t LE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Decrypts `in` with RC4 under `key16` into `out`; true when the result
// starts with the 'RSA2' magic. RC4 exists only in libcrypto's legacy
// provider through the EVP calls; the direct calls, kept for old formats
// such as this one, work with any configuration.
bool TryKey(const uint8_t* key16, const uint8_t* in, uint8_t* out, size_t n) {
  const CRYPTO_FUNCTIONS& c = Crypto();
  RC4_KEY schedule;
  c.RC4_set_key(&schedule, 16, key16);
  c.RC4(&schedule, n, in, out);
  explicit_bzero(&schedule, sizeof schedule);
  return n >= 4 && std::memcmp(out, "RSA2", 4) == 0;
}

// A key from its eight numbers (the private ones in wiped memory).
EVP_PKEY* MakeKey(BIGNUM* n, BIGNUM* e, BIGNUM* d, BIGNUM* p, BIGNUM* q, BIGNUM* dp, BIGNUM* dq, BIGNUM* qi) {
  const CRYPTO_FUNCTIONS& c = Crypto();
  OSSL_PARAM_BLD* bld = c.OSSL_PARAM_BLD_new();
  if (!bld) return nullptr;
  EVP_PKEY* pkey = nullptr;
  OSSL_PARAM* params = nullptr;
  bool ok = c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n) &&
            c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e);
  if (ok && d)
    ok = c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_D, d) &&
         c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR1, p) &&
         c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR2, q) &&
         c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT1, dp) &&
         c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT2, dq) &&
         c.OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qi);
  if (ok) params = c.OSSL_PARAM_BLD_to_param(bld);
  EVP_PKEY_CTX* ctx = params ? c.EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr) : nullptr;
  if (ctx && c.EVP_PKEY_fromdata_init(ctx) > 0)
    c.EVP_PKEY_fromdata(ctx, &pkey, d ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params);
  c.EVP_PKEY_CTX_free(ctx);
  // The builder keeps private numbers in a block that this call wipes.
  c.OSSL_PARAM_free(params);
  c.OSSL_PARAM_BLD_free(bld);
  return pkey;
}

}  // namespace

RSA_KEY::~RSA_KEY() { RSAKeyFree(this); }

void RSAKeyFree(RSA_KEY* key) {
  if (!key) return;
  if (key->pkey) Crypto().EVP_PKEY_free(key->pkey);  // clears the private numbers
  key->pkey = nullptr;
}

int32_t RSA_KEY::Size() const { return pkey ? Crypto().EVP_PKEY_get_size(pkey) : 0; }

BIGNUM* RSA_KEY::Modulus() const {
  BIGNUM* n = nullptr;
  if (pkey) Crypto().EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_N, &n);
  return n;
}

BIGNUM* RSA_KEY::PublicExponent() const {
  BIGNUM* e = nullptr;
  if (pkey) Crypto().EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_E, &e);
  return e;
}

std::vector<uint8_t> RSA_KEY::PrivateEncrypt(const uint8_t* data, size_t length) const {
  std::vector<uint8_t> signature(size_t(std::max(Size(), 0)));
  size_t n = signature.size();
  if (!pkey) throw error(kPvkBadBlob);
  const CRYPTO_FUNCTIONS& c = Crypto();
  EVP_PKEY_CTX* ctx = c.EVP_PKEY_CTX_new(pkey, nullptr);
  // No digest is set: the DigestInfo is padded (PKCS #1 type 1) and
  // signed as it stands.
  bool ok = ctx && c.EVP_PKEY_sign_init(ctx) > 0 && c.EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
            c.EVP_PKEY_sign(ctx, signature.data(), &n, data, length) > 0;
  c.EVP_PKEY_CTX_free(ctx);
  if (!ok || n != signature.size()) throw error(kPvkBadBlob);
  return signature;
}

bool RSA_KEY::VerifyRaw(const uint8_t* data, size_t length, const uint8_t* signature, size_t signatureLength) const {
  if (!pkey) return false;
  const CRYPTO_FUNCTIONS& c = Crypto();
  EVP_PKEY_CTX* ctx = c.EVP_PKEY_CTX_new(pkey, nullptr);
  bool ok = ctx && c.EVP_PKEY_verify_init(ctx) > 0 && c.EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
            c.EVP_PKEY_verify(ctx, signature, signatureLength, data, length) == 1;
  c.EVP_PKEY_CTX_free(ctx);
  return ok;
}

bool RSA_KEY::SetPublic(const std::vector<uint8_t>& modulusLE, const std::vector<uint8_t>& exponentLE) {
  RSAKeyFree(this);
  BnPtr n(LittleEndianToBN(modulusLE.data(), int32_t(modulusLE.size())));
  BnPtr e(LittleEndianToBN(exponentLE.data(), int32_t(exponentLE.size())));
  if (!n || !e) return false;
  pkey = MakeKey(n.get(), e.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return pkey != nullptr;
}

BIGNUM* LittleEndianToBN(const uint8_t* bytes, int32_t length, bool secret) {
  if (length < 0) return nullptr;
  const CRYPTO_FUNCTIONS& c = Crypto();
  SecretBytes reversed(size_t(std::max(length, 1)));
  for (int32_t i = 0; i < length; ++i) reversed.data()[i] = bytes[length - 1 - i];
  BIGNUM* bn = secret ? c.BN_secure_new() : c.BN_new();
  if (!bn) return nullptr;
  if (!c.BN_bin2bn(reversed.data(), length, bn)) {
    c.BN_clear_free(bn);
    return nullptr;
  }
  return bn;
}

int32_t ReadPVKPrivateKey(InputStream* input, const char* password, RSA_KEY* key, bool* weak) {
  if (weak) *weak = false;
  const size_t P = password ? std::strlen(password) : 0;
  try {
    uint8_t header[24];
    input->Read(header, 4);
    if (LE32(header) != kPvkMagic) return kPvkNotPvk;
    input->Read(header + 4, 4);
    if (LE32(header + 4) != 0) return kPvkNotPvk;
    input->Read(header + 8, 16);
    const uint32_t S = LE32(header + 16), K = LE32(header + 20);
    if (K == 0) return kPvkNotPvk;
    // Declared lengths are checked against the file before anything is
    // allocated for them.
    int32_t remaining = input->Remaining();
    if (S > kPvkMaxField || K > kPvkMaxField || (remaining >= 0 && uint64_t(S) + K > uint64_t(remaining)))
      return kPvkNotPvk;
    if (S == 0 && P == 0) return kPvkNotPvk;
    SecretBytes saltAndPassword(S + P);
    if (S) input->Read(saltAndPassword.data(), int32_t(S));
    SecretBytes blob(K);
    input->Read(blob.data(), int32_t(K));
    if (K < 12) return kPvkBadBlob;
    if (P) std::memcpy(saltAndPassword.data() + S, password, P);
    SecretBytes digest(SHA_DIGEST_LENGTH);
    Crypto().SHA1(saltAndPassword.data(), saltAndPassword.size(), digest.data());
    SecretBytes plain(K - 8);
    bool opened = TryKey(digest.data(), blob.data() + 8, plain.data(), K - 8);
    if (!opened) {
      // The export-grade form: 40 bits of the digest, 88 zero bits.
      uint8_t weakKey[16] = {};
      std::memcpy(weakKey, digest.data(), 5);
      opened = TryKey(weakKey, blob.data() + 8, plain.data(), K - 8);
      explicit_bzero(weakKey, sizeof weakKey);
      if (!opened) return kPvkBadPassword;
      if (weak) *weak = true;
    }
    std::memcpy(blob.data() + 8, plain.data(), K - 8);
    if (!key || K < 20) return kPvkBadBlob;
    const uint8_t* b = blob.data();
    const uint32_t bits = LE32(b + 12);
    if (bits == 0 || bits > kPvkMaxBits) return kPvkBadBlob;
    const uint64_t L = bits / 8, H = bits / 16;
    // What is read below: the modulus and the private exponent (L bytes
    // each) and five numbers of H bytes.
    if (20 + 2 * L + 5 * H > K) return kPvkBadBlob;
    BnPtr e(Crypto().BN_new());
    if (!e || !Crypto().BN_set_word(e.get(), LE32(b + 16))) return kPvkBadBlob;
    const uint8_t* at = b + 20;
    auto next = [&](uint64_t n, bool secret) {
      BIGNUM* bn = LittleEndianToBN(at, int32_t(n), secret);
      at += n;
      return BnPtr(bn);
    };
    BnPtr n = next(L, false);
    BnPtr p = next(H, true), q = next(H, true), dp = next(H, true), dq = next(H, true), qi = next(H, true);
    BnPtr d = next(L, true);
    if (!n || !p || !q || !dp || !dq || !qi || !d) return kPvkBadBlob;
    RSAKeyFree(key);
    key->pkey = MakeKey(n.get(), e.get(), d.get(), p.get(), q.get(), dp.get(), dq.get(), qi.get());
    return key->pkey ? kPvkOk : kPvkBadBlob;
  } catch (const error& e) {
    if (e.code == kCryptoUnavailable) return kCryptoUnavailable;
    return kPvkNotPvk;  // the file ended before its declared parts
  }
}

}  // namespace vx
