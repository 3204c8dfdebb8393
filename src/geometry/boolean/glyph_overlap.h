// Overlap removal and the Boolean operations on glyphs: which contours go
// into the overlap engine, which are kept beside it, and how the result goes
// back into the glyph. Every master layer is processed on its own outline;
// the layers' results are put together node by node, so a multiple-master
// glyph keeps each master's own shape or, where the masters cannot be kept
// compatible, the operation fails and changes nothing. An outline that did
// not really change is left as it was, hints and links included.
//
// The operations return 0 or an error code: the engine's (OVERLAP::kError...)
// or kOverlapMastersIncompatible; on an error the glyph is unchanged.
#pragma once

#include <memory>
#include <vector>

#include "framework/settings/options_fwd.h"

class CONTOUR;
class GLYPH;

enum : int {
  // Flag of the overlap operations: every contour takes part, whatever is
  // selected. The low bits go to the engine (1 even-odd rule, 2 outer
  // contours counter-clockwise and holes clockwise).
  kOverlapAllContours = 0x1000,
  // The masters' results could not be made compatible.
  kOverlapMastersIncompatible = 10008,
};

// Removes the overlaps of the contours that take part: all of them when
// flags has kOverlapAllContours or no node is selected, else those holding
// a selected node. Open contours stay as they are while the preference
// EditNotFillOpen is set (in every operation here). `layer` is the master
// whose result decides the node structure of the others.
int RemoveOverlap(GLYPH* g, int layer, int flags, const OPTIONS& preferences = DefaultOptions());
// The same with the engine's non-zero rule and no direction change; the
// flags only choose the contours.
int RemoveOverlapSelected(GLYPH* g, int layer, int flags, const OPTIONS& preferences = DefaultOptions());
// RemoveOverlapSelected, keeping also the areas the engine drops (where
// contours overlap), each as a reversed contour.
int RemoveOverlapKeepInner(GLYPH* g, int layer, int flags, const OPTIONS& preferences = DefaultOptions());
// The area common to all contours that take part (chosen as above).
int IntersectContours(GLYPH* g, int layer, int flags, const OPTIONS& preferences = DefaultOptions());
// Subtracts an outline (of the glyph's layer count, or one layer) from the
// glyph.
int SubtractOutline(GLYPH* g, const CONTOUR* other, int layer, const OPTIONS& preferences = DefaultOptions());
// Unites an outline (of the glyph's layer count, or one layer) with the
// glyph.
int UniteOutline(GLYPH* g, const CONTOUR* other, int layer, const OPTIONS& preferences = DefaultOptions());
// One-layer results, one per layer, as one outline of their count; the
// results must have the node structure of result `ref`, else
// kOverlapMastersIncompatible and nothing is added to `out`.
int AssembleLayerResults(const std::vector<std::unique_ptr<CONTOUR>>& results, int ref, CONTOUR* out);
// Subtracts the contour holding node `node` from the rest of the glyph.
int SubtractOwnContour(GLYPH* g, int node, int layer, const OPTIONS& preferences = DefaultOptions());

// Puts the saved outline back when the glyph's outline holds the same
// contours (possibly in another order) in every layer; returns 1 then.
// Otherwise drops the glyph's caches, recomputes the smooth flags and
// returns 0.
int KeepUnchangedOutline(GLYPH* g, int layer, const CONTOUR* saved);
// Whether two outlines hold the same contours, node for node in every
// layer, whatever their order.
bool HaveSameContours(const CONTOUR* a, const CONTOUR* b);
