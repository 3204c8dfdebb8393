// FGEDIT: the glyph window, the document window that shows one glyph of one
// open font on its editing canvas (WGEDIT). It keeps the zoom level and
// its label, the title, the canvas's view, snap and lock words (stored in
// the preferences, masked to their known bits), answers the program's
// notifications about its font and glyph, and runs the zoom, flag and
// glyph-stepping commands. RegisterGlyphWindow hands its maker to the main
// frame's table, so that opening a glyph shows it.
#pragma once

#include <cstdint>
#include <string>

#include "app/frame_objects.h"
#include "framework/windows.h"

class FONT;
class WGEDIT;

// The window kind of the glyph window (0x9000040F).
inline constexpr int32_t kGlyphWindowKindAnswer = 1971;

// The zoom table: level 0 is the interactive zoom, 1 fits the glyph, 2 to
// 10 are percentages of the fitted em, 11 to 15 fixed scales (-n: n/1000
// pixels a unit).
struct ZoomStep {
  uint32_t command;
  double value;
  const char* label;  // a string key for levels 0 and 1
};
inline constexpr int32_t kZoomLevels = 16;
const ZoomStep& ZoomStepAt(int32_t level);
// The level of a zoom command, -1 for another command.
int32_t ZoomLevelOfCommand(uint32_t command);
// The shown label of a level ("Zoom" and "Fit" localised).
std::string ZoomLabel(int32_t level);

// A flag-word toggle: which word (0 view, 1 snap, 2 lock) and which bit.
struct FlagCommand {
  uint32_t command;
  int32_t word;
  uint32_t bit;
};
// The toggle of a command, null for another command.
const FlagCommand* FindFlagCommand(uint32_t command);

class FGEDIT : public AFXMDIWindow, public FrameDocument {
 public:
  explicit FGEDIT(AFXHost* parent = nullptr);
  ~FGEDIT() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  bool CreateChildren();
  void RecalcLayout();
  FONT* GetFont() const;
  void SetFontIndex(int32_t index);
  // Shows glyph `index` of the font (the view fitted at the zoom level).
  void SelectGlyph(int32_t index);
  // The cell that shows the glyph, -1 without one.
  int32_t GetGlyphIndex() const;
  void UpdateTitle();
  void SetZoomLevel(int32_t level);
  // Fits the view again at the zoom level.
  void RecalcView();
  // Inverts a bit of a flag word, stores the word and redraws.
  void ToggleFlag(int32_t word, uint32_t bit);
  // The shown glyph's neighbour in index order (delta -1 or 1).
  void StepGlyph(int32_t delta);
  // The font's glyph `index` was deleted (-1: some glyphs): the window goes
  // with the shown glyph, and follows it when an earlier one went.
  void OnGlyphDeleted(int32_t index, const FONT* changed);
  // The font's glyph list changed (a script added, deleted or moved
  // glyphs): the window follows the shown glyph to its new index, and
  // goes when the glyph is no longer in the font.
  void OnGlyphsReordered(const FONT* changed);

  // FrameDocument.
  bool IsZoomed() override { return false; }

  int32_t fontNumber = -1;
  int32_t zoomLevel = 1;
  WGEDIT* canvas = nullptr;
  std::string title;

 private:
  // Lets go of a glyph that left the font and closes the window.
  void CloseEmptied();
  LRESULT OnCommandMessage(uint32_t id);
  bool CommandEnabled(uint32_t id, bool* known, int* check);
};

void RegisterGlyphWindow();
AFXHost* MakeGlyphWindow(FMAIN* frame, const char* caption, uint32_t style);
