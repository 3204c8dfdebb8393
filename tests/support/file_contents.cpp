/*
 * Reads whole files through vx::ReadWholeFile and writes them through a binary stream; WriteBytes
 * only views its bytes as characters and hands them to WriteAll.
 */
#include "support/file_contents.h"

#include <fstream>

#include "platform/file_access.h"

std::string ReadAll(const std::filesystem::path& path) {
  std::string bytes;
  vx::ReadWholeFile(path, &bytes);  // empty when it cannot be read
  return bytes;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  vx::ReadWholeFile(path, &bytes);
  return bytes;
}

void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
  // Passing ec keeps create_directories from throwing. A bare name such as out.txt has no parent
  // and skips this step.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  WriteAll(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
