// The questions of the open and generate procedures as the main frame asks
// them, answered by keys: open contours, the OpenType units per em, the
// missing character file of an older outline font; and the main frame's
// own dialogs drawn on the screen (PNGs written when VX_DIALOG_SHOTS names
// a folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_dialogs.h"
#include "app/frame_messages.h"
#include "app/open_dialogs.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/outline_builder.h"
#include "support/system_fonts.h"

namespace fs = std::filesystem;

namespace {

// Runs once inside the next modal loop: a screenshot, then the keys.
struct ModalStep {
  AppHarness* h = nullptr;
  std::string shot;
  std::vector<uint16_t> keys;
  EventLoopTimerRef timer = nullptr;
  bool ran = false;
};
void RunModalStep(EventLoopTimerRef, void* data) {
  auto* step = static_cast<ModalStep*>(data);
  if (step->ran) return;
  step->ran = true;
  UpdateAndPresent();
  const char* folder = std::getenv("VX_DIALOG_SHOTS");
  if (folder && *folder && !step->shot.empty()) step->h->screen->Screenshot((fs::path(folder) / step->shot).string());
  for (uint16_t key : step->keys) step->h->Key(key);
}

class MainFrameQuestions : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);  // past the first housekeeping tick
  }
  void TearDown() override {
    for (ModalStep& s : steps_)
      if (s.timer) RemoveEventLoopTimer(s.timer);
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
    OpenQuestions() = OPENQUESTIONS{};
  }
  // The next modal dialog is shot and answered with the keys.
  void Answer(const std::string& shot, std::vector<uint16_t> keys) {
    steps_.push_back(ModalStep{&h, shot, std::move(keys)});
    ModalStep& s = steps_.back();
    AllowTestEventClock(1.0);
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, RunModalStep, &s, &s.timer);
  }
  std::list<ModalStep> steps_;
};

// A font of one glyph whose single contour is open.
FONT* FontWithAnOpenContour() {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  StrAssign(&font->info.font_name, "Open");
  auto* glyph = new GLYPH();
  AddPoint(*glyph, nMOVE | nOPEN, 0, 0);
  AddPoint(*glyph, nLINE, 0, 700);
  AddPoint(*glyph, nLINE, 300, 700);
  font->AddGlyph(glyph, 0);
  return font;
}

TEST_F(MainFrameQuestions, OKAtTheOpenContoursQuestionClosesThemAndMarksTheGlyphs) {
  FONT* font = FontWithAnOpenContour();
  TheFontList().AddFont(font, nullptr);
  Answer("open-contours.png", {36});  // OK
  EXPECT_EQ(TheFontList().CheckOpenContours(font, 0), 3);
  EXPECT_EQ(font->GetGlyph(font->GlyphCount() - 1)->mark, 245);
  Answer("", {53});  // Cancel
  EXPECT_EQ(TheFontList().CheckOpenContours(font, 0), 0x1000);
}

TEST_F(MainFrameQuestions, FontInfoAtTheUnitsPerEmQuestionStopsGeneration) {
  ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 1, -1), 1);  // 2048 units per em
  const std::string path = (h.dir.path() / "Sans.otf").string();
  Answer("units-per-em.png", {36});  // Font Info
  EXPECT_EQ(frame->GenerateFontFile(0, path, 6, false), kGenerateOpenFontInfo);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(OpenQuestions().skipOtUpmWarning, 0);
}

TEST_F(MainFrameQuestions, CancelAtTheCharacterFileQuestionOpensNothingAndSaysNothing) {
  const std::string ik = h.dir.Write("Old.ik", std::string(64, '\0'));
  frameMessageShown = [](const std::string&, const std::string&) { ADD_FAILURE() << "a message was shown"; };
  Answer("character-file.png", {53});  // Cancel
  int index = -1;
  EXPECT_EQ(TheFontList().OpenFont(ik.c_str(), &index, -1), kOpenHandled);
  EXPECT_EQ(frame->OpenDocument(ik.c_str(), 3, -1), 1);
  frameMessageShown = nullptr;
  EXPECT_EQ(TheFontList().Count(), 0);
}

TEST_F(MainFrameQuestions, TheFrameDialogsAnswerAsTheirButtonsSay) {
  {
    CFontClose question(frame.get());
    question.messageText = "Serif Regular";
    Answer("font-close.png", {36});  // Return: Save
    EXPECT_EQ(question.DoModal(), 7);
  }
  {
    std::vector<std::string> names = {"Mine.v2.rc", "Other.rc", "Third.rc"};
    CResetUIDlg reset(frame.get());
    reset.workspaceNames = &names;
    Answer("reset-interface.png", {36});
    EXPECT_EQ(reset.DoModal(), 900);
    EXPECT_EQ(reset.result, 0);
  }
  {
    CPasswordDlg password(frame.get());
    password.keyFile = "/home/me/key.pvk";
    Answer("password.png", {53});
    EXPECT_EQ(password.DoModal(), 901);
  }
  {
    CUPMWarning warning(frame.get());
    Answer("upm-warning.png", {36});
    EXPECT_EQ(warning.DoModal(), 900);
  }
  Answer("message.png", {36});
  EXPECT_EQ(FrameMessage(frame.get(), FrameText("IDSD_READ_ONLY"), FrameText("IDSD_READ_ONLY_QUESTION"), "IDS_SAVE_AS",
                         "IDSD_CANCEL"),
            900);
  Answer("save-failed.png", {36});
  EXPECT_EQ(FrameMessage(frame.get(), FrameText("IDSD_SAVE_FAILED"),
                         "Serif Display.kzd: the document could not be written: File too large", "IDSD_OK", nullptr),
            900);
}

}  // namespace
