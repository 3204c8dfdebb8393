// The font window over the program's main frame: DejaVu Sans opened as a
// person opens it shows its cells (pictures, selection colours, captions
// and mark colours sampled on the screen), the cell grid's selection rules
// (Shift and Command clicks, keys, typing, hand scrolling, a click below
// the last cell), caption modes on a Unicode-mapped and an
// encoding-mapped font, mapping changes keeping the selected glyphs, the
// title, and the window rectangle a saved project records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/fmain.h"
#include "base/text_utils.h"
#include "controls/buttons/control_wrappers.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/legacy/template_font.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"
#include "windows/fontwindow/cell_glyph.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace fs = std::filesystem;

namespace {

uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }
uint32_t Argb(COLORWORD c) { return Rgb(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

class FontWindow : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  // Opens DejaVu Sans with the chart options given and answers its window.
  FCHART* OpenDejaVu(bool captions) {
    OPTIONS* o = AfxGetOptions();
    if (!o) return nullptr;
    o->ChartSampleSize = 2;
    o->ChartStyle = captions ? (o->ChartStyle | 1) : (o->ChartStyle & ~1);
    if (frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    h.Run();
    return LastWindow();
  }
  FCHART* LastWindow() {
    FCHART* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) found = f;
    return found;
  }
  // A screen point (dx, dy) from the top left of a cell.
  Point CellPoint(CFontChart* chart, int32_t cell, int dx, int dy) {
    Rect r;
    chart->GetCellRect(cell, &r);
    return PaneGlobalPoint(chart->GetPane(), r.left + dx, r.top + dy);
  }
  uint32_t CellPixel(CFontChart* chart, int32_t cell, int dx, int dy) {
    const Point p = CellPoint(chart, cell, dx, dy);
    return h.PixelAt(p.h, p.v);
  }
  int32_t CellOfName(FONT* font, const char* name) {
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    return index >= 0 ? font->CellToGlyphIndexReverse(index) : -1;
  }
  void ClickCell(CFontChart* chart, int32_t cell, uint32_t modifiers = 0) {
    const Point p = CellPoint(chart, cell, chart->cellWidth / 2, chart->cellHeight / 2);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
    h.Run();
  }
};

TEST_F(FontWindow, DejaVuSansShowsItsCellsWithPicturesSelectionAndCaptions) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* window = OpenDejaVu(false);
  ASSERT_NE(window, nullptr);
  CFontChart* chart = window->chart;
  ASSERT_NE(chart, nullptr);
  FONT* font = window->GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GlyphCount(), 6253);
  EXPECT_EQ(window->SendMessage(kMsgQueryWindowKind), 1973);
  EXPECT_EQ(chart->SendMessage(kMsgQueryWindowKind), 1974);
  EXPECT_EQ(chart->cellWidth, 37);
  EXPECT_EQ(chart->cellHeight, 38);
  EXPECT_EQ(chart->count, font->lastCell + 1);
  EXPECT_GT(chart->columns, 0);
  EXPECT_NE(window->GetWindowText().c_str(), std::string());
  EXPECT_NE(std::string(window->GetWindowText().c_str()).find("DejaVu Sans"), std::string::npos);

  const int32_t a = CellOfName(font, "A");
  const int32_t b = CellOfName(font, "B");
  ASSERT_GE(a, 0);
  chart->SetCurrentCell(b);
  chart->EnsureVisible(a, a);
  h.Run();
  // Black ink somewhere in the picture box of "A" (32 x 32 from the area's
  // corner + 2), on white.
  int ink = 0;
  for (int y = 3; y < 35; ++y)
    for (int x = 2; x < 34; ++x) {
      const uint32_t p = CellPixel(chart, a, x, y);
      if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++ink;
    }
  EXPECT_GT(ink, 40);
  EXPECT_EQ(CellPixel(chart, a, 3, 4), Rgb(255, 255, 255));
  // Selected (not current): teal behind the glyph.
  chart->SetSelected(a, true);
  chart->InvalidateCell(a);
  h.Run();
  EXPECT_EQ(CellPixel(chart, a, 3, 4), Rgb(0, 128, 128));

  // Captions on: the strip of an unselected cell is pale yellow, and a
  // marked glyph's strip takes its mark colour.
  chart->ShowCaptions(true);
  ASSERT_GT(chart->captionHeight, 0);
  EXPECT_EQ(chart->cellHeight % 2, 0);
  const int32_t c = CellOfName(font, "C");
  const int32_t d = CellOfName(font, "D");
  font->GetGlyph(font->CellToGlyphIndex(d))->mark = 80;
  chart->EnsureVisible(c, d);
  chart->Invalidate();
  h.Run();
  EXPECT_EQ(CellPixel(chart, c, 1, 2), Rgb(255, 255, 180));
  EXPECT_EQ(CellPixel(chart, d, 1, 2), Argb(MarkColor(80, 0.7, 0.7)));
  // "Colour the cell captions" off: plain captions, as the cells are.
  AfxGetOptions()->ChartStyle = (AfxGetOptions()->ChartStyle | 1) & ~0x100;
  window->SendMessage(0x90000413, 0, 0);
  h.Run();
  ASSERT_GT(chart->captionHeight, 0);
  EXPECT_EQ(CellPixel(chart, c, 1, 2), Rgb(255, 255, 255));
  EXPECT_EQ(CellPixel(chart, d, 1, 2), Rgb(255, 255, 255));
  AfxGetOptions()->ChartStyle = (AfxGetOptions()->ChartStyle | 0x100) & ~1;
  window->SendMessage(0x90000413, 0, 0);
  h.Run();

  // A new picture size drops the cached pictures once; the same options
  // again keep them.
  GLYPH* glyphA = font->GetGlyph(font->CellToGlyphIndex(a));
  ASSERT_NE(glyphA->cellPixels, nullptr);
  AfxGetOptions()->ChartSampleSize = 3;
  window->SendMessage(0x90000413, 0, 0);
  EXPECT_EQ(glyphA->cellPixels, nullptr);
  EXPECT_EQ(chart->cellWidth, 53);
  chart->EnsureVisible(a, a);
  h.Run();
  ASSERT_NE(glyphA->cellPixels, nullptr);
  window->SendMessage(0x90000413, 0, 0);
  EXPECT_NE(glyphA->cellPixels, nullptr);
  AfxGetOptions()->ChartSampleSize = 2;
  window->SendMessage(0x90000413, 0, 0);
  h.Run();

  const fs::path png = h.dir.path() / "font_window.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  EXPECT_GT(fs::file_size(png), 1000u);
  if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

TEST_F(FontWindow, ClicksKeysAndTypingChangeTheSelection) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* window = OpenDejaVu(false);
  ASSERT_NE(window, nullptr);
  CFontChart* chart = window->chart;
  chart->styleFlags = 2;  // no dragging out: a click selects at once
  chart->SetTopRow(0);
  h.Run();
  ClickCell(chart, 3);
  EXPECT_EQ(chart->currentCell, 3);
  EXPECT_EQ(chart->CountSelected(), 1);
  ClickCell(chart, 6, 0x200);  // Shift: 3 to 6
  EXPECT_EQ(chart->CountSelected(), 4);
  EXPECT_TRUE(chart->IsSelected(4));
  ClickCell(chart, 4, 0x100);  // Command: 4 off
  EXPECT_FALSE(chart->IsSelected(4));
  EXPECT_EQ(chart->CountSelected(), 3);
  ClickCell(chart, 1, 0x100);  // Command: 1 on, the others stay
  EXPECT_EQ(chart->CountSelected(), 4);

  // Command with an arrow moves by two.
  chart->SetCurrentCell(10);
  chart->SendMessage(WM_KEYDOWN, 124, LPARAM(0x100) << 16);
  EXPECT_EQ(chart->currentCell, 12);
  chart->SendMessage(WM_KEYDOWN, 123, 0);
  EXPECT_EQ(chart->currentCell, 11);
  EXPECT_EQ(chart->CountSelected(), 1);
  chart->SendMessage(WM_KEYDOWN, 125, LPARAM(0x200) << 16);  // Shift-down: a range
  EXPECT_EQ(chart->currentCell, 11 + chart->columns);
  EXPECT_EQ(chart->CountSelected(), chart->columns + 1);

  // Typing: "A" goes to A; a pause, then "B" goes to B alone.
  FONT* font = window->GetFont();
  chart->SendMessage(WM_CHAR, 'A', 0);
  EXPECT_EQ(chart->currentCell, CellOfName(font, "A"));
  h.RunFor(1.2);
  chart->SendMessage(WM_CHAR, 'B', 0);
  EXPECT_EQ(std::string(chart->typedPrefix), "B");
  EXPECT_EQ(chart->currentCell, CellOfName(font, "B"));
  // Within a second the prefix grows, and never past 63 bytes.
  for (int i = 0; i < 100; ++i) chart->SendMessage(WM_CHAR, 'x', 0);
  EXPECT_EQ(std::strlen(chart->typedPrefix), 63u);
  // "ac" goes to the shortest name that starts so; with "Type Unicode
  // values in the font window" the last character typed goes to its glyph.
  for (const int32_t unicode : {0, 1}) {
    AfxGetOptions()->UnicodeKeyboard = unicode;
    h.RunFor(1.2);
    chart->SendMessage(WM_CHAR, 'a', 0);
    chart->SendMessage(WM_CHAR, 'c', 0);
    EXPECT_EQ(chart->currentCell, CellOfName(font, unicode ? "c" : "acute")) << unicode;
  }
  AfxGetOptions()->UnicodeKeyboard = 0;
}

// "Switch to the code page of a typed character": a typed character that
// the code page shown lacks brings a code page that holds it, with the
// glyph current; without the setting the code page stays.
TEST_F(FontWindow, ATypedCharacterBringsItsCodePage) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* window = OpenDejaVu(false);
  ASSERT_NE(window, nullptr);
  FONT* font = window->GetFont();
  window->SetMappingKind(3);  // code pages
  int32_t latin = -1;
  for (int32_t i = 0; i < CodePageCount() && latin < 0; ++i) {
    const CODEPAGE* page = CodePageAt(i);
    bool a = false, zhe = false;
    for (int c = 0; c < 256; ++c) {
      a = a || page->table[1 + c] == 'A';
      zhe = zhe || page->table[1 + c] == 0x0416;
    }
    if (a && !zhe) latin = i;
  }
  ASSERT_GE(latin, 0);
  CFontChart* chart = window->chart;
  for (const int32_t follow : {0, 1}) {
    SCOPED_TRACE(follow);
    AfxGetOptions()->ChartAutoActivateCodepage = follow;
    window->ChooseMappingItem(latin);
    h.RunFor(1.2);
    ASSERT_EQ(font->codeTable, CodePageAt(latin)->table + 1);
    chart->SendMessage(WM_CHAR, 0xD0, 0);  // Cyrillic Zhe in UTF-8
    chart->SendMessage(WM_CHAR, 0x96, 0);
    h.Run();
    EXPECT_EQ(font->codeTable != CodePageAt(latin)->table + 1, follow != 0);
    if (follow) {
      EXPECT_EQ(font->CellToGlyphIndex(chart->currentCell), font->FindGlyphByUnicode(0x0416));
    }
  }
}

TEST_F(FontWindow, TheMouseOverTheCellsShowsTheChartsHelpInTheStatusBar) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* window = OpenDejaVu(false);
  ASSERT_NE(window, nullptr);
  const Point p = CellPoint(window->chart, 3, 5, 5);
  h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
  h.Run();
  // The string's text, never its key.
  EXPECT_EQ(frame->StatusMessage(),
            "Click a cell to select it, double-click to open its glyph; drag cells to move or copy them.");
}

TEST_F(FontWindow, AClickBelowTheLastCellDeselectsAndSpaceDragScrolls) {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  TheFontList().AddFont(font, (h.dir.path() / "x.kzd").c_str());
  TheFontList().SetCurrent(0);
  ASSERT_NE(frame->OpenFontWindow(), nullptr);
  h.Run();
  FCHART* window = LastWindow();
  ASSERT_NE(window, nullptr);
  CFontChart* chart = window->chart;
  // 250 cells in 16 columns: 16 rows, the last with 10 cells.
  chart->cellWidth = 20;
  chart->cellHeight = 20;
  chart->SetCellCount(250, true, true);
  chart->columns = 16;
  chart->visibleRows = 5;
  chart->UpdateScrollBar();
  EXPECT_EQ(chart->rows, 16);
  EXPECT_EQ(chart->CellFromPoint(10 * 20 + 5, 15 * 20 + 5), -1);  // beyond the last cell
  EXPECT_EQ(chart->CellFromPoint(9 * 20 + 5, 15 * 20 + 5 - 20), 9 + 14 * 16);
  EXPECT_EQ(chart->CellAtPoint(Point{int16_t(15 * 20 + 5), int16_t(15 * 20)}), 249);  // clamped
  // Selection caches: a cell selected while the last is unknown leaves it unknown.
  chart->SetSelected(3, true);
  chart->lastSelected = -1;
  chart->SetSelected(5, true);
  EXPECT_EQ(chart->lastSelected, -1);
  EXPECT_EQ(chart->GetLastSelected(), 5);
  chart->SetSelected(5, false);
  EXPECT_EQ(chart->GetLastSelected(), 3);
  // Cells beyond the count are never selected.
  chart->SetSelected(250, true);
  EXPECT_FALSE(chart->IsSelected(250));
  EXPECT_EQ(chart->SetCellCount(CCellChart::kMaxCells + 5, false, false), 1);
  EXPECT_EQ(chart->count, CCellChart::kMaxCells);
  chart->SetSelected(CCellChart::kMaxCells - 1, true);
  EXPECT_EQ(chart->GetLastSelected(), CCellChart::kMaxCells - 1);
  chart->SetCellCount(250, true, true);
  chart->RecalcLayout();
  h.Run();
  ASSERT_GT(chart->columns, 0);

  // A click below the last row deselects everything.
  chart->SetCurrentCell(2);
  ASSERT_EQ(chart->CountSelected(), 1);
  chart->SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(Point{int16_t(chart->rows * 20 + 5), 5}));
  chart->SendMessage(WM_LBUTTONUP, 0, MakePointParam(Point{int16_t(chart->rows * 20 + 5), 5}));
  EXPECT_EQ(chart->CountSelected(), 0);

  // Space held, then a drag up by three rows scrolls three rows down.
  chart->visibleRows = 2;
  chart->SetTopRow(0);
  chart->SendMessage(WM_KEYDOWN, 49, 0);
  chart->SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(Point{100, 10}));
  chart->SendMessage(WM_MOUSEMOVE, 1, MakePointParam(Point{40, 10}));
  EXPECT_EQ(chart->handScrolling, 1u);
  EXPECT_EQ(chart->topRow, 3);
  chart->SendMessage(WM_LBUTTONUP, 0, MakePointParam(Point{40, 10}));
  chart->SendMessage(WM_KEYUP, 49, 0);
  EXPECT_EQ(chart->handScrolling, 0u);
  EXPECT_EQ(chart->CountSelected(), 0);  // the space served scrolling: no context click
}

TEST_F(FontWindow, CaptionModesOnUnicodeAndEncodingMappedFonts) {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  const int g = font->NewGlyph("A", nullptr);
  ASSERT_GE(g, 0);
  font->GetGlyph(g)->AddUnicode(0x41);
  font->GetGlyph(g)->SetAdvance(0, 600);
  font->RebuildCellMap();
  const int32_t cell = font->CellToGlyphIndexReverse(g);
  ASSERT_GE(cell, 0);
  EXPECT_EQ(ChartCaptionText(font, cell, 0), "A");
  EXPECT_EQ(ChartCaptionText(font, cell, 1), "0041");
  EXPECT_EQ(ChartCaptionText(font, cell, 2), std::to_string(g));
  EXPECT_EQ(ChartCaptionText(font, cell, 3), "600");
  EXPECT_EQ(ChartCaptionText(font, cell, 4), "---");  // no outline
  EXPECT_EQ(ChartCaptionText(font, cell, 6), std::to_string(cell));
  EXPECT_EQ(ChartCaptionText(font, 255, 7), "FF");
  EXPECT_EQ(ChartCaptionText(font, 8, 8), "10");
  EXPECT_EQ(ChartCaptionText(font, cell, 9), "A");
  EXPECT_EQ(ChartCaptionText(font, 300, 9), "");
  EXPECT_EQ(ChartCaptionText(font, cell, 42), std::to_string(cell));
  // An empty cell of the encoding: its index -1 in mode 2.
  int32_t empty = 0;
  while (empty < 256 && font->CellToGlyphIndex(empty) >= 0) ++empty;
  EXPECT_EQ(ChartCaptionText(font, empty, 2), "-1");
  EXPECT_EQ(ChartCaptionText(font, empty, 3), "---");

  // Mode 10 through the hook: a text, a long text cut at a whole
  // character, no text.
  SetChartCaptionHook([](FONT*, int32_t index, std::string* text) {
    if (index < 0) return false;
    *text = std::string(253, 'a') + "\xC3\xA9\xC3\xA9";
    return true;
  });
  const std::string cut = ChartCaptionText(font, cell, 10);
  EXPECT_EQ(cut.size(), 253u);
  EXPECT_EQ(ChartCaptionText(font, empty, 10), "---");
  SetChartCaptionHook(nullptr);
  EXPECT_EQ(ChartCaptionText(font, cell, 10), std::to_string(g));

  // Unicode-mapped: an empty cell shows its code, "-" and "---" for the
  // private codes.
  font->cellKind = FONT::ckUnicodeRange;
  font->cellMapBuilt = 0;
  font->RebuildCellMap();
  int32_t uEmpty = -1;
  for (int32_t i = 0; i < font->lastCell + 1 && uEmpty < 0; ++i)
    if (font->CellToGlyphIndex(i) < 0 && font->GetCellCode(i) < 0xFFFF) uEmpty = i;
  ASSERT_GE(uEmpty, 0);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%.4X", font->GetCellCode(uEmpty));
  EXPECT_EQ(ChartCaptionText(font, uEmpty, 1), expected);
  EXPECT_EQ(ChartCaptionText(font, uEmpty, 2), "-1");
  delete font;
}

TEST_F(FontWindow, ANewMappingKeepsTheSelectedGlyphsAndProjectsPlaceTheWindow) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* window = OpenDejaVu(false);
  ASSERT_NE(window, nullptr);
  CFontChart* chart = window->chart;
  FONT* font = window->GetFont();
  const int32_t a = CellOfName(font, "A"), z = CellOfName(font, "z");
  chart->SetCurrentCell(a);
  chart->SetSelected(z, true);
  const int ga = font->CellToGlyphIndex(a), gz = font->CellToGlyphIndex(z);
  // The status line: two Unicode values in full, a third as "...".
  GLYPH* glyphA = font->GetGlyph(ga);
  window->SendMessage(kMsgSelectionChanged, 1, 0);
  EXPECT_EQ(window->StatusText(), "A (0041): 2 of 6253 glyphs selected");
  glyphA->AddUnicode(0x391);
  glyphA->AddUnicode(0x410);
  window->SendMessage(kMsgSelectionChanged, 1, 0);
  EXPECT_EQ(window->StatusText(), "A (0041, 0391, ...): 2 of 6253 glyphs selected");
  window->SendMessage(kMsgCommand + 33209, 0, 0);  // by glyph index
  EXPECT_EQ(font->cellKind, FONT::ckGlyphIndex);
  EXPECT_EQ(chart->CountSelected(), 2);
  EXPECT_TRUE(chart->IsSelected(font->CellToGlyphIndexReverse(ga)));
  EXPECT_TRUE(chart->IsSelected(font->CellToGlyphIndexReverse(gz)));
  EXPECT_EQ(chart->captionMode, 2);
  // The command state: checked under its kind.
  bool enabled = false, usesMark = false;
  uint16_t mark = 0;
  CCmdUI ui(33209, &enabled, &usesMark, &mark, nullptr);
  window->SendMessage(kMsgCommandState + 33209, 33209, reinterpret_cast<LPARAM>(&ui));
  EXPECT_TRUE(enabled);
  // Font Info runs the main frame's dialog: off while none is registered.
  CCmdUI fontInfo(33001, &enabled, &usesMark, &mark, nullptr);
  window->SendMessage(kMsgCommandState + 33001, 33001, reinterpret_cast<LPARAM>(&fontInfo));
  EXPECT_FALSE(enabled);
  RegisterFrameDialog(FrameDialogKind::kFontInfo, [](AFXHost*, FrameDialogRecord&) { return int32_t(900); });
  window->SendMessage(kMsgCommandState + 33001, 33001, reinterpret_cast<LPARAM>(&fontInfo));
  EXPECT_TRUE(enabled);

  int16_t rect[4] = {0, 0, 0, 0};
  ASSERT_NE(TheFontList().fontWindowRect, nullptr);
  EXPECT_TRUE(TheFontList().fontWindowRect(window->fontNumber, rect));
  EXPECT_LT(rect[0], rect[2]);
  EXPECT_FALSE(TheFontList().fontWindowRect(window->fontNumber + 1, rect));
}

// The main frame asks the font window for its selection: the command
// states, the selection set and a new metrics window's text follow it.
TEST_F(FontWindow, TheMainFrameSeesTheSelectedCells) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  // Test windows stand in for the metrics window; the font window is real.
  RegisterTestDocumentWindows();
  RegisterFontWindow();
  FCHART* window = OpenDejaVu(false);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(GetActiveMDIWindow(), window);
  CFontChart* chart = window->chart;
  FONT* font = window->GetFont();
  window->ClearCellSelection();
  EXPECT_EQ(frame->Query(16, 0), 0);
  const int32_t a = CellOfName(font, "A"), z = CellOfName(font, "z");
  chart->SetSelected(a, true);
  chart->SetSelected(z, true);
  EXPECT_EQ(frame->Query(16, 0), 2);
  const auto* bits = reinterpret_cast<const std::vector<uint32_t>*>(frame->Query(18, window->fontNumber));
  ASSERT_NE(bits, nullptr);
  EXPECT_TRUE(((*bits)[size_t(a / 32)] >> (a % 32)) & 1);
  EXPECT_TRUE(((*bits)[size_t(z / 32)] >> (z % 32)) & 1);

  AFXHost* metrics = frame->OnNewMetricsWindow();
  ASSERT_NE(metrics, nullptr);
  ASSERT_FALSE(TestDocumentWindows().empty());
  EXPECT_EQ(TestDocumentWindows().back()->text, "Az");
}

TEST(FontWindowTitle, ALongFolderShowsItsLastComponent) {
  FONT font(1);
  StrAssign(&font.info.full_name, "Sample Sans");
  StrAssign(&font.filePath, "/home/someone/projects/type/families/sample/Sample.kzd");
  EXPECT_EQ(FontWindowTitle(&font, 0), "Font - Sample Sans [/\xE2\x80\xA6/sample/Sample.kzd]");
  StrAssign(&font.filePath, "/tmp/Sample.kzd");
  EXPECT_EQ(FontWindowTitle(&font, 0), "Font - Sample Sans [/tmp/Sample.kzd]");
  StrAssign(&font.info.full_name, nullptr);
  StrAssign(&font.filePath, nullptr);
  EXPECT_EQ(FontWindowTitle(&font, 3), "Font - Untitled 3");
}

}  // namespace

namespace {

class FontWindowPair : public FontWindow {};

TEST_F(FontWindowPair, CellsDraggedToASecondFontWindowAreOfferedAsACopy) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FCHART* first = OpenDejaVu(false);
  ASSERT_NE(first, nullptr);
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  TheFontList().AddFont(font, (h.dir.path() / "second.kzd").c_str());
  TheFontList().SetCurrent(TheFontList().Count() - 1);
  ASSERT_NE(frame->OpenFontWindow(), nullptr);
  FCHART* second = LastWindow();
  ASSERT_NE(second, first);
  second->SetWindowPos(520, 80, 480, 400, 0);
  first->SetWindowPos(10, 80, 480, 400, 0);
  h.Run();
  CFontChart* from = first->chart;
  CFontChart* to = second->chart;
  from->SetTopRow(0);
  from->SetCurrentCell(40);
  from->AddRange(40, 42);
  first->SelectWindow();
  h.Run();
  // Press on a selected cell and move: the drag starts; over the second
  // window the target accepts it as a drop between fonts and shows where
  // the three cells would land.
  const Point press = CellPoint(from, 41, 10, 10);
  h.Mouse(vx::display::InputEvent::kMouseDown, press.h, press.v);
  h.Run();
  EXPECT_EQ(from->dragPress.pending, 1);
  const Point over = CellPoint(to, 70, 10, 10);
  h.Mouse(vx::display::InputEvent::kMouseMove, press.h + 5, press.v + 5);
  h.Run();
  EXPECT_EQ(from->dragging, 1);
  h.Mouse(vx::display::InputEvent::kMouseMove, over.h, over.v);
  h.Run();
  EXPECT_EQ(from->target, static_cast<AFXHost*>(to));
  EXPECT_EQ(from->accepted, 1);
  EXPECT_EQ(to->dropBetweenFonts, 1);
  EXPECT_EQ(to->dropSpan, 2);
  EXPECT_EQ(to->dropFirst, 69);  // the pressed cell was the second of three
  h.Mouse(vx::display::InputEvent::kMouseUp, over.h, over.v);
  h.Run();
  EXPECT_EQ(from->dragging, 0);
  EXPECT_EQ(to->dropSpan, -1);
  EXPECT_EQ(to->dragSource, static_cast<AFXHost*>(from));
  // The source keeps its selection.
  EXPECT_EQ(from->CountSelected(), 3);
}

TEST_F(FontWindowPair, AGlyphAScriptAddedShowsInTheOpenWindow) {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  TheFontList().AddFont(font, (h.dir.path() / "x.kzd").c_str());
  TheFontList().SetCurrent(0);
  ASSERT_NE(frame->OpenFontWindow(), nullptr);
  h.Run();
  FCHART* window = LastWindow();
  ASSERT_NE(window, nullptr);
  const int before = font->GlyphCount();
  const int g = font->NewGlyph("A", nullptr);
  font->GetGlyph(g)->AddUnicode(0x41);
  frame->OnScriptChangedFont(font);
  h.Run();
  EXPECT_EQ(font->GlyphCount(), before + 1);
  const int32_t cell = font->CellToGlyphIndexReverse(g);
  ASSERT_GE(cell, 0);
  EXPECT_LT(cell, window->chart->count);
  EXPECT_EQ(ChartCaptionText(font, cell, 0), "A");
  // Opening an empty cell makes its glyph, half an em wide.
  int32_t empty = 0;
  while (empty < 255 && font->CellToGlyphIndex(empty) >= 0) ++empty;
  window->SendMessage(kMsgOpenGlyphWindow, empty, 0);
  EXPECT_EQ(font->GlyphCount(), before + 2);
  const int made = font->CellToGlyphIndex(empty);
  ASSERT_GE(made, 0);
  EXPECT_EQ(PackedX(font->GetGlyph(made)->GetAdvance(0, nullptr)), 500);
}

}  // namespace

namespace {

TEST(CellGlyph, EmptyGlyphsAreHalfAnEmAndTemplatePicturesSpanTheirBox) {
  OPTIONS options;
  options.ChartStyle = 0x9F3;
  options.ChartGenerate = 0;
  options.ChartApplyTemplate = 0;
  // A 1000-unit font, encoding-mapped: half an em in every layer.
  FONT font(1);
  font.MapCellsByEncoding();
  int32_t empty = 0;
  while (empty < 255 && font.CellToGlyphIndex(empty) >= 0) ++empty;
  const int32_t g = CreateCellGlyph(&font, empty, kCellGlyphComposite, nullptr, options);
  ASSERT_GE(g, 0);
  EXPECT_EQ(PackedX(font.GetGlyph(g)->GetAdvance(0, nullptr)), 500);
  EXPECT_EQ(font.CellToGlyphIndex(empty), g);
  // Under the name test, an encoding cell without a name makes nothing.
  int32_t unnamed = 0;
  while (unnamed < 256 && (font.GetCellName(unnamed) || font.CellToGlyphIndex(unnamed) >= 0)) ++unnamed;
  if (unnamed < 256) {
    const int before = font.GlyphCount();
    EXPECT_EQ(CreateCellGlyph(&font, unnamed, kCellGlyphNeedsName, nullptr, options), -1);
    EXPECT_EQ(font.GlyphCount(), before);
  }
  EXPECT_EQ(CreateCellGlyph(nullptr, 0, 0, nullptr, options), -1);

  // A 2048-unit Unicode-mapped font with template pictures.
  if (!LoadTemplateFont() || !FindTemplateCell(0x41)) GTEST_SKIP() << "no template font";
  FONT big(1);
  big.info.SetUnitsPerEm(2048);
  big.MapCellsByUnicode(0, 255, nullptr);
  int32_t a = -1;
  for (int32_t cell = 0; cell <= big.lastCell && a < 0; ++cell)
    if (big.GetCellCode(cell) == 0x41) a = cell;
  ASSERT_GE(a, 0);
  options.ChartApplyTemplate = 1;
  options.ChartUseTemplate = 1;
  const int32_t t = CreateCellGlyph(&big, a, 0, nullptr, options);
  ASSERT_GE(t, 0);
  const GLYPH* glyph = big.GetGlyph(t);
  EXPECT_EQ(glyph->image.width, 24);
  EXPECT_EQ(glyph->image_rect[0], -341);
  EXPECT_EQ(glyph->image_rect[1], -426);
  EXPECT_EQ(glyph->image_rect[2], 1706);
  EXPECT_EQ(glyph->image_rect[3], 1621);
  EXPECT_EQ(PackedX(glyph->GetAdvance(0, nullptr)), 1024);  // half an em already set: kept
}

}  // namespace

namespace {

class FontWindowPlaceholders : public FontWindow {};

TEST_F(FontWindowPlaceholders, EmptyUnicodeCellsShowTheTemplatePicture) {
  if (!LoadTemplateFont() || !FindTemplateCell(0x41)) GTEST_SKIP() << "no template font";
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->ChartStyle = (o->ChartStyle | 2) & ~1;
  o->ChartUseTemplate = 1;
  o->ChartSampleSize = 2;
  auto* font = new FONT(1);
  font->MapCellsByUnicode(0, 255, nullptr);
  TheFontList().AddFont(font, (h.dir.path() / "empty.kzd").c_str());
  TheFontList().SetCurrent(0);
  ASSERT_NE(frame->OpenFontWindow(), nullptr);
  h.Run();
  FCHART* window = LastWindow();
  ASSERT_NE(window, nullptr);
  CFontChart* chart = window->chart;
  chart->SetCurrentCell(0);
  chart->EnsureVisible(0x41, 0x41);
  h.Run();
  int grey = 0, brush = 0;
  for (int y = 2; y < chart->cellHeight - 1; ++y)
    for (int x = 1; x < chart->cellWidth - 1; ++x) {
      const uint32_t p = CellPixel(chart, 0x41, x, y);
      grey += p == Rgb(96, 96, 96);
      brush += p == Rgb(215, 215, 220);
    }
  EXPECT_GT(grey, 20);
  EXPECT_GT(brush, 200);
}

}  // namespace
