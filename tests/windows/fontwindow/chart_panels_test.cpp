// The font window's panels on DejaVu Sans: the cell-size buttons stop at
// the smallest and largest size, the header panel's caption list turns
// captions on and off, a new encoding keeps the same glyphs selected
// while their cells move, and a code page without sub-pages hides their
// list; a screenshot of each placement.
#include "windows/fontwindow/chart_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <set>
#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/help_tags.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_document_window.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/save_encoding_dialog.h"
#include "windows/fontwindow/symbols_dialog.h"

namespace fs = std::filesystem;

namespace {

class ChartPanels : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    for (Step& s : steps)
      if (s.timer) RemoveEventLoopTimer(s.timer);
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  FCHART* Open(bool expanded) {
    OPTIONS* o = AfxGetOptions();
    if (!o || !fs::exists(kDejaVuSansFile)) return nullptr;
    o->ChartSampleSize = 2;
    o->ChartStyle &= ~1;
    o->FontExpanded = expanded ? 1 : 0;
    if (frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    h.Run();
    FCHART* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) found = f;
    return found;
  }
  static int32_t CellOf(FONT* font, const char* name) {
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    return index >= 0 ? font->CellToGlyphIndexReverse(index) : -1;
  }
  static std::set<int32_t> SelectedGlyphs(FCHART* window) {
    std::set<int32_t> glyphs;
    for (int32_t cell = 0; cell < window->chart->count; ++cell)
      if (window->chart->IsSelected(cell)) glyphs.insert(window->GetFont()->CellToGlyphIndex(cell));
    return glyphs;
  }
  // Runs once inside the next modal loop.
  struct Step {
    std::function<void()> run;
    EventLoopTimerRef timer = nullptr;
    bool ran = false;
  };
  static void RunStep(EventLoopTimerRef, void* data) {
    auto* step = static_cast<Step*>(data);
    if (step->ran) return;
    step->ran = true;
    UpdateAndPresent();
    step->run();
  }
  void Then(std::function<void()> run) {
    steps.push_back(Step{std::move(run)});
    AllowTestEventClock(1.0);
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, RunStep, &steps.back(), &steps.back().timer);
  }
  std::list<Step> steps;
  void Shot(const char* name) {
    h.Run();
    const fs::path png = h.dir.path() / name;
    ASSERT_TRUE(h.screen->Screenshot(png.string()));
    if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT_DIR"))
      fs::copy_file(png, fs::path(keep) / name, fs::copy_options::overwrite_existing);
  }
};

TEST_F(ChartPanels, TheSizeButtonsStopAtTheSmallestAndLargestCells) {
  FCHART* window = Open(true);
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  CFontBottomDlg* panel = window->bottomPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsWindowVisible());
  EXPECT_FALSE(window->headerPanel->IsWindowVisible());
  CFontChart* chart = window->chart;
  struct Case {
    int32_t from;
    int32_t button;
    int32_t expected;
  };
  for (const Case& c : {Case{2, kLargerCellsID, 3}, Case{2, kSmallerCellsID, 1}, Case{6, kLargerCellsID, 6},
                        Case{0, kSmallerCellsID, 0}, Case{1, kSmallerCellsID, 0}, Case{5, kLargerCellsID, 6}}) {
    SCOPED_TRACE(c.from);
    panel->SetCellSize(c.from);
    ASSERT_EQ(chart->sizeIndex, c.from);
    panel->SendMessage(kMsgControlNotify + uint32_t(c.button), 0, 0);
    EXPECT_EQ(chart->sizeIndex, c.expected);
    EXPECT_EQ(chart->pictureWidth, ChartPictureSize(c.expected));
    EXPECT_EQ(chart->cellWidth, ChartPictureSize(c.expected) + 5);
    EXPECT_EQ(AfxGetOptions()->ChartSampleSize, c.expected);
    EXPECT_EQ(panel->sizeList.GetCurSel(), c.expected);
  }
  // The button itself, clicked.
  panel->SetCellSize(3);
  h.Run();
  const Point larger = PaneGlobalPoint(panel->FindChildPane(kLargerCellsID), 8, 8);
  h.Click(larger.h, larger.v);
  h.Run();
  EXPECT_EQ(chart->sizeIndex, 4);
  // An index outside the seven sizes changes nothing.
  panel->SetCellSize(7);
  panel->SetCellSize(-1);
  EXPECT_EQ(chart->sizeIndex, 4);
  panel->SetCellSize(2);
  // The caption pop-up: "hexadecimal" while captions are off turns them
  // on and the rows grow.
  const int32_t rowHeight = chart->cellHeight;
  panel->captionList.SetCurSel(8);
  panel->SendMessage(kMsgControlNotify + kCaptionPopupID, 0, 0);
  EXPECT_EQ(chart->captionsShown, 1);
  EXPECT_EQ(chart->captionMode, 7);
  EXPECT_GT(chart->cellHeight, rowHeight);
  Shot("font_window_bottom_panel.png");
}

// The bottom panel's row fits the panel: at the window's default width
// the pop-ups give up width so that the last one ends inside the panel;
// in a wide window they keep the widths of the layout.
TEST_F(ChartPanels, TheBottomRowEndsInsideThePanel) {
  FCHART* window = Open(true);
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  CFontBottomDlg* panel = window->bottomPanel;
  auto frameOf = [&](int32_t id) {
    Rect r{};
    if (LPane* pane = panel->FindChildPane(id)) pane->CalcPortFrameRect(r);
    return r;
  };
  auto widthOf = [&](int32_t id) { return frameOf(id).right - frameOf(id).left; };
  Rect window0;
  window->GetWindowRect(&window0);
  for (int32_t grow : {0, 400}) {
    SCOPED_TRACE(grow);
    if (grow) window->SetWindowPos(0, 0, window0.right - window0.left + grow, window0.bottom - window0.top, 1);
    h.Run();
    Rect inside;
    panel->GetPane()->CalcPortFrameRect(inside);
    ASSERT_GT(inside.right - inside.left, 300);
    const Rect mode = frameOf(kMappingModePopupID);
    EXPECT_LE(mode.right, inside.right);
    EXPECT_GT(mode.left, frameOf(kMappingListID).right);
    EXPECT_GT(frameOf(kMappingListID).left, frameOf(kCaptionPopupID).right);
    EXPECT_GE(widthOf(kMappingModePopupID), 70);
    if (grow) {
      EXPECT_EQ(widthOf(kMappingListID), 200);
      EXPECT_EQ(widthOf(kMappingModePopupID), 130);
    }
  }
  Shot("font_window_bottom_row_wide.png");
}

TEST_F(ChartPanels, TheHeaderCaptionListTurnsCaptionsOnAndOff) {
  FCHART* window = Open(false);
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  CFontChartLocalDlg* panel = window->headerPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsWindowVisible());
  CFontChart* chart = window->chart;
  ASSERT_EQ(chart->captionsShown, 0);
  const int32_t rowHeight = chart->cellHeight;
  // Item 3 is caption mode 2 (the glyph index).
  panel->captionList.SetCurSel(3);
  panel->SendMessage(kMsgControlNotify + kCaptionListID, 0, 0);
  EXPECT_EQ(chart->captionsShown, 1);
  EXPECT_EQ(chart->captionMode, 2);
  EXPECT_GT(chart->cellHeight, rowHeight);
  EXPECT_EQ(window->bottomPanel->captionList.GetCurSel(), 3);
  Shot("font_window_header_panel.png");
  // Item 0: no captions, and the full panel marks "none".
  panel->captionList.SetCurSel(0);
  panel->SendMessage(kMsgControlNotify + kCaptionListID, 0, 0);
  EXPECT_EQ(chart->captionsShown, 0);
  EXPECT_EQ(chart->cellHeight, rowHeight);
  EXPECT_EQ(window->bottomPanel->captionList.GetCurSel(), 0);
  // Return in the panel does not close it.
  panel->SendMessage(kMsgCommand + 900, 0, 0);
  panel->SendMessage(kMsgCommand + 901, 0, 0);
  h.Run();
  EXPECT_TRUE(panel->IsWindowVisible());
  // The expand button swaps the panels.
  window->ToggleExpanded();
  h.Run();
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_TRUE(window->bottomPanel->IsWindowVisible());
}

// A new mapping tells the main frame which font changed, and the main frame
// passes it on to the other windows of that font.
TEST_F(ChartPanels, ANewMappingReachesTheFontsOtherWindows) {
  FCHART* window = Open(false);
  if (!window) GTEST_SKIP() << "DejaVu Sans is not installed";
  auto* glyph = new TestDocumentWindow(frame.get(), kGlyphWindowKind);
  glyph->fontIndex = 0;
  glyph->CreateMDI("g", 0x10000000u, Rect{40, 40, 300, 300}, frame.get(), kDocumentWindowID);
  for (const int32_t kind : {int32_t(FONT::ckEncoding), int32_t(FONT::ckCodePage)}) {
    SCOPED_TRACE(kind);
    glyph->log.clear();
    window->SetMappingKind(kind);
    h.Run();
    bool told = false;
    for (const TestDocumentWindow::Received& r : glyph->log)
      told |= r.message == kMsgFontChanged && int32_t(r.wParam) == 0 && r.lParam == 4;
    EXPECT_TRUE(told);
  }
  glyph->DestroyWindow();
}

TEST_F(ChartPanels, ANewEncodingKeepsTheSameGlyphsSelected) {
  FCHART* window = Open(false);
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  FONT* font = window->GetFont();
  window->bottomPanel->SetMappingMode(0);
  ASSERT_EQ(font->cellKind, FONT::ckEncoding);
  // The list: the font's own encoding, then the library's.
  const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
  ASSERT_EQ(window->headerPanel->mappingList.GetCount(), records.count + 1);
  int32_t standard = -1, roman = -1;
  for (int i = 0; i < records.count; ++i) {
    if (std::strstr(records.data[i].name, "Standard")) standard = i + 1;
    if (std::strstr(records.data[i].name, "Roman")) roman = i + 1;
  }
  if (standard < 0 || roman < 0) GTEST_SKIP() << "no standard or Mac Roman encoding";
  window->ChooseMappingItem(standard);
  // "Adieresis" is outside the standard encoding and at 0x80 in Mac Roman.
  const int32_t a = CellOf(font, "A"), umlaut = CellOf(font, "Adieresis");
  ASSERT_GE(a, 0);
  ASSERT_GE(umlaut, 256);
  window->chart->SetCurrentCell(a);
  window->chart->SetSelected(umlaut, true);
  const std::set<int32_t> before = SelectedGlyphs(window);
  ASSERT_EQ(before.size(), 2u);
  // Chosen in the header panel's list, as a person chooses it.
  window->headerPanel->mappingList.SetCurSel(roman);
  window->headerPanel->SendMessage(kMsgControlNotify + kMappingListID, 0, 0);
  EXPECT_EQ(CellOf(font, "Adieresis"), 0x80);
  EXPECT_EQ(SelectedGlyphs(window), before);
  EXPECT_TRUE(window->chart->IsSelected(window->chart->currentCell));
  EXPECT_EQ(window->CurrentMappingItem(), roman);
  EXPECT_EQ(window->bottomPanel->mappingList.GetCurSel(), roman);
  // By glyph index the list is off; back to names it takes the font's
  // encoding again.
  window->bottomPanel->SetMappingMode(3);
  EXPECT_FALSE(window->headerPanel->mappingList.IsWindowEnabled());
  EXPECT_EQ(SelectedGlyphs(window), before);
  window->bottomPanel->SetMappingMode(0);
  EXPECT_EQ(CellOf(font, "Adieresis"), 0x80);
}

TEST_F(ChartPanels, CodePagesMapTheFirst256CellsAndHideAnEmptySubPageList) {
  FCHART* window = Open(true);
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  FONT* font = window->GetFont();
  window->bottomPanel->SetMappingMode(2);
  ASSERT_EQ(font->cellKind, FONT::ckCodePage);
  ASSERT_GT(CodePageCount(), 0);
  int32_t single = -1;
  for (int i = 0; i < CodePageCount() && single < 0; ++i)
    if (CodePageAt(i)->pages.count == 0) single = i;
  ASSERT_GE(single, 0);
  window->ChooseMappingItem(single);
  EXPECT_FALSE(window->bottomPanel->subPageList.IsWindowVisible());
  // Code 0x41 of any code page is "A".
  EXPECT_EQ(font->CellToGlyphIndex(0x41), font->FindGlyphByUnicode(0x41));
  EXPECT_EQ(font->GetCellCode(0x41), 0x41u);
  // Unicode ranges: the chosen block's codes.
  window->bottomPanel->SetMappingMode(1);
  ASSERT_EQ(font->cellKind, FONT::ckUnicodeRange);
  const EXARRAY<UNICODERANGE>& ranges = UnicodeRanges();
  int32_t greek = -1;
  for (int i = 0; i < ranges.count && greek < 0; ++i)
    if (ranges.data[i].first == 0x370) greek = i;
  ASSERT_GE(greek, 0);
  window->ChooseMappingItem(greek);
  EXPECT_EQ(font->GetCellCode(0), 0x370u);
  EXPECT_EQ(window->CurrentMappingItem(), greek);
  Shot("font_window_code_pages.png");
}

// Script captions are asked for each cell painted: they count the cells
// a paint draws.
int gCaptionCalls = 0;
bool CountingCaption(FONT*, int32_t, std::string* text) {
  ++gCaptionCalls;
  *text = "x";
  return true;
}

TEST_F(ChartPanels, AnUpdatePaintsOnlyTheCellsItTouches) {
  FCHART* window = Open(false);
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  CFontChart* chart = window->chart;
  chart->ShowCaptions(true);
  window->SetCaptionMode(10);
  SetChartCaptionHook(CountingCaption);
  chart->SetTopRow(0);
  h.Run();
  ASSERT_GT(chart->visibleRows, 3);
  // One cell changed: that cell, and the neighbours above and to the right
  // whose frame lines reach into it.
  gCaptionCalls = 0;
  chart->InvalidateCell(chart->columns + 2);
  h.Run();
  EXPECT_GE(gCaptionCalls, 1);
  EXPECT_LE(gCaptionCalls, 4);
  // One row down: the rows uncovered at the bottom (and the row whose
  // frame reaches into them), not the rows whose pixels moved up.
  gCaptionCalls = 0;
  chart->OnVScroll(1, 0);
  h.Run();
  EXPECT_EQ(chart->topRow, 1);
  EXPECT_GE(gCaptionCalls, chart->columns);
  EXPECT_LE(gCaptionCalls, 3 * chart->columns);
  EXPECT_LT(gCaptionCalls, chart->visibleRows * chart->columns);
  SetChartCaptionHook(nullptr);
}

TEST_F(ChartPanels, AMultiByteCodePageShowsItsSubPages) {
  const std::string path = h.dir.Write("double.cpg",
                                       "%%VELTRAX CODEPAGE: 932; Test Double Byte\n"
                                       "0x41 0x0041\n0x8140 0x3000\n0x8141 0x3001\n0x8240 0xFF10\n");
  ASSERT_EQ(LoadCodePageFiles({path}), 1);
  ASSERT_EQ(CodePageCount(), 1);
  FCHART* window = Open(true);
  if (!window) {
    FreeCodePages();
    GTEST_SKIP() << "no DejaVu Sans";
  }
  FONT* font = window->GetFont();
  window->bottomPanel->SetMappingMode(2);
  window->ChooseMappingItem(0);
  CComboBox& pages = window->bottomPanel->subPageList;
  EXPECT_TRUE(pages.IsWindowVisible());
  ASSERT_EQ(pages.GetCount(), 3);
  CRefString text;
  pages.GetLBText(1, text);
  EXPECT_STREQ(text.c_str(), "81");
  EXPECT_EQ(font->GetCellCode(0x41), 0x41u);
  // Sub-page 81: its codes fill the cells.
  pages.SetCurSel(1);
  window->bottomPanel->SendMessage(kMsgControlNotify + kSubPageListID, 0, 0);
  EXPECT_EQ(font->GetCellCode(0x40), 0x3000u);
  EXPECT_EQ(font->GetCellCode(0x41), 0x3001u);
  pages.SetCurSel(0);
  window->bottomPanel->SendMessage(kMsgControlNotify + kSubPageListID, 0, 0);
  EXPECT_EQ(font->GetCellCode(0x41), 0x41u);
  // The code pages are the test's: the window maps by index before they go.
  window->bottomPanel->SetMappingMode(3);
  h.Run();
  FreeCodePages();
}

TEST_F(ChartPanels, ARunOverSeveralRowsIsOutlinedAsOnePolygon) {
  FCHART* window = Open(false);
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  CFontChart* chart = window->chart;
  chart->SetTopRow(0);
  h.Run();
  const int32_t w = chart->cellWidth, ht = chart->cellHeight, columns = chart->columns;
  ASSERT_GT(columns, 6);
  auto black = [&](int x, int y) {
    const Point p = PaneGlobalPoint(chart->GetPane(), x, y);
    return (h.PixelAt(p.h, p.v) & 0xFFFFFF) == 0;
  };
  // From the third cell of the first row to the second of the third row.
  chart->FrameSelectedRun(2, 2 * columns + 1);
  UpdateAndPresent();
  EXPECT_TRUE(black(0, ht + ht / 2));      // the left edge of the middle row
  EXPECT_FALSE(black(0, ht / 2));          // not beside the first row's first cells
  EXPECT_TRUE(black(2 * w + 1, ht / 2));   // the first cell's left edge
  EXPECT_TRUE(black(columns * w - 5, 0));  // the top edge reaches the row's end
  EXPECT_FALSE(black(w / 2, 0));           // but not over the first cells
  EXPECT_FALSE(black(5 * w + 10, ht));     // no frame between the rows inside the run
  EXPECT_TRUE(black(w / 2, 3 * ht));       // the bottom edge under the last row's cells
  EXPECT_FALSE(black(4 * w, 3 * ht));      // which ends at the last cell
  chart->Invalidate();
  h.Run();
}

// An empty cell's placeholder: the template picture or the character in
// the placeholder font, on a Unicode-mapped font and, through its
// encoding's names, on an encoding-mapped one.
TEST_F(ChartPanels, EmptyCellsShowTheirCharacterFromTheTemplateOrASystemFont) {
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->ChartStyle = (o->ChartStyle | 2) & ~1;
  o->ChartSampleSize = 2;
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  TheFontList().AddFont(font, (h.dir.path() / "empty.kzd").c_str());
  TheFontList().SetCurrent(0);
  ASSERT_NE(frame->OpenFontWindow(), nullptr);
  h.Run();
  FCHART* window = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* f = dynamic_cast<FCHART*>(w)) window = f;
  ASSERT_NE(window, nullptr);
  CFontChart* chart = window->chart;
  struct Case {
    int32_t kind;
    int32_t useTemplate;
  };
  for (const Case& c : {Case{FONT::ckEncoding, 0}, Case{FONT::ckEncoding, 1}, Case{FONT::ckUnicodeRange, 0}}) {
    SCOPED_TRACE(c.kind * 10 + c.useTemplate);
    o->ChartUseTemplate = c.useTemplate;
    window->SetMappingKind(c.kind);
    const int32_t cell = c.kind == FONT::ckEncoding ? 0x41 : int32_t(font->lastCell >= 0x41 ? 0x41 : 0);
    ASSERT_EQ(font->CellToGlyphIndex(cell), -1);
    chart->SetCurrentCell(0);
    chart->EnsureVisible(cell, cell);
    chart->Invalidate();
    h.Run();
    int ink = 0, brush = 0;
    Rect r;
    chart->GetCellRect(cell, &r);
    for (int y = 2; y < chart->cellHeight - 1; ++y)
      for (int x = 1; x < chart->cellWidth - 1; ++x) {
        const Point p = PaneGlobalPoint(chart->GetPane(), r.left + x, r.top + y);
        const uint32_t pixel = h.PixelAt(p.h, p.v) & 0xFFFFFF;
        ink += ((pixel >> 16) & 0xFF) < 180 && ((pixel >> 8) & 0xFF) < 180;
        brush += pixel == 0xD7D7DC;
      }
    EXPECT_GT(ink, 15);
    EXPECT_GT(brush, 200);
  }
}

TEST_F(ChartPanels, TheNamesDialogListsTheNamesAndAnswersEachButton) {
  // Reading past the end of a name list grows it with empty records.
  NAMELIST grown;
  EXPECT_EQ(*grown.GetAt(5), nullptr);
  EXPECT_EQ(grown.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grown.data[i], nullptr);
  {
    NAMELIST empty;
    CSymbolsInFontDlg d(frame.get(), nullptr, &empty);
    Then([&] {
      EXPECT_EQ(d.list.GetCount(), 0);
      h.Key(36);
    });
    EXPECT_EQ(d.DoModal(), 900);
  }
  CRefString a("Adieresis"), b("uni0430");
  NAMELIST names;
  for (CRefString* name : {&a, &b}) names.Append(&name, 1);
  {
    CSymbolsInFontDlg d(frame.get(), nullptr, &names, kMissingGlyphsLayout);
    Then([&] {
      ASSERT_EQ(d.list.GetCount(), 2);
      CRefString second;
      d.list.GetText(1, second);
      EXPECT_STREQ(second.c_str(), "uni0430");
      Shot("names_dialog.png");
      AFXHost* third = d.GetDlgItem(7);
      ASSERT_NE(third, nullptr);
      const Point p = PaneGlobalPoint(third->GetPane(), 10, 8);
      h.Click(p.h, p.v);
    });
    EXPECT_EQ(d.DoModal(), 7);
  }
  {
    CSymbolsInFontDlg d(frame.get(), "IDSD_GLYPH_NAMES_TITLE", &names);
    Then([&] { h.Key(53); });
    EXPECT_EQ(d.DoModal(), 901);
  }
  // The strings stay with the caller.
  EXPECT_STREQ(names.data[0]->c_str(), "Adieresis");
  {
    CNewCharWarning warning(frame.get());
    Then([&] {
      Shot("new_character.png");
      h.Key(36);
    });
    EXPECT_EQ(warning.DoModal(), 900);
    EXPECT_EQ(CNewCharWarning::CheckValue(), 1);
  }
}

// The save dialog of encodings, its steps run from its start; the name
// field's text can be replaced by bytes a field never holds.
class ScriptedEncodingDialog : public CSaveEncodingDialog {
 public:
  using CSaveEncodingDialog::CSaveEncodingDialog;
  std::function<void(LWindow*)> onStart;
  const char* forcedText = nullptr;
  void GetItemText(int32_t item, CRefString& text) override {
    if (forcedText && item == kEncodingNameField) {
      text = forcedText;
      return;
    }
    CSaveEncodingDialog::GetItemText(item, text);
  }
  void OnStarted(NavCBRecPtr params) override {
    CSaveEncodingDialog::OnStarted(params);
    if (onStart) onStart(LWindow::FetchWindowObject(params->window));
  }
};

class SaveEncodingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Open(1024, 768));
    h.Start(&frame);
  }
  void TearDown() override { h.Close(); }
  AppHarness h;
  AFXMainFrameWnd frame;
  TempDir files;
};

TEST_F(SaveEncodingDialog, AWrongNameShowsTheWarningOnceAndCannotBeSaved) {
  ScriptedEncodingDialog d("enc", 0, nullptr, &frame);
  d.initialFolder = files.path().string();
  d.encodingName = "My Encoding";
  d.onStart = [&](LWindow* w) {
    ASSERT_NE(w, nullptr);
    LPane* save = w->FindPaneByID(900);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(d.CheckName());
    EXPECT_TRUE(save->IsEnabled());
    // Bytes that are not UTF-8: the tag shows once and Save is off.
    d.forcedText = "Latin\xFF\xFE";
    EXPECT_TRUE(d.CheckName());
    const WindowRef tag = HMGetTagWindow();
    EXPECT_NE(tag, nullptr);
    if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT_DIR")) {
      UpdateAndPresent();
      h.screen->Screenshot((std::filesystem::path(keep) / "save_encoding.png").string());
    }
    EXPECT_TRUE(d.CheckName());
    EXPECT_EQ(HMGetTagWindow(), tag);
    EXPECT_FALSE(save->IsEnabled());
    // Corrected: the tag goes and Save is back.
    d.forcedText = nullptr;
    d.SetItemText(kEncodingNameField, "Latin \xC3\xA9t\xC3\xA9");
    EXPECT_FALSE(d.CheckName());
    EXPECT_EQ(HMGetTagWindow(), nullptr);
    EXPECT_TRUE(save->IsEnabled());
    // No name: nothing to save either.
    d.SetItemText(kEncodingNameField, "");
    d.CheckName();
    EXPECT_FALSE(save->IsEnabled());
    d.SetItemText(kEncodingNameField, "Latin \xC3\xA9t\xC3\xA9");
    d.CheckName();
    const Point p = PaneGlobalPoint(save, 10, 10);
    h.Click(p.h, p.v);
  };
  EXPECT_EQ(d.DoModal(), 900);
  EXPECT_STREQ(d.encodingName.c_str(), "Latin \xC3\xA9t\xC3\xA9");
  EXPECT_FALSE(EncodingNameWarningShown());
  EXPECT_EQ(std::filesystem::path(d.GetPathName()).extension(), ".enc");
  h.Finish();
}

}  // namespace
