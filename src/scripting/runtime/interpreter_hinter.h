// The autohinter run in this process: the local hinter of the hinting
// pool, so that a font with a few unhinted glyphs is hinted without
// starting a Python child. psautohint's C core is called directly when it
// can be loaded (formats/postscript/autohint_library.h); otherwise the
// hinter runs in the program's embedded interpreter, started on first need
// by the starter its installer chose.
#pragma once

#include <string>

namespace vx::script {

// Makes the embedded interpreter the hinting pool's local hinter. The
// interpreter starts on first need as scripts have it (StartScripting): the
// editor's choice, where scripts may run later.
void InstallInterpreterHinter();
// The same for a process that runs no scripts (the command line): on first
// need a bare interpreter starts, without the site module's start, and only
// the hinter is loaded; StopBareInterpreter ends it.
void InstallBareInterpreterHinter();
void StopBareInterpreter();
// Makes the hinter's library, or failing it the embedded interpreter, the
// local hinter, `start` starting the interpreter on first need (true when
// it runs).
void SetInterpreterHinter(bool (*start)());
// Hints one glyph as the pool's children do: 1 hinted (`out`), 0 refused
// (`message`), -1 when the interpreter cannot serve (not startable, the
// hinter not loadable, or the interpreter held by another thread).
int HintInInterpreter(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);
// Drops the references to the hinter (before the interpreter is finalised).
void ReleaseInterpreterHinter();

}  // namespace vx::script
