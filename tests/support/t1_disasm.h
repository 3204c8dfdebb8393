// Test helper: a Type 1 font as t1disasm prints it, read independently of
// the program's own reader: the subroutines and charstrings as token lists,
// the hint sets each glyph switches through, and the values of the font's
// dictionaries.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace t1disasm {

// One stem: 'h' or 'v', the absolute position (side bearing added to a
// vertical stem) and the width as written.
using Stem = std::tuple<char, int, int>;
using HintSets = std::vector<std::set<Stem>>;

struct Font {
  std::string text;  // everything t1disasm printed
  std::map<int, std::vector<std::string>> subrs;
  std::map<std::string, std::vector<std::string>> charStrings;
};

// t1disasm's output for a font file; empty when it cannot be run.
std::string Run(const std::string& path);

Font Parse(const std::string& text);

Font Load(const std::string& path);

// The hint sets of a glyph in the order the charstring switches to them
// (othersubr 3 starts the next set); subroutines are followed.
HintSets HintSetsOf(const Font& font, const std::vector<std::string>& tokens);

// The value after "/key": an array's numbers separated by blanks, a
// string's text (escapes resolved), else the one token; empty when the key
// is missing. Only the part before the charstrings is searched.
std::string Value(const Font& font, const std::string& key);

}  // namespace t1disasm
