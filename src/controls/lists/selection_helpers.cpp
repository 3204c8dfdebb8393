// The resting marquee and the selection bit set.
#include "controls/lists/selection_helpers.h"

#include <algorithm>

#include "platform/carbon/carbon_events.h"
#include "platform/qd/port.h"

// Waits for the next mouse position during a rubber-band drag, and keeps selection flags packed in
// 32-bit words. The wait ends when the mouse moves, when it rests longer than the idle time, or
// when the button goes up. In the bit set, a change of bits or count marks the cached emptiness
// answer stale, and IsEmpty scans the words again only after such a change.
CAutoScrollMarqueeTask::CAutoScrollMarqueeTask(LMarqueeReceiver& receiver, const SMouseDownEvent& mouseDown,
                                               uint16_t idleTicks)
    : LMarqueeTask(receiver, mouseDown), idleTicks_(idleTicks) {}

bool CAutoScrollMarqueeTask::WaitForNextPosition(Point& portPt) {
  GrafPtr saved;
  GetPort(&saved);
  const Point last = portPt;
  const UInt32 started = TickCount();
  bool down = true;
  for (;;) {
    // The button is read before the position, so the place of the release still reaches the caller
    // through portPt.
    down = StillDown();
    Point g;
    GetGlobalMouse(&g);
    MouseToPort(g);
    portPt = g;
    if (!down) break;
    if (g.h != last.h || g.v != last.v) break;
    // The unsigned difference survives a wrap of the tick counter: started at 0xFFFFFFFE and now
    // at 3 gives 5.
    if (TickCount() - started > idleTicks_) break;
  }
  SetPort(saved);
  return down;
}

void SelectionBits::Init(int32_t count) {
  count_ = std::max(0, count);
  // 33 bits round up to 64, two words; 0 bits take no word.
  capacity_ = (count_ + 31) / 32 * 32;
  words_.assign(size_t(capacity_ / 32), 0);
  first_ = last_ = -1;
  cachedValue_ = 0;
  Changed();
}

void SelectionBits::Clear() {
  std::fill(words_.begin(), words_.end(), 0u);
  first_ = last_ = -1;
  cachedValue_ = 0;
  Changed();
}

void SelectionBits::Resize(int32_t newCount, bool clearNew) {
  newCount = std::max(0, newCount);
  if (newCount == count_) return;
  if (newCount > capacity_) {
    capacity_ = (newCount + 31) / 32 * 32;
    words_.resize(size_t(capacity_ / 32), 0);
  }
  const int32_t old = count_;
  count_ = newCount;
  // Shrinking leaves the dropped bits in their words, so growing again without clearNew brings
  // them back.
  if (clearNew && newCount > old) ClearRange(old, newCount, false);
  Changed();
}

void SelectionBits::ClearRange(int32_t a, int32_t b, bool toWordEnd) {
  if (a < 0 && b < 0) return;
  int32_t from = std::max(0, std::min(a, b));
  int32_t to = std::min(std::max(a, b), count_);
  if (toWordEnd && to == count_) to = std::min(capacity_, (to + 31) / 32 * 32);
  while (from < to) {
    // A range from 30 to 70 clears bits 30 and 31 singly, word 1 at once, then bits 64 to 69
    // singly.
    if (from % 32 == 0 && to - from >= 32) {
      words_[size_t(from / 32)] = 0;
      from += 32;
    } else {
      words_[size_t(from / 32)] &= ~(1u << (from % 32));
      ++from;
    }
  }
  Changed();
}

bool SelectionBits::IsEmpty(int32_t limit) {
  if (!(cacheFlags_ & 1)) return emptyAnswer_;
  cacheFlags_ &= ~1u;
  ++scans_;
  const int32_t bits = std::min(limit, count_);
  emptyAnswer_ = true;
  for (int32_t i = 0; i < bits && emptyAnswer_; i += 32) {
    uint32_t word = words_[size_t(i / 32)];
    // With 40 bits, the second word keeps its low 8 bits. The test for fewer than 32 also avoids a
    // shift by 32, which is undefined.
    if (bits - i < 32) word &= (1u << (bits - i)) - 1;
    emptyAnswer_ = word == 0;
  }
  return emptyAnswer_;
}

bool SelectionBits::Get(int32_t index) const {
  if (index < 0 || index >= count_) return false;
  return (words_[size_t(index / 32)] >> (index % 32)) & 1;
}

void SelectionBits::Set(int32_t index, bool on) {
  if (index < 0 || index >= count_) return;
  uint32_t& word = words_[size_t(index / 32)];
  if (on)
    word |= 1u << (index % 32);
  else
    word &= ~(1u << (index % 32));
  Changed();
}
