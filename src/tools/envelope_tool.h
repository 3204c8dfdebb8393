// ENVELOPETOOL: distorts the canvas layer of the glyph by an envelope, a
// closed frame of eight cubic curves around the glyph whose 24 points (a
// node at every third index, its two handles beside it) the user drags;
// the outline is remapped from its box into the region the frame encloses
// by the envelope warp. Every distortion starts from the copy of the layer
// taken when the frame was set up. The frame starts on the glyph's box
// grown by 20 units, where it maps the glyph onto itself.
#pragma once

#include <cstdint>
#include <memory>

#include "base/curve.h"
#include "base/point.h"
#include "base/rect.h"
#include "framework/commands/command_ids.h"
#include "windows/glyphwindow/tool.h"

class CONTOUR;
class DRAWPARAMS;
class GLYPH;

// What the warp preset panel answers: one of the eight presets of the
// warp's table, a strength in percent, and whether the points are
// scattered at random instead.
struct WARPPRESETCHOICE {
  int32_t preset = 0;
  int32_t strength = 100;
  int32_t random = 0;
};
// The warp preset panel: runs modally from the given choice and answers
// true when confirmed. Until a panel registers, the preset command is off.
using WarpPresetPanel = bool (*)(WARPPRESETCHOICE* choice);
void RegisterWarpPresetPanel(WarpPresetPanel panel);

class ENVELOPETOOL : public TOOL {
 public:
  ENVELOPETOOL(CEditWnd* canvas, TOOL* parent);
  ~ENVELOPETOOL() override;

  LONGPOINT points[24]{};  // font units: nodes at 0, 3, ..., 21
  CURVE curves[8];         // curve k runs through points 3k .. 3k + 3 (point 0 for k = 7)
  __RECT<long> box;        // the layer's box at setup, grown by 20 units
  GLYPH* glyph = nullptr;
  int32_t layer = 0;
  std::unique_ptr<GLYPH> source;  // one-layer copy of the layer at setup
  // The whole outline at setup when the glyph has several layers: each
  // distortion matches the others to the warped layer from it again.
  std::unique_ptr<CONTOUR> wholeSource;
  const GLYPH* lastGlyph = nullptr;
  int32_t dragIndex = -1;
  int32_t changePosted = 0;
  int32_t ended = 0;

  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override {
    OnReturn();
    return 0;
  }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t, uint32_t point) override { ShowContextMenu(point); }
  bool WantsRightButton(uint32_t, uint32_t) override { return true; }
  void OnUndoBegin(int32_t) override {}
  void OnUndoEnd() override { OnReturn(); }
  void OnLayerChanged() override;
  void OnGlyphChanged() override {}
  void Paint(AFXDC* dc) override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void OnReturn() override;
  void OnEscape() override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  void ShowContextMenu(uint32_t point) override;
  void ChooseCursor() override { cursorId = 175; }
  const char* GetStatusKey() override { return "IDST_ENVELOPE"; }

  // Takes glyph and layer from the canvas, copies the layer and puts the
  // default frame around it.
  void Setup();
  // The default frame of `box`.
  void DefaultFrame();
  // Warps the copy through the frame into the glyph's layer.
  void Apply();
  // The frame moved to preset `choice` (strength in percent), from the
  // default frame; `random` draws each point's factor.
  void ApplyPreset(const WARPPRESETCHOICE& choice);
};

// Hands the envelope tool's maker to the canvas's table.
void RegisterEnvelopeTool();
