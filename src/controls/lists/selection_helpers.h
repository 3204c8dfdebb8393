// Two helpers of the report list: CAutoScrollMarqueeTask, the rubber band
// that reports the mouse again every few ticks while it rests (so the list
// scrolls on while the mouse stays outside it), and SelectionBits, the
// growable bit set of one selection flag per row with cached answers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit/l_marquee_task.h"

class CAutoScrollMarqueeTask : public LMarqueeTask {
 public:
  // `idleTicks`: 1/60 s after which a resting mouse is reported again.
  CAutoScrollMarqueeTask(LMarqueeReceiver& receiver, const SMouseDownEvent& mouseDown, uint16_t idleTicks);
  uint16_t GetIdleTicks() const { return idleTicks_; }

 protected:
  // The mouse's next place: when it moved, when the idle time passed, or
  // where the button went up (false then).
  bool WaitForNextPosition(Point& portPt) override;

 private:
  uint16_t idleTicks_;
};

class SelectionBits {
 public:
  SelectionBits() = default;
  // Room for `count` bits (rounded up to 32), all clear.
  void Init(int32_t count);
  // Zeroes every allocated word; first and last become -1.
  void Clear();
  // Grows the room when needed; with `clearNew` the bits from the old
  // count to the new one are cleared when the set grew.
  void Resize(int32_t newCount, bool clearNew);
  // Clears from the smaller index to the larger (exclusive, limited to the
  // count); nothing when both are negative. With `toWordEnd` a range that
  // reaches the count goes on to the end of its word.
  void ClearRange(int32_t a, int32_t b, bool toWordEnd);
  // Whether the first min(limit, count) bits are clear (0x7FFFFFFF: all);
  // worked out after a change, else the cached answer.
  bool IsEmpty(int32_t limit = 0x7FFFFFFF);

  bool Get(int32_t index) const;
  void Set(int32_t index, bool on);
  int32_t GetCount() const { return count_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetFirst() const { return first_; }
  int32_t GetLast() const { return last_; }
  // How often IsEmpty scanned the words (a test's window on the cache).
  int32_t EmptyScans() const { return scans_; }

 private:
  void Changed() { cacheFlags_ = 0xF; }
  std::vector<uint32_t> words_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t first_ = -1;
  int32_t last_ = -1;
  int32_t cachedValue_ = 0;
  bool emptyAnswer_ = true;
  uint32_t cacheFlags_ = 0xF;  // bit 0: the emptiness answer must be worked out
  int32_t scans_ = 0;
};
