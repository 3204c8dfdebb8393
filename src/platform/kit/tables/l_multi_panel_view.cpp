// The multi-panel view.
#include "platform/kit/tables/l_multi_panel_view.h"

#include "platform/kit/registrar.h"
#include "platform/kit/tables/l_small_icon_table.h"

// Keeps the panels in the order they were added and switches between them by 1-based index.
// AddPanel makes each one a subpane and hides it, so nothing shows until the first SwitchToPanel.
LMultiPanelView::LMultiPanelView(const SPaneInfo& pane, const SViewInfo& view) : LView(pane, view) {}

LMultiPanelView::LMultiPanelView(LStream* stream) : LView(stream) {}

void LMultiPanelView::AddPanel(LView* panel) {
  if (!panel) return;
  if (panel->GetSuperView() != this) panel->PutInside(this);
  panel->Hide();
  panels_.push_back(panel);
}

LView* LMultiPanelView::GetPanel(uint32_t index) const {
  return index >= 1 && index <= panels_.size() ? panels_[index - 1] : nullptr;
}

bool LMultiPanelView::SwitchToPanel(uint32_t index) {
  LView* next = GetPanel(index);
  if (!next) return false;
  // Before the first switch current_ is 0, for which GetPanel gives null, so nothing is hidden. A
  // bad index has already returned, leaving the shown panel alone.
  if (LView* shown = GetPanel(current_); shown && shown != next) shown->Hide();
  current_ = index;
  next->Show();
  return true;
}

namespace {

LPane* MakeMultiPanelView(LStream* stream) { return new LMultiPanelView(stream); }
LPane* MakeSmallIconTable(LStream* stream) { return new LSmallIconTable(stream); }

}  // namespace

void RegisterPanelClasses() {
  URegistrar::RegisterClass({FourCC("mpvw"), MakeMultiPanelView, ViewStreamFields(), 0, 0});
  // A copy, so the two extra fields do not end up in the shared view list.
  std::vector<StreamField> table = ViewStreamFields();
  table.push_back({"colwidth", FieldType::kInt16, "32"});
  table.push_back({"rowheight", FieldType::kInt16, "32"});
  URegistrar::RegisterClass({FourCC("sitb"), MakeSmallIconTable, table, 200, 34});
}
