// The toolbar windows and the panes of their bars, and the manager's side
// of them: windows kept in step with the containers, docked rows laid out
// along the screen edges, restacking, customisation mode and bar drags.
#include "toolbars/toolbar_window.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include "framework/afx_host.h"
#include "framework/commands/command_names.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/icon_refs.h"
#include "platform/data_dir.h"
#include "platform/display/backend.h"
#include "platform/exception.h"
#include "platform/file_access.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "platform/qd/png_file.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "toolbars/dock_geometry.h"
#include "toolbars/status_bar.h"
#include "toolbars/toolbars_state.h"

namespace {

// Modifier bits as they stand in an event record: 0x0100 is the Command key and 0x1000 the Control
// key. The same masks serve for clicks and for GetCurrentKeyModifiers during a drag.
constexpr uint16_t kCommandModifier = 0x0100;
constexpr uint16_t kControlModifier = 0x1000;
constexpr RGBColor kBarFace{0xE6E6, 0xE6E6, 0xE6E6};
constexpr RGBColor kBarEdge{0xA0A0, 0xA0A0, 0xA0A0};
constexpr RGBColor kGripDots{0x7878, 0x7878, 0x7878};
constexpr RGBColor kTitleStrip{0xC8C8, 0xC8C8, 0xC8C8};
constexpr RGBColor kButtonFace{0xF8F8, 0xF8F8, 0xF8F8};
constexpr RGBColor kButtonMarked{0xB4B4, 0xC4C4, 0xDCDC};

void FillFrame(const Rect& r, const RGBColor& color) {
  RGBForeColor(&color);
  PaintRect(&r);
}

// The text of the port's font in 9 points, as bars label their boxes.
int32_t SmallTextWidth(const std::string& text) {
  // The size stays set in the port after measuring, so text drawn next without another TextSize is
  // also in 9 points.
  TextSize(9);
  return TextWidth(text.data(), 0, int16_t(text.size()));
}

// A one-shot timer that brings the windows in step once a click is over.
void SyncWindowsLater(EventLoopTimerRef, void* data) { static_cast<CToolbarManager*>(data)->WindowsCatchUp(); }

// Asks the buttons for their commands' states on every idle pass.
class ButtonStateIdler : public LPeriodical {
 public:
  // Keeps a bare pointer to the manager. The manager makes the idler on its first full window pass
  // and holds it in idler_.
  explicit ButtonStateIdler(CToolbarManager* manager) : manager_(manager) {}
  void SpendTime(const EventRecord&) override { manager_->UpdateButtonStates(); }

 private:
  CToolbarManager* manager_;
};

// Window events that serve the docked rows when a window goes full-screen.
enum : EventKind {
  kFullScreenContentSize = 240,
  kFullScreenEntered = 242,
  kFullScreenLeft = 244,
};
constexpr EventParamName kParamDimensions = FourCC("dims");
constexpr EventParamType kTypeHISize = FourCC("hisz");
constexpr EventTypeSpec kFullScreenEvents[] = {{kEventClassWindow, kEventWindowActivated},
                                               {kEventClassWindow, kFullScreenContentSize},
                                               {kEventClassWindow, kFullScreenEntered},
                                               {kEventClassWindow, kFullScreenLeft}};

// The screen cannot go full-screen itself: a window counts as full-screen
// when its frame covers the whole main display.
bool WindowCoversTheDisplay(WindowRef window) {
  // The handle comes out of an event parameter and stays null when the parameter is missing, so it
  // is checked before its bounds are asked for.
  if (!IsValidWindowPtr(window)) return false;
  Rect frame, available;
  GetWindowBounds(window, kWindowStructureRgn, &frame);
  AfxGetMainScreenRect(&available);
  return frame.top <= 0 && frame.left <= available.left && frame.bottom >= available.bottom &&
         frame.right >= available.right;
}

// The manager's application-wide hook. An activated window that covers the display starts a
// delayed relayout, the content size event gets its size replaced by what the docked rows leave
// free, and entering or leaving full-screen lays the rows out at once. `data` is the manager given
// at installation.
OSStatus FullScreenHook(EventHandlerCallRef call, EventRef event, void* data) {
  auto* manager = static_cast<CToolbarManager*>(data);
  switch (GetEventKind(event)) {
    case kEventWindowActivated: {
      // The other handlers run first, so the window is examined after they have dealt with its
      // activation. Their answer is returned unchanged; this hook only listens in.
      const OSStatus answer = CallNextEventHandler(call, event);
      WindowRef window = nullptr;
      GetEventParameter(event, kEventParamDirectObject, typeWindowRef, nullptr, sizeof window, nullptr, &window);
      if (WindowCoversTheDisplay(window)) manager->StartDeferredRelayout();
      return answer;
    }
    case kFullScreenContentSize: {
      HISize size{};
      if (OSStatus err = GetEventParameter(event, kParamDimensions, kTypeHISize, nullptr, sizeof size, nullptr, &size))
        return err;
      const Rect r = manager->GetFullScreenContentRect();
      // Only width and height go back into the event. The position of the free area is not
      // reported here.
      size.width = r.right - r.left;
      size.height = r.bottom - r.top;
      SetEventParameter(event, kParamDimensions, kTypeHISize, sizeof size, &size);
      return noErr;
    }
    case kFullScreenEntered:
    case kFullScreenLeft:
      manager->RelayoutToolbarWindows();
      return noErr;
    default:
      // Tells the event system to go on to other handlers.
      return eventNotHandledErr;
  }
}

void DeferredRelayout(EventLoopTimerRef, void* data) { static_cast<CToolbarManager*>(data)->RelayoutToolbarWindows(); }

}  // namespace

std::string TruncateToolbarTitle(const std::string& title, int32_t contentWidth, int32_t boxesWidth,
                                 const std::function<int32_t(const std::string&)>& measure) {
  // 40 pixels are kept clear besides the boxes. A content width of 200 without boxes leaves 160
  // for the text; a width of 50 leaves 10, below the least of 11, and the title is dropped
  // altogether.
  const int32_t room = contentWidth - boxesWidth - 40;
  if (room < 11) return {};
  std::string shown = title;
  // Cut whole UTF-8 characters from the end until the text fits.
  while (!shown.empty() && measure(shown) > room) {
    while (!shown.empty() && (uint8_t(shown.back()) & 0xC0) == 0x80) shown.pop_back();
    // Removes the lead byte once its continuation bytes are gone: for C3 A9 the inner loop takes
    // A9 and this line C3. A plain ASCII letter has no continuation bytes and goes here directly.
    if (!shown.empty()) shown.pop_back();
  }
  return shown;
}

// CToolbar ---------------------------------------------------------------------------

ResIDT ToolbarWindowObject(int32_t side) {
  // One window layout per side. A floating container, or any side not listed, gets layout 130.
  switch (side) {
    case kDockTop:
      return 129;
    case kDockBottom:
      return 131;
    case kDockLeft:
      return 132;
    case kDockRight:
      return 133;
    default:
      return 130;
  }
}

// The window class depends on the mode at the time of creation, so a window made while customising
// matches those EnterCustomisationMode has already changed. Docked windows go without a shadow.
// Construction either ends with a container pane or throws, which is why the other methods use
// containerPane_ without a check.
CToolbar::CToolbar(CToolbarManager* manager, CToolbarView* container, const Rect& bounds)
    : LWindow(manager->IsCustomising() ? kUtilityWindowClass : kToolbarWindowClass,
              kWindowNoActivatesAttribute |
                  (DockedSide(container->GetDockSide()) ? WindowAttributes(kWindowNoShadowAttribute) : 0u),
              bounds, "", LCommander::GetTopCommander()),
      manager_(manager),
      container_(container) {
  // The window takes no activation of its own, so its views are made active here by hand.
  LView::Activate();
  // The content of the window: its layout's nodes, built into it.
  LayoutNode root;
  std::string error, text;
  const std::filesystem::path path = FindLayoutFile(ToolbarWindowObject(container->GetDockSide()));
  if (path.empty() || !vx::ReadWholeFile(path, &text) || !ParseLayout(text, root, &error))
    throw LException(FourCC("nilP"));
  // The root node is turned into a plain view without margin, so that the layout fills this
  // window's content.
  root.kind = "view";
  root.attributes["margin"] = "0";
  if (BuildLayout(root, this, this, &error))
    containerPane_ = dynamic_cast<CToolbarViewPane*>(FindPaneByID(kContainerPaneID));
  if (!containerPane_) throw LException(FourCC("nilP"));
  // The layout decides how far down the container starts. Rebuild uses this offset to keep the
  // strip above it free.
  containerTop_ = containerPane_->GetFrameLocationInSuper().v;
}

// Leaves bounds alone as long as they meet the screen less 7 pixels on each side, even if most of
// the window is outside. Otherwise only the axis that lies outside is corrected: on a screen
// ending at 1440 the inner edge is 1433, so a window 200 wide at 1500 moves to 1233. The size
// never changes.
Rect CToolbar::KeptOnScreen(const Rect& bounds, const Rect& screen) {
  Rect inner = screen;
  InsetRectBy(&inner, 7, 7);
  if (RectsMeet(bounds, inner)) return bounds;
  const int16_t w = int16_t(bounds.right - bounds.left), h = int16_t(bounds.bottom - bounds.top);
  // Brought wholly inside on the axis it left the screen by.
  Rect r = bounds;
  if (r.right <= inner.left) r.left = inner.left;
  if (r.left >= inner.right) r.left = int16_t(inner.right - w);
  if (r.bottom <= inner.top) r.top = inner.top;
  if (r.top >= inner.bottom) r.top = int16_t(inner.bottom - h);
  r.right = int16_t(r.left + w);
  r.bottom = int16_t(r.top + h);
  return r;
}

// Throws away all panes in the container and makes new ones from the bars' present state, so
// pointers to the old panes are dead afterwards. The loop relies on a deleted pane taking itself
// out of its super view. Bars must have their sizes and positions before this call, since the
// panes copy them.
void CToolbar::Rebuild(const Rect& bounds) {
  LView& holder = *containerPane_;
  while (!holder.GetSubPanes().empty()) delete holder.GetSubPanes().back();
  Rect now;
  GetWindowBounds(GetMacWindow(), kWindowContentRgn, &now);
  // The window is moved or resized only when its bounds differ, which spares an unchanged window
  // the work on each pass.
  if (!SameRect(now, bounds)) SetWindowBounds(GetMacWindow(), kWindowContentRgn, &bounds);
  // The container fills the window below its title strip.
  containerPane_->PlaceInSuperImageAt(0, containerTop_, false);
  containerPane_->ResizeFrameTo(int16_t(bounds.right - bounds.left),
                                int16_t(std::max(0, bounds.bottom - bounds.top - containerTop_)), false);
  // In a floating window the bar fills the container, so its own h and v are not used for the
  // pane. The two attribute arguments set and clear: a floating window loses the no-shadow
  // attribute, a docked one gains it.
  const bool floating = GetDockSide() == kDockFloating;
  ChangeWindowAttributes(GetMacWindow(), floating ? 0u : WindowAttributes(kWindowNoShadowAttribute),
                         floating ? WindowAttributes(kWindowNoShadowAttribute) : 0u);
  if (container_)
    for (CToolbarObject* bar : container_->GetBars())
      new CToolbarBarPane(bar, &holder, floating ? 0 : bar->h, floating ? 0 : bar->v);
  // The window's title is its bar's: shown truncated in the title strip.
  if (floating && container_ && !container_->GetBars().empty()) SetText(container_->GetBars().front()->title);
  Refresh();
}

void CToolbar::Retire() {
  // Its panes may be handling the click that retired it: they go with the
  // window once that is over.
  container_ = nullptr;
  // A retired window is hidden but still exists. Its methods have to cope with a null container
  // until SyncWindows clears the retired list.
  Hide();
}

CToolbarObject* CToolbar::BarAt(Point p) const {
  for (LPane* pane : containerPane_->GetSubPanes())
    if (auto* bar = dynamic_cast<CToolbarBarPane*>(pane); bar && bar->PointIsInFrame(p.h, p.v)) return bar->GetBar();
  return nullptr;
}

// A close command closes the window's first bar. While customising, other commands are swallowed
// by answering true. Otherwise the command goes to the current target, because the user means the
// document and not the toolbar; the window takes it itself if it is the target or there is none.
bool CToolbar::ObeyCommand(CommandT command, void* ioParam) {
  // While this object lives SyncWindows puts itself off, so closing the bar cannot destroy this
  // window in the middle of its own method.
  CToolbarWindowCall busy(manager_);
  if (command == cmd_Close) {
    // A plain close: the bar goes, remembering where it stood.
    if (container_ && !container_->GetBars().empty()) manager_->CloseToolbar(container_->GetBars().front(), true);
    return true;
  }
  if (manager_->IsCustomising()) return true;
  if (LCommander* target = LCommander::GetTarget(); target && target != this)
    return target->ProcessCommand(command, ioParam);
  return LWindow::ObeyCommand(command, ioParam);
}

void CToolbar::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  FillFrame(frame, kBarFace);
  if (GetDockSide() != kDockFloating) return;
  Rect strip = frame;
  strip.bottom = int16_t(strip.top + kFloatingTitleHeight);
  FillFrame(strip, kTitleStrip);
  // No boxes are drawn in the strip, so their width is 0. The text is then centred: 60 pixels of
  // text in a frame 200 wide start 70 from its left.
  const std::string shown = TruncateToolbarTitle(GetText(), frame.right - frame.left, 0, SmallTextWidth);
  RGBForeColor(&kThemeText);
  TextSize(9);
  MoveTo(frame.left + (frame.right - frame.left - SmallTextWidth(shown)) / 2, strip.bottom - 3);
  DrawText(shown.data(), 0, int16_t(shown.size()));
  RGBForeColor(&kBarEdge);
  FrameRect(&frame);
}

void CToolbar::ClickSelf(const SMouseDownEvent& event) {
  // The title strip of a floating window drags its bar.
  if (GetDockSide() != kDockFloating || !container_ || container_->GetBars().empty()) return;
  // The drag ends by moving bars between containers, which can retire this window; the guard keeps
  // its panes alive until the click returns.
  CToolbarWindowCall busy(manager_);
  Point global = event.wherePort;
  PortToGlobalPoint(global);
  manager_->TrackBarDrag(container_->GetBars().front(), global, event.macEvent ? event.macEvent->modifiers : 0);
}

// CToolbarBarPane -------------------------------------------------------------------------

namespace {

// The item drag under way (the toolbars' state record).
ToolbarsState::ItemDrag& ItemDrag() { return TheToolbarsState().itemDrag; }
// Zero is a real insertion point at the start of a bar, so "no caret" needs a value no position
// takes.
constexpr int32_t kNoCaret = INT32_MIN;

// A bar as the source and the target of item drags.
class CToolbarItemDrags : public CDragDropMixIn {
 public:
  explicit CToolbarItemDrags(CToolbarBarPane* bar) : CDragDropMixIn(static_cast<LPane*>(bar)), bar_(bar) {}

  // Only the items of a drag this program's bars run.
  bool DragIsAcceptable(DragReference drag) override {
    CToolbarManager* manager = AfxGetToolbarManager();
    // While customising, items from the command list are welcome as well as those of a bar; a
    // bar's own drag is known by the source that StartItemDrag sets.
    const bool command = manager && manager->IsCustomising() && DragSourceOf(drag) == kCommandDragSource;
    return (ItemDrag().source || command) && CDragDropMixIn::DragIsAcceptable(drag);
  }
  uint32_t GetDragItemData(const EventRecord&) override { return uint32_t(ItemDrag().index); }
  uint32_t GetDragSourceID() override { return bar_->GetBar() ? bar_->GetBar()->GetNumber() : 0; }
  Rect GetGlobalFrame() override {
    Rect r{};
    // The drag shows the outline of the dragged item and not of the whole bar; without an item the
    // mix-in's own frame is used.
    if (!ItemDrag().pane || !ItemDrag().pane->CalcPortFrameRect(r)) return CDragDropMixIn::GetGlobalFrame();
    Point a{r.top, r.left}, b{r.bottom, r.right};
    ItemDrag().pane->PortToGlobalPoint(a);
    ItemDrag().pane->PortToGlobalPoint(b);
    return Rect{a.v, a.h, b.v, b.h};
  }
  // Takes two kinds of drop. From the command list itemData describes a new item, which
  // DropCommandItem puts at the drop point. From a bar itemData is the item's index in the source
  // bar, and DropDraggedItem moves it. Both get points relative to this bar's frame.
  OSErr ReceiveOwnItem(uint32_t itemData, bool) override {
    EraseCaret();
    CToolbarManager* manager = AfxGetToolbarManager();
    Rect frame;
    bar_->CalcPortFrameRect(frame);
    const Point drop = GetDropPoint();
    if (manager && bar_->GetBar() && GetDropSourceID() == kCommandDragSource)
      return manager->DropCommandItem(bar_->GetBar(), int32_t(itemData),
                                      Point{int16_t(drop.v - frame.top), int16_t(drop.h - frame.left)});
    // Set before the checks below, so that a drop this bar refuses still counts as received:
    // DragFinished removes an item only when no bar took it.
    ItemDrag().dropTaken = true;
    if (!manager || !ItemDrag().source || !bar_->GetBar()) return dragNotAcceptedErr;
    // The start was recorded in global coordinates. It is brought into this bar's port, so that
    // start and drop can be compared even when the item comes from another window.
    Point start = ItemDrag().start;
    bar_->GlobalToPortPoint(start);
    return manager->DropDraggedItem(ItemDrag().source->GetBar(), itemData, bar_->GetBar(),
                                    Point{int16_t(drop.v - frame.top), int16_t(drop.h - frame.left)},
                                    Point{int16_t(start.v - frame.top), int16_t(start.h - frame.left)});
  }
  // The insertion caret follows the mouse, drawn once per insertion point.
  void TrackFeedback(Point portPoint, int32_t) override {
    CToolbarObject* bar = bar_->GetBar();
    CToolbarManager* manager = AfxGetToolbarManager();
    if (!bar || !manager || !manager->IsEnabled() || !bar->customisable) return;
    Rect frame;
    if (!bar_->CalcPortFrameRect(frame)) return;
    int32_t caret = 0;
    bar->FindInsertion(Point{int16_t(portPoint.v - frame.top), int16_t(portPoint.h - frame.left)}, &caret);
    // Drawing an unchanged caret again would erase it, since it is XORed.
    if (caret == caret_) return;
    // The old caret must go while caret_ still holds its position; after the assignment it could
    // not be found again.
    EraseCaret();
    caret_ = caret;
    DrawCaret();
  }
  void LeaveDropArea(DragReference drag) override {
    EraseCaret();
    CDragDropMixIn::LeaveDropArea(drag);
  }
  // An item that no bar received leaves its bar; the windows catch up once
  // the click is over.
  void DragFinished(Point, bool) override {
    CToolbarManager* manager = AfxGetToolbarManager();
    if (!manager || !bar_->GetBar()) return;
    // A null target bar stands for a drop outside all bars.
    if (!ItemDrag().dropTaken) manager->DropDraggedItem(bar_->GetBar(), ItemDrag().index, nullptr, Point{}, Point{});
    manager->DockedBarsChanged();
  }
  int32_t Caret() const { return caret_; }

 private:
  // A vertical line 24 pixels long in a 3 by 3 pen, XORed: drawing it
  // again erases it.
  void DrawCaret() {
    Rect frame;
    if (caret_ == kNoCaret || !bar_->FocusDraw() || !bar_->CalcPortFrameRect(frame)) return;
    PenSize(3, 3);
    PenMode(patXor);
    // One pixel to the left, so that the pen, 3 wide, is centred on the insertion point. Downwards
    // the pen covers 3 pixels below its position, so a line from 3 to 24 fills the 24 pixels from
    // 3 to 26.
    const int32_t x = frame.left + caret_ - 1;
    MoveTo(x, frame.top + 3);
    LineTo(x, frame.top + 3 + 24 - 3);
    PenNormal();
    GrafPtr port;
    GetPort(&port);
    // The caret is drawn during a drag and not in an update, so the port is flushed to bring it to
    // the screen at once.
    QDFlushPortBuffer(port, nullptr);
  }
  void EraseCaret() {
    if (caret_ == kNoCaret) return;
    DrawCaret();
    caret_ = kNoCaret;
  }

  CToolbarBarPane* bar_;
  int32_t caret_ = kNoCaret;
};

// A handle of a bar made from its layout and put at `r` of the bar; a
// handle that cannot be made throws 'nilP'.
LPane* MakeHandle(ResIDT object, LView* bar, const Rect& r) {
  std::string error;
  // The layout's pane is expected to carry the layout's own number as its ID; a layout without
  // such a pane counts as a failure too.
  LPane* pane = CreateFromLayout(object, nullptr, bar, &error) ? bar->FindPaneByID(PaneIDT(object)) : nullptr;
  if (!pane) throw LException(FourCC("nilP"));
  pane->PlaceInSuperImageAt(r.left, r.top, false);
  pane->ResizeFrameTo(int16_t(r.right - r.left), int16_t(r.bottom - r.top), false);
  return pane;
}

}  // namespace

// Builds the pane of one bar with everything in it: the status view if the bar is a status bar,
// then the handle for its side, then one pane for each item. Sizes and positions are copied from
// the bar, so a later change to the bar shows only after the window is rebuilt.
CToolbarBarPane::CToolbarBarPane(CToolbarObject* bar, LView* super, int32_t left, int32_t top)
    : LView(SPaneInfo{0, bar->width, bar->height, true, true, {}, left, top, 0, super}, SViewInfo{}), bar_(bar) {
  imageSize_ = {bar->width, bar->height};
  // The order of the steps decides what lies on top: the status view is made first, and the handle
  // made after it stays within reach of the mouse.
  if (auto* status = dynamic_cast<VXStatusBar*>(bar)) {
    // The status bar lives in a pane of its own, under its grip.
    std::string error;
    auto* view = CreateFromLayout(kStatusBarNumber, nullptr, this, &error)
                     ? dynamic_cast<VXStatusBarView*>(FindPaneByID(kStatusBarNumber))
                     : nullptr;
    if (!view) throw LException(FourCC("nilP"));
    view->ResizeFrameTo(bar->width, bar->height, false);
    view->FinishCreate();
    view->Attach(status);
  }
  const int32_t side = bar->GetDockSide();
  // The grip of a docked bar, the grow box of a floating one.
  if (side == kDockTop || side == kDockBottom)
    MakeHandle(kRowGripObject, this, Rect{0, 0, bar->height, 7});
  else if (side == kDockLeft || side == kDockRight)
    MakeHandle(kColumnGripObject, this, Rect{0, 0, 7, bar->width});
  else if (side == kDockFloating)
    MakeHandle(kGrowBoxObject, this,
               Rect{int16_t(bar->height - 10), int16_t(bar->width - 10), bar->height, bar->width});
  if (dynamic_cast<VXStatusBar*>(bar)) return;
  // Each button knows its item's index (its user value); a view item is
  // the pane of its layout, whose owner binds itself to the panes inside.
  for (size_t i = 0; i < bar->items.size(); ++i) {
    const CToolbarItem& item = bar->items[i];
    // A view item first tries its own layout. If that yields no pane, the code falls through to
    // the button below with command 0, which draws an empty box and ignores clicks.
    if (item.pane == ToolbarItemPane::kView && item.viewID > 0) {
      std::string error;
      LPane* view = nullptr;
      try {
        if (CreateFromLayout(ResIDT(item.viewID), nullptr, this, &error)) view = FindPaneByID(PaneIDT(item.viewID));
      } catch (...) {
        // A class this run has not registered: the item stays an empty slot.
        delete FindPaneByID(PaneIDT(item.viewID));
      }
      if (view) {
        view->PlaceInSuperImageAt(item.h, item.v, false);
        // The index into bar->items, by which a click or a drag finds its item again. It holds as
        // long as the items do not change, so a changed bar needs new panes.
        view->SetUserCon(int32_t(i));
        view->FinishCreate();
        continue;
      }
    }
    const uint32_t command = item.pane == ToolbarItemPane::kView ? 0 : uint32_t(item.command);
    auto* button = new CToolbarButtonPane(
        command,
        SPaneInfo{PaneIDT(command), item.width, item.height, true, true, {}, item.h, item.v, int32_t(i), this});
    button->UpdateState();
  }
  // Without a window there is no drag object, and StartItemDrag then returns without doing
  // anything.
  if (GetWindow()) dragDrop_ = std::make_unique<CToolbarItemDrags>(this);
}

// Reads an item view's width straight from its layout file without building the view. An ID of 0
// or less, an unreadable file or a layout without a matching node gives 24. The width found is
// held between 8 and 2000, so a width text that is not a number, which atoi reads as 0, gives 8.
int16_t CToolbarManager::ItemViewWidth(int32_t kind) const {
  std::string text;
  LayoutNode root;
  const std::filesystem::path file = FindLayoutFile(ResIDT(kind));
  if (kind <= 0 || file.empty() || !vx::ReadWholeFile(file, &text) || !ParseLayout(text, root, nullptr)) return 24;
  for (const LayoutNode& node : root.children)
    if (node.Get("id") == std::to_string(kind))
      return int16_t(std::clamp(std::atoi(node.Get("width").c_str()), 8, 2000));
  return 24;
}

CToolbarBarPane::~CToolbarBarPane() {
  // The drag record is shared by all bars. Without this line a pane destroyed during its own drag
  // would leave a dangling source for the next drop.
  if (ItemDrag().source == this) ItemDrag().source = nullptr;
}

// Fills the shared drag record, runs the drag and clears the record. ReceiveOwnItem,
// GetGlobalFrame and DragFinished read it while StartDrag is running, so it has to be complete
// before that call. Afterwards only the shared record is touched, no member of this pane.
void CToolbarBarPane::StartItemDrag(size_t index, LPane* item, const SMouseDownEvent& event) {
  if (!dragDrop_ || !bar_ || index >= bar_->items.size()) return;
  EventRecord record = event.macEvent ? *event.macEvent : EventRecord{};
  // The drag needs global coordinates, while the click came in those of the port. A click without
  // an event record starts from an empty one.
  record.where = event.wherePort;
  PortToGlobalPoint(record.where);
  ItemDrag().source = this;
  ItemDrag().index = index;
  ItemDrag().pane = item;
  ItemDrag().start = record.where;
  ItemDrag().dropTaken = false;
  dragDrop_->StartDrag(record);
  ItemDrag().source = nullptr;
  ItemDrag().pane = nullptr;
}

// Reads a bar's description from a layout instead of showing a live bar. Title, home and type must
// be read in the order in which RegisterToolbarHandleClasses appends them to the view's fields.
CToolbarBarPane::CToolbarBarPane(LStream* stream) : LView(stream) {
  streamed_.title = stream->ReadPStringText();
  int16_t home = 0;
  int32_t type = 0;
  *stream >> home >> type;
  streamed_.dockState = home;
  streamed_.flags = type;
  streamed_.number = GetPaneID();
}

// Builds the layout in a scratch view, copies the description out of the bar pane and lets the
// scratch view go. A layout that cannot be built, an LException or a pane of another class gives
// false and leaves *out untouched; exceptions of other types pass through.
bool ReadToolbarDescription(ResIDT object, AFXToolbarBlock* out) {
  LView scratch(SPaneInfo{}, SViewInfo{});
  std::string error;
  try {
    if (!CreateFromLayout(object, nullptr, &scratch, &error)) return false;
  } catch (const LException&) {
    return false;
  }
  auto* pane = dynamic_cast<CToolbarBarPane*>(scratch.FindPaneByID(PaneIDT(object)));
  if (!pane) return false;
  *out = pane->GetStreamedDescription();
  return true;
}

CToolbarViewPane::CToolbarViewPane(LStream* stream) : LView(stream) {}

void CToolbarViewPane::DrawSelf() {
  Rect frame;
  if (CalcPortFrameRect(frame)) FillFrame(frame, kBarFace);
}

// Only a Control-click counts here. The notice carries the address of a local point, so a receiver
// has to copy the point before it returns.
void CToolbarViewPane::ClickSelf(const SMouseDownEvent& event) {
  if (!event.macEvent || !(event.macEvent->modifiers & kControlModifier)) return;
  Point global = event.wherePort;
  PortToGlobalPoint(global);
  SendToolbarNotice(kBarContextClickNotice, 0, reinterpret_cast<intptr_t>(&global));
}

void CToolbarBarPane::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  FillFrame(frame, kBarFace);
  RGBForeColor(&kBarEdge);
  FrameRect(&frame);
  if (!bar_) return;
  // Separators: a short line in the gap before an item that has one.
  for (const CToolbarItem& item : bar_->items) {
    if (!item.separatorBefore) continue;
    // Three pixels before the item, and inset 2 pixels at its top and bottom. The position comes
    // from the item alone, so the gap must have been left when the items were arranged.
    const int32_t x = frame.left + item.h - 3;
    MoveTo(x, frame.top + item.v + 2);
    LineTo(x, frame.top + item.v + item.height - 3);
  }
}

// An item can be dragged while customising or with Command held, and in both cases only if the
// toolbars are enabled and this bar may be customised. Both the bar and its buttons ask here, so
// the rule is the same wherever the click lands.
bool CToolbarBarPane::ItemDragsOn(const SMouseDownEvent& event) const {
  CToolbarManager* manager = AfxGetToolbarManager();
  const bool commandDown = event.macEvent && (event.macEvent->modifiers & kCommandModifier);
  return manager && bar_ && (manager->IsCustomising() || commandDown) && manager->IsEnabled() && bar_->customisable;
}

void CToolbarBarPane::ClickSelf(const SMouseDownEvent& event) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager) return;
  CToolbarWindowCall busy(manager);
  // A disabled item takes no clicks of its own, yet it is dragged as any
  // other while customising.
  if (ItemDragsOn(event))
    for (auto it = GetSubPanes().rbegin(); it != GetSubPanes().rend(); ++it)
      if (dynamic_cast<CToolbarButtonPane*>(*it) && (*it)->PointIsInFrame(event.wherePort.h, event.wherePort.v)) {
        // Returns straight after the drag, so the loop does not go on over panes after the items
        // have changed.
        StartItemDrag(size_t((*it)->GetUserCon()), *it, event);
        return;
      }
  // A click on the bar itself, outside its items, drags it.
  Point global = event.wherePort;
  PortToGlobalPoint(global);
  manager->TrackBarDrag(bar_, global, event.macEvent ? event.macEvent->modifiers : 0);
}

// Handles ---------------------------------------------------------------------------------

CToolbarHeaderView::CToolbarHeaderView(LStream* stream) : LView(stream) {}

// A grip taller than it is wide belongs to a bar in a row, and its dots run downwards; otherwise
// they run across. Dots are 3 pixels apart from 4 on and stop short of the end: a grip 24 high has
// them at 4, 7, 10, 13, 16 and 19.
void CToolbarHeaderView::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  // Two rows of dots along the grip.
  RGBForeColor(&kGripDots);
  const bool row = frame.right - frame.left < frame.bottom - frame.top;
  for (int32_t along = 4; along + 1 < (row ? frame.bottom - frame.top : frame.right - frame.left) - 2; along += 3)
    for (int32_t across : {2, 4}) {
      const Rect dot = row ? Rect{int16_t(frame.top + along), int16_t(frame.left + across),
                                  int16_t(frame.top + along + 1), int16_t(frame.left + across + 1)}
                           : Rect{int16_t(frame.top + across), int16_t(frame.left + along),
                                  int16_t(frame.top + across + 1), int16_t(frame.left + along + 1)};
      PaintRect(&dot);
    }
}

void CToolbarHeaderView::ClickSelf(const SMouseDownEvent& event) {
  CToolbarManager* manager = AfxGetToolbarManager();
  // MakeHandle builds the grip inside the bar's pane, so the super view is the bar to drag. In any
  // other place the click does nothing.
  auto* bar = dynamic_cast<CToolbarBarPane*>(GetSuperView());
  if (!manager || !bar) return;
  CToolbarWindowCall busy(manager);
  Point global = event.wherePort;
  PortToGlobalPoint(global);
  manager->TrackBarDrag(bar->GetBar(), global, event.macEvent ? event.macEvent->modifiers : 0);
}

CToolbarGrowBoxView::CToolbarGrowBoxView(LStream* stream) : LView(stream) {}

// Ties the four-letter class codes used in layouts to the classes here, each with its stream
// fields and its default width and height. It has to run before a toolbar window, a grip or a bar
// description is built from a layout.
void RegisterToolbarHandleClasses() {
  URegistrar::RegisterClass(
      {FourCC("CTOh"), [](LStream* s) -> LPane* { return new CToolbarHeaderView(s); }, ViewStreamFields(), 7, 24});
  URegistrar::RegisterClass(
      {FourCC("CTOg"), [](LStream* s) -> LPane* { return new CToolbarGrowBoxView(s); }, ViewStreamFields(), 10, 10});
  URegistrar::RegisterClass(
      {FourCC("CTBv"), [](LStream* s) -> LPane* { return new CToolbarViewPane(s); }, ViewStreamFields(), 40, 30});
  std::vector<StreamField> bar = ViewStreamFields();
  // The order here is the order in which the stream constructor of CToolbarBarPane reads. A new
  // field has to be added in both places, or the values after it are read from the wrong bytes.
  bar.insert(bar.end(),
             {{"title", FieldType::kPString, ""}, {"home", FieldType::kInt16, "1"}, {"type", FieldType::kInt32, "0"}});
  URegistrar::RegisterClass({FourCC("CTOb"), [](LStream* s) -> LPane* { return new CToolbarBarPane(s); }, bar, 40, 30});
}

void CToolbarGrowBoxView::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  // Three diagonal strokes below the line from the top-right to the
  // bottom-left corner.
  RGBForeColor(&kGripDots);
  // The strokes start 3, 6 and 9 pixels from the corner: the first runs from (right - 3, bottom -
  // 1) to (right - 1, bottom - 3), and the next two are parallel to it and longer.
  for (int32_t k = 3; k <= 9; k += 3) {
    MoveTo(frame.right - k, frame.bottom - 1);
    LineTo(frame.right - 1, frame.bottom - k);
  }
}

// CToolbarButtonPane ----------------------------------------------------------------------

CToolbarButtonPane::CToolbarButtonPane(uint32_t command, const SPaneInfo& info) : LPane(info), command_(command) {
  if (!command_) return;
  vx::ARGBImage image;
  const std::string path = (vx::ApplicationDataDir() / "icons" / ("TB" + std::to_string(command_) + ".png")).string();
  if (!vx::ReadPNGImage(path, image, nullptr, 64, 64)) return;
  const std::vector<uint32_t> argb = vx::ARGBWords(image);
  icon_ = NewCIconFromARGB(argb.data(), image.width, image.height);
}

CToolbarButtonPane::~CToolbarButtonPane() {
  if (icon_) DisposeCIcon(icon_);
}

// Falls back to the number as text when the command has no name. A name ending in an underscore is
// kept whole, as nothing would be left after the cut.
std::string CToolbarButtonPane::LabelOf(uint32_t command) {
  // The last word of the command's name: ID_FILE_OPEN shows "Open".
  const char* name = LookupCommandName(command);
  std::string word = name ? name : std::to_string(command);
  if (const size_t cut = word.rfind('_'); cut != std::string::npos && cut + 1 < word.size())
    word = word.substr(cut + 1);
  // The first letter stays as it is. The cast matters because tolower is undefined for negative
  // values, which a plain char can hold.
  for (size_t i = 1; i < word.size(); ++i) word[i] = char(std::tolower(uint8_t(word[i])));
  return word;
}

// Asks the current target for the command's state, as a menu would, and answers whether the button
// has to be redrawn. Without a target the command counts as disabled. Nothing is drawn here;
// UpdateButtonStates refreshes the button when the answer is true.
bool CToolbarButtonPane::UpdateState() {
  if (!command_) return false;
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  unsigned char name[256] = {0};
  if (LCommander* target = LCommander::GetTarget())
    target->ProcessCommandStatus(CommandT(command_), enabled, usesMark, mark, name);
  const bool marked = usesMark && mark != 0;
  if (enabled == IsEnabled() && marked == marked_) return false;
  enabled ? Enable() : Disable();
  marked_ = marked;
  return true;
}

// Gives 0 for everything that has no menu to pop up: an index that no longer fits the bar's items,
// another kind of item, or a menu number outside 1 to 32767, which includes kNoItemMenu. Callers
// therefore need only test for zero.
int16_t CToolbarButtonPane::MenuID() const {
  const auto* pane = dynamic_cast<const CToolbarBarPane*>(GetSuperView());
  const CToolbarObject* bar = pane ? pane->GetBar() : nullptr;
  const int32_t index = GetUserCon();
  if (!bar || index < 0 || size_t(index) >= bar->items.size()) return 0;
  const CToolbarItem& item = bar->items[size_t(index)];
  return item.pane == ToolbarItemPane::kMenuButton && item.menu > 0 && item.menu <= INT16_MAX ? int16_t(item.menu) : 0;
}

void CToolbarButtonPane::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  Rect face = frame;
  InsetRectBy(&face, 1, 1);
  FillFrame(face, marked_ ? kButtonMarked : kButtonFace);
  RGBForeColor(&kBarEdge);
  FrameRect(&face);
  if (!command_) return;
  // A menu button: a small arrow at the right, the face left of it.
  if (MenuID()) {
    RGBForeColor(IsEnabled() ? &kThemeText : &kThemeTextDisabled);
    const int16_t tipX = int16_t(face.right - 6), tipY = int16_t((face.top + face.bottom) / 2 + 2);
    // Each line is drawn 2 pixels shorter than the one above it, 5, 3 and 1 wide, which makes a
    // triangle pointing down.
    for (int16_t row = 0; row < 3; ++row) {
      MoveTo(tipX - 2 + row, tipY - 2 + row);
      LineTo(tipX + 2 - row, tipY - 2 + row);
    }
    // The arrow's part is cut off the face, so that the icon or label below is centred in what
    // remains.
    face.right = int16_t(face.right - 9);
  }
  if (icon_) {
    Rect place = face;
    InsetRectBy(&place, 2, 2);
    PlotCIconHandle(&place, kAlignAbsoluteCenter, IsEnabled() ? kTransformNone : kTransformDisabled, icon_);
    return;
  }
  // A labelled box: the label cut to the face, in grey when disabled.
  // A label too long for the face loses its vowels after the first letter
  // ("Paste" shows "Pst"), then letters from its end.
  std::string label = LabelOf(command_);
  const int32_t room = face.right - face.left - 2;
  // Runs from the end and stops as soon as the label fits, so "Paste" first becomes "Past" and
  // then "Pst". Index 0 is never reached, which keeps the first letter.
  for (size_t i = label.size(); i-- > 1 && SmallTextWidth(label) > room;)
    if (std::strchr("aeiou", label[i])) label.erase(i, 1);
  while (label.size() > 1 && SmallTextWidth(label) > room) label.pop_back();
  RGBForeColor(IsEnabled() ? &kThemeText : &kThemeTextDisabled);
  TextSize(9);
  MoveTo(face.left + (face.right - face.left - SmallTextWidth(label)) / 2, face.top + (face.bottom - face.top) / 2 + 3);
  DrawText(label.data(), 0, int16_t(label.size()));
}

void CToolbarButtonPane::ClickSelf(const SMouseDownEvent& event) {
  CToolbarManager* manager = AfxGetToolbarManager();
  // Covers the popup menu and the command as well. A command may close or move bars, and this pane
  // has to outlive its own click.
  CToolbarWindowCall busy(manager);
  // While customising, or with Command held, a click drags the item.
  auto* bar = dynamic_cast<CToolbarBarPane*>(GetSuperView());
  if (bar && bar->ItemDragsOn(event)) {
    bar->StartItemDrag(size_t(GetUserCon()), this, event);
    return;
  }
  // Comes after the test for a drag, so that a disabled button can still be dragged. An empty slot
  // sends no command.
  if (!command_ || !IsEnabled()) return;
  // A menu button pops its menu up below itself; the command goes with
  // the chosen item (1 and on), nothing without a choice.
  LPARAM item = 0;
  if (const int16_t menuID = MenuID()) {
    MenuRef menu = GetMenu(menuID);
    Rect frame;
    if (!menu || !CalcPortFrameRect(frame)) return;
    Point corner{int16_t(frame.bottom + 1), frame.left};
    PortToGlobalPoint(corner);
    // The program keeps the menu once read.
    const SInt32 choice = PopUpMenuSelect(menu, corner.v, corner.h, 0);
    // The result holds the menu's ID in its upper 16 bits and the item in the lower: 0x00810003 is
    // item 3 of menu 129. A different ID or item 0 means that nothing was chosen from this menu.
    if ((choice >> 16) != menuID || (choice & 0xFFFF) == 0) return;
    item = LPARAM(choice & 0xFFFF);
  }
  // Toolbar buttons reach the main frame with an lParam other than -1, so
  // that the active document window is offered the command first.
  if (AFXHost* main = AfxGetMainWnd())
    main->SendMessage(WM_COMMAND, WPARAM(command_), item);
  else if (LCommander* target = LCommander::GetTarget())
    target->ProcessCommand(CommandT(command_));
}

// The manager's windows ---------------------------------------------------------------

DockDesktop CToolbarManager::DesktopModel(std::vector<CToolbarView*>* rows) const {
  // Describes the main display and the docked rows without an owner for the geometry functions.
  // Rows at a document window's edge are left out, since they take no space from the desktop.
  DockDesktop desk;
  Rect available;
  AfxGetMainScreenRect(&available);
  // The screen is given from 0 downwards, so that it includes the menu bar, whose height is passed
  // separately as the top of the available area.
  desk.screens = {Rect{0, available.left, available.bottom, available.right}};
  desk.menuBarHeight = available.top;
  for (const auto& view : views_) {
    if (view->GetOwner() || !DockedSide(view->GetDockSide())) continue;
    desk.toolbars.push_back({view->frame, view->GetDockSide()});
    // Filled in step with desk.toolbars, so that the same index means the same row in both.
    // LayOutDockedRows relies on this when it copies the frames back.
    if (rows) rows->push_back(view.get());
  }
  return desk;
}

// Gives a bar its size once; a bar with both width and height is left alone, so a new size is
// worked out only after one of them has been cleared.
void CToolbarManager::SizeBar(CToolbarObject* bar) {
  if (bar->width > 0 && bar->height > 0) return;
  bar->ArrangeItems();
  if (bar->GetDockSide() != kDockFloating || (bar->type & kBarWraps)) {
    bar->Relayout();
  } else {
    // A floating bar keeps its items where they stand.
    int32_t right = 0, bottom = 0;
    for (const CToolbarItem& item : bar->items) {
      right = std::max(right, item.h + item.width);
      bottom = std::max(bottom, item.v + item.height);
    }
    // 3 pixels of margin and 6 more: items ending at 70 give a width of 79.
    bar->width = int16_t(right + 3 + 6);  // room for the grow box
    bar->height = int16_t(bottom + 3);
  }
  // An empty bar still shows as a box that can be taken hold of.
  if (bar->items.empty()) {
    bar->width = std::max<int16_t>(bar->width, 40);
    bar->height = std::max<int16_t>(bar->height, 30);
  }
}

// Works on a model of the desktop: each new row gets a strip, each row takes the thickness of its
// bars, the geometry function settles the rows against each other, and the frames are copied back
// at the end. The containers' own frames stay unchanged until then.
void CToolbarManager::LayOutDockedRows() {
  std::vector<CToolbarView*> rows;
  DockDesktop desk = DesktopModel(&rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    CToolbarView& view = *rows[i];
    if (!view.laidOut) {
      // A new row starts along its edge of the area the others leave, so
      // that it stacks outward from them and never overlaps them.
      DockDesktop others = desk;
      others.toolbars.clear();
      for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k]->laidOut) others.toolbars.push_back(desk.toolbars[k]);
      const Rect f = FreeDesktopRect(others, -1, nullptr);
      const int16_t t = 30;
      // The strips below are indexed by side less kDockTop, so they have to be in the order top,
      // bottom, left, right.
      static_assert(kDockTop == 2 && kDockRight == 5);
      const Rect strips[] = {
          Rect{f.top, f.left, int16_t(f.top + t), f.right}, Rect{int16_t(f.bottom - t), f.left, f.bottom, f.right},
          Rect{f.top, f.left, f.bottom, int16_t(f.left + t)}, Rect{f.top, int16_t(f.right - t), f.bottom, f.right}};
      desk.toolbars[i].frame = strips[view.GetDockSide() - kDockTop];
      // Marked at once, so that the next new row in this same pass already counts this one among
      // the others and starts beside it.
      view.laidOut = true;
    }
    // Top and bottom rows are as thick as their highest bar, columns as thick as their widest.
    // Bars are sized first, since a bar without a size would count as nothing.
    const bool across = view.GetDockSide() <= kDockBottom;
    int32_t thickness = 0;
    for (CToolbarObject* bar : view.GetBars()) {
      SizeBar(bar);
      thickness = std::max<int32_t>(thickness, across ? bar->height : bar->width);
    }
    if (thickness == 0) thickness = 30;
    Rect& f = desk.toolbars[i].frame;
    // The edge towards the screen's border stays and the inner one moves. A bottom row ending at
    // 900 with a thickness of 32 gets its top at 868.
    switch (view.GetDockSide()) {
      case kDockTop:
        f.bottom = int16_t(f.top + thickness);
        break;
      case kDockBottom:
        f.top = int16_t(f.bottom - thickness);
        break;
      case kDockLeft:
        f.right = int16_t(f.left + thickness);
        break;
      default:
        f.left = int16_t(f.right - thickness);
        break;
    }
  }
  ::RelayoutToolbarWindows(desk);
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->frame = desk.toolbars[i].frame;
}

Rect CToolbarManager::FreeDesktop(const Rect* reference) const {
  return FreeDesktopRect(DesktopModel(nullptr), -1, reference);
}

// Works out a floating window's content bounds and stores them in the container, so that the next
// call starts from them. The bar's own height is increased by the title strip.
Rect CToolbarManager::FloatingBoundsOf(CToolbarView* view) {
  CToolbarObject* bar = view->GetBars().empty() ? nullptr : view->GetBars().front();
  if (bar) SizeBar(bar);
  const int16_t w = bar ? bar->width : 40, h = int16_t((bar ? bar->height : 30) + kFloatingTitleHeight);
  Rect& b = view->windowBounds;
  // Empty bounds mean that the window has not been placed yet. It then goes to the bar's saved
  // place, or to the mouse if nothing was saved.
  if (b.right <= b.left || b.bottom <= b.top) {
    TBObjectSavedState saved;
    Point at{100, 100};
    if (bar && GetSavedState(bar->GetNumber(), &saved)) {
      at = Point{saved.top, saved.left};
    } else {
      GetGlobalMouse(&at);
    }
    b.top = at.v;
    b.left = at.h;
  }
  // Only the top-left is kept from earlier; the size follows the bar each time, so a bar that
  // gained an item gets a larger window.
  b.right = int16_t(b.left + w);
  b.bottom = int16_t(b.top + h);
  Rect available;
  AfxGetMainScreenRect(&available);
  b = CToolbar::KeptOnScreen(b, available);
  return b;
}

CToolbar* CToolbarManager::WindowOf(const CToolbarView* view) const {
  for (const auto& [v, window] : windows_)
    if (v == view) return window.get();
  return nullptr;
}

// Takes the window out of windows_ but keeps it alive among the retired ones, since the call may
// come from a click inside that very window. After this WindowOf no longer finds it, and a
// container that remains gets a new window on the next pass.
void CToolbarManager::RetireWindowOf(const CToolbarView* view) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& e) { return e.first == view; });
  if (it == windows_.end()) return;
  it->second->Retire();
  retired_.push_back(std::move(it->second));
  windows_.erase(it);
}

// Clears the bar from every pane that shows it. Retired windows are searched too, because their
// panes exist until the next full pass and would otherwise keep a pointer to a bar that is gone.
void CToolbarManager::ForgetBarInWindows(const CToolbarObject* bar) {
  auto forget = [bar](const CToolbar& window) {
    for (LPane* p : window.GetContainerPane()->GetSubPanes())
      if (auto* pane = dynamic_cast<CToolbarBarPane*>(p); pane && pane->GetBar() == bar) pane->ForgetBar();
  };
  for (const auto& entry : windows_) forget(*entry.second);
  for (const auto& window : retired_) forget(*window);
}

// Brings all toolbar windows in step with the containers: empty rows go, rows are laid out and
// arranged, missing windows are made, and each one is rebuilt, shown or hidden and stacked. A pass
// destroys panes and retired windows, so it must not run inside a toolbar window's own method.
void CToolbarManager::SyncWindows() {
  // Without the window platform the containers are records only.
  if (IsShuttingDown() || !GetWindowManagerBackend()) return;
  // One pending timer is enough for any number of requests. It fires from the event loop, when the
  // call that caused the delay has returned.
  if (moves_ > 0 || syncing_ || windowCalls_ > 0) {
    // A move, a pass or a window's click is under way: the windows catch
    // up on the next pass of the loop.
    if (!syncTimer_) InstallEventLoopTimer(GetMainEventLoop(), 0, 0, SyncWindowsLater, this, &syncTimer_);
    return;
  }
  syncing_ = true;
  // A row of the main window that lost its last bar gives its strip back.
  std::vector<CToolbarView*> emptied;
  for (const auto& view : views_)
    if (!view->GetOwner() && DockedSide(view->GetDockSide()) && view->GetBars().empty() && !view->closing)
      emptied.push_back(view.get());
  for (CToolbarView* view : emptied) DeleteView(view);
  // The first layout gives rows their frames and bars their sizes, which ArrangeBars needs to
  // place them. Arranging can change which rows exist and what they hold, so the rows are laid out
  // a second time below.
  LayOutDockedRows();
  for (const auto& view : views_) {
    if (!DockedSide(view->GetDockSide())) continue;
    if (view->GetOwner()) {
      // A document window's edge: its bars take their sizes here, as the
      // main window's rows do when they are laid out.
      if (!OwnerWindow(view->GetOwner())) continue;
      for (CToolbarObject* bar : view->GetBars()) SizeBar(bar);
    }
    ArrangeBars(view.get());
  }
  LayOutDockedRows();
  if (!idler_) {
    idler_ = std::make_unique<ButtonStateIdler>(this);
    idler_->StartIdling();
  }
  // This pass does what the waiting timer was meant to do, including requests made while the rows
  // were being arranged.
  if (syncTimer_) {
    RemoveEventLoopTimer(syncTimer_);
    syncTimer_ = nullptr;
  }
  // Possible here because windowCalls_ was found to be zero: none of these windows has a method
  // running.
  retired_.clear();
  for (const auto& view : views_) {
    // A container at a document window's edge stands over the window's
    // content, and shows while the window is the active document: the
    // toolbar layer lies above every document.
    LWindow* owner = nullptr;
    if (view->GetOwner()) {
      owner = OwnerWindow(view->GetOwner());
      // Only docked sides are shown for an owned container, and only while its owner window can
      // still be found.
      if (!owner || !DockedSide(view->GetDockSide())) continue;
    }
    Rect bounds = view->GetDockSide() == kDockFloating ? FloatingBoundsOf(view.get()) : view->frame;
    const bool ownerShown = !owner || (view->ownerActive && IsWindowVisible(owner->GetMacWindow()));
    if (owner) {
      Rect content;
      GetWindowBounds(owner->GetMacWindow(), kWindowContentRgn, &content);
      // An owned container's frame is relative to its window's content, while window bounds are
      // global: a frame at 10 in content starting at 200 goes to 210.
      OffsetRect(&bounds, content.left, content.top);
    }
    CToolbar* window = WindowOf(view.get());
    if (!window) {
      windows_.emplace_back(view.get(), std::make_unique<CToolbar>(this, view.get(), bounds));
      window = windows_.back().second.get();
    }
    // A status bar adapts its size first, as Rebuild copies the bar's size into the pane.
    for (CToolbarObject* bar : view->GetBars())
      if (auto* status = dynamic_cast<VXStatusBar*>(bar)) status->FitToWidth();
    window->Rebuild(bounds);
    if (view->visible && !view->GetBars().empty() && ownerShown)
      window->Show();
    else
      window->Hide();
  }
  RestackToolbarWindows();
  syncing_ = false;
}

// Installed for the whole application, as the events concern document windows and not the
// toolbars. Without a window platform there is nothing to hook.
void CToolbarManager::InstallFullScreenHooks() {
  if (!GetWindowManagerBackend()) return;
  InstallApplicationEventHandler(FullScreenHook, uint32_t(std::size(kFullScreenEvents)), kFullScreenEvents, this,
                                 &fullScreenHooks_);
}

void CToolbarManager::RelayoutToolbarWindows() {
  if (IsShuttingDown()) return;
  ++relayouts_;
  DockedBarsChanged();
}

// Waits one second and then lays the rows out once. A further call while the timer is waiting only
// puts it off to a second from now, so a burst of activations leads to one relayout. The timer is
// kept after firing, and setting its next fire time starts it again.
void CToolbarManager::StartDeferredRelayout() {
  if (relayoutTimer_)
    SetEventLoopTimerNextFireTime(relayoutTimer_, 1.0);
  else
    InstallEventLoopTimer(GetMainEventLoop(), 1.0, 0, DeferredRelayout, this, &relayoutTimer_);
}

Rect CToolbarManager::GetFullScreenContentRect() const { return FullScreenContentRect(DesktopModel(nullptr)); }

void CToolbarManager::WindowsCatchUp() {
  if (EventLoopTimerRef timer = syncTimer_) {
    // Cleared before the timer is removed and the windows are brought in step, so that a delay
    // arising in that work can install a new timer.
    syncTimer_ = nullptr;
    RemoveEventLoopTimer(timer);
  }
  DockedBarsChanged();
}

// Shows or hides the bars at a document window's edge as it becomes active or ceases to be. The
// windows are synced only if a container really changed, so repeated calls with the same state
// cost nothing.
void CToolbarManager::SetOwnedBarsShown(LWindow* window, bool shown) {
  if (!window || IsShuttingDown()) return;
  bool changed = false;
  for (const auto& view : views_)
    if (view->GetOwner() == window && view->ownerActive != shown) {
      view->ownerActive = shown;
      changed = true;
    }
  if (changed) SyncWindows();
}

// Runs on every idle pass, so it compares before it acts: a button is refreshed only when its
// state changed, and a status bar is fitted again only when one of its indicator texts did.
void CToolbarManager::UpdateButtonStates() {
  for (const auto& [view, window] : windows_)
    for (LPane* bar : window->GetContainerPane()->GetSubPanes()) {
      auto* pane = dynamic_cast<CToolbarBarPane*>(bar);
      if (!pane || !pane->GetBar()) continue;
      // A status bar's indicators show their commands' texts.
      if (auto* status = dynamic_cast<VXStatusBar*>(pane->GetBar())) {
        std::vector<std::string> before, after;
        if (statusSource_) statusSource_(status);
        for (const StatusIndicator& i : status->GetIndicators()) before.push_back(i.text);
        status->UpdateIndicators(LCommander::GetTarget());
        for (const StatusIndicator& i : status->GetIndicators()) after.push_back(i.text);
        if (after != before) status->FitToWidth();
        // Its pane shows what changed, the message included.
        if (auto* view = dynamic_cast<VXStatusBarView*>(pane->FindPaneByID(kStatusBarNumber))) view->Sync();
      }
      for (LPane* item : pane->GetSubPanes())
        if (auto* button = dynamic_cast<CToolbarButtonPane*>(item); button && button->UpdateState()) button->Refresh();
    }
}

// Sorts the windows with ToolbarWindowBefore and stacks them in reverse. For the order a, b, c the
// window c is brought to the front, b goes directly behind c and a directly behind b.
void CToolbarManager::RestackToolbarWindows() {
  std::vector<CToolbar*> order;
  for (const auto& e : windows_) order.push_back(e.second.get());
  auto record = [](const CToolbar* w) {
    Rect r;
    GetWindowBounds(w->GetMacWindow(), kWindowStructureRgn, &r);
    return DockToolbarWindow{r, w->GetDockSide()};
  };
  // A stable sort keeps windows that rank equal in their order in windows_, so repeated calls do
  // not shuffle them.
  std::stable_sort(order.begin(), order.end(),
                   [&](const CToolbar* a, const CToolbar* b) { return ToolbarWindowBefore(record(a), record(b)); });
  // From the last to the first: the floating windows end up in front, the
  // top rows at the back of the toolbar layer.
  WindowRef previous = nullptr;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    WindowRef w = (*it)->GetMacWindow();
    if (!previous)
      BringToFront(w);
    else
      SendBehind(w, previous);
    previous = w;
  }
}

// Existing windows change their class here; those made later read the mode in their constructor. A
// change of class can put a window in another layer, so the stack is built again. Entering twice
// has no effect.
void CToolbarManager::EnterCustomisationMode() {
  if (customising_) return;
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    HIWindowChangeClass(it->second->GetMacWindow(), kUtilityWindowClass);
  RestackToolbarWindows();
  customising_ = true;
}

void CToolbarManager::LeaveCustomisationMode() {
  if (!customising_) return;
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    HIWindowChangeClass(it->second->GetMacWindow(), kToolbarWindowClass);
  RestackToolbarWindows();
  customising_ = false;
}

// Left and top belong to a row, right and bottom do not, so a point on the line between two
// touching rows finds just one of them. Hidden containers are passed over. The point has to be in
// the coordinates of the owner's rows.
CToolbarView* CToolbarManager::FindDockViewAtPoint(Point p, void* owner) const {
  for (const auto& view : views_)
    if (view->GetOwner() == owner && DockedSide(view->GetDockSide()) && view->visible && p.h >= view->frame.left &&
        p.h < view->frame.right && p.v >= view->frame.top && p.v < view->frame.bottom)
      return view.get();
  return nullptr;
}

// Prefers a row that is already there, looking among those with the same owner as the bar's
// container. If there is none, the hit test decides from the point, the bar's rectangle and its
// type whether an edge is meant, and a new row is opened there. Null means that the bar should
// float.
CToolbarView* CToolbarManager::FindOrCreateDockViewAtPoint(CToolbarObject* bar, Point p, const Rect& barRect,
                                                           bool* created) {
  if (created) *created = false;
  if (CToolbarView* view = FindDockViewAtPoint(p, bar->GetContainer() ? bar->GetContainer()->GetOwner() : nullptr))
    return view;
  const int32_t side = HitTestDockSide(FreeDesktop(nullptr), bar->type, barRect, p);
  if (side == kDockFloating || side == kDockNone) return nullptr;
  if (created) *created = true;
  // A new row is made without an owner, even for a bar that came from a document window.
  return FindOrCreateDockView(nullptr, side, true);
}

// Gathers what CalcDockOutline needs and changes nothing, so it can be called for each movement of
// the mouse. No row is created for a mere preview.
Rect CToolbarManager::DragOutlineOf(CToolbarObject* bar, const Rect& barRect, Point p, bool floatOnly) const {
  DockOutlineInput in;
  in.free = FreeDesktop(nullptr);
  in.type = bar->type;
  in.bar = barRect;
  in.point = p;
  in.floatOnly = floatOnly;
  if (CToolbarView* view = FindDockViewAtPoint(p, nullptr)) {
    in.container = view->frame;
    in.containerSide = view->GetDockSide();
  }
  TBObjectSavedState saved;
  // A Point holds v before h, so the height comes first. The saved size lets the outline show the
  // bar as it will float.
  if (GetSavedState(bar->GetNumber(), &saved) && saved.width > 0) in.savedSize = Point{saved.height, saved.width};
  // A floating window's title strip lies above its bar.
  in.frameWidths = Rect{kFloatingTitleHeight, 0, 0, 0};
  return CalcDockOutline(in);
}

// Follows the mouse until the button is released and then drops the bar. Only an outline moves
// meanwhile; containers and windows stay as they are until DropDraggedBar. Callers hold a
// CToolbarWindowCall, so the window clicked in survives the changes the drop brings.
void CToolbarManager::TrackBarDrag(CToolbarObject* bar, Point start, uint32_t modifiers) {
  if (!bar || (bar->type & kBarNotDraggable)) return;
  CToolbar* window = WindowOf(bar->GetContainer());
  if (!window) return;
  // The bar's frame in global coordinates.
  Rect content;
  GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &content);
  const bool floating = bar->GetDockSide() == kDockFloating;
  // A docked bar stands at its own position in the window, a floating one at the left edge below
  // the title strip.
  const int16_t left = int16_t(content.left + (floating ? 0 : bar->h));
  const int16_t top = int16_t(content.top + (floating ? kFloatingTitleHeight : bar->v));
  Rect r{top, left, int16_t(top + bar->height), int16_t(left + bar->width)};
  bool floatOnly = (modifiers & kCommandModifier) != 0;
  Point last = start;
  Rect outline = r;
  vx::display::Backend* screen = GetWindowManagerBackend();
  auto step = [&](Point m, bool commandDown) {
    // Pressing or releasing Command changes the outcome without any movement, so it too leads to a
    // new outline.
    if (m.h == last.h && m.v == last.v && commandDown == floatOnly) return;
    // The rectangle moves by the difference from the last point, which keeps the bar at the same
    // place under the mouse throughout the drag.
    OffsetRect(&r, int16_t(m.h - last.h), int16_t(m.v - last.v));
    last = m;
    floatOnly = commandDown;
    outline = DragOutlineOf(bar, r, m, floatOnly);
    if (screen) screen->GetScreen().SetDragOutline(ToIRect(outline), 2);
  };
  while (WaitMouseUp()) {
    Point m;
    GetGlobalMouse(&m);
    step(m, (GetCurrentKeyModifiers() & kCommandModifier) != 0);
  }
  if (screen) screen->GetScreen().SetDragOutline(IRect{}, 0);
  Point m;
  GetGlobalMouse(&m);
  // The mouse may have moved between the last pass of the loop and the release. This step makes
  // the drop use the final point and the final state of the Command key.
  step(m, (GetCurrentKeyModifiers() & kCommandModifier) != 0);
  if (last.h == start.h && last.v == start.v) return;  // a click, not a drag
  bool created = false;
  // Only now may a row be created. `created` goes along so that a bar dropped into a new row
  // starts at its beginning.
  CToolbarView* target = floatOnly ? nullptr : FindOrCreateDockViewAtPoint(bar, last, r, &created);
  DropDraggedBar(bar, target, created, floatOnly, outline);
  DockedBarsChanged();
}
