// The file dialog: default extensions and filters chosen at construction,
// an open dialog that shows only what the current filter accepts and
// answers the chosen file and its kind, a save dialog whose name follows a
// change of the filter, and a save path too long to use whole.
#include "framework/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/temp_dir.h"

namespace {

TEST(FileDialogNames, DefaultExtensionsAndFilters) {
  const struct {
    bool open;
    const char* extension;
    const char* name;
    const char* filter;
    std::string expectedName;
    int16_t expectedFilter;
    int32_t expectedKind;
    int32_t filterCount;
  } cases[] = {
      {false, "kzd", "", "129", "Untitled.kzd", 6, 0, 7},
      {false, "pfa", "Font.PFA", "129", "Font.pfa", 4, 2, 7},
      {false, "pfa", "Font.kzd", "129", "Font.kzd.pfa", 4, 2, 7},  // only the filter's own extension goes
      {false, "txt", "Font.TXT", nullptr, "Font.txt", 0, -1, 0},
      {false, "txt", "ab", nullptr, "ab.txt", 0, -1, 0},
      {false, "txt", "notes", "none", "notes.txt", 0, -1, 0},
      {false, "", "Font", "129", "Font", 0, -1, 7},
      {true, "pfa", "", "129", "", 4, 2, 7},
      {true, "kzd", "x", "999", "x", 0, -1, 0},
  };
  for (const auto& c : cases) {
    CFileDialogEx d(c.open, c.extension, c.name, 0, c.filter, nullptr);
    EXPECT_EQ(d.fileName, c.expectedName) << c.name << " " << c.extension;
    EXPECT_EQ(d.currentFilter, c.expectedFilter) << c.name;
    EXPECT_EQ(d.GetFileKind(), c.expectedKind) << c.name;
    EXPECT_EQ(d.filterCount, c.filterCount) << c.name;
    EXPECT_EQ(d.GetPathName(), "");  // nothing before a run
    EXPECT_EQ(d.GetCount(), 0);
  }
}

// A dialog whose start runs the test's steps.
class ScriptedFileDialog : public CFileDialogEx {
 public:
  using CFileDialogEx::CFileDialogEx;
  std::function<void(LWindow*)> onStart;
  void OnStarted(NavCBRecPtr params) override {
    CFileDialogEx::OnStarted(params);
    if (onStart) onStart(LWindow::FetchWindowObject(params->window));
  }
};

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Open(1024, 768));
    h.Start(&frame);
    for (const char* f : {"a.kzd", "b.pfa", "c.txt", "d.kzd"}) files.Write(f, "x");
  }
  void TearDown() override { h.Close(); }
  void ClickAt(LPane* pane, int dx, int dy) {
    Point p = PaneGlobalPoint(pane, dx, dy);
    h.Click(p.h, p.v);
  }
  // Row `row` of the platform dialog's file list (pane 6, 18 pixels a row).
  void ClickRow(LWindow* w, int row) { ClickAt(w->FindPaneByID(6), 40, 1 + row * 18 + 9); }
  AppHarness h;
  AFXMainFrameWnd frame;
  TempDir files;
};

TEST_F(FileDialogTest, OpenShowsWhatTheFilterTakesAndAnswersTheFileAndItsKind) {
  ScriptedFileDialog d(true, "kzd", "", 0, "129", &frame);
  d.initialFolder = files.path().string();
  d.onStart = [&](LWindow* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->FindPaneByID(CFileDialogEx::kFilterPopup), nullptr);
    EXPECT_EQ(w->FindPaneByID(CFileDialogEx::kFilterPopup)->GetValue(), 7);  // "Veltrax"
    ClickRow(w, 1);                                                          // d.kzd: only a.kzd and d.kzd are shown
    ClickAt(w->FindPaneByID(900), 10, 10);
  };
  EXPECT_EQ(d.DoModal(), 900);
  EXPECT_TRUE(d.IsOK());
  EXPECT_EQ(d.GetPathName(), (files.path() / "d.kzd").string());
  EXPECT_EQ(d.GetFileExt(), "kzd");
  EXPECT_EQ(d.GetFileKind(), 0);
  int32_t position = 1;
  EXPECT_EQ(d.GetNextPathName(position), (files.path() / "d.kzd").string());
  EXPECT_EQ(position, 0);
  EXPECT_EQ(AfxModalCount(), 0);

  ScriptedFileDialog cancelled(true, "kzd", "", 0, "129", &frame);
  cancelled.onStart = [&](LWindow*) { h.Key(53); };
  EXPECT_EQ(cancelled.DoModal(), 901);
  EXPECT_EQ(cancelled.GetPathName(), "");
  h.Finish();
}

TEST_F(FileDialogTest, SavingFollowsTheFilterChosenInThePopup) {
  ScriptedFileDialog d(false, "kzd", "", 0, "129", &frame);
  d.initialFolder = files.path().string();
  d.onStart = [&](LWindow* w) {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(d.GetFileKind(), 0);
    ClickAt(w->FindPaneByID(CFileDialogEx::kFilterPopup), 20, 10);
    h.Key(0x7E);  // up twice: "ASCII/UNIX Type 1"
    h.Key(0x7E);
    h.Key(0x24);
    ClickAt(w->FindPaneByID(900), 10, 10);
  };
  EXPECT_EQ(d.DoModal(), 900);
  EXPECT_EQ(d.GetPathName(), (files.path() / "Untitled.pfa").string());
  EXPECT_EQ(d.GetFileKind(), 2);
  EXPECT_EQ(d.GetFileExt(), "pfa");
  h.Finish();
}

// A folder path near the system's limit and a long name: the path is
// refused with a message, never cut to land elsewhere.
TEST_F(FileDialogTest, ASavePathTooLongIsRefusedWithAMessage) {
  std::filesystem::path deep = files.path();
  while (deep.string().size() < 3900) deep /= std::string(200, 'd');
  std::error_code ec;
  std::filesystem::create_directories(deep, ec);
  ASSERT_FALSE(ec) << ec.message();
  ScriptedFileDialog d(false, nullptr, std::string(250, 'n').c_str(), 0, nullptr, &frame);
  d.initialFolder = deep.string();
  int32_t beeps = SysBeepCount();
  d.onStart = [&](LWindow* w) {
    ClickAt(w->FindPaneByID(900), 10, 10);
    h.Key(36);  // answers the message
  };
  EXPECT_EQ(d.DoModal(), 901);
  EXPECT_GT(SysBeepCount(), beeps);
  EXPECT_EQ(d.GetPathName(), "");
  h.Finish();
}

}  // namespace
