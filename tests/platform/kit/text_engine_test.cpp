// The text engine layer over text objects of a headless window: typed text
// routed from the object's target to the owning field and back, composed
// text kept within the field's maximum length, selections and reading in
// UTF-16 and other encodings, invalid UTF-8 taken as Mac Roman, mixed
// faces, focus changes that leave no handler behind, and fit sizes.
#include "platform/kit/text_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/carbon/unicode_text.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_text_edit.h"
#include "support/undo_window_fixture.h"

namespace {

class TextEngineTest : public UndoWindowTest {
 protected:
  TextEngineTest() : UndoWindowTest(Rect{60, 60, 360, 460}) {}
  LEditText* MakeField(int32_t maxChars = 0) {
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 7;
    info.width = 200;
    info.height = 22;
    info.left = 20;
    info.top = 40;
    auto* field = new LEditText(info, window_, "", 7);
    field->SetMaxChars(maxChars);
    return field;
  }
  // A text event as the platform sends it to an object's target.
  static void SendTyped(TXNObject object, const std::string& utf8) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, 0, &event);
    std::u16string units;
    vx::carbon::Utf8ToUtf16(utf8, units);
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, UInt32(units.size() * 2), units.data());
    SendEventToEventTarget(event, TXNGetEventTarget(object));
    ReleaseEvent(event);
  }
};

TEST_F(TextEngineTest, TypedTextGoesThroughTheOwnerBackToTheObject) {
  LEditText* field = MakeField();
  window_->Show();
  h_.Run();
  TXNObject object = field->GetTextObject();
  ASSERT_NE(TextEngine::InfoOf(object), nullptr);
  EXPECT_EQ(TextEngine::InfoOf(object)->owner, field);
  LCommander::SwitchTarget(field);
  EXPECT_NE(TextEngine::InfoOf(object)->handler, nullptr);  // focus installed them
  SendTyped(object, "Gly");
  SendTyped(object, "ph");
  EXPECT_EQ(field->GetText(), "Glyph");
  EXPECT_FALSE(TextEngine::HasPendingCall(&object));
  // Not the target: the engine leaves the event to the default handling.
  LCommander::SwitchTarget(window_);
  EXPECT_EQ(TextEngine::InfoOf(object)->handler, nullptr);
}

TEST_F(TextEngineTest, ComposedTextKeepsTheFieldsMaximumLength) {
  LEditText* field = MakeField(5);
  window_->Show();
  LCommander::SwitchTarget(field);
  h_.Type("abc");
  h_.Run();
  TXNObject object = field->GetTextObject();
  EXPECT_TRUE(field->HandleInlineInput("\xE3\x81\x8B\xE3\x81\xAA\xE3\x81\x8B", 3));  // three characters, room for two
  EXPECT_EQ(TXNGetUTF8Text(object), "abc\xE3\x81\x8B\xE3\x81\xAA");
  TXNOffset start = 0, end = 0;
  ASSERT_TRUE(TXNGetInlineInputRange(object, &start, &end));
  EXPECT_EQ(end - start, 2u);
  // A new composition replaces the old one within the same room.
  EXPECT_TRUE(field->HandleInlineInput("\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 4));  // two surrogate pairs, room for one
  EXPECT_EQ(TXNGetUTF8Text(object), "abc\xF0\x9F\x98\x80");
}

// What the input method is told: the caret's place on the screen, one
// line high, after focus, typing and composing (injected as the screen's
// events); composing stays within the field's maximum length.
TEST_F(TextEngineTest, TheInputMethodHearsWhereTheCaretIs) {
  LEditText* field = MakeField(5);
  window_->Show();
  h_.Run();
  TXNObject object = field->GetTextObject();
  auto caretOnScreen = [&](TXNOffset offset) {
    HIPoint p{0, 0};
    TXNOffsetToHIPoint(object, offset, &p);
    Point global{int16_t(p.y), int16_t(p.x)};
    field->PortToGlobalPoint(global);
    return global;
  };
  LCommander::SwitchTarget(field);
  const IRect focused = h_.backend.TextInputRect();
  EXPECT_FALSE(focused.IsEmpty());
  EXPECT_EQ(focused.left, caretOnScreen(0).h);
  EXPECT_EQ(focused.top, caretOnScreen(0).v);
  EXPECT_GE(focused.bottom - focused.top, 10);  // a line of the field's text
  h_.Type("abc");
  h_.Run();
  const IRect typed = h_.backend.TextInputRect();
  EXPECT_EQ(typed.left, caretOnScreen(3).h);
  EXPECT_GT(typed.left, focused.left);
  vx::display::InputEvent composing;
  composing.kind = vx::display::InputEvent::kTextEditing;
  composing.text = "\xE3\x81\x8B\xE3\x81\xAA\xE3\x81\x8B";  // three characters, room for two
  composing.editCursor = 3;
  h_.backend.PushEvent(composing);
  h_.Run();
  EXPECT_EQ(TXNGetUTF8Text(object), "abc\xE3\x81\x8B\xE3\x81\xAA");
  TXNOffset start = 0, end = 0;
  TXNGetSelection(object, &start, &end);
  EXPECT_EQ(h_.backend.TextInputRect().left, caretOnScreen(end).h);
  EXPECT_GT(h_.backend.TextInputRect().left, typed.left);
  // The field's frame holds the caret.
  Rect frame;
  field->CalcPortFrameRect(frame);
  Point corner{frame.bottom, frame.right};
  field->PortToGlobalPoint(corner);
  EXPECT_LT(h_.backend.TextInputRect().left, corner.h);
  EXPECT_LT(h_.backend.TextInputRect().top, corner.v);
}

// The text view's object is the engine's too: its record names the view,
// and its focus installs and removes the handlers.
TEST_F(TextEngineTest, TheTextViewGoesThroughTheEngine) {
  SPaneInfo info;
  info.superView = window_;
  info.width = 200;
  info.height = 100;
  info.left = 20;
  info.top = 80;
  info.visible = true;
  info.enabled = true;
  auto* view = new LTextEditView(info, SViewInfo{}, 0, window_);
  window_->Show();
  h_.Run();
  TXNObject object = view->GetTextObject();
  ASSERT_NE(TextEngine::InfoOf(object), nullptr);
  EXPECT_EQ(TextEngine::InfoOf(object)->owner, view);
  const int32_t before = TextEngine::InstalledHandlerCount();
  LCommander::SwitchTarget(view);
  EXPECT_EQ(TextEngine::InstalledHandlerCount(), before + 1);
  h_.Type("Glyph");
  h_.Run();
  EXPECT_EQ(view->GetText(), "Glyph");
  LCommander::SwitchTarget(window_);
  EXPECT_EQ(TextEngine::InstalledHandlerCount(), before);
}

TEST_F(TextEngineTest, SelectionsAndReadingInOtherForms) {
  LEditText* field = MakeField();
  TXNObject object = field->GetTextObject();
  TextEngine::SetText(&object, "ab\xF0\x9F\x98\x80z", -1, 0, -1, kTextEncodingUTF8);
  EXPECT_EQ(TextEngine::GetLength(&object), 5);  // a surrogate pair counts two
  EXPECT_EQ(TextEngine::GetUTF8Length(&object), 7);
  TextEngine::SetSelection(&object, -1, -1);
  int32_t s = 0, e = 0;
  TextEngine::GetSelection(&object, &s, &e);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 5);
  char16_t buffer[8] = {};
  // Three units fit: the pair is not split, so two come back.
  EXPECT_EQ(TextEngine::GetTextUTF16(&object, buffer, 6, 0, -1), 4);
  EXPECT_EQ(buffer[1], u'b');
  EXPECT_EQ(TextEngine::GetTextUTF16(&object, buffer, 16, 0, -1), 10);
  EXPECT_EQ(TextEngine::GetTextUTF16(&object, buffer, 16, 2, 2), 0);
  EXPECT_EQ(buffer[0], 0);
  char bytes[8] = {};
  EXPECT_EQ(TextEngine::GetText(&object, bytes, 5, 0, -1, kTextEncodingUTF8), 2);      // not half the emoji
  EXPECT_EQ(TextEngine::GetText(&object, bytes, 8, 0, -1, kTextEncodingMacRoman), 3);  // the emoji dropped
  EXPECT_EQ(std::string(bytes, 3), "abz");
  // Invalid UTF-8 is read in the application's encoding.
  TextEngine::SetText(&object, "caf\x8E", 4, 0, -1, kTextEncodingUTF8);
  EXPECT_EQ(TextEngine::CopyText(&object, 0, -1), "caf\xC3\xA9");
  EXPECT_TRUE(TextEngine::IsValidUTF8(nullptr, 0));
  EXPECT_FALSE(TextEngine::IsValidUTF8("\xC3", -1));
  // Nothing happens for a slot without an object.
  TXNObject none = nullptr;
  TextEngine::SetText(&none, "x", 1, 0, -1, kTextEncodingUTF8);
  EXPECT_EQ(TextEngine::GetLength(&none), 0);
  EXPECT_EQ(TextEngine::GetLength(nullptr), 0);
}

TEST_F(TextEngineTest, FacesSizesAndFonts) {
  TXNObject object = nullptr;
  const Rect frame{0, 0, 40, 200};
  TextEngine::Create(&object, nullptr, nullptr, &frame, 8, true);  // styled text
  ASSERT_NE(object, nullptr);
  TextEngine::SetText(&object, "bold plain", -1, 0, -1, kTextEncodingUTF8);
  TextEngine::SetSize(&object, 12, 0, -1);
  TextEngine::SetFace(&object, 1, 0, 4);
  TextEngine::SetSelection(&object, 0, 10);
  int16_t face = -1, size = 0;
  EXPECT_FALSE(TextEngine::GetFace(&object, &face));  // two faces over the selection
  EXPECT_TRUE(TextEngine::GetSize(&object, &size));   // one size
  EXPECT_EQ(size, 12);
  // After Clear, new text takes the recorded font and size.
  TextEngine::SetFont(&object, 4, 0, -1);
  TextEngine::SetSize(&object, 18, 0, -1);
  TextEngine::Clear(&object);
  TextEngine::SetText(&object, "new", -1, 0, 0, kTextEncodingUTF8);
  TextEngine::SetSelection(&object, 0, 3);
  int16_t font = 0;
  EXPECT_TRUE(TextEngine::GetFont(&object, &font));
  EXPECT_EQ(font, 4);
  EXPECT_TRUE(TextEngine::GetSize(&object, &size));
  EXPECT_EQ(size, 18);
  TextEngine::Destroy(&object);
  EXPECT_EQ(object, nullptr);
}

TEST_F(TextEngineTest, FocusChangedOftenLeavesNoHandler) {
  const int32_t before = TextEngine::InstalledHandlerCount();
  TXNObject object = nullptr;
  const Rect frame{0, 0, 22, 200};
  TextEngine::Create(&object, nullptr, nullptr, &frame, 41, true);
  for (int i = 0; i < 100; ++i) {
    TextEngine::SetFocus(&object, true);
    TextEngine::SetFocus(&object, i % 2 == 0);
  }
  TextEngine::SetFocus(&object, false);
  EXPECT_EQ(TextEngine::InstalledHandlerCount(), before);
  TextEngine::SetFocus(&object, true);
  TextEngine::Destroy(&object);  // the record takes its handler with it
  EXPECT_EQ(TextEngine::InstalledHandlerCount(), before);
}

TEST_F(TextEngineTest, FitSizeNeverBelowSixAndADestinationWithoutHeight) {
  const struct {
    int16_t current, requested;
    Rect view, destination;
    int16_t chosen;
  } cases[] = {
      {12, 14, Rect{0, 0, 20, 100}, Rect{0, 0, 0, 100}, 14},   // a destination 0 high: the size asked
      {12, 3, Rect{0, 0, 20, 100}, Rect{0, 0, 0, 100}, 6},     // never below 6
      {12, 12, Rect{0, 0, 20, 100}, Rect{0, 0, 40, 100}, 6},   // the text runs past the view: scaled, 6 at least
      {24, 12, Rect{0, 0, 20, 100}, Rect{0, 0, 80, 100}, 6},   // 24 x 20 / 80 = 6
      {36, 18, Rect{0, 0, 60, 100}, Rect{0, 0, 62, 100}, 18},  // scaled 34 is at least 18 - 4: the size asked
      {12, 30, Rect{0, 0, 40, 100}, Rect{0, 0, 42, 100}, 11},  // scaled 11 below 26: the scaled size
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextEngine::ChooseFitSize(c.current, c.requested, c.view, c.destination), c.chosen)
        << c.current << " " << c.requested;
  // Without creation flag 0 the size is simply set.
  TXNObject plain = nullptr;
  const Rect frame{0, 0, 20, 200};
  TextEngine::Create(&plain, nullptr, nullptr, &frame, 40, true);
  TextEngine::SetFitSize(&plain, 3, 0, -1);
  int16_t size = 0;
  TextEngine::GetSize(&plain, &size);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(TextEngine::FrameOptions(41, true) & kTXNSingleLineOnlyMask, kTXNSingleLineOnlyMask);
  EXPECT_EQ(TextEngine::FrameOptions(40, true) & kTXNMonostyledTextMask, kTXNMonostyledTextMask);
  EXPECT_EQ(TextEngine::FrameOptions(40, false) & kTXNMonostyledTextMask, 0u);
  TextEngine::Destroy(&plain);
}

}  // namespace
