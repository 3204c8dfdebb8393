// The kit's text panes over the text object: the undoable text actions
// (cut, paste, clear and typing), the commands and keys every text pane
// shares, and LTextEditView, a multi-line text view whose image is its
// text, so that a scroller around it scrolls the text. The edit-text
// control (one line) uses the same pieces.
#pragma once

#include <string>

#include "platform/carbon/mlte.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_periodical.h"
#include "platform/kit/l_view.h"

// Indexes of the Undo item's texts for the text actions.
enum : int16_t {
  kTextUndoCut = 3,
  kTextUndoPaste = 5,
  kTextUndoClear = 6,
  kTextUndoTyping = 7,
};

// What the text actions need of the pane that made them.
class LTextOwner {
 public:
  virtual ~LTextOwner();
  virtual TXNObject GetTextObject() const = 0;
  // The text changed through the person (typing, a command, undo).
  virtual void TextChangedByUser() = 0;
  // What of typed or pasted text (UTF-8) fits; empty when nothing does.
  virtual std::string FitText(const std::string& utf8) { return utf8; }
  // A text action of the owner dies (the owner must forget it).
  void ActionGone(LAction* action);
  LAction* GetTypingAction() const { return typing_; }
  void SetTypingAction(LAction* action) { typing_ = action; }
  // Closes the typing action: the next key starts a new one.
  void EndTyping();

 private:
  LAction* typing_ = nullptr;
};

// An edit of the text object as an action: done by the text object on its
// first Redo, taken back and done again through the object's own undo.
class LTETextAction : public LAction {
 public:
  LTETextAction(int16_t kind, LTextOwner* owner, bool alreadyDone);
  ~LTETextAction() override;
  void Finalize() override;
  LTextOwner* GetOwner() const { return owner_; }
  void OwnerGone() { owner_ = nullptr; }

 protected:
  void RedoSelf() override;
  void UndoSelf() override;
  // The first doing.
  virtual void DoEdit(TXNObject object) = 0;

 private:
  LTextOwner* owner_;
  bool everDone_;
};

class LTECutAction : public LTETextAction {
 public:
  explicit LTECutAction(LTextOwner* owner) : LTETextAction(kTextUndoCut, owner, false) {}

 protected:
  void DoEdit(TXNObject object) override { TXNCut(object); }
};

class LTEClearAction : public LTETextAction {
 public:
  explicit LTEClearAction(LTextOwner* owner) : LTETextAction(kTextUndoClear, owner, false) {}

 protected:
  void DoEdit(TXNObject object) override { TXNClear(object); }
};

// Pastes the clipboard's text, cut to what PasteText leaves of it.
class LTEPasteAction : public LTETextAction {
 public:
  explicit LTEPasteAction(LTextOwner* owner) : LTETextAction(kTextUndoPaste, owner, false) {}

 protected:
  void DoEdit(TXNObject object) override;
  // The text to paste (UTF-8) from the clipboard's; subclasses trim it.
  virtual std::string PasteText(const std::string& clipboard) { return clipboard; }
};

// Typing: made done, since the keys are already in the text.
class LTETypingAction : public LTETextAction {
 public:
  explicit LTETypingAction(LTextOwner* owner) : LTETextAction(kTextUndoTyping, owner, true) {}

 protected:
  void DoEdit(TXNObject) override {}
};

// The clipboard's text (UTF-8), empty when it holds none.
std::string ClipboardText();

// Shared command handling of text panes: Cut, Copy, Paste, Clear and
// Select All. True when the command was one of them.
bool ObeyTextCommand(LTextOwner* owner, LCommander* commander, CommandT command, bool editable);
bool FindTextCommandStatus(LTextOwner* owner, CommandT command, bool editable, bool& enabled);
// A key for the text object: edits open (or continue) a typing action
// posted through the commander. Answers whether the key was taken.
bool TextKeyPress(LTextOwner* owner, LCommander* commander, const EventRecord& event, bool editable);
bool TextInput(LTextOwner* owner, LCommander* commander, const std::string& utf8, bool editable);

// A multi-line text view. Its image is as tall as its text and as wide as
// its frame; the text object lies on the image, so scrolling the view (or
// a scroller around it) scrolls the text, and the caret is kept in view.
class LTextEditView : public LView, public LCommander, public LPeriodical, public LTextOwner {
 public:
  enum : UInt16 {
    kReadOnly = 1,     // not editable (still selectable)
    kNoWordWrap = 2,   // lines run on, the image widens
    kSingleStyle = 4,  // one style for the whole text
  };
  LTextEditView(const SPaneInfo& pane, const SViewInfo& view, UInt16 attributes, LCommander* super);
  // The view's fields, then the attributes (16 bits), the font number and
  // size (16 bits each; 0 for the system's) and the text (32-bit length
  // and UTF-8).
  explicit LTextEditView(LStream* stream);
  ~LTextEditView() override;

  TXNObject GetTextObject() const override { return textObject_; }
  std::string GetText() const override;
  void SetText(const std::string& utf8) override;
  // Inserts at the selection (the selection is replaced), as the program
  // does, not as the person: no action is posted.
  void Insert(const std::string& utf8, bool refresh = true);
  void SetSelectionRange(TXNOffset start, TXNOffset end);
  void GetSelectionRange(TXNOffset& start, TXNOffset& end) const;
  void SelectAll();
  bool IsEditable() const { return !(attributes_ & kReadOnly); }
  void SetEditable(bool editable);
  // Font (0: the system font) and size of the whole text.
  void SetTextFont(int16_t font, int16_t size);

  bool HandleKeyPress(const EventRecord& event) override;
  bool HandleTextInput(const std::string& utf8) override;
  bool HandleInlineInput(const std::string& utf8, UInt32 caret) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  void SpendTime(const EventRecord& event) override;

  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;
  void MoveBy(int32_t dh, int32_t dv, bool refresh) override;
  void ScrollImageBy(int32_t dh, int32_t dv, bool refresh) override;
  // Lays the text object on the image and sizes the image to the text.
  void AlignTextEditRects();
  // Scrolls the view so that the selection's active end shows.
  void ShowSelection();

 protected:
  void TextChangedByUser() override;
  // The person changed the text (after the change); nothing here.
  virtual void UserChangedText() {}
  void FinishCreateSelf() override;
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void BeTarget() override;
  void DontBeTarget() override;
  void ActivateSelf() override;
  void DeactivateSelf() override;

  TXNObject textObject_ = nullptr;
  UInt16 attributes_ = 0;

 private:
  void Init(UInt16 attributes, int16_t font, int16_t size, const std::string& text);
  void AttachToWindow();
  bool aligning_ = false;
};

// Registers 'txtv' (LTextEditView).
void RegisterTextClasses();
