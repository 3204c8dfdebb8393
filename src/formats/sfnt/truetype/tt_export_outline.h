// The outline side of the TrueType export: the working copy of a glyph made
// ready for TrueType (mask layer, decomposition, slant, quadratic curves,
// TrueType contour direction), the contour walker that turns its nodes into
// glyf points, and the filling of one TTGLYPH from the copy.
#pragma once

#include <climits>
#include <vector>

#include "formats/sfnt/glyf_table.h"
#include "model/outline/contour_iterator.h"

class FONT;
class CONTOUR;
class GLYPH;

namespace vx {

class TT_EXPORT_CONTEXT;

// One quadratic piece of a cubic curve: its control point and its end.
struct QuadPiece {
  LONGPOINT control, end;
};
// The quadratic pieces that follow a cubic curve within a quarter unit; the
// last piece ends exactly on the curve's end.
void CubicToQuadraticPieces(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3, std::vector<QuadPiece>* out);
// The same from exact positions (x, y pairs), each point of the pieces
// rounded once; the last piece ends on the end rounded.
void CubicToQuadraticPieces(const double (&p)[4][2], std::vector<QuadPiece>* out);

// Collects the walked contours of one glyph as glyf points (bit 0 of the
// flags: on-curve). Quadratic control points become off-curve points; the
// implied midpoints of runs are not written. A cubic curve that reaches
// the walker is split into quadratic pieces within a quarter unit.
class TT_EXPORT_ITERATOR : public CONTOUR_ITERATOR {
 public:
  explicit TT_EXPORT_ITERATOR(TTGLYPH* target);

  void Begin() override {}
  void Move(LONGPOINT p, int open) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override;
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override {}
  // The points of a one-layer outline of moves, lines and off-curve points
  // that opens with a move, read straight from its records: what a walk
  // (flag 1 with `skipOpen`) gives, each node one point. False, with nothing
  // added, for any other outline, which takes the walk.
  bool AddNodes(const CONTOUR& outline, bool skipOpen);

 private:
  void Add(long x, long y, bool onCurve);

  TTGLYPH* glyph_;
  std::vector<TTglyphPoint>& points_;  // the contour being walked: a buffer kept per thread
};

// The working copy of a font glyph for export (owned by the caller), or
// null for a missing glyph.
GLYPH* PrepareExportGlyph(TT_EXPORT_CONTEXT& context, FONT* font, GLYPH* source);

// Rewrites a one-layer working copy so that its nodes are, one for one and
// in order, the points the contour walker writes: cubic curves become their
// quadratic pieces, a closing on-curve node on the contour's start, open
// contours (with `skipOpen`) and contours of fewer than two points go.
// Links, hint replacement and visual hint commands follow the nodes.
// Answers false (and leaves the copy alone) for copies of several layers.
bool MatchNodesToPoints(GLYPH* copy, bool skipOpen);

// Fills the TTGLYPH (a new one when null) from the working copy; with a null
// copy only returns the glyph. A composite made here is not measured: its
// bounds come from its components' points, which need not be converted yet,
// so the caller sets them once every glyph is, and the top side bearing
// from them and the vertical origin answered in `verticalOrigin` (see
// FinishCompositeMetrics).
TTGLYPH* ConvertGlyphToTrueType(TT_EXPORT_CONTEXT& context, GLYPH* copy, FONT* font, TTGLYPH* glyph,
                                int* verticalOrigin = nullptr);
// The vertical origin answered for a composite without vertical metrics.
inline constexpr int kNoVerticalOrigin = INT_MIN + 1;
// Measures a converted composite once its components are converted: its
// bounds, its left side bearing and, from its vertical origin
// (kNoVerticalOrigin for none), its top side bearing.
void FinishCompositeMetrics(TTGLYPH* glyph, int verticalOrigin);

// A glyph's advance width in the file's units, `scale` times the model's:
// the model holds a width read from a font file above 32,767 (an hmtx
// width is unsigned) as its 16-bit pattern, a negative number, which goes
// back as it came.
int FileAdvanceWidth(const GLYPH* glyph, double scale);

// Whether the glyph's cached TrueType data carry instructions.
bool HasCachedInstructions(const GLYPH* glyph);
// Whether the glyph carries visual hint commands.
bool HasHintCommands(const GLYPH* glyph);

}  // namespace vx
