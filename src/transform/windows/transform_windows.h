// The transformation windows' registration with the actions and the main
// frame: the parameter panels by kind, the envelope tool's preset window
// and the one-action dialog.
#pragma once

void RegisterTransformWindows();
