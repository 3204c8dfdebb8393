// Helpers of the model tests: small files and the shipped data folder.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_dir.h"

// The shipped data folder of the source tree.
inline std::string DataFolder(const char* domain) { return (vx::ApplicationDataDir() / domain).string(); }

// Runs a command and returns what it printed (tests only; fixed arguments).
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
  }
  return out;
}
