#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using vx::SafeFile;

namespace {

unsigned ModeOf(const fs::path& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : ~0u;
}

long EntriesIn(const fs::path& dir) {
  return long(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Sets the umask for one scope.
struct UmaskScope {
  mode_t old;
  explicit UmaskScope(mode_t m) : old(umask(m)) {}
  ~UmaskScope() { umask(old); }
};

TEST(SafeFile, CommitReplacesTheContentAndKeepsTheOldMode) {
  TempDir tmp;
  std::string path = tmp.Write("font.pfb", "old content");
  for (unsigned mode : {0640u, 0644u, 0604u}) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    const std::string before = ReadAll(path);
    {
      SafeFile out(path);
      ASSERT_TRUE(out.IsOpen()) << out.Error();
      EXPECT_EQ(fs::path(out.TempPath()).parent_path(), tmp.path());
      ASSERT_TRUE(out.Write("new "));
      ASSERT_TRUE(out.Write(std::to_string(mode)));
      // The old file is untouched until the commit.
      EXPECT_EQ(ReadAll(path), before);
      ASSERT_TRUE(out.Commit()) << out.Error();
    }
    EXPECT_EQ(ReadAll(path), "new " + std::to_string(mode));
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(EntriesIn(tmp.path()), 1);
  }
}

TEST(SafeFile, NewFileGetsTheUsualModeLessTheUmask) {
  for (mode_t mask : {022u, 077u, 002u, 027u}) {
    TempDir tmp;
    UmaskScope scope(mask);
    EXPECT_EQ(vx::CurrentUmask(), unsigned(mask));
    fs::path path = tmp.path() / "picture.png";
    EXPECT_EQ(vx::WriteFileAtomically(path, "png"), "");
    EXPECT_EQ(ModeOf(path), 0666u & ~unsigned(mask)) << std::oct << mask;
    EXPECT_EQ(ReadAll(path), "png");
  }
}

TEST(SafeFile, GivenModeWinsOverTheOldOne) {
  // A settings file may hold private data: it stays the user's alone even
  // when the file it replaces was readable by others.
  TempDir tmp;
  std::string path = tmp.Write("settings", "old");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(vx::WriteFileAtomically(path, "new", 0600), "");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ReadAll(path), "new");
}

TEST(SafeFile, StdioAndPathWritersAreCommittedToo) {
  TempDir tmp;
  std::string path = tmp.Write("a.txt", "old");
  {
    SafeFile out(path);
    std::FILE* f = out.File();
    ASSERT_NE(f, nullptr);
    std::fputs("through ", f);
    ASSERT_TRUE(out.Write("stdio"));
    ASSERT_TRUE(out.Commit()) << out.Error();
  }
  EXPECT_EQ(ReadAll(path), "through stdio");
  {
    SafeFile out(path);
    std::ofstream(out.TempPath(), std::ios::binary) << "by its path";
    ASSERT_TRUE(out.Commit()) << out.Error();
  }
  EXPECT_EQ(ReadAll(path), "by its path");
  EXPECT_EQ(EntriesIn(tmp.path()), 1);
}

TEST(SafeFile, AbandonedOrFailedWritesLeaveTheOldFile) {
  TempDir tmp;
  std::string path = tmp.Write("kept.otf", "old content");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  {
    SafeFile out(path);
    ASSERT_TRUE(out.Write("half of it"));
  }  // never committed
  EXPECT_EQ(ReadAll(path), "old content");
  EXPECT_EQ(EntriesIn(tmp.path()), 1);

  // Written directly, through stdio, and through stdio in a piece its
  // buffer holds until the commit; flushed to the disk or not (a
  // screenshot): the commit still sees the failed write.
  enum Writer { kDirect, kStdio, kBuffered };
  for (bool toDisk : {true, false})
    for (Writer writer : {kDirect, kStdio, kBuffered}) {
      SCOPED_TRACE(std::to_string(toDisk) + " " + std::to_string(int(writer)));
      SafeFile out(path);
      ASSERT_TRUE(out.IsOpen());
      out.SetFlushToDisk(toDisk);
      bool ok;
      {
        FileSizeLimit limit(8);
        std::string big(writer == kBuffered ? 100 : 64 * 1024, 'x');
        if (writer != kDirect) {
          std::fwrite(big.data(), 1, big.size(), out.File());
          ok = out.Commit();
        } else {
          ok = out.Write(big) && out.Commit();
        }
      }
      EXPECT_FALSE(ok);
      EXPECT_EQ(out.Errno(), EFBIG);
      EXPECT_NE(out.Error().find("kept.otf"), std::string::npos) << out.Error();
      EXPECT_FALSE(out.Commit()) << "a failed write must never be committed";
      EXPECT_EQ(ReadAll(path), "old content");
      EXPECT_EQ(ModeOf(path), 0644u);
      EXPECT_EQ(EntriesIn(tmp.path()), 1) << "the temporary file was left behind";
    }
}

// A temporary file left by a process that was killed (SIGKILL leaves no
// time to remove it) goes at the next write of the same target; those of a
// process that lives, of other targets and of other programs stay.
TEST(SafeFile, TheNextWriteRemovesTheTemporaryOfAProcessThatIsGone) {
  TempDir tmp;
  const std::string path = tmp.Write("out.kzd", "old content");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = ".out.kzd.vx-" + std::to_string(gone) + "-a1B2c3";
  const std::string live = ".out.kzd.vx-" + std::to_string(getppid()) + "-a1B2c3";
  const std::string other = ".other.kzd.vx-" + std::to_string(gone) + "-a1B2c3";
  for (const std::string& name : {dead, live, other, std::string(".out.kzd.Zq8XyW")}) tmp.Write(name, "half");
  {
    SafeFile out(path);
    ASSERT_TRUE(out.IsOpen()) << out.Error();
    EXPECT_EQ(fs::path(out.TempPath()).filename().string().rfind(".out.kzd.vx-" + std::to_string(getpid()) + "-", 0),
              0u)
        << out.TempPath();
    ASSERT_TRUE(out.Write("new") && out.Commit()) << out.Error();
  }
  EXPECT_FALSE(fs::exists(tmp / dead));
  for (const std::string& kept : {live, other, std::string(".out.kzd.Zq8XyW")}) EXPECT_TRUE(fs::exists(tmp / kept));
  EXPECT_EQ(ReadAll(path), "new");
}

TEST(SafeFile, MissingFolderIsReported) {
  TempDir tmp;
  fs::path path = tmp.path() / "no such folder" / "font.ttf";
  SafeFile out(path);
  EXPECT_FALSE(out.IsOpen());
  EXPECT_FALSE(out.Write("x"));
  EXPECT_FALSE(out.Commit());
  EXPECT_EQ(out.Errno(), ENOENT);
  EXPECT_EQ(out.Error().rfind("cannot create a file in ", 0), 0u) << out.Error();
  EXPECT_NE(vx::WriteFileAtomically(path, "x"), "");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(EntriesIn(tmp.path()), 0);
}

// State files the program writes at every quit are replaced only when what
// they hold changed: same bytes and bits leave the very file (its inode)
// in place; other bytes, a size of their own or other bits replace it.
TEST(SafeFile, WriteIfChangedLeavesAFileThatHoldsTheBytes) {
  TempDir tmp;
  const std::string path = tmp.Write("settings", "VELTRAX SETTINGS 1\nint \"a\" 1\n");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  auto inode = [&] {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const ino_t first = inode();
  EXPECT_EQ(vx::WriteFileIfChanged(path, "VELTRAX SETTINGS 1\nint \"a\" 1\n", 0600), "");
  EXPECT_EQ(inode(), first);
  struct Case {
    const char* bytes;
    int mode;
    unsigned expectMode;
  };
  for (const Case& c :
       {Case{"VELTRAX SETTINGS 1\nint \"a\" 2\n", 0600, 0600u}, Case{"VELTRAX SETTINGS 1\nint \"a\" 22\n", 0600, 0600u},
        Case{"VELTRAX SETTINGS 1\nint \"a\" 22\n", 0640, 0640u}, Case{"", 0640, 0640u}}) {
    const ino_t before = inode();
    EXPECT_EQ(vx::WriteFileIfChanged(path, c.bytes, c.mode), "");
    EXPECT_NE(inode(), before) << c.bytes;
    EXPECT_EQ(ReadAll(path), c.bytes);
    EXPECT_EQ(ModeOf(path), c.expectMode);
  }
  // A file that is not there yet is written; a folder in its place fails.
  const fs::path fresh = tmp.path() / "neighbors.txt";
  EXPECT_EQ(vx::WriteFileIfChanged(fresh, "%%VELTRAX NEIGHBORS\n"), "");
  EXPECT_EQ(ReadAll(fresh.string()), "%%VELTRAX NEIGHBORS\n");
  fs::create_directory(tmp.path() / "folder");
  EXPECT_NE(vx::WriteFileIfChanged(tmp.path() / "folder", ""), "");
  EXPECT_EQ(EntriesIn(tmp.path()), 3);
}

// A set of files locked by one process is not written by another until it
// is released; each taker waits its turn, and no lock file stays behind.
TEST(FileSetLock, AnotherProcessWaitsUntilTheSetIsReleased) {
  TempDir tmp;
  const fs::path font = tmp.path() / "font.pfb", turn = tmp.path() / "second";
  pid_t child;
  {
    const vx::FileSetLock first(font);
    ASSERT_TRUE(first.Held());
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        const vx::FileSetLock second(font);
        std::ofstream(turn) << (second.Held() ? "held" : "not held");
      }
      _exit(0);
    }
    usleep(300000);
    EXPECT_FALSE(fs::exists(turn));  // still waiting
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(ReadAll(turn), "held");
  EXPECT_EQ(EntriesIn(tmp.path()), 1);  // the lock file went with each release
}

}  // namespace
