// The program editor over the main frame and a font window on NimbusSans:
// a three-step program built by clicks in Transform Range is saved,
// reloaded and run over the selected glyph, which ends as the actions make
// it; a program file that cannot be written is said so and keeps the name;
// a saved program does not replace an edited one unasked.
#include "transform/windows/transform_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "controls/tool_tips.h"
#include "formats/native/native_save.h"
#include "framework/settings/profile_store.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_menu.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/test_files.h"
#include "support/transform_oracle.h"
#include "test_paths.h"
#include "transform/action_base.h"
#include "transform/action_kinds.h"
#include "transform/transform_program.h"
#include "transform/transform_runs.h"
#include "transform/windows/action_panels.h"
#include "transform/windows/one_action_dialog.h"
#include "transform/windows/transform_fonts.h"
#include "transform/windows/transform_list.h"
#include "transform/windows/transform_preview.h"
#include "transform/windows/transform_windows.h"
#include "windows/preview/sample_wnd.h"

namespace {

// Drives the program editor as a user would: each test queues answers for the windows to come,
// sends the editor's command or key and runs the event loop. The callbacks work on the open
// dialogs and copy what they see into locals of the test, which are checked once the loop has
// returned. Results are held against an independent source, such as the actions applied to a copy
// of the glyph, the bytes of a saved document or the files of the command line. The program, the
// font batch and the preview's place are global, so the tests put them back to their defaults
// around their use.
const char* const kEditorFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

class TransformEditorTest : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    FontWindowFrameTest::SetUp();
    RegisterTransformWindows();
    // The program is global. Emptying it before and after each test lets a test count its steps
    // from zero.
    FreeTransformProgram();
  }
  void TearDown() override {
    // Pending answers go first, because their callbacks reach into the program and the frame that
    // are torn down next.
    answers.reset();
    FreeTransformProgram();
    FontWindowFrameTest::TearDown();
  }
  // Opens the font, makes it current and leaves the named glyph as the only selected cell, which
  // the "1 glyph" count and the runs over the selection depend on. It returns false when the file,
  // the glyph or the window is not there, and the callers then skip their test.
  bool OpenFont(const char* name = "a", const char* path = kEditorFont) {
    if (!std::filesystem::exists(path)) return false;
    int index = -1;
    if (TheFontList().OpenFont(path, &index, -1) != 0) return false;
    // The opened font is taken to be the last of the list, hence Count() - 1. A window is opened
    // by hand further down only if the event loop has not brought one up.
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    h.Run();
    if (!LastFontWindow()) frame->OpenFontWindow();
    h.Run();
    font = TheFontList().GetCurrentFont();
    if (!font->FindGlyphByName(name, &glyph, 1) || glyph < 0 || !LastFontWindow()) return false;
    // Cleared first, so that no cell selected earlier joins the selection.
    LastFontWindow()->ClearCellSelection();
    LastFontWindow()->SelectGlyphCell(glyph, false);
    h.Run();
    return true;
  }
  static CTransform* Editor() {
    // All open dialogs are searched, not just the last, since the editor may have another dialog
    // above it. The result is null when no editor is open, so callers check it first.
    for (AFXDialog* dialog : AfxOpenDialogs())
      if (auto* editor = dynamic_cast<CTransform*>(dialog)) return editor;
    return nullptr;
  }
  // A kind chosen in the tree and added, as the clicks do it.
  static void AddStep(CTransform* editor, int kind) {
    // The items are indexed by action kind. The selection message is sent by hand before button
    // 1408, so that the editor has taken in the new choice when the step is added.
    editor->tree.SelectItem(editor->items[size_t(kind)]);
    editor->SendMessage(kActionTreeSelection, 0, 0);
    editor->SendMessage(kMsgControlNotify + 1408, 1408, 0);
  }
  // The labels of the step list as plain strings, in program order, so that two states of the list
  // can be compared with one EXPECT_EQ.
  std::vector<std::string> Rows(CTransform* editor) {
    std::vector<std::string> rows;
    for (int i = 0; i < editor->steps.GetCount(); ++i) {
      CRefString text;
      editor->steps.GetText(i, text);
      rows.push_back(text.c_str());
    }
    return rows;
  }
  FONT* font = nullptr;
  int glyph = -1;
  std::unique_ptr<ModalAnswers> answers;
};

TEST_F(TransformEditorTest, AThreeStepProgramIsSavedReloadedAndRunOverTheSelection) {
  if (!OpenFont()) GTEST_SKIP() << "no NimbusSans";
  const std::string path = (h.dir.path() / "three.prg").string();
  // A copy taken before the editor opens. The steps are applied to it directly, and the glyph in
  // the font must end with the same points.
  GLYPH expected(*font->GetGlyph(glyph));
  std::vector<std::string> rowsBefore, rowsAfter;
  std::string file;
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("transform-editor.png", {}, "", 0.2, [&] {
    CTransform* editor = Editor();
    // A failed ASSERT leaves only this callback, not the test. The expectations after the event
    // loop still run on whatever the callback had stored by then.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->targetKind, 0);
    // The small buttons show their icons and tell what they do.
    const struct {
      int32_t id;
      int16_t icon;
      const char* tip;
    } buttons[] = {{1408, 3402, "Add the chosen action to the program"},
                   {1358, 3516, "Delete the selected step"},
                   {1359, 3537, "Move the selected step up"},
                   {1360, 3443, "Move the selected step down"},
                   {1361, 3519, "Empty the program"},
                   {1548, 3473, "Load the chosen saved program"},
                   {1362, 3494, "Open a program file"},
                   {1363, 3520, "Save the program to a file"},
                   {1403, 3495, "Edit the glyph list"}};
    // Each button is looked up by its pane id, and the id is printed on failure because the loop
    // gives all buttons the same source line.
    for (const auto& b : buttons) {
      auto* bevel = dynamic_cast<LBevelButton*>(editor->FindChildPane(b.id));
      ASSERT_NE(bevel, nullptr) << b.id;
      EXPECT_EQ(bevel->GetContentIconID(), b.icon) << b.id;
      EXPECT_EQ(PaneToolTipText(bevel), b.tip) << b.id;
    }
    // The selected glyphs.
    editor->FindChildPane(1407)->SetValue(2);
    // SetValue is followed by the notification a click would send, which makes the editor read the
    // control. Menu value 2 becomes targetKind 1.
    editor->SendMessage(kMsgControlNotify + 1407, 1407, 0);
    EXPECT_EQ(editor->targetKind, 1);
    EXPECT_STREQ(editor->countText.c_str(), "1 glyph");
    AddStep(editor, akScale);
    AddStep(editor, akRotate);
    AddStep(editor, akShift);
    ASSERT_EQ(TransformProgram().count, 3);
    // Steps count from 0, so 2 is the third step: the step added last is the selected one.
    EXPECT_EQ(editor->selectedStep, 2);
    EXPECT_NE(TransformProgram().data[2]->panel, nullptr) << "the new step's panel is shown";
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((std::filesystem::path(folder) / "transform-editor-steps.png").string());
    // Taken before the save, to be held against the rows that come back from the file.
    rowsBefore = Rows(editor);
    ASSERT_TRUE(editor->WriteProgram(path, "Three steps"));
    EXPECT_STREQ(editor->programName.c_str(), "Three steps");
    editor->SendMessage(kMsgControlNotify + 1361, 1361, 0);  // reset
    // The program must be empty here, so that the rows and steps seen after ReadProgram can only
    // come from the file.
    EXPECT_EQ(TransformProgram().count, 0);
    ASSERT_TRUE(editor->ReadProgram(path));
    rowsAfter = Rows(editor);
    std::ifstream in(path, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
    // These are the reloaded steps, so a parameter lost in the file would change the expected
    // glyph too. The row comparison below is what guards the labels against that.
    for (int i = 0; i < TransformProgram().count; ++i)
      ASSERT_EQ(TransformProgram().data[i]->Apply(&expected, font, -1), 1);
    // Button 900 is OK: it closes the editor and runs the program over the selected glyph.
    editor->SendMessage(kMsgControlNotify + 900, 900, 0);
  });
  frame->SendMessage(kMsgCommand + ID_ACTION_RANGE, ID_ACTION_RANGE, 0);
  h.Run();
  EXPECT_EQ(rowsAfter, rowsBefore);
  // rfind with position 0 can only match at the very start, so this asks whether the file begins
  // with the header.
  EXPECT_EQ(file.rfind(kProgramHeader, 0), 0u) << file;
  EXPECT_NE(file.find("%%END"), std::string::npos);
  EXPECT_EQ(GlyphPoints(*font->GetGlyph(glyph)), GlyphPoints(expected));
  EXPECT_TRUE(font->modified);
}

TEST_F(TransformEditorTest, AProgramThatCannotBeWrittenIsSaidSoAndKeepsItsName) {
  if (!OpenFont()) GTEST_SKIP() << "no NimbusSans";
  // Starts as true, so that the test fails if the callback never gets as far as WriteProgram.
  bool written = true;
  std::string name;
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {}, "", 0.2, [&] {
    CTransform* editor = Editor();
    ASSERT_NE(editor, nullptr);
    AddStep(editor, akShift);
    name = editor->programName.c_str();
    // The folders "missing/folder" were never made, so the file cannot be created. The name "Lost"
    // must not be taken over when the write fails.
    written = editor->WriteProgram((h.dir.path() / "missing" / "folder" / "p.prg").string(), "Lost");
    EXPECT_STREQ(editor->programName.c_str(), name.c_str());
    editor->SendMessage(kMsgControlNotify + 901, 901, 0);
  });
  // Return closes the message about the failed write. It is queued up front with a longer delay
  // than the editor's own answer.
  answers->Answer("transform-editor-not-written.png", {36}, "", 0.4);
  frame->SendMessage(kMsgCommand + ID_ACTION_RANGE, ID_ACTION_RANGE, 0);
  h.Run();
  EXPECT_FALSE(written);
  EXPECT_FALSE(name.empty());
}

TEST_F(TransformEditorTest, TheGlyphListIsTypedCountedAndKeptInAFileWrittenWhole) {
  if (!OpenFont()) GTEST_SKIP() << "no NimbusSans";
  const std::string path = (h.dir.path() / "list.txt").string();
  std::string count, reread;
  // True until WriteList reports the failure, so a callback that never ran cannot pass for a
  // refusal.
  bool refused = true;
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {}, "", 0.2, [&] {
    CTransform* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->FindChildPane(1407)->SetValue(4);  // the glyphs of the list
    editor->SendMessage(kMsgControlNotify + 1407, 1407, 0);
    EXPECT_TRUE(editor->FindChildPane(1403)->IsEnabled());
    // The list dialog opens and closes inside this call, so the count read on the next line
    // already belongs to the new list.
    editor->SendMessage(kMsgControlNotify + 1403, 1403, 0);
    count = editor->countText.c_str();
    editor->SendMessage(kMsgControlNotify + 901, 901, 0);
  });
  answers->Answer("transform-glyph-list.png", {}, "", 0.4, [&] {
    auto* list = AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CTransformList*>(AfxOpenDialogs().back());
    ASSERT_NE(list, nullptr);
    for (const auto& [id, icon, tip] :
         {std::tuple{1404, 3520, "Save the glyph list to a file"}, std::tuple{1403, 3494, "Open a glyph list file"}}) {
      auto* bevel = dynamic_cast<LBevelButton*>(list->FindChildPane(id));
      ASSERT_NE(bevel, nullptr) << id;
      EXPECT_EQ(bevel->GetContentIconID(), icon);
      EXPECT_EQ(PaneToolTipText(bevel), tip);
    }
    // The text names a twice. The editor must count the glyph once: a, b and c make the "3 glyphs"
    // expected at the end.
    list->text = "/a/b/c/a";
    // UpdateData(false) carries the member into the control and UpdateData(true) carries it back,
    // so the member must be set before the first and read after the second.
    list->UpdateData(false);
    ASSERT_TRUE(list->WriteList(path));
    refused = list->WriteList((h.dir.path() / "no" / "such" / "list.txt").string());
    // Member and control are both emptied before the read, so the text found afterwards can only
    // come from the file.
    list->text = "";
    list->UpdateData(false);
    ASSERT_TRUE(list->ReadList(path));
    list->UpdateData(true);
    reread = list->text.c_str();
    list->SendMessage(kMsgControlNotify + 900, 900, 0);
  });
  answers->Answer("transform-list-not-written.png", {36}, "", 0.6);
  frame->SendMessage(kMsgCommand + ID_ACTION_RANGE, ID_ACTION_RANGE, 0);
  h.Run();
  EXPECT_FALSE(refused);
  EXPECT_EQ(reread, "/a/b/c/a");
  EXPECT_EQ(count, "3 glyphs");
  // A refused write must not leave a folder behind either.
  EXPECT_FALSE(std::filesystem::exists(h.dir.path() / "no"));
}

// The Glyph menu's item of the program editor, and its key, open the window
// the item names.
TEST_F(TransformEditorTest, TheMenuItemAndItsKeyOpenTheWindowTheItemNames) {
  if (!OpenFont()) GTEST_SKIP() << "no NimbusSans";
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  // The item is looked up by its command in the current menu bar, so the text compared below is
  // the one the user sees.
  ASSERT_TRUE(AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(ID_ACTION_RANGE), &menu, &item));
  std::string text = GetMenuItemText(menu, item);
  ASSERT_GE(text.size(), 3u);
  // The ellipsis is one character but three bytes in UTF-8, which is why three bytes are compared
  // and cut off. The window title has no ellipsis.
  ASSERT_EQ(text.substr(text.size() - 3), "…");
  text.erase(text.size() - 3);
  std::string title;
  answers = std::make_unique<ModalAnswers>(h);
  // The title is read while the editor is open, and key 53 (Escape) then closes it.
  answers->Answer("", {53}, "", 0.2, [&] {
    CTransform* editor = Editor();
    ASSERT_NE(editor, nullptr);
    title = GetWindowTitle(editor->GetWindow()->GetMacWindow());
  });
  h.Key(17, 0x100 | 0x200);  // Ctrl+Shift+T
  h.Run();
  EXPECT_EQ(text, "Transformation Program");
  EXPECT_EQ(title, text);
}

// The save panels of the program and of the glyph list say what they save
// and offer a name of their own.
TEST_F(TransformEditorTest, TheSavePanelsOfTheProgramAndTheListHaveTheirOwnTitlesAndNames) {
  if (!OpenFont()) GTEST_SKIP() << "no NimbusSans";
  // Filled by the callbacks while each save panel is in front, since the panels are gone by the
  // time the expectations run.
  SavePanelShown program, list;
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {}, "", 0.2, [&] {
    CTransform* editor = Editor();
    ASSERT_NE(editor, nullptr);
    AddStep(editor, akShift);
    editor->SendMessage(kMsgControlNotify + 1363, 1363, 0);  // save the program
    editor->FindChildPane(1407)->SetValue(4);                // the glyphs of the list
    editor->SendMessage(kMsgControlNotify + 1407, 1407, 0);
    editor->SendMessage(kMsgControlNotify + 1403, 1403, 0);  // edit the list
    editor->SendMessage(kMsgControlNotify + 901, 901, 0);
  });
  // The four answers have rising delays, 0.2 to 0.8, in the order the windows appear: editor,
  // program panel, list dialog, list panel. Escape leaves both save panels, so nothing is saved.
  answers->Answer("transform-save-program.png", {53}, "", 0.4, [&] { program = FrontSavePanel(); });
  answers->Answer("", {}, "", 0.6, [&] {
    auto* dialog = AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CTransformList*>(AfxOpenDialogs().back());
    ASSERT_NE(dialog, nullptr);
    dialog->SendMessage(kMsgControlNotify + 1404, 1404, 0);  // save the list
    dialog->SendMessage(kMsgControlNotify + 901, 901, 0);
  });
  answers->Answer("transform-save-list.png", {53}, "", 0.8, [&] { list = FrontSavePanel(); });
  frame->SendMessage(kMsgCommand + ID_ACTION_RANGE, ID_ACTION_RANGE, 0);
  h.Run();
  EXPECT_EQ(program.title, "Save Transformation Program");
  EXPECT_EQ(program.name, "Untitled program.prg");
  EXPECT_EQ(list.title, "Save Glyph List");
  EXPECT_EQ(list.name, "Glyph list.txt");
}

// Declared ahead because the next test compares files before the definition further down.
std::string FileBytes(const std::filesystem::path& path);

// The preview of a three-step program: its views differ from the original,
// the font stays byte for byte what it was (its native document and its
// undo history) through every recompute, and the run over the glyph leaves
// it as the last view showed.
TEST_F(TransformEditorTest, ThePreviewShowsTheStepsAndNeverChangesTheFont) {
  // "A" is a component of DejaVu Sans's accented capitals.
  if (!OpenFont("A", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu Sans";
  // Counts the components in the font that refer to the glyph. There must be at least one, or a
  // preview that moved the composites would have nothing to disturb and the check would prove
  // little.
  int users = 0;
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->components)
      for (int c = 0; c < g->components->count; ++c) users += g->components->data[c].index == glyph;
  EXPECT_GT(users, 0);
  const std::filesystem::path dir = h.dir.path();
  std::string error;
  ASSERT_EQ(SaveNativeDocument(font, (dir / "before.kzd").c_str(), -1, false, &error), 1) << error;
  // The undo history may not exist yet, and that counts as zero steps.
  const int steps = font->undo ? font->undo->count : 0;
  PointSet lastView;
  std::vector<std::string> captions;
  int differing = 0;
  bool sameDocument = true;
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {}, "", 0.2, [&] {
    CTransform* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->FindChildPane(1407)->SetValue(2);  // the selected glyph
    editor->SendMessage(kMsgControlNotify + 1407, 1407, 0);
    editor->SendMessage(kMsgControlNotify + 1365, 1365, 0);  // the preview
    // The editor owns the preview, so this pointer is good only while the editor is open.
    CTransformPreview* preview = editor->preview.get();
    ASSERT_TRUE(preview->IsWindowVisible());
    EXPECT_FALSE(editor->FindChildPane(1365)->IsEnabled());
    EXPECT_EQ(preview->glyphIndex, glyph);
    // Steps whose metrics move the glyph's composites in the font.
    AddStep(editor, akBearing);
    AddStep(editor, akScale);
    AddStep(editor, akWidth);
    // One result for the untouched glyph and one after each of the three steps, so 1 + 3 = 4. The
    // captions have the ids 1459 to 1462 in the same order.
    ASSERT_EQ(preview->results.size(), 4u);
    for (int v = 0; v < 4; ++v) captions.push_back(preview->GetDlgItemText(1459 + v).c_str());
    const PointSet original = GlyphPoints(*preview->results[0]);
    // Each stepped view is compared with view 0, not with its neighbour. Three steps that each
    // leave a difference give the 3 expected below.
    for (size_t i = 1; i < preview->results.size(); ++i) differing += GlyphPoints(*preview->results[i]) != original;
    lastView = GlyphPoints(*preview->results.back());
    // Repeated on purpose: a recompute that wrote into the font would show in the document saved
    // next.
    for (int k = 0; k < 3; ++k) preview->Recompute();
    std::string e;
    // The save stands first in the condition because the comparison reads the file it writes. All
    // this happens before OK, since the run itself is meant to change the font.
    sameDocument = SaveNativeDocument(font, (dir / "after.kzd").c_str(), -1, false, &e) == 1 &&
                   FileBytes(dir / "after.kzd") == FileBytes(dir / "before.kzd");
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((std::filesystem::path(folder) / "transform-preview.png").string());
    editor->SendMessage(kMsgControlNotify + 900, 900, 0);
  });
  frame->SendMessage(kMsgCommand + ID_ACTION_RANGE, ID_ACTION_RANGE, 0);
  h.Run();
  EXPECT_EQ(captions, (std::vector<std::string>{"Original", "Sidebearings", "Scale", "Set width"}));
  EXPECT_EQ(differing, 3);
  EXPECT_TRUE(sameDocument) << "a recompute changed the font";
  EXPECT_EQ(GlyphPoints(*font->GetGlyph(glyph)), lastView);
  // The run over one glyph adds a single undo step, though the program has three actions.
  EXPECT_EQ((font->undo ? font->undo->count : 0), steps + 1) << "the run's one step, none from the preview";
}

// The preview's place comes from the six keys (read again with the panels'
// places; the size only once one was stored), and a resized preview shares
// its width among the four views, the captions under them and the scroll
// bar below; the editor writes the new place back.
TEST_F(TransformEditorTest, ThePreviewTakesItsStoredPlaceAndLaysItsViewsOutWhenResized) {
  if (!OpenFont()) GTEST_SKIP() << "no NimbusSans";
  CProfileStore* store = AfxGetProfileStore();
  ASSERT_NE(store, nullptr);
  // The size 999 is stored with the SizeSet flag at 0, so a width of 999 would show that the flag
  // was ignored.
  const std::pair<const char*, int32_t> keys[] = {{"TransformPreviewSizeSet", 0},  {"TransformPreviewSize_x", 999},
                                                  {"TransformPreviewSize_y", 999}, {"TransformPreviewPos_x", 40},
                                                  {"TransformPreviewPos_y", 150},  {"TransformPreviewDetails", 0}};
  for (const auto& [key, value] : keys) store->WriteInt("General", key, value);
  // The place is global and may hold values from an earlier test. From the defaults, a width still
  // at 100 shows that no size was read.
  TheTransformPreviewPlace() = TRANSFORMPREVIEWPLACE();
  frame->RestorePanelPlaces();
  // A reference, so the later restore and the editor's closing are both seen through it.
  TRANSFORMPREVIEWPLACE& place = TheTransformPreviewPlace();
  EXPECT_EQ(place.width, 100) << "no size stored: the size key is not read";
  EXPECT_EQ(place.left, 40);
  EXPECT_EQ(place.top, 150);
  EXPECT_EQ(place.details, 0);
  store->WriteInt("General", "TransformPreviewSizeSet", 1);
  store->WriteInt("General", "TransformPreviewSize_x", 640);
  store->WriteInt("General", "TransformPreviewSize_y", 300);
  frame->RestorePanelPlaces();
  EXPECT_EQ(place.width, 640);
  EXPECT_EQ(place.height, 300);

  // A snapshot of the preview's geometry. Views and captions hold four entries each, from left to
  // right, so the same index names a view and its caption.
  struct Layout {
    Rect frame{};
    std::vector<std::pair<SPoint32, SDimension16>> views, captions;
    SPoint32 barAt{};
    SDimension16 bar{};
  };
  const auto measure = [](CTransformPreview* preview) {
    Layout l;
    preview->GetWindowRect(&l.frame);
    for (int i = 0; i < 4; ++i) {
      for (LPane* pane : {preview->views[size_t(i)]->GetPane(), preview->FindChildPane(1459 + i)}) {
        SDimension16 size;
        pane->GetFrameSize(size);
        (pane == preview->views[size_t(i)]->GetPane() ? l.views : l.captions)
            .push_back({pane->GetFrameLocationInSuper(), size});
      }
    }
    LPane* bar = preview->FindChildPane(1452);
    bar->GetFrameSize(l.bar);
    l.barAt = bar->GetFrameLocationInSuper();
    return l;
  };
  Layout stored, wider;
  int32_t details = -1;
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {}, "", 0.2, [&] {
    CTransform* editor = Editor();
    ASSERT_NE(editor, nullptr);
    AddStep(editor, akRotate);
    editor->SendMessage(kMsgControlNotify + 1365, 1365, 0);
    CTransformPreview* preview = editor->preview.get();
    details = preview->details;
    stored = measure(preview);
    preview->SetWindowPos(0, 0, 840, 360, 1);
    // The loop runs before the second measurement, so that the resize is finished when the panes
    // are read.
    h.Run();
    wider = measure(preview);
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((std::filesystem::path(folder) / "transform-preview-wide.png").string());
    editor->SendMessage(kMsgControlNotify + 901, 901, 0);
  });
  frame->SendMessage(kMsgCommand + ID_ACTION_RANGE, ID_ACTION_RANGE, 0);
  h.Run();
  EXPECT_EQ(details, 0);
  EXPECT_EQ(stored.frame.right - stored.frame.left, 640);
  EXPECT_EQ(stored.frame.bottom - stored.frame.top, 300);
  EXPECT_EQ(stored.frame.left, 40);
  EXPECT_EQ(stored.frame.top, 150);
  for (const Layout* l : {&stored, &wider}) {
    ASSERT_EQ(l->views.size(), 4u);
    // m is the left margin and v the width of a view, and the rest follows from them. With m = 10
    // and v = 100 the views start at 10, 120, 230 and 340, and the bar reaches from 10 to 440.
    const int32_t m = l->views[0].first.h, v = l->views[0].second.width;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(l->views[size_t(i)].first.h, m + i * (v + m)) << i;
      EXPECT_EQ(l->views[size_t(i)].second.width, v) << i;
      EXPECT_EQ(l->captions[size_t(i)].first.h, l->views[size_t(i)].first.h) << i;
      EXPECT_EQ(l->captions[size_t(i)].first.v, l->views[size_t(i)].first.v + l->views[size_t(i)].second.height);
    }
    EXPECT_EQ(l->barAt.h, m);
    EXPECT_EQ(l->barAt.h + l->bar.width, l->views[3].first.h + v);
    EXPECT_EQ(l->barAt.v, l->captions[0].first.v + l->captions[0].second.height + m);
  }
  EXPECT_GT(wider.views[0].second.width, stored.views[0].second.width);
  EXPECT_GT(wider.views[0].second.height, stored.views[0].second.height);
  // Closing the editor keeps the new size.
  EXPECT_EQ(place.width, 840);
  EXPECT_EQ(store->GetInt("General", "TransformPreviewSize_x", 0), 840);
  EXPECT_EQ(store->GetInt("General", "TransformPreviewSize_y", 0), 360);
  // The place was changed by this test and is put back to the defaults for the next one.
  TheTransformPreviewPlace() = TRANSFORMPREVIEWPLACE();
}

// Reads the whole file unaltered. A file that cannot be opened gives an empty string, so callers
// that need the file to exist check that separately.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A Type 1 file without its creation date (the clock's second differs
// between two writers).
std::string FontBytes(const std::filesystem::path& path) {
  std::string bytes = FileBytes(path);
  // Cuts from the comment's keyword up to the line end, which stays in place. Without a date the
  // bytes are returned as they are, and without a line end the rest of the file is cut.
  if (const size_t at = bytes.find("%%CreationDate:"); at != std::string::npos)
    bytes.erase(at, bytes.find_first_of("\r\n", at) - at);
  return bytes;
}

// Font files: two URW fonts copied, the program of one shift made in the
// editor, the files and destination set in the font-files dialog, and OK
// runs the batch; the command line's transform writes the same files.
TEST_F(TransformEditorTest, TheFontFilesRunWritesWhatTheCommandLineWrites) {
  const std::filesystem::path dir = h.dir.path();
  std::vector<std::string> sources;
  for (const char* name : {"NimbusSans-Regular.t1", "NimbusRoman-Italic.t1"}) {
    const std::filesystem::path from = std::filesystem::path("/usr/share/fonts/type1/urw-base35") / name;
    if (!std::filesystem::exists(from)) GTEST_SKIP() << "no URW fonts";
    std::filesystem::create_directories(dir / "sources");
    std::filesystem::copy_file(from, dir / "sources" / name);
    sources.push_back((dir / "sources" / name).string());
  }
  std::filesystem::create_directories(dir / "editor");
  std::filesystem::create_directories(dir / "command");
  const std::string program = (dir / "shift.prg").string();
  // The batch is global too, so it is emptied before the dialog fills it and again at the end.
  TheTransformBatch() = TRANSFORMBATCH();
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {}, "", 0.2, [&] {
    CTransform* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->targetKind, 6) << "without a font: font files";
    AddStep(editor, akShift);
    CTR_Core* panel = TransformProgram().data[0]->panel;
    ASSERT_NE(panel, nullptr);
    // 30 typed into x and confirmed, as the panel's Return does.
    panel->SetDlgItemText(1434, "30");
    editor->SendMessage(kMsgPanelCommand, 1, 0);
    // The typed 30 is the first of three parameters, and the other two stay 0. This shows that the
    // step took the value before the program is saved for the command line.
    EXPECT_STREQ(TransformProgram().data[0]->FormatParameters().c_str(), "30 0 0");
    ASSERT_TRUE(editor->WriteProgram(program, "Shift"));
    // With font files as the target, this button opens the font-files dialog; for a glyph list the
    // same button opens the list. The dialog must be confirmed before OK starts the batch.
    editor->SendMessage(kMsgControlNotify + 1403, 1403, 0);  // the font files
    editor->SendMessage(kMsgControlNotify + 900, 900, 0);
  });
  answers->Answer("transform-font-files.png", {}, "", 0.4, [&] {
    auto* files = AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CTransformFonts*>(AfxOpenDialogs().back());
    for (const auto& [id, icon, tip] :
         {std::tuple{1690, 3498, "Add font files to the list"},
          std::tuple{1691, 3438, "Remove the selected font from the list"}, std::tuple{1692, 3519, "Empty the list"},
          std::tuple{1694, 3445, "Choose the folder for the transformed fonts"}}) {
      auto* bevel = files ? dynamic_cast<LBevelButton*>(files->FindChildPane(id)) : nullptr;
      ASSERT_NE(bevel, nullptr) << id;
      EXPECT_EQ(bevel->GetContentIconID(), icon);
      EXPECT_EQ(PaneToolTipText(bevel), tip);
    }
    ASSERT_NE(files, nullptr);
    files->AddFontPaths(sources);
    EXPECT_FALSE(files->FindChildPane(900)->IsEnabled()) << "no destination yet";
    files->destination = (dir / "editor").string();
    // The member is carried into the control first, and then the control's notification is sent,
    // after which OK must be enabled.
    files->UpdateData(false);
    files->SendMessage(kMsgControlNotify + 1693, 1693, 0);
    EXPECT_TRUE(files->FindChildPane(900)->IsEnabled());
    files->SendMessage(kMsgControlNotify + 900, 900, 0);
  });
  // The batch asks before it runs, and Return agrees.
  answers->Answer("transform-font-files-question.png", {36}, "", 0.6);
  frame->SendMessage(kMsgCommand + ID_ACTION_RANGE, ID_ACTION_RANGE, 0);
  h.Run();
  EXPECT_EQ(TheTransformBatch().fonts, sources);
  std::string out;
  // The command line gets the program file the editor saved and the same sources, but a folder of
  // its own, so the two sets of files can be compared by name.
  ASSERT_EQ(
      RunStatus({VX_VELTRAX_BIN, "transform", program, "--to", (dir / "command").string(), sources[0], sources[1]},
                &out),
      0)
      << out;
  for (const char* name : {"NimbusSans-Regular.t1", "NimbusRoman-Italic.t1"}) {
    // Checked first, because two missing files would both read as empty and compare equal.
    ASSERT_TRUE(std::filesystem::exists(dir / "editor" / name)) << name;
    EXPECT_EQ(FontBytes(dir / "editor" / name), FontBytes(dir / "command" / name)) << name;
    EXPECT_NE(FileBytes(dir / "editor" / name), FileBytes(dir / "sources" / name)) << name;
  }
  TheTransformBatch() = TRANSFORMBATCH();
}

}  // namespace
