// The signing step of generation: off unless the preferences ask for it,
// the generated file replaced only by a signed one, the password from the
// preferences or the question, and its messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "platform/user_folders.h"
#include "signing/sign_font.h"
#include "support/file_contents.h"
#include "support/signing_keys.h"
#include "test_paths.h"

namespace fs = std::filesystem;
using vxtest::TestKeys;

namespace {

// The hooks carry no context argument, so what they see and reply is kept at file scope and reset
// by SetUp before each test.
std::vector<std::pair<std::string, std::string>> g_signMessages;
std::string g_answer;
int g_asked = 0;

void Record(const char* key, const char* text) { g_signMessages.emplace_back(key, text); }
// An empty g_answer plays the user cancelling: 0 is returned and out is left unwritten. Otherwise
// the answer is copied, cut to size if too long, and 1 is returned. The count rises either way, so
// a cancelled question still counts as asked.
int Answer(const char*, char* out, size_t size) {
  ++g_asked;
  if (g_answer.empty()) return 0;
  std::snprintf(out, size, "%s", g_answer.c_str());
  return 1;
}

class SignStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TestKeys().ok);
    std::error_code ec;
    dir_ = vx::MakePrivateTempDir("vx-sign-step-", ec);
    font_ = path("font.ttf");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font_);
    // A known mode, whatever the system's copy has, because SignsInPlaceOnlyWhenAsked compares it
    // after signing.
    chmod(font_.c_str(), 0644);
    // The shared font list now points into this fixture, so TearDown has to clear the pointer
    // before options_ is destroyed.
    TheFontList().preferences = &options_;
    // Every setting starts out valid for signing, so a test changes just the one it is about.
    options_.DSIG_Use = 1;
    std::snprintf(options_.DSIG_SertPath, sizeof options_.DSIG_SertPath, "%s", TestKeys().certPem.c_str());
    std::snprintf(options_.DSIG_KeyPath, sizeof options_.DSIG_KeyPath, "%s", TestKeys().pvk.c_str());
    std::snprintf(options_.DSIG_Password, sizeof options_.DSIG_Password, "%s", vxtest::kKeyPassword);
    StrAssign(&fontObject_.info.full_name, "DejaVu Sans Signed");
    OpenQuestions().showSigningMessage = Record;
    OpenQuestions().askSigningPassword = Answer;
    g_signMessages.clear();
    g_asked = 0;
    g_answer.clear();
  }
  void TearDown() override {
    OpenQuestions() = OPENQUESTIONS();
    TheFontList().preferences = nullptr;
    TheFontList().interactive = 1;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Any other entry adds 100, so a leftover cannot pass for the font: the font alone gives 1, the
  // font and one stray file 101, an empty folder 0.
  bool OnlyTheFont() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) n += e.path().filename() == "font.ttf" ? 1 : 100;
    return n == 1;
  }
  // An empty result means the script exited with a non-zero status; otherwise it is the script's
  // output, which names the signer.
  std::string Verify() const {
    std::string out;
    return RunStatus({"/usr/bin/python3", VX_FIXTURES_DIR "/signing/verify_dsig.py", font_}, &out) == 0 ? out : "";
  }

  fs::path dir_;
  std::string font_;
  OPTIONS options_;
  FONT fontObject_{1};
};

TEST_F(SignStep, SignsInPlaceOnlyWhenAsked) {
  const std::string before = ReadAll(font_);
  options_.DSIG_Use = 0;
  // The same -1 comes back for a cancelled question, so the unchanged bytes and the later count of
  // 0 questions complete the check.
  EXPECT_EQ(TheFontList().SignGeneratedFont(&fontObject_, font_.c_str()), -1);
  EXPECT_EQ(ReadAll(font_), before);
  options_.DSIG_Use = 1;
  ASSERT_EQ(TheFontList().SignGeneratedFont(&fontObject_, font_.c_str()), 0);
  EXPECT_NE(Verify().find("OK signer=CN=Veltrax Test Signer"), std::string::npos);
  EXPECT_TRUE(OnlyTheFont());
  struct stat info {};
  ASSERT_EQ(stat(font_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);  // the generated file's permissions stay
  EXPECT_TRUE(g_signMessages.empty());
  EXPECT_EQ(g_asked, 0);
}

TEST_F(SignStep, FailureKeepsTheUnsignedFontAndSaysWhy) {
  const std::string before = ReadAll(font_);
  std::snprintf(options_.DSIG_Password, sizeof options_.DSIG_Password, "not the password");
  EXPECT_EQ(TheFontList().SignGeneratedFont(&fontObject_, font_.c_str()), vx::kSignWrongPassword);
  EXPECT_EQ(ReadAll(font_), before);
  EXPECT_TRUE(OnlyTheFont());
  ASSERT_EQ(g_signMessages.size(), 1u);
  EXPECT_EQ(g_signMessages[0].first, "IDSD_FONT_WAS_NOT_SIGNED_PASSWORD_DOESNT_MATCH_PRIVATE_KEY_FILE");
  // The message may be shown on screen, so it must not repeat the password that was tried.
  EXPECT_EQ(g_signMessages[0].second.find("not the password"), std::string::npos);
}

TEST_F(SignStep, PasswordAskedWhenThePreferencesHaveNone) {
  // An empty password in the preferences is what leads to the question.
  options_.DSIG_Password[0] = 0;
  TheFontList().interactive = 1;
  const std::string before = ReadAll(font_);
  EXPECT_EQ(TheFontList().SignGeneratedFont(&fontObject_, font_.c_str()), -1);  // cancelled
  EXPECT_EQ(g_asked, 1);
  EXPECT_TRUE(g_signMessages.empty());
  EXPECT_EQ(ReadAll(font_), before);
  // The second call in the same test gets a real answer. The counter is not reset in between, so
  // it goes from 1 to 2.
  g_answer = vxtest::kKeyPassword;
  EXPECT_EQ(TheFontList().SignGeneratedFont(&fontObject_, font_.c_str()), 0);
  EXPECT_EQ(g_asked, 2);
  EXPECT_FALSE(Verify().empty());
}

TEST_F(SignStep, TimeStampThatFailsIsReported) {
  options_.DSIG_TimeStamp = 1;
  // Nothing listens on port 1 of this machine.
  std::snprintf(options_.DSIG_TimeStampURL, sizeof options_.DSIG_TimeStampURL,
                "http://127.0.0.1:1/scripts/timstamp.dll");
  // A failed time stamp does not fail the signing: the result is still 0 and the font verifies,
  // and the one message is the sole sign of it.
  ASSERT_EQ(TheFontList().SignGeneratedFont(&fontObject_, font_.c_str()), 0);
  EXPECT_FALSE(Verify().empty());
  ASSERT_EQ(g_signMessages.size(), 1u);
  EXPECT_NE(g_signMessages[0].second.find("without a time stamp"), std::string::npos) << g_signMessages[0].second;
}

TEST(SignStepPreferences, TimeStampingIsOffAndSecureByDefault) {
  OPTIONS defaults;
  EXPECT_EQ(defaults.DSIG_Use, 0);
  EXPECT_EQ(defaults.DSIG_TimeStamp, 0);
  // Searching backwards from position 0 can match at the very start or nowhere, which makes this a
  // prefix test.
  EXPECT_EQ(std::string(defaults.DSIG_TimeStampURL).rfind("https://", 0), 0u);
}

}  // namespace
