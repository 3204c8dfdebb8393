// Keys, text, commands and menu states for the kit.
#include "platform/kit/l_event_dispatcher.h"

#include <string>

#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_menu.h"
#include "platform/kit/l_periodical.h"

namespace {

// Passes the application's key, text, command and menu events to the current target commander. One
// handler is registered for the list below; Handle chooses the route by event class and answers
// eventNotHandledErr when the target did not take the event. A key press is tried as a menu
// command before it reaches ProcessKeyPress. Key commands and menu items both ask the target's
// ProcessCommandStatus, so a shortcut runs under the same condition that enables its item.
constexpr EventTypeSpec kEvents[] = {
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassKeyboard, kEventRawKeyUp},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
    {kEventClassTextInput, kEventTextInputUpdateActiveInputArea},
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassMenu, kEventMenuEnableItems},
};

void UpdateMenu(MenuRef menu, LCommander* target) {
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, i, &command);
    // Separators and items without a command ID keep the state they have.
    if (!command || IsMenuItemSeparator(menu, i)) continue;
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 name;
    // The length byte is zeroed so that a nonzero length after the call means the target supplied
    // a new item text.
    name[0] = 0;
    target->ProcessCommandStatus(CommandT(command), enabled, usesMark, mark, name);
    enabled ? EnableMenuItem(menu, i) : DisableMenuItem(menu, i);
    // A mark is written only when the target says it uses one; otherwise the item's present mark
    // stays.
    if (usesMark) SetItemMark(menu, i, CharParameter(mark));
    if (name[0]) SetMenuItemText(menu, i, PascalToString(name));
  }
}

}  // namespace

LEventDispatcher::LEventDispatcher() {
  InstallApplicationEventHandler(Handle, uint32_t(std::size(kEvents)), kEvents, this, &handler_);
}

LEventDispatcher::~LEventDispatcher() { RemoveEventHandler(handler_); }

void LEventDispatcher::UseIdleTime(const EventRecord& event) {
  LPeriodical::DevoteTimeToIdlers(event);
  LPeriodical::DevoteTimeToRepeaters(event);
}

bool LEventDispatcher::ObeyKeyCommand(LCommander* target, const EventRecord& key) {
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  // Key-up is refused so that a command runs on the press and not again on the release.
  if (!target || !bar || key.what == keyUp || !(key.modifiers & 0x0100)) return false;
  SInt32 choice = 0;
  const CommandT command = bar->FindKeyCommand(key, choice);
  bool run = false;
  if (command != cmd_Nothing) {
    // Only what the target's chain enables runs: while a modal dialog is
    // up, its fields' editing commands do, the menus' other commands not.
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 name;
    name[0] = 0;
    target->ProcessCommandStatus(command, enabled, usesMark, mark, name);
    if (enabled) {
      target->ProcessCommand(command, &choice);
      run = true;
    }
  }
  // MenuKey leaves the title of the matching menu hilited; this clears it whether or not the
  // command ran.
  HiliteMenu(0);
  return run;
}

OSStatus LEventDispatcher::Handle(EventHandlerCallRef, EventRef event, void*) {
  LCommander* target = LCommander::GetTarget();
  if (!target) return eventNotHandledErr;
  switch (GetEventClass(event)) {
    case kEventClassKeyboard: {
      EventRecord record;
      if (!ConvertEventRefToEventRecord(event, &record)) return eventNotHandledErr;
      // Printing characters come as text input; only keys that type
      // nothing, and keys with Command or Control, are key presses.
      UInt8 c = UInt8(record.message & charCodeMask);
      // A plain "a" (0x61) counts as typed, and its key-down is declined here so that it arrives
      // as text input. Return (0x0D), Delete (0x7F) and Command-A do not count and go on as keys.
      // The key-up of "a" goes on too, since only presses are declined.
      bool typed = c >= 0x20 && c != 0x7F && !(record.modifiers & (0x0100 | 0x1000));
      if (typed && record.what != keyUp) return eventNotHandledErr;
      // Preset to 0, so an event without the parameter reads as a key command that has not been
      // run yet.
      UInt32 run = 0;
      GetEventParameter(event, kEventParamKitKeyCommandRun, typeUInt32, nullptr, sizeof run, nullptr, &run);
      if (!run && ObeyKeyCommand(target, record)) return noErr;
      return target->ProcessKeyPress(record) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
    }
    case kEventClassTextInput: {
      std::string text;
      // An update of the input area is passed on even with empty text, since that is how the end
      // of composing is told; plain text input below must carry its text parameter.
      if (GetEventKind(event) == kEventTextInputUpdateActiveInputArea) {
        GetEventTextParameter(event, kEventParamTextInputSendText, text);  // none: composing ended
        TextRange caret;
        caret.fStart = 0x7FFFFFFF;  // no caret given: at the end
        GetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRange, nullptr, sizeof caret, nullptr,
                          &caret);
        return target->HandleInlineInput(text, UInt32(caret.fStart)) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
      }
      if (!GetEventTextParameter(event, kEventParamTextInputSendText, text)) return eventNotHandledErr;
      return target->HandleTextInput(text) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
    }
    case kEventClassCommand: {
      HICommand command;
      // A command event without an ID is left to other handlers, because there is nothing to ask
      // the target for.
      if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                            &command) != noErr ||
          !command.commandID)
        return eventNotHandledErr;
      return target->ProcessCommand(CommandT(command.commandID)) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
    }
    case kEventClassMenu: {
      MenuRef menu = nullptr;
      GetEventParameter(event, kEventParamDirectObject, typeMenuRef, nullptr, sizeof menu, nullptr, &menu);
      // The items are refreshed as a side effect and the event still counts as not handled, so
      // other handlers for the menu get their turn.
      if (IsValidMenu(menu)) UpdateMenu(menu, target);
      return eventNotHandledErr;
    }
    default:
      return eventNotHandledErr;
  }
}
