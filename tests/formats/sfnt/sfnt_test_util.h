// Helpers shared by the sfnt tests: whole files, child processes and
// reading and writing fonts through the object tree.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"
#include "support/file_contents.h"
#include "support/python_runner.h"

extern char** environ;

namespace vx::test {

// Runs a program with arguments; returns its exit status and its output.
inline int Run(const std::vector<std::string>& argv, std::string* output = nullptr) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  if (PythonServer::Serves(argv)) {
    std::string out;
    const int status = PythonServer::Get().Run(argv, pipefd[1], true, pipefd[0], &out);
    if (status != -1) {
      close(pipefd[0]);
      if (output) *output = out;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(pipefd[0]);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads a whole font from bytes; the TTF keeps reading from `file`.
struct LoadedFont {
  std::vector<uint8_t> bytes;
  std::unique_ptr<TTF_FILE_RAM> file;
  std::unique_ptr<TTF> font;
  int ok = 0;
};

inline LoadedFont LoadFont(std::vector<uint8_t> bytes, uint32_t options = 0) {
  LoadedFont f;
  f.bytes = std::move(bytes);
  f.file = std::make_unique<TTF_FILE_RAM>(f.bytes.data(), int32_t(f.bytes.size()));
  f.font = std::make_unique<TTF>(options);
  f.font->inputFile = f.file.get();
  f.ok = f.font->Read();
  return f;
}

// Writes a font into memory and returns the bytes (empty on failure).
inline std::vector<uint8_t> WriteFont(TTF& font) {
  TTF_FILE_RAM out(4096);
  if (!font.WriteTo(&out)) return {};
  return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetLength());
}

inline uint32_t WholeFileSum(const std::vector<uint8_t>& b) {
  uint32_t sum = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint8_t w[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < 4 && i + k < b.size(); ++k) w[k] = b[i + k];
    sum += (uint32_t(w[0]) << 24) | (uint32_t(w[1]) << 16) | (uint32_t(w[2]) << 8) | w[3];
  }
  return sum;
}

}  // namespace vx::test
