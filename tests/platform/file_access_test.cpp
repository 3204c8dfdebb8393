// What a path names, and reading a file whole: missing, empty, folder,
// failing and large files, files that report no size, and the size limit.
#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(FileAccess, KindOfPathFollowsLinks) {
  TempDir dir;
  WriteAll(dir.path() / "file", "x");
  fs::create_directory(dir.path() / "folder");
  fs::create_symlink(dir.path() / "file", dir.path() / "to-file");
  fs::create_symlink(dir.path() / "folder", dir.path() / "to-folder");
  fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
  const struct {
    fs::path path;
    vx::PathKind kind;
  } cases[] = {
      {dir.path() / "file", vx::PathKind::kFile},
      {dir.path() / "folder", vx::PathKind::kFolder},
      {dir.path() / "to-file", vx::PathKind::kFile},
      {dir.path() / "to-folder", vx::PathKind::kFolder},
      {dir.path() / "dangling", vx::PathKind::kNone},
      {dir.path() / "missing", vx::PathKind::kNone},
      {dir.path() / "file" / "below", vx::PathKind::kNone},  // a file is no folder
      {"/dev/null", vx::PathKind::kOther},
      {"", vx::PathKind::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vx::KindOfPath(c.path), c.kind) << c.path;
    EXPECT_EQ(vx::FileExists(c.path), c.kind != vx::PathKind::kNone) << c.path;
  }
}

TEST(FileAccess, ReadWholeFileFailsWithTheReasonAndAnEmptyResult) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  const struct {
    fs::path path;
    int error;
  } cases[] = {
      {dir.path() / "missing", ENOENT},
      {dir.path() / "folder", EISDIR},
      {"/proc/self/mem", EIO},  // opens, but its first page cannot be read
  };
  for (const auto& c : cases) {
    std::string text = "old";
    std::vector<uint8_t> bytes{1, 2};
    int error = 0;
    EXPECT_FALSE(vx::ReadWholeFile(c.path, &text, &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(text, "");
    error = 0;
    EXPECT_FALSE(vx::ReadWholeFile(c.path, &bytes, &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_TRUE(bytes.empty());
  }
  // Permission bits stop anyone but root.
  WriteAll(dir.path() / "private", "secret");
  fs::permissions(dir.path() / "private", fs::perms::none);
  if (geteuid() != 0) {
    int error = 0;
    std::string text;
    EXPECT_FALSE(vx::ReadWholeFile(dir.path() / "private", &text, &error));
    EXPECT_EQ(error, EACCES);
  }
}

TEST(FileAccess, ReadWholeFileReadsEverythingUpToTheLimit) {
  TempDir dir;
  WriteAll(dir.path() / "empty", "");
  std::string text = "old";
  int error = -1;
  EXPECT_TRUE(vx::ReadWholeFile(dir.path() / "empty", &text, &error));
  EXPECT_EQ(text, "");
  EXPECT_EQ(error, 0);

  // Larger than any one read, with every byte value, a zero among them.
  std::string large(3 * 65536 + 17, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 7 + i / 251);
  WriteAll(dir.path() / "large", large);
  ASSERT_TRUE(vx::ReadWholeFile(dir.path() / "large", &text));
  EXPECT_TRUE(text == large);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(vx::ReadWholeFile(dir.path() / "large", &bytes, nullptr, large.size()));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), large.begin(), large.end(),
                         [](uint8_t a, char b) { return a == uint8_t(b); }));
  EXPECT_FALSE(vx::ReadWholeFile(dir.path() / "large", &bytes, &error, large.size() - 1));
  EXPECT_EQ(error, EFBIG);
  EXPECT_TRUE(bytes.empty());

  // A file of /proc reports no size, yet has content, and the limit holds
  // while it is read.
  ASSERT_TRUE(vx::ReadWholeFile("/proc/self/status", &text));
  EXPECT_NE(text.find("\nPid:"), std::string::npos);
  EXPECT_FALSE(vx::ReadWholeFile("/proc/self/status", &text, &error, 16));
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(text, "");
}

// Files a user names are read only when regular and within their kind's
// bound: a device or a pipe (one without a writer would block the open) is
// refused before any byte is read, a large file by its size, each with a
// reason; the check alone gives the same reason.
TEST(FileAccess, UserFilesAreRegularAndBounded) {
  TempDir dir;
  WriteAll(dir.path() / "font", std::string(2000, 'x'));
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.path() / "zero.pfb");
  fs::create_directory(dir.path() / "folder");
  const struct {
    fs::path path;
    size_t limit;
    const char* why;
  } cases[] = {
      {dir.path() / "font", 2000, ""},
      {dir.path() / "font", 1999, "more than 1999 bytes"},
      {dir.path() / "font", size_t(1) << 30, ""},
      {"/dev/zero", size_t(1) << 20, "not a regular file"},
      {dir.path() / "zero.pfb", size_t(1) << 20, "not a regular file"},
      {dir.path() / "pipe", size_t(1) << 20, "not a regular file"},
      {dir.path() / "folder", size_t(1) << 20, "directory"},
      {dir.path() / "missing", size_t(1) << 20, "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + " " + std::to_string(c.limit));
    std::string text, why;
    const bool read = vx::ReadUserFile(c.path, &text, &why, c.limit);
    EXPECT_EQ(read, *c.why == 0);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(text.size(), read ? 2000u : 0u);
    EXPECT_EQ(vx::UserFileProblem(c.path, c.limit), why);
  }
  std::vector<uint8_t> bytes;
  std::string why;
  EXPECT_FALSE(vx::ReadUserFile(dir.path() / "font", &bytes, &why, size_t(1) << 10));
  EXPECT_EQ(why, "it holds more than 1024 bytes, more than any such file");
  EXPECT_EQ(vx::UserFileProblem(dir.path() / "font", size_t(1) << 20), "");
}

}  // namespace
