// The event platform: handler chains, the queue and its input, nested loops,
// timers on the test clock and mouse tracking.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/carbon/carbon_events.h"
#include "platform/display/backend.h"

namespace {

using vx::display::InputEvent;

constexpr EventClass kTestClass = FourCC("test");

// Creates an event without attributes and with time 0. The caller owns the reference returned and
// must release it once, whether or not the event was posted or sent.
EventRef Make(EventKind kind) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kTestClass, kind, 0, 0, &e);
  return e;
}

// Releases its own reference right after posting. The event lives on in the queue until it is
// received, so the queue must hold a reference of its own.
void PostTest(EventKind kind, EventPriority priority = kEventPriorityStandard) {
  EventRef e = Make(kind);
  PostEventToQueue(GetMainEventQueue(), e, priority);
  ReleaseEvent(e);
}

class EventsTest : public ::testing::Test {
 protected:
  // The platform's state is global, so it is reset before the clock and the source are set. The
  // clock starts at 100, which makes the times in the tests absolute: a timer due after 1.0 fires
  // at 101.
  void SetUp() override {
    ResetEventPlatform();
    UseTestEventClock(100);
    ASSERT_TRUE(backend_.Open(200, 100, "test", nullptr));
    SetEventSource(&backend_);
  }
  void TearDown() override { ResetEventPlatform(); }

  // Input goes to the backend, not straight to the event queue. It turns into Carbon events only
  // when the event platform takes it from its source, so a test may push a whole sequence first
  // and run the loop afterwards.
  void Push(InputEvent::Kind kind, int x = 0, int y = 0, uint32_t mods = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.modifiers = mods;
    e.button = 1;
    backend_.PushEvent(e);
  }
  // Takes every event now in the queue (no wait) and answers class/kind.
  static std::vector<std::string> Drain() {
    std::vector<std::string> out;
    EventRef e;
    // The no-wait call answers something other than noErr once nothing is left, which ends the
    // loop. Received events are pulled from the queue and belong to this function, hence the
    // release after reading class and kind.
    while (ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &e) == noErr) {
      out.push_back(FourCCToString(GetEventClass(e)) + std::to_string(GetEventKind(e)));
      ReleaseEvent(e);
    }
    return out;
  }

  vx::display::HeadlessBackend backend_;
};

struct Log {
  std::vector<std::string> lines;
};

// Shared body of the logging handlers. It notes the name with the event's kind, so kind 1 in
// handler A gives "A1", and hands back the given answer, which decides whether the chain goes on.
// The data installed with the handler must be a Log.
OSStatus Record(const char* name, EventHandlerCallRef, EventRef e, void* data, OSStatus answer) {
  static_cast<Log*>(data)->lines.push_back(std::string(name) + std::to_string(GetEventKind(e)));
  return answer;
}
OSStatus PassA(EventHandlerCallRef c, EventRef e, void* d) { return Record("A", c, e, d, eventNotHandledErr); }
OSStatus TakeB(EventHandlerCallRef c, EventRef e, void* d) { return Record("B", c, e, d, noErr); }
OSStatus PassC(EventHandlerCallRef c, EventRef e, void* d) { return Record("C", c, e, d, eventNotHandledErr); }
// Runs the rest of the chain from inside itself and logs on both sides of that call, so whatever
// the later handlers log lands between "D<" and "D>". An answer other than noErr is passed on as
// not handled.
OSStatus WrapD(EventHandlerCallRef c, EventRef e, void* d) {
  Record("D<", c, e, d, noErr);
  OSStatus r = CallNextEventHandler(c, e);
  Record("D>", c, e, d, noErr);
  return r == noErr ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
}

TEST_F(EventsTest, HandlersRunNewestFirstAndPassOnToTheParent) {
  Log log;
  EventTypeSpec eventKind{kTestClass, 1};
  EventTargetRef parent = NewEventTarget(nullptr);
  EventTargetRef child = NewEventTarget(parent);
  ASSERT_EQ(InstallEventHandler(parent, TakeB, 1, &eventKind, &log, nullptr), noErr);
  ASSERT_EQ(InstallEventHandler(child, PassC, 1, &eventKind, &log, nullptr), noErr);
  EventHandlerRef a;
  ASSERT_EQ(InstallEventHandler(child, PassA, 1, &eventKind, &log, &a), noErr);
  EventRef e = Make(1);
  // A was installed last on the child and runs first, then C. Both decline, so the event moves on
  // to the parent, where B takes it and the answer becomes noErr.
  EXPECT_EQ(SendEventToEventTarget(e, child), noErr);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"A1", "C1", "B1"}));

  // A handler that calls the next ones sees their answer and is not
  // followed by them a second time.
  log.lines.clear();
  RemoveEventHandler(a);
  InstallEventHandler(child, WrapD, 1, &eventKind, &log, nullptr);
  EXPECT_EQ(SendEventToEventTarget(e, child), noErr);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"D<1", "C1", "B1", "D>1"}));

  // Another kind reaches nobody.
  log.lines.clear();
  EventRef other = Make(2);
  EXPECT_EQ(SendEventToEventTarget(other, child), eventNotHandledErr);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(RemoveEventHandler(a), paramErr);  // already gone
  ReleaseEvent(e);
  ReleaseEvent(other);
}

OSStatus DisposeOwnTarget(EventHandlerCallRef, EventRef, void* data) {
  DisposeEventTarget(static_cast<EventTargetRef>(data));
  return eventNotHandledErr;
}

TEST_F(EventsTest, ATargetDisposedByItsOwnHandlerStopsCleanly) {
  Log log;
  EventTypeSpec eventKind{kTestClass, 1};
  EventTargetRef t = NewEventTarget(nullptr);
  InstallEventHandler(t, PassA, 1, &eventKind, &log, nullptr);
  // Installed after PassA and therefore run before it, with the target itself as its data. In the
  // other order PassA would log before the target was gone, and the empty log below would not
  // hold.
  InstallEventHandler(t, DisposeOwnTarget, 1, &eventKind, t, nullptr);
  EventRef e = Make(1);
  EXPECT_EQ(SendEventToEventTarget(e, t), eventNotHandledErr);
  EXPECT_TRUE(log.lines.empty());  // the older handler went with its target
  // The reference to the disposed target is refused with an error, so a stale target must be
  // recognised before it is used.
  EXPECT_EQ(SendEventToEventTarget(e, t), paramErr);
  ReleaseEvent(e);
}

TEST_F(EventsTest, QueueOrdersByPriorityThenArrival) {
  PostTest(1, kEventPriorityLow);
  PostTest(2);
  PostTest(3, kEventPriorityHigh);
  PostTest(4);
  EventRef e = Make(5);
  EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard), noErr);
  // An event can be in the queue only once. The second post is refused while the first still
  // waits, and the drain below therefore finds a single kind 5.
  EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard), eventAlreadyPostedErr);
  ReleaseEvent(e);
  EventTypeSpec only4{kTestClass, 4};
  EventRef got;
  // Asking for one type takes kind 4 from behind the events ahead of it and leaves the others in
  // order. What remains is 3 with high priority, then 2 and 5 by arrival at standard priority,
  // then 1 with low priority.
  ASSERT_EQ(ReceiveNextEvent(1, &only4, kEventDurationNoWait, true, &got), noErr);
  EXPECT_EQ(GetEventKind(got), 4u);
  ReleaseEvent(got);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"test3", "test2", "test5", "test1"}));
  EXPECT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &got), eventLoopTimedOutErr);
}

TEST_F(EventsTest, InputBecomesCarbonEvents) {
  using vx::display::kCmdKey;
  using vx::display::kShiftKey;
  // Moves coalesce only with the move just before them, of the same kind
  // and modifiers: a click or a modifier change keeps them apart.
  Push(InputEvent::kMouseMove, 1, 1);
  Push(InputEvent::kMouseMove, 2, 2);
  Push(InputEvent::kMouseMove, 3, 3, kShiftKey);
  Push(InputEvent::kMouseDown, 3, 3, kShiftKey);
  Push(InputEvent::kMouseMove, 4, 4, kShiftKey);
  Push(InputEvent::kMouseMove, 9, 8, kShiftKey);
  Push(InputEvent::kMouseUp, 9, 8, kShiftKey);
  InputEvent key;
  key.kind = InputEvent::kKeyDown;
  key.keyCode = 0x01;  // S
  key.modifiers = kCmdKey | kShiftKey;
  backend_.PushEvent(key);
  InputEvent text;
  text.kind = InputEvent::kText;
  text.text = "\xC3\xA9\xF0\x9F\x98\x80";  // é and an emoji: 3 UTF-16 units
  backend_.PushEvent(text);
  text.text = "a\xC3";  // cut short: dropped
  backend_.PushEvent(text);

  std::vector<std::string> kinds;
  std::vector<Point> where;
  EventRef e;
  while (ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &e) == noErr) {
    kinds.push_back(FourCCToString(GetEventClass(e)) + std::to_string(GetEventKind(e)));
    Point p;
    // Only mouse events carry a location here; the keyboard and text events fail this call and add
    // nothing. The five entries are the two moves, the press, the drag and the release.
    if (GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof p, nullptr, &p) == noErr)
      where.push_back(p);
    if (GetEventClass(e) == kEventClassKeyboard && GetEventKind(e) == kEventRawKeyDown) {
      char c = 0;
      UInt32 code = 0;
      GetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &c);
      GetEventParameter(e, kEventParamKeyCode, typeUInt32, nullptr, 4, nullptr, &code);
      EXPECT_EQ(c, 'S');
      EXPECT_EQ(code, 1u);
    }
    if (GetEventClass(e) == kEventClassTextInput) {
      UInt32 size = 0;
      // A call with no buffer and size 0 asks only for the size of the parameter.
      GetEventParameter(e, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr);
      // The size is in bytes: one UTF-16 unit for the accented letter and two for the emoji make 3
      // units of 2 bytes.
      EXPECT_EQ(size, 6u);
      std::string utf8;
      EXPECT_TRUE(GetEventTextParameter(e, kEventParamTextInputSendText, utf8));
      EXPECT_EQ(utf8, "\xC3\xA9\xF0\x9F\x98\x80");
    }
    ReleaseEvent(e);
  }
  // The first two moves merge into one mous5. Shift going down adds keyb4 ahead of the next move,
  // which stays separate. The moves to 4,4 and 9,8 come after the press, so they merge into one
  // drag, mous6. The modifiers pushed with the key give the second keyb4 before keyb1, and the
  // truncated text leaves only one text2.
  EXPECT_EQ(kinds, (std::vector<std::string>{"mous5", "keyb4", "mous5", "mous1", "mous6", "mous2", "keyb4", "keyb1",
                                             "text2"}));
  ASSERT_EQ(where.size(), 5u);
  EXPECT_EQ(where[0].h, 2);  // the first two moves became one, at the later place
  EXPECT_EQ(where[3].h, 9);
  EXPECT_EQ(where[3].v, 8);
  // The current modifiers are those of the key-down. The text event taken after it had none set,
  // and taking it does not clear them.
  EXPECT_EQ(GetCurrentEventKeyModifiers(), UInt32(kCmdKey | kShiftKey));
}

TEST_F(EventsTest, PenMovesKeepTheirTabletDataAndEachWheelAxisIsAnEventOfItsOwn) {
  // Two pen points in a row stay two events, each with its pressure; a plain
  // move after them is not merged into the second.
  for (uint16_t pressure : {1000, 2000}) {
    InputEvent pen;
    pen.kind = InputEvent::kMouseMove;
    pen.tablet = kEventTabletPoint;
    pen.pressure = pressure;
    backend_.PushEvent(pen);
  }
  InputEvent near;
  near.kind = InputEvent::kMouseMove;
  near.tablet = kEventTabletProximity;
  near.enterProximity = true;
  backend_.PushEvent(near);
  Push(InputEvent::kMouseMove, 5, 5);
  InputEvent wheel;
  wheel.kind = InputEvent::kWheel;
  wheel.wheelX = 1;
  wheel.wheelY = -2;
  wheel.wheelZ = 3;
  backend_.PushEvent(wheel);

  std::vector<UInt32> tablet;
  std::vector<UInt16> pressures;
  std::vector<UInt8> proximity;
  std::vector<std::pair<UInt16, SInt32>> axes;
  EventRef e;
  while (ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &e) == noErr) {
    // Anything that is not a mouse event is skipped, but it was still received and has to be
    // released.
    if (GetEventClass(e) != kEventClassMouse) {
      ReleaseEvent(e);
      continue;
    }
    if (GetEventKind(e) == kEventMouseWheelMoved) {
      EventMouseWheelAxis axis = 0;
      SInt32 delta = 0;
      GetEventParameter(e, kEventParamMouseWheelAxis, typeMouseWheelAxis, nullptr, sizeof axis, nullptr, &axis);
      GetEventParameter(e, kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof delta, nullptr, &delta);
      axes.emplace_back(axis, delta);
    } else {
      // Starts at 0 so that a move without tablet data adds a 0 to the list, which is how the
      // plain move at the end is told from the pen's.
      UInt32 kind = 0;
      GetEventParameter(e, kEventParamTabletEventType, typeUInt32, nullptr, sizeof kind, nullptr, &kind);
      tablet.push_back(kind);
      TabletPointRec point;
      // Succeeds only for the two point events, and the proximity record below only for the one
      // proximity event. The lengths of the two lists thus also check that neither record turns up
      // on the wrong move.
      if (GetEventParameter(e, kEventParamTabletPointRec, typeTabletPointRec, nullptr, sizeof point, nullptr, &point) ==
          noErr)
        pressures.push_back(point.pressure);
      TabletProximityRec rec;
      if (GetEventParameter(e, kEventParamTabletProximityRec, typeTabletProximityRec, nullptr, sizeof rec, nullptr,
                            &rec) == noErr)
        proximity.push_back(rec.enterProximity);
    }
    ReleaseEvent(e);
  }
  EXPECT_EQ(tablet, (std::vector<UInt32>{kEventTabletPoint, kEventTabletPoint, kEventTabletProximity, 0}));
  EXPECT_EQ(pressures, (std::vector<UInt16>{1000, 2000}));
  EXPECT_EQ(proximity, std::vector<UInt8>{1});
  // One wheel input with three non-zero axes becomes three events, numbered 0, 1 and 2 for X, Y
  // and Z and delivered in that order, each with its own signed delta.
  EXPECT_EQ(axes, (std::vector<std::pair<UInt16, SInt32>>{{0, 1}, {1, -2}, {2, 3}}));
}

// Nested loops: kind 1 runs a loop inside the handler, which takes 2 and 3
// and quits on 3; the outer loop then takes 4, which quits the application.
struct NestLog {
  std::vector<int> order;
  std::vector<int> depth;
};

OSStatus NestHandler(EventHandlerCallRef, EventRef e, void* data) {
  auto* log = static_cast<NestLog*>(data);
  int kind = int(GetEventKind(e));
  log->order.push_back(kind);
  log->depth.push_back(EventLoopDepth());
  if (kind == 1) {
    // Blocks here until kind 3 quits the inner loop. Kinds 2 and 3 are therefore handled while the
    // handler for kind 1 is still running, at depth 2.
    EXPECT_EQ(RunCurrentEventLoop(kEventDurationForever), eventLoopQuitErr);
  }
  // The current loop is the innermost one running, so this ends the nested loop and leaves the
  // outer one going.
  if (kind == 3) QuitEventLoop(GetCurrentEventLoop());
  if (kind == 4) QuitApplicationEventLoop();
  return noErr;
}

TEST_F(EventsTest, NestedLoopsKeepPostedOrderAndResumeTheOuterLoop) {
  NestLog log;
  // Kind 5 has a handler too, so if it stays in the queue that is because the application loop
  // ended at 4, not because nobody wanted it.
  EventTypeSpec specs[] = {{kTestClass, 1}, {kTestClass, 2}, {kTestClass, 3}, {kTestClass, 4}, {kTestClass, 5}};
  InstallApplicationEventHandler(NestHandler, 5, specs, &log, nullptr);
  for (int k = 1; k <= 5; ++k) PostTest(EventKind(k));
  RunApplicationEventLoop();
  EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(log.depth, (std::vector<int>{1, 2, 2, 1}));
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);  // 5 waits for the next loop
  EXPECT_EQ(EventLoopDepth(), 0);
}

OSStatus RecurseForever(EventHandlerCallRef, EventRef, void* data) {
  auto* deepest = static_cast<int*>(data);
  *deepest = std::max(*deepest, EventLoopDepth());
  // Posted before the nested loop starts, so that loop finds an event at once and calls this
  // handler again one level deeper. Without it the nested loop would have nothing to take and
  // would wait.
  PostTest(1);
  // Each loop ends the one that called it, once the innermost was refused.
  RunCurrentEventLoop(kEventDurationForever);
  QuitEventLoop(GetCurrentEventLoop());
  return noErr;
}

TEST_F(EventsTest, LoopsInsideLoopsStopAtTheDepthLimit) {
  int deepest = 0;
  EventTypeSpec eventKind{kTestClass, 1};
  InstallApplicationEventHandler(RecurseForever, 1, &eventKind, &deepest, nullptr);
  PostTest(1);
  RunApplicationEventLoop();  // returns: the innermost loop was refused
  EXPECT_EQ(deepest, kMaxEventLoopDepth);
  EXPECT_EQ(EventLoopDepth(), 0);
}

// Each timer gets a log of its own. The running flag is thus per timer, and another timer firing
// during the wait does not count as re-entry.
struct TimerLog {
  std::vector<double> fired;
  std::vector<int> idle;
  EventLoopTimerRef self = nullptr;
  int reentered = 0;
  bool running = false;
};

void CountFire(EventLoopTimerRef, void* data) {
  auto* log = static_cast<TimerLog*>(data);
  if (log->running) ++log->reentered;
  log->fired.push_back(GetCurrentEventTime());
  // A timer that waits inside its own callback is not fired again there.
  log->running = true;
  // Waits half a second on the test clock with events and timers still being served. The time was
  // noted before the wait, so the list holds the moments of firing rather than of returning.
  ReceiveNextEvent(0, nullptr, 0.5, true, nullptr);
  log->running = false;
}

void IdleNote(EventLoopTimerRef, EventLoopIdleTimerMessage message, void* data) {
  static_cast<TimerLog*>(data)->idle.push_back(int(message));
}

TEST_F(EventsTest, TimersFireOnTheTestClock) {
  TimerLog repeating, once, idle;
  InstallEventLoopTimer(GetMainEventLoop(), 1.0, 2.0, CountFire, &repeating, nullptr);
  InstallEventLoopTimer(GetMainEventLoop(), 1.5, 0, CountFire, &once, nullptr);
  InstallEventLoopIdleTimer(GetMainEventLoop(), 3.0, 1.0, IdleNote, &idle, nullptr);
  AllowTestEventClock(5.25);
  // The wait has no limit of its own, but the test clock may advance only 5.25 seconds, from 100
  // to 105.25. When that is used up the call returns as timed out and the source is reported as
  // starved.
  EXPECT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationForever, true, nullptr), eventLoopTimedOutErr);
  EXPECT_TRUE(EventSourceStarved());
  EXPECT_DOUBLE_EQ(GetCurrentEventTime(), 105.25);
  EXPECT_EQ(repeating.fired, (std::vector<double>{101, 103, 105}));
  EXPECT_EQ(repeating.reentered, 0);
  EXPECT_EQ(once.fired, (std::vector<double>{101.5}));
  EXPECT_EQ(idle.idle, (std::vector<int>{1, 2, 2}));  // started at 103, idling at 104 and 105

  // Input stops the idle timer; it starts again 3 seconds after it.
  Push(InputEvent::kMouseMove, 5, 5);
  AllowTestEventClock(3.5);
  // Takes the move at 105.25, which sends the idle timer message 3. Idling starts again at 108.25
  // with message 1. The next message would be due at 109.25, past the allowed 108.75.
  Drain();
  EXPECT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationForever, true, nullptr), eventLoopTimedOutErr);
  EXPECT_EQ(idle.idle, (std::vector<int>{1, 2, 2, 3, 1}));
}

void CountTick(EventLoopTimerRef, void* data) { ++*static_cast<int*>(data); }

void TickAndQuit(EventLoopTimerRef, void* data) {
  ++*static_cast<int*>(data);
  QuitApplicationEventLoop();
}

// A timer that ends the loop ends the pass of due timers: a program quitting
// does not start the work of the timers due with it, which fire in the
// next loop that runs.
TEST_F(EventsTest, ATimerThatQuitsTheLoopEndsThePassOfDueTimers) {
  int quits = 0, later = 0;
  EventLoopTimerRef quitting = nullptr, waiting = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 1.0, 0, TickAndQuit, &quits, &quitting);
  InstallEventLoopTimer(GetMainEventLoop(), 1.0, 0, CountTick, &later, &waiting);
  AllowTestEventClock(2);
  // Both timers are due at 101 and the quitting one, installed first, fires first. The other stays
  // due and fires in the wait after this loop, without being installed again.
  RunApplicationEventLoop();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(ReceiveNextEvent(0, nullptr, 0.5, true, nullptr), eventLoopTimedOutErr);
  EXPECT_EQ(later, 1);
  RemoveEventLoopTimer(quitting);
  RemoveEventLoopTimer(waiting);
}

struct PipeWatch {
  int fds[2] = {-1, -1};
  std::vector<std::string> heard;
  bool removeSelf = false;
  EventLoopDescriptorRef watch = nullptr;
};

void ReadPipe(EventLoopDescriptorRef self, short revents, void* data) {
  auto* p = static_cast<PipeWatch*>(data);
  char buffer[16];
  const ssize_t n = (revents & POLLIN) ? read(p->fds[0], buffer, sizeof buffer) : 0;
  // A failed read gives -1, which would become a huge length as size_t, so it is raised to 0. A
  // call without readable data still adds an empty string, so an unexpected wake-up shows in the
  // list.
  p->heard.emplace_back(buffer, size_t(std::max<ssize_t>(n, 0)));
  if (p->removeSelf) RemoveEventLoopDescriptor(self);
}

// A watched descriptor ends the loop's wait when it is ready, under either
// clock; the wait ends otherwise only for timers, and a watch without
// events (or removed by its own procedure) is quiet.
TEST_F(EventsTest, ReadyDescriptorsWakeTheLoopAndQuietOnesDoNot) {
  for (bool testClock : {true, false}) {
    SCOPED_TRACE(testClock);
    if (!testClock) UseRealEventClock();
    PipeWatch p;
    ASSERT_EQ(pipe(p.fds), 0);
    ASSERT_EQ(InstallEventLoopDescriptor(GetMainEventLoop(), p.fds[0], POLLIN, ReadPipe, &p, &p.watch), noErr);
    int ticks = 0;
    EventLoopTimerRef timer = nullptr;
    InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0.05, CountTick, &ticks, &timer);
    AllowTestEventClock(1);
    const uint64_t before = EventLoopWakeCount();
    ReceiveNextEvent(0, nullptr, 0.3, true, nullptr);
    // Only the timer woke the loop: six times in 0.3 s, the deadline once.
    EXPECT_GE(ticks, 1);
    // Six ticks and the deadline make seven wake-ups, and the bound leaves room for one more. A
    // loop that kept polling the descriptor instead of sleeping would go far beyond it.
    EXPECT_LE(EventLoopWakeCount() - before, 8u);
    EXPECT_TRUE(p.heard.empty());

    ASSERT_EQ(write(p.fds[1], "ab", 2), 2);
    ReceiveNextEvent(0, nullptr, 0.01, true, nullptr);
    EXPECT_EQ(p.heard, std::vector<std::string>{"ab"});

    // With no events asked for, the watch stays installed but the "c" written next is not read. It
    // waits in the pipe and is heard once POLLIN is set again. By then removeSelf is set, so that
    // same call removes the watch and "d" is never heard.
    SetEventLoopDescriptorEvents(p.watch, 0);
    ASSERT_EQ(write(p.fds[1], "c", 1), 1);
    ReceiveNextEvent(0, nullptr, 0.1, true, nullptr);
    EXPECT_EQ(p.heard.size(), 1u);
    SetEventLoopDescriptorEvents(p.watch, POLLIN);
    p.removeSelf = true;
    ReceiveNextEvent(0, nullptr, 0.01, true, nullptr);
    ASSERT_EQ(write(p.fds[1], "d", 1), 1);
    ReceiveNextEvent(0, nullptr, 0.1, true, nullptr);
    EXPECT_EQ(p.heard, (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(RemoveEventLoopDescriptor(p.watch), paramErr);
    // The timer writes to ticks, which goes out of scope at the end of this pass, so it must be
    // removed before the next one starts.
    RemoveEventLoopTimer(timer);
    close(p.fds[0]);
    close(p.fds[1]);
  }
}

// A StillDown loop inside a modal-style loop: it sees each move, a timer
// fires while it tracks, and it ends at the mouse-up, which it takes.
struct Tracking {
  std::vector<int> xs;
  int ticks = 0;
  // Starts true, so that only a Button() answer of false, read after tracking, can satisfy the
  // test.
  bool after = true;
};

void Tick(EventLoopTimerRef, void* data) { ++static_cast<Tracking*>(data)->ticks; }

OSStatus TrackOnDown(EventHandlerCallRef, EventRef, void* data) {
  auto* t = static_cast<Tracking*>(data);
  Point p;
  GetGlobalMouse(&p);
  t->xs.push_back(p.h);
  while (WaitMouseUp()) {
    GetGlobalMouse(&p);
    // WaitMouseUp can also return true without a move, for example while only timers fire, so a
    // position is added only when it differs from the last one.
    if (t->xs.empty() || t->xs.back() != p.h) t->xs.push_back(p.h);
  }
  // The loop ended by taking the mouse-up, so the position is now that of the release, 30 in the
  // test, and not that of the move to 40 that follows it.
  GetGlobalMouse(&p);
  t->xs.push_back(p.h);
  t->after = Button();
  QuitApplicationEventLoop();
  return noErr;
}

TEST_F(EventsTest, StillDownSeesMovesTimersAndTheMouseUp) {
  Tracking t;
  EventTypeSpec down{kEventClassMouse, kEventMouseDown};
  InstallApplicationEventHandler(TrackOnDown, 1, &down, &t, nullptr);
  InstallEventLoopTimer(GetMainEventLoop(), 0.1, 0.1, Tick, &t, nullptr);
  Push(InputEvent::kMouseDown, 10, 10);
  Push(InputEvent::kMouseMove, 20, 10);
  Push(InputEvent::kMouseUp, 30, 10);
  Push(InputEvent::kMouseMove, 40, 10);
  RunApplicationEventLoop();
  EXPECT_EQ(t.xs, (std::vector<int>{10, 20, 30}));  // down, move, up
  EXPECT_FALSE(t.after);
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);  // the later move stays

  // With the button held and no more input, the timer keeps firing while
  // tracking until the allowed time runs out.
  ResetEventPlatform();
  UseTestEventClock(0);
  SetEventSource(&backend_);
  Tracking held;
  InstallApplicationEventHandler(TrackOnDown, 1, &down, &held, nullptr);
  InstallEventLoopTimer(GetMainEventLoop(), 0.1, 0.1, Tick, &held, nullptr);
  Push(InputEvent::kMouseDown, 10, 10);
  AllowTestEventClock(1.05);
  RunApplicationEventLoop();
  // The ticks fall at 0.1, 0.2 and so on up to 1.0. The eleventh would need 1.1, beyond the 1.05
  // allowed.
  EXPECT_EQ(held.ticks, 10);
}

TEST_F(EventsTest, WaitMouseMovedNeedsAFewPoints) {
  Point start{10, 10};  // v, h
  Push(InputEvent::kMouseDown, 10, 10);
  Push(InputEvent::kMouseMove, 12, 11);
  Push(InputEvent::kMouseMove, 13, 10);
  EventRef e;
  // Takes the press out of the queue first, so WaitMouseMoved starts with the button held and only
  // the moves ahead of it.
  ASSERT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &e), noErr);
  ReleaseEvent(e);
  EXPECT_TRUE(WaitMouseMoved(start));
  Push(InputEvent::kMouseMove, 14, 11);
  Push(InputEvent::kMouseUp, 14, 11);
  // Point lists v first, so this start is x 14, y 11, just where the last move lands. The distance
  // is 0, and the mouse-up ends the wait with false.
  EXPECT_FALSE(WaitMouseMoved(Point{11, 14}));
}

TEST(KeyTranslateTest, UsLayoutCharacters) {
  struct Case {
    UInt16 code;
    UInt32 modifiers;
    UInt8 expected;
  } cases[] = {
      {0x00, 0, 'a'},  {0x00, 0x0200, 'A'},  {0x00, 0x0400, 'A'}, {0x12, 0x0200, '!'},
      {0x2C, 0, '/'},  {0x24, 0, 0x0D},      {0x33, 0, 0x08},     {0x7B, 0, 0x1C},
      {0x7A, 0, 0x10}, {0x00, 0x1000, 0x01}, {0x12, 0x0400, '1'}, {0x3F, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCharacter(c.code, c.modifiers), c.expected) << std::hex << c.code << " " << c.modifiers;
    UInt32 state = 0;
    // KeyTranslate takes the modifiers in the high byte of the code: key 0x12 with 0x0200 is
    // passed as 0x0212 and gives '!'. With 0x0400 the same key stays '1', though that bit does
    // turn 'a' into 'A'. The state is zeroed for each case, so no case depends on the one before.
    EXPECT_EQ(KeyTranslate(nullptr, UInt16(c.code | (c.modifiers & 0xFF00)), &state), c.expected);
  }
}

}  // namespace
