// The command numbers of the main frame's font-level commands (automatic
// classes, axes and masters, new metrics windows, naming, the kern
// feature, page setup and the manual) and the panel commands that reach
// some of them.
#pragma once

#include <cstdint>

enum : uint32_t {
  ID_FILE_PAGE_SETUP = 8,
  ID_TOOLS_OPTIONS = 0x001B,
  ID_SYMBOL_RENAMESYMBOL = 32930,
  ID_ACTION_REMOVEAXIS = 32966,
  ID_ACTION_MODIFYAXENAMES = 32970,
  ID_SYMBOL_CALCULATEUNICODE = 32931,
  ID_SYMBOL_CLEARUNICODE = 32932,
  ID_NEW_METRICS = 32991,
  ID_SYMBOL_GENERATENAMES = 33053,
  ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS = 33212,
  ID_ACTION_REARRANGEMASTERS = 33912,
  ID_UPDATE_KERN_FEATURE = 33934,
  ID_EDIT_FIND = 57636,
  ID_HELP_USING = 57668,
  ID_ACTION_ASSIGNMASTER = 33641,
  ID_ACTION_MERGEFONTS = 33672,
  ID_PREVIEW_GENERATECLASSES = 33966,
  // Open and save the current font's metrics (the panel commands below).
  ID_PREVIEW_SAVE = 33099,
  ID_PREVIEW_OPEN = 33100,
};

// Panel commands (0x9000041F): automatic classes for the current font;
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
