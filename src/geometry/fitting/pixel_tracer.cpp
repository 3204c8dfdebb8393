// The pixel tracer: edges of pixel runs, merged into maximal edges per grid
// line, then walked corner to corner into contours; and the tracing of a
// glyph's background image.
#include "geometry/fitting/pixel_tracer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "model/glyph/glyph.h"
#include "model/outline/contour.h"

namespace {

// Grid coordinates are 16-bit; the edge lists stay below 32 MB each.
constexpr int kMaxSide = 32767;
constexpr int64_t kMaxEdges = int64_t(1) << 22;

bool EdgeLess(const CPixelTracer::EDGE& a, const CPixelTracer::EDGE& b) {
  return a.line != b.line ? a.line < b.line : a.from < b.from;
}

int32_t MapCoordinate(int g, int16_t offset, double scale) {
  const double v = std::ceil((g + offset) * scale - 0.5);
  return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

}  // namespace

int CPixelTracer::NextSetBit(const uint8_t* row, int x) const {
  while (x < width) {
    if ((x & 7) == 0 && width - x >= 8 && row[x >> 3] == 0) {
      x += 8;
      continue;
    }
    if (row[x >> 3] & (0x80 >> (x & 7))) return x;
    ++x;
  }
  return width;
}

int CPixelTracer::NextClearBit(const uint8_t* row, int x) const {
  while (x < width) {
    if ((x & 7) == 0 && width - x >= 8 && row[x >> 3] == 0xFF) {
      x += 8;
      continue;
    }
    if (!(row[x >> 3] & (0x80 >> (x & 7)))) return x;
    ++x;
  }
  return width;
}

int CPixelTracer::CollectEdges(std::vector<EDGE>* out, bool horizontal) const {
  std::vector<EDGE> raw;
  int64_t count = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bits + int64_t(y) * rowBytes;
    for (int x = NextSetBit(row, 0); x < width;) {
      const int end = NextClearBit(row, x);  // one past the run
      count += 2;
      if (count > kMaxEdges) return -1;
      if (out) {
        const auto u = [](int v) { return static_cast<uint16_t>(v); };
        if (horizontal) {
          raw.push_back({u(y), u(x), u(end), kNoEnd});
          raw.push_back({u(y + 1), u(end), u(x), kNoEnd});
        } else {
          raw.push_back({u(x), u(y + 1), u(y), kNoEnd});
          raw.push_back({u(end), u(y), u(y + 1), kNoEnd});
        }
      }
      x = end < width ? NextSetBit(row, end) : width;
    }
  }
  if (!out) return static_cast<int>(count);

  // Per grid line, edges running up add 1 to each unit segment they cover
  // and edges running down subtract 1: where the bottom of one run meets
  // the top of the run below they cancel, and what is left reads back as
  // maximal edges.
  std::sort(raw.begin(), raw.end(), EdgeLess);
  std::vector<int8_t> counter(size_t(horizontal ? width : height) + 1, 0);
  out->clear();
  for (size_t i = 0; i < raw.size();) {
    const uint16_t line = raw[i].line;
    int lo = INT32_MAX, hi = 0;
    for (; i < raw.size() && raw[i].line == line; ++i) {
      const int a = raw[i].from, b = raw[i].to;
      const int step = b > a ? 1 : -1;
      for (int s = std::min(a, b); s < std::max(a, b); ++s)
        counter[s] = static_cast<int8_t>(std::clamp(counter[s] + step, -1, 1));
      lo = std::min(lo, std::min(a, b));
      hi = std::max(hi, std::max(a, b));
    }
    for (int s = lo; s < hi;) {
      const int8_t v = counter[s];
      int e = s;
      while (e < hi && counter[e] == v) counter[e++] = 0;
      const auto u = [](int x) { return static_cast<uint16_t>(x); };
      if (v > 0) out->push_back({line, u(s), u(e), kNoEnd});
      if (v < 0) out->push_back({line, u(e), u(s), kNoEnd});
      s = e;
    }
  }
  std::sort(out->begin(), out->end(), EdgeLess);
  // Two edges leave a corner where two pixels touch only there: one record
  // with both ends.
  size_t kept = 0;
  for (size_t i = 0; i < out->size(); ++i) {
    if (kept && (*out)[kept - 1].line == (*out)[i].line && (*out)[kept - 1].from == (*out)[i].from &&
        (*out)[kept - 1].to2 == kNoEnd) {
      (*out)[kept - 1].to2 = (*out)[i].to;
      continue;
    }
    (*out)[kept++] = (*out)[i];
  }
  out->resize(kept);
  return static_cast<int>(kept);
}

int CPixelTracer::Trace(double scaleX, double scaleY, int16_t offsetX, int16_t offsetY) {
  if (!bits || width < 0 || height < 0 || int64_t(rowBytes) * 8 < width) return kBadBitmap;
  if (width > kMaxSide || height > kMaxSide) return kTooLarge;
  const int raw = CollectEdges(nullptr, true);
  if (raw < 0) return kTooLarge;
  if (raw == 0) return kOk;
  std::vector<EDGE> hor, ver;
  try {
    hor.reserve(size_t(raw));
    ver.reserve(size_t(raw));
    if (CollectEdges(&hor, true) < 0 || CollectEdges(&ver, false) < 0) return kTooLarge;
  } catch (const std::bad_alloc&) {
    return kTooLarge;
  }
  if (hor.empty() && ver.empty()) return kOk;
  Begin(static_cast<int>(hor.size() + ver.size()));

  auto find = [](std::vector<EDGE>& list, uint16_t line, uint16_t from) -> EDGE* {
    const EDGE key{line, from, 0, 0};
    auto it = std::lower_bound(list.begin(), list.end(), key, EdgeLess);
    return it != list.end() && it->line == line && it->from == from ? &*it : nullptr;
  };
  auto unusedEnds = [](const EDGE& e) { return (e.to != kNoEnd) + (e.to2 != kNoEnd); };
  // Takes the end of an edge: the only one left, or at a corner of two
  // ends the one that turns left on screen after an edge walked in
  // direction p (next edge horizontal: same sign; vertical: opposite).
  auto take = [](EDGE& e, bool nextHorizontal, int p) {
    uint16_t* end = &e.to;
    if (e.to == kNoEnd) {
      end = &e.to2;
    } else if (e.to2 != kNoEnd) {
      const int d = e.to > e.from ? 1 : -1;
      if ((nextHorizontal ? d : -d) != p) end = &e.to2;
    }
    const uint16_t v = *end;
    *end = kNoEnd;
    return v;
  };

  std::vector<LONGPOINT> points;
  std::vector<size_t> corners;  // horizontal records that had two ends when passed
  const size_t bound = hor.size() + ver.size() + 2;
  for (size_t scan = 0; scan < hor.size();) {
    EDGE& first = hor[scan];
    const int ends = unusedEnds(first);
    if (ends != 1) {
      if (ends == 2) corners.push_back(scan);
      ++scan;
      continue;
    }
    points.clear();
    points.push_back({first.from, first.line});
    bool horizontal = true;
    int line = first.line, from = first.from;
    int to = take(first, true, 0);
    for (size_t steps = 0; steps < bound; ++steps) {
      points.push_back(horizontal ? LONGPOINT{to, line} : LONGPOINT{line, to});
      const int p = to > from ? 1 : -1;
      EDGE* next = find(horizontal ? ver : hor, static_cast<uint16_t>(to), static_cast<uint16_t>(line));
      if (!next || unusedEnds(*next) == 0) break;
      horizontal = !horizontal;
      const int at = line;
      line = next->line;
      from = at;
      to = take(*next, horizontal, p);
    }
    MoveTo(MapCoordinate(points[0].x, offsetX, scaleX), MapCoordinate(points[0].y, offsetY, scaleY));
    for (size_t k = 1; k < points.size(); ++k)
      LineTo(MapCoordinate(points[k].x, offsetX, scaleX), MapCoordinate(points[k].y, offsetY, scaleY));
    // A corner record passed over may now have one end left.
    for (size_t c : corners)
      if (c < scan && unusedEnds(hor[c]) == 1) scan = c;
  }
  return kOk;
}

// ---- Into a node container ---------------------------------------------------

void CContourPixelTracer::Begin(int edgeCount) {
  contour->ReserveBytes(edgeCount * NODE::Size(nLINE, contour->layers));
}

void CContourPixelTracer::Append(uint16_t type, int32_t x, int32_t y) {
  const uint32_t p = PackShortPoint(std::clamp(x, -32767, 32767), std::clamp(y, -32767, 32767));
  uint32_t points[kMaxLayers];
  std::fill(points, points + contour->layers, p);
  NODE record;
  NODE::Init(&record, contour->layers, type, points);
  contour->AppendNode(&record);
}

void CContourPixelTracer::MoveTo(int32_t x, int32_t y) { Append(nMOVE, x, y); }
void CContourPixelTracer::LineTo(int32_t x, int32_t y) { Append(nLINE, x, y); }

// ---- The background image of a glyph -------------------------------------------

namespace {

// Contours that share a vertex make outlines that other programs reject:
// every vertex of an odd-numbered contour that coincides with one of the
// contour before it moves one unit in x, towards the middle of its own
// contour (the other way when that spot is taken too).
void SeparateTouchingContours(CONTOUR* c) {
  std::vector<int> starts;
  for (int i = 0; i < c->nodeCount; ++i)
    if (c->GetNode(i)->Type() == nMOVE) starts.push_back(i);
  const int n = static_cast<int>(starts.size());
  starts.push_back(c->nodeCount);
  const int L = c->layers;
  auto pointOf = [&](int k) { return c->GetNode(k)->GetPoint(0, 0, L); };
  for (int i = 1; i < n; i += 2) {
    int minX = INT32_MAX, maxX = INT32_MIN;
    for (int k = starts[i]; k < starts[i + 1]; ++k) {
      minX = std::min<int>(minX, c->GetNode(k)->X(0, 0, L));
      maxX = std::max<int>(maxX, c->GetNode(k)->X(0, 0, L));
    }
    const int d = (maxX - minX) / 2;
    if (d == 0) return;
    std::vector<uint32_t> before;
    for (int k = starts[i - 1]; k < starts[i]; ++k) before.push_back(pointOf(k));
    auto taken = [&](uint32_t p) { return std::find(before.begin(), before.end(), p) != before.end(); };
    for (int k = starts[i]; k < starts[i + 1]; ++k) {
      NODE* node = c->GetNode(k);
      if (!taken(pointOf(k))) continue;
      const int x = node->X(0, 0, L), y = node->Y(0, 0, L);
      const int step = x < minX + d ? 1 : -1;
      const int moved = taken(PackShortPoint(x + step, y)) ? x - step : x + step;
      for (int l = 0; l < L; ++l) node->SetXY(0, l, L, moved, y);
    }
  }
}

}  // namespace

CONTOUR* TraceImage(GLYPH* glyph) {
  if (!glyph) return nullptr;
  IMAGE& image = glyph->image;
  const int16_t* r = glyph->image_rect;
  if (!image.HasContent() || image.width < 0 || image.height < 0 || r[0] > r[2] || r[1] > r[3]) return nullptr;
  auto* contour = new CONTOUR(1);
  // The image holds 0 for ink; the tracer follows set bits.
  image.Invert();
  const double sx = double(r[2] - r[0]) / image.width, sy = -double(r[3] - r[1]) / image.height;
  CContourPixelTracer tracer(contour, image.pixels, image.width, image.height, image.rowBytes);
  const int error = image.height > kMaxSide ? int(CPixelTracer::kTooLarge)
                                            : tracer.Trace(sx, sy, 0, static_cast<int16_t>(-image.height));
  image.Invert();
  if (error != CPixelTracer::kOk || contour->error != CONTOUR::errNone) {
    delete contour;
    return nullptr;
  }
  contour->ShiftNodes(0, PackShortPoint(r[0], r[1]), 0, -1);
  try {
    SeparateTouchingContours(contour);
  } catch (const std::bad_alloc&) {
    std::fputs("Workaround cannot be applied - no free memory\n", stderr);
  }
  return contour;
}
