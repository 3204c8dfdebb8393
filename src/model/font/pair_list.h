// Pair lists: kerning pairs typed or loaded as text. Tokens are separated
// by blanks, tabs, line ends, ";" and ","; two glyph names and a number
// make a pair with a value, two names followed by anything else a pair
// without value (the token then begins the next pair); a pair whose first
// name is "KPX" drops the keyword, so an AFM file's kerning lines read as
// they stand. Pairs whose glyphs the font lacks are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;

struct PAIRLISTENTRY {
  int32_t left;
  int32_t right;
  int32_t value;  // 0 when the list gave none
  bool hasValue;
};

std::vector<PAIRLISTENTRY> ParsePairList(const FONT* font, const std::string& text);

// The text of a pair-list file: the non-empty lines among its first 10,000
// lines of at most 5,119 characters (longer lines are left out), each ended
// by CR LF. False when the file cannot be read.
bool ReadPairListFile(const char* path, std::string& text);
