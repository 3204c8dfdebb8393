// The kit's clock: a framed date or time field ("2026-12-14", "17:05",
// "17:05:09" or "2026-12") that holds one instant, the platform's absolute
// time (seconds since 2001, a double) behind the data tag 'abst', shown and
// edited in the local time zone. A click selects the field under the
// mouse; Left and Right move between fields, Up and Down step the selected
// one (wrapping within its range, the day kept within its month), digits
// type its value (the next field follows once the value is complete) and a
// separator moves on. A change by the person is broadcast with the value
// message; a time set through the tag is not.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/kit/controls.h"

enum : int16_t {
  kControlClockTimeProc = 240,
  kControlClockTimeSecondsProc = 241,
  kControlClockDateProc = 242,
  kControlClockMonthYearProc = 243,
};
enum : UInt32 { kControlClockNoFlags = 0, kControlClockIsDisplayOnly = 1, kControlClockIsLive = 2 };

class LClock : public LControlPane, public LCommander {
 public:
  // The current time to begin with.
  LClock(const SPaneInfo& info, MessageT message, int16_t kind, UInt32 flags, LCommander* super);
  // The control pane's fields (and title), then the kind and the flags
  // (16 bits each).
  explicit LClock(LStream* stream);

  int16_t GetKind() const { return kind_; }
  double GetAbsoluteTime() const { return absolute_; }
  // Not broadcast. A time that is no finite number, or lies outside the
  // years the clock shows, is refused.
  bool SetAbsoluteTime(double absolute);
  // The text shown, with the digits being typed in place of their field.
  std::string GetText() const override;
  // The selected field (0 the first), -1 while the clock is not the target.
  int32_t GetSelectedField() const { return selected_; }
  int32_t CountFields() const { return int32_t(Units().size()); }

  // 'abst' takes a double; other tags are the control pane's.
  void SetDataTag(ControlPartCode part, OSType tag, UInt32 size, const void* data) override;

  bool AllowBeTarget(LCommander* newTarget) override;
  bool HandleKeyPress(const EventRecord& event) override;

  enum class Unit { kYear, kMonth, kDay, kHour, kMinute, kSecond };

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
  void DrawSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;

 private:
  // A run of the shown text: a field (its index) or a separator (-1), and
  // where it lies across the frame, in local coordinates.
  struct Piece {
    std::string text;
    int32_t field;
    int32_t left;
    int32_t right;
  };
  std::vector<Unit> Units() const;
  std::vector<Piece> Layout() const;
  std::tm Fields() const;
  // Makes the fields the clock's time (the parts no field shows are kept),
  // redraws and broadcasts.
  void ChangeTo(std::tm fields);
  void Step(int32_t delta);
  void TypeDigit(char digit);
  void Select(int32_t field);
  bool Editable() const;
  void StoreTag();

  int16_t kind_ = kControlClockDateProc;
  UInt32 flags_ = 0;
  double absolute_ = 0;
  int32_t selected_ = -1;
  std::string typed_;
};

// Registers 'clck': the control's fields and title, then kind and flags.
void RegisterClockClass();
