// The contour click tools of the glyph window. ONECLICKTOOL acts on the
// contour under one click, one undo step from the first click that reaches
// the glyph until the next undo: INVERTTOOL reverses the clicked contour
// and shows every contour's direction; STARTPOINTTOOL makes the clicked
// node the first of its contour, shows the start points, and its context
// menu moves a contour earlier or later in the contour order.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"
#include "windows/glyphwindow/tool.h"

class ONECLICKTOOL : public TOOL {
 public:
  ONECLICKTOOL(CEditWnd* canvas, TOOL* owner);

  int32_t done = 0;
  int32_t active = 0;

  bool WantsRightButton(uint32_t, uint32_t) override { return true; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override;
  void OnReturn() override;
  void OnEscape() override;
  void OnUndoBegin(int32_t) override {}
  void OnUndoEnd() override { changeBegun = 0; }
  void Finish() override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;

  // The change of a click on node `node` (hit kind: the hit test's part,
  // param its parameter); nonzero when the glyph changed.
  virtual int32_t ApplyClick(int32_t, int32_t, double, uint32_t) { return 0; }
  virtual int32_t ApplyContextClick(int32_t, int32_t, double, uint32_t) { return 0; }
  virtual void EndClickMode() {}

 private:
  void Click(uint32_t point, bool context);
};

class INVERTTOOL : public ONECLICKTOOL {
 public:
  INVERTTOOL(CEditWnd* canvas, TOOL* owner);
  ~INVERTTOOL() override;

  void ChooseCursor() override { cursorId = 204; }
  const char* GetStatusKey() override { return "IDST_INVERT"; }
  int32_t ApplyClick(int32_t node, int32_t hitKind, double param, uint32_t point) override;
  void EndClickMode() override;
  void Paint(AFXDC* dc) override;
};

class STARTPOINTTOOL : public ONECLICKTOOL {
 public:
  STARTPOINTTOOL(CEditWnd* canvas, TOOL* owner);
  ~STARTPOINTTOOL() override;

  uint32_t savedView = 0, setView = 0;
  int32_t contextNode = -1;
  int32_t lastContour = -1;
  int32_t contour = -1;
  int32_t highlightFirst = -1, highlightLast = -1;

  bool AllowsTemporaryEditTool() override { return true; }
  void ChooseCursor() override { cursorId = 205; }
  const char* GetStatusKey() override { return "IDST_START"; }
  int32_t ApplyClick(int32_t node, int32_t hitKind, double param, uint32_t point) override;
  int32_t ApplyContextClick(int32_t node, int32_t hitKind, double param, uint32_t point) override;
  void EndClickMode() override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void OnMenuPopup() override;
  void Paint(AFXDC* dc) override;

 private:
  void RemoveHighlight();
  void RestoreView();
};

// Hands the makers of the reverse and start point tools to the canvas.
void RegisterContourClickTools();
