// What the program's messages between the main frame, its document windows
// and its dialogs carry (the messages themselves are those of
// framework/window_messages.h): the glyph list a font window selects, the
// panel commands, and the questions and settings of the main frame.
#pragma once

#include <cstdint>
#include <vector>

// kMsgSelectGlyphList selects glyphs in a font window (lParam a
// GLYPHSELECTION*): the cells of the glyphs are selected, the current
// glyph's cell becomes the current cell, and the earlier selection is
// cleared unless extended.
struct GLYPHSELECTION {
  const std::vector<int32_t>* glyphs = nullptr;
  int32_t current = -1;
  bool extend = false;
};

// The panel command that asks the active document window to refresh, and
// the one that tells the document windows that the font list changed.
inline constexpr int32_t kPanelRefresh = 2006;
inline constexpr int32_t kPanelFontListChanged = 2041;
// The panel command that tells the document windows the current font (lParam
// its index, -1 for none) when a document window becomes active: with
// "ChartAutoHide" the glyph windows of the other fonts hide.
inline constexpr int32_t kPanelCurrentFont = 2008;
// The panel command that hands the main frame a font made elsewhere (lParam
// the FONT*, which the font list then owns): it joins the list without a
// file, becomes current and gets a font window.
inline constexpr int32_t kPanelAddFont = 2017;
// The panel commands that bring the active glyph window's local bar, and
// its meter bar, up to date after they were opened or moved.
inline constexpr int32_t kPanelLocalBarChanged = 2046;
inline constexpr int32_t kPanelMeterBarChanged = 2047;
// The panel commands that open Font Info on a font (lParam its index, -1
// the current font) and that give the OpenType panels the font again.
inline constexpr int32_t kPanelFontInfo = 2002, kPanelOpenTypeFont = 2033;
// The panel command of the macro bar's restart of the scripting runtime.
inline constexpr int32_t kPanelRestartScripting = 2012;
// The panel command that gives the output panel and the macro editor their
// fonts again ("OutputFontName", "MacroFontName" at 12 points); the main
// frame passes it on to both.
inline constexpr int32_t kPanelApplyTextFonts = 2043;
// Questions of kMsgFrameQuery: the font window of a font (lParam the index)
// and its cell view (handed to the native writer); the design position the
// current font is looked at (lParam four doubles to fill; answers 1 when
// there is one); the active document window.
inline constexpr int32_t kQueryFontWindow = 14;
inline constexpr int32_t kQueryDesignPosition = 9;
inline constexpr int32_t kQueryActiveDocument = 12;
// The OpenType preview's sample text in a new buffer of kPreviewTextBytes
// (null without one); the caller frees it with std::free.
inline constexpr int32_t kQueryPreviewText = 1010;
inline constexpr size_t kPreviewTextBytes = 512;
inline constexpr int32_t kQueryCellView = 1003;
// The setting of kMsgFrameSetting that selects (or deselects) the cell of
// a glyph in the active font window: the value is SelectCellValue's; the
// value kAllCells empties the selection.
inline constexpr int32_t kSettingSelectCell = 15;
inline constexpr intptr_t kAllCells = -1;
inline constexpr intptr_t SelectCellValue(int32_t glyph, bool deselect) {
  return intptr_t(uint32_t(glyph)) | (deselect ? intptr_t(1) << 32 : 0);
}
// The setting of kMsgFrameSetting that shows class `value` of the current
// font in the classes panel (the panel opens first when it is hidden).
inline constexpr int32_t kSettingShowClass = 22;
// The setting of kMsgFrameSetting that announces the current font.
inline constexpr int32_t kSettingCurrentFont = 104;
// The settings of kMsgFrameSetting that set the active glyph window's view,
// snap and lock words (the main frame passes the canvas's word on with the
// same message and number).
inline constexpr int32_t kSettingViewWord = 16, kSettingSnapWord = 17, kSettingLockWord = 18;
