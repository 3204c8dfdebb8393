// The program's bevel buttons, each with a tool tip: command buttons that
// send their command when clicked ('cbBT', 'cbBh' with a help text, 'cBBR'
// rounded); command buttons that follow their command's state and may
// carry a pop-up menu of commands from the 'Mcmd' list of their menu
// ('cbBD' for the enclosing dialog, 'Cbbt' for the keyboard target, 'cbBR'
// rounded); buttons with a help text whose menu reports a choice without
// changing the face ('cHbB', 'cHbR' rounded); and the row of bevel buttons
// that serves as a tab strip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/tool_tips.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_periodical.h"

class LCommander;

class CCmdSFBevelButton : public LBevelButton, public CToolTipMixIn {
 public:
  // The bevel button's fields, then the command (32 bits).
  explicit CCmdSFBevelButton(LStream* stream, bool rounded = false);
  int32_t GetCommand() const { return command_; }

 protected:
  // The value message is broadcast when there is one; else the command
  // goes to the keyboard target.
  void HotSpotResult(int16_t hotSpot) override;
  int32_t command_ = 0;
};

class CCmdSFHBevelButton : public CCmdSFBevelButton {
 public:
  // Then the help text (a length byte and up to 255 characters).
  explicit CCmdSFHBevelButton(LStream* stream);
};

class CCmdRoundBevelButton : public CCmdSFBevelButton {
 public:
  explicit CCmdRoundBevelButton(LStream* stream) : CCmdSFBevelButton(stream, true) {}
};

// What a command bevel button whose pop-up menu is empty (and has no item
// commands) asks its command target just before the menu pops up: the
// target appends the items of `command` to `menu`. The button empties the
// menu again after the click.
inline constexpr CommandT cmd_FillCommandMenu = FourCC("FlMn");
struct SFillCommandMenu {
  CommandT command;
  MenuRef menu;
};

class CCmdDlgBevelButton : public LBevelButton, public CToolTipMixIn, public LPeriodical {
 public:
  // The bevel button's fields, then the command (32 bits), the help text
  // (a length byte and text) and the menu ID (16 bits, 0 for none; the
  // kit's bevel button has no menu of its own).
  explicit CCmdDlgBevelButton(LStream* stream, bool rounded = false);
  ~CCmdDlgBevelButton() override;

  // Follows the command's state while the button shows.
  void SpendTime(const EventRecord& event) override;
  // The dialog or window that holds the button (the nearest enclosing
  // view that is a commander); CCmdBevelButton: the keyboard target.
  virtual LCommander* GetCommandTarget() const;

  int32_t command = 0;
  std::vector<int32_t> menuCommands;  // one per item of the menu
  bool menuFilled = false;
  MenuRef GetMenu() const { return menu_; }
  // The command chosen from the menu by the last click (0 for none).
  int32_t LastMenuCommand() const { return lastMenuCommand_; }

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
  void HotSpotResult(int16_t hotSpot) override;
  void SelectCommand(int32_t chosen);
  MenuRef menu_ = nullptr;
  int32_t lastMenuCommand_ = 0;
};

class CCmdBevelButton : public CCmdDlgBevelButton {
 public:
  explicit CCmdBevelButton(LStream* stream) : CCmdDlgBevelButton(stream) {}
  LCommander* GetCommandTarget() const override;
};

class CCmdDlgRoundBevelButton : public CCmdDlgBevelButton {
 public:
  explicit CCmdDlgRoundBevelButton(LStream* stream) : CCmdDlgBevelButton(stream, true) {}
};

class CBevelButtonWithHelp : public LBevelButton, public CToolTipMixIn {
 public:
  // The bevel button's fields, then the help text and the menu ID.
  explicit CBevelButtonWithHelp(LStream* stream, bool rounded = false);
  ~CBevelButtonWithHelp() override;
  MenuRef GetMenu() const { return menu_; }
  // The item the face shows (1-based; 0 for none).
  int32_t GetCurrentItem() const { return current_; }
  void SetCurrentItem(int32_t item) { current_ = item; }
  bool PointIsInFrame(int32_t h, int32_t v) const override;

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
  MenuRef menu_ = nullptr;
  int32_t current_ = 0;
};

class CRoundBevelButtonWithHelp : public CBevelButtonWithHelp {
 public:
  explicit CRoundBevelButtonWithHelp(LStream* stream) : CBevelButtonWithHelp(stream, true) {}
};

// A row of bevel buttons that stands for tabs: each new tab is as wide as
// its title plus 18, the row stays centred, the buttons overlap by 2; the
// strip listens to them and keeps the chosen one selected.
class CBevelTabStrip : public LView, public LListener {
 public:
  explicit CBevelTabStrip(const SPaneInfo& pane);
  LBevelButton* AddTab(const std::string& title);
  void SelectTab(int32_t index);  // 1-based
  int32_t GetSelectedTab() const { return selected_; }
  const std::vector<LBevelButton*>& Tabs() const { return tabs_; }
  void ListenToMessage(MessageT message, void* ioParam) override;

 private:
  std::vector<LBevelButton*> tabs_;
  int32_t selected_ = 0;
};
