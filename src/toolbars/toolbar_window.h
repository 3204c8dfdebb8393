// The windows of the toolbars: CToolbar, the window of one container of
// the main window (a row docked at a screen edge, or a floating bar), and
// the panes it shows for each bar: the bar itself, its buttons (the
// picture data/icons/TB<command>.png when there is one, else a labelled
// box) with their command states, the grip of a docked bar and the grow
// box of a floating one. The manager keeps the windows in step with its
// containers (CToolbarManager::SyncWindows); the windows hold no state of
// their own that the manager does not hold.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/drag_drop_mixin.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "platform/qd/copy_bits.h"
#include "toolbars/toolbar_manager.h"

// Marks a window of the toolbars as handling a click or a command: the
// manager leaves the panes alone until the handling is over.
class CToolbarWindowCall {
 public:
  explicit CToolbarWindowCall(CToolbarManager* manager) : manager_(manager) {
    if (manager_) manager_->EnterWindowCall();
  }
  ~CToolbarWindowCall() {
    if (manager_) manager_->LeaveWindowCall();
  }
  CToolbarWindowCall(const CToolbarWindowCall&) = delete;
  CToolbarWindowCall& operator=(const CToolbarWindowCall&) = delete;

 private:
  CToolbarManager* manager_;
};

// Height of the title strip of a floating toolbar window: its drag region.
inline constexpr int16_t kFloatingTitleHeight = 14;

// The title a toolbar window shows: `title` cut at its end to fit the
// content width less the boxes and 40 pixels; empty when under 11 pixels
// remain.
std::string TruncateToolbarTitle(const std::string& title, int32_t contentWidth, int32_t boxesWidth,
                                 const std::function<int32_t(const std::string&)>& measure);

class CToolbarViewPane;

// The kit objects of the toolbar windows, by dock side: 130 floating, 129
// top, 131 bottom, 132 left, 133 right. Each layout holds the window's
// container pane ('CTBv', pane ID kContainerPaneID) and, for a floating
// window, the title strip above it.
ResIDT ToolbarWindowObject(int32_t side);
inline constexpr PaneIDT kContainerPaneID = FourCC("CTBv");

class CToolbar : public LWindow {
 public:
  // A window for a container, its content built from the side's layout:
  // utility class while the manager customises, else toolbar class; never
  // activated, without shadow when docked. A layout that cannot be built
  // or holds no container pane throws 'nilP'.
  CToolbar(CToolbarManager* manager, CToolbarView* container, const Rect& bounds);
  CToolbarView* GetContainer() const { return container_; }
  // The pane that holds the bars' panes.
  CToolbarViewPane* GetContainerPane() const { return containerPane_; }
  int32_t GetDockSide() const { return container_ ? container_->GetDockSide() : kDockNone; }
  // Builds the panes of the container's bars again and places the window.
  void Rebuild(const Rect& bounds);
  // Lets go of the container (it is gone) and hides.
  void Retire();
  // The close command closes the window's bar (a plain close); others go to
  // the target, and do nothing while the manager customises.
  bool ObeyCommand(CommandT command, void* ioParam) override;
  // A floating window moved off every screen comes back within 7 pixels.
  static Rect KeptOnScreen(const Rect& bounds, const Rect& screen);
  // The bar whose pane holds a port point, or none.
  CToolbarObject* BarAt(Point portPoint) const;

  // A toolbar window never looks inactive and never takes the target from
  // the document windows: its panes stay active.
  void Deactivate() override {}

 protected:
  void ActivateSelf() override {}
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  CToolbarManager* manager_;
  CToolbarView* container_;
  CToolbarViewPane* containerPane_ = nullptr;
  int32_t containerTop_ = 0;  // below the title strip of a floating window
};

// The pane of a container ('CTBv'): it holds the panes of the container's
// bars and shows the container's face where they leave it bare.
class CToolbarViewPane : public LView {
 public:
  explicit CToolbarViewPane(LStream* stream);

 protected:
  void DrawSelf() override;
  // A contextual click (Control held) on the bare container tells the main
  // window where it was, for the bars menu; other clicks do nothing.
  void ClickSelf(const SMouseDownEvent& event) override;
};

// One bar in a toolbar window: its background, handles and buttons.
class CToolbarBarPane : public LView {
 public:
  CToolbarBarPane(CToolbarObject* bar, LView* super, int32_t left, int32_t top);
  // A bar's description ('CTOb'): the view's fields, then the title (a
  // length byte and text), the home place (16 bits) and the type bits (32);
  // no bar is attached. The user bars (25950 to 26000) start from the one
  // of layout 25950.
  explicit CToolbarBarPane(LStream* stream);
  ~CToolbarBarPane() override;
  CToolbarObject* GetBar() const { return bar_; }
  // The bar is deleted while the windows have yet to catch up: the pane
  // draws and answers for no bar until it is rebuilt.
  void ForgetBar() { bar_ = nullptr; }
  // Drags item `index` of the bar through the kit's drag and drop (while
  // customising, or with Command held): dropped on a bar it goes in at
  // that bar's caret, dropped off every bar it is removed, dropped within 4
  // pixels of its start it stays. While the drag is over a bar, the bar
  // shows its insertion caret.
  void StartItemDrag(size_t index, LPane* item, const SMouseDownEvent& event);
  // Whether a click drags items: while the manager customises or with
  // Command held, when customisation is enabled and the bar customisable.
  bool ItemDragsOn(const SMouseDownEvent& event) const;
  const AFXToolbarBlock& GetStreamedDescription() const { return streamed_; }

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  CToolbarObject* bar_ = nullptr;
  AFXToolbarBlock streamed_;
  std::unique_ptr<CDragDropMixIn> dragDrop_;  // the bar as a drag source and drop target
};

// The description a layout gives a bar made from resource `object` (its
// 'CTOb' pane): title, home place as dock state, type bits as flags and
// no items; false without such a layout.
bool ReadToolbarDescription(ResIDT object, AFXToolbarBlock* out);

// The grip of a docked bar (kit object 137 in a row, 136 in a column): a
// click drags the bar it lies in.
class CToolbarHeaderView : public LView {
 public:
  explicit CToolbarHeaderView(LStream* stream);

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
};

// The grow box of a floating bar (kit object 128), drawn in the triangle
// below its diagonal.
class CToolbarGrowBoxView : public LView {
 public:
  explicit CToolbarGrowBoxView(LStream* stream);

 protected:
  void DrawSelf() override;
};

// A button of a bar: a command, its state asked of the target on idle
// passes, sent to the main frame when clicked.
// Kit objects of the handles, each built from its layout.
inline constexpr ResIDT kGrowBoxObject = 128;
inline constexpr ResIDT kColumnGripObject = 136;
inline constexpr ResIDT kRowGripObject = 137;

// Registers 'CTOh', 'CTOg', 'CTBv' and 'CTOb'.
void RegisterToolbarHandleClasses();

class CToolbarButtonPane : public LPane {
 public:
  CToolbarButtonPane(uint32_t command, const SPaneInfo& info);
  ~CToolbarButtonPane() override;
  uint32_t GetCommand() const { return command_; }
  bool HasIcon() const { return icon_ != nullptr; }
  // Asks the target for the command's state; whether it changed.
  bool UpdateState();
  bool IsMarked() const { return marked_; }
  // The menu of a menu-button item (its bar item's), 0 for none.
  int16_t MenuID() const;
  // The label of a button without a picture.
  static std::string LabelOf(uint32_t command);

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  uint32_t command_;
  CIconHandle icon_ = nullptr;
  bool marked_ = false;
};
