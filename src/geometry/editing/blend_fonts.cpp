#include "geometry/editing/blend_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "base/name_chars.h"
#include "base/ref_string.h"
#include "base/text_utils.h"
#include "geometry/boolean/blend_contours.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/quality/master_layers.h"
#include "geometry/quality/outline_optimizer.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/seac_data.h"

namespace {

constexpr uint16_t kMarkBlended = 100, kMarkComponentsMatched = 170, kMarkNotMatched = 245;

// a + (b - a) x t rounded as the whole blend rounds: half-way values go down.
int BlendRound(int a, int b, double t) { return a + int(std::ceil((b - a) * t - 0.5)); }

const char* GlyphName(const FONT& font, int index) {
  const GLYPH* glyph = font.GetGlyph(index);
  return glyph && glyph->name && *glyph->name ? glyph->name : nullptr;
}

// The component order by the names of the referred glyphs: records whose
// glyph or name is missing first, then shorter names, then by bytes.
void SortComponentsByName(const FONT& font, EXARRAY<SEACDATA>& components) {
  std::stable_sort(components.data, components.data + components.count, [&](const SEACDATA& x, const SEACDATA& y) {
    const char* a = GlyphName(font, x.index);
    const char* b = GlyphName(font, y.index);
    if (!a || !b) return !a && b;
    const size_t la = std::strlen(a), lb = std::strlen(b);
    return la != lb ? la < lb : std::strcmp(a, b) < 0;
  });
}

bool SameComponentNames(const FONT& firstFont, const GLYPH& a, const FONT& secondFont, const GLYPH& b) {
  for (int k = 0; k < a.components->count; ++k) {
    const char* x = GlyphName(firstFont, a.components->data[k].index);
    const char* y = GlyphName(secondFont, b.components->data[k].index);
    if (!x || !y || std::strcmp(x, y) != 0) return false;
  }
  return true;
}

// One kerning pair kept by the right-hand glyph's name until every result
// glyph is in the destination.
struct NamedPair {
  std::string right;
  int16_t first = 0, second = 0;
};

// The pairs of a whose right-hand glyphs b kerns with too (paired by name).
std::vector<NamedPair> PairedKerning(const FONT& firstFont, const GLYPH& a, const FONT& secondFont, const GLYPH& b) {
  std::vector<NamedPair> pairs;
  for (int p = 0; p < a.KerningPairCount(); ++p) {
    const char* name = GlyphName(firstFont, a.kernRight.data[p]);
    int other = -1;
    if (!name || !secondFont.FindGlyphByName(name, &other, 1)) continue;
    const int q = b.FindKerningPair(other);
    if (q < 0) continue;
    pairs.push_back({name, int16_t(a.GetKerningValue(p, 0, nullptr)), int16_t(b.GetKerningValue(q, 0, nullptr))});
  }
  return pairs;
}

struct ResultGlyph {
  int index = -1;
  std::vector<NamedPair> kerning;
  bool components = false;  // its components still refer to the second font
};

class Blender {
 public:
  Blender(const FONT& first, const FONT& second, FONT& dest, const BLENDFONTSPARAMS& params)
      : first_(first), second_(second), dest_(dest), params_(params) {
    t_ = params.horizontal;
    u_ = params.vertical;
    scale_ = double(first.UnitsPerEm()) / std::max(1, second.UnitsPerEm());
    optimizer_.snapRatio = 0.0;
    optimizer_.mergeTolerance = 8.0;
    optimizer_.probeTolerance = 3;
  }

  // False when the glyph took no part (no progress step).
  bool Glyph(int i, BLENDFONTSRESULT& result);
  void Finish();

 private:
  bool InScope(const char* name) const;
  void PrepareOutline(GLYPH& g, double scale) const;
  bool BlendModeOne(GLYPH& a, GLYPH& b, bool componentsMatched, ResultGlyph& record);
  bool BlendModeZero(const GLYPH& A, GLYPH& a, GLYPH& b, bool componentsMatched, ResultGlyph& record);
  void BlendNodes(GLYPH& r, const GLYPH& a, const GLYPH& b) const;

  const FONT& first_;
  const FONT& second_;
  FONT& dest_;
  const BLENDFONTSPARAMS& params_;
  double t_ = 0.5, u_ = 0.5, scale_ = 1.0;
  OUTLINE_OPTIMIZER optimizer_;
  std::vector<ResultGlyph> results_;
};

bool Blender::InScope(const char* name) const {
  if (params_.mode != 0 || !params_.destination || !params_.scope) return true;
  int index = -1;
  if (!dest_.FindGlyphByName(name, &index, 1) || index < 0) return false;
  const size_t word = size_t(index) / 32;
  return word < params_.scope->size() && ((*params_.scope)[word] >> (index % 32) & 1u);
}

void Blender::PrepareOutline(GLYPH& g, double scale) const {
  if (scale != 1.0) {
    // The outline and its hints only: component shifts stay as stored.
    std::vector<uint32_t> shifts;
    if (g.components)
      for (int k = 0; k < g.components->count; ++k) shifts.push_back(g.components->data[k].shift[0]);
    g.Transform(0, scale, scale, 0, 1);
    for (size_t k = 0; k < shifts.size(); ++k) g.components->data[k].shift[0] = shifts[k];
  }
  const bool quadratic = g.HasOffCurvePoints();
  if (quadratic) ConvertToCubic(&g);
  CorrectDirections(&g, 0);
  // The caches go, not the hint replacement, which the turned contours kept
  // on their nodes (the cubic nodes of a quadratic outline have no table).
  EXARRAY<REPLACERECORD> replace;
  if (g.hints && !quadratic) replace.Assign(&g.hints->replace);
  g.InvalidateCaches();
  if (replace.count > 0) {
    g.hints->replace.Assign(&replace);
    g.UpdateHintReplaceFlags();
  }
}

bool Blender::Glyph(int i, BLENDFONTSRESULT& result) {
  const GLYPH* A = first_.GetGlyph(i);
  if (!A) return false;
  if (!A->name || !*A->name) return true;
  const GLYPH* B = second_.GetGlyphByName(A->name);
  if (!B) return true;
  if (!InScope(A->name)) return false;

  GLYPH a(*A, 0, nullptr), b(*B, 0, nullptr);
  // Fresh caches, each master's hint replacement kept (see MasterHints).
  for (GLYPH* g : {&a, &b}) {
    EXARRAY<REPLACERECORD> replace;
    if (g->hints) replace.Assign(&g->hints->replace);
    g->InvalidateCaches();
    if (replace.count > 0) g->hints->replace.Assign(&replace);
  }

  // Components take part only when both have the same number of them; of
  // different parts both outlines are decomposed instead.
  bool componentsMatched = false;
  const bool bothComposite =
      a.components && b.components && a.components->count > 0 && a.components->count == b.components->count;
  if (bothComposite) {
    SortComponentsByName(first_, *a.components);
    SortComponentsByName(second_, *b.components);
    componentsMatched = SameComponentNames(first_, a, second_, b);
    if (!componentsMatched) {
      a.Decompose(first_.glyphs, 7);
      b.Decompose(second_.glyphs, 7);
    }
  }
  PrepareOutline(b, scale_);
  PrepareOutline(a, 1.0);

  ResultGlyph record;
  record.kerning = PairedKerning(first_, a, second_, b);
  const bool blended = params_.mode == 1 ? BlendModeOne(a, b, componentsMatched, record)
                                         : BlendModeZero(*A, a, b, componentsMatched, record);
  if (record.index >= 0) {
    results_.push_back(std::move(record));
    ++result.blended;
  }
  if (!blended) result.notBlended.emplace_back(A->name);
  return true;
}

// The hints of a two-master blend: each master's own stems on its layer,
// replaced as the masters replace them, so that an instance at a master's
// corner has that master's hints and one between has the sets of both.
// Masters whose hints differ in number or replacement give the first
// master's (a glyph it leaves unhinted stays so), each stem on the second
// layer where the outline's nodes carry it there, and its replacement
// table where the outline kept its nodes.
void MasterHints(GLYPH& r, const GLYPH& a, const GLYPH& b) {
  auto count = [](const GLYPH& g, int kind) { return g.hints ? g.hints->HintCount(kind) : 0; };
  delete r.hints;
  r.hints = nullptr;
  if (count(a, 1) + count(a, 2) == 0 || r.layers != 2) return;
  bool same =
      count(a, 1) == count(b, 1) && count(a, 2) == count(b, 2) && a.hints->replace.count == b.hints->replace.count;
  for (int k = 0; same && k < a.hints->replace.count; ++k)
    same = a.hints->replace.data[k].type == b.hints->replace.data[k].type &&
           a.hints->replace.data[k].index == b.hints->replace.data[k].index;
  auto* hints = new GLYPHHINTS(2);
  for (int kind = 1; kind <= 2; ++kind)
    for (int i = 0; i < count(a, kind); ++i) {
      SHINT two[2] = {a.hints->Hint(kind, i)[0], a.hints->Hint(kind, i)[0]};
      HLINK link;
      SHINT both[2];
      if (same)
        two[1] = b.hints->Hint(kind, i)[0];
      else if (GLYPH::HintToLink(link, &r, two, kind, 0) && HLINK::ToHint(link, &r, both, kind))
        two[1] = both[1];
      hints->AddHint(kind, two);
    }
  if (same || a.nodeCount == r.nodeCount) {
    hints->replace.Assign(&a.hints->replace);
  } else {
    // The first master's replacement points on the blend's nodes: each on
    // the node that took its node's point (in order), or no table.
    EXARRAY<REPLACERECORD> placed;
    placed.Assign(&a.hints->replace);
    int from = 0;
    bool found = true;
    for (int k = 0; k < placed.count && found; ++k) {
      REPLACERECORD& rec = placed.data[k];
      if (rec.type != 255) continue;
      const int node = rec.index >= 0 ? rec.index : -rec.index;
      found = node < a.nodeCount;
      if (!found) break;
      const uint32_t point = a.GetNode(node)->GetPoint(0, 0, a.layers);
      int at = from;
      while (at < r.nodeCount && r.GetNode(at)->GetPoint(0, 0, r.layers) != point) ++at;
      found = at < r.nodeCount;
      if (!found) break;
      rec.index = rec.index >= 0 ? at : -at;
      from = at;
    }
    if (found) hints->replace.Assign(&placed);
  }
  r.hints = hints;
}

bool Blender::BlendModeOne(GLYPH& a, GLYPH& b, bool componentsMatched, ResultGlyph& record) {
  if (a.hints) a.hints->ConvertLinksToHints(&a);
  if (b.hints) b.hints->ConvertLinksToHints(&b);
  GLYPH* r = b.DoubleLayers();
  if (!r) return false;
  for (int c = 0; c < 2; ++c) {
    r->metrics[0][c] = a.metrics[0][c];
    r->metrics[1][c] = b.metrics[0][c];
  }
  if (componentsMatched && r->components) {
    r->mark = kMarkComponentsMatched;
    for (int k = 0; k < r->components->count && k < a.components->count; ++k) {
      r->components->data[k].shift[0] = a.components->data[k].shift[0];
      r->components->data[k].scale[0][0] = a.components->data[k].scale[0][0];
      r->components->data[k].scale[0][1] = a.components->data[k].scale[0][1];
    }
  }
  // Components of a glyph whose parts did not pair still name the second
  // font's glyphs: they are pointed at the destination's too.
  record.components = r->components != nullptr;
  const int flags = params_.compatibleFirst
                        ? (kLayerMatchStarts | kLayerMarkOutcome) | (params_.strict ? kLayerCompareDirectly : 0)
                        : 0;
  const uint32_t advance = uint32_t(uint16_t(a.metrics[0][0])) | uint32_t(uint16_t(a.metrics[0][1])) << 16;
  // An empty first master has nothing to fit.
  const int fitted = a.nodeCount == 0 && b.nodeCount == 0 ? 1 : SetLayerOutline(r, &a, advance, 0, flags);
  MasterHints(*r, a, b);
  r->ClearKerning();
  record.index = dest_.AddGlyph(r, 0);
  return fitted == 1;
}

void Blender::BlendNodes(GLYPH& r, const GLYPH& a, const GLYPH& b) const {
  r.ClearNodes();
  uint32_t prevA = 0, prevB = 0;
  NODE rec;
  for (int k = 0; k < a.nodeCount; ++k) {
    const NODE* na = a.GetNode(k);
    const NODE* nb = b.GetNode(k);
    const bool curve = na->Type() == nCURVE || nb->Type() == nCURVE;
    NODE::Init(&rec, 1, curve ? nCURVE : na->header);
    const uint32_t endA = na->GetPoint(0, 0, a.layers), endB = nb->GetPoint(0, 0, b.layers);
    auto blend = [&](uint32_t p, uint32_t q) {
      return PackShortPoint(BlendRound(PackedX(p), PackedX(q), t_), BlendRound(PackedY(p), PackedY(q), u_));
    };
    rec.SetPoint(0, 0, 1, blend(endA, endB));
    if (curve) {
      // A line's control points are its own start and end.
      const bool ca = na->Type() == nCURVE, cb = nb->Type() == nCURVE;
      const uint32_t a1 = ca ? na->GetPoint(1, 0, a.layers) : prevA, a2 = ca ? na->GetPoint(2, 0, a.layers) : endA;
      const uint32_t b1 = cb ? nb->GetPoint(1, 0, b.layers) : prevB, b2 = cb ? nb->GetPoint(2, 0, b.layers) : endB;
      rec.SetPoint(1, 0, 1, blend(a1, b1));
      rec.SetPoint(2, 0, 1, blend(a2, b2));
    }
    r.AppendNode(&rec);
    prevA = endA;
    prevB = endB;
  }
  r.InvalidateCaches();
}

bool Blender::BlendModeZero(const GLYPH& A, GLYPH& a, GLYPH& b, bool componentsMatched, ResultGlyph& record) {
  GLYPH* r = dest_.GetGlyphByName(A.name);
  if (!r) {
    auto* made = new GLYPH(1);
    made->SetName(A.name, true);
    made->CopyUnicodes(&A);
    const int index = dest_.AddGlyph(made, 0);
    r = dest_.GetGlyph(index);
    if (!r) return false;
  }
  dest_.FindGlyphByName(r->name, &record.index, 1);
  for (int c = 0; c < 2; ++c) r->metrics[0][c] = int16_t(BlendRound(a.metrics[0][c], b.metrics[0][c], t_));
  r->ClearKerning();

  if (componentsMatched) {
    record.components = true;
    auto* blendedComponents = new EXARRAY<SEACDATA>;
    for (int k = 0; k < a.components->count; ++k) {
      const SEACDATA& x = a.components->data[k];
      const SEACDATA& y = b.components->data[k];
      SEACDATA c;
      const auto mix = [](double p, double q, double f) { return p + (q - p) * f; };
      c.shift[0] = PackShortPoint(int16_t(int(mix(PackedX(x.shift[0]), PackedX(y.shift[0]), t_))),
                                  int16_t(int(mix(PackedY(x.shift[0]), PackedY(y.shift[0]), u_))));
      c.scale[0][0] = mix(x.scale[0][0], y.scale[0][0], t_);
      c.scale[0][1] = mix(x.scale[0][1], y.scale[0][1], u_);
      c.index = y.index;
      blendedComponents->Append(&c, 1);
    }
    delete r->components;
    r->components = blendedComponents;
  }

  // The mask keeps both sources for a look at what was blended.
  auto* both = new CONTOUR(1);
  both->AppendNodes(&a, 0, a.nodeCount);
  both->AppendNodes(&b, 0, b.nodeCount);
  delete r->mask;
  r->mask = both;
  r->mark = 0;
  r->SetModified(1);

  if (a.nodeCount == 0 && b.nodeCount == 0) {
    r->ClearNodes();
    r->mark = kMarkBlended;
    return true;
  }
  bool blended = false;
  if (params_.compatibleFirst && MatchStartPoints(&b, &a, 0, params_.strict ? 1 : 3) == 1 &&
      a.nodeCount == b.nodeCount) {
    BlendNodes(*r, a, b);
    r->mark = kMarkBlended;
    blended = true;
  }
  if (!blended && !(params_.compatibleFirst && params_.strict)) {
    int ok = 0;
    std::unique_ptr<CONTOUR> outline = BlendContours(&ok, &a, &b, 0, 0, t_, u_);
    blended = ok != 0;
    if (!blended) r->mark = kMarkNotMatched;
    if (outline) r->CONTOUR::Assign(outline.get());
    r->InvalidateCaches();
    OUTLINE_OPTIMIZER optimizer = optimizer_;
    if (optimizer.SetGlyph(r)) optimizer.Run(0);
  }
  return blended;
}

// Component references and kerning pairs, kept by name, now point at the
// destination's glyphs; a component whose glyph the destination lacks goes.
void Blender::Finish() {
  for (const ResultGlyph& record : results_) {
    GLYPH* r = dest_.GetGlyph(record.index);
    if (!r) continue;
    if (record.components && r->components) {
      EXARRAY<SEACDATA>& list = *r->components;
      for (int k = list.count - 1; k >= 0; --k) {
        const char* name = GlyphName(second_, list.data[k].index);
        int index = -1;
        if (name && dest_.FindGlyphByName(name, &index, 1) && index >= 0)
          list.data[k].index = index;
        else
          list.RemoveAt(k, 1);
      }
      if (list.count == 0) {
        delete r->components;
        r->components = nullptr;
      }
    }
    for (const NamedPair& pair : record.kerning) {
      int right = -1;
      if (!dest_.FindGlyphByName(pair.right.c_str(), &right, 1) || right < 0) continue;
      if (params_.mode == 1) {
        if (pair.first == 0 && pair.second == 0) continue;
        uint16_t others[16] = {};
        others[1] = uint16_t(pair.second);
        r->AppendKerningPair(right, pair.first, 0, false, others);
      } else if (const int v = BlendRound(pair.first, pair.second, t_); v != 0) {
        r->SetKerningPair(right, v, 0, false, nullptr);
      }
    }
  }
}

std::unique_ptr<FONT> MakeDestination(const FONT& first, const BLENDFONTSPARAMS& params) {
  auto font = std::make_unique<FONT>(0);
  font->ChangeUnitsPerEm(first.UnitsPerEm(), 0);
  font->info.upm = first.UnitsPerEm();
  StrAssign(&font->info.font_name, "Untitled");
  StrAssign(&font->info.family_name, "Untitled");
  if (params.mode == 1) {
    font->DefineAxis(params.axisName.c_str());
    std::string family = first.info.family_name && *first.info.family_name ? first.info.family_name : "Untitled";
    if (family.size() > 254) family.resize(254);
    family += "MM";
    StrAssign(&font->info.family_name, family.c_str());
    CRefString name(family.c_str());
    StripNameChars(name, true);
    StrAssign(&font->info.font_name, name.c_str());
  }
  return font;
}

}  // namespace

void SetBlendMatchPreset(int32_t preset) {
  if (preset == 0) BlendMatchWeights = BLENDMATCHWEIGHTS{};
  if (preset == 1) BlendMatchWeights = BLENDMATCHWEIGHTS{0.6, 2.0, 0.2, 1.0 / 300.0};
}

BLENDFONTSRESULT BlendFonts(const FONT* first, const FONT* second, const BLENDFONTSPARAMS& params,
                            const std::function<bool(int32_t)>& progress) {
  BLENDFONTSRESULT result;
  if (!first || !second) return result;
  FONT* dest = params.mode == 0 ? params.destination : nullptr;
  if (!dest) {
    result.newFont = MakeDestination(*first, params);
    dest = result.newFont.get();
  }
  SetBlendMatchPreset(params.preset);
  Blender blender(*first, *second, *dest, params);
  for (int i = 0; i < first->GlyphCount(); ++i)
    if (blender.Glyph(i, result) && progress && !progress(i)) {
      result.cancelled = true;
      break;
    }
  blender.Finish();
  dest->RebuildCellMap();
  dest->SetModified(1);
  return result;
}
