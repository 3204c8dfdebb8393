// The name-suffix and paste-special dialogs from the font window's
// commands on the program's main frame, answered by keys, with
// screenshots (written when VX_DIALOG_SHOTS names a folder); the suffixed
// names and their cut.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/carbon/carbon_events.h"
#include "platform/text_encoding.h"
#include "support/font_window_frame.h"
#include "support/native_test_fonts.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontdialogs/name_suffix_dlg.h"
#include "windows/fontdialogs/paste_special_dlg.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/chart_glyph_commands.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace fs = std::filesystem;

namespace {

TEST(NameSuffix, SuffixesFollowTheDotsAndKeepWithinTheNameLength) {
  struct Case {
    const char* name;
    const char* suffix;
    bool replace;
    const char* expected;
  };
  for (const Case& c : {Case{"A", ".smcp", false, "A.smcp"}, Case{"A.alt", ".smcp", false, "A.alt_smcp"},
                        Case{"A.alt", ".smcp", true, "A.smcp"}, Case{"one.tnum", ".onum", true, "one.onum"},
                        Case{"A.alt", "", true, "A"}, Case{"A", "", false, "A"}})
    EXPECT_EQ(SuffixedName(c.name, c.suffix, c.replace), c.expected) << c.name << c.suffix;
  // A long name with a suffix of two-byte characters: cut at 255 bytes,
  // never inside a character.
  const std::string longName(250, 'a');
  const std::string cut = SuffixedName(longName.c_str(), ".\xC3\xA9\xC3\xA9\xC3\xA9", false);
  EXPECT_LE(cut.size(), 255u);
  EXPECT_EQ(cut, longName + ".\xC3\xA9\xC3\xA9");
  int rows = 0;
  const NAMESUFFIXROW* table = NameSuffixRows(&rows);
  ASSERT_EQ(rows, 46);
  EXPECT_EQ(table[0].suffix, ".smcp");
  EXPECT_EQ(table[25].suffix, ".ss01");
  EXPECT_EQ(table[44].suffix, ".ss20");
  EXPECT_EQ(table[44].label, "IDSD_STYLISTIC_SET_20");
  EXPECT_EQ(table[45].suffix, ".zero");
}

class FontDialogCommands : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    RegisterFontDialogs();
    FontWindowFrameTest::SetUp();
  }
  // A font with "A" and "B" (boxes of two widths) in its window.
  FCHART* OpenAB(const char* file) {
    auto* font = new FONT(1);
    font->info.upm = 1000;
    const int a = font->NewGlyph("A", nullptr), b = font->NewGlyph("B", nullptr);
    nativetest::AddBox(*font->GetGlyph(a), 10, 0, 400, 700);
    nativetest::AddBox(*font->GetGlyph(b), 50, 0, 300, 500);
    return ShowFont(font, file);
  }
};

TEST_F(FontDialogCommands, AddSuffixRenamesTheSelectedGlyphs) {
  FCHART* w = OpenAB("s.kzd");
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  w->chart->SetSelected(font->CellToGlyphIndexReverse(0), true);
  w->chart->SetSelected(font->CellToGlyphIndexReverse(1), true);
  ResetFontDialogsState();
  AnswerNextDialog("name_suffix.png");
  w->SendMessage(kMsgCommand | 33957, 0, 0);
  h.Run();
  EXPECT_TRUE(step_.ran);
  EXPECT_STREQ(font->GetGlyph(0)->name, "A.smcp");
  EXPECT_STREQ(font->GetGlyph(1)->name, "B.smcp");
  EXPECT_TRUE(font->modified);
}

TEST_F(FontDialogCommands, PasteSpecialTakesThePartsOfTheDialog) {
  FCHART* from = OpenAB("from.kzd");
  ASSERT_NE(from, nullptr);
  FCHART* to = OpenAB("to.kzd");
  ASSERT_NE(to, nullptr);
  FONT* source = from->GetFont();
  FONT* target = to->GetFont();
  from->chart->SetSelected(source->CellToGlyphIndexReverse(0), true);
  ASSERT_TRUE(ChartCopy(from));
  // The dialog opens with the parts of the last time; from another font
  // the glyph-as-component row is not offered, so OK drops its bit.
  ResetFontDialogsState();
  PasteSpecialOptions().parts = 1 | 2048;
  const int32_t cellB = target->CellToGlyphIndexReverse(1);
  to->chart->SetCurrentCell(cellB);
  to->chart->SetSelected(cellB, true);
  to->SelectWindow();
  h.Run();
  AnswerNextDialog("paste_special.png");
  to->SendMessage(kMsgCommand | 57639, 0, 0);
  h.Run();
  EXPECT_TRUE(step_.ran);
  EXPECT_EQ(PasteSpecialOptions().parts, 1u);
  EXPECT_EQ(target->GetGlyph(1)->nodeCount, source->GetGlyph(0)->nodeCount);
  __RECT<short> r;
  target->GetGlyph(1)->GetBoundingBox(0, &r);
  EXPECT_EQ(r.right, 400);
  EXPECT_STREQ(target->GetGlyph(1)->name, "B");
}

TEST_F(FontDialogCommands, TheCustomMarkTakesTheTypedHue) {
  FCHART* w = OpenAB("m.kzd");
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  w->chart->SetSelected(font->CellToGlyphIndexReverse(0), true);
  font->SetModified(0);
  AnswerNextDialog("mark.png", "130");
  w->SendMessage(kMsgCommand | 33736, 0, 0);
  h.Run();
  EXPECT_TRUE(step_.ran);
  EXPECT_EQ(font->GetGlyph(0)->mark, 130);
  EXPECT_EQ(font->GetGlyph(1)->mark, 0);
  EXPECT_EQ(AfxGetOptionsOrDefaults().CustomMarkColor, 130);
  EXPECT_TRUE(font->modified);
}

TEST_F(FontDialogCommands, CleanUpRedrawsAPolygonWithFewerNodesOnTheSameCircle) {
  FCHART* w = OpenAB("c.kzd");
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  // "B" becomes a circle of radius 300 drawn as 48 straight pieces.
  GLYPH* circle = font->GetGlyph(1);
  while (circle->nodeCount > 0) circle->DeleteNode(nullptr, circle->nodeCount - 1, 0);
  constexpr int kPieces = 48;
  for (int k = 0; k < kPieces; ++k) {
    const double a = 2 * 3.14159265358979 * k / kPieces;
    nativetest::AddNode(*circle, k == 0 ? 0x11 : 0x01,
                        {int(std::lround(350 + 300 * std::cos(a))), int(std::lround(350 + 300 * std::sin(a)))});
  }
  const int32_t cell = font->CellToGlyphIndexReverse(1);
  w->chart->SetCurrentCell(cell);
  w->chart->SetSelected(cell, true);
  AnswerNextDialog("clean_up.png");
  w->SendMessage(kMsgCommand | 34054, 0, 0);
  h.Run();
  EXPECT_TRUE(step_.ran);
  ASSERT_GT(circle->nodeCount, 0);
  EXPECT_LT(circle->nodeCount, kPieces / 2);
  // One point a node lies on the circle; the handles of the curves lie
  // outside it, no farther than those of quarter arcs.
  int onCircle = 0;
  for (int i = 0; i < circle->nodeCount; ++i) {
    const NODE* n = circle->GetNode(i);
    for (int p = 0; p < (n->header & 0x0F); ++p) {
      const double r = std::hypot(n->X(p, 0, 1) - 350.0, n->Y(p, 0, 1) - 350.0);
      EXPECT_GT(r, 294.0) << i;
      EXPECT_LT(r, 350.0) << i;
      if (std::fabs(r - 300.0) < 6.0) ++onCircle;
    }
  }
  EXPECT_GE(onCircle, circle->nodeCount);
  EXPECT_TRUE(font->modified);
}

}  // namespace
