// Add Glyphs and Rearrange Masters over the program's main frame, opened by
// their menu commands: the Add Glyphs preview shows the glyphs the list
// makes (however the names are separated), a list file gives its first
// 10,000 lines, the help panel closes on a key; the masters' rows show each
// master's sample and a drag reorders the masters. Screenshots go to
// VX_DIALOG_SHOTS when it is set.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/glyph_list_dialog.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/mm_design_fixture.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/type1_font.h"
#include "windows/dialogs/add_glyphs_dlg.h"
#include "windows/dialogs/mm_dialogs.h"
#include "windows/dialogs/rearrange_masters_dlg.h"
#include "windows/preview/font_preview.h"

namespace {

constexpr uint16_t kListKeyReturn = 36, kListKeySpace = 49;

std::vector<std::string> NamesOf(const FONT& font) {
  std::vector<std::string> names;
  for (int g = 0; g < font.GlyphCount(); ++g)
    names.push_back(font.GetGlyph(g) && font.GetGlyph(g)->name ? font.GetGlyph(g)->name : "");
  return names;
}

class GlyphListDialogs : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterAddGlyphsDialog();
    RegisterMultipleMasterDialogs();
    MainFrameTestWith<FMAIN>::SetUp();
    AddGlyphOptions() = {};
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
    AddGlyphOptions() = {};
  }
  FONT* Open(FONT* font) {
    TheFontList().AddFont(font, (h.dir.path() / "open.t1").c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    return font;
  }
  CAddGlyph* Shown() { return AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CAddGlyph*>(AfxOpenDialogs().back()); }
  ModalAnswers answers{h};
};

// The same four small capitals from "a b;c,d" as from four lines: in the
// preview as typed, in the font after OK, each drawn from its base letter.
TEST_F(GlyphListDialogs, AddGlyphsPreviewsAndAddsTheSameGlyphsForAnySeparator) {
  std::unique_ptr<FONT> nimbus = LoadType1Font("NimbusSans-Regular");
  if (!nimbus) GTEST_SKIP() << "no Nimbus Sans";
  std::vector<std::vector<std::string>> previewed, added;
  std::vector<int> shownCounts;
  for (const char* list : {"a.sc b.sc;c.sc,d.sc", "a.sc\r\nb.sc\r\nc.sc\r\nd.sc\r\n"}) {
    SCOPED_TRACE(list);
    ResetFontList();
    auto copy = std::make_unique<FONT>();
    copy->Assign(nimbus.get(), true);
    FONT* font = Open(copy.release());
    const int before = font->GlyphCount();
    answers.Answer(previewed.empty() ? "add-glyphs-preview.png" : "", {kListKeyReturn}, "", 0.2, [&] {
      CAddGlyph* dialog = Shown();
      ASSERT_NE(dialog, nullptr);
      dialog->list = list;
      dialog->UpdateData(false);
      dialog->OnListChanged();
      previewed.push_back(NamesOf(*dialog->WorkingFont()));
      shownCounts.push_back(dialog->Preview()->glyphCount);
      h.Run();
      if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder && previewed.size() == 1)
        h.screen->Screenshot((std::filesystem::path(folder) / "add-glyphs-typed.png").string());
    });
    frame->SendMessage(kMsgCommand | uint32_t(ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS), 0, 0);
    std::vector<std::string> names = NamesOf(*font);
    names.erase(names.begin(), names.begin() + before);
    added.push_back(names);
    // Each new glyph carries its base letter, as outline or component.
    for (int g = before; g < font->GlyphCount(); ++g) {
      const GLYPH* made = font->GetGlyph(g);
      EXPECT_TRUE(made->nodeCount > 0 || (made->components && made->components->count > 0));
    }
  }
  const std::vector<std::string> four{"a.sc", "b.sc", "c.sc", "d.sc"};
  ASSERT_EQ(previewed.size(), 2u);
  EXPECT_EQ(previewed[0], four);
  EXPECT_EQ(previewed[1], four);
  EXPECT_EQ(shownCounts, (std::vector<int>{4, 4}));
  EXPECT_EQ(added[0], four);
  EXPECT_EQ(added[1], four);
}

// A list file of 20,000 lines gives its first 10,000, blank lines nothing;
// the preview shows 512 of the 600 names a list holds, OK adds all 600. A
// file that does not open leaves the list as it was.
TEST_F(GlyphListDialogs, ListFilesAreReadInBoundedLinesAndThePreviewShowsAtMost512) {
  FONT* font = Open(NewTestMMFont());
  const std::filesystem::path file = h.dir.path() / "names.put";
  {
    std::ofstream out(file, std::ios::binary);
    // Line ends of both kinds; a blank line follows a plain line feed
    // (after a carriage return every line feed belongs to that one end).
    for (int i = 1; i <= 20000; ++i)
      out << (i % 10 == 0 ? "" : "n" + std::to_string(i)) << (i % 2 && i % 10 != 9 ? "\r\n" : "\n");
  }
  std::vector<std::string> listed;
  bool missingKept = false;
  int shown600 = -1, working600 = -1;
  answers.Answer("", {kListKeyReturn}, "", 0.2, [&] {
    CAddGlyph* dialog = Shown();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->ReadListFile(file.string()));
    listed = ListedGlyphNames(dialog->list);
    missingKept =
        !dialog->ReadListFile((h.dir.path() / "none.put").string()) && ListedGlyphNames(dialog->list) == listed;
    std::string six;
    for (int i = 0; i < 600; ++i) six += "g" + std::to_string(i) + " ";
    dialog->list = six;
    dialog->UpdateData(false);
    dialog->OnListChanged();
    shown600 = dialog->Preview()->glyphCount;
    working600 = dialog->WorkingFont()->GlyphCount();
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS), 0, 0);
  ASSERT_EQ(listed.size(), 9000u);
  EXPECT_EQ(listed.front(), "n1");
  EXPECT_EQ(listed.back(), "n9999");
  EXPECT_TRUE(missingKept);
  EXPECT_EQ(shown600, 512);
  EXPECT_EQ(working600, 600);
  EXPECT_EQ(font->GlyphCount(), 3 + 600);
}

// The help button shows the help panel, which a key closes; Add Glyphs
// stays open behind it, and Cancel then adds nothing.
TEST_F(GlyphListDialogs, TheHelpPanelClosesOnAKey) {
  FONT* font = Open(NewTestMMFont());
  bool helpShown = false, backToAddGlyphs = false;
  answers.Answer("", {53}, "", 0.2, [&] {
    CAddGlyph* dialog = Shown();
    ASSERT_NE(dialog, nullptr);
    dialog->list = "x y";
    dialog->UpdateData(false);
    LPane* help = dialog->FindChildPane(CAddGlyph::kHelp);
    ASSERT_NE(help, nullptr);
    const Point p = PaneGlobalPoint(help, 8, 8);
    h.Click(p.h, p.v);
    h.Run();
    backToAddGlyphs = Shown() == dialog;
  });
  answers.Answer("add-glyphs-help.png", {kListKeySpace}, "", 0.6, [&] {
    helpShown = !AfxOpenDialogs().empty() && dynamic_cast<CHelpMessageDlg*>(AfxOpenDialogs().back()) != nullptr;
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS), 0, 0);
  EXPECT_TRUE(helpShown);
  EXPECT_TRUE(backToAddGlyphs);
  EXPECT_EQ(font->GlyphCount(), 3);
}

// The dark pixels of the upper part of each master's row (its sample).
std::vector<int> RowInk(AppHarness& h, CMasterListCtrl& list) {
  std::vector<int> ink;
  LPane* pane = list.GetPane();
  for (int row = 0; row < list.GetItemCount(); ++row) {
    Rect r{};
    if (!list.GetItemRect(row, &r)) return {};
    Point topLeft{r.top, r.left};
    pane->PortToGlobalPoint(topLeft);
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < r.right - r.left; ++x) n += (h.PixelAt(topLeft.h + x, topLeft.v + y) & 0xFF) < 0x60;
    ink.push_back(n);
  }
  return ink;
}

// Each row shows the sample in its master (the bold master's wider I's
// ink more), a selected row inverted; confirming the order as it is changes nothing, and the bold
// master's row dragged to the top makes it the first master.
TEST_F(GlyphListDialogs, RearrangeRowsShowTheirMastersAndADragReordersThem) {
  FONT* font = Open(NewTestMMFont());
  font->GetGlyph(2)->AddUnicode(0x49);
  font->RebuildCellMap();
  OPTIONS* options = AfxGetOptions();
  ASSERT_NE(options, nullptr);
  const std::string sample = options->FileOpenSample;
  std::strcpy(options->FileOpenSample, "IIII");
  font->modified = 0;
  std::vector<int> inkBefore, inkAfter;
  uint32_t selectedCorner = 0xFFFFFF;
  auto dialog = [] { return dynamic_cast<CRearrangeMastersDlg*>(AfxOpenDialogs().back()); };
  answers.Answer("rearrange-masters.png", {kListKeyReturn}, "", 0.2, [&] {
    ASSERT_NE(dialog(), nullptr);
    inkBefore = RowInk(h, dialog()->List());
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_REARRANGEMASTERS), 0, 0);
  EXPECT_EQ(font->modified, 0);
  answers.Answer("rearrange-masters-dragged.png", {kListKeyReturn}, "", 0.2, [&] {
    ASSERT_NE(dialog(), nullptr);
    CMasterListCtrl& list = dialog()->List();
    Rect last{}, first{};
    ASSERT_TRUE(list.GetItemRect(1, &last) && list.GetItemRect(0, &first));
    LPane* pane = list.GetPane();
    Point from{int16_t((last.top + last.bottom) / 2), int16_t(last.left + 20)};
    Point to{int16_t(first.top + 2), int16_t(first.left + 20)};
    pane->PortToGlobalPoint(from);
    pane->PortToGlobalPoint(to);
    h.Mouse(vx::display::InputEvent::kMouseMove, from.h, from.v);
    h.Mouse(vx::display::InputEvent::kMouseMove, to.h, to.v);
    h.Run();
    list.StartInternalDrag(1);
    h.Run();
    EXPECT_EQ(list.GetItemData(0), 1);
    // A selected row shows inverted.
    for (int row = 0; row < list.GetItemCount(); ++row)
      list.SetItemState(row, row == 0 ? uint32_t(kLCLCSelected) : 0u, kLCLCSelected);
    pane->Refresh();
    h.Run();
    Point corner{int16_t(first.top + 2), int16_t(first.right - 4)};
    pane->PortToGlobalPoint(corner);
    selectedCorner = h.PixelAt(corner.h, corner.v) & 0xFFFFFF;
    list.SetItemState(0, 0, kLCLCSelected);
    pane->Refresh();
    h.Run();
    inkAfter = RowInk(h, list);
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_REARRANGEMASTERS), 0, 0);
  std::strcpy(options->FileOpenSample, sample.c_str());
  ASSERT_EQ(inkBefore.size(), 2u);
  ASSERT_EQ(inkAfter.size(), 2u);
  EXPECT_GT(inkBefore[0], 40);
  EXPECT_GT(inkBefore[1], inkBefore[0] * 3 / 2);
  EXPECT_GT(inkAfter[0], inkAfter[1] * 3 / 2);
  EXPECT_EQ(selectedCorner, 0u);
  const GLYPH* glyph = font->GetGlyph(2);
  EXPECT_EQ(glyph->GetAdvance(0, nullptr), 350u);
  EXPECT_EQ(glyph->GetAdvance(1, nullptr), 230u);
  EXPECT_NE(font->modified, 0);
}

}  // namespace
