// Feature code follows a new units per em: only the numbers in font units
// change, every other character stays.
#include "opentype/feature_units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Which numbers change depends on the statement around them. Positions, anchors and named metrics
// are scaled, while device sizes and deltas, contour point numbers, flags and caret indices are
// not. A string, a comment or an anonymous block is passed over even if it reads like a rule, and
// scaling resumes after it.
TEST(FeatureUnits, OnlyTheNumbersInFontUnitsAreScaled) {
  // The odd values fix the rounding: an exact half goes to the lower number, so 45 gives 22 and
  // 207 gives 103, but -81 gives -41 and -21 gives -11. Rounding away from zero would fail on the
  // positive ones, cutting off the fraction on the negative ones.
  const struct {
    const char* text;
    const char* scaled;  // at one half
  } cases[] = {
      {"pos A V -81;", "pos A V -41;"},
      {"enum pos [A B] V -40;", "enum pos [A B] V -20;"},
      {"pos A <10 -21 30 45>;", "pos A <5 -11 15 22>;"},
      {"pos A <10 0 30 0 <device 11 1, 12 -2> <device NULL> <device NULL> <device NULL>>;",
       "pos A <5 0 15 0 <device 11 1, 12 -2> <device NULL> <device NULL> <device NULL>>;"},
      {"pos base [a e] <anchor 250 450 contourpoint 7> mark @TOP;",
       "pos base [a e] <anchor 125 225 contourpoint 7> mark @TOP;"},
      {"pos cursive A <anchor 3 207 <device 10 1> <device NULL>> <anchor NULL>;",
       "pos cursive A <anchor 1 103 <device 10 1> <device NULL>> <anchor NULL>;"},
      {"markClass [acute] <anchor 101 503> @TOP;", "markClass [acute] <anchor 50 251> @TOP;"},
      {"valueRecordDef <0 0 -60 0> TIGHT; anchorDef 300 700 contourpoint 3 TOP;",
       "valueRecordDef <0 0 -30 0> TIGHT; anchorDef 150 350 contourpoint 3 TOP;"},
      // Substitutions, flags, sizes and comments hold no font units.
      {"sub f i by f_i; lookupflag 8; # pos A V -80;\n", "sub f i by f_i; lookupflag 8; # pos A V -80;\n"},
      {"feature size { parameters 100 0; } size;", "feature size { parameters 100 0; } size;"},
      {"feature test { pos A 30; lookup L { pos B 40; } L; } test;",
       "feature test { pos A 15; lookup L { pos B 20; } L; } test;"},
      // Tables: the metrics only.
      {"table hhea { Ascender 1900; CaretSlopeRise 1; } hhea;", "table hhea { Ascender 950; CaretSlopeRise 1; } hhea;"},
      {"table OS/2 { TypoAscender 1556; WeightClass 400; winDescent 483; FSType 8; } OS/2;",
       "table OS/2 { TypoAscender 778; WeightClass 400; winDescent 241; FSType 8; } OS/2;"},
      {"table GDEF { LigatureCaretByPos f_i 300; LigatureCaretByIndex f_l 5; Attach a 7; } GDEF;",
       "table GDEF { LigatureCaretByPos f_i 150; LigatureCaretByIndex f_l 5; Attach a 7; } GDEF;"},
      {"table BASE { HorizAxis.BaseTagList ideo romn; HorizAxis.BaseScriptList latn romn -120 0; } BASE;",
       "table BASE { HorizAxis.BaseTagList ideo romn; HorizAxis.BaseScriptList latn romn -60 0; } BASE;"},
      {"table name { nameid 1 \"pos A 100\"; } name;", "table name { nameid 1 \"pos A 100\"; } name;"},
      {"anon ZZZZ { pos 100; } ZZZZ;\npos A 100;", "anon ZZZZ { pos 100; } ZZZZ;\npos A 50;"},
  };
  // Whole strings are compared, so a lost blank or line break fails as well. The factor 0.5 is
  // exact in binary, which leaves the halves to the rounding rule alone.
  for (const auto& c : cases) EXPECT_EQ(ScaleFeatureTextUnits(c.text, 0.5), c.scaled) << c.text;
}

}  // namespace
