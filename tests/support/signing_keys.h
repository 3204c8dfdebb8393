// Keys and certificates for the signing tests, made once per test program
// with the openssl command line in a private temporary folder: the
// signer's 2048-bit RSA key as PEM and as PVK (strong, weak 40-bit and
// unencrypted), a self-signed code-signing certificate as PEM, DER and a
// PKCS #7 certificate file (.spc), a second key that matches no
// certificate, and the key and certificate of the fake time-stamping
// service.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/user_folders.h"
#include "support/test_files.h"

namespace vxtest {

inline constexpr const char* kKeyPassword = "correct horse";
// Encrypted PVK files need RC4, which the openssl command line finds in its
// legacy provider only.

struct SigningKeys {
  std::filesystem::path dir;
  std::string keyPem, pvk, pvkWeak, pvkNone, certPem, certDer, spc, otherPvk, tsaKey, tsaCert, expiredCert, plainCert;
  bool ok = false;
};

inline bool Openssl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  int status = RunStatus(argv, &out);
  if (status != 0) ADD_FAILURE() << "openssl failed: " << out;
  return status == 0;
}

// A code-signing certificate for the key that expired in 2021 (the
// openssl command line of this system cannot back-date one).
inline bool ExpiredCertificate(const std::string& keyPem, const std::string& out) {
  const char* script = R"(
import datetime, sys
from cryptography import x509
from cryptography.x509.oid import NameOID, ExtendedKeyUsageOID
from cryptography.hazmat.primitives import hashes, serialization
key = serialization.load_pem_private_key(open(sys.argv[1], "rb").read(), None)
name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "Veltrax Old Signer")])
cert = (x509.CertificateBuilder().subject_name(name).issuer_name(name).public_key(key.public_key())
        .serial_number(20200101).not_valid_before(datetime.datetime(2020, 1, 1))
        .not_valid_after(datetime.datetime(2021, 1, 1))
        .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.CODE_SIGNING]), False)
        .sign(key, hashes.SHA256()))
open(sys.argv[2], "wb").write(cert.public_bytes(serialization.Encoding.PEM))
)";
  std::string output;
  int status = RunStatus({"/usr/bin/python3", "-c", script, keyPem, out}, &output);
  if (status != 0) ADD_FAILURE() << "cannot make the expired certificate: " << output;
  return status == 0;
}

// The key folder once the keys are made; empty in a program that has not
// asked for them.
inline std::filesystem::path& MadeKeysDir() {
  static std::filesystem::path dir;
  return dir;
}

inline const SigningKeys& TestKeys() {
  static SigningKeys keys = [] {
    SigningKeys k;
    std::error_code ec;
    k.dir = vx::MakePrivateTempDir("vx-signing-keys-", ec);
    MadeKeysDir() = k.dir;
    auto p = [&](const char* name) { return (k.dir / name).string(); };
    k.keyPem = p("signer.key");
    k.pvk = p("signer.pvk");
    k.pvkWeak = p("signer-weak.pvk");
    k.pvkNone = p("signer-none.pvk");
    k.certPem = p("signer.pem");
    k.certDer = p("signer.cer");
    k.spc = p("signer.spc");
    k.otherPvk = p("other.pvk");
    k.tsaKey = p("tsa.key");
    k.tsaCert = p("tsa.pem");
    k.expiredCert = p("expired.pem");
    k.plainCert = p("plain.pem");
    const std::string pass = std::string("pass:") + kKeyPassword;
    const std::string other = p("other.key");
    k.ok = Openssl({"genrsa", "-out", k.keyPem, "2048"}) &&
           Openssl({"rsa", "-in", k.keyPem, "-outform", "PVK", "-pvk-strong", "-passout", pass, "-out", k.pvk,
                    "-provider", "legacy", "-provider", "default"}) &&
           Openssl({"rsa", "-in", k.keyPem, "-outform", "PVK", "-pvk-weak", "-passout", pass, "-out", k.pvkWeak,
                    "-provider", "legacy", "-provider", "default"}) &&
           Openssl({"rsa", "-in", k.keyPem, "-outform", "PVK", "-pvk-none", "-out", k.pvkNone}) &&
           Openssl({"req", "-x509", "-new", "-key", k.keyPem, "-sha256", "-days", "30", "-subj",
                    "/CN=Veltrax Test Signer", "-addext", "extendedKeyUsage=codeSigning", "-out", k.certPem}) &&
           Openssl({"x509", "-in", k.certPem, "-outform", "DER", "-out", k.certDer}) &&
           Openssl({"crl2pkcs7", "-nocrl", "-certfile", k.certPem, "-outform", "DER", "-out", k.spc}) &&
           ExpiredCertificate(k.keyPem, k.expiredCert) &&
           Openssl({"req", "-x509", "-new", "-key", k.keyPem, "-sha256", "-days", "30", "-subj",
                    "/CN=Veltrax Plain Signer", "-addext", "extendedKeyUsage=serverAuth", "-out", k.plainCert}) &&
           Openssl({"genrsa", "-out", other, "2048"}) &&
           Openssl({"rsa", "-in", other, "-outform", "PVK", "-pvk-strong", "-passout", pass, "-out", k.otherPvk,
                    "-provider", "legacy", "-provider", "default"}) &&
           Openssl({"genrsa", "-out", k.tsaKey, "2048"}) &&
           Openssl({"req", "-x509", "-new", "-key", k.tsaKey, "-sha256", "-days", "30", "-subj",
                    "/CN=Veltrax Test Time Stamper", "-addext", "extendedKeyUsage=critical,timeStamping", "-out",
                    k.tsaCert});
    return k;
  }();
  return keys;
}

// Removes the key folder when the test program ends (without making the
// keys in a program whose tests did not use them).
class SigningKeysCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    if (!MadeKeysDir().empty()) std::filesystem::remove_all(MadeKeysDir(), ec);
  }
};

// Registered once per test program, however many of its files use the keys.
inline ::testing::Environment* const kSigningKeysCleanup = ::testing::AddGlobalTestEnvironment(new SigningKeysCleanup);

}  // namespace vxtest
