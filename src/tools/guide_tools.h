// The guide sub-tools of the glyph window. HGUIDELINETOOL and
// VGUIDELINETOOL move a guide of the glyph or of the font parallel, or,
// pressed within 16 pixels of an edge of the view, slant it about its far
// end (Shift: in 3-degree steps; the slope stops at 45 degrees). Nodes on
// the guide may follow a small move ("TrackingMode"), for a font guide in
// every glyph of the font. They report 101 (horizontal) or 102 (vertical)
// to their owner. TWOGUIDETOOL makes a horizontal and a vertical guide
// at once and drags their crossing point (code 103).
#pragma once

#include <cstdint>

#include "tools/line_drag_tool.h"

class GLYPHGUIDES;
class PixPatBrush;

// Removes a guide and its named record from a container (kind 1
// horizontal, 2 vertical); an index out of range changes nothing.
void RemoveGuideAt(GLYPHGUIDES* guides, int kind, int index);

class HGUIDELINETOOL : public HGUIDETOOL {
 public:
  HGUIDELINETOOL(CEditWnd* canvas, TOOL* owner, int32_t index, GLYPHGUIDES* guides, int32_t isNew);
  ~HGUIDELINETOOL() override;

  int32_t fontLevel = 0;
  GLYPHGUIDES* guides;
  int32_t isNew;
  int32_t grabOffset = 0;
  int32_t zone = 0;  // 0 parallel, 1 the left (top) end dragged, 2 the right (bottom) end
  int32_t grabbedCoord = 0, fixedCoord = 0, fixedPos = 0;
  int16_t cursorEnd1 = 197, cursorEnd2 = 196;
  PixPatBrush* brush = nullptr;

  void ChooseCursor() override;
  const char* GetStatusKey() override { return zone ? "IDST_GUIDE_SLANT" : "IDST_GUIDE"; }
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  void DrawFeedback(AFXDC* dc) override;
  void InvalidateFeedback() override;
  void ApplyPosition() override;
  void LoadPosition() override;
  void DeleteItem() override;
  void BeginDrag() override;
  void Commit() override;

  // The guide's values at the tool's layer (null when it is gone).
  SHINT* LayerGuide() const;
  // The guide's angle in degrees.
  double Angle() const;

 protected:
  HGUIDELINETOOL(CEditWnd* canvas, TOOL* owner, int32_t index, GLYPHGUIDES* guides, int32_t isNew, int32_t orientation);

 private:
  void Construct();
  void BeginChange();
  // The device end points of the guide across the view: (x0, y0, x1, y1).
  void DeviceEnds(int32_t* ends) const;
  // Node tracking after the drag; whether the current glyph changed.
  void TrackNodes(const SHINT& now);
};

class VGUIDELINETOOL : public HGUIDELINETOOL {
 public:
  VGUIDELINETOOL(CEditWnd* canvas, TOOL* owner, int32_t index, GLYPHGUIDES* guides, int32_t isNew);
};

class TWOGUIDETOOL : public TOOL {
 public:
  // guides: the container of the new guides; null: the glyph's (made when
  // it has none).
  TWOGUIDETOOL(CEditWnd* canvas, TOOL* owner, GLYPHGUIDES* guides);
  ~TWOGUIDETOOL() override;

  int16_t x = 0, y = 0;  // the crossing point in font units
  int32_t hIndex = -1, vIndex = -1;
  int32_t layer = 0;
  GLYPHGUIDES* guides = nullptr;

  void ChooseCursor() override { cursorId = 137; }
  const char* GetStatusKey() override { return "IDST_TWO_GUIDES"; }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

  virtual void DrawFeedback(AFXDC* dc);
  virtual void InvalidateFeedback();
  // Snaps to outline points on exactly the cursor's pixel column or row.
  virtual bool SnapPosition(int16_t* px, int16_t* py, uint32_t point);
  virtual void ApplyPosition();
  virtual void LoadPosition();
  virtual void DeleteItem();
  virtual void BeginDrag();
  virtual void Commit();

 private:
  void End();
};

// Hands the canvas the makers of the tools that drag a guide or hint a
// ruler has just made.
void RegisterRulerTools();
