// The program at rest: with nothing happening the loop wakes only for its
// own timers (the housekeeping tick), not to look at the partner server's
// socket or the screen, which it waits on together with the timers.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/carbon/carbon_events.h"
#include "support/glyph_window_frame.h"

namespace {

class IdleFrame : public GlyphWindowTestWith<FMAIN> {
 protected:
  // Wake-ups of the loop over ten quiet seconds, once what the last step
  // started has settled.
  uint64_t QuietWakes() {
    h.RunFor(2);
    const uint64_t before = EventLoopWakeCount();
    h.RunFor(10);
    return EventLoopWakeCount() - before;
  }
};

TEST_F(IdleFrame, AtRestTheLoopWakesFewerThanFiveTimesASecond) {
  ASSERT_FALSE(frame->Server().SocketPath().empty());
  EXPECT_LT(QuietWakes(), 50u) << "no font";
  ASSERT_NE(OpenDejaVuGlyph("g"), nullptr);
  EXPECT_LT(QuietWakes(), 50u) << "DejaVu Sans in a font and a glyph window";
}

// Once the first pass after the start is done and no document waits to
// open, nothing of the program's own wakes the loop; a queued document
// brings the housekeeping tick back until it is open.
TEST_F(IdleFrame, TheHousekeepingTickRunsOnlyWhileItHasWork) {
  const char* serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  if (!std::filesystem::exists(serif)) GTEST_SKIP() << "no DejaVu Serif";
  ASSERT_NE(OpenDejaVuGlyph("g"), nullptr);
  EXPECT_LE(QuietWakes(), 3u) << "DejaVu Sans open";
  const size_t fonts = TheFontList().Count();
  frame->QueueDocuments({serif});
  h.RunFor(2);
  EXPECT_EQ(TheFontList().Count(), fonts + 1) << "the queued font opened";
  EXPECT_LE(QuietWakes(), 3u) << "and the tick stopped again";
}

}  // namespace
