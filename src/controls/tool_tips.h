// Tool tips: a small yellow window with a one-line help text that shows
// under a pane when the mouse has rested on it for 2/3 second. Panes take
// part by deriving from CToolTipMixIn or through SetPaneToolTip; every
// mix-in is in one program-wide list that the framework's user-idle timer
// searches.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/l_attachment.h"
#include "platform/kit/l_window.h"

class CToolTip;

class CToolTipMixIn {
 public:
  explicit CToolTipMixIn(LPane* owner);
  virtual ~CToolTipMixIn();
  CToolTipMixIn(const CToolTipMixIn&) = delete;
  CToolTipMixIn& operator=(const CToolTipMixIn&) = delete;

  virtual void ShowTip();
  void HideTip();
  void SetTipText(const std::string& utf8);
  void SetTipCommand(int32_t command);
  void Disable();
  LPane* GetOwner() const { return owner_; }
  const std::string& TipText() const { return text_; }
  CToolTip* GetTipWindow() const { return tip_; }
  bool IsEnabled() const { return enabled_; }
  void TipWindowGone() { tip_ = nullptr; }

 protected:
  // Opens a tip window with the text, its top-left at the global point,
  // and makes this mix-in the current tip owner; with `evenWhenDisabled`
  // the tip shows although tips are switched off.
  void OpenTipAt(const std::string& utf8, Point global, bool evenWhenDisabled);

  LPane* owner_;
  std::string text_;
  CToolTip* tip_ = nullptr;
  bool enabled_ = false;
  int32_t command_ = 0;
};

// The tip window: help class, drawn yellow with the text centred.
class CToolTip : public LWindow {
 public:
  explicit CToolTip(const std::string& utf8);
  void SetText(const std::string& utf8) { text_ = utf8; }
  const std::string& TipText() const { return text_; }
  // Sizes the window to its text and places its top left at the global
  // point, kept on the screen; shown only while tips are enabled.
  void Place(Point global);

 protected:
  void DrawSelf() override;

 private:
  std::string text_;
  int16_t font_ = 1;
  int16_t size_ = 10;
};

// Owns a mix-in for a pane that is no mix-in itself; dies with the pane.
class CToolTipAttachment : public LAttachment {
 public:
  explicit CToolTipAttachment(LPane* pane);
  ~CToolTipAttachment() override;
  CToolTipMixIn* GetMixIn() const { return mixIn_; }

 protected:
  void ExecuteSelf(MessageT, void*) override {}

 private:
  CToolTipMixIn* mixIn_;
};

int SetPaneToolTip(LPane* pane, const std::string& utf8);
int RemovePaneToolTip(LPane* pane);
// The text a pane's tip shows ("" when it has none).
std::string PaneToolTipText(const LPane* pane);
// The first registered mix-in whose visible owner, in the window under the
// global point, contains it shows its tip.
void ShowTipAtPoint(Point global);
void HideCurrentTip();
CToolTipMixIn* GetCurrentTipOwner();
void SetToolTipsEnabled(bool enabled);
bool AreToolTipsEnabled();
// Where command tips come from (the command table); none: only own texts.
void SetToolTipCommandTextSource(std::string (*source)(int32_t command));
// Makes the tips the listeners of the framework's user-idle timer (which
// shows the tip under the mouse after 2/3 second without user activity,
// unless a host captures the mouse, and hides it at the next user action)
// and holds that timer, so that it runs without an application object too.
// Remove lets both go.
void InstallToolTipTimer();
void RemoveToolTipTimer();
