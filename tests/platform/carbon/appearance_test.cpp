// Interface text of the look: UTF-8 in any script and of any length, never
// squeezed through the 8-bit encoding (where Greek became "?" and long texts
// were cut at 255 bytes).
#include "platform/carbon/appearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qd_canvas.h"

namespace {

// The columns of a canvas that text darkened.
std::string Ink(const Canvas& c, int width, int height) {
  std::string columns;
  for (int x = 0; x < width; ++x) {
    bool dark = false;
    for (int y = 0; y < height && !dark; ++y) dark = c.At(x, y) != 0xFFFFFF;
    columns += dark ? '#' : '.';
  }
  return columns;
}

TEST(AppearanceTest, TextInAnyScriptAndOfAnyLengthIsDrawnAndMeasuredWhole) {
  const std::string greek = "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1";  // Ωμέγα
  Canvas a(32, 80, 20), b(32, 80, 20);
  SetGWorld(a.world, nullptr);
  a.Fill(0xFFFFFF);
  DrawThemeText(greek, 2, 15, kThemeText);
  SetGWorld(b.world, nullptr);
  b.Fill(0xFFFFFF);
  DrawThemeText("?????", 2, 15, kThemeText);
  EXPECT_NE(Ink(a, 80, 20), Ink(b, 80, 20)) << "the Greek letters, not question marks";
  EXPECT_GT(ThemeTextWidth(greek), 0);
  EXPECT_GT(ThemeTextWidth("\xe2\x96\xbe"), 0);  // the pop-up's arrow

  const std::string word = "abcdefghij";
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += word;  // 400 bytes
  EXPECT_GT(ThemeTextWidth(longText), ThemeTextWidth(longText.substr(0, 255)));
  EXPECT_NEAR(ThemeTextWidth(longText), 40 * ThemeTextWidth(word), 40);
}

TEST(AppearanceTest, TextWrapsBetweenWordsAndAtLineBreaks) {
  const std::string message =
      "The file could not be written because the folder it should go into does not let anybody write there";
  const int32_t width = 180;
  const std::vector<std::string> lines = WrapThemeText(message, width);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(ThemeTextWidth(line), width) << line;
    EXPECT_FALSE(line.empty());
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, message) << "every word, in order, none lost";
  // Breaks end lines whatever the width; a word wider than the line
  // stands alone.
  EXPECT_EQ(WrapThemeText("one\rtwo\r\nthree\nfour", 1000), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(WrapThemeText("a Supercalifragilistic b", 20),
            (std::vector<std::string>{"a", "Supercalifragilistic", "b"}));
  EXPECT_EQ(WrapThemeText("", 100), std::vector<std::string>{""});
}

}  // namespace
