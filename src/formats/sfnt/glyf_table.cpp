#include "formats/sfnt/glyf_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/parallel_for.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "formats/sfnt/ttf.h"
#include "platform/cpu_count.h"

namespace vx {

namespace {

uint16_t gTargetUnitsPerEm = 1000;

// Composite glyphs may name each other in cycles or nest absurdly deep in a
// hostile file: every walk through components is bounded in depth and in
// the number of component visits.
constexpr int kMaxComponentDepth = 16;
constexpr int32_t kMaxComponentVisits = 200000;
constexpr int32_t kMaxDecomposedPoints = 65535;

struct Walk {
  int32_t visits = 0;
  bool Spend() { return ++visits <= kMaxComponentVisits; }
};

// Reads one axis of a simple glyph's coordinates: each is a byte (its sign
// in the same-flag), a repeat of the previous value, or a signed delta.
void ReadCoordinates(SfntReader& r, std::vector<TTglyphPoint>& points, uint16_t shortFlag, uint16_t sameFlag,
                     int16_t TTglyphPoint::*coord) {
  int16_t v = 0;
  for (auto& p : points) {
    if (p.flags & shortFlag) {
      uint8_t d = r.U8();
      v = int16_t((p.flags & sameFlag) ? v + d : v - d);
    } else if (!(p.flags & sameFlag)) {
      v = int16_t(v + r.S16());
    }
    p.*coord = v;
  }
}

// The bytes a point's flag gives each axis (x in the low half, y in the
// high one): one for a short value, none for a repeat, two for a delta.
constexpr std::array<uint64_t, 64> kAxisBytes = [] {
  std::array<uint64_t, 64> t{};
  for (unsigned f = 0; f < 64; ++f) {
    const uint64_t x = (f & kPtXShort) ? 1 : (f & kPtXSame) ? 0 : 2;
    const uint64_t y = (f & kPtYShort) ? 1 : (f & kPtYSame) ? 0 : 2;
    t[f] = x | y << 32;
  }
  return t;
}();

// The flags and both axes of a simple glyph's points read straight from
// the record's bytes. The flags give the length of each axis, so one test
// bounds the coordinates, and both axes are read in one pass. False, with
// nothing of r moved, when the record ends early: the cursor's reads then
// tell where. (Out of line: inlined in the record's parse, its loops lose
// their registers to the parse's.)
[[gnu::noinline]] bool ReadFlagsAndCoordinates(SfntReader& r, std::vector<TTglyphPoint>& points) {
  if (r.Failed() || r.Pos() > r.Size()) return false;
  const uint8_t* const begin = r.Data() + r.Pos();
  const uint8_t* const end = r.Data() + r.Size();
  const uint8_t* at = begin;
  const size_t count = points.size();
  TTglyphPoint* const pts = points.data();
  uint64_t axisBytes = 0;  // at most two bytes a point for each half
  TTglyphPoint* p = pts;
  TTglyphPoint* const pointsEnd = pts + count;
  while (p < pointsEnd) {
    if (at >= end) return false;
    const uint8_t f = *at++;
    (p++)->flags = f;
    const uint64_t bytes = kAxisBytes[f & 0x3F];
    axisBytes += bytes;
    if (!(f & kPtRepeat)) continue;
    if (at >= end) return false;
    // The copies keep the repeat bit but the last of the run; a repeat past
    // the last point gives the flag, bit and all, to the points there are.
    size_t n = *at++;
    const bool cut = n > size_t(pointsEnd - p);
    if (cut) n = size_t(pointsEnd - p);
    for (size_t k = 0; k < n; ++k) p[k].flags = f;
    if (n > 0 && !cut) p[n - 1].flags = uint16_t(f & ~kPtRepeat);
    axisBytes += n * bytes;
    p += n;
  }
  const uint64_t xBytes = axisBytes & 0xFFFFFFFFu, yBytes = axisBytes >> 32;
  if (uint64_t(end - at) < xBytes + yBytes) return false;
  // Each axis: a byte (its sign in the same-flag), a repeat of the
  // previous value, or a signed delta.
  const uint8_t* xAt = at;
  const uint8_t* yAt = at + xBytes;
  auto step = [](uint16_t f, uint16_t shortFlag, uint16_t sameFlag, int16_t & v, const uint8_t*& from)
      __attribute__((always_inline)) {
    if (f & shortFlag) {
      const uint8_t d = *from++;
      v = int16_t((f & sameFlag) ? v + d : v - d);
    } else if (!(f & sameFlag)) {
      v = int16_t(v + int16_t(GetU16BE(from)));
      from += 2;
    }
  };
  int16_t x = 0, y = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t f = pts[i].flags;
    step(f, kPtXShort, kPtXSame, x, xAt);
    step(f, kPtYShort, kPtYSame, y, yAt);
    pts[i].x = x;
    pts[i].y = y;
  }
  r.Skip(uint64_t(yAt - begin));
  return true;
}

}  // namespace

uint16_t TargetUnitsPerEm() { return gTargetUnitsPerEm; }
void SetTargetUnitsPerEm(uint16_t upm) { gTargetUnitsPerEm = upm; }

std::string TTglyphName::Text() const {
  if (!text_.empty()) return text_;
  if (index < 0) return ".notdef";
  return StandardMacGlyphName(index);
}

// ------------------------------------------------------------------- TTGLYPH

TTGLYPH::TTGLYPH() { TTGLYPH::Reset(); }

void TTGLYPH::Assign(const TTObject& source) {
  TTStreamed::Assign(source);
  auto* s = dynamic_cast<const TTGLYPH*>(&source);
  if (!s) return;
  auto* src = const_cast<TTGLYPH*>(s);
  bool wasLoaded = src->outlineLoaded;
  if (!src->resident) src->Load(true);
  resident = true;
  outlineLoaded = src->outlineLoaded;
  kind = src->kind;
  offset = src->offset;
  length = src->length;
  glyphIndex = src->glyphIndex;
  name = src->name;
  unitsPerEm = src->unitsPerEm;
  advanceWidth = src->advanceWidth;
  leftSideBearing = src->leftSideBearing;
  advanceHeight = src->advanceHeight;
  topSideBearing = src->topSideBearing;
  ltsh = src->ltsh;
  xMin = src->xMin, yMin = src->yMin, xMax = src->xMax, yMax = src->yMax;
  boxAsRead = src->boxAsRead;
  numberOfContours = src->numberOfContours;
  endPoints = src->endPoints;
  pointCount = src->pointCount;
  points = src->points;
  instructionLength = src->instructionLength;
  instructions = src->instructions;
  componentCount = src->componentCount;
  components = src->components;
  if (!src->resident && !wasLoaded) src->Unload();
}

int TTGLYPH::Reset() {
  TTStreamed::Reset();
  unitsPerEm = 2048;
  resident = true;
  outlineLoaded = false;
  offset = 0;
  glyphIndex = 0;
  leftSideBearing = topSideBearing = 0;
  boxAsRead = false;
  numberOfContours = pointCount = 0;
  instructionLength = componentCount = 0;
  endPoints.clear();
  points.clear();
  instructions.clear();
  components.clear();
  ltsh = 1;
  name.SetText("null");
  return 1;
}

bool TTGLYPH::Parse(SfntReader& r, TTFault* fault) {
  TTFault unused;
  TTFault& why = fault ? *fault : unused;
  auto fail = [&](uint8_t code, uint64_t at, std::string reason) {
    error = code;
    return why.Set(code, at, std::move(reason));
  };
  // The record ends at or after `at`, inside `what`.
  auto cut = [&](uint64_t at, const std::string& what) {
    return fail(tteShort, at,
                "the record ends after " + std::to_string(r.Size()) + " bytes, before the end of " + what);
  };
  state = ttsRead;
  error = tteNone;
  numberOfContours = r.S16();
  xMin = r.S16();
  yMin = r.S16();
  xMax = r.S16();
  yMax = r.S16();
  if (r.Failed()) return cut(r.Pos(), "its 10-byte header");
  kind = numberOfContours < 0 ? kComposite : kSimple;
  if (xMin > xMax || yMin > yMax)
    return fail(tteInvalid, xMin > xMax ? 2 : 4,
                xMin > xMax ? "its box is inverted: xMin " + std::to_string(xMin) + " > xMax " + std::to_string(xMax)
                            : "its box is inverted: yMin " + std::to_string(yMin) + " > yMax " + std::to_string(yMax));
  pointCount = 0;
  componentCount = 0;
  endPoints.clear();
  points.clear();
  instructions.clear();
  components.clear();
  instructionLength = 0;
  if (kind == kSimple) {
    // numberOfContours 0 is a simple glyph without contours (it may still
    // carry instructions), not a composite.
    uint16_t n = uint16_t(numberOfContours);
    if (n > 16000) return fail(tteInvalid, 0, std::to_string(n) + " contours (0 to 16000 can be read)");
    if (!r.Need(2ull * n)) return cut(r.Pos(), "the end points of its " + std::to_string(n) + " contours");
    endPoints.resize(n);
    int32_t last = -1;
    for (uint16_t i = 0; i < n; ++i) {
      endPoints[i] = r.U16();
      // End points must grow, or contours would name points that do not exist.
      if (int32_t(endPoints[i]) <= last)
        return fail(tteInvalid, r.Pos() - 2,
                    "contour " + std::to_string(i) + " ends at point " + std::to_string(endPoints[i]) +
                        ", not after the end of contour " + std::to_string(i - 1) + " (point " + std::to_string(last) +
                        ")");
      last = endPoints[i];
    }
    int32_t count = last + 1;
    if (count > 32767)
      return fail(tteInvalid, r.Pos() - 2, std::to_string(count) + " points (at most 32767 can be read)");
    pointCount = int16_t(count);
    instructionLength = r.U16();
    if (r.Failed()) return cut(r.Pos(), "its instruction length");
    if (!r.Need(instructionLength))
      return cut(r.Pos(), "its " + std::to_string(instructionLength) + " bytes of instructions");
    instructions.resize(instructionLength);
    r.Bytes(instructions.data(), instructionLength);
    // Every point needs at least one flag byte, so a count the record
    // cannot hold is refused before allocating.
    if (!r.Has(uint64_t(count)))
      return fail(tteShort, r.Pos(),
                  RecordsPastEnd("the flags of " + std::to_string(count) + " points", uint64_t(count), r.Remaining()));
    points.assign(size_t(count), TTglyphPoint());
    if (ReadFlagsAndCoordinates(r, points)) {
      outlineLoaded = true;
      return true;
    }
    uint8_t repeat = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (repeat == 0) {
        uint8_t f = r.U8();
        points[size_t(i)].flags = f;
        if (f & kPtRepeat) repeat = r.U8();
      } else {
        points[size_t(i)].flags = points[size_t(i - 1)].flags;
        if (--repeat == 0) points[size_t(i)].flags &= ~kPtRepeat;
      }
    }
    // Where each part ended decides the reason; the coordinates are read
    // (as zeros past the end) whatever happened before.
    const bool flagsCut = r.Failed();
    ReadCoordinates(r, points, kPtXShort, kPtXSame, &TTglyphPoint::x);
    const bool xCut = r.Failed();
    ReadCoordinates(r, points, kPtYShort, kPtYSame, &TTglyphPoint::y);
    if (r.Failed())
      return cut(r.Pos(), std::string(flagsCut ? "the flags"
                                      : xCut   ? "the x coordinates"
                                               : "the y coordinates") +
                              " of its " + std::to_string(count) + " points");
  } else {
    // First pass counts the records, bounded by the record's bytes.
    SfntReader count = r;
    uint32_t n = 0;
    for (;;) {
      const size_t start = count.Pos();
      uint16_t flags = count.U16();
      count.Skip(2 + ((flags & ARG_1_AND_2_ARE_WORDS) ? 4 : 2));
      if (flags & WE_HAVE_A_SCALE)
        count.Skip(2);
      else if (flags & WE_HAVE_AN_X_AND_Y_SCALE)
        count.Skip(4);
      else if (flags & WE_HAVE_A_TWO_BY_TWO)
        count.Skip(8);
      if (count.Failed()) return cut(start, "component " + std::to_string(n));
      ++n;
      if (!(flags & MORE_COMPONENTS)) break;
      if (n >= 65535) return fail(tteInvalid, count.Pos(), "more than 65535 components");
    }
    components.assign(n, TTglyphComponent());
    for (auto& c : components) {
      c.flags = r.U16();
      c.glyphIndex = r.U16();
      if (c.flags & ARG_1_AND_2_ARE_WORDS) {
        c.arg1 = r.S16();
        c.arg2 = r.S16();
      } else {
        uint16_t w = r.U16();
        if (c.flags & ARGS_ARE_XY_VALUES) {
          c.arg1 = int8_t(w >> 8);
          c.arg2 = int8_t(w & 0xFF);
        } else {
          c.arg1 = int16_t(w >> 8);
          c.arg2 = int16_t(w & 0xFF);
        }
      }
      if (c.flags & WE_HAVE_A_SCALE) {
        c.scale = r.S16();
      } else if (c.flags & WE_HAVE_AN_X_AND_Y_SCALE) {
        c.xscale = r.S16();
        c.yscale = r.S16();
      } else if (c.flags & WE_HAVE_A_TWO_BY_TWO) {
        c.xscale = r.S16();
        c.scale01 = r.S16();
        c.scale10 = r.S16();
        c.yscale = r.S16();
      }
    }
    componentCount = uint16_t(n);
    if (!components.empty() && (components.back().flags & WE_HAVE_INSTRUCTIONS)) {
      instructionLength = r.U16();
      if (r.Failed()) return cut(r.Pos(), "its instruction length");
      if (!r.Need(instructionLength))
        return cut(r.Pos(), "its " + std::to_string(instructionLength) + " bytes of instructions");
      instructions.resize(instructionLength);
      r.Bytes(instructions.data(), instructionLength);
    }
    if (r.Failed()) return cut(r.Pos(), "its components");
  }
  outlineLoaded = true;
  return true;
}

int TTGLYPH::Read() {
  TTF_FILE* f = ResolveInput();
  if (!f) return 0;
  auto* glyf = dynamic_cast<glyfTABLE*>(parent);
  uint64_t base = glyf ? glyf->sourceOffset : 0;
  uint64_t limit = glyf ? glyf->sourceLength : uint64_t(f->GetLength());
  state = ttsRead;
  if (uint64_t(offset) > limit) {
    error = tteShort;
    return 0;
  }
  uint32_t n = uint32_t(std::min<uint64_t>(length, limit - offset));
  if (f->Seek(int32_t(base + offset), 0) != int32_t(base + offset)) {
    error = tteShort;
    return 0;
  }
  std::vector<uint8_t> bytes(n);
  if (n && ReadValues(bytes.data(), 1, n) != n) return 0;
  SfntReader r(bytes);
  if (!Parse(r)) return 0;
  if (TTF* file = File())
    if (auto* head = file->Get<headTABLE>(khead)) unitsPerEm = head->unitsPerEm;
  return 1;
}

void TTGLYPH::Load(bool onlyIfKnown) {
  if (outlineLoaded) return;
  if (onlyIfKnown && kind == kEmpty) return;
  if (length == 0) {
    outlineLoaded = true;
    return;
  }
  Read();
}

void TTGLYPH::Unload() {
  if (!outlineLoaded) return;
  endPoints.clear();
  points.clear();
  instructions.clear();
  components.clear();
  outlineLoaded = false;
}

void TTGLYPH::PackFlags() {
  int32_t px = 0, py = 0;
  for (auto& p : points) {
    int32_t dx = p.x - px, dy = p.y - py;
    uint16_t f = p.flags;
    if (dx == 0)
      f = uint16_t((f | kPtXSame) & ~kPtXShort);
    else if (dx >= -255 && dx <= 255)
      f = uint16_t(dx > 0 ? (f | kPtXShort | kPtXSame) : ((f | kPtXShort) & ~kPtXSame));
    else
      f = uint16_t(f & ~(kPtXShort | kPtXSame));
    if (dy == 0)
      f = uint16_t((f | kPtYSame) & ~kPtYShort);
    else if (dy >= -255 && dy <= 255)
      f = uint16_t(dy > 0 ? (f | kPtYShort | kPtYSame) : ((f | kPtYShort) & ~kPtYSame));
    else
      f = uint16_t(f & ~(kPtYShort | kPtYSame));
    p.flags = f;
    px = p.x;
    py = p.y;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    bool same = i + 1 < points.size() && (points[i].flags & 0x37) == (points[i + 1].flags & 0x37);
    points[i].flags = uint16_t(same ? (points[i].flags | kPtRepeat) : (points[i].flags & ~kPtRepeat));
  }
}

void TTGLYPH::Encode(SfntWriter& w) {
  if (!resident) Load(true);
  if (kind == kSimple) {
    if (resident) PackFlags();
    size_t np = std::min<size_t>(points.size(), size_t(std::max<int16_t>(pointCount, 0)));
    // A record of its own is made in one block: header, end points,
    // instructions, a flag and two words per point at most, padding.
    if (w.bytes.empty()) w.bytes.reserve(12 + 2 * endPoints.size() + instructions.size() + 5 * np + 3);
    w.U16(uint16_t(endPoints.size()));
    w.U16(uint16_t(xMin));
    w.U16(uint16_t(yMin));
    w.U16(uint16_t(xMax));
    w.U16(uint16_t(yMax));
    for (uint16_t e : endPoints) w.U16(e);
    w.U16(uint16_t(instructions.size()));
    w.Bytes(instructions.data(), instructions.size());
    for (size_t i = 0; i < np;) {
      size_t run = 1;
      while (run < 256 && i + run < np && (points[i + run - 1].flags & kPtRepeat)) ++run;
      uint8_t f = uint8_t(points[i].flags & 0x37);
      if (run > 1) {
        w.U8(uint8_t(f | kPtRepeat));
        w.U8(uint8_t(run - 1));
      } else {
        w.U8(f);
      }
      i += run;
    }
    int32_t prev = 0;
    for (size_t i = 0; i < np; ++i) {
      const auto& p = points[i];
      int32_t d = p.x - prev;
      if (p.flags & kPtXShort)
        w.U8(uint8_t((p.flags & kPtXSame) ? d : -d));
      else if (!(p.flags & kPtXSame))
        w.U16(uint16_t(int16_t(d)));
      prev = p.x;
    }
    prev = 0;
    for (size_t i = 0; i < np; ++i) {
      const auto& p = points[i];
      int32_t d = p.y - prev;
      if (p.flags & kPtYShort)
        w.U8(uint8_t((p.flags & kPtYSame) ? d : -d));
      else if (!(p.flags & kPtYSame))
        w.U16(uint16_t(int16_t(d)));
      prev = p.y;
    }
  } else if (kind == kComposite) {
    numberOfContours = -1;
    w.U16(0xFFFF);
    w.U16(uint16_t(xMin));
    w.U16(uint16_t(yMin));
    w.U16(uint16_t(xMax));
    w.U16(uint16_t(yMax));
    bool lastHasInstructions = false;
    for (size_t i = 0; i < components.size(); ++i) {
      auto c = components[i];
      bool last = i + 1 == components.size();
      // The reserved bits go; OVERLAP_COMPOUND and the two offset-scaling bits
      // change what the component means and are kept.
      uint32_t f = c.flags & 0x1FFF & ~(MORE_COMPONENTS | WE_HAVE_INSTRUCTIONS);
      if (!last) f |= MORE_COMPONENTS;
      // An instruction block read with the glyph is kept even when empty.
      if (last && (!instructions.empty() || (c.flags & WE_HAVE_INSTRUCTIONS))) f |= WE_HAVE_INSTRUCTIONS;
      lastHasInstructions = last && (f & WE_HAVE_INSTRUCTIONS);
      w.U16(uint16_t(f));
      w.U16(c.glyphIndex);
      if (f & ARG_1_AND_2_ARE_WORDS) {
        w.U16(uint16_t(c.arg1));
        w.U16(uint16_t(c.arg2));
      } else {
        w.U16(uint16_t(((c.arg1 & 0xFF) << 8) | (c.arg2 & 0xFF)));
      }
      if (f & WE_HAVE_A_SCALE) {
        w.U16(uint16_t(c.scale));
      } else if (f & WE_HAVE_AN_X_AND_Y_SCALE) {
        w.U16(uint16_t(c.xscale));
        w.U16(uint16_t(c.yscale));
      } else if (f & WE_HAVE_A_TWO_BY_TWO) {
        w.U16(uint16_t(c.xscale));
        w.U16(uint16_t(c.scale01));
        w.U16(uint16_t(c.scale10));
        w.U16(uint16_t(c.yscale));
      }
    }
    if (lastHasInstructions) {
      w.U16(uint16_t(instructions.size()));
      w.Bytes(instructions.data(), instructions.size());
    }
  }
  w.PadTo4();
}

int TTGLYPH::Write() {
  if (!ResolveOutput()) return 0;
  SfntWriter w;
  Encode(w);
  return WriteBuffer(w);
}

namespace {

// Appends at most `limit` points of g's flattened outline to pts.
void DecomposeInto(glyfTABLE* glyf, TTGLYPH* g, std::vector<TTglyphPoint>& pts, std::vector<uint16_t>& ends, int depth,
                   Walk& walk, size_t limit, bool asRendered) {
  bool loadedHere = false;
  if (!g->resident && !g->outlineLoaded) {
    g->Load(true);
    loadedHere = true;
  }
  if (g->kind == TTGLYPH::kSimple) {
    size_t base = pts.size();
    size_t np = std::min<size_t>(g->points.size(), size_t(std::max<int16_t>(g->pointCount, 0)));
    if (np <= limit) {
      for (uint16_t e : g->endPoints)
        if (e < np) ends.push_back(uint16_t(e + base));
      pts.insert(pts.end(), g->points.begin(), g->points.begin() + std::ptrdiff_t(np));
    }
  } else if (g->kind == TTGLYPH::kComposite && depth < kMaxComponentDepth) {
    int32_t count = glyf ? glyf->ChildCount() : 0;
    for (const auto& c : g->components) {
      if (c.glyphIndex == g->glyphIndex || c.glyphIndex >= count || !walk.Spend()) continue;
      size_t room = limit - std::min(limit, pts.size());
      if (room == 0) break;
      std::vector<TTglyphPoint> cp;
      std::vector<uint16_t> ce;
      DecomposeInto(glyf, glyf->Glyph(c.glyphIndex), cp, ce, depth + 1, walk, room, asRendered);
      // Each product of a coordinate and an F2Dot14 value rounded to the
      // nearest unit, halves away from 0, as FreeType places the points.
      auto times = [](int32_t v, int16_t f) {
        const int64_t p = int64_t(v) * f * 4;
        return int32_t((p + 0x8000 - (p < 0 ? 1 : 0)) >> 16);
      };
      if (c.flags & WE_HAVE_A_SCALE) {
        for (auto& p : cp) {
          p.x = int16_t(times(p.x, c.scale));
          p.y = int16_t(times(p.y, c.scale));
        }
      } else if (c.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
        for (auto& p : cp) {
          int32_t x = p.x, y = p.y;
          p.x = int16_t(times(x, c.xscale) + times(y, c.scale10));
          p.y = int16_t(times(x, c.scale01) + times(y, c.yscale));
        }
      }
      int32_t dx = 0, dy = 0;
      if (c.flags & ARGS_ARE_XY_VALUES) {
        dx = c.arg1;
        dy = c.arg2;
        // The Apple way, where the flag asks for it: the offset goes
        // through the transform too (as fontTools and the rasterisers
        // place it for a scale).
        if ((c.flags & SCALED_COMPONENT_OFFSET) && !(c.flags & UNSCALED_COMPONENT_OFFSET)) {
          double xx = 1, yx = 0, xy = 0, yy = 1;
          if (c.flags & WE_HAVE_A_SCALE) {
            xx = yy = c.scale / 16384.0;
          } else if (c.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
            xx = c.xscale / 16384.0, yy = c.yscale / 16384.0;
            if (c.flags & WE_HAVE_A_TWO_BY_TWO) yx = c.scale01 / 16384.0, xy = c.scale10 / 16384.0;
          }
          const double x = dx, y = dy;
          dx = int32_t(std::lround(x * xx + y * xy));
          dy = int32_t(std::lround(x * yx + y * yy));
        }
      } else {
        uint16_t a1 = uint16_t(c.arg1), a2 = uint16_t(c.arg2);
        if (!(a1 == 0 && a2 == 0) && !pts.empty() && a1 < pts.size() && a2 < cp.size()) {
          dx = pts[a1].x - cp[a2].x;
          dy = pts[a1].y - cp[a2].y;
        }
      }
      for (auto& p : cp) {
        p.x = int16_t(p.x + dx);
        p.y = int16_t(p.y + dy);
        p.flags &= kPtOnCurve;
      }
      if (!asRendered && (c.flags & (WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO))) {
        int32_t det = ((int32_t(c.xscale) * c.yscale) >> 14) - ((int32_t(c.scale01) * c.scale10) >> 14);
        if (det < 0) {
          size_t start = 0;
          for (uint16_t e : ce) {
            for (size_t a = start, b = e; a < b; ++a, --b) std::swap(cp[a], cp[b]);
            start = size_t(e) + 1;
          }
        }
      }
      for (uint16_t e : ce) ends.push_back(uint16_t(e + pts.size()));
      pts.insert(pts.end(), cp.begin(), cp.end());
    }
  }
  if (loadedHere) g->Unload();
}

}  // namespace

void TTGLYPH::Decompose(std::vector<TTglyphPoint>& pts, int32_t& count, std::vector<uint16_t>& ends, int32_t& contours,
                        bool asRendered) {
  pts.clear();
  ends.clear();
  Walk walk;
  DecomposeInto(dynamic_cast<glyfTABLE*>(parent), this, pts, ends, 0, walk, size_t(kMaxDecomposedPoints), asRendered);
  count = int32_t(pts.size());
  contours = int32_t(ends.size());
}

void TTGLYPH::ComputeBounds() {
  std::vector<TTglyphPoint> decomposed;
  const std::vector<TTglyphPoint>* src = &points;
  size_t np = std::min<size_t>(points.size(), size_t(std::max<int16_t>(pointCount, 0)));
  if (kind == kComposite) {
    std::vector<uint16_t> ends;
    int32_t n = 0, c = 0;
    Decompose(decomposed, n, ends, c);
    src = &decomposed;
    np = decomposed.size();
  }
  if (kind == kEmpty || np == 0) {
    xMin = yMin = xMax = yMax = 0;
    return;
  }
  int16_t x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
  for (size_t i = 0; i < np; ++i) {
    const auto& p = (*src)[i];
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  xMin = x0, yMin = y0, xMax = x1, yMax = y1;
}

int32_t TTGLYPH::AddContour(const TTglyphPoint* pts, int32_t n) {
  if (n <= 0 || pointCount + n > 32767) return int32_t(endPoints.size());
  points.resize(size_t(pointCount));
  points.insert(points.end(), pts, pts + n);
  pointCount = int16_t(pointCount + n);
  endPoints.push_back(uint16_t(pointCount - 1));
  numberOfContours = int16_t(endPoints.size());
  kind = kSimple;
  outlineLoaded = true;
  state = ttsChanged;
  return int32_t(endPoints.size());
}

void TTGLYPH::SetComponent(TTglyphComponent& c, uint16_t glyph, int16_t arg1, int16_t arg2, bool xyValues,
                           bool roundToGrid, bool useMyMetrics, int16_t xscale, int16_t yscale, int16_t scale10,
                           int16_t scale01) {
  c = TTglyphComponent();
  c.glyphIndex = glyph;
  c.arg1 = arg1;
  c.arg2 = arg2;
  if (xyValues) c.flags |= ARGS_ARE_XY_VALUES;
  if (roundToGrid) c.flags |= ROUND_XY_TO_GRID;
  if (useMyMetrics) c.flags |= USE_MY_METRICS;
  c.xscale = xscale;
  c.yscale = yscale;
  c.scale10 = scale10;
  c.scale01 = scale01;
  c.scale = xscale;
  bool words = xyValues ? (std::abs(arg1) >= 128 || std::abs(arg2) >= 128) : (arg1 >= 128 || arg2 >= 128);
  if (words) c.flags |= ARG_1_AND_2_ARE_WORDS;
  if (scale10 != 0 || scale01 != 0)
    c.flags |= WE_HAVE_A_TWO_BY_TWO;
  else if (xscale != yscale)
    c.flags |= WE_HAVE_AN_X_AND_Y_SCALE;
  else if (xscale != 16384)
    c.flags |= WE_HAVE_A_SCALE;
}

void TTGLYPH::AddComponent(uint16_t glyph, int16_t arg1, int16_t arg2, bool xyValues, bool roundToGrid,
                           bool useMyMetrics, int16_t xscale, int16_t yscale, int16_t scale10, int16_t scale01) {
  TTglyphComponent c;
  SetComponent(c, glyph, arg1, arg2, xyValues, roundToGrid, useMyMetrics, xscale, yscale, scale10, scale01);
  components.push_back(c);
  componentCount = uint16_t(components.size());
  kind = kComposite;
  outlineLoaded = true;
  state = ttsChanged;
}

const TTglyphComponent& TTGLYPH::Component(int32_t i) const {
  static const TTglyphComponent kDefault;
  return i >= 0 && size_t(i) < components.size() ? components[size_t(i)] : kDefault;
}

int16_t TTGLYPH::ScaleToTarget(int32_t v) const {
  int32_t target = gTargetUnitsPerEm;
  if (unitsPerEm == target || unitsPerEm == 0) return int16_t(v);
  int32_t h = unitsPerEm / 2;
  return int16_t(v >= 0 ? (v * target + h) / unitsPerEm : -((h - v * target) / unitsPerEm));
}

int32_t TTGLYPH::GetScaledPoints(TTglyphPoint* out, int32_t capacity) const {
  if (kind != kSimple || unitsPerEm == 0 || capacity < pointCount) return 0;
  for (int32_t i = 0; i < pointCount && size_t(i) < points.size(); ++i) {
    const auto& p = points[size_t(i)];
    out[i].x = ScaleToTarget(int16_t(leftSideBearing - xMin + p.x));
    out[i].y = ScaleToTarget(p.y);
    out[i].flags = p.flags & 0xFF;
  }
  return pointCount;
}

void TTGLYPH::SetInstructions(const uint8_t* bytes, uint16_t n) {
  state = ttsChanged;
  instructions.assign(bytes, bytes + n);
  instructionLength = n;
}

void TTGLYPH::SetPoints(const TTglyphPoint* pts, uint16_t n) {
  state = ttsChanged;
  if (n > 32767) {
    error = tteInvalid;
    return;
  }
  points.assign(pts, pts + n);
  pointCount = int16_t(n);
  endPoints.clear();
  numberOfContours = 0;
  kind = kSimple;
  outlineLoaded = true;
}

int TTGLYPH::SetEndPoints(const uint16_t* ends, int16_t n) {
  if (n < 1) {
    error = tteInvalid;
    return 0;
  }
  for (int16_t i = 0; i < n; ++i)
    if (ends[i] >= uint16_t(pointCount) || (i > 0 && ends[i] <= ends[i - 1])) {
      error = tteInvalid;
      return 0;
    }
  state = ttsChanged;
  endPoints.assign(ends, ends + n);
  numberOfContours = n;
  return 1;
}

void TTGLYPH::SetName(const std::string& text) {
  state = ttsChanged;
  name.SetText(text);
}

void TTGLYPH::SetStandardName(int16_t index) {
  state = ttsChanged;
  name.SetIndex(index);
}

// ----------------------------------------------------------------- glyfTABLE

namespace {

// Parsing a record takes a microsecond or two: the records are parsed on
// several threads only when each gets a thousand of them.
constexpr int32_t kRecordsParsedPerThread = 1024;

}  // namespace

int glyfTABLE::Read() {
  if (!BeginRead()) return 0;
  TTF* file = File();
  bool onDemand = file && (file->options & TTF::kLoadGlyphsOnDemand);
  std::vector<uint8_t> bytes;
  if (!onDemand && !ReadTableBytes(bytes)) return 0;
  uint16_t upm = 2048;
  if (file)
    if (auto* head = file->Get<headTABLE>(khead)) upm = head->unitsPerEm;
  // Reads glyph i's record (its header alone on demand); false, with the
  // fault, when it cannot be read. (Inlined: a call for each of thousands
  // of records costs the one-thread read more than the record's header.)
  auto readGlyph = [&](SfntReader & table, int32_t i, TTFault & fault) __attribute__((always_inline)) {
    TTGLYPH* g = Glyph(i);
    g->glyphIndex = uint16_t(i);
    if (g->length == 0) {
      g->kind = TTGLYPH::kEmpty;
      g->state = ttsRead;
      return true;
    }
    // A record past the table's end is refused; only the padding of the
    // last record may be missing.
    if (uint64_t(g->offset) >= sourceLength || uint64_t(g->offset) + g->length > uint64_t(sourceLength) + 3) {
      g->error = tteShort;
      fault.reason = "loca gives it bytes " + std::to_string(g->offset) + " to " +
                     std::to_string(uint64_t(g->offset) + g->length) + ", but the table holds " +
                     std::to_string(sourceLength);
    } else if (onDemand) {
      g->resident = false;
      g->outlineLoaded = false;
      std::vector<uint8_t> head(10);
      TTF_FILE* f = ResolveInput();
      if (f && f->Seek(int32_t(sourceOffset + g->offset), 0) == int32_t(sourceOffset + g->offset) &&
          g->ReadValues(head.data(), 1, 10) == 10) {
        SfntReader r(head);
        g->numberOfContours = r.S16();
        g->kind = g->numberOfContours < 0 ? TTGLYPH::kComposite : TTGLYPH::kSimple;
        g->xMin = r.S16(), g->yMin = r.S16(), g->xMax = r.S16(), g->yMax = r.S16();
        g->state = ttsRead;
      } else {
        g->error = tteShort;
        fault.reason = "the file ends inside its 10-byte header";
      }
    } else {
      uint64_t len = std::min<uint64_t>(g->length, sourceLength - g->offset);
      SfntReader r = table.Sub(g->offset, len);
      g->Parse(r, &fault);
      g->unitsPerEm = upm;
    }
    return !g->error;
  };
  auto failure = [&](int32_t i, const TTFault& fault) {
    TTGLYPH* g = Glyph(i);
    return SetFailure(g->error, g->offset + fault.at, "glyph " + std::to_string(i) + ": " + fault.reason);
  };
  const int32_t n = ChildCount();
  const int threads = onDemand ? 1 : std::clamp(n / kRecordsParsedPerThread, 1, UsableCores());
  if (threads == 1) {
    SfntReader table(bytes);
    TTFault fault;  // set only by the record that fails
    for (int32_t i = 0; i < n; ++i)
      if (!readGlyph(table, i, fault)) return failure(i, fault);
    return 1;
  }
  // Records in memory, parsed in as many runs as threads, each in order up
  // to its first fault: the first fault of the first run that has one is
  // the first in the table, the one reported.
  struct Run {
    int32_t failed = -1;
    TTFault fault;
  };
  std::vector<Run> runs(static_cast<size_t>(threads));
  const int32_t step = (n + threads - 1) / threads;
  ParallelFor(threads, 1, [&](int begin, int end) {
    for (int r = begin; r < end; ++r) {
      SfntReader table(bytes);
      Run& run = runs[size_t(r)];
      for (int32_t i = r * step; i < std::min(n, r * step + step); ++i)
        if (!readGlyph(table, i, run.fault)) {
          run.failed = i;
          break;
        }
    }
  });
  for (const Run& run : runs)
    if (run.failed >= 0) return failure(run.failed, run.fault);
  return 1;
}

// A font whose glyphs are all empty (bitmap glyphs only) still gets a glyf
// table of one byte: readers refuse a table of none.
int glyfTABLE::WriteRecords(SfntWriter& w) {
  if (w.Size() == 0) w.U8(0);
  return WriteBuffer(w);
}

int glyfTABLE::Write() {
  if (!BeginWrite()) return 0;
  TTF* file = File();
  SfntWriter w;
  int32_t n = ChildCount();
  bool resident = true;
  for (int32_t i = 0; i < n && resident; ++i) resident = Glyph(i)->resident;
  if (resident) return WriteResident(file);
  for (int32_t i = 0; i < n; ++i) {
    TTGLYPH* g = Glyph(i);
    size_t pos = w.Size();
    bool wasResident = g->resident;
    // A glyph as read keeps its stored box (fonts made by some tools carry
    // boxes that differ from their points); changed glyphs get a new one.
    if (!wasResident)
      g->Load(true);
    else if (g->state != ttsRead && !g->boxAsRead)
      g->ComputeBounds();
    if (g->error) {
      error = g->error;
      return 0;
    }
    g->Encode(w);
    g->offset = uint32_t(pos);
    g->length = uint32_t(w.Size() - pos);
    if (!wasResident) g->Unload();
    if (i % 50 == 0 && file && file->progress && file->progress(1, intptr_t(n + i)) != 0) {
      error = tteCancelled;
      return 0;
    }
  }
  return WriteRecords(w);
}

// A glyph's box or record takes a microsecond or two: a thread is given
// thousands of them, or its start (and, in a short run, its first touch of
// memory) costs more than it saves.
constexpr int32_t kRecordsPerThread = 4096;

int glyfTABLE::WriteResident(TTF* file) {
  const int32_t n = ChildCount();
  // Every glyph is in memory: the records are made on several threads, the
  // boxes first (a composite's box reads its components' points, which
  // making their records repacks), then each record apart.
  ParallelFor(n, kRecordsPerThread, [&](int begin, int end) {
    for (int32_t i = begin; i < end; ++i)
      if (TTGLYPH* g = Glyph(i); g->state != ttsRead && !g->boxAsRead) g->ComputeBounds();
  });
  std::vector<SfntWriter> records(size_t(std::max(n, 0)));
  ParallelFor(n, kRecordsPerThread, [&](int begin, int end) {
    for (int32_t i = begin; i < end; ++i)
      if (TTGLYPH* g = Glyph(i); !g->error) g->Encode(records[size_t(i)]);
  });
  SfntWriter w;
  size_t total = 0;
  for (const SfntWriter& r : records) total += r.Size();
  w.bytes.reserve(total + 1);
  for (int32_t i = 0; i < n; ++i) {
    TTGLYPH* g = Glyph(i);
    if (g->error) {
      error = g->error;
      return 0;
    }
    g->offset = uint32_t(w.Size());
    g->length = uint32_t(records[size_t(i)].Size());
    w.Bytes(records[size_t(i)].bytes.data(), records[size_t(i)].Size());
    if (i % 50 == 0 && file && file->progress && file->progress(1, intptr_t(n + i)) != 0) {
      error = tteCancelled;
      return 0;
    }
  }
  return WriteRecords(w);
}

void glyfTABLE::SetGlyphCount(int32_t n) {
  state = ttsChanged;
  DeleteChildren();
  children.reserve(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) AddChild(new TTGLYPH());
}

TTGLYPH* glyfTABLE::AddGlyph(TTGLYPH* glyph) {
  state = ttsChanged;
  AddChild(glyph);
  return glyph;
}

namespace {

enum class Count { Depth, Points, Contours, Instructions };

uint32_t CountComposite(const glyfTABLE* glyf, int32_t i, Count what, int depth, Walk& walk) {
  TTGLYPH* g = glyf->Glyph(i);
  if (!g) return 0;
  bool loadedHere = false;
  if (!g->resident && !g->outlineLoaded) {
    g->Load(true);
    loadedHere = true;
  }
  uint32_t result = 0;
  if (g->kind != TTGLYPH::kComposite) {
    if (what == Count::Points)
      result = uint32_t(std::max<int16_t>(g->pointCount, 0));
    else if (what == Count::Contours)
      result = uint32_t(std::max<int16_t>(g->numberOfContours, 0));
    else if (what == Count::Instructions)
      result = uint32_t(g->instructions.size());
  } else {
    uint32_t best = 0;
    if (what == Count::Instructions) result = uint32_t(g->instructions.size());
    if (depth < kMaxComponentDepth)
      for (const auto& c : g->components) {
        if (c.glyphIndex == i || c.glyphIndex >= glyf->ChildCount() || !walk.Spend()) continue;
        uint32_t v = CountComposite(glyf, c.glyphIndex, what, depth + 1, walk);
        if (what == Count::Depth)
          best = std::max(best, v);
        else
          result = std::min<uint32_t>(result + v, 0xFFFF);
      }
    if (what == Count::Depth) result = 1 + best;
  }
  if (loadedHere) g->Unload();
  return result;
}

}  // namespace

uint16_t glyfTABLE::ComponentDepth(int32_t i) const {
  Walk w;
  return uint16_t(CountComposite(this, i, Count::Depth, 0, w));
}
uint16_t glyfTABLE::CompositePointCount(int32_t i) const {
  Walk w;
  return uint16_t(CountComposite(this, i, Count::Points, 0, w));
}
uint16_t glyfTABLE::CompositeContourCount(int32_t i) const {
  Walk w;
  return uint16_t(CountComposite(this, i, Count::Contours, 0, w));
}
uint16_t glyfTABLE::CompositeInstructionSize(int32_t i) const {
  Walk w;
  return uint16_t(CountComposite(this, i, Count::Instructions, 0, w));
}

}  // namespace vx
