// The numeric end point dialog: an angle typed moves the end point to the
// rounded point at that angle, and the other fields then show that point.
#include "windows/glyphwindow/properties/set_dlg.h"

#include <gtest/gtest.h>

#include "app/fmain.h"
#include "controls/buttons/spin_box.h"
#include "model/font/font.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "windows/glyphwindow/properties/glyph_class_dlg.h"

namespace {

// Drives a modal CSetDlg by queuing answers before DoModal starts. The helpers find a spin box by
// control id, and typing goes through the real keyboard path to the focused field.
class SetPointDialog : public MainFrameTestWith<FMAIN> {
 protected:
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
  }
  std::string Shown(CSetDlg& dialog, int32_t id) {
    auto* spin = dynamic_cast<CMESpinBox*>(dialog.FindChildPane(id));
    return spin ? spin->GetField()->GetText() : "";
  }
  void TypeIn(CSetDlg& dialog, int32_t id, const std::string& text) {
    auto* spin = dynamic_cast<CMESpinBox*>(dialog.FindChildPane(id));
    ASSERT_NE(spin, nullptr);
    LCommander::SwitchTarget(spin->GetField());
    // Selecting everything first makes the typed text replace the field's old value instead of
    // joining it.
    h.Key(0, 0x0100);  // Ctrl+A
    h.Type(text);
    h.Run();
  }
  ModalAnswers answers{h};
};

// Each row starts from (10, 0). An angle of 30 gives (8.66, 5), rounded to (9, 5), so the distance
// reads 10.30 rather than 10. A comma counts as the decimal point, and unreadable text leaves the
// point alone.
TEST_F(SetPointDialog, ATypedAngleGivesTheRoundedEndPoint) {
  const struct {
    int32_t field;
    const char* typed;
    int16_t x2, y2;
    const char* distance;
  } rows[] = {
      {1535, "30", 9, 5, "10.30"},
      {1536, "2,5", 3, 0, "3.00"},
      {1533, "-4", -4, 0, "4.00"},
      {1538, "garbage", 10, 0, "10.00"},
  };
  for (const auto& row : rows) {
    CSetDlg dialog(frame.get());
    dialog.x2 = 10;
    std::string distance;
    // Runs while the dialog is open, the only time its fields can be read; the next answer presses
    // Return, ending DoModal with 900.
    answers.Answer("", {}, "", 0.2, [&] {
      TypeIn(dialog, row.field, row.typed);
      distance = Shown(dialog, 1536);
    });
    answers.Answer("", {36}, "", 0.5);
    EXPECT_EQ(dialog.DoModal(), 900) << row.typed;
    EXPECT_EQ(dialog.x2, row.x2) << row.typed;
    EXPECT_EQ(dialog.y2, row.y2) << row.typed;
    // The distance row is exempt because that field is the one being typed into.
    if (row.field != 1536) {
      EXPECT_EQ(distance, row.distance) << row.typed;
    }
    answers.Clear();
  }
}

}  // namespace

namespace {

TEST(GlyphClassRewrite, JoiningAppendsTheNameAndLeavingCutsItOut) {
  FONT font(1);
  font.AddClass("_A: Aacute A'");
  font.AddClass("caps: B A C");
  font.AddClass("round: O");
  // Leaves "caps", joins "round", stays in "_A".
  EXPECT_TRUE(RewriteGlyphClasses(&font, "A", {true, false, true}));
  // The marked form A' already counts as membership, so no second A is appended.
  EXPECT_STREQ(font.classes.data[0], "_A: Aacute A'");
  // Only the name is cut, so both neighbouring spaces remain.
  EXPECT_STREQ(font.classes.data[1], "caps: B  C");
  EXPECT_STREQ(font.classes.data[2], "round: O A");
  // Memberships already match the flags, so nothing is rewritten and the result is false.
  EXPECT_FALSE(RewriteGlyphClasses(&font, "A", {true, false, true}));
}

}  // namespace
