// Where the program's shipped data lies. In order: the folder named by
// VELTRAX_DATA, ../share/veltrax next to the executable when installed,
// else the source tree's data/ folder the program was built from.
#pragma once

#include <filesystem>

namespace vx {

std::filesystem::path ApplicationDataDir();

// The folder of the running executable (empty when it cannot be told).
std::filesystem::path ExecutableDir();

}  // namespace vx
