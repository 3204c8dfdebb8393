// Recent files (16 kept, newest first, exact names, through the settings
// store across a restart, missing files dropped), the Window menu's titles
// and commands, and the arrangements' rectangles.
#include "framework/mru_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/settings/profile_store.h"
#include "framework/text_list.h"
#include "platform/kit/l_menu.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> EntryTexts(const AFXSubMenuList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetEntry(i).text);
  return out;
}

class MRUListTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) { return dir.Write(name, "x"); }
  TempDir dir;
};

TEST_F(MRUListTest, SeventeenOpensKeepSixteenNewestFirstAndSurviveARestart) {
  std::filesystem::path settings = dir.path() / "settings.plist";
  std::vector<std::string> paths;
  for (int i = 0; i < 17; ++i) paths.push_back(File("font" + std::to_string(i) + ".kzd"));
  {
    CProfileStore store(settings);
    CMRUList list(&store);
    EXPECT_EQ(GetMRUList(), &list);
    for (const std::string& p : paths) list.Add(p.c_str(), true);
    list.Add((dir.path() / "absent.kzd").c_str(), true);  // no file: nothing
    ASSERT_EQ(list.GetCount(), 16);
    EXPECT_EQ(list.GetEntry(0).text, paths[16]);
    EXPECT_EQ(list.GetEntry(15).text, paths[1]);  // the oldest dropped off
    // Opening a listed file moves it to the top; a name differing only in
    // case is another file on Linux.
    list.Add(paths[5].c_str(), false);
    EXPECT_EQ(list.GetEntry(0).text, paths[5]);
    EXPECT_EQ(list.GetCount(), 16);
    std::string upper = File("FONT7.kzd");
    list.Add(upper.c_str(), true);
    EXPECT_EQ(list.GetEntry(0).text, upper);
    EXPECT_EQ(list.GetEntry(1).text, paths[5]);
    EXPECT_EQ(store.GetInt("MRUFiles", "Count", 0), 16);
    EXPECT_EQ(std::string(store.GetString("MRUFiles", "Item000", "").c_str()), upper);
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_EQ(GetMRUList(), nullptr);
  std::vector<std::string> before;
  {
    CProfileStore store(settings);
    CMRUList list(&store);
    before = EntryTexts(list);
    ASSERT_EQ(before.size(), 16u);
    EXPECT_EQ(before[0], dir.path() / "FONT7.kzd");
  }
  // A file deleted meanwhile is gone on the next load; the others keep
  // their stored order.
  std::filesystem::remove(before[1]);
  CProfileStore store(settings);
  CMRUList list(&store);
  std::vector<std::string> expected = before;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(EntryTexts(list), expected);
}

// The recent files follow the last item of the menu that holds the Open
// command.
TEST_F(MRUListTest, TheMenuShowsNamesAfterThePlaceholderAndDropsMissingFiles) {
  ResetMenuManager();
  auto* bar = new LMenuBar;
  auto* recent = new LMenu(3000, "File");
  recent->InsertCommand("Open...", kRecentFilesPlaceholder, 0);
  bar->InstallMenu(recent, 0);
  MenuRef menu = recent->GetMacMenuH();
  {
    CProfileStore store(dir.path() / "settings.plist");
    CMRUList list(&store);
    std::string a = File("a.kzd"), b = File("b.otf");
    list.Add(a.c_str(), true);
    list.Add(b.c_str(), true);
    list.Rebuild();
    ASSERT_EQ(CountMenuItems(menu), 3);
    EXPECT_EQ(GetMenuItemText(menu, 2), "b.otf");
    EXPECT_EQ(GetMenuItemText(menu, 3), "a.kzd");
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, 3, &command);
    EXPECT_EQ(command, MenuCommand(kFirstRecentFileCommand + 1));
    // A rebuild replaces the items; a file gone meanwhile loses its item but
    // keeps its entry.
    std::filesystem::remove(a);
    list.Invalidate();
    EXPECT_EQ(CountMenuItems(menu), 2);
    EXPECT_EQ(GetMenuItemText(menu, 2), "b.otf");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.HandleCommand(9));
  }
  EXPECT_EQ(CountMenuItems(menu), 1);  // the list takes its items along
  delete bar;
  ResetMenuManager();
}

TEST(WindowArrangements, TilesAndCascadesMatchTheTables) {
  const Rect area{0, 0, 600, 900};  // top, left, bottom, right
  // Columns: window counts per column, read from the left edges.
  const struct {
    int32_t n;
    std::vector<int32_t> columns;
  } columnCases[] = {{2, {1, 1}}, {3, {1, 1, 1}}, {5, {2, 3}}, {6, {2, 2, 2}}, {8, {3, 3, 2}}, {10, {3, 7}}};
  for (const auto& c : columnCases) {
    std::vector<Rect> r = TileColumnsRects(area, c.n);
    ASSERT_EQ(int32_t(r.size()), c.n);
    std::vector<int32_t> counts;
    int32_t width = 900 / int32_t(c.columns.size());
    for (const Rect& w : r) {
      size_t col = size_t(w.left / width);
      if (counts.size() <= col) counts.resize(col + 1);
      ++counts[col];
      EXPECT_EQ(w.right - w.left, width - 1);
    }
    EXPECT_EQ(counts, c.columns) << c.n;
  }
  // 8 windows: the third column's two are 600 / 2 - 1 high, one pixel apart.
  std::vector<Rect> eight = TileColumnsRects(area, 8);
  EXPECT_EQ(eight[7].bottom - eight[7].top, 299);
  EXPECT_EQ(eight[7].top, 300);
  EXPECT_TRUE(TileColumnsRects(area, 1).empty());
  // 13 and more: k = 3 rows of 13 / 3 = 4, five rows tall (13 is no multiple of 3).
  std::vector<Rect> many = TileColumnsRects(area, 13);
  EXPECT_EQ(many[0].right - many[0].left, 900 / 4 - 1);
  EXPECT_EQ(many[0].bottom - many[0].top, 600 / 4 - 1);
  EXPECT_EQ(many[4].top, 150);

  // Rows: two windows one above the other; otherwise k = floor(sqrt(n + 1)).
  std::vector<Rect> two = TileRowsRects(area, 2);
  EXPECT_EQ(two[0].right - two[0].left, 899);
  EXPECT_EQ(two[0].bottom - two[0].top, 299);
  EXPECT_EQ(two[1].top, 300);
  std::vector<Rect> five = TileRowsRects(area, 5);  // k = 2: two per row, three rows
  EXPECT_EQ(five[0].right - five[0].left, 449);
  EXPECT_EQ(five[0].bottom - five[0].top, 199);
  EXPECT_EQ(five[4].top, 400);
  EXPECT_EQ(five[4].left, 0);
  EXPECT_TRUE(TileRowsRects(area, 0).empty());

  // Cascade: 90 % by 70 %, stepping by the title bar; each time the bottom
  // is reached a new cascade starts 20 pixels further right.
  const Rect small{0, 0, 200, 300};
  std::vector<Rect> cascade = CascadeRects(small, 30, 22);
  EXPECT_EQ(cascade[0].right - cascade[0].left, 270);
  EXPECT_EQ(cascade[0].bottom - cascade[0].top, 140);
  EXPECT_EQ(cascade[1].left, 12);
  EXPECT_EQ(cascade[1].top, 22);
  // 140 + 22 x 2 fits in 200, the fourth would not.
  EXPECT_EQ(cascade[3].left, 20);
  EXPECT_EQ(cascade[3].top, 0);
  EXPECT_EQ(cascade[6].left, 40);
  for (const Rect& r : cascade) EXPECT_LE(r.bottom, small.bottom);
}

class WinMenuTest : public MainFrameTest {
 protected:
  // Document windows of these titles, made in this order at one place.
  std::vector<AFXMDIWindow*> OpenDocuments(std::initializer_list<const char*> titles) {
    std::vector<AFXMDIWindow*> docs;
    for (const char* title : titles) {
      auto* doc = new AFXMDIWindow(&frame);
      doc->CreateMDI(title, 0x10000000u, Rect{100, 100, 300, 400}, &frame, 0);
      docs.push_back(doc);
    }
    return docs;
  }
};

// A point of a list row's text, on the screen.
Point ListRowPoint(CTextList* list, int row) {
  Rect cell;
  list->GetLocalCellRect(STableCell(TableIndexT(row + 1), 1), cell);
  Point p{int16_t(cell.top + 4), int16_t(cell.left + 10)};
  list->PortToGlobalPoint(p);
  return p;
}

TEST_F(WinMenuTest, WindowsAreListedFrontFirstWithoutTheirBracketsAndTileOnCommand) {
  std::vector<AFXMDIWindow*> docs = OpenDocuments({"Glyph [12]", "Metrics", "Font [3] copy"});
  h.Run();
  AFXWinMenu menu;
  menu.Refill();
  ASSERT_EQ(menu.GetCount(), 3);
  EXPECT_EQ(menu.GetEntry(0).text, "Font ");  // the last made is in front
  EXPECT_EQ(menu.GetEntry(2).text, "Glyph ");
  EXPECT_EQ(menu.VisibleCount(), 3);
  // Tiling in columns gives three columns over the free area.
  EXPECT_TRUE(menu.HandleCommand(ID_WINDOW_TILE_VERT));
  Rect area = ArrangementArea();
  std::vector<Rect> expected = TileColumnsRects(area, 3);
  for (size_t i = 0; i < 3; ++i) {
    Rect r;
    menu.Windows()[i]->GetWindowRect(&r);
    EXPECT_EQ(r.left, expected[i].left) << i;
    EXPECT_EQ(r.right - r.left, expected[i].right - expected[i].left) << i;
  }
  // Choosing a window's item brings it to the front.
  EXPECT_TRUE(menu.HandleCommand(kFirstWindowCommand + 2));
  h.Run();
  EXPECT_EQ(GetActiveMDIWindow(), docs[0]);
  EXPECT_FALSE(menu.HandleCommand(12345));
  for (AFXMDIWindow* d : docs) d->DestroyWindow();
  h.Finish();
}

constexpr uint32_t kWindowsProbe = 0x90000602;

// The Windows dialog, its steps run one posted message at a time.
class StepWindowsDialog : public AFXWindowsDialog {
 public:
  using AFXWindowsDialog::AFXWindowsDialog;
  std::vector<std::function<bool()>> steps;
  size_t next = 0;
  int tries = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kWindowsProbe) {
      if (next < steps.size()) {
        if (steps[next]()) ++next;
        if (++tries < 200) PostMessage(kWindowsProbe);
      }
      return 1;
    }
    return AFXWindowsDialog::WindowProc(message, w, l);
  }
};

// The dialog lists the windows front first with the first selected; the
// buttons act on the selected windows only and are off without a selection.
TEST_F(WinMenuTest, TheWindowsDialogArrangesAndClosesTheSelectedWindows) {
  std::vector<AFXMDIWindow*> docs = OpenDocuments({"One", "Two", "Three"});
  h.Run();
  StepWindowsDialog d(&frame);
  auto list = [&] { return dynamic_cast<CTextList*>(d.FindChildPane(AFXWindowsDialog::kList)); };
  auto row = [&](int r) { return ListRowPoint(list(), r); };
  auto click = [&](int32_t id) {
    Point p = PaneGlobalPoint(d.FindChildPane(id), 10, 8);
    h.Click(p.h, p.v);
  };
  d.steps = {
      [&] {
        EXPECT_EQ(d.Listed(), (std::vector<AFXMDIWindow*>{docs[2], docs[1], docs[0]}));
        EXPECT_EQ(list()->GetSelection(), std::vector<int32_t>{0});
        EXPECT_TRUE(d.FindChildPane(AFXWindowsDialog::kTileColumns)->IsEnabled());
        Point a = row(0), c = row(2);
        h.Click(a.h, a.v);
        h.Mouse(vx::display::InputEvent::kMouseDown, c.h, c.v, 1, 0x0100);  // Command adds a row
        h.Mouse(vx::display::InputEvent::kMouseUp, c.h, c.v, 1, 0x0100);
        return true;
      },
      [&] {
        if (list()->GetSelection() != std::vector<int32_t>{0, 2}) return false;
        click(AFXWindowsDialog::kTileColumns);
        return true;
      },
      [&] {
        Rect three, one;
        docs[2]->GetWindowRect(&three);
        docs[0]->GetWindowRect(&one);
        std::vector<Rect> expected = TileColumnsRects(ArrangementArea(), 2);
        if (three.left != expected[0].left) return false;
        EXPECT_EQ(one.left, expected[1].left);
        click(AFXWindowsDialog::kCloseWindows);
        return true;
      },
      [&] {
        if (d.Listed().size() != 1) return false;
        EXPECT_EQ(d.Listed()[0], docs[1]);
        h.Key(53);
        return true;
      },
  };
  d.PostMessage(kWindowsProbe);
  EXPECT_EQ(d.DoModal(), 901);
  EXPECT_EQ(AfxDocumentWindows().size(), 1u);
  docs[1]->DestroyWindow();
  h.Finish();
}

// A collapsed window takes no slot when the windows are tiled and keeps its
// place; choosing it in the Window menu brings it back whole.
TEST_F(WinMenuTest, ACollapsedWindowComesBackWhenChosenAndIsLeftOutOfTiling) {
  std::vector<AFXMDIWindow*> docs = OpenDocuments({"One", "Two", "Three"});
  h.Run();
  docs[1]->ShowWindow(6);
  h.Run();
  ASSERT_TRUE(docs[1]->IsIconic());
  Rect collapsedPlace;
  docs[1]->GetWindowRect(&collapsedPlace);
  AFXWinMenu menu;
  menu.Refill();
  EXPECT_EQ(menu.VisibleCount(), 2);
  EXPECT_TRUE(menu.HandleCommand(ID_WINDOW_TILE_VERT));
  h.Run();
  std::vector<Rect> expected = TileColumnsRects(ArrangementArea(), 2);
  Rect three, one, two;
  docs[2]->GetWindowRect(&three);
  docs[0]->GetWindowRect(&one);
  docs[1]->GetWindowRect(&two);
  EXPECT_EQ(three.left, expected[0].left);
  EXPECT_EQ(one.left, expected[1].left);
  EXPECT_EQ(two.left, collapsedPlace.left);
  EXPECT_TRUE(docs[1]->IsIconic());
  // Its item in the menu.
  menu.Refill();
  int32_t item = -1;
  for (size_t i = 0; i < menu.Windows().size(); ++i)
    if (menu.Windows()[i] == docs[1]) item = int32_t(i);
  ASSERT_GE(item, 0);
  EXPECT_TRUE(menu.HandleCommand(kFirstWindowCommand + uint32_t(item)));
  h.Run();
  EXPECT_FALSE(docs[1]->IsIconic());
  EXPECT_EQ(GetActiveMDIWindow(), docs[1]);
  for (AFXMDIWindow* d : docs) d->DestroyWindow();
  h.Finish();
}

// The Windows dialog's list draws every title in the ink of its state: white
// on the selection, dark on the white of the list, also after clicks; and
// its Show button brings a collapsed window back.
TEST_F(WinMenuTest, TheWindowsDialogsTitlesShowInEveryStateAndShowExpands) {
  std::vector<AFXMDIWindow*> docs = OpenDocuments({"Glyph A", "Glyph B", "Glyph C"});
  docs[0]->ShowWindow(6);
  h.Run();
  StepWindowsDialog d(&frame);
  auto list = [&] { return dynamic_cast<CTextList*>(d.FindChildPane(AFXWindowsDialog::kList)); };
  // The screen pixels of a row's text: light ones on the selection colour,
  // dark ones on white.
  struct Ink {
    int light = 0, dark = 0, selection = 0;
  };
  auto inkOf = [&](int r) {
    UpdateAndPresent();
    Rect cell;
    list()->GetLocalCellRect(STableCell(TableIndexT(r + 1), 1), cell);
    Point topLeft{cell.top, cell.left};
    list()->PortToGlobalPoint(topLeft);
    Ink ink;
    for (int y = topLeft.v; y < topLeft.v + (cell.bottom - cell.top); ++y)
      for (int x = topLeft.h; x < topLeft.h + 60; ++x) {
        const uint32_t p = h.PixelAt(x, y);
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        ink.light += r > 0xE0 && g > 0xE0 && b > 0xE0;
        ink.dark += r < 0x60 && g < 0x60 && b < 0x60;
        ink.selection += p == 0xFF3366CCu;
      }
    return ink;
  };
  auto expectInks = [&](int selected) {
    for (int r = 0; r < 3; ++r) {
      Ink ink = inkOf(r);
      if (r == selected) {
        EXPECT_GT(ink.selection, 200) << r;
        EXPECT_GT(ink.light, 15) << r;  // the title in white
        EXPECT_EQ(ink.dark, 0) << r;
      } else {
        EXPECT_EQ(ink.selection, 0) << r;
        EXPECT_GT(ink.dark, 15) << r;  // the title in black
      }
    }
  };
  d.steps = {
      [&] {
        expectInks(0);
        Point p = ListRowPoint(list(), 2);  // "Glyph A", the collapsed one
        h.Click(p.h, p.v);
        return true;
      },
      [&] {
        if (list()->GetSel() != 2) return false;
        expectInks(2);
        Point p = PaneGlobalPoint(d.FindChildPane(AFXWindowsDialog::kActivate), 10, 8);
        h.Click(p.h, p.v);
        return true;
      },
      [&] {
        if (docs[0]->IsIconic()) return false;
        h.Key(53);
        return true;
      },
  };
  d.PostMessage(kWindowsProbe);
  EXPECT_EQ(d.DoModal(), 901);
  EXPECT_FALSE(docs[0]->IsIconic());
  EXPECT_EQ(d.next, d.steps.size());
  for (AFXMDIWindow* w : docs) w->DestroyWindow();
  h.Finish();
}

// Choosing a recent file opens it through the application and moves it to
// the top; one that has gone away is reported and leaves the list.
TEST_F(WinMenuTest, ChoosingARecentFileOpensItOrReportsItGone) {
  CMRUList list;  // the application's store
  std::string a = h.dir.Write("a.kzd", "x"), b = h.dir.Write("b.kzd", "x");
  list.Add(a.c_str(), true);
  list.Add(b.c_str(), true);
  EXPECT_TRUE(list.HandleCommand(kFirstRecentFileCommand + 1));
  EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{a, b}));
  std::filesystem::remove(b);
  int32_t beeps = SysBeepCount();
  h.Key(36);  // answers "This document cannot be found."
  EXPECT_TRUE(list.HandleCommand(kFirstRecentFileCommand + 1));
  EXPECT_GT(SysBeepCount(), beeps);
  EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{a}));
  EXPECT_TRUE(list.HandleCommand(kFirstRecentFileCommand + 5));  // beyond the entries: no effect
  EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{a}));
  h.Finish();
}

}  // namespace
