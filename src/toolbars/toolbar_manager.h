// CToolbarManager: the owner of the toolbars and their layout. For now its
// bars are records without panes: the toolbars a workspace file describes
// and the panels the main frame opens are kept with their number, title,
// items, dock side and last place, the free desktop is the screen less the
// menu bar, and the notices about windows and the display change nothing
// but for the bounds that windows take again when a docked bar comes or goes.
// The toolbar issues grow it into the docking manager.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/toolbar_services.h"

// A bar of the manager.
class CToolbarObject {
 public:
  CToolbarObject(const AFXToolbarBlock& description, int32_t dockSide, bool shown);
  uint32_t GetNumber() const { return description_.number; }
  const AFXToolbarBlock& GetDescription() const { return description_; }
  int32_t GetDockSide() const { return dockSide_; }
  bool IsShown() const { return shown_; }

 private:
  AFXToolbarBlock description_;
  int32_t dockSide_;
  bool shown_;
};

class CToolbarManager : public AFXToolbarServices {
 public:
  explicit CToolbarManager(int flag);
  ~CToolbarManager() override;
  void GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference) override;
  int32_t CountDockViews(int32_t side) const override;

  CToolbarObject* MakeWorkspaceToolbar(const AFXToolbarBlock& block) override;
  uint32_t ToolbarNumber(const CToolbarObject* bar) const override;
  void CloseToolbar(CToolbarObject* bar, bool recordPlace) override;
  bool StoreLastPlaceOfShown(uint32_t number) override;
  bool GetLastPlace(uint32_t number, AFXToolbarPlace* place) const override;

  // The open bar with that number (sub-number and owner 0: any).
  CToolbarObject* FindToolbarObject(uint32_t number, uint32_t subNumber, void* owner) const;
  // Opens the bar with that number; flag 128 places it where it was last.
  CToolbarObject* ShowToolbar(void* owner, uint32_t number, int32_t flags, bool visible, int32_t reserved);
  int32_t GetToolbarCount() const { return int32_t(bars_.size()); }
  // Bars docked at a window's or the screen's edge came or went: every
  // window takes its bounds again, so that windows and their owned bars
  // follow the new free desktop.
  void DockedBarsChanged();

 private:
  int flag_;
  std::vector<std::unique_ptr<CToolbarObject>> bars_;
  std::map<uint32_t, AFXToolbarPlace> lastPlaces_;
};

// The manager while it exists.
CToolbarManager* AfxGetToolbarManager();
