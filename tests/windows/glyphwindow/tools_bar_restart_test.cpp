// The Tools bar as a type designer meets it from one start to the next: at
// a first start and after quitting and starting again, at 1x and on a
// high-density screen (2x), the bar shows all ten of its buttons inside its
// window, and a click on each reaches the glyph window: the tools become
// current, the view toggles flip and the zoom commands change the view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/display/backend.h"
#include "support/app_harness.h"
#include "support/glyph_window_frame.h"
#include "support/system_fonts.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

constexpr uint32_t kToolsBar = 26037, kSketchBar = 26119;

// The buttons of the Tools bar in the workspace's order, and what a click
// on each changes in the glyph window.
enum class Effect { kMarked, kViewBit, kFitsView };
struct ToolButton {
  uint32_t command;
  Effect effect;
  uint32_t bit;  // of the view flags, for kViewBit
};
const ToolButton kToolButtons[] = {
    {ID_TOOL_EDIT, Effect::kMarked, 0},       {ID_TOOL_NODES, Effect::kViewBit, 0x1},
    {ID_TOOL_CONTOUR, Effect::kMarked, 0},    {ID_TOOL_DRAW, Effect::kMarked, 0},
    {ID_TOOL_VECTORS, Effect::kViewBit, 0x2}, {ID_TOOL_MASK, Effect::kViewBit, 0x100000},
    {ID_TOOL_METER, Effect::kMarked, 0},      {ID_TOOL_ZOOMIN, Effect::kMarked, 0},
    {ID_TOOL_ZOOMOUT, Effect::kFitsView, 0},  {ID_TOOL_PREVIEW, Effect::kViewBit, 0x100},
};

// The screen in points: 1600 by 1000 at 1x, 2560 by 1600 pixels at 2x.
struct Start {
  int32_t width, height, scale;
};

class ToolsBarRestartTest : public ::testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "DejaVu Sans is not installed";
    RegisterGlyphWindowMakers();
    h.firstStart = true;
    ASSERT_TRUE(h.Open(GetParam().width, GetParam().height, GetParam().scale));
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
  }
  void TearDown() override {
    if (frame) {
      h.Finish();
      frame.reset();
      h.Close();
    }
    ResetFrameObjects();
    ResetToolMakers();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  // Quit as the person does (the interface is stored) and start again
  // over the same settings.
  void QuitAndStartAgain() {
    frame->SendMessage(WM_COMMAND, ID_FILE_EXIT, -1);
    h.Run();
    h.Finish();
    frame.reset();
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
  }
  FGEDIT* OpenGlyph(const char* name) {
    if (frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    h.Run();
    FONT* font = TheFontList().GetFont(0);
    int index = -1;
    if (!font || !font->FindGlyphByName(name, &index, 0)) return nullptr;
    frame->OpenGlyphWindow(WPARAM(index), 0);
    h.Run();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) return g;
    return nullptr;
  }
  // The Tools bar's buttons in their window, in the bar's order.
  std::vector<CToolbarButtonPane*> ToolButtons(CToolbar** window) {
    std::vector<CToolbarButtonPane*> buttons;
    CToolbarManager* manager = AfxGetToolbarManager();
    CToolbarObject* bar = manager ? manager->FindToolbarObject(kToolsBar, 0, nullptr) : nullptr;
    *window = bar ? manager->WindowOf(bar->GetContainer()) : nullptr;
    if (!*window) return buttons;
    for (LPane* pane : (*window)->GetContainerPane()->GetSubPanes())
      if (auto* barPane = dynamic_cast<CToolbarBarPane*>(pane); barPane && barPane->GetBar() == bar)
        for (LPane* item : barPane->GetSubPanes())
          if (auto* b = dynamic_cast<CToolbarButtonPane*>(item)) buttons.push_back(b);
    return buttons;
  }
  // Every button whole inside its window, and a click on each reaching
  // the glyph window. The bar's window may be built again after a click:
  // its buttons are looked up anew each time.
  void ExpectTenWorkingTools(const std::string& when) {
    SCOPED_TRACE(when);
    FGEDIT* glyphWindow = OpenGlyph("g");
    ASSERT_TRUE(glyphWindow && glyphWindow->canvas);
    CEditWnd* canvas = glyphWindow->canvas;
    // The sketch tool opens its bar of subtools over the glyph window's
    // corner, and over part of a Tools column beside it: it comes last.
    for (size_t i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 3}) {
      const ToolButton& tool = kToolButtons[i];
      SCOPED_TRACE("command " + std::to_string(tool.command));
      CToolbar* window = nullptr;
      std::vector<CToolbarButtonPane*> buttons = ToolButtons(&window);
      ASSERT_TRUE(window);
      ASSERT_TRUE(IsWindowVisible(window->GetMacWindow()));
      ASSERT_EQ(buttons.size(), std::size(kToolButtons));
      Rect content;
      GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &content);
      ASSERT_EQ(buttons[i]->GetCommand(), tool.command);
      Rect r;
      ASSERT_TRUE(buttons[i]->CalcPortFrameRect(r));
      ASSERT_TRUE(buttons[i]->IsVisible());
      // Whole inside the window and the bar (nothing cut at its edge).
      Rect barFrame;
      buttons[i]->GetSuperView()->CalcPortFrameRect(barFrame);
      EXPECT_TRUE(r.left >= barFrame.left && r.right <= barFrame.right && r.top >= barFrame.top &&
                  r.bottom <= barFrame.bottom);
      EXPECT_LE(content.left + r.right, content.right);
      EXPECT_LE(content.top + r.bottom, content.bottom);
      const uint32_t flagsBefore = canvas->viewFlags;
      // Zoom out gives the view of the window's zoom step back: the view
      // is zoomed in first, as the zoom tool leaves it.
      const double fitted = canvas->viewMap.scaleX;
      if (tool.effect == Effect::kFitsView) {
        canvas->viewMap.scaleX *= 2;
        canvas->viewMap.scaleY *= 2;
      }
      h.Click(content.left + (r.left + r.right) / 2, content.top + (r.top + r.bottom) / 2);
      h.Run();
      AfxSetIdlePending();
      h.Run();
      // The sketch tool opens its own bar of twelve subtools.
      if (tool.command == ID_TOOL_DRAW) {
        CToolbarObject* sketch = AfxGetToolbarManager()->FindToolbarObject(kSketchBar, 0, nullptr);
        ASSERT_TRUE(sketch);
        EXPECT_EQ(sketch->items.size(), 12u);
      }
      switch (tool.effect) {
        case Effect::kMarked:
          buttons = ToolButtons(&window);
          ASSERT_EQ(buttons.size(), std::size(kToolButtons));
          EXPECT_TRUE(buttons[i]->IsMarked());
          break;
        case Effect::kViewBit:
          EXPECT_EQ(canvas->viewFlags ^ flagsBefore, tool.bit);
          break;
        case Effect::kFitsView:
          EXPECT_EQ(canvas->viewMap.scaleX, fitted);
          break;
      }
    }
    if (const char* folder = std::getenv("VX_TOOLS_SHOTS"))
      h.screen->Screenshot(std::string(folder) + "/tools-" + when + "-" + std::to_string(GetParam().scale) + "x.png");
    glyphWindow->SendMessage(WM_CLOSE, 0, 0);
    h.Run();
  }

  AppHarness h;
  std::unique_ptr<FMAIN> frame;
};

TEST_P(ToolsBarRestartTest, TheToolsBarKeepsItsTenWorkingButtonsFromOneStartToTheNext) {
  ExpectTenWorkingTools("first-start");
  QuitAndStartAgain();
  ExpectTenWorkingTools("restart");
  QuitAndStartAgain();
  ExpectTenWorkingTools("third-start");
}

// The docked bars' items stand where the first start put them (after a
// row's grip) at every later start.
TEST_P(ToolsBarRestartTest, TheDockedBarsItemsKeepTheirPlacesFromOneStartToTheNext) {
  auto places = [] {
    std::vector<std::string> out;
    CToolbarManager* manager = AfxGetToolbarManager();
    if (!manager) return out;
    for (const auto& view : manager->GetDockViews()) {
      if (!DockedSide(view->GetDockSide())) continue;
      for (const CToolbarObject* bar : view->GetBars()) {
        std::string row = std::to_string(bar->GetNumber()) + " " + std::to_string(bar->width) + "x" +
                          std::to_string(bar->height) + ":";
        for (const CToolbarItem& item : bar->items) row += " " + std::to_string(item.h) + "," + std::to_string(item.v);
        out.push_back(row);
      }
    }
    return out;
  };
  const std::vector<std::string> first = places();
  ASSERT_FALSE(first.empty());
  QuitAndStartAgain();
  EXPECT_EQ(places(), first);
  QuitAndStartAgain();
  EXPECT_EQ(places(), first);
}

INSTANTIATE_TEST_SUITE_P(Scales, ToolsBarRestartTest, ::testing::Values(Start{1600, 1000, 1}, Start{1280, 800, 2}),
                         [](const ::testing::TestParamInfo<Start>& info) {
                           return "Scale" + std::to_string(info.param.scale);
                         });

}  // namespace
