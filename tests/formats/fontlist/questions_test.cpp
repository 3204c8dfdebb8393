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

// What the open-contour check answers and the mark it gives a glyph.
constexpr int kNothingToAsk = 0;
constexpr int kLeftOpen = 1;        // marked, the contours stay open
constexpr int kClosed = 3;          // marked, the contours are to be closed
constexpr int kCancelled = 0x1000;  // the user cancelled the question
constexpr uint8_t kOpenContourMark = 245;
constexpr uint8_t kOtherMark = 3;
constexpr int kNoIndex = -1;

GLYPH* TwoNodeGlyph(bool open) {
  GLYPH* g = new GLYPH(1);
  AddNode(*g, 0x11, {0, 0});
  AddNode(*g, 0x01, {100, 0});
  if (open) g->GetNode(0)->header |= nOPEN;
  return g;
}

int openContourQuestions = 0;

// The font list asks interactively; the questions' answers are the
// defaults again after each test.
class OpenContours : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFontList();
    TheFontList().interactive = 1;
    openContourQuestions = 0;
  }
  void TearDown() override {
    OpenQuestions() = OPENQUESTIONS();
    ResetFontList();
  }
  // Glyph 0 is open; glyph 1 was marked open before and has been closed
  // since; glyph 2 carries a mark of its own.
  static std::unique_ptr<FONT> MixedFont() {
    auto font = std::make_unique<FONT>(1);
    GLYPH* glyphs[] = {TwoNodeGlyph(true), TwoNodeGlyph(false), TwoNodeGlyph(false)};
    glyphs[1]->mark = kOpenContourMark;
    glyphs[2]->mark = kOtherMark;
    for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
    return font;
  }
};

TEST_F(OpenContours, AskedOnceThenMarked) {
  const struct {
    int closeOpenContours;
    int result;
  } cases[] = {{1, kClosed}, {0, kLeftOpen}};
  for (const auto& c : cases) {
    openContourQuestions = 0;
    OpenQuestions().closeOpenContours = c.closeOpenContours;
    OpenQuestions().askOpenContours = [](FONT*) { return ++openContourQuestions; };
    std::unique_ptr<FONT> font = MixedFont();
    EXPECT_EQ(TheFontList().CheckOpenContours(font.get(), kNoIndex), c.result);
    EXPECT_EQ(openContourQuestions, 1);
    EXPECT_EQ(font->GetGlyph(0)->mark, kOpenContourMark);
    EXPECT_EQ(font->GetGlyph(1)->mark, 0);  // repaired since: the mark goes
    EXPECT_EQ(font->GetGlyph(2)->mark, kOtherMark);
  }
}

TEST_F(OpenContours, CancelLeavesTheMarksAlone) {
  OpenQuestions().askOpenContours = [](FONT*) { return 0; };
  std::unique_ptr<FONT> font = MixedFont();
  EXPECT_EQ(TheFontList().CheckOpenContours(font.get(), kNoIndex), kCancelled);
  EXPECT_EQ(font->GetGlyph(0)->mark, 0);
  EXPECT_EQ(font->GetGlyph(1)->mark, kOpenContourMark);
}

TEST_F(OpenContours, NothingToAskWithoutOpenContours) {
  OpenQuestions().askOpenContours = [](FONT*) { return ++openContourQuestions; };
  FONT closed(1);
  GLYPH* g = TwoNodeGlyph(false);
  closed.glyphs->Append(&g, 1);
  EXPECT_EQ(TheFontList().CheckOpenContours(&closed, kNoIndex), kNothingToAsk);
  EXPECT_EQ(TheFontList().CheckOpenContours(nullptr, kNoIndex), kNothingToAsk);
  EXPECT_EQ(openContourQuestions, 0);
}

}  // namespace
