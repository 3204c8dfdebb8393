// Hosts without a loop: the default window procedure and the command
// message, state-query records, notifications to the parent, child items by
// ID (present and missing), texts cut on character boundaries, numbers in
// fields, mouse messages, capture and timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/message_source.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_view.h"

namespace {

struct SeenMessage {
  uint32_t message;
  WPARAM w;
  LPARAM l;
};

class RecordingHost : public AFXHost {
 public:
  using AFXHost::AFXHost;
  std::vector<SeenMessage> seen;
  LRESULT answer = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    seen.push_back({message, w, l});
    if (message == WM_COMMAND || message == WM_CONTROLNOTIFY || message == WM_CLOSE || message == WM_DESTROY)
      return AFXHost::WindowProc(message, w, l);
    return answer;
  }
  bool Saw(uint32_t message) const {
    for (const SeenMessage& s : seen)
      if (s.message == message) return true;
    return false;
  }
};

class HostTest : public ::testing::Test {
 protected:
  void TearDown() override { AfxResetHostGlobals(); }
};

TEST_F(HostTest, OnCommandSendsTheExecutionMessageOfSixteenBitIdsOnly) {
  RecordingHost host;
  host.SendMessage(WM_COMMAND, 0xFFFF, 7);
  host.SendMessage(WM_COMMAND, 0x10000, 7);
  ASSERT_EQ(host.seen.size(), 4u);
  EXPECT_EQ(host.seen[1].message, 0xC000FFFFu);
  EXPECT_EQ(host.seen[1].w, 0xFFFF);
  EXPECT_EQ(host.seen[1].l, 7);
  EXPECT_EQ(host.seen[3].message, 0x10000u);
}

TEST_F(HostTest, UnhandledMessagesClearTheHandledFlagAndDetachedHostsGetNothing) {
  AFXHost host;
  EXPECT_EQ(host.SendMessage(0x90000400), 0);
  EXPECT_FALSE(host.Handled());
  EXPECT_EQ(host.SendMessage(WM_SETCURSOR, 0, 0), 1);
  EXPECT_TRUE(host.Handled());
  host.SendMessage(WM_FINALDETACH);
  EXPECT_FALSE(host.IsAttached());
  RecordingHost parent;
  AFXHost child(&parent);
  child.SendMessage(WM_FINALDETACH);
  EXPECT_EQ(child.SendMessage(WM_CLOSE), 0);  // would destroy, but nothing runs
}

TEST_F(HostTest, CommandStateRecordsSetTheirFlagsMarksAndCutTexts) {
  bool enabled = true, usesMark = true;
  uint16_t mark = 5;
  unsigned char text[256] = {};
  CCmdUI ui(12, &enabled, &usesMark, &mark, text);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(usesMark);
  EXPECT_EQ(mark, 0);
  ui.Enable(true);
  ui.SetCheck(1);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(usesMark);
  EXPECT_EQ(mark, 18);
  ui.SetRadio(false);
  EXPECT_EQ(mark, 0);
  std::string longText(300, 'x');
  ui.SetText(longText.c_str());
  EXPECT_EQ(text[0], 254);
  ui.SetText(nullptr);
  EXPECT_EQ(text[0], 0);
}

TEST_F(HostTest, NotificationsToTheParentStopWhilePausedAndNeverRecurse) {
  RecordingHost parent;
  RecordingHost child(&parent);
  parent.answer = 1;
  EXPECT_EQ(child.SendToParent(0xE0010005, 0, 0), 1);
  parent.pauseCount = 1;
  EXPECT_EQ(child.SendToParent(0xE0010006, 0, 0), 0);
  parent.pauseCount = 0;
  RecordingHost owner;
  child.SetOwner(&owner);
  child.SendToParent(0xE0010007, 0, 0);
  EXPECT_TRUE(owner.Saw(0xE0010007));
  EXPECT_FALSE(parent.Saw(0xE0010007));
  EXPECT_FALSE(parent.Saw(0xE0010006));
  EXPECT_TRUE(AfxIdlePending());
}

TEST_F(HostTest, ReflectedNotificationsGoToTheControlThenToItsParentWithItsID) {
  RecordingHost parent;
  RecordingHost child(&parent);
  child.SetPaneID(42);
  child.ReflectNotify(0x123, 1, 2);
  ASSERT_EQ(child.seen.size(), 1u);
  EXPECT_EQ(child.seen[0].message, 0xD1230000u);
  ASSERT_EQ(parent.seen.size(), 1u);
  EXPECT_EQ(parent.seen[0].message, 0xD1230000u + 42);
  child.answer = 1;
  child.ReflectNotify(0x123, 1, 2);
  EXPECT_EQ(parent.seen.size(), 1u);
}

// A window of panes in a view, without a screen: the child-item calls.
class ItemsTest : public HostTest {
 protected:
  void SetUp() override {
    view = new LView;
    SPaneInfo info;
    info.paneID = 7;
    info.width = 80;
    info.height = 20;
    info.superView = view;
    edit = new LStaticText(info, 0, 0, 0, 0, "start");
    host.AttachPane(view, true);
  }
  RecordingHost host;
  LView* view = nullptr;
  LStaticText* edit = nullptr;
};

TEST_F(ItemsTest, NumbersInFieldsDropTrailingZerosAndAMissingItemIsLeftAlone) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{2.5, "2.5"}, {3.0, "3"}, {0, "0"}, {-12.125, "-12.125"}, {1e6, "1000000"}};
  for (const auto& c : cases) {
    host.SetDlgItemDouble(7, c.value);
    EXPECT_EQ(edit->GetText(), c.text);
    EXPECT_DOUBLE_EQ(host.GetDlgItemDouble(7), c.value);
  }
  edit->SetText("abc");
  EXPECT_EQ(host.GetDlgItemDouble(7), 0.0);

  // Every child-item call on an ID that names no pane answers 0 or an
  // empty text and changes nothing; only GetDlgItem throws.
  char buffer[16] = "unchanged";
  EXPECT_EQ(host.GetDlgItemText(99, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(host.GetDlgItemText(99).c_str(), "");
  host.SetDlgItemText(99, "x");
  host.SetDlgItemValue(99, 3);
  host.SetDlgItemDouble(99, 1.5);
  host.EnableDlgItem(99, false);
  host.ShowDlgItem(99, 0);
  EXPECT_EQ(host.GetDlgItemValue(99), 0);
  EXPECT_EQ(host.GetDlgItemDouble(99), 0.0);
  EXPECT_EQ(host.FindChildPane(99), nullptr);
  EXPECT_THROW(host.GetDlgItem(99), int32_t);
  AFXHost* wrapper = host.GetDlgItem(7);
  EXPECT_EQ(wrapper->GetPane(), edit);
  EXPECT_EQ(host.GetDlgItem(7), wrapper);  // one wrapper per pane
}

TEST_F(ItemsTest, WindowTextsAreCutToTheDescriptorOnACharacterBoundary) {
  AFXHost* item = host.GetDlgItem(7);
  // 254 ASCII bytes and a two-byte character: the character does not fit
  // in 255 bytes and goes whole.
  std::string text = std::string(254, 'a') + "\xC3\xA9" + "tail";
  item->SetWindowText(text.c_str());
  EXPECT_EQ(edit->GetText(), std::string(254, 'a'));
  // Three-byte characters ending exactly at 255 bytes stay.
  std::string euros;
  for (int i = 0; i < 86; ++i) euros += "\xE2\x82\xAC";
  item->SetWindowText(euros.c_str());
  EXPECT_EQ(edit->GetText().size(), 255u);
  item->SetWindowTextUTF8(text.c_str());
  EXPECT_EQ(edit->GetText(), text);  // the UTF-8 setter keeps the whole text
  char small[8];
  EXPECT_EQ(item->GetWindowText(small, sizeof small), 7);
  EXPECT_EQ(item->GetWindowTextUTF8(small, sizeof small), 0);  // does not fit: empty
  EXPECT_STREQ(small, "");
}

TEST_F(HostTest, MouseMessagesCarryTheButtonsDownBeforeAndSkipUnpressedReleases) {
  RecordingHost host;
  Point p{10, 20};
  host.OnMouseDown(false, 1, p, 0x1B00);
  host.OnMouseDown(true, 2, p, 0);
  ASSERT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(host.seen[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(host.seen[0].w, 0xB00);  // Control and Caps Lock dropped, no buttons yet
  EXPECT_EQ(host.seen[0].l, LPARAM(20 | (10 << 16)));
  EXPECT_EQ(host.seen[1].message, WM_RBUTTONDBLCLK);
  EXPECT_EQ(host.seen[1].w, 1);  // the left button was down before
  host.OnMouseUp(false, p, 0);
  host.OnMouseUp(true, p, 0);
  EXPECT_EQ(host.seen[2].message, WM_LBUTTONUP);
  EXPECT_EQ(host.seen[2].w, 3);
  EXPECT_EQ(host.seen[3].message, WM_RBUTTONUP);
  EXPECT_EQ(AfxMouseButtonState(), 0u);
  host.seen.clear();
  EXPECT_EQ(host.OnMouseUp(false, p, 0), 1);  // no press recorded: nothing sent
  EXPECT_TRUE(host.seen.empty());
  // A right release without its press gets a press first, and a left
  // release after it.
  host.OnMouseUp(true, p, 0);
  ASSERT_EQ(host.seen.size(), 3u);
  EXPECT_EQ(host.seen[0].message, WM_RBUTTONDOWN);
  EXPECT_EQ(host.seen[1].message, WM_RBUTTONUP);
  EXPECT_EQ(host.seen[2].message, WM_LBUTTONUP);
}

TEST_F(HostTest, TheCaptureHostIsTheLastSetAndGoesWithItsHost) {
  AFXHost a;
  EXPECT_EQ(AfxModifierKeyFlags(0x1F00), 0xB00u);
  EXPECT_EQ(AfxModifierKeyFlags(0x1400), 0u);
  {
    AFXHost b;
    a.SetCapture();
    AfxSetCurrentHost(&b);
    EXPECT_EQ(AFXHost::GetCapture(), &b);
    EXPECT_FALSE(a.HasCapture());
  }
  EXPECT_EQ(AFXHost::GetCapture(), nullptr);
}

TEST_F(HostTest, MouseOverReportsLeavingOneControlBeforeEnteringTheNext) {
  RecordingHost host;
  LView window;
  SPaneInfo info;
  info.superView = &window;
  info.paneID = 12;
  LPushButton first(info, 12, 0, 0, 1, "A");
  info.paneID = 13;
  LPushButton second(info, 13, 0, 0, 1, "B");
  // A control whose own ID is a four-character code reports its view's.
  info.paneID = 40;
  LView group(info, SViewInfo{});
  info.superView = &group;
  info.paneID = FourCC("abcd");
  LPushButton inner(info, 0, 0, 0, 1, "C");
  TrackMouseOverPane(&host, &first);
  TrackMouseOverPane(&host, &second);
  TrackMouseOverPane(&host, &inner);
  TrackMouseOverPane(&host, nullptr);
  std::vector<uint32_t> messages;
  for (const SeenMessage& s : host.seen) messages.push_back(s.message);
  EXPECT_EQ(messages, (std::vector<uint32_t>{0xDFF8000C, 0xDFF7000C, 0xDFF8000D, 0xDFF7000D, 0xDFF80028, 0xDFF70028}));
  ForgetMouseOverHost(&host);
}

}  // namespace
