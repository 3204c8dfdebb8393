// OpenSSL's libcrypto and libssl, loaded when first needed rather than
// linked: only signing a font (and its time stamp over https) and the
// About box use them, and a program that links them pays for binding
// their thousands of symbols at every start, a short conversion included.
//
// The libraries are opened by the names the loader would have used (their
// sonames, from the headers compiled against), so the system's copy is
// found the same way. Each function is typed from OpenSSL's own
// declaration, so a call through the table is checked as a direct call
// would be. Loading happens once; what failed is remembered and reported.
#pragma once

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rc4.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdint>
#include <string>

namespace vx {

// What Crypto() throws (as `error`) when libcrypto cannot be loaded.
enum : int32_t { kCryptoUnavailable = -24 };

// The file names opened by default ("libcrypto.so.3", "libssl.so.3").
const char* CryptoLibraryName();
const char* TlsLibraryName();

// The libcrypto functions this program calls.
struct CRYPTO_FUNCTIONS {
  decltype(&::OpenSSL_version) OpenSSL_version;
  decltype(&::ERR_peek_error) ERR_peek_error;
  decltype(&::BN_new) BN_new;
  decltype(&::BN_secure_new) BN_secure_new;
  decltype(&::BN_clear_free) BN_clear_free;
  decltype(&::BN_bin2bn) BN_bin2bn;
  decltype(&::BN_set_word) BN_set_word;
  decltype(&::BN_cmp) BN_cmp;
  decltype(&::SHA1) SHA1;
  decltype(&::EVP_Digest) EVP_Digest;
  decltype(&::EVP_md5) EVP_md5;
  // RC4's direct calls, which OpenSSL 3 declares deprecated (the EVP
  // route needs the legacy provider); typed by hand for that reason.
  void (*RC4_set_key)(RC4_KEY* key, int length, const unsigned char* data);
  void (*RC4)(RC4_KEY* key, size_t length, const unsigned char* in, unsigned char* out);
  decltype(&::OSSL_PARAM_BLD_new) OSSL_PARAM_BLD_new;
  decltype(&::OSSL_PARAM_BLD_push_BN) OSSL_PARAM_BLD_push_BN;
  decltype(&::OSSL_PARAM_BLD_to_param) OSSL_PARAM_BLD_to_param;
  decltype(&::OSSL_PARAM_BLD_free) OSSL_PARAM_BLD_free;
  decltype(&::OSSL_PARAM_free) OSSL_PARAM_free;
  decltype(&::EVP_PKEY_CTX_new) EVP_PKEY_CTX_new;
  decltype(&::EVP_PKEY_CTX_new_from_name) EVP_PKEY_CTX_new_from_name;
  decltype(&::EVP_PKEY_CTX_free) EVP_PKEY_CTX_free;
  decltype(&::EVP_PKEY_CTX_set_rsa_padding) EVP_PKEY_CTX_set_rsa_padding;
  decltype(&::EVP_PKEY_fromdata_init) EVP_PKEY_fromdata_init;
  decltype(&::EVP_PKEY_fromdata) EVP_PKEY_fromdata;
  decltype(&::EVP_PKEY_free) EVP_PKEY_free;
  decltype(&::EVP_PKEY_get_size) EVP_PKEY_get_size;
  decltype(&::EVP_PKEY_get_bn_param) EVP_PKEY_get_bn_param;
  decltype(&::EVP_PKEY_sign_init) EVP_PKEY_sign_init;
  decltype(&::EVP_PKEY_sign) EVP_PKEY_sign;
  decltype(&::EVP_PKEY_verify_init) EVP_PKEY_verify_init;
  decltype(&::EVP_PKEY_verify) EVP_PKEY_verify;
  decltype(&::X509_VERIFY_PARAM_set1_host) X509_VERIFY_PARAM_set1_host;
  decltype(&::X509_VERIFY_PARAM_set1_ip_asc) X509_VERIFY_PARAM_set1_ip_asc;
  decltype(&::X509_verify_cert_error_string) X509_verify_cert_error_string;
};

// The libssl functions of the https client.
struct TLS_FUNCTIONS {
  decltype(&::TLS_client_method) TLS_client_method;
  decltype(&::SSL_CTX_new) SSL_CTX_new;
  decltype(&::SSL_CTX_free) SSL_CTX_free;
  decltype(&::SSL_CTX_ctrl) SSL_CTX_ctrl;
  decltype(&::SSL_CTX_set_default_verify_paths) SSL_CTX_set_default_verify_paths;
  decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify;
  decltype(&::SSL_new) SSL_new;
  decltype(&::SSL_free) SSL_free;
  decltype(&::SSL_ctrl) SSL_ctrl;
  decltype(&::SSL_set_fd) SSL_set_fd;
  decltype(&::SSL_get0_param) SSL_get0_param;
  decltype(&::SSL_connect) SSL_connect;
  decltype(&::SSL_read_ex) SSL_read_ex;
  decltype(&::SSL_write_ex) SSL_write_ex;
  decltype(&::SSL_get_error) SSL_get_error;
  decltype(&::SSL_get_verify_result) SSL_get_verify_result;
};

// libcrypto's functions, loaded on the first call; null when the library
// or one of its functions cannot be loaded, with `why` saying which.
const CRYPTO_FUNCTIONS* LoadCrypto(std::string* why = nullptr);
// libssl's functions (libcrypto's come with them), likewise.
const TLS_FUNCTIONS* LoadTls(std::string* why = nullptr);

// libcrypto's functions for code that runs once a caller has loaded them
// (a key or number it holds came from them); throws error with
// kCryptoUnavailable when they cannot be loaded.
const CRYPTO_FUNCTIONS& Crypto();

// Points the loader at other files (null: the default names) and forgets
// what was loaded, so that the next call loads again: the tests use it to
// see how signing fails without the library. Not for use while another
// thread signs.
void SetOpenSslLibraryNames(const char* crypto, const char* tls);

}  // namespace vx
