// Metrics files written and read by the main frame: the AFM of a URW Type 1
// font agrees with URW's own AFM (widths and kerning pairs, read by
// fontTools), a PFM survives being read back and written again, and a save
// or read that does nothing says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_messages.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/test_document_window.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kUrwType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const fs::path kUrwAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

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
    frameMessageShown = RecordMetricsMessage;
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    frameMessageShown = nullptr;
    ResetFrameObjects();
    ResetFontList();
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
  FMAIN::panelStarted = [](LWindow* w) {
    if (LPane* save = w ? w->FindPaneByID(900) : nullptr)
      if (auto* button = dynamic_cast<LControl*>(save)) button->SimulateHotSpotClick(1);
  };
  ASSERT_NE(GetActiveMDIWindow(), nullptr);
  frame->SendMessage(kMsgCommand | uint32_t(ID_PREVIEW_SAVE), 0, 0);
  h.Run();
  FMAIN::panelStarted = nullptr;
  EXPECT_TRUE(fs::exists(h.dir.path() / "out" / "NimbusSans-Regular.afm"));
  EXPECT_TRUE(fs::exists(h.dir.path() / "out" / "NimbusSans-Regular.inf"));
  EXPECT_EQ(AfmSummary(h.dir.path() / "out" / "NimbusSans-Regular.afm"), AfmSummary(kUrwAfm));
  EXPECT_TRUE(MetricsMessages().empty());
  // Without a font nothing runs.
  ResetFontList();
  frame->SendMessage(kPanelCommand, 2018, 0);
  frame->SendMessage(kPanelCommand, 2032, 0);
  h.Run();
  EXPECT_TRUE(MetricsMessages().empty());
}

}  // namespace
