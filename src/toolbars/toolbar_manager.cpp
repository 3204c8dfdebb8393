// The toolbar manager: bars, their containers and their remembered places.
#include "toolbars/toolbar_manager.h"

#include <algorithm>
#include <string>

#include "framework/afx_host.h"
#include "framework/settings/profile_store.h"
#include "framework/window_handlers.h"
#include "platform/carbon/appearance.h"
#include "platform/exception.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_window.h"
#include "platform/qd/qd_text.h"
#include "toolbars/status_bar.h"
#include "toolbars/toolbar_window.h"
#include "toolbars/toolbars_state.h"

void SendToolbarNotice(uint32_t message, intptr_t wParam, intptr_t lParam) {
  // The application object hands it to the main window. Sent from the
  // target instead, a document window that is the target would take it as
  // its own and the main window would never hear of it.
  MSG_RECORD record{message, wParam, lParam};
  if (LCommander* application = LCommander::GetTopCommander())
    application->ProcessCommand(kCmdMessage, &record);
  else if (AFXHost* main = AfxGetMainWnd())
    main->SendMessage(message, wParam, lParam);
}

namespace {

// Whether either section of the toolbar records holds a value for the bar,
// usable or not.
bool RecordStored(uint32_t number) {
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return true;
  const std::string key = std::to_string(number);
  for (const char* section : {"Toolbars:User", "Toolbars:Default"})
    for (int32_t i = 0, n = store->GetKeyCount(section); i < n; ++i)
      if (key == store->GetKeyName(section, i).c_str()) return true;
  return false;
}

// The dock side a workspace file's dock state names.
int32_t DockSideOf(int32_t state) {
  if (state & 8) return 5;
  if (state & 4) return 4;
  if (state & 16) return 3;
  if (state & 2) return 2;
  return 1;
}

// The type bits of a bar a workspace file describes: a close box, wrapping
// when floating, its own place along a row, floating and the top and left
// edges; a shown one also 0x1000. Its home side is always permitted, so a
// bar at the bottom or the right (the status bar) can be dragged back there.
uint32_t WorkspaceBarType(int32_t dockState) {
  constexpr uint32_t kSidePermission[] = {0, kBarFloating, kBarTop, kBarBottom, kBarLeft, kBarRight};
  const uint32_t type = (dockState & 32) ? 4563u : 467u;
  return type | kSidePermission[DockSideOf(dockState)];
}

// A shown bar at a window's or the screen's edge (sides 2 to 5).
bool Docked(const CToolbarObject& bar) { return bar.IsShown() && bar.GetDockSide() >= 2 && bar.GetDockSide() <= 5; }

// The user bars share the description of the first.
uint32_t ResourceNumberOf(uint32_t number) {
  return number >= kFirstUserToolbar && number <= kLastUserToolbar ? kFirstUserToolbar : number;
}

// The bar's items as a workspace description gives them.
std::vector<CToolbarItem> ItemsOf(const AFXToolbarBlock& block) {
  std::vector<CToolbarItem> items;
  for (const AFXToolbarItem& d : block.items) {
    CToolbarItem item;
    if (d.kind == -1 || d.kind == -2) {
      item.pane = d.kind == -1 ? ToolbarItemPane::kButton : ToolbarItemPane::kMenuButton;
      item.command = int32_t(d.command);
    } else {
      item.pane = ToolbarItemPane::kView;
      item.viewID = int16_t(d.kind);
    }
    item.h = d.h;
    item.v = d.v;
    item.width = d.width;
    item.height = d.height;
    items.push_back(item);
  }
  return items;
}
}  // namespace

CToolbarObject::CToolbarObject(const AFXToolbarBlock& description, int32_t dockSide, bool shown)
    : title(description.title),
      type(uint32_t(description.flags)),
      items(ItemsOf(description)),
      description_(description),
      dockSide_(dockSide),
      shown_(shown) {}

int32_t CToolbarObject::GetDockSide() const { return container_ ? container_->GetDockSide() : dockSide_; }

void CToolbarObject::AddItem(const CToolbarItem& item, int32_t atH, int32_t atV) {
  items.push_back(item);
  items.back().h = atH;
  items.back().v = atV;
}

CToolbarObject* CToolbarView::FindBar(uint32_t number, uint32_t sub, void* owner) const {
  if (owner != owner_) return nullptr;
  for (CToolbarObject* bar : bars_)
    if (bar->GetNumber() == number && (sub == 0 || sub == bar->subNumber)) return bar;
  return nullptr;
}

CToolbarManager::CToolbarManager(int flag) : flag_(flag) {
  if (!TheToolbarsState().manager) TheToolbarsState().manager = this;
  // The panes of the bars are built by the registrar from their layouts.
  RegisterToolbarPaneClasses();
  InstallFullScreenHooks();
}

CToolbarManager::~CToolbarManager() {
  state_ = 2;
  idler_.reset();
  while (!views_.empty()) DeleteView(views_.back().get());
  windows_.clear();
  retired_.clear();
  if (syncTimer_) RemoveEventLoopTimer(syncTimer_);
  if (relayoutTimer_) RemoveEventLoopTimer(relayoutTimer_);
  if (fullScreenHooks_) RemoveEventHandler(fullScreenHooks_);
  if (TheToolbarsState().manager == this) TheToolbarsState().manager = nullptr;
}

void CToolbarManager::GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference) {
  // An owner window: its bounds less its visible edge containers.
  if (owner) {
    Rect content;
    GetWindowBounds(owner->GetMacWindow(), kWindowStructureRgn, out);
    GetWindowBounds(owner->GetMacWindow(), kWindowContentRgn, &content);
    std::vector<EdgeContainer> edges = EdgeContainersOf(owner);
    for (EdgeContainer& e : edges)
      e.frame = Rect{int16_t(e.frame.top + content.top), int16_t(e.frame.left + content.left),
                     int16_t(e.frame.bottom + content.top), int16_t(e.frame.right + content.left)};
    *out = EdgeFreeInterior(*out, edges);
    return;
  }
  *out = FreeDesktop(reference);
}

void CToolbarManager::RepositionOwnedBars(LWindow* window) {
  if (!window || IsShuttingDown()) return;
  std::vector<CToolbarView*> edges;
  for (const auto& view : views_)
    if (view->GetOwner() == window && view->GetDockSide() >= kDockTop && view->GetDockSide() <= kDockRight)
      edges.push_back(view.get());
  if (edges.empty()) return;
  // Strips along the edges of the window's content as it is now: the rows
  // along the top and bottom span it, the columns stand between them.
  std::stable_partition(edges.begin(), edges.end(),
                        [](const CToolbarView* v) { return v->GetDockSide() <= kDockBottom; });
  Rect port;
  GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &port);
  port = Rect{0, 0, int16_t(port.bottom - port.top), int16_t(port.right - port.left)};
  std::vector<EdgeContainer> placed;
  for (CToolbarView* view : edges) {
    view->frame = EdgeStrip(EdgeFreeInterior(port, placed), port, view->GetDockSide());
    if (view->visible) placed.push_back({view->GetDockSide(), view->frame});
  }
  SyncWindows();
}

LWindow* CToolbarManager::OwnerWindow(void* owner) const {
  if (!owner || !GetWindowManagerBackend()) return nullptr;
  // Only a window that is alive: an owner is compared, never trusted.
  for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
    if (LWindow* window = LWindow::FetchWindowObject(w); window && static_cast<void*>(window) == owner) return window;
  return nullptr;
}

std::vector<CToolbarView*> CToolbarManager::EdgeViewsOf(const void* owner, const CToolbarView* except) const {
  std::vector<CToolbarView*> edges;
  for (const auto& view : views_)
    if (view.get() != except && view->GetOwner() == owner && view->visible && view->GetDockSide() >= kDockTop &&
        view->GetDockSide() <= kDockRight)
      edges.push_back(view.get());
  return edges;
}

std::vector<EdgeContainer> CToolbarManager::EdgeContainersOf(const void* owner, const CToolbarView* except) const {
  std::vector<EdgeContainer> edges;
  for (const CToolbarView* view : EdgeViewsOf(owner, except)) edges.push_back({view->GetDockSide(), view->frame});
  return edges;
}

void CToolbarManager::ShareOwnerEdges(CToolbarView* view, bool arriving) {
  const std::vector<CToolbarView*> others = EdgeViewsOf(view->GetOwner(), view);
  std::vector<EdgeContainer> edges = EdgeContainersOf(view->GetOwner(), view);
  ShareEdges(edges, view->GetDockSide(), view->frame, arriving);
  for (size_t i = 0; i < others.size(); ++i) others[i]->frame = edges[i].frame;
}

void CToolbarManager::CloseToolbarsOfWindow(LWindow* window) {
  if (!window) return;
  for (size_t i = views_.size(); i-- > 0;) {
    if (i >= views_.size() || views_[i]->GetOwner() != window) continue;
    CToolbarView* view = views_[i].get();
    view->closing = true;
    while (!view->bars_.empty()) {
      CToolbarObject* bar = view->bars_.back();
      StoreLastPlace(bar, true);
      DeleteBar(bar);
    }
    view->closing = false;
    DeleteView(view);
  }
}

int32_t CToolbarManager::CountDockViews(int32_t side) const {
  return int32_t(std::count_if(views_.begin(), views_.end(), [&](const auto& v) { return v->GetDockSide() == side; }));
}

CToolbarObject* CToolbarManager::MakeWorkspaceToolbar(const AFXToolbarBlock& block) {
  // A workspace file's BAR_TYPE holds the bar's three option flags; its type
  // bits are those of every bar the workspace describes, so that it can
  // float, dock and be dragged between containers.
  const int32_t side = DockSideOf(block.dockState);
  bars_.push_back(std::make_unique<CToolbarObject>(block, side, (block.dockState & 32) != 0));
  CToolbarObject* bar = bars_.back().get();
  bar->type = WorkspaceBarType(block.dockState);
  bar->homePlace = int16_t(side);
  bar->customisable = block.flags & 1;
  bar->freeResizeable = block.flags & 2;
  bar->thirdFlag = block.flags & 4;
  AFXToolbarPlace& place = lastPlaces_[block.number];
  place.side = bars_.back()->GetDockSide();
  std::copy(std::begin(block.position), std::end(block.position), place.position);
  return bars_.back().get();
}

uint32_t CToolbarManager::ToolbarNumber(const CToolbarObject* bar) const { return bar ? bar->GetNumber() : 0; }

void CToolbarManager::DeleteBar(CToolbarObject* bar) {
  // Windows catch up on the next pass when a move or a click is under way;
  // until then their panes must not reach the deleted bar.
  ForgetBarInWindows(bar);
  if (CToolbarView* view = bar->container_) std::erase(view->bars_, bar);
  std::erase_if(bars_, [&](const auto& b) { return b.get() == bar; });
}

void CToolbarManager::DeleteView(CToolbarView* view) {
  RetireWindowOf(view);
  while (!view->bars_.empty()) DeleteBar(view->bars_.back());
  std::erase_if(views_, [&](const auto& v) { return v.get() == view; });
}

void CToolbarManager::CloseToolbar(CToolbarObject* bar, bool recordPlace) {
  auto it = std::find_if(bars_.begin(), bars_.end(), [&](const auto& b) { return b.get() == bar; });
  if (it == bars_.end()) return;
  if (recordPlace) {
    StoreLastPlaceOfShown(bar->GetNumber());
    if (bar->container_) StoreLastPlace(bar, true);
  }
  const bool docked = Docked(*bar);
  CToolbarView* view = bar->container_;
  std::pair<int32_t, int32_t> left{0, 0};
  if (view)
    left = view->IsHorizontal() ? std::pair<int32_t, int32_t>{bar->h, bar->width}
                                : std::pair<int32_t, int32_t>{bar->v, bar->height};
  DeleteBar(bar);
  // A floating container goes with its last bar; a docked one closes the
  // gap the bar left.
  if (view && view->GetDockSide() == kDockFloating && view->bars_.empty()) {
    DeleteView(view);
  } else if (view && view->GetOwner() && view->bars_.empty() && !view->closing) {
    // An emptied edge container of a document window goes, its room given
    // to the window's other containers.
    ShareOwnerEdges(view, false);
    DeleteView(view);
  } else if (view && !view->closing && view->GetDockSide() != kDockFloating)
    ArrangeBars(view, &left);
  if (docked)
    DockedBarsChanged();
  else
    SyncWindows();
}

void CToolbarManager::DockedBarsChanged() {
  SyncWindows();
  if (GetWindowManagerBackend()) LToolbarWindow::ReapplyBoundsOfAllWindows();
}

bool CToolbarManager::StoreLastPlaceOfShown(uint32_t number) {
  CToolbarObject* bar = FindToolbarObject(number, 0, nullptr);
  if (!bar || !bar->IsShown()) return false;
  lastPlaces_[number].side = bar->GetDockSide();
  return true;
}

bool CToolbarManager::GetLastPlace(uint32_t number, AFXToolbarPlace* place) const {
  auto it = lastPlaces_.find(number);
  if (it == lastPlaces_.end()) return false;
  if (place) *place = it->second;
  return true;
}

CToolbarObject* CToolbarManager::FindToolbarObject(uint32_t number, uint32_t subNumber, void* owner) const {
  for (const auto& view : views_)
    if (CToolbarObject* bar = view->FindBar(number, subNumber, owner)) return bar;
  // Bars of workspace descriptions stand in no container.
  if (owner) return nullptr;
  for (const auto& b : bars_)
    if (!b->container_ && b->GetNumber() == number && b->IsShown()) return b.get();
  return nullptr;
}

CToolbarView* CToolbarManager::FindOrCreateDockView(void* owner, int32_t side, bool create, const Rect* bounds) {
  if (!create) {
    if (side == kDockFloating) return nullptr;
    for (const auto& view : views_)
      if (view->GetDockSide() == side && view->GetOwner() == owner) return view.get();
    return nullptr;
  }
  if (side < kDockFloating || side > kDockRight) throw LException(FourCC("nilP"));
  views_.push_back(std::make_unique<CToolbarView>(owner, side));
  CToolbarView* view = views_.back().get();
  if (LWindow* window = side != kDockFloating ? OwnerWindow(owner) : nullptr) {
    // An edge container of a document window: a strip beside those already
    // on its edge, the others making room for it.
    Rect port;
    GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &port);
    port = Rect{0, 0, int16_t(port.bottom - port.top), int16_t(port.right - port.left)};
    view->frame = EdgeStrip(EdgeFreeInterior(port, EdgeContainersOf(owner, view)), port, side);
    ShareOwnerEdges(view, true);
  } else if (side == kDockFloating) {
    view->hasWindow = true;
    if (bounds) view->windowBounds = *bounds;
  } else {
    // A row until its window is placed: the main screen's length.
    Rect screen;
    AfxGetMainScreenRect(&screen);
    view->frame = side <= kDockBottom ? Rect{screen.top, screen.left, int16_t(screen.top + 30), screen.right}
                                      : Rect{screen.top, screen.left, screen.bottom, int16_t(screen.left + 30)};
  }
  return view;
}

CToolbarObject* CToolbarManager::CreateToolbarObjectAt(CToolbarView* view, int32_t h, int32_t v, uint32_t number) {
  if (!view) throw LException(FourCC("asrt"));
  // The bar's own description: the workspace's block of its resource
  // number, else an empty bar.
  AFXToolbarBlock block;
  const uint32_t resource = ResourceNumberOf(number);
  bool described = false;
  const CToolbarObject* options = nullptr;
  for (const auto& b : bars_)
    if (!b->container_ && b->GetNumber() == resource) {
      block = b->GetDescription();
      block.flags = int32_t(b->type);  // the new bar's type bits
      options = b.get();
      described = true;
      break;
    }
  // A user bar no workspace describes starts as its layout's bar.
  if (!described && resource == kFirstUserToolbar) ReadToolbarDescription(ResIDT(resource), &block);
  block.number = number;
  if (number == kStatusBarNumber) {
    // The status bar spans its row; its indicators take their texts from
    // the command states on idle passes.
    // Indicator panes are static texts: measured in the theme's font.
    auto status = std::make_unique<VXStatusBar>(block, nullptr,
                                                [](const std::string& text) { return int16_t(ThemeTextWidth(text)); });
    status->type |= kBarStretches;
    bars_.push_back(std::move(status));
  } else {
    bars_.push_back(std::make_unique<CToolbarObject>(block, view->GetDockSide(), true));
  }
  CToolbarObject* bar = bars_.back().get();
  if (options && number != kStatusBarNumber) {
    bar->customisable = options->customisable;
    bar->freeResizeable = options->freeResizeable;
    bar->thirdFlag = options->thirdFlag;
  }
  bar->container_ = view;
  bar->h = h;
  bar->v = v;
  view->bars_.push_back(bar);
  bar->LoadFromPrefs();
  return bar;
}

CToolbarObject* CToolbarManager::ShowToolbar(void* owner, uint32_t number, int32_t flags, bool visible, int32_t) {
  // A workspace description marked shown stands in no container: it is
  // not an open bar, and the bar is built from it.
  if (CToolbarObject* open = FindToolbarObject(number, 0, owner); open && open->container_) return open;
  int32_t side = flags & 0x7F;
  if (flags & 128)
    if (auto it = lastPlaces_.find(number); it != lastPlaces_.end()) side = it->second.side;
  if (side < kDockFloating || side > kDockRight) side = kDockFloating;
  CToolbarView* view = FindOrCreateDockView(owner, side, false);
  if (!view) view = FindOrCreateDockView(owner, side, true);
  CToolbarObject* bar = CreateToolbarObjectAt(view, 0, 0, number);
  // A bar the workspace describes but no record stores yet (one a tool
  // opens, such as the sketch tool's) keeps its description as its default
  // record: the workspace written at quit is made from the records, and a
  // bar missing there came back empty at the next start.
  const uint32_t resource = ResourceNumberOf(number);
  const bool described = std::any_of(bars_.begin(), bars_.end(),
                                     [&](const auto& b) { return !b->container_ && b->GetNumber() == resource; });
  if (described && !RecordStored(number)) bar->SaveToPrefs(true);
  bar->shown_ = visible;
  view->visible = visible;
  lastPlaces_[number].side = bar->GetDockSide();
  if (Docked(*bar))
    DockedBarsChanged();
  else
    SyncWindows();
  return bar;
}

void CToolbarManager::StoreSavedState(const TBObjectSavedState& state) {
  std::erase_if(savedStates_, [&](const TBObjectSavedState& s) { return s.number == state.number; });
  savedStates_.push_back(state);
}

bool CToolbarManager::GetSavedState(uint32_t number, TBObjectSavedState* out) const {
  for (const TBObjectSavedState& s : savedStates_)
    if (s.number == uint16_t(number)) {
      if (out) *out = s;
      return true;
    }
  return false;
}

void CToolbarManager::StoreLastPlace(CToolbarObject* bar, bool store) {
  if (IsShuttingDown() || !bar || !bar->container_) return;
  const CToolbarView& view = *bar->container_;
  const int32_t side = view.GetDockSide();
  // A floating bar is placed by its window's global top-left; a docked
  // one by its container's.
  const int16_t top = view.hasWindow ? view.windowBounds.top : 0;
  const int16_t left = view.hasWindow ? view.windowBounds.left : 0;
  if (side == kDockFloating || view.GetOwner())
    StoreSavedState({uint16_t(bar->GetNumber()), top, left, bar->width, bar->height, 0, 0});
  if (!store) return;
  const int32_t number = int16_t(bar->GetNumber());
  std::erase_if(lastPlaceRecs_, [&](const sToolbarsLastPlaceRec& r) { return r.number == number; });
  lastPlaceRecs_.push_back({number, uint16_t(side), top, left, bar->h, bar->v, bar->width, bar->height});
}

bool CToolbarManager::GetLastPlaceRecord(uint32_t number, sToolbarsLastPlaceRec* out) const {
  for (const sToolbarsLastPlaceRec& r : lastPlaceRecs_)
    if (r.number == int16_t(number)) {
      if (out) *out = r;
      return true;
    }
  return false;
}

void CToolbarManager::CopyLastPlace(uint32_t from, uint32_t to) {
  sToolbarsLastPlaceRec place;
  if (GetLastPlaceRecord(from, &place)) {
    place.number = int16_t(to);
    place.width = place.height = 0;
    auto it = std::find_if(lastPlaceRecs_.begin(), lastPlaceRecs_.end(),
                           [&](const sToolbarsLastPlaceRec& r) { return r.number == place.number; });
    if (it != lastPlaceRecs_.end())
      *it = place;
    else
      lastPlaceRecs_.push_back(place);
  }
  TBObjectSavedState state, own;
  if (GetSavedState(from, &state)) {
    const bool hasOwn = GetSavedState(to, &own);
    state.number = uint16_t(to);
    state.offsetH = hasOwn ? own.offsetH : 0;
    state.offsetV = hasOwn ? own.offsetV : 0;
    StoreSavedState(state);
  }
}

CToolbarManager* AfxGetToolbarManager() { return TheToolbarsState().manager; }
