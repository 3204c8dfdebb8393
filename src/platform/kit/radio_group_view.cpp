// The radio group view.
#include "platform/kit/radio_group_view.h"

// Makes the group with the view's user value as its message; after creation, Gather recurses
// through nested views and adds each radio button.
LRadioGroupView::LRadioGroupView(LStream* stream) : LView(stream), group_(MessageT(GetUserCon())) {}

void LRadioGroupView::FinishCreateSelf() { Gather(this); }

void LRadioGroupView::Gather(LView* view) {
  for (LPane* sub : view->GetSubPanes()) {
    if (auto* radio = dynamic_cast<LRadioButton*>(sub)) group_.AddRadio(radio);
    if (auto* inner = dynamic_cast<LView*>(sub)) Gather(inner);
  }
}
