// The host the main frame makes its partner server with: the requests reach
// the open-font list, the font windows and the renderer through it.
#pragma once

#include <memory>

#include "app/server/vx_server_request.h"

std::unique_ptr<VXServerHost> MakeFrameServerHost();
