// The drop-down list window of the large combo box and its table.
#include "controls/buttons/drop_down.h"

#include <algorithm>
#include <vector>

#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/cursors.h"
#include "platform/exception.h"

namespace {

// Runs the list window from the opening click to an answer. Run places the window at its anchor
// and lets TrackMouse follow the held button; only if that chooses no row does it start a modal
// loop, which a cell click, a key or a click outside ends. A choice is announced by the list's
// double-click message, which the window hears too, as a listener of its own list. While a run
// lasts, the selection message is silenced, and the static pointer tells the mouse handler which
// window is running.
constexpr UInt16 kCommandKey = 0x0100;
constexpr UInt32 kTrackStepTicks = 10;
constexpr int16_t kListWidth = 84;

// The right and bottom edges are outside, so touching rectangles never share a point.
bool PointIn(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

}  // namespace

// The list --------------------------------------------------------------------------

CBigComboBoxList::CBigComboBoxList(const SPaneInfo& pane, const SViewInfo& view, LCommander* super, UInt16 rowHeight)
    : LTableView(pane, view), LCommander(super) {
  SetTableGeometry(new LTableMonoGeometry(this, kListWidth, rowHeight));
  InsertCols(1, 0, nullptr, 0, false);
  // One vertical scroll unit is one row.
  SetScrollUnit(SPoint32{1, rowHeight});
}

CBigComboBoxList::~CBigComboBoxList() = default;

// The first read offers 256 bytes and gets the text's size back. For 300 bytes the buffer grows to
// 300 and the cell is read again. An invalid row gives an empty string.
std::string CBigComboBoxList::GetRowText(TableIndexT row) const {
  if (!IsValidRow(row)) return {};
  std::vector<char> bytes(256);
  UInt32 size = UInt32(bytes.size());
  GetCellData(STableCell(row, 1), bytes.data(), size);
  if (size > bytes.size()) {
    bytes.resize(size);
    GetCellData(STableCell(row, 1), bytes.data(), size);
  }
  return std::string(bytes.data(), std::min<size_t>(size, bytes.size()));
}

void CBigComboBoxList::SetRowText(TableIndexT row, const std::string& utf8) {
  SetCellData(STableCell(row, 1), utf8.data(), UInt32(utf8.size()));
}

// A row already selected alone is left untouched, so a mouse moving within it causes no
// deselecting and reselecting. Row 0 is not valid and just clears the selection.
void CBigComboBoxList::SelectRow(TableIndexT row) {
  const STableCell cell(row, 1);
  if (IsValidRow(row) && CellIsSelected(cell)) {
    STableCell next = cell;
    if (!GetNextSelectedCell(next)) return;  // already alone
  }
  UnselectAllCells();
  if (IsValidRow(row)) SelectCell(cell);
}

void CBigComboBoxList::SelectionChanged() {
  if (selectionMessage_ != msg_Nothing) BroadcastMessage(selectionMessage_, this);
}

void CBigComboBoxList::DrawCell(const STableCell& cell, const Rect& rect) {
  const Rect box{rect.top, int16_t(rect.left + 4), rect.bottom, int16_t(rect.right - 2)};
  DrawThemeTextBox(GetRowText(cell.row), box, kThemeText, false);
}

// One click is enough to choose: the double-click message goes out with the list as its parameter,
// from which a listener can read the row.
void CBigComboBoxList::ClickCell(const STableCell&, const SMouseDownEvent&) {
  if (doubleClickMessage_ != msg_Nothing) BroadcastMessage(doubleClickMessage_, this);
}

// Off the rows the selection stays as it was, unlike in TrackMouse, which clears it.
void CBigComboBoxList::AdjustMouseSelf(Point portPt, const EventRecord&, RgnHandle) {
  SetThemeCursor(kThemeArrowCursor);
  if (!PointIsInFrame(portPt.h, portPt.v)) return;
  SPoint32 imagePt;
  PortToImagePoint(portPt, imagePt);
  STableCell cell;
  if (GetCellHitBy(imagePt, cell)) SelectRow(cell.row);
}

// The window ------------------------------------------------------------------------

CBigComboBoxListDlg* CBigComboBoxListDlg::sInProgress = nullptr;

CBigComboBoxListDlg::CBigComboBoxListDlg(LCommander* super, int16_t textTraitsID)
    // A modal-class window: above document and dialog windows, taking the
    // first click (help-class windows take none), with a thin frame.
    : CVXDialogBox(kModalWindowClass,
                   kWindowStandardHandlerAttribute | kWindowHideOnSuspendAttribute | kWindowDoesNotCycleAttribute,
                   Rect{0, 0, 100, 100}, std::string(), super) {
  (void)textTraitsID;  // the system font: one line is 16 pixels
  const UInt16 lineHeight = 16;

  SPaneInfo info;
  info.paneID = kScrollerID;
  info.width = 101;
  info.height = 100;
  info.visible = true;
  // Bound on all four sides, the scroller follows the window when Place resizes it.
  info.bindings = SBooleanRect{true, true, true, true};
  info.superView = this;
  scroller_ = new LScrollerView(info, SViewInfo{}, false, true);

  info.paneID = kListID;
  info.width = kListWidth;
  info.superView = scroller_;
  SViewInfo view;
  view.scrollUnit = SPoint32{1, lineHeight};
  // The window is the list's super commander, so keys the list leaves unhandled can reach
  // HandleKeyPress.
  list_ = new CBigComboBoxList(info, view, this, lineHeight);
  scroller_->InstallView(list_);
  list_->AddListener(this);
  list_->AddAttachment(new LKeyScrollAttachment(list_));
  list_->AddAttachment(new LSingleRowKeySelector(list_, msg_KeyPress));
  // Comes last, because finishing the creation looks through the panes installed above.
  FinishCreate();
}

CBigComboBoxListDlg::~CBigComboBoxListDlg() {
  // Keeps the mouse handler from reaching a window destroyed during its own run.
  if (sInProgress == this) sInProgress = nullptr;
}

// An anchor from 100 to 120 with left edge 50 gives top 121 and left 52. On a desktop ending at
// 768, an anchor from 580 to 600 would need 801, so the list starts at 580 - 200 - 1 = 379 and
// ends just above the anchor.
Point CBigComboBoxListDlg::PlaceFor(const Rect& anchor, const Rect& desktop) {
  Point corner{int16_t(anchor.bottom + 1), int16_t(anchor.left + 2)};
  if (anchor.bottom + kHeight + 1 > desktop.bottom) corner.v = int16_t(anchor.top - kHeight - 1);
  return corner;
}

Rect CBigComboBoxListDlg::GlobalFrame() const {
  Rect r;
  CalcPortFrameRect(r);
  Point topLeft{r.top, r.left}, bottomRight{r.bottom, r.right};
  PortToGlobalPoint(topLeft);
  PortToGlobalPoint(bottomRight);
  return Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

void CBigComboBoxListDlg::Place(LPane* anchor) {
  Rect a;
  anchor->CalcPortFrameRect(a);
  Point topLeft{a.top, a.left}, bottomRight{a.bottom, a.right};
  anchor->PortToGlobalPoint(topLeft);
  anchor->PortToGlobalPoint(bottomRight);
  const Rect global{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  Rect desktop;
  GetAvailableWindowPositioningBounds(nullptr, &desktop);
  const Point corner = PlaceFor(global, desktop);
  // An anchor 150 wide gives 146, which with the left inset of 2 leaves 2 pixels on each side; 20
  // is the least width.
  const int16_t width = int16_t(std::max(global.right - global.left - 4, 20));
  DoSetBounds(Rect{corner.v, corner.h, int16_t(corner.v + kHeight), int16_t(corner.h + width)});
  list_->SetColWidth(UInt16(width), 1, 1);
  // With nothing selected the value is 0, which is no row, so row 1 is shown instead.
  list_->ScrollCellIntoFrame(STableCell(TableIndexT(std::max(list_->GetValue(), 1)), 1));
  LCommander::SwitchTarget(list_);
  Show();
  Select();
  Activate();
  // Draws at once, since TrackMouse polls the button without returning to the event loop.
  UpdatePort();
}

// Until the mouse has been inside the window, moves outside do nothing, as the press began on the
// button. Returns at once with false when the button is already up.
bool CBigComboBoxListDlg::TrackMouse() {
  const Rect frame = GlobalFrame();
  Point last{0, 0};
  UInt32 lastTime = TickCount();
  bool entered = false, chose = false;
  auto select = [&](TableIndexT row) {
    list_->SelectRow(row);
    // Once set, this stays set; the final check of the list's value covers a mouse that later left
    // the rows.
    chose = chose || row != 0;
  };
  // The row at a global point's height, 2 pixels in from the list's left.
  auto rowAt = [&](int16_t v) {
    Point p{v, int16_t(frame.left + 2)};
    GlobalToPortPoint(p);
    SPoint32 image;
    list_->PortToImagePoint(p, image);
    STableCell cell;
    return list_->GetCellHitBy(image, cell) ? cell.row : TableIndexT(0);
  };
  TableIndexT rows = 0, cols = 0;
  while (StillDown()) {
    Point mouse;
    GetGlobalMouse(&mouse);
    const UInt32 now = TickCount();
    // A still mouse is handled again after more than 10 ticks, so holding it beyond an edge keeps
    // scrolling.
    if (mouse.h == last.h && mouse.v == last.v && now - lastTime <= kTrackStepTicks) continue;
    last = mouse;
    lastTime = now;
    list_->GetTableSize(rows, cols);
    if (PointIn(mouse, frame)) {
      entered = true;
      Point p = mouse;
      GlobalToPortPoint(p);
      SPoint32 image;
      list_->PortToImagePoint(p, image);
      STableCell cell;
      if (list_->PointIsInFrame(p.h, p.v) && list_->GetCellHitBy(image, cell))
        select(cell.row);
      else
        list_->UnselectAllCells();
    } else if (entered) {
      SDimension16 size;
      list_->GetFrameSize(size);
      const int32_t line = list_->GetRowHeight(1);
      if (mouse.v >= frame.top && mouse.v < frame.bottom) {
        // Beside the window, the row at the mouse's height is selected.
        if (TableIndexT row = rowAt(mouse.v)) select(row);
      } else if (mouse.v >= frame.bottom) {
        // Less than 20 pixels below the window scrolls by a row, farther away by a whole view
        // height.
        list_->ScrollPinnedImageBy(0, mouse.v - frame.bottom < 20 ? line : size.height, true);
        const TableIndexT row = rowAt(int16_t(frame.bottom - 5));
        // Only the last row is selected from below, once scrolling has brought it to the bottom
        // edge; above the window the same holds for row 1.
        if (row != 0 && row == rows) select(row);
      } else {
        list_->ScrollPinnedImageBy(0, frame.top - mouse.v < 20 ? -line : -size.height, true);
        if (rowAt(int16_t(frame.top + 5)) == 1) select(1);
      }
    }
  }
  WaitMouseUp();
  return chose && list_->GetValue() != 0;
}

void CBigComboBoxListDlg::BroadcastChoice() {
  if (list_->GetDoubleClickMessage() != msg_Nothing) list_->BroadcastMessage(list_->GetDoubleClickMessage(), list_);
}

// A click inside is passed on to reach the list. One outside cancels the run and is reported as
// handled, so it does not also act on what lies under it.
OSStatus CBigComboBoxListDlg::OnMouseDown(EventHandlerCallRef, EventRef event, void*) {
  CBigComboBoxListDlg* self = sInProgress;
  if (!self) return eventNotHandledErr;
  Point where{};
  if (GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where) != noErr)
    return eventNotHandledErr;
  if (PointIn(where, self->GlobalFrame())) return eventNotHandledErr;
  self->ListenToMessage(msg_ComboOutsideClick, nullptr);
  return noErr;
}

int32_t CBigComboBoxListDlg::Run(LPane* anchor) {
  // Read before Place, which makes the list the target.
  LCommander* oldTarget = LCommander::GetTarget();
  Place(anchor);
  const TableIndexT remembered = TableIndexT(list_->GetValue());
  const MessageT selectionMessage = list_->GetSelectionMessage();
  list_->SetSelectionMessage(msg_Nothing);
  SetResult(kModalRunning);

  OSStatus status = noErr;
  if (TrackMouse()) {
    SetResult(kModalOK);
    BroadcastChoice();
  } else {
    static const EventTypeSpec kMouseDown[] = {{kEventClassMouse, kEventMouseDown}};
    EventHandlerRef handler = nullptr;
    InstallEventHandler(GetEventDispatcherTarget(), OnMouseDown, 1, kMouseDown, this, &handler);
    // Saved and put back, so a run started within another leaves the outer one current.
    CBigComboBoxListDlg* outer = sInProgress;
    sInProgress = this;
    status = RunAppModalLoopForWindow(GetMacWindow());
    sInProgress = outer;
    RemoveEventHandler(handler);
  }
  Hide();
  // A run that ended without an answer (the events ran out) counts as cancelled.
  if (GetResult() != kModalOK) {
    SetResult(kModalCancel);
    // Done while the selection message is still silenced, so listeners do not hear the old row
    // coming back.
    list_->SelectRow(remembered);
  }
  list_->SetSelectionMessage(selectionMessage);
  // The target is given back only if the list still has it; a target set meanwhile, say by a
  // listener to the choice, is kept.
  if (oldTarget && LCommander::GetTarget() == list_) LCommander::SwitchTarget(oldTarget);
  // Thrown only now, after the handler, the window, the message and the target have been put back.
  if (status != noErr) throw LException(int16_t(status));
  return GetResult();
}

bool CBigComboBoxListDlg::HandleKeyPress(const EventRecord& event) {
  const char c = char(event.message & charCodeMask);
  const uint8_t code = uint8_t((event.message & keyCodeMask) >> 8);
  if (c == 13 || c == 3) {
    // Ends the loop directly, because the double-click message can be set to one that this window
    // does not take as a choice.
    EndModal(kModalOK);
    BroadcastChoice();
    return true;
  }
  if ((c == 27 && code == 0x35) || (c == '.' && (event.modifiers & kCommandKey))) {
    EndModal(kModalCancel);
    return true;
  }
  return CVXDialogBox::HandleKeyPress(event);
}

void CBigComboBoxListDlg::ListenToMessage(MessageT message, void* ioParam) {
  if (message == msg_ComboChoice) {
    EndModal(kModalOK);
  } else if (message == msg_ComboOutsideClick) {
    EndModal(kModalCancel);
  } else {
    CVXDialogBox::ListenToMessage(message, ioParam);
  }
}
