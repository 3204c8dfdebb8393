// The paint tool's subtools: small objects that take the paint tool's mouse,
// key and paint events, show a preview on the canvas while a gesture runs
// and turn the finished gesture into contours that are united with,
// subtracted from or added to the current layer of the glyph. SUBTOOL is
// their base with the shared commit; the stroke subtools (brushes, pencil,
// polygon) share CONTOURCORESUBTOOL, the straight strokes LINECORESUBTOOL
// and the two-corner shapes RECTCORESUBTOOL.
//
// Points arrive as canvas points (horizontal in the high half); the
// subtools keep font units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/curve.h"
#include "graphics/gdi_objects.h"

class AFXDC;
class BASE_BRUSH;
class CEditWnd;
class CONTOUR;
class CONTOUR_ITERATOR;
class GLYPH;

// Paint modes: what a finished shape does to the outline.
enum : int32_t {
  kPaintAdd = 1,        // united with the outline ("black")
  kPaintSubtract = 2,   // cut out of the outline ("white")
  kPaintContour = 3,    // added as its own selected contour
  kPaintAutomatic = 4,  // 1 or 2 by where the press lands (the host decides)
};

// Something that can write its outline into a contour sink.
class PAINTSHAPE {
 public:
  virtual ~PAINTSHAPE() = default;
  virtual void EmitShape(CONTOUR_ITERATOR* sink) = 0;
};

// Unites (mode 1) or subtracts (mode 2) a one-layer shape with the glyph's
// outline, or (mode 3) appends it as a new contour, the only selection. A
// glyph of several layers takes the shape in every layer; when the layers'
// results cannot keep one node structure the glyph stays as it was. Open
// contours stay unfilled and untouched while `keepOpen`. Answers whether
// the glyph changed.
bool MergeShapeIntoGlyph(GLYPH* g, const CONTOUR* shape, int32_t mode, int32_t layer, bool keepOpen);

// The round brush's stroke: the pen engine's outline (one layer, into
// `out`) of the points with the nib, width profile, cap (0 to 3) and join,
// smoothed for a view of `scale` pixels per unit.
void BuildRoundBrushStroke(const std::vector<LONGPOINT>& points, int32_t width, double roundness, double nibX,
                           double nibY, const std::vector<double>& profile, int32_t cap, int32_t join, double scale,
                           CONTOUR* out);

class SUBTOOL {
 public:
  explicit SUBTOOL(CEditWnd* canvas);
  virtual ~SUBTOOL() = default;
  SUBTOOL(const SUBTOOL&) = delete;
  SUBTOOL& operator=(const SUBTOOL&) = delete;

  CEditWnd* canvas;
  int16_t cursorId = 0;
  int32_t busy = 0;
  int32_t paintMode = 0;

  virtual bool AllowsTemporaryEditTool() { return true; }
  virtual void HideFeedback() {}
  virtual bool OnTab() { return false; }
  virtual void ChooseCursor() {}
  virtual void OnLButtonDown(uint32_t, uint32_t) {}
  virtual void OnLButtonUp(uint32_t, uint32_t) {}
  virtual void OnLButtonDblClk(uint32_t, uint32_t) {}
  virtual void OnMouseMove(uint32_t, uint32_t) {}
  virtual void OnRButtonDown(uint32_t, uint32_t) {}
  virtual void OnRButtonUp(uint32_t, uint32_t) {}
  virtual void OnRButtonDblClk(uint32_t, uint32_t) {}
  virtual void Paint(AFXDC*) {}
  virtual void ShowCursor();
  virtual int32_t GetMeterInfo(int32_t*, int32_t*) { return 0; }
  // The canvas point in font units, snapped (unless Command is in the
  // flags) to what the canvas snaps to.
  virtual LONGPOINT ToFontPoint(uint32_t flags, uint32_t point);
  virtual void EmitShape(PAINTSHAPE* shape, CONTOUR_ITERATOR* sink) { shape->EmitShape(sink); }
  // Merges the shape's outline into the glyph by the paint mode.
  virtual void CommitShape(uint32_t flags, PAINTSHAPE* shape);
  // The same for a ready one-layer contour.
  virtual void CommitContour(uint32_t flags, const CONTOUR* contour);
  virtual bool OnKeyDown(uint32_t, uint32_t, uint32_t) { return false; }
  // The point turned about origin to the nearest multiple of `step`
  // radians, its distance kept.
  virtual LONGPOINT SnapAngle(LONGPOINT origin, LONGPOINT point, double step);

 protected:
  // The font point without snapping.
  LONGPOINT PlainFontPoint(uint32_t point) const;
  LONGPOINT ToDevice(LONGPOINT f) const;
  // The press: busy, capture, and the undo step opened.
  void BeginGesture();
  // The end of a gesture: the capture released, the change reported and,
  // when asked, the transform panel refreshed.
  void EndGesture();
};

// The stroke base: a freehand path of points, each with a width.
class CONTOURCORESUBTOOL : public SUBTOOL {
 public:
  explicit CONTOURCORESUBTOOL(CEditWnd* canvas);

  std::vector<LONGPOINT> points;  // font units
  std::vector<int32_t> widths;
  std::vector<double> profile{1.0, 1.0};
  LONGPOINT lastPoint;
  int32_t width = 40;
  double roundness = 0.3;
  double nibX = 0.7071067811865476, nibY = 0.7071067811865476;
  int32_t cap = 3;
  int32_t join = 1;

  virtual int32_t CurrentWidth() { return width; }
  virtual void StartStroke(LONGPOINT p);
  virtual void AddPoint(LONGPOINT p);
  virtual void DrawSegment(bool first, int i, LONGPOINT from, LONGPOINT to, AFXDC* dc);
  virtual void FinishStroke(uint32_t flags) { (void)flags; }
  // Gives the points to the brush (dropping those closer than 3 pixels to
  // the last one given, but never the last) and commits it.
  virtual void StrokeIntoBrush(uint32_t flags, BASE_BRUSH* brush);

  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
};

class FLATBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit FLATBRUSHSUBTOOL(CEditWnd* canvas) : CONTOURCORESUBTOOL(canvas) { cursorId = 211; }
  void ChooseCursor() override { cursorId = 211; }
  void DrawSegment(bool first, int i, LONGPOINT from, LONGPOINT to, AFXDC* dc) override;
  void FinishStroke(uint32_t flags) override;
};

class ROUNDBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit ROUNDBRUSHSUBTOOL(CEditWnd* canvas) : CONTOURCORESUBTOOL(canvas) { cursorId = 211; }
  void ChooseCursor() override { cursorId = 211; }
  void DrawSegment(bool first, int i, LONGPOINT from, LONGPOINT to, AFXDC* dc) override;
  void FinishStroke(uint32_t flags) override;
  // The pen engine's outline of the recorded points (one layer), at the
  // canvas's scale.
  void BuildStroke(CONTOUR* out) const;
};

// The straight stroke base: from the press point to the release point.
class LINECORESUBTOOL : public SUBTOOL {
 public:
  explicit LINECORESUBTOOL(CEditWnd* canvas);
  LONGPOINT start, end;
  int32_t width = 40;
  double nibX = 0.7071067811865476, nibY = 0.7071067811865476;
  double roundness = 0.3;
  int32_t cap = 3;

  virtual void DrawPreview(AFXDC* dc) = 0;
  virtual void BuildBrushAndCommit(uint32_t flags) = 0;
  virtual void StrokeIntoBrush(uint32_t flags, BASE_BRUSH* brush);

  void ChooseCursor() override { cursorId = 149; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
};

class FLATLINESUBTOOL : public LINECORESUBTOOL {
 public:
  using LINECORESUBTOOL::LINECORESUBTOOL;
  void DrawPreview(AFXDC* dc) override;
  void BuildBrushAndCommit(uint32_t flags) override;
};

class ROUNDLINESUBTOOL : public LINECORESUBTOOL {
 public:
  using LINECORESUBTOOL::LINECORESUBTOOL;
  void DrawPreview(AFXDC* dc) override;
  void BuildBrushAndCommit(uint32_t flags) override;
};

// The two-corner shape base: a box from the press to the pointer, or
// centred on the press with Option.
class RECTCORESUBTOOL : public SUBTOOL {
 public:
  explicit RECTCORESUBTOOL(CEditWnd* canvas);
  LONGPOINT start, end;
  int32_t fromCentre = 0;
  int32_t crossShown = 0;

  virtual void DrawPreview(AFXDC* dc);
  virtual void DrawCrosshair(AFXDC* dc);
  // The closed outline of the box (x0, y0)-(x1, y1), x0 <= x1, y0 <= y1.
  virtual void EmitBox(CONTOUR_ITERATOR* sink, int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
  // The box as committed (from-centre applied) into a one-layer contour.
  void BuildShape(CONTOUR* out);
  virtual void Commit(uint32_t flags);

  void HideFeedback() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  int32_t GetMeterInfo(int32_t* x, int32_t* y) override;
};

class RECTSUBTOOL : public RECTCORESUBTOOL {
 public:
  explicit RECTSUBTOOL(CEditWnd* canvas) : RECTCORESUBTOOL(canvas) { cursorId = 148; }
  void ChooseCursor() override { cursorId = 148; }
  void EmitBox(CONTOUR_ITERATOR* sink, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
};

class CIRCLESUBTOOL : public RECTCORESUBTOOL {
 public:
  explicit CIRCLESUBTOOL(CEditWnd* canvas) : RECTCORESUBTOOL(canvas) { cursorId = 214; }
  void ChooseCursor() override { cursorId = 214; }
  void EmitBox(CONTOUR_ITERATOR* sink, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
};

// The pencil: a freehand open path, simplified and fitted with curves; it
// continues a contour from a node it starts on and, ending on another node
// of the same contour, replaces the outline between them.
class PENSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit PENSUBTOOL(CEditWnd* canvas) : CONTOURCORESUBTOOL(canvas) { cursorId = 134; }
  int32_t startNode = -1, endNode = -1;
  double startT = 1.0, endT = 1.0;
  int16_t overCursorId = 136;

  void ChooseCursor() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void DrawSegment(bool first, int i, LONGPOINT from, LONGPOINT to, AFXDC* dc) override;
  void FinishStroke(uint32_t flags) override;
  int32_t GetMeterInfo(int32_t* x, int32_t* y) override;

 protected:
  // The node (and segment parameter) of the outline under the canvas
  // point, or -1.
  int32_t HitOutline(uint32_t point, double* t) const;
};

// The node (and segment parameter) of the glyph's outline under a canvas
// point, or -1: only nodes and segments, never control points.
int32_t HitPaintOutline(const CEditWnd* canvas, uint32_t point, double* t);
// A path drawn from the outline's start node back to its end node: the end
// is the node hit at `point` on the start's contour (else -1), and a start
// or end inside a segment gets a node of its own there, the other index
// and parameter corrected.
void FindPathEnds(CEditWnd* canvas, uint32_t point, int32_t* startNode, double* startT, int32_t* endNode, double* endT);

// The polygon: a contour built node by node with lines and curves; the
// right button ends it.
class POLYGONSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit POLYGONSUBTOOL(CEditWnd* canvas) : CONTOURCORESUBTOOL(canvas) { cursorId = 207; }
  // Past this many points the freehand trail keeps every other one.
  static constexpr size_t kTrailLimit = 200;
  // The placed nodes (font units): type 0x11 move, 0x01 line, 0x23 curve,
  // with the control points of a curve.
  struct PolyNode {
    uint8_t type = 0x01;
    LONGPOINT c1, c2, p;
  };
  std::vector<PolyNode> nodes;
  PolyNode pending;
  LONGPOINT pointer;
  int32_t handleDrag = 0;
  int32_t moved = 0;
  int32_t trace = 0;
  int32_t brushShape = 2;
  // The pending curve follows the pointer's trail (key 7), fitted anew on
  // each move; the trail is in font units.
  int32_t freehand = 0;
  std::vector<LONGPOINT> trail;
  // Where a polygon started on the outline (and, once it ends there, where
  // it comes back): it replaces the outline between the two.
  int32_t startNode = -1, endNode = -1;
  double startT = 1.0, endT = 1.0;

  bool AllowsTemporaryEditTool() override { return false; }
  // 212 over the outline while a press would start there (or the polygon
  // began on it), else 207.
  void ChooseCursor() override;
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  bool OnKeyDown(uint32_t key, uint32_t low, uint32_t high) override;
  bool OnTab() override;
  void Paint(AFXDC* dc) override;

  // The pending node set up from point P after the placed nodes.
  void SetUpPending(LONGPOINT p);
  // The placed nodes as a one-layer contour (open when `open`).
  void BuildContour(CONTOUR* out, bool open) const;

 private:
  void ContinuationHandles();
  // The pending curve fitted to the trail from the last node.
  void FitTrail();
  void End();
  // The polygon's nodes (the move node dropped) into the outline between
  // the start and end nodes.
  void Splice();
  // The pointer's last canvas point, for the cursor.
  uint32_t hoverPoint = 0;
};

// The lasso: the outline is cut along a drawn loop and the part inside
// becomes separate, selected contours.
class SELECTSUBTOOL : public SUBTOOL {
 public:
  explicit SELECTSUBTOOL(CEditWnd* canvas) : SUBTOOL(canvas) { cursorId = 141; }
  std::vector<LONGPOINT> loop;
  int32_t dragging = 0;

  void ChooseCursor() override { cursorId = 141; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  // Cuts the glyph along the closed loop; answers whether it changed.
  bool CutAlongLoop();
};

// Cuts a glyph's outline along a closed polygon: the part inside it
// becomes separate contours, selected, after the rest. Answers whether the
// glyph changed.
bool CutGlyphAlongLoop(GLYPH* g, const std::vector<LONGPOINT>& loop, int32_t layer, bool keepOpen);

// The text: a line of text, set in an installed font, placed at a click.
class TEXTSUBTOOL : public SUBTOOL, public PAINTSHAPE {
 public:
  explicit TEXTSUBTOOL(CEditWnd* canvas) : SUBTOOL(canvas) { cursorId = 213; }
  LONGPOINT insertion;
  int32_t size = 300;
  LOGFONT font;
  std::u32string text;
  uint32_t fontId = 0;

  bool AllowsTemporaryEditTool() override { return false; }
  void ChooseCursor() override { cursorId = 213; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void Paint(AFXDC* dc) override;
  void EmitShape(CONTOUR_ITERATOR* sink) override;
  // Places the text (the dialog's answers) at the insertion point.
  void PlaceText();
};
