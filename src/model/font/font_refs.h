// The glyph references that one glyph holds (component indices and the right
// glyphs of its kerning pairs), rewritten when the font's glyph array
// changes. The font's array operations go through these calls only.
#pragma once

#include "base/exarray.h"

class GLYPH;

namespace fontrefs {

// Glyphs first..last were deleted: pairs to them go, components of them are
// turned into outline (decompose) or dropped, later references move down.
void RemoveRange(GLYPH* g, int first, int last, EXARRAY<GLYPH*>* glyphs, bool decompose);
// Old -> new table (negative = deleted), same rules as RemoveRange.
void RemapByTable(GLYPH* g, const int* table, int tableCount, EXARRAY<GLYPH*>* glyphs, bool decompose);
// Every reference i becomes table[i] (a permutation).
void Map(GLYPH* g, const int* table, int tableCount);
void Swap(GLYPH* g, int a, int b);
// Glyphs inserted at `first`: references at or above it grow by delta.
void Shift(GLYPH* g, int first, int delta);
bool UsesComponent(const GLYPH* g, int index);

// Component and kerning operations of one glyph that the font's composite
// generation needs.
// Adds a component referring to glyph `index` (a composite reference glyph
// contributes its own components); false when refused.
bool AddComponent(GLYPH* g, int index, EXARRAY<GLYPH*>* glyphs);
// Turns every component into outline and drops the component records.
void Decompose(GLYPH* g, EXARRAY<GLYPH*>* glyphs);
// Turns component i into outline and removes its record.
void DecomposeComponent(GLYPH* g, int i, EXARRAY<GLYPH*>* glyphs);
// Index of the kerning pair with that right glyph, -1 when none.
int FindKerningPair(const GLYPH* g, int right);
// Box of one layer (xMin, yMin, xMax, yMax), components included; `empty`
// tells whether the glyph draws nothing in that layer.
void Bounds(const GLYPH* g, int layer, const EXARRAY<GLYPH*>* glyphs, int box[4], bool* empty);

}  // namespace fontrefs
