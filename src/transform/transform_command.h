// The command line's "transform" command (arguments after the word
// "transform"); the program's entry dispatches to it.
#pragma once

// 0 when every file was written, 1 when any failed, 2 for a usage error.
int TransformCommand(int argc, char** argv);
// The lines of the usage text that describe the command.
extern const char* const kTransformUsage;
