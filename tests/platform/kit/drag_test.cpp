// Drags between panes of two headless windows: flavours and promised data
// reach the pane that accepts them, areas hear the drag enter and leave,
// and a drop where nobody accepts is no drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/l_drag_and_drop.h"
#include "platform/kit/l_window.h"
#include "support/pane_points.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

// Each test queues a whole mouse gesture, then calls DoDrag, which plays out the queued moves and
// the release before it returns. The drag task puts flavours on the drag; the drop area, tied to a
// pane of window B, decides whether it accepts each item, logs enters and leaves, and pulls the
// data out. The drop area has to exist before DoDrag runs, and the results are read from both ends
// afterwards.
constexpr FlavorType kText = FourCC("TEXT");
constexpr FlavorType kLater = FourCC("prom");

struct TextDrop : LDragAndDrop {
  std::vector<std::string> received;
  std::vector<std::string> events;
  using LDragAndDrop::LDragAndDrop;
  // Only the text flavour counts here, so an item carrying nothing but the promised one would be
  // refused.
  bool ItemIsAcceptable(DragReference drag, ItemReference item) override {
    FlavorFlags flags;
    return GetFlavorFlags(drag, item, kText, &flags) == noErr;
  }
  void EnterDropArea(DragReference drag, bool left) override {
    events.push_back(left ? "enter from outside" : "enter");
    LDragAndDrop::EnterDropArea(drag, left);
  }
  void LeaveDropArea(DragReference drag) override {
    events.push_back("leave");
    LDragAndDrop::LeaveDropArea(drag);
  }
  void ReceiveDragItem(DragReference drag, DragAttributes, ItemReference item, Rect&) override {
    // Item 1 has no promised flavour, so it adds one string; item 2 adds its text and then the
    // promised data.
    for (FlavorType type : {kText, kLater}) {
      Size size = 0;
      // For a promised flavour, asking the size already calls for the data, so this can fail even
      // when the flavour is listed.
      if (GetFlavorDataSize(drag, item, type, &size) != noErr) continue;
      std::string data(size_t(size), '\0');
      GetFlavorData(drag, item, type, data.data(), &size, 0);
      received.push_back(data);
    }
  }
};

// Two items: text, and a promise that the send procedure keeps.
class TwoItemTask : public LDragTask {
 public:
  using LDragTask::LDragTask;
  int sends = 0;

 protected:
  void AddFlavors(DragReference drag) override {
    AddDragItemFlavor(drag, 1, kText, "one", 3, 0);
    AddDragItemFlavor(drag, 2, kText, "two", 3, 0);
    // Null data with size 0 makes the flavour a promise. Item 2 also carries text, which is what
    // gets it accepted.
    AddDragItemFlavor(drag, 2, kLater, nullptr, 0, flavorNotSaved);
    // The task passes itself as refCon, so it must outlive any request for the promised data.
    SetDragSendProc(drag, Send, this);
    AddRectDragItem(1, Rect{0, 0, 10, 10});
  }

 private:
  static OSErr Send(FlavorType type, void* refCon, DragItemRef item, DragRef drag) {
    ++static_cast<TwoItemTask*>(refCon)->sends;
    return SetDragItemFlavorData(drag, item, type, "kept", 4, 0);
  }
};

class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    app_ = new LCommander(nullptr);
    // Rect order is top, left, bottom, right: A spans 20 to 300 across and B 330 to 610, so the
    // windows never overlap.
    a_ = new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{60, 20, 260, 300}, "A", app_);
    b_ = new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{60, 330, 260, 610}, "B", app_);
    SPaneInfo info;
    info.width = 100;
    info.height = 60;
    info.left = 20;
    info.top = 20;
    info.superView = a_;
    source_ = new LPane(info);
    info.superView = b_;
    target_ = new LPane(info);
    // The target pane covers rows 20 to 80 of B and this one 100 to 160, so a point hits only one
    // of them.
    info.top = 100;
    other_ = new LPane(info);
    a_->Show();
    b_->Show();
    h_.Run();
  }
  void TearDown() override {
    // The panes go with their windows, and the windows go before the commander above them.
    delete a_;
    delete b_;
    delete app_;
    ResetDragManager();
    h_.Close();
  }
  static Point Global(LPane* pane, int dx, int dy) { return PaneGlobalPoint(pane, dx, dy); }
  // Queues a drag from the source to `to` and takes the mouse-down.
  EventRecord Drag(Point to, uint32_t modifiers = 0) {
    Point from = Global(source_, 10, 10);
    // The full gesture is queued up front because DoDrag does not return until the drag ends,
    // leaving the test no chance to post events meanwhile.
    h_.Mouse(InputEvent::kMouseDown, from.h, from.v, 1, modifiers);
    h_.Mouse(InputEvent::kMouseMove, from.h + 30, from.v + 5, 1, modifiers);
    h_.Mouse(InputEvent::kMouseMove, to.h, to.v, 1, modifiers);
    h_.Mouse(InputEvent::kMouseUp, to.h, to.v, 1, modifiers);
    EventTypeSpec down{kEventClassMouse, kEventMouseDown};
    EventRef e = nullptr;
    EventRecord record;
    // Asking for mouse-downs alone leaves the moves and the release in the queue for DoDrag.
    EXPECT_EQ(ReceiveNextEvent(1, &down, kEventDurationNoWait, true, &e), noErr);
    ConvertEventRefToEventRecord(e, &record);
    ReleaseEvent(e);
    return record;
  }

  WindowHarness h_;
  LCommander* app_ = nullptr;
  LWindow *a_ = nullptr, *b_ = nullptr;
  LPane *source_ = nullptr, *target_ = nullptr, *other_ = nullptr;
};

TEST_F(DragTest, ItemsReachThePaneThatAcceptsThem) {
  TextDrop drop(b_->GetMacWindow(), target_);
  TwoItemTask task(Drag(Global(target_, 50, 30), vx::display::kOptionKey));
  EXPECT_EQ(task.DoDrag(), noErr);
  EXPECT_TRUE(task.WasDropped());
  EXPECT_EQ(drop.received, (std::vector<std::string>{"one", "two", "kept"}));
  // The size request and the data request together cost one call of the send procedure.
  EXPECT_EQ(task.sends, 1);
  EXPECT_EQ(drop.events, (std::vector<std::string>{"enter from outside", "leave"}));
  EXPECT_FALSE(drop.IsHilited());
  SInt16 now = 0, down = 0, up = 0;
  GetDragModifiers(task.GetDragReference(), &now, &down, &up);
  EXPECT_TRUE(down & vx::display::kOptionKey);  // a copy
  DragAttributes attributes = 0;
  GetDragAttributes(task.GetDragReference(), &attributes);
  EXPECT_TRUE(attributes & kDragHasLeftSenderWindow);
}

// The items' outline follows the mouse over every window and is gone after
// the drop.
TEST_F(DragTest, TheOutlineFollowsTheMouseAndIsGoneAfterTheDrop) {
  TextDrop drop(b_->GetMacWindow(), target_);
  const Point from = Global(source_, 10, 10), to = Global(target_, 50, 30);
  // The source pane's frame in global coordinates, where the drag begins.
  const Rect item{int16_t(from.v - 10), int16_t(from.h - 10), int16_t(from.v + 50), int16_t(from.h + 90)};
  struct Probe {
    WindowHarness* h;
    Point edge, inside;
    uint32_t edgePixel = 0, insidePixel = 0;
  } probe{&h_, {}, {}};
  // A pixel of the moved outline's top edge that the checkerboard inverts,
  // and one inside it.
  probe.edge = Point{int16_t(to.v - 10), int16_t(to.h - 10 + ((to.v + to.h) & 1))};
  probe.inside = Point{int16_t(to.v + 5), int16_t(to.h)};
  auto sample = +[](DragTrackingMessage message, WindowRef, void* refCon, DragRef) -> OSErr {
    auto* p = static_cast<Probe*>(refCon);
    if (message == kDragTrackingInWindow) {
      // Each message inside the window overwrites the sample, so the last position's pixels
      // remain.
      p->edgePixel = p->h->backend.PresentedAt(p->edge.h, p->edge.v);
      p->insidePixel = p->h->backend.PresentedAt(p->inside.h, p->inside.v);
    }
    return noErr;
  };
  ASSERT_EQ(InstallTrackingHandler(sample, b_->GetMacWindow(), &probe), noErr);
  LDragTask task(Drag(to), item, 1, kText, "x", 1, 0);
  EXPECT_EQ(task.DoDrag(), noErr);
  EXPECT_EQ(drop.received, (std::vector<std::string>{"x"}));
  h_.Run();
  EXPECT_TRUE(h_.backend.GetScreen().Overlay().IsEmpty());
  // The XOR flips the three colour bytes and leaves the top byte alone.
  EXPECT_EQ(probe.edgePixel, h_.backend.PresentedAt(probe.edge.h, probe.edge.v) ^ 0x00FFFFFFu);
  EXPECT_EQ(probe.insidePixel, h_.backend.PresentedAt(probe.inside.h, probe.inside.v));
}

TEST_F(DragTest, ADropOutsideEveryAcceptingAreaIsNoDrop) {
  TextDrop drop(b_->GetMacWindow(), target_);
  // A pane that takes only another flavour refuses the text.
  struct Picky : LDragAndDrop {
    using LDragAndDrop::LDragAndDrop;
    bool ItemIsAcceptable(DragReference drag, ItemReference item) override {
      FlavorFlags flags;
      return GetFlavorFlags(drag, item, FourCC("PICT"), &flags) == noErr;
    }
  } picky(b_->GetMacWindow(), other_);
  LDragTask onPicky(Drag(Global(other_, 10, 10)), Rect{0, 0, 5, 5}, 1, kText, "x", 1, 0);
  EXPECT_EQ(onPicky.DoDrag(), userCanceledErr);
  // Point takes v first: row 400 lies below both windows, which end at 260.
  LDragTask nowhere(Drag(Point{400, 20}), Rect{0, 0, 5, 5}, 1, kText, "x", 1, 0);
  EXPECT_EQ(nowhere.DoDrag(), userCanceledErr);
  EXPECT_TRUE(drop.received.empty());
  // Promised data nobody can supply fails cleanly.
  DragRef d = nullptr;
  NewDrag(&d);
  AddDragItemFlavor(d, 1, kLater, nullptr, 0, 0);
  Size size = 0;
  // This drag has no send procedure, so the promise cannot be kept.
  EXPECT_EQ(GetFlavorDataSize(d, 1, kLater, &size), cantGetFlavorErr);
  // An unkept promise still occupies its type on the item.
  EXPECT_EQ(AddDragItemFlavor(d, 1, kLater, nullptr, 0, 0), duplicateFlavorErr);
  DisposeDrag(d);
}

}  // namespace
