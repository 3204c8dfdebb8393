// Views hold subpanes and an image larger than their frame that can
// scroll; their subpanes lie in the image. A view owns its subpanes.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/kit/l_pane.h"

class LView : public LPane {
 public:
  LView();
  LView(const SPaneInfo& pane, const SViewInfo& view);
  // The pane's fields, then image width and height (32), scroll position
  // h and v (32), scroll unit h and v (32), reconcile flag (16).
  explicit LView(LStream* stream);
  ~LView() override;

  const std::vector<LPane*>& GetSubPanes() const { return subPanes_; }
  void AddSubPane(LPane* sub);
  void RemoveSubPane(LPane* sub);
  // Tab order is the order of the subpanes.
  LPane* FindPaneByID(PaneIDT id) override;
  LPane* FindSubPaneHitBy(int32_t h, int32_t v) const override;

  void GetImageSize(SDimension32& size) const { size = imageSize_; }
  void ResizeImageTo(int32_t width, int32_t height, bool refresh);
  void GetScrollPosition(SPoint32& position) const { position = scrollPos_; }
  void GetScrollUnit(SPoint32& unit) const { unit = scrollUnit_; }
  void SetScrollUnit(const SPoint32& unit) { scrollUnit_ = {std::max(1, unit.h), std::max(1, unit.v)}; }
  virtual void ScrollImageBy(int32_t dh, int32_t dv, bool refresh);
  void ScrollImageTo(int32_t h, int32_t v, bool refresh);
  void ScrollPinnedImageBy(int32_t dh, int32_t dv, bool refresh);

  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;
  void MoveBy(int32_t dh, int32_t dv, bool refresh) override;
  void Draw(RgnHandle inSuperDrawRgn) override;
  void Click(SMouseDownEvent& event) override;
  void Show() override;
  void Hide() override;
  void Enable() override;
  void Disable() override;
  void Activate() override;
  void Deactivate() override;
  void SuperShow() override;
  void SuperHide() override;
  void SuperEnable() override;
  void SuperDisable() override;
  void SuperActivate() override;
  void SuperDeactivate() override;

  // Port coordinates of the image origin.
  SPoint32 PortImageOrigin() const;
  // A subview's image was resized or scrolled (a scroller follows it).
  virtual void SubImageChanged(LView* sub) { (void)sub; }

 protected:
  std::vector<LPane*> subPanes_;
  SDimension32 imageSize_;
  SPoint32 scrollPos_;
  SPoint32 scrollUnit_{1, 1};
};
