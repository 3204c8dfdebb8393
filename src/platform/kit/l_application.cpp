// The kit's application object and its loop.
#include "platform/kit/l_application.h"

// Fetches events one at a time, sends them to the toolbox's dispatcher target, and uses the gaps
// for idle work and for refreshing the menus. The update-command-status flag links the two: while
// it is set the wait for an event is zero, so an empty queue leads straight to UpdateMenus, which
// clears it and lets the loop block again. Run settles the menu bar and the target before its
// first pass, and ends once the state is quitting.
LApplication* LApplication::sApplication = nullptr;

LApplication::LApplication() : LCommander(nullptr) {
  sApplication = this;
  undoer_ = new LUndoer;
  // Owned by the attachment list, which deletes it; the destructor therefore leaves it out.
  AddAttachment(undoer_);
  dispatcher_ = new LEventDispatcher;
}

LApplication::~LApplication() {
  if (ownsMenuBar_) delete menuBar_;
  delete dispatcher_;
  if (sApplication == this) sApplication = nullptr;
}

void LApplication::MakeMenuBar() {
  menuBar_ = new LMenuBar;
  ownsMenuBar_ = true;
}

void LApplication::Run() {
  Initialize();
  if (!LMenuBar::GetCurrentMenuBar())
    MakeMenuBar();
  else
    menuBar_ = LMenuBar::GetCurrentMenuBar();
  SwitchTarget(this);
  state_ = programState_ProcessingEvents;
  SetUpdateCommandStatus(true);
  while (state_ != programState_Quitting) ProcessNextEvent(kEventDurationForever);
}

void LApplication::ProcessNextEvent(EventTimeout timeout) {
  EventRef event = nullptr;
  OSStatus err = ReceiveNextEvent(0, nullptr, GetUpdateCommandStatus() ? kEventDurationNoWait : timeout, true, &event);
  if (err == noErr) {
    SendEventToEventTarget(event, GetEventDispatcherTarget());
    ReleaseEvent(event);
    return;
  }
  if (err == eventLoopQuitErr) {
    state_ = programState_Quitting;
    return;
  }
  // Any other error, chiefly a timeout, counts as idle time.
  EventRecord idle;
  MakeNullEventRecord(&idle);
  UseIdleTime(idle);
}

void LApplication::UseIdleTime(const EventRecord& event) {
  LEventDispatcher::UseIdleTime(event);
  if (GetUpdateCommandStatus()) UpdateMenus();
}

void LApplication::UpdateMenus() {
  // Cleared before the walk, so that a request raised by a status handler survives for the next
  // idle pass.
  SetUpdateCommandStatus(false);
  LCommander* target = GetTarget() ? GetTarget() : this;
  LMenuBar* bar = menuBar_ ? menuBar_ : LMenuBar::GetCurrentMenuBar();
  if (!bar) return;
  SInt16 index = 0;
  MenuRef macMenu = nullptr;
  LMenu* menu = nullptr;
  CommandT command = cmd_Nothing;
  while (bar->FindNextCommand(index, macMenu, menu, command)) {
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 name;
    // A length byte still 0 after the query keeps the item's present text.
    name[0] = 0;
    target->ProcessCommandStatus(command, enabled, usesMark, mark, name);
    enabled ? EnableMenuItem(macMenu, MenuItemIndex(index)) : DisableMenuItem(macMenu, MenuItemIndex(index));
    if (usesMark) SetItemMark(macMenu, MenuItemIndex(index), CharParameter(mark));
    if (name[0]) SetMenuItemText(macMenu, MenuItemIndex(index), PascalToString(name));
  }
}

void LApplication::DoQuit() {
  // A refusal leaves the state alone, so the loop goes on.
  if (!AttemptQuitSelf()) return;
  state_ = programState_Quitting;
  QuitApplicationEventLoop();
}

bool LApplication::ObeyCommand(CommandT command, void* ioParam) {
  switch (command) {
    case cmd_Quit:
      DoQuit();
      return true;
    case cmd_About:
      ShowAboutBox();
      return true;
    default:
      return LCommander::ObeyCommand(command, ioParam);
  }
}

void LApplication::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                     unsigned char* name) {
  if (command == cmd_Quit || command == cmd_About) {
    enabled = true;
    return;
  }
  LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}
