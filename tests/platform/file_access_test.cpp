// What a path names, and reading a file whole: missing, empty, folder,
// failing and large files, files that report no size, and the size limit.
#include "platform/file_access.h"

#include <gtest/gtest.h>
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
  WriteAll(dir.path / "file", "x");
  fs::create_directory(dir.path / "folder");
  fs::create_symlink(dir.path / "file", dir.path / "to-file");
  fs::create_symlink(dir.path / "folder", dir.path / "to-folder");
  fs::create_symlink(dir.path / "gone", dir.path / "dangling");
  const struct {
    fs::path path;
    vx::PathKind kind;
  } cases[] = {
      {dir.path / "file", vx::PathKind::kFile},
      {dir.path / "folder", vx::PathKind::kFolder},
      {dir.path / "to-file", vx::PathKind::kFile},
      {dir.path / "to-folder", vx::PathKind::kFolder},
      {dir.path / "dangling", vx::PathKind::kNone},
      {dir.path / "missing", vx::PathKind::kNone},
      {dir.path / "file" / "below", vx::PathKind::kNone},  // a file is no folder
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
  fs::create_directory(dir.path / "folder");
  const struct {
    fs::path path;
    int error;
  } cases[] = {
      {dir.path / "missing", ENOENT},
      {dir.path / "folder", EISDIR},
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
  WriteAll(dir.path / "private", "secret");
  fs::permissions(dir.path / "private", fs::perms::none);
  if (geteuid() != 0) {
    int error = 0;
    std::string text;
    EXPECT_FALSE(vx::ReadWholeFile(dir.path / "private", &text, &error));
    EXPECT_EQ(error, EACCES);
  }
}

TEST(FileAccess, ReadWholeFileReadsEverythingUpToTheLimit) {
  TempDir dir;
  WriteAll(dir.path / "empty", "");
  std::string text = "old";
  int error = -1;
  EXPECT_TRUE(vx::ReadWholeFile(dir.path / "empty", &text, &error));
  EXPECT_EQ(text, "");
  EXPECT_EQ(error, 0);

  // Larger than any one read, with every byte value, a zero among them.
  std::string large(3 * 65536 + 17, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 7 + i / 251);
  WriteAll(dir.path / "large", large);
  ASSERT_TRUE(vx::ReadWholeFile(dir.path / "large", &text));
  EXPECT_TRUE(text == large);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(vx::ReadWholeFile(dir.path / "large", &bytes, nullptr, large.size()));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), large.begin(), large.end(),
                         [](uint8_t a, char b) { return a == uint8_t(b); }));
  EXPECT_FALSE(vx::ReadWholeFile(dir.path / "large", &bytes, &error, large.size() - 1));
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

}  // namespace
