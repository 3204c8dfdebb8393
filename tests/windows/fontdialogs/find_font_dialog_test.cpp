// The Find Font Files dialog run by the main frame's command over a small
// tree: the search lists what the walk finds, sorting, opening the
// selected files, and the three histories kept in the settings store
// (PNGs written when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/profile_store.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "windows/fontdialogs/find_font_dlg.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontdialogs/history_combo_box.h"

namespace fs = std::filesystem;

namespace {

TEST(FindHistory, NewestFirstEachOnceAtMostElevenAfterAnInsertion) {
  std::vector<std::string> history;
  AddToHistoryList(history, "/usr/share/fonts", true, 10);
  AddToHistoryList(history, "/tmp/", true, 10);
  AddToHistoryList(history, "/USR/share/fonts/", true, 10);  // the same text in other letters moves up
  EXPECT_EQ(history, (std::vector<std::string>{"/USR/share/fonts/", "/tmp/"}));
  AddToHistoryList(history, "a*.otf", false, 10);
  EXPECT_EQ(history.front(), "a*.otf");
  history.clear();
  for (int i = 0; i < 10; ++i) AddToHistoryList(history, "m" + std::to_string(i), false, 10);
  AddToHistoryList(history, "new", false, 10);
  ASSERT_EQ(history.size(), 11u);  // ten kept, then the new one on top
  AddToHistoryList(history, "newer", false, 10);
  ASSERT_EQ(history.size(), 11u);  // the oldest goes first
  EXPECT_EQ(history.front(), "newer");
  EXPECT_EQ(history.back(), "m1");
}

class FindFontDialog : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    RegisterFontDialogs();
    root = h.dir.path() / "fonts";
    fs::create_directories(root / "sub");
    fs::copy_file(kDejaVuSansFile, root / "DejaVuSans.ttf");
    fs::copy_file(kDejaVuSansFile, root / "sub" / "dejavu-deeper.ttf");
    fs::copy_file("/usr/share/fonts/opentype/urw-base35/C059-Roman.otf", root / "C059-Roman.otf");
    std::ofstream(root / "notes.txt") << "not a font";
    ResetFontDialogsState();
    FindFontRemembered().folder = root.string();
  }
  void TearDown() override {
    answers.Clear();
    ResetFontDialogsState();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
  }
  std::vector<std::string> ResultNames(const CFindFontDlg& dialog) {
    std::vector<std::string> names;
    for (const CFileInfo& file : dialog.Results()) names.push_back(file.name);
    return names;
  }
  std::string Stored(const char* key) { return AfxGetProfileStore()->GetString("Directories", key, "").c_str(); }
  ModalAnswers answers{h};
  fs::path root;
};

TEST_F(FindFontDialog, SearchesListsSortsOpensAndKeepsTheHistories) {
  CFindFontDlg dialog(frame.get());
  dialog.fontNameText = "";
  std::vector<std::string> found, sorted;
  std::string counts;
  // Search without subfolders; then the list sorted by size; then the two
  // first rows opened, and Escape.
  answers.Answer("find-font-files.png", {}, "", 0.2, [&] { dialog.OnSearchButton(); });
  answers.Answer("find-font-files-found.png", {}, "", 0.6, [&] {
    found = ResultNames(dialog);
    counts = dialog.countText;
    dialog.SortByColumn(3);
    sorted = ResultNames(dialog);
  });
  answers.Answer("", {53}, "", 0.9);
  EXPECT_EQ(dialog.DoModal(), 901);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"C059-Roman.otf", "DejaVuSans.ttf"}));
  EXPECT_EQ(sorted.front(), "C059-Roman.otf");  // the smaller file
  EXPECT_EQ(counts, "0/2");
  // The folder (with its slash) tops its history; nothing was typed for
  // the mask and the font name.
  EXPECT_EQ(Stored("S_FolderNameItem0"), root.string() + "/");
  EXPECT_EQ(Stored("S_FileNameItem0"), "");
  EXPECT_EQ(FindFontRemembered().folder, root.string() + "/");
}

TEST_F(FindFontDialog, SubfoldersMaskAndOpeningTheSelection) {
  FindFontRemembered().subfolders = 1;
  FindFontRemembered().mask = "dejavu";
  CFindFontDlg dialog(frame.get());
  std::vector<std::string> found;
  answers.Answer("", {}, "", 0.2, [&] { dialog.OnSearchButton(); });
  answers.Answer("", {}, "", 0.6, [&] {
    found = ResultNames(dialog);
    for (int32_t row = 0; row < dialog.ResultList().GetItemCount(); ++row)
      dialog.ResultList().SetItemState(row, kLCLCSelected, kLCLCSelected);
    dialog.OpenSelected();
  });
  answers.Answer("", {53}, "", 0.9);
  dialog.DoModal();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"DejaVuSans.ttf", "dejavu-deeper.ttf"}));
  EXPECT_EQ(TheFontList().Count(), 2);
  EXPECT_EQ(Stored("S_FileNameItem0"), "dejavu");
}

TEST_F(FindFontDialog, TheFrameCommandRunsTheRegisteredDialog) {
  ASSERT_TRUE(HasFrameDialog(FrameDialogKind::kFindFontFiles));
  answers.Answer("", {53});
  frame->SendMessage(kMsgCommand | 0x8488u, 0, 0);
  EXPECT_EQ(Stored("S_FolderNameItem0").empty(), false);  // the fontconfig folders at least
}

}  // namespace
