// The metrics window's value lists beside the glyph line: the pair list
// (Kerning mode: every kerning pair of the font with its value) and the
// glyph list (the other modes: every glyph with its advance width and
// sidebearings). Rows are filtered by the font window's selection or the
// font's encoding, sorted by the last clicked column, and coloured by
// value; a selected row's value cells are typed into through CSubEdit,
// and the arrow keys on a row change its value. The row data and the
// filters and orders are plain functions over the font; the lists are
// report lists of CListCtrl.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/lists/list_box.h"
#include "controls/panels/splitter_bar.h"
#include "controls/text/te32k_field.h"

class CLASSKERNINGRULES;
class FONT;
class FPREVIEW;
class CSubEditListControl;

inline constexpr int32_t kPairListID = 333;
inline constexpr int32_t kGlyphListID = 334;
inline constexpr int32_t kListFilterButtonID = 335;
inline constexpr int32_t kListRowCounterID = 336;
inline constexpr int32_t kListSplitterID = 999;
// The filter menus of the two lists (items in the order of the filters).
inline constexpr int16_t kPairFilterMenu = 305;
inline constexpr int16_t kGlyphFilterMenu = 928;
// The number of changed glyphs from which a list is built anew rather than
// refreshed row by row.
inline constexpr int32_t kListRebuildChanges = 32;

// One kerning pair: left glyph, right glyph, the value in the layer shown,
// the list row that shows it (-1: none). A left glyph of -1 marks a row
// whose pair is gone.
struct PAIRROW {
  int32_t left = -1, right = -1, value = 0, listRow = -1;
};
// One glyph: its advance width and sidebearings (0xFFFFF without outline)
// in the layer shown.
struct GLYPHROW {
  int32_t glyph = -1, advance = 0, left = 0, right = 0, listRow = -1;
};

// Every pair of the font in glyph order, each glyph's pairs in their own
// order, valued in a layer.
std::vector<PAIRROW> MakePairRows(const FONT* font, int32_t layer);
// The glyphs a filter keeps, one flag a glyph (empty: every glyph):
// pair filters 1 and 2 and glyph filter 1 the font window's selected
// cells (`selection`, one bit a cell), pair filters 3 and 4 and glyph
// filter 2 the glyphs of the font's encoding cells.
std::vector<uint8_t> FilterGlyphSet(const FONT* font, int32_t filter, bool pairs,
                                    const std::vector<uint32_t>* selection);
// Whether a row passes its list's filter (pair filters 1 and 3: either
// glyph in the set; 2 and 4: both).
bool PairRowShown(const PAIRROW& row, int32_t filter, const std::vector<uint8_t>& set);
bool GlyphRowShown(const GLYPHROW& row, int32_t filter, const std::vector<uint8_t>& set);
// Whether a pair comes from a class: one of its glyphs is a member of a
// kerning class whose key is another glyph.
bool PairFromClass(const CLASSKERNINGRULES& rules, int32_t left, int32_t right);
// The orders of the lists' columns (negative: a before b). Pair rows: gone
// rows first; column 0 left then right glyph in the preferences' glyph
// order, 1 right then left, 2 (with `classRules`, class pairs after the
// plain ones) the value, then the left glyph's name, shorter first.
// Glyph rows: 1 width, 2 left, 3 right, ties and column 0 by glyph order.
int ComparePairRows(FONT* font, const PAIRROW& a, const PAIRROW& b, int32_t column,
                    const CLASSKERNINGRULES* classRules);
int CompareGlyphRows(FONT* font, const GLYPHROW& a, const GLYPHROW& b, int32_t column);

// The glyph list's columns for a list width: the three number columns as
// wide as their numbers need (`numberWidth`), the name column the rest but
// at least 50 pixels (40 in lists narrower than 151); with no room to spare
// the numbers share what the name leaves, at least 30 pixels each.
struct ColumnWidths {
  int32_t name = 0, number = 0;
};
ColumnWidths GlyphListColumns(int32_t listWidth, int32_t scrollWidth, int32_t numberWidth);
// The width of a text in a list's cell font.
int32_t ListTextWidth(CSubEditListControl* list, const char* text);

// The cell editor of a value list: Return ends the edit and applies the
// value, Escape puts the old text back, Up and Down move the edit a row,
// Tab (Shift+Tab) to the next (previous) editable column, and Command with
// Left or Right steps the number by 1 (Shift: the preferences' step) and
// applies it at once.
class CSubEdit : public CTE32KField {
 public:
  CSubEdit(const SPaneInfo& pane, CSubEditListControl* list, LCommander* super);
  ~CSubEdit() override;
  bool HandleKeyPress(const EventRecord& event) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void ListGone() { list_ = nullptr; }

 protected:
  void DontBeTarget() override;

 private:
  CSubEditListControl* list_;
};

class CSubEditListControl : public CListCtrl {
 public:
  CSubEditListControl(FPREVIEW* owner, bool pairs) : m_owner(owner), pairs_(pairs) {}
  ~CSubEditListControl() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void PaintCell(const LCLC_ItemDraw& record) override;
  bool IsPairList() const { return pairs_; }

  // Opens the cell editor over a cell of a row (the row selected, the
  // column editable); false when refused.
  bool EditCell(int32_t row, int32_t column);
  bool EditingCell() const;
  // Ends the edit: with `apply` the typed text (an expression worked out)
  // becomes the cell's value, text that is no number gives the old text
  // back.
  void EndCellEdit(bool apply);
  // The edit moved (Up, Down, Tab) or stepped (Command+Left or Right).
  void MoveCellEdit(int32_t rowStep, int32_t columnStep);
  void StepCellValue(int32_t step);
  // Keys on a selected row (no cell in edit).
  bool OnRowKey(uint32_t key, uint32_t modifiers);

  CSubEdit* m_cellEdit = nullptr;
  int32_t m_editRow = -1;
  int32_t m_editColumn = 0;
  int32_t m_lastFixedColumn = 1;
  int32_t m_columnCount = 3;
  FPREVIEW* m_owner;

 private:
  bool pairs_;
  std::string editStart_;
};

// The bar between the glyph line and the shown list: its drag sets the
// list's width (kept in the preferences) and the window lays itself out
// again.
class CPreviewSplitterBar : public CSplitterBar {
 public:
  explicit CPreviewSplitterBar(FPREVIEW* owner) : window(owner) {
    movesVertically = 0;
    leadMargin = trailMargin = 100;
  }
  void OnSplitterMoved() override;
  FPREVIEW* window;
};
