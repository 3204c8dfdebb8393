// The outline search: a pattern (a stretch of outline) is found in a glyph
// where the glyph's outline signature holds the pattern's signature from
// its second node on, that is where the same node types follow each other
// with the same steps between their points (within the signature's grid of
// 2 units), wherever the glyph has them. A match is shown as the glyph's
// node selection; the walk over a font goes on from the current glyph.
#pragma once

#include <cstdint>
#include <string>

class CONTOUR;
class FONT;
class GLYPH;

// The signature grid of the search, in font units.
inline constexpr int kOutlineSearchGrid = 2;
// The hue that marks glyphs holding the pattern.
inline constexpr uint16_t kOutlineSearchMark = 245;

// The node whose item holds the signature's byte `position` (its items
// are counted up to it); -1 for a position outside the signature.
int32_t SignatureNodeIndex(const std::string& signature, size_t position);
// Where the item of node `node` starts; npos past the last node.
size_t SignatureNodePosition(const std::string& signature, int32_t node);

// -1 without a pattern or with an empty one (fewer than two nodes), 0 for
// a missing glyph, a glyph without nodes or no match, 1 for a match.
int GlyphContainsPattern(const CONTOUR* glyph, const CONTOUR* pattern);
// The next match in the glyph after its selection (from the start without
// one; with `wrap`, from the start again when nothing follows): the
// selection becomes the matched nodes. -1 without a pattern, 0 for a glyph
// without nodes or no match (the selection as it was), 1 for a match.
int FindPatternInGlyph(CONTOUR* glyph, const CONTOUR* pattern, bool wrap);

// Find Next over a font: the current glyph (-1 none) first, after its
// selection (wrapping inside it when `currentOnly`); then, unless
// `currentOnly`, each following glyph round the font, its selection cleared
// and searched whole, up to the current glyph searched whole again (every
// glyph once without a current glyph). The glyph whose nodes are now the
// selected match, or -1.
int32_t FindPatternInFont(FONT* font, const CONTOUR* pattern, int32_t current, bool currentOnly);
// Mark All: each glyph holding the pattern takes the search mark; the
// count of glyphs that hold it.
int32_t MarkGlyphsWithPattern(FONT* font, const CONTOUR* pattern);
