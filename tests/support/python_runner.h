// Child processes of the tests, with Python scripts run by one server per
// test process (tests/support/python_server.py): `/usr/bin/python3 -c CODE
// ARG...` and `/usr/bin/python3 SCRIPT.py ARG...` run in a fork of an
// interpreter that has imported fontTools already, which saves most of a
// short script's time. Any other program, or Python when the server cannot
// start (or VX_TEST_PYTHON_SERVER=0), is started as it is.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "test_paths.h"

extern char** environ;

namespace vx::test {

class PythonServer {
 public:
  static PythonServer& Get() {
    static PythonServer server;
    return server;
  }
  ~PythonServer() {
    if (socket_ >= 0) close(socket_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // Whether the server runs `args`: a script of the system's Python.
  static bool Serves(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[0] != "/usr/bin/python3") return false;
    if (const char* off = std::getenv("VX_TEST_PYTHON_SERVER"); off && std::strcmp(off, "0") == 0) return false;
    if (args[1] == "-c") return args.size() >= 3;
    return args[1].size() > 3 && args[1][0] != '-' && args[1].compare(args[1].size() - 3, 3, ".py") == 0;
  }

  // Runs `args` with its standard output on `outWrite` (closed here) and
  // its error output there too or on the test's own (`mergeErrors`),
  // collects what it writes through `outRead` into `output`, and waits for
  // it; its wait status, or -1 when the server is not there and nothing
  // was run (the caller starts the program itself then).
  int Run(const std::vector<std::string>& args, int outWrite, bool mergeErrors, int outRead, std::string* output) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) Start();
    if (socket_ < 0) return -1;
    std::string body = "{\"argv\":[";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) body += ',';
      body += Json(args[i]);
    }
    char cwd[4096];
    body += "],\"cwd\":" + Json(getcwd(cwd, sizeof cwd) ? cwd : ".");
    // The limits a test set for its children: the file mode mask and the
    // largest file.
    const mode_t mask = umask(022);
    umask(mask);
    rlimit fsize{};
    getrlimit(RLIMIT_FSIZE, &fsize);
    body += ",\"umask\":" + std::to_string(mask) +
            ",\"fsize\":" + (fsize.rlim_cur == RLIM_INFINITY ? std::string("-1") : std::to_string(fsize.rlim_cur)) +
            ",\"env\":{";
    bool first = true;
    for (char** e = environ; *e; ++e) {
      const char* eq = std::strchr(*e, '=');
      if (!eq) continue;
      if (!first) body += ',';
      body += Json(std::string(*e, static_cast<size_t>(eq - *e)));
      body += ':';
      body += Json(eq + 1);
      first = false;
    }
    body += "}}";
    const uint32_t size = static_cast<uint32_t>(body.size());
    int fds[3] = {0, outWrite, mergeErrors ? outWrite : 2};
    char control[CMSG_SPACE(sizeof fds)] = {};
    iovec iov{const_cast<uint32_t*>(&size), sizeof size};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof fds);
    std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    const bool sent = sendmsg(socket_, &msg, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof size) && SendAll(body);
    close(outWrite);
    if (!sent) {
      Lost();
      return 1 << 8;  // exit status 1: the script did not run
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(outRead, buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
    int32_t status = 0;
    size_t got = 0;
    while (got < sizeof status) {
      n = read(socket_, reinterpret_cast<char*>(&status) + got, sizeof status - got);
      if (n <= 0) {
        Lost();
        return 1 << 8;
      }
      got += static_cast<size_t>(n);
    }
    return status;
  }

 private:
  void Start() {
    started_ = true;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
    // Nothing else of the test's: a pipe open now must end when its script does.
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    std::string server = VX_TEST_PYTHON_SERVER;
    std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), server.data(), nullptr};
    pid_t pid = 0;
    const bool ok = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (!ok) {
      close(pair[0]);
      return;
    }
    pid_ = pid;
    socket_ = pair[0];
  }
  bool SendAll(const std::string& data) {
    for (size_t sent = 0; sent < data.size();) {
      const ssize_t n = send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  void Lost() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
  }
  static std::string Json(const std::string& s) {
    std::string out = "\"";
    for (const unsigned char ch : s) {
      if (ch == '"' || ch == '\\') {
        out += '\\';
        out += static_cast<char>(ch);
      } else if (ch < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", ch);
        out += buf;
      } else {
        out += static_cast<char>(ch);
      }
    }
    return out + "\"";
  }

  std::mutex mutex_;
  bool started_ = false;
  pid_t pid_ = -1;
  int socket_ = -1;
};

}  // namespace vx::test
