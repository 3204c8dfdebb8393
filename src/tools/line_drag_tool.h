// HGUIDETOOL and VGUIDETOOL: the bases of the sub-tools that drag one
// straight line across the canvas (a guide, one edge of a hint, a link).
// They are made active on a press, begin dragging at the first move of
// more than 2 pixels, write each new position into the model, and finish
// at the release (commit, or delete when dropped outside the view under
// "AutoRemoveHints") or at a right press (delete), handing the canvas
// back to their owner.
//
// Feedback: the canvas keeps its picture in a buffer, so the feedback is
// not drawn in exclusive-or: DrawFeedback(nullptr) marks the area the
// feedback covers for redrawing, and the canvas's repaint calls Paint,
// which draws it with DrawFeedback(dc).
#pragma once

#include <cstdint>

#include "model/glyph/glyph_hints.h"
#include "windows/glyphwindow/tool.h"

class HGUIDETOOL : public TOOL {
 public:
  HGUIDETOOL(CEditWnd* canvas, TOOL* owner, int32_t index);
  ~HGUIDETOOL() override;

  int32_t orientation = 1;  // 1 horizontal, 2 vertical
  int16_t x = 0, y = 0;     // the dragged line's position in font units
  uint32_t pressPoint = 0;  // canvas point
  int32_t notDragged = 1;
  int32_t index = -1;
  int32_t layer = 0;  // the canvas's drawing layer at creation (never below 0)
  int32_t slanted = 0;
  SHINT savedValue[2];
  uint32_t mouseFlags = 0;  // the flags of the last mouse event

  void ChooseCursor() override { cursorId = orientation == 1 ? 195 : 224; }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

  // Draws the feedback on the context, or (null) marks its area for
  // redrawing.
  virtual void DrawFeedback(AFXDC*) {}
  virtual void InvalidateFeedback() {}
  virtual bool SnapPosition(int32_t* value, uint32_t point);
  virtual void ApplyPosition() {}
  virtual void LoadPosition() {}
  virtual void DeleteItem() {}
  virtual void BeginDrag() {}
  virtual void Commit() {}
  virtual void CapturePressPoint();

 protected:
  // The coordinate across the line: y for horizontal lines, x for
  // vertical ones.
  int16_t& Across() { return orientation == 1 ? y : x; }
  // The font coordinate across the line at a canvas point.
  int32_t FontAcross(uint32_t point) const;
  // Whether the device position of the coordinate lies inside the view.
  bool InsideView(int32_t value, bool vertical) const;
  // The drag ends: timer, capture, and the owner current again. The caller
  // returns at once.
  void EndDrag();
  // The move of the drag base (clamp, snap, apply), after the dead zone.
  void DragTo(uint32_t point);
  // True once the cursor left the 2-pixel dead zone around the press; the
  // first time it runs BeginDrag when `begin` is set.
  bool PastDeadZone(uint32_t point, bool begin = true);
};

class VGUIDETOOL : public HGUIDETOOL {
 public:
  VGUIDETOOL(CEditWnd* canvas, TOOL* owner, int32_t index);
};
