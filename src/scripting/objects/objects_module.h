// The glyph and font objects of the scripting layer: registered once,
// before the interpreter starts, they join the VX module at every start.
#pragma once

namespace vx::script {

void RegisterObjectTypes();

}  // namespace vx::script
