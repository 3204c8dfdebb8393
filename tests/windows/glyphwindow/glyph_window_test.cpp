// The glyph window over the program's main frame: DejaVu Sans's "g"
// opened from its cell by a double click and drawn (outline and metric
// colours sampled on the screen), the zoom table and the zoom limits, the
// view, snap and lock words with their stored bits, the tool framework's
// helpers (autoscroll steps, angle constraint, point limits, the parent
// chain) on a real canvas, and the hand tool under the space bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "controls/buttons/control_wrappers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/settings/options.h"
#include "framework/toolbar_services.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "platform/qd/region.h"
#include "platform/text_encoding.h"
#include "support/app_harness.h"
#include "support/glyph_window_frame.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "tools/erase_tools.h"
#include "tools/view_tools.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/note_dialog.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyph_strip_commands.h"
#include "windows/glyphwindow/glyphs_bar.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/glyphwindow/primitive_dialogs.h"
#include "windows/glyphwindow/tool.h"

namespace fs = std::filesystem;

namespace {

class GlyphWindow : public GlyphWindowTestWith<FMAIN> {
 protected:
  FCHART* OpenDejaVu() {
    if (frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    h.Run();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) return f;
    return nullptr;
  }
  FGEDIT* GlyphWindowShown() {
    FGEDIT* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) found = g;
    return found;
  }
  // Opens "g" of DejaVu Sans by a double click on its cell.
  FGEDIT* OpenG() { return DoubleClickGlyphCell(OpenDejaVu(), "g"); }
  Point CanvasGlobal(CEditWnd* canvas, int32_t h, int32_t v) { return PaneGlobalPoint(canvas->GetPane(), h, v); }
  // "g" of DejaVu Sans with the glyph strip shown, captions off.
  FGEDIT* OpenGWithStrip() {
    OPTIONS* o = AfxGetOptions();
    if (!o) return nullptr;
    o->ChartStyle &= ~1;
    FGEDIT* window = OpenG();
    if (!window) return nullptr;
    window->SendMessage(kMsgCommand | 33527, 0, 0);
    h.Run();
    return window->strip && window->strip->IsWindowVisible() ? window : nullptr;
  }
  // Whether the window's command is enabled (and checked, when asked).
  bool CommandState(FGEDIT* window, uint32_t id, bool* checked = nullptr) {
    bool on = false, marked = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(id, &on, &marked, &mark, text);
    window->SendMessage(kMsgCommandState | id, 0, reinterpret_cast<LPARAM>(&ui));
    if (checked) *checked = mark != 0;
    return on;
  }
};

// A click inside a component's fill takes the component, unless the
// Preferences keep that to a click on its contour.
TEST_F(GlyphWindow, AComponentIsHitInsideItsFillUnlessOnlyItsContourCounts) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = DoubleClickGlyphCell(OpenDejaVu(), "Aacute");
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  ASSERT_TRUE(canvas->glyph->components && canvas->glyph->components->count == 2);
  // Inside the acute, away from its contour: the middle of its box.
  std::unique_ptr<GLYPH> acute(canvas->glyph->components->data[1].GetTransformedGlyph(canvas->font->glyphs));
  ASSERT_TRUE(acute);
  __RECT<short> box;
  acute->GetBoundingBox(0, &box);
  const uint32_t middle = PackCanvasPoint(canvas->viewMap.ToDeviceX((box.left + box.right) / 2),
                                          canvas->viewMap.ToDeviceY((box.top + box.bottom) / 2));
  ASSERT_TRUE(canvas->currentTool);
  for (const int32_t byOutline : {0, 1}) {
    AfxGetOptions()->EditComponentsByOutline = byOutline;
    EXPECT_EQ(canvas->currentTool->HitComponent(middle), byOutline ? -1 : 1) << byOutline;
  }
  AfxGetOptions()->EditComponentsByOutline = 0;
}

// "Hide the glyph windows of the other fonts": a font's window in front
// hides the glyph windows of the other fonts; its own stay, and without
// the setting every window stays.
TEST_F(GlyphWindow, WithAutoHideTheOtherFontsGlyphWindowsHide) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  const fs::path copy = h.dir.path() / "Copy.ttf";
  fs::copy_file(kDejaVuSansFile, copy);
  FGEDIT* first = OpenG();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(frame->OpenDocument(copy.c_str(), 1, -1), 1);
  h.Run();
  FCHART* otherChart = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* f = dynamic_cast<FCHART*>(w); f && f->GetFont() == TheFontList().GetFont(1)) otherChart = f;
  ASSERT_NE(otherChart, nullptr);
  for (const bool autoHide : {false, true}) {
    SCOPED_TRACE(autoHide);
    AfxGetOptions()->ChartAutoHide = autoHide ? 1 : 0;
    first->ShowWindow(5);
    first->ActivateFrame();
    h.Run();
    otherChart->ActivateFrame();
    h.Run();
    EXPECT_EQ(first->IsWindowVisible(), !autoHide);
    first->ShowWindow(5);
    first->ActivateFrame();
    h.Run();
    EXPECT_TRUE(first->IsWindowVisible());
  }
}

TEST_F(GlyphWindow, DoubleClickOnGOfDejaVuSansShowsTheGlyphWithItsMetrics) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->SendMessage(kMsgQueryWindowKind), 1971);
  CEditWnd* canvas = window->canvas;
  ASSERT_TRUE(canvas->HasGlyph());
  EXPECT_STREQ(canvas->glyph->name, "g");
  EXPECT_NE(std::string(window->GetWindowText().c_str()).find("g"), std::string::npos);
  h.Run();
  const char* keep = std::getenv("VX_KEEP_SCREENSHOT");
  const fs::path png = keep ? fs::path(keep) : h.dir.path() / "glyph_g.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  EXPECT_GT(fs::file_size(png), 1000u);

  // The outline and the metric lines take the colours of the settings:
  // blue and green here, so that neither can be a default or a grey.
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  ASSERT_NE(GetStockObjects(), nullptr);
  o->ColorOutline = OPTIONCOLOR::FromARGB(0xFF0000FFu);
  o->ColorMetrics = OPTIONCOLOR::FromARGB(0xFF00A000u);
  GetStockObjects()->RebuildColourPens(*o);
  const GLYPH* g = canvas->glyph;
  auto device = [&](int i) {
    const NODE* n = g->GetNode(i);
    const LONGPOINT d = canvas->viewMap.ToDeviceXY(n->X(0, 0, g->layers), n->Y(0, 0, g->layers));
    return CanvasGlobal(canvas, int32_t(d.x), int32_t(d.y));
  };
  auto channel = [](uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); };
  auto blue = [&](uint32_t p) { return channel(p, 0) > 200 && channel(p, 16) < 110 && channel(p, 8) < 110; };
  auto green = [&](uint32_t p) { return channel(p, 8) > 100 && channel(p, 16) < 90 && channel(p, 0) < 90; };
  auto redraw = [&](uint32_t view) {
    canvas->viewFlags = view;
    canvas->Invalidate();
    h.Run();
  };
  // The 7 x 7 pixels a node's marker covers.
  auto box = [&](Point p) {
    std::vector<uint32_t> pixels;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) pixels.push_back(h.PixelAt(p.h + dx, p.v + dy));
    return pixels;
  };
  int middle = g->GetNodeCount() / 2;
  while (middle < g->GetNodeCount() && g->GetNode(middle)->Type() == nOFF) ++middle;
  ASSERT_LT(middle, g->GetNodeCount());
  const uint32_t shown = canvas->viewFlags;
  redraw(shown & ~kViewNodes);
  std::vector<uint32_t> bare[2];
  int i = 0;
  for (int node : {0, middle}) {
    const Point p = device(node);
    bool outline = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) outline = outline || blue(h.PixelAt(p.h + dx, p.v + dy));
    EXPECT_TRUE(outline) << "node " << node;
    bare[i++] = box(p);
  }
  // The node marks: a square of dark pixels around each node that is not
  // there without them.
  redraw(shown | kViewNodes);
  i = 0;
  for (int node : {0, middle}) {
    const std::vector<uint32_t> marked = box(device(node));
    int changed = 0;
    for (size_t k = 0; k < marked.size(); ++k) changed += marked[k] != bare[i][k] && channel(marked[k], 16) < 100;
    EXPECT_GE(changed, 8) << "node " << node;
    ++i;
  }

  // The baseline left of the glyph and the advance line above it are drawn
  // in the metric colour; the canvas between them stays white.
  Rect client;
  canvas->GetClientRect(&client);
  const int32_t baseline = canvas->viewMap.ToDeviceY(0), advance = canvas->viewMap.ToDeviceX(g->metrics[0][0]);
  int onBaseline = 0, onAdvance = 0;
  for (int k = 0; k < 30; ++k) {
    const Point b = CanvasGlobal(canvas, client.left + 5 + k, baseline);
    onBaseline += green(h.PixelAt(b.h, b.v)) ? 1 : 0;
    const Point a = CanvasGlobal(canvas, advance, client.top + 5 + k);
    onAdvance += green(h.PixelAt(a.h, a.v)) ? 1 : 0;
  }
  EXPECT_GE(onBaseline, 10);
  EXPECT_GE(onAdvance, 10);
  const Point above = CanvasGlobal(canvas, client.left + 5, baseline - 20);
  EXPECT_EQ(h.PixelAt(above.h, above.v), 0xFFFFFFFFu);

  // The ideographic em box (a frame one em wide with a circle) belongs to
  // its own setting: a Latin glyph is drawn without it.
  const int32_t em = window->GetFont()->UnitsPerEm();
  const int32_t boxRight = canvas->viewMap.ToDeviceX(em), boxMiddle = canvas->viewMap.ToDeviceY(em * 38 / 100);
  auto emBoxPixels = [&] {
    int drawn = 0;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Point q = CanvasGlobal(canvas, boxRight + dx, boxMiddle + dy);
        drawn += h.PixelAt(q.h, q.v) != 0xFFFFFFFFu ? 1 : 0;
      }
    return drawn;
  };
  redraw(shown);
  EXPECT_EQ(emBoxPixels(), 0);
  o->PaintJapanese = 1;
  redraw(shown);
  EXPECT_GE(emBoxPixels(), 10);
  o->PaintJapanese = 0;
}

TEST_F(GlyphWindow, ZoomCommandsSetLevelLabelAndMark) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  struct Case {
    int32_t level;
    const char* label;
  };
  const Case cases[] = {{2, "6.25%"}, {7, "100%"}, {10, "400%"}, {11, "1:4"}, {13, "1:1"}, {15, "4:1"}};
  for (const Case& c : cases) {
    const uint32_t command = ZoomStepAt(c.level).command;
    window->SendMessage(kMsgCommand | command, 0, 0);
    EXPECT_EQ(window->zoomLevel, c.level);
    EXPECT_EQ(ZoomLabel(c.level), c.label);
    bool enabled = false, marked = false;
    uint16_t mark = 0;
    CCmdUI ui(command, &enabled, &marked, &mark, nullptr);
    window->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(&ui));
    EXPECT_TRUE(enabled);
    EXPECT_NE(mark, 0) << c.label;
  }
  // A fixed scale of 1:1 is one pixel a unit.
  window->SendMessage(kMsgCommand | ZoomStepAt(13).command, 0, 0);
  EXPECT_DOUBLE_EQ(std::abs(window->canvas->viewMap.scaleX), 1.0);
  for (int32_t level = 0; level < kZoomLevels; ++level) EXPECT_EQ(ZoomLevelOfCommand(ZoomStepAt(level).command), level);
}

TEST_F(GlyphWindow, WheelZoomKeepsThePointAndStopsAtTheLimits) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  const Point centre = CanvasGlobal(canvas, 200, 150);
  const LONGPOINT before = canvas->viewMap.ToFontXY(200, 150);
  // Ctrl and the wheel, as the screen gives them, zoom in about the pointer.
  const double scale = canvas->viewMap.scaleX;
  const int32_t index = canvas->glyphIndex;
  vx::display::InputEvent wheel = MouseInput(vx::display::InputEvent::kWheel, centre.h, centre.v, 0, kToolCommandKey);
  wheel.wheelY = 1;
  h.Push(wheel);
  h.Run();
  EXPECT_GT(canvas->viewMap.scaleX, scale);
  EXPECT_EQ(canvas->glyphIndex, index);
  // The font point under the pointer stays there (within the rounding).
  EXPECT_NEAR(canvas->viewMap.ToDeviceX(int32_t(before.x)), 200, 1);
  EXPECT_NEAR(canvas->viewMap.ToDeviceY(int32_t(before.y)), 150, 1);
  for (int i = 0; i < 60; ++i) canvas->OnMouseWheel(kToolCommandKey, 1, centre);
  EXPECT_GE(canvas->viewMap.scaleX, kMaxZoomScale);
  EXPECT_LT(canvas->viewMap.scaleX, kMaxZoomScale / 0.75);
  for (int i = 0; i < 80; ++i) canvas->OnMouseWheel(kToolCommandKey, -1, centre);
  EXPECT_LT(canvas->viewMap.scaleX, kMinZoomScale);
  EXPECT_GE(canvas->viewMap.scaleX, kMinZoomScale * 0.75);
  // Alt and the wheel step through the glyphs.
  canvas->OnMouseWheel(kToolOptionKey, -1, centre);
  EXPECT_EQ(canvas->glyphIndex, index + 1);
  canvas->OnMouseWheel(kToolOptionKey, 1, centre);
  EXPECT_EQ(canvas->glyphIndex, index);
  // Past the last glyph there is nothing to step to.
  const int32_t last = canvas->font->GlyphCount() - 1;
  window->SelectGlyph(last);
  window->SendMessage(kMsgCommand | ID_AB_NEXT, 0, 0);
  EXPECT_EQ(canvas->glyphIndex, last);
  EXPECT_EQ(canvas->glyph, canvas->font->GetGlyph(last));
}

TEST_F(GlyphWindow, FlagWordsAreStoredWithoutToolStatesAndReadMasked) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->PaintStyleEx = int32_t(0x30943811u | 0x200u | 0x01000000u);
  o->SnapStyleEx = int32_t(0x7FFF);
  o->LockStyleEx = int32_t(0xFFFF);
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  EXPECT_EQ(canvas->viewFlags, 0x30943811u);
  EXPECT_EQ(canvas->snapFlags, 0x3FFu);
  EXPECT_EQ(canvas->lockFlags, 0x7F7u);
  struct Case {
    uint32_t command;
    int32_t word;
    uint32_t bit;
  };
  // Lock and snap bits differ for the same element.
  const Case cases[] = {{33402, 2, 0x10},  {33409, 2, 0x400}, {33418, 1, 0x100}, {33411, 2, 0x100},
                        {33551, 1, 0x200}, {33406, 2, 0x200}, {33421, 1, 0x80},  {32855, 0, 0x80000}};
  for (const Case& c : cases) {
    const FlagCommand* f = FindFlagCommand(c.command);
    ASSERT_NE(f, nullptr) << c.command;
    EXPECT_EQ(f->word, c.word);
    EXPECT_EQ(f->bit, c.bit);
    const uint32_t* word = c.word == 0 ? &canvas->viewFlags : c.word == 1 ? &canvas->snapFlags : &canvas->lockFlags;
    const uint32_t was = *word;
    window->SendMessage(kMsgCommand | c.command, 0, 0);
    EXPECT_EQ(*word, was ^ c.bit) << c.command;
  }
  // A tool's states never reach the stored view word.
  canvas->viewFlags |= 0x200u | 0x01000000u;
  window->SendMessage(kMsgCommand | 32859, 0, 0);
  EXPECT_EQ(uint32_t(o->PaintStyleEx) & 0x01000200u, 0u);
  // A second window opens with the last words.
  const uint32_t view = canvas->viewFlags & kStoredViewBits, snap = canvas->snapFlags, lock = canvas->lockFlags;
  frame->SendMessage(kMsgOpenNewGlyphWindow, canvas->glyphIndex, window->fontNumber);
  h.Run();
  FGEDIT* second = GlyphWindowShown();
  ASSERT_NE(second, window);
  EXPECT_EQ(second->canvas->viewFlags, view);
  EXPECT_EQ(second->canvas->snapFlags, snap);
  EXPECT_EQ(second->canvas->lockFlags, lock);
}

TEST_F(GlyphWindow, ToolHelpersFollowTheirTables) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  TOOL* tool = canvas->currentTool;
  ASSERT_NE(tool, nullptr);
  Rect r;
  canvas->GetClientRect(&r);
  tool->StartTimer();
  struct Scroll {
    int32_t h, v;
    bool scrolls;
    int32_t dx, dy;
  };
  const Scroll scrolls[] = {
      {r.right + 3, 50, true, -8, 0},                                  // the minimum step
      {r.right + 40, 50, true, -20, 0},                                // half the overshoot
      {r.left - 17, 50, true, 8, 0},                                   // half of 17 truncated, even
      {50, r.bottom + 9, true, 0, -8},                                 // downward
      {r.left - 30, r.top - 30, true, 14, 14}, {50, 50, false, 0, 0},  // inside: nothing
  };
  for (const Scroll& s : scrolls) {
    const int32_t x = canvas->viewMap.originX, y = canvas->viewMap.originY;
    EXPECT_EQ(tool->AutoScroll(PackCanvasPoint(s.h, s.v), false, false), s.scrolls) << s.h << "," << s.v;
    EXPECT_EQ(canvas->viewMap.originX - x, s.dx) << s.h << "," << s.v;
    EXPECT_EQ(canvas->viewMap.originY - y, s.dy) << s.h << "," << s.v;
  }
  tool->StopTimer();
  EXPECT_EQ(tool->scrolled, 0);
  EXPECT_EQ(canvas->viewFlags & kViewAutoScrolling, 0u);

  // One pixel a unit: three pixels are three units.
  window->SendMessage(kMsgCommand | ZoomStepAt(13).command, 0, 0);
  struct Angle {
    int32_t x, y;
    double step;
    int32_t ax, ay;
  };
  const double pi = 3.14159265358979323846;
  const Angle angles[] = {
      {2, 2, pi / 4, 0, 0},                                    // within three pixels: the origin
      {12, 5, pi / 12, 12, 0},                                 // within fifteen: the nearer axis
      {4, 13, pi / 4, 0, 13},      {100, 90, pi / 4, 95, 95},  // the diagonal, exactly
      {100, 20, pi / 2, 100, 0},                               // right angles: an axis
      {100, 30, pi / 12, 101, 27},                             // 75 degrees from the y axis
  };
  for (const Angle& a : angles) {
    const uint32_t p = tool->SnapAngle(PackShortPoint(0, 0), PackShortPoint(a.x, a.y), a.step);
    EXPECT_EQ(PackedX(p), a.ax) << a.x << "," << a.y;
    EXPECT_EQ(PackedY(p), a.ay) << a.x << "," << a.y;
  }

  // Points beyond +-10000 units come back to the limit; others stay.
  canvas->viewMap.scaleX = 0.01;
  canvas->viewMap.scaleY = -0.01;
  canvas->viewMap.originX = 0;
  canvas->viewMap.originY = 0;
  uint32_t inside = PackCanvasPoint(50, 60);
  tool->ClampPoint(&inside);
  EXPECT_EQ(inside, PackCanvasPoint(50, 60));
  uint32_t far = PackCanvasPoint(150, -160);
  tool->ClampPoint(&far);
  EXPECT_EQ(CanvasH(far), 100);
  EXPECT_EQ(CanvasV(far), -100);
}

TEST_F(GlyphWindow, SubToolsHandTheCanvasBackToTheirParent) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  struct ModeTool : TOOL {
    using TOOL::TOOL;
    void GetModeState(uint32_t, bool* enabled, bool* checked) override { *enabled = *checked = true; }
  };
  TOOL* top = new ModeTool(canvas, nullptr);
  canvas->DestroyTools();
  canvas->SetCurrentTool(top);
  top->cursorId = 140;
  TOOL* sub = new TOOL(canvas, top);
  canvas->SetCurrentTool(sub);
  bool enabled = false, checked = false;
  sub->GetModeState(40010, &enabled, &checked);
  EXPECT_TRUE(enabled && checked);
  sub->Finish();
  EXPECT_EQ(canvas->currentTool, top);
  top->Finish();
  EXPECT_EQ(canvas->currentTool, nullptr);
  enabled = checked = true;
  TOOL bare(canvas, nullptr);
  bare.GetModeState(40010, &enabled, &checked);
  EXPECT_FALSE(enabled || checked);
}

// Weights the Vectors panel gives reach the active glyph window's tool
// through the main frame.
TEST_F(GlyphWindow, TheCurrentToolHearsNewWeights) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  struct WeightsTool : TOOL {
    using TOOL::TOOL;
    void OnWeightVectorChanged() override { ++heard; }
    int heard = 0;
  };
  auto* tool = new WeightsTool(window->canvas, nullptr);
  window->canvas->DestroyTools();
  window->canvas->SetCurrentTool(tool);
  WEIGHTVECTOR weights(1);
  frame->SendMessage(kMsgWeightsChanged, 2, reinterpret_cast<LPARAM>(&weights));
  EXPECT_EQ(tool->heard, 1);
}

TEST_F(GlyphWindow, SpaceAndPressStartTheHandToolAndBringThePreviousToolBack) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  TOOL* previous = canvas->currentTool;
  const Point start = CanvasGlobal(canvas, 200, 200);
  vx::display::InputEvent space;
  space.kind = vx::display::InputEvent::kKeyDown;
  space.keyCode = 49;
  h.Push(space);
  h.Mouse(vx::display::InputEvent::kMouseDown, start.h, start.v);
  h.Run();
  auto* hand = dynamic_cast<HANDTOOL*>(canvas->currentTool);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->parent, previous);
  const int32_t x = canvas->viewMap.originX, y = canvas->viewMap.originY;
  // One pixel does not scroll; five scroll by four, in two-pixel steps.
  h.Mouse(vx::display::InputEvent::kMouseMove, start.h + 1, start.v);
  h.Run();
  EXPECT_EQ(canvas->viewMap.originX, x);
  h.Mouse(vx::display::InputEvent::kMouseMove, start.h + 5, start.v - 3);
  h.Run();
  EXPECT_EQ(canvas->viewMap.originX - x, 4);
  EXPECT_EQ(canvas->viewMap.originY - y, -2);
  h.Mouse(vx::display::InputEvent::kMouseUp, start.h + 5, start.v - 3);
  space.kind = vx::display::InputEvent::kKeyUp;
  h.Push(space);
  h.Run();
  EXPECT_EQ(canvas->currentTool, previous);
}

// The zoom tool: a click zooms in about the point, an Option-click out, a
// dragged rectangle fills the canvas; each hands the canvas back. The
// temporary one of Command and space ends when Command is let go mid-drag,
// zooming nothing.
TEST_F(GlyphWindow, TheZoomToolZoomsByClickOptionClickAndRectangle) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  TOOL* previous = canvas->currentTool;
  using vx::display::InputEvent;
  const Point p = CanvasGlobal(canvas, 200, 150);

  window->SetZoomLevel(ZoomLevelOfCommand(ID_ZOOM_100));
  h.Run();
  ASSERT_EQ(window->zoomLabel, "100%");
  window->StartZoomTool();
  ASSERT_EQ(canvas->GetToolKind(), kToolKindZoom);
  double scale = canvas->viewMap.scaleX;
  const LONGPOINT under = canvas->viewMap.ToFontXY(200, 150);
  h.Click(p.h, p.v);
  h.Run();
  EXPECT_GT(canvas->viewMap.scaleX, scale * 1.1) << "in";
  // The zoom field shows the scale no step has as its percentage (a click
  // zooms by 1 / 0.75).
  EXPECT_EQ(window->zoomLabel, "133%");
  EXPECT_NEAR(canvas->viewMap.ToDeviceX(int32_t(under.x)), 200, 2);
  EXPECT_NEAR(canvas->viewMap.ToDeviceY(int32_t(under.y)), 150, 2);
  EXPECT_EQ(canvas->currentTool, previous);

  window->StartZoomTool();
  scale = canvas->viewMap.scaleX;
  h.Mouse(InputEvent::kMouseDown, p.h, p.v, 1, 0x800);
  h.Mouse(InputEvent::kMouseUp, p.h, p.v, 1, 0x800);
  h.Run();
  EXPECT_LT(canvas->viewMap.scaleX, scale / 1.1) << "out";
  EXPECT_EQ(canvas->currentTool, previous);

  // A rectangle 80 pixels wide: its centre comes to the canvas's centre,
  // and it fills the canvas's width or height.
  window->StartZoomTool();
  scale = canvas->viewMap.scaleX;
  const LONGPOINT a = canvas->viewMap.ToFontXY(160, 120), b = canvas->viewMap.ToFontXY(240, 180);
  const Point q = CanvasGlobal(canvas, 240, 180), r0 = CanvasGlobal(canvas, 160, 120);
  h.Mouse(InputEvent::kMouseDown, r0.h, r0.v);
  h.Mouse(InputEvent::kMouseMove, (r0.h + q.h) / 2, (r0.v + q.v) / 2);
  h.Mouse(InputEvent::kMouseMove, q.h, q.v);
  h.Mouse(InputEvent::kMouseUp, q.h, q.v);
  h.Run();
  Rect client;
  canvas->GetClientRect(&client);
  const double fill = std::min((client.right - client.left) / 80.0, (client.bottom - client.top) / 60.0);
  EXPECT_NEAR(canvas->viewMap.scaleX / scale, fill, fill * 0.05);
  EXPECT_NEAR(canvas->viewMap.ToDeviceX(int32_t((a.x + b.x) / 2)), (client.left + client.right) / 2, 3);
  EXPECT_NEAR(canvas->viewMap.ToDeviceY(int32_t((a.y + b.y) / 2)), (client.top + client.bottom) / 2, 3);
  EXPECT_EQ(canvas->currentTool, previous);

  // Space, then Command: a temporary zoom tool over the current one.
  InputEvent space;
  space.kind = InputEvent::kKeyDown;
  space.keyCode = 49;
  h.Push(space);
  h.Modifiers(0x200);
  h.Modifiers(0);
  h.Modifiers(0x100);
  h.Run();
  ASSERT_EQ(canvas->GetToolKind(), kToolKindZoom);
  EXPECT_NE(canvas->currentTool, previous);
  scale = canvas->viewMap.scaleX;
  const int32_t x = canvas->viewMap.originX;
  h.Mouse(InputEvent::kMouseDown, r0.h, r0.v, 1, 0x100);
  h.Mouse(InputEvent::kMouseMove, q.h, q.v, 1, 0x100);
  h.Run();
  h.Modifiers(0);  // Command let go mid-drag
  h.Run();
  EXPECT_NE(canvas->GetToolKind(), kToolKindZoom);
  h.Mouse(InputEvent::kMouseUp, q.h, q.v);
  space.kind = InputEvent::kKeyUp;
  h.Push(space);
  h.Run();
  EXPECT_EQ(canvas->viewMap.scaleX, scale);
  EXPECT_EQ(canvas->viewMap.originX, x);
}

TEST_F(GlyphWindow, UndoAndRedoRestoreTheShownGlyphInPlace) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  GLYPH* g = canvas->glyph;
  const int32_t index = canvas->glyphIndex;
  const int16_t width = g->metrics[0][0];
  auto enabled = [&](uint32_t command) {
    bool on = false, marked = false;
    uint16_t mark = 0;
    CCmdUI ui(command, &on, &marked, &mark, nullptr);
    window->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(&ui));
    return on;
  };
  // Nothing recorded: undo is off, and run anyway it beeps once.
  EXPECT_FALSE(enabled(ID_EDIT_UNDO));
  int32_t beeps = SysBeepCount();
  window->SendMessage(kMsgCommand | ID_EDIT_UNDO, 0, 0);
  EXPECT_EQ(SysBeepCount(), beeps + 1);

  // A step a tool tags for its own state ends the tool over the main one,
  // on undo and on redo; the glyph keeps its address.
  TOOL* main = canvas->currentTool;
  ASSERT_NE(main, nullptr);
  GLYPHCHANGE::Begin(window->GetFont(), index, kUndoStepEndsTool);
  g->metrics[0][0] = int16_t(width + 100);
  EXPECT_TRUE(enabled(ID_EDIT_UNDO));
  canvas->SetCurrentTool(new TOOL(canvas, main));
  window->SendMessage(kMsgCommand | ID_EDIT_UNDO, 0, 0);
  EXPECT_EQ(canvas->glyph, g);
  EXPECT_EQ(window->GetFont()->GetGlyph(index), g);
  EXPECT_EQ(g->metrics[0][0], width);
  EXPECT_EQ(canvas->currentTool, main);
  EXPECT_TRUE(enabled(ID_EDIT_REDO));
  canvas->SetCurrentTool(new TOOL(canvas, main));
  window->SendMessage(kMsgCommand | ID_EDIT_REDO, 0, 0);
  EXPECT_EQ(g->metrics[0][0], width + 100);
  EXPECT_EQ(canvas->currentTool, main);

  // A plain step keeps the tool. The main frame relays a tool's Escape
  // (0x900003FE) to the active glyph window, which undoes the step.
  window->GetFont()->undo->Clear();
  GLYPHCHANGE::Begin(window->GetFont(), index, kUndoPlain);
  g->metrics[0][0] = int16_t(width + 200);
  TOOL* over = new TOOL(canvas, main);
  canvas->SetCurrentTool(over);
  frame->SendMessage(kMsgRevertToolEdit, 0, 0);
  EXPECT_EQ(g->metrics[0][0], width + 100);
  EXPECT_EQ(canvas->currentTool, over);
  // Nothing left to undo: one beep, nothing changed.
  EXPECT_EQ(window->CanUndoGlyph(), 0);
  beeps = SysBeepCount();
  window->UndoGlyph();
  EXPECT_EQ(SysBeepCount(), beeps + 1);
  EXPECT_EQ(g->metrics[0][0], width + 100);
}

TEST_F(GlyphWindow, TheStripSwitchesGlyphsByTypingClickingAndDoubleClicking) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  FONT* font = window->GetFont();
  window->SendMessage(kMsgCommand | 33527, 0, 0);
  h.Run();
  CGlyphsBar* strip = window->strip;
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->IsWindowVisible());
  EXPECT_EQ(strip->count, font->lastCell + 1);
  EXPECT_EQ(strip->selected, window->GetGlyphIndex());
  auto indexOf = [&](const char* name) {
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    return index;
  };
  // "A", then "Ag" within a second: the last glyph whose name starts so.
  strip->TypeText("A");
  EXPECT_EQ(canvas->glyphIndex, indexOf("A"));
  EXPECT_EQ(strip->selected, window->GetGlyphIndex());
  strip->TypeText("g");
  EXPECT_EQ(strip->typeBuffer, "Ag");
  EXPECT_EQ(canvas->glyphIndex, indexOf("Agrave"));
  // No name starts with "Agq": the last character alone.
  strip->TypeText("q");
  EXPECT_EQ(canvas->glyphIndex, indexOf("q"));

  // A click on another visible cell switches the canvas to its glyph.
  const int32_t target = strip->firstVisible + 2 == strip->selected ? strip->firstVisible + 3 : strip->firstVisible + 2;
  ASSERT_LT(target, strip->firstVisible + strip->visibleCount);
  ASSERT_GE(font->CellToGlyphIndex(target), 0);
  Rect r;
  strip->CellRect(target, &r);
  const Point p = PaneGlobalPoint(strip->GetPane(), r.left + 5, r.top + 5);
  h.Click(p.h, p.v);
  h.Run();
  EXPECT_EQ(strip->selected, target);
  EXPECT_EQ(canvas->glyphIndex, font->CellToGlyphIndex(target));
  const fs::path png = h.dir.path() / "glyph_strip.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_STRIP_SCREENSHOT"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

  // Stepping goes by cells and passes over empty ones.
  int32_t before = -1;
  for (int32_t c = 1; c + 1 < strip->count && before < 0; ++c)
    if (font->CellToGlyphIndex(c) >= 0 && font->CellToGlyphIndex(c + 1) < 0) before = c;
  ASSERT_GE(before, 0);
  int32_t after = before + 1;
  while (after < strip->count && font->CellToGlyphIndex(after) < 0) ++after;
  ASSERT_LT(after, strip->count);
  window->GoToCell(before);
  window->SendMessage(kMsgCommand | ID_AB_NEXT, 0, 0);
  EXPECT_EQ(strip->selected, after);
  EXPECT_EQ(canvas->glyphIndex, font->CellToGlyphIndex(after));
  window->SendMessage(kMsgCommand | ID_AB_PREV, 0, 0);
  EXPECT_EQ(strip->selected, before);

  // A double click on an empty cell creates its glyph and shows it.
  int32_t empty = -1;
  for (int32_t c = 0; c < strip->count && empty < 0; ++c)
    if (font->CellToGlyphIndex(c) < 0) empty = c;
  ASSERT_GE(empty, 0);
  const int32_t glyphs = font->GlyphCount();
  strip->selected = empty;
  strip->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(font->GlyphCount(), glyphs + 1);
  EXPECT_GE(font->CellToGlyphIndex(empty), 0);
  EXPECT_EQ(canvas->glyphIndex, font->CellToGlyphIndex(empty));
  // With Command an empty cell stays empty.
  int32_t another = -1;
  for (int32_t c = empty + 1; c < strip->count && another < 0; ++c)
    if (font->CellToGlyphIndex(c) < 0) another = c;
  if (another >= 0) {
    strip->selected = another;
    strip->SendMessage(WM_LBUTTONDBLCLK, 0x100, 0);
    EXPECT_EQ(font->GlyphCount(), glyphs + 1);
  }
}

// The strip's context menu and its commands: captions on (the first item,
// chosen from the menu a context click opens), the caption modes enabled
// and marked only with captions, the marks, and the strip's glyph in a new
// window; a context click on a note marker shows the note instead.
TEST_F(GlyphWindow, TheStripsContextMenuSetsCaptionsMarksAndOpensItsGlyph) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  FGEDIT* window = OpenGWithStrip();
  ASSERT_NE(window, nullptr);
  CGlyphsBar* strip = window->strip;
  auto state = [&](uint32_t id, bool* checked) { return CommandState(window, id, checked); };
  bool checked = true;
  EXPECT_FALSE(strip->CaptionsShown());
  EXPECT_FALSE(state(ID_GLYPHBAR_HEX, &checked)) << "caption modes need captions";
  const int32_t plainHeight = strip->cellHeight;
  Rect r;
  strip->CellRect(strip->firstVisible, &r);
  const Point p = PaneGlobalPoint(strip->GetPane(), r.left + 2, r.bottom - 3);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2);
  h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2);
  h.Key(0x7D);
  h.Key(0x24);
  h.Run();
  EXPECT_TRUE(strip->CaptionsShown()) << "the menu's first item shows the captions";
  EXPECT_GT(strip->cellHeight, plainHeight);
  Rect stripRect;
  strip->GetClientRect(&stripRect);
  EXPECT_EQ(stripRect.bottom - stripRect.top, strip->cellHeight) << "the window makes room for the captions";
  EXPECT_TRUE(state(ID_GLYPHBAR_SHOWCAPTION, &checked));
  EXPECT_TRUE(checked);

  struct Mode {
    uint32_t id;
    int32_t mode;
  };
  for (const Mode m : {Mode{ID_GLYPHBAR_UNICODE, 1}, Mode{ID_GLYPHBAR_WIDTH, 3}, Mode{ID_GLYPHBAR_HEX, 7},
                       Mode{ID_GLYPHBAR_ANSI, 9}, Mode{ID_GLYPHBAR_NAME, 0}}) {
    window->SendMessage(kMsgCommand | m.id, 0, 0);
    EXPECT_EQ(strip->captionMode, m.mode);
    EXPECT_TRUE(state(m.id, &checked));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(state(ID_GLYPHBAR_INDEX, &checked));
    EXPECT_FALSE(checked);
  }
  window->SendMessage(kMsgCommand | ID_GLYPHBAR_HEX, 0, 0);
  h.Run();
  const fs::path png = h.dir.path() / "glyph_strip_captions.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_STRIP_CAPTIONS_SCREENSHOT"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

  const bool marks = strip->MarksShown();
  window->SendMessage(kMsgCommand | ID_GLYPHBAR_SHOWADDITIONALMARKS, 0, 0);
  EXPECT_NE(strip->MarksShown(), marks);
  // A settings refresh keeps the captions the command chose.
  window->SendMessage(kMsgRefreshAll, 0, 0);
  EXPECT_TRUE(strip->CaptionsShown());

  // The strip's glyph in a second window.
  FONT* font = window->GetFont();
  int32_t aCell = -1;
  for (int32_t c = 0; c < strip->count && aCell < 0; ++c) {
    const GLYPH* g = font->GetGlyphAtCell(c);
    if (g && g->name && std::strcmp(g->name, "a") == 0) aCell = c;
  }
  ASSERT_GE(aCell, 0);
  strip->selected = aCell;
  EXPECT_TRUE(state(ID_GLYPHBAR_OPENNEWWINDOW, &checked));
  window->SendMessage(kMsgCommand | ID_GLYPHBAR_OPENNEWWINDOW, 0, 0);
  h.Run();
  int shown = 0;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* g = dynamic_cast<FGEDIT*>(w); g && g->canvas->HasGlyph() && std::strcmp(g->canvas->glyph->name, "a") == 0)
      ++shown;
  EXPECT_EQ(shown, 1);

  // A note marker answers the hit test only with notes shown.
  GLYPH* a = font->GetGlyphAtCell(aCell);
  a->SetNote("check the bowl");
  strip->EnsureVisible(aCell);
  strip->CellRect(aCell, &r);
  const Point marker{int16_t(r.top + 4), int16_t(r.right - 5)};
  o->ChartShowNotes = 0;
  EXPECT_EQ(strip->NoteHitTest(marker), -1);
  o->ChartShowNotes = 1;
  EXPECT_EQ(strip->NoteHitTest(marker), font->CellToGlyphIndex(aCell));
  EXPECT_EQ(strip->NoteHitTest(Point{int16_t(r.top + 4), int16_t(r.left + 3)}), -1);
  o->ChartShowNotes = 0;
}

// The strip's note command edits the note of its current cell's glyph (off
// for an empty cell), and a note from the strip opens under its cell's
// marker, not where dialogs open.
TEST_F(GlyphWindow, TheStripsNotesOpenAtTheirCellAndItsNoteCommandEditsTheCurrentOne) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenGWithStrip();
  ASSERT_NE(window, nullptr);
  CGlyphsBar* strip = window->strip;
  ASSERT_FALSE(strip->CaptionsShown());
  auto enabled = [&](uint32_t id) { return CommandState(window, id); };
  FONT* font = window->GetFont();
  int32_t aCell = -1, emptyCell = -1;
  for (int32_t c = 0; c < strip->count && (aCell < 0 || emptyCell < 0); ++c) {
    const GLYPH* g = font->GetGlyphAtCell(c);
    if (g && g->name && std::strcmp(g->name, "a") == 0) aCell = c;
    if (!g && emptyCell < 0) emptyCell = c;
  }
  ASSERT_GE(aCell, 0);
  if (emptyCell >= 0) {
    strip->selected = emptyCell;
    EXPECT_FALSE(enabled(ID_FONT_ADDNOTE)) << "an empty cell has no note";
  }
  strip->selected = aCell;
  strip->EnsureVisible(aCell);
  h.Run();
  EXPECT_TRUE(enabled(ID_FONT_ADDNOTE));

  Rect noteRect{};
  ModalAnswers answers(h);
  answers.Answer("strip_note.png", {36}, "open bowl", 0.2, [&] {
    ASSERT_FALSE(AfxOpenDialogs().empty());
    AfxOpenDialogs().back()->GetWindowRect(&noteRect);
  });
  font->SetModified(0);
  window->SendMessage(kMsgCommand | ID_FONT_ADDNOTE, 0, 0);
  h.Run();
  const GLYPH* a = font->GetGlyphAtCell(aCell);
  ASSERT_NE(a->note, nullptr);
  EXPECT_STREQ(a->note, "open bowl");
  EXPECT_TRUE(font->modified);
  Rect r;
  strip->CellRect(aCell, &r);
  const Point wanted = PaneGlobalPoint(strip->GetPane(), r.left + 1, r.top + 11);
  Rect screen;
  AfxGetMainScreenRect(&screen);
  const Point at = NotePlaceOnScreen(
      wanted, Point{int16_t(noteRect.bottom - noteRect.top), int16_t(noteRect.right - noteRect.left)}, screen);
  EXPECT_EQ(noteRect.left, at.h);
  EXPECT_EQ(noteRect.top, at.v);
}

// The font's vertical metric lines and the alignment zones are drawn across
// the canvas each under its own view flag.
TEST_F(GlyphWindow, VerticalMetricLinesAndZonesFollowTheirViewFlags) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  FONT* font = window->GetFont();
  // One zone from 1400 to 1480 units, well above the glyph.
  font->info.blue_values_num = 2;
  font->masters.masters[0].blue_values[0] = 1400;
  font->masters.masters[0].blue_values[1] = 1480;
  Rect client;
  canvas->GetClientRect(&client);
  auto inked = [&](int32_t fontY, uint32_t view) {
    canvas->viewFlags = view;
    canvas->Invalidate();
    h.Run();
    const int32_t y = canvas->viewMap.ToDeviceY(fontY);
    int n = 0;
    for (int k = 0; k < 30; ++k) {
      const Point q = CanvasGlobal(canvas, client.left + 5 + k, y);
      n += h.PixelAt(q.h, q.v) != 0xFFFFFFFFu ? 1 : 0;
    }
    return n;
  };
  const uint32_t bare = canvas->viewFlags & ~uint32_t(kViewVMetrics | kViewZones);
  const fs::path png = h.dir.path() / "glyph_vmetrics.png";
  inked(1440, bare | kViewZones | kViewVMetrics);
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_VMETRICS_SCREENSHOT"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
  const int32_t xHeight = GetMetricLine(*font, 0, 4);
  ASSERT_GT(xHeight, 0);
  EXPECT_EQ(inked(xHeight, bare), 0);
  // A dotted line: every other pixel.
  EXPECT_GE(inked(xHeight, bare | kViewVMetrics), 10) << "the x-height line";
  EXPECT_EQ(inked(1440, bare), 0);
  EXPECT_GE(inked(1440, bare | kViewZones), 20) << "inside the zone's band";
}

TEST(ByteList, TypedTextKeepsWholeCharactersAndKeysStayInRange) {
  CByteList list;
  // Two-byte characters up to 62 bytes; a further one would cut the
  // limit, and so would a three-byte one: both are left out.
  for (int i = 0; i < 40; ++i) list.TypeText("\u00e9");
  EXPECT_EQ(list.typeBuffer.size(), 62u);
  list.TypeText("\u20ac");
  EXPECT_EQ(list.typeBuffer.size(), 62u);
  list.TypeText("x");
  EXPECT_EQ(list.typeBuffer.size(), 63u);
  std::u32string decoded;
  EXPECT_TRUE(vx::DecodeUtf8(list.typeBuffer, decoded));
  EXPECT_EQ(decoded.size(), 32u);

  // The selection stays within the cells; SetCount(0) leaves 0 and 0.
  list.SetCount(10);
  list.visibleCount = 4;
  list.Select(9);
  list.OnKeyDown(124, 0);
  EXPECT_EQ(list.selected, 9);
  list.OnKeyDown(123, 0x100);
  EXPECT_EQ(list.selected, 7);
  list.OnKeyDown(115, 0);
  EXPECT_EQ(list.selected, 0);
  EXPECT_EQ(list.firstVisible, 0);
  list.OnKeyDown(119, 0);
  EXPECT_EQ(list.firstVisible, 6);
  list.SetCount(0);
  EXPECT_EQ(list.selected, 0);
  EXPECT_EQ(list.firstVisible, 0);
  // A dragged cell answers the drop target's questions.
  list.dragPress.item = 3;
  list.selected = 3;
  EXPECT_EQ(list.QueryDropAction(6, 0), 1);
  EXPECT_EQ(list.QueryDropAction(2, 17), 3);
  EXPECT_EQ(list.QueryDropAction(5, 3), 1);
  EXPECT_EQ(list.QueryDropAction(5, 2), 0);
  EXPECT_EQ(list.QueryDropAction(9, 0), 0);
}

TEST_F(GlyphWindow, ScrollBarsFollowTheViewAndStopAtTheirEnds) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  ASSERT_NE(window->hBar, nullptr);
  // The positions are the font coordinates at the canvas's left and top.
  EXPECT_NEAR(window->hBar->GetScrollPos(), -canvas->viewMap.originX / canvas->viewMap.scaleX, 1);
  EXPECT_NEAR(window->vBar->GetScrollPos(), canvas->viewMap.originY / canvas->viewMap.scaleY, 1);
  int32_t low = 0, high = 0;
  window->hBar->GetScrollRange(&low, &high);
  EXPECT_LT(low, 0);
  EXPECT_GE(high, canvas->glyph->metrics[0][0]);
  EXPECT_EQ(window->zoomLabel, ZoomLabel(window->zoomLevel));

  // At the start a line back changes nothing and redraws nothing; a line
  // forward moves the view by the line step.
  window->SendMessage(WM_HSCROLL, 6, 0);
  EXPECT_EQ(window->hBar->GetScrollPos(), low);
  h.Run();
  const int32_t x = canvas->viewMap.originX;
  window->SendMessage(WM_HSCROLL, 0, 0);
  EXPECT_EQ(canvas->viewMap.originX, x);
  EXPECT_EQ(window->hBar->GetScrollPos(), low);
  RgnHandle pending = NewRgn();
  GetWindowRegion(canvas->GetWindow()->GetMacWindow(), kWindowUpdateRgn, pending);
  EXPECT_TRUE(EmptyRgn(pending)) << "a line back at the start redraws nothing";
  DisposeRgn(pending);
  window->SendMessage(WM_HSCROLL, 1, 0);
  EXPECT_EQ(window->hBar->GetScrollPos(), low + window->lineStep[0]);
  EXPECT_NEAR(x - canvas->viewMap.originX, window->lineStep[0] * canvas->viewMap.scaleX, 1);
  // The bar's own thumb sends the position.
  window->SendMessage(WM_HSCROLL, WPARAM((uint32_t(uint16_t(int16_t(high))) << 16) | 4u), 0);
  EXPECT_EQ(window->hBar->GetScrollPos(), high);
  // Within a pixel's worth of units: the origin is a whole pixel.
  EXPECT_NEAR(-canvas->viewMap.originX / canvas->viewMap.scaleX, high, 1 / canvas->viewMap.scaleX);

  // The wheel pages down: the glyph moves up by a page step.
  const int32_t pos = window->vBar->GetScrollPos(), y = canvas->viewMap.originY;
  const Point centre = CanvasGlobal(canvas, 100, 100);
  canvas->OnMouseWheel(0, -1, centre);
  EXPECT_EQ(window->vBar->GetScrollPos(), pos + window->pageStep[1]);
  EXPECT_NEAR(y - canvas->viewMap.originY, window->pageStep[1] * std::abs(canvas->viewMap.scaleY), 1);

  // The zoom commands and the zoom tool set the label.
  window->SendMessage(kMsgCommand | ZoomStepAt(9).command, 0, 0);
  EXPECT_EQ(window->zoomLabel, "200%");
  // The zoom tool shows the scale it starts from as a percentage.
  window->SetZoomLevel(0);
  EXPECT_TRUE(std::regex_match(window->zoomLabel, std::regex("[0-9]+%"))) << window->zoomLabel;
}

TEST_F(GlyphWindow, TheEraserRecordsOneUndoStepPerPressAndItsCommandNeedsAMaker) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  auto state = [&](uint32_t command, bool* checked) {
    bool on = false, marked = false;
    uint16_t mark = 0;
    CCmdUI ui(command, &on, &marked, &mark, nullptr);
    window->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(&ui));
    if (checked) *checked = mark != 0;
    return on;
  };
  // Commands whose tools have no maker yet stay off; the paint tool's has one.
  EXPECT_TRUE(state(32903, nullptr));
  EXPECT_FALSE(state(32831, nullptr));
  EXPECT_TRUE(state(32848, nullptr));
  window->SendMessage(kMsgCommand | 32848, 0, 0);
  ASSERT_NE(dynamic_cast<ERASETOOL*>(canvas->currentTool), nullptr);
  bool checked = false;
  EXPECT_TRUE(state(32848, &checked));
  EXPECT_TRUE(checked);
  // One stroke over two nodes: both go, one undo step brings both back.
  GLYPH* g = canvas->glyph;
  const int32_t nodes = g->nodeCount;
  window->GetFont()->undo->Clear();
  auto device = [&](int i) {
    const NODE* n = g->GetNode(i);
    return CanvasGlobal(canvas, canvas->viewMap.ToDeviceX(n->X(0, 0, g->layers)),
                        canvas->viewMap.ToDeviceY(n->Y(0, 0, g->layers)));
  };
  const Point a = device(0), b = device(1);
  h.Mouse(vx::display::InputEvent::kMouseDown, a.h, a.v);
  h.Mouse(vx::display::InputEvent::kMouseMove, b.h, b.v);
  h.Mouse(vx::display::InputEvent::kMouseUp, b.h, b.v);
  h.Run();
  EXPECT_LT(g->nodeCount, nodes);
  EXPECT_EQ(window->CanUndoGlyph(), 1);
  window->UndoGlyph();
  EXPECT_EQ(g->nodeCount, nodes);
  EXPECT_EQ(window->CanUndoGlyph(), 0);
  // The edit command goes back to the default tool.
  window->SendMessage(kMsgCommand | 32847, 0, 0);
  EXPECT_EQ(dynamic_cast<ERASETOOL*>(canvas->currentTool), nullptr);
  EXPECT_NE(canvas->currentTool, nullptr);
}

TEST_F(GlyphWindow, PanelsStayOnTheScreenAndSnapWithinThreePixels) {
  const Rect screen = GetScreenBoundsAt(Point{100, 100});
  struct Clamp {
    int32_t x, y, cx, cy;
  };
  const Clamp clamps[] = {
      {screen.left - 40, screen.top + 10, screen.left, screen.top + 10},             // left of the screen
      {screen.left + 10, screen.bottom + 30, screen.left + 10, screen.bottom - 50},  // below the bottom
      {screen.right, screen.top - 5, screen.right - 50, screen.top},                 // past the right, above the top
      {screen.left + 20, screen.top + 30, screen.left + 20, screen.top + 30},        // inside: kept
  };
  for (const Clamp& c : clamps) {
    int32_t x = c.x, y = c.y;
    ClampPanelPosition(&x, &y);
    EXPECT_EQ(x, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(y, c.cy) << c.x << "," << c.y;
  }
  // Under another panel: 3 pixels below it snaps (and the sides follow),
  // 4 do not; the main window's right edge pulls the same way.
  const Rect area{0, 0, 600, 800};
  const std::vector<Rect> panels{Rect{100, 200, 180, 400}};
  for (int gap : {3, 4}) {
    Rect moving{int16_t(180 + gap), 202, int16_t(260 + gap), 402};
    SnapPanelRect(&moving, area, area, panels);
    EXPECT_EQ(moving.top, gap == 3 ? 180 : 184) << gap;
    EXPECT_EQ(moving.left, gap == 3 ? 200 : 202) << gap;
    EXPECT_EQ(moving.right, gap == 3 ? 400 : 402) << gap;
  }
  Rect edge{300, 700, 350, 797};
  SnapPanelRect(&edge, area, area, {});
  EXPECT_EQ(edge.right, 800);
  EXPECT_EQ(edge.left, 703);
}

TEST_F(GlyphWindow, TheToolFrameOpensWhereItWasLeftAndABadContentFailsIt) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  window->SendMessage(0x900003F2, 7, 0);
  h.Run();
  ASSERT_NE(window->toolFrame, nullptr);
  EXPECT_EQ(window->toolFrame->value, 7);
  EXPECT_TRUE(window->toolFrame->IsWindowVisible());
  // Moved, closed and opened again: it comes back at the new offset.
  Rect outer;
  window->toolFrame->GetWindowRect(&outer);
  window->toolFrame->SetWindowPos(outer.left + 30, outer.top + 20, 0, 0, 2);
  window->SendMessage(0x900003F3, 0, 0);
  EXPECT_EQ(window->toolFrame, nullptr);
  const int16_t vertical = window->toolFrameOffset[0], horizontal = window->toolFrameOffset[1];
  window->SendMessage(0x900003F2, 8, 0);
  ASSERT_NE(window->toolFrame, nullptr);
  Rect again;
  window->toolFrame->GetWindowRect(&again);
  EXPECT_EQ(again.left, outer.left + 30);
  EXPECT_EQ(again.top, outer.top + 20);
  EXPECT_EQ(window->toolFrameOffset[0], vertical);
  EXPECT_EQ(window->toolFrameOffset[1], horizontal);
  window->SendMessage(0x90000426, 0, 0);
  EXPECT_FALSE(window->toolFrame->IsWindowVisible());
  window->SendMessage(0x900003F3, 0, 0);

  // A content layout that cannot be loaded: no frame.
  auto* frame = new CTTFrame;
  frame->content = new AFXDialog(0, frame);
  frame->contentResource = 31999;
  EXPECT_EQ(frame->Create("x", 0x80C80100u, Rect{100, 100, 160, 220}, AfxGetMainWnd()), 0);
  h.Run();
}

// A panel frame starts a content made from its layout once, and hands it
// the main frame's panel commands.
TEST_F(GlyphWindow, APanelFrameStartsItsContentAndPassesItPanelCommands) {
  struct Content : AFXDialog {
    using AFXDialog::AFXDialog;
    int OnInitDialog() override {
      ++starts;
      return AFXDialog::OnInitDialog();
    }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message != kMsgPanelCommand) return AFXDialog::WindowProc(message, wParam, lParam);
      commands.push_back({int32_t(wParam), int32_t(lParam)});
      return 1;
    }
    int starts = 0;
    std::vector<std::pair<int32_t, int32_t>> commands;
  };
  auto* frame = new CTTFrame;
  auto* content = new Content(0, frame);
  frame->content = content;
  frame->contentResource = kPrimToolPanelLayout;
  ASSERT_EQ(frame->Create("x", 0x80C80100u, Rect{100, 100, 160, 220}, AfxGetMainWnd()), 1);
  h.Run();
  EXPECT_EQ(content->starts, 1);
  EXPECT_EQ(frame->SendMessage(kMsgPanelCommand, 2015, 7), 1);
  EXPECT_EQ(content->commands, (std::vector<std::pair<int32_t, int32_t>>{{2015, 7}}));
  frame->DestroyWindow();
  h.Run();
}

TEST_F(GlyphWindow, ADroppedFileIsReadWholeOrRefused) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  const int32_t nodes = canvas->glyph->nodeCount;
  // An EPS file in folders deep enough that its path passes 2,048 bytes.
  fs::path folder = h.dir.path();
  while (folder.string().size() < 2100) folder /= std::string(200, 'd');
  fs::create_directories(folder);
  const fs::path eps = folder / "square.eps";
  std::ofstream(eps) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndProlog\n"
                        "0 0 m 100 0 l 100 100 l 0 100 l h f\n%%Trailer\n";
  ASSERT_GT(eps.string().size(), 2048u);
  std::vector<AFXFileFlavor> files(1);
  files[0].path = eps.string();
  EXPECT_EQ(canvas->SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&files)), 1);
  EXPECT_EQ(canvas->glyph->nodeCount, nodes + 4);
  // A path the system could not open is refused, the glyph untouched.
  files[0].path = std::string(PATH_MAX + 10, 'x');
  EXPECT_EQ(canvas->SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&files)), 0);
  EXPECT_EQ(canvas->glyph->nodeCount, nodes + 4);
  // The drop is one undo step.
  window->UndoGlyph();
  EXPECT_EQ(canvas->glyph->nodeCount, nodes);
}

TEST_F(GlyphWindow, RubberBandsHandTheirRectangleToTheToolBeneath) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  // A tool beneath that keeps what it is told.
  struct Owner : TOOL {
    using TOOL::TOOL;
    int32_t code = 0;
    Rect rect{0, 0, 0, 0};
    int32_t OnChildReport(int32_t c, const void* data) override {
      code = c;
      rect = *static_cast<const Rect*>(data);
      return 1;
    }
  };
  canvas->DestroyTools();
  auto* owner = new Owner(canvas, nullptr);
  canvas->SetCurrentTool(owner);
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->EditShowNodesSelection = 1;
  struct Case {
    ToolMakerKind kind;
    int32_t code;
  };
  for (const Case& c : {Case{ToolMakerKind::kSelect, 1}, Case{ToolMakerKind::kEraseRect, 202}}) {
    canvas->viewFlags &= ~kViewNodes;
    const uint32_t view = canvas->viewFlags;
    TOOL* band = MakeTool(c.kind, canvas, owner, 1, PackCanvasPoint(100, 120));
    ASSERT_NE(band, nullptr);
    canvas->SetCurrentTool(band);
    if (c.code == 1) {
      EXPECT_TRUE(canvas->viewFlags & kViewNodes) << "nodes show while choosing";
    }
    band->OnMouseMove(kToolLeftButton, PackCanvasPoint(180, 200));
    band->OnLButtonUp(0, PackCanvasPoint(180, 200));
    // The band finished: the owner is current again and has the rectangle
    // (within the rounding of font units).
    EXPECT_EQ(canvas->currentTool, owner);
    EXPECT_EQ(owner->code, c.code);
    EXPECT_NEAR(owner->rect.left, 100, 1);
    EXPECT_NEAR(owner->rect.top, 120, 1);
    EXPECT_NEAR(owner->rect.right, 180, 1);
    EXPECT_NEAR(owner->rect.bottom, 200, 1);
    EXPECT_EQ(canvas->viewFlags, view);
  }
}

TEST_F(GlyphWindow, TheEraserFramesItsRectangleWholeBelowTheStripAndPanel) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  // The strip above the canvas moves it away from the window's corner.
  window->SendMessage(kMsgCommand | 33527, 0, 0);
  window->SendMessage(kMsgCommand | 32848, 0, 0);
  window->SendMessage(0x900003F2, 7, reinterpret_cast<LPARAM>("Tool panel"));
  h.Run();
  ASSERT_TRUE(window->strip->IsWindowVisible());
  const Point a = CanvasGlobal(canvas, 380, 60), b = CanvasGlobal(canvas, 500, 260);
  h.Push(MouseInput(vx::display::InputEvent::kMouseDown, a.h, a.v, 1, 0x100));
  h.Push(MouseInput(vx::display::InputEvent::kMouseMove, b.h, b.v, 1, 0x100));
  h.Run();
  auto* eraser = dynamic_cast<ERASETOOL*>(canvas->currentTool);
  ASSERT_NE(eraser, nullptr);
  EXPECT_TRUE(eraser->active && eraser->rectangleMode);
  const fs::path png = h.dir.path() / "eraser_rectangle.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_ERASER_SCREENSHOT"))
    fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
  // The whole frame is drawn: its bottom edge too, a strip's height below
  // where a port rectangle taken for a client one would end the redraw.
  const Rect band = [&] {
    const VIEWMAP& m = canvas->viewMap;
    return Rect{int16_t(m.ToDeviceY(eraser->rect[3])), int16_t(m.ToDeviceX(eraser->rect[0])),
                int16_t(m.ToDeviceY(eraser->rect[1])), int16_t(m.ToDeviceX(eraser->rect[2]))};
  }();
  int dark = 0;
  for (int x = band.left + 10; x < band.right - 10; x += 5) {
    const Point p = CanvasGlobal(canvas, x, band.bottom);
    dark += (h.PixelAt(p.h, p.v) & 0xFF) < 100 ? 1 : 0;
  }
  EXPECT_GE(dark, (band.right - band.left - 20) / 5 - 1);
  h.Push(MouseInput(vx::display::InputEvent::kMouseUp, b.h, b.v, 1, 0x100));
  h.Run();
  EXPECT_FALSE(eraser->active);
  // A change of the glyph drops its strip picture, and the strip draws it
  // anew.
  ASSERT_NE(canvas->glyph->cellPixels, nullptr);
  frame->SendMessage(kMsgGlyphEdited, WPARAM(canvas->glyphIndex), reinterpret_cast<LPARAM>(canvas));
  EXPECT_EQ(canvas->glyph->cellPixels, nullptr);
  h.Run();
  EXPECT_NE(canvas->glyph->cellPixels, nullptr);
}

TEST_F(GlyphWindow, TheWindowFollowsItsGlyphThroughDeletionsAndClosesWithIt) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = OpenG();
  ASSERT_NE(window, nullptr);
  CEditWnd* canvas = window->canvas;
  FONT* font = window->GetFont();
  const int32_t index = canvas->glyphIndex;
  ASSERT_GT(index, 4);
  const LPARAM which = reinterpret_cast<LPARAM>(font);
  // One earlier glyph deleted: the index moves, the glyph stays.
  font->DeleteGlyphs(0, 0);
  frame->SendMessage(kMsgGlyphDeleted, 0, which);
  EXPECT_EQ(canvas->glyphIndex, index - 1);
  // Another font's deletion changes nothing.
  frame->SendMessage(kMsgGlyphDeleted, 0, 0);
  EXPECT_EQ(canvas->glyphIndex, index - 1);
  // A script deleted several glyphs: the window stays on "g".
  font->DeleteGlyphs(1, 3);
  frame->SendMessage(kMsgGlyphsReordered, WPARAM(-1), which);
  h.Run();
  ASSERT_EQ(GlyphWindowShown(), window);
  EXPECT_EQ(canvas->glyphIndex, index - 4);
  EXPECT_EQ(font->GetGlyph(canvas->glyphIndex), canvas->glyph);
  EXPECT_STREQ(canvas->glyph->name, "g");
  // The shown glyph deleted: the window lets go of it at once and closes.
  const int32_t shown = canvas->glyphIndex;
  font->DeleteGlyphs(shown, shown);
  frame->SendMessage(kMsgGlyphDeleted, WPARAM(shown), which);
  EXPECT_FALSE(canvas->HasGlyph());
  h.Run();
  EXPECT_EQ(GlyphWindowShown(), nullptr);
}

TEST_F(GlyphWindow, CloseAllClosesEveryWindowOfEveryFontAndDroppedFilesStillOpen) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_NE(OpenG(), nullptr);
  // A second font with a glyph window of its own; the first tick has run.
  const fs::path second = h.dir.path() / "Second.ttf";
  fs::copy_file(kDejaVuSansFile, second);
  ASSERT_EQ(frame->OpenDocument(second.c_str(), 1, -1), 1);
  frame->OpenGlyphWindow(WPARAM(TheFontList().GetFont(1)->FindGlyphByUnicode('h')), 1);
  h.RunFor(0.6);
  ASSERT_EQ(AfxDocumentWindows().size(), 4u);

  frame->SendMessage(WM_COMMAND, ID_FILE_CLOSEALL, -1);
  h.Run();
  EXPECT_EQ(TheFontList().Count(), 0);
  EXPECT_TRUE(AfxDocumentWindows().empty());

  // A dropped file (as a recent-file item) is queued and opened by the
  // housekeeping tick, with its font window.
  vx::display::InputEvent drop;
  drop.kind = vx::display::InputEvent::kFileDrop;
  drop.text = second.string();
  h.Push(drop);
  h.RunFor(1.0);
  ASSERT_EQ(TheFontList().Count(), 1);
  ASSERT_EQ(AfxDocumentWindows().size(), 1u);
  EXPECT_NE(dynamic_cast<FCHART*>(AfxDocumentWindows()[0]), nullptr);
}

TEST_F(GlyphWindow, DocumentsOpenAtTheirOwnPlaceAndNewWindowsUseTheFrame) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  auto usesTheFrame = [&](AFXHost* w) {
    Rect r;
    w->GetWindowRect(&r);
    return r.right - r.left >= (free.right - free.left) * 2 / 3 && r.bottom - r.top >= (free.bottom - free.top) * 2 / 3;
  };
  const fs::path file = h.dir.path() / "Sans.ttf";
  fs::copy_file(kDejaVuSansFile, file);
  ASSERT_EQ(frame->OpenDocument(file.c_str(), 1, -1), 1);
  h.Run();
  ASSERT_EQ(AfxDocumentWindows().size(), 1u);
  auto* chart = dynamic_cast<FCHART*>(AfxDocumentWindows()[0]);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(usesTheFrame(chart));
  FGEDIT* glyphs = DoubleClickGlyphCell(chart, "g");
  ASSERT_NE(glyphs, nullptr);
  EXPECT_TRUE(usesTheFrame(glyphs));
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((fs::path(folder) / "new_glyph_window.png").string());

  // The document's window, moved and sized, comes back there when the
  // document opens again; a new font opens at the frame's size instead.
  const Rect own{int16_t(free.top + 40), int16_t(free.left + 60), int16_t(free.top + 340), int16_t(free.left + 560)};
  chart->MoveWindow(own);
  h.Run();
  frame->SendMessage(WM_COMMAND, ID_FILE_CLOSEALL, -1);
  h.Run();
  ASSERT_TRUE(AfxDocumentWindows().empty());
  ASSERT_EQ(frame->OpenDocument(file.c_str(), 1, -1), 1);
  h.Run();
  ASSERT_EQ(AfxDocumentWindows().size(), 1u);
  Rect back;
  AfxDocumentWindows()[0]->GetWindowRect(&back);
  EXPECT_TRUE(back.left == own.left && back.top == own.top && back.right == own.right && back.bottom == own.bottom)
      << back.left << "," << back.top << " " << back.right << "," << back.bottom;
  frame->SendMessage(WM_COMMAND, ID_FILE_NEW, -1);
  h.Run();
  ASSERT_EQ(AfxDocumentWindows().size(), 2u);
  EXPECT_TRUE(usesTheFrame(AfxDocumentWindows()[1]));
}

}  // namespace
