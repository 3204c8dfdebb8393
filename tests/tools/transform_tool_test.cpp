// The transform tool on NimbusSans "H" in a real glyph window, chosen by the
// window's command and driven by injected drags and keys: a corner dragged
// across the opposite one mirrors, Shift scales evenly, Command along one
// axis, a slant of a third of the em is 45 degrees, Shift rotates in
// 15-degree steps, the arrows nudge, and Escape undoes the tool's change.
#include "tools/transform_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"
#include "tools/edit_tool.h"

namespace {

constexpr uint32_t kTransformCommand = 32830;
constexpr uint16_t kKeyRight = 124, kKeyDown = 125, kKeyUp = 126, kKeyEscape = 53;

// Stands in for the Transformation panel: keeps the pages and the values
// of a running transformation the main frame passes on.
struct TransformPanelRecorder : AFXHost {
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == 0x9000041F && wParam == 2024) pages.push_back(int32_t(lParam));
    if (message == 0x9000041F && wParam == 2023) {
      const auto* v = reinterpret_cast<const double*>(lParam);
      values.push_back({v[0], v[1]});
    }
    return 0;
  }
  std::vector<int32_t> pages;
  std::vector<std::pair<double, double>> values;
};

class TransformToolTest : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    frame->AttachPanel(FMAIN::FramePanel::kTransformation, &panel);
  }
  void TearDown() override {
    frame->AttachPanel(FMAIN::FramePanel::kTransformation, nullptr);
    EditToolWindow::TearDown();
  }
  // Opens "H" with nothing to snap to and chooses the transform tool over
  // the edit tool; null when the font is missing.
  TRANSFORMTOOL* Open() {
    if (!OpenGlyph("H")) return nullptr;
    canvas->snapFlags = 0;
    canvas->viewFlags &= ~kViewGrid;
    TRANSFORMTOOL* tool = Choose();
    EXPECT_NE(tool, nullptr) << "the command makes the tool";
    return tool;
  }
  // Chooses the tool (again, after an Escape); the outline as it is now
  // becomes the source of ExpectMapped.
  TRANSFORMTOOL* Choose() {
    window->SendMessage(kMsgCommand | kTransformCommand, 0, 0);
    h.Run();
    source = Points();
    return Tool();
  }
  void Escape() {
    h.Key(kKeyEscape);
    h.Run();
  }
  TRANSFORMTOOL* Tool() const { return dynamic_cast<TRANSFORMTOOL*>(canvas->currentTool); }
  // Every point of every node of "H" (all lines), as (x, y).
  std::vector<std::pair<int, int>> Points() const {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < glyph->nodeCount; ++i) {
      const NODE* n = glyph->GetNode(i);
      for (int p = 0; p < n->PointCount(); ++p) out.push_back({n->X(p, 0, 1), n->Y(p, 0, 1)});
    }
    return out;
  }
  Point HandleAt(int i) const {
    const LONGPOINT d = Tool()->deviceHandles[i];
    return PaneGlobalPoint(canvas->GetPane(), int32_t(d.x), int32_t(d.y));
  }
  // A drag from handle `handle` to the font point (x, y).
  void DragHandle(int handle, int32_t x, int32_t y, uint32_t modifiers = 0) {
    const Point from = HandleAt(handle);
    Down(from, modifiers);
    Move(At(x, y), modifiers);
    h.Run();
    Up(At(x, y), modifiers);
    h.Run();
  }
  // One pixel in font units, the tolerance of a drag aimed at a font point.
  double Pixel() const { return 1.0 / std::abs(canvas->viewMap.scaleX); }
  // Every point moved as f says from where it was when the tool came.
  template <class F>
  void ExpectMapped(F f, double tolerance) {
    const auto now = Points();
    ASSERT_EQ(now.size(), source.size());
    for (size_t i = 0; i < now.size(); ++i) {
      const auto [x, y] = f(double(source[i].first), double(source[i].second));
      EXPECT_NEAR(now[i].first, x, tolerance) << "point " << i;
      EXPECT_NEAR(now[i].second, y, tolerance) << "point " << i;
    }
  }
  std::vector<std::pair<int, int>> source;
  TransformPanelRecorder panel;
};

TEST_F(TransformToolTest, ACornerDraggedAcrossTheOppositeOneMirrors) {
  TRANSFORMTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindTransform);
  EXPECT_EQ(tool->wholeGlyph, 1) << "nothing selected: the whole outline";
  const LONGPOINT top = tool->handles[0], bottom = tool->handles[2];
  const int32_t w = int32_t(bottom.x - top.x), ht = int32_t(top.y - bottom.y);
  // Bottom right dragged to the mirror image of itself about the top left.
  DragHandle(2, int32_t(top.x) - w, int32_t(top.y) + ht);
  ASSERT_EQ(Tool(), tool);
  EXPECT_NEAR(tool->factors[0], -1.0, 2 * Pixel() / w);
  EXPECT_NEAR(tool->factors[1], -1.0, 2 * Pixel() / ht);
  // The panel shows the scale page and the factors.
  EXPECT_EQ(panel.pages, std::vector<int32_t>{2});
  ASSERT_FALSE(panel.values.empty());
  EXPECT_EQ(panel.values.back(), std::pair(tool->factors[0], tool->factors[1]));
  ExpectMapped([&](double x, double y) { return std::pair(2.0 * top.x - x, 2.0 * top.y - y); }, 3 * Pixel());
  // The release stands the box upright around the mirrored outline.
  EXPECT_EQ(tool->dragKind, -1);
  EXPECT_LE(tool->handles[3].x, tool->handles[1].x);
  EXPECT_NEAR(double(tool->handles[3].x), double(top.x - w), 3 * Pixel());
  EXPECT_NEAR(double(tool->handles[3].y), double(top.y), 3 * Pixel());
  EXPECT_EQ(UndoSteps(), 1);
}

// Each step of a drag redraws the outline's old and new area and the box:
// the picture is the one a full redraw gives, for a scale, a rotation and
// the centre moved alone.
TEST_F(TransformToolTest, ADragStepRedrawnInPartShowsWhatAFullRedrawShows) {
  if (!Open()) GTEST_SKIP() << "no NimbusSans";
  for (int handle : {2, 5, 6}) {
    SCOPED_TRACE(handle);
    const Point from = HandleAt(handle);
    Down(from);
    for (int step = 1; step <= 3; ++step) {
      Move(Point{int16_t(from.v + 9 * step), int16_t(from.h - 6 * step)});
      EXPECT_EQ(PixelsBesideAFullRedraw(), 0) << "step " << step;
    }
    Up(Point{int16_t(from.v + 27), int16_t(from.h - 18)});
    EXPECT_EQ(PixelsBesideAFullRedraw(), 0);
  }
}

TEST_F(TransformToolTest, ShiftScalesEvenlyAndCommandAlongOneAxis) {
  if (!Open()) GTEST_SKIP() << "no NimbusSans";
  Escape();
  struct Case {
    uint32_t modifiers;
    double sx, sy;  // where the corner is aimed, as factors
    double ex, ey;  // the factors expected
  };
  for (const Case c : {Case{kModShift, 1.5, 1.2, 1.5, 1.5}, Case{kModShift, -0.6, 1.3, -1.3, 1.3},
                       Case{kModCommand, 1.5, 1.1, 1.5, 1.0}, Case{kModCommand, 1.05, 0.4, 1.0, 0.4},
                       Case{kModShift | kModCommand, 2.2, 1.6, 2.0, 2.0}}) {
    TRANSFORMTOOL* tool = Choose();
    ASSERT_NE(tool, nullptr);
    const LONGPOINT pivot = tool->handles[0], corner = tool->handles[2];
    const double gx = double(corner.x - pivot.x), gy = double(corner.y - pivot.y);
    DragHandle(2, int32_t(std::lround(pivot.x + gx * c.sx)), int32_t(std::lround(pivot.y + gy * c.sy)), c.modifiers);
    EXPECT_NEAR(tool->factors[0], c.ex, 0.02) << c.modifiers << " " << c.sx;
    EXPECT_NEAR(tool->factors[1], c.ey, 0.02) << c.modifiers << " " << c.sy;
    const double fx = tool->factors[0], fy = tool->factors[1];
    ExpectMapped(
        [&](double x, double y) { return std::pair(pivot.x + (x - pivot.x) * fx, pivot.y + (y - pivot.y) * fy); }, 1.0);
    Escape();
  }
}

TEST_F(TransformToolTest, ASlantOfAThirdOfTheEmIsFortyFiveDegrees) {
  TRANSFORMTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const LONGPOINT top = tool->handles[4], centre = tool->handles[6];
  // NimbusSans has 1000 units to the em.
  DragHandle(4, int32_t(top.x) + 333, int32_t(top.y));
  EXPECT_NEAR(std::atan(tool->turn[0]) * 180.0 / M_PI, 45.0, 0.3);
  EXPECT_EQ(tool->turn[1], 0.0);
  EXPECT_EQ(panel.pages, std::vector<int32_t>{3});
  ASSERT_FALSE(panel.values.empty());
  EXPECT_NEAR(panel.values.back().first, 45.0, 0.3) << "the panel shows the angle";
  const double k = tool->turn[0];
  ExpectMapped([&](double x, double y) { return std::pair(x + (y - centre.y) * k, y); }, 1.0);
}

TEST_F(TransformToolTest, ShiftRotatesInFifteenDegreeSteps) {
  if (!Open()) GTEST_SKIP() << "no NimbusSans";
  Escape();
  struct Case {
    int handle;    // the right middle, or with Command the top middle
    double aimed;  // degrees from the arm
    uint32_t modifiers;
    double expected;
  };
  for (const Case k : {Case{5, 40.0, 0, 40.0}, Case{5, 40.0, kModShift, 45.0}, Case{5, -97.0, kModShift, -90.0},
                       Case{5, 8.0, kModShift, 15.0}, Case{4, 50.0, kModCommand | kModShift, 45.0}}) {
    TRANSFORMTOOL* tool = Choose();
    ASSERT_NE(tool, nullptr);
    const LONGPOINT c = tool->handles[6], arm = tool->handles[k.handle];
    const double a = std::atan2(double(arm.y - c.y), double(arm.x - c.x)) + k.aimed * M_PI / 180.0;
    // The distance from the centre does not matter.
    const double reach = std::hypot(double(arm.x - c.x), double(arm.y - c.y)) * (0.6 + std::abs(k.aimed) / 200.0);
    DragHandle(k.handle, int32_t(std::lround(c.x + reach * std::cos(a))),
               int32_t(std::lround(c.y + reach * std::sin(a))), k.modifiers);
    EXPECT_EQ(tool->armHandle, k.handle);
    const double angle = std::atan2(tool->turn[0], tool->turn[1]) * 180.0 / M_PI;
    EXPECT_NEAR(angle, k.expected, k.modifiers ? 0.3 : 1.0) << k.aimed;
    const double s = tool->turn[0], co = tool->turn[1];
    const LONGPOINT centre = tool->handles[6];
    ExpectMapped(
        [&](double x, double y) {
          return std::pair(centre.x + (x - centre.x) * co - (y - centre.y) * s,
                           centre.y + (y - centre.y) * co + (x - centre.x) * s);
        },
        1.0);
    Escape();
    EXPECT_EQ(Points(), source) << "Escape restores the outline";
  }
}

TEST_F(TransformToolTest, ASelectionAloneTurnsAboutTheCentreItWasGiven) {
  if (!Open()) GTEST_SKIP() << "no NimbusSans";
  Escape();
  // The left stem's nodes (left of the middle of the "H").
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  const int middle = (box.left + box.right) / 2;
  std::vector<bool> selected;
  for (int i = 0; i < glyph->nodeCount; ++i) {
    NODE* n = glyph->GetNode(i);
    selected.push_back(n->X(0, 0, 1) < middle);
    if (selected.back()) n->header |= nSELECTED;
  }
  TRANSFORMTOOL* tool = Choose();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->wholeGlyph, 0);
  EXPECT_LT(tool->handles[1].x, middle) << "the box holds the selection alone";
  // Moving the centre changes nothing and records nothing.
  const int32_t cx = int32_t(tool->handles[1].x) + 100, cy = int32_t(tool->handles[3].y);
  DragHandle(6, cx, cy);
  EXPECT_EQ(Points(), source);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_NEAR(double(tool->handles[6].x), cx, Pixel() + 1);
  // A quarter turn about it moves the selected nodes only.
  const LONGPOINT c = tool->handles[6], arm = tool->handles[5];
  const double r = std::hypot(double(arm.x - c.x), double(arm.y - c.y));
  const double a0 = std::atan2(double(arm.y - c.y), double(arm.x - c.x)) + M_PI / 2;
  DragHandle(5, int32_t(std::lround(c.x + r * std::cos(a0))), int32_t(std::lround(c.y + r * std::sin(a0))), kModShift);
  EXPECT_NEAR(std::atan2(tool->turn[0], tool->turn[1]) * 180.0 / M_PI, 90.0, 0.3);
  const auto now = Points();
  for (size_t i = 0; i < now.size(); ++i) {
    if (!selected[i]) {
      EXPECT_EQ(now[i], source[i]) << "unselected node " << i;
      continue;
    }
    EXPECT_NEAR(now[i].first, c.x - (source[i].second - c.y), 1.0) << i;
    EXPECT_NEAR(now[i].second, c.y + (source[i].first - c.x), 1.0) << i;
  }
}

TEST_F(TransformToolTest, ArrowsMoveOneShiftTenOrAHundredUnits) {
  if (!Open()) GTEST_SKIP() << "no NimbusSans";
  struct Case {
    uint16_t key;
    uint32_t modifiers;
    int dx, dy;
  };
  int tx = 0, ty = 0;
  const int shift10 = AfxGetOptionsOrDefaults().Shift10;
  for (const Case c :
       {Case{kKeyRight, 0, 1, 0}, Case{kKeyUp, kModShift, 0, shift10}, Case{kKeyDown, kModCommand, 0, -100}}) {
    h.Key(c.key, c.modifiers);
    h.Run();
    tx += c.dx;
    ty += c.dy;
    ExpectMapped([&](double x, double y) { return std::pair(x + tx, y + ty); }, 0.0);
  }
  EXPECT_EQ(UndoSteps(), 1) << "the tool's changes are one step";
}

TEST_F(TransformToolTest, TheToolFollowsTheWindowToAnotherGlyph) {
  TRANSFORMTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  h.Key(kKeyRight);
  h.Run();
  GLYPH* letterH = glyph;
  const auto nudgedH = Points();
  int index = -1;
  ASSERT_TRUE(window->GetFont()->FindGlyphByName("O", &index, 0));
  window->SelectGlyph(index);
  h.Run();
  ASSERT_EQ(Tool(), tool) << "the tool stays";
  glyph = canvas->glyph;
  ASSERT_NE(glyph, letterH);
  source = Points();
  h.Key(kKeyUp, kModShift);
  h.Run();
  const int shift10 = AfxGetOptionsOrDefaults().Shift10;
  ExpectMapped([&](double x, double y) { return std::pair(x, y + shift10); }, 0.0);
  // Escape takes back the change of "O" alone.
  Escape();
  EXPECT_EQ(Points(), source);
  glyph = letterH;
  EXPECT_EQ(Points(), nudgedH);
}

TEST_F(TransformToolTest, EscapeUndoesTheToolsChangeAndOnlyThat) {
  TRANSFORMTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  // A nudge kept by Return.
  h.Key(kKeyRight);
  h.Run();
  h.Key(36);
  h.Run();
  ASSERT_EQ(Tool(), nullptr);
  EXPECT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool), nullptr);
  const auto nudged = Points();
  // A fresh tool's Escape without a change leaves the nudge.
  ASSERT_NE(Choose(), nullptr);
  Escape();
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_EQ(Points(), nudged);
  // Escape after a drag and a nudge takes both back.
  tool = Choose();
  ASSERT_NE(tool, nullptr);
  DragHandle(2, int32_t(tool->handles[2].x) + 150, int32_t(tool->handles[2].y) - 80);
  h.Key(kKeyUp);
  h.Run();
  ASSERT_NE(Points(), nudged);
  Escape();
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool), nullptr);
  EXPECT_EQ(Points(), nudged);
}

}  // namespace
