/*
 * Exercises CProfileStore, which keeps typed values under section and key names in a settings
 * file, with a cache of sections in front. Values are written to the cache and reach the file on a
 * flush or when the store is closed; several tests therefore use inner scopes, so that a second
 * store must read what the first one left. The rest covers defaults for missing or mismatched
 * values, text encodings, escaped paths, string lists and recovery from a damaged file.
 */
#include "framework/settings/profile_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"
#include "test_support.h"

using namespace vxtest;

TEST(ProfileStore, ValuesOfEveryKindSurviveAFlushAndANewStore) {
  TempDir tmp;
  const std::string file = tmp / "settings";
  {
    CProfileStore store(file);
    // The global accessor returns the store that is currently alive, and null once it has been
    // destroyed, as checked after this scope.
    EXPECT_EQ(AfxGetProfileStore(), &store);
    EXPECT_EQ(store.WriteInt("Options", "Shift10", -12), 1);
    EXPECT_EQ(store.WriteString("Options", "PaintTextFont", "Caf\xC3\xA9"), 1);
    const uint8_t bytes[] = {0, 1, 2, 0xFF};
    EXPECT_EQ(store.WriteBinary("Toolbars:User", "7", bytes, sizeof bytes), 1);
    EXPECT_EQ(store.AppendListString("AFXCommands", "Accelerators", "Cmd+A"), 1);
    EXPECT_EQ(store.AppendListString("AFXCommands", "Accelerators", "Cmd+B"), 1);
    EXPECT_TRUE(store.Flush());
    // After a flush the cache is empty and values come back from the file.
    EXPECT_EQ(store.CachedSectionCount(), 0);
    EXPECT_EQ(store.GetInt("Options", "Shift10", 0), -12);
  }
  EXPECT_EQ(AfxGetProfileStore(), nullptr);
  CProfileStore store(file);
  EXPECT_EQ(store.GetInt("Options", "Shift10", 0), -12);
  EXPECT_EQ(store.GetString("Options", "PaintTextFont", nullptr), "Caf\xC3\xA9");
  void* data = nullptr;
  uint32_t size = 0;
  // GetBinary allocates the data it returns; the caller owns it and releases it with std::free.
  ASSERT_EQ(store.GetBinary("Toolbars:User", "7", &data, &size), 1);
  ASSERT_EQ(size, 4u);
  EXPECT_EQ(static_cast<uint8_t*>(data)[3], 0xFF);
  std::free(data);
  EXPECT_EQ(store.CopyList("AFXCommands", "Accelerators"), (vx::PrefStringList{"Cmd+A", "Cmd+B"}));
  // The version record is written at every flush.
  EXPECT_EQ(store.GetInt("Version", "Version", 0), 0x05010480);
  EXPECT_EQ(store.GetInt("Version", "Build", 0), 4868);
  EXPECT_EQ(store.GetString("Version", "String", nullptr), "5.1.4");
}

TEST(ProfileStore, MissingAndMismatchedValuesGiveTheDefault) {
  TempDir tmp;
  CProfileStore store(tmp / "settings");
  store.WriteString("S", "text", "12");
  store.WriteInt("S", "number", 5);
  // The stored kind must match the one asked for. The text "12" is not parsed as a number, and the
  // number 5 is not turned into text; the caller's default comes back instead.
  EXPECT_EQ(store.GetInt("S", "text", -1), -1);
  EXPECT_EQ(store.GetInt("S", "missing", 7), 7);
  EXPECT_EQ(store.GetInt("NoSuchSection", "k", 8), 8);
  EXPECT_EQ(store.GetString("S", "number", "def"), "def");
  EXPECT_TRUE(store.GetString("S", "missing", nullptr).IsEmpty());
  void* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(store.GetBinary("S", "text", &data, &size), 0);
  // A binary value of length 0 is refused and creates no key, so the count below stays at 2.
  EXPECT_EQ(store.WriteBinary("S", "empty", "x", 0), 0);
  EXPECT_EQ(store.GetKeyCount("S"), 2);
  EXPECT_EQ(store.GetKeyCount("NoSuchSection"), 0);
  // Valid indexes run from 0 to one below the count. With two keys, -1 and 2 lie just outside and
  // give an empty name.
  EXPECT_TRUE(store.GetKeyName("S", -1).IsEmpty());
  EXPECT_TRUE(store.GetKeyName("S", 2).IsEmpty());
  EXPECT_FALSE(store.GetKeyName("S", 1).IsEmpty());
  // A null text leaves the key as it was.
  store.WriteString("S", "text", nullptr);
  EXPECT_EQ(store.GetString("S", "text", nullptr), "12");
  store.RemoveKey("S", "text");
  EXPECT_EQ(store.GetKeyCount("S"), 1);
  store.ClearSection("S");
  EXPECT_EQ(store.GetKeyCount("S"), 0);
}

TEST(ProfileStore, TextThatIsNotUtf8IsReadAsMacRoman) {
  TempDir tmp;
  CProfileStore store(tmp / "settings");
  store.WriteString("S", "k", "Caf\x8E");  // Mac Roman e-acute
  EXPECT_EQ(store.GetString("S", "k", nullptr), "Caf\xC3\xA9");
  // Set to true beforehand, so that the false below must come from the call. A lone 0xA5 is not
  // valid UTF-8; in Mac Roman it is the bullet, which takes three bytes in UTF-8.
  bool utf8 = true;
  EXPECT_EQ(*CreateCFStringFromUTF8("\xA5", &utf8), "\xE2\x80\xA2");
  EXPECT_FALSE(utf8);
  EXPECT_FALSE(CreateCFStringFromUTF8(nullptr).has_value());
}

TEST(ProfileStore, SectionNamesShareTheCacheRegardlessOfCaseButNotTheFile) {
  TempDir tmp;
  const std::string file = tmp / "settings";
  {
    CProfileStore store(file);
    store.WriteInt("Options", "a", 1);
    store.WriteInt("options", "b", 2);  // the same cache entry
    EXPECT_EQ(store.GetInt("OPTIONS", "a", 0), 1);
    EXPECT_EQ(store.GetKeyCount("Options"), 2);
    // Long names are held apart from the inline 64 bytes; both work alike.
    std::string n63(63, 'x'), n64(64, 'y'), n300(300, 'z');
    // 63 characters and the terminator fill the 64 bytes exactly, while 64 characters need one
    // more, so the two names lie on either side of the limit.
    store.WriteInt(n63.c_str(), "k", 63);
    store.WriteInt(n64.c_str(), "k", 64);
    store.WriteInt(n300.c_str(), "k", 300);
    store.Flush();
    // The flush has emptied the cache, so these reads also show that the long names survive in the
    // file.
    EXPECT_EQ(store.GetInt(n63.c_str(), "k", 0), 63);
    EXPECT_EQ(store.GetInt(n64.c_str(), "k", 0), 64);
    EXPECT_EQ(store.GetInt(n300.c_str(), "k", 0), 300);
  }
  {
    // The file holds the spelling of the first use, and is read exactly.
    CProfileStore store(file);
    EXPECT_EQ(store.GetInt("options", "b", 0), 0);
  }
  CProfileStore store(file);
  // Both keys were saved under "Options", the first spelling used. A new store is needed here
  // because the failed look-up of "options" would share its cache entry with this name.
  EXPECT_EQ(store.GetInt("Options", "b", 0), 2);
}

TEST(ProfileStore, PathsAreEscapedAndReadBack) {
  TempDir tmp;
  CProfileStore store(tmp / "settings");
  const char* path = "Mac HD:Fonts:a/b +c.kzd";
  // Colons become slashes, so a slash inside a name has to become %2F to remain distinguishable
  // when the path is read back.
  EXPECT_EQ(EscapeProfilePath(path), "Mac%20HD/Fonts/a%2Fb%20%2Bc.kzd");
  store.WritePath(path, "EPSOpen");
  EXPECT_EQ(store.GetString("Pathes", "EPSOpen", nullptr), "Mac%20HD/Fonts/a%2Fb%20%2Bc.kzd");
  EXPECT_EQ(store.GetPath("EPSOpen"), path);
  EXPECT_TRUE(store.GetPath("SuitcaseOpen").IsEmpty());
  // Bytes above 0x7F and control bytes are escaped; a bad digit counts as 0.
  EXPECT_EQ(EscapeProfilePath("\xC3\xA9\t*-.@_"), "%C3%A9%09*-.@_");
  // G is no hex digit and counts as 0, so %4G gives 0x40, and %41 gives A. The expected literal is
  // split because \x40A would be read as one escape.
  EXPECT_EQ(UnescapeProfilePath("%4G%41"), std::string("\x40"
                                                       "A"));
  // A missing second digit counts as 0 as well.
  EXPECT_EQ(UnescapeProfilePath("abc%4"), std::string("abc\x40"));
  // What does not fit is refused whole, never cut (not even inside a %XX),
  // and the stored path stays.
  EXPECT_EQ(EscapeProfilePath(std::string(1023, 'a').c_str())->size(), 1023u);
  EXPECT_FALSE(EscapeProfilePath(std::string(1024, 'a').c_str()));
  // The space grows to three characters: 1021 + 3 = 1024, one more than the 1023 that fit.
  EXPECT_FALSE(EscapeProfilePath((std::string(1021, 'a') + " ").c_str()));
  store.WritePath(std::string(2000, 'a').c_str(), "EPSOpen");
  EXPECT_EQ(store.GetPath("EPSOpen"), path);
}

TEST(ProfileStore, ListsAndSectionsWithoutPreference) {
  TempDir tmp;
  CProfileStore store(tmp / "settings");
  EXPECT_EQ(store.OpenSection("Nothing", false), nullptr);
  EXPECT_NE(store.OpenSection("Nothing", true), nullptr);  // the empty entry takes a dictionary
  EXPECT_TRUE(store.CopyList("Nothing", "list").empty());
  store.AppendListString("Nothing", "list", "one");
  EXPECT_EQ(store.CopyList("Nothing", "list").size(), 1u);
  // Clearing empties the list and reports 1.
  EXPECT_EQ(store.ClearList("Nothing", "list"), 1);
  EXPECT_TRUE(store.CopyList("Nothing", "list").empty());
  store.SetValue("Flags", "On", true);
  EXPECT_TRUE(store.GetBool("Flags", "On", false));
  EXPECT_TRUE(store.GetBool("Flags", "Missing", true));
}

TEST(ProfileStore, DamagedSettingsFileGivesDefaultsAndIsReplaced) {
  TempDir tmp;
  const std::string file = tmp / "settings";
  WriteAll(file, "VELTRAX SETTINGS 1\nsection \"Options\"\nint \"Shift10\" 1");  // cut short
  {
    CProfileStore store(file);
    // The file does contain Shift10 with the value 1, yet the default 10 comes back: a damaged
    // file is set aside whole, not used in part.
    EXPECT_EQ(store.GetInt("Options", "Shift10", 10), 10);
    EXPECT_NE(store.LastError().find("damaged"), std::string::npos);
    // Closing the store writes this value to a new settings file, while the damaged content is
    // kept beside it under a name ending in ".damaged".
    store.WriteInt("Options", "Shift10", 3);
  }
  CProfileStore store(file);
  EXPECT_EQ(store.GetInt("Options", "Shift10", 10), 3);
  EXPECT_TRUE(store.LastError().empty());
  EXPECT_TRUE(fs::exists(file + ".damaged"));
}
