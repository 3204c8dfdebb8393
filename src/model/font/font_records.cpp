/*
 * Builds and frees the records a FONT owns and answers small queries from them. The undo calls
 * pass index changes on to the history and do nothing while the font has none, so they can run
 * before Create's allocations or after Destroy. Box queries go on to fontrefs::Bounds.
 */
#include "model/font/font_records.h"

#include <vector>

#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_refs.h"
#include "model/font/undo_history.h"

namespace fontrecords {

void Create(FONT* font, bool withEncoding) {
  font->info.Init();
  font->design = new MMDESIGN();
  font->undo = new UNDOHISTORY();
  // Needs info.Init to have run, since UnitsPerEm reads info.upm.
  font->ttInfo.Reset(UnitsPerEm(font));
  if (withEncoding) {
    font->encoding = new ENCODING();
    font->encodingId = -1;
    font->SetEncodingKind(1);
  } else {
    font->encodingId = 1;
  }
}

// Nulling each pointer lets the null tests elsewhere hold afterwards: MasterCount answers 1 and
// the undo calls return early.
void Destroy(FONT* font) {
  delete font->design;
  font->design = nullptr;
  delete font->undo;
  font->undo = nullptr;
  font->info.Free();
  delete font->encoding;
  font->encoding = nullptr;
  delete font->customEncoding;
  font->customEncoding = nullptr;
}

void UndoRemoveGlyphRange(FONT* font, int first, int last) {
  if (font->undo) font->undo->RemoveGlyphRange(first, last);
}
void UndoMapGlyphs(FONT* font, const int* table, int n) {
  if (font->undo) font->undo->MapGlyphs(table, n);
}
void UndoRemapGlyphs(FONT* font, const int* table, int n) {
  if (font->undo) font->undo->RemapGlyphs(table, n);
}
void UndoSwapGlyphs(FONT* font, int a, int b) {
  if (font->undo) font->undo->SwapGlyphs(a, b);
}
void UndoDropGlyph(FONT* font, int g) {
  if (!font->undo || g < 0) return;
  // Only the glyph's own records go; every other record keeps its index.
  std::vector<int> table(size_t(g) + 1);
  // For g = 2 the table is {0, 1, -1}, passed with a count of 3; indices above g have no entry.
  for (int i = 0; i <= g; ++i) table[size_t(i)] = i == g ? -1 : i;
  font->undo->RemapGlyphs(table.data(), g + 1);
}

void ResetTrueTypeInfo(FONT* font) { font->ttInfo.ResetForUnitsPerEm(UnitsPerEm(font)); }

void GetLibraryEncoding(int number, ENCODING& target) {
  // A number the library cannot deliver falls back to encoding 1.
  if (!ENCODINGLIBRARY::GetEncoding(number, target, false)) ENCODINGLIBRARY::GetEncoding(1, target, true);
}

int MasterCount(const FONT* font) { return font->design ? font->design->masterCount : 1; }
int UnitsPerEm(const FONT* font) { return font->info.upm; }
int WindowsCharset(const FONT* font) { return font->info.ms_charset; }
int CapHeight(const FONT* font, int master) {
  // A master outside 0..kMaxMasters-1 reads master 0; the test is against the array limit, not the
  // font's MasterCount.
  return font->masters.masters[master >= 0 && master < kMaxMasters ? master : 0].cap_height;
}
int XHeight(const FONT* font, int master) {
  return font->masters.masters[master >= 0 && master < kMaxMasters ? master : 0].x_height;
}

uint32_t CodePageUnicode(int slot, uint32_t code) {
  if (code > 255) return code;
  // Slot 0 is Windows 1252 (typed and 8-bit text), slot 9 Mac OS Roman
  // (key codes).
  const int32_t* table = CodePageByIndex(slot);
  // Codes start at the table's second element, so code 65 reads table[66]. A missing table or a
  // negative entry gives 0xFFFF.
  const int32_t u = table ? table[1 + code] : -1;
  return u < 0 ? 0xFFFF : uint32_t(u);
}

void GlyphBoundsInLayer(const FONT* font, const GLYPH* glyph, int layer, int box[4], bool* empty) {
  fontrefs::Bounds(glyph, layer, font ? font->glyphs : nullptr, box, empty);
}

void GlyphBounds(const FONT* font, const GLYPH* glyph, int box[4]) { GlyphBoundsInLayer(font, glyph, 0, box, nullptr); }

}  // namespace fontrecords
