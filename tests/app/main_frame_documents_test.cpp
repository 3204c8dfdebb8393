// The main frame's document lifecycle over real font files: opening by the
// Open panel, by typed and dropped paths, one message per failed file, a
// second open bringing the first window forward; saving beside the font
// with a backup, a failed save keeping the files and the modified font,
// the case of file names; closing with the save question; generating the
// four kinds of font file, leaving the open font as it was, and trying one
// as a font of this process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/kit/l_window.h"
#include "platform/process.h"
#include "platform/typeservices/type_services.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/frame_recorders.h"
#include "support/freetype_font.h"
#include "support/harfbuzz_reading.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"

namespace fs = std::filesystem;

namespace {

// The tests that read this system font look for it first and skip where it is not installed.
const fs::path kUrwOtf = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

// Runs each test against a real FMAIN frame, with its messages recorded and its file panel driven
// by a script. The font list, the recorded messages and the dialog hooks belong to the process and
// not to the fixture, so they are reset around every test; otherwise one test's fonts would shift
// the indexes the next one relies on.
class MainFrameDocuments : public MainFrameTestWith<FMAIN> {
 protected:
  // The hooks and the empty font list are in place before the base SetUp runs, so whatever it
  // starts already meets them.
  void SetUp() override {
    ResetFontList();
    RegisterTestDocumentWindows();
    ShownFrameMessages().clear();
    TheAppDialogsState().messageShown = RecordFrameMessage;
    TheAppDialogsState().filePanelStarted = RunFilePanelScript;
    MainFrameTestWith<FMAIN>::SetUp();
  }
  // Undoes SetUp from the other end: the base TearDown comes first, while the hooks are still set,
  // and the shared state is emptied after it.
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    // A script is a lambda that captures the test by reference, so it must not stay behind once
    // the test is over.
    FilePanelScript() = nullptr;
    TheAppDialogsState().filePanelStarted = nullptr;
    TheAppDialogsState().messageShown = nullptr;
    ResetFrameObjects();
    ResetFontList();
  }
  // Puts a font into the test's own folder and returns its full path. Saves go beside the opened
  // font, so opening a system font directly would aim them at the system's folder.
  std::string Copy(const fs::path& from, const std::string& name) {
    fs::copy_file(from, h.dir.path() / name, fs::copy_options::overwrite_existing);
    return (h.dir.path() / name).string();
  }
  // Presses and releases at one point, given relative to the pane. A null pane fails the test but
  // returns only from this helper; the caller's next lines still run.
  void ClickPane(LPane* pane, int dx, int dy, uint32_t modifiers = 0) {
    ASSERT_NE(pane, nullptr);
    Point p = PaneGlobalPoint(pane, dx, dy);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
  }
  // Row `row` of the panel's file list (pane 6, 18 pixels a row).
  void ClickRow(LWindow* w, int row, uint32_t modifiers = 0) {
    // The middle of a row below a one-pixel edge: row 0 is hit at 10, row 2 at 1 + 36 + 9 = 46.
    ClickPane(w->FindPaneByID(6), 40, 1 + row * 18 + 9, modifiers);
  }
  // A font of the list with a path and a name, marked modified.
  FONT* AddModifiedFont(const std::string& name) {
    auto* font = new FONT(1);
    font->MapCellsByEncoding();
    StrAssign(&font->info.font_name, name.c_str());
    // Only the path is made up here, no file is written. Until a save creates it the file does not
    // exist, which lets the tests take its presence as proof of a save.
    const std::string path = (h.dir.path() / (name + ".kzd")).string();
    TheFontList().AddFont(font, path.c_str());
    StrAssign(&font->filePath, path.c_str());
    font->SetModified(1);
    return font;
  }
};

TEST_F(MainFrameDocuments, TheOpenPanelOpensWhatReadsAndTellsOnceOfWhatDoesNot) {
  fs::create_directories(h.dir.path() / "fonts");
  fs::copy_file(kDejaVuSansFile, h.dir.path() / "fonts" / "a.ttf");
  // The first 300 bytes are enough for the file to be taken for TrueType, but the table data is
  // cut off, so reading starts and then fails.
  WriteAll(h.dir.path() / "fonts" / "b.ttf", ReadAll(kDejaVuSansFile).substr(0, 300));
  if (!fs::exists(kUrwOtf)) GTEST_SKIP() << "no URW OpenType fonts";
  fs::copy_file(kUrwOtf, h.dir.path() / "fonts" / "c.otf");
  // The panel starts in this folder, so its rows 0, 1 and 2 are a.ttf, b.ttf and c.otf.
  h.app->GetProfileStore().WriteString("Directories", "FontOpen", (h.dir.path() / "fonts").c_str());
  // Runs once the panel is up. The closing Return is given ahead of time: the message it answers
  // appears only later, while the chosen files are being opened.
  FilePanelScript() = [&](LWindow* w) {
    ASSERT_NE(w, nullptr);
    ClickRow(w, 0);
    ClickRow(w, 1, 0x0100);  // Command adds a row
    ClickRow(w, 2, 0x0100);
    ClickPane(w->FindPaneByID(900), 10, 10);
    h.Key(36);  // the message of the damaged file
  };
  h.Key(31, 0x0100);  // Cmd-O
  h.Run();
  // The damaged b.ttf takes no place in the list, so c.otf, the third row, becomes font 1. The
  // count is asserted because the lines below index into the list.
  ASSERT_EQ(TheFontList().Count(), 2);
  EXPECT_EQ(ShownFrameMessages().size(), 1u);
  EXPECT_NE(ShownFrameMessages()[0].find("TrueType"), std::string::npos) << ShownFrameMessages()[0];
  EXPECT_EQ(std::string(TheFontList().GetFont(0)->filePath), (h.dir.path() / "fonts" / "a.ttf").string());
  EXPECT_EQ(std::string(TheFontList().GetFont(1)->filePath), (h.dir.path() / "fonts" / "c.otf").string());
  EXPECT_EQ(TheFontList().current, 1);
  // Each font got its font window, told its index.
  ASSERT_EQ(TestDocumentWindows().size(), 2u);
  EXPECT_EQ(TestDocumentWindows()[0]->fontIndex, 0);
  EXPECT_EQ(TestDocumentWindows()[1]->fontIndex, 1);
  EXPECT_EQ(TestDocumentWindows()[1]->style, 0x40CF0000u);
  // The folder is remembered; a second open of the first brings its window
  // forward and reads nothing.
  EXPECT_EQ(std::string(h.app->GetProfileStore().GetString("Directories", "FontOpen", "").c_str()),
            (h.dir.path() / "fonts").string());
  // Asking for a font that is already open still returns 1, the same as a fresh open.
  EXPECT_EQ(frame->OpenDocument((h.dir.path() / "fonts" / "a.ttf").c_str(), 3, -1), 1);
  h.Run();
  EXPECT_EQ(TheFontList().Count(), 2);
  EXPECT_EQ(TestDocumentWindows()[0]->expanded, 1);
  EXPECT_EQ(AfxActiveDocumentWindow(), TestDocumentWindows()[0]);
}

TEST_F(MainFrameDocuments, TypedQuotedAndDroppedPathsOpenInTurn) {
  const fs::path t1 = kUrwBase35 / "NimbusSans-Regular.t1";
  if (!fs::exists(t1)) GTEST_SKIP() << "no URW fonts";
  const std::string font = Copy(t1, "Nimbus.t1");
  // A Type 1 font keeps its metrics in a separate AFM file, so that is copied beside it under the
  // same base name.
  Copy(kUrwBase35 / "NimbusSans-Regular.afm", "Nimbus.afm");
  const std::string quoted = "\"" + font + "\"";
  // The message carries a bare pointer to the text, so the string has to live until SendMessage
  // returns. The message answers 0 where OpenDocument itself returns 1.
  EXPECT_EQ(frame->SendMessage(kMsgOpenDocument, 3, reinterpret_cast<LPARAM>(quoted.c_str())), 0);
  ASSERT_EQ(TheFontList().Count(), 1);
  EXPECT_EQ(std::string(TheFontList().GetFont(0)->filePath), font);
  EXPECT_GT(TheFontList().GetFont(0)->GlyphCount(), 200);
  // Only a leading quote.
  const std::string dejavu = Copy(kDejaVuSansFile, "Sans.ttf");
  EXPECT_EQ(frame->OpenDocument(("\"" + dejavu).c_str(), 3, -1), 1);
  EXPECT_EQ(TheFontList().Count(), 2);

  // Two dropped files: they wait for the loop's next passes, which open
  // them in turn, without waiting for a housekeeping tick.
  h.RunFor(0.6);
  const std::string one = Copy(kDejaVuSansFile, "One.ttf"), two = Copy(kDejaVuSansFile, "Two.ttf");
  vx::display::InputEvent drop;
  drop.kind = vx::display::InputEvent::kFileDrop;
  drop.text = one;
  h.Push(drop);
  drop.text = two;
  h.Push(drop);
  h.Run();
  // Handling a drop only queues its path; after this first run neither file has been opened.
  EXPECT_EQ(frame->pendingDocuments.size(), 2u);
  // This short run is enough to open both. If opening depended on housekeeping, the paths would
  // still be pending at the checks below.
  h.RunFor(0.05);
  ASSERT_EQ(TheFontList().Count(), 4);
  EXPECT_TRUE(frame->pendingDocuments.empty());
  EXPECT_EQ(std::string(TheFontList().GetFont(2)->filePath), one);
  EXPECT_EQ(std::string(TheFontList().GetFont(3)->filePath), two);
}

TEST_F(MainFrameDocuments, SaveWritesTheDocumentBesideTheFontAndKeepsABackup) {
  if (!fs::exists(kUrwOtf)) GTEST_SKIP() << "no URW OpenType fonts";
  const std::string otf = Copy(kUrwOtf, "Serif.otf");
  ASSERT_EQ(frame->OpenDocument(otf.c_str(), 3, -1), 1);
  const fs::path kzd = h.dir.path() / "Serif.kzd", backup = h.dir.path() / "Serif.kzdak";
  TheFontList().GetFont(0)->SetModified(1);
  // The first save has no earlier document to keep, so no backup appears. It also moves the font's
  // path from Serif.otf to Serif.kzd, where the next save goes.
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, -1);
  ASSERT_TRUE(fs::exists(kzd));
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(std::string(TheFontList().GetFont(0)->filePath), kzd.string());
  EXPECT_EQ(TheFontList().GetFont(0)->modified, 0);
  const std::string first = ReadAll(kzd);
  // The font is unmodified by now, yet SaveFont writes again, and the bytes of the first save
  // become the backup.
  frame->SaveFont(0);
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(ReadAll(backup), first);
  // The saved document reads back.
  ResetFontList();
  // With the list emptied, the document really is read from disk; while still open, its window
  // would merely come forward.
  EXPECT_EQ(frame->OpenDocument(kzd.c_str(), 3, -1), 1);
  EXPECT_GT(TheFontList().GetFont(0)->GlyphCount(), 200);
  EXPECT_TRUE(ShownFrameMessages().empty());
}

TEST_F(MainFrameDocuments, AFailedSaveLeavesBothFilesAndTheFontModifiedAndSaysWhy) {
  const std::string dejavu = Copy(kDejaVuSansFile, "Sans.ttf");
  ASSERT_EQ(frame->OpenDocument(dejavu.c_str(), 3, -1), 1);
  // It takes two saves to have both files: the first makes the document, the second the backup.
  frame->SaveFont(0);
  frame->SaveFont(0);
  const fs::path kzd = h.dir.path() / "Sans.kzd", backup = h.dir.path() / "Sans.kzdak";
  const std::string document = ReadAll(kzd), old = ReadAll(backup);
  FONT* font = TheFontList().GetFont(0);
  // The new name makes the font differ from what is on disk, so a save that got through would
  // change the bytes compared below.
  StrAssign(&font->info.font_name, "Changed");
  font->SetModified(1);
  {
    // The folder takes no new file; root writes anyway, so the disk is
    // made full as well.
    fs::permissions(h.dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    FileSizeLimit full(1000);
    frame->SaveFont(0);
    // The folder must be writable again before the test ends, or its files could not be removed.
    fs::permissions(h.dir.path(), fs::perms::owner_all);
  }
  EXPECT_EQ(ReadAll(kzd), document);
  EXPECT_EQ(ReadAll(backup), old);
  EXPECT_EQ(TheFontList().GetFont(0)->modified, 1);
  ASSERT_EQ(ShownFrameMessages().size(), 1u);
  EXPECT_NE(ShownFrameMessages()[0].find("Sans.kzd"), std::string::npos) << ShownFrameMessages()[0];
}

TEST_F(MainFrameDocuments, SaveAllWritesEveryFontAndKeepsTheCurrentOne) {
  const std::vector<std::string> names = {"One", "Two", "Three"};
  for (const std::string& name : names) AddModifiedFont(name);
  // The middle font is current, so a save loop that left the first or the last one current would
  // be noticed.
  TheFontList().current = 1;
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_ALL, -1);
  h.Run();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(fs::exists(h.dir.path() / (names[size_t(i)] + ".kzd"))) << names[size_t(i)];
    EXPECT_EQ(TheFontList().GetFont(i)->modified, 0) << names[size_t(i)];
  }
  EXPECT_EQ(TheFontList().current, 1);
  EXPECT_TRUE(ShownFrameMessages().empty());
}

TEST_F(MainFrameDocuments, ADocumentThatDiffersOnlyInCaseIsAnotherFile) {
  const std::string dejavu = Copy(kDejaVuSansFile, "Serif.ttf");
  ASSERT_EQ(frame->OpenDocument(dejavu.c_str(), 3, -1), 1);
  frame->SaveFont(0);
  // The test needs a file system that tells case apart; elsewhere the copy made below would name
  // its own source.
  fs::rename(h.dir.path() / "Serif.kzd", h.dir.path() / "Serif.KZD");
  ResetFontList();
  // Two files, two fonts.
  fs::copy_file(h.dir.path() / "Serif.KZD", h.dir.path() / "Serif.kzd");
  ASSERT_EQ(frame->OpenDocument((h.dir.path() / "Serif.KZD").c_str(), 3, -1), 1);
  ASSERT_EQ(frame->OpenDocument((h.dir.path() / "Serif.kzd").c_str(), 3, -1), 1);
  EXPECT_EQ(TheFontList().Count(), 2);
  // Font 0 was read from Serif.KZD, but its save goes to Serif.kzd, which now holds something
  // else. The save therefore has to ask, and No must leave that file, the missing backup and the
  // modified mark as they are.
  WriteAll(h.dir.path() / "Serif.kzd", "another file");
  TheFontList().GetFont(0)->SetModified(1);
  h.Key(53);  // No
  frame->SaveFont(0);
  h.Run();
  ASSERT_EQ(ShownFrameMessages().size(), 1u);
  EXPECT_NE(ShownFrameMessages()[0].find("“Serif”"), std::string::npos) << ShownFrameMessages()[0];
  EXPECT_EQ(ReadAll(h.dir.path() / "Serif.kzd"), "another file");
  EXPECT_FALSE(fs::exists(h.dir.path() / "Serif.kzdak"));
  EXPECT_EQ(TheFontList().GetFont(0)->modified, 1);
}

TEST_F(MainFrameDocuments, RevertOfAFileThatNoLongerReadsSaysWhyAndKeepsTheFont) {
  FONT* font = AddModifiedFont("Gone");
  frame->SaveFont(0);
  ASSERT_EQ(font->modified, 0);
  const fs::path kzd = h.dir.path() / "Gone.kzd";
  for (const char* damage : {"missing", "truncated"}) {
    SCOPED_TRACE(damage);
    ShownFrameMessages().clear();
    fs::remove(kzd);
    if (std::string(damage) == "truncated") h.dir.Write("Gone.kzd", "KZD");
    // The saved document says "Gone", so this name survives only if the revert leaves the font in
    // memory alone. The font is fetched from the list on each pass, so the check holds for
    // whichever object the list has.
    StrAssign(&TheFontList().GetFont(0)->info.font_name, "Kept");
    frame->SendMessage(kMsgCommand + uint32_t(ID_FILE_REVERT), ID_FILE_REVERT, 0);
    EXPECT_EQ(std::string(TheFontList().GetFont(0)->info.font_name), "Kept");
    EXPECT_EQ(ShownFrameMessages().size(), 1u);
  }
}

// SIGTERM while the message of a damaged file is up: the message goes and
// the program ends by itself, with nothing to ask about.
TEST_F(MainFrameDocuments, AQuitRequestDuringTheMessageOfADamagedFileQuits) {
  const std::string damaged = h.dir.Write("damaged.ttf", ReadAll(kDejaVuSansFile).substr(0, 300));
  vx::display::InputEvent quit;
  quit.kind = vx::display::InputEvent::kQuit;
  // Queued before the open, the request is picked up by the message's own loop. No key is queued,
  // so nothing else would dismiss the message.
  h.Push(quit);
  EXPECT_EQ(frame->OpenDocument(damaged.c_str(), 1, -1), 0);
  EXPECT_EQ(ShownFrameMessages().size(), 1u);
  h.Run();
  EXPECT_TRUE(frame->Closed());
}

TEST_F(MainFrameDocuments, CloseAllStopsAtTheFirstCancelledQuestion) {
  for (const char* name : {"One", "Two", "Three", "Four", "Five"}) AddModifiedFont(name);
  // Three answers for five fonts: One and Two close unsaved, the cancel at Three ends the run, and
  // Four and Five are not asked about. 5 - 2 leaves 3, with Three now at index 0.
  h.Key(2, 0x0100);  // Cmd-D: Don't Save
  h.Key(2, 0x0100);
  h.Key(53);  // Cancel
  frame->SendMessage(WM_COMMAND, ID_FILE_CLOSEALL, -1);
  ASSERT_EQ(TheFontList().Count(), 3);
  EXPECT_STREQ(TheFontList().GetFont(0)->info.font_name, "Three");
  EXPECT_FALSE(fs::exists(h.dir.path() / "One.kzd"));
  // Return saves, then the font closes.
  h.Key(36);
  // Return is the Save answer: Three is written first and then leaves the list, taking the count
  // from 3 to 2.
  EXPECT_EQ(frame->CloseFont(0, true, false), 1);
  EXPECT_TRUE(fs::exists(h.dir.path() / "Three.kzd"));
  EXPECT_EQ(TheFontList().Count(), 2);
  // An unmodified font closes without a question.
  TheFontList().GetFont(0)->SetModified(0);
  EXPECT_EQ(frame->AskSaveBeforeClose(0), 1);
}

TEST_F(MainFrameDocuments, GenerateWritesEveryKindThatOtherReadersAccept) {
  const fs::path t1 = kUrwBase35 / "NimbusSans-Regular.t1";
  if (!fs::exists(t1)) GTEST_SKIP() << "no URW fonts";
  Copy(kUrwBase35 / "NimbusSans-Regular.afm", "Nimbus.afm");
  ASSERT_EQ(frame->OpenDocument(Copy(t1, "Nimbus.t1").c_str(), 3, -1), 1);
  // Turns off the questions of generation, for which no answers are queued here.
  TheFontList().interactive = 0;
  const struct {
    int32_t format;
    const char* name;
  } kinds[] = {{1, "out.pfb"}, {2, "out.pfa"}, {3, "out.ttf"}, {6, "out.otf"}};
  for (const auto& k : kinds) {
    const std::string path = (h.dir.path() / k.name).string();
    // Zero means success here, unlike OpenDocument, which returns 1.
    ASSERT_EQ(frame->GenerateFontFile(0, path, k.format, false), 0) << k.name << TheFontList().failureDetail;
    EXPECT_EQ(frame->LastGenerateFormat(), k.format);
    FreeTypeFont ft(path);
    EXPECT_TRUE(ft.ok()) << k.name;
    EXPECT_GT(ft.GlyphCount(), 200) << k.name;
    // Formats 3 and 6 are sfnt files, which the OpenType sanitizer and HarfBuzz can judge. Formats
    // 1 and 2 are Type 1 and go to t1disasm instead.
    if (k.format == 3 || k.format == 6) {
      std::string out, why;
      EXPECT_EQ(vx::RunProgram({"/usr/bin/ots-sanitize", path}, &out, &why), 0) << k.name << out << why;
      EXPECT_EQ(HarfBuzzReadingDifference(path), "") << k.name;
    } else {
      std::string text, why;
      // The glyph programs of a Type 1 font are encrypted in the file, so the names searched for
      // below can be found only in the disassembled text.
      ASSERT_EQ(vx::RunProgram({"/usr/bin/t1disasm", path}, &text, &why), 0) << k.name << why;
      EXPECT_NE(text.find("/CharStrings"), std::string::npos) << k.name;
      EXPECT_NE(text.find("/A {"), std::string::npos) << k.name;
    }
  }
  EXPECT_TRUE(ShownFrameMessages().empty());
}

TEST_F(MainFrameDocuments, GeneratingEveryKindLeavesTheOpenFontAsItWasAndUnmodified) {
  // DejaVu Sans has no PostScript zones, and what each format puts in
  // order first (glyph order, added glyphs, zones, hints, boxes) would
  // show in the font's own document.
  ASSERT_EQ(frame->OpenDocument(Copy(kDejaVuSansFile, "Sans.ttf").c_str(), 3, -1), 1);
  TheFontList().interactive = 0;
  FONT* font = TheFontList().GetFont(0);
  ASSERT_EQ(font->modified, 0);
  const int steps = font->undo->count;
  // Saves the font natively and returns the bytes. Each call reuses one path, so two results can
  // differ only through the font's own content, including changes that neither the modified mark
  // nor the undo count shows.
  auto document = [&] {
    const fs::path saved = h.dir.path() / "state.kzd";
    std::string why;
    EXPECT_TRUE(SaveNativeDocument(font, saved.c_str(), -1, false, &why)) << why;
    return ReadAll(saved);
  };
  const std::string before = document();
  // The first entry has to name std::pair: the element type is deduced from it, and the plain
  // braces after it convert to that type.
  for (const auto& [format, name] : {std::pair{1, "out.pfb"}, {2, "out.pfa"}, {3, "out.ttf"}, {6, "out.otf"}}) {
    ASSERT_EQ(frame->GenerateFontFile(0, (h.dir.path() / name).string(), format, false), 0)
        << name << TheFontList().failureDetail;
    // Lets work left for the loop run first, so a change that arrives late is caught too.
    h.Run();
    EXPECT_EQ(font->modified, 0) << name;
    EXPECT_EQ(font->undo->count, steps) << name;
    // Compared as a plain truth value, so a failure does not print two whole documents.
    EXPECT_TRUE(document() == before) << name;
  }
  EXPECT_TRUE(ShownFrameMessages().empty());
}

TEST_F(MainFrameDocuments, InstallingAFontTheSystemHasSaysSoAndKeepsNoDetail) {
  const fs::path t1 = kUrwBase35 / "NimbusSans-Regular.t1";
  std::string listed, why;
  if (!fs::exists(t1) ||
      vx::RunProgram({"/usr/bin/fc-list", ":postscriptname=NimbusSans-Regular"}, &listed, &why) != 0 || listed.empty())
    GTEST_SKIP() << "no installed Nimbus Sans";
  ASSERT_EQ(frame->OpenDocument(Copy(t1, "Nimbus.t1").c_str(), 3, -1), 1);
  TheFontList().interactive = 0;
  const std::string path = (h.dir.path() / "Nimbus.ttf").string();
  // The last argument asks for installation as well. A font the system already has is not a
  // failure: the result is 0, the file is written, and the user gets one message.
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, true), 0) << TheFontList().failureDetail;
  EXPECT_TRUE(fs::exists(path));
  ASSERT_EQ(ShownFrameMessages().size(), 1u);
  EXPECT_NE(ShownFrameMessages()[0].find("is already installed"), std::string::npos) << ShownFrameMessages()[0];
  EXPECT_TRUE(TheFontList().failureDetail.empty());
  EXPECT_FALSE(fs::exists(h.dir.path() / "data" / "fonts" / "NimbusSans-Regular.ttf"));
}

TEST_F(MainFrameDocuments, TheGeneratePanelProposesTheLastFormat) {
  const std::string dejavu = Copy(kDejaVuSansFile, "Sans.ttf");
  ASSERT_EQ(frame->OpenDocument(dejavu.c_str(), 3, -1), 1);
  fs::create_directories(h.dir.path() / "out");
  h.app->GetProfileStore().WriteString("Directories", "FontSave", (h.dir.path() / "out").c_str());
  TheFontList().interactive = 0;
  // The script accepts the panel untouched, so the name Sans.ttf and format 3 are what the panel
  // itself proposed.
  FilePanelScript() = [&](LWindow* w) { ClickPane(w->FindPaneByID(900), 10, 10); };
  frame->SendMessage(WM_COMMAND, ID_FILE_GENERATEFONT, -1);
  h.Run();
  EXPECT_TRUE(fs::exists(h.dir.path() / "out" / "Sans.ttf"));
  EXPECT_EQ(frame->LastGenerateFormat(), 3);
}

struct SampleRun {
  bool shown = false;
  bool known = false;
  std::string family, display, file;
};
SampleRun& TheSampleRun() {
  static SampleRun run;
  return run;
}
int32_t RecordSampleWindow(AFXHost*, FrameDialogRecord& record) {
  SampleRun& run = TheSampleRun();
  run.shown = true;
  run.family = record.familyName;
  run.display = record.displayName;
  // Has to be looked up here, while the sample counts as showing; once the command returns, the
  // same lookup gives 0.
  run.known = GetFNum(record.familyName) != 0;
  return 900;
}

TEST_F(MainFrameDocuments, ATestFontIsKnownOnlyWhileItsSampleShows) {
  const std::string dejavu = Copy(kDejaVuSansFile, "Sans.ttf");
  ASSERT_EQ(frame->OpenDocument(dejavu.c_str(), 3, -1), 1);
  TheFontList().interactive = 0;
  FONT* font = TheFontList().GetFont(0);
  // Copied as strings, because the run may replace the font's names in the meantime.
  const std::string familyBefore = font->info.family_name, styleBefore = font->info.style_name;
  TheSampleRun() = SampleRun{};
  RegisterFrameDialog(FrameDialogKind::kFontSample, RecordSampleWindow);
  frame->SendMessage(WM_COMMAND, ID_TESTFONT_TT, -1);
  // Removed right after the command, so no later test gets the recorder in place of the dialog.
  RegisterFrameDialog(FrameDialogKind::kFontSample, nullptr);
  const SampleRun& run = TheSampleRun();
  ASSERT_TRUE(run.shown);
  EXPECT_EQ(run.family.substr(0, 6), "VXSFNT");
  // Six fixed characters and four more make up the temporary family name.
  EXPECT_EQ(run.family.size(), 10u);
  EXPECT_EQ(run.display, "DejaVu Sans");
  EXPECT_TRUE(run.known);
  EXPECT_EQ(GetFNum(run.family), 0);
  // The font's names are its own again, and nothing of the test is left.
  font = TheFontList().GetFont(0);
  EXPECT_EQ(std::string(font->info.family_name), familyBefore);
  EXPECT_EQ(std::string(font->info.style_name), styleBefore);
  const std::string stored = h.app->GetProfileStore().GetString("TTFiles", run.family.c_str(), "").c_str();
  // An empty path would pass the checks below without proving anything. The profile entry outlives
  // the run, while the file it names and that file's folder are gone.
  ASSERT_FALSE(stored.empty());
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_FALSE(fs::exists(fs::path(stored).parent_path()));
}

}  // namespace
