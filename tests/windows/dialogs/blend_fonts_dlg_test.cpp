// Blend Fonts over the program's main frame: the Font menu's command opens
// the dialog on two open fonts; its mode buttons switch between blending
// into one font and making a two-master font, and OK makes the new font,
// which the frame opens in a font window. Glyphs that could not be blended
// are named by one closing message. Screenshots go to VX_DIALOG_SHOTS.
#include "windows/dialogs/blend_fonts_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/font_fixture.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "support/pane_points.h"
#include "support/type1_font.h"
#include "windows/dialogs/mm_dialogs.h"
#include "windows/fontwindow/fchart.h"

namespace {

constexpr uint16_t kBlendKeyReturn = 36;

// Kept outside the fixture because RecordMessage is a plain function; SetUp empties them so that
// no message is carried over from an earlier test.
std::string shownMessage, shownQuestion;
void RecordMessage(const std::string& message, const std::string& question) {
  shownMessage = message;
  shownQuestion = question;
}

class BlendFontsDialog : public MainFrameTestWith<FMAIN> {
 protected:
  // The font list, frame objects and dialog choices are shared between tests and are reset first.
  // The font window and the dialogs are registered before the base class sets up, so they are
  // known by the time the frame is there.
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    CBlendFontsDlg::ResetChoices();
    RegisterFontWindow();
    RegisterMultipleMasterDialogs();
    MainFrameTestWith<FMAIN>::SetUp();
    TheAppDialogsState().messageShown = RecordMessage;
    shownMessage.clear();
    shownQuestion.clear();
  }
  void TearDown() override {
    // The recorder is taken out first, so nothing shown while the frame closes is recorded.
    TheAppDialogsState().messageShown = nullptr;
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
    CBlendFontsDlg::ResetChoices();
  }
  // Hands the font over to the list and makes it current, so the font opened last is the one the
  // dialog takes as its first.
  void Open(std::unique_ptr<FONT> font, const char* file) {
    ASSERT_TRUE(font);
    TheFontList().AddFont(font.release(), (h.dir.path() / file).c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
  }
  void Command(uint32_t id) {
    frame->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  // Clicks in the dialog opened last, 8 in from the pane's left edge and half way down, and fails
  // the test if there is no such dialog or pane.
  void ClickItem(int32_t id) {
    auto* dialog = AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CBlendFontsDlg*>(AfxOpenDialogs().back());
    LPane* pane = dialog ? dialog->FindChildPane(id) : nullptr;
    ASSERT_NE(pane, nullptr);
    SDimension16 size;
    pane->GetFrameSize(size);
    const Point p = PaneGlobalPoint(pane, 8, size.height / 2);
    h.Click(p.h, p.v);
    h.Run();
  }
  ModalAnswers answers{h};
};

TEST_F(BlendFontsDialog, MakesATwoMasterFontOfNimbusSansRegularAndBold) {
  Open(LoadType1Font("NimbusSans-Bold", 100), "bold.t1");
  Open(LoadType1Font("NimbusSans-Regular", 100), "regular.t1");
  CBlendFontsDlg* shown = nullptr;
  std::string firstShown, secondShown;
  bool axisHidden = false, axisShownAfter = false, destinationHiddenAfter = false;
  // The dialog is modal, so its state is read in this callback while it is still open and kept in
  // locals for the checks afterwards. No key is sent, and the dialog stays open for the second
  // answer, whose Return presses OK.
  answers.Answer("blend-fonts.png", {}, "", 0.2, [&] {
    shown = dynamic_cast<CBlendFontsDlg*>(AfxOpenDialogs().back());
    if (!shown) return;
    firstShown = TheFontList().GetFont(shown->FirstFont())->info.font_name;
    secondShown = TheFontList().GetFont(shown->SecondFont())->info.font_name;
    axisHidden = !shown->FindChildPane(CBlendFontsDlg::kAxisName)->IsVisible();
    ClickItem(CBlendFontsDlg::kModeMasters);
    axisShownAfter = shown->FindChildPane(CBlendFontsDlg::kAxisName)->IsVisible();
    destinationHiddenAfter = !shown->FindChildPane(CBlendFontsDlg::kDestination)->IsVisible();
  });
  answers.Answer("blend-fonts-masters.png", {kBlendKeyReturn}, "", 0.6);
  Command(ID_ACTION_BLENDFONTS);
  // The dialog has closed by now, so the pointer may be tested but not followed.
  ASSERT_NE(shown, nullptr);
  // The current font comes first, the other Nimbus Sans second.
  EXPECT_EQ(firstShown, "NimbusSans-Regular");
  EXPECT_EQ(secondShown, "NimbusSans-Bold");
  EXPECT_TRUE(axisHidden);
  EXPECT_TRUE(axisShownAfter);
  EXPECT_TRUE(destinationHiddenAfter);

  ASSERT_EQ(TheFontList().Count(), 3);
  EXPECT_EQ(TheFontList().current, 2);
  const FONT* made = TheFontList().GetFont(2);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->LayerCount(), 2);
  EXPECT_STREQ(made->design->axes[0]->name, "Weight");
  EXPECT_STREQ(made->info.font_name, "NimbusSansMM");
  EXPECT_NE(frame->SendMessage(kMsgFrameQuery, kQueryFontWindow, 2), 0);
  EXPECT_TRUE(shownMessage.empty()) << shownQuestion;
  // What was chosen is offered again.
  EXPECT_EQ(CBlendFontsDlg::Choices().mode, 1);
  EXPECT_EQ(CBlendFontsDlg::Choices().firstName, "NimbusSans-Regular");
}

TEST_F(BlendFontsDialog, TheClosingMessageNamesTheGlyphsLeftOut) {
  auto first = std::make_unique<FONT>(0), second = std::make_unique<FONT>(0);
  StrAssign(&first->info.font_name, "SansLight");
  StrAssign(&second->info.font_name, "SansBold");
  auto glyph = [](FONT& font, const char* name) {
    GLYPH* g = MakeGlyph(name, {}, 500);
    font.AddGlyph(g, 0);
    return g;
  };
  // "I" blends; "O" is a square in one font and a triangle in the other,
  // which strict matching leaves out.
  for (FONT* font : {first.get(), second.get()}) {
    GLYPH* i = glyph(*font, "I");
    AddPoint(*i, nMOVE, 0, 0);
    AddPoint(*i, nLINE, 100, 0);
    AddPoint(*i, nLINE, 100, 700);
    AddPoint(*i, nLINE, 0, 700);
  }
  GLYPH* square = glyph(*first, "O");
  AddSquare(*square, 0, 0, 400);
  GLYPH* triangle = glyph(*second, "O");
  AddPoint(*triangle, nMOVE, 0, 0);
  AddPoint(*triangle, nLINE, 400, 0);
  AddPoint(*triangle, nLINE, 200, 400);
  first->RebuildCellMap();
  second->RebuildCellMap();
  // The light font is opened last and so becomes current, which puts it first in the dialog.
  Open(std::move(second), "bold.kzd");
  Open(std::move(first), "light.kzd");
  // Set before the command, since the dialog starts from these choices.
  CBlendFontsDlg::Choices().strict = 1;
  answers.Answer("", {kBlendKeyReturn}, "", 0.2);
  // Return is needed twice: the first closes the dialog with OK, the second the message about the
  // glyph left out.
  answers.Answer("blend-fonts-warning.png", {kBlendKeyReturn}, "", 0.6);
  Command(ID_ACTION_BLENDFONTS);
  EXPECT_EQ(shownMessage, FrameText("IDSD_SOME_GLYPHS_HAVE_DIFFERENT"));
  EXPECT_NE(shownQuestion.find("\nO"), std::string::npos) << shownQuestion;
  // The search is for a bare capital I, so it also fails if the wording around the names ever
  // contains one.
  EXPECT_EQ(shownQuestion.find("I"), std::string::npos) << shownQuestion;
  // A glyph left out does not stop the blend: the new font is still added as the third.
  ASSERT_EQ(TheFontList().Count(), 3);
  const FONT* made = TheFontList().GetFont(2);
  EXPECT_EQ(made->LayerCount(), 1);
  EXPECT_EQ(made->GetGlyphByName("I")->mark, 100);
}

TEST(BlendWarningText, NamesAtMostTwentyGlyphs) {
  EXPECT_EQ(BlendWarningDetail({}), FrameText("IDSD_PLEASE_CHECK_ALL_GLYPHS"));
  std::vector<std::string> many;
  // Of g0 to g24 the first twenty are named, g19 being the twentieth; an ellipsis then stands for
  // the other five.
  for (int i = 0; i < 25; ++i) many.push_back("g" + std::to_string(i));
  const std::string text = BlendWarningDetail(many);
  EXPECT_NE(text.find("g0, g1"), std::string::npos);
  EXPECT_NE(text.find("g19, …"), std::string::npos);
  EXPECT_EQ(text.find("g20"), std::string::npos);
}

}  // namespace
