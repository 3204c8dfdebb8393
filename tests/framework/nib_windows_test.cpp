// Windows and panes by number over the layout files, the kit classes of
// control kinds, and the full-screen calls this platform lacks.
#include "framework/nib_windows.h"

#include <gtest/gtest.h>

#include "platform/exception.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"

namespace {

// Packs four characters with the first in the high byte, so "push" gives 0x70757368. The uint8_t
// casts keep a character above 0x7F from sign-extending over the other bytes.
OSType Code(const char* s) {
  return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) | (OSType(uint8_t(s[2])) << 8) | uint8_t(s[3]);
}

class NibWindows : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but gtest still runs TearDown, so Close also follows
  // an Open that failed.
  void SetUp() override { ASSERT_TRUE(h.Open(800, 600)); }
  void TearDown() override { h.Close(); }
  AppHarness h;
};

TEST_F(NibWindows, NumbersAreServedByLayoutsAndUnknownOnesThrowNilP) {
  std::string nib;
  EXPECT_FALSE(LookupNibName(20000, &nib));  // the nib map is empty
  LWindow* window = CreateWindowByID(20000, nullptr);
  ASSERT_NE(window, nullptr);
  // The casts check class as well as number: a missing pane and a pane of another class both give
  // null.
  EXPECT_NE(dynamic_cast<LEditText*>(window->FindPaneByID(3)), nullptr);
  EXPECT_NE(dynamic_cast<LPopupButton*>(window->FindPaneByID(4)), nullptr);
  delete window;
  try {
    CreateWindowByID(4321, nullptr);
    FAIL() << "no layout 4321";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0x6E696C50);
  }
  // A bare host for the panes, 400 high and 500 wide, as Rect runs top, left, bottom, right.
  LWindow view(kDocumentWindowClass, kWindowNoAttributes, Rect{100, 100, 500, 600}, "panes", nullptr);
  EXPECT_THROW(CreatePaneByID(4321, &view, nullptr), LException);
  LPane* first = CreatePaneByID(20000, &view, &view);
  ASSERT_NE(first, nullptr);
  // Finding 900 from the view shows that the created panes were attached beneath it.
  EXPECT_NE(view.FindPaneByID(900), nullptr);
}

TEST(NibKinds, ControlKindsMapToKitClassesAndFullScreenIsMissing) {
  const struct {
    const char* kind;
    const char* kit;
  } cases[] = {{"eutx", "CCET"}, {"stxt", "stxt"}, {"push", "push"}, {"cbox", "chbx"}, {"rdio", "rdbt"},
               {"sepa", "sepl"}, {"bevl", "bbut"}, {"popb", "popb"}, {"slid", "????"}};
  for (const auto& c : cases) EXPECT_EQ(GetKitClassForKind(Code(c.kind)), Code(c.kit)) << c.kind;
  EXPECT_EQ(ToggleWindowFullScreen(nullptr), -50);
  EXPECT_EQ(ToggleWindowFullScreen(nullptr), -50);  // tried again, still missing
  EXPECT_FALSE(IsWindowFullScreen(nullptr));
}

}  // namespace
