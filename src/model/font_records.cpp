/*
 * Sets up and tears down the heap records a FONT owns, and offers plain reads of its measures,
 * code page lookups and glyph bounds. Create fills the FONT that the readers work on, and Destroy
 * releases what Create allocated; the bounds functions pass on to fontrefs.
 */
#include "model/font_records.h"

#include "model/code_page.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/font_refs.h"

namespace fontrecords {

void Create(FONT* font, bool withEncoding) {
    font->info.Init();
    font->design = new MMDESIGN();
    // Needs info.Init first, because the units per em come out of info.
    font->ttInfo.Reset(UnitsPerEm(font));
    if (withEncoding) {
        font->encoding = new ENCODING();
        font->encodingId = -1;
        font->SetEncodingKind(1);
    } else {
        font->encodingId = 1;
    }
}

void Destroy(FONT* font) {
    delete font->design;
    // Cleared pointers make a second delete harmless and let MasterCount fall back to 1.
    font->design = nullptr;
    font->info.Free();
    delete font->encoding;
    font->encoding = nullptr;
    delete font->customEncoding;
    font->customEncoding = nullptr;
}

void UndoRemoveGlyphRange(FONT*, int, int) {}
void UndoMapGlyphs(FONT*, const int*) {}
void UndoRemapGlyphs(FONT*, const int*) {}
void UndoSwapGlyphs(FONT*, int, int) {}
void UndoDropGlyph(FONT*, int) {}

void ResetTrueTypeInfo(FONT* font) { font->ttInfo.ResetForUnitsPerEm(UnitsPerEm(font)); }

void GetLibraryEncoding(int number, ENCODING& target) {
    if (!ENCODINGLIBRARY::GetEncoding(number, target, false)) ENCODINGLIBRARY::GetEncoding(1, target, true);
}

int MasterCount(const FONT* font) { return font->design ? font->design->masterCount : 1; }
int UnitsPerEm(const FONT* font) { return font->info.upm; }
int WindowsCharset(const FONT* font) { return font->info.ms_charset; }
// An index outside 0 to kMaxMasters - 1 reads master 0, here and in XHeight.
int CapHeight(const FONT* font, int master) {
    return font->masters.masters[master >= 0 && master < kMaxMasters ? master : 0].cap_height;
}
int XHeight(const FONT* font, int master) {
    return font->masters.masters[master >= 0 && master < kMaxMasters ? master : 0].x_height;
}

uint32_t CodePageUnicode(int slot, uint32_t code) {
    if (code > 255) return code;
    int32_t u = -1;
    if (slot >= 0 && slot < CodePageCount()) {
        if (const CODEPAGE* cp = CodePageAt(slot)) u = cp->Code(int(code));
    } else if (const int32_t* table = CodePageByIndex(0)) {
        // Without a valid slot the first code page serves; its character values start at table[1].
        u = table[1 + code];
    }
    // 0xFFFF stands for a code with no character.
    return u < 0 ? 0xFFFF : uint32_t(u);
}

void GlyphBoundsInLayer(const FONT* font, const GLYPH* glyph, int layer, int box[4], bool* empty) {
    fontrefs::Bounds(glyph, layer, font ? font->glyphs : nullptr, box, empty);
}

void GlyphBounds(const FONT* font, const GLYPH* glyph, int box[4]) { GlyphBoundsInLayer(font, glyph, 0, box, nullptr); }

}  // namespace fontrecords
