// The glyph window's layer, mask and template commands over the program's
// main frame, on a two-master font made by the test: the mask changed for
// good while it is shown, the mask into a master asking again only with
// Shift once an answer is remembered, masters that cannot be matched left
// as they were, and template commands that mark the font modified.
#include "windows/glyphwindow/glyph_layer_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/panels/msg_dlg.h"
#include "model/font/mm_design.h"
#include "platform/kit/l_window.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "windows/glyphwindow/glyphwindow_state.h"

namespace {

constexpr uint16_t kLayerKeyReturn = 36, kLayerKeyEscape = 53;

std::vector<int> LayerTestPoints(const CONTOUR* c, int layer) {
  std::vector<int> out;
  for (int i = 0; c && i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    out.push_back(n->header & 0xFF);
    for (int p = 0; p < n->PointCount(); ++p) {
      out.push_back(n->X(p, layer, c->layers));
      out.push_back(n->Y(p, layer, c->layers));
    }
  }
  return out;
}

class GlyphLayerCommands : public EditToolWindow {
 protected:
  void SetUp() override {
    ResetGlyphWindowState();
    EditToolWindow::SetUp();
  }
  void TearDown() override {
    EditToolWindow::TearDown();
    ResetGlyphWindowState();
  }
  // A two-master font of boxes "A" and "B" ("B" with a mask of another
  // box) in a glyph window showing `name`.
  void OpenTwoMasters(const char* name) {
    auto* font = new FONT(1);
    font->info.upm = 1000;
    font->design->masterCount = 2;
    font->MapCellsByEncoding();
    for (const char* n : {"A", "B"}) {
      GLYPH* g = font->GetGlyph(font->NewGlyph(n, nullptr));
      nativetest::AddBox(*g, 100, 0, 500, 700);
      g->SetAdvance(0, 600);
      g->SetAdvance(1, 640);
    }
    GLYPH* b = font->GetGlyphByName("B");
    b->mask = new CONTOUR(2);
    nativetest::AddBox(*b->mask, 50, 20, 300, 400);
    font->RebuildCellMap(AfxGetOptionsOrDefaults());
    TheFontList().AddFont(font, (h.dir.path() / "two.kzd").c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    int index = -1;
    ASSERT_TRUE(font->FindGlyphByName(name, &index, 0));
    frame->OpenGlyphWindow(WPARAM(index), TheFontList().Count() - 1);
    h.Run();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) window = g;
    ASSERT_NE(window, nullptr);
    window->SelectWindow();
    h.Run();
    canvas = window->canvas;
    glyph = canvas->glyph;
    ASSERT_NE(glyph, nullptr);
    font->SetModified(0);
    if (font->undo) font->undo->Clear();
    frame->notices.clear();
  }
  FONT* Font() const { return window->GetFont(); }
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  bool Enabled(uint32_t id, uint16_t* mark = nullptr) {
    bool on = false, marked = false;
    uint16_t m = 0;
    CCmdUI ui(id, &on, &marked, &m, nullptr);
    window->SendMessage(kMsgCommandState | id, 0, reinterpret_cast<LPARAM>(&ui));
    if (mark) *mark = m;
    return on;
  }
};

TEST_F(GlyphLayerCommands, ChangeMaskWhileShownKeepsTheShownContoursAsTheOutline) {
  OpenTwoMasters("B");
  const std::vector<int> outline = LayerTestPoints(glyph, 1), mask = LayerTestPoints(glyph->mask, 1);
  Command(ID_ACTION_EXCHANGEMASK);
  ASSERT_TRUE(glyph->maskShown);
  uint16_t mark = 0;
  EXPECT_TRUE(Enabled(ID_ACTION_EXCHANGEMASK, &mark));
  EXPECT_NE(mark, 0);
  EXPECT_EQ(LayerTestPoints(glyph, 1), mask);

  Command(ID_ACTION_CHANGEMASK);
  EXPECT_FALSE(glyph->maskShown);
  EXPECT_EQ(LayerTestPoints(glyph, 1), mask);
  EXPECT_EQ(LayerTestPoints(glyph->mask, 1), outline);
  Enabled(ID_ACTION_EXCHANGEMASK, &mark);
  EXPECT_EQ(mark, 0);
  // Two steps, each undoable, and the font marked modified.
  EXPECT_EQ(RecordedSteps(), 2);
  EXPECT_TRUE(Font()->modified);
  window->UndoGlyph();
  glyph = canvas->glyph;
  EXPECT_TRUE(glyph->maskShown);
}

TEST_F(GlyphLayerCommands, MaskToMasterAsksAgainOnlyWithShiftOnceAnAnswerIsRemembered) {
  OpenTwoMasters("B");
  // A mask of the outline's structure fits the masters: the command is on.
  glyph->mask->CopyNodes(glyph);
  glyph->mask->ShiftNodes(-1, PackShortPoint(30, 40), 0, -1);
  ASSERT_TRUE(Enabled(ID_ACTION_MASKTOMASTER));
  const std::vector<int> mask0 = LayerTestPoints(glyph->mask, 0);
  int asked = 0;
  ModalAnswers answers(h);
  auto clickRemember = [&] {
    ++asked;
    LWindow* w = LWindow::FetchWindowObject(FrontWindow());
    LPane* box = w ? w->FindPaneByID(1759) : nullptr;
    ASSERT_NE(box, nullptr);
    SDimension16 size;
    box->GetFrameSize(size);
    const Point p = PaneGlobalPoint(box, 8, size.height / 2);
    h.Click(p.h, p.v);
  };
  // Yes, remembered.
  answers.Answer("mask_to_master.png", {kLayerKeyReturn}, "", 0.2, clickRemember);
  Command(ID_ACTION_MASKTOMASTER);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(TheGlyphWindowState().maskToMasterAnswer, 2);
  EXPECT_EQ(LayerTestPoints(glyph, 0), mask0);
  EXPECT_EQ(RecordedSteps(), 1);

  // The remembered answer: no question.
  answers.Answer("", {kLayerKeyEscape}, "", 0.2, [&] { ++asked; });
  window->SendMessage(kMsgCommand | uint32_t(ID_ACTION_MASKTOMASTER), 0, 0);
  answers.Clear();
  h.Run();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(RecordedSteps(), 2);

  // With Shift the question comes again; Cancel changes nothing.
  h.Modifiers(kModShift);
  h.Run();
  answers.Answer("", {kLayerKeyEscape}, "", 0.2, [&] { ++asked; });
  Command(ID_ACTION_MASKTOMASTER);
  h.Modifiers(0);
  h.Run();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(RecordedSteps(), 2);
  EXPECT_EQ(TheGlyphWindowState().maskToMasterAnswer, 2);
}

TEST_F(GlyphLayerCommands, MastersThatCannotBeMatchedStayAsTheyWere) {
  OpenTwoMasters("A");
  // Master 2 runs the other way round: no start point matches master 1.
  glyph->FreeNodes();
  nativetest::AddRect(*glyph, 0, 0, 400, 600);
  for (int i = 0; i < 4; ++i) {
    const int k = (4 - i) % 4;
    const NODE* from = glyph->GetNode(k);
    glyph->GetNode(i)->SetXY(0, 1, 2, from->X(0, 0, 2) + 20, from->Y(0, 0, 2));
  }
  const std::vector<int> before[2] = {LayerTestPoints(glyph, 0), LayerTestPoints(glyph, 1)};
  ModalAnswers answers(h);
  int told = 0;
  answers.Answer("masters_mismatch.png", {kLayerKeyReturn}, "", 0.2, [&] { ++told; });
  Command(ID_ACTION_MATCHMASTERS);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(LayerTestPoints(glyph, 0), before[0]);
  EXPECT_EQ(LayerTestPoints(glyph, 1), before[1]);
  // The step is recorded first, but nothing changed.
  EXPECT_EQ(RecordedSteps(), 1);
  for (const auto& notice : frame->notices) EXPECT_NE(notice.message, 0x900003EEu);

  // Copying master 1 into both makes them compatible; a blend shown
  // (layer -1) copies nothing.
  canvas->drawParams.layer = -1;
  EXPECT_FALSE(Enabled(ID_ACTION_EXPANDMASTER));
  Command(ID_ACTION_EXPANDMASTER);
  EXPECT_EQ(LayerTestPoints(glyph, 1), before[1]);
  canvas->drawParams.layer = 0;
  Command(ID_ACTION_EXPANDMASTER);
  EXPECT_EQ(LayerTestPoints(glyph, 1), before[0]);
  EXPECT_EQ(glyph->metrics[1][0], 600);
}

TEST_F(GlyphLayerCommands, MaskCopiesShowTheMaskAndPasteBringsItBackSelected) {
  OpenTwoMasters("A");
  canvas->viewFlags &= ~kViewMask;
  // From the current master: master 2 of the mask gets master 1's points.
  Command(ID_ACTION_MASKCOPY_EXPAND);
  ASSERT_NE(glyph->mask, nullptr);
  EXPECT_EQ(LayerTestPoints(glyph->mask, 1), LayerTestPoints(glyph, 0));
  EXPECT_EQ(glyph->maskMetrics[1][0], 600);
  EXPECT_TRUE(canvas->viewFlags & kViewMask);
  // The plain copy keeps each master's own points, after the mask's.
  Command(ID_ACTION_MASKCOPY);
  EXPECT_EQ(glyph->mask->nodeCount, 2 * glyph->nodeCount);
  EXPECT_EQ(LayerTestPoints(glyph->mask, 1).size(), 2 * LayerTestPoints(glyph, 1).size());

  const int before = glyph->nodeCount;
  Command(ID_ACTION_MASKPASTE);
  ASSERT_EQ(glyph->nodeCount, 3 * before);
  EXPECT_FALSE(glyph->GetNode(0)->IsSelected());
  EXPECT_TRUE(glyph->GetNode(before)->IsSelected());
  EXPECT_FALSE(glyph->mask->IsAnySelected());

  Command(ID_ACTION_MASKCLEAR);
  EXPECT_EQ(glyph->mask, nullptr);
  EXPECT_EQ(RecordedSteps(), 4);
}

TEST_F(GlyphLayerCommands, TemplateCommandsMarkTheFontModifiedAndAPastedMaskIsAnUndoStep) {
  OpenTwoMasters("A");
  FONT* font = Font();
  ASSERT_EQ(font->fontContour, nullptr);
  EXPECT_FALSE(Enabled(ID_ACTION_MASK_GLOBALPASTE));
  Command(ID_ACTION_MASK_COPYGLOBAL);
  ASSERT_NE(font->fontContour, nullptr);
  EXPECT_EQ(LayerTestPoints(font->fontContour, 1), LayerTestPoints(glyph, 1));
  EXPECT_TRUE(canvas->viewFlags & kViewTemplate);
  // The font must be saved, but the glyph has no step to undo.
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(window->CanUndoGlyph(), 0);
  EXPECT_EQ(glyph->mask, nullptr);

  // Into a glyph without a mask: the new mask takes the outline's widths,
  // and the old state can be had back.
  font->SetModified(0);
  ASSERT_TRUE(Enabled(ID_ACTION_MASK_GLOBALPASTE));
  Command(ID_ACTION_MASK_GLOBALPASTE);
  ASSERT_NE(glyph->mask, nullptr);
  EXPECT_EQ(LayerTestPoints(glyph->mask, 0), LayerTestPoints(font->fontContour, 0));
  EXPECT_EQ(glyph->maskMetrics[1][0], 640);
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(window->CanUndoGlyph(), 1);

  font->SetModified(0);
  Command(ID_ACTION_MASK_GLOBALCLEAR);
  EXPECT_EQ(font->fontContour, nullptr);
  EXPECT_TRUE(font->modified);
  EXPECT_FALSE(Enabled(ID_ACTION_MASK_GLOBALCLEAR));
}

}  // namespace
