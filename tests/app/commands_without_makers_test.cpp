// The main frame's commands that open a dialog or a window made by a later
// library: each is enabled only while a maker of its kind is registered,
// so a command with nothing behind it is off rather than silent.
#include <gtest/gtest.h>

#include <variant>

#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/carbon/carbon_menus.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/test_document_window.h"

namespace {

using MakerKind = std::variant<FrameDialogKind, FrameObjectKind>;

struct CommandMaker {
  uint32_t command;
  MakerKind kind;
};

// The rendering test of the base frame window.
constexpr uint32_t kRenderingTestCommand = 1011;

const CommandMaker kCommandMakers[] = {
    {ID_FILE_OPENINSTALLED, FrameDialogKind::kOpenInstalled},
    {ID_TESTFONT_TT, FrameDialogKind::kFontSample},
    {ID_TESTFONT_OTF, FrameDialogKind::kFontSample},
    {ID_FILE_GENERATEALL, FrameDialogKind::kGenerateFonts},
    {ID_FILE_MACEXPORT, FrameDialogKind::kMacExport},
    {ID_FILE_SEARCH, FrameDialogKind::kFindFontFiles},
    {kRenderingTestCommand, FrameDialogKind::kRenderingTest},
    {ID_TOOLS_OPTIONS, FrameDialogKind::kPreferences},
    {ID_ACTION_MERGEFONTS, FrameDialogKind::kMergeFonts},
    {ID_ACTION_ASSIGNMASK, FrameDialogKind::kAssignMask},
    {ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS, FrameDialogKind::kAddGlyphs},
    {ID_ACTION_REARRANGEMASTERS, FrameDialogKind::kRearrangeMasters},
    {ID_ACTION_ASSIGNMASTER, FrameDialogKind::kAssignMaster},
    {ID_ACTION_GENERATEINSTANCE, FrameDialogKind::kGenerateInstance},
    {ID_NEW_CHART, FrameObjectKind::kFontWindow},
    {ID_NEW_GLYPHEDIT, FrameObjectKind::kGlyphWindow},
    {ID_NEW_METRICS, FrameObjectKind::kMetricsWindow},
    {ID_ACTION_PROPERTIES, FrameObjectKind::kPropertyFrame},
    {ID_SHOW_COLLECTION, FrameObjectKind::kCollectFrame},
    {ID_SHOW_PRIMITIVES, FrameObjectKind::kPrimitivesFrame},
    {ID_SHOW_LAYERS, FrameObjectKind::kMastersFrame},
    {ID_SHOW_EDITLAYERS, FrameObjectKind::kEditLayersFrame},
    {ID_TOOLBARS_MAPFRAME, FrameObjectKind::kMapFrame},
    {CG_ID_VIEW_MACROOUTPUT, FrameObjectKind::kOutputBar},
};

int32_t AnswerOK(AFXHost*, FrameDialogRecord&) { return 900; }
AFXHost* MakeNothing(FMAIN*, const char*, uint32_t) { return nullptr; }

void Register(const MakerKind& kind, bool on) {
  if (const auto* dialog = std::get_if<FrameDialogKind>(&kind))
    RegisterFrameDialog(*dialog, on ? AnswerOK : nullptr);
  else
    RegisterFrameObject(std::get<FrameObjectKind>(kind), on ? MakeNothing : nullptr);
}

class CommandsWithoutMakers : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
  }
  bool Enabled(uint32_t command) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(command, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState | command, command, reinterpret_cast<LPARAM>(&ui));
    return on;
  }
};

TEST_F(CommandsWithoutMakers, ACommandIsOffWhileItsDialogOrWindowHasNoMaker) {
  // Everything else each command asks for: two fonts (the current one of
  // two masters on one axis) and an active glyph window showing a glyph.
  for (int masters : {2, 1}) {
    auto* font = new FONT(1);
    font->design->masterCount = masters;
    font->design->axisCount = masters > 1 ? 1 : 0;
    TheFontList().AddFont(font, nullptr);
  }
  TheFontList().current = 0;
  RegisterTestDocumentWindows();
  auto* window = static_cast<TestDocumentWindow*>(MakeFrameObject(FrameObjectKind::kGlyphWindow, frame.get(), "G", 0));
  ASSERT_NE(window, nullptr);
  window->fontIndex = 0;
  window->glyph = 0;
  window->ActivateFrame();
  frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(window));
  h.Run();

  for (const CommandMaker& row : kCommandMakers) Register(row.kind, true);
  for (const CommandMaker& row : kCommandMakers) {
    EXPECT_TRUE(Enabled(row.command)) << row.command << " with its maker";
    Register(row.kind, false);
    EXPECT_FALSE(Enabled(row.command)) << row.command << " without its maker";
    Register(row.kind, true);
  }
}

// The menus show it: the program's menu opened without a Preferences
// dialog has the item dimmed (its screenshot written when VX_DIALOG_SHOTS
// names a folder), and with one it is enabled.
TEST_F(CommandsWithoutMakers, TheMenuDimsPreferencesWithoutItsDialog) {
  MenuRef menu = GetMenuHandle(kApplicationMenuID);
  ASSERT_NE(menu, nullptr);
  MenuItemIndex preferences = 0;
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i)
    if (GetMenuItemText(menu, i).rfind("Preferences", 0) == 0) preferences = i;
  ASSERT_NE(preferences, 0);
  ModalAnswers answers{h};
  auto openMenu = [&](const char* shot) {
    Rect title{};
    ASSERT_TRUE(GetMenuTitleBounds(kApplicationMenuID, &title));
    answers.Answer(shot, {53});  // Escape closes it
    h.Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    h.Run();
  };
  openMenu("preferences-without-dialog.png");
  EXPECT_FALSE(IsMenuItemEnabled(menu, preferences));
  RegisterFrameDialog(FrameDialogKind::kPreferences, AnswerOK);
  openMenu("preferences-with-dialog.png");
  EXPECT_TRUE(IsMenuItemEnabled(menu, preferences));
}

}  // namespace
