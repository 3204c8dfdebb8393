// Print jobs write PDF files that poppler reads: page counts, each page's
// text, the page range cut to the job's count, the low-memory stop and a
// file that cannot be written; and the print dialog driven by keys.
#include "framework/print_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "platform/qd/pattern.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/modal_answers.h"
#include "support/model_test_util.h"

namespace {

int PdfPages(const std::filesystem::path& pdf) {
  std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  return CommandOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() +
                       "' - 2>/dev/null");
}

// A job of `count` pages; page n says "Page n" in both text routines'
// ways and frames a box.
class TextJob : public CPMSupport {
 public:
  explicit TextJob(uint32_t count) : count_(count) {}
  void DrawPage(uint32_t page) override {
    drawn.push_back(page);
    if (throwOn == page) throw 1;
    Rect box{50, 50, 100, 300};
    FrameRect(&box);
    std::string text = "Page " + std::to_string(page);
    MoveTo(72, 90);
    DrawText(text.data(), 0, int16_t(text.size()));
    MoveTo(72, 200);
    const char* roman = "Caf\x8E";  // Mac Roman e-acute
    DrawText(roman, 0, 4);
  }
  OSStatus GetPageCount(uint32_t* count) override {
    *count = count_;
    return 0;
  }
  std::vector<uint32_t> drawn;
  uint32_t throwOn = 0;

 private:
  uint32_t count_;
};

uint64_t LowMemory() { return 10485759; }
uint64_t EnoughMemory() { return 10485760; }
uint64_t UnknownMemory() { return 0; }

class PrintSupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Open(800, 600));
    InitQuickDrawFonts();
    h.Start(&frame);
    pdf = h.dir.path() / "job.pdf";
  }
  void TearDown() override {
    CPMSupport::SetMemoryProbe(nullptr);
    h.Close();
  }
  AppHarness h;
  AFXMainFrameWnd frame;
  std::filesystem::path pdf;
};

TEST_F(PrintSupportTest, ATwoPageJobWritesAPdfWithEachPagesText) {
  TextJob job(2);
  job.Settings().outputPath = pdf.string();
  EXPECT_EQ(job.Print(), 0);
  EXPECT_EQ(job.drawn, (std::vector<uint32_t>{1, 2}));
  ASSERT_EQ(PdfPages(pdf), 2);
  std::string one = PdfPageText(pdf, 1), two = PdfPageText(pdf, 2);
  EXPECT_NE(one.find("Page 1"), std::string::npos) << one;
  EXPECT_NE(two.find("Page 2"), std::string::npos) << two;
  EXPECT_EQ(one.find("Page 2"), std::string::npos);
  // Text in the application's encoding comes out as its characters.
  EXPECT_NE(one.find("Caf\xC3\xA9"), std::string::npos) << one;
  // The page is the job's page rectangle (Letter, portrait).
  EXPECT_NE(CommandOutput("pdfinfo '" + pdf.string() + "'").find("612 x 792"), std::string::npos);
}

TEST_F(PrintSupportTest, ARangeBeyondTheCountPrintsUpToTheCount) {
  TextJob job(3);
  job.Settings().firstPage = 2;
  job.Settings().lastPage = 9;
  job.Settings().outputPath = pdf.string();
  EXPECT_EQ(job.Print(), 0);
  EXPECT_EQ(job.drawn, (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(job.Settings().lastPage, 3u);
  EXPECT_EQ(PdfPages(pdf), 2);
  EXPECT_NE(PdfPageText(pdf, 1).find("Page 2"), std::string::npos);
}

// At or below 10,485,759 bytes the job stops before drawing; one byte more
// goes on, and an unknown reading never stops it. A stopped or failed job
// leaves the earlier file of that name as it was.
TEST_F(PrintSupportTest, LowMemoryAndAFailingPageStopTheJobAndKeepTheOldFile) {
  WriteAll(pdf, "earlier");
  CPMSupport::SetMemoryProbe(LowMemory);
  {
    TextJob job(2);
    job.Settings().outputPath = pdf.string();
    h.Key(36);  // Return answers the error message
    EXPECT_EQ(job.Print(), kPMGeneralError);
    EXPECT_TRUE(job.drawn.empty());
    EXPECT_EQ(ReadAll(pdf), "earlier");
  }
  {
    TextJob job(2);
    job.throwOn = 2;
    CPMSupport::SetMemoryProbe(EnoughMemory);
    job.Settings().outputPath = pdf.string();
    h.Key(36);
    EXPECT_EQ(job.Print(), kPMGeneralError);
    EXPECT_EQ(job.drawn, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(ReadAll(pdf), "earlier");
  }
  for (auto probe : {EnoughMemory, UnknownMemory}) {
    CPMSupport::SetMemoryProbe(probe);
    TextJob job(1);
    job.Settings().outputPath = pdf.string();
    EXPECT_EQ(job.Print(), 0);
    EXPECT_EQ(PdfPages(pdf), 1);
  }
}

TEST_F(PrintSupportTest, AnUnwritableOrOverlongPathIsRefusedWithAMessage) {
  for (std::string path : {(h.dir.path() / "missing" / "job.pdf").string(), std::string(), std::string(5000, 'a')}) {
    TextJob job(1);
    job.Settings().outputPath = path;
    int32_t beeps = SysBeepCount();
    h.Key(36);
    EXPECT_EQ(job.Print(), kPMNoSuchFile) << path.size();
    EXPECT_GT(SysBeepCount(), beeps);  // the message box was shown
    EXPECT_TRUE(job.drawn.empty());
  }
}

// The dialog offers pages 1 to the count; typed pages and file go into the
// settings; Escape cancels with 128.
TEST_F(PrintSupportTest, ThePrintDialogTakesPagesPaperAndFile) {
  TextJob job(5);
  // Focus: the first field, then Tab through the fields.
  h.Key(48);
  h.Type("2");
  h.Key(48);
  h.Type("4");
  h.Key(48);
  h.Type(pdf.string());
  h.Key(36);
  EXPECT_EQ(job.PrintDialog(&frame), 0);
  EXPECT_EQ(job.Settings().firstPage, 2u);
  EXPECT_EQ(job.Settings().lastPage, 4u);
  EXPECT_EQ(job.Settings().outputPath, pdf.string());
  EXPECT_EQ(job.Settings().paperName, "Letter");
  EXPECT_EQ(job.Print(), 0);
  EXPECT_EQ(job.drawn, (std::vector<uint32_t>{2, 3, 4}));

  TextJob other(5);
  h.Key(53);
  EXPECT_EQ(other.PrintDialog(&frame), kPMCancel);
  h.Finish();
}

// Choose... takes a path typed into the save dialog (its stem selected,
// so the extension stays); the Border box turns the border on.
TEST_F(PrintSupportTest, ChooseSetsTheOutputFileAndTheBorderBoxTheBorder) {
  TextJob job(1);
  const std::filesystem::path chosen = h.dir.path() / "chosen.pdf";
  ModalAnswers answers(h);
  answers.Answer("print-dialog-choose.png", {}, "", 0.2, [&] {
    AFXDialog* dialog = AfxOpenDialogs().empty() ? nullptr : AfxOpenDialogs().back();
    ASSERT_NE(dialog, nullptr);
    auto click = [&](int32_t id) {
      LPane* pane = dialog->FindChildPane(id);
      ASSERT_NE(pane, nullptr) << id;
      Rect r;
      pane->CalcPortFrameRect(r);
      Point at{int16_t(r.top + 6), int16_t(r.left + 6)};
      pane->PortToGlobalPoint(at);
      h.Click(at.h, at.v);
    };
    click(16);  // Choose...
    h.Type((h.dir.path() / "chosen").string());
    h.Key(36);
    click(15);  // Border
    h.Key(36);
  });
  EXPECT_EQ(job.PrintDialog(&frame), 0);
  EXPECT_EQ(job.Settings().outputPath, chosen.string());
  EXPECT_TRUE(job.Settings().border);
  h.Finish();
}

// Colours and patterns print as they fill on screen: an RGB pattern in its
// colour, a grey pattern grey (not solid black); a chosen border frames the
// page.
class PatternJob : public CPMSupport {
 public:
  void DrawPage(uint32_t) override {
    Rect colour{100, 100, 300, 300}, grey{100, 350, 300, 550};
    PixPatHandle pp = NewPixPat();
    const RGBColor blue{0x2000, 0x4000, 0xE000};
    MakeRGBPat(pp, &blue);
    FillCRect(&colour, pp);
    DisposePixPat(pp);
    FillRect(&grey, &kGrayPattern);
  }
  OSStatus GetPageCount(uint32_t* count) override {
    *count = 1;
    return 0;
  }
};

TEST_F(PrintSupportTest, PatternsAndColoursPrintAsTheyFillAndABorderFramesThePage) {
  for (bool border : {false, true}) {
    PatternJob job;
    job.Settings().outputPath = pdf.string();
    job.Settings().border = border;
    ASSERT_EQ(job.Print(), 0);
    const std::filesystem::path ppm = h.dir.path() / "page";
    CommandOutput("pdftoppm -r 72 -singlefile '" + pdf.string() + "' '" + ppm.string() + "'");
    const std::string image = ReadAll(ppm.string() + ".ppm");
    // "P6\n612 792\n255\n", then RGB rows.
    const size_t data = image.find("255\n") + 4;
    ASSERT_GT(image.size(), data + 612 * 792 * 3 - 1);
    auto pixel = [&](int x, int y, int c) { return uint8_t(image[data + size_t(y * 612 + x) * 3 + size_t(c)]); };
    EXPECT_NEAR(pixel(200, 200, 0), 0x20, 3);
    EXPECT_NEAR(pixel(200, 200, 2), 0xE0, 3);
    int sum = 0;
    for (int y = 190; y < 210; ++y)
      for (int x = 440; x < 460; ++x) sum += pixel(x, y, 1);
    const int grey = sum / 400;
    EXPECT_GT(grey, 60);
    EXPECT_LT(grey, 200);
    const int edge = std::min({pixel(17, 400, 0), pixel(18, 400, 0), pixel(19, 400, 0)});
    if (border)
      EXPECT_LT(edge, 200);
    else
      EXPECT_EQ(edge, 255);
  }
}

}  // namespace
