// The small pages of the Properties panel: CPropBase edits the glyph's
// baseline, vertical advance or vertical origin against a chosen reference
// height, CLineProp one font-level line (the measurement line or a vertical
// metric of the current master), CPropNone is shown while no font is open.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/properties/property_panel.h"

class CPropBase : public CParentProperty {
 public:
  CPropBase();
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The height of reference r (0 zero, 1 top and 2 bottom of the box, 3
  // vertical advance, 4 vertical origin).
  int32_t ReferenceValue(int32_t r) const;
  // The popup changed: the value keeps the same absolute height.
  void Rebase();

  int32_t value = 0;
  int32_t reference = 0;
  int32_t top = 0, bottom = 0;
  int32_t verticalAdvance = 0, verticalOrigin = 0;
  int32_t referenceValue = 0;
};

class CLineProp : public CParentProperty {
 public:
  CLineProp();
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;

  int32_t value = 0;
  int32_t applied = 0;
};

class CPropNone : public CParentProperty {
 public:
  CPropNone();
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  void OnReturn() override {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
};
