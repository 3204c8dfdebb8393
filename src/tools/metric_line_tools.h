// The metric line sub-tools of the glyph window: MARGINTOOL drags the left
// sidebearing line (the outline moves, the right sidebearing stays) or
// the advance width; BASELINETOOL the baseline (the outline moves), the
// vertical advance or the vertical origin; CARETTOOL a ligature caret;
// HLINETOOL a horizontal font line (zone edge, font metric, measurement
// line) whose value it hands to its owner (code 203); LINETOOL a straight
// line between two points for its owner (code 201). A right press cancels
// the margin, baseline and caret drags.
//
// Each follows the press to the release as DRAGTOOL does; feedback is
// drawn by Paint, and "erase" and "draw" mark the covered area for
// redrawing.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "tools/drag_tool.h"

// What HLINETOOL hands to its owner with code 203.
struct HLINERESULT {
  int32_t lineId = 0;
  int32_t y = 0;
};

// The meter record of a straight line from a to b (font points): the end,
// the difference, the length and the angle in degrees (exactly 0, 90 or
// -90 for a vertical or null difference), measured from the glyph's zero
// point `origin` (a font point); field flags 63.
void MeasureLine(uint32_t a, uint32_t b, METERINFO* info, uint32_t origin = 0);

class MARGINTOOL : public DRAGTOOL {
 public:
  MARGINTOOL(CEditWnd* canvas, TOOL* owner, int32_t mask);

  int32_t layer = 0;
  int32_t x = 0, startX = 0;
  __RECT<short> box;
  int32_t leftExtreme = 1000000, rightExtreme = -1000000;
  int32_t mask = 1;  // 1 left line, 2 right line

  void ChooseCursor() override { cursorId = 224; }
  const char* GetStatusKey() override { return mask == 2 ? "IDST_RIGHT" : "IDST_LEFT"; }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void InvalidateFeedback() override;
};

class BASELINETOOL : public DRAGTOOL {
 public:
  BASELINETOOL(CEditWnd* canvas, TOOL* owner, int32_t mask);

  int32_t layer = 0;
  int32_t y = 0, startY = 0;
  int32_t mask = 4;  // 4 baseline, 8 vertical advance, 16 vertical origin

  void ChooseCursor() override { cursorId = 195; }
  const char* GetStatusKey() override { return "IDST_BASELINE"; }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void InvalidateFeedback() override { InvalidateLine(y); }
  void InvalidateLine(int32_t at);
};

// A glyph without OpenType data or without the caret leaves the tool
// inactive: it finishes at its first event (finishing in the constructor
// would hand the creator a destroyed tool).
class CARETTOOL : public DRAGTOOL {
 public:
  CARETTOOL(CEditWnd* canvas, TOOL* owner, int32_t caretIndex);

  int32_t layer = 0;
  int32_t x = 0, startX = 0;
  int32_t caretIndex = -1;

  void ChooseCursor() override { cursorId = 224; }
  const char* GetStatusKey() override { return "IDST_CARET"; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void InvalidateFeedback() override;
};

class HLINETOOL : public DRAGTOOL {
 public:
  // pen: the number of the stock pen the line is drawn with.
  HLINETOOL(CEditWnd* canvas, TOOL* owner, int32_t y, int32_t pen, int32_t lineId, int32_t flags, int32_t partner);

  int32_t y = 0;
  int32_t pen = 2;
  int32_t lineId = -1;
  int32_t flags = 0;  // 1: a zone edge with a partner
  int32_t partner = 0;

  void ChooseCursor() override { cursorId = 195; }
  const char* GetStatusKey() override { return parent ? parent->GetStatusKey() : TOOL::GetStatusKey(); }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void InvalidateFeedback() override;
};

class LINETOOL : public DRAGTOOL {
 public:
  // start: a canvas point where the line starts (null: it waits for a
  // click).
  LINETOOL(CEditWnd* canvas, TOOL* owner, int16_t cursor, const uint32_t* start, bool active);

  uint32_t start = 0, end = 0;  // font points

  const char* GetStatusKey() override { return parent ? parent->GetStatusKey() : TOOL::GetStatusKey(); }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void InvalidateFeedback() override;
};
