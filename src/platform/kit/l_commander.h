// Commanders form the chain that commands and keys travel: the target (the
// commander with the keyboard focus) first, then each super commander up
// to the top one. Switching the target takes the old chain off duty and
// puts the new one on duty, and each commander remembers which of its
// subcommanders was last on duty (its latent sub). Commanders post their
// undoable actions up the chain to an undoer.
#pragma once

#include <string>
#include <vector>

#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_attachment.h"

class LAction;

// What FindCommandStatus fills in, for attachments to see.
struct SCommandStatus {
  CommandT command = cmd_Nothing;
  bool* enabled = nullptr;
  bool* usesMark = nullptr;
  UInt16* mark = nullptr;
  unsigned char* name = nullptr;
};

class LCommander : public virtual LAttachable {
 public:
  LCommander();
  explicit LCommander(LCommander* super);
  ~LCommander() override;

  static LCommander* GetTarget() { return sTarget; }
  static LCommander* GetTopCommander() { return sTopCommander; }
  // The super commander that commanders read from a stream get (the window
  // a layout is building).
  static LCommander* GetDefaultCommander() { return sDefaultCommander ? sDefaultCommander : sTopCommander; }
  static void SetDefaultCommander(LCommander* commander) { sDefaultCommander = commander; }
  // Makes the commander the target; false when a commander refused.
  static bool SwitchTarget(LCommander* newTarget);

  LCommander* GetSuperCommander() const { return super_; }
  virtual void SetSuperCommander(LCommander* super);
  const std::vector<LCommander*>& GetSubCommanders() const { return subs_; }
  LCommander* GetLatentSub() const { return latentSub_; }
  void SetLatentSub(LCommander* sub) { latentSub_ = sub; }
  bool IsTarget() const { return sTarget == this; }
  bool IsOnDuty() const { return onDuty_ == triState_On; }
  // Makes this commander's latent chain the target (a window coming to the
  // front restores the focus it had).
  void RestoreTarget();

  virtual bool AllowBeTarget(LCommander* newTarget);
  virtual bool AllowDontBeTarget(LCommander* newTarget);

  // Runs the attachments (msg_CommandStatus, the command itself, msg_KeyPress),
  // then the commander's own handling.
  bool ProcessCommand(CommandT command, void* ioParam = nullptr);
  void ProcessCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name);
  bool ProcessKeyPress(const EventRecord& event);

  // Default: the super commander's turn; false at the top.
  virtual bool ObeyCommand(CommandT command, void* ioParam);
  virtual void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name);
  virtual bool HandleKeyPress(const EventRecord& event);
  // Typed text, UTF-8. Default: each character the application's encoding
  // holds becomes a key press of the target chain.
  virtual bool HandleTextInput(const std::string& utf8);
  // Text an input method is composing, the caret `caret` UTF-16 units into
  // it (empty: composing ended). Default: the super commander's.
  virtual bool HandleInlineInput(const std::string& utf8, UInt32 caret);

  // The command filter list: commands that travel the chain as private
  // messages and so never mark the command states as out of date.
  static void AddCommandFilter(CommandT command);
  static void RemoveCommandFilter(CommandT command);
  static void ClearCommandFilters();
  static bool IsCommandFiltered(CommandT command);
  // Whether the menus' command states need updating (raised by every
  // processed command outside the filter list, and by panes whose state
  // changed); the application clears it when it updates them.
  static bool GetUpdateCommandStatus() { return sUpdateCommandStatus; }
  static void SetUpdateCommandStatus(bool update) { sUpdateCommandStatus = update; }

  // Gives the action to the nearest undoer up the chain (a null action
  // closes the one pending); without an undoer a postable action is done
  // and dropped.
  virtual void PostAction(LAction* action);

 protected:
  virtual void BeTarget() {}
  virtual void DontBeTarget() {}
  virtual void PutOnDuty(LCommander* newTarget) { (void)newTarget; }
  virtual void TakeOffDuty() {}

 private:
  void TakeChainOffDuty(LCommander* keep);
  static LCommander* sTarget;
  static LCommander* sTopCommander;
  static LCommander* sDefaultCommander;
  static bool sUpdateCommandStatus;
  LCommander* super_ = nullptr;
  std::vector<LCommander*> subs_;
  LCommander* latentSub_ = nullptr;
  ETriState onDuty_ = triState_Off;
};

// An undoable change. Redo does it (again), Undo takes it back.
class LAction {
 public:
  // `undoKind` selects the texts of the Undo item ("Undo Typing"...); an
  // action made already done waits for Undo.
  explicit LAction(int16_t undoKind = 0, bool alreadyDone = false) : kind_(undoKind), done_(alreadyDone) {}
  virtual ~LAction() = default;
  void Redo();
  void Undo();
  virtual bool CanRedo() const { return !done_; }
  virtual bool CanUndo() const { return done_; }
  virtual bool IsPostable() const { return true; }
  bool IsDone() const { return done_; }
  int16_t GetUndoKind() const { return kind_; }
  // Called before the undoer deletes an action it replaces.
  virtual void Finalize() {}

 protected:
  virtual void RedoSelf() {}
  virtual void UndoSelf() {}

 private:
  int16_t kind_;
  bool done_;
};

// Holds the last posted action and serves cmd_Undo and cmd_Redo for the
// commander it is attached to: Undo takes the action back (and, taken back,
// does it again); Redo does again only what Undo took back. A newly posted
// action replaces the one held, so nothing is left to redo.
class LUndoer : public LAttachment {
 public:
  LUndoer() : LAttachment(msg_AnyMessage, true) {}
  ~LUndoer() override;
  LAction* GetAction() const { return action_; }
  // The texts of the Undo item by the action's kind; with none set,
  // "Undo" and "Redo".
  static void SetUndoTextSource(std::string (*source)(int16_t kind, bool redo));

 protected:
  void ExecuteSelf(MessageT message, void* ioParam) override;

 private:
  void Replace(LAction* action);
  LAction* action_ = nullptr;
};
