// CTE32KView, its undo actions, the key filters and the text traits of the
// 32K text engine.
#include "controls/text/te32k_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/text/clipboard_text.h"
#include "controls/text/key_filter_rules.h"
#include "controls/text/te32k_internal.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/cursors.h"
#include "platform/exception.h"
#include "platform/kit/l_stream.h"
#include "platform/qd/qd_text.h"
#include "platform/text_encoding.h"

namespace {

constexpr UInt32 kCommandModifier = 0x0100;
constexpr UInt32 kShiftModifier = 0x0200;
constexpr int32_t kErr32K = 0x33326B20;     // '32k '
constexpr int32_t kErrNilP = 0x6E696C50;    // 'nilP'
constexpr int32_t kErrAssert = 0x61737274;  // 'asrt'

// The length of the UTF-8 character that ends (starts) at an offset.
int32_t CharBefore(TE32KHandle te, int32_t offset) { return offset - TE32KPrevChar(te, offset); }
// Zero at the end of the text, so a forward erase there records nothing.
int32_t CharAfter(TE32KHandle te, int32_t offset) { return TE32KNextChar(te, offset) - offset; }

// The low byte of the message is the character and the high byte the key code. Character 27 is an
// editing key only with code 0x47. Return, Tab and Enter are passed up here, and HandleKeyPress
// turns them into input.
EKeyStatus ClassifySpecial(uint16_t message, bool* special) {
  const auto c = uint8_t(message & 0xFF), code = uint8_t(message >> 8);
  *special = true;
  if (c == 8) return keyStatus_TEDelete;
  if (c >= 28 && c <= 31) return keyStatus_TECursor;
  if (c == 1 || c == 4 || c == 11 || c == 12 || c == 127 || (c == 27 && code == 0x47)) return keyStatus_ExtraEdit;
  *special = false;
  return c > 31 ? keyStatus_Input : keyStatus_PassUp;
}

// A filter over the shared character rules: the special keys as
// ClassifyKeyEvent sorts them, then the typed character, taken when the
// rule lets it in, refused when it is another printing character, else
// passed up.
template <int16_t kFilterID>
EKeyStatus RuleFilter(TE32KHandle te, uint16_t message, uint16_t& c, uint32_t) {
  bool special = false;
  const EKeyStatus status = ClassifySpecial(message, &special);
  if (special) return status;
  // The last argument says whether the typed character would land at the front of the text;
  // without a record it is false.
  if (KeyFilterAccepts(kFilterID, c, te && te->selStart == 0)) return keyStatus_Input;
  return IsKeyFilterPrinting(c) ? keyStatus_Reject : keyStatus_PassUp;
}

}  // namespace

EKeyStatus ClassifyKeyEvent(const EventRecord& event) {
  bool special = false;
  return ClassifySpecial(uint16_t(event.message & 0xFFFF), &special);
}

// The rule's ID is a template argument, so each filter is a plain function that needs no state to
// know its rule. An unknown ID gives null.
TE32KKeyFilter SelectTE32KKeyFilter(int16_t filterID) {
  switch (filterID) {
    case kKeyFilterInteger:
      return RuleFilter<kKeyFilterInteger>;
    case kKeyFilterAlphaNumeric:
      return RuleFilter<kKeyFilterAlphaNumeric>;
    case kKeyFilterPrinting:
      return RuleFilter<kKeyFilterPrinting>;
    case kKeyFilterNegativeInteger:
      return RuleFilter<kKeyFilterNegativeInteger>;
    case kKeyFilterPrintingAndReturn:
      return RuleFilter<kKeyFilterPrintingAndReturn>;
    default:
      return nullptr;
  }
}

// Null traits stand for the system font, size 0, plain, black. The color goes back to the caller
// only and is not put in the record. The layout must follow the font change because all widths may
// differ.
void ApplyTextTraitsToTE32K(const TextTraitsRecord* traits, TE32KHandle te, RGBColor* color) {
  if (!te || te->txSize < 0) return;
  int16_t font = kFontSystem, size = 0, face = normal, mode = srcOr;
  RGBColor black{0, 0, 0};
  if (traits) {
    font = traits->fontNumber;
    size = traits->size;
    face = traits->style;
    mode = traits->mode;
    black = traits->color;
  }
  if (color) *color = black;
  TE32KSetFontAndMetrics(font, face, mode, size, te);
  TE32KLayOutAll(te);
}

// False means that the defaults were applied, either for ID 0 or because the traits could not be
// loaded.
bool ApplyTextTraitsIDToTE32K(int16_t traitsID, TE32KHandle te, RGBColor* color) {
  TextTraitsRecord record;
  const bool found = traitsID != 0 && LoadTextTraits(traitsID, record);
  ApplyTextTraitsToTE32K(found ? &record : nullptr, te, color);
  return found;
}

// Actions.

CTE32KActionOwner::~CTE32KActionOwner() {
  // The owning pane has closed the run already; nothing can be posted from
  // here, the pane being gone.
  typing_ = nullptr;
  // Actions can outlive their owner, and their undo, redo and destructor would otherwise call back
  // into it.
  for (LTE32KAction* action : actions_) action->OwnerGone();
}

// Runs from the view's destructor, while its commander can still take a post; an exception must
// not leave a destructor, so it is dropped. Clearing the list means that the owner's own
// destructor has no one left to tell.
void CTE32KActionOwner::OrphanActions() {
  if (typing_) {
    try {
      ActionCommander()->PostAction(nullptr);
    } catch (...) {
    }
  }
  typing_ = nullptr;
  for (LTE32KAction* action : actions_) action->OwnerGone();
  actions_.clear();
}

// With typing_ null, the next key opens an action of its own, so edits before and after this call
// are undone separately.
void CTE32KActionOwner::CloseTypingRun() {
  if (typing_) ActionCommander()->PostAction(nullptr);
  typing_ = nullptr;
}

LTE32KTypingAction* CTE32KActionOwner::OpenTypingAction() {
  // An undone run is not taken up again: the next key starts a new one.
  if (typing_ && !typing_->IsDone()) typing_ = nullptr;
  // typing_ is only a borrowed pointer to the posted action. It is dropped when cmd_ActionDeleted
  // reports that the action is gone.
  if (!typing_) {
    auto* action = new LTE32KTypingAction(this);
    typing_ = action;
    ActionCommander()->PostAction(action);
  }
  return typing_;
}

// A failure to merge the key into the run closes the run; the edit still
// happens.
void CTE32KActionOwner::TypeInRun(const std::string& character) {
  TE32KHandle te = ActionRecord();
  OpenTypingAction();
  try {
    // The action is told before the edit, because it reads the selection that the key is about to
    // replace. It counts bytes, so a two-byte character adds 2.
    if (typing_) typing_->InputCharacter(int32_t(character.size()));
  } catch (...) {
    CloseTypingRun();
  }
  if (character.size() == 1)
    TE32KTypeKey(uint8_t(character[0]), te);
  else
    TE32KTypeUTF8(character, te);
}

// The action copies the bytes to be erased first; after the key they would no longer be in the
// record.
void CTE32KActionOwner::EraseBackwardInRun() {
  OpenTypingAction();
  try {
    if (typing_) typing_->BackwardErase();
  } catch (...) {
    CloseTypingRun();
  }
  TE32KTypeKey(8, ActionRecord());
}

void CTE32KActionOwner::EraseForwardInRun() {
  TE32KHandle te = ActionRecord();
  OpenTypingAction();
  try {
    if (typing_) typing_->ForwardErase();
  } catch (...) {
    CloseTypingRun();
  }
  // A bare caret is widened over the next character so that one delete serves both cases. At the
  // end of the text it stays empty.
  if (te->selStart == te->selEnd) te->selEnd = TE32KNextChar(te, te->selStart);
  TE32KDelete(te);
}

// Copies the selection and its text as they are when the action is made, so it must be created
// before the edit it stands for. Without a record it is marked as not postable.
LTE32KAction::LTE32KAction(int16_t undoKind, CommandT actionCommand, CTE32KActionOwner* owner, bool alreadyDone)
    : LAction(undoKind, alreadyDone), owner_(owner), actionCommand_(actionCommand) {
  if (owner_) owner_->ActionBorn(this);
  TE32KHandle te = owner_ ? owner_->ActionRecord() : nullptr;
  if (!te) {
    postable_ = false;
    return;
  }
  selStart_ = te->selStart;
  selEnd_ = te->selEnd;
  deleted_ = TE32KSelectedText(te);
}

// An action whose owner is gone leaves without a word. Otherwise it first takes itself off the
// owner's list and then sends cmd_ActionDeleted, which the view answers by forgetting a typing run
// that was this action.
LTE32KAction::~LTE32KAction() {
  if (!owner_) return;
  CTE32KActionOwner* owner = owner_;
  owner->ActionGone(this);
  owner->ActionCommander()->ProcessCommand(cmd_ActionDeleted, this);
}

// Needs a living owner whose commander is on duty, so a field outside the active chain is not
// changed.
bool LTE32KAction::CanRedo() const { return owner_ && LAction::CanRedo() && owner_->ActionCommander()->IsOnDuty(); }
bool LTE32KAction::CanUndo() const { return owner_ && LAction::CanUndo() && owner_->ActionCommander()->IsOnDuty(); }

void LTE32KAction::InsertText(const std::string& bytes, TE32KHandle te) {
  if (!bytes.empty()) TE32KInsert(bytes.data(), int32_t(bytes.size()), te);
}

// The view answers this command by fitting its image to the text, scrolling to the selection and
// reporting the change. The owner must still be there, which both callers check first.
void LTE32KAction::Notify() { owner_->ActionCommander()->ProcessCommand(actionCommand_, this); }

// Cut, paste and clear start out as not done and the view makes no edit of its own for them, so
// this is also how they are carried out the first time. The focus comes first because the edit
// draws.
void LTE32KAction::RedoSelf() {
  if (!owner_) return;
  owner_->FocusForAction();
  DoRedo(owner_->ActionRecord());
  Notify();
}

void LTE32KAction::UndoSelf() {
  if (!owner_) return;
  owner_->FocusForAction();
  DoUndo(owner_->ActionRecord());
  Notify();
}

// Fits actions that only removed text. With 1 to 3 cut from "hello", leaving "hlo", undo inserts
// "el" at 1 and selects 1 to 3 again.
void LTE32KAction::DoUndo(TE32KHandle te) {
  TE32KSetSelection(selStart_, selStart_, te);
  InsertText(deleted_, te);
  TE32KSetSelection(selStart_, selEnd_, te);
}

void LTE32KCutAction::DoRedo(TE32KHandle te) {
  TE32KSetSelection(selStart_, selEnd_, te);
  TE32KDelete(te);
  // Writes the text saved when the action was made, so a redo puts the same text on the clipboard
  // again.
  WriteClipboardText(deleted_);
}

void LTE32KClearAction::DoRedo(TE32KHandle te) {
  TE32KSetSelection(selStart_, selEnd_, te);
  TE32KDelete(te);
}

// The clipboard is read once, here, so a redo inserts the same text even if the clipboard has
// changed since. If reading fails, the paste only removes the selection.
LTE32KPasteAction::LTE32KPasteAction(CTE32KActionOwner* owner) : LTE32KAction(5, cmd_ActionPaste, owner, false) {
  if (!ReadClipboardText(&pasted_)) pasted_.clear();
}

void LTE32KPasteAction::DoRedo(TE32KHandle te) {
  TE32KSetSelection(selStart_, selEnd_, te);
  TE32KDelete(te);
  InsertText(pasted_, te);
}

// Finds the pasted text by its length in bytes: after pasting 4 bytes over 2 to 5, undo removes 2
// to 6 and puts the old three bytes back.
void LTE32KPasteAction::DoUndo(TE32KHandle te) {
  TE32KSetSelection(selStart_, selStart_ + int32_t(pasted_.size()), te);
  TE32KDelete(te);
  InsertText(deleted_, te);
  TE32KSetSelection(selStart_, selEnd_, te);
}

// Created as already done, since the key itself makes the edit and posting must not repeat it.
// From typingStart_ to typingEnd_ lies what the run has typed; deleted_ is what undo puts there
// instead.
LTE32KTypingAction::LTE32KTypingAction(CTE32KActionOwner* owner) : LTE32KAction(7, cmd_ActionTyping, owner, true) {
  typingStart_ = typingEnd_ = selStart_;
}

// Starts the run afresh in the same action from the current selection. What the action recorded
// before is given up, so undo then goes back only to this point.
void LTE32KTypingAction::Reset() {
  TE32KHandle te = owner_ ? owner_->ActionRecord() : nullptr;
  if (!te) return;
  typed_.clear();
  selStart_ = te->selStart;
  selEnd_ = te->selEnd;
  typingStart_ = typingEnd_ = selStart_;
  deleted_ = TE32KSelectedText(te);
  LCommander::SetUpdateCommandStatus(true);
}

void LTE32KTypingAction::InputCharacter(int32_t bytes) {
  TE32KHandle te = owner_ ? owner_->ActionRecord() : nullptr;
  if (!te) return;
  // The key continues the run only if the caret stands right behind text the run has typed. Typing
  // at 10 makes the range 10 to 11, and a next key at 11 extends it to 12; after a click elsewhere
  // the run is reset.
  if (!(typingEnd_ == te->selStart && typingEnd_ == te->selEnd && typingEnd_ != typingStart_ && IsDone())) Reset();
  typingEnd_ += bytes;
}

// Must be called before the character is removed, as it copies it out of the record. A caret
// elsewhere or a selection starts the run anew.
void LTE32KTypingAction::BackwardErase() {
  TE32KHandle te = owner_ ? owner_->ActionRecord() : nullptr;
  if (!te) return;
  if (te->selStart != typingEnd_ || te->selEnd != typingEnd_ || !IsDone()) {
    Reset();
    // With a selection, Reset has already saved everything the key will remove; with a caret it is
    // the one character before it.
    if (te->selStart == te->selEnd) {
      const int32_t n = CharBefore(te, te->selStart);
      deleted_ = te->text.substr(size_t(te->selStart - n), size_t(n));
      typingStart_ = typingEnd_ = te->selStart - n;
    }
    return;
  }
  const int32_t n = CharBefore(te, te->selStart);
  // Erasing a character typed in this run only shortens the range, as undo has nothing to bring
  // back for it.
  if (typingEnd_ > typingStart_) {
    typingEnd_ -= n;
  } else {
    // Erasing what was there before the run: it goes in front of what the
    // step brings back.
    deleted_.insert(0, te->text, size_t(te->selStart - n), size_t(n));
    // In "abcd" with the caret at 4, two erasures leave deleted_ as "cd" and both ends at 2.
    // selStart_ is still 4, so undo also returns the caret to where it was.
    typingStart_ = typingEnd_ = te->selStart - n;
  }
}

// The caret stays in place while text behind it goes, so the erased characters are appended and
// the typed range is not changed. In "abcd" with the caret at 1, two erasures give "bc".
void LTE32KTypingAction::ForwardErase() {
  TE32KHandle te = owner_ ? owner_->ActionRecord() : nullptr;
  if (!te) return;
  if (te->selStart == typingEnd_ && te->selEnd == typingEnd_ && IsDone()) {
    deleted_.append(te->text, size_t(te->selStart), size_t(CharAfter(te, te->selStart)));
    return;
  }
  Reset();
  if (te->selStart == te->selEnd) deleted_ = te->text.substr(size_t(te->selStart), size_t(CharAfter(te, te->selStart)));
}

// Depends on DoUndo having run: that call filled typed_ and put deleted_ back at typingStart_,
// where it is selected and replaced here.
void LTE32KTypingAction::DoRedo(TE32KHandle te) {
  TE32KSetSelection(typingStart_, typingStart_ + int32_t(deleted_.size()), te);
  TE32KDelete(te);
  InsertText(typed_, te);
}

void LTE32KTypingAction::DoUndo(TE32KHandle te) {
  // The typed text is not collected key by key but read from the record now, just before it is
  // removed. The range must therefore still match the text.
  typed_ = te->text.substr(size_t(typingStart_), size_t(typingEnd_ - typingStart_));
  TE32KSetSelection(typingStart_, typingEnd_, te);
  TE32KDelete(te);
  InsertText(deleted_, te);
  TE32KSetSelection(selStart_, selEnd_, te);
}

// The view.

CTE32KView* CTE32KView::sAutoScrollView = nullptr;

CTE32KView::CTE32KView(LStream* stream) : LView(stream), LCommander(GetDefaultCommander()) {
  // The stream holds three 16-bit values in this order; the third is read only to move past it.
  int16_t attributes = 0, traits = 0, unused = 0;
  *stream >> attributes >> traits >> unused;
  attributes_ = uint16_t(attributes);
  traitsID_ = traits;
  Init();
}

CTE32KView::CTE32KView(const SPaneInfo& pane, const SViewInfo& view, uint16_t attributes, int16_t traitsID,
                       LCommander* super)
    : LView(pane, view), LCommander(super), traitsID_(traitsID), attributes_(attributes) {
  Init();
}

// Shared by both constructors. A multi-style view leaves early with te_ null, which is why the
// other methods test te_ before using it.
void CTE32KView::Init() {
  if (attributes_ & kMultiStyle) {
    // The engine has no multi-style mode: such a view stays without one.
    fprintf(stderr, " Illegal use of TE32K based class\n");
    return;
  }
  TE32KInitScrap();
  // Only the size matters here; AlignTextEditRects sets the real position below.
  TE32KRect placeholder{-frameSize_.height, -frameSize_.width, 0, 0};
  te_ = TE32KCreate(placeholder, placeholder);
  if (!te_) throw LException(kErrNilP);
  te_->refCon = intptr_t(this);
  ApplyTextTraitsIDToTE32K(traitsID_, te_);
  // A caret is shown only where the user can both select and edit.
  te_->caretSuppression = IsEditable() && IsSelectable() ? 0 : 1;
  // Must come after the traits, which set the line height used as the vertical step.
  SetScrollUnit({4, te_->lineHeight});
  // A wrapping view keeps its image as wide as its frame, so lines break at the frame's edge. A
  // view without a usable image width starts the same way.
  if ((attributes_ & kWordWrap) || imageSize_.width < 1) imageSize_.width = frameSize_.width;
  TE32KFeature(kTE32KOutlineHilite, (attributes_ & kOutlineHilite) ? 1 : 0, te_);
  AlignTextEditRects();
  if (attributes_ & kAutoScroll) {
    sAutoScrollView = this;
    SetClickLoop(ClickLoop);
  } else {
    sAutoScrollView = nullptr;
  }
  // The view starts inactive; BeTarget activates the record.
  TE32KDeactivate(te_);
}

// The actions are cut loose before the record goes, because they reach it through this view. The
// static pointer is cleared so that the click loop does not call into a destroyed view.
CTE32KView::~CTE32KView() {
  StopIdling();
  if (sAutoScrollView == this) sAutoScrollView = nullptr;
  OrphanActions();
  TE32KDispose(te_);
  te_ = nullptr;
}

void CTE32KView::SetEditable(bool editable) {
  attributes_ = editable ? attributes_ | kEditable : attributes_ & ~kEditable;
  if (te_) te_->caretSuppression = IsEditable() && IsSelectable() ? 0 : 1;
}

std::string CTE32KView::GetText() const { return te_ ? te_->text : std::string(); }

void CTE32KView::SetText(const std::string& utf8) { SetTextPtr(utf8.data(), int32_t(utf8.size())); }

// Reads the leading number of the first 255 bytes: "12ab" gives 12, and text without a leading
// number gives 0.
int32_t CTE32KView::GetValue() const {
  Str255 text;
  GetDescriptor(text);
  std::string digits(reinterpret_cast<const char*>(text + 1), text[0]);
  return digits.empty() ? 0 : int32_t(std::strtol(digits.c_str(), nullptr, 10));
}

void CTE32KView::SetValue(int32_t value) {
  Str255 text;
  CopyCStringToPascal(std::to_string(value).c_str(), text);
  SetDescriptor(text);
}

unsigned char* CTE32KView::GetDescriptor(unsigned char* out) const {
  // At most 255 bytes, never part of a character.
  int32_t n = te_ ? std::min<int32_t>(255, te_->teLength) : 0;
  // If a two-byte character starts at 254 in a longer text, the cut at 255 would split it, so the
  // length becomes 254.
  if (te_ && n < te_->teLength) n = TE32KSnapOffset(te_, n);
  out[0] = uint8_t(n);
  if (n > 0) std::copy_n(te_->text.data(), n, out + 1);
  return out;
}

void CTE32KView::SetDescriptor(const unsigned char* descriptor) {
  SetTextPtr(reinterpret_cast<const char*>(descriptor + 1), descriptor[0]);
}

std::string CTE32KView::GetSelection() const { return TE32KSelectedText(te_); }

// The order matters: the new width may change the line breaks in AlignTextEditRects, and the image
// height is taken from the resulting line count. The base class is told not to refresh, as that is
// done once at the end.
void CTE32KView::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  LView::ResizeFrameBy(dw, dh, false);
  if (attributes_ & kWordWrap) imageSize_.width = frameSize_.width;
  AlignTextEditRects();
  AdjustImageToText();
  if (refresh) Refresh();
}

// The record's rectangles are in port coordinates, so a move or scroll of the pane makes them
// stale until they are aligned again.
void CTE32KView::MoveBy(int32_t dh, int32_t dv, bool refresh) {
  LView::MoveBy(dh, dv, refresh);
  AlignTextEditRects();
}

void CTE32KView::ScrollImageBy(int32_t dh, int32_t dv, bool refresh) {
  LView::ScrollImageBy(dh, dv, refresh);
  AlignTextEditRects();
}

// Sets the back pattern and color in the port, so that what the engine erases shows the view's
// background. This is done only when the focus was obtained, as the current port may otherwise
// belong to something else.
bool CTE32KView::FocusDraw(LPane* subPane) {
  const bool focused = LView::FocusDraw(subPane);
  if (focused) {
    Pattern white;
    BackPat(GetQDGlobalsWhite(&white));
    RGBBackColor(&background_);
  }
  return focused;
}

// Copies the view's geometry into the record: viewRect is the visible frame and destRect the whole
// image, at least one pixel wide. It leaves the record alone if there is no superview or no frame.
void CTE32KView::AlignTextEditRects() {
  if (!te_ || !superView_) return;
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  const SPoint32 origin = PortImageOrigin();
  const TE32KRect oldDest = te_->destRect;
  TE32KRectToLong(frame, &te_->viewRect);
  te_->destRect = {origin.v, origin.h, origin.v + std::max(imageSize_.height, int32_t(frameSize_.height)),
                   origin.h + std::max(1, imageSize_.width)};
  const bool moved = oldDest.left != te_->destRect.left || oldDest.top != te_->destRect.top;
  const bool widthChanged = oldDest.right - oldDest.left != te_->destRect.right - te_->destRect.left;
  // The stored caret point moves with the text: if the top goes from 10 to -20, selPoint.v drops
  // by 30.
  if (moved) {
    te_->selPoint.h += te_->destRect.left - oldDest.left;
    te_->selPoint.v += te_->destRect.top - oldDest.top;
  }
  // Line starts are offsets into the text and depend on the width alone, so a mere move does not
  // need a new layout.
  if (widthChanged) TE32KLayOutAll(te_);
}

void CTE32KView::SetClickLoop(TE32KClickLoopProc proc) {
  if (te_) te_->clikLoop = proc;
}

void CTE32KView::ClickTE(Point portPoint, bool extend) { TE32KClick(portPoint, extend, te_); }

// previousDest must be taken before the edit or selection change. The difference from destRect
// tells how far the engine scrolled: a top that went from 10 to -14 scrolls the image by 24.
void CTE32KView::ForceAutoScroll(const TE32KRect& previousDest) {
  if (!te_ || !(attributes_ & kAutoScroll) || !IsVisible()) return;
  FocusDraw();
  TE32KShowSelection(te_);
  const int32_t dh = previousDest.left - te_->destRect.left, dv = previousDest.top - te_->destRect.top;
  if (dh == 0 && dv == 0) return;
  // The engine moved its text; the image follows, so scroll bars do too.
  LView::ScrollImageBy(dh, dv, false);
  AlignTextEditRects();
}

// Moves by one scroll unit on each axis where the point lies outside the frame; a corner scrolls
// both ways.
void CTE32KView::AutoScrollStep(Point portPoint) {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  int32_t dh = 0, dv = 0;
  if (portPoint.v < frame.top) dv = -scrollUnit_.v;
  if (portPoint.v > frame.bottom) dv = scrollUnit_.v;
  if (portPoint.h < frame.left) dh = -scrollUnit_.h;
  if (portPoint.h > frame.right) dh = scrollUnit_.h;
  const TE32KRect dest = te_->destRect;
  const TE32KPoint caret = te_->selPoint;
  ScrollPinnedImageBy(dh, dv, false);
  const TE32KRect moved = te_->destRect;
  if (moved.left != dest.left || moved.top != dest.top) {
    // The engine scrolls its pixels to the image's new place.
    te_->destRect = dest;
    // The image scroll has already shifted the record's rectangle and caret point. Both go back to
    // their old values, so that TE32KScroll does not add the same distance twice.
    te_->selPoint = caret;
    FocusDraw();
    TE32KScroll(moved.left - dest.left, moved.top - dest.top, te_);
  }
  FocusDraw();
}

bool CTE32KView::ClickLoopStep() {
  Point mouse;
  GetMouse(&mouse);
  Rect view;
  TE32KLongToRect(te_->viewRect, &view);
  if (mouse.v < view.top || mouse.v >= view.bottom || mouse.h < view.left || mouse.h >= view.right)
    AutoScrollStep(mouse);
  return true;
}

// The callback reaches the view through the static pointer and does not use its argument.
// Exceptions stop here and do not pass through the engine's tracking loop.
bool CTE32KView::ClickLoop(TE32KHandle) {
  try {
    if (sAutoScrollView) sAutoScrollView->ClickLoopStep();
  } catch (...) {
  }
  return true;
}

void CTE32KView::SetTextPtr(const char* bytes, int32_t length) {
  if (!te_) return;
  // Text from outside is taken as UTF-8; what is not valid becomes U+FFFD.
  const std::string valid = TE32KValidUTF8(bytes, length);
  // The run's offsets refer to the text being replaced, so it must not be continued in the new
  // text.
  CloseTypingRun();
  TE32KSetText(valid.data(), int32_t(valid.size()), te_);
  AdjustImageToText();
  Refresh();
}

// Without refresh, neither the image size nor the scroll position follows the new text, and a
// caller that inserts several pieces has to see to that afterwards.
void CTE32KView::InsertTextPtr(const char* bytes, int32_t length, bool refresh) {
  if (!te_) return;
  const std::string valid = TE32KValidUTF8(bytes, length);
  const TE32KRect dest = te_->destRect;
  FocusDraw();
  TE32KInsert(valid.data(), int32_t(valid.size()), te_);
  if (refresh) {
    AdjustImageToText();
    ForceAutoScroll(dest);
    Refresh();
  }
}

void CTE32KView::SetTextTraitsID(int16_t traitsID) {
  if (!te_ || (attributes_ & kMultiStyle)) return;
  const TE32KRect dest = te_->destRect;
  const int16_t oldID = traitsID_;
  TextTraitsRecord record;
  // An ID that cannot be loaded throws before anything has changed. ID 0 is accepted and means the
  // default traits.
  if (traitsID != 0 && !LoadTextTraits(traitsID, record)) throw LException(kErrNilP);
  traitsID_ = traitsID;
  ApplyTextTraitsToTE32K(traitsID != 0 ? &record : nullptr, te_);
  // The height is known only after the new layout, so the traits are tried on the record first and
  // the old ones applied again if the text has become too tall.
  if (IsTextTooTall()) {
    ApplyTextTraitsIDToTE32K(oldID, te_);
    traitsID_ = oldID;
    throw LException(kErr32K);
  }
  SetScrollUnit({4, te_->lineHeight});
  AlignTextEditRects();
  AdjustImageToText();
  ForceAutoScroll(dest);
  Refresh();
}

int32_t CTE32KView::GetTextLength() const { return te_ ? te_->teLength : 0; }

// Empty text has height 0 although the record counts one line. The product is formed in 64 bits
// and capped, since line height times lines can exceed 32 bits.
int32_t CTE32KView::GetTextHeight() const {
  if (!te_ || te_->teLength == 0) return 0;
  return int32_t(std::min<int64_t>(INT32_MAX, int64_t(te_->lineHeight) * te_->nLines));
}

// With a line height of 16, 2047 lines (32752) are within the limit and 2048 lines (32768) are
// not.
bool CTE32KView::IsTextTooTall() const { return GetTextHeight() > 32767; }

void CTE32KView::SelectAll() {
  if (!IsSelectable() || !te_) return;
  FocusDraw();
  TE32KSetSelection(0, 0x7FFFFFFF, te_);
}

// Changes the height only and does not redraw; a caller that needs a redraw asks for it itself.
void CTE32KView::AdjustImageToText() { ResizeImageTo(imageSize_.width, GetTextHeight(), false); }

bool CTE32KView::GetBackgroundColor(RGBColor& color) const {
  color = background_;
  return true;
}

void CTE32KView::SetSelectionRange(int32_t start, int32_t end) {
  if (!te_) return;
  FocusDraw();
  TE32KSetSelection(start, end, te_);
}

// The text is allocated here and belongs to the caller, who gives it back through
// DisposeTextState.
CTE32KView::TextState CTE32KView::CopyTextState() const {
  TextState state;
  state.text = new std::string(GetText());
  state.selStart = te_ ? int16_t(te_->selStart) : 0;
  state.selEnd = te_ ? int16_t(te_->selEnd) : 0;
  return state;
}

void CTE32KView::DisposeTextState(TextState& state) {
  delete state.text;
  state.text = nullptr;
}

void CTE32KView::DrawSelf() {
  if (!te_ || !IsVisible()) return;
  FocusDraw();
  AlignTextEditRects();
  Rect frame;
  CalcPortFrameRect(frame);
  GrafPtr port = nullptr;
  GetPort(&port);
  // The record draws into inPort, so it is pointed at the port that is current during this draw
  // and set back afterwards. If it had none, it keeps this one.
  CGrafPtr saved = te_->inPort;
  te_->inPort = port;
  TE32KRect r;
  TE32KRectToLong(frame, &r);
  TE32KUpdate(r, te_);
  te_->inPort = saved ? saved : port;
}

void CTE32KView::ClickSelf(const SMouseDownEvent& event) {
  if (!IsSelectable() || !te_) return;
  // The first click into an inactive view drops the old selection and redraws, then makes the view
  // the target, so that the click below is handled by an active record.
  if (!IsTarget()) {
    FocusDraw();
    TE32KSetSelection(0, 0, te_);
    AlignTextEditRects();
    Draw(nullptr);
    SwitchTarget(this);
  }
  FocusDraw();
  const bool shift = event.macEvent && (event.macEvent->modifiers & kShiftModifier);
  ClickTE(event.wherePort, shift);
}

void CTE32KView::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) {
  SetThemeCursor(IsSelectable() ? kThemeIBeamCursor : kThemeArrowCursor);
}

// A hidden view must not go on taking keys, so its duty passes to its super commander if there is
// one.
void CTE32KView::HideSelf() {
  if (IsOnDuty() && GetSuperCommander()) SwitchTarget(GetSuperCommander());
}

// Activates the record and starts idle time, which SpendTime passes on to it. The shared
// auto-scroll pointer now names this view, or none if it does not auto-scroll.
void CTE32KView::BeTarget() {
  if (!te_) return;
  if (FocusDraw()) te_->inPort = GetMacPort();
  TE32KActivate(te_);
  StartIdling();
  sAutoScrollView = (attributes_ & kAutoScroll) ? this : nullptr;
}

void CTE32KView::DontBeTarget() {
  if (!te_) return;
  FocusDraw();
  TE32KDeactivate(te_);
  StopIdling();
  sAutoScrollView = nullptr;
}

void CTE32KView::TypeCharacter(const std::string& character, const TE32KRect& previousDest) {
  TypeInRun(character);
  ForceAutoScroll(previousDest);
  UserChangedText();
}

bool CTE32KView::HandleKeyPress(const EventRecord& event) {
  if (!te_) return LCommander::HandleKeyPress(event);
  const auto c = uint8_t(event.message & charCodeMask);
  EKeyStatus status;
  // With the command key down only Return and Tab are typed; other keys go up the chain, where
  // they can serve as shortcuts.
  if (event.modifiers & kCommandModifier) {
    status = (c == 13 || c == 9) ? keyStatus_Input : keyStatus_PassUp;
  } else {
    status = ClassifyKeyEvent(event);
    // The classifier passes up Return, Tab and Enter, but this view takes them as text.
    if (status == keyStatus_PassUp && (c == 13 || c == 9 || c == 3)) status = keyStatus_Input;
  }
  if (!IsEditable()) return LCommander::HandleKeyPress(event);
  // Both are noted before the edit: the line count shows whether the image height must change, and
  // the rectangle shows how far the text was scrolled.
  const int32_t lines = te_->nLines;
  const TE32KRect dest = te_->destRect;
  FocusDraw();
  bool handled = true;
  switch (status) {
    case keyStatus_Input:
      if (c >= 0x80) {
        // A key of the 8-bit encoding types its character.
        TypeCharacter(vx::MacRomanToUtf8(std::string(1, char(c))), dest);
      } else {
        TypeCharacter(std::string(1, char(c)), dest);
      }
      break;
    case keyStatus_TEDelete:
      // Nothing lies before a caret at 0, so no action is opened and no change reported. Testing
      // selEnd lets a selection that starts at 0 still be erased.
      if (te_->selEnd > 0) {
        EraseBackwardInRun();
        ForceAutoScroll(dest);
        UserChangedText();
      }
      break;
    case keyStatus_TECursor:
      TE32KTypeKey(c, te_);
      ForceAutoScroll(dest);
      break;
    case keyStatus_ExtraEdit:
      if (c == 127) {
        // At the end of the text there is nothing to erase forward, and the key leaves no empty
        // undo step.
        if (te_->selStart < te_->teLength) {
          EraseForwardInRun();
          ForceAutoScroll(dest);
          UserChangedText();
        }
      } else {
        handled = LCommander::HandleKeyPress(event);
      }
      break;
    case keyStatus_Ignore:
      break;
    case keyStatus_Reject:
      SysBeep(1);
      break;
    case keyStatus_PassUp:
      return LCommander::HandleKeyPress(event);
  }
  // The image height follows from the number of lines, so an edit that keeps the count needs no
  // resize.
  if (IsTarget() && te_->nLines != lines) AdjustImageToText();
  return handled;
}

bool CTE32KView::HandleTextInput(const std::string& utf8) {
  if (!te_ || !IsEditable()) return LCommander::HandleTextInput(utf8);
  const std::string valid = TE32KValidUTF8(utf8.data(), int32_t(utf8.size()));
  FocusDraw();
  for (size_t i = 0; i < valid.size();) {
    const auto n = size_t(te32k::CharLength(valid, int32_t(i)));
    const std::string character = valid.substr(i, n);
    i += n;
    // Control characters other than Tab and Return are dropped, as they would reach TE32KTypeKey
    // and could act as editing keys: 8 is its backspace.
    if (n == 1 && uint8_t(character[0]) < 32 && character[0] != 9 && character[0] != 13) continue;
    const int32_t lines = te_->nLines;
    TypeCharacter(character, te_->destRect);
    if (te_->nLines != lines) AdjustImageToText();
  }
  return true;
}

bool CTE32KView::ObeyCommand(CommandT command, void* ioParam) {
  if (!te_) return true;
  const TE32KRect dest = te_->destRect;
  switch (command) {
    case cmd_SelectAll:
    case cmd_TabSelect:
      if (command == cmd_TabSelect && !IsEnabled()) return false;
      SelectAll();
      AdjustImageToText();
      ForceAutoScroll(dest);
      return true;
    case cmd_Cut:
    case cmd_Paste:
    case cmd_Clear: {
      if (!IsEditable()) return true;
      if (command == cmd_Paste && ClipboardTextSize() <= 0) throw LException(kErrAssert);
      // Closes the run before the new action is made, so that later typing does not join what came
      // before the command.
      CloseTypingRun();
      FocusDraw();
      // The constructor saves the selection, so the action is made before any text changes;
      // posting it then carries out the edit.
      LAction* action = command == cmd_Cut     ? static_cast<LAction*>(new LTE32KCutAction(this))
                        : command == cmd_Paste ? static_cast<LAction*>(new LTE32KPasteAction(this))
                                               : static_cast<LAction*>(new LTE32KClearAction(this));
      PostAction(action);
      AdjustImageToText();
      ForceAutoScroll(dest);
      return true;
    }
    case cmd_Copy:
      TE32KCopy(te_);
      TE32KExportScrap();
      return true;
    // Sent from the action's base destructor, when its derived part is already gone, so the
    // pointer serves to identify the action and not to use it.
    case cmd_ActionDeleted:
      if (IsEditable()) ForgetTypingAction(static_cast<LAction*>(ioParam));
      return true;
    // Sent by the actions after each redo and undo, so the view catches up with the text in one
    // place for both.
    case cmd_ActionCut:
    case cmd_ActionPaste:
    case cmd_ActionClear:
    case cmd_ActionTyping:
      if (IsEditable()) {
        AdjustImageToText();
        ForceAutoScroll(dest);
        UserChangedText();
      }
      return true;
    default:
      return LCommander::ObeyCommand(command, ioParam);
  }
}

// Cut and clear need an editable view and a selection, copy only the selection. For paste in a
// view that is not editable, enabled keeps the value the caller gave it.
void CTE32KView::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) {
  const bool selection = te_ && te_->selStart < te_->selEnd;
  switch (command) {
    case cmd_Cut:
    case cmd_Clear:
      enabled = IsEditable() && selection;
      return;
    case cmd_Copy:
      enabled = selection;
      return;
    case cmd_Paste:
      if (IsEditable()) enabled = ClipboardTextSize() > 0;
      return;
    case cmd_SelectAll:
      enabled = IsSelectable() && te_ && te_->teLength > 0;
      return;
    default:
      LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
  }
}

void CTE32KView::SpendTime(const EventRecord&) {
  if (te_ && IsSelectable() && FocusDraw()) TE32KIdle(te_);
}
