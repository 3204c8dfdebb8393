// Unicode values that glyph names give, by the model's name rules, and the
// mark of a font whose values came from a font file's cmap instead.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A mark in TTINFO::head_flags: the glyphs' Unicode values were read from a
// font file's cmap and are the whole of it; generation takes no code from a
// glyph name (an unmapped "Acute" stays unmapped, not U+F6C9).
constexpr uint32_t kTTCmapRead = 0x800000;

// The codes a glyph name gives: the name table's that `take` accepts, or
// when there are none, the code its uniXXXX/uXXXXX spelling names.
std::vector<uint32_t> UnicodesForName(const char* name, const std::function<bool(uint32_t)>& take);
