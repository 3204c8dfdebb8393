// The change protocol of the glyph window's commands: the shown canvas, the
// layer an operation works on, and one model change of the canvas's glyph
// (model/font/glyph_change_scope.h): its undo step recorded in the glyph's
// own font, which is marked modified, before the change, and after it the
// canvas redrawn first and the windows told through the font.
#pragma once

#include <cstdint>

#include "model/font/glyph_change_scope.h"
#include "platform/mac_types.h"

class CEditWnd;
class FGEDIT;

namespace glyph_change {

// The window's canvas when it shows a glyph, else null.
CEditWnd* Shown(FGEDIT* window);
// The canvas's layer; a blend shown (negative layer) works on layer 0.
int32_t WorkLayer(const CEditWnd* canvas);
// The two halves of a change of the canvas's glyph (`kind` as the undo
// history knows it).
void WillChange(CEditWnd* canvas, uint16_t kind = 0);
void Changed(CEditWnd* canvas);

// A change of the canvas's glyph made in one go: the step now, the redraw
// and the notice (naming the canvas) when the scope ends.
class CanvasChange {
 public:
  explicit CanvasChange(CEditWnd* canvas, uint16_t kind = 0);
  // A change of the canvas's glyph whose step was recorded already.
  CanvasChange(GLYPHCHANGE::BEGUN, CEditWnd* canvas);
  ~CanvasChange();
  CanvasChange(const CanvasChange&) = delete;
  CanvasChange& operator=(const CanvasChange&) = delete;

 private:
  CEditWnd* canvas_;
  GLYPHCHANGE change_;
};

}  // namespace glyph_change
