/*
 * Null-tolerant calls from the font's array operations into GLYPH, which does the rewriting of
 * references itself. With a null glyph the edits do nothing and the queries answer false, -1 or an
 * empty box.
 */
#include "model/font/font_refs.h"

#include "base/rect.h"
#include "model/glyph/glyph.h"

namespace fontrefs {

void RemoveRange(GLYPH* g, int first, int last, EXARRAY<GLYPH*>* glyphs, bool decompose) {
  if (g) g->RemoveGlyphRangeRefs(first, last, glyphs, decompose ? 2 : 0);
}

// The count is not passed on, so the table must have an entry for every glyph index this glyph
// refers to.
void RemapByTable(GLYPH* g, const int* table, int /*tableCount*/, EXARRAY<GLYPH*>* glyphs, bool decompose) {
  if (g && table) g->RemapGlyphRefsByTable(table, glyphs, decompose ? 2 : 0);
}

void Map(GLYPH* g, const int* table, int /*tableCount*/) {
  if (g && table) g->MapGlyphRefs(table);
}

void Swap(GLYPH* g, int a, int b) {
  if (g) g->SwapGlyphRefs(a, b);
}

void Shift(GLYPH* g, int first, int delta) {
  if (g) g->ShiftGlyphRefs(first, delta);
}

bool UsesComponent(const GLYPH* g, int index) { return g && g->UsesComponent(index); }

bool AddComponent(GLYPH* g, int index, EXARRAY<GLYPH*>* glyphs) {
  return g && g->AddComponent(nullptr, index, glyphs, nullptr, 0) != 0;
}

void Decompose(GLYPH* g, EXARRAY<GLYPH*>* glyphs) {
  // Hints and links come along; the component records go.
  if (g) g->Decompose(glyphs, 1 | 4);
}

void DecomposeComponent(GLYPH* g, int i, EXARRAY<GLYPH*>* glyphs) {
  if (g) g->DecomposeComponent(i, glyphs);
}

int FindKerningPair(const GLYPH* g, int right) { return g ? g->FindKerningPair(right) : -1; }

void Bounds(const GLYPH* g, int layer, const EXARRAY<GLYPH*>* glyphs, int box[4], bool* empty) {
  __RECT<short> r;
  if (g) g->GetBoundingBox(layer, &r, glyphs, 0, 1);
  // Testing !g first keeps the unfilled r from being read. Only an inverted box counts as empty: a
  // vertical line with left = right = 50 still has one.
  const bool none = !g || r.left > r.right || r.top > r.bottom;
  if (empty) *empty = none;
  if (none) {
    box[0] = box[1] = box[2] = box[3] = 0;
    return;
  }
  box[0] = r.left;
  box[1] = r.top;  // the smaller y
  box[2] = r.right;
  box[3] = r.bottom;
}

}  // namespace fontrefs
