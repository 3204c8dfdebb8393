// The hint commands and the interpreter that runs them on a glyph's points.
#include "formats/sfnt/tth_interpreter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/rounding.h"
#include "geometry/contours/curve_conversion.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/file_access.h"

// The key a TTH_PROBLEM carries; DropInvalidCommands stores IDS_TTH_BAD_INDEX together with the
// command's place in the program and its direction.
const char* const IDS_TTH_SINGLE_UNTOUCHED = "IDS_TTH_SINGLE_UNTOUCHED";
const char* const IDS_TTH_SINGLE_ALIGNED = "IDS_TTH_SINGLE_ALIGNED";
const char* const IDS_TTH_DOUBLE_ALIGNED = "IDS_TTH_DOUBLE_ALIGNED";
const char* const IDS_TTH_ALIGN_TOUCHED = "IDS_TTH_ALIGN_TOUCHED";
const char* const IDS_TTH_LOOP = "IDS_TTH_LOOP";
const char* const IDS_TTH_BAD_INDEX = "IDS_TTH_BAD_INDEX";

namespace {

// One value for the whole process, shared by all threads and fonts, so it has to be set before a
// font's programs are built.
int g_basePpem = 9;

// Indexed by command code. "rgh" and "rgv" stand twice, at 11 and 16 and at 12 and 17; a search
// from the front, as LoadFromTextFile does, finds the lower code.
const char* const kMnemonics[24] = {"null", "at", "ab", "slh",  "slv", "dlh", "dlv", "ah",  "av",  "pgh", "pgv", "rgh",
                                    "rgv",  "ih", "iv", "pgxy", "rgh", "rgv", "rih", "riv", "mdh", "mdv", "dh",  "dv"};

// Division of a * b by c rounded half up (towards +infinity on ties).
int32_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  // A zero divisor, such as a size of 0 ppem, answers 0 instead of trapping.
  if (c == 0) return 0;
  if (c < 0) {
    c = -c;
    a = -a;
  }
  // (2ab + c) / 2c is ab/c plus one half, so the floor of it is the rounded quotient. For -3 * 1 /
  // 2 that is -4 / 4 = -1: the tie -1.5 goes up.
  const int64_t n = 2 * a * b + c;
  const int64_t d = 2 * c;
  int64_t q = n / d;
  // C++ division cuts towards zero, which is one too high for a negative quotient with a
  // remainder. -7 * 1 / 4 gives -10 / 8 = -1 and is set to -2 here.
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return int32_t(q);
}

// Ties go towards +infinity as in MulDivRound: -2.5 becomes -2, where std::round would give -3.
int32_t RoundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

// MulDivRound(v, b, c) for many v and one b and c > 0: the quotient is
// estimated by a multiplication with the reciprocal and then set right by
// whole steps, so it is the exact one without a division per value (a
// 64-bit division costs as much as the rest of the point's scaling).
class MULDIVROUND {
 public:
  MULDIVROUND(int64_t b, int64_t c) : b_(b), c_(c), d_(2 * c), inverse_(1.0 / double(2 * c)) {}
  int32_t operator()(int64_t a) const {
    const int64_t n = 2 * a * b_ + c_;
    // The cast cuts towards zero and the product may be slightly off, so q is an estimate until
    // the loops below have run.
    int64_t q = int64_t(double(n) * inverse_);
    int64_t r = n - q * d_;  // the remainder of the estimate
    // Brings the remainder into [0, d_), where q is the floor. With b 48 and c 1000, a = -32000
    // gives n = -3071000, the estimate -1535 and the remainder -1000; one step makes it -1536.
    for (; r < 0; r += d_) --q;
    for (; r >= d_; r -= d_) ++q;
    return int32_t(q);
  }

 private:
  int64_t b_, c_, d_;
  double inverse_;
};

}  // namespace

int TthBasePpem() { return g_basePpem; }
void SetTthBasePpem(int ppem) { g_basePpem = ppem; }

const char* TthMnemonic(int code) { return code >= 0 && code < 24 ? kMnemonics[code] : nullptr; }

// Answers how many parameters a code uses; 0 marks a code that cannot run, which CreateCommand and
// IsCommandValid refuse. The layouts are: zone alignment: point, zone; alignment: point, rounding
// mode; single link: reference, moved point, stem, mode; double link: two points, stem;
// interpolation: point, two references, mode; delta: point, amount, first and last ppem.
int TthParamCount(int code) {
  switch (code) {
    case 1:
    case 2:
    case 7:
    case 8:
      return 2;
    case 5:
    case 6:
      return 3;
    case 3:
    case 4:
    case 13:
    case 14:
    case 20:
    case 21:
    case 22:
    case 23:
      return 4;
    default:
      return 0;
  }
}

// Rounds a value in 1/64 pixel by its magnitude and puts the sign back, so that v and -v stay
// mirrored: 32 gives 64 and -32 gives -64 in mode 0. A negative mode means no rounding. For 40,
// mode 1 (down) gives 0, 2 (up) 64, 3 (pixel centre) 32, 4 (half pixels) 32 and any other mode
// (nearest) 64.
int32_t TthRound(int32_t v, int mode) {
  if (mode < 0) return v;
  const int32_t a = std::abs(v);
  int32_t r;
  switch (mode) {
    case 1:
      r = a & ~63;
      break;
    case 2:
      r = (a + 63) & ~63;
      break;
    case 3:
      r = (a & ~63) + 32;
      break;
    case 4:
      r = (a + 16) & ~31;
      break;
    default:
      r = (a + 32) & ~63;
      break;
  }
  return v < 0 ? -r : r;
}

// ---- commands ----------------------------------------------------------------

namespace {

// Blocks of deleted commands, per thread, freed when the thread ends.
class COMMAND_BLOCKS {
 public:
  ~COMMAND_BLOCKS() {
    while (first_) {
      BLOCK* next = first_->next;
      ::operator delete(first_);
      first_ = next;
    }
  }
  void* Take() {
    // Null when the list is empty; operator new then goes to the heap.
    if (!first_) return nullptr;
    BLOCK* b = first_;
    first_ = b->next;
    return b;
  }
  void Keep(void* p) {
    // The link is written into the dead command's own memory, so the list needs no storage of its
    // own. The block must be at least a pointer in size, and its old content is lost.
    auto* b = static_cast<BLOCK*>(p);
    b->next = first_;
    first_ = b;
  }

 private:
  struct BLOCK {
    BLOCK* next;
  };
  BLOCK* first_ = nullptr;
};

#if defined(__SANITIZE_ADDRESS__)
// With the address sanitizer blocks go straight back to the heap; reusing them here would hide
// accesses to deleted commands from it.
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

// Being per thread, the list needs no lock. A command deleted on another thread than the one that
// made it simply joins the deleting thread's list.
thread_local COMMAND_BLOCKS t_commandBlocks;

}  // namespace

void* TTH_BASIC_COMMAND::operator new(size_t size) {
  // A derived class with more fields inherits this operator but asks for a larger size, which the
  // kept blocks could not hold.
  if (kKeepBlocks && size == sizeof(TTH_BASIC_COMMAND))
    if (void* p = t_commandBlocks.Take()) return p;
  return ::operator new(size);
}

void TTH_BASIC_COMMAND::operator delete(void* p, size_t size) {
  if (!p) return;
  // The test must stay the same as in operator new: a block of another size on the list would
  // later be handed out as a TTH_BASIC_COMMAND.
  if (kKeepBlocks && size == sizeof(TTH_BASIC_COMMAND)) {
    t_commandBlocks.Keep(p);
    return;
  }
  ::operator delete(p);
}

// All four values are stored even when the code uses fewer; paramCount, set from the code, tells
// how many of them count.
TTH_BASIC_COMMAND::TTH_BASIC_COMMAND(int c, int p0, int p1, int p2, int p3) {
  Init(uint16_t(c), uint32_t(TthParamCount(c)));
  params[0] = p0;
  params[1] = p1;
  params[2] = p2;
  params[3] = p3;
}

// The point numbers come first among the parameters, and this is how many there are. Validation,
// offsetting and slicing rely on it; what follows is a zone, stem, mode, amount or ppem, which
// must not be treated as a point.
int TTH_BASIC_COMMAND::PointParamCount() const {
  if (code >= 3 && code <= 6) return 2;
  if (code == 13 || code == 14) return 3;
  return 1;
}

// Deltas answer false although they shift their point, so callers that care about them ask
// separately. A single link moves its second point, a double link may move both.
bool TTH_BASIC_COMMAND::MovesPoint(int p) const {
  switch (code) {
    case 1:
    case 2:
    case 7:
    case 8:
    case 13:
    case 14:
      return params[0] == p;
    case 3:
    case 4:
      return params[1] == p;
    case 5:
    case 6:
      return params[0] == p || params[1] == p;
    default:
      return false;
  }
}

// For a single link this writes: p becomes the reference and is returned, so point 0 also answers
// 0. For an interpolation it changes nothing and tells by 1 or 0 whether p is one of the two
// references.
int TTH_BASIC_COMMAND::ReferenceOp(int p) {
  if (code == 3 || code == 4) {
    params[0] = p;
    return p;
  }
  if (code == 13 || code == 14) return (params[1] == p || params[2] == p) ? 1 : 0;
  return 0;
}

// The range is not checked here; a point number that ends up outside the outline makes
// IsCommandValid refuse the command.
void TTH_BASIC_COMMAND::OffsetPoints(int n) {
  const int k = PointParamCount();
  for (int i = 0; i < k; ++i) params[i] += n;
}

// Takes the stem away from a link whose points lie at a distance that does not fit it. Horizontal
// links compare with the vertical stems, vertical links with the horizontal ones.
void TTH_BASIC_COMMAND::CheckStem(TTH_INTERPRETER& in) {
  if (code == 3 || code == 5)
    CheckStemX(in);
  else if (code == 4 || code == 6)
    CheckStemY(in);
  // Stem -2 asks for a rounded distance of at least one pixel, -1 for the plain distance. Points
  // less than 3/64 unit apart practically coincide, and -2 would push them a whole pixel apart.
  if ((code == 3 || code == 4) && params[2] == -2 && std::abs(in.BaseDistance64(params[0], params[1], code == 3)) < 3)
    params[2] = -1;
}

// The distance from a to b in font units x 64, whatever size the outline is scaled to; 0 when a
// point does not exist.
int32_t TTH_INTERPRETER::BaseDistance64(int a, int b, bool xAxis) const {
  const int n = int(baseOutline.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return 0;
  const int32_t d = xAxis ? baseOutline[b].x - baseOutline[a].x : baseOutline[b].y - baseOutline[a].y;
  // Before the first SetPPM the base outline is in font units x 64.
  if (ppm <= 0) return d;
  // Undoes the scaling to ppm, but not its rounding: at 48 ppem and 1000 units per em, 80 units
  // are 246/64 pixel and come back as 5125 instead of 5120.
  return MulDivRound(d, upm, ppm);
}

void TTH_BASIC_COMMAND::CheckStemX(TTH_INTERPRETER& in) {
  if (params[2] < 0) return;
  const int32_t d = in.BaseDistance64(params[0], params[1], true);
  if (params[2] >= int(in.baseVstems.size())) {
    params[2] = -1;
    return;
  }
  const int32_t w = in.baseVstems[params[2]] * 64;
  const int32_t ad = std::abs(d);
  // The stem goes when the larger of distance and width is more than twice the smaller. With a
  // width of 80, a distance of 160 keeps it (80 < 80 is false) and 200 drops it (80 < 120).
  // MatchStem applies the same rule.
  if (d == 0 || std::min(ad, w) < std::abs(ad - w)) params[2] = -1;
}

// The same test as CheckStemX on y, with the horizontal stems.
void TTH_BASIC_COMMAND::CheckStemY(TTH_INTERPRETER& in) {
  if (params[2] < 0) return;
  const int32_t d = in.BaseDistance64(params[0], params[1], false);
  if (params[2] >= int(in.baseHstems.size())) {
    params[2] = -1;
    return;
  }
  const int32_t w = in.baseHstems[params[2]] * 64;
  const int32_t ad = std::abs(d);
  if (d == 0 || std::min(ad, w) < std::abs(ad - w)) params[2] = -1;
}

// Moves the command's points in the interpreter's outline, in 1/64 pixel. Nothing is range checked
// here, so the command must have passed IsCommandValid first. Distances come from the scaled but
// unhinted base outline, positions from the current one, which makes the result depend on the
// commands run before.
void TTH_BASIC_COMMAND::Execute(void* context) {
  auto& in = *static_cast<TTH_INTERPRETER*>(context);
  std::vector<TTH_POINT>& pts = in.outline;
  const std::vector<TTH_POINT>& base = in.baseOutline;
  const bool xAxis = GetDirection() == 1;
  // Bit 1 marks a point as touched on x, bit 2 on y; InterpolateUntouched takes marked points as
  // fixed and moves the others.
  const uint16_t touch = xAxis ? 1 : 2;
  auto coord = [&](int p) -> int32_t& { return xAxis ? pts[p].x : pts[p].y; };
  auto orig = [&](int p) -> int32_t { return xAxis ? base[p].x : base[p].y; };
  switch (code) {
    case kTthAlignTop:
    case kTthAlignBottom: {
      const TTH_ZONE& z = code == kTthAlignTop ? in.topZones[params[1]] : in.bottomZones[params[1]];
      int32_t& y = pts[params[0]].y;
      // ScaleToPPM cuts the zone's width to whole pixels. While that is 0 the zone is flat and the
      // point goes to its position; otherwise the point is rounded on its own. A zone 15 units
      // high at 1000 units per em is flat up to 66 ppem (0.99) and no longer at 67 (1.005).
      y = z.width == 0 ? z.position : TthRound(y, 0);
      pts[params[0]].state |= 2;
      break;
    }
    case kTthAlignH:
    case kTthAlignV:
      coord(params[0]) = TthRound(coord(params[0]), params[1]);
      pts[params[0]].state |= touch;
      break;
    case kTthSingleLinkH:
    case kTthSingleLinkV: {
      const int32_t d = in.StemDistance(params[0], params[1], params[2], xAxis);
      // The unhinted distance is added to the reference where it stands now, so a reference has to
      // be placed before the links that start from it.
      coord(params[1]) = TthRound(coord(params[0]) + d, params[3]);
      pts[params[1]].state |= touch;
      break;
    }
    case kTthDoubleLinkH:
    case kTthDoubleLinkV: {
      const int a = params[0], b = params[1];
      const int32_t va = coord(a), vb = coord(b);
      const int32_t ra = TthRound(va, 0), rb = TthRound(vb, 0);
      // How far each point would move to reach the grid. The one that moves less is rounded and
      // the other is set from it.
      const int32_t ma = std::abs(ra - va), mb = std::abs(rb - vb);
      int32_t d = in.StemDistance(a, b, params[2], xAxis);
      // Without a stem the distance itself must be made whole pixels, at least one, or the second
      // point would miss the grid. With a stem StemDistance has done that already.
      if (params[2] < 0) {
        const int32_t ad = std::max<int32_t>(64, TthRound(std::abs(d), 0));
        d = d < 0 ? -ad : ad;
      }
      // On a tie the point with the lower coordinate is rounded. Example for b as anchor: points
      // at 100 and 190 round to 128 and 192, moves of 28 and 2, so b goes to 192 and, with the
      // distance 90 rounded to 64, a goes to 128.
      if (ma < mb || (ma == mb && va < vb)) {
        coord(a) = ra;
        coord(b) = ra + d;
      } else {
        coord(b) = rb;
        coord(a) = rb - d;
      }
      pts[a].state |= touch;
      pts[b].state |= touch;
      break;
    }
    case kTthInterpolateH:
    case kTthInterpolateV: {
      const int p = params[0], r1 = params[1], r2 = params[2];
      const int32_t v = coord(p), o1 = orig(r1), o2 = orig(r2), c1 = coord(r1), c2 = coord(r2);
      int32_t out = v;
      // Both references stand at their unhinted places, so the point keeps its coordinate and is
      // merely rounded.
      if (c1 == o1 && c2 == o2) {
        out = v;
      } else if (o1 == o2) {
        // References with the same unhinted coordinate leave no span to divide by. The point then
        // shifts with the second one when it lies at or above them, else with the first.
        out = v >= o1 ? v + (c2 - o1) : v + (c1 - o1);
      } else {
        // Linear, and also used beyond the references. With references at 0 and 640 moved to 0 and
        // 704, a point at 320 goes to 352.
        out = RoundHalfUp(double(v - o1) / double(o2 - o1) * double(c2 - c1) + c1);
      }
      coord(p) = TthRound(out, params[3]);
      pts[p].state |= touch;
      break;
    }
    case kTthMiddleDeltaH:
    case kTthMiddleDeltaV:
    case kTthFinalDeltaH:
    case kTthFinalDeltaV:
      // Both ends of the ppem range count.
      if (params[2] <= in.ppm && in.ppm <= params[3]) {
        // The amount is in eighths of a pixel: -3 moves the point by -24/64.
        coord(params[0]) += 8 * params[1];
        // Middle deltas run before InterpolateUntouched and must mark their point, or it would be
        // placed anew there. Final deltas run after it and need no mark.
        if (code <= kTthMiddleDeltaV) pts[params[0]].state |= touch;
      }
      break;
    default:
      break;
  }
}

// ---- interpreter ---------------------------------------------------------------

TTH_INTERPRETER::TTH_INTERPRETER() { Attach(nullptr, nullptr); }

TTH_INTERPRETER::TTH_INTERPRETER(GLYPH* g, FONT* f) { Attach(g, f); }

TTH_INTERPRETER::~TTH_INTERPRETER() = default;

// Answers null for a code without parameters. The new command is not in the program yet; the
// caller has to append or delete it.
TTH_COMMAND* TTH_INTERPRETER::CreateCommand(int code) {
  const int n = TthParamCount(code);
  if (n == 0) return nullptr;
  // Parameters a stream or text line does not give: points 0, modes and
  // stems -1.
  auto* c = new TTH_BASIC_COMMAND(code, 0, 0, -1, -1);
  const int points = c->PointParamCount();
  // The third point of an interpolation shares its slot with the stem of a link and got -1 above,
  // which is no valid point.
  for (int i = 1; i < points; ++i) c->params[i] = 0;
  return c;
}

// Ignores an index out of range. Later commands move down by one, so loops that delete run
// backwards or stay at the same index.
void TTH_INTERPRETER::DeleteCommand(int i) {
  if (i < 0 || i >= commands.count) return;
  delete commands.data[i];
  commands.RemoveAt(i, 1);
}

void TTH_INTERPRETER::Attach(GLYPH* g, FONT* f) {
  // The font goes first: InitOutline takes the depth of the phantom points from the units per em
  // set here.
  SetFont(f);
  glyph = g;
  InitOutline(nullptr);
}

void TTH_INTERPRETER::SetFont(FONT* f) {
  font = f;
  // Without a font the zones and stems stay as they are, so lists read by LoadFromTextFile are not
  // emptied.
  if (!f) {
    upm = 1000;
    return;
  }
  const auto scaled = [this](int v) { return scale == 1.0 ? v : int(RoundToLong(v * scale)); };
  upm = f->UnitsPerEm() > 0 ? scaled(f->UnitsPerEm()) : 1000;
  const TTINFO& tt = f->ttInfo;
  topZones.clear();
  bottomZones.clear();
  auto zone = [&](const auto& z) { return TTH_ZONE{int16_t(scaled(z.position)), int16_t(scaled(z.height))}; };
  for (int i = 0; i < tt.top_zones.count; ++i) topZones.push_back(zone(tt.top_zones.data[i]));
  for (int i = 0; i < tt.bottom_zones.count; ++i) bottomZones.push_back(zone(tt.bottom_zones.data[i]));
  hstems.clear();
  vstems.clear();
  for (int i = 0; i < tt.hstem_data.count; ++i) hstems.push_back(scaled(tt.hstem_data.data[i].width));
  for (int i = 0; i < tt.vstem_data.count; ++i) vstems.push_back(scaled(tt.vstem_data.data[i].width));
  // The base lists stay in font units. ScaleToPPM starts from them for each size, so the rounding
  // of one size does not carry into the next.
  baseTopZones = topZones;
  baseBottomZones = bottomZones;
  baseHstems = hstems;
  baseVstems = vstems;
}

void TTH_INTERPRETER::SetGlyph(GLYPH* g, const WEIGHTVECTOR* instance) {
  glyph = g;
  InitOutline(instance);
}

// Fills the base outline with one point per node, in font units x 64 relative to the zero point,
// so that point numbers equal node numbers.
void TTH_INTERPRETER::BuildOutlineFrom(const GLYPH* g) {
  baseOutline.clear();
  // Room for the two phantom points InitOutline appends.
  baseOutline.reserve(size_t(g->nodeCount) + 2);
  const int zx = ZeroX(), zy = ZeroY();
  // The records in order; point 0 of each is its on-curve point.
  const uint16_t* at = g->buffer;
  for (int i = 0; i < g->nodeCount && at; ++i) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    // Records vary in length. Size counts bytes while the pointer steps in 16-bit words, hence the
    // half.
    at += n->Size(g->layers) / 2;
    TTH_POINT p;
    p.x = (n->X(0, 0, g->layers) - zx) * 64;
    p.y = (n->Y(0, 0, g->layers) - zy) * 64;
    // 2 is an off-curve point, 1 an on-curve point and 17 an on-curve point with bit 16, which
    // starts a contour for InterpolateUntouched.
    p.type = n->Type() == nOFF ? 2 : n->Type() == nMOVE ? 17 : 1;
    baseOutline.push_back(p);
  }
}

void TTH_INTERPRETER::InitOutline(const WEIGHTVECTOR* instance) {
  baseOutline.clear();
  if (glyph) {
    const WEIGHTVECTOR* weights = instance;
    // Without a given instance a glyph of several layers is taken at the font's saved weights.
    if (!weights && font && glyph->layers > 1) weights = &font->savedWeights;
    std::unique_ptr<GLYPH> copy;
    const GLYPH* src = glyph;
    const bool hasComponents = glyph->components && glyph->components->count > 0;
    // The work is done on a copy, so the glyph itself stays unchanged.
    if (glyph->layers > 1 || hasComponents) {
      // One layer of the current instance; components decomposed and, with
      // them, the outline made quadratic as the TrueType file stores it.
      copy.reset(glyph->layers > 1 ? new GLYPH(*glyph, -1, weights) : new GLYPH(*glyph));
      if (hasComponents && font) {
        copy->Decompose(font->glyphs, 0);
        if (copy->HasCurves()) ConvertToQuadratic(copy.get());
      }
      src = copy.get();
    }
    BuildOutlineFrom(src);
  }
  // The phantom points lie a fiftieth of the em below the zero line, 20 units at 1000 units per
  // em.
  const int d = font ? upm / 50 : 20;
  int adv = 0;
  if (glyph) adv = PackedX(glyph->GetAdvance(0, nullptr));
  TTH_POINT p0, p1;
  p0.x = (0 - ZeroX()) * 64;
  p0.y = (-d - ZeroY()) * 64;
  // Type 17 makes each phantom point a contour of its own. Otherwise they would belong to the
  // glyph's last contour and be interpolated with it.
  p0.type = 17;
  p1 = p0;
  p1.x = (adv - ZeroX()) * 64;
  // Origin first, then advance, right after the glyph's points: with n nodes they are the points n
  // and n + 1.
  baseOutline.push_back(p0);
  baseOutline.push_back(p1);
  outline = baseOutline;
  // Kept in font units x 64 so that ScaleTo can go to another size without reading the glyph
  // again.
  unscaledOutline_ = baseOutline;
}

// The width of a stem in whole pixels at the current ppem: by the font's table of jump sizes when
// there is one, else by rounding. It is at least 1, except that an index out of range gives 0.
int TTH_INTERPRETER::StemPixels(int index, bool vertical) const {
  const std::vector<int32_t>& base = vertical ? baseVstems : baseHstems;
  if (index < 0 || index >= int(base.size())) return 0;
  const int w = base[index];
  const TTINFO_STEMRECORD* rec = nullptr;
  if (font) {
    const EXARRAY<TTINFO_STEMRECORD>& list = vertical ? font->ttInfo.vstem_data : font->ttInfo.hstem_data;
    if (index < list.count) rec = &list.data[index];
  }
  // w * ppm / upm rounded half up in integers. A width of 80 at 20 ppem and 1000 units per em
  // gives (1000 + 3200) / 2000 = 2.
  const int64_t plain = (int64_t(upm) + 2LL * w * ppm) / (2LL * upm);
  if (!rec || (rec->ppm2 == 0 && rec->ppm3 == 0)) return int(std::max<int64_t>(1, plain));
  // ppm2 to ppm5 are the first sizes with two to five pixels. With ppm2 at 20 and ppm3 at 35, 19
  // ppem gives 1 pixel, 20 to 34 give 2. From ppm5 on the rounded width counts again, but not
  // below 5.
  if (ppm < rec->ppm2) return 1;
  if (ppm < rec->ppm3) return 2;
  if (ppm < rec->ppm4) return 3;
  if (ppm < rec->ppm5) return 4;
  return int(std::max<int64_t>(5, plain));
}

// The first ppem at which the stem is two pixels wide; 0 when the font or the record is not there.
int TTH_INTERPRETER::TwoPixelPpem(int index, bool vertical) const {
  if (!font || index < 0) return 0;
  const EXARRAY<TTINFO_STEMRECORD>& list = vertical ? font->ttInfo.vstem_data : font->ttInfo.hstem_data;
  if (index >= list.count) return 0;
  return list.data[index].ppm2;
}

// Reads glyph and font afresh and scales them; a negative size keeps the current one. The scaling
// has to be last, as it starts from the unscaled outline and the base lists the two calls before
// it fill.
void TTH_INTERPRETER::SetPPM(int newPpm) {
  if (newPpm >= 0) ppm = newPpm;
  InitOutline(nullptr);
  if (font) SetFont(font);
  ScaleToPPM();
}

// The cheaper way to a further size: it reuses the unscaled outline and base lists, so glyph and
// font must not have changed since they were read.
void TTH_INTERPRETER::ScaleTo(int newPpm) {
  if (newPpm >= 0) ppm = newPpm;
  ScaleToPPM();
}

void TTH_INTERPRETER::ScaleToPPM() {
  const int p = ppm;
  if (upm > 0) {
    const MULDIVROUND scale(p, upm);
    outline.resize(unscaledOutline_.size());
    for (size_t i = 0; i < outline.size(); ++i) {
      // Copying the unscaled point also brings back its unmarked state, so touches of an earlier
      // run do not remain.
      TTH_POINT pt = unscaledOutline_[i];
      pt.x = scale(pt.x);
      pt.y = scale(pt.y);
      outline[i] = pt;
    }
  } else {
    outline = unscaledOutline_;
    for (TTH_POINT& pt : outline) {
      pt.x = MulDivRound(pt.x, p, upm);
      pt.y = MulDivRound(pt.y, p, upm);
    }
  }
  // The scaled outline before any hint, against which commands and InterpolateUntouched measure.
  baseOutline = outline;
  topZones = baseTopZones;
  bottomZones = baseBottomZones;
  const int nb = int(bottomZones.size());
  auto scaleZone = [&](TTH_ZONE& z, int number) {
    const int32_t pos64 = int32_t(z.position) * 64;
    // The magnitude is scaled and the sign put back, because MulDivRound alone sends ties towards
    // +infinity and would treat a zone below zero differently from its mirror image above.
    const int32_t scaled = TthRound(MulDivRound(std::abs(pos64), p, upm), 0);
    int32_t v = pos64 < 0 ? -scaled : scaled;
    if (font) {
      const int k = font->ttInfo.FindDelta(number, p);
      // Zone deltas are eighths of a pixel, and the sum is rounded to a whole pixel again. From
      // 640, a delta of 4 gives 672 and then 704, while 3 gives 664 and falls back to 640.
      if (k >= 0) v += 8 * font->ttInfo.zone_deltas.data[k].delta;
    }
    z.position = int16_t(TthRound(v, 0));
    // From here on the position is in 1/64 pixel but the width in whole pixels, cut down; Execute
    // tests that width for 0.
    z.width = int16_t(int64_t(std::abs(int(z.width))) * p / upm);
  };
  for (int i = 0; i < nb; ++i) scaleZone(bottomZones[i], i);
  // Zone numbers run through the bottom zones first and go on with the top zones, for the zone
  // deltas as in FindZone.
  for (int i = 0; i < int(topZones.size()); ++i) scaleZone(topZones[i], nb + i);
  hstems = baseHstems;
  vstems = baseVstems;
  // The scaled stems are whole pixels, not 1/64; StemDistance multiplies them by 64.
  for (int i = 0; i < int(hstems.size()); ++i) hstems[i] = StemPixels(i, false);
  for (int i = 0; i < int(vstems.size()); ++i) vstems[i] = StemPixels(i, true);
}

// The signed distance a link keeps between its points, in 1/64 pixel, with the sign of the
// unhinted distance so that the points do not change sides.
int32_t TTH_INTERPRETER::StemDistance(int from, int to, int stem, bool xAxis) const {
  const int32_t od = xAxis ? baseOutline[to].x - baseOutline[from].x : baseOutline[to].y - baseOutline[from].y;
  const int32_t a = std::abs(od);
  const int32_t r = std::max<int32_t>(64, TthRound(a, 0));
  int32_t d;
  const std::vector<int32_t>& px = xAxis ? vstems : hstems;
  // The stem's pixels count while they are less than 69/64 pixel from the unhinted distance. With
  // a stem of 2 pixels, 130 becomes 128; 250 is 122 away and is rounded by itself to 256. Stem -2
  // always rounds like that, -1 leaves the distance as it is.
  if (stem >= 0 && stem < int(px.size()) && std::abs(a - 64 * px[stem]) < 69)
    d = 64 * px[stem];
  else if (stem >= 0 || stem == -2)
    d = r;
  else
    d = a;
  return od < 0 ? -d : d;
}

// Checks what Execute uses as an index: points, zones and stems. The phantom points are part of
// the outline and valid. Negative stems pass, as they select a way of measuring; modes and ppem
// ranges need no check.
bool TTH_INTERPRETER::IsCommandValid(const TTH_BASIC_COMMAND& c) const {
  const int n = int(outline.size());
  if (TthParamCount(c.code) == 0) return false;
  const int points = c.PointParamCount();
  for (int i = 0; i < points; ++i)
    if (c.params[i] < 0 || c.params[i] >= n) return false;
  if (c.code == kTthAlignTop && (c.params[1] < 0 || c.params[1] >= int(topZones.size()))) return false;
  if (c.code == kTthAlignBottom && (c.params[1] < 0 || c.params[1] >= int(bottomZones.size()))) return false;
  if (c.IsLink() && c.params[2] >= 0) {
    const bool x = c.code == kTthSingleLinkH || c.code == kTthDoubleLinkH;
    if (c.params[2] >= int(x ? vstems.size() : hstems.size())) return false;
  }
  return true;
}

int TTH_INTERPRETER::DropInvalidCommands() {
  int dropped = 0;
  for (int i = 0; i < commands.count;) {
    const TTH_BASIC_COMMAND& c = *Command(i);
    if (IsCommandValid(c)) {
      ++i;
      continue;
    }
    // i + dropped is the command's place before anything was dropped. When commands 2 and 3 both
    // go, i stays 2 but the problems name 2 and 3.
    problems.push_back({IDS_TTH_BAD_INDEX, i + dropped, c.GetDirection()});
    DeleteCommand(i);
    ++dropped;
  }
  return dropped;
}

// Runs a single command on the outline as it stands, without scaling; answers false when the index
// or the command is not valid.
bool TTH_INTERPRETER::RunCommand(int i) {
  if (i < 0 || i >= commands.count || !IsCommandValid(*Command(i))) return false;
  Command(i)->Execute(this);
  return true;
}

// A full run: the glyph and font are read afresh, so changes to them since the last run are taken
// in.
void TTH_INTERPRETER::RunProgram(int atPpm, bool sort) {
  problems.clear();
  if (sort) SortProgram();
  SetPPM(atPpm);
  RunScaled();
}

// As RunProgram, but from the outline read last; meant for running through sizes of an unchanged
// glyph.
void TTH_INTERPRETER::RunProgramAgain(int atPpm, bool sort) {
  problems.clear();
  if (sort) SortProgram();
  ScaleTo(atPpm);
  RunScaled();
}

// Runs the x commands alone and leaves out InterpolateUntouched, so points no command moves stay
// at their scaled places. Enough where hinted points such as the phantom points are wanted.
void TTH_INTERPRETER::RunProgramAgainOnX(int atPpm, bool sort) {
  problems.clear();
  if (sort) SortProgram();
  ScaleTo(atPpm);
  DropInvalidCommands();
  for (int i = 0; i < commands.count; ++i)
    if (Command(i)->code < 22 && Command(i)->GetDirection() == 1) Command(i)->Execute(this);
  for (int i = 0; i < commands.count; ++i)
    if (Command(i)->code >= 22 && Command(i)->GetDirection() == 1) Command(i)->Execute(this);
}

// Needs a freshly scaled outline. Commands below code 22 come first, then the untouched points
// follow the touched ones, and the final deltas come last: applied earlier, their shift would be
// overwritten, as they do not mark their point.
void TTH_INTERPRETER::RunScaled() {
  DropInvalidCommands();
  for (int i = 0; i < commands.count; ++i)
    if (Command(i)->code < 22) Command(i)->Execute(this);
  InterpolateUntouched(true);
  InterpolateUntouched(false);
  for (int i = 0; i < commands.count; ++i)
    if (Command(i)->code >= 22) Command(i)->Execute(this);
}

// As RunProgramAgainOnX, with the program left in its present order.
void TTH_INTERPRETER::RunHorizontalCommands(int atPpm) {
  problems.clear();
  if (atPpm >= 0) ppm = atPpm;
  ScaleToPPM();
  DropInvalidCommands();
  for (int i = 0; i < commands.count; ++i)
    if (Command(i)->code < 22 && Command(i)->GetDirection() == 1) Command(i)->Execute(this);
  for (int i = 0; i < commands.count; ++i)
    if (Command(i)->code >= 22 && Command(i)->GetDirection() == 1) Command(i)->Execute(this);
}

void TTH_INTERPRETER::HorizontalSlice(const std::vector<int>& wanted, std::vector<int>* sliceCommands,
                                      std::vector<int>* slicePoints, std::vector<int>* sliceStems) const {
  // Going back from the last command run, a command that writes a point
  // still wanted is kept; before it the points it reads are wanted, and
  // those it only writes are not (their earlier values do not matter). A
  // link writes its second point from the first; an alignment, a delta and
  // a double link write the points they read; an interpolation writes its
  // point from it and the two references.
  static thread_local std::vector<int> order;
  // The order of a horizontal run: commands below 22 first, the final deltas after them, each
  // group as it stands in the program.
  order.clear();
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < commands.count; ++i)
      if ((Command(i)->code >= 22) == (pass == 1) && Command(i)->GetDirection() == 1) order.push_back(i);
  static thread_local std::vector<char> needed, named;
  // needed marks points whose value at this moment of the way back still matters; named collects
  // all points that must be scaled, and a point in it stays in it.
  needed.assign(outline.size(), 0);
  named.assign(outline.size(), 0);
  auto valid = [&](int p) { return p >= 0 && p < int(needed.size()); };
  for (int p : wanted)
    if (valid(p)) needed[size_t(p)] = named[size_t(p)] = 1;
  sliceCommands->clear();
  for (size_t k = order.size(); k-- > 0;) {
    const TTH_BASIC_COMMAND& c = *Command(order[k]);
    const int* p = c.params;
    const bool link = c.code == kTthSingleLinkH, twice = c.code == kTthDoubleLinkH;
    const int written[2] = {link ? p[1] : p[0], twice ? p[1] : -1};
    bool keep = false;
    for (int w : written) keep = keep || (valid(w) && needed[size_t(w)]);
    if (!keep) continue;
    // The link sets this point whatever it was before, so earlier commands that write it no longer
    // matter. It must be cleared before the loop marks the points read.
    if (link && valid(p[1])) needed[size_t(p[1])] = 0;
    const int n = c.PointParamCount();
    for (int j = 0; j < n; ++j) {
      if (!valid(p[j])) continue;
      named[size_t(p[j])] = 1;
      if (!(link && j == 1)) needed[size_t(p[j])] = 1;
    }
    sliceCommands->push_back(order[k]);
  }
  // They were collected from the last to the first but have to run forwards.
  std::reverse(sliceCommands->begin(), sliceCommands->end());
  slicePoints->clear();
  for (size_t q = 0; q < named.size(); ++q)
    if (named[q]) slicePoints->push_back(int(q));
  sliceStems->clear();
  for (int i : *sliceCommands) {
    const TTH_BASIC_COMMAND& c = *Command(i);
    // The stems the kept commands use, without repeats, are the ones RunHorizontalSlice has to
    // work out for a size.
    const int stem = c.StemParam() >= 0 ? c.params[c.StemParam()] : -1;
    if (stem >= 0 && stem < int(vstems.size()) &&
        std::find(sliceStems->begin(), sliceStems->end(), stem) == sliceStems->end())
      sliceStems->push_back(stem);
  }
}

// Expects the lists HorizontalSlice made from the present program, with invalid commands dropped
// before; the indices would be wrong after any later change of the commands. Points outside the
// slice keep the coordinates of the size before.
void TTH_INTERPRETER::RunHorizontalSlice(int atPpm, const std::vector<int>& sliceCommands,
                                         const std::vector<int>& slicePoints, const std::vector<int>& sliceStems) {
  problems.clear();
  if (atPpm >= 0) ppm = atPpm;
  // The divisor 1 merely keeps the constructor from dividing by zero; without valid units per em
  // the loop uses MulDivRound instead.
  const MULDIVROUND scale(ppm, upm > 0 ? upm : 1);
  for (int p : slicePoints) {
    const int32_t u = unscaledOutline_[size_t(p)].x;
    const int32_t x = upm > 0 ? scale(u) : MulDivRound(u, ppm, upm);
    // Both outlines need the new size: commands move the current one and measure in the base one.
    outline[size_t(p)].x = baseOutline[size_t(p)].x = x;
  }
  for (int i : sliceStems) vstems[size_t(i)] = StemPixels(i, true);
  for (int i : sliceCommands) Command(i)->Execute(this);
}

// Moves the points no command touched on this axis along with their touched neighbours on the
// contour, so the outline keeps its shape between hinted points.
void TTH_INTERPRETER::InterpolateUntouched(bool xAxis) {
  const uint16_t bit = xAxis ? 1 : 2;
  const int n = int(outline.size());
  auto cur = [&](int p) -> int32_t& { return xAxis ? outline[p].x : outline[p].y; };
  auto org = [&](int p) { return xAxis ? baseOutline[p].x : baseOutline[p].y; };
  // Places p by the touched points a and b: between their unhinted coordinates in proportion,
  // outside them by the shift of the nearer one. With 100 and 300 moved to 128 and 320, 200 goes
  // to 224, 50 to 78 and 350 to 370.
  auto place = [&](int p, int a, int b) {
    const int32_t v = org(p), o1 = org(a), o2 = org(b), c1 = cur(a), c2 = cur(b);
    // No span to divide by, which is also the case when a and b are the same point; p is then
    // shifted whole.
    if (o1 == o2) {
      cur(p) = v >= o2 ? v + (c2 - o2) : v + (c1 - o2);
      return;
    }
    const int32_t lo = std::min(o1, o2), hi = std::max(o1, o2);
    if (v >= lo && v <= hi) {
      cur(p) = RoundHalfUp(double(v - o1) / double(o2 - o1) * double(c2 - c1) + c1);
    } else if (v < lo) {
      cur(p) = v + (o1 < o2 ? c1 - o1 : c2 - o2);
    } else {
      cur(p) = v + (o1 > o2 ? c1 - o1 : c2 - o2);
    }
  };
  int start = 0;
  while (start < n) {
    int end = start + 1;
    while (end < n && !(outline[end].type & 16)) ++end;
    // Touched points of the contour [start, end).
    static thread_local std::vector<int> touched;
    touched.clear();
    for (int p = start; p < end; ++p)
      if (outline[p].state & bit) touched.push_back(p);
    // A contour without a touched point keeps its scaled coordinates.
    if (!touched.empty()) {
      const int f = touched.front(), l = touched.back();
      // The points before the first and after the last touched one lie between these two across
      // the contour's closing. With a single touched point both are the same and the whole contour
      // shifts with it.
      for (int p = start; p < f; ++p) place(p, l, f);
      for (int p = l + 1; p < end; ++p) place(p, l, f);
      for (size_t k = 0; k + 1 < touched.size(); ++k)
        for (int p = touched[k] + 1; p < touched[k + 1]; ++p) place(p, touched[k], touched[k + 1]);
    }
    start = end;
  }
}

// Replaces the program by the commands stored in g; a null glyph leaves it as it is, and a
// negative instruction length is read as none.
void TTH_INTERPRETER::LoadGlyphCommands(GLYPH* g) {
  if (!g) return;
  commands.DeleteAll();
  TTH_COMMANDLIST::Parse(*this, g->instructions, g->instructionLength > 0 ? uint32_t(g->instructionLength) : 0, 0);
  value1 = value2 = 0;
}

// ---- editing and queries ----------------------------------------------------------

void TTH_INTERPRETER::ResetFinalDeltas() {
  // Backwards, so that a deletion moves only commands already looked at; the two resets below do
  // the same.
  for (int i = commands.count - 1; i >= 0; --i)
    if (Command(i)->code == 22 || Command(i)->code == 23) DeleteCommand(i);
}

void TTH_INTERPRETER::ResetAllDeltas() {
  for (int i = commands.count - 1; i >= 0; --i)
    if (Command(i)->IsDelta()) DeleteCommand(i);
}

void TTH_INTERPRETER::ResetProgram(int direction) {
  for (int i = commands.count - 1; i >= 0; --i)
    if (Command(i)->GetDirection() == direction) DeleteCommand(i);
}

// The index of the stem nearest to a distance in font units, or -1. The first of equally near ones
// wins: 90 with stems 80 and 100 takes 80. The distance should not be negative, since the search
// compares it with its sign.
int TTH_INTERPRETER::MatchStem(int distance, bool xAxis) const {
  const std::vector<int32_t>& list = xAxis ? baseVstems : baseHstems;
  int best = -1;
  for (int i = 0; i < int(list.size()); ++i)
    if (best < 0 || std::abs(list[i] - distance) < std::abs(list[best] - distance)) best = i;
  if (best < 0) return -1;
  const int d = std::abs(distance), w = list[best];
  // Even the nearest stem is refused when one value is more than twice the other, as in
  // CheckStemX.
  if (d == 0 || std::min(d, w) < std::abs(d - w)) return -1;
  return best;
}

void TTH_INTERPRETER::ReassignStems() {
  for (int i = 0; i < commands.count; ++i) {
    TTH_BASIC_COMMAND& c = *Command(i);
    // Negative stems are a chosen way of measuring, not an assignment, and stay.
    if (!c.IsLink() || c.params[2] < 0) continue;
    const bool x = c.code == kTthSingleLinkH || c.code == kTthDoubleLinkH;
    const int a = c.params[0], b = c.params[1];
    int dist;
    // The nodes give the exact distance in font units. Phantom points are not nodes, so links to
    // them take the distance from the base outline.
    if (glyph && a >= 0 && b >= 0 && a < glyph->nodeCount && b < glyph->nodeCount) {
      const NODE* na = glyph->GetNode(a);
      const NODE* nb = glyph->GetNode(b);
      const int ka = 0, kb = 0;
      dist = x ? nb->X(kb, 0, glyph->layers) - na->X(ka, 0, glyph->layers)
               : nb->Y(kb, 0, glyph->layers) - na->Y(ka, 0, glyph->layers);
    } else {
      dist = MulDivRound(BaseDistance64(a, b, x), 1, 64);
    }
    c.params[2] = MatchStem(std::abs(dist), x);
  }
}

void TTH_INTERPRETER::ConvertAlignsToZones() {
  const int n = int(baseOutline.size());
  for (int i = 0; i < commands.count; ++i) {
    TTH_BASIC_COMMAND& c = *Command(i);
    if (c.code != kTthAlignTop && c.code != kTthAlignBottom) continue;
    const int p = c.params[0];
    int y = 0;
    // Back from 1/64 pixel to font units, as the base zones are. Phantom points and points out of
    // range count as y 0.
    if (p >= 0 && p < n - 2) y = ppm > 0 ? int(int64_t(baseOutline[p].y) * upm / ppm / 64) : baseOutline[p].y / 64;
    int found = -1;
    const std::vector<TTH_ZONE>& list = c.code == kTthAlignTop ? baseTopZones : baseBottomZones;
    for (int k = 0; k < int(list.size()) && found < 0; ++k) {
      // A top zone reaches up from its position, a bottom zone down from it; both ends belong to
      // the zone and the first that fits is taken.
      const int lo = c.code == kTthAlignTop ? list[k].position : list[k].position - list[k].width;
      const int hi = c.code == kTthAlignTop ? list[k].position + list[k].width : list[k].position;
      if (y >= lo && y <= hi) found = k;
    }
    if (found >= 0) {
      c.params[1] = found;
    } else {
      // A point in no zone gets a plain vertical alignment instead. The new command takes the slot
      // before the old one is freed, so the list holds no dead pointer; p was copied earlier for
      // this reason.
      commands.data[i] = new TTH_COMMAND_ALIGNV(p, 0);
      delete &c;
    }
  }
}

// The number of the zone y lies in, with 2 units of tolerance at both ends, or -1. Bottom zones
// are tried first and win an overlap; top zones follow in number, so with 3 bottom zones the first
// top zone is 3.
int TTH_INTERPRETER::FindZone(int y) const {
  for (int k = 0; k < int(baseBottomZones.size()); ++k) {
    const TTH_ZONE& z = baseBottomZones[k];
    if (y >= z.position - z.width - 2 && y <= z.position + 2) return k;
  }
  for (int k = 0; k < int(baseTopZones.size()); ++k) {
    const TTH_ZONE& z = baseTopZones[k];
    if (y >= z.position - 2 && y <= z.position + z.width + 2) return int(baseBottomZones.size()) + k;
  }
  return -1;
}

// The first command other than `excluded` that places the point in this direction, or -1. Deltas
// do not count, because MovesPoint leaves them out.
int TTH_INTERPRETER::FindMover(int direction, int excluded, int point) const {
  for (int i = 0; i < commands.count; ++i)
    if (i != excluded && Command(i)->GetDirection() == direction && Command(i)->MovesPoint(point)) return i;
  return -1;
}

int TTH_INTERPRETER::FindAlign(bool horizontal, int point) const {
  for (int i = 0; i < commands.count; ++i) {
    const TTH_BASIC_COMMAND& c = *Command(i);
    if (c.params[0] != point) continue;
    // Vertically an alignment to a zone, code 1 or 2, counts as well as a plain one.
    if (horizontal ? c.code == kTthAlignH : (c.code == kTthAlignV || c.code == 1 || c.code == 2)) return i;
  }
  return -1;
}

// Compares the first, third and fourth parameter but not the second: a delta is found by its point
// and ppem range whatever its amount.
int TTH_INTERPRETER::FindCommand(int code, int point, int firstPpem, int lastPpem) const {
  for (int i = 0; i < commands.count; ++i) {
    const TTH_BASIC_COMMAND& c = *Command(i);
    if (c.code == code && c.params[0] == point && c.params[2] == firstPpem && c.params[3] == lastPpem) return i;
  }
  return -1;
}

bool TTH_INTERPRETER::HasVerticalCommands() const {
  for (int i = 0; i < commands.count; ++i)
    if (Command(i)->IsVertical()) return true;
  return false;
}

bool TTH_INTERPRETER::TouchesPhantomPoints() const {
  const int n = int(baseOutline.size());
  if (n < 2) return false;
  for (int i = 0; i < commands.count; ++i) {
    const TTH_BASIC_COMMAND& c = *Command(i);
    for (int p = n - 2; p < n; ++p) {
      // MovesPoint does not report deltas, so those on x are asked for here; deltas on y cannot
      // change the advance width.
      if ((c.code == 20 || c.code == 22) && c.params[0] == p) return true;
      if (c.MovesPoint(p)) return true;
    }
  }
  return false;
}

// The box of the glyph's points as they stand, off-curve points included and phantom points left
// out.
void TTH_INTERPRETER::OutlineBounds(int32_t box[4]) const {
  box[0] = box[1] = INT32_MAX;
  box[2] = box[3] = INT32_MIN;
  for (int i = 0; i < GlyphPointCount(); ++i) {
    box[0] = std::min(box[0], outline[i].x);
    box[1] = std::min(box[1], outline[i].y);
    box[2] = std::max(box[2], outline[i].x);
    box[3] = std::max(box[3], outline[i].y);
  }
  // Without points the box would keep the extreme start values.
  if (GlyphPointCount() == 0) box[0] = box[1] = box[2] = box[3] = 0;
}

// ---- hinting text file ------------------------------------------------------------

int TTH_INTERPRETER::SaveToTextFile(const char* path) const {
  FILE* f = std::fopen(path, "w");
  if (!f) return -1;
  // Before the first scaling the outline is in font units x 64; with p equal to upm the conversion
  // then leaves the units alone.
  const int p = ppm > 0 ? ppm : upm;
  auto units = [&](int32_t v) {
    const int32_t px = MulDivRound(v, 1, 64);
    return MulDivRound(px, upm, p);
  };
  // The count includes the two phantom points. LoadFromTextFile reads the sections by their order,
  // so that order must stay the same in both.
  std::fprintf(f, "%d POINTS\n", int(baseOutline.size()));
  for (const TTH_POINT& pt : baseOutline) std::fprintf(f, "%d %d %d\n", units(pt.x), units(pt.y), pt.type);
  std::fprintf(f, "\n%d BOTTOMZONES\n", int(baseBottomZones.size()));
  for (const TTH_ZONE& z : baseBottomZones) std::fprintf(f, "%d %d\n", z.position, z.width);
  std::fprintf(f, "\n%d TOPZONES\n", int(baseTopZones.size()));
  for (const TTH_ZONE& z : baseTopZones) std::fprintf(f, "%d %d\n", z.position, z.width);
  std::fprintf(f, "\n%d HSTEMS\n", int(baseHstems.size()));
  for (int32_t w : baseHstems) std::fprintf(f, "%d\n", w);
  std::fprintf(f, "\n%d VSTEMS\n", int(baseVstems.size()));
  for (int32_t w : baseVstems) std::fprintf(f, "%d\n", w);
  std::fprintf(f, "\n%d PROGRAM\n", commands.count);
  for (int i = 0; i < commands.count; ++i) {
    const TTH_BASIC_COMMAND& c = *Command(i);
    std::string m = TthMnemonic(c.code);
    for (char& ch : m) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    std::fputs(m.c_str(), f);
    for (uint32_t k = 0; k < c.paramCount; ++k) std::fprintf(f, " %d", c.params[k]);
    std::fputc('\n', f);
  }
  // fclose writes out what is still buffered and can fail itself, on a full disk for example, so
  // both results count.
  const bool ok = std::ferror(f) == 0;
  return (std::fclose(f) == 0 && ok) ? 0 : -1;
}

namespace {

// The words of a hinting text file, read as fscanf's "%d" and "%s" would
// read them, but without overflow: a number beyond 64 bits reads as the
// nearest 64-bit value, which every range check refuses. LastNumber() is
// the number as the file spells it.
class HintingTextWords {
 public:
  // Keeps a reference: the text must outlive this object.
  explicit HintingTextWords(const std::string& text) : text_(text) {}
  bool Number(long long* value) {
    Skip();
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(start, &end, 10);
    // No number here: the position stays before the word, which can still be read by Word.
    if (end == start) return false;
    last_.assign(start, size_t(end - start));
    at_ += size_t(end - start);
    *value = v;
    return true;
  }
  const std::string& LastNumber() const { return last_; }
  // A word of at most `limit` characters (more are left for the next read,
  // as a field width does).
  bool Word(std::string* word, size_t limit) {
    Skip();
    const size_t start = at_;
    while (at_ < text_.size() && at_ - start < limit && !std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    word->assign(text_, start, at_ - start);
    return at_ > start;
  }
  // The line the next word stands on, from 1.
  int Line() {
    // Skips white space first; otherwise the line end behind the last word would make this the
    // line before.
    Skip();
    return 1 + int(std::count(text_.begin(), text_.begin() + long(at_), '\n'));
  }

 private:
  void Skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  const std::string& text_;
  size_t at_ = 0;
  std::string last_;
};

// A hinting text file holds glyph coordinates and zones in font units,
// which TrueType keeps in 16 bits.
constexpr long long kHintingUnitMin = INT16_MIN, kHintingUnitMax = INT16_MAX;
// Such a file holds a few lines a point and a command: megabytes are more
// than any glyph's.
constexpr size_t kHintingTextFileLimit = size_t(16) << 20;

}  // namespace

// Answers 0 when the file was read, also when it ends or stops matching early; then what was read
// so far stays. -1 means the file could not be read, -2 an unknown mnemonic, -3 one without a
// runnable command, -4 a number out of range. `why` is filled for -1 and -4.
int TTH_INTERPRETER::LoadFromTextFile(const char* path, std::string* why) {
  std::string text, reason;
  if (!path || !vx::ReadUserFile(path, &text, &reason, kHintingTextFileLimit)) {
    if (why) *why = std::string(path ? path : "") + ": " + reason;
    return -1;
  }
  HintingTextWords words(text);
  // A number outside [low, high] stops the read with -4.
  int refused = 0;
  // The check follows each number's read, so the number it names is the last read.
  auto inRange = [&](long long v, long long low, long long high, const char* what, int line) {
    if (v >= low && v <= high) return true;
    if (why)
      *why = std::string(path) + ": line " + std::to_string(line) + ": the " + what + " " + words.LastNumber() +
             " lies outside " + std::to_string(low) + " to " + std::to_string(high);
    refused = -4;
    return false;
  };
  long long count = 0;
  std::string word;
  // A section starts with a count and a word; the word is not compared with the expected title.
  auto header = [&]() { return words.Number(&count) && words.Word(&word, 63) && count >= 0; };
  // Up to here nothing of the interpreter has changed.
  if (!header()) return 0;
  baseOutline.clear();
  for (long long i = 0; i < count; ++i) {
    // Taken before the numbers are read, so a message names the line on which the record starts.
    const int line = words.Line();
    long long x = 0, y = 0, t = 0;
    if (!words.Number(&x) || !inRange(x, kHintingUnitMin, kHintingUnitMax, "x coordinate", line) || !words.Number(&y) ||
        !inRange(y, kHintingUnitMin, kHintingUnitMax, "y coordinate", line) || !words.Number(&t) ||
        !inRange(t, INT_MIN, INT_MAX, "point type", line))
      break;
    TTH_POINT p;
    p.x = int32_t(x) * 64;
    p.y = int32_t(y) * 64;
    p.type = uint16_t(t);
    baseOutline.push_back(p);
  }
  outline = baseOutline;
  if (refused) return refused;
  auto readZones = [&](std::vector<TTH_ZONE>& list) {
    list.clear();
    if (!header()) return false;
    for (long long i = 0; i < count; ++i) {
      const int line = words.Line();
      long long a = 0, b = 0;
      if (!words.Number(&a) || !inRange(a, kHintingUnitMin, kHintingUnitMax, "zone position", line) ||
          !words.Number(&b) || !inRange(b, kHintingUnitMin, kHintingUnitMax, "zone width", line))
        return false;
      list.push_back({int16_t(a), int16_t(b)});
    }
    return true;
  };
  auto readStems = [&](std::vector<int32_t>& list) {
    list.clear();
    if (!header()) return false;
    for (long long i = 0; i < count; ++i) {
      const int line = words.Line();
      long long w = 0;
      if (!words.Number(&w) || !inRange(w, kHintingUnitMin, kHintingUnitMax, "stem width", line)) return false;
      list.push_back(int32_t(w));
    }
    return true;
  };
  // Stops at the first section that fails; the lists after it keep what they held.
  bool ok = readZones(baseBottomZones) && readZones(baseTopZones) && readStems(baseHstems) && readStems(baseVstems);
  bottomZones = baseBottomZones;
  topZones = baseTopZones;
  hstems = baseHstems;
  vstems = baseVstems;
  commands.DeleteAll();
  if (refused) return refused;
  if (!ok || !header()) return 0;
  for (long long i = 0; i < count; ++i) {
    std::string m;
    const int line = words.Line();
    if (!words.Word(&m, 31)) break;
    // SaveToTextFile writes the mnemonics in capitals, the table has them in small letters.
    for (char& c : m) c = char(std::tolower(static_cast<unsigned char>(c)));
    int code = -1;
    for (int k = 0; k < 24 && code < 0; ++k)
      if (m == kMnemonics[k]) code = k;
    // The commands read before this one stay in the program.
    if (code < 0) return -2;
    auto* c = static_cast<TTH_BASIC_COMMAND*>(CreateCommand(code));
    if (!c) return -3;
    for (uint32_t k = 0; k < c->paramCount; ++k) {
      long long v = 0;
      // A line with fewer numbers is accepted: the parameters left keep the defaults of
      // CreateCommand.
      if (!words.Number(&v)) break;
      if (!inRange(v, INT_MIN, INT_MAX, "command parameter", line)) {
        // Not appended yet, so the command still belongs to this function.
        delete c;
        return refused;
      }
      c->params[k] = int32_t(v);
    }
    Append(c);
  }
  return 0;
}
