// Choosing tools from the glyph window: the meter as a main tool, the
// reverse and start-point tools as temporary tools over the edit tool, and
// the rulers handing a new guide or hint to the tool that drags it; every
// tool's status key has its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/bundle.h"
#include "platform/data_dir.h"
#include "support/edit_tool_window.h"
#include "tools/contour_order_tools.h"
#include "tools/edit_tool.h"
#include "tools/measure_tool.h"
#include "windows/glyphwindow/rulers.h"

namespace {

class ToolSelection : public EditToolWindow {
 protected:
  bool Enabled(uint32_t command, bool* checked = nullptr) {
    bool on = false, marked = false;
    uint16_t mark = 0;
    CCmdUI ui(command, &on, &marked, &mark, nullptr);
    window->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(&ui));
    if (checked) *checked = mark != 0 || marked;
    return on;
  }
  void Command(uint32_t command) {
    window->SendMessage(kMsgCommand | command, 0, 0);
    h.Run();
  }
  bool EditToolCurrent() const {
    return dynamic_cast<EDITTOOL*>(canvas->currentTool) != nullptr && !canvas->currentTool->parent;
  }
};

constexpr uint32_t kMeter = 32850, kEdit = 32847, kReverse = 32817, kStartPoint = 32818;

TEST_F(ToolSelection, MeterIsAMainToolAndContourClickToolsComeAndGoOverTheEditTool) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no NimbusSans";
  bool checked = false;
  ASSERT_TRUE(Enabled(kMeter));
  Command(kMeter);
  EXPECT_NE(dynamic_cast<METERTOOL*>(canvas->currentTool), nullptr);
  EXPECT_EQ(canvas->mainToolKind, 4);
  EXPECT_TRUE(Enabled(kMeter, &checked));
  EXPECT_TRUE(checked);
  // The contour click tools need the edit tool as the main tool.
  EXPECT_FALSE(Enabled(kReverse));
  Command(kEdit);
  ASSERT_TRUE(EditToolCurrent());

  ASSERT_TRUE(Enabled(kReverse));
  Command(kReverse);
  EXPECT_EQ(canvas->GetToolKind(), kToolKindReverse);
  ASSERT_NE(dynamic_cast<INVERTTOOL*>(canvas->currentTool), nullptr);
  EXPECT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool->parent), nullptr);
  EXPECT_TRUE(Enabled(kReverse, &checked));
  EXPECT_TRUE(checked);
  // The same command again switches it off.
  Command(kReverse);
  EXPECT_TRUE(EditToolCurrent());
  // Another kind's tool finishes first, so the new one returns to the edit
  // tool, never to the tool it replaced.
  Command(kStartPoint);
  EXPECT_EQ(canvas->GetToolKind(), kToolKindStartPoint);
  Command(kReverse);
  EXPECT_EQ(canvas->GetToolKind(), kToolKindReverse);
  EXPECT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool->parent), nullptr);
  Command(kReverse);
  EXPECT_TRUE(EditToolCurrent());
  // A locked outline keeps them off.
  canvas->lockFlags |= kLockOutline;
  EXPECT_FALSE(Enabled(kReverse));
  EXPECT_FALSE(Enabled(kStartPoint));
  Command(kReverse);
  EXPECT_TRUE(EditToolCurrent());
}

TEST_F(ToolSelection, ARulerHandsItsNewGuideOrHintToTheToolThatDragsIt) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  Replace([](GLYPH&) {});
  window->SetZoomLevel(13);
  h.Run();
  ASSERT_NE(window->hRuler, nullptr);
  ASSERT_NE(window->vRuler, nullptr);
  auto rulerPoint = [](AFXHost* ruler, int dx, int dy) { return PaneGlobalPoint(ruler->GetPane(), dx, dy); };

  // A guide dragged from the horizontal ruler ends where it is released.
  Down(rulerPoint(window->hRuler, 60, 8));
  h.Run();
  EXPECT_EQ(window->hRuler->pressed, 1);
  const Point guideAt = At(300, 400);
  Move(Point{int16_t(guideAt.v - 20), guideAt.h});
  Move(guideAt);
  Up(guideAt);
  h.Run();
  ASSERT_NE(glyph->guides, nullptr);
  ASSERT_EQ(glyph->guides->hguides->count, 1);
  EXPECT_NEAR(glyph->guides->hguides->data[0].position, 400, 2);
  EXPECT_EQ(window->hRuler->pressed, 0);
  EXPECT_TRUE(EditToolCurrent());

  // Command on the vertical ruler: a hint 21 wide, moved by its near edge.
  Down(rulerPoint(window->vRuler, 8, 60), kModCommand);
  const Point hintAt = At(250, 300);
  Move(Point{hintAt.v, int16_t(hintAt.h - 20)}, kModCommand);
  Move(hintAt, kModCommand);
  Up(hintAt, kModCommand);
  h.Run();
  ASSERT_NE(glyph->hints, nullptr);
  ASSERT_EQ(glyph->hints->HintCount(2), 1);
  EXPECT_NEAR(glyph->hints->Hint(2, 0)->position, 250, 2);
  EXPECT_EQ(glyph->hints->Hint(2, 0)->width, 21);
  EXPECT_EQ(window->vRuler->pressed, 0);
  EXPECT_TRUE(EditToolCurrent());
}

// The status line shows the text of the key a tool reports: every key the
// tools' sources name has one (the key itself would show otherwise).
TEST(ToolStatusTexts, EveryStatusKeyOfTheToolsHasItsText) {
  namespace fs = std::filesystem;
  const fs::path source = vx::ApplicationDataDir().parent_path() / "src";
  std::set<std::string> keys;
  const std::regex key("\"(IDST_[A-Z0-9_]+)\"");
  for (const char* folder : {"tools", "windows/glyphwindow", "scripting"}) {
    if (!fs::exists(source / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), key), end; it != end; ++it) keys.insert((*it)[1]);
    }
  }
  ASSERT_GT(keys.size(), 20u) << source;
  for (const std::string& k : keys) EXPECT_NE(vx::BundleCopyLocalizedString(k, k), k) << k;
}

}  // namespace
