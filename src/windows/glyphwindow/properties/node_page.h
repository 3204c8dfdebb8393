// CNodeProp: the Properties page of one node of the front glyph window's
// glyph. It shows and writes the node's position (absolute, or relative to
// the previous or next node), its connection and selection, and in
// control-point mode the position of its incoming or outgoing control point
// relative to the node; it steps to the neighbouring nodes (wrapping
// around the glyph) and retracts control points.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/properties/property_panel.h"

class CNodeProp : public CParentProperty {
 public:
  CNodeProp();
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  void OnReturn() override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Control-point mode on or off; `preferIncoming` chooses the incoming
  // control point when the node has both.
  void SetControlPointMode(bool on, bool preferIncoming);
  // A click on one of the three position radio buttons (0 absolute, 1
  // previous node or incoming point, 2 next node or outgoing point).
  void ChangePositionMode(int32_t mode);
  // Moves the control points of a side (1 incoming, 2 outgoing) onto the node.
  void Retract(int32_t side);
  // Reads the controls into the fields; pushes the fields to the controls.
  void ReadControls();
  void PushControls();

  FGEDIT* window = nullptr;
  int32_t x = 0, y = 0;
  int32_t connection = 0;  // 0 smooth, 1 sharp
  int32_t fixed = 0;
  int32_t selected = 0;
  int32_t positionMode = 0;
  int32_t controlPointMode = 0;
  int32_t shownMode = 0;
  int32_t nodeIndex = -1;
  int32_t nodePoint[2] = {0, 0}, previousPoint[2] = {0, 0}, nextPoint[2] = {0, 0};
  int32_t incoming[2] = {0, 0}, outgoing[2] = {0, 0};
  int32_t controlMask = 0;  // 1 incoming, 2 outgoing
  int32_t offset[2] = {0, 0};
};
