// The panel commands that reach the main frame's font-level commands
// (automatic classes, renaming, adding glyphs, metrics files, the
// Preferences page), with the command identifiers.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"

// Panel commands (kMsgPanelCommand): automatic classes for the current font;
// Rename Glyph; Add Glyphs for the current font with the list and suffix of
// the ADDGLYPHSREQUEST the argument points to (null: both empty).
inline constexpr int32_t kPanelAutoClasses = 2042;
inline constexpr int32_t kPanelRenameGlyph = 2005;
inline constexpr int32_t kPanelAddGlyphs = 2034;
// Panel commands: open and save metrics files for a master (negative: the
// active window's).
inline constexpr int32_t kPanelOpenMetrics = 2018;
inline constexpr int32_t kPanelSaveMetrics = 2032;
// Panel command: the Preferences dialog on the page the argument gives.
inline constexpr int32_t kPanelPreferences = 2004;
struct ADDGLYPHSREQUEST {
  const char* list = nullptr;
  const char* suffix = nullptr;
};
