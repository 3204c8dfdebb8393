// Starting the embedded interpreter: the one configuration that the scripts'
// start and the command line's bare start for the autohinter share.
#pragma once

#include <string>

namespace vx::script {

// Initialises Python isolated from the environment and the user's folders,
// without its signal handlers, writing no byte code (the standard
// library's is read where Debian keeps it). `importSite` runs the site module (the system's package
// folders, their .pth files and sitecustomize), as scripts expect; without
// it nothing beyond the standard library's start runs. False, with the
// reason on stderr, when Python cannot start.
bool InitializeEmbeddedPython(bool importSite);

// Where the byte code of the user's own modules (those of the macro
// folders) is cached: $XDG_CACHE_HOME/veltrax/scripts.
std::string UserCodeCacheDir();

}  // namespace vx::script
