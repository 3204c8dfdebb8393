// Project files: the open fonts saved as the two line forms and opened
// again without running anything; a project holding anything else is
// refused before a font is closed; a cancelled save question ends the
// open with nothing done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/frame_recorders.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"

namespace fs = std::filesystem;

namespace {

class Projects : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    RegisterTestDocumentWindows();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
  }
  FONT* AddFont(const std::string& name, const std::string& file) {
    auto* font = new FONT(1);
    font->MapCellsByEncoding();
    StrAssign(&font->info.font_name, name.c_str());
    const std::string path = (h.dir.path() / file).string();
    TheFontList().AddFont(font, path.c_str());
    StrAssign(&font->filePath, path.c_str());
    return font;
  }
  std::vector<std::string> OpenNames() {
    std::vector<std::string> out;
    for (int i = 0; i < TheFontList().Count(); ++i) out.push_back(TheFontList().GetFont(i)->info.font_name);
    return out;
  }
};

TEST_F(Projects, ASavedProjectHoldsItsLinesAndReopensItsFonts) {
  AddFont("Plain", "Plain.kzd");
  AddFont("Quoted", "say \"hi\".kzd");
  const fs::path project = h.dir.path() / "work.vxw";
  std::string error;
  ASSERT_TRUE(frame->SaveProject(project.string(), &error)) << error;
  const std::string plain = (h.dir.path() / "Plain.kzd").string();
  const std::string quoted = (h.dir.path() / "say \\\"hi\\\".kzd").string();
  EXPECT_EQ(ReadAll(project), "vx.Open(r\"" + plain + "\")\nvx.Open(\"" + quoted + "\")\n");
  ASSERT_TRUE(frame->OpenProject(project.string(), &error)) << error;
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Plain", "Quoted"}));
  EXPECT_EQ(std::string(TheFontList().GetFont(1)->filePath), (h.dir.path() / "say \"hi\".kzd").string());
}

TEST_F(Projects, AProjectThatWouldRunCodeIsRefusedAndNothingCloses) {
  AddFont("Kept", "Kept.kzd");
  const fs::path marker = h.dir.path() / "marker";
  const fs::path project = h.dir.path() / "evil.vxw";
  std::ofstream(project) << "import os\nos.system('touch " << marker.string() << "')\n";
  std::string error;
  EXPECT_FALSE(frame->OpenProject(project.string(), &error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Kept"}));
  // Opened as a document (the Open command, a dropped file), it is read
  // the same way.
  EXPECT_EQ(frame->OpenDocument(project.c_str(), 1, -1), 1);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Kept"}));
}

TEST_F(Projects, ACancelledQuestionEndsTheOpenWithNothingDone) {
  AddFont("Other", "Other.kzd");
  std::string error;
  const fs::path project = h.dir.path() / "one.vxw";
  ASSERT_TRUE(frame->SaveProject(project.string(), &error)) << error;
  AddFont("Modified", "Modified.kzd")->SetModified(1);
  TheFontList().GetFont(0)->SetModified(0);
  h.Key(53);  // Cancel
  EXPECT_FALSE(frame->OpenProject(project.string(), &error));
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Modified"}));
}

// A stored window place from a larger screen or from elsewhere is made to
// fit the screen: no larger than it and moved onto it, its size kept where
// it fits.
TEST_F(Projects, StoredWindowPlacesAreFittedToTheScreen) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  fs::copy_file(kDejaVuSansFile, h.dir.path() / "Sans.ttf");
  const Rect screen = GetScreenBoundsAt(Point{0, 0});
  const struct {
    const char* place;
    Rect expected;  // top, left, bottom, right
  } cases[] = {
      {"10, 30, 32767, 400", {30, screen.left, 400, screen.right}},
      {"-99999, -99999, 99999999, 99999999", screen},
      {"5000, 100, 5300, 300", {100, int16_t(screen.right - 300), 300, screen.right}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    const fs::path project = h.dir.path() / "placed.vxw";
    WriteAll(project, "vx.Open(r\"" + (h.dir.path() / "Sans.ttf").string() + "\")\nvx.SetFontWindow(-1,  Rect(" +
                          c.place + "), 0)\n");
    std::string error;
    ASSERT_TRUE(frame->OpenProject(project.string(), &error)) << error;
    AFXHost* window = frame->FindFontWindow(-1);
    ASSERT_NE(window, nullptr);
    Rect r;
    window->GetWindowRect(&r);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

// A project that opens itself, directly or through another project under
// another spelling of its name, is refused where it would open again: its
// message says so and the outer opening ends.
TEST_F(Projects, AProjectThatOpensItselfIsRefusedWhereItWouldOpenAgain) {
  const fs::path d = h.dir.path();
  const auto opens = [](const fs::path& path) { return "vx.Open(r\"" + path.string() + "\")\n"; };
  WriteAll(d / "self.vxw", opens(d / "self.vxw"));
  WriteAll(d / "a.vxw", opens(d / "b.vxw"));
  WriteAll(d / "b.vxw", opens(d / "." / "a.vxw"));
  TheAppDialogsState().messageShown = RecordFrameMessage;
  for (const char* name : {"self.vxw", "a.vxw"}) {
    SCOPED_TRACE(name);
    ShownFrameMessages().clear();
    h.Key(36);  // the message's OK
    std::string error;
    EXPECT_TRUE(frame->OpenProject((d / name).string(), &error)) << error;
    ASSERT_EQ(ShownFrameMessages().size(), 1u);
    EXPECT_NE(ShownFrameMessages()[0].find(std::string(name) + " opens itself"), std::string::npos)
        << ShownFrameMessages()[0];
  }
  TheAppDialogsState().messageShown = nullptr;
}

}  // namespace
