// Blend matching of contours: two glyph outlines made point-compatible, and
// on request interpolated. Each pair of contours (from MatchContours) is
// sampled, the two sample runs are put into correspondence by dynamic time
// warping (which also picks the node of the second contour that answers the
// first contour's start), and both contours are cut wherever either has a
// node along that correspondence. The second glyph is rebuilt from the cut
// pieces in all its layers, one layer taking the first glyph's outline.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/curve.h"

class CONTOUR;

// The cost weights of the matching, program wide: the blend-fonts dialog
// sets them before it blends; ResetBlendMatchWeights restores the defaults.
struct BLENDMATCHWEIGHTS {
  double tangent = 0.2;            // W1: difference of the tangents
  double turning = 1.0;            // W2: difference of the turning against the mid outline
  double turningThreshold = 0.26;  // W3: turning difference that adds a fixed penalty
  double position = 0.005;         // W4: distance of the normalised positions
};
extern BLENDMATCHWEIGHTS BlendMatchWeights;
void ResetBlendMatchWeights();

// One sample of a contour, in font units; t is its parameter on its curve,
// exactly 1.0 at a node (a curve's end).
struct BLENDSAMPLE {
  double x = 0, y = 0;
  double t = 0;
  int32_t curve = 0;
  bool IsNode() const { return t == 1.0; }
};

// Dynamic time warping over an n x m grid of cells, within a band around
// the diagonal. Subclasses give the local cost of a cell.
class path_finder {
 public:
  virtual ~path_finder() = default;
  void SetSize(int n, int m);
  // Fills the path from (0, 0) to (n - 1, m - 1) and returns its total cost.
  double FindPath();
  // The local cost, computed once per FindPath and then taken from the cache.
  double GetCost(int i, int j);

  int n = 0, m = 0;
  std::vector<std::pair<int, int>> path;
  double total = 0;

 protected:
  virtual double LocalCost(int i, int j) = 0;

 private:
  std::vector<double> D_;      // accumulated costs, -1 = not reached
  std::vector<double> cache_;  // local costs, -1 = not computed
  double& At(std::vector<double>& v, int i, int j) { return v[size_t(i) + size_t(n) * size_t(j)]; }
};

// The warping of two contours' samples with the blend cost: tangents,
// turning against the outline halfway between them, node agreement and
// position. The B samples are compared from `shift` on, so that each node
// of B can be tried as the partner of A's start.
class blend_path_finder : public path_finder {
 public:
  // Per layer, the contour's pieces as cubics (lines and quadratic arcs
  // raised), a closing line added where the contour does not end at its
  // start.
  std::vector<std::vector<CURVE>> curvesA, curvesB;
  std::vector<BLENDSAMPLE> samplesA, samplesB;
  std::vector<int> nodesA, nodesB;    // indices of the node samples
  double boxA[4] = {}, boxB[4] = {};  // min x, min y, max x, max y of the samples
  DOUBLEPOINT scaleA, scaleB;         // 1000 / width, 1000 / height
  int shift = 0;
  // Set by Prepare when the grid would pass kMaxCells.
  bool tooLarge = false;
  // The grids' and caches' size grows with the square of the contours'
  // nodes, the work with its cube: contours of some 650 nodes and more are
  // refused rather than left to exhaust memory and time.
  static constexpr int64_t kMaxCells = 4 << 20;

  // Builds the cubic lists, samples layer a of A and layer b of B about
  // three times per node of A, and sizes the grid. False when either
  // contour has no length (the pair is then left as it is) or the grid
  // would be too large (tooLarge).
  bool Prepare(const CONTOUR* a, const CONTOUR* b, int layerA, int layerB);
  // Tries every node of B as its start (the first cheapest wins), keeps
  // that path and rotates B's samples so the path refers to them.
  void FindBestStart();
  // The local cost of cell (i, j).
  double LocalCost(int i, int j) override;

 private:
  std::vector<double> geometric_;  // per (i, shifted j), -1 = not computed
  double Geometric(int i, int j);
};

// Splits a contour's nodes (its move node first) into one list of cubic
// pieces per layer.
std::vector<std::vector<CURVE>> ContourToCurves(const CONTOUR* c);
// Samples one layer's pieces about every `step` font units: the first
// sample is the start (the end of the closing piece), then each piece's
// inner samples and, but for the last piece, its end.
std::vector<BLENDSAMPLE> SampleCurves(const std::vector<CURVE>& curves, int step);

// Makes glyph B point-compatible with glyph A: for every contour pair B's
// contour is cut wherever either contour has a node, in all of B's layers,
// and B's layer b takes A's layer a cut the same way. *ok receives
// MatchContours' result, or 0 when a pair has too many nodes to be warped;
// when it is 0, B is unchanged. With factorX >= 0 the
// result is a new one-layer outline A + (B - A) x factor from the pairs of
// pieces (empty when the contours could not be matched); otherwise null.
std::unique_ptr<CONTOUR> BlendContours(int* ok, const CONTOUR* a, CONTOUR* b, int layerA, int layerB, double factorX,
                                       double factorY);
// BlendContours with one factor for x and y.
std::unique_ptr<CONTOUR> BlendGlyphs(int* ok, const CONTOUR* a, CONTOUR* b, int layerA, int layerB, double factor);
