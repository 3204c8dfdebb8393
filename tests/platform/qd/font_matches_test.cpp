#include "platform/qd/font_matches.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using qd_fonts::FontMatchRecord;

namespace font_matches_test {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Gives a file or folder a modification time long past (its change time
// moves too, as any touch does).
void Touch(const fs::path& path, time_t seconds = 1'000'000'000) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A fontconfig configuration of its own (etc/fonts.conf): a font folder
// with two DejaVu faces, "sans-serif" drawn by the family the
// configuration prefers; the person's home beside it. The folders' times
// are set back, so that a change shows in them whatever the clock's step.
class PrivateFontconfig {
 public:
  explicit PrivateFontconfig(const TempDir& dir) : dir_(dir) {
    fs::create_directories(dir / "fonts");
    for (const char* face : {"DejaVuSerif.ttf", "DejaVuSansMono.ttf"})
      fs::create_symlink(std::string(kDejaVu) + face, dir / "fonts" / face);
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "cache");
    Prefer("DejaVu Serif");
    for (const char* folder : {"fonts", "home", "etc"}) Touch(dir / folder);
  }
  ~PrivateFontconfig() {
    if (config_) FcConfigDestroy(config_);
  }

  void Prefer(const std::string& family) {
    const std::string folder = dir_.path().string();
    dir_.Write("etc/fonts.conf",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
               "<dir>" +
                   folder + "/fonts</dir>\n<cachedir>" + folder +
                   "/cache</cachedir>\n"
                   "<alias><family>sans-serif</family><prefer><family>" +
                   family +
                   "</family></prefer></alias>\n"
                   "</fontconfig>\n");
  }

  // Reads the configuration again and answers what draws "sans-serif".
  std::string SansSerif() {
    if (config_) FcConfigDestroy(config_);
    config_ = FcConfigCreate();
    const std::string file = (dir_ / "etc/fonts.conf").string();
    EXPECT_TRUE(FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
    EXPECT_TRUE(FcConfigBuildFonts(config_));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    std::string family;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) family = (const char*)value;
    if (match) FcPatternDestroy(match);
    return family;
  }

  // fontconfig's answer saved as the record `file`. The files were written
  // a moment ago: fontconfig is taken to have read them a little later.
  bool Remember(const fs::path& file, const std::string& family) {
    FontMatchRecord record;
    record.Put("family|sans-serif", family);
    return record.Save(file, config_, FontMatchRecord::NowNs() + 1'000'000'000);
  }

  FcConfig* Config() const { return config_; }

 private:
  const TempDir& dir_;
  FcConfig* config_ = nullptr;
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string Answer(const fs::path& file) {
  FontMatchRecord record;
  record.Load(file);
  const std::string* answer = record.Find("family|sans-serif");
  return answer ? *answer : "(none)";
}

}  // namespace font_matches_test

using namespace font_matches_test;

// The record answers as fontconfig did until something fontconfig reads
// changes; then fontconfig answers again, and the record written from that
// answer holds the new one.
TEST(FontMatchRecord, HoldsFontconfigsAnswerUntilWhatItReadChanges) {
  TempDir dir;
  ScopedEnv home("HOME", (dir / "home").c_str());
  PrivateFontconfig fontconfig(dir);
  const fs::path record = dir / "cache/record";
  ASSERT_EQ(fontconfig.SansSerif(), "DejaVu Serif");
  ASSERT_TRUE(fontconfig.Remember(record, "DejaVu Serif"));
  EXPECT_EQ(Answer(record), "DejaVu Serif");

  // The configuration changed, and its time with it.
  fontconfig.Prefer("DejaVu Sans Mono");
  Touch(dir / "etc/fonts.conf");
  EXPECT_EQ(Answer(record), "(none)");
  const std::string fresh = fontconfig.SansSerif();
  EXPECT_EQ(fresh, "DejaVu Sans Mono");
  ASSERT_TRUE(fontconfig.Remember(record, fresh));
  EXPECT_EQ(Answer(record), "DejaVu Sans Mono");

  // Anything else fontconfig's answer depends on.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a font added to a font folder",
       [&] { fs::create_symlink(std::string(kDejaVu) + "DejaVuSans.ttf", dir / "fonts" / "DejaVuSans.ttf"); }},
      {"a configuration of the person's own made", [&] { Write(dir / "home" / ".fonts.conf", "<fontconfig/>"); }},
      {"the configuration's folder touched", [&] { Touch(dir / "etc", 1'500'000'000); }},
  };
  for (const auto& c : changes) {
    ASSERT_TRUE(fontconfig.Remember(record, fresh)) << c.what;
    ASSERT_EQ(Answer(record), fresh) << c.what;
    c.change();
    EXPECT_EQ(Answer(record), "(none)") << c.what;
    fontconfig.SansSerif();
  }
  ASSERT_TRUE(fontconfig.Remember(record, fresh));
  for (const char* variable : {"FC_LANG", "FONTCONFIG_FILE", "XDG_CONFIG_HOME", "LANG"}) {
    ScopedEnv changed(variable, "/elsewhere");
    EXPECT_EQ(Answer(record), "(none)") << variable;
  }
  EXPECT_EQ(Answer(record), fresh);
}

// A record cut short, edited or lengthened is not taken, nor is one made
// when a file changed as fontconfig started (it may have read the file
// before the change).
TEST(FontMatchRecord, DamagedOrRacyRecordsAreNotTaken) {
  TempDir dir;
  ScopedEnv home("HOME", (dir / "home").c_str());
  PrivateFontconfig fontconfig(dir);
  const fs::path record = dir / "cache/record";
  fontconfig.SansSerif();
  ASSERT_TRUE(fontconfig.Remember(record, "DejaVu Serif"));
  const std::string whole = Read(record);
  ASSERT_EQ(Answer(record), "DejaVu Serif");
  const size_t stamp = whole.find("\nfile ") + 6;
  const struct {
    const char* what;
    std::string text;
  } damaged[] = {
      {"empty", ""},
      {"cut before its end", whole.substr(0, whole.size() - 4)},
      {"cut inside a line", whole.substr(0, whole.size() / 2)},
      {"a stamp edited", whole.substr(0, stamp) + "9" + whole.substr(stamp)},
      {"a line after its end", whole + "match\tfamily|serif\tDejaVu Serif\n"},
      {"an unknown line", whole.substr(0, stamp - 6) + "\nsomething" + whole.substr(stamp - 6)},
      {"another format", "veltrax font matches 2" + whole.substr(whole.find('\n'))},
      {"not text", std::string("\0\x01\xff", 3)},
  };
  for (const auto& d : damaged) {
    Write(record, d.text);
    EXPECT_EQ(Answer(record), "(none)") << d.what;
  }

  FontMatchRecord answers;
  answers.Put("family|sans-serif", "DejaVu Serif");
  fs::remove(record);
  fontconfig.Prefer("DejaVu Serif");
  EXPECT_FALSE(answers.Save(record, fontconfig.Config(), FontMatchRecord::NowNs()));
  EXPECT_FALSE(fs::exists(record));
}
