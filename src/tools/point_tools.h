// The point sub-tools of the glyph window: ZEROTOOL moves the glyph's zero
// point (the origin the meter measures from; a right press puts it back),
// ANCHORTOOL moves an OpenType anchor in the canvas layer (a right press
// deletes it, code 103 to the owner), and POSITIONTOOL shows the snapped
// position under the hidden cursor until a button ends it (a left press
// goes on to the next tool).
#pragma once

#include <cstdint>

#include "tools/drag_tool.h"

// Moves the glyph's zero point with the mouse until the release. The undo
// step is posted at the release, and only when the point moved, so a drag
// that comes back to where it began records nothing.
class ZEROTOOL : public DRAGTOOL {
 public:
  ZEROTOOL(CEditWnd* canvas, TOOL* owner);

  uint32_t saved = 0;  // the zero point at creation (font point)

  void ChooseCursor() override { cursorId = 177; }
  const char* GetStatusKey() override { return "IDST_ZERO"; }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void InvalidateFeedback() override;
};

// A glyph without OpenType data or without the anchor leaves the tool
// inactive: it finishes at its first event.
class ANCHORTOOL : public DRAGTOOL {
 public:
  ANCHORTOOL(CEditWnd* canvas, TOOL* owner, int32_t anchorIndex);

  int32_t layer = 0;
  int16_t current[2] = {0, 0};
  uint32_t start = 0;
  int32_t anchorIndex = -1;

  void ChooseCursor() override { cursorId = 176; }
  const char* GetStatusKey() override { return "IDST_ANCHOR"; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void InvalidateFeedback() override;
};

class POSITIONTOOL : public DRAGTOOL {
 public:
  POSITIONTOOL(CEditWnd* canvas, TOOL* owner, uint32_t flags, uint32_t point);
  ~POSITIONTOOL() override;

  int16_t current[2] = {0, 0};

  const char* GetStatusKey() override { return parent ? parent->GetStatusKey() : TOOL::GetStatusKey(); }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonUp(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

 private:
  void Update(uint32_t point, bool compare);
  void InvalidateFeedback() override;
  void End();
  int32_t cursorHidden = 0;
};
