// The contour editing tool on real outlines: NimbusSans "O", "S", "g" and
// "H" in a glyph window, by injected mouse events. The dead zone, the
// angle constraints, smooth nodes keeping their tangents, the rubber band
// and the selection drag; each gesture one undo step that restores the
// points exactly; and the edited glyph written to a native document and a
// Type 1 font, read back by the program and by FreeType.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "formats/postscript/t1_font_import.h"
#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"
#include "support/freetype_font.h"
#include "support/outline_distance.h"
#include "support/temp_dir.h"
#include "tools/edit_tool.h"

namespace {

class EditOnNimbusSans : public EditToolWindow, public ::testing::WithParamInterface<const char*> {
 protected:
  // The device point of point p of node i.
  Point DeviceOf(int i, int p = 0) const { return AtNode(i, p); }
  enum Kind { kAnyNode, kSharpNode, kSmoothNode };
  // An on-curve node inside its contour whose marker no other point comes
  // near (8 pixels), so that a press on it grabs it and nothing else; -1
  // when none. A sharp node has no alignment bits; a smooth one lies
  // between two curves.
  int LoneNode(Kind kind, int skip = 0) const {
    for (int i = 1; i + 1 < glyph->nodeCount; ++i) {
      const NODE* n = glyph->GetNode(i);
      if (glyph->GetContourEnd(i) == i) continue;
      if (kind == kSharpNode && (n->header & nALIGNMASK) != 0) continue;
      if (kind == kSmoothNode &&
          (n->Type() != nCURVE || glyph->GetNode(i + 1)->Type() != nCURVE || (n->header & nALIGNMASK) != nSMOOTH))
        continue;
      const Point a = DeviceOf(i);
      bool alone = true;
      for (int k = 0; k < glyph->nodeCount && alone; ++k) {
        const NODE* m = glyph->GetNode(k);
        for (int p = 0; p < m->PointCount() && alone; ++p) {
          if (k == i && p == 0) continue;
          const Point b = DeviceOf(k, p);
          alone = std::abs(a.h - b.h) > 8 || std::abs(a.v - b.v) > 8;
        }
      }
      if (alone && skip-- == 0) return i;
    }
    return -1;
  }
  // Undoes every step of the test and checks the points came back.
  void UndoAllTo(const std::vector<uint32_t>& start, const char* what) {
    while (UndoSteps()) window->UndoGlyph();
    h.Run();
    glyph = canvas->glyph;
    EXPECT_EQ(AllPoints(), start) << what;
  }
};

double Degrees(uint32_t from, uint32_t to) {
  return std::atan2(PackedY(to) - PackedY(from), PackedX(to) - PackedX(from)) * 180.0 / M_PI;
}

TEST_P(EditOnNimbusSans, DragsKeepTheirConstraintsAndEachUndoRestoresThePointsExactly) {
  if (!OpenGlyph(GetParam())) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint32_t> start = AllPoints();
  const int k = LoneNode(kAnyNode);
  ASSERT_GE(k, 0);
  const uint32_t home = PointOf(k);

  // Two pixels are still a click, three a drag; one undo step.
  const Point p = DeviceOf(k);
  Down(p);
  Move(Point{int16_t(p.v - 2), int16_t(p.h + 2)});
  h.Run();
  EXPECT_EQ(PointOf(k), home);
  EXPECT_TRUE(frame->notices.empty());
  Move(Point{int16_t(p.v), int16_t(p.h + 3)});
  Up(Point{int16_t(p.v), int16_t(p.h + 3)});
  h.Run();
  EXPECT_GT(PackedX(PointOf(k)), PackedX(home));
  EXPECT_EQ(UndoSteps(), 1);
  UndoAllTo(start, "dead zone");

  // Shift: a sharp node goes from where it was on 45 degrees, with Command
  // on 90; a smooth node slides on its tangent.
  struct Case {
    uint32_t modifiers;
    double step;
  };
  const int sharp = LoneNode(kSharpNode);
  for (const Case c : {Case{kModShift, 45.0}, Case{kModShift | kModCommand, 90.0}}) {
    if (sharp < 0) break;
    const uint32_t from = PointOf(sharp);
    Drag(DeviceOf(sharp), {{5, -5}, {70, -52}}, c.modifiers);
    ASSERT_NE(PointOf(sharp), from) << c.step;
    const double a = Degrees(from, PointOf(sharp));
    EXPECT_NEAR(std::remainder(a, c.step), 0.0, 0.5) << GetParam() << " angle " << a;
    EXPECT_EQ(UndoSteps(), 1);
    UndoAllTo(start, "shift drag");
  }
  if (const int s = LoneNode(kSmoothNode); s >= 0) {
    const uint32_t from = PointOf(s), handle = PointOf(s, 2);
    Drag(DeviceOf(s), {{5, -5}, {70, -52}}, kModShift);
    ASSERT_NE(PointOf(s), from);
    const double along = Degrees(from, PointOf(s)), tangent = Degrees(handle, from);
    // The node lands on whole units, at most half a diagonal unit off its
    // tangent: a short slide may turn by more than a degree.
    const double moved = std::hypot(PackedX(PointOf(s)) - PackedX(from), PackedY(PointOf(s)) - PackedY(from));
    const double rounding = std::atan(std::sqrt(0.5) / std::max(moved, 1.0)) * 180.0 / M_PI;
    EXPECT_NEAR(std::remainder(along - tangent, 180.0), 0.0, std::max(1.0, rounding)) << GetParam() << " node " << s;
    UndoAllTo(start, "shift drag of a smooth node");
  }
  if (std::string(GetParam()) == "H") {
    EXPECT_GE(sharp, 0);
  }

  // Smooth nodes move with their handles: the tangents stay as they were.
  int smooth = 0;
  for (int skip = 0; skip < 3; ++skip) {
    const int s = LoneNode(kSmoothNode, skip);
    if (s < 0) break;
    const double kink = HandleKinkDegrees(glyph, s);
    const uint32_t was = PointOf(s);
    Drag(DeviceOf(s), {{4, -4}, {23, -17}, {37, -9}});
    EXPECT_NE(PointOf(s), was);
    EXPECT_NEAR(HandleKinkDegrees(glyph, s), kink, 0.5) << GetParam() << " node " << s;
    ++smooth;
  }
  if (std::string(GetParam()) != "H") {
    EXPECT_GT(smooth, 0);
  }
  UndoAllTo(start, "smooth drags");
}

TEST_P(EditOnNimbusSans, ARubberBandSelectsTheNodesInsideAndTheyMoveTogether) {
  if (!OpenGlyph(GetParam())) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint32_t> start = AllPoints();
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  const int16_t low = std::min(box.top, box.bottom), high = std::max(box.top, box.bottom);
  // From below the glyph's middle to right of it, half way up.
  const Point a = At((box.left + box.right) / 2, low - 100);
  const Point b = At(box.right + 100, (low + high) / 2);
  Drag(a, {{6, -6}, {b.h - a.h, b.v - a.v}});
  ASSERT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool), nullptr);
  const int left = std::min(a.h, b.h), right = std::max(a.h, b.h);
  const int top = std::min(a.v, b.v), bottom = std::max(a.v, b.v);
  int inside = 0, selectedNode = -1;
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const Point d = DeviceOf(i);
    // A node on the band's edge may fall either way.
    if (std::abs(d.h - left) <= 1 || std::abs(d.h - right) <= 1 || std::abs(d.v - top) <= 1 ||
        std::abs(d.v - bottom) <= 1)
      continue;
    const bool in = d.h > left && d.h < right && d.v > top && d.v < bottom;
    EXPECT_EQ(glyph->GetNode(i)->IsSelected(), in) << GetParam() << " node " << i;
    if (in) {
      ++inside;
      selectedNode = i;
    }
  }
  ASSERT_GT(inside, 0);
  // A drag of one selected node moves all of them by the same offset.
  std::vector<uint32_t> before;
  for (int i = 0; i < glyph->nodeCount; ++i) before.push_back(PointOf(i));
  Drag(DeviceOf(selectedNode), {{5, 5}, {24, 16}});
  const int dx = PackedX(PointOf(selectedNode)) - PackedX(before[size_t(selectedNode)]);
  const int dy = PackedY(PointOf(selectedNode)) - PackedY(before[size_t(selectedNode)]);
  EXPECT_TRUE(dx != 0 || dy != 0);
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const bool moved = PointOf(i) != before[size_t(i)];
    EXPECT_EQ(moved, glyph->GetNode(i)->IsSelected()) << "node " << i;
    if (glyph->GetNode(i)->IsSelected()) {
      EXPECT_EQ(PackedX(PointOf(i)) - PackedX(before[size_t(i)]), dx);
      EXPECT_EQ(PackedY(PointOf(i)) - PackedY(before[size_t(i)]), dy);
    }
  }
  EXPECT_EQ(UndoSteps(), 1);
  UndoAllTo(start, "selection drag");
}

// A glyph's nodes without the selection: what a file keeps.
std::vector<uint32_t> Stored(const GLYPH* g) {
  std::vector<uint32_t> out;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    out.push_back(n->header & ~nSELECTED);
    for (int p = 0; p < n->PointCount(); ++p) out.push_back(n->GetPoint(p, 0, g->layers));
  }
  return out;
}

TEST_P(EditOnNimbusSans, TheEditedGlyphSavesAndReopensEqual) {
  if (!OpenGlyph(GetParam())) GTEST_SKIP() << "no NimbusSans";
  const int k = LoneNode(kAnyNode);
  ASSERT_GE(k, 0);
  Drag(DeviceOf(k), {{5, -5}, {40, -25}});
  // Its neighbour a few units aside, by the keys.
  glyph->GetNode(k)->header |= nSELECTED;
  const uint32_t dragged = PointOf(k);
  h.Key(124, kModShift);
  h.Run();
  ASSERT_EQ(PackedX(PointOf(k)), PackedX(dragged) + 10);
  const std::vector<uint32_t> edited = Stored(glyph);
  FONT* font = window->GetFont();

  TempDir dir;
  const std::string native = (dir.path() / "edited.kzd").string();
  std::string error;
  ASSERT_EQ(SaveNativeDocument(font, native.c_str(), 0, false, &error), 1) << error;
  const int before = TheFontList().Count();
  ASSERT_EQ(frame->OpenDocument(native.c_str(), 1, -1), 1);
  h.Run();
  ASSERT_EQ(TheFontList().Count(), before + 1);
  FONT* reopened = TheFontList().GetFont(before);
  ASSERT_NE(reopened, nullptr);
  int index = -1;
  ASSERT_TRUE(reopened->FindGlyphByName(GetParam(), &index, 0));
  EXPECT_EQ(Stored(reopened->GetGlyph(index)), edited);

  // A second reader: FreeType draws the Type 1 export as the edited outline.
  const std::string t1 = (dir.path() / "edited.pfb").string();
  std::string message;
  ASSERT_TRUE(WriteType1File(font, t1.c_str(), false, 0, &message)) << message;
  FreeTypeFont ft(t1);
  ASSERT_TRUE(ft.ok());
  const int gid = ft.Index(GetParam());
  ASSERT_GE(gid, 0);
  GLYPH read;
  ASSERT_TRUE(ft.Load(gid, &read));
  // Whole units in, whole units out: the outlines agree within a unit.
  EXPECT_LT(Deviation(*glyph, read), 1.0);
  EXPECT_LT(Deviation(read, *glyph), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, EditOnNimbusSans, ::testing::Values("O", "S", "g", "H"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "g" ? std::string("g_lower") : std::string(info.param);
                         });

}  // namespace
