// What the written layout tables keep of a variable font: the fonts this
// program writes are never variable (a variable font opens as its default
// instance), and variation data without 'fvar' makes a font invalid.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

// A stored layout table (tag "GDEF", "GPOS" or "GSUB") as a font of no
// variations holds it: GDEF without its variation store, GPOS and GSUB
// without feature variations, and no value record, anchor or caret
// pointing at a variation index (the default instance has no delta). The
// rest, and tables of other tags, come back byte for byte; a part whose
// offsets lead outside the table is left as it is.
std::vector<uint8_t> WithoutVariations(uint32_t tag, const uint8_t* data, uint32_t length);

}  // namespace vx
