// The macro environment's registration with the main frame: the output
// bar's maker (and, as they come, the macro editor's).
#pragma once

void RegisterMacroEnvironment();
