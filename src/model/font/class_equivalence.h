// The class files of the Inkvale editor, read into classes of a font:
// kerning-equivalence files (".keq": a header line, then left classes down
// to "KernEquData1End" and right classes down to "KernEquData2End") and
// metric-equivalence files (".meq": a header line, then metrics classes
// down to "MetricEquDataEnd"). Classes are appended to the font's class
// list and named with their index in it; what the class panels show of
// them comes back as rows and flag records. Lines longer than a bound are
// skipped whole; malformed lines are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/exarray.h"
#include "model/font/font.h"

// One class read from a file: the panel row's text and the class's index
// in the font's class list.
struct CLASSFILEROW {
  std::string text;
  int classIndex;
};

// Kerning equivalence: each class line holds three integers and two words;
// the characters of the first word but its first and last are the members
// (character codes 0 to 255), the first of them the key glyph. Section 1
// classes are "_ikvleft<i>" (left side), section 2 "_ikvright<i>" (right
// side). Answers the number of classes added; `flags` gets one record per
// class (value 0, its side, its key glyph).
int ReadKerningEquivalence(FONT* font, std::string_view text, std::vector<CLASSFILEROW>& rows,
                           EXARRAY<CLASSFLAGS>& flags);

// Metric equivalence: each class line holds a key character code, an
// adjustment (a decimal comma allowed) and a flags word before "(", and the
// member characters as a character set up to the last ")". The classes are
// metrics classes ".ikv<i>"; `metrics` gets one settings record per class.
int ReadMetricEquivalence(FONT* font, std::string_view text, std::vector<CLASSFILEROW>& rows,
                          EXARRAY<CLASSMETRICSFLAGS>& metrics);
