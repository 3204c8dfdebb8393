// Drop targets of hosts: a host made with style bit 0x10 (and the button
// and edit wrappers with it) takes files dropped on its pane as one
// open-documents message; a host without one, text, and records that are
// no whole file record are refused or left out; the drop target goes with
// its host.
#include "framework/drag_drop_mixin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/buttons/control_wrappers.h"
#include "controls/text/edit_wrappers.h"
#include "framework/windows.h"
#include "support/app_harness.h"
#include "support/file_host.h"
#include "support/pane_points.h"

namespace {

using Kind = vx::display::InputEvent::Kind;

std::vector<uint8_t> FileRecord(const std::string& path) {
  HFSFlavor file;
  file.fileSpec.path = path;
  return FlattenHFSFlavor(file);
}

class DropTargetTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    window_ = new AFXWindow(&frame);
    ASSERT_EQ(window_->CreateWindow("drops", 0x10000000u, Rect{100, 100, 400, 600}, &frame, 71), 1);
    with_ = new FileHost(window_);
    without_ = new FileHost(window_);
    ASSERT_EQ(with_->Create(0x10000010u, Rect{40, 20, 140, 200}, window_, 5), 1);
    ASSERT_EQ(without_->Create(0x10000000u, Rect{40, 240, 140, 420}, window_, 6), 1);
    h.Run();
  }
  void TearDown() override {
    for (FileHost* host : {with_, without_}) {
      if (!host) continue;
      host->DestroyWindow();
      delete host;
    }
    window_->DestroyWindow();
    delete window_;
    ResetDragManager();
    MainFrameTest::TearDown();
  }
  // Drags one item of one flavour from the desktop to `to`; the result of
  // the drag.
  OSErr DragTo(Point to, FlavorType flavor, const std::vector<uint8_t>& data) {
    const EventRecord record = QueueDrag(Point{700, 900}, to);
    LDragTask task(record, Rect{690, 890, 710, 910}, 1, flavor, data.data(), Size(data.size()), 0);
    OSErr err = task.DoDrag();
    h.Run();
    return err;
  }
  Point In(AFXHost* host) { return PaneGlobalPoint(host->GetPane(), 30, 30); }
  // Queues a press at `from`, moves to `to` and a release there, and takes
  // the press back out as the record a drag starts from.
  EventRecord QueueDrag(Point from, Point to) {
    h.Mouse(Kind::kMouseDown, from.h, from.v);
    h.Mouse(Kind::kMouseMove, from.h - 40, from.v - 20);
    h.Mouse(Kind::kMouseMove, to.h, to.v);
    h.Mouse(Kind::kMouseUp, to.h, to.v);
    const EventTypeSpec down{kEventClassMouse, kEventMouseDown};
    EventRef e = nullptr;
    EXPECT_EQ(ReceiveNextEvent(1, &down, kEventDurationNoWait, true, &e), noErr);
    EventRecord record{};
    ConvertEventRefToEventRecord(e, &record);
    ReleaseEvent(e);
    return record;
  }

  AFXWindow* window_ = nullptr;
  FileHost* with_ = nullptr;
  FileHost* without_ = nullptr;
};

TEST_F(DropTargetTest, AFileDroppedOnAHostWithADropTargetReachesItAndNoOtherHost) {
  ASSERT_NE(with_->GetDropTarget(), nullptr);
  EXPECT_EQ(without_->GetDropTarget(), nullptr);
  CDragDropMixIn* first = with_->GetDropTarget();
  with_->EnableDropTarget();
  EXPECT_EQ(with_->GetDropTarget(), first);  // made once

  EXPECT_EQ(DragTo(In(with_), kDragFlavorTypeHFS, FileRecord("/tmp/dropped font.otf")), noErr);
  EXPECT_EQ(with_->paths, std::vector<std::string>{"/tmp/dropped font.otf"});
  EXPECT_EQ(DragTo(In(without_), kDragFlavorTypeHFS, FileRecord("/tmp/other.otf")), userCanceledErr);
  EXPECT_TRUE(without_->paths.empty());
  EXPECT_EQ(with_->paths.size(), 1u);
  // A host that does not take the files makes the drop fail.
  with_->answer = 0;
  EXPECT_EQ(DragTo(In(with_), kDragFlavorTypeHFS, FileRecord("/tmp/refused.otf")), userCanceledErr);
  EXPECT_EQ(with_->paths.size(), 2u);
  h.Finish();
}

TEST_F(DropTargetTest, TextAndRecordsThatAreNoWholeFileRecordGiveTheHostNothing) {
  const std::string text = "/tmp/a.otf";
  EXPECT_EQ(DragTo(In(with_), FourCC("TEXT"), std::vector<uint8_t>(text.begin(), text.end())), userCanceledErr);
  std::vector<uint8_t> relative = FileRecord("fonts/a.otf");
  std::vector<uint8_t> cut = FileRecord("/tmp/a.otf");
  cut.resize(6);
  std::vector<uint8_t> badUtf8 = FileRecord("/tmp/\xC3");
  for (const auto* data : {&relative, &cut, &badUtf8})
    EXPECT_EQ(DragTo(In(with_), kDragFlavorTypeHFS, *data), userCanceledErr);
  EXPECT_TRUE(with_->paths.empty());
  h.Finish();
}

// A bare pane's mix-in that drags item 0x1234 of source 77 and records
// what it receives and how its own drags end.
class ItemMixIn : public CDragDropMixIn {
 public:
  using CDragDropMixIn::CDragDropMixIn;
  uint32_t GetDragItemData(const EventRecord&) override { return 0x1234; }
  uint32_t GetDragSourceID() override { return 77; }
  OSErr ReceiveOwnItem(uint32_t itemData, bool) override {
    received.push_back(itemData);
    source = GetDropSourceID();
    return noErr;
  }
  void DragFinished(Point, bool wasDropped) override { finished.push_back(wasDropped); }
  std::vector<uint32_t> received;
  uint32_t source = 0;
  std::vector<bool> finished;
};

TEST_F(DropTargetTest, APanesOwnDragCarriesItsItemAndSourceToAnotherPane) {
  ItemMixIn from(with_->GetPane()), to(without_->GetPane());
  // Drags from the first pane to `end` and lets go there.
  auto dragTo = [&](Point end) {
    from.StartDrag(QueueDrag(In(with_), end));
    EXPECT_EQ(from.GetDragReference(), nullptr);
    h.Run();
  };
  dragTo(In(without_));
  EXPECT_EQ(to.received, std::vector<uint32_t>{0x1234});
  EXPECT_EQ(to.source, 77u);
  EXPECT_EQ(CDragDropMixIn::GetDropTargetPane(), without_->GetPane());
  // Dropped where nothing takes it: finished, not dropped.
  dragTo(Point{700, 900});
  EXPECT_EQ(to.received.size(), 1u);
  EXPECT_EQ(from.finished, (std::vector<bool>{true, false}));
  // Drags never reach a desktop folder.
  FSSpec folder;
  bool trash = true;
  EXPECT_EQ(DragGetDropFolder(nullptr, &folder, &trash), paramErr);
  EXPECT_FALSE(trash);
  h.Finish();
}

TEST_F(DropTargetTest, TheDropTargetGoesWithItsHostAndTheWrappersMakeOneForStyleBit0x10) {
  with_->DestroyWindow();
  EXPECT_EQ(with_->GetDropTarget(), nullptr);
  const Point where{int16_t(100 + 40 + 30), int16_t(100 + 20 + 30)};  // where its pane was
  EXPECT_EQ(DragTo(where, kDragFlavorTypeHFS, FileRecord("/tmp/a.otf")), userCanceledErr);
  delete with_;
  with_ = nullptr;

  CButton button, plain;
  CMenuButton menu;
  CEdit edit;
  ASSERT_TRUE(button.Create("B", 0x10000010u, Rect{160, 20, 180, 100}, window_, 11));
  ASSERT_TRUE(plain.Create("P", 0x10000000u, Rect{160, 120, 180, 200}, window_, 12));
  ASSERT_TRUE(menu.Create("M", 0x10000010u, Rect{190, 20, 210, 100}, window_, 13));
  ASSERT_TRUE(edit.Create(nullptr, "e", 0x10000010u, Rect{220, 20, 240, 200}, window_, 14));
  EXPECT_NE(button.GetDropTarget(), nullptr);
  EXPECT_EQ(plain.GetDropTarget(), nullptr);
  EXPECT_NE(menu.GetDropTarget(), nullptr);
  EXPECT_NE(edit.GetDropTarget(), nullptr);
  h.Finish();
}

}  // namespace
