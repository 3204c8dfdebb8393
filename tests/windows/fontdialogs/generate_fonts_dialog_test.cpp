// The batch generate dialog: the names fonts are listed and written
// under, the free numbered name beside existing files, the refused typed
// names, and a run over two open fonts of the same file name into a temp
// folder, checked with FreeType, fontTools and ots-sanitize (PNGs written
// when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/profile_store.h"
#include "model/font/font.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include FT_FONT_FORMATS_H
#include "support/modal_answers.h"
#include "support/temp_dir.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontdialogs/generate_fonts_dlg.h"
#include "windows/preview/font_preview.h"

namespace fs = std::filesystem;

namespace {

// Checks batch font generation at two levels. Plain tests call the naming functions directly,
// while the fixture opens two real fonts and drives the modal dialog from callbacks queued before
// its loop starts. A callback changes the dialog's fields, presses OK, and leaves the written
// paths to be compared with the output folder. Generate options, the font list and collected
// messages outlive a single dialog, so the fixture resets them around the tests; within one test,
// a later run deliberately sees what an earlier one stored.
const char* const kLycian = "/usr/share/fonts/truetype/noto/NotoSansLycian-Regular.ttf";
const char* const kOgham = "/usr/share/fonts/truetype/noto/NotoSansOgham-Regular.ttf";

// The display name falls back from full name to font name, then to family plus style, then to
// "Unnamed"; a style of "REGULAR" is dropped whatever its case. A file path takes precedence for
// the file name and loses just its last extension, so "/x/y/Mine.v2.kzd" gives "Mine.v2". Without
// a path the name is cut short, as "My(Test)Font" to "My" and "it's" to "it".
TEST(BatchNames, DisplayAndFileNamesOfFonts) {
  struct Case {
    const char* full;
    const char* font;
    const char* family;
    const char* style;
    const char* path;
    const char* display;
    const char* file;
  } cases[] = {
      {"Sans Bold", "Sans-Bold", "Sans", "Bold", nullptr, "Sans Bold", "Sans"},
      {nullptr, "Sans-Bold", "Sans", "Bold", "/x/y/Mine.v2.kzd", "Sans-Bold", "Mine.v2"},
      {nullptr, nullptr, "Sans", "Bold", nullptr, "Sans Bold", "Sans"},
      {nullptr, nullptr, "Sans", "REGULAR", nullptr, "Sans", "Sans"},
      {nullptr, "My(Test)Font", nullptr, nullptr, nullptr, "My(Test)Font", "My"},
      {nullptr, "it's", nullptr, nullptr, nullptr, "it's", "it"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "Unnamed", "Unnamed"},
  };
  for (const Case& c : cases) {
    // A fresh font for each case keeps names from one row out of the next, where a leftover full
    // name would hide the fallback being tested.
    FONT font;
    StrAssign(&font.info.full_name, c.full);
    StrAssign(&font.info.font_name, c.font);
    StrAssign(&font.info.family_name, c.family);
    StrAssign(&font.info.style_name, c.style);
    StrAssign(&font.filePath, c.path);
    EXPECT_EQ(BatchDisplayName(font), c.display);
    EXPECT_EQ(BatchFileName(font), c.file) << c.display;
  }
}

TEST(BatchNames, TypedNamesStayInTheFolder) {
  // The second argument says whether an empty text is acceptable. The bad names are tried with it
  // on, the more lenient setting, so their refusal comes from their characters. Two dots in a row
  // are refused even inside a name, as in "x..y", while the single dot of "v1.2" passes.
  for (const char* bad : {"../up", "a/b", "/abs", ".hidden", "..", "x..y"})
    EXPECT_FALSE(IsSafeOutputName(bad, true)) << bad;
  for (const char* good : {"A", "My Font-Bold", "v1.2"}) EXPECT_TRUE(IsSafeOutputName(good, false)) << good;
  EXPECT_TRUE(IsSafeOutputName("", true));    // no suffix
  EXPECT_FALSE(IsSafeOutputName("", false));  // no file name
}

TEST(BatchNames, NumberedNamesUpTo99NeverAnExistingFile) {
  TempDir dir;
  // The trailing slash matters: the expected paths are formed by plain concatenation of folder,
  // name, suffix, number and extension.
  const std::string folder = dir.path().string() + "/";
  EXPECT_EQ(FreeOutputPath(folder, "A", "", ".ttf", false), folder + "A.ttf");
  std::ofstream(folder + "A-x.ttf") << "old";
  std::ofstream(folder + "A-x 2.ttf") << "old";
  // The number follows the suffix and starts at 2: "A-x" and "A-x 2" are taken, so "A-x 3" is the
  // first free one. With the last argument true, the next call returns the plain name although
  // that file exists.
  EXPECT_EQ(FreeOutputPath(folder, "A", "-x", ".ttf", false), folder + "A-x 3.ttf");
  EXPECT_EQ(FreeOutputPath(folder, "A", "-x", ".ttf", true), folder + "A-x.ttf");
  // A dangling link is a name in use too.
  fs::create_symlink(folder + "nowhere", folder + "B.otf");
  // An existence test that follows links would report B.otf as absent, and writing there would
  // create the link's target instead.
  EXPECT_EQ(FreeOutputPath(folder, "B", "", ".otf", false), folder + "B 2.otf");
  std::ofstream(folder + "C.pfa") << "old";
  for (int n = 2; n <= 99; ++n) std::ofstream(folder + "C " + std::to_string(n) + ".pfa") << "old";
  // The plain name and numbers 2 to 99 are all in use here, so the result is an empty string,
  // which callers must treat as no path available.
  EXPECT_EQ(FreeOutputPath(folder, "C", "", ".pfa", false), "");
}

class GenerateFontsDialog : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    RegisterFontDialogs();
    ResetFontDialogsState();
    // Two fonts whose files are both called "A", from two folders.
    for (const auto& [sub, source] : {std::pair{"one", kLycian}, {"two", kOgham}}) {
      fs::create_directories(h.dir.path() / sub);
      const fs::path copy = h.dir.path() / sub / "A.ttf";
      // Without the source font this throws, so the fixture's tests depend on both Noto files
      // being installed. The opening order fixes the list indexes used later: Lycian is 0, Ogham
      // is 1.
      fs::copy_file(source, copy);
      ASSERT_EQ(TheFontList().OpenFont(copy.c_str(), nullptr, -1), 0) << copy;
    }
    out = h.dir.path() / "out";
    fs::create_directories(out);
    // Messages are collected in a function-level static, which this captureless lambda can reach.
    // That list survives from test to test, hence the clearing below.
    TheAppDialogsState().messageShown = [](const std::string& message, const std::string&) {
      Messages().push_back(message);
    };
    Messages().clear();
  }
  void TearDown() override {
    answers.Clear();
    TheAppDialogsState().messageShown = nullptr;
    ResetFontDialogsState();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
  }
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static bool OkEnabled(CGenerateFontsDlg& dialog) { return dialog.GetDlgItem(900)->IsWindowEnabled(); }
  std::string Family(const fs::path& path) {
    // A file that FreeType can't open gives an empty family, so the comparison fails without
    // touching a missing face.
    FreeTypeFont face(path.string());
    return face.ok() ? face.face()->family_name : "";
  }
  // The name table's family as fontTools reads it.
  static std::string FontToolsFamily(const fs::path& path) {
    // The path is quoted because numbered names such as "A 2.ttf" contain a space. Name ID 1 is
    // the family; errors are discarded, so a failed script shows up as an empty result.
    const std::string command =
        "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
        "print(TTFont(sys.argv[1])['name'].getDebugName(1))\" '" +
        path.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char line[256];
      while (fgets(line, sizeof line, pipe)) text += line;
      pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  static bool Sanitizes(const fs::path& path) {
    // A zero exit status counts as success, so a missing ots-sanitize fails the check just as a
    // rejected font does.
    return std::system(("ots-sanitize '" + path.string() + "' >/dev/null 2>&1").c_str()) == 0;
  }
  std::string Stored(int n) {
    // The "***" default tells an entry that was never stored from one stored empty. Entries are
    // numbered from 1.
    return AfxGetProfileStore()->GetString("Directories", ("GenerateAll" + std::to_string(n)).c_str(), "***").c_str();
  }
  // Runs the dialog, chooses `out` as the folder and presses OK.
  std::vector<std::string> Run(const std::string& shot, std::function<void(CGenerateFontsDlg&)> before = nullptr) {
    CGenerateFontsDlg dialog(frame.get());
    // The answer must be queued before DoModal, which blocks until the dialog ends. Inside it, the
    // folder goes to the controls and the buttons are refreshed first, so the extra step sees a
    // dialog ready for OK and can still alter it.
    answers.Answer(shot, {}, "", 0.2, [&] {
      dialog.folder = out.string();
      dialog.UpdateData(false);
      dialog.UpdateButtons();
      if (before) before(dialog);
      dialog.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), 900);
    return dialog.written;
  }
  ModalAnswers answers{h};
  fs::path out;
};

TEST_F(GenerateFontsDialog, TwoFontsNamedAGetANumberedNameAndNothingIsReplaced) {
  std::vector<std::string> rows;
  // These start as the opposite of what is expected below, so a callback that never runs fails the
  // test.
  bool noneChecked = true, oneChecked = false, withoutFolder = true, suffixField = true;
  const std::vector<std::string> first = Run("generate-fonts.png", [&](CGenerateFontsDlg& dialog) {
    suffixField = dialog.GetDlgItem(2313)->IsWindowEnabled();  // only with its box
    for (int32_t row = 0; row < dialog.FontList().GetItemCount(); ++row)
      rows.push_back(std::string(dialog.FontList().GetItemText(row, 0).c_str()) + "|" +
                     dialog.FontList().GetItemText(row, 1).c_str());
    // OK needs a checked font and an existing folder.
    dialog.CheckAll(false);
    // OK is read straight after CheckAll, which therefore has to refresh the buttons itself. A
    // check set directly on the list, or a changed folder member, needs the UpdateButtons call.
    noneChecked = OkEnabled(dialog);
    dialog.FontList().GetList()->SetCheck(1, 1);
    dialog.UpdateButtons();
    oneChecked = OkEnabled(dialog);
    dialog.folder = (out / "missing").string();
    dialog.UpdateButtons();
    withoutFolder = OkEnabled(dialog);
    dialog.folder = out.string();
    dialog.CheckAll(true);
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"A|Noto Sans Lycian Regular", "A|Noto Sans Ogham Regular"}));
  EXPECT_FALSE(suffixField);
  EXPECT_FALSE(noneChecked);
  EXPECT_TRUE(oneChecked);
  EXPECT_FALSE(withoutFolder);
  EXPECT_EQ(first, (std::vector<std::string>{(out / "A.ttf").string(), (out / "A 2.ttf").string()}));
  // The families show which font went where: list order decides, so Lycian takes the plain name
  // and Ogham, finding it in use, gets number 2.
  EXPECT_EQ(Family(out / "A.ttf"), "Noto Sans Lycian");
  EXPECT_EQ(Family(out / "A 2.ttf"), "Noto Sans Ogham");
  EXPECT_EQ(FontToolsFamily(out / "A 2.ttf"), "Noto Sans Ogham");
  EXPECT_TRUE(Sanitizes(out / "A.ttf"));
  EXPECT_TRUE(Sanitizes(out / "A 2.ttf"));
  EXPECT_EQ(Stored(1), out.string() + "/");
  EXPECT_EQ(Stored(2), "***");

  // Again with a suffix: the earlier files stay as they were.
  const std::string before = ReadAll(out / "A.ttf");
  std::ofstream(out / "A-b.ttf") << "not to be replaced";
  // The options are shared state read by the next dialog, so they are set before Run creates it.
  GenerateFontsOptions().useSuffix = 1;
  GenerateFontsOptions().suffix = "-b";
  const std::vector<std::string> second =
      Run("", [&](CGenerateFontsDlg& dialog) { suffixField = dialog.GetDlgItem(2313)->IsWindowEnabled(); });
  EXPECT_TRUE(suffixField);
  EXPECT_EQ(second, (std::vector<std::string>{(out / "A-b 2.ttf").string(), (out / "A-b 3.ttf").string()}));
  EXPECT_EQ(ReadAll(out / "A.ttf"), before);
  EXPECT_EQ(ReadAll(out / "A-b.ttf"), "not to be replaced");
  EXPECT_EQ(Family(out / "A-b 3.ttf"), "Noto Sans Ogham");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GenerateFontsDialog, HistoryKeepsTwentyExistingFoldersNewestFirstAndOpenTypeIsWritten) {
  CProfileStore* store = AfxGetProfileStore();
  GenerateFontsOptions().format = 1;
  for (int n = 1; n <= 21; ++n) {
    const fs::path folder = h.dir.path() / ("f" + std::to_string(n));
    if (n != 2) fs::create_directories(folder);  // the second one is gone
    // These folders are stored without a trailing slash and must come back unchanged, unlike the
    // chosen folder, which is stored with one.
    store->WriteString("Directories", ("GenerateAll" + std::to_string(n)).c_str(), folder.c_str());
  }
  std::string firstShown;
  int32_t entries = 0, shownRow = -1;
  FONT* previewed = nullptr;
  const std::vector<std::string> written = Run("", [&](CGenerateFontsDlg& dialog) {
    entries = dialog.Folders().GetCount();
    CRefString text;
    dialog.Folders().GetLBText(0, text);
    firstShown = text.c_str();
    // Checking a row by its box selects it and shows its font.
    dialog.FontList().GetList()->SetCheck(1, 0);
    dialog.FontList().GetList()->SetCheck(1, 1);
    LCLC_Notify notify;
    notify.w[3] = 1;
    // The unsigned subtraction wraps to 0xDF9A0700, the message value sent. The call is
    // synchronous, so the local notify is still alive while it is handled.
    dialog.SendMessage(1792u - 0x20660000u, 0, reinterpret_cast<LPARAM>(&notify));
    shownRow = dialog.CurrentRow();
    previewed = dialog.Preview() ? dialog.Preview()->font : nullptr;
  });
  EXPECT_EQ(shownRow, 1);
  EXPECT_EQ(previewed, TheFontList().GetFont(1));
  // This stops the test on a mismatch, since written[1] is indexed below.
  ASSERT_EQ(written, (std::vector<std::string>{(out / "A.otf").string(), (out / "A 2.otf").string()}));
  {
    FreeTypeFont face(written[1]);
    ASSERT_TRUE(face.ok());
    // The source was TrueType, so "CFF" proves the outlines were converted and the extension is
    // not merely renamed.
    EXPECT_STREQ(FT_Get_Font_Format(face.face()), "CFF");
    EXPECT_STREQ(face.face()->family_name, "Noto Sans Ogham");
  }
  EXPECT_TRUE(Sanitizes(written[1]));
  EXPECT_EQ(entries, 19);  // 20 read, one missing
  EXPECT_EQ(firstShown, (h.dir.path() / "f1").string());
  EXPECT_EQ(Stored(1), out.string() + "/");
  EXPECT_EQ(Stored(2), (h.dir.path() / "f1").string());
  EXPECT_EQ(Stored(3), (h.dir.path() / "f3").string());
  // The new folder takes slot 1 and f1 moves to 2; with f2 dropped, f3 to f20 keep their own
  // numbers. That fills twenty slots, and f21 is not among them.
  EXPECT_EQ(Stored(20), (h.dir.path() / "f20").string());
}

TEST_F(GenerateFontsDialog, ARefusedNameWritesNothingAndKeepsTheDialogOpen) {
  CGenerateFontsDlg dialog(frame.get());
  bool stillOpen = false;
  answers.Answer("", {}, "", 0.2, [&] {
    dialog.folder = out.string();
    dialog.UpdateData(false);
    dialog.FontList().SetItemText(0, 0, "../escape");
    // Queued before OnOK, because the message box it raises blocks until answered.
    answers.Answer("", {36}, "", 0.2);  // the message
    dialog.OnOK();
    // Read before EndDialog, which is needed here because the refused OK leaves the modal loop
    // running.
    stillOpen = dialog.InModalLoop();
    dialog.EndDialog(901);
  });
  dialog.DoModal();
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("../escape"), std::string::npos);
  // Row 1 still has the valid name "A", yet it isn't written either: one refused name stops the
  // whole run.
  EXPECT_TRUE(fs::is_empty(out));
  // From the out folder, "../escape" plus ".ttf" would land here, one level up.
  EXPECT_FALSE(fs::exists(h.dir.path() / "escape.ttf"));
}

TEST_F(GenerateFontsDialog, TheFrameCommandRunsTheRegisteredDialog) {
  ASSERT_TRUE(HasFrameDialog(FrameDialogKind::kGenerateFonts));
  answers.Answer("", {53});
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_GENERATEALL), 0, 0);
  EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
