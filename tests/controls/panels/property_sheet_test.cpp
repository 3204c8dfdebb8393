// Property sheets on the fixture sheet and page layouts: the page a sheet
// opens on, the previous and next buttons, Apply following the pages'
// changes; the icon table's cells over its picture sheet; expanding paths
// and opening a document with an application.
#include "controls/panels/property_sheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "controls/panels/control_classes.h"
#include "platform/kit/controls.h"
#include "platform/kit/tables/l_multi_panel_view.h"
#include "support/app_harness.h"

namespace {

constexpr int32_t kSheetLayout = 20001;
// The first of three layouts in a row: the fixture counts up from here, so 20002, 20003 and 20004
// must all exist.
constexpr int32_t kPageLayout = 20002;

// A page with one value bound to control 1 and a counter for each of the sheet's two page
// callbacks. The tests read the counters to see which pages a command reached and how often.
class FixturePage : public CPropertyPage {
 public:
  FixturePage(int32_t layout, const char* title) : CPropertyPage(layout) { caption = title; }
  int32_t check = 0;
  int applied = 0;
  int refreshed = 0;
  // Works in both directions: UpdateData(true) reads the control into check, so a value set in the
  // control alone does not show in the field yet.
  void DoDataExchange(CDataExchange* dx) override { DDX_Value(dx, 1, check); }
  void OnApply() override { ++applied; }
  void OnRefresh() override { ++refreshed; }
};

class PropertySheetTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    RegisterVeltraxPaneClasses();
  }
  // A sheet of three pages opened (not run) on the requested page.
  std::unique_ptr<CPropertySheet> Open(int32_t first) {
    // The sheet is given plain pointers and the pages stay owned by the fixture. The sheet is a
    // local of the test body, so it is gone before the pages are.
    auto sheet = std::make_unique<CPropertySheet>(kSheetLayout, "Hinting", &frame, first);
    // The pages go in before the window is created, because creation already picks the page to
    // show and needs the count to clamp the request.
    for (auto& page : pages) sheet->AddPage(page.get());
    EXPECT_TRUE(sheet->CreateFromResource(kSheetLayout, &frame, false, -1));
    return sheet;
  }
  bool Enabled(CPropertySheet& sheet, int32_t id) { return sheet.FindChildPane(id)->IsEnabled(); }
  // Built anew with the fixture object of each test, so the counters start at 0 every time.
  std::vector<std::unique_ptr<FixturePage>> pages = [] {
    std::vector<std::unique_ptr<FixturePage>> v;
    int32_t layout = kPageLayout;
    for (const char* t : {"One", "Two", "Three"}) v.push_back(std::make_unique<FixturePage>(layout++, t));
    return v;
  }();
};

TEST_F(PropertySheetTest, OpensOnAClampedPageAndStepsWithTheButtons) {
  // Page numbers run from 1 to 3. A request of 7 ends at 3, 0 is raised to 1, and 2 is taken as it
  // is.
  for (const auto& [asked, opened] : std::vector<std::pair<int32_t, int32_t>>{{7, 3}, {0, 1}, {2, 2}}) {
    auto sheet = Open(asked);
    EXPECT_EQ(sheet->GetActiveIndex(), opened) << asked;
    EXPECT_EQ(sheet->GetDlgItemValue(CPropertySheet::kPagePopup), opened);
    auto* panels = dynamic_cast<LMultiPanelView*>(sheet->FindChildPane(CPropertySheet::kPagePanel));
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->CountPanels(), 3u);
    EXPECT_EQ(panels->GetCurrentIndex(), uint32_t(opened));
    // The next round adds the same three page objects to another sheet, so this window has to go
    // first.
    sheet->DestroyWindow();
  }
  auto sheet = Open(1);
  EXPECT_FALSE(Enabled(*sheet, CPropertySheet::kPrevious));
  EXPECT_TRUE(Enabled(*sheet, CPropertySheet::kNext));
  EXPECT_FALSE(sheet->SetActivePage(1));  // shown already
  // The button's command is sent straight to the sheet, with no mouse involved. Two of them lead
  // from page 1 over 2 to 3.
  sheet->SendMessage(kMsgControlNotify + CPropertySheet::kNext);
  sheet->SendMessage(kMsgControlNotify + CPropertySheet::kNext);
  EXPECT_EQ(sheet->GetActiveIndex(), 3);
  EXPECT_TRUE(Enabled(*sheet, CPropertySheet::kPrevious));
  EXPECT_FALSE(Enabled(*sheet, CPropertySheet::kNext));
  sheet->SendMessage(kMsgControlNotify + CPropertySheet::kNext);  // the last: nothing
  EXPECT_EQ(sheet->GetActiveIndex(), 3);
  // The vector counts from 0 and the sheet from 1: pages[2] is the active page 3, pages[0] the
  // page it opened on.
  EXPECT_NE(pages[2]->GetPane()->GetVisibleState(), triState_Off);
  EXPECT_EQ(pages[0]->GetPane()->GetVisibleState(), triState_Off);
  sheet->DestroyWindow();
  h.Finish();
}

TEST_F(PropertySheetTest, ReadingAPageEnablesApplyAndRefreshingDisablesIt) {
  auto sheet = Open(1);
  EXPECT_FALSE(Enabled(*sheet, CPropertySheet::kApply));
  // The second page is changed while the first is showing, so its controls must exist before it is
  // ever turned to.
  pages[1]->SetDlgItemValue(1, 1);
  pages[1]->UpdateData(true);
  EXPECT_EQ(pages[1]->check, 1);
  EXPECT_TRUE(sheet->IsModified());
  EXPECT_TRUE(Enabled(*sheet, CPropertySheet::kApply));
  sheet->SendMessage(kMsgControlNotify + CPropertySheet::kApply);
  // Apply calls each page once, not just the one that was modified or the one that is showing.
  for (auto& page : pages) EXPECT_EQ(page->applied, 1);
  EXPECT_TRUE(Enabled(*sheet, CPropertySheet::kApply));  // Apply keeps the sheet open and enabled
  sheet->RefreshAll();
  EXPECT_FALSE(Enabled(*sheet, CPropertySheet::kApply));
  for (auto& page : pages) EXPECT_EQ(page->refreshed, 1);
  sheet->DestroyWindow();
  h.Finish();
}

TEST_F(PropertySheetTest, OKAppliesEveryPageAndEndsTheSheet) {
  CPropertySheet sheet(kSheetLayout, "Hinting", &frame, 2);
  for (auto& page : pages) sheet.AddPage(page.get());
  // Queued before DoModal, which returns only when the sheet has ended; a key sent after it would
  // come too late.
  h.Key(36);  // Return
  EXPECT_EQ(sheet.DoModal(), 900);
  for (auto& page : pages) EXPECT_EQ(page->applied, 1);
  h.Finish();
}

TEST_F(PropertySheetTest, TheIconTableCutsItsIconsFromRowsOfFour) {
  LView* view = frame.GetPane() ? dynamic_cast<LView*>(frame.GetPane()) : nullptr;
  SPaneInfo info;
  info.paneID = 70;
  info.width = 200;
  info.height = 32;
  info.visible = true;
  info.enabled = true;
  info.superView = view;
  CIconTable table(info, SViewInfo{});
  // Cells of 20 by 24 pixels; eight icons in rows of four fill two rows of the picture sheet.
  table.SetIconColumnWidth(20);
  table.SetIconRowHeight(24);
  table.SetIconCount(8);
  // Icons count from 1 here: for 6, (6 - 1) % 4 = 1 gives left 1 x 20 and (6 - 1) / 4 = 1 gives
  // top 1 x 24.
  const Rect sixth = table.IconSourceRect(6);
  EXPECT_EQ(sixth.left, 20);  // sheet column 1
  EXPECT_EQ(sixth.top, 24);   // sheet row 1
  EXPECT_EQ(sixth.right - sixth.left, 20);
  EXPECT_EQ(table.GetValue(), -1);
  // SelectIcon and GetValue count from 0 while the table's cells count from 1, so icon 5 is the
  // cell at 6. With nothing selected the value is -1.
  table.SelectIcon(5);
  EXPECT_TRUE(table.CellIsSelected(STableCell(1, 6)));
  EXPECT_EQ(table.GetValue(), 5);
  h.Finish();
}

TEST(OpenDocumentWithApp, ExpandsPathsAndStartsWithoutWaiting) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(ExpandPath("~"), std::optional<std::string>(std::filesystem::path(home).string()));
  // A pattern without a match gives no value at all, not the pattern's own text.
  EXPECT_EQ(ExpandPath("/no/such/place/*"), std::nullopt);
  EXPECT_EQ(ExpandPath("/usr/bin/tru?"), std::optional<std::string>("/usr/bin/true"));
  // A pattern of a command substitution is a plain name that matches nothing.
  EXPECT_EQ(ExpandPath("$(touch /tmp/vx-never)"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists("/tmp/vx-never"));

  // An application that cannot be started is reported by the call itself, as a nonzero result.
  EXPECT_NE(OpenDocumentWithApp("/no/such/editor", "/etc/hostname"), 0);
  // The process ID keeps test runs at the same time out of each other's directory. The space in
  // the document's name checks that the path arrives as one argument.
  const auto dir = std::filesystem::temp_directory_path() / ("vx-open-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto document = dir / "a document.txt";
  std::ofstream(document) << "x";
  // /usr/bin/touch given the document: it runs on its own; the call does
  // not wait for it.
  const auto stamp = std::filesystem::last_write_time(document);
  // Lets the clock move on, so that the time touch sets differs from the one just read.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(OpenDocumentWithApp("/usr/bin/touch", document.c_str()), 0);
  // Polls because the application runs on its own: at most 200 waits of 10 ms, about two seconds,
  // ending as soon as the time changes.
  for (int i = 0; i < 200 && std::filesystem::last_write_time(document) == stamp; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(std::filesystem::last_write_time(document), stamp);
  // A name that reads as a pattern opens itself, not the file it matches.
  const auto bracketed = dir / "a[1].py", matched = dir / "a1.py";
  // Read as a pattern, [1] stands for the single character 1, so this name would match a1.py and
  // not itself. Both files exist, so opening the wrong one would show in its time.
  std::ofstream(bracketed) << "x";
  std::ofstream(matched) << "x";
  const auto before = std::filesystem::last_write_time(bracketed), other = std::filesystem::last_write_time(matched);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(OpenDocumentWithApp("/usr/bin/touch", bracketed.c_str()), 0);
  for (int i = 0; i < 200 && std::filesystem::last_write_time(bracketed) == before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(std::filesystem::last_write_time(bracketed), before);
  EXPECT_EQ(std::filesystem::last_write_time(matched), other);
  std::filesystem::remove_all(dir);
}

}  // namespace
