// The glyph window's group navigation, quick zoom from the menu, marks and
// anchor names over the program's main frame, on Nimbus Sans: the group
// steps wrap at both ends, the menu's quick zoom keeps the canvas centre
// where the pointer's keeps the pointer, a mark the glyph has already
// sends nothing, and an anchor named empty goes.
#include "windows/glyphwindow/glyph_navigation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/encoding/glyph_groups.h"
#include "model/glyph/ot_glyph_data.h"
#include "support/edit_tool_window.h"
#include "windows/glyphwindow/place_edit.h"

namespace {

class GlyphNavigation : public EditToolWindow {
 protected:
  void TearDown() override {
    if (GLYPHGROUPS::global) GLYPHGROUPS::global->groups = savedGroups;
    EditToolWindow::TearDown();
  }
  // The program's groups for the test: one group of three glyphs, and a
  // group that names a glyph the font lacks.
  void UseGroups() {
    if (!GLYPHGROUPS::global) GTEST_SKIP() << "no group table";
    savedGroups = GLYPHGROUPS::global->groups;
    GLYPHGROUPS::global->groups = {{"O", "Q", "C"}, {"H", "nosuchglyph", "I"}};
  }
  void Show(const char* name) {
    int index = -1;
    ASSERT_TRUE(window->GetFont()->FindGlyphByName(name, &index, 0));
    window->SelectGlyph(index);
    h.Run();
    glyph = canvas->glyph;
  }
  const char* Name() const { return canvas->glyph->name; }
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  // The font point at a canvas point.
  std::pair<double, double> FontAt(int x, int y) const {
    const VIEWMAP& m = canvas->viewMap;
    return {(x - m.originX) / m.scaleX, (y - m.originY) / m.scaleY};
  }
  int WillChangeCount() const {
    int n = 0;
    for (const auto& notice : frame->notices) n += notice.message == 0x900003EC;
    return n;
  }
  std::vector<std::vector<std::string>> savedGroups;
};

TEST_F(GlyphNavigation, GroupStepsWrapAtBothEndsAndSkipNoMissingName) {
  if (!OpenGlyph("C")) GTEST_SKIP() << "no Nimbus Sans";
  UseGroups();
  Show("C");
  // Only while the group members are shown.
  canvas->viewFlags &= ~kViewGroup;
  Command(ID_STRING_NEXT);
  EXPECT_STREQ(Name(), "C");
  canvas->viewFlags |= kViewGroup;
  ASSERT_EQ(canvas->groupMembers.size(), 2u);
  struct Step {
    uint32_t command;
    const char* after;
  };
  for (const Step& s : {Step{ID_STRING_NEXT, "O"}, Step{ID_STRING_NEXT, "Q"}, Step{ID_STRING_PREV, "O"},
                        Step{ID_STRING_PREV, "C"}, Step{ID_STRING_PREV, "Q"}}) {
    Command(s.command);
    EXPECT_STREQ(Name(), s.after);
  }
  // The next name is not in the font: the glyph stays.
  Show("H");
  Command(ID_STRING_NEXT);
  EXPECT_STREQ(Name(), "H");
  Command(ID_STRING_PREV);
  EXPECT_STREQ(Name(), "I");
}

TEST_F(GlyphNavigation, MenuQuickZoomKeepsTheCentreAndThePointersKeepsThePointer) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  window->SelectWindow();
  h.Run();
  Rect client;
  canvas->GetClientRect(&client);
  const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
  // The pointer over the canvas, away from its centre.
  const int px = client.left + 40, py = client.top + 50;
  const Point pointer = PaneGlobalPoint(canvas->GetPane(), px, py);
  h.Mouse(vx::display::InputEvent::kMouseMove, pointer.h, pointer.v, 0);
  h.Run();
  struct Case {
    uint32_t command;
    int x, y;  // the canvas point that stays
    bool in;
  };
  for (const Case& c : {Case{33074, cx, cy, true}, Case{33075, cx, cy, false}, Case{33062, px, py, true}}) {
    const auto before = FontAt(c.x, c.y);
    const double scale = canvas->viewMap.scaleX;
    Command(c.command);
    EXPECT_NE(canvas->viewMap.scaleX, scale) << c.command;
    EXPECT_EQ(std::abs(canvas->viewMap.scaleX) > std::abs(scale), c.in) << c.command;
    // The font point stays under the canvas point, within the rounding of
    // the view's whole-pixel origin.
    const VIEWMAP& m = canvas->viewMap;
    EXPECT_NEAR(m.originX + before.first * m.scaleX, c.x, 1.5) << c.command;
    EXPECT_NEAR(m.originY + before.second * m.scaleY, c.y, 1.5) << c.command;
  }
}

TEST_F(GlyphNavigation, AMarkMarksTheFontModifiedAndAnUnchangedMarkSendsNothing) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  FONT* font = window->GetFont();
  font->SetModified(0);
  frame->notices.clear();
  Command(ID_MARK_BLUE);
  EXPECT_EQ(glyph->mark, 170);
  EXPECT_TRUE(font->modified);
  bool changed = false;
  for (const auto& n : frame->notices) changed |= n.message == 0x900003EE;
  EXPECT_TRUE(changed);
  // A mark is no undo step.
  EXPECT_EQ(UndoSteps(), 0);

  font->SetModified(0);
  frame->notices.clear();
  Command(ID_MARK_BLUE);
  EXPECT_TRUE(frame->notices.empty());
  EXPECT_FALSE(font->modified);
}

TEST_F(GlyphNavigation, TheNodePaneShowsTheActiveNodeAndIsOffWithout) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  auto pane = [&](uint32_t id, std::string* text) {
    bool on = false, marked = false;
    uint16_t mark = 0;
    unsigned char buffer[256] = {};
    CCmdUI ui(id, &on, &marked, &mark, buffer);
    window->SendMessage(kMsgCommandState | id, 0, reinterpret_cast<LPARAM>(&ui));
    *text = std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
    return on;
  };
  std::string text;
  canvas->SetCurrentElement(0, 0);
  EXPECT_FALSE(pane(ID_STATUS_NODE_X, &text));
  canvas->SetCurrentElement(1, 1);
  ASSERT_TRUE(pane(ID_STATUS_NODE_X, &text));
  const NODE* n = glyph->GetNode(1);
  EXPECT_EQ(text, "N: " + std::to_string(n->X(0, 0, glyph->layers)) + ", " + std::to_string(n->Y(0, 0, glyph->layers)));
  EXPECT_TRUE(pane(ID_STATUS_NODE_Y, &text));
  EXPECT_EQ(text, "");
}

TEST_F(GlyphNavigation, AnAddedAnchorTakesItsTypedNameAndAnEmptyNameRemovesIt) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  window->SelectWindow();
  h.Run();
  canvas->lastRightClick = PackShortPoint(250, 700);
  frame->notices.clear();
  Command(ID_GLYPH_ADDANCHOR);
  ASSERT_NE(glyph->otdata, nullptr);
  ASSERT_EQ(glyph->otdata->anchors.count, 1);
  EXPECT_EQ(glyph->otdata->anchors.data[0].positions[0][0], 250);
  EXPECT_EQ(glyph->otdata->anchors.data[0].positions[0][1], 700);
  EXPECT_TRUE(canvas->viewFlags & kViewOpenType);
  EXPECT_EQ(UndoSteps(), 1);
  // The name typed in place.
  ASSERT_NE(canvas->placeEdit, nullptr);
  EXPECT_TRUE(canvas->RenamingAnchor());
  h.Type("top");
  h.Run();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
    h.screen->Screenshot((std::filesystem::path(folder) / "anchor_name.png").string());
  h.Key(36);
  h.Run();
  EXPECT_STREQ(glyph->otdata->anchors.data[0].name, "top");
  EXPECT_FALSE(canvas->RenamingAnchor());
  EXPECT_EQ(WillChangeCount(), 2);

  // A name of more than 63 bytes keeps whole characters.
  canvas->renamedAnchor = 0;
  canvas->renameGlyphIndex = canvas->glyphIndex;
  const std::string longName = std::string(62, 'a') + "\xC3\xA9";
  window->SendMessage(kMsgAnchorNamed, 0, reinterpret_cast<LPARAM>(longName.c_str()));
  EXPECT_EQ(std::string(glyph->otdata->anchors.data[0].name), std::string(62, 'a'));

  // A press on the canvas beside the field keeps what was typed.
  canvas->BeginAnchorRename(0);
  h.Type("left");
  const Point away = At(600, 100);
  h.Click(away.h, away.v);
  h.Run();
  EXPECT_STREQ(glyph->otdata->anchors.data[0].name, "left");
  EXPECT_FALSE(canvas->RenamingAnchor());

  // Escape stores nothing; emptying the name deletes the anchor.
  canvas->BeginAnchorRename(0);
  h.Type("x");
  h.Key(53);
  h.Run();
  EXPECT_STREQ(glyph->otdata->anchors.data[0].name, "left");
  canvas->BeginAnchorRename(0);
  window->SendMessage(kMsgAnchorNamed, 0, reinterpret_cast<LPARAM>(""));
  EXPECT_EQ(glyph->otdata->anchors.count, 0);
  EXPECT_EQ(canvas->renamedAnchor, -1);
}

}  // namespace
