// CNoteDlg: a glyph's note as a small sticky note (a band with the word
// "Note" and its keep and close boxes above the text), and the font
// window's ways to it: ID_FONT_ADDNOTE and a double click on a cell's note
// icon edit the note, a context click on the icon only shows it.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/text/edit_wrappers.h"
#include "framework/dialogs.h"

class CFontChart;

inline constexpr int32_t kNoteLayout = 401;

class CNoteDlg : public AFXDialog {
 public:
  explicit CNoteDlg(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CRefString note;
  CEdit field;
  int32_t bandHeight = 16;
  // Shown only: the text cannot be changed and nothing is kept.
  int32_t readOnly = 0;
  // Where the note's top left corner goes (global), moved as far as it
  // takes for the whole note to lie on the main screen; without one the
  // note opens where dialogs do.
  void PlaceAt(Point global) {
    place = global;
    placed = true;
  }
  Point place{0, 0};
  bool placed = false;
};

// The top left corner (global) a note of `size` takes when asked to open at
// `wanted`: moved the least for it to lie wholly inside `screen`.
Point NotePlaceOnScreen(Point wanted, Point size, const Rect& screen);
// Where a note opened from a click opens (global): at `anchor`, the corner
// of what was clicked, while the mouse is within 31 pixels of it in both
// directions, else at the mouse.
Point NotePlaceNear(Point anchor, Point mouse);

class FONT;

// Shows the note of glyph `index` (editable or not); an accepted edit is
// stored with the glyph-change bracket. Answers whether the note changed.
// `place`, when given, is where the note opens (global).
bool EditGlyphNote(FONT* font, int32_t index, bool editable, const Point* place = nullptr);
// Shows the note of the glyph in `cell` (editable or not); an accepted edit
// is stored with the glyph-change bracket and the cell is redrawn. Answers
// whether the note changed.
bool ChartEditNote(CFontChart* chart, int32_t cell, bool editable);
// The cell whose note icon lies under a point of the chart (its client
// coordinates), or -1: only with "ChartShowNotes" on and for a glyph with a
// note; the icon takes the last 10 pixels before the cell's right edge,
// from its top to 10 pixels below the caption.
int32_t NoteIconCellAt(CFontChart* chart, int32_t x, int32_t y);
