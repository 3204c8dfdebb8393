// The paint tool's text: the typed text cut to its buffer on a character
// boundary, the font description, the outlines of "Ag" in DejaVu Sans
// against FreeType's, and the text subtool and the options dialog run
// through their dialogs (shot into VX_DIALOG_SHOTS when it is set).
#include "tools/paint/paint_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/settings/options.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_iterators.h"
#include "support/edit_tool_window.h"
#include "support/freetype_font.h"
#include "support/modal_answers.h"
#include "support/outline_area.h"
#include "support/outline_builder.h"
#include "support/system_fonts.h"
#include "tools/paint/paint_tool.h"

namespace {

// Calls the text functions directly first: typed bytes become characters, a LOGFONT becomes a
// description or a font id, and characters become nodes in a CONTOUR through an iterator. The
// painted outlines are compared with ones that AddFreeTypeCharacter scales and places itself, and
// ContourDeviation measures the gap. The window tests then go the whole way, from a command
// through a click and a modal dialog to the glyph. They share the program's one OPTIONS object,
// which the fixture copies before a test and puts back after it.
TEST(PaintTextTest, TypedTextIsCutOnACharacterBoundary) {
  struct Case {
    std::string typed;
    size_t characters;
  } cases[] = {
      {"Ag", 2},
      {std::string(600, 'a'), 510},
      // 300 two-byte characters: the buffer's 511 bytes end inside the
      // 256th; the 255 before it are kept.
      {[] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
         return s;
       }(),
       255},
      {"", 0},
  };
  for (const Case& c : cases) {
    const std::u32string text = PaintTextCharacters(c.typed);
    EXPECT_EQ(text.size(), c.characters) << c.typed.size() << " bytes";
    // The empty case has no last character, and back() on an empty string is undefined.
    if (text.size() > 1) {
      // The first typed byte tells the cases apart: 'A' is the "Ag" row, 'a' the long run, and
      // anything else the two-byte characters, whose last one must come out whole.
      EXPECT_EQ(text.back(), c.typed[0] == 'A' ? U'g' : c.typed[0] == 'a' ? U'a' : U'\u00E9');
    }
  }
}

// Weight 0 counts as regular although it is below 400, while 1 and 399 give Light; 700 and 900
// both give Bold. The slant word comes after the weight word.
TEST(PaintTextTest, DescriptionNamesWeightAndSlant) {
  struct Case {
    int32_t weight;
    uint8_t italic;
    const char* name;
  } cases[] = {{0, 0, "DejaVu Sans"},         {400, 0, "DejaVu Sans"},
               {399, 0, "DejaVu Sans Light"}, {1, 1, "DejaVu Sans Light Italic"},
               {700, 0, "DejaVu Sans Bold"},  {900, 1, "DejaVu Sans Bold Italic"}};
  for (const Case& c : cases) {
    LOGFONT f;
    std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "DejaVu Sans");
    f.lfWeight = c.weight;
    f.lfItalic = c.italic;
    EXPECT_EQ(PaintTextDescription(f, 300), std::string(c.name) + ", 300 units") << c.weight;
  }
}

// The largest distance from a point of a's finely flattened contours to the
// nearest contour of b.
double ContourDeviation(const CONTOUR& a, const CONTOUR& b) {
  // The measure runs one way: a part of b that a lacks goes unnoticed, and an a without points
  // gives 0. A caller therefore runs it both ways or compares the node counts first.
  const auto pb = FlattenOutline(b);
  double worst = 0;
  for (const Polygon& p : FlattenOutline(a))
    for (const DOUBLEPOINT& q : p) worst = std::max(worst, DistanceToOutline(pb, q));
  return worst;
}

// FreeType's outline of a character of DejaVu Sans at `size` units per em,
// placed at (x, y): the oracle of the painted text.
void AddFreeTypeCharacter(const FreeTypeFont& font, char32_t c, double size, int32_t x, int32_t y, CONTOUR* out,
                          int32_t* advance) {
  GLYPH g;
  const int gid = int(FT_Get_Char_Index(font.face(), FT_ULong(c)));
  // A gtest ASSERT needs a void function and leaves just this helper, so the advance goes out
  // through a pointer and stays unset by a failed load.
  ASSERT_TRUE(font.Load(gid, &g));
  // At 1000 units and 2048 per em the factor is about 0.488. The advance is cut to a whole unit,
  // while the points below are rounded.
  const double s = size / font.UnitsPerEm();
  *advance = int32_t(font.Advance() * s);
  NODE rec;
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    // Init takes over the source's header, and with it the node type; the coordinates follow in a
    // record of one layer.
    NODE::Init(&rec, 1, n->header);
    for (int p = 0; p < n->PointCount(); ++p)
      rec.SetXY(p, 0, 1, int(std::lround(n->X(p, 0, g.layers) * s + x)),
                int(std::lround(n->Y(p, 0, g.layers) * s + y)));
    out->AppendNode(&rec);
  }
}

TEST(PaintTextTest, AgInDejaVuSansIsFreeTypesOutlinesScaledAndPlaced) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FreeTypeFont font(kDejaVuSansFile);
  ASSERT_TRUE(font.ok());
  LOGFONT record;
  std::snprintf(record.lfFaceName, sizeof record.lfFaceName, "DejaVu Sans");
  const uint32_t id = PaintTextFontId(record);
  ASSERT_NE(id, 0u) << "DejaVu Sans is installed";

  // The place is off the origin and differs in x and y, so an offset that is dropped or swapped
  // shows up.
  const int32_t size = 1000, x = 100, y = -50;
  CONTOUR painted(1);
  SIMPLE_ITERATOR sink(&painted);
  sink.Begin();
  ASSERT_EQ(EmitPaintText(&sink, id, size, U"Ag", LONGPOINT(x, y)), 0);
  sink.End();

  CONTOUR expected(1);
  int32_t advanceA = 0, advanceG = 0;
  AddFreeTypeCharacter(font, U'A', size, x, y, &expected, &advanceA);
  // The g stands at the A's advance, so the A has to be added first. Nothing reads advanceG.
  AddFreeTypeCharacter(font, U'g', size, x + advanceA, y, &expected, &advanceG);
  // The deviation cannot see a contour that was emitted twice, since the copy lies on the first
  // one; the count can.
  EXPECT_EQ(CountContours(painted), CountContours(expected));
  EXPECT_LE(ContourDeviation(painted, expected), 1.0);
  EXPECT_LE(ContourDeviation(expected, painted), 1.0);
  // The outline keeps FreeType's direction: the same signed area.
  EXPECT_NEAR(ExactSignedArea(painted), ExactSignedArea(expected), std::abs(ExactSignedArea(expected)) * 0.01);
}

TEST(PaintTextTest, ASpaceAddsNothingAndStillAdvances) {
  LOGFONT record;
  std::snprintf(record.lfFaceName, sizeof record.lfFaceName, "DejaVu Sans");
  const uint32_t id = PaintTextFontId(record);
  // Id 0 means that no font was found. The test above fails on it, having checked that the font
  // file exists; here it is a reason to skip.
  if (!id) GTEST_SKIP() << "no DejaVu Sans";
  CONTOUR spaced(1), plain(1);
  SIMPLE_ITERATOR a(&spaced), b(&plain);
  a.Begin();
  ASSERT_EQ(EmitPaintText(&a, id, 1000, U" A", LONGPOINT(0, 0)), 0);
  a.End();
  b.Begin();
  ASSERT_EQ(EmitPaintText(&b, id, 1000, U"A", LONGPOINT(318, 0)), 0);
  b.End();
  // DejaVu Sans's space is 651 units of 2048: 317.9 at 1000.
  ASSERT_EQ(spaced.nodeCount, plain.nodeCount);
  // The exact advance is 651 * 1000 / 2048 = 317.87, and the plain A stands at 318. The limit of
  // 1.5 leaves room for an advance cut to 317 and for rounded points.
  EXPECT_LE(ContourDeviation(spaced, plain), 1.5);
}

class PaintTextWindowTest : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    if (OPTIONS* o = AfxGetOptions()) saved_ = *o;
  }
  void TearDown() override {
    // The settings go back before the base class takes its window down.
    if (OPTIONS* o = AfxGetOptions()) *o = saved_;
    EditToolWindow::TearDown();
  }
  PAINTTOOL* OpenText() {
    if (!OpenGlyph("H")) return nullptr;
    canvas->snapFlags = 0;
    // The empty builder leaves a glyph without nodes, so what the tests count afterwards comes
    // from the text alone.
    Replace([](GLYPH&) {});
    OPTIONS* o = AfxGetOptions();
    // Font and size are set before the command that starts the text subtool; the dialog test
    // expects to read the same two values back after Return.
    std::snprintf(o->PaintTextFont, sizeof o->PaintTextFont, "DejaVu Sans");
    o->PaintTextSize = 500;
    window->SendMessage(kMsgCommand | 40081, 0, 0);  // ID_PAINT_TEXT
    h.Run();
    return dynamic_cast<PAINTTOOL*>(canvas->currentTool);
  }
  OPTIONS saved_;
};

TEST_F(PaintTextWindowTest, TextDialogPlacesTheTypedTextAtTheClick) {
  PAINTTOOL* tool = OpenText();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_EQ(tool->subtoolKind, kPaintText);
  ModalAnswers answers(h);
  // The answer is queued before the click, because a modal dialog keeps the event loop until it
  // closes. Key 36 is Return.
  answers.Answer("paint_text_dialog.png", {36}, "Ag");
  Down(At(100, 0));
  Up(At(100, 0));
  h.Run();
  EXPECT_EQ(CountContours(*glyph), 4) << "A and g have two contours each";
  auto* text = dynamic_cast<TEXTSUBTOOL*>(tool->subtool.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, U"Ag");
  EXPECT_EQ(AfxGetOptionsOrDefaults().PaintTextSize, 500);
  EXPECT_STREQ(AfxGetOptionsOrDefaults().PaintTextFont, "DejaVu Sans");
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PaintTextWindowTest, CancellingTheTextDialogLeavesTheGlyph) {
  PAINTTOOL* tool = OpenText();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ModalAnswers answers(h);
  // The text is typed here too, so the glyph stays empty because of Escape (53) and not for want
  // of text.
  answers.Answer("", {53}, "Ag");
  Down(At(100, 0));
  Up(At(100, 0));
  h.Run();
  EXPECT_EQ(glyph->nodeCount, 0);
  EXPECT_EQ(tool->subtool->busy, 0);
}

TEST_F(PaintTextWindowTest, OptionsDialogOpensFilledAndCancelKeepsTheSettings) {
  PAINTTOOL* tool = OpenText();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const int32_t width = tool->width;
  ModalAnswers answers(h);
  answers.Answer("paint_options_dialog.png", {53});
  window->SendMessage(kMsgCommand | 40092, 0, 0);  // ID_BRUSH_WIDTH_SET
  h.Run();
  EXPECT_EQ(tool->width, width);
}

}  // namespace
