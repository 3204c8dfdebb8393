// The Unicode block table of the automatic kerning classes: 95 blocks with
// the script group each belongs to (its bit of the OS/2 Unicode ranges; 0
// for symbols and marks that join any script, -1 for blocks that take no
// part), and the orders in which the class generation sorts its glyph
// records so that glyphs of one script and one side profile meet.
#pragma once

#include <cstdint>

class GLYPH;

struct UNICODEBLOCK {
  int32_t group;
  uint32_t first;
  uint32_t last;
  const char* name;
};

// The record at index i (0 to 94); null from 95 on.
const UNICODEBLOCK* GetUnicodeBlock(int i);
// The script group of a Unicode value: that of the first block holding it,
// -1 when none does (and for 0xFFFF and 0xFFFFFFFF).
int32_t UnicodeScriptGroup(uint32_t u);

// A glyph record of the class generation.
struct CLASSRECORD {
  char* left = nullptr;   // left-side key (heap text), null for none
  char* right = nullptr;  // right-side key
  GLYPH* glyph = nullptr;
  intptr_t reserved1 = 0;
  intptr_t reserved2 = 0;
  int32_t group = 0;       // -1: no group
  int32_t order = -10000;  // -10000: no order
};
inline constexpr int32_t kNoClassOrder = -10000;

// Byte order of two C strings given by pointers to them.
int CompareStrings(const char* const* a, const char* const* b);
// Three-way orders of two records (negative, 0, positive).
int CompareClassRecordsByLeft(const CLASSRECORD* a, const CLASSRECORD* b);
int CompareClassRecordsByRight(const CLASSRECORD* a, const CLASSRECORD* b);
int CompareClassRecordsByPair(const CLASSRECORD* a, const CLASSRECORD* b);
