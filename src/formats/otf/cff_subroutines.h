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
// The same table with its subroutines, written apart from `cff`; empty
// where SubroutinizeCff would leave it as it is.
std::vector<uint8_t> SubroutinizedCff(const std::vector<uint8_t>& cff);
