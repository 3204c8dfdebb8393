// The character map and the kern table of an exported TrueType font: the
// cmap generated from the glyphs' Unicode values or the font's encoding
// cells (or built from the font's stored cmap records), and the font's
// kerning pairs as format 0 kern subtables.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "base/rounding.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/kern_table.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "formats/sfnt/truetype/tt_export_stages.h"
#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"

namespace vx {

namespace {

// Marks a cell without a code. It lies above every limit a code is tested against here, so a test
// such as code < 0xFFFF rejects it without a check of its own.
constexpr uint32_t kNoCode = 0xFFFFFFFFu;

// The test font never counts as symbol, even with charset 2, so it gets a (3,1) subtable and a
// Unicode copy of it.
bool IsSymbol(const FONT* font, const TT_EXPORT_CONTEXT& c) {
  return font->info.ms_charset == 2 && !(c.flags & kTTETestFont);
}

// Builds the cell map when it is missing, so after a true answer the callers can walk the cells up
// to lastCell with CellToGlyphIndex.
bool HasEncodingCells(FONT* font) {
  if (!font->encoding || font->cellKind != FONT::ckEncoding) return false;
  if (!font->cellMapBuilt) font->RebuildCellMap();
  return font->cellMapBuilt != 0;
}

// The glyph is a generated index, as the file numbers it, not a font glyph index.
struct CodePair {
  uint32_t code;
  uint32_t glyph;
};

// The runs of a sorted list in which code and glyph both go up by one.
void FillGroups(TTcmapSubtable* sub, std::vector<CodePair>& pairs) {
  // The sort must be stable: equal codes stay in the order they were pushed, and that order
  // decides which glyph the removal of duplicates keeps.
  std::stable_sort(pairs.begin(), pairs.end(), [](const CodePair& a, const CodePair& b) { return a.code < b.code; });
  // A code listed twice keeps its first glyph.
  pairs.erase(
      std::unique(pairs.begin(), pairs.end(), [](const CodePair& a, const CodePair& b) { return a.code == b.code; }),
      pairs.end());
  sub->groups.clear();
  for (const CodePair& p : pairs) {
    if (!sub->groups.empty()) {
      CmapGroup& g = sub->groups.back();
      // A run goes on while the glyph keeps its distance from the start. Codes 0x41, 0x42, 0x43
      // with glyphs 5, 6, 9 give the group 0x41-0x42 from glyph 5; 0x43 would need glyph 7, so it
      // opens a group of its own.
      if (p.code == g.endCharCode + 1 && p.glyph == g.startGlyphID + (p.code - g.startCharCode)) {
        g.endCharCode = p.code;
        continue;
      }
    }
    sub->groups.push_back({p.code, p.code, p.glyph});
  }
}

uint32_t Windows1252(int cell) {
  const int32_t* cp0 = CodePageByIndex(0);
  if (!cp0 || cell < 0 || cell > 255) return kNoCode;
  // Entry 0 of the table is its identifier, so the value of a cell sits one entry further on.
  const int32_t u = cp0[1 + cell];
  return u < 0 || u == 0xFFFF ? kNoCode : uint32_t(u);
}

}  // namespace

// The subtables of the cmap the font was read with that the export did not
// make: the source's glyph indices are the font's own.
void KeepSourceSubtables(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  const int at = font->FindStoredTable("cmap");
  auto* cmap = ttf->Get<cmapTABLE>(kcmap);
  if (at < 0 || !cmap || !font->storedTables.data[at]->data) return;
  // A cmap the user chose not to write must not come back through its subtables.
  if (std::find(context.leftOutTables.begin(), context.leftOutTables.end(), FourCC("cmap")) !=
      context.leftOutTables.end())
    return;
  const TT_CUSTOM_TABLE* stored = font->storedTables.data[at];
  const int32_t count = font->GlyphCount();
  // The stored subtables number glyphs as the source did, so each index is translated to its
  // generated one; -1 stands for a glyph that is not written.
  AddSourceSubtables(*cmap, stored->data, stored->length,
                     [&](uint32_t g) { return int32_t(g) < count ? context.Generated(int32_t(g)) : -1; });
}

void ExportCmap(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf, const int32_t* exportCodePage) {
  // Stored records replace the generated cmap completely: this path returns before any source
  // subtable is added. The flag alone is not enough, there must be a record to build from.
  if ((font->exportFlags & 4) && font->ttInfo.cmaps.count > 0) {
    BuildCmapFromStoredRecords(context, font, ttf);
    return;
  }
  ExportUnicodeCmap(context, font, ttf, exportCodePage);
  if (!(context.flags & kTTETestFont)) KeepSourceSubtables(context, font, ttf);
}

// Fills the Windows map W and the Mac cells together from one of four sources, then lets the
// standard glyphs overwrite their codes, and last derives the format 12 and Unicode platform
// subtables from W. Each later step relies on W being settled by the steps before it.
void ExportUnicodeCmap(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf, const int32_t* exportCodePage) {
  auto* cmap = ttf->Get<cmapTABLE>(kcmap);
  if (!cmap) return;
  cmap->Reset();
  cmap->state = ttsChanged;
  const bool symbol = IsSymbol(font, context);
  const int S = context.standardGlyphs;
  TTcmapSubtable* mac = cmap->GetOrAddSubtable(1, 0, 6);
  TTcmapSubtable* win = cmap->GetOrAddSubtable(3, symbol ? 0 : 1, 4);
  std::vector<uint16_t>& W = win->glyphMap;
  auto setMac = [&](uint32_t cell, uint32_t glyph) {
    if (cell < 256) mac->GlyphRef(cell) = uint16_t(glyph);
  };
  if (context.flags & kTTETestFont) {
    // Glyph 1 gets code 0x3F, glyph 2 gets 0x40 and so on in generated order; glyph 0 stays
    // without a code, and the bound keeps 0xFFFF free.
    for (int32_t i = 1; i < context.glyphCount; ++i)
      if (0x3E + uint32_t(i) < 0xFFFF) W[0x3E + size_t(i)] = uint16_t(i);
  } else {
    if (context.flags & kTTEUnicode) {
      // The leading standard glyphs are skipped because they get fixed codes further down. When
      // two glyphs share a Unicode value, the one with the higher generated index wins.
      for (int32_t i = S; i < context.glyphCount; ++i) {
        const GLYPH* g = font->GetGlyph(context.Source(i));
        if (!g) continue;
        for (int k = 0; k < g->UnicodeCount(); ++k)
          if (g->GetUnicode(k) < 0xFFFF) W[g->GetUnicode(k)] = uint16_t(i);
      }
      if (!exportCodePage) {
        for (uint32_t u = 0; u < 0xFFFF; ++u)
          if (context.macCells[u] != 0xFFFF) setMac(context.macCells[u], W[u]);
      } else {
        // The glyphs of all 256 cells are read before W is changed, since the second loop
        // overwrites entries that a later cell could still need. If cell 0xC0 of the code page
        // holds U+0410, the glyph of U+0410 ends up at the code Windows1252 gives for 0xC0 and in
        // Mac cell 0xC0. A cell without a glyph writes 0 there.
        uint16_t g[256];
        for (int c = 0; c < 256; ++c) {
          const int32_t u = exportCodePage[c];
          g[c] = u >= 0 && u < 0xFFFF ? W[size_t(u)] : 0;
        }
        for (int c = 0; c < 256; ++c) {
          const uint32_t u0 = Windows1252(c);
          if (u0 < 0xFFFF) W[u0] = g[c];
          setMac(uint32_t(c), g[c]);
        }
      }
    } else if (!HasEncodingCells(font)) {
      // Without Unicode order or cells, glyph i simply gets code 0x20 + i. The limit 0xFFE0 makes
      // the last code 0x20 + 0xFFDF = 0xFFFF, the last entry of W.
      const int32_t n = std::min<int32_t>(ttf->GetGlyphCount(), 0xFFE0);
      for (int32_t i = 0; i < n; ++i) {
        W[0x20 + size_t(i)] = uint16_t(i);
        setMac(uint32_t(i), uint32_t(i));
      }
    } else {
      for (int c = 0; c <= font->lastCell; ++c) {
        const int g = font->CellToGlyphIndex(c);
        // Standard glyphs are passed over here too, and cells that point at no existing glyph are
        // ignored.
        if (g < S || g >= font->GlyphCount() || !font->GetGlyph(g)) continue;
        const int32_t n = context.Generated(g);
        if (n < 0) continue;
        // Cells past 255 hold the glyphs the encoding leaves out: no code
        // reaches them.
        uint32_t code = kNoCode;
        // A symbol font has its cells in the private range from 0xF000, so cell 0x41 becomes
        // 0xF041.
        if (c < 256) code = symbol ? 0xF000 + uint32_t(c) : Windows1252(c);
        // The middle dot's cell also serves the bullet operator U+2219, which thus shares its
        // glyph.
        if (!symbol && c == 0xB7) W[0x2219] = uint16_t(n);
        if (code < 0xFFFF) W[code] = uint16_t(n);
        setMac(uint32_t(c), uint32_t(n));
      }
    }
    // Format 4 ends with a segment for 0xFFFF that must lead to glyph 0, and the plain numbering
    // above can reach that entry.
    W[0xFFFF] = 0;
    // Clearing and the standard assignments come after the sources so that they override whatever
    // glyph those put in the control cells, the space and the no-break space cell 202.
    for (uint32_t c : {1u, 2u, 127u}) setMac(c, 0);
    if (S > 1) {
      for (uint32_t c : {0u, 8u, 29u}) setMac(c, 1);
      W[0] = 1;
    }
    if (S > 2) {
      for (uint32_t c : {9u, 13u}) setMac(c, 2);
      W[0x0D] = 2;
    }
    if (S > 3) {
      for (uint32_t c : {32u, 202u}) setMac(c, 3);
      // The space of a symbol font lies in the private range like its other cells.
      W[symbol ? 0xF020 : 0x20] = 3;
    }
    std::vector<CodePair> pairs;
    bool large = false;
    // A format 12 subtable has to cover the codes below 0xFFFF as well, so W is copied into the
    // list with the standard glyphs already in place. The subtable is made when at least one glyph
    // has a value above 0xFFFF.
    for (uint32_t u = 0; u < 0xFFFF; ++u)
      if (W[u]) pairs.push_back({u, W[u]});
    for (int32_t i = 0; i < context.glyphCount; ++i) {
      const GLYPH* g = font->GetGlyph(context.Source(i));
      if (!g) continue;
      for (int k = 0; k < g->UnicodeCount(); ++k)
        if (g->GetUnicode(k) > 0xFFFF) {
          pairs.push_back({g->GetUnicode(k), uint32_t(i)});
          large = true;
        }
    }
    if (large) FillGroups(cmap->GetOrAddSubtable(3, 10, 12), pairs);
  }
  if (!symbol) {
    // Symbol fonts get no such subtable, as their W can hold private codes instead of real Unicode
    // values. The copy comes last, so it includes every override above.
    TTcmapSubtable* uni = cmap->GetOrAddSubtable(0, 3, 4);
    uni->glyphMap = W;
  }
}

void BuildCmapFromStoredRecords(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  if (!font || font->ttInfo.cmaps.count == 0) return;
  // The old table is dropped and a new one added, so no subtable from an earlier stage survives
  // beside those of the records.
  ttf->RemoveTable(kcmap);
  auto* cmap = new cmapTABLE(ttf);
  ttf->AddTable(cmap);
  cmap->Reset();
  cmap->state = ttsChanged;
  // Without order arrays Source answers the index itself, so the font's own glyph count is the
  // right bound and glyphCount is not consulted.
  const int32_t count = context.order.empty() ? font->GlyphCount() : context.glyphCount;
  std::vector<uint16_t> U(65536, 0);
  for (int32_t i = 0; i < count; ++i) {
    const GLYPH* g = font->GetGlyph(context.Source(i));
    if (!g) continue;
    for (int k = 0; k < g->UnicodeCount(); ++k)
      if (g->GetUnicode(k) < 0xFFFF) U[g->GetUnicode(k)] = uint16_t(i);
  }
  const bool symbol = font->info.ms_charset == 2;
  for (int r = 0; r < font->ttInfo.cmaps.count; ++r) {
    const CMAPTABLERECORD* rec = font->ttInfo.cmaps.data[r];
    if (!rec) continue;
    TTcmapSubtable* sub = cmap->GetOrAddSubtable(rec->pid, rec->eid, rec->format);
    if (!sub) continue;
    // The language field has a meaning for the Macintosh platform alone; other platforms leave it
    // as it is.
    if (rec->pid == 1) sub->language = rec->lid;
    // The codes a subtable can take: the Unicode range for format 12, which keeps groups,
    // otherwise the size of its glyph array. Larger codes are dropped.
    const uint32_t N = sub->format == 12 ? 0x110000u : uint32_t(sub->glyphMap.size());
    switch (rec->type) {
      case 1: {
        char name[64];
        rec->GetPageName(name, sizeof name);
        int index = FindCodePage(name, false);
        // A page name that is not found falls back to code page 0.
        const CODEPAGE* page = CodePageAt(index >= 0 ? index : 0);
        if (!page) break;
        std::vector<CodePair> pairs;
        // Takes a code of the page and the character it stands for; characters below 0x10000 are
        // looked up in U, others in the font itself.
        auto map = [&](uint32_t code, int32_t u) {
          if (code >= N || u < 0 || u == 0xFFFF) return;
          uint32_t glyph = 0;
          if (u < 0x10000) {
            glyph = U[size_t(u)];
          } else {
            // A character without a glyph goes to glyph 0, never to an
            // index that reads as glyph 0xFFFF.
            const int32_t g = context.Generated(font->FindGlyphByUnicode(uint32_t(u)));
            glyph = g > 0 ? uint32_t(g) : 0;
          }
          if (sub->format == 12)
            pairs.push_back({code, glyph});
          else
            sub->GlyphRef(code) = uint16_t(glyph);
        };
        for (int c = 0; c < 256; ++c) map(uint32_t(c), page->Code(c));
        for (int p = 0; p < page->pages.count; ++p) {
          const int32_t* table = page->pages.data[p];
          if (!table) continue;
          // Each further table holds one lead byte's 256 characters after its first entry. Lead
          // byte 0x81 with second byte 0x40 gives code 0x8140.
          const uint32_t lead = uint32_t(table[0]) & 0xFF;
          for (int c = 0; c < 256; ++c) map(lead * 256 + uint32_t(c), table[1 + c]);
        }
        if (sub->format == 12) {
          // Characters without a glyph were listed with glyph 0. They go before grouping, because
          // FillGroups keeps the first pair of a code and such a pair could hide a real glyph
          // listed later.
          pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const CodePair& p) { return p.glyph == 0; }),
                      pairs.end());
          FillGroups(sub, pairs);
        }
        break;
      }
      case 2: {
        if (!HasEncodingCells(font)) break;
        for (int c = 0; c <= font->lastCell; ++c) {
          const int g = font->CellToGlyphIndex(c);
          const int32_t n = g >= 0 && g < font->GlyphCount() && font->GetGlyph(g) ? context.Generated(g) : -1;
          if (n < 0) continue;
          // Here the cell number itself is the code, without a detour through Windows1252, and
          // cells past 255 are kept as far as the subtable has room.
          const uint32_t code = symbol ? uint16_t(0xF000 + c) : uint32_t(c);
          if (code != 0xFFFF && code < N) sub->GlyphRef(code) = uint16_t(n);
        }
        break;
      }
      default: {
        if (sub->format == 12) {
          std::vector<CodePair> pairs;
          for (int32_t i = 0; i < count; ++i) {
            const GLYPH* g = font->GetGlyph(context.Source(i));
            if (!g) continue;
            for (int k = 0; k < g->UnicodeCount(); ++k) pairs.push_back({g->GetUnicode(k), uint32_t(i)});
          }
          FillGroups(sub, pairs);
        } else {
          // A smaller subtable takes just the start of the map: one with 256 entries gets codes 0
          // to 255.
          std::copy(U.begin(), U.begin() + std::min<size_t>(U.size(), sub->glyphMap.size()), sub->glyphMap.begin());
        }
        break;
      }
    }
  }
}

// -------------------------------------------------------------------- kern

void BuildKernTable(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  if (!font || !font->HasKerning()) return;
  // An Apple kern table read with the font goes back as read, every
  // subtable of it, while the kerning and the glyph order are the ones it
  // was read with.
  if (const int stored = font->FindStoredTable("kern");
      stored >= 0 && font->ttInfo.apple_kerning && font->KerningStamp() == font->ttInfo.apple_kerning) {
    bool sameOrder = context.glyphCount == font->GlyphCount();
    // The raw table holds glyph indices, so it stays valid only if each glyph is written at its
    // old index.
    for (int32_t i = 0; i < context.glyphCount && sameOrder; ++i) sameOrder = context.Source(i) == i;
    const TT_CUSTOM_TABLE* t = font->storedTables.data[stored];
    if (sameOrder && t && t->data && t->length > 0) {
      PutRawTable(ttf, FourCC("kern"), t->data, t->length);
      return;
    }
  }
  const OPTIONS& prefs = ExportPreferences(context);
  struct Pair {
    int32_t left, right, value;
  };
  std::vector<Pair> pairs;
  // Classes are expanded into pairs when the font has both pairs and classes and the preference
  // asks for it; otherwise the glyphs' own pairs are taken.
  const bool expand = font->CountKerningPairs(0) > 0 && font->classes.count > 0 && (prefs.ExpandKernFlags & 1);
  if (!expand) {
    for (int g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) continue;
      for (int k = 0; k < glyph->KerningPairCount(); ++k) {
        const int v = glyph->GetKerningValue(k, 0, nullptr);
        // Pairs are gathered with font glyph indices and unscaled values. One that rounds to
        // nothing is left out early: a value of 1 at scale 0.4 gives 0.
        if (RoundToLong(v * context.scale) != 0) pairs.push_back({g, glyph->kernRight.data[k], v});
      }
    }
  } else {
    const int32_t* table = nullptr;
    std::vector<int32_t> chars;
    if (prefs.ExpandKernFlags & 2) {
      const int cmap10 = context.options.TTECmap10;
      const int32_t* mac = CodePageByIndex(9);
      // Values above 1 choose a code page by index, two less than the setting, so 3 means page 1;
      // the built-in page 9 is the fallback.
      if (cmap10 > 1)
        if (const CODEPAGE* page = CodePageAt(cmap10 - 2)) mac = page->table;
      // The choice runs from the font's own code table through the page named in the preferences
      // to the Mac page. The last two start with an identifier, which is skipped.
      if (font->encoding && font->cellKind == FONT::ckCodePage && font->codeTable &&
          ((prefs.ExpandKernFlags & 8) || ((prefs.ExpandKernFlags & 4) && cmap10 == 1))) {
        chars.assign(font->codeTable, font->codeTable + 256);
      } else if (!(prefs.ExpandKernFlags & 12) && FindCodePage(prefs.ExpandKernCodepage, false) >= 0) {
        const CODEPAGE* page = CodePageAt(FindCodePage(prefs.ExpandKernCodepage, false));
        chars.assign(page->table + 1, page->table + 257);
      } else if (mac) {
        chars.assign(mac + 1, mac + 257);
      }
      if (!chars.empty()) table = chars.data();
    }
    EXARRAY<KERNPAIRRECORD> list;
    std::vector<uint32_t> codes;
    if (table) codes.assign(table, table + 256);
    font->ExpandClassKerning(list, prefs.ExpandKernFlags, prefs.ExpandKernCount, table ? codes.data() : nullptr,
                             table ? 256 : 0, nullptr, 0);
    for (int i = 0; i < list.count; ++i)
      pairs.push_back({list.data[i].left, list.data[i].right, list.data[i].values[0]});
    // The limit on the pairs made from classes leaves out none of the
    // font's own pairs (those of the kern table it was read with).
    if ((prefs.ExpandKernFlags & 16) && list.count >= prefs.ExpandKernCount) {
      // Pairs the expansion already gave must not be added again: the merge below keeps the larger
      // value, which could replace the expanded one.
      std::set<std::pair<int32_t, int32_t>> listed;
      for (const Pair& p : pairs) listed.insert({p.left, p.right});
      for (int g = 0; g < font->GlyphCount(); ++g) {
        const GLYPH* glyph = font->GetGlyph(g);
        if (!glyph) continue;
        for (int k = 0; k < glyph->KerningPairCount(); ++k) {
          const int v = glyph->GetKerningValue(k, 0, nullptr);
          if (v != 0 && !listed.count({g, glyph->kernRight.data[k]})) pairs.push_back({g, glyph->kernRight.data[k], v});
        }
      }
    }
  }
  if (pairs.empty()) return;
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    // The key is formed in 64 bits because a left index of 40000 times 65536 no longer fits in 32
    // signed bits.
    const int64_t ka = int64_t(a.left) * 65536 + a.right, kb = int64_t(b.left) * 65536 + b.right;
    return ka != kb ? ka < kb : a.value < b.value;
  });
  std::vector<TTkernPair> out;
  for (size_t i = 0; i < pairs.size(); ++i) {
    // Equal pairs are now neighbours with rising values, and skipping all but the last keeps the
    // largest: of -40 and -20 for the same two glyphs, -20 is written.
    if (i + 1 < pairs.size() && pairs[i + 1].left == pairs[i].left && pairs[i + 1].right == pairs[i].right) continue;
    const int32_t l = context.Generated(pairs[i].left), r = context.Generated(pairs[i].right);
    if (l < 0 || r < 0) continue;
    // Scaling waits until here so that the merge compares unrounded values; 50 at scale 2.048
    // becomes 102.
    const int v = RoundToLong(pairs[i].value * context.scale);
    if (v == 0) continue;
    out.push_back({uint16_t(l), uint16_t(r), int16_t(std::clamp(v, -32768, 32767))});
  }
  if (out.empty()) return;
  auto* kern = ttf->Get<kernTABLE>(kkern);
  // The table is made only once a pair has survived, so a font whose pairs all drop out gets no
  // empty one.
  if (!kern) {
    kern = new kernTABLE(ttf);
    ttf->AddTable(kern);
    kern->Reset();
  }
  kern->state = ttsChanged;
  // 10,920 pairs of six bytes keep a subtable's 16-bit length below 65,536.
  constexpr size_t kRun = 10920;
  // 25,000 pairs become subtables of 10,920, 10,920 and 3,160 pairs. A full one is 14 + 6 * 10,920
  // = 65,534 bytes long, 14 being its header with the search fields.
  for (size_t start = 0; start < out.size(); start += kRun) {
    const size_t n = std::min(kRun, out.size() - start);
    auto* sub = new TTkernSubtable(0, uint16_t(14 + 6 * n), 1, 0);
    sub->format = 0;
    sub->horizontal = 1;
    sub->pairs.assign(out.begin() + std::ptrdiff_t(start), out.begin() + std::ptrdiff_t(start + n));
    sub->nPairs = uint16_t(n);
    kern->AddSubtable(sub);
  }
}

}  // namespace vx
