// CMESpinBox ('CMEs'): an edit field ('CBef') and little arrows ('CBar')
// joined into one numeric control. Typing in the field moves the arrows'
// value, clicking the arrows rewrites the field (selected, with the
// keyboard focus), and each change is broadcast once to the box's
// listeners with the field's or the arrows' message.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/controls.h"
#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_view.h"

class CMESpinBox : public LView, public LBroadcaster, public LListener {
 public:
  static constexpr PaneIDT kFieldID = FourCC("CBef");
  static constexpr PaneIDT kArrowsID = FourCC("CBar");

  // The view's fields, then the field message and the arrows message.
  explicit CMESpinBox(LStream* stream);

  // The field's whole number, or its text rounded (halves away from zero)
  // when it reads as a number with a fraction; the arrows' value without
  // a field.
  int32_t GetValue() const override;
  void SetValue(int32_t value) override;
  // The field's text; the arrows follow the value it reads as.
  void SetDescriptorText(const std::string& text);
  void SetRange(int32_t minimum, int32_t maximum);
  void GetRange(int32_t& minimum, int32_t& maximum) const;
  void ListenToMessage(MessageT message, void* ioParam) override;

  LEditText* GetField() const { return field_; }
  LLittleArrows* GetArrows() const { return arrows_; }
  MessageT fieldMessage = 0;
  MessageT arrowsMessage = 0;

 protected:
  // Finds the two subpanes (throws 'asrt' when one is missing) and listens.
  void FinishCreateSelf() override;
  void DrawSelf() override;

 private:
  int32_t ValueOfText(const std::string& text) const;
  LEditText* field_ = nullptr;
  LLittleArrows* arrows_ = nullptr;
};
