// Putting a font in order before it is generated, and small glyph lookups of
// the exporters and windows.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "framework/settings/options.h"
#include "model/export_options.h"
#include "model/font.h"
#include "model/font_info.h"
#include "model/name_table.h"
#include "model/stem_finder.h"

namespace {

// Names are tried in the order given, so an earlier name wins even when a later one belongs to a
// glyph nearer the start of the font.
int FindNamed(const FONT& font, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        int i = -1;
        if (font.FindGlyphByName(n, &i, 1) && i >= 0) return i;
    }
    return -1;
}

// A null glyph counts as not empty, so after a true answer the caller may read the glyph's metrics
// without another test.
bool IsEmptyGlyph(const GLYPH* g) { return g && g->nodeCount == 0 && !(g->components && g->components->count); }

// The font's own export options win over the program's options; the defaults of AUTOHINTSETTINGS
// serve only when neither is there.
AUTOHINTSETTINGS FontAutohintSettings(const FONT& font) {
    if (const EXPORTOPTIONS* e = font.exportOptions) {
        AUTOHINTSETTINGS s;
        s.minHLen = e->AutohintingMinHLen;
        s.minVLen = e->AutohintingMinVLen;
        s.minHWidth = e->AutohintingMinHWidth;
        s.minVWidth = e->AutohintingMinVWidth;
        s.maxHWidth = e->AutohintingMaxHWidth;
        s.maxVWidth = e->AutohintingMaxVWidth;
        s.hRatio = e->AutohintingHRatio;
        s.vRatio = e->AutohintingVRatio;
        return s;
    }
    const OPTIONS* o = AfxGetOptions();
    return o ? AUTOHINTSETTINGS::FromOptions(*o) : AUTOHINTSETTINGS();
}

// A node index while a glyph's hints are worked on; dropped afterwards when
// the glyph had none.
struct TEMPINDEX {
    GLYPH* g;
    bool made = false;
    // Glyphs under 11 nodes go without an index. An index that is already valid leaves made false,
    // so the destructor does not drop what it did not build.
    explicit TEMPINDEX(GLYPH* glyph) : g(glyph) {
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

// Flag bits: 1 zones, 2 vertical metrics, 4 autohinting, 8 add a missing space, 16 average width,
// 32 bounding box, 64 fixed places for NULL, CR and space, 128 leave .notdef alone. The name
// filter and hint replacement run whatever the flags. Steps 3 to 8 add and swap glyphs, so glyph
// indices a caller took earlier may be stale afterwards.
void FONT::PrepareForGeneration(unsigned flags) {
    // 1. A font name of printable ASCII only.
    {
        // Collected in a separate string because the loop still reads the old font_name; "My Font"
        // becomes "MyFont".
        std::string name;
        for (const char* p = info.font_name; p && *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c > 32 && c <= 127) name.push_back(*p);
        }
        StrAssign(&info.font_name, name.c_str());
        if (!info.font_name) {
            info.font_name = new char[1];
            info.font_name[0] = 0;
        }
    }
    const bool symbol = info.ms_charset == 2;
    const int M = LayerCount();
    const int upm = UnitsPerEm();

    // 2. The space widths of every master.
    int16_t spaceWidths[16];
    {
        int s = FindNamed(*this, {"space"});
        if (s < 0) s = FindGlyphByUnicode(symbol ? 0xF020 : 0x0020);
        if (s < 0) s = FindNamed(*this, {"nbspace"});
        if (s < 0) s = FindGlyphByUnicode(symbol ? 0xF0A0 : 0x00A0);
        const GLYPH* g = GetGlyph(s);
        // All 16 entries are filled whatever the master count, since NewGlyph gets the whole
        // array. A layer the space glyph lacks, or every layer when no glyph was found, gets half
        // the em, 500 for 1000 units.
        for (int l = 0; l < 16; ++l)
            spaceWidths[l] = g && l < g->layers ? g->metrics[l][0] : static_cast<int16_t>(upm / 2);
    }

    // 3. ".notdef" at index 0.
    if (!(flags & 128)) {
        int nd = FindNamed(*this, {".notdef"});
        if (nd < 0) nd = NewGlyph(".notdef", spaceWidths);
        // Nothing moves when .notdef is already at 0. The swap comes before the space is looked
        // up, so no stored index has to be corrected.
        if (nd > 0) SwapGlyphs(nd, 0);
    }

    // 4. The space glyph.
    auto findSpace = [&] {
        int s = FindNamed(*this, {"space", "uni0020", "nbspace", "u0020"});
        if (s < 0) s = FindGlyphByUnicode(0x0020);
        if (s < 0) s = FindGlyphByUnicode(0xF020);
        return s;
    };
    int space = findSpace();
    // Swaps glyph g into place and keeps the captured space index true. With the space at 1 and
    // NULL at 7, bringTo(7, 1) leaves space at 7. Nothing happens for a negative g or when the
    // font is too short to have the place.
    auto bringTo = [&](int g, int at) {
        if (g < 0 || g == at || at >= GlyphCount()) return;
        SwapGlyphs(g, at);
        if (space == at)
            space = g;
        else if (space == g)
            space = at;
    };

    // 5. "NULL" at index 1.
    if (flags & 64) {
        const GLYPH* g1 = GetGlyph(1);
        // Any empty glyph of zero width is accepted at index 1, whatever its name; only the first
        // master's width is looked at.
        if (!(IsEmptyGlyph(g1) && g1->metrics[0][0] == 0)) {
            int nul = FindNamed(*this, {".null", "NULL", "NUL"});
            if (nul < 0) {
                const int16_t zero[16] = {};
                nul = NewGlyph("NULL", zero);
            }
            bringTo(nul, 1);
        }
    }

    // 6. "CR" at index 2.
    if (flags & 64) {
        const GLYPH* g2 = GetGlyph(2);
        bool keep = false;
        if (g2) {
            for (const char* n : {"CR", "cr", "carriagereturn", "nonmarkingreturn", ".002"})
                if (g2->name && std::strcmp(g2->name, n) == 0) keep = true;
            // An unnamed match also passes as CR when it is empty and as wide as the space in each
            // of its layers. The space itself is ruled out, because it would pass that test and
            // then be moved to 3.
            if (!keep && space != 2 && IsEmptyGlyph(g2)) {
                keep = true;
                for (int l = 0; l < g2->layers; ++l)
                    if (g2->metrics[l][0] != spaceWidths[l]) keep = false;
            }
        }
        if (!keep) {
            int cr = FindNamed(*this, {"nonmarkingreturn", "CR", "cr", "carriagereturn"});
            if (cr < 0) cr = NewGlyph("CR", spaceWidths);
            bringTo(cr, 2);
        }
    }

    // 7. A space when there is none.
    if ((flags & 8) && space < 0) {
        space = NewGlyphHalfEm("space");
        if (GLYPH* g = GetGlyph(space)) {
            g->SetUnicodesFromNameTable();
            g->AddUnicode(symbol ? 0xF020 : 0x0020);
        }
    }

    // 8. The space at index 3.
    if ((flags & 64) && space >= 0) bringTo(space, 3);

    // 9. Zones.
    if (flags & 1) AutoZones();

    // 10. Hint replacement where hints conflict.
    for (int i = 0; i < GlyphCount(); ++i) {
        GLYPH* g = GetGlyph(i);
        if (!g || !g->hints) continue;
        // Lives until the end of this turn of the loop, so one index serves the conflict test, the
        // replacement and the flag update.
        TEMPINDEX index(g);
        if (g->HasHintConflicts()) g->BuildHintReplacement();
        g->UpdateHintReplaceFlags();
    }

    // 11. Per master.
    const AUTOHINTSETTINGS settings = FontAutohintSettings(*this);
    for (int m = 0; m < M; ++m) {
        if (flags & 2) MeasureVerticalMetrics(m, 15);
        if (flags & 4) {
            int16_t pairs[STEMFINDER::kMaxZones][2];
            int zoneCount = 0;
            GetZones(*this, pairs, &zoneCount, m);
            SHINT zones[STEMFINDER::kMaxZones];
            for (int z = 0; z < zoneCount; ++z) zones[z] = SHINT{pairs[z][0], pairs[z][1]};
            for (int i = 0; i < GlyphCount(); ++i) {
                GLYPH* g = GetGlyph(i);
                if (!g) continue;
                // Composites without nodes of their own come here too and lose their hints.
                if (g->nodeCount == 0) {
                    delete g->hints;
                    g->hints = nullptr;
                    g->UpdateHintReplaceFlags();
                    continue;
                }
                int hc = 0, vc = 0;
                if (g->hints) g->hints->CountStems(&hc, &vc, nullptr);
                // Glyphs that already have stems keep them, including stems left by the pass for
                // an earlier master.
                if (hc + vc > 0) continue;
                TEMPINDEX index(g);
                g->AutoHint(m, zones, zoneCount, 0, upm, &settings);
                g->UpdateHintReplaceFlags();
            }
        }
        if (flags & 16) CalcAverageWidth(m);
        if (flags & 32) CalcBoundingBox(m, true, true);
    }
}

int FONT::HasTrueTypeHinting(const int* list) const {
    // Font-wide programs or control values settle the answer before the list is looked at.
    if (ttInfo.prep_length || ttInfo.fpgm_length || ttInfo.cvt_length) return 1;
    auto hinted = [&](int i) {
        const GLYPH* g = GetGlyph(i);
        return g && ((g->ttdata && g->ttdata->instructionCount > 0) || g->instructionLength > 0);
    };
    // The list starts with its length: {2, 5, 9} checks glyphs 5 and 9, and {0} checks none. A
    // null list means the whole font.
    if (list) {
        for (int k = 1; k <= list[0]; ++k)
            if (hinted(list[k])) return 1;
        return 0;
    }
    for (int i = 0; i < GlyphCount(); ++i)
        if (hinted(i)) return 1;
    return 0;
}

int FONT::FindGlyphForCode(int code, const EXARRAY<char*>* names) const {
    // The code must lie within both the font's cells and the name list, which may differ in
    // length.
    if (!names || code < 0 || code >= cellCount || code >= names->count) return -1;
    const char* name = names->data[code];
    if (!name || !*name) return -1;
    for (int i = 0; i < GlyphCount(); ++i) {
        const GLYPH* g = GetGlyph(i);
        if (g && g->name && std::strcmp(g->name, name) == 0) return i;
    }
    return -1;
}

// Wraps around: in a font of 5 glyphs, 0 gives 4, and NextGlyphIndex turns 4 back into 0.
int FONT::PreviousGlyphIndex(int i) const { return i == 0 ? GlyphCount() - 1 : i - 1; }

int FONT::NextGlyphIndex(int i) const { return i >= GlyphCount() - 1 ? 0 : i + 1; }

int FONT::GetGlyphCode(int index) const {
    const GLYPH* g = GetGlyph(index);
    if (!g) return -1;
    // The glyph's first Unicode value takes precedence over its cell, so the answer is not
    // necessarily a cell number.
    if (g->UnicodeCount() > 0) return static_cast<int>(g->GetUnicode(0));
    switch (cellKind) {
        case ckEncoding:
        case ckCodePage:
            if (!cellMapBuilt || !cellMap) return -1;
            // The lowest cell wins when several show the glyph; lastCell is inclusive.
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
        if (shifts) {
            const NODE* a = outline->GetNode(0);
            const NODE* b = g->GetNode(0);
            const int L = outline->layers;
            // Each shift is the outline's first node minus the found glyph's, so adding it to the
            // found glyph gives the outline's position: 120 against 100 gives 20. The caller's
            // array needs one entry per layer and stays untouched when nothing matches.
            for (int l = 0; l < L; ++l)
                shifts[l] = PackShortPoint(a->X(0, l, L) - b->X(0, l, g->layers), a->Y(0, l, L) - b->Y(0, l, g->layers));
        }
        return i;
    }
    return -1;
}
