// SEACTOOL: the component tool of the glyph window. It selects one or
// several components of a composite glyph, moves them with the mouse or the
// arrow keys, resizes and mirrors a single component through the handles of
// its box, runs the component commands of its context menu, and copies
// components to the clipboard ('VxCp' one, 'VxCc' several). It only changes
// the glyph's component records (and, for a few commands, the outline,
// anchors, metrics and node numbering through the glyph's operations).
//
// Boxes are in font units, (x0, y0) the lower left corner; a box being
// resized may be unordered, which gives a negative scale (a mirror).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/commands/command_ids.h"
#include "windows/glyphwindow/glyph_clipboard.h"
#include "windows/glyphwindow/tool.h"

class GLYPH;
struct SEACDATA;

// The undo kind of every change the tool makes.
inline constexpr int32_t kComponentUndoKind = 123;

// A box in font units: (x0, y0) and (x1, y1); empty is (32767, 32767,
// -32767, -32767).
struct ComponentBox {
  int32_t x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
  bool Empty() const { return x0 > x1 || y0 > y1; }
  void Include(const ComponentBox& b);
};

class SEACTOOL : public TOOL {
 public:
  // The drag states.
  enum : int32_t {
    kIdle = -1,
    kCorner00 = 0,
    kCorner01 = 1,
    kCorner10 = 2,
    kCorner11 = 3,
    kMove = 4,
    kMoveOrigin = 5,
    kPressedUnselected = 1024,
    kPressedEmpty = 2048,
  };
  // The selection given (the first current); with `withPress` the tool
  // starts a move of the first one at the canvas point `press`.
  SEACTOOL(CEditWnd* canvas, TOOL* parent, const std::vector<int32_t>& components, bool withPress = false,
           uint32_t press = 0);
  ~SEACTOOL() override;

  std::vector<int32_t> selection;
  int32_t current = 0;
  std::vector<ComponentBox> baseBoxes;
  ComponentBox baseUnion;
  std::vector<ComponentBox> boxes;
  ComponentBox box;
  std::vector<uint32_t> shifts;  // packed font points
  int32_t delta[2] = {0, 0};
  int32_t pressFont[2] = {0, 0};
  int32_t arrowHeld = 0;
  int32_t pressDevice[2] = {-10000, -10000};
  int32_t layer = 0;
  int32_t state = kIdle;
  int32_t changeOpen = 0;
  int32_t undoKind = kComponentUndoKind;
  int32_t gripOffset[2] = {0, 0};
  int32_t hitIndex = -1;
  int32_t hitShift = 0;

  // Makes component `index` the only selected and current one; false when
  // the glyph has no such component.
  bool SelectComponent(int32_t index);
  bool SelectComponents(const int32_t* indices, int32_t count) override;

  // TOOL operations.
  void GetIndicatorText(char* text, int32_t size) override;
  void ChooseCursor() override { cursorId = 132; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  int32_t OnLButtonDblClk(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) override;
  void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t modifiers) override;
  bool WantsRightButton(uint32_t, uint32_t) override { return true; }
  void OnUndoBegin(int32_t) override {}
  void OnUndoEnd() override { OnReturn(); }
  // Only the first corner's drag keeps the wheel from scrolling.
  bool OnMouseWheel(uint32_t, int32_t, int32_t, int32_t) override { return state == kCorner00; }
  void OnLayerChanged() override;
  void OnGlyphChanged() override;
  void Nudge(int32_t dx, int32_t dy, int32_t flags) override;
  void Paint(AFXDC* dc) override;
  int32_t OnChildReport(int32_t code, const void* data) override;
  void OnCommand(uint32_t id, int32_t high) override;
  void OnReturn() override;
  void OnEscape() override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  bool OnFrameCommand(uint32_t id, int32_t code, intptr_t parameter) override;
  bool GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) override;
  void ShowContextMenu(uint32_t point) override;
  bool OnTab() override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  const char* GetStatusKey() override { return "IDST_SEAC"; }

  // The component clipboard block of the selection (empty when there is
  // nothing to copy), and Copy itself.
  std::vector<uint8_t> PackSelection() const;
  bool Copy();

 private:
  GLYPH* Glyph() const;
  int32_t ComponentCount() const;
  SEACDATA* Record(int32_t i) const;
  const GLYPH* BaseOf(int32_t component) const;
  void Recompute();
  void RecomputeTransformed();
  void ScaleFromBox(SEACDATA* r, bool force) const;
  int32_t HitTestPress(uint32_t point, uint32_t modifiers);
  void StartMoveOf(int32_t component, uint32_t point);
  void DragStep(uint32_t flags, uint32_t point);
  void InformPanel(bool always);
  void BeforeChange();
  void AfterChange();
  void Redraw();
  void End();
  void SelectNext(int32_t step);
  // The component commands.
  void Scale100();
  void Centre();
  void Mirror(bool horizontal);
  void CopyAnchors();
  void ResetShift();
  void OpenComponent();
  void MakeFirst();
  void CopyMetrics();
  void RemoveSelected(bool decompose);
  void SelectAllComponents();

  // The tool ends when the canvas shows another glyph than the one it
  // started on (its selection means nothing there): true when it did.
  bool EndIfGlyphSwitched();

  int32_t ended = 0;
  const GLYPH* startGlyph = nullptr;
};

// Hands the tool's maker to the canvas's table: `flags` the component, and
// `point` the press that starts a move (kNoToolPoint: none).
void RegisterComponentTool();

// The components of the canvas's glyph whose boxes (through their
// transformations, in the layer) meet a rectangle of canvas pixels, its
// borders included, in index order.
std::vector<int32_t> ComponentsInDeviceRect(const CEditWnd* canvas, int layer, const Rect& r);
