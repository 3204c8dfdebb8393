/*
 * Measures rendered glyphs row by row and turns the margins into sidebearings, a kerning value or
 * profile strings. Each public function first swaps a shown mask back through MaskBack, then
 * builds a HalfScaleProfile and works on its rows. The metrics and kerning functions clip the
 * profiles, convert the result to font units and compare the change with a tolerance before they
 * write to the glyph. MakeProfileStrings writes to the caller's buffers instead and does no
 * clipping.
 */
#include "render/auto_spacing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/rounding.h"
#include "base/view_map.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"

namespace {

// A glyph rendered at half scale with its measured profile; frees both.
struct HalfScaleProfile {
  SIDEPROFILE profile;
  uint8_t* bits = nullptr;
  // Stays false when rendering yields nothing or the profile gets no rows, so callers must test it
  // before they read the rows.
  bool ok = false;

  HalfScaleProfile(GLYPH* g, int layer, const WEIGHTVECTOR* weights, const FONT* font, const OPTIONS* preferences) {
    VIEWMAP view;
    view.scaleX = 0.5;
    view.scaleY = 0.5;
    DRAWPARAMS params(layer, weights, 0, &view);
    params.preferences = preferences;
    GLYPHREF ref(g);
    __RECT<short> box;
    if (RenderGlyphToBits(&ref, &params, &bits, &box, false, font, 0) == 0) return;
    SideProfileInit(&profile, bits, {box.left, box.top}, {int16_t(box.right - 1), int16_t(box.bottom - 1)});
    if (!profile.rows) return;
    for (int r = 0; r <= profile.bounds.bottom - profile.bounds.top; ++r) SideProfileScanRow(&profile, r);
    ok = true;
  }
  ~HalfScaleProfile() {
    SideProfileFree(&profile);
    std::free(bits);
  }
  // A copy would free the same bits and rows a second time.
  HalfScaleProfile(const HalfScaleProfile&) = delete;
  HalfScaleProfile& operator=(const HalfScaleProfile&) = delete;

  int Rows() const { return profile.bounds.bottom - profile.bounds.top; }
};

// The field argument returns a reference to one margin of a row, so one body serves both sides.
// With 60 rows, k is 10; if the lowest ten average 4 and the highest ten 16, the limit at row 30
// with offset 0 is 30/60 * 12 + 4 = 10. A margin of 25 there becomes 10, while one of 7 stays.
template <class Field>
void ClipSide(SIDEPROFILE* p, int offset, Field field) {
  const int n = p->bounds.bottom - p->bounds.top;
  if (n <= 0 || !p->rows) return;
  // At least one row is averaged, so profiles of fewer than six rows do not divide by zero. Both
  // averages are taken before any row is changed.
  const int k = std::max(1, n / 6);
  long a = 0, b = 0;
  for (int i = 0; i < k; ++i) a += field(p->rows[i]);
  for (int i = n - k; i < n; ++i) b += field(p->rows[i]);
  a /= k;
  b /= k;
  for (int i = 0; i < n; ++i) {
    const long limit = RoundToLong(double(i) / n * double(b - a)) + a + offset;
    int16_t& g = field(p->rows[i]);
    if (g > limit) g = int16_t(limit);
  }
}

// Swaps a shown mask back for the life of the object.
struct MaskBack {
  GLYPH* g;
  bool swapped;
  // The flag keeps the state found before the swap. The destructor relies on it rather than on
  // maskShown, so the swap is undone on every return path; a null glyph is accepted and ignored.
  explicit MaskBack(GLYPH* glyph) : g(glyph), swapped(glyph && glyph->maskShown) {
    if (swapped) GLYPH::SwapMask(g, 0);
  }
  ~MaskBack() {
    if (swapped) GLYPH::SwapMask(g, 0);
  }
};

// A layer of -1 reads layer 0, and a glyph without metrics counts as 0, so callers must check
// before dividing by the result.
int Advance(const GLYPH* g, int layer) { return g->metrics ? g->metrics[std::clamp(layer, 0, g->layers - 1)][0] : 0; }

}  // namespace

void ClipProfileLeft(SIDEPROFILE* profile, int offset) {
  ClipSide(profile, offset, [](SIDEPROFILEROW& r) -> int16_t& { return r.leftMargin; });
}

void ClipProfileRight(SIDEPROFILE* profile, int offset) {
  ClipSide(profile, offset, [](SIDEPROFILEROW& r) -> int16_t& { return r.rightMargin; });
}

int AutoMetricsFromProfile(GLYPHREF* ref, const AUTOMETRICSSETTINGS* s, int layer, const FONT* font) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || g->nodeCount == 0) return 1;
  MaskBack mask(g);
  // Tested again because the swap may have put a different outline in the glyph.
  if (g->nodeCount == 0) return 1;
  layer = std::clamp(layer, 0, g->layers - 1);
  __RECT<short> box;
  box.SetEmpty();
  g->GetBoundingBox(layer, &box, font ? font->glyphs : nullptr);
  if (box.IsEmpty()) return 1;
  const int x0 = box.left, x1 = box.right;
  long L = s->left, R = s->right;
  if (s->whiteSpace > 0) {
    HalfScaleProfile hp(g, layer, nullptr, font, s->preferences);
    // An empty profile has no area to weigh the white space by.
    const long area = hp.ok ? RectArea16(hp.profile.bounds) : 0;
    if (area > 0) {
      ClipProfileLeft(&hp.profile, 0);
      ClipProfileRight(&hp.profile, 0);
      long sL = 0, sR = 0;
      for (int i = 0; i < hp.Rows(); ++i) {
        sL += hp.profile.rows[i].leftMargin;
        sR += hp.profile.rows[i].rightMargin;
      }
      // The margins are summed, weighted and divided by the profile's area. The wanted sidebearing
      // then shrinks with the square of what is left up to 0.3: a dL of 0 keeps a left of 40, 0.15
      // gives 0.25 * 40 = 10, and anything above 0.3 gives 0.
      const double dL = sL * s->whiteSpace / area, dR = sR * s->whiteSpace / area;
      L = dL <= 0.3 ? RoundToLong((0.3 - dL) / 0.3 * ((0.3 - dL) / 0.3) * L) : 0;
      R = dR <= 0.3 ? RoundToLong((0.3 - dR) / 0.3 * ((0.3 - dR) / 0.3) * R) : 0;
    }
  }
  const int w = Advance(g, layer);
  // Adds the corrections of both sides as a share of the advance. With ink from 30 to 530, an
  // advance of 600 and wanted sides of 40 and 50, that is (10 + 20) / 600 = 0.05, so a tolerance
  // of 0.06 changes nothing.
  const double change = w != 0 ? double(std::labs(L - x0) + std::labs(w - x1 - R)) / w : 0.0;
  if (s->tolerance > change) return 0;
  g->Shift(layer, PackShortPoint(int(L - x0), 0));
  // The shift has moved the ink to start at L, so the advance is both sidebearings plus the ink
  // width: 40 + 50 + 500 = 590. The second metric is passed back unchanged.
  g->SetAdvance(layer, int(L + R + (x1 - x0)), g->metrics[layer][1]);
  g->SetModified(1);
  return 1;
}

int AutoKernPairFromProfile(GLYPHREF* leftRef, int rightIndex, const AUTOKERNSETTINGS* s, int layer,
                            const EXARRAY<GLYPH*>* glyphs) {
  GLYPH* lg = leftRef ? leftRef->glyph : nullptr;
  if (!lg || !glyphs || rightIndex < 0 || rightIndex >= glyphs->count || !glyphs->data[rightIndex]) return 0;
  GLYPH* rg = glyphs->data[rightIndex];
  // When a glyph is paired with itself the second holder gets null, so a single object does the
  // swap and undoes it.
  MaskBack leftMask(lg), rightMask(rg != lg ? rg : nullptr);
  layer = std::clamp(layer, 0, lg->layers - 1);
  const int w = Advance(lg, layer);
  long kern = 0;
  if (lg->nodeCount > 0 && rg->nodeCount > 0) {
    HalfScaleProfile lp(lg, layer, nullptr, nullptr, s->preferences), rp(rg, layer, nullptr, nullptr, s->preferences);
    if (lp.ok && rp.ok) {
      ClipProfileRight(&lp.profile, 0);
      ClipProfileLeft(&rp.profile, 0);
      // Compares just the heights both profiles cover. Because y is a shared coordinate, each row
      // index subtracts its own profile's top.
      const int from = std::max(lp.profile.bounds.top, rp.profile.bounds.top);
      const int to = std::min(lp.profile.bounds.bottom, rp.profile.bounds.bottom) - 1;
      long m = 0;
      bool any = false;
      for (int y = from; y <= to; ++y) {
        const long sum = lp.profile.rows[y - lp.profile.bounds.top].rightMargin +
                         rp.profile.rows[y - rp.profile.bounds.top].leftMargin;
        if (!any || sum < m) m = sum;
        any = true;
      }
      if (!any) return 0;
      // The bracket is the present distance in half-scale pixels, and the factor 2 returns it to
      // font units. With m = 10, a right glyph starting at 5, an advance of 600, a left glyph
      // ending at 290 and a target of 40, it is 8 + 5 + 300 - 290 = 23, so kern is 40 - 46 = -6.
      kern = s->target - 2 * (RoundToLong(0.8 * m) + rp.profile.bounds.left + w / 2 - lp.profile.bounds.right);
    }
  }
  if (kern > 0 && !s->allowPositive) kern = 0;
  if (std::labs(kern) < s->minimum) kern = 0;
  // Both the new value and the old pair in font units.
  const int pair = lg->FindKerningPair(rightIndex);
  double change = 0.0;
  if (pair >= 0) {
    const int old = lg->GetKerningValue(pair, layer, nullptr);
    // A zero advance gives no share to compute: an equal value counts as no change, a different
    // one as infinite, which passes any finite tolerance.
    if (w != 0)
      change = std::fabs(double(kern - old)) / std::abs(w);
    else
      change = kern == old ? 0.0 : HUGE_VAL;
  }
  if (change < s->tolerance) return 0;
  lg->SetKerningPair(rightIndex, int(kern), layer, false, nullptr, s->preferences ? *s->preferences : DefaultOptions());
  lg->SetModified(1);
  return 1;
}

int MakeProfileStrings(GLYPHREF* ref, int layer, const WEIGHTVECTOR* weights, char* leftOut, char* rightOut,
                       int rowsPerChar, int divisor, const FONT* font, int yTop, int yBottom,
                       const OPTIONS& preferences) {
  // Both strings are emptied first, so the early returns below still leave the caller with
  // terminated strings.
  if (leftOut) *leftOut = 0;
  if (rightOut) *rightOut = 0;
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g) return 1;
  MaskBack mask(g);
  if (g->nodeCount == 0 && !(g->components && g->components->count)) return 1;
  // The weights count just for a negative layer; a layer of 0 or more is rendered by itself.
  HalfScaleProfile hp(g, layer, layer < 0 ? weights : nullptr, font, &preferences);
  if (!hp.ok) return 1;
  const int top = int(RoundToLong(yTop * 0.5)), bottom = int(RoundToLong(yBottom * 0.5));
  if (leftOut) SideProfileLeftString(&hp.profile, leftOut, rowsPerChar, divisor, top, bottom);
  if (rightOut) SideProfileRightString(&hp.profile, rightOut, rowsPerChar, divisor, top, bottom);
  return 1;
}
