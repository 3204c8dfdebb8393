// Child processes started with an argument vector (never through a shell):
// the program is found on PATH, its standard output collected, its exit
// status returned.
#pragma once

#include <string>
#include <vector>

namespace vx {

// Runs argv[0] with the arguments and waits for it. Returns its exit status
// (0 for success), or -1 when it could not be started or did not exit
// normally; `output`, when given, receives its standard output and
// `message` why it failed.
int RunProgram(const std::vector<std::string>& argv, std::string* output, std::string* message);

}  // namespace vx
