// The status bar: where its indicators and message stand, their idle
// updates from the command states, and the message set by text or by ID.
#include "toolbars/status_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/kit/l_commander.h"

namespace {

// A commander that answers the state of its commands from a table.
class StatusCommander : public LCommander {
 public:
  std::map<int32_t, std::pair<bool, std::string>> states;
  void FindCommandStatus(CommandT command, bool& enabled, bool&, UInt16&, unsigned char* name) override {
    auto it = states.find(command);
    if (it == states.end()) return;
    enabled = it->second.first;
    name[0] = uint8_t(it->second.second.size());
    std::memcpy(name + 1, it->second.second.data(), name[0]);
  }
};

VXStatusBar MakeStatusBar() {
  AFXToolbarBlock description;
  description.number = 208;
  VXStatusBar bar(
      description, [](int32_t command) { return command == 100 ? std::string("Ready") : std::string("Glyph 12"); },
      [](const std::string& text) { return int16_t(7 * text.size()); });
  bar.width = 600;
  bar.height = 24;
  return bar;
}

TEST(StatusBarTest, IndicatorsStandRightAlignedFivePixelsApart) {
  VXStatusBar bar = MakeStatusBar();
  const int32_t ids[] = {100, kStatusSeparatorID, 200};
  ASSERT_TRUE(bar.SetIndicators(ids, 3));
  const auto& panes = bar.GetIndicators();
  ASSERT_EQ(panes.size(), 3u);
  // B (56 wide) ends 5 pixels before the edge, the separator (5 wide) 5
  // before B, A (35 wide) 5 before the separator.
  EXPECT_EQ(panes[2].frame.right, 595);
  EXPECT_EQ(panes[2].frame.left, 539);
  EXPECT_EQ(panes[1].frame.right, 534);
  EXPECT_EQ(panes[1].frame.left, 529);
  EXPECT_EQ(panes[0].frame.right, 524);
  EXPECT_EQ(panes[0].frame.left, 489);
  EXPECT_EQ(panes[0].text, "Ready");
  // Text panes 16 high at t + 2, the separator 20 high at t (t = 4).
  EXPECT_EQ(panes[0].frame.top, 6);
  EXPECT_EQ(panes[0].frame.bottom, 22);
  EXPECT_EQ(panes[1].frame.top, 4);
  EXPECT_EQ(panes[1].frame.bottom, 24);
  // The message spans from 15 to 5 pixels before the first indicator.
  EXPECT_EQ(bar.GetMessageFrame().left, 15);
  EXPECT_EQ(bar.GetMessageFrame().right, 484);
  EXPECT_FALSE(bar.SetIndicators(nullptr, 0));
  EXPECT_TRUE(bar.GetIndicators().empty());
}

TEST(StatusBarTest, IdlePassesFollowTheCommandStates) {
  VXStatusBar bar = MakeStatusBar();
  const int32_t ids[] = {100, kStatusSeparatorID, 200};
  bar.SetIndicators(ids, 3);
  StatusCommander commander;
  commander.states[100] = {true, "Busy"};
  commander.states[200] = {false, "Glyph 13"};
  bar.UpdateIndicators(&commander);
  EXPECT_EQ(bar.GetIndicators()[0].text, "Busy");
  EXPECT_EQ(bar.GetIndicators()[2].text, "");
  // Enabled with no name leaves the text; enabled again shows it.
  commander.states[100] = {true, ""};
  commander.states[200] = {true, "Glyph 13"};
  bar.UpdateIndicators(&commander);
  EXPECT_EQ(bar.GetIndicators()[0].text, "Busy");
  EXPECT_EQ(bar.GetIndicators()[2].text, "Glyph 13");
}

TEST(StatusBarTest, MessageByIdAfterATextShowsTheIdsText) {
  VXStatusBar bar = MakeStatusBar();
  CRefString expected;
  expected.LoadString("IDSD_STATUS_BAR");
  EXPECT_TRUE(bar.SetMessageTextID("IDSD_STATUS_BAR"));
  EXPECT_EQ(bar.GetMessageText(), expected.c_str());
  EXPECT_FALSE(bar.SetMessageTextID("IDSD_STATUS_BAR"));
  EXPECT_TRUE(bar.SetMessageText("Saving"));
  EXPECT_FALSE(bar.SetMessageText("Saving"));
  EXPECT_TRUE(bar.SetMessageTextID("IDSD_STATUS_BAR"));
  EXPECT_EQ(bar.GetMessageText(), expected.c_str());
}

}  // namespace
