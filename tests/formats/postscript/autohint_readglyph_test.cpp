// The hinter's reading of a glyph's text, answered by this program's reader
// where the text has the form this program writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace {

// Each text is read by the module's own code and through ours, from the
// same state, and all the hinter then has must be equal: the answer (or
// the error that ends the reading), the reading state (number stack,
// current point, last move, flags), the glyph name, the arena's next block
// and every element's bytes. The texts are those of every kind this
// program writes (moves, lines, curves, closings, the start and end lines;
// an empty glyph, one-point contours, a line after a curve, whose current
// point the curve leaves; numbers at the ends of the range and past it,
// where the module's sum and shift wrap; numbers of four digits and of
// five, with leading zeros, and ending where fewer than eight bytes are
// left) and texts of other forms, read
// by the module's code after what was read is undone: a number left on the
// stack, too few numbers, fractions, other spacing, a comment, other and
// unknown operators, an operator run on into other bytes, hint lines, no
// final newline (in a text of its own block), each after lines that
// were read.
TEST(AutohintReadGlyph, TextsAreReadAsTheModuleReadsThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  // Debian's build, whose code is known, is read so.
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryReadsGlyphsDirectly());
  }
  if (!AutohintLibraryReadsGlyphsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const std::vector<std::string> texts = {
      "",
      "sc\ned\n",
      "sc\n0 0 mt\n100 0 dt\n100 100 50 150 0 100 ct\ncp\ned\n",
      "sc\n5 -5 mt\ncp\n7 7 mt\ncp\n-3 -4 mt\n1 2 dt\n1000 -2000 dt\n12345 -23456 dt\n-98 76 dt\ncp\ned\n",
      "sc\n10 20 mt\n1 2 3 4 5 6 ct\n7 8 9 10 11 12 ct\n30 40 dt\ncp\n50 60 mt\n1 1 2 2 3 3 ct\ncp\ned\n",
      "sc\n8388607 -8388608 mt\n8388608 -8388609 dt\n2147483647 -2147483648 dt\n-0 0 dt\n"
      "99999999999 -4294967297 18446744073709551621 0 9 -9 ct\ncp\ned\n",
      "sc\n0 0 mt\n9999 -9999 dt\n10000 -10000 dt\n1234 12345 dt\n0009 -0010 dt\n0 -0000 dt\ncp\ned\n",
      "sc\n0 0 mt\n9876 5432 dt\n",
      "sc\n0 0 mt\n9876 5432 dt",
      "sc\n0 0 mt\n1 1 dt\n1 2 3 dt\ncp\ned\n",
      "sc\n0 0 mt\n12a 1 dt\ncp\ned\n",
      "sc\n0 0 mt\n1234-5 dt\ncp\ned\n",
      "sc\n0 0 mt\n1 2\ndt\ncp\ned\n",
      "sc\n0 0 mt\n7 12345678\ncp\ned\n",
      "sc\n0 0 mt\n1 dt\ncp\ned\n",
      "sc\n0 0 mt\n1 1 dt\n2.5 2 dt\ncp\ned\n",
      "sc\n0 0 mt\n1  1 dt\ncp\ned\n",
      "sc\n0 0 mt\n1\t1 dt\ncp\ned\n",
      "sc\r\n0 0 mt\ncp\ned\n",
      "% name\nsc\n0 0 mt\ncp\ned\n",
      "sc\n0 0 mt\n5 5 rmt\n1 1 rdt\ncp\ned\n",
      "sc\n0 0 mt\n1 1 xx\ncp\ned\n",
      "sc\n0 0 mt\n1 1 dt\n2 2\ned\n",
      "sc\n0 0 mt\n- 1 dt\ned\n",
      "sc\n0 0 mt\ncp\ned",
      "sc\n0 0 mt\n100 100 dt\n200 200 dt\ncp\ned",
      "sc\n0 0 mt\n1 1 dtx\ncp\ned\n",
      "sc\n0 0 mt\n1 1 dt \ncp\ned\n",
      "sc\n0 0 mt\ncp\ned\nx",
      "sc\n0 0 mt\n1 2 3 4 5 6 7 ct\ncp\ned\n",
      "sc\n0 0 mt\ncp 1\ned\n",
      "sc\n0 0 mt\nbeginsubr snc\n10 20 rb\nendsubr enc\nnewcolors\n1 1 dt\ncp\ned\n",
  };
  for (const bool hints : {false, true}) {
    for (size_t k = 0; k < texts.size(); ++k) {
      const std::string own = AutohintLibraryReadGlyph(texts[k], hints, true);
      ASSERT_FALSE(own.empty()) << "text " << k;
      EXPECT_EQ(AutohintLibraryReadGlyph(texts[k], hints, false), own) << "text " << k << (hints ? " hints" : "");
    }
  }
}

}  // namespace
