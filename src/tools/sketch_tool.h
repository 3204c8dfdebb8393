// ICTOOL: the sketch tool. The user places strokes of typed points (curve,
// corner, tangent) as with a digitising pen; the strokes are a drawing of
// their own kept with the glyph (its sketch block) and become smooth cubic
// outlines only through the commands that copy or add them to the outline.
// Stroke coordinates are sketch units (1/16 font unit).
#pragma once

#include <cstdint>
#include <vector>

#include "base/view_map.h"
#include "framework/commands/command_ids.h"
#include "geometry/fitting/sketch_curves.h"
#include "windows/glyphwindow/tool.h"

class GLYPH;

// The sketch modes of a click, shared by every sketch tool (process-wide,
// not saved).
enum : int32_t {
  kSketchModeEdit = 1,
  kSketchModeCorner = 2,
  kSketchModeTangent = 3,
  kSketchModeCurve = 4,
  kSketchModeOpen = 5,
  kSketchModeEraser = 6,
  kSketchModePick = 7,
  kSketchModeScale = 8,
  kSketchModeRotate = 9,
  kSketchModeSlant = 10,
};
struct SKETCHSETTINGS {
  int32_t mode = kSketchModeEdit;
  bool marks = true;
  bool paintOutline = false;
};
SKETCHSETTINGS& SketchSettings();

// The sketch mode a command selects (0: none).
int32_t SketchModeOfCommand(uint32_t id);

// The canvas view bit of the sketch picture (the glyph's own drawing off).
inline constexpr uint32_t kViewSketch = 0x200;

class ICTOOL : public TOOL {
 public:
  ICTOOL(CEditWnd* canvas, TOOL* parent);
  ~ICTOOL() override;

  SKETCHPOINTS points;
  // Flattened curve points for picking: (x, y, point index) in pixels.
  std::vector<int32_t> curveSamples;
  uint32_t savedViewFlags = 0, toolViewFlags = 0;
  LONGPOINT dragOrigin, dragPoint;  // sketch units; dragPoint is the pivot of a transformation
  int32_t dragging = 0;
  int32_t dragIndex = -1;
  int32_t strokeOpen = 0;
  int32_t changePosted = 0;
  int32_t keyHeld = 0;
  int32_t transforming = 0;
  // Positions of all points at the start of a drag.
  std::vector<LONGPOINT> startPositions;
  const GLYPH* loadedGlyph = nullptr;

  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
  void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;
  bool WantsRightButton(uint32_t, uint32_t) override { return false; }
  void OnUndoBegin(int32_t) override { Store(); }
  void OnUndoEnd() override { Reload(); }
  void OnGlyphChanged() override;
  void ShowToolPanel(int32_t show) override;
  void Paint(AFXDC* dc) override;
  void ChooseCursor() override;
  int32_t OnChildReport(int32_t code, const void* data) override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void OnEscape() override {}
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  bool OnFrameCommand(uint32_t id, int32_t code, intptr_t parameter) override;
  bool GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) override;
  void RestoreView();

  // Loads the strokes from the glyph; a glyph without any shows its
  // outline as strokes (a change of the glyph).
  void Reload();
  // Writes the strokes into the glyph's sketch block.
  void Store();
  // The undo step before a change.
  void Announce();
  // Links and tangents after a change of the points.
  void Rebuild();

  // The view mapping of sketch units.
  VIEWMAP SketchMap() const;
  LONGPOINT ToDevice(int32_t i) const;
  LONGPOINT ToSketch(uint32_t canvasPoint) const;

  // Picking.
  int32_t HitPoint(uint32_t point, int32_t skip) const;
  int32_t HitSegment(uint32_t point, bool selectedOnly, DOUBLEPOINT* projected);
  int32_t PickStroke(uint32_t point);

  // Stroke editing.
  bool OpenStroke(int32_t i);
  void ReverseStroke(int32_t i);
  bool JoinStrokes(int32_t a, int32_t b);
  void InsertPoint(int32_t end, DOUBLEPOINT at);
  // Deletes point i; a deleted start passes its start bit on.
  void DeletePoint(int32_t i);
  void DeleteSelected();
  void MoveSelection(int32_t dx, int32_t dy);
  void SelectAll(int32_t on);
  bool AnySelected() const;
  int32_t EraseInRect(const __RECT<long>& device);
  void CopySelection(SKETCHPOINTS& out) const;
  // Appends the points selected, the old ones deselected.
  void AppendSelected(const SKETCHPOINTS& added, int32_t dx, int32_t dy);

 private:
  void AddPoint(uint32_t flags, uint32_t point);
  void StartTransform(uint32_t point);
  void DragTransform(uint32_t flags, uint32_t point, LONGPOINT snapped);
  void DragPoint(uint32_t flags, uint32_t point, LONGPOINT snapped, bool snappedChanged, DOUBLEPOINT exact);
  void EraseAt(uint32_t point);
  void EndDrag();
  void ReplaceOutline(bool add);
  LONGPOINT SnapFont(uint32_t point, bool* changed);
  void TypeCycle(int32_t i);
};

// Hands the sketch tool's maker to the canvas's table.
void RegisterSketchTool();
