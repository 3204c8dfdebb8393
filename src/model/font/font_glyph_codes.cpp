// Small glyph lookups of the exporters and windows: TrueType hinting present,
// the glyph for a character code, the neighbours of an index, a glyph's code
// and a glyph of the same shape.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "framework/settings/options.h"
#include "model/encoding/name_table.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_info.h"

// The list is counted: list[0] gives the number of glyph indices that follow, so {2, 5, 9} tests
// glyphs 5 and 9. A font-wide program or control value table answers 1 before the list is read,
// even if none of the listed glyphs has instructions.
int FONT::HasTrueTypeHinting(const int* list) const {
  if (ttInfo.prep_length || ttInfo.fpgm_length || ttInfo.cvt_length) return 1;
  auto hinted = [&](int i) {
    const GLYPH* g = GetGlyph(i);
    return g && ((g->ttdata && g->ttdata->instructionCount > 0) || g->instructionLength > 0);
  };
  if (list) {
    for (int k = 1; k <= list[0]; ++k)
      if (hinted(list[k])) return 1;
    return 0;
  }
  for (int i = 0; i < GlyphCount(); ++i)
    if (hinted(i)) return 1;
  return 0;
}

// The code must lie within both the font's cells and the name table. When several glyphs share the
// name, the lowest index wins.
int FONT::FindGlyphForCode(int code, const EXARRAY<char*>* names) const {
  if (!names || code < 0 || code >= cellCount || code >= names->count) return -1;
  const char* name = names->data[code];
  if (!name || !*name) return -1;
  for (int i = 0; i < GlyphCount(); ++i) {
    const GLYPH* g = GetGlyph(i);
    if (g && g->name && std::strcmp(g->name, name) == 0) return i;
  }
  return -1;
}

// Wraps around: in a font of 5 glyphs, 0 leads to 4, and NextGlyphIndex leads from 4 back to 0.
int FONT::PreviousGlyphIndex(int i) const { return i == 0 ? GlyphCount() - 1 : i - 1; }

int FONT::NextGlyphIndex(int i) const { return i >= GlyphCount() - 1 ? 0 : i + 1; }

int FONT::GetGlyphCode(int index) const {
  const GLYPH* g = GetGlyph(index);
  if (!g) return -1;
  // A glyph's own first Unicode value takes precedence whatever the cell kind; the cells are
  // consulted only for glyphs without one.
  if (g->UnicodeCount() > 0) return static_cast<int>(g->GetUnicode(0));
  switch (cellKind) {
    case ckEncoding:
    case ckCodePage:
      if (!cellMapBuilt || !cellMap) return -1;
      // Inverts the cell map by search, so a glyph sitting in several cells reports its lowest
      // code.
      for (int c = 0; c <= lastCell && c < cellMap->count; ++c)
        if (CellToGlyphIndex(c) == index) return c;
      return -1;
    case ckGlyphIndex:
      return NAMETABLE::global && g->name ? NAMETABLE::global->UnicodeForName(g->name) : -1;
    default:
      return -1;
  }
}

int FONT::FindSameShapeGlyph(const CONTOUR* outline, int exclude, uint32_t* shifts) const {
  if (!outline || outline->nodeCount == 0 || outline->layers != LayerCount()) return -1;
  for (int i = 0; i < GlyphCount(); ++i) {
    if (i == exclude) continue;
    const GLYPH* g = GetGlyph(i);
    if (!g || !outline->IsSameShape(g)) continue;
    // shifts needs room for one packed point per layer of the outline. Each is the outline's first
    // node minus the found glyph's: (120, 0) against (100, -10) gives (20, 10). The nodeCount test
    // above guarantees that the outline has a node 0.
    if (shifts) {
      const NODE* a = outline->GetNode(0);
      const NODE* b = g->GetNode(0);
      const int L = outline->layers;
      for (int l = 0; l < L; ++l)
        shifts[l] = PackShortPoint(a->X(0, l, L) - b->X(0, l, g->layers), a->Y(0, l, L) - b->Y(0, l, g->layers));
    }
    return i;
  }
  return -1;
}
