// The desktop application: what `veltrax` without a command runs. It starts
// the window platform (the SDL window, or the memory screen with
// VELTRAX_DISPLAY=headless or without a display), builds the main frame and
// runs the event loop until the person quits; with a screenshot path it
// writes the screen as a PNG once the loop is idle and the documents named
// with it are open, and quits. Documents go to the main frame's queue, the
// one files dropped on the window join.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowAppOptions {
  std::string display;     // "sdl", "headless" or empty for the environment's choice
  std::string screenshot;  // PNG to write once idle (then quit); empty for none
  // Files to open once the loop runs, one after the other; they are
  // paths, never handed to a shell.
  std::vector<std::string> documents;
  int32_t scale = 0;  // screen pixels per point; 0 for the desktop's
};

// The process's exit status; the process ends next (the window is left to
// its end).
int RunWindowApplication(const WindowAppOptions& options);
// `veltrax` or `veltrax --screenshot FILE.png [DOCUMENT...]`: 2 for a
// missing path or a document that is not there.
int RunWindowCommand(int argc, char** argv);
