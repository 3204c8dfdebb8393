// The command numbers of the main frame's font-level commands (automatic
// classes, axes and masters, new metrics windows) and the panel command that runs the class
// generation.
#pragma once

#include <cstdint>

enum : uint32_t {
  ID_SYMBOL_CLEARUNICODE = 32932,
  ID_NEW_METRICS = 32991,
  ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS = 33212,
  ID_EDIT_FIND = 57636,
  ID_ACTION_ASSIGNMASTER = 33641,
  ID_PREVIEW_GENERATECLASSES = 33966,
};

// Panel command (0x9000041F): automatic classes for the current font.
inline constexpr int32_t kPanelAutoClasses = 2042;
