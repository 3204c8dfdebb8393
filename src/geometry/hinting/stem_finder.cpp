/*
 * Prepares the state of one hinting run on a glyph layer and supplies the steps it works with:
 * finding edges, judging pairs of them, and turning a pair into a hint. The constructor fixes the
 * layer, its box, the map onto the coverage grid and the zones; the caller then sets unitsPerEm,
 * by which the width limits are scaled. An edge pair passes through AddVHint or AddHHint, which
 * work out position and width per layer, to AddHintTemplate, which refuses duplicates. From there
 * a hint goes straight to the glyph or waits in a buffer until StoreDeferredHints hands it over.
 * The edge-table functions keep no state, while AlternatingSwitch remembers a bit between calls.
 */
#include "geometry/hinting/stem_finder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/rect.h"
#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

// The preferences and the export options name the limits alike.
template <class SOURCE>
AUTOHINTSETTINGS SettingsFrom(const SOURCE& o) {
  // removeHints is not copied and keeps its default of true; callers with a preference to follow
  // must set it afterwards.
  AUTOHINTSETTINGS s;
  s.minHLen = o.AutohintingMinHLen;
  s.minVLen = o.AutohintingMinVLen;
  s.minHWidth = o.AutohintingMinHWidth;
  s.minVWidth = o.AutohintingMinVWidth;
  s.maxHWidth = o.AutohintingMaxHWidth;
  s.maxVWidth = o.AutohintingMaxVWidth;
  s.hRatio = o.AutohintingHRatio;
  s.vRatio = o.AutohintingVRatio;
  return s;
}

}  // namespace

AUTOHINTSETTINGS AUTOHINTSETTINGS::FromOptions(const OPTIONS& o) {
  AUTOHINTSETTINGS s = SettingsFrom(o);
  s.removeHints = o.AutohintingRemoveHints != 0;
  return s;
}

AUTOHINTSETTINGS AUTOHINTSETTINGS::FromOptions(const EXPORTOPTIONS& o) { return SettingsFrom(o); }

AUTOHINTSETTINGS FontAutohintSettings(const FONT* font, const OPTIONS& preferences) {
  AUTOHINTSETTINGS s = AUTOHINTSETTINGS::FromOptions(preferences);
  if (const EXPORTOPTIONS* e = font ? font->exportOptions : nullptr) {
    s = AUTOHINTSETTINGS::FromOptions(*e);
    // The assignment above replaced the whole structure, so the preference has to be set again.
    // Without this line old hints would go even where the preferences keep them.
    s.removeHints = preferences.AutohintingRemoveHints != 0;
  }
  return s;
}

// A null glyph ends the setup early: the edge lists stay null, the box stays inverted and
// zoneCount is 0. unitsPerEm starts at 1000, and a caller with another em must set it before the
// run.
STEMFINDER::STEMFINDER(GLYPH* g, int requestedLayer, uint16_t optionWord, const SHINT* givenZones, int givenCount,
                       const AUTOHINTSETTINGS* s, STEMFINDER_WORK* work)
    : glyph(g),
      settings(s),
      hEdges(nullptr),
      vEdges(nullptr),
      zoneNodes(&ownZoneNodes_),
      unitsPerEm(1000),
      tolerance(12),
      box{32767, 32767, -32767, -32767},
      options(optionWord),
      layers(1),
      layer(0),
      hBuffer(nullptr),
      vBuffer(nullptr),
      hCount(0),
      vCount(0),
      hCapacity(0),
      vCapacity(0),
      zoneCount(0),
      work_(work) {
  for (SHINT& z : zones) z = SHINT{0, 21};
  if (!glyph) return;
  layers = glyph->layers;
  // The lists of a work still hold the previous glyph's edges and zone nodes, so they are emptied
  // before use.
  if (work_) {
    vEdges = &work_->vEdges;
    hEdges = &work_->hEdges;
    vEdges->SetSize(0);
    hEdges->SetSize(0);
    zoneNodes = &work_->zoneNodes;
    zoneNodes->SetSize(0);
  } else {
    try {
      vEdges = new EXARRAY<EDGERECORD>(1, true);
      vEdges->Grow(100);
      hEdges = new EXARRAY<EDGERECORD>(1, true);
      hEdges->Grow(100);
    } catch (...) {
      delete vEdges;
      throw;
    }
  }
  // A layer beyond the last is brought down to the last. A negative one stays negative, takes
  // neither branch below and leaves the rectangle as SetEmpty made it.
  layer = std::min(layers - 1, requestedLayer);
  // Box with components (none resolved without a glyph array), top the
  // smaller y: the bounds of every point of the layer, read straight from
  // the records when there are any.
  __RECT<short> r;
  r.SetEmpty();
  if (layer >= 0 && glyph->nodeCount > 0) {
    int16_t b[4];
    glyph->CONTOUR::GetBoundingBox(b, layer);
    r.left = b[0];
    r.top = b[1];
    r.right = b[2];
    r.bottom = b[3];
  } else if (layer >= 0) {
    DRAWPARAMS params(layer, nullptr, 0, nullptr, static_cast<uint16_t>(1u << layer));
    glyph->GetBoxWithComponents(&params, &r, nullptr, 0, 0);
  }
  box[0] = r.left;
  box[1] = r.top;
  box[2] = r.right;
  box[3] = r.bottom;
  // The grid has 256 cells each way, which matches the 32 coverage bytes of an edge at one bit per
  // cell.
  view.Fit(__RECT<long>(0, 0, 256, 256), __RECT<long>::FromShortRect(r), false, 0, false, false, 1.0);
  // Two places stay free for the box bottom and top that the run adds.
  const int taken = std::clamp(givenCount, 0, kMaxZones - 2);
  if (givenZones)
    for (int i = 0; i < taken; ++i) zones[i] = givenZones[i];
  zoneCount = taken;
}

// With a work the lists belong to the caller and serve the next glyph, so deleting them here would
// break its reuse.
STEMFINDER::~STEMFINDER() {
  if (work_) return;
  delete hEdges;
  delete vEdges;
}

// All hints of the finder enter here; kind 1 is horizontal, any other vertical. `layers` entries
// of `hint` are read. The hint is dropped if the glyph has an equal one, or if the buffer is set
// up and full.
void STEMFINDER::AddHintTemplate(int kind, const SHINT* hint) {
  GLYPHHINTS* h = glyph->hints;
  if (h && h->FindEqualHint(kind, hint) >= 0) return;
  SHINT*& buffer = kind == 1 ? hBuffer : vBuffer;
  int32_t& count = kind == 1 ? hCount : vCount;
  const int32_t capacity = kind == 1 ? hCapacity : vCapacity;
  if (deferring_ && buffer) {
    // The run's own hints so far wait in the buffer.
    const int32_t firstNew = kind == 1 ? hFirstNew_ : vFirstNew_;
    // Hints from firstNew on are not in the glyph yet, so the search in the glyph above cannot see
    // them and they are compared here.
    for (int32_t k = firstNew; k < count; ++k)
      if (GLYPHHINTS::HintsEqual(buffer + static_cast<size_t>(k) * 16, hint, layers)) return;
    if (count >= capacity) return;
    // Slots are 16 entries apart however many layers are used: hint 3 starts at entry 48.
    std::copy(hint, hint + layers, buffer + static_cast<size_t>(count) * 16);
    ++count;
    return;
  }
  // The run sized the buffer; a hint it has no slot for is dropped whole so
  // that the buffer always mirrors what was added.
  if (buffer && count >= capacity) return;
  // The hints object is made for the first hint that needs it, so a glyph in which no stem is
  // found does not gain an empty one here.
  if (!h) {
    h = glyph->hints = new GLYPHHINTS(glyph->layers);
    h->vhints->Grow(100);
    h->hhints->Grow(100);
  }
  h->AddHint(kind, hint);
  if (buffer) {
    std::copy(hint, hint + layers, buffer + static_cast<size_t>(count) * 16);
    ++count;
  }
}

void STEMFINDER::StoreDeferredHints() {
  if (!deferring_) return;
  // Cleared first, so a second call does nothing. The buffers still hold the hints afterwards.
  deferring_ = false;
  const int32_t hNew = hCount - hFirstNew_, vNew = vCount - vFirstNew_;
  if (hNew <= 0 && vNew <= 0) return;
  // The arrays end as the run's compacting leaves hints added one by one:
  // holding exactly their hints.
  GLYPHHINTS* h = glyph->hints;
  // Reached only with something to store, so a run without new hints creates no object.
  if (!h) h = glyph->hints = new GLYPHHINTS(glyph->layers);
  for (int kind = 1; kind <= 2; ++kind) {
    const int32_t n = kind == 1 ? hNew : vNew;
    if (n <= 0) continue;
    const SHINT* from = (kind == 1 ? hBuffer : vBuffer) + static_cast<size_t>(kind == 1 ? hFirstNew_ : vFirstNew_) * 16;
    // Room for exactly these: the array needs no compacting afterwards.
    EXARRAY<SHINT>* arr = h->Hints(kind);
    const int32_t step = arr->growStep;
    // The step is 1 just for this one Grow, to avoid rounding up to a larger block. It is put back
    // so that later single additions grow the array as before.
    arr->growStep = 1;
    arr->Grow(n);
    arr->growStep = step;
    for (int32_t k = 0; k < n; ++k) h->AddHint(kind, from + static_cast<size_t>(k) * 16);
  }
}

// The edges may come in either order, as a negative width is turned round: edges at 300 and 220
// give position 300, width -80, stored as 220 and 80.
void STEMFINDER::AddVHint(int i, int j) {
  SHINT t[16];
  const EDGERECORD* a = vEdges->GetAt(i);
  const EDGERECORD* b = vEdges->GetAt(j);
  // The nodes give each layer's values; one layer has the edges' own.
  const NODE* na = layers != 1 ? glyph->GetNode(a->node) : nullptr;
  const NODE* nb = layers != 1 ? glyph->GetNode(b->node) : nullptr;
  for (int l = 0; l < layers; ++l) {
    int pa = a->position, pb = b->position;
    // If either node cannot be had, the edge positions, measured in the hinted layer, serve for
    // each layer.
    if (na && nb) {
      pa = na->X(0, l, layers);
      pb = nb->X(0, l, layers);
    }
    t[l].position = static_cast<int16_t>(pa);
    t[l].width = static_cast<int16_t>(pb - pa);
    if (t[l].width < 0) {
      t[l].position = static_cast<int16_t>(t[l].position + t[l].width);
      t[l].width = static_cast<int16_t>(-t[l].width);
    }
  }
  AddHintTemplate(2, t);
}

// Unlike AddVHint this leaves negative widths alone, because AddHHintRecord has to see the sign to
// tell ghost hints from stems.
void STEMFINDER::AddHHint(int i, int j) {
  SHINT t[16];
  const EDGERECORD* a = hEdges->GetAt(i);
  const EDGERECORD* b = hEdges->GetAt(j);
  const NODE* na = layers != 1 ? glyph->GetNode(a->node) : nullptr;
  const NODE* nb = layers != 1 ? glyph->GetNode(b->node) : nullptr;
  for (int l = 0; l < layers; ++l) {
    int pa = a->position, pb = b->position;
    if (na && nb) {
      pa = na->Y(0, l, layers);
      pb = nb->Y(0, l, layers);
    }
    t[l].position = static_cast<int16_t>(pa);
    t[l].width = static_cast<int16_t>(pb - pa);
  }
  AddHHintRecord(t);
}

void STEMFINDER::AddHHintRecord(SHINT* t) {
  for (int l = 0; l < layers; ++l) {
    const int w = t[l].width;
    // -21 and -20 stay negative because the sign and value are what mark a ghost hint. Other
    // negative widths are turned round: 700 with -80 becomes 620 with 80.
    if (w < 0 && w != -21 && w != -20) {
      t[l].position = static_cast<int16_t>(t[l].position + w);
      t[l].width = static_cast<int16_t>(-w);
    }
  }
  AddHintTemplate(1, t);
}

// ---- edge tables ----

int STEMFINDER::FindEdge(const EXARRAY<EDGERECORD>* edges, int position, int direction) const {
  for (int k = 0; k < edges->count; ++k) {
    const EDGERECORD& e = edges->data[k];
    if (e.length == 0 || (e.length < 0) != (direction < 0)) continue;
    // The limit itself is outside: with a tolerance of 12, an edge 11 units away matches and one
    // 12 away does not.
    if (std::abs(e.position - position) < tolerance) return k;
  }
  return -1;
}

// Answers 0 for a usable stem, 1 for edges too close together, and 2 for edges too far apart or
// too short for their distance.
int STEMFINDER::ClassifyPair(const EXARRAY<EDGERECORD>* edges, int i, int j, int minWidth, int maxWidth,
                             double ratio) const {
  const EDGERECORD& a = edges->data[i];
  const EDGERECORD& b = edges->data[j];
  // The limits are in thousandths of the em and cut to whole units: at 2048 units per em a minimum
  // of 20 becomes 40 and a maximum of 250 becomes 512. A distance equal to a limit passes.
  const double s = unitsPerEm / 1000.0;
  const int d = std::abs(a.position - b.position);
  const int L = std::max(std::abs(a.length), std::abs(b.length));
  if (d > static_cast<int>(maxWidth * s)) return 2;
  if (d < static_cast<int>(minWidth * s)) return 1;
  if (L == 0) return 2;  // no extent to measure the ratio against
  return (d / L) > ratio ? 2 : 0;
}

int STEMFINDER::ClassifyHEdgePair(const EXARRAY<EDGERECORD>* edges, int i, int j) const {
  return ClassifyPair(edges, i, j, settings->minHWidth, settings->maxHWidth, settings->hRatio);
}

int STEMFINDER::ClassifyVEdgePair(const EXARRAY<EDGERECORD>* edges, int i, int j) const {
  return ClassifyPair(edges, i, j, settings->minVWidth, settings->maxVWidth, settings->vRatio);
}

int STEMFINDER::FindHintAt(int value) const {
  for (int k = 0; k < zoneCount; ++k) {
    const int a = zones[k].position, b = a + zones[k].width;
    // Both ends belong to the zone, and min and max allow for negative widths: position 0 with
    // width -15 holds -15 to 0. Where zones overlap, the lower index wins.
    if (value >= std::min(a, b) && value <= std::max(a, b)) return k;
  }
  return -1;
}

bool EdgesOverlap(const EXARRAY<EDGERECORD>* edges, int i, int j) {
  const EDGERECORD& a = edges->data[i];
  const EDGERECORD& b = edges->data[j];
  // A stem lies between edges travelled in opposite directions, so two of the same direction are
  // refused before any coverage is read.
  if ((a.length < 0) == (b.length < 0)) return false;
  // The coverages as four words: a shared cell is a shared bit of a word.
  uint64_t wa[4], wb[4];
  // Copying avoids reading a byte array through a uint64_t pointer, which would break the aliasing
  // and alignment rules.
  std::memcpy(wa, a.coverage, sizeof wa);
  std::memcpy(wb, b.coverage, sizeof wb);
  return ((wa[0] & wb[0]) | (wa[1] & wb[1]) | (wa[2] & wb[2]) | (wa[3] & wb[3])) != 0;
}

// The search starts just before `from`, while the overlap is tested against edge `i`, so a caller
// can go on from the last answer with the same `i`. An index out of range gives -1, as does no
// match.
int FindPrevOverlapping(const EXARRAY<EDGERECORD>* edges, int i, int from) {
  if (from < 0 || from >= edges->count || i < 0 || i >= edges->count) return -1;
  for (int k = from - 1; k >= 0; --k)
    if (EdgesOverlap(edges, i, k)) return k;
  return -1;
}

int FindNextOverlapping(const EXARRAY<EDGERECORD>* edges, int i, int from) {
  if (from < 0 || from >= edges->count || i < 0 || i >= edges->count) return -1;
  for (int k = from + 1; k < edges->count; ++k)
    if (EdgesOverlap(edges, i, k)) return k;
  return -1;
}

// With nothing further on, the answer is the edge count, not -1, so it can serve as the end of a
// range. `i` must be a valid index.
int NextSameDirection(const EXARRAY<EDGERECORD>* edges, int i) {
  const bool down = edges->data[i].length < 0;
  for (int k = i + 1; k < edges->count; ++k)
    if ((edges->data[k].length < 0) == down) return k;
  return edges->count;
}

// The mirror of NextSameDirection, with -1 as the bound before the first edge.
int PrevSameDirection(const EXARRAY<EDGERECORD>* edges, int i) {
  const bool down = edges->data[i].length < 0;
  for (int k = i - 1; k >= 0; --k)
    if ((edges->data[k].length < 0) == down) return k;
  return -1;
}

// Orders by ascending position. Comparing instead of subtracting cannot overflow, however far
// apart the positions are.
int CompareEdgePosition(const EDGERECORD* a, const EDGERECORD* b) {
  return a->position < b->position ? -1 : (a->position > b->position ? 1 : 0);
}

namespace {
// One bit shared by all callers and threads, so a call with flag 1 depends on whichever draw came
// last.
int gRememberedBit = 0;
}

void ResetAlternatingSwitch() { gRememberedBit = 0; }

int AlternatingSwitch(uint32_t flags) {
  // The remembered bit does not change here, so repeated calls with flag 1 agree until the next
  // draw: after a draw of 1 they give 0. Before any draw they give 1.
  if (flags & 1) return 1 - gRememberedBit;
  gRememberedBit = 1 - (std::rand() & 1);
  return gRememberedBit;
}
