// Merging a metrics record (read from AFM, INF, PFM files) into a font, and
// measuring how well one fits.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/rect.h"
#include "base/rounding.h"
#include "base/text_utils.h"
#include "model/font/font.h"
#include "model/font/font_info.h"

namespace {

// The glyph of each character record (-1 when the font has none).
std::vector<int> MatchCharacters(const FONT& font, const FONTINFO& record) {
  // Sized by the record, not the font, so it can be indexed by a character's position in the
  // record. A record without a name, or with a name the font lacks, keeps -1. Two records with the
  // same name both lead to the same glyph.
  std::vector<int> glyphOf(static_cast<size_t>(record.characters.count), -1);
  for (int i = 0; i < record.characters.count; ++i) {
    const char* name = record.characters.data[i]->name;
    int g = -1;
    if (name && font.FindGlyphByName(name, &g, 1)) glyphOf[i] = g;
  }
  return glyphOf;
}

bool IsEmpty(const char* s) { return !s || !*s; }

}  // namespace

// The low bits of flags pick the width rule (1, 2, 4, 8), the next ones handle kerning (16, 32,
// 64), and 256 and 512 copy font-level data. Zero flags return 0 with nothing touched. An
// out-of-range master is clamped, not refused.
int FONT::ApplyMetrics(const FONTINFO& record, unsigned flags, double tolerance, int master) {
  if (flags == 0) return 0;
  master = std::clamp(master, 0, LayerCount() - 1);
  const FONTINFOBLOCK& r = record;
  // Turns record units into font units: with a 2048-unit font and a 1000-unit record, a width of
  // 500 becomes 1024. A record without an em size is taken as already in font units.
  const double s = r.upm ? double(UnitsPerEm()) / r.upm : 1.0;
  auto scaled = [s](double v) { return RoundToLong(v * s); };

  if (flags & 512) {
    info.weight_vector = r.weight_vector;
    info.unique_id = r.unique_id;
    info.font_style = r.font_style;
    for (char* FONTINFOBLOCK::*f :
         {&FONTINFOBLOCK::version,        &FONTINFOBLOCK::notice,     &FONTINFOBLOCK::font_name,
          &FONTINFOBLOCK::full_name,      &FONTINFOBLOCK::menu_name,  &FONTINFOBLOCK::family_name,
          &FONTINFOBLOCK::style_name,     &FONTINFOBLOCK::weight,     &FONTINFOBLOCK::width,
          &FONTINFOBLOCK::copyright,      &FONTINFOBLOCK::source,     &FONTINFOBLOCK::pref_style_name,
          &FONTINFOBLOCK::mac_compatible, &FONTINFOBLOCK::license,    &FONTINFOBLOCK::license_url,
          &FONTINFOBLOCK::trademark,      &FONTINFOBLOCK::designer,   &FONTINFOBLOCK::designer_url,
          &FONTINFOBLOCK::vendor_url,     &FONTINFOBLOCK::tt_version, &FONTINFOBLOCK::tt_u_id})
      StrAssign(&(info.*f), r.*f);
    info.year = r.year;
    info.version_major = r.version_major;
    info.version_minor = r.version_minor;
    info.xuid_num = r.xuid_num;
    std::copy(r.xuid, r.xuid + 20, info.xuid);
    std::copy(r.vendor, r.vendor + 4, info.vendor);
    info.italic_angle = r.italic_angle;
    info.is_fixed_pitch = r.is_fixed_pitch;
  }
  if (flags & 256) {
    if (record.defaultCharacter) StrAssign(&defaultCharacter, record.defaultCharacter);
    // Fills only names that are still empty, unlike the block above, which overwrites. With both
    // bits set, this step sees the names just copied.
    for (char* FONTINFOBLOCK::*f :
         {&FONTINFOBLOCK::weight, &FONTINFOBLOCK::style_name, &FONTINFOBLOCK::menu_name, &FONTINFOBLOCK::apple_name})
      if (IsEmpty(info.*f)) StrAssign(&(info.*f), r.*f);
    info.font_style = r.font_style;
    info.pcl_id = r.pcl_id;
    info.vp_id = r.vp_id;
    info.ms_id = r.ms_id;
    StrAssign(&info.pcl_chars_set, r.pcl_chars_set);
    info.ms_charset = r.ms_charset;
    info.underline_position = static_cast<int16_t>(scaled(r.underline_position));
    info.underline_thickness = static_cast<int16_t>(scaled(r.underline_thickness));
    // A negative code means the record has no weight, so the font keeps its own.
    if (r.weight_code >= 0) info.weight_code = r.weight_code;
    MASTERRECORD& m = masters.masters[master];
    m.force_bold = record.master.force_bold;
    // Only the heights the record gives: an AFM file without CapHeight
    // leaves the font's own.
    const unsigned given = record.heightsGiven;
    if (given & 1) m.ascender = scaled(record.master.ascender);
    if (given & 2) m.descender = scaled(record.master.descender);
    if (given & 4) m.x_height = scaled(record.master.x_height);
    if (given & 8) m.cap_height = scaled(record.master.cap_height);
    // These fields follow the em size in the TrueType head data, which may differ from the font's
    // own, so they need their own factor. The font's em size serves when the head value is 0.
    const double t = r.upm ? double(ttInfo.head_units_per_em ? ttInfo.head_units_per_em : UnitsPerEm()) / r.upm : 1.0;
    ttInfo.os2_s_typo_line_gap = RoundToLong(record.lineGap * t);
    if (record.master.bbox.yMax > 0)
      ttInfo.os2_us_win_ascent = static_cast<uint16_t>(RoundToLong(record.master.bbox.yMax * t));
  }

  const std::vector<int> glyphOf = MatchCharacters(*this, record);
  // The reverse of glyphOf. When several records name one glyph, the first one wins: if records 3
  // and 7 both name glyph 10, charOf[10] is 3.
  std::vector<int> charOf(static_cast<size_t>(GlyphCount()), -1);
  for (int i = 0; i < record.characters.count; ++i)
    if (glyphOf[i] >= 0 && charOf[glyphOf[i]] < 0) charOf[glyphOf[i]] = i;
  SetModified(1);

  const bool kerning = flags & (16 | 32 | 64);
  // With bit 64 alone, pairs are written with 32767 instead of the record's value. Adding 16 or 32
  // brings the real values back.
  const bool markOnly = (flags & 64) && !(flags & (16 | 32));
  for (int gi = 0; gi < GlyphCount(); ++gi) {
    GLYPH* g = GetGlyph(gi);
    if (!g) continue;
    // Comes before the record lookup so that glyphs without a record lose their old kerning in
    // this master too.
    if (flags & 16) {
      auxFlag = 1;
      g->SetModified(1);
      g->ClearKerningLayer(master);
    }
    const int ci = charOf[gi];
    if (ci < 0) continue;
    const bool shown = g->maskShown != 0;
    // Widths and outlines must be edited with the mask swapped out. Nothing between here and the
    // second swap may leave the iteration, or the glyph would stay swapped.
    if (shown) GLYPH::SwapMask(g, 0);
    const CHARMETRICRECORD* c = record.characters.data[ci];
    const int w = scaled(c->width);
    const int o = g->metrics[std::min(master, g->layers - 1)][0];
    // Bit 1 takes any width, bit 2 only narrower ones, bit 4 only wider ones. Bit 8 takes a
    // relative change up to the tolerance: 500 to 510 is 0.02, which passes at 0.05. An old width
    // of 0 is excluded there because it is the divisor.
    bool set = false;
    if (flags & 1)
      set = true;
    else if (((flags & 2) && w < o) || ((flags & 4) && w > o))
      set = true;
    else if ((flags & 8) && o != 0)
      set = std::fabs(double(w - o) / o) <= std::min(tolerance, 1.0);
    if (set && w != o) {
      g->SetAdvance(master, w, PackedY(g->GetAdvance(master, nullptr)));
      g->SetModified(1);
      // A box shrunk to a point or with left beyond right tells nothing about the outline's place,
      // so only the width is set then.
      const bool point = c->bbox[0] == c->bbox[2] && c->bbox[1] == c->bbox[3];
      const bool empty = c->bbox[0] > c->bbox[2];
      if ((g->nodeCount > 0 || (g->components && g->components->count)) && !point && !empty) {
        __RECT<short> box;
        box.SetEmpty();
        g->GetBoundingBox(master, &box, glyphs);
        // Moves the outline so its left edge lands where the record puts it: a wanted 50 against a
        // current 42 shifts by 8. This happens only along with a width change.
        const int dx = scaled(c->bbox[0]) - box.left;
        if (!box.IsEmpty() && dx != 0) g->Shift(master, PackShortPoint(dx, 0), 0, nullptr, nullptr);
      }
    }
    if (kerning)
      for (int p = 0; p < c->kerning.count; ++p) {
        const CHARKERNPAIR& kp = c->kerning.data[p];
        // The right side is a position in the record, not a glyph index, so it is range-checked
        // and then translated through glyphOf.
        if (kp.right < 0 || kp.right >= record.characters.count || glyphOf[kp.right] < 0) continue;
        g->SetKerningPair(glyphOf[kp.right], markOnly ? 32767 : scaled(kp.value), master, false, nullptr);
      }
    if (shown) GLYPH::SwapMask(g, 0);
  }
  return 1;
}

void FONT::CompareMetrics(const FONTINFO& record, int master, METRICSCOMPARISON& stats) const {
  stats = METRICSCOMPARISON{};
  stats.characters = record.characters.count;
  master = std::clamp(master, 0, LayerCount() - 1);
  // The opposite direction to ApplyMetrics: font widths are brought to record units, so the
  // reported differences are in the record's units.
  const double s = UnitsPerEm() ? double(record.upm) / UnitsPerEm() : 1.0;
  const std::vector<int> glyphOf = MatchCharacters(*this, record);
  std::vector<int> charOf(static_cast<size_t>(GlyphCount()), -1);
  for (int i = 0; i < record.characters.count; ++i)
    if (glyphOf[i] >= 0 && charOf[glyphOf[i]] < 0) charOf[glyphOf[i]] = i;
  int64_t sumD = 0, sumAbsD = 0, sumAbsW = 0;
  for (int gi = 0; gi < GlyphCount(); ++gi) {
    const GLYPH* g = GetGlyph(gi);
    const int ci = charOf[gi];
    if (!g || ci < 0) continue;
    ++stats.found;
    const CHARMETRICRECORD* c = record.characters.data[ci];
    const int w = RoundToLong(g->metrics[std::min(master, g->layers - 1)][0] * s);
    const int d = c->width - w;
    sumD += d;
    sumAbsD += std::abs(d);
    sumAbsW += std::abs(w);
    if (d >= 1) ++stats.wider;
    if (d < 0) ++stats.narrower;
    for (int p = 0; p < c->kerning.count; ++p) {
      const int right = c->kerning.data[p].right;
      if (right < 0 || right >= record.characters.count || glyphOf[right] < 0) continue;
      ++stats.pairs;
      if (g->FindKerningPair(glyphOf[right]) < 0) ++stats.missingPairs;
    }
  }
  stats.equal = stats.found - stats.wider - stats.narrower;
  if (stats.found > 0) {
    stats.averageDifference = static_cast<int32_t>(sumD / stats.found);
    // Record widths 510 and 480 against two font widths of 500 give differences of 10 and -20: the
    // average is -5 and the similarity 1 - 30/1000 = 0.97. If the font widths sum to 0, the result
    // is 1 only when there is no difference. The clamp covers differences larger than the widths
    // themselves.
    const double ratio = sumAbsW ? 1.0 - double(sumAbsD) / double(sumAbsW) : (sumAbsD ? 0.0 : 1.0);
    stats.similarity = std::clamp(ratio, 0.0, 1.0);
  }
}
