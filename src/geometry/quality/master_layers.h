// Keeping the master layers of a multiple-master glyph compatible: contours
// reordered and started to match a reference outline, every layer matched
// to one master, and a one-layer outline put into one master node by node
// (or kept as the glyph's mask when it cannot be made to fit).
#pragma once

#include <cstdint>

#include "framework/settings/options_fwd.h"

class CONTOUR;
class GLYPH;
class WEIGHTVECTOR;

enum : int {
  // Flags of SetLayerOutline.
  kLayerNoBlend = 0x01,          // do not try blend matching
  kLayerMatchStarts = 0x02,      // try MatchStartPoints first
  kLayerMarkOutcome = 0x04,      // colour mark: 100 put in node by node, 245 kept as mask
  kLayerKeepMetrics = 0x10,      // leave advances and saved mask metrics alone
  kLayerCompareDirectly = 0x20,  // skip both matching attempts
};
// Colour marks of kLayerMarkOutcome.
enum : uint16_t { kMarkLayerSet = 100, kMarkKeptAsMask = 245 };

// Reorders the glyph's contours into the reference's order (pairing both in
// `layer`) and rotates each to the start node at which it compares equal in
// structure with its partner (CONTOUR::CompareOutlines with `tolerance` as
// its flags). 1 when every contour matched and the glyph was rewritten; 0,
// glyph unchanged, otherwise.
int MatchStartPoints(GLYPH* g, const CONTOUR* reference, int layer, int tolerance);
// Matches every layer to master M: 0 some layer failed (nothing changed),
// 1 layers changed, 2 already compatible (also for one-layer glyphs).
int MatchLayersToMaster(GLYPH* g, int master);
// Puts a one-layer outline into layer L: node by node where the structures
// agree (after MatchStartPoints with kLayerMatchStarts), otherwise, unless
// kLayerNoBlend or kLayerCompareDirectly, by blend matching, which cuts the
// glyph's contours in all layers where either outline has a node. Advances
// are packed (x low, y high); an x of GLYPH::kMaskMetricsUnset leaves the
// metrics alone. 1 on success, 0 when the source could not be fitted and
// became the mask.
int SetLayerOutline(GLYPH* g, const CONTOUR* source, uint32_t advance, int layer, int flags);
// The glyph's mask into layer L, with the saved mask metric of that layer
// when the preferences' MaskMetrics is set.
void MaskToLayer(GLYPH* g, int layer, int flags, const OPTIONS& preferences = DefaultOptions());
// Every layer takes layer L's outline and advance (caches invalidated).
void ExpandMasterToAllLayers(GLYPH* g, int layer);
// Another glyph, blended by the weights and scaled, into layer L.
void SetLayerFromGlyph(GLYPH* g, const GLYPH* source, int layer, const WEIGHTVECTOR* weights, double scale, int flags);
