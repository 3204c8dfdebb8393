/*
 * Starts a child with its standard output on a pipe, reads the pipe until it ends or the time
 * limit passes, and then waits for the child itself. The order matters: a child that fills the
 * pipe blocks until someone reads, so waiting for its exit first could hang both. One deadline
 * covers both phases, and a child that overruns it is killed and still waited for.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace vx {

int RunProgram(const std::vector<std::string>& argv, std::string* output, std::string* message) {
  return RunProgram(argv, ProgramOptions(), output, message);
}

int RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options, std::string* output,
               std::string* message) {
  if (argv.empty()) return -1;
  int fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child, which gets just the copies
  // made by dup2 below.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    if (message) *message = std::strerror(errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (options.collectErrors) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // Returns the error number itself, hence strerror(rc) below and not errno.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without this the parent would hold a writing end itself and never read the end of the output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    if (message) *message = argv[0] + ": " + std::strerror(rc);
    return -1;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(options.timeLimitSeconds);
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    // Without a time limit poll waits as long as it takes.
    int wait = -1;
    if (options.timeLimitSeconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        timedOut = true;
        break;
      }
      wait = int(left);
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;  // the deadline is checked above
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // The pipe is emptied even when the caller wants no output, so that the child can't block on
    // writing.
    if (output) output->append(buffer, size_t(n));
  }
  close(fds[0]);
  // A child that closed its output but keeps running is still held to the
  // time limit. One that closed it by ending is usually still on its way
  // out: its end is awaited (through a descriptor of the process where the
  // system has them), not slept on in steps, which would add a step to
  // every run.
  int status = 0;
  int ended = -1;
  if (!timedOut && options.timeLimitSeconds > 0) ended = int(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    // SIGKILL can't be caught, so the waitpid below may block: it collects the child and leaves no
    // zombie.
    if (timedOut) kill(pid, SIGKILL);
    const int flags = timedOut || options.timeLimitSeconds <= 0 ? 0 : WNOHANG;
    const pid_t done = waitpid(pid, &status, flags);
    if (done < 0 && errno == EINTR) continue;
    if (done == pid || done < 0) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      continue;
    }
    if (ended >= 0) {
      pollfd p{ended, POLLIN, 0};
      // With a limit of 5 seconds and output closed after 3, about 2 remain here, waited for in
      // slices of at most one second.
      poll(&p, 1, int(std::min<long long>(left, 1000)));
    } else {
      usleep(1000);
    }
  }
  if (ended >= 0) close(ended);
  if (timedOut) {
    if (message) *message = argv[0] + " did not finish within " + std::to_string(options.timeLimitSeconds) + " seconds";
    return -1;
  }
  // The child was ended by a signal, so it has no exit status to return.
  if (!WIFEXITED(status)) {
    if (message) *message = argv[0] + " did not finish";
    return -1;
  }
  if (WEXITSTATUS(status) != 0 && message)
    *message = argv[0] + " failed with status " + std::to_string(WEXITSTATUS(status));
  return WEXITSTATUS(status);
}

}  // namespace vx
