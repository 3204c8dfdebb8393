// Contour direction (reversal of one contour, with a node index map) and the
// order of contours in the outline.
#include "geometry/contours/contour_direction.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "geometry/contours/outline_edit.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/contour_direction.h"

using outline_edit::SamePoint0;

namespace {

// The records of nodes first to last of `g` in order, read straight
// through the node buffer (node first found by its index).
void NodeRecords(const GLYPH* g, int first, int last, std::vector<const NODE*>* nodes) {
  nodes->clear();
  const NODE* n = last >= first ? g->GetNode(first) : nullptr;
  if (!n) return;
  nodes->resize(size_t(last - first + 1));
  const int L = g->layers;
  for (const NODE*& at : *nodes) {
    at = n;
    n = reinterpret_cast<const NODE*>(reinterpret_cast<const uint16_t*>(n) + n->Size(L) / 2);
  }
}

// Appends to `out` the nodes of the contour from node s to node e of `g`
// in the other direction, and gives map[k] for each of its nodes k: its
// place in `out` plus `base` (what those nodes will be numbered from).
// `nodes[k - from]` is the record of node k.
// Of kLayers layers when that is not 0 (one-layer outlines, most of them,
// read and write their points at fixed places), else of the glyph's.
template <int kLayers>
void AppendReversedContourOf(const GLYPH* g, int s, int e, const std::vector<const NODE*>& nodes, int from,
                             CONTOUR* out, int* map, int base) {
  const int L = kLayers ? kLayers : g->layers;
  const int first = out->nodeCount;
  // One-layer records of the loop below are written in place at the end of
  // `out`'s buffer while it has room (`pending` of them, the last at
  // `lastAt`), and `out` is told of them before anything else appends.
  uint16_t* at = nullptr;
  uint16_t* end = nullptr;
  uint16_t* lastAt = nullptr;
  int pending = 0;
  auto resume = [&] {
    at = end = nullptr;
    if (kLayers == 1 && !out->error && out->buffer && !(out->indexValid && out->nodeIndex)) {
      at = out->buffer + out->used / 2;
      end = out->buffer + out->capacity / 2;
    }
  };
  auto flush = [&] {
    if (pending == 0) return;
    out->used = static_cast<int>(at - out->buffer) * 2;
    out->nodeCount += pending;
    out->lastNode = reinterpret_cast<NODE*>(lastAt);
    pending = 0;
  };
  auto place = [&] { return base + out->nodeCount + pending - first; };
  auto node = [&](int k) { return nodes[size_t(k - from)]; };
  NODE rec;
  const NODE* S = node(s);
  const NODE* E = node(e);
  const uint16_t moveHeader = static_cast<uint16_t>(nMOVE | (S->header & nOPEN) | (E->header & nSELECTED));
  const bool endsOff = E->Type() == nOFF;
  // R: the first point of the new contour, the move appended first (kept
  // here: asking `out` for it would build its node index).
  NODE R;
  outline_edit::OnePointRecord(&R, endsOff ? S : E, L, moveHeader);
  out->AppendNode(&R);
  if (!endsOff) {
    if (map) map[e] = base;
  } else {
    outline_edit::OnePointRecord(&rec, E, L, static_cast<uint16_t>(nOFF | (E->header & nSELECTED)));
    out->AppendNode(&rec);
    if (map) map[e] = base + 1;
  }

  resume();
  for (int k = e; k > s; --k) {
    const NODE* K = node(k);
    const NODE* P = node(k - 1);
    if (map) map[k - 1] = place();
    uint16_t h = static_cast<uint16_t>(K->Type() | (K->header & (nOPEN | nKEEP | nMARK2 | nMARK1)));
    // Every point the record keeps is set below (a curve's three, one for
    // any other type it ends as), so it is not cleared first; a record of
    // some other count is.
    const bool plain = K->Type() == nCURVE || (h & 0x0F) == 1;
    // A plain record (at most a curve's 14 bytes) goes in place.
    const bool direct = plain && end - at >= NODE::Size(nCURVE, 1) / 2;
    if (!direct) {
      if (plain)
        rec.header = h;
      else
        NODE::Init(&rec, L, h);
      if (K->Type() == nCURVE)
        for (int l = 0; l < L; ++l) {
          rec.SetPoint(1, l, L, K->GetPoint(2, l, L));
          rec.SetPoint(2, l, L, K->GetPoint(1, l, L));
        }
    }
    h = static_cast<uint16_t>(h | (P->header & (nALIGNMASK | nSELECTED)));
    const int hType = h & 0xFF;
    bool append = true;
    switch (P->Type()) {
      case nOFF:
        h = P->header;
        break;
      case nLINE:
      case nCURVE:
        if (hType == nOFF) h = static_cast<uint16_t>(nLINE | (P->header & nSELECTED));
        break;
      case nMOVE:
        if ((hType == nLINE || hType == nOFF) && SamePoint0(P, &R, L)) {
          append = false;
          // The closing segment covers the old start, which the new
          // move node already holds.
          if (map) map[k - 1] = base;
        } else if (hType == nOFF) {
          h = static_cast<uint16_t>(nLINE | (P->header & nSELECTED));
        }
        break;
      default:
        break;
    }
    if (!append) continue;
    if (direct) {
      // Point 0 from P; a record that stays a curve has K's controls the
      // other way round (only a curve K gives one).
      at[0] = h;
      std::memcpy(at + 1, P->xy, 4);
      if ((h & 0x0F) == 3) {
        std::memcpy(at + 3, K->xy + 4, 4);
        std::memcpy(at + 5, K->xy + 2, 4);
      }
      lastAt = at;
      at += 1 + 2 * (h & 0x0F);
      ++pending;
      continue;
    }
    flush();
    rec.header = h;
    for (int l = 0; l < L; ++l) rec.SetPoint(0, l, L, P->GetPoint(0, l, L));
    out->AppendNode(&rec);
    resume();
  }
  flush();
  if (map && endsOff) map[s] = base;
}

void AppendReversedContour(const GLYPH* g, int s, int e, const std::vector<const NODE*>& nodes, int from, CONTOUR* out,
                           int* map, int base) {
  if (g->layers == 1)
    AppendReversedContourOf<1>(g, s, e, nodes, from, out, map, base);
  else
    AppendReversedContourOf<0>(g, s, e, nodes, from, out, map, base);
}

}  // namespace

int ReverseContourNodes(GLYPH* g, int i, int* map) {
  if (g->nodeCount == 0) return 0;
  if (i < 0 || i >= g->nodeCount) return 0;
  const int oldCount = g->nodeCount;
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  if (map) {
    for (int k = 0; k < s; ++k) map[k] = k;
  } else {
    g->ClearTrueTypeCaches();
    if (g->hints) g->hints->BeginChange(g);
  }
  CONTOUR tmp(g->layers);
  std::vector<const NODE*> nodes;
  NodeRecords(g, s, e, &nodes);
  AppendReversedContour(g, s, e, nodes, s, &tmp, map, s);
  const int delta = tmp.nodeCount - (e - s + 1);
  if (map)
    for (int k = e + 1; k < oldCount; ++k) map[k] = k + delta;

  g->DeleteNodes(s, e - s + 1);
  g->InsertNodes(&tmp, s, 0, tmp.nodeCount);
  if (!map && g->hints) g->hints->EndChange(g);
  return delta;
}

namespace {

// The hint set in force at each step of drawing a glyph, in the order the
// writers draw: each node (its move, or the segment that ends at it) and
// each closed contour's closing segment (at the contour's last node, -1
// elsewhere). The sets are the replacement table's runs of stems.
struct HINTSTEPS {
  std::vector<std::vector<REPLACERECORD>> sets;
  std::vector<int> atNode, atClose;
  // The sets a place switches through before the one in force there (a
  // font may replace twice in a row, or before its first moveto), by the
  // place's key (a node, or -n for the closing segment of node n's
  // contour): none of them is in force at a step, and each is kept.
  std::map<int32_t, std::vector<int>> through;
};

bool HasReplacement(const GLYPH* g) {
  if (!g->hints) return false;
  const EXARRAY<REPLACERECORD>& rep = g->hints->replace;
  for (int i = 0; i < rep.count; ++i)
    if (rep.data[i].type == 255) return true;
  return false;
}

bool ClosesContour(const GLYPH* g, int k) {
  const int s = g->GetContourStart(k);
  return g->GetContourEnd(k) == k && k > s && !g->GetNode(s)->IsOpen();
}

HINTSTEPS ReadHintSteps(const GLYPH* g) {
  HINTSTEPS steps;
  const EXARRAY<REPLACERECORD>& rep = g->hints->replace;
  // A switch before node v (v >= 0) or before the closing segment of the
  // contour that ends at node -v; the last one at a place is the one in
  // force there.
  std::vector<std::pair<int32_t, int>> switches;
  steps.sets.emplace_back();
  for (int i = 0; i < rep.count; ++i) {
    if (rep.data[i].type == 255) {
      switches.emplace_back(rep.data[i].index, int(steps.sets.size()));
      steps.sets.emplace_back();
    } else {
      steps.sets.back().push_back(rep.data[i]);
    }
  }
  auto switchAt = [&](int32_t key, int current) {
    for (const auto& [at, set] : switches)
      if (at == key) current = set;
    return current;
  };
  for (size_t i = 0; i < switches.size(); ++i) {
    const int32_t at = switches[i].first;
    // The initial set, replaced before the first drawing.
    if (at == 0 && steps.through.count(0) == 0) steps.through[0].push_back(0);
    bool later = false;
    for (size_t j = i + 1; j < switches.size() && !later; ++j) later = switches[j].first == at;
    if (later) steps.through[at].push_back(switches[i].second);
  }
  const int n = g->nodeCount;
  steps.atNode.assign(size_t(n), 0);
  steps.atClose.assign(size_t(n), -1);
  int current = 0;
  for (int k = 0; k < n; ++k) {
    current = steps.atNode[size_t(k)] = switchAt(k, current);
    if (ClosesContour(g, k)) current = steps.atClose[size_t(k)] = switchAt(-k, current);
  }
  return steps;
}

// The replacement table that gives each step its set again, with a switch
// wherever the set changes.
void WriteHintSteps(GLYPH* g, const HINTSTEPS& steps) {
  EXARRAY<REPLACERECORD>& rep = g->hints->replace;
  rep.count = 0;
  int current = -1;
  auto same = [&](int a, int b) {
    const auto &x = steps.sets[size_t(a)], &y = steps.sets[size_t(b)];
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const REPLACERECORD& p, const REPLACERECORD& q) {
      return p.type == q.type && p.index == q.index;
    });
  };
  auto use = [&](int set, int32_t at) {
    if (set < 0 || set == current || (current >= 0 && same(set, current))) return;
    if (current >= 0) *rep.GetAt(rep.count) = REPLACERECORD{255, at};
    for (const REPLACERECORD& r : steps.sets[size_t(set)]) *rep.GetAt(rep.count) = r;
    current = set;
  };
  auto place = [&](int set, int32_t at) {
    if (const auto through = steps.through.find(at); through != steps.through.end())
      for (int s : through->second) use(s, at);
    use(set, at);
  };
  for (int k = 0; k < g->nodeCount; ++k) {
    place(steps.atNode[size_t(k)], k);
    if (ClosesContour(g, k)) place(steps.atClose[size_t(k)], -k);
  }
}

}  // namespace

int ReverseContour(GLYPH* g, int i) {
  if (g->nodeCount == 0) return 0;
  const int oldCount = g->nodeCount;
  // Hints replaced along the contour: each segment keeps its set, met now
  // from the other end (a contour ending off the curve is left as it is).
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  const bool steps = i >= 0 && i < oldCount && HasReplacement(g) && g->GetNode(e)->Type() != nOFF;
  HINTSTEPS before;
  bool closed = false;
  if (steps) {
    before = ReadHintSteps(g);
    closed = ClosesContour(g, e);
  }
  std::vector<int> map(static_cast<size_t>(oldCount) + 2, -1);
  const int delta = ReverseContourNodes(g, i, map.data());
  map[static_cast<size_t>(oldCount)] = g->nodeCount;
  map[static_cast<size_t>(oldCount) + 1] = g->nodeCount + 1;
  g->ApplyNodeMap(map.data());
  if (!steps || !g->hints) return delta;
  HINTSTEPS after;
  after.sets = before.sets;
  after.atNode.assign(size_t(g->nodeCount), -1);
  after.atClose.assign(size_t(g->nodeCount), -1);
  for (int k = 0; k < oldCount; ++k) {
    if (k >= s && k <= e) continue;
    after.atNode[size_t(map[k])] = before.atNode[size_t(k)];
    if (before.atClose[size_t(k)] >= 0) after.atClose[size_t(map[k])] = before.atClose[size_t(k)];
  }
  // The segment from node k - 1 to k now ends at k - 1; where the start
  // was dropped (the last node stood on it), the first segment closes the
  // contour. The closing segment stays the closing one.
  const bool dropped = e > s && map[s] == s;
  const int newEnd = e + delta;
  for (int k = s + 1; k <= e; ++k) {
    if (dropped && k - 1 == s) {
      if (closed) after.atClose[size_t(newEnd)] = before.atNode[size_t(k)];
    } else {
      after.atNode[size_t(map[k - 1])] = before.atNode[size_t(k)];
    }
  }
  if (closed && !dropped) after.atClose[size_t(newEnd)] = before.atClose[size_t(e)];
  // The move takes the set of the segment after it.
  after.atNode[size_t(s)] =
      newEnd > s && after.atNode[size_t(s) + 1] >= 0 ? after.atNode[size_t(s) + 1] : before.atNode[size_t(e)];
  for (int k = s; k <= newEnd; ++k)
    if (after.atNode[size_t(k)] < 0) after.atNode[size_t(k)] = after.atNode[size_t(k == s ? s : k - 1)];
  // The sets each place switched through, at the place met now between the
  // same two segments, in the other order: the switch before segment k
  // (between segments k - 1 and k) comes now before segment k - 1. Segment
  // j is met now at node j - 1, or as the closing segment where it is the
  // first and the start was dropped; the move's switch stays at the move,
  // and so do those the other order leaves with no place between two
  // segments. Other contours keep theirs.
  auto before_ = [&](int j) -> int32_t {  // the place before segment j, now
    return dropped && j == s + 1 ? -newEnd : map[size_t(j) - 1];
  };
  for (const auto& [at, sets] : before.through) {
    const int k = at >= 0 ? at : -at;
    std::vector<int> order = sets;
    if (k < s || k > e) {
      const int moved = map[size_t(k)];
      after.through[at >= 0 ? moved : -moved] = sets;
      continue;
    }
    std::reverse(order.begin(), order.end());
    int32_t place = s;
    if (at == s)
      order = sets;
    else if (at > s + 1)
      place = before_(k - 1);
    else if (at == s + 1 && closed && !dropped)
      place = -newEnd;
    std::vector<int>& list = after.through[place];
    list.insert(at == s ? list.begin() : list.end(), order.begin(), order.end());
  }
  WriteHintSteps(g, after);
  return delta;
}

int ReverseSelectedContours(GLYPH* g) {
  std::vector<int> moves;
  for (int s = 0; s < g->nodeCount;) {
    const int e = g->GetContourEnd(s);
    bool all = true;
    for (int k = s; k <= e && all; ++k) all = g->GetNode(k)->IsSelected();
    if (all) moves.push_back(s);
    s = e + 1;
  }
  int shift = 0;
  for (int s : moves) shift += ReverseContour(g, s + shift);
  return moves.empty() ? 0 : 1;
}

int ReorderContour(GLYPH* g, int i, int c) {
  if (i < 0 || i >= g->nodeCount) return 0;
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  const int n = e - s + 1;
  int t = -1;
  if (c >= 0) {
    t = g->GetContourFirstNode(c);
    // Only existing contours (or -1 for the end) are targets.
    if (t < 0 || t == s) return 0;
  }
  g->ClearTrueTypeCaches();
  if (g->hints) g->hints->BeginChange(g);
  CONTOUR moved(g->layers);
  moved.AppendNodes(g, s, n);
  g->DeleteNodes(s, n);
  if (c < 0) {
    g->AppendNodes(&moved, 0, n);
  } else if (t > s) {
    g->InsertNodes(&moved, g->GetContourEnd(t - n) + 1, 0, n);
  } else {
    g->InsertNodes(&moved, t, 0, n);
  }
  if (g->hints) g->hints->EndChange(g);
  return 1;
}

void CorrectDirections(GLYPH* glyph, int clockwise) {
  if (!glyph || glyph->nodeCount == 0) return;
  const std::vector<CONTOURDIRECTION> contours = GetContourDirections(glyph, 0);
  if (contours.size() < 2) {
    if ((glyph->IsOuterContourClockwise(0) != 0) != (clockwise != 0)) glyph->ReverseContours(nullptr);
    return;
  }
  int shift = 0;
  for (const CONTOURDIRECTION& c : contours) {
    // Outer contours run the wanted way, counters the other. A contour
    // without area has no direction to correct.
    const bool wanted = (clockwise != 0) == c.Outer();
    if (c.open || c.area2 == 0 || c.Clockwise() == wanted) continue;
    // The glyph's own reversal keeps links and hint references on their nodes.
    shift += ReverseContour(glyph, c.startNode + shift);
  }
}

namespace {

// ReverseAllContours for a one-layer outline of moves, lines and curves
// alone, what most outlines are once cubic: each contour's records read
// from its end and written straight into a buffer kept on the thread, as
// AppendReversedContourOf<1> writes them, then copied back over the
// glyph's own (they take no more room than the old ones). `map` as there.
// False, with nothing changed, for any other outline.
bool ReverseOneLayerCubics(GLYPH* glyph, int* map) {
  if (glyph->layers != 1 || !glyph->buffer || !glyph->ownsBuffer) return false;
  const int n = glyph->nodeCount;
  static thread_local std::vector<const uint16_t*> kept;
  kept.resize(size_t(n));
  const uint16_t** const records = kept.data();
  const uint16_t* at = glyph->buffer;
  const uint16_t* const stop = glyph->buffer + glyph->used / 2;
  // Each contour runs to the node before the next move: map[s] holds the
  // last node of the contour that starts at node s until that contour is
  // turned (its map is written from its end back to s). Node 0 starts a
  // contour, whatever its type.
  auto fail = [&] {
    std::fill(map, map + n, -1);
    return false;
  };
  int contourStart = 0;
  for (int k = 0; k < n; ++k) {
    if (at >= stop) return fail();
    const int type = *at & 0xFF;
    if (type == nMOVE) {
      if (k > 0) map[contourStart] = k - 1;
      contourStart = k;
    } else if (type != nLINE && type != nCURVE) {
      return fail();
    }
    records[k] = at;
    at += 1 + 2 * (*at & 0x0F);
  }
  if (at > stop) return fail();
  if (n > 0) map[contourStart] = n - 1;
  // Each contour's new move takes the room of its first record at most.
  static thread_local std::vector<uint16_t> turned;
  if (turned.size() < size_t(at - glyph->buffer)) turned.resize(size_t(at - glyph->buffer));
  uint16_t* w = turned.data();
  uint16_t* last = nullptr;
  int written = 0;
  for (int s = 0; s < n;) {
    const int e = map[s];
    const uint16_t* S = records[s];
    const uint16_t* E = records[e];
    const int base = written;
    last = w;
    w[0] = static_cast<uint16_t>(nMOVE | (S[0] & nOPEN) | (E[0] & nSELECTED));
    std::memcpy(w + 1, E + 1, 4);
    w += 3;
    ++written;
    map[e] = base;
    for (int k = e; k > s; --k) {
      const uint16_t* K = records[k];
      const uint16_t* P = records[k - 1];
      const uint16_t h =
          static_cast<uint16_t>((K[0] & (0xFF | nOPEN | nKEEP | nMARK2 | nMARK1)) | (P[0] & (nALIGNMASK | nSELECTED)));
      // The closing line onto the old start, which the new move holds.
      if ((P[0] & 0xFF) == nMOVE && (h & 0xFF) == nLINE && std::memcmp(P + 1, E + 1, 4) == 0) {
        map[k - 1] = base;
        continue;
      }
      map[k - 1] = written;
      last = w;
      w[0] = h;
      std::memcpy(w + 1, P + 1, 4);
      if ((h & 0xFF) == nCURVE) {
        std::memcpy(w + 3, K + 5, 4);
        std::memcpy(w + 5, K + 3, 4);
        w += 7;
      } else {
        w += 3;
      }
      ++written;
    }
    s = e + 1;
  }
  const bool rebuild = glyph->indexValid != 0;
  glyph->InvalidateIndex();
  std::memcpy(glyph->buffer, turned.data(), size_t(w - turned.data()) * 2);
  glyph->used = static_cast<int>(w - turned.data()) * 2;
  glyph->nodeCount = written;
  glyph->lastNode = reinterpret_cast<NODE*>(glyph->buffer + (last - turned.data()));
  if (rebuild) glyph->BuildNodeIndex();
  return true;
}

}  // namespace

void ReverseAllContours(GLYPH* glyph) {
  if (!glyph || glyph->nodeCount == 0) return;
  if (!HasReplacement(glyph)) {
    // Every contour turned into one new outline, and every reference to a
    // node moved once: what turning them one by one gives, without moving
    // the rest of the outline for each.
    // The map and the records are kept from one call to the next on each
    // thread (the writers turn every glyph of a font).
    const int oldCount = glyph->nodeCount;
    static thread_local std::vector<int> map;
    static thread_local std::vector<const NODE*> nodes;
    map.assign(static_cast<size_t>(oldCount) + 2, -1);
    if (!ReverseOneLayerCubics(glyph, map.data())) {
      NodeRecords(glyph, 0, oldCount - 1, &nodes);
      CONTOUR turned(glyph->layers);
      turned.ReserveTotalBytes(glyph->used + 64);
      for (int s = 0; s < int(nodes.size());) {
        // A contour runs to the node before the next move.
        int e = s;
        while (e + 1 < int(nodes.size()) && nodes[size_t(e) + 1]->Type() != nMOVE) ++e;
        AppendReversedContour(glyph, s, e, nodes, 0, &turned, map.data(), turned.nodeCount);
        s = e + 1;
      }
      glyph->Assign(std::move(turned));
    }
    map[static_cast<size_t>(oldCount)] = glyph->nodeCount;
    map[static_cast<size_t>(oldCount) + 1] = glyph->nodeCount + 1;
    glyph->ApplyNodeMap(map.data());
    return;
  }
  // Only where the contours start is needed: no areas or nesting.
  std::vector<int> starts;
  for (int s = 0; s < glyph->nodeCount; s = glyph->GetContourEnd(s) + 1) starts.push_back(s);
  int shift = 0;
  for (int s : starts) shift += ReverseContour(glyph, s + shift);
}
