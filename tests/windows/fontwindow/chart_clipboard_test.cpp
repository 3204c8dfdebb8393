// Glyphs copied, pasted and dragged between font windows of the program's
// main frame: URW Nimbus Sans (1000 units) with a composite made here into
// fonts of 2048 and 1000 units by injected Cmd-C and Cmd-V and by cell
// drags; master layers doubled or refused; the text flavours; a block
// whose font was closed; the undo of Paste Special.
#include "windows/fontwindow/chart_clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "base/pack_stream.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/clipboard.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "model/glyph/seac_data.h"
#include "model/outline/node.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/symbols_dialog.h"

namespace fs = std::filesystem;

namespace {

const fs::path kNimbusSans = kUrwBase35 / "NimbusSans-Regular.t1";

// Answers the questions of the clipboard commands and records them.
struct ClipAnswers {
  static inline int overlap = kChartAnswerOK;
  static inline bool keep = false;
  static inline int components = kChartAnswerOK;
  static inline bool changeUpm = false;
  static inline uint32_t parts = 0;
  static inline std::vector<std::string> asked;
  static inline std::vector<std::string> overlapNames;
  static void Install() {
    overlap = kChartAnswerOK;
    keep = false;
    components = kChartAnswerOK;
    changeUpm = false;
    parts = 0;
    asked.clear();
    overlapNames.clear();
    ChartQuestionTable& q = ChartQuestions();
    q.overlap = [](const std::vector<std::string>& names, bool* k) {
      asked.push_back("overlap");
      overlapNames = names;
      *k = keep;
      return overlap;
    };
    q.message = [](const char* key) { asked.push_back(key); };
    q.changeUnitsPerEm = [] {
      asked.push_back("upm");
      return changeUpm;
    };
    q.components = [](bool missing) {
      asked.push_back(missing ? "components missing" : "components");
      return components;
    };
    q.pasteSpecialParts = [](bool, uint32_t* p) {
      asked.push_back("parts");
      *p = parts;
      return parts != 0;
    };
    q.dropOriginalTables = [] { return true; };
  }
};

// Every on-curve and control point of every layer.
std::vector<std::pair<double, double>> Points(const GLYPH* g, int layer = 0) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    for (int p = 0; p < (n->header & 0x0F); ++p) out.emplace_back(n->X(p, layer, g->layers), n->Y(p, layer, g->layers));
  }
  return out;
}

// The points of `scaled` are those of `g` times `r`, within one unit.
void ExpectScaled(const GLYPH* g, const GLYPH* scaled, double r) {
  const auto a = Points(g), b = Points(scaled);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(b[k].first, a[k].first * r, 1.0) << k;
    EXPECT_NEAR(b[k].second, a[k].second * r, 1.0) << k;
  }
}

// One glyph on the clipboard as the glyph window puts it there ('VxGl').
void PutOneGlyph(const GLYPH& one) {
  PACKSTREAM s;
  s.Create(4096);
  s.grow = 1;
  ASSERT_TRUE(WriteGlyphParts(one, s));
  OpenClipboard(false);
  EmptyClipboard();
  SetClipboardBytes(false, ClipFormat(uint32_t(kOneGlyphFlavor)), s.start, size_t(s.GetLength()));
  CloseClipboard();
}

std::string ClipboardFlavor(const char* flavor, size_t zeros) {
  OpenClipboard(false);
  HGLOBAL h = GetClipboardData(true, flavor);
  CloseClipboard();
  if (!h) return "<none>";
  const auto* p = static_cast<const char*>(GlobalLock(h));
  std::string bytes(p, GlobalSize(h) - zeros);
  GlobalUnlock(h);
  GlobalFree(h);
  return bytes;
}

class ChartClipboard : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    ClipAnswers::Install();
    FontWindowFrameTest::SetUp();
  }
  // Nimbus Sans with "Aacute" made a composite of "A" and "acute".
  FCHART* OpenNimbus() {
    if (frame->OpenDocument(kNimbusSans.c_str(), 1, -1) != 1) return nullptr;
    h.Run();
    FCHART* w = LastFontWindow();
    FONT* font = w ? w->GetFont() : nullptr;
    if (!font) return nullptr;
    int a = -1, acute = -1, aacute = -1;
    if (!font->FindGlyphByName("A", &a, 0) || !font->FindGlyphByName("acute", &acute, 0) ||
        !font->FindGlyphByName("Aacute", &aacute, 0))
      return nullptr;
    GLYPH* g = font->GetGlyph(aacute);
    while (g->nodeCount > 0) g->DeleteNode(nullptr, g->nodeCount - 1, 0);
    delete g->components;
    g->components = new EXARRAY<SEACDATA>();
    SEACDATA c;
    c.index = a;
    g->components->Append(&c, 1);
    c.index = acute;
    c.shift[0] = PackShortPoint(120, 180);
    g->components->Append(&c, 1);
    return w;
  }
  // An empty encoding-mapped font of `upm` units with `masters` masters.
  FCHART* OpenNewFont(int upm, int masters = 1, const char* file = "new.kzd") {
    auto* font = new FONT(1);
    font->info.upm = upm;
    font->design->masterCount = masters;
    font->MapCellsByEncoding();
    return ShowFont(font, file);
  }
  int32_t CellOf(FONT* font, const char* name) {
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    return index >= 0 ? font->CellToGlyphIndexReverse(index) : -1;
  }
  GLYPH* Named(FONT* font, const char* name) { return font->GetGlyphByName(name); }
  void Select(FCHART* w, const std::vector<int32_t>& cells) {
    w->chart->DeselectAll();
    w->chart->SetCurrentCell(cells.empty() ? 0 : cells.front());
    for (int32_t c : cells) w->chart->SetSelected(c, true);
  }
  // The command key with a letter's key code, in the window brought front.
  void CommandKey(FCHART* w, uint16_t code) {
    w->SelectWindow();
    h.Run();
    h.Key(code, 0x100);
    h.Run();
  }
};

TEST_F(ChartClipboard, CopyAndPasteByKeysFitGlyphsToFontsOfOtherUnits) {
  if (!fs::exists(kNimbusSans)) GTEST_SKIP() << "no Nimbus Sans";
  FCHART* nimbus = OpenNimbus();
  ASSERT_NE(nimbus, nullptr);
  FONT* from = nimbus->GetFont();
  ASSERT_EQ(from->UnitsPerEm(), 1000);
  const int32_t a = CellOf(from, "A"), acute = CellOf(from, "acute"), aacute = CellOf(from, "Aacute");
  ASSERT_GE(a, 0);
  ASSERT_GE(acute, 0);
  ASSERT_GE(aacute, 0);
  Select(nimbus, {a, acute, aacute});
  CommandKey(nimbus, 8);  // C

  // The names travel as text in cell order, in UTF-8 and UTF-16.
  std::vector<std::pair<int32_t, std::string>> order{{a, "A"}, {acute, "acute"}, {aacute, "Aacute"}};
  std::sort(order.begin(), order.end());
  std::string names;
  for (const auto& [cell, name] : order) names += "/" + name;
  EXPECT_EQ(ClipboardFlavor(kUTF8TextFlavor, 1), names);
  std::string utf16;
  for (char c : names) utf16 += std::string{c, 0};
  EXPECT_EQ(ClipboardFlavor(kUTF16TextFlavor, 2), utf16);
  EXPECT_TRUE(ChartCanPaste());

  // Into 2048 units: outlines x 2.048; the composite comes as outlines
  // (its bases would not scale with it).
  FCHART* big = OpenNewFont(2048, 1, "big.kzd");
  ASSERT_NE(big, nullptr);
  FONT* to = big->GetFont();
  Select(big, {65, 66, 67});
  CommandKey(big, 9);  // V
  EXPECT_TRUE(ClipAnswers::asked.empty());
  ASSERT_EQ(to->GlyphCount(), 3);
  // The glyphs land in the selected cells in the order they were copied.
  auto placeOf = [&](const char* name) {
    size_t k = 0;
    while (k < order.size() && order[k].second != name) ++k;
    return int32_t(k);
  };
  for (size_t k = 0; k < order.size(); ++k) {
    const GLYPH* pasted = to->GetGlyphAtCell(65 + int32_t(k));
    ASSERT_NE(pasted, nullptr) << k;
    EXPECT_EQ(pasted->components ? pasted->components->count : 0, 0) << k;
  }
  ExpectScaled(Named(from, "A"), to->GetGlyphAtCell(65 + placeOf("A")), 2.048);
  ExpectScaled(Named(from, "acute"), to->GetGlyphAtCell(65 + placeOf("acute")), 2.048);
  EXPECT_EQ(to->GetGlyphAtCell(65 + placeOf("Aacute"))->nodeCount,
            Named(from, "A")->nodeCount + Named(from, "acute")->nodeCount);
  EXPECT_EQ(PackedX(to->GetGlyphAtCell(65)->GetAdvance(0, nullptr)),
            std::lround(PackedX(from->GetGlyphAtCell(order[0].first)->GetAdvance(0, nullptr)) * 2.048));
  EXPECT_TRUE(to->modified);
  EXPECT_EQ(big->chart->CountSelected(), 3);

  // Into 1000 units the composite keeps components, pointed at the glyphs
  // pasted with it.
  FCHART* same = OpenNewFont(1000, 1, "same.kzd");
  ASSERT_NE(same, nullptr);
  FONT* into = same->GetFont();
  Select(same, {100, 101, 102});
  CommandKey(same, 9);
  ASSERT_EQ(into->GlyphCount(), 3);
  const GLYPH* made = into->GetGlyphAtCell(100 + placeOf("Aacute"));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->components, nullptr);
  ASSERT_EQ(made->components->count, 2);
  const GLYPH* base0 = into->GetGlyph(made->components->data[0].index);
  const GLYPH* base1 = into->GetGlyph(made->components->data[1].index);
  ASSERT_NE(base0, nullptr);
  ASSERT_NE(base1, nullptr);
  EXPECT_EQ(Points(base0), Points(Named(from, "A")));
  EXPECT_EQ(Points(base1), Points(Named(from, "acute")));
  EXPECT_EQ(made->components->data[1].shift[0], PackShortPoint(120, 180));

  // Pasting over glyphs asks first with their names; a No changes nothing.
  ClipAnswers::overlap = 901;
  Select(same, {100, 101});
  CommandKey(same, 9);
  EXPECT_EQ(ClipAnswers::asked, std::vector<std::string>{"overlap"});
  EXPECT_EQ(ClipAnswers::overlapNames.size(), 2u);
  EXPECT_EQ(into->GlyphCount(), 3);
}

TEST_F(ChartClipboard, MastersAreDoubledOrRefusedAndAClosedSourceIsNone) {
  FCHART* one = OpenNewFont(1000, 1, "one.kzd");
  ASSERT_NE(one, nullptr);
  FONT* single = one->GetFont();
  const int g = single->NewGlyph("A", nullptr);
  ASSERT_GE(g, 0);
  nativetest::AddBox(*single->GetGlyph(g), 10, 0, 400, 700);
  single->RebuildCellMap(AfxGetOptionsOrDefaults());
  one->chart->SetCellCount(single->lastCell + 1, false, false);
  Select(one, {single->CellToGlyphIndexReverse(g)});
  ASSERT_TRUE(ChartCopy(one));

  // One master into two: doubled.
  FCHART* two = OpenNewFont(1000, 2, "two.kzd");
  ASSERT_NE(two, nullptr);
  Select(two, {70});
  ASSERT_TRUE(ChartPaste(two));
  const GLYPH* doubled = two->GetFont()->GetGlyphAtCell(70);
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled->layers, 2);
  EXPECT_EQ(Points(doubled, 1), Points(single->GetGlyph(g), 0));

  // Two masters into four: refused with the message.
  Select(two, {70});
  ASSERT_TRUE(ChartCopy(two));
  FCHART* four = OpenNewFont(1000, 4, "four.kzd");
  ASSERT_NE(four, nullptr);
  Select(four, {70});
  EXPECT_FALSE(ChartPaste(four));
  EXPECT_FALSE(ChartAppend(four));
  EXPECT_EQ(ClipAnswers::asked, (std::vector<std::string>{"IDSD_UNEQUAL_LAYERSNUM", "IDSD_UNEQUAL_LAYERSNUM"}));
  EXPECT_EQ(four->GetFont()->GlyphCount(), 0);

  // The block's font closed: the block still pastes (appended, as with no
  // selection), and it names no font any more.
  Select(one, {single->CellToGlyphIndexReverse(g)});
  ASSERT_TRUE(ChartCopy(one));
  const uint32_t token = single->transferToken;
  EXPECT_EQ(OpenFontOfBlock(token), single);
  ASSERT_EQ(frame->CloseFont(0, true, true), 1);
  h.Run();
  EXPECT_EQ(OpenFontOfBlock(token), nullptr);
  FONT* doubledFont = two->GetFont();
  const int before = doubledFont->GlyphCount();
  two->chart->DeselectAll();
  ASSERT_TRUE(ChartPaste(two));
  ASSERT_EQ(doubledFont->GlyphCount(), before + 1);
  EXPECT_EQ(doubledFont->GetGlyph(before)->layers, 2);
}

TEST_F(ChartClipboard, OneGlyphOfTheGlyphWindowGoesIntoTheCurrentCell) {
  // A one-master glyph as the glyph window puts it on the clipboard.
  GLYPH one(1);
  one.SetName("ring", false);
  nativetest::AddBox(one, 20, 0, 300, 300);
  PutOneGlyph(one);
  EXPECT_TRUE(ChartCanPaste());

  FCHART* two = OpenNewFont(1000, 2, "one.kzd");
  ASSERT_NE(two, nullptr);
  FONT* font = two->GetFont();
  two->chart->SetCurrentCell(70);
  ASSERT_TRUE(ChartPaste(two));
  const GLYPH* placed = font->GetGlyphAtCell(70);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->layers, 2);
  EXPECT_EQ(Points(placed, 1), Points(&one, 0));
  // Over a glyph: the question names it; its No keeps the cell as it is.
  ClipAnswers::overlap = 901;
  EXPECT_FALSE(ChartPaste(two));
  EXPECT_EQ(ClipAnswers::overlapNames, std::vector<std::string>{placed->name});
  EXPECT_EQ(font->GlyphCount(), 1);
}

// The program's own question: the names dialog lists the glyph about to be
// replaced; Escape keeps the cell, OK replaces the glyph or, with the check
// box on, keeps the old one in a new cell.
TEST_F(ChartClipboard, TheOverlapQuestionIsTheNamesDialog) {
  ChartQuestions() = DefaultChartQuestions();
  GLYPH one(1);
  one.SetName("ring", false);
  nativetest::AddBox(one, 20, 0, 300, 300);
  PutOneGlyph(one);
  FCHART* w = OpenNewFont(1000, 1, "overlap.kzd");
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  const int held = font->NewGlyph("dotlessi", nullptr);
  font->RebuildCellMap(AfxGetOptionsOrDefaults());
  w->chart->SetCellCount(font->lastCell + 1, false, false);
  const int32_t cell = font->CellToGlyphIndexReverse(held);
  ASSERT_GE(cell, 0);
  w->chart->SetCurrentCell(cell);
  const int32_t saved = CSymbolsInFontDlg::CheckValue();

  ModalAnswers answers(h);
  answers.Answer("", {53});
  EXPECT_FALSE(ChartPaste(w));
  EXPECT_EQ(font->GlyphCount(), 1);
  EXPECT_EQ(font->GetGlyphAtCell(cell)->nodeCount, 0);

  // The cell keeps its name and takes the pasted outline.
  CSymbolsInFontDlg::CheckValue() = 0;
  answers.Answer("", {36});
  ASSERT_TRUE(ChartPaste(w));
  EXPECT_EQ(font->GlyphCount(), 1);
  EXPECT_EQ(font->GetGlyphAtCell(cell)->nodeCount, one.nodeCount);

  CSymbolsInFontDlg::CheckValue() = 1;
  answers.Answer("overlap_names.png", {36});
  ASSERT_TRUE(ChartPaste(w));
  EXPECT_EQ(font->GlyphCount(), 2);
  CSymbolsInFontDlg::CheckValue() = saved;
}

TEST_F(ChartClipboard, AnEmptySelectionCopiesNoTextAndPasteSpecialUndoes) {
  FCHART* w = OpenNewFont(1000, 1, "a.kzd");
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  // Copy of cells without glyphs: an empty block and no text.
  SetClipboardText("old", 3, true);
  Select(w, {10, 11});
  ASSERT_TRUE(ChartCopy(w));
  EXPECT_EQ(ClipboardFlavor(kUTF8TextFlavor, 1), "<none>");
  EXPECT_TRUE(ChartCanPaste());
  EXPECT_FALSE(ChartPaste(w));  // nothing in the block

  const int a = font->NewGlyph("A", nullptr), b = font->NewGlyph("B", nullptr);
  nativetest::AddBox(*font->GetGlyph(a), 10, 0, 400, 700);
  nativetest::AddBox(*font->GetGlyph(b), 50, 0, 300, 500);
  font->GetGlyph(a)->SetAdvance(0, 480);
  font->RebuildCellMap(AfxGetOptionsOrDefaults());
  w->chart->SetCellCount(font->lastCell + 1, false, false);
  const auto beforeB = Points(font->GetGlyph(b));
  Select(w, {font->CellToGlyphIndexReverse(a)});
  ASSERT_TRUE(ChartCopy(w));

  // Without the dialog's parts nothing happens; with the outline, B takes
  // A's outline, and undo brings B back.
  Select(w, {font->CellToGlyphIndexReverse(b)});
  EXPECT_FALSE(ChartPasteSpecial(w));
  EXPECT_EQ(Points(font->GetGlyph(b)), beforeB);
  ClipAnswers::parts = 1;
  ASSERT_TRUE(ChartPasteSpecial(w));
  EXPECT_EQ(Points(font->GetGlyph(b)), Points(font->GetGlyph(a)));
  ASSERT_NE(font->undo, nullptr);
  UNDOFONTDATA data = font->UndoData();
  int index = b;
  uint32_t flags = 0;
  GLYPH* restored = font->undo->Undo(&data, font->GetGlyph(b), &index, &flags);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(index, b);
  EXPECT_EQ(Points(restored), beforeB);
  delete restored;
}

TEST_F(ChartClipboard, CellsDroppedOnAnotherFontAreCopiedWithTheirComponents) {
  if (!fs::exists(kNimbusSans)) GTEST_SKIP() << "no Nimbus Sans";
  FCHART* nimbus = OpenNimbus();
  ASSERT_NE(nimbus, nullptr);
  FONT* from = nimbus->GetFont();
  FCHART* other = OpenNewFont(2048, 1, "drop.kzd");
  ASSERT_NE(other, nullptr);
  FONT* to = other->GetFont();
  const int32_t aacute = CellOf(from, "Aacute");
  // The composite alone into an empty font of other units: the units per
  // em question; taken, the font takes 1000 units and the composite's
  // missing bases are copied in.
  Select(nimbus, {aacute});
  ClipAnswers::changeUpm = true;
  ASSERT_TRUE(ChartDropCells(other->chart, nimbus->chart, 40, 0));
  EXPECT_EQ(to->UnitsPerEm(), 1000);
  EXPECT_EQ(ClipAnswers::asked, (std::vector<std::string>{"upm", "components missing"}));
  ASSERT_EQ(to->GlyphCount(), 3);
  const GLYPH* made = to->GetGlyphAtCell(40);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->components, nullptr);
  ASSERT_EQ(made->components->count, 2);
  EXPECT_EQ(Points(to->GetGlyph(made->components->data[0].index)), Points(Named(from, "A")));
  EXPECT_EQ(Points(to->GetGlyph(made->components->data[1].index)), Points(Named(from, "acute")));
  EXPECT_EQ(other->chart->CountSelected(), 1);

  // Dropped again with Decompose chosen: outlines, no components. A move
  // onto the selection's own first cell does nothing.
  ClipAnswers::asked.clear();
  ClipAnswers::components = 901;
  FCHART* third = OpenNewFont(1000, 1, "third.kzd");
  ASSERT_NE(third, nullptr);
  ASSERT_TRUE(ChartDropCells(third->chart, nimbus->chart, 50, 0));
  const GLYPH* flat = third->GetFont()->GetGlyphAtCell(50);
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(!flat->components || flat->components->count == 0);
  EXPECT_EQ(flat->nodeCount, Named(from, "A")->nodeCount + Named(from, "acute")->nodeCount);
  EXPECT_FALSE(ChartDropCells(nimbus->chart, nimbus->chart, aacute, 0));
}

}  // namespace
