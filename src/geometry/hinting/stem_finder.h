// STEMFINDER: the working object of the program's own automatic PostScript
// hinting of one glyph layer. It collects the nearly straight horizontal and
// vertical edges of the outline, pairs opposite edges into stems, and adds a
// hint to the glyph for every stem and a ghost hint for every node that lies
// on an alignment zone. One object lives on the caller's stack for one run.
#pragma once

#include <cstdint>
#include <vector>

#include "base/exarray.h"
#include "base/view_map.h"
#include "model/glyph/glyph_hints.h"

class FONT;
class GLYPH;
class OPTIONS;
struct EXPORTOPTIONS;

// An edge of the outline: the 256-bit coverage over the stem finder's grid
// (x cells for a horizontal edge, y cells for a vertical one), the cross
// coordinate in font units, the signed length (the sign is the direction of
// travel, 0 = no edge) and the node whose per-layer points give hint values.
struct EDGERECORD {
  uint8_t coverage[32];
  int32_t position;
  int32_t length;
  int32_t node;
};

// A node that lies in an alignment zone: node index, zone index, and the
// node's y in the hinted layer.
struct ZONENODE {
  int32_t node;
  int32_t zone;
  int32_t value;
};

// The autohinting limits, in thousandths of the em (the ratios plain): the
// same run of values the preferences and a font's export options hold.
struct AUTOHINTSETTINGS {
  int32_t minHLen = 60;
  int32_t minVLen = 60;
  int32_t minHWidth = 20;
  int32_t minVWidth = 20;
  int32_t maxHWidth = 250;
  int32_t maxVWidth = 250;
  double hRatio = 2.0;
  double vRatio = 2.0;
  // The glyph's own hints and links go before new ones are found (the
  // preference "AutohintingRemoveHints").
  bool removeHints = true;

  static AUTOHINTSETTINGS FromOptions(const OPTIONS& options);
  // A font's own generation settings (the fields of the same names); the
  // export options do not say whether old hints go, which stays as set.
  static AUTOHINTSETTINGS FromOptions(const EXPORTOPTIONS& options);
};

// The settings a font is autohinted with: its own export options when it
// has them (with the preferences' choice whether old hints go), else the
// preferences'.
AUTOHINTSETTINGS FontAutohintSettings(const FONT* font, const OPTIONS& preferences);

// Storage that one run leaves to the next: the edge lists and the hint
// buffers, kept by a caller that hints glyph after glyph (one per thread).
struct STEMFINDER_WORK {
  EXARRAY<EDGERECORD> hEdges{1, true};
  EXARRAY<EDGERECORD> vEdges{1, true};
  EXARRAY<ZONENODE> zoneNodes{1, true};
  std::vector<SHINT> hStore, vStore;
};

class STEMFINDER {
 public:
  static constexpr int kMaxZones = 30;
  static constexpr int kMaxHints = 1000;  // hint-buffer slots of a run
  static constexpr int kMaxNodes = 1000;  // larger glyphs are not hinted

  GLYPH* glyph;
  const AUTOHINTSETTINGS* settings;
  EXARRAY<EDGERECORD>* hEdges;  // owned unless they are a work's; null for a null glyph
  EXARRAY<EDGERECORD>* vEdges;
  EXARRAY<ZONENODE>* zoneNodes;  // the work's, or this object's own
  int32_t unitsPerEm;
  int32_t tolerance;
  int16_t box[4];  // x min, y min, x max, y max of the hinted layer
  uint16_t options;
  VIEWMAP view;  // the box onto the 256 x 256 coverage grid
  int32_t layers;
  int32_t layer;
  // Hint buffers of the run: one slot of 16 pairs per hint, the first
  // `layers` pairs used. Set up and released by Run; the add operations
  // enter each added hint here while there is room (and drop a hint that
  // would not fit).
  SHINT* hBuffer;
  SHINT* vBuffer;
  int32_t hCount;
  int32_t vCount;
  int32_t hCapacity;
  int32_t vCapacity;
  SHINT zones[kMaxZones];
  int32_t zoneCount;

  // zones: packed (position, width) pairs or null; at most 28 are taken,
  // since the run appends the box bottom and top as two more zones.
  // With `work` the run keeps its lists and buffers there.
  STEMFINDER(GLYPH* glyph, int requestedLayer, uint16_t options, const SHINT* zones, int zoneCount,
             const AUTOHINTSETTINGS* settings, STEMFINDER_WORK* work = nullptr);
  STEMFINDER(const STEMFINDER&) = delete;
  STEMFINDER& operator=(const STEMFINDER&) = delete;
  ~STEMFINDER();

  // Hints spanning two edges (indices into the vertical or horizontal
  // edges); a hint equal to one the glyph has is not added again.
  void AddVHint(int i, int j);
  void AddHHint(int i, int j);
  // A ready horizontal hint of 16 pairs (ghost hints come this way);
  // normalised in place.
  void AddHHintRecord(SHINT* hint);

  // Analyses the layer and adds the hints to the glyph.
  void Run();
  // Classifies the segment a-b (packed 16-bit points) and merges it into
  // an edge. mode 1 extends it beyond b, 2 before a, 0 keeps it; strong
  // marks an extremum (extended more).
  void AddSegment(uint32_t a, uint32_t b, int node, int mode, bool strong);
  // Merges the span start..end at position into edge r of the list, or
  // appends a new edge for r = -1; returns the edge's index.
  int AddSegmentSpan(EXARRAY<EDGERECORD>* list, int r, int position, int start, int end, int node);

  // Edge-table helpers.
  int FindEdge(const EXARRAY<EDGERECORD>* edges, int position, int direction) const;
  int ClassifyHEdgePair(const EXARRAY<EDGERECORD>* edges, int i, int j) const;
  int ClassifyVEdgePair(const EXARRAY<EDGERECORD>* edges, int i, int j) const;
  int FindHintAt(int value) const;  // the first zone holding value, -1 when none

 private:
  STEMFINDER_WORK* work_;
  EXARRAY<ZONENODE> ownZoneNodes_;
  // While the run defers its hints: they wait in the hint buffers from
  // these slots on, and go to the glyph in one piece at the run's end.
  bool deferring_ = false;
  int32_t hFirstNew_ = 0, vFirstNew_ = 0;
  void StoreDeferredHints();
  int ClassifyPair(const EXARRAY<EDGERECORD>* edges, int i, int j, int minWidth, int maxWidth, double ratio) const;
  void AddHintTemplate(int kind, const SHINT* hint);
  void CollectEdges();
  void PairStems(EXARRAY<EDGERECORD>* edges, int kind);
  void AddGhostHints();
};

// Edge tables. Two edges overlap when their directions differ and their
// coverages share a cell.
bool EdgesOverlap(const EXARRAY<EDGERECORD>* edges, int i, int j);
int FindPrevOverlapping(const EXARRAY<EDGERECORD>* edges, int i, int from);
int FindNextOverlapping(const EXARRAY<EDGERECORD>* edges, int i, int from);
int NextSameDirection(const EXARRAY<EDGERECORD>* edges, int i);
int PrevSameDirection(const EXARRAY<EDGERECORD>* edges, int i);
int CompareEdgePosition(const EDGERECORD* a, const EDGERECORD* b);

// The per-glyph alternating choice of the Type 1 export: without flag 1 a
// fresh random bit is drawn and remembered; with it, the inverse of the
// remembered bit is returned.
int AlternatingSwitch(uint32_t flags);
// Forgets the remembered bit (it reads 0 again); for tests.
void ResetAlternatingSwitch();
