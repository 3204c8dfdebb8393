// The Type 2 charstring interpreter: one charstring into contours, hints,
// hint replacement, accent components and advance widths of every master
// at once. Every operand carries one value per master; blend turns
// per-master deltas into per-master values. Without a glyph it evaluates
// the small charstrings a DICT may embed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "base/rounding.h"
#include "formats/sfnt/cff_reader.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace vx {

namespace {

// Operators run per glyph before the glyph is taken as looping.
constexpr int64_t kGlyphBudget = 400000;

// Type 2 operators (two-byte ones as 1000 + second byte).
enum T2Op : int {
  t2hstem = 1,
  t2vstem = 3,
  t2vmoveto = 4,
  t2rlineto = 5,
  t2hlineto = 6,
  t2vlineto = 7,
  t2rrcurveto = 8,
  t2callsubr = 10,
  t2return = 11,
  t2endchar = 14,
  t2blend = 16,
  t2hstemhm = 18,
  t2hintmask = 19,
  t2cntrmask = 20,
  t2rmoveto = 21,
  t2hmoveto = 22,
  t2vstemhm = 23,
  t2rcurveline = 24,
  t2rlinecurve = 25,
  t2vvcurveto = 26,
  t2hhcurveto = 27,
  t2callgsubr = 29,
  t2vhcurveto = 30,
  t2hvcurveto = 31,
  t2and = 1003,
  t2or = 1004,
  t2not = 1005,
  t2store = 1008,
  t2abs = 1009,
  t2add = 1010,
  t2sub = 1011,
  t2div = 1012,
  t2load = 1013,
  t2neg = 1014,
  t2eq = 1015,
  t2drop = 1018,
  t2put = 1020,
  t2get = 1021,
  t2ifelse = 1022,
  t2random = 1023,
  t2mul = 1024,
  t2sqrt = 1026,
  t2dup = 1027,
  t2exch = 1028,
  t2index = 1029,
  t2roll = 1030,
  t2hflex = 1034,
  t2flex = 1035,
  t2hflex1 = 1036,
  t2flex1 = 1037,
};

// RoundToLong by integer conversion wherever v - 0.5 lies inside the
// 32-bit range (every point of a charstring): the conversion, toward zero,
// is the ceiling of a value at or below 0, one less than it of any other
// value with a fraction. The same ceil(v - 0.5), without its floating-point
// ceiling; any other value (and NaN) is left to RoundToLong.
inline int32_t Nearest(double v) {
  const double t = v - 0.5;
  if (t > -2147483648.0 && t < 2147483647.0) {
    const int32_t i = int32_t(t);
    return double(i) < t ? i + 1 : i;
  }
  return RoundToLong(v);
}

// RoundToShort by Nearest.
inline int16_t NearestShort(double v) { return int16_t(uint16_t(uint32_t(Nearest(v)))); }

// std::llround of a value below 2^52 in size (a 16.16 coordinate): half
// away from zero, its fraction taken off exactly.
inline int64_t HalfAway(double v) {
  const int64_t whole = int64_t(v);
  const double fraction = v - double(whole);
  return fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
}

// The bits set in each byte.
constexpr auto kSetBits = [] {
  std::array<uint8_t, 256> bits{};
  for (int b = 1; b < 256; ++b) bits[size_t(b)] = uint8_t(bits[size_t(b >> 1)] + (b & 1));
  return bits;
}();

}  // namespace

int CFF_READER::PushInt(int32_t v) {
  if (depth >= kStack) return kT2Overflow;
  integers[depth] = v;
  reals[depth] = v;
  if (span_ == 1)
    values[depth][0] = v;
  else
    for (int m = 0; m < span_; ++m) values[depth][m] = v;
  return ++depth;
}

int CFF_READER::PushReal(double v) {
  if (depth >= kStack) return kT2Overflow;
  MixOperands();
  const int32_t i = RoundToLong(v);
  integers[depth] = i;
  reals[depth] = v;
  for (int m = 0; m < span_; ++m) values[depth][m] = i;
  return ++depth;
}

void CFF_READER::SetWidth(GLYPH* g) {
  if (depth == 0) return;
  if (g) {
    const auto* nominal = size_t(fdIndex) < nominalWidths_.size() ? &nominalWidths_[size_t(fdIndex)] : nullptr;
    for (int m = 0; m < g->layers; ++m) {
      const int64_t w = int64_t(nominal ? (*nominal)[size_t(m)] : 0) + Value(0, m);
      g->SetAdvance(m, Wrap16(w), PackedY(g->GetAdvance(m, nullptr)));
    }
  }
  depth = 0;
}

void CFF_READER::WidthRule(GLYPH* g, bool extra) {
  if (extra) SetWidth(g);
  depth = 0;
}

int CFF_READER::RunCharstring(GLYPH* g, const uint8_t* bytes, uint32_t length) {
  // Entries past the font's masters are only ever copies of master 0 (blend
  // changes masters 1 to n - 1 alone), so a glyph whose layers and hints are
  // the font's masters keeps just those; anything else keeps them all. The
  // current point is read for no master past those kept.
  const bool own = g && g->layers == masters && (!g->hints || g->hints->layers == masters);
  span_ = own ? std::clamp(masters, 1, int(kMaxMasters)) : int(kMaxMasters);
  for (int m = 0; m < span_; ++m) currentX[m] = currentY[m] = 0, exactX[m] = exactY[m] = 0.0;
  hstems = vstems = 0;
  endFlag = 0;
  depth = 0;
  budget_ = kGlyphBudget;
  exact_.clear();
  fractional_ = false;
  exactGlyph_ = g;
  exactUnkept_ = 0;
  exactStems_[0].clear();
  exactStems_[1].clear();
  edgesFromHint_[0] = edgesFromHint_[1] = -1;
  fractionalStems_ = false;
  if (g) {
    const auto* defaults = size_t(fdIndex) < defaultWidths_.size() ? &defaultWidths_[size_t(fdIndex)] : nullptr;
    for (int m = 0; m < g->layers; ++m) g->SetAdvance(m, defaults ? (*defaults)[size_t(m)] : 0, 0);
  }
  cs_ = {bytes, bytes + length};
  mixedOperands_ = false;
  oneLayer_ = g && masters == 1 && g->layers == 1;
  const int r = g ? Interpret<true>(g, 0) : Interpret<false>(nullptr, 0);
  // An error inside a subroutine ends its callers too, and sets the end flag.
  if (r < 0 && level_ > 0) endFlag = 1;
  span_ = kMaxMasters;
  MixOperands();
  oneLayer_ = false;
  return r < 0 ? r : 0;
}

void CFF_READER::AddNode(GLYPH* g, uint16_t type, const int32_t (*pts)[kMaxMasters][2], int count) {
  if (!g) return;
  // Only the bytes the outline keeps (the points of its layers) are set.
  NODE node;
  node.header = type;
  for (int p = 0; p < count; ++p)
    for (int l = 0; l < g->layers; ++l) node.SetXY(p, l, g->layers, Wrap16(pts[p][l][0]), Wrap16(pts[p][l][1]));
  g->AppendNode(&node);
  for (int p = 0; p < count; ++p) KeepExact(pts[p][0][0], pts[p][0][1], false);
}

std::vector<int32_t> CFF_READER::TakeExactPoints() {
  std::vector<int32_t> taken;
  if (fractional_) taken.swap(exact_);
  exact_.clear();
  fractional_ = false;
  exactGlyph_ = nullptr;
  exactUnkept_ = 0;
  return taken;
}

void CFF_READER::KeepUnkeptPoints() {
  const GLYPH* g = exactGlyph_;
  exact_.reserve(2 * exactUnkept_ + 16);
  const uint16_t* at = g ? g->buffer : nullptr;
  const int L = g ? g->layers : 1;
  for (int i = 0; g && i < g->nodeCount && at && exactUnkept_ > 0; ++i) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(L) / 2;
    for (int p = 0; p < n->PointCount() && exactUnkept_ > 0; ++p, --exactUnkept_) {
      exact_.push_back(int32_t(n->X(p, 0, L)) * 65536);
      exact_.push_back(int32_t(n->Y(p, 0, L)) * 65536);
    }
  }
  exactUnkept_ = 0;
}

void CFF_READER::TakeExactStems(std::vector<int32_t>& h, std::vector<int32_t>& v) {
  h.clear();
  v.clear();
  if (fractionalStems_) {
    h.swap(exactStems_[0]);
    v.swap(exactStems_[1]);
  }
  exactStems_[0].clear();
  exactStems_[1].clear();
  edgesFromHint_[0] = edgesFromHint_[1] = -1;
  fractionalStems_ = false;
}

void CFF_READER::KeepExactPoint(int32_t x, int32_t y, bool current) {
  if (masters != 1) return;
  // A whole-unit point as stored; the current point at its exact place
  // while that rounds to where it stands (16.16 holds what a charstring
  // can give).
  auto fixed = [](double exact, int32_t whole, bool useExact) {
    const int16_t stored = Wrap16(whole);
    // A point at a whole unit (most are) is stored as it is.
    if (exact == double(whole) && whole == stored) return int32_t(stored) * 65536;
    if (useExact && NearestShort(exact) == stored && std::abs(exact) < 32767.0) {
      const int32_t v = int32_t(HalfAway(exact * 65536.0));
      if (NearestShort(v / 65536.0) == stored) return v;
    }
    return int32_t(stored) * 65536;
  };
  const int32_t fx = fixed(exactX[0], x, current), fy = fixed(exactY[0], y, current);
  if (!fractional_) {
    if ((fx & 0xFFFF) == 0 && (fy & 0xFFFF) == 0) {
      ++exactUnkept_;
      return;
    }
    fractional_ = true;
    KeepUnkeptPoints();
  }
  exact_.push_back(fx);
  exact_.push_back(fy);
}

void CFF_READER::StoreCurrent(NODE& node, int p, int layers) const {
  for (int l = 0; l < layers; ++l) node.SetXY(p, l, layers, Wrap16(currentX[l]), Wrap16(currentY[l]));
}

namespace {

// RoundToLong, without its rounding for a whole number (the usual operand),
// which it would give back as it is.
inline int32_t RoundWhole(double v) {
  if (v > -2147483648.0 && v < 2147483647.0) {
    const int32_t whole = int32_t(v);
    if (double(whole) == v) return whole;
  }
  return RoundToLong(v);
}

}  // namespace

void CFF_READER::MoveByExact(int ix, int iy) {
  // A fractional entry of a single master moves by its real value; the
  // integer one otherwise (and where the two disagree beyond rounding).
  // Whole numbers skip the rounding: it gives them back.
  auto delta = [&](int i, int m) {
    const double r = Real(i);
    const int32_t v = Value(i, m);
    if (r == double(v)) return r;
    return masters == 1 && Nearest(r) == v ? r : double(v);
  };
  auto step = [](int32_t& current, double& exact, double d) {
    if (exact != double(current) && Nearest(exact) != current) exact = current;  // moved elsewhere (flex)
    exact += d;
    if (std::abs(exact) < 2147483647.0) {
      const int32_t whole = int32_t(exact);
      current = double(whole) == exact ? whole : Nearest(exact);
    } else {
      current = Wrap32(int64_t(current) + int64_t(d));
    }
  };
  // Only the font's masters: the points of the others are never read.
  const int count = std::clamp(masters, 1, int(kMaxMasters));
  for (int m = 0; m < count; ++m) {
    if (ix >= 0) step(currentX[m], exactX[m], delta(ix, m));
    if (iy >= 0) step(currentY[m], exactY[m], delta(iy, m));
  }
}

inline bool CFF_READER::Straight(const GLYPH* g) { return !g->error && g->buffer && !(g->indexValid && g->nodeIndex); }

// A one-layer node of the type and coordinates given (kCoords of them)
// after the glyph's last one: written straight while `straight` holds (see
// Straight) and the room made takes it; otherwise appended, and `straight`
// asked again.
template <int kCoords>
__attribute__((always_inline)) inline void CFF_READER::PutWholeNode(GLYPH* g, uint16_t type, const int16_t* xy,
                                                                    bool& straight) {
  constexpr int kSize = 2 + 2 * kCoords;
  if (straight && g->used + kSize <= g->capacity) {
    uint16_t* record = reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(g->buffer) + g->used);
    record[0] = type;
    for (int p = 0; p < kCoords; ++p) record[1 + p] = uint16_t(xy[p]);
    g->lastNode = reinterpret_cast<NODE*>(record);
    g->used += kSize;
    ++g->nodeCount;
  } else {
    NODE node;
    node.header = type;
    for (int p = 0; p < kCoords; ++p) node.xy[p] = xy[p];
    g->AppendNode(&node);
    straight = Straight(g);
  }
}

// A line of a one-layer glyph to a whole 16-bit point at its exact place:
// its node, and that point kept as its exact one.
__attribute__((always_inline)) inline void CFF_READER::AppendWholeLine(GLYPH* g, int16_t x, int16_t y, bool& straight) {
  AppendWholePoint(g, nLINE, x, y, straight);
}

// The same for a node of the type given (a line or a move).
__attribute__((always_inline)) inline void CFF_READER::AppendWholePoint(GLYPH* g, uint16_t type, int16_t x, int16_t y,
                                                                        bool& straight) {
  const int16_t xy[2] = {x, y};
  PutWholeNode<2>(g, type, xy, straight);
  if (!fractional_) {
    ++exactUnkept_;
  } else {
    exact_.push_back(int32_t(x) * 65536);
    exact_.push_back(int32_t(y) * 65536);
  }
}

// A node of the type given (a line or a move) at the current point moved
// by entry ix (x) and entry iy (y), -1 for none.
template <uint16_t kType>
__attribute__((always_inline)) inline void CFF_READER::PointBy(GLYPH* g, int ix, int iy) {
  // A one-layer glyph of a one-master font, from a point at its exact place
  // by whole steps to a 16-bit point (nearly every move read): summed in
  // integers, its node and exact point written as the steps below write
  // them.
  if (oneLayer_ && exactX[0] == double(currentX[0]) && exactY[0] == double(currentY[0])) {
    int64_t x = currentX[0], y = currentY[0];
    bool whole = true;
    if (ix >= 0) {
      whole = !mixedOperands_ || reals[ix] == double(values[ix][0]);
      x += Value(ix, 0);
    }
    if (iy >= 0) {
      whole = whole && (!mixedOperands_ || reals[iy] == double(values[iy][0]));
      y += Value(iy, 0);
    }
    if (whole && x == int16_t(x) && y == int16_t(y)) {
      currentX[0] = int32_t(x), currentY[0] = int32_t(y);
      exactX[0] = double(x), exactY[0] = double(y);
      bool straight = Straight(g);
      AppendWholePoint(g, kType, int16_t(x), int16_t(y), straight);
      return;
    }
  }
  MoveBy(ix, iy);
  if (!g) return;
  NODE node;
  node.header = kType;
  StoreCurrent(node, 0, g->layers);
  g->AppendNode(&node);
  KeepExact(currentX[0], currentY[0], true);
}

void CFF_READER::MoveTo(GLYPH* g, int ix, int iy) { PointBy<nMOVE>(g, ix, iy); }

// PointBy<nLINE> written out: built from the template, the charstring
// loop's registers come out worse.
void CFF_READER::LineBy(GLYPH* g, int ix, int iy) {
  // A one-layer glyph of a one-master font, from a point at its exact place
  // by whole steps to a 16-bit point (nearly every line read): summed in
  // integers, its node and exact point written as the steps below write
  // them.
  if (oneLayer_ && exactX[0] == double(currentX[0]) && exactY[0] == double(currentY[0])) {
    int64_t x = currentX[0], y = currentY[0];
    bool whole = true;
    if (ix >= 0) {
      whole = !mixedOperands_ || reals[ix] == double(values[ix][0]);
      x += Value(ix, 0);
    }
    if (iy >= 0) {
      whole = whole && (!mixedOperands_ || reals[iy] == double(values[iy][0]));
      y += Value(iy, 0);
    }
    if (whole && x == int16_t(x) && y == int16_t(y)) {
      currentX[0] = int32_t(x), currentY[0] = int32_t(y);
      exactX[0] = double(x), exactY[0] = double(y);
      bool straight = Straight(g);
      AppendWholeLine(g, int16_t(x), int16_t(y), straight);
      return;
    }
  }
  MoveBy(ix, iy);
  if (!g) return;
  NODE node;
  node.header = nLINE;
  StoreCurrent(node, 0, g->layers);
  g->AppendNode(&node);
  KeepExact(currentX[0], currentY[0], true);
}

// A curve of a one-layer glyph whose points (first control, second
// control, end) are whole 16-bit units at their exact places: its node, and
// those points kept as its exact ones. Inlined: both its calls are on the
// path of nearly every curve read.
__attribute__((always_inline)) inline void CFF_READER::AppendWholeCurve(GLYPH* g, const int16_t (*pts)[2],
                                                                        bool& straight) {
  // A curve node stores its end first, then the two controls.
  const int16_t xy[6] = {pts[2][0], pts[2][1], pts[0][0], pts[0][1], pts[1][0], pts[1][1]};
  PutWholeNode<6>(g, nCURVE, xy, straight);
  if (!fractional_) {
    exactUnkept_ += 3;
    return;
  }
  const size_t at = exact_.size();
  exact_.resize(at + 6);
  int32_t* e = exact_.data() + at;
  for (int p = 0; p < 6; ++p) e[p] = int32_t(xy[p]) * 65536;
}

// The curve of a one-layer glyph of a one-master font whose start sits at
// its exact place and whose steps are whole numbers (nearly every curve
// read), summed in integers alone: the sums are the points the steps of
// CurveBy would reach. Its node and exact points written as CurveBy writes
// them; false, with nothing changed, for any other curve (or points that
// leave the 16-bit range). Inlined into the operators.
__attribute__((always_inline)) inline bool CFF_READER::WholeCurveBy(GLYPH* g, const int (*idx)[2]) {
  if (!oneLayer_ || exactX[0] != double(currentX[0]) || exactY[0] != double(currentY[0])) return false;
  int64_t sx = currentX[0], sy = currentY[0];
  int16_t pts[3][2];
  bool ok = true;
  const bool whole = !mixedOperands_;
  for (int k = 0; k < 3 && ok; ++k) {
    const int ix = idx[k][0], iy = idx[k][1];
    if (ix >= 0) {
      ok = whole || reals[ix] == double(values[ix][0]);
      sx += whole ? integers[ix] : values[ix][0];
    }
    if (iy >= 0) {
      ok = ok && (whole || reals[iy] == double(values[iy][0]));
      sy += whole ? integers[iy] : values[iy][0];
    }
    ok = ok && sx == int16_t(sx) && sy == int16_t(sy);
    pts[k][0] = int16_t(sx), pts[k][1] = int16_t(sy);
  }
  if (!ok) return false;
  currentX[0] = int32_t(sx), currentY[0] = int32_t(sy);
  exactX[0] = double(sx), exactY[0] = double(sy);
  bool straight = Straight(g);
  AppendWholeCurve(g, pts, straight);
  return true;
}

template <class Entries>
__attribute__((always_inline)) inline int CFF_READER::WholeCurves(GLYPH* g, int count, Entries entries) {
  if (!oneLayer_ || exactX[0] != double(currentX[0]) || exactY[0] != double(currentY[0])) return 0;
  int64_t sx = currentX[0], sy = currentY[0];
  bool straight = Straight(g);
  // The three points of curve c from the current point (sx, sy), as
  // int16_t, in the order they come; false when one leaves 16 bits or an
  // operand is not whole (`whole` true: each is known to be).
  auto points = [&](auto whole, int c, int64_t& x, int64_t& y, int16_t(&pts)[3][2]) __attribute__((always_inline)) {
    int idx[3][2];
    entries(c, idx);
    x = sx, y = sy;
    bool ok = true;
    // Each point within 16 bits: every sum plus 32768 below 65536.
    uint64_t spread = 0;
    for (int k = 0; k < 3; ++k) {
      const int ix = idx[k][0], iy = idx[k][1];
      if (ix >= 0) {
        if (!whole) ok = ok && reals[ix] == double(values[ix][0]);
        x += whole ? integers[ix] : values[ix][0];
      }
      if (iy >= 0) {
        if (!whole) ok = ok && reals[iy] == double(values[iy][0]);
        y += whole ? integers[iy] : values[iy][0];
      }
      spread |= uint64_t(x + 32768) | uint64_t(y + 32768);
      pts[k][0] = int16_t(x), pts[k][1] = int16_t(y);
    }
    return ok && spread <= 65535;
  };
  int c = 0;
  // Whole operands of a glyph keeping no exact points yet, the nodes
  // written straight into the room made while it takes them (as
  // PutWholeNode writes each), the glyph's count, size and last node set
  // once for them all.
  if (straight && !mixedOperands_ && !fractional_) {
    constexpr int kSize = 14;
    char* const buffer = reinterpret_cast<char*>(g->buffer);
    const int capacity = g->capacity;
    int used = g->used;
    uint16_t* record = nullptr;
    for (; c < count && used + kSize <= capacity; ++c) {
      int64_t x, y;
      int16_t pts[3][2];
      if (!points(std::true_type(), c, x, y, pts)) break;
      sx = x, sy = y;
      // A curve node stores its end first, then the two controls.
      record = reinterpret_cast<uint16_t*>(buffer + used);
      record[0] = nCURVE;
      record[1] = uint16_t(pts[2][0]), record[2] = uint16_t(pts[2][1]);
      record[3] = uint16_t(pts[0][0]), record[4] = uint16_t(pts[0][1]);
      record[5] = uint16_t(pts[1][0]), record[6] = uint16_t(pts[1][1]);
      used += kSize;
    }
    if (c > 0) {
      g->lastNode = reinterpret_cast<NODE*>(record);
      g->used = used;
      g->nodeCount += c;
      exactUnkept_ += 3 * size_t(c);
    }
  }
  // Operands known to be whole (`whole` true) are not looked at again.
  auto run = [&](auto whole) __attribute__((always_inline)) {
    for (; c < count; ++c) {
      int64_t x, y;
      int16_t pts[3][2];
      if (!points(whole, c, x, y, pts)) break;
      sx = x, sy = y;
      AppendWholeCurve(g, pts, straight);
    }
  };
  if (mixedOperands_)
    run(std::false_type());
  else
    run(std::true_type());
  if (c > 0) {
    currentX[0] = int32_t(sx), currentY[0] = int32_t(sy);
    exactX[0] = double(sx), exactY[0] = double(sy);
  }
  return c;
}

template <class Entries>
__attribute__((always_inline)) inline void CFF_READER::Lines(GLYPH* g, int count, Entries entries) {
  int l = 0;
  // The first lines read as LineBy's short way reads one, for as long as
  // each is, with the current point kept in registers.
  if (oneLayer_ && exactX[0] == double(currentX[0]) && exactY[0] == double(currentY[0])) {
    int64_t sx = currentX[0], sy = currentY[0];
    bool straight = Straight(g);
    auto run = [&](auto whole) __attribute__((always_inline)) {
      for (; l < count; ++l) {
        int ix, iy;
        entries(l, ix, iy);
        int64_t x = sx, y = sy;
        bool ok = true;
        if (ix >= 0) {
          if (!whole) ok = reals[ix] == double(values[ix][0]);
          x += whole ? integers[ix] : values[ix][0];
        }
        if (iy >= 0) {
          if (!whole) ok = ok && reals[iy] == double(values[iy][0]);
          y += whole ? integers[iy] : values[iy][0];
        }
        if (!ok || (uint64_t(x + 32768) | uint64_t(y + 32768)) > 65535) break;
        sx = x, sy = y;
        AppendWholeLine(g, int16_t(x), int16_t(y), straight);
      }
    };
    if (mixedOperands_)
      run(std::false_type());
    else
      run(std::true_type());
    if (l > 0) {
      currentX[0] = int32_t(sx), currentY[0] = int32_t(sy);
      exactX[0] = double(sx), exactY[0] = double(sy);
    }
  }
  for (; l < count; ++l) {
    int ix, iy;
    entries(l, ix, iy);
    LineBy(g, ix, iy);
  }
}

template <class Entries>
__attribute__((always_inline)) inline void CFF_READER::Curves(GLYPH* g, int count, Entries entries) {
  for (int c = WholeCurves(g, count, entries); c < count; ++c) {
    int idx[3][2];
    entries(c, idx);
    CurveBy(g, idx);
  }
}

// Three relative points, each an (x entry, y entry) pair of stack indices
// (-1 for none): a curve node of end, first control, second control.
void CFF_READER::CurveBy(GLYPH* g, const int (*idx)[2]) {
  if (WholeCurveBy(g, idx)) return;
  const int layers = g ? g->layers : 0;
  NODE node;
  node.header = nCURVE;
  static constexpr int kSlot[3] = {1, 2, 0};
  // The exact points, in the node's order of end and controls.
  double exact[3][2];
  int32_t whole[3][2];
  for (int k = 0; k < 3; ++k) {
    MoveBy(idx[k][0], idx[k][1]);
    StoreCurrent(node, kSlot[k], layers);
    exact[kSlot[k]][0] = exactX[0], exact[kSlot[k]][1] = exactY[0];
    whole[kSlot[k]][0] = currentX[0], whole[kSlot[k]][1] = currentY[0];
  }
  if (!g) return;
  // A one-layer glyph of a one-master font whose points all landed on whole
  // 16-bit units at their exact places: written as a whole curve is.
  if (masters == 1 && layers == 1) {
    bool units = true;
    for (int p = 0; p < 3; ++p) {
      const int32_t x = whole[p][0], y = whole[p][1];
      units = units && x == int16_t(x) && y == int16_t(y) && exact[p][0] == double(x) && exact[p][1] == double(y);
    }
    if (units) {
      const int16_t pts[3][2] = {{int16_t(whole[1][0]), int16_t(whole[1][1])},
                                 {int16_t(whole[2][0]), int16_t(whole[2][1])},
                                 {int16_t(whole[0][0]), int16_t(whole[0][1])}};
      bool straight = Straight(g);
      AppendWholeCurve(g, pts, straight);
      return;
    }
  }
  g->AppendNode(&node);
  for (int p = 0; p < 3; ++p) {
    exactX[0] = exact[p][0], exactY[0] = exact[p][1];
    KeepExact(whole[p][0], whole[p][1], true);
  }
  exactX[0] = exact[0][0], exactY[0] = exact[0][1];
}

namespace {
// The first block of a glyph's hints of one kind, as EXARRAY::Grow would
// make it (the same capacity, zero bytes past the first n records, which the
// caller writes), from malloc: calloc passes over the allocator's cache.
// False when the array has a block already or its default item is not all
// zero bytes.
bool FirstHintBlock(EXARRAY<SHINT>& hints, int n) {
  const SHINT& d = hints.defaultItem;
  if (hints.data || hints.capacity != 0 || d.position != 0 || d.width != 0) return false;
  const int32_t step = hints.growStep;
  const int64_t wanted = (int64_t(n) + step - 1) / step * step;
  if (wanted > INT32_MAX) return false;
  const size_t bytes = size_t(wanted) * size_t(hints.recordBytes);
  void* block = std::malloc(bytes);
  if (!block) return false;
  const size_t written = size_t(n) * size_t(hints.recordBytes);
  std::memset(static_cast<char*>(block) + written, 0, bytes - written);
  hints.data = static_cast<SHINT*>(block);
  hints.capacity = int32_t(wanted);
  return true;
}
}  // namespace

void CFF_READER::EdgesFromHints(const GLYPH* g) {
  for (int kind = 1; kind <= 2; ++kind) {
    int32_t& from = edgesFromHint_[kind - 1];
    if (from < 0) continue;
    const EXARRAY<SHINT>* hints = g->hints->Hints(kind);
    std::vector<int32_t>& edges = exactStems_[kind - 1];
    for (int32_t i = from; i < hints->count; ++i) {
      const SHINT& h = hints->data[size_t(i) * size_t(hints->itemsPerRecord)];
      edges.push_back(h.position * 65536);
      edges.push_back(h.width * 65536);
    }
    from = -1;
  }
}

int CFF_READER::Stems(GLYPH* g, int kind) {
  const bool width = depth % 2 == 1;
  // Edges are summed exactly and rounded once, so that fractional stem
  // operands do not drift; a blended operand counts by its master values.
  auto exact = [&](int i, int m) { return Value(i, m) == integers[i] ? Real(i) : double(Value(i, m)); };
  // Only the masters the glyph's hints keep: the others are never read.
  const int masterCount = std::clamp(g && g->hints ? int(g->hints->layers) : masters, 1, int(kMaxMasters));
  // Straight into the glyph's hints, with room for all of the operator's
  // stems made at once.
  EXARRAY<SHINT>* kept = g && g->hints ? g->hints->Hints(kind) : nullptr;
  const int first = width ? 1 : 0, pairs = std::max(0, (depth - first) / 2);
  SHINT* direct = nullptr;
  if (kept && pairs > 0 && kept->itemsPerRecord == masterCount) {
    if (!FirstHintBlock(*kept, pairs)) kept->Grow(pairs);
    direct = kept->data + size_t(kept->count) * size_t(masterCount);
  }
  // Whole operands of a one-master font (nearly every stem operator): the
  // same sums in integers. Each edge is a whole unit, and the glyph's stems
  // stay as fractional as they were. Until the operands mix, each came from
  // the charstring's bytes as a number of 16 bits at most, so no sum of a
  // stack of them leaves 32 bits (where the rounding below would clamp).
  if (direct && masterCount == 1 && masters == 1 && !mixedOperands_) {
    std::vector<int32_t>& edges = exactStems_[kind - 1];
    // Each edge here is its hint's value in 16.16 (a whole sum in the 16-bit
    // range is the hint as stored, and one outside it is the hint's own).
    // While no stem of the glyph has a fraction its edges are never read,
    // so those of a glyph's first stems of a kind are left to be made from
    // the hints if a fractional stem comes (EdgesFromHints).
    int32_t& fromHint = edgesFromHint_[kind - 1];
    if (!fractionalStems_ && (fromHint >= 0 || edges.empty())) {
      if (fromHint < 0) fromHint = kept->count;
      int64_t pos = 0, wid = 0;
      for (int k = 0, i = first; k < pairs; ++k, i += 2) {
        pos += wid + integers[i];
        wid = integers[i + 1];
        direct[k].position = int16_t(pos);
        direct[k].width = Wrap16(wid);
      }
      (kind == 1 ? hstems : vstems) += pairs;
      kept->count += pairs;
      depth = width ? 1 : 0;
      WidthRule(g, width);
      return 0;
    }
    const size_t at = edges.size();
    edges.resize(at + 2 * size_t(pairs));
    int32_t* edge = edges.data() + at;
    int64_t pos = 0, wid = 0;
    for (int k = 0, i = first; k < pairs; ++k, i += 2, edge += 2) {
      pos += wid + integers[i];
      wid = integers[i + 1];
      SHINT& h = direct[k];
      h.position = int16_t(pos);
      h.width = Wrap16(wid);
      const bool inRange = std::abs(pos) < 32767 && std::abs(wid) < 32767;
      edge[0] = inRange ? int32_t(pos) * 65536 : h.position * 65536;
      edge[1] = inRange ? int32_t(wid) * 65536 : h.width * 65536;
    }
    (kind == 1 ? hstems : vstems) += pairs;
    kept->count += pairs;
    depth = width ? 1 : 0;
    WidthRule(g, width);
    return 0;
  }
  // The stems of `count` masters: called with a constant 1 for a one-master
  // glyph (nearly all), whose loops over masters it drops.
  if (kept && masters == 1) EdgesFromHints(g);
  auto run = [&](const int count) __attribute__((always_inline)) {
    double pos[kMaxMasters], wid[kMaxMasters];
    for (int m = 0; m < count; ++m) pos[m] = wid[m] = 0;
    SHINT one[kMaxMasters];
    for (int k = 0, i = first; k < pairs; ++k, i += 2) {
      SHINT* h = direct ? direct + size_t(k) * size_t(count) : one;
      for (int m = 0; m < count; ++m) {
        pos[m] += wid[m] + exact(i, m);
        wid[m] = exact(i + 1, m);
        const int32_t bottom = RoundWhole(pos[m]);
        h[m].position = int16_t(bottom);
        h[m].width = Wrap16(int64_t(RoundWhole(pos[m] + wid[m])) - bottom);
      }
      if (kept && !direct) g->hints->AddHint(kind, h);
      // The exact edges beside each kept hint, for a one-master font (16.16
      // holds every value a charstring can sum to within the 16-bit range).
      if (kept && masters == 1) {
        const bool inRange = std::abs(pos[0]) < 32767.0 && std::abs(wid[0]) < 32767.0;
        // A whole edge (nearly every one) is its 16.16 value as it is.
        auto fixed = [](double v) {
          const int32_t whole = int32_t(v);
          return double(whole) == v ? whole * 65536 : int32_t(std::llround(v * 65536.0));
        };
        const int32_t p = inRange ? fixed(pos[0]) : h[0].position * 65536;
        const int32_t w = inRange ? fixed(wid[0]) : h[0].width * 65536;
        exactStems_[kind - 1].push_back(p);
        exactStems_[kind - 1].push_back(w);
        fractionalStems_ = fractionalStems_ || (p & 0xFFFF) != 0 || (w & 0xFFFF) != 0;
      }
      ++(kind == 1 ? hstems : vstems);
    }
  };
  if (masterCount == 1)
    run(1);
  else
    run(masterCount);
  if (direct) kept->count += pairs;
  depth = width ? 1 : 0;
  WidthRule(g, width);
  return 0;
}

int CFF_READER::Mask(GLYPH* g, bool record) {
  if (depth > 0) Stems(g, 2);
  const int bytes = (hstems + vstems + 7) / 8;
  if (g && record && g->hints) {
    // The records of the mask, written straight into the table with room
    // made for all of them at once: a point, then a record for each stem
    // of the mask's bytes (those the charstring holds) whose bit is set.
    EXARRAY<REPLACERECORD>& replace = g->hints->replace;
    const int stems = hstems + vstems;
    // Every stem holds for the outline drawn before the first hint mask:
    // a first mask after some nodes starts with that set from node 0, or the
    // nodes before it would be left without hints.
    const bool first = replace.count == 0 && g->nodeCount > 0;
    // The mask's bytes, read from a local: the records written below
    // might otherwise be taken to change where they are.
    const uint8_t* const maskBytes = cs_.at;
    const int present =
        int(std::min<uint32_t>(uint32_t(bytes), cs_.end > maskBytes ? uint32_t(cs_.end - maskBytes) : 0));
    // The set bits bound the records (a bit past the last stem names none).
    int set = 0;
    for (int b = 0; b < present; ++b) set += kSetBits[maskBytes[b]];
    replace.Grow((first ? 1 + stems : 0) + 1 + set);
    REPLACERECORD* out = replace.data + replace.count;
    auto put = [&out](uint16_t type, int32_t index) {
      out->type = type;
      out->index = index;
      ++out;
    };
    if (first) {
      put(255, 0);
      for (int k = 0; k < stems; ++k) put(k < hstems ? 1 : 2, k < hstems ? k : k - hstems);
    }
    put(255, g->nodeCount);
    for (int b = 0; b < present; ++b) {
      // The set bits, first bit first (a stem past the last names none).
      for (unsigned mask = maskBytes[b]; mask;) {
        const int bit = __builtin_clz(mask) - 24;
        mask &= ~(0x80u >> bit);
        const int k = b * 8 + bit;
        if (k >= stems) break;
        put(k < hstems ? 1 : 2, k < hstems ? k : k - hstems);
      }
    }
    replace.count = int32_t(out - replace.data);
  }
  // The bytes of a hint mask (written above) and of a mask that keeps
  // nothing are passed over; one cut off is the end of the data.
  if (record || !g || !g->hints) {
    const uint32_t left = cs_.end > cs_.at ? uint32_t(cs_.end - cs_.at) : 0;
    if (uint32_t(bytes) > left) {
      cs_.at += left;
      return kCffEnd;
    }
    cs_.at += uint32_t(bytes);
    depth = 0;
    return 0;
  }
  // A counter mask of three stems of a direction in a stem3 pattern is an
  // hstem3 or vstem3, kept as such; other counter masks are not kept.
  int counters[3][3];
  int counted[3] = {};
  for (int b = 0; b < bytes; ++b) {
    if (cs_.at >= cs_.end) return kCffEnd;
    const uint8_t mask = *cs_.at++;
    for (int bit = 0; bit < 8; ++bit) {
      const int k = b * 8 + bit;
      if (!(mask & (0x80 >> bit)) || k >= hstems + vstems) continue;
      const int kind = k < hstems ? 1 : 2;
      if (counted[kind] < 3) counters[kind][counted[kind]] = k < hstems ? k : k - hstems;
      ++counted[kind];
    }
  }
  for (int kind = 1; kind <= 2; ++kind) {
    if (counted[kind] != 3) continue;
    SHINT trio[3][16];
    const int L = g->hints->layers;
    bool held = true;
    for (int i = 0; i < 3 && held; ++i) {
      held = counters[kind][i] < g->hints->HintCount(kind);
      if (held) std::copy_n(g->hints->Hint(kind, counters[kind][i]), L, trio[i]);
    }
    if (held && SortedStem3(trio, L, kind == 2))
      g->flags |=
          kind == 1 ? GLYPH::gfHStem3Read | GLYPH::gfWriterOption2 : GLYPH::gfVStem3Read | GLYPH::gfWriterOption1;
  }
  depth = 0;
  return 0;
}

int CFF_READER::Blend(int n) {
  const int k = masters;
  if (int64_t(n) * k > depth) return kT2Underflow;
  const int base = depth - n * k;
  for (int i = 0; i < n; ++i)
    for (int m = 1; m < k; ++m)
      values[base + i][m] = Wrap32(int64_t(values[base + i][m]) + values[base + n + (k - 1) * i + (m - 1)][0]);
  if (font) {
    const WEIGHTVECTOR& w = font->info.weight_vector;
    for (int i = 0; i < n; ++i) {
      double v = 0;
      for (int m = 0; m < k; ++m) v += values[base + i][m] * (m < w.count ? w.h[m] : w.h[0]);
      reals[base + i] = v;
      integers[base + i] = TruncToLong(v);
    }
  }
  depth -= (k - 1) * n;
  return 0;
}

void CFF_READER::RollUp(int n) {
  const int from = depth - 1, to = depth - n;
  const int32_t i = integers[from];
  const double r = reals[from];
  for (int k = from; k > to; --k) {
    integers[k] = integers[k - 1];
    reals[k] = reals[k - 1];
    for (int m = 0; m < span_; ++m) values[k][m] = values[k - 1][m];
  }
  integers[to] = i;
  reals[to] = r;
  for (int m = 0; m < span_; ++m) values[to][m] = i;
}

void CFF_READER::RollDown(int n) {
  const int from = depth - n, to = depth - 1;
  const int32_t i = integers[from];
  const double r = reals[from];
  for (int k = from; k < to; ++k) {
    integers[k] = integers[k + 1];
    reals[k] = reals[k + 1];
    for (int m = 0; m < span_; ++m) values[k][m] = values[k + 1][m];
  }
  integers[to] = i;
  reals[to] = r;
  for (int m = 0; m < span_; ++m) values[to][m] = i;
}

int CFF_READER::EnterSubroutine(bool global, int callDepth) {
  if (depth < 1) return kT2Underflow;
  const int32_t n = integers[--depth];
  const CFF_INDEX* index = nullptr;
  int32_t bias = 0;
  if (global) {
    index = &globalSubrs_;
    bias = globalBias_;
  } else {
    if (size_t(fdIndex) < localSubrs_.size()) index = localSubrs_[size_t(fdIndex)].get();
    if (size_t(fdIndex) < localBias_.size()) bias = localBias_[size_t(fdIndex)];
    if (!index) {
      endFlag = 1;
      return kT2BadSubroutine;
    }
  }
  const int64_t i = int64_t(n) + bias;
  if (i < 0 || i >= index->count) return kT2BadSubroutine;
  // The format allows ten levels of nested calls.
  if (callDepth + level_ + 1 > kMaxSubrDepth) {
    endFlag = 1;
    return kT2TooDeep;
  }
  callers_[level_++] = cs_;
  cs_ = {table_ + index->offsets[size_t(i)], table_ + index->offsets[size_t(i) + 1]};
  return 0;
}

template <bool kGlyph>
int CFF_READER::Interpret(GLYPH* g, int callDepth) {
  // Entries counted from the top: the i-th last (1 = top).
  auto need = [&](int n) { return depth >= n; };
  // Whatever sets the end flag below returns at once: one look on entry.
  if (endFlag) return kT2EndFlag;
  level_ = 0;
  for (;;) {
    if (cs_.at >= cs_.end) return kCffEnd;
    if (--budget_ < 0) return kT2TooDeep;
    const uint8_t b0 = *cs_.at++;
    int r = 0;
    if (b0 >= 32) {
      if (b0 <= 254 && span_ == 1 && depth < kStack && (b0 <= 246 || cs_.at < cs_.end)) {
        // A run of one- and two-byte operands (most of what charstrings
        // hold) pushed in one loop. Each operand after the first takes one
        // step of the budget, so the run ends where the budget would be
        // spent, or with the stack full (both left to the steps here, which
        // give their codes), or at an operand cut off by the end of the
        // charstring (left to the steps below), or at a byte of another kind.
        const uint8_t* at = cs_.at;
        int32_t v = int32_t(b0) - 139;
        if (b0 > 246) {
          const int32_t b1 = *at++;
          v = b0 <= 250 ? (int32_t(b0) - 247) * 256 + b1 + 108 : -(int32_t(b0) - 251) * 256 - b1 - 108;
        }
        // Each operand takes a byte at least: a run that stops before the
        // byte `stop` neither fills the stack nor spends the budget (one
        // of two-byte operands may stop early, and goes on in the next run).
        const uint8_t* const last = cs_.end;
        const uint32_t left = uint32_t(last - at);
        const uint32_t extra = budget_ < int64_t(left) ? uint32_t(budget_) : left;
        const uint8_t* const stop = at + std::min(extra, uint32_t(kStack - depth - 1));
        int32_t* ints = integers + depth;
        double* real = reals + depth;
        int32_t* value = values[depth];
        auto run = [&](auto keepReals) __attribute__((always_inline)) {
          auto push = [&](int32_t operand) __attribute__((always_inline)) {
            *ints++ = operand;
            // Reals and values kept once the two may differ (MixOperands).
            if (keepReals) {
              *real++ = operand;
              *value = operand;
              value += kMaxMasters;
            }
          };
          for (;;) {
            push(v);
            if (at >= stop) return;
            uint32_t b = *at;
            // The one-byte operands that follow, each pushed as it is read
            // (its own loop, which takes fewer steps than going round this
            // one).
            while (b - 32 <= 246 - 32) {
              ++at;
              push(int32_t(b) - 139);
              if (at >= stop) return;
              b = *at;
            }
            if (b - 247 > 254 - 247 || at + 1 >= last) return;
            const int32_t b1 = at[1];
            v = b <= 250 ? (int32_t(b) - 247) * 256 + b1 + 108 : -(int32_t(b) - 251) * 256 - b1 - 108;
            at += 2;
          }
        };
        if (mixedOperands_)
          run(std::true_type());
        else
          run(std::false_type());
        const int pushed = int(ints - integers);
        budget_ -= pushed - depth - 1;
        cs_.at = at;
        depth = pushed;
        continue;
      }
      if (b0 <= 246) {
        r = PushInt(int32_t(b0) - 139);
      } else if (b0 <= 254) {
        if (cs_.at >= cs_.end) return kCffEnd;
        const int b1 = *cs_.at++;
        r = PushInt(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
      } else {
        const uint8_t* d = cs_.at;
        if (cs_.end - d < 4) return kCffEnd;
        const int32_t v = int32_t((uint32_t(d[0]) << 24) | (uint32_t(d[1]) << 16) | (uint32_t(d[2]) << 8) | d[3]);
        cs_.at += 4;
        r = PushReal(v / 65536.0);
      }
      if (r < 0) return r;
      continue;
    }
    int op = b0;
    if (b0 == 12) {
      if (cs_.at >= cs_.end) return kCffEnd;
      op = 1000 + *cs_.at++;
      // Arithmetic, the transient array and stack operators may leave an
      // entry whose real value is not its integer one.
      if (op < t2hflex || op > t2flex1) MixOperands();
    }
    // Without a glyph (a DICT's charstring) path and hint operators only
    // clear the stack.
    if constexpr (!kGlyph) {
      switch (op) {
        case t2hstem:
        case t2vstem:
        case t2hstemhm:
        case t2vstemhm:
        case t2hintmask:
        case t2cntrmask:
        case t2rmoveto:
        case t2hmoveto:
        case t2vmoveto:
        case t2rlineto:
        case t2hlineto:
        case t2vlineto:
        case t2rrcurveto:
        case t2rcurveline:
        case t2rlinecurve:
        case t2vvcurveto:
        case t2hhcurveto:
        case t2vhcurveto:
        case t2hvcurveto:
        case t2hflex:
        case t2flex:
        case t2hflex1:
        case t2flex1:
        case t2callsubr:
        case t2callgsubr:
        case t2return:
          depth = 0;
          continue;
        case t2endchar:
          endFlag = 1;
          return depth;
        default:
          break;
      }
    }
    // The one-byte operators, then those of the escape byte: two tables,
    // the first of which needs no test of its range.
    if (op < 1000) {
      switch (op) {
        case t2hstem:
        case t2hstemhm:
          Stems(g, 1);
          break;
        case t2vstem:
        case t2vstemhm:
          Stems(g, 2);
          break;
        case t2hintmask:
        case t2cntrmask:
          if ((r = Mask(g, op == t2hintmask)) < 0) return r;
          break;
        case t2rmoveto: {
          if (!need(2)) return kT2Underflow;
          MoveTo(g, depth - 2, depth - 1);
          depth -= 2;
          WidthRule(g, depth > 0);
          break;
        }
        case t2hmoveto:
        case t2vmoveto: {
          if (!need(1)) return kT2Underflow;
          if (op == t2hmoveto)
            MoveTo(g, depth - 1, -1);
          else
            MoveTo(g, -1, depth - 1);
          --depth;
          WidthRule(g, depth > 0);
          break;
        }
        case t2rlineto:
          Lines(
              g, depth / 2, [](int l, int& ix, int& iy) __attribute__((always_inline)) { ix = 2 * l, iy = 2 * l + 1; });
          depth = 0;
          break;
        case t2hlineto:
        case t2vlineto: {
          // Lines alternate between the two directions.
          const int xFirst = op == t2hlineto ? 0 : 1;
          Lines(
              g, depth, [xFirst](int l, int& ix, int& iy) __attribute__((always_inline)) {
                const bool alongX = (l & 1) == xFirst;
                ix = alongX ? l : -1, iy = alongX ? -1 : l;
              });
          depth = 0;
          break;
        }
        case t2rrcurveto:
          Curves(
              g, depth / 6, [](int c, int(&idx)[3][2]) __attribute__((always_inline)) {
                const int i = 6 * c;
                idx[0][0] = i, idx[0][1] = i + 1, idx[1][0] = i + 2, idx[1][1] = i + 3, idx[2][0] = i + 4,
                idx[2][1] = i + 5;
              });
          depth = 0;
          break;
        case t2rcurveline: {
          if (!need(2)) return kT2Underflow;
          Curves(
              g, (depth - 2) / 6, [](int c, int(&idx)[3][2]) __attribute__((always_inline)) {
                const int i = 6 * c;
                idx[0][0] = i, idx[0][1] = i + 1, idx[1][0] = i + 2, idx[1][1] = i + 3, idx[2][0] = i + 4,
                idx[2][1] = i + 5;
              });
          LineBy(g, depth - 2, depth - 1);
          depth = 0;
          break;
        }
        case t2rlinecurve: {
          if (!need(6)) return kT2Underflow;
          Lines(
              g, (depth - 6) / 2,
              [](int l, int& ix, int& iy) __attribute__((always_inline)) { ix = 2 * l, iy = 2 * l + 1; });
          const int i = depth - 6;
          const int idx[3][2] = {{i, i + 1}, {i + 2, i + 3}, {i + 4, i + 5}};
          if (!WholeCurveBy(g, idx)) CurveBy(g, idx);
          depth = 0;
          break;
        }
        case t2vvcurveto:
        case t2hhcurveto: {
          // vv: (dx1 first) dya, dxb dyb, dyc; hh mirrored.
          const int lead = depth % 2;
          const int curves = (depth - lead) / 4;
          auto entries = [lead](bool vertical, int c, int(&idx)[3][2]) __attribute__((always_inline)) {
            const int i = lead + 4 * c;
            const int first = c == 0 && lead ? 0 : -1;
            idx[1][0] = i + 1, idx[1][1] = i + 2;
            if (vertical) {
              idx[0][0] = first, idx[0][1] = i;
              idx[2][0] = -1, idx[2][1] = i + 3;
            } else {
              idx[0][0] = i, idx[0][1] = first;
              idx[2][0] = i + 3, idx[2][1] = -1;
            }
          };
          if (op == t2vvcurveto)
            Curves(
                g, curves, [&](int c, int(&idx)[3][2]) __attribute__((always_inline)) { entries(true, c, idx); });
          else
            Curves(
                g, curves, [&](int c, int(&idx)[3][2]) __attribute__((always_inline)) { entries(false, c, idx); });
          depth = 0;
          break;
        }
        case t2vhcurveto:
        case t2hvcurveto: {
          // Curves alternate between starting horizontally and vertically;
          // an odd operand is the last curve's final step across.
          const int groups = (depth - depth % 2) / 4;
          const int extra = depth % 2 == 1 ? depth - 1 : -1;
          const bool horizontalFirst = op == t2hvcurveto;
          Curves(
              g, groups, [=](int c, int(&idx)[3][2]) __attribute__((always_inline)) {
                const int i = c * 4;
                const int across = c == groups - 1 ? extra : -1;
                idx[1][0] = i + 1, idx[1][1] = i + 2;
                if ((c % 2 == 0) == horizontalFirst) {
                  idx[0][0] = i, idx[0][1] = -1;
                  idx[2][0] = across, idx[2][1] = i + 3;
                } else {
                  idx[0][0] = -1, idx[0][1] = i;
                  idx[2][0] = i + 3, idx[2][1] = across;
                }
              });
          depth = 0;
          break;
        }
        case t2callsubr:
        case t2callgsubr:
          if ((r = EnterSubroutine(op == t2callgsubr, callDepth)) < 0) return r;
          break;
        case t2return:
          if (level_ == 0) return 0;
          cs_ = callers_[--level_];
          break;
        case t2endchar:
          if (depth > 3) {
            const int b = depth - 4;
            if (!g->components) g->components = NewComponentArray();
            SEACDATA base, accent;
            base.index = integers[b + 2];
            accent.index = integers[b + 3];
            for (int m = 0; m < kMaxMasters; ++m) {
              const int c = m < span_ ? m : 0;  // the entries not kept equal master 0's
              accent.shift[m] = PackShortPoint(Value(b, c), Value(b + 1, c));
            }
            g->components->Append(&base, 1);
            g->components->Append(&accent, 1);
            depth -= 4;
          }
          WidthRule(g, depth > 0);
          endFlag = 1;
          return 0;
        case t2blend: {
          MixOperands();
          if (!need(1)) return kT2Underflow;
          const int32_t n = integers[--depth];
          if (n < 0) return kT2NegativeBlend;
          if ((r = Blend(n)) < 0) return r;
          break;
        }
        case 28: {
          // A 16-bit operand (its own case: few charstrings hold one).
          const uint8_t* d = cs_.at;
          if (cs_.end - d < 2) return kCffEnd;
          r = PushInt(int16_t((d[0] << 8) | d[1]));
          cs_.at += 2;
          if (r < 0) return r;
          break;
        }
        default:
          break;
      }
      continue;
    }
    switch (op) {
      case t2hflex:
      case t2flex:
      case t2hflex1:
      case t2flex1: {
        // Operands are counted from the top; fewer than the operator uses
        // is an error, not a read below the stack.
        const int count = op == t2hflex ? 7 : op == t2flex ? 13 : op == t2hflex1 ? 9 : 11;
        if (!need(count)) return kT2Underflow;
        const int b = depth - count;
        int32_t startX[kMaxMasters], startY[kMaxMasters];
        for (int m = 0; m < span_; ++m) startX[m] = int16_t(currentX[m]), startY[m] = int16_t(currentY[m]);
        // The second curve of the horizontal flexes: its last point is dx
        // along and back on the starting y; p holds its two control points.
        // The second curve's node: p holds its two control points and its
        // end; a curve node stores the end first.
        auto AddSecondCurve = [&](const int32_t(&p)[3][kMaxMasters][2]) {
          int32_t node[3][kMaxMasters][2];
          for (int m = 0; m < span_; ++m)
            for (int c = 0; c < 2; ++c)
              node[0][m][c] = p[2][m][c], node[1][m][c] = p[0][m][c], node[2][m][c] = p[1][m][c];
          AddNode(g, nCURVE, node, 3);
        };
        auto EndAtStartY = [&](int32_t(&p)[3][kMaxMasters][2], int dx) {
          MoveBy(dx, -1);
          for (int m = 0; m < span_; ++m) {
            currentY[m] = startY[m];
            p[2][m][0] = currentX[m], p[2][m][1] = currentY[m];
          }
          AddSecondCurve(p);
        };
        if (op == t2hflex) {
          // dx1 dx2 dy2 dx3 dx4 dx5 dx6
          const int c1[3][2] = {{b, -1}, {b + 1, b + 2}, {b + 3, -1}};
          CurveBy(g, c1);
          // dx4, (dx5, -dy2), dx6 back to the starting y.
          int32_t p[3][kMaxMasters][2];
          MoveBy(b + 4, -1);
          for (int m = 0; m < span_; ++m) p[0][m][0] = currentX[m], p[0][m][1] = currentY[m];
          for (int m = 0; m < span_; ++m) {
            currentX[m] = Wrap32(int64_t(currentX[m]) + Value(b + 5, m));
            currentY[m] = Wrap32(int64_t(currentY[m]) - Value(b + 2, m));
            p[1][m][0] = currentX[m], p[1][m][1] = currentY[m];
          }
          EndAtStartY(p, b + 6);
        } else if (op == t2flex) {
          const int c1[3][2] = {{b, b + 1}, {b + 2, b + 3}, {b + 4, b + 5}};
          const int c2[3][2] = {{b + 6, b + 7}, {b + 8, b + 9}, {b + 10, b + 11}};
          CurveBy(g, c1);
          CurveBy(g, c2);
        } else if (op == t2hflex1) {
          // dx1 dy1 dx2 dy2 dx3 dx4 dx5 dy5 dx6
          const int c1[3][2] = {{b, b + 1}, {b + 2, b + 3}, {b + 4, -1}};
          CurveBy(g, c1);
          int32_t p[3][kMaxMasters][2];
          MoveBy(b + 5, -1);
          for (int m = 0; m < span_; ++m) p[0][m][0] = currentX[m], p[0][m][1] = currentY[m];
          MoveBy(b + 6, b + 7);
          for (int m = 0; m < span_; ++m) p[1][m][0] = currentX[m], p[1][m][1] = currentY[m];
          EndAtStartY(p, b + 8);
        } else {
          // dx1 dy1 dx2 dy2 dx3 dy3 dx4 dy4 dx5 dy5 d6
          const int c1[3][2] = {{b, b + 1}, {b + 2, b + 3}, {b + 4, b + 5}};
          CurveBy(g, c1);
          int32_t p[3][kMaxMasters][2];
          MoveBy(b + 6, b + 7);
          for (int m = 0; m < span_; ++m) p[0][m][0] = currentX[m], p[0][m][1] = currentY[m];
          MoveBy(b + 8, b + 9);
          for (int m = 0; m < span_; ++m) p[1][m][0] = currentX[m], p[1][m][1] = currentY[m];
          for (int m = 0; m < span_; ++m) {
            const int64_t dx = int64_t(currentX[m]) - startX[m], dy = int64_t(currentY[m]) - startY[m];
            if (std::llabs(dy) < std::llabs(dx)) {
              currentX[m] = Wrap32(int64_t(currentX[m]) + Value(b + 10, m));
              currentY[m] = startY[m];
            } else {
              currentX[m] = startX[m];
              currentY[m] = Wrap32(int64_t(currentY[m]) + Value(b + 10, m));
            }
            p[2][m][0] = currentX[m], p[2][m][1] = currentY[m];
          }
          AddSecondCurve(p);
          // Flex hints read are written again when the font is generated.
          if (font) font->info.export_flag = 1;
        }
        depth = 0;
        break;
      }
      case t2and:
      case t2or:
      case t2add:
      case t2sub:
      case t2div:
      case t2mul:
      case t2eq: {
        if (!need(2)) return kT2Underflow;
        const int32_t bi = integers[depth - 1], ai = integers[depth - 2];
        const double br = reals[depth - 1], ar = reals[depth - 2];
        depth -= 2;
        int32_t i = 0;
        double v = 0;
        switch (op) {
          case t2and:
            i = (ai && bi) ? 1 : 0, v = i;
            break;
          case t2or:
            i = (ai || bi) ? 1 : 0, v = i;
            break;
          case t2add:
            i = Wrap32(int64_t(ai) + bi), v = ar + br;
            break;
          case t2sub:
            i = Wrap32(int64_t(ai) - bi), v = ar - br;
            break;
          case t2div:
            if (br == 0.0) return kT2DivideByZero;
            v = ar / br;
            i = bi == 0 ? ai : (bi == -1 ? Wrap32(-int64_t(ai)) : ai / bi);
            break;
          case t2mul:
            i = Wrap32(int64_t(ai) * bi), v = ar * br;
            break;
          default:
            i = ar == br ? 1 : 0, v = i;
            break;
        }
        if ((r = PushInt(i)) < 0) return r;
        reals[depth - 1] = v;
        break;
      }
      case t2not:
      case t2abs:
      case t2neg: {
        if (!need(1)) return kT2Underflow;
        const int32_t a = integers[depth - 1];
        const double ar = reals[depth - 1];
        --depth;
        const int32_t i = op == t2not   ? (a == 0 ? 1 : 0)
                          : op == t2abs ? (a < 0 ? Wrap32(-int64_t(a)) : a)
                                        : Wrap32(-int64_t(a));
        const double v = op == t2not ? double(i) : op == t2abs ? std::fabs(ar) : -ar;
        if ((r = PushInt(i)) < 0) return r;
        reals[depth - 1] = v;
        break;
      }
      case t2drop:
        if (!need(1)) return kT2Underflow;
        --depth;
        break;
      case t2put: {
        if (!need(2)) return kT2Underflow;
        const int32_t i = integers[depth - 1];
        if (i >= 0 && i < kStack) {
          transientInts[i] = integers[depth - 2];
          transientReals[i] = reals[depth - 2];
        }
        depth -= 2;
        break;
      }
      case t2get: {
        if (!need(1)) return kT2Underflow;
        const int32_t i = integers[--depth];
        // An index outside the array reads 0.
        const bool in = i >= 0 && i < kStack;
        if ((r = PushInt(in ? transientInts[i] : 0)) < 0) return r;
        reals[depth - 1] = in ? transientReals[i] : 0.0;
        break;
      }
      case t2ifelse: {
        if (!need(4)) return kT2Underflow;
        const double v2 = reals[depth - 1], v1 = reals[depth - 2];
        const int32_t s2 = integers[depth - 3], s1 = integers[depth - 4];
        const double r2 = reals[depth - 3], r1 = reals[depth - 4];
        depth -= 4;
        if ((r = PushInt(v1 > v2 ? s2 : s1)) < 0) return r;
        reals[depth - 1] = v1 > v2 ? r2 : r1;
        break;
      }
      case t2random:
        if ((r = PushReal(double(std::rand() % 2147483647 + 1) / 2147483647.0)) < 0) return r;
        break;
      case t2sqrt: {
        if (!need(1)) return kT2Underflow;
        const double a = reals[--depth];
        if (a < 0) return kT2NegativeSqrt;
        if ((r = PushReal(std::sqrt(a))) < 0) return r;
        break;
      }
      case t2dup: {
        if (!need(1)) return kT2Underflow;
        const int32_t i = integers[depth - 1];
        const double v = reals[depth - 1];
        if ((r = PushInt(i)) < 0) return r;
        reals[depth - 1] = v;
        break;
      }
      case t2exch:
        if (!need(2)) return kT2Underflow;
        std::swap(integers[depth - 1], integers[depth - 2]);
        std::swap(reals[depth - 1], reals[depth - 2]);
        for (int m = 0; m < span_; ++m) {
          values[depth - 1][m] = integers[depth - 1];
          values[depth - 2][m] = integers[depth - 2];
        }
        break;
      case t2index: {
        if (!need(1)) return kT2Underflow;
        int32_t i = integers[--depth];
        if (i < 0) i = 0;
        if (i >= depth) return kT2Underflow;
        const int32_t v = integers[depth - 1 - i];
        const double rv = reals[depth - 1 - i];
        if ((r = PushInt(v)) < 0) return r;
        reals[depth - 1] = rv;
        break;
      }
      case t2roll: {
        if (!need(2)) return kT2Underflow;
        const int32_t j = integers[depth - 1], n = integers[depth - 2];
        depth -= 2;
        if (n < 0) return kT2NegativeRoll;
        if (n > depth) return kT2Underflow;
        if (n > 0) {
          const int64_t turns = std::llabs(int64_t(j)) % n;
          for (int64_t k = 0; k < turns; ++k) j > 0 ? RollUp(n) : RollDown(n);
        }
        break;
      }
      case t2store:
        if (!need(4)) return kT2Underflow;
        depth -= 4;
        break;
      case t2load:
        if (!need(3)) return kT2Underflow;
        depth -= 3;
        break;
      default:
        break;
    }
  }
}

template int CFF_READER::Interpret<false>(GLYPH*, int);

}  // namespace vx
