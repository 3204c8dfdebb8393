// The event loop, the idle step, the key routine and the application's
// Carbon handlers.
#include "framework/event_loop.h"

#include <optional>
#include <vector>

#include "framework/afx_commands.h"
#include "framework/application.h"
#include "framework/submenus.h"
#include "framework/toolbar_services.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_menu.h"
#include "platform/kit/l_window.h"

namespace {

// Runs the application's event loop from inside the handler of a start event that RunEventLoop
// posts, doing pending idle work before each wait. Keys enter through CommandSpaceKeyHook,
// RawKeyHandler or a modifier change, and HandleKey offers them to the capturing host or else the
// command target. A shortcut matched on the way runs through RunShortcutCommand, which remembers
// its answer for that key. The rest keeps menus and utility windows current and reports when the
// mouse leaves a tracked pane. All of it shares one LoopState.
class CMouseLeavePaneWatcher;

// A null pane marks a dead record, which CheckMouseLeave erases on its next pass. The watcher is
// attached to the pane and goes with it.
struct SMouseLeaveTrackData {
  LPane* pane;
  CMouseLeavePaneWatcher* watcher;
  MouseLeaveCallback callback;
  void* data;
};

struct LoopState {
  EventHandlerUPP loopHandler = nullptr;
  EventHandlerUPP quitWatcher = nullptr;
  EventHandlerUPP spaceHook = nullptr;
  bool keyHookOn = true;
  // All ones means no modifiers have been seen yet; ModifiersChangedHandler then takes the first
  // value as its baseline and makes no keys from it.
  uint32_t lastModifiers = 0xFFFFFFFFu;
  uint8_t lastChar = 0;
  bool fellThrough = false;
  bool suppress = false;
  // Set only while HandleKey routes the key, and null for a key made up from a modifier change.
  EventRef keyEvent = nullptr;
  // What the shortcut command run for the key being handled answered
  // (-1: none ran yet). A key can be offered for translation more than once
  // (a modeless panel hands it to the main frame, and the application asks
  // the target's window again when that answer is "not handled"); its
  // command runs only the first time.
  int shortcutAnswer = -1;
  // Above 0 while a HandleKey call is routing its key; nested loops raise it further.
  // shortcutAnswer is used only then.
  int keyDepth = 0;
  // The Command-Space event the dispatcher's hook already routed: the
  // application's key handler passes it on instead of routing it twice.
  EventRef hooked = nullptr;
  std::vector<SMouseLeaveTrackData> leave;
};

LoopState& L() {
  static LoopState s;
  return s;
}

// Clears its record's pane when the pane deletes its attachments, so the
// next check drops the record.
class CMouseLeavePaneWatcher : public LAttachment {
 public:
  explicit CMouseLeavePaneWatcher(LPane* pane) : LAttachment(msg_Nothing, true), pane_(pane) {}
  ~CMouseLeavePaneWatcher() override {
    for (auto& r : L().leave)
      if (r.pane == pane_) {
        // The record is emptied, not erased, so a walk over the list that led to the pane's
        // deletion keeps its indexes.
        r.pane = nullptr;
        r.watcher = nullptr;
        break;
      }
  }

 protected:
  void ExecuteSelf(MessageT, void*) override {}

 private:
  LPane* pane_;
};

OSStatus EventLoopHandler(EventHandlerCallRef, EventRef, void*);
// The other handlers run first, and only a quit they accept ends the loop; a refused quit leaves
// the flag false.
OSStatus QuitWatchHandler(EventHandlerCallRef call, EventRef event, void* data) {
  OSStatus r = CallNextEventHandler(call, event);
  if (r == noErr) *static_cast<bool*>(data) = true;
  return r;
}

OSStatus EventLoopHandler(EventHandlerCallRef, EventRef, void*) {
  LoopState& s = L();
  const EventTypeSpec key{kEventClassKeyboard, kEventRawKeyDown};
  const EventTypeSpec quitSpec{kEventClassApplication, kEventAppQuit};
  bool quit = false;
  EventHandlerRef hook = nullptr, watcher = nullptr;
  InstallEventHandler(GetEventDispatcherTarget(), s.spaceHook, 1, &key, nullptr, &hook);
  // The watcher writes to the local quit flag, so it has to be removed before this function
  // returns.
  InstallEventHandler(GetApplicationEventTarget(), s.quitWatcher, 1, &quitSpec, &quit, &watcher);
  OSStatus status = noErr;
  while (!quit) {
    // The wait below has no time limit, so pending idle work must be done before it or it would
    // sit until the next event.
    IdleStep();
    EventRef event = nullptr;
    status = ReceiveNextEvent(0, nullptr, kEventDurationForever, true, &event);
    if (status == noErr) {
      if (AFXMainFrameWndHandler* app = AfxGetAppObject()) app->WakePeriodicIdle();
      SendEventToEventTarget(event, GetEventDispatcherTarget());
      // Cleared before the release: a later event could reuse the same address and be mistaken for
      // one already routed.
      s.hooked = nullptr;
      ReleaseEvent(event);
      continue;
    }
    // The kit's quit ends the system loop; under the test clock a loop
    // that can get nothing more ends too.
    if (status == eventLoopQuitErr || status == eventLoopTooDeepErr || EventSourceStarved()) break;
  }
  // This loop runs nested in RunApplicationEventLoop, which has to be told to stop as well.
  if (quit) QuitApplicationEventLoop();
  RemoveEventHandler(watcher);
  RemoveEventHandler(hook);
  return status;
}

}  // namespace

// RunApplicationEventLoop dispatches the posted start event, and its handler stays inside that
// dispatch until the program quits. Each setup step runs only if the one before it succeeded, and
// the cleanup releases whatever was made.
OSStatus RunEventLoop() {
  LoopState& s = L();
  if (!s.loopHandler) s.loopHandler = EventLoopHandler;
  if (!s.quitWatcher) s.quitWatcher = QuitWatchHandler;
  if (!s.spaceHook) s.spaceHook = CommandSpaceKeyHook;
  const EventTypeSpec start{kEventClassStart, kEventStart};
  EventHandlerRef handler = nullptr;
  EventRef event = nullptr;
  OSStatus err = InstallEventHandler(GetApplicationEventTarget(), s.loopHandler, 1, &start, nullptr, &handler);
  if (err == noErr) err = CreateEvent(nullptr, kEventClassStart, kEventStart, GetCurrentEventTime(), 0, &event);
  if (err == noErr) err = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityHigh);
  if (err == noErr) RunApplicationEventLoop();
  if (handler) RemoveEventHandler(handler);
  if (event) ReleaseEvent(event);
  return err;
}

void IdleStep() {
  if (!AfxIdlePending()) return;
  EventRecord record;
  MakeNullEventRecord(&record);
  LEventDispatcher::UseIdleTime(record);
  if (LApplication* app = LApplication::GetApplication(); app && LCommander::GetUpdateCommandStatus())
    app->UpdateMenus();
  // Cleared last, so requests raised by the pass itself count as served.
  AfxSetIdlePending(false);
}

// A capturing host takes precedence even when its commander is null, so the result can be null
// while a normal target exists.
LCommander* GetKeyTarget() {
  if (AFXHost* capture = AFXHost::GetCapture()) return capture->GetCommander();
  return LCommander::GetTarget();
}

EventRef AfxCurrentKeyEvent() { return L().keyEvent; }
uint8_t GetLastKeyChar() { return L().lastChar; }
bool AfxFellThrough() { return L().fellThrough; }
void AfxSetFellThrough(bool flag) { L().fellThrough = flag; }
void AfxSetShortcutSuppress(bool flag) { L().suppress = flag; }
bool AfxShortcutSuppressed() { return L().suppress; }

// Returns whether the key was consumed. A modifier change passes no event, so a record is built by
// hand for it.
bool HandleKey(EventRef event, uint8_t character, uint16_t keyCode, uint32_t modifiers, bool isDown, bool isRepeat,
               bool synthetic) {
  LoopState& s = L();
  s.lastChar = character;
  EventRecord kit;
  if (!event || !ConvertEventRefToEventRecord(event, &kit)) {
    MakeNullEventRecord(&kit);
    kit.what = isDown ? (isRepeat ? autoKey : keyDown) : keyUp;
    kit.modifiers = UInt16(modifiers);
  }
  // The character is in the low byte and the key code in the next one: Return, character 0x0D and
  // code 36, gives 0x240D.
  kit.message = UInt32(character) | (UInt32(keyCode) << 8);
  MSG_RECORD record;
  record.message = isDown ? WM_KEYDOWN : WM_KEYUP;
  record.wParam = keyCode;
  // Modifiers take the upper 16 bits and bit 0 marks a repeat, so a repeating key with Command
  // (0x0100) gives 0x01000001. TranslateShortcutInContext unpacks it the same way.
  record.lParam = LPARAM((modifiers << 16) | (isDown && isRepeat ? 1u : 0u));
  // The key's own state, restored when a nested loop's key is done.
  struct KeyScope {
    LoopState& s;
    EventRef outer;
    int outerAnswer;
    KeyScope(LoopState& state, EventRef event) : s(state), outer(state.keyEvent), outerAnswer(state.shortcutAnswer) {
      s.keyEvent = event;
      s.shortcutAnswer = -1;
      ++s.keyDepth;
    }
    ~KeyScope() {
      s.keyEvent = outer;
      s.shortcutAnswer = outerAnswer;
      --s.keyDepth;
    }
  };
  // Held in an optional so it can end before the idle pass below, which then no longer sees this
  // key as the current one. The destructor also restores the outer key if a handler throws.
  std::optional<KeyScope> scope(std::in_place, s, event);
  bool consumed = false;
  LCommander* target = GetKeyTarget();
  if (AFXHost* capture = AFXHost::GetCapture()) {
    if (capture->PreTranslateMessage(&record)) {
      consumed = true;
    } else if (isDown) {
      if (!target) {
        // Without a commander there is nobody to take a key press, so the host gets the raw
        // message and its Handled flag decides.
        capture->SendMessage(record.message, record.wParam, record.lParam);
        consumed = capture->Handled();
      } else {
        consumed = target->ProcessKeyPress(kit);
      }
    } else {
      consumed = capture->SendMessage(record.message, record.wParam, record.lParam) != 0;
    }
  } else if (target) {
    consumed = target->ProcessCommand(kCmdPreTranslate, &record);
    if (!isDown && !consumed) consumed = target->ProcessCommand(kCmdMessage, &record);
    // A real key that nobody took is reported as unconsumed and passed on by RawKeyHandler. A
    // synthetic one has no event to pass on, so it is delivered here.
    if (!consumed && synthetic) consumed = target->ProcessKeyPress(kit);
  }
  scope.reset();
  if (consumed) {
    AfxSetIdlePending();
    if (AFXMainFrameWndHandler* app = AfxGetAppObject()) app->IdlePass();
  }
  return consumed;
}

bool RunShortcutCommand(CommandT command) {
  LCommander* target = GetKeyTarget();
  if (!target) return false;
  LoopState& s = L();
  // Another offer of the same key gets the first answer back without running the command again.
  if (s.keyDepth > 0 && s.shortcutAnswer >= 0) return s.shortcutAnswer != 0;
  // Cleared first because the flag is read after the command: if it is set by then, the command
  // was not handled.
  AfxSetFellThrough(false);
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  Str255 name;
  name[0] = 0;
  target->ProcessCommandStatus(command, enabled, usesMark, mark, name);
  // A disabled command still uses up its key, so the key does not travel on as ordinary input.
  if (!enabled) return true;
  // The key's command runs once: an answer of "not handled" leaves the key
  // to the kit, whose own road of command keys would run it again.
  if (s.keyEvent) {
    const UInt32 run = 1;
    SetEventParameter(s.keyEvent, kEventParamKitKeyCommandRun, typeUInt32, sizeof run, &run);
  }
  target->ProcessCommand(command, nullptr);
  const bool handled = !AfxFellThrough();
  if (s.keyDepth > 0) s.shortcutAnswer = handled ? 1 : 0;
  return handled;
}

int TranslateShortcutInContext(const SShortcutDef* table, int32_t rowCount, MSG_RECORD* record) {
  if (!table || rowCount <= 0 || !record || record->message != WM_KEYDOWN || !GetKeyTarget() || L().suppress) return 0;
  uint16_t code = uint16_t(record->wParam);
  // Keeps Command, Shift, Option and Control and drops Caps Lock (0x0400), so 0x0500 becomes
  // 0x0100 and shortcuts still match with Caps Lock on.
  uint32_t modifiers = (uint32_t(record->lParam) >> 16) & 0x1B00;
  uint32_t command = AFXCommands::MatchShortcutTable(code, modifiers, table, size_t(rowCount));
  return command ? RunShortcutCommand(CommandT(command)) : 0;
}

// Returns 0 when the current key is the menu equivalent of an edit command, else 1, also without a
// key event or menu bar. The range test relies on the commands from cmd_Undo to cmd_SelectAll
// being numbered in a row.
int IsNotEditCommandKey() {
  EventRef e = AfxCurrentKeyEvent();
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  if (!e || !bar) return 1;
  CommandT command = bar->CommandFromChoice(MenuEvent(e));
  // Looking up the key can highlight a menu title; this is only a question, so the highlight is
  // taken off again.
  HiliteMenu(0);
  return (command >= cmd_Undo && command <= cmd_SelectAll) || command == cmd_Redo ? 0 : 1;
}

// Handlers -----------------------------------------------------------------

OSStatus CommandSpaceKeyHook(EventHandlerCallRef call, EventRef event, void* data) {
  UInt32 code = 0, modifiers = 0;
  GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  // Key code 49 is the space bar and 0x0100 is Command; other keys wait for the application's
  // handler.
  if (!L().keyHookOn || code != 49 || !(modifiers & 0x0100)) return eventNotHandledErr;
  // RawKeyHandler skips an event equal to hooked, so the mark must be empty while it routes this
  // one and set only afterwards, when the application's handler meets the same event.
  L().hooked = nullptr;
  OSStatus r = RawKeyHandler(call, event, data);
  L().hooked = event;
  return r;
}

OSStatus RawKeyHandler(EventHandlerCallRef, EventRef event, void*) {
  if (!L().keyHookOn) return eventNotHandledErr;
  if (L().hooked == event) {
    L().hooked = nullptr;
    return eventNotHandledErr;
  }
  UInt32 code = 0, modifiers = 0;
  char c = 0;
  GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  OSStatus read = GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &c);
  EventKind kind = GetEventKind(event);
  bool consumed = HandleKey(event, uint8_t(c), uint16_t(code), modifiers, kind != kEventRawKeyUp,
                            kind == kEventRawKeyRepeat, false);
  // Command-Space is always passed on as well, so the system sees it.
  if (consumed && !(code == 49 && (modifiers & 0x0100))) return read;
  return eventNotHandledErr;
}

// Turns changes of Command, Option and Shift into key presses and releases. Going from 0x0100 to
// 0x0300 changes only 0x0200, so HandleKey gets Shift (code 56) as pressed.
OSStatus ModifiersChangedHandler(EventHandlerCallRef, EventRef event, void*) {
  LoopState& s = L();
  UInt32 now = 0;
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof now, nullptr, &now);
  bool unset = s.lastModifiers == 0xFFFFFFFFu || s.lastModifiers == 0xFFFFFFFEu;
  uint32_t before = unset ? 0 : s.lastModifiers;
  if (!unset && before != now) {
    const struct {
      uint32_t bit;
      uint16_t code;
    } keys[] = {{0x0100, 55}, {0x0800, 58}, {0x0200, 56}};
    for (const auto& k : keys)
      if ((before ^ now) & k.bit) HandleKey(nullptr, 0, k.code, now, (before & k.bit) == 0, false, true);
  }
  s.lastModifiers = now;
  Point mouse;
  GetGlobalMouse(&mouse);
  if (AFXHost* capture = AFXHost::GetCapture()) {
    Point p = mouse;
    capture->ScreenToClient(&p);
    // The mouse has not moved, but a capturing host is told as if it had, so it can react to the
    // new modifiers at once.
    capture->OnMouseMove(p, now);
  }
  return eventNotHandledErr;
}

OSStatus MenuEnablingHandler(EventHandlerCallRef, EventRef, void*) {
  if (AfxIdlePending())
    if (AFXMainFrameWndHandler* app = AfxGetAppObject()) app->IdlePass();
  // A menu about to open shows the dynamic lists as they are now.
  RebuildAllSubMenus();
  return eventNotHandledErr;
}

OSStatus ApplicationActivatedHandler(EventHandlerCallRef call, EventRef event, void*) {
  OSStatus r = CallNextEventHandler(call, event);
  if (AFXToolbarServices* t = AfxGetToolbarServices()) t->OnDisplayChanged();
  for (WindowRef w = GetFrontWindowOfClass(kUtilityWindowClass, false); w;
       w = GetNextWindowOfClass(w, kUtilityWindowClass, false)) {
    LWindow* kit = LWindow::FetchWindowObject(w);
    // Shows again the utility windows that the kit counts as visible but the Window Manager has
    // hidden.
    if (kit && kit->IsVisible() && !IsWindowVisible(w)) ShowWindow(w);
  }
  return r;
}

OSStatus MouseMovedHandler(EventHandlerCallRef, EventRef, void*) {
  Point mouse;
  GetGlobalMouse(&mouse);
  CheckMouseLeave(mouse);
  return eventNotHandledErr;
}

// Mouse leave -----------------------------------------------------------------

void TrackMouseLeave(LPane* pane, MouseLeaveCallback callback, void* data) {
  if (!pane) return;
  auto* watcher = new CMouseLeavePaneWatcher(pane);
  pane->AddAttachment(watcher);
  L().leave.push_back({pane, watcher, callback, data});
}

void StopTrackingMouseLeave(LPane* pane) {
  auto& v = L().leave;
  for (size_t i = v.size(); i-- > 0;)
    if (v[i].pane == pane) {
      CMouseLeavePaneWatcher* w = v[i].watcher;
      v.erase(v.begin() + long(i));
      if (w) {
        // Detached before it is deleted, or the pane would later delete it again.
        pane->RemoveAttachment(w);
        delete w;
      }
      return;
    }
}

void CheckMouseLeave(Point global) {
  auto& v = L().leave;
  for (size_t i = v.size(); i-- > 0;) {
    // A callback or MouseLeave may remove records and shorten the list, so the index is checked
    // again. Walking backward keeps an erase from skipping a record.
    if (i >= v.size()) continue;
    if (!v[i].pane) {
      v.erase(v.begin() + long(i));
      continue;
    }
    LPane* pane = v[i].pane;
    Rect frame;
    pane->CalcPortFrameRect(frame);
    Point tl{frame.top, frame.left}, br{frame.bottom, frame.right};
    pane->PortToGlobalPoint(tl);
    pane->PortToGlobalPoint(br);
    // The right and bottom edges are outside: in a frame from 10 to 20, 10 is inside and 20 is
    // not.
    bool inside = global.h >= tl.h && global.h < br.h && global.v >= tl.v && global.v < br.v;
    if (inside) continue;
    // Without a callback the record stays, and MouseLeave is called on every check that finds the
    // mouse outside. With one, a true answer ends the tracking and false keeps it.
    if (!v[i].callback) {
      pane->MouseLeave();
    } else if (v[i].callback(v[i].data)) {
      StopTrackingMouseLeave(pane);
    }
  }
}

int32_t MouseLeaveRecordCount() { return int32_t(L().leave.size()); }

// Watchers are detached from their panes first, since dropping the records alone would leave them
// attached. The handler pointers are reset too, and RunEventLoop fills them in again.
void ResetEventLoopState() {
  LoopState& s = L();
  for (auto& r : s.leave)
    if (r.pane && r.watcher) {
      r.pane->RemoveAttachment(r.watcher);
      delete r.watcher;
    }
  s = LoopState{};
}

// Stops the build if a new field or padding changes the size of a shortcut table row.
static_assert(sizeof(SShortcutDef) == 12);
