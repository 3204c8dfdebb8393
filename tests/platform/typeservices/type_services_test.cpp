// The type-services stand-in: layouts shaped with the font's own GSUB and
// GPOS, activations, styles and glyph paths.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/qd/font_engine.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_text.h"
#include "platform/typeservices/type_services.h"
#include "support/model_test_util.h"
#include "support/qd_canvas.h"
#include "test_paths.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font file (DejaVu Sans unless another is named) activated for one
// test, in a style of the given pixel size.
struct ActiveFont {
  ATSFontContainerRef container = 0;
  ATSUStyle style = nullptr;
  ATSUFontID font = 0;
  // Gtest's ASSERT macros cannot be used in a constructor, so a step that fails here is only
  // recorded and the rest still runs.
  explicit ActiveFont(int pixels, const std::string& path = kDejaVu) {
    FSSpec fileSpec{path};
    EXPECT_EQ(ATSFontActivateFromFileSpecification(&fileSpec, &container), noErr);
    std::vector<ATSUFontID> fonts = ATSFontFindFromContainer(container, 128);
    EXPECT_EQ(fonts.size(), 1u);
    // Stays 0 when the container gave no font, so an empty vector is not indexed.
    font = fonts.empty() ? 0 : fonts[0];
    ATSUCreateStyle(&style);
    // Fixed keeps 16 bits of fraction: 12 pixels is 12 << 16 = 786432.
    Fixed size = pixels << 16;
    const ATSUAttributeTag tags[] = {kATSUFontTag, kATSUSizeTag};
    const uint32_t sizes[] = {4, 4};
    const void* values[] = {&font, &size};
    EXPECT_EQ(ATSUSetAttributes(style, 2, tags, sizes, values), noErr);
  }
  // Lets go of the style, which names the font, before the container the font came from. A copy
  // would release both a second time, so pass an ActiveFont by reference or pointer.
  ~ActiveFont() {
    ATSUDisposeStyle(style);
    ATSFontDeactivate(container);
  }
  std::vector<ATSUGlyphInfo> Shape(const std::u16string& text) {
    ATSUTextLayout layout = nullptr;
    EXPECT_EQ(ATSUCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(text.data()), uint32_t(text.size()),
                                              style, &layout),
              noErr);
    std::vector<ATSUGlyphInfo> glyphs;
    ATSUGetGlyphInfo(layout, &glyphs);
    ATSUDisposeTextLayout(layout);
    return glyphs;
  }
};

// Asks FreeType for the name through a library and face of its own, apart from the layout code
// under test. It reads kDejaVu whatever font was shaped, so pass only glyph numbers of that file;
// the name is empty if the file cannot be opened.
std::string GlyphName(uint16_t glyph) {
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  char name[64] = {};
  if (FT_New_Face(lib, kDejaVu, 0, &face) == 0) {
    FT_Get_Glyph_Name(face, glyph, name, sizeof name);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return name;
}

}  // namespace

TEST(TypeServicesLayout, LigaturesAndKerningComeFromTheFontsLayoutTables) {
  // 2048 pixels per em: one font unit is one pixel.
  ActiveFont f(2048);
  std::vector<ATSUGlyphInfo> office = f.Shape(u"office");
  ASSERT_EQ(office.size(), 4u);
  const char* names[] = {"o", "uniFB03", "c", "e"};
  // The ffi ligature takes characters 1 to 3, so the glyph after it starts at character 4.
  const uint32_t clusters[] = {0, 1, 4, 5};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(GlyphName(office[i].glyphID), names[i]);
    EXPECT_EQ(office[i].charIndex, clusters[i]);
  }

  // The expected kerning is read from the font by a separate script. atoi gives 0 for output that
  // does not start with a number, so a script that fails is caught by the next check.
  std::string kern = CommandOutput("/usr/bin/python3 " VX_FIXTURES_DIR "/typeservices/gpos_pair_kern.py " +
                                   std::string(kDejaVu) + " A V");
  ASSERT_EQ(std::atoi(kern.c_str()), -131);
  std::vector<ATSUGlyphInfo> av = f.Shape(u"AV"), a = f.Shape(u"A");
  ASSERT_EQ(av.size(), 2u);
  ASSERT_EQ(a.size(), 1u);
  // Kerning shortens the first advance, and the V starts where that advance ends. 131 font units
  // are 131 pixels only at this size; at 12 pixels they would be about 0.77.
  EXPECT_FLOAT_EQ(av[0].advance, a[0].advance - 131.0f);
  EXPECT_FLOAT_EQ(av[1].idealX, a[0].advance - 131.0f);
}

TEST(TypeServices, ActivationsComeAndGoWithTheGeneration) {
  uint32_t generation = FMGetGeneration();
  // Counted before the activation, since the list may already hold other fonts.
  size_t before = ATSUGetFontIDs().size();
  {
    ActiveFont f(12);
    EXPECT_GT(FMGetGeneration(), generation);
    EXPECT_EQ(ATSUGetFontIDs().size(), before + 1);
    ATSFontDescription d;
    ASSERT_TRUE(ATSFontDescribe(f.font, &d));
    EXPECT_EQ(d.family, "DejaVu Sans");
    EXPECT_EQ(d.style, "Book");
    EXPECT_EQ(d.postscriptName, "DejaVuSans");
    EXPECT_EQ(ATSFontGetGlyphCount(f.font), 6253u);
    uint16_t curve = 0;
    EXPECT_EQ(ATSUGetNativeCurveType(f.style, &curve), noErr);
    // The outlines of this TrueType file are quadratic curves.
    EXPECT_EQ(curve, kATSQuadCurveType);
  }
  EXPECT_EQ(ATSUGetFontIDs().size(), before);
  EXPECT_EQ(ATSFontDeactivate(12345), kATSInvalidFontContainerAccess);
  FSSpec missing{"/no/such/font.ttf"};
  ATSFontContainerRef c = 0;
  EXPECT_NE(ATSFontActivateFromFileSpecification(&missing, &c), noErr);
  EXPECT_NE(ATSFontActivateFromMemory("not a font", 10, &c), noErr);
}

TEST(TypeServices, TheDrawingLayerDrawsAnActivatedFamilyByItsNumber) {
  const std::string folder = "/usr/share/fonts/opentype/urw-base35/";
  const std::string regular = folder + "NimbusSans-Regular.otf", boldFile = folder + "NimbusSans-Bold.otf";
  Canvas canvas(32, 200, 40);
  TextSize(24);
  const char* text = "Hamburgefonstiv";
  TextFont(0);
  const int16_t fallback = TextWidth(text, 0, 15);
  // Held by pointer so that both faces can be deactivated midway through the test.
  auto regularFace = std::make_unique<ActiveFont>(24, regular);
  auto boldFace = std::make_unique<ActiveFont>(24, boldFile);
  const int16_t number = GetFNum("Nimbus Sans");
  ASSERT_GE(number, kFirstActivatedFamily);
  EXPECT_EQ(FontNameFromNumber(number), "Nimbus Sans");
  EXPECT_NE(FontIDFromNumber(number, normal), 0u);
  // Bold takes the family's bold face, whichever face the number names.
  for (Style style : {Style(normal), Style(bold), Style(italic)})
    EXPECT_EQ(qd_fonts::FaceFor(number, style).Path(), style == bold ? boldFile : regular) << int(style);

  TextFont(number);
  const int16_t width = TextWidth(text, 0, 15);
  EXPECT_LT(width, fallback);  // Nimbus Sans is narrower than DejaVu Sans
  // A white ground, so the dark pixels counted below can only come from the H.
  canvas.Fill(0xFFFFFF);
  MoveTo(2, 30);
  DrawText("H", 0, 1);
  // The H drawn in the activated face: its two stems cross row 20.
  int dark = 0;
  for (int x = 0; x < 30; ++x) dark += canvas.At(x, 20) < 0x808080 ? 1 : 0;
  EXPECT_GT(dark, 2);

  boldFace.reset();
  regularFace.reset();
  EXPECT_EQ(FontNameFromNumber(number), "");
  // No TextFont call comes between, so the port still carries the number that has gone; its text
  // must measure as it did in font 0.
  EXPECT_EQ(TextWidth(text, 0, 15), fallback);
}

TEST(TypeServices, StyleAttributesCheckTheirSizesAndValues) {
  ATSUStyle style = nullptr;
  ASSERT_EQ(ATSUCreateStyle(&style), noErr);
  uint8_t on = 1;
  uint32_t badFont = 7;
  Fixed size = 0;
  // Each refused case breaks one rule: the italic flag has four bytes where the accepted flags
  // have one, while the font and the size have the right length but a bad value.
  struct Case {
    ATSUAttributeTag tag;
    uint32_t size;
    const void* value;
    OSStatus status;
  } cases[] = {{kATSUQDBoldfaceTag, 1, &on, noErr},
               {kATSUQDCondensedTag, 1, &on, noErr},
               {kATSUQDItalicTag, 4, &on, kATSUInvalidAttributeSizeErr},
               {kATSUFontTag, 4, &badFont, kATSUInvalidFontErr},
               {kATSUSizeTag, 4, &size, paramErr},
               {999, 4, &size, kATSUInvalidAttributeTagErr}};
  for (const Case& c : cases) {
    const void* values[] = {c.value};
    EXPECT_EQ(ATSUSetAttributes(style, 1, &c.tag, &c.size, values), c.status) << c.tag;
  }
  // The two accepted flags were stored; the refused italic and font left their fields at 0.
  EXPECT_EQ(style->bold, 1);
  EXPECT_EQ(style->condensed, 1);
  EXPECT_EQ(style->italic, 0);
  EXPECT_EQ(style->font, 0u);
  ATSUDisposeStyle(style);
}
