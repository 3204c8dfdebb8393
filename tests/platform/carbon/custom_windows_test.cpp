// Custom window definitions (the frame, the hit test and the drawing come
// from the definition) and help tags, on the memory screen.
#include <gtest/gtest.h>

#include <vector>

#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/help_tags.h"
#include "platform/qd/shapes.h"
#include "support/window_harness.h"

namespace {

struct DefLog {
  std::vector<int16_t> messages;
  int32_t frame = 0;  // the frame's width around the content
};
// Global because the definition's parameters have no place for the caller's own data. Tests set
// the frame before creating a window, since the definition reads it on each call.
DefLog gLog;

// A definition with a frame of gLog.frame pixels all round, drawn red; the
// frame's top strip drags, the rest of the frame hits nothing.
long TestDef(int16_t, WindowRef window, int16_t message, long param) {
  gLog.messages.push_back(message);
  Rect content;
  GetWindowBounds(window, kWindowContentRgn, &content);
  const int16_t f = int16_t(gLog.frame);
  switch (message) {
    case kWindowMsgGetFeatures:
      return 0x40000012;
    case kWindowMsgGetRegion: {
      // For this message the parameter is a pointer to a record that names the region wanted and
      // holds the region to fill. Only the structure is widened: with a frame of 6, content {100,
      // 100, 160, 220} gives {94, 94, 166, 226}.
      auto* rec = reinterpret_cast<GetWindowRegionRec*>(param);
      Rect r = content;
      if (rec->regionCode == kWindowStructureRgn)
        r = Rect{int16_t(r.top - f), int16_t(r.left - f), int16_t(r.bottom + f), int16_t(r.right + f)};
      RectRgn(rec->winRgn, &r);
      return 0;
    }
    case kWindowMsgHitTest: {
      // The point is packed with v in the high half and h in the low half; the casts to 16 bits
      // bring back the sign of a negative coordinate.
      const int16_t v = int16_t(uint32_t(param) >> 16), h = int16_t(param & 0xFFFF);
      if (v >= content.top && v < content.bottom && h >= content.left && h < content.right) return wInContent;
      return v < content.top ? wInDrag : wNoHit;
    }
    case kWindowMsgDraw: {
      RGBColor red{0xFFFF, 0, 0};
      RGBForeColor(&red);
      // Drawing starts at the frame's top left corner, not at screen coordinates. A frame of 6
      // round the 60 by 120 content paints 72 by 132; the content is painted too.
      Rect all{0, 0, int16_t(content.bottom - content.top + 2 * f), int16_t(content.right - content.left + 2 * f)};
      PaintRect(&all);
      return 0;
    }
  }
  return 0;
}

class CustomWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    gLog = DefLog();
  }
  // The help tag switch outlives the window harness, so it is turned back on for the tests that
  // follow.
  void TearDown() override {
    HMHideTag();
    HMSetHelpTagsDisplayed(true);
    h_.Close();
  }
  WindowHarness h_;
};

TEST_F(CustomWindowsTest, TheDefinitionGivesFrameHitsAndDrawing) {
  WindowDefSpec def;
  def.u.defProc = TestDef;
  const Rect bounds{100, 100, 160, 220};
  // With a frame of 0 the structure and the content coincide; with 6 they must differ by that much
  // on each side.
  for (int32_t frame : {0, 6}) {
    SCOPED_TRACE(frame);
    gLog = DefLog();
    gLog.frame = frame;
    WindowRef w = nullptr;
    ASSERT_EQ(CreateCustomWindow(&def, kHelpWindowClass, 0, &bounds, &w), noErr);
    Rect structure, content;
    GetWindowBounds(w, kWindowStructureRgn, &structure);
    GetWindowBounds(w, kWindowContentRgn, &content);
    EXPECT_EQ(content.top, bounds.top) << "the content stays where it was asked";
    EXPECT_EQ(structure.top, bounds.top - frame);
    EXPECT_EQ(structure.right, bounds.right + frame);
    ShowWindow(w);
    UpdateAndPresent();
    WindowRef hit = nullptr;
    EXPECT_EQ(FindWindow(Point{110, 110}, &hit), inContent);
    EXPECT_EQ(hit, w);
    // Without a frame these points lie outside the window. Point takes v first, while PresentedAt
    // takes x first. The definition's wNoHit below the content comes back as inStructure, because
    // the point is still within the window.
    if (frame) {
      EXPECT_EQ(FindWindow(Point{int16_t(bounds.top - 2), 110}, &hit), inDrag);
      EXPECT_EQ(FindWindow(Point{int16_t(bounds.bottom + 2), 110}, &hit), inStructure);
      EXPECT_EQ(h_.backend.PresentedAt(bounds.left - 3, bounds.top + 10), 0xFFFF0000u) << "the frame it drew";
    }
    EXPECT_EQ(FindWindow(Point{int16_t(bounds.bottom + frame + 5), 110}, &hit), inDesk);
    // The clean-up message is sent on disposal, so the log can only be checked after this.
    DisposeWindow(w);
    EXPECT_EQ(gLog.messages.front(), kWindowMsgInitialize);
    EXPECT_EQ(gLog.messages.back(), kWindowMsgCleanUp);
  }
  EXPECT_EQ(CreateCustomWindow(nullptr, kHelpWindowClass, 0, &bounds, nullptr), paramErr);
}

TEST_F(CustomWindowsTest, HelpTagsShowBesideTheirRectangleOnTheScreen) {
  HMHelpContentRec tag;
  tag.absHotRect = Rect{100, 50, 120, 150};
  tag.content[kHMMinimumContentIndex].contentType = kHMCFStringContent;
  tag.content[kHMMinimumContentIndex].tagString = "The name has characters the encoding lacks";
  ASSERT_EQ(HMDisplayTag(&tag), noErr);
  WindowRef w = HMGetTagWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetWindowClass(w), WindowClass(kHelpWindowClass));
  Rect r;
  GetWindowBounds(w, kWindowStructureRgn, &r);
  // The hot rectangle ends at 120 and the tag starts two pixels lower, with its left edge lined
  // up.
  EXPECT_EQ(r.top, 122) << "below the hot rectangle";
  EXPECT_EQ(r.left, 50);
  UpdateAndPresent();
  EXPECT_EQ(h_.backend.PresentedAt(r.left + 2, r.top + 2), 0xFFFFFFC6u) << "the tag's yellow";

  // Near the screen's corner it moves back onto the screen; a new tag
  // replaces the old.
  tag.absHotRect = Rect{470, 600, 478, 639};
  ASSERT_EQ(HMDisplayTag(&tag), noErr);
  EXPECT_NE(HMGetTagWindow(), nullptr);
  GetWindowBounds(HMGetTagWindow(), kWindowStructureRgn, &r);
  EXPECT_LE(r.right, 640);
  EXPECT_LE(r.bottom, 480);
  // Counting the whole window list shows that the first tag's window is gone, not merely hidden.
  int windows = 0;
  for (WindowRef x = GetWindowList(); x; x = GetNextWindow(x)) ++windows;
  EXPECT_EQ(windows, 1);

  HMHideTag();
  EXPECT_EQ(HMGetTagWindow(), nullptr);
  // Switching tags off is no error for the caller: the call succeeds and shows nothing. Empty text
  // is refused even then, so the content is checked whether or not tags are shown.
  HMSetHelpTagsDisplayed(false);
  EXPECT_EQ(HMDisplayTag(&tag), noErr);
  EXPECT_EQ(HMGetTagWindow(), nullptr) << "switched off";
  tag.content[kHMMinimumContentIndex].tagString.clear();
  EXPECT_EQ(HMDisplayTag(&tag), paramErr);
}

}  // namespace
