// Standard stems of a font measured from its glyphs' hints.
#include "geometry/hinting/font_stems.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/rounding.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/font/font.h"

namespace {

// Widths -20 and -21 mark ghost hints, which stand for a single edge and so have no stem width to
// measure. One layer with another width makes the hint count as a stem.
bool IsGhostEverywhere(const SHINT* h, int layers) {
  for (int l = 0; l < layers; ++l)
    if (h[l].width != -20 && h[l].width != -21) return false;
  return true;
}

// Table of distinct stem widths: count and the absolute width per master.
struct WIDTHTABLE {
  static constexpr int kMax = 512;
  int masters;
  std::vector<int> counts;
  std::vector<std::vector<int>> widths;
  int measured = 0;

  // Widths are matched in the measured master alone, and the row of the first hint stays. With
  // master 0 measured, 80/120 followed by 80/130 gives a count of 2 and the row 80/120.
  void Count(const SHINT* h, int master) {
    ++measured;
    const int w = std::abs(h[master].width);
    for (size_t k = 0; k < counts.size(); ++k)
      if (widths[k][master] == w) {
        ++counts[k];
        return;
      }
    // A full table takes no new widths, but those it holds go on being counted, and `measured`
    // includes the hints turned away.
    if (counts.size() >= kMax) return;
    counts.push_back(1);
    std::vector<int> row(masters);
    for (int m = 0; m < masters; ++m) row[m] = std::abs(h[m].width);
    widths.push_back(row);
  }
};

// Picks the stem-snap values of one direction; answers how many.
int ChooseStemSnaps(WIDTHTABLE& t, int master, int maximum, std::vector<std::vector<int>>& chosen) {
  chosen.clear();
  // At least 17 measured stems are needed. Past this test the table has an entry, so order[0]
  // below exists.
  if (t.measured <= 16) return 0;
  std::vector<size_t> order(t.counts.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  // The stable sort keeps equally frequent widths in the order they were met, so the result does
  // not vary between runs.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t.counts[a] > t.counts[b]; });
  // The most frequent width sets how far apart two snaps must be. For 90 the tolerance is 6: 96 is
  // dropped as too near, 97 is taken.
  const int tolerance = std::max(1, t.widths[order[0]][master] / 15);
  // Only the most frequent fifth of the distinct widths is considered: 23 widths give 4
  // candidates, and fewer than five give none.
  const int candidates = std::min(static_cast<int>(order.size()) / 5, maximum);
  for (int c = 0; c < candidates && chosen.size() < 12; ++c) {
    const std::vector<int>& w = t.widths[order[c]];
    bool distinct = true;
    for (const auto& taken : chosen)
      if (std::abs(taken[master] - w[master]) <= tolerance) distinct = false;
    if (distinct) chosen.push_back(w);
  }
  return static_cast<int>(chosen.size());
}

void StoreStemSnaps(FONT& font, const std::vector<std::vector<int>>& chosen, bool horizontal) {
  const int n = static_cast<int>(chosen.size());
  for (int m = 0; m < font.LayerCount(); ++m) {
    int32_t* snap = horizontal ? font.masters.masters[m].stem_snap_h : font.masters.masters[m].stem_snap_v;
    for (int k = 0; k < n; ++k) snap[k] = chosen[k][m];
    // The first value stays in front because AutoStems takes it as the standard stem; the rest are
    // put in ascending order. 80, 120, 40 becomes 80, 40, 120.
    if (n > 2) std::sort(snap + 1, snap + n);
  }
  (horizontal ? font.info.stem_snap_h_num : font.info.stem_snap_v_num) = n;
}

// Appends to the stems already there. The search covers records added earlier in this loop too, so
// a width repeated in `values` enters once.
void AddTrueTypeStems(FONT& font, EXARRAY<TTINFO_STEMRECORD>& stems, const int32_t* values, int n, char axis) {
  for (int k = 0; k < n; ++k) {
    bool known = false;
    for (int s = 0; s < stems.count; ++s)
      if (stems.data[s].width == values[k]) known = true;
    if (known) continue;
    TTINFO_STEMRECORD rec(values[k], font.UnitsPerEm());
    // A record that comes without a name gets one from axis and width, such as "Y: 80".
    if (!rec.name[0]) std::snprintf(rec.name, sizeof rec.name, "%c: %d", axis, static_cast<int>(values[k]));
    *stems.GetAt(stems.count) = rec;
  }
}

}  // namespace

void AutoStems(FONT* font, int master, int maxHorizontal, int maxVertical, bool interactive,
               const OPTIONS& preferences) {
  const int M = font->LayerCount();
  if (master < 0 || master >= M) return;
  // Both counts start at zero, so a direction with too few stems ends with an empty list, and its
  // standard stem further down keeps the value it had.
  font->info.stem_snap_h_num = 0;
  font->info.stem_snap_v_num = 0;
  WIDTHTABLE h{M, {}, {}}, v{M, {}, {}};
  const AUTOHINTSETTINGS settings = AUTOHINTSETTINGS::FromOptions(preferences);
  std::vector<SHINT> tmp(16);
  if (interactive) {
    CStatusDlg::Begin();
    CStatusDlg::SetTextId("IDSD_PROCESSING");
    CStatusDlg::SetText2Id("IDSD_WORKING");
    CStatusDlg::SetRange(0, font->GlyphCount());
  }
  for (int i = 0; i < font->GlyphCount(); ++i) {
    if (interactive && i % 5 == 0) {
      CStatusDlg::SetPos(i);
      CStatusDlg::PumpEvents();
      // A cancel keeps what was measured so far.
      if (CStatusDlg::IsCancelled()) break;
    }
    GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    bool hinted = false;
    if (interactive) {
      int hc = 0, vc = 0;
      if (g->hints) g->hints->CountStems(&hc, &vc, nullptr);
      if (hc == 0 && vc == 0) {
        // No alignment zones are passed, as the hints serve only for measuring widths. `hinted`
        // has them removed once they are counted.
        AutoHint(g, master, nullptr, 0, 0, font->UnitsPerEm(), &settings);
        hinted = true;
      }
    }
    // Read after the autohinting above, which may have created the hints object.
    if (const GLYPHHINTS* hints = g->hints) {
      for (int kind = 1; kind <= 2; ++kind) {
        WIDTHTABLE& table = kind == 1 ? h : v;
        const int L = hints->layers;
        if (L != M) continue;  // hints of another layout cannot be compared
        for (int k = 0; k < hints->HintCount(kind); ++k) {
          const SHINT* s = hints->Hint(kind, k);
          if (s[master].width == 0 || (kind == 1 && IsGhostEverywhere(s, L))) continue;
          table.Count(s, master);
        }
        const EXARRAY<HLINK>* links = hints->Links(kind);
        for (int k = 0; links && k < links->count; ++k) {
          // A link without a second node spans no stem. For the others ToHint works out position
          // and width per layer from the glyph's nodes.
          if (links->data[k].node2 < 0) continue;
          if (!HLINK::ToHint(links->data[k], g, tmp.data(), kind)) continue;
          if (tmp[master].width == 0) continue;
          table.Count(tmp.data(), master);
        }
      }
    }
    if (hinted) {
      // The temporary hints must not stay in the font, and the two flags AutoHint may have set
      // would otherwise speak of hints that are gone.
      delete g->hints;
      g->hints = nullptr;
      g->flags &= ~(GLYPH::gfHintConflict | GLYPH::gfHintReplace);
    }
  }
  if (interactive) {
    CStatusDlg::SetPos(font->GlyphCount());
    CStatusDlg::End();
  }
  std::vector<std::vector<int>> chosen;
  if (ChooseStemSnaps(h, master, std::min(maxHorizontal, 12), chosen)) StoreStemSnaps(*font, chosen, true);
  if (ChooseStemSnaps(v, master, std::min(maxVertical, 12), chosen)) StoreStemSnaps(*font, chosen, false);
  // How often a width occurs was judged in `master`, but the standard and TrueType stems take the
  // first master's values of the chosen widths.
  MASTERRECORD& m0 = font->masters.masters[0];
  if (font->info.stem_snap_h_num > 0) m0.stem_value_h = m0.stem_snap_h[0];
  if (font->info.stem_snap_v_num > 0) m0.stem_value_v = m0.stem_snap_v[0];
  AddTrueTypeStems(*font, font->ttInfo.hstem_data, m0.stem_snap_h, font->info.stem_snap_h_num, 'Y');
  AddTrueTypeStems(*font, font->ttInfo.vstem_data, m0.stem_snap_v, font->info.stem_snap_v_num, 'X');
  font->ttInfo.OptimizeStemThresholds();
}
