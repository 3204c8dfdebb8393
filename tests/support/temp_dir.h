// A private temporary folder for one test (made with mkdtemp, mode 0700,
// under $TMPDIR), removed with its contents when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A name inside the folder.
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // Writes the bytes as the file `name` of the folder (making the folders
  // of a name with slashes) and gives its path.
  std::string Write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};
