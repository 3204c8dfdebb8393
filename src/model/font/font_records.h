// The font's calls into its owned records (encoding library, undo history,
// design space, TrueType information, code pages and the information block),
// gathered in one place so the font operations read as their rules.
#pragma once

#include <cstdint>

class FONT;
class GLYPH;
class ENCODING;

namespace fontrecords {

void Create(FONT* font, bool withEncoding);
void Destroy(FONT* font);

// Undo history following the glyph array.
void UndoRemoveGlyphRange(FONT* font, int first, int last);
void UndoMapGlyphs(FONT* font, const int* table, int n);    // n entries, old -> new
void UndoRemapGlyphs(FONT* font, const int* table, int n);  // negative = deleted
void UndoSwapGlyphs(FONT* font, int a, int b);
// Drops the records of one glyph, every other record keeping its index.
void UndoDropGlyph(FONT* font, int g);

void ResetTrueTypeInfo(FONT* font);
void GetLibraryEncoding(int number, ENCODING& target);

int MasterCount(const FONT* font);
int UnitsPerEm(const FONT* font);
int WindowsCharset(const FONT* font);
int CapHeight(const FONT* font, int master);
int XHeight(const FONT* font, int master);
// Unicode value of an 8-bit code in a slot of the code-page list.
uint32_t CodePageUnicode(int slot, uint32_t code);
// Layer-0 box of a glyph (left, bottom, right, top), components included;
// an empty glyph gives all zeros.
void GlyphBounds(const FONT* font, const GLYPH* glyph, int box[4]);
void GlyphBoundsInLayer(const FONT* font, const GLYPH* glyph, int layer, int box[4], bool* empty);

}  // namespace fontrecords
