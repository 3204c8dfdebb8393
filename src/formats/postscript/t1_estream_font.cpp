// Type 1 writer: the write of a font or an instance, glyph preparation and
// the texts of the header, encoding and Private dictionary.
#include <strings.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/parallel_for.h"
#include "formats/postscript/autohint.h"
#include "formats/postscript/t1_estream.h"
#include "geometry/contours/contour_direction.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_records.h"
#include "model/font/mm_design.h"
#include "model/outline/contour_direction.h"
#include "platform/cpu_count.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Appends the outline of glyph `index` (its components resolved) to `out`,
// placed by per-layer shifts and transforms (scales, and the skew terms of
// a turned component). Nesting is bounded.
void AppendOutline(GLYPH* out, const EXARRAY<GLYPH*>& glyphs, int index, const SEACDATA* place, int depth) {
  if (index < 0 || index >= glyphs.count || !glyphs.data[index] || depth > 8) return;
  const GLYPH* g = glyphs.data[index];
  const int L = out->layers;
  // The part's records read straight through, each placed into `rec`,
  // whose every point the append copies is set; room for them made once.
  if (g->layers == L) out->ReserveTotalBytes(out->used + g->used);
  NODE rec;
  const uint16_t* at = g->buffer;
  // A one-layer part only moved (most of them): every point by the one
  // shift, found once.
  int64_t dx = 0, dy = 0;
  if (L == 1 && g->layers == 1 && PlacementShift(*place, 0, &dx, &dy) && !out->error && out->buffer &&
      out->used + g->used <= out->capacity && !(out->indexValid && out->nodeIndex)) {
    // Where that room was made and no index is kept: each record written
    // in place, as AppendNode would copy it from `rec`.
    uint16_t* w = out->buffer + out->used / 2;
    NODE* last = nullptr;
    int count = 0;
    for (int i = 0; i < g->nodeCount && at; ++i) {
      const NODE* n = reinterpret_cast<const NODE*>(at);
      const int size = n->Size(1) / 2;
      at += size;
      NODE* d = reinterpret_cast<NODE*>(w);
      d->header = n->header;
      for (int p = 0; p < n->PointCount(); ++p)
        d->SetXY(p, 0, 1, Saturate16(int64_t(n->X(p, 0, 1)) + dx), Saturate16(int64_t(n->Y(p, 0, 1)) + dy));
      w += size;
      last = d;
      ++count;
    }
    out->used = static_cast<int>(w - out->buffer) * 2;
    out->nodeCount += count;
    if (last) out->lastNode = last;
  } else if (L == 1 && g->layers == 1 && PlacementShift(*place, 0, &dx, &dy)) {
    for (int i = 0; i < g->nodeCount && at; ++i) {
      const NODE* n = reinterpret_cast<const NODE*>(at);
      at += n->Size(1) / 2;
      rec.header = n->header;
      for (int p = 0; p < n->PointCount(); ++p)
        rec.SetXY(p, 0, 1, Saturate16(int64_t(n->X(p, 0, 1)) + dx), Saturate16(int64_t(n->Y(p, 0, 1)) + dy));
      out->AppendNode(&rec);
    }
  } else {
    for (int i = 0; i < g->nodeCount && at; ++i) {
      const NODE* n = reinterpret_cast<const NODE*>(at);
      at += n->Size(g->layers) / 2;
      rec.header = n->header;
      for (int p = 0; p < n->PointCount(); ++p)
        for (int l = 0; l < L; ++l) {
          const int sl = std::min(l, g->layers - 1);
          int16_t x, y;
          PlacedPoint(*place, l, n->X(p, sl, g->layers), n->Y(p, sl, g->layers), &x, &y);
          rec.SetXY(p, l, L, x, y);
        }
      out->AppendNode(&rec);
    }
  }
  if (!g->components) return;
  for (int c = 0; c < g->components->count; ++c) {
    const SEACDATA& own = g->components->data[c];
    // A part is placed a level at a time, each level rounded, as TrueType
    // rasterisers place nested components, unless the place only moves it:
    // then one shift gives the same points. Composing scales first would
    // round the placed points differently (a part scaled by 0.65 after a
    // part turned about 413 units lands a unit off the source's point).
    bool turned = false;
    for (int l = 0; l < L; ++l)
      turned = turned || place->Skewed(l) || own.Skewed(std::min(l, g->layers - 1)) || place->scale[l][0] != 1.0 ||
               place->scale[l][1] != 1.0;
    if (turned) {
      SEACDATA layered = own;
      for (int l = 0; l < L; ++l) {
        const int sl = std::min(l, g->layers - 1);
        layered.shift[l] = own.shift[sl];
        for (int k = 0; k < 2; ++k) layered.scale[l][k] = own.scale[sl][k], layered.skew[l][k] = own.skew[sl][k];
      }
      GLYPH part(L);
      AppendOutline(&part, glyphs, own.index, &layered, depth + 1);
      out->ReserveTotalBytes(out->used + part.used);
      const uint16_t* from = part.buffer;
      for (int i = 0; i < part.nodeCount && from; ++i) {
        const NODE* n = reinterpret_cast<const NODE*>(from);
        from += n->Size(L) / 2;
        rec.header = n->header;
        for (int p = 0; p < n->PointCount(); ++p)
          for (int l = 0; l < L; ++l) {
            int16_t x, y;
            PlacedPoint(*place, l, n->X(p, l, L), n->Y(p, l, L), &x, &y);
            rec.SetXY(p, l, L, x, y);
          }
        out->AppendNode(&rec);
      }
      continue;
    }
    SEACDATA inner = g->components->data[c];
    for (int l = 0; l < L; ++l) {
      const int sl = std::min(l, g->layers - 1);
      const SEACDATA& s = g->components->data[c];
      // The place's transform after the component's own.
      const double a = place->scale[l][0], b = place->skew[l][0], cxy = place->skew[l][1], d = place->scale[l][1];
      inner.scale[l][0] = a * s.scale[sl][0] + cxy * s.skew[sl][0];
      inner.skew[l][1] = a * s.skew[sl][1] + cxy * s.scale[sl][1];
      inner.skew[l][0] = b * s.scale[sl][0] + d * s.skew[sl][0];
      inner.scale[l][1] = b * s.skew[sl][1] + d * s.scale[sl][1];
      double x, y, px, py;
      s.Translation(sl, &x, &y);
      place->Translation(l, &px, &py);
      inner.shift[l] = PackShortPoint(static_cast<int>(std::lround(a * x + cxy * y + px)),
                                      static_cast<int>(std::lround(b * x + d * y + py)));
    }
    inner.flags = uint16_t(inner.flags & ~0x800u);  // the shifts above are the whole translations
    AppendOutline(out, glyphs, inner.index, &inner, depth + 1);
  }
}

// The outlines of the components placed after the glyph's own.
void AppendComponentOutlines(GLYPH* out, const EXARRAY<SEACDATA>& comps, const EXARRAY<GLYPH*>& glyphs) {
  for (int c = 0; c < comps.count; ++c) AppendOutline(out, glyphs, comps.data[c].index, &comps.data[c], 0);
}

}  // namespace

void DecomposeAsWritten(GLYPH* g, const EXARRAY<GLYPH*>& glyphs) {
  if (!g->components) return;
  EXARRAY<SEACDATA>* comps = g->components;
  g->components = nullptr;
  AppendComponentOutlines(g, *comps, glyphs);
  delete comps;
}

namespace {

// Whether the outline has off-curve nodes, read straight through its
// records (no node index is built for it).
bool HasOffCurveNodes(const CONTOUR& c) {
  const uint16_t* at = c.buffer;
  for (int k = 0; k < c.nodeCount && at; ++k) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    if (n->Type() == nOFF) return true;
    at += n->Size(c.layers) / 2;
  }
  return false;
}

// n / d rounded half away from zero (d > 0), as std::lround rounds the
// quotient.
int DivideHalfAway(int n, int d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); }

// Quadratic runs (off-curve nodes) become cubic curves, exactly. For an
// outline that has off-curve nodes (HasOffCurveNodes); its records are read
// once, straight through. Of kLayers layers when that is not 0 (most
// outlines have one), else of the glyph's.
// Positions are kept doubled, whole numbers: a run's implied points are
// midpoints. A control at p + 2 (q - p) / 3 is then (2p + 4q) / 6 rounded,
// what the same sum in doubles rounds to: its quotient is a half only where
// 3 divides 2 (q - p), which makes every step of that sum exact, and
// elsewhere lies a sixth or more from any half.
template <int kLayers>
void ConvertToCubicOf(GLYPH* g) {
  const int L = kLayers ? kLayers : g->layers;
  // Kept from one glyph to the next on each thread.
  static thread_local std::vector<const NODE*> nodes;
  static thread_local std::vector<int> offs;
  nodes.clear();
  offs.clear();
  nodes.reserve(size_t(g->nodeCount));
  int offCount = 0;
  const uint16_t* at = g->buffer;
  for (int k = 0; k < g->nodeCount && at; ++k) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    nodes.push_back(n);
    offCount += n->Type() == nOFF;
    at += n->Size(L) / 2;
  }
  const int count = static_cast<int>(nodes.size());
  CONTOUR out(L);
  // Each off-curve node becomes a curve of two more points.
  out.ReserveTotalBytes(g->used + offCount * 8 * L);
  NODE rec;
  for (int i = 0; i < count;) {
    // A contour runs to the node before the next move.
    const int start = i;
    int end = i;
    while (end + 1 < count && nodes[size_t(end) + 1]->Type() != nMOVE) ++end;
    const NODE* first = nodes[size_t(start)];
    int cur[16][2];  // doubled
    for (int l = 0; l < L; ++l) {
      cur[l][0] = 2 * first->X(0, l, L);
      cur[l][1] = 2 * first->Y(0, l, L);
    }
    out.AppendNode(first);
    auto flush = [&](const NODE* to) {  // to null: back to the start
      const NODE* target = to ? to : first;
      for (size_t k = 0; k < offs.size(); ++k) {
        rec.header = nCURVE;  // its three points are set in every layer below
        const NODE* q = nodes[size_t(offs[k])];
        const NODE* r = k + 1 < offs.size() ? nodes[size_t(offs[k + 1])] : nullptr;
        for (int l = 0; l < L; ++l) {
          const int qx = q->X(0, l, L), qy = q->Y(0, l, L);
          // The run's next point, doubled.
          int ex = 2 * target->X(0, l, L), ey = 2 * target->Y(0, l, L);
          if (r) {
            ex = qx + r->X(0, l, L);
            ey = qy + r->Y(0, l, L);
          }
          rec.SetXY(1, l, L, DivideHalfAway(cur[l][0] + 4 * qx, 6), DivideHalfAway(cur[l][1] + 4 * qy, 6));
          rec.SetXY(2, l, L, DivideHalfAway(ex + 4 * qx, 6), DivideHalfAway(ey + 4 * qy, 6));
          rec.SetXY(0, l, L, DivideHalfAway(ex, 2), DivideHalfAway(ey, 2));
          cur[l][0] = ex;
          cur[l][1] = ey;
        }
        out.AppendNode(&rec);
      }
      offs.clear();
    };
    for (int k = start + 1; k <= end; ++k) {
      const NODE* n = nodes[size_t(k)];
      if (n->Type() == nOFF) {
        offs.push_back(k);
        continue;
      }
      if (!offs.empty()) {
        flush(n);  // the run ends on this node's point
        continue;
      }
      out.AppendNode(n);
      for (int l = 0; l < L; ++l) {
        cur[l][0] = 2 * n->X(0, l, L);
        cur[l][1] = 2 * n->Y(0, l, L);
      }
    }
    if (!offs.empty()) flush(nullptr);
    i = end + 1;
  }
  g->Assign(std::move(out));  // the new records, not a copy of them
  g->InvalidateCaches();
}

// ConvertToCubicOf<1> in one pass over the records: each run's curves are
// written as the point after each off-curve node is read, straight into
// the room the new outline reserves once (an off-curve node of 6 bytes
// becomes a curve of 14, and a node that ends a run is left out). The
// records are read from `from`, `g`'s own or those of the glyph it is a
// copy of. False, with the glyph unchanged, when that room is not had.
// An outline whose records fit on the stack however many of its nodes are
// off-curve is written there first, counting them as it goes, and copied
// into the room the count gives; a larger one is counted first.
bool ConvertOneLayerToCubic(const CONTOUR& from, GLYPH* g) {
  const uint16_t* at = from.buffer;
  if (!at) return false;
  const int nodeCount = from.nodeCount;
  uint16_t scratch[4096];
  const bool onStack = int64_t(from.used) + int64_t(nodeCount) * 8 <= int64_t(sizeof scratch);
  int offCount = 0;
  CONTOUR out(1);
  auto reserve = [&] {
    out.ReserveTotalBytes(from.used + offCount * 8);
    return !out.error && out.buffer && out.capacity >= from.used + offCount * 8;
  };
  if (!onStack) {
    for (int k = 0; k < nodeCount; ++k) {
      offCount += (*at & 0xFF) == nOFF;
      at += 1 + 2 * (*at & 0x0F);
    }
    if (!reserve()) return false;
  }
  uint16_t* const begin = onStack ? scratch : out.buffer;
  uint16_t* w = begin;
  uint16_t* last = nullptr;
  int written = 0;
  int cx = 0, cy = 0;                // the pen, doubled
  const int16_t* first = nullptr;    // the contour's first point
  const int16_t* pending = nullptr;  // the run's off-curve point not yet written
  // To the doubled point e, which is `onCurve`'s point doubled where that
  // is given (its half is that point, exactly).
  auto curve = [&](const int16_t* q, int ex, int ey, const int16_t* onCurve) __attribute__((always_inline)) {
    // The control read once: the stores below may alias it for the compiler.
    const int qx4 = 4 * q[0], qy4 = 4 * q[1];
    last = w;
    w[0] = nCURVE;
    int16_t* xy = reinterpret_cast<int16_t*>(w + 1);
    if (onCurve) {
      std::memcpy(xy, onCurve, 4);
    } else {
      xy[0] = static_cast<int16_t>(DivideHalfAway(ex, 2));
      xy[1] = static_cast<int16_t>(DivideHalfAway(ey, 2));
    }
    xy[2] = static_cast<int16_t>(DivideHalfAway(cx + qx4, 6));
    xy[3] = static_cast<int16_t>(DivideHalfAway(cy + qy4, 6));
    xy[4] = static_cast<int16_t>(DivideHalfAway(ex + qx4, 6));
    xy[5] = static_cast<int16_t>(DivideHalfAway(ey + qy4, 6));
    w += 7;
    ++written;
    cx = ex;
    cy = ey;
  };
  auto copy = [&](const uint16_t* record, int units, const int16_t* xy) {
    last = w;
    std::memcpy(w, record, size_t(units) * 2);
    w += units;
    ++written;
    cx = 2 * xy[0];
    cy = 2 * xy[1];
  };
  at = from.buffer;
  for (int k = 0; k < nodeCount; ++k) {
    const uint16_t* record = at;
    const int units = 1 + 2 * (*record & 0x0F);
    const int type = *record & 0xFF;
    const int16_t* xy = reinterpret_cast<const int16_t*>(record + 1);
    at += units;
    // A contour runs from its first node to the node before the next move.
    if (k == 0 || type == nMOVE) {
      if (pending) curve(pending, 2 * first[0], 2 * first[1], first);
      pending = nullptr;
      copy(record, units, xy);
      first = xy;
      offCount += type == nOFF;  // an outline may open off the curve
    } else if (type == nOFF) {
      // A run's implied point: the midpoint of two off-curve points.
      if (pending) curve(pending, pending[0] + xy[0], pending[1] + xy[1], nullptr);
      pending = xy;
      ++offCount;
    } else if (pending) {
      curve(pending, 2 * xy[0], 2 * xy[1], xy);  // the run ends on this node's point
      pending = nullptr;
    } else {
      copy(record, units, xy);
    }
  }
  if (pending) curve(pending, 2 * first[0], 2 * first[1], first);
  if (onStack) {
    if (!reserve() || out.capacity < (w - scratch) * 2) return false;
    std::memcpy(out.buffer, scratch, size_t(w - scratch) * 2);
  }
  out.used = static_cast<int>(w - begin) * 2;
  out.nodeCount = written;
  out.lastNode = last ? reinterpret_cast<NODE*>(out.buffer + (last - begin)) : nullptr;
  g->Assign(std::move(out));
  g->InvalidateCaches();
  return true;
}

}  // namespace

void ConvertToCubicAsWritten(GLYPH* g, bool anyLayers) {
  if (anyLayers)
    ConvertToCubicOf<0>(g);
  else if (g->layers != 1 || !ConvertOneLayerToCubic(*g, g))
    g->layers == 1 ? ConvertToCubicOf<1>(g) : ConvertToCubicOf<0>(g);
}

namespace {

// The first token of a glyph name, as PostScript names allow.
std::string NameToken(const char* name) {
  static const auto kStop = [] {
    std::array<bool, 256> stop{};
    for (const char* c = " \t\n\r,;![]{}'\"<>?/`"; *c; ++c) stop[static_cast<uint8_t>(*c)] = true;
    return stop;
  }();
  if (!name) return std::string();
  const char* p = name;
  while (*p && kStop[static_cast<uint8_t>(*p)]) ++p;
  const char* end = p;
  while (*end && !kStop[static_cast<uint8_t>(*end)]) ++end;
  return std::string(p, end);
}

bool HasText(const char* s) { return s && *s; }

// The glyphs [0, count) of a preparation finished (`finish`) as their
// inputs become ready: those made ready so far on a thread of its own
// while the caller goes on, the rest on every core once all are. Each is
// finished once, by one thread. Without the thread (Start not called, or
// no thread to be had) Finish does them all, in ranges on every core.
class HANDOFF {
 public:
  HANDOFF(size_t count, std::function<void(size_t)> finish) : count_(count), finish_(std::move(finish)) {}
  HANDOFF(const HANDOFF&) = delete;
  HANDOFF& operator=(const HANDOFF&) = delete;
  // Whatever ends the preparation, the thread has ended; those it had not
  // begun are left as they are.
  ~HANDOFF() { Join(); }

  bool Start() {
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  bool Running() const { return thread_.joinable(); }
  // Those below `limit` not yet finished, finished on the caller's thread.
  void FinishBelow(size_t limit) {
    while (Claim(std::min(limit, count_))) {
    }
  }
  // The first `ready` may be finished.
  void Ready(size_t ready) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      ready_ = ready;
    }
    more_.notify_one();
  }
  void Finish() {
    if (Running()) Ready(count_);
    const size_t left = count_ - std::min(next_.load(), count_);
    ParallelFor(static_cast<int>(left), 16, [&](int begin, int end) {
      for (int j = begin; j < end && Claim(count_); ++j) {
      }
    });
    Join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Finishes the next one when it lies below `limit`.
  bool Claim(size_t limit) {
    size_t k = next_.load(std::memory_order_relaxed);
    while (k < limit && !next_.compare_exchange_weak(k, k + 1)) {
    }
    if (k >= limit) return false;
    finish_(k);
    return true;
  }
  void Serve() {
    try {
      for (;;) {
        size_t limit;
        {
          std::unique_lock<std::mutex> hold(lock_);
          more_.wait(hold, [&] { return stop_ || ready_ > next_.load(std::memory_order_relaxed); });
          if (stop_) return;
          limit = ready_;
        }
        while (!stop_.load(std::memory_order_relaxed) && Claim(limit)) {
        }
      }
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  void Join() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    more_.notify_one();
    thread_.join();
  }

  const size_t count_;
  const std::function<void(size_t)> finish_;
  std::atomic<size_t> next_{0};  // the next one to finish
  std::mutex lock_;
  std::condition_variable more_;
  size_t ready_ = 0;
  std::atomic<bool> stop_{false};  // set under `lock_`; read without it between glyphs
  std::thread thread_;
  std::exception_ptr failure_;  // what the thread threw
};

}  // namespace

// ---------------------------------------------------------------------------

int T1ESTREAM::WriteFont(FONT* font, uint32_t opts, ProgressFn progress) {
  if (!font) return 0;
  if (font->LayerCount() > 1) return WriteMultipleMaster(font, opts, progress);
  return WriteInstance(font, opts, nullptr, progress);
}

void T1ESTREAM::PrepareMasters(FONT* font) {
  const int masters = font->LayerCount();
  masters_ = font->masters;
  for (int m = 0; m < masters; ++m) {
    int box[4] = {32767, 32767, -32767, -32767};
    bool any = false;
    for (int g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) continue;
      int b[4];
      bool empty = true;
      if (glyphBoxes && masters == 1 && size_t(g) < glyphBoxes->size()) {
        const __RECT<short>& r = (*glyphBoxes)[size_t(g)];
        empty = r.left > r.right || r.top > r.bottom;
        b[0] = r.left, b[1] = r.top, b[2] = r.right, b[3] = r.bottom;
      } else {
        fontrecords::GlyphBoundsInLayer(font, glyph, m, b, &empty);
      }
      if (empty) continue;
      any = true;
      box[0] = std::min(box[0], b[0]);
      box[1] = std::min(box[1], b[1]);
      box[2] = std::max(box[2], b[2]);
      box[3] = std::max(box[3], b[3]);
    }
    MASTERBBOX& bb = masters_.masters[m].bbox;
    if (any)
      bb = {static_cast<int16_t>(box[0]), static_cast<int16_t>(box[1]), static_cast<int16_t>(box[2]),
            static_cast<int16_t>(box[3])};
    else
      bb = {0, 0, 0, 0};
  }
  const FONTINFOBLOCK& info = font->info;
  for (int m = 0; m < masters; ++m) {
    MASTERRECORD& r = masters_.masters[m];
    OrderZoneValues(r.blue_values, std::clamp(info.blue_values_num, 0, 14));
    OrderZoneValues(r.other_blues, std::clamp(info.other_blues_num, 0, 10));
    OrderZoneValues(r.family_blues, std::clamp(info.family_blues_num, 0, 14));
    OrderZoneValues(r.family_other_blues, std::clamp(info.family_other_blues_num, 0, 10));
  }
  // Stems: sorted, then zeros and repeats dropped in all masters alike.
  auto merge = [&](auto field, int count) {
    count = std::clamp(count, 0, 12);
    for (int m = 0; m < masters; ++m) std::sort(field(masters_.masters[m]), field(masters_.masters[m]) + count);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      bool keep = true;
      for (int m = 0; m < masters; ++m) {
        const int32_t* v = field(masters_.masters[m]);
        if (v[i] == 0 || (i > 0 && v[i] == v[i - 1])) keep = false;
      }
      if (!keep) continue;
      for (int m = 0; m < masters; ++m) field(masters_.masters[m])[kept] = field(masters_.masters[m])[i];
      ++kept;
    }
    return kept;
  };
  hStemCount = merge([](MASTERRECORD& r) { return r.stem_snap_h; }, info.stem_snap_h_num);
  vStemCount = merge([](MASTERRECORD& r) { return r.stem_snap_v; }, info.stem_snap_v_num);
}

int T1ESTREAM::WriteInstance(FONT* font, uint32_t opts, const WEIGHTVECTOR* weights, ProgressFn progress) {
  options = opts;
  if (!font) return 0;
  const int n = glyphList ? glyphList[0] : font->GlyphCount();
  std::vector<int32_t> indices;
  for (int i = 0; i < n; ++i) indices.push_back(glyphList ? glyphList[i + 1] : i);
  fontGlyphs = font->glyphs;
  PrepareMasters(font);
  if (progress) {
    const int32_t range[2] = {0, 2 * n + ((options & kLongMatrix) ? n / 10 : 0)};
    if (progress(2, reinterpret_cast<intptr_t>(range))) error = errCancel;
  }
  weightVector.Copy(weights ? weights : &font->info.weight_vector);
  masterCount = font->LayerCount();
  if (masterCount > 1)
    record_.SetBlended(masters_, weightVector);
  else
    record_ = masters_.masters[0];
  flexThreshold = record_.blue_shift;

  WriteInstanceHeader(font);
  WritePrivate(font);
  WriteOtherSubrs((options & kFlex) != 0);
  if (error || !FlushTextParts()) return 0;
  AddStandardSubrs();
  return WriteGlyphsAndTrailer(font, indices, progress);
}

// The common end of a single- and a multiple-master write, once the
// private dictionary and the standard subroutines are out.
int T1ESTREAM::WriteGlyphsAndTrailer(FONT* font, const std::vector<int32_t>& indices, ProgressFn progress) {
  PrepareGlyphs(font, indices, progress);
  if (error) return 0;
  BuildHintSubrs(indices);
  WriteSubrs();
  WriteCharStrings(font, indices, progress);
  WriteTrailer();
  FlushFileBytes();
  flush();
  return error == 0 && good() ? 1 : 0;
}

void T1ESTREAM::PrepareGlyphs(FONT* font, const std::vector<int32_t>& indices, ProgressFn progress) {
  const int count = font->GlyphCount();
  for (size_t i = 0; i < prepared.size(); ++i)
    if (owned[i]) delete prepared[i];
  prepared.assign(static_cast<size_t>(count), nullptr);
  owned.assign(static_cast<size_t>(count), 0);
  turnAsWritten.assign(static_cast<size_t>(count), 0);
  preparedLeastX.assign(static_cast<size_t>(count), kNoSideBearing);
  std::unique_ptr<CAutoHint> hinter;
  if (options & kAutohint) {
    hinter = std::make_unique<CAutoHint>(1, font);
    hinter->removeHints = !(options & kAutohintKeepHints);
    // A font without zones is written without them (its Private dictionary
    // is out already); the hinter gets zones measured for it alone.
    if (font->info.blue_values_num <= 0 && font->info.other_blues_num <= 0) {
      const int32_t blues = font->info.blue_values_num, others = font->info.other_blues_num;
      const MASTERTABLE masters = font->masters;
      const int modified = font->modified;
      font->AutoZones();
      hinter->SetMaster(0);
      font->info.blue_values_num = blues;
      font->info.other_blues_num = others;
      font->masters = masters;
      font->SetModified(modified);
    }
  }
  const EXARRAY<GLYPH*>& glyphs = *font->glyphs;
  // A glyph is copied (only what is written of it) the first time it changes.
  auto own = [&](int gi, bool withComponents = true, bool withNodes = true) {
    GLYPH*& copy = prepared[static_cast<size_t>(gi)];
    if (!owned[static_cast<size_t>(gi)]) {
      copy = GLYPH::OutlineCopy(*copy, withComponents, withNodes);
      owned[static_cast<size_t>(gi)] = 1;
    }
    return copy;
  };
  auto noHints = [](const GLYPH* g) {
    return !g->hints || (g->hints->HintCount(1) == 0 && g->hints->HintCount(2) == 0 && g->hints->LinkCount(1) == 0 &&
                         g->hints->LinkCount(2) == 0);
  };
  // Each half of the preparation moves the progress half its share.
  auto cancelled = [&](size_t i, size_t half) {
    if (!progress || !progress(1, static_cast<intptr_t>((half * indices.size() + i) / 2))) return false;
    error = errCancel;
    return true;
  };
  // First the outlines as they are written; each glyph that needs hints is
  // asked for as soon as its chunk is done, so the hinter works while the
  // others are prepared. What was sent is kept for taking the answer.
  //
  // The glyphs are prepared on several threads. Each writes only its own
  // slot of `prepared`, `owned` and `sent`, and changes only its own copy;
  // shared glyphs are only read, which is safe once their node indexes
  // (built lazily by const access) exist. A glyph listed twice is prepared
  // once; progress, cancelling and the hinter stay on this thread.
  std::vector<AUTOHINTOUTLINE> sent(hinter ? static_cast<size_t>(count) : 0);
  // Which glyphs go to the hinter: those still without hints after their
  // preparation, except glyphs written as they were read without hints
  // (a font opened and written again gives back what it held).
  std::vector<char> toHint(hinter ? static_cast<size_t>(count) : 0);
  std::vector<int> todo;     // glyph indexes to prepare, first listing only
  std::vector<size_t> from;  // where in `indices` each was listed
  for (size_t i = 0; i < indices.size(); ++i) {
    const int gi = indices[i];
    GLYPH* g = font->GetGlyph(gi);
    if (!g || prepared[static_cast<size_t>(gi)]) continue;
    prepared[static_cast<size_t>(gi)] = g;
    todo.push_back(gi);
    from.push_back(i);
  }
  // Only a composite makes a thread read another's glyph, one of its
  // components, and with it the node indexes that reading builds.
  font->IndexComponentNodes();
  // HasOffCurveNodes, for a one-layer outline (most) in fewer steps: its
  // records' sizes are known.
  auto offCurve = [](const GLYPH& c) {
    if (c.layers != 1) return HasOffCurveNodes(c);
    const uint16_t* at = c.buffer;
    for (int k = 0; k < c.nodeCount && at; ++k, at += 1 + 2 * (*at & 0x0F))
      if ((*at & 0xFF) == nOFF) return true;
    return false;
  };
  // Whether a glyph's contours can turn as its charstring is written
  // instead of in a turned copy: a one-layer outline of whole-unit moves,
  // lines and cubic curves, with nothing that refers to its nodes
  // (replacement points, links) or reads the turned outline before it is
  // written (the hinter, a replacement table to build, leaving out open
  // contours).
  auto turnsAsWritten = [&](const GLYPH* g, bool toHinter, bool cubic) {
    if (toHinter || multipleMaster || g->layers != 1 || (options & kSkipOpenContours) || (!cubic && offCurve(*g)) ||
        g->ExactPoints())
      return false;
    if (!g->hints) return true;
    const EXARRAY<REPLACERECORD>& rep = g->hints->replace;
    for (int i = 0; i < rep.count; ++i)
      if (rep.data[i].type == 255) return false;
    return g->hints->LinkCount(1) == 0 && g->hints->LinkCount(2) == 0 && !g->HasHintConflicts();
  };
  auto prepare = [&](int gi) {
    const GLYPH* g = prepared[static_cast<size_t>(gi)];
    if (g->components && g->components->count > 0) {
      bool seac = !(options & kDecompose) && !glyphList && g->nodeCount == 0 && g->components->count == 2;
      for (int c = 0; seac && c < 2; ++c) {
        const SEACDATA& s = g->components->data[c];
        const GLYPH* part = font->GetGlyph(s.index);
        // The parts of a seac are plain outlines, never composites.
        if (!part || !part->name || !standardEncoding.HasName(part->name) ||
            (part->components && part->components->count > 0))
          seac = false;
        for (int m = 0; seac && m < g->layers; ++m) {
          if (s.scale[m][0] != 1.0 || s.scale[m][1] != 1.0 || s.Skewed(m)) seac = false;
          if (c == 0 && s.shift[m] != 0) seac = false;
          if (c == 0 && part &&
              PackedX(part->GetAdvance(std::min(m, part->layers - 1), nullptr)) != PackedX(g->GetAdvance(m, nullptr)))
            seac = false;
        }
      }
      // A copy made for the decomposing leaves the components out and
      // takes their outlines from the font's glyph.
      if (!seac && owned[static_cast<size_t>(gi)])
        DecomposeAsWritten(own(gi), glyphs);
      else if (!seac)
        AppendComponentOutlines(own(gi, false), *g->components, glyphs);
    }
    if (g->maskShown && g->mask) GLYPH::SwapMask(own(gi), 0);  // the outline, not the mask shown in its place
    // A glyph still the font's own (not a copy: no mask in its place) may
    // be known cubic from its measuring.
    const bool knownCubic = !owned[static_cast<size_t>(gi)] && cubicOutlines &&
                            static_cast<size_t>(gi) < cubicOutlines->size() &&
                            (*cubicOutlines)[static_cast<size_t>(gi)] != 0;
    if (!knownCubic && offCurve(*prepared[static_cast<size_t>(gi)])) {
      // A glyph first copied here takes the cubic records made from the
      // font's glyph's, without a copy of the old ones.
      if (!owned[static_cast<size_t>(gi)] && g->layers == 1) {
        GLYPH* cubic = own(gi, true, false);
        if (!ConvertOneLayerToCubic(*g, cubic)) {
          cubic->CopyNodes(g);
          ConvertToCubicAsWritten(cubic);
        }
      } else {
        ConvertToCubicAsWritten(own(gi));
      }
    }
    const GLYPH* cur = prepared[static_cast<size_t>(gi)];
    // Quadratic outlines come the other way round: all their contours turn,
    // none is re-decided (overlapping or nested ones would fill counters).
    // Exact positions (of a CFF outline) turn with the points.
    // A glyph without hints goes to the hinter unless it is written as it
    // was read; that is asked once, of `g`, the font's own glyph, which
    // nothing here changes.
    int asRead = -1;
    auto toHinter = [&](const GLYPH* c) {
      if (!hinter || !noHints(c) || c->nodeCount == 0) return false;
      if (asRead < 0) asRead = !(options & kAutohintAsRead) && g->UnhintedAsRead() ? 1 : 0;
      return asRead == 0;
    };
    // The direction the hinter is told: the outline's as it is sent, which
    // mostly follows from the one decided here.
    int clockwise = 0, turnedClockwise = -1, leastX = kUnknownLeastX;
    const int isClockwise = cur->nodeCount > 0 && OuterContourClockwise(cur, 0, &turnedClockwise, &leastX);
    if (leastX != kUnknownLeastX) preparedLeastX[static_cast<size_t>(gi)] = leastX;
    if (isClockwise) {
      if (turnsAsWritten(cur, toHinter(cur), knownCubic)) {
        turnAsWritten[static_cast<size_t>(gi)] = 1;
      } else {
        GLYPH* turned = own(gi);
        const auto places = turned->ExactPointsByPlace();
        ReverseAllContours(turned);
        turned->SetExactPointsByPlace(places);
      }
      clockwise = turnedClockwise;
    }
    cur = prepared[static_cast<size_t>(gi)];
    if (toHinter(cur)) {
      toHint[static_cast<size_t>(gi)] = 1;
      sent[static_cast<size_t>(gi)] = HinterOutline(cur, 0, clockwise);
    }
  };
  // Chunks small enough that the hinter starts early and a cancel is seen
  // soon, large enough to be worth the threads.
  constexpr size_t kChunk = 480;
  for (size_t first = 0; first < todo.size(); first += kChunk) {
    if (cancelled(from[first], 0)) return;
    const size_t last = std::min(first + kChunk, todo.size());
    ParallelFor(static_cast<int>(last - first), 16, [&](int begin, int end) {
      for (int k = begin; k < end; ++k) prepare(todo[first + static_cast<size_t>(k)]);
    });
    if (hinter)
      for (size_t k = first; k < last; ++k) hinter->SendAhead(0, sent[static_cast<size_t>(todo[k])]);
  }
  // Then the hints: each answer is taken here, in glyph order (progress
  // and cancel stay on this thread), and put into its glyph, whose
  // replacement table is built where it needs one, by one thread only.
  std::vector<std::string> answers(todo.size());
  std::vector<char> answered(todo.size());
  HANDOFF handoff(todo.size(), [&](size_t k) {
    const int gi = todo[k];
    if (answered[k]) {
      hinter->ApplyAnswer(own(gi), sent[static_cast<size_t>(gi)], answers[k]);
      sent[static_cast<size_t>(gi)] = AUTOHINTOUTLINE();
      std::string().swap(answers[k]);
    }
    const GLYPH* cur = prepared[static_cast<size_t>(gi)];
    // Only a glyph whose stems conflict and that lacks a complete table
    // (the hinter's, mostly) has one built. An answered glyph's stems were
    // compared as its answer went in, and its flags hold what was found;
    // so do those of a font's own glyph where the caller says so.
    const bool flagged = answered[k] || (conflictsFlagged && cur->hints && !owned[static_cast<size_t>(gi)]);
    if ((flagged ? (cur->flags & GLYPH::gfHintConflict) != 0 : cur->HasHintConflicts()) &&
        !cur->HasCompleteReplaceTable())
      own(gi)->BuildHintReplacement();
  });
  // With several cores, the answers taken so far are put into their glyphs
  // while later ones are awaited; with one, each as it comes, its text and
  // outline let go at once.
  const bool severalCores = vx::UsableCores() > 1;
  if (hinter && severalCores && todo.size() > 1) handoff.Start();
  const bool asTheyCome = hinter && !severalCores;
  for (size_t k = 0; k < todo.size(); ++k) {
    if (k % 10 == 0 && cancelled(from[k], 1)) return;
    const int gi = todo[k];
    answered[k] = hinter && toHint[static_cast<size_t>(gi)] &&
                  hinter->TakeAnswer(0, sent[static_cast<size_t>(gi)], &answers[k], prepared[static_cast<size_t>(gi)]);
    if (k % 16 == 15 && handoff.Running()) handoff.Ready(k + 1);
    if (asTheyCome) handoff.FinishBelow(k + 1);
  }
  if (std::string why; hinter && hintingFailure.empty() && hinter->HinterUnavailable(&why)) hintingFailure = why;
  handoff.Finish();
}

void T1ESTREAM::WriteStringItem(const char* key, const char* text) {
  static const struct {
    const char* key;
    uint8_t bit;
  } kStrings[] = {{"/version", 1},  {"/Notice", 2},      {"/Copyright", 4},
                  {"/FullName", 8}, {"/FamilyName", 16}, {"/Weight", 32}};
  int reading = keptStrings_ ? 1 : 0;
  for (const auto& s : kStrings)
    if (keptStrings_ && std::strcmp(key, s.key) == 0 && (utf8Strings_ & s.bit)) reading = 2;
  WriteToken(key);
  WriteStringDef(text, reading);
}

void T1ESTREAM::WriteFontInfo(FONT* font, const char* dictLine) {
  const FONTINFOBLOCK& info = font->info;
  keptStrings_ = font->type1Kept.known;
  utf8Strings_ = font->type1Kept.utf8Strings;
  outputMode = 1;
  const bool v1 = (options & kVersion1) != 0, test = (options & kTestFont) != 0;
  WriteToken("%!PS-AdobeFont-1.0:");
  WriteToken(info.font_name ? info.font_name : "");
  WriteToken(v1 ? "001.000" : (info.version ? info.version : ""), true);
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[64];
  std::strftime(date, sizeof(date), "%a %b %e %H:%M:%S %Y", &utc);
  WriteToken("%%CreationDate:");
  WriteText(date);
  WriteText("\n\r");
  WriteToken("%%VMusage: 120000 150000", true);
  WriteToken(dictLine, true);
  WriteToken("/FontInfo 15 dict dup begin", true);
  // The OpenType compiler's input keeps the font's own version: the
  // compiler takes its CFF version from it.
  const bool ownVersion = !v1 || (options & kCompilerStrings);
  WriteStringItem("/version", ownVersion && HasText(info.version) ? info.version : "001.001");
  if (!test && HasText(info.copyright))
    WriteStringItem("/Copyright",
                    (options & kTrademarkCopyright) && HasText(info.trademark) ? info.trademark : info.copyright);
  if (!test && HasText(info.notice)) WriteStringItem("/Notice", info.notice);
  const char* family = (options & kPrefFamily) && HasText(info.pref_family_name) ? info.pref_family_name
                       : HasText(info.family_name)                               ? info.family_name
                       : HasText(info.pref_family_name)                          ? info.pref_family_name
                                                                                 : "Untitled";
  if (!test) {
    if (HasText(info.full_name)) {
      if (masterCount > 1 && !multipleMaster && !(options & kNoInstanceSuffix) && font->design) {
        char buffer[512];
        font->design->MakeInstanceName(buffer, sizeof(buffer), info.full_name, weightVector, " ");
        WriteStringItem("/FullName", buffer);
      } else {
        WriteStringItem("/FullName", info.full_name);
      }
    } else {
      const std::string style = HasText(info.pref_style_name) ? info.pref_style_name
                                : HasText(info.weight)        ? info.weight
                                                              : "Regular";
      WriteStringItem("/FullName", (std::string(family) + " " + style).c_str());
    }
  }
  WriteStringItem("/FamilyName", family);
  WriteToken("/ItalicAngle");
  WriteNumber(info.italic_angle, "%.8g");  // as many digits as the angle has
  WriteToken("def", true);
  WriteToken("/isFixedPitch");
  WriteBool(info.is_fixed_pitch != 0);
  WriteToken("def", true);
  // As read, with the decimals it had, while it rounds to the font's value.
  for (const auto& [key, value] : {std::pair{"/UnderlinePosition", info.underline_position},
                                   std::pair{"/UnderlineThickness", info.underline_thickness}}) {
    WriteToken(key);
    const auto held = std::find_if(font->type1Kept.fractions.begin(), font->type1Kept.fractions.end(),
                                   [&](const auto& e) { return e.first == key && e.second.size() == 1; });
    if (held != font->type1Kept.fractions.end() && std::lround(held->second[0]) == value)
      WriteNumber(held->second[0], "%.10g");
    else
      WriteClampedInt(value, -2000, 2000);
    WriteToken("def", true);
  }
  // An embedding restriction the font carries is written even when the
  // option does not ask for the entry, so that a conversion keeps it.
  // So is an entry the font was read with, even at 0.
  if ((options & kFSType) || font->ttInfo.os2_fs_type != 0 || font->type1Kept.fsType) {
    WriteToken("/FSType");
    WriteClampedInt(static_cast<int32_t>(font->ttInfo.os2_fs_type), 0, 0xFFFF);
    WriteToken("def", true);
  }
  // Entries of other names the font was read with ("/ascent 750 def").
  for (const auto& [key, value] : font->type1Kept.fontInfo) {
    WriteToken(key.c_str());
    WriteToken(value.c_str());
    WriteToken("def", true);
  }
}

void T1ESTREAM::WriteInstanceHeader(FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  // The font dictionary has room for the entries kept from the font read.
  const std::string dictLine = std::to_string(11 + font->type1Kept.fontDict.size()) + " dict begin";
  WriteFontInfo(font, dictLine.c_str());
  const bool namedWeight = HasText(info.weight) && strcasecmp(info.weight, "all") != 0;
  WriteStringItem("/Weight", namedWeight ? info.weight : (IsForceBold(masters_, weightVector) ? "Bold" : "Roman"));
  WriteToken("end readonly def", true);
  WriteToken("/FontName");
  WriteText("/");
  std::string name = HasText(info.font_name) ? NameToken(info.font_name) : "Untitled";
  if (masterCount > 1 && !(options & (kTestFont | kNoInstanceSuffix)) && font->design) {
    char buffer[512];
    font->design->MakeInstanceName(buffer, sizeof(buffer), name.c_str(), weightVector, "_");
    name = NameToken(buffer);
  }
  WriteToken(name.c_str());
  WriteToken("def", true);
  WriteEncoding(font);
  WriteToken("/PaintType 0 def", true);
  WriteToken("/FontType 1 def", true);
  for (const auto& [key, value] : font->type1Kept.fontDict) {
    WriteToken(key.c_str());
    WriteToken(value.c_str());
    WriteToken("def", true);
  }
  WriteFontMatrix(font);
  if (masterCount > 1) {
    const MASTERBBOX& b0 = masters_.masters[0].bbox;
    const int stride = sizeof(MASTERRECORD);
    WriteFontBBox(weightVector.BlendX(&b0.xMin, stride), weightVector.BlendY(&b0.yMin, stride),
                  weightVector.BlendX(&b0.xMax, stride), weightVector.BlendY(&b0.yMax, stride));
  } else {
    const MASTERBBOX& b = masters_.masters[0].bbox;
    WriteFontBBox(b.xMin, b.yMin, b.xMax, b.yMax);
  }
  BeginEexec();
}

void T1ESTREAM::BeginEexec() {
  WriteToken("currentdict end", true);
  if (!(options & kPlainPrivate)) WriteToken("currentfile eexec", true);
  outputMode = 2;
}

void T1ESTREAM::WriteFontMatrix(FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  const bool test = (options & kTestFont) != 0;
  // Font matrix: the skew of a slanted font, in its own units per em.
  const int upm = std::max<int>(info.upm, 1);
  const double s = 1.0 / upm;
  const char* format = (options & kLongMatrix) ? "%.10g" : "%.7g";
  WriteToken("/FontMatrix");
  WriteToken("[");
  WriteNumber(s, format);
  WriteToken("0");
  if (info.slant_angle != 0) {
    const double a = info.slant_angle * kPi / 180.0;
    WriteNumber(std::sin(a) * s / std::cos(a), format);
  } else {
    WriteToken("0");
  }
  WriteNumber(s, format);
  WriteToken("0 0 ] readonly def", true);
  if (!test && info.unique_id >= 1) {
    WriteToken("/UniqueID");
    WriteInt(info.unique_id);
    WriteToken("def", true);
  }
  if (info.xuid_num > 0) {
    WriteToken("/XUID");
    WriteToken("[");
    for (int i = 0; i < std::min<int>(info.xuid_num, 20); ++i) WriteInt(static_cast<int32_t>(info.xuid[i]));
    WriteToken("] def", true);
  }
}

void T1ESTREAM::WriteFontBBox(int xMin, int yMin, int xMax, int yMax) {
  char box[96];
  std::snprintf(box, sizeof(box), "{%d %d %d %d}", xMin, yMin, xMax, yMax);
  WriteToken("/FontBBox");
  WriteToken(box);
  WriteToken("readonly def", true);
}

void T1ESTREAM::WriteEncoding(FONT* font) {
  WriteToken("/Encoding");
  const uint32_t e = options & kEncodingMask;
  const int kind = font->encodingId;
  bool standard = kind == 2 || (kind == 4 && (options & kEncodingSwap)) || (kind == 1 && !(options & kEncodingSwap));
  // A Type 1 font read with an array (the reader keeps it as the font's
  // custom encoding) is written with it: a library encoding that covers its
  // names would declare glyphs the font lacks.
  if (font->type1Kept.known && font->customEncoding) standard = false;
  if (e == 3)
    standard = false;
  else if (font->IsUnicodeMapped())
    standard = false;
  else if (e == 1)
    standard = true;
  else if (e == 0)
    standard = false;
  if (options & (kTestFont | kVersion1)) standard = true;
  if (standard) {
    WriteToken("StandardEncoding def", true);
    return;
  }
  WriteToken("256 array", true);
  WriteToken("0 1 255 {1 index exch /.notdef put } for", true);
  const bool codePage = e == 3 || font->IsUnicodeMapped();
  for (int code = 0; code < 256; ++code) {
    std::string name;
    if (!codePage) {
      const char* n = font->encoding ? font->encoding->GetName(code) : nullptr;
      char unnamed[16];
      if (!n) n = FormatUnnamedGlyph(unnamed, code);
      int index = -1;
      // A name the array read gave this code stays without its glyph
      // (".null" at 8 in fonts that have none): it was the font's. A cell
      // the array left empty has the name made for it ("_0008").
      const char* read = font->type1Kept.known && font->customEncoding ? font->customEncoding->GetName(code) : nullptr;
      const bool readName =
          read && std::strcmp(read, n) == 0 && std::strcmp(read, FormatUnnamedGlyph(unnamed, code)) != 0;
      if (!font->FindGlyphByName(n, &index, 0) && !readName) continue;
      name = NameToken(n);
    } else {
      const GLYPH* g = font->GetGlyph(font->GlyphIndexForCharCode(static_cast<uint32_t>(code)));
      if (!g || !g->name || std::strcmp(g->name, ".notdef") == 0) continue;
      name = NameToken(g->name);
    }
    if (name.empty()) continue;
    WriteToken("dup");
    WriteInt(code);
    WriteText("/");
    WriteToken(name.c_str());
    WriteToken("put", true);
  }
  WriteToken("readonly def", true);
}

void T1ESTREAM::WritePrivate(FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  const MASTERRECORD& r = record_;
  const TYPE1KEPT& kept = font->type1Kept;  // what the font was read with
  // Room for the entries kept from the font read too.
  const bool plain = (options & kPlainPrivate) != 0;
  const size_t size =
      (masterCount > 1 && multipleMaster ? 22 : 18) + kept.privateDict.size() + (kept.lenIV || plain ? 1 : 0);
  WriteToken(("dup /Private " + std::to_string(size) + " dict dup begin").c_str(), true);
  WriteToken("/RD { string currentfile exch readstring pop } executeonly def", true);
  WriteToken("/ND { noaccess def } executeonly def", true);
  WriteToken("/NP { noaccess put } executeonly def", true);
  const struct {
    const char* key;
    const int32_t* values;
    int count, capacity;
    uint8_t empty;  // the bit of TYPE1KEPT::emptyZones
  } zones[] = {{"/BlueValues", r.blue_values, info.blue_values_num, 14, 1},
               {"/OtherBlues", r.other_blues, info.other_blues_num, 10, 2},
               {"/FamilyBlues", r.family_blues, info.family_blues_num, 14, 4},
               {"/FamilyOtherBlues", r.family_other_blues, info.family_other_blues_num, 10, 8}};
  for (const auto& z : zones) {
    if (z.count <= 0) {
      // An empty list the font was read with stays empty (no zones), as an
      // absent one stays absent.
      if (kept.known && (kept.emptyZones & z.empty)) {
        WriteToken(z.key);
        WriteToken("[ ] ND", true);
      }
      continue;
    }
    WriteToken(z.key);
    WriteHeldArray(font, z.key, z.values, std::min(z.count, z.capacity), -4000, 4000);
    WriteToken(" ND", true);
  }
  // A font read without BlueScale, BlueShift or BlueFuzz gets none while
  // the value is still the default one (0.039625, 7 and 1) the reader gave it.
  if (!kept.known || kept.blueScale || r.blue_scale != 0.039625) {
    WriteToken("/BlueScale");
    WriteNumber(r.blue_scale, "%.15g");
    WriteToken("def", true);
  }
  if (!kept.known || kept.blueShift || r.blue_shift != 7) {
    WriteToken("/BlueShift");
    WriteClampedInt(r.blue_shift, 0, 100);
    WriteToken("def", true);
  }
  if (!kept.known || kept.blueFuzz || r.blue_fuzz != 1) {
    WriteToken("/BlueFuzz");
    WriteClampedInt(r.blue_fuzz, 0, 100);
    WriteToken("def", true);
  }
  WriteToken("/MinFeature { 16 16 } ND", true);
  // The standard stems are the font's own first values, before sorting.
  WEIGHTVECTOR w = weightVector;
  auto firstStem = [&](bool h) {
    if (masterCount <= 1) return h ? font->masters.masters[0].stem_snap_h[0] : font->masters.masters[0].stem_snap_v[0];
    double v = 0;
    for (int m = 0; m < masterCount; ++m)
      v += (h ? w.h[m] : w.v[m]) *
           (h ? font->masters.masters[m].stem_snap_h[0] : font->masters.masters[m].stem_snap_v[0]);
    return static_cast<int32_t>(std::lround(v));
  };
  // A standard stem of 0 that the font was read with (merging drops it)
  // is written again.
  if (hStemCount > 0 || (kept.stdHW && info.stem_snap_h_num > 0)) {
    const int32_t stem = std::clamp(firstStem(true), 0, 1000);
    WriteToken("/StdHW");
    WriteHeldArray(font, "/StdHW", &stem, 1, 0, 1000);
    WriteToken(" ND", true);
  }
  if (vStemCount > 0 || (kept.stdVW && info.stem_snap_v_num > 0)) {
    const int32_t stem = std::clamp(firstStem(false), 0, 1000);
    WriteToken("/StdVW");
    WriteHeldArray(font, "/StdVW", &stem, 1, 0, 1000);
    WriteToken(" ND", true);
  }
  // A font read without ForceBold gets none while it is still false.
  if (!kept.known || kept.forceBold || r.force_bold != 0) {
    WriteToken("/ForceBold");
    WriteBool(r.force_bold != 0);
    WriteToken("def", true);
  }
  // The threshold of a font read with one (a multiple-master font writes
  // its own with the blends).
  if (kept.forceBoldThreshold && !(masterCount > 1 && multipleMaster)) {
    WriteToken("/ForceBoldThreshold");
    WriteNumber(font->masters.forceBoldThreshold, "%.10g");
    WriteToken("def", true);
  }
  // Entries the model has no field for, as the font was read with them.
  for (const auto& [key, value] : kept.privateDict) {
    WriteToken(key.c_str());
    WriteToken(value.c_str());
    WriteToken("def", true);
  }
  if (plain)
    WriteToken("/lenIV -1 def", true);  // charstrings unencrypted
  else if (kept.lenIV)
    WriteToken("/lenIV 4 def", true);  // the leading bytes of every charstring
  WriteToken("/password 5839 def", true);
  if (!(options & kTestFont) && info.unique_id > 0) {
    WriteToken("/UniqueID");
    WriteInt(info.unique_id);
    WriteToken("def", true);
  }
  // A single stem is written as a snap array too: a font that has one
  // StemSnapH or StemSnapV value keeps it.
  // A font read with an empty snap array or none, whose one stem came from
  // StdHW or StdVW, is written as it was read.
  auto snap = [&](const char* key, const int32_t* values, int count, int8_t read) {
    if (kept.known && read <= 0 && count <= 1) {
      if (read < 0) return;
      count = 0;
    } else if (count <= 0) {
      return;
    }
    WriteToken(key);
    WriteHeldArray(font, key, values, count, -4000, 4000);
    WriteToken(" ND", true);
  };
  snap("/StemSnapH", r.stem_snap_h, hStemCount, kept.stemSnapH);
  snap("/StemSnapV", r.stem_snap_v, vStemCount, kept.stemSnapV);
}

void T1ESTREAM::WriteCharStrings(FONT* font, const std::vector<int32_t>& indices, ProgressFn progress) {
  WriteText("2 index /CharStrings ");
  glyphOrder = indices;
  const bool test = (options & kTestFont) != 0;
  if (!glyphList && (options & kSortCharStrings)) {
    const ENCODING* enc = test ? &standardEncoding : font->encoding;
    const NAMEINDEX codes = enc ? enc->NameIndex() : NAMEINDEX();  // the sort looks each name up many times
    auto rank = [&](int gi, int& group, int& code) {
      const GLYPH* g = font->GetGlyph(gi);
      code = 0;
      if (!g || !g->name) return group = 4, void();
      if (std::strcmp(g->name, ".notdef") == 0) return group = 0, void();
      if (std::strcmp(g->name, "space") == 0) return group = 1, void();
      const int c = codes.Find(g->name);
      if (c >= 0) {
        group = 2;
        code = c;
      } else {
        group = 3;
      }
    };
    std::stable_sort(glyphOrder.begin(), glyphOrder.end(), [&](int a, int b) {
      int ga, gb, ca, cb;
      rank(a, ga, ca);
      rank(b, gb, cb);
      if (ga != gb) return ga < gb;
      if (ca != cb) return ca < cb;
      return a < b;
    });
  }
  bool hasNotdef = false;
  for (int gi : glyphOrder) {
    const GLYPH* g = font->GetGlyph(gi);
    if (g && g->name && std::strcmp(g->name, ".notdef") == 0) hasNotdef = true;
  }
  // A test font names its glyphs by position only after the list its
  // caller built for that: without one the font's own glyph order would
  // lose glyph 0 and name the others after unrelated codes (or after
  // ".notdef" again, or nothing past code 255), so each glyph keeps its
  // name then.
  const bool byPosition = test && glyphList;
  const bool addNotdef = !byPosition && !hasNotdef;
  WriteInt(static_cast<int32_t>(glyphOrder.size()) + (addNotdef ? 1 : 0));
  WriteToken("dict dup begin", true);
  const int halfEm = static_cast<int>(std::ceil(font->info.upm * 0.5 - 0.5));
  auto emptyGlyph = [&](const char* name) {
    GLYPH empty(1);
    empty.SetAdvance(0, halfEm, 0);
    int count = 0;
    uint8_t* bytes = BuildCharString(&empty, -1, &count, 0, nullptr, nullptr);
    WriteCharString(name, bytes, count);
    std::free(bytes);
  };
  if (addNotdef) emptyGlyph(".notdef");
  const int n = static_cast<int>(glyphOrder.size());
  const int layer = masterCount > 1 ? -1 : 0;
  // A chunk's charstrings are built on several threads, then written here
  // in order; a multiple-master font's blends are built one by one as they
  // are written.
  struct BUILT {
    uint8_t* bytes = nullptr;   // a blend's, malloc'd
    std::vector<uint8_t> kept;  // the others', the room kept for the next chunk
    int count = 0;
    bool cut = false;
    const GLYPH* glyph = nullptr;  // null for a position written without one
    std::string name;
  };
  // The builder reads the nodes straight through; only leaving out open
  // contours reads a glyph's node index, which a first read builds, and a
  // glyph listed twice would be read by two threads: built here first then.
  if (options & kSkipOpenContours)
    for (const GLYPH* g : prepared)
      if (g && !g->indexValid) g->BuildNodeIndex();
  constexpr int kChunk = 512;
  std::vector<BUILT> built(static_cast<size_t>(std::min(n, kChunk)));
  // A position without a standard name of its own is skipped: a second
  // "/.notdef" would replace the first.
  auto charStringName = [&](int j, const GLYPH* g) -> std::string {
    if (!byPosition) return NameToken(g->name);
    const std::string name = NameToken(standardEncoding.GetName(j + 62));
    return name == ".notdef" ? std::string() : name;
  };
  // The glyph at position j and its name, found once for building and writing.
  auto find = [&](int j, BUILT& b) {
    const int gi = glyphOrder[static_cast<size_t>(j)];
    if ((byPosition && j == 0) || gi < 0 || gi >= static_cast<int>(prepared.size())) return;
    const GLYPH* g = prepared[static_cast<size_t>(gi)];
    if (!g) return;
    b.name = charStringName(j, g);
    if (!b.name.empty()) b.glyph = g;
  };
  for (int first = 0; first < n && !error; first += kChunk) {
    const int last = std::min(first + kChunk, n);
    if (!multipleMaster)
      ParallelFor(last - first, 32, [&](int begin, int end) {
        T1CHARSTRING scratch;
        for (int j = first + begin; j < first + end; ++j) {
          BUILT& b = built[static_cast<size_t>(j - first)];
          find(j, b);
          if (b.glyph)
            BuildCharString(b.glyph, glyphOrder[static_cast<size_t>(j)], &b.count, layer, &weightVector, nullptr,
                            &b.cut, &scratch, &b.kept);
        }
      });
    for (int j = first; j < last; ++j) {
      BUILT& b = built[static_cast<size_t>(j - first)];
      if (!error && j % 10 == 0 && progress && progress(1, static_cast<intptr_t>(j + n + 20))) error = errCancel;
      if (!error && multipleMaster) find(j, b);
      if (!error) {
        if (byPosition && j == 0) {
          emptyGlyph(".notdef");
        } else if (const GLYPH* g = b.glyph) {
          if (multipleMaster) {  // the blend builder flags the writer
            const bool before = overflow;
            overflow = false;
            b.bytes = BuildBlendCharString(g, glyphOrder[static_cast<size_t>(j)], &b.count);
            b.cut = overflow;
            overflow = before;
          }
          if (b.cut && progress) {
            OVERFLOWREPORT report{-12, g->name, g->nodeCount, overflow ? 1 : 0};
            progress(13, reinterpret_cast<intptr_t>(&report));
          }
          overflow = overflow || b.cut;
          WriteCharString(b.name.c_str(), multipleMaster ? b.bytes : b.kept.data(), b.count);
        }
      }
      std::free(b.bytes);
      b.bytes = nullptr;
      b.count = 0;
      b.cut = false;
      b.glyph = nullptr;
      b.name.clear();
    }
  }
  if (overflow && !error) error = errOverflow;
}
