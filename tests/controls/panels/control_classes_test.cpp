// The controls' pane classes built from view descriptions through the
// kit's registrar: the field's text read in the application's encoding,
// its attributes and limits, and the text view's attributes.
#include "controls/panels/control_classes.h"

#include <gtest/gtest.h>

#include "controls/te32k_window_fixture.h"
#include "controls/text/te32k_field.h"
#include "controls/tool_tips.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/registrar.h"

namespace {

// A pane description: ID, size, visible, enabled, bindings, place, user
// value, and into the view being built.
void WritePaneData(LHandleStream& s, int32_t id, int16_t width, int16_t height) {
  s << id << width << height << uint8_t(1) << uint8_t(1);
  for (int i = 0; i < 4; ++i) s << uint8_t(0);
  s << int32_t(10) << int32_t(10) << int32_t(0) << uint8_t(1);
}

class ControlClassesTest : public TE32KWindowTest {};

TEST_F(ControlClassesTest, PanesAreBuiltFromTheirDescriptions) {
  RegisterVeltraxPaneClasses();
  SetDefaultView(window_);
  LCommander::SetDefaultCommander(window_);

  LHandleStream field;
  WritePaneData(field, 21, 150, 22);
  const unsigned char text[] = {5, 'G', 'r', 0x9F, 0xA7, 'e'};  // "Grüße" in Mac Roman
  field.WriteBlock(text, sizeof text);
  field << int16_t(0) << int16_t(40) << uint8_t(0x80 | 0x08) << uint8_t(0);
  field.SetMarker(0);
  auto* made = dynamic_cast<CTE32KField*>(URegistrar::CreateObject(FourCC("e32k"), &field));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetText(), "Grüße");
  EXPECT_EQ(made->GetMaxChars(), 40);
  EXPECT_EQ(TE32KFeature(kTE32KOutlineHilite, -1, made->GetTE32KHandle()), 1);
  EXPECT_EQ(made->GetTE32KHandle()->selEnd, made->GetTE32KHandle()->teLength);  // all selected

  LHandleStream view;
  WritePaneData(view, 22, 200, 100);
  view << int32_t(200) << int32_t(100) << int32_t(0) << int32_t(0) << int32_t(1) << int32_t(1) << int16_t(0);
  view << int16_t(CTE32KView::kSelectable | CTE32KView::kWordWrap) << int16_t(0) << int16_t(0);
  view.SetMarker(0);
  auto* made32k = dynamic_cast<LCustomTE32KView*>(URegistrar::CreateObject(FourCC("C32K"), &view));
  ASSERT_NE(made32k, nullptr);
  EXPECT_FALSE(made32k->IsEditable());
  EXPECT_TRUE(made32k->IsSelectable());
  EXPECT_EQ(made32k->GetTE32KHandle()->caretSuppression, 1);  // not editable: no caret
  SetDefaultView(nullptr);
  LCommander::SetDefaultCommander(nullptr);
  RemoveToolTipTimer();
  URegistrar::Reset();
}

}  // namespace
