// The embedded interpreter's life: an isolated start with the program's
// modules, running script text in `__main__`, stopping a running script,
// and a shutdown that releases every held reference before finalising.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Python's object (PyObject), named without the interpreter's headers.
struct _object;

namespace vx::script {

// What the host (the main frame, or the command line) gives the runtime.
// Every hook may be empty.
struct ScriptHooks {
  // Text a script writes to sys.stdout / sys.stderr (UTF-8).
  std::function<void(std::string_view)> out;
  std::function<void(std::string_view)> err;
  // Called on each line a script runs; 0 stops the script.
  std::function<int(int line)> trace;
  // Called about every 100 ms while a script runs: one event is pumped.
  std::function<void()> pump;
};

struct ScriptStartOptions {
  ScriptHooks hooks;
  // Folders appended to sys.path (the program's macro folders).
  std::vector<std::string> searchFolders;
};

// Starts the interpreter and builds the modules; false (with the reason
// printed on stderr) when the interpreter cannot start.
bool StartScripting(const ScriptStartOptions& options);
bool IsScriptingRunning();

// How a run ended.
enum class ScriptStatus { kOk, kError, kSystemExit, kStopped };
struct ScriptResult {
  ScriptStatus status = ScriptStatus::kOk;
  int exitCode = 0;  // the SystemExit code (0 for None, 1 for a non-int)
};

// Runs script text in `__main__`; `path` names it in tracebacks. Errors
// print their traceback through the err hook.
ScriptResult RunScriptText(std::string_view text, const std::string& path);
// Called at the end of every RunScriptText, however the run ended (the
// objects layer closes what a script left open); a hook is added once.
void AddRunEndHook(void (*hook)());
// Called when the interpreter shuts down, before the program's references
// go (the objects layer breaks the reference cycles its types cannot show
// the collector); a hook is added once.
void AddShutdownHook(void (*hook)());
// Reads a file and runs it with sys.argv = [path, args...] and
// VX.__path__-free CurrentMacroPath set to the file while it runs.
ScriptResult RunScriptFile(const std::string& path, const std::vector<std::string>& args);

// Calls the function `name` of `__main__` with a tuple of arguments
// (borrowed) and answers its result (a new reference), or null: the error
// is printed through the err hook, except when the call ran past `seconds`
// and was stopped (then `stopped` is set and nothing is printed). Events
// are not pumped during the call. Null without a call while a script runs
// or the interpreter is not running.
::_object* CallMainFunction(const char* name, ::_object* args, double seconds, bool* stopped);
// Replaces the host's hooks, answering the ones they replace.
ScriptHooks ExchangeScriptHooks(ScriptHooks hooks);
// Flushes sys.stdout and sys.stderr; an error of the flush is cleared.
void FlushScriptOutput();

// Writes a line to the err hook (the output panel).
void WriteScriptError(std::string_view text);

// Whether scripts may go on, as the line trace answers it (0 once the
// running macro was asked to stop); callbacks from the program's windows
// into a script ask it with line -1.
int ScriptMayGoOn(int line);

// Asks the running script to stop (any thread): it raises MacroStopped at
// its next line or heartbeat.
void RequestScriptStop();

// Releases the program's references, finalises the interpreter and frees
// the module holders. Does nothing while a script runs or when stopped.
void ShutdownScripting();

// The interpreter's version ("3.11.2"), known without starting it.
std::string PythonVersion();

}  // namespace vx::script
