// CFontChart: the cell grid of the font window. Cell n shows the glyph the
// font's cell map gives for n; a cell is painted with its frame, caption
// strip (one of eleven caption modes, the last asking a user script), the
// glyph's picture (rendered once per size and kept in the glyph) or an
// empty cell's placeholder, the selection colours, the mark colour of a
// marked glyph and its state markers. Cells are dragged within a font (a
// move) and to another font window (a copy), the wheel scrolls, and the
// chart follows the chart options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "graphics/gdi_objects.h"
#include "windows/fontwindow/cell_chart.h"

class AFXMenu;
class FONT;
class GLYPH;

// Window kind of the chart (kMsgQueryWindowKind).
inline constexpr int32_t kFontChartKind = 1974;
// The commands of the context menu's class submenu: the first plus the
// class's index in the font (the font window shows that class in the
// classes panel).
inline constexpr uint32_t kClassCommandFirst = 9000, kClassCommandEnd = 10000;

// The text of caption mode 10: set by the scripting library, which asks the
// user's "Caption" function of "__main__" for the cell's text. True with
// `text` set when the script gave a string; false leaves "---". A hook
// that is not set gives the glyph index.
using ChartCaptionHook = bool (*)(FONT* font, int32_t glyphIndex, std::string* text);
void SetChartCaptionHook(ChartCaptionHook hook);
ChartCaptionHook GetChartCaptionHook();
// Called once before and once after each paint of a chart, so that a hook
// can give up on the rest of a paint (a script that ran too long).
using ChartPaintHook = void (*)(bool starting);
void SetChartPaintHook(ChartPaintHook hook);
// Runs the paint hook as a paint does (tests).
void ChartPaintHookForTests(bool starting);

// The caption text of a cell under a mode (at most 254 bytes, never a
// split UTF-8 character); "---" where the mode has nothing to show.
std::string ChartCaptionText(FONT* font, int32_t cell, int32_t mode);
// The colour of a mark hue (1..255) at a lightness and saturation.
COLORWORD MarkColor(uint16_t mark, double lightness, double saturation);
// Drops every cached cell picture of the font (and its render stamp).
void DropCellPictures(FONT* font);
// The picture size in pixels of a size index (16 to 128; 32 for another).
int32_t ChartPictureSize(int32_t sizeIndex);

class CFontChart : public CCellChart {
 public:
  explicit CFontChart(AFXHost* parent = nullptr);
  ~CFontChart() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetFont(FONT* newFont);
  FONT* GetFont() const { return font; }
  // Takes the chart options: style flags, sizes, captions, placeholders.
  void ApplyOptions();
  void OnOptionsChanged();
  void Refresh();
  void InvalidateGlyph(int32_t glyphIndex);
  static bool HasOutline(const GLYPH* glyph, const FONT* font);
  void GoToCharacter(uint32_t character);
  void OnMouseWheel(uint32_t modifiers, int32_t delta);
  // Turns captions on or off and lays the cells out again.
  void ShowCaptions(bool on);

  void DrawCell(AFXDC& dc, const Rect& rect, int32_t cell, bool isCurrent, bool isSelected, intptr_t value) override;
  intptr_t BeginDrawCells(AFXDC& dc) override;
  void EndDrawCells(AFXDC& dc, intptr_t value) override;
  LRESULT AcceptsDrag(intptr_t kind, AFXHost* source) override;
  // Its drags are of kind 2 (a run of glyph cells) and drop the current
  // cell; targets ask for the rest of the run (kMsgDragQuery).
  intptr_t GetDragData(Point) override { return 2; }
  intptr_t GetDropFlags() override { return currentCell; }
  LRESULT OnDrop(intptr_t kind, intptr_t value) override;
  void FindByTypedText(const char* prefix) override;
  void OnMouseMoved(uint32_t modifiers, Point point) override;
  // A double click: on a note icon the note opens for editing; elsewhere,
  // unless "ChartDoubleClick" is 0, the glyph opens (an edit window of
  // the main frame with Command held or the setting's bit 2).
  void OnDoubleClick(uint32_t modifiers, Point point);
  // A context click: on a note icon the note shows (not for editing); with
  // Command held the current glyph's note opens for editing; otherwise the
  // font window's menu opens over the selection (a click on a cell outside
  // it selects that cell first), with a submenu of the classes that list
  // the current glyph.
  void OnContextClick(uint32_t modifiers, Point point);
  // That submenu, in a menu bar of its own for the workspace while it is
  // open; none when no class lists the glyph.
  std::unique_ptr<AFXMenu> BuildClassesMenu(const std::string& title) const;
  // Files dropped on the chart at a point of its window: on a cell they go
  // into glyphs (chart_file_commands.h), what they do not take goes to the
  // main frame to open; off the cells the font window gets them all.
  void OnDropFiles(std::vector<AFXFileFlavor>& files, Point portPoint);

  FONT* font = nullptr;
  AFXHost* dragSource = nullptr;
  int32_t dropBetweenFonts = 0;
  int32_t sizeIndex = -1;
  int32_t captionHeight = -1;
  int32_t smoothPictures = 0;
  int16_t copyCursor = 181;
  LOGFONT captionFont;
  LOGFONT templateFont;
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  int32_t captionsShown = 0;
  int32_t placeholdersShown = 0;
  int32_t captionMode = -1;
  // The cells' small state marks: 1 shown, 0 hidden, -1 as
  // "ChartPreviewMarks" says.
  int32_t previewMarks = -1;

 private:
  void DrawTemplatePicture(const uint8_t* bits, int32_t x, int32_t y, COLORWORD ink, COLORWORD paper, intptr_t value);
  void DrawPicture(AFXDC& dc, GLYPH* glyph, int32_t x, int32_t y, COLORWORD ink, COLORWORD paper, intptr_t cache);
  // The state markers of a glyph cell around its picture box.
  void DrawMarkers(GLYPH* glyph, int32_t boxLeft, int32_t boxTop, intptr_t cache);
};
