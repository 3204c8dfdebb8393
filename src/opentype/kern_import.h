// The pair rules of a font's "kern" feature turned into kerning pairs of
// its glyphs, so that the kerning can be edited: glyph pairs as they are,
// class pairs as one pair between the first glyphs of their two sets.
// With the reader of an Apple 'kern' table each master of a variation
// font takes its own value from the table.
#pragma once

#include <cstdint>
#include <vector>

class FONT;
class OT_DATA;
class AATKerningReader;

// Every feature tagged "kern", in feature order. The reader and the tuple
// indices (one per master of the font) may be null.
void ImportKernFeature(FONT* font, OT_DATA& data, const AATKerningReader* reader, const std::vector<uint32_t>* tuples);
// The pair rules of one feature's GPOS pair lookups; nothing for a
// negative index.
void ImportKernFeatureLookups(int32_t feature, FONT* font, OT_DATA& data, const AATKerningReader* reader,
                              const std::vector<uint32_t>* tuples);
