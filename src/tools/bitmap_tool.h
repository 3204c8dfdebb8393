// BITMAPTOOL: places the glyph's background image. The image keeps its
// pixels; the tool edits the rectangle (corners A and B in font units) it
// is stretched into: the corners are dragged to scale it (Shift keeps the
// pixel aspect, Command mirrors the opposite corner about the center), the
// inside is dragged to move it, the arrow keys nudge it (with Command they
// resize from corner B), and its menu fits it to the glyph or deletes it.
// The first change in the tool's life is one undo step.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"
#include "platform/mac_types.h"
#include "windows/glyphwindow/tool.h"

class BITMAPTOOL : public TOOL {
 public:
  BITMAPTOOL(CEditWnd* canvas, TOOL* parent);
  ~BITMAPTOOL() override;

  // Handles: 0 corner A, 1 (A.x, B.y), 2 (B.x, A.y), 3 corner B, 4 inside.
  int32_t active = 1;
  int16_t a[2]{}, b[2]{};
  int16_t saved[4]{};
  int32_t layer = 0;
  int32_t handle = -1;
  int32_t grab[2]{};
  int32_t announced = 0;
  int32_t undoValue = 123;

  void ChooseCursor() override { cursorId = 132; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override {
    OnReturn();
    return 0;
  }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t, uint32_t point) override { ShowContextMenu(point); }
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) override;
  bool WantsRightButton(uint32_t, uint32_t) override { return true; }
  void OnLayerChanged() override;
  void Nudge(int32_t dx, int32_t dy, int32_t flags) override;
  void Paint(AFXDC* dc) override;
  void Finish() override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void OnReturn() override;
  void OnEscape() override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  bool OnFrameCommand(uint32_t id, int32_t, intptr_t) override;
  bool GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) override;
  void ShowContextMenu(uint32_t point) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  const char* GetStatusKey() override { return "IDST_BITMAP"; }

 private:
  void TakePlacement();
  void StorePlacement();
  void Announce();
  bool HasImage() const;
  // The frame's device rectangle, widened by `grow` pixels.
  Rect DeviceFrame(int32_t grow) const;
  void InvalidateFrames(const Rect& before);
};

// Hands the background image tool's maker to the canvas's table.
void RegisterBitmapTool();
