#include "formats/sfnt/truetype/tt_export_outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/rounding.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "geometry/contours/contour_direction.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace vx {

namespace {

constexpr double kPi = 3.14159265358979323846;

int16_t Clamp16(long v) { return int16_t(std::clamp<long>(v, -32768, 32767)); }

// Nesting this deep is taken for a cycle.
constexpr int kMaxReadDepth = 8;

// Whether component `c` of a composite is written with USE_MY_METRICS: the
// composite takes the component's metrics where the two agree (the
// component read with that flag, else the first one of a new glyph).
bool WritesMetricsOf(const GLYPH* composite, FONT* font, int c) {
  const SEACDATA& d = composite->components->data[c];
  const GLYPH* base = d.index >= 0 && d.index < font->GlyphCount() ? font->GetGlyph(d.index) : nullptr;
  const bool sameMetrics = base && base->metrics[0][0] == composite->metrics[0][0] && d.scale[0][0] == 1.0 &&
                           d.scale[0][1] == 1.0 && !d.Skewed(0);
  return sameMetrics && (d.flags != 0 ? (d.flags & USE_MY_METRICS) != 0 : c == 0);
}

// The TrueType data a glyph was read with, when the export writes from them
// (the font's units kept, the advance unchanged, no slant).
const GLYPHTTDATA* UsableCache(const TT_EXPORT_CONTEXT& context, const GLYPH* g) {
  if (!g || !g->ttdata || !context.keep || (context.flags & kTTESlant)) return nullptr;
  const GLYPHTTDATA* cache = g->ttdata;
  return cache->advanceWidth == FileAdvanceWidth(g, context.scale) ? cache : nullptr;
}

bool HasCachedPoints(const GLYPHTTDATA* cache) {
  return cache && cache->pointCount > 0 && cache->points && cache->contourCount > 0 && cache->endPoints;
}

const GLYPH* FontGlyph(FONT* font, int32_t index) {
  return index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
}

bool IsComposite(const GLYPH* g) { return g->components && g->components->count > 0 && g->nodeCount == 0; }

// Whether a glyph is written with the points, box and left side bearing it
// was read with: a simple glyph from its cached points, a composite when it
// and every glyph it is built of are.
bool WrittenAsRead(const TT_EXPORT_CONTEXT& context, FONT* font, const GLYPH* g, int depth) {
  const GLYPHTTDATA* cache = UsableCache(context, g);
  if (!cache || depth > kMaxReadDepth) return false;
  if (!g->components || g->components->count == 0) return g->nodeCount > 1 && HasCachedPoints(cache);
  if (g->nodeCount > 0) return false;  // decomposed for the file
  for (int c = 0; c < g->components->count; ++c) {
    const SEACDATA& d = g->components->data[c];
    if (d.flags == 0 || context.Generated(d.index) < 0 ||
        !WrittenAsRead(context, font, FontGlyph(font, d.index), depth + 1))
      return false;
  }
  return true;
}

int WrittenShift(const TT_EXPORT_CONTEXT& context, FONT* font, const GLYPH* g, int depth);

// How far the rasteriser moves a composite's written points: by the shift
// of the component whose metrics it uses, else by its own bearing minus
// its xMin (zero unless written as read).
int CompositeShift(const TT_EXPORT_CONTEXT& context, FONT* font, const GLYPH* g, int depth) {
  for (int c = g->components->count; c-- > 0;)
    if (WritesMetricsOf(g, font, c))
      return WrittenShift(context, font, FontGlyph(font, g->components->data[c].index), depth + 1);
  return WrittenAsRead(context, font, g, depth) ? g->ttdata->lsb - g->ttdata->bbox[0] : 0;
}

// How far the rasteriser moves a glyph's written points (its left side
// bearing minus its xMin, or those of the component whose metrics it
// uses). The reader placed each glyph's outline, and each composite's
// components, where the rasteriser shows them, so a glyph written with its
// points as read has them that far from its outline.
int WrittenShift(const TT_EXPORT_CONTEXT& context, FONT* font, const GLYPH* g, int depth) {
  if (!g || depth > kMaxReadDepth) return 0;
  if (IsComposite(g)) return CompositeShift(context, font, g, depth);
  return WrittenAsRead(context, font, g, depth) ? g->ttdata->lsb - g->ttdata->bbox[0] : 0;
}

}  // namespace

int FileAdvanceWidth(const GLYPH* glyph, double scale) {
  const int width = glyph->metrics[0][0];
  return RoundToLong((width < 0 ? width + 65536 : width) * scale);
}

bool HasCachedInstructions(const GLYPH* glyph) {
  return glyph && glyph->ttdata && glyph->ttdata->instructionCount > 0 && glyph->ttdata->instructions;
}

bool HasHintCommands(const GLYPH* glyph) { return glyph && glyph->instructions && glyph->instructionLength > 0; }

// ------------------------------------------------------------------ walker

void CubicToQuadraticPieces(const double (&p)[4][2], std::vector<QuadPiece>* out) {
  // The curve is split into n pieces, each replaced by the quadratic
  // through its ends whose control is the mean of the two that the end
  // tangents give. The error of that replacement falls with n^3.
  const double dx = p[3][0] - 3.0 * p[2][0] + 3.0 * p[1][0] - p[0][0];
  const double dy = p[3][1] - 3.0 * p[2][1] + 3.0 * p[1][1] - p[0][1];
  const double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
  const int n = std::clamp(int(std::ceil(std::cbrt(error / 0.25))), 1, 64);
  auto at = [&](double t, int c) {
    const double u = 1 - t;
    return u * u * u * p[0][c] + 3 * u * u * t * p[1][c] + 3 * u * t * t * p[2][c] + t * t * t * p[3][c];
  };
  auto slope = [&](double t, int c) {
    const double u = 1 - t;
    return 3 * (u * u * (p[1][c] - p[0][c]) + 2 * u * t * (p[2][c] - p[1][c]) + t * t * (p[3][c] - p[2][c]));
  };
  const LONGPOINT end(RoundToLong(p[3][0]), RoundToLong(p[3][1]));
  for (int i = 0; i < n; ++i) {
    const double t0 = double(i) / n, t1 = double(i + 1) / n, h = (t1 - t0) / 3.0;
    const double sx = at(t0, 0), sy = at(t0, 1);
    const double ex = at(t1, 0), ey = at(t1, 1);
    const double c1x = sx + h * slope(t0, 0), c1y = sy + h * slope(t0, 1);
    const double c2x = ex - h * slope(t1, 0), c2y = ey - h * slope(t1, 1);
    const double qx = (3 * (c1x + c2x) - sx - ex) / 4, qy = (3 * (c1y + c2y) - sy - ey) / 4;
    QuadPiece q;
    q.control = LONGPOINT(RoundToLong(qx), RoundToLong(qy));
    q.end = i + 1 < n ? LONGPOINT(RoundToLong(ex), RoundToLong(ey)) : end;
    out->push_back(q);
  }
}

void CubicToQuadraticPieces(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3, std::vector<QuadPiece>* out) {
  const double p[4][2] = {{double(p0.x), double(p0.y)},
                          {double(p1.x), double(p1.y)},
                          {double(p2.x), double(p2.y)},
                          {double(p3.x), double(p3.y)}};
  CubicToQuadraticPieces(p, out);
}

namespace {
std::vector<TTglyphPoint>& ContourBuffer() {
  static thread_local std::vector<TTglyphPoint> buffer;
  buffer.clear();
  return buffer;
}
}  // namespace

TT_EXPORT_ITERATOR::TT_EXPORT_ITERATOR(TTGLYPH* target) : glyph_(target), points_(ContourBuffer()) {}

void TT_EXPORT_ITERATOR::Add(long x, long y, bool onCurve) {
  TTglyphPoint p;
  p.flags = onCurve ? kPtOnCurve : 0;
  p.x = Clamp16(x);
  p.y = Clamp16(y);
  points_.push_back(p);
}

void TT_EXPORT_ITERATOR::Move(LONGPOINT p, int) { Add(p.x, p.y, true); }
void TT_EXPORT_ITERATOR::Line(LONGPOINT p) { Add(p.x, p.y, true); }
void TT_EXPORT_ITERATOR::Segment(const LONGPOINT seg[2]) { Add(seg[1].x, seg[1].y, true); }

void TT_EXPORT_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  std::vector<QuadPiece> pieces;
  CubicToQuadraticPieces(p0, p1, p2, p3, &pieces);
  for (const QuadPiece& q : pieces) {
    Add(q.control.x, q.control.y, false);
    Add(q.end.x, q.end.y, true);
  }
}

void TT_EXPORT_ITERATOR::Quad(LONGPOINT, LONGPOINT b, LONGPOINT c, int last) {
  // Doubled coordinates; halving truncates toward zero.
  Add(b.x / 2, b.y / 2, false);
  if (last) Add(c.x / 2, c.y / 2, true);
}

void TT_EXPORT_ITERATOR::Close() {
  // A contour that returns to its start on-curve would repeat its first
  // point.
  if (points_.size() > 2) {
    const TTglyphPoint& first = points_.front();
    const TTglyphPoint& last = points_.back();
    if ((last.flags & kPtOnCurve) && last.x == first.x && last.y == first.y) points_.pop_back();
  }
  if (points_.size() >= 2 && glyph_) glyph_->AddContour(points_.data(), int32_t(points_.size()));
  points_.clear();
}

bool TT_EXPORT_ITERATOR::AddNodes(const CONTOUR& outline, bool skipOpen) {
  if (outline.layers != 1 || outline.nodeCount <= 0 || !outline.buffer) return false;
  const uint16_t* at = outline.buffer;
  for (int i = 0; i < outline.nodeCount; ++i) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(1) / 2;
    const int type = n->Type();
    if ((i == 0 && type != nMOVE) || (type != nMOVE && type != nLINE && type != nOFF)) return false;
  }
  // A run of off-curve points comes out of the walk as its control points,
  // its end as the next on-curve node or (at the contour's end) nothing.
  bool skipping = false, inContour = false;
  at = outline.buffer;
  for (int i = 0; i < outline.nodeCount; ++i) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(1) / 2;
    const int type = n->Type();
    if (type == nMOVE) {
      if (inContour) Close();
      skipping = skipOpen && (n->header & nOPEN) != 0;
      inContour = !skipping;
    }
    if (!skipping) Add(n->X(0, 0, 1), n->Y(0, 0, 1), type != nOFF);
  }
  if (inContour) Close();
  return true;
}

// ------------------------------------------------------- the working copy

namespace {

// Whether every contour of the glyph, those of its components included,
// still runs as the TrueType font it was read from ran it.
bool ContoursAsRead(FONT* font, const GLYPH* g, int depth = 0) {
  if (!g || depth > 8) return false;
  if (!g->components || g->components->count == 0) return g->TrueTypeAsRead();
  if (g->nodeCount > 0) return false;
  for (int c = 0; c < g->components->count; ++c) {
    const int32_t index = g->components->data[c].index;
    if (index < 0 || index >= font->GlyphCount() || !ContoursAsRead(font, font->GetGlyph(index), depth + 1))
      return false;
  }
  return true;
}

}  // namespace

GLYPH* PrepareExportGlyph(TT_EXPORT_CONTEXT& context, FONT* font, GLYPH* source) {
  if (!source) return nullptr;
  const bool asRead = ContoursAsRead(font, source);
  const bool mask = source->maskShown != 0;
  if (mask) GLYPH::SwapMask(source, 0);
  GLYPH* copy = new GLYPH(*source);
  if (mask) GLYPH::SwapMask(source, 0);

  if (copy->components && copy->components->count > 0) {
    bool decompose = copy->nodeCount > 0;
    for (int c = 0; !decompose && c < copy->components->count; ++c) {
      const int32_t index = copy->components->data[c].index;
      decompose = index < 0 || index >= font->GlyphCount() || !font->GetGlyph(index) || context.Generated(index) < 0;
    }
    if (decompose) copy->Decompose(font->glyphs, 7);
  }
  if (context.flags & kTTESlant) {
    const double s = std::sin(font->info.slant_angle * kPi / 180.0);
    for (int i = 0; i < copy->nodeCount; ++i) {
      NODE* n = copy->GetNode(i);
      for (int p = 0; p < n->PointCount(); ++p) {
        const int x = n->X(p, 0, copy->layers), y = n->Y(p, 0, copy->layers);
        n->SetXY(p, 0, copy->layers, int(x + y * s), y);
      }
    }
    copy->ClearTrueTypeData();
  }
  // Cubic curves become quadratic pieces in the walk, within a quarter of a
  // unit: the editor's own conversion allows two units, which small round
  // shapes (dots, rings) do not survive unchanged.
  const bool cached = HasCachedInstructions(copy);
  if (!(context.keep && cached) && !context.keep) copy->ClearTrueTypeData();
  // Quadratic outlines run the other way round from cubic ones: every
  // contour is reversed and none re-decided, since contours that overlap or
  // nest (an outlined star) would fill their counters. An outline still as
  // read from a TrueType font, or made of such components, runs as the file
  // ran it (a lone contour drawn counter-clockwise, a mirrored component
  // decomposed) and stays so.
  if (copy->nodeCount > 0 && !asRead && !HasHintCommands(copy) && (!context.keep || !cached) &&
      !copy->IsOuterContourClockwise(0)) {
    // The exact positions of a CFF outline's points go with them, so that
    // each is rounded once, where its quadratic pieces are made.
    const auto places = copy->ExactPointsByPlace();
    ReverseAllContours(copy);
    copy->SetExactPointsByPlace(places);
  }
  if ((context.flags & kTTESkipOpenContours) && copy->HasOpenContours()) copy->ClearTrueTypeCaches();
  return copy;
}

// ----------------------------------------------- nodes as the file's points

namespace {

// Whether MatchNodesToPoints would leave the nodes as they are: no curve or
// other node to convert, no open contour to skip, no contour of one node and
// none that repeats its start at its end. Most glyphs read from TrueType
// fonts are so; this walks their records once and builds nothing.
bool NodesArePoints(const GLYPH& copy, bool skipOpen) {
  const uint16_t* at = copy.buffer;
  int size = 0;  // nodes of the contour so far
  LONGPOINT first, last;
  bool lastOff = false;
  auto closes = [&]() { return size < 2 || (size > 2 && !lastOff && last == first); };
  for (int i = 0; i < copy.nodeCount && at; ++i) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(1) / 2;
    const int type = n->Type();
    if (type == nMOVE) {
      if (size > 0 && closes()) return false;
      if (skipOpen && (n->header & nOPEN)) return false;
      size = 0;
    } else if (type != nLINE && type != nOFF) {
      return false;
    }
    const LONGPOINT p(n->X(0, 0, 1), n->Y(0, 0, 1));
    if (size == 0) first = p;
    last = p;
    lastOff = type == nOFF;
    ++size;
  }
  return size == 0 || !closes();
}

}  // namespace

bool MatchNodesToPoints(GLYPH* copy, bool skipOpen) {
  if (!copy || copy->layers != 1) return false;
  const int count = copy->nodeCount;
  if (count == 0) return true;
  if (NodesArePoints(*copy, skipOpen)) return true;
  std::vector<int> map(size_t(count) + 2, -1);
  std::vector<NODE> nodes, contour;
  std::vector<int> sources;  // source node of each contour node
  std::vector<QuadPiece> pieces;
  bool changed = false;
  // Exact positions of the points (16.16), where the glyph has them; the
  // previous point's position in units.
  const int32_t* exact = copy->ExactPoints();
  const bool exactCurves = exact != nullptr;
  double before[2] = {0, 0};
  auto finish = [&]() {
    if (contour.empty()) return;
    auto same = [](const NODE& a, const NODE& b) {
      return a.X(0, 0, 1) == b.X(0, 0, 1) && a.Y(0, 0, 1) == b.Y(0, 0, 1);
    };
    if (contour.size() > 2 && contour.back().Type() != nOFF && same(contour.back(), contour.front())) {
      if (sources.back() >= 0) map[size_t(sources.back())] = int(nodes.size());  // the start's point stands for it
      contour.pop_back();
      sources.pop_back();
      changed = true;
    }
    if (contour.size() < 2) {
      changed = true;
    } else {
      for (size_t k = 0; k < contour.size(); ++k) {
        if (sources[k] >= 0 && (k + 1 == contour.size() || sources[k + 1] != sources[k]))
          map[size_t(sources[k])] = int(nodes.size() + k);
        nodes.push_back(contour[k]);
      }
    }
    contour.clear();
    sources.clear();
  };
  bool skipping = false;
  LONGPOINT prev(0, 0);
  for (int i = 0; i < count; ++i) {
    const NODE* n = copy->GetNode(i);
    if (!n) break;
    const int type = n->Type();
    if (type == nMOVE) {
      finish();
      skipping = skipOpen && (n->header & nOPEN);
      changed |= skipping;
    }
    const LONGPOINT at(n->X(0, 0, 1), n->Y(0, 0, 1));
    // This node's points in units: exact ones, or its whole ones.
    double xy[3][2] = {};
    for (int p = 0; p < n->PointCount() && p < 3; ++p) {
      xy[p][0] = exact ? exact[2 * p] / 65536.0 : n->X(p, 0, 1);
      xy[p][1] = exact ? exact[2 * p + 1] / 65536.0 : n->Y(p, 0, 1);
    }
    if (exact) exact += 2 * n->PointCount();
    const double from[2] = {before[0], before[1]};
    before[0] = xy[0][0], before[1] = xy[0][1];
    if (skipping) {
      prev = at;
      continue;
    }
    if (type == nCURVE) {
      pieces.clear();
      if (exactCurves) {
        const double cubic[4][2] = {
            {from[0], from[1]}, {xy[1][0], xy[1][1]}, {xy[2][0], xy[2][1]}, {xy[0][0], xy[0][1]}};
        CubicToQuadraticPieces(cubic, &pieces);
      } else {
        CubicToQuadraticPieces(prev, LONGPOINT(n->X(1, 0, 1), n->Y(1, 0, 1)), LONGPOINT(n->X(2, 0, 1), n->Y(2, 0, 1)),
                               at, &pieces);
      }
      for (size_t k = 0; k < pieces.size(); ++k) {
        const QuadPiece& q = pieces[k];
        NODE rec;
        NODE::Init(&rec, 1, nOFF);
        rec.SetXY(0, 0, 1, int(q.control.x), int(q.control.y));
        contour.push_back(rec);
        sources.push_back(-1);
        NODE::Init(&rec, 1, uint16_t(nLINE | (n->header & (nMARK1 | nMARK2 | nKEEP))));
        rec.SetXY(0, 0, 1, int(q.end.x), int(q.end.y));
        contour.push_back(rec);
        sources.push_back(k + 1 == pieces.size() ? i : -1);
      }
      changed = true;
    } else if (type == nMOVE || type == nLINE || type == nOFF) {
      NODE rec;
      NODE::Init(&rec, 1, n->header);
      rec.SetXY(0, 0, 1, int(at.x), int(at.y));
      contour.push_back(rec);
      sources.push_back(i);
    } else {
      changed = true;
    }
    prev = at;
  }
  finish();
  if (!changed) return true;
  map[size_t(count)] = int(nodes.size());
  map[size_t(count) + 1] = int(nodes.size()) + 1;
  CONTOUR out(1);
  for (const NODE& n : nodes) out.AppendNode(&n);
  if (copy->hints) copy->hints->BeginChange(copy);
  copy->ApplyNodeMap(map.data());
  copy->CONTOUR::Assign(&out);
  if (copy->hints) copy->hints->EndChange(copy);
  return true;
}

// ------------------------------------------------------------ the TTGLYPH

TTGLYPH* ConvertGlyphToTrueType(TT_EXPORT_CONTEXT& context, GLYPH* copy, FONT* font, TTGLYPH* glyph,
                                int* verticalOrigin) {
  if (!glyph) glyph = new TTGLYPH();
  if (!copy) return glyph;
  const double s = context.scale;
  // A glyph really named "null" is no placeholder of an unnamed glyph: it
  // keeps its name as a string (the standard ".null" is another glyph).
  if (context.unnamedGlyphs) {
    glyph->SetStandardName(0);
  } else if (copy->name && std::strcmp(copy->name, "null") == 0) {
    glyph->SetName(copy->name);
    glyph->name.SetTextAsRead(copy->name);
  } else if (copy->name && *copy->name)
    glyph->SetName(copy->name);
  else
    glyph->SetStandardName(0);
  glyph->outlineLoaded = true;
  glyph->kind = TTGLYPH::kEmpty;
  glyph->boxAsRead = false;

  const bool composite = copy->components && copy->components->count > 0;
  // A composite written as read keeps its box and bearing; the offsets of
  // any composite put back the rasteriser's moves that the reader folded
  // into them.
  const bool compositeAsRead = composite && copy->nodeCount == 0 && WrittenAsRead(context, font, copy, 0);
  if (composite) {
    const int ownShift = copy->nodeCount == 0 ? CompositeShift(context, font, copy, 0) : 0;
    for (int c = 0; c < copy->components->count; ++c) {
      const SEACDATA& d = copy->components->data[c];
      const int32_t target = context.Generated(d.index);
      const int shift = WrittenShift(context, font, FontGlyph(font, d.index), 1);
      // The component's points as written lie `shift` to the right of its
      // outline: the transform takes that along (up too, for a turned one).
      // A shift read to go through the transform (SCALED_COMPONENT_OFFSET)
      // is written so, before the transform.
      const bool read = d.flags != 0;
      double tx = PackedX(d.shift[0]) * s + d.scale[0][0] * shift - ownShift;
      double ty = PackedY(d.shift[0]) * s + d.skew[0][0] * shift;
      const double det = d.scale[0][0] * d.scale[0][1] - d.skew[0][0] * d.skew[0][1];
      const bool scaledShift = read && d.ScaledShift() && det != 0;
      if (scaledShift) {
        tx = PackedX(d.shift[0]) * s + shift - ownShift * d.scale[0][1] / det;
        ty = PackedY(d.shift[0]) * s + ownShift * d.skew[0][0] / det;
      }
      const int16_t dx = RoundToShort(tx), dy = RoundToShort(ty);
      const bool useMetrics = WritesMetricsOf(copy, font, c);
      // F2Dot14, rounded (a mirroring -1 is -16384), within its range.
      auto f2dot14 = [](double v) { return int16_t(std::clamp(std::floor(v * 16384 + 0.5), -32768.0, 32767.0)); };
      glyph->AddComponent(uint16_t(std::max(target, 0)), dx, dy, true, false, useMetrics, f2dot14(d.scale[0][0]),
                          f2dot14(d.scale[0][1]), f2dot14(d.skew[0][1]), f2dot14(d.skew[0][0]));
      // The glyph's own component flags (rounding to the grid, kept from an
      // imported font or set on new glyphs) join the record's. Bits that
      // would change the record's layout are not taken: the transform is
      // written as an x and y scale, or as a 2 x 2 one when it turns or
      // skews. A component read from a font
      // keeps its own rounding and offset-scaling bits, unless the glyph's
      // rounding was changed since (the glyph holds the first component's).
      uint32_t& f = glyph->components.back().flags;
      uint32_t own = copy->flags & GLYPH::gfUserMask & ~uint32_t(WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE);
      const SEACDATA& first = copy->components->data[0];
      if (read && first.flags != 0 && ((first.flags ^ own) & ROUND_XY_TO_GRID) == 0)
        own = (own & ~uint32_t(ROUND_XY_TO_GRID)) | (d.flags & ROUND_XY_TO_GRID);
      f |= own;
      if (read)
        f |= d.flags &
             (OVERLAP_COMPOUND | UNSCALED_COMPONENT_OFFSET | (scaledShift ? uint32_t(SCALED_COMPONENT_OFFSET) : 0u));
      f = (f & ~uint32_t(WE_HAVE_A_TWO_BY_TWO)) | ARGS_ARE_XY_VALUES;
      if (d.Skewed(0)) f = (f & ~uint32_t(WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE)) | WE_HAVE_A_TWO_BY_TWO;
    }
  } else if (copy->nodeCount > 1) {
    glyph->kind = TTGLYPH::kSimple;
  }

  const int a = FileAdvanceWidth(copy, s);
  const GLYPHTTDATA* cache = copy->ttdata;
  bool ownBearing = false;
  if (!cache || cache->advanceWidth != a) {
    if (s != 1.0) {
      copy->ScaleNodes(0, s, 0, -1);
      copy->InvalidateCaches();
    }
    if (!composite && copy->nodeCount > 1) {
      // The hinter reads the copy's nodes as the glyph's points.
      MatchNodesToPoints(copy, (context.flags & kTTESkipOpenContours) != 0);
      TT_EXPORT_ITERATOR it(glyph);
      glyph->points.reserve(size_t(copy->nodeCount));  // a quadratic outline has a point per node
      const bool skipOpen = (context.flags & kTTESkipOpenContours) != 0;
      if (!it.AddNodes(*copy, skipOpen)) copy->Walk(&it, 0, 0, skipOpen ? 1 : 0);
      if (glyph->endPoints.empty()) glyph->kind = TTGLYPH::kEmpty;
    }
    glyph->advanceWidth = uint16_t(std::clamp(a, 0, 65535));
    const int v = RoundToLong(copy->metrics[0][1] * s);
    const int b = copy->vsb ? RoundToLong(copy->vsb[0] * s) : 0;
    // A glyph has vertical metrics unless its origin and its bottom are
    // both 0: an origin of 0 with an advance below it (a space read with a
    // top side bearing of 0) is one.
    const bool vertical = v != 0 || b != 0;
    glyph->advanceHeight = vertical ? uint16_t(std::clamp(v - b, 0, 65535)) : 0;
    if (composite) {
      // Its bounds are those of its components' points, which may not be
      // converted yet (or are being converted on another thread).
      glyph->topSideBearing = 0;
      if (verticalOrigin) *verticalOrigin = vertical ? v : kNoVerticalOrigin;
    } else {
      glyph->ComputeBounds();
      glyph->topSideBearing = vertical ? Clamp16(v - glyph->yMax) : 0;
    }
  } else {
    if (!composite && cache->pointCount > 0 && cache->points && cache->contourCount > 0 && cache->endPoints) {
      std::vector<TTglyphPoint> pts(size_t(cache->pointCount));
      for (size_t i = 0; i < pts.size(); ++i) {
        pts[i].flags = cache->points[i].flag & kPtOnCurve;
        pts[i].x = cache->points[i].x;
        pts[i].y = cache->points[i].y;
      }
      // A glyph read with a left side bearing other than the xMin of its
      // header holds its points where the rasteriser places them (moved by
      // the difference); they go back where they were, with the bearing and
      // the header as read (also a header box wider than the points), so
      // that the rasteriser, the glyph's instructions and the grid see the
      // same coordinates as before.
      const int moved = cache->lsb - cache->bbox[0];
      for (TTglyphPoint& p : pts) p.x = int16_t(p.x - moved);
      glyph->SetPoints(pts.data(), uint16_t(pts.size()));
      if (!glyph->SetEndPoints(cache->endPoints, cache->contourCount)) {
        glyph->error = tteNone;
        glyph->points.clear();
        glyph->pointCount = 0;
        glyph->kind = TTGLYPH::kEmpty;
      } else {
        ownBearing = glyph->boxAsRead = true;
      }
    }
    if (compositeAsRead) ownBearing = glyph->boxAsRead = true;
    if (cache->instructionCount > 0 && cache->instructions)
      glyph->SetInstructions(cache->instructions, uint16_t(cache->instructionCount));
    glyph->advanceWidth = cache->advanceWidth;
    glyph->leftSideBearing = cache->lsb;
    glyph->advanceHeight = cache->advanceHeight;
    glyph->topSideBearing = cache->tsb;
    glyph->xMin = cache->bbox[0], glyph->yMin = cache->bbox[1];
    glyph->xMax = cache->bbox[2], glyph->yMax = cache->bbox[3];
    if (cache->y_pels >= 2)
      glyph->ltsh = cache->y_pels;
    else
      glyph->ltsh = context.hdmxSizes.empty() ? 1 : context.hdmxSizes.back();
  }
  if (!ownBearing) glyph->leftSideBearing = glyph->xMin;
  glyph->state = ttsChanged;
  return glyph;
}

void FinishCompositeMetrics(TTGLYPH* glyph, int verticalOrigin) {
  glyph->ComputeBounds();
  glyph->leftSideBearing = glyph->xMin;
  glyph->topSideBearing = verticalOrigin != kNoVerticalOrigin ? Clamp16(verticalOrigin - glyph->yMax) : 0;
}

}  // namespace vx
