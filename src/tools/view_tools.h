// The view tools of the glyph window: HANDTOOL scrolls the view by
// dragging (the frame's hand tool, and the canvas's while the space bar is
// held), ZOOMTOOL zooms in by a click, out by an Option-click and to a
// dragged rectangle (the frame's zoom tool, and a temporary one while
// Command and the space bar are held). RegisterTools hands their makers to
// the canvas's table of tools.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/tool.h"

class HANDTOOL : public TOOL {
 public:
  // active: the press that made the tool is still held (the canvas's space
  // bar and press), so the tool takes the mouse at once.
  HANDTOOL(CEditWnd* canvas, TOOL* owner, bool active);
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  bool HasExtent() override { return parent && parent->HasExtent(); }
  bool GetExtent(__RECT<long>* r) override { return parent && parent->GetExtent(r); }
  const char* GetStatusKey() override { return nullptr; }
  void UpdateStatus() override {}

  uint32_t lastPoint = 0;  // canvas point

 private:
  TOOL* EdgeOwner() { return parent ? parent : this; }
};

class ZOOMTOOL : public TOOL {
 public:
  ZOOMTOOL(CEditWnd* canvas, TOOL* owner);
  ~ZOOMTOOL() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t flags, uint32_t point) override {
    OnLButtonDown(flags, point);
    return 0;
  }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnKeyUp(uint32_t key, uint32_t low, uint32_t high) override;
  bool OnTimer(uint32_t id) override;
  const char* GetStatusKey() override { return "IDST_ZOOM"; }
  void ChooseCursor() override;

  uint32_t start = 0, current = 0;  // canvas points of the rectangle
  int32_t active = 0;
  int32_t temporary = 0;
  int32_t commandAtCreation = 0;
  int32_t finishAfter = 1;
  uint32_t pressPoint = 0;

 private:
  // Ends a temporary tool: the canvas goes back to the owner.
  void EndTemporary();
};

// Hands every tool maker of the tools library to the canvas's table.
void RegisterTools();
