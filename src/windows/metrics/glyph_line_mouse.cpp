// The glyph line's mouse: a press picks a glyph, a pair, a sidebearing line
// or the kerning handle; moving changes only the view's items; the release
// writes the font in one change (one undo step) and tells the owner.
#include <algorithm>
#include <cmath>
#include <set>

#include "base/point_helpers.h"
#include "framework/commands/command_ids.h"
#include "framework/menu_tree.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "framework/workspace.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/glyph_line_text.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "platform/bundle.h"
#include "platform/kit/l_menu.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/metrics/metrics_edit.h"
#include "windows/metrics/metrics_runs.h"

namespace {

// The move and release handlers merge GetModifiers() into the message flags, and these masks are
// tested on the result.
constexpr uint32_t kCommandBit = 0x100, kShiftBit = 0x200, kOptionBit = 0x800;
// A press the view sends itself again after it selected a glyph.
constexpr uint32_t kResentPress = 0x1000;
// Pixels the pointer must travel on either axis before a press counts as a drag, so that a
// slightly shaky click changes nothing.
constexpr int32_t kDeadZone = 3;
// The Space bar, held for the hand.
constexpr int32_t kHandKeyCode = 49;

// Takes 64 bits so that callers can test a sum before it is narrowed: 32760 + 10 is refused here
// and does not wrap to a negative value.
bool Fits16(int64_t v) { return v >= -32768 && v <= 32767; }

}  // namespace

// Sends each message to its handler; what is not taken goes to AFXHost. The point p is decoded up
// front but means something only for messages that carry a position in lParam.
LRESULT WPREVIEW::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const Point p = PointFromParam(lParam);
  switch (message) {
    case WM_SIZE: {
      // The base class handles the new size first; the bands, zoom, layout and scroll bars are
      // then worked out from it in that order.
      const LRESULT r = AFXHost::WindowProc(message, wParam, lParam);
      RecalcBands();
      if (previewSize < 0 && font) SetZoom(zoom, false);
      Layout();
      UpdateScrollBars(true, false);
      return r;
    }
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(uint32_t(wParam), p.h, p.v);
      return 1;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(uint32_t(wParam), p.h, p.v);
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(uint32_t(wParam), p.h, p.v);
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(uint32_t(wParam), p.h, p.v);
      return 1;
    case WM_RBUTTONDOWN:
      OnContextClick(p.h, p.v);
      return 1;
    case WM_MOUSEWHEEL:
      return OnMouseWheel(wParam);
    case WM_SETFOCUS:
      StartTextCaret();
      return AFXHost::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS:
      StopTextCaret();
      return AFXHost::WindowProc(message, wParam, lParam);
    case WM_TIMER:
      // The caret blinks while the line has the keyboard.
      if (wParam == kCaretTimer) {
        // If the keyboard has gone to another target, such as the value editor, the caret stops
        // instead of blinking there.
        if (GetCommander() && LCommander::GetTarget() != GetCommander())
          StopTextCaret();
        else
          Blink();
      }
      return 1;
    case WM_KEYDOWN:
      // The low half of lParam is the repeat count, the high half the modifier bits.
      OnKeyDown(uint32_t(wParam), uint32_t(lParam) & 0xFFFF, uint32_t(lParam) >> 16);
      return 1;
    case WM_KEYUP:
      OnKeyUp(uint32_t(wParam));
      return 1;
    case WM_CHAR:
      OnChar(uint32_t(wParam) & 0xFF);
      return 1;
    case WM_SETCURSOR: {
      // This message brings no position of its own, so the pointer is asked for and converted to
      // the view's coordinates.
      Point mouse;
      GetCursorPos(&mouse);
      ScreenToClient(&mouse);
      SetAppCursor(CursorAt(mouse.h, mouse.v));
      return 1;
    }
    // Glyphs dragged in; the owner decides and takes the drop.
    case kMsgDragAccept:
      return owner_ ? owner_->SendMessage(message, wParam, lParam) : 0;
    case kMsgDragEnter:
      OnDragEnter();
      return 0;
    case kMsgDragOver:
      OnDragOver(p.h, p.v);
      return 0;
    case kMsgDragLeave:
      OnDragLeave();
      return owner_ ? owner_->SendMessage(message, wParam, lParam) : 0;
    case kMsgDragEnd:
    case kMsgDragDrop:
      return owner_ ? owner_->SendMessage(message, wParam, lParam) : 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The high half is read as a signed 16-bit number, so 0xFFFF arrives as -1 and not as 65535.
      OnScroll(message == WM_VSCROLL, int32_t(wParam & 0xFFFF), int32_t(int16_t(uint32_t(wParam) >> 16)));
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

// Tries the targets in a fixed order: guides and table border, the hand, the table, class marks,
// then the action of the mode. A press during a drag is ignored, so one drag can't replace
// another.
void WPREVIEW::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (dragging) return;
  SetFocus();
  StartTextCaret();
  const bool resent = (flags & kResentPress) != 0;
  pressX = lastX = x;
  pressY = lastY = y;
  // A resent press skips this, because the first pass has already offered the same point to the
  // guides and the table.
  if (!resent && PressGuideOrTable(x, y)) return;
  // Preview mode, or the Space bar held: the hand moves the line when it
  // does not fit.
  if (mode == 0 || (GetAsyncKeyState(kHandKeyCode) & 0x8000) != 0) {
    // If neither scroll bar is shown the whole line is visible, and the press is used up without
    // effect.
    if (!hScrollShown && !vScrollShown) return;
    // Both flags are needed: the move and release handlers return at once unless dragging is set,
    // and panning then picks the scrolling branch.
    panning = 1;
    dragging = 1;
    panX = x, panY = y;
    SetCapture();
    SetAppCursor(172);
    return;
  }
  // The row labels of the value table take no press.
  if (showTable && x < kTableLabelWidth && tableY < y && y < tableY + tableHeight) return;
  int32_t part = kPartNone;
  int32_t index = HitTestPart(x, y, &part, false);
  // A press on empty ground clears the choice. The table is excepted: it may be hit with no index
  // and still go on to the branch below.
  if ((index < 0 && part != kPartTable) || part == kPartNone) {
    if (current >= 0) SelectItem(-1);
    return;
  }
  dragDx = dragDy = 0;
  if (part == kPartTable) {
    // A column of the table makes its glyph (Kerning: its pair) current,
    // and its value cell opens in the editor.
    if (index >= 0) SelectItem(index);
    if (flags & kCommandBit && owner_) owner_->SendMessage(kMsgUpdateProperties, WPARAM(mode), LPARAM(current));
    OpenValueEditor(x, y);
    return;
  }
  // After the first pass selected a glyph, its sidebearing lines or class marks may lie under the
  // pointer. The resent press must not grab them, as the user pressed on a glyph.
  if (resent && (part == kPartLeft || part == kPartRight || part == kPartClassMark || part == kPartRightClassMark))
    return;
  if (part == kPartClassMark || part == kPartRightClassMark) {
    OnClassMark(flags, x, y, part == kPartClassMark);
    return;
  }
  if (mode == 3) {
    const int32_t anchor = CaretPosition();
    // The hit test has set the caret's side for this point. It is kept over the SelectItem call
    // and put back.
    const int32_t trailing = caretTrailing;
    SelectItem(index);
    caretTrailing = trailing;
    ExtendSelection(anchor, (flags & kShiftBit) != 0);
    dragging = 1;
    dragKind = kDragText;
    SetCapture();
    return;
  }
  // This mode only selects; no drag begins.
  if (mode == 4) {
    if (part == kPartGlyph && index != current) SelectItem(index);
    return;
  }
  if (mode == 1) PressMetrics(flags, x, y, index, part, resent);
  if (mode == 2) PressKerning(flags, x, y, index, part, resent);
}

// dragItem is a copy of the item at the press. Moves change the live item and measure against the
// copy, and StoreMetrics takes the difference between the two as the edit.
void WPREVIEW::PressMetrics(uint32_t flags, int32_t x, int32_t y, int32_t index, int32_t part, bool resent) {
  if (index < 0) return;
  if (part == kPartLeft) {
    dragging = 1;
    dragKind = kDragLeft;
    dragItem = items[size_t(index)];
    SetCapture();
    return;
  }
  if (part == kPartRight) {
    dragging = 1;
    dragKind = kDragRight;
    dragItem = items[size_t(index)];
    SetCapture();
    return;
  }
  if (part != kPartGlyph) return;
  const PREVIEWRUNITEM& it = items[size_t(index)];
  // A glyph that is not yet current is selected first and can be dragged by the same press. One
  // without sidebearings is only selected.
  if (index != current || it.leftSidebearing == kNoSidebearing) {
    const int32_t originBefore = viewMap.originX, originYBefore = viewMap.originY;
    if (!SelectItem(index)) return;
    if (flags & kCommandBit) {
      if (owner_) owner_->SendMessage(kMsgUpdateProperties, WPARAM(mode), LPARAM(current));
      return;
    }
    // The same press starts a glyph drag when nothing scrolled (choosing
    // a glyph at the view's edge scrolls it into view).
    if (!resent && viewMap.originX == originBefore && viewMap.originY == originYBefore &&
        items[size_t(current)].leftSidebearing != kNoSidebearing)
      OnLButtonDown(flags | kResentPress, x, y);
    return;
  }
  dragging = 1;
  const int32_t hit = AfxGetOptionsOrDefaults().EditHitDistance;
  // Shift or a press close to the baseline drags vertically. With the baseline at 200 and a hit
  // distance of 3, a press at 202 moves the glyph up or down and one at 210 sideways.
  dragKind = (flags & kShiftBit) || std::abs(y - it.baseline) <= hit ? kDragGlyphVertical : kDragGlyph;
  dragItem = it;
  // Keeps the distance from the glyph's left edge to the pointer, so that the glyph does not jump
  // to the pointer at the first move.
  grabOffsetX = x - it.left;
  pressY = y;
  SetCapture();
}

// A pair is named by its left glyph. A press on the right glyph of the current pair grabs the
// handle; a press on another glyph first makes the pair that ends in it current.
void WPREVIEW::PressKerning(uint32_t flags, int32_t x, int32_t y, int32_t index, int32_t part, bool resent) {
  grabOffsetX = 0;
  if (index < 0) return;
  if (part == kPartGlyph && index == current + 1 && current >= 0) {
    // The offset to the handle is kept so that the kerning does not jump when the glyph is grabbed
    // away from its edge.
    grabOffsetX = x - KerningHandleX();
    part = kPartRight;
  } else if (part == kPartGlyph) {
    // The first glyph of a line has no left neighbour on that line, so it ends no pair and the
    // press is ignored.
    if (index == 0 || items[size_t(index)].line > items[size_t(index - 1)].line) return;
    const int32_t originBefore = viewMap.originX, originYBefore = viewMap.originY;
    if (!SelectItem(index - 1)) return;
    if (flags & kCommandBit) {
      if (owner_) owner_->SendMessage(kMsgUpdateProperties, WPARAM(mode), LPARAM(current));
      return;
    }
    if (!resent && viewMap.originX == originBefore && viewMap.originY == originYBefore)
      OnLButtonDown(flags | kResentPress, x, y);
    return;
  }
  if (part != kPartRight) return;
  if (PairLocked(current)) return;
  dragging = 1;
  dragKind = kDragKerning;
  // Both values are kept because the drag overwrites them in the slot, and StoreKerning must put
  // them back before it writes.
  dragKernBefore = items[size_t(current)].xAdjust;
  dragPairKernBefore = slots[size_t(current)].pairKern;
  (void)y;
  SetCapture();
}

// The status is brought up to date on each move; the rest applies to a drag only. The items and
// slots change here, while the font is written at the release.
void WPREVIEW::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  ShowStatusKey(StatusKey());
  // The modifiers held now, also when the move message lacks them.
  flags |= GetModifiers() & (kCommandBit | kShiftBit | kOptionBit);
  if (!dragging) return;
  if (tableDrag || dragKind == kDragGuide || dragKind == kDragMetricLine) {
    MoveGuideOrTable(x, y);
    lastX = x, lastY = y;
    return;
  }
  if (panning) {
    // The content follows the hand: a pointer moving from 100 to 90 scrolls by 10. An axis without
    // a scroll bar stays still.
    ScrollBy(hScrollShown ? panX - x : 0, vScrollShown ? panY - y : 0);
    panX = x, panY = y;
    return;
  }
  // The first move out of the dead zone sets pressX to -200, and coming back to the start does not
  // undo it. pressY is left alone, since the vertical glyph drag still measures from it.
  if (!Moved() && (std::abs(x - pressX) >= kDeadZone || std::abs(y - pressY) >= kDeadZone)) pressX = -200;
  if (current < 0 || current >= itemCount) return;
  PREVIEWRUNITEM& it = items[size_t(current)];
  switch (dragKind) {
    case kDragText: {
      const int32_t before = CaretPosition(), trailing = caretTrailing;
      int32_t part = kPartNone;
      const int32_t index = HitTestPart(x, y, &part, true);
      // The caret changes only when the hit gives a new position. Otherwise the side is restored,
      // because HitTestPart has already overwritten it.
      if (index >= 0 && index + caretTrailing != before) {
        const int32_t now = caretTrailing;
        SelectItem(index, 4);
        caretTrailing = now;
        ExtendSelection(before, true);
      } else {
        caretTrailing = trailing;
      }
      break;
    }
    case kDragLeft: {
      // The drawing offset takes the opposite of the line's movement, so left plus storedDx stays
      // the same while the line moves.
      it.storedDx -= x - it.left;
      it.left = x;
      // Measured from the copy made at the press, so rounding does not add up over many moves. A
      // line dragged 20 units to the left adds 20 to both the sidebearing and the width.
      const int32_t d = viewMap.ToFontX(dragItem.left) - viewMap.ToFontX(x);
      if (dragItem.leftSidebearing != kNoSidebearing) it.leftSidebearing = dragItem.leftSidebearing + d;
      it.advance = dragItem.advance + d;
      Notify(1);
      break;
    }
    case kDragRight: {
      it.right = x;
      int32_t w = viewMap.ToFontX(x) - viewMap.ToFontX(it.left);
      const int32_t grid = AfxGetOptionsOrDefaults().EditGridX;
      // Command rounds the width to the grid. With a grid of 10, a width of 523 becomes 520. The
      // sign is taken off first, so negative widths round the same way as positive ones.
      if ((flags & kCommandBit) && grid != 0) {
        const int32_t g = std::abs(grid);
        w = (w < 0 ? -1 : 1) * RoundPixel(std::abs(w) / double(g)) * g;
      }
      // Must come before the advance is overwritten: the right sidebearing changes by the
      // difference between the new and the old width.
      if (it.rightSidebearing != kNoSidebearing) it.rightSidebearing += w - it.advance;
      it.advance = w;
      Notify(2);
      break;
    }
    case kDragKerning:
      if (Moved()) MoveKerning(flags, x);
      break;
    case kDragGlyph:
    case kDragGlyphVertical:
      if (!Moved()) break;
      if (dragKind == kDragGlyph) {
        const int32_t offset = (x - grabOffsetX) - dragItem.left;
        // dragDx holds the whole offset so far, so each move adds only what is new since the last
        // one.
        const int32_t step = offset - dragDx;
        dragDx = offset;
        const int32_t f = RoundPixel(step / viewMap.scaleX);
        it.storedDx += step;
        if (it.leftSidebearing != kNoSidebearing) it.leftSidebearing += f;
        // With Option the width grows with the left sidebearing; without it the right one gives
        // way and the width stays. A shift of 5 units is then +5 on the left and -5 on the right.
        if (flags & kOptionBit) {
          it.advance += f;
          it.right += step;
        } else if (it.rightSidebearing != kNoSidebearing) {
          it.rightSidebearing -= f;
        }
      } else {
        // A vertical drag is kept in pixels and turned into font units only at the release.
        const int32_t offset = y - pressY;
        const int32_t step = offset - dragDy;
        dragDy = offset;
        it.storedDy += step;
      }
      Notify(3);
      break;
    default:
      break;
  }
  // Set after the switch, because fine kerning compares x with the previous position to find the
  // direction.
  lastX = x;
  lastY = y;
  Invalidate();
}

// Changes the pair's kerning in the view only, in the item and in its slot together, then moves
// the next glyph along.
void WPREVIEW::MoveKerning(uint32_t flags, int32_t x) {
  PREVIEWRUNITEM& it = items[size_t(current)];
  PREVIEWGLYPHSLOT& slot = slots[size_t(current)];
  const bool fine = (flags & kOptionBit) != 0;
  int32_t change = 0;
  if (fine) {
    // With Option each move message counts for one unit, however far the pointer went; only its
    // direction matters.
    change = x > lastX ? 1 : x < lastX ? -1 : 0;
    if (rightToLeft) change = -change;
  } else {
    const int32_t handle = x - grabOffsetX;
    // The kerning is the gap in font units between the left glyph's edge and the handle, mirrored
    // for right-to-left text. With the edge at 500 and the handle at 480 it is -20; if it was -15,
    // the change is -5.
    const int32_t kern = rightToLeft ? viewMap.ToFontX(it.left) - viewMap.ToFontX(handle)
                                     : viewMap.ToFontX(handle) - viewMap.ToFontX(it.right);
    change = kern - it.xAdjust;
  }
  // A value outside 16 bits is refused: the kerning stays.
  if (change == 0 || !Fits16(int64_t(it.xAdjust) + change)) return;
  it.xAdjust += change;
  // kNoPair is a marker and not a number to add to, so it becomes 0 before the change is applied.
  if (slot.kern == kNoPair) slot.kern = 0;
  if (slot.pairKern == kNoPair) slot.pairKern = 0;
  slot.kern += change;
  slot.pairKern += change;
  // The next glyph follows the handle until the release lays the line out.
  if (current + 1 < itemCount) {
    PREVIEWRUNITEM& next = items[size_t(current + 1)];
    const int32_t handle = KerningHandleX();
    const int32_t move = rightToLeft ? handle - next.right : handle - next.left;
    if (rightToLeft) next.storedDx += move;
    next.left += move;
    next.right += move;
  }
  Notify(4);
}

// Writes the dragged values into the font, then rebuilds the items from it, so a refused change
// disappears from the view as well.
void WPREVIEW::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!dragging) return;
  ReleaseCapture();
  dragging = 0;
  if (tableDrag || dragKind == kDragGuide || dragKind == kDragMetricLine) {
    ReleaseGuideOrTable(x, y);
    return;
  }
  if (panning) {
    panning = 0;
    return;
  }
  const int32_t kind = dragKind;
  // Text drags only select, so they end here without touching the font.
  if (mode == 3 || current < 0 || !ItemHasGlyph(current)) {
    dragKind = kDragNone;
    dragDx = dragDy = 0;
    return;
  }
  // Command at the release: every master.
  const bool allLayers = ((flags | GetModifiers()) & kCommandBit) != 0;
  // Kerning and whole-glyph drags are stored only after real movement, so a plain click changes
  // nothing. The two sidebearing lines are stored without that test.
  if (kind == kDragKerning) {
    if (Moved()) StoreKerning(allLayers);
  } else if (kind == kDragLeft || kind == kDragRight ||
             ((kind == kDragGlyph || kind == kDragGlyphVertical) && Moved())) {
    StoreMetrics(allLayers);
  }
  // Cleared only now, because StoreMetrics still chooses its branch by dragKind.
  dragKind = kDragNone;
  dragDx = dragDy = 0;
  Rebuild();
  Layout();
  Invalidate();
}

// Turns the difference between dragItem and the live item into a change of the font, for the shown
// master or for all of them.
void WPREVIEW::StoreMetrics(bool allLayers) {
  const PREVIEWRUNITEM& it = items[size_t(current)];
  const int32_t g = it.glyph;
  GLYPH* glyph = font->GetGlyph(g);
  if (!glyph) return;
  // With 3 masters and Command the loops run from 0 to 2; otherwise both ends are the current
  // layer and they run once.
  const int32_t first = allLayers ? 0 : layer, last = allLayers ? glyph->layers - 1 : layer;
  GLYPHGROUP group(font);
  FONTRUNCHANGES changes(font);
  switch (dragKind) {
    case kDragLeft: {
      const int32_t d = viewMap.ToFontX(dragItem.left) - viewMap.ToFontX(it.left);
      // All masters are checked before the first is changed. With a single loop, a refusal at the
      // second master would leave the first already altered.
      for (int32_t l = first; l <= last; ++l) {
        const int32_t width = PackedX(glyph->GetAdvance(l, nullptr));
        if (!Fits16(int64_t(width) + d)) return;  // refused: the glyph stays
      }
      // Only the first master passes 0 as the undo kind, the rest pass -1, so the change to all
      // masters is undone in one step.
      for (int32_t l = first; l <= last; ++l)
        NudgeGlyphMetrics(font, l, g, d, 0, true, false, false, l == first ? 0 : -1, changes);
      break;
    }
    case kDragRight: {
      if (!Fits16(it.advance)) return;
      GLYPHCHANGE change(font, g, 0);
      glyph->ClearTrueTypeData();
      // Each chosen master gets the same new width, not the same difference. Its vertical advance
      // is read back and kept.
      for (int32_t l = first; l <= last; ++l) glyph->SetAdvance(l, it.advance, PackedY(glyph->GetAdvance(l, nullptr)));
      break;
    }
    case kDragGlyph: {
      if (it.leftSidebearing == kNoSidebearing || dragItem.leftSidebearing == kNoSidebearing) return;
      // The shift comes from the sidebearings in font units, as the view showed them, and not from
      // the pixels of the drag.
      const int32_t f = it.leftSidebearing - dragItem.leftSidebearing;
      // Whether Option moved the width during the drag is read from the result, so it does not
      // matter if the key is still down at the release.
      const bool withWidth = it.advance != dragItem.advance;
      for (int32_t l = first; l <= last; ++l)
        if (withWidth && !Fits16(int64_t(PackedX(glyph->GetAdvance(l, nullptr))) + f)) return;
      for (int32_t l = first; l <= last; ++l)
        NudgeGlyphMetrics(font, l, g, f, 0, withWidth, false, false, l == first ? 0 : -1, changes);
      break;
    }
    case kDragGlyphVertical: {
      const int32_t dy = RoundPixel(dragDy / viewMap.scaleY);
      for (int32_t l = first; l <= last; ++l)
        NudgeGlyphMetrics(font, l, g, 0, dy, false, false, false, l == first ? 0 : -1, changes);
      break;
    }
    default:
      break;
  }
}

void WPREVIEW::StoreKerning(bool allLayers) {
  // The dragged value is taken from the item, which still holds it; only the two slot fields go
  // back to their earlier state.
  const int32_t value = items[size_t(current)].xAdjust;
  // The slots carry the dragged value: the rules find the pair from the
  // kerning as the font has it.
  slots[size_t(current)].kern = dragKernBefore;
  slots[size_t(current)].pairKern = dragPairKernBefore;
  if (WriteKerning(value, kUndoMarked, allLayers)) Notify(8);
}

// The rebuild replaces the dragged values in the items and slots with those of the font, and no
// undo step is made.
void WPREVIEW::EndKerningDragWithoutChange() {
  ReleaseCapture();
  dragging = 0;
  dragKind = kDragNone;
  // Nothing was written: the line is laid out from the font again.
  Rebuild();
  Layout();
  Notify(4);
  Invalidate();
}

// Command-click edits only the text of the line; another click opens a menu of the classes.
void WPREVIEW::OnClassMark(uint32_t flags, int32_t x, int32_t y, bool left) {
  if (!font || !owner_ || current < 0) return;
  const EXARRAY<int>& members = left ? classes.memberOfCurrent : classes.memberOfNext;
  // Command-click in Kerning mode: the key glyph of the first class that
  // references the glyph takes its place.
  if ((flags & kCommandBit) && mode == 2) {
    if (members.count == 0 || members.data[0] < 0 || members.data[0] >= font->classes.count) return;
    char keyName[128] = {};
    FONT::GetClassKeyGlyphName(keyName, int(sizeof keyName), font->classes.data[members.data[0]]);
    int key = -1;
    // A class without a key glyph, or with one whose name the font lacks, leaves the line as it
    // is.
    if (!keyName[0] || !font->FindGlyphByName(keyName, &key, 1) || key < 0) return;
    const int32_t at = left ? current : current + 1;
    if (at >= itemCount) return;
    // The index is kept so that the same pair is current again after the text has been replaced.
    const int32_t keep = current;
    SetText(ReplaceLineItems(font, text, at, at, key));
    SelectItem(keep, 1);
    selFirst = selLast = -1;
    Notify(64);
    Notify(23);
    Invalidate();
    SendToMainWindow(kMsgSelectionChanged, 1, 0);
    return;
  }
  std::unique_ptr<AFXMenu> bar = BuildClassMarkMenu(left);
  WORKSPACE* ws = AfxGetWorkspace();
  if (!bar || !ws) return;
  // Registered in the workspace while it is open, so that its submenus
  // and their commands are found.
  const int32_t barID = bar->GetID();
  // The popup and the ID are read while bar still owns the menu; release() then hands it to the
  // workspace and leaves bar empty. There is always a front popup, because BuildClassMarkMenu
  // inserts it first.
  LMenu* top = bar->popups.front()->menu;
  ws->AddMenu(bar.release());
  // Point lists the vertical coordinate first, hence y before x.
  Point point{int16_t(y), int16_t(x)};
  ClientToScreen(&point);
  AFXContextualMenusMixIn menus;
  menus.ShowMenu(top, point, owner_->GetCommander(), true);
  ws->RemoveMenu(barID);
}

// Returns null when there is nothing to show, so the caller never opens an empty menu. The top
// popup lists the titles, and each title refers by its ID to a submenu held in the same bar.
std::unique_ptr<AFXMenu> WPREVIEW::BuildClassMarkMenu(bool left) const {
  // Only Kerning mode has a right mark: in Metrics mode the lists of the
  // next glyph hold the composites built on the current one, no classes.
  if (!font || current < 0 || (!left && mode != 2)) return nullptr;
  const EXARRAY<int>& keys = left ? classes.keyOfCurrent : classes.keyOfNext;
  const EXARRAY<int>& members = left ? classes.memberOfCurrent : classes.memberOfNext;
  auto label = [](const char* key) { return vx::BundleCopyLocalizedString(key, key); };
  auto bar = std::make_unique<AFXMenu>(left ? 30100 : 3100);
  AFXPopup* top = AFXPopup::Create(int16_t(left ? 30000 : 3000), "", false);
  bar->InsertPopup(top, -1);
  const int32_t base = left ? 7000 : 6000;
  auto addClasses = [&](int16_t id, const char* title, const EXARRAY<int>& list) {
    AFXPopup* sub = AFXPopup::Create(id, label(title), true);
    for (int i = 0; i < list.count; ++i) {
      const int32_t c = list.data[i];
      // Command IDs are the base plus the class index, 6000 for the right mark and 7000 for the
      // left. Index 1000 on the right would give 7000, the left mark's first command, so the lists
      // end at 999.
      if (c < 0 || c >= font->classes.count || c > 999) continue;
      char name[128] = {};
      FONT::GetClassName(name, int(sizeof name), font->classes.data[c]);
      sub->AppendItem(name, uint32_t(base + c), 0, -1, true);
    }
    // An empty submenu has not been given to the bar yet, so it is deleted here and its title is
    // left out.
    if (sub->itemCount == 0) {
      delete sub;
      return;
    }
    bar->InsertPopup(sub, -1);
    top->AppendItem(label(title), 0, id, -1, true);
  };
  // In Metrics mode keyOfNext holds composites, so it only decides whether copying to them is
  // offered and is never listed as classes.
  if (left && mode == 1) {
    if (classes.keyOfNext.count > 0)
      top->AppendItem(label("IDSD_MENU_COPY_TO_COMPOSITES"), ID_METRICS_COPYTOCOMPOSITES, 0, -1, true);
    addClasses(3001, "IDSD_MENU_COPY_TO_THE_CLASS", keys);
  } else {
    addClasses(3001, "IDSD_MENU_KEY_GLYPH_IN_CLASS", keys);
  }
  addClasses(3002, "IDSD_MENU_REFERENCED_IN_CLASS", members);
  if (top->itemCount == 0) return nullptr;
  return bar;
}

void WPREVIEW::OnContextClick(int32_t x, int32_t y) {
  // A right press ends a value edit without keeping it.
  if (EditingValue()) valueEdit->Cancel();
  SetFocus();
  if (dragging && dragKind == kDragKerning) {
    // The drag ends and the pair keeps the value it had before it.
    EndKerningDragWithoutChange();
    return;
  }
  // The guide's index is checked against the list again before the old value is written, as it
  // must still name an existing guide.
  if (dragging && font && dragGuide >= 0 &&
      (dragKind == kDragMetricLine ||
       (dragKind == kDragGuide && font->guides && dragGuide < font->guides->Guides(1)->count))) {
    // The guide or line goes back where it was.
    SetDraggedValue(guideBefore);
    ReleaseCapture();
    dragging = 0;
    // Runs after the old value has been put back, so the usual end of the drag finds the guide at
    // its former place.
    ReleaseGuideOrTable(x, y);
    return;
  }
  // Other drags go on undisturbed, and no menu opens in the middle of one.
  if (dragging || AFXHost::GetCapture()) return;
  // The workspace's context menu of the mode (frame mode has none), its
  // commands for the metrics window.
  const int32_t menuID = mode == 0   ? IDR_CONTEXT_PREVIEW
                         : mode == 1 ? IDR_CONTEXT_METRICS
                         : mode == 2 ? IDR_CONTEXT_KERNING
                         : mode == 3 ? IDR_CONTEXT_TEXT
                                     : 0;
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws && menuID ? ws->FindMenu(menuID) : nullptr;
  AFXPopup* popup = menu && menu->GetCount() > 0 ? menu->GetPopup(0, true) : nullptr;
  if (!popup || !owner_) return;
  Point point{int16_t(y), int16_t(x)};
  ClientToScreen(&point);
  // The mode's event macros follow the menu's own items while it is open.
  const int32_t added = AppendMacroItems(popup);
  AFXContextualMenusMixIn menus;
  menus.ShowMenu(popup->menu, point, owner_->GetCommander(), true);
  // The popup belongs to the workspace and is used again, so the added items are taken off from
  // the end. Positions count from 1, which makes itemCount the last item.
  for (int32_t k = 0; k < added && popup->itemCount > 0; ++k) popup->DeleteItem(popup->itemCount);
}

// The mode is the index into both tables. Outside 0 to 3 the result is false and the outputs are
// not written.
bool ModeMacroCommands(int32_t mode, int32_t* key, int32_t* base) {
  static constexpr int32_t kKeys[] = {800, 200, 700, 750}, kBases[] = {11800, 11200, 11700, 11750};
  if (mode < 0 || mode > 3) return false;
  *key = kKeys[mode];
  *base = kBases[mode];
  return true;
}

// The reverse of AppendMacroItems: the command minus the mode's base is the number of the macro
// among those with the mode's key. In mode 1, command 11203 is number 3 under key 200. Commands
// outside the macro range give -1.
int32_t ModeMacroRecord(int32_t mode, uint32_t command) {
  int32_t key = 0, base = 0;
  if (!ModeMacroCommands(mode, &key, &base) || command < kFirstMacroCommand || command > kLastMacroCommand) return -1;
  return FindNthRecordWithKey(AfxGetMacroTable(), key, int32_t(command) - base);
}

// Returns how many items were added, with the separator counted: two macros give 3. The caller
// removes exactly that many.
int32_t WPREVIEW::AppendMacroItems(AFXPopup* popup) const {
  int32_t key = 0, base = 0, added = 0;
  const EventMacroTable* table = AfxGetMacroTable();
  if (!popup || !table || !ModeMacroCommands(mode, &key, &base)) return 0;
  for (int32_t n = 0; uint32_t(base + n) <= kLastMacroCommand; ++n) {
    const int32_t record = FindNthRecordWithKey(table, key, n);
    if (record < 0) break;
    // The separator waits for the first macro, so a mode without macros leaves the menu unchanged.
    if (added == 0) {
      popup->AppendSeparator(-1);
      ++added;
    }
    popup->AppendItem(table->records[size_t(record)]->title, uint32_t(base + n), 0, -1, true);
    ++added;
  }
  return added;
}

void WPREVIEW::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  if (!AfxGetOptionsOrDefaults().ChartDoubleClick) return;
  int32_t part = kPartNone;
  const int32_t index = HitTestPart(x, y, &part, false);
  if (index < 0 || part != kPartGlyph) return;
  if (mode == 3) {
    // The run of glyphs around the clicked one, up to the items without a
    // glyph (a line break, an unknown character, .notdef).
    int32_t first = index, last = index;
    while (first > 0 && items[size_t(first - 1)].glyph > 0) --first;
    while (last < itemCount - 1 && items[size_t(last)].glyph > 0) ++last;
    caretTrailing = 1;
    selFirst = first;
    selLast = last + 1;
    SelectItem(last, 4);
    Invalidate();
    return;
  }
  // Option suppresses the opening of the glyph window.
  if (!(flags & kOptionBit) && owner_) owner_->SendMessage(kMsgOpenGlyphWindow, WPARAM(items[size_t(index)].glyph), 0);
}

LRESULT WPREVIEW::OnMouseWheel(WPARAM wParam) {
  const uint32_t modifiers = uint32_t(wParam) & 0xFFFF;
  // The high half is signed: a negative value is a turn the other way, not a large positive one.
  const int16_t delta = int16_t(uint32_t(wParam) >> 16);
  if (modifiers & kCommandBit) {
    if (owner_) owner_->SendMessage(kMsgCommand | (delta >= 0 ? ID_AB_PREV : ID_AB_NEXT), 0, 0);
    return 1;
  }
  // Option turns the wheel into a kerning control while a pair is current. A turn with delta of
  // zero or more lowers the value, by 1 or by the Shift step.
  if (IsOptionDown() && mode == 2 && current >= 0) {
    if (!ItemHasGlyph(current)) return 0;
    const int32_t step = (modifiers & kShiftBit) ? AfxGetOptionsOrDefaults().Shift10 : 1;
    ChangeMetric(delta >= 0 ? -step : step, 0, false, kUndoMarked);
    return 1;
  }
  // A page back or forward, sideways with Shift.
  OnScroll(!(modifiers & kShiftBit), delta >= 0 ? 2 : 3, 0);
  return 1;
}

// Used by the arrow keys and the wheel. It writes to the font first and then rebuilds the line
// from it, so the items never hold a value the font lacks.
void WPREVIEW::ChangeMetric(int32_t dx, int32_t dy, bool widthToo, int32_t undoKind, bool centred) {
  if (!ItemHasGlyph(current)) return;
  const int32_t g = items[size_t(current)].glyph;
  // Counts up while the font is being written and down again on every way out, early returns
  // included. As it is declared before the group, it is destroyed after it, so the count is still
  // raised when the group ends.
  struct Writing {
    int32_t& depth;
    explicit Writing(int32_t& d) : depth(d) { ++depth; }
    ~Writing() { --depth; }
  } writing(writingChange);
  GLYPHGROUP group(font);
  if (mode == 1) {
    FONTRUNCHANGES changes(font);
    GLYPH* glyph = font->GetGlyph(g);
    const bool option = IsOptionDown();
    // The width is checked only when the change would touch it, and before anything is written.
    if ((widthToo || option || centred) && !Fits16(int64_t(PackedX(glyph->GetAdvance(layer, nullptr))) + dx)) return;
    NudgeGlyphMetrics(font, layer, g, dx, dy, widthToo, option, centred, undoKind, changes);
  } else if (mode == 2 && dx != 0 && current + 1 < itemCount) {
    // The sum is made in 64 bits. WriteKerning refuses values outside 16 bits, and the line is
    // then not laid out again.
    if (!WriteKerning(int32_t(int64_t(items[size_t(current)].xAdjust) + dx), undoKind)) return;
  }
  Rebuild();
  Layout();
  Invalidate();
  Notify(3);
}

// The kerning rules decide which pairs must change to give the wanted value; this only records and
// applies their edits. False means that nothing was written.
bool WPREVIEW::WriteKerning(int32_t value, int32_t undoKind, bool allLayers) {
  if (!ItemHasGlyph(current) || !ItemHasGlyph(current + 1) || !Fits16(value)) return false;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const std::vector<KERNINGEDIT> edits =
      rules.KerningChange(font, slots.data(), slotCount, current, value, layer, allLayers, DEPENDMODE(dependMode),
                          o.PreviewKeepExceptions != 0, useClassKerning != 0);
  if (edits.empty()) return false;
  // One step over the glyphs the edits change, recorded before any change.
  GLYPHGROUP group(font);
  // Undo is recorded per left glyph, and several edits can share one. Edits with left glyphs 5, 5
  // and 9 give the list 5, 9, so each is opened once.
  std::vector<int> lefts;
  for (const KERNINGEDIT& e : edits)
    if (std::find(lefts.begin(), lefts.end(), e.left) == lefts.end()) lefts.push_back(e.left);
  // A negative kind records nothing, which lets the repeats of a held key fall into the step its
  // first change opened.
  for (int left : lefts)
    if (undoKind >= 0) GLYPHCHANGE::Begin(font, left, uint16_t(undoKind));
  ApplyKerningEdits(font, edits, o);
  for (int left : lefts) GLYPHCHANGE::End(font, left);
  Notify(4);
  return true;
}

// ---- Glyphs dragged in -------------------------------------------------------------------------

int32_t WPREVIEW::HitTestTextCaret(int32_t x, int32_t y, int32_t* trailing) {
  // The Text-mode hit test is borrowed for the other modes by switching mode for one call. Both
  // members must be restored, or a mere hover would move the caret and change the mode.
  const int32_t keepMode = mode, keepTrailing = caretTrailing;
  mode = 3;
  int32_t part = kPartNone;
  const int32_t index = HitTestPart(x, y, &part, false);
  *trailing = caretTrailing;
  mode = keepMode;
  caretTrailing = keepTrailing;
  // Only a hit on a glyph gives a place to drop; other parts give -1.
  return part == kPartGlyph ? index : -1;
}

// Marks the old place for redrawing, then the new one. With Command or Shift held there is no
// place between glyphs, so hoverItem stays -1 and no caret appears.
void WPREVIEW::SetHoverPlace(int32_t x, int32_t y) {
  InvalidateHoverCaret();
  hoverItem = -1;
  hoverTrailing = 0;
  if (!IsCommandKeyDown() && !IsShiftKeyDown()) hoverItem = HitTestTextCaret(x, y, &hoverTrailing);
  InvalidateHoverCaret();
}

void WPREVIEW::OnDragEnter() {
  if (owner_) owner_->SendMessage(kMsgDragEnter, 0, 0);
  Point mouse;
  GetCursorPos(&mouse);
  ScreenToClient(&mouse);
  // Must be set before SetHoverPlace, since InvalidateHoverCaret does nothing while the caret is
  // hidden.
  hoverShown = 1;
  SetHoverPlace(mouse.h, mouse.v);
}

void WPREVIEW::OnDragOver(int32_t x, int32_t y) {
  hoverShown = 1;
  SetHoverPlace(x, y);
}

void WPREVIEW::OnDragLeave() {
  // The caret's area is marked while hoverShown is still set; the other way round the old caret
  // would remain on the screen.
  InvalidateHoverCaret();
  hoverShown = 0;
}

void WPREVIEW::InvalidateHoverCaret() {
  if (!hoverShown || hoverItem < 0 || hoverItem >= itemCount || !GetPane()) return;
  const PREVIEWRUNITEM& it = items[size_t(hoverItem)];
  const int32_t x = hoverTrailing ? it.right : it.left;
  // The strip runs from x - 1 to x + 3, a pixel wider on each side than the caret drawn.
  const Rect strip{int16_t(it.lineTop), int16_t(x - 1), int16_t(it.lineBottom), int16_t(x + 3)};
  InvalidateClientArea(strip);
}

void WPREVIEW::DrawHoverCaret(AFXDC& dc) {
  if (!hoverShown || hoverItem < 0 || hoverItem >= itemCount) return;
  const PREVIEWRUNITEM& it = items[size_t(hoverItem)];
  // The same choice of edge as in InvalidateHoverCaret; the two must agree, or the redrawn strip
  // would miss the caret.
  const int32_t x = hoverTrailing ? it.right : it.left;
  dc.FillRectGray(LONGRECT(x, it.lineTop, x + 2, it.lineBottom));
}
