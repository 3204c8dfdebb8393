// METERTOOL: measures a distance and an angle on the glyph canvas. A drag
// from a start point (on the outline: the exact point on it) to an end
// point shows the line with its length and sends the measurement to the
// meter bar; Shift snaps the angle to 15-degree steps, or, from a point on
// a segment, slides the end along the outline's direction there. A right
// drag ends in a menu that turns the measurement into metrics, an anchor
// or guides. Made with a start point it is temporary and finishes at the
// release.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"
#include "tools/drag_tool.h"

class AFXHost;

class METERTOOL : public DRAGTOOL {
 public:
  // start: a canvas point to measure from at once (a temporary tool), or
  // null.
  METERTOOL(CEditWnd* canvas, TOOL* owner, const uint32_t* start);

  AFXHost* frame = nullptr;
  int16_t cursorNode = 208, cursorSegment = 209;
  int32_t onSegment = 0;
  double direction[2] = {0, 0};
  uint32_t start = 0, end = 0;  // font points
  METERINFO record;
  int32_t rightDrag = 0;
  int32_t temporary = 0;
  int32_t lineShown = 0;
  double hitParam = -1.0;

  bool AllowsTemporaryEditTool() override { return true; }
  void ChooseCursor() override;
  const char* GetStatusKey() override { return "IDST_METER"; }
  bool WantsRightButton(uint32_t flags, uint32_t) override { return !(flags & kToolCommandKey); }
  bool HasExtent() override { return parent && parent->HasExtent(); }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void OnRButtonUp(uint32_t flags, uint32_t point) override;
  void OnMenuPopup() override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void Begin(uint32_t point);
  void Stop();
  void SendMeasurement();
  void InvalidateFeedback() override;
  void AddGuides(bool horizontal, bool vertical, int32_t x, int32_t y);
};

// Hands the measurement tool's maker to the canvas (a temporary tool at
// the press point, or the main tool without one).
void RegisterMeasureTool();
