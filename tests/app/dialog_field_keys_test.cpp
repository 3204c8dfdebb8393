// The editing keys in a modal dialog's field, pressed as a person presses
// them: Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z edit the field (each
// once, Undo taking back the field's own typing, not the last action of a
// window behind the dialog), while the menus' other keys stay off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/dialogs/rename_glyph_dialog.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "controls/text/clipboard_text.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_application.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"

namespace {

constexpr uint16_t kKeyA = 0, kKeyS = 1, kKeyZ = 6, kKeyX = 7, kKeyC = 8, kKeyV = 9, kKeyO = 31, kEscape = 53;
constexpr uint32_t kCtrl = 0x0100;
constexpr int32_t kNameField = 27510;

// An action of a window behind the dialog, waiting for Undo.
struct CountedAction : LAction {
  explicit CountedAction(int* undone) : LAction(0, true), undone_(undone) {}
  void UndoSelf() override { ++*undone_; }
  int* undone_;
};

class DialogFieldKeys : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);
    auto font = std::make_unique<FONT>();
    font->info.upm = 1000;
    auto* glyph = new GLYPH(1);
    glyph->SetName("Cedilla", false);
    font->AddGlyph(glyph, 0);
    StrAssign(&font->info.font_name, "Keys");
    TheFontList().AddFont(font.release(), nullptr);
    TheFontList().current = 0;
  }
  void TearDown() override {
    answers.Clear();
    CRenameGlyph::Choices() = {};
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
    ResetFrameObjects();
  }
  // Runs the Rename Glyph dialog: `step` inside its run with the name
  // field as the target, `check` a moment later (after the screenshot
  // `shot`), then Escape.
  void RunDialog(std::function<void(LEditText*)> step, std::function<void(LEditText*)> check,
                 const std::string& shot = "") {
    LEditText* field = nullptr;
    answers.Answer("", {}, "", 0.2, [&] {
      field = dynamic_cast<LEditText*>(LCommander::GetTarget());
      ASSERT_NE(field, nullptr);
      ASSERT_EQ(field->GetPaneID(), kNameField);
      step(field);
    });
    answers.Answer(shot, {kEscape}, "", 0.5, [&] {
      if (field) check(field);
    });
    CRenameGlyph dialog(frame.get());
    dialog.font = TheFontList().GetCurrentFont();
    dialog.glyph = 0;
    dialog.fontIndex = 0;
    dialog.DoModal();
    ASSERT_NE(field, nullptr);
  }
  ModalAnswers answers{h};
};

TEST_F(DialogFieldKeys, TheEditingKeysEditTheFieldOnce) {
  const struct {
    const char* name;
    int32_t selStart, selEnd;
    const char* typed;  // before the key
    uint16_t key;
    const char* text;
    int32_t afterStart, afterEnd;
    const char* clipboard;
  } cases[] = {
      {"Ctrl+A selects the whole text", 2, 2, "", kKeyA, "Cedilla", 0, 7, "clip"},
      {"Ctrl+C copies the selection", 0, 3, "", kKeyC, "Cedilla", 0, 3, "Ced"},
      {"Ctrl+X cuts it", 0, 3, "", kKeyX, "illa", 0, 0, "Ced"},
      {"Ctrl+V pastes once", 7, 7, "", kKeyV, "Cedillaclip", 11, 11, "clip"},
      {"Ctrl+Z takes back the typing", 7, 7, "xy", kKeyZ, "Cedilla", 7, 7, "clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteClipboardText("clip");
    int undoneBehind = 0;
    LApplication::GetApplication()->PostAction(new CountedAction(&undoneBehind));
    std::string text, clipboard;
    int32_t start = -1, end = -1;
    RunDialog(
        [&](LEditText* field) {
          field->SetSelection(c.selStart, c.selEnd);
          if (*c.typed) h.Type(c.typed);
          h.Key(c.key, kCtrl);
        },
        [&](LEditText* field) {
          text = field->GetText();
          field->GetSelection(start, end);
          ReadClipboardText(&clipboard);
        },
        std::string("dialog-field-keys-") + char('a' + (&c - cases)) + ".png");
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(start, c.afterStart);
    EXPECT_EQ(end, c.afterEnd);
    EXPECT_EQ(clipboard, c.clipboard);
    EXPECT_EQ(undoneBehind, 0);
    EXPECT_STREQ(TheFontList().GetCurrentFont()->GetGlyph(0)->name, "Cedilla");  // Escape renames nothing
  }
}

// The menus' other keys do nothing while the dialog runs: Ctrl+S saves
// nothing and Ctrl+O asks for no file (Command with a letter a button's
// title claims presses that button instead).
TEST_F(DialogFieldKeys, TheMenusOtherKeysStayOff) {
  WindowRef dialogWindow = nullptr, front = nullptr;
  std::string text;
  RunDialog(
      [&](LEditText*) {
        dialogWindow = FrontWindow();
        h.Key(kKeyS, kCtrl);
        h.Key(kKeyO, kCtrl);
      },
      [&](LEditText* field) {
        front = FrontWindow();
        text = field->GetText();
      });
  EXPECT_EQ(front, dialogWindow);
  EXPECT_EQ(text, "Cedilla");
  EXPECT_EQ(TheFontList().Count(), 1);
}

}  // namespace
