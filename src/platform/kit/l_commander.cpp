// The target chain, command and key dispatch, and undo.
#include "platform/kit/l_commander.h"

#include <algorithm>

#include "platform/carbon/unicode_text.h"
#include "platform/text_encoding.h"

// Routes commands, status requests and keys from a commander up through its super commanders,
// giving each one's attachments the first chance to take them. The static members are shared by
// all commanders: one target, one top, one default for stream-built commanders and one flag for
// stale command states. SwitchTarget moves the target and keeps the duty states and latent subs in
// step with it, and RestoreTarget later follows those latent subs back down. Posted actions climb
// the same chain until an undoer takes them over and then answers Undo and Redo.
LCommander* LCommander::sTarget = nullptr;
LCommander* LCommander::sTopCommander = nullptr;
LCommander* LCommander::sDefaultCommander = nullptr;
bool LCommander::sUpdateCommandStatus = false;

namespace {

// Allocated once and never deleted, so the list stays usable while static objects are being
// destroyed.
std::vector<CommandT>& CommandFilters() {
  static auto* filters = new std::vector<CommandT>;
  return *filters;
}

}  // namespace

void LCommander::AddCommandFilter(CommandT command) {
  if (!IsCommandFiltered(command)) CommandFilters().push_back(command);
}

void LCommander::RemoveCommandFilter(CommandT command) { std::erase(CommandFilters(), command); }
void LCommander::ClearCommandFilters() { CommandFilters().clear(); }

bool LCommander::IsCommandFiltered(CommandT command) {
  const auto& filters = CommandFilters();
  return std::find(filters.begin(), filters.end(), command) != filters.end();
}

LCommander::LCommander() {
  if (!sTopCommander) {
    sTopCommander = this;
    onDuty_ = triState_On;
    sTarget = this;
  } else {
    SetSuperCommander(sTopCommander);
  }
}

// With a null super and a top commander already present, the new commander stays outside the
// chain; the default constructor would attach it to the top.
LCommander::LCommander(LCommander* super) {
  if (super) {
    SetSuperCommander(super);
  } else if (!sTopCommander) {
    sTopCommander = this;
    onDuty_ = triState_On;
    sTarget = this;
  }
}

LCommander::~LCommander() {
  // The target moves up to the nearest commander that stays.
  for (LCommander* c = sTarget; c; c = c->super_)
    if (c == this) {
      sTarget = super_;
      break;
    }
  // Works on a copy because each call erases an entry from subs_. The subcommanders are detached,
  // not deleted.
  for (LCommander* sub : std::vector<LCommander*>(subs_)) sub->SetSuperCommander(nullptr);
  SetSuperCommander(nullptr);
  if (sTopCommander == this) sTopCommander = nullptr;
  if (sDefaultCommander == this) sDefaultCommander = nullptr;
  if (sTarget == this) sTarget = nullptr;
}

// Clearing the old super's latent sub keeps RestoreTarget from following a commander that left.
// The new super must not be this commander or one below it, or the walks up the chain would never
// end.
void LCommander::SetSuperCommander(LCommander* super) {
  if (super_) {
    std::erase(super_->subs_, this);
    if (super_->latentSub_ == this) super_->latentSub_ = nullptr;
  }
  super_ = super;
  if (super_) super_->subs_.push_back(this);
}

bool LCommander::AllowBeTarget(LCommander*) { return true; }
bool LCommander::AllowDontBeTarget(LCommander*) { return true; }

// Starts from sTarget, so SwitchTarget must call it before storing the new target. A null keep
// takes the whole chain off duty.
void LCommander::TakeChainOffDuty(LCommander* keep) {
  for (LCommander* c = sTarget; c && c != keep; c = c->super_) {
    if (c->onDuty_ == triState_On) {
      c->onDuty_ = triState_Latent;
      c->TakeOffDuty();
    }
  }
}

// Both commanders are asked before anything changes, so a refusal leaves the chain intact. If the
// target X sits under A, the new Y under B, and A and B under the top, the top is common: X and A
// become latent, then B and Y go on duty.
bool LCommander::SwitchTarget(LCommander* newTarget) {
  if (!newTarget || newTarget == sTarget) return newTarget != nullptr;
  if (sTarget && !sTarget->AllowDontBeTarget(newTarget)) return false;
  if (!newTarget->AllowBeTarget(newTarget)) return false;
  LCommander* old = sTarget;
  // The nearest commander on both chains stays on duty.
  std::vector<LCommander*> chain;
  for (LCommander* c = newTarget; c; c = c->super_) chain.push_back(c);
  LCommander* common = nullptr;
  for (LCommander* c = old; c && !common; c = c->super_)
    if (std::find(chain.begin(), chain.end(), c) != chain.end()) common = c;
  if (old) old->DontBeTarget();
  if (old) old->TakeChainOffDuty(common);
  // Runs from the top down, so a super commander is on duty before its subcommanders.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    LCommander* c = *it;
    if (c->super_) c->super_->latentSub_ = c;
    if (c->onDuty_ != triState_On) {
      c->onDuty_ = triState_On;
      c->PutOnDuty(newTarget);
    }
  }
  // Set this late, IsTarget() still names the old target during DontBeTarget and PutOnDuty, and
  // the new one in BeTarget.
  sTarget = newTarget;
  newTarget->BeTarget();
  return true;
}

void LCommander::RestoreTarget() {
  LCommander* c = this;
  while (c->latentSub_) c = c->latentSub_;
  SwitchTarget(c);
}

bool LCommander::ProcessCommand(CommandT command, void* ioParam) {
  if (!IsCommandFiltered(command)) sUpdateCommandStatus = true;
  // False means an attachment dealt with the command, which counts as handled and travels no
  // further.
  if (!ExecuteAttachments(command, ioParam)) return true;
  return ObeyCommand(command, ioParam);
}

void LCommander::ProcessCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                      unsigned char* name) {
  SCommandStatus status{command, &enabled, &usesMark, &mark, name};
  if (!ExecuteAttachments(msg_CommandStatus, &status)) return;
  FindCommandStatus(command, enabled, usesMark, mark, name);
}

bool LCommander::ProcessKeyPress(const EventRecord& event) {
  // Attachments get a copy, so what they change in it does not reach HandleKeyPress.
  EventRecord copy = event;
  if (!ExecuteAttachments(msg_KeyPress, &copy)) return true;
  return HandleKeyPress(event);
}

bool LCommander::ObeyCommand(CommandT command, void* ioParam) {
  return super_ ? super_->ProcessCommand(command, ioParam) : false;
}

void LCommander::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) {
  if (super_) {
    super_->ProcessCommandStatus(command, enabled, usesMark, mark, name);
    return;
  }
  enabled = false;
  usesMark = false;
}

bool LCommander::HandleKeyPress(const EventRecord& event) { return super_ ? super_->ProcessKeyPress(event) : false; }

bool LCommander::HandleTextInput(const std::string& utf8) {
  std::string roman;
  if (!vx::Utf8ToMacRoman(utf8, roman, false)) return false;
  bool handled = false;
  // The unsigned type keeps codes from 128 up from being sign-extended into the message.
  for (unsigned char c : roman) {
    EventRecord e;
    MakeNullEventRecord(&e);
    e.what = keyDown;
    e.message = c;
    // The call stands left of the || so that later characters are still sent once one was handled.
    handled = ProcessKeyPress(e) || handled;
  }
  return handled;
}

bool LCommander::HandleInlineInput(const std::string& utf8, UInt32 caret) {
  return super_ ? super_->HandleInlineInput(utf8, caret) : false;
}

// Takes ownership: the action goes to the nearest undoer or is deleted here, so the caller must
// not use it afterwards.
void LCommander::PostAction(LAction* action) {
  for (LCommander* c = this; c; c = c->super_) {
    for (LAttachment* a : c->GetAttachments())
      if (dynamic_cast<LUndoer*>(a)) {
        a->Execute(msg_PostAction, action);
        return;
      }
  }
  if (action && action->IsPostable() && action->CanRedo()) action->Redo();
  delete action;
}

// done_ changes only after RedoSelf returns, so an exception leaves the action not done.
void LAction::Redo() {
  if (!CanRedo()) return;
  RedoSelf();
  done_ = true;
}

void LAction::Undo() {
  if (!CanUndo()) return;
  UndoSelf();
  done_ = false;
}

namespace {

std::string (*gUndoText)(int16_t, bool) = nullptr;

}  // namespace

void LUndoer::SetUndoTextSource(std::string (*source)(int16_t kind, bool redo)) { gUndoText = source; }

LUndoer::~LUndoer() { Replace(nullptr); }

// The action passed must not be the one already held, which is deleted here.
void LUndoer::Replace(LAction* action) {
  if (action_) action_->Finalize();
  delete action_;
  action_ = action;
}

void LUndoer::ExecuteSelf(MessageT message, void* ioParam) {
  SetExecuteHost(true);
  if (message == msg_PostAction) {
    auto* action = static_cast<LAction*>(ioParam);
    // An action that cannot be posted is done and deleted at once, leaving the held one available
    // to Undo.
    if (action && !action->IsPostable()) {
      action->Redo();
      delete action;
      return;
    }
    Replace(action);
    // An action made already done fails CanRedo and is only held.
    if (action_ && action_->CanRedo()) action_->Redo();
    return;
  }
  if (message == msg_CommandStatus) {
    // Command 6 (Save As) runs through the attachments under the same
    // number, without a status record.
    auto* status = static_cast<SCommandStatus*>(ioParam);
    if (!status || (status->command != cmd_Undo && status->command != cmd_Redo)) return;
    SetExecuteHost(false);
    // Undo also redoes the action it took back; Redo only does that.
    const bool redoOnly = status->command == cmd_Redo;
    *status->enabled = action_ && (action_->CanRedo() || (!redoOnly && action_->CanUndo()));
    *status->usesMark = false;
    // The caller may pass no name when it wants only the enabled state.
    if (status->name) {
      bool redo = redoOnly || (action_ && !action_->CanUndo());
      std::string text = gUndoText && action_ ? gUndoText(action_->GetUndoKind(), redo) : redo ? "Redo" : "Undo";
      CopyCStringToPascal(text.c_str(), status->name);
    }
    return;
  }
  if (message == cmd_Undo) {
    // Comes before the test for an action, so Undo stops here even with nothing held.
    SetExecuteHost(false);
    if (!action_) return;
    if (action_->CanUndo())
      action_->Undo();
    else if (action_->CanRedo())
      action_->Redo();
    return;
  }
  if (message == cmd_Redo) {
    // Only what Undo took back comes again; a new action replaced that.
    SetExecuteHost(false);
    if (action_ && action_->CanRedo()) action_->Redo();
  }
}
