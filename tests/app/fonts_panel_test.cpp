// The fonts panel's tree: groups by family (newest group on top, fonts of
// an open group newest first), the texts of fonts and windows, selection,
// regrouping, a group closed font by font with a cancelled question
// keeping its font, and the tree after a font was closed.
#include "app/fonts_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/fonts_panel_window.h"
#include "app/frame_codes.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "support/app_harness.h"
#include "support/test_document_window.h"

namespace {

class FontsPanel : public MainFrameTestWith<FMAIN> {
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
  FONT* Add(const char* name, const char* family, const char* file = nullptr) {
    auto* font = new FONT(1);
    if (name) StrAssign(&font->info.font_name, name);
    if (family) StrAssign(&font->info.family_name, family);
    const std::string path = file ? (h.dir.path() / file).string() : "";
    TheFontList().AddFont(font, file ? path.c_str() : nullptr);
    if (file) StrAssign(&font->filePath, path.c_str());
    return font;
  }
  // The tree as "group: font, font | group: ...".
  static std::string Shape(const CFontsDlg& panel) {
    std::string out;
    for (const auto& group : panel.Roots()) {
      if (!out.empty()) out += " | ";
      out += group->text + ":";
      for (const auto& font : group->children) out += " " + font->text + "=" + std::to_string(font->data);
    }
    return out;
  }
};

TEST_F(FontsPanel, TheTreeGroupsByFamilyNewestFirst) {
  Add("A-Regular", "Alpha", "a.kzd");
  Add("B-Regular", "Beta");
  Add("A-Bold", "Alpha");
  Add(nullptr, nullptr);
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  EXPECT_EQ(Shape(panel), "---: ---=3 | Beta: B-Regular=1 | Alpha: A-Bold=2 A-Regular [a.kzd]=0");
  EXPECT_EQ(panel.totalText, "Total fonts: 4");
  // Selection: a font, a group.
  panel.SelectFontItem(2);
  EXPECT_EQ(panel.GetSelectedFontIndex(), 2);
  panel.selected = panel.Roots()[1].get();
  EXPECT_EQ(panel.GetSelectedFontIndex(), -1);
  // By preferred family the bold face leaves its group.
  StrAssign(&TheFontList().GetFont(2)->info.pref_family_name, "Alpha Display");
  panel.SetGroupingMode(1);
  EXPECT_EQ(Shape(panel), "---: ---=3 | Alpha Display: A-Bold=2 | Beta: B-Regular=1 | Alpha: A-Regular [a.kzd]=0");
}

TEST_F(FontsPanel, WindowItemsNameTheGlyphOrTheMetricsText) {
  Add("One", "Family");
  auto* metrics = new TestDocumentWindow(frame.get(), kMetricsWindowKind);
  metrics->fontIndex = 0;
  metrics->CreateMDI("abcdefghijklmnopqrstu", 0x10000000u, Rect{40, 40, 300, 300}, frame.get(), kDocumentWindowID);
  auto* glyph = new TestDocumentWindow(frame.get(), kGlyphWindowKind);
  glyph->fontIndex = 0;
  glyph->CreateMDI("g", 0x10000000u, Rect{40, 40, 300, 300}, frame.get(), kDocumentWindowID);
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  ASSERT_EQ(panel.Roots().size(), 1u);
  const auto& windows = panel.Roots()[0]->children.at(0)->children;
  ASSERT_EQ(windows.size(), 2u);
  std::vector<std::string> texts = {windows[0]->text, windows[1]->text};
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"[abcdefghijklmnopq...]", "[empty]"}));
  metrics->DestroyWindow();
  glyph->DestroyWindow();
}

// The rows of the fonts panel window's tree, each indented by two spaces a
// level.
std::vector<std::string> TreeRows(CTreeCtrl& tree) {
  std::vector<std::string> rows;
  for (HTREEITEM item : tree.GetTreePane() ? tree.GetTreePane()->AllItems() : std::vector<HTREEITEM>{}) {
    std::string indent;
    for (HTREEITEM p = tree.GetParentItem(item); p; p = tree.GetParentItem(p)) indent += "  ";
    rows.push_back(indent + tree.GetItemText(item).ToStdString());
  }
  return rows;
}

TEST_F(FontsPanel, ThePanelWindowShowsTheOpenFontsAndBringsAWindowForward) {
  Add("A-Regular", "Alpha", "a.kzd");
  Add("B-Regular", "Beta");
  auto* glyph = new TestDocumentWindow(frame.get(), kGlyphWindowKind);
  glyph->fontIndex = 0;
  glyph->CreateMDI("g", 0x10000000u, Rect{40, 40, 300, 300}, frame.get(), kDocumentWindowID);
  auto* metrics = new TestDocumentWindow(frame.get(), kMetricsWindowKind);
  metrics->fontIndex = 1;
  metrics->CreateMDI("ab", 0x10000000u, Rect{60, 60, 320, 320}, frame.get(), kDocumentWindowID);
  h.Run();
  frame->SendMessage(WM_COMMAND, ID_SHOW_FONTS, -1);
  h.Run();
  auto* fonts = dynamic_cast<CFontsFrame*>(frame->Panel(FMAIN::FramePanel::kFonts));
  ASSERT_TRUE(fonts && fonts->panel);
  EXPECT_TRUE(fonts->IsWindowVisible());
  CTreeCtrl& tree = fonts->panel->Tree();
  EXPECT_EQ(TreeRows(tree), (std::vector<std::string>{"Beta", "  B-Regular", "    [ab]", "Alpha", "  A-Regular [a.kzd]",
                                                      "    [empty]"}));
  EXPECT_STREQ(fonts->panel->GetDlgItemText(CFontsPanelView::kTotalID).c_str(), "Total fonts: 2");
  // The active metrics window's item is the selected one.
  EXPECT_EQ(fonts->fonts.GetSelectedWindow(), metrics);
  if (const char* shots = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(shots) / "fonts-panel.png").string());
  // A double click on the glyph window's item brings that window forward.
  for (HTREEITEM item : tree.GetTreePane()->AllItems())
    if (tree.GetItemText(item).ToStdString() == "[empty]") tree.SelectItem(item);
  fonts->panel->SendMessage(0xDE6D0000u | CFontsPanelView::kTreeID, 0, 0);  // as a click says
  EXPECT_EQ(fonts->fonts.GetSelectedWindow(), glyph);
  fonts->panel->SendMessage(0xDFFC0000u | CFontsPanelView::kTreeID, 0, 0);
  h.Run();
  EXPECT_EQ(GetActiveMDIWindow(), glyph);
  // A closed font leaves the tree.
  metrics->DestroyWindow();
  ASSERT_EQ(frame->CloseFont(1, true, true), 1);
  h.Run();
  EXPECT_EQ(TreeRows(tree), (std::vector<std::string>{"Alpha", "  A-Regular [a.kzd]", "    [empty]"}));
  // The command hides the panel again.
  frame->SendMessage(WM_COMMAND, ID_SHOW_FONTS, -1);
  h.Run();
  EXPECT_FALSE(fonts->IsWindowVisible());
  glyph->DestroyWindow();
}

TEST_F(FontsPanel, AGroupClosesFontByFontAndACancelledQuestionKeepsItsFont) {
  Add("Other", "Else");
  for (const char* name : {"G1", "G2", "G3"}) Add(name, "Group")->SetModified(1);
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  ASSERT_EQ(Shape(panel), "Group: G3=3 G2=2 G1=1 | Else: Other=0");
  panel.selected = panel.Roots()[0].get();
  h.Key(53);         // Cancel: the first font asked stays
  h.Key(2, 0x0100);  // Cmd-D: Don't Save
  h.Key(2, 0x0100);
  panel.CloseSelection();
  ASSERT_EQ(TheFontList().Count(), 2);
  EXPECT_STREQ(TheFontList().GetFont(0)->info.font_name, "Other");
  EXPECT_STREQ(TheFontList().GetFont(1)->info.font_name, "G3");
  EXPECT_EQ(Shape(panel), "Group: G3=1 | Else: Other=0");
  EXPECT_FALSE(panel.busy);
}

TEST_F(FontsPanel, AfterAFontClosesTheLaterFontsMoveDown) {
  Add("Zero", "F");
  Add("One", "G");
  Add("Two", "F");
  TheFontList().current = 2;
  CFontsDlg panel(frame.get());
  panel.Rebuild();
  panel.OnFontClosed(1);
  EXPECT_EQ(Shape(panel), "F: Two=1 Zero=0");
  EXPECT_EQ(panel.GetSelectedFontIndex(), 1);
  EXPECT_EQ(panel.totalText, "Total fonts: 2");
}

}  // namespace
