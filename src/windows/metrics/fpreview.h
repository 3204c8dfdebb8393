// FPREVIEW: the metrics window, the document window that shows a line of one
// open font's glyphs (the glyph line WPREVIEW) under its value panel
// (DPREVIEW). It answers the program's questions about its font, glyph,
// master and weights, follows the notifications about its font, keeps its
// mode (0 Preview, 1 Metrics, 2 Kerning, 3 Text, 4 frame) with the per-mode
// preferences, and runs its commands from one table.
// RegisterMetricsWindow hands its maker to the main frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame_objects.h"
#include "framework/windows.h"
#include "windows/metrics/quick_save.h"
#include "windows/metrics/value_lists.h"

class AFXDialog;
class CButton;
class CMenuButton;
class CMetricsBottomDlg;
class CStatic;
class DPREVIEW;
class FONT;
class WPREVIEW;

class FPREVIEW : public AFXMDIWindow, public FrameDocument {
 public:
  // The view's control identifier.
  static constexpr int32_t kViewID = 1972;

  explicit FPREVIEW(AFXHost* parent = nullptr);
  ~FPREVIEW() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Makes the view and the value panel (after the window itself), in mode
  // 1, or 2 when Command is held; false when the view could not be made.
  bool CreateChildren();
  void RecalcLayout();
  FONT* GetFont() const;
  // The font of an index of the open-font list (-1 or an unknown one: none).
  void SetFontIndex(int32_t index);
  void SetMode(int32_t mode, bool force = false);
  int32_t Mode() const;
  void SetLayer(int32_t layer);
  // The line text: wide, and for other windows as 8-bit text (characters
  // above 255 as a backslash and four hex digits).
  // Sets the line text (nothing when it is the same): the text before goes
  // into prevText, the caret stays at the end when it stood there, else
  // nothing is current.
  void SetText(const std::u32string& text);
  std::u32string prevText;
  // Inserts glyph-line text at the caret, or over the Text-mode selection;
  // the caret goes after the `glyphCount` glyphs inserted.
  void InsertText(const std::u32string& inserted, bool addSpace, int32_t glyphCount);
  // Text mode's clipboard: the selected glyphs as Unicode and plain text
  // and as line text ("VxTx"); paste takes line text, else the text.
  bool CanCopy() const;
  void OnEditCopy();
  bool CanPaste() const;
  void OnEditPaste();
  void SelectAll();
  std::string GetLineText() const;
  void UpdateTitle();
  // The pixel size (negative: fitted to the window at zoom 1) and the
  // zoom presets.
  void SetPreviewSize(int32_t size);
  void SetZoom(double factor);
  void ZoomIn();
  void ZoomOut();
  // Refreshes the value panel from the current item (what: the view's
  // change word).
  void Refresh(int32_t what);
  // Removes the current pair's kerning (Kerning mode).
  void RemoveCurrentPair();
  // Typed values. The edit values are those the panel's fields and the
  // in-place editor change (font units); the fields are 201 left
  // sidebearing, 202 right sidebearing, 203 advance width, 204 kerning.
  // The metrics edit the current glyph (Kerning: the pair's right glyph,
  // item 0 without a current pair); a result outside 16 bits is refused
  // and the old value shown again.
  int32_t editLeft = 0, editRight = 0, editWidth = 0, editKerning = 0;
  int32_t EditedItem() const;
  void LoadEditValues();
  // Applies the first metrics edit value that differs from the item; false
  // when refused or nothing changed.
  bool ApplyMetricsFields();
  // The current pair's kerning (22222 removes the pair).
  bool SetPairKerning(int32_t value);
  // A value for a field, and the in-place editor's text committed ("=name"
  // takes that glyph's value).
  bool ApplyFieldValue(int32_t field, int32_t value);
  void CommitEditField(int32_t field);
  // The quick backup of the font's metrics, its restore (after DWARNSAVE),
  // and the save-first question before a change of the whole font (true:
  // go on).
  void QuickSaveMetrics();
  bool CanRestoreQuickSave() const;
  void RestoreQuickSaveMetrics();
  bool ConfirmFontWideChange();
  // Kerning clean-up (DRESET; Shift: the current pair to 0), automatic
  // metrics or kerning (DAMG, DAKG; Shift: the quick values).
  void ClearKerning();
  void AutoMetricsOrKerning();
  // The pairs of the add-pairs dialog added to the font.
  void AddPairsFromList();
  // The current glyph's metrics copied to the composites built on it
  // (classIndex -1) or to the members of a class, after CCopyMetricsDlg.
  void CopyMetrics(int32_t classIndex);
  // The glyphs of the line (-2 a line break, -1 an unknown character).
  std::vector<int> LineGlyphs() const;
  // The line and the panel after a run changed the font.
  void AfterRun(int32_t what);
  QUICKSAVE quickSave;
  // Undo and redo of the glyph line's changes.
  bool CanUndo(bool redo) const;
  void UndoOrRedo(bool redo);
  // Toggles of the view's display and lock words (kept in the preferences).
  void SetPaintFlag(bool on, uint32_t bit);
  void SetLockFlag(bool on, uint32_t bit);
  void SetClassKerning(bool on);
  void ReplaceCurrentGlyph(int32_t step);

  // Glyphs dropped from a window of the same font (kinds 2: a run of
  // font-window cells, 3: a list of glyphs, 5: a class, its key glyph or,
  // with Option, its members): inserted at the view's hover place, else
  // added to the line (with Command: replacing it). Another font's glyphs
  // beep and change nothing.
  static bool TakesDrag(intptr_t kind) { return kind == 2 || kind == 3 || kind == 5; }
  void DropGlyphs(intptr_t kind, intptr_t data);
  AFXHost* dragSource = nullptr;

  // FrameDocument.
  std::string MetricsText() override;
  void SetMetricsText(const std::string& text) override;
  int32_t MetricsTextMode() override;

  WPREVIEW* view = nullptr;
  DPREVIEW* panel = nullptr;
  int32_t fontIndex = -1;
  // The mode bar along the bottom, shown instead of the panel while
  // showModeBar is set (a preference of each mode); the toggle button at
  // the view's right end switches between them.
  CMetricsBottomDlg* modeBar = nullptr;
  CButton* barToggle = nullptr;
  int32_t showModeBar = 0;
  void ShowPanelOrModeBar();
  // The sample texts' boxes (the panel's and the bar's) in the sample font
  // of the Preferences (MetricsSampleFontName, else PreviewSampleFontName);
  // without one, or with a face that is not installed, in the interface
  // font.
  void ShowSampleFont();
  // Tab: from the line to the shown list (else the sample box or the mode
  // bar's text box); from anywhere else back to the line.
  void OnTabKey();
  bool ViewHasFocus() const;
  // The window's private commands (0x9000041F): focus, rows, the mode bar.
  bool OnPrivateCommand(int32_t code, LPARAM value);
  // The window's two tool bars: the mode tool bar (26064) and the command
  // bar (26083), docked along the window's top edge, whether each is shown
  // kept in the "General" settings ("MetricsMode_BarVisible",
  // "MetricsTool_BarVisible", both 1 by default); closing the window
  // closes them.
  int32_t showToolBar = 1, showCommandBar = 1;
  void ReadBarSettings();
  void SaveBarSettings(bool close);
  void ShowBar(uint32_t number, bool show);
  // What the bars are docked to: the window's own window; the height of
  // their strip along its top.
  void* BarOwner() const;
  int32_t BarsHeight() const;
  // The menu buttons of the window's bar carry menus 929 (automatic runs)
  // and 930 (class kerning); a chosen item runs its command.
  void ShowBarMenus();
  void RunBarMenuItem(uint32_t command, int32_t item);
  // Their items enabled and checked as the window's commands are (after
  // each command and when the bar is shown).
  void MarkBarMenus();
  // The panel collapsed to its first row while the view shows its table.
  void ShowTableForm();
  // A new window grows to show its rows of controls whole (within the
  // free desktop); a narrower one gives its text boxes less room.
  void FitToControls();
  void ToggleModeBar();
  // The mode bar's switches and check marks after a state changed.
  void UpdateModeBarButtons();

  // The value lists beside the line (value_lists.cpp): the pair list in
  // Kerning mode, the glyph list in the others, shown while showList is
  // set, listWidth wide, with the filter button and the row counter under
  // them. Their rows hold the values; each list row's data is the index
  // of its row.
  CSubEditListControl* pairList = nullptr;
  CSubEditListControl* glyphList = nullptr;
  CMenuButton* filterButton = nullptr;
  CStatic* rowCounter = nullptr;
  CPreviewSplitterBar* splitter = nullptr;
  // The end of a splitter drag: the list's new width.
  void OnSplitterMoved();
  int32_t layingOut = 0;
  std::vector<PAIRROW> pairRows;
  std::vector<GLYPHROW> glyphRows;
  int32_t showList = 0;
  int32_t listWidth = 208;
  int32_t pairFilter = 0, glyphFilter = 0;
  int32_t pairSortColumn = 0, glyphSortColumn = 0;
  // The selected row of the shown list, and the guard that keeps the
  // window from answering its own selection changes.
  int32_t selRow = -1;
  int32_t inSelect = 0;
  CSubEditListControl* ShownList() const;
  void ShowList(bool on);
  // Shows the list of the mode (building it when it changed).
  void ShowListForMode();
  // A glyph's width and sidebearings in the layer shown (a blend in
  // Preview and Text modes), at the measurement line when it is on in an
  // upright font.
  GLYPHROW MeasureGlyph(int32_t glyph) const;
  void BuildPairRows();
  void BuildGlyphRows();
  void FillList(bool pairs);
  void RebuildShownList();
  void SortPairList(int32_t column);
  void SortGlyphList(int32_t column);
  // Selects a row of the shown list (-1: none); notify lets the window
  // answer the selection as a click.
  bool SelectRow(int32_t row, bool force, bool notify);
  void SelectGlyphRow(int32_t glyph);
  void SelectPairRow(int32_t left, int32_t right);
  // The row of the current glyph (Metrics) or pair (Kerning).
  void SelectCurrentRow();
  void OnRowSelected();
  void SetListFilter(int32_t filter);
  void UpdateFilterButton();
  void ShowRowCount();
  // After glyphs changed: their rows (all rows from 32 glyphs on).
  void GlyphsChanged(const std::vector<int32_t>& glyphs);
  void RefreshGlyphRow(int32_t glyph);
  void RefreshPairRowsOf(int32_t glyph);
  // Values of the selected row changed by a delta (glyph list kind: 1
  // width, 2 left, 3 right) or typed into a cell; a result outside 16 bits
  // is refused.
  bool ApplyGlyphRowValue(int64_t delta, int32_t kind);
  bool ApplyPairRowValue(int64_t delta);
  bool SetListCellValue(int32_t value, int32_t rowData, int32_t column);
  void DeleteSelectedPairRow();
  // A click at port x on a marker of a list cell (with Command anywhere in
  // the cell) puts glyphs into the line: in the glyph list's name column
  // the composites built on the glyph, or the members of its metrics
  // classes (Command with Shift: the composites); in the pair list's name
  // columns the members of the glyph's kerning classes on its side paired
  // with the row's other glyph (with Option with the members of that
  // glyph's classes on the other side). A class click also has the
  // classes panel show the class. True when taken.
  bool OnMarkerClick(CSubEditListControl* list, int32_t row, int32_t column, int32_t x);
  // Whether the window would run one of its commands now, as its menus
  // show it; true for a command it does not know.
  bool CanRunCommand(uint32_t id) {
    bool known = false;
    int check = -1;
    return CommandEnabled(id, &known, &check) || !known;
  }

 private:
  friend class DocumentWindow;
  // The window's font closed: the window closes too.
  void OnFontClosed();
  // Whether a notice of a font or glyph change is about this window's
  // font: one that names another open font leaves the line alone; one
  // that names no font, or a glyph window that cannot be read, counts.
  bool NoticeIsAboutOwnFont(uint32_t message, WPARAM wParam, LPARAM lParam) const;
  LRESULT OnCommandMessage(uint32_t id);
  // Runs one of the window's commands; false for another command.
  bool RunCommand(uint32_t id);
  bool CommandEnabled(uint32_t id, bool* known, int* check);
  void LoadModePreferences(int32_t mode);
  void StoreModePreferences(int32_t mode);
  int32_t PanelHeight() const;
  void CreateLists();
  // The lists' column widths for the list width.
  void SizeListColumns();
  void PlaceList(const Rect& client, int32_t top);
  int32_t ListSpace() const;
  std::vector<uint8_t> ListFilterSet(bool pairs) const;
  void AppendPairRow(int32_t index);
  void AppendGlyphRow(int32_t index);
  void WriteGlyphRowCells(const GLYPHROW& r, int32_t row);
  void RenumberList(bool pairs);
  void SortList(bool pairs, int32_t column);
  // Narrows the text box `stretchId` of a row to the window's width (not
  // below kNarrowestTextBox), the controls after it following.
  void FitRow(AFXDialog* row, int32_t stretchId, int32_t naturalWidth, int32_t width);
  // The rows' widths at their controls' own sizes, and those of their text
  // boxes, read when the window was made.
  int32_t modeBarWidth_ = 0, panelWidth_ = 0, modeBarTextWidth_ = 0, panelTextWidth_ = 0;
  // What the shown list was built for.
  CSubEditListControl* listShown = nullptr;
  int32_t listLayer = -1, listMode = -1;
};

void RegisterMetricsWindow();
AFXHost* MakeMetricsWindow(FMAIN* frame, const char* caption, uint32_t style);
