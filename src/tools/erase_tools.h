// The rubber-band tools of the glyph window and the eraser. BOXTOOL drags a
// rectangle and hands it to the tool beneath it at the release: SELECTTOOL
// (nodes in the rectangle are selected by the owner, code 1) and
// ERASERECTTOOL (the owner erases them, code 202) derive from it. ERASETOOL
// is the eraser main tool: it deletes the outline under the cursor as it
// moves, or inside a rectangle dragged with Command, and records one undo
// step per press however long the stroke.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "platform/mac_types.h"
#include "windows/glyphwindow/tool.h"

class DRAWPARAMS;
class GLYPH;

// Deletes the nodes of the glyph whose points lie inside the device
// rectangle (hints follow through a hint change); the parameters' update
// rectangle collects the changed area. The number of nodes deleted.
int32_t EraseGlyphRect(GLYPH* glyph, DRAWPARAMS* params, const Rect& device);

class BOXTOOL : public TOOL {
 public:
  // corners: two canvas points of a rectangle already dragged, or null.
  BOXTOOL(CEditWnd* canvas, TOOL* owner, const uint32_t* corners, bool active);
  ~BOXTOOL() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t flags, uint32_t point) override {
    OnLButtonDown(flags, point);
    return 0;
  }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;

  // Hands the rectangle to the owner; non-zero lets the tool finish.
  virtual int32_t NotifyOwner() { return 1; }
  virtual void AfterMove() {}

  uint32_t start = 0, current = 0;  // font points
  int16_t rect[4] = {0, 0, 0, 0};   // min x, min y, max x, max y in font units
  int32_t finishAfter = 1;
  int32_t active = 0;
  Rect deviceRect{0, 0, 0, 0};  // at the release

 protected:
  void Normalise();
  // The rectangle in canvas pixels (edges included).
  Rect DeviceRect() const;
  void InvalidateFrame();
};

class SELECTTOOL : public BOXTOOL {
 public:
  SELECTTOOL(CEditWnd* canvas, TOOL* owner, const uint32_t* corners, bool active);
  ~SELECTTOOL() override;
  int32_t NotifyOwner() override;
  const char* GetStatusKey() override { return "IDST_SELECT"; }

  uint32_t savedView = 0;

 private:
  void RestoreView();
};

class ERASERECTTOOL : public BOXTOOL {
 public:
  ERASERECTTOOL(CEditWnd* canvas, TOOL* owner, const uint32_t* corners);
  int32_t NotifyOwner() override;
  const char* GetStatusKey() override { return "IDST_ERASERECT"; }
};

class ERASETOOL : public TOOL {
 public:
  explicit ERASETOOL(CEditWnd* canvas);
  ~ERASETOOL() override;
  bool AllowsTemporaryEditTool() override { return true; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  void ChooseCursor() override { cursorId = rectangleMode ? rectangleCursor : 138; }
  const char* GetStatusKey() override { return "IDST_ERASE"; }

  int32_t rectangleMode = 0;
  int32_t rect[4] = {0, 0, 0, 0};  // font units
  int32_t start[2] = {0, 0}, current[2] = {0, 0};
  int16_t rectangleCursor = 189;
  int32_t active = 0;

 private:
  void EraseAt(uint32_t point);
  void EraseDevice(const Rect& device);
  void StartRectangle(int32_t x, int32_t y);
  void NormaliseRect();
  Rect DeviceRect() const;
};

// Hands the makers of the rubber-band tools and the eraser to the canvas.
void RegisterEraseTools();
