// The application objects that carry the program from launch to exit: the
// global application object AFXApplication (which holds the settings
// store), the main-frame host AFXMainFrameWnd that the main frame derives
// from and that receives the run phases (0xF00000B1 before, 0xF0000001
// creation, 0xF00000B3 once the loop runs, 0xF00000B7 after it), and the kit
// application object AFXMainFrameWndHandler that runs the loop, installs the
// framework's Carbon handlers and idle timers, and turns kit commands and
// command-state queries into framework messages for the main frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/message_source.h"
#include "framework/settings/app_preferences.h"
#include "framework/toolbar_services.h"
#include "platform/carbon/apple_events.h"
#include "platform/kit/l_application.h"

class AFXMainFrameWndHandler;

// One file of an open-documents message (0xF000008E, lParam points at the
// array). Linux files carry no type or creator: both are 0, and readers
// decide by extension and content.
struct AFXFileFlavor {
  OSType fileType = 0;
  OSType fileCreator = 0;
  uint16_t finderFlags = 0;
  std::string path;
};

class AFXApplication : public CAppPreferences {
 public:
  AFXApplication();
  explicit AFXApplication(const std::filesystem::path& settingsFile);
  ~AFXApplication() override;
  virtual void AddRecentFile(const char* path);
  virtual int AddMainFrameString(const char* text);
};

AFXApplication* AfxGetApp();

class AFXMainFrameWnd : public AFXHost {
 public:
  AFXMainFrameWnd();
  ~AFXMainFrameWnd() override;

  virtual void CreateMainWindow() {}
  virtual void LoadCommandTables() {}
  virtual int AnswerZero() { return 0; }
  virtual void OnLoopStarted() {}
  virtual void OnIdleRequest();

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCommand(uint32_t id, LPARAM lParam) override;
  // The shortcut translation of key-down records.
  int PreTranslateMessage(MSG_RECORD* record) override;
  void GetWindowRect(Rect* rect) override;
  void GetClientRect(Rect* rect) override;

  // The whole run: creates the application object, runs it, saves the
  // toolbar layout and deletes the application object.
  void RunApplication();
  // The run in three steps, for a harness that injects events between
  // loop runs: everything up to the loop, then RunEventLoop as often as it
  // likes, then the end of the run.
  void StartApplication();
  void FinishApplication();

  AFXMainFrameWndHandler* GetApplicationObject() const { return app_; }
  AFXToolbarServices* GetToolbarManager() const { return toolbars_.get(); }
  // The frame owns the manager (the main frame's toolbar manager).
  void SetToolbarManager(std::unique_ptr<AFXToolbarServices> manager);

 private:
  AFXMainFrameWndHandler* app_ = nullptr;
  std::unique_ptr<AFXToolbarServices> toolbars_;
};

class AFXMainFrameWndHandler : public LApplication, public AFXMessageSource {
 public:
  explicit AFXMainFrameWndHandler(AFXMainFrameWnd* mainFrame);
  ~AFXMainFrameWndHandler() override;

  void Run() override;
  // The parts of Run: up to the loop (posting 0xF00000B3), and the end
  // (0xF00000B7, whose answer it returns).
  void BeginRun();
  LRESULT EndRun();
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  // 0xF0000094 down the target chain, then the idle step.
  void IdlePass();
  int SendClose();
  // The kit's Apple events: open documents (sent to the main frame as
  // 0xF000008E), print documents (ignored); others get the defaults.
  static OSErr HandleOpenDocuments(const AppleEvent* event, AppleEvent* reply, SRefCon refCon);
  static OSErr HandlePrintDocuments(const AppleEvent* event, AppleEvent* reply, SRefCon refCon);
  int RememberTarget();
  AFXMainFrameWnd* GetMainFrame() const { return frame_; }
  int32_t focusValue = 0;
  // The user-idle timer's notices (see AfxInstallUserIdleTimer).
  static void UserIdleTimer(EventLoopTimerRef, EventLoopIdleTimerMessage message, void* data);
  // The periodic idle pass rests once a few passes found nothing to do, so
  // a still program does not wake; an event or a change wakes it again.
  void WakePeriodicIdle();

 protected:
  void Initialize() override;

 private:
  static void PeriodicTimer(EventLoopTimerRef, EventLoopIdleTimerMessage message, void* data);
  AFXMainFrameWnd* frame_;
  EventHandlerRef handlers_[6] = {};
  EventLoopTimerRef periodic_ = nullptr;
  bool periodicResting_ = false;
  int32_t quietPasses_ = 0;
};

// The user-idle timer: its start notice comes after 2/3 second without
// user activity, its stop notice with the next activity. The start goes to
// the start handler with the global mouse position unless a host captures
// the mouse; the stop goes to the stop handler. The program's start-up sets
// the handlers (the tool tips show and hide their tips); the framework
// cannot call the controls itself. There is one timer, installed while
// anyone holds it: the application object for its life, and code running
// without one (a controls harness); every install is undone by one remove.
using AfxUserIdleStart = void (*)(Point globalMouse);
using AfxUserIdleStop = void (*)();
void AfxSetUserIdleHandlers(AfxUserIdleStart start, AfxUserIdleStop stop);
void AfxInstallUserIdleTimer();
void AfxRemoveUserIdleTimer();

// The application object while one exists.
AFXMainFrameWndHandler* AfxGetAppObject();
// The remembered target commander (cleared when it goes away).
LCommander* AfxRememberedTarget();
void AfxForgetRememberedTarget(LCommander* commander);

// Whether the system is 10.4 or later (the drawing layer reads it).
bool AfxSystemIs104OrLater();
void AfxSetSystemIs104OrLater(bool flag);

// Kit set-up before the first window.
void InitKit();
// The start-up of the paths and shared tables: the 32K text engine's
// private scrap (through the hook, the engine being the controls'), the
// user paths and the shared data folders from the store, and the drawing
// layer's standard colour tables; 1 when set up.
using AfxStartupHook = void (*)();
void AfxSetTextScrapInit(AfxStartupHook init);
int InitStartupPaths(CProfileStore* store);
void RunMainWindow(AFXApplication* application, AFXMainFrameWnd* mainFrame);
