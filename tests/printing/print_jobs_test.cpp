// The print jobs write PDF files that poppler reads back: page counts,
// each page's text, pixels of a rendered page; and the geometry, line and
// pair layouts behind them. Fonts are small: glyphs copied from DejaVu Sans.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "platform/qd/qd_text.h"
#include "printing/font_print.h"
#include "printing/glyph_print.h"
#include "printing/kerning_print.h"
#include "printing/preview_print.h"
#include "printing/sample_print.h"
#include "printing/text_print.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "support/app_harness.h"
#include "support/font_fixture.h"
#include "support/modal_answers.h"
#include "support/model_test_util.h"
#include "support/system_fonts.h"

namespace fs = std::filesystem;

namespace {

int PrintedPages(const fs::path& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PrintedText(const fs::path& pdf, int page) {
  return CommandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                       pdf.string() + "' - 2>/dev/null");
}

// A page rendered by poppler at `dpi`, as rows of RGB bytes.
struct PageImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[size_t(y * width + x) * 3]; }
  // White outside the page, so that a page of another size fails the
  // checks instead of reading past the image.
  int Grey(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    const uint8_t* p = At(x, y);
    return (p[0] + p[1] + p[2]) / 3;
  }
};

PageImage RenderPage(const fs::path& pdf, int page, int dpi) {
  const fs::path out = pdf.parent_path() / ("page" + std::to_string(page));
  // The page as PNG beside the dialog screenshots, to be looked at.
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CommandOutput("pdftoppm -png -r 100 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" +
                  pdf.string() + "' '" + (fs::path(folder) / ("print-" + name)).string() + "' 2>/dev/null");
  }
  CommandOutput("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
                " -singlefile '" + pdf.string() + "' '" + out.string() + "' 2>/dev/null");
  PageImage image;
  std::ifstream in(out.string() + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  if (magic != "P6" || image.width <= 0) return PageImage{};
  image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
  return image;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class PrintJobs : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    ASSERT_TRUE(h.Open(800, 600));
    InitQuickDrawFonts();
    h.Start(&frame);
    pdf = h.dir.path() / "job.pdf";
    if (!dejavu) {
      int code = 0;
      dejavu.reset(TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0));
    }
    ASSERT_TRUE(dejavu);
  }
  void TearDown() override {
    h.Close();
    FontTest::TearDown();
  }
  // Answers the next print dialog: Tab into each field, the page range when
  // given, the output file, Return.
  void AnswerPrint(const std::string& from = "", const std::string& to = "", const fs::path& file = {}) {
    h.Key(48);
    if (!from.empty()) h.Type(from);
    h.Key(48);
    if (!to.empty()) h.Type(to);
    h.Key(48);
    h.Type((file.empty() ? pdf : file).string());
    h.Key(36);
  }
  // A font of copies of DejaVu's glyphs, placed in the standard encoding's
  // cells.
  std::unique_ptr<FONT> SmallFont(const std::vector<const char*>& names) {
    auto font = std::make_unique<FONT>(1);
    for (const char* name : names) {
      int g = -1;
      dejavu->FindGlyphByName(name, &g, 1);
      GLYPH* copy = g >= 0 ? new GLYPH(*dejavu->GetGlyph(g)) : MakeGlyph(name);
      copy->ClearKerning();
      Fill(*font, {copy});
    }
    font->info.upm = uint16_t(dejavu->UnitsPerEm());
    font->masters.masters[0].ascender = font->info.upm * 76 / 100;
    font->masters.masters[0].descender = -font->info.upm * 24 / 100;
    StrFree(&font->info.font_name);
    font->info.font_name = StrDup("PrintTest-Regular");
    font->MapCellsByEncoding();
    return font;
  }
  // The font's kerning table, names and values only, through the print
  // dialog (pages `from` to `to` when given).
  bool PrintKerning(FONT* font, KerningPrintParams& record, CKerningPrint& job, const std::string& from = "",
                    const std::string& to = "") {
    record.font = font;
    record.flags = 0;
    job.params = &record;
    job.SetItemCount(1);
    AnswerPrint(from, to);
    return job.PrintWithDialog(&frame);
  }
  int G(const FONT& font, const char* name) {
    int g = -1;
    font.FindGlyphByName(name, &g, 1);
    return g;
  }

  static std::unique_ptr<FONT> dejavu;
  AppHarness h;
  AFXMainFrameWnd frame;
  fs::path pdf;
};

std::unique_ptr<FONT> PrintJobs::dejavu;

// A page 850 x 1100 with a 100 header and cells of 100 x 100 holds 8 columns
// and 10 rows: 81 items need 11 rows and 2 pages. No items: no pages.
TEST_F(PrintJobs, TheCellGridFollowsThePageGeometry) {
  CPrintChart job;
  job.SetPageRectForTest(RectLTRB(0, 0, 850, 1100));
  job.SetHeaderHeight(100);
  job.SetCellSize(100, 100);
  job.SetItemCount(81);
  job.Layout();
  EXPECT_EQ(job.Columns(), 8);
  EXPECT_EQ(job.RowsPerPage(), 10);
  EXPECT_EQ(job.RowsInAll(), 11);
  EXPECT_EQ(job.PageCount(), 2);
  // The print port's resolution: fonts and page at 1200 dots per inch.
  EXPECT_EQ(job.VerticalResolution(), 1200);
  int32_t count = 7;
  CPrintChart empty;
  EXPECT_EQ(empty.CountPages(&count), -50);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(empty.PageRect().right - empty.PageRect().left, 10200);  // Letter's 8.5 inches
}

// A job without pages shows neither the print dialog nor a message; a
// cancelled print dialog writes no file.
TEST_F(PrintJobs, NoPagesShowNothingAndCancelWritesNothing) {
  auto font = SmallFont({"A", "B"});
  KerningPrintParams record;
  record.font = font.get();
  bool modalRan = false;
  ModalAnswers answers(h);
  answers.Answer("", {53}, "", 0.2, [&] { modalRan = true; });
  const int32_t beeps = SysBeepCount();
  {
    CKerningPrint job;
    job.params = &record;
    job.SetItemCount(1);
    EXPECT_FALSE(job.PrintWithDialog(&frame));
  }
  EXPECT_FALSE(modalRan);
  EXPECT_EQ(SysBeepCount(), beeps);
  answers.Clear();

  AddKern(font->GetGlyph(0), 1, -50);
  CKerningPrint job;
  job.params = &record;
  job.SetItemCount(1);
  h.Key(53);  // Escape
  EXPECT_FALSE(job.PrintWithDialog(&frame));
  EXPECT_FALSE(fs::exists(pdf));
}

// The font table: pages as the geometry says, the captions read back, a
// glyph's cell inked and an empty cell's inner area grey, not black.
TEST_F(PrintJobs, TheFontTablePrintsCaptionsGlyphsAndGreyEmptyCells) {
  auto font = SmallFont({"A", "B", "C", "H", "O"});
  FontPrintParams record;
  record.font = font.get();
  record.columns = 8;
  record.flags = 2 | 4;
  record.captionMode = 0;
  CFontPrint job;
  job.params = &record;
  job.PrepareItems();
  EXPECT_EQ(job.FirstCell(), 64);
  AnswerPrint();
  ASSERT_TRUE(job.PrintPages(&frame));
  ASSERT_EQ(job.GetStatus(), 0);
  ASSERT_EQ(PrintedPages(pdf), job.PageCount());
  const std::string text = PrintedText(pdf, 1);
  for (const char* caption : {"VELTRAX FONT TABLE", "Font: PrintTest-Regular", "A", "B", "H", "***"})
    EXPECT_NE(text.find(caption), std::string::npos) << caption << "\n" << text;
  // The header's date and time, the minutes in two digits.
  EXPECT_TRUE(std::regex_search(text, std::regex("\\b[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} [0-9]{1,2}:[0-9]{2}\\b"))) << text;
  // The cells of A (65) and D (68, no glyph) in page pixels at 100 dpi.
  const PageImage page = RenderPage(pdf, 1, 100);
  ASSERT_GT(page.width, 0);
  auto cellBox = [&](int cell) {
    const int item = cell - job.FirstCell();
    const int w = job.PageRect().right - job.PageRect().left;
    const int cw = w / 8, top = job.PageRect().top + job.HeaderHeight(), left = job.PageRect().left;
    const int ch = cw + 2 * job.TinyHeight();
    const int x0 = left + (item % 8) * cw, y0 = top + (item / 8) * ch;
    const double k = 100.0 / 1200;
    return std::array<int, 4>{int(x0 * k), int(y0 * k), int((x0 + cw) * k), int((y0 + ch) * k)};
  };
  const auto a = cellBox(65);
  int dark = 0;
  for (int y = a[1] + 2; y < a[3] - 2; ++y)
    for (int x = a[0] + 2; x < a[2] - 2; ++x) dark += page.Grey(x, y) < 80;
  EXPECT_GT(dark, 40) << "the A is inked";
  const auto d = cellBox(68);
  const int grey = page.Grey((d[0] + d[2]) / 2, (d[1] + d[3]) / 2);
  EXPECT_NEAR(grey, 230, 6);
}

// The glyph list: name, index, Unicode values of four and six digits,
// "Width" alone for a glyph without contours.
TEST_F(PrintJobs, TheGlyphListStatesEachGlyph) {
  auto font = SmallFont({"A", "space"});
  font->GetGlyph(0)->ResetUnicodes();
  font->GetGlyph(0)->AddUnicode(0x41);
  font->GetGlyph(0)->AddUnicode(0x1F600);
  FontPrintParams record;
  record.font = font.get();
  record.flags = 1;
  CFontPrint job;
  job.params = &record;
  job.PrepareItems();
  EXPECT_EQ(job.ItemCount(), 2);
  AnswerPrint();
  ASSERT_TRUE(job.PrintPages(&frame));
  ASSERT_EQ(PrintedPages(pdf), 1);
  const std::string text = PrintedText(pdf, 1);
  const int spaceWidth = int(int16_t(font->GetGlyph(1)->GetAdvance(0, nullptr) & 0xFFFF));
  for (const std::string& line : {std::string("VELTRAX GLYPH LIST"), std::string("Index: 0, Unicode: 0041 01F600"),
                                  std::string("Index: 1, Unicode: 0020"), std::string("Nodes: 0, Contours: 0"),
                                  "Width: " + std::to_string(spaceWidth), std::string("LSB: ")})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // Only the selected cells' glyphs: the list of one.
  record.flags = 1 | 8;
  record.cellSelection = std::vector<uint32_t>(9, 0);
  record.cellSelection[2] |= 1u << 0;  // cell 64 has no glyph
  record.cellSelection[2] |= 1u << 1;  // cell 65: A
  CFontPrint selected;
  selected.params = &record;
  selected.PrepareItems();
  EXPECT_EQ(selected.ItemCount(), 1);
}

// Kerning: pages of two columns, the header's pair count after the filter,
// filter 2 keeps pairs of selected glyphs only, sort 2 puts pairs of class
// members last.
TEST_F(PrintJobs, TheKerningTableSplitsColumnsFiltersAndSorts) {
  auto font = SmallFont({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
  for (int i = 0; i < 100; ++i) AddKern(font->GetGlyph(i / 10), i % 10, 5000 + i);
  KerningPrintParams record;
  CKerningPrint job;
  ASSERT_TRUE(PrintKerning(font.get(), record, job));
  ASSERT_EQ(job.GetStatus(), 0);
  const int perPage = 2 * job.LinesPerColumn();
  ASSERT_LT(perPage, 100);
  ASSERT_EQ(PrintedPages(pdf), (100 + perPage - 1) / perPage);
  const std::string one = PrintedText(pdf, 1), two = PrintedText(pdf, 2);
  EXPECT_NE(one.find("Total pairs to print: 100"), std::string::npos) << one;
  int onFirst = 0, onSecond = 0;
  for (int i = 0; i < 100; ++i) {
    onFirst += one.find(std::to_string(5000 + i)) != std::string::npos;
    onSecond += two.find(std::to_string(5000 + i)) != std::string::npos;
  }
  EXPECT_EQ(onFirst, perPage);
  EXPECT_EQ(onSecond, std::min(100 - perPage, perPage));

  // Filter 2 with only A selected: the pair A-A.
  std::vector<uint32_t> onlyA{1u};
  record.selection = &onlyA;
  record.filter = 2;
  CKerningPrint filtered;
  filtered.params = &record;
  int32_t count = 0;
  filtered.SetItemCount(1);
  ASSERT_EQ(filtered.CountPages(&count), 0);
  ASSERT_EQ(filtered.Pairs().size(), 1u);
  EXPECT_EQ(filtered.Pairs()[0].left, 0);
  EXPECT_EQ(filtered.Pairs()[0].right, 0);

  // Sort 2: B is a member of the left class keyed by A; its pairs go last,
  // each group by value.
  font->AddClass("_A: A' B");
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  flags.data[0].left = 1;
  font->SetClassFlags(flags);
  record.selection = nullptr;
  record.filter = 0;
  record.sort = 2;
  CKerningPrint sorted;
  sorted.params = &record;
  ASSERT_EQ(sorted.CountPages(&count), 0);
  const auto& pairs = sorted.Pairs();
  ASSERT_EQ(pairs.size(), 100u);
  for (size_t i = 0; i < 90; ++i) EXPECT_NE(pairs[i].left, 1) << i;
  for (size_t i = 90; i < 100; ++i) EXPECT_EQ(pairs[i].left, 1) << i;
  for (size_t i = 1; i < 90; ++i) EXPECT_LE(pairs[i - 1].value, pairs[i].value);
  EXPECT_EQ(pairs[0].left, 0);  // A, the class's key glyph
  EXPECT_EQ(pairs[0].leftClass, 0);
  EXPECT_EQ(pairs[15].leftClass, -1);
  EXPECT_EQ(pairs[5].classFlags, 0);
  EXPECT_EQ(pairs[95].classFlags, 4);
}

// A real font's kerning: NimbusSans with its AFM. Every pair of the AFM
// whose glyphs the font holds is counted in the header, and each line of
// the first two pages, read back by poppler and by Ghostscript, names an
// AFM pair with the AFM's value.
TEST_F(PrintJobs, TheKerningTableOfNimbusSansHoldsItsAfmPairs) {
  const fs::path t1 = kUrwBase35 / "NimbusSans-Regular.t1", afm = kUrwBase35 / "NimbusSans-Regular.afm";
  int code = 0;
  std::unique_ptr<FONT> font(TheFontList().ReadFontFile(t1.string().c_str(), &code, 0, 0));
  ASSERT_TRUE(font) << code;
  std::map<std::pair<std::string, std::string>, int> afmPairs;
  std::ifstream in(afm);
  for (std::string line; std::getline(in, line);) {
    char left[64], right[64];
    int value = 0;
    if (std::sscanf(line.c_str(), "KPX %63s %63s %d", left, right, &value) == 3 && G(*font, left) >= 0 &&
        G(*font, right) >= 0)
      afmPairs[{left, right}] = value;
  }
  ASSERT_GT(afmPairs.size(), 2000u);

  KerningPrintParams record;
  CKerningPrint job;
  ASSERT_TRUE(PrintKerning(font.get(), record, job, "1", "2"));
  ASSERT_EQ(job.GetStatus(), 0);
  EXPECT_EQ(job.Pairs().size(), afmPairs.size());
  ASSERT_EQ(PrintedPages(pdf), 2);
  const int perPage = 2 * job.LinesPerColumn();
  for (int page = 1; page <= 2; ++page) {
    const std::string poppler = PrintedText(pdf, page);
    const std::string ghostscript =
        CommandOutput("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -dFirstPage=" + std::to_string(page) +
                      " -dLastPage=" + std::to_string(page) + " -sOutputFile=- '" + pdf.string() + "' 2>/dev/null");
    EXPECT_NE(poppler.find("Total pairs to print: " + std::to_string(afmPairs.size())), std::string::npos) << poppler;
    for (const std::string* text : {&poppler, &ghostscript}) {
      // Lines of one or two columns of "left right value".
      int pairs = 0, wrong = 0;
      std::istringstream lines(*text);
      for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (w.size() != 3 && w.size() != 6) continue;
        for (size_t i = 0; i < w.size(); i += 3) {
          char* end = nullptr;
          const long value = std::strtol(w[i + 2].c_str(), &end, 10);
          if (*end) continue;
          auto it = afmPairs.find({w[i], w[i + 1]});
          ++pairs;
          wrong += it == afmPairs.end() || it->second != value;
        }
      }
      EXPECT_EQ(pairs, perPage) << "page " << page << (text == &poppler ? " (poppler)" : " (Ghostscript)");
      EXPECT_EQ(wrong, 0) << *text;
    }
  }
}

// The text sample: a text of three pages prints different lines on each
// page, in order, none lost; a range of 2-3 prints those pages' own lines.
TEST_F(PrintJobs, TheTextSamplePrintsEachPagesOwnLines) {
  TEXTPRINTPARAMS record;
  for (int i = 1; i <= 150; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "Line %03d of the sample\r\n", i);
    record.text += line;
  }
  record.size = 24;
  std::snprintf(record.fontName, sizeof record.fontName, "DejaVu Sans");
  std::snprintf(record.displayName, sizeof record.displayName, "Sans");
  CTextPrint job;
  job.params = &record;
  job.SetItemCount(1);
  EXPECT_EQ(job.GetJobTitle(), "VX Text-Sans");
  AnswerPrint();
  ASSERT_TRUE(job.PrintWithDialog(&frame));
  ASSERT_EQ(job.GetStatus(), 0);
  const int pages = PrintedPages(pdf);
  ASSERT_GE(pages, 3);
  EXPECT_EQ(job.Lines().size(), 150u);
  int next = 1;
  std::vector<std::string> pageTexts;
  for (int p = 1; p <= pages; ++p) {
    pageTexts.push_back(PrintedText(pdf, p));
    const std::string& text = pageTexts.back();
    EXPECT_NE(text.find("VELTRAX FONT TEST"), std::string::npos);
    EXPECT_NE(text.find("Size: 24 points"), std::string::npos);
    size_t at = 0;
    for (;; ++next) {
      char line[32];
      std::snprintf(line, sizeof line, "Line %03d", next);
      const size_t found = text.find(line, at);
      if (found == std::string::npos) break;
      at = found;
    }
  }
  EXPECT_EQ(next, 151) << "every line once, in order";
  EXPECT_NE(CommandOutput("pdfinfo '" + pdf.string() + "'").find("VX Text-Sans"), std::string::npos);

  // Pages 2 and 3 alone: the same lines as pages 2 and 3 of the whole.
  const fs::path range = h.dir.path() / "range.pdf";
  CTextPrint part;
  part.params = &record;
  part.SetItemCount(1);
  AnswerPrint("2", "3", range);
  ASSERT_TRUE(part.PrintWithDialog(&frame));
  ASSERT_EQ(PrintedPages(range), 2);
  for (int p = 0; p < 2; ++p) {
    const std::string text = PrintedText(range, p + 1);
    const std::string& whole = pageTexts[size_t(p + 1)];
    const size_t first = whole.find("Line "), mine = text.find("Line ");
    ASSERT_NE(mine, std::string::npos);
    EXPECT_EQ(text.substr(mine, 8), whole.substr(first, 8));
  }
}

// Line breaking: blanks, words wider than the page, CR LF and LF CR as one
// break, a text over 1,023 bytes laid out whole, UTF-8 never split.
TEST_F(PrintJobs, TextLinesBreakAtBlanksAndCharacterBoundaries) {
  TEXTPRINTPARAMS record;
  record.size = 72;
  std::snprintf(record.fontName, sizeof record.fontName, "DejaVu Sans");
  CTextPrint job;
  job.params = &record;
  job.SetItemCount(1);
  int32_t count = 0;
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // empty: only checked for boundaries
  };
  const std::string word(40, 'W');
  std::string accents;
  for (int i = 0; i < 60; ++i) accents += "\xC3\xA9";  // é
  const Case cases[] = {
      {"one line", {"one line"}},
      {"a\r\nb\n\rc\nd", {"a", "b", "c", "d"}},
      {"short words that go on and on past the edge", {}},
      {word, {}},
      {accents, {}},
  };
  for (const Case& c : cases) {
    record.text = c.text;
    ASSERT_EQ(job.CountPages(&count), 0);
    std::vector<std::string> lines;
    std::string joined;
    for (const TEXTLINERECORD& r : job.Lines()) {
      lines.push_back(c.text.substr(size_t(r.start), size_t(r.length)));
      EXPECT_GT(r.length, 0);
      // No line starts inside a character.
      EXPECT_NE(uint8_t(c.text[size_t(r.start)]) & 0xC0, 0x80) << c.text;
      joined += lines.back();
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
    }
    if (c.text.find(' ') == std::string::npos && c.text.find('\n') == std::string::npos) {
      EXPECT_GT(lines.size(), 1u) << c.text;
      EXPECT_EQ(joined, c.text);  // nothing lost
    }
  }
  // Over 1,023 bytes: every word laid out on as many pages as it takes.
  record.text.clear();
  for (int i = 0; i < 400; ++i) record.text += "word" + std::to_string(i) + " ";
  ASSERT_GT(record.text.size(), 1023u);
  ASSERT_EQ(job.CountPages(&count), 0);
  EXPECT_GT(count, 1);
  const TEXTLINERECORD& last = job.Lines().back();
  EXPECT_NE(record.text.substr(size_t(last.start), size_t(last.length)).find("word399"), std::string::npos);
}

// The font waterfall's 39 sizes all print their labels; the glyph waterfall
// keeps to one page.
TEST_F(PrintJobs, TheWaterfallsPrintEverySize) {
  auto font = SmallFont({"H", "a", "m", "b", "u", "r", "g"});
  SamplePrintParams record;
  record.font = font.get();
  std::snprintf(record.sizes, sizeof record.sizes, "5-36, 38, 40, 42, 48, 56, 64, 72");
  record.text = "Hamburg";
  record.flags = 2 | 4 | 1;
  CSamplePrint job;
  job.params = &record;
  job.SetItemCount(1);
  AnswerPrint();
  ASSERT_TRUE(job.PrintWithDialog(&frame));
  ASSERT_EQ(job.GetStatus(), 0);
  ASSERT_EQ(job.Sizes().size(), 39u);
  const int pages = PrintedPages(pdf);
  ASSERT_GT(pages, 1);
  std::string all;
  for (int p = 1; p <= pages; ++p) all += PrintedText(pdf, p);
  for (uint8_t s : job.Sizes()) EXPECT_GE(Occurrences(all, std::to_string(s) + "."), 1u) << int(s);
  EXPECT_NE(all.find("Sizes: 5-36, 38"), std::string::npos);

  record.flags = 0;
  record.glyph = G(*font, "H");
  CSamplePrint glyphs;
  glyphs.params = &record;
  glyphs.SetItemCount(1);
  int32_t count = 0;
  ASSERT_EQ(glyphs.CountPages(&count), 0);
  EXPECT_EQ(count, 1);
}

// Glyph pages: three names, three pages, each headed by its glyph; the
// window's area is mapped whole onto the page at one scale.
TEST_F(PrintJobs, GlyphPagesShowTheirGlyphsAndTheWindowArea) {
  auto font = SmallFont({"A", "B", "O"});
  GlyphPrintParams record;
  record.font = font.get();
  record.stringMode = 1;
  record.string = "/A/B/O";
  record.printArea[0] = -100, record.printArea[1] = -500, record.printArea[2] = 1700, record.printArea[3] = 2000;
  CGlyphPrint job;
  job.params = &record;
  job.SetItemCount(1);
  AnswerPrint();
  ASSERT_TRUE(job.PrintWithDialog(&frame));
  ASSERT_EQ(PrintedPages(pdf), 3);
  const char* names[] = {"Glyph: A", "Glyph: B", "Glyph: O"};
  for (int p = 0; p < 3; ++p) {
    const std::string text = PrintedText(pdf, p + 1);
    EXPECT_NE(text.find(names[p]), std::string::npos) << text;
    for (int q = 0; q < 3; ++q)
      if (q != p) {
        EXPECT_EQ(text.find(names[q]), std::string::npos);
      }
  }
  // The O is inked on page 3.
  const PageImage page = RenderPage(pdf, 3, 50);
  ASSERT_GT(page.width, 0);
  const VIEWMAP& view = job.PageView();
  const double k = 50.0 / 1200;
  int dark = 0;
  for (int y = int(view.ToDeviceY(2000) * k); y < int(view.ToDeviceY(-500) * k); ++y)
    for (int x = int(view.ToDeviceX(-100) * k); x < int(view.ToDeviceX(1700) * k); ++x) dark += page.Grey(x, y) < 80;
  EXPECT_GT(dark, 100);

  // The window's area: its whole width or height fills the target at one
  // scale, nothing cut.
  record.stringMode = 0;
  record.glyph = G(*font, "A");
  record.areaFlags = 513;
  const int32_t area[4] = {0, 0, 2000, 1000};
  std::copy(area, area + 4, record.windowArea);
  std::copy(area, area + 4, record.printArea);
  CGlyphPrint window;
  window.params = &record;
  window.SetItemCount(1);
  const fs::path second = h.dir.path() / "window.pdf";
  AnswerPrint("", "", second);
  ASSERT_TRUE(window.PrintWithDialog(&frame));
  const VIEWMAP& map = window.PageView();
  EXPECT_DOUBLE_EQ(map.scaleX, -map.scaleY);
  const int32_t width = map.ToDeviceX(2000) - map.ToDeviceX(0);
  const int32_t pageWidth = window.PageRect().right - window.PageRect().left;
  EXPECT_NEAR(width, pageWidth, 2);
}

// The glyph page's construction: node coordinates as text, and the dashed
// metric lines down the advance, only with their option bits.
TEST_F(PrintJobs, GlyphPagesDrawTheChosenDecorations) {
  auto font = SmallFont({"O"});
  const GLYPH* o = font->GetGlyph(G(*font, "O"));
  ASSERT_NE(o, nullptr);
  const int32_t advance = int32_t(int16_t(o->GetAdvance(0, nullptr) & 0xFFFF));
  char label[32];
  std::snprintf(label, sizeof label, "%d, %d", o->GetNode(1)->X(0, 0, 1), o->GetNode(1)->Y(0, 0, 1));
  struct Printed {
    std::string text;
    int darkness = 0;  // along the advance line, above the baseline
  };
  auto print = [&](uint32_t options, const fs::path& file) {
    GlyphPrintParams record;
    record.font = font.get();
    record.glyph = G(*font, "O");
    record.options = options;
    record.printArea[0] = -100, record.printArea[1] = -500, record.printArea[2] = 1700, record.printArea[3] = 2000;
    CGlyphPrint job;
    job.params = &record;
    job.SetItemCount(1);
    AnswerPrint("", "", file);
    Printed out;
    EXPECT_TRUE(job.PrintWithDialog(&frame));
    out.text = PrintedText(file, 1);
    const PageImage page = RenderPage(file, 1, 150);
    const double k = 150.0 / 1200;
    const VIEWMAP& view = job.PageView();
    const int x = int(view.ToDeviceX(advance) * k);
    for (int y = int(view.ToDeviceY(1400) * k); y < int(view.ToDeviceY(100) * k); ++y)
      for (int dx = -1; dx <= 1; ++dx) out.darkness += 255 - page.Grey(x + dx, y);
    return out;
  };
  const Printed plain = print(0, h.dir.path() / "plain.pdf");
  const Printed marked = print(0x1 | 0x800 | 0x4000000, h.dir.path() / "marked.pdf");
  EXPECT_EQ(plain.text.find(label), std::string::npos);
  EXPECT_NE(marked.text.find(label), std::string::npos) << marked.text;
  EXPECT_LT(plain.darkness, 255);
  EXPECT_GT(marked.darkness, plain.darkness + 20 * 255) << marked.darkness;
}

// A cancel while the pages are made ends quietly without a file; a failure
// the page loop showed is not shown a second time.
TEST_F(PrintJobs, ACancelEndsQuietlyAndAFailureShowsOnce) {
  struct StoppingJob : CGlyphPrint {
    void DrawPageBody(const LONGRECT& b) override {
      CGlyphPrint::DrawPageBody(b);
      if (cancel)
        status_ = kPMCancel;
      else
        throw 1;
    }
    bool cancel = true;
  };
  auto font = SmallFont({"A"});
  GlyphPrintParams record;
  record.font = font.get();
  record.glyph = 0;
  record.printArea[2] = record.printArea[3] = 1000;
  for (bool cancel : {true, false}) {
    StoppingJob job;
    job.cancel = cancel;
    job.params = &record;
    job.SetItemCount(1);
    AnswerPrint();
    if (!cancel) h.Key(36);  // answers the one message
    const int32_t beeps = SysBeepCount();
    EXPECT_TRUE(job.PrintWithDialog(&frame));
    EXPECT_EQ(SysBeepCount() - beeps, cancel ? 0 : 1) << cancel;
    EXPECT_FALSE(fs::exists(pdf));
  }
}

// A border chosen in the dialog frames the page.
TEST_F(PrintJobs, ABorderFramesEachPage) {
  auto font = SmallFont({"A"});
  GlyphPrintParams record;
  record.font = font.get();
  record.glyph = 0;
  record.printArea[0] = 0, record.printArea[1] = -500, record.printArea[2] = 1600, record.printArea[3] = 1800;
  for (bool border : {false, true}) {
    CGlyphPrint job;
    job.params = &record;
    job.SetItemCount(1);
    job.Settings().border = border;
    AnswerPrint();
    ASSERT_TRUE(job.PrintWithDialog(&frame));
    const PageImage page = RenderPage(pdf, 1, 144);
    ASSERT_GT(page.width, 0);
    // The frame's left edge, a quarter inch in, half way down.
    int darkest = 255;
    for (int x = 34; x <= 38; ++x) darkest = std::min(darkest, page.Grey(x, page.height / 2));
    if (border)
      EXPECT_LT(darkest, 160);
    else
      EXPECT_GT(darkest, 250);
  }
}

// The font sample: a long text wraps onto more lines; kerning values are
// boxed only with both the kerning and the show-kerning bits.
TEST_F(PrintJobs, TheFontSampleWrapsAndBoxesKerningWithBothBits) {
  auto font = SmallFont({"A", "V", "W"});
  AddKern(font->GetGlyph(0), 1, -987);
  PreviewPrintParams record;
  record.font = font.get();
  record.pointSize = 72;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "AVW";
  record.text = text.c_str();
  for (uint32_t bits : {0u, 1u, 2u, 3u}) {
    record.flags = 0x40 | bits;
    CPreviewPrint job;
    job.params = &record;
    job.SetItemCount(1);
    AnswerPrint();
    ASSERT_TRUE(job.PrintWithDialog(&frame));
    ASSERT_EQ(job.GetStatus(), 0);
    EXPECT_EQ(job.Items().size(), 120u);
    const std::string page = PrintedText(pdf, 1);
    EXPECT_EQ(page.find("-987") != std::string::npos, bits == 3) << bits;
    if (bits == 3) {
      // The lines break at the right edge: A glyph's ink on three lines
      // at least, below one another.
      const PageImage image = RenderPage(pdf, 1, 30);
      ASSERT_GT(image.width, 0);
      int inkedRows = 0;
      for (int y = 0; y < image.height; ++y) {
        bool ink = false;
        for (int x = image.width / 3; x < image.width * 2 / 3 && !ink; ++x) ink = image.Grey(x, y) < 60;
        inkedRows += ink;
      }
      EXPECT_GT(inkedRows, 3 * 20);  // three lines of glyphs 72 points (30 pixels) high
    }
  }
}

// Wrapped lines of the font sample end at blanks: a word that would pass
// the right edge starts the next line whole; only a word longer than a
// line is broken, before the glyph that would pass the edge.
TEST_F(PrintJobs, TheFontSampleWrapsBetweenWords) {
  auto font = SmallFont({"A", "V", "W", "space"});
  PreviewPrintParams record;
  record.font = font.get();
  record.pointSize = 72;
  record.flags = 0x40;
  std::string text;
  for (const char* word : {"AVW", "A", "VWAVW", "AV", "WWAVA", "V", "AVWAVWA", "AW"})
    for (int i = 0; i < 3; ++i) text += std::string(word) + " ";
  text += std::string(60, 'W');  // longer than a line
  record.text = text.c_str();
  CPreviewPrint job;
  job.params = &record;
  job.SetItemCount(1);
  AnswerPrint();
  ASSERT_TRUE(job.PrintWithDialog(&frame));
  ASSERT_EQ(job.GetStatus(), 0);
  const std::vector<PREVIEWPRINTITEM>& items = job.Items();
  ASSERT_EQ(items.size(), text.size());
  const size_t longWord = text.size() - 60;
  int32_t lines = 1, insideLongWord = 0;
  for (size_t i = 1; i < items.size(); ++i) {
    if (!items[i].newLine) continue;
    ++lines;
    if (i > longWord)
      ++insideLongWord;
    else
      EXPECT_EQ(text[i - 1], ' ') << "a line starts inside a word at " << i;
  }
  EXPECT_GE(lines, 6);
  EXPECT_GE(insideLongWord, 2);
  // The page shows them inside its margins: no ink right of the header's
  // black caption bar, which spans the page's printed width.
  const PageImage image = RenderPage(pdf, 1, 30);
  int bar = -1, right = -1;
  for (int y = 0; y < image.height && bar < 0; ++y) {
    int dark = 0;
    for (int x = 0; x < image.width; ++x)
      if (image.Grey(x, y) < 60) ++dark, right = x;
    if (dark > image.width / 2) bar = y;
  }
  ASSERT_GE(bar, 0);
  int ink = 0, beyond = 0;
  for (int y = bar + 1; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.Grey(x, y) < 60) ++ink, beyond += x > right + 1;
  EXPECT_GT(ink, 1000);
  EXPECT_EQ(beyond, 0);
}

// A glyph drawn with overlap removal, which the screen fills antialiased,
// is a filled shape on the printed page.
TEST_F(PrintJobs, AGlyphFilledAntialiasedOnScreenIsFilledOnThePage) {
  auto font = SmallFont({"O"});
  GlyphPrintParams record;
  record.font = font.get();
  record.glyph = 0;
  record.printArea[0] = 0, record.printArea[1] = -200, record.printArea[2] = 1400, record.printArea[3] = 1000;
  struct OverlapJob : CGlyphPrint {
    void DrawPageBody(const LONGRECT& b) override {
      GlyphPrintParams& p = *static_cast<GlyphPrintParams*>(params);
      VIEWMAP view;
      view.scaleX = 4;
      view.scaleY = -4;
      view.originX = b.left;
      view.originY = b.top + 4000;
      DRAWPARAMS dp(0, nullptr, 0, &view);
      GLYPHREF ref(p.font->GetGlyph(0));
      DrawGlyphForPrint(&ref, &dp, &DC(), kNoPen, nullptr, p.font, 0, kFillNoOutline | kFillRemoveOverlap);
      box = RectLTRB(b.left, b.top, b.left + 4 * 1400, b.top + 4000);
    }
    LONGRECT box;
  } job;
  job.params = &record;
  job.SetItemCount(1);
  AnswerPrint();
  ASSERT_TRUE(job.PrintWithDialog(&frame));
  const PageImage page = RenderPage(pdf, 1, 50);
  ASSERT_GT(page.width, 0);
  const double k = 50.0 / 1200;
  int dark = 0;
  for (int y = int(job.box.top * k); y < int(job.box.bottom * k); ++y)
    for (int x = int(job.box.left * k); x < int(job.box.right * k); ++x) dark += page.Grey(x, y) < 80;
  EXPECT_GT(dark, 200);
}

}  // namespace
