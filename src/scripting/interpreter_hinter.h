// The autohinter run in the program's embedded interpreter: the local
// hinter of the hinting pool, so that a font with a few unhinted glyphs is
// hinted without starting a Python child. The interpreter is started on
// first need.
#pragma once

#include <string>

namespace vx::script {

// Makes the embedded interpreter the hinting pool's local hinter.
void InstallInterpreterHinter();
// Hints one glyph as the pool's children do: 1 hinted (`out`), 0 refused
// (`message`), -1 when the interpreter cannot serve (not startable, the
// hinter not loadable, or the interpreter held by another thread).
int HintInInterpreter(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);
// Drops the references to the hinter (before the interpreter is finalised).
void ReleaseInterpreterHinter();

}  // namespace vx::script
