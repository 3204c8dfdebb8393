// Subroutines for the CFF table the compiler writes without them: runs of
// charstring operations that several glyphs share go once into the global
// subroutines and are called from each glyph. Every glyph's charstring,
// its calls expanded, is the one it was.
#pragma once

#include <cstdint>
#include <vector>

// Gives a name-keyed CFF table (Type 2 charstrings, no subroutines yet)
// global subroutines for the runs worth one; true when the table changed.
// Any other table (CID-keyed, with subroutines, charstrings it does not
// read) is left as it is, and so is one that would not get smaller.
bool SubroutinizeCff(std::vector<uint8_t>& cff);
