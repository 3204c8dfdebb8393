// The TrueType autohinter: a glyph's PostScript hints and links become visual
// hint commands (zone alignments, stem links, thinning deltas and corner
// interpolations), by the options word.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"
#include "model/glyph/glyph.h"

namespace {

struct LinkPoints {
  int a, b;
};

// A coordinate and a node (not negative) as one number that orders as the
// pair (coordinate, node).
int64_t NodeKey(int coordinate, int node) { return int64_t(coordinate) * (int64_t(1) << 32) + node; }

struct Corner {
  int node;
  uint32_t xh, yh;
};

// A link of the vertical pass with the keys of its order.
struct SortedLink {
  LinkPoints link;
  bool valid, two, both;  // first end valid; a second end; it valid too
  int lowerZone, upperZone;
  int distance;
};

// The storage of the runs on one thread, kept from glyph to glyph.
struct AUTOHINT_WORK {
  std::vector<SortedLink> sorted;
  std::vector<int> x, y, start, end;
  std::vector<char> off;
  std::vector<uint32_t> xHandled, yHandled;
  std::vector<int8_t> edges[2];
  std::vector<LinkPoints> hlinks, vlinks, stems;
  // The glyph's layer-0 hints as links, by kind (1 horizontal, 2 vertical).
  std::vector<HLINK> hintLinks[3];
  std::vector<Corner> corners;
  // The on-curve nodes as (coordinate, node) by x and by y, ascending, each
  // packed in one number (NodeKey), and the nodes found near a coordinate
  // (one list for the vertical pass, one for the edge followers).
  std::vector<int64_t> byX, byY;
  std::vector<int> nearV, nearH;
};

class Autohinter {
 public:
  Autohinter(TTH_INTERPRETER& in, GLYPH& g, uint32_t options, AUTOHINT_WORK& work)
      : in_(in),
        g_(g),
        options_(options),
        x_(work.x),
        y_(work.y),
        start_(work.start),
        end_(work.end),
        off_(work.off),
        xHandled_(work.xHandled),
        yHandled_(work.yHandled),
        work_(work) {}

  void Run();

 private:
  // ---- glyph geometry ----
  int N() const { return int(x_.size()); }
  bool Valid(int k) const { return k >= 0 && k < N(); }
  bool Off(int k) const { return off_[size_t(k)]; }
  int X(int k) const { return x_[size_t(k)]; }
  int Y(int k) const { return y_[size_t(k)]; }
  int C(int k, bool xAxis) const { return xAxis ? X(k) : Y(k); }
  bool Near(int a, int b) const { return std::abs(a - b) <= tol_; }
  // The on-curve nodes near any of the values along the axis (Near), in
  // node order without repeats, in `out`: the node loops visit only the
  // nodes that can pass their Near test, in the order they would.
  void NearNodes(bool xAxis, std::initializer_list<int> values, std::vector<int>& out) const {
    const std::vector<int64_t>& sorted = xAxis ? work_.byX : work_.byY;
    out.clear();
    for (int value : values) {
      auto it = std::lower_bound(sorted.begin(), sorted.end(), NodeKey(value - tol_, 0));
      for (; it != sorted.end() && int(*it >> 32) <= value + tol_; ++it) out.push_back(int(*it & 0xFFFFFFFF));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  int ContourDistance(int a, int b) const {
    if (a == b) return 0;
    const int lo = std::min(a, b), hi = std::max(a, b);
    if (start_[size_t(lo)] != start_[size_t(hi)]) return std::max(hi - lo, 2);
    if (lo == start_[size_t(lo)] && hi == end_[size_t(hi)]) return 1;
    return hi - lo;
  }
  bool Neighbours(int a, int b) const { return ContourDistance(a, b) == 1; }

  int Prev(int k) const {
    if (k != start_[size_t(k)]) return k - 1;
    int p = end_[size_t(k)];
    if (p != k && X(p) == X(k) && Y(p) == Y(k) && p - 1 > k) --p;
    return p;
  }
  int Next(int k) const {
    if (k != end_[size_t(k)]) return k + 1;
    int n = start_[size_t(k)];
    if (n != k && X(n) == X(k) && Y(n) == Y(k) && n + 1 < k) ++n;
    return n;
  }
  static double Sq(int dx, int dy) { return double(dx) * dx + double(dy) * dy; }

  // Whether node k lies on a horizontal (y pass) or vertical (x pass) edge.
  // The answer depends on the outline alone, so each is found once.
  bool EdgeTest(int k, bool xPass) const {
    if (Off(k)) return false;
    int8_t& known = work_.edges[xPass ? 1 : 0][size_t(k)];
    if (known < 0) known = FindEdge(k, xPass) ? 1 : 0;
    return known != 0;
  }
  bool FindEdge(int k, bool xPass) const {
    const int p = Prev(k), n = Next(k);
    auto flat = [&](int o, int q) {
      const int along = xPass ? std::abs(Y(o) - Y(k)) : std::abs(X(o) - X(k));
      const int cross = xPass ? std::abs(X(o) - X(k)) : std::abs(Y(o) - Y(k));
      return cross < along / q;
    };
    // The divisor q is 4, or 6 for a node almost on the line between its
    // neighbours; flat at 6 is flat at 4, so the line test decides only
    // between the two.
    if (flat(n, 6) || flat(p, 6)) return true;
    if (!flat(n, 4) && !flat(p, 4)) return false;
    const double dp = Sq(X(k) - X(p), Y(k) - Y(p)), dn = Sq(X(n) - X(k), Y(n) - Y(k));
    if (dp > 36 && dn > 36) {
      const double ax = X(k) - X(p), ay = Y(k) - Y(p), bx = X(n) - X(p), by = Y(n) - Y(p);
      const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
      if (la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) > 0.9) return false;
    }
    return true;
  }

  bool RoundPointTest(int k) const {
    if (Off(k)) return false;
    const int p = Prev(k), n = Next(k);
    if (Sq(X(p) - X(k), Y(p) - Y(k)) > 25 && !Off(p)) return false;
    return Sq(X(n) - X(k), Y(n) - Y(k)) < 26 || Off(n);
  }

  int StemMatch(int a, int b, bool xAxis) const {
    const int s = in_.MatchStem(std::abs(C(b, xAxis) - C(a, xAxis)), xAxis);
    return s < 0 ? -2 : s;
  }

  // ---- commands ----
  int Count() const { return in_.Count(); }
  TTH_BASIC_COMMAND& Cmd(int i) const { return *in_.Command(i); }
  void Add(TTH_BASIC_COMMAND* c) { in_.Append(c); }

  // Cover of node k by a double link of the axis: 1 first point, 2 second.
  int DoubleCover(const TTH_BASIC_COMMAND& c, int k, bool xAxis) const {
    if (c.code != (xAxis ? kTthDoubleLinkH : kTthDoubleLinkV)) return 0;
    for (int e = 0; e < 2; ++e) {
      const int p = c.params[e];
      if (!Valid(p)) continue;
      if ((p == k || Neighbours(p, k)) && Near(C(p, xAxis), C(k, xAxis))) return e + 1;
    }
    return 0;
  }
  // Whether a command of the axis holds node k already, in one pass over
  // the list: a double link covers it, a single link moves it, a single
  // link from `from` or `also` (when not negative; from any reference with
  // anyReference) moves a neighbour of k lying within the tolerance of k
  // along the axis, or, with `back` not negative, a single link goes from k
  // to `back`.
  bool Covered(int k, bool xAxis, int from, int also, bool anyReference, int back) const {
    const int single = xAxis ? kTthSingleLinkH : kTthSingleLinkV;
    for (int i = 0; i < Count(); ++i) {
      const TTH_BASIC_COMMAND& c = Cmd(i);
      if (c.code == single) {
        const int r = c.params[0], m = c.params[1];
        if (m == k || (back >= 0 && r == k && m == back)) return true;
        if ((anyReference || r == from || (also >= 0 && r == also)) && Valid(m) && Neighbours(m, k) &&
            Near(C(m, xAxis), C(k, xAxis)))
          return true;
      } else if (DoubleCover(c, k, xAxis)) {
        return true;
      }
    }
    return false;
  }
  bool IsAlignment(const TTH_BASIC_COMMAND& c) const {
    return c.code == kTthAlignTop || c.code == kTthAlignBottom || c.code == kTthAlignV;
  }

  void ThinDeltas(int point, int stem, bool xAxis, int sign, int shift1, int shift2) {
    const int two = stem >= 0 ? in_.TwoPixelPpem(stem, xAxis) : 0;
    const int p = stem >= 0 ? two - 1 : 23;
    if (p < 9) return;
    auto add = [&](int shift, int lo, int hi) {
      if (lo > hi) return;
      if (xAxis)
        Add(new TTH_COMMAND_MIDDLEDELTAH(point, sign * shift, lo, hi));
      else
        Add(new TTH_COMMAND_MIDDLEDELTAV(point, sign * shift, lo, hi));
    };
    if (p <= 13) {
      add(shift1, 9, p);
    } else {
      add(shift1, 9, p - 2);
      add(shift2, p - 1, p);
    }
  }

  void VerticalPass();
  void HorizontalPass();
  bool ThreeStems(const std::vector<LinkPoints>& links);
  bool TwoStems(const std::vector<LinkPoints>& links);
  void GeneralCase(const std::vector<LinkPoints>& links);
  void EdgeFollowers(int first, int second, bool special);
  void StemDeltas(int p1, int p2, int stem, bool rightCase, bool leftCase);
  void Corners();

  TTH_INTERPRETER& in_;
  GLYPH& g_;
  uint32_t options_;
  std::vector<int>&x_, &y_, &start_, &end_;
  std::vector<char>& off_;
  std::vector<uint32_t>&xHandled_, &yHandled_;
  // Also work_.edges: EdgeTest's answers by axis (y, x), -1 not yet asked.
  AUTOHINT_WORK& work_;
  int tol_ = 0;
  int cx_ = 0, cy_ = 0;
  int advance_ = 0;
  int lowest_ = -1, highest_ = -1;
};

void Autohinter::Run() {
  const int n = g_.nodeCount;
  x_.resize(size_t(n));
  y_.resize(size_t(n));
  off_.resize(size_t(n));
  start_.assign(size_t(n), 0);
  end_.assign(size_t(n), n - 1);
  // The records in order: point 0 of each is its on-curve point. The box
  // of layer 0 (all points of the records) is measured on the way.
  const uint16_t* at = g_.buffer;
  const int L = g_.layers;
  int left = 32767, bottom = 32767, right = -32767, top = -32767;
  for (int k = 0, s = 0; k < n; ++k) {
    const NODE* node = reinterpret_cast<const NODE*>(at);
    at += node->Size(L) / 2;
    // A glyph with an open contour is not autohinted.
    if (node->Type() == nMOVE && node->IsOpen()) return;
    const int nodeX = node->X(0, 0, L), nodeY = node->Y(0, 0, L);
    x_[size_t(k)] = nodeX - in_.ZeroX();
    y_[size_t(k)] = nodeY - in_.ZeroY();
    off_[size_t(k)] = node->Type() == nOFF;
    if (node->Type() == nMOVE) {
      if (k > 0) end_[size_t(s)] = k - 1;
      s = k;
    }
    start_[size_t(k)] = s;
    left = std::min(left, nodeX);
    right = std::max(right, nodeX);
    bottom = std::min(bottom, nodeY);
    top = std::max(top, nodeY);
    for (int p = 1; p < node->PointCount(); ++p) {
      const int px = node->X(p, 0, L), py = node->Y(p, 0, L);
      left = std::min(left, px);
      right = std::max(right, px);
      bottom = std::min(bottom, py);
      top = std::max(top, py);
    }
  }
  for (int k = 0; k < n; ++k) end_[size_t(k)] = end_[size_t(start_[size_t(k)])];
  // The hints of layer 0 as links on the nodes, beside the glyph's own
  // links.
  g_.hints->LayerLinks(&g_, 0, work_.hintLinks);
  in_.commands.DeleteAll();
  const int16_t box[4] = {int16_t(left), int16_t(bottom), int16_t(right), int16_t(top)};
  cx_ = int16_t((box[0] + box[2]) / 2) - in_.ZeroX();
  cy_ = int16_t((box[1] + box[3]) / 2) - in_.ZeroY();
  advance_ = PackedX(g_.GetAdvance(0, nullptr));
  xHandled_.assign(size_t(n), 0);
  yHandled_.assign(size_t(n), 0);
  work_.edges[0].assign(size_t(n), -1);
  work_.edges[1].assign(size_t(n), -1);
  tol_ = int((options_ & kTthToleranceMask) * uint32_t(in_.upm) / 1000);
  work_.byX.clear();
  work_.byY.clear();
  for (int k = 0; k < n; ++k)
    if (!Off(k)) {
      work_.byX.push_back(NodeKey(X(k), k));
      work_.byY.push_back(NodeKey(Y(k), k));
    }
  std::sort(work_.byX.begin(), work_.byX.end());
  std::sort(work_.byY.begin(), work_.byY.end());
  VerticalPass();
  HorizontalPass();
  if (options_ & kTthCorners) Corners();
}

void Autohinter::VerticalPass() {
  std::vector<LinkPoints>& links = work_.hlinks;
  links.clear();
  for (const HLINK& l : work_.hintLinks[1]) links.push_back({l.node1, l.node2});
  const int nb = int(in_.baseBottomZones.size());
  auto lowerOf = [&](const LinkPoints& l) {
    if (l.b < 0 || !Valid(l.b)) return l.a;
    return Y(l.a) <= Y(l.b) ? l.a : l.b;
  };
  auto upperOf = [&](const LinkPoints& l) { return Y(l.a) <= Y(l.b) ? l.b : l.a; };
  // The order's keys are found once per link: its ends' zones and the
  // distance of its lower end from the centre.
  std::vector<SortedLink>& keyed = work_.sorted;
  keyed.clear();
  for (const LinkPoints& l : links) {
    SortedLink k{l, Valid(l.a), l.b >= 0, false, -1, -1, 0};
    if (k.valid) {
      k.both = k.two && Valid(l.b);
      k.lowerZone = k.both ? in_.FindZone(Y(lowerOf(l))) : -1;
      k.upperZone = k.both ? in_.FindZone(Y(upperOf(l))) : -1;
      k.distance = std::abs(Y(lowerOf(l)) - cy_);
    }
    keyed.push_back(k);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&](const SortedLink& p, const SortedLink& q) {
    if (!p.valid || !q.valid) return false;
    if (p.two != q.two) return !p.two;
    if (p.both && q.both) {
      const int zpl = p.lowerZone, zql = q.lowerZone;
      const bool pb = zpl >= 0 && zpl < nb, qb = zql >= 0 && zql < nb;
      if (pb != qb && (pb ? zql < 0 : zpl < 0)) return pb;
      const int zpu = p.upperZone, zqu = q.upperZone;
      const bool pt = zpu >= nb, qt = zqu >= nb;
      if (pt != qt && (pt ? zqu < 0 : zpu < 0)) return pt;
    }
    return p.distance > q.distance;
  });
  for (size_t i = 0; i < keyed.size(); ++i) links[i] = keyed[i].link;

  for (const LinkPoints& link : links) {
    if (!Valid(link.a)) continue;
    if (link.b >= 0) {
      if (!Valid(link.b) || Y(link.a) == Y(link.b)) continue;
      const int L = lowerOf(link), U = upperOf(link);
      const int yL = Y(L), yU = Y(U);
      const int s = StemMatch(L, U, false);
      const int zl = in_.FindZone(yL), zu = in_.FindZone(yU);
      const bool bottom = zl >= 0 && zl < nb, top = zu >= nb;
      if (bottom || top) {
        // Align the nodes at the zone's height, then link the nodes at the
        // other height from the nearest aligned one.
        const int alignCode = bottom ? kTthAlignBottom : kTthAlignTop;
        const int z = bottom ? zl : zu - nb;
        const int zoneY = bottom ? yL : yU, farY = bottom ? yU : yL;
        const int sign = bottom ? -1 : 1;
        std::vector<int>& near = work_.nearV;
        NearNodes(false, {zoneY}, near);
        for (int k : near) {
          if (yHandled_[size_t(k)]) continue;
          bool skip = false;
          for (int i = 0; i < Count() && !skip; ++i) {
            const TTH_BASIC_COMMAND& c = Cmd(i);
            if (c.code != alignCode || c.params[1] != z) continue;
            const int p = c.params[0];
            if (p == k || (Valid(p) && Neighbours(p, k) && Near(Y(p), Y(k)))) skip = true;
          }
          if (skip) continue;
          if (bottom)
            Add(new TTH_COMMAND_ALIGNBOTTOM(k, z));
          else
            Add(new TTH_COMMAND_ALIGNTOP(k, z));
          yHandled_[size_t(k)] = 1;
        }
        int P = -1;
        NearNodes(false, {farY}, near);
        for (int k : near) {
          if (yHandled_[size_t(k)] || !EdgeTest(k, false)) continue;
          int R = bottom ? L : U;
          int best = 10000;
          for (int i = 0; i < Count(); ++i) {
            const TTH_BASIC_COMMAND& c = Cmd(i);
            if (c.code != alignCode || c.params[1] != z || !Valid(c.params[0])) continue;
            const int d = std::abs(X(c.params[0]) - X(k));
            if (d < best) {
              best = d;
              R = c.params[0];
            }
          }
          if (Covered(k, false, R, P, false, -1)) continue;
          if (k == R) continue;
          if (P < 0)
            Add(new TTH_COMMAND_SINGLELINKV(R, k, s, -1));
          else
            Add(new TTH_COMMAND_SINGLELINKV(P, k, -1, Y(k) == farY ? -1 : 0));
          yHandled_[size_t(k)] = 1;
          if ((options_ & kTthThinDeltas) && P < 0 && RoundPointTest(k)) ThinDeltas(k, s, false, sign, 1, 2);
          P = k;
        }
        continue;
      }
      // No zone: tie the link to what already holds one of its ends.
      bool decided = false;
      for (int i = 0; i < Count() && !decided; ++i) {
        const TTH_BASIC_COMMAND& c = Cmd(i);
        if (const int cover = DoubleCover(c, L, false)) {
          decided = true;
          if (U != L && !yHandled_[size_t(U)]) {
            Add(new TTH_COMMAND_SINGLELINKV(c.params[cover - 1], U, s, -1));
            yHandled_[size_t(U)] = 1;
          }
        } else if ((c.code == kTthSingleLinkV && c.params[1] == L) || (IsAlignment(c) && c.params[0] == L)) {
          decided = true;
          if (U != L && !yHandled_[size_t(U)]) {
            Add(new TTH_COMMAND_SINGLELINKV(L, U, s, -1));
            yHandled_[size_t(U)] = 1;
          }
        } else if (const int coverU = DoubleCover(c, U, false)) {
          decided = true;
          if (!yHandled_[size_t(L)]) {
            Add(new TTH_COMMAND_SINGLELINKV(c.params[coverU - 1], L, s, -1));
            yHandled_[size_t(L)] = 1;
          }
        } else if ((c.code == kTthSingleLinkV && c.params[1] == U) || (IsAlignment(c) && c.params[0] == U)) {
          decided = true;
          if (!yHandled_[size_t(L)]) {
            Add(new TTH_COMMAND_SINGLELINKV(U, L, s, -1));
            yHandled_[size_t(L)] = 1;
          }
        }
      }
      if (!decided && !yHandled_[size_t(L)] && !yHandled_[size_t(U)]) {
        Add(new TTH_COMMAND_DOUBLELINKV(L, U, s));
        yHandled_[size_t(L)] = yHandled_[size_t(U)] = 1;
      }
      std::vector<int>& near = work_.nearV;
      NearNodes(false, {Y(L), Y(U)}, near);
      for (int k : near) {
        if (yHandled_[size_t(k)] || ContourDistance(k, L) < 2 || ContourDistance(k, U) < 2 || !EdgeTest(k, false))
          continue;
        for (int ref : {L, U}) {
          if (!Near(Y(k), Y(ref))) continue;
          if (Covered(k, false, ref, -1, false, -1)) break;
          Add(new TTH_COMMAND_SINGLELINKV(ref, k, -1, Y(k) == Y(ref) ? -1 : 0));
          yHandled_[size_t(k)] = 1;
          break;
        }
      }
      continue;
    }
    // One-point link: align every node at its height.
    const int a = link.a;
    const int z = in_.FindZone(Y(a));
    std::vector<int>& near = work_.nearV;
    NearNodes(false, {Y(a)}, near);
    for (int k : near) {
      if (yHandled_[size_t(k)] || Neighbours(k, a)) continue;
      bool skip = false;
      for (int i = 0; i < Count() && !skip; ++i) {
        const TTH_BASIC_COMMAND& c = Cmd(i);
        if (!IsAlignment(c)) continue;
        if (c.code == kTthAlignTop && c.params[1] != z - nb) continue;
        if (c.code == kTthAlignBottom && c.params[1] != z) continue;
        const int p = c.params[0];
        if (p == k || (Valid(p) && Neighbours(p, k) && Near(Y(p), Y(k)))) skip = true;
      }
      if (skip) continue;
      if (z < 0)
        Add(new TTH_COMMAND_ALIGNV(k, 0));
      else if (z >= nb)
        Add(new TTH_COMMAND_ALIGNTOP(k, z - nb));
      else
        Add(new TTH_COMMAND_ALIGNBOTTOM(k, z));
      yHandled_[size_t(k)] = 1;
    }
  }
  // Extremes of the vertical hinting, for the corners.
  for (int i = 0; i < Count(); ++i) {
    const TTH_BASIC_COMMAND& c = Cmd(i);
    if (!IsAlignment(c) || !Valid(c.params[0])) continue;
    const int p = c.params[0];
    if (lowest_ < 0 || Y(p) < Y(lowest_)) lowest_ = p;
    if (highest_ < 0 || Y(p) > Y(highest_)) highest_ = p;
  }
}

void Autohinter::StemDeltas(int p1, int p2, int stem, bool rightCase, bool leftCase) {
  if (!RoundPointTest(p1) || !RoundPointTest(p2)) return;
  const int left = X(p1) <= X(p2) ? p1 : p2, right = left == p1 ? p2 : p1;
  if (X(p1) + X(p2) > 2 * cx_) {
    if (rightCase) ThinDeltas(left, stem, true, 1, 2, 3);
  } else if (leftCase) {
    ThinDeltas(right, stem, true, -1, 2, 3);
  }
}

void Autohinter::HorizontalPass() {
  const int nlinks = int(work_.hintLinks[2].size());
  if (nlinks == 0) return;
  std::vector<LinkPoints>& links = work_.vlinks;
  links.clear();
  bool allValid = true;
  for (int i = 0; i < nlinks; ++i) {
    const HLINK& l = work_.hintLinks[2][size_t(i)];
    links.push_back({l.node1, l.node2});
    if (!Valid(l.node1) || !Valid(l.node2)) allValid = false;
  }
  if (nlinks <= 3 && allValid) {
    if (nlinks == 3 && ThreeStems(links)) return;
    if (nlinks == 2 && TwoStems(links)) return;
  }
  GeneralCase(links);
}

bool Autohinter::ThreeStems(const std::vector<LinkPoints>& links) {
  if (!(options_ & kTthSymmetricStems) || !(g_.flags & GLYPH::gfWriterOption1)) return false;
  std::vector<LinkPoints>& s = work_.stems;
  s.clear();
  for (const LinkPoints& l : links) s.push_back(X(l.a) <= X(l.b) ? l : LinkPoints{l.b, l.a});
  std::sort(s.begin(), s.end(), [&](const LinkPoints& p, const LinkPoints& q) { return X(p.a) < X(q.a); });
  const int l1 = s[0].a, r1 = s[0].b, l2 = s[1].a, r2 = s[1].b, l3 = s[2].a, r3 = s[2].b;
  if (X(r1) - X(l1) != X(r3) - X(l3)) return false;
  if ((X(l2) + X(r2)) - 2 * X(r1) != 2 * X(l3) - (X(l2) + X(r2))) return false;
  const int s1 = StemMatch(l1, r1, true), s2 = StemMatch(l2, r2, true);
  const int lph = N(), adv = N() + 1;
  Add(new TTH_COMMAND_ALIGNH(lph, 0));
  Add(new TTH_COMMAND_SINGLELINKH(lph, l1, -1, 0));
  Add(new TTH_COMMAND_SINGLELINKH(l1, r1, s1, -1));
  Add(new TTH_COMMAND_SINGLELINKH(l3, r3, s1, -1));
  Add(new TTH_COMMAND_SINGLELINKH(l2, r2, s2, -1));
  Add(new TTH_COMMAND_SINGLELINKH(l1, l2, -2, -1));
  Add(new TTH_COMMAND_SINGLELINKH(l2, l3, -2, -1));
  if (options_ & kTthLinkAdvance) Add(new TTH_COMMAND_SINGLELINKH(r3, adv, -2, -1));
  for (int p : {l1, r1, l2, r2, l3, r3}) xHandled_[size_t(p)] = 1;
  // Even spacing: where the third stem drifts by most of a pixel, move the
  // second and third stems by a pixel. The glyph and font stay as the first
  // size read them, so the other sizes only scale the outline again; the
  // third stem's point is moved by commands on x, so those alone decide
  // where it ends.
  const int keepPpm = in_.ppm;
  static thread_local std::vector<int> sliceCommands, slicePoints, sliceStems;
  static thread_local std::vector<TTH_PROBLEM> problems, sortProblems;
  static thread_local std::vector<TTH_BASIC_COMMAND*> before;
  // A sort that leaves the list as it was changes nothing when it runs
  // again on the same list: it is skipped (its problems stand) until a
  // command comes or goes. The slice stays as long as the list does.
  bool settled = false, sliced = false;
  auto sort = [&]() {
    if (settled) {
      in_.problems = sortProblems;
      return;
    }
    before.clear();
    for (int i = 0; i < Count(); ++i) before.push_back(&Cmd(i));
    in_.SortProgram();
    settled = int(before.size()) == Count();
    for (int i = 0; settled && i < Count(); ++i) settled = before[size_t(i)] == &Cmd(i);
    sortProblems = in_.problems;
    sliced = false;
  };
  for (int ppem = 9; ppem <= 24; ++ppem) {
    in_.problems.clear();
    sort();
    if (ppem == 9) {
      const int count = Count();
      in_.RunProgram(ppem, false);
      if (Count() != count) settled = sliced = false;
    } else {
      // A run again on x (invalid commands dropped) as far as the third
      // stem's point goes: only the commands that point depends on run, on
      // their points and stems scaled to the size afresh. The outline is
      // scaled whole after the loop; the problems are those of the sort and
      // the drop, as after a whole run.
      if (in_.DropInvalidCommands() > 0) settled = sliced = false;
      problems = in_.problems;
      if (!sliced) in_.HorizontalSlice({l3}, &sliceCommands, &slicePoints, &sliceStems);
      sliced = true;
      in_.RunHorizontalSlice(ppem, sliceCommands, slicePoints, sliceStems);
      in_.problems = problems;
    }
    const int diff = in_.outline[size_t(l3)].x - in_.baseOutline[size_t(l3)].x;
    if (std::abs(diff) > 51) {
      const int shift = diff > 0 ? -8 : 8;
      Add(new TTH_COMMAND_MIDDLEDELTAH(l2, shift, ppem, ppem));
      Add(new TTH_COMMAND_MIDDLEDELTAH(l3, shift, ppem, ppem));
      settled = sliced = false;
    }
  }
  in_.ScaleTo(keepPpm);
  EdgeFollowers(l1, r1, true);
  EdgeFollowers(l2, r2, true);
  EdgeFollowers(l3, r3, true);
  return true;
}

bool Autohinter::TwoStems(const std::vector<LinkPoints>& links) {
  std::vector<LinkPoints>& s = work_.stems;
  s.clear();
  for (const LinkPoints& l : links) s.push_back(X(l.a) <= X(l.b) ? l : LinkPoints{l.b, l.a});
  std::sort(s.begin(), s.end(), [&](const LinkPoints& p, const LinkPoints& q) { return X(p.a) < X(q.a); });
  const int l1 = s[0].a, r1 = s[0].b, l2 = s[1].a, r2 = s[1].b;
  const int w1 = X(r1) - X(l1), w2 = X(r2) - X(l2);
  if (std::abs(w1 - w2) > std::min(w1, w2) / 2) return false;
  if (X(r1) >= X(l2)) return false;
  const int s1 = StemMatch(l1, r1, true), s2 = StemMatch(l2, r2, true);
  const int lph = N(), adv = N() + 1;
  Add(new TTH_COMMAND_ALIGNH(lph, 0));
  Add(new TTH_COMMAND_SINGLELINKH(lph, l1, -1, 0));
  Add(new TTH_COMMAND_SINGLELINKH(l1, r1, s1, -1));
  if ((options_ & kTthThinDeltas) && RoundPointTest(l1) && RoundPointTest(r1)) ThinDeltas(r1, s1, true, -1, 2, 3);
  if (options_ & kTthSecondStemFromWidth) {
    Add(new TTH_COMMAND_ALIGNH(adv, 0));
    Add(new TTH_COMMAND_SINGLELINKH(adv, r2, -2, -1));
    Add(new TTH_COMMAND_SINGLELINKH(r2, l2, s2, -1));
  } else {
    Add(new TTH_COMMAND_ALIGNH(l2, 0));
    Add(new TTH_COMMAND_SINGLELINKH(l2, r2, s2, -1));
    if ((options_ & kTthLinkAdvance) && X(r2) * 4 > advance_ * 3) Add(new TTH_COMMAND_SINGLELINKH(r2, adv, -2, -1));
  }
  if ((options_ & kTthThinDeltas) && RoundPointTest(l2) && RoundPointTest(r2)) ThinDeltas(l2, s2, true, 1, 2, 3);
  for (int p : {l1, r1, l2, r2}) xHandled_[size_t(p)] = 1;
  EdgeFollowers(l1, r1, true);
  EdgeFollowers(l2, r2, true);
  return true;
}

void Autohinter::GeneralCase(const std::vector<LinkPoints>& links) {
  const int upm = in_.upm;
  const int A = std::abs(advance_);
  int rightmostX = INT32_MIN, rightmost = -1;
  for (const LinkPoints& link : links) {
    int a = link.a, b = link.b;
    if (!Valid(a) || !Valid(b) || X(a) == X(b)) continue;
    const int lo = std::min(X(a), X(b)), hi = std::max(X(a), X(b));
    if (A > upm / 3 && std::abs((hi - lo) - A) < A / 5) continue;
    const int s = StemMatch(a, b, true);
    int first = a, second = b;
    bool linked = false, skipped = false;
    int overlap = -1;
    for (int i = 0; i < Count() && !linked && !skipped; ++i) {
      const TTH_BASIC_COMMAND& c = Cmd(i);
      if (c.code != kTthSingleLinkH && c.code != kTthDoubleLinkH) continue;
      const int c1 = c.params[0], c2 = c.params[1];
      if (!Valid(c1) || !Valid(c2)) continue;
      auto link1 = [&](int ref, int other, int moved) {
        if (Near(X(other), X(ref == c1 ? c2 : c1)) || xHandled_[size_t(moved)]) {
          skipped = true;
          return;
        }
        Add(new TTH_COMMAND_SINGLELINKH(ref, moved, s, -1));
        xHandled_[size_t(moved)] = 1;
        linked = true;
      };
      if (Near(X(b), X(c1)))
        link1(c1, a, a);
      else if (Near(X(a), X(c1)))
        link1(c1, b, b);
      else if (Near(X(a), X(c2)))
        link1(c2, b, b);
      else if (Near(X(b), X(c2)))
        link1(c2, a, a);
      else if (c.code == kTthDoubleLinkH) {
        const int dlo = std::min(X(c1), X(c2)), dhi = std::max(X(c1), X(c2));
        if (dlo <= hi && dhi >= lo) overlap = i;
      }
    }
    if (skipped) continue;
    if (!linked) {
      if (xHandled_[size_t(a)] || xHandled_[size_t(b)]) continue;
      const bool deltas = (options_ & kTthThinDeltas) != 0;
      if ((options_ & kTthResolveOverlaps) && overlap >= 0) {
        const TTH_BASIC_COMMAND& d = Cmd(overlap);
        const int d1 = d.params[0], d2 = d.params[1], sd = d.params[2];
        const int dlo = std::min(X(d1), X(d2)), dhi = std::max(X(d1), X(d2));
        if (!(dlo > lo && dhi < hi)) {
          const int inside = (X(a) >= dlo && X(a) <= dhi) ? a : b;
          const int other = inside == a ? b : a;
          Add(new TTH_COMMAND_INTERPOLATEH(inside, d1, d2, 0));
          Add(new TTH_COMMAND_SINGLELINKH(inside, other, s, -1));
          xHandled_[size_t(inside)] = xHandled_[size_t(other)] = 1;
          if (deltas) StemDeltas(inside, other, s, true, false);
          first = inside;
          second = other;
        } else {
          Add(new TTH_COMMAND_DOUBLELINKH(a, b, s));
          xHandled_[size_t(a)] = xHandled_[size_t(b)] = 1;
          if (deltas) StemDeltas(a, b, s, true, true);
          Add(new TTH_COMMAND_INTERPOLATEH(d1, a, b, 0));
          Add(new TTH_COMMAND_SINGLELINKH(d1, d2, sd, -1));
          xHandled_[size_t(d1)] = xHandled_[size_t(d2)] = 1;
          in_.DeleteCommand(overlap);
        }
      } else {
        Add(new TTH_COMMAND_DOUBLELINKH(a, b, s));
        xHandled_[size_t(a)] = xHandled_[size_t(b)] = 1;
        if (deltas) StemDeltas(a, b, s, true, true);
      }
      for (int p : {a, b})
        if (X(p) > rightmostX) {
          rightmostX = X(p);
          rightmost = p;
        }
    }
    EdgeFollowers(first, second, false);
  }
  if ((options_ & kTthLinkAdvance) && rightmost >= 0 && rightmostX * 4 > advance_ * 3)
    Add(new TTH_COMMAND_SINGLELINKH(rightmost, N() + 1, -2, -1));
}

void Autohinter::EdgeFollowers(int first, int second, bool special) {
  std::vector<int>& near = work_.nearH;
  NearNodes(true, {X(first), X(second)}, near);
  for (int k : near) {
    if (xHandled_[size_t(k)] || k == first || k == second || Neighbours(k, first) || Neighbours(k, second)) continue;
    if (!special && !EdgeTest(k, true)) continue;
    for (int ref : {first, second}) {
      if (!Near(X(k), X(ref))) continue;
      if (special ? Covered(k, true, -1, -1, true, -1) : Covered(k, true, ref, -1, false, ref)) break;
      Add(new TTH_COMMAND_SINGLELINKH(ref, k, -1, X(k) == X(ref) ? -1 : 0));
      xHandled_[size_t(k)] = 1;
      break;
    }
  }
}

void Autohinter::Corners() {
  // Extremes of the horizontal hinting.
  int leftmost = -1, rightmost = -1;
  for (int i = 0; i < Count(); ++i) {
    const TTH_BASIC_COMMAND& c = Cmd(i);
    if (c.code != kTthSingleLinkH && c.code != kTthDoubleLinkH) continue;
    for (int e = 0; e < 2; ++e) {
      const int p = c.params[e];
      if (!Valid(p)) continue;
      if (leftmost < 0 || X(p) < X(leftmost)) leftmost = p;
      if (rightmost < 0 || X(p) > X(rightmost)) rightmost = p;
    }
  }
  std::vector<Corner>& corners = work_.corners;
  corners.clear();
  int prev = -1;
  for (int k = 0; k < N(); ++k) {
    if (k == start_[size_t(k)]) prev = end_[size_t(k)];
    const int next = k == end_[size_t(k)] ? start_[size_t(k)] : k + 1;
    const double seg = Sq(X(next) - X(k), Y(next) - Y(k));
    if (seg <= 36) continue;
    const double ax = X(k) - X(prev), ay = Y(k) - Y(prev), bx = X(next) - X(k), by = Y(next) - Y(k);
    // A turn of less than a right angle (a dot product of 0 or more) is no
    // sharp corner, whatever the lengths.
    if (ax * bx + ay * by < 0 && !Off(k)) {
      const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
      if (la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) < -0.25)
        corners.push_back({k, xHandled_[size_t(k)], yHandled_[size_t(k)]});
    }
    prev = k;
  }
  if (corners.empty()) return;
  const int linkCount = Count();
  for (int i = 0; i < linkCount; ++i) {
    if (!Cmd(i).IsLink()) continue;
    const int code = Cmd(i).code;
    const bool xAxis = code == kTthSingleLinkH || code == kTthDoubleLinkH;
    const int p1 = Cmd(i).params[0], p2 = Cmd(i).params[1];
    if (!Valid(p1) || !Valid(p2) || std::abs(C(p1, xAxis) - C(p2, xAxis)) <= 2) continue;
    const int lo = std::min(C(p1, xAxis), C(p2, xAxis)), hi = std::max(C(p1, xAxis), C(p2, xAxis));
    for (Corner& k : corners) {
      uint32_t& handled = xAxis ? k.xh : k.yh;
      if (Neighbours(k.node, p1) || Neighbours(k.node, p2)) {
        handled = 1;
      } else if (!handled && C(k.node, xAxis) > lo && C(k.node, xAxis) < hi) {
        if (xAxis)
          Add(new TTH_COMMAND_INTERPOLATEH(k.node, p1, p2, -1));
        else
          Add(new TTH_COMMAND_INTERPOLATEV(k.node, p1, p2, -1));
        handled = 1;
      }
    }
  }
  for (Corner& k : corners) {
    if (!k.xh && leftmost >= 0 && X(k.node) > X(leftmost) && X(k.node) < X(rightmost))
      Add(new TTH_COMMAND_INTERPOLATEH(k.node, leftmost, rightmost, -1));
    if (!k.yh && lowest_ >= 0 && Y(k.node) > Y(lowest_) && Y(k.node) < Y(highest_))
      Add(new TTH_COMMAND_INTERPOLATEV(k.node, lowest_, highest_, -1));
  }
}

}  // namespace

void TTH_INTERPRETER::AutohintGlyph(GLYPH* g, uint32_t options) {
  // A glyph with open contours is left by Run before it changes anything.
  if (!g || !g->hints || g->nodeCount == 0) return;
  // The commands name the interpreter's points by the glyph's node indices:
  // a glyph whose outline was decomposed for the interpreter does not fit.
  if (g->nodeCount != GlyphPointCount()) return;
  static thread_local AUTOHINT_WORK work;
  Autohinter(*this, *g, options, work).Run();
}
