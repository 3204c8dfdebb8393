// The cell strip: geometry, selection, scrolling, mouse, keys and painting.
#include "windows/glyphwindow/byte_list.h"

#include <algorithm>

#include "app/fmain.h"
#include "framework/event_loop.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "platform/text_encoding.h"

namespace {

constexpr uint32_t kStripTimer = 1;
// The Command and Shift bits of the modifier word, tested alike for mouse, key and wheel messages.
constexpr uint32_t kStripCommand = 0x100, kStripShift = 0x200;

// The event time is in seconds: 2.5 becomes 2500.
int64_t StripNowMs() { return int64_t(GetCurrentEventTime() * 1000.0); }

}  // namespace

CByteList::CByteList(AFXHost* parent) : CDragWnd(parent) { lastTypeTime = StripNowMs(); }

CByteList::~CByteList() = default;

void CByteList::DrawCell(AFXDC& dc, const Rect& rect, int32_t, bool isSelected, intptr_t) {
  const LONGRECT r = RectLTRB(rect.left, rect.top, rect.right, rect.bottom);
  if (isSelected)
    dc.FillRectBlack(r);
  else
    dc.FillRectWhite(r);
}

void CByteList::CellSpan(int32_t index, int32_t* left, int32_t* right) const {
  *left = (index - firstVisible) * cellWidth;
  *right = *left + cellWidth;
}

void CByteList::CellRect(int32_t index, Rect* rect) const {
  // Positions count from the first visible cell: with firstVisible 10 and cells 20 wide, cell 12
  // spans 40 to 60. A cell scrolled off to the left gets negative coordinates.
  int32_t left = 0, right = 0;
  CellSpan(index, &left, &right);
  *rect = Rect{0, int16_t(left), int16_t(cellHeight), int16_t(right)};
}

void CByteList::InvalidateCell(int32_t index) {
  // The cell just past the last whole one counts as visible, since Paint draws it too.
  if (index < firstVisible || index > firstVisible + visibleCount) return;
  Rect r;
  CellRect(index, &r);
  InvalidateClientArea(r);
}

bool CByteList::SetCount(int32_t n) {
  if (n == count) return false;
  count = n;
  // The selection is brought into range before OnCountChanged runs, so that hook sees an index
  // that fits the new count; an empty strip keeps 0.
  selected = std::max(std::min(n - 1, selected), 0);
  OnCountChanged();
  // Only ever moves the strip back: with 50 cells and 20 visible, a first cell of 40 becomes 29,
  // while one of 5 stays.
  firstVisible = std::min(firstVisible, std::max(n - visibleCount - 1, 0));
  Invalidate();
  return true;
}

int32_t CByteList::CellFromPoint(Point point) const {
  // A point outside the strip still gives a cell, which lets a drag run past the edges. With
  // firstVisible 10 and cells 20 wide, h = -25 gives cell 9, but h = -5 gives 10, as the division
  // rounds toward zero.
  const int32_t index = firstVisible + (cellWidth > 0 ? point.h / cellWidth : 0);
  return std::clamp(index, 0, std::max(count - 1, 0));
}

LRESULT CByteList::QueryDropAction(int32_t query, intptr_t argument) {
  switch (query) {
    case 6:
      return 1;
    case 2:
    case 3:
    case 4:
      return dragPress.item;
    case 5:
      return argument == selected ? 1 : 0;
    default:
      return 0;
  }
}

// Shifted by one because 0 means no data: cell 0 travels as 1, and a receiver has to subtract it
// again.
intptr_t CByteList::GetDragData(Point) { return dragPress.item >= 0 ? intptr_t(dragPress.item) + 1 : 0; }

// Takes the new first cell as given, so callers clamp it.
void CByteList::ScrollTo(int32_t first) {
  if (first == firstVisible) return;
  const int32_t old = firstVisible;
  firstVisible = first;
  Rect client;
  GetClientRect(&client);
  const Rect cells{0, 0, int16_t(cellHeight), int16_t(visibleCount * cellWidth)};
  // Going from first cell 10 to 12 with cells 20 wide moves the picture by -40, to the left.
  ScrollWindow((old - first) * cellWidth, 0, &cells, &cells);
  // The close box is painted over the cells but does not scroll with them, so its place is drawn
  // anew.
  if (hasCloseBox) InvalidateClientArea(closeBox);
}

// With 100 cells, 20 visible and the first at 10: cell 5 scrolls to 5, cell 10 to 9, cell 29 to 11
// and cell 35 to 16, while cell 15 leaves the strip still.
void CByteList::EnsureVisible(int32_t index) {
  const int32_t top = std::max(count - visibleCount, 0);
  if (index < firstVisible) {
    ScrollTo(std::max(index, 0));
  } else if (index == firstVisible) {
    // One cell of context stays visible to the left.
    ScrollTo(std::max(firstVisible - 1, 0));
  } else if (index == firstVisible + visibleCount - 1) {
    ScrollTo(std::clamp(firstVisible + 1, 0, top));
  } else if (index >= firstVisible + visibleCount) {
    ScrollTo(std::clamp(index - visibleCount + 1, 0, top));
  }
}

void CByteList::Select(int32_t index) {
  if (index == selected) return;
  // The old cell is invalidated before the index changes and the new one after, so both get
  // redrawn; UpdateWindow then paints at once instead of waiting for the event loop.
  InvalidateCell(selected);
  selected = index;
  InvalidateCell(selected);
  EnsureVisible(index);
  UpdateWindow();
}

// Opening by key is a double click posted at the selected cell's left edge, 10 pixels down. A left
// edge of 40 gives the parameter 0x0028000A.
void CByteList::PostOpen(uint32_t flags) {
  int32_t left = 0, right = 0;
  CellSpan(selected, &left, &right);
  // A point travels with the horizontal coordinate in the high half.
  PostMessage(WM_LBUTTONDBLCLK, WPARAM(flags), LPARAM((uint32_t(uint16_t(left)) << 16) | 10u));
}

void CByteList::TypeText(const std::string& text) {
  const int64_t now = StripNowMs();
  // The pause is measured from the previous key, not from the first: keys up to 1000 ms apart
  // extend the same text, a longer gap starts a new one.
  if (now - lastTypeTime > 1000) typeBuffer.clear();
  lastTypeTime = now;
  // Whole characters only: a character that does not fit is left out.
  if (typeBuffer.size() + text.size() <= kByteListTypeLimit) {
    typeBuffer += text;
  } else {
    typeBuffer += vx::Utf8Prefix(text, kByteListTypeLimit - typeBuffer.size());
  }
  TypeAhead(typeBuffer);
}

// ---- Mouse ----------------------------------------------------------------------

void CByteList::OnLButtonDown(uint32_t flags, Point point) {
  SetFocus();
  // A second press while one is being tracked only takes the focus.
  if (buttonDown) return;
  // Tested before the cells, which the box overlaps; the rectangle is the one Paint stored last.
  if (hasCloseBox && point.h >= closeBox.left && point.h < closeBox.right && point.v >= closeBox.top &&
      point.v < closeBox.bottom) {
    OnCloseBox(0);
    return;
  }
  if (count <= 0) return;
  const bool command = flags & kStripCommand, shift = flags & kStripShift;
  if (spaceHeld && !command && !shift) {
    panning = 1;
    buttonDown = 1;
    SetCapture();
    panPoint = point;
    return;
  }
  const int32_t position = cellWidth > 0 ? point.h / cellWidth : 0;
  const int32_t index = firstVisible + position;
  // The partly visible cell at the right edge is drawn but cannot be pressed.
  if (point.h < 0 || position >= visibleCount || index >= count) return;
  if (AfxGetOptionsOrDefaults().ChartDragDrop && index == selected && !shift && !command) {
    // The press may still become a drag of the cell, once the mouse has
    // moved more than 2 pixels.
    ArmDragPress(point, index, 2);
    return;
  }
  // Set directly rather than through Select, which would scroll a cell at the edge away from under
  // the mouse. The main window hears of it at the release.
  InvalidateCell(selected);
  selected = index;
  InvalidateCell(selected);
  buttonDown = 1;
  SetCapture();
  SetTimer(kStripTimer, 100);
}

void CByteList::OnMouseMove(uint32_t, Point point) {
  // An armed drag press gets the move first; buttonDown is not set in that case.
  if (DragPressMove(point) || !buttonDown) return;
  if (panning) {
    // The pointer moved right: earlier cells come into view.
    const int32_t cells = cellWidth > 0 ? (panPoint.h - point.h) / cellWidth : 0;
    if (cells == 0) return;
    ScrollTo(std::clamp(firstVisible + cells, 0, std::max(count - visibleCount, 0)));
    // Only whole cells are used up: with cells 20 wide, a move from 100 to 55 scrolls 2 cells and
    // puts the start at 60, so the other 5 pixels count toward the next move.
    panPoint.h = int16_t(panPoint.h - cells * cellWidth);
    return;
  }
  const int32_t index = CellFromPoint(point);
  if (index != selected) {
    InvalidateCell(selected);
    selected = index;
    InvalidateCell(selected);
    EnsureVisible(index);
    UpdateWindow();
  }
}

void CByteList::OnLButtonUp(uint32_t, Point point) {
  if (DragPressRelease(point) || !buttonDown) return;
  buttonDown = 0;
  if (HasCapture()) ReleaseCapture();
  KillTimer(kStripTimer);
  // Noted before the flag is cleared: a pan leaves the selection alone and so reports nothing.
  const bool panned = panning != 0;
  panning = 0;
  if (panned) return;
  // Sent once for a press, however many cells the drag crossed.
  SendToMainWindow(kMsgSelectionChanged, 11, stripId);
  OnMouseSelected();
}

// ---- Keys and wheel ------------------------------------------------------------------

void CByteList::OnKeyDown(uint32_t key, uint32_t modifiers) {
  // The mouse owns the selection while its button is down.
  if (buttonDown) return;
  const bool command = modifiers & kStripCommand, shift = modifiers & kStripShift;
  // Kept to tell after the switch whether the key moved the selection.
  const int32_t before = selected;
  switch (key) {
    case 36:
    case 76:
      PostOpen((command ? kStripCommand : 0) | (shift ? kStripShift : 0));
      return;
    case 48:
      if (GetParent()) GetParent()->PostMessage(WM_COMMAND, shift ? 0xE00182F7 : 0xE00182F6, 0);
      return;
    case 49:
      SetAppCursor(handCursorId);
      // Stays set until OnKeyUp; a press in between pans the strip instead of selecting.
      spaceHeld = 1;
      return;
    case 115:
      Select(0);
      break;
    case 116:
      // A page is one cell less than what is visible, so consecutive pages share a cell: from 30
      // with 20 visible to 11.
      Select(std::max(selected - visibleCount + 1, 0));
      break;
    case 119:
      Select(count - 1);
      break;
    case 121:
      Select(std::min(selected + visibleCount - 1, count - 1));
      break;
    case 123:
      Select(std::max(selected - (command ? 2 : 1), 0));
      break;
    case 124:
      Select(std::min(selected + (command ? 2 : 1), count - 1));
      break;
    default: {
      const uint8_t character = GetLastKeyChar();
      // Only printable ASCII, 32 to 126, goes to the type-ahead; other characters are dropped.
      if (character >= 32 && character < 127) TypeText(std::string(1, char(character)));
      return;
    }
  }
  // With Shift the newly selected cell is opened as well, but not when the key left the selection
  // where it was, as at either end.
  if (selected != before && shift) PostOpen(kStripCommand);
}

void CByteList::OnKeyUp(uint32_t key) {
  if (key != 49) return;
  SetAppCursor(0);
  spaceHeld = 0;
}

void CByteList::OnWheel(uint32_t modifiers, int32_t delta) {
  // Only the direction of the wheel counts, not its amount. With Command held, a positive delta
  // takes the selection from 25 to 15.
  int32_t d = delta > 0 ? 1 : delta < 0 ? -1 : 0;
  if (modifiers & kStripCommand) d *= 10;
  const int32_t before = selected;
  Select(std::min(std::max(selected - d, 0), count - 1));
  if (selected != before && (modifiers & kStripShift)) PostOpen(kStripCommand);
}

// ---- Painting ----------------------------------------------------------------------

void CByteList::Paint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect client;
  GetClientRect(&client);
  dc.FillSolidRect(RectLTRB(client.left, client.top, client.right, client.bottom), GetSysColor(15));
  if (count > 0) {
    const intptr_t context = BeginDraw(dc);
    // One position more than the whole cells, to fill the partial cell at the right; positions
    // past the last cell get the background colour.
    for (int32_t position = 0; position < visibleCount + 1; ++position) {
      const int32_t index = firstVisible + position;
      Rect r;
      CellRect(index, &r);
      if (index >= count)
        dc.FillSolidRect(RectLTRB(r.left, r.top, r.right, r.bottom), GetSysColor(15));
      else
        DrawCell(dc, r, index, index == selected, context);
    }
    if (hasCloseBox) {
      // Placed from the bottom edge at each paint: in a client area ending at 100 it runs from 85
      // to 98 and from 3 to 16, a square of 13 pixels. OnLButtonDown tests the mouse against it.
      closeBox = Rect{int16_t(client.bottom - 15), 3, int16_t(client.bottom - 2), 16};
      dc.FrameRect(RectLTRB(closeBox.left, closeBox.top, closeBox.right, closeBox.bottom), StockBrush(4));
    }
    // Hands back the context BeginDraw gave, so the two must stay paired around the cells.
    EndDraw(dc, context);
  }
}

LRESULT CByteList::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      Rect client;
      GetClientRect(&client);
      // Whole cells only: a width of 210 with cells of 20 gives 10, and the last 10 pixels show
      // part of an eleventh. Set before the base class handles the message.
      visibleCount = cellWidth > 0 ? (client.right - client.left) / cellWidth : 0;
      return CDragWnd::WindowProc(message, wParam, lParam);
    }
    case WM_PAINT:
      Paint();
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_KEYDOWN:
      // Keys without Command belong to the strip even with a child focused.
      SetHandled(true);
      // The modifiers travel in the high half of lParam.
      OnKeyDown(uint32_t(wParam), uint32_t(lParam) >> 16);
      return 1;
    case WM_KEYUP:
      OnKeyUp(uint32_t(wParam));
      return 1;
    case WM_CHAR:
      // Taken without action, because OnKeyDown has already read the character; passing it on
      // could handle the key twice.
      SetHandled(true);
      return 1;
    case WM_MOUSEWHEEL:
      // The low half carries the modifiers and the high half a signed amount; going through
      // int16_t keeps the sign, so 0xFF88 becomes -120.
      OnWheel(uint32_t(wParam) & 0xFFFF, int32_t(int16_t(uint32_t(wParam) >> 16)));
      return 1;
    case WM_SETCURSOR:
      // Keeps the hand while a pan goes on, even if the space key was let go first.
      SetAppCursor(spaceHeld || panning ? handCursorId : 0);
      return 1;
    case kMsgDragQuery:
      return QueryDropAction(int32_t(wParam), lParam);
    default:
      return CDragWnd::WindowProc(message, wParam, lParam);
  }
}
