// The font window's glyph actions over the selection, by their commands on
// the program's main frame: the size question above 128 glyphs, progress
// from 5, a cancelled overlap removal over DejaVu Sans keeping what it did,
// mirroring twice, undo and redo, enabling by content, deleting (a
// glyph of several selected Unicode cells counted once, the glyph windows
// of the deleted glyphs closed first), a glyph added as a component to the
// chosen glyphs through the main frame, and background images made and
// traced.
#include "windows/fontwindow/chart_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/font_window_frame.h"
#include "support/native_test_fonts.h"
#include "support/outline_area.h"
#include "support/outline_builder.h"
#include "support/progress_probe.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"
#include "windows/fontwindow/chart_glyph_commands.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kHMirror = 32908, kOverlap = 32846, kReverse = 32926, kRemoveHints = 32815;

struct ActionAnswers {
  static inline std::vector<int32_t> largeAsked;
  static inline std::vector<int32_t> deleteAsked;
  static inline bool yes = true;
};

std::vector<std::pair<int, int>> NodePoints(const CONTOUR* g) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    for (int p = 0; p < (n->header & 0x0F); ++p) out.emplace_back(n->X(p, 0, g->layers), n->Y(p, 0, g->layers));
  }
  return out;
}

class ChartActions : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    ActionAnswers::largeAsked.clear();
    ActionAnswers::deleteAsked.clear();
    ActionAnswers::yes = true;
    ChartQuestionTable& q = ChartQuestions();
    q.largeSelection = [](int32_t n) {
      ActionAnswers::largeAsked.push_back(n);
      return ActionAnswers::yes;
    };
    q.deleteGlyphs = [](int32_t n) {
      ActionAnswers::deleteAsked.push_back(n);
      return ActionAnswers::yes;
    };
    q.dropOriginalTables = [] { return true; };
    FontWindowFrameTest::SetUp();
  }
  FCHART* OpenDejaVuSans() {
    if (frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    h.Run();
    return LastFontWindow();
  }
  // A font of `n` glyphs "g0".. each a box.
  FCHART* OpenBoxes(int n) {
    auto* font = new FONT(1);
    font->info.upm = 1000;
    for (int i = 0; i < n; ++i) {
      const std::string name = "g" + std::to_string(i);
      const int g = font->NewGlyph(name.c_str(), nullptr);
      nativetest::AddBox(*font->GetGlyph(g), 10 + i % 7, 0, 300 + i % 11, 600);
    }
    return ShowFont(font, "boxes.kzd");
  }
  // Selects the cells of glyphs first .. last.
  void SelectGlyphs(FCHART* w, int first, int last) {
    w->chart->DeselectAll();
    for (int g = first; g <= last; ++g) w->chart->SetSelected(w->GetFont()->CellToGlyphIndexReverse(g), true);
  }
  void Run(FCHART* w, uint32_t command) {
    w->SendMessage(kMsgCommand | command, 0, 0);
    h.Run();
  }
  bool Enabled(FCHART* w, uint32_t command) {
    const ChartActionEntry* e = FindChartAction(command);
    return e && ChartActionEnabled(w, *e);
  }
};

TEST_F(ChartActions, TheSizeQuestionAndProgressFollowTheSelectionCount) {
  FCHART* w = OpenBoxes(140);
  ASSERT_NE(w, nullptr);
  struct Case {
    int32_t selected;
    bool asked;
    int progress;
  };
  for (const Case& c : {Case{4, false, 0}, Case{5, false, 1}, Case{128, false, 1}, Case{129, true, 1}}) {
    ActionAnswers::largeAsked.clear();
    ProgressProbe probe;
    SelectGlyphs(w, 0, c.selected - 1);
    EXPECT_EQ(ApplyToSelection(w, FindChartAction(kReverse)->action, nullptr), c.selected) << c.selected;
    EXPECT_EQ(ActionAnswers::largeAsked, c.asked ? std::vector<int32_t>{c.selected} : std::vector<int32_t>{})
        << c.selected;
    EXPECT_EQ(probe.opened, c.progress) << c.selected;
    EXPECT_EQ(ProgressProbe::Levels(), 0) << c.selected;
  }
  // A No to the question changes nothing.
  ActionAnswers::yes = false;
  const auto before = NodePoints(w->GetFont()->GetGlyph(0));
  EXPECT_EQ(ApplyToSelection(w, FindChartAction(kReverse)->action, nullptr), 0);
  EXPECT_EQ(NodePoints(w->GetFont()->GetGlyph(0)), before);
}

TEST_F(ChartActions, MirroringTwiceRestoresAndUndoRedoFollowTheSelection) {
  FCHART* w = OpenBoxes(3);
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  SelectGlyphs(w, 0, 2);
  const auto before = NodePoints(font->GetGlyph(1));
  Run(w, kHMirror);
  const auto mirrored = NodePoints(font->GetGlyph(1));
  EXPECT_NE(mirrored, before);
  // The mirrored box covers the same span.
  int minX = 1 << 20, maxX = -(1 << 20);
  for (const auto& [x, y] : mirrored) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  EXPECT_EQ(minX, 11);
  EXPECT_EQ(maxX, 301);
  Run(w, kHMirror);
  EXPECT_EQ(NodePoints(font->GetGlyph(1)), before);
  EXPECT_TRUE(font->modified);
  // Undo takes back the second mirroring, then the first; redo again.
  Run(w, 11);
  EXPECT_EQ(NodePoints(font->GetGlyph(1)), mirrored);
  Run(w, 11);
  EXPECT_EQ(NodePoints(font->GetGlyph(1)), before);
  Run(w, 28);
  EXPECT_EQ(NodePoints(font->GetGlyph(1)), mirrored);
  // Enabling by content: no glyph has hints.
  EXPECT_TRUE(Enabled(w, kHMirror));
  EXPECT_FALSE(Enabled(w, kRemoveHints));
  w->chart->DeselectAll();
  EXPECT_FALSE(Enabled(w, kHMirror));
}

TEST_F(ChartActions, ACancelledOverlapRemovalKeepsWhatItDid) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* w = OpenDejaVuSans();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  font->SetModified(0);
  // 200 cells with glyphs from the Latin letters on, cancelled at the 100th.
  std::vector<int32_t> cells;
  for (int32_t cell = 65; cell < w->chart->count && cells.size() < 200; ++cell)
    if (font->GetGlyphAtCell(cell)) cells.push_back(cell);
  ASSERT_EQ(cells.size(), 200u);
  for (int32_t c : cells) w->chart->SetSelected(c, true);
  for (int32_t c : cells) font->GetGlyphAtCell(c)->SetModified(0);
  ProgressProbe probe(100);
  Run(w, kOverlap);
  EXPECT_EQ(ActionAnswers::largeAsked, std::vector<int32_t>{200});
  EXPECT_EQ(probe.opened, 1);
  EXPECT_EQ(ProgressProbe::Levels(), 0);
  int changed = 0;
  for (int32_t c : cells) changed += font->GetGlyphAtCell(c)->modified ? 1 : 0;
  EXPECT_GE(changed, 90);
  EXPECT_LE(changed, 100);
  EXPECT_TRUE(font->GetGlyphAtCell(cells.front())->modified);
  EXPECT_FALSE(font->GetGlyphAtCell(cells.back())->modified);
  EXPECT_TRUE(font->modified);
}

TEST_F(ChartActions, DeleteCountsAGlyphOfSeveralUnicodeCellsOnce) {
  auto* font = new FONT(1);
  font->info.upm = 1000;
  for (const char* name : {"A", "B"}) font->NewGlyph(name, nullptr);
  for (uint32_t u : {0x41u, 0x391u, 0x410u}) font->GetGlyph(0)->AddUnicode(u);
  font->GetGlyph(1)->AddUnicode(0x42);
  font->MapCellsByUnicode(0, 0x4FF, nullptr);
  FCHART* w = ShowFont(font, "u.kzd");
  ASSERT_NE(w, nullptr);
  w->SetMappingKind(2);
  std::vector<int32_t> cellsOfA;
  for (int32_t cell = 0; cell < w->chart->count; ++cell)
    if (font->CellToGlyphIndex(cell) == 0) cellsOfA.push_back(cell);
  ASSERT_EQ(cellsOfA.size(), 3u);
  // Two of A's three cells: A only loses two values.
  w->chart->SetSelected(cellsOfA[0], true);
  w->chart->SetSelected(cellsOfA[1], true);
  EXPECT_EQ(CountGlyphsToDelete(w), 0);
  w->chart->SetSelected(cellsOfA[2], true);
  w->chart->SetSelected(font->CellToGlyphIndexReverse(1), true);
  EXPECT_EQ(CountGlyphsToDelete(w), 2);
  ActionAnswers::yes = false;
  Run(w, 15);
  EXPECT_EQ(ActionAnswers::deleteAsked, std::vector<int32_t>{2});
  EXPECT_EQ(font->GlyphCount(), 2);
  ActionAnswers::yes = true;
  Run(w, 15);
  EXPECT_EQ(font->GlyphCount(), 0);
  EXPECT_EQ(w->chart->CountSelected(), 1);
}

// XOR keeps where one box lies, not where both do; the mask commands copy
// the outline into the mask and exchange the two.
TEST_F(ChartActions, XorAndTheMaskCommandsChangeWhatTheySay) {
  FCHART* w = OpenBoxes(2);
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  GLYPH* g = font->GetGlyph(0);
  while (g->nodeCount > 0) g->DeleteNode(nullptr, g->nodeCount - 1, 0);
  nativetest::AddRect(*g, 0, 0, 300, 600);
  nativetest::AddRect(*g, 200, 300, 500, 900);  // 100 x 300 of both
  const double both = 300.0 * 600.0 * 2;
  SelectGlyphs(w, 0, 0);
  Run(w, 33507);  // ID_ACTION_XOR
  EXPECT_NEAR(NonZeroArea(FlattenOutline(*g)), both - 2 * 100.0 * 300.0, 200.0);

  GLYPH* other = font->GetGlyph(1);
  const auto outline = NodePoints(other);
  SelectGlyphs(w, 1, 1);
  Run(w, 32904);  // ID_ACTION_MASKCOPY
  ASSERT_NE(other->mask, nullptr);
  EXPECT_EQ(other->mask->nodeCount, other->nodeCount);
  // The outline made the mask for good: a mirrored outline and the old one
  // change places.
  Run(w, kHMirror);
  const auto mirrored = NodePoints(other);
  ASSERT_NE(mirrored, outline);
  Run(w, 33617);  // ID_ACTION_CHANGEMASK
  EXPECT_EQ(NodePoints(other), outline);
  ASSERT_NE(other->mask, nullptr);
  EXPECT_EQ(NodePoints(other->mask), mirrored);
}

// The components of a glyph by glyph index.
std::vector<int> ComponentsOf(const GLYPH* g) {
  std::vector<int> out;
  for (int c = 0; g && g->components && c < g->components->count; ++c) out.push_back(g->components->data[c].index);
  return out;
}

// A stand-in glyph window of font 0 showing `glyph`, made the active one.
TestDocumentWindow* OpenGlyphWindowStandIn(FMAIN* frame, int32_t glyph) {
  auto* window = new TestDocumentWindow(frame, kGlyphWindowKind);
  window->CreateMDI("glyph", 0x10000000u, rectDefault, frame, kDocumentWindowID);
  window->fontIndex = 0;
  window->glyph = glyph;
  window->ActivateFrame();
  return window;
}

bool IsOpen(AFXHost* window) {
  const auto& all = AfxDocumentWindows();
  return std::find(all.begin(), all.end(), window) != all.end() && AfxIsLiveHost(window);
}

TEST_F(ChartActions, DeleteClosesTheGlyphWindowsOfTheSelectedGlyphsBeforeTheGlyphsGo) {
  FCHART* w = OpenBoxes(4);
  ASSERT_NE(w, nullptr);
  TestDocumentWindow* deleted = OpenGlyphWindowStandIn(frame.get(), 1);
  TestDocumentWindow* kept = OpenGlyphWindowStandIn(frame.get(), 3);
  TestDocumentWindow* otherFont = OpenGlyphWindowStandIn(frame.get(), 1);
  otherFont->fontIndex = 1;
  w->ActivateFrame();
  h.Run();
  SelectGlyphs(w, 1, 2);
  Run(w, 15);
  ASSERT_EQ(w->GetFont()->GlyphCount(), 2);
  EXPECT_FALSE(IsOpen(deleted));
  EXPECT_TRUE(IsOpen(kept));
  EXPECT_TRUE(IsOpen(otherFont));

  // By font index, for the active font window's selection, only for the
  // font that window shows.
  kept->glyph = 1;  // glyph 3 became glyph 1
  SelectGlyphs(w, 1, 1);
  frame->SendMessage(kMsgPanelCommand, 2049, 1);
  EXPECT_TRUE(IsOpen(kept));
  frame->SendMessage(kMsgPanelCommand, 2049, 0);
  EXPECT_FALSE(IsOpen(kept));
  EXPECT_TRUE(IsOpen(otherFont));
}

TEST_F(ChartActions, AComponentGoesToTheChosenGlyphsButNeverIntoItself) {
  FCHART* w = OpenBoxes(6);
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  GLYPH* empty = font->GetGlyph(3);
  while (empty->nodeCount > 0) empty->DeleteNode(nullptr, empty->nodeCount - 1, 0);
  font->SetModified(0);
  // The selected cells, the component's own among them.
  SelectGlyphs(w, 0, 3);
  frame->SendMessage(kMsgPanelCommand, 2025, 0);
  EXPECT_EQ(ComponentsOf(font->GetGlyph(0)), std::vector<int>{});
  for (int g : {1, 2, 3}) EXPECT_EQ(ComponentsOf(font->GetGlyph(g)), std::vector<int>{0}) << g;
  EXPECT_EQ(ComponentsOf(font->GetGlyph(4)), std::vector<int>{});
  EXPECT_TRUE(font->modified);
  // Glyph 1 now has an outline and a component: it cannot be one.
  SelectGlyphs(w, 4, 4);
  frame->SendMessage(kMsgPanelCommand, 2025, 1);
  EXPECT_EQ(ComponentsOf(font->GetGlyph(4)), std::vector<int>{});
  // Glyph 3 is made of glyph 0 alone: adding it to glyph 0 would copy
  // glyph 0 into itself.
  SelectGlyphs(w, 0, 0);
  frame->SendMessage(kMsgPanelCommand, 2025, 3);
  EXPECT_EQ(ComponentsOf(font->GetGlyph(0)), std::vector<int>{});
  // Nothing selected: the current cell's glyph.
  w->chart->DeselectAll();
  w->chart->currentCell = font->CellToGlyphIndexReverse(4);
  frame->SendMessage(kMsgPanelCommand, 2025, 0);
  EXPECT_EQ(ComponentsOf(font->GetGlyph(4)), std::vector<int>{0});

  // Another window: its current glyph, and the window hears of the change
  // and gets the refresh; without a current glyph nothing happens.
  TestDocumentWindow* glyphWindow = OpenGlyphWindowStandIn(frame.get(), 2);
  h.Run();
  auto refreshes = [&] {
    return std::count_if(glyphWindow->log.begin(), glyphWindow->log.end(), [](const TestDocumentWindow::Received& r) {
      return r.message == kMsgPanelCommand && r.wParam == 2006;
    });
  };
  const auto refreshed = refreshes();
  frame->SendMessage(kMsgPanelCommand, 2025, 5);
  EXPECT_EQ(ComponentsOf(font->GetGlyph(2)), (std::vector<int>{0, 5}));
  EXPECT_EQ(glyphWindow->Count(0x900003F9), 1);
  EXPECT_EQ(refreshes(), refreshed + 1);
  glyphWindow->glyph = -1;
  frame->SendMessage(kMsgPanelCommand, 2025, 5);
  EXPECT_EQ(refreshes(), refreshed + 1);
}

TEST_F(ChartActions, AComponentGivesAnEmptySelectedCellItsGlyph) {
  auto* font = new FONT(1);
  font->info.upm = 1000;
  for (const char* name : {"A", "acutecomb"}) font->NewGlyph(name, nullptr);
  font->GetGlyph(0)->AddUnicode(0x41);
  font->GetGlyph(1)->AddUnicode(0x301);
  font->MapCellsByUnicode(0, 0x4FF, nullptr);
  FCHART* w = ShowFont(font, "e.kzd");
  ASSERT_NE(w, nullptr);
  w->SetMappingKind(2);
  const int32_t emptyCell = font->CellToGlyphIndexReverse(0) + 1;  // U+0042
  ASSERT_LT(font->CellToGlyphIndex(emptyCell), 0);
  w->chart->DeselectAll();
  w->chart->SetSelected(emptyCell, true);
  frame->SendMessage(kMsgPanelCommand, 2025, 1);
  ASSERT_EQ(font->GlyphCount(), 3);
  const int made = font->CellToGlyphIndex(emptyCell);
  ASSERT_GE(made, 0);
  EXPECT_EQ(ComponentsOf(font->GetGlyph(made)), std::vector<int>{1});
}

// The background image made from the outline, then traced back: the pixel
// trace adds the pixel edges as selected contours, the curve trace puts its
// outline in place of the glyph's; both need an image to be enabled.
TEST_F(ChartActions, BitmapsAreMadeFromOutlinesAndTracedBack) {
  constexpr uint32_t kCreateBitmap = 32988, kPixelTrace = 33925, kTraceBitmap = 33042;
  FCHART* w = OpenBoxes(1);
  ASSERT_NE(w, nullptr);
  GLYPH* g = w->GetFont()->GetGlyph(0);
  while (g->nodeCount > 0) g->DeleteNode(nullptr, g->nodeCount - 1, 0);
  nativetest::AddRect(*g, 100, 0, 500, 600);
  SelectGlyphs(w, 0, 0);
  EXPECT_TRUE(Enabled(w, kCreateBitmap));
  EXPECT_FALSE(Enabled(w, kPixelTrace));
  EXPECT_FALSE(Enabled(w, kTraceBitmap));
  Run(w, kCreateBitmap);
  ASSERT_TRUE(g->image.HasContent());
  EXPECT_TRUE(Enabled(w, kPixelTrace));
  EXPECT_TRUE(Enabled(w, kTraceBitmap));
  // The image covers the box.
  EXPECT_LE(g->image_rect[0], 100 + 5);
  EXPECT_GE(g->image_rect[2], 500 - 5);

  const int before = g->nodeCount;
  Run(w, kPixelTrace);
  ASSERT_GT(g->nodeCount, before);
  EXPECT_FALSE(g->GetNode(0)->IsSelected());
  EXPECT_TRUE(g->GetNode(g->nodeCount - 1)->IsSelected());
  EXPECT_NE(w->GetFont()->modified, 0);

  Run(w, kTraceBitmap);
  __RECT<short> box;
  g->GetBoundingBox(0, &box);
  // Within three pixels of 5 units (200 pixels to the em).
  EXPECT_NEAR(box.left, 100, 15);
  EXPECT_NEAR(box.right, 500, 15);
  EXPECT_NEAR(std::min(box.bottom, box.top), 0, 15);
  EXPECT_NEAR(std::max(box.bottom, box.top), 600, 15);
  EXPECT_NEAR(NonZeroArea(FlattenOutline(*g)), 400.0 * 600.0, 400.0 * 600.0 * 0.05);
}

// Optimize merges a line split in two; Close All closes an open contour.
TEST_F(ChartActions, OptimizeMergesAndCloseAllClosesTheSelectedGlyphs) {
  FCHART* w = OpenBoxes(2);
  ASSERT_NE(w, nullptr);
  GLYPH* split = w->GetFont()->GetGlyph(0);
  while (split->nodeCount > 0) split->DeleteNode(nullptr, split->nodeCount - 1, 0);
  for (auto [type, x, y] :
       {std::tuple{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 400, 0}, {nLINE, 400, 600}, {nLINE, 0, 600}})
    AddPoint(*split, type, x, y);
  GLYPH* open = w->GetFont()->GetGlyph(1);
  while (open->nodeCount > 0) open->DeleteNode(nullptr, open->nodeCount - 1, 0);
  for (auto [type, x, y] : {std::tuple{nMOVE, 0, 0}, {nLINE, 300, 0}, {nLINE, 300, 500}, {nLINE, 0, 1}})
    AddPoint(*open, type, x, y);
  open->GetNode(0)->header |= nOPEN;
  SelectGlyphs(w, 0, 0);
  Run(w, 32911);  // ID_ACTION_OPTIMIZE
  EXPECT_EQ(split->nodeCount, 4);
  SelectGlyphs(w, 1, 1);
  ASSERT_TRUE(Enabled(w, 33927));
  Run(w, 33927);  // ID_ACTION_CLOSEALL
  EXPECT_EQ(open->GetNode(0)->header & nOPEN, 0);
}

}  // namespace
