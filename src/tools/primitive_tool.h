// PRIMITIVETOOL: places a shape primitive of the registry on the glyph
// canvas. The user drags its handles (snapped to the grid, guides and
// nodes within 3 pixels), may open its properties dialog, and ends by
// applying (the shape's contour is added to every master of the glyph) or
// by Escape (nothing is added). The tool borrows the primitive; the
// registry keeps it and its parameters.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "geometry/editing/shape_primitives.h"
#include "windows/glyphwindow/tool.h"

class CPixMap;
class PixPatBrush;

class PRIMITIVETOOL : public TOOL {
 public:
  PRIMITIVETOOL(CEditWnd* canvas, TOOL* parent, PRIM_BASE* primitive, uint32_t fontPoint);
  ~PRIMITIVETOOL() override;

  PRIM_BASE* primitive;
  int32_t dragHandle = -1;
  int32_t applied = 0;

  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override {
    OnReturn();
    return 0;
  }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  void Finish() override;
  void OnCommand(uint32_t id, int32_t) override;
  void OnReturn() override;
  void OnEscape() override { Finish(); }
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;

  // Adds the primitive's contour to the glyph, the same in every layer, as
  // the new selection (once per tool).
  void Apply();

 private:
  // The primitive's device bounds grown by 5 pixels.
  __RECT<long> DirtyBounds() const;
  void InvalidateRect(const __RECT<long>& r);
  // The pen and the handle image, while the tool draws.
  void PrepareDrawing();
  void ReleaseDrawing();
  void DrawHandles(AFXDC* dc);

  PixPatBrush* pen_ = nullptr;
  CPixMap* handleImage_ = nullptr;
  int32_t cellWidth_ = 0, cellHeight_ = 0;
};

// Hands the primitive tool's maker to the canvas's table.
void RegisterPrimitiveTool();
