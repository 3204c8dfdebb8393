// The kit's core: streams, broadcasters, attachments, the commander chain
// with undo, and panes in a window driven by injected input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_window.h"
#include "platform/qd/shapes.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

TEST(LStreamTest, BigEndianFieldsAndShortReads) {
  LHandleStream s;
  Rect r{1, 2, 300, 400};
  s << int16_t(-2) << uint32_t(0x01020304) << true << r << Point{7, 8};
  s.WritePStringText("Title");
  s.WriteLongText(std::string(300, 'x'));
  const auto& b = s.Bytes();
  ASSERT_GE(b.size(), 7u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 7), (std::vector<uint8_t>{0xFF, 0xFE, 1, 2, 3, 4, 1}));

  s.SetMarker(0);
  int16_t a;
  uint32_t u;
  bool flag;
  Rect back;
  Point p;
  s >> a >> u >> flag >> back >> p;
  EXPECT_EQ(a, -2);
  EXPECT_EQ(u, 0x01020304u);
  EXPECT_TRUE(flag);
  EXPECT_EQ(back.bottom, 300);
  EXPECT_EQ(back.right, 400);
  EXPECT_EQ(p.h, 8);
  EXPECT_EQ(s.ReadPStringText(), "Title");
  EXPECT_EQ(s.ReadLongText().size(), 300u);  // no 255-byte cut
  EXPECT_TRUE(s.AtEnd());

  // A read past the end throws and leaves the marker where it was.
  LHandleStream shortStream({0, 0, 0});
  int32_t n;
  try {
    shortStream >> n;
    FAIL() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), eofErr);
  }
  EXPECT_EQ(shortStream.GetMarker(), 0);
  LHandleStream lying({0x7F, 0xFF, 0xFF, 0xFF, 'a'});
  EXPECT_THROW(lying.ReadLongText(), LException);
}

struct Recorder : LListener {
  std::vector<MessageT> heard;
  LBroadcaster* removeFrom = nullptr;
  LListener* alsoRemove = nullptr;
  void ListenToMessage(MessageT message, void*) override {
    heard.push_back(message);
    if (removeFrom && alsoRemove) removeFrom->RemoveListener(alsoRemove);
  }
};

TEST(LBroadcasterTest, ListenersComeAndGoSafely) {
  Recorder a, b;
  {
    LBroadcaster caster;
    caster.AddListener(&a);
    caster.AddListener(&b);
    caster.AddListener(&a);  // once only
    a.removeFrom = &caster;
    a.alsoRemove = &b;  // a takes b away while the message goes round
    caster.BroadcastMessage(10);
    EXPECT_EQ(a.heard, (std::vector<MessageT>{10}));
    EXPECT_TRUE(b.heard.empty());
    caster.StopBroadcasting();
    caster.BroadcastMessage(11);
    EXPECT_EQ(a.heard.size(), 1u);
    caster.StartBroadcasting();
    a.alsoRemove = nullptr;
    {
      Recorder shortLived;
      caster.AddListener(&shortLived);
    }
    caster.BroadcastMessage(12);  // the dead listener left the list
    EXPECT_EQ(a.heard, (std::vector<MessageT>{10, 12}));
  }
  // The broadcaster's death was announced and forgotten by its listener.
  EXPECT_EQ(a.heard.back(), msg_BroadcasterDied);
  EXPECT_FALSE(a.HasBroadcaster(nullptr));
}

struct Stopper : LAttachment {
  int* runs;
  explicit Stopper(int* r, bool executeHost) : LAttachment(msg_Click, executeHost), runs(r) {}
  void ExecuteSelf(MessageT, void*) override { ++*runs; }
};

TEST(LAttachmentTest, AttachmentsRunFirstAndDieWithTheirHost) {
  int runs = 0;
  auto* host = new LAttachable;
  host->AddAttachment(new Stopper(&runs, true));
  EXPECT_TRUE(host->ExecuteAttachments(msg_Click, nullptr));
  EXPECT_TRUE(host->ExecuteAttachments(msg_KeyPress, nullptr));  // not its message
  auto* stopper = new Stopper(&runs, false);
  host->AddAttachment(stopper);
  EXPECT_FALSE(host->ExecuteAttachments(msg_Click, nullptr));
  EXPECT_EQ(runs, 3);
  delete stopper;  // leaves its host
  EXPECT_EQ(host->GetAttachments().size(), 1u);
  delete host;  // deletes the owned one (ASan would see a leak otherwise)
}

struct Cmd : LCommander {
  std::string name;
  std::vector<std::string>* log;
  CommandT handles = cmd_Nothing;
  Cmd(LCommander* super, std::string n, std::vector<std::string>* l) : LCommander(super), name(std::move(n)), log(l) {}
  bool ObeyCommand(CommandT command, void* ioParam) override {
    if (command == handles) {
      log->push_back(name + " obeys");
      return true;
    }
    return LCommander::ObeyCommand(command, ioParam);
  }
  void PutOnDuty(LCommander*) override { log->push_back(name + " on"); }
  void TakeOffDuty() override { log->push_back(name + " off"); }
};

struct Counter : LAction {
  int* value;
  explicit Counter(int* v) : LAction(7, false), value(v) {}
  void RedoSelf() override { ++*value; }
  void UndoSelf() override { --*value; }
};

TEST(LCommanderTest, TargetChainDutyCommandsAndUndo) {
  std::vector<std::string> log;
  {
    Cmd app(nullptr, "app", &log);
    Cmd w1(&app, "w1", &log), w2(&app, "w2", &log);
    Cmd f1(&w1, "f1", &log), f2(&w2, "f2", &log);
    ASSERT_EQ(LCommander::GetTopCommander(), &app);
    EXPECT_TRUE(LCommander::SwitchTarget(&f1));
    EXPECT_EQ(log, (std::vector<std::string>{"w1 on", "f1 on"}));
    log.clear();
    LCommander::SwitchTarget(&f2);
    EXPECT_EQ(log, (std::vector<std::string>{"f1 off", "w1 off", "w2 on", "f2 on"}));
    // Back to window 1: its field had the focus there.
    w1.RestoreTarget();
    EXPECT_TRUE(f1.IsTarget());
    EXPECT_FALSE(w2.IsOnDuty());

    // Commands go up the chain from the target.
    log.clear();
    w1.handles = cmd_Copy;
    EXPECT_TRUE(f1.ProcessCommand(cmd_Copy));
    EXPECT_FALSE(f1.ProcessCommand(cmd_Paste));
    EXPECT_EQ(log, (std::vector<std::string>{"w1 obeys"}));

    // Undo: the undoer on the application does a posted action, then
    // takes it back and does it again; the Undo item says which.
    auto* undoer = new LUndoer;
    app.AddAttachment(undoer);
    int value = 0;
    f1.PostAction(new Counter(&value));
    EXPECT_EQ(value, 1);
    bool enabled = false, mark = false;
    UInt16 markChar = 0;
    Str255 name;
    f1.ProcessCommandStatus(cmd_Undo, enabled, mark, markChar, name);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(PascalToString(name), "Undo");
    f1.ProcessCommand(cmd_Undo);
    EXPECT_EQ(value, 0);
    f1.ProcessCommandStatus(cmd_Undo, enabled, mark, markChar, name);
    EXPECT_EQ(PascalToString(name), "Redo");
    f1.ProcessCommand(cmd_Undo);
    EXPECT_EQ(value, 1);
    f1.PostAction(nullptr);  // closes it
    f1.ProcessCommandStatus(cmd_Undo, enabled, mark, markChar, name);
    EXPECT_FALSE(enabled);

    // Deleting the target hands the target to its super commander.
    {
      Cmd inner(&f1, "inner", &log);
      LCommander::SwitchTarget(&inner);
    }
    EXPECT_TRUE(f1.IsTarget());
  }
  EXPECT_EQ(LCommander::GetTopCommander(), nullptr);
}

// Redo brings back only what Undo took back, and a new action leaves
// nothing to redo; Undo keeps its toggle.
TEST(LCommanderTest, RedoDoesAgainWhatUndoTookBack) {
  {
    LCommander app(nullptr);
    auto* undoer = new LUndoer;
    app.AddAttachment(undoer);
    auto status = [&](CommandT command, std::string* text) {
      bool enabled = false, mark = false;
      UInt16 markChar = 0;
      Str255 name;
      name[0] = 0;
      app.ProcessCommandStatus(command, enabled, mark, markChar, name);
      if (text) *text = PascalToString(name);
      return enabled;
    };
    int first = 0, second = 0;
    EXPECT_FALSE(status(cmd_Redo, nullptr));  // nothing held
    app.PostAction(new Counter(&first));
    ASSERT_EQ(first, 1);
    std::string name;
    EXPECT_FALSE(status(cmd_Redo, nullptr));  // done: nothing to redo
    app.ProcessCommand(cmd_Redo);
    EXPECT_EQ(first, 1);

    app.ProcessCommand(cmd_Undo);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(status(cmd_Redo, &name));
    EXPECT_EQ(name, "Redo");
    app.ProcessCommand(cmd_Redo);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(status(cmd_Redo, nullptr));
    app.ProcessCommand(cmd_Redo);  // a second Redo changes nothing
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(status(cmd_Undo, &name));
    EXPECT_EQ(name, "Undo");

    // Undone, then a new action: the undone one is gone for good.
    app.ProcessCommand(cmd_Undo);
    ASSERT_EQ(first, 0);
    app.PostAction(new Counter(&second));
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(status(cmd_Redo, nullptr));
    app.ProcessCommand(cmd_Redo);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
  }
  EXPECT_EQ(LCommander::GetTopCommander(), nullptr);
}

// Panes in a headless window.
class KitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    app_ = new LCommander(nullptr);
    dispatcher_ = new LEventDispatcher;
  }
  void TearDown() override {
    delete dispatcher_;
    delete app_;
    h_.Close();
  }

  WindowHarness h_;
  vx::display::HeadlessBackend& backend_ = h_.backend;
  LCommander* app_ = nullptr;
  LEventDispatcher* dispatcher_ = nullptr;
};

struct Swatch : LPane {
  RGBColor color;
  int clicks = 0;
  Swatch(const SPaneInfo& info, RGBColor c) : LPane(info), color(c) {}
  void DrawSelf() override {
    Rect r;
    CalcLocalFrameRect(r);
    RGBForeColor(&color);
    PaintRect(&r);
  }
  void ClickSelf(const SMouseDownEvent&) override { ++clicks; }
};

struct Field : LPane, LCommander {
  std::string typed;
  std::vector<int> keys;
  Field(const SPaneInfo& info, LCommander* super) : LPane(info), LCommander(super) {}
  bool HandleTextInput(const std::string& utf8) override {
    typed += utf8;
    return true;
  }
  bool HandleKeyPress(const EventRecord& e) override {
    keys.push_back(int(e.message & charCodeMask));
    return true;
  }
};

struct Heard : LListener {
  std::vector<std::pair<MessageT, int32_t>> got;
  void ListenToMessage(MessageT m, void* p) override { got.emplace_back(m, p ? *static_cast<int32_t*>(p) : 0); }
};

TEST_F(KitWindowTest, PanesDrawTakeClicksFollowBindingsAndKeys) {
  auto* window =
      new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{100, 100, 300, 400}, "Kit", app_);
  SPaneInfo info;
  info.superView = window;
  info.paneID = 1;
  info.width = 100;
  info.height = 50;
  info.left = 10;
  info.top = 10;
  info.bindings = {true, true, true, false};  // widens with the window
  auto* red = new Swatch(info, RGBColor{0xFFFF, 0, 0});
  info.paneID = 2;
  info.left = 200;
  info.bindings = {false, false, true, true};  // keeps to the bottom-right
  auto* blue = new Swatch(info, RGBColor{0, 0, 0xFFFF});
  info.paneID = 3;
  info.left = 10;
  info.top = 100;
  info.bindings = {};
  auto* field = new Field(info, window);
  info.paneID = 4;
  info.left = 150;
  auto* control = new LControl(info, FourCC("ctrl"), 0, 0, 5);
  Heard heard;
  control->AddListener(&heard);
  window->FinishCreate();
  window->Show();
  LCommander::SwitchTarget(field);
  UpdateAndPresent();
  EXPECT_EQ(backend_.PresentedAt(100 + 15, 100 + 15), 0xFFFF0000u);
  EXPECT_EQ(backend_.PresentedAt(100 + 205, 100 + 15), 0xFF0000FFu);
  EXPECT_EQ(window->FindPaneByID(2), blue);

  // Clicks reach the pane under the mouse; a hidden pane takes none.
  h_.Mouse(InputEvent::kMouseDown, 100 + 20, 100 + 20);
  h_.Mouse(InputEvent::kMouseUp, 100 + 20, 100 + 20);
  blue->Hide();
  h_.Mouse(InputEvent::kMouseDown, 100 + 205, 100 + 20);
  h_.Mouse(InputEvent::kMouseUp, 100 + 205, 100 + 20);
  h_.Run();
  EXPECT_EQ(red->clicks, 1);
  EXPECT_EQ(blue->clicks, 0);
  blue->Show();

  // A control broadcasts when released inside, not when dragged out.
  h_.Mouse(InputEvent::kMouseDown, 100 + 160, 100 + 110);
  h_.Mouse(InputEvent::kMouseUp, 100 + 161, 100 + 111);
  h_.Mouse(InputEvent::kMouseDown, 100 + 160, 100 + 110);
  h_.Mouse(InputEvent::kMouseMove, 100 + 400, 100 + 110);
  h_.Mouse(InputEvent::kMouseUp, 100 + 400, 100 + 110);
  h_.Run();
  control->SetValue(9);  // held to the maximum, broadcast with the new value
  control->SetValue(5);  // no change, no broadcast
  EXPECT_EQ(heard.got, (std::vector<std::pair<MessageT, int32_t>>{{FourCC("ctrl"), 0}, {FourCC("ctrl"), 5}}));

  // Typed text and keys go to the target field.
  h_.Type("h\xC3\xA9");
  h_.Key(0x30);  // Tab
  h_.Key(0x00);  // 'a' as a raw key: its text comes as text input
  h_.Run();
  EXPECT_EQ(field->typed, "h\xC3\xA9");
  EXPECT_EQ(field->keys, (std::vector<int>{0x09}));

  // Widening the window by 50 widens the red pane and moves the blue one.
  SizeWindow(window->GetMacWindow(), 350, 200, true);
  SDimension16 size;
  red->GetFrameSize(size);
  EXPECT_EQ(size.width, 150);
  SPoint32 at;
  blue->GetFrameLocation(at);
  EXPECT_EQ(at.h, 250);
  UpdateAndPresent();
  EXPECT_EQ(backend_.PresentedAt(100 + 255, 100 + 15), 0xFF0000FFu);

  // The close box deletes the kit window with its panes.
  Rect close;
  GetWindowBounds(window->GetMacWindow(), kWindowCloseBoxRgn, &close);
  WindowRef mac = window->GetMacWindow();
  h_.Mouse(InputEvent::kMouseDown, close.left + 3, close.top + 3);
  h_.Mouse(InputEvent::kMouseUp, close.left + 3, close.top + 3);
  h_.Run();
  EXPECT_FALSE(IsValidWindowPtr(mac));
  EXPECT_EQ(LCommander::GetTarget(), app_);
}

}  // namespace
