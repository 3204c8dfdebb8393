// The kit's clock in a dialog layout, end to end with CDateTimeCtrl and
// DDX_DateTime: the exchange loads and saves the clocks' times without a
// word to the dialog, the person edits the fields by clicks and keys (the
// dialog hears each change), a disabled or display-only clock takes no
// keys, and a bad time given to the clock is refused. Times are shown in
// the local time zone, which the tests fix to UTC.
#include "controls/date_time_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "controls/layout_dialog_fixture.h"
#include "framework/dialogs.h"
#include "platform/carbon/appearance.h"
#include "platform/exception.h"
#include "platform/kit/l_clock.h"

namespace {

// The platform's absolute time of a UTC date and time.
double AbsoluteOf(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return double(timegm(&t)) - CTime::kUnixTo2001;
}

class ClockDialog : public AFXDialog {
 public:
  ClockDialog() : AFXDialog(-1) {}
  CTime date, time;
  CDateTimeCtrl datePicker, timePicker;
  std::vector<uint32_t> notes;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_DateTime(dx, 50, date);
    DDX_DateTime(dx, 51, time);
    DDX_Control(dx, 50, datePicker);
    DDX_Control(dx, 51, timePicker);
  }
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if ((message & 0xFFFF0000u) == 0xE0010000u) notes.push_back(message);
    return AFXDialog::WindowProc(message, w, l);
  }
};

class ClockDialogTest : public LayoutDialogTest {
 public:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) savedTZ_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    LayoutDialogTest::SetUp();
    BuildDialog("clock_dialog.layout", dialog_);
    if (HasFatalFailure()) return;
    date_ = PaneOf<LClock>(50);
    time_ = PaneOf<LClock>(51);
    ASSERT_NE(date_, nullptr);
    ASSERT_NE(time_, nullptr);
    dialog_.date.SetAbsolute(kLeapDay);
    dialog_.time.SetAbsolute(kLeapDay);
    ASSERT_EQ(dialog_.UpdateData(false), 1);
  }
  void TearDown() override {
    LayoutDialogTest::TearDown();
    if (savedTZ_)
      setenv("TZ", savedTZ_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  // Keys as a person gives them: U, D, L, R the arrows, anything else typed.
  void Press(const std::string& keys) {
    for (char k : keys) {
      switch (k) {
        case 'U':
          h_.Key(kUpKey);
          break;
        case 'D':
          h_.Key(kDownKey);
          break;
        case 'L':
          h_.Key(kLeftKey);
          break;
        case 'R':
          h_.Key(kRightKey);
          break;
        default:
          h_.Type(std::string(1, k));
      }
    }
    h_.Run();
  }
  // A click on the first field of a clock.
  void ClickFirstField(LClock* clock) {
    ClickAt(clock, 6, 10);
    h_.Run();
  }

  const double kLeapDay = AbsoluteOf(2024, 2, 29, 13, 45, 30) + 0.25;
  ClockDialog dialog_;
  LClock* date_ = nullptr;
  LClock* time_ = nullptr;
  std::optional<std::string> savedTZ_;
};

TEST_F(ClockDialogTest, TheExchangeMovesTheTimesSilentlyAndBindsThePicker) {
  EXPECT_EQ(date_->GetText(), "2024-02-29");
  EXPECT_EQ(time_->GetText(), "13:45:30");
  EXPECT_EQ(PaneOf<LClock>(52)->GetKind(), kControlClockMonthYearProc);
  EXPECT_TRUE(dialog_.notes.empty());  // loading says nothing
  EXPECT_EQ(dialog_.timePicker.GetPane(), time_);

  // A person's change is heard; saving reads it back, fraction kept.
  ClickFirstField(date_);
  Press("U");
  EXPECT_EQ(date_->GetText(), "2025-02-28");
  EXPECT_EQ(dialog_.notes, (std::vector<uint32_t>{0xE0010000u | 50}));
  ASSERT_EQ(dialog_.UpdateData(true), 1);
  EXPECT_EQ(dialog_.date.GetAbsolute(), AbsoluteOf(2025, 2, 28, 13, 45, 30) + 0.25);
  EXPECT_EQ(dialog_.time.GetAbsolute(), kLeapDay);

  // The time picker's host operations reach its clock.
  dialog_.notes.clear();
  ClickFirstField(time_);
  Press("D");
  EXPECT_EQ(time_->GetText(), "12:45:30");
  EXPECT_EQ(dialog_.notes, (std::vector<uint32_t>{0xE0010000u | 51}));
  dialog_.timePicker.EnableWindow(false);
  Press("U");
  EXPECT_EQ(time_->GetText(), "12:45:30");
  ASSERT_EQ(dialog_.UpdateData(true), 1);
  EXPECT_EQ(dialog_.time.GetAbsolute(), AbsoluteOf(2024, 2, 29, 12, 45, 30) + 0.25);
}

TEST_F(ClockDialogTest, KeysEditTheFieldsAsInADateField) {
  struct Case {
    bool time;
    const char* keys;
    const char* shown;
    int32_t field;  // selected afterwards
  } cases[] = {
      {false, "U", "2025-02-28", 0},     // no 29th in 2025
      {false, "D", "2023-02-28", 0},     //
      {false, "RU", "2024-03-29", 1},    //
      {false, "RD", "2024-01-29", 1},    //
      {false, "RRU", "2024-02-01", 2},   // the day wraps within its month
      {false, "RRD", "2024-02-28", 2},   //
      {false, "LLL", "2024-02-29", 0},   // the first field stays
      {false, "RRRR", "2024-02-29", 2},  // the last too
      {false, "1999", "1999-02-28", 1},  // a full year moves on
      {false, "19R", "2024-02-29", 1},   // a partial year is dropped
      {false, "20-", "2024-02-29", 1},   // a separator moves on
      {false, "R3", "2024-03-29", 2},    // no month 30 and up: complete
      {false, "R0", "2024-0-29", 1},     // waiting for the second digit
      {false, "R09", "2024-09-29", 2},   //
      {false, "R12", "2024-12-29", 2},   //
      {false, "RR7", "2024-02-07", 2},   //
      {false, "RR3", "2024-02-03", 2},   // no 30th of February: complete
      {true, "D", "12:45:30", 0},        //
      {true, "00", "00:45:30", 1},       //
      {true, "9", "09:45:30", 1},        //
      {true, "RR59", "13:45:59", 2},     //
      {true, "RRUUU", "13:45:33", 2},    //
      {true, "RD", "13:44:30", 1},       //
      {true, "R", "13:45:30", 1},        //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    LClock* clock = c.time ? time_ : date_;
    ASSERT_TRUE(clock->SetAbsoluteTime(kLeapDay));
    ClickFirstField(clock);
    Press(c.keys);
    EXPECT_EQ(clock->GetText(), c.shown);
    EXPECT_EQ(clock->GetSelectedField(), c.field);
  }

  // Clicking the day selects it; the clock loses the selection with the focus.
  ClickAt(date_, 4 + ThemeTextWidth("2024-02-") + 3, 10);
  h_.Run();
  EXPECT_EQ(date_->GetSelectedField(), 2);
  ClickFirstField(time_);
  EXPECT_EQ(date_->GetSelectedField(), -1);
  EXPECT_EQ(time_->GetSelectedField(), 0);
}

TEST_F(ClockDialogTest, AClockThatOnlyShowsOrABadTimeChangesNothing) {
  LClock* shows = PaneOf<LClock>(52);
  ASSERT_NE(shows, nullptr);
  ASSERT_TRUE(shows->SetAbsoluteTime(kLeapDay));
  EXPECT_EQ(shows->GetText(), "2024-02");
  ClickFirstField(shows);
  Press("U");
  EXPECT_EQ(shows->GetText(), "2024-02");
  EXPECT_NE(LCommander::GetTarget(), shows);

  // Sizes other than a double's, no number, and years past four digits.
  const double nan = std::nan(""), far = AbsoluteOf(2024, 1, 1, 0, 0, 0) + 1e12;
  const float small = 1.0f;
  EXPECT_THROW(date_->SetDataTag(0, kControlClockAbsoluteTimeTag, sizeof small, &small), LException);
  EXPECT_THROW(date_->SetDataTag(0, kControlClockAbsoluteTimeTag, sizeof nan, &nan), LException);
  EXPECT_THROW(date_->SetDataTag(0, kControlClockAbsoluteTimeTag, sizeof far, &far), LException);
  double held = 0;
  EXPECT_EQ(date_->GetDataTag(0, kControlClockAbsoluteTimeTag, sizeof held, &held), sizeof held);
  EXPECT_EQ(held, kLeapDay);
}

}  // namespace
