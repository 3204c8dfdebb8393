// The kit's application: the top commander, with the undoer, the event
// dispatcher and the menu bar, that runs the event loop until it quits.
// Idle time goes to the periodicals and, when the command states are out
// of date, to the menus' item states.
#pragma once

#include "platform/kit/l_commander.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_menu.h"

enum EProgramState : int32_t {
  programState_StartingUp = 1,
  programState_ProcessingEvents = 2,
  programState_Quitting = 3,
};

class LApplication : public LCommander {
 public:
  LApplication();
  ~LApplication() override;

  // Initialize, MakeMenuBar (when none is current), then the loop until
  // the state is quitting.
  virtual void Run();
  EProgramState GetState() const { return state_; }
  void SetState(EProgramState state) { state_ = state; }
  // Quits when AttemptQuitSelf agrees.
  virtual void DoQuit();
  LUndoer* GetUndoer() const { return undoer_; }
  LMenuBar* GetMenuBar() const { return menuBar_; }
  static LApplication* GetApplication() { return sApplication; }

  // One pass: the next event (waiting at most `timeout`) dispatched, or
  // idle time when none came.
  void ProcessNextEvent(EventTimeout timeout);
  // Sets every installed menu's items from the target chain.
  void UpdateMenus();

  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;

 protected:
  virtual void Initialize() {}
  // An empty kit menu bar; programs build their menus into it.
  virtual void MakeMenuBar();
  virtual bool AttemptQuitSelf() { return true; }
  virtual void ShowAboutBox() {}
  virtual void UseIdleTime(const EventRecord& event);

 private:
  static LApplication* sApplication;
  EProgramState state_ = programState_StartingUp;
  LUndoer* undoer_ = nullptr;
  LEventDispatcher* dispatcher_ = nullptr;
  LMenuBar* menuBar_ = nullptr;
  bool ownsMenuBar_ = false;
};
