/*
 * Holds a glyph's stem hints, links and guides with one value per layer, and converts between
 * hints (a position and a width) and links (pairs of node numbers). Record i of a hint array
 * starts at i * layers, while code that gathers stems for comparison uses a fixed step of 16
 * entries per stem. The replacement table is a flat list: types 1 and 2 name a horizontal or
 * vertical stem by number, and type 255 starts a new block at a node. Stem numbers run over a
 * direction's hints first and then its links, so a change in either count puts an existing table
 * out of step unless it is cleared or renumbered. Edits are bracketed by BeginChange and
 * EndChange, which turn links into hints and back. Fractional points and stems are kept beside the
 * rounded ones and handed out only while they still match them.
 */
#include "model/glyph/glyph_hints.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/rounding.h"
#include "base/weight_vector.h"
#include "model/glyph/glyph.h"

namespace {

// Kind 1 reads y because horizontal stems are measured up the glyph; any other kind reads x. Point
// 0 of the node's record is the one used.
int Coord(const CONTOUR* c, int node, int layer, int kind) {
  const NODE* n = c->GetNode(node);
  return kind == 1 ? n->Y(0, layer, c->layers) : n->X(0, layer, c->layers);
}

EXARRAY<SHINT>* NewShintArray(int layers) { return new EXARRAY<SHINT>(layers); }

// Widths may be negative, so both edges are put in order before comparing. The ends count as
// inside: 0 to 20 and 20 to 40 overlap, 0 to 20 and 21 to 40 do not.
bool Overlap(const SHINT& a, const SHINT& b) {
  const int a0 = std::min(a.position, static_cast<int16_t>(a.position + a.width));
  const int a1 = std::max(a.position, static_cast<int16_t>(a.position + a.width));
  const int b0 = std::min(b.position, static_cast<int16_t>(b.position + b.width));
  const int b1 = std::max(b.position, static_cast<int16_t>(b.position + b.width));
  return a0 <= b1 && b0 <= a1;
}

// Appends one single-layer record to dst for each record of src, so dst must have been made for
// one layer. A layer of 0 or more copies that layer's value; a negative layer blends all layers
// through w, which must then not be null. The callers return early when they have neither.
void BlendInto(const EXARRAY<SHINT>* src, EXARRAY<SHINT>* dst, int layers, int layer, const WEIGHTVECTOR* w,
               bool vertical) {
  for (int i = 0; i < src->count; ++i) {
    const SHINT* s = src->data + static_cast<size_t>(i) * layers;
    // Asking for the record at index count appends one. The same idiom is used for arrays all
    // through this code.
    SHINT* d = const_cast<EXARRAY<SHINT>*>(dst)->GetAt(dst->count);
    if (layer >= 0) {
      *d = s[layer];
    } else {
      // Horizontal items hold y values: they blend with the vertical
      // weights, vertical items with the horizontal ones.
      d->position = vertical ? w->BlendX(&s->position, sizeof(SHINT)) : w->BlendY(&s->position, sizeof(SHINT));
      // The step of sizeof(SHINT) lets the weight vector walk from one layer's width to the next
      // inside the record.
      d->width = vertical ? w->BlendX(&s->width, sizeof(SHINT)) : w->BlendY(&s->width, sizeof(SHINT));
    }
  }
}

// Each layer is written twice, once at its own index and once shifted by the old layer count:
// layers A, B become A, B, A, B. The target must have been made with twice the layers.
void DoubleInto(const EXARRAY<SHINT>* src, EXARRAY<SHINT>* dst, int layers) {
  for (int i = 0; i < src->count; ++i) {
    const SHINT* s = src->data + static_cast<size_t>(i) * layers;
    SHINT* d = dst->GetAt(dst->count);
    for (int l = 0; l < layers; ++l) d[l] = d[l + layers] = s[l];
  }
}

void ReduceInto(const EXARRAY<SHINT>* src, EXARRAY<SHINT>* dst, int layers, int n, const int* pairs, double t) {
  for (int i = 0; i < src->count; ++i) {
    const SHINT* s = src->data + static_cast<size_t>(i) * layers;
    SHINT* d = dst->GetAt(dst->count);
    for (int k = 0; k < n; ++k) {
      const SHINT& a = s[pairs[2 * k]];
      const SHINT& b = s[pairs[2 * k + 1]];
      d[k].position = static_cast<int16_t>(a.position + RoundToLong((b.position - a.position) * t));
      d[k].width = static_cast<int16_t>(a.width + RoundToLong((b.width - a.width) * t));
    }
  }
}

// order[l] names the old layer that moves to l, so {1, 0} swaps two layers. The record is copied
// out first because writing in place would overwrite values that later layers still need. An entry
// outside the range leaves its layer as it was.
void ReorderIn(EXARRAY<SHINT>* arr, int layers, const int* order) {
  std::vector<SHINT> old(static_cast<size_t>(layers));
  for (int i = 0; i < arr->count; ++i) {
    SHINT* s = arr->data + static_cast<size_t>(i) * layers;
    std::copy(s, s + layers, old.begin());
    for (int l = 0; l < layers; ++l)
      if (order[l] >= 0 && order[l] < layers) s[l] = old[static_cast<size_t>(order[l])];
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

bool SortedStem3(SHINT (*c)[16], int layers, bool signedWidths) {
  // In the order of their middles: a trio whose middle stem starts with
  // the first (the overlapping stems of a counter) is still told apart,
  // in whatever order it was read.
  auto after = [](const SHINT& a, const SHINT& b) {
    // Twice the middle is compared so that odd widths need no halves: position 10 and width 5 give
    // 25, standing for 12.5.
    const int ma = 2 * a.position + a.width, mb = 2 * b.position + b.width;
    return ma != mb ? ma > mb : a.position > b.position;
  };
  // Layer 0 alone decides the order, but all 16 entries move together so that a stem's layers are
  // never split between two stems.
  auto swap = [&](int i, int j) {
    if (after(c[i][0], c[j][0]))
      for (int m = 0; m < 16; ++m) std::swap(c[i][m], c[j][m]);
  };
  // Three compare-and-swap steps are enough to sort three items; the first pair is looked at again
  // because the second step may have moved a smaller stem into the middle.
  swap(0, 1);
  swap(1, 2);
  swap(0, 1);
  // Each layer must pass by itself: the outer stems are equally wide and the three middles evenly
  // spaced. Stems 0+20, 95+30 and 200+20 have doubled middles 20, 220 and 420, so both gaps are
  // 200 and the trio passes even though its middle stem is wider.
  for (int m = 0; m < layers; ++m) {
    const int w0 = c[0][m].width, w2 = c[2][m].width;
    // With signed widths 20 and -20 count as different; otherwise just their size is compared.
    if (signedWidths ? w0 != w2 : std::abs(w0) != std::abs(w2)) return false;
    const int c0 = 2 * c[0][m].position + w0;
    const int c1 = 2 * c[1][m].position + c[1][m].width;
    const int c2 = 2 * c[2][m].position + w2;
    if (c1 - c0 != c2 - c1) return false;
  }
  return true;
}

// A guide's width is its slope in ten-thousandths, not an extent. Position 100 with width 500 at
// coordinate 1000 gives 100 + 1000 * 500 / 10000 = 150. The product is taken in double, so large
// coordinates cannot overflow an int.
int SHINT::GuidePositionAt(const SHINT& g, int coordinate) {
  if (g.width == 0) return g.position;
  return g.position + RoundToLong(static_cast<double>(coordinate) * g.width / 10000.0);
}

// Fills one entry of out per layer of the outline, so out needs that much room. A negative node2
// is a code for a ghost hint and not a node, which is why it has no lower bound in the check: -2
// gives width -20, other negative values give width -21. Nothing is written when false is
// returned.
static bool LinkToHint(const HLINK& link, const CONTOUR* c, SHINT* out, int kind) {
  if (!c || link.node1 < 0 || link.node1 >= c->nodeCount || link.node2 >= c->nodeCount) return false;
  for (int l = 0; l < c->layers; ++l) {
    const int p = Coord(c, link.node1, l, kind);
    if (link.node2 >= 0) {
      out[l].position = static_cast<int16_t>(p);
      out[l].width = static_cast<int16_t>(Coord(c, link.node2, l, kind) - p);
    } else if (link.node2 == -2) {
      out[l].position = static_cast<int16_t>(p);
      out[l].width = -20;
    } else {
      // The position goes 21 above the node so that position + width falls back on it: a node at 0
      // gives position 21 and width -21. The finders rely on this when they look for the node of a
      // -21 hint at its second edge.
      out[l].position = static_cast<int16_t>(p + 21);
      out[l].width = -21;
    }
  }
  return true;
}

bool HLINK::ToHint(const HLINK& link, const GLYPH* glyph, SHINT* out, int kind) {
  return LinkToHint(link, glyph, out, kind);
}

// The same conversion for a plain list of packed points with a single layer. The link's node
// numbers index the list directly, and just out[0] is written. The ghost codes must stay in step
// with LinkToHint.
bool HLINK::ToHint(const HLINK& link, const uint32_t* points, int pointCount, SHINT* out, int kind) {
  if (!points || link.node1 < 0 || link.node1 >= pointCount || link.node2 >= pointCount) return false;
  auto coord = [&](int n) { return kind == 1 ? PackedY(points[n]) : PackedX(points[n]); };
  const int p = coord(link.node1);
  if (link.node2 >= 0) {
    out[0].position = static_cast<int16_t>(p);
    out[0].width = static_cast<int16_t>(coord(link.node2) - p);
  } else if (link.node2 == -2) {
    out[0].position = static_cast<int16_t>(p);
    out[0].width = -20;
  } else {
    out[0].position = static_cast<int16_t>(p + 21);
    out[0].width = -21;
  }
  return true;
}

// ---------------------------------------------------------------------------
// GLYPHHINTS

GLYPHHINTS::GLYPHHINTS(int layerCount)
    : layers(layerCount),
      selection{-1, -1, -1, -1},
      hhints(&ownH_),
      vhints(&ownV_),
      hlinks(nullptr),
      vlinks(nullptr),
      rememberedH(-1),
      rememberedV(-1),
      changeLevel(0),
      ownH_(layerCount),
      ownV_(layerCount) {}

GLYPHHINTS::~GLYPHHINTS() { Clear(); }

namespace {

// Empties a hint array: the container's own is freed in place, any other
// deleted.
void ReleaseHintArray(EXARRAY<SHINT>*& array, EXARRAY<SHINT>& own) {
  // The pointer may aim at the container's member array, which must never reach delete. It is null
  // afterwards, so the hints cannot be read again until EnsureHintArrays has run.
  if (array != &own) delete array;
  own.count = 0;
  own.Compact(false);
  array = nullptr;
}

// The container's own array, empty, for records of `layers` hints.
EXARRAY<SHINT>* FreshHintArray(EXARRAY<SHINT>& own, int layers) {
  own.count = 0;
  own.Compact(false);
  // The layer count may have changed since the member array was constructed, so the record size is
  // set anew before Init.
  own.itemsPerRecord = layers;
  own.Init(true);
  return &own;
}

}  // namespace

// Needed because Clear leaves both pointers null. Existing arrays are left alone with their
// contents.
void GLYPHHINTS::EnsureHintArrays() {
  if (!hhints) hhints = FreshHintArray(ownH_, layers);
  if (!vhints) vhints = FreshHintArray(ownV_, layers);
}

// Leaves the hint pointers null and not merely empty, so methods that read their counts must not
// follow directly; Assign restores the arrays by itself.
void GLYPHHINTS::Clear() {
  ReleaseHintArray(hhints, ownH_);
  ReleaseHintArray(vhints, ownV_);
  delete hlinks;
  delete vlinks;
  hlinks = vlinks = nullptr;
  replace.count = 0;
  replace.Compact(false);
}

// Copies layer count, hints, links and table. The selection, the remembered counts and changeLevel
// are not touched, so a change that is open on this object stays open.
void GLYPHHINTS::Assign(const GLYPHHINTS* src) {
  if (src == this) return;
  EnsureHintArrays();
  if (!src) {
    hhints->count = 0;
    vhints->count = 0;
    delete hlinks;
    delete vlinks;
    hlinks = vlinks = nullptr;
    layers = 1;
    return;
  }
  layers = src->layers;
  hhints->Assign(src->hhints);
  vhints->Assign(src->vhints);
  for (int kind = 1; kind <= 2; ++kind) {
    EXARRAY<HLINK>*& mine = LinksRef(kind);
    const EXARRAY<HLINK>* theirs = src->Links(kind);
    // A null link array stands for no links in that direction. A direction without links in the
    // source therefore deletes the array here and does not leave an empty one.
    if (theirs) {
      if (!mine) mine = new EXARRAY<HLINK>();
      mine->Assign(theirs);
    } else {
      delete mine;
      mine = nullptr;
    }
  }
  replace.Assign(&src->replace);
}

// Called where stem numbers shift, since the table's records name stems by number and would
// otherwise point at different ones.
void GLYPHHINTS::ClearReplaceTable() {
  replace.count = 0;
  replace.Compact(false);
}

// Takes one value per layer from values and returns the new hint's index. Duplicates are not
// looked for; callers that must avoid them ask FindEqualHint first.
int GLYPHHINTS::AddHint(int kind, const SHINT* values) {
  EXARRAY<SHINT>* arr = Hints(kind);
  SHINT* d = arr->GetAt(arr->count);
  for (int l = 0; l < layers; ++l) d[l] = values[l];
  return arr->count - 1;
}

// The link array is created with the first link of a direction. As with hints, a check for
// duplicates is left to the caller, through FindLink.
int GLYPHHINTS::AddLink(int kind, const HLINK& link) {
  EXARRAY<HLINK>*& arr = LinksRef(kind);
  if (!arr) arr = new EXARRAY<HLINK>();
  *arr->GetAt(arr->count) = link;
  return arr->count - 1;
}

// Later hints move down by one, so a loop that removes must look at the same index again. The
// table is not adjusted here; ConvertHintsToLinks and ConvertHintToLink clear it after removing.
// An index out of range is ignored.
void GLYPHHINTS::RemoveHint(int kind, int i) {
  EXARRAY<SHINT>* arr = Hints(kind);
  if (i >= 0 && i < arr->count) arr->RemoveAt(i, 1, false);
}

// Deletes the array together with its last link, which keeps the rule that a non-null pointer
// means there are links. BeginChange tests the pointers alone and would otherwise start a
// conversion for nothing.
void GLYPHHINTS::RemoveLinkAt(int kind, int i) {
  EXARRAY<HLINK>*& arr = LinksRef(kind);
  if (!arr || i < 0 || i >= arr->count) return;
  arr->RemoveAt(i, 1, false);
  if (arr->count == 0) {
    delete arr;
    arr = nullptr;
  }
}

// The hint must hold one value per layer, and it matches only when HintsEqual accepts the whole
// record. Returns -1 when there is no match.
int GLYPHHINTS::FindEqualHint(int kind, const SHINT* hint) const {
  const EXARRAY<SHINT>* arr = Hints(kind);
  for (int i = 0; i < arr->count; ++i)
    if (HintsEqual(arr->data + static_cast<size_t>(i) * layers, hint, layers)) return i;
  return -1;
}

// Links have no direction here: 3-7 is found when 7-3 is asked for. A null list gives -1.
int GLYPHHINTS::FindLink(const EXARRAY<HLINK>* links, const HLINK& link) {
  if (!links) return -1;
  for (int i = 0; i < links->count; ++i) {
    const HLINK& l = links->data[i];
    if ((l.node1 == link.node1 && l.node2 == link.node2) || (l.node1 == link.node2 && l.node2 == link.node1)) return i;
  }
  return -1;
}

namespace {

// The points of an outline's nodes (point 0 of each record) by node and
// layer, read once for all the hints of one conversion: the searches of a
// hint visit every node several times.
struct LINK_NODES {
  int L = 0;
  int count = 0;
  std::vector<int32_t> xs, ys;  // [node * L + layer]
  std::vector<int> on;          // the nodes that are not off-curve, in order
  // Of a one-layer outline, the on-curve nodes by y (kind 1) and by x
  // (kind 2) as (coordinate, node) in ascending order, made when first
  // asked for.
  std::vector<std::pair<int32_t, int>> sorted[3];
  // Indexed by kind, so entry 0 stays unused.
  bool sortedMade[3] = {false, false, false};

  // Valid for a one-layer outline alone, since the coordinate is looked up by node number without
  // a layer. The list is built once and reused until the next Read, and the returned reference
  // should not be held past that. Nodes with equal coordinates end up in ascending order because
  // the node is the second half of the pair.
  const std::vector<std::pair<int32_t, int>>& Sorted(int kind) {
    std::vector<std::pair<int32_t, int>>& list = sorted[kind];
    if (!sortedMade[kind]) {
      const std::vector<int32_t>& along = kind == 1 ? ys : xs;
      list.clear();
      for (int n : on) list.emplace_back(along[size_t(n)], n);
      std::sort(list.begin(), list.end());
      sortedMade[kind] = true;
    }
    return list;
  }

  // Must be called again whenever the outline changes, as nothing here notices an edit. It also
  // marks the sorted lists stale. The vectors keep their storage between calls, which suits the
  // thread-local objects the callers use.
  void Read(const CONTOUR& c) {
    sortedMade[1] = sortedMade[2] = false;
    L = c.layers;
    count = c.nodeCount;
    xs.resize(size_t(count) * size_t(L));
    ys.resize(size_t(count) * size_t(L));
    on.clear();
    const uint16_t* at = c.buffer;
    if (L == 1) {
      for (int n = 0; n < count; ++n) {
        const NODE* node = reinterpret_cast<const NODE*>(at);
        if (node->Type() != nOFF) on.push_back(n);
        xs[size_t(n)] = node->xy[0];
        ys[size_t(n)] = node->xy[1];
        // A one-layer record is one header word followed by two words per point, and the low four
        // bits of the header hold the number of points. A node with three points therefore takes 1
        // + 3 * 2 = 7 words.
        at += 1 + (*at & 0x0F) * 2;
      }
      return;
    }
    for (int n = 0; n < count; ++n) {
      const NODE* node = reinterpret_cast<const NODE*>(at);
      if (node->Type() != nOFF) on.push_back(n);
      for (int l = 0; l < L; ++l) {
        xs[size_t(n) * L + l] = node->X(0, l, L);
        ys[size_t(n) * L + l] = node->Y(0, l, L);
      }
      // NODE::Size counts bytes, while the pointer moves in 16-bit words.
      at += NODE::Size(*at, L) / 2;
    }
  }
};

// A hint's link from the nodes a finder picks (off-curve nodes never
// count): the node on the hint's first edge (an exact match, else the
// nearest within 3 units), which alone links a ghost hint; else the node on
// its second edge that scores best against it (distance, then closeness),
// and then the node on its position that scores better still against that
// one, if any. The finder answers First(), Second(node1, &best) and
// Better(node2, best).
template <class FINDER>
bool LinkFromFinder(FINDER& f, HLINK& out, int kind, bool ghost21, bool wide20, int w0) {
  int node1 = f.First();
  HLINK ghost{-1, -1};
  bool haveGhost = false;
  // Ghost hints exist in the horizontal direction only. Width -20 gets the code -2, -21 gets -1,
  // and both need no second node. A width of +20 may just as well be a real stem, so a second node
  // is looked for first and the ghost link is kept as the fallback.
  if (kind == 1 && (ghost21 || wide20)) {
    if (node1 < 0) return false;
    ghost = {node1, w0 == -20 ? -2 : -1};
    if (w0 != 20) {
      out = ghost;
      return true;
    }
    haveGhost = true;
  }
  if (node1 < 0) return false;
  // A start value that lets the first candidate in. Second lowers it to the score of the node it
  // picks, and Better has to beat that score.
  double best = 1e16;
  const int node2 = f.Second(node1, &best);
  if (node2 < 0) {
    if (haveGhost) {
      out = ghost;
      return true;
    }
    return false;
  }
  // The first node was chosen by its distance to the edge alone. Now that the other end is known,
  // a node on the same edge that lies nearer to it may take over, so a stem is linked across its
  // own two sides and not to a distant node at the same height.
  const int better = f.Better(node2, best);
  if (better >= 0) node1 = better;
  out = {node1, node2};
  return true;
}

// The score of node n against ref over the layers l0 .. l1, d units off
// its edge.
double LinkScore(const LINK_NODES& nodes, int n, int ref, int d, int l0, int l1) {
  const int L = nodes.L;
  double s = 0;
  for (int l = l0; l <= l1; ++l) {
    const double dx = nodes.xs[size_t(n) * L + l] - nodes.xs[size_t(ref) * L + l];
    const double dy = nodes.ys[size_t(n) * L + l] - nodes.ys[size_t(ref) * L + l];
    // One unit off the edge costs 100,000,000, as much as two nodes being 10,000 units apart. So
    // being on the edge comes first, and the squared distance decides between nodes equally near
    // to it.
    s += dx * dx + dy * dy + d * 100000000.0;
  }
  return s;
}

// The finder of a one-layer outline: the nodes sorted along the hint's
// axis, of which each search looks at those within 3 units of an edge
// only, taking the one a walk in node order would take (the smallest node
// of the best measure).
class SORTED_FINDER {
 public:
  SORTED_FINDER(LINK_NODES& nodes, const SHINT* hint, int kind, bool ghost21)
      : nodes_(nodes), sorted_(nodes.Sorted(kind)), hint_(hint), ghost21_(ghost21) {}

  // For a -21 hint the node sits at position + width, the reverse of what LinkToHint does; other
  // hints start at position. Starting bestD at 4 accepts a distance of at most 3. The list is
  // ordered by coordinate, so ties must be settled explicitly in favour of the lowest node.
  int First() const {
    int node = -1, bestD = 4;
    Near(hint_[0].position + (ghost21_ ? hint_[0].width : 0), [&](int d, int n) {
      if (d < bestD || (d == bestD && n < node)) {
        bestD = d;
        node = n;
      }
    });
    return node;
  }
  int Second(int node1, double* best) const {
    int node = -1;
    Near(hint_[0].position + hint_[0].width, [&](int d, int n) {
      const double s = LinkScore(nodes_, n, node1, d, 0, 0);
      if (s < *best || (s == *best && n < node)) {
        *best = s;
        node = n;
      }
    });
    return node;
  }
  // A node counts just when its score is strictly below limit, so -1 tells LinkFromFinder to keep
  // the node it already has.
  int Better(int node2, double limit) const {
    int node = -1;
    double best = limit;
    Near(hint_[0].position, [&](int d, int n) {
      const double s = LinkScore(nodes_, n, node2, d, 0, 0);
      if (s < best || (s == best && s < limit && n < node)) {
        best = s;
        node = n;
      }
    });
    return node;
  }

 private:
  template <class VISIT>
  void Near(int e, VISIT visit) const {
    // INT32_MIN sorts before any node number, so the search starts at the first node with
    // coordinate e - 3 and misses none that share it. For an edge at 100 the walk covers 97 to
    // 103.
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(int32_t(e - 3), INT32_MIN));
    for (; it != sorted_.end() && it->first <= e + 3; ++it) visit(std::abs(it->first - e), it->second);
  }

  LINK_NODES& nodes_;
  const std::vector<std::pair<int32_t, int>>& sorted_;
  const SHINT* hint_;
  bool ghost21_;
};

// The finder of a one-layer outline for a few hints: the on-curve nodes
// within 3 units of either edge of the hint, gathered in one walk in node
// order, which the searches then walk (taking what SORTED_FINDER takes).
class FILTER_FINDER {
 public:
  FILTER_FINDER(const LINK_NODES& nodes, const SHINT* hint, int kind, bool ghost21,
                std::vector<std::pair<int32_t, int>>& near)
      : nodes_(nodes), hint_(hint), ghost21_(ghost21), near_(near) {
    // Nodes near either edge are kept because the three searches look at different ones: Second at
    // position + width, Better at position, and First at one or the other. The near list belongs
    // to the caller and must outlive the finder.
    const int32_t* along = kind == 1 ? nodes.ys.data() : nodes.xs.data();
    const int a = hint[0].position, b = hint[0].position + hint[0].width;
    near.clear();
    for (int n : nodes.on) {
      const int c = along[size_t(n)];
      if (std::abs(c - a) <= 3 || std::abs(c - b) <= 3) near.emplace_back(c, n);
    }
  }

  // The list is in node order, so a strict comparison is enough to keep the lowest node on a tie,
  // the same choice SORTED_FINDER makes.
  int First() const {
    const int e = hint_[0].position + (ghost21_ ? hint_[0].width : 0);
    int node = -1, bestD = 4;
    for (const auto& [c, n] : near_) {
      const int d = std::abs(c - e);
      if (d < bestD) {
        bestD = d;
        node = n;
      }
    }
    return node;
  }
  int Second(int node1, double* best) const { return Search(hint_[0].position + hint_[0].width, node1, best); }
  int Better(int node2, double limit) const {
    double best = limit;
    return Search(hint_[0].position, node2, &best);
  }

 private:
  int Search(int e, int ref, double* best) const {
    int node = -1;
    for (const auto& [c, n] : near_) {
      const int d = std::abs(c - e);
      // The list also holds nodes that lie near the other edge only; those are passed over here.
      if (d >= 4) continue;
      const double s = LinkScore(nodes_, n, ref, d, 0, 0);
      if (s < *best) {
        *best = s;
        node = n;
      }
    }
    return node;
  }

  const LINK_NODES& nodes_;
  const SHINT* hint_;
  bool ghost21_;
  const std::vector<std::pair<int32_t, int>>& near_;
};

// The finder of any outline: the on-curve nodes walked in order, their
// distance to an edge the least over the layers l0 .. l1.
class WALK_FINDER {
 public:
  WALK_FINDER(const LINK_NODES& nodes, const SHINT* hint, int kind, bool ghost21, int l0, int l1)
      : nodes_(nodes),
        along_(kind == 1 ? nodes.ys.data() : nodes.xs.data()),
        hint_(hint),
        ghost21_(ghost21),
        l0_(l0),
        l1_(l1) {}

  int First() const {
    auto edge = [&](int l) { return hint_[l].position + (ghost21_ ? hint_[l].width : 0); };
    for (int n : nodes_.on) {
      // A node that sits on the edge in every layer wins before distances are considered. This
      // matters because Distance takes the best layer: a node exact in one layer and 50 units off
      // in another also has distance 0.
      bool exact = true;
      for (int l = l0_; l <= l1_ && exact; ++l) exact = Coord(n, l) == edge(l);
      if (exact) return n;
    }
    int node = -1, best = 100000;
    for (int n : nodes_.on) {
      const int d = Distance(n, edge);
      if (d < best) {
        best = d;
        node = n;
      }
    }
    return best >= 4 ? -1 : node;
  }
  int Second(int node1, double* best) const {
    return Search([&](int l) { return hint_[l].position + hint_[l].width; }, node1, best);
  }
  int Better(int node2, double limit) const {
    double best = limit;
    return Search([&](int l) { return static_cast<int>(hint_[l].position); }, node2, &best);
  }

 private:
  int Coord(int n, int l) const { return along_[size_t(n) * nodes_.L + l]; }
  template <class EDGE>
  int Distance(int n, EDGE edge) const {
    // The least distance over the layers makes a node a candidate when it fits in at least one of
    // them; LinkScore then adds up all the layers to choose between candidates.
    int d = 100000;
    for (int l = l0_; l <= l1_; ++l) d = std::min(d, std::abs(Coord(n, l) - edge(l)));
    return d;
  }
  // The node within 3 units of the edge scoring below *best, the first of
  // the least score.
  template <class EDGE>
  int Search(EDGE edge, int ref, double* best) const {
    int node = -1;
    for (int n : nodes_.on) {
      const int d = Distance(n, edge);
      if (d >= 4) continue;
      const double s = LinkScore(nodes_, n, ref, d, l0_, l1_);
      if (s < *best) {
        *best = s;
        node = n;
      }
    }
    return node;
  }

  const LINK_NODES& nodes_;
  const int32_t* along_;
  const SHINT* hint_;
  bool ghost21_;
  int l0_, l1_;
};

// Up to this many hints of a kind are matched to nodes by FILTER_FINDER.
constexpr int kFewHints = 4;

// `few`: the outline has few hints of the kind to convert, for which
// sorting its nodes costs more than walking them once a hint.
bool HintToLinkOn(LINK_NODES& nodes, HLINK& out, const SHINT* hint, int kind, int layer, bool few) {
  const int L = nodes.L;
  // A negative layer means that the hint is matched in all layers at once, and hint must then hold
  // one value for each. Otherwise a single layer is compared, and a layer the outline does not
  // have gives false.
  const int l0 = layer < 0 ? 0 : layer, l1 = layer < 0 ? L - 1 : layer;
  if (l0 >= L) return false;
  // Both marks need agreement in every compared layer: one layer with another width makes the hint
  // an ordinary stem. For wide20 the sign may differ between layers, and the first compared layer
  // then decides which ghost code is used.
  bool ghost21 = true, wide20 = true;
  for (int l = l0; l <= l1; ++l) {
    if (hint[l].width != -21) ghost21 = false;
    if (hint[l].width != 20 && hint[l].width != -20) wide20 = false;
  }
  if (L == 1 && (kind == 1 || kind == 2) && few) {
    // The list keeps its storage from hint to hint. The finder refers to it, so two such finders
    // must not be in use at the same time on one thread.
    static thread_local std::vector<std::pair<int32_t, int>> near;
    FILTER_FINDER f(nodes, hint, kind, ghost21, near);
    return LinkFromFinder(f, out, kind, ghost21, wide20, hint[l0].width);
  }
  if (L == 1 && (kind == 1 || kind == 2)) {
    SORTED_FINDER f(nodes, hint, kind, ghost21);
    return LinkFromFinder(f, out, kind, ghost21, wide20, hint[l0].width);
  }
  WALK_FINDER f(nodes, hint, kind, ghost21, l0, l1);
  return LinkFromFinder(f, out, kind, ghost21, wide20, hint[l0].width);
}

}  // namespace

// Turns the links of both directions into hints and deletes the link arrays. Links that give the
// same hint end up as one, and a link whose nodes are out of range yields none. While the mask is
// shown the glyph's nodes are not the ones the links number, so nothing is done.
bool GLYPHHINTS::ConvertLinksToHints(GLYPH* glyph) {
  if (!glyph || glyph->maskShown || (!hlinks && !vlinks)) return false;
  // Has one entry per layer of the hints, while ToHint writes one per layer of the outline, so the
  // two layer counts must be equal.
  std::vector<SHINT> tmp(static_cast<size_t>(layers));
  for (int kind = 1; kind <= 2; ++kind) {
    EXARRAY<HLINK>*& links = LinksRef(kind);
    if (!links) continue;
    for (int i = 0; i < links->count; ++i) {
      if (!HLINK::ToHint(links->data[i], glyph, tmp.data(), kind)) continue;
      if (FindEqualHint(kind, tmp.data()) < 0) AddHint(kind, tmp.data());
    }
    delete links;
    links = nullptr;
  }
  return true;
}

// Converts the hints from index firstH or firstV to the end of their lists; a negative start skips
// that direction. Hints for which no nodes are found stay hints. Each conversion changes the stem
// numbering, so the table is cleared if there was at least one.
bool GLYPHHINTS::ConvertHintsToLinks(GLYPH* glyph, int firstH, int firstV, int layer) {
  if (!glyph || glyph->maskShown) return false;
  bool changed = false;
  // The outline stays while its hints become links: its nodes are read
  // once for all of them.
  static thread_local LINK_NODES nodes;
  bool read = false;
  for (int kind = 1; kind <= 2; ++kind) {
    const int first = kind == 1 ? firstH : firstV;
    if (first < 0) continue;
    EXARRAY<SHINT>* arr = Hints(kind);
    int i = first;
    while (i < arr->count) {
      HLINK link;
      if (!read) {
        nodes.Read(*glyph);
        read = true;
      }
      // The count shrinks as hints are removed, so the finder may change halfway through. That
      // does not alter the result, because both one-layer finders choose the same nodes.
      if (HintToLinkOn(nodes, link, arr->data + static_cast<size_t>(i) * layers, kind, layer,
                       arr->count <= kFewHints)) {
        // The hint goes even when the link exists already, so duplicates collapse into one link.
        // Its removal moves the next hint to index i, which is why i advances only in the other
        // branch.
        if (FindLink(Links(kind), link) < 0) AddLink(kind, link);
        RemoveHint(kind, i);
        changed = true;
      } else {
        ++i;
      }
    }
  }
  if (changed) ClearReplaceTable();
  return changed;
}

// Answers which links a single layer would have without changing this object. The stored links
// come first, followed by those found for the hints, each once. Entries 1 and 2 of links are
// replaced and entry 0 is left alone. A layer out of range is read as 0, and while the mask is
// shown just the stored links are given.
void GLYPHHINTS::LayerLinks(const GLYPH* glyph, int layer, std::vector<HLINK> links[3]) const {
  if (layer < 0 || layer >= layers) layer = 0;
  static thread_local LINK_NODES nodes;
  bool read = false;
  for (int kind = 1; kind <= 2; ++kind) {
    std::vector<HLINK>& out = links[kind];
    out.clear();
    if (const EXARRAY<HLINK>* own = Links(kind)) out.assign(own->data, own->data + own->count);
    if (!glyph || glyph->maskShown) continue;
    const EXARRAY<SHINT>* arr = Hints(kind);
    for (int i = 0; i < arr->count; ++i) {
      if (!read) {
        nodes.Read(*glyph);
        read = true;
      }
      // The instance's hint is this layer's value alone.
      HLINK link;
      // The pointer is moved to the wanted layer's value and layer 0 is passed, so that value is
      // compared with layer 0 of the given outline.
      if (!HintToLinkOn(nodes, link, arr->data + static_cast<size_t>(i) * layers + layer, kind, 0,
                        arr->count <= kFewHints))
        continue;
      bool known = false;
      for (const HLINK& l : out)
        if ((l.node1 == link.node1 && l.node2 == link.node2) || (l.node1 == link.node2 && l.node2 == link.node1)) {
          known = true;
          break;
        }
      if (!known) out.push_back(link);
    }
  }
}

// Calls may be nested, and the outermost one alone converts. The hint counts are noted before the
// links are appended as hints, so EndChange knows where they start: with 3 hints and 2 links,
// rememberedH is 3 and the new hints are 3 and 4. Without links the remembered counts stay -1 and
// EndChange converts nothing.
void GLYPHHINTS::BeginChange(GLYPH* glyph) {
  if (!glyph || glyph->maskShown) return;
  if (++changeLevel > 1) return;
  if (!hlinks && !vlinks) return;
  ClearReplaceTable();
  rememberedH = hhints->count;
  rememberedV = vhints->count;
  ConvertLinksToHints(glyph);
}

// The outermost call turns the hints from the remembered indexes on back into links; hints added
// during the change lie there too and are converted where nodes match. Both calls do nothing while
// the mask is shown, so the mask must not be switched between a BeginChange and its EndChange, or
// the levels no longer pair up.
void GLYPHHINTS::EndChange(GLYPH* glyph) {
  if (!glyph || glyph->maskShown) return;
  if (changeLevel > 0) --changeLevel;
  if (changeLevel == 0 && (rememberedH >= 0 || rememberedV >= 0)) {
    ConvertHintsToLinks(glyph, rememberedH, rememberedV, -1);
    rememberedH = rememberedV = -1;
  }
}

// With commit false this just tells whether the hint can become a link. With commit true the hint
// is removed and the link added unless it is there already, which shifts stem numbers, so the
// table is cleared.
bool GLYPHHINTS::ConvertHintToLink(GLYPH* glyph, int i, int kind, bool commit) {
  EXARRAY<SHINT>* arr = Hints(kind);
  if (!glyph || i < 0 || i >= arr->count) return false;
  HLINK link;
  if (!GLYPH::HintToLink(link, glyph, arr->data + static_cast<size_t>(i) * layers, kind, -1)) return false;
  if (!commit) return true;
  if (FindLink(Links(kind), link) < 0) AddLink(kind, link);
  RemoveHint(kind, i);
  ClearReplaceTable();
  return true;
}

// The stem is not lost: it is kept as a hint, unless an equal hint exists or the link's nodes are
// out of range. The hint must be worked out before the link is removed from the list.
bool GLYPHHINTS::RemoveLink(GLYPH* glyph, int i, int kind) {
  EXARRAY<HLINK>* links = Links(kind);
  if (!links || i < 0 || i >= links->count) return false;
  std::vector<SHINT> tmp(static_cast<size_t>(layers));
  if (HLINK::ToHint(links->data[i], glyph, tmp.data(), kind) && FindEqualHint(kind, tmp.data()) < 0)
    AddHint(kind, tmp.data());
  RemoveLinkAt(kind, i);
  return true;
}

// A ghost link has a code in node2 and not a node, so its ends cannot be exchanged. With commit
// false the method just reports whether a swap is possible.
bool GLYPHHINTS::SwapLinkEnds(int i, int kind, bool commit) {
  EXARRAY<HLINK>* links = Links(kind);
  if (!links || i < 0 || i >= links->count) return false;
  HLINK& l = links->data[i];
  if (l.node2 < 0) return false;
  if (commit) std::swap(l.node1, l.node2);
  return true;
}

// Describes the same two edges from the other side: position 100 and width 20 become 120 and -20.
// The position has to be moved first, while the width still has its old sign.
void GLYPHHINTS::ReverseHint(int i, int kind) {
  EXARRAY<SHINT>* arr = Hints(kind);
  if (i < 0 || i >= arr->count) return;
  SHINT* s = arr->data + static_cast<size_t>(i) * layers;
  for (int l = 0; l < layers; ++l) {
    s[l].position = static_cast<int16_t>(s[l].position + s[l].width);
    s[l].width = static_cast<int16_t>(-s[l].width);
  }
}

void GLYPHHINTS::CopyLayerToAll(int layer) {
  if (layers > 1) CopyLayerToAllAlways(layer);
}

// Gives each hint the value of one layer in all its layers. Links need no such step, since they
// name nodes and take their coordinates from the outline in every layer.
void GLYPHHINTS::CopyLayerToAllAlways(int layer) {
  if (layer < 0 || layer >= layers) return;
  for (int kind = 1; kind <= 2; ++kind) {
    EXARRAY<SHINT>* arr = Hints(kind);
    for (int i = 0; i < arr->count; ++i) {
      SHINT* s = arr->data + static_cast<size_t>(i) * layers;
      for (int l = 0; l < layers; ++l) s[l] = s[layer];
    }
  }
}

// Sets both counts to hints plus links, the range that stem numbers in the table run over, and
// adds those of other when one is given. Links are counted whether or not their nodes exist.
void GLYPHHINTS::CountStems(int* h, int* v, const GLYPHHINTS* other) const {
  *h = hhints->count + LinkCount(1);
  *v = vhints->count + LinkCount(2);
  if (other) {
    *h += other->hhints->count + other->LinkCount(1);
    *v += other->vhints->count + other->LinkCount(2);
  }
}

// Merges the stems of an outline whose nodes are appended at node number offset. Both objects must
// have the same number of layers, since the source's records are read with this object's layer
// count. The order of the steps matters: the table is renumbered against the old hint counts
// before hints are added, and the source's stems are mapped after the merge.
void GLYPHHINTS::AppendFrom(const GLYPHHINTS* source, int offset) {
  if (!source) return;
  // Keeps the sign, which marks a replacement at the end of a contour, and moves the size: with
  // offset 10, node 5 becomes 15 and -5 becomes -15.
  auto moveNode = [offset](int32_t v) { return v > 0 ? v + offset : v - offset; };
  int sh = 0, sv = 0, h = 0, v = 0;
  source->CountStems(&sh, &sv, nullptr);
  CountStems(&h, &v, nullptr);
  if (sh + sv == 0) return;
  // With no stems of its own the object takes the source over whole. Stem numbers then stay right
  // as they are, and just node numbers have to move; ghost codes in node2 are negative and must
  // not.
  if (h + v == 0) {
    Assign(source);
    for (int kind = 1; kind <= 2; ++kind) {
      EXARRAY<HLINK>* links = Links(kind);
      for (int i = 0; links && i < links->count; ++i) {
        links->data[i].node1 += offset;
        if (links->data[i].node2 >= 0) links->data[i].node2 += offset;
      }
    }
    for (int i = 0; i < replace.count; ++i)
      if (replace.data[i].type == 255) replace.data[i].index = moveNode(replace.data[i].index);
    return;
  }
  // Without a table all stems apply everywhere. They become an explicit first block here, so that
  // they stop at the record that follows, where the source's nodes begin.
  if (replace.count == 0) {
    for (int i = 0; i < h; ++i) *replace.GetAt(replace.count) = {1, i};
    for (int i = 0; i < v; ++i) *replace.GetAt(replace.count) = {2, i};
  }
  *replace.GetAt(replace.count) = {255, offset};
  // The source's stems are numbered after this glyph's: hints of a
  // direction come before its links, so the stem numbers of this glyph's
  // links move up by the number of source hints.
  const int shh = source->hhints->count, svh = source->vhints->count;
  // With 2 hints and 1 link of its own, the link is stem 2; if the source brings 3 hints, it
  // becomes stem 5. Numbers below the old hint count stay the same.
  for (int i = 0; i < replace.count; ++i) {
    REPLACERECORD& r = replace.data[i];
    if (r.type == 1 && r.index >= hhints->count) r.index += shh;
    if (r.type == 2 && r.index >= vhints->count) r.index += svh;
  }
  const int oldHH = hhints->count, oldVH = vhints->count;
  for (int kind = 1; kind <= 2; ++kind) {
    const EXARRAY<SHINT>* src = source->Hints(kind);
    for (int i = 0; i < src->count; ++i) AddHint(kind, src->data + static_cast<size_t>(i) * layers);
    const EXARRAY<HLINK>* links = source->Links(kind);
    for (int i = 0; links && i < links->count; ++i) {
      HLINK l = links->data[i];
      l.node1 += offset;
      if (l.node2 >= 0) l.node2 += offset;
      AddLink(kind, l);
    }
  }
  // Stem number of source stem k of a direction in the merged numbering.
  auto mapStem = [&](int kind, int k) {
    // A direction is numbered in the order own hints, source hints, own links, source links. With
    // 2 own hints, 1 own link and 3 source hints, source stem 1 becomes 3 and source stem 3, its
    // first link, becomes 2 + 3 + 1 = 6. LinkCount already includes the appended links at this
    // point, hence the subtraction.
    const int myHints = kind == 1 ? oldHH : oldVH;
    const int myLinks = LinkCount(kind) - source->LinkCount(kind);
    const int srcHints = source->Hints(kind)->count;
    if (k < srcHints) return myHints + k;
    return myHints + srcHints + myLinks + (k - srcHints);
  };
  // The source's own blocks follow the record at offset with stems and nodes moved. A source
  // without a table gives one block that names all its stems.
  if (source->replace.count > 0) {
    for (int i = 0; i < source->replace.count; ++i) {
      REPLACERECORD r = source->replace.data[i];
      if (r.type == 1 || r.type == 2)
        r.index = mapStem(r.type, r.index);
      else if (r.type == 255)
        r.index = moveNode(r.index);
      *replace.GetAt(replace.count) = r;
    }
  } else {
    for (int k = 0; k < sh; ++k) *replace.GetAt(replace.count) = {1, mapStem(1, k)};
    for (int k = 0; k < sv; ++k) *replace.GetAt(replace.count) = {2, mapStem(2, k)};
  }
}

// Returns the index of the record, not a node. The size of the number is compared because points
// at the end of a contour are stored negative.
int GLYPHHINTS::FindReplacePoint(int node) const {
  for (int i = 0; i < replace.count; ++i)
    if (replace.data[i].type == 255 && std::abs(replace.data[i].index) == node) return i;
  return -1;
}

// Gives the index just after the last point at a lower node, which is where that point's block
// begins, or 0 when no point lies before the node.
int GLYPHHINTS::ReplaceInsertIndex(int node) const {
  int at = 0;
  for (int i = 0; i < replace.count; ++i)
    if (replace.data[i].type == 255 && std::abs(replace.data[i].index) < node) at = i + 1;
  return at;
}

// Searches a single block, as the walk stops at the next type 255 record. So from must be the
// first record after such a point; starting on the point itself finds nothing.
int GLYPHHINTS::FindReplaceRecord(int type, int index, int from) const {
  for (int i = std::max(from, 0); i < replace.count; ++i) {
    if (replace.data[i].type == 255) break;
    if (replace.data[i].type == type && replace.data[i].index == index) return i;
  }
  return -1;
}

// Links name nodes and the table names stems by number, so both fit a copy with any number of
// layers as long as its hints keep their order. A direction without links is skipped, which suits
// the newly made objects this is called on.
void GLYPHHINTS::CopyLinksAndTable(const GLYPHHINTS& src) {
  for (int kind = 1; kind <= 2; ++kind) {
    if (const EXARRAY<HLINK>* links = src.Links(kind)) {
      if (!LinksRef(kind)) LinksRef(kind) = new EXARRAY<HLINK>();
      LinksRef(kind)->Assign(links);
    }
  }
  replace.Assign(&src.replace);
}

// Returns a new one-layer object that the caller owns. A negative layer asks for a blend; without
// weights the result has links and table but no hints. A layer past the end is read as 0.
GLYPHHINTS* GLYPHHINTS::MakeInstance(int layer, const WEIGHTVECTOR* weights) const {
  auto* out = new GLYPHHINTS(1);
  out->CopyLinksAndTable(*this);
  if (layer < 0 && !weights) return out;
  if (layer >= layers) layer = 0;
  BlendInto(hhints, out->hhints, layers, layer, weights, false);
  BlendInto(vhints, out->vhints, layers, layer, weights, true);
  return out;
}

GLYPHHINTS* GLYPHHINTS::MakeDoubled() const {
  auto* out = new GLYPHHINTS(layers * 2);
  DoubleInto(hhints, out->hhints, layers);
  DoubleInto(vhints, out->vhints, layers);
  out->CopyLinksAndTable(*this);
  return out;
}

// n is the new number of layers, and pairs and t are as in ReduceInto. The caller owns the result.
GLYPHHINTS* GLYPHHINTS::MakeForRemovedMasters(int n, const int* pairs, double t) const {
  auto* out = new GLYPHHINTS(n);
  ReduceInto(hhints, out->hhints, layers, n, pairs, t);
  ReduceInto(vhints, out->vhints, layers, n, pairs, t);
  out->CopyLinksAndTable(*this);
  return out;
}

// Links and table hold no per-layer values, so reordering the two hint arrays is enough.
void GLYPHHINTS::ReorderLayers(const int* order) {
  ReorderIn(hhints, layers, order);
  ReorderIn(vhints, layers, order);
}

// ---------------------------------------------------------------------------
// Hints and the outline

bool GLYPH::HintToLink(HLINK& out, const GLYPH* glyph, const SHINT* hint, int kind, int layer) {
  // Reads the whole outline again for each call, which makes it right for a single hint but costly
  // in a loop; ConvertHintsToLinks and LayerLinks read the nodes once for all their hints.
  if (!glyph) return false;
  static thread_local LINK_NODES nodes;
  nodes.Read(*glyph);
  return HintToLinkOn(nodes, out, hint, kind, layer, true);
}

// Gathers hints and then links into buffers where layer l of stem s is entry s * 16 + l. Each
// buffer needs 16 entries for every stem that CountStems reports, and a stem can have at most 16
// layers. A link whose nodes are out of range is left out, so the counts given back can be lower
// than those of CountStems.
void GLYPH::CollectHints(const GLYPHHINTS* hints, const GLYPH* glyph, SHINT* hbuf, SHINT* vbuf, int* hn, int* vn,
                         bool normalise) {
  *hn = *vn = 0;
  if (!hints) return;
  const int L = hints->layers;
  // Links number the nodes of the outline proper, which sits in mask while the mask is shown in
  // its place.
  const CONTOUR* outline = glyph;
  if (glyph && glyph->maskShown && glyph->mask) outline = glyph->mask;
  for (int kind = 1; kind <= 2; ++kind) {
    SHINT* buf = kind == 1 ? hbuf : vbuf;
    int& n = kind == 1 ? *hn : *vn;
    const EXARRAY<SHINT>* arr = hints->Hints(kind);
    // One layer, most glyphs: a pair a stem, stored as it is.
    if (L == 1)
      for (int i = 0; i < arr->count; ++i, ++n) buf[n * 16] = arr->data[i];
    else
      for (int i = 0; i < arr->count; ++i, ++n)
        std::copy(arr->data + static_cast<size_t>(i) * L, arr->data + static_cast<size_t>(i + 1) * L, buf + n * 16);
    const EXARRAY<HLINK>* links = hints->Links(kind);
    for (int i = 0; links && i < links->count; ++i)
      if (LinkToHint(links->data[i], outline, buf + n * 16, kind)) ++n;
    if (!normalise) continue;
    for (int s = 0; s < n; ++s) {
      SHINT* h = buf + s * 16;
      const int w = h[0].width;
      // Turns stems with a negative width round: 120 with -30 becomes 90 with 30. Horizontal
      // widths of -20 and -21 stay, because there the sign marks a ghost hint. Layer 0 decides for
      // all layers, so they stay described from the same side.
      const bool flip = kind == 1 ? (w < 0 && w != -20 && w != -21) : w < 0;
      if (!flip) continue;
      for (int l = 0; l < L; ++l) {
        h[l].position = static_cast<int16_t>(h[l].position + h[l].width);
        h[l].width = static_cast<int16_t>(-h[l].width);
      }
    }
  }
}

namespace {

// A snapshot of a glyph's stems as coordinates, with links already resolved. It does not follow
// later edits, so it has to be collected again after hints or nodes change.
struct STEMS {
  std::vector<SHINT> h, v;
  int hn = 0, vn = 0;
  int layers = 1;

  void Collect(const GLYPH* g) {
    const GLYPHHINTS* hints = g->hints;
    int hc = 0, vc = 0;
    hints->CountStems(&hc, &vc, nullptr);
    layers = hints->layers;
    h.assign(static_cast<size_t>(std::max(hc, 16)) * 16, SHINT());
    v.assign(static_cast<size_t>(std::max(vc, 16)) * 16, SHINT());
    // The stems are taken as stored, without turning negative widths round; Overlap puts the edges
    // in order itself.
    GLYPH::CollectHints(hints, g, h.data(), v.data(), &hn, &vn, false);
    for (int kind = 1; kind <= 2; ++kind) trio[kind] = g->KeepsStem3(kind);
  }
  const SHINT* Stem(int kind, int j) const { return (kind == 1 ? h.data() : v.data()) + j * 16; }
  int Count(int kind) const { return kind == 1 ? hn : vn; }
  // The trio of a stem3 as read stays in one set.
  bool trio[3] = {};
  // Meeting in a single layer is enough to make two stems overlap.
  bool Overlaps(int kind, int a, int b) const {
    if (trio[kind]) return false;
    for (int l = 0; l < layers; ++l)
      if (Overlap(Stem(kind, a)[l], Stem(kind, b)[l])) return true;
    return false;
  }
};

}  // namespace

namespace {

// A list of stem indexes that keeps its first entries in place (most hint
// blocks are short) and spills to the heap beyond them.
struct STEMLIST {
  static constexpr int kInline = 32;
  int first[kInline];
  std::vector<int> rest;
  int n = 0;
  // Entries 0 to 31 lie in first, and entry 32 is rest[0]. At does not check its index against n.
  void Add(int v) {
    if (n < kInline)
      first[n] = v;
    else
      rest.push_back(v);
    ++n;
  }
  int At(int i) const { return i < kInline ? first[i] : rest[static_cast<size_t>(i - kInline)]; }
  void Clear() {
    n = 0;
    rest.clear();
  }
};

// Whether two stems of one direction that apply at the same time overlap:
// any two when the hints never change, else two of one block.
template <class Overlaps>
bool StemsConflict(const GLYPHHINTS* hints, const int count[3], Overlaps overlaps) {
  if (hints->replace.count == 0) {
    for (int kind = 1; kind <= 2; ++kind)
      for (int a = 0; a < count[kind]; ++a)
        for (int b = 0; b < a; ++b)
          if (overlaps(kind, a, b)) return true;
    return false;
  }
  STEMLIST block[3];
  for (int i = 0; i < hints->replace.count; ++i) {
    const REPLACERECORD& r = hints->replace.data[i];
    if (r.type == 255) {
      // A replacement point ends the block for both directions at once, so neither list may carry
      // over.
      block[1].Clear();
      block[2].Clear();
      continue;
    }
    if (r.type != 1 && r.type != 2) continue;
    // Records that name no existing stem are passed over, which also keeps the callback from
    // reading outside the stem arrays.
    if (r.index < 0 || r.index >= count[r.type]) continue;
    const STEMLIST& list = block[r.type];
    // The new stem is compared with those named before it in the block and added afterwards, so
    // each pair is tested once.
    for (int k = 0; k < list.n; ++k)
      if (overlaps(r.type, r.index, list.At(k))) return true;
    block[r.type].Add(r.index);
  }
  return false;
}

}  // namespace

// Tells whether the three stems of a direction can be kept together as one stem3. Both flags of
// the direction must be set, there must be exactly three stems without fractional values, none may
// be a ghost, and SortedStem3 must accept them in every layer.
bool GLYPH::KeepsStem3(int kind) const {
  const uint32_t wanted = kind == 1 ? (gfHStem3Read | gfWriterOption2) : (gfVStem3Read | gfWriterOption1);
  if ((flags & wanted) != wanted || !hints) return false;
  int hc = 0, vc = 0;
  hints->CountStems(&hc, &vc, nullptr);
  // The writer gives stems with fractions one by one.
  if ((kind == 1 ? hc : vc) != 3 || ExactStems(kind)) return false;
  std::vector<SHINT> h(static_cast<size_t>(std::max(hc, 1)) * 16), v(static_cast<size_t>(std::max(vc, 1)) * 16);
  int hn = 0, vn = 0;
  CollectHints(hints, this, h.data(), v.data(), &hn, &vn, true);
  const std::vector<SHINT>& stems = kind == 1 ? h : v;
  // Counted again after collecting, because CountStems includes links whose nodes may be out of
  // range and which then give no stem.
  if ((kind == 1 ? hn : vn) != 3) return false;
  SHINT trio[3][16];
  for (int i = 0; i < 3; ++i) {
    std::copy(stems.begin() + i * 16, stems.begin() + (i + 1) * 16, trio[i]);
    if (trio[i][0].width < 0) return false;  // a ghost stem
  }
  return SortedStem3(trio, hints->layers, kind == 2);
}

namespace {

// A stem's edges in order (as Overlap orders them).
struct EDGES {
  int16_t lo, hi;
};
[[gnu::always_inline]] inline EDGES EdgesOf(const SHINT& s) {
  // The sum is narrowed to 16 bits just as in Overlap, so the quick paths and the general one give
  // the same answer.
  const int16_t a = s.position, b = static_cast<int16_t>(s.position + s.width);
  return {std::min(a, b), std::max(a, b)};
}

// Whether any two stems of a direction of a one-layer glyph without links
// and without a table meet (the few there are, read where they are).
[[gnu::always_inline]] inline bool OneLayerPairsMeet(const GLYPHHINTS* h, int hc, int vc, const bool trio[3]) {
  const int count[3] = {0, hc, vc};
  for (int kind = 1; kind <= 2; ++kind) {
    if (trio[kind]) continue;
    const SHINT* hint = h->Hints(kind)->data;
    // Starting at 1 and comparing with lower numbers visits each pair once. With one layer the
    // hint's index is also its index in data.
    for (int a = 1; a < count[kind]; ++a) {
      const EDGES ea = EdgesOf(hint[a]);
      for (int b = 0; b < a; ++b) {
        const EDGES eb = EdgesOf(hint[b]);
        if (ea.lo <= eb.hi && eb.lo <= ea.hi) return true;
      }
    }
  }
  return false;
}

// Whether the stems of a one-layer glyph without links and with a table
// conflict, each stem's edges in order found once (as Overlap orders them) into lo and hi,
// which have room for hc + vc.
[[gnu::always_inline]] inline bool OneLayerConflicts(const GLYPHHINTS* h, int hc, int vc, const bool trio[3],
                                                     int16_t* lo, int16_t* hi) {
  const int count[3] = {0, hc, vc};
  for (int kind = 1; kind <= 2; ++kind) {
    const SHINT* hint = h->Hints(kind)->data;
    // Horizontal stems fill the first hc places of lo and hi, vertical ones the places after them.
    const size_t at = kind == 2 ? size_t(hc) : 0;
    for (int i = 0; i < count[kind]; ++i) {
      const int16_t a = hint[i].position, b = static_cast<int16_t>(hint[i].position + hint[i].width);
      lo[at + size_t(i)] = std::min(a, b);
      hi[at + size_t(i)] = std::max(a, b);
    }
  }
  auto overlaps = [lo, hi, hc, &trio](int kind, int a, int b) {
    const size_t at = kind == 2 ? size_t(hc) : 0;
    return !trio[kind] && lo[at + size_t(a)] <= hi[at + size_t(b)] && lo[at + size_t(b)] <= hi[at + size_t(a)];
  };
  // A block is held as one 64-bit mask per direction below, so a direction with more stems than
  // that goes through the lists of StemsConflict.
  if (hc > 64 || vc > 64) return StemsConflict(h, count, overlaps);
  // With a table, each block's stems of a direction as a mask: a stem
  // named in a block is tested against each one there before it, itself
  // among them (a stem twice in a block meets itself).
  // Each direction's edges at hand for the loop; a stem3 trio meets
  // nothing.
  uint64_t block[3] = {0, 0, 0};
  const uint32_t limit[3] = {0, uint32_t(hc), uint32_t(vc)};
  const int16_t* const los[3] = {nullptr, lo, lo + hc};
  const int16_t* const his[3] = {nullptr, hi, hi + hc};
  for (int i = 0; i < h->replace.count; ++i) {
    const REPLACERECORD& r = h->replace.data[i];
    if (r.type == 255) {
      block[1] = block[2] = 0;
      continue;
    }
    if (r.type != 1 && r.type != 2) continue;
    const uint32_t index = uint32_t(r.index);  // a negative one is out of range too
    if (index >= limit[r.type]) continue;
    uint64_t rest = block[r.type];
    block[r.type] = rest | uint64_t(1) << index;
    if (!rest || trio[r.type]) continue;
    const int16_t* const l = los[r.type];
    const int16_t* const u = his[r.type];
    const int16_t a = l[index], b = u[index];
    // Visits the set bits from the lowest up, as rest & (rest - 1) clears the lowest one: a mask
    // of 12 gives stem 2, becomes 8, gives stem 3 and is then 0.
    for (; rest; rest &= rest - 1) {
      const unsigned other = unsigned(__builtin_ctzll(rest));
      if (a <= u[other] && l[other] <= b) return true;
    }
  }
  return false;
}

// The same for more stems than the stack holds.
[[gnu::noinline]] bool ManyOneLayerConflicts(const GLYPHHINTS* h, int hc, int vc, const bool trio[3]) {
  const size_t stems = size_t(hc) + size_t(vc);
  std::vector<int16_t> lo(stems), hi(stems);
  return OneLayerConflicts(h, hc, vc, trio, lo.data(), hi.data());
}

}  // namespace

// Picks the cheapest way to the same answer. Without links the hint records can be compared where
// they are, with special paths for one layer; with links the coordinates must first be gathered
// from the nodes. A glyph without stems has no conflict.
bool GLYPH::HasHintConflicts() const {
  if (!hints) return false;
  const GLYPHHINTS* h = hints;
  const bool linked = h->LinkCount(1) != 0 || h->LinkCount(2) != 0;
  int hc = 0, vc = 0;
  if (linked)
    h->CountStems(&hc, &vc, nullptr);
  else {
    hc = h->hhints->count;
    vc = h->vhints->count;
  }
  if (hc + vc == 0) return false;
  // The trio of a stem3 as read overlaps by design.
  const bool trio[3] = {false, (flags & gfHStem3Read) && KeepsStem3(1), (flags & gfVStem3Read) && KeepsStem3(2)};
  if (!linked) {
    // Without links the stems are the hint records as they stand.
    const int L = h->layers;
    // One layer (most glyphs): one pair of hints to compare, their edges on
    // the stack for the usual few dozen.
    if (L == 1) {
      if (h->replace.count == 0) return OneLayerPairsMeet(h, hc, vc, trio);
      // The stack arrays hold 128 edges for both directions together, so larger glyphs take the
      // variant with heap storage.
      if (size_t(hc) + size_t(vc) > 128) return ManyOneLayerConflicts(h, hc, vc, trio);
      int16_t lo[128], hi[128];
      return OneLayerConflicts(h, hc, vc, trio, lo, hi);
    }
    const int count[3] = {0, hc, vc};
    return StemsConflict(h, count, [h, L, &trio](int kind, int a, int b) {
      if (trio[kind]) return false;
      const SHINT* sa = h->Hints(kind)->data + static_cast<size_t>(a) * L;
      const SHINT* sb = h->Hints(kind)->data + static_cast<size_t>(b) * L;
      for (int l = 0; l < L; ++l)
        if (Overlap(sa[l], sb[l])) return true;
      return false;
    });
  }
  STEMS st;
  st.Collect(this);
  // The limits come from the stems actually collected and not from CountStems, so that no table
  // record can lead to a stem that was never filled in.
  const int count[3] = {0, st.Count(1), st.Count(2)};
  return StemsConflict(hints, count,
                       [&st, &trio](int kind, int a, int b) { return !trio[kind] && st.Overlaps(kind, a, b); });
}

// True when every hint and link is named by at least one block. Records out of range are ignored,
// and a glyph without a table is never complete.
bool GLYPH::HasCompleteReplaceTable() const {
  if (!hints || hints->replace.count == 0) return false;
  int hc = 0, vc = 0;
  hints->CountStems(&hc, &vc, nullptr);
  const int count[3] = {0, hc, vc};
  if (hc <= 64 && vc <= 64) {
    // One bit per stem, a mask per direction.
    uint64_t used[3] = {0, 0, 0};
    for (int i = 0; i < hints->replace.count; ++i) {
      const REPLACERECORD& r = hints->replace.data[i];
      if ((r.type == 1 || r.type == 2) && r.index >= 0 && r.index < count[r.type])
        used[r.type] |= uint64_t(1) << r.index;
    }
    // Three stems give binary 111 and none gives 0. A count of 64 is handled apart because
    // shifting a 64-bit value by 64 is undefined in C++.
    auto all = [](int n) { return n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; };
    return used[1] == all(hc) && used[2] == all(vc);
  }
  // One mark per stem, horizontal ones first.
  const size_t stems = size_t(hc) + size_t(vc);
  // Up to 256 stems are marked on the stack, more of them on the heap.
  char few[256];
  std::vector<char> many;
  char* used = few;
  if (stems > sizeof few) {
    many.resize(stems);
    used = many.data();
  }
  std::fill(used, used + stems, char(0));
  for (int i = 0; i < hints->replace.count; ++i) {
    const REPLACERECORD& r = hints->replace.data[i];
    if ((r.type == 1 || r.type == 2) && r.index >= 0 && r.index < count[r.type])
      used[(r.type == 2 ? size_t(hc) : 0) + size_t(r.index)] = 1;
  }
  // An unmarked stem leaves a 0; reaching the end without finding one means the table is complete.
  return std::find(used, used + stems, char(0)) == used + stems;
}

namespace {

// A 64-bit key of an outline: layer and node counts, each node's type and
// open-contour mark and its points in every layer (selection, smoothness
// and marks left out: they do not change what is drawn). Never 0.
uint64_t OutlineKey(const CONTOUR& outline) {
  // Each value goes in whole: multiplied in, its high bits folded down. A
  // record goes in as its header (whose point count gives its length) with
  // its first point, then eight bytes (two points) at a time.
  uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&h](uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
  };
  mix(uint32_t(outline.layers));
  mix(uint32_t(outline.nodeCount));
  const uint8_t* at = reinterpret_cast<const uint8_t*>(outline.buffer);
  // Without a buffer the end equals the start, so neither loop runs and the key depends on the two
  // counts alone.
  const uint8_t* end = at + (outline.buffer ? outline.used : 0);
  int i = 0;
  // One-layer records of one point or three (most of any outline) at their
  // fixed sizes: the same values go in as below.
  if (outline.layers == 1)
    for (; i < outline.nodeCount && at < end; ++i) {
      uint16_t header;
      // Points follow a 2-byte header, so they need not be aligned for 4 or 8 byte reads; copying
      // the bytes avoids that demand.
      std::memcpy(&header, at, 2);
      const int points = header & 0x0F;
      // Leaves the quick loop at the first record of another size. The general loop goes on from
      // the same node and position, so the key is the same as if it had read the whole outline. A
      // change to what is mixed in must be made in both loops.
      if (points != 1 && points != 3) break;
      uint32_t first;
      std::memcpy(&first, at + 2, 4);
      // The low byte of the header and the open mark are kept and other header bits dropped. The
      // first point starts at bit 16, so the two do not run into each other unless the open mark
      // lies above bit 15, which a 16-bit header cannot hold.
      mix(uint64_t(header & (0xFF | nOPEN)) | uint64_t(first) << 16);
      if (points == 3) {
        uint64_t v;
        std::memcpy(&v, at + 6, 8);
        mix(v);
      }
      at += 2 + 4 * points;
    }
  for (; i < outline.nodeCount && at < end; ++i) {
    const uint16_t header = reinterpret_cast<const NODE*>(at)->header;
    const uint8_t* p = at + 2;
    const uint8_t* pointsEnd = at + NODE::Size(header, outline.layers);
    uint32_t first = 0;
    if (p < pointsEnd) {
      std::memcpy(&first, p, 4);
      p += 4;
    }
    mix(uint64_t(header & (0xFF | nOPEN)) | uint64_t(first) << 16);
    for (; p + 8 <= pointsEnd; p += 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      mix(v);
    }
    // Points take four bytes each, so an odd number of remaining points leaves one that does not
    // fill an eight-byte step.
    if (p < pointsEnd) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      mix(v);
    }
    at = pointsEnd;
  }
  return h ? h : 1;
}

bool HasHintsOrLinks(const GLYPH& g) { return g.Present(2 | 4 | 256 | 512); }

// The outline proper, also while the mask is shown in its place.
const CONTOUR& OwnOutline(const GLYPH& g) {
  if (g.maskShown && g.mask) return *g.mask;
  return g;
}

}  // namespace

// Remembers the outline by its key when the glyph has nodes, no components and neither hints nor
// links; otherwise 0 is stored, which UnhintedAsRead takes as not marked.
void GLYPH::MarkReadWithoutHints() {
  const bool composite = components && components->count > 0;
  unhintedReadKey = nodeCount > 0 && !composite && !HasHintsOrLinks(*this) ? OutlineKey(OwnOutline(*this)) : 0;
}

// The key is worked out last, after the cheap tests, since it walks the whole outline. Adding a
// hint, a component or moving a point makes the answer false; undoing that makes it true again.
bool GLYPH::UnhintedAsRead() const {
  return unhintedReadKey != 0 && !(components && components->count > 0) && !HasHintsOrLinks(*this) &&
         OutlineKey(OwnOutline(*this)) == unhintedReadKey;
}

// Unlike MarkReadWithoutHints this pays no attention to hints, so hinting the glyph later does not
// end the match in TrueTypeAsRead.
void GLYPH::MarkReadFromTrueType() {
  const bool composite = components && components->count > 0;
  trueTypeReadKey = nodeCount > 0 && !composite ? OutlineKey(OwnOutline(*this)) : 0;
}

bool GLYPH::TrueTypeAsRead() const {
  return trueTypeReadKey != 0 && !(components && components->count > 0) &&
         OutlineKey(OwnOutline(*this)) == trueTypeReadKey;
}

namespace {

// RoundToShort(v / 65536.0) of a 16.16 value, in integers: v / 65536 - 1/2
// is exact in a double, and its ceiling is a shift of v + 32767.
int16_t RoundFixedToShort(int32_t v) { return int16_t(uint16_t(uint32_t((int64_t(v) + 32767) >> 16))); }

}  // namespace

// Takes two 16.16 values per point, x first, in the order of the node records. They are kept only
// if each rounds to the stored coordinate and at least one has a fraction. Earlier exact points
// are dropped in any case, also when false is returned.
bool GLYPH::SetExactPoints(std::vector<int32_t> xy) {
  exactPoints.reset();
  if (layers != 1 || (components && components->count > 0) || (maskShown && mask)) return false;
  size_t at = 0;
  bool fractional = false;
  // The records in order, without building the node index.
  const uint16_t* record = buffer;
  for (int i = 0; i < nodeCount; ++i) {
    if (!record) return false;
    const NODE* n = reinterpret_cast<const NODE*>(record);
    record += n->Size(1) / 2;
    for (int p = 0; p < n->PointCount(); ++p, at += 2) {
      if (at + 1 >= xy.size()) return false;
      for (int c = 0; c < 2; ++c) {
        const int32_t v = xy[at + size_t(c)];
        // The rounding sends a half down: 100.5 is 6586368, and (6586368 + 32767) >> 16 is 100, so
        // the stored coordinate must be 100 and not 101.
        if (RoundFixedToShort(v) != (c == 0 ? n->X(p, 0, 1) : n->Y(p, 0, 1))) return false;
        fractional = fractional || (v & 0xFFFF) != 0;
      }
    }
  }
  // Values left over mean that the list belongs to another outline. When all are whole numbers the
  // stored points already say everything.
  if (at != xy.size() || !fractional) return false;
  auto kept = std::make_shared<EXACTPOINTS>();
  // Ties the values to the outline as it is now; ExactPoints compares this key before it hands
  // them out.
  kept->key = OutlineKey(*this);
  kept->xy = std::move(xy);
  exactPoints = std::move(kept);
  return true;
}

// Returns null as soon as the outline differs from the one the values were set for. The key is
// worked out anew on each call, so ask once and walk the result, as ExactPointsByPlace does.
const int32_t* GLYPH::ExactPoints() const {
  if (!exactPoints || layers != 1 || (components && components->count > 0) || OutlineKey(*this) != exactPoints->key)
    return nullptr;
  return exactPoints->xy.data();
}

namespace {
bool StemsStillFit(const GLYPH& g);
}  // namespace

// ExactPoints and ExactStems refuse stale data on their own. Dropping it here also means that it
// does not come back if a later edit happens to restore the old outline or hints.
void GLYPH::DropStaleExactPoints() {
  if (exactPoints && !ExactPoints()) exactPoints.reset();
  if (exactStems && !StemsStillFit(*this)) exactStems.reset();
}

namespace {

// The whole-unit hint of an exact one: each edge rounded once.
SHINT RoundedStem(int32_t position, int32_t width) {
  SHINT s;
  const int32_t bottom = RoundToLong(position / 65536.0);
  s.position = int16_t(bottom);
  // The far edge is rounded and the width taken as the difference, so both edges land on the
  // nearest unit. Position 10.4 and width 20.4 end at 30.8, giving position 10 and width 31 - 10 =
  // 21, not 20. The sum is made in 64 bits so that it cannot overflow.
  s.width = int16_t(RoundToLong((int64_t(position) + width) / 65536.0) - bottom);
  return s;
}

}  // namespace

// Takes a 16.16 position and width for each hint, in hint order. Links have no place in such a
// list, so a glyph with links is refused. The counts must match, each pair must round to its
// stored hint, and at least one value must have a fraction; otherwise nothing is kept and the
// earlier values are gone.
bool GLYPH::SetExactStems(std::vector<int32_t> h, std::vector<int32_t> v) {
  exactStems.reset();
  if (layers != 1 || !hints || hints->layers != 1 || hints->LinkCount(1) || hints->LinkCount(2)) return false;
  auto kept = std::make_shared<EXACTSTEMS>();
  bool fractional = false;
  for (int kind = 1; kind <= 2; ++kind) {
    std::vector<int32_t>& xy = kind == 1 ? h : v;
    const int count = hints->HintCount(kind);
    if (xy.size() != 2 * size_t(count)) return false;
    for (int i = 0; i < count; ++i) {
      const SHINT* stored = hints->Hint(kind, i);
      const SHINT r = RoundedStem(xy[2 * size_t(i)], xy[2 * size_t(i) + 1]);
      if (r.position != stored->position || r.width != stored->width) return false;
      fractional = fractional || (xy[2 * size_t(i)] & 0xFFFF) != 0 || (xy[2 * size_t(i) + 1] & 0xFFFF) != 0;
      // The rounded hints are stored beside the exact ones so that StemsStillFit can compare them
      // with the glyph's hints later.
      kept->rounded[kind - 1].push_back(*stored);
    }
    kept->exact[kind - 1] = std::move(xy);
  }
  if (!fractional) return false;
  exactStems = std::move(kept);
  return true;
}

namespace {

// Whether the glyph's hints are still the ones its exact stems were kept for.
bool StemsStillFit(const GLYPH& g) {
  // Compares hint by hint in order, so removing, moving or reordering hints makes the exact values
  // stale.
  const GLYPHHINTS* hints = g.hints;
  if (!g.exactStems || g.layers != 1 || !hints || hints->layers != 1 || hints->LinkCount(1) || hints->LinkCount(2))
    return false;
  for (int k = 1; k <= 2; ++k) {
    const std::vector<SHINT>& rounded = g.exactStems->rounded[k - 1];
    if (size_t(hints->HintCount(k)) != rounded.size()) return false;
    for (size_t i = 0; i < rounded.size(); ++i) {
      const SHINT* stored = hints->Hint(k, int(i));
      if (stored->position != rounded[i].position || stored->width != rounded[i].width) return false;
    }
  }
  return true;
}

}  // namespace

// The result holds position and width of hint i at 2 * i and 2 * i + 1. Null is also returned for
// a direction without stems, even when the other one has exact values.
const int32_t* GLYPH::ExactStems(int kind) const {
  if (!exactStems || kind < 1 || kind > 2 || !StemsStillFit(*this) || exactStems->exact[kind - 1].empty())
    return nullptr;
  return exactStems->exact[kind - 1].data();
}

namespace {

// Packs x above y. Going through 16 bits keeps a negative y from spilling into x: -1 and 2 give
// 0xFFFF0002. Negative numbers therefore sort after positive ones, which does not matter as long
// as sorting and searching use the same key.
uint32_t PlaceKey(int x, int y) { return uint32_t(uint16_t(x)) << 16 | uint16_t(y); }

}  // namespace

// Lists the exact positions by the rounded place they belong to and not by point number. The list
// can therefore be applied with SetExactPointsByPlace after nodes were added, removed or
// reordered. The result is sorted by place and empty when there are no valid exact points.
std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> GLYPH::ExactPointsByPlace() const {
  std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> places;
  const int32_t* xy = ExactPoints();
  if (!xy) return places;
  for (int i = 0; i < nodeCount; ++i) {
    const NODE* n = GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p, xy += 2)
      places.push_back({PlaceKey(n->X(p, 0, 1), n->Y(p, 0, 1)), {xy[0], xy[1]}});
  }
  std::sort(places.begin(), places.end());
  // Points that share both the place and the exact position become one entry and stay usable.
  // Equal places that remain next to each other now differ in their exact position.
  places.erase(std::unique(places.begin(), places.end()), places.end());
  // A place held by two positions tells neither.
  std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> single;
  for (size_t k = 0; k < places.size(); ++k) {
    const bool shared = (k > 0 && places[k - 1].first == places[k].first) ||
                        (k + 1 < places.size() && places[k + 1].first == places[k].first);
    if (!shared) single.push_back(places[k]);
  }
  return single;
}

// The list must be sorted by place, as ExactPointsByPlace returns it. A point whose place is not
// listed gets its whole coordinate, and SetExactPoints then checks the lot; if no fraction was
// found, nothing is kept. An empty list returns at once and leaves existing exact points alone.
void GLYPH::SetExactPointsByPlace(const std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>>& places) {
  if (places.empty() || layers != 1) return;
  std::vector<int32_t> xy;
  for (int i = 0; i < nodeCount; ++i) {
    const NODE* n = GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) {
      const int x = n->X(p, 0, 1), y = n->Y(p, 0, 1);
      const auto at = std::lower_bound(places.begin(), places.end(), PlaceKey(x, y),
                                       [](const auto& e, uint32_t key) { return e.first < key; });
      const bool found = at != places.end() && at->first == PlaceKey(x, y);
      xy.push_back(found ? at->second.first : x * 65536);
      xy.push_back(found ? at->second.second : y * 65536);
    }
  }
  SetExactPoints(std::move(xy));
}

void GLYPH::UpdateHintReplaceFlags() { UpdateHintReplaceFlags(HasHintConflicts()); }

void GLYPH::UpdateHintReplaceFlags(bool conflicts) {
  // The two flags exclude each other: a conflict wins, and gfHintReplace is set only for a table
  // free of conflicts. Both are cleared first, so a glyph without hints ends up with neither.
  flags &= ~(gfHintConflict | gfHintReplace);
  if (!hints) return;
  if (conflicts)
    flags |= gfHintConflict;
  else if (hints->replace.count > 0)
    flags |= gfHintReplace;
}

namespace {

// The work context of the automatic hint replacement.
class REPLACEBUILDER {
 public:
  // The stems are read once here, so the glyph's nodes and stems must stay unchanged while the
  // builder works. Its table may be cleared or rewritten meanwhile.
  REPLACEBUILDER(GLYPH* g) : glyph(g), L(g->layers) { stems.Collect(g); }

  GLYPH* glyph;
  int L;
  STEMS stems;
  bool changed = false;
  int current = 0;
  int contourStart = 0;
  // The node range of the block being filled: rangeStart is its first node and rangeEnd is one
  // past the last node that may be looked at.
  int rangeStart = 1;
  int rangeEnd = 0;
  // The stems of the block being filled; output collects the finished blocks with their
  // replacement points.
  std::vector<REPLACERECORD> block;
  std::vector<REPLACERECORD> output;
  std::vector<char> touched[3];
  int touchedEnd = -1;

  // The node must be on one of the two edges in every layer, though not necessarily on the same
  // edge in each.
  bool LiesOn(int node, int kind, int j) const {
    const SHINT* s = stems.Stem(kind, j);
    for (int l = 0; l < L; ++l) {
      const int c = Coord(glyph, node, l, kind);
      if (c != s[l].position && c != s[l].position + s[l].width) return false;
    }
    return true;
  }

  // A stem counts as present when a stem of the block has the same span in at least one layer, so
  // two equal stems do not both go in.
  bool InBlock(int kind, int j) const {
    const SHINT* s = stems.Stem(kind, j);
    for (const REPLACERECORD& r : block) {
      if (r.type != kind) continue;
      const SHINT* b = stems.Stem(kind, r.index);
      for (int l = 0; l < L; ++l)
        if (SHINT::SameSpan(b[l], s[l])) return true;
    }
    return false;
  }

  // Adds stem j of a direction; false when refused.
  bool Add(int kind, int j, bool commit) {
    // Returning false asks Process to close the block and start a new one. True means that no new
    // block is needed, which is not the same as the stem having been added: in a conflict it may
    // have been left out or have replaced another stem.
    int conflict = -1;
    for (size_t k = 0; k < block.size() && conflict < 0; ++k)
      if (block[k].type == kind && stems.Overlaps(kind, j, block[k].index)) conflict = static_cast<int>(k);
    if (conflict < 0) {
      block.push_back({static_cast<uint16_t>(kind), j});
      return true;
    }
    if (!commit) return false;
    // A conflict can be settled inside the block just when the current node already lies on some
    // stem of the same direction there. A node with no stem yet needs the new one, so the block
    // has to end.
    bool through = false;
    for (const REPLACERECORD& r : block)
      if (r.type == kind && LiesOn(current, kind, r.index)) through = true;
    if (!through) return false;
    const int cj = block[static_cast<size_t>(conflict)].index;
    // An earlier node of the block has used the conflicting stem, so that one must stay and stem j
    // is left out.
    for (int n = current - 1; n >= rangeStart && n >= 0; --n)
      if (LiesOn(n, kind, cj)) return true;
    // Otherwise the following nodes decide: if one on the conflicting stem comes first, that stem
    // stays; if one on stem j comes first, j takes its place in the block.
    for (int n = current + 1; n < rangeEnd; ++n) {
      if (LiesOn(n, kind, cj)) break;
      if (LiesOn(n, kind, j)) {
        block[static_cast<size_t>(conflict)].index = j;
        return true;
      }
    }
    return true;
  }

  // Before the block is written it is filled up with each stem that overlaps nothing in it, so
  // stems without a conflict stay active across blocks. The point that starts the next block
  // follows. When a contour is being closed, that point is the contour's end node, stored
  // negative.
  void CloseBlock(int node, bool closing) {
    for (int kind = 1; kind <= 2; ++kind) {
      for (int j = 0; j < stems.Count(kind); ++j) {
        if (InBlock(kind, j)) continue;
        bool free = true;
        for (const REPLACERECORD& r : block)
          if (r.type == kind && stems.Overlaps(kind, j, r.index)) free = false;
        if (free) block.push_back({static_cast<uint16_t>(kind), j});
      }
    }
    output.insert(output.end(), block.begin(), block.end());
    int at = node;
    if (closing) at = -glyph->GetContourEnd(node);
    output.push_back({255, at});
    block.clear();
  }

  // Whether some node before rangeEnd lies on stem j of a direction. The
  // nodes and stems stay while the builder works, so the answers are kept
  // until rangeEnd changes.
  bool Touched(int kind, int j) {
    if (touchedEnd != rangeEnd) {
      touchedEnd = rangeEnd;
      for (int k = 1; k <= 2; ++k) {
        touched[k].assign(static_cast<size_t>(stems.Count(k)), 0);
        for (int i = 0; i < stems.Count(k); ++i)
          for (int n = 0; n < rangeEnd && !touched[k][static_cast<size_t>(i)]; ++n)
            touched[k][static_cast<size_t>(i)] = LiesOn(n, k, i);
      }
    }
    return touched[kind][static_cast<size_t>(j)] != 0;
  }

  // Stems without a node before rangeEnd are not reached by the walk over the nodes. They are put
  // in where there is room; a refusal is ignored, because no node depends on them.
  void AddUntouched(int kind) {
    // Most stems have a node on them: the kept answer spares those the
    // search of the block.
    for (int j = 0; j < stems.Count(kind); ++j)
      if (!Touched(kind, j) && !InBlock(kind, j)) Add(kind, j, false);
  }

  // Puts the stems that a node lies on into the block. If one is refused, the block is closed at
  // this node and the same node is processed again for the new block, this time not as the closing
  // one.
  void Process(int node, bool closing) {
    current = node;
    for (int kind = 1; kind <= 2; ++kind) {
      for (int j = 0; j < stems.Count(kind); ++j) {
        if (!LiesOn(node, kind, j) || InBlock(kind, j)) continue;
        if (Add(kind, j, true)) continue;
        changed = true;
        CloseBlock(node, closing);
        rangeStart = node;
        Process(node, false);
        // The inner call works on the same node and may have added further stems to the new block;
        // the InBlock test then skips them as this loop goes on.
        current = node;
      }
      AddUntouched(kind);
    }
  }

  // Builds one block for the nodes a to b - 1 and leaves it in block, without writing to output.
  // The range is fixed by the caller, so a refused stem is left out and does not split the block.
  void ProcessRange(int a, int b) {
    rangeStart = a;
    rangeEnd = b;
    block.clear();
    for (int n = a; n < b; ++n) {
      current = n;
      for (int kind = 1; kind <= 2; ++kind)
        for (int j = 0; j < stems.Count(kind); ++j)
          if (LiesOn(n, kind, j) && !InBlock(kind, j)) Add(kind, j, true);
    }
    for (int kind = 1; kind <= 2; ++kind) AddUntouched(kind);
  }
};

}  // namespace

// Builds the table anew by walking the nodes in order. At the start of each further contour the
// previous contour's first node is processed once more as its closing node, because the outline
// returns to it there.
void GLYPH::BuildHintReplacement() {
  if (nodeCount == 0 || !hints) return;
  hints->ClearReplaceTable();
  REPLACEBUILDER b(this);
  b.rangeStart = 1;
  b.contourStart = 0;
  b.rangeEnd = nodeCount;
  for (int n = 0; n < nodeCount; ++n) {
    if (n > 0 && GetNode(n)->Type() == nMOVE) {
      b.Process(b.contourStart, true);
      b.contourStart = n;
    }
    b.Process(n, false);
  }
  // The last contour has no move node after it and is closed here, unless it is a single node.
  if (GetContourEnd(b.contourStart) > b.contourStart) b.Process(b.contourStart, true);
  // If no block ever had to be closed, the stems fit together as they are and the table stays
  // empty.
  if (b.changed) {
    b.CloseBlock(b.current, false);
    // CloseBlock always ends with a replacement point. After the last block nothing follows, so
    // that point is taken off again.
    b.output.pop_back();
    for (const REPLACERECORD& r : b.output) *hints->replace.GetAt(hints->replace.count) = r;
  }
  UpdateHintReplaceFlags();
}

// Splits the block that covers node and returns the index of the first record after the new point,
// or -1 for a node out of range, for node 0 and for a node that already has a point. Only the part
// from node on is rebuilt; the stems listed before it stay as they were.
int GLYPH::InsertReplacementPoint(int node) {
  if (!hints || node <= 0 || node >= nodeCount) return -1;
  EXARRAY<REPLACERECORD>& t = hints->replace;
  REPLACEBUILDER b(this);
  int at = -1, prev = 0;
  for (int i = 0; i < t.count; ++i) {
    if (t.data[i].type != 255) continue;
    const int abs = std::abs(t.data[i].index);
    if (abs == node) return -1;  // already a replacement point
    // Points are expected in ascending node order, so the first one beyond node marks the end of
    // the block to split.
    if (abs > node && prev < node) {
      at = i;
      break;
    }
    prev = abs;
  }
  std::vector<REPLACERECORD> out(t.data, t.data + t.count);
  int result;
  if (at < 0) {
    // An empty table means that all stems apply everywhere, so the part before node needs a block
    // of its own first.
    if (out.empty()) {
      b.ProcessRange(0, node);
      out = b.block;
    }
    b.ProcessRange(node, nodeCount);
    result = static_cast<int>(out.size()) + 1;
    out.push_back({255, node});
    out.insert(out.end(), b.block.begin(), b.block.end());
  } else {
    int next = nodeCount;
    for (int i = at; i < t.count; ++i)
      if (t.data[i].type == 255) {
        next = std::abs(t.data[i].index);
        break;
      }
    b.ProcessRange(node, next);
    std::vector<REPLACERECORD> ins = {{255, node}};
    ins.insert(ins.end(), b.block.begin(), b.block.end());
    // Goes in just before the record of the next point, which ends the new block.
    out.insert(out.begin() + at, ins.begin(), ins.end());
    result = at + 1;
  }
  // The table is refilled from out, which is a copy, so resetting the count first loses nothing.
  t.count = 0;
  for (const REPLACERECORD& r : out) *t.GetAt(t.count) = r;
  UpdateHintReplaceFlags();
  return result;
}

// Replaces the blocks on both sides of the point with one built for their joint range. With points
// at nodes 10, 20 and 30, removing 20 rebuilds the nodes 10 to 29. The argument is a record index,
// and a record that is not a point is left alone.
void GLYPH::RemoveReplacementPoint(int record) {
  if (!hints || record < 0 || record >= hints->replace.count) return;
  EXARRAY<REPLACERECORD>& t = hints->replace;
  if (t.data[record].type != 255) return;
  int prev = -1, next = t.count;
  for (int i = record - 1; i >= 0; --i)
    if (t.data[i].type == 255) {
      prev = i;
      break;
    }
  for (int i = record + 1; i < t.count; ++i)
    if (t.data[i].type == 255) {
      next = i;
      break;
    }
  const int a = prev < 0 ? 0 : std::abs(t.data[prev].index);
  const int b = next >= t.count ? nodeCount : std::abs(t.data[next].index);
  REPLACEBUILDER builder(this);
  builder.ProcessRange(a, b);
  // Keeps the records up to and including the previous point; with prev = -1 this copies nothing
  // and the new block comes first.
  std::vector<REPLACERECORD> out(t.data, t.data + prev + 1);
  out.insert(out.end(), builder.block.begin(), builder.block.end());
  out.insert(out.end(), t.data + next, t.data + t.count);
  // Only replacement points between blocks make sense; a table that is one
  // block is no replacement at all.
  bool any255 = false;
  for (const REPLACERECORD& r : out) any255 |= r.type == 255;
  t.count = 0;
  if (any255)
    for (const REPLACERECORD& r : out) *t.GetAt(t.count) = r;
  UpdateHintReplaceFlags();
}

// ---------------------------------------------------------------------------
// GLYPHGUIDES

GLYPHGUIDES::GLYPHGUIDES(int layerCount)
    : layers(layerCount), selection{-1, -1}, hguides(NewShintArray(layerCount)), vguides(NewShintArray(layerCount)) {}

GLYPHGUIDES::~GLYPHGUIDES() { Clear(); }

// The entries are owned by this object; null ones stand for guides without a name and need no test
// before delete.
void GLYPHGUIDES::ClearNames() {
  for (EXARRAY<GUIDENAME*>* names : {&hnames, &vnames}) {
    for (int i = 0; i < names->count; ++i) delete names->data[i];
    names->count = 0;
    names->Compact(false);
  }
}

// Leaves both guide arrays null, to be made again by Assign.
void GLYPHGUIDES::Clear() {
  delete hguides;
  delete vguides;
  hguides = vguides = nullptr;
  ClearNames();
}

void GLYPHGUIDES::Assign(const GLYPHGUIDES* src) {
  // Without this test ClearNames would delete the very names that are copied below.
  if (src == this) return;
  if (!hguides) hguides = NewShintArray(layers);
  if (!vguides) vguides = NewShintArray(layers);
  ClearNames();
  if (!src) {
    hguides->count = 0;
    vguides->count = 0;
    return;
  }
  layers = src->layers;
  hguides->Assign(src->hguides);
  vguides->Assign(src->vguides);
  const EXARRAY<GUIDENAME*>* from[2] = {&src->hnames, &src->vnames};
  EXARRAY<GUIDENAME*>* to[2] = {&hnames, &vnames};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < from[k]->count; ++i) {
      // Each object deletes its own names, so a copy needs new records and not the same pointers.
      const GUIDENAME* n = from[k]->data[i];
      *to[k]->GetAt(to[k]->count) = n ? new GUIDENAME(*n) : nullptr;
    }
}

namespace {

// A guide without a name: no record, or one never given a name or number
// (such entries are not even written to a document).
bool IsUnnamed(const GUIDENAME* n) { return !n || (!n->name[0] && n->number == -1); }

}  // namespace

// Compares guides in order and in all layers, then the names. The name lists may differ in length:
// entries missing from the shorter one count as unnamed, and an unnamed guide equals another
// unnamed one whatever way that is expressed.
bool GLYPHGUIDES::Equals(const GLYPHGUIDES& o) const {
  if (layers != o.layers) return false;
  const EXARRAY<SHINT>* a[2] = {hguides, vguides};
  const EXARRAY<SHINT>* b[2] = {o.hguides, o.vguides};
  for (int k = 0; k < 2; ++k) {
    if (a[k]->count != b[k]->count) return false;
    for (int i = 0; i < a[k]->count * layers; ++i)
      if (a[k]->data[i].position != b[k]->data[i].position || a[k]->data[i].width != b[k]->data[i].width) return false;
  }
  const EXARRAY<GUIDENAME*>* na[2] = {&hnames, &vnames};
  const EXARRAY<GUIDENAME*>* nb[2] = {&o.hnames, &o.vnames};
  for (int k = 0; k < 2; ++k) {
    const int n = std::max(na[k]->count, nb[k]->count);
    for (int i = 0; i < n; ++i) {
      const GUIDENAME* x = i < na[k]->count ? na[k]->data[i] : nullptr;
      const GUIDENAME* y = i < nb[k]->count ? nb[k]->data[i] : nullptr;
      if (IsUnnamed(x) || IsUnnamed(y)) {
        if (IsUnnamed(x) != IsUnnamed(y)) return false;
        continue;
      }
      // The comparison is bounded by the size of the name field, so a name that fills it without a
      // terminator is not read past its end.
      if (x->number != y->number || std::strncmp(x->name, y->name, sizeof x->name) != 0) return false;
    }
  }
  return true;
}

// A null name is stored at the guide's own index, since entry i of the name list belongs to guide
// i.
int GLYPHGUIDES::AddGuide(int kind, const SHINT* values) {
  EXARRAY<SHINT>* arr = Guides(kind);
  SHINT* d = arr->GetAt(arr->count);
  for (int l = 0; l < layers; ++l) d[l] = values[l];
  EXARRAY<GUIDENAME*>& names = kind == 1 ? hnames : vnames;
  *names.GetAt(arr->count - 1) = nullptr;
  return arr->count - 1;
}

namespace {

// Appends copies, so the target list must be empty for names and guides to keep the same indexes.
void CopyNames(const EXARRAY<GUIDENAME*>& from, EXARRAY<GUIDENAME*>& to) {
  for (int i = 0; i < from.count; ++i) *to.GetAt(to.count) = from.data[i] ? new GUIDENAME(*from.data[i]) : nullptr;
}

}  // namespace

// The caller owns the new one-layer object. A negative layer needs weights; without them the
// result has neither guides nor names.
GLYPHGUIDES* GLYPHGUIDES::MakeInstance(int layer, const WEIGHTVECTOR* weights) const {
  auto* out = new GLYPHGUIDES(1);
  if (layer < 0 && !weights) return out;
  if (layer >= layers) layer = 0;
  BlendInto(hguides, out->hguides, layers, layer, weights, false);
  BlendInto(vguides, out->vguides, layers, layer, weights, true);
  CopyNames(hnames, out->hnames);
  CopyNames(vnames, out->vnames);
  return out;
}

GLYPHGUIDES* GLYPHGUIDES::MakeDoubled() const {
  auto* out = new GLYPHGUIDES(layers * 2);
  DoubleInto(hguides, out->hguides, layers);
  DoubleInto(vguides, out->vguides, layers);
  CopyNames(hnames, out->hnames);
  CopyNames(vnames, out->vnames);
  return out;
}

// Guides are reduced in the same way as hints, with n, pairs and t as in ReduceInto. Names belong
// to whole guides and not to layers, so they are copied unchanged.
GLYPHGUIDES* GLYPHGUIDES::MakeForRemovedMasters(int n, const int* pairs, double t) const {
  auto* out = new GLYPHGUIDES(n);
  ReduceInto(hguides, out->hguides, layers, n, pairs, t);
  ReduceInto(vguides, out->vguides, layers, n, pairs, t);
  CopyNames(hnames, out->hnames);
  CopyNames(vnames, out->vnames);
  return out;
}

void GLYPHGUIDES::ReorderLayers(const int* order) {
  ReorderIn(hguides, layers, order);
  ReorderIn(vguides, layers, order);
}

// Keeps a change open for the lifetime of this object, so that EndChange also runs when the scope
// is left early. The glyph must outlive it. Whether there is something to close is settled here,
// as a glyph without hints opens nothing.
HINTCHANGE::HINTCHANGE(GLYPH* g) : g_(g), open_(g && g->hints) {
  if (open_) g_->hints->BeginChange(g_);
}

// The hints are tested again because they may have been removed from the glyph while the change
// was open.
HINTCHANGE::~HINTCHANGE() {
  if (open_ && g_->hints) g_->hints->EndChange(g_);
}
