// The longest glyph context a binary GSUB or GPOS table's lookups work on,
// counted as fontTools counts it for the OS/2 field usMaxContext.
#pragma once

#include <cstddef>
#include <cstdint>

// Every lookup of the table counts, used by a feature or not: a single or
// alternate substitution and a single adjustment 1, a pair adjustment 2, a
// ligature its components, a context rule its input glyphs, a chained one
// its input and lookahead glyphs, a reverse chained one its substitutes and
// lookahead; cursive and mark attachments nothing. 0 for no table; offsets
// that leave the table count nothing.
uint16_t BinaryMaxContext(const uint8_t* table, size_t size, bool gpos);
