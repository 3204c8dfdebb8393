/*
 * Compares the drawing layer's text measuring and drawing with independent answers. Widths and
 * metrics are worked out again here with FreeType and HarfBuzz on the same font files, and family
 * choices are checked against fc-match. The fixture loads the fonts before each test. Tests that
 * draw or measure in a port first create a Canvas, then set font, size, face and mode on it, since
 * those settings decide what the later calls return.
 */
#include <gtest/gtest.h>
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <string>

#include "platform/qd/font_engine.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_layout.h"
#include "platform/qd/text_traits.h"
#include "platform/text_encoding.h"
#include "support/freetype_font.h"
#include "support/qd_canvas.h"
#include "support/test_files.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// The faces the font list gives the system font, read by FreeType here
// without the drawing layer.
std::string FaceFile(Style style) {
  // Bold with italic has to be tested first, or such a style would stop at the plain bold file.
  std::string name = "DejaVuSans";
  if ((style & bold) && (style & italic))
    name += "-BoldOblique";
  else if (style & bold)
    name += "-Bold";
  else if (style & italic)
    name += "-Oblique";
  return std::string(kDejaVu) + name + ".ttf";
}

// Holds one face at one pixel size and gives the expected widths. The font member comes before
// face because face is initialised from it.
struct FreeType {
  FreeTypeFont font;
  FT_Face face;
  FreeType(const std::string& file, int ppem) : font(file), face(font.face()) {
    EXPECT_TRUE(font.ok()) << file;
    // A font that failed to load is reported above and has no face to size. Width 0 tells FreeType
    // to use the height for both directions.
    if (face) FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
  }
  // Whole-pixel advances as FreeType hints them, or exact ones.
  int Width(const std::u32string& text, bool fractional) {
    // The sum is in 16.16 fixed point. linearHoriAdvance already has that form; the hinted advance
    // is in 1/64 pixel, so it is rounded to a whole pixel and then scaled. For example 480, or 7.5
    // pixels, becomes 8 * 65536.
    int64_t sum = 0;
    for (char32_t c : text) {
      FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT);
      sum += fractional ? face->glyph->linearHoriAdvance : ((face->glyph->advance.x + 32) >> 6) * 65536;
    }
    return int((sum + 32768) >> 16);
  }
  // HarfBuzz's shaped advances over the same face.
  int ShapedWidth(const std::string& utf8) {
    // The HarfBuzz font takes its own reference to the face, so destroying it leaves the face
    // usable, and it picks up the pixel size set in the constructor.
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, utf8.data(), int(utf8.size()), 0, -1);
    // Shaping needs a direction and a script, which are guessed here from the text.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    int64_t sum = 0;
    // The positions belong to the buffer, so they are added up before it is destroyed. They are in
    // 1/64 pixel and rounded once, at the end.
    for (unsigned i = 0; i < n; ++i) sum += pos[i].x_advance;
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    return int((sum + 32) >> 6);
  }
};

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here keeps the test body from running without fonts.
    ASSERT_TRUE(InitQuickDrawFonts(&error)) << error;
  }
};

TEST_F(TextTest, FontNamesAndNumbersFromTheList) {
  unsigned char name[256];
  CopyCStringToPascal("Monaco", name);
  int16_t number = -1;
  GetFNum(name, &number);
  EXPECT_EQ(number, 4);
  GetFontName(4, name);
  EXPECT_EQ(PascalToString(name), "Monaco");
  EXPECT_EQ(FontNumberFromName("geneva"), 3);  // case does not matter
  EXPECT_EQ(FontNumberFromName("Lucida Grande"), 0);
  EXPECT_EQ(FontNumberFromName("No Such Font"), 0);
  EXPECT_EQ(FontNameFromNumber(1), "Geneva");
  EXPECT_EQ(FontNameFromNumber(999), "");
}

// Settings name fonts by fontconfig's generic families, drawn by the
// families the desktop's configuration chooses (fc-match says which), and
// by installed families; a name neither listed nor installed is the
// interface font's.
TEST_F(TextTest, GenericAndInstalledFamiliesAreDrawnByTheirOwnFaces) {
  // Asks fontconfig for the first family name it would choose, so the expected value follows the
  // machine's configuration.
  auto matched = [](const char* name) { return RunCapture({"/usr/bin/fc-match", "-f", "%{family[0]}", name}); };
  const struct {
    const char* name;
    std::string family;
  } cases[] = {{"sans-serif", matched("sans-serif")},
               {"monospace", matched("monospace")},
               {"DejaVu Serif", "DejaVu Serif"},
               {"Geneva", "DejaVu Sans"},
               {"No Such Font", "DejaVu Sans"}};
  for (const auto& c : cases) {
    ASSERT_FALSE(c.family.empty()) << c.name;
    EXPECT_EQ(FontFamilyOfName(c.name), c.family) << c.name;
  }
  const int16_t serif = FontNumberFromName("dejavu serif");
  // 0 is also the answer for an unknown name, so an installed family has to get some other number.
  ASSERT_NE(serif, 0);
  EXPECT_EQ(FontNumberFromName("DejaVu Serif"), serif);  // one number a family
  const std::string file = RunCapture({"/usr/bin/fc-match", "-f", "%{file}", "DejaVu Serif"});
  EXPECT_EQ(qd_fonts::FaceFor(serif, normal).Path(), file);
  EXPECT_EQ(FontNumberFromName("No Such Font"), 0);
}

TEST_F(TextTest, TextTraitsComeFromTheDataFile) {
  TextTraitsRecord traits;
  ASSERT_TRUE(LoadTextTraits(10007, traits));
  EXPECT_EQ(traits.size, 9);
  EXPECT_EQ(PascalToString(traits.fontName), "Monaco");
  EXPECT_EQ(traits.fontNumber, 4);  // from the name
  EXPECT_FALSE(LoadTextTraits(12345, traits));
  EXPECT_EQ(traits.fontNumber, 4);  // untouched
  Canvas c(32, 4, 4);
  SetPortTextTraits(traits);
  EXPECT_EQ(GetPortTextFont(c.world), 4);
  EXPECT_EQ(GetPortTextSize(c.world), 9);
}

TEST_F(TextTest, WidthsEqualFreeTypeAndHarfBuzz) {
  const std::string texts[] = {"Hamburgefonstiv", "Wave, AVA.", "0123456789", "caf\xC3\xA9 na\xC3\xAFve"};
  const int sizes[] = {9, 12, 24};
  const Style styles[] = {normal, bold, italic, Style(bold | italic)};
  Canvas c(32, 10, 10);
  for (const std::string& utf8 : texts) {
    // TextWidth takes Mac Roman bytes while the FreeType sum needs code points, so each text is
    // converted both ways. The accented letters are two bytes in UTF-8 but one in Mac Roman.
    std::string roman;
    ASSERT_TRUE(vx::Utf8ToMacRoman(utf8, roman, false));
    std::u32string chars;
    vx::DecodeUtf8(utf8, chars);
    for (int size : sizes)
      for (Style style : styles) {
        FreeType ft(FaceFile(style), size);
        TextFont(0);
        TextSize(int16_t(size));
        TextFace(style);
        SCOPED_TRACE(utf8 + " at " + std::to_string(size) + " style " + std::to_string(style));
        // TextWidth is held to the plain sum of advances, the UTF-8 call to the shaped width; the
        // two can differ where shaping kerns a pair.
        EXPECT_EQ(TextWidth(roman.data(), 0, int16_t(roman.size())), ft.Width(chars, false));
        EXPECT_EQ(MeasureUTF8TextInPort(utf8.data(), utf8.size()).width, ft.ShapedWidth(utf8));
        SetFractEnable(true);
        EXPECT_EQ(TextWidth(roman.data(), 0, int16_t(roman.size())), ft.Width(chars, true));
        // Left on, this would spoil the whole-pixel comparison of the next round.
        SetFractEnable(false);
      }
  }
  TextFace(normal);
}

TEST_F(TextTest, MetricsComeFromTheFaceSize) {
  FreeType ft(FaceFile(normal), 12);
  FontInfo info;
  FetchFontInfo(0, 12, 0, &info);
  // Both metrics are rounded up from 1/64 pixel: 705, just over 11 pixels, gives 12. FreeType's
  // descender is negative below the baseline, hence the sign change.
  EXPECT_EQ(info.ascent, (ft.face->size->metrics.ascender + 63) >> 6);
  EXPECT_EQ(info.descent, (-ft.face->size->metrics.descender + 63) >> 6);
  EXPECT_GE(info.leading, 0);
  // Size 0 is the system size.
  FontInfo zero;
  FetchFontInfo(0, 0, 0, &zero);
  EXPECT_EQ(zero.ascent, info.ascent);
}

TEST_F(TextTest, DrawingBlendsInTheForeColourAndMovesThePen) {
  Canvas c(32, 60, 20);
  TextFont(0);
  TextSize(14);
  TextMode(srcOr);
  RGBColor red = Colour(0xFF0000);
  RGBForeColor(&red);
  MoveTo(2, 15);
  DrawText("Il", 0, 2);
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 2 + TextWidth("Il", 0, 2));
  // Every touched pixel is red over white: full red, or red blended with
  // white by coverage (equal green and blue).
  int touched = 0, stray = 0, below = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      uint32_t p = c.At(x, y);
      if (p == 0xFFFFFF) continue;
      ++touched;
      // Red blended with white keeps red at FF and gives equal green and blue, as in FF8080;
      // anything else is stray.
      stray += (p >> 16) != 0xFF || (p & 0xFF) != ((p >> 8) & 0xFF);
      // Neither letter has a descender, so nothing may appear under the baseline at row 15.
      below += y > 15;
    }
  EXPECT_GT(touched, 20);
  EXPECT_EQ(stray, 0);
  EXPECT_EQ(below, 0);
}

TEST_F(TextTest, ExclusiveOrTextTwiceRestoresAndCopyModePaintsTheBox) {
  Canvas c(32, 60, 20);
  TextSize(12);
  TextMode(srcXor);
  std::vector<uint8_t> before = c.Bytes();
  for (int i = 0; i < 2; ++i) {
    // DrawText moves the pen, so the second pass has to start from the same place to cancel the
    // first.
    MoveTo(1, 14);
    DrawText("Wave", 0, 4);
  }
  EXPECT_EQ(c.Bytes(), before);
  TextMode(srcCopy);
  RGBColor blue = Colour(0x0000FF);
  RGBBackColor(&blue);
  MoveTo(1, 14);
  DrawText("  ", 0, 2);  // blanks: only the box
  EXPECT_EQ(c.At(2, 12), 0x0000FFu);
  EXPECT_EQ(c.At(2, 18), 0xFFFFFFu);  // below the descent
}

TEST_F(TextTest, InvalidUtf8IsTheReplacementCharacterAndStaysInItsLength) {
  Canvas c(32, 40, 20);
  TextSize(12);
  std::string bad = "\xFF";
  std::string replacement = "\xEF\xBF\xBD";
  EXPECT_EQ(MeasureUTF8TextInPort(bad.data(), 1).width, MeasureUTF8TextInPort(replacement.data(), 3).width);
  // A sequence cut short by the length is not read past it.
  std::string cut = "A\xC3\xA9";
  // The length of 2 ends after the first byte of a two-byte character, and that lone byte counts
  // as one replacement character.
  EXPECT_EQ(MeasureUTF8TextInPort(cut.data(), 2).width, MeasureUTF8TextInPort("A\xEF\xBF\xBD", 4).width);
  DrawUTF8TextAt(bad.data(), 1, 2, 15);
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 2 + MeasureUTF8TextInPort(bad.data(), 1).width);
}

TEST_F(TextTest, LineBreaksAtBlanksThenCharacters) {
  Canvas c(32, 10, 10);
  TextSize(12);
  const char* text = "one two three";
  int32_t len = 13;
  int16_t oneTwo = TextWidth(text, 0, 7);
  struct Case {
    int width;
    bool first;
    StyledLineBreakCode code;
    int32_t offset;
  } cases[] = {
      {1000, true, smBreakOverflow, 13},
      {oneTwo + 2, true, smBreakWord, 8},  // "one two " with its blank
      {TextWidth(text, 0, 2), true, smBreakChar, 2},
      {TextWidth(text, 0, 2), false, smBreakWord, 0},
      {1, true, smBreakChar, 1},  // a line takes at least one character
  };
  // The two cases as wide as "on" differ only in whether this is the line's first text. If it is,
  // the word is split after 2 characters; if not, the break is at 0 and the word can go whole to
  // the next line.
  for (const Case& k : cases) {
    Fixed width = Fixed(k.width) << 16;
    // The offset works both ways: nonzero on entry marks the first text on the line, and on return
    // it holds the break position.
    int32_t offset = k.first ? 1 : 0;
    EXPECT_EQ(StyledLineBreak(text, len, 0, len, 0, &width, &offset), k.code) << k.width;
    EXPECT_EQ(offset, k.offset) << k.width;
  }
  EXPECT_EQ(UTF8LineBreak(text, 13, oneTwo + 2, true), 8u);
  EXPECT_EQ(UTF8LineBreak("\xC3\xA9\xC3\xA9", 4, 1, true), 2u);  // one whole character
  // Trailing blanks are left out of the count.
  EXPECT_EQ(VisibleLength("ab  ", 4), 2);
}

}  // namespace
