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
#include <string>

#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "platform/qd/copy_bits.h"
#include "toolbars/toolbar_manager.h"

// Height of the title strip of a floating toolbar window: its drag region.
inline constexpr int16_t kFloatingTitleHeight = 14;

// The title a toolbar window shows: `title` cut at its end to fit the
// content width less the boxes and 40 pixels; empty when under 11 pixels
// remain.
std::string TruncateToolbarTitle(const std::string& title, int32_t contentWidth, int32_t boxesWidth,
                                 const std::function<int32_t(const std::string&)>& measure);

class CToolbar : public LWindow {
 public:
  // A window for a container: utility class while the manager customises,
  // else toolbar class; never activated, without shadow when docked.
  CToolbar(CToolbarManager* manager, CToolbarView* container, const Rect& bounds);
  CToolbarView* GetContainer() const { return container_; }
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

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  CToolbarManager* manager_;
  CToolbarView* container_;
};

// One bar in a toolbar window: its background, handles and buttons.
class CToolbarBarPane : public LView {
 public:
  CToolbarBarPane(CToolbarObject* bar, LView* super, int32_t left, int32_t top);
  CToolbarObject* GetBar() const { return bar_; }

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  CToolbarObject* bar_;
};

// The grip of a docked bar: a click drags the bar.
class CToolbarHeaderView : public LView {
 public:
  CToolbarHeaderView(CToolbarBarPane* bar, const SPaneInfo& info);

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  CToolbarBarPane* bar_;
};

// The grow box of a floating bar, drawn in the triangle below its diagonal.
class CToolbarGrowBoxView : public LView {
 public:
  explicit CToolbarGrowBoxView(const SPaneInfo& info);

 protected:
  void DrawSelf() override;
};

// A button of a bar: a command, its state asked of the target on idle
// passes, sent to the main frame when clicked.
class CToolbarButtonPane : public LPane {
 public:
  CToolbarButtonPane(uint32_t command, const SPaneInfo& info);
  ~CToolbarButtonPane() override;
  uint32_t GetCommand() const { return command_; }
  bool HasIcon() const { return icon_ != nullptr; }
  // Asks the target for the command's state; whether it changed.
  bool UpdateState();
  bool IsMarked() const { return marked_; }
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
