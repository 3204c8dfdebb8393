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

#include "framework/settings/options.h"
#include "framework/toolbar_services.h"
#include "framework/window_messages.h"
#include "graphics/color_word.h"
#include "graphics/stock_objects.h"
#include "model/encoding/glyph_groups.h"
#include "model/glyph/ot_glyph_data.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "windows/fontwindow/note_dialog.h"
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

// The group members beside the glyph, in the group colour: outlined,
// filled solid where the canvas fills and "GroupFill" says so, or as a
// translucent shape; in the glyph's mask view (with "GroupMask") each
// member shows its own mask.
TEST_F(GlyphNavigation, GroupMembersAreDrawnAsTheGroupStylesSay) {
  if (!OpenGlyph("C")) GTEST_SKIP() << "no Nimbus Sans";
  UseGroups();
  Show("C");
  ASSERT_EQ(canvas->groupMembers.size(), 2u);
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  const OPTIONS saved = *o;
  o->ColorGroups = OPTIONCOLOR::FromARGB(0xFF00A000);
  GetStockObjects()->RebuildColourPens(*o);
  canvas->viewFlags |= kViewGroup | kViewFilled;
  // Pixels of the group colour itself, and lighter ones of its hue.
  auto count = [&] {
    canvas->Invalidate();
    h.Run();
    std::pair<int, int> solidAndTinted{0, 0};
    for (uint32_t c : CanvasPixels()) {
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r < 12 && b < 12 && std::abs(g - 160) < 12)
        ++solidAndTinted.first;
      else if (g > r + 12 && r == b && r > 100)
        ++solidAndTinted.second;
    }
    return solidAndTinted;
  };
  o->GroupFill = 0;
  const auto outlined = count();
  o->GroupFill = 1;
  const auto filled = count();
  o->GroupShapeFill = 1;
  o->GroupShapeOpacity = 25;
  const auto shape = count();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "group_shape.png").string());
  EXPECT_GT(filled.first, 1000);
  EXPECT_LT(outlined.first, filled.first / 4);
  EXPECT_LT(shape.first, filled.first / 4);
  EXPECT_GT(shape.second, filled.first / 2);

  // The mask view: member "Q" gets a mask of a 500-unit square, drawn in
  // place of its outline.
  o->GroupShapeFill = 0;
  int q = -1;
  ASSERT_TRUE(window->GetFont()->FindGlyphByName("Q", &q, 0));
  GLYPH* member = window->GetFont()->GetGlyph(q);
  member->mask = new CONTOUR(member->layers);
  nativetest::AddRect(*member->mask, 0, 0, 500, 500);
  glyph->mask = new CONTOUR(glyph->layers);
  nativetest::AddRect(*glyph->mask, 0, 0, 100, 100);
  GLYPH::SwapMask(glyph, 0);
  // The square's middle lies in the counter of the "Q": coloured only
  // while the member shows its mask.
  auto middleOfSquare = [&] {
    size_t k = 0;
    while (k < canvas->groupMembers.size() && canvas->groupMembers[k] != q) ++k;
    if (k >= canvas->groupOffsets.size()) return 0u;
    const Point at = PaneGlobalPoint(canvas->GetPane(), canvas->viewMap.ToDeviceX(250) + canvas->groupOffsets[k].h,
                                     canvas->viewMap.ToDeviceY(250) + canvas->groupOffsets[k].v);
    return h.PixelAt(at.h, at.v) & 0xFFFFFF;
  };
  o->GroupMask = 1;
  count();
  EXPECT_EQ(middleOfSquare(), 0x00A000u);
  o->GroupMask = 0;
  count();
  EXPECT_NE(middleOfSquare(), 0x00A000u) << "the member's outline again";
  GLYPH::SwapMask(glyph, 0);
  *o = saved;
  GetStockObjects()->RebuildColourPens(*o);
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

// The note box at the canvas's top right corner shows the marker of a
// glyph with a note; a right press there only shows the note, a double
// click edits it as one undo step.
TEST_F(GlyphNavigation, TheNoteBoxShowsTheNoteAndADoubleClickEditsIt) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  FONT* font = window->GetFont();
  Rect client;
  canvas->GetClientRect(&client);
  const Point box{int16_t(client.top + 7), int16_t(client.right - 7)};
  // The box's pixels as the screen shows them.
  auto boxPixels = [&] {
    std::vector<uint32_t> out;
    for (int y = client.top + 2; y < client.top + 12; ++y)
      for (int x = client.right - 12; x < client.right - 2; ++x) {
        const Point at = PaneGlobalPoint(canvas->GetPane(), x, y);
        out.push_back(h.PixelAt(at.h, at.v));
      }
    return out;
  };
  const std::vector<uint32_t> empty = boxPixels();
  EXPECT_FALSE(canvas->InNoteBox(PackCanvasPoint(box.h, box.v))) << "no note, no box";
  glyph->SetNote("round");
  canvas->Invalidate();
  h.Run();
  EXPECT_TRUE(canvas->InNoteBox(PackCanvasPoint(box.h, box.v)));
  EXPECT_FALSE(canvas->InNoteBox(PackCanvasPoint(box.h - 12, box.v)));
  const std::vector<uint32_t> marked = boxPixels();
  int changed = 0;
  for (size_t i = 0; i < marked.size(); ++i) changed += marked[i] != empty[i];
  EXPECT_GT(changed, 10) << "the note marker";
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "note_box.png").string());

  // The note opens at the box's corner (moved onto the screen when it
  // would stick out), not where dialogs open.
  Rect noteRect{};
  auto whereTheNoteIs = [&] {
    ASSERT_FALSE(AfxOpenDialogs().empty());
    AfxOpenDialogs().back()->GetWindowRect(&noteRect);
  };
  auto expectedCorner = [&](Point wanted) {
    Rect screen;
    AfxGetMainScreenRect(&screen);
    const Point size{int16_t(noteRect.bottom - noteRect.top), int16_t(noteRect.right - noteRect.left)};
    return NotePlaceOnScreen(wanted, size, screen);
  };
  const Point boxCorner = PaneGlobalPoint(canvas->GetPane(), client.right - 12, client.top + 2);

  font->SetModified(0);
  ModalAnswers answers(h);
  answers.Answer("note_shown.png", {36}, "changed", 0.2, whereTheNoteIs);
  canvas->SendMessage(WM_RBUTTONDOWN, 0, MakePointParam(box));
  h.Run();
  EXPECT_STREQ(glyph->note, "round");
  EXPECT_EQ(UndoSteps(), 0);
  Point at = expectedCorner(boxCorner);
  EXPECT_EQ(noteRect.left, at.h);
  EXPECT_EQ(noteRect.top, at.v);

  answers.Answer("note_edited.png", {36}, "oval", 0.2, whereTheNoteIs);
  canvas->SendMessage(WM_LBUTTONDBLCLK, 0, MakePointParam(box));
  h.Run();
  EXPECT_STREQ(glyph->note, "oval");
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(noteRect.top, at.v);

  // The command opens it at the mouse when that is far from the box.
  const Point far = PaneGlobalPoint(canvas->GetPane(), client.left + 40, client.top + 120);
  h.Mouse(vx::display::InputEvent::kMouseMove, far.h, far.v, 0);
  h.Run();
  answers.Answer("note_command.png", {53}, "", 0.2, whereTheNoteIs);
  Command(ID_GLYPH_ADDNOTE);
  h.Run();
  EXPECT_STREQ(glyph->note, "oval");
  at = expectedCorner(far);
  EXPECT_EQ(noteRect.left, at.h);
  EXPECT_EQ(noteRect.top, at.v);
}

// A note opens at the corner of what was clicked while the mouse is within
// 31 pixels of it, else at the mouse; either way all of it on the screen.
TEST(NotePlace, NearTheCornerOrAtTheMouseAndAlwaysOnTheScreen) {
  const Point corner{100, 500};
  const struct {
    Point mouse, expected;
  } near[] = {
      {{100, 500}, {100, 500}}, {{130, 530}, {100, 500}}, {{70, 470}, {100, 500}},
      {{131, 500}, {131, 500}}, {{100, 469}, {100, 469}}, {{300, 900}, {300, 900}},
  };
  for (const auto& row : near) {
    const Point p = NotePlaceNear(corner, row.mouse);
    EXPECT_EQ(p.h, row.expected.h) << row.mouse.h << "," << row.mouse.v;
    EXPECT_EQ(p.v, row.expected.v) << row.mouse.h << "," << row.mouse.v;
  }
  const Rect screen{22, 0, 768, 1024};
  const Point size{200, 210};  // v: height, h: width
  const struct {
    Point wanted, expected;
  } onScreen[] = {
      {{100, 100}, {100, 100}}, {{700, 100}, {568, 100}},  {{100, 900}, {100, 814}},
      {{0, -40}, {22, 0}},      {{760, 1020}, {568, 814}},
  };
  for (const auto& row : onScreen) {
    const Point p = NotePlaceOnScreen(row.wanted, size, screen);
    EXPECT_EQ(p.h, row.expected.h) << row.wanted.h << "," << row.wanted.v;
    EXPECT_EQ(p.v, row.expected.v) << row.wanted.h << "," << row.wanted.v;
  }
  // Larger than the screen: the top left corner stays on it.
  const Point huge = NotePlaceOnScreen(Point{300, 300}, Point{2000, 2000}, screen);
  EXPECT_EQ(huge.h, 0);
  EXPECT_EQ(huge.v, 22);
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
  EXPECT_EQ(RecordedSteps(), 2);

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
