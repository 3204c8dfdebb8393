// The code editor's panes in a window on the memory screen: movement and
// selection over UTF-8 text, bookmarks, search, typing with undo groups and
// auto-indent, block indent, overwrite mode, keys and text input as a
// person gives them, and what the pane draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "controls/editor/crystal_edit_view.h"
#include "controls/editor/find_dialogs.h"
#include "framework/windows.h"
#include "support/app_harness.h"

namespace {

// Keeps clipboard traffic inside the test.
class TestEditView : public CDragRichEditCtrl {
 public:
  std::string clip;
  bool ClipboardHasText() override { return !clip.empty(); }
  void CopyToClipboard(const std::string& text) override { clip = text; }
  bool ReadClipboardText(std::string& text) override {
    text = clip;
    return !clip.empty();
  }
  void ShowNotFound(const std::string&) override { ++notFound; }
  int notFound = 0;
  using CCrystalTextView::cursor_;
};

class EditorViewTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_EQ(window.CreateWindow("editor", 0x10000000u, Rect{60, 60, 460, 660}, &frame, 59), 1);
    ASSERT_EQ(view.Create(0x10000000u, Rect{0, 0, 400, 600}, &window, 1000), 1);
    h.Run();
  }
  void TearDown() override {
    view.DestroyWindow();
    window.DestroyWindow();
    MainFrameTest::TearDown();
  }
  void Text(const char* text) {
    view.SetText(text);
    view.GetViewBuffer()->SetModified(false);
    view.SetCursorPos(CTextPos{0, 0});
    view.SetSelection(CTextPos{0, 0}, CTextPos{0, 0});
    view.SetAnchor(CTextPos{0, 0});
  }
  std::string All() {
    std::string t;
    view.GetText(t);
    return t;
  }
  void Do(uint32_t command) { view.OnViewCommand(command); }
  CTextPos Cursor() { return view.GetCursorPos(); }

  AFXWindow window{&frame};
  TestEditView view;
};

}  // namespace

TEST_F(EditorViewTest, MovesNeverSplitACharacter) {
  Text(
      "a\xC3\xA9\xE6\xBC\xA2"
      "b\nx");
  view.SetCursorPos(CTextPos{0, 0});
  const int32_t rights[] = {1, 3, 6, 7};
  for (int32_t expected : rights) {
    Do(ID_EDIT_CHAR_RIGHT);
    EXPECT_EQ(Cursor(), (CTextPos{0, expected}));
  }
  Do(ID_EDIT_CHAR_RIGHT);
  EXPECT_EQ(Cursor(), (CTextPos{1, 0}));
  Do(ID_EDIT_CHAR_RIGHT);
  Do(ID_EDIT_CHAR_RIGHT);  // the end of the last line: nothing more
  EXPECT_EQ(Cursor(), (CTextPos{1, 1}));
  Do(ID_EDIT_TEXT_BEGIN);
  Do(ID_EDIT_CHAR_LEFT);
  EXPECT_EQ(Cursor(), (CTextPos{0, 0}));

  // Deleting back from after the CJK character removes all three bytes.
  view.SetCursorPos(CTextPos{0, 6});
  view.DeleteBack();
  EXPECT_EQ(All(),
            "a\xC3\xA9"
            "b\nx");
  view.DeleteForward();  // at (0, 3): the b
  EXPECT_EQ(All(), "a\xC3\xA9\nx");
  // The position indicator counts characters.
  int check = -1;
  std::string indicator;
  view.QueryCommandState(ID_EDIT_INDICATOR_POSITION, check, &indicator);
  EXPECT_EQ(indicator, "Ln 1, Col 3");
  Do(ID_EDIT_TEXT_BEGIN);
  view.QueryCommandState(ID_EDIT_INDICATOR_POSITION, check, &indicator);
  EXPECT_EQ(indicator, "Ln 1, Col 1");
}

TEST_F(EditorViewTest, HomeWordsAndTheIdealColumn) {
  Text("   x\n\nabcdefgh\nab\nabcdefgh");
  view.SetCursorPos(CTextPos{0, 4});
  Do(ID_EDIT_HOME);
  EXPECT_EQ(Cursor(), (CTextPos{0, 3}));
  Do(ID_EDIT_HOME);
  EXPECT_EQ(Cursor(), (CTextPos{0, 0}));
  view.SetCursorPos(CTextPos{1, 0});
  Do(ID_EDIT_HOME);
  EXPECT_EQ(Cursor(), (CTextPos{1, 0}));

  view.SetCursorPos(CTextPos{2, 6});
  Do(ID_EDIT_LINE_DOWN);
  EXPECT_EQ(Cursor(), (CTextPos{3, 2}));
  Do(ID_EDIT_LINE_DOWN);
  EXPECT_EQ(Cursor(), (CTextPos{4, 6}));  // the column came back

  Text("foo.bar  (x)\nnext");
  Do(ID_EDIT_WORD_RIGHT);
  EXPECT_EQ(Cursor(), (CTextPos{0, 3}));
  Do(ID_EDIT_WORD_RIGHT);
  EXPECT_EQ(Cursor(), (CTextPos{0, 4}));
  Do(ID_EDIT_WORD_RIGHT);
  EXPECT_EQ(Cursor(), (CTextPos{0, 9}));
  Do(ID_EDIT_LINE_END);
  Do(ID_EDIT_WORD_RIGHT);
  EXPECT_EQ(Cursor(), (CTextPos{1, 0}));
  Do(ID_EDIT_WORD_LEFT);
  EXPECT_EQ(Cursor(), (CTextPos{0, 12}));
  Do(ID_EDIT_WORD_LEFT);  // over the run of other characters
  EXPECT_EQ(Cursor(), (CTextPos{0, 11}));
  Do(ID_EDIT_EXT_WORD_LEFT);
  Do(ID_EDIT_EXT_WORD_LEFT);
  EXPECT_EQ(view.GetSelectedText(), "(x");
}

TEST_F(EditorViewTest, MarksAndBookmarks) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\n";
  Text(text.c_str());
  view.SetCursorPos(CTextPos{10, 0});
  Do(ID_EDIT_TOGGLE_BOOKMARK0 + 3);
  view.SetCursorPos(CTextPos{20, 0});
  Do(ID_EDIT_TOGGLE_BOOKMARK0 + 3);
  EXPECT_EQ(view.GetLineFlags(10), 0u);
  EXPECT_EQ(view.GetLineFlags(20), 0x008u);
  view.SetCursorPos(CTextPos{0, 0});
  Do(ID_EDIT_GO_BOOKMARK0 + 3);
  EXPECT_EQ(Cursor().line, 20);

  int check = -1;
  EXPECT_EQ(view.QueryCommandState(ID_EDIT_GOTO_NEXT_BOOKMARK, check), 0);
  Do(ID_EDIT_TOGGLE_BOOKMARK);
  view.SetCursorPos(CTextPos{5, 0});
  Do(ID_EDIT_TOGGLE_BOOKMARK);
  EXPECT_EQ(view.QueryCommandState(ID_EDIT_GOTO_NEXT_BOOKMARK, check), 1);
  Do(ID_EDIT_GOTO_NEXT_BOOKMARK);
  EXPECT_EQ(Cursor().line, 20);
  Do(ID_EDIT_GOTO_NEXT_BOOKMARK);
  EXPECT_EQ(Cursor().line, 5);  // wrapped
  Do(ID_EDIT_CLEAR_ALL_BOOKMARKS);
  EXPECT_EQ(view.QueryCommandState(ID_EDIT_GOTO_NEXT_BOOKMARK, check), 0);
}

TEST_F(EditorViewTest, SearchFindsTheNearestMatchEachWay) {
  Text("cat Cat\ncatalog cat\n@cat cat_x");
  CTextPos found;
  struct Case {
    const char* name;
    CTextPos start;
    uint32_t flags;
    bool wrap;
    bool hit;
    CTextPos at;
  };
  const Case cases[] = {
      {"down, ignoring case", {0, 1}, 0, false, true, {0, 4}},
      {"down, matching case", {0, 1}, FIND_MATCH_CASE, false, true, {1, 0}},
      {"whole word skips catalog", {0, 5}, FIND_WHOLE_WORD, false, true, {1, 8}},
      {"whole word: @ and _ are word characters", {1, 9}, FIND_WHOLE_WORD, true, true, {0, 0}},
      {"up: the nearest before the start", {1, 8}, FIND_DIRECTION_UP, false, true, {1, 0}},
      {"up from a line's start goes to the line above", {1, 0}, FIND_DIRECTION_UP, false, true, {0, 4}},
      {"up without wrap stops at the top", {0, 0}, FIND_DIRECTION_UP, false, false, {}},
      {"up with wrap comes round from the end", {0, 0}, FIND_DIRECTION_UP, true, true, {2, 5}},
      {"down without wrap stops at the end", {2, 6}, 0, false, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.FindText("cat", c.start, c.flags, c.wrap, found), c.hit) << c.name;
    if (c.hit) {
      EXPECT_EQ(found, c.at) << c.name;
    }
  }
  // Within a block: a match must end before the block's end.
  EXPECT_FALSE(view.FindTextInBlock("cat", CTextPos{1, 0}, CTextPos{1, 1}, CTextPos{1, 10}, 0, true, found));
  EXPECT_TRUE(view.FindTextInBlock("cat", CTextPos{1, 0}, CTextPos{1, 1}, CTextPos{1, 11}, 0, true, found));
  EXPECT_EQ(found, (CTextPos{1, 8}));
  EXPECT_FALSE(view.FindTextInBlock("cat", CTextPos{0, 0}, CTextPos{0, 2}, CTextPos{0, 2}, 0, true, found));

  // F3 goes on from the cursor; Shift+F3 searches upward once and leaves
  // the stored direction down.
  view.SetLastSearch("cat", 0);
  view.SetCursorPos(CTextPos{1, 0});
  Do(ID_EDIT_REPEAT);
  EXPECT_EQ(view.GetSelectedText(), "cat");
  EXPECT_EQ(Cursor(), (CTextPos{1, 3}));
  Do(ID_EDIT_REPEAT);
  EXPECT_EQ(Cursor(), (CTextPos{1, 11}));
  Do(ID_EDIT_FIND_PREVIOUS);
  EXPECT_EQ(Cursor(), (CTextPos{1, 3}));
  EXPECT_EQ(view.LastSearchFlags() & FIND_DIRECTION_UP, 0u);
  view.SetLastSearch("dog", 0);
  Do(ID_EDIT_REPEAT);
  EXPECT_EQ(view.notFound, 1);
  EXPECT_EQ(Cursor(), (CTextPos{1, 3}));
}

TEST_F(EditorViewTest, TypingUndoesInGroups) {
  Text("");
  for (const char* c : {"a", "b", " ", "c", "d"}) view.OnChar(c);
  EXPECT_EQ(All(), "ab cd");
  view.UndoEdit();
  EXPECT_EQ(All(), "ab");
  view.UndoEdit();
  EXPECT_EQ(All(), "");
  view.RedoEdit();
  view.RedoEdit();
  EXPECT_EQ(All(), "ab cd");
}

TEST_F(EditorViewTest, ReturnIndentsAsTheLineAboveAndAColonAddsATab) {
  Text("");
  view.OnTextInput("  if x:");
  view.OnChar("\r");
  EXPECT_EQ(All(), "  if x:\n  \t");
  view.OnTextInput("y");
  view.OnChar("\r");
  EXPECT_EQ(All(), "  if x:\n  \ty\n  \t");
  view.UndoEdit();  // the indent alone
  EXPECT_EQ(All(), "  if x:\n  \ty\n");
  view.UndoEdit();  // then the line break
  EXPECT_EQ(All(), "  if x:\n  \ty");

  // The feature syntax adds no tab after a colon.
  view.SetSyntaxKind(SYNTAX_FEATURES);
  Text("a:");
  view.SetCursorPos(CTextPos{0, 2});
  view.OnChar("\r");
  EXPECT_EQ(All(), "a:\n");
}

TEST_F(EditorViewTest, BackspaceBlockIndentAndOverwrite) {
  Text("ab\ncd");
  view.SetCursorPos(CTextPos{1, 0});
  view.DeleteBack();
  EXPECT_EQ(All(), "abcd");
  EXPECT_EQ(Cursor(), (CTextPos{0, 2}));
  Text("ab\ncd");
  view.SetDisableBSAtSOL(true);
  view.SetCursorPos(CTextPos{1, 0});
  view.DeleteBack();
  EXPECT_EQ(All(), "ab\ncd");
  view.SetDisableBSAtSOL(false);

  Text("0\n1\n2\n3\n4\n5\n6");
  view.SetSelection(CTextPos{2, 0}, CTextPos{5, 0});
  view.IndentOrTab();
  EXPECT_EQ(All(), "0\n1\n\t2\n\t3\n\t4\n5\n6");
  view.UndoEdit();  // one group
  EXPECT_EQ(All(), "0\n1\n2\n3\n4\n5\n6");

  Text(" \tx\n \ty");
  view.SetSelection(CTextPos{0, 0}, CTextPos{1, 3});
  view.UnindentOrBacktab();
  EXPECT_EQ(All(), "\tx\n\ty");
  view.UnindentOrBacktab();
  EXPECT_EQ(All(), "x\ny");

  Text("abc\nxy");
  view.SetOverwriteMode(true);
  view.SetCursorPos(CTextPos{0, 1});
  view.OnChar("Z");
  EXPECT_EQ(All(), "aZc\nxy");
  view.SetCursorPos(CTextPos{0, 3});
  view.OnChar("!");  // at the line end it appends
  EXPECT_EQ(All(), "aZc!\nxy");
  view.OnChar("\r");  // not the last line: only moves
  EXPECT_EQ(Cursor(), (CTextPos{1, 0}));
  EXPECT_EQ(All(), "aZc!\nxy");
  view.SetCursorPos(CTextPos{1, 2});
  view.OnChar("\r");  // the last line: a break
  EXPECT_EQ(All(), "aZc!\nxy\n");
  view.SetOverwriteMode(false);
}

TEST_F(EditorViewTest, ClipboardAndReplaceSelection) {
  Text("one two");
  view.SetSelection(CTextPos{0, 0}, CTextPos{0, 4});
  view.CutSelection();
  EXPECT_EQ(view.clip, "one ");
  EXPECT_EQ(All(), "two");
  view.SetCursorPos(CTextPos{0, 3});
  view.clip = "\r\nx\ry";
  view.PasteText();
  EXPECT_EQ(All(), "two\nx\ny");
  view.UndoEdit();
  EXPECT_EQ(All(), "two");
  view.SetSelection(CTextPos{0, 0}, CTextPos{0, 3});
  view.ReplaceSelectionWith("\"a\\\"b\"");
  EXPECT_EQ(All(), "\"a\\\"b\"");
  view.GetViewBuffer()->SetReadOnly(true);
  view.OnChar("x");
  view.DeleteBack();
  EXPECT_EQ(All(), "\"a\\\"b\"");
  view.GetViewBuffer()->SetReadOnly(false);
}

TEST_F(EditorViewTest, KeysAndTypedTextReachThePane) {
  Text("");
  view.SetFocus();
  h.Type("pr\xC3\xA9nt");
  h.Key(0x24);  // Return
  h.Type("x");
  h.Run();
  EXPECT_EQ(All(), "pr\xC3\xA9nt\nx");
  h.Key(0x7B);          // Left
  h.Key(0x7E, 0x0200);  // Shift+Up
  h.Key(0x07, 0x0100);  // Command (Ctrl) + X
  h.Run();
  EXPECT_EQ(view.clip, "pr\xC3\xA9nt\n");
  EXPECT_EQ(All(), "x");
  h.Key(0x06, 0x0100);  // Command+Z
  h.Run();
  EXPECT_EQ(All(), "pr\xC3\xA9nt\nx");
  EXPECT_EQ(CrystalKeyTable().size(), 52u);
}

TEST_F(EditorViewTest, DrawsMarginTextColoursAndSelection) {
  view.SetText("print 'hi' # note\nx = 42\n");
  view.SetSelection(CTextPos{1, 0}, CTextPos{1, 1});
  view.SetFocus();
  view.Invalidate();
  h.Run();
  Rect content;
  GetWindowBounds(window.GetWindow()->GetMacWindow(), kWindowContentRgn, &content);
  const int32_t lh = view.GetLineHeight(), cw = view.GetCharWidth();
  auto colours = [&](int32_t line, int32_t column) {
    // Every colour in the character cell.
    std::set<uint32_t> seen;
    for (int y = 0; y < lh; ++y)
      for (int x = 0; x < cw; ++x)
        seen.insert(h.PixelAt(content.left + 20 + column * cw + x, content.top + line * lh + y) & 0xFFFFFF);
    return seen;
  };
  // Text is smoothed: a cell holds its class colour where the ink is
  // darkest, so the test looks for a pixel near it.
  auto near = [&](int32_t line, int32_t column, uint32_t want) {
    for (uint32_t c : colours(line, column)) {
      const int dr = int(c >> 16) - int(want >> 16), dg = int((c >> 8) & 0xFF) - int((want >> 8) & 0xFF),
                db = int(c & 0xFF) - int(want & 0xFF);
      if (dr * dr + dg * dg + db * db < 60 * 60) return true;
    }
    return false;
  };
  EXPECT_TRUE(near(0, 0, 0x0000FF)) << "keyword";
  EXPECT_TRUE(near(0, 7, 0xFF0000)) << "string";
  EXPECT_TRUE(near(0, 13, 0x808080)) << "comment";
  EXPECT_TRUE(near(1, 5, 0x800000)) << "number";
  EXPECT_FALSE(near(1, 5, 0x0000FF)) << "a number is no keyword";
  // The margin is light grey.
  EXPECT_EQ(h.PixelAt(content.left + 5, content.top + 3) & 0xFFFFFF, 0xF0F0F0u);
  // The selected x is on the highlight colour.
  const COLORWORD highlight = GetSysColor(13);
  EXPECT_TRUE(colours(1, 0).count(uint32_t(ColorRed(highlight)) << 16 | uint32_t(ColorGreen(highlight)) << 8 |
                                  ColorBlue(highlight)));
  // Its letter is drawn dark on the light highlight, so it stays readable.
  bool darkInk = false;
  for (const uint32_t c : colours(1, 0)) darkInk |= ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x50;
  EXPECT_TRUE(darkInk);
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "code-editor.png").string());
}

TEST_F(EditorViewTest, ReplaceStepsAndTheirEdges) {
  // Doubling a letter everywhere ends: each search goes on after the
  // inserted text.
  Text("a ba\na");
  {
    CEditReplaceDlg dlg(&view);
    dlg.m_sText = "a";
    dlg.m_sNewText = "aa";
    dlg.m_nScope = 1;
    dlg.m_bEnableScopeSelection = false;
    dlg.OnEditReplaceAll();
    EXPECT_EQ(All(), "aa baa\naa");
    EXPECT_EQ(view.notFound, 1);  // the last step ends with the message
  }
  // Within one line's selection a longer replacement moves the block end,
  // so the last match of the selection is still found.
  Text("x a a a x a");
  {
    CEditReplaceDlg dlg(&view);
    dlg.m_sText = "a";
    dlg.m_sNewText = "abc";
    dlg.m_bWholeWord = 1;
    dlg.m_nScope = 0;
    dlg.m_ptBlockBegin = dlg.m_ptStartPos = CTextPos{0, 2};
    dlg.m_ptBlockEnd = CTextPos{0, 7};
    dlg.OnEditReplaceAll();
    EXPECT_EQ(All(), "x abc abc abc x a");
    EXPECT_EQ(dlg.m_ptBlockEnd, (CTextPos{0, 13}));
  }
  // Find next after a failed search starts again from the top (whole text)
  // or from the block's start (selection).
  Text("b a b");
  {
    CEditReplaceDlg dlg(&view);
    dlg.m_sText = "b";
    dlg.m_nScope = 1;
    dlg.m_ptStartPos = CTextPos{0, 1};
    dlg.OnEditSkip();
    EXPECT_TRUE(dlg.m_bFound);
    EXPECT_EQ(view.GetSelectedText(), "b");
    EXPECT_EQ(dlg.m_ptFoundAt, (CTextPos{0, 4}));
    dlg.OnEditSkip();
    EXPECT_FALSE(dlg.m_bFound);
    dlg.OnEditSkip();
    EXPECT_EQ(dlg.m_ptFoundAt, (CTextPos{0, 0}));
    // Replace with a match selected replaces it and selects the next.
    dlg.m_sNewText = "c";
    dlg.OnEditReplace();
    EXPECT_EQ(All(), "c a b");
    EXPECT_EQ(dlg.m_ptFoundAt, (CTextPos{0, 4}));
  }
  // The find dialog's search: not found resets its start to the top.
  Text("one two one");
  {
    CFindTextDlg dlg(&view);
    dlg.m_sText = "one";
    dlg.m_ptCurrentPos = CTextPos{0, 1};
    EXPECT_TRUE(dlg.Search());
    EXPECT_EQ(dlg.m_ptFoundPos, (CTextPos{0, 8}));
    dlg.m_nDirection = 0;  // up
    dlg.m_ptCurrentPos = CTextPos{0, 8};
    EXPECT_TRUE(dlg.Search());
    EXPECT_EQ(dlg.m_ptFoundPos, (CTextPos{0, 0}));
    dlg.m_sText = "three";
    EXPECT_FALSE(dlg.Search());
    EXPECT_EQ(dlg.m_ptCurrentPos, (CTextPos{0, 0}));
  }
}

// Selected text dragged with the mouse: a move within the editor is one
// undo step, Ctrl copies, a press and release without a move places the
// caret, a drop on the dragged text changes nothing, and a drop on another
// editor moves the text there. The editor under the drag shows the green
// frame.
TEST_F(EditorViewTest, DraggingSelectedTextMovesOrCopiesIt) {
  using vx::display::InputEvent;
  Rect content;
  GetWindowBounds(window.GetWindow()->GetMacWindow(), kWindowContentRgn, &content);
  const int32_t lh = view.GetLineHeight(), cw = view.GetCharWidth();
  auto at = [&](const Rect& c, int32_t line, int32_t column) {
    return Point{int16_t(c.top + line * lh + lh / 2), int16_t(c.left + view.GetMarginWidth() + column * cw + 1)};
  };
  auto drag = [&](Point from, Point to, uint32_t modifiers = 0) {
    h.Mouse(InputEvent::kMouseDown, from.h, from.v);
    h.Mouse(InputEvent::kMouseMove, from.h + 8, from.v);
    h.Mouse(InputEvent::kMouseMove, to.h, to.v, 1, modifiers);
    h.Mouse(InputEvent::kMouseUp, to.h, to.v, 1, modifiers);
    h.Run();
  };
  auto selectBeta = [&] {
    Text("alpha beta\ngamma\n");
    view.SetSelection(CTextPos{0, 6}, CTextPos{0, 10});
    view.SetCursorPos(CTextPos{0, 10});
  };

  selectBeta();
  drag(at(content, 0, 7), at(content, 1, 5));
  EXPECT_EQ(All(), "alpha \ngammabeta\n");
  EXPECT_EQ(view.GetSelectedText(), "beta");
  EXPECT_FALSE(view.IsDraggingText());
  EXPECT_FALSE(view.ShowsDropHighlight());
  view.UndoEdit();
  EXPECT_EQ(All(), "alpha beta\ngamma\n") << "the move is one undo step";
  view.RedoEdit();
  EXPECT_EQ(All(), "alpha \ngammabeta\n");

  // Before the dragged text, on the same line.
  selectBeta();
  drag(at(content, 0, 7), at(content, 0, 0));
  EXPECT_EQ(All(), "betaalpha \ngamma\n");

  selectBeta();
  drag(at(content, 0, 7), at(content, 1, 0), 0x0100);  // Ctrl held: a copy
  EXPECT_EQ(All(), "alpha beta\nbetagamma\n");

  // Onto the dragged text itself: nothing moves.
  selectBeta();
  drag(at(content, 0, 7), at(content, 0, 9));
  EXPECT_EQ(All(), "alpha beta\ngamma\n");
  EXPECT_FALSE(view.GetViewBuffer()->CanUndo());

  // Escape while dragging cancels: nothing moves and the frame goes.
  selectBeta();
  h.Mouse(InputEvent::kMouseDown, at(content, 0, 7).h, at(content, 0, 7).v);
  h.Mouse(InputEvent::kMouseMove, at(content, 1, 2).h, at(content, 1, 2).v);
  h.Run();
  EXPECT_TRUE(view.ShowsDropHighlight());
  EXPECT_EQ(Cursor(), (CTextPos{1, 2})) << "the caret at the drop point";
  EXPECT_EQ(view.GetSelectedText(), "beta");
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "code-editor-drag-within.png").string());
  h.Key(0x35);  // Escape
  h.Mouse(InputEvent::kMouseUp, at(content, 1, 2).h, at(content, 1, 2).v);
  h.Run();
  EXPECT_FALSE(view.IsDraggingText());
  EXPECT_FALSE(view.ShowsDropHighlight());
  EXPECT_EQ(All(), "alpha beta\ngamma\n");
  EXPECT_EQ(view.GetSelectedText(), "beta");
  EXPECT_EQ(Cursor(), (CTextPos{0, 10})) << "the caret showed the drop point, and is back";

  // A press and release in the selection without a move places the caret.
  selectBeta();
  h.Click(at(content, 0, 8).h, at(content, 0, 8).v);
  h.Run();
  EXPECT_FALSE(view.IsSelection());
  EXPECT_EQ(Cursor(), (CTextPos{0, 8}));
  EXPECT_EQ(All(), "alpha beta\ngamma\n");

  // Into another editor: the text goes there and leaves this one; the
  // editor under the mouse shows the drop frame while the drag is on.
  AFXWindow other{&frame};
  ASSERT_EQ(other.CreateWindow("other", 0x10000000u, Rect{500, 60, 700, 660}, &frame, 60), 1);
  TestEditView second;
  ASSERT_EQ(second.Create(0x10000000u, Rect{0, 0, 170, 600}, &other, 1001), 1);
  second.SetText("one\n");
  h.Run();
  Rect secondContent;
  GetWindowBounds(other.GetWindow()->GetMacWindow(), kWindowContentRgn, &secondContent);
  h.Click(at(content, 1, 0).h, at(content, 1, 0).v);  // the first window in front again
  selectBeta();
  const Point from = at(content, 0, 7), to = at(secondContent, 0, 3);
  h.Mouse(InputEvent::kMouseDown, from.h, from.v);
  h.Mouse(InputEvent::kMouseMove, from.h + 8, from.v);
  h.Run();
  EXPECT_TRUE(view.IsDraggingText());
  EXPECT_TRUE(view.ShowsDropHighlight()) << "over itself";
  h.Mouse(InputEvent::kMouseMove, to.h, to.v);
  h.Run();
  EXPECT_FALSE(view.ShowsDropHighlight());
  EXPECT_TRUE(second.ShowsDropHighlight());
  // The frame: pure green two pixels in from the editor's edge.
  EXPECT_EQ(h.PixelAt(secondContent.left + 2, secondContent.top + 50) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(h.PixelAt(secondContent.left + 3, secondContent.top + 50) & 0xFFFFFF, 0x00FF00u);
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "code-editor-drag.png").string());
  h.Mouse(InputEvent::kMouseUp, to.h, to.v);
  h.Run();
  std::string received;
  second.GetText(received);
  EXPECT_EQ(received, "onebeta\n");
  EXPECT_EQ(All(), "alpha \ngamma\n");
  EXPECT_FALSE(second.ShowsDropHighlight());
  second.DestroyWindow();
  other.DestroyWindow();
}
