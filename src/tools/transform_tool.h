// TRANSFORMTOOL: scales, rotates, slants and moves the selected nodes of the
// canvas layer (the whole layer when nothing is selected) by seven handles
// on the box around them: four corners scale, the top-middle handle slants
// horizontally (rotates with Command), the right-middle one rotates (slants
// vertically with Command), the centre handle moves the centre of rotation
// and slant, and a drag inside the box moves. Each drag step restores the
// outline copied at the press and applies the whole transformation of the
// drag to it, so rounding never accumulates. The arrow keys nudge.
//
// Handles are in font units (y up); their canvas positions are kept beside
// them. The transformation's values go to the transform panel through the main
// frame (kMsgPanelCommand: 2024 the page at a press, 2023 the values of each
// step); Escape after a change asks the glyph window to undo it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/exarray.h"
#include "base/point.h"
#include "base/rect.h"
#include "windows/glyphwindow/tool.h"

class CONTOUR;
class DRAWPARAMS;
class GLYPH;

// The panel codes of kMsgPanelCommand the tool sends the main frame.
enum : int32_t {
  kTransformPanelValues = 2023,  // pointer to two doubles
  kTransformPanelPage = 2024,    // 2 scale, 1 rotation, 3 slant, 0 move and centre
};

class TRANSFORMTOOL : public TOOL {
 public:
  // Marks for redrawing what a drag step changed: where the glyph was drawn
  // and where it stands now, and the box with its markers before and after.
  void InvalidateChange();

  TRANSFORMTOOL(CEditWnd* canvas, TOOL* parent);
  ~TRANSFORMTOOL() override;

  // Handle positions in font units; 0..3 corners (top left, top right,
  // bottom right, bottom left), 4 top middle, 5 right middle, 6 the centre.
  LONGPOINT handles[7]{};
  LONGPOINT deviceHandles[7]{};  // canvas pixels
  LONGPOINT savedHandles[7]{};   // `handles` at the press
  // The canvas pixels the box and its markers covered when the canvas was
  // last told to redraw them: a drag step redraws that and the new box.
  LONGPOINT invalidatedHandles[7]{};
  int32_t armHandle = 5;  // the middle handle used as the rotation arm
  int32_t dragKind = -1;  // -1 idle; 0..3 scale, 4 slant, 5 rotate, 6 centre, 7 move, 8 vertical slant
  int32_t layer = 0;
  int32_t done = 0;
  int32_t transformBegun = 0;  // the undo step of the changes to `lastGlyph` is posted
  double arm[2] = {0.0, 0.0};  // unit vector from the centre to the grabbed middle handle
  double factors[2] = {1.0, 1.0};
  double turn[2] = {0.0, 1.0};  // rotation (sin, cos); slant (kx, ky)
  int32_t grabVector[2] = {0, 0};
  int32_t grabOffset[2] = {0, 0};
  LONGPOINT pivot{};
  LONGPOINT devicePivot{};
  const GLYPH* lastGlyph = nullptr;
  int32_t diagonal = 0;
  EXARRAY<uint32_t> snapPoints;  // every node of the layer at the press (packed font points)
  int32_t glyphIndex = -1;
  int32_t wholeGlyph = 0;           // nothing selected: every node is transformed
  std::unique_ptr<CONTOUR> source;  // the outline at the press
  int16_t cursors[13] = {153, 155, 154, 162, 157, 161, 156, 158, 160, 163, 159, 164, 165};
  int32_t cursorIndex = 3;

  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t, uint32_t) override {
    OnReturn();
    return 0;
  }
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnKeyDown(uint32_t key, uint32_t low, uint32_t high) override;
  void OnKeyUp(uint32_t key, uint32_t low, uint32_t high) override;
  void OnUndoBegin(int32_t) override {}
  void OnUndoEnd() override { Initialise(); }
  void OnLayerChanged() override;
  void OnGlyphChanged() override;
  void Paint(AFXDC* dc) override;
  void ShowCursor() override;
  void OnReturn() override;
  void OnEscape() override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  const char* GetStatusKey() override { return "IDST_TRANSFORM"; }
  // Takes the feedback off the canvas and ends `tracking`.
  virtual void HideFeedback();

  void Initialise();
  // Initialise without the redraw: the handles, the copy and the undo
  // state follow the canvas's glyph. False without a glyph.
  bool FollowGlyph();
  // The box around the selected nodes (all nodes when none is selected)
  // and handles 0..5 on it; handle 6 moves to the middle (or, with Option,
  // the glyph's zero point) only with a new centre.
  void ComputeHandles(bool newCentre);
  void UpdateDeviceHandles();
  // The drag kind a press at the canvas point starts, or -1.
  int32_t HitHandle(uint32_t point, bool command);
  // Restores the outline of the press and applies the drag's whole
  // transformation about `centre` (font units).
  void ApplyTransform(LONGPOINT centre);
  // The point turned to the nearest 15-degree step from the arm's direction
  // at the press, its distance from the centre kept.
  LONGPOINT SnapRotation(LONGPOINT centre, LONGPOINT p) const;
  // The index into `cursors` of the rotation cursor for the canvas point.
  int32_t DirectionCursor(uint32_t point) const;
  void DrawFeedback(AFXDC* dc);

  static LONGPOINT ScalePoint(LONGPOINT p, const double f[2], const double c[2]);
  static LONGPOINT RotatePoint(LONGPOINT p, const double t[2], const double c[2]);
  static LONGPOINT SlantPoint(LONGPOINT p, const double k[2], const double c[2]);

 private:
  LONGPOINT ToFont(uint32_t point) const;
  // Applies a point function of the glyph operations to what the tool
  // transforms, about the doubled centre.
  void ApplyToNodes(uint32_t (*f)(uint32_t, const double*, uint32_t), const double* values, uint32_t reference);
};

// Hands the transform tool's maker to the canvas's table.
void RegisterTransformTool();
