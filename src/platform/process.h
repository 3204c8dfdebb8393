// Child processes started with an argument vector (never through a shell):
// the program is found on PATH, its standard output collected, its exit
// status returned. A child may be given a working folder and a time limit.
#pragma once

#include <string>
#include <vector>

namespace vx {

// How a child runs beyond its arguments.
struct ProgramOptions {
  std::string folder;          // working folder; empty: the caller's
  int timeLimitSeconds = 0;    // killed when still running after this; 0: no limit
  bool collectErrors = false;  // standard error goes to `output` as well
};

// Runs argv[0] with the arguments and waits for it. Returns its exit status
// (0 for success), or -1 when it could not be started, did not exit
// normally or ran past its time limit; `output`, when given, receives its
// standard output and `message` why it failed.
int RunProgram(const std::vector<std::string>& argv, std::string* output, std::string* message);
int RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options, std::string* output,
               std::string* message);

}  // namespace vx
