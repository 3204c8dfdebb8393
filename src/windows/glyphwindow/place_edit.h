// CPlaceEdit: the one-line field the glyph canvas shows over an anchor to
// let its name be typed where it is drawn. Return or Enter keeps the text
// (the window hears the name, 0x9000043B, and stores it), Escape throws it
// away; either hides the field and gives the keyboard back to the canvas.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/edit_wrappers.h"

class CEditWnd;

class CPlaceEdit : public CEdit {
 public:
  explicit CPlaceEdit(CEditWnd* owner) : owner_(owner) {}
  int PreTranslateMessage(MSG_RECORD* record) override;
  // Reads the text, hides the field and hands the name on.
  void Commit();
  // Hides the field; nothing is stored.
  void Cancel();

  CRefString text;

 private:
  CEditWnd* owner_;
};

// Opens the field on anchor `anchor` of the canvas's glyph, filled with its
// name and all of it selected.
void BeginAnchorRename(CEditWnd* canvas, int32_t anchor);
