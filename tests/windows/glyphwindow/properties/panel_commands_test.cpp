// A floating panel with the keyboard: the commands it does not take go to
// the glyph window in front, enabled as they are there and carried out
// there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "controls/buttons/spin_box.h"
#include "controls/text/clipboard_text.h"
#include "framework/application.h"
#include "model/font/font.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "support/glyph_window_frame.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/properties/properties_state.h"
#include "windows/glyphwindow/properties/property_panel.h"

namespace panel_commands {

namespace fs = std::filesystem;

constexpr uint16_t kReturnKey = 36, kKeyA = 0, kKeyC = 8, kKeyW = 13, kKeyZ = 6, kKeyRightBracket = 30, kKeyQ = 12,
                   kKeyD = 2, kKeyV = 9;
constexpr uint32_t kCtrl = 0x0100;
constexpr int32_t kNodeXField = 1141, kNameField = 1156;

class PanelCommands : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetPropertiesState();
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterPropertyPanel();
  }
  void TearDown() override {
    GlyphWindowTestWith<FMAIN>::TearDown();
    ResetPropertiesState();
  }
  // Whether the command is enabled for the commander with the keyboard.
  static bool Enabled(uint32_t command) {
    bool enabled = false, marked = false;
    UInt16 mark = 0;
    unsigned char name[256] = {};
    LCommander::GetTarget()->ProcessCommandStatus(CommandT(command), enabled, marked, mark, name);
    return enabled;
  }
  // The node page's x field, shown for the front glyph window's node 0.
  LEditText* NodeXField() {
    frame->SendMessage(0x90000400, 1, 0);
    h.Run();
    auto* panel = dynamic_cast<CPropertyFrame*>(frame->Panel(FMAIN::FramePanel::kProperties));
    if (!panel || !panel->panel || !panel->panel->current) return nullptr;
    auto* spin = dynamic_cast<CMESpinBox*>(panel->panel->current->FindChildPane(kNodeXField));
    return spin ? spin->GetField() : nullptr;
  }
  // Node 0 of the glyph moved to x in the panel's field, confirmed with
  // Return; the field then takes the keyboard again.
  void MoveNodeInField(LEditText* field, int32_t x) {
    LCommander::SwitchTarget(field);
    field->SelectAll();
    h.Type(std::to_string(x));
    h.Key(kReturnKey);
    h.Run();
    LCommander::SwitchTarget(field);
    h.Run();
  }
  static std::string GlyphName(FGEDIT* window) { return window->canvas->glyph->name; }
  static int GlyphIndex(FGEDIT* window, const char* name) {
    int index = -1;
    window->GetFont()->FindGlyphByName(name, &index, 0);
    return index;
  }
};

TEST_F(PanelCommands, APanelsFieldPassesTheCommandsItDoesNotTakeToTheGlyphWindow) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("o");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  // An edit to undo: node 0 moved in the panel's node page, confirmed
  // with Return (the glyph window takes the keyboard back).
  const int32_t x = g->GetNode(0)->X(0, 0, g->layers);
  frame->SendMessage(0x90000400, 1, 0);
  h.Run();
  auto* panel = dynamic_cast<CPropertyFrame*>(frame->Panel(FMAIN::FramePanel::kProperties));
  ASSERT_TRUE(panel && panel->panel && panel->panel->current);
  auto* spin = dynamic_cast<CMESpinBox*>(panel->panel->current->FindChildPane(kNodeXField));
  ASSERT_NE(spin, nullptr);
  LEditText* field = spin->GetField();
  LCommander::SwitchTarget(field);
  field->SelectAll();
  h.Type(std::to_string(x + 5));
  h.Key(kReturnKey);
  h.Run();
  ASSERT_EQ(g->GetNode(0)->X(0, 0, g->layers), x + 5);
  ASSERT_NE(LCommander::GetTarget(), field);
  const uint32_t commands[] = {ID_OPER_TRANSFORM, ID_ACTION_METRICS_PROPERTIES, ID_AB_NEXT, ID_AB_PREV, ID_TOOL_UNDO};
  for (uint32_t command : commands) EXPECT_TRUE(Enabled(command)) << "in the glyph window: " << command;

  LCommander::SwitchTarget(field);
  h.Run();
  ASSERT_EQ(LCommander::GetTarget(), field);
  for (uint32_t command : commands) EXPECT_TRUE(Enabled(command)) << "from the panel: " << command;

  // Carried out from the panel, Undo undoes the move in the glyph window.
  LCommander::GetTarget()->ProcessCommand(CommandT(ID_TOOL_UNDO), nullptr);
  h.Run();
  EXPECT_EQ(window->canvas->glyph->GetNode(0)->X(0, 0, window->canvas->glyph->layers), x);
}

// The menu shortcuts typed while a panel's field has the keyboard run in
// the front glyph window, each exactly once.
TEST_F(PanelCommands, ShortcutsTypedInAPanelsFieldActOnceOnTheGlyphWindow) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("o");
  ASSERT_NE(window, nullptr);
  LEditText* field = NodeXField();
  ASSERT_NE(field, nullptr);
  GLYPH* g = window->canvas->glyph;
  const int32_t x = g->GetNode(0)->X(0, 0, g->layers);
  MoveNodeInField(field, x + 5);
  MoveNodeInField(field, x + 9);
  ASSERT_EQ(g->GetNode(0)->X(0, 0, g->layers), x + 9);
  ASSERT_EQ(LCommander::GetTarget(), field);

  h.Key(kKeyZ, kCtrl);
  h.Run();
  EXPECT_EQ(g->GetNode(0)->X(0, 0, g->layers), x + 5) << "Ctrl+Z undoes one step";

  // A second glyph window in front; Ctrl+W from the panel closes it alone,
  // whichever of the panel's commanders has the keyboard.
  FONT* font = window->GetFont();
  int index = -1;
  ASSERT_TRUE(font->FindGlyphByName("n", &index, 0));
  auto* panel = dynamic_cast<CPropertyFrame*>(frame->Panel(FMAIN::FramePanel::kProperties));
  ASSERT_NE(panel, nullptr);
  const std::function<LCommander*()> holders[] = {
      [&] { return static_cast<LCommander*>(NodeXField()); },
      [&] { return NodeXField() ? panel->panel->current->GetCommander() : nullptr; },
      [&] { return NodeXField() ? panel->panel->GetCommander() : nullptr; },
  };
  // The later rounds leave a value typed in the field and not applied.
  for (size_t i = 0; i < 2 * std::size(holders); ++i) {
    frame->OpenNewGlyphWindow(index, 0, -1, nullptr);
    h.Run();
    ASSERT_EQ(AfxDocumentWindows().size(), 3u) << i;  // the font window and two glyph windows
    ASSERT_NE(AfxActiveDocumentWindow(), window) << i;
    if (i >= std::size(holders)) {
      LEditText* typed = NodeXField();
      ASSERT_NE(typed, nullptr) << i;
      LCommander::SwitchTarget(typed);
      typed->SelectAll();
      h.Type("77");
    }
    LCommander* holder = holders[i % std::size(holders)]();
    ASSERT_NE(holder, nullptr) << i;
    LCommander::SwitchTarget(holder);
    ASSERT_EQ(LCommander::GetTarget(), holder) << i;
    h.Key(kKeyW, kCtrl);
    h.Run();
    EXPECT_EQ(AfxDocumentWindows().size(), 2u) << i;
    ASSERT_EQ(AfxActiveDocumentWindow(), window) << i;
  }

  ASSERT_NE(field = NodeXField(), nullptr);
  LCommander::SwitchTarget(field);
  h.Key(kKeyRightBracket, kCtrl);
  h.Run();
  EXPECT_EQ(GlyphName(window), "p") << "Ctrl+] moves on by one glyph";

  // Ctrl+Q quits: the question about the changed font comes, and Don't
  // Save ends the program.
  ASSERT_NE(field = NodeXField(), nullptr);
  LCommander::SwitchTarget(field);
  h.Key(kKeyQ, kCtrl);
  h.Key(kKeyD, kCtrl);  // Don't Save
  h.Run();
  EXPECT_TRUE(frame->Closed());
}

// A field's own editing keys edit the field: Ctrl+A selects its text (not
// the glyph's nodes), Ctrl+C copies the selected text and Ctrl+V pastes it
// once.
TEST_F(PanelCommands, APanelsFieldTakesItsOwnEditingKeys) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("o");
  ASSERT_NE(window, nullptr);
  LEditText* field = NodeXField();
  ASSERT_NE(field, nullptr);
  GLYPH* g = window->canvas->glyph;
  const int selectedBefore = g->CountSelected(nullptr);
  LCommander::SwitchTarget(field);
  field->SetText("1234");
  field->SetSelection(2, 2);
  h.Run();
  h.Key(kKeyA, kCtrl);
  h.Run();
  int32_t start = -1, end = -1;
  field->GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(g->CountSelected(nullptr), selectedBefore);

  WriteClipboardText("");
  h.Key(kKeyC, kCtrl);
  h.Run();
  std::string copied;
  EXPECT_TRUE(ReadClipboardText(&copied));
  EXPECT_EQ(copied, "1234");

  field->SetSelection(4, 4);
  h.Key(kKeyV, kCtrl);
  h.Run();
  EXPECT_EQ(field->GetText(), "12341234");
}

// The Glyph page shows the glyph the front window shows, whichever way the
// window moved to it.
TEST_F(PanelCommands, TheGlyphPageFollowsTheGlyphOfTheWindow) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("g");
  ASSERT_NE(window, nullptr);
  frame->SendMessage(0x90000400, 14, 0);  // the Glyph page
  h.Run();
  auto* panel = dynamic_cast<CPropertyFrame*>(frame->Panel(FMAIN::FramePanel::kProperties));
  ASSERT_TRUE(panel && panel->panel && panel->panel->current);
  auto NameShown = [&] {
    auto* field = dynamic_cast<LEditText*>(panel->panel->current->FindChildPane(kNameField));
    return field ? field->GetText() : std::string("(no name field)");
  };
  ASSERT_EQ(NameShown(), "g");
  const struct {
    const char* how;
    std::function<void()> move;
    const char* shown;
  } moves[] = {
      {"Next Glyph", [&] { frame->SendMessage(WM_COMMAND, ID_AB_NEXT, 0); }, "h"},
      {"Previous Glyph", [&] { frame->SendMessage(WM_COMMAND, ID_AB_PREV, 0); }, "g"},
      {"a glyph chosen", [&] { frame->SendMessage(kMsgSelectGlyph, WPARAM(GlyphIndex(window, "k")), 0); }, "k"},
  };
  for (const auto& m : moves) {
    m.move();
    h.Run();
    ASSERT_EQ(GlyphName(window), m.shown) << m.how;
    EXPECT_EQ(NameShown(), m.shown) << m.how;
  }
}

}  // namespace panel_commands
