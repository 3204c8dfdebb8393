// The menus around a glyph window as the menu bar shows them: the Window
// menu lists the glyph the window shows now, Close All Glyph Windows
// closes the glyph windows (and is off without one), and File > Font Info
// is the current font's whichever document window is in front.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "framework/application.h"
#include "framework/commands/command_ids.h"
#include "framework/menu_tree.h"
#include "framework/mru_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_menu.h"
#include "support/glyph_window_frame.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

class GlyphWindowMenus : public GlyphWindowTestWith<FMAIN> {
 protected:
  // The person opens the menu that holds the command (and closes it
  // again with Escape): its items are brought up to date as it opens.
  void OpenMenuOf(uint32_t command) {
    AfxSetIdlePending();
    h.Run();
    MenuRef menu = nullptr;
    ASSERT_TRUE(AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(command), &menu, nullptr));
    Rect title{};
    ASSERT_TRUE(GetMenuTitleBounds(GetMenuID(menu), &title));
    ModalAnswers answers{h};
    answers.Answer("", {53});
    h.Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    h.Run();
  }
  bool ShownEnabled(uint32_t command) {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    if (!AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(command), &menu, &item)) return false;
    return IsMenuItemEnabled(menu, item);
  }
  // The windows the Window menu lists, by their item texts.
  std::vector<std::string> WindowMenuTitles() {
    std::vector<std::string> titles;
    for (uint32_t command = kFirstWindowCommand; command <= kLastWindowCommand; ++command) {
      MenuRef menu = nullptr;
      MenuItemIndex item = 0;
      if (AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(command), &menu, &item))
        titles.push_back(GetMenuItemText(menu, item));
    }
    return titles;
  }
  static std::string Title(AFXMDIWindow* w) { return GetWindowTitle(w->GetWindow()->GetMacWindow()); }
};

TEST_F(GlyphWindowMenus, TheWindowMenuListsTheGlyphTheWindowShowsNow) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* glyph = OpenDejaVuGlyph("g");
  ASSERT_TRUE(glyph);
  OpenMenuOf(ID_WINDOW_WNDDIALOG);
  const std::string before = Title(glyph);
  ASSERT_NE(before.find("Glyph - g"), std::string::npos);
  auto listed = [this](const std::string& title) {
    const std::vector<std::string> titles = WindowMenuTitles();
    return std::count(titles.begin(), titles.end(), WindowMenuTitle(title));
  };
  EXPECT_EQ(listed(before), 1);
  glyph->SendMessage(WM_COMMAND, ID_AB_NEXT, 0);
  OpenMenuOf(ID_WINDOW_WNDDIALOG);
  const std::string after = Title(glyph);
  ASSERT_NE(after, before);
  EXPECT_EQ(listed(after), 1);
  EXPECT_EQ(listed(before), 0);
}

TEST_F(GlyphWindowMenus, CloseAllGlyphWindowsClosesThemAndIsOffWithoutOne) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  // A second window on the glyph.
  frame->SendMessage(WM_COMMAND, ID_NEW_GLYPHEDIT, 0);
  h.Run();
  auto glyphWindows = [] {
    size_t n = 0;
    for (AFXMDIWindow* w : AfxDocumentWindows()) n += dynamic_cast<FGEDIT*>(w) ? 1 : 0;
    return n;
  };
  ASSERT_EQ(glyphWindows(), 2u);
  OpenMenuOf(ID_WINDOW_CLOSEALLGLYPHEDIT);
  EXPECT_TRUE(ShownEnabled(ID_WINDOW_CLOSEALLGLYPHEDIT));
  frame->SendMessage(WM_COMMAND, ID_WINDOW_CLOSEALLGLYPHEDIT, 0);
  h.Run();
  EXPECT_EQ(glyphWindows(), 0u);
  // The font stays open in its window.
  EXPECT_EQ(TheFontList().Count(), 1);
  bool fontWindow = false;
  for (AFXMDIWindow* w : AfxDocumentWindows()) fontWindow |= dynamic_cast<FCHART*>(w) != nullptr;
  EXPECT_TRUE(fontWindow);
  OpenMenuOf(ID_WINDOW_CLOSEALLGLYPHEDIT);
  EXPECT_FALSE(ShownEnabled(ID_WINDOW_CLOSEALLGLYPHEDIT));
}

FONT* gFontInfoShown = nullptr;
int32_t RecordFontInfo(AFXHost*, FrameDialogRecord& record) {
  gFontInfoShown = record.font;
  return 1;
}

TEST_F(GlyphWindowMenus, FontInfoIsTheCurrentFontsWithAGlyphWindowInFront) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  // The dialog is not part of the program yet: off in every window.
  ASSERT_FALSE(HasFrameDialog(FrameDialogKind::kFontInfo));
  OpenMenuOf(ID_FILE_FONTINFO);
  EXPECT_FALSE(ShownEnabled(ID_FILE_FONTINFO));
  // With a dialog to run, the glyph window's font gets it.
  RegisterFrameDialog(FrameDialogKind::kFontInfo, RecordFontInfo);
  gFontInfoShown = nullptr;
  OpenMenuOf(ID_FILE_FONTINFO);
  EXPECT_TRUE(ShownEnabled(ID_FILE_FONTINFO));
  h.Key(3, 0x0100 | 0x0800);  // Ctrl+Alt+F
  h.Run();
  EXPECT_EQ(gFontInfoShown, TheFontList().GetFont(0));
}

}  // namespace
