// The event queue, targets and handler chains, loops, timers, the clock and
// the input state of the event platform.
#include "platform/carbon/carbon_events.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/carbon/unicode_text.h"
#include "platform/display/backend.h"
#include "platform/text_encoding.h"

// Turns input from the display back end into queued events and carries them to handlers, along
// with timers, watched descriptors and nested loops. PullInput fills the queue; ReceiveNextEvent
// takes events out, and a loop sends them to the dispatcher target, whose chain ends by routing
// them to the focus or the application. The tracking calls, such as StillDown, draw on the same
// queue without dispatching. Taking an event, not its arrival, updates the mouse, button and key
// state. All of it lives in one State record without a lock, and procedures may call back into the
// code, so entries carry flags that mark them as running or removed.
struct OpaqueEventRef {
  struct Param {
    EventParamType type;
    std::vector<uint8_t> data;
  };
  // The creator's reference. The queue adds its own while the event is posted.
  int refs = 1;
  EventClass eventClass = 0;
  EventKind kind = 0;
  EventTime when = 0;
  std::map<EventParamName, Param> params;
  // Set while the event sits in a queue; posting it a second time is refused.
  bool queued = false;
};

// Owned jointly by its target, the table in State and the steps of any send under way. The removed
// flag tells those sends to pass over it.
struct OpaqueEventHandlerRef {
  EventTargetRef target = nullptr;
  EventHandlerUPP proc = nullptr;
  void* userData = nullptr;
  std::vector<EventTypeSpec> types;
  bool removed = false;
};

// A node in the chain that an unhandled event climbs through its parents. A target disposed of
// during a send stays in memory until busy, the number of holds by sends, falls to 0.
struct OpaqueEventTargetRef {
  EventTargetRef parent = nullptr;
  std::vector<std::shared_ptr<OpaqueEventHandlerRef>> handlers;  // oldest first
  EventHandlerUPP defaultProc = nullptr;
  void* defaultUserData = nullptr;
  int busy = 0;
  bool disposed = false;
};

// A plain timer has proc set, an idle timer idleProc. For an idle timer that has not started,
// nextFire is not a firing time but the moment from which idle time is counted; see IdleStartTime.
// A timer that has fired its last time stays in the list, unscheduled, until it is removed.
struct OpaqueEventLoopTimerRef {
  EventLoopTimerUPP proc = nullptr;
  EventLoopIdleTimerUPP idleProc = nullptr;
  void* userData = nullptr;
  EventTimerInterval fireDelay = 0;
  EventTimerInterval interval = 0;
  EventTime nextFire = 0;  // infinity: not scheduled
  // Keeps a loop run from inside the timer's procedure from firing the same timer again.
  bool firing = false;
  bool removed = false;
  bool idleStarted = false;
  EventTime idleStartedAt = 0;
};

// A file descriptor watched alongside the input. The descriptor belongs to the caller; nothing
// here closes it.
struct OpaqueEventLoopDescriptorRef {
  int fd = -1;
  short events = 0;
  EventLoopDescriptorUPP proc = nullptr;
  void* userData = nullptr;
  bool running = false;
  bool removed = false;
};

namespace {

// Infinity loses in std::min against any real time and is not reached by the clock, so unscheduled
// timers need no special case.
constexpr EventTime kNever = std::numeric_limits<double>::infinity();
// A tracking wait: about one frame.
constexpr EventTime kTrackingWait = 1.0 / 60;
// How far the mouse must move (in points, either way) before it counts as
// a drag for WaitMouseMoved.
constexpr int kDragThreshold = 3;
// Limits nested ReceiveNextEvent calls. It exceeds the loop limit because a handler can receive
// events directly, without opening a loop.
constexpr int kMaxReceiveDepth = 2 * kMaxEventLoopDepth;

// One link of a chain as it was when the send began. It is one of three kinds: an installed
// handler, a default procedure, or the routing step.
struct Step {
  std::shared_ptr<OpaqueEventHandlerRef> handler;  // a handler, or else:
  EventHandlerUPP proc = nullptr;                  // a default behaviour
  void* userData = nullptr;
  bool route = false;  // the dispatcher's routing
};

struct State {
  // The index is the event priority, which PostEventToQueue clamps to this range.
  std::deque<EventRef> queue[3];  // by priority, low to high
  std::unordered_map<OpaqueEventTargetRef*, std::unique_ptr<OpaqueEventTargetRef>> targets;
  std::unordered_map<OpaqueEventHandlerRef*, std::shared_ptr<OpaqueEventHandlerRef>> handlers;
  EventTargetRef application = nullptr;
  EventTargetRef dispatcher = nullptr;
  // A placeholder: events sent to it go on to the target that focusResolver names at that moment.
  EventTargetRef focus = nullptr;
  std::function<EventTargetRef()> focusResolver;
  std::function<OSStatus(EventRef)> router;
  std::vector<std::unique_ptr<OpaqueEventLoopTimerRef>> timers;
  std::vector<std::unique_ptr<OpaqueEventLoopDescriptorRef>> descriptors;
  uint64_t wakes = 0;
  std::vector<EventLoopScope*> loops;  // outermost first
  // The innermost application loop, which QuitApplicationEventLoop ends. Loops from
  // RunCurrentEventLoop are listed in loops but do not change it.
  EventLoopScope* applicationLoop = nullptr;
  int receiveDepth = 0;

  vx::display::Backend* backend = nullptr;
  std::function<void()> presenter;
  std::function<void()> mouseMoved;

  bool testClock = false;
  EventTime testNow = 0;
  // The latest moment to which a wait may move the test clock by itself.
  EventTime testHorizon = 0;
  // Set when a wait under the test clock could bring nothing more. RunApplicationEventLoop ends on
  // it.
  bool starved = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  EventTime lastUserEvent = 0;

  // What arriving input has shown so far (to tell drags from moves and to
  // notice modifier changes).
  bool arrivalButton = false;
  UInt32 arrivalModifiers = 0;
  // What the events taken so far have shown (what tracking sees).
  Point mouse;
  bool buttonDown = false;
  UInt32 modifiers = 0;
  UInt32 eventModifiers = 0;
  std::set<UInt16> keysDown;
  int32_t beeps = 0;
};

// The record is made on first use and keeps its address for the life of the process; a reset
// assigns new contents to it. The main queue and main loop references are this address.
State& S() {
  static State* state = nullptr;
  if (!state) {
    state = new State;
  }
  return *state;
}

// Seconds, counted from the creation of the State or read from the test clock.
EventTime Now() {
  State& s = S();
  if (s.testClock) return s.testNow;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

// An empty list matches any event here, which flushing the whole queue and the loops rely on. A
// handler with no types, by contrast, matches nothing in HandlerMatches.
bool Matches(EventRef e, UInt32 numTypes, const EventTypeSpec* list) {
  if (numTypes == 0 || !list) return true;
  for (UInt32 i = 0; i < numTypes; ++i)
    if (list[i].eventClass == e->eventClass && list[i].eventKind == e->kind) return true;
  return false;
}

bool HandlerMatches(const OpaqueEventHandlerRef& h, EventRef e) {
  return std::any_of(h.types.begin(), h.types.end(),
                     [&](const EventTypeSpec& t) { return t.eventClass == e->eventClass && t.eventKind == e->kind; });
}

// The last resort of the application target. An application quit event or the quit command ends
// the application loop; any other event is left unhandled.
OSStatus ApplicationDefault(EventHandlerCallRef, EventRef event, void*) {
  if (event->eventClass == kEventClassApplication && event->kind == kEventAppQuit) {
    QuitApplicationEventLoop();
    return noErr;
  }
  if (event->eventClass == kEventClassCommand && event->kind == kEventCommandProcess) {
    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command) ==
            noErr &&
        command.commandID == FourCC("quit")) {
      QuitApplicationEventLoop();
      return noErr;
    }
  }
  return eventNotHandledErr;
}

void EnsureStandardTargets() {
  State& s = S();
  // The application target doubles as the mark that all three exist. A reset clears it, so the
  // next request builds them again.
  if (s.application) return;
  s.application = NewEventTarget(nullptr);
  SetEventTargetDefaultHandler(s.application, ApplicationDefault, nullptr);
  s.dispatcher = NewEventTarget(nullptr);
  s.focus = NewEventTarget(nullptr);
}

void DropTargetIfDone(EventTargetRef t) {
  State& s = S();
  // Checked both on disposal and at the end of each send, so whichever comes last frees the
  // target.
  if (t->disposed && t->busy == 0) s.targets.erase(t);
}

// Writes out the whole chain before any handler runs. With A and then B installed on a target that
// has a default, the steps are B, A, the default, and then the same for the parent. Targets
// gathered are held busy, and the caller must let go of each one in held.
void AppendChain(EventTargetRef t, EventRef e, std::vector<Step>& steps, std::vector<EventTargetRef>& held) {
  State& s = S();
  // Stops the climb if the parents form a ring.
  std::set<EventTargetRef> seen;
  for (; t && !seen.count(t); t = t->parent) {
    seen.insert(t);
    ++t->busy;
    held.push_back(t);
    // Newest first, so a handler installed later can override or filter the earlier ones.
    for (auto it = t->handlers.rbegin(); it != t->handlers.rend(); ++it)
      if (!(*it)->removed && HandlerMatches(**it, e)) steps.push_back({*it});
    if (t->defaultProc) steps.push_back({nullptr, t->defaultProc, t->defaultUserData});
    // The climb continues from the resolved focus, or from the application when there is none. The
    // placeholder's own parent is not followed.
    if (t == s.focus) {
      EventTargetRef resolved = s.focusResolver ? s.focusResolver() : nullptr;
      if (!resolved) resolved = s.application;
      if (resolved && resolved != s.focus) AppendChain(resolved, e, steps, held);
      return;
    }
    // The dispatcher's chain ends with routing, so its handlers see an event before the target it
    // is meant for.
    if (t == s.dispatcher) {
      steps.push_back({nullptr, nullptr, nullptr, true});
      return;
    }
  }
}

OSStatus Route(EventRef e) {
  State& s = S();
  // An installed router replaces the rule below completely.
  if (s.router) return s.router(e);
  if (e->eventClass == kEventClassKeyboard || e->eventClass == kEventClassTextInput)
    return SendEventToEventTarget(e, s.focus);
  return SendEventToEventTarget(e, s.application);
}

}  // namespace

// Lives on the stack of RunSteps while one handler runs, so a handler must not keep it for use
// after it returns.
struct OpaqueEventHandlerCallRef {
  const std::vector<Step>* steps;
  size_t index;
  bool calledNext;
};

namespace {

// Runs the steps in turn until one gives an answer other than eventNotHandledErr.
// CallNextEventHandler enters here again further down the same list.
OSStatus RunSteps(const std::vector<Step>& steps, size_t from, EventRef e) {
  for (size_t i = from; i < steps.size(); ++i) {
    const Step& step = steps[i];
    // A handler removed by an earlier step of this very send is still in the list and must not
    // run.
    if (step.handler && step.handler->removed) continue;
    OpaqueEventHandlerCallRef call{&steps, i, false};
    OSStatus r;
    if (step.route) {
      r = Route(e);
    } else if (step.handler) {
      r = step.handler->proc(&call, e, step.handler->userData);
    } else {
      r = step.proc(&call, e, step.userData);
    }
    // A handler that called the next ones already decided for them.
    if (call.calledNext || r != eventNotHandledErr) return r;
  }
  return eventNotHandledErr;
}

// Events ----------------------------------------------------------------

void SetParam(EventRef e, EventParamName name, EventParamType type, const void* data, size_t size) {
  // A name holds one value: setting it again replaces both type and bytes.
  auto& p = e->params[name];
  p.type = type;
  p.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// Stores the raw bytes of the value, so it suits plain types without pointers to data of their
// own.
template <typename T>
void SetParamValue(EventRef e, EventParamName name, EventParamType type, const T& value) {
  SetParam(e, name, type, &value, sizeof value);
}

// When the parameter is missing or cannot be converted, out keeps its old value, so callers can
// set a default first.
template <typename T>
bool ReadParam(EventRef e, EventParamName name, EventParamType type, T& out) {
  return GetEventParameter(e, name, type, nullptr, sizeof out, nullptr, &out) == noErr;
}

}  // namespace

OSStatus CreateEvent(void*, EventClass eventClass, EventKind kind, EventTime when, UInt32, EventRef* outEvent) {
  if (!outEvent) return paramErr;
  auto* e = new OpaqueEventRef;
  e->eventClass = eventClass;
  e->kind = kind;
  // A time of 0 asks for the current time.
  e->when = when == 0 ? Now() : when;
  *outEvent = e;
  return noErr;
}

EventRef RetainEvent(EventRef event) {
  if (event) ++event->refs;
  return event;
}

void ReleaseEvent(EventRef event) {
  if (event && --event->refs == 0) delete event;
}

EventRef CopyEvent(EventRef event) {
  if (!event) return nullptr;
  auto* e = new OpaqueEventRef(*event);
  // The copy starts with a reference count of its own and outside the queue, even when the source
  // is queued, so it can be posted at once.
  e->refs = 1;
  e->queued = false;
  return e;
}

EventClass GetEventClass(EventRef event) { return event ? event->eventClass : 0; }
EventKind GetEventKind(EventRef event) { return event ? event->kind : 0; }
EventTime GetEventTime(EventRef event) { return event ? event->when : 0; }

OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, UInt32 size, const void* data) {
  if (!event || (size && !data)) return paramErr;
  SetParam(event, name, type, data, size);
  return noErr;
}

// Finds a parameter and, if need be, converts it. The supported conversions are between UTF-16 and
// UTF-8 text and between signed and unsigned 32-bit integers; other pairs fail with
// errAECoercionFail. The wildcard type takes the data as it is, and actualType then tells what it
// was.
OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType, EventParamType* actualType,
                           UInt32 bufferSize, UInt32* actualSize, void* data) {
  if (!event) return paramErr;
  auto it = event->params.find(name);
  if (it == event->params.end()) return eventParameterNotFoundErr;
  const auto& p = it->second;
  std::vector<uint8_t> converted;
  const std::vector<uint8_t>* bytes = &p.data;
  EventParamType type = p.type;
  if (desiredType != typeWildCard && desiredType != p.type) {
    // The two integer types share one size, so the bytes pass through unchanged and are merely
    // read differently.
    const bool intTypes =
        (p.type == typeUInt32 || p.type == typeSInt32) && (desiredType == typeUInt32 || desiredType == typeSInt32);
    if (p.type == typeUnicodeText && desiredType == typeUTF8Text) {
      // Counts whole UTF-16 units; an odd byte at the end is left out. The bytes are copied
      // because a byte vector's data is not typed as 16-bit units.
      std::u16string u(p.data.size() / 2, u'\0');
      if (!u.empty()) std::memcpy(u.data(), p.data.data(), u.size() * 2);
      std::string s = vx::carbon::Utf16ToUtf8(u);
      converted.assign(s.begin(), s.end());
    } else if (p.type == typeUTF8Text && desiredType == typeUnicodeText) {
      std::u16string u;
      if (!vx::carbon::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(p.data.data()), p.data.size()), u))
        return errAECoercionFail;
      converted.resize(u.size() * 2);
      if (!u.empty()) std::memcpy(converted.data(), u.data(), converted.size());
    } else if (!intTypes) {
      return errAECoercionFail;
    } else {
      converted = p.data;
    }
    bytes = &converted;
    type = desiredType;
  }
  if (actualType) *actualType = type;
  // The full size after conversion, even when the buffer is smaller, so a first call without a
  // buffer can measure.
  if (actualSize) *actualSize = UInt32(bytes->size());
  // A short buffer receives the first part and the call still succeeds; the caller notices by
  // comparing sizes.
  if (data && !bytes->empty()) std::memcpy(data, bytes->data(), std::min<size_t>(bufferSize, bytes->size()));
  return noErr;
}

// Asks twice, first for the size of the converted text and then for the text itself.
bool GetEventTextParameter(EventRef event, EventParamName name, std::string& utf8) {
  UInt32 size = 0;
  if (GetEventParameter(event, name, typeUTF8Text, nullptr, 0, &size, nullptr) != noErr) return false;
  utf8.assign(size, '\0');
  return GetEventParameter(event, name, typeUTF8Text, nullptr, size, nullptr, utf8.data()) == noErr;
}

// Builds the older record form for mouse-down, mouse-up and key events. Other events give false,
// though the record has by then been reset and partly filled.
bool ConvertEventRefToEventRecord(EventRef event, EventRecord* record) {
  if (!event || !record) return false;
  *record = EventRecord();
  // Seconds become ticks of 1/60 second, rounded to the nearest: 1.51 seconds is 90.6 and gives
  // 91.
  record->when = UInt32(std::floor(event->when * 60 + 0.5));
  // A starting value from the input state; a mouse event replaces it with its own location.
  GetGlobalMouse(&record->where);
  UInt32 mods = 0;
  if (ReadParam(event, kEventParamKeyModifiers, typeUInt32, mods)) record->modifiers = UInt16(mods);
  if (event->eventClass == kEventClassMouse) {
    ReadParam(event, kEventParamMouseLocation, typeQDPoint, record->where);
    if (event->kind == kEventMouseDown)
      record->what = mouseDown;
    else if (event->kind == kEventMouseUp)
      record->what = mouseUp;
    else
      return false;
    return true;
  }
  if (event->eventClass == kEventClassKeyboard && event->kind != kEventRawKeyModifiersChanged) {
    UInt32 code = 0;
    char c = 0;
    ReadParam(event, kEventParamKeyCode, typeUInt32, code);
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &c);
    record->what = event->kind == kEventRawKeyUp ? keyUp : event->kind == kEventRawKeyRepeat ? autoKey : keyDown;
    // The character goes in the low byte and the key code in the next: key 0x01 with 's' (0x73)
    // gives 0x0173.
    record->message = UInt8(c) | ((code & 0xFF) << 8);
    return true;
  }
  return false;
}

void MakeNullEventRecord(EventRecord* record) {
  if (!record) return;
  *record = EventRecord();
  record->when = TickCount();
  GetGlobalMouse(&record->where);
  record->modifiers = UInt16(GetCurrentKeyModifiers());
}

// The queue ------------------------------------------------------------

EventQueueRef GetMainEventQueue() { return reinterpret_cast<EventQueueRef>(&S()); }
// There is one queue, so the queue arguments of the calls below are ignored.
EventQueueRef GetCurrentEventQueue() { return GetMainEventQueue(); }

OSStatus PostEventToQueue(EventQueueRef, EventRef event, EventPriority priority) {
  if (!event) return paramErr;
  if (event->queued) return eventAlreadyPostedErr;
  priority = std::clamp<EventPriority>(priority, kEventPriorityLow, kEventPriorityHigh);
  event->queued = true;
  // The queue adds a reference of its own; the poster keeps its reference and has to release it.
  S().queue[priority].push_back(RetainEvent(event));
  return noErr;
}

UInt32 GetNumEventsInQueue(EventQueueRef) {
  size_t n = 0;
  for (auto& q : S().queue) n += q.size();
  return UInt32(n);
}

namespace {

// Searches the highest priority first and the oldest event first within each. The event found
// stays in the queue and no reference is added.
template <typename F>
EventRef FirstQueued(F&& pred) {
  State& s = S();
  for (int p = kEventPriorityHigh; p >= kEventPriorityLow; --p)
    for (EventRef e : s.queue[p])
      if (pred(e)) return e;
  return nullptr;
}

// Takes the event out but does not release it: the queue's reference passes to the caller, who
// hands it on or releases it.
bool Unqueue(EventRef event) {
  for (auto& q : S().queue) {
    auto it = std::find(q.begin(), q.end(), event);
    if (it != q.end()) {
      q.erase(it);
      event->queued = false;
      return true;
    }
  }
  return false;
}

// The input state follows the events as they are taken.
void NoteTaken(EventRef e) {
  State& s = S();
  UInt32 mods;
  if ((e->eventClass == kEventClassMouse || e->eventClass == kEventClassKeyboard) &&
      ReadParam(e, kEventParamKeyModifiers, typeUInt32, mods)) {
    // eventModifiers is kept apart because GetCurrentEventKeyModifiers reports it without the
    // button bit that GetCurrentKeyModifiers adds.
    s.modifiers = mods;
    s.eventModifiers = mods;
  }
  if (e->eventClass == kEventClassMouse) {
    Point where;
    if (ReadParam(e, kEventParamMouseLocation, typeQDPoint, where)) s.mouse = where;
    if (e->kind == kEventMouseDown) s.buttonDown = true;
    if (e->kind == kEventMouseUp) s.buttonDown = false;
  } else if (e->eventClass == kEventClassKeyboard) {
    UInt32 code;
    if (ReadParam(e, kEventParamKeyCode, typeUInt32, code)) {
      // A repeat counts as down too, which changes nothing for a key already in the set.
      if (e->kind == kEventRawKeyDown || e->kind == kEventRawKeyRepeat) s.keysDown.insert(UInt16(code));
      if (e->kind == kEventRawKeyUp) s.keysDown.erase(UInt16(code));
    }
  }
}

}  // namespace

OSStatus RemoveEventFromQueue(EventQueueRef, EventRef event) {
  if (!event || !Unqueue(event)) return eventNotInQueueErr;
  // Removing an event counts as taking it, so the input state moves on as if it had been received.
  // This comes before the release, which may free the event.
  NoteTaken(event);
  ReleaseEvent(event);
  return noErr;
}

// Discards matching events without passing them to NoteTaken, so the mouse, button and key state
// stay as they were.
OSStatus FlushEventsMatchingListFromQueue(EventQueueRef, UInt32 numTypes, const EventTypeSpec* list) {
  for (auto& q : S().queue) {
    for (auto it = q.begin(); it != q.end();) {
      if (Matches(*it, numTypes, list)) {
        (*it)->queued = false;
        ReleaseEvent(*it);
        it = q.erase(it);
      } else {
        ++it;
      }
    }
  }
  return noErr;
}

OSStatus FlushEventQueue(EventQueueRef queue) { return FlushEventsMatchingListFromQueue(queue, 0, nullptr); }

// The answer still belongs to the queue; a caller that needs it longer has to retain it.
EventRef FindEventInQueue(EventQueueRef, UInt32 numTypes, const EventTypeSpec* list) {
  return FirstQueued([&](EventRef e) { return Matches(e, numTypes, list); });
}

// Targets and handlers ---------------------------------------------------

EventTargetRef GetApplicationEventTarget() {
  EnsureStandardTargets();
  return S().application;
}

EventTargetRef GetEventDispatcherTarget() {
  EnsureStandardTargets();
  return S().dispatcher;
}

EventTargetRef GetUserFocusEventTarget() {
  EnsureStandardTargets();
  return S().focus;
}

// The table in State owns the target and the caller gets a plain pointer. The parent is not kept
// alive by its children.
EventTargetRef NewEventTarget(EventTargetRef parent) {
  auto t = std::make_unique<OpaqueEventTargetRef>();
  t->parent = parent;
  EventTargetRef ref = t.get();
  S().targets[ref] = std::move(t);
  return ref;
}

// An unknown or already disposed target is ignored. During a send the target stays in memory, but
// its handlers no longer run.
void DisposeEventTarget(EventTargetRef target) {
  State& s = S();
  auto it = s.targets.find(target);
  if (it == s.targets.end() || target->disposed) return;
  for (auto& h : target->handlers) {
    // The steps of a running send still hold these handlers; the flag makes them skip.
    h->removed = true;
    s.handlers.erase(h.get());
  }
  target->handlers.clear();
  target->disposed = true;
  // Children lose their parent, so no later chain climbs into the target.
  for (auto& [ref, t] : s.targets)
    if (t->parent == target) t->parent = nullptr;
  DropTargetIfDone(target);
}

void SetEventTargetParent(EventTargetRef target, EventTargetRef parent) {
  if (target) target->parent = parent;
}

void SetEventTargetDefaultHandler(EventTargetRef target, EventHandlerUPP handler, void* userData) {
  if (!target) return;
  // A null handler takes the default away, since AppendChain adds a step only when one is set.
  target->defaultProc = handler;
  target->defaultUserData = userData;
}

void SetUserFocusResolver(std::function<EventTargetRef()> resolver) { S().focusResolver = std::move(resolver); }
void SetEventDispatchRouter(std::function<OSStatus(EventRef)> router) { S().router = std::move(router); }

// The new handler goes last in the list and thus runs first. It joins sends that begin after this
// call, because a running send has fixed its steps.
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, UInt32 numTypes, const EventTypeSpec* list,
                             void* userData, EventHandlerRef* outRef) {
  State& s = S();
  if (!target || !handler || !s.targets.count(target) || target->disposed) return paramErr;
  auto h = std::make_shared<OpaqueEventHandlerRef>();
  h->target = target;
  h->proc = handler;
  h->userData = userData;
  if (list) h->types.assign(list, list + numTypes);
  target->handlers.push_back(h);
  s.handlers[h.get()] = h;
  if (outRef) *outRef = h.get();
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef handler) {
  State& s = S();
  auto it = s.handlers.find(handler);
  if (it == s.handlers.end()) return paramErr;
  // Keeps the handler alive after the table lets go of it, as its target is needed below.
  auto h = it->second;
  s.handlers.erase(it);
  h->removed = true;
  auto& list = h->target->handlers;
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
  return noErr;
}

// Types are compared when a chain is built, so the addition takes effect from the next send.
OSStatus AddEventTypesToHandler(EventHandlerRef handler, UInt32 numTypes, const EventTypeSpec* list) {
  if (!S().handlers.count(handler) || (numTypes && !list)) return paramErr;
  handler->types.insert(handler->types.end(), list, list + numTypes);
  return noErr;
}

OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event) {
  if (!call || !event) return paramErr;
  // Tells the outer RunSteps to stop after this handler. The later steps have then already run,
  // and the handler's own return value becomes the result, even when it is eventNotHandledErr.
  call->calledNext = true;
  return RunSteps(*call->steps, call->index + 1, event);
}

OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target) {
  State& s = S();
  if (!event || !target || !s.targets.count(target)) return paramErr;
  std::vector<Step> steps;
  std::vector<EventTargetRef> held;
  // A handler may release the event, so the send holds a reference until all steps are done.
  RetainEvent(event);
  AppendChain(target, event, steps, held);
  OSStatus r = RunSteps(steps, 0, event);
  // Letting go comes after the last step; targets disposed of in the meantime are freed here.
  for (EventTargetRef t : held) {
    --t->busy;
    DropTargetIfDone(t);
  }
  ReleaseEvent(event);
  return r;
}

// Input ----------------------------------------------------------------

namespace {

// These keys produce no key events of their own. Their changes are reported by
// PostModifiersIfChanged instead.
bool IsModifierKey(UInt16 code) { return code >= 0x36 && code <= 0x3E; }

EventRef NewInputEvent(EventClass cls, EventKind kind) {
  EventRef e = nullptr;
  CreateEvent(nullptr, cls, kind, Now(), 0, &e);
  return e;
}

void Post(EventRef e) {
  PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard);
  // Gives up the creator's reference, which leaves the queue as the owner.
  ReleaseEvent(e);
}

// The last event of the queue, when it is a mouse move of this kind and
// these modifiers: a new move only updates it.
EventRef CoalescibleMove(EventKind kind, UInt32 modifiers) {
  // Only the newest event is considered, so a move is not carried back past a click or key that
  // came after it.
  auto& q = S().queue[kEventPriorityStandard];
  if (q.empty()) return nullptr;
  EventRef last = q.back();
  UInt32 mods = 0;
  if (last->eventClass != kEventClassMouse || last->kind != kind) return nullptr;
  // Tablet points keep their separate samples, even when a plain move follows.
  if (last->params.count(kEventParamTabletEventType)) return nullptr;
  // A move under other modifiers stays an event of its own, so the change is not lost.
  if (!ReadParam(last, kEventParamKeyModifiers, typeUInt32, mods) || mods != modifiers) return nullptr;
  return last;
}

void PostModifiersIfChanged(UInt32 modifiers) {
  State& s = S();
  // Compares with the last arrival, not with the state of taken events, which lags behind while
  // events wait in the queue.
  if (modifiers == s.arrivalModifiers) return;
  s.arrivalModifiers = modifiers;
  EventRef e = NewInputEvent(kEventClassKeyboard, kEventRawKeyModifiersChanged);
  SetParamValue(e, kEventParamKeyModifiers, typeUInt32, modifiers);
  Post(e);
}

void PostText(const std::string& utf8) {
  std::u16string u;
  // Typed text comes from outside the program: text that is not valid
  // UTF-8 is dropped, never passed on in pieces.
  if (utf8.empty() || !vx::carbon::Utf8ToUtf16(utf8, u)) return;
  EventRef e = NewInputEvent(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
  SetParam(e, kEventParamTextInputSendText, typeUnicodeText, u.data(), u.size() * 2);
  Post(e);
}

// Text an input method is composing, shown in place until it is typed
// (committed) or taken back (empty).
void PostComposedText(const std::string& utf8, int32_t cursor) {
  std::u16string u;
  // Unlike typed text, empty text goes through here: it tells the receiver that the composition
  // was taken back.
  if (!vx::carbon::Utf8ToUtf16(utf8, u)) return;
  // The caret comes in code points; the text object counts UTF-16 units.
  TextRange caret;
  caret.fHiliteStyle = kCaretPosition;
  // Counts code points by skipping low surrogates, the second halves of pairs. For units a, D83D,
  // DE00, b and cursor 2, the loop stops with fStart 2, between the halves of the pair; the next
  // loop moves it on to 3. A cursor beyond the text ends up at its end.
  for (size_t i = 0; i < u.size() && cursor > 0; ++i)
    if (!(u[i] >= 0xDC00 && u[i] < 0xE000)) --cursor, caret.fStart = SInt32(i + 1);
  while (size_t(caret.fStart) < u.size() && u[size_t(caret.fStart)] >= 0xDC00 && u[size_t(caret.fStart)] < 0xE000)
    ++caret.fStart;
  caret.fEnd = caret.fStart;
  EventRef e = NewInputEvent(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
  SetParam(e, kEventParamTextInputSendText, typeUnicodeText, u.data(), u.size() * 2);
  SetParam(e, kEventParamTextInputSendHiliteRng, typeTextRange, &caret, sizeof caret);
  Post(e);
}

// The tablet data of a mouse event, when the input has any.
void SetTabletParams(EventRef e, const vx::display::InputEvent& in) {
  if (in.tablet == kEventTabletPoint) {
    TabletPointRec point;
    // Takes the coordinates as the back end gave them, not the 16-bit values used for the mouse
    // location.
    point.absX = in.x;
    point.absY = in.y;
    point.pressure = in.pressure;
    SetParamValue(e, kEventParamTabletPointRec, typeTabletPointRec, point);
  } else if (in.tablet == kEventTabletProximity) {
    TabletProximityRec proximity;
    proximity.enterProximity = in.enterProximity ? 1 : 0;
    SetParamValue(e, kEventParamTabletProximityRec, typeTabletProximityRec, proximity);
  } else {
    return;
  }
  SetParamValue(e, kEventParamTabletEventType, typeUInt32, UInt32(in.tablet));
}

// Translates one input from the back end into queued events. The arrival fields of the State are
// used here, since events posted earlier may not have been taken yet.
void AcceptInput(const vx::display::InputEvent& in) {
  using vx::display::InputEvent;
  State& s = S();
  // A Point has 16-bit fields, so far coordinates are held at the limits: 40000 becomes 32767,
  // where a bare cast would give -25536.
  Point where;
  where.h = int16_t(std::clamp(in.x, -32768, 32767));
  where.v = int16_t(std::clamp(in.y, -32768, 32767));
  switch (in.kind) {
    case InputEvent::kNone:
      return;
    case InputEvent::kMouseDown:
    case InputEvent::kMouseUp: {
      // Posted first, so that whoever follows modifier changes knows them before the click.
      PostModifiersIfChanged(in.modifiers);
      bool down = in.kind == InputEvent::kMouseDown;
      EventRef e = NewInputEvent(kEventClassMouse, down ? kEventMouseDown : kEventMouseUp);
      SetParamValue(e, kEventParamMouseLocation, typeQDPoint, where);
      // An input without a button number counts as button 1, and below a missing click count as 1.
      SetParamValue(e, kEventParamMouseButton, typeMouseButton, EventMouseButton(in.button ? in.button : 1));
      SetParamValue(e, kEventParamClickCount, typeUInt32, UInt32(std::max(in.clicks, 1)));
      SetParamValue(e, kEventParamKeyModifiers, typeUInt32, in.modifiers);
      SetTabletParams(e, in);
      Post(e);
      // Later moves count as drags or plain moves by this flag, even while the button event itself
      // is still queued.
      s.arrivalButton = down;
      break;
    }
    case InputEvent::kMouseMove: {
      // Called for each move that arrives, including those merged into an earlier event.
      if (s.mouseMoved) s.mouseMoved();
      EventKind kind = s.arrivalButton ? kEventMouseDragged : kEventMouseMoved;
      // A pen's points each carry their own pressure: never merged.
      EventRef last = in.tablet ? nullptr : CoalescibleMove(kind, in.modifiers);
      if (last) {
        // Only the location changes; the event keeps its place in the queue and the time of the
        // first move.
        SetParamValue(last, kEventParamMouseLocation, typeQDPoint, where);
        break;
      }
      PostModifiersIfChanged(in.modifiers);
      EventRef e = NewInputEvent(kEventClassMouse, kind);
      SetParamValue(e, kEventParamMouseLocation, typeQDPoint, where);
      SetParamValue(e, kEventParamKeyModifiers, typeUInt32, in.modifiers);
      SetTabletParams(e, in);
      Post(e);
      break;
    }
    case InputEvent::kWheel: {
      const double deltas[3] = {in.wheelX, in.wheelY, in.wheelZ};
      // One event for each axis that moved, so a diagonal scroll gives two.
      for (UInt16 axis = 0; axis < 3; ++axis) {
        if (deltas[axis] == 0) continue;
        EventRef e = NewInputEvent(kEventClassMouse, kEventMouseWheelMoved);
        SetParamValue(e, kEventParamMouseLocation, typeQDPoint, where);
        SetParamValue(e, kEventParamMouseWheelAxis, typeMouseWheelAxis, EventMouseWheelAxis(axis));
        // Rounded to the nearest whole number, halves away from zero: 1.5 gives 2, -1.5 gives -2
        // and 0.4 gives an event with delta 0.
        SetParamValue(e, kEventParamMouseWheelDelta, typeSInt32, SInt32(std::lround(deltas[axis])));
        SetParamValue(e, kEventParamKeyModifiers, typeUInt32, in.modifiers);
        Post(e);
      }
      break;
    }
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp: {
      PostModifiersIfChanged(in.modifiers);
      // Modifier keys have been dealt with by the line above. Codes beyond 0x7F are dropped.
      if (IsModifierKey(in.keyCode) || in.keyCode > 0x7F) break;
      EventKind kind = in.kind == InputEvent::kKeyUp ? kEventRawKeyUp
                       : in.repeat                   ? kEventRawKeyRepeat
                                                     : kEventRawKeyDown;
      EventRef e = NewInputEvent(kEventClassKeyboard, kind);
      SetParamValue(e, kEventParamKeyCode, typeUInt32, UInt32(in.keyCode));
      char c = char(KeyCharacter(in.keyCode, in.modifiers));
      SetParam(e, kEventParamKeyMacCharCodes, typeChar, &c, 1);
      SetParamValue(e, kEventParamKeyModifiers, typeUInt32, in.modifiers);
      Post(e);
      break;
    }
    // Text arrives separately from the key presses that produced it, so one keystroke can lead to
    // both a key event and a text event.
    case InputEvent::kText:
      PostText(in.text);
      break;
    case InputEvent::kTextEditing:
      PostComposedText(in.text, in.editCursor);
      break;
    case InputEvent::kFileDrop: {
      // A dropped path is data: kept as it came, if it is valid UTF-8.
      if (in.text.empty() || !vx::IsValidUtf8(in.text)) break;
      // The drop becomes an Apple event that asks to open a document, with the path as an extra
      // parameter.
      EventRef e = NewInputEvent(kEventClassAppleEvent, kEventAppleEvent);
      SetParamValue(e, kEventParamAEEventClass, typeType, FourCC("aevt"));
      SetParamValue(e, kEventParamAEEventID, typeType, FourCC("odoc"));
      SetParam(e, kEventParamFilePath, typeUTF8Text, in.text.data(), in.text.size());
      Post(e);
      break;
    }
    case InputEvent::kResize:
      Post(NewInputEvent(kEventClassApplication, kEventAppAvailableWindowBoundsChanged));
      break;
    case InputEvent::kQuit:
      Post(NewInputEvent(kEventClassApplication, kEventAppQuit));
      break;
  }
  // Resizing, quitting and dropped files do not count as user activity, so they do not restart the
  // idle timers' wait.
  if (in.kind != InputEvent::kResize && in.kind != InputEvent::kQuit && in.kind != InputEvent::kFileDrop)
    s.lastUserEvent = Now();
}

// Moves what the back end has into the queue.
void PullInput() {
  State& s = S();
  if (!s.backend) return;
  // A wait of 0 only polls; the loop goes on until the back end has nothing left.
  vx::display::InputEvent in;
  while (s.backend->WaitEvent(in, 0)) AcceptInput(in);
}

// Timers ---------------------------------------------------------------

EventTime IdleStartTime(const OpaqueEventLoopTimerRef& t) {
  // Idle time runs from the later of the base time and the last input. With base 10, input at 12
  // and a delay of 5, the timer starts at 17. Further input pushes this back.
  return t.nextFire == kNever ? kNever : std::max(t.nextFire, S().lastUserEvent) + t.fireDelay;
}

EventTime NextTimerTime() {
  EventTime next = kNever;
  for (auto& t : S().timers) {
    // A timer whose procedure is running is left out, as it cannot fire now and would make a
    // nested loop wake at once, over and over.
    if (t->removed || t->firing) continue;
    if (t->idleProc && !t->idleStarted)
      next = std::min(next, IdleStartTime(*t));
    else
      next = std::min(next, t->nextFire);
  }
  return next;
}

// Gives each due timer one call at most in a pass. Timers that a procedure installs wait for the
// next pass.
void FireDueTimers() {
  State& s = S();
  std::vector<EventLoopTimerRef> due;
  for (auto& t : s.timers) due.push_back(t.get());
  for (EventLoopTimerRef t : due) {
    // A timer that ended the loop ends the pass: the others stay due for
    // the loop that runs next, and none runs work for a program quitting.
    if (!s.loops.empty() && s.loops.back()->QuitRequested()) break;
    if (t->removed || t->firing) continue;
    // Read anew for each timer, because the procedures before it take time.
    EventTime now = Now();
    t->firing = true;
    if (t->idleProc) {
      // Input since the idle period began ends that period. The timer is told once and goes back
      // to waiting for the next one.
      if (t->idleStarted && s.lastUserEvent > t->idleStartedAt) {
        t->idleStarted = false;
        t->nextFire = s.lastUserEvent;  // idle time counts from the input
        t->idleProc(t, kEventLoopIdleTimerStopped, t->userData);
      } else if (!t->idleStarted && now >= IdleStartTime(*t)) {
        t->idleStarted = true;
        t->idleStartedAt = now;
        // Without an interval the start is the sole call of this idle period, since the time
        // becomes infinite.
        t->nextFire = now + (t->interval > 0 ? t->interval : kNever);
        t->idleProc(t, kEventLoopIdleTimerStarted, t->userData);
      } else if (t->idleStarted && now >= t->nextFire) {
        // A late idle timer is due again right away: with interval 1, due at 5 and run at 8.2, the
        // next time is max(6, 8.2) = 8.2.
        t->nextFire = t->interval > 0 ? std::max(t->nextFire + t->interval, now) : kNever;
        t->idleProc(t, kEventLoopIdleTimerIdling, t->userData);
      }
    } else if (now >= t->nextFire) {
      // A repeating timer that fell behind fires once, not once per
      // interval missed.
      t->nextFire = t->interval > 0 ? std::max(t->nextFire + t->interval, now + t->interval * 0.5) : kNever;
      // The next time is set before the call, so a SetEventLoopTimerNextFireTime from inside the
      // procedure stands. With interval 1, due at 5 and run at 5.1, it is 6; run at 8.2, it is
      // 8.7, which leaves half an interval of rest.
      t->proc(t, t->userData);
    }
    t->firing = false;
  }
  // Timers removed from inside their own procedure are freed here, after it has returned. One
  // still firing in an outer pass is left to that pass.
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [](auto& t) { return t->removed && !t->firing; }),
                 s.timers.end());
}

// The watched descriptors as poll(2) wants them, in the order of the
// watches (one entry each). A watch that waits for nothing has no
// descriptor there: poll would still report its hang-up or error, and the
// wait would end at once, again and again.
std::vector<pollfd> WatchedDescriptors() {
  std::vector<pollfd> fds;
  for (auto& d : S().descriptors) {
    // poll ignores an entry with descriptor -1. Keeping such an entry preserves the match by index
    // that RunReadyDescriptors needs.
    const short events = d->removed || d->running ? 0 : d->events;
    fds.push_back(pollfd{events ? d->fd : -1, events, 0});
  }
  return fds;
}

// Runs the procedures of the watches whose descriptors came ready; true
// when one ran.
bool RunReadyDescriptors(const std::vector<pollfd>& fds) {
  State& s = S();
  // Collected before any procedure runs, because installing or removing a watch would shift the
  // indexes.
  std::vector<std::pair<EventLoopDescriptorRef, short>> ready;
  for (size_t i = 0; i < fds.size() && i < s.descriptors.size(); ++i)
    if (fds[i].revents != 0 && fds[i].events != 0) ready.emplace_back(s.descriptors[i].get(), fds[i].revents);
  for (const auto& entry : ready) {
    EventLoopDescriptorRef d = entry.first;
    const short revents = entry.second;
    // An earlier procedure may have removed this watch (and freed it).
    const bool live =
        std::any_of(s.descriptors.begin(), s.descriptors.end(), [&](auto& p) { return p.get() == d && !p->removed; });
    // A watch whose procedure is still running further out is not entered again.
    if (!live || d->running) continue;
    d->running = true;
    d->proc(d, revents, d->userData);
    d->running = false;
  }
  // Watches removed from within their own procedures could not be freed then and go now.
  s.descriptors.erase(
      std::remove_if(s.descriptors.begin(), s.descriptors.end(), [](auto& d) { return d->removed && !d->running; }),
      s.descriptors.end());
  return !ready.empty();
}

// Waits until `until` at most for input; answers false when, under the
// test clock, nothing could come any more. The screen's input, the watched
// descriptors and the next timer end one wait together.
bool WaitForInput(EventTime until) {
  State& s = S();
  // Shows pending changes before the wait, so the screen is current while the program sleeps.
  if (s.presenter) s.presenter();
  ++s.wakes;
  EventTime now = Now();
  EventTime wake = std::min(until, NextTimerTime());
  std::vector<pollfd> fds = WatchedDescriptors();
  // The test clock does not sleep. Each step takes one input, serves ready descriptors or moves
  // the time, and the first that applies ends the wait.
  if (s.testClock) {
    if (s.backend) {
      vx::display::InputEvent in;
      if (s.backend->WaitEvent(in, 0)) {
        AcceptInput(in);
        return true;
      }
    }
    if (!fds.empty() && poll(fds.data(), nfds_t(fds.size()), 0) > 0 && RunReadyDescriptors(fds)) return true;
    // Jumps straight to the next moment of interest if that is allowed. At 10 with horizon 12, a
    // timer due at 11 moves the clock to 11; one due at 15 moves it to 12 and reports starvation.
    if (wake <= s.testHorizon) {
      s.testNow = std::max(now, wake);
      return true;
    }
    s.testNow = std::max(now, s.testHorizon);
    s.starved = true;
    return false;
  }
  // Not below 0 when the moment has passed. The milliseconds are rounded up, so a wait of 0.2 ms
  // becomes 1 and the loop does not spin just before the time. One second is the most.
  EventTime wait = std::max(0.0, wake - now);
  // With no timer due the wait still ends once a second.
  int32_t ms = wake == kNever ? 1000 : int32_t(std::min(1000.0, std::ceil(wait * 1000)));
  if (s.backend) {
    s.backend->WaitReady(fds, ms);
    // The user's input goes first: a descriptor that became ready with it
    // (a partner's request) is served once the input has been handled and
    // the loop waits again. So a partner's answer always comes after the
    // input that reached the screen before its request.
    vx::display::InputEvent in;
    if (s.backend->WaitEvent(in, 0)) {
      AcceptInput(in);
      return true;
    }
  } else if (fds.empty()) {
    // Without a back end the sleep is cut to 50 ms, and the caller's loop comes round again.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50)));
  } else {
    poll(fds.data(), nfds_t(fds.size()), std::min(ms, 50));
  }
  RunReadyDescriptors(fds);
  return true;
}

// Counts a nested receive for as long as the guard lives. A refused one is not counted, so its
// destructor must not subtract either.
struct DepthGuard {
  DepthGuard() : ok(S().receiveDepth < kMaxReceiveDepth) {
    if (ok) ++S().receiveDepth;
  }
  ~DepthGuard() {
    if (ok) --S().receiveDepth;
  }
  bool ok;
};

}  // namespace

// Asks about events of any kind and fires no timers.
bool EventAvail() {
  PullInput();
  return GetNumEventsInQueue(GetMainEventQueue()) > 0;
}

// Waits for the first matching event. Events that do not match stay queued in their order. With
// pullEvent false the event stays in the queue and outEvent gets no reference of its own.
OSStatus ReceiveNextEvent(UInt32 numTypes, const EventTypeSpec* list, EventTimeout timeout, Boolean pullEvent,
                          EventRef* outEvent) {
  State& s = S();
  DepthGuard depth;
  if (!depth.ok) return eventLoopTooDeepErr;
  s.starved = false;
  // A negative timeout waits without limit. Otherwise the deadline is fixed once, so the several
  // waits below share it.
  EventTime deadline = timeout < 0 ? kNever : Now() + timeout;
  for (;;) {
    // Input comes before timers, so idle timers judge by the latest activity, and timers before
    // the search, so an event that a timer posts is found in the same pass.
    PullInput();
    FireDueTimers();
    // A quit goes before waiting events, which stay queued for the loop that runs next.
    if (!s.loops.empty() && s.loops.back()->QuitRequested()) return eventLoopQuitErr;
    if (EventRef e = FirstQueued([&](EventRef e) { return Matches(e, numTypes, list); })) {
      if (pullEvent) {
        // Only a pulled event changes the input state; merely looking at one does not.
        Unqueue(e);
        NoteTaken(e);
        if (outEvent)
          *outEvent = e;  // the queue's reference passes to the caller
        else
          ReleaseEvent(e);
      } else if (outEvent) {
        *outEvent = e;
      }
      return noErr;
    }
    // Tested after the search, so a timeout of 0 still makes one full pass.
    if (Now() >= deadline) return eventLoopTimedOutErr;
    // Under the test clock, a wait that can bring nothing more ends as a timeout.
    if (!WaitForInput(deadline)) return eventLoopTimedOutErr;
  }
}

// Loops ----------------------------------------------------------------

EventLoopRef GetMainEventLoop() { return reinterpret_cast<EventLoopRef>(&S()); }
EventLoopRef GetCurrentEventLoop() { return GetMainEventLoop(); }

// Joins the stack of loops unless that is full. Callers check Ok, because a refused scope is not
// on the stack and receives no quit request.
EventLoopScope::EventLoopScope() : ok_(int(S().loops.size()) < kMaxEventLoopDepth) {
  if (ok_) S().loops.push_back(this);
}

EventLoopScope::~EventLoopScope() {
  if (!ok_) return;
  auto& loops = S().loops;
  // Removed by identity, not simply as the last entry.
  loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
}

bool EventLoopScope::QuitRequested() const { return quit_; }
void EventLoopScope::RequestQuit() { quit_ = true; }

int EventLoopDepth() { return int(S().loops.size()); }

// Ends the innermost loop only. The flag is noticed once the running handler has returned.
OSStatus QuitEventLoop(EventLoopRef) {
  auto& loops = S().loops;
  if (loops.empty()) return paramErr;
  loops.back()->quit_ = true;
  return noErr;
}

namespace {

// Consumes the caller's reference, which ReceiveNextEvent handed over.
void DispatchOne(EventRef e) {
  SendEventToEventTarget(e, GetEventDispatcherTarget());
  ReleaseEvent(e);
}

}  // namespace

OSStatus RunCurrentEventLoop(EventTimeout timeout) {
  EventLoopScope scope;
  if (!scope.Ok()) return eventLoopTooDeepErr;
  EventTime deadline = timeout < 0 ? kNever : Now() + timeout;
  while (!scope.QuitRequested()) {
    // Worked out again in each round, so time spent in handlers counts towards the timeout.
    EventTime left = deadline == kNever ? kEventDurationForever : std::max(0.0, deadline - Now());
    EventRef e = nullptr;
    OSStatus r = ReceiveNextEvent(0, nullptr, left, true, &e);
    if (r == noErr) {
      DispatchOne(e);
      continue;
    }
    // A timeout or too deep a nesting ends the loop with that code. A quit falls through to the
    // loop's own condition.
    if (r != eventLoopQuitErr) return r;
  }
  return eventLoopQuitErr;
}

void RunApplicationEventLoop() {
  State& s = S();
  EventLoopScope scope;
  if (!scope.Ok()) return;
  // Saved so that an application loop run inside another hands the role back when it ends.
  EventLoopScope* outer = s.applicationLoop;
  s.applicationLoop = &scope;
  while (!scope.QuitRequested()) {
    EventRef e = nullptr;
    // Under the test clock a wait that can bring nothing also answers with a timeout; starved
    // tells the two apart and ends the loop, which would otherwise go round forever.
    OSStatus r = ReceiveNextEvent(0, nullptr, kEventDurationForever, true, &e);
    if (r == noErr)
      DispatchOne(e);
    else if (s.starved || r == eventLoopTooDeepErr)
      break;
  }
  s.applicationLoop = outer;
}

// Marks the application loop even when another loop runs inside it. That inner loop carries on
// until it ends by itself, and the application loop stops after it.
void QuitApplicationEventLoop() {
  if (S().applicationLoop) S().applicationLoop->RequestQuit();
}

// Timers ---------------------------------------------------------------

namespace {

OSStatus AddTimer(std::unique_ptr<OpaqueEventLoopTimerRef> t, EventLoopTimerRef* outTimer) {
  if (outTimer) *outTimer = t.get();
  S().timers.push_back(std::move(t));
  return noErr;
}

// Compares addresses without following the caller's reference, so a timer that is gone is simply
// not found.
OpaqueEventLoopTimerRef* FindTimer(EventLoopTimerRef timer) {
  for (auto& t : S().timers)
    if (t.get() == timer && !t->removed) return t.get();
  return nullptr;
}

}  // namespace

// A delay of 0 makes the timer due on the next pass. An interval of 0 makes it fire once.
OSStatus InstallEventLoopTimer(EventLoopRef, EventTimerInterval fireDelay, EventTimerInterval interval,
                               EventLoopTimerUPP proc, void* userData, EventLoopTimerRef* outTimer) {
  if (!proc || fireDelay < 0 || interval < 0) return paramErr;
  auto t = std::make_unique<OpaqueEventLoopTimerRef>();
  t->proc = proc;
  t->userData = userData;
  t->fireDelay = fireDelay;
  t->interval = interval;
  t->nextFire = Now() + fireDelay;
  return AddTimer(std::move(t), outTimer);
}

OSStatus InstallEventLoopIdleTimer(EventLoopRef, EventTimerInterval fireDelay, EventTimerInterval interval,
                                   EventLoopIdleTimerUPP proc, void* userData, EventLoopTimerRef* outTimer) {
  if (!proc || fireDelay < 0 || interval < 0) return paramErr;
  auto t = std::make_unique<OpaqueEventLoopTimerRef>();
  t->idleProc = proc;
  t->userData = userData;
  t->fireDelay = fireDelay;
  t->interval = interval;
  t->nextFire = Now();  // idle time counts from the later of this and the last input
  return AddTimer(std::move(t), outTimer);
}

namespace {

// Marks an entry of a timer or watch list removed; it leaves the list at
// once unless its handler is running, which drops it when it returns.
template <class Entry>
OSStatus RemoveListEntry(std::vector<std::unique_ptr<Entry>>& list, Entry* entry, bool busy) {
  if (!entry) return paramErr;
  // A running procedure's entry is only marked, since its caller still uses the entry after the
  // procedure returns.
  entry->removed = true;
  if (!busy)
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == entry; }), list.end());
  return noErr;
}

}  // namespace

OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer) {
  OpaqueEventLoopTimerRef* t = FindTimer(timer);
  // An unknown timer comes back as null from FindTimer and leads to paramErr.
  return RemoveListEntry(S().timers, t, t && t->firing);
}

// A negative delay takes the timer off the schedule without removing it.
OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef timer, EventTimerInterval delay) {
  OpaqueEventLoopTimerRef* t = FindTimer(timer);
  if (!t) return paramErr;
  t->nextFire = delay < 0 ? kNever : Now() + delay;
  // For an idle timer the new time is the base of a fresh idle wait. With a delay of 2 and a
  // fireDelay of 5 it starts 7 seconds from now if no input comes.
  if (t->idleProc) t->idleStarted = false;
  return noErr;
}

// Descriptors --------------------------------------------------------------

namespace {

OpaqueEventLoopDescriptorRef* FindDescriptor(EventLoopDescriptorRef watch) {
  for (auto& d : S().descriptors)
    if (d.get() == watch && !d->removed) return d.get();
  return nullptr;
}

}  // namespace

// events may be 0, which installs the watch but leaves it asleep until
// SetEventLoopDescriptorEvents names something to wait for.
OSStatus InstallEventLoopDescriptor(EventLoopRef, int fd, short events, EventLoopDescriptorUPP proc, void* userData,
                                    EventLoopDescriptorRef* outWatch) {
  if (fd < 0 || !proc) return paramErr;
  auto d = std::make_unique<OpaqueEventLoopDescriptorRef>();
  d->fd = fd;
  d->events = events;
  d->proc = proc;
  d->userData = userData;
  if (outWatch) *outWatch = d.get();
  S().descriptors.push_back(std::move(d));
  return noErr;
}

OSStatus SetEventLoopDescriptorEvents(EventLoopDescriptorRef watch, short events) {
  OpaqueEventLoopDescriptorRef* d = FindDescriptor(watch);
  if (!d) return paramErr;
  d->events = events;
  return noErr;
}

OSStatus RemoveEventLoopDescriptor(EventLoopDescriptorRef watch) {
  OpaqueEventLoopDescriptorRef* d = FindDescriptor(watch);
  return RemoveListEntry(S().descriptors, d, d && d->running);
}

uint64_t EventLoopWakeCount() { return S().wakes; }

// Time and input state ---------------------------------------------------

EventTime GetCurrentEventTime() { return Now(); }
// Whole ticks of 1/60 second, rounded down: 1.99 seconds is 119.4 and gives 119.
UInt32 TickCount() { return UInt32(std::llround(std::floor(Now() * 60))); }
UInt32 GetCaretTime() { return 32; }
EventTime GetLastUserEventTime() { return S().lastUserEvent; }

namespace {

// Takes the mouse moves that wait before the next mouse button event, and
// answers that button event (left queued) or none.
EventRef TakeMovesToButtonEvent(bool* moved) {
  // Looks at mouse events alone and leaves keys and others where they are. What comes before the
  // button event is noted in the input state and dropped, so the loop will not dispatch it later.
  for (;;) {
    EventRef e = FirstQueued([](EventRef e) { return e->eventClass == kEventClassMouse; });
    if (!e) return nullptr;
    if (e->kind == kEventMouseDown || e->kind == kEventMouseUp) return e;
    Unqueue(e);
    NoteTaken(e);
    ReleaseEvent(e);
    if (moved) *moved = true;
  }
}

}  // namespace

Boolean Button() {
  PullInput();
  FireDueTimers();
  // Moves belong to the press only while the button is down; after it they
  // stay for the loop.
  if (!S().buttonDown) return false;
  // A button event still in the queue means that the press is over, even though buttonDown changes
  // only when that event is taken.
  return TakeMovesToButtonEvent(nullptr) == nullptr;
}

UInt32 GetCurrentButtonState() { return S().buttonDown ? 1u : 0u; }

// The heart of the tracking loops: true while the button is held. It returns as soon as the mouse
// has moved and otherwise waits up to about a frame, so a caller may loop on it without using the
// processor to the full.
Boolean StillDown() {
  State& s = S();
  s.starved = false;
  // The first pass looks at what is there and then waits once; the second looks at what the wait
  // brought.
  for (int pass = 0; pass < 2; ++pass) {
    PullInput();
    FireDueTimers();
    if (!s.buttonDown) return false;
    bool moved = false;
    EventRef pending = TakeMovesToButtonEvent(&moved);
    // The tracker sees where the mouse went before it sees the release.
    if (moved) return true;
    // The button event stays queued, for WaitMouseUp or the event loop to take.
    if (pending) return false;
    if (pass == 0 && !WaitForInput(Now() + kTrackingWait)) return false;
  }
  return !s.starved && s.buttonDown;
}

Boolean WaitMouseUp() {
  if (StillDown()) return true;
  // Unlike StillDown, this also takes the release, so no mouse-up reaches the loop after the
  // tracking.
  if (EventRef pending = TakeMovesToButtonEvent(nullptr); pending && pending->kind == kEventMouseUp) {
    Unqueue(pending);
    NoteTaken(pending);
    ReleaseEvent(pending);
  }
  return false;
}

// Tells a drag from a click. A distance of 3 on one axis is enough, while 2 on both is not. False
// means that the button came up first.
Boolean WaitMouseMoved(Point initial) {
  for (;;) {
    Point now = S().mouse;
    if (std::abs(now.h - initial.h) >= kDragThreshold || std::abs(now.v - initial.v) >= kDragThreshold) return true;
    if (!StillDown()) {
      now = S().mouse;
      return false;
    }
  }
}

void GetGlobalMouse(Point* where) {
  // The place shown by the events taken so far; moves still in the queue do not count yet.
  if (where) *where = S().mouse;
}

UInt32 GetCurrentKeyModifiers() {
  State& s = S();
  return s.modifiers | (s.buttonDown ? 0x0080u : 0u);  // btnState bit, like the Mac
}

UInt32 GetCurrentEventKeyModifiers() { return S().eventModifiers; }

void GetKeys(KeyMap keys) {
  State& s = S();
  auto* bytes = reinterpret_cast<uint8_t*>(keys);
  std::memset(bytes, 0, 16);
  // One bit for each key: code 0x37 is 55, so byte 6, bit 7.
  auto set = [&](UInt16 code) { bytes[code >> 3] |= uint8_t(1u << (code & 7)); };
  for (UInt16 code : s.keysDown) set(code);
  // Modifier keys do not enter keysDown, because no key events are posted for them, so they are
  // filled in from the modifier state, one key code each.
  if (s.modifiers & vx::display::kCmdKey) set(0x37);
  if (s.modifiers & vx::display::kShiftKey) set(0x38);
  if (s.modifiers & vx::display::kAlphaLock) set(0x39);
  if (s.modifiers & vx::display::kOptionKey) set(0x3A);
  if (s.modifiers & vx::display::kControlKey) set(0x3B);
}

namespace {

// The US layout: each key's character without and with Shift (0 for keys
// that give none; 0x10 is the function-key character).
struct KeyChars {
  UInt16 code;
  UInt8 plain;
  UInt8 shifted;
};

constexpr KeyChars kUsKeys[] = {
    {0x00, 'a', 'A'},   {0x01, 's', 'S'},   {0x02, 'd', 'D'},   {0x03, 'f', 'F'},   {0x04, 'h', 'H'},
    {0x05, 'g', 'G'},   {0x06, 'z', 'Z'},   {0x07, 'x', 'X'},   {0x08, 'c', 'C'},   {0x09, 'v', 'V'},
    {0x0B, 'b', 'B'},   {0x0C, 'q', 'Q'},   {0x0D, 'w', 'W'},   {0x0E, 'e', 'E'},   {0x0F, 'r', 'R'},
    {0x10, 'y', 'Y'},   {0x11, 't', 'T'},   {0x12, '1', '!'},   {0x13, '2', '@'},   {0x14, '3', '#'},
    {0x15, '4', '$'},   {0x16, '6', '^'},   {0x17, '5', '%'},   {0x18, '=', '+'},   {0x19, '9', '('},
    {0x1A, '7', '&'},   {0x1B, '-', '_'},   {0x1C, '8', '*'},   {0x1D, '0', ')'},   {0x1E, ']', '}'},
    {0x1F, 'o', 'O'},   {0x20, 'u', 'U'},   {0x21, '[', '{'},   {0x22, 'i', 'I'},   {0x23, 'p', 'P'},
    {0x24, 0x0D, 0x0D}, {0x25, 'l', 'L'},   {0x26, 'j', 'J'},   {0x27, '\'', '"'},  {0x28, 'k', 'K'},
    {0x29, ';', ':'},   {0x2A, '\\', '|'},  {0x2B, ',', '<'},   {0x2C, '/', '?'},   {0x2D, 'n', 'N'},
    {0x2E, 'm', 'M'},   {0x2F, '.', '>'},   {0x30, 0x09, 0x09}, {0x31, ' ', ' '},   {0x32, '`', '~'},
    {0x33, 0x08, 0x08}, {0x35, 0x1B, 0x1B}, {0x41, '.', '.'},   {0x43, '*', '*'},   {0x45, '+', '+'},
    {0x47, 0x1B, 0x1B}, {0x4B, '/', '/'},   {0x4C, 0x03, 0x03}, {0x4E, '-', '-'},   {0x51, '=', '='},
    {0x52, '0', '0'},   {0x53, '1', '1'},   {0x54, '2', '2'},   {0x55, '3', '3'},   {0x56, '4', '4'},
    {0x57, '5', '5'},   {0x58, '6', '6'},   {0x59, '7', '7'},   {0x5B, '8', '8'},   {0x5C, '9', '9'},
    {0x60, 0x10, 0x10}, {0x61, 0x10, 0x10}, {0x62, 0x10, 0x10}, {0x63, 0x10, 0x10}, {0x64, 0x10, 0x10},
    {0x65, 0x10, 0x10}, {0x67, 0x10, 0x10}, {0x69, 0x10, 0x10}, {0x6B, 0x10, 0x10}, {0x6D, 0x10, 0x10},
    {0x6F, 0x10, 0x10}, {0x71, 0x10, 0x10}, {0x72, 0x05, 0x05}, {0x73, 0x01, 0x01}, {0x74, 0x0B, 0x0B},
    {0x75, 0x7F, 0x7F}, {0x76, 0x10, 0x10}, {0x77, 0x04, 0x04}, {0x78, 0x10, 0x10}, {0x79, 0x0C, 0x0C},
    {0x7A, 0x10, 0x10}, {0x7B, 0x1C, 0x1C}, {0x7C, 0x1D, 0x1D}, {0x7D, 0x1F, 0x1F}, {0x7E, 0x1E, 0x1E},
};

// Null for codes the table does not list, which KeyCharacter turns into 0.
const KeyChars* FindKey(UInt16 code) {
  for (const KeyChars& k : kUsKeys)
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace

UInt8 KeyCharacter(UInt16 keyCode, UInt32 modifiers) {
  const KeyChars* found = FindKey(keyCode);
  if (!found) return 0;
  const KeyChars& k = *found;
  bool letter = k.plain >= 'a' && k.plain <= 'z';
  bool shift = (modifiers & vx::display::kShiftKey) != 0;
  // Caps lock acts on letters alone: with it 'a' gives 'A', but '1' stays '1'.
  if (letter && (modifiers & vx::display::kAlphaLock)) shift = true;
  UInt8 c = shift ? k.shifted : k.plain;
  // Control with a letter gives the control character of the plain letter, whatever Shift says:
  // 'c' is 0x63 and becomes 0x03.
  if (letter && (modifiers & vx::display::kControlKey)) c = UInt8(k.plain & 0x1F);
  return c;
}

UInt32 KeyTranslate(const void*, UInt16 keycode, UInt32* state) {
  // The state is cleared on each call, so no key press carries over into the next.
  if (state) *state = 0;
  // The modifier byte in bits 8-15 holds the Mac modifier bits shifted down.
  return KeyCharacter(keycode & 0x7F, UInt32(keycode & 0xFF00));
}

// Makes no sound; the calls are counted for SysBeepCount.
void SysBeep(int16_t) { ++S().beeps; }
int32_t SysBeepCount() { return S().beeps; }

// Hooks, the clock and reset ----------------------------------------------

void SetEventSource(vx::display::Backend* backend) { S().backend = backend; }
vx::display::Backend* GetEventSource() { return S().backend; }
void SetEventPresenter(std::function<void()> presenter) { S().presenter = std::move(presenter); }
// The observer runs while input is being accepted, before the move is queued, so the mouse
// position it can read is still the old one.
void SetMouseMovedObserver(std::function<void()> observer) { S().mouseMoved = std::move(observer); }

// The horizon starts at the same moment, so waits cannot move the time until AdvanceTestEventClock
// or AllowTestEventClock permits it.
void UseTestEventClock(EventTime start) {
  State& s = S();
  s.testClock = true;
  s.testNow = start;
  s.testHorizon = start;
}

void UseRealEventClock() { S().testClock = false; }
bool UsingTestEventClock() { return S().testClock; }

void AdvanceTestEventClock(EventTimerInterval seconds) {
  State& s = S();
  // Moves the time at once. Timers that become due fire on the next pass of a loop or tracking
  // call, not here. A negative value is ignored.
  if (seconds > 0) s.testNow += seconds;
  s.testHorizon = std::max(s.testHorizon, s.testNow);
}

void AllowTestEventClock(EventTimerInterval seconds) {
  State& s = S();
  // Gives waits room to move the clock themselves, replacing any earlier allowance. A value of 0
  // or less stops the clock where it stands.
  s.testHorizon = s.testNow + std::max(0.0, seconds);
}

bool EventSourceStarved() { return S().starved; }

// Returns everything to its first state, including the back end, the hooks and the clock, so these
// must be set again. Earlier references to targets, handlers, timers and watches no longer hold.
void ResetEventPlatform() {
  State& s = S();
  // Comes first because the queue holds plain pointers: assigning a new State would drop them
  // without releasing the events.
  FlushEventQueue(GetMainEventQueue());
  s.handlers.clear();
  s.targets.clear();
  s.timers.clear();
  s = State();
}
