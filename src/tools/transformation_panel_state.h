// Whether the Transformation panel may apply its transformation to the
// glyph of a glyph window: the panel's apply control is enabled only while
// the window's canvas shows a glyph whose outline is not locked and the
// current tool is not the component tool. The panel implements the small
// interface below (its apply control, its page refresh and the reload of
// its controls) and runs UpdateForFrame for the active glyph window when
// the main frame brings its panels up to date (the panel is not built yet:
// only tests call it so far).
#pragma once

#include <cstdint>

class FGEDIT;

class TransformationPanel {
 public:
  virtual ~TransformationPanel() = default;

  // Enables or disables the panel's apply control.
  virtual void EnableApply(bool enable) = 0;
  // Refreshes the panel's current page (which may enable the apply control
  // again after asking CanApply).
  virtual void RefreshPage() = 0;
  // Reloads (direction 0) or stores (1) the panel's controls.
  virtual void UpdateData(int32_t direction) = 0;

  // Whether the panel may apply at all: always; its own enabling code and
  // its page refresh ask it too.
  int32_t CanApply() const { return 1; }
  // Sets the apply control from the frame's canvas and tool, then refreshes
  // the page and the controls. Without a frame, or when its canvas shows no
  // glyph, nothing changes.
  void UpdateForFrame(FGEDIT* frame);
};
