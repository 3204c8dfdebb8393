// Undo and Redo of the metrics window, used as a person would: kerning
// dragged and typed into the value table, metrics spaced automatically over
// the line, then Ctrl+Z and Ctrl+Y pressed; each edit is one step, taken
// back and brought again in the order it was made, and a Ctrl+letter never
// types its letter over a glyph.
#include "metrics_window_fixture.h"
#include "support/modal_answers.h"

namespace metrics_undo_test {
namespace {

enum : uint16_t { kZKey = 6, kYKey = 16, kReturnKey = 36 };

class MetricsUndo : public MetricsWindow {
 protected:
  // A click on the kerning cell of the value table between items c - 1 and c.
  void ClickKerningCell(WPREVIEW* view, int32_t c) {
    const int32_t x = WPREVIEW::kTableLabelWidth + (c - view->tableFirst) * WPREVIEW::kTableColumnWidth + 5;
    const Point p = Screen(view, x, view->tableY + 20 + 3 * 14);
    h.Click(p.h, p.v);
    h.Run();
  }
  void Press(uint16_t key) {
    h.Key(key, kCommand);
    h.Run();
  }
};

TEST_F(MetricsUndo, KerningEditsGoBackAndComeAgainInTheOrderTheyWereMade) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "novo", 2, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  if (!view->showTable) window->SendMessage(kMsgCommand | ID_EXPAND_COMMAND);
  h.Run();
  ASSERT_TRUE(view->showTable);
  const int32_t no = Pair(font, "n", "o"), ov = Pair(font, "o", "v");
  ASSERT_NE(ov, -30);
  // The n-o pair dragged, then -30 typed into the o-v pair's cell.
  ASSERT_TRUE(view->SelectItem(0));
  h.Run();
  Drag(view, view->KerningHandleX(), view->items[0].baseline + view->handleDepth - 4, -20, 0);
  const int32_t dragged = Pair(font, "n", "o");
  ASSERT_NE(dragged, no);
  ClickKerningCell(view, 2);
  ASSERT_TRUE(view->EditingValue());
  h.Type("-30");
  h.Run();
  h.Key(kReturnKey);
  h.Run();
  ASSERT_EQ(Pair(font, "o", "v"), -30);

  struct Step {
    uint16_t key;
    int32_t no, ov;
    bool canUndo, canRedo;
  };
  const Step steps[] = {
      {kZKey, dragged, ov, true, true},    // the typed value goes first
      {kZKey, no, ov, false, true},        // then the drag
      {kZKey, no, ov, false, true},        // nothing more to undo
      {kYKey, dragged, ov, true, true},    // the drag again
      {kYKey, dragged, -30, true, false},  // and the typed value
      {kYKey, dragged, -30, true, false},  // nothing more to redo
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    Press(s.key);
    EXPECT_EQ(Pair(font, "n", "o"), s.no) << "step " << i;
    EXPECT_EQ(Pair(font, "o", "v"), s.ov) << "step " << i;
    EXPECT_EQ(window->CanUndo(false), s.canUndo) << "step " << i;
    EXPECT_EQ(window->CanUndo(true), s.canRedo) << "step " << i;
    // Ctrl+Y with Redo greyed types no "y" over the glyph.
    EXPECT_EQ(window->MetricsText(), "novo") << "step " << i;
  }
}

TEST_F(MetricsUndo, AutomaticMetricsOfTheLineAreOneStep) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HOH", 1, 100);
  ASSERT_NE(window, nullptr);
  window->view->SelectItem(-1);
  auto spacing = [font] {
    std::vector<int32_t> out;
    for (const char* name : {"H", "O"}) {
      const GLYPH* g = font->GetGlyph(GlyphNamed(font, name));
      __RECT<short> box;
      g->GetBoundingBox(0, &box, font->glyphs);
      out.push_back(box.left);
      out.push_back(PackedX(g->GetAdvance(0, nullptr)));
    }
    return out;
  };
  const std::vector<int32_t> before = spacing();
  {
    // Without a current glyph the dialog offers the line first.
    ModalAnswers answers(h);
    answers.Answer("metrics_automatic_line.png", {kReturnKey});
    window->SendMessage(kMsgCommand | ID_PREVIEW_AUTO);
  }
  const std::vector<int32_t> spaced = spacing();
  ASSERT_NE(spaced[0], before[0]);
  ASSERT_NE(spaced[2], before[2]);
  Press(kZKey);
  EXPECT_EQ(spacing(), before);
  Press(kYKey);
  EXPECT_EQ(spacing(), spaced);
}

TEST_F(MetricsUndo, CtrlLettersNeverLookUpAGlyph) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  // Ctrl+Y with Redo greyed, in Metrics and in Kerning mode.
  FPREVIEW* window = OpenOn(font, "AV", 1, 100);
  ASSERT_NE(window, nullptr);
  for (int32_t mode : {1, 2}) {
    window->SetMode(mode);
    h.Run();
    ASSERT_TRUE(window->view->SelectItem(0));
    ASSERT_FALSE(window->CanUndo(true));
    Press(kYKey);
    EXPECT_EQ(window->MetricsText(), "AV") << "mode " << mode;
  }
}

}  // namespace
}  // namespace metrics_undo_test
