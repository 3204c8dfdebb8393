// Node moves: the drag record a glyph keeps while one node, handle or
// segment is dragged, the classification of a grab into one of 38 move
// rules (MoveNode) and the application of that rule to a cursor position
// (MoveNodeTo). The rules keep the handles of smooth and fixed nodes in
// line, let adjoining handles follow their node, bend a grabbed curve so
// that the grabbed point follows the cursor, and constrain points to lines.
// Coordinates are 16-bit font units; a move that would leave that range is
// clamped at its edge instead of wrapping round.
#pragma once

#include <cstdint>

#include "base/point.h"

class DRAWPARAMS;
class GLYPH;
class OPTIONS;
struct NODE;

// Option word of a move.
enum : uint16_t {
  kMoveIndependent = 0x0001,  // a node moves without its handles; mirror a smooth node's handle
  kMoveConstrain = 0x0002,    // slide on the tangent, keep a handle's direction
  kMoveSegment = 0x0004,      // translate the grabbed segment; re-aim the far handles of the arc rules
  kMoveWideNear = 0x0100,     // near-test tolerance 2 instead of 1
  kMoveNewCurve = 0x1000,     // the end of a curve being drawn
  kMoveAllLayers = 0x2000,    // mirror rules set the handle in every layer
};

// The record of the move under way, owned by the glyph (GLYPH::drag).
struct NODE_DRAG {
  using SP = __POINT<short, short>;
  using DP = __POINT<double, double>;

  GLYPH* glyph = nullptr;
  NODE* node = nullptr;  // the dragged node's record
  int32_t point = 0;     // 0, 1 or 2
  int32_t index = 0;
  int32_t prev = 0;  // the node whose handle lies before the dragged point
  int32_t next = 0;  // the node whose handle lies after it
  int32_t layers = 1;
  int32_t layer = 0;
  uint16_t options = 0;
  int32_t rule = 1;
  int32_t scaled = 0;      // the point follows the cursor amplified by `scale`
  int32_t offsetMode = 0;  // the point keeps the offset B from the cursor
  int32_t curveGrab = 0;
  int32_t tolerance = 0;  // of the near test, font units
  int32_t refreshFirst = -1, refreshLast = -1;
  int32_t extraRefresh1 = -1, extraRefresh2 = -1;
  // -1 unclassified, 0 straight segment, 1 curve grabbed inside, 2 curve
  // grabbed near an end or a curve segment translated.
  int32_t grabKind = -1;
  double scale = 1.0;
  double w[6] = {};  // W1..W6, the Bezier weights of a curve grabbed at t
  double cross = 0;  // u x v of the two handle directions
  SP a, b, g, q, r;  // saved points A, B, grab point G, pivots Q and R
  DP u, v;           // unit directions
  double d1 = 0, d2 = 0;
  // Contour bounds of the refresh range, found once so that a move touches
  // only the nodes around the dragged one.
  int32_t refreshStart = 0, refreshEnd = -1;

  // Applies the rule to cursor position c (packed 16-bit point); returns the
  // position as the rule left it (constrained rules move it onto their line).
  uint32_t MoveTo(DRAWPARAMS* params, uint32_t c);

  // The primitives of the rules.
  void SetPoint(SP c);
  void BendCurve(SP c);
  void BendCurveStartFixed(SP c);
  void BendCurveEndFixed(SP c);
  void BendCurveFixedHandles(SP c);
  void MoveWithBothHandles(SP c);
  void MoveWithInHandle(SP c);
  void MoveWithOutHandle(SP c);
  void MoveStartWithClosing(SP c);
  void MoveClosingWithStart(SP c);
  void SlideOnLine(SP* c);
  void SlideBetweenHandles(SP* c);
  void SlideBetweenHandlesClosing(SP* c);
  void AlignPrevHandle();
  void AlignNextHandle();
  void AlignFarNextHandle(SP c);
  void AlignFarPrevHandle(SP c);
  void AlignOwnOutHandle(SP c);
  void AlignOwnInHandle(SP c);
  void MirrorPrevHandle(SP c);
  void MirrorNextHandle(SP c);
  void ArcHandles(SP c);
  void ArcHandlesClosing(SP c);
  void NewCurveHandles(SP c);

  // Point k of node j in the drag layer (and writing it, clamped).
  LONGPOINT Get(int j, int k) const;
  void Put(int j, int k, LONGPOINT p);
  void PutInLayer(int j, int k, int l, LONGPOINT p);
  void Offset(int j, int k, LONGPOINT delta);
  bool IsType(int j, int type) const;
  bool IsSmooth(int j) const;
  bool Near(LONGPOINT p1, LONGPOINT p2) const;

 private:
  void Mirror(SP c, int k, SP pivot, int other, int otherK, int pivotNode);
  void Refresh(DRAWPARAMS* params, bool withExtras);
  // The preferences: whether smooth nodes stay smooth.
  void RunRule(SP* c, const OPTIONS& preferences);
};

// Begins a move of point k of node i (t = 1.0), or of the segment ending at
// node i grabbed at parameter t (0 < t < 1, k = 0 or 3), in the drag layer
// of the parameters. Fills the glyph's drag record (created on first use);
// changes no point. A node index without a node, a point the node does not
// have or a blend layer is no move: the record is released.
void MoveNode(GLYPH* g, DRAWPARAMS* params, int i, int k, double t, uint16_t options);
// Applies the move begun by MoveNode to the cursor position (packed 16-bit
// point) and returns the position as the rule left it. Without a record it
// returns the position unchanged. The parameters' rectangle receives the
// device area of the nodes before and after the change.
uint32_t MoveNodeTo(GLYPH* g, DRAWPARAMS* params, uint32_t position);
// Releases the glyph's drag record (after an operation made of several moves).
void DeleteNodeDrag(GLYPH* g);

// Pulls a handle out of a corner node by a drag in direction (a, b): the
// straight segment on that side becomes a curve with retracted handles and
// the drag of its handle at node i begins. 1 when a drag was begun.
int PullHandle(GLYPH* g, DRAWPARAMS* params, int i, double a, double b);
