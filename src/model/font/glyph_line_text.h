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

// Inserts the token of a glyph (or -2, a line break) before item
// `position` of the line (the item count: at the end); a position outside
// the parse leaves the text as it is.
std::u32string InsertLineItem(const FONT* font, const std::u32string& text, int position, int glyph);
// The number of items the line's text parses into; the text of the
// tokens of items [first, last); and the text with items [first, last)
// replaced by a glyph-line text (a space put before it where an open
// escape precedes, and, with addSpace, after it where a plain character
// follows).
int LineItemCount(const FONT* font, const std::u32string& text);
std::u32string LineItemsText(const FONT* font, const std::u32string& text, int first, int last);
std::u32string InsertLineText(const FONT* font, const std::u32string& text, int first, int last,
                              const std::u32string& inserted, bool addSpace);
// Plain text as glyph-line text: CR and LF a line break, other control
// characters and characters without a glyph in the font left out,
// characters above 127 as a backslash and four hex digits (a space before
// a plain character that follows), a slash or backslash doubled. `count`
// gets the glyphs written, `addSpace` whether the text ends in an escape.
std::u32string PlainTextToLineText(const FONT* font, const std::u32string& plain, int* count, bool* addSpace);
// The glyph a typed name means: the first whose name equals it, else the
// last in font order whose name begins with it; -1 when none does.
int32_t FindGlyphByTypedName(const FONT* font, const std::string& text);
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
