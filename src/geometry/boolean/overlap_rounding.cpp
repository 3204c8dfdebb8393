// The overlap engine's result rings, rounded to font units and fed into the
// result operands. Points already on the font grid (and implied points
// between whole quadratic pieces) stay where they are; every other
// coordinate goes to one of its two neighbours on the grid: the nearest
// first (halves toward zero), then the other one wherever that brings the
// rings' areas closer to their exact areas, so that cut points and the
// handles of cut curves do not shrink or grow thin strokes. A vertex that
// several rings share is rounded once, so rings that touch keep touching.
#include <cmath>
#include <vector>

#include "geometry/boolean/overlap.h"

namespace {

// Twice the signed area a piece adds to its ring (shoelace form; exact for
// lines, cubic and quadratic Beziers).
double PieceArea2(int count, const DOUBLEPOINT& s, const DOUBLEPOINT* p) {
  switch (count) {
    case 1:
      return Cross(s, p[0]);
    case 2:
      return (2 * Cross(s, p[0]) + 2 * Cross(p[0], p[1]) + Cross(s, p[1])) / 3;
    default:
      return (6 * Cross(s, p[0]) + 3 * Cross(s, p[1]) + Cross(s, p[2]) + 3 * Cross(p[0], p[1]) + 3 * Cross(p[0], p[2]) +
              6 * Cross(p[1], p[2])) /
             10;
  }
}

struct ROUNDPIECE {
  const LINK* link;
  int32_t count;     // points after the start: 1 line, 2 quadratic, 3 cubic
  int32_t point[3];  // indices into the point table
  int32_t start;     // index of the start point (the previous piece's end)
  int32_t ring;
};

struct ROUNDPOINT {
  LONGPOINT exact;  // engine units
  LONGPOINT value;  // engine units, on the grid after rounding
  bool quadratic;   // the doubled grid will do (see below)
  int32_t uses;     // pieces that start or end here
  int32_t wholeQuadraticUses;
};

struct ROUNDRING {
  int32_t firstPiece, count;
  double exactArea2, error2;
  double weight;  // how much the ring's area error counts
};

class RING_ROUNDER {
 public:
  std::vector<ROUNDPIECE> pieces;
  std::vector<ROUNDPOINT> points;
  std::vector<ROUNDRING> rings;
  std::vector<int32_t> depStart, deps;  // pieces that depend on each point

  explicit RING_ROUNDER(int32_t expectedPoints) {
    size_t size = 64;
    while (size < size_t(expectedPoints) * 2) size *= 2;
    vertices.assign(size, -1);
    points.reserve(size_t(expectedPoints));
  }

  int32_t AddPoint(LONGPOINT p, bool shared) {
    if (shared) {
      // Open addressing over the vertices seen so far.
      const uint64_t key = (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y);
      size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & (vertices.size() - 1);
      for (; vertices[slot] >= 0; slot = (slot + 1) & (vertices.size() - 1))
        if (points[size_t(vertices[slot])].exact == p) return vertices[slot];
      if (points.size() * 2 >= vertices.size()) {
        Rehash();
        return AddPoint(p, shared);
      }
      vertices[slot] = int32_t(points.size());
    }
    points.push_back({p, p, false, 0, 0});
    return int32_t(points.size()) - 1;
  }

  void Round() {
    bool choice = false;
    for (ROUNDPOINT& p : points) {
      p.quadratic = p.uses > 0 && p.uses == p.wholeQuadraticUses;
      p.value.x = Nearest(p.exact.x, p.quadratic);
      p.value.y = Nearest(p.exact.y, p.quadratic);
      choice |= p.value != p.exact;
    }
    // Every point already on its grid (an outline with nothing cut): no
    // coordinate has another neighbour to move to, and no ring an error.
    if (!choice) return;
    IndexDependencies();
    for (ROUNDRING& r : rings) {
      r.exactArea2 = RingArea2(r, true);
      r.error2 = RingArea2(r, false) - r.exactArea2;
    }
    for (int pass = 0; pass < 4; ++pass) {
      bool improved = false;
      for (int32_t i = 0; i < int32_t(points.size()); ++i)
        for (int axis = 0; axis < 2; ++axis) improved |= Flip(i, axis, false) < 0;
      if (!improved) break;
    }
    // Where no single move helps but the error is still noticeable, moves
    // together often do (a thin stroke between two cut points): all
    // combinations when there are few choices, else pairs of moves.
    if (!Noticeable()) return;
    std::vector<std::pair<int32_t, int>> moves;
    for (int32_t i = 0; i < int32_t(points.size()); ++i)
      for (int axis = 0; axis < 2; ++axis)
        if (!OnGrid(axis ? points[size_t(i)].exact.y : points[size_t(i)].exact.x, points[size_t(i)].quadratic))
          moves.emplace_back(i, axis);
    if (moves.size() <= 14) {
      TryAll(moves);
      return;
    }
    for (int round = 0; round < 4 && Noticeable() && TryPairs(moves); ++round) {
    }
  }

  DOUBLEPOINT Value(int32_t i, bool exact) const {
    return DOUBLEPOINT::FromLong(exact ? points[size_t(i)].exact : points[size_t(i)].value);
  }

 private:
  std::vector<int32_t> vertices;  // hash slots: index of a shared point, or -1

  void Rehash() {
    std::vector<int32_t> old(vertices.size() * 2, -1);
    old.swap(vertices);
    for (int32_t index : old) {
      if (index < 0) continue;
      const LONGPOINT p = points[size_t(index)].exact;
      const uint64_t key = (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y);
      size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & (vertices.size() - 1);
      while (vertices[slot] >= 0) slot = (slot + 1) & (vertices.size() - 1);
      vertices[slot] = index;
    }
  }
  std::vector<std::pair<int32_t, double>> ringDelta;

  static bool OnGrid(int32_t v, bool quadratic) {
    return v % OLGLYPH::kScale == 0 || (quadratic && v % OLGLYPH::kQuadScale == 0);
  }
  static int32_t Nearest(int32_t v, bool quadratic) {
    if (OnGrid(v, quadratic)) return v;
    return OLGLYPH::Unscale(v, OLGLYPH::kScale) * OLGLYPH::kScale;
  }

  double PieceArea2Of(const ROUNDPIECE& piece, bool exact) const {
    DOUBLEPOINT p[3];
    for (int k = 0; k < piece.count; ++k) p[k] = Value(piece.point[k], exact);
    return PieceArea2(piece.count, Value(piece.start, exact), p);
  }
  double RingArea2(const ROUNDRING& r, bool exact) const {
    double sum = 0;
    for (int32_t k = 0; k < r.count; ++k) sum += PieceArea2Of(pieces[size_t(r.firstPiece + k)], exact);
    return sum;
  }

  void IndexDependencies() {
    std::vector<int32_t> counts(points.size() + 1, 0);
    auto each = [&](auto f) {
      for (int32_t i = 0; i < int32_t(pieces.size()); ++i) {
        const ROUNDPIECE& pc = pieces[size_t(i)];
        f(pc.start, i);
        for (int k = 0; k < pc.count; ++k) f(pc.point[k], i);
      }
    };
    each([&](int32_t point, int32_t) { ++counts[size_t(point) + 1]; });
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    depStart = counts;
    deps.assign(size_t(counts.back()), 0);
    each([&](int32_t point, int32_t piece) { deps[size_t(counts[size_t(point)]++)] = piece; });
  }

  // Moves one coordinate of a point to its other grid neighbour, keeping the
  // move when it lowers the weighted sum of the rings' area errors (or
  // always with `force`). Returns the change of that sum; 0 when the
  // coordinate has no choice or the move was undone.
  double Flip(int32_t i, int axis, bool force) {
    ROUNDPOINT& p = points[size_t(i)];
    int32_t& value = axis ? p.value.y : p.value.x;
    const int32_t exact = axis ? p.exact.y : p.exact.x;
    if (OnGrid(exact, p.quadratic)) return 0;
    const int32_t old = value;
    const int32_t other = value < exact ? value + OLGLYPH::kScale : value - OLGLYPH::kScale;
    ringDelta.clear();
    auto collect = [&](double sign) {
      for (int32_t d = depStart[size_t(i)]; d < depStart[size_t(i) + 1]; ++d) {
        // A piece that uses the point twice is counted once.
        if (d > depStart[size_t(i)] && deps[size_t(d)] == deps[size_t(d - 1)]) continue;
        const ROUNDPIECE& pc = pieces[size_t(deps[size_t(d)])];
        const double a = sign * PieceArea2Of(pc, false);
        bool found = false;
        for (auto& rd : ringDelta)
          if (rd.first == pc.ring) {
            rd.second += a;
            found = true;
          }
        if (!found) ringDelta.emplace_back(pc.ring, a);
      }
    };
    collect(-1);
    value = other;
    collect(1);
    double gain = 0;
    for (const auto& rd : ringDelta) {
      const ROUNDRING& r = rings[size_t(rd.first)];
      gain += r.weight * (std::fabs(r.error2 + rd.second) - std::fabs(r.error2));
    }
    if (gain < 0 || force) {
      for (const auto& rd : ringDelta) rings[size_t(rd.first)].error2 += rd.second;
      return gain;
    }
    value = old;
    return 0;
  }

  // The weighted area error is above a ten-thousandth of the area.
  bool Noticeable() const {
    double error = 0, area = 0;
    for (const ROUNDRING& r : rings) {
      error += r.weight * std::fabs(r.error2);
      area += r.weight * std::fabs(r.exactArea2);
    }
    return error > 1e-4 * area;
  }

  // Every combination of the moves, in Gray-code order (one move per step);
  // the best one is kept.
  void TryAll(const std::vector<std::pair<int32_t, int>>& moves) {
    const uint32_t n = uint32_t(moves.size());
    double objective = 0, best = 0;
    uint32_t state = 0, bestState = 0;
    for (uint32_t step = 1; step < (1u << n); ++step) {
      const int bit = __builtin_ctz(step);
      objective += Flip(moves[size_t(bit)].first, moves[size_t(bit)].second, true);
      state ^= 1u << bit;
      if (objective < best) {
        best = objective;
        bestState = state;
      }
    }
    for (uint32_t bit = 0; bit < n; ++bit)
      if ((state ^ bestState) & (1u << bit)) Flip(moves[bit].first, moves[bit].second, true);
  }

  bool TryPairs(const std::vector<std::pair<int32_t, int>>& moves) {
    if (moves.size() > 256) return false;  // the pairs would cost more than they bring
    for (size_t a = 0; a < moves.size(); ++a) {
      const double first = Flip(moves[a].first, moves[a].second, true);
      for (size_t b = a + 1; b < moves.size(); ++b) {
        const double second = Flip(moves[b].first, moves[b].second, true);
        if (first + second < 0) return true;
        Flip(moves[b].first, moves[b].second, true);
      }
      Flip(moves[a].first, moves[a].second, true);
    }
    return false;
  }
};

}  // namespace

void OVERLAP::EmitRings(bool droppedCount) {
  // A piece adds at most three points: the tables are sized for the merged
  // rings, which hold far fewer pieces than the sweep had edges.
  int32_t pieces = 0;
  for (int32_t i = 1; i <= ringOrder.count; ++i) {
    const OLEDGE* e = ringOrder[i]->first;
    int32_t n = 0;
    do {
      ++n;
      e = e->next;
    } while (e != ringOrder[i]->first && n <= edges.count);
    pieces += n;
  }
  RING_ROUNDER rounder(3 * pieces + 16);
  for (int32_t i = 1; i <= ringOrder.count; ++i) {
    OLRING* r = ringOrder[i];
    // Dropped rings share their cut points with kept ones; their areas
    // count only where they are a result of their own.
    const double weight = !(r->flags & OLRING::kDropped) ? 1.0 : droppedCount ? 1.0 : 0.0;
    ROUNDRING info{int32_t(rounder.pieces.size()), 0, 0, 0, weight};
    const int32_t ring = int32_t(rounder.rings.size());
    int32_t previous = rounder.AddPoint(r->first->StartPoint(), true);
    const int32_t first = previous;
    OLEDGE* e = r->first;
    do {
      LONGPOINT pts[3];
      const int n = e->link->PieceOf(e, pts);
      ROUNDPIECE piece{e->link, n, {0, 0, 0}, previous, ring};
      // The ring's last end is its first point.
      for (int k = 0; k < n; ++k)
        piece.point[k] = k == n - 1 && e->next == r->first ? first : rounder.AddPoint(pts[k], k == n - 1);
      // A point between two whole quadratic pieces may stay on an implied
      // midpoint of the walker's doubled grid: the sink makes it implied
      // again. Every other point becomes a node in font units.
      const bool whole = n == 2 && std::fabs(e->t1 - e->t0) == 1.0;
      for (int32_t q : {previous, piece.point[n - 1]}) {
        ++rounder.points[size_t(q)].uses;
        if (whole) ++rounder.points[size_t(q)].wholeQuadraticUses;
      }
      previous = piece.point[n - 1];
      rounder.pieces.push_back(piece);
      ++info.count;
      e = e->next;
    } while (e != r->first && info.count <= edges.count);
    rounder.rings.push_back(info);
  }
  rounder.Round();
  for (int32_t i = 1; i <= ringOrder.count; ++i) {
    const ROUNDRING& info = rounder.rings[size_t(i - 1)];
    OLGLYPH& sink = operand[(ringOrder[i]->flags & OLRING::kDropped) ? 2 : 1];
    auto at = [&](int32_t point) { return rounder.points[size_t(point)].value; };
    const ROUNDPIECE& firstPiece = rounder.pieces[size_t(info.firstPiece)];
    sink.Move(OLGLYPH::ToFontUnits(at(firstPiece.start)), 0);
    for (int32_t k = 0; k < info.count; ++k) {
      const ROUNDPIECE& pc = rounder.pieces[size_t(info.firstPiece + k)];
      const LONGPOINT s = at(pc.start);
      switch (pc.count) {
        case 1: {
          const LONGPOINT seg[2] = {OLGLYPH::ToFontUnits(s), OLGLYPH::ToFontUnits(at(pc.point[0]))};
          sink.Segment(seg);
          break;
        }
        case 2: {
          // The tag tells the sink that the end is implied by the two
          // control points around it; a reversed ring turns the input's
          // tags around, so it is made again from the points.
          const ROUNDPIECE& next = rounder.pieces[size_t(info.firstPiece + (k + 1) % info.count)];
          const LONGPOINT c = OLGLYPH::ToQuad(at(pc.point[0])), e = OLGLYPH::ToQuad(at(pc.point[1]));
          int32_t tag = 1;
          if (next.count == 2) {
            const LONGPOINT c2 = OLGLYPH::ToQuad(at(next.point[0]));
            if (int64_t(c.x) + c2.x == 2 * int64_t(e.x) && int64_t(c.y) + c2.y == 2 * int64_t(e.y)) tag = 0;
          }
          sink.Quad(OLGLYPH::ToQuad(s), c, e, tag);
          break;
        }
        default:
          sink.Curve(OLGLYPH::ToFontUnits(s), OLGLYPH::ToFontUnits(at(pc.point[0])),
                     OLGLYPH::ToFontUnits(at(pc.point[1])), OLGLYPH::ToFontUnits(at(pc.point[2])));
          break;
      }
    }
    sink.Close();
  }
}
