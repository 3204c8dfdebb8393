// OUTLINE_STROKER: offsets the contours of one outline layer sideways by a
// horizontal and a vertical distance into a new contour. Every piece moves to
// the right of its direction of travel (y up); outer corners get a round,
// square or mitred join, inner corners are trimmed where the two offset
// pieces cross. With the usual contour directions a positive distance moves
// an outline outward or inward as a whole: the engine behind Change Weight,
// parallel paths, offset strokes, bold, shadow and the other outline effects.
//
// Use: OUTLINE_STROKER s(glyph, layer); set widthX, widthY, joinStyle and
// closeFlag; s.Run(0); then copy s.Result() (owned by the stroker).
#pragma once

#include <cstdint>
#include <memory>

#include "base/curve.h"
#include "model/outline/contour.h"

class SIMPLE_ITERATOR;

// Handle length of a quarter circle of radius 1 drawn as one cubic: round
// joins and caps of the stroker and the brushes.
inline constexpr double kQuarterCircleHandle = 0.55197;

class OUTLINE_STROKER {
 public:
  enum : int { kJoinRound = 1, kJoinSquare = 2, kJoinMitre = 3 };

  // Settings callers write between SetGlyph and Run.
  double widthX = 20.0;  // sideways distance scaling the x part of the offset
  double widthY = 20.0;  // ... and the y part
  int32_t joinStyle = kJoinRound;
  int32_t closeFlag = 1;  // 0: every contour is offset as an open path
  // The preference EditNotFillOpen: open contours are not filled, so they
  // are offset as open paths (and skipped under Run's flag bit 0).
  int32_t notFillOpen = 1;

  OUTLINE_STROKER();
  // The defaults, then SetGlyph(source, layer).
  OUTLINE_STROKER(const CONTOUR* source, int layer);
  ~OUTLINE_STROKER();
  OUTLINE_STROKER(const OUTLINE_STROKER&) = delete;
  OUTLINE_STROKER& operator=(const OUTLINE_STROKER&) = delete;

  // Prepares a work copy of `layer` of the source (a glyph or any contour):
  // quadratic runs become cubics, curves are split at inflections and at
  // their extremes. Clears the result and sets the close flag to 1. May be
  // called again to stroke another outline.
  void SetGlyph(const CONTOUR* source, int layer);
  // Offsets every contour of the work copy into the result (appending to
  // it when run twice). Flag bit 0 skips open contours while notFillOpen
  // is set.
  void Run(uint16_t flags);
  // The offset contours, with the source's layer count (every layer
  // holds the same points); null before SetGlyph.
  const CONTOUR* Result() const { return result_.get(); }

 private:
  // One segment of the walk and its offset.
  struct Piece {
    LONGPOINT start, end, c1, c2;
    DOUBLEPOINT tStart, tEnd;  // unit tangents, both in the direction of travel
    LONGPOINT offStart, offEnd;
    double ratio1 = 0, ratio2 = 0;
    bool isCurve = false;
    bool coincide1 = false, coincide2 = false;
  };

  int layerCount_ = 0;
  std::unique_ptr<CONTOUR> work_;
  std::unique_ptr<CONTOUR> result_;
  std::unique_ptr<SIMPLE_ITERATOR> sink_;
  int32_t contourClosed_ = 1;
  uint16_t runFlags_ = 0;
  bool pendingMove_ = false;
  bool active_ = false;  // a contour has begun and its pending piece is valid
  LONGPOINT prevStart_, prevPoint_, curPoint_;
  LONGPOINT lastEmitted_;
  Piece pending_, current_;
  int moveNode_ = 0;

  LONGPOINT OffsetPoint(LONGPOINT a, LONGPOINT b, LONGPOINT c, DOUBLEPOINT* unit) const;
  void SetUpPiece(Piece& p, LONGPOINT start, const NODE* node);
  static void ComputeRatios(Piece& p);
  CURVE OffsetCurve(const Piece& p) const;

  void Step(int& index, bool closing);
  void BeginContour(int& index);
  void FinishContour();
  void EmitPending();
  void EmitCurve(const CURVE& c);
  void EmitLine(LONGPOINT p);
  LONGPOINT Point(int index) const;
};

// Unit-vector crossing of the lines p1 + s d1 and p2 + t d2, rounded; false
// when they are nearly parallel (|cross| < 0.08).
bool StrokerIntersectLines(DOUBLEPOINT d1, DOUBLEPOINT d2, LONGPOINT p1, LONGPOINT p2, LONGPOINT* x);
// The first crossing of two cubics (flattened in `steps` steps), refined by
// bisection on both; false when they do not cross.
bool StrokerIntersectCurves(const CURVE& a, const CURVE& b, int steps, double* ta, double* tb, LONGPOINT* x);
