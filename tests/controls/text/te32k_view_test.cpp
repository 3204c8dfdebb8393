// The 32K text view driven by input in a headless window: keys, typed
// text, clicks, drags, the clipboard and undo, over UTF-8 text of one- to
// four-byte characters. After every case the line table must equal a full
// layout of the text and every stored offset must lie on a character
// boundary.
#include "controls/text/te32k_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/te32k_window_fixture.h"
#include "controls/text/clipboard_text.h"
#include "platform/carbon/clipboard.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_window.h"
#include "support/window_harness.h"

namespace {

// Runs a table of small editing cases, each in a new view, then one long text that is edited at
// both ends. A case sets text and selection, acts through the fixture's injected keys, clicks and
// commands, and is judged by the view's text, its selection and a check of the line table. The
// view must be shown and made the target before it gets keys, which MakeView sees to. Offsets are
// UTF-8 byte offsets throughout, so é counts 2, € 3 and an emoji 4. The clipboard is shared
// between cases, so those that read or paste it fill it first.
class TE32KViewTest : public TE32KWindowTest {
 public:
  CTE32KView* MakeView(const std::string& text, int16_t width = 200) {
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 5;
    info.width = width;
    info.height = 120;
    info.left = 20;
    info.top = 20;
    const uint16_t attributes =
        CTE32KView::kEditable | CTE32KView::kSelectable | CTE32KView::kWordWrap | CTE32KView::kAutoScroll;
    auto* view = new CTE32KView(info, SViewInfo{}, attributes, 0, window_);
    view->SetText(text);
    window_->Show();
    h_.Run();
    LCommander::SwitchTarget(view);
    h_.Run();
    return view;
  }
};

std::vector<int32_t> LineStarts(TE32KHandle te) {
  return std::vector<int32_t>(te->lineStarts.begin(), te->lineStarts.begin() + te->nLines + 1);
}

// The full layout runs on a copy of the record. Laying out the record itself would overwrite the
// table that the edits left behind, and a wrong line start could no longer be seen.
void ExpectSoundLayout(TE32KHandle te) {
  TE32KRecord copy = *te;
  TE32KLayOutAll(&copy);
  EXPECT_EQ(LineStarts(te), LineStarts(&copy));
  EXPECT_EQ(int32_t(te->text.size()), te->teLength);
  auto boundary = [te](int32_t o) {
    // The range is tested first, so the byte is read only inside the text. Bytes of the form
    // 10xxxxxx continue a character; an offset on one would split it. The end of the text counts
    // as a boundary.
    return o >= 0 && o <= te->teLength && (o == te->teLength || (uint8_t(te->text[size_t(o)]) & 0xC0) != 0x80);
  };
  for (int32_t s : LineStarts(te)) EXPECT_TRUE(boundary(s)) << "line start " << s;
  EXPECT_TRUE(boundary(te->selStart)) << te->selStart;
  EXPECT_TRUE(boundary(te->selEnd)) << te->selEnd;
}

// One row of the table: the starting text and selection, the input, and the result. The input
// function gets the fixture as well as the view, since the typing and clicking helpers belong to
// the fixture. A negative expectStart skips the comparison of text and selection and leaves just
// the layout check.
struct TextCase {
  const char* name;
  std::string text;
  int32_t selStart, selEnd;
  std::function<void(TE32KViewTest&, CTE32KView*)> act;
  std::string expected;
  int32_t expectStart, expectEnd;
};

TEST_F(TE32KViewTest, TextCasesByInjectedInput) {
  using T = TE32KViewTest;
  const std::string longWord(60, 'm');
  const std::string spaces = "word" + std::string(80, ' ') + "x";
  const std::vector<TextCase> cases = {
      {"typing UTF-8", "", 0, 0, [](T& t, CTE32KView*) { t.Type("héllo €😀"); }, "héllo €😀", 14, 14},
      {"Return", "ab", 1, 1, [](T& t, CTE32KView*) { t.Key(kReturnKey); }, "a\rb", 2, 2},
      {"Backspace takes a two-byte character", "aéb", 3, 3, [](T& t, CTE32KView*) { t.Key(kBackspaceKey); }, "ab", 1,
       1},
      {"Backspace takes a four-byte character", "x😀", 5, 5, [](T& t, CTE32KView*) { t.Key(kBackspaceKey); }, "x", 1, 1},
      {"Backspace at offset 0 does nothing", "ab", 0, 0, [](T& t, CTE32KView*) { t.Key(kBackspaceKey); }, "ab", 0, 0},
      {"forward delete takes a three-byte character", "a€b", 1, 1, [](T& t, CTE32KView*) { t.Key(kForwardDeleteKey); },
       "ab", 1, 1},
      {"arrows step over whole characters", "a€b", 4, 4,
       [](T& t, CTE32KView*) {
         // From 4 the caret goes to 1, across the three bytes of €, then to 0, and Right brings it
         // back to 1.
         t.Key(kLeftKey);
         t.Key(kLeftKey);
         t.Key(kRightKey);
       },
       "a€b", 1, 1},
      {"Shift-Right grows the selection by a character", "a€b", 1, 1,
       [](T& t, CTE32KView*) { t.Key(kRightKey, kShift); }, "a€b", 1, 4},
      {"Shift-Left at 0 and Shift-Right at the end do nothing", "ab", 0, 2,
       [](T& t, CTE32KView*) {
         t.Key(kLeftKey, kShift);
         t.Key(kRightKey, kShift);
       },
       "ab", 0, 2},
      {"Up and Down move between lines; Down on the last line goes to the end", "ab\rcd", 4, 4,
       [](T& t, CTE32KView* v) {
         // The lines are "ab" with its Return, offsets 0 to 3, and "cd", 3 to 5. The caret after
         // "c" goes up to after "a", offset 1, and comes down again to 4.
         t.Key(kUpKey);
         EXPECT_EQ(v->GetTE32KHandle()->selStart, 1);
         t.Key(kDownKey);
         EXPECT_EQ(v->GetTE32KHandle()->selStart, 4);
         t.Key(kDownKey);
       },
       "ab\rcd", 5, 5},
      {"a double click selects a word with its hyphens", "one two-three four", 0, 0,
       [](T& t, CTE32KView* v) {
         // The pause parts this click from earlier ones; the two clicks after it follow at once so
         // that they count as a double click.
         t.Pause();
         t.ClickOffset(v, 5);
         t.ClickOffset(v, 5);
       },
       "one two-three four", 4, 13},
      {"an underscore separates words", "ab_cd", 0, 0,
       [](T& t, CTE32KView* v) {
         t.Pause();
         t.ClickOffset(v, 3);
         t.ClickOffset(v, 3);
       },
       "ab_cd", 3, 5},
      {"a double click selects a word of letters beyond ASCII", "über alles", 0, 0,
       [](T& t, CTE32KView* v) {
         t.Pause();
         t.ClickOffset(v, 2);
         t.ClickOffset(v, 2);
       },
       "über alles", 0, 5},
      {"a triple click selects the line", "one two\rthree", 0, 0,
       [](T& t, CTE32KView* v) {
         // The selected line includes its Return: seven characters and the line end make 8.
         t.Pause();
         t.ClickOffset(v, 4);
         t.ClickOffset(v, 4);
         t.ClickOffset(v, 4);
       },
       "one two\rthree", 0, 8},
      {"a drag selects", "abcdefgh", 0, 0,
       [](T& t, CTE32KView* v) {
         t.Pause();
         // The points are worked out from the layout before the button goes down, since the events
         // are only queued and Run handles them.
         Point a = t.PointOf(v, 1, 1), b = t.PointOf(v, 5, 1);
         t.h_.Mouse(InputEvent::kMouseDown, a.h, a.v);
         t.h_.Mouse(InputEvent::kMouseMove, b.h, b.v);
         t.h_.Mouse(InputEvent::kMouseUp, b.h, b.v);
         t.h_.Run();
       },
       "abcdefgh", 1, 5},
      {"Shift-clicks move the nearer end", "abcdefgh", 2, 4,
       [](T& t, CTE32KView* v) {
         // The selection is 2 to 4. A click at 6 is nearer the end and gives 2 to 6; one at 1 is
         // nearer the start and gives 1 to 6. The pause between them keeps the two from pairing up
         // as a double click.
         t.Pause();
         t.ClickOffset(v, 6, 1, kShift);
         EXPECT_EQ(v->GetTE32KHandle()->selEnd, 6);
         t.Pause();
         t.ClickOffset(v, 1, 1, kShift);
       },
       "abcdefgh", 1, 6},
      {"typing is undone and redone in one step", "hello", 0, 5,
       [](T& t, CTE32KView* v) {
         // The first key replaces "hello" and the next two add to the same step, so a single Undo
         // brings the whole word back.
         t.Type("xÿz");
         EXPECT_EQ(v->GetText(), "xÿz");
         t.Command(v, cmd_Undo);
         EXPECT_EQ(v->GetText(), "hello");
         t.Command(v, cmd_Undo);  // the undoer's second Undo redoes
       },
       "xÿz", 4, 4},
      {"backspacing past the run stays one step", "ab", 2, 2,
       [](T& t, CTE32KView* v) {
         t.Type("cd");
         // Two Backspaces remove the typed "cd", the third takes the "b" that was there before.
         // Undo must restore that "b" too, not just drop the typing.
         for (int i = 0; i < 3; ++i) t.Key(kBackspaceKey);
         EXPECT_EQ(v->GetText(), "a");
         t.Command(v, cmd_Undo);
       },
       "ab", 2, 2},
      {"cut puts the text on the clipboard and is undone", "héllo world", 0, 7,
       [](T& t, CTE32KView* v) {
         t.Command(v, cmd_Cut);
         EXPECT_EQ(v->GetText(), "world");
         std::string clip;
         EXPECT_TRUE(ReadClipboardText(&clip));
         EXPECT_EQ(clip, "héllo ");
         t.Command(v, cmd_Undo);
       },
       "héllo world", 0, 7},
      {"clear", "héllo world", 0, 7, [](T& t, CTE32KView* v) { t.Command(v, cmd_Clear); }, "world", 0, 0},
      {"copy and paste through the clipboard", "wörld", 0, 6,
       [](T& t, CTE32KView* v) {
         t.Command(v, cmd_Copy);
         std::string clip;
         EXPECT_TRUE(ReadClipboardText(&clip));
         EXPECT_EQ(clip, "wörld");
         // Puts the caret after the word, or the paste would replace the selected text and leave
         // one "wörld" instead of two.
         v->SetSelectionRange(6, 6);
         t.Command(v, cmd_Paste);
       },
       "wörldwörld", 12, 12},
      {"pasted bytes that are not UTF-8 become U+FFFD", "", 0, 0,
       [](T& t, CTE32KView* v) {
         WriteClipboardText("a\xFF");
         t.Command(v, cmd_Paste);
       },
       "a\xEF\xBF\xBD", 4, 4},
      {"a long word wraps", "", 0, 0, [longWord](T& t, CTE32KView*) { t.Type(longWord); }, longWord, 60, 60},
      {"a run of emoji wraps between characters", "", 0, 0,
       [](T& t, CTE32KView* v) {
         // Thirty characters of four bytes. With -1 as the expected selection, the check that
         // matters is that no line starts inside a character.
         std::string emoji;
         for (int i = 0; i < 30; ++i) emoji += "😀";
         t.Type(emoji);
         EXPECT_GT(v->GetTE32KHandle()->nLines, 1);
       },
       "", -1, -1},
      {"spaces run past the edge", "", 0, 0,
       [spaces](T& t, CTE32KView* v) {
         t.Type(spaces);
         TE32KHandle te = v->GetTE32KHandle();
         EXPECT_EQ(te->nLines, 2);
         // The text is 4 + 80 + 1 = 85 bytes. The spaces stay on the first line however far they
         // run, so the second starts at 84 with the "x".
         EXPECT_EQ(te->lineStarts[1], int32_t(spaces.size()) - 1);
       },
       spaces, int32_t(spaces.size()), int32_t(spaces.size())},
      {"Tab and CR LF", "a\r\nb", 0, 0,
       [](T& t, CTE32KView* v) {
         // The carriage return ends the first line and the line feed makes one of its own, so "b"
         // is on the third. Tab is then typed into the text as a character.
         EXPECT_EQ(v->GetTE32KHandle()->nLines, 3);
         t.Key(kTabKey);
       },
       "\ta\r\nb", 1, 1},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTE32KView* view = MakeView(c.text);
    view->SetSelectionRange(c.selStart, c.selEnd);
    c.act(*this, view);
    if (c.expectStart >= 0) {
      EXPECT_EQ(view->GetText(), c.expected);
      EXPECT_EQ(view->GetTE32KHandle()->selStart, c.expectStart);
      EXPECT_EQ(view->GetTE32KHandle()->selEnd, c.expectEnd);
    }
    // Comes before the delete, as the record is reached through the view, and runs for the cases
    // with no expected text too.
    ExpectSoundLayout(view->GetTE32KHandle());
    delete view;
    h_.Run();
  }
}

TEST_F(TE32KViewTest, ATextPast32KBytesIsEditedAtBothEnds) {
  std::string text;
  while (text.size() < 40000) text += "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. ";
  CTE32KView* view = MakeView(text, 100);
  TE32KHandle te = view->GetTE32KHandle();
  ASSERT_GT(te->teLength, 32767);
  view->SetSelectionRange(0, 0);
  Type("Anfang ");
  // The offset lies far past the text and is clamped to its end, so the typing below is appended.
  view->SetSelectionRange(0x7FFFFFFF, 0x7FFFFFFF);
  Type("Ende€");
  // Removes the three bytes of € as one character; the Return then makes the last five bytes
  // "Ende" and a carriage return.
  Key(kBackspaceKey);
  Key(kReturnKey);
  EXPECT_EQ(view->GetText().substr(0, 7), "Anfang ");
  EXPECT_EQ(view->GetText().substr(view->GetText().size() - 5), "Ende\r");
  EXPECT_EQ(te->selStart, te->teLength);
  ExpectSoundLayout(te);
  // The caret at the end lies far below 16-bit coordinates in the engine,
  // and the view scrolled to it.
  TE32KPoint p;
  TE32KPointOfOffset(te->teLength, &p, te);
  // Measured from the top of the destination rectangle, so the depth is that within the text,
  // wherever the view has scrolled to.
  EXPECT_GT(int64_t(p.v) - te->destRect.top, 32767);
  SPoint32 scroll;
  view->GetScrollPosition(scroll);
  EXPECT_GT(scroll.v, 0);
  delete view;
}

}  // namespace
