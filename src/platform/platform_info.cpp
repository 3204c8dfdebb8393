/*
 * Returns a fixed platform name as a static string.
 */
#include "platform/platform_info.h"

namespace vx {

const char* PlatformName() { return "Linux"; }

}  // namespace vx
