// The command line's "transform" command (arguments after the word
// "transform"); the program's entry dispatches to it.
#pragma once

// 0 when every file was written, 1 when any failed, 2 for a usage error.
int TransformCommand(int argc, char** argv);
// Whether the program file (the first argument after "transform") reads and
// names a step whose service this process has not installed: the command
// line then hands the run to the editor, which has them all.
bool TransformNeedsMissingService(int argc, char** argv);
// The lines of the usage text that describe the command.
extern const char* const kTransformUsage;
