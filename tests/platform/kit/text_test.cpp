// The kit's text panes over the text object, driven by input in a headless
// window: a multi-line view that grows its image and keeps the caret in
// view, typing, cutting and pasting undone through the undoer, and the
// edit-text control's length limit and one-line paste.
#include <gtest/gtest.h>

#include <string>

#include "platform/carbon/clipboard.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_text_edit.h"
#include "platform/kit/l_window.h"
#include "support/pane_points.h"
#include "support/undo_window_fixture.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

class TextPanesTest : public UndoWindowTest {
 protected:
  TextPanesTest() : UndoWindowTest(Rect{60, 60, 360, 460}) {}
  void ClickAt(LPane* pane, int dx, int dy) {
    Point p = PaneGlobalPoint(pane, dx, dy);
    h_.Click(p.h, p.v);
  }
  // An empty one-line field, pane 7, in the window.
  LEditText* MakeField() {
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 7;
    info.width = 150;
    info.height = 22;
    info.left = 20;
    info.top = 100;
    return new LEditText(info, window_, "", 7);
  }
  static std::string UndoText(LCommander* c, bool* enabled) {
    bool mark = false;
    UInt16 markChar = 0;
    Str255 name;
    name[0] = 0;
    c->ProcessCommandStatus(cmd_Undo, *enabled, mark, markChar, name);
    return PascalToString(name);
  }
};

TEST_F(TextPanesTest, AMultiLineViewGrowsItsImageScrollsToTheCaretAndUndoesTyping) {
  SPaneInfo info;
  info.superView = window_;
  info.paneID = 5;
  info.width = 200;
  info.height = 60;
  info.left = 20;
  info.top = 20;
  auto* view = new LTextEditView(info, SViewInfo{}, 0, window_);
  window_->Show();
  h_.Run();

  ClickAt(view, 10, 10);
  h_.Type("first");
  for (int i = 0; i < 6; ++i) {
    h_.Key(0x24);  // Return
    h_.Type("line");
  }
  h_.Run();
  EXPECT_TRUE(view->IsTarget());
  EXPECT_EQ(view->GetText(), "first\rline\rline\rline\rline\rline\rline");
  SDimension32 image;
  view->GetImageSize(image);
  EXPECT_GT(image.height, 60);
  SPoint32 scroll;
  view->GetScrollPosition(scroll);
  EXPECT_EQ(scroll.v, image.height - 60);  // the caret on the last line shows

  // The arrows move through lines; Up from the last line lands on the one before.
  h_.Key(0x7E);  // up arrow
  h_.Run();
  TXNOffset s = 0, e = 0;
  view->GetSelectionRange(s, e);
  EXPECT_EQ(TXNLineOfOffset(view->GetTextObject(), s), 5u);

  // One typing action holds it all; Undo and Redo go through the undoer.
  bool enabled = false;
  UndoText(view, &enabled);
  EXPECT_TRUE(enabled);
  view->ProcessCommand(cmd_Undo);
  EXPECT_EQ(view->GetText(), "");
  view->ProcessCommand(cmd_Undo);  // the undoer's second Undo redoes
  EXPECT_EQ(view->GetText(), "first\rline\rline\rline\rline\rline\rline");

  // Copy, then paste over a selection; the paste is undone alone.
  view->SetSelectionRange(0, 5);
  view->ProcessCommand(cmd_Copy);
  view->SetSelectionRange(6, 10);
  view->ProcessCommand(cmd_Paste);
  EXPECT_EQ(view->GetText().substr(0, 11), "first\rfirst");
  view->ProcessCommand(cmd_Undo);
  EXPECT_EQ(view->GetText().substr(0, 10), "first\rline");

  // A read-only view still selects and copies, but refuses edits.
  view->SetEditable(false);
  view->SelectAll();
  enabled = true;
  bool mark = false;
  UInt16 markChar = 0;
  view->ProcessCommandStatus(cmd_Cut, enabled, mark, markChar, nullptr);
  EXPECT_FALSE(enabled);
  h_.Type("zzz");
  h_.Run();
  EXPECT_EQ(view->GetText().substr(0, 10), "first\rline");
}

// Keeps only the first line of pasted text.
class FirstLinePaste : public LTEPasteAction {
 public:
  using LTEPasteAction::LTEPasteAction;

 protected:
  std::string PasteText(const std::string& text) override { return text.substr(0, text.find_first_of("\r\n")); }
};

// An input method's composing reaches the target field through the event
// dispatcher and shows underlined; the committed text is what stays.
TEST_F(TextPanesTest, ComposedTextReachesTheFieldAndIsUnderlined) {
  LEditText* field = MakeField();
  window_->Show();
  LCommander::SwitchTarget(field);
  h_.Type("n");
  h_.Run();
  auto compose = [&](const std::string& text, int32_t cursor) {
    vx::display::InputEvent e;
    e.kind = vx::display::InputEvent::kTextEditing;
    e.text = text;
    e.editCursor = cursor;
    h_.backend.PushEvent(e);
    h_.Run();
  };
  compose("\xE3\x81\x8B\xE3\x81\xAA", 1);  // かな, the caret after か
  EXPECT_EQ(TXNGetUTF8Text(field->GetTextObject()), "n\xE3\x81\x8B\xE3\x81\xAA");
  TXNOffset start = 0, end = 0;
  ASSERT_TRUE(TXNGetInlineInputRange(field->GetTextObject(), &start, &end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(TXNOffset(1), TXNOffset(3)));
  int32_t s0 = 0, s1 = 0;
  field->GetSelection(s0, s1);
  EXPECT_EQ(s0, 2);
  // An unbroken line of text colour runs under the composed characters
  // (glyphs alone leave gaps between them), and none under "n".
  HIPoint from, to, first;
  TXNOffsetToHIPoint(field->GetTextObject(), 0, &first);
  TXNOffsetToHIPoint(field->GetTextObject(), 1, &from);
  TXNOffsetToHIPoint(field->GetTextObject(), 3, &to);
  auto underlined = [&](double x0, double x1) {
    Point p{int16_t(from.y), int16_t(x0)};
    field->PortToGlobalPoint(p);
    for (int dy = 0; dy < 22; ++dy) {
      bool line = true;
      for (int x = 1; x < int(x1 - x0) - 1 && line; ++x)
        line = h_.backend.PresentedAt(p.h + x, p.v + dy) == 0xFF000000u;
      if (line) return true;
    }
    return false;
  };
  EXPECT_TRUE(underlined(from.x, to.x));
  EXPECT_FALSE(underlined(first.x, from.x));
  h_.Type("\xE9\x87\x91");  // committed
  h_.Run();
  EXPECT_EQ(field->GetText(), "n\xE9\x87\x91");
  EXPECT_FALSE(TXNGetInlineInputRange(field->GetTextObject(), nullptr, nullptr));
  compose("x", 1);
  compose("", 0);  // taken back
  EXPECT_EQ(TXNGetUTF8Text(field->GetTextObject()), "n\xE9\x87\x91");
}

TEST_F(TextPanesTest, EditTextKeepsItsLimitAndItsActionsUndo) {
  LEditText* field = MakeField();
  field->SetMaxChars(5);
  window_->Show();
  h_.Run();
  LCommander::SwitchTarget(field);
  h_.Type("abcdefgh");
  h_.Run();
  EXPECT_EQ(field->GetText(), "abcde");
  int beeps = SysBeepCount();
  h_.Type("x");
  h_.Run();
  EXPECT_EQ(SysBeepCount(), beeps + 1);  // full

  field->SetSelection(1, 3);
  field->ProcessCommand(cmd_Cut);
  EXPECT_EQ(field->GetText(), "ade");
  bool enabled = false;
  EXPECT_EQ(UndoText(field, &enabled), "Undo");
  field->ProcessCommand(cmd_Undo);
  EXPECT_EQ(field->GetText(), "abcde");

  // A paste never brings in a line break, and a subclassed paste action trims.
  ScrapRef scrap;
  ClearCurrentScrap();
  GetCurrentScrap(&scrap);
  std::string two = "12\r34";
  PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, int32_t(two.size()), two.data());
  field->SetSelection(0, 5);
  field->ProcessCommand(cmd_Paste);
  EXPECT_EQ(field->GetText(), "12");
  field->SelectAll();
  field->PostAction(new FirstLinePaste(field));
  EXPECT_EQ(field->GetText(), "12");
  // Deleting the field leaves the undoer an action that does nothing.
  delete field;
  app_->ProcessCommand(cmd_Undo);
}

// An edit made on the text object itself (as an edit wrapper replaces the
// selection) is what the field answers at once, by every reading.
TEST_F(TextPanesTest, EditTextReadsThroughToItsTextObject) {
  LEditText* field = MakeField();
  field->SetText("hello");
  field->SetSelection(0, 5);
  ASSERT_EQ(TXNSetUTF8Text(field->GetTextObject(), "caf\xC3\xA9", kTXNUseCurrentSelection, kTXNUseCurrentSelection),
            noErr);
  EXPECT_EQ(field->GetText(), "caf\xC3\xA9");
  char roman[16] = {};
  const UInt32 size = field->GetDataTag(0, kControlEditTextTextTag, sizeof roman, roman);
  EXPECT_EQ(std::string(roman, size), "caf\x8E");  // the application encoding
  Str255 descriptor;
  field->GetDescriptor(descriptor);
  EXPECT_EQ(PascalToString(descriptor), "caf\x8E");
}

}  // namespace
