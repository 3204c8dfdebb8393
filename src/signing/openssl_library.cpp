/*
 * Loads libcrypto and libssl at run time and hands out tables of their functions, so a program can
 * start without OpenSSL and fail only where it is needed. One process-wide state, guarded by a
 * mutex, remembers for each library its file name, the outcome of the attempt and the table. The
 * first request opens the file and looks up the names; later ones return the stored table or the
 * stored reason. Changing the names resets this memory, and the next request loads again.
 */
#include "signing/openssl_library.h"

#include <dlfcn.h>

#include <mutex>

#include "signing/streams.h"

namespace vx {

namespace {

// Two steps are needed: the # operator does not expand its argument, so a single macro would yield
// the text OPENSSL_SHLIB_VERSION instead of its number.
#define VX_OPENSSL_TEXT2(x) #x
#define VX_OPENSSL_TEXT(x) VX_OPENSSL_TEXT2(x)
constexpr const char kCryptoSoname[] = "libcrypto.so." VX_OPENSSL_TEXT(OPENSSL_SHLIB_VERSION);
constexpr const char kTlsSoname[] = "libssl.so." VX_OPENSSL_TEXT(OPENSSL_SHLIB_VERSION);
#undef VX_OPENSSL_TEXT
#undef VX_OPENSSL_TEXT2

// One library: its handle is kept for the life of the process (a table
// handed out earlier may still be in use), and a failed load is tried
// again only after the names change.
template <typename FUNCTIONS>
struct LOADED {
  explicit LOADED(const char* file) : name(file) {}
  std::string name;
  bool tried = false;
  // Null until a load succeeds, then points into this same object, which therefore must not be
  // moved or copied.
  const FUNCTIONS* functions = nullptr;
  FUNCTIONS table{};
  std::string why;
};

struct STATE {
  std::mutex mutex;
  LOADED<CRYPTO_FUNCTIONS> crypto{kCryptoSoname};
  LOADED<TLS_FUNCTIONS> tls{kTlsSoname};
};

// Built on first use, which the language makes safe among threads, and at the same address from
// then on.
STATE& State() {
  static STATE state;
  return state;
}

// Resolves `name` into `fn`; on failure notes the first missing name.
class RESOLVER {
 public:
  RESOLVER(void* handle, const std::string& file) : handle_(handle), file_(file) {}
  template <typename T>
  void operator()(T& fn, const char* name) {
    fn = reinterpret_cast<T>(dlsym(handle_, name));
    // The lookup goes on after a miss, but the message names just the first one.
    if (!fn && missing_.empty()) missing_ = name;
  }
  // "" when every name was found.
  std::string Problem() const { return missing_.empty() ? "" : file_ + " lacks " + missing_; }

 private:
  void* handle_;
  std::string file_;
  std::string missing_;
};

void* Open(const std::string& name, std::string* why) {
  // RTLD_NOW makes unresolved references fail here and not at a later call; RTLD_LOCAL keeps the
  // symbols from serving other libraries in the process.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror also clears its message, so it is read once and copied into why, which must not be
    // null.
    const char* e = dlerror();
    *why = e ? e : name + " cannot be loaded";
  }
  return handle;
}

void Resolve(CRYPTO_FUNCTIONS& f, RESOLVER& r) {
// The field's name doubles as the symbol looked up, so a function added to the table needs the
// exported spelling and a line here. One missing symbol makes the whole library count as
// unavailable.
#define VX_RESOLVE(fn) r(f.fn, #fn)
  VX_RESOLVE(OpenSSL_version);
  VX_RESOLVE(ERR_peek_error);
  VX_RESOLVE(BN_new);
  VX_RESOLVE(BN_secure_new);
  VX_RESOLVE(BN_clear_free);
  VX_RESOLVE(BN_bin2bn);
  VX_RESOLVE(BN_set_word);
  VX_RESOLVE(BN_cmp);
  VX_RESOLVE(SHA1);
  VX_RESOLVE(EVP_Digest);
  VX_RESOLVE(EVP_md5);
  VX_RESOLVE(RC4_set_key);
  VX_RESOLVE(RC4);
  VX_RESOLVE(OSSL_PARAM_BLD_new);
  VX_RESOLVE(OSSL_PARAM_BLD_push_BN);
  VX_RESOLVE(OSSL_PARAM_BLD_to_param);
  VX_RESOLVE(OSSL_PARAM_BLD_free);
  VX_RESOLVE(OSSL_PARAM_free);
  VX_RESOLVE(EVP_PKEY_CTX_new);
  VX_RESOLVE(EVP_PKEY_CTX_new_from_name);
  VX_RESOLVE(EVP_PKEY_CTX_free);
  VX_RESOLVE(EVP_PKEY_CTX_set_rsa_padding);
  VX_RESOLVE(EVP_PKEY_fromdata_init);
  VX_RESOLVE(EVP_PKEY_fromdata);
  VX_RESOLVE(EVP_PKEY_free);
  VX_RESOLVE(EVP_PKEY_get_size);
  VX_RESOLVE(EVP_PKEY_get_bn_param);
  VX_RESOLVE(EVP_PKEY_sign_init);
  VX_RESOLVE(EVP_PKEY_sign);
  VX_RESOLVE(EVP_PKEY_verify_init);
  VX_RESOLVE(EVP_PKEY_verify);
  VX_RESOLVE(X509_VERIFY_PARAM_set1_host);
  VX_RESOLVE(X509_VERIFY_PARAM_set1_ip_asc);
  VX_RESOLVE(X509_verify_cert_error_string);
}

void Resolve(TLS_FUNCTIONS& f, RESOLVER& r) {
  VX_RESOLVE(TLS_client_method);
  VX_RESOLVE(SSL_CTX_new);
  VX_RESOLVE(SSL_CTX_free);
  VX_RESOLVE(SSL_CTX_ctrl);
  VX_RESOLVE(SSL_CTX_set_default_verify_paths);
  VX_RESOLVE(SSL_CTX_set_verify);
  VX_RESOLVE(SSL_new);
  VX_RESOLVE(SSL_free);
  VX_RESOLVE(SSL_ctrl);
  VX_RESOLVE(SSL_set_fd);
  VX_RESOLVE(SSL_get0_param);
  VX_RESOLVE(SSL_connect);
  VX_RESOLVE(SSL_read_ex);
  VX_RESOLVE(SSL_write_ex);
  VX_RESOLVE(SSL_get_error);
  VX_RESOLVE(SSL_get_verify_result);
#undef VX_RESOLVE
}

// Loads `lib` once; called with the mutex held.
template <typename FUNCTIONS>
const FUNCTIONS* Load(LOADED<FUNCTIONS>& lib, std::string* why) {
  if (!lib.tried) {
    // Set before the attempt, so a failure is remembered too and later callers get the stored
    // reason without another dlopen.
    lib.tried = true;
    if (void* handle = Open(lib.name, &lib.why)) {
      RESOLVER resolver(handle, lib.name);
      // Filled aside first, so a library lacking a symbol leaves the pointers of an earlier table
      // untouched.
      FUNCTIONS table{};
      Resolve(table, resolver);
      lib.why = resolver.Problem();
      // Only a complete table replaces the one in place.
      if (lib.why.empty()) {
        lib.table = table;
        lib.functions = &lib.table;
      }
    }
  }
  if (!lib.functions && why) *why = lib.why;
  return lib.functions;
}

// Another file for the next load; the table stays, for callers that hold it.
template <typename FUNCTIONS>
void Forget(LOADED<FUNCTIONS>& lib, const char* name) {
  lib.name = name;
  lib.tried = false;
  // Makes callers go through a new load; the handle of the old library is not closed, so its
  // functions stay mapped.
  lib.functions = nullptr;
  lib.why.clear();
}

}  // namespace

const char* CryptoLibraryName() { return kCryptoSoname; }
const char* TlsLibraryName() { return kTlsSoname; }

const CRYPTO_FUNCTIONS* LoadCrypto(std::string* why) {
  STATE& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return Load(s.crypto, why);
}

const TLS_FUNCTIONS* LoadTls(std::string* why) {
  STATE& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // libssl's callers use libcrypto's functions as well.
  if (!Load(s.crypto, why)) return nullptr;
  // Both loads happen under the one lock. Calling LoadCrypto here instead would lock the same
  // non-recursive mutex twice.
  return Load(s.tls, why);
}

// For callers that cannot go on without libcrypto: a failed load becomes a thrown error, and the
// reason text is not passed along.
const CRYPTO_FUNCTIONS& Crypto() {
  const CRYPTO_FUNCTIONS* f = LoadCrypto();
  if (!f) throw error(kCryptoUnavailable);
  return *f;
}

// Null restores the built-in name. Both libraries are reset even if one name stays the same, and
// nothing is loaded until the next request.
void SetOpenSslLibraryNames(const char* crypto, const char* tls) {
  STATE& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  Forget(s.crypto, crypto ? crypto : kCryptoSoname);
  Forget(s.tls, tls ? tls : kTlsSoname);
}

}  // namespace vx
