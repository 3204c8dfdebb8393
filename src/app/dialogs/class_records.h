// The glyph records of the automatic kerning classes and the orders in
// which the class generation sorts them, so that glyphs of one script and
// one side profile meet (the script groups are those of the Unicode block
// table, model/encoding/unicode_blocks.h).
#pragma once

#include <cstdint>

class GLYPH;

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
