// CCarbonEditText: the one-line edit field of the dialogs on the kit's
// edit text, with a key filter (1 digits, 2 letters and digits, 3
// printing characters, 4 digits and a leading minus, 5 printing
// characters and Return), a maximum length in characters enforced on
// typing and pasting (a beep and no change past it), its numeric value,
// and a broadcast of its value message on every change by the person.
//
// Keys, typed text and its editing commands reach the field as events of
// its own event target: its handlers filter them and leave what passes to
// the text object, which is the target's default behaviour. After each,
// the field compares the text with the state it remembered and makes the
// change undoable through the kit's undoer with its own actions: each
// keeps a copy of the text before the change, and undo and redo exchange
// it with the field's text. Typing without moving the caret is one step.
#pragma once

#include <cstdint>
#include <string>

#include "platform/carbon/apple_events.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/controls.h"

// What a key filter says of one key's text.
enum : uint8_t {
  kFilterPass = 0,        // the field takes it
  kFilterBackspace = 1,   // the system handles it, no length test
  kFilterNavigation = 2,  // arrows: on to the system
  kFilterSpecial = 3,     // Home, End, page keys, clear, forward delete
  kFilterIgnore = 4,      // swallowed
  kFilterRefuse = 5,      // a beep, swallowed
  kFilterCommandKey = 6,  // a non-printing key: offered as a command key
  kFilterInsertText = 20,
  kFilterInsertReturn = 21,
};

// The filter's verdict for one key's characters (a 0-terminated UTF-8
// text) and modifiers; `selectionStart` tells filter 4 where a minus may
// go. IDs outside 1 to 5 (but not 0) act as filter 3.
uint8_t CarbonKeyFilterVerdict(int16_t filter, const std::string& text, uint32_t modifiers, int32_t selectionStart);
// Whether a character passes the filter's clean-up of a whole text.
bool CarbonKeyFilterKeeps(int16_t filter, char32_t c, size_t position);

class CCarbonEditText;

// An undoable change of a field: made done (the field changed already),
// holding the text and selection from before it. Undo and redo exchange
// them with the field's, then tell the field the action's command number.
// Only the field on duty can undo or redo.
class CCarbonEditTextAction : public LAction {
 public:
  CCarbonEditTextAction(int16_t undoKind, CommandT command, CCarbonEditText* field, const std::string& text,
                        int32_t start, int32_t end);
  ~CCarbonEditTextAction() override;
  bool CanRedo() const override;
  bool CanUndo() const override;
  CCarbonEditText* GetField() const { return field_; }
  // The field dies before the action.
  void FieldGone() { field_ = nullptr; }
  CommandT GetCommandNumber() const { return command_; }
  // While the action is done: the selection before the change.
  void GetSavedSelection(int32_t& start, int32_t& end) const {
    start = savedStart_;
    end = savedEnd_;
  }

 protected:
  void RedoSelf() override { Exchange(); }
  void UndoSelf() override { Exchange(); }

  CCarbonEditText* field_;

 private:
  void Exchange();
  std::string savedText_;
  int32_t savedStart_, savedEnd_;
  CommandT command_;
};

class CCarbonEditTextCutAction : public CCarbonEditTextAction {
 public:
  CCarbonEditTextCutAction(CCarbonEditText* field, const std::string& text, int32_t start, int32_t end)
      : CCarbonEditTextAction(3, 22, field, text, start, end) {}
};

class CCarbonEditTextPasteAction : public CCarbonEditTextAction {
 public:
  CCarbonEditTextPasteAction(CCarbonEditText* field, const std::string& text, int32_t start, int32_t end)
      : CCarbonEditTextAction(5, 24, field, text, start, end) {}
};

class CCarbonEditTextClearAction : public CCarbonEditTextAction {
 public:
  CCarbonEditTextClearAction(CCarbonEditText* field, const std::string& text, int32_t start, int32_t end)
      : CCarbonEditTextAction(6, 25, field, text, start, end) {}
};

class CCarbonEditTextTypingAction : public CCarbonEditTextAction {
 public:
  CCarbonEditTextTypingAction(CCarbonEditText* field, const std::string& text, int32_t start, int32_t end,
                              int32_t afterStart, int32_t afterEnd)
      : CCarbonEditTextAction(7, 26, field, text, start, end), afterStart_(afterStart), afterEnd_(afterEnd) {}
  // Tells the field, so that it no longer continues this action.
  ~CCarbonEditTextTypingAction() override;
  // Typing that starts where this action's typing ended continues it: this
  // action takes the other's end. False when it does not continue.
  bool Merge(const CCarbonEditTextTypingAction& next);

 private:
  int32_t afterStart_, afterEnd_;
};

class CCarbonEditText : public LEditText {
 public:
  CCarbonEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message, int16_t filter,
                  int32_t maxChars = 255);
  // The kit control pane's fields (the title is the initial text), then
  // the key filter (8 bits), three bytes that say nothing and the maximum
  // length (32 bits). A stream too short for them throws 'asrt' before
  // reading any of them.
  explicit CCarbonEditText(LStream* stream);
  // Stands for a control made elsewhere (a nib's Unicode edit text): its
  // pane ID, frame, bindings, states, user constant, super view, text and
  // value message, with the key filter and maximum from its properties
  // 'kflt' and 'max ' (4 bytes each, under the application's creator code;
  // one that is absent or not 4 bytes leaves the default). The control is
  // left as it is: the caller removes it.
  CCarbonEditText(const LControlPane& control, LCommander* super);
  ~CCarbonEditText() override;

  void SetKeyFilter(int16_t filter) { filter_ = filter; }
  int16_t GetKeyFilter() const { return filter_; }
  int32_t GetMaxChars() const { return maxChars_; }
  void SetMaxLength(int32_t maxChars);
  // Characters (UTF-16 units) of the text.
  int32_t GetTextLength() const;
  bool WouldExceedMaxLength(int32_t added) const;
  // The text read as a number; setting writes the number as the text.
  int32_t GetValue() const override;
  void SetValue(int32_t value) override;
  bool HasSelection() const;
  // A non-empty selection as a 'TEXT' descriptor (the application
  // encoding); else a null descriptor.
  void GetSelectionAsText(AEDesc& out) const;
  // Replaces the text, cut to 255 bytes on a character boundary, as the
  // program does (no change by the person is told).
  void SetCFDescriptor(const std::string& utf8);

  // The text and selection as the field last saw them.
  void RememberState();
  const std::string& GetRememberedText() const { return rememberedText_; }
  void GetRememberedSelection(int32_t& start, int32_t& end) const {
    start = rememberedStart_;
    end = rememberedEnd_;
  }
  // Compares the text and selection with the remembered ones: a new text
  // becomes a typing step (typing) or is cleaned up by the key filter, and
  // is reported; a new selection only updates the menus.
  void CheckForChange(bool typing);
  // An action's saved state becomes the field's (undo and redo).
  void RestoreState(const std::string& text, int32_t start, int32_t end);
  // A command event ('cut ', 'copy', 'past', 'clea', 'sall', 'undo',
  // 'redo') to the field's own handlers, with the current modifiers.
  OSStatus SendCommand(UInt32 commandID);
  EventTargetRef GetControlEventTarget() const { return target_; }
  CCarbonEditTextTypingAction* GetCurrentTypingAction() const { return currentTyping_; }

  bool HandleKeyPress(const EventRecord& event) override;
  bool HandleTextInput(const std::string& utf8) override;
  bool HandleInlineInput(const std::string& utf8, UInt32 caret) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;

 protected:
  void UserChangedText() override;
  // A click on a field that is not the target only makes it the target.
  void ClickSelf(const SMouseDownEvent& event) override;
  void DrawSelf() override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;
  // A hidden or disabled field on duty hands the target to its super
  // commander first.
  void HideSelf() override;
  void DisableSelf() override;

 private:
  void Init();
  void HandTargetUp();
  static OSStatus HandleEvent(EventHandlerCallRef call, EventRef event, void* field);
  static OSStatus SystemControl(EventHandlerCallRef call, EventRef event, void* field);
  OSStatus Typing(EventHandlerCallRef call, EventRef event);
  OSStatus InlineInput(EventHandlerCallRef call, EventRef event);
  OSStatus Command(EventHandlerCallRef call, EventRef event);
  // What the text object does with an event the handlers passed on.
  OSStatus SystemBehaviour(EventRef event);
  // Sends typed characters, with the key that typed them, to the handlers.
  void SendTextInput(const std::string& utf8, const EventRecord& key);
  // The person's change is done: reported now, unless a change check
  // follows and reports it.
  void Changed();
  void SyncText();
  // Removes what the filter does not keep from the whole text; true when
  // something went.
  bool CleanUp();

  EventTargetRef target_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  std::string rememberedText_;
  int32_t rememberedStart_ = 0;
  int32_t rememberedEnd_ = 0;
  CCarbonEditTextTypingAction* currentTyping_ = nullptr;
  int16_t filter_ = 0;
  int32_t maxChars_ = 255;
  int32_t checkFollows_ = 0;
};
