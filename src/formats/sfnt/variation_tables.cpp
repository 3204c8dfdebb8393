#include "formats/sfnt/variation_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/tt_import.h"
#include "formats/sfnt/ttf.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"

namespace vx {

namespace {

constexpr int kMaxDepth = 16;

// Rounding as the rasteriser and the instancer round varied coordinates:
// halves up.
int32_t OtRound(double v) { return int32_t(std::floor(v + 0.5)); }

std::vector<uint8_t> TableBytes(const OTF_TABLE& t, TTF_FILE* in) {
  std::vector<uint8_t> b(t.length);
  if (in->Seek(int32_t(t.offset), 0) != int32_t(t.offset) ||
      (t.length && in->Read(b.data(), int32_t(t.length)) != int32_t(t.length)))
    throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
  return b;
}

TTF_FILE* InputOf(const OTF_TABLE& t, TTF_FILE* given) {
  if (!t.owner) throw OT_EXCEPTION(OT_ERR_NO_OWNER);
  TTF_FILE* in = given ? given : t.owner->input;
  if (!in) throw OT_EXCEPTION(OT_ERR_NO_INPUT);
  return in;
}

struct Reader {
  const uint8_t* d;
  uint32_t size;
  uint16_t U16(uint64_t at) const {
    if (at + 2 > size) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
    return GetU16BE(d + at);
  }
  uint32_t U32(uint64_t at) const {
    if (at + 4 > size) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
    return GetU32BE(d + at);
  }
  double F2Dot14(uint64_t at) const { return int16_t(U16(at)) / 16384.0; }
};

// One tuple variation of a glyph.
struct TupleVar {
  std::vector<double> peak, start, end;
  bool intermediate = false;
  bool allPoints = false;
  std::vector<uint32_t> points;
  std::vector<double> dx, dy;

  // Its weight at a normalised location.
  double Scalar(const std::vector<double>& at) const {
    double s = 1.0;
    for (size_t a = 0; a < peak.size(); ++a) {
      const double p = peak[a];
      if (p == 0) continue;
      const double v = a < at.size() ? at[a] : 0.0;
      if (v == 0) return 0;
      const double lo = intermediate ? start[a] : std::min(p, 0.0), hi = intermediate ? end[a] : std::max(p, 0.0);
      if (v < lo || v > hi) return 0;
      if (v == p) continue;
      if (v < p)
        s *= p == lo ? 1.0 : (v - lo) / (p - lo);
      else
        s *= p == hi ? 1.0 : (hi - v) / (hi - p);
    }
    return s;
  }
};

bool ReadPackedDeltas(const uint8_t* d, uint32_t size, uint32_t& pos, uint32_t end, size_t count,
                      std::vector<double>& out) {
  out.clear();
  while (out.size() < count) {
    if (pos >= end || pos >= size) return false;
    const uint8_t control = d[pos++];
    const size_t run = (control & 0x3F) + 1u;
    for (size_t k = 0; k < run && out.size() < count; ++k) {
      if (control & 0x80) {
        out.push_back(0);
      } else if (control & 0x40) {
        if (pos + 2 > end || pos + 2 > size) return false;
        out.push_back(int16_t(GetU16BE(d + pos)));
        pos += 2;
      } else {
        if (pos + 1 > end || pos + 1 > size) return false;
        out.push_back(int8_t(d[pos++]));
      }
    }
  }
  return true;
}

// Deltas for the points a sparse tuple leaves out, interpolated within each
// contour from the nearest points it names on either side.
void InterpolateUntouched(const std::vector<TTglyphPoint>& orig, const std::vector<uint16_t>& ends,
                          std::vector<double>& dx, std::vector<double>& dy, const std::vector<bool>& touched) {
  auto axis = [&](int16_t TTglyphPoint::*c, std::vector<double>& d, int i1, int i2, int p) {
    const double x1 = orig[size_t(i1)].*c, x2 = orig[size_t(i2)].*c, x = orig[size_t(p)].*c;
    const double d1 = d[size_t(i1)], d2 = d[size_t(i2)];
    double r;
    if (x1 == x2)
      r = d1 == d2 ? d1 : 0;
    else if (x <= std::min(x1, x2))
      r = x1 < x2 ? d1 : d2;
    else if (x >= std::max(x1, x2))
      r = x1 > x2 ? d1 : d2;
    else
      r = d1 + (x - x1) * (d2 - d1) / (x2 - x1);
    return r;
  };
  int first = 0;
  for (uint16_t e : ends) {
    const int last = e;
    std::vector<int> named;
    for (int p = first; p <= last; ++p)
      if (touched[size_t(p)]) named.push_back(p);
    if (!named.empty()) {
      const size_t n = named.size();
      for (size_t k = 0; k < n; ++k) {
        const int i1 = named[k], i2 = named[(k + 1) % n];
        // Points strictly between i1 and i2 along the contour.
        for (int p = i1 == last ? first : i1 + 1; p != i2; p = p == last ? first : p + 1) {
          if (touched[size_t(p)]) break;
          const double rx = axis(&TTglyphPoint::x, dx, i1, i2, p), ry = axis(&TTglyphPoint::y, dy, i1, i2, p);
          dx[size_t(p)] = rx;
          dy[size_t(p)] = ry;
        }
      }
    }
    first = last + 1;
  }
}

}  // namespace

bool ReadPackedPoints(const uint8_t* d, uint32_t size, uint32_t& pos, uint32_t pointCount,
                      std::vector<uint32_t>& points) {
  points.clear();
  if (pos >= size) return false;
  uint32_t count = d[pos++];
  if (count == 0) {
    for (uint32_t i = 0; i < pointCount; ++i) points.push_back(i);
    return true;
  }
  if (count & 0x80) {
    if (pos >= size) return false;
    count = ((count & 0x7F) << 8) | d[pos++];
  }
  uint32_t last = 0;
  while (points.size() < count) {
    if (pos >= size) return false;
    const uint8_t control = d[pos++];
    const uint32_t run = (control & 0x7Fu) + 1;
    for (uint32_t k = 0; k < run && points.size() < count; ++k) {
      uint32_t delta;
      if (control & 0x80) {
        if (pos + 2 > size) return false;
        delta = GetU16BE(d + pos);
        pos += 2;
      } else {
        if (pos + 1 > size) return false;
        delta = d[pos++];
      }
      last += delta;
      points.push_back(last);
    }
  }
  return true;
}

// ---------------------------------------------------------------------- fvar

void FVAR_TABLE::Read(TTF_FILE* given) {
  if (!owner) throw OT_EXCEPTION(OT_ERR_NO_OWNER);
  if (!font) throw OT_EXCEPTION(OT_ERR_NO_FONT);
  TTF_FILE* in = InputOf(*this, given);
  const std::vector<uint8_t> b = TableBytes(*this, in);
  const Reader r{b.data(), uint32_t(b.size())};
  const uint16_t dataOffset = r.U16(4);
  axisCount = r.U16(8);
  const uint16_t axisSize = r.U16(10);
  if (axisSize < 20) throw OT_EXCEPTION(OT_ERR_COUNTS);
  axes.clear();
  for (uint32_t a = 0; a < axisCount; ++a) {
    const uint64_t at = dataOffset + uint64_t(a) * axisSize;
    FVAR_AXIS x;
    x.tag = r.U32(at);
    x.minValue = int32_t(r.U32(at + 4)) / 65536.0;
    x.defaultValue = int32_t(r.U32(at + 8)) / 65536.0;
    x.maxValue = int32_t(r.U32(at + 12)) / 65536.0;
    x.flags = r.U16(at + 16);
    x.nameID = r.U16(at + 18);
    axes.push_back(x);
  }
  state = kHeld;
  MMDESIGN* design = font->design;
  for (const FVAR_AXIS& x : axes) {
    if (design->axisCount >= kMaxAxes || font->LayerCount() >= 16) break;
    char name[5];
    PutU32BE(reinterpret_cast<uint8_t*>(name), x.tag);
    name[4] = 0;
    if (!font->DefineAxis(name)) break;
    const int a = design->axisCount - 1;
    design->mapCount[a] = 2;
    design->map[a][0] = {x.minValue, 0.0};
    design->map[a][1] = {x.maxValue, 1.0};
  }
  // The font stands at its default location: on each axis the weight of
  // the minimum and maximum masters that gives the default value. Exact
  // where the default is an end of its axis (that master's outline is the
  // default one); within an axis the masters' blend only approaches it.
  WEIGHTVECTOR& weights = font->info.weight_vector;
  weights.Init(font->LayerCount());
  for (int m = 0; m < weights.count; ++m) {
    double w = 1.0;
    for (int a = 0; a < design->axisCount && size_t(a) < axes.size(); ++a) {
      const FVAR_AXIS& x = axes[size_t(a)];
      const double t = x.maxValue > x.minValue
                           ? std::clamp((x.defaultValue - x.minValue) / (x.maxValue - x.minValue), 0.0, 1.0)
                           : 0.0;
      w *= ((m >> a) & 1) ? t : 1.0 - t;
    }
    weights.h[m] = weights.v[m] = w;
  }
}

std::vector<uint8_t> WithoutVariationStore(const uint8_t* gdef, uint32_t length) {
  std::vector<uint8_t> out(gdef, gdef + length);
  if (length >= 18 && GetU32BE(gdef) == 0x00010003) std::fill(out.begin() + 14, out.begin() + 18, uint8_t(0));
  return out;
}

// ---------------------------------------------------------------------- gvar

namespace {

struct GlyphVariations {
  std::vector<TupleVar> tuples;
};

struct Varied {
  std::vector<double> x, y;  // points (simple) or component offsets (composite), then 4 phantoms
};

class GvarApplier {
 public:
  GvarApplier(TTF* t, FONT* f, const std::vector<GlyphVariations>& v, size_t axes)
      : ttf(t), font(f), vars(v), axisCount(axes) {}

  // The raw TrueType outline of a glyph at a location: points with their
  // flags and contour ends, and the advance-width phantom points.
  bool Outline(uint32_t gid, const std::vector<double>& at, int depth, std::vector<TTglyphPoint>& points,
               std::vector<uint16_t>& ends, int32_t phantom[4][2]);
  // The offsets of a composite's components at a location.
  std::vector<std::pair<int32_t, int32_t>> Offsets(uint32_t gid, const std::vector<double>& at);

 private:
  Varied Deltas(uint32_t gid, const TTGLYPH* g, size_t n, const std::vector<double>& at) const;

  TTF* ttf;
  FONT* font;
  const std::vector<GlyphVariations>& vars;
  size_t axisCount;
};

Varied GvarApplier::Deltas(uint32_t gid, const TTGLYPH* g, size_t n, const std::vector<double>& at) const {
  Varied out;
  out.x.assign(n + 4, 0.0);
  out.y.assign(n + 4, 0.0);
  if (gid >= vars.size()) return out;
  std::vector<TTglyphPoint> orig;
  if (g->kind == TTGLYPH::kSimple) orig.assign(g->points.begin(), g->points.begin() + std::ptrdiff_t(n));
  for (const TupleVar& t : vars[gid].tuples) {
    const double s = t.Scalar(at);
    if (s == 0) continue;
    std::vector<double> dx(n + 4, 0.0), dy(n + 4, 0.0);
    std::vector<bool> touched(n + 4, false);
    for (size_t k = 0; k < t.points.size() && k < t.dx.size(); ++k) {
      const uint32_t p = t.points[k];
      if (p >= n + 4) continue;
      dx[p] = t.dx[k];
      dy[p] = t.dy[k];
      touched[p] = true;
    }
    // Points a sparse tuple leaves out move with their neighbours.
    if (!t.allPoints && g->kind == TTGLYPH::kSimple) InterpolateUntouched(orig, g->endPoints, dx, dy, touched);
    for (size_t p = 0; p < n + 4; ++p) {
      out.x[p] += s * dx[p];
      out.y[p] += s * dy[p];
    }
  }
  return out;
}

bool GvarApplier::Outline(uint32_t gid, const std::vector<double>& at, int depth, std::vector<TTglyphPoint>& points,
                          std::vector<uint16_t>& ends, int32_t phantom[4][2]) {
  points.clear();
  ends.clear();
  TTGLYPH* g = ttf->GetGlyph(int32_t(gid));
  if (!g || depth > kMaxDepth) return false;
  const bool loaded = !g->outlineLoaded && g->kind != TTGLYPH::kEmpty;
  if (loaded) g->Load(true);
  const size_t n = g->kind == TTGLYPH::kSimple
                       ? std::min<size_t>(g->points.size(), size_t(std::max<int16_t>(g->pointCount, 0)))
                   : g->kind == TTGLYPH::kComposite ? g->components.size()
                                                    : 0;
  const Varied d = Deltas(gid, g, n, at);
  const double pp1x = g->xMin - g->leftSideBearing;
  const double base[4][2] = {{pp1x, 0},
                             {pp1x + g->advanceWidth, 0},
                             {0, double(g->yMax + g->topSideBearing)},
                             {0, double(g->yMax + g->topSideBearing - g->advanceHeight)}};
  for (int k = 0; k < 4; ++k) {
    phantom[k][0] = OtRound(base[k][0] + d.x[n + size_t(k)]);
    phantom[k][1] = OtRound(base[k][1] + d.y[n + size_t(k)]);
  }
  bool ok = true;
  if (g->kind == TTGLYPH::kSimple) {
    for (size_t p = 0; p < n; ++p) {
      TTglyphPoint q = g->points[p];
      q.flags &= 0xFF;
      q.x = int16_t(OtRound(q.x + d.x[p]));
      q.y = int16_t(OtRound(q.y + d.y[p]));
      points.push_back(q);
    }
    for (uint16_t e : g->endPoints)
      if (e < n) ends.push_back(e);
  } else if (g->kind == TTGLYPH::kComposite) {
    for (size_t c = 0; c < n && ok; ++c) {
      const TTglyphComponent& comp = g->components[c];
      std::vector<TTglyphPoint> cp;
      std::vector<uint16_t> ce;
      int32_t unused[4][2];
      if (comp.glyphIndex == gid || !Outline(comp.glyphIndex, at, depth + 1, cp, ce, unused)) {
        ok = comp.glyphIndex != gid;
        continue;
      }
      double a = 1, b = 0, cc = 0, dd = 1;
      if (comp.flags & WE_HAVE_A_SCALE) {
        a = dd = comp.scale / 16384.0;
      } else if (comp.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
        a = comp.xscale / 16384.0, dd = comp.yscale / 16384.0;
        b = comp.scale01 / 16384.0, cc = comp.scale10 / 16384.0;
      }
      int32_t ox = 0, oy = 0;
      if (comp.flags & ARGS_ARE_XY_VALUES) {
        ox = OtRound(comp.arg1 + d.x[c]);
        oy = OtRound(comp.arg2 + d.y[c]);
      } else {
        const uint16_t a1 = uint16_t(comp.arg1), a2 = uint16_t(comp.arg2);
        if (a1 < points.size() && a2 < cp.size()) {
          ox = points[a1].x - OtRound(cp[a2].x * a + cp[a2].y * cc);
          oy = points[a1].y - OtRound(cp[a2].x * b + cp[a2].y * dd);
        }
      }
      const size_t baseIndex = points.size();
      for (TTglyphPoint q : cp) {
        const double x = q.x, y = q.y;
        q.x = int16_t(OtRound(x * a + y * cc) + ox);
        q.y = int16_t(OtRound(x * b + y * dd) + oy);
        points.push_back(q);
      }
      for (uint16_t e : ce) ends.push_back(uint16_t(e + baseIndex));
    }
  }
  if (loaded) g->Unload();
  return ok;
}

std::vector<std::pair<int32_t, int32_t>> GvarApplier::Offsets(uint32_t gid, const std::vector<double>& at) {
  std::vector<std::pair<int32_t, int32_t>> out;
  TTGLYPH* g = ttf->GetGlyph(int32_t(gid));
  if (!g || g->kind != TTGLYPH::kComposite) return out;
  const bool loaded = !g->outlineLoaded;
  if (loaded) g->Load(true);
  const size_t n = g->components.size();
  const Varied d = Deltas(gid, g, n, at);
  for (size_t c = 0; c < n; ++c)
    out.emplace_back(OtRound(g->components[c].arg1 + d.x[c]), OtRound(g->components[c].arg2 + d.y[c]));
  if (loaded) g->Unload();
  return out;
}

}  // namespace

void GVAR_TABLE::Read(TTF_FILE* given) {
  if (!owner) throw OT_EXCEPTION(OT_ERR_NO_OWNER);
  if (!font) throw OT_EXCEPTION(OT_ERR_NO_FONT);
  TTF_FILE* in = InputOf(*this, given);
  const std::vector<uint8_t> b = TableBytes(*this, in);
  const Reader r{b.data(), uint32_t(b.size())};
  axisCount = r.U16(4);
  if (axisCount != fvarAxes.size() || axisCount == 0) throw OT_EXCEPTION(OT_ERR_AXIS_COUNT);
  const uint16_t sharedCount = r.U16(6);
  const uint32_t sharedOffset = r.U32(8);
  const uint16_t glyphCount = r.U16(12), flags = r.U16(14);
  const uint32_t dataArray = r.U32(16);
  sharedTuples.assign(sharedCount, std::vector<double>(axisCount));
  for (uint32_t t = 0; t < sharedCount; ++t)
    for (uint32_t a = 0; a < axisCount; ++a)
      sharedTuples[t][a] = r.F2Dot14(sharedOffset + (uint64_t(t) * axisCount + a) * 2);
  std::vector<uint32_t> offsets(size_t(glyphCount) + 1);
  for (uint32_t i = 0; i <= glyphCount; ++i) {
    const uint64_t v = (flags & 1) ? r.U32(20 + 4ull * i) : uint64_t(r.U16(20 + 2ull * i)) * 2;
    if (v + dataArray > b.size() || (i > 0 && v + dataArray < offsets[i - 1])) throw OT_EXCEPTION(OT_ERR_COUNTS);
    offsets[i] = uint32_t(v + dataArray);
  }
  const uint32_t fontGlyphs = uint32_t(std::min<int32_t>(font->GlyphCount(), glyphs ? glyphs->GetGlyphCount() : 0));
  std::vector<GlyphVariations> vars(std::min<uint32_t>(glyphCount, fontGlyphs));
  for (uint32_t gid = 0; gid < vars.size(); ++gid) {
    const uint32_t start = offsets[gid], end = offsets[gid + 1];
    if (end <= start) continue;
    TTGLYPH* tg = glyphs->GetGlyph(int32_t(gid));
    if (!tg) continue;
    const bool loaded = !tg->outlineLoaded && tg->kind != TTGLYPH::kEmpty;
    if (loaded) tg->Load(true);
    const uint32_t n = tg->kind == TTGLYPH::kSimple      ? uint32_t(std::max<int16_t>(tg->pointCount, 0))
                       : tg->kind == TTGLYPH::kComposite ? uint32_t(tg->components.size())
                                                         : 0;
    if (loaded) tg->Unload();
    // The glyph's points and its four phantom points.
    const uint32_t pointCount = n + 4;
    const Reader g{b.data() + start, end - start};
    const uint16_t countWord = g.U16(0);
    const uint32_t dataOffset = g.U16(2);
    uint32_t header = 4;
    struct Header {
      uint16_t size, index;
      std::vector<double> peak, start, end;
    };
    std::vector<Header> headers;
    for (uint32_t t = 0; t < (countWord & 0x0FFFu); ++t) {
      Header h;
      h.size = g.U16(header);
      h.index = g.U16(header + 2);
      header += 4;
      if (h.index & 0x8000) {
        for (uint32_t a = 0; a < axisCount; ++a) h.peak.push_back(g.F2Dot14(header + 2 * a));
        header += 2 * axisCount;
      } else {
        const uint32_t i = h.index & 0x0FFF;
        if (i >= sharedTuples.size()) throw OT_EXCEPTION(OT_ERR_COUNTS);
        h.peak = sharedTuples[i];
      }
      if (h.index & 0x4000) {
        for (uint32_t a = 0; a < axisCount; ++a) h.start.push_back(g.F2Dot14(header + 2 * a));
        header += 2 * axisCount;
        for (uint32_t a = 0; a < axisCount; ++a) h.end.push_back(g.F2Dot14(header + 2 * a));
        header += 2 * axisCount;
      }
      headers.push_back(std::move(h));
    }
    uint32_t pos = dataOffset;
    std::vector<uint32_t> shared;
    bool sharedAll = false;
    if (countWord & 0x8000) {
      if (!ReadPackedPoints(g.d, g.size, pos, pointCount, shared)) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
      sharedAll = pos > 0 && g.d[dataOffset] == 0;
    }
    for (const Header& h : headers) {
      TupleVar t;
      t.peak = h.peak;
      t.intermediate = h.index & 0x4000;
      t.start = h.start;
      t.end = h.end;
      const uint32_t tupleEnd = std::min<uint32_t>(pos + h.size, g.size);
      if (h.index & 0x2000) {
        const uint32_t at = pos;
        if (!ReadPackedPoints(g.d, tupleEnd, pos, pointCount, t.points)) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
        t.allPoints = g.d[at] == 0;
      } else {
        t.points = shared;
        t.allPoints = sharedAll;
      }
      std::vector<double> deltas;
      ReadPackedDeltas(g.d, g.size, pos, tupleEnd, 2 * t.points.size(), deltas);
      deltas.resize(2 * t.points.size(), 0.0);
      t.dx.assign(deltas.begin(), deltas.begin() + std::ptrdiff_t(t.points.size()));
      t.dy.assign(deltas.begin() + std::ptrdiff_t(t.points.size()), deltas.end());
      pos = tupleEnd;
      vars[gid].tuples.push_back(std::move(t));
    }
  }
  // Every master layer gets the outline of its corner of the design space.
  const int layers = font->LayerCount();
  const size_t used = size_t(std::min<int>(font->design->axisCount, int(axisCount)));
  std::vector<std::vector<double>> corners(size_t(layers), std::vector<double>(axisCount, 0.0));
  for (int m = 0; m < layers; ++m)
    for (size_t a = 0; a < used; ++a) {
      const FVAR_AXIS& x = fvarAxes[a];
      corners[size_t(m)][a] =
          ((m >> a) & 1) ? (x.maxValue > x.defaultValue ? 1.0 : 0.0) : (x.minValue < x.defaultValue ? -1.0 : 0.0);
    }
  GvarApplier applier(glyphs, font, vars, axisCount);
  for (uint32_t gid = 0; gid < fontGlyphs; ++gid) {
    GLYPH* glyph = font->GetGlyph(int(gid));
    TTGLYPH* tg = glyphs->GetGlyph(int32_t(gid));
    if (!glyph || !tg || glyph->layers != layers) continue;
    std::vector<std::vector<TTglyphPoint>> perLayer(static_cast<size_t>(layers));
    std::vector<uint16_t> ends;
    bool ok = true;
    for (int m = 0; m < layers && ok; ++m) {
      int32_t phantom[4][2];
      std::vector<uint16_t> e;
      ok = applier.Outline(gid, corners[size_t(m)], 0, perLayer[size_t(m)], e, phantom);
      if (m == 0) ends = e;
      // Outlines sit where the rasteriser puts them: moved by the varied
      // left phantom point; the advance runs between the phantom points.
      for (TTglyphPoint& q : perLayer[size_t(m)]) q.x = int16_t(q.x - phantom[0][0]);
      const uint32_t old = glyph->GetAdvance(m, nullptr);
      glyph->SetAdvance(m, phantom[1][0] - phantom[0][0], PackedY(old));
      // Components keep their records; their shifts follow the varied
      // offsets, each component's layer being moved by its own phantom
      // point and the composite by its.
      if (glyph->components && tg->kind == TTGLYPH::kComposite &&
          glyph->components->count == int(tg->components.size())) {
        const std::vector<std::pair<int32_t, int32_t>> offsets = applier.Offsets(gid, corners[size_t(m)]);
        for (int c = 0; c < glyph->components->count && size_t(c) < offsets.size(); ++c) {
          const TTglyphComponent& comp = tg->components[size_t(c)];
          if (!(comp.flags & ARGS_ARE_XY_VALUES)) continue;
          std::vector<TTglyphPoint> cp;
          std::vector<uint16_t> ce;
          int32_t cph[4][2];
          if (!applier.Outline(comp.glyphIndex, corners[size_t(m)], 1, cp, ce, cph)) continue;
          SEACDATA& sd = glyph->components->data[c];
          sd.shift[m] = PackShortPoint(offsets[size_t(c)].first + OtRound(sd.scale[m][0] * cph[0][0]) - phantom[0][0],
                                       offsets[size_t(c)].second);
        }
      }
    }
    if (!ok || (glyph->components && glyph->components->count)) continue;
    if (perLayer[0].empty()) continue;
    std::vector<const TTglyphPoint*> pointers;
    for (const auto& l : perLayer) {
      if (l.size() != perLayer[0].size()) {
        ok = false;
        break;
      }
      pointers.push_back(l.data());
    }
    if (!ok) continue;
    glyph->FreeNodes();
    AppendQuadraticContours(glyph, pointers, ends.data(), int(ends.size()), false);
    glyph->MarkSmoothNodes(0);
    glyph->InvalidateIndex();
  }
  state = kHeld;
}

std::vector<uint32_t> GVAR_TABLE::MasterTuples() const {
  const int layers = font ? font->LayerCount() : 1;
  std::vector<uint32_t> out(size_t(layers), 0);
  for (int m = 0; m < layers; ++m)
    for (size_t t = 0; t < sharedTuples.size(); ++t) {
      bool match = true;
      for (size_t a = 0; a < sharedTuples[t].size() && a < fvarAxes.size(); ++a) {
        const FVAR_AXIS& x = fvarAxes[a];
        const double corner =
            ((m >> a) & 1) ? (x.maxValue > x.defaultValue ? 1.0 : 0.0) : (x.minValue < x.defaultValue ? -1.0 : 0.0);
        match = match && sharedTuples[t][a] == corner;
      }
      if (match) {
        out[size_t(m)] = uint32_t(t);
        break;
      }
    }
  return out;
}

}  // namespace vx
