// CBCGOutlookBar: a column of large icon buttons with captions, 60 pixels
// a button, in a view of the dialog that holds it; two arrow buttons
// scroll it a button at a time, a click on a button sends the button's
// command to the dialog, and the button of the dialog's current choice
// shows pressed.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/afx_host.h"
#include "platform/kit/controls.h"

class CBCGOutlookBar : public AFXHost {
 public:
  static constexpr int16_t kButtonPitch = 60;
  static constexpr int16_t kBarWidth = 120;
  static constexpr MessageT kUpMessage = FourCC("UpCt");
  static constexpr MessageT kDownMessage = FourCC("DnCt");

  // Builds the bar in the holding view; throws the integer 'nilP' when the
  // pane is no kit view.
  int Create(AFXHost* parent, int32_t unusedA, int32_t unusedB, LPane* holding);
  // A button showing the colour icon of that ID above the caption.
  void AddButton(int16_t iconID, const char* caption, int32_t command);
  // Shows the button of that command pressed and the others raised (none
  // for a command no button sends); the command of the pressed one, or 0.
  void SetChosen(int32_t command);
  int32_t GetChosen() const;
  void ListenToMessage(MessageT message, void* ioParam) override;
  void ScrollUp();
  void ScrollDown();
  void UpdateArrows();

  int32_t GetButtonCount() const { return count_; }
  int32_t GetFirstVisible() const { return first_; }
  LView* GetScrollingView() const { return scrolling_; }
  LControl* GetUpArrow() const { return up_; }
  LControl* GetDownArrow() const { return down_; }

 private:
  int32_t ScrollingHeight() const;
  int32_t count_ = 0;
  int32_t first_ = 0;
  LView* holding_ = nullptr;
  LView* scrolling_ = nullptr;
  LControl* up_ = nullptr;
  LControl* down_ = nullptr;
  std::vector<int32_t> commands_;
  std::vector<LControl*> buttons_;
};
