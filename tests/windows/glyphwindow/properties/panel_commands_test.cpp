// A floating panel with the keyboard: the commands it does not take go to
// the glyph window in front, enabled as they are there and carried out
// there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "controls/buttons/spin_box.h"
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

constexpr uint16_t kReturnKey = 36;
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
