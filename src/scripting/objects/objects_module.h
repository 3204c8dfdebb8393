// The glyph and font objects of the scripting layer: registered once,
// before the interpreter starts, they join the VX module at every start.
#pragma once

namespace vx::script {

void RegisterObjectTypes();
// Gives the font window's caption mode 10 its script call (done by
// RegisterObjectTypes).
void InstallChartCaptions();

}  // namespace vx::script
