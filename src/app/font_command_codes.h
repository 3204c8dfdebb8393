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
  ID_PREVIEW_GENERATECLASSES = 33966,
  ID_ACTION_MODIFYAXENAMES = 32970,
};

class AFXHost;
class FONT;
// The edit-axis dialog lives in a later library, which registers the runner
// that shows it over the parent and copies the edited design back into the
// font (true when the font changed). Without one the command does nothing.
using EditAxisRunner = bool (*)(AFXHost* parent, FONT* font);
void SetEditAxisRunner(EditAxisRunner runner);

// Panel commands (0x9000041F): automatic classes for the current font;
// Rename Glyph; Add Glyphs for the current font with the list and suffix of
// the ADDGLYPHSREQUEST the argument points to (null: both empty).
inline constexpr int32_t kPanelAutoClasses = 2042;
inline constexpr int32_t kPanelRenameGlyph = 2005;
inline constexpr int32_t kPanelAddGlyphs = 2034;
// Panel command: the Preferences dialog on the page the argument gives.
inline constexpr int32_t kPanelPreferences = 2004;
struct ADDGLYPHSREQUEST {
  const char* list = nullptr;
  const char* suffix = nullptr;
};
