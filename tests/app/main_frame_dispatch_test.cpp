// The main frame's life and its window procedure: construction and
// destruction in their order with the neighbours written to the user's
// Data folder, the stored kerning-expansion choice, the state-query
// fall-back through the handled query, the range entries, the modal and
// script counters, and Revert reached by menu and shortcut only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/data_dir.h"
#include "platform/kit/kit_types.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/test_document_window.h"

namespace {

// The vector is a local static, so the plain function below and the test bodies reach the same
// log. It outlives a single test, which is why SetUp clears it.
std::vector<std::string>& StepLog() {
  static std::vector<std::string> steps;
  return steps;
}
// Gets nothing but the step's name, so it finds its log through the static accessor and not
// through a fixture member.
void RecordStep(const char* step) { StepLog().push_back(step); }

// Adds the step log to the common main frame fixture, and two ways of asking for a command's
// state: through the application object, or by sending the frame the query message itself.
class MainFrameLife : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    StepLog().clear();
    // The observer has to be in place before the base SetUp, because the frame is started there.
    // Installed afterwards, it would miss the start steps that the first test expects to find
    // already logged.
    TheAppState().stepObserver = RecordStep;
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    // The base is torn down first, and only then are the global application state and font list
    // reset, so that the next test starts without this one's fonts or observer.
    MainFrameTestWith<FMAIN>::TearDown();
    ResetAppState();
    ResetFontList();
  }
  // The command's state as the menus ask for it.
  bool Enabled(uint32_t command, bool* marked = nullptr) {
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 name = {0};
    // Fills the locals by reference. Only the enabled flag and whether the mark is nonzero are
    // passed on; usesMark and the name are dropped.
    frame->GetApplicationObject()->FindCommandStatus(CommandT(command), enabled, usesMark, mark, name);
    if (marked) *marked = mark != 0;
    return enabled;
  }
  LRESULT Query(uint32_t kind, uint32_t command, bool* enabled) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {0};
    CCmdUI ui(command, &on, &usesMark, &mark, text);
    // The command number is added to the message base and also sent as wParam. The CCmdUI points
    // at the locals above, so the enabled state can be read only after the send has returned.
    LRESULT r = frame->SendMessage(kind + command, command, reinterpret_cast<LPARAM>(&ui));
    *enabled = on;
    return r;
  }
};

TEST_F(MainFrameLife, StartAndQuitRunTheirStepsInOrderAndTheNeighboursGoToTheUsersDataFolder) {
  const std::vector<std::string> start = {
      "members",         "run-time state",    "preferences", "render pool", "preferences loaded",
      "workspace files", "kerning expansion", "glyph names", "tag names",   "installed fonts"};
  // Whole vectors are compared, so a missing, extra or reordered step fails.
  EXPECT_EQ(StepLog(), start);
  // Emptied here so that the log compared below holds the shutdown steps alone.
  StepLog().clear();
  h.Finish();
  frame.reset();
  const std::vector<std::string> quit = {"macro slots",          "scripting shut down",      "name tables released",
                                         "neighbours saved",     "installed fonts released", "neighbours released",
                                         "preferences released", "workspace files released", "progress closed",
                                         "render pool released", "workspace released",       "members released"};
  EXPECT_EQ(StepLog(), quit);
  const std::filesystem::path user = h.dir.path() / "data" / "veltrax" / "Data" / "neighbors.txt";
  EXPECT_TRUE(std::filesystem::exists(user));
  // Keeps the check above meaningful: if the application's own data folder were the same path, the
  // file's existence would not show that the user's folder was used.
  EXPECT_NE(vx::ApplicationDataDir() / "Data" / "neighbors.txt", user);
}

TEST_F(MainFrameLife, TheStoredKerningExpansionChoiceCounts) {
  // The defaults (53): item 0 first.
  EXPECT_EQ(KernExpansionSeed().chosen, std::vector<int32_t>{0});
  EXPECT_EQ(KernExpansionSeed().count, 10920);
  // The stored values count only at the next start, so the first frame is finished and destroyed
  // before a second one is built. Flags of 8 then come back as chosen item 1, and the count of 7
  // replaces 10920.
  h.app->GetProfileStore().WriteInt("Options", "ExpandKernFlags", 8);
  h.app->GetProfileStore().WriteInt("Options", "ExpandKernCount", 7);
  h.Finish();
  frame.reset();
  frame = std::make_unique<FMAIN>();
  h.Start(frame.get());
  EXPECT_EQ(KernExpansionSeed().chosen, std::vector<int32_t>{1});
  EXPECT_EQ(KernExpansionSeed().count, 7);
  EXPECT_EQ(KernExpansionSeed().firstChoice, 0);
}

TEST_F(MainFrameLife, StateQueriesFallBackThroughTheHandledQuery) {
  // marked starts out true, so the later check for false shows that the helper really wrote it.
  bool enabled = false, marked = true;
  // Executed without a state handler: enabled, unmarked.
  EXPECT_TRUE(Enabled(ID_FILE_OPEN, &marked));
  EXPECT_FALSE(marked);
  // Unknown here: the base sees the state query (it enables its panel
  // commands only for that class), also when the handled query came from
  // outside.
  EXPECT_EQ(Query(kMsgStateHandler, 1200, &enabled), 1);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(Query(kMsgCommandState, 1200, &enabled), 1);
  EXPECT_TRUE(enabled);
  // The range entries; a user toolbar command past the stored bars is off.
  EXPECT_EQ(Query(kMsgCommandState, 0x8005, &enabled), 1);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(Query(kMsgStateHandler, 0x84E0, &enabled), 1);
  EXPECT_TRUE(enabled);
  // Neighbouring numbers on both sides of an edge: 0x84E0 is handled and answers 1, 0x84E1 answers
  // 0.
  EXPECT_EQ(frame->SendMessage(kMsgCommand + 0x84E0, 0x84E0, -1), 1);
  EXPECT_EQ(frame->SendMessage(kMsgCommand + 0x84E1, 0x84E1, -1), 0);
  // State handlers: without a font, Save and Close All are off.
  EXPECT_FALSE(Enabled(ID_FILE_SAVE));
  EXPECT_FALSE(Enabled(ID_FILE_CLOSEALL));
  EXPECT_FALSE(Enabled(ID_FILE_REVERT));
  EXPECT_TRUE(Enabled(ID_FILE_NEW));
  // Handled, and answered 0 all the same.
  EXPECT_EQ(frame->SendMessage(kMsgSaveUIState, 0, 0), 0);
}

TEST_F(MainFrameLife, ModalDialogsAndRunningScriptsHoldCommandsBack) {
  TheFontList().AddFont(new FONT(1), nullptr);
  TheFontList().SetCurrent(0);
  EXPECT_TRUE(Enabled(ID_FILE_CLOSEALL));
  AfxEnterModal();
  EXPECT_FALSE(Enabled(ID_FILE_OPEN));
  // With a modal dialog up, the document list must not be left waiting in pendingDocuments for
  // later.
  std::vector<AFXFileFlavor> dropped = {{0, 0, 0, "/tmp/a.kzd"}};
  frame->SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_TRUE(frame->pendingDocuments.empty());
  AfxLeaveModal();

  // A wParam of 1 raises the script counter and 0 lowers it.
  frame->SendMessage(kMsgBusyLock, 1, 0);
  EXPECT_EQ(frame->ScriptCounter(), 1);
  EXPECT_FALSE(Enabled(ID_FILE_CLOSEALL));
  // Sent directly, past the disabled menu state, the command must still be refused; the font count
  // stays at 1.
  EXPECT_EQ(frame->SendMessage(WM_COMMAND, ID_FILE_CLOSEALL, 0), 0);
  EXPECT_EQ(TheFontList().Count(), 1);
  // The lock is selective: Save stays available while Close All is held back.
  EXPECT_TRUE(Enabled(ID_FILE_SAVE));
  frame->SendMessage(kMsgBusyLock, 0, 0);
  // One release more than there were locks. The counter goes 1, 0, 0 and must not turn negative,
  // or the next lock would not hold commands back.
  frame->SendMessage(kMsgBusyLock, 0, 0);
  EXPECT_EQ(frame->ScriptCounter(), 0);
  EXPECT_TRUE(Enabled(ID_FILE_CLOSEALL));
  EXPECT_TRUE(frame->GetApplicationObject()->ObeyCommand(CommandT(ID_FILE_CLOSEALL), nullptr));
  EXPECT_EQ(TheFontList().Count(), 0);
}

TEST_F(MainFrameLife, RevertRunsByMenuAndShortcutButNotOnAPostAction) {
  const std::string path = h.dir.Write("Plain.kzd", "");
  // A saved font, then changed.
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  StrAssign(&font->info.font_name, "Plain");
  TheFontList().AddFont(font, path.c_str());
  TheFontList().SetCurrent(0);
  StrAssign(&font->filePath, path.c_str());
  // Puts the name Plain on disk, which is what both reverts below have to bring back.
  frame->SaveFont(0);
  ASSERT_EQ(font->modified, 0);
  // Writes the name field directly, so the modified flag stays 0 until a caller sets it. The font
  // is fetched from the list each time, so nothing depends on the earlier pointer surviving a
  // revert.
  auto changeName = [&] {
    FONT* f = TheFontList().GetFont(0);
    StrAssign(&f->info.font_name, "Changed");
    return f;
  };
  auto name = [&] { return std::string(TheFontList().GetFont(0)->info.font_name); };
  AFXMainFrameWndHandler* app = frame->GetApplicationObject();
  changeName();
  EXPECT_TRUE(Enabled(ID_FILE_REVERT));
  // Revert is enabled at this point, yet the post action must leave the changed name alone.
  app->ObeyCommand(msg_PostAction, nullptr);
  EXPECT_EQ(name(), "Changed");
  app->ObeyCommand(CommandT(ID_FILE_REVERT), nullptr);  // unmodified: no question
  EXPECT_EQ(name(), "Plain");
  // Marked as modified this time, so Revert asks first, and the second key below answers it.
  changeName()->SetModified(1);
  h.Key(15, 0x0100 | 0x0200);  // Cmd-Shift-R
  h.Key(36);                   // Yes
  h.Run();
  EXPECT_EQ(name(), "Plain");
  EXPECT_EQ(TheFontList().GetFont(0)->modified, 0);
}

TEST_F(MainFrameLife, TheActiveWindowSetsTheCurrentFontAndTheStatusPanesAndQueriesAnswer) {
  // Must come before the first window is made: the static_cast below is unchecked and relies on
  // the factory returning test windows.
  RegisterTestDocumentWindows();
  FONT* fonts[2] = {new FONT(1), new FONT(1)};
  for (FONT* f : fonts) TheFontList().AddFont(f, nullptr);
  auto make = [&](FrameObjectKind kind, int32_t font) {
    auto* w = static_cast<TestDocumentWindow*>(MakeFrameObject(kind, frame.get(), "W", 0));
    w->fontIndex = font;
    return w;
  };
  TestDocumentWindow* chart = make(FrameObjectKind::kFontWindow, 0);
  TestDocumentWindow* glyphs = make(FrameObjectKind::kGlyphWindow, 1);
  TestDocumentWindow* metrics = make(FrameObjectKind::kMetricsWindow, 0);
  h.Run();
  const std::vector<uint32_t> fontPanes = {55555, 22023, 22022, 22036}, glyphPanes = {55555, 35004, 35002, 35003};
  // The glyph window comes first and last, so the current font goes 1, 0, 0, 1 and the panes are
  // checked changing in both directions.
  const struct {
    TestDocumentWindow* window;
    int32_t current;
    std::vector<uint32_t> panes;
    LRESULT query16;
  } rows[] = {
      {glyphs, 1, glyphPanes, 1},
      {chart, 0, fontPanes, 0},
      {metrics, 0, fontPanes, 0},
      {glyphs, 1, glyphPanes, 1},
  };
  for (const auto& row : rows) {
    row.window->ActivateFrame();
    frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(row.window));
    h.Run();
    EXPECT_EQ(frame->SendMessage(kMsgQueryCurrentFontIndex), row.current) << row.window->kind;
    EXPECT_EQ(frame->StatusPanes(), row.panes) << row.window->kind;
    EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 16, 0), row.query16) << row.window->kind;
    EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 19, 0) != 0, row.window == glyphs) << row.window->kind;
    EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 12, 0), reinterpret_cast<LRESULT>(row.window));
    // Every document window hears which font is current.
    EXPECT_EQ(chart->log.back().lParam, row.current);
  }
  // No window is passed here, and the panes shrink to the single one that both sets share.
  frame->SendMessage(kMsgActiveWindowChanged, 1, 0);
  EXPECT_EQ(frame->StatusPanes(), std::vector<uint32_t>{55555});

  // Pointers and numbers are compared alike as LRESULT. Question 10 turns fonts[1] into its index
  // 1; question 14 finds the chart for font 0 but answers 0 for font 1, which has only a glyph
  // window.
  const struct {
    WPARAM question;
    LPARAM argument;
    LRESULT answer;
  } queries[] = {
      {7, 0, 2},
      {10, reinterpret_cast<LPARAM>(fonts[1]), 1},
      {1012, reinterpret_cast<LPARAM>(&queries), 0},
      {14, 0, reinterpret_cast<LRESULT>(chart)},
      {14, 1, 0},
      {1003, 0, -1},
      {1004, reinterpret_cast<LPARAM>("nosuchglyph"), -1},
      {4711, 0, 0},
  };
  for (const auto& q : queries)
    EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, q.question, q.argument), q.answer) << q.question;
  EXPECT_EQ(frame->SendMessage(kMsgQueryFontByIndex, 1), reinterpret_cast<LRESULT>(fonts[1]));
  // Two fonts are listed, so index 2 is the first one past the end and answers null.
  EXPECT_EQ(frame->SendMessage(kMsgQueryFontByIndex, 2), 0);

  // A glyph window of the font comes forward on the glyph; another font
  // gets a new one.
  frame->SendMessage(kMsgOpenGlyphWindow, 3, 1);
  // wParam carries the glyph and lParam the font index. Font 1 already has a glyph window, so that
  // one moves to glyph 3 and the window count stays at three.
  EXPECT_EQ(glyphs->glyph, 3);
  EXPECT_EQ(TestDocumentWindows().size(), 3u);
  frame->SendMessage(kMsgOpenGlyphWindow, 5, 0);
  // Font 0 has a chart and a metrics window but no glyph window, so a fourth window is made. The
  // assertion stops the test before element 3 is read if it was not.
  ASSERT_EQ(TestDocumentWindows().size(), 4u);
  EXPECT_EQ(TestDocumentWindows()[3]->kind, kGlyphWindowKind);
  EXPECT_EQ(TestDocumentWindows()[3]->fontIndex, 0);
  EXPECT_EQ(TestDocumentWindows()[3]->glyph, 5);
  // The windows were made with this frame as their parent argument, so they are cleared before
  // TearDown begins.
  ResetFrameObjects();
}

}  // namespace
