// The font window's script captions (caption mode 10): the user's
// "Caption" function of __main__ gives a cell's text; a number, an
// exception or a missing function leave "---"; a long text keeps whole
// characters; a looping function is stopped in a fraction of a second and
// the rest of that paint is not asked; the font and glyph outlive the
// objects made for the call.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/runtime/script_runtime.h"
#include "windows/fontwindow/font_chart.h"

namespace {

const bool kCaptionTypesRegistered = (vx::script::RegisterObjectTypes(), true);

class ChartCaption : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kCaptionTypesRegistered);
    vxtest::EnsureScripting();
    font.MapCellsByEncoding();
    glyph = font.NewGlyph("A", nullptr);
    font.GetGlyph(glyph)->AddUnicode(0x41);
    font.RebuildCellMap();
    cell = font.CellToGlyphIndexReverse(glyph);
    vxtest::ClearOutput();
  }
  void TearDown() override { vx::script::RunScriptText("del Caption\n", "<test>"); }
  void Define(const std::string& body) {
    ASSERT_EQ(vx::script::RunScriptText("def Caption(font, glyph, index):\n" + body, "<test>").status,
              vx::script::ScriptStatus::kOk);
  }
  FONT font{1};
  int glyph = -1;
  int32_t cell = -1;
};

TEST_F(ChartCaption, TextsNumbersAndFailures) {
  Define("    return glyph.name + ':' + str(index) + ':' + str(len(font))\n");
  EXPECT_EQ(ChartCaptionText(&font, cell, 10), "A:" + std::to_string(glyph) + ":1");
  int32_t empty = 0;
  while (font.CellToGlyphIndex(empty) >= 0) ++empty;
  Define("    return 'none' if glyph is None else 'some'\n");
  EXPECT_EQ(ChartCaptionText(&font, empty, 10), "none");
  Define("    return 42\n");
  EXPECT_EQ(ChartCaptionText(&font, cell, 10), "---");
  // 300 bytes of two-byte characters: 254 bytes, 127 whole characters.
  Define("    return '\\u00e9' * 150\n");
  const std::string cut = ChartCaptionText(&font, cell, 10);
  EXPECT_EQ(cut.size(), 254u);
  EXPECT_EQ(cut.substr(252), "\xC3\xA9");
  vxtest::ClearOutput();
  Define("    raise ValueError('no caption here')\n");
  EXPECT_EQ(ChartCaptionText(&font, cell, 10), "---");
  EXPECT_NE(vxtest::Output().err.find("no caption here"), std::string::npos);
  // The model survives the objects made for the call.
  EXPECT_STREQ(font.GetGlyph(glyph)->name, "A");
}

TEST_F(ChartCaption, ALoopingFunctionIsStoppedAndTheRestOfThePaintNotAsked) {
  ASSERT_EQ(vx::script::RunScriptText("calls = 0\n", "<test>").status, vx::script::ScriptStatus::kOk);
  Define("    global calls\n    calls += 1\n    while True: pass\n");
  // The paint starts: the first cell runs into the limit, the second is
  // not asked.
  const auto start = std::chrono::steady_clock::now();
  ChartPaintHookForTests(true);
  EXPECT_EQ(ChartCaptionText(&font, cell, 10), "---");
  EXPECT_EQ(ChartCaptionText(&font, cell, 10), "---");
  ChartPaintHookForTests(false);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(vxtest::Probe("__import__('__main__').calls"), "1");
  EXPECT_NE(vxtest::Output().err.find("Caption: stopped"), std::string::npos);
  // The next paint asks again.
  Define("    return 'back'\n");
  ChartPaintHookForTests(true);
  EXPECT_EQ(ChartCaptionText(&font, cell, 10), "back");
  ChartPaintHookForTests(false);
}

}  // namespace
