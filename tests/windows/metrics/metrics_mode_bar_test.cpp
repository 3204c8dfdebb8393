// The metrics window's mode bar and its sample texts, used as a person
// would: the bar shown instead of the panel in the modes that keep it on,
// its pop-ups chosen, the toggle button, the sample-text editor answered,
// and the sample texts saved.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "metrics_window_fixture.h"
#include "model/encoding/data_files.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_window.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"
#include "windows/metrics/metrics_dialogs.h"
#include "windows/metrics/mode_bar.h"

namespace metrics_mode_bar_test {
namespace {

enum : uint16_t { kReturn = 36, kEscape = 53, kDown = 125 };

class MetricsModeBar : public MetricsWindow {
 protected:
  // A pop-up of the bar set to an item (1-based) as a click chooses it.
  void Choose(CMenuButton& popup, int32_t item) {
    ASSERT_NE(popup.GetPane(), nullptr);
    popup.GetPane()->SetValue(item);
    h.Run();
  }
  int32_t ItemOf(const std::vector<int32_t>& items, int32_t command) {
    return int32_t(std::find(items.begin(), items.end(), command) - items.begin()) + 1;
  }
  bool Checked(CMenuButton& popup, int32_t item) {
    CharParameter mark = 0;
    GetItemMark(popup.GetMenuHandle(), MenuItemIndex(item), &mark);
    return mark != 0;
  }
  bool Enabled(CMenuButton& popup, int32_t item) {
    return IsMenuItemEnabled(popup.GetMenuHandle(), MenuItemIndex(item));
  }
  // A window on "AVATAR" at 96 pixels in Metrics mode, which keeps the
  // bar (null when it did not open).
  FPREVIEW* OpenWithTheBar(FONT* font) {
    AfxGetOptions()->MetricsBottomBar[1] = 1;
    FPREVIEW* window = OpenOn(font, "AVATAR", 1, 96);
    if (!window) return nullptr;
    window->SetMode(1, true);
    h.Run();
    return window->modeBar ? window : nullptr;
  }
};

TEST_F(MetricsModeBar, TheBarReplacesThePanelInTheModesThatKeepIt) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  // Metrics mode keeps the bar; Kerning does not.
  FPREVIEW* window = OpenWithTheBar(font);
  ASSERT_NE(window, nullptr);
  CMetricsBottomDlg* bar = window->modeBar;
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_FALSE(window->panel->IsWindowVisible());
  // The view reaches from the top to the bar.
  Rect client{}, viewRect{}, barRect{};
  window->GetClientRect(&client);
  window->view->GetWindowRect(&viewRect);
  bar->GetWindowRect(&barRect);
  EXPECT_EQ(viewRect.bottom, barRect.top);
  EXPECT_EQ(barRect.bottom - barRect.top, 26);
  // 96 checks the size at position 7 (item 8) and is the size's title;
  // the mode's item is checked.
  EXPECT_TRUE(Checked(bar->sizePopup, 8));
  EXPECT_EQ(bar->sizePopup.GetPane()->GetText(), "Size: 96");
  EXPECT_TRUE(Checked(bar->modePopup, 3));
  // One font: its pop-up is off.
  EXPECT_FALSE(bar->fontPopup.GetPane()->IsEnabled());
  // Metrics offers the automatic runs, not clearing or adding pairs.
  const auto& options = CMetricsBottomDlg::OptionItems();
  EXPECT_TRUE(Enabled(bar->optionsPopup, ItemOf(options, ID_PREVIEW_AUTO)));
  EXPECT_TRUE(Enabled(bar->optionsPopup, ItemOf(options, ID_PREVIEW_EXPANDKERNING)));
  EXPECT_FALSE(Enabled(bar->optionsPopup, ItemOf(options, ID_PREVIEW_CLEAR)));
  EXPECT_FALSE(Enabled(bar->optionsPopup, ItemOf(options, ID_ADD_PAIRS)));
  Shot("metrics_mode_bar.png");

  // A size chosen: 48; the custom item is checked for a size of 100.
  Choose(bar->sizePopup, ItemOf(CMetricsBottomDlg::SizeItems(), ID_SIZE_48));
  EXPECT_EQ(window->view->previewSize, 48);
  EXPECT_EQ(bar->sizePopup.GetPane()->GetText(), "Size: 48");
  window->SetPreviewSize(100);
  EXPECT_TRUE(Checked(bar->sizePopup, ItemOf(CMetricsBottomDlg::SizeItems(), ID_SIZE_CUSTOM)));
  EXPECT_EQ(bar->sizePopup.GetPane()->GetText(), "Size: 100");
  // The zoom buttons and the list switch are pictures: the list is hidden.
  auto icon = [](CButton& b) { return dynamic_cast<LBevelButton*>(b.GetPane())->GetContentIconID(); };
  EXPECT_EQ(icon(bar->zoomInButton), 3416);
  EXPECT_EQ(icon(bar->zoomOutButton), 3417);
  EXPECT_EQ(icon(bar->listButton), window->showList ? 3467 : 3468);

  // The view pop-up's switch of the kerning band; its title stays.
  const int32_t band = window->view->showKernBand;
  Choose(bar->viewPopup, ItemOf(CMetricsBottomDlg::ViewItems(), ID_SHOWBAR_COMMAND));
  EXPECT_NE(window->view->showKernBand, band);
  EXPECT_EQ(bar->viewPopup.GetPane()->GetValue(), 1);
  EXPECT_EQ(bar->viewPopup.GetPane()->GetText(), "View");
  // Opening the pull-down keeps the switches' check marks.
  const int32_t bandItem = ItemOf(CMetricsBottomDlg::ViewItems(), ID_SHOWBAR_COMMAND);
  EXPECT_EQ(Checked(bar->viewPopup, bandItem), window->view->showKernBand != 0);
  const Point at = PaneGlobalPoint(bar->viewPopup.GetPane(), 10, 8);
  h.Click(at.h, at.v);
  h.Key(kEscape);
  h.Run();
  EXPECT_EQ(Checked(bar->viewPopup, bandItem), window->view->showKernBand != 0);

  // Kerning chosen in the mode pop-up: that mode shows the panel, with
  // everything of the options pop-up offered.
  Choose(bar->modePopup, ItemOf(CMetricsBottomDlg::ModeItems(), ID_MODE_KERNING));
  EXPECT_EQ(window->Mode(), 2);
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_TRUE(window->panel->IsWindowVisible());
  EXPECT_TRUE(Enabled(bar->optionsPopup, ItemOf(options, ID_PREVIEW_CLEAR)));
  // Back in Metrics the bar comes back.
  window->SendMessage(kMsgCommand | ID_METRICS_EDITMETRICS, 0, 0);
  h.Run();
  EXPECT_TRUE(bar->IsWindowVisible());

  // The toggle button switches to the panel, and the mode keeps it.
  ASSERT_NE(window->barToggle, nullptr);
  dynamic_cast<LControl*>(window->barToggle->GetPane())->SimulateHotSpotClick(1);
  h.Run();
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_TRUE(window->panel->IsWindowVisible());
  window->SendMessage(kMsgCommand | ID_METRICS_EDITKERNING, 0, 0);
  window->SendMessage(kMsgCommand | ID_METRICS_EDITMETRICS, 0, 0);
  h.Run();
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(AfxGetOptions()->MetricsBottomBar[1], 0);
}

// The More pull-down offers Restore Quick Save only once a quick save was
// made: opened before, the item is greyed; after Quick Save is chosen
// from it, the item is there to choose.
TEST_F(MetricsModeBar, RestoreQuickSaveIsOfferedOnlyAfterAQuickSave) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenWithTheBar(font);
  ASSERT_NE(window, nullptr);
  CMetricsBottomDlg* bar = window->modeBar;
  const auto& options = CMetricsBottomDlg::OptionItems();
  const int32_t restore = ItemOf(options, ID_PREVIEW_UNDO);
  // The pull-down opened by a click, looked at, and closed with Escape.
  ModalAnswers answers(h);
  auto openAndClose = [&](const char* shot) {
    answers.Answer(shot, {kEscape});
    const Point at = PaneGlobalPoint(bar->optionsPopup.GetPane(), 10, 8);
    h.Click(at.h, at.v);
    h.Run();
  };
  openAndClose("metrics_more_before_quick_save.png");
  EXPECT_FALSE(Enabled(bar->optionsPopup, restore));
  EXPECT_TRUE(Enabled(bar->optionsPopup, ItemOf(options, ID_PREVIEW_QUICKSAVE)));

  Choose(bar->optionsPopup, ItemOf(options, ID_PREVIEW_QUICKSAVE));
  ASSERT_TRUE(window->quickSave.hasBackup) << window->quickSave.error;
  openAndClose("metrics_more_after_quick_save.png");
  EXPECT_TRUE(Enabled(bar->optionsPopup, restore));
  // Text mode restores nothing: the item goes grey again.
  window->SetMode(3, true);
  h.Run();
  EXPECT_FALSE(Enabled(bar->optionsPopup, restore));
}

// Opened with Command held the window starts in Kerning mode; what a mode
// showed and whether the command bar was shown outlive the window and a
// restart (the settings saved and read again).
TEST_F(MetricsModeBar, CommandOpensInKerningAndTheSettingsOutliveARestart) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FCHART* chart = Last<FCHART>();
  ASSERT_NE(chart, nullptr);
  chart->SelectGlyphCell(GlyphNamed(font, "A"), false);
  auto open = [&](uint32_t modifiers) {
    h.Modifiers(modifiers);
    h.Run();
    frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
    h.Modifiers(0);
    h.Run();
    return Last<FPREVIEW>();
  };
  FPREVIEW* window = open(kCommand);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Mode(), 2);
  // Kerning with its list and without its band; the command bar closed.
  if (!window->showList) window->SendMessage(kMsgCommand | ID_OTS_SHOWKERNING, 0, 0);
  if (window->view->showKernBand) window->SendMessage(kMsgCommand | ID_SHOWBAR_COMMAND, 0, 0);
  if (window->showCommandBar) window->SendMessage(kMsgCommand | ID_KERNINGOPTIONS_COMMANDBAR, 0, 0);
  window->SendMessage(kMsgCommand | ID_FILE_CLOSE, 0, 0);
  h.Run();
  ASSERT_EQ(Last<FPREVIEW>(), nullptr);
  // Quit: the options saved; the next start reads them into a fresh set.
  AfxGetOptions()->Save();
  AfxGetOptions()->SetDefaults();
  AfxGetOptions()->Load();
  window = open(kCommand);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Mode(), 2);
  EXPECT_EQ(window->showList, 1);
  EXPECT_EQ(window->ShownList(), window->pairList);
  EXPECT_EQ(window->view->showKernBand, 0);
  EXPECT_EQ(window->showCommandBar, 0);
  // Without Command: Metrics mode, with its own switches.
  window->SendMessage(kMsgCommand | ID_FILE_CLOSE, 0, 0);
  h.Run();
  window = open(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Mode(), 1);
  EXPECT_EQ(window->showList, 0);
}

// The window's tool bar: its two menu buttons carry the menus of the
// automatic runs (929) and of class kerning (930), and a chosen item runs
// its command.
TEST_F(MetricsModeBar, TheToolBarsMenuButtonsRunTheirItems) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  font->AddClass("_A: A' Aacute");
  font->AddClass("_V: V' W");
  FPREVIEW* window = OpenOn(font, "AV", 2, 96);
  ASSERT_NE(window, nullptr);
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_NE(manager, nullptr);
  // The window's bar, docked along its top edge.
  if (!manager->FindToolbarObject(IDR_PREVIEW_BAR, 0, window->BarOwner()))
    window->SendMessage(kMsgCommand | ID_KERNINGOPTIONS_COMMANDBAR, 0, 0);
  h.Run();
  CToolbarObject* bar = manager->FindToolbarObject(IDR_PREVIEW_BAR, 0, window->BarOwner());
  ASSERT_NE(bar, nullptr);
  std::map<int32_t, int32_t> menus;
  for (const CToolbarItem& item : bar->items)
    if (item.pane == ToolbarItemPane::kMenuButton) menus[item.command] = item.menu;
  EXPECT_EQ(menus, (std::map<int32_t, int32_t>{{ID_KERNINGOPTIONS_CLASSKERNING, 930}, {ID_PREVIEW_AUTO_MENU, 929}}));
  // Items 2 and 4 of the class kerning menu: exceptions, then off; an item
  // past the menu's end changes nothing.
  // The class kerning menu checks the item in force.
  auto checked = [](int16_t menuID) {
    std::vector<int> items;
    MenuRef menu = GetMenu(menuID);
    for (MenuItemIndex i = 1; menu && i <= CountMenuItems(menu); ++i) {
      CharParameter mark = 0;
      GetItemMark(menu, i, &mark);
      if (mark) items.push_back(i);
    }
    return items;
  };
  window->SendMessage(kMsgCommand | ID_KERNINGOPTIONS_CLASSKERNING, 0, 2);
  EXPECT_TRUE(window->view->useClassKerning);
  EXPECT_EQ(window->view->dependMode, 1);
  EXPECT_EQ(checked(930), std::vector<int>{2});
  window->SendMessage(kMsgCommand | ID_KERNINGOPTIONS_CLASSKERNING, 0, 4);
  EXPECT_FALSE(window->view->useClassKerning);
  EXPECT_EQ(checked(930), std::vector<int>{4});
  window->SendMessage(kMsgCommand | ID_KERNINGOPTIONS_CLASSKERNING, 0, 9);
  EXPECT_FALSE(window->view->useClassKerning);
  // The button itself, clicked: its menu opens below it and the keys
  // choose the first item, classes.
  CToolbar* windowOfBar = manager->WindowOf(bar->GetContainer());
  ASSERT_NE(windowOfBar, nullptr);
  CToolbarButtonPane* button = nullptr;
  for (LPane* row : windowOfBar->GetContainerPane()->GetSubPanes())
    if (auto* view = dynamic_cast<LView*>(row))
      for (LPane* pane : view->GetSubPanes())
        if (auto* b = dynamic_cast<CToolbarButtonPane*>(pane); b && b->GetCommand() == ID_KERNINGOPTIONS_CLASSKERNING)
          button = b;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->MenuID(), 930);
  Shot("metrics_tool_bar.png");
  const Point at = PaneGlobalPoint(button, 6, 6);
  h.Click(at.h, at.v);
  h.Key(kDown);
  h.Key(kReturn);
  h.Run();
  EXPECT_TRUE(window->view->useClassKerning);
  EXPECT_EQ(window->view->dependMode, 0);
  EXPECT_EQ(checked(930), std::vector<int>{1});
  // Clearing kerning and adding pairs are Kerning-mode runs: greyed in
  // Metrics mode.
  MenuRef automatic = GetMenu(929);
  ASSERT_NE(automatic, nullptr);
  EXPECT_TRUE(IsMenuItemEnabled(automatic, 3));
  window->SendMessage(kMsgCommand | ID_METRICS_EDITMETRICS, 0, 0);
  EXPECT_FALSE(IsMenuItemEnabled(automatic, 3));
  EXPECT_FALSE(IsMenuItemEnabled(automatic, 4));
  EXPECT_TRUE(IsMenuItemEnabled(automatic, 1));
}

TEST_F(MetricsModeBar, TheTextBoxSetsTheLineOnlyWhenItDiffers) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  AfxGetOptions()->MetricsBottomBar[2] = 1;
  FPREVIEW* window = OpenOn(font, "AVATAR", 2, 96);
  ASSERT_NE(window, nullptr);
  CMetricsBottomDlg* bar = window->modeBar;
  ASSERT_NE(bar, nullptr);
  // The box shows the line text.
  CRefString shown;
  bar->textBox.GetWindowText(shown);
  EXPECT_STREQ(shown.c_str(), "AVATAR");
  // The same text again keeps the previous text; a new one sets it.
  window->prevText = U"KEEP";
  bar->SendMessage(0xE0020000u + CMetricsBottomDlg::kTextBox, 0, 0);
  EXPECT_EQ(window->prevText, U"KEEP");
  bar->textBox.SetWindowTextUTF8("HOH");
  bar->SendMessage(0xE0020000u + CMetricsBottomDlg::kTextBox, 0, 0);
  h.Run();
  EXPECT_EQ(window->view->Text(), U"HOH");
  EXPECT_EQ(window->prevText, U"AVATAR");
}

TEST_F(MetricsModeBar, ThePanelsModeButtonsLayerPopupAndForms) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 1, 96);
  ASSERT_NE(window, nullptr);
  DPREVIEW* panel = window->panel;
  auto click = [&](int32_t id) {
    auto* box = dynamic_cast<LControl*>(panel->GetDlgItem(id)->GetPane());
    ASSERT_NE(box, nullptr);
    box->SimulateHotSpotClick(1);
    h.Run();
  };
  auto value = [&](int32_t id) { return panel->GetDlgItem(id)->GetPane()->GetValue(); };
  // Metrics checked: Text checked switches to Text and clears Metrics;
  // Metrics checked again keeps Text and clears Metrics; Text unchecked
  // gives Preview; Kerning while Metrics is checked wins.
  struct Step {
    int32_t click, mode, metrics, kerning, text;
  } steps[] = {
      {2038, 3, 0, 0, 1}, {2036, 3, 0, 0, 1}, {2038, 0, 0, 0, 0},
      {2036, 1, 1, 0, 0}, {2037, 2, 0, 1, 0}, {2037, 0, 0, 0, 0},
  };
  for (const Step& s : steps) {
    click(s.click);
    EXPECT_EQ(window->Mode(), s.mode) << "after " << s.click;
    EXPECT_EQ(value(2036), s.metrics) << "after " << s.click;
    EXPECT_EQ(value(2037), s.kerning) << "after " << s.click;
    EXPECT_EQ(value(2038), s.text) << "after " << s.click;
  }
  // One master: no layer pop-up, and the size label takes its place;
  // shown again, the controls after it make room.
  LPane* popup = panel->FindChildPane(1201);
  LPane* sizeLabel = panel->FindChildPane(1856);
  ASSERT_TRUE(popup && sizeLabel);
  EXPECT_FALSE(popup->IsVisible());
  Rect popupFrame, labelFrame;
  popup->CalcPortFrameRect(popupFrame);
  sizeLabel->CalcPortFrameRect(labelFrame);
  EXPECT_EQ(labelFrame.left, popupFrame.left);
  panel->ShowLayerPopup(true);
  sizeLabel->CalcPortFrameRect(labelFrame);
  EXPECT_EQ(labelFrame.left, popupFrame.right + 6);
  panel->ShowLayerPopup(false);
  sizeLabel->CalcPortFrameRect(labelFrame);
  EXPECT_EQ(labelFrame.left, popupFrame.left);
  // The value table shown: the panel keeps its first row only.
  window->SetMode(1);
  h.Run();
  if (window->view->showTable) window->SendMessage(kMsgCommand | ID_EXPAND_COMMAND, 0, 0);
  h.Run();
  EXPECT_EQ(panel->Height(), kValuePanelHeight);
  window->SendMessage(kMsgCommand | ID_EXPAND_COMMAND, 0, 0);
  h.Run();
  ASSERT_TRUE(window->view->showTable);
  EXPECT_EQ(panel->Height(), kValuePanelFirstRow);
  EXPECT_FALSE(panel->GetDlgItem(1224)->GetPane()->IsVisible());
  Rect viewRect{}, panelRect{};
  window->view->GetWindowRect(&viewRect);
  panel->GetWindowRect(&panelRect);
  EXPECT_EQ(viewRect.top, panelRect.top + kValuePanelFirstRow);
  Shot("metrics_panel_collapsed.png");
  window->SendMessage(kMsgCommand | ID_EXPAND_COMMAND, 0, 0);
  h.Run();
  EXPECT_EQ(panel->Height(), kValuePanelHeight);
  EXPECT_TRUE(panel->GetDlgItem(1224)->GetPane()->IsVisible());
}

TEST_F(MetricsModeBar, SampleTextsAreEditedAndSaved) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 1, 96);
  ASSERT_NE(window, nullptr);
  DPREVIEW* panel = window->panel;
  // The editor opened from the panel's button lists the shown text first;
  // OK writes the list to the user's "preview.txt" and reads it back.
  std::string listed;
  {
    ModalAnswers answers(h);
    answers.Answer("metrics_sample_texts.png", {}, "", 0.2, [&] {
      LWindow* w = LWindow::FetchWindowObject(FrontWindow());
      ASSERT_NE(w, nullptr);
      listed = w->FindPaneByID(1806)->GetText();
      w->FindPaneByID(1806)->SetText("HOH\nAVA/space/T\n\nnonon");
      w->FindPaneByID(1857)->SetText("/H/O/H");
      h.Key(kReturn);
    });
    panel->SendMessage(uint32_t(kMsgControlNotify) + 1232, 0, 0);
  }
  EXPECT_EQ(listed.substr(0, listed.find('\n')), "AVATAR") << listed;
  const fs::path written = UserDataFilePath("Data", kSampleTextFile);
  std::ifstream in(written);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, "HOH\nAVA/space/T\n\nnonon");
  ASSERT_EQ(panel->m_sampleBox.GetCount(), 3);
  EXPECT_STREQ(AfxGetOptions()->PreviewSecondLine, "/H/O/H");
  EXPECT_EQ(window->view->secondLineSlots.size(), 3u);
  // The mode bar's box has the same samples.
  EXPECT_EQ(window->modeBar->textBox.GetCount(), 3);

  // Saving writes every sample, one a line.
  const fs::path saved = h.dir.path() / "samples.txt";
  ASSERT_TRUE(panel->WriteSamples(saved.string()));
  std::ifstream back(saved);
  const std::string text((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "HOH\nAVA/space/T\nnonon\n");

  // A text file of 10,001 lines gives the editor its first 10,000.
  const fs::path many = h.dir.path() / "many.txt";
  {
    std::ofstream out(many);
    for (int i = 0; i < 10001; ++i) out << "line" << i << "\r\n";
  }
  CPreviewOptions dialog(window);
  ASSERT_TRUE(dialog.ReadTextFile(many.string()));
  const std::string list = dialog.sampleList.c_str();
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 10000);
  EXPECT_EQ(list.substr(list.size() - 9), "line9999\n");
}

}  // namespace
}  // namespace metrics_mode_bar_test
