// A private temporary folder for one test, removed with its contents.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/user_folders.h"

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::error_code ec;
    path = vx::MakePrivateTempDir("vx-platform-test-", ec);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = path / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
};
