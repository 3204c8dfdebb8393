// PAINTTOOL: the glyph window's vector painting tool. It keeps the painting
// settings (saved in the preferences between uses), hosts one subtool at a
// time and hands it the canvas's events; the subtool turns each gesture
// into contours united with, cut out of or added to the current layer.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/paint/paint_subtools.h"
#include "windows/glyphwindow/tool.h"

class CPaintOptions;

// Subtool kinds.
enum : int32_t {
  kPaintNone = 0,
  kPaintRoundBrush = 1,
  kPaintFlatBrush = 2,
  kPaintPencil = 3,
  kPaintFlatLine = 4,
  kPaintRoundLine = 5,
  kPaintEllipse = 6,
  kPaintRectangle = 7,
  kPaintPolygon = 8,
  kPaintLasso = 9,
  kPaintText = 10,
};

// The five relative widths along a stroke of each body preset.
extern const double kPaintBodyProfiles[7][5];

class PAINTTOOL : public TOOL {
 public:
  // `subtoolKind` -1 keeps the kind of the preferences.
  PAINTTOOL(CEditWnd* canvas, TOOL* parent, int32_t subtoolKind = -1);
  ~PAINTTOOL() override;

  std::unique_ptr<SUBTOOL> subtool;
  int32_t subtoolKind = 0;
  int32_t width = 40;
  double roundness = 1.0;
  int32_t colour = kPaintContour;
  double nibX = 0.8320502943378437, nibY = 0.5547001962252291;
  int32_t brushShape = 2;
  int32_t cap = 3;
  int32_t join = 1;
  int32_t trace = 0;
  int32_t body = 0;
  uint32_t savedViewFlags = 0;

  // Chooses the subtool of kind k (nothing when it is current).
  void SetSubTool(int32_t k);
  // Hands the settings to the subtool.
  void PassSettings();
  // The paint mode of a press at the canvas point under automatic colour:
  // 1 inside the filled outline, else 2 (swapped by the preference
  // PaintReverseBrushAutoColor).
  int32_t AutomaticMode(uint32_t point);
  // The options dialog's values from the tool, and back on OK.
  void FillOptions(CPaintOptions* dialog) const;
  void TakeOptions(const CPaintOptions& dialog);
  void LoadSettings();
  void SaveSettings() const;

  bool AllowsTemporaryEditTool() override { return subtool ? subtool->AllowsTemporaryEditTool() : true; }
  void ChooseCursor() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void OnRButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDblClk(uint32_t flags, uint32_t point) override;
  bool WantsRightButton(uint32_t, uint32_t) override { return subtool && subtool->busy; }
  void OnKeyDown(uint32_t key, uint32_t low, uint32_t high) override;
  void ShowToolPanel(int32_t show) override;
  void OnSuspend() override;
  void Paint(AFXDC* dc) override;
  void ShowCursor() override;
  void OnCommand(uint32_t id, int32_t high) override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  bool OnTab() override { return subtool ? subtool->OnTab() : false; }
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  const char* GetStatusKey() override;
  void OnUndoBegin(int32_t) override {}

 private:
  // Copies the subtool's busy flag and runs the autoscroll timer while it
  // is busy.
  void FollowBusy();
  void RunOptionsDialog();
};

// Hands the paint tool's maker to the canvas's table (flags: the subtool
// kind, -1 for the saved one).
void RegisterPaintTool();
