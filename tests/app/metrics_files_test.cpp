// Metrics files written and read by the main frame: the AFM of a URW Type 1
// font agrees with URW's own AFM (widths and kerning pairs, read by
// fontTools), a PFM survives being read back and written again, and a save
// or read that does nothing says so.
#include "formats/metrics/metrics_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/metrics_import_dialogs.h"
#include "app/dialogs/save_metrics_dialog.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/mm_design_fixture.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "support/pane_points.h"
#include "support/test_document_window.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kUrwType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const fs::path kUrwAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

std::function<void(LWindow*)>& FilePanelClick() {
  static std::function<void(LWindow*)> click;
  return click;
}

std::vector<std::string>& MetricsMessages() {
  static std::vector<std::string> shown;
  return shown;
}
void RecordMetricsMessage(const std::string& message, const std::string& detail) {
  MetricsMessages().push_back(message + " | " + detail);
}

// Widths by glyph name and kerning pairs of an AFM file, as fontTools reads
// them, one line each, sorted. The .notdef glyph is left out: our AFM files
// do not list it.
std::string AfmSummary(const fs::path& afm) {
  const char* script =
      "import sys\n"
      "from fontTools import afmLib\n"
      "a = afmLib.AFM(sys.argv[1])\n"
      "lines = ['W %s %d' % (n, a[n][1]) for n in a.chars() if n != '.notdef']\n"
      "lines += ['K %s %s %d' % (l, r, v) for (l, r), v in a._kerning.items()]\n"
      "print('\\n'.join(sorted(lines)))\n";
  std::string out;
  EXPECT_EQ(RunStatus({"/usr/bin/python3", "-c", script, afm.string()}, &out), 0) << out;
  return out;
}

class MetricsFiles : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    RegisterTestDocumentWindows();
    MetricsMessages().clear();
    TheAppDialogsState().messageShown = RecordMetricsMessage;
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    TheAppDialogsState().messageShown = nullptr;
    ResetFrameObjects();
    ResetFontList();
  }
  // Runs the Save Metrics panel for the current font in master 0: picks
  // the pop-up's item `format` (1-based; 0 keeps the proposal), clicks the
  // INF box when asked, then Save. Answers the pop-up's item at the start.
  int32_t SaveThroughPanel(int32_t format, bool clickInf) {
    static int32_t chosen, shown;
    static bool click;
    chosen = format, click = clickInf, shown = 0;
    TheAppDialogsState().filePanelStarted = [](LWindow* w) {
      auto* popup = dynamic_cast<LControl*>(w->FindPaneByID(CSaveMetricsDialog::kFormatPopup));
      auto* inf = dynamic_cast<LControl*>(w->FindPaneByID(CSaveMetricsDialog::kInfBox));
      auto* save = dynamic_cast<LControl*>(w->FindPaneByID(900));
      if (!popup || !inf || !save) return;
      shown = popup->GetValue();
      if (chosen) popup->SetValue(chosen);
      if (click) inf->SimulateHotSpotClick(1);
      save->SimulateHotSpotClick(1);
    };
    frame->SaveMetrics(0);
    TheAppDialogsState().filePanelStarted = nullptr;
    return shown;
  }
  bool OpenUrw() {
    const fs::path copy = h.dir.path() / kUrwType1.filename();
    fs::copy_file(kUrwType1, copy);
    fs::copy_file(kUrwAfm, h.dir.path() / kUrwAfm.filename());
    return frame->OpenDocument(copy.c_str(), 0, -1) == 1 && TheFontList().Count() == 1;
  }
};

TEST_F(MetricsFiles, TheAfmOfAUrwFontAgreesWithUrwsOwnAndAPfmRoundTrips) {
  if (!fs::exists(kUrwType1) || !fs::exists(kUrwAfm)) GTEST_SKIP() << "no URW Type 1 fonts";
  ASSERT_TRUE(OpenUrw());
  const fs::path afm = h.dir.path() / "out" / "Sans.afm";
  fs::create_directories(afm.parent_path());
  ASSERT_TRUE(frame->WriteMetricsFile(0, afm.string(), 0, true));
  EXPECT_TRUE(fs::exists(h.dir.path() / "out" / "Sans.inf"));
  const std::string ours = AfmSummary(afm), theirs = AfmSummary(kUrwAfm);
  EXPECT_GT(theirs.size(), 1000u);
  // Compared whole; on a difference only the sizes are shown.
  EXPECT_TRUE(ours == theirs) << ours.size() << " bytes against " << theirs.size();
  // A PFM (which keeps the widths and pairs of one code page) read back
  // into the font writes the same PFM again. (The first PFM of a font
  // opened from Type 1 lacks the lowercase ascent and descent, which the
  // import fills in; the round trip starts from an imported PFM.)
  const fs::path pfm = h.dir.path() / "out" / "Sans.pfm", again = h.dir.path() / "again" / "Sans.pfm";
  fs::create_directories(again.parent_path());
  fs::remove(afm);
  ASSERT_TRUE(frame->WriteMetricsFile(0, pfm.string(), 0, false));
  ASSERT_TRUE(frame->ReadMetricsFile(0, pfm.string(), 0));
  ASSERT_TRUE(frame->WriteMetricsFile(0, pfm.string(), 0, false));
  ASSERT_TRUE(frame->ReadMetricsFile(0, pfm.string(), 0));
  ASSERT_TRUE(frame->WriteMetricsFile(0, again.string(), 0, false));
  EXPECT_TRUE(ReadAll(again) == ReadAll(pfm));
  EXPECT_TRUE(MetricsMessages().empty());
}

TEST_F(MetricsFiles, ASaveOrReadThatDoesNothingSaysSo) {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  TheFontList().AddFont(font, nullptr);
  const fs::path folder = h.dir.path();
  struct Case {
    std::string path;
    const char* detail;
  };
  const Case cases[] = {
      {(folder / "x.txt").string(), "ends in no metrics extension"},
      {(folder / "x.mmm").string(), "two or more masters"},
      {(folder / "x.AMM").string(), "two or more masters"},
      {(folder / "missing" / "x.afm").string(), "cannot be written"},
  };
  for (const Case& c : cases) {
    MetricsMessages().clear();
    EXPECT_FALSE(frame->WriteMetricsFile(0, c.path, 0, false)) << c.path;
    ASSERT_EQ(MetricsMessages().size(), 1u) << c.path;
    EXPECT_NE(MetricsMessages()[0].find(c.detail), std::string::npos) << MetricsMessages()[0];
  }
  EXPECT_FALSE(fs::exists(folder / "x.mmm"));
  MetricsMessages().clear();
  EXPECT_FALSE(frame->ReadMetricsFile(0, (folder / "none.afm").string(), 0));
  ASSERT_EQ(MetricsMessages().size(), 1u);
  WriteAll(folder / "bad.afm", "not metrics at all\n");
  MetricsMessages().clear();
  EXPECT_FALSE(frame->ReadMetricsFile(0, (folder / "bad.afm").string(), 0));
  ASSERT_EQ(MetricsMessages().size(), 1u);
  EXPECT_NE(MetricsMessages()[0].find("cannot be read"), std::string::npos) << MetricsMessages()[0];
}

// The Save Metrics command runs the panel over the current font through
// its panel command, in the active window's master: it proposes the font's
// name with the AFM extension in the folder used last and writes the INF
// beside it.
TEST_F(MetricsFiles, PanelCommandsSaveTheMetricsThroughThePanel) {
  if (!fs::exists(kUrwType1)) GTEST_SKIP() << "no URW fonts";
  ASSERT_TRUE(OpenUrw());
  fs::create_directories(h.dir.path() / "out");
  h.app->GetProfileStore().WriteString("Directories", "MetricsSave", (h.dir.path() / "out").c_str());
  TheAppDialogsState().filePanelStarted = [](LWindow* w) {
    if (LPane* save = w ? w->FindPaneByID(900) : nullptr)
      if (auto* button = dynamic_cast<LControl*>(save)) button->SimulateHotSpotClick(1);
  };
  ASSERT_NE(GetActiveMDIWindow(), nullptr);
  frame->SendMessage(kMsgCommand | uint32_t(ID_PREVIEW_SAVE), 0, 0);
  h.Run();
  TheAppDialogsState().filePanelStarted = nullptr;
  EXPECT_TRUE(fs::exists(h.dir.path() / "out" / "NimbusSans-Regular.afm"));
  EXPECT_TRUE(fs::exists(h.dir.path() / "out" / "NimbusSans-Regular.inf"));
  EXPECT_EQ(AfmSummary(h.dir.path() / "out" / "NimbusSans-Regular.afm"), AfmSummary(kUrwAfm));
  EXPECT_TRUE(MetricsMessages().empty());
  // Without a font nothing runs.
  ResetFontList();
  frame->SendMessage(kMsgPanelCommand, 2018, 0);
  frame->SendMessage(kMsgPanelCommand, 2032, 0);
  h.Run();
  EXPECT_TRUE(MetricsMessages().empty());
}

// Each format chosen in the panel's pop-up writes that format, under the
// pop-up's extension, read back by a reader of the format; the next panel
// starts at the format chosen last, and a cleared INF box stays cleared.
TEST_F(MetricsFiles, EachFormatChosenInTheSavePanelWritesThatFormat) {
  if (!fs::exists(kUrwType1) || !fs::exists(kUrwAfm)) GTEST_SKIP() << "no URW Type 1 fonts";
  ASSERT_TRUE(OpenUrw());
  const fs::path out = h.dir.path() / "out";
  fs::create_directories(out);
  h.app->GetProfileStore().WriteString("Directories", "MetricsSave", out.c_str());
  const fs::path afm = out / "NimbusSans-Regular.afm", pfm = out / "NimbusSans-Regular.pfm",
                 inf = out / "NimbusSans-Regular.inf";
  // Single master: AFM (item 1), PFM (item 2).
  EXPECT_EQ(SaveThroughPanel(2, false), 1);
  FONTINFO read;
  EXPECT_EQ(ReadPFM(&read, pfm.c_str()), 0);
  EXPECT_FALSE(fs::exists(afm));
  EXPECT_EQ(SaveThroughPanel(1, true), 2);  // PFM proposed, as chosen last
  EXPECT_TRUE(AfmSummary(afm) == AfmSummary(kUrwAfm));
  EXPECT_FALSE(fs::exists(inf));
  EXPECT_FALSE(TheAppDialogsState().writeInf);
  fs::remove(afm);
  EXPECT_EQ(SaveThroughPanel(0, true), 1);  // the box shown cleared, then set
  EXPECT_TRUE(fs::exists(afm));
  EXPECT_TRUE(fs::exists(inf));
  EXPECT_TRUE(TheAppDialogsState().writeInf);
  EXPECT_TRUE(MetricsMessages().empty()) << MetricsMessages()[0];

  // Two masters: AMM (1), MMM (2), AFM (3), PFM (4).
  ResetFontList();
  FONT* mm = nativetest::MakeRichFont();
  TwoMasterWeightDesign(*mm);
  TheFontList().AddFont(mm, nullptr);
  // The proposed name is the font's; the file is found by its extension.
  auto written = [&](const char* extension) {
    for (const auto& entry : fs::directory_iterator(out))
      if (entry.path().extension() == extension) return entry.path();
    return fs::path();
  };
  EXPECT_EQ(SaveThroughPanel(2, false), 3);  // AFM after the last AFM
  std::unique_ptr<FONT> back(nativetest::MakeRichFont());
  TwoMasterWeightDesign(*back);
  EXPECT_EQ(ReadBinaryMetrics(back.get(), written(".mmm").c_str(), 1 | 2), 0);
  EXPECT_EQ(back->GetGlyphByName("B")->metrics[1][0], 601);
  EXPECT_EQ(SaveThroughPanel(1, false), 2);
  ASSERT_FALSE(written(".amm").empty());
  EXPECT_EQ(ReadAll(written(".amm")).rfind("StartMasterFontMetrics", 0), 0u);
  EXPECT_EQ(SaveThroughPanel(0, false), 1);  // AMM proposed
  EXPECT_TRUE(MetricsMessages().empty()) << MetricsMessages()[0];
  // The panel as the person sees it (Return saves).
  ModalAnswers answers{h};
  answers.Answer("save-metrics.png", {36});
  fs::remove(written(".amm"));
  frame->SaveMetrics(0);
  EXPECT_FALSE(written(".amm").empty());
}

// Saving from a metrics window that shows its text at its own weights
// (text modes 0 and 3) writes that instance; in its other modes, and from
// other windows, the window's master.
TEST_F(MetricsFiles, AMetricsWindowInATextModeSavesItsInstance) {
  FONT* mm = nativetest::MakeRichFont();
  TwoMasterWeightDesign(*mm);
  TheFontList().AddFont(mm, nullptr);
  const fs::path out = h.dir.path() / "out";
  fs::create_directories(out);
  h.app->GetProfileStore().WriteString("Directories", "MetricsSave", out.c_str());
  WEIGHTVECTOR weights(2);
  weights.h[0] = weights.v[0] = 0.25;
  weights.h[1] = weights.v[1] = 0.75;
  auto* window = new TestDocumentWindow(frame.get(), kMetricsWindowKind);
  window->fontIndex = 0;
  window->weights = reinterpret_cast<intptr_t>(&weights);
  window->CreateMDI("AB", 0x10000000u, Rect{40, 40, 300, 300}, frame.get(), kDocumentWindowID);
  h.Run();
  ASSERT_EQ(GetActiveMDIWindow(), window);
  // The panel's third item is the AFM of one instance.
  TheAppDialogsState().filePanelStarted = [](LWindow* w) {
    auto* popup = dynamic_cast<LControl*>(w->FindPaneByID(CSaveMetricsDialog::kFormatPopup));
    auto* save = dynamic_cast<LControl*>(w->FindPaneByID(900));
    if (!popup || !save) return;
    popup->SetValue(3);
    save->SimulateHotSpotClick(1);
  };
  auto widthOfB = [&] {
    for (const auto& entry : fs::directory_iterator(out))
      if (entry.path().extension() == ".afm") {
        const std::string text = ReadAll(entry.path());
        fs::remove(entry.path());
        const size_t at = text.find(" ; N B ;");
        const size_t wx = at == std::string::npos ? at : text.rfind("WX ", at);
        return wx == std::string::npos ? -1 : std::stoi(text.substr(wx + 3));
      }
    return -1;
  };
  const struct {
    int32_t mode;
    int width;
  } cases[] = {{0, 576}, {3, 576}, {1, 501}, {2, 501}};
  for (const auto& c : cases) {
    window->textMode = c.mode;
    frame->SendMessage(kMsgPanelCommand, 2032, -1);
    h.Run();
    EXPECT_EQ(widthOfB(), c.width) << "text mode " << c.mode;
  }
  // A master given outright is that master's.
  window->textMode = 0;
  frame->SendMessage(kMsgPanelCommand, 2032, 1);
  EXPECT_EQ(widthOfB(), 601);
  TheAppDialogsState().filePanelStarted = nullptr;
  EXPECT_TRUE(MetricsMessages().empty()) << MetricsMessages()[0];
  window->DestroyWindow();
}

// The options' items give the merge flags (the widths pop-up lists the
// tolerance mode second), and the multiple-master options the parts read.
TEST(MetricsImportOptions, ItemsGiveTheirFlags) {
  const struct {
    int32_t widths, kerning, info;
    uint16_t flags;
  } cases[] = {{0, 0, 0, 0},  {1, 0, 0, 1},  {2, 0, 0, 8},  {3, 0, 0, 2},   {4, 0, 0, 4},
               {0, 1, 0, 16}, {0, 2, 0, 32}, {0, 3, 0, 64}, {0, 0, 1, 256}, {2, 3, 1, 8 | 64 | 256},
               {-1, 9, 2, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DAFM::FlagsOf(c.widths, c.kerning, c.info), c.flags) << c.widths << " " << c.kerning << " " << c.info;
  DMMM mmm(nullptr);
  const struct {
    uint16_t bits;
    unsigned parts;
  } mm[] = {{0, 0}, {1, 2}, {16, 1}, {256, 8}, {1 | 16 | 256, 11}};
  for (const auto& c : mm) {
    mmm.bits = c.bits;
    EXPECT_EQ(mmm.ImportParts(), c.parts) << c.bits;
  }
}

// Open Metrics runs the panel, then the options over the comparison of
// the file with the font: a tolerance typed chooses the tolerance mode,
// which replaces only the widths within 10 percent.
TEST_F(MetricsFiles, OpenMetricsMergesTheWidthsWithinTheTypedTolerance) {
  if (!fs::exists(kUrwType1) || !fs::exists(kUrwAfm)) GTEST_SKIP() << "no URW Type 1 fonts";
  ASSERT_TRUE(OpenUrw());
  std::string afm = ReadAll(kUrwAfm);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"C 65 ; WX 667 ; N A ;", "C 65 ; WX 700 ; N A ;"},
                                 {"C 66 ; WX 667 ; N B ;", "C 66 ; WX 867 ; N B ;"}}) {
    const size_t at = afm.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    afm.replace(at, from.size(), to);
  }
  const fs::path folder = h.dir.path() / "metrics";
  fs::create_directories(folder);
  WriteAll(folder / "Changed.afm", afm);
  h.app->GetProfileStore().WriteString("Directories", "MetricsOpen", folder.c_str());
  std::string summary;
  int32_t widthItem = 0;
  ModalAnswers answers{h};
  FilePanelClick() = [&](LWindow* w) {
    // The options answered once they show: every width first, then a typed
    // tolerance moves the choice to the tolerance mode; Return.
    answers.Answer("afm-import.png", {36}, "", 0.5, [&] {
      for (AFXDialog* d : AfxOpenDialogs())
        if (auto* options = dynamic_cast<DAFM*>(d)) {
          summary = options->summary;
          if (LPane* widths = options->FindChildPane(DAFM::kWidthsPopup)) widths->SetValue(2);
          // The field tells of its typed text as an edit field does.
          if (LPane* field = options->FindChildPane(DAFM::kToleranceField)) field->SetText("10");
          options->SendMessage(kMsgTextChanged | uint32_t(DAFM::kToleranceField), 0, 0);
          if (LPane* widths = options->FindChildPane(DAFM::kWidthsPopup)) widthItem = widths->GetValue();
        }
    });
    // The only file of the folder, then Open.
    for (PaneIDT id : {PaneIDT(6), PaneIDT(900)})
      if (LPane* pane = w->FindPaneByID(id)) {
        const Point p = PaneGlobalPoint(pane, id == 6 ? 40 : 10, 10);
        h.Click(p.h, p.v);
      }
  };
  TheAppDialogsState().filePanelStarted = [](LWindow* w) { FilePanelClick()(w); };
  frame->SendMessage(kMsgPanelCommand, 2018, 0);
  h.Run();
  TheAppDialogsState().filePanelStarted = nullptr;
  FONT* font = TheFontList().GetFont(0);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(summary.find("Changed.afm"), std::string::npos) << summary;
  EXPECT_NE(summary.find("characters in the file"), std::string::npos) << summary;
  EXPECT_EQ(widthItem, 3);
  EXPECT_EQ(font->GetGlyphByName("A")->metrics[0][0], 700);
  EXPECT_EQ(font->GetGlyphByName("B")->metrics[0][0], 667);
  EXPECT_TRUE(MetricsMessages().empty()) << MetricsMessages()[0];
}

// Pairs the merge marks with 32767 are kerned from the outlines; other
// values stay, and a mark that cannot be measured becomes no kerning.
TEST_F(MetricsFiles, MarkedPairsAreKernedAndOthersStay) {
  if (!fs::exists(kUrwType1)) GTEST_SKIP() << "no URW Type 1 fonts";
  ASSERT_TRUE(OpenUrw());
  FONT* font = TheFontList().GetFont(0);
  int a = -1, v = -1, t = -1;
  font->FindGlyphByName("A", &a, 0);
  font->FindGlyphByName("V", &v, 0);
  font->FindGlyphByName("T", &t, 0);
  int space = -1;
  font->FindGlyphByName("space", &space, 0);
  GLYPH* glyphA = font->GetGlyph(a);
  glyphA->SetKerningPair(v, 32767, 0, false, nullptr);
  glyphA->SetKerningPair(t, 32766, 0, false, nullptr);
  // A space has no side to measure: its mark goes, never left as a value.
  glyphA->SetKerningPair(space, 32767, 0, false, nullptr);
  EXPECT_EQ(frame->KernMarkedPairs(font, 0), 2);
  const int withSpace = glyphA->kernRight.Find(space);
  EXPECT_EQ(withSpace < 0 ? 0 : glyphA->GetKerningValue(withSpace, 0, nullptr), 0);
  const int av = glyphA->GetKerningValue(glyphA->kernRight.Find(v), 0, nullptr);
  EXPECT_LT(av, 0);
  EXPECT_GT(av, -200);
  EXPECT_EQ(glyphA->GetKerningValue(glyphA->kernRight.Find(t), 0, nullptr), 32766);
}

// A multiple-master metrics file is read only in the parts chosen.
TEST_F(MetricsFiles, MultipleMasterMetricsReadOnlyTheChosenParts) {
  FONT* mm = nativetest::MakeRichFont();
  TwoMasterWeightDesign(*mm);
  TheFontList().AddFont(mm, nullptr);
  const fs::path folder = h.dir.path() / "metrics";
  fs::create_directories(folder);
  const fs::path file = folder / "Rich.mmm";
  ASSERT_EQ(WriteBinaryMetrics(mm, file.c_str()), 0);
  GLYPH* b = mm->GetGlyphByName("B");
  const int16_t kept = b->metrics[1][0];
  b->metrics[1][0] = int16_t(kept + 50);
  ModalAnswers answers{h};
  answers.Answer("", {36});  // every first item: nothing is read
  EXPECT_FALSE(frame->ImportMetricsFile(file.string(), 0));
  EXPECT_EQ(b->metrics[1][0], kept + 50);
  // Through Open Metrics: the panel, then the options, widths item 2.
  h.app->GetProfileStore().WriteString("Directories", "MetricsOpen", folder.c_str());
  FilePanelClick() = [&](LWindow* w) {
    answers.Answer("mmm-import.png", {36}, "", 0.5, [] {
      for (AFXDialog* d : AfxOpenDialogs())
        if (LPane* widths = dynamic_cast<DMMM*>(d) ? d->FindChildPane(DAFM::kWidthsPopup) : nullptr)
          widths->SetValue(2);
    });
    // The only file of the folder, then Open.
    for (PaneIDT id : {PaneIDT(6), PaneIDT(900)})
      if (LPane* pane = w->FindPaneByID(id)) {
        const Point p = PaneGlobalPoint(pane, id == 6 ? 40 : 10, 10);
        h.Click(p.h, p.v);
      }
  };
  TheAppDialogsState().filePanelStarted = [](LWindow* w) { FilePanelClick()(w); };
  frame->SendMessage(kMsgPanelCommand, kPanelOpenMetrics, 0);
  h.Run();
  TheAppDialogsState().filePanelStarted = nullptr;
  EXPECT_EQ(b->metrics[1][0], kept);
  EXPECT_TRUE(MetricsMessages().empty()) << MetricsMessages()[0];
}

// A suitcase's family metrics go through the import options as an AFM's
// do: the summary names the suitcase, and with widths item 2 at 10 % only
// the width within it goes back to the suitcase's. Cancel reads nothing.
TEST_F(MetricsFiles, SuitcaseMetricsAreMergedThroughTheImportOptions) {
  if (!fs::exists(kUrwType1)) GTEST_SKIP() << "no URW Type 1 fonts";
  ASSERT_TRUE(OpenUrw());
  TheFontList().interactive = 0;
  const fs::path suitcase = h.dir.path() / "Nimbus.dfont";
  ASSERT_EQ(TheFontList().GenerateFont(0, suitcase.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  FONT* font = TheFontList().GetFont(0);
  GLYPH* a = font->GetGlyphByName("A");
  GLYPH* b = font->GetGlyphByName("B");
  ASSERT_TRUE(a && b);
  const int16_t widthA = a->metrics[0][0], widthB = b->metrics[0][0];
  a->metrics[0][0] = int16_t(widthA + 30);
  b->metrics[0][0] = int16_t(widthB + 200);
  ModalAnswers answers{h};
  answers.Answer("", {53});
  EXPECT_FALSE(frame->ImportMetricsFile(suitcase.string(), 0));
  EXPECT_EQ(a->metrics[0][0], widthA + 30);
  std::string summary;
  answers.Answer("suitcase-metrics-import.png", {36}, "", 0.3, [&] {
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* options = dynamic_cast<DAFM*>(d)) {
        summary = options->summary;
        if (LPane* field = options->FindChildPane(DAFM::kToleranceField)) field->SetText("10");
        options->SendMessage(kMsgTextChanged | uint32_t(DAFM::kToleranceField), 0, 0);
      }
  });
  EXPECT_TRUE(frame->ImportMetricsFile(suitcase.string(), 0));
  EXPECT_NE(summary.find("Nimbus.dfont"), std::string::npos) << summary;
  EXPECT_NEAR(a->metrics[0][0], widthA, 1);
  EXPECT_EQ(b->metrics[0][0], widthB + 200);
  EXPECT_TRUE(MetricsMessages().empty()) << MetricsMessages()[0];
}

}  // namespace
