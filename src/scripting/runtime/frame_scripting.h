// The scripting runtime as the main frame reaches it: fills the frame's
// hook table (start, run, stop, shutdown, current font, tool imports) and
// the Options type's hooks (windows redraw, the grid step).
#pragma once

namespace vx::script {

// Fills FMAIN::Scripting() and the Options hooks; the program calls it once
// before the main frame's loop runs.
void InstallFrameScripting();

}  // namespace vx::script
