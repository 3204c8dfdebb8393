// The list control's interactive side: the selector's click, Shift,
// Command and marquee rules, selection moved by keys, wheel scrolling and
// commands, a click's way through the owner's messages, check-box
// tracking, in-place editing of cell texts and tips for cut-off cells.
#include <algorithm>
#include <cstring>

#include "controls/lists/list_ctrl.h"
#include "controls/text/te32k_view.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/qd/text_layout.h"
#include "platform/text_encoding.h"

namespace {

// A tick is a sixtieth of a second, so this is half a second. The test in ClickCountFor is strict:
// clicks 29 ticks apart count together, clicks 30 apart do not.
constexpr UInt32 kDoubleClickTicks = 30;

// Rectangles that merely share an edge do not meet. A band of zero width still meets a cell it
// lies inside: left and right both 5 against 0 to 10 passes both horizontal tests.
bool RectsMeet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool PointIn(const Rect& r, Point p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// An event without a Mac event record counts as a click with no keys held.
uint32_t Modifiers(const SMouseDownEvent& event) { return event.macEvent ? event.macEvent->modifiers : 0; }

}  // namespace

// Selector -------------------------------------------------------------------

LCLCSelector::LCLCSelector(LCustomListCtrl* list) : LTableSelector(list), list_(list) {}

// Selection belongs to whole rows, so the column is ignored. A row the storage does not have
// counts as unselected.
bool LCLCSelector::CellIsSelected(const STableCell& cell) const {
  const LCLC_RowData* row = list_->GetListStorage()->Row(cell.row);
  return row && (row->state & kLCLCSelected);
}

// Rows are numbered from 1, which leaves 0 free to mean that nothing is selected.
TableIndexT LCLCSelector::GetFirstSelectedRow() const {
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  for (TableIndexT r = 1; r <= rows; ++r)
    if (list_->GetListStorage()->Row(r)->state & kLCLCSelected) return r;
  return 0;
}

STableCell LCLCSelector::GetFirstSelectedCell() const {
  const TableIndexT row = GetFirstSelectedRow();
  return row ? STableCell(row, 1) : STableCell();
}

// In a single-selection list the other rows are cleared before this one is set, and
// SelectionChanged runs once for the whole exchange.
void LCLCSelector::SelectCell(const STableCell& cell) {
  if (!list_->IsValidRow(cell.row) || CellIsSelected(cell)) return;
  if (list_->IsSingleSelection()) {
    TableIndexT rows = 0, cols = 0;
    list_->GetTableSize(rows, cols);
    for (TableIndexT r = 1; r <= rows; ++r)
      if (r != cell.row) list_->SetRowSelected(r, false);
  }
  list_->SetRowSelected(cell.row, true);
  list_->SelectionChanged();
}

void LCLCSelector::SelectAllCells() {
  if (list_->IsSingleSelection()) return;
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  bool changed = false;
  // SetRowSelected must stand left of the ||. The other way round, the first row that changed
  // would short-circuit the call for all rows after it.
  for (TableIndexT r = 1; r <= rows; ++r) changed = list_->SetRowSelected(r, true) || changed;
  if (changed) list_->SelectionChanged();
}

void LCLCSelector::UnselectCell(const STableCell& cell) {
  if (list_->SetRowSelected(cell.row, false)) list_->SelectionChanged();
}

void LCLCSelector::UnselectAllCells() {
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  bool changed = false;
  for (TableIndexT r = 1; r <= rows; ++r) changed = list_->SetRowSelected(r, false) || changed;
  if (changed) list_->SelectionChanged();
}

// The ends may come in either order and are clamped to the table: a 5 and b 2 in a list of 3 rows
// give 2 to 3. With extend, rows outside the range keep their state; without it they are
// deselected.
void LCLCSelector::SelectRange(TableIndexT a, TableIndexT b, bool extend) {
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  const TableIndexT lo = std::max<TableIndexT>(1, std::min(a, b));
  const TableIndexT hi = std::min(std::max(a, b), rows);
  bool changed = false;
  for (TableIndexT r = 1; r <= rows; ++r) {
    const bool inside = r >= lo && r <= hi;
    if (inside || !extend) changed = list_->SetRowSelected(r, inside) || changed;
  }
  if (changed) list_->SelectionChanged();
}

void LCLCSelector::ClickSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) {
  const uint32_t modifiers = Modifiers(mouseDown);
  const bool selected = CellIsSelected(cell);
  if (list_->IsSingleSelection()) {
    // A plain click on the selected row leaves it selected; Command or Shift is needed to empty a
    // single selection.
    if (!selected)
      SelectCell(cell);
    else if (modifiers & (kLCLCCmdKey | kLCLCShiftKey))
      UnselectCell(cell);
    return;
  }
  // Command toggles one row and leaves the rest alone. Deselecting also drops the anchor, so a
  // following Shift click has no range to extend; selecting leaves the anchor where it was.
  if (modifiers & kLCLCCmdKey) {
    if (selected) {
      UnselectCell(cell);
      anchor_ = STableCell();
    } else {
      if (list_->SetRowSelected(cell.row, true)) list_->SelectionChanged();
    }
    return;
  }
  // The anchor stays put, so repeated Shift clicks all measure from the same row. They only add:
  // with the anchor at 3, a Shift click on 6 and then on 4 leaves 3 to 6 selected.
  if ((modifiers & kLCLCShiftKey) && !anchor_.IsNullCell()) {
    SelectRange(anchor_.row, cell.row, true);
    return;
  }
  // Shift without an anchor leaves a selected row as it is. On an unselected row it acts like a
  // plain click, which makes the row the sole selection and the new anchor.
  if ((modifiers & kLCLCShiftKey) && selected) return;
  SelectRange(cell.row, cell.row, false);
  anchor_ = cell;
}

// A marquee needs the button still held and Command up. A press already released, or one with
// Command, is settled as a click, and that path is the one that sets the anchor.
void LCLCSelector::DragSelect(const STableCell& cell, const SMouseDownEvent& mouseDown) {
  if (!(Modifiers(mouseDown) & kLCLCCmdKey) && StillDown())
    RunMarquee(mouseDown);
  else
    ClickSelect(cell, mouseDown);
}

void LCLCSelector::RunMarquee(const SMouseDownEvent& mouseDown) {
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  // snapshot_ marks the rows the marquee must leave alone and is filled just for Shift. changes_
  // carries the rows to flip from CheckSelectionChanged to UpdateSelection. Both count from 0, so
  // row 1 is bit 0.
  snapshot_.Init(int32_t(rows));
  changes_.Init(int32_t(rows));
  if (Modifiers(mouseDown) & kLCLCShiftKey)
    for (TableIndexT r = 1; r <= rows; ++r) snapshot_.Set(int32_t(r) - 1, CellIsSelected(STableCell(r, 1)));
  try {
    // A resting mouse is reported every 4 ticks, so the list scrolls on.
    CAutoScrollMarqueeTask task(*this, mouseDown, 4);
    task.Run();
  } catch (...) {
    // The selection keeps what the last update set.
  }
}

// Compares each row's state with what the band asks for and marks the differences in changes_,
// without touching the selection. UpdateSelection applies the marks afterwards.
bool LCLCSelector::CheckSelectionChanged(const LMarqueeTask& task, const Rect&, const Rect& newRect) {
  (void)task;
  TableIndexT rows = 0, cols = 0;
  list_->GetTableSize(rows, cols);
  // The row count is read afresh on each pass, so both bit sets follow a list that grows or
  // shrinks during the drag.
  changes_.Resize(int32_t(rows), true);
  changes_.Clear();
  snapshot_.Resize(int32_t(rows), true);
  Rect frame;
  list_->CalcPortFrameRect(frame);
  bool any = false;
  for (TableIndexT r = 1; r <= rows; ++r) {
    // Rows selected before a Shift marquee are skipped, so the band can neither deselect them on
    // entering nor on leaving.
    if (snapshot_.Get(int32_t(r) - 1)) continue;
    Rect cellRect;
    list_->GetLocalCellRect(STableCell(r, 1), cellRect);
    LCLC_CellLayout layout;
    bool inside = false;
    if (list_->LayOutCell(STableCell(r, 1), cellRect, true, layout)) {
      Rect text = layout.text;
      // In report view a row is hit anywhere across the frame's width. In the other views the band
      // has to touch the text or the image itself.
      if (list_->ViewKind() == kLCLCReportView) {
        text.left = frame.left;
        text.right = frame.right;
      }
      inside = RectsMeet(newRect, text) || (layout.images && RectsMeet(newRect, layout.image));
    }
    if (inside != CellIsSelected(STableCell(r, 1))) {
      changes_.Set(int32_t(r) - 1, true);
      any = true;
    }
  }
  // The corner opposite the start point is the one following the mouse. With the start at v 100, a
  // band from 100 to 180 gives 180, and a band from 40 to 100 gives 40. Point takes v first, then
  // h.
  const Point corner{newRect.top == task.GetStartPoint().v ? newRect.bottom : newRect.top,
                     newRect.left == task.GetStartPoint().h ? newRect.right : newRect.left};
  // A corner outside the frame asks for an update even when no row changes; otherwise scrolling
  // would stop as soon as the band crossed empty space.
  return any || !PointIn(frame, corner);
}

void LCLCSelector::UpdateSelection(const LMarqueeTask& task, const Rect&, const Rect& newRect) {
  // A band reaching past the top or bottom scrolls the list a row that
  // way; the task reports a resting mouse again, so it scrolls on.
  Rect frame;
  list_->CalcPortFrameRect(frame);
  const int16_t far = newRect.top == task.GetStartPoint().v ? newRect.bottom : newRect.top;
  const int32_t row = list_->GetRowHeight(1);
  if (far < frame.top)
    list_->ScrollPinnedImageBy(0, -row, true);
  else if (far > frame.bottom)
    list_->ScrollPinnedImageBy(0, row, true);
  bool changed = false;
  for (int32_t r = 1; r <= changes_.GetCount(); ++r) {
    if (!changes_.Get(r - 1)) continue;
    // The mark is used up before the flip. A mark means that the state differs from the wanted
    // one, so applying it twice would undo it.
    changes_.Set(r - 1, false);
    changed = list_->SetRowSelected(r, !CellIsSelected(STableCell(r, 1))) || changed;
  }
  if (changed) list_->SelectionChanged();
  // Draws at once, because the tracking loop does not return to the event loop between updates.
  list_->UpdatePort();
}

void LCLCSelector::FocusMarqueeArea() {
  list_->FocusDraw();
  list_->ApplyTraits();
}

const LPane* LCLCSelector::GetTargetPane() const { return list_; }

// Clicks ---------------------------------------------------------------------

void LCustomListCtrl::Click(SMouseDownEvent& event) {
  // A click in the open edit field is the field's own.
  Rect field;
  const bool inField = editing_ && editField_ && editField_->IsVisible() && editField_->CalcPortFrameRect(field) &&
                       PointIn(field, event.wherePort);
  // Switching the target away from the open field would make it commit and close, so a click
  // inside it must leave the target alone.
  if (!inField && !IsTarget()) LCommander::SwitchTarget(this);
  const bool delay = event.delaySelect;
  // Delayed selection is turned off just for the inherited handling; the caller's event gets its
  // own setting back.
  event.delaySelect = false;
  LTableView::Click(event);
  event.delaySelect = delay;
}

int32_t LCustomListCtrl::ClickCountFor(const STableCell& cell, const SMouseDownEvent& event) {
  const UInt32 when = event.macEvent ? event.macEvent->when : TickCount();
  // The gap is measured from the previous click, not the first of the series. The subtraction is
  // unsigned, so it stays right when the tick counter wraps past zero.
  if (clickCount_ > 0 && cell == lastClickCell_ && when - lastClickTicks_ < kDoubleClickTicks)
    ++clickCount_;
  else
    clickCount_ = 1;
  lastClickCell_ = cell;
  lastClickTicks_ = when;
  return clickCount_;
}

bool LCustomListCtrl::ClickSelect(const STableCell& cell, const SMouseDownEvent& event) {
  if (IsSingleSelection())
    selector_->ClickSelect(cell, event);
  else
    selector_->DragSelect(cell, event);
  return true;
}

void LCustomListCtrl::ClickSelf(const SMouseDownEvent& event) {
  // HandleClick has many early returns; keeping it separate makes the mouse-up message follow each
  // of them. The point is where the mouse is now, while the modifiers are those of the press.
  HandleClick(event);
  // The kit has no mouse-up of its own: the click's tracking is over here.
  Point mouse;
  GetGlobalMouse(&mouse);
  GlobalToPortPoint(mouse);
  LCLC_ClickRecord up;
  up.point = SPoint32{mouse.h, mouse.v};
  up.modifiers = Modifiers(event);
  up.clickCount = clickCount_;
  BroadcastMessage(msg_LCLCMouseUp, &up);
}

void LCustomListCtrl::HandleClick(const SMouseDownEvent& event) {
  // CloseEdit does not save. When Click has just taken the target from the field, the text was
  // already committed there and this call finds nothing open.
  CloseEdit();
  SPoint32 imagePt;
  PortToImagePoint(event.wherePort, imagePt);
  STableCell cell;
  const bool hit = GetCellHitBy(imagePt, cell);
  LCLC_ClickRecord click;
  click.point = SPoint32{event.wherePort.h, event.wherePort.v};
  click.modifiers = Modifiers(event);
  click.clickCount = ClickCountFor(hit ? cell : STableCell(), event);
  BroadcastMessage(msg_LCLCClick, &click);
  // A listener that sets handled ends the click here, before any selection, drag or edit.
  if (click.handled) return;
  if (hit) {
    // Only a press on an already selected row can start a drag; a press on an unselected row goes
    // on to select it. The row is reported from 0, so row 1 is sent as 0.
    if ((style_ & kLCLCReportDrags) && selector_->CellIsSelected(cell) && event.macEvent &&
        WaitMouseMoved(event.macEvent->where)) {
      LCLC_Notify drag;
      drag.w[3] = intptr_t(cell.row) - 1;
      drag.w[9] = reinterpret_cast<intptr_t>(&event);
      BroadcastMessage(msg_LCLCDragCell, &drag);
      return;
    }
    FocusDraw();
    ApplyTraits();
    Rect cellRect;
    GetLocalCellRect(cell, cellRect);
    LCLC_CellLayout drawing, fitted;
    LayOutCell(cell, cellRect, false, drawing);
    if (cell.col == 1 && (exStyle_ & kLCLCCheckBoxes) && ViewKind() != kLCLCIconView &&
        PointIn(drawing.check, event.wherePort)) {
      TrackCheckBox(cell.row, drawing.check);
      return;
    }
    LayOutCell(cell, cellRect, true, fitted);
    const bool onText = PointIn(fitted.text, event.wherePort);
    // The owner is asked once per click.
    const bool asked = onText && selector_->CellIsSelected(cell);
    // A click on the text of a selected row asks for an edit before touching the selection, and a
    // refusal falls through to an ordinary click. For an unselected row the selection comes first
    // and the question after it.
    if (asked && EditLabel(cell)) return;
    if (ClickSelect(cell, event)) {
      if (!(onText && !asked && EditLabel(cell))) ClickCell(cell, event);
    }
    return;
  }
  // A Shift marquee keeps the rows selected before it.
  if (ViewKind() == kLCLCReportView && !(click.modifiers & kLCLCShiftKey)) selector_->UnselectAllCells();
  if (IsSingleSelection()) return;
  selector_->RunMarquee(event);
}

void LCustomListCtrl::ClickCell(const STableCell& cell, const SMouseDownEvent&) {
  LCLC_Notify record;
  record.w[3] = intptr_t(cell.row) - 1;
  // A double click sends the single-click message on its first press and the double-click message
  // on its second. A third press in the series sends neither.
  if (clickCount_ == 1) BroadcastMessage(msg_LCLCClickCell, &record);
  if (clickCount_ == 2) BroadcastMessage(msg_LCLCDoubleClickCell, &record);
}

void LCustomListCtrl::AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  LCLC_ClickRecord record;
  record.point = SPoint32{portPt.h, portPt.v};
  record.modifiers = event.modifiers;
  record.clickCount = clickCount_;
  BroadcastMessage(msg_LCLCMouseMoved, &record);
  if (!record.handled) LTableView::AdjustMouseSelf(portPt, event, mouseRgn);
}

void LCustomListCtrl::TrackCheckBox(TableIndexT row, const Rect& checkRect) {
  const int32_t old = GetCheck(int32_t(row) - 1);
  const STableCell cell(row, 1);
  // pressedCheckRow_ holds the row while the mouse is over the box and -1 while it is outside.
  // Redrawing and sounds follow its changes, not each pass of the loop.
  pressedCheckRow_ = int32_t(row);
  RefreshCell(cell);
  UpdatePort();
  PlayThemeSound(FourCC("chkp"));
  Point mouse{};
  while (StillDown()) {
    GetGlobalMouse(&mouse);
    GlobalToPortPoint(mouse);
    const int32_t now = PointIn(checkRect, mouse) ? int32_t(row) : -1;
    if (now != pressedCheckRow_) {
      PlayThemeSound(FourCC(now < 0 ? "chkx" : "chke"));
      pressedCheckRow_ = now;
      RefreshCell(cell);
      UpdatePort();
    }
  }
  // Read again because the button may be up before the loop runs even once, which would leave the
  // point at zero.
  GetGlobalMouse(&mouse);
  GlobalToPortPoint(mouse);
  pressedCheckRow_ = -1;
  RefreshCell(cell);
  // Releasing outside the box cancels: the check stays as it was and no notification goes out.
  if (!PointIn(checkRect, mouse)) return;
  PlayThemeSound(FourCC("chkr"));
  SetCheck(int32_t(row) - 1, old ? 0 : 1);
  LCLC_Notify notify;
  notify.w[3] = intptr_t(row) - 1;
  notify.w[5] = notify.w[6] = selector_->CellIsSelected(cell) ? intptr_t(kLCLCSelected) : intptr_t(0);
  const uint32_t id = uint32_t(GetPaneID());
  SendToParentOfOwner(id - 0x20660000u, 0, reinterpret_cast<intptr_t>(&notify));
  SendToParentOfOwner(kLCLCCheckNotify | (id & 0xFFFF), 0, reinterpret_cast<intptr_t>(this));
}

// Keys and commands ------------------------------------------------------------

void LCustomListCtrl::MoveSelectionUp(int32_t n, bool extend) {
  // Upward moves start from the topmost selected row. With nothing selected the last row is taken,
  // and an empty list does nothing.
  const TableIndexT s = selector_->GetFirstSelectedRow();
  if (s == 0) {
    if (rows_ == 0) return;
    ScrollCellIntoFrame(STableCell(rows_, 1));
    UpdatePort();
    selector_->SelectRange(rows_, rows_, extend);
    return;
  }
  if (s == 1) {
    // At the top there is nowhere to go, but a plain move still reduces a multiple selection to
    // row 1.
    if (!extend) selector_->SelectRange(1, 1, false);
    return;
  }
  // Comparing before subtracting keeps the target at 1 or above: from row 3, moving 5 gives 1;
  // from row 8 it gives 3. With extend, the latter adds rows 3 to 7 to row 8.
  const TableIndexT target = s > TableIndexT(n) ? s - TableIndexT(n) : 1;
  ScrollCellIntoFrame(STableCell(target, 1));
  UpdatePort();
  if (extend)
    selector_->SelectRange(target, s - 1, true);
  else
    selector_->SelectRange(target, target, false);
}

void LCustomListCtrl::MoveSelectionDown(int32_t n, bool extend) {
  TableIndexT s = 0;
  // Downward moves start from the lowest selected row, so extending grows the selection at its
  // bottom end. In a list of 10, moving 5 from row 8 stops at 10 and adds rows 9 and 10.
  for (TableIndexT r = rows_; r >= 1 && !s; --r)
    if (storage_->Row(r)->state & kLCLCSelected) s = r;
  if (s == 0) {
    if (rows_ == 0) return;
    ScrollCellIntoFrame(STableCell(1, 1));
    UpdatePort();
    selector_->SelectRange(1, 1, extend);
    return;
  }
  if (s == rows_) {
    if (!extend) selector_->SelectRange(s, s, false);
    return;
  }
  const TableIndexT target = std::min(s + TableIndexT(n), rows_);
  ScrollCellIntoFrame(STableCell(target, 1));
  UpdatePort();
  if (extend)
    selector_->SelectRange(s + 1, target, true);
  else
    selector_->SelectRange(target, target, false);
}

bool LCustomListCtrl::HandleKeyPress(const EventRecord& event) {
  // Listeners see the key first, but no answer is read back, so the key is passed on in any case.
  BroadcastMessage(msg_LCLCKeyDown, const_cast<EventRecord*>(&event));
  return LCommander::HandleKeyPress(event);
}

void LCustomListCtrl::ScrollForWheel(const MSG_RECORD* record) {
  // The turn is the signed upper half of wParam; the cast to 16 bits restores the sign, so 0xFFFF
  // becomes -1. A positive turn scrolls by a negative amount, hence the minus signs below.
  const int32_t delta = int16_t(uint32_t(record->wParam) >> 16);
  SPoint32 unit;
  GetScrollUnit(unit);
  int32_t h = 0, v = 0;
  if (record->wParam & 0x200) {
    if (ViewKind() != kLCLCReportView) return;
    h = -delta * unit.h;
  } else {
    v = -delta * unit.v;
  }
  ScrollPinnedImageBy(h, v, true);
}

bool LCustomListCtrl::ObeyCommand(CommandT command, void* ioParam) {
  if (command == cmd_TabSelect) return IsActive() && LPane::IsEnabled();
  if (command == cmd_SelectAll) {
    if (!IsActive() || !LPane::IsEnabled()) return false;
    SelectAllCells();
    return true;
  }
  if (command == kCmdMessage && ioParam && static_cast<MSG_RECORD*>(ioParam)->message == WM_MOUSEWHEEL) {
    ScrollForWheel(static_cast<MSG_RECORD*>(ioParam));
    return true;
  }
  return LCommander::ObeyCommand(command, ioParam);
}

void LCustomListCtrl::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                        unsigned char* name) {
  if (command == cmd_SelectAll || command == cmd_TabSelect) {
    // The same condition as in ObeyCommand, so a command shown as enabled is also obeyed.
    enabled = IsActive() && LPane::IsEnabled();
    return;
  }
  if (GetSuperCommander()) {
    LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
    return;
  }
  enabled = false;
  usesMark = false;
}

void LCustomListCtrl::ListenToMessage(MessageT message, void* ioParam) {
  if (!titles_ || !HasBroadcaster(titles_)) return;
  // Listening is off while the message is sent on, so the list cannot receive its own broadcast.
  // Column clicks arrive counted from 1 and leave counted from 0.
  StopListening();
  if (message == msg_LCLCColumnClick)
    BroadcastMessage(msg_LCLCColumnClick, reinterpret_cast<void*>(reinterpret_cast<intptr_t>(ioParam) - 1));
  else if (message == msg_LCLCColumnsResized)
    BroadcastMessage(msg_LCLCColumnsResized, nullptr);
  StartListening();
}

void LCustomListCtrl::ActivateSelf() {
  Refresh();
  if (frame_) frame_->RefreshFocus();
}

void LCustomListCtrl::DeactivateSelf() {
  Refresh();
  if (frame_) frame_->RefreshFocus();
}

void LCustomListCtrl::ShowSelf() {
  if (frame_) frame_->RefreshFocus();
}

void LCustomListCtrl::HideSelf() {
  if (frame_) frame_->RefreshFocus();
}

void LCustomListCtrl::BeTarget() {
  Refresh();
  if (frame_) frame_->RefreshFocus();
  if (titles_) titles_->Refresh();
}

void LCustomListCtrl::DontBeTarget() {
  Refresh();
  if (frame_) frame_->RefreshFocus();
  if (titles_) titles_->Refresh();
}

// In-place editing -------------------------------------------------------------

bool LCustomListCtrl::EditLabel(const STableCell& cell) {
  // Returns true only once the field is open on the cell; HandleClick relies on that to decide
  // whether the click still has to be reported.
  if (!(style_ & kLCLCEditLabels) || !IsValidCell(cell)) return false;
  LCLC_EditRequest request;
  request.item = intptr_t(cell.row) - 1;
  request.subItem = intptr_t(cell.col) - 1;
  BroadcastMessage(msg_LCLCEditRequest, &request);
  if (!request.allow) return false;
  // Asking again for the cell being edited leaves the open field and its typed text undisturbed.
  if (editing_ && cell == GetEditCell()) return false;
  // Has to come before editing_ is set below, since CloseEdit clears that flag.
  CloseEdit();
  Rect cellRect;
  if (!GetLocalCellRect(cell, cellRect)) ScrollCellIntoFrame(cell);
  // Fetched again because scrolling moves the cell within the port.
  GetLocalCellRect(cell, cellRect);
  FocusDraw();
  ApplyTraits();
  LCLC_CellLayout layout;
  if (!LayOutCell(cell, cellRect, false, layout)) return false;
  editing_ = true;
  editRow_ = cell.row;
  editCol_ = cell.col;
  const std::string text(vx::Utf8Prefix(layout.cellText, 255));
  const SPoint32 origin = PortImageOrigin();
  // The field is placed in image coordinates, so the image's origin is taken off: text at 120 with
  // the origin at -30 lands at 150.
  const int32_t left = layout.text.left - origin.h, top = layout.text.top - origin.v;
  if (!editField_) {
    SPaneInfo info;
    info.paneID = 0;
    info.width = int16_t(std::max(8, layout.text.right - layout.text.left));
    info.height = int16_t(std::max(8, layout.text.bottom - layout.text.top));
    info.left = left;
    info.top = top;
    info.visible = true;
    info.enabled = true;
    info.superView = this;
    editField_ = new LCLCInPlaceEditField(info, text, traitsID_, this);
    if (!editField_) throw int32_t(kErrNilP);
  } else {
    editField_->PlaceInSuperImageAt(left, top, false);
    editField_->SetText(text);
  }
  editField_->SelectAll();
  editField_->Show();
  LCommander::SwitchTarget(editField_);
  RefreshCell(cell);
  return true;
}

void LCustomListCtrl::CloseEdit() {
  if (!editing_) return;
  // Cleared before the target moves. The field's DontBeTarget then sees no edit in progress and
  // does not commit, which is how Escape discards the text.
  editing_ = false;
  const STableCell cell = GetEditCell();
  if (editField_) {
    // Read before Hide, which may itself affect the target. While the field is already losing the
    // target, the list must not grab it back from whoever is receiving it.
    const bool target = LCommander::GetTarget() == editField_ && !editField_->IsLosingTarget();
    editField_->Hide();
    if (target) LCommander::SwitchTarget(this);
  }
  RefreshCell(cell);
}

void LCustomListCtrl::CommitEdit(const std::string& text) {
  // Must be called before CloseEdit, because without an open edit nothing is stored. Unchanged
  // text is neither stored nor announced.
  if (!editing_) return;
  const STableCell cell = GetEditCell();
  // A copy, so the old text outlives SetItemText. The pointers in the result refer to local
  // strings and hold only during the broadcast.
  const std::string old = GetItemText(int32_t(cell.row) - 1, int32_t(cell.col) - 1);
  if (old == text) return;
  SetItemText(int32_t(cell.row) - 1, int32_t(cell.col) - 1, text.c_str());
  LCLC_EditResult result;
  result.item = intptr_t(cell.row) - 1;
  result.subItem = intptr_t(cell.col) - 1;
  result.newText = text.c_str();
  result.oldText = old.c_str();
  BroadcastMessage(msg_LCLCEditResult, &result);
}

void LCustomListCtrl::EditFieldGone() {
  // Runs from the field's destructor, so it drops the pointer and clears the state without calling
  // into the field as CloseEdit would.
  editField_ = nullptr;
  if (editing_) {
    editing_ = false;
    RefreshCell(GetEditCell());
  }
}

// The limit of 255 matches the cut EditLabel makes before handing the text over.
LCLCInPlaceEditField::LCLCInPlaceEditField(const SPaneInfo& pane, const std::string& text, int16_t traitsID,
                                           LCustomListCtrl* list)
    : CTE32KField(pane, text, traitsID, 255, false, false, SelectTE32KKeyFilter(3), list), list_(list) {}

LCLCInPlaceEditField::~LCLCInPlaceEditField() {
  if (list_) list_->EditFieldGone();
}

void LCLCInPlaceEditField::EndEditing() {
  if (list_) list_->CloseEdit();
}

bool LCLCInPlaceEditField::HandleKeyPress(const EventRecord& event) {
  if (!list_ || !list_->IsEditing()) return CTE32KField::HandleKeyPress(event);
  const uint8_t ch = uint8_t(event.message & charCodeMask);
  switch (ch) {
    case 0x1B:  // Escape: the cell keeps its text
      list_->CloseEdit();
      return true;
    // Tab is swallowed: nothing is inserted and the edit stays open.
    case 0x09:
      return true;
    case 0x0D:
    case 0x03:  // Return and Enter finish the edit
      list_->CommitEdit(GetText());
      list_->CloseEdit();
      return true;
    case 0x1E:
    // The up and down arrows commit, move the selection and open the same column one row on. The
    // cell is noted before the edit closes. At the ends the row is clamped, so from row 10 of 10
    // down stays at 10.
    case 0x1F: {
      LCustomListCtrl* list = list_;
      const STableCell cell = list->GetEditCell();
      list->CommitEdit(GetText());
      list->CloseEdit();
      TableIndexT rows = 0, cols = 0;
      list->GetTableSize(rows, cols);
      if (ch == 0x1E) {
        list->MoveSelectionUp(1, false);
        list->EditLabel(STableCell(std::max<TableIndexT>(cell.row - 1, 1), cell.col));
      } else {
        list->MoveSelectionDown(1, false);
        list->EditLabel(STableCell(std::min(cell.row + 1, rows), cell.col));
      }
      return true;
    }
    default:
      return CTE32KField::HandleKeyPress(event);
  }
}

bool LCLCInPlaceEditField::ObeyCommand(CommandT command, void* ioParam) {
  if (command == kCmdMessage || command == kCmdMessageAlt || command == kCmdPreTranslate || command == kCmdGetFocus)
    return false;
  return CTE32KField::ObeyCommand(command, ioParam);
}

void LCLCInPlaceEditField::DontBeTarget() {
  CTE32KField::DontBeTarget();
  // If the list closed the edit itself, the flag is already clear and there is nothing left to
  // save.
  if (!list_ || !list_->IsEditing()) return;
  // Going elsewhere keeps what was typed, as Return does.
  losing_ = true;
  list_->CommitEdit(GetText());
  list_->CloseEdit();
  losing_ = false;
}

// Cell tips ------------------------------------------------------------------

void LCustomListCtrl::ShowTip() {
  if (tip_) return;
  if (GetCurrentTipOwner() && GetCurrentTipOwner() != this) HideCurrentTip();
  Point mouse;
  GetGlobalMouse(&mouse);
  GlobalToPortPoint(mouse);
  SPoint32 imagePt;
  PortToImagePoint(mouse, imagePt);
  STableCell cell;
  // Tips appear for selected rows only.
  if (!GetCellHitBy(imagePt, cell) || !selector_->CellIsSelected(cell)) return;
  if (!FocusDraw()) return;
  ApplyTraits();
  Rect cellRect;
  GetLocalCellRect(cell, cellRect);
  LCLC_CellLayout layout;
  if (!LayOutCell(cell, cellRect, true, layout)) return;
  // Measured after FocusDraw and ApplyTraits, since the width depends on the port's current font.
  const int32_t width = MeasureUTF8TextInPort(layout.cellText, size_t(layout.length)).width;
  // Text that fits needs no tip: 140 wide in a box of 100 opens one, exactly 100 does not.
  if (width <= layout.text.right - layout.text.left) return;
  Point corner{layout.text.top, layout.text.left};
  PortToGlobalPoint(corner);
  OpenTipAt(layout.cellText, corner, true);
}
