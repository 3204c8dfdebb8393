// What the application object `vx` does (its type lives in the folder
// above): attributes and methods over the open-font list, the main frame
// and its document windows.
#pragma once

namespace vx::script {

// Installs the backend of `vx` and the end-of-run clean-up of the progress
// levels a script left open (done by RegisterObjectTypes).
void InstallVeltraxBackend();
// The progress levels that scripts opened and did not close yet.
int OpenScriptProgressLevels();

}  // namespace vx::script
