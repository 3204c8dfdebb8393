// Hint commands carried from one font to another: the stems and zones they
// name are matched with the target font's, merged into them or added.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "formats/sfnt/tth_interpreter.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// Source stems and zones are mapped by index in fixed arrays of this size; indices past it take
// the fallbacks below.
constexpr int kMapSize = 64;
constexpr int kMaxZonesOfAKind = 11;

bool SameThresholds(const TTINFO_STEMRECORD& a, const TTINFO_STEMRECORD& b) {
  return a.ppm2 == b.ppm2 && a.ppm3 == b.ppm3 && a.ppm4 == b.ppm4 && a.ppm5 == b.ppm5;
}

// The range a zone covers: top zones upwards from their position, bottom
// zones downwards.
void ZoneRange(const TTH_ZONE& z, bool top, int* lo, int* hi) {
  *lo = top ? z.position : z.position - z.width;
  *hi = top ? z.position + z.width : z.position;
  if (*lo > *hi) std::swap(*lo, *hi);
}

}  // namespace

// Runs on the target font's interpreter: src reads the commands of g against the source font, then
// their indices are rewritten to this font's stems and zones and the program is saved back into g.
// Target lists may grow or have zones widened. Returns the number of problems reported, 0 when
// there is nothing to transfer.
int TTH_INTERPRETER::TransferHinting(FONT* source, GLYPH* g, const WEIGHTVECTOR* instance) {
  if (!source || !g || !g->instructions || g->instructionLength <= 0) return 0;
  int reported = 0;
  TTH_INTERPRETER src;
  src.SetFont(source);
  src.SetGlyph(g, instance ? instance : (font ? &font->savedWeights : nullptr));
  src.LoadGlyphCommands(g);
  // Must precede the loop, which indexes the source stems and zones without a check of its own.
  reported += src.DropInvalidCommands();

  int vmap[kMapSize], hmap[kMapSize];
  // Zone map: target index within its own list, -1 unknown, -2 none fits.
  int zmap[kMapSize];
  std::fill(vmap, vmap + kMapSize, -2);
  std::fill(hmap, hmap + kMapSize, -2);
  std::fill(zmap, zmap + kMapSize, -1);
  const int srcBottom = int(src.baseBottomZones.size());

  for (int i = 0; i < src.Count(); ++i) {
    TTH_BASIC_COMMAND& c = *src.Command(i);
    if (c.IsLink() && c.params[2] >= 0) {
      const bool vertical = c.code == kTthSingleLinkH || c.code == kTthDoubleLinkH;
      const int s = c.params[2];
      if (s >= kMapSize) {
        // Past what the maps hold: the link keeps its points, rounded
        // without a stem.
        c.params[2] = -2;
        problems.push_back({IDS_TTH_BAD_INDEX, i, c.GetDirection()});
        ++reported;
        continue;
      }
      int* map = vertical ? vmap : hmap;
      // The first use of a source stem finds or adds its target; later links reuse the map, so a
      // stem is added once.
      if (map[s] < 0) {
        const std::vector<int32_t>& srcStems = vertical ? src.baseVstems : src.baseHstems;
        std::vector<int32_t>& dstStems = vertical ? baseVstems : baseHstems;
        const EXARRAY<TTINFO_STEMRECORD>& srcRecords = vertical ? source->ttInfo.vstem_data : source->ttInfo.hstem_data;
        const TTINFO_STEMRECORD srcRecord = s < srcRecords.count ? srcRecords.data[s] : TTINFO_STEMRECORD();
        EXARRAY<TTINFO_STEMRECORD>* dstRecords =
            font ? (vertical ? &font->ttInfo.vstem_data : &font->ttInfo.hstem_data) : nullptr;
        int found = -1;
        for (int k = 0; k < int(dstStems.size()) && found < 0; ++k) {
          // A match needs the same width and, if the target stem has a record, the same
          // thresholds.
          if (dstStems[k] != srcStems[size_t(s)]) continue;
          const bool haveRecord = dstRecords && k < dstRecords->count;
          if (haveRecord ? SameThresholds(dstRecords->data[k], srcRecord) : true) found = k;
        }
        if (found < 0) {
          dstStems.push_back(srcStems[size_t(s)]);
          (vertical ? vstems : hstems).push_back(srcStems[size_t(s)]);
          if (dstRecords) *dstRecords->GetAt(dstRecords->count) = srcRecord;
          found = int(dstStems.size()) - 1;
        }
        map[s] = found;
      }
      c.params[2] = map[s];
      continue;
    }
    if (c.code != kTthAlignTop && c.code != kTthAlignBottom) continue;
    const bool top = c.code == kTthAlignTop;
    // Both kinds share one map, bottom zones first: with three bottom zones, top zone 1 is slot 4.
    const int z = c.params[1] + (top ? srcBottom : 0);
    if (z >= kMapSize) {
      problems.push_back({IDS_TTH_BAD_INDEX, i, 0});
      ++reported;
      // The new command is built from c's point before c is deleted; c must not be used after
      // that, hence the continue.
      src.commands.data[i] = new TTH_COMMAND_ALIGNV(c.params[0], 0);
      delete &c;
      continue;
    }
    if (zmap[z] == -1) {
      const TTH_ZONE sz = top ? src.baseTopZones[size_t(c.params[1])] : src.baseBottomZones[size_t(c.params[1])];
      std::vector<TTH_ZONE>& list = top ? baseTopZones : baseBottomZones;
      EXARRAY<TTZONE>* fontZones = font ? (top ? &font->ttInfo.top_zones : &font->ttInfo.bottom_zones) : nullptr;
      int found = -1;
      for (int k = 0; k < int(list.size()) && found < 0; ++k) {
        TTH_ZONE& t = list[size_t(k)];
        // Accepted unchanged: the same zone, the same range stored from its other edge with a
        // negated width, or a target at least as wide from the same position. Source 700 with
        // width 15 matches target 715 with width -15.
        if ((t.position == sz.position && t.width == sz.width) ||
            (t.position == sz.position + sz.width && t.width == -sz.width) ||
            (t.position == sz.position && std::abs(int(t.width)) >= std::abs(int(sz.width)))) {
          found = k;
          break;
        }
        int slo, shi, tlo, thi;
        ZoneRange(sz, top, &slo, &shi);
        ZoneRange(t, top, &tlo, &thi);
        if (slo > thi || tlo > shi) continue;
        // Overlapping or touching zones are merged into the target. Top zones 700..715 and
        // 710..725 become position 700, width 25; a bottom zone keeps its upper edge as position.
        const int lo = std::min(slo, tlo), hi = std::max(shi, thi);
        t.position = int16_t(top ? lo : hi);
        t.width = int16_t(hi - lo);
        if (fontZones && k < fontZones->count) {
          fontZones->data[k].position = t.position;
          fontZones->data[k].height = t.width;
        }
        found = k;
      }
      // A list already holding 12 zones takes no more; commands for this zone become plain
      // vertical alignments.
      if (found < 0 && int(list.size()) > kMaxZonesOfAKind) {
        zmap[z] = -2;
      } else if (found < 0) {
        list.push_back(sz);
        (top ? topZones : bottomZones).push_back(sz);
        if (fontZones) {
          TTZONE rec;
          rec.position = sz.position;
          rec.height = sz.width;
          std::snprintf(rec.name, sizeof rec.name, top ? "t: %d" : "b: %d", fontZones->count);
          *fontZones->GetAt(fontZones->count) = rec;
        }
        zmap[z] = int(list.size()) - 1;
      } else {
        zmap[z] = found;
      }
    }
    if (zmap[z] == -2) {
      src.commands.data[i] = new TTH_COMMAND_ALIGNV(c.params[0], 0);
      delete &c;
    } else {
      c.params[1] = zmap[z];
    }
  }
  src.SaveProgram(g);
  return reported;
}
