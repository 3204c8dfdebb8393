// The toolbar manager with bars kept as records.
#include "toolbars/toolbar_manager.h"

#include <algorithm>

#include "framework/window_handlers.h"
#include "platform/kit/l_window.h"

namespace {
CToolbarManager* gManager = nullptr;

// The dock side a workspace file's dock state names.
int32_t DockSideOf(int32_t state) {
  if (state & 8) return 5;
  if (state & 4) return 4;
  if (state & 16) return 3;
  if (state & 2) return 2;
  return 1;
}
}  // namespace

namespace {
// A shown bar at a window's or the screen's edge (sides 2 to 5).
bool Docked(const CToolbarObject& bar) { return bar.IsShown() && bar.GetDockSide() >= 2 && bar.GetDockSide() <= 5; }
}  // namespace

CToolbarObject::CToolbarObject(const AFXToolbarBlock& description, int32_t dockSide, bool shown)
    : description_(description), dockSide_(dockSide), shown_(shown) {}

CToolbarManager::CToolbarManager(int flag) : flag_(flag) { gManager = this; }

CToolbarManager::~CToolbarManager() {
  if (gManager == this) gManager = nullptr;
}

void CToolbarManager::GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect*) {
  // An owner window has no docked bars yet: its bounds are free.
  if (owner) {
    GetWindowBounds(owner->GetMacWindow(), kWindowStructureRgn, out);
    return;
  }
  AfxGetMainScreenRect(out);
}

int32_t CToolbarManager::CountDockViews(int32_t) const { return 0; }

CToolbarObject* CToolbarManager::MakeWorkspaceToolbar(const AFXToolbarBlock& block) {
  bars_.push_back(std::make_unique<CToolbarObject>(block, DockSideOf(block.dockState), (block.dockState & 32) != 0));
  AFXToolbarPlace& place = lastPlaces_[block.number];
  place.side = bars_.back()->GetDockSide();
  std::copy(std::begin(block.position), std::end(block.position), place.position);
  return bars_.back().get();
}

uint32_t CToolbarManager::ToolbarNumber(const CToolbarObject* bar) const { return bar ? bar->GetNumber() : 0; }

void CToolbarManager::CloseToolbar(CToolbarObject* bar, bool recordPlace) {
  auto it = std::find_if(bars_.begin(), bars_.end(), [&](const auto& b) { return b.get() == bar; });
  if (it == bars_.end()) return;
  if (recordPlace) StoreLastPlaceOfShown(bar->GetNumber());
  const bool docked = Docked(*bar);
  bars_.erase(it);
  if (docked) DockedBarsChanged();
}

void CToolbarManager::DockedBarsChanged() { LToolbarWindow::ReapplyBoundsOfAllWindows(); }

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

CToolbarObject* CToolbarManager::FindToolbarObject(uint32_t number, uint32_t, void*) const {
  for (const auto& b : bars_)
    if (b->GetNumber() == number && b->IsShown()) return b.get();
  return nullptr;
}

CToolbarObject* CToolbarManager::ShowToolbar(void*, uint32_t number, int32_t flags, bool visible, int32_t) {
  if (CToolbarObject* open = FindToolbarObject(number, 0, nullptr)) return open;
  AFXToolbarBlock block;
  block.number = number;
  int32_t side = flags & 0x7F;
  if (flags & 128)
    if (auto it = lastPlaces_.find(number); it != lastPlaces_.end()) side = it->second.side;
  bars_.push_back(std::make_unique<CToolbarObject>(block, side ? side : 1, visible));
  lastPlaces_[number].side = bars_.back()->GetDockSide();
  CToolbarObject* bar = bars_.back().get();
  if (Docked(*bar)) DockedBarsChanged();
  return bar;
}

CToolbarManager* AfxGetToolbarManager() { return gManager; }
