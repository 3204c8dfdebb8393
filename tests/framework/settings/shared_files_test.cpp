/*
 * Builds throwaway machines from a temporary directory and two environment variables, then checks
 * how CSharedFilesMgr turns a domain name, a file name and a level mask into a path. Machine lays
 * out the directories and makes managers over them; IteratedMachine adds a fixed set of files for
 * the iterator tests. Levels go by number: 0 is the user's folder, 1 the application's, 2 the
 * user's shared one and 4 the private temporary one. GetDomainPath looks for a file that exists,
 * while GetFilePath answers with the place to write one. Both fill the caller's buffer and return
 * an OSErr, so the buffer counts only after noErr.
 */
#include "framework/settings/shared_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/settings/profile_store.h"
#include "support/temp_dir.h"
#include "test_support.h"

using namespace vxtest;

namespace {

// A machine of its own: user data in tmp/home-data, application data in
// tmp/app (VELTRAX_DATA).
struct Machine {
  // Must stay the first member: members are initialised in the order of their declaration, and all
  // the others read tmp.path(). Destruction runs the other way round, so both environment
  // overrides end before the directory goes.
  TempDir tmp;
  ScopedEnv data{"XDG_DATA_HOME", (tmp.path() / "home-data").string()};
  ScopedEnv app{"VELTRAX_DATA", (tmp.path() / "app").string()};
  // The manager adds "veltrax" below XDG_DATA_HOME but takes VELTRAX_DATA as it stands; the first
  // test compares levels 0 and 1 with these two paths.
  fs::path user = tmp.path() / "home-data" / "veltrax";
  fs::path shared = user / "shared";
  fs::path application = tmp.path() / "app";

  // Only the application folder is made here. The user's side stays absent, so that a test can see
  // which folders the manager creates by itself.
  Machine() { fs::create_directories(application); }

  // Gives the caller a new manager over the same directories, so a test can call it again after
  // changing the files. A null path means no override of that level.
  std::unique_ptr<CSharedFilesMgr> Manager(const char* sharedPath = nullptr, const char* appPath = nullptr) {
    auto m =
        std::make_unique<CSharedFilesMgr>("Veltrax", "Corvale 5", CSharedFilesMgr::kDefaultMask, sharedPath, appPath);
    // A domain has to be registered before it can be looked up: a name outside this list gives
    // paramErr, as "NoSuchFolder" shows. The mask limits the levels a domain may use. For example,
    // 0x03000003 & 0x10 is 0, so Macros has nothing at the temporary level.
    for (auto [name, mask] : {std::pair{"Data", 0x1F11111Fu},
                              {"Encoding", 0x1F14141Fu},
                              {"Autosave", 0x11111111u},
                              {"Macros", 0x03000003u},
                              {"Plugins", 0x14141414u},
                              {"Temporary", 0x11111111u}})
      m->RegisterDomain(name, mask);
    return m;
  }
};

// Folds the error and the path into one string, so that a failed comparison prints the error
// number instead of a stale buffer. The call that fills buf may stand in the same argument list,
// because buf is passed as a pointer and read only in this body, after the call has finished.
std::string Path(OSErr err, const char* buf) { return err == noErr ? std::string(buf) : std::to_string(err); }

}  // namespace

TEST(SharedFiles, FreshMachineGetsItsUserFoldersAndReadsTheApplicationData) {
  Machine m;
  WriteAll(m.application / "Data" / "groups.txt", "app");
  auto mgr = m.Manager();
  EXPECT_EQ(mgr->status, noErr);
  char buf[1024];
  ASSERT_EQ(mgr->GetLevelPath(0, buf, sizeof buf), noErr);
  EXPECT_EQ(fs::path(buf), m.user);
  ASSERT_EQ(mgr->GetLevelPath(1, buf, sizeof buf), noErr);
  EXPECT_EQ(fs::path(buf), m.application);
  EXPECT_EQ(mgr->GetLevelPath(3, buf, sizeof buf), paramErr);  // no shared application folder
  ASSERT_EQ(mgr->GetLevelPath(4, buf, sizeof buf), noErr);
  EXPECT_EQ(std::string(buf), GetPrivateTempFolder());
  EXPECT_TRUE(fs::is_directory(m.user / "Data"));
  EXPECT_TRUE(fs::is_directory(m.user / "Autosave"));
  EXPECT_FALSE(fs::exists(m.user / "Macros"));           // never created
  EXPECT_FALSE(fs::exists(m.application / "Encoding"));  // installed data is not written
  // The user's Data folder exists by now but is empty, so the search goes on to the application
  // level. The two checks after this one separate the errors: fnfErr for a known domain without
  // the file, paramErr for an unknown domain.
  EXPECT_EQ(Path(mgr->GetDomainPath("Data", "groups.txt", buf, sizeof buf, 0), buf),
            (m.application / "Data" / "groups.txt").string());
  EXPECT_EQ(mgr->GetDomainPath("Data", "none.txt", buf, sizeof buf, 0), fnfErr);
  EXPECT_EQ(mgr->GetDomainPath("NoSuchFolder", "groups.txt", buf, sizeof buf, 0), paramErr);
}

// The private temporary level and its subfolders are made on first use:
// lookups that only read make nothing (nothing for the exit to remove); the
// first that hands out one of its folders makes that one alone.
TEST(SharedFiles, ThePrivateTemporaryFoldersAreMadeOnFirstUse) {
  Machine m;
  const fs::path tmp = m.tmp.path() / "tmp";
  fs::create_directories(tmp);
  ScopedEnv tmpdir{"TMPDIR", tmp.string()};
  // Drops a private folder that an earlier test in this process may have made under another
  // TMPDIR. It would not lie in tmp, and the check of own.parent_path() below would fail.
  RemovePrivateTempFolder();
  auto mgr = m.Manager();
  constexpr uint32_t kTemporaryLevel = 0x00000010;
  char buf[1024];
  // The answer is paramErr and not fnfErr: with this mask the only level asked for has no folder
  // yet, so there is no place to search.
  EXPECT_EQ(mgr->GetDomainPath("Temporary", "t.ttf", buf, sizeof buf, kTemporaryLevel), paramErr);
  SharedIteratorParams params;
  params.mask = 0x01000010;
  // An iterator comes back even when there is nothing to list, with a count of 0, and it still has
  // to be given back through Delete.
  CSharedFilesIterator* it = mgr->NewIterator("Temporary", params);
  EXPECT_EQ(CSharedFilesIterator::GetCount(it), 0);
  CSharedFilesIterator::Delete(it);
  ASSERT_EQ(mgr->GetDomainFolder("Autosave", 0, buf, sizeof buf, 0), noErr);  // the user's own
  // The empty last component adds a trailing slash. GetDomainFolder returns its folders with one,
  // and fs::path treats "Autosave" and "Autosave/" as different.
  EXPECT_EQ(fs::path(buf), m.user / "Autosave" / "");
  EXPECT_TRUE(fs::is_empty(tmp));

  ASSERT_EQ(mgr->GetDomainFolder("Temporary", 0, buf, sizeof buf, kTemporaryLevel), noErr);
  // The first parent_path() only takes off the trailing slash, the second takes off the folder
  // name: "own/Temporary/" becomes "own/Temporary", then "own".
  const fs::path own = fs::path(buf).parent_path().parent_path();  // buf ends in "Temporary/"
  EXPECT_EQ(own.parent_path(), tmp);
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<std::string> inside;
  for (const auto& e : fs::directory_iterator(own)) inside.push_back(e.path().filename().string());
  EXPECT_EQ(inside, std::vector<std::string>{"Temporary"});
  ASSERT_EQ(mgr->GetFilePath("Data", "d.txt", buf, sizeof buf, kTemporaryLevel), noErr);
  EXPECT_EQ(fs::path(buf), own / "Data" / "d.txt");
  EXPECT_TRUE(fs::is_directory(own / "Data"));
  ASSERT_EQ(mgr->GetLevelPath(4, buf, sizeof buf), noErr);
  EXPECT_EQ(fs::path(buf), own);
  // Runs while tmpdir and the directory still exist, so that later tests do not inherit a private
  // folder inside a deleted directory.
  RemovePrivateTempFolder();
}

// Each copy holds the name of its level, so ReadAll tells which one was found. The winner is
// removed after each lookup and the next one appears, which gives the order 0, 2, 1: the user's
// shared level comes before the application level in spite of its higher number.
TEST(SharedFiles, LookupsFollowTheSearchOrder) {
  Machine m;
  auto mgr = m.Manager();
  char buf[1024];
  WriteAll(m.shared / "Data" / "groups.txt", "level 2");
  WriteAll(m.user / "Data" / "groups.txt", "level 0");
  WriteAll(m.application / "Data" / "groups.txt", "level 1");
  mgr = m.Manager();
  ASSERT_EQ(mgr->GetDomainPath("Data", "groups.txt", buf, sizeof buf, 0), noErr);
  EXPECT_EQ(ReadAll(buf), "level 0");
  fs::remove(m.user / "Data" / "groups.txt");
  ASSERT_EQ(mgr->GetDomainPath("Data", "groups.txt", buf, sizeof buf, 0), noErr);
  EXPECT_EQ(ReadAll(buf), "level 2");
  fs::remove(m.shared / "Data" / "groups.txt");
  ASSERT_EQ(mgr->GetDomainPath("Data", "groups.txt", buf, sizeof buf, 0), noErr);
  EXPECT_EQ(ReadAll(buf), "level 1");
  // A mask of the application level alone.
  fs::remove(m.application / "Data" / "groups.txt");
  EXPECT_EQ(mgr->GetDomainPath("Data", "groups.txt", buf, sizeof buf, 0), fnfErr);
  // Macros is registered with 0x03000003, which has no bit in common with 0x10. No level is left
  // to search, hence paramErr and not fnfErr.
  EXPECT_EQ(mgr->GetDomainPath("Macros", "x.py", buf, sizeof buf, 0x10), paramErr);
}

TEST(SharedFiles, WriteLookupsAndFolders) {
  Machine m;
  auto mgr = m.Manager();
  char buf[1024];
  std::string expected = (m.user / "Autosave" / "font.kzd").string();
  ASSERT_EQ(mgr->GetFilePath("Autosave", "font.kzd", buf, sizeof buf, 0), noErr);
  EXPECT_EQ(std::string(buf), expected);
  // The size has to include the terminator: a path of n characters fails with n bytes and succeeds
  // with n + 1.
  EXPECT_EQ(mgr->GetFilePath("Autosave", "font.kzd", buf, expected.size(), 0), -210);  // one byte short
  EXPECT_EQ(mgr->GetFilePath("Autosave", "font.kzd", buf, expected.size() + 1, 0), noErr);
  // Encodings are written at the user's shared level.
  ASSERT_EQ(mgr->GetFilePath("Encoding", "my.enc", buf, sizeof buf, 0), noErr);
  EXPECT_EQ(fs::path(buf), m.shared / "Encoding" / "my.enc");
  EXPECT_EQ(mgr->GetFilePath("Macros", "a.py", buf, sizeof buf, 0), paramErr);  // no level takes writes
  // The n-th folder of a data folder, with a slash.
  fs::create_directories(m.application / "Macros");
  mgr = m.Manager();
  // The index counts only folders that exist, in search order. With the application folder alone,
  // index 0 is that folder and index 1 is paramErr; once the user's folder exists too, the
  // application folder moves to index 1.
  ASSERT_EQ(mgr->GetDomainFolder("Macros", 0, buf, sizeof buf, 0), noErr);
  EXPECT_EQ(std::string(buf), (m.application / "Macros").string() + "/");
  EXPECT_EQ(mgr->GetDomainFolder("Macros", 1, buf, sizeof buf, 0), paramErr);
  fs::create_directories(m.user / "Macros");
  mgr = m.Manager();
  ASSERT_EQ(mgr->GetDomainFolder("Macros", 1, buf, sizeof buf, 0), noErr);
  EXPECT_EQ(std::string(buf), (m.application / "Macros").string() + "/");
}

// A data folder made while the program runs is found by the manager made
// before it: lookups, folders and iterators see it without a restart.
TEST(SharedFiles, AFolderMadeAfterTheStartIsFound) {
  Machine m;
  auto mgr = m.Manager();
  char buf[1024];
  EXPECT_EQ(mgr->GetDomainFolder("Macros", 0, buf, sizeof buf, 0), paramErr);
  // Writing the file also creates the Macros folder, which is what turns the paramErr above into
  // noErr for the same manager.
  WriteAll(m.user / "Macros" / "hello.py", "print('hello')\n");
  ASSERT_EQ(mgr->GetDomainFolder("Macros", 0, buf, sizeof buf, 0), noErr);
  EXPECT_EQ(std::string(buf), (m.user / "Macros").string() + "/");
  EXPECT_EQ(Path(mgr->GetDomainPath("Macros", "hello.py", buf, sizeof buf, 0), buf),
            (m.user / "Macros" / "hello.py").string());
  SharedIteratorParams params;
  CSharedFilesIterator* it = mgr->NewIterator("Macros", params);
  EXPECT_EQ(it->status, noErr);
  EXPECT_EQ(CSharedFilesIterator::GetCount(it), 1);
  CSharedFilesIterator::Delete(it);
}

// Encodings at three levels (two names that differ in case only, one in a
// subfolder, one other file) and temporary files at the user and the
// temporary level.
struct IteratedMachine : Machine {
  // A member of the derived struct, so it is destroyed before the environment overrides and the
  // directory in Machine.
  std::unique_ptr<CSharedFilesMgr> mgr;
  IteratedMachine() {
    WriteAll(user / "Encoding" / "Greek.enc", "0");
    WriteAll(shared / "Encoding" / "greek.ENC", "2");
    WriteAll(shared / "Encoding" / "sub" / "deep.enc", "2");
    WriteAll(application / "Encoding" / "latin.enc", "1");
    WriteAll(application / "Encoding" / "notes.txt", "1");
    WriteAll(user / "Temporary" / "u.ttf", "x");
    mgr = Manager();
    char buf[1024];
    // The user's Temporary folder is index 0, so index 1 is the private one, and asking for it
    // creates it. The returned path ends in a slash, so the file name can be appended directly. On
    // an error no file is written, and the test that counts two temporary files fails.
    if (mgr->GetDomainFolder("Temporary", 1, buf, sizeof buf, 0) == noErr)  // level 4
      WriteAll(std::string(buf) + "t.ttf", "x");
  }
};

TEST(SharedFiles, IteratorsListEachNameOnceFromItsFirstLevel) {
  IteratedMachine m;
  SharedIteratorParams params;
  params.mode = 2;
  params.pattern = "*.enc";
  CSharedFilesIterator* it = m.mgr->NewIterator("Encoding", params);
  // Five files lie in the three folders. "notes.txt" does not match the pattern, and "greek.ENC"
  // is dropped as the same name as "Greek.enc" from level 0, which leaves deep.enc, Greek.enc and
  // latin.enc. The positions checked below do not follow the levels: index 0 comes from level 2
  // and index 1 from level 0.
  ASSERT_EQ(CSharedFilesIterator::GetCount(it), 3);
  char buf[1024];
  ASSERT_EQ(CSharedFilesIterator::GetPath(it, 0, buf, sizeof buf), noErr);
  EXPECT_EQ(fs::path(buf), m.shared / "Encoding" / "sub" / "deep.enc");
  ASSERT_EQ(CSharedFilesIterator::GetPath(it, 1, buf, sizeof buf), noErr);
  EXPECT_EQ(ReadAll(buf), "0");  // the level-0 "Greek.enc" wins over level 2
  EXPECT_EQ(it->files[1]->searchPosition, 0);
  // Indexes run from 0 to count - 1, so 3 is the first one out of range.
  EXPECT_EQ(CSharedFilesIterator::GetPath(it, 3, buf, sizeof buf), -1);
  CSharedFilesIterator::Delete(it);
  // A null iterator answers -1, which keeps it apart from an empty one, whose count is 0.
  EXPECT_EQ(CSharedFilesIterator::GetCount(nullptr), -1);
}

TEST(SharedFiles, IteratorModesAndMasks) {
  IteratedMachine m;
  // A filter returns 0 to keep a file and another value to leave it out. The condition groups as
  // (length && strstr) ? 0 : 1, so both forms of the name have to be filled in.
  const SharedFileFilter latinOnly = [](const HFSUniStr255* name, const FSRef*, const void*, const char* text, void*) {
    return name->length > 0 && std::strstr(text, "latin") ? 0 : 1;
  };
  constexpr uint32_t kDefaultMask = 0;
  constexpr uint32_t kWithTemporaryLevel = 0x11000011;
  // Mode 1 gives 4 because the five Encoding files contain one duplicate name. The temporary cases
  // differ by "t.ttf" alone, which lies at level 4 and needs bit 0x10 in the mask.
  const struct {
    const char* what;
    const char* domain;
    int32_t mode;
    SharedFileFilter filter;
    uint32_t mask;
    int32_t count;
  } cases[] = {
      {"names matching the pattern", "Encoding", 2, nullptr, kDefaultMask, 3},
      {"the filter function", "Encoding", 3, latinOnly, kDefaultMask, 1},
      {"every file, filter and pattern unused", "Encoding", 1, latinOnly, kDefaultMask, 4},
      {"an unknown mode", "Encoding", 9, latinOnly, kDefaultMask, 0},
      {"the default mask skips the temporary level", "Temporary", 1, nullptr, kDefaultMask, 1},
      {"a mask with the temporary level", "Temporary", 1, nullptr, kWithTemporaryLevel, 2},
  };
  for (const auto& c : cases) {
    // Pattern and filter are set in every case, whatever the mode, so the counts also show which
    // of them a mode ignores.
    SharedIteratorParams params;
    params.mode = c.mode;
    params.pattern = "*.enc";
    params.filter = c.filter;
    params.mask = c.mask;
    CSharedFilesIterator* it = m.mgr->NewIterator(c.domain, params);
    EXPECT_EQ(CSharedFilesIterator::GetCount(it), c.count) << c.what;
    CSharedFilesIterator::Delete(it);
  }
}

TEST(SharedFiles, OverridesOfTheUserLevels) {
  Machine m;
  fs::create_directories(m.tmp.path() / "mine");
  auto mgr = m.Manager((m.tmp.path() / "mine").c_str(), (m.tmp.path() / "absent").c_str());
  char buf[1024];
  EXPECT_TRUE(mgr->sharedOverride);
  EXPECT_FALSE(mgr->applicationOverride);  // a folder that does not exist is ignored
  // The shared override moves level 2 only; level 0 stays in the user's normal folder.
  ASSERT_EQ(mgr->GetLevelPath(2, buf, sizeof buf), noErr);
  EXPECT_EQ(fs::path(buf), m.tmp.path() / "mine");
  ASSERT_EQ(mgr->GetLevelPath(0, buf, sizeof buf), noErr);
  EXPECT_EQ(fs::path(buf), m.user);
}

TEST(SharedFiles, StartUpReadsTheOverridesFromTheStore) {
  Machine m;
  fs::create_directories(m.tmp.path() / "apps");
  {
    CProfileStore store(m.tmp / "settings");
    store.WriteString("Options", "ApplicationPathUser", (m.tmp.path() / "apps").c_str());
    // The new manager also becomes the one AfxGetSharedFilesMgr returns. The caller owns it, and
    // deleting it resets that pointer to null.
    CSharedFilesMgr* mgr = AfxCreateSharedFilesMgr(&store);
    EXPECT_EQ(AfxGetSharedFilesMgr(), mgr);
    EXPECT_FALSE(mgr->applicationOverride);  // "OverrideUserPaths" is 0
    delete mgr;
    EXPECT_EQ(AfxGetSharedFilesMgr(), nullptr);
    // A stored path has no effect by itself; this switch has to be on when the manager is created.
    // That is why a second manager is made after the write.
    store.WriteInt("Options", "OverrideUserPaths", 1);
    mgr = AfxCreateSharedFilesMgr(&store);
    EXPECT_TRUE(mgr->applicationOverride);
    char buf[1024];
    ASSERT_EQ(mgr->GetFilePath("Data", "alias.dat", buf, sizeof buf, 0), noErr);
    EXPECT_EQ(fs::path(buf), m.tmp.path() / "apps" / "Data" / "alias.dat");
    delete mgr;
  }
}

TEST(SharedFiles, MissingProductNameFails) {
  Machine m;
  // The constructor reports a missing name through status and does not throw, so a caller has to
  // check status before using the manager.
  CSharedFilesMgr mgr("Veltrax", nullptr, CSharedFilesMgr::kDefaultMask, nullptr, nullptr);
  EXPECT_EQ(mgr.status, paramErr);
}
