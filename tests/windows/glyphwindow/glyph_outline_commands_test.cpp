// The glyph window's outline commands over the program's main frame, each
// one undo step: the selected contours become a component of an equal,
// shifted glyph (or of a new one), the optimiser with a selection leaves the
// other contours alone, both sides of an open contour joined make one closed
// contour, the autohinter's hints for "H", and mirrors.
#include "windows/glyphwindow/glyph_outline_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "formats/postscript/autohint.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/seac_data.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "windows/glyphwindow/glyphwindow_state.h"
#include "windows/glyphwindow/parallel_dialog.h"

namespace {

class GlyphOutlineCommands : public EditToolWindow {
 protected:
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  // The points (with headers) of nodes first .. last of layer `layer`.
  std::vector<uint32_t> Points(const CONTOUR* c, int first, int last, int layer = 0) const {
    std::vector<uint32_t> out;
    for (int i = first; i <= last; ++i) {
      const NODE* n = c->GetNode(i);
      out.push_back(n->header & 0xFF);
      for (int p = 0; p < n->PointCount(); ++p) out.push_back(n->GetPoint(p, layer, c->layers));
    }
    return out;
  }
  void SelectContourOf(int node) {
    glyph->UnselectAll();
    for (int i = glyph->GetContourStart(node); i <= glyph->GetContourEnd(node); ++i)
      glyph->GetNode(i)->header |= nSELECTED;
  }
};

int Contours(const CONTOUR* g) {
  int n = 0;
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) ++n;
  return n;
}

// Twice the signed area of contour `c` (by its on-curve points): positive
// counterclockwise.
long SignedArea(const CONTOUR* g, int c) {
  const int first = g->GetContourFirstNode(c), last = g->GetContourEnd(first);
  long sum = 0;
  for (int i = first; i <= last; ++i) {
    const NODE* a = g->GetNode(i);
    const NODE* b = g->GetNode(i == last ? first : i + 1);
    sum += long(a->X(0, 0, g->layers)) * b->Y(0, 0, g->layers) - long(b->X(0, 0, g->layers)) * a->Y(0, 0, g->layers);
  }
  return sum;
}

TEST_F(GlyphOutlineCommands, TheOneStepOutlineOperationsChangeTheOutlineAsOneUndoStep) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  const struct {
    uint32_t command;
    int contours;              // after the command
    std::vector<int16_t> box;  // of layer 0 after it, empty: not checked
    int firstDirection;        // sign of the first contour's area, 0: not checked
  } cases[] = {
      {ID_ACTION_OVERLAP, 1, {0, 0, 300, 300}, 0},
      {ID_ACTION_INTERSECTION, 1, {100, 100, 200, 200}, 0},
      {ID_ACTION_XOR, -1, {0, 0, 300, 300}, 0},
      {ID_ACTION_SETCLOCKWISE, 2, {0, 0, 300, 300}, -1},
      {ID_ACTION_SETCOUNTERCLOCKWISE, 2, {0, 0, 300, 300}, 1},
      {ID_ACTION_REVERSE, 2, {0, 0, 300, 300}, -1},  // the rectangles are drawn counterclockwise
  };
  for (const auto& c : cases) {
    Replace([](GLYPH& g) {
      nativetest::AddRect(g, 0, 0, 200, 200);
      nativetest::AddRect(g, 100, 100, 300, 300);
    });
    Command(c.command);
    EXPECT_EQ(RecordedSteps(), 1) << c.command;
    if (c.contours >= 0) {
      EXPECT_EQ(Contours(glyph), c.contours) << c.command;
    }
    int16_t box[4];
    glyph->GetBoundingBox(box, 0);
    EXPECT_EQ(std::vector<int16_t>(box, box + 4), c.box) << c.command;
    if (c.firstDirection) {
      EXPECT_EQ(SignedArea(glyph, 0) > 0 ? 1 : -1, c.firstDirection) << c.command;
    }
  }

  // Closing: an open contour closes; with nothing open there is nothing
  // to redraw.
  Replace([](GLYPH& g) {
    nativetest::AddNode(g, 0x11 | 0x8000, {0, 0});
    nativetest::AddNode(g, 0x01, {100, 0});
    nativetest::AddNode(g, 0x01, {100, 100});
  });
  Command(ID_ACTION_CLOSEALL);
  EXPECT_EQ(glyph->GetNode(0)->header & nOPEN, 0);
  EXPECT_EQ(RecordedSteps(), 1);
  frame->notices.clear();
  Command(ID_ACTION_CLOSEALL);
  EXPECT_EQ(RecordedSteps(), 2);
  EXPECT_TRUE(frame->notices.empty());
}

// Snap to guides: the nodes within three pixels of the view (in font
// units) of a guide move onto it, a slanted one too, the others stay; one
// undo step.
TEST_F(GlyphOutlineCommands, SnapToGuidesMovesTheNodesNearAGuideOntoIt) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  const int d = std::clamp(int(3.0 / canvas->viewMap.scaleX), 1, 100);
  Replace([d](GLYPH& g) {
    nativetest::AddNode(g, 0x11, {0, 0});
    nativetest::AddNode(g, 0x01, {300 + d, 0});
    nativetest::AddNode(g, 0x01, {300 + d + 1, 200});
    nativetest::AddNode(g, 0x01, {200, 500 - d});
    nativetest::AddNode(g, 0x01, {0, 500 + d + 1});
    g.guides = new GLYPHGUIDES(1);
    const SHINT across{500, 0}, upright{300, 0}, slanted{1000, 10000};  // x = 1000 + y
    g.guides->AddGuide(1, &across);
    g.guides->AddGuide(2, &upright);
    g.guides->AddGuide(2, &slanted);
  });
  glyph->GetNode(0)->SetXY(0, 0, 1, 1000 + d, 0);
  Command(ID_ACTION_SNAPTOGUIDES);
  EXPECT_EQ(RecordedSteps(), 1);
  const std::vector<std::pair<int, int>> expected = {{1000, 0}, {300, 0}, {300 + d + 1, 200}, {200, 500}, {0, 501 + d}};
  ASSERT_EQ(glyph->nodeCount, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(glyph->GetNode(i)->X(0, 0, 1), expected[size_t(i)].first) << i;
    EXPECT_EQ(glyph->GetNode(i)->Y(0, 0, 1), expected[size_t(i)].second) << i;
  }
}

// The remove commands of the hints and guides bars: each removes its
// direction as one undo step, and a record left empty goes; a guides
// record without guides of that direction records the step and sends no
// change.
TEST_F(GlyphOutlineCommands, HintsAndGuidesAreRemovedByDirection) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  const SHINT edge{100, 50};
  auto build = [&](GLYPH& g) {
    nativetest::AddRect(g, 0, 0, 200, 200);
    g.guides = new GLYPHGUIDES(1);
    g.guides->AddGuide(1, &edge);
    g.guides->AddGuide(2, &edge);
    g.GetHints()->AddHint(1, &edge);
    g.GetHints()->AddHint(2, &edge);
  };
  const struct {
    uint32_t command;
    int hLeft, vLeft;  // hints, or guides, left in each direction
  } cases[] = {
      {ID_ACTION_REMOVEHHINTS, 0, 1},  {ID_ACTION_REMOVEVHINTS, 1, 0},  {ID_ACTION_REMOVEHINTS, 0, 0},
      {ID_ACTION_REMOVEHGUIDES, 0, 1}, {ID_ACTION_REMOVEVGUIDES, 1, 0}, {ID_ACTION_REMOVEGUIDES, 0, 0},
  };
  for (const auto& c : cases) {
    Replace(build);
    Command(c.command);
    EXPECT_EQ(RecordedSteps(), 1) << c.command;
    const bool guides = c.command >= ID_ACTION_REMOVEGUIDES;
    auto left = [&](int kind) {
      if (guides) return glyph->guides ? glyph->guides->Guides(kind)->count : 0;
      return glyph->hints ? glyph->hints->HintCount(kind) : 0;
    };
    EXPECT_EQ(left(1), c.hLeft) << c.command;
    EXPECT_EQ(left(2), c.vLeft) << c.command;
    EXPECT_EQ(guides ? glyph->guides != nullptr : glyph->hints != nullptr, c.hLeft + c.vLeft > 0) << c.command;
    // The other family stays.
    if (guides)
      EXPECT_EQ(glyph->hints->HintCount(1), 1) << c.command;
    else
      EXPECT_EQ(glyph->guides->Guides(1)->count, 1) << c.command;
  }
  // Nothing left to remove: the step, no change notice.
  Replace([](GLYPH& g) {
    nativetest::AddRect(g, 0, 0, 200, 200);
    g.guides = new GLYPHGUIDES(1);
  });
  frame->notices.clear();
  const int steps = RecordedSteps();
  Command(ID_ACTION_REMOVEGUIDES);
  EXPECT_EQ(RecordedSteps(), steps + 1);
  EXPECT_TRUE(frame->notices.empty());
}

TEST_F(GlyphOutlineCommands, SelectedContoursBecomeAComponentOfAnEqualShiftedGlyphOrOfANewOne) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  FONT* font = window->GetFont();
  int period = -1;
  ASSERT_TRUE(font->FindGlyphByName("period", &period, 0));
  GLYPH* target = font->GetGlyph(period);
  target->FreeNodes();
  nativetest::AddRect(*target, 0, 0, 100, 100);
  Replace([](GLYPH& g) {
    nativetest::AddRect(g, 300, 200, 400, 300);  // period's square moved by (300, 200)
    nativetest::AddBox(g, 500, 0, 600, 50);
  });
  SelectContourOf(0);
  Command(ID_ACTION_CONVERTOCOMPONENT);
  ASSERT_NE(glyph->components, nullptr);
  ASSERT_EQ(glyph->components->count, 1);
  EXPECT_EQ(glyph->components->data[0].index, period);
  EXPECT_EQ(glyph->components->data[0].shift[0], PackShortPoint(300, 200));
  EXPECT_EQ(glyph->nodeCount, 4);  // the rectangle stays
  EXPECT_EQ(RecordedSteps(), 1);

  // A shape no glyph has: a new glyph with a generated name holds it.
  const int count = font->GlyphCount();
  SelectContourOf(0);
  const std::vector<uint32_t> rect = Points(glyph, 0, 3);
  Command(ID_ACTION_CONVERTOCOMPONENT);
  ASSERT_EQ(font->GlyphCount(), count + 1);
  const GLYPH* made = font->GetGlyph(count);
  EXPECT_EQ(Points(made, 0, made->nodeCount - 1), rect);
  EXPECT_EQ(made->GetAdvance(0, nullptr), glyph->GetAdvance(0, nullptr));
  EXPECT_EQ(glyph->nodeCount, 0);
  ASSERT_EQ(glyph->components->count, 2);
  EXPECT_EQ(glyph->components->data[1].index, count);
  EXPECT_EQ(glyph->components->data[1].shift[0], 0u);

  // Without a selected contour nothing happens.
  frame->notices.clear();
  Command(ID_ACTION_CONVERTOCOMPONENT);
  EXPECT_TRUE(frame->notices.empty());
}

TEST_F(GlyphOutlineCommands, OptimisingASelectionChangesOnlyItsContours) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  frame->notices.clear();
  const int firstEnd = glyph->GetContourEnd(0);
  const int innerNodes = glyph->nodeCount - firstEnd - 1;
  ASSERT_GT(innerNodes, 0);  // "O" has two contours
  const std::vector<uint32_t> inner = Points(glyph, firstEnd + 1, glyph->nodeCount - 1);
  SelectContourOf(0);
  Command(ID_ACTION_OPTIMIZE);
  EXPECT_EQ(RecordedSteps(), 1);
  // The unselected contour comes last, as it was.
  ASSERT_GE(glyph->nodeCount, innerNodes);
  EXPECT_EQ(Points(glyph, glyph->nodeCount - innerNodes, glyph->nodeCount - 1), inner);
}

TEST_F(GlyphOutlineCommands, BothSidesOfAnOpenContourJoinedMakeOneClosedContour) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  Replace([](GLYPH& g) {
    nativetest::AddNode(g, 0x11 | 0x8000, {100, 100});
    nativetest::AddNode(g, 0x01, {300, 100});
    nativetest::AddNode(g, 0x01, {300, 400});
  });
  ResetGlyphWindowState();
  PARALLELPATHSETTINGS& s = ParallelPathSettings();
  s.first = 20;
  s.side = 2;
  s.join = 1;
  s.removeSource = 1;
  ModalAnswers answers(h);
  answers.Answer("parallel-path.png", {36});  // OK with the settings
  Command(ID_ACTION_PARALLELPATH);
  ASSERT_EQ(glyph->nodeCount, 6);
  EXPECT_EQ(glyph->GetContourEnd(0), 5);  // one contour
  EXPECT_EQ(glyph->GetNode(0)->header & nOPEN, 0);
  EXPECT_EQ(glyph->GetNode(3)->header & 0xFF, nLINE);
  EXPECT_TRUE(glyph->GetNode(0)->IsSelected());
  EXPECT_EQ(RecordedSteps(), 1);
  ResetGlyphWindowState();
}

TEST_F(GlyphOutlineCommands, AutohintOnHGivesTheHintersHints) {
  if (std::system("/usr/bin/python3 -c 'import psautohint' 2>/dev/null") != 0) GTEST_SKIP() << "no psautohint";
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  FONT* font = window->GetFont();
  GLYPH expected(*glyph);
  delete expected.hints;
  expected.hints = nullptr;
  CAutoHint hinter(1, font);
  ASSERT_EQ(hinter.Autohint(0, &expected), 0);
  delete glyph->hints;
  glyph->hints = nullptr;
  frame->notices.clear();
  Command(ID_ACTION_AUTOHINTING);
  ASSERT_NE(glyph->hints, nullptr);
  ASSERT_NE(expected.hints, nullptr);
  for (int kind : {1, 2}) {
    ASSERT_EQ(glyph->hints->HintCount(kind), expected.hints->HintCount(kind)) << kind;
    EXPECT_GT(glyph->hints->HintCount(kind), 0) << kind;
    for (int i = 0; i < glyph->hints->HintCount(kind); ++i) {
      const SHINT& a = glyph->hints->Hints(kind)->data[i];
      const SHINT& b = expected.hints->Hints(kind)->data[i];
      EXPECT_EQ(a.position, b.position) << kind << " " << i;
      EXPECT_EQ(a.width, b.width) << kind << " " << i;
    }
  }
  EXPECT_EQ(RecordedSteps(), 1);
}

TEST_F(GlyphOutlineCommands, MirrorsTurnTheSelectionOrTheWholeOutlineAboutItsBox) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  Replace([](GLYPH& g) {
    nativetest::AddRect(g, 100, 0, 200, 100);
    nativetest::AddRect(g, 500, 0, 700, 300);
  });
  const std::vector<uint32_t> before = AllPoints();
  // The whole outline: twice restores it.
  Command(ID_ACTION_HMIRROR);
  EXPECT_NE(AllPoints(), before);
  Command(ID_ACTION_HMIRROR);
  EXPECT_EQ(AllPoints(), before);
  EXPECT_EQ(RecordedSteps(), 2);
  // The selected rectangle about its own box; the other stays.
  SelectContourOf(0);
  Command(ID_ACTION_VMIRROR);
  std::set<uint32_t> first;
  for (int i = 0; i < 4; ++i) first.insert(PointOf(i));
  EXPECT_EQ(first, (std::set<uint32_t>{PackShortPoint(100, 0), PackShortPoint(200, 0), PackShortPoint(200, 100),
                                       PackShortPoint(100, 100)}));
  EXPECT_EQ(PointOf(4), PackShortPoint(500, 0));
  EXPECT_EQ(PointOf(6), PackShortPoint(700, 300));
}

TEST_F(GlyphOutlineCommands, TheComponentPickerAddsTheChosenGlyphAtItsOffsetAndStartsTheComponentTool) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  FONT* font = window->GetFont();
  int a = -1;
  ASSERT_TRUE(font->FindGlyphByName("A", &a, 0));
  Replace([](GLYPH& g) { nativetest::AddRect(g, 0, 0, 50, 50); });

  // The picker's sample: the glyph with the chosen one added at the typed
  // offsets; the glyph alone for no glyph or for itself.
  const std::unique_ptr<GLYPH> shown = ComponentPreview(*glyph, canvas->glyphIndex, *font, a, 30, -40);
  ASSERT_NE(shown->components, nullptr);
  ASSERT_EQ(shown->components->count, 1);
  EXPECT_EQ(shown->components->data[0].index, a);
  EXPECT_EQ(shown->components->data[0].shift[0], PackShortPoint(30, -40));
  EXPECT_EQ(shown->nodeCount, glyph->nodeCount);
  for (int32_t index : {-1, canvas->glyphIndex}) {
    const std::unique_ptr<GLYPH> alone = ComponentPreview(*glyph, canvas->glyphIndex, *font, index, 0, 0);
    EXPECT_TRUE(!alone->components || alone->components->count == 0) << index;
  }
  EXPECT_EQ(glyph->components, nullptr) << "the edited glyph stays as it is";

  ModalAnswers answers(h);
  auto fill = [] {
    LWindow* w = LWindow::FetchWindowObject(FrontWindow());
    ASSERT_NE(w, nullptr);
    for (auto [id, text] : {std::pair{0x7FE, "30"}, std::pair{0x5C0, "-40"}}) {
      LPane* field = w->FindPaneByID(id);
      ASSERT_NE(field, nullptr) << id;
      field->SetText(text);
    }
  };
  // The name typed into the entry (the sample follows it), then a look at
  // the dialog and Return.
  answers.Answer("add-component.png", {}, "A", 0.3, fill);
  answers.Answer("add-component-sample.png", {36}, "", 0.9);
  Command(ID_ACTION_ADDCOMPOSITE);
  ASSERT_NE(glyph->components, nullptr);
  ASSERT_EQ(glyph->components->count, 1);
  EXPECT_EQ(glyph->components->data[0].index, a);
  EXPECT_EQ(glyph->components->data[0].shift[0], PackShortPoint(30, -40));
  EXPECT_EQ(RecordedSteps(), 1);
  EXPECT_EQ(canvas->GetToolKind(), kToolKindComponent);

  // Cancelled: nothing changes.
  answers.Answer("", {53});
  Command(ID_ACTION_ADDCOMPOSITE);
  EXPECT_EQ(glyph->components->count, 1);
  EXPECT_EQ(RecordedSteps(), 1);
}

}  // namespace
