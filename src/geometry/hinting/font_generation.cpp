// Putting a font in order before it is generated.
#include "geometry/hinting/font_generation.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/parallel_for.h"
#include "base/text_utils.h"
#include "framework/settings/options.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/encoding/name_table.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_info.h"

namespace {

// The order of the list is the priority: the first name that has a glyph wins, wherever that glyph
// stands in the font. The answer is -1 when none is found.
int FindNamed(const FONT& font, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    int i = -1;
    if (font.FindGlyphByName(n, &i, 1) && i >= 0) return i;
  }
  return -1;
}

// A null glyph is not empty here, so callers that test a missing slot get false. A glyph of
// components alone has no nodes but still counts as filled.
bool IsEmptyGlyph(const GLYPH* g) { return g && g->nodeCount == 0 && !(g->components && g->components->count); }

// A node index while a glyph's hints are worked on; dropped afterwards when
// the glyph had none.
struct TEMPINDEX {
  GLYPH* g;
  bool made = false;
  explicit TEMPINDEX(GLYPH* glyph) : g(glyph) {
    // Below 11 nodes no index is built, and an index that is already valid is left in place.
    // `made` records which case applied, so the destructor drops no index that was there before.
    if (g->nodeCount >= 11 && !g->indexValid) {
      g->BuildNodeIndex();
      made = true;
    }
  }
  ~TEMPINDEX() {
    if (made) g->InvalidateIndex();
  }
};

}  // namespace

void PrepareForGeneration(FONT* font, unsigned flags, const OPTIONS& preferences) {
  // 1. A font name of printable ASCII only.
  {
    // The name is gathered in a string of its own because font_name is both source and target.
    // Spaces fall out too: "My Font" becomes "MyFont".
    std::string name;
    for (const char* p = font->info.font_name; p && *p; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c > 32 && c <= 127) name.push_back(*p);
    }
    StrAssign(&font->info.font_name, name.c_str());
    if (!font->info.font_name) {
      font->info.font_name = new char[1];
      font->info.font_name[0] = 0;
    }
  }
  const bool symbol = font->info.ms_charset == 2;
  const int M = font->LayerCount();
  const int upm = font->UnitsPerEm();

  // 2. The space widths of every master.
  int16_t spaceWidths[16];
  {
    // Read before any glyph is added or swapped, since new ".notdef" and "CR" glyphs take these
    // widths. Layers the glyph lacks, or all 16 when no space is found, get half the em: 500 for
    // 1000 units.
    int s = FindNamed(*font, {"space"});
    if (s < 0) s = font->FindGlyphByUnicode(symbol ? 0xF020 : 0x0020);
    if (s < 0) s = FindNamed(*font, {"nbspace"});
    if (s < 0) s = font->FindGlyphByUnicode(symbol ? 0xF0A0 : 0x00A0);
    const GLYPH* g = font->GetGlyph(s);
    for (int l = 0; l < 16; ++l) spaceWidths[l] = g && l < g->layers ? g->metrics[l][0] : static_cast<int16_t>(upm / 2);
  }

  // 3. ".notdef" at index 0.
  if (!(flags & 128)) {
    int nd = FindNamed(*font, {".notdef"});
    if (nd < 0) nd = font->NewGlyph(".notdef", spaceWidths);
    // The glyph that stood at 0 goes to the old place of ".notdef"; all others keep their index.
    // Index 0 needs no swap.
    if (nd > 0) font->SwapGlyphs(nd, 0);
  }

  // 4. The space glyph.
  auto findSpace = [&] {
    // This runs after step 3, whose swap may have moved the space. Both code points are tried
    // whatever the character set.
    int s = FindNamed(*font, {"space", "uni0020", "nbspace", "u0020"});
    if (s < 0) s = font->FindGlyphByUnicode(0x0020);
    if (s < 0) s = font->FindGlyphByUnicode(0xF020);
    return s;
  };
  int space = findSpace();
  // `space` has to follow each swap, or step 8 would move the wrong glyph. With the space at 1 and
  // "NULL" at 7, bringTo(7, 1) leaves `space` at 7. A font too short to have the slot stays as it
  // is.
  auto bringTo = [&](int g, int at) {
    if (g < 0 || g == at || at >= font->GlyphCount()) return;
    font->SwapGlyphs(g, at);
    if (space == at)
      space = g;
    else if (space == g)
      space = at;
  };

  // 5. "NULL" at index 1.
  if (flags & 64) {
    const GLYPH* g1 = font->GetGlyph(1);
    // Any empty glyph whose width is zero in the first master may stay at index 1, whatever its
    // name.
    if (!(IsEmptyGlyph(g1) && g1->metrics[0][0] == 0)) {
      int nul = FindNamed(*font, {".null", "NULL", "NUL"});
      if (nul < 0) {
        const int16_t zero[16] = {};
        nul = font->NewGlyph("NULL", zero);
      }
      bringTo(nul, 1);
    }
  }

  // 6. "CR" at index 2.
  if (flags & 64) {
    const GLYPH* g2 = font->GetGlyph(2);
    bool keep = false;
    if (g2) {
      for (const char* n : {"CR", "cr", "carriagereturn", "nonmarkingreturn", ".002"})
        if (g2->name && std::strcmp(g2->name, n) == 0) keep = true;
      // A glyph with another name also passes if it is empty and as wide as the space in each of
      // its layers. The space itself is excluded, because it belongs at index 3.
      if (!keep && space != 2 && IsEmptyGlyph(g2)) {
        keep = true;
        for (int l = 0; l < g2->layers; ++l)
          if (g2->metrics[l][0] != spaceWidths[l]) keep = false;
      }
    }
    if (!keep) {
      int cr = FindNamed(*font, {"nonmarkingreturn", "CR", "cr", "carriagereturn"});
      if (cr < 0) cr = font->NewGlyph("CR", spaceWidths);
      bringTo(cr, 2);
    }
  }

  // 7. A space when there is none.
  if ((flags & 8) && space < 0) {
    // The new index goes into `space`, so step 8 can move this glyph as well.
    space = font->NewGlyphHalfEm("space");
    if (GLYPH* g = font->GetGlyph(space)) {
      g->SetUnicodesFromNameTable();
      g->AddUnicode(symbol ? 0xF020 : 0x0020);
    }
  }

  // 8. The space at index 3.
  if ((flags & 64) && space >= 0) bringTo(space, 3);

  // 9. Zones.
  if (flags & 1) font->AutoZones();

  // 10. Hint replacement where hints conflict (each glyph on its own, on
  // several threads).
  ParallelFor(font->GlyphCount(), 64, [font](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (!g || !g->hints) continue;
      // Only links and the building of a table read the nodes.
      std::optional<TEMPINDEX> index;
      // The index is made before the conflict test so that resolving links can use it, and it goes
      // at the end of this pass of the loop.
      if (g->hints->LinkCount(1) > 0 || g->hints->LinkCount(2) > 0) index.emplace(g);
      const bool conflicts = g->HasHintConflicts();
      // A complete table is kept as it is, even when hints conflict; a new one is built only for
      // conflicts without such a table.
      if (conflicts && !g->HasCompleteReplaceTable()) {
        if (!index) index.emplace(g);
        g->BuildHintReplacement();
        g->UpdateHintReplaceFlags();  // the new table decides
      } else {
        g->UpdateHintReplaceFlags(conflicts);
      }
    }
  });

  // 11. Per master.
  const AUTOHINTSETTINGS settings = FontAutohintSettings(font, preferences);
  for (int m = 0; m < M; ++m) {
    if (flags & 2) font->MeasureVerticalMetrics(m, 15);
    if (flags & 4) {
      int16_t pairs[STEMFINDER::kMaxZones][2];
      int zoneCount = 0;
      GetZones(*font, pairs, &zoneCount, m);
      SHINT zones[STEMFINDER::kMaxZones];
      for (int z = 0; z < zoneCount; ++z) zones[z] = SHINT{pairs[z][0], pairs[z][1]};
      for (int i = 0; i < font->GlyphCount(); ++i) {
        GLYPH* g = font->GetGlyph(i);
        if (!g) continue;
        if (g->nodeCount == 0) {
          delete g->hints;
          g->hints = nullptr;
          g->UpdateHintReplaceFlags();
          continue;
        }
        int hc = 0, vc = 0;
        if (g->hints) g->hints->CountStems(&hc, &vc, nullptr);
        // Glyphs with stem hints are not touched. As the masters are taken in turn, a glyph that
        // got stems under one master is passed over under the next.
        if (hc + vc > 0) continue;
        TEMPINDEX index(g);
        AutoHint(g, m, zones, zoneCount, 0, upm, &settings);
        g->UpdateHintReplaceFlags();
      }
    }
    if (flags & 16) font->CalcAverageWidth(m);
    if (flags & 32) font->CalcBoundingBox(m, true, true, preferences);
  }
}
