/*
 * Checks the text form of a preference domain and the settings file that stores it. The text tests
 * serialize a sample domain, then parse it whole, deliberately damaged or randomly mutated;
 * refused text must leave an empty result and a message. The file tests drive PreferencesFile in a
 * temporary folder: values set with SetAppValue are written out by Synchronize and read back
 * through a second object or the parser. They also look at the disk itself, for permissions,
 * leftover files and whether a save replaced the file.
 */
#include "platform/preferences_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/user_folders.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

// The values sit at the edges of the format: the smallest int32_t, names and strings holding
// quotes, backslashes and line feeds, data bytes of 0x00 and 0x0A, and empty strings, data and
// list entries.
PrefDomain SampleDomain() {
  PrefDomain d;
  d["Options"]["Shift10"] = int32_t(10);
  d["Options"]["FitDescender"] = int32_t(-400);
  d["Options"]["Min"] = int32_t(INT32_MIN);
  d["Options"]["PaintTextFont"] = std::string("Arial");
  d["Options"]["Quote \"and\" back\\slash\nnewline"] = std::string("caf\xC3\xA9 \"x\"\t\x7F");
  d["Options"]["Empty"] = std::string();
  d["Toolbars:User"]["1"] = PrefData{0x00, 0xFF, 0x10, 0x0A};
  d["Toolbars:User"]["none"] = PrefData{};
  d["AFXCommands"]["Accelerators"] = PrefStringList{"a b", "", "\"q\""};
  d["Flags"]["On"] = true;
  d["Editor\\Find"]["Find"] = std::string("needle");
  // Indexing alone inserts the section with no items, so the round trip also has to keep a section
  // that holds nothing.
  d["Empty section"];
  return d;
}

}  // namespace

TEST(PreferencesText, EveryValueKindSurvivesARoundTrip) {
  PrefDomain d = SampleDomain();
  std::string text = SerializePreferences(d);
  PrefDomain back;
  std::string error;
  ASSERT_TRUE(ParsePreferences(text, back, &error)) << error;
  EXPECT_EQ(back, d);
  // One line per item: no value may break the line structure.
  size_t lines = size_t(std::count(text.begin(), text.end(), '\n'));
  size_t items = 2;  // header and end
  // A section takes one line of its own plus one per item: the sample's 6 sections and 11 items
  // give 17, and 19 with the two counted above.
  for (auto& [name, dict] : d) items += 1 + dict.size();
  EXPECT_EQ(lines, items);
}

TEST(PreferencesText, DamagedTextIsRefusedWhole) {
  const std::string good = SerializePreferences(SampleDomain());
  // The handwritten texts go wrong at one point each. For example, 2147483648 is one more than an
  // int32_t holds, and "abc" has three hex digits, which leaves half a byte.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"wrong header", "VELTRAX SETTINGS 2\nEND\n"},
      {"truncated before the end line", good.substr(0, good.size() / 2)},
      {"end line without its line feed", good.substr(0, good.size() - 1)},
      {"value before any section", "VELTRAX SETTINGS 1\nint \"a\" 1\nEND\n"},
      {"number out of range", "VELTRAX SETTINGS 1\nsection \"S\"\nint \"a\" 2147483648\nEND\n"},
      {"number with junk", "VELTRAX SETTINGS 1\nsection \"S\"\nint \"a\" 12x\nEND\n"},
      {"unknown kind", "VELTRAX SETTINGS 1\nsection \"S\"\nfloat \"a\" 1\nEND\n"},
      {"odd hex data", "VELTRAX SETTINGS 1\nsection \"S\"\ndata \"a\" abc\nEND\n"},
      {"bad escape", "VELTRAX SETTINGS 1\nsection \"S\"\ntext \"a\" \"\\q\"\nEND\n"},
      {"unterminated text", "VELTRAX SETTINGS 1\nsection \"S\"\ntext \"a\" \"abc\nEND\n"},
      {"section twice", "VELTRAX SETTINGS 1\nsection \"S\"\nsection \"S\"\nEND\n"},
      {"text after the end", "VELTRAX SETTINGS 1\nEND\nsection \"S\"\n"},
  };
  for (const auto& c : cases) {
    PrefDomain out;
    // Seeds the result with a section, so that finding it empty afterwards proves the parser
    // cleared it rather than merely added nothing.
    out["stale"];
    std::string error;
    EXPECT_FALSE(ParsePreferences(c.text, out, &error)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(PreferencesFile, FreshMachineHasNoValuesAndSavesOnSynchronize) {
  TempDir tmp;
  fs::path file = tmp.path() / "config" / "veltrax" / "settings";
  {
    // The inner block ends this object before the file is examined, so what is read later can only
    // come from disk.
    PreferencesFile prefs(file);
    EXPECT_EQ(prefs.CopyAppValue("Options"), nullptr);
    // A settings file that does not exist yet counts as no values, not as an error.
    EXPECT_TRUE(prefs.LastError().empty());
    PrefDict d;
    d["Shift10"] = int32_t(12);
    prefs.SetAppValue("Options", d);
    ASSERT_TRUE(prefs.Synchronize()) << prefs.LastError();
  }
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing but the settings file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  PreferencesFile again(file);
  const PrefDict* d = again.CopyAppValue("Options");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::get<int32_t>(d->at("Shift10")), 12);
  EXPECT_EQ(again.CopyAppValue("options"), nullptr);  // names are exact
  // The same value set again writes nothing (the file stays the one
  // written); a changed one does.
  struct stat before;
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  again.SetAppValue("Options", *d);
  ASSERT_TRUE(again.Synchronize());
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // A save puts a new file in place by renaming, which changes the inode number; an unchanged
  // number therefore shows that no save took place.
  EXPECT_EQ(st.st_ino, before.st_ino);
  again.SetAppValue("Options", PrefDict{{"Shift10", int32_t(13)}});
  ASSERT_TRUE(again.Synchronize());
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, before.st_ino);
}

TEST(PreferencesFile, DamagedFileIsKeptAsideAndDefaultsAreUsed) {
  TempDir tmp;
  fs::path file = tmp.path() / "settings";
  std::string text = SerializePreferences(SampleDomain());
  // Losing the last ten bytes takes the end line away, so the whole text is refused although its
  // earlier sections are intact.
  std::string damaged = text.substr(0, text.size() - 10);
  WriteAll(file, damaged);
  PreferencesFile prefs(file);
  EXPECT_EQ(prefs.CopyAppValue("Options"), nullptr);
  EXPECT_NE(prefs.LastError().find("damaged"), std::string::npos);
  fs::path aside = file;
  // Appending with += extends the file name itself, giving "settings.damaged" in the same folder;
  // /= would have named an entry inside "settings".
  aside += ".damaged";
  EXPECT_EQ(ReadAll(aside), damaged);
  // The next save writes a sound file and leaves the damaged copy alone.
  prefs.SetAppValue("Options", PrefDict{{"Backup", int32_t(0)}});
  ASSERT_TRUE(prefs.Synchronize());
  PrefDomain back;
  EXPECT_TRUE(ParsePreferences(ReadAll(file), back, nullptr));
  EXPECT_EQ(ReadAll(aside), damaged);
}

TEST(PreferencesFile, FailedSaveReportsAndLeavesNoPartialFile) {
  TempDir tmp;
  // A folder where the settings file should be: the final rename fails.
  fs::path file = tmp.path() / "settings";
  fs::create_directories(file / "keep");
  PreferencesFile prefs(file);
  prefs.SetAppValue("A", PrefDict{{"k", int32_t(2)}});
  EXPECT_FALSE(prefs.Synchronize());
  EXPECT_FALSE(prefs.LastError().empty());
  EXPECT_TRUE(fs::is_directory(file / "keep"));
  // The one entry is the "settings" folder itself, so the failed save left no temporary file
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(PreferencesText, MutatedTextNeverBreaksTheParser) {
  const std::string good = SerializePreferences(SampleDomain());
  // The fixed seed gives the same edits on every run, so a failing round can be repeated.
  std::mt19937 rng(4);
  for (int round = 0; round < 2000; ++round) {
    std::string text = good;
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text[at] = char(rng());
          break;
        case 1:
          text.erase(at, 1 + rng() % 8);
          break;
        default:
          // The literal has six characters, and index 6 picks its terminating NUL, so a zero byte
          // is among the insertions.
          text.insert(at, 1, "\\\"\n x0"[rng() % 7]);
          break;
      }
      // An erase can remove everything, and the next edit's remainder by text.size() would then
      // divide by zero.
      if (text.empty()) text = "x";
    }
    PrefDomain out;
    std::string error;
    // Some edits leave valid text, such as a changed letter inside a string, so either outcome is
    // allowed as long as its own conditions hold.
    if (ParsePreferences(text, out, &error)) {
      // Whatever was accepted writes back to a text that reads the same.
      PrefDomain again;
      ASSERT_TRUE(ParsePreferences(SerializePreferences(out), again, nullptr));
      ASSERT_EQ(again, out);
    } else {
      ASSERT_TRUE(out.empty());
      ASSERT_FALSE(error.empty());
    }
  }
}
