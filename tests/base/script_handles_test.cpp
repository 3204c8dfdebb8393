#include "base/script_handles.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

TEST(ScriptHandles, ResolveUntilRetiredAndNeverAgain) {
  int a = 0, b = 0;
  int live = ScriptHandles::LiveCount();
  ScriptHandle ha = ScriptHandles::Acquire(&a);
  EXPECT_EQ(ScriptHandles::Acquire(&a), ha);  // one handle per object
  ScriptHandle hb = ScriptHandles::Acquire(&b);
  EXPECT_NE(ha.slot, hb.slot);
  EXPECT_EQ(ScriptHandles::Resolve(ha), &a);
  EXPECT_EQ(ScriptHandles::Resolve(ScriptHandle::Unpack(hb.Packed())), &b);
  EXPECT_EQ(ScriptHandles::LiveCount(), live + 2);

  ScriptHandles::Retire(&a);
  EXPECT_EQ(ScriptHandles::Resolve(ha), nullptr);
  // The slot and the address are used again, under a new generation: the
  // old handle still names nothing.
  ScriptHandle again = ScriptHandles::Acquire(&a);
  EXPECT_EQ(again.slot, ha.slot);
  EXPECT_NE(again.gen, ha.gen);
  EXPECT_EQ(ScriptHandles::Resolve(ha), nullptr);
  EXPECT_EQ(ScriptHandles::Resolve(again), &a);
  ScriptHandles::Retire(&a);
  ScriptHandles::Retire(&b);
  ScriptHandles::Retire(&b);  // twice is harmless
  EXPECT_EQ(ScriptHandles::LiveCount(), live);
  EXPECT_EQ(ScriptHandles::Resolve({}), nullptr);
}

TEST(ScriptHandles, DestroyedGlyphsAndFontsResolveToNull) {
  auto glyph = std::make_unique<GLYPH>();
  auto font = std::make_unique<FONT>();
  ScriptHandle g = ScriptHandles::Acquire(glyph.get());
  ScriptHandle f = ScriptHandles::Acquire(font.get());
  // A copy is another object with no handle of its own.
  GLYPH copy(*glyph);
  EXPECT_EQ(ScriptHandles::Resolve(g), glyph.get());
  EXPECT_NE(ScriptHandles::Acquire(&copy), g);
  glyph.reset();
  font.reset();
  EXPECT_EQ(ScriptHandles::Resolve(g), nullptr);
  EXPECT_EQ(ScriptHandles::Resolve(f), nullptr);
}

}  // namespace
