// Starting the embedded interpreter: the one configuration that the scripts'
// start and the command line's bare start for the autohinter share.
#pragma once

namespace vx::script {

// Initialises Python isolated from the environment and the user's folders,
// without its signal handlers, with compiled modules cached in the user's
// cache folder. `importSite` runs the site module (the system's package
// folders, their .pth files and sitecustomize), as scripts expect; without
// it nothing beyond the standard library's start runs. False, with the
// reason on stderr, when Python cannot start.
bool InitializeEmbeddedPython(bool importSite);

}  // namespace vx::script
