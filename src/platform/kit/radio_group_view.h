// LRadioGroupView ('radg' in a description): a view whose radio buttons
// form one set, so turning one on turns the others off; the group's
// message (the view's user value when set) tells the chosen button's ID.
#pragma once

#include "platform/kit/controls.h"
#include "platform/kit/l_view.h"

class LRadioGroupView : public LView {
 public:
  // The view's fields.
  explicit LRadioGroupView(LStream* stream);
  LRadioGroup& GetGroup() { return group_; }
  LControl* GetCurrentRadio() const { return group_.GetCurrentRadio(); }

 protected:
  // Gathers the radio buttons among the subpanes, at any depth.
  void FinishCreateSelf() override;

 private:
  void Gather(LView* view);
  LRadioGroup group_;
};
