// The list box, check list box and report list wrappers.
#include "controls/lists/list_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/image_list.h"
#include "framework/window_services.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/qd/region.h"
#include "platform/qd/text_layout.h"
#include "platform/qd/text_traits.h"

namespace {

// Wraps a list pane in window-style calls for dialogs. Each wrapper keeps a raw pointer to the
// pane, set by AttachChild and cleared when the pane reports its end; without it, calls fall back
// to neutral answers such as 0, -1 or an empty text. Calls go down with 0-based indices, and 1 is
// added only where kit table cells are addressed directly. The list's broadcasts come back through
// OnControlMessage, which turns them into notifications, parent messages or virtual mouse
// handlers. Drawing questions come through WindowProc and are answered through the program-wide
// draw answer word.
constexpr MessageT kPaneDying = 202;

// Null or a pane of another class gives null, which lets both AttachChild methods reject it.
LCustomListCtrl* ListOf(LPane* pane) { return dynamic_cast<LCustomListCtrl*>(pane); }

}  // namespace

// CListBox -------------------------------------------------------------------

CListBox::~CListBox() = default;

int CListBox::AttachChild(LPane* pane) {
  LCustomListCtrl* list = ListOf(pane);
  // Thrown before the base class attaches anything, so a wrong pane leaves the wrapper as it was.
  if (!list) throw int32_t(kErrNilP);
  if (!AFXHost::AttachChild(pane)) return 0;
  list_ = list;
  // The text calls below work on column 0, so a list without columns gets one here. A list that
  // already has columns keeps them unchanged.
  if (list_->GetColumnCount() == 0) list_->InsertColumn(0, "", 0, -1, -1);
  return 1;
}

int CListBox::OnNotifyUnhandled(MessageT message, void* ioParam) {
  if (!AFXHost::OnNotifyUnhandled(message, ioParam)) return 0;
  // The pointer does not own the pane and would dangle after this message. Once it is null, the
  // tests in the other methods turn later calls into harmless answers.
  if (message == kPaneDying) list_ = nullptr;
  return 1;
}

void CListBox::OnControlMessage(MessageT message, void* ioParam) {
  if (message == msg_LCLCClick) {
    const auto* click = static_cast<const LCLC_ClickRecord*>(ioParam);
    // A single click ends here; the second and later clicks of a run reach the parent. The mask
    // keeps the pane ID in the low 16 bits, so an ID of -1 adds 0xFFFF and leaves the message code
    // above it intact.
    if (click && click->clickCount >= 2)
      SendToParent(kMsgListDoubleClick | (uint32_t(paneID_) & 0xFFFF), 0, reinterpret_cast<LPARAM>(this));
    return;
  }
  // Other broadcasts keep their own number, with the parameter moved to lParam.
  SendToParent(uint32_t(message), 0, reinterpret_cast<LPARAM>(ioParam));
}

LRESULT CListBox::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kLCLCCustomDraw) {
    const LRESULT answer = OnCustomDraw(reinterpret_cast<const LCLC_CustomDraw*>(lParam));
    // The list reads the answer word after sending the message, so the result has to be stored as
    // well as returned. An override of OnCustomDraw therefore only needs to return its answer.
    SetListDrawAnswer(int32_t(answer));
    return answer;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

LRESULT CListBox::OnCustomDraw(const LCLC_CustomDraw* record) {
  if (!record) return 0;
  if (record->w[3] == 1) return 32;
  return 0;
}

int32_t CListBox::GetCount() const { return list_ ? list_->GetItemCount() : 0; }

int32_t CListBox::GetCurSel() const { return list_ ? list_->GetValue() : -1; }

int32_t CListBox::SetCurSel(int32_t row) {
  // A negative row is ignored and does not clear the selection. The row asked for is returned in
  // either case.
  if (list_ && row >= 0) {
    // Silences the list until the end of this block, so a selection made by code is not reported
    // to the owner as a change.
    StBroadcastingStopper quiet(list_);
    // Row 0 is cell (1, 1), as the kit counts from 1.
    list_->GetListSelector()->SelectCell(STableCell(TableIndexT(row) + 1, 1));
  }
  return row;
}

// The largest signed index lies past every row and so asks for the end of the list; the final -1
// means no image.
int32_t CListBox::AddString(const char* text) { return list_ ? list_->InsertItem(0x7FFFFFFF, text, -1) : -1; }

int32_t CListBox::InsertString(int32_t row, const char* text) { return list_ ? list_->InsertItem(row, text, -1) : -1; }

int CListBox::DeleteString(int32_t row) {
  if (list_) list_->DeleteItem(row);
  return 0;
}

int CListBox::ResetContent() { return list_ ? list_->DeleteAllItems() : 0; }

int CListBox::GetText(int32_t row, CRefString& text) const {
  // The caller's text is replaced even without a list, so it never keeps an earlier row's text.
  text = CRefString(list_ ? list_->GetItemText(row, 0) : "");
  return 1;
}

int CListBox::GetTextToBuffer(int32_t row, char* buffer) const {
  if (!buffer) return 0;
  // The buffer must have room for the 255 bytes passed as its size. Without a list it still
  // receives an empty text, and the comma expression answers 0.
  return list_ ? list_->GetItemTextCopy(row, 0, buffer, 255) : (buffer[0] = 0, 0);
}

intptr_t CListBox::GetItemData(int32_t row) const { return list_ ? list_->GetItemData(row) : 0; }

int CListBox::SetItemData(int32_t row, intptr_t value) { return list_ ? list_->SetItemData(row, value) : 0; }

int CListBox::SetTabStops(int32_t count, const int32_t* positions) {
  if (list_) list_->SetTabStops(count, positions);
  return 1;
}

int CListBox::SetTabStop(const int32_t& position) { return SetTabStops(1, &position); }

void CListBox::SetFontSize(int16_t traitsID) {
  if (list_) list_->SetTextTraitsID(traitsID);
}

int CCheckListBox::AttachChild(LPane* pane) {
  if (!CListBox::AttachChild(pane)) return 0;
  // Needs the pointer that the base AttachChild has just set. The call replaces the whole extended
  // style word, so other extended bits already on the list are dropped.
  list_->SetExtendedStyle(kLCLCCheckBoxes);
  return 1;
}

int CCheckListBox::SetCheck(int32_t row, int32_t state) { return list_ ? list_->SetCheck(row, state) : 0; }

int32_t CCheckListBox::GetCheck(int32_t row) const { return list_ ? list_->GetCheck(row) : 0; }

// CListCtrl ------------------------------------------------------------------

CListCtrl::~CListCtrl() = default;

int CListCtrl::Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  style_ = style;
  SetParent(parent);
  auto* view = parent ? dynamic_cast<LView*>(parent->GetPane()) : nullptr;
  // A null parent and a parent whose pane is not a view both end here, before any pane is created.
  if (!view) throw int32_t(kErrNilP);
  SPaneInfo outer;
  outer.paneID = 0;
  outer.width = int16_t(rect.right - rect.left);
  outer.height = int16_t(rect.bottom - rect.top);
  outer.left = rect.left;
  outer.top = rect.top;
  // Visibility is decided on the scroller alone; the list inside is always marked visible and
  // shows or hides with it.
  outer.visible = (style & 0x10000000u) != 0;
  outer.superView = view;
  auto* scroller = new LScrollerView(outer, SViewInfo{}, true, true);
  SPaneInfo inner;
  inner.paneID = id;
  inner.visible = true;
  inner.enabled = true;
  inner.bindings = SBooleanRect{true, true, true, true};
  inner.left = 1;
  inner.top = 1;
  // Leaves room for the system metric and a border of 1 on each side. With a metric of 15, a width
  // of 200 gives 183; a width of 10 would give -7 and is raised to 0.
  inner.width = int16_t(std::max(0, outer.width - GetSystemMetrics(21) - 2));
  inner.height = int16_t(std::max(0, outer.height - 2));
  inner.superView = scroller;
  // Only the low 16 bits reach the list, so the show and disable bits stay out of its style, and
  // so does the focus frame bit 0x10000.
  auto* list = new LCustomListCtrl(inner, SViewInfo{}, parent->GetSuperCommander(), style & 0xFFFF);
  scroller->InstallView(list);
  scroller->FinishCreate();
  // Both panes are disabled by calls once creation has finished, since the list was described as
  // enabled above.
  if (style & 0x08000000u) {
    scroller->Disable();
    static_cast<LPane*>(list)->Disable();
  }
  // The view tree owns both panes.
  AttachPane(list, false);
  return AttachChild(list);
}

int CListCtrl::AttachChild(LPane* pane) {
  LCustomListCtrl* list = ListOf(pane);
  if (!list) throw int32_t(0x61737274);  // 'asrt'
  if (!AFXHost::AttachChild(pane)) return 0;
  // Unlike CListBox, no column is added here; the owner inserts its own.
  list_ = list;
  return 1;
}

int CListCtrl::OnNotifyUnhandled(MessageT message, void* ioParam) {
  if (!AFXHost::OnNotifyUnhandled(message, ioParam)) return 0;
  if (message == kPaneDying) list_ = nullptr;
  return 1;
}

void CListCtrl::RelayMouse(MessageT message, LCLC_ClickRecord* click) {
  // Cleared before the handler runs, because the handler may set it again through
  // DefaultMouseHandler.
  defaultProcessing_ = 0;
  // Point takes the vertical coordinate first, and the record's 32-bit values are narrowed to 16
  // bits.
  const Point point{int16_t(click->point.v), int16_t(click->point.h)};
  LRESULT answer = 0;
  // A right click comes with the Control bit: the owner hears the right
  // button, so a list can open its context menu.
  if (message == msg_LCLCClick)
    answer = OnMouseDown((click->modifiers & kLCLCControlKey) != 0, click->clickCount, point, click->modifiers);
  else if (message == msg_LCLCMouseUp)
    answer = OnMouseUp(false, point, click->modifiers);
  else
    answer = OnMouseMove(point, click->modifiers);
  // The click counts as handled only when the handler answers nonzero and has not asked for the
  // default. An answer of 1 gives 1, but an answer of 1 after DefaultMouseHandler gives 0, so the
  // list goes on with the click.
  click->handled = answer != 0 && defaultProcessing_ == 0 ? 1 : 0;
}

void CListCtrl::OnControlMessage(MessageT message, void* ioParam) {
  LCLC_Notify record;
  switch (message) {
    case msg_LCLCClick:
    case msg_LCLCMouseMoved:
    case msg_LCLCMouseUp:
      if (ioParam) RelayMouse(message, static_cast<LCLC_ClickRecord*>(ioParam));
      return;
    case msg_LCLCKeyDown: {
      defaultProcessing_ = 0;
      const auto* event = static_cast<const EventRecord*>(ioParam);
      // Bits 8 to 15 of the event message hold the key code, and the modifiers move to the upper
      // half of lParam. A message of 0x7E1E with Shift (0x0200) gives key 0x7E and lParam
      // 0x02000000.
      if (event) SendMessage(WM_KEYDOWN, WPARAM((event->message >> 8) & 0xFF), LPARAM(event->modifiers) << 16);
      return;
    }
    case msg_LCLCClickCell:
      ReflectNotify(kLVNClick, 0, reinterpret_cast<LPARAM>(ioParam));
      return;
    case msg_LCLCDoubleClickCell:
      ReflectNotify(kLVNDoubleClick, 0, reinterpret_cast<LPARAM>(ioParam));
      return;
    case msg_LCLCDragCell:
      ReflectNotify(kLVNBeginDrag, 0, reinterpret_cast<LPARAM>(ioParam));
      return;
    case msg_LCLCSelectionChanged:
      // A selection change is told twice: first as a notification that this wrapper may handle
      // itself, then as a message to the parent with the record in wParam and the list pane in
      // lParam.
      ReflectNotify(kLVNItemChanged, 0, reinterpret_cast<LPARAM>(ioParam));
      SendToParent(kLCLCSelectionNotify | (uint32_t(paneID_) & 0xFFFF), reinterpret_cast<WPARAM>(ioParam),
                   reinterpret_cast<LPARAM>(list_));
      return;
    case msg_LCLCColumnClick:
      // The parameter is the column number itself, not a pointer, so it is packed into a record
      // for handlers that expect one.
      record.w[4] = reinterpret_cast<intptr_t>(ioParam);
      ReflectNotify(kLVNColumnClick, 0, reinterpret_cast<LPARAM>(&record));
      return;
    case msg_LCLCEditResult: {
      const auto* result = static_cast<const LCLC_EditResult*>(ioParam);
      if (!result) return;
      record.w[3] = result->item;
      record.w[4] = result->subItem;
      // Word 9 carries the text from before the edit. The new text is not in the record; the list
      // has already stored it when it broadcasts this message.
      record.w[9] = reinterpret_cast<intptr_t>(result->oldText);
      ReflectNotify(kLVNEndLabelEdit, 0, reinterpret_cast<LPARAM>(&record));
      return;
    }
    case msg_LCLCEditRequest: {
      auto* request = static_cast<LCLC_EditRequest*>(ioParam);
      if (!request) return;
      record.w[3] = request->item;
      record.w[4] = request->subItem;
      // The order is clear, ask, read. A handler that sets nothing leaves 0 and the edit is
      // refused; without the clearing, an answer left by drawing, such as 4, would be taken as
      // consent.
      SetListDrawAnswer(0);
      ReflectNotify(kLVNBeginLabelEdit, 0, reinterpret_cast<LPARAM>(&record));
      // Only the low byte counts, so an answer of 0x100 also refuses.
      request->allow = GetListDrawAnswer() & 0xFF;
      return;
    }
    default:
      // Values with 0xD in the top four bits are the framework's notification codes and stop here.
      // 0xDFE90000 is dropped, while 'colR' (0x636F6C52) goes on to the base class.
      if ((uint32_t(message) >> 28) != 0xD) AFXHost::OnControlMessage(message, ioParam);
      return;
  }
}

LRESULT CListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kLCLCItemDraw && lParam) {
    PaintCellRequest(*reinterpret_cast<const LCLC_ItemDraw*>(lParam));
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

void CListCtrl::PaintCellRequest(const LCLC_ItemDraw& record) {
  PaintCell(record);
  // Set after painting, so the list reads 4 whatever an override of PaintCell left in the answer
  // word.
  SetListDrawAnswer(4);
}

void CListCtrl::PaintCell(const LCLC_ItemDraw& record) {
  if (list_) list_->DrawCellDefault(record);
}

int32_t CListCtrl::GetItemCount() const { return list_ ? list_->GetItemCount() : 0; }

int32_t CListCtrl::InsertItem(int32_t row, const char* text, int32_t image) {
  // The explicit zeros matter: the list's own default indent is 2, but rows added here get 0.
  return list_ ? list_->InsertItem(row, text, image, 0, 0, 0, 0) : -1;
}

int32_t CListCtrl::InsertItemRecord(const LVITEM& item) {
  if (!list_) return -1;
  // Fields whose mask bit is missing get neutral values, while the indent has no bit and is always
  // taken. A mask of 0x5 passes text and value, with image -1 and state 0.
  return list_->InsertItem(
      item.item, (item.mask & kLCLCMaskText) && item.text ? item.text : "",
      (item.mask & kLCLCMaskImage) ? item.image : -1, item.indent, (item.mask & kLCLCMaskState) ? item.state : 0,
      (item.mask & kLCLCMaskState) ? item.stateMask : 0, (item.mask & kLCLCMaskValue) ? item.value : 0);
}

int32_t CListCtrl::InsertBlankItems(int32_t row, int32_t count) {
  return list_ ? list_->InsertEmptyRows(row, count) : 0;
}

void CListCtrl::ReserveItems(int32_t count) {
  if (list_) list_->ReserveRows(count);
}

int CListCtrl::DeleteItem(int32_t row) { return list_ ? list_->DeleteItem(row) : 0; }
int CListCtrl::DeleteAllItems() { return list_ ? list_->DeleteAllItems() : 0; }

int CListCtrl::SetItemText(int32_t row, int32_t column, const char* text) {
  return list_ ? list_->SetItemText(row, column, text) : 0;
}

CRefString CListCtrl::GetItemText(int32_t row, int32_t column) const {
  return CRefString(list_ ? list_->GetItemText(row, column) : "");
}

int CListCtrl::GetItem(LVITEM& item) const { return list_ ? list_->GetItem(item) : 0; }
int CListCtrl::SetItem(const LVITEM& item) { return list_ ? list_->SetItem(item) : 0; }

int CListCtrl::SetItemFields(int32_t row, int32_t column, uint32_t mask, const char* text, int32_t image,
                             uint32_t state, uint32_t stateMask, intptr_t value) {
  LVITEM item;
  item.mask = mask;
  item.item = row;
  item.subItem = column;
  item.state = state;
  item.stateMask = stateMask;
  item.text = const_cast<char*>(text);
  // Counts the terminator, so "abc" gives 4. A null text or a missing text bit gives 0 and keeps
  // strlen away from null.
  item.textMax = text && (mask & kLCLCMaskText) ? int32_t(std::strlen(text)) + 1 : 0;
  item.image = image;
  item.value = value;
  item.indent = 0;
  return SetItem(item);
}

int CListCtrl::SetItemData(int32_t row, intptr_t value) { return list_ ? list_->SetItemData(row, value) : 0; }
intptr_t CListCtrl::GetItemData(int32_t row) const { return list_ ? list_->GetItemData(row) : 0; }

int CListCtrl::SetItemState(int32_t row, uint32_t state, uint32_t mask) {
  return list_ && list_->SetItemState(row, state, mask) ? 1 : 0;
}

uint32_t CListCtrl::GetItemState(int32_t row, uint32_t mask) const {
  return list_ ? list_->GetItemState(row, mask) : 0;
}
int32_t CListCtrl::GetCheck(int32_t row) const { return list_ ? list_->GetCheck(row) : 0; }
int32_t CListCtrl::GetFirstSelectedItemPosition() const { return list_ ? list_->GetFirstSelectedItemPosition() : 0; }

int32_t CListCtrl::GetNextSelectedItem(int32_t& position) const {
  if (!list_) {
    // Position 0 ends a walk over the selection, so a caller's loop stops even when the list is
    // gone.
    position = 0;
    return -1;
  }
  return list_->GetNextSelectedItem(position);
}

int32_t CListCtrl::GetSelectedCount() const { return list_ ? list_->GetSelectedCount() : 0; }

int CListCtrl::EnsureVisible(int32_t row) {
  if (list_) {
    list_->EnsureVisible(row);
    list_->Refresh();
  }
  return 1;
}

bool CListCtrl::GetItemRect(int32_t row, Rect* rect) const { return list_ && rect && list_->GetItemRect(row, *rect); }

// The unnamed area argument is ignored: the same cell rectangle is given for any area.
bool CListCtrl::GetSubItemRect(int32_t row, int32_t column, int32_t, Rect* rect) const {
  return list_ && rect && list_->GetSubItemRect(row, column, *rect);
}

int32_t CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const { return list_ && info ? list_->HitTest(*info) : -1; }

int32_t CListCtrl::GetTopIndex() const {
  if (!list_) return 0;
  SPoint32 scroll;
  list_->GetScrollPosition(scroll);
  const TableIndexT row = list_->GetTableGeometry()->GetRowHitBy(SPoint32{0, scroll.v});
  // The geometry answers 1-based rows and 0 for no hit. Row 5 becomes 4, and a miss becomes 0.
  return row ? int32_t(row) - 1 : 0;
}

int32_t CListCtrl::GetCountPerPage() const {
  if (!list_) return 0;
  SPoint32 scroll;
  list_->GetScrollPosition(scroll);
  SDimension16 frame;
  list_->GetFrameSize(frame);
  const LTableGeometry* g = list_->GetTableGeometry();
  TableIndexT first = g->GetRowHitBy(SPoint32{0, scroll.v});
  // The last visible point is one less than the frame's height below the top. With 18-point rows
  // from 0, a scroll of 36 and a height of 90, points 36 and 125 hit rows 3 and 7, which makes 5
  // rows, partly visible ones included.
  TableIndexT last = g->GetRowHitBy(SPoint32{0, scroll.v + frame.height - 1});
  const TableIndexT rows = TableIndexT(list_->GetItemCount());
  // A frame reaching below the last row hits nothing or a row past the end, so the count stops at
  // the last item.
  if (last == 0 || last > rows) last = rows;
  if (first == 0) first = 1;
  // In an empty list last is 0 and first is at least 1, so the answer is 0.
  return last >= first ? int32_t(last - first + 1) : 0;
}

int32_t CListCtrl::GetRowAtFrameTop() const {
  if (!list_) return -1;
  SPoint32 scroll;
  list_->GetScrollPosition(scroll);
  STableCell cell;
  // Unlike GetTopIndex, this asks the list for a cell, one point inside the scrolled left edge,
  // and answers -1 when none is hit.
  return list_->GetCellHitBy(SPoint32{scroll.h + 1, scroll.v}, cell) ? int32_t(cell.row) - 1 : -1;
}

int32_t CListCtrl::InsertColumn(int32_t column, const char* heading, int32_t format, int32_t width, int32_t subItem) {
  return list_ ? list_->InsertColumn(column, heading, format, width, subItem, false) : -1;
}

int CListCtrl::DeleteColumn(int32_t column) {
  if (list_) list_->DeleteColumn(column, false);
  return 1;
}

int32_t CListCtrl::GetColumnCount() const { return list_ ? list_->GetColumnCount() : 0; }

int32_t CListCtrl::GetStringWidth(const char* text) const {
  if (!text) return 0;
  TextTraitsRecord traits;
  if (!list_ || !LoadTextTraits(list_->GetTextTraitsID(), traits)) {
    traits.size = 12;
    traits.fontNumber = 0;
  }
  // Traits that load successfully may still have a size of 0 or less, which cannot be measured
  // with.
  if (traits.size <= 0) traits.size = 12;
  return MeasureUTF8Text(text, std::strlen(text), traits.fontNumber, traits.size, Style(traits.style)).width;
}

int CListCtrl::SetColumnWidth(int32_t column, int16_t width) {
  if (list_ && column >= 0) {
    // The kit takes a range of columns, here one column given twice. A negative width becomes 0,
    // which hides the column; cast directly, -1 would become 65535.
    list_->SetColWidth(UInt16(std::max<int16_t>(0, width)), TableIndexT(column) + 1, TableIndexT(column) + 1);
    // Has to follow the width change, since the image size and scrolling are worked out from the
    // new widths.
    list_->LayOutTable();
  }
  return 1;
}

int CListCtrl::SetRowHeight(int32_t, int16_t height) {
  // The row argument is ignored because the table has one height for all its rows.
  if (list_ && height > 0) list_->SetListRowHeight(UInt16(height));
  return 1;
}

int CListCtrl::SortItems(LCLCCompareFunc compare, intptr_t value) {
  return list_ ? list_->SortItems(compare, value) : 0;
}

void CListCtrl::SetExtendedStyle(uint32_t bits) {
  if (list_) list_->SetExtendedStyle(bits);
}

uint32_t CListCtrl::GetExtendedStyle() const { return list_ ? list_->GetExtendedStyle() : 0; }

int CListCtrl::ModifyStyle(uint32_t remove, uint32_t add) {
  if (list_) list_->ModifyStyle(remove, add);
  return 1;
}

uint32_t CListCtrl::GetStyle() const { return list_ ? list_->GetStyle() : 0; }

int CListCtrl::SetImageList(uint32_t kind, CImageList* list) {
  // The list has three image slots, 0 to 2. Its own SetImageList takes the same arguments in the
  // opposite order.
  if (!list_ || kind > 2) return 0;
  list_->SetImageList(list, kind);
  return int(kind);
}

bool CListCtrl::SetRedraw(bool flag) {
  if (list_) list_->SetRedraw(flag);
  return flag;
}

void CListCtrl::SetInsertFlag(bool flag) {
  if (list_) list_->SetInsertFlag(flag);
}

int CListCtrl::EditLabel(int32_t row, int32_t column) {
  if (!list_ || row < 0 || column < 0) return 0;
  // Item (0, 2) is kit cell (1, 3). Negative indices are refused above, before the conversion to
  // the kit's index type.
  return list_->EditLabel(STableCell(TableIndexT(row) + 1, TableIndexT(column) + 1)) ? 1 : 0;
}

RgnHandle CListCtrl::CreateSelectionRegion() const {
  RgnHandle region = NewRgn();
  // An empty region is returned even without a list, so the caller has one to dispose of in every
  // case.
  if (!list_) return region;
  RgnHandle cell = NewRgn();
  const int32_t rows = list_->GetItemCount(), cols = list_->GetColumnCount();
  for (int32_t r = 0; r < rows; ++r) {
    if (!list_->GetItemState(r, kLCLCSelected)) continue;
    for (int32_t c = 0; c < cols; ++c) {
      Rect rect;
      // Cells without a local rectangle add nothing to the region.
      if (!list_->GetLocalCellRect(STableCell(TableIndexT(r) + 1, TableIndexT(c) + 1), rect)) continue;
      // The order is top, left, bottom, right: {10, 20, 28, 80} becomes {11, 21, 27, 79}, so
      // neighbouring cells stay apart.
      rect = Rect{int16_t(rect.top + 1), int16_t(rect.left + 1), int16_t(rect.bottom - 1), int16_t(rect.right - 1)};
      // RectRgn overwrites the scratch region, so one serves all cells and is disposed of once at
      // the end.
      RectRgn(cell, &rect);
      UnionRgn(region, cell, region);
    }
  }
  DisposeRgn(cell);
  return region;
}

CImageList* CListCtrl::NewImageList() { return new CImageList; }

void CListCtrl::SetFontSize(int16_t traitsID) {
  if (list_) list_->SetTextTraitsID(traitsID);
}

void CListCtrl::MoveWindow(const Rect& rect) {
  LPane* outer = GetOuterPane();
  // With a scroller, only the scroller is moved and resized; the list is bound to its four sides
  // and follows. Without a list, the attached pane is placed the same way. An inverted rectangle
  // changes nothing.
  if (!list_ || outer != list_) {
    if (outer && rect.right >= rect.left && rect.bottom >= rect.top) {
      outer->PlaceInSuperImageAt(rect.left, rect.top, true);
      outer->ResizeFrameTo(int16_t(rect.right - rect.left), int16_t(rect.bottom - rect.top), true);
    }
    return;
  }
  // A list without a scroller shares the rectangle with its heading strip, which a plain move of
  // the list would leave out.
  list_->PlaceWithTitles(rect);
}

void CListCtrl::GetWindowRect(Rect* rect) {
  AFXHost::GetWindowRect(rect);
  LPane* outer = GetOuterPane();
  LPane* titles = list_ && outer == list_ ? list_->GetTitlePane() : nullptr;
  // The base class's rectangle stands when there is no pane, when the wrapper has its own window,
  // or when the attached pane is already the whole control.
  if (!outer || HasOwnWindow() || (outer == GetPane() && !titles)) return;
  // The whole in global coordinates: the scroller's frame, or the heading
  // strip's top over the list's frame.
  Rect frame{};
  outer->CalcPortFrameRect(frame);
  if (titles && titles->IsVisible()) {
    Rect strip{};
    titles->CalcPortFrameRect(strip);
    // With the list's top at 60 and the strip's at 42, the whole starts at 42.
    frame.top = std::min(frame.top, strip.top);
  }
  Point topLeft{frame.top, frame.left}, bottomRight{frame.bottom, frame.right};
  outer->PortToGlobalPoint(topLeft);
  outer->PortToGlobalPoint(bottomRight);
  *rect = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

LPane* CListCtrl::GetOuterPane() const {
  // Also the case after the list has died, when only the base class's pane pointer is left to
  // answer with.
  if (!list_) return pane_;
  auto* scroller = dynamic_cast<LScrollerView*>(list_->GetSuperView());
  return scroller ? static_cast<LPane*>(scroller) : list_;
}
