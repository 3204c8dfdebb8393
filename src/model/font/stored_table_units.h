// The font units inside the binary tables a font keeps as read (its stored
// tables and TrueType programs), scaled in place when the font's units per
// em change: positioning values and anchors of GPOS, ligature carets of
// GDEF, baselines of BASE, the values of MATH, the pairs of kern, the
// vertical origins of VORG and the control values of cvt. Values are 16-bit
// fields; each becomes v × ratio rounded as the model rounds (halves down),
// kept within the field's range. A value that several offsets share is
// scaled once, an offset outside the table is not followed, and a walk
// visits no more parts than the table's size allows, so a damaged table is
// scaled where it can be read and left as it was elsewhere. Pixel values
// (device tables, ppem sizes) and point numbers are never scaled.
#pragma once

#include <cstdint>

enum class StoredUnits {
  kNone,        // the table holds no font units
  kScaled,      // its font units were scaled
  kUnscalable,  // it holds font units this program cannot scale
};

// `fileTag` has the first character in the highest byte.
StoredUnits ScaleStoredTableUnits(uint32_t fileTag, uint8_t* data, uint32_t length, double ratio);

// Whether a TrueType instruction stream takes distances in font units (WCVTF
// writes a control value, SSW the single width, both from font units): such
// a program no longer fits the outlines once the units per em change. The
// pushed data is skipped; a stream that ends inside an instruction counts
// as not taking any.
bool InstructionsTakeFontUnits(const uint8_t* code, uint32_t length);
