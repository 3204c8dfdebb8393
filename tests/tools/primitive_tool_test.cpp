// The primitives in a real glyph window: the panel's Insert puts the
// primitive tool on the canvas through the main frame, the tool's panel
// opens beside it, a handle dragged by the mouse resizes the shape, Return
// adds the same contour to every master and Escape adds nothing. The
// panel and the grid dialog are shot for looking at.
#include "tools/primitive_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "framework/commands/command_ids.h"
#include "framework/text_list.h"
#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/glyphwindow/primitive_dialogs.h"

namespace {

class PrimitiveToolTest : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    // The registry keeps what earlier tests set: back to the defaults.
    auto& registry = PrimitiveRegistry();
    registry[0] = std::make_unique<PRIM_TEST>();
    registry[5] = std::make_unique<PRIM_GRID>();
    for (auto& p : registry) p->handleImageResource = 129;
  }
  void TearDown() override {
    answers.Clear();
    EditToolWindow::TearDown();
  }
  CPrimWindow* Panel() {
    auto* frame = dynamic_cast<CTTFrame*>(this->frame->Panel(FMAIN::FramePanel::kPrimitives));
    return frame ? dynamic_cast<CPrimWindow*>(frame->content) : nullptr;
  }
  // The glyph (an empty outline with two masters) and the panel's entry
  // inserted; null when the font is missing.
  PRIMITIVETOOL* Insert(int32_t entry) {
    if (!OpenGlyph("H")) return nullptr;
    canvas->snapFlags = 0;
    Replace([](GLYPH& g) {
      CONTOUR two(2);
      g.CONTOUR::Assign(&two);
    });
    CPrimWindow* panel = Panel();
    EXPECT_NE(panel, nullptr) << "the main frame made the panel";
    if (!panel) return nullptr;
    panel->list.SetCurSel(entry);
    panel->SendMessage(kMsgControlNotify | 1461, 0, 0);
    h.Run();
    return dynamic_cast<PRIMITIVETOOL*>(canvas->currentTool);
  }
  void Shoot(const char* name) {
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) h.screen->Screenshot((std::filesystem::path(folder) / name).string());
  }
  ModalAnswers answers{h};
};

TEST_F(PrimitiveToolTest, ReturnAddsTheDraggedShapeToEveryMasterOnce) {
  PRIMITIVETOOL* tool = Insert(0);
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindPrimitives);
  ASSERT_NE(window->toolFrame, nullptr) << "the tool's panel is open";
  EXPECT_NE(window->toolFrame->content->FindChildPane(ID_TOOL_PRIMITIVEPROPERTIES), nullptr);
  Shoot("primitive_tool.png");
  // The top-right corner dragged 100 units out and up.
  const LONGPOINT corner = tool->primitive->HandlePoint(4);
  const Point from = At(int32_t(corner.x), int32_t(corner.y));
  const int32_t step = canvas->viewMap.ToDeviceX(100) - canvas->viewMap.ToDeviceX(0);
  Drag(from, {{step / 2, -step / 2}, {step, -step}});
  auto* rect = static_cast<PRIM_TEST*>(tool->primitive);
  EXPECT_NEAR(rect->w, 300, 2);
  EXPECT_NEAR(rect->h, 300, 2);
  EXPECT_EQ(glyph->nodeCount, 0) << "nothing is added while the shape is edited";
  window->SendMessage(kMsgCommand | ID_TOOL_OK, 0, 0);
  h.Run();
  EXPECT_EQ(canvas->GetToolKind(), 0);
  EXPECT_EQ(window->toolFrame, nullptr);
  ASSERT_EQ(glyph->nodeCount, 4);
  ASSERT_EQ(glyph->layers, 2);
  for (int i = 0; i < 4; ++i) {
    const NODE* n = glyph->GetNode(i);
    EXPECT_EQ(n->GetPoint(0, 0, 2), n->GetPoint(0, 1, 2)) << "node " << i;
    EXPECT_TRUE(n->IsSelected());
  }
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PrimitiveToolTest, EscapeAddsNothingAndClosesThePanel) {
  PRIMITIVETOOL* tool = Insert(3);
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_NE(dynamic_cast<PRIM_STAR*>(tool->primitive), nullptr);
  window->SendMessage(kMsgCommand | ID_TOOL_CANCEL, 0, 0);
  h.Run();
  EXPECT_EQ(canvas->GetToolKind(), 0);
  EXPECT_EQ(window->toolFrame, nullptr);
  EXPECT_EQ(glyph->nodeCount, 0);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(PrimitiveToolTest, TheGridDialogLimitsTypedColumnsToFifty) {
  PRIMITIVETOOL* tool = Insert(5);
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  answers.Answer("primitive_grid.png", {36}, "", 0.2, [&] {
    auto* d = AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CGridPropertiesDlg*>(AfxOpenDialogs().back());
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->GetDlgItemText(1002).c_str(), "3");
    d->SetDlgItemText(1002, "80");
  });
  // The tool panel's button is the tool's command.
  auto* page = dynamic_cast<AFXDialog*>(window->toolFrame ? window->toolFrame->content : nullptr);
  ASSERT_NE(page, nullptr);
  page->SendMessage(kMsgControlNotify | ID_TOOL_PRIMITIVEPROPERTIES, 0, 0);
  h.Run();
  auto* grid = static_cast<PRIM_GRID*>(tool->primitive);
  EXPECT_EQ(grid->columns, 50);
  EXPECT_EQ(grid->rows, 3);
  window->SendMessage(kMsgCommand | ID_TOOL_OK, 0, 0);
  h.Run();
  EXPECT_EQ(glyph->nodeCount, 50 * 3 * 4);
}

TEST_F(PrimitiveToolTest, ThePanelListsTheRegistryAndStaysOpenOnReturn) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  CPrimWindow* panel = Panel();
  ASSERT_NE(panel, nullptr);
  AFXHost* frameHost = frame->Panel(FMAIN::FramePanel::kPrimitives);
  frameHost->ShowWindow(5);
  h.Run();
  Shoot("primitives_panel.png");
  ASSERT_EQ(panel->list.GetCount(), 7);
  CRefString name;
  panel->list.GetText(6, name);
  EXPECT_STREQ(name.c_str(), "Quarter Arc");
  EXPECT_EQ(panel->selection, 0);
  panel->OnOK();
  panel->OnCancel();
  h.Run();
  EXPECT_TRUE(frameHost->IsWindowVisible());
  // A double click in the list inserts the selected entry.
  panel->list.SetCurSel(2);
  panel->SendMessage(kMsgListDoubleClick | 1460, 0, 0);
  h.Run();
  auto* tool = dynamic_cast<PRIMITIVETOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_NE(dynamic_cast<PRIM_ELLIPSE*>(tool->primitive), nullptr);
}

}  // namespace
