// The parameter panels in a host dialog on the memory screen: every kind's
// parameters go through the panel's controls unchanged, typed values come
// back within the kind's limits, the keys reach the host, and the linked
// fields and enabling rules follow the controls.
#include "transform/windows/action_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/panels/control_classes.h"
#include "controls/panels/property_sheet.h"
#include "framework/window_messages.h"
#include "platform/kit/controls.h"
#include "support/app_harness.h"
#include "transform/action_kinds.h"

namespace {

// The same number goes to the base class constructor and to CreateFromResource in SetUp, so both
// have to change together.
constexpr int32_t kPanelHostLayout = 20010;

// The host: the placeholder view, and the panel's answers in order.
class PanelHost : public AFXDialog {
 public:
  explicit PanelHost(AFXHost* parent) : AFXDialog(kPanelHostLayout, parent) {}
  // Only this class appends here, and SetUp makes a new host for each test, so the list starts
  // empty every time.
  std::vector<intptr_t> answers;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    // The panel's command stops here: it is recorded, answered with 1 and not handed to AFXDialog,
    // so the host stays open for the rest of the test whatever the panel asks.
    if (message == kMsgPanelCommand) {
      answers.push_back(intptr_t(w));
      return 1;
    }
    return AFXDialog::WindowProc(message, w, l);
  }
};

class ActionPanelsTest : public ::testing::Test {
 protected:
  // The pane and panel classes are registered before the host is created and any panel opens in
  // it. A failed assertion here skips the test body but not TearDown, which is why host may still
  // be null there.
  void SetUp() override {
    ASSERT_TRUE(h.Open(800, 600));
    h.Start(&frame);
    RegisterVeltraxPaneClasses();
    RegisterActionPanels();
    host = std::make_unique<PanelHost>(&frame);
    ASSERT_TRUE(host->CreateFromResource(kPanelHostLayout, &frame, false, -1));
    host->ShowWindow(5);
    h.Run();
  }
  void TearDown() override {
    // The action was created with a raw pointer to the host, so it goes first, then the host's
    // window and object, and the harness last.
    action.reset();
    if (host) host->DestroyWindow();
    host.reset();
    h.Close();
  }
  // A new action of the kind with the parameter text, its panel open.
  CTR_Core* Open(int kind, const char* parameters) {
    // The new action replaces the previous one, which is deleted here, so a test calls Closed
    // before it opens the next kind. The text is parsed before ShowPanel so that the controls open
    // on those values. The returned pointer is good only until the panel closes.
    action.reset(ACTION_BASE::Create(kind, host.get()));
    action->ParseParameters(parameters);
    CTR_Core* panel = action->ShowPanel();
    h.Run();
    return panel;
  }
  // Closing comes before formatting, so the text holds what the controls held at that moment.
  // Panel pointers taken earlier must not be used after this call.
  std::string Closed() {
    action->ClosePanel();
    return action->FormatParameters().c_str();
  }
  // Typing into a field as a person does: the field chosen, its text
  // selected and replaced.
  void TypeInto(CTR_Core* panel, int32_t id, const std::string& text) {
    // The cast gives null both for a missing pane and for one that is no edit field. A failed
    // assertion leaves only this helper; the calling test goes on to its own comparison.
    auto* edit = dynamic_cast<LEditText*>(panel->FindChildPane(id));
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(LCommander::SwitchTarget(edit));
    edit->SelectAll();
    h.Type(text);
    h.Run();
  }
  void Shot(const char* name) {
    UpdateAndPresent();
    // Pictures are written only when the variable names a folder; unset or empty, the panel is
    // merely drawn. Nothing is compared here.
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((std::filesystem::path(folder) / name).string());
  }
  // Members are destroyed in reverse order, so the harness outlives the frame, the host and the
  // action.
  AppHarness h;
  AFXMainFrameWnd frame;
  std::unique_ptr<PanelHost> host;
  std::unique_ptr<ACTION_BASE> action;
};

struct RoundTrip {
  // The parameters must be spelled exactly as FormatParameters writes them, with "30.00" and not
  // "30", because the comparison is by text.
  int kind;
  const char* parameters;
};

TEST_F(ActionPanelsTest, EveryKindsParametersComeBackUnchangedThroughItsControls) {
  // Scale and random appear twice, with equal and with unequal amounts, because equal ones open
  // with the second field linked to the first and unequal ones leave it free.
  const RoundTrip cases[] = {
      {akShift, "10 -20 1"},
      {akMirror, "1 1 0"},
      {akScale, "0.8 0.5 1 1 0"},
      {akScale, "0.75 0.75 0 2 1"},
      {akRotate, "30.00 0 3 100 -50"},
      {akRotate, "-90.00 1 1 0 0"},
      {akSlant, "12.00 1 2"},
      {akRemove, "0015"},
      {akReverseAll, "0001"},
      {akReverseAll, "0002"},
      {akWidth, "500 2 1"},
      {akBearing, "40 60 1 2 1 100 500 0 1"},
      {akAutoSpacing, "1 3"},
      {akBold, "30 -10 0 1 1"},
      {akCollege, "12 34"},
      {akShadow, "40 -30 12"},
      {ak3D, "-40 30 8"},
      {ak3DRotate, "0.500000 -0.250000"},
      {akGradient, "100 700 30 1 10"},
      {akRandom, "5 5"},
      {akRandom, "4 9"},
      {akEnvelope, "3 80 1"},
      {akOptimize, "3 7"},
      {akAdjust, "5 12 1 0 1"},
      {akBlend, "30"},
      {akParallel, "10 20 1 0 1"},
      {akExpand, "40 30 100 0 0 0"},
      {akAddNodes, "50 1 0"},
      {akCleanup, "0 3"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " \"" << c.parameters << "\"");
    CTR_Core* panel = Open(c.kind, c.parameters);
    ASSERT_NE(panel, nullptr);
    // Taken with the panel open, so the first comparison covers parsing and opening, and the one
    // after Closed covers the way back through the controls.
    const std::string before = action->FormatParameters().c_str();
    EXPECT_EQ(before, c.parameters) << "the text reads as written";
    EXPECT_NE(panel->GetPane(), nullptr) << "built in the host";
    EXPECT_EQ(Closed(), before);
    EXPECT_EQ(action->panel, nullptr);
  }
  // Kinds without parameters have no panel.
  EXPECT_EQ(Open(akAutohint, ""), nullptr);
}

struct Typed {
  int kind;
  const char* parameters;
  int32_t field;
  const char* text;
  // The whole parameter text, so a case also fails when a field nobody typed into changes.
  const char* expected;
};

TEST_F(ActionPanelsTest, TypedValuesComeBackWithinTheKindsLimits) {
  // Scale fields are in percent and the text in factors: 150 gives 1.5, 33.3333 gives 0.33333 with
  // five decimals, and 200000 would be 2000 but stops at 1000. An angle of 45.7 loses its fraction
  // and is not rounded to 46. An expand angle of 400 stops at 360 and does not wrap to 40. The
  // rotate centre case uses mode 3 because its field is disabled otherwise.
  const Typed cases[] = {
      {akShift, "10 -20 1", 1435, "-123", "10 -123 1"},
      {akShift, "10 -20 1", 1434, "20000", "16000 -20 1"},
      {akScale, "0.8 0.5 1 1 0", 1419, "150", "1.5 0.5 1 1 0"},
      {akScale, "0.8 0.5 1 1 0", 1420, "33.3333", "0.8 0.33333 1 1 0"},
      {akScale, "0.8 0.5 1 1 0", 1419, "200000", "1000 0.5 1 1 0"},
      {akRotate, "30.00 1 0 0 0", 1411, "45.7", "45.00 1 0 0 0"},
      {akRotate, "30.00 1 0 0 0", 1411, "-5000", "-1000.00 1 0 0 0"},
      {akRotate, "30.00 1 3 0 0", 1415, "17000", "30.00 1 3 16000 0"},
      {akSlant, "10.00 0 1", 1424, "-20", "-20.00 0 1"},
      {akWidth, "600 0 0", 1442, "99999", "16000 0 0"},
      {akBearing, "50 50 0 0 0 0 0 0 1", 1444, "-20000", "-16000 50 0 0 0 0 0 0 1"},
      {akBold, "20 20 1 0 0", 1452, "5000", "1000 20 1 0 0"},
      {akCollege, "10 10", 1468, "-5", "10 0"},
      {akShadow, "50 -50 10", 1436, "4000", "50 -50 1000"},
      {akGradient, "100 700 30 0 10", 1474, "5000", "100 700 1000 0 10"},
      {akRandom, "5 7", 1419, "12", "12 7"},
      {akEnvelope, "3 100 0", 1500, "150", "3 150 0"},
      {akBlend, "50", 2068, "2000", "1000"},
      {akParallel, "10 20 2 1 0", 1471, "-3000", "-1000 20 2 1 0"},
      {akExpand, "40 0 100 0 0 0", 1002, "400", "40 360 100 0 0 0"},
      {akAddNodes, "100 0 1", 2218, "0", "1 0 1"},
      {akCleanup, "1 4", 2305, "9", "1 5"},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " field " << c.field << " \"" << c.text << "\"");
    CTR_Core* panel = Open(c.kind, c.parameters);
    ASSERT_NE(panel, nullptr);
    TypeInto(panel, c.field, c.text);
    EXPECT_EQ(Closed(), c.expected);
  }
}

TEST_F(ActionPanelsTest, ReturnEnterAndEscapeReachTheHostAndTabStillMovesTheFocus) {
  CTR_Core* panel = Open(akShift, "10 -20 0");
  ASSERT_NE(panel, nullptr);
  auto* first = dynamic_cast<LEditText*>(panel->FindChildPane(1434));
  auto* second = dynamic_cast<LEditText*>(panel->FindChildPane(1435));
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(LCommander::SwitchTarget(first));
  h.Key(48);  // Tab
  h.Run();
  EXPECT_EQ(LCommander::GetTarget(), second);
  // Mac virtual key codes: 36 is Return, 76 the keypad's Enter and 53 Escape.
  for (uint16_t key : {36, 76, 53}) {
    h.Key(key);
    h.Run();
  }
  // Both confirming keys send 1 and Escape sends 0; Tab has added nothing. The panel itself is
  // still open, and the line below closes it with its values unchanged.
  EXPECT_EQ(host->answers, (std::vector<intptr_t>{1, 1, 0}));
  EXPECT_EQ(Closed(), "10 -20 0");
}

TEST_F(ActionPanelsTest, ScaleWithEqualFactorsCopiesTheTypedXIntoY) {
  CTR_Core* panel = Open(akScale, "0.8 0.8 1 1 1");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetDlgItemValue(1421), 1) << "proportional";
  EXPECT_FALSE(panel->FindChildPane(1420)->IsEnabled());
  EXPECT_FALSE(panel->FindChildPane(1423)->IsEnabled());
  Shot("transform-panel-scale.png");
  // A decimal comma is accepted and shown as a point in the linked field. The panel's own x and y
  // hold percent, 12.5, while the action's text holds the factor, 0.125.
  TypeInto(panel, 1419, "12,5");
  EXPECT_STREQ(panel->GetDlgItemText(1420).c_str(), "12.5");
  auto* scale = dynamic_cast<CTR_Scale*>(panel);
  ASSERT_NE(scale, nullptr);
  EXPECT_DOUBLE_EQ(scale->x, 12.5);
  EXPECT_DOUBLE_EQ(scale->y, 12.5);
  EXPECT_EQ(Closed(), "0.125 0.125 1 1 1");
  // Unticked, the y field is the user's again.
  panel = Open(akScale, "0.8 0.8 1 1 1");
  panel->FindChildPane(1421)->SetValue(0);
  // The notification's number is the base plus the control's id. The test sends it itself after
  // setting the value, so that the panel reacts as it would to a click.
  panel->SendMessage(kMsgControlNotify + 1421, 1421, 0);
  EXPECT_TRUE(panel->FindChildPane(1420)->IsEnabled());
  TypeInto(panel, 1419, "50");
  // The last 1 survives the unticking, so that number does not store the link between the factors.
  EXPECT_EQ(Closed(), "0.5 0.8 1 1 1");
}

TEST_F(ActionPanelsTest, LinkedAndDependentControlsFollowTheirSwitches) {
  // Rotate: the centre point only for centre mode 3.
  CTR_Core* panel = Open(akRotate, "30.00 1 1 0 0");
  for (int32_t id : {1415, 1416, 1410, 1417}) EXPECT_FALSE(panel->FindChildPane(id)->IsEnabled()) << id;
  // The control counts from 1 and the parameter from 0, so value 4 is centre mode 3, as the text
  // below shows.
  panel->FindChildPane(1418)->SetValue(4);
  panel->SendMessage(kMsgControlNotify + 1418, 1418, 0);
  for (int32_t id : {1415, 1416, 1410, 1417}) EXPECT_TRUE(panel->FindChildPane(id)->IsEnabled()) << id;
  Shot("transform-panel-rotate.png");
  TypeInto(panel, 1416, "-40");
  EXPECT_EQ(Closed(), "30.00 1 3 0 -40");
  // Random linked: the horizontal amount is copied as typed.
  panel = Open(akRandom, "5 5");
  EXPECT_FALSE(panel->FindChildPane(1420)->IsEnabled());
  TypeInto(panel, 1419, "9");
  EXPECT_STREQ(panel->GetDlgItemText(1420).c_str(), "9");
  EXPECT_EQ(Closed(), "9 9");
  // Bearings: the heights only while measuring.
  panel = Open(akBearing, "50 50 0 0 0 0 0 0 1");
  EXPECT_FALSE(panel->FindChildPane(1446)->IsEnabled());
  panel->FindChildPane(1723)->SetValue(1);
  panel->SendMessage(kMsgControlNotify + 1723, 1723, 0);
  EXPECT_TRUE(panel->FindChildPane(1447)->IsEnabled());
  // The result is not needed; the call only closes the panel before the next Open replaces its
  // action.
  Closed();
  // Parallel with one distance: the y field is off but still read.
  panel = Open(akParallel, "10 20 2 1 0");
  EXPECT_FALSE(panel->FindChildPane(1472)->IsEnabled());
  // Unlike linked scale or random amounts, the disabled field is not overwritten with the first
  // one: 20 stays beside 10.
  EXPECT_EQ(Closed(), "10 20 2 1 0");
}

TEST_F(ActionPanelsTest, ChoicesShowTheActionsValues) {
  // Reverse: the PostScript direction is the first button.
  CTR_Core* panel = Open(akReverseAll, "0002");
  EXPECT_EQ(panel->GetDlgItemValue(1546), 1);
  EXPECT_EQ(panel->GetDlgItemValue(1548), 0);
  // A radio chosen shows alone and maps back.
  panel->FindChildPane(1548)->SetValue(1);
  // Setting 1548 alone does not finish the choice; after this message 1546 must be off, and the
  // text becomes 0000.
  panel->SendMessage(kMsgControlNotify + 1548, 1548, 0);
  EXPECT_EQ(panel->GetDlgItemValue(1546), 0);
  EXPECT_EQ(Closed(), "0000");
  // Adjust with parts 5: the left side bearing and the advance width.
  panel = Open(akAdjust, "5 12 0 0 1");
  auto* adjust = dynamic_cast<CTR_Adjust*>(panel);
  ASSERT_NE(adjust, nullptr);
  ASSERT_EQ(adjust->rows.GetCount(), 4);
  // The first parameter is a set of bits, one for each row: 5 is 1 + 4, so rows 0 and 2 are
  // ticked. Ticking row 3 adds 8 and makes 13, written in hexadecimal as d.
  EXPECT_EQ(adjust->rows.GetCheck(0), 1);
  EXPECT_EQ(adjust->rows.GetCheck(1), 0);
  EXPECT_EQ(adjust->rows.GetCheck(2), 1);
  adjust->rows.SetCheck(3, 1);
  EXPECT_EQ(Closed(), "d 12 0 0 1");
  // The envelope opens on the action's preset, and a chosen cell is read.
  panel = Open(akEnvelope, "6 100 0");
  auto* warp = dynamic_cast<CTR_Warp*>(panel);
  ASSERT_NE(warp, nullptr);
  EXPECT_EQ(warp->presets.GetSelected(), 6);
  Shot("transform-panel-envelope.png");
  EXPECT_EQ(Closed(), "6 100 0") << "confirming keeps the preset";
  panel = Open(akEnvelope, "6 100 0");
  // No notification follows, so the new preset can reach the text only if closing reads the
  // selection.
  dynamic_cast<CTR_Warp*>(panel)->presets.SetSelected(2);
  EXPECT_EQ(Closed(), "2 100 0");
}

TEST_F(ActionPanelsTest, TheCornerControlStaysInTheTopRightCorner) {
  CTR_Core* panel = Open(akShift, "0 0 0");
  LPane* corner = panel->FindChildPane(1621);
  ASSERT_NE(corner, nullptr);
  // WM_SIZE carries the width in the low word and the height in the high word, here 300 by 200.
  // The control must land at 280, 20 in from the right edge, and 4 from the top.
  panel->SendMessage(WM_SIZE, 0, LPARAM(300) | (LPARAM(200) << 16));
  EXPECT_EQ(corner->GetFrameLocationInSuper().h, 280);
  EXPECT_EQ(corner->GetFrameLocationInSuper().v, 4);
  Closed();
}

TEST_F(ActionPanelsTest, DescriptionsReadAnOpenPanel) {
  CTR_Core* panel = Open(akShift, "10 -20 0");
  TypeInto(panel, 1434, "77");
  // Read before the panel closes: the action was parsed with 10, so 77 can come only from the
  // typed field.
  const std::string description = action->GetDescription().c_str();
  EXPECT_NE(description.find("77"), std::string::npos) << description;
  Closed();
}

}  // namespace
