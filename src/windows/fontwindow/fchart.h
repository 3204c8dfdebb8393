// FCHART: the font window, the document window that shows one open font as
// a grid of glyph cells (CFontChart) with its scroll bar and expand
// button above a strip for the header panel. It answers the program's
// notifications about its font (index, current glyph, closing, changes,
// renumbered glyphs, selection), runs the selection and mapping commands
// and keeps its title. RegisterFontWindow hands its maker to the main
// frame's table, so that opening a font shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_objects.h"
#include "app/print_params.h"
#include "framework/windows.h"

class CFontBottomDlg;
class CFontChart;
class CFontChartLocalDlg;
class CScrollBar;
class CButton;
class FONT;

// The window kind of the font window (kMsgQueryWindowKind).
inline constexpr int32_t kFontWindowKindAnswer = 1973;
// The expand button's control identifier.
inline constexpr int32_t kExpandButtonID = 0x8373;

class FCHART : public AFXMDIWindow, public FrameDocument {
 public:
  explicit FCHART(AFXHost* parent = nullptr);
  ~FCHART() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Makes the chart, its scroll bar and the expand button (after the
  // window itself); false when the chart could not be made.
  bool CreateChildren();
  void RecalcLayout();
  void ToggleExpanded();
  void UpdateTitle();
  void UpdateSelectionStatus(WPARAM wParam, LPARAM lParam);
  FONT* GetFont() const;
  void SetFontIndex(int32_t index);
  // The caption mode; the chart repaints.
  void SetCaptionMode(int32_t mode);
  // The cell mapping kinds 1 (encoding), 2 (Unicode), 3 (code pages) and
  // 4 (glyph index).
  void SetMappingKind(int32_t kind);
  int32_t DefaultCaptionMode(int32_t kind) const;
  // The status text of the selection (also kept when no panel shows it).
  const std::string& StatusText() const { return statusText; }

  // The mapping list of the panels (fchart_mapping.cpp): the encodings,
  // Unicode ranges or code pages of the font's mapping kind, the entry
  // chosen in it, and the sub-pages of a multi-byte code page.
  void FillMappingList();
  void ChooseMappingItem(int32_t item);
  void ChooseCodePagePage();
  void SetMappingNames() { SetMappingKind(1); }
  void SetMappingRanges() { SetMappingKind(2); }
  void SetMappingCodePages() { SetMappingKind(3); }
  void SetMappingIndex() { SetMappingKind(4); }
  // The entry of the mapping list that shows the font's mapping (-1: none).
  int32_t CurrentMappingItem() const;
  // After the glyphs were renamed for another code page (kind 3: the
  // code page's index) or encoding (-1: the font's encoding as it is now):
  // the cells are mapped again, the panels show it, the current cell
  // (clamped) becomes the selection and the main frame hears of it.
  void ShowReencodedCells(int32_t codePage);
  // The chart, list and header show the font's new mapping; the main frame
  // hears which font changed.
  void ShowNewMapping();
  // The texts of the entries of a mapping kind.
  std::vector<std::string> MappingEntries(int32_t kind) const;
  // Counts the open font windows: the last one to close lets go of the
  // range and code-page lists the windows read.
  static void CountWindow(bool opened);
  // Shows the panel of the placement: the header panel above the chart,
  // or the bottom panel below it while the window is expanded.
  void ShowPanels();

  // ID_FONT_WIDTH_8 .. 32: the window as wide as the chart's `columns`
  // columns of cells, kept on the screen; enabled while they fit it.
  void OnFontWidth(int32_t columns);
  bool FontWidthFits(int32_t columns);
  static int32_t FontWidthColumns(uint32_t id);

  // FrameDocument.
  void RefreshCells() override;
  int32_t CellViewIndex() override { return fontNumber >= 0 ? fontNumber : -1; }
  bool IsZoomed() override { return IsWindowZoomed(); }
  void Expand() override {}
  int32_t SelectedCellCount() override;
  // The chart's selection words (std::vector<uint32_t>, one bit a cell).
  void* SelectionSet() override;
  // The cell that shows the glyph (none: nothing happens).
  bool IsGlyphCellSelected(int32_t glyph) override;
  void SelectGlyphCell(int32_t glyph, bool add) override;
  void DeselectGlyphCell(int32_t glyph) override;
  void ClearCellSelection() override;
  std::vector<int32_t> GlyphsOfChosenCells() override;

  int32_t fontNumber = -1;
  int32_t untitledNumber = 0;
  CFontChart* chart = nullptr;
  int32_t rememberedCaption[4] = {-1, -1, -1, -1};
  // File > Print: the print dialog on the font table with the window's own
  // record; with Control held the record keeps its caption and flags.
  void OnFilePrint();
  std::unique_ptr<FontPrintParams> printRecord;
  int32_t rememberedSelection[4] = {0, 0, 0, 0};
  int32_t expanded = 0;
  int32_t currentLayer = 0;
  CScrollBar* scrollBar = nullptr;
  CButton* expandButton = nullptr;
  std::string statusText;
  CFontBottomDlg* bottomPanel = nullptr;
  CFontChartLocalDlg* headerPanel = nullptr;
  // The code page the header panel shows (-1 unless the kind is 3).
  int32_t pendingCodePage = -1;
  // The sub-page of the chosen code page (0: its own table).
  int32_t codePageSubPage = 0;
  // Set while the lists are refilled: what the lists report meanwhile is
  // no choice of the user's.
  bool fillingLists = false;

 private:
  friend class DocumentWindow;
  LRESULT OnCommandMessage(uint32_t id);
  bool CommandEnabled(uint32_t id, bool* known, int* check);
  // The window's font closed: the chart stays, empty.
  void OnFontClosed();
  int32_t StripHeight() const { return expanded ? 0 : 30; }
  int32_t BottomBandHeight() const;
  void FillLists();
  // Sets the font's mapping from an entry of a kind's list (no redraw).
  void ApplyMappingItem(FONT* font, int32_t kind, int32_t item);
};

// The main frame's maker of font windows, and the window rectangles that a
// saved project records.
void RegisterFontWindow();
AFXHost* MakeFontWindow(FMAIN* frame, const char* caption, uint32_t style);
// The text of a window title: the name and the file path (a long folder
// shortened to its last component).
std::string FontWindowTitle(const FONT* font, int32_t untitledNumber);
