// usMaxContext of binary layout tables, counted against fontTools' own
// count (fontTools.otlLib.maxContextCalc) over tables that fontTools
// compiles from small feature texts.
#include "opentype/max_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// The script takes the output folder first, then one feature text per argument. Text i yields the
// files i.GSUB and i.GPOS and one printed line with its count. A table the font lacks is written
// as an empty file, so both names can be read for each text.
const char* const kMaxContextOracle = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.otlLib.maxContextCalc import maxCtxFont
for i, fea in enumerate(sys.argv[2:]):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef"] + list("abcdefgh"))
    addOpenTypeFeaturesFromString(fb.font, fea)
    for tag in ("GSUB", "GPOS"):
        open("%s/%d.%s" % (sys.argv[1], i, tag), "wb").write(fb.font.getTableData(tag) if tag in fb.font else b"")
    print(maxCtxFont(fb.font))
)";

TEST(MaxContext, CountsAsFontToolsDoes) {
  // The texts may use only the glyphs a to h, which the script's font defines. For example, "a b'
  // c d" has one input glyph and two lookahead glyphs, so it counts 3, and the backtrack glyph a
  // adds nothing.
  const std::vector<std::string> features = {
      "feature liga { sub a b c by d; } liga;",
      "feature ccmp { sub a by b c; sub d from [e f]; } ccmp;",
      "feature kern { pos a b -10; } kern;",
      // Chained: input and lookahead count, backtrack does not.
      "feature calt { sub a b' c d by e; } calt;",
      "feature kern { pos a b' 10 c d e; } kern;",
      "lookup L useExtension { sub a by b; } L;"
      "feature calt { sub [a b] [c d]' lookup L [e f] [g h] [a b]; } calt;",
      "lookup L { sub a by c; } L;"
      "feature calt { sub a' lookup L b' c; sub b' lookup L a' d; sub c' lookup L e' f g h; } calt;",
      "feature rclt { rsub a b' c d by e; } rclt;",
      // Mark attachment counts nothing.
      "markClass c <anchor 0 0> @M; feature mark { pos base a <anchor 0 0> mark @M; } mark;",
  };
  TempDir dir;
  std::vector<std::string> args = {"/usr/bin/python3", "-c", kMaxContextOracle, dir.path().string()};
  args.insert(args.end(), features.begin(), features.end());
  const std::string expected = RunCapture(args);
  ASSERT_FALSE(expected.empty()) << "fontTools did not compile the features";
  std::string counted;
  for (size_t i = 0; i < features.size(); ++i) {
    int best = 0;
    for (const char* tag : {"GSUB", "GPOS"}) {
      const std::string bytes = ReadAll(dir / (std::to_string(i) + "." + tag));
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      // The oracle prints one count per font, so the larger of the two tables' counts is kept. The
      // second letter of the tag tells GPOS from GSUB.
      best = std::max<int>(best, BinaryMaxContext(data, bytes.size(), tag[1] == 'P'));
      // A cut table reads nothing outside itself.
      for (size_t cut = 0; cut < bytes.size(); ++cut) BinaryMaxContext(data, cut, tag[1] == 'P');
    }
    // One line per text, in the order of the script's output, lets a single string comparison
    // cover them all.
    counted += std::to_string(best) + "\n";
  }
  EXPECT_EQ(counted, expected);
}

}  // namespace
