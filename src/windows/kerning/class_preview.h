// The line preview of the class panels: glyphs drawn along one baseline at
// the size that fits the first of them, scrolled sideways by dragging. The
// panels say what the line holds; the preview keeps the scroll offset and
// how far the drawn line reaches past its width, so that a drag never
// scrolls past either end.
#pragma once

#include <cstdint>

#include "base/view_map.h"
#include "framework/afx_host.h"
#include "graphics/afxdc.h"
#include "model/glyph/draw_params.h"
#include "render/glyph_ref.h"

class FONT;
class GLYPH;

// The pen of one paint: where the next glyph's origin lies (device x), the
// mapping of the fitted size, and the font and master it draws.
struct CLASSLINEPEN {
  FONT* font = nullptr;
  int32_t master = 0;
  double slant = 0;
  VIEWMAP view;
  int32_t x = 0;
  int32_t clipLeft = 0, clipRight = 0;
  // Font units to device pixels, rounded as the panels round.
  int32_t Scaled(int32_t units) const;
  // Draws the glyph (index g) with its origin at device x, when its box
  // meets the clip; nothing for a missing glyph.
  void Draw(AFXDC* dc, int32_t g, int32_t atX, uint32_t colour);
  // The advance of glyph g in the master (0 for a missing glyph).
  int32_t Advance(int32_t g) const;
};

class CClassLinePreview : public AFXHost {
 public:
  // The hand cursor shown while the line is dragged.
  static constexpr int16_t kDragCursor = 172;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The offset goes back to the start of the line (a new class shown).
  void ResetScroll() { offset = 0; }
  void Redraw() { Invalidate(); }

  int32_t offset = 0;    // pixels; negative scrolls left to right lines left
  int32_t overflow = 0;  // how far the last paint's line reached past the width
  bool rightToLeft = false;
  bool dragging = false;
  int32_t lastX = 0;

 protected:
  // Draws the line into the rectangle (the pen fitted to `fitGlyph`,
  // starting at the offset); answers the drawn length, or -1 when there is
  // nothing to draw (the background stays).
  virtual int32_t DrawLine(AFXDC* dc, const LONGRECT& rect) = 0;
  // Sets up the pen: the master's weights, the font's slant, the size that
  // fits glyph g into the rectangle lowered by 10 pixels.
  static bool FitPen(CLASSLINEPEN& pen, FONT* font, int32_t master, int32_t g, const LONGRECT& rect);

 private:
  void Paint();
  void OnMouse(uint32_t message, Point p);
};
