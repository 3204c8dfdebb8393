// The main frame's settings of the active glyph window's view, snap and
// lock words, over the program's main frame and a DejaVu Sans glyph
// window: each word reaches the options and the canvas with its own mask,
// nothing changes while another window is active, a lock of what the
// current tool edits refreshes a shown Properties panel; and the glyph
// window's request to show its glyph in the font window.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/glyph_window_frame.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/properties/property_panel.h"
#include "windows/glyphwindow/tool.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSetting = 0x90000420, kElement = 0x90000400, kPanelCommandMsg = 0x9000041F;

class GlyphFrameSettings : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterPropertyPanel();
  }
  FCHART* FontWindow() {
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) return f;
    return nullptr;
  }
};

TEST_F(GlyphFrameSettings, FlagWordsReachTheOptionsAndTheActiveCanvasOnly) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  FGEDIT* window = OpenDejaVuGlyph("g");
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  struct Case {
    int32_t number;
    int32_t stored;
    uint32_t value;
    int32_t option;
    uint32_t canvasWord;
  };
  const Case cases[] = {
      // View: the stored bits under 0xFB02067C stay and the value is added;
      // the tool states (0x200, 0x1000000) reach the canvas, not the
      // options. Bit 22 (problem marks) asks for the glyph again.
      {16, 0x30943811, 0x01400201, 0x30400011, 0x31400211},
      // Snap: the low ten bits are replaced; the canvas takes 16 bits.
      {17, 0x12345, 0x5, 0x12005, 0x2005},
      // Lock: both take the low 16 bits.
      {18, 0x600, 0x12345, 0x2345, 0x2345},
  };
  auto option = [&](int32_t number) -> int32_t& {
    return number == 16 ? o->PaintStyleEx : number == 17 ? o->SnapStyleEx : o->LockStyleEx;
  };
  auto word = [&](int32_t number) -> uint32_t& {
    return number == 16 ? canvas->viewFlags : number == 17 ? canvas->snapFlags : canvas->lockFlags;
  };
  for (const Case& c : cases) {
    option(c.number) = c.stored;
    EXPECT_EQ(frame->SendMessage(kSetting, WPARAM(c.number), LPARAM(c.value)), 0) << c.number;
    h.Run();
    EXPECT_EQ(option(c.number), c.option) << c.number;
    EXPECT_EQ(word(c.number), c.canvasWord) << c.number;
    EXPECT_TRUE(canvas->HasGlyph()) << c.number;
  }
  // With the font window active the settings change nothing.
  FCHART* chart = FontWindow();
  ASSERT_NE(chart, nullptr);
  chart->ActivateFrame();
  h.Run();
  ASSERT_EQ(frame->GetActiveGlyphWindow(), nullptr);
  for (const Case& c : cases) {
    frame->SendMessage(kSetting, WPARAM(c.number), LPARAM(0xFF));
    h.Run();
    EXPECT_EQ(option(c.number), c.option) << c.number;
    EXPECT_EQ(word(c.number), c.canvasWord) << c.number;
  }
}

TEST_F(GlyphFrameSettings, LockingWhatTheToolEditsRefreshesAShownPropertiesPanel) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("g");
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  GLYPH* g = canvas->glyph;
  ASSERT_NE(g, nullptr);
  ASSERT_GT(g->nodeCount, 1);
  TOOL* tool = new TOOL(canvas, nullptr);
  canvas->DestroyTools();
  canvas->SetCurrentTool(tool);
  frame->SendMessage(kElement, WPARAM(kPropertiesShow), 0);
  h.Run();
  AFXHost* panel = frame->Panel(FMAIN::FramePanel::kProperties);
  ASSERT_NE(panel, nullptr);
  struct Case {
    int32_t kind;
    uint32_t lock;
    bool shown;
    bool refreshed;
  };
  const Case cases[] = {
      {1, 0x10, true, true},    // nodes, outline locked
      {1, 0x01, true, false},   // nodes, only hints locked
      {4, 0x01, true, true},    // hints
      {8, 0x20, true, true},    // base line, metrics locked
      {15, 0x02, true, true},   // global guides
      {19, 0x100, true, true},  // anchors
      {0, 0x7F7, true, false},  // no tool of its own
      {1, 0x10, false, false},  // the panel hidden
  };
  for (const Case& c : cases) {
    tool->kind = c.kind;
    panel->ShowWindow(c.shown ? 1 : 0);
    h.Run();
    // A node is the current element; the refresh makes the glyph current.
    g->secondNode = 1;
    g->secondKind = 1;
    frame->SendMessage(kSetting, 18, LPARAM(c.lock));
    h.Run();
    EXPECT_EQ(g->secondKind == 0, c.refreshed) << c.kind << " " << c.lock;
    EXPECT_EQ(canvas->lockFlags, c.lock) << c.kind;
  }
}

TEST_F(GlyphFrameSettings, ShowInFontWindowBringsTheFontWindowWithTheGlyphSelectedAlone) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenDejaVuGlyph("g");
  ASSERT_NE(window, nullptr);
  FCHART* chart = FontWindow();
  ASSERT_NE(chart, nullptr);
  int a = -1;
  ASSERT_TRUE(window->GetFont()->FindGlyphByName("a", &a, 0));
  chart->SelectGlyphCell(a, false);
  ASSERT_EQ(GetActiveMDIWindow(), window);
  frame->SendMessage(kPanelCommandMsg, 2009, 0);
  h.Run();
  EXPECT_EQ(GetActiveMDIWindow(), chart);
  EXPECT_TRUE(chart->IsGlyphCellSelected(window->canvas->glyphIndex));
  EXPECT_FALSE(chart->IsGlyphCellSelected(a));
}

}  // namespace
