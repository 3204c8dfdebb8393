// The kit's clock.
#include "platform/kit/l_clock.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/carbon/appearance.h"
#include "platform/exception.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/registrar.h"

namespace {

// Seconds from the Unix epoch to the platform's (2001-01-01 UTC).
constexpr double kClockUnixTo2001 = 978307200.0;
// The years a clock shows: four digits, from the Mac's epoch on.
constexpr int32_t kClockFirstYear = 1904, kClockLastYear = 9999;
constexpr UInt16 kClockCommandModifiers = 0x0100 | 0x0800 | 0x1000;  // Command, Option, Control
constexpr char kClockLeftArrow = 0x1C, kClockRightArrow = 0x1D, kClockUpArrow = 0x1E, kClockDownArrow = 0x1F;
// Space before the first field, and the inset of a selected field's band.
constexpr int32_t kClockTextInset = 4, kClockBandInset = 3;

// Flooring puts instants before 2001 in the right second: -0.5 becomes -1, the last second of 2000
// in UTC. The tests come before the cast because converting a double that time_t cannot hold is
// undefined.
bool ClockLocalFields(double absolute, std::tm& out) {
  const double unixSeconds = std::floor(absolute) + kClockUnixTo2001;
  if (!std::isfinite(unixSeconds) || std::fabs(unixSeconds) > 1e15) return false;
  const time_t t = time_t(unixSeconds);
  return localtime_r(&t, &out) != nullptr;
}

// The month is clamped so that the table index stays in range. 2000 is a leap year through the 400
// rule, 2100 is not.
int32_t ClockDaysInMonth(int32_t year, int32_t month) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[std::clamp(month, 1, 12) - 1];
}

// std::tm counts years from 1900 and months from 0, so December 2026 is held as 126 and 11.
// ClockSetUnit makes the opposite shift.
int32_t ClockUnitValue(const std::tm& f, LClock::Unit unit) {
  switch (unit) {
    case LClock::Unit::kYear:
      return f.tm_year + 1900;
    case LClock::Unit::kMonth:
      return f.tm_mon + 1;
    case LClock::Unit::kDay:
      return f.tm_mday;
    case LClock::Unit::kHour:
      return f.tm_hour;
    case LClock::Unit::kMinute:
      return f.tm_min;
    case LClock::Unit::kSecond:
      return f.tm_sec;
  }
  return 0;
}

// Without the limit on the day, mktime would roll over: 31 January moved to February 2026 would
// land on 3 March, not 28 February.
void ClockSetUnit(std::tm& f, LClock::Unit unit, int32_t value) {
  switch (unit) {
    case LClock::Unit::kYear:
      f.tm_year = value - 1900;
      break;
    case LClock::Unit::kMonth:
      f.tm_mon = value - 1;
      break;
    case LClock::Unit::kDay:
      f.tm_mday = value;
      break;
    case LClock::Unit::kHour:
      f.tm_hour = value;
      break;
    case LClock::Unit::kMinute:
      f.tm_min = value;
      break;
    case LClock::Unit::kSecond:
      f.tm_sec = value;
      break;
  }
  // A day past the end of a shorter month (or of February in a common
  // year) becomes the month's last day.
  f.tm_mday = std::min<int>(f.tm_mday, ClockDaysInMonth(f.tm_year + 1900, f.tm_mon + 1));
}

int32_t ClockUnitMinimum(LClock::Unit unit) {
  switch (unit) {
    case LClock::Unit::kYear:
      return kClockFirstYear;
    case LClock::Unit::kMonth:
    case LClock::Unit::kDay:
      return 1;
    case LClock::Unit::kHour:
    case LClock::Unit::kMinute:
    case LClock::Unit::kSecond:
      return 0;
  }
  return 0;
}

// Only the day's limit depends on f, which must hold the year and month it is asked for.
int32_t ClockUnitMaximum(LClock::Unit unit, const std::tm& f) {
  switch (unit) {
    case LClock::Unit::kYear:
      return kClockLastYear;
    case LClock::Unit::kMonth:
      return 12;
    case LClock::Unit::kDay:
      return ClockDaysInMonth(f.tm_year + 1900, f.tm_mon + 1);
    case LClock::Unit::kHour:
      return 23;
    case LClock::Unit::kMinute:
    case LClock::Unit::kSecond:
      return 59;
  }
  return 0;
}

size_t ClockUnitDigits(LClock::Unit unit) { return unit == LClock::Unit::kYear ? 4 : 2; }

double ClockNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count() - kClockUnixTo2001;
}

}  // namespace

LClock::LClock(const SPaneInfo& info, MessageT message, int16_t kind, UInt32 flags, LCommander* super)
    : LControlPane(info, message, 0, 0, 0, {}), LCommander(super), kind_(kind), flags_(flags) {
  SetAbsoluteTime(ClockNow());
}

// The control pane takes its part of the stream first; kind and flags follow in the order
// RegisterClockClass lists them.
LClock::LClock(LStream* stream) : LControlPane(stream), LCommander(GetDefaultCommander()) {
  int16_t kind = kControlClockDateProc, flags = 0;
  *stream >> kind >> flags;
  kind_ = kind;
  // Going through uint16_t keeps a set top bit from spreading: 0x8000 becomes 0x00008000, not
  // 0xFFFF8000.
  flags_ = UInt32(uint16_t(flags));
  SetAbsoluteTime(ClockNow());
}

// Gives the fields in screen order; selected_ is an index into this list. An unknown kind counts
// as a date, so the list is never empty and Layout may call front().
std::vector<LClock::Unit> LClock::Units() const {
  switch (kind_) {
    case kControlClockTimeProc:
      return {Unit::kHour, Unit::kMinute};
    case kControlClockTimeSecondsProc:
      return {Unit::kHour, Unit::kMinute, Unit::kSecond};
    case kControlClockMonthYearProc:
      return {Unit::kYear, Unit::kMonth};
    default:
      return {Unit::kYear, Unit::kMonth, Unit::kDay};
  }
}

// The conversion's result can be ignored: absolute_ changes only in SetAbsoluteTime, which accepts
// no time that fails it.
std::tm LClock::Fields() const {
  std::tm f{};
  ClockLocalFields(absolute_, f);
  return f;
}

// The tests come before the first change, so a refused time leaves the clock, its tag and the
// typed digits as they were. An accepted one drops half-typed digits, which ChangeTo therefore
// puts back.
bool LClock::SetAbsoluteTime(double absolute) {
  std::tm f{};
  if (!ClockLocalFields(absolute, f)) return false;
  const int32_t year = f.tm_year + 1900;
  if (year < kClockFirstYear || year > kClockLastYear) return false;
  absolute_ = absolute;
  typed_.clear();
  StoreTag();
  Refresh();
  return true;
}

// Names the base version because the clock's own SetDataTag would lead through SetAbsoluteTime
// back here without end.
void LClock::StoreTag() { LControlPane::SetDataTag(0, kControlClockAbsoluteTimeTag, sizeof absolute_, &absolute_); }

void LClock::SetDataTag(ControlPartCode part, OSType tag, UInt32 size, const void* data) {
  if (tag != kControlClockAbsoluteTimeTag) return LControlPane::SetDataTag(part, tag, size, data);
  double absolute = 0;
  if (size != sizeof absolute || !data) throw LException(paramErr);
  std::memcpy(&absolute, data, sizeof absolute);
  if (!SetAbsoluteTime(absolute)) throw LException(paramErr);
}

// GetText, ClickSelf and DrawSelf share these pieces, so clicks match what is drawn. Each runs
// from left up to, not including, right: with the frame at 0 and a first field 14 wide, it spans 4
// to 18 and the separator starts at 18.
std::vector<LClock::Piece> LClock::Layout() const {
  const std::vector<Unit> units = Units();
  const std::tm f = Fields();
  const bool timeOfDay = units.front() == Unit::kHour;
  Rect frame;
  CalcLocalFrameRect(frame);
  std::vector<Piece> pieces;
  int32_t x = frame.left + kClockTextInset;
  auto add = [&](std::string text, int32_t field) {
    const int32_t width = ThemeTextWidth(text);
    pieces.push_back({std::move(text), field, x, x + width});
    x += width;
  };
  for (size_t i = 0; i < units.size(); ++i) {
    if (i > 0) add(timeOfDay ? ":" : "-", -1);
    // Typed digits appear unpadded: an hour begun with 1 reads "1:05" until it is complete.
    if (int32_t(i) == selected_ && !typed_.empty()) {
      add(typed_, int32_t(i));
      continue;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", int(ClockUnitDigits(units[i])), ClockUnitValue(f, units[i]));
    add(digits, int32_t(i));
  }
  return pieces;
}

std::string LClock::GetText() const {
  std::string text;
  for (const Piece& p : Layout()) text += p.text;
  return text;
}

bool LClock::Editable() const { return IsEnabled() && !(flags_ & kControlClockIsDisplayOnly); }

bool LClock::AllowBeTarget(LCommander*) { return Editable() && IsVisible(); }

// Clamping makes Left at the first field and Right at the last stay put. Digits that formed no
// valid value yet are lost: a year typed as "20" leaves the old year.
void LClock::Select(int32_t field) {
  typed_.clear();
  selected_ = std::clamp(field, 0, CountFields() - 1);
  Refresh();
}

void LClock::BeTarget() {
  if (selected_ < 0) selected_ = 0;
  Refresh();
}

void LClock::DontBeTarget() {
  typed_.clear();
  selected_ = -1;
  Refresh();
}

// SetAbsoluteTime clears typed_, so it is saved and restored for TypeDigit, whose field may still
// be incomplete. An unchanged or refused time ends without a broadcast.
void LClock::ChangeTo(std::tm fields) {
  // The seconds and their fraction stay as they were where no field shows
  // them; mktime takes daylight saving from the date.
  const double fraction = absolute_ - std::floor(absolute_);
  fields.tm_isdst = -1;
  const time_t t = mktime(&fields);
  const double absolute = double(t) - kClockUnixTo2001 + fraction;
  const std::string typed = typed_;
  if (absolute == absolute_ || !SetAbsoluteTime(absolute)) return;
  typed_ = typed;
  Refresh();
  BroadcastValueMessage();
}

// Nothing carries into the neighbouring field. Month 1 stepped by -1 gives (1 - 1 - 1) % 12 = -1,
// then (-1 + 12) % 12 = 11, and adding low gives 12. The span is added because % keeps the
// negative sign.
void LClock::Step(int32_t delta) {
  typed_.clear();
  const Unit unit = Units()[size_t(selected_)];
  std::tm f = Fields();
  const int32_t low = ClockUnitMinimum(unit), high = ClockUnitMaximum(unit, f);
  const int32_t span = high - low + 1;
  const int32_t value = low + ((ClockUnitValue(f, unit) - low + delta) % span + span) % span;
  ClockSetUnit(f, unit, value);
  ChangeTo(f);
  // ChangeTo may return without redrawing, yet the typed digits were cleared above.
  Refresh();
}

// In a 31-day month, "3" is applied and waits, since 30 is not above 31, while "4" completes the
// field, since 40 is. A year is applied only at "2026", because 2, 20 and 202 lie below 1904.
void LClock::TypeDigit(char digit) {
  const Unit unit = Units()[size_t(selected_)];
  typed_ += digit;
  const int32_t value = std::atoi(typed_.c_str());
  std::tm f = Fields();
  const int32_t low = ClockUnitMinimum(unit), high = ClockUnitMaximum(unit, f);
  // Each digit that makes a valid value shows at once, so that the time
  // read back while the person types is what the field shows.
  if (value >= low && value <= high) {
    ClockSetUnit(f, unit, value);
    ChangeTo(f);
  }
  // Complete when the field is full or no further digit could fit.
  if (typed_.size() >= ClockUnitDigits(unit) || int64_t(value) * 10 > high) {
    typed_.clear();
    if (selected_ + 1 < CountFields()) ++selected_;
  }
  Refresh();
}

bool LClock::HandleKeyPress(const EventRecord& event) {
  if (event.what == keyUp) return false;
  if (!Editable() || (event.modifiers & kClockCommandModifiers)) return LCommander::HandleKeyPress(event);
  const char c = char(event.message & charCodeMask);
  // Step and TypeDigit index Units() with selected_, so -1 must not reach them.
  if (selected_ < 0) selected_ = 0;
  switch (c) {
    case kClockLeftArrow:
      Select(selected_ - 1);
      return true;
    case kClockRightArrow:
      Select(selected_ + 1);
      return true;
    case kClockUpArrow:
      Step(1);
      return true;
    case kClockDownArrow:
      Step(-1);
      return true;
    default:
      break;
  }
  if (c >= '0' && c <= '9') {
    TypeDigit(c);
    return true;
  }
  // strchr also finds the terminating zero, hence the second test.
  if (std::strchr("-/.: ", c) && c != 0) {
    Select(selected_ + 1);
    return true;
  }
  return LCommander::HandleKeyPress(event);
}

void LClock::ClickSelf(const SMouseDownEvent& event) {
  if (!Editable()) return;
  // Becoming the target may select the first field through BeTarget, so the clicked field is set
  // only afterwards.
  if (!IsTarget() && !SwitchTarget(this)) return;
  // The field under the mouse, or the nearest one.
  int32_t field = 0, best = INT32_MAX;
  for (const Piece& p : Layout()) {
    if (p.field < 0) continue;
    const int32_t h = event.whereLocal.h;
    // Zero inside the piece. For a piece from 4 to 18, h = 18 gives 1 and h = 2 gives 2. On a tie
    // the earlier field wins.
    const int32_t distance = h < p.left ? p.left - h : h >= p.right ? h - p.right + 1 : 0;
    if (distance < best) {
      best = distance;
      field = p.field;
    }
  }
  Select(field);
}

void LClock::DrawSelf() {
  Rect frame;
  CalcLocalFrameRect(frame);
  FillThemeRect(frame, kThemeWhite);
  FrameThemeRect(frame, kThemeEdge);
  const bool live = IsEnabled() && IsActive();
  const RGBColor& ink = live ? kThemeText : kThemeTextDisabled;
  const int32_t baseline = (frame.top + frame.bottom) / 2 + 4;
  for (const Piece& p : Layout()) {
    const bool selected = p.field >= 0 && p.field == selected_ && IsTarget();
    if (selected) {
      const Rect band{int16_t(frame.top + kClockBandInset), int16_t(p.left - 1),
                      int16_t(frame.bottom - kClockBandInset), int16_t(p.right + 1)};
      // The band is filled before the text, which it would otherwise cover.
      FillThemeRect(band, kThemeSelection);
    }
    DrawThemeText(p.text, p.left, baseline, selected ? kThemeWhite : ink);
  }
  DrawThemeFocusRect(frame, IsTarget());
}

void RegisterClockClass() {
  // The order must match what the stream constructor reads. Kind defaults to 242, the date, as it
  // does there.
  std::vector<StreamField> fields = ControlStreamFields();
  fields.insert(
      fields.end(),
      {{"title", FieldType::kStringText, ""}, {"kind", FieldType::kInt16, "242"}, {"flags", FieldType::kInt16, "0"}});
  URegistrar::RegisterClass(
      {FourCC("clck"), [](LStream* stream) -> LPane* { return new LClock(stream); }, fields, 100, 22});
}
