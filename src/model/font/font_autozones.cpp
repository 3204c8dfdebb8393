// Per-master hinting and metric values derived from the glyphs: vertical
// metrics, alignment zones, standard stems with their stem-snap lists and
// TrueType stems, and the PANOSE classification.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/rect.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"

namespace {

// The code is 0 in the sets for the vertical metrics, which Measured searches with byUnicode off.
struct NAMEDCODE {
  const char* name;
  int unicode;
};

// Glyph sets measured for the vertical metrics (looked up by name only).
const NAMEDCODE kAscender[] = {{"b", 0}, {"d", 0}, {"l", 0}, {"k", 0}};
const NAMEDCODE kDescender[] = {{"p", 0}, {"q", 0}, {"afii10082", 0}};
const NAMEDCODE kXHeight[] = {{"x", 0}, {"y", 0}, {"v", 0}, {"w", 0}};
const NAMEDCODE kCapHeight[] = {{"H", 0}, {"I", 0}, {"K", 0}, {"L", 0}, {"B", 0}, {"E", 0}, {"F", 0}};

// Glyph sets of the alignment zones (by name, then by Unicode value).
const NAMEDCODE kBaselineOvershoot[] = {{"U", 0x55}, {"V", 0x56}, {"afii10032", 0x41E}, {"C", 0x43},
                                        {"G", 0x47}, {"O", 0x4F}, {"Theta", 0x398}};
const NAMEDCODE kFlatX[] = {{"kappa", 0x3BA}, {"afii10087", 0x445}, {"y", 0x79}, {"v", 0x76}, {"w", 0x77}, {"x", 0x78}};
// Measured against the flat tops of kFlatX; kCapOvershoot and kFlatCap are paired in the same way.
const NAMEDCODE kXOvershoot[] = {{"rho", 0x3C1}, {"afii10065", 0x430}, {"afii10080", 0x43E}, {"a", 0x61},
                                 {"c", 0x63},    {"e", 0x65},          {"o", 0x6F}};
const NAMEDCODE kFlatCap[] = {{"Epsilon", 0x395}, {"E", 0x45}, {"afii10031", 0x41D}, {"K", 0x4B},
                              {"L", 0x4C},        {"H", 0x48}, {"I", 0x49}};
const NAMEDCODE kCapOvershoot[] = {{"A", 0x41}, {"Theta", 0x398}, {"afii10032", 0x41E},
                                   {"C", 0x43}, {"G", 0x47},      {"O", 0x4F}};
const NAMEDCODE kFlatDescender[] = {{"afii10082", 0x440}, {"rho", 0x3C1}, {"p", 0x70}, {"q", 0x71}};
const NAMEDCODE kDescenderOvershoot[] = {{"eta", 0x3B7}, {"afii10085", 0x443}, {"g", 0x67}};

// The glyphs holding the codes of the zone sets in a font without a
// Unicode map, where a search by code walks every glyph: one walk finds them
// all, each code's first glyph as that search would.
class ZONECODES {
 public:
  // Collects the codes of all seven zone sets as sorted pairs with index -1. Duplicates have to
  // go, since codes such as 0x398 occur in more than one set and left counts distinct codes. The
  // walk stops early once each code has its glyph.
  explicit ZONECODES(const FONT& font) {
    auto want = [&](const auto& set) {
      for (const NAMEDCODE& e : set) found_.push_back({uint32_t(e.unicode), -1});
    };
    want(kBaselineOvershoot), want(kFlatX), want(kXOvershoot), want(kFlatCap), want(kCapOvershoot);
    want(kFlatDescender), want(kDescenderOvershoot);
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    size_t left = found_.size();
    for (int i = 0; i < font.GlyphCount() && left > 0; ++i) {
      const GLYPH* g = font.glyphs->data[i];
      if (!g) continue;
      for (int k = 0; k < g->UnicodeCount(); ++k) {
        // INT32_MIN sorts before any stored index, so the search lands on the entry for the code
        // whether or not its glyph has been found yet.
        auto it = std::lower_bound(found_.begin(), found_.end(), std::make_pair(g->GetUnicode(k), INT32_MIN));
        // Only an entry still at -1 is filled, which keeps the first glyph. Changing the index in
        // place cannot disturb the order, because the codes are unique.
        if (it != found_.end() && it->first == g->GetUnicode(k) && it->second < 0) {
          it->second = i;
          --left;
        }
      }
    }
  }
  // Answers only for codes of the zone sets; any other code gives -1, just like one that no glyph
  // holds.
  int Find(int unicode) const {
    auto it = std::lower_bound(found_.begin(), found_.end(), std::make_pair(uint32_t(unicode), INT32_MIN));
    return it != found_.end() && it->first == uint32_t(unicode) ? it->second : -1;
  }

 private:
  std::vector<std::pair<uint32_t, int>> found_;  // code, glyph index (-1 where none holds it)
};

// `codes` stands in for the search by code where the font has no map.
template <size_t N>
std::vector<const GLYPH*> Measured(const FONT& font, const NAMEDCODE (&set)[N], bool byUnicode,
                                   const ZONECODES* codes = nullptr) {
  // The result keeps the order of the set and leaves out glyphs that are missing or fail
  // Present(16384), so it may be empty.
  std::vector<const GLYPH*> out;
  for (const NAMEDCODE& e : set) {
    const GLYPH* g =
        byUnicode && !codes ? font.FindGlyphByNameOrUnicode(e.name, e.unicode) : font.GetGlyphByName(e.name);
    // The name has been tried first here too, so both routes prefer it over the code. Find may
    // return -1, so GetGlyph has to answer that with null.
    if (!g && byUnicode && codes) g = font.GetGlyph(codes->Find(e.unicode));
    if (g && g->Present(16384)) out.push_back(g);
  }
  return out;
}

// Bottom (smallest y) and top of a glyph in one master, components included.
void Extent(const FONT& font, const GLYPH* g, int master, int* bottom, int* top) {
  // The box is filled with y pointing up, so its top member holds the smallest y and its bottom
  // member the largest.
  __RECT<short> box;
  box.SetEmpty();
  g->GetBoundingBox(master, &box, font.glyphs);
  *bottom = box.top;
  *top = box.bottom;
}

}  // namespace

// The name wins even if another glyph holds the code.
GLYPH* FONT::FindGlyphByNameOrUnicode(const char* name, int unicode) const {
  if (GLYPH* g = GetGlyphByName(name)) return g;
  return GetGlyph(FindGlyphByUnicode(static_cast<uint32_t>(unicode)));
}

// Bits 1, 2, 4 and 8 of flags select ascender, descender, x-height and cap height. Each takes the
// extreme over its glyph set: bottoms of -205 and -210 give a descender of -210. An invalid master
// is ignored.
void FONT::MeasureVerticalMetrics(int master, unsigned flags) {
  if (master < 0 || master >= LayerCount()) return;
  MASTERRECORD& m = masters.masters[master];
  auto measure = [&](const std::vector<const GLYPH*>& set, bool top) {
    // Starting from 0 means that an empty set, or glyphs that do not pass the baseline on the
    // wanted side, measure as 0.
    int v = 0;
    for (const GLYPH* g : set) {
      int b, t;
      Extent(*this, g, master, &b, &t);
      v = top ? std::max(v, t) : std::min(v, b);
    }
    return v;
  };
  struct {
    unsigned flag;
    int32_t* field;
    std::vector<const GLYPH*> set;
    bool top;
  } lines[] = {
      {1, &m.ascender, Measured(*this, kAscender, false), true},
      {2, &m.descender, Measured(*this, kDescender, false), false},
      {4, &m.x_height, Measured(*this, kXHeight, false), true},
      {8, &m.cap_height, Measured(*this, kCapHeight, false), true},
  };
  for (auto& line : lines) {
    if (!(flags & line.flag)) continue;
    const int v = measure(line.set, line.top);
    // A measurement of 0 leaves the stored value alone, so missing glyphs do not wipe a metric.
    if (line.top ? v > 0 : v < 0) {
      *line.field = v;
      SetModified(1);
    }
  }
}

// Fills the blue values, and then the other blues, only where the font has none. Measured values
// are gathered as bottom and top pairs in one row per master, then sorted, merged where they touch
// and stored. The number of values is shared by the masters, so a pair is kept or merged for all
// of them together.
void FONT::AutoZones() {
  if (info.blue_values_num != 0) return;
  const int M = LayerCount();
  const int upm = UnitsPerEm();
  // Entries 0 and 1 are the baseline zone, whose top starts at 0; the x-height and cap height
  // pairs follow.
  std::vector<std::vector<int>> row(M, std::vector<int>(16, 0));
  std::optional<ZONECODES> walked;
  // The walk over the glyphs is paid for only when there is no Unicode map to answer searches by
  // code.
  if (!(IsUnicodeMapped() && unicodeToGlyph)) walked.emplace(*this);
  const ZONECODES* codes = walked ? &*walked : nullptr;

  auto lowest = [&](const std::vector<const GLYPH*>& set, int entry, int limit) {
    for (const GLYPH* g : set)
      for (int m = 0; m < M; ++m) {
        int b, t;
        Extent(*this, g, m, &b, &t);
        // Bottoms below the limit are ignored, so one deep glyph cannot stretch the baseline zone.
        if (b < limit) continue;
        row[m][entry] = std::min(row[m][entry], b);
      }
  };
  auto highest = [&](const std::vector<const GLYPH*>& set, int entry) {
    bool found = false;
    for (const GLYPH* g : set)
      for (int m = 0; m < M; ++m) {
        int b, t;
        Extent(*this, g, m, &b, &t);
        row[m][entry] = std::max(row[m][entry], t);
      }
    // One master with a positive top is enough to keep the pair in every master.
    for (int m = 0; m < M; ++m)
      if (row[m][entry] >= 1) found = true;
    return found;
  };
  // An overshoot: a top at most 30 % above the flat value widens the zone;
  // any other top sets it back to the flat value.
  auto overshoot = [&](const std::vector<const GLYPH*>& set, int flat) {
    // With a flat value of 500, tops of 510 and 512 give 512, while a top of 700 is 40 % above and
    // resets the entry to 500. Glyphs after it can widen the zone again, so the order of the set
    // matters.
    for (const GLYPH* g : set)
      for (int m = 0; m < M; ++m) {
        int b, t;
        Extent(*this, g, m, &b, &t);
        const int f = row[m][flat];
        if (f > 0 && t >= f && double(t - f) / f <= 0.3)
          row[m][flat + 1] = std::max(row[m][flat + 1], t);
        else
          row[m][flat + 1] = f;
      }
    return !set.empty();
  };

  // The limit is 3 % of the em: -30 at 1000 units, -61 at 2048.
  lowest(Measured(*this, kBaselineOvershoot, true, codes), 0, -(30 * upm) / 1000);
  // Counts the row entries in use. It moves on only when a pair has both a flat value and at least
  // one overshoot glyph.
  int next = 2;
  if (highest(Measured(*this, kFlatX, true, codes), 2)) {
    if (overshoot(Measured(*this, kXOvershoot, true, codes), 2)) next = 4;
  }
  if (highest(Measured(*this, kFlatCap, true, codes), next)) {
    if (overshoot(Measured(*this, kCapOvershoot, true, codes), next)) next += 2;
  }
  // Blue values must be in ascending order. Only the entries in use are sorted, or the unused
  // zeros behind them would move in front of the positive values.
  for (int m = 0; m < M; ++m) std::sort(row[m].begin(), row[m].begin() + next);

  std::vector<int> kept = {0};  // first entry of each kept pair
  std::vector<std::vector<int>> upper(M);
  for (int m = 0; m < M; ++m) upper[m].push_back(row[m][1]);
  // A pair starting where the last kept one ends is merged into it, and a touch in one master
  // merges it in all. For one master, -12 0, 500 512, 512 700 becomes -12 0, 500 700.
  for (int i = 1; i < next / 2; ++i) {
    bool touches = false;
    for (int m = 0; m < M; ++m)
      if (row[m][2 * i] == upper[m].back()) touches = true;
    if (touches) {
      for (int m = 0; m < M; ++m) upper[m].back() = row[m][2 * i + 1];
    } else {
      kept.push_back(2 * i);
      for (int m = 0; m < M; ++m) upper[m].push_back(row[m][2 * i + 1]);
    }
  }
  // The Type 1 format allows at most seven pairs, 14 values, in BlueValues.
  const int pairs = std::min(static_cast<int>(kept.size()), 7);
  for (int m = 0; m < M; ++m)
    for (int p = 0; p < pairs; ++p) {
      masters.masters[m].blue_values[2 * p] = row[m][kept[p]];
      masters.masters[m].blue_values[2 * p + 1] = upper[m][p];
    }
  info.blue_values_num = 2 * pairs;
  // The zones changed: the font must be saved again (also when the other
  // blues below are left alone).
  SetModified(1);

  if (info.other_blues_num != 0) return;
  std::vector<std::vector<int>> desc(M, std::vector<int>(2, 0));
  const std::vector<const GLYPH*> flat = Measured(*this, kFlatDescender, true, codes);
  bool found = false;
  for (const GLYPH* g : flat)
    for (int m = 0; m < M; ++m) {
      int b, t;
      Extent(*this, g, m, &b, &t);
      desc[m][0] = std::min(desc[m][0], b);
    }
  // Without a flat descender below the baseline in some master, no other blues are written.
  for (int m = 0; m < M; ++m)
    if (desc[m][0] < 0) found = true;
  if (found) {
    for (const GLYPH* g : Measured(*this, kDescenderOvershoot, true, codes))
      for (int m = 0; m < M; ++m) {
        int b, t;
        Extent(*this, g, m, &b, &t);
        const int f = desc[m][0];
        // Both differences are negative, so the ratio comes out positive: flat -200 and bottom
        // -212 give 0.06 and are accepted, while -270 gives 0.35 and resets the entry to -200.
        if (f < 0 && b <= f && double(b - f) / f <= 0.3)
          desc[m][1] = std::min(desc[m][1], b);
        else
          desc[m][1] = f;
      }
    for (int m = 0; m < M; ++m) {
      // The overshoot is the lower value, so sorting turns -200, -212 into the ascending pair
      // -212, -200.
      std::sort(desc[m].begin(), desc[m].end());
      masters.masters[m].other_blues[0] = desc[m][0];
      masters.masters[m].other_blues[1] = desc[m][1];
    }
    info.other_blues_num = 2;
  }
  SetModified(1);
}

// Derives PANOSE digits from the weight name, style bits, advance widths, stems and heights. A
// digit without data to judge by stays 0, which PANOSE reads as "any".
void FONT::AutoPanose() {
  uint8_t p[10] = {};
  p[0] = 2;
  auto byTable = [](int w) -> uint8_t {
    if (w <= 149) return 2;
    if (w <= 249) return 3;
    if (w <= 349) return 4;
    if (w <= 449) return 5;
    if (w <= 549) return 6;
    if (w <= 649) return 7;
    if (w <= 749) return 8;
    return 9;
  };
  const int w = WeightClassFromName(info.weight);
  // With style bit 32, weight 400 gives 8 and 900 gives 9 from the table. Without it, only 400 to
  // 500 use the table, so 500 gives 6 and 300 gives 5.
  if (info.font_style & 32)
    p[2] = w <= 500 ? 8 : byTable(w);
  else
    p[2] = (w >= 400 && w <= 500) ? byTable(w) : 5;

  // Compares the advances of the first master only and stops at the first difference. Empty slots
  // are skipped.
  bool mono = true;
  int width0 = -1;
  for (int i = 0; i < GlyphCount() && mono; ++i) {
    const GLYPH* g = GetGlyph(i);
    if (!g) continue;
    const int aw = PackedX(g->GetAdvance(0, nullptr));
    if (width0 < 0) width0 = aw;
    mono = aw == width0;
  }
  // At least 1, because the widths below are divided by it.
  const int upm = std::max(1, UnitsPerEm());
  const WEIGHTVECTOR* wv = &info.weight_vector;
  if (mono) {
    p[3] = 9;
    info.is_fixed_pitch = 1;
  } else {
    const GLYPH* M = GetGlyphByName("M");
    const GLYPH* H = GetGlyphByName("H");
    if (M && H) {
      // Widths are blended at the current weight vector and brought to thousandths of the em: 1229
      // at 2048 units gives 600 and so digit 6. For an M of 850, an H of 800 differs by under 10 %
      // and gives 4, while one of 720 gives 3.
      const int m = PackedX(M->GetAdvance(-1, wv)) * 1000 / upm;
      const int hw = PackedX(H->GetAdvance(-1, wv)) * 1000 / upm;
      if (m >= 50 && m <= 450)
        p[3] = 8;
      else if (m >= 451 && m <= 800)
        p[3] = 6;
      else if (m >= 801 && m <= 1000)
        p[3] = std::abs(m - hw) / double(m) < 0.1 ? 4 : 3;
      else if (m >= 1001 && m <= 1200)
        p[3] = 5;
      else
        p[3] = 7;
    }
  }
  MASTERRECORD blended;
  blended.SetBlended(masters, info.weight_vector);
  // Both stem lists must have entries and the divisor must not be 0. The digit rises as horizontal
  // stems get thinner against vertical ones: 40 to 80 is 0.5 and gives 6.
  if (info.stem_snap_h_num > 0 && info.stem_snap_v_num > 0 && blended.stem_snap_v[0] != 0) {
    const double r = double(blended.stem_snap_h[0]) / blended.stem_snap_v[0];
    p[4] = r < 0.2 ? 9 : r < 0.4 ? 8 : r < 0.5 ? 7 : r < 0.7 ? 6 : r < 0.8 ? 5 : r < 0.9 ? 4 : r < 1.0 ? 3 : 2;
  }
  p[7] = (info.font_style & 1) ? 9 : 2;
  // Needs both heights; 480 to 700 is about 0.69 and gives 3, 500 to 700 is about 0.71 and gives
  // 4.
  if (blended.x_height != 0 && blended.cap_height != 0) {
    const double q = double(blended.x_height) / blended.cap_height;
    p[9] = q <= 0.5 ? 2 : q < 0.7 ? 3 : 4;
  }
  // Replaces the whole stored classification, including digits left at 0 here.
  std::copy(p, p + 10, info.panose);
  SetModified(1);
}
