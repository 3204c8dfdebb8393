// The names the AFDKO compiler knows a font's glyphs by, and the real names
// put back into the font it builds. Feature text cannot hold every glyph
// name ("a#1", "87"): the layout data writes such a glyph under an alias,
// so the compiler's input calls the glyph by that alias too. The glyph
// order file takes as a final name only letters, digits, "_" and "." (not
// starting with a digit) and skips any other line, which would move the
// glyph out of its place; such glyphs get a stand-in final name there, and
// the real name goes into the compiled CFF table afterwards. The compiler
// reads fewer characters still in its Type 1 input and working names: a
// name with others ("a;b", "glyph 27") goes to it under its stand-in too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FONT;

struct COMPILERNAMES {
  // By glyph index: the name of the glyph in the Type 1 input and the
  // feature text (its alias, else its own name; empty for a glyph without
  // a name), and the final name of its glyph order line.
  std::vector<std::string> working, final;
  // A name the compiled font may carry (working or final) -> the name the
  // glyph is written with (its own, else the one of `replaced`), for the
  // glyphs where they differ.
  std::map<std::string, std::string> realNames;
  // The glyphs' own names that no PostScript name can spell (a space, a
  // delimiter such as ">", a byte past ASCII) with the unique names written
  // in their place, in glyph order.
  std::vector<std::pair<std::string, std::string>> replaced;
  // The glyphs' own names longer than the compiler reads (63 characters),
  // in glyph order: it is given short names for them.
  std::vector<std::string> longNames;
};

// A glyph marked in `standIn` gets a stand-in final name even when its own
// would do: one from which the compiler takes no Unicode value.
COMPILERNAMES CompilerGlyphNames(FONT* font, const std::vector<bool>* standIn = nullptr);
// CompilerGlyphNames(font, &standIn) from `names`, the font's names with
// fewer glyphs marked (none, or some of those of `standIn`).
COMPILERNAMES WithStandIns(FONT* font, COMPILERNAMES names, const std::vector<bool>& standIn);

// Whether the glyph order file takes the name as a final name.
bool IsFinalGlyphName(const std::string& name);

// Whether the name is a PostScript name (printable ASCII without white
// space or delimiters), which a CFF table can carry as a glyph name.
bool IsPostScriptGlyphName(const std::string& name);

// The glyph names of a CFF table (not CID-keyed) by glyph identifier;
// false when the table cannot be read.
bool CffGlyphNames(const std::vector<uint8_t>& cff, std::vector<std::string>* names);

// Gives the glyphs of a CFF table (not CID-keyed) the names the map gives
// for their present ones. False, the table unchanged, when the table
// cannot be read.
bool RenameCffGlyphs(std::vector<uint8_t>& cff, const std::map<std::string, std::string>& names);

// Adds ForceBold true to the Private DICT of a CFF table (not CID-keyed),
// which the compiler leaves out whatever its input says. False, the table
// unchanged, when the table cannot be read.
bool SetCffForceBold(std::vector<uint8_t>& cff);
