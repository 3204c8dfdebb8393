// What the program runs on, for the version text.
#pragma once

namespace vx {

const char* PlatformName();

}  // namespace vx
