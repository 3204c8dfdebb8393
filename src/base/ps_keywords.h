// The keyword table of the PostScript font code: 90 dictionary keys,
// operators and comment keywords of the Type 1, multiple-master, CID-keyed
// and Type 42 formats, named by a fixed id (their position in the list,
// "/Private" 0 to "/FSType" 89). InitKeywordTable builds, once, the table
// sorted by length and then case-insensitively, with the indexes that find
// a keyword's text by id and a token's id by its text.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kKeywordCount = 90;

// Sorted entries: byte 0 the length, then the characters and a NUL.
extern unsigned char KeywordTable[kKeywordCount][24];
// Entry p: the id of the keyword at sorted position p.
extern int32_t KeywordOrder[kKeywordCount];
// Entry id: the sorted position of keyword id.
extern int32_t KeywordPosition[kKeywordCount];
// Entry L: the first sorted position of a keyword of length L, -1 for none.
extern int32_t KeywordLengthIndex[256];

// Builds the table; later calls return at once.
void InitKeywordTable();

// The text of keyword id (after InitKeywordTable); null for a bad id.
const char* KeywordText(int id);
// The id of the keyword equal (case-sensitively) to the token's n bytes,
// -1 when none (after InitKeywordTable).
int FindKeyword(const char* token, size_t n);
