// OUTLINE_OPTIMIZER cleans up the outline of one glyph: nodes at the
// extremes (one-layer glyphs), pairs of curves and pairs of lines that one
// curve or line replaces within a tolerance merged, nearly horizontal and
// vertical lines made exact (optionally keeping ends that sit on hint
// edges), and nearly smooth joins made smooth by refitting the curves next
// to them. Every layer keeps one node structure: a node goes only when the
// merge succeeds in every layer.
//
// The work runs on 32-bit coordinates four times enlarged (the lengths and
// tolerances are meant for those units), so outlines out to the 16-bit
// limit of the node records enlarge without wrapping. All layers are
// enlarged alike, so the merge tests hold every layer to the same measure.
#pragma once

#include <cstdint>
#include <vector>

#include "base/curve.h"

class GLYPH;
class OPTIONS;

class OUTLINE_OPTIMIZER {
 public:
  enum : int32_t {
    kKeepHintEdges = 0x00000001,
    kSmoothJoins = 0x00010000,
    kExtremeNodes = 0x00020000,
    kMerge = 0x00040000,
    kSnapLines = 0x00080000,
    kDefaultMode = 0x000F0003,
  };

  GLYPH* glyph = nullptr;
  int32_t mode = kDefaultMode;
  int32_t snapMinLength = 50;        // enlarged units
  int32_t handleMinLengthSq = 2500;  // enlarged units
  double snapRatio = 0.2;
  double refitMeanError = 3.0;
  int32_t fitRounds = 20;
  double mergeTolerance = 12.0;  // font units
  int32_t probeTolerance = 3;    // font units
  double mergeMeanError = 0;     // set by SetGlyph
  int32_t probeTolerance4 = 0;   // set by SetGlyph

  // The settings of the clean-up commands from the preferences OptimizeAlign
  // (a) and OptimizeReduce (r).
  void SetFromPreferences(int align, int reduce);
  // The same from the preferences record, as the window commands take them.
  void SetFromPreferences(const OPTIONS& options);
  // 0 for a null glyph; otherwise takes the glyph and its hint edges.
  int SetGlyph(GLYPH* g);
  // 1 when extreme nodes were added, else 0. Refuses (0, glyph untouched) a
  // glyph without nodes and a quadratic glyph of several layers.
  int Run(int layer);

  // One point per layer of a work node: up to three (end, then the two
  // handles of a curve) in enlarged units.
  struct WorkNode {
    uint16_t header;
    LONGPOINT p[16][3];
    int Type() const { return header & 0xFF; }
  };
  // Merge of two curves sharing c1's end; true with the merged curve.
  bool MergeCurves(const CURVE& c1, const CURVE& c2, CURVE* merged) const;
  // A curve fitted again with the given start direction (forward, into the
  // curve) and end direction (backward, from its end into it); a zero
  // direction keeps the curve's own. True when the new one stays close.
  bool RefitCurve(CURVE* c, LONGPOINT startDirection, LONGPOINT endDirection) const;

 private:
  std::vector<int16_t> hintsH_, hintsV_;  // per hint: position and width of each of 16 layers
  int hintCountH_ = 0, hintCountV_ = 0;
  std::vector<WorkNode> work_;
  int layers_ = 1;

  void MergePass();
  bool AlignLayer(int layer);
  bool OnEdge(const std::vector<int16_t>& table, int count, int layer, int32_t v) const;
  void SnapHorizontal(int layer, LONGPOINT* a, LONGPOINT* b) const;
  void SnapVertical(int layer, LONGPOINT* a, LONGPOINT* b) const;
  bool Fit(const std::vector<CURVE>& pieces, LONGPOINT startDirection, LONGPOINT endDirection, CURVE* out) const;
  double Deviation(const CURVE& fitted, const std::vector<CURVE>& pieces) const;
};
