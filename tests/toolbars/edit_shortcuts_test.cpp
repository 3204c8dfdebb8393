// The shortcut editor: what held keys capture, the conflict text, and the
// dialog run by injected keys (capture, add, duplicates, the limit of
// seven, contexts, remove).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/panels/control_classes.h"
#include "framework/afx_commands.h"
#include "platform/display/backend.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "toolbars/edit_shortcuts_dialog.h"

namespace {

// Checks shortcut editing at three depths. Key maps built by hand go through CaptureKeystroke and
// the resulting stroke is compared field by field, then KeystrokeConflictText is asked about
// strokes planted in a loaded command table. Last, a real modal dialog is run by steps queued
// before DoModal starts. A key pushed in one step is captured before the next step runs, so each
// step adds the stroke that its predecessor pressed.
struct CaptureCase {
  const char* what;
  std::vector<uint16_t> held;
  bool taken;
  bool modifiersHeld;
  uint8_t key;
  uint8_t kind;
  uint8_t modifiers;
  // Null skips the comparison of the display text.
  const char* shown;
};

TEST(KeystrokeCapture, HeldKeysMakeTheKeystroke) {
  // Mac virtual key codes, not characters: 0 is the A key, so a zero code here is a real key.
  constexpr uint16_t kA = 0, kLeft = 123, kF7 = 98, kK = 40;
  // kAccelNoCommand works the other way round from the other flags: it is set when Command is not
  // held. So A alone carries it and Command-A has modifiers 0. Command is shown as Ctrl, Option as
  // Alt and Control as Super.
  const CaptureCase cases[] = {
      {"A alone", {kA}, true, false, 'A', kAccelCharacter, kAccelNoCommand, "A"},
      {"Command-A", {kA, kKeyCommand}, true, true, 'A', kAccelCharacter, 0, "Ctrl+A"},
      {"Command-Shift-K", {kK, kKeyCommand, kKeyShift}, true, true, 'K', kAccelCharacter, kAccelShift, "Ctrl+Shift+K"},
      {"Left alone is refused", {kLeft}, false, false, 0, kAccelNone, kAccelNoCommand, ""},
      {"Command-Left", {kLeft, kKeyCommand}, true, true, kLeft, kAccelNamedKey, 0, nullptr},
      {"F7 alone", {kF7}, true, false, kF7, kAccelNamedKey, kAccelNoCommand, "F7"},
      {"Command alone", {kKeyCommand}, false, true, 0, kAccelNone, 0, "Ctrl+"},
      {"Caps Lock is no modifier", {kA, kKeyCapsLock}, true, false, 'A', kAccelCharacter, kAccelNoCommand, "A"},
      {"Option-Control-A",
       {kA, kKeyOption, kKeyControl},
       true,
       true,
       'A',
       kAccelCharacter,
       kAccelNoCommand | kAccelOption | kAccelControl,
       "Alt+Super+A"},
  };
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeyMap keys = {};
    // A key map has one bit per key code: the byte is code / 8 and the bit is code % 8. Left, code
    // 123, sets bit 3 of byte 15. Writing through bytes keeps this independent of the byte order
    // of the map's elements.
    for (uint16_t code : c.held) reinterpret_cast<uint8_t*>(keys)[code >> 3] |= uint8_t(1u << (code & 7));
    // False lets Control count as a modifier, which the Option-Control-A case needs.
    const KeystrokeCapture got = CaptureKeystroke(keys, false);
    EXPECT_EQ(got.taken, c.taken);
    EXPECT_EQ(got.modifiersHeld, c.modifiersHeld);
    EXPECT_EQ(got.stroke.kind, c.kind);
    // When no keystroke is taken only the kind and the modifiers are checked, not the key.
    if (c.taken) {
      EXPECT_EQ(got.stroke.key, c.key);
    }
    EXPECT_EQ(got.stroke.modifiers, c.modifiers);
    if (c.shown) {
      EXPECT_EQ(KeystrokeDisplayText(got.stroke), c.shown);
    }
  }
  // With Control ignored in shortcuts, Control alone holds nothing.
  KeyMap control = {};
  reinterpret_cast<uint8_t*>(control)[kKeyControl >> 3] |= uint8_t(1u << (kKeyControl & 7));
  EXPECT_FALSE(CaptureKeystroke(control, true).modifiersHeld);
}

TEST(KeystrokeConflicts, NamesEveryCommandThatUsesTheKeystroke) {
  AFXCommands commands;
  commands.LoadTables();
  SAccelerator stroke;
  stroke.key = 'J';
  stroke.kind = kAccelCharacter;
  stroke.modifiers = kAccelShift | kAccelOption;
  // Without kAccelNoCommand this stroke includes Command. It must be free in the loaded tables, or
  // the exact texts below would list further commands.
  EXPECT_EQ(KeystrokeConflictText(commands, stroke), "");
  CCommand* first = commands.FindCommand(2);   // New
  CCommand* second = commands.FindCommand(3);  // Open
  ASSERT_TRUE(first && second);
  first->tooltip = "New Font";
  // The two commands differ on purpose: the first is named by its tooltip, the second has none and
  // must be named by its menu text.
  second->tooltip.clear();
  second->menuText = "Open Font";
  first->accelerators.Add(stroke);
  // The stroke was added straight to the command's list, so the key index is rebuilt before the
  // next lookup.
  commands.BuildKeyIndex();
  EXPECT_EQ(KeystrokeConflictText(commands, stroke), "Keystroke is already defined for command \"New Font\"");
  second->accelerators.Add(stroke);
  commands.BuildKeyIndex();
  EXPECT_EQ(KeystrokeConflictText(commands, stroke),
            "Keystroke is already defined for commands \"New Font\",  \"Open Font\"");
}

class EditShortcutsDialogTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    RegisterVeltraxPaneClasses();
    commands.LoadTables();
  }
  void TearDown() override {
    // Steps still queued would hold references to locals of a test body that has already ended, so
    // they are dropped before the base class tears down.
    answers.Clear();
    MainFrameTest::TearDown();
  }
  // A click in the middle of a pane of the running dialog (the capture
  // view becomes the keyboard target).
  void ClickPane(LPane* pane) {
    Rect r{};
    ASSERT_TRUE(pane && pane->CalcPortFrameRect(r));
    // Point takes the vertical coordinate first: a pane from 10 to 30 down and 40 to 100 across
    // gives {20, 70}. It is then converted from port to global coordinates, in which the harness
    // clicks.
    Point p{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    pane->PortToGlobalPoint(p);
    h.Click(p.h, p.v);
  }
  AFXCommands commands;
  ModalAnswers answers{h};
};

TEST_F(EditShortcutsDialogTest, CapturedKeysAreAddedOnceAtMostSevenWithTheirContext) {
  // Command 2 starts without shortcuts, so the rows and the count at the end come only from the
  // keys pressed here.
  commands.SetAccelerators(2, SAcceleratorList());
  CEditShortcutsDialog dialog("ID_FILE_NEW", 2, &frame, &commands);
  // Keys pressed in the capture view, one step of the dialog's run each:
  // Ctrl+Shift+K, then Ctrl and the letters A to G (the seventh shortcut
  // is the last one kept), then Ctrl+O, which Open uses.
  const uint32_t cmd = vx::display::kCmdKey;
  const std::vector<std::pair<uint16_t, uint32_t>> keys = {{40, cmd | vx::display::kShiftKey},
                                                           {0, cmd},
                                                           {11, cmd},
                                                           {8, cmd},
                                                           {2, cmd},
                                                           {14, cmd},
                                                           {3, cmd},
                                                           {5, cmd},
                                                           {31, cmd}};
  std::string captured, conflict;
  std::vector<std::string> rows;
  // Ten steps for nine keys: step k adds key k - 1 and presses key k, and the last step only reads
  // and edits. The steps run inside DoModal, after this loop has ended, so k is captured by value.
  // The delays grow from 0.20 to 0.65, and the click on OK follows at 0.70.
  for (size_t k = 0; k <= keys.size(); ++k)
    answers.Answer(k == 0 ? "edit-shortcuts.png" : "", {}, "", 0.2 + 0.05 * double(k), [&, k] {
      if (k == 0) ClickPane(dialog.Capture());
      if (k == 1) {
        captured = KeystrokeDisplayText(dialog.Capture()->Keystroke());
        dialog.Add();  // the same twice: still one row
      }
      // By step 7 the list holds Ctrl+Shift+K and the letters A to F, seven in all, so the G added
      // in step 8 finds no room.
      if (k >= 1 && k < keys.size()) dialog.Add();
      if (k < keys.size()) {
        h.Key(keys[k].first, keys[k].second);
        return;
      }
      // Read while Ctrl+O is the captured stroke. Removing row 0 then frees one of the seven
      // places, without which the last Add would be refused, and the context is set first because
      // the new shortcut takes it.
      conflict = dialog.ConflictText();
      dialog.SelectRow(0);
      dialog.Remove();
      dialog.SetContext(1);
      dialog.Add();
      rows = dialog.RowTexts();
    });
  // Return would be a key for the capture view: OK is clicked.
  answers.Answer("", {}, "", 0.25 + 0.05 * double(keys.size()), [&] { ClickPane(dialog.FindChildPane(900)); });
  // Runs all the queued steps; the strings and rows they fill can be checked only after it
  // returns.
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_EQ(captured, "Ctrl+Shift+K");
  // Only the start is compared, since the command names that follow depend on the loaded tables.
  EXPECT_EQ(conflict.rfind("Keystroke is already defined for command", 0), 0u) << conflict;
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.front(), "Ctrl+A");  // Ctrl+Shift+K was removed
  EXPECT_EQ(rows.back(), "Ctrl+O (Glyph Window)");
  EXPECT_EQ(dialog.shortcuts.count, 7);
  EXPECT_EQ(dialog.shortcuts.slots[6].window, 1971);
}

}  // namespace
