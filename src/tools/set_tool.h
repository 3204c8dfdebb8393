// SETTOOL: places one point of the outline numerically. The user clicks a
// reference point (snapped), then a node or control point; a dialog shows
// the offset from the reference to that point (x and y, distance and
// angle) and the point, in the tool's layer only, moves to what the user
// enters. All accepted edits of one use make one undo step.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/tool.h"

class SETTOOL : public TOOL {
 public:
  SETTOOL(CEditWnd* canvas, TOOL* parent);
  ~SETTOOL() override;

  int32_t referenceSet = 0;
  int32_t pointPicked = 0;
  int16_t reference[2] = {0, 0};  // x, y in font units
  int16_t picked[2] = {0, 0};     // the picked point in the tool's layer
  int32_t layer = 0;
  uint32_t savedViewFlags = 0;
  uint32_t startViewFlags = 0;
  int32_t changeOpen = 0;
  int32_t undoKind = 123;
  int32_t active = 1;

  void ChooseCursor() override { cursorId = 129; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override {
    OnReturn();
    return 0;
  }
  void OnUndoBegin(int32_t) override {}
  void Paint(AFXDC* dc) override;
  void Finish() override;
  void OnReturn() override;
  void OnEscape() override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  const char* GetStatusKey() override { return referenceSet ? "IDST_SET2" : "IDST_SET1"; }

 private:
  // The reference and the picked point forgotten, their markers gone.
  void Forget();
};

// Hands the numeric placement tool's maker to the canvas's table.
void RegisterSetTool();
