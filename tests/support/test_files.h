// Child-process output for the tests: programs run by argument vector.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/python_runner.h"

extern char** environ;

// Runs a program with an argument vector (no shell) and returns its
// standard output; empty when it cannot be started or fails (with
// `anyStatus`, whatever its exit status: for tools whose status says
// nothing, such as otf2bdf).
inline std::string RunCapture(const std::vector<std::string>& args, bool anyStatus = false) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  if (vx::test::PythonServer::Serves(args)) {
    std::string out;
    const int status = vx::test::PythonServer::Get().Run(args, fds[1], false, fds[0], &out);
    if (status != -1) {
      close(fds[0]);
      if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !anyStatus)) out.clear();
      return out;
    }
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !anyStatus)) out.clear();
  }
  close(fds[0]);
  return out;
}

// Runs a program with an argument vector (no shell); gives its exit status
// (-1 when it cannot be started) and, when asked, its standard output and
// error output together.
inline int RunStatus(const std::vector<std::string>& args, std::string* output = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  if (vx::test::PythonServer::Serves(args)) {
    std::string out;
    const int status = vx::test::PythonServer::Get().Run(args, fds[1], true, fds[0], &out);
    if (status != -1) {
      close(fds[0]);
      if (output) *output = out;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (output) *output = out;
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
