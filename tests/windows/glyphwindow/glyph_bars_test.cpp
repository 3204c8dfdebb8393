// The glyph window's bars on the main window's toolbars: the meter bar
// (toolbar 209) takes a tool's measurement by its field flags and shows
// valid values dark and invalid ones grey on the screen; the local bar
// (toolbar 210, or 211 for a multiple-master font) shows the zoom step,
// sends a picked master to the window and then the main frame, and moves
// to toolbar 211 in place when the font gains a master.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/glyph_window_frame.h"
#include "support/pane_points.h"
#include "support/rect_glyph.h"
#include "support/system_fonts.h"
#include "toolbars/toolbar_manager.h"
#include "tools/view_tools.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/local_bar.h"
#include "windows/glyphwindow/marks_window.h"
#include "windows/glyphwindow/meter_bar.h"
#include "windows/glyphwindow/rulers.h"
#include "windows/glyphwindow/tool.h"

namespace {

// Every message a host gets, in the order of a shared log.
std::vector<std::string> gBarLog;
struct LoggingHost : AFXHost {
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgFrameRequest)
      gBarLog.push_back("window " + std::to_string(wParam) + " " + std::to_string(lParam));
    return AFXHost::WindowProc(message, wParam, lParam);
  }
};

// The main frame, logging the masters picked in a local bar.
struct BarsFrame : FMAIN {
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgSetMaster) gBarLog.push_back("main " + std::to_string(wParam) + " " + std::to_string(lParam));
    return FMAIN::WindowProc(message, wParam, lParam);
  }
};

class GlyphBarsTest : public GlyphWindowTestWith<BarsFrame> {
 protected:
  void SetUp() override {
    GlyphWindowTestWith<BarsFrame>::SetUp();
    gBarLog.clear();
  }
  FGEDIT* Open(const char* name) { return OpenDejaVuGlyph(name); }
  // The pixels of a field's row (0 upper, 1 lower) that are in a colour.
  int CountInRow(int field, int row, uint32_t rgb) {
    LPane* pane = CMeterBar::FindFieldPane(field);
    if (!pane) return -1;
    SDimension16 size;
    pane->GetFrameSize(size);
    const int half = size.height / 2;
    int n = 0;
    for (int y = row == 0 ? 1 : half; y < (row == 0 ? half : size.height - 1); ++y)
      for (int x = size.height; x < size.width - 2; ++x) {
        const Point p = PaneGlobalPoint(pane, x, y);
        n += (h.PixelAt(p.h, p.v) & 0xFFFFFF) == rgb ? 1 : 0;
      }
    return n;
  }
};

constexpr uint32_t kDark = 0x282828, kGrey = 0xA0A0A0;

TEST_F(GlyphBarsTest, TheMeterBarTakesTheFieldsItsFlagsNameAndGreysInvalidValues) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  window->ShowMeterPanel(true);
  h.Run();
  ASSERT_NE(window->meterBar, nullptr);
  ASSERT_NE(CMeterBar::FindFieldPane(0), nullptr) << "toolbar 209 shows its fields";

  METERINFO first;
  first.x = 11, first.y = 22, first.dx = 33, first.dy = 44, first.originX = 1, first.originY = 2;
  first.length = 5.5, first.angle = 6.5, first.fields = 0x3F;
  window->SendMessage(kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&first));
  METERINFO next;
  next.x = 100, next.y = 200, next.dx = 300, next.dy = 400, next.originX = 7, next.originY = 8;
  next.length = 9.25, next.angle = 10.5, next.fields = 0x15;
  window->SendMessage(kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&next));
  const METERRECORD& r = *window->meterBar->record;
  // x, dx and the length follow; y, dy and the angle stay; the reference
  // point is always taken.
  EXPECT_EQ(r.x, 100);
  EXPECT_EQ(r.y, 22);
  EXPECT_EQ(r.secondX, 300);
  EXPECT_EQ(r.secondY, 44);
  EXPECT_DOUBLE_EQ(r.first, 9.25);
  EXPECT_DOUBLE_EQ(r.second, 6.5);
  EXPECT_EQ(r.refX, 7);
  EXPECT_EQ(r.refY, 8);
  EXPECT_EQ(r.nodeCount, window->canvas->glyph->GetNodeCount());
  const CMeterPanelField* f = window->meterBar->fields;
  EXPECT_STREQ(f[0].topText.c_str(), "100");
  EXPECT_STREQ(f[1].topText.c_str(), "93");
  EXPECT_STREQ(f[3].topText.c_str(), "9.2");
  EXPECT_STREQ(f[3].bottomText.c_str(), "6.5");
  EXPECT_STREQ(f[4].topText.c_str(), std::to_string(r.nodeCount).c_str());
  EXPECT_EQ(f[4].topValid, 1);

  // On the screen: x valid (dark), y invalid (grey only); the node counts
  // always dark.
  h.Run();
  EXPECT_GT(CountInRow(0, 0, kDark), 0);
  EXPECT_EQ(CountInRow(0, 0, kGrey), 0);
  EXPECT_GT(CountInRow(0, 1, kGrey), 0);
  EXPECT_EQ(CountInRow(0, 1, kDark), 0);
  EXPECT_GT(CountInRow(4, 1, kDark), 0);

  // Pointer relative to the second pair (0x40) in the first field only; a
  // null record changes nothing.
  METERINFO relative = next;
  relative.fields = 0x4F;
  window->SendMessage(kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&relative));
  EXPECT_STREQ(f[0].topText.c_str(), "-200");
  EXPECT_STREQ(f[1].topText.c_str(), "93");
  window->SendMessage(kMsgMeterInfo, 1, 0);
  EXPECT_EQ(window->meterBar->record->x, 100);

  // The visibility is stored: shown while the toolbar is open.
  window->active = 1;
  window->SendMessage(0x90000439, 0, 0);
  EXPECT_EQ(AfxGetProfileStore()->GetInt("General", "Meter_BarVisible", -1), 1);
  const char* keep = std::getenv("VX_KEEP_SCREENSHOT");
  if (keep) h.screen->Screenshot(keep);
}

TEST_F(GlyphBarsTest, TheLocalBarShowsZoomStepsAndSendsAPickedMaster) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->localBar, nullptr);
  window->ShowLocalBar(true, false);
  h.Run();
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_NE(manager->FindToolbarObject(IDD_TOOLBAR_LOCAL, 0, nullptr), nullptr);
  DGEDIT* bar = window->localBar;
  // Code 1 selects the step and sends nothing back; a one-master bar has no
  // masters pop-up, and codes 3 and 4 change nothing.
  const int32_t level = window->zoomLevel;
  bar->SendMessage(kMsgLocalBarValue, 1, 7);
  ASSERT_NE(bar->ZoomPopup(), nullptr);
  EXPECT_EQ(bar->ZoomPopup()->GetCurSel(), 7);
  EXPECT_EQ(window->zoomLevel, level);
  EXPECT_EQ(bar->MastersPopup(), nullptr);
  EXPECT_EQ(bar->SendMessage(kMsgLocalBarValue, 4, 1), 0);
  // Return does not close the bar.
  bar->OnOK();
  bar->OnCancel();
  EXPECT_NE(bar->ZoomPopup(), nullptr);
  // The zoom a person picks becomes the window's step.
  bar->ZoomPopup()->SetCurSel(9);
  bar->OnZoomChanged();
  EXPECT_EQ(window->zoomLevel, 9);

  // The font gains a master: toolbar 211 takes 210's place.
  FONT* font = window->GetFont();
  if (!font->design) font->design = new MMDESIGN;
  const int32_t sideBefore = manager->FindToolbarObject(IDD_TOOLBAR_LOCAL, 0, nullptr)->GetDockSide();
  font->design->masterCount = 2;
  frame->SendMessage(kMsgFontChanged, 0, 0);
  window->SendMessage(kMsgFontChanged, 0, 0);
  h.Run();
  EXPECT_EQ(manager->FindToolbarObject(IDD_TOOLBAR_LOCAL, 0, nullptr), nullptr);
  CToolbarObject* mm = manager->FindToolbarObject(IDD_TOOLBAR_LOCAL_MM, 0, nullptr);
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mm->GetDockSide(), sideBefore);
  CComboBox* masters = bar->MastersPopup();
  ASSERT_NE(masters, nullptr);
  EXPECT_EQ(masters->GetCount(), 2);
  // Disabled while the window was made, the pop-up opens for the masters.
  EXPECT_TRUE(masters->IsWindowEnabled());
  if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT")) h.screen->Screenshot(keep);

  // Master 1: the window hears (3, 1), then the main frame (1, 1).
  LoggingHost logger;
  bar->owner = &logger;
  masters->SetCurSel(1);
  bar->OnMasterChanged();
  EXPECT_EQ(gBarLog, (std::vector<std::string>{"window 3 1", "main 1 1"}));
  // Code 3 with 0x100 disables the pop-up: only the low byte counts.
  bar->SendMessage(kMsgLocalBarValue, 3, 0x100);
  EXPECT_FALSE(masters->IsWindowEnabled());
  bar->SendMessage(kMsgLocalBarValue, 3, 1);
  EXPECT_TRUE(masters->IsWindowEnabled());
  bar->owner = window;
  font->design->masterCount = 1;
}

}  // namespace

namespace {

// The marks' rows over hand-made glyphs.
TEST(GlyphMarksTest, EachMarkFollowsItsGlyphsState) {
  EXPECT_EQ(MarkRowsOf(nullptr).trueType + MarkRowsOf(nullptr).hints + MarkRowsOf(nullptr).mask, 0);
  std::unique_ptr<GLYPH> g(RectGlyph("a", 0, 0, 100, 100));
  GlyphMarkRows rows = MarkRowsOf(g.get());
  EXPECT_EQ(rows.trueType, 0);
  EXPECT_EQ(rows.hints, 0);
  EXPECT_EQ(rows.mask, 0);

  // Instruction bytes without TrueType data; with it.
  g->instructions = static_cast<uint8_t*>(std::malloc(2));
  g->instructions[0] = 0xB0;
  g->instructions[1] = 0x01;
  g->instructionLength = 2;
  EXPECT_EQ(MarkRowsOf(g.get()).trueType, 22);
  g->ttdata = new GLYPHTTDATA;
  EXPECT_EQ(MarkRowsOf(g.get()).trueType, 11);

  // Hints: the conflict flag before the replacement flag; no hints, no mark.
  g->flags |= GLYPH::gfHintReplace;
  EXPECT_EQ(MarkRowsOf(g.get()).hints, 0);
  g->hints = new GLYPHHINTS(1);
  SHINT stem;
  stem.position = 10;
  stem.width = 20;
  g->hints->AddHint(1, &stem);
  EXPECT_EQ(MarkRowsOf(g.get()).hints, 22);
  g->flags |= GLYPH::gfHintConflict;
  EXPECT_EQ(MarkRowsOf(g.get()).hints, 11);

  // A mask shows its state only once compared: matching, then one that
  // does not (a node more).
  g->mask = new CONTOUR(g.get(), 0, nullptr);
  EXPECT_EQ(MarkRowsOf(g.get()).mask, 0);
  g->CompareWithMask();
  EXPECT_EQ(MarkRowsOf(g.get()).mask, 22);
  NODE extra;
  NODE::Init(&extra, 1, nLINE);
  extra.SetXY(0, 0, 1, 50, 150);
  g->mask->AppendNode(&extra);
  g->CompareWithMask();
  EXPECT_EQ(MarkRowsOf(g.get()).mask, 11);
}

TEST_F(GlyphBarsTest, TheMarksStripSitsAtTheRightEndOfTheRuler) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->marks, nullptr);
  Rect ruler, marks;
  window->hRuler->GetWindowRect(&ruler);
  window->marks->GetWindowRect(&marks);
  EXPECT_EQ(marks.right, ruler.right);
  EXPECT_EQ(marks.right - marks.left, kMarksWidth);
  EXPECT_EQ(marks.top, ruler.top + 2);
  EXPECT_EQ(marks.bottom, ruler.bottom - 1);
}

}  // namespace

namespace {

TEST_F(GlyphBarsTest, ALocalBarMovedByTheManagerShowsTheWindowsZoomStepAgain) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  window->ShowLocalBar(true, false);
  h.Run();
  DGEDIT* bar = window->localBar;
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->ZoomPopup(), nullptr);
  // The bar's pop-up shows another step than the window's, as a bar made
  // anew does; the main frame told that the bar moved brings it in line.
  bar->ZoomPopup()->SetCurSel(window->zoomLevel == 3 ? 4 : 3);
  frame->SendMessage(kBarMovedNotice, IDD_TOOLBAR_LOCAL, 0);
  EXPECT_EQ(bar->ZoomPopup()->GetCurSel(), window->zoomLevel);
}

}  // namespace
