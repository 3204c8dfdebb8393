// The Transformation panel's apply state for a glyph window, on a stub
// panel: nothing changes without a frame or a glyph; a locked outline and
// the component tool disable the apply control; no tool, the edit tool and
// the transform tool enable it; the page and the controls follow each time.
#include "tools/transformation_panel_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_tool_window.h"
#include "tools/transform_tool.h"

namespace {

struct StubTransformationPanel : TransformationPanel {
  void EnableApply(bool enable) override { calls.push_back(enable ? "on" : "off"); }
  void RefreshPage() override { calls.push_back("page"); }
  void UpdateData(int32_t direction) override { calls.push_back("data " + std::to_string(direction)); }
  std::vector<std::string> calls;
};

// A tool of the component tool's kind.
struct ComponentKindTool : TOOL {
  ComponentKindTool(CEditWnd* canvas, TOOL* parent) : TOOL(canvas, parent) { kind = kToolKindComponent; }
};

class TransformationPanelState : public EditToolWindow {};

TEST_F(TransformationPanelState, TheApplyControlFollowsTheGlyphTheLockAndTheTool) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  using Calls = std::vector<std::string>;
  const Calls on = {"on", "page", "data 0"}, off = {"off", "page", "data 0"}, none = {};
  StubTransformationPanel panel;
  EXPECT_EQ(panel.CanApply(), 1);
  struct Case {
    const char* what;
    bool frame;
    bool glyph;
    uint32_t lock;
    int tool;  // 0 the edit tool, 1 the component kind, 2 the transform tool, 3 none
    const Calls* expected;
  };
  const Case cases[] = {
      {"no frame", false, true, 0, 0, &none},
      {"no glyph", true, false, 0, 0, &none},
      {"edit tool", true, true, 0, 0, &on},
      {"locked outline", true, true, kLockOutline, 0, &off},
      {"locked outline, transform tool", true, true, kLockOutline, 2, &off},
      {"component tool", true, true, 0, 1, &off},
      {"transform tool", true, true, 0, 2, &on},
      {"no tool", true, true, 0, 3, &on},
  };
  for (const Case& c : cases) {
    panel.calls.clear();
    GLYPH* shown = canvas->glyph;
    TOOL* edit = canvas->currentTool;
    TOOL* over = nullptr;
    if (c.tool == 1) over = new ComponentKindTool(canvas, edit);
    if (c.tool == 2) over = MakeTool(ToolMakerKind::kTransform, canvas, edit);
    if (over) canvas->SetCurrentTool(over);
    if (c.tool == 3) canvas->SetCurrentTool(nullptr);
    canvas->lockFlags = c.lock;
    if (!c.glyph) canvas->glyph = nullptr;
    panel.UpdateForFrame(c.frame ? window : nullptr);
    canvas->glyph = shown;
    canvas->lockFlags = 0;
    if (over) over->Finish();
    if (c.tool == 3) canvas->SetCurrentTool(edit);
    EXPECT_EQ(panel.calls, *c.expected) << c.what;
  }
}

}  // namespace
