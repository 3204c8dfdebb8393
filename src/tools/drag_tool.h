// DRAGTOOL: the skeleton of the small sub-tools that follow one press of
// the mouse to its release (the metric lines, the zero point, anchors, the
// snapped position, the measurement). A tool begins tracking with its
// cursor shown and the canvas captured, moves its tracked value with the
// feedback redrawn where it was and where it goes, stops tracking with the
// feedback's area redrawn once more, and gives the canvas back (at the
// latest when it goes). What is tracked, how a point snaps to it and what
// the release commits are the tool's own.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/tool.h"

class DRAGTOOL : public TOOL {
 public:
  DRAGTOOL(CEditWnd* canvas, TOOL* parent) : TOOL(canvas, parent) {}
  ~DRAGTOOL() override;

 protected:
  // Marks the area of the tool's feedback for redrawing (the canvas's
  // repaint calls Paint, which draws it).
  virtual void InvalidateFeedback() {}

  // The tool's cursor, tracking on, the canvas captured, the feedback
  // shown.
  void BeginTracking();
  // Moves the tracked value to `next`, the feedback redrawn before and
  // after; false (nothing redrawn) when it is there already.
  template <class T>
  bool TrackTo(T& value, const T& next) {
    if (value == next) return false;
    InvalidateFeedback();
    value = next;
    InvalidateFeedback();
    return true;
  }
  // The same for a point kept as two 16-bit coordinates, moved to a font
  // point.
  bool TrackTo(int16_t (&xy)[2], uint32_t fontPoint);
  // Tracking off and the feedback's area redrawn; the canvas stays
  // captured until ReleaseCanvas.
  void StopTracking();
  // Gives the canvas's capture back if this tool's canvas holds it.
  void ReleaseCanvas();
  // The end of a drag that changed the glyph: the canvas given back, the
  // change announced to the main frame, the tool finished (the caller
  // returns at once).
  void FinishChanged();

  // The font point under a canvas point, each coordinate saturated to 16
  // bits (packed as the outline packs points).
  uint32_t FontPointAt(uint32_t point) const;
  // That point snapped to the font's lines, then to what the canvas snaps
  // to plus `extraFlags` (the SnapPoint flags of the hit test).
  uint32_t SnappedFontPointAt(uint32_t point, int32_t extraFlags = 0);
};
