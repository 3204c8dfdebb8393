// `veltrax script FILE.py [ARG...]`: runs a script file in `__main__` with
// VX imported, its output on the terminal, outside the windows.
#pragma once

#include <string>
#include <vector>

namespace vx::script {

// Runs the file; returns the process exit status (0 after a clean run, 1
// after an error, whose traceback goes to stderr, the code of SystemExit).
int RunScriptCommand(const std::string& path, const std::vector<std::string>& args);

}  // namespace vx::script
