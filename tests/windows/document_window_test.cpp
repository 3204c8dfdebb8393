// The font, glyph and metrics windows as document windows of one font:
// their titles follow the font's name and keep to the title's length.
#include "windows/document_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/fmain.h"
#include "base/text_utils.h"
#include "framework/window_messages.h"
#include "platform/text_encoding.h"
#include "support/glyph_window_frame.h"
#include "windows/metrics/fpreview.h"

namespace {

class DocumentWindowTitles : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterMetricsWindow();
  }
  // Renames the font as Font Info does: the name set, the windows told.
  void Rename(FONT* font, const std::string& name) {
    StrAssign(&font->info.full_name, name.c_str());
    frame->SendMessage(kMsgFontChanged, 0, 0);
    h.Run();
  }
};

TEST_F(DocumentWindowTitles, FollowTheFontsNameAndKeep254BytesOfWholeCharacters) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* glyph = OpenDejaVuGlyph("g");
  ASSERT_NE(glyph, nullptr);
  FONT* font = glyph->GetFont();
  FCHART* chart = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* c = dynamic_cast<FCHART*>(w)) chart = c;
  ASSERT_NE(chart, nullptr);
  chart->SelectGlyphCell(0, false);
  auto* metrics = dynamic_cast<FPREVIEW*>(frame->OnNewMetricsWindow());
  ASSERT_NE(metrics, nullptr);
  h.Run();
  const struct {
    AFXHost* window;
    std::string before;  // the title up to the font's name
  } windows[] = {{chart, "Font - "}, {glyph, "Glyph - g ["}, {metrics, "Metrics - "}};
  const auto title = [](AFXHost* window) { return window->GetWindowText().ToStdString(); };

  Rename(font, "Renamed Sans");
  for (const auto& w : windows) EXPECT_EQ(title(w.window).rfind(w.before + "Renamed Sans", 0), 0u) << title(w.window);

  // 150 two-byte characters: the title stops before the character that
  // would pass 254 bytes.
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += "\xC3\xA9";
  Rename(font, longName);
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "document_window_long_titles.png").string());
  for (const auto& w : windows) {
    const std::string shown = title(w.window);
    EXPECT_EQ(shown.rfind(w.before + "\xC3\xA9", 0), 0u) << shown;
    EXPECT_LE(shown.size(), 254u) << w.before;
    EXPECT_GE(shown.size(), 253u) << w.before;
    EXPECT_TRUE(vx::IsValidUtf8(shown)) << w.before;
  }
}

}  // namespace
