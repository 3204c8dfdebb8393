// MORPHTOOL: reshapes a glyph by moving a few nodes and letting the others
// follow. Each dragged node gets a link from its starting position to its
// destination; every unlinked node of a contour is interpolated between the
// nearest linked nodes before and after it, and a contour with one linked
// node (or a glyph with one link) moves as a whole. The result is shown as
// a preview outline and written into the glyph when the tool finishes.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/commands/command_ids.h"
#include "windows/glyphwindow/tool.h"

class GLYPH;

// The numeric move dialog of the tool: the caption key, the origin and the
// destination (changed on OK). Answers true on OK.
using MorphSetDialog = bool (*)(const char* caption, int32_t originX, int32_t originY, int32_t* x, int32_t* y);
void SetMorphSetDialog(MorphSetDialog dialog);

class MORPHTOOL : public TOOL {
 public:
  static constexpr int32_t kMaxLinks = 512;
  struct LINK {
    int32_t node = -1;
    int16_t x = 0, y = 0;  // destination, font units of the layer
  };

  MORPHTOOL(CEditWnd* canvas, TOOL* parent);
  ~MORPHTOOL() override;

  LINK links[kMaxLinks];
  int32_t linkCount = 0;
  GLYPH* glyph = nullptr;
  std::unique_ptr<GLYPH> previewGlyph;
  int32_t layer = 0;
  int32_t hovered = -1;
  int32_t dragging = 0;
  int32_t current = -1;
  int32_t originX = 0, originY = 0;
  int32_t draggedWasSelected = 0;
  int32_t lastDx = 0, lastDy = 0, offsetKnown = 0;
  uint32_t menuPoint = 0;
  int32_t menuNode = -1, menuLink = -1;
  int32_t menuX = 0, menuY = 0;
  int32_t applied = 0;
  uint32_t savedViewFlags = 0, setViewFlags = 0;
  int32_t finished = 0;

  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override {
    OnReturn();
    return 0;
  }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t, uint32_t point) override {
    if (!dragging) ShowContextMenu(point);
  }
  bool WantsRightButton(uint32_t, uint32_t) override { return true; }
  void OnLayerChanged() override;
  void Paint(AFXDC* dc) override;
  void Finish() override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void OnReturn() override;
  void OnEscape() override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  bool OnFrameCommand(uint32_t, int32_t, intptr_t) override { return true; }
  bool GetFrameCommandState(uint32_t, bool* enabled, bool* checked) override;
  void ShowContextMenu(uint32_t point) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  const char* GetStatusKey() override { return "IDST_INTERPOLATION"; }

  // The link of a node, or -1.
  int32_t FindLink(int32_t node) const;
  // The node's link (made when missing; -1 when the table is full) set to
  // the destination.
  int32_t SetLink(int32_t node, int32_t x, int32_t y);
  void RemoveLink(int32_t i);
  void UpdatePreview();
  // Writes the links into the glyph.
  void Apply();

 private:
  int32_t NodeAt(uint32_t point) const;
  void NodePosition(int32_t node, int32_t* x, int32_t* y) const;
  bool AskDestination(int32_t ox, int32_t oy, int32_t* x, int32_t* y);
};

// Hands the interpolation tool's maker to the canvas's table.
void RegisterMorphTool();
