// The text object: editing and its undo, lines and points, styles, the
// clipboard, typed text through the object's event target, and drawing.
#include "platform/carbon/mlte.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/carbon/clipboard.h"
#include "platform/carbon/unicode_text.h"
#include "platform/resources.h"
#include "support/window_harness.h"

namespace {

EventRecord Key(UInt8 c, UInt16 modifiers = 0) {
  EventRecord e;
  e.what = keyDown;
  e.message = c;
  e.modifiers = modifiers;
  return e;
}

class MLTETest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClipboard();
    HIRect frame{{10, 20}, {200, 60}};
    ASSERT_EQ(TXNCreateObject(&frame, kTXNWantVScrollBarMask | kTXNAlwaysWrapAtViewEdgeMask, &o_), noErr);
  }
  void TearDown() override {
    TXNDeleteObject(o_);
    ResetClipboard();
  }
  void Press(UInt8 c, UInt16 modifiers = 0) {
    EventRecord e = Key(c, modifiers);
    TXNKeyDown(o_, &e);
  }
  std::string Text() const { return TXNGetUTF8Text(o_); }
  std::pair<TXNOffset, TXNOffset> Selection() const {
    TXNOffset s = 0, e = 0;
    TXNGetSelection(o_, &s, &e);
    return {s, e};
  }
  TXNObject o_ = nullptr;
};

TEST_F(MLTETest, TypingDeletingAndUndoStepByStep) {
  ASSERT_EQ(TXNTypeText(o_, "hello"), noErr);
  Press(0x08);
  Press(0x08);
  ASSERT_EQ(TXNTypeText(o_, "p!"), noErr);
  EXPECT_EQ(Text(), "help!");
  // One run of typing, backspaces included, is one step.
  TXNActionKey kind = 99;
  ASSERT_TRUE(TXNCanUndo(o_, &kind));
  EXPECT_EQ(kind, kTXNTypingAction);
  TXNUndo(o_);
  EXPECT_EQ(Text(), "");
  TXNRedo(o_);
  EXPECT_EQ(Text(), "help!");
  EXPECT_EQ(Selection(), std::make_pair(TXNOffset(5), TXNOffset(5)));

  // Moving the caret closes the run: the next edit is a step of its own.
  Press(0x1C);
  Press(0x1C, 0x0200);  // Shift-left extends
  EXPECT_EQ(Selection(), std::make_pair(TXNOffset(3), TXNOffset(4)));
  TXNTypeText(o_, "LL");
  Press(0x7F);  // forward delete
  EXPECT_EQ(Text(), "helLL");
  TXNUndo(o_);
  EXPECT_EQ(Text(), "help!");
  EXPECT_EQ(Selection(), std::make_pair(TXNOffset(3), TXNOffset(4)));
  EXPECT_TRUE(TXNCanRedo(o_, nullptr));
  TXNTypeText(o_, "x");  // a new edit drops what could be redone
  EXPECT_FALSE(TXNCanRedo(o_, nullptr));

  // Surrogate pairs move and delete as one character; Command keys are left.
  TXNSetUTF8Text(o_,
                 "a\xF0\x9F\x98\x80"
                 "b",
                 0, kTXNEndOffset);
  TXNSetSelection(o_, 3, 3);
  Press(0x08);
  EXPECT_EQ(Text(), "ab");
  TXNSetSelection(o_, 2, 2);  // between the halves of nothing: just a place
  EventRecord cmd = Key('c', 0x0100);
  EXPECT_FALSE(TXNKeyDown(o_, &cmd));
  // Data in and out in each encoding.
  TXNSetData(o_, kTXNTextData, "\x8E", 1, 0, kTXNEndOffset);  // e acute in Mac Roman
  Handle h = nullptr;
  ASSERT_EQ(TXNGetDataEncoded(o_, 0, kTXNEndOffset, &h, kTXNUnicodeTextData), noErr);
  ASSERT_EQ(GetHandleSize(h), 2);
  EXPECT_EQ(*reinterpret_cast<char16_t*>(*h), u'\u00E9');
  DisposeHandle(h);
  EXPECT_EQ(TXNDataSize(o_), 2u);
}

// Text an input method composes sits in place of the selection, changes
// with each update, and leaves no trace in undo: only what is typed in the
// end (or nothing, when composing is taken back) stays.
TEST_F(MLTETest, ComposedTextShowsInPlaceAndOnlyTheCommittedTextStays) {
  ASSERT_EQ(TXNTypeText(o_, "ab"), noErr);
  ASSERT_EQ(TXNSetSelection(o_, 1, 2), noErr);
  TXNOffset start = 0, end = 0;
  struct Step {
    const char* text;
    UInt32 caret;
    const char* whole;
    TXNOffset from, to, at;
  };
  const Step steps[] = {
      {"\xE3\x81\x8B", 1, "a\xE3\x81\x8B", 1, 2, 2},                          // か replaces "b"
      {"\xE3\x81\x8B\xE3\x81\xAA", 1, "a\xE3\x81\x8B\xE3\x81\xAA", 1, 3, 2},  // かな, the caret after か
      {"\xF0\x9F\x98\x80x", 1, "a\xF0\x9F\x98\x80x", 1, 4, 3},                // a pair: the caret never splits it
  };
  for (const Step& step : steps) {
    ASSERT_EQ(TXNSetInlineInput(o_, step.text, step.caret), noErr);
    EXPECT_EQ(Text(), step.whole);
    ASSERT_TRUE(TXNGetInlineInputRange(o_, &start, &end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(step.from, step.to));
    EXPECT_EQ(Selection(), std::make_pair(step.at, step.at));
  }
  // Committed: the composed text gives way to what is typed.
  ASSERT_EQ(TXNTypeText(o_, "\xE6\xBC\xA2"), noErr);
  EXPECT_EQ(Text(), "a\xE6\xBC\xA2");
  EXPECT_FALSE(TXNGetInlineInputRange(o_, nullptr, nullptr));
  EXPECT_EQ(Selection(), std::make_pair(TXNOffset(2), TXNOffset(2)));
  // Taken back: the text is as it was.
  ASSERT_EQ(TXNSetInlineInput(o_, "zz", 2), noErr);
  EXPECT_EQ(Text(), "a\xE6\xBC\xA2zz");
  ASSERT_EQ(TXNSetInlineInput(o_, "", 0), noErr);
  EXPECT_EQ(Text(), "a\xE6\xBC\xA2");
  // A key while composing drops the composed text before it acts.
  ASSERT_EQ(TXNSetInlineInput(o_, "q", 1), noErr);
  Press(0x08);
  EXPECT_EQ(Text(), "a");
  // Undo and redo never bring composed text back.
  std::vector<std::string> seen;
  while (TXNCanUndo(o_, nullptr)) TXNUndo(o_), seen.push_back(Text());
  while (TXNCanRedo(o_, nullptr)) TXNRedo(o_), seen.push_back(Text());
  EXPECT_EQ(seen.back(), "a");
  for (const std::string& text : seen)
    for (const char* composed : {"\xE3\x81", "\xF0\x9F", "zz", "q"})
      EXPECT_EQ(text.find(composed), std::string::npos) << text;
}

TEST_F(MLTETest, ReadOnlyObjectsMoveButNeverChange) {
  TXNSetUTF8Text(o_, "fixed", 0, kTXNEndOffset);
  TXNControlTag tag = kTXNIOPrivilegesTag;
  TXNControlData on{1};
  TXNSetTXNObjectControls(o_, false, 1, &tag, &on);
  TXNSetSelection(o_, 0, 2);
  EXPECT_NE(TXNTypeText(o_, "x"), noErr);
  EXPECT_NE(TXNCut(o_), noErr);
  Press(0x08);
  Press(0x1D);
  EXPECT_EQ(Text(), "fixed");
  EXPECT_EQ(Selection(), std::make_pair(TXNOffset(2), TXNOffset(2)));
}

TEST_F(MLTETest, LinesWrapAtTheViewAndPointsMapBackToOffsets) {
  TXNSetUTF8Text(o_, "one\rtwo\r", 0, kTXNEndOffset);
  ItemCount lines = 0;
  TXNGetLineCount(o_, &lines);
  EXPECT_EQ(lines, 3u);  // the break at the end opens an empty line
  EXPECT_EQ(TXNLineStart(o_, 1), 4u);

  // Words that overflow the 200-pixel view go to the next line whole.
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word ";
  TXNSetUTF8Text(o_, words, 0, kTXNEndOffset);
  TXNGetLineCount(o_, &lines);
  ASSERT_GT(lines, 2u);
  for (UInt32 l = 1; l < lines; ++l) {
    EXPECT_EQ(TXNLineStart(o_, l) % 5, 0u) << l;  // a line starts at a word
    Fixed width = 0;
    TXNGetLineMetrics(o_, l - 1, &width, nullptr);
    EXPECT_LE(width >> 16, 200 + 8) << l;
  }
  // Offset to point and back, on several lines.
  for (TXNOffset at : {0u, 7u, 61u, 100u}) {
    HIPoint p;
    ASSERT_EQ(TXNOffsetToHIPoint(o_, at, &p), noErr);
    TXNOffset back = 0;
    HIPoint inside{p.x + 1, p.y + 2};
    TXNHIPointToOffset(o_, &inside, &back);
    EXPECT_EQ(back, at) << at;
  }
  // The caret at the end is kept in view: the text scrolled up.
  SInt32 v = 0;
  TXNGetScrollPosition(o_, &v, nullptr);
  SInt32 height = 0;
  TXNGetContentSize(o_, nullptr, &height);
  EXPECT_EQ(v, height - 60);
  SInt32 dv = -10000;
  TXNScroll(o_, kTXNScrollUnitsInPixels, kTXNScrollUnitsInPixels, &dv, nullptr);
  EXPECT_EQ(dv, -(height - 60));  // it stops at the top

  // Down keeps the column; a one-line object leaves Up and Down and
  // turns breaks into blanks.
  TXNSetSelection(o_, 7, 7);
  Press(0x1F);
  EXPECT_EQ(TXNLineOfOffset(o_, Selection().first), TXNLineOfOffset(o_, 7) + 1);
  TXNObject single = nullptr;
  HIRect frame{{0, 0}, {100, 20}};
  TXNCreateObject(&frame, kTXNSingleLineOnlyMask, &single);
  TXNSetUTF8Text(single, "a\rb", 0, kTXNEndOffset);
  EXPECT_EQ(TXNGetUTF8Text(single), "a b");
  EventRecord down = Key(0x1F);
  EXPECT_FALSE(TXNKeyDown(single, &down));
  EventRecord ret = Key(0x0D);
  EXPECT_FALSE(TXNKeyDown(single, &ret));
  TXNDeleteObject(single);
}

TEST_F(MLTETest, StylesOfRangesTheTypingStyleAndContinuity) {
  TXNSetUTF8Text(o_, "plain bold", 0, kTXNEndOffset);
  TXNTypeAttributes face;
  face.tag = kTXNQDFontStyleAttribute;
  face.size = kTXNQDFontStyleAttributeSize;
  face.data.dataValue = bold;
  ASSERT_EQ(TXNSetTypeAttributes(o_, 1, &face, 6, 10), noErr);
  TXNTypeAttributes query[2];
  query[0].tag = kTXNQDFontStyleAttribute;
  query[1].tag = kTXNQDFontSizeAttribute;
  TXNContinuousFlags flags = 0;
  TXNSetSelection(o_, 4, 8);
  TXNGetContinuousTypeAttributes(o_, &flags, 2, query);
  EXPECT_FALSE(flags & kTXNStyleContinuousMask);  // two faces
  EXPECT_TRUE(flags & kTXNSizeContinuousMask);    // one size
  TXNSetSelection(o_, 7, 9);
  TXNGetContinuousTypeAttributes(o_, &flags, 2, query);
  EXPECT_TRUE(flags & kTXNStyleContinuousMask);
  EXPECT_EQ(query[0].data.dataValue, UInt32(bold));
  // A caret in the bold word types bold; a style change is undoable.
  TXNSetSelection(o_, 8, 8);
  TXNTypeText(o_, "X");
  TXNSetSelection(o_, 8, 9);
  TXNGetContinuousTypeAttributes(o_, &flags, 1, query);
  EXPECT_EQ(query[0].data.dataValue, UInt32(bold));
  TXNSetSelection(o_, 0, 0);
  TXNClearUndo(o_);
  TXNSetTypeAttributes(o_, 1, &face, 0, 5);
  TXNUndo(o_);
  TXNSetSelection(o_, 0, 5);
  TXNGetContinuousTypeAttributes(o_, &flags, 1, query);
  EXPECT_EQ(query[0].data.dataValue, 0u);
  // Cleared text keeps the size set for the empty object.
  TXNSelectAll(o_);
  TXNClear(o_);
  TXNTypeAttributes size;
  size.tag = kTXNQDFontSizeAttribute;
  size.data.dataValue = 18u << 16;
  TXNSetTypeAttributes(o_, 1, &size, kTXNEndOffset, kTXNEndOffset);
  TXNTypeText(o_, "big");
  TXNSelectAll(o_);
  TXNGetContinuousTypeAttributes(o_, &flags, 2, query);
  EXPECT_EQ(query[1].data.dataValue >> 16, 18u);
  // A style set at the caret is kept while the caret stays put.
  TXNSetSelection(o_, 1, 1);
  TXNSetTypeAttributes(o_, 1, &face, kTXNUseCurrentSelection, kTXNUseCurrentSelection);
  TXNSetSelection(o_, 1, 1);
  TXNTypeText(o_, "Z");
  TXNSetSelection(o_, 1, 2);
  TXNGetContinuousTypeAttributes(o_, &flags, 1, query);
  EXPECT_EQ(query[0].data.dataValue, UInt32(bold));
  TXNTypeAttributes unknown;
  unknown.tag = FourCC("zzzz");
  EXPECT_NE(TXNSetTypeAttributes(o_, 1, &unknown, 0, 1), noErr);
}

TEST_F(MLTETest, CutCopyAndPasteGoThroughTheClipboard) {
  TXNSetUTF8Text(o_, "caf\xC3\xA9 au lait", 0, kTXNEndOffset);
  TXNSetSelection(o_, 0, 4);
  ASSERT_EQ(TXNCut(o_), noErr);
  EXPECT_EQ(Text(), " au lait");
  ScrapRef scrap;
  GetCurrentScrap(&scrap);
  char buffer[16] = {};
  int32_t size = sizeof buffer;
  ASSERT_EQ(GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, buffer), noErr);
  EXPECT_EQ(std::string(buffer, size_t(size)), "caf\xC3\xA9");
  EXPECT_TRUE(TXNIsScrapPastable());
  TXNSetSelection(o_, kTXNEndOffset, kTXNEndOffset);
  ASSERT_EQ(TXNPaste(o_), noErr);
  EXPECT_EQ(Text(), " au laitcaf\xC3\xA9");
  TXNActionKey kind = 0;
  TXNCanUndo(o_, &kind);
  EXPECT_EQ(kind, kTXNPasteAction);
  TXNUndo(o_);
  TXNUndo(o_);
  EXPECT_EQ(Text(), "caf\xC3\xA9 au lait");
}

TEST_F(MLTETest, AnEchoingObjectKeepsItsTextShowsBulletsAndRefusesTheClipboard) {
  TXNSetUTF8Text(o_, "Wim", 0, kTXNEndOffset);
  HIPoint plainEnd{};
  TXNOffsetToHIPoint(o_, 3, &plainEnd);
  ASSERT_EQ(TXNEchoMode(o_, 0x2022, 0, true), noErr);
  EXPECT_EQ(Text(), "Wim");
  // Measured as three bullets, whatever the characters are.
  HIPoint echoEnd{};
  TXNOffsetToHIPoint(o_, 3, &echoEnd);
  TXNObject bullets = nullptr;
  HIRect frame{{10, 20}, {200, 60}};
  ASSERT_EQ(TXNCreateObject(&frame, kTXNWantVScrollBarMask | kTXNAlwaysWrapAtViewEdgeMask, &bullets), noErr);
  TXNSetUTF8Text(bullets, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", 0, kTXNEndOffset);
  HIPoint bulletsEnd{};
  TXNOffsetToHIPoint(bullets, 3, &bulletsEnd);
  TXNDeleteObject(bullets);
  EXPECT_EQ(echoEnd.x, bulletsEnd.x);
  EXPECT_NE(echoEnd.x, plainEnd.x);
  TXNSelectAll(o_);
  EXPECT_EQ(TXNCopy(o_), kTXNCopyNotAllowedInEchoModeErr);
  EXPECT_EQ(TXNCut(o_), kTXNCopyNotAllowedInEchoModeErr);
  EXPECT_EQ(Text(), "Wim");
  EXPECT_FALSE(TXNIsScrapPastable());
  ASSERT_EQ(TXNEchoMode(o_, 0x2022, 0, false), noErr);
  HIPoint again{};
  TXNOffsetToHIPoint(o_, 3, &again);
  EXPECT_EQ(again.x, plainEnd.x);
}

OSStatus Upper(EventHandlerCallRef call, EventRef event, void* data) {
  ++*static_cast<int*>(data);
  return CallNextEventHandler(call, event);  // the object inserts the text
}

TEST(MLTEWindowTest, TypedTextReachesTheObjectThroughItsTargetAndItDrawsInItsWindow) {
  WindowHarness h;
  ASSERT_TRUE(h.Open(400, 300));
  Rect bounds{50, 50, 200, 300};
  WindowRef w = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &w), noErr);
  ShowWindow(w);
  TXNObject o = nullptr;
  HIRect frame{{10, 10}, {200, 100}};
  TXNCreateObject(&frame, 0, &o);
  TXNAttachObjectToWindowRef(o, w);
  int seen = 0;
  EventTypeSpec text{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent};
  EventHandlerRef handler = nullptr;
  InstallEventHandler(TXNGetEventTarget(o), Upper, 1, &text, &seen, &handler);
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, 0, &e);
  std::u16string u = u"\u00C5b";
  SetEventParameter(e, kEventParamTextInputSendText, typeUnicodeText, UInt32(u.size() * 2), u.data());
  EXPECT_EQ(SendEventToEventTarget(e, TXNGetEventTarget(o)), noErr);
  ReleaseEvent(e);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(TXNGetUTF8Text(o),
            "\xC3\x85"
            "b");

  // Drawn inside an update: the view is white, the text dark somewhere in
  // its first line, and a focused caret stands after the text.
  TXNFocus(o, true);
  BeginUpdate(w);
  TXNDrawObject(o, nullptr, kTXNDrawItemAllMask);
  EndUpdate(w);
  UpdateAndPresent();
  Rect content;
  GetWindowBounds(w, kWindowContentRgn, &content);
  auto at = [&](int x, int y) { return h.backend.PresentedAt(content.left + x, content.top + y); };
  EXPECT_EQ(at(150, 80), 0xFFFFFFFFu);
  int dark = 0;
  for (int x = 10; x < 40; ++x)
    for (int y = 10; y < 26; ++y) dark += (at(x, y) & 0xFF) < 0x80;
  EXPECT_GT(dark, 5);
  HIPoint caret;
  TXNOffsetToHIPoint(o, kTXNEndOffset, &caret);
  EXPECT_EQ(at(int(caret.x), int(caret.y) + 4), 0xFF000000u);

  // A click places the caret; a drag selects.
  HIPoint start;
  TXNOffsetToHIPoint(o, 1, &start);
  h.Mouse(vx::display::InputEvent::kMouseDown, content.left + int(start.x) + 1, content.top + int(start.y) + 3);
  h.Mouse(vx::display::InputEvent::kMouseMove, content.left + int(caret.x) + 1, content.top + int(caret.y) + 3);
  h.Mouse(vx::display::InputEvent::kMouseUp, content.left + int(caret.x) + 1, content.top + int(caret.y) + 3);
  ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &e);
  EventRecord down;
  ConvertEventRefToEventRecord(e, &down);
  ReleaseEvent(e);
  TXNClick(o, &down);
  TXNOffset s = 0, end = 0;
  TXNGetSelection(o, &s, &end);
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(end, 2u);

  RemoveEventHandler(handler);
  TXNDeleteObject(o);
  DisposeWindow(w);
  h.Close();
}

}  // namespace
