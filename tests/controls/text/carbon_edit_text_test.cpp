// The Carbon edit text: what each key filter says of a key, and the field
// by injected input: the maximum length on typing and pasting, the minus
// of filter 4, the clean-up after a paste and Return taken by filter 5;
// typing, cut, paste and clear undone and redone through the undoer, one
// notice per change, the first click that only takes the focus, and
// actions that outlive their field.
#include "controls/text/carbon_edit_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/panels/control_classes.h"
#include "controls/te32k_window_fixture.h"
#include "controls/text/clipboard_text.h"
#include "controls/text/edit_wrappers.h"
#include "controls/tool_tips.h"
#include "framework/settings/system_helpers.h"
#include "platform/carbon/apple_events.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "support/pane_points.h"

namespace {

TEST(CarbonKeyFilters, VerdictsOfOneKey) {
  const struct {
    int16_t filter;
    const char* text;
    uint32_t modifiers;
    int32_t selectionStart;
    uint8_t verdict;
  } cases[] = {
      {1, "5", 0, 0, kFilterPass},          {1, "a", 0, 0, kFilterRefuse},
      {2, "a", 0, 0, kFilterPass},          {2, "ab", 0, 0, kFilterIgnore},  // several characters at once
      {3, "ab", 0, 0, kFilterPass},         {4, "-", 0, 0, kFilterPass},
      {4, "-", 0, 2, kFilterRefuse},  // a minus only at the start
      {5, "\r", 0, 0, kFilterInsertReturn}, {3, "\r", 0, 0, kFilterCommandKey},
      {1, "\x08", 0, 0, kFilterBackspace},  {1, "\x1C", 0, 0, kFilterNavigation},
      {1, "\x7F", 0, 0, kFilterSpecial},    {1, "a", 0x0100, 0, kFilterPass},    // with Command: the menus' business
      {9, "\x01", 0, 0, kFilterSpecial},    {9, "\xC3\xA9", 0, 0, kFilterPass},  // an unknown filter acts as 3
  };
  for (const auto& c : cases)
    EXPECT_EQ(CarbonKeyFilterVerdict(c.filter, c.text, c.modifiers, c.selectionStart), c.verdict)
        << c.filter << " " << c.text;
}

class CarbonEditTextTest : public TE32KWindowTest {
 public:
  CCarbonEditText* MakeField(int16_t filter, int32_t maxChars, const std::string& text) {
    SPaneInfo info;
    info.width = 200;
    info.height = 22;
    info.left = 20;
    info.top = 20;
    info.superView = window_;
    auto* field = new CCarbonEditText(info, window_, text, kFieldMessage, filter, maxChars);
    field->AddListener(&notices_);
    window_->Show();
    h_.Run();
    LCommander::SwitchTarget(field);
    field->SetSelection(int32_t(text.size()), int32_t(text.size()));
    return field;
  }
  // A menu command as the menus send it: a command event through the queue
  // to the target.
  void MenuCommand(CommandT command) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event);
    HICommand hc;
    hc.commandID = UInt32(command);
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof hc, &hc);
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
    h_.Run();
  }
  void Undo(CCarbonEditText* field) {
    ASSERT_TRUE(field->IsTarget());
    MenuCommand(cmd_Undo);
  }
  std::pair<int32_t, int32_t> Selection(CCarbonEditText* field) {
    int32_t s = 0, e = 0;
    field->GetSelection(s, e);
    return {s, e};
  }

  static constexpr MessageT kFieldMessage = 4711;
  struct Notices : LListener {
    int count = 0;
    void ListenToMessage(MessageT message, void*) override { count += message == kFieldMessage; }
  } notices_;
};

TEST_F(CarbonEditTextTest, TheMaximumHoldsOnTypingAndPasting) {
  CCarbonEditText* field = MakeField(1, 3, "12");
  const int32_t beeps = SysBeepCount();
  Type("3");
  EXPECT_EQ(field->GetText(), "123");
  Type("4");
  EXPECT_EQ(field->GetText(), "123");
  EXPECT_EQ(SysBeepCount(), beeps + 1);
  field->SetSelection(0, 3);
  Type("9");
  EXPECT_EQ(field->GetText(), "9");
  EXPECT_EQ(field->GetValue(), 9);

  CCarbonEditText* wide = MakeField(3, 255, "");
  WriteClipboardText(std::string(300, 'x'));
  Command(wide, cmd_Paste);
  EXPECT_EQ(wide->GetText(), "");
  EXPECT_EQ(SysBeepCount(), beeps + 2);
}

// Text an input method composes (the screen's editing event) fills the
// field up to its maximum and no further; the input method hears where the
// caret went.
TEST_F(CarbonEditTextTest, ComposedTextKeepsTheMaximumAndTheCaretIsTold) {
  CCarbonEditText* field = MakeField(3, 4, "ab");
  InputEvent composing;
  composing.kind = InputEvent::kTextEditing;
  composing.text = "\xE3\x81\x8B\xE3\x81\xAA\xE3\x81\x8B";  // three characters, room for two
  composing.editCursor = 3;
  h_.backend.PushEvent(composing);
  h_.Run();
  EXPECT_EQ(field->GetText(), "ab\xE3\x81\x8B\xE3\x81\xAA");
  const IRect caret = h_.backend.TextInputRect();
  EXPECT_FALSE(caret.IsEmpty());
  EXPECT_GT(caret.left, PaneGlobalPoint(field, 4, 0).h);
}

TEST_F(CarbonEditTextTest, APasteIsCleanedUpAndFilterFiveTakesReturn) {
  CCarbonEditText* field = MakeField(4, 255, "");
  const int32_t beeps = SysBeepCount();
  WriteClipboardText("1-2-3");
  Command(field, cmd_Paste);
  EXPECT_EQ(field->GetText(), "123");
  EXPECT_EQ(SysBeepCount(), beeps + 1);
  Type("-");
  EXPECT_EQ(field->GetText(), "123");  // not at the start
  field->SetSelection(0, 0);
  Type("-");
  EXPECT_EQ(field->GetText(), "-123");
  EXPECT_EQ(field->GetValue(), -123);

  // Filter 5 takes Return as a character (the one-line text object shows
  // it as a space); filter 3 leaves it to the system.
  CCarbonEditText* lines = MakeField(5, 255, "ab");
  Key(kReturnKey);
  EXPECT_EQ(lines->GetTextLength(), 3);
  CCarbonEditText* plain = MakeField(3, 255, "ab");
  Key(kReturnKey);
  EXPECT_EQ(plain->GetText(), "ab");
}

TEST_F(CarbonEditTextTest, TypingIsOneUndoStepUntilTheCaretMoves) {
  CCarbonEditText* field = MakeField(0, 255, "xy");
  Type("a");
  Type("b");
  Type("c");
  EXPECT_EQ(field->GetText(), "xyabc");
  Undo(field);
  EXPECT_EQ(field->GetText(), "xy");
  EXPECT_EQ(Selection(field), std::make_pair(2, 2));
  Undo(field);  // the undoer's second turn redoes
  EXPECT_EQ(field->GetText(), "xyabc");
  EXPECT_EQ(Selection(field), std::make_pair(5, 5));

  // Moving the caret between letters makes separate steps.
  Key(kLeftKey);
  Type("d");
  EXPECT_EQ(field->GetText(), "xyabdc");
  Undo(field);
  EXPECT_EQ(field->GetText(), "xyabc");
  // Backspace is typing too.
  Key(kBackspaceKey);
  Key(kBackspaceKey);
  EXPECT_EQ(field->GetText(), "xyc");
  Undo(field);
  EXPECT_EQ(field->GetText(), "xyabc");
}

TEST_F(CarbonEditTextTest, CutPasteAndClearAreUndoneAndRedone) {
  CCarbonEditText* field = MakeField(0, 255, "hello world");
  const struct {
    CommandT command;
    int32_t start, end;
    const char* after;
  } cases[] = {
      {cmd_Cut, 0, 6, "world"},
      {cmd_Paste, 5, 5, "worldhello "},  // the cut text, at the end
      {cmd_Clear, 0, 5, "hello "},
  };
  std::string before = field->GetText();
  for (const auto& c : cases) {
    field->SetSelection(c.start, c.end);
    MenuCommand(c.command);
    EXPECT_EQ(field->GetText(), c.after) << c.command;
    Undo(field);
    EXPECT_EQ(field->GetText(), before) << c.command;
    EXPECT_EQ(Selection(field), std::make_pair(c.start, c.end)) << c.command;
    Undo(field);
    EXPECT_EQ(field->GetText(), c.after) << c.command << " redone";
    before = c.after;
  }
  std::string clip;
  ASSERT_TRUE(ReadClipboardText(&clip));
  EXPECT_EQ(clip, "hello ");
  // Copy changes nothing and leaves the undoer's step alone.
  field->SetSelection(0, 2);
  MenuCommand(cmd_Copy);
  Undo(field);
  EXPECT_EQ(field->GetText(), "worldhello ");
}

TEST_F(CarbonEditTextTest, TypingAfterAnUndoNeverJoinsTheUndoneStep) {
  CCarbonEditText* field = MakeField(0, 255, "xyzw");
  field->SetSelection(2, 2);
  Type("a");
  Type("b");
  Undo(field);
  EXPECT_EQ(field->GetText(), "xyzw");
  // The caret where the undone typing had ended: a new step all the same,
  // so that Undo takes back this letter rather than redo the old ones.
  field->SetSelection(4, 4);
  Type("c");
  EXPECT_EQ(field->GetText(), "xyzwc");
  Undo(field);
  EXPECT_EQ(field->GetText(), "xyzw");
  Undo(field);
  EXPECT_EQ(field->GetText(), "xyzwc");
}

TEST_F(CarbonEditTextTest, AFullFieldStillDeletesAndMovesAndEachChangeIsToldOnce) {
  CCarbonEditText* field = MakeField(0, 3, "abc");
  const int32_t beeps = SysBeepCount();
  Key(kLeftKey);
  EXPECT_EQ(Selection(field), std::make_pair(2, 2));
  Key(kBackspaceKey);
  EXPECT_EQ(field->GetText(), "ac");
  EXPECT_EQ(SysBeepCount(), beeps);
  notices_.count = 0;
  Type("x");
  EXPECT_EQ(notices_.count, 1);
  Key(kRightKey);
  EXPECT_EQ(notices_.count, 1) << "a moved caret is no change of the text";
  MenuCommand(cmd_Cut);  // nothing selected: nothing happens
  EXPECT_EQ(notices_.count, 1);
  // The letter went on where Backspace ended: one step with it.
  Undo(field);
  EXPECT_EQ(field->GetText(), "abc");
  EXPECT_EQ(notices_.count, 2);
  // Setting the text from code tells nobody.
  field->SetText("zz");
  EXPECT_EQ(notices_.count, 2);
}

TEST_F(CarbonEditTextTest, TheFirstClickOnlyTakesTheFocus) {
  CCarbonEditText* field = MakeField(0, 255, "hello");
  CCarbonEditText* other = MakeField(0, 255, "other");  // the target now
  other->MoveBy(0, 40, true);
  h_.Run();
  const Point p = PaneGlobalPoint(field, 5, 11);
  h_.Click(p.h, p.v);
  h_.Run();
  Pause();
  EXPECT_TRUE(field->IsTarget());
  EXPECT_EQ(Selection(field), std::make_pair(5, 5)) << "the caret stays";
  h_.Click(p.h, p.v);
  h_.Run();
  EXPECT_EQ(Selection(field), std::make_pair(0, 0));
}

TEST_F(CarbonEditTextTest, ActionsOutliveTheirFieldHarmlessly) {
  CCarbonEditText* field = MakeField(0, 255, "");
  Type("abc");
  ASSERT_NE(undoer_->GetAction(), nullptr);
  EXPECT_EQ(field->GetCurrentTypingAction(), undoer_->GetAction());
  delete field;
  EXPECT_FALSE(undoer_->GetAction()->CanUndo());
  Command(window_, cmd_Undo);  // nothing to take back, nothing touched
  // A field that outlives its action forgets it.
  CCarbonEditText* second = MakeField(0, 255, "");
  Type("x");
  CCarbonEditText* third = MakeField(0, 255, "");
  Type("y");  // the undoer replaces the second field's step
  EXPECT_EQ(second->GetCurrentTypingAction(), nullptr);
  EXPECT_NE(third->GetCurrentTypingAction(), nullptr);
}

TEST_F(CarbonEditTextTest, TheEditWrapperReadsBackWhatItReplaced) {
  CCarbonEditText* field = MakeField(0, 255, "hello");
  field->SetPaneID(40);
  AFXHost dialog;
  dialog.AttachPane(window_, false);
  {
    CEdit edit;
    edit.SubclassDlgItem(40, &dialog);
    edit.SetSel(0, 5);
    edit.ReplaceSel("bye");
    char buffer[16] = {};
    edit.GetWindowTextToBuffer(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "bye");
  }
  dialog.Detach();
  AfxResetHostGlobals();
}

TEST_F(CarbonEditTextTest, RedoBringsBackWhatUndoTookBack) {
  CCarbonEditText* field = MakeField(0, 255, "xy");
  Type("ab");
  Undo(field);
  ASSERT_EQ(field->GetText(), "xy");
  notices_.count = 0;
  MenuCommand(cmd_Redo);
  EXPECT_EQ(field->GetText(), "xyab");
  EXPECT_EQ(Selection(field), std::make_pair(4, 4));
  EXPECT_EQ(notices_.count, 1);
  MenuCommand(cmd_Redo);  // nothing undone: nothing happens
  EXPECT_EQ(field->GetText(), "xyab");
  // Undone, then typed anew: the undone step is gone.
  Undo(field);
  Type("c");
  MenuCommand(cmd_Redo);
  EXPECT_EQ(field->GetText(), "xyc");
}

// The description's own bytes after the control's: the filter byte, three
// bytes that say nothing, the big-endian maximum. A short one throws 'asrt'.
TEST_F(CarbonEditTextTest, TheDescriptionGivesFilterAndMaximumAndAShortOneIsRefused) {
  auto describe = [](const std::vector<uint8_t>& own) {
    auto* s = new LHandleStream;
    *s << int32_t(9) << int16_t(120) << int16_t(22) << uint8_t(1) << uint8_t(1);
    for (int i = 0; i < 4; ++i) *s << uint8_t(0);
    *s << int32_t(10) << int32_t(10) << int32_t(0) << uint8_t(0);  // not put in a view
    *s << int32_t(77) << int32_t(0) << int32_t(0) << int32_t(0);   // message, value, minimum, maximum
    s->WriteLongText("12");
    s->WriteBlock(own.data(), int32_t(own.size()));
    s->SetMarker(0);
    return std::unique_ptr<LHandleStream>(s);
  };
  const std::vector<uint8_t> own = {4, 0xAA, 0xBB, 0xCC, 0x00, 0x00, 0x01, 0x2C};  // filter 4, maximum 300
  {
    auto stream = describe(own);
    CCarbonEditText field(stream.get());
    EXPECT_EQ(field.GetKeyFilter(), 4);
    EXPECT_EQ(field.GetMaxChars(), 300);
    EXPECT_EQ(field.GetText(), "12");
    EXPECT_EQ(field.GetValueMessage(), 77u);
    EXPECT_EQ(stream->GetMarker(), stream->GetLength());
  }
  for (size_t cut = 1; cut <= own.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto stream = describe(std::vector<uint8_t>(own.begin(), own.end() - int(cut)));
    const int32_t before = stream->GetLength() - int32_t(own.size() - cut);
    try {
      CCarbonEditText field(stream.get());
      ADD_FAILURE() << "a short description made a field";
    } catch (const LException& e) {
      EXPECT_EQ(e.GetErrorCode(), int32_t(FourCC("asrt")));
    }
    EXPECT_EQ(stream->GetMarker(), before);  // none of the field's own bytes read
  }
}

TEST_F(CarbonEditTextTest, ALayoutDescribesTheField) {
  RegisterKitClasses();
  RegisterVeltraxPaneClasses();
  LayoutNode root;
  std::string error;
  ASSERT_TRUE(
      ParseLayout("view\n  pane class=CCET id=31 title=\"42\" keyfilter=1 maxchars=3 message=5\n"
                  "  pane class=CCET id=32\n",
                  root, &error))
      << error;
  ASSERT_NE(BuildLayout(root, window_, window_, &error), nullptr) << error;
  auto* digits = dynamic_cast<CCarbonEditText*>(window_->FindPaneByID(31));
  auto* plain = dynamic_cast<CCarbonEditText*>(window_->FindPaneByID(32));
  ASSERT_NE(digits, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(digits->GetText(), "42");
  EXPECT_EQ(digits->GetKeyFilter(), 1);
  EXPECT_EQ(digits->GetMaxChars(), 3);
  EXPECT_EQ(plain->GetKeyFilter(), 0);
  EXPECT_EQ(plain->GetMaxChars(), 255);
  // What the layout said holds for typing.
  window_->Show();
  h_.Run();
  LCommander::SwitchTarget(digits);
  digits->SetSelection(2, 2);
  const int32_t beeps = SysBeepCount();
  for (const char* key : {"a", "7", "8"}) Type(key);
  EXPECT_EQ(digits->GetText(), "427");
  EXPECT_EQ(SysBeepCount(), beeps + 2);  // the letter, and the digit past the maximum
  RemoveToolTipTimer();
  URegistrar::Reset();
}

// A field standing for a control made elsewhere takes its place, text and
// message, and its filter and maximum from the application's properties.
TEST_F(CarbonEditTextTest, AFieldFromAControlTakesItsProperties) {
  SPaneInfo info;
  info.paneID = 12;
  info.width = 140;
  info.height = 24;
  info.left = 30;
  info.top = 50;
  info.userCon = 99;
  info.superView = window_;
  LEditText control(info, window_, "-5", 8);
  const int32_t filter = 4, maxChars = 6, wrongSize = 2;
  ASSERT_EQ(control.SetControlProperty(GetCreatorCode(), FourCC("kflt"), sizeof filter, &filter), noErr);
  ASSERT_EQ(control.SetControlProperty(GetCreatorCode(), FourCC("max "), sizeof maxChars, &maxChars), noErr);
  {
    CCarbonEditText field(control, window_);
    EXPECT_EQ(field.GetPaneID(), 12);
    EXPECT_EQ(field.GetSuperView(), window_);
    EXPECT_EQ(field.GetFrameLocationInSuper().h, control.GetFrameLocationInSuper().h);
    EXPECT_EQ(field.GetFrameLocationInSuper().v, control.GetFrameLocationInSuper().v);
    SDimension16 size;
    field.GetFrameSize(size);
    EXPECT_EQ(size.width, 140);
    EXPECT_EQ(field.GetUserCon(), 99);
    // Shown and enabled with the window, as the control is.
    window_->Show();
    EXPECT_TRUE(field.IsVisible());
    EXPECT_TRUE(field.IsEnabled());
    window_->Hide();
    EXPECT_EQ(field.GetText(), "-5");
    EXPECT_EQ(field.GetValueMessage(), 8u);
    EXPECT_EQ(field.GetKeyFilter(), 4);
    EXPECT_EQ(field.GetMaxChars(), 6);
  }
  // Another creator's property, or one not of 4 bytes, leaves the default.
  LEditText other(info, window_, "", 0);
  other.SetControlProperty(FourCC("abcd"), FourCC("kflt"), sizeof filter, &filter);
  other.SetControlProperty(GetCreatorCode(), FourCC("max "), 1, &wrongSize);
  CCarbonEditText field(other, window_);
  EXPECT_EQ(field.GetKeyFilter(), 0);
  EXPECT_EQ(field.GetMaxChars(), 255);
  UInt32 size = 0;
  EXPECT_EQ(other.GetControlProperty(GetCreatorCode(), FourCC("kflt"), 0, &size, nullptr), controlPropertyNotFoundErr);
}

TEST_F(CarbonEditTextTest, TheSelectionAsTextAndTheDescriptorCut) {
  CCarbonEditText* field = MakeField(0, 255, "caf\xC3\xA9 au lait");
  AEDesc desc;
  field->SetSelection(2, 4);
  field->GetSelectionAsText(desc);
  EXPECT_EQ(desc.descriptorType, typeChar);
  EXPECT_EQ(std::string(desc.data.begin(), desc.data.end()), "f\x8E");  // the application encoding
  field->SetSelection(3, 3);
  field->GetSelectionAsText(desc);
  EXPECT_EQ(desc.descriptorType, typeNull);
  EXPECT_TRUE(desc.data.empty());
  AEDisposeDesc(&desc);

  // 255 bytes at most, never half a character; no notice, nothing to undo.
  notices_.count = 0;
  const struct {
    std::string text;
    size_t kept;
  } cases[] = {
      {std::string(254, 'a') + "\xC3\xA9", 254},      // the two-byte character would end at 256
      {std::string(253, 'a') + "\xC3\xA9", 255},      // it ends at 255
      {std::string(253, 'a') + "\xE2\x82\xAC", 253},  // a three-byte one is not split
      {"short", 5},
  };
  for (const auto& c : cases) {
    field->SetCFDescriptor(c.text);
    EXPECT_EQ(field->GetText(), c.text.substr(0, c.kept));
  }
  EXPECT_EQ(notices_.count, 0);
  EXPECT_EQ(field->GetRememberedText(), "short");
}

}  // namespace
