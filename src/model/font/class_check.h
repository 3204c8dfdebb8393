// The consistency check of kerning classes: a glyph that belongs to two
// left classes in use (or two right classes) makes its kerning depend on
// the order of the classes. The check finds the first such glyph on each
// side, in class order, among the classes whose side flag is set and whose
// key glyph has kerning on that side, and marks the two classes.
#pragma once

#include "base/exarray.h"
#include "model/font/font.h"

struct CLASSCONFLICT {
  int earlier = -1;  // the class where the glyph was met first
  int later = -1;    // the class where it was met again (may be the same)
  int glyph = -1;    // -1: no conflict
  bool Found() const { return glyph >= 0; }
};

struct CLASSCHECKRESULT {
  CLASSCONFLICT left;
  CLASSCONFLICT right;
};

// The marks the check sets in CLASSFLAGS::reserved: bit 1 of the high half
// for the first-classes (left) list, bit 1 of the low half for the
// second-classes (right) list.
inline constexpr int32_t kLeftConflictMark = 2 << 16;
inline constexpr int32_t kRightConflictMark = 2;

// One side's first conflict (left: the records' left flag and pairs of the
// key glyph; right: the right flag and pairs to the key glyph).
CLASSCONFLICT FindClassConflict(const FONT* font, const EXARRAY<CLASSFLAGS>& records, bool leftSide);
// Both sides: clears both marks in every record, then marks the two
// classes of each conflict found.
CLASSCHECKRESULT CheckClassConsistency(const FONT* font, EXARRAY<CLASSFLAGS>& records);
