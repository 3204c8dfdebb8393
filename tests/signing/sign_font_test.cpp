// Signing whole fonts: the signature checked by an independent verifier
// (Python with the cryptography package), by fontTools, FreeType and the
// OpenType sanitizer; certificate files in their forms; every failure
// with its code and no file left behind; and time stamps from a fake
// service on 127.0.0.1.
#include <fcntl.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include FT_FREETYPE_H

#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"
#include "signing/sign_font.h"
#include "support/file_contents.h"
#include "support/harfbuzz_reading.h"
#include "support/signing_keys.h"
#include "test_paths.h"

using namespace vx;
using vxtest::kKeyPassword;
using vxtest::TestKeys;

namespace {

// One font has TrueType outlines and the other CFF outlines, so both kinds of sfnt file get
// signed. Both must be installed at these paths.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kNimbus = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

std::string Verify(const std::string& font, bool timestamped = false) {
  std::vector<std::string> args{"/usr/bin/python3", VX_FIXTURES_DIR "/signing/verify_dsig.py", font};
  if (timestamped) args.push_back("--timestamped");
  std::string out;
  int status = RunStatus(args, &out);
  // A failed check gives text that starts with "exit", so it can never pass for the "OK " that
  // callers look for, and the script's output is still there to explain the failure.
  return status == 0 ? out : "exit " + std::to_string(status) + ": " + out;
}

bool FreeTypeLoads(const std::string& path) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) return false;
  FT_Face face = nullptr;
  // Loading a glyph as well makes FreeType read the outline tables, which opening the face alone
  // would not prove. The second call runs only if the first gave a face.
  bool ok = FT_New_Face(lib, path.c_str(), 0, &face) == 0 && FT_Load_Glyph(face, 1, FT_LOAD_DEFAULT) == 0;
  // The face stays null when it could not be opened. It has to go before the library, which would
  // otherwise free it first.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

// Gives each test a private folder for all it writes, and the helpers to make a font, sign it and
// name files in that folder.
class SignFontTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so tests can rely on having both the
  // keys and the folder.
  void SetUp() override {
    ASSERT_TRUE(TestKeys().ok);
    std::error_code ec;
    dir_ = MakePrivateTempDir("vx-signing-", ec);
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    // This runs even after a failed SetUp, when the folder name may be empty. The form with an
    // error code does not throw if something cannot be removed.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A system font written again by our sfnt table writer.
  std::string Generated(const char* source, const std::string& name) {
    // The font reads through this file object, so it is declared first and is destroyed after the
    // font.
    TTF_FILE_PC in(source, O_RDONLY);
    TTF font;
    font.inputFile = &in;
    EXPECT_TRUE(font.Read()) << source;
    std::string path = Path(name);
    TTF_FILE_PC out(path, O_RDWR | O_CREAT | O_TRUNC);
    EXPECT_TRUE(font.WriteTo(&out)) << source;
    return path;
  }

  int32_t Sign(const std::string& in, const std::string& out, const std::string& cert, const std::string& key,
               const char* password = kKeyPassword, const char* url = nullptr, SIGNING_REPORT* report = nullptr,
               const TIMESTAMP_LIMITS& limits = TIMESTAMP_LIMITS()) {
    // Without a url no time-stamping service is named, and without a report the caller learns only
    // the result code. Name and link are the same for every test, and the verdict of the verifier
    // does not depend on them here.
    return SignFontFile(in.c_str(), out.c_str(), cert.c_str(), key.c_str(), password, 1, 0, U"Veltrax Test",
                        "https://example.org/", url, report, limits);
  }

  std::filesystem::path dir_;
};

TEST_F(SignFontTest, SignedFontsVerifyAndStayValid) {
  struct {
    const char* source;
    const char* name;
    // The two cases also differ in the form of the certificate file, PEM for one and SPC for the
    // other.
    std::string cert;
  } cases[] = {{kDejaVu, "DejaVuSans.ttf", TestKeys().certPem}, {kNimbus, "NimbusSans.otf", TestKeys().spc}};
  for (const auto& c : cases) {
    std::string in = Generated(c.source, c.name);
    std::string out = Path(std::string("signed-") + c.name);
    SIGNING_REPORT report;
    ASSERT_EQ(Sign(in, out, c.cert, TestKeys().pvk, kKeyPassword, nullptr, &report), kSignOk) << c.name;
    // The message is built only when the check fails, and then there is at least one warning for
    // front() to give.
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_EQ(Verify(out).substr(0, 3), "OK ") << Verify(out);
    EXPECT_NE(Verify(out).find("CN=Veltrax Test Signer statement=individual certificates=1"), std::string::npos);
    // OpenSSL's PKCS #7 verifier agrees over the signed content.
    std::string smime;
    // This writes signature.der and content.bin, which the next command reads. It must succeed
    // before going on, or the second case could be checked against the files left by the first.
    ASSERT_EQ(
        RunStatus({"/usr/bin/python3", VX_FIXTURES_DIR "/signing/verify_dsig.py", out, "--extract", dir_.string()}), 0);
    // With -noverify only the certificate chain goes unchecked, as no public root vouches for a
    // test certificate. The signature is still checked against the content file.
    EXPECT_EQ(RunStatus({"openssl", "smime", "-verify", "-inform", "DER", "-in", Path("signature.der"), "-content",
                         Path("content.bin"), "-binary", "-noverify", "-out", Path("verified.bin")},
                        &smime),
              0)
        << smime;
    std::string ots;
    EXPECT_EQ(RunStatus({"ots-sanitize", out, Path("ots.out")}, &ots), 0) << c.name << ": " << ots;
    EXPECT_EQ(HarfBuzzReadingDifference(out), "") << c.name;
    EXPECT_TRUE(FreeTypeLoads(out)) << c.name;
    std::string tt;
    // The expected line stands for table version 1, one signature, flag 1 and a signature block of
    // more than 1000 bytes.
    ASSERT_EQ(RunStatus({"/usr/bin/python3", "-c",
                         "import sys\nfrom fontTools.ttLib import TTFont\nt = TTFont(sys.argv[1])['DSIG']\n"
                         "print(t.ulVersion, t.usNumSigs, t.usFlag, len(t.signatureRecords[0].pkcs7) > 1000)",
                         out},
                        &tt),
              0)
        << tt;
    EXPECT_EQ(tt, "1 1 1 True\n");
    // Signing the signed font again replaces its signature.
    std::string again = Path(std::string("again-") + c.name);
    ASSERT_EQ(Sign(out, again, c.cert, TestKeys().pvk), kSignOk);
    EXPECT_EQ(Verify(again).substr(0, 3), "OK ") << Verify(again);
    // The same key and certificates give a signature of the same size, so a file that grew would
    // mean that the old signature was kept beside the new one.
    EXPECT_EQ(std::filesystem::file_size(again), std::filesystem::file_size(out));
  }
}

TEST_F(SignFontTest, CertificateFilesInEveryForm) {
  std::string in = Generated(kDejaVu, "in.ttf");
  const std::string pem = ReadAll(TestKeys().certPem);
  // Cutting off the first line and everything from the END line on leaves only the base64 lines.
  std::string bare = pem.substr(pem.find('\n') + 1);
  bare = bare.substr(0, bare.find("-----END"));
  std::string wide;
  // A zero byte goes before each character, so 'M' becomes 00 4D: 16-bit text, high byte first,
  // without a byte order mark. The comma keeps both appends inside the loop.
  for (char ch : bare) wide += '\0', wide += ch;
  // Each of these streams is a temporary that is closed at the end of its statement, so the files
  // are complete on disk before signing reads them.
  std::ofstream(Path("bare.txt")) << bare;
  std::ofstream(Path("wide.txt"), std::ios::binary) << wide;
  std::ofstream(Path("short.pem")) << "-----BEGIN CERTIFICATE-----";
  std::string emptySpc = Path("empty.spc");
  // With neither a revocation list nor a certificate given, openssl writes a well-formed
  // SignedData that is empty. It must be refused for having no certificate, not for its form.
  ASSERT_TRUE(vxtest::Openssl({"crl2pkcs7", "-nocrl", "-outform", "DER", "-out", emptySpc}));
  struct {
    std::string cert;
    int32_t result;
  } cases[] = {{TestKeys().certDer, kSignOk},
               {TestKeys().certPem, kSignOk},
               {Path("bare.txt"), kSignOk},
               {Path("wide.txt"), kSignOk},
               {TestKeys().spc, kSignOk},
               {Path("short.pem"), kSignInvalidCertificate},
               {emptySpc, kSignInvalidCertificate},
               {TestKeys().pvk, kSignInvalidCertificate},
               {Path("missing.cer"), kSignCannotOpenCertificate}};
  for (const auto& c : cases) {
    std::string out = Path("out.ttf");
    // The output of an earlier round would make the check below see a file that this round did not
    // write.
    std::filesystem::remove(out);
    EXPECT_EQ(Sign(in, out, c.cert, TestKeys().pvk), c.result) << c.cert;
    EXPECT_EQ(std::filesystem::exists(out), c.result == kSignOk) << c.cert;
  }
}

TEST_F(SignFontTest, FailuresLeaveNoFileBehind) {
  std::string in = Generated(kDejaVu, "in.ttf");
  std::string truncated = ReadAll(TestKeys().pvk);
  // With 100 bytes gone, the length in the key file's header reaches past the end, which counts as
  // an invalid key and not as a wrong password.
  truncated.resize(truncated.size() - 100);
  WriteAll(Path("truncated.pvk"), truncated);
  std::string broken = ReadAll(in);
  // Half the file keeps the table directory at the front, but tables it points to now lie beyond
  // the end.
  broken.resize(broken.size() / 2);
  WriteAll(Path("broken.ttf"), broken);
  // Each case writes to a name of its own, so a file left behind is traced to the case that left
  // it. An unencrypted key gives two results: with a password the blob does not open, without one
  // the file is refused as a key.
  struct {
    const char* what;
    std::string input, key;
    const char* password;
    std::string output;
    int32_t result;
  } cases[] = {
      {"wrong password", in, TestKeys().pvk, "wrong", Path("o1.ttf"), kSignWrongPassword},
      {"truncated key", in, Path("truncated.pvk"), kKeyPassword, Path("o2.ttf"), kSignInvalidKey},
      {"foreign key file", in, in, kKeyPassword, Path("o3.ttf"), kSignInvalidKey},
      {"key of another certificate", in, TestKeys().otherPvk, kKeyPassword, Path("o4.ttf"), kSignKeyMismatch},
      {"unencrypted key, a password", in, TestKeys().pvkNone, kKeyPassword, Path("o5.ttf"), kSignWrongPassword},
      {"unencrypted key, no password", in, TestKeys().pvkNone, "", Path("o6.ttf"), kSignInvalidKey},
      {"missing key", in, Path("none.pvk"), kKeyPassword, Path("o7.ttf"), kSignCannotOpenKey},
      {"missing font", Path("none.ttf"), TestKeys().pvk, kKeyPassword, Path("o8.ttf"), kSignCannotOpenInput},
      {"broken font", Path("broken.ttf"), TestKeys().pvk, kKeyPassword, Path("o9.ttf"), kSignBrokenFont},
      {"no output folder", in, TestKeys().pvk, kKeyPassword, Path("none/o10.ttf"), kSignCannotWriteOutput},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(c.input, c.output, TestKeys().certPem, c.key, c.password), c.result) << c.what;
    EXPECT_FALSE(std::filesystem::exists(c.output)) << c.what;
    // Each of these codes must also lead, through its key, to a message that can be shown to the
    // user.
    EXPECT_NE(std::string(SignResultText(SignResultKey(c.result))), "") << c.what;
  }
  // Nothing but the inputs stays in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_TRUE(entry.path().filename() == "in.ttf" || entry.path().extension() == ".pvk" ||
                entry.path().filename() == "broken.ttf")
        << entry.path();
}

TEST_F(SignFontTest, WarningsAboutKeyAndCertificate) {
  std::string in = Generated(kDejaVu, "in.ttf");
  // Each case has one flaw that does not stop the signing: the font is signed and the report
  // carries the warning.
  struct {
    const char* what;
    std::string cert, key, warning;
  } cases[] = {
      {"weak key", TestKeys().certPem, TestKeys().pvkWeak, "weak 40-bit"},
      {"expired", TestKeys().expiredCert, TestKeys().pvk, "expired on 2021-01-01"},
      {"no code signing", TestKeys().plainCert, TestKeys().pvk, "does not name code signing"},
  };
  for (const auto& c : cases) {
    std::string out = Path("out.ttf");
    SIGNING_REPORT report;
    ASSERT_EQ(Sign(in, out, c.cert, c.key, kKeyPassword, nullptr, &report), kSignOk) << c.what;
    // Exactly one warning shows that the other two conditions were not reported by mistake, and
    // makes the index below valid.
    ASSERT_EQ(report.warnings.size(), 1u) << c.what;
    EXPECT_NE(report.warnings[0].find(c.warning), std::string::npos) << report.warnings[0];
    // A certificate without the purpose is never stated as a commercial one.
    EXPECT_NE(Verify(out).find("statement=individual"), std::string::npos) << Verify(out);
  }
}

// The fake time-stamping service, started for one test and ended by it.
class FakeService {
 public:
  // Starts the script with its standard output on a pipe and waits for the first line, which is
  // the port. Once the constructor returns with a port, requests can be sent. On any failure the
  // port stays 0, which the tests check before they go on.
  explicit FakeService(const std::string& mode, const std::string& workDir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> args{"/usr/bin/python3",
                                  VX_FIXTURES_DIR "/signing/fake_tsa.py",
                                  mode,
                                  TestKeys().tsaCert,
                                  TestKeys().tsaKey,
                                  workDir};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so that vector must not change until the
    // process has been started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave the process id unspecified, so -1 is set
    // to keep the destructor from signalling some other process.
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent must close its writing end before it reads. Otherwise a script that dies without
    // printing a line would never bring the end of the pipe, and the loop below would wait
    // forever.
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    port_ = std::atoi(line.c_str());
  }
  ~FakeService() {
    // The check matters because kill with -1 would signal every process it may reach. Waiting
    // afterwards collects the child, so it has ended before the fixture removes the folder it
    // works in.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The scheme can be changed to https while the server still speaks plain HTTP, which gives a TLS
  // failure without a second server.
  std::string Url(const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + "/scripts/timstamp.dll";
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST_F(SignFontTest, TimeStampFromTheService) {
  std::string in = Generated(kDejaVu, "in.ttf");
  // A redirect to another HTTP address is followed, so both modes must end with the same verified
  // stamp.
  for (const char* mode : {"good", "redirect"}) {
    FakeService service(mode, dir_.string());
    ASSERT_GT(service.port(), 0);
    std::string out = Path("stamped.ttf");
    SIGNING_REPORT report;
    ASSERT_EQ(Sign(in, out, TestKeys().certPem, TestKeys().pvk, kKeyPassword, service.Url().c_str(), &report), kSignOk);
    EXPECT_TRUE(report.timeStamped) << mode << ": " << report.timeStampProblem;
    std::string verdict = Verify(out, true);
    EXPECT_NE(verdict.find("TIMESTAMP signer=CN=Veltrax Test Time Stamper"), std::string::npos) << verdict;
    // The service's certificate travels with the signature.
    EXPECT_NE(verdict.find("certificates=2"), std::string::npos) << verdict;
  }
}

TEST_F(SignFontTest, BadTimeStampsLeaveTheFontSignedWithoutOne) {
  std::string in = Generated(kDejaVu, "in.ttf");
  TIMESTAMP_LIMITS limits;
  // The stalled service is given up after this limit, so a short one keeps the test quick.
  limits.timeoutMs = 2000;
  struct {
    const char* mode;
    const char* problem;
  } cases[] = {
      {"html", "not a time stamp"},          {"file-redirect", "redirect was refused"},
      {"huge", "larger than 1048576 bytes"}, {"stall", "did not answer in time"},
      {"forged", "does not verify"},         {"status", "HTTP status 500"},
  };
  for (const auto& c : cases) {
    FakeService service(c.mode, dir_.string());
    ASSERT_GT(service.port(), 0);
    std::string out = Path("out.ttf");
    SIGNING_REPORT report;
    // A time stamp that cannot be had does not fail the signing: the result is still kSignOk, and
    // only the report tells that the stamp is absent and why.
    ASSERT_EQ(Sign(in, out, TestKeys().certPem, TestKeys().pvk, kKeyPassword, service.Url().c_str(), &report, limits),
              kSignOk)
        << c.mode;
    EXPECT_FALSE(report.timeStamped) << c.mode;
    EXPECT_NE(report.timeStampProblem.find(c.problem), std::string::npos) << c.mode << ": " << report.timeStampProblem;
    EXPECT_EQ(Verify(out).substr(0, 3), "OK ") << c.mode << ": " << Verify(out);
  }
  // An https address whose server speaks no TLS fails the same way.
  FakeService plain("good", dir_.string());
  SIGNING_REPORT report;
  std::string out = Path("https.ttf");
  ASSERT_EQ(
      Sign(in, out, TestKeys().certPem, TestKeys().pvk, kKeyPassword, plain.Url("https").c_str(), &report, limits),
      kSignOk);
  EXPECT_FALSE(report.timeStamped);
  // Only the presence of a reason is checked, not its wording.
  EXPECT_FALSE(report.timeStampProblem.empty());
}

// OpenSSL is loaded when signing starts: without libcrypto the font is not
// signed and the message names the library; without libssl the font is
// signed and the time stamp over https fails with the reason.
TEST_F(SignFontTest, MissingOpenSslLibraries) {
  std::string in = Generated(kDejaVu, "in.ttf");
  // The library names hold for the whole process. The destructor puts the defaults back even when
  // an ASSERT leaves the test early, so later tests can sign.
  struct Restore {
    ~Restore() { SetOpenSslLibraryNames(nullptr, nullptr); }
  } restore;

  SetOpenSslLibraryNames("/nonexistent/libcrypto.so.3", nullptr);
  std::string why;
  // The new name must count even if an earlier test in this process has already loaded the real
  // library.
  EXPECT_EQ(LoadCrypto(&why), nullptr);
  EXPECT_NE(why.find("/nonexistent/libcrypto.so.3"), std::string::npos) << why;
  const std::string out = Path("unsigned.ttf");
  ASSERT_EQ(Sign(in, out, TestKeys().certPem, TestKeys().pvk), kSignCryptoUnavailable);
  EXPECT_FALSE(std::filesystem::exists(out));
  // The text for the user names the usual library, while the path that was tried appears only in
  // the reason from LoadCrypto.
  EXPECT_STREQ(SignResultText(SignResultKey(kSignCryptoUnavailable)),
               "The font was not signed: OpenSSL's library (libcrypto.so.3) cannot be loaded.");

  // A null name stands for the default, so this call brings libcrypto back while libssl cannot be
  // found.
  SetOpenSslLibraryNames(nullptr, "/nonexistent/libssl.so.3");
  ASSERT_NE(LoadCrypto(), nullptr);
  TIMESTAMP_LIMITS limits;
  limits.timeoutMs = 2000;
  FakeService plain("good", dir_.string());
  SIGNING_REPORT report;
  const std::string stamped = Path("signed.ttf");
  ASSERT_EQ(
      Sign(in, stamped, TestKeys().certPem, TestKeys().pvk, kKeyPassword, plain.Url("https").c_str(), &report, limits),
      kSignOk);
  EXPECT_FALSE(report.timeStamped);
  EXPECT_NE(report.timeStampProblem.find("/nonexistent/libssl.so.3"), std::string::npos) << report.timeStampProblem;
  EXPECT_EQ(Verify(stamped).substr(0, 3), "OK ") << Verify(stamped);

  // A library whose functions are missing is refused as a whole.
  SetOpenSslLibraryNames("libz.so.1", nullptr);
  // This library exists and loads, so the refusal comes from looking up the functions and not from
  // opening the file.
  EXPECT_EQ(LoadCrypto(&why), nullptr);
  EXPECT_NE(why.find("libz.so.1 lacks"), std::string::npos) << why;

  // Back to the real library, the same process signs again.
  SetOpenSslLibraryNames(nullptr, nullptr);
  // The earlier refusals must not be remembered: the output that did not exist before is now
  // written.
  EXPECT_EQ(Sign(in, out, TestKeys().certPem, TestKeys().pvk), kSignOk);
}

}  // namespace
