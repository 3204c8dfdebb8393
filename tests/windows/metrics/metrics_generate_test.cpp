// A pair kerned in the metrics window reaches the fonts generated from the
// font: DejaVu Sans, read with its GPOS table, gets a pair it never had,
// and HarfBuzz (which reads GPOS and then ignores the kern table) shapes
// it in the generated OpenType and TrueType fonts.
#include "formats/fontlist/open_questions.h"
#include "metrics_window_fixture.h"
#include "opentype/font_layout.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "support/test_files.h"

namespace {

// The advances hb-shape gives the text in the font.
std::string ShapedAdvances(const std::string& font, const char* text) {
  return RunCapture({"/usr/bin/hb-shape", "--no-clusters", font, text});
}

std::string KernFeatureText(FONT* font) {
  OT_DATA* data = FontLayoutData(font, false);
  const int32_t block = data ? data->FindFeature("kern") : -1;
  return block >= 0 ? std::string(data->featureBlocks[size_t(block)]->name) : "";
}

TEST_F(MetricsWindow, APairKernedHereIsInTheGposOfTheGeneratedFonts) {
  if (!fs::exists(kDejaVuSansFile) || !fs::exists("/usr/libexec/afdko/makeotfexe"))
    GTEST_SKIP() << "no DejaVu Sans or no AFDKO";
  ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 1, -1), 1);
  h.Run();
  FONT* font = TheFontList().GetFont(0);
  ASSERT_NE(font, nullptr);
  ASSERT_GE(font->FindStoredTable("GPOS"), 0);
  ASSERT_EQ(Pair(font, "H", "H"), kNoPair);
  FPREVIEW* window = OpenOn(font, "HH", 2, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  const PREVIEWRUNITEM second = view->items[1];
  const Point at = Screen(view, (second.left + second.right) / 2, second.baseline - 20);
  h.Click(at.h, at.v);
  h.Run();
  ASSERT_EQ(view->current, 0);
  // H kerns by a class of DejaVu's: the pair is the glyphs' own.
  window->SendMessage(kMsgCommand | ID_DEPENDANT_EXCEPTION);
  Drag(view, view->KerningHandleX(), view->items[0].baseline + view->handleDepth - 4, -20, 0);
  const int32_t kern = Pair(font, "H", "H");
  ASSERT_NE(kern, kNoPair);
  ASSERT_LT(kern, 0);
  EXPECT_EQ(view->items[0].xAdjust, kern);
  const std::string kernedTwice = "[H+" + std::to_string(1540 + kern) + "|H+1540]\n";
  const std::string featureBefore = KernFeatureText(font);

  // Without a user the stale stored tables give way to the compiled
  // features, with a kern feature made for the file alone.
  const std::string otf = (h.dir.path() / "Kerned.otf").string(), ttf = (h.dir.path() / "Kerned.ttf").string();
  TheFontList().interactive = 0;
  ASSERT_EQ(TheFontList().GenerateFont(0, otf.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  TheFontList().interactive = 1;
  EXPECT_EQ(ShapedAdvances(otf, "HH"), kernedTwice);
  EXPECT_EQ(KernFeatureText(font), featureBefore);

  // A user is told why the compiled features come first, and rebuilds the
  // font's kern feature at the next question (Return twice).
  ModalAnswers answers(h);
  answers.Answer("metrics-kerned-binary-or-compiled.png", {36});
  answers.Answer("metrics-kerned-rebuild-kern.png", {36}, "", 0.6);
  ASSERT_EQ(frame->GenerateFontFile(0, ttf, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(ShapedAdvances(ttf, "HH"), kernedTwice);
  EXPECT_NE(KernFeatureText(font), featureBefore);
  std::string log;
  for (const std::string& out : {otf, ttf}) EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &log), 0) << log;
}

}  // namespace
