// The spin box: the field and the arrows kept in step.
#include "controls/buttons/spin_box.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/wrapper_support.h"
#include "platform/kit/l_stream.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"

CMESpinBox::CMESpinBox(LStream* stream) : LView(stream) {
  uint32_t field = 0, arrows = 0;
  *stream >> field >> arrows;
  fieldMessage = field;
  arrowsMessage = arrows;
}

void CMESpinBox::FinishCreateSelf() {
  field_ = dynamic_cast<LEditText*>(FindPaneByID(kFieldID));
  arrows_ = dynamic_cast<LLittleArrows*>(FindPaneByID(kArrowsID));
  if (!field_ || !arrows_) throw LException(FourCC("asrt"));
  field_->AddListener(this);
  arrows_->AddListener(this);
  // The subpanes' messages are replaced by their pane IDs, the two values that ListenToMessage
  // compares with. The box's own listeners get fieldMessage or arrowsMessage instead.
  field_->SetValueMessage(kFieldID);
  arrows_->SetValueMessage(kArrowsID);
}

// Reads the text as an integer and as a float, and takes the rounded float when the two differ.
// "2.5" reads as 2 and rounds to 3, so the result is 3; "1e3" reads as 1 and gives 1000; "abc"
// gives 0.
int32_t CMESpinBox::ValueOfText(const std::string& text) const {
  // The field's integer reading: leading blanks, a sign, digits.
  const int32_t whole = int32_t(std::strtol(text.c_str(), nullptr, 10));
  float f = 0;
  if (std::sscanf(text.c_str(), "%f", &f) == 1 && std::isfinite(f)) {
    const double rounded = std::round(double(f));
    // The range is tested before the conversion, since converting a double that does not fit an
    // int32_t is undefined.
    if (rounded >= -2147483648.0 && rounded <= 2147483647.0 && int32_t(rounded) != whole) return int32_t(rounded);
  }
  return whole;
}

int32_t CMESpinBox::GetValue() const {
  if (!field_) return arrows_ ? arrows_->GetValue() : 0;
  return ValueOfText(field_->GetText());
}

void CMESpinBox::SetValue(int32_t value) {
  if (!field_ || !arrows_) return;
  // Keeps the box from hearing its own changes to the two subpanes and broadcasting them as the
  // user's.
  StListeningStopper quiet(this);
  field_->SetText(std::to_string(value));
  // The value is read back from the field, so the arrows follow what the field really holds.
  arrows_->SetValue(ValueOfText(field_->GetText()));
}

void CMESpinBox::SetDescriptorText(const std::string& text) {
  if (!field_ || !arrows_) return;
  // Set while the box still listens, so a message from the field is handled like typing; just the
  // arrows' update below is silent.
  field_->SetText(text);
  StListeningStopper quiet(this);
  arrows_->SetValue(ValueOfText(text));
}

void CMESpinBox::SetRange(int32_t minimum, int32_t maximum) {
  if (!arrows_) return;
  arrows_->SetMinValue(minimum);
  arrows_->SetMaxValue(maximum);
}

void CMESpinBox::GetRange(int32_t& minimum, int32_t& maximum) const {
  // Without arrows the caller's two variables keep their values.
  if (!arrows_) return;
  minimum = arrows_->GetMinValue();
  maximum = arrows_->GetMaxValue();
}

void CMESpinBox::ListenToMessage(MessageT message, void*) {
  if (!field_ || !arrows_) return;
  if (message == kArrowsID) {
    {
      // The block ends the silence before the broadcast, so the box is listening again when its
      // listeners run.
      StListeningStopper quiet(this);
      field_->SetText(std::to_string(arrows_->GetValue()));
      LCommander::SwitchTarget(field_);
      field_->Refresh();
      field_->SelectAll();
    }
    BroadcastMessage(arrowsMessage, nullptr);
  } else if (message == kFieldID) {
    {
      StListeningStopper quiet(this);
      arrows_->SetValue(GetValue());
    }
    BroadcastMessage(fieldMessage, nullptr);
  }
}

void CMESpinBox::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  MacRegion area;
  area.SetRect(ToIRect(frame));
  for (LPane* sub : GetSubPanes()) {
    if (!sub->IsVisible()) continue;
    Rect r;
    sub->CalcPortFrameRect(r);
    MacRegion part;
    part.SetRect(ToIRect(r));
    // Taking each visible subpane out of the area keeps the erase below from wiping the field and
    // the arrows.
    area = CombineRegions(area, part, RegionOp::kDiff);
  }
  EraseRgn(&area);
}
