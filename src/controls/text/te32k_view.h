// CTE32KView: the scrolling, editable text pane over one 32K text engine
// record, with Cut, Copy, Paste, Clear and Select All undone through the
// kit's undoer by four actions; typing merges into one undo step per run of
// keystrokes. Also the helpers the single-line field shares: text traits
// applied to an engine record, and the key filters that classify a key.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "controls/text/te32k.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_periodical.h"
#include "platform/kit/l_view.h"
#include "platform/qd/text_traits.h"

class LStream;
class CTE32KView;

// The kit's key status values.
enum EKeyStatus : int16_t {
  keyStatus_Input = 0,
  keyStatus_TEDelete = 1,
  keyStatus_TECursor = 2,
  keyStatus_ExtraEdit = 3,
  keyStatus_Ignore = 4,
  keyStatus_Reject = 5,
  keyStatus_PassUp = 6,
};

// A key filter: the record, the low word of the key message (character and
// key code), the character to be typed (which it may change) and the
// modifiers; answers a key status.
using TE32KKeyFilter = EKeyStatus (*)(TE32KHandle te, uint16_t message, uint16_t& character, uint32_t modifiers);

EKeyStatus ClassifyKeyEvent(const EventRecord& event);
// Filter IDs 1 integer, 2 alphanumeric, 3 printing character, 4 negative
// integer, 5 printing character and Return; none for any other.
TE32KKeyFilter SelectTE32KKeyFilter(int16_t filterID);

// Font, size, face and mode from the traits (the system font, size 0, plain,
// mode 1 and black without), the metrics measured and the lines laid out
// again; nothing when the record's size is negative.
void ApplyTextTraitsToTE32K(const TextTraitsRecord* traits, TE32KHandle te, RGBColor* color = nullptr);
// False (the system font applied) when there is no traits record of the ID.
bool ApplyTextTraitsIDToTE32K(int16_t traitsID, TE32KHandle te, RGBColor* color = nullptr);

// What the text actions need of the pane that made them.
class CTE32KActionOwner {
 public:
  virtual ~CTE32KActionOwner();
  virtual LCommander* ActionCommander() = 0;
  // Focuses the pane for drawing while an action edits.
  virtual void FocusForAction() = 0;
  virtual TE32KHandle ActionRecord() const = 0;
  void ActionBorn(class LTE32KAction* action) { actions_.insert(action); }
  void ActionGone(class LTE32KAction* action) { actions_.erase(action); }
  // The action being deleted was the open typing run: forget it.
  void ForgetTypingAction(const void* action) {
    if (action == typing_) typing_ = nullptr;
  }

 protected:
  // The owner dies: its actions do nothing from then on (an open typing
  // run is closed first).
  void OrphanActions();
  // Closes the open typing run: the next key starts a new undo step.
  void CloseTypingRun();
  // The person's edits inside the typing run (one undo step for a run of
  // keys at its end), each followed by the engine's edit.
  void TypeInRun(const std::string& character);
  void EraseBackwardInRun();
  void EraseForwardInRun();

  class LTE32KTypingAction* typing_ = nullptr;

 private:
  class LTE32KTypingAction* OpenTypingAction();

 private:
  std::set<class LTE32KAction*> actions_;
};

class LTE32KAction : public LAction {
 public:
  LTE32KAction(int16_t undoKind, CommandT actionCommand, CTE32KActionOwner* owner, bool alreadyDone);
  ~LTE32KAction() override;
  bool IsPostable() const override { return postable_; }
  bool CanRedo() const override;
  bool CanUndo() const override;
  void OwnerGone() { owner_ = nullptr; }

 protected:
  void RedoSelf() override;
  void UndoSelf() override;
  virtual void DoRedo(TE32KHandle te) = 0;
  virtual void DoUndo(TE32KHandle te);
  // Inserts bytes at the selection, as the engine does.
  static void InsertText(const std::string& bytes, TE32KHandle te);

  CTE32KActionOwner* owner_;
  CommandT actionCommand_;
  std::string deleted_;
  bool postable_ = true;
  int32_t selStart_ = 0;
  int32_t selEnd_ = 0;

 private:
  void Notify();
};

class LTE32KCutAction : public LTE32KAction {
 public:
  explicit LTE32KCutAction(CTE32KActionOwner* owner) : LTE32KAction(3, cmd_ActionCut, owner, false) {}

 protected:
  void DoRedo(TE32KHandle te) override;
};

class LTE32KClearAction : public LTE32KAction {
 public:
  explicit LTE32KClearAction(CTE32KActionOwner* owner) : LTE32KAction(6, cmd_ActionClear, owner, false) {}

 protected:
  void DoRedo(TE32KHandle te) override;
};

// Takes the clipboard's text (valid UTF-8) when made.
class LTE32KPasteAction : public LTE32KAction {
 public:
  explicit LTE32KPasteAction(CTE32KActionOwner* owner);

 protected:
  void DoRedo(TE32KHandle te) override;
  void DoUndo(TE32KHandle te) override;

 private:
  std::string pasted_;
};

// Made done: the keys are already in the text. Offsets are bytes; each
// step covers one whole character.
class LTE32KTypingAction : public LTE32KAction {
 public:
  explicit LTE32KTypingAction(CTE32KActionOwner* owner);
  void Reset();
  // Before a character of `bytes` bytes is typed.
  void InputCharacter(int32_t bytes);
  void BackwardErase();
  void ForwardErase();

 protected:
  void DoRedo(TE32KHandle te) override;
  void DoUndo(TE32KHandle te) override;

 private:
  std::string typed_;
  int32_t typingStart_ = 0;
  int32_t typingEnd_ = 0;
};

class CTE32KView : public LView, public LCommander, public LPeriodical, public CTE32KActionOwner {
 public:
  enum : uint16_t {
    kMultiStyle = 0x8000,
    kEditable = 0x4000,
    kSelectable = 0x2000,
    kWordWrap = 0x1000,
    kAutoScroll = 0x0800,
    kOutlineHilite = 0x0400,
  };
  // The view's fields, then the text attributes, the text-traits ID and a
  // resource ID that is not used (16 bits each).
  explicit CTE32KView(LStream* stream);
  CTE32KView(const SPaneInfo& pane, const SViewInfo& view, uint16_t attributes, int16_t traitsID, LCommander* super);
  ~CTE32KView() override;

  TE32KHandle GetTE32KHandle() const { return te_; }
  uint16_t GetAttributes() const { return attributes_; }
  bool IsEditable() const { return attributes_ & kEditable; }
  bool IsSelectable() const { return attributes_ & kSelectable; }
  void SetEditable(bool editable);
  // The whole text (UTF-8).
  std::string GetText() const override;
  void SetText(const std::string& utf8) override;

  int32_t GetValue() const override;
  void SetValue(int32_t value) override;
  unsigned char* GetDescriptor(unsigned char* outDescriptor) const override;
  void SetDescriptor(const unsigned char* descriptor) override;
  // The selected bytes.
  std::string GetSelection() const;

  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;
  void MoveBy(int32_t dh, int32_t dv, bool refresh) override;
  void ScrollImageBy(int32_t dh, int32_t dv, bool refresh) override;
  bool FocusDraw(LPane* subPane = nullptr) override;

  bool HandleKeyPress(const EventRecord& event) override;
  // Typed text goes in whole characters of UTF-8.
  bool HandleTextInput(const std::string& utf8) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  void SpendTime(const EventRecord& event) override;

  virtual void AlignTextEditRects();
  virtual void SetClickLoop(TE32KClickLoopProc proc);
  virtual void ClickTE(Point portPoint, bool extend);
  virtual void ForceAutoScroll(const TE32KRect& previousDest);
  virtual void AutoScrollStep(Point portPoint);
  virtual void SetTextPtr(const char* bytes, int32_t length);
  virtual void InsertTextPtr(const char* bytes, int32_t length, bool refresh);
  virtual void SetTextTraitsID(int16_t traitsID);
  virtual int32_t GetTextLength() const;
  virtual int32_t GetTextHeight() const;
  virtual bool IsTextTooTall() const;
  virtual void SelectAll();
  virtual void UserChangedText() {}
  virtual void AdjustImageToText();
  virtual void SetBackgroundColor(const RGBColor& color) { background_ = color; }
  virtual bool GetBackgroundColor(RGBColor& color) const;
  virtual void SetSelectionRange(int32_t start, int32_t end);
  // An 8-byte state: a copy of the text (a pointer the caller frees with
  // DisposeTextState), then the low 16 bits of the selection's ends.
  struct TextState {
    std::string* text = nullptr;
    int16_t selStart = 0;
    int16_t selEnd = 0;
  };
  virtual TextState CopyTextState() const;
  static void DisposeTextState(TextState& state);

  // The view whose auto-scrolling the engine's click loop serves.
  static CTE32KView* GetAutoScrollView() { return sAutoScrollView; }

  LCommander* ActionCommander() override { return this; }
  void FocusForAction() override { FocusDraw(); }
  TE32KHandle ActionRecord() const override { return te_; }

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;
  void HideSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;
  // Types one character (bytes of UTF-8, or a single key byte) as the
  // person does: in the open typing action, then reported.
  void TypeCharacter(const std::string& character, const TE32KRect& previousDest);

  TE32KHandle te_ = nullptr;
  int16_t traitsID_ = 0;
  uint16_t attributes_ = 0;
  RGBColor background_{0xFFFF, 0xFFFF, 0xFFFF};

 private:
  void Init();
  bool ClickLoopStep();
  static bool ClickLoop(TE32KHandle te);
  static CTE32KView* sAutoScrollView;
};
