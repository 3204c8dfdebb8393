// The transformation windows' registration with the actions and the main
// frame: the parameter panels by kind, the envelope tool's preset window,
// the one-action dialog and the Transformation panel.
#pragma once

void RegisterTransformWindows();
