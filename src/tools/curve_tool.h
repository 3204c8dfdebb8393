// CURVETOOL: replaces a section of a contour by one fitted curve. The user
// clicks a first and then a second position on the same contour; the
// shorter way between them (the longer one with Option) becomes a single
// cubic curve in every layer. Command or Shift at a click keeps the tangent
// of the neighbouring segment at that end.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/tool.h"

class GLYPH;

class DRAWPARAMS;

class CURVETOOL : public TOOL {
 public:
  CURVETOOL(CEditWnd* canvas, TOOL* parent);
  ~CURVETOOL() override;

  // A position: the node that ends the clicked segment and the parameter
  // on that segment (1.0 is the node itself).
  int32_t firstNode = -1, secondNode = -1;
  double firstT = 1.0, secondT = 1.0;
  int32_t firstSmooth = 0, secondSmooth = 0;
  int32_t layer = 0;
  int32_t undoTag = 123;
  const GLYPH* positionGlyph = nullptr;  // the glyph the positions are on

  void ChooseCursor() override { cursorId = 173; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override {
    OnReturn();
    return 0;
  }
  void OnUndoBegin(int32_t) override {}
  void OnUndoEnd() override { changeBegun = 0; }
  void Paint(AFXDC* dc) override;
  void Finish() override;
  void OnReturn() override;
  void OnEscape() override { OnReturn(); }
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  const char* GetStatusKey() override { return firstNode < 0 ? "IDST_CURVE1" : "IDST_CURVE2"; }

  // Replaces the section between the two positions (on one contour) by one
  // curve: the shorter way round, or the longer one when `longWay`.
  // Answers whether the glyph changed.
  bool ReplaceSection(bool longWay);
};

// Hands the curve tool's maker to the canvas's table.
void RegisterCurveTool();
