// Icons found by type (the alert icons), drawn fitted into a rectangle.
#include "platform/carbon/icon_refs.h"

#include <gtest/gtest.h>

#include "support/qd_canvas.h"

namespace {

TEST(IconRefsTest, AlertIconsDrawCentredAndScaledDownToFit) {
  for (OSType type : {kAlertStopIcon, kAlertCautionIcon, kAlertNoteIcon}) {
    IconRef icon = nullptr;
    ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, type, &icon), noErr) << FourCCToString(type);
    ReleaseIconRef(icon);
  }
  IconRef stop = nullptr;
  ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, kAlertStopIcon, &stop), noErr);
  Canvas c(32, 64, 64);
  c.Fill(0x00FF00);
  Rect box{0, 0, 64, 64};
  ASSERT_EQ(PlotIconRef(&box, kAlignAbsoluteCenter, kTransformNone, kIconServicesNormalUsageFlag, stop), noErr);
  // Centred in 64 pixels, a 32-pixel icon covers 16 to 48, so column 8 keeps the green background.
  EXPECT_EQ(c.At(8, 32), 0x00FF00u) << "a 32-pixel icon is not blown up";
  EXPECT_EQ(c.At(22, 32) & 0xFF0000, 0xC80000u) << "its red, centred";
  c.Fill(0x00FF00);
  Rect small{0, 0, 16, 16};
  ASSERT_EQ(PlotIconRef(&small, kAlignAbsoluteCenter, kTransformNone, kIconServicesNormalUsageFlag, stop), noErr);
  EXPECT_NE(c.At(8, 8), 0x00FF00u);
  // Column 20 lies outside the 16-pixel box. Drawn unscaled and centred on 8, the icon would span
  // -8 to 24 and cover it.
  EXPECT_EQ(c.At(20, 8), 0x00FF00u) << "scaled down into the box";
  ReleaseIconRef(stop);

  IconRef none = nullptr;
  EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, FourCC("none"), &none), noSuchIconErr);
  EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, FourCC("../x"), &none), noSuchIconErr);
  // Both failed lookups leave the reference null, so there is nothing to release after an error.
  EXPECT_EQ(none, nullptr);
}

}  // namespace
