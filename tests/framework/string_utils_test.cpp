// String helpers: path escaping that refuses rather than cuts, the name
// cleaner, 16/32-bit copies, Mac-encoded text to UTF-16 and the height of
// wrapped text.
#include "framework/string_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/window_services.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/qd_text.h"

namespace {

TEST(StringUtils, EscapePathRoundTripsAndRefusesWhatDoesNotFit) {
  char path[1024] = "Mac HD:Fonts:my font_1.kzd";
  // Escaping works in place and turns one byte into three, so the array is much larger than its
  // text. Colons become slashes, and UnescapePath reverses both changes.
  ASSERT_TRUE(EscapePath(path, sizeof path, kPathEscapeKeep));
  EXPECT_STREQ(path, "Mac%20HD/Fonts/my%20font_1.kzd");
  EXPECT_STREQ(UnescapePath(path), "Mac HD:Fonts:my font_1.kzd");
  // Without the class bit every character is escaped.
  char plain[16] = "ab";
  ASSERT_TRUE(EscapePath(plain, sizeof plain, 0));
  EXPECT_STREQ(plain, "%61%62");
  // A result one byte too long, or one whose last %XX would be cut, is
  // refused and the path stays whole.
  for (std::string text : {std::string(7, 'a') + " ", std::string(8, 'a') + " "}) {
    // Seven letters and a space grow to 10 bytes, which leaves no room for the terminator; eight
    // letters and a space would need 11.
    char small[10];
    std::strcpy(small, text.substr(0, 9).c_str());
    std::string before = small;
    EXPECT_FALSE(EscapePath(small, sizeof small, kPathEscapeKeep)) << text;
    EXPECT_EQ(before, small);
  }
  char exact[10] = "abcdef g";  // 8 bytes become 10: no room for the terminator
  EXPECT_FALSE(EscapePath(exact, sizeof exact, kPathEscapeKeep));
  char fits[11] = "abcdef g";
  EXPECT_TRUE(EscapePath(fits, sizeof fits, kPathEscapeKeep));
  EXPECT_STREQ(fits, "abcdef%20g");
}

TEST(StringUtils, CleanNameKeepsOrDropsPunctuation) {
  // The loose form drops spaces, control characters and bytes outside ASCII but keeps punctuation.
  // The strict form drops punctuation as well, including the underscore.
  const struct {
    const char* in;
    bool strict;
    const char* out;
  } cases[] = {
      {"My Font_(Bold)", false, "MyFont_(Bold)"},
      {"My Font_(Bold)", true, "MyFontBold"},
      {"Caf\xC3\xA9\tNo.1", false, "CafNo.1"},
      {"a\"b'c[d]e{f}g<h>i/j%k\\l.m\x7F", true, "abcdefghijklm"},
  };
  for (const auto& c : cases) {
    // CleanName edits its argument, so the literal is copied to writable memory, with its
    // terminator.
    std::vector<char> buffer(c.in, c.in + std::strlen(c.in) + 1);
    EXPECT_STREQ(CleanName(buffer.data(), c.strict), c.out) << c.in;
  }
}

TEST(StringUtils, WideCopies) {
  const char32_t wide[] = {U'A', U'\x1F600', U'z', 0};
  char16_t narrow[4];
  WStrNarrow(narrow, wide);
  // Each character is cut to its low 16 bits and no surrogate pair is made: 0x1F600 becomes
  // 0xF600. The length stays 3, but widening cannot bring the lost bits back.
  EXPECT_EQ(narrow[1], char16_t(0xF600));
  EXPECT_EQ(narrow[3], 0);
  EXPECT_EQ(WStrLen16(narrow), 3u);
  char32_t back[4];
  WStrWiden(back, narrow);
  EXPECT_EQ(back[0], U'A');
  EXPECT_EQ(back[3], 0u);
  // Filled with ones so that the zeros expected at the end prove that the rest of the buffer is
  // cleared. The expected values are byte-swapped, as a little-endian machine reads them: 0x0142
  // shows as 0x4201.
  char16_t big[4] = {1, 1, 1, 1};
  const char32_t two[] = {0x0041, 0x0142, 0};
  WStrToBigEndian16(big, two, 4);
  EXPECT_EQ(big[0], char16_t(0x4100));
  EXPECT_EQ(big[1], char16_t(0x4201));
  EXPECT_EQ(big[2], 0);
  EXPECT_EQ(big[3], 0);
  EXPECT_TRUE(IsUpperChar(0x0410));
  EXPECT_TRUE(IsLowerChar(0x00E9));
  EXPECT_TRUE(IsDigitChar('7'));
  EXPECT_FALSE(IsDigitChar('x'));
}

TEST(StringUtils, MacTextToUnicodeByScriptAndLanguage) {
  // The script selects the table for bytes above 0x7F, and within smRoman the language can change
  // it: 0xDA is Ğ only for Turkish.
  const struct {
    const char* text;
    int16_t script, language;
    std::u16string expected;
  } cases[] = {
      {"Caf\x8E", smRoman, 0, u"Caf\u00E9"},
      {"\x80\xE0", smCyrillic, kTextLanguageDontCare, u"\u0410\u0430"},
      {"\xDA", smRoman, langTurkish, u"\u011E"},
      {"\xA1", smGreek, kTextLanguageDontCare, u"\u0393"},
  };
  for (const auto& c : cases) {
    char16_t out[16];
    ASSERT_NE(MacTextToUnicode(out, 16, c.text, 0, c.script, c.language), nullptr) << c.script;
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  char16_t out[4];
  EXPECT_EQ(MacTextToUnicode(out, 4, "abcd", 0, smRoman, 0), nullptr);  // no room for the terminator
  // A length of 0 takes the text up to its terminator; 3 takes three characters, which with the
  // terminator fill the four units exactly.
  EXPECT_NE(MacTextToUnicode(out, 4, "abcd", 3, smRoman, 0), nullptr);
  EXPECT_EQ(MacTextToUnicode(out, 4, "ab", 0, 1, 0), nullptr);  // Japanese: no table here
}

TEST(StringUtils, WrappedTextHeightCountsLines) {
  ASSERT_TRUE(InitQuickDrawFonts());
  FontInfo info;
  FetchFontInfo(kFontSystem, 0, 0, &info);
  int32_t line = info.ascent + info.descent + info.leading;
  // The height is the number of lines times the line height, plus one extra leading. CR and LF
  // both start a new line, so the next text counts three.
  EXPECT_EQ(GetWrappedTextHeight("One line", -1, -1, 350), line + info.leading);
  EXPECT_EQ(GetWrappedTextHeight("One\rtwo\nthree", -1, -1, 350), 3 * line + info.leading);
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "word ";
  // Only a lower bound, since the exact number of lines depends on the widths in the font.
  EXPECT_GE(GetWrappedTextHeight(longText.c_str(), -1, -1, 100), 5 * line);
  EXPECT_EQ(GetWrappedTextHeight(nullptr, -1, -1, 100), 0);
}

// Global because the text procedure has no parameter through which a test could pass its own list.
std::vector<std::pair<std::string, int32_t>> gTabbedSegments;

// Stands in for the drawing procedure and records each segment with the horizontal pen position at
// its start. The text is taken by its count, not up to a terminator.
void RecordTabbedSegment(int16_t count, const void* text, Point, Point) {
  gTabbedSegments.emplace_back(std::string(static_cast<const char*>(text), size_t(count)), CurrentPort().pnLoc.h);
}

// Segments start at the origin plus each tab stop in quarters of the
// dialog base width; tabs beyond the count stay in the text.
TEST(StringUtils, TabbedTextStartsSegmentsAtTheTabStops) {
  ASSERT_TRUE(InitQuickDrawFonts());
  Rect bounds{0, 0, 100, 600};
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  CGrafPtr saved;
  GDHandle device;
  GetGWorld(&saved, &device);
  SetGWorld(world, nullptr);
  CQDProcs procs;
  // Fills in the standard procedures first, so that only textProc differs. The port keeps a
  // pointer to this local, so it is set back to null before the test ends.
  SetStdCProcs(&procs);
  procs.textProc = RecordTabbedSegment;
  SetPortGrafProcs(world, &procs);
  // The low word is the horizontal unit. With a unit of 8, the stop at 40 lies 40 * 8 / 4 = 80 to
  // the right of the origin, at 90. Point takes the vertical value first, so the origin's
  // horizontal value is 10.
  int32_t unit = int32_t(GetDialogBaseUnits() & 0xFFFF);
  const int32_t stops[] = {40, 100};
  gTabbedSegments.clear();
  DrawTabbedText(stops, 2, "a\tb\tc", -1, Point{20, 10}, 1, false);
  ASSERT_EQ(gTabbedSegments.size(), 3u);
  EXPECT_EQ(gTabbedSegments[0], (std::pair<std::string, int32_t>{"a", 10}));
  EXPECT_EQ(gTabbedSegments[1], (std::pair<std::string, int32_t>{"b", 10 + 40 * unit / 4}));
  EXPECT_EQ(gTabbedSegments[2], (std::pair<std::string, int32_t>{"c", 10 + 100 * unit / 4}));
  gTabbedSegments.clear();
  DrawTabbedText(stops, 1, "a\tb\tc", -1, Point{20, 10}, 1, false);
  ASSERT_EQ(gTabbedSegments.size(), 2u);
  EXPECT_EQ(gTabbedSegments[1].first, "b\tc");
  SetPortGrafProcs(world, nullptr);
  // The saved port becomes current again before the world is disposed of, so that the current port
  // is never one that no longer exists.
  SetGWorld(saved, device);
  DisposeGWorld(world);
}

}  // namespace
