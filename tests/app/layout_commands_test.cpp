// The main frame's kern feature rebuild, page setup and manual: a font
// without layout data gets data and one feature; an existing feature is
// replaced only after Yes; the manual goes to the desktop's opener only
// when it is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/print_support.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/test_document_window.h"

namespace {

class LayoutCommands : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);
    RegisterTestDocumentWindows();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
    ResetFrameObjects();
  }
  // A font of A and V kerned by -80, with a font window active.
  FONT* OpenKernedFont() {
    auto font = std::make_unique<FONT>();
    for (const char* name : {"A", "V"}) {
      auto* glyph = new GLYPH(1);
      glyph->SetName(name, false);
      glyph->SetAdvance(0, 600);
      font->AddGlyph(glyph, 0);
    }
    font->GetGlyph(0)->SetKerningPair(1, -80, 0, false, nullptr);
    StrAssign(&font->info.font_name, "Kerned");
    TheFontList().AddFont(font.release(), nullptr);
    TheFontList().current = 0;
    auto* window = static_cast<TestDocumentWindow*>(MakeFrameObject(FrameObjectKind::kFontWindow, frame.get(), "F", 0));
    window->fontIndex = 0;
    window->ActivateFrame();
    frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(window));
    h.Run();
    return TheFontList().GetFont(0);
  }
  std::string KernText(FONT* font) {
    OT_DATA* data = FontLayoutData(font, false);
    const int32_t at = data ? data->FindFeature("kern") : -1;
    return at >= 0 ? data->featureBlocks[size_t(at)]->name : "none";
  }
  ModalAnswers answers{h};
};

TEST_F(LayoutCommands, RebuildsTheKernFeatureAskingBeforeReplacing) {
  FONT* font = OpenKernedFont();
  font->modified = 0;
  ASSERT_EQ(font->otData, nullptr);
  frame->SendMessage(kMsgCommand | uint32_t(ID_UPDATE_KERN_FEATURE), 0, 0);
  ASSERT_NE(font->otData, nullptr);
  EXPECT_EQ(FontLayoutData(font, false)->featureBlocks.size(), 1u);
  const std::string made = KernText(font);
  EXPECT_NE(made.find("-80"), std::string::npos) << made;
  EXPECT_NE(font->modified, 0);
  // With a feature: No keeps it, Yes rebuilds it from the new value.
  FontLayoutData(font, false)->featureBlocks[0]->SetName("feature kern { } kern;");
  font->GetGlyph(0)->SetKerningPair(1, -120, 0, false, nullptr);
  answers.Answer("kern-feature-question.png", {53});
  frame->SendMessage(kMsgCommand | uint32_t(ID_UPDATE_KERN_FEATURE), 0, 0);
  EXPECT_EQ(KernText(font), "feature kern { } kern;");
  answers.Answer("", {36});
  frame->SendMessage(kMsgCommand | uint32_t(ID_UPDATE_KERN_FEATURE), 0, 0);
  EXPECT_NE(KernText(font).find("-120"), std::string::npos);
  EXPECT_EQ(FontLayoutData(font, false)->featureBlocks.size(), 1u);
}

TEST_F(LayoutCommands, TheManualOpensOnlyWhenInstalled) {
  std::vector<std::string> opened;
  SetURLOpener([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return 0;
  });
  const char* shipped = std::getenv("VELTRAX_DATA");
  const std::string saved = shipped ? shipped : "";
  const std::filesystem::path data = h.dir.path() / "shipped";
  std::filesystem::create_directories(data);
  setenv("VELTRAX_DATA", data.c_str(), 1);
  EXPECT_EQ(frame->OnHelpManual(), -43);
  EXPECT_TRUE(opened.empty());
  std::ofstream(data / "Veltrax Corvale 5 Manual.pdf") << "%PDF-1.4\n";
  EXPECT_EQ(frame->OnHelpManual(), 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (data / "Veltrax Corvale 5 Manual.pdf").string());
  if (shipped)
    setenv("VELTRAX_DATA", saved.c_str(), 1);
  else
    unsetenv("VELTRAX_DATA");
  SetURLOpener(nullptr);
}

TEST_F(LayoutCommands, PageSetupRunsThePrintDialogOnTheProgramsRecord) {
  answers.Answer("page-setup.png", {53});
  EXPECT_EQ(frame->OnFilePageSetup(), 128);
  // The record keeps what the dialog was given and accepted.
  const std::string pdf = (h.dir.path() / "out.pdf").string();
  FMAIN::PrintRecord().Settings().outputPath = pdf;
  answers.Answer("", {36});
  EXPECT_EQ(frame->OnFilePageSetup(), 0);
  EXPECT_EQ(FMAIN::PrintRecord().Settings().outputPath, pdf);
  EXPECT_EQ(FMAIN::PrintRecord().Settings().paperName, "Letter");
}

// The Preferences dialog as a test registers it: what it was given, and
// what it does to the options before its answer.
struct PreferencesStub {
  int32_t answer = 900;
  int32_t fitAscender = 900;
  bool applied = false;
  int32_t pageSeen = -2;
};
PreferencesStub& Stub() {
  static PreferencesStub stub;
  return stub;
}
int32_t RunPreferencesStub(AFXHost*, FrameDialogRecord& record) {
  Stub().pageSeen = record.page;
  record.options->FitAscender = Stub().fitAscender;
  record.appliedWhileOpen = Stub().applied;
  return record.answer = Stub().answer;
}

TEST_F(LayoutCommands, PreferencesApplyOnOkAndComeBackOnCancel) {
  FONT* font = OpenKernedFont();
  auto* window = TestDocumentWindows().back();
  RegisterFrameDialog(FrameDialogKind::kPreferences, RunPreferencesStub);
  OPTIONS* options = AfxGetOptions();
  ASSERT_NE(options, nullptr);
  const int32_t before = options->FitAscender;
  // Cancel after changes applied while open: the options as they were,
  // the windows refreshed.
  Stub() = {901, before + 7, true};
  const int refreshes = window->Count(kMsgRefreshAll);
  frame->SendMessage(kMsgCommand | uint32_t(ID_TOOLS_OPTIONS), 0, 0);
  EXPECT_EQ(options->FitAscender, before);
  EXPECT_EQ(window->Count(kMsgRefreshAll), refreshes + 1);
  EXPECT_EQ(Stub().pageSeen, -1);
  EXPECT_EQ(font->exportOptions, nullptr);
  // OK (through the panel command and its page): the font gets export
  // options from the preferences.
  Stub() = {900, 880, false};
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 3);
  EXPECT_EQ(Stub().pageSeen, 3);
  EXPECT_EQ(options->FitAscender, 880);
  ASSERT_NE(font->exportOptions, nullptr);
  EXPECT_EQ(font->exportOptions->FitAscender, 880);
  // With export options already there, only the two fit values change.
  font->exportOptions->AutoMetricsLeft = 77;
  Stub() = {900, 870, false};
  frame->SendMessage(kMsgCommand | uint32_t(ID_TOOLS_OPTIONS), 0, 0);
  EXPECT_EQ(font->exportOptions->FitAscender, 870);
  EXPECT_EQ(font->exportOptions->AutoMetricsLeft, 77);
  options->FitAscender = before;
  RegisterFrameDialog(FrameDialogKind::kPreferences, nullptr);
}

}  // namespace
