// The application objects and the run sequence.
#include "framework/application.h"

#include <iterator>

#include "framework/event_loop.h"
#include "framework/mru_list.h"
#include "framework/settings/shared_files.h"
#include "framework/submenus.h"
#include "framework/windows.h"
#include "framework/workspace.h"
#include "graphics/pixmap.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/cursors.h"
#include "platform/qd/port.h"

namespace {

// Each constructor stores its object here, so the newest one wins; null until the first is built
// and again after the registered one is destroyed.
AFXApplication* gApp = nullptr;
AFXMainFrameWndHandler* gAppObject = nullptr;
// A borrowed pointer that owns nothing. A commander that goes away must be passed to
// AfxForgetRememberedTarget, or this would dangle.
LCommander* gRemembered = nullptr;

// The one user-idle timer and who listens to it; installed while anyone
// holds it.
struct UserIdleRoad {
  EventLoopTimerRef timer = nullptr;
  // Counts installs not yet undone. The timer is created on the step from 0 to 1 and removed on
  // the step from 1 to 0.
  int holders = 0;
  AfxUserIdleStart start = nullptr;
  AfxUserIdleStop stop = nullptr;
};
UserIdleRoad gUserIdle;

AfxStartupHook gTextScrapInit = nullptr;

constexpr EventTypeSpec kPosted[] = {{kEventClassAfx, kEventAfxPostMessage}};
constexpr EventTypeSpec kKeys[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                   {kEventClassKeyboard, kEventRawKeyRepeat},
                                   {kEventClassKeyboard, kEventRawKeyUp}};
constexpr EventTypeSpec kMenuEnable[] = {{kEventClassMenu, kEventMenuEnableItems}};
constexpr EventTypeSpec kModifiers[] = {{kEventClassKeyboard, kEventRawKeyModifiersChanged}};
// Carbon reports movement with a button held as a drag, not a move, so both kinds are needed to
// follow the mouse at all times.
constexpr EventTypeSpec kMouse[] = {{kEventClassMouse, kEventMouseMoved}, {kEventClassMouse, kEventMouseDragged}};
constexpr EventTypeSpec kActivated[] = {{kEventClassApplication, kEventAppActivated}};

}  // namespace

// AFXApplication -------------------------------------------------------------

AFXApplication::AFXApplication() { gApp = this; }
AFXApplication::AFXApplication(const std::filesystem::path& settingsFile) : CAppPreferences(settingsFile) {
  gApp = this;
}
AFXApplication::~AFXApplication() {
  // The test keeps a newer object registered when an older one is destroyed after it.
  if (gApp == this) gApp = nullptr;
}
void AFXApplication::AddRecentFile(const char* path) {
  // Without a recent-files list the path is dropped silently.
  if (CMRUList* recent = GetMRUList()) recent->Add(path, true);
}
int AFXApplication::AddMainFrameString(const char*) { return 0; }
AFXApplication* AfxGetApp() { return gApp; }

AFXMainFrameWndHandler* AfxGetAppObject() { return gAppObject; }
LCommander* AfxRememberedTarget() { return gRemembered; }
void AfxForgetRememberedTarget(LCommander* commander) {
  if (gRemembered == commander) gRemembered = nullptr;
}

// AFXMainFrameWnd ---------------------------------------------------------------

AFXMainFrameWnd::AFXMainFrameWnd() : AFXHost(nullptr) {}

AFXMainFrameWnd::~AFXMainFrameWnd() {
  // The handler goes first, while the frame it points to and the toolbar manager still exist.
  delete app_;
  app_ = nullptr;
  // The global holds a bare pointer to the manager. It is cleared here because toolbars_ is
  // destroyed only after this body ends.
  if (AfxGetToolbarServices() == toolbars_.get()) AfxSetToolbarServices(nullptr);
}

void AFXMainFrameWnd::SetToolbarManager(std::unique_ptr<AFXToolbarServices> manager) {
  toolbars_ = std::move(manager);
  // The global only borrows the manager; the frame's unique_ptr keeps ownership.
  AfxSetToolbarServices(toolbars_.get());
}

void AFXMainFrameWnd::OnIdleRequest() {
  if (app_) app_->IdlePass();
}

LRESULT AFXMainFrameWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LOOP_STARTED:
      OnLoopStarted();
      return 1;
    case WM_IDLEREQUEST:
      OnIdleRequest();
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

LRESULT AFXMainFrameWnd::OnCommand(uint32_t id, LPARAM lParam) {
  // Commands that program code sends go to the active document window
  // first; menu and shortcut commands (-1) are routed by the main frame.
  if (lParam != -1)
    if (AFXHost* active = AfxGetActiveDocumentHost())
      if (LRESULT r = active->SendMessage(WM_COMMAND, WPARAM(id), lParam)) return r;
  // Reached for menu and shortcut commands, when no document window is active, and when the active
  // one answered 0.
  return AFXHost::OnCommand(id, lParam);
}

int AFXMainFrameWnd::PreTranslateMessage(MSG_RECORD* record) {
  // Only a key-down with a key target present and shortcuts not suppressed can become a command.
  // Every other record returns 0, meaning not consumed.
  if (!record || record->message != WM_KEYDOWN || !GetKeyTarget() || AfxShortcutSuppressed()) return 0;
  EventRef key = AfxCurrentKeyEvent();
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  if (!key || !bar) return 0;
  CommandT command = cmd_Nothing;
  if (auto* workspaceBar = dynamic_cast<AFXMenuBar*>(bar)) {
    // The menus' key equivalents and then the command table's shortcuts.
    EventRecord event;
    // Rebuilds a classic key event from the record: character code in the low byte, key code in
    // bits 8 to 15. Character 0x0D with key code 0x24 gives message 0x240D. The modifiers come
    // from the upper half of lParam, so 0x01000000 becomes 0x0100, the Command key bit.
    event.what = keyDown;
    event.message = UInt32(GetLastKeyChar()) | (UInt32(record->wParam & 0xFF) << 8);
    event.modifiers = UInt16((uint32_t(record->lParam) >> 16) & 0xFFFF);
    SInt32 choice = 0;
    command = workspaceBar->FindKeyCommand(event, choice);
  } else {
    command = bar->CommandFromChoice(MenuEvent(key));
    // MenuEvent leaves the title of the matched menu highlighted; this turns it off again.
    HiliteMenu(0);
  }
  if (command == cmd_Nothing) return 0;
  return RunShortcutCommand(command) ? 1 : 0;
}

void AFXMainFrameWnd::GetWindowRect(Rect* rect) { AfxGetFreeDesktopRect(nullptr, rect, nullptr); }
void AFXMainFrameWnd::GetClientRect(Rect* rect) { AfxGetFreeDesktopRect(nullptr, rect, nullptr); }

void AFXMainFrameWnd::StartApplication() {
  // An earlier handler must go before the new one is built. Its destructor removes the Apple event
  // handlers by class, ID and function, not by object, so deleting it afterwards would take away
  // the new object's registration.
  delete app_;
  app_ = new AFXMainFrameWndHandler(this);
  // The handler is made the message source and given its target before the tables and the window
  // are built, so messages sent during those steps already have a route. BeginRun comes last
  // because it sends the creation message and posts the loop-started one.
  SetMessageSource(app_, app_);
  app_->SetTarget(this);
  LoadCommandTables();
  CreateMainWindow();
  app_->BeginRun();
}

void AFXMainFrameWnd::FinishApplication() {
  // Makes a second call, or one without a start, harmless.
  if (!app_) return;
  // The end message goes out while the toolbars, the menu bar and the handler all still exist; the
  // layout is saved after the main frame has answered it.
  app_->EndRun();
  if (toolbars_) toolbars_->SaveLayout();
  // A menu bar the main frame built is the run's, like the kit's own.
  if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar(); bar && bar != app_->GetMenuBar()) delete bar;
  // Deleted only now because the menu bar test above still asks it for its own bar.
  delete app_;
  app_ = nullptr;
  SetMessageSource(nullptr, nullptr);
}

void AFXMainFrameWnd::RunApplication() {
  StartApplication();
  RunEventLoop();
  FinishApplication();
}

// AFXMainFrameWndHandler ----------------------------------------------------------

AFXMainFrameWndHandler::AFXMainFrameWndHandler(AFXMainFrameWnd* mainFrame) : frame_(mainFrame) {
  // Each registration carries this object as user data, so the destructor has to remove every one.
  // The count passed must match the length of the event list.
  InstallApplicationEventHandler(OnPostedMessageEvent, 1, kPosted, this, &handlers_[0]);
  InstallApplicationEventHandler(RawKeyHandler, uint32_t(std::size(kKeys)), kKeys, this, &handlers_[1]);
  InstallApplicationEventHandler(MenuEnablingHandler, 1, kMenuEnable, this, &handlers_[2]);
  InstallApplicationEventHandler(ModifiersChangedHandler, 1, kModifiers, this, &handlers_[3]);
  InstallApplicationEventHandler(MouseMovedHandler, uint32_t(std::size(kMouse)), kMouse, this, &handlers_[4]);
  InstallApplicationEventHandler(ApplicationActivatedHandler, 1, kActivated, this, &handlers_[5]);
  gAppObject = this;
  // The object travels in the refCon, from which HandleOpenDocuments recovers it. The print
  // handler needs no object and gets 0.
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, HandleOpenDocuments, reinterpret_cast<SRefCon>(this), false);
  AEInstallEventHandler(kCoreEventClass, kAEPrintDocuments, HandlePrintDocuments, 0, false);
  // Takes one hold on the shared user-idle timer; the destructor gives it back.
  AfxInstallUserIdleTimer();
  // First fires after 1/600 second without user events, then about twelve times a second while the
  // idleness lasts.
  InstallEventLoopIdleTimer(GetMainEventLoop(), 1.0 / 600.0, 1.0 / 12.0, PeriodicTimer, this, &periodic_);
}

AFXMainFrameWndHandler::~AFXMainFrameWndHandler() {
  // The slots start as null, so one whose installation gave no reference is skipped.
  for (EventHandlerRef& h : handlers_)
    if (h) RemoveEventHandler(h);
  AfxRemoveUserIdleTimer();
  if (periodic_) RemoveEventLoopTimer(periodic_);
  AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, HandleOpenDocuments, false);
  AERemoveEventHandler(kCoreEventClass, kAEPrintDocuments, HandlePrintDocuments, false);
  if (gAppObject == this) gAppObject = nullptr;
}

// Turns the event's file list into one framework message. A missing list returns its error; after
// that the result is noErr, even when no file could be used.
OSErr AFXMainFrameWndHandler::HandleOpenDocuments(const AppleEvent* event, AppleEvent*, SRefCon refCon) {
  auto* self = reinterpret_cast<AFXMainFrameWndHandler*>(refCon);
  AEDescList files;
  OSErr err = AEGetParamDesc(event, keyDirectObject, typeAEList, &files);
  if (err != noErr) return err;
  long count = 0;
  AECountItems(&files, &count);
  std::vector<AFXFileFlavor> flavors;
  // Apple event lists count from 1, so three files are read as items 1, 2 and 3. An item that
  // cannot be read as an FSRef, or whose path is empty, is skipped without stopping the rest.
  for (long i = 1; i <= count; ++i) {
    FSRef ref;
    AEKeyword keyword;
    DescType type;
    Size size;
    if (AEGetNthPtr(&files, i, typeFSRef, &keyword, &type, &ref, sizeof ref, &size) == noErr && !ref.path.empty())
      flavors.push_back({0, 0, 0, ref.path});
  }
  AEDisposeDesc(&files);
  // The message carries the address of a local vector, valid only during this call. A receiver
  // must copy what it wants to keep. An empty list sends nothing.
  if (!flavors.empty()) self->SendToTarget(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&flavors));
  return noErr;
}

// Returning noErr marks the event as handled, so printing requests end here.
OSErr AFXMainFrameWndHandler::HandlePrintDocuments(const AppleEvent*, AppleEvent*, SRefCon) { return noErr; }

void AFXMainFrameWndHandler::Initialize() {
  RegisterSkippedCommands(true);
  SendToTarget(WM_CREATE, 0, 0);
}

// Takes the run up to the loop. The order matters: the menu bar is settled before Initialize sends
// WM_CREATE, and the state changes only after creation is done.
void AFXMainFrameWndHandler::BeginRun() {
  try {
    // A main frame that builds its own menu bar answers non-zero.
    if (SendToTarget(WM_RUN_BEFORE, 0, 0) == 0 && !LMenuBar::GetCurrentMenuBar()) MakeMenuBar();
    if (LMenuBar::GetCurrentMenuBar()) {
      // The kit's own bar stays where the main frame made one.
    }
    Initialize();
    SwitchTarget(this);
    // PeriodicTimer ignores its notices until this state is set, so no idle pass runs against a
    // half-built main frame.
    SetState(programState_ProcessingEvents);
    // Marks work as pending so that the first idle notices count as not quiet.
    AfxSetIdlePending();
    SetThemeCursor(kThemeArrowCursor);
  } catch (...) {
    // Failures before the loop are dropped: the loop and the end still run.
  }
  // Posted rather than sent, so it arrives once the loop is running. It stands outside the try
  // block and goes out even after a failed start.
  PostToTarget(WM_LOOP_STARTED, 0, 0);
}

LRESULT AFXMainFrameWndHandler::EndRun() {
  // Set before the message so that PeriodicTimer is already silent while the main frame shuts
  // down.
  SetState(programState_Quitting);
  return SendToTarget(WM_RUN_ENDED, 0, 0);
}

void AFXMainFrameWndHandler::Run() {
  BeginRun();
  RunEventLoop();
  EndRun();
}

// The main frame's answer to WM_CLOSE is ignored; the result is 1 either way.
int AFXMainFrameWndHandler::SendClose() {
  SendToTarget(WM_CLOSE, 0, 0);
  return 1;
}

int AFXMainFrameWndHandler::RememberTarget() {
  gRemembered = LCommander::GetTarget();
  return 1;
}

// Shared by the periodic timer and the main frame's idle request. The target chain updates first,
// then the dynamic submenus are rebuilt, then the idle step runs.
void AFXMainFrameWndHandler::IdlePass() {
  SendToTargetCommander(WM_IDLEUPDATE, 0, 0);
  RebuildAllSubMenus();
  IdleStep();
}

// Tries the framework first and the kit's LApplication last. What ioParam points at depends on the
// command: a MSG_RECORD, an intptr_t to fill in, or an int32_t to read.
bool AFXMainFrameWndHandler::ObeyCommand(CommandT command, void* ioParam) {
  if (command == kCmdPreTranslate) {
    AFXHost* target = GetTargetHost();
    if (target && IsEnabled() && target->PreTranslateMessage(static_cast<MSG_RECORD*>(ioParam))) return true;
    return LApplication::ObeyCommand(command, ioParam);
  }
  if (command == kCmdMessage) {
    auto* r = static_cast<MSG_RECORD*>(ioParam);
    if (r && SendToTarget(r->message, r->wParam, r->lParam)) return true;
    return LApplication::ObeyCommand(command, ioParam);
  }
  if (command == kCmdGetFocus) {
    if (ioParam) *static_cast<intptr_t*>(ioParam) = focusValue;
    return true;
  }
  if (command == kCmdMenuFont) {
    if (SendToTarget(WM_MENUFONT, ioParam ? WPARAM(*static_cast<const int32_t*>(ioParam)) : 0, 0)) return true;
    return LApplication::ObeyCommand(command, ioParam);
  }
  // Only values 0 to 0xFFFF are framework commands. Negative ones go to the kit too, since -2
  // reads as 0xFFFFFFFE and has upper bits set.
  if (uint32_t(command) & 0xFFFF0000u) return LApplication::ObeyCommand(command, ioParam);
  // The lParam of -1 marks a menu or shortcut command, which makes the main frame's OnCommand pass
  // over the active document window. Only the low byte of the answer counts: 1 means handled,
  // 0x100 does not.
  if (frame_ && (frame_->SendMessage(WM_COMMAND, WPARAM(command), -1) & 0xFF)) return true;
  // Recent files, windows and the other dynamic menu lists.
  if (DispatchSubMenuCommand(uint32_t(command))) return true;
  return LApplication::ObeyCommand(command, ioParam);
}

void AFXMainFrameWndHandler::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                               unsigned char* name) {
  // This value stays enabled even while a modal window is up, because it is tested before the
  // modal count.
  if (command == -2) {
    enabled = true;
    return;
  }
  // Dynamic menu entries are not asked about individually; they are enabled exactly when nothing
  // modal is open.
  if (command >= 0 && IsSubMenuCommand(uint32_t(command))) {
    enabled = AfxModalCount() == 0;
    return;
  }
  if (command >= 0 && command < 0x10000) {
    if (AfxModalCount() > 0) {
      enabled = false;
      return;
    }
    // The object holds the addresses of the caller's own variables, so a handler that changes it
    // changes the menu item's state directly.
    CCmdUI ui(uint32_t(command), &enabled, &usesMark, &mark, name);
    // Each command has its own message number, kMsgCommandState plus the command, so command 5 is
    // asked as kMsgCommandState + 5. A non-zero low byte means the state has been settled.
    if (SendToTarget(kMsgCommandState + uint32_t(command), WPARAM(command), reinterpret_cast<LPARAM>(&ui)) & 0xFF)
      return;
  }
  // Records that no framework handler settled this command. Undo and Redo are then disabled here
  // without asking the kit.
  AfxSetFellThrough(true);
  if (command == cmd_Undo || command == cmd_Redo) {
    enabled = false;
    return;
  }
  LApplication::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void AFXMainFrameWndHandler::UserIdleTimer(EventLoopTimerRef, EventLoopIdleTimerMessage message, void*) {
  const UserIdleRoad& road = gUserIdle;
  // Only the start and the stop matter: the tip shows once the person
  // rests and goes when they act again.
  if (message == kEventLoopIdleTimerIdling) return;
  // The handlers may change the current drawing port. It is restored after the try block, so also
  // when one of them throws.
  GrafPtr saved;
  GetPort(&saved);
  try {
    if (message == kEventLoopIdleTimerStarted) {
      Point mouse;
      GetGlobalMouse(&mouse);
      // A captured mouse holds back only the start. The stop is still delivered, so the stop
      // handler must accept a stop that had no start before it.
      if (!AFXHost::GetCapture() && road.start) road.start(mouse);
    } else if (message == kEventLoopIdleTimerStopped) {
      if (road.stop) road.stop();
    }
  } catch (...) {
  }
  SetPort(saved);
}

void AfxSetUserIdleHandlers(AfxUserIdleStart start, AfxUserIdleStop stop) {
  gUserIdle.start = start;
  gUserIdle.stop = stop;
}

void AfxInstallUserIdleTimer() {
  // Only the first holder creates the timer; with two installs the second just raises the count to
  // 2.
  if (gUserIdle.holders++ > 0) return;
  // Only the start and the stop are heard: no interval, so that a person
  // at rest does not wake the program.
  InstallEventLoopIdleTimer(GetMainEventLoop(), 2.0 / 3.0, 0, AFXMainFrameWndHandler::UserIdleTimer, nullptr,
                            &gUserIdle.timer);
}

void AfxRemoveUserIdleTimer() {
  // With two holders the first remove lowers the count to 1 and keeps the timer, and the second
  // removes it. A remove at 0 does nothing, so the count cannot go negative.
  if (gUserIdle.holders == 0 || --gUserIdle.holders > 0) return;
  if (gUserIdle.timer) RemoveEventLoopTimer(gUserIdle.timer);
  gUserIdle.timer = nullptr;
}

void AFXMainFrameWndHandler::PeriodicTimer(EventLoopTimerRef, EventLoopIdleTimerMessage message, void* data) {
  auto* self = static_cast<AFXMainFrameWndHandler*>(data);
  static bool idleFlag = false;
  if (self->GetState() != programState_ProcessingEvents) return;
  try {
    switch (message) {
      // Only the status update is sent at once; submenus and the idle step wait for the idling
      // notices that follow.
      case kEventLoopIdleTimerStarted:
        idleFlag = true;
        self->SendToTargetCommander(WM_IDLEUPDATE, 0, 0);
        break;
      case kEventLoopIdleTimerIdling:
        if (!idleFlag) break;
        // Two passes settle what the last event started (a state that
        // changes on the first pass shows on the second); after that only
        // an event or a pending change brings the pass back.
        if (AfxIdlePending()) self->quietPasses_ = 0;
        // From 0, two notices run a pass each and raise the count to 2; the third comes here and
        // rests. Pending work sets the count back to 0 just before this test, which allows two
        // more passes.
        if (self->quietPasses_ >= 2) {
          self->periodicResting_ = true;
          // The timer is parked, not removed, so WakePeriodicIdle can start it again through the
          // same reference.
          SetEventLoopTimerNextFireTime(self->periodic_, kEventDurationForever);
          break;
        }
        ++self->quietPasses_;
        self->IdlePass();
        break;
      case kEventLoopIdleTimerStopped:
        idleFlag = false;
        break;
    }
  } catch (...) {
  }
}

void AFXMainFrameWndHandler::WakePeriodicIdle() {
  // Reset even when the timer is not resting, so an event between the first and second pass still
  // earns two full passes.
  quietPasses_ = 0;
  if (!periodicResting_ || !periodic_) return;
  periodicResting_ = false;
  // A next fire time of 0 makes the parked timer due at once.
  SetEventLoopTimerNextFireTime(periodic_, 0);
}

namespace {
bool gSystem104 = false;
}
bool AfxSystemIs104OrLater() { return gSystem104; }
void AfxSetSystemIs104OrLater(bool flag) { gSystem104 = flag; }

// Start-up -------------------------------------------------------------------------------

void InitKit() { LCommander::ClearCommandFilters(); }

void AfxSetTextScrapInit(AfxStartupHook init) { gTextScrapInit = init; }

int InitStartupPaths(CProfileStore* store) {
  // The hook is optional, and a null one is skipped. Since it runs in this call, it has to be set
  // with AfxSetTextScrapInit beforehand.
  if (gTextScrapInit) gTextScrapInit();
  AfxCreateSharedFilesMgr(store);
  LoadStandardColorTables();
  return 1;
}

void RunMainWindow(AFXApplication*, AFXMainFrameWnd* mainFrame) {
  // The main window is registered before the run so that code called during start-up can already
  // find it. RunApplication returns only after the loop has ended and the handler is deleted.
  AfxSetMainWnd(mainFrame);
  mainFrame->RunApplication();
}
