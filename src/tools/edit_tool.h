// EDITTOOL: the contour editing tool, the canvas's default tool and its
// Command-key temporary tool. A press is hit-tested against the outline
// first (nodes, control points, segments), then against the glyph's other
// elements in a fixed order; an outline element is dragged through the
// glyph's drag record (NODE_DRAG), other elements go to their sub-tools.
// The glyph window's own edit mode (CEditWnd::editToolMode) chooses
// between plain editing and the modes that add, draw, cut, erase, pick and
// transform. Every gesture that changes the glyph is one change of the
// model (GLYPHCHANGE): begun before its first change, kMsgGlyphChanging while the
// drag runs, ended after it.
//
// edit_tool.cpp holds the data, the press dispatch and the reports;
// edit_tool_drag.cpp the drags and releases; edit_tool_modes.cpp the modes;
// edit_tool_keys.cpp the keys, Tab, the double click and the meter values;
// edit_tool_problems.cpp the outline checker's markers;
// edit_tool_commands.cpp the element menus' and the edit modes' commands.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "windows/glyphwindow/tool.h"

class CONTOUR;
class DRAWPARAMS;
class GLYPH;
struct HLINERESULT;
struct NODE;

// The codes of the glyph's elements, as the context menus and the
// properties panel know them.
enum ElementKind : int32_t {
  kElementNone = 0,
  kElementNode = 1,
  kElementHGuide = 2,
  kElementVGuide = 3,
  kElementHHint = 4,
  kElementVHint = 5,
  kElementSidebearing = 6,
  kElementAdvance = 7,
  kElementBaseline = 8,
  kElementVAdvance = 9,
  kElementComponent = 10,
  kElementSelection = 11,
  kElementHLink = 12,
  kElementVLink = 13,
  kElementGlyph = 14,
  kElementFontHGuide = 15,
  kElementFontVGuide = 16,
  kElementNodePoint = 17,
  kElementSegment = 18,
  kElementAnchor = 19,
  kElementVOrigin = 20,
  kElementCaret = 21,
  kElementCanvas = 22,
  kElementFontLine = 23,
  kElementLeftNeighbour = 24,
  kElementRightNeighbour = 25,
};

// The modes of the contour editing tool (CEditWnd::editToolMode).
enum : int32_t {
  kEditModeEdit = 0,
  kEditModeAddCorner = 1,
  kEditModeAddCurve = 2,
  kEditModeAddTangent = 3,
  kEditModeDraw = 4,
  kEditModeKnife = 5,
  kEditModeEraser = 6,
  kEditModePick = 7,
  kEditModeScale = 8,
  kEditModeRotate = 9,
  kEditModeSlant = 10,
};

// Thrown by a link or hint sub-tool that cannot begin its drag ("Current
// node less than 0", "wrong link"); the sub-tool has finished itself by
// then, the edit tool that made it stays current and the glyph is
// unchanged. The text is a literal: it outlives the exception.
class BadLinkOrHint : public std::exception {
 public:
  explicit BadLinkOrHint(const char* text) : text_(text) {}
  const char* what() const noexcept override { return text_; }

 private:
  const char* text_;
};

// The smallest size of the meter texts GetMeterInfo writes.
inline constexpr int32_t kMeterTextSize = 32;
// The undo value of a change of the selection alone.
inline constexpr int32_t kSelectionUndo = 10003;

class EDITTOOL : public TOOL {
 public:
  EDITTOOL(CEditWnd* canvas, TOOL* parent);
  ~EDITTOOL() override;

  uint32_t dragPoint = 0;         // font point
  uint32_t startPoint = 0;        // font point
  uint32_t anchorPoint = 0;       // font point
  uint32_t pressDevicePoint = 0;  // canvas point
  double transformFactor[2] = {0.0, 0.0};
  int32_t isTemporary = 0;
  int32_t contourDrag = 0;
  int32_t firstMove = 0;
  int32_t grabbedWasSelected = 0;
  uint32_t menuPoint = 0;
  int32_t arrowDiagonal = 0;
  int16_t cursorTable[24] = {};
  int32_t hitNode = -1;
  int32_t hitKind = 0;
  double hitParameter = 0.0;
  int32_t drawnNode = -1;    // index of the node the draw mode places, -1 none
  uint32_t drawnHandle = 0;  // packed offset
  std::unique_ptr<CONTOUR> originalOutline;
  std::vector<uint32_t> snapPoints;
  int32_t pulledHandle = 0;

  // TOOL operations.
  bool AllowsTemporaryEditTool() override;
  void ChooseCursor() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void OnUndoEnd() override { drawnHandle = 0; }
  bool OnMouseWheel(uint32_t, int32_t, int32_t, int32_t) override { return tracking != 0; }
  void ShowToolPanel(int32_t show) override {
    if (parent) parent->ShowToolPanel(show);
  }
  void ShowCursor() override;
  void Paint(AFXDC* dc) override;
  int32_t OnChildReport(int32_t code, const void* data) override;
  void OnEscape() override;
  void OnMenuPopup() override;
  const char* GetStatusKey() override { return "IDST_EDIT"; }
  void SetTemporaryEdit(int32_t on) override { isTemporary = on; }
  // Keys, Tab, double click, meter (edit_tool_keys.cpp). The key
  // operations take the key code, the repeat count and the modifiers.
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) override;
  void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t modifiers) override;
  void Nudge(int32_t dx, int32_t dy, int32_t flags) override;
  bool OnTab() override;
  // Tab backwards: the steps of OnTab in the other direction.
  bool OnShiftTab();
  int32_t OnLButtonDblClk(uint32_t flags, uint32_t point) override;
  // Kind 12 fills the two texts, which hold at least kMeterTextSize bytes.
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  // The element context menus: asked for by a right press or the space
  // command, the menu itself is the frame's (tools menu 26106).
  bool WantsRightButton(uint32_t flags, uint32_t point) override;
  void OnSpace(int32_t value) override;
  // The element menus' commands and the edit-mode commands, with their
  // states (edit_tool_commands.cpp).
  void OnCommand(uint32_t id, int32_t value) override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;

  // The modifiers of an event: the event's flags and the keyboard's state;
  // Command counts only while the tool is not a temporary one.
  bool CommandDown(uint32_t flags) const;
  static bool ShiftDown(uint32_t flags);
  static bool OptionDown(uint32_t flags);

 private:
  // ---- press dispatch (edit_tool.cpp)
  DRAWPARAMS* Params();
  uint32_t ToFont(uint32_t canvasPoint) const;
  uint32_t ToDevicePacked(uint32_t canvasPoint) const;
  bool Locked(uint32_t lock) const;
  void PostUndo();
  void PostSelectionUndo();
  void SendChanged();
  void SendElement(int32_t kind, intptr_t index);
  void SendPanels(int32_t code, intptr_t value);
  // With `scroll` the canvas brings the element into view.
  void SelectElement(int32_t kind, int32_t index, int32_t part, bool scroll = false);
  void ResetCurrentElement();
  int32_t HitOutline(uint32_t canvasPoint, bool segmentsOnly);
  bool IsElementSelected(int32_t node, int32_t kind, double t) const;
  void GrabElement(uint32_t flags, uint32_t point);
  bool PressElement(uint32_t flags, uint32_t point);
  void LendCanvas(TOOL* tool);
  void ZeroPointDialog();
  void FontLineReport(const HLINERESULT& line);
  void AddAnchorAt(uint32_t flags, uint32_t point);
  bool InsertAtHit();
  int32_t ContourAt(uint32_t canvasPoint) const;
  // A press on a marker of the outline checker (edit_tool_problems.cpp):
  // its dialog, and the fixes it asks for. True when a marker was hit.
  bool ProblemMarkerPress(uint32_t point);

  // ---- drags (edit_tool_drag.cpp)
  void StartDrag(uint32_t flags, uint32_t point, bool appended);
  void DragMove(uint32_t flags, uint32_t point);
  void DragRelease(uint32_t flags, uint32_t point);
  void BeginChange();
  void FinishTracking();
  void ClickRelease(uint32_t flags, bool segment);
  bool OptionClickSegment(uint32_t flags);
  void PixelAlign();
  void CloseSmoothness(int32_t node);
  int32_t NodeUnder(uint32_t canvasPoint, int32_t excluded);

  // ---- keys (edit_tool_keys.cpp)
  void NudgeCurrentElement(int32_t dx, int32_t dy);
  void TabTo(int32_t node, int32_t part);
  void RequestElementMenu();
  // The double click's tests beyond the outline: the mask, the background
  // image and the neighbour glyphs. True when one took the click.
  bool DoubleClickBeside(uint32_t flags, uint32_t point);
  void ChooseNeighbour(int side);
  void OpenNeighbour(int side);
  int32_t GroupMemberAt(uint32_t point) const;
  // The hover cursor of an element other than the outline (edit_tool.cpp).
  static constexpr int32_t kOwnCursorEntry = -2;
  int32_t ElementCursor(uint32_t point);
  // The neighbour glyph under a font point: 0 left, 1 right, -1 none.
  int NeighbourAt(uint32_t fontPoint) const;
  // The element other than the outline under a right press, in the element
  // menus' order: its kind and index; false for none.
  bool MenuElementAt(uint32_t point, int32_t* kind, int32_t* index);

  // ---- menu commands (edit_tool_commands.cpp): one table of rows, each
  // with its run and its enabled and checked rules; the state and the run
  // of a command read its row.
  struct MenuCommands;
  void CommandState(uint32_t id, int32_t kind, bool* enabled, bool* checked);
  bool RunCommand(uint32_t id);
  void Done();
  void SendCanvasElement(int32_t kind);
  void NodeOperation(uint32_t id, int32_t node, int32_t kind);
  void AddAnchorAtNode(int32_t node);
  void ParallelContour(int32_t node);
  void SelectionCommand(uint32_t id);
  void GuideCommand(uint32_t id, int32_t kind, int32_t index);
  void FontGuideMetric(uint32_t id, int32_t index);
  bool StemToDefine(int32_t dir, int32_t index, bool* inMaster, bool* inTrueType);
  void DefineStem(int32_t dir, int32_t index);
  const GLYPH* ComponentGlyph(int32_t index) const;
  void ComponentCommand(uint32_t id, int32_t index);
  void DeleteElement(int32_t kind, int32_t index);

  // ---- modes (edit_tool_modes.cpp)
  void AddNodePress(uint32_t flags, uint32_t point);
  void InsertNodeMode(int32_t mode);
  int32_t AppendNode(uint32_t flags, uint32_t fontPoint, int32_t mode);
  void DrawPress(uint32_t flags, uint32_t point);
  void DrawMove(uint32_t flags, uint32_t point);
  void DrawRelease();
  void KnifePress(uint32_t flags, uint32_t point);
  void EraserPress(uint32_t flags, uint32_t point);
  void EraseAt(uint32_t point);
  void PickContour(int32_t contour, uint32_t flags, bool late);
  void TransformPress(uint32_t flags, uint32_t point);
  void TransformMove(uint32_t flags, uint32_t point);
  void TransformRelease();
  void TransformFeedback(AFXDC* dc);

  int32_t changeRestructured = 0;  // the release joined or straightened something
  int32_t hadEcho = 0;
  int32_t grabbedSegment = 0;  // the drag record holds a segment
  int32_t grabbedPoint = 0;    // the control point held (0 the node)
  int32_t dragNode = -1;       // the node the drag record holds
  int32_t pickedContour = -1;
};

// The part of offset d (along x, or y when vertical) that keeps every
// selected point of the layer inside the 16-bit range.
int32_t LimitSelectionOffset(const GLYPH* g, int layer, int32_t d, bool vertical);

// The last contour of the layer whose area holds the font point (curves
// taken in 16 steps), or -1.
int32_t ContourContaining(const GLYPH* g, int layer, uint32_t fontPoint);

// Forgets the outline checker's problem list of the glyph (the outline
// changed under it).
void ClearEditProblems(GLYPH* g);

// Hands the edit tool's maker to the canvas's table (default and temporary
// tool).
void RegisterEditTool();
