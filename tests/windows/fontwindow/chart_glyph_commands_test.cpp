// Marks and glyph orders of the font window over the program's main
// frame: marks change the font (so a close asks to save them), and the
// three orders over DejaVu Sans keep every glyph once, also the glyphs no
// cell of the code page shows.
#include "windows/fontwindow/chart_glyph_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace fs = std::filesystem;

namespace {

class ChartGlyphCommands : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    ChartQuestions().dropOriginalTables = [] { return true; };
    FontWindowFrameTest::SetUp();
  }
  FCHART* OpenDejaVuSans() {
    if (frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    h.Run();
    return LastFontWindow();
  }
};

TEST_F(ChartGlyphCommands, MarksMarkTheFontModifiedOnlyWhenAMarkChanged) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* w = OpenDejaVuSans();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  font->SetModified(0);
  w->chart->AddRange(30, 69);
  // Unchanged marks leave the font as it was.
  EXPECT_EQ(ChartSetMark(w, 0), 0);
  EXPECT_FALSE(font->modified);
  // The red mark by its command.
  w->SendMessage(kMsgCommand | 33509, 0, 0);
  h.Run();
  EXPECT_TRUE(font->modified);
  int marked = 0;
  for (int32_t cell = 30; cell <= 69; ++cell)
    if (const GLYPH* g = font->GetGlyphAtCell(cell)) {
      EXPECT_EQ(g->mark, 1) << cell;
      ++marked;
    }
  EXPECT_GT(marked, 31);
  EXPECT_EQ(font->GetGlyphAtCell(29) ? font->GetGlyphAtCell(29)->mark : 0, 0);
  EXPECT_EQ(MarkOfCommand(33511), 80);
  EXPECT_EQ(MarkOfCommand(33510), 170);
}

TEST_F(ChartGlyphCommands, EverySortKeepsEachGlyphOnce) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* w = OpenDejaVuSans();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  w->SetMappingKind(3);  // a code page: 256 cells show a few of the glyphs
  const int n = font->GlyphCount();
  ASSERT_EQ(n, 6253);
  std::multiset<std::string> names;
  for (int g = 0; g < n; ++g) names.insert(font->GetGlyph(g)->name);
  struct Case {
    GlyphOrder kind;
    uint32_t command;
  };
  for (const Case& c :
       {Case{GlyphOrder::kByCodePage, 33240}, Case{GlyphOrder::kByName, 33238}, Case{GlyphOrder::kByUnicode, 33239}}) {
    std::vector<int> order = GlyphSortOrder(font, c.kind);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(static_cast<size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all) << int(c.kind);
    EXPECT_EQ(font->GetGlyph(order[0])->name, std::string(".notdef")) << int(c.kind);
    w->SendMessage(kMsgCommand | c.command, 0, 0);
    h.Run();
    ASSERT_EQ(font->GlyphCount(), n);
    std::multiset<std::string> after;
    for (int g = 0; g < n; ++g) after.insert(font->GetGlyph(g)->name);
    EXPECT_EQ(after, names) << int(c.kind);
  }
  // After the Unicode sort, values ascend up to the glyphs without one.
  uint32_t last = 0;
  bool valueless = false;
  for (int g = 1; g < n; ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (glyph->UnicodeCount() == 0) {
      valueless = true;
      continue;
    }
    EXPECT_FALSE(valueless) << g;
    EXPECT_GE(glyph->GetUnicode(0), last) << g;
    last = glyph->GetUnicode(0);
  }
  // The code-page order starts with what the cells show, in cell order.
  w->SendMessage(kMsgCommand | 33240, 0, 0);
  h.Run();
  int previous = 0;
  for (int32_t cell = 0; cell < 256; ++cell) {
    const int g = font->CellToGlyphIndex(cell);
    if (g <= 0) continue;
    EXPECT_GT(g, previous) << cell;
    previous = g;
  }
  EXPECT_TRUE(font->modified);
}

TEST_F(ChartGlyphCommands, ImageFilesAreNumberedWithoutReadingTheNameAsAFormat) {
  // The folder and name are the person's: "%s" and "%n" stay text.
  EXPECT_EQ(GlyphImagePath("/tmp/100%/a%s%n", ".png", 65, false), "/tmp/100%/a%s%n065.png");
  EXPECT_EQ(GlyphImagePath("/tmp/x", ".pict", 0x41, true), "/tmp/x0041.pict");
  EXPECT_EQ(GlyphImagePath("/tmp/x", "", 12345, false), "/tmp/x12345");

  auto* font = new FONT(1);
  font->info.upm = 1000;
  const int a = font->NewGlyph("A", nullptr), b = font->NewGlyph("b.alt", nullptr), c = font->NewGlyph("C", nullptr);
  font->GetGlyph(a)->AddUnicode(0x41);
  font->GetGlyph(c)->AddUnicode(0x43);
  for (int g : {a, b, c}) {
    font->GetGlyph(g)->image.Allocate(8, 8);
    font->GetGlyph(g)->image.Clear(1);
  }
  font->GetGlyph(c)->image.Allocate(0, 0);
  FCHART* w = ShowFont(font, "i.kzd");
  ASSERT_NE(w, nullptr);
  for (int g : {a, b, c}) w->chart->SetSelected(font->CellToGlyphIndexReverse(g), true);
  const fs::path folder = h.dir.path() / "100%s %n";
  fs::create_directories(folder);
  // By Unicode value: A as 0041, the glyph without a value from E000; C has
  // no image and writes nothing.
  EXPECT_EQ(SaveGlyphImages(w, (folder / "img.png").string(), true), 2);
  EXPECT_TRUE(fs::exists(folder / "img0041.png"));
  EXPECT_TRUE(fs::exists(folder / "imgE000.png"));
  EXPECT_FALSE(fs::exists(folder / "imgE001.png"));
  // By cell number.
  EXPECT_EQ(SaveGlyphImages(w, (folder / "cell.png").string(), false), 2);
  char expected[32];
  std::snprintf(expected, sizeof expected, "cell%.3d.png", font->CellToGlyphIndexReverse(a));
  EXPECT_TRUE(fs::exists(folder / expected));
}

// The save panels of the glyph images and of the encoding say what they
// save and offer names of their own.
TEST_F(ChartGlyphCommands, TheSavePanelsOfImagesAndEncodingsSayWhatTheySave) {
  auto* font = new FONT(1);
  font->info.upm = 1000;
  const int a = font->NewGlyph("A", nullptr);
  font->GetGlyph(a)->AddUnicode(0x41);
  FCHART* w = ShowFont(font, "panels.kzd");
  ASSERT_NE(w, nullptr);
  w->chart->SetSelected(font->CellToGlyphIndexReverse(a), true);
  const struct {
    uint32_t command;
    const char* title;
    const char* name;  // its start
  } panels[] = {{ID_ACTION_SAVEBITMAP, "Save Glyph Images", "Glyph.pict"},
                {ID_FONT_SAVEENCODING, "Save Encoding", "user"},
                {ID_ACTION_SAVE_EPS, "Export Glyphs as EPS", "A.eps"}};
  for (const auto& panel : panels) {
    SavePanelShown shown;
    ModalAnswers answers(h);
    answers.Answer("", {53}, "", 0.2, [&] { shown = FrontSavePanel(); });
    w->SendMessage(kMsgCommand | panel.command, panel.command, 0);
    h.Run();
    EXPECT_EQ(shown.title, panel.title) << panel.command;
    EXPECT_EQ(shown.name.rfind(panel.name, 0), 0u) << shown.name;
  }
}

TEST_F(ChartGlyphCommands, TypedNamesGoToTheShortestMatchingName) {
  auto* font = new FONT(1);
  font->info.upm = 1000;
  for (const char* name : {"aring", "a.sc", "adieresis", "ar", "z"}) font->NewGlyph(name, nullptr);
  font->GetGlyph(4)->AddUnicode('z');
  FCHART* w = ShowFont(font, "t.kzd");
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* typed;
    const char* name;
  };
  for (const Case& c :
       {Case{"ad", "adieresis"}, Case{"a.", "a.sc"}, Case{"ar", "ar"}, Case{"ari", "aring"}, Case{"qz", "z"}}) {
    w->chart->SetCurrentCell(0);
    w->chart->FindByTypedText(c.typed);
    h.Run();
    int index = -1;
    font->FindGlyphByName(c.name, &index, 0);
    EXPECT_EQ(w->chart->currentCell, font->CellToGlyphIndexReverse(index)) << c.typed;
  }
}

TEST_F(ChartGlyphCommands, CreateMakesTheGlyphsOfTheSelectedEmptyCellsOnly) {
  auto* font = new FONT(1);
  font->info.upm = 1000;
  font->MapCellsByEncoding();
  FCHART* w = ShowFont(font, "c.kzd");
  ASSERT_NE(w, nullptr);
  // Cells 65 and 66 (A, B) are empty; cell 0 has no name to make one from.
  for (int32_t cell : {0, 65, 66}) w->chart->SetSelected(cell, true);
  w->SendMessage(kMsgCommand | 33768, 0, 0);
  h.Run();
  ASSERT_EQ(font->GlyphCount(), 2);
  EXPECT_STREQ(font->GetGlyphAtCell(65)->name, "A");
  EXPECT_STREQ(font->GetGlyphAtCell(66)->name, "B");
  EXPECT_EQ(font->GetGlyphAtCell(0), nullptr);
  // Again: the cells hold glyphs now, nothing more is made.
  w->SendMessage(kMsgCommand | 33768, 0, 0);
  EXPECT_EQ(font->GlyphCount(), 2);
  EXPECT_TRUE(font->modified);
}

}  // namespace
