// A glyph's PostScript stem hints, links (hints bound to two nodes), the
// hint-replacement table, and the guides containers.
#pragma once

#include <cstdint>
#include <vector>

#include "base/exarray.h"

class GLYPH;
class WEIGHTVECTOR;
class DRAWPARAMS;

// A hint or guide for one layer. For guides, width is the slope x 10000.
struct SHINT {
  int16_t position = 0;
  int16_t width = 21;

  // The guide's position at a coordinate across it (x for a horizontal
  // guide, y for a vertical one).
  static int GuidePositionAt(const SHINT& g, int coordinate);
  // Whether two hints cover the same span, either way round.
  static bool SameSpan(const SHINT& a, const SHINT& b) {
    return (a.position == b.position && a.width == b.width) ||
           (b.position + b.width == a.position && b.width == -a.width);
  }
};

// Whether three stems, each with one pair per master (the first `layers`
// used), make a stem3 pattern: sorted by the first master's middles, then
// positions (the stems are left so), in every master the outer widths are equal (as signed
// values, or in size only) and the centres equally far apart.
bool SortedStem3(SHINT (*stems)[16], int layers, bool signedWidths);

// A link: a hint bound to two nodes. node2 -1 is a ghost end of width -21,
// -2 one of width -20.
struct HLINK {
  int32_t node1 = -1;
  int32_t node2 = -1;

  // Turns the link into one SHINT per layer of the glyph; kind 1
  // horizontal (y values), 2 vertical (x values).
  static bool ToHint(const HLINK& link, const GLYPH* glyph, SHINT* out, int kind);
  // The same over separate one-layer packed points.
  static bool ToHint(const HLINK& link, const uint32_t* points, int pointCount, SHINT* out, int kind);
};

// Type 1 horizontal stem, 2 vertical stem, 255 replacement point at node
// `index` (-n: node n reached again as its contour's closing point).
struct REPLACERECORD {
  uint16_t type = 0;
  int32_t index = 0;
};

class GLYPHHINTS {
 public:
  int32_t layers;
  int32_t selection[4];
  EXARRAY<SHINT>* hhints;
  EXARRAY<SHINT>* vhints;
  EXARRAY<HLINK>* hlinks;  // null when there are none
  EXARRAY<HLINK>* vlinks;
  EXARRAY<REPLACERECORD> replace;
  int32_t rememberedH;
  int32_t rememberedV;
  int32_t changeLevel;

  explicit GLYPHHINTS(int layerCount);
  GLYPHHINTS(const GLYPHHINTS&) = delete;
  GLYPHHINTS& operator=(const GLYPHHINTS&) = delete;
  ~GLYPHHINTS();
  void Clear();
  void Assign(const GLYPHHINTS* src);
  void ClearReplaceTable();
  // Gives hhints and vhints empty arrays where Clear left them null.
  void EnsureHintArrays();

  EXARRAY<SHINT>* Hints(int kind) const { return kind == 1 ? hhints : vhints; }
  EXARRAY<HLINK>* Links(int kind) const { return kind == 1 ? hlinks : vlinks; }
  EXARRAY<HLINK>*& LinksRef(int kind) { return kind == 1 ? hlinks : vlinks; }
  int HintCount(int kind) const { return Hints(kind)->count; }
  int LinkCount(int kind) const { return Links(kind) ? Links(kind)->count : 0; }
  SHINT* Hint(int kind, int i) const { return Hints(kind)->GetAt(i); }
  // Appends a hint of layer-count values; returns its index.
  int AddHint(int kind, const SHINT* values);
  int AddLink(int kind, const HLINK& link);
  void RemoveHint(int kind, int i);
  void RemoveLinkAt(int kind, int i);

  bool ConvertLinksToHints(GLYPH* glyph);
  bool ConvertHintsToLinks(GLYPH* glyph, int firstH, int firstV, int layer);
  // The links a one-layer instance of the layer (MakeInstance(layer,
  // nullptr)) holds once ConvertHintsToLinks(glyph, 0, 0, 0) has run on it,
  // by kind (links[1] horizontal, links[2] vertical), without making it.
  void LayerLinks(const GLYPH* glyph, int layer, std::vector<HLINK> links[3]) const;
  void BeginChange(GLYPH* glyph);
  void EndChange(GLYPH* glyph);
  bool ConvertHintToLink(GLYPH* glyph, int i, int kind, bool commit);
  bool RemoveLink(GLYPH* glyph, int i, int kind);
  bool SwapLinkEnds(int i, int kind, bool commit);
  int FindEqualHint(int kind, const SHINT* hint) const;
  static int FindLink(const EXARRAY<HLINK>* links, const HLINK& link);
  void ReverseHint(int i, int kind);
  void CopyLayerToAll(int layer);
  void CopyLayerToAllAlways(int layer);
  void AppendFrom(const GLYPHHINTS* source, int nodeOffset);
  void CountStems(int* h, int* v, const GLYPHHINTS* other) const;

  // Hit tests against a device point (draw_params.cpp): the index of the
  // first hint or link of the kind that is hit, or -1; edge 0 is the
  // position edge, 1 the far one; coord the edge in font units.
  int HitTestHint(const DRAWPARAMS& params, uint32_t devicePoint, int tolerance, int kind, int* edge, int* coord) const;
  int HitTestLink(const GLYPH* glyph, const DRAWPARAMS& params, uint32_t devicePoint, int tolerance, int kind,
                  int* edge, int* coord) const;

  int FindReplacePoint(int node) const;
  int ReplaceInsertIndex(int node) const;
  int FindReplaceRecord(int type, int index, int from) const;

  // Layer operations; the results are new containers owned by the caller.
  GLYPHHINTS* MakeInstance(int layer, const WEIGHTVECTOR* weights) const;
  GLYPHHINTS* MakeDoubled() const;
  GLYPHHINTS* MakeForRemovedMasters(int n, const int* pairs, double t) const;
  void ReorderLayers(const int* order);
  // Takes over the other container's links and replacement table.
  void CopyLinksAndTable(const GLYPHHINTS& src);

  // Equality of hints over all layers (same span either way round).
  static bool HintsEqual(const SHINT* a, const SHINT* b, int layers) {
    for (int l = 0; l < layers; ++l)
      if (!SHINT::SameSpan(a[l], b[l])) return false;
    return true;
  }

 private:
  // Where hhints and vhints live, so that a new container is one block.
  EXARRAY<SHINT> ownH_;
  EXARRAY<SHINT> ownV_;
};

struct GUIDENAME {
  char name[32];
  int32_t number = -1;
};

// A hints change around an outline rebuild, opened only when the glyph has
// hints: links become hints for the rebuild and links again after it.
class HINTCHANGE {
 public:
  explicit HINTCHANGE(GLYPH* g);
  ~HINTCHANGE();
  HINTCHANGE(const HINTCHANGE&) = delete;
  HINTCHANGE& operator=(const HINTCHANGE&) = delete;

 private:
  GLYPH* g_;
  bool open_;
};

class GLYPHGUIDES {
 public:
  int32_t layers;
  int32_t selection[2];
  EXARRAY<SHINT>* hguides;
  EXARRAY<SHINT>* vguides;
  EXARRAY<GUIDENAME*> hnames;
  EXARRAY<GUIDENAME*> vnames;

  explicit GLYPHGUIDES(int layerCount);
  GLYPHGUIDES(const GLYPHGUIDES&) = delete;
  GLYPHGUIDES& operator=(const GLYPHGUIDES&) = delete;
  ~GLYPHGUIDES();
  void Clear();
  void Assign(const GLYPHGUIDES* src);
  bool Equals(const GLYPHGUIDES& other) const;
  void ClearNames();

  EXARRAY<SHINT>* Guides(int kind) const { return kind == 1 ? hguides : vguides; }
  int AddGuide(int kind, const SHINT* values);

  // The first guide of the kind near the device point, or -1; coord gets
  // its position there (draw_params.cpp).
  int HitTestGuide(const DRAWPARAMS& params, uint32_t devicePoint, int tolerance, int kind, int* coord) const;

  GLYPHGUIDES* MakeInstance(int layer, const WEIGHTVECTOR* weights) const;
  GLYPHGUIDES* MakeDoubled() const;
  GLYPHGUIDES* MakeForRemovedMasters(int n, const int* pairs, double t) const;
  void ReorderLayers(const int* order);
};
