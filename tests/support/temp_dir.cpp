/*
 * Ties a private folder's life to an object: the constructor makes it, Write fills it, and the
 * destructor removes the whole tree. Failure to make it is recorded as a test failure without
 * throwing here.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/user_folders.h"
#include "support/file_contents.h"

TempDir::TempDir() {
  std::error_code ec;
  path_ = vx::MakePrivateTempDir("vx-test-", ec);
  if (ec || path_.empty()) ADD_FAILURE() << "cannot make a private temporary folder: " << ec.message();
}

TempDir::~TempDir() {
  std::error_code ec;
  // An empty path means no folder was made; removal errors end in ec and are ignored.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  WriteAll(file, bytes);
  return file.string();
}
