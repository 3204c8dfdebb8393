// The event platform: Carbon-style events (a class, a kind, a time and typed
// parameters) in one queue ordered by priority, event targets whose handler
// chains pass an event on with eventNotHandledErr, and a re-entrant
// ReceiveNextEvent that pulls the screen back end's input, fires timers and
// lets nested loops (the application loop, modal loops, mouse tracking) run
// inside each other on the one main thread.
//
// Time is a clock of seconds since start-up: the real steady clock, or a test
// clock that only moves when a test or a wait lets it. Under the test clock a
// wait with nothing left to come (no input, no timer within the allowed time)
// does not block: it reports the time-out and marks the source starved, and
// every loop ends, so a scripted test always finishes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/mac_types.h"

namespace vx::display {
class Backend;
}

using EventTime = double;  // seconds
using EventTimeout = double;
using EventTimerInterval = double;
inline constexpr EventTime kEventDurationForever = -1.0;
inline constexpr EventTime kEventDurationNoWait = 0.0;
inline constexpr EventTime kEventDurationSecond = 1.0;
inline constexpr EventTime kEventDurationMillisecond = 0.001;

using EventClass = OSType;
using EventKind = UInt32;
using EventParamName = OSType;
using EventParamType = OSType;
using EventPriority = int16_t;
using EventModifiers = UInt32;
using EventMouseButton = UInt16;
// The mouse buttons a mouse event names.
inline constexpr EventMouseButton kEventMouseButtonPrimary = 1, kEventMouseButtonSecondary = 2;
using EventMouseWheelAxis = UInt16;
inline constexpr EventMouseWheelAxis kEventMouseWheelAxisX = 0, kEventMouseWheelAxisY = 1;
using KeyMap = UInt32[4];

struct EventTypeSpec {
  EventClass eventClass;
  EventKind eventKind;
};

// Status codes of the event calls.
enum : OSStatus {
  eventAlreadyPostedErr = -9860,
  eventClassInvalidErr = -9862,
  eventHandlerAlreadyInstalledErr = -9866,
  eventInternalErr = -9868,
  eventParameterNotFoundErr = -9870,
  eventNotHandledErr = -9874,
  eventLoopTimedOutErr = -9875,
  eventLoopQuitErr = -9876,
  eventNotInQueueErr = -9877,
  // Ours: a loop refused because too many loops already run inside each
  // other (a modal dialog opening itself forever, a timer re-entering).
  eventLoopTooDeepErr = -9899,
  errAECoercionFail = -1700,
};

inline constexpr int kMaxEventLoopDepth = 32;

enum : EventPriority { kEventPriorityLow = 0, kEventPriorityStandard = 1, kEventPriorityHigh = 2 };

// Event classes.
inline constexpr EventClass kEventClassMouse = FourCC("mous");
inline constexpr EventClass kEventClassKeyboard = FourCC("keyb");
inline constexpr EventClass kEventClassTextInput = FourCC("text");
inline constexpr EventClass kEventClassApplication = FourCC("appl");
inline constexpr EventClass kEventClassAppleEvent = FourCC("eppc");
inline constexpr EventClass kEventClassMenu = FourCC("menu");
inline constexpr EventClass kEventClassWindow = FourCC("wind");
inline constexpr EventClass kEventClassControl = FourCC("cntl");
inline constexpr EventClass kEventClassCommand = FourCC("cmds");
inline constexpr EventClass kEventClassTablet = FourCC("tblt");
inline constexpr EventClass kEventClassVolume = FourCC("vol ");

// Kinds of the classes the input brings.
enum : EventKind {
  kEventMouseDown = 1,
  kEventMouseUp = 2,
  kEventMouseMoved = 5,
  kEventMouseDragged = 6,
  kEventMouseEntered = 8,
  kEventMouseExited = 9,
  kEventMouseWheelMoved = 10,
};
enum : EventKind {
  kEventRawKeyDown = 1,
  kEventRawKeyRepeat = 2,
  kEventRawKeyUp = 3,
  kEventRawKeyModifiersChanged = 4,
};
enum : EventKind { kEventTextInputUpdateActiveInputArea = 1, kEventTextInputUnicodeForKeyEvent = 2 };
enum : EventKind {
  kEventAppActivated = 1,
  kEventAppDeactivated = 2,
  kEventAppQuit = 3,
  kEventAppAvailableWindowBoundsChanged = 110,
};
enum : EventKind { kEventAppleEvent = 1 };
enum : EventKind { kEventCommandProcess = 1, kEventCommandUpdateStatus = 2 };

// Parameter names and types.
inline constexpr EventParamName kEventParamDirectObject = FourCC("----");
inline constexpr EventParamName kEventParamMouseLocation = FourCC("mloc");
inline constexpr EventParamName kEventParamWindowMouseLocation = FourCC("wmou");
inline constexpr EventParamName kEventParamMouseButton = FourCC("mbtn");
inline constexpr EventParamName kEventParamClickCount = FourCC("ccnt");
inline constexpr EventParamName kEventParamMouseWheelAxis = FourCC("mwax");
inline constexpr EventParamName kEventParamMouseWheelDelta = FourCC("mwdl");
inline constexpr EventParamName kEventParamKeyModifiers = FourCC("kmod");
inline constexpr EventParamName kEventParamKeyCode = FourCC("kcod");
inline constexpr EventParamName kEventParamKeyMacCharCodes = FourCC("kchr");
inline constexpr EventParamName kEventParamTextInputSendText = FourCC("tstx");
inline constexpr EventParamName kEventParamTextInputSendKeyboardEvent = FourCC("tske");
// The caret in the text an input method is composing (typeTextRange, one
// kCaretPosition range; offsets in UTF-16 units).
inline constexpr EventParamName kEventParamTextInputSendHiliteRng = FourCC("tshi");
inline constexpr EventParamName kEventParamAEEventClass = FourCC("eccl");
inline constexpr EventParamName kEventParamAEEventID = FourCC("evid");
inline constexpr EventParamName kEventParamFilePath = FourCC("fpth");  // ours: a dropped file, UTF-8
inline constexpr EventParamName kEventParamWindowRef = FourCC("wind");
inline constexpr EventParamName kEventParamControlRef = FourCC("ctrl");
inline constexpr EventParamName kEventParamMenuRef = FourCC("menu");
inline constexpr EventParamName kEventParamHICommand = FourCC("hcmd");
// Tablet data that a mouse event may carry: its kind ('tblt': a point or a
// proximity change), and the point or proximity record.
inline constexpr EventParamName kEventParamTabletEventType = FourCC("tblt");
inline constexpr EventParamName kEventParamTabletPointRec = FourCC("tbrc");
inline constexpr EventParamName kEventParamTabletProximityRec = FourCC("tbpx");

inline constexpr EventParamType typeWildCard = FourCC("****");
inline constexpr EventParamType typeQDPoint = FourCC("QDpt");
inline constexpr EventParamType typeQDRectangle = FourCC("qdrt");
inline constexpr EventParamType typeMouseButton = FourCC("mbtn");
inline constexpr EventParamType typeMouseWheelAxis = FourCC("mwax");
inline constexpr EventParamType typeUInt32 = FourCC("magn");
inline constexpr EventParamType typeSInt32 = FourCC("long");
inline constexpr EventParamType typeSInt16 = FourCC("shor");
inline constexpr EventParamType typeChar = FourCC("TEXT");
inline constexpr EventParamType typeUnicodeText = FourCC("utxt");  // UTF-16, native order
inline constexpr EventParamType typeUTF8Text = FourCC("utf8");
inline constexpr EventParamType typeType = FourCC("type");
inline constexpr EventParamType typeEventRef = FourCC("evrf");
inline constexpr EventParamType typeWindowRef = FourCC("wind");
inline constexpr EventParamType typeControlRef = FourCC("ctrl");
inline constexpr EventParamType typeMenuRef = FourCC("menu");
inline constexpr EventParamType typeHICommand = FourCC("hcmd");
inline constexpr EventParamType typeTextRange = FourCC("txrn");
struct TextRange {
  SInt32 fStart = 0;
  SInt32 fEnd = 0;
  SInt16 fHiliteStyle = 0;
};
enum : SInt16 { kCaretPosition = 1 };
inline constexpr EventParamType typeVoidPtr = FourCC("void");
inline constexpr EventParamType typeTabletPointRec = FourCC("tbrc");
inline constexpr EventParamType typeTabletProximityRec = FourCC("tbpx");
enum : UInt32 { kEventTabletPoint = 1, kEventTabletProximity = 2 };
// A pen's place and pressure (0 to 65535), as a tablet reports them.
struct TabletPointRec {
  SInt32 absX = 0, absY = 0, absZ = 0;
  UInt16 buttons = 0;
  UInt16 pressure = 0;
  SInt16 tiltX = 0, tiltY = 0;
  UInt16 rotation = 0;
  SInt16 tangentialPressure = 0;
  UInt16 deviceID = 0;
};
// A pen coming near the tablet (enterProximity 1) or leaving it (0).
struct TabletProximityRec {
  UInt16 vendorID = 0, tabletID = 0, pointerID = 0, deviceID = 0;
  UInt32 pointerSerialNumber = 0;
  UInt8 pointerType = 0;
  UInt8 enterProximity = 0;
};

// A command of a menu item or control, as the command events carry it.
struct HICommand {
  UInt32 attributes = 0;
  UInt32 commandID = 0;
  struct {
    void* menuRef = nullptr;
    UInt16 menuItemIndex = 0;
  } menu;
};

struct OpaqueEventRef;
struct OpaqueEventTargetRef;
struct OpaqueEventHandlerRef;
struct OpaqueEventHandlerCallRef;
struct OpaqueEventQueueRef;
struct OpaqueEventLoopRef;
struct OpaqueEventLoopTimerRef;
using EventRef = OpaqueEventRef*;
using EventTargetRef = OpaqueEventTargetRef*;
using EventHandlerRef = OpaqueEventHandlerRef*;
using EventHandlerCallRef = OpaqueEventHandlerCallRef*;
using EventQueueRef = OpaqueEventQueueRef*;
using EventLoopRef = OpaqueEventLoopRef*;
using EventLoopTimerRef = OpaqueEventLoopTimerRef*;

using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef, EventRef, void*);
using EventHandlerUPP = EventHandlerProcPtr;
using EventLoopTimerProcPtr = void (*)(EventLoopTimerRef, void*);
using EventLoopTimerUPP = EventLoopTimerProcPtr;
enum EventLoopIdleTimerMessage : UInt16 {
  kEventLoopIdleTimerStarted = 1,
  kEventLoopIdleTimerIdling = 2,
  kEventLoopIdleTimerStopped = 3,
};
using EventLoopIdleTimerProcPtr = void (*)(EventLoopTimerRef, EventLoopIdleTimerMessage, void*);
using EventLoopIdleTimerUPP = EventLoopIdleTimerProcPtr;

inline EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr p) { return p; }
inline void DisposeEventHandlerUPP(EventHandlerUPP) {}
inline EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr p) { return p; }
inline void DisposeEventLoopTimerUPP(EventLoopTimerUPP) {}
inline EventLoopIdleTimerUPP NewEventLoopIdleTimerUPP(EventLoopIdleTimerProcPtr p) { return p; }
inline void DisposeEventLoopIdleTimerUPP(EventLoopIdleTimerUPP) {}

// The classic event record that the kit's handlers take: for keys the
// message holds the character in bits 0-7 and the key code in bits 8-15.
struct EventRecord {
  UInt16 what = 0;
  UInt32 message = 0;
  UInt32 when = 0;  // ticks
  Point where;      // global
  UInt16 modifiers = 0;
};
enum : UInt16 {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  activateEvt = 8,
  osEvt = 15,
  kHighLevelEvent = 23,
};
enum : UInt32 { charCodeMask = 0x000000FF, keyCodeMask = 0x0000FF00 };
// The record of a mouse or key event (false for other classes).
bool ConvertEventRefToEventRecord(EventRef event, EventRecord* record);
// A null record for now: the mouse, the modifiers and the time.
void MakeNullEventRecord(EventRecord* record);

// Events: made with one reference, released when the last one goes.
OSStatus CreateEvent(void* allocator, EventClass eventClass, EventKind kind, EventTime when, UInt32 attributes,
                     EventRef* outEvent);
EventRef RetainEvent(EventRef event);
void ReleaseEvent(EventRef event);
EventRef CopyEvent(EventRef event);
EventClass GetEventClass(EventRef event);
EventKind GetEventKind(EventRef event);
EventTime GetEventTime(EventRef event);
OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, UInt32 size, const void* data);
// Copies a parameter into `data` (at most bufferSize bytes). The type must be
// the stored one or typeWildCard, except that text converts between
// typeUnicodeText and typeUTF8Text and a click count reads as any 32-bit type.
OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType, EventParamType* actualType,
                           UInt32 bufferSize, UInt32* actualSize, void* data);
// The whole text of a text parameter as UTF-8 (typed text, dropped paths).
bool GetEventTextParameter(EventRef event, EventParamName name, std::string& utf8);

// The queue.
EventQueueRef GetMainEventQueue();
EventQueueRef GetCurrentEventQueue();
OSStatus PostEventToQueue(EventQueueRef queue, EventRef event, EventPriority priority);
UInt32 GetNumEventsInQueue(EventQueueRef queue);
OSStatus RemoveEventFromQueue(EventQueueRef queue, EventRef event);
OSStatus FlushEventsMatchingListFromQueue(EventQueueRef queue, UInt32 numTypes, const EventTypeSpec* list);
OSStatus FlushEventQueue(EventQueueRef queue);
// The first queued event of one of the types (all with none), left queued.
EventRef FindEventInQueue(EventQueueRef queue, UInt32 numTypes, const EventTypeSpec* list);
// Whether any event is queued or waiting at the back end (EventAvail's use).
bool EventAvail();

// Targets. Handlers of a target run newest first; one that answers
// eventNotHandledErr passes the event on to the next, then to the target's
// default behaviour, then to its parent target (a control's window, a
// window's application).
EventTargetRef GetApplicationEventTarget();
EventTargetRef GetEventDispatcherTarget();
// Stands for the focus: its handlers run first, then those of the target a
// focus resolver names (the focused control or window), else the
// application's.
EventTargetRef GetUserFocusEventTarget();
EventTargetRef NewEventTarget(EventTargetRef parent);
void DisposeEventTarget(EventTargetRef target);
void SetEventTargetParent(EventTargetRef target, EventTargetRef parent);
// The behaviour that runs after the target's own handlers passed.
void SetEventTargetDefaultHandler(EventTargetRef target, EventHandlerUPP handler, void* userData);
void SetUserFocusResolver(std::function<EventTargetRef()> resolver);
// Where the dispatcher sends what its own handlers passed on; with none,
// keys and text go to the focus and everything else to the application.
void SetEventDispatchRouter(std::function<OSStatus(EventRef)> router);

OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, UInt32 numTypes, const EventTypeSpec* list,
                             void* userData, EventHandlerRef* outRef);
inline OSStatus InstallApplicationEventHandler(EventHandlerUPP handler, UInt32 numTypes, const EventTypeSpec* list,
                                               void* userData, EventHandlerRef* outRef) {
  return InstallEventHandler(GetApplicationEventTarget(), handler, numTypes, list, userData, outRef);
}
OSStatus RemoveEventHandler(EventHandlerRef handler);
OSStatus AddEventTypesToHandler(EventHandlerRef handler, UInt32 numTypes, const EventTypeSpec* list);
OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event);
OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target);

// Loops. ReceiveNextEvent waits up to `timeout` for an event of the types
// (any with none), pulling input and firing timers meanwhile; it may be
// called from inside handlers and timers, to kMaxEventLoopDepth levels.
OSStatus ReceiveNextEvent(UInt32 numTypes, const EventTypeSpec* list, EventTimeout timeout, Boolean pullEvent,
                          EventRef* outEvent);
EventLoopRef GetMainEventLoop();
EventLoopRef GetCurrentEventLoop();
// Receives and dispatches until the time-out or QuitEventLoop; nested runs
// end innermost first.
OSStatus RunCurrentEventLoop(EventTimeout timeout);
OSStatus QuitEventLoop(EventLoopRef loop);
// The application loop: dispatches every event until
// QuitApplicationEventLoop or an application quit event; loops running
// inside it end first.
void RunApplicationEventLoop();
void QuitApplicationEventLoop();
// How many loops run inside each other now.
int EventLoopDepth();
// Scope for a loop of one's own (a modal or tracking loop): refuses, with
// Ok() false, when too many loops already run inside each other.
class EventLoopScope {
 public:
  EventLoopScope();
  ~EventLoopScope();
  EventLoopScope(const EventLoopScope&) = delete;
  EventLoopScope& operator=(const EventLoopScope&) = delete;
  bool Ok() const { return ok_; }
  bool QuitRequested() const;
  void RequestQuit();

 private:
  bool ok_;
  bool quit_ = false;
  friend OSStatus QuitEventLoop(EventLoopRef);
};

// Timers fire from inside ReceiveNextEvent of any loop; a timer does not
// fire again while its own callback runs. An interval of 0 fires once.
OSStatus InstallEventLoopTimer(EventLoopRef loop, EventTimerInterval fireDelay, EventTimerInterval interval,
                               EventLoopTimerUPP proc, void* userData, EventLoopTimerRef* outTimer);
// An idle timer starts after `fireDelay` without user input, then idles
// every `interval`, and stops with the next user input.
OSStatus InstallEventLoopIdleTimer(EventLoopRef loop, EventTimerInterval fireDelay, EventTimerInterval interval,
                                   EventLoopIdleTimerUPP proc, void* userData, EventLoopTimerRef* outTimer);
OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer);
// The next fire after `delay` from now (kEventDurationForever: never).
OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef timer, EventTimerInterval delay);

// Descriptors the loop watches besides the screen (a socket, a pipe).
// While one is ready for its `events` (poll(2) bits) the loop's wait ends
// and `proc` runs with the bits that came, from inside ReceiveNextEvent as
// timers do. The loop waits once for all of them, the screen's input and
// the next timer together, so a program with nothing to do sleeps. A
// watch with no events waits for nothing; a watch does not run again
// while its own procedure runs.
struct OpaqueEventLoopDescriptorRef;
using EventLoopDescriptorRef = OpaqueEventLoopDescriptorRef*;
using EventLoopDescriptorUPP = void (*)(EventLoopDescriptorRef, short revents, void* userData);
OSStatus InstallEventLoopDescriptor(EventLoopRef loop, int fd, short events, EventLoopDescriptorUPP proc,
                                    void* userData, EventLoopDescriptorRef* outWatch);
OSStatus SetEventLoopDescriptorEvents(EventLoopDescriptorRef watch, short events);
OSStatus RemoveEventLoopDescriptor(EventLoopDescriptorRef watch);
// How often the loop's waits ended so far (a wake-up each): a program at
// rest wakes only for its timers.
uint64_t EventLoopWakeCount();

// Time.
EventTime GetCurrentEventTime();
UInt32 TickCount();
// The ticks between two blinks of a text caret.
UInt32 GetCaretTime();
EventTime GetLastUserEventTime();

// Input state, as the events taken so far left it (what tracking loops see).
Boolean Button();
// 1 while the press taken last has not had its release taken yet.
UInt32 GetCurrentButtonState();
// True while the button is down and no mouse-up waits. Mouse moves waiting
// before the release are taken first (and answered true once, so the
// tracker sees where the mouse went); with nothing waiting it waits a
// moment for input.
Boolean StillDown();
// StillDown, and takes the waiting mouse-up when the button went up.
Boolean WaitMouseUp();
// Waits until the mouse moved a few points from `initial` (true) or the
// button went up (false). Points are global.
Boolean WaitMouseMoved(Point initial);
void GetGlobalMouse(Point* where);
UInt32 GetCurrentKeyModifiers();
// The modifiers of the event being handled (the last one received).
UInt32 GetCurrentEventKeyModifiers();
void GetKeys(KeyMap keys);
// The character a key gives on the US layout: bits 0-6 the key code, bit 7
// set for key up, bits 8-15 modifiers (shift 0x02, caps 0x04, option 0x08).
UInt32 KeyTranslate(const void* transData, UInt16 keycode, UInt32* state);
// The US layout's character of a key with Mac modifier bits, 0 for none.
UInt8 KeyCharacter(UInt16 keyCode, UInt32 modifiers);
void SysBeep(int16_t duration);
// Beeps so far: the platform is silent and counts them instead.
int32_t SysBeepCount();

// The source of input and the place that shows what was drawn. The
// presenter runs each time a loop is about to wait.
void SetEventSource(vx::display::Backend* backend);
vx::display::Backend* GetEventSource();
void SetEventPresenter(std::function<void()> presenter);
// Runs as each mouse move arrives from the back end (an obscured cursor
// shows again).
void SetMouseMovedObserver(std::function<void()> observer);

// The test clock: time stands at `start` and moves only by
// AdvanceTestEventClock or, during waits, up to the allowed horizon.
void UseTestEventClock(EventTime start = 0);
void UseRealEventClock();
bool UsingTestEventClock();
void AdvanceTestEventClock(EventTimerInterval seconds);
// Lets waits move the test clock up to `seconds` beyond now.
void AllowTestEventClock(EventTimerInterval seconds);
// True after a wait under the test clock found nothing more would come.
bool EventSourceStarved();

// Back to the state at start: empties the queue, removes every handler,
// timer and hook, frees the input state, and takes the real clock.
void ResetEventPlatform();
