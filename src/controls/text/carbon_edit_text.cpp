// The Carbon edit text: its key filters, its event handlers and its undo
// actions.
#include "controls/text/carbon_edit_text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "controls/text/clipboard_text.h"
#include "controls/text/key_filter_rules.h"
#include "controls/text/te32k.h"
#include "controls/wrapper_support.h"
#include "framework/settings/system_helpers.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/cursors.h"
#include "platform/carbon/mlte.h"
#include "platform/carbon/unicode_text.h"
#include "platform/exception.h"
#include "platform/kit/l_menu.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/text_engine.h"
#include "platform/text_encoding.h"

namespace {

// The verdict lets any key with this bit through unjudged, while HandleKeyPress hands such a key
// to the commander before an event is even built.
constexpr uint32_t kCommandModifier = 0x0100;
constexpr EventKind kCarbonEditControlDraw = 4;
constexpr uint16_t kKeypadClearKeyCode = 71;

// The command numbers the actions report, and the one an action that dies
// sends its field.
constexpr CommandT kActionDeleted = 20;
constexpr CommandT kTabSelect = 201;

// Only these kinds reach HandleEvent. A new kind needs an entry here as well as a case there, or
// it goes straight to the target's default handler.
constexpr EventTypeSpec kFieldEvents[] = {
    {kEventClassTextInput, kEventTextInputUpdateActiveInputArea},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
    {kEventClassControl, kCarbonEditControlDraw},
    {kEventClassCommand, kEventCommandProcess},
};

// 0 (no filter) and 1 to 5 stay as they are; anything else, such as 9 or -1, acts as 3.
int16_t Effective(int16_t filter) { return filter >= 1 && filter <= 5 ? filter : filter == 0 ? 0 : 3; }

// Lengths are counted in these UTF-16 units, not in bytes: "é" is two bytes of UTF-8 but one unit,
// and a character beyond U+FFFF counts as two.
std::u16string Units(const std::string& utf8) {
  std::u16string u;
  vx::carbon::Utf8ToUtf16(utf8, u);
  return u;
}

// One key's control character (backspace, arrows, Home, End...), which
// edits or moves rather than types.
bool IsControlKey(const std::string& text) {
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
  // for a control character.
  return text.size() == 1 && (uint8_t(text[0]) < 0x20 || uint8_t(text[0]) == 0x7F);
}

// The bytes of the field's own description after the control's: filter,
// three ignored bytes, maximum length.
constexpr int32_t kOwnFieldsSize = 8;
constexpr int32_t kAssertFailed = int32_t(FourCC("asrt"));
constexpr OSType kFilterProperty = FourCC("kflt");
constexpr OSType kMaxLengthProperty = FourCC("max ");

// A 4-byte property of the control under the application's creator code.
bool ReadIntProperty(const LControlPane& control, OSType tag, int32_t& value) {
  // The first call asks for the size alone, with no buffer. If the property is absent or not 4
  // bytes, value keeps what the caller put in it, which is how the constructor's defaults survive.
  UInt32 size = 0;
  if (control.GetControlProperty(GetCreatorCode(), tag, 0, &size, nullptr) != noErr || size != sizeof value)
    return false;
  return control.GetControlProperty(GetCreatorCode(), tag, sizeof value, &size, &value) == noErr;
}

SPaneInfo PaneInfoOf(const LControlPane& control) {
  SPaneInfo info;
  SDimension16 size;
  control.GetFrameSize(size);
  info.paneID = control.GetPaneID();
  info.width = size.width;
  info.height = size.height;
  // Its own states: a control in a hidden or disabled view is latent.
  info.visible = control.GetVisibleState() != triState_Off;
  // Comparing with Off rather than On makes a latent control count as enabled, so the new field
  // follows its super view instead of being fixed in the disabled state.
  info.enabled = control.GetEnabledState() != triState_Off;
  control.GetFrameBinding(info.bindings);
  info.left = control.GetFrameLocationInSuper().h;
  info.top = control.GetFrameLocationInSuper().v;
  info.userCon = control.GetUserCon();
  info.superView = control.GetSuperView();
  return info;
}

// The actions alive now, so that a field that dies first can tell its own.
std::set<CCarbonEditTextAction*>& LiveFieldActions() {
  // The set is allocated once and never freed, so an action destroyed while the program exits can
  // still take itself out of it.
  static auto* actions = new std::set<CCarbonEditTextAction*>;
  return *actions;
}

}  // namespace

// `position` counts the characters kept so far, not the place in the source text, since CleanUp
// calls this while it drops characters. Filter 0 is judged here as printing characters.
bool CarbonKeyFilterKeeps(int16_t filter, char32_t c, size_t position) {
  const int16_t id = Effective(filter);
  return KeyFilterAccepts(id == 0 ? kKeyFilterPrinting : id, c, position == 0);
}

// The order of the tests decides the verdict: Command keys, empty text and several units at once
// are settled first, then the control codes by number, and only a single printing character gets
// to the filter's own rule. With filter 4, a minus at selectionStart 0 is offered as a first
// character; at 2 it is not, and the field beeps.
uint8_t CarbonKeyFilterVerdict(int16_t filter, const std::string& text, uint32_t modifiers, int32_t selectionStart) {
  filter = Effective(filter);
  if (modifiers & kCommandModifier) return kFilterPass;
  const std::u16string u = Units(text);
  if (u.empty()) return kFilterPass;
  // Several characters at once cannot be judged by the filters that want ASCII.
  if (u.size() > 1)
    return filter == kKeyFilterInteger || filter == kKeyFilterAlphaNumeric || filter == kKeyFilterNegativeInteger
               ? kFilterIgnore
               : kFilterPass;
  const char32_t c = u[0];
  if (c == 8) return kFilterBackspace;
  if (c >= 28 && c <= 31) return kFilterNavigation;
  if (c == 1 || c == 11 || c == 12 || c == 4 || c == 127 || c == 27) return kFilterSpecial;
  // Return has to be caught before the printing test below, which would otherwise decide it. With
  // the other filters it goes on to that test.
  if (filter == kKeyFilterPrintingAndReturn && c == 13) return kFilterInsertReturn;
  // What is left and does not print, such as Tab, is offered to the menus instead of being refused
  // with a beep.
  if (!IsKeyFilterPrinting(c)) return kFilterCommandKey;
  return KeyFilterAccepts(filter == 0 ? kKeyFilterPrinting : filter, c, selectionStart == 0) ? kFilterPass
                                                                                             : kFilterRefuse;
}

// Actions ---------------------------------------------------------------------

CCarbonEditTextAction::CCarbonEditTextAction(int16_t undoKind, CommandT command, CCarbonEditText* field,
                                             const std::string& text, int32_t start, int32_t end)
    : LAction(undoKind, true), field_(field), savedText_(text), savedStart_(start), savedEnd_(end), command_(command) {
  // Registered for its whole life, so that the field's destructor can find it whether the undoer
  // holds it or not.
  LiveFieldActions().insert(this);
}

// A typing action's own destructor runs before this one, so the action is still listed while it
// tells the field of its end.
CCarbonEditTextAction::~CCarbonEditTextAction() { LiveFieldActions().erase(this); }

// IsDone splits the two questions, so an action can be undone or redone but not both at once.
// After FieldGone neither is possible.
bool CCarbonEditTextAction::CanRedo() const { return !IsDone() && field_ && field_->IsOnDuty(); }

bool CCarbonEditTextAction::CanUndo() const { return IsDone() && field_ && field_->IsOnDuty(); }

// Undo and redo are the same swap. If typing turned "ab" into "abc", the action holds "ab"; undo
// puts "ab" in the field and keeps "abc", and redo swaps them back. It works from the remembered
// state, so that state must be current when the swap starts; ObeyCommand sees to it for cmd_Undo
// and cmd_Redo.
void CCarbonEditTextAction::Exchange() {
  if (!field_) return;
  // The field's text after its last seen change takes the saved text's
  // place, so that the next exchange brings it back.
  std::string now = field_->GetRememberedText();
  int32_t start = 0, end = 0;
  field_->GetRememberedSelection(start, end);
  // RestoreState overwrites the remembered text and selection, so the copies above must be taken
  // before this call.
  field_->RestoreState(savedText_, savedStart_, savedEnd_);
  savedText_ = std::move(now);
  savedStart_ = start;
  savedEnd_ = end;
  // The field answers the action's number in ObeyCommand by reporting a change by the person, so
  // undo and redo broadcast as typing does.
  field_->ProcessCommand(command_, this);
}

CCarbonEditTextTypingAction::~CCarbonEditTextTypingAction() {
  // The field compares the pointer with its current step and does not look inside the action. If
  // the field died first, field_ is null and nothing is sent.
  if (field_) field_->ProcessCommand(kActionDeleted, this);
}

bool CCarbonEditTextTypingAction::Merge(const CCarbonEditTextTypingAction& next) {
  int32_t start = 0, end = 0;
  next.GetSavedSelection(start, end);
  // Suppose this step began at 0 and ended with the caret at 1. A next step that began at 1 and
  // ended at 2 continues it, and the end moves to 2 while the saved text stays the one from before
  // the first key. If the person had clicked to 0 in between, 0 is not 1 and a new step starts.
  if (start != afterStart_ || end != afterEnd_) return false;
  afterStart_ = next.afterStart_;
  afterEnd_ = next.afterEnd_;
  return true;
}

// The field -------------------------------------------------------------------

CCarbonEditText::CCarbonEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message,
                                 int16_t filter, int32_t maxChars)
    : LEditText(info, super, text, message), filter_(filter) {
  SetMaxLength(maxChars);
  // Init comes last because it takes the first snapshot, which must see the text the base class
  // has just set up.
  Init();
}

CCarbonEditText::CCarbonEditText(LStream* stream) : LEditText(stream, ControlFieldsOnly{}) {
  // Checked as a whole first: a damaged description builds no field.
  if (stream->GetLength() - stream->GetMarker() < kOwnFieldsSize) throw LException(kAssertFailed);
  uint8_t filter = 0, ignored[3];
  int32_t maxChars = 0;
  *stream >> filter;
  // Read only to move the stream's marker past these bytes to the maximum length.
  stream->ReadBlock(ignored, sizeof ignored);
  *stream >> maxChars;
  filter_ = filter;
  SetMaxLength(maxChars);
  Init();
}

CCarbonEditText::CCarbonEditText(const LControlPane& control, LCommander* super)
    : LEditText(PaneInfoOf(control), super, control.GetText(), control.GetValueMessage()) {
  int32_t maxChars = 255;
  // Without the property filter_ stays 0, which means no filter.
  if (int32_t filter = 0; ReadIntProperty(control, kFilterProperty, filter)) filter_ = int16_t(filter);
  // The result may be ignored: an absent property leaves the 255 set above.
  ReadIntProperty(control, kMaxLengthProperty, maxChars);
  SetMaxLength(maxChars);
  Init();
}

void CCarbonEditText::Init() {
  // No parent: what the handlers and the text object leave stops here
  // rather than coming back to the field through the application.
  target_ = NewEventTarget(nullptr);
  // This is the end of the chain: CallNextEventHandler in the field's handlers arrives here and
  // goes on to SystemBehaviour, which works on the text object.
  SetEventTargetDefaultHandler(target_, SystemControl, this);
  InstallEventHandler(target_, HandleEvent, uint32_t(std::size(kFieldEvents)), kFieldEvents, this, &handler_);
  RememberState();
}

CCarbonEditText::~CCarbonEditText() {
  // The undoer may keep actions after the field is gone. Clearing their pointer stops a later undo
  // or a typing action's destructor from calling into a dead field. The loop must not delete
  // actions, as each would erase itself from the set being walked.
  for (CCarbonEditTextAction* action : LiveFieldActions())
    if (action->GetField() == this) action->FieldGone();
  DisposeEventTarget(target_);
}

void CCarbonEditText::SetMaxLength(int32_t maxChars) {
  // Zero or a negative maximum means 255, not an unlimited field.
  maxChars_ = maxChars > 0 ? maxChars : 255;
  SetMaxChars(maxChars_);
}

int32_t CCarbonEditText::GetTextLength() const {
  // TextEngine takes a pointer to the object reference, and in a const method the member itself
  // cannot be passed that way.
  TXNObject object = textObject_;
  return TextEngine::GetLength(&object);
}

bool CCarbonEditText::WouldExceedMaxLength(int32_t added) const {
  TXNOffset s = 0, e = 0;
  TXNGetSelection(textObject_, &s, &e);
  // The selection is subtracted because the new text replaces it. With 10 units, 3 of them
  // selected, and a maximum of 12, adding 5 gives exactly 12 and fits; adding 6 does not. The
  // 64-bit sum cannot overflow.
  return int64_t(GetTextLength()) + added - int64_t(e - s) > maxChars_;
}

bool CCarbonEditText::HasSelection() const { return !TXNIsSelectionEmpty(textObject_); }

void CCarbonEditText::GetSelectionAsText(AEDesc& out) const {
  // `out` must hold a valid descriptor on entry, a null one included, because its old contents are
  // released first.
  AEDisposeDesc(&out);
  TXNOffset s = 0, e = 0;
  TXNGetSelection(textObject_, &s, &e);
  if (s >= e) {
    AECreateDesc(typeNull, nullptr, 0, &out);
    return;
  }
  std::string roman;
  vx::Utf8ToMacRoman(TXNGetUTF8Text(textObject_, s, e), roman, true);
  AECreateDesc(typeChar, roman.data(), Size(roman.size()), &out);
}

void CCarbonEditText::SetCFDescriptor(const std::string& utf8) {
  FocusDraw();
  SetText(std::string(vx::Utf8Prefix(utf8, 255)));
  // The snapshot is renewed so that a later CheckForChange does not take the program's text for
  // something the person typed.
  RememberState();
}

// Reads the leading number: "12ab" gives 12, and an empty text or one that starts with letters
// gives 0.
int32_t CCarbonEditText::GetValue() const { return int32_t(std::strtol(GetText().c_str(), nullptr, 10)); }

void CCarbonEditText::SetValue(int32_t value) { SetText(std::to_string(value)); }

// Taken just before an edit, the snapshot is the state an undo action saves; taken after it, it is
// what the next comparison starts from. The text comes from the text object itself, so it holds
// even when text_ has not caught up.
void CCarbonEditText::RememberState() {
  rememberedText_ = TXNGetUTF8Text(textObject_);
  GetSelection(rememberedStart_, rememberedEnd_);
}

void CCarbonEditText::RestoreState(const std::string& text, int32_t start, int32_t end) {
  SetText(text);
  // The selection goes in after the text, since its offsets refer to the restored text.
  SetSelection(start, end);
  RememberState();
}

// Brings text_ level with the text object after an edit made there directly, and asks for a
// redraw.
void CCarbonEditText::SyncText() {
  text_ = TXNGetUTF8Text(textObject_);
  Refresh();
}

void CCarbonEditText::UserChangedText() {
  LCommander::SetUpdateCommandStatus(true);
  // A field whose value message is msg_Nothing updates the menus but broadcasts nothing.
  if (GetValueMessage() != msg_Nothing) BroadcastMessage(GetValueMessage(), this);
}

void CCarbonEditText::Changed() {
  SyncText();
  // During SendTextInput the report is left to the CheckForChange that its callers run next;
  // otherwise one key would broadcast twice. For cut, paste and clear no event handler calls this,
  // and CheckForChange does the reporting.
  if (!checkFollows_) UserChangedText();
}

void CCarbonEditText::CheckForChange(bool typing) {
  const std::string text = TXNGetUTF8Text(textObject_);
  int32_t start = 0, end = 0;
  GetSelection(start, end);
  if (text == rememberedText_) {
    // Moving the caret or selecting changes which commands apply, so the menus are refreshed
    // though nothing is broadcast.
    if (start != rememberedStart_ || end != rememberedEnd_) LCommander::SetUpdateCommandStatus(true);
    RememberState();
    return;
  }
  SyncText();
  if (typing) {
    // The remembered state is the one from before the key, and start and end are where the typing
    // left the selection, which is what Merge compares.
    auto* action = new CCarbonEditTextTypingAction(this, rememberedText_, rememberedStart_, rememberedEnd_, start, end);
    // Only a step that is still done continues: typing after an undo that
    // went on where the undone typing had ended must not vanish into it.
    if (currentTyping_ && currentTyping_->IsDone() && currentTyping_->Merge(*action)) {
      // Its destructor still sends kActionDeleted, but with a pointer that is not currentTyping_,
      // so the step that absorbed it goes on.
      delete action;
    } else {
      // The current step is set first: without an undoer the posting
      // deletes the action, which then clears it again.
      currentTyping_ = action;
      PostAction(action);
    }
  } else if (filter_ && CleanUp()) {
    SysBeep(1);
  }
  // This runs after the clean-up, so listeners that read the field get the filtered text.
  UserChangedText();
  // The snapshot must be renewed last: the typing action above copies the old one.
  RememberState();
}

// The filter is applied to the whole text, not just to what was pasted, because an edit can change
// what stands first. With filter 4, "x-5" becomes "-5": x is dropped, so the minus is judged at
// position 0 and stays.
bool CCarbonEditText::CleanUp() {
  const std::u16string before = Units(GetText());
  TXNOffset s = 0, e = 0;
  TXNGetSelection(textObject_, &s, &e);
  std::u16string kept;
  size_t position = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (CarbonKeyFilterKeeps(filter_, before[i], position)) {
      kept.push_back(before[i]);
      ++position;
    } else {
      if (i < s) --s;
      if (i < e) --e;
    }
  }
  // Characters are dropped and never altered, so an equal length means an equal text. Returning
  // here leaves text and selection untouched and makes no beep.
  if (kept.size() == before.size()) return false;
  SetText(vx::carbon::Utf16ToUtf8(kept));
  SetSelection(int32_t(s), int32_t(e));
  return true;
}

// Events of the field ----------------------------------------------------------

OSStatus CCarbonEditText::HandleEvent(EventHandlerCallRef call, EventRef event, void* data) {
  auto* field = static_cast<CCarbonEditText*>(data);
  switch (GetEventClass(event)) {
    case kEventClassTextInput:
      // Exceptions are turned into status codes here, because this function is called by the event
      // system and they must not travel through it.
      try {
        return GetEventKind(event) == kEventTextInputUnicodeForKeyEvent ? field->Typing(call, event)
                                                                        : field->InlineInput(call, event);
      } catch (const LException& e) {
        return OSStatus(e.GetErrorCode());
      } catch (...) {
        return eventNotHandledErr;
      }
    case kEventClassControl:
      // A hidden field never draws.
      return field->GetVisibleState() == triState_On ? CallNextEventHandler(call, event) : OSStatus(noErr);
    case kEventClassCommand:
      return field->Command(call, event);
    default:
      return eventNotHandledErr;
  }
}

OSStatus CCarbonEditText::SystemControl(EventHandlerCallRef, EventRef event, void* data) {
  return static_cast<CCarbonEditText*>(data)->SystemBehaviour(event);
}

// Reached when a handler passes an event on or reports it as not handled. The edits here change
// the text object and bring text_ level; filtering, undo and broadcasts are the business of the
// handlers in front.
OSStatus CCarbonEditText::SystemBehaviour(EventRef event) {
  switch (GetEventClass(event)) {
    case kEventClassTextInput: {
      std::string text;
      GetEventTextParameter(event, kEventParamTextInputSendText, text);
      AlignTextEditRects();
      if (GetEventKind(event) == kEventTextInputUpdateActiveInputArea) {
        TextRange caret;
        // Preset to the largest offset, which stands if the event carries no highlight range.
        caret.fStart = 0x7FFFFFFF;
        GetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRange, nullptr, sizeof caret, nullptr,
                          &caret);
        // The field's maximum length holds for what is being composed too.
        if (TextEngine::SetInlineInput(&textObject_, text, UInt32(caret.fStart), maxChars_) != noErr)
          return eventNotHandledErr;
        SyncText();
        return noErr;
      }
      EventRef raw = nullptr;
      EventRecord key;
      if (IsControlKey(text) &&
          GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof raw, nullptr,
                            &raw) == noErr &&
          ConvertEventRefToEventRecord(raw, &key)) {
        // Keys such as Backspace act through the original keyboard event; inserting their
        // character as text would not edit anything. Without that event the text takes the branch
        // below.
        if (!TextEngine::KeyDown(&textObject_, &key)) return eventNotHandledErr;
      } else {
        const std::string fitted = FitText(text);
        // An error tells Typing that nothing went in, so it does not report a change.
        if (fitted.empty() || TXNTypeText(textObject_, fitted) != noErr) return eventNotHandledErr;
      }
      SyncText();
      TextEngine::ShowCaretToInputMethod(&textObject_);
      return noErr;
    }
    case kEventClassCommand: {
      HICommand command;
      if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                            &command) != noErr)
        return eventNotHandledErr;
      OSStatus status = noErr;
      switch (command.commandID) {
        case FourCC("cut "):
          TextEngine::Cut(&textObject_);
          break;
        case FourCC("copy"):
          TextEngine::Copy(&textObject_);
          break;
        case FourCC("past"): {
          // One line of the clipboard's text, as a one-line field holds.
          std::string clip;
          if (!ReadClipboardText(&clip)) return eventNotHandledErr;
          status = TXNSetUTF8Text(textObject_, FitText(clip), kTXNUseCurrentSelection, kTXNUseCurrentSelection);
          break;
        }
        case FourCC("clea"):
          status = TXNClear(textObject_);
          break;
        case FourCC("sall"):
          TXNSelectAll(textObject_);
          break;
        default:
          return eventNotHandledErr;
      }
      // Copy and Select All come through here too; for them the text is unchanged and the call
      // amounts to a redraw.
      SyncText();
      return status;
    }
    case kEventClassControl:
      // The base class is named explicitly: a virtual call would reach this class's DrawSelf,
      // which sends the draw event again without end.
      LEditText::DrawSelf();
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

OSStatus CCarbonEditText::Typing(EventHandlerCallRef call, EventRef event) {
  std::string text;
  if (!GetEventTextParameter(event, kEventParamTextInputSendText, text)) return eventNotHandledErr;
  // The current modifiers serve only as a fallback; those of the keyboard event, read below,
  // replace them when it is there.
  UInt32 keyCode = 0, modifiers = GetCurrentEventKeyModifiers();
  EventRef raw = nullptr;
  if (GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof raw, nullptr,
                        &raw) == noErr &&
      raw) {
    GetEventParameter(raw, kEventParamKeyCode, typeUInt32, nullptr, sizeof keyCode, nullptr, &keyCode);
    GetEventParameter(raw, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  }
  // This is the state before the key. CheckForChange compares against it afterwards and gives it
  // to the undo action, so it must be taken before anything edits the text.
  RememberState();
  FocusDraw();
  int32_t start = 0, end = 0;
  GetSelection(start, end);
  // A field without a filter still treats the keys that edit or move as
  // keys: a full field must let Backspace and the arrows work.
  uint8_t verdict = kFilterPass;
  if (filter_)
    verdict = CarbonKeyFilterVerdict(filter_, text, modifiers, start);
  else if (IsControlKey(text))
    verdict = CarbonKeyFilterVerdict(3, text, modifiers, start);
  const char c = text.empty() ? 0 : text[0];
  switch (verdict) {
    case kFilterPass: {
      // The verdict passes a key without looking at the length, so the limit is tested here.
      // Returning noErr after the beep marks the key as handled, which keeps it from the default
      // handler.
      if (WouldExceedMaxLength(int32_t(Units(text).size()))) {
        SysBeep(1);
        return noErr;
      }
      const OSStatus status = CallNextEventHandler(call, event);
      if (status == noErr) Changed();
      return status;
    }
    case kFilterBackspace: {
      // The length is not tested, because the key counts as one unit: at 255 of 255 with nothing
      // selected, 255 + 1 is over the limit and Backspace would be refused.
      const OSStatus status = CallNextEventHandler(call, event);
      if (status == noErr) Changed();
      return status;
    }
    case kFilterSpecial:
      // 4 goes to the end and 1 to the start. The field moves the caret itself and the text object
      // does not see the key; the page keys, 11 and 12, do nothing and count as handled.
      if (c == 4 || c == 1) {
        const int32_t at = c == 4 ? GetTextLength() : 0;
        SetSelection(at, at);
      } else if (c == 27 && keyCode == kKeypadClearKeyCode) {
        SendCommand(FourCC("clea"));
      } else if (c == 127) {
        const OSStatus status = CallNextEventHandler(call, event);
        if (status == noErr) Changed();
        return status;
      }
      return noErr;
    case kFilterIgnore:
      return noErr;
    case kFilterRefuse:
      SysBeep(1);
      return noErr;
    case kFilterCommandKey: {
      EventRecord key;
      key.what = keyDown;
      // The character goes in the low byte and the key code in the next: character 9 with key code
      // 48 gives 0x3009. SendTextInput takes a message apart the same way.
      key.message = UInt8(c) | ((keyCode & 0xFF) << 8);
      key.when = TickCount();
      key.modifiers = UInt16(modifiers);
      SInt32 choice = 0;
      LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
      // With no menu bar, or no menu item for the key, the command is cmd_Nothing and the key goes
      // up the chain of commanders.
      if (const CommandT command = bar ? bar->FindKeyCommand(key, choice) : cmd_Nothing; command != cmd_Nothing) {
        LCommander::SetUpdateCommandStatus(true);
        ProcessCommand(command, &choice);
      } else {
        LCommander::HandleKeyPress(key);
      }
      return noErr;
    }
    case kFilterInsertText:
    case kFilterInsertReturn: {
      if (WouldExceedMaxLength(int32_t(Units(text).size()))) {
        SysBeep(1);
        return noErr;
      }
      // The field puts the characters in itself, at the selection.
      TXNSetUTF8Text(textObject_, text, kTXNUseCurrentSelection, kTXNUseCurrentSelection);
      // `start` was read before the insertion, so the caret lands after the new text even when a
      // selection was replaced: with 3 to 5 selected, one Return puts it at 4.
      const int32_t caret = start + int32_t(Units(text).size());
      TXNSetSelection(textObject_, TXNOffset(caret), TXNOffset(caret));
      Changed();
      return noErr;
    }
    default:
      // Arrows and whatever else the filter lets by: the text object's.
      return CallNextEventHandler(call, event);
  }
}

OSStatus CCarbonEditText::InlineInput(EventHandlerCallRef call, EventRef event) {
  RememberState();
  FocusDraw();
  const OSStatus status = CallNextEventHandler(call, event);
  // For input from HandleInlineInput no change check follows, so this reports the change at once.
  if (status == noErr) Changed();
  return status;
}

OSStatus CCarbonEditText::Command(EventHandlerCallRef call, EventRef event) {
  HICommand command;
  if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command) !=
      noErr)
    return eventNotHandledErr;
  // Also the answer if an LException comes before the event is passed on.
  OSStatus status = eventNotHandledErr;
  try {
    switch (command.commandID) {
      case FourCC("cut "):
      case FourCC("clea"): {
        FocusDraw();
        RememberState();
        // Nothing selected, nothing to take back: the undoer keeps the
        // step it holds.
        if (!HasSelection()) return noErr;
        // Unlike typing, which is compared afterwards, a cut or clear posts its action before the
        // text changes. The snapshot must therefore be fresh, which is why RememberState runs
        // first.
        if (command.commandID == FourCC("cut "))
          PostAction(new CCarbonEditTextCutAction(this, rememberedText_, rememberedStart_, rememberedEnd_));
        else
          PostAction(new CCarbonEditTextClearAction(this, rememberedText_, rememberedStart_, rememberedEnd_));
        status = CallNextEventHandler(call, event);
        // False, because the action is already posted: this call only applies the filter, reports
        // the change and renews the snapshot.
        CheckForChange(false);
        return status;
      }
      case FourCC("past"): {
        RememberState();
        std::string clip;
        // An empty clipboard leaves before the posting, so the undoer gets no step that changes
        // nothing.
        if (!ReadClipboardText(&clip) || clip.empty()) return noErr;
        // A clip that is too long is refused whole, not shortened. The test counts the clip as it
        // is on the clipboard, before FitText.
        if (WouldExceedMaxLength(int32_t(Units(clip).size()))) {
          SysBeep(1);
          return noErr;
        }
        PostAction(new CCarbonEditTextPasteAction(this, rememberedText_, rememberedStart_, rememberedEnd_));
        status = CallNextEventHandler(call, event);
        CheckForChange(false);
        return status;
      }
      case FourCC("undo"):
        // Undo and redo become kit commands, so they pass through ObeyCommand, which renews the
        // snapshot before the undoer acts.
        LCommander::SetUpdateCommandStatus(true);
        ProcessCommand(cmd_Undo);
        return noErr;
      case FourCC("redo"):
        LCommander::SetUpdateCommandStatus(true);
        ProcessCommand(cmd_Redo);
        return noErr;
      case FourCC("sall"):
        LCommander::SetUpdateCommandStatus(true);
        return CallNextEventHandler(call, event);
      default:
        // Copy ends up here: it needs no undo step, and the not-handled status lets the event go
        // on to the default handler, which does the copying.
        return eventNotHandledErr;
    }
  } catch (const LException&) {
    return status;
  }
}

OSStatus CCarbonEditText::SendCommand(UInt32 commandID) {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event) != noErr)
    return eventNotHandledErr;
  HICommand command;
  command.commandID = commandID;
  const UInt32 modifiers = GetCurrentKeyModifiers();
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  // The event is handled before this returns, so the caller finds the text already changed and the
  // event can be released.
  const OSStatus status = SendEventToEventTarget(event, target_);
  ReleaseEvent(event);
  return status;
}

void CCarbonEditText::SendTextInput(const std::string& utf8, const EventRecord& key) {
  EventRef raw = nullptr, event = nullptr;
  CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(), 0, &raw);
  CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(), 0, &event);
  // The reverse of how Typing packs a message: 0x3009 gives key code 0x30 and character 9.
  const UInt32 keyCode = (key.message & keyCodeMask) >> 8, modifiers = key.modifiers;
  const char c = char(key.message & charCodeMask);
  SetEventParameter(raw, kEventParamKeyCode, typeUInt32, sizeof keyCode, &keyCode);
  SetEventParameter(raw, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  SetEventParameter(raw, kEventParamKeyMacCharCodes, typeChar, 1, &c);
  SetEventParameter(event, kEventParamTextInputSendText, typeUTF8Text, UInt32(utf8.size()), utf8.data());
  SetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof raw, &raw);
  // A counter rather than a flag, so that a send nested in another does not end the outer one's
  // hold on reporting.
  ++checkFollows_;
  SendEventToEventTarget(event, target_);
  --checkFollows_;
  ReleaseEvent(event);
  ReleaseEvent(raw);
}

// Commander -------------------------------------------------------------------

bool CCarbonEditText::HandleKeyPress(const EventRecord& event) {
  if (event.what == keyUp) return false;
  const char c = char(event.message & charCodeMask);
  // Tab, Enter, Return and Escape belong to the dialog, except the Return
  // that filter 5 takes as text.
  const bool dialogKey = c == 9 || c == 3 || c == 13 || c == 27;
  // Return gets past this test only with filter 5, and a Command key never does, whatever the
  // filter.
  if ((event.modifiers & kCommandModifier) || (dialogKey && !(c == 13 && Effective(filter_) == 5)))
    return LCommander::HandleKeyPress(event);
  // False tells the caller that a disabled field did not take the key.
  if (!IsEnabled()) return false;
  AlignTextEditRects();
  SendTextInput(std::string(1, c), event);
  // Must follow the send: it makes the undo step and the broadcast that Changed held back.
  CheckForChange(true);
  return true;
}

bool CCarbonEditText::HandleTextInput(const std::string& utf8) {
  if (!IsEnabled()) return false;
  EventRecord key;
  key.what = keyDown;
  key.modifiers = UInt16(GetCurrentEventKeyModifiers());
  // Bytes that are not UTF-8 become U+FFFD rather than reach the text.
  SendTextInput(TE32KValidUTF8(utf8.data(), int32_t(utf8.size())), key);
  CheckForChange(true);
  return true;
}

bool CCarbonEditText::HandleInlineInput(const std::string& utf8, UInt32 caret) {
  if (!IsEnabled()) return false;
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUpdateActiveInputArea, GetCurrentEventTime(), 0, &event);
  SetEventParameter(event, kEventParamTextInputSendText, typeUTF8Text, UInt32(utf8.size()), utf8.data());
  TextRange range;
  // The offset is signed in the event, so a larger caret value is cut to the maximum instead of
  // turning negative.
  range.fStart = range.fEnd = SInt32(std::min<UInt32>(caret, 0x7FFFFFFF));
  range.fHiliteStyle = kCaretPosition;
  SetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRange, sizeof range, &range);
  const OSStatus status = SendEventToEventTarget(event, target_);
  ReleaseEvent(event);
  return status == noErr;
}

// The editing commands are sent as events so that a menu choice takes the same way as a command
// event from elsewhere, with the same length test, filter and undo step. They count as obeyed
// whatever status comes back.
bool CCarbonEditText::ObeyCommand(CommandT command, void* ioParam) {
  switch (command) {
    case cmd_Cut:
      SendCommand(FourCC("cut "));
      return true;
    case cmd_Copy:
      SendCommand(FourCC("copy"));
      return true;
    case cmd_Clear:
      SendCommand(FourCC("clea"));
      return true;
    case cmd_SelectAll:
      SendCommand(FourCC("sall"));
      return true;
    case cmd_Paste:
      SendCommand(FourCC("past"));
      return true;
    case kActionDeleted:
      // ioParam is an action in the middle of its destruction, so it is compared and not used. An
      // older or merged step does not match and leaves the current one alone.
      if (ioParam && ioParam == currentTyping_) currentTyping_ = nullptr;
      return true;
    case 22:  // an action of the field was done, undone or redone
    case 24:
    case 25:
    case 26:
      // These numbers are the ones the action classes pass to their base. A new kind of action
      // needs its number here too, or its undo and redo are not reported.
      UserChangedText();
      return true;
    case kTabSelect:
      SelectAll();
      return true;
    case cmd_Undo:
    case cmd_Redo:
      // Exchange saves the remembered text, so it is brought up to date first; otherwise a change
      // since the last snapshot would be lost to redo.
      RememberState();
      return LCommander::ObeyCommand(command, ioParam);
    default:
      return LCommander::ObeyCommand(command, ioParam);
  }
}

void CCarbonEditText::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                        unsigned char* name) {
  switch (command) {
    case cmd_Cut:
    case cmd_Copy:
    case cmd_Clear:
      enabled = HasSelection();
      return;
    case cmd_Paste:
      // Looks at the clipboard alone; whether the text fits is tested when the paste is made.
      enabled = ClipboardTextSize() > 0;
      return;
    case cmd_SelectAll:
      enabled = GetTextLength() > 0;
      return;
    default:
      LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
  }
}

// Pane ------------------------------------------------------------------------

void CCarbonEditText::ClickSelf(const SMouseDownEvent& event) {
  if (!IsTarget()) {
    SwitchTarget(this);
    return;
  }
  LEditText::ClickSelf(event);
}

void CCarbonEditText::DrawSelf() {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassControl, kCarbonEditControlDraw, GetCurrentEventTime(), 0, &event) != noErr)
    return;
  // Drawing goes by way of the field's own target: HandleEvent checks the visibility and
  // SystemBehaviour calls the base class to draw.
  SendEventToEventTarget(event, target_);
  ReleaseEvent(event);
}

void CCarbonEditText::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) { SetThemeCursor(kThemeIBeamCursor); }

void CCarbonEditText::HandTargetUp() {
  // A field not on duty leaves the target where it is, and one without a super commander has
  // nobody to hand it to.
  if (IsOnDuty() && GetSuperCommander()) SwitchTarget(GetSuperCommander());
}

void CCarbonEditText::HideSelf() {
  HandTargetUp();
  LEditText::HideSelf();
}

void CCarbonEditText::DisableSelf() {
  HandTargetUp();
  LEditText::DisableSelf();
}
