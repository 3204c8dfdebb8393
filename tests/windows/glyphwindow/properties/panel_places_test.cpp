// The main frame's floating panels on the screen: each opens beside the
// front window and off the other panels, comes back where it was left, and
// the toolbar button that toggles it is lit exactly while it shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/settings/profile_store.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/glyph_window_frame.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/glyphwindow/properties/properties_state.h"
#include "windows/glyphwindow/properties/property_panel.h"

namespace panel_places {

namespace fs = std::filesystem;

// The panels a user opens from the View menu's Panels list, and the
// Properties panel.
const uint32_t kPanelCommands[] = {ID_ACTION_PROPERTIES, ID_SHOW_LAYERS,     ID_SHOW_PRIMITIVES,  ID_SHOW_EDITLAYERS,
                                   ID_SHOW_FONTS,        ID_SHOW_COLLECTION, ID_TOOLBARS_MAPFRAME};

class PanelPlaces : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    // The panels' makers are registered before the main frame starts,
    // which makes the panels.
    ResetPropertiesState();
    RegisterGlyphWindowMakers();
    RegisterFontDialogs();
    RegisterPropertyPanel();
    // The screen of a type designer's desktop, with room beside a window.
    ASSERT_TRUE(h.Open(1600, 1000));
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
  }
  void TearDown() override {
    GlyphWindowTestWith<FMAIN>::TearDown();
    ResetPropertiesState();
  }
  static Rect Bounds(AFXHost* host) {
    Rect r{};
    host->GetWindowRect(&r);
    return r;
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }
  // The toolbar buttons of the command, on every bar shown.
  static std::vector<CToolbarButtonPane*> Buttons(uint32_t command) {
    std::vector<CToolbarButtonPane*> found;
    CToolbarManager* manager = AfxGetToolbarManager();
    if (!manager) return found;
    for (const auto& view : manager->GetDockViews())
      if (CToolbar* window = manager->WindowOf(view.get()))
        for (LPane* bar : window->GetContainerPane()->GetSubPanes())
          if (auto* row = dynamic_cast<LView*>(bar))
            for (LPane* item : row->GetSubPanes())
              if (auto* b = dynamic_cast<CToolbarButtonPane*>(item); b && b->GetCommand() == command)
                found.push_back(b);
    return found;
  }
};

TEST_F(PanelPlaces, PanelsOpenBesideTheFrontWindowAndOffEachOther) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("o");
  ASSERT_NE(window, nullptr);
  Rect free{};
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  // A new document window fills the work area; narrowed, it leaves room
  // for the panels on its right.
  Rect narrowed = Bounds(window);
  narrowed.right = int16_t(narrowed.left + (free.right - free.left) / 2);
  window->MoveWindow(narrowed);
  h.Run();
  const Rect front = Bounds(window);
  for (uint32_t command : kPanelCommands) {
    frame->SendMessage(WM_COMMAND, command, -1);
    h.Run();
    if (command != kPanelCommands[0]) continue;
    // The first stands beside the window, at its top.
    const Rect first = Bounds(frame->Panel(FMAIN::FramePanel::kProperties));
    EXPECT_FALSE(Overlap(first, front));
    EXPECT_LE(std::abs(first.left - front.right), 8);
    EXPECT_EQ(first.top, front.top);
    if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT")) h.screen->Screenshot(keep);
  }
  // The panels' own windows (a page inside a panel's frame is left out).
  std::vector<std::pair<size_t, Rect>> shown;
  for (size_t i = 0; i < size_t(FMAIN::FramePanel::kCount); ++i) {
    AFXHost* panel = frame->Panel(FMAIN::FramePanel(i));
    if (panel && frame->PanelShown(FMAIN::FramePanel(i)) && panel->GetWindow() &&
        static_cast<LPane*>(panel->GetWindow()) == panel->GetPane())
      shown.emplace_back(i, Bounds(panel));
  }
  ASSERT_EQ(shown.size(), std::size(kPanelCommands));
  for (size_t a = 0; a < shown.size(); ++a) {
    const Rect& r = shown[a].second;
    EXPECT_TRUE(r.left >= free.left && r.top >= free.top && r.right <= free.right && r.bottom <= free.bottom)
        << "panel " << shown[a].first << " off the free desktop";
    for (size_t b = a + 1; b < shown.size(); ++b)
      EXPECT_FALSE(Overlap(r, shown[b].second)) << "panels " << shown[a].first << " and " << shown[b].first;
  }

  // Moved by the user, closed and opened again, a panel stays where it was
  // put.
  AFXHost* layers = frame->Panel(FMAIN::FramePanel::kLayers);
  const Rect was = Bounds(layers);
  const Rect put{300, 200, int16_t(300 + was.bottom - was.top), int16_t(200 + was.right - was.left)};
  layers->MoveWindow(put);
  frame->SendMessage(WM_COMMAND, ID_SHOW_LAYERS, -1);
  h.Run();
  ASSERT_FALSE(frame->PanelShown(FMAIN::FramePanel::kLayers));
  frame->SendMessage(WM_COMMAND, ID_SHOW_LAYERS, -1);
  h.Run();
  const Rect again = Bounds(layers);
  EXPECT_EQ(again.left, put.left);
  EXPECT_EQ(again.top, put.top);
}

// A panel with a place saved from an earlier run opens there.
TEST_F(PanelPlaces, APanelOpensAtItsSavedPlace) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_NE(OpenDejaVuGlyph("o"), nullptr);
  CProfileStore& store = h.app->GetProfileStore();
  store.WriteInt("General", "ELayersPosX", 90);
  store.WriteInt("General", "ELayersPosY", 500);
  store.WriteInt("General", "ELayersMoved", 1);  // the place the person put it in
  frame->RestorePanelPlaces();
  frame->SendMessage(WM_COMMAND, ID_SHOW_EDITLAYERS, -1);
  h.Run();
  ASSERT_TRUE(frame->PanelShown(FMAIN::FramePanel::kELayers));
  const Rect r = Bounds(frame->Panel(FMAIN::FramePanel::kELayers));
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 500);
}

// A window as it first opens fills the desktop: a panel shown then finds
// no room beside it, and the window gives up the panel's width at its right
// rather than the panel covering the glyph.
TEST_F(PanelPlaces, AWindowThatFillsTheDesktopMakesRoomForAPanel) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("o");
  ASSERT_NE(window, nullptr);
  Rect free{};
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  ASSERT_GT(Bounds(window).right - Bounds(window).left, (free.right - free.left) * 3 / 4);
  frame->SendMessage(WM_COMMAND, ID_SHOW_LAYERS, -1);
  h.Run();
  AFXHost* masters = frame->Panel(FMAIN::FramePanel::kLayers);
  ASSERT_TRUE(frame->PanelShown(FMAIN::FramePanel::kLayers));
  const Rect panel = Bounds(masters), front = Bounds(window);
  if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT")) h.screen->Screenshot(keep);
  EXPECT_FALSE(Overlap(panel, front));
  EXPECT_GE(front.right - front.left, (free.right - free.left) / 2);
  EXPECT_TRUE(panel.left >= free.left && panel.right <= free.right);
}

// Only a place the person gave a panel is kept for the next start: one the
// program chose is chosen again beside the window then; a panel dragged by
// its title bar opens where it was put.
TEST_F(PanelPlaces, ThePlaceThePersonGaveIsKeptForTheNextStart) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  auto restart = [&] {
    frame->SendMessage(WM_CLOSE, 0, 0);
    h.Run();
    h.Finish();
    frame.reset();
    ResetFontList();
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
  };
  auto show = [&](uint32_t command, FMAIN::FramePanel which) {
    frame->SendMessage(WM_COMMAND, command, -1);
    h.Run();
    return frame->PanelShown(which) ? Bounds(frame->Panel(which)) : Rect{};
  };
  FGEDIT* window = OpenDejaVuGlyph("o");
  ASSERT_NE(window, nullptr);
  const Rect chosen = show(ID_SHOW_EDITLAYERS, FMAIN::FramePanel::kELayers);
  const Rect first = show(ID_SHOW_PRIMITIVES, FMAIN::FramePanel::kPrimitives);
  ASSERT_NE(first.right, 0);
  // The Layers panel is dragged by its title bar to the left.
  const Point grab{int16_t(first.top + 6), int16_t((first.left + first.right) / 2)};
  const Point to{int16_t(grab.v + 120), int16_t(grab.h - 600)};
  h.Mouse(vx::display::InputEvent::kMouseDown, grab.h, grab.v);
  h.Mouse(vx::display::InputEvent::kMouseMove, (grab.h + to.h) / 2, (grab.v + to.v) / 2);
  h.Mouse(vx::display::InputEvent::kMouseMove, to.h, to.v);
  h.Mouse(vx::display::InputEvent::kMouseUp, to.h, to.v);
  h.Run();
  const Rect put = Bounds(frame->Panel(FMAIN::FramePanel::kPrimitives));
  ASSERT_NE(put.left, first.left);
  restart();
  window = OpenDejaVuGlyph("o");
  ASSERT_NE(window, nullptr);
  // A window that stands elsewhere now: the chosen panel follows it.
  Rect moved = Bounds(window);
  moved.right = int16_t(moved.left + (moved.right - moved.left) / 2);
  OffsetRect(&moved, 0, 40);
  window->MoveWindow(moved);
  h.Run();
  const Rect again = show(ID_SHOW_EDITLAYERS, FMAIN::FramePanel::kELayers);
  EXPECT_FALSE(Overlap(again, Bounds(window)));
  EXPECT_LE(std::abs(again.left - Bounds(window).right), 8);
  EXPECT_NE(again.left, chosen.left);
  const Rect kept = show(ID_SHOW_PRIMITIVES, FMAIN::FramePanel::kPrimitives);
  EXPECT_EQ(kept.left, put.left);
  EXPECT_EQ(kept.top, put.top);
}

// A panel's toolbar button is lit while the panel shows and goes dark
// however the panel closes.
TEST_F(PanelPlaces, APanelsButtonIsLitExactlyWhileThePanelShows) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_NE(OpenDejaVuGlyph("o"), nullptr);
  if (Buttons(ID_SHOW_FONTS).empty()) frame->SendMessage(WM_COMMAND, ID_TOOLBARS_PANELS, -1);
  h.Run();
  const struct {
    uint32_t command;
    FMAIN::FramePanel panel;
  } panels[] = {{ID_SHOW_EDITLAYERS, FMAIN::FramePanel::kELayers}, {ID_SHOW_FONTS, FMAIN::FramePanel::kFonts}};
  enum class Close { kCloseBox, kMenu, kButton };
  for (const auto& p : panels) {
    const std::vector<CToolbarButtonPane*> buttons = Buttons(p.command);
    ASSERT_FALSE(buttons.empty()) << p.command;
    AFXHost* host = frame->Panel(p.panel);
    ASSERT_NE(host, nullptr) << p.command;
    auto marked = [&](bool on) {
      for (CToolbarButtonPane* b : buttons)
        if (b->IsMarked() != on) return false;
      return true;
    };
    for (Close how : {Close::kCloseBox, Close::kMenu, Close::kButton}) {
      const std::string label = std::to_string(p.command) + "/" + std::to_string(int(how));
      frame->SendMessage(WM_COMMAND, p.command, -1);
      h.Run();
      ASSERT_TRUE(frame->PanelShown(p.panel)) << label;
      EXPECT_TRUE(marked(true)) << label;
      switch (how) {
        case Close::kCloseBox: {
          Rect box{};
          GetWindowBounds(host->GetWindow()->GetMacWindow(), kWindowCloseBoxRgn, &box);
          h.Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
          break;
        }
        case Close::kMenu:
          frame->SendMessage(WM_COMMAND, p.command, -1);
          break;
        case Close::kButton: {
          const Point at = PaneGlobalPoint(buttons.front(), 5, 5);
          h.Click(at.h, at.v);
          break;
        }
      }
      h.Run();
      ASSERT_FALSE(frame->PanelShown(p.panel)) << label;
      EXPECT_TRUE(marked(false)) << label;
    }
  }
}

}  // namespace panel_places
