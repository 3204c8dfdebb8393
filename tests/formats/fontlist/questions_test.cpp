#include <gtest/gtest.h>

#include <memory>

#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/native_test_fonts.h"

using namespace nativetest;

namespace {

GLYPH* OpenGlyph(bool open) {
  GLYPH* g = new GLYPH(1);
  AddNode(*g, 0x11, {0, 0});
  AddNode(*g, 0x01, {100, 0});
  if (open) g->GetNode(0)->header |= nOPEN;
  return g;
}

}  // namespace

TEST(OpenQuestions, OpenContoursMarkedWithTheDefaults) {
  ResetFontList();
  FONT f(1);
  GLYPH* glyphs[] = {OpenGlyph(true), OpenGlyph(false), OpenGlyph(false)};
  glyphs[1]->mark = 245;  // repaired since the last time: loses the mark
  glyphs[2]->mark = 3;
  for (GLYPH* g : glyphs) f.glyphs->Append(&g, 1);
  OPENFONTLIST& list = TheFontList();
  list.interactive = 1;
  static int asked;
  asked = 0;
  OpenQuestions().askOpenContours = [](FONT*) { return ++asked; };
  EXPECT_EQ(list.CheckOpenContours(&f, -1), 3);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f.GetGlyph(0)->mark, 245);
  EXPECT_EQ(f.GetGlyph(1)->mark, 0);
  EXPECT_EQ(f.GetGlyph(2)->mark, 3);
  // Cancel.
  OpenQuestions().askOpenContours = [](FONT*) { return 0; };
  EXPECT_EQ(list.CheckOpenContours(&f, -1), 0x1000);
  OpenQuestions().askOpenContours = nullptr;
  // No open contour: nothing to ask.
  FONT closed(1);
  GLYPH* g = OpenGlyph(false);
  closed.glyphs->Append(&g, 1);
  EXPECT_EQ(list.CheckOpenContours(&closed, -1), 0);
  EXPECT_EQ(list.CheckOpenContours(nullptr, -1), 0);
  ResetFontList();
}
