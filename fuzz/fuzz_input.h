// What the fuzz targets share: the input written as a file into a private
// folder, for readers that open a path, and the size limit of an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/user_folders.h"

namespace vxfuzz {

// Inputs above this size are not read: large inputs only slow the search.
constexpr size_t kMaxInput = size_t(1) << 20;

inline void RemovePrivateFolder();

// A private folder (mkdtemp, mode 0700) made at the first call and removed
// when the process exits normally (an input that crashes leaves it).
inline const std::filesystem::path& PrivateFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    std::filesystem::path made = vx::MakePrivateTempDir("vx-fuzz-", ec);
    if (ec || made.empty()) std::abort();
    return made;
  }();
  // Registered once the folder stands, so it runs before the path's
  // destructor at exit.
  static const int registered = std::atexit(RemovePrivateFolder);
  (void)registered;
  return folder;
}

inline void RemovePrivateFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(PrivateFolder(), ignored);
}

// Writes the bytes as the file `name` of the private folder (replacing the
// previous input's) and gives its path.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path path = PrivateFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  out.close();
  if (!out) std::abort();
  return path.string();
}

}  // namespace vxfuzz
