// Text actions, the shared text commands and the multi-line text view.
#include "platform/kit/l_text_edit.h"

#include <algorithm>
#include <set>

#include "platform/carbon/clipboard.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_window.h"
#include "platform/kit/registrar.h"
#include "platform/kit/text_engine.h"

namespace {

// Turns keys, typed text and menu commands into edits of a text object, each undoable through a
// posted action, and keeps a scrollable view laid out around that text. Cut, paste and clear are
// posted first and edit on their first redo; typing edits first and then posts one action that
// later keys join until EndTyping. Undo and redo are handed to the text object's own history. An
// action and its owner may die in either order, so the set here, which is never freed, lets a
// dying owner find its actions and clear their pointers. The view realigns after changes to text,
// frame or scroll position, since the text's bounds are in port coordinates.
std::set<LTETextAction*>& LiveActions() {
  static auto* actions = new std::set<LTETextAction*>;
  return *actions;
}

}  // namespace

// Owners and actions ----------------------------------------------------------

LTextOwner::~LTextOwner() {
  // An action can outlive its pane. With its owner cleared, a later undo, redo or Finalize does
  // nothing instead of reaching a dead object. OwnerGone leaves the set alone, so the loop may
  // call it while iterating.
  for (LTETextAction* action : LiveActions())
    if (action->GetOwner() == this) action->OwnerGone();
}

// The comparison matters: an older action that dies must not close the typing run that a newer one
// holds open.
void LTextOwner::ActionGone(LAction* action) {
  if (typing_ == action) typing_ = nullptr;
}

// Only forgets the pointer; the action itself lives on. Typing() sees null at the next change and
// opens a new action.
void LTextOwner::EndTyping() { typing_ = nullptr; }

// alreadyDone also seeds everDone_. A typing action starts with true, so its redo goes to TXNRedo;
// the others start with false and run DoEdit once.
LTETextAction::LTETextAction(int16_t kind, LTextOwner* owner, bool alreadyDone)
    : LAction(kind, alreadyDone), owner_(owner), everDone_(alreadyDone) {
  LiveActions().insert(this);
}

LTETextAction::~LTETextAction() {
  LiveActions().erase(this);
  if (owner_) owner_->ActionGone(this);
}

// A finalized action can no longer take in further keys, so the owner must stop treating it as the
// open typing run.
void LTETextAction::Finalize() {
  if (owner_) owner_->ActionGone(this);
}

void LTETextAction::RedoSelf() {
  if (!owner_) return;
  TXNObject object = owner_->GetTextObject();
  // For a cut, the first redo runs TXNCut, undo runs TXNUndo, and the next redo runs TXNRedo.
  // Running DoEdit again would cut whatever is selected by then.
  if (!everDone_) {
    everDone_ = true;
    owner_->EndTyping();
    DoEdit(object);
  } else {
    TXNRedo(object);
  }
  owner_->TextChangedByUser();
}

void LTETextAction::UndoSelf() {
  if (!owner_) return;
  // Keys typed after an undo must not join the run that was just taken back.
  owner_->EndTyping();
  TXNUndo(owner_->GetTextObject());
  owner_->TextChangedByUser();
}

std::string ClipboardText() {
  ScrapRef scrap;
  int32_t size = 0;
  GetCurrentScrap(&scrap);
  // A missing text flavor and an empty one both give an empty string.
  if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr || size <= 0) return {};
  std::string text(size_t(size), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, text.data());
  // The second call writes the size again, so the string is cut to what that call reported.
  text.resize(size_t(size));
  return text;
}

void LTEPasteAction::DoEdit(TXNObject object) {
  // The subclass trims first and the owner's limit comes last, so FitText has the final word on
  // what goes in. The result replaces the current selection.
  std::string text = GetOwner()->FitText(PasteText(ClipboardText()));
  TXNSetUTF8Text(object, text, kTXNUseCurrentSelection, kTXNUseCurrentSelection);
}

// Shared commands and keys ----------------------------------------------------

bool ObeyTextCommand(LTextOwner* owner, LCommander* commander, CommandT command, bool editable) {
  TXNObject object = owner->GetTextObject();
  bool selected = !TXNIsSelectionEmpty(object);
  // A known command answers true even when nothing can be done, such as Cut in a read-only pane,
  // so the caller doesn't pass it on. Each case ends the typing run first, so that keys typed
  // afterwards form an undo step of their own.
  switch (command) {
    case cmd_Cut:
      owner->EndTyping();
      if (editable && selected) commander->PostAction(new LTECutAction(owner));
      return true;
    case cmd_Copy:
      owner->EndTyping();
      if (selected) TXNCopy(object);
      return true;
    case cmd_Paste:
      owner->EndTyping();
      if (editable && TXNIsScrapPastable()) commander->PostAction(new LTEPasteAction(owner));
      return true;
    case cmd_Clear:
      owner->EndTyping();
      if (editable && selected) commander->PostAction(new LTEClearAction(owner));
      return true;
    case cmd_SelectAll:
      owner->EndTyping();
      TXNSelectAll(object);
      return true;
    default:
      return false;
  }
}

bool FindTextCommandStatus(LTextOwner* owner, CommandT command, bool editable, bool& enabled) {
  TXNObject object = owner->GetTextObject();
  bool selected = !TXNIsSelectionEmpty(object);
  // The conditions match those in ObeyTextCommand, except that Select All is offered only when
  // there is text. Keep the two in step, or an enabled item may do nothing.
  switch (command) {
    case cmd_Cut:
    case cmd_Clear:
      enabled = editable && selected;
      return true;
    case cmd_Copy:
      enabled = selected;
      return true;
    case cmd_Paste:
      enabled = editable && TXNIsScrapPastable();
      return true;
    case cmd_SelectAll:
      enabled = TXNDataSize(object) > 0;
      return true;
    default:
      return false;
  }
}

namespace {

// Runs an edit of the person's: it opens a typing action when none is
// open (and starts a new step of the object's undo for it).
template <typename Edit>
bool Typing(LTextOwner* owner, LCommander* commander, Edit edit) {
  TXNObject object = owner->GetTextObject();
  TXNOffset s0 = 0, e0 = 0;
  TXNGetSelection(object, &s0, &e0);
  bool opening = owner->GetTypingAction() == nullptr;
  if (opening) TXNSetSelection(object, s0, e0);  // closes the object's own run of typing
  // The change count, not the edit's return value, decides whether there is something to undo: a
  // key can be taken and merely move the caret.
  UInt32 before = TXNGetChangeCount(object);
  bool taken = edit(object);
  if (TXNGetChangeCount(object) != before) {
    // Typing "abc" posts one action: "a" finds no open run and creates it, "b" and "c" find it and
    // only report the change. One undo then takes back the run.
    if (opening) {
      auto* action = new LTETypingAction(owner);
      owner->SetTypingAction(action);
      commander->PostAction(action);
    }
    owner->TextChangedByUser();
  } else {
    TXNOffset s1 = 0, e1 = 0;
    TXNGetSelection(object, &s1, &e1);
    // A caret that moved without a change ends the run. After "ab" the caret is at 2; an arrow key
    // to 1 makes the next letter a new undo step.
    if (s1 != s0 || e1 != e0) owner->EndTyping();
  }
  TextEngine::ShowCaretToInputMethod(&object);
  return taken;
}

}  // namespace

bool TextKeyPress(LTextOwner* owner, LCommander* commander, const EventRecord& event, bool editable) {
  UInt8 c = UInt8(event.message & charCodeMask);
  bool edits = c == 0x08 || c == 0x7F || c == 0x0D || c == 0x03 || c == 0x09 || c >= 0x20;
  bool moves = c == 0x1C || c == 0x1D || c == 0x1E || c == 0x1F || c == 0x01 || c == 0x04 || c == 0x0B || c == 0x0C;
  // Keys with this modifier bit go back to the caller before they can edit or beep.
  if (event.modifiers & 0x0100) return false;
  // Keys that only move the caret still pass in a read-only pane, so its text can be navigated.
  if (edits && !moves && !editable) return false;
  if (c >= 0x20 && c != 0x7F) {
    // The fitted string is only a test for room; the event itself goes to the text object.
    // Backspace, return and tab skip the test, so a full field can still be shortened.
    std::string one = owner->FitText(std::string(1, char(c)));
    if (one.empty()) {
      SysBeep(1);
      // The refused key counts as taken, so it isn't offered to another commander after the beep.
      return true;
    }
  }
  return Typing(owner, commander, [&](TXNObject object) { return TXNKeyDown(object, &event); });
}

bool TextInput(LTextOwner* owner, LCommander* commander, const std::string& utf8, bool editable) {
  if (!editable) return false;
  // Unlike a key, a longer input may fit in part, and then only that part is typed. Empty input is
  // taken silently; the beep is for text that was refused whole.
  std::string fitted = owner->FitText(utf8);
  if (fitted.empty()) {
    if (!utf8.empty()) SysBeep(1);
    return true;
  }
  return Typing(owner, commander, [&](TXNObject object) { return TXNTypeText(object, fitted) == noErr; });
}

// The text view ---------------------------------------------------------------

LTextEditView::LTextEditView(const SPaneInfo& pane, const SViewInfo& view, UInt16 attributes, LCommander* super)
    : LView(pane, view), LCommander(super) {
  Init(attributes, 0, 0, {});
}

LTextEditView::LTextEditView(LStream* stream) : LView(stream), LCommander(GetDefaultCommander()) {
  UInt16 attributes = 0;
  int16_t font = 0, size = 0;
  *stream >> attributes >> font >> size;
  // The text comes last in the stream, so the three numbers must be read before it.
  Init(attributes, font, size, stream->ReadLongText());
}

void LTextEditView::Init(UInt16 attributes, int16_t font, int16_t size, const std::string& text) {
  attributes_ = attributes;
  // No selection drawn while inactive (8), one style (32) when asked; a
  // read-only view keeps its one style too (its privileges say it is
  // read-only).
  const Rect frame{0, 0, frameSize_.height, std::max<int16_t>(1, frameSize_.width)};
  TextEngine::Create(&textObject_, this, nullptr, &frame, 8 | ((attributes & kSingleStyle) ? 32 : 0), true);
  TXNControlTag tags[] = {kTXNIOPrivilegesTag, kTXNWordWrapStateTag};
  TXNControlData data[2];
  data[0].uValue = (attributes & kReadOnly) ? 1 : 0;
  data[1].uValue = (attributes & kNoWordWrap) ? kTXNNoAutoWrap : kTXNAutoWrap;
  TXNSetTXNObjectControls(textObject_, false, 2, tags, data);
  // This also aligns the view, so the text object must exist by now. A size of 0 becomes 12.
  SetTextFont(font, size);
  TXNSetUTF8Text(textObject_, text, kTXNStartOffset, kTXNEndOffset);
  // The initial text is not an edit of the person's, so undo must not be able to remove it.
  TXNClearUndo(textObject_);
  TXNSetSelection(textObject_, 0, 0);
}

LTextEditView::~LTextEditView() {
  // Idling stops first, because SpendTime uses the text object that is destroyed next.
  StopIdling();
  TextEngine::Destroy(&textObject_);
}

std::string LTextEditView::GetText() const { return TXNGetUTF8Text(textObject_); }

void LTextEditView::SetText(const std::string& utf8) {
  EndTyping();
  TXNSetUTF8Text(textObject_, utf8, kTXNStartOffset, kTXNEndOffset);
  // The old undo steps belong to text that has been replaced.
  TXNClearUndo(textObject_);
  TXNSetSelection(textObject_, 0, 0);
  AlignTextEditRects();
  Refresh();
}

void LTextEditView::Insert(const std::string& utf8, bool refresh) {
  // The undo history is kept here, unlike in SetText. Without refresh the view neither scrolls nor
  // redraws, which is left to the caller.
  EndTyping();
  TXNSetUTF8Text(textObject_, utf8, kTXNUseCurrentSelection, kTXNUseCurrentSelection);
  AlignTextEditRects();
  if (refresh) {
    ShowSelection();
    Refresh();
  }
}

void LTextEditView::SetSelectionRange(TXNOffset start, TXNOffset end) {
  EndTyping();
  TXNSetSelection(textObject_, start, end);
  ShowSelection();
}

void LTextEditView::GetSelectionRange(TXNOffset& start, TXNOffset& end) const {
  TXNGetSelection(textObject_, &start, &end);
}

void LTextEditView::SelectAll() { SetSelectionRange(0, kTXNEndOffset); }

void LTextEditView::SetEditable(bool editable) {
  // The flag steers the commands and keys here, the privileges tag steers the text object; both
  // must change together.
  attributes_ = editable ? attributes_ & ~kReadOnly : attributes_ | kReadOnly;
  TXNControlTag tag = kTXNIOPrivilegesTag;
  TXNControlData data;
  data.uValue = editable ? 0 : 1;
  TXNSetTXNObjectControls(textObject_, false, 1, &tag, &data);
}

void LTextEditView::SetTextFont(int16_t font, int16_t size) {
  TXNTypeAttributes attributes[2];
  attributes[0].tag = kTXNQDFontFamilyIDAttribute;
  attributes[0].size = kTXNQDFontFamilyIDAttributeSize;
  // Going through uint16_t keeps a negative font number from filling the upper half: -1 becomes
  // 0x0000FFFF.
  attributes[0].data.dataValue = UInt32(uint16_t(font));
  attributes[1].tag = kTXNQDFontSizeAttribute;
  attributes[1].size = kTXNFontSizeAttributeSize;
  // The size is 16.16 fixed point, so 12 is stored as 12 * 65536 = 786432.
  attributes[1].data.dataValue = UInt32(size > 0 ? size : 12) << 16;
  TXNSetTypeAttributes(textObject_, 2, attributes, kTXNStartOffset, kTXNEndOffset);
  TXNClearUndo(textObject_);
  AlignTextEditRects();
}

void LTextEditView::AttachToWindow() {
  LWindow* w = GetWindow();
  WindowRef window = w ? w->GetMacWindow() : nullptr;
  // Alignment runs often, even on each draw, so the object is attached again only when the window
  // differs. The window is null while the view has none.
  if (TXNGetWindowRef(textObject_) != window) TXNAttachObjectToWindowRef(textObject_, window);
}

void LTextEditView::AlignTextEditRects() {
  // Scrolling below comes back here through ScrollImageBy; the flag stops that recursion.
  if (aligning_ || !textObject_) return;
  aligning_ = true;
  AttachToWindow();
  SPoint32 origin = PortImageOrigin();
  double width = std::max<int16_t>(1, frameSize_.width);
  // A first layout at frame width and height 1 makes the text wrap, so that its real height can be
  // measured before the final bounds are set.
  HIRect probe{{double(origin.h), double(origin.v)}, {width, 1.0}};
  TXNSetHIRectBounds(textObject_, &probe, &probe, false);
  SInt32 textWidth = 0, textHeight = 0;
  TXNGetContentSize(textObject_, &textWidth, &textHeight);
  // With a frame 300 wide and unwrapped text 500 wide, the image becomes 502 wide. The height
  // below is never less than the frame's.
  if (attributes_ & kNoWordWrap) width = std::max<double>(width, textWidth + 2);
  double height = std::max<double>(frameSize_.height, textHeight);
  HIRect rect{{double(origin.h), double(origin.v)}, {width, height}};
  TXNSetHIRectBounds(textObject_, &rect, &rect, false);
  if (imageSize_.width != int32_t(width) || imageSize_.height != int32_t(height)) {
    LView::ResizeImageTo(int32_t(width), int32_t(height), false);
    // A move by zero only pins the position again. If the text shrank to 400 in a frame 200 high,
    // a scroll position of 300 drops to 200.
    ScrollPinnedImageBy(0, 0, false);
  }
  aligning_ = false;
}

void LTextEditView::ShowSelection() {
  // The point asked for below is in port coordinates, so the bounds must be current first.
  AlignTextEditRects();
  TXNOffset start = 0, end = 0;
  TXNGetSelection(textObject_, &start, &end);
  HIPoint p;
  TXNOffsetToHIPoint(textObject_, end, &p);
  Fixed lineHeight = 0;
  TXNGetLineMetrics(textObject_, TXNLineOfOffset(textObject_, end), nullptr, &lineHeight);
  Rect frame;
  CalcPortFrameRect(frame);
  int32_t top = int32_t(p.y), bottom = top + (lineHeight >> 16), x = int32_t(p.x);
  // In a frame from 0 to 200, a line at 210 that is 15 high ends at 225, so the view scrolls by
  // 25. A line already in view gives 0.
  int32_t dv = top < frame.top ? top - frame.top : bottom > frame.bottom ? bottom - frame.bottom : 0;
  // The extra pixel leaves room for the caret at the right edge.
  int32_t dh = x < frame.left ? x - frame.left : x + 1 > frame.right ? x + 1 - frame.right : 0;
  if (dv || dh) ScrollPinnedImageBy(dh, dv, true);
}

void LTextEditView::TextChangedByUser() {
  AlignTextEditRects();
  ShowSelection();
  Refresh();
  // Called last, so an override sees the new layout and scroll position.
  UserChangedText();
}

bool LTextEditView::HandleKeyPress(const EventRecord& event) {
  if (TextKeyPress(this, this, event, IsEditable())) {
    // Keys that only move the caret don't reach TextChangedByUser, so the scrolling is done here
    // too.
    ShowSelection();
    return true;
  }
  return LCommander::HandleKeyPress(event);
}

bool LTextEditView::HandleInlineInput(const std::string& utf8, UInt32 caret) {
  // Inline input goes straight to the text object and posts no action.
  if (!IsEditable() || TXNSetInlineInput(textObject_, utf8, caret) != noErr)
    return LCommander::HandleInlineInput(utf8, caret);
  Refresh();
  return true;
}

bool LTextEditView::HandleTextInput(const std::string& utf8) {
  return TextInput(this, this, utf8, IsEditable()) || LCommander::HandleTextInput(utf8);
}

bool LTextEditView::ObeyCommand(CommandT command, void* ioParam) {
  if (ObeyTextCommand(this, this, command, IsEditable())) {
    ShowSelection();
    return true;
  }
  return LCommander::ObeyCommand(command, ioParam);
}

void LTextEditView::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                      unsigned char* name) {
  if (!FindTextCommandStatus(this, command, IsEditable(), enabled))
    LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void LTextEditView::SpendTime(const EventRecord&) { TextEngine::Idle(&textObject_); }

void LTextEditView::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  LView::ResizeFrameBy(dw, dh, refresh);
  AlignTextEditRects();
}

void LTextEditView::MoveBy(int32_t dh, int32_t dv, bool refresh) {
  LView::MoveBy(dh, dv, refresh);
  AlignTextEditRects();
}

void LTextEditView::ScrollImageBy(int32_t dh, int32_t dv, bool refresh) {
  // The base moves the image origin, and the text's bounds must follow it. ScrollImageTo and
  // ScrollPinnedImageBy end up here as well.
  LView::ScrollImageBy(dh, dv, refresh);
  AlignTextEditRects();
}

void LTextEditView::FinishCreateSelf() { AlignTextEditRects(); }

void LTextEditView::DrawSelf() {
  AlignTextEditRects();
  TextEngine::Draw(&textObject_, nullptr);
}

void LTextEditView::ClickSelf(const SMouseDownEvent& event) {
  // Becoming the target comes first, so the text object has the focus when it handles the click.
  if (!IsTarget()) SwitchTarget(this);
  EndTyping();
  AlignTextEditRects();
  // A click without a system event only takes the focus and shows the selection.
  if (event.macEvent) TextEngine::Click(&textObject_, event.macEvent);
  ShowSelection();
}

void LTextEditView::BeTarget() {
  TextEngine::SetFocus(&textObject_, true);
  StartIdling();
}

void LTextEditView::DontBeTarget() {
  // Text typed after the view becomes target again starts a new undo step.
  EndTyping();
  TextEngine::SetFocus(&textObject_, false);
  StopIdling();
}

void LTextEditView::ActivateSelf() { TXNActivate(textObject_, true); }
void LTextEditView::DeactivateSelf() { TXNActivate(textObject_, false); }

namespace {

LPane* MakeTextView(LStream* stream) { return new LTextEditView(stream); }

}  // namespace

void RegisterTextClasses() {
  std::vector<StreamField> fields = ViewStreamFields();
  // The order and widths must match what the stream constructor reads after the view's own fields.
  fields.insert(fields.end(), {{"attributes", FieldType::kInt16, "0"},
                               {"font", FieldType::kInt16, "0"},
                               {"size", FieldType::kInt16, "0"},
                               {"text", FieldType::kStringText, ""}});
  URegistrar::RegisterClass({FourCC("txtv"), MakeTextView, fields, 200, 100});
}
