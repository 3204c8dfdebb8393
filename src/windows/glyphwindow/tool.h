// TOOL: the base of every interactive tool of the glyph window. The canvas
// (CEditWnd) holds exactly one current tool and hands it every mouse event,
// key, timer tick, paint request and tool command; a tool may lend the
// canvas to a short-lived sub-tool (its `parent` is the lender) and takes it
// back when the sub-tool calls Finish. The helpers here are shared by all
// tools: status and cursor, the tool timer (canvas timer 98) with
// autoscrolling, point limits, angle constraints and coordinate snapping.
//
// Canvas points are two signed 16-bit pixel coordinates packed in 32 bits,
// horizontal in the high half and vertical (growing downward) in the low
// half; font points are two signed 16-bit font units, x low and y high.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "model/outline/node.h"

class AFXDC;
class CEditWnd;

// Mouse flags of the tool operations.
enum : uint32_t {
  kToolLeftButton = 0x1,
  kToolRightButton = 0x2,
  kToolCommandKey = 0x100,
  kToolShiftKey = 0x200,
  kToolOptionKey = 0x800,
};

// Kind numbers (TOOL::kind) the frame and the canvas decide by.
enum : int32_t {
  kToolKindOther = 0,
  kToolKindZoom = 1,
  kToolKindComponent = 4,
  kToolKindReverse = 10,
  kToolKindStartPoint = 11,
  kToolKindHintReplace = 12,
  kToolKindTransform = 13,
  kToolKindTrueType = 15,
  kToolKindHintLink = 16,
  kToolKindInterpolate = 17,
  kToolKindPrimitives = 18,
  kToolKindBitmap = 19,
  kToolKindEnvelope = 20,
  kToolKindCurve = 21,
  kToolKindNumeric = 22,
};

// The tool timer of the canvas and its period.
inline constexpr uint32_t kToolTimerId = 98;
inline constexpr uint32_t kToolTimerMilliseconds = 100;
// The canvas's view flag while a tool autoscrolls (off-view labels are not
// drawn then).
inline constexpr uint32_t kViewAutoScrolling = 0x40000000;

// Packing of canvas and font points.
constexpr uint32_t PackCanvasPoint(int32_t h, int32_t v) {
  return (uint32_t(uint16_t(int16_t(h))) << 16) | uint16_t(int16_t(v));
}
constexpr int16_t CanvasH(uint32_t p) { return int16_t(p >> 16); }
constexpr int16_t CanvasV(uint32_t p) { return int16_t(p & 0xFFFF); }
// Font points are packed as the outline packs them (PackShortPoint,
// PackedX, PackedY of model/outline/node.h).

// The measurement record the meter bar shows (field flags: 1 x, 2 y,
// 4 dx, 8 dy, 16 length, 32 angle).
struct METERINFO {
  int32_t x = 0, y = 0;
  int32_t originX = 0, originY = 0;
  int32_t dx = 0, dy = 0;
  double length = 0.0;
  double angle = 0.0;
  uint32_t fields = 0;
};

// The record of a context-menu request to the frame.
struct TOOLMENUREQUEST {
  uint32_t point = 0;    // canvas point
  int32_t submenu = -1;  // -1: the frame's default
  int32_t menu = -1;     // -1: the frame's default
  int32_t own = 0;       // 0: no menu of the tool's own
};

class TOOL {
 public:
  TOOL(CEditWnd* canvas, TOOL* parent);
  virtual ~TOOL();
  TOOL(const TOOL&) = delete;
  TOOL& operator=(const TOOL&) = delete;

  int32_t autoScroll = 1;
  int16_t scrolled = 0;
  int32_t tracking = 0;
  CEditWnd* canvas;
  TOOL* parent;
  int32_t secondaryId = -1;
  int16_t cursorId = 0;
  int32_t timerRunning = 0;
  int32_t kind = kToolKindOther;
  int32_t changeBegun = 0;
  int32_t keyHandled = 0;
  int32_t isEditTool = 0;
  int32_t suspended = 0;
  int32_t menuPending = 0;
  int32_t menuSubject = 0;
  int32_t menuElementKind = 0;
  int32_t menuElementIndex = -1;

  // The virtual operations with their defaults, in slot order.
  virtual int32_t HitComponent(uint32_t point);
  virtual bool AllowsTemporaryEditTool() { return false; }
  virtual bool OnTimer(uint32_t) { return false; }
  virtual void GetIndicatorText(char* text, int32_t size);
  virtual void UpdateStatus();
  virtual void ChooseCursor() { cursorId = 0; }
  virtual void OnLButtonDown(uint32_t, uint32_t) {}
  virtual void OnLButtonUp(uint32_t, uint32_t) {}
  virtual int32_t OnLButtonDblClk(uint32_t, uint32_t) { return 0; }
  virtual void OnMouseMove(uint32_t, uint32_t) {}
  virtual void OnRButtonDown(uint32_t, uint32_t) {}
  virtual void OnRButtonUp(uint32_t, uint32_t) {}
  virtual void OnRButtonDblClk(uint32_t, uint32_t) { OnReturn(); }
  virtual void OnKeyDown(uint32_t, uint32_t, uint32_t) {}
  virtual void OnKeyUp(uint32_t, uint32_t, uint32_t) {}
  virtual bool WantsRightButton(uint32_t, uint32_t) { return false; }
  virtual void OnUndoBegin(int32_t) { OnReturn(); }
  virtual void OnUndoEnd() {}
  virtual bool OnMouseWheel(uint32_t, int32_t, int32_t, int32_t) { return tracking != 0; }
  virtual void InvalidateEdges(int32_t code);
  virtual void OnLayerChanged() {}
  // The glyph window's weights changed (the main frame's kMsgWeightsChanged).
  virtual void OnWeightVectorChanged() {}
  virtual void OnGlyphChanged() {}
  virtual void Nudge(int32_t, int32_t, int32_t) {}
  virtual void OnSpace(int32_t);
  virtual void ShowToolPanel(int32_t show);
  virtual void OnSuspend() {}
  virtual bool HasExtent() { return false; }
  virtual bool GetExtent(__RECT<long>*) { return false; }
  virtual void Paint(AFXDC*) {}
  virtual void ShowCursor();
  virtual void RefreshCursor();
  virtual int32_t OnChildReport(int32_t code, const void* data);
  virtual void OnToolCommand(uint32_t id, intptr_t parameter);
  // Hands the canvas back to the parent and destroys this tool: the caller
  // returns at once and touches nothing of the tool afterwards.
  virtual void Finish();
  virtual void OnCommand(uint32_t, int32_t) {}
  virtual void OnReturn() {}
  virtual void OnEscape() {}
  virtual void GetOptionState(uint32_t id, bool* enabled, bool* checked);
  virtual void GetModeState(uint32_t id, bool* enabled, bool* checked);
  virtual bool OnFrameCommand(uint32_t, int32_t, intptr_t) { return false; }
  virtual bool GetFrameCommandState(uint32_t, bool*, bool*) { return false; }
  virtual void ShowContextMenu(uint32_t point);
  virtual void OnMenuPopup() {}
  virtual bool OnTab() { return false; }
  virtual void SnapToFontLines(uint32_t* fontPoint, uint32_t point);
  // Answers the meter kind (3: two values); the texts stay untouched.
  virtual int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2);
  virtual const char* GetStatusKey() { return "IDST_DEFAULT"; }
  virtual void ClampPoint(uint32_t* point);
  virtual bool AutoScroll(uint32_t point, bool useMouse, bool updateNow);
  virtual void StartTimer();
  virtual void StopTimer();
  virtual uint32_t SnapAngle(uint32_t origin, uint32_t target, double step);
  virtual bool SnapY(int32_t* y, bool noNodes, uint32_t point);
  virtual bool SnapX(int32_t* x, bool noNodes, uint32_t point);
  // The canvas's Command-key switch marks the contour editing tool
  // temporary (1) or ends that (0); other tools ignore it.
  virtual void SetTemporaryEdit(int32_t) {}
  // The component tool makes these components its selection (the first
  // current); other tools answer false.
  virtual bool SelectComponents(const int32_t*, int32_t) { return false; }

 protected:
  // The mouse position in canvas coordinates.
  uint32_t MouseCanvasPoint() const;
  bool MouseOverCanvas() const;

 private:
  bool SnapAxis(int32_t* value, bool noNodes, uint32_t point, bool vertical);
};

// Makers of tools by kind: the tools library fills the table at start-up
// (its registration function, which the program's main routine calls),
// and the canvas and frame make tools only through it. A kind nobody
// registered makes nothing, and its command is disabled.
enum class ToolMakerKind : int32_t {
  kEdit,         // the contour editing tool (default, temporary)
  kHand,         // flags: 1 started by the space bar
  kZoom,         // flags: 1 temporary (Command-space)
  kSelect,       // the rectangle selection sub-tool
  kEraseRect,    // erasing the nodes inside a rectangle
  kEraser,       // the eraser main tool
  kMeasurement,  // the press point in `point`
  kReverse,      // reversing contours by a click
  kStartPoint,   // start points and contour order by a click
  // The tools that drag a guide or hint a ruler has just made, the
  // previous tool beneath: `flags` is the new element's index (-1 for the
  // two-guide tool), `point` 1 when it is in the font's guides, else 0 (the
  // glyph's guides or hints).
  kHGuideLine,
  kVGuideLine,
  kHHint,
  kVHint,
  kTwoGuides,
  kTransform,  // the transform tool over the current tool
  kEnvelope,   // the envelope tool over the current tool
  kCurve,      // the curve tool over the current tool
  // The component tool: `flags` the component, `point` the press that
  // starts its move (kNoToolPoint: none).
  kComponent,
  kSketch,  // the sketch tool, a main tool
  // The background image tool over the current tool.
  kBitmap,
  // The hint replacement tool over the editing tool.
  kHintReplace,
  // The interpolation tool over the current tool.
  kInterpolate,
  // The primitive tool over the current tool: `flags` the registry entry,
  // `point` the font point where the primitive starts.
  kPrimitive,
  // The numeric placement tool over the current tool.
  kNumeric,
  // The paint tool as the main tool: `flags` the subtool kind (-1: the
  // one of the preferences).
  kPaint,
  // The tool of the Python module chosen in the main frame, a main tool.
  kPython,
  // The visual TrueType hinting tool over the editing tool.
  kTrueType,
  kCount
};
inline constexpr uint32_t kNoToolPoint = 0xFFFFFFFFu;
using ToolMaker = TOOL* (*)(CEditWnd* canvas, TOOL* parent, int32_t flags, uint32_t point);
void RegisterToolMaker(ToolMakerKind kind, ToolMaker maker);
bool HasToolMaker(ToolMakerKind kind);
// Makes the tool over `parent` (null: none made).
TOOL* MakeTool(ToolMakerKind kind, CEditWnd* canvas, TOOL* parent, int32_t flags = 0, uint32_t point = 0);
// Forgets every registration (tests).
void ResetToolMakers();
