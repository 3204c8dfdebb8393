// The glyph line's keyboard: navigation, nudges of sidebearings, widths
// and kerning (one undo step per key run), Text-mode editing, typed names
// replacing the current glyph, and the in-place value editor over the
// value table.
#include <algorithm>
#include <string>

#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/font/glyph_line_text.h"
#include "model/font/undo_history.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_view.h"
#include "platform/text_encoding.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/metrics/metrics_edit.h"

namespace metrics_keys {

// These masks are tested against the modifier word that WindowProc takes from the upper half of a
// key message's lParam. The mouse code tests Command and Shift with the same two values.
constexpr uint32_t kKeyCommandBit = 0x100, kKeyShiftBit = 0x200;
// Characters typed less than this apart make one name.
constexpr int64_t kTypeAheadMs = 1000;
// The limit counts bytes of UTF-8, not characters, so a name with accented letters reaches it
// sooner.
constexpr size_t kTypeAheadMax = 63;

// Seconds become whole milliseconds here. The value serves only for differences between two key
// presses, never as a time of day.
int64_t NowMs() { return int64_t(GetCurrentEventTime() * 1000.0); }

}  // namespace metrics_keys

using metrics_keys::kKeyCommandBit;
using metrics_keys::kKeyShiftBit;

// The key starts as not handled, and a case that wants it calls take(). A taken key can still do
// nothing, for example Delete outside Text mode, but it then does not reach the next handler.
void WPREVIEW::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) {
  (void)repeat;
  // Keys this view does not take go on to the next handler.
  SetHandled(false);
  if (!font) return;
  StartTextCaret();
  const bool command = (modifiers & kKeyCommandBit) != 0, shift = (modifiers & kKeyShiftBit) != 0;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int32_t step = shift ? o.Shift10 : 1;
  auto take = [this] { SetHandled(true); };
  switch (key) {
    case kKeyReturn:
    case kKeyEnter:
      take();
      if (mode == 3) {
        // A break is refused at the very start of the text: with item 0 current and the caret
        // before it, nothing is inserted. An empty line has no current item and so takes no break
        // either.
        if (current >= 1 || (current == 0 && caretTrailing)) EditText(kLineBreak, true);
      } else if (ItemHasGlyph(current) && owner_) {
        owner_->SendMessage(kMsgOpenGlyphWindow, WPARAM(items[size_t(current)].glyph), 0);
      }
      return;
    case kKeyDelete:
    case kKeyForwardDelete:
      take();
      if (mode == 3) EditText(key == kKeyDelete ? kDeleteBackward : kDeleteForward, false);
      return;
    case kKeyEscape:
      take();
      selFirst = selLast = -1;
      SelectItem(-1);
      return;
    case kKeyHome:
    case kKeyEnd: {
      take();
      if (itemCount == 0) return;
      const bool home = key == kKeyHome;
      // Home and End go to the ends of the whole text with Command, with nothing current, or when
      // the current line already is the first (Home) or last (End) one. In other cases the loops
      // below walk only to the edge of the current line.
      const bool whole =
          command || current < 0 ||
          (home ? items[size_t(current)].line == 0 : items[size_t(current)].line == items[size_t(itemCount - 1)].line);
      int32_t target = home ? 0 : itemCount - 1;
      if (!whole) {
        target = current;
        if (home)
          while (target > 0 && items[size_t(target - 1)].line == currentLine) --target;
        else
          while (target < itemCount - 1 && items[size_t(target + 1)].line == currentLine) ++target;
      }
      if (mode == 3) {
        const int32_t anchor = CaretPosition();
        // End places the caret after the line's last item, but before it when that item is a line
        // break (-2); after the break the caret would already be on the next line. If a line ends
        // with item 5, a glyph gives position 6 and a break position 5.
        const bool after = !home && items[size_t(target)].glyph != -2;
        PlaceCaret(target + (after ? 1 : 0));
        ExtendSelection(anchor, shift);
        return;
      }
      // In Kerning mode the current item is the left glyph of a pair, so the last item can't be
      // chosen. The search goes back until an item and its right neighbour both have glyphs.
      if (!home && mode == 2) {
        --target;
        while (target > 0 && (!ItemHasGlyph(target) || !ItemHasGlyph(target + 1))) --target;
      } else if (!home) {
        while (target > 0 && !ItemHasGlyph(target)) --target;
      } else {
        while (target < itemCount - 1 && !ItemHasGlyph(target)) ++target;
      }
      SelectItem(target);
      return;
    }
    case kKeyPageUp:
    case kKeyPageDown: {
      take();
      if (mode == 3) {
        MoveCaretByLines(key == kKeyPageDown ? 2 : -2, shift);
        return;
      }
      const bool down = key == kKeyPageDown;
      // The last item to choose is the one before the end in Kerning mode, since a pair needs a
      // right neighbour.
      const int32_t last = mode == 2 ? itemCount - 2 : itemCount - 1;
      auto fits = [&](int32_t i) { return mode == 2 ? ItemHasGlyph(i) && ItemHasGlyph(i + 1) : ItemHasGlyph(i); };
      // With nothing current, Page Down begins at item 0 (-1 + 1) and Page Up at the last possible
      // item.
      int32_t i = down ? current + 1 : (current < 0 ? last : current - 1);
      while (i >= 0 && i <= last && !fits(i)) i += down ? 1 : -1;
      // When the search runs off either end the present choice stays; the keys do not wrap around.
      if (i >= 0 && i <= last) SelectItem(i);
      return;
    }
    case kKeyLeft:
    case kKeyRight: {
      take();
      // In right-to-left text the arrows swap: the left key then gives right == true and moves the
      // caret to the next higher position. Outside Text mode the direction is never swapped.
      const bool right = (key == kKeyRight) != (rightToLeft != 0 && mode == 3);
      if (mode == 3) {
        const int32_t anchor = CaretPosition();
        if (anchor < 0) return;
        // Caret positions lie between items, so there is one more of them than items: 0 is before
        // the first and itemCount after the last.
        PlaceCaret(std::clamp(anchor + (right ? 1 : -1), 0, itemCount));
        ExtendSelection(anchor, shift);
        return;
      }
      if (current < 0) return;
      // The first change of a key run opens the undo step. While the key repeats, keyChanged is
      // set and -1 is passed, so no further step is recorded; OnKeyUp clears the flag.
      const int32_t undoKind = keyChanged ? -1 : mode == 1 ? 0 : int32_t(kUndoMarked);
      keyChanged = 1;
      // Command means 100 units outside Metrics mode. In Metrics mode the step stays, and Command
      // goes to ChangeMetric as the flag that changes the width too.
      const int32_t amount = command && mode != 1 ? 100 : step;
      // The glyph index is read before the change because ChangeMetric rebuilds the items, and the
      // message below must name the glyph that was edited.
      const int32_t glyph = items[size_t(current)].glyph;
      ChangeMetric(key == kKeyLeft ? -amount : amount, 0, command, undoKind);
      SendToMainWindow(kMsgGlyphMetricsChanged, WPARAM(glyph), reinterpret_cast<LPARAM>(font));
      return;
    }
    case kKeyUp:
    case kKeyDown: {
      take();
      const bool up = key == kKeyUp;
      if (mode == 2) {
        // Up and Down leave the kerning alone here: the owner gets them as a panel command with
        // bit 0 set for Up and 0x8000 for Command.
        if (owner_) owner_->SendMessage(kMsgPanelCommand, 2031, (up ? 1 : 0) | (command ? 0x8000 : 0));
        return;
      }
      if (mode == 3 && !(command || o.PreviewAlternativeArrows)) {
        MoveCaretByLines(up ? -1 : 1, shift);
        return;
      }
      // Metrics mode reacts to Up and Down only with Command or with the alternative arrows
      // option. In Text mode the same two conditions stop the caret from moving, and the key does
      // nothing.
      if (mode == 3 || current < 0 || !(command || o.PreviewAlternativeArrows)) return;
      const int32_t undoKind = keyChanged ? -1 : 0;
      keyChanged = 1;
      const int32_t glyph = items[size_t(current)].glyph;
      // With the option the vertical arrows make a centred horizontal change. Without it they move
      // the glyph up or down, and command is then always true, since the test above let nothing
      // else through.
      if (o.PreviewAlternativeArrows)
        ChangeMetric(up ? step : -step, 0, false, undoKind, true);
      else
        ChangeMetric(0, up ? step : -step, command, undoKind);
      SendToMainWindow(kMsgGlyphMetricsChanged, WPARAM(glyph), reinterpret_cast<LPARAM>(font));
      return;
    }
    default:
      return;
  }
}

// Finds the item dy lines away without moving the caret. The result is an item index, or -1 with
// nothing current, and *trailing tells on which side of that item the caret would stand.
int32_t WPREVIEW::CaretLineMove(int32_t dy, int32_t* trailing) {
  *trailing = 0;
  if (current < 0 || current >= itemCount) return -1;
  const PREVIEWRUNITEM& it = items[size_t(current)];
  // After a final line break the caret is on an empty line that has no item of its own, so it is
  // described as the trailing side of the break.
  const bool atEnd = current == itemCount - 1 && it.glyph == -2 && caretTrailing;
  // The x kept from line to line: the caret's side of the item in Text
  // mode (the start of the next line after a final break), else its
  // middle.
  int32_t x = (it.left + it.right) / 2;
  // The trailing side is the right edge in left-to-right text and the left edge in right-to-left
  // text, which is why the two flags are compared.
  if (mode == 3) x = atEnd ? items[0].left : ((caretTrailing != 0) != (rightToLeft != 0) ? it.right : it.left);
  int32_t line = it.line + dy + (atEnd ? 1 : 0);
  const int32_t lastLine = items[size_t(itemCount - 1)].line;
  // Going below the last line of a text that ends with a break means the empty line after it. It
  // has no items to hit, so the answer is the break itself with its trailing side.
  if (mode == 3 && line > lastLine && items[size_t(itemCount - 1)].glyph == -2) {
    *trailing = 1;
    return itemCount - 1;
  }
  line = std::clamp(line, 0, lastLine);
  // HitTestItem reports the side by writing caretTrailing. The member is saved and put back so
  // that only the caller decides whether the caret moves.
  const int32_t keep = caretTrailing;
  const int32_t hit = HitTestItem(x, 0, line, true);
  *trailing = caretTrailing;
  caretTrailing = keep;
  return hit;
}

// The caret position is read before SelectItem changes it, since ExtendSelection needs the place
// where the move began.
void WPREVIEW::MoveCaretByLines(int32_t lines, bool shift) {
  const int32_t anchor = CaretPosition();
  int32_t trailing = 0;
  const int32_t item = CaretLineMove(lines, &trailing);
  if (item < 0) return;
  SelectItem(item, 1);
  caretTrailing = trailing && items[size_t(item)].glyph != -2 ? 1 : 0;
  Invalidate();
  ExtendSelection(anchor, shift);
}

// Ends a key run: the next arrow press opens a new undo step. In Kerning mode the owner gets
// notice 8 once here, not for each repeat, as it does after a kerning drag.
void WPREVIEW::OnKeyUp(uint32_t key) {
  (void)key;
  if (!keyChanged) return;
  keyChanged = 0;
  if (mode == 2) Notify(8);
}

void WPREVIEW::OnChar(uint32_t character) {
  if (!font) return;
  SetHandled(true);
  // Without a current item only a printable character typed into an empty Text-mode line has an
  // effect. With items but no caret, Text mode still swallows the character.
  if (current < 0) {
    if (mode == 3 && character >= 32 && itemCount == 0) ReplaceWithCharacter(character, true);
    if (mode != 3 || character < 32) SetHandled(false);
    return;
  }
  // Text mode takes the space (32) as a character. The other modes start at 33 and pass it on.
  if (character < (mode == 3 ? 32u : 33u)) {
    SetHandled(false);
    return;
  }
  const int64_t now = metrics_keys::NowMs();
  // In Text mode each character stands alone. In the other modes the time runs from the previous
  // character, not from the first: keys at 0, 900 and 1800 ms still form one name, and a pause of
  // 1001 ms starts a new one.
  const bool fresh = mode == 3 || now - lastTypedTick > metrics_keys::kTypeAheadMs;
  lastTypedTick = now;
  // The type-ahead text holds UTF-8 of the Mac Roman characters typed.
  std::string typed = vx::MacRomanToUtf8(std::string(1, char(uint8_t(character))));
  // A character that would take the name past the limit is not dropped; it begins a new name.
  if (fresh || typeAhead.size() + typed.size() > metrics_keys::kTypeAheadMax)
    typeAhead = typed;
  else
    typeAhead += typed;
  ReplaceWithTyped(typeAhead, mode == 3);
}

// A character without a glyph in the font is ignored and the line stays as it is. Nothing need be
// current only when the character goes into an empty line.
void WPREVIEW::ReplaceWithCharacter(uint32_t character, bool insert) {
  if (!font || (current < 0 && !(insert && itemCount == 0))) return;
  const int32_t glyph = font->GlyphIndexForCharCode(int32_t(character));
  if (glyph < 0 || !font->GetGlyph(glyph)) return;
  EditText(glyph, insert);
}

// A single character is looked up by its code, a longer text as a glyph name. Typing "a" and then
// quickly "e" first sets the glyph of "a", then the glyph that "ae" names or, if there is none,
// the glyph of "e".
void WPREVIEW::ReplaceWithTyped(const std::string& typed, bool insert) {
  if (!font || typed.empty() || (current < 0 && !(insert && itemCount == 0))) return;
  const std::u32string wide = LineTextFromUtf8(typed);
  if (wide.size() == 1) {
    ReplaceWithCharacter(wide[0], insert);
    return;
  }
  const int32_t glyph = FindGlyphByTypedName(font, typed);
  if (glyph >= 0) {
    EditText(glyph, insert);
    return;
  }
  // Fast typing that names no glyph: the character typed last.
  if (!wide.empty()) ReplaceWithCharacter(wide.back(), insert);
}

// Turns a position into an item and a side. With 5 items, position 3 is the leading side of item
// 3, and position 5 the trailing side of item 4. The side is set after SelectItem so that this
// value is the one that remains.
void WPREVIEW::PlaceCaret(int32_t position) {
  if (itemCount == 0 || position < 0) {
    SelectItem(-1, 1);
    caretTrailing = 0;
    return;
  }
  if (position < itemCount) {
    SelectItem(position, 1);
    caretTrailing = 0;
  } else {
    SelectItem(itemCount - 1, 1);
    caretTrailing = 1;
  }
  Invalidate();
}

// Takes a glyph index or one of the codes for deleting and line breaks. All changes are made in a
// copy of the text, so an early return leaves the line untouched and SetText runs once.
void WPREVIEW::EditText(int32_t glyph, bool insert) {
  if (!font) return;
  std::u32string changed = text;
  int32_t caret = -1;  // Text mode: the caret afterwards
  if (mode == 3) {
    if (itemCount > 0 && current < 0) return;
    // The selection is half open: selFirst 2 and selLast 5 cover items 2, 3 and 4. Bounds that no
    // longer fit the items count as no selection.
    const bool selection = selFirst >= 0 && selLast > selFirst && selLast <= itemCount;
    int32_t at = itemCount == 0 ? 0 : CaretPosition();
    if (selection) {
      // Replacing with -1 removes the items. The caret then stands where the selection began, and
      // typed text goes in there.
      changed = ReplaceLineItems(font, changed, selFirst, selLast - 1, -1);
      at = selFirst;
    }
    if (glyph == kDeleteBackward || glyph == kDeleteForward) {
      if (!selection) {
        // With the caret at 4, Delete removes item 3 and leaves the caret at 3; forward delete
        // removes item 4 and the caret stays at 4. At either end there is nothing to remove.
        const int32_t gone = glyph == kDeleteBackward ? at - 1 : at;
        if (gone < 0 || gone >= itemCount) return;
        changed = ReplaceLineItems(font, changed, gone, gone, -1);
        at = gone;
      }
      caret = at;
    } else if (glyph >= 0 || glyph == kLineBreak) {
      // Without insert, the item after the caret is overwritten. At the end of the text there is
      // none, so the glyph is appended.
      if (!selection && !insert && at < itemCount) changed = ReplaceLineItems(font, changed, at, at, -1);
      changed = InsertLineItem(font, changed, at, glyph == kLineBreak ? -2 : glyph);
      caret = at + 1;
    } else {
      return;
    }
  } else {
    // In Kerning mode the right glyph of the pair is replaced, elsewhere the current one. The
    // negative codes for deleting and breaks have no effect outside Text mode.
    const int32_t at = mode == 2 ? current + 1 : current;
    if (current < 0 || at >= itemCount || glyph < 0) return;
    changed = insert ? InsertLineItem(font, changed, at + 1, glyph) : ReplaceLineItems(font, changed, at, at, glyph);
  }
  // An edit that gives the same text, such as a glyph replaced by itself, keeps the selection and
  // sends no notices.
  if (changed == text) return;
  const int32_t keep = current;
  selFirst = selLast = -1;
  SetText(changed);
  if (caret >= 0)
    PlaceCaret(std::min(caret, itemCount));
  else
    SelectItem(keep, 1);
  UpdateScrollBars(true, false);
  Notify(64);
  Notify(23);
  Invalidate();
}

// ---- The in-place value editor ------------------------------------------------

bool WPREVIEW::EditingValue() const { return valueEdit && valueEdit->IsVisible(); }

// Only y is needed: the press has already made the column's item current, so the row alone picks
// the field.
bool WPREVIEW::OpenValueEditor(int32_t x, int32_t y) {
  (void)x;
  if (mode == 0 || mode == 3 || !font) return false;
  // In Kerning mode the edited column is that of the pair's right glyph. A current of -1 therefore
  // means column 0, the first glyph of the line, which ends no pair.
  const int32_t c = mode == 2 ? current + 1 : current;
  if (c < 0 || c >= itemCount || !ItemHasGlyph(c)) return false;
  // This refuses the whole column, its width and sidebearings included, since no row has been
  // looked at yet.
  if (useClassKerning && dependMode == 2 && c >= 1 && (slots[size_t(c - 1)].flags & 2)) return false;
  int32_t field = 0;
  // The rows follow from the top of the table: 15 to 27 is the width (203), 28 to 41 the left
  // sidebearing (201), 42 to 55 the right one (202) and 56 to 69 the kerning (204). A press at
  // tableY + 30 thus edits the left sidebearing.
  if (y < tableY + 15)
    return false;
  else if (y < tableY + 28)
    field = 203;
  else if (y < tableY + 42)
    field = 201;
  else if (y < tableY + 56)
    field = 202;
  else if (y < tableY + 70 && mode == 2 && c >= 1)
    field = 204;
  else
    return false;
  if ((field == 201 && items[size_t(c)].leftSidebearing == kNoSidebearing) ||
      (field == 202 && items[size_t(c)].rightSidebearing == kNoSidebearing))
    return false;
  editField = field;
  return ShowValueEditor();
}

// Also runs after a step to another field or glyph, where the wanted field may not exist; the
// width, which every glyph column offers, then takes its place. If there is no glyph to edit, an
// open editor is closed.
bool WPREVIEW::ShowValueEditor() {
  const int32_t c = mode == 2 ? current + 1 : current;
  LView* pane = dynamic_cast<LView*>(GetPane());
  if (!pane || !font || c < 0 || c >= itemCount || !ItemHasGlyph(c)) {
    if (valueEdit) valueEdit->EndEdit();
    return false;
  }
  const PREVIEWRUNITEM& it = items[size_t(c)];
  if (editField == 201 && it.leftSidebearing == kNoSidebearing) editField = 203;
  if (editField == 202 && it.rightSidebearing == kNoSidebearing) editField = 203;
  if (editField == 204 && (mode != 2 || c < 1)) editField = 203;
  int32_t value = 0, offset = -1, shift = 0;
  switch (editField) {
    case 201:
      value = it.leftSidebearing, offset = 28;
      break;
    case 202:
      value = it.rightSidebearing, offset = 42;
      break;
    case 203:
      value = it.advance, offset = 14;
      break;
    case 204:
      // The kerning is stored with the left glyph of the pair, one item back. The editor is moved
      // 26 pixels left so that it lies towards that glyph's column.
      value = items[size_t(c - 1)].xAdjust, offset = 56, shift = -26;
      break;
    default:
      break;
  }
  const int32_t left = (c - tableFirst) * kTableColumnWidth + shift + kTableLabelWidth, top = tableY + offset;
  if (top < 0) return false;
  // The editor is made once, hidden, and later only moved. It is shown further down, after the
  // value has been filled in.
  if (!valueEdit) {
    SPaneInfo info;
    info.paneID = 201;
    info.width = 53;
    info.height = 15;
    info.left = left;
    info.top = top;
    info.visible = false;
    info.enabled = true;
    info.superView = pane;
    valueEdit = new CMetricsEdit(info, this, GetCommander());
    if (TextTraitsRecord* traits = StockFont(13)) valueEdit->SetTextTraits(*traits);
  } else {
    valueEdit->PlaceInSuperImageAt(left, top, false);
  }
  valueEdit->startValue = valueEdit->value = value;
  valueEdit->SetText(std::to_string(value));
  valueEdit->editText = std::to_string(value);
  valueEdit->SelectAll();
  if (!valueEdit->IsVisible()) valueEdit->Show();
  LCommander::SwitchTarget(valueEdit);
  valueEdit->Refresh();
  return true;
}

// The callers send this before they change the field or the glyph, so the owner still sees the
// field being left.
void WPREVIEW::NotifyEditField() {
  if (owner_) owner_->SendMessage(kMsgPanelCommand, 2019, LPARAM(editField));
}

// Down goes through width, left, right, kerning and back to width; up goes the other way. Kerning
// is left out unless a pair is current, so down from the right sidebearing then returns to the
// width.
void WPREVIEW::StepEditField(bool down) {
  NotifyEditField();
  const bool kern = mode == 2 && current >= 0;
  switch (editField) {
    case 203:
      editField = down ? 201 : kern ? 204 : 202;
      break;
    case 201:
      editField = down ? 202 : 203;
      break;
    case 202:
      editField = down ? (kern ? 204 : 203) : 201;
      break;
    default:  // 204
      editField = down ? 203 : 202;
      break;
  }
  ShowValueEditor();
}

void WPREVIEW::SelectPreviousItem() {
  NotifyEditField();
  // In Kerning mode -1 is a valid stop: it edits the first glyph, which ends no pair. The kerning
  // field needs a pair and so stops at 0.
  const int32_t lowest = mode == 2 ? (editField == 204 ? 0 : -1) : 0;
  const int32_t highest = mode == 2 ? itemCount - 2 : itemCount - 1;
  int32_t target = current > lowest ? current - 1 : highest;
  // Positions without a glyph (line breaks) are passed over.
  for (int32_t tries = 0; tries < itemCount + 1 && target >= 0 && !SelectItem(target, 1); ++tries)
    target = target > lowest ? target - 1 : highest;
  if (target < 0) SelectItem(-1, 1);
  ShowValueEditor();
}

// The mirror of SelectPreviousItem. With 5 items in Kerning mode the last pair is 3; the next step
// wraps to -1 and edits the first glyph, or to pair 0 when the kerning field is open.
void WPREVIEW::SelectNextItem() {
  NotifyEditField();
  const int32_t lowest = mode == 2 && editField != 204 ? -1 : 0;
  const int32_t highest = mode == 2 ? itemCount - 2 : itemCount - 1;
  int32_t target = current < highest ? current + 1 : lowest;
  for (int32_t tries = 0; tries < itemCount + 1 && target >= 0 && !SelectItem(target, 1); ++tries)
    target = target < highest ? target + 1 : lowest;
  if (target < 0) SelectItem(-1, 1);
  ShowValueEditor();
}
