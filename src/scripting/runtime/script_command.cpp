#include "scripting/runtime/script_command.h"

#include <csignal>
#include <cstdio>

#include "formats/fontlist/open_font_list.h"
#include "scripting/runtime/script_runtime.h"

namespace vx::script {

int RunScriptCommand(const std::string& path, const std::vector<std::string>& args) {
  // A save that reaches the file-size limit then fails with a message and
  // removes its temporary file, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  ScriptStartOptions options;
  options.hooks.out = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
  options.hooks.err = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  };
  // No window shows the compiler's output: its errors go to standard
  // error, as the command line's conversions show them, so that a font the
  // script fails to generate says why.
  if (!TheFontList().notifier) TheFontList().notifier = ReportWithoutWindows;
  if (!StartScripting(options)) return 1;
  ScriptResult r = RunScriptFile(path, args);
  ShutdownScripting();
  switch (r.status) {
    case ScriptStatus::kOk:
      return 0;
    case ScriptStatus::kSystemExit:
      return r.exitCode;
    case ScriptStatus::kError:
    case ScriptStatus::kStopped:
      return 1;
  }
  return 1;
}

}  // namespace vx::script
