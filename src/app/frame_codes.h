// The codes that the main frame's notification handlers, its command
// handlers and its master synchronisation use beyond those fmain.h names:
// the user toolbars, the frame's commands and the Properties panel's
// requests. Its messages are those of framework/window_messages.h.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"
#include "framework/toolbar_services.h"

enum : uint32_t {
  // The framework's command offer to a panel.
};

// The Properties request that shows the panel and gives its page the focus.
inline constexpr int32_t kPropertiesShow = 0xFFFF;
// The selection kind of the empty Properties page.
inline constexpr int32_t kPropertiesEmpty = 21;
