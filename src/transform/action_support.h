// The conventions every action follows when it is applied: the layer range,
// the mask guard, the node-index guard, hint protection, and moving a layer
// with compensation of the composites that use the glyph.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/exarray.h"
#include "base/rect.h"
#include "base/rounding.h"
#include "model/glyph/glyph.h"

class FONT;

// Layers first..last of the range: every layer for -1, else that one (an
// empty range for a layer the glyph does not have).
struct LAYERRANGE {
  int first, last;
  LAYERRANGE(const GLYPH* g, int layer) {
    first = layer < 0 ? 0 : layer;
    last = layer < 0 ? g->layers - 1 : (layer < g->layers ? layer : layer - 1);
  }
};

// The one layer of single-layer kinds: 0 for -1.
inline int SingleLayer(const GLYPH* g, int layer) { return layer < 0 || layer >= g->layers ? 0 : layer; }

// While the mask layer is shown, the glyph's own outline is swapped in for
// the change and the mask back afterwards.
class MASKGUARD {
 public:
  explicit MASKGUARD(GLYPH* g) : g_(g), swapped_(g && g->maskShown) {
    if (swapped_) GLYPH::SwapMask(g_, 0);
  }
  ~MASKGUARD() {
    if (swapped_) GLYPH::SwapMask(g_, 0);
  }
  MASKGUARD(const MASKGUARD&) = delete;
  MASKGUARD& operator=(const MASKGUARD&) = delete;

 private:
  GLYPH* g_;
  bool swapped_;
};

// Builds the node-offset index when it is not valid and drops it again.
class NODEINDEXGUARD {
 public:
  explicit NODEINDEXGUARD(CONTOUR* c) : c_(c), built_(c && !c->indexValid) {
    if (built_) c_->BuildNodeIndex();
  }
  ~NODEINDEXGUARD() {
    if (built_) c_->InvalidateIndex();
  }
  NODEINDEXGUARD(const NODEINDEXGUARD&) = delete;
  NODEINDEXGUARD& operator=(const NODEINDEXGUARD&) = delete;

 private:
  CONTOUR* c_;
  bool built_;
};

// Links turned into hints for good, before outline changes.
inline void LinksToHints(GLYPH* g) {
  if (g->hints) g->hints->ConvertLinksToHints(g);
}

// The layer's box without components.
inline __RECT<short> LayerBox(const GLYPH* g, int layer, const EXARRAY<GLYPH*>* glyphs = nullptr) {
  __RECT<short> box;
  g->GetBoundingBox(layer, &box, glyphs);
  return box;
}

// The font's glyph array, null without a font.
EXARRAY<GLYPH*>* FontGlyphs(FONT* font);

// Moves one layer horizontally by dx with GLYPH::Shift and the flag word,
// compensating composites of the font; collects compensated glyphs into
// `changed` when given.
void ShiftLayer(GLYPH* g, FONT* font, int layer, int dx, int dy, uint16_t flags, EXARRAY<int>* changed);

// Tells the font's listeners of each compensated glyph (the end of a glyph
// change, model/font/glyph_change_scope.h).
void NotifyCompensated(const EXARRAY<int>& changed, FONT* font);
