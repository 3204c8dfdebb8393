// Writing glyph-line text: the text of a line of glyphs that
// FONT::ParseGlyphText reads ("/name", "/#hex", "/decimal", "\hex",
// "\uhex", "\n", "//", a doubled backslash and plain characters). The
// metrics window keeps its line as wide characters and its controls as
// UTF-8; these writers put a glyph, a dropped glyph list, a class, a
// composite family or pairs into such a text, always so that the text reads
// back into the glyphs meant: a name or hex escape that a plain character
// follows is closed by a space.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FONT;

// Whether the token text[start..end) is a name or hex escape that a
// following plain character would run into: it begins with "/" or a
// backslash and is not "//", a doubled backslash or the line break "\n".
bool IsOpenEscapeToken(const std::u32string& text, int start, int end);

// Replaces the items first..last of the line (as the parse of `text`
// numbers them) by one glyph: a glyph index, -2 for a line break, or -1
// to delete them. Answers the new text; an item range outside the parse
// leaves the text as it is.
std::u32string ReplaceLineItems(const FONT* font, const std::u32string& text, int first, int last, int glyph);

// The tokens of dropped glyphs: a printable ASCII character where the
// font's byte mapping gives the glyph one, else "/name" in a font not
// mapped by Unicode, else "\XXXX" (upper-case hex, at least four digits)
// for a glyph with a Unicode value, else "/name" (nothing without a name).
std::string DroppedGlyphTokens(const FONT* font, const std::vector<int>& glyphs);
// Adds dropped glyphs to the current line text (UTF-8): appended, with a
// space when the text ends with an open escape, or, with `replace`, in
// place of it. The current text is written in the 8-bit form of
// LineTextTo8Bit first.
std::string AppendDroppedGlyphs(const FONT* font, const std::string& currentUtf8, const std::vector<int>& glyphs,
                                bool replace);

// "/name" for each glyph, at most 100, a line break after every eighth
// but the last.
std::string GlyphListText(const FONT* font, const std::vector<int>& glyphs);
// The base glyph and every glyph whose first component is the base, in
// font order, a line break after every eighth composite but the last.
std::string CompositeListText(const FONT* font, int base);
// "/left/right" per pair, at most `limit` pairs (negative: no limit),
// separated by "/space", a line break instead after every third pair.
std::string PairListText(const FONT* font, const std::vector<std::pair<int, int>>& pairs, int limit = 100);
// Every combination of a left and a right member, without a limit.
std::string MemberPairsText(const FONT* font, const std::vector<int>& left, const std::vector<int>& right);

// The line text as 8-bit text for other windows: characters 0x20 to 0x7F
// as they are, other characters below 256 as UTF-8, the others as a
// backslash and four lower-case hexadecimal digits, followed by a space
// when the next character would otherwise continue the escape.
std::string LineTextTo8Bit(const std::u32string& text);
// UTF-8 to wide characters; bytes that are not UTF-8 are taken as Latin-1.
std::u32string LineTextFromUtf8(const std::string& text);
