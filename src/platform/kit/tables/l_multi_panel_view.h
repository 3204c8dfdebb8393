// LMultiPanelView: a view that holds several panels (views) in one place
// and shows one of them at a time; switching hides the shown panel and
// shows the chosen one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit/l_view.h"

class LMultiPanelView : public LView {
 public:
  LMultiPanelView(const SPaneInfo& pane, const SViewInfo& view);
  // The view's fields.
  explicit LMultiPanelView(LStream* stream);

  // Adds a panel (a subpane of this view from now on), hidden.
  void AddPanel(LView* panel);
  uint32_t CountPanels() const { return uint32_t(panels_.size()); }
  LView* GetPanel(uint32_t index) const;  // 1-based; null outside
  // Shows panel `index` (1-based) and hides the one shown; false when the
  // index names no panel.
  bool SwitchToPanel(uint32_t index);
  uint32_t GetCurrentIndex() const { return current_; }

 private:
  std::vector<LView*> panels_;
  uint32_t current_ = 0;
};

// Registers 'mpvw' (LMultiPanelView) and 'sitb' (LSmallIconTable).
void RegisterPanelClasses();
