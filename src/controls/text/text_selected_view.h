// LTextSelectedView: a one-line, read-only text in an edit-text frame in
// which the person picks a character position with the mouse. The index
// under the mouse follows the drag (tracked by the kit's marquee task with
// LTSViewMarqReceiver, which draws no band), is kept as the view's value
// and is broadcast as 'PSch' (the index itself is the parameter).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_marquee_task.h"
#include "platform/kit/l_view.h"

inline constexpr MessageT msg_PositionChosen = FourCC("PSch");

class LTextSelectedView;

class LTSViewMarqReceiver : public LMarqueeReceiver {
 public:
  explicit LTSViewMarqReceiver(LTextSelectedView* view) : view_(view) {}
  bool CheckSelectionChanged(const LMarqueeTask& task, const Rect& oldRect, const Rect& newRect) override;
  void UpdateSelection(const LMarqueeTask& task, const Rect& oldRect, const Rect& newRect) override;
  void FocusMarqueeArea() override;
  const LPane* GetTargetPane() const override;
  void Reset() { lastIndex_ = -1; }

 private:
  // The mouse's x: the band's corner away from the press.
  static int16_t MouseX(const LMarqueeTask& task, const Rect& band);
  LTextSelectedView* view_;
  int32_t lastIndex_ = -1;
};

class LTextSelectedView : public LView, public LBroadcaster {
 public:
  LTextSelectedView(const SPaneInfo& pane, const SViewInfo& view, int16_t textTraitsID);
  // The view's fields, then the text traits ID (16 bits).
  explicit LTextSelectedView(LStream* stream);

  // The index chosen last plus 1; 0 before any choice.
  int32_t GetValue() const override { return chosen_ + 1; }
  std::string GetText() const override { return text_; }
  // At most 255 bytes (whole characters); the positions follow.
  void SetText(const std::string& utf8) override;

  // Character positions: 0 at 0, then the right edge of each character
  // (6 plus the widths up to it), in the image.
  virtual void RecalcPositions();
  int32_t CountChars() const { return int32_t(positions_.size()) - 1; }
  int32_t PositionOf(int32_t index) const;
  void GetSel(int32_t& start, int32_t& end) const;
  void SetSel(int32_t start, int32_t end);
  // Before the selection start, or over the selection; the first call
  // after construction (selection 0, -1) replaces the whole text.
  void InsertText(const char* text);
  // -1 for an empty text; else the first index whose character's right
  // edge lies right of x, or the last index.
  int32_t IndexAtX(int32_t x) const;
  void SelectIndex(int32_t index);
  void RevealPosition(int32_t x, bool refresh);

 protected:
  void FinishCreateSelf() override { RecalcPositions(); }
  void ClickSelf(const SMouseDownEvent& event) override;
  void DrawSelf() override;

 private:
  // The characters' starts in the text.
  std::vector<size_t> Starts() const;
  std::string text_;
  int16_t textTraitsID_ = 0;
  std::vector<int32_t> positions_{0};
  int32_t selStart_ = 0;
  int32_t selEnd_ = -1;
  int16_t chosen_ = -1;
  LTSViewMarqReceiver receiver_{this};
};
