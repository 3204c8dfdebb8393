// Two pages of the Properties panel over the front glyph window's glyph:
// CPropSelection reports the node selection (nodes, contours, bounding box)
// and clears it; CPropMetrics edits the left and right sidebearings and the
// advance width in the canvas's current layer.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/properties/property_panel.h"

class CPropSelection : public CParentProperty {
 public:
  CPropSelection();
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  void OnReturn() override {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void ClearSelection();
};

class CPropMetrics : public CParentProperty {
 public:
  CPropMetrics();
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void ReadControls();

  int32_t left = 0, right = 0, advance = 0;
  int32_t xMin = 0, xMax = 0;
  bool hasOutline = false;
};
