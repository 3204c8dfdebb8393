// The single-line 32K field, the coloured field that broadcasts its
// changes, and the broadcasting text view with its line calls.
#include "controls/text/te32k_field.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "controls/text/clipboard_text.h"
#include "controls/text/te32k_internal.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/cursors.h"
#include "platform/kit/l_stream.h"
#include "platform/qd/shapes.h"
#include "platform/text_encoding.h"

namespace {

// Bits of the event record's modifiers word, tested by TypeKey and the two ClickSelf methods.
constexpr UInt32 kCommandModifier = 0x0100;
constexpr UInt32 kShiftModifier = 0x0200;
constexpr UInt32 kControlModifier = 0x1000;

// The integer at the start of a text as Core Foundation reads it: an
// optional sign and digits, 0 when there are none, saturated at 32 bits.
int32_t LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // The running value stops at 2147483648, one past INT32_MAX, so more digits can't overflow the
  // 64-bit sum and "-2147483648" still comes out exactly.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(int64_t(INT32_MAX) + 1, value * 10 + (text[i] - '0'));
  value = negative ? -value : value;
  // "9999999999" reaches 2147483648 in the loop and is pinned here to 2147483647.
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t CopyWholeCharacters(const std::string& text, char* buffer, int32_t size) {
  // With no room even for the terminator nothing is written; a size of 1 yields an empty,
  // terminated string.
  if (!buffer || size < 1) return 0;
  // One byte is held back for the zero. With size 4 and "abé" the limit is 3 bytes, which would
  // split the two-byte é, so 2 bytes are copied.
  const int32_t n = int32_t(vx::Utf8Prefix(text, size_t(size - 1)).size());
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

// CTE32KField.

CTE32KField::CTE32KField(LStream* stream) : LPane(stream), LCommander(GetDefaultCommander()) {
  // A length byte plus up to 255 bytes fill this exactly. The reads below must keep the stream's
  // order, text first.
  unsigned char text[256];
  stream->ReadPString(text);
  int16_t traits = 0, maxChars = 255;
  uint8_t attributes = 0, filterID = 0;
  *stream >> traits >> maxChars >> attributes >> filterID;
  // Init makes the record and must come before Finish, which puts the text and traits into it.
  Init(attributes);
  traitsID_ = traits;
  maxChars_ = maxChars;
  filter_ = SelectTE32KKeyFilter(filterID);
  // An ID that selects no filter falls back to filter 3.
  if (!filter_) filter_ = SelectTE32KKeyFilter(3);
  // Descriptions hold their texts in the application's 8-bit encoding.
  Finish(vx::MacRomanToUtf8(std::string(reinterpret_cast<const char*>(text + 1), text[0])));
}

CTE32KField::CTE32KField(const SPaneInfo& pane, const std::string& text, int16_t traitsID, int16_t maxChars,
                         bool hasBox, bool wordWrap, TE32KKeyFilter filter, LCommander* super)
    : LPane(pane), LCommander(super) {
  // Packs the two flags into the attribute byte a stream would supply; outline highlighting stays
  // off for fields built this way.
  Init(uint8_t((hasBox ? kHasBox : 0) | (wordWrap ? kWordWrap : 0)));
  traitsID_ = traitsID;
  maxChars_ = maxChars;
  filter_ = filter;
  Finish(TE32KValidUTF8(text.data(), int32_t(text.size())));
}

void CTE32KField::Init(uint8_t attributes) {
  TE32KInitScrap();
  TE32KRect placeholder{-frameSize_.height, -frameSize_.width, 0, 0};
  te_ = TE32KCreate(placeholder, placeholder);
  // te_ stays null if the record can't be made, which is why the methods below test it before
  // touching its fields.
  if (!te_) return;
  te_->refCon = intptr_t(this);
  hasBox_ = attributes & kHasBox;
  wordWrap_ = attributes & kWordWrap;
  TE32KFeature(kTE32KOutlineHilite, (attributes & kOutlineHilite) ? 1 : 0, te_);
}

// Last step of both constructors. Text and traits go in before the rectangles are aligned, because
// that step lays out all lines. The field ends up inactive with its whole text selected. The text
// isn't measured against maxChars_, which limits typing and pasting.
void CTE32KField::Finish(const std::string& text) {
  if (!te_) return;
  if (!text.empty()) TE32KSetText(text.data(), int32_t(text.size()), te_);
  ApplyTextTraitsIDToTE32K(traitsID_, te_, &textColor_);
  AlignTextEditRects();
  TE32KDeactivate(te_);
  TE32KSetSelection(0, 0x7FFFFFFF, te_);
}

CTE32KField::~CTE32KField() {
  // Idle time and posted actions both reach the record through this field (SpendTime,
  // ActionRecord), so they are cut off before it is disposed.
  StopIdling();
  OrphanActions();
  TE32KDispose(te_);
}

void CTE32KField::SetTextTraitsID(int16_t traitsID) {
  traitsID_ = traitsID;
  // New traits can change the text's measurements, so a full layout follows before the redraw.
  ApplyTextTraitsIDToTE32K(traitsID, te_, &textColor_);
  AlignTextEditRects();
  Refresh();
}

// Applies a record directly; traitsID_ keeps the ID set earlier.
void CTE32KField::SetTextTraits(const TextTraitsRecord& traits) {
  ApplyTextTraitsToTE32K(&traits, te_, &textColor_);
  AlignTextEditRects();
  Refresh();
}

void CTE32KField::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  AlignTextEditRects();
  Refresh();
}

void CTE32KField::SelectAll() {
  if (!te_) return;
  // The engine draws the changed selection at once, so the port must be set up first.
  FocusDraw();
  TE32KSetSelection(0, 0x7FFFFFFF, te_);
}

void CTE32KField::SetSelection(int32_t start, int32_t end) {
  if (!te_) return;
  FocusDraw();
  TE32KSetSelection(start, end, te_);
}

Rect CTE32KField::TextRect() const {
  Rect r;
  // Without a port frame the text gets a rectangle of the frame's size at the far corner of 16-bit
  // coordinates, so layout still has a width to work with.
  if (!CalcPortFrameRect(r))
    return Rect{-32768, -32768, int16_t(-32768 + frameSize_.height), int16_t(-32768 + frameSize_.width)};
  // The box takes 2 pixels on every side: a 100 by 20 frame leaves 96 by 16 for text.
  if (hasBox_) r = Rect{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2), int16_t(r.right - 2)};
  return r;
}

// Brings the record in line with the pane after a change of frame, text, traits or wrapping. View
// and destination start as the same rectangle, which drops any scroll offset. The destination must
// be widened before the layout, and selPoint is worked out last, from the new lines.
void CTE32KField::AlignTextEditRects() {
  if (!te_) return;
  const Rect r = TextRect();
  TE32KRectToLong(r, &te_->viewRect);
  TE32KRectToLong(r, &te_->destRect);
  AdjustTextWidth(false);
  TE32KLayOutAll(te_);
  TE32KPointOfOffset(te_->selStart, &te_->selPoint, te_);
}

// Sets how far a line runs when word wrap is off. Normally it is 4000 pixels, so typing doesn't
// wrap at the field's edge. With `fit` it is the text's own width but at least the view's: in a
// 96-pixel view, text of 60 gives 96 and text of 300 gives 300.
void CTE32KField::AdjustTextWidth(bool fit) {
  if (!te_ || wordWrap_) return;
  int32_t width = 4000;
  if (fit) {
    TE32KPoint a, b;
    TE32KPointOfOffset(0, &a, te_);
    TE32KPointOfOffset(te_->teLength, &b, te_);
    width = std::max(b.h - a.h, te_->viewRect.right - te_->viewRect.left);
  }
  te_->destRect.right = te_->destRect.left + width;
}

bool CTE32KField::TooLongForField(int32_t added) const {
  if (!te_) return true;
  // Counts bytes, not characters, and credits the selection that will be replaced. With a maximum
  // of 10, a full field and 3 bytes selected, adding 3 fits and adding 4 doesn't. The sum is
  // 64-bit so a huge paste can't wrap round.
  return int64_t(te_->teLength) + added - (te_->selEnd - te_->selStart) > maxChars_;
}

// Parses at most the 255 bytes that fit a descriptor. Trailing text is ignored, so "12abc" gives
// 12; empty text gives 0.
int32_t CTE32KField::GetValue() const {
  Str255 text;
  GetDescriptor(text);
  return text[0]
             ? int32_t(std::strtol(std::string(reinterpret_cast<const char*>(text + 1), text[0]).c_str(), nullptr, 10))
             : 0;
}

void CTE32KField::SetValue(int32_t value) { SetText(std::to_string(value)); }

// `out` needs room for 256 bytes. Longer text is cut at a character boundary, and the length byte
// takes the place of the terminator.
unsigned char* CTE32KField::GetDescriptor(unsigned char* out) const {
  char buffer[256];
  const int32_t n = CopyWholeCharacters(GetText(), buffer, 256);
  out[0] = uint8_t(n);
  std::copy_n(buffer, n, out + 1);
  return out;
}

void CTE32KField::SetDescriptor(const unsigned char* descriptor) {
  // The bytes are taken as UTF-8, the form GetDescriptor writes, with no conversion from the 8-bit
  // encoding used in stream descriptions.
  SetText(std::string(reinterpret_cast<const char*>(descriptor + 1), descriptor[0]));
}

std::string CTE32KField::GetText() const { return te_ ? te_->text : std::string(); }

void CTE32KField::SetText(const std::string& utf8) {
  if (!te_) return;
  // Ends the current typing run first, so later keys don't join a run that belongs to the replaced
  // text.
  CloseTypingRun();
  const std::string valid = TE32KValidUTF8(utf8.data(), int32_t(utf8.size()));
  TE32KSetText(valid.data(), int32_t(valid.size()), te_);
  AlignTextEditRects();
  // The selection is written straight into the record, because the engine's setter would draw;
  // Refresh shows the result later. UserChangedText isn't called, so listeners hear nothing of a
  // text set by the program.
  te_->selStart = 0;
  te_->selEnd = te_->teLength;
  Refresh();
}

std::string CTE32KField::GetSelection() const { return TE32KSelectedText(te_); }

void CTE32KField::ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) {
  // The base class moves the frame first, since TextRect reads the new one.
  LPane::ResizeFrameBy(dw, dh, refresh);
  AlignTextEditRects();
}

void CTE32KField::MoveBy(int32_t dh, int32_t dv, bool refresh) {
  LPane::MoveBy(dh, dv, refresh);
  AlignTextEditRects();
}

bool CTE32KField::FocusDraw(LPane* subPane) {
  const bool focused = LPane::FocusDraw(subPane);
  if (focused && te_) {
    Pattern white;
    // EraseRect fills with the background pattern, so it is set to white with the focus.
    BackPat(GetQDGlobalsWhite(&white));
    GrafPtr port = nullptr;
    GetPort(&port);
    // The record's port follows the focus, so callers run FocusDraw before engine calls that draw.
    te_->inPort = port;
  }
  return focused;
}

// The path for typed keys and text input alike: classify the key, check it against the field's
// rules, edit, then notify. `character` holds the UTF-8 bytes to insert, while the event supplies
// the key code and modifiers. Returns whether the key was handled.
bool CTE32KField::TypeKey(const EventRecord& event, const std::string& character) {
  if (!te_) return false;
  const auto c = uint8_t(event.message & charCodeMask);
  uint16_t typed = c;
  if (character.size() > 1) {
    std::u32string decoded;
    // The filter sees one 16-bit unit: é arrives as 0x00E9, while a character beyond 0xFFFF or an
    // undecodable one arrives as 0xFFFD. The full bytes are still what gets inserted.
    typed = vx::DecodeUtf8(character, decoded) && decoded.size() == 1 && decoded[0] < 0x10000 ? uint16_t(decoded[0])
                                                                                              : uint16_t(0xFFFD);
  }
  EKeyStatus status;
  // Command keys skip the filter and go up the command chain.
  if (event.modifiers & kCommandModifier)
    status = keyStatus_PassUp;
  else if (filter_)
    status = filter_(te_, uint16_t(event.message & 0xFFFF), typed, event.modifiers);
  else
    status = character.size() > 1 ? keyStatus_Input : ClassifyKeyEvent(event);
  // Remembered because passing a key up may switch the target; the menu update at the end is then
  // left out.
  LCommander* target = GetTarget();
  const bool wasEmpty = te_->selStart == te_->selEnd;
  FocusDraw();
  // A read-only field reports the key as handled and does nothing with it, not even a beep.
  if (readOnly_) return true;
  bool handled = true;
  switch (status) {
    case keyStatus_Input: {
      std::string bytes = character;
      // The filter can replace `typed`. If it turned 'a' into 'A', the replacement is what gets
      // inserted.
      if (character.size() == 1 && typed != c && typed < 0x80) bytes = std::string(1, char(typed));
      if (TooLongForField(int32_t(bytes.size()))) {
        SysBeep(1);
        break;
      }
      if (numericOnly_) {
        if (!(bytes.size() == 1 && ((bytes[0] >= '0' && bytes[0] <= '9') || bytes[0] == '-'))) {
          SysBeep(1);
          break;
        }
        // The default range of 0 to -1 is empty and means no limit.
        if (rangeMax_ >= rangeMin_) {
          // A minus sign is accepted just at the very start of the text.
          if (bytes[0] == '-' && te_->selStart != 0) {
            SysBeep(1);
            break;
          }
          // The edit is tried on a copy, so a refused key leaves the record untouched. With a
          // range of 0 to 100 and the caret after "10", typing 5 makes 105 and beeps. A lone "-"
          // counts as 0.
          std::string candidate = te_->text;
          candidate.replace(size_t(te_->selStart), size_t(te_->selEnd - te_->selStart), bytes);
          const int32_t value = LeadingInteger(candidate);
          if (value < rangeMin_ || value > rangeMax_) {
            SysBeep(1);
            break;
          }
        }
      }
      TypeInRun(bytes);
      UserChangedText();
      break;
    }
    case keyStatus_TEDelete:
      // An end above 0 means there is a selection or a character before the caret. At the start of
      // the text nothing changes and nobody is notified.
      if (te_->selEnd > 0) {
        EraseBackwardInRun();
        UserChangedText();
      }
      break;
    case keyStatus_TECursor:
      // Moves the caret without touching the text, so there is no UserChangedText.
      TE32KTypeKey(c, te_);
      break;
    case keyStatus_ExtraEdit:
      // Character codes 4, 1 and 127 are End, Home and forward delete; other keys of this class go
      // up the chain.
      if (c == 4) {
        TE32KSetSelection(32767, 32767, te_);
      } else if (c == 1) {
        TE32KSetSelection(0, 0, te_);
      } else if (c == 127) {
        // A start below the length means something is selected or follows the caret.
        if (te_->selStart < te_->teLength) {
          EraseForwardInRun();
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
      handled = LCommander::HandleKeyPress(event);
      break;
  }
  // Cut, Copy and Clear depend on whether anything is selected, so the menus are updated when that
  // flips, as when typing replaces a selection.
  if (target == GetTarget() && wasEmpty != (te_->selStart == te_->selEnd)) SetUpdateCommandStatus(true);
  return handled;
}

bool CTE32KField::HandleKeyPress(const EventRecord& event) {
  return TypeKey(event, std::string(1, char(event.message & charCodeMask)));
}

bool CTE32KField::HandleTextInput(const std::string& utf8) {
  const std::string valid = TE32KValidUTF8(utf8.data(), int32_t(utf8.size()));
  // Sends the text through TypeKey one character at a time, so filter, length and range apply to
  // each. With room for 2 bytes, "abc" inserts "ab" and beeps for "c".
  for (size_t i = 0; i < valid.size();) {
    const auto n = size_t(te32k::CharLength(valid, int32_t(i)));
    EventRecord event;
    MakeNullEventRecord(&event);
    event.what = keyDown;
    // A multi-byte character has no 8-bit code, so the message stays 0 and the bytes travel in the
    // second argument.
    event.message = n == 1 ? uint8_t(valid[i]) : 0;
    TypeKey(event, valid.substr(i, n));
    i += n;
  }
  return true;
}

bool CTE32KField::ObeyCommand(CommandT command, void* ioParam) {
  switch (command) {
    case cmd_SelectAll:
    case cmd_TabSelect:
      // Refusing here keeps tabbing from selecting a disabled field.
      if (command == cmd_TabSelect && !IsEnabled()) return false;
      SelectAll();
      return true;
    case cmd_Cut:
    case cmd_Clear:
      if (!readOnly_ && te_) {
        // The typing run is closed before the action is posted, so the two stay separate steps.
        CloseTypingRun();
        FocusDraw();
        // The casts give both branches one pointer type, which the conditional operator needs.
        PostAction(command == cmd_Cut ? static_cast<LAction*>(new LTE32KCutAction(this))
                                      : static_cast<LAction*>(new LTE32KClearAction(this)));
      }
      return true;
    case cmd_Paste:
      if (!readOnly_ && te_) {
        const int32_t size = ClipboardTextSize();
        // A paste goes in whole or not at all; text over the limit beeps instead of being cut.
        if (size > 0 && !TooLongForField(size)) {
          CloseTypingRun();
          FocusDraw();
          PostAction(new LTE32KPasteAction(this));
        } else {
          SysBeep(1);
        }
      }
      return true;
    case cmd_Copy:
      TE32KCopy(te_);
      TE32KExportScrap();
      return true;
    case cmd_ActionDeleted:
      // The deleted action arrives in ioParam, and the field must drop its hold on it before more
      // typing.
      if (!readOnly_) ForgetTypingAction(ioParam);
      return true;
    case cmd_ActionCut:
    case cmd_ActionPaste:
    case cmd_ActionClear:
    case cmd_ActionTyping:
      // Cut, paste and clear don't notify where they are posted; UserChangedText is called when
      // these commands arrive.
      if (!readOnly_) UserChangedText();
      return true;
    default:
      return LCommander::ObeyCommand(command, ioParam);
  }
}

void CTE32KField::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                    unsigned char* name) {
  const bool selection = te_ && te_->selStart < te_->selEnd;
  switch (command) {
    case cmd_Cut:
    case cmd_Clear:
      enabled = !readOnly_ && selection;
      return;
    case cmd_Copy:
      enabled = selection;
      return;
    case cmd_Paste:
      // Checks just that there is text to paste; its length is tested when the command is obeyed.
      enabled = !readOnly_ && ClipboardTextSize() > 0;
      return;
    case cmd_SelectAll:
      enabled = te_ && te_->teLength > 0;
      return;
    default:
      LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
  }
}

void CTE32KField::SpendTime(const EventRecord&) {
  // Idle time runs between BeTarget and DontBeTarget, and is skipped if the pane can't get the
  // drawing focus.
  if (te_ && FocusDraw()) TE32KIdle(te_);
}

// Draws box, background and text, then puts back the pen and both colours so the next pane finds
// the port as it was.
void CTE32KField::DrawSelf() {
  if (!te_) return;
  Rect frame;
  CalcPortFrameRect(frame);
  PenState pen;
  GetPenState(&pen);
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  if (hasBox_) DrawBox();
  const Rect r = TextRect();
  RGBColor text = IsActive() && IsEnabled() ? textColor_ : kThemeTextDisabled;
  RGBForeColor(&text);
  GrafPtr port = nullptr;
  GetPort(&port);
  CGrafPtr saved = te_->inPort;
  // The record draws into whichever port is current now, and gets its earlier port back
  // afterwards.
  te_->inPort = port;
  EraseRect(&r);
  TE32KRect update;
  TE32KRectToLong(r, &update);
  TE32KUpdate(update, te_);
  te_->inPort = saved ? saved : port;
  RGBForeColor(&fore);
  RGBBackColor(&back);
  SetPenState(&pen);
}

void CTE32KField::DrawBox() {
  Rect frame;
  CalcPortFrameRect(frame);
  FrameThemeRect(frame, IsVisible() && IsActive() && IsEnabled() ? kThemeEdge : kThemeTextDisabled);
}

void CTE32KField::ClickSelf(const SMouseDownEvent& event) {
  if (!te_) return;
  if (!IsTarget()) {
    // Passing -1 asks for the setting without changing it. Without outline highlighting, the old
    // selection is collapsed first so that it doesn't light up when the field becomes the target.
    if (!TE32KFeature(kTE32KOutlineHilite, -1, te_)) {
      FocusDraw();
      TE32KSetSelection(0, 0, te_);
    }
    SwitchTarget(this);
  }
  // The switch can be refused, and then the click must not reach the text.
  if (!IsTarget()) return;
  FocusDraw();
  // While the mouse is tracked the line is as wide as its text or the view, so dragging can't run
  // into the empty part of the 4000 pixels. The wide line returns afterwards for typing.
  AdjustTextWidth(true);
  TE32KClick(event.wherePort, event.macEvent && (event.macEvent->modifiers & kShiftModifier), te_);
  AdjustTextWidth(false);
}

void CTE32KField::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) { SetThemeCursor(kThemeIBeamCursor); }

void CTE32KField::HideSelf() {
  // Hands the target to the super commander so keys don't go to a hidden field; without one the
  // target stays.
  if (IsOnDuty() && GetSuperCommander()) SwitchTarget(GetSuperCommander());
}

void CTE32KField::EnableSelf() {
  if (hasBox_) Refresh();
}

void CTE32KField::DisableSelf() {
  if (IsOnDuty() && GetSuperCommander()) SwitchTarget(GetSuperCommander());
  if (hasBox_) Refresh();
}

void CTE32KField::BeTarget() {
  if (!te_) return;
  FocusDraw();
  // The record is active before idling starts, so SpendTime works on an active one.
  TE32KActivate(te_);
  StartIdling();
}

void CTE32KField::DontBeTarget() {
  if (!te_) return;
  FocusDraw();
  TE32KDeactivate(te_);
  StopIdling();
}

// LAMEEditText.

LAMEEditText::LAMEEditText(LStream* stream) : CTE32KField(stream) {}

LAMEEditText::LAMEEditText(const SPaneInfo& pane, const std::string& text, int16_t traitsID, int16_t maxChars,
                           bool hasBox, bool wordWrap, TE32KKeyFilter filter, LCommander* super)
    : CTE32KField(pane, text, traitsID, maxChars, hasBox, wordWrap, filter, super) {}

// Sent for changes from keys and actions; the message carries no data.
void LAMEEditText::UserChangedText() { BroadcastMessage(FourCC("cTxC"), nullptr); }

void LAMEEditText::ApplyForeAndBackColors() const {
  RGBForeColor(&foreColor_);
  RGBBackColor(&backColor_);
}

void LAMEEditText::DrawSelf() {
  ApplyForeAndBackColors();
  // The base class paints with textColor_, so this overrides the traits' colour. The background
  // colour must already be set, because the base erases with it.
  textColor_ = foreColor_;
  CTE32KField::DrawSelf();
}

// LCustomTE32KView.

void LCustomTE32KView::UserChangedText() {
  // A message of 0 means none was set: the pane ID is sent instead, with the view as data in place
  // of null.
  if (changeMessage_)
    BroadcastMessage(changeMessage_, nullptr);
  else
    BroadcastMessage(GetPaneID(), this);
}

void LCustomTE32KView::ClickSelf(const SMouseDownEvent& event) {
  const UInt32 modifiers = event.macEvent ? event.macEvent->modifiers : 0;
  // A Control-click leaves the text's selection alone but is still broadcast.
  if (!(modifiers & kControlModifier)) CTE32KView::ClickSelf(event);
  if (clickMessage_)
    BroadcastMessage(clickMessage_, reinterpret_cast<void*>(intptr_t(modifiers)));
  else
    BroadcastMessage(GetPaneID(), this);
}

void LCustomTE32KView::GetSel(int32_t& start, int32_t& end) const {
  start = te_ ? te_->selStart : 0;
  end = te_ ? te_->selEnd : 0;
}

void LCustomTE32KView::SetSel(int32_t start, int32_t end) {
  if (!te_) return;
  const bool wasActive = te_->active;
  FocusDraw();
  // The selection is set while the record is active, then an inactive record is returned to its
  // state.
  TE32KActivate(te_);
  SetSelectionRange(start, end);
  if (!wasActive) TE32KDeactivate(te_);
}

int32_t LCustomTE32KView::GetLineCount() const { return te_ ? te_->nLines : 0; }

int32_t LCustomTE32KView::LineFromChar(int32_t offset) const {
  // Handled first because the clamp below would turn an empty text's offset into -1.
  if (!te_ || te_->teLength == 0) return 0;
  // A negative offset stands for the start of the selection; one at or past the end counts as the
  // last byte, so 10 in a 10-byte text becomes 9.
  if (offset < 0) offset = te_->selStart;
  if (offset >= te_->teLength) offset = te_->teLength - 1;
  return TE32KLineOfOffset(offset, te_);
}

int32_t LCustomTE32KView::LineIndex(int32_t line) const {
  if (!te_) return 0;
  // A negative line means the one holding the selection's start; too large a number gives the last
  // line.
  if (line < 0) line = TE32KLineOfOffset(te_->selStart, te_);
  line = std::min(line, te_->nLines - 1);
  return te_->lineStarts[size_t(line)];
}

int32_t LCustomTE32KView::LineLength(int32_t offset) const {
  if (!te_) return 0;
  const int32_t line = LineFromChar(offset);
  return te_->lineStarts[size_t(line + 1)] - te_->lineStarts[size_t(line)];
}

void LCustomTE32KView::ReplaceSel(const char* bytes, int32_t count) {
  if (!te_) return;
  FocusDraw();
  // The selection is removed first, so the new text goes in at the caret that is left.
  TE32KDelete(te_);
  InsertTextPtr(bytes, count, true);
}

int32_t LCustomTE32KView::GetLine(int32_t line, char* buffer, int32_t size) const {
  // Without a record the buffer still gets its terminating zero.
  if (!te_) return CopyWholeCharacters({}, buffer, size);
  const int32_t start = LineIndex(line);
  // LineLength takes an offset, not a line number, so it is given the line's start.
  return CopyWholeCharacters(te_->text.substr(size_t(start), size_t(LineLength(start))), buffer, size);
}

int32_t LCustomTE32KView::GetText(char* buffer, int32_t size) const {
  return CopyWholeCharacters(te_ ? te_->text : std::string(), buffer, size);
}

void LCustomTE32KView::SetTextTraits(const TextTraitsRecord& traits) {
  // A multi-style view is left as it is, since one set of traits would apply to the whole text.
  if (!te_ || (attributes_ & kMultiStyle)) return;
  // Kept from before the layout, because ForceAutoScroll needs the old destination.
  const TE32KRect dest = te_->destRect;
  ApplyTextTraitsToTE32K(&traits, te_);
  // The line height is read after the traits are applied, so one vertical scroll step matches the
  // new lines.
  SetScrollUnit({4, te_->lineHeight});
  AlignTextEditRects();
  AdjustImageToText();
  ForceAutoScroll(dest);
  Refresh();
}
