/*
 * Drives the status dialog through its static calls and reads nesting level, percentage and cancel
 * flag back from the single instance. The fixture creates that instance before each of its tests
 * and closes it afterwards. The last test stays outside the fixture because it needs the instance
 * to be absent.
 */
#include "framework/progress/status_dlg.h"

#include <gtest/gtest.h>

namespace {

class StatusDlgTest : public testing::Test {
 protected:
  void SetUp() override { CStatusDlg::Create(); }
  void TearDown() override { CStatusDlg::Close(); }
  CStatusDlg& d() { return *CStatusDlg::Instance(); }
};

}  // namespace

TEST_F(StatusDlgTest, LevelsNest) {
  CStatusDlg::Begin();
  CStatusDlg::Begin();
  CStatusDlg::End();
  EXPECT_TRUE(d().windowShown);
  EXPECT_EQ(d().count, 1);
  CStatusDlg::End();
  EXPECT_FALSE(d().windowShown);
  EXPECT_EQ(d().count, 0);
  CStatusDlg::End();  // nothing open: no change
  EXPECT_EQ(d().count, 0);
}

TEST_F(StatusDlgTest, PositionsAsPercentages) {
  CStatusDlg::Begin();
  // A range of zero width has no span to divide by and reads as 0 percent.
  CStatusDlg::SetRange(10, 10);
  CStatusDlg::SetPos(50);
  EXPECT_EQ(d().percent, 0);
  CStatusDlg::SetRange(0, 200);
  CStatusDlg::SetPos(50);
  EXPECT_EQ(d().percent, 25);
  // Message 1 sets the position; 500 lies past the high end of 200 and is held at 100 percent.
  EXPECT_EQ(CStatusDlg::ProgressCallback(1, 500), 0);
  EXPECT_EQ(d().percent, 100);
  int32_t range[2] = {-1000000000, 1000000000};
  CStatusDlg::ProgressCallback(2, reinterpret_cast<intptr_t>(range));
  // 1500000000 of 2000000000 is 75 percent, but 1500000000 * 100 needs more than 32 bits.
  CStatusDlg::SetPos(500000000);
  EXPECT_EQ(d().percent, 75);  // no overflow far from the low end
  CStatusDlg::End();
}

TEST_F(StatusDlgTest, CancelIsOneFlagClearedByBegin) {
  CStatusDlg::Begin();
  CStatusDlg::Begin();
  CStatusDlg::OnCancel();
  CStatusDlg::End();
  EXPECT_EQ(CStatusDlg::IsCancelled(), 1);
  EXPECT_EQ(CStatusDlg::ProgressCallback(0, 0), 1);
  // One level is still open here, yet this nested Begin drops the earlier cancel.
  CStatusDlg::Begin();
  EXPECT_EQ(CStatusDlg::IsCancelled(), 0);
  CStatusDlg::End();
  CStatusDlg::End();
}

TEST(StatusDlgClosed, CallsWithoutAnInstanceDoNothing) {
  CStatusDlg::Close();
  CStatusDlg::Begin();
  CStatusDlg::SetPos(5);
  CStatusDlg::OnCancel();
  EXPECT_EQ(CStatusDlg::IsCancelled(), 0);
  EXPECT_EQ(CStatusDlg::ProgressCallback(0, 0), 0);
  CStatusDlg::End();
  EXPECT_EQ(CStatusDlg::Instance(), nullptr);
}
