// The current transformation program (one ordered list of actions for the
// whole application) and its text file: a header line with the program's
// name, one line per action (type id, " : ", parameter text) and "%%END".
// The program editor edits the list; the readers replace it; every run
// applies it.
#pragma once

#include <string>
#include <vector>

#include "base/exarray.h"
#include "base/ref_string.h"
#include "transform/action_base.h"

// The current program; the records are owned action pointers.
EXARRAY<ACTION_BASE*>& TransformProgram();
// Deletes every action of the current program and empties it.
void FreeTransformProgram();
// Appends an action (the program takes ownership).
void AppendToProgram(ACTION_BASE* action);

// The header of program files (26 characters, the last a blank).
inline constexpr const char* kProgramHeader = "%%VELTRAX TRANSFORMATION: ";

// The program's file operations; the program editor calls them.
// Writes the current program under the name; 1 when the file was
// completely written (the old file is replaced only then), else 0.
int WriteTransformProgram(const CRefString& path, const CRefString& name);
// Replaces the current program by the file's actions when the header
// matches and every line up to "%%END" is an action line; the actions get
// `host`, and their descriptions are appended to `steps` when given.
// Otherwise the current program stays as it was and the result is 0; a
// parameter outside the range its panel allows is such a failure, and
// `error` (when given) then says which step, action and value.
int ReadTransformProgram(const char* path, CRefString& name, void* host = nullptr,
                         std::vector<std::string>* steps = nullptr, std::string* error = nullptr);
// Only the header line: 1 when it matches (with the name), else 0.
int ReadTransformProgramName(const char* path, CRefString& name);
// Acceptance test of saved-program files: a name matching "*.prg"
// (without regard to case) whose header reads; 0 to accept, -50 to
// reject.
int TransformProgramFileFilter(const char* path);

// The lines of a text, split at CR, LF, CR LF and LF CR, kept whole.
std::vector<std::string> SplitProgramLines(const std::string& text);
