// The fonts panel's window: CFontsFrame, a floating glued frame of the main
// window (window number 32979), holds CFontsPanelView, the panel built from
// layout 293 — the tree of the open fonts (1169) over the total line
// (1959). The tree shows the CFontsDlg model (fonts_panel.h): a click
// selects the model's item, a double click or Return activates it (the
// font's window or the window item comes forward), Delete closes it, a
// right click opens the list's menu.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/fonts_panel.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/panels/panel_dlg.h"
#include "framework/windows.h"

class FMAIN;

class CFontsPanelView : public CPanelDlg {
 public:
  enum : int32_t { kTemplate = 293, kTreeID = 1169, kTotalID = 1959, kMacroButtonID = ID_FONTS_MACRO };
  CFontsPanelView(AFXHost* parent, CFontsDlg* fonts);
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Shows the model: its items (expanded as it says), its selection and
  // its total line.
  void Show();
  CTreeCtrl& Tree() { return tree_; }
  CMenuButton& MacroButton() { return macroButton_; }
  // The macro button lists the macros of the panel's group again.
  void FillMacroButton();
  // Runs a command of the panel (or of its macros) and shows the result.
  bool RunCommand(uint32_t command);
  // The model's item of a tree item (null for none).
  FONTSTREEITEM* ItemOf(HTREEITEM item) const;

 private:
  // Brings the children of a tree item (null: the top level) in line with
  // the model's items, item by item.
  void Sync(const std::vector<std::unique_ptr<FONTSTREEITEM>>& items, HTREEITEM parent);
  std::vector<HTREEITEM> ChildrenOf(HTREEITEM parent) const;
  bool SameItem(HTREEITEM shown, const FONTSTREEITEM& item) const;
  // Drops the keys of an item and its children.
  void Forget(HTREEITEM item);
  struct ShownKey {
    FONTSTREEITEM::Level level = FONTSTREEITEM::kGroup;
    intptr_t data = -1;
    std::string text;
  };
  // Takes the tree's selection into the model.
  void TakeSelection();
  // A right click in the tree: the Fonts List menu over a row (chosen
  // first), the Fonts View menu elsewhere.
  void ShowContextMenu(const TREECLICK& click);
  CFontsDlg* fonts_;
  CTreeCtrl tree_;
  CMenuButton macroButton_;
  // The model's items in the order they were shown; a tree item's data is
  // its index here plus one.
  std::vector<const FONTSTREEITEM*> shown_;
  // What each tree item shows.
  std::map<HTREEITEM, ShownKey> keys_;
  HTREEITEM selectedItem_ = nullptr;
  bool showing_ = false;
};

class CFontsFrame : public AFXMiniGluedWindow {
 public:
  explicit CFontsFrame(FMAIN* frame);
  ~CFontsFrame() override;
  int OnCreate(LPARAM lParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void AfterFinalDetach() override { delete this; }
  // The open fonts again; the item of the active window selected, else the
  // current font's.
  void Refresh(AFXHost* active);

  CFontsDlg fonts;
  CFontsPanelView* panel = nullptr;  // owned
};

// Makes the fonts panel's frame over the main frame, hidden; null when it
// cannot be made.
CFontsFrame* MakeFontsFrame(FMAIN* frame);
