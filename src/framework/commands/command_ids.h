// The program's command, menu-bar and toolbar identifiers as constants
// (ID_FILE_OPEN, ID_ACTION_SETCLOCKWISE, IDR_MAINFRAME ...), one for each
// row of command_list.h, so that every window names a command the way the
// names table does and no file declares an identifier of its own. Plain
// constants rather than an enum: they combine with message codes
// (kMsgCommand | ID_...) and compare with any integer.
#pragma once

#include <cstdint>

#define VX_COMMAND(name, id, flags) inline constexpr uint32_t name = id;
#define VX_UNNAMED_COMMAND(name, id) inline constexpr uint32_t name = id;
#include "framework/commands/command_list.h"
#undef VX_UNNAMED_COMMAND
#undef VX_COMMAND
