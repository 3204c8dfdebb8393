// CGlyphsBar: the glyph window's strip of glyph cells along the top or
// bottom of the canvas. Its cells are the font window's cells, painted the
// same way (pictures, captions, colours, markers); the cell of the glyph in
// the canvas is highlighted, and a click, a double click, a typed
// character or the start of a typed glyph name switches the canvas to
// another glyph. A double click on an empty cell creates its glyph first.
#pragma once

#include <cstdint>
#include <string>

#include "windows/fontwindow/font_chart.h"
#include "windows/glyphwindow/byte_list.h"

class FONT;

class CGlyphsBar : public CByteList {
 public:
  explicit CGlyphsBar(AFXHost* parent = nullptr);
  ~CGlyphsBar() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Takes the font (null: none); the cells become the font's cells.
  void SetFont(FONT* newFont);
  // Reads the chart settings: picture size, captions, placeholders.
  void LoadSettings();
  void InvalidateGlyph(int32_t glyphIndex);

  void OnDoubleClick(uint32_t flags, Point point);
  // On a note marker the note is shown read-only; elsewhere the strip's
  // context menu pops up with the frame as the command target.
  void OnContextClick(Point point);
  void OnChar(uint32_t key);
  void OnTypeText(const std::string& text);
  void ToggleSide();
  // The glyph index whose note marker lies under a client point, or -1
  // (only with "ChartShowNotes" on).
  int32_t NoteHitTest(Point point) const;
  // The note dialog on the glyph's note; an accepted edit (unless shown
  // read-only) is an undo step of the glyph. Answers whether it changed.
  bool EditNote(int32_t glyphIndex, bool readOnly);
  bool CaptionsShown() const { return painter_.captionsShown != 0; }
  // Captions on or off: the cells grow or shrink by the caption height
  // (the frame lays the strip out again).
  void ShowCaptions(bool on);
  bool MarksShown() const { return painter_.previewMarks != 0; }
  void ShowMarks(bool on);

  intptr_t BeginDraw(AFXDC& dc) override;
  void EndDraw(AFXDC& dc, intptr_t context) override;
  void DrawCell(AFXDC& dc, const Rect& rect, int32_t index, bool isSelected, intptr_t context) override;
  void TypeAhead(const std::string& text) override { OnTypeText(text); }
  void OnMouseSelected() override;

  FONT* font = nullptr;
  AFXHost* frame = nullptr;
  int32_t captionMode = 0;

 private:
  // Shows a glyph in the frame's canvas.
  void ShowGlyph(int32_t glyphIndex);
  // The font window's cell painter, never a window of its own: it holds
  // the chart settings and paints one cell at a time.
  CFontChart painter_;
  bool settingsLoaded_ = false;
};
