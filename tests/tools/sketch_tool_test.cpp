// The sketch tool in a real glyph window of NimbusSans, chosen by the
// window's draw-tool command and driven by injected clicks, drags, keys and
// commands: the outline shown as strokes at once, strokes drawn and copied
// to the outline, editing by keys and the edit commands, strokes kept
// through a native file, and damaged stroke blocks that count as none.
#include "tools/sketch_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/kzd_file.h"
#include "model/glyph/glyph_stream.h"
#include "support/edit_tool_window.h"
#include "support/outline_builder.h"
#include "toolbars/toolbar_manager.h"

namespace {

constexpr uint32_t kDrawCommand = 33291, kUndoCommand = ID_EDIT_UNDO, kRedoCommand = ID_EDIT_REDO;

constexpr uint32_t kSketchToolbarNumber = 26119;

class SketchToolTest : public EditToolWindow {
 protected:
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  ICTOOL* Tool() const { return dynamic_cast<ICTOOL*>(canvas->currentTool); }
  // The sketch tool on the named glyph, its outline replaced when `build`
  // is given; null when the font is missing.
  template <class Build>
  ICTOOL* Open(const char* name, Build build) {
    if (!OpenGlyph(name)) return nullptr;
    canvas->snapFlags = 0;
    build(*glyph);
    Command(kDrawCommand);
    frame->notices.clear();
    ICTOOL* tool = Tool();
    EXPECT_NE(tool, nullptr) << "the command makes the tool";
    return tool;
  }
  ICTOOL* OpenEmpty() {
    return Open("H", [&](GLYPH&) {
      Replace([](GLYPH&) {});
      std::free(glyph->sketch);
      glyph->sketch = nullptr;
      glyph->sketchLength = 0;
    });
  }
  void ClickAt(int32_t x, int32_t y, uint32_t modifiers = 0) {
    Down(At(x, y), modifiers);
    Up(At(x, y), modifiers);
    h.Run();
  }
  double Pixel() const { return 1.0 / std::abs(canvas->viewMap.scaleX); }
  std::vector<SKETCHVALUES> Stored() const {
    std::vector<SKETCHVALUES> v;
    UnpackSketchValues(*glyph, v);
    return v;
  }
};

TEST_F(SketchToolTest, TheDrawCommandShowsTheOutlineAsStrokesAndTogglesBack) {
  ICTOOL* tool = Open("O", [](GLYPH& g) {
    std::free(g.sketch);
    g.sketch = nullptr;
    g.sketchLength = 0;
  });
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->mainToolKind, 8);
  // Its own toolbar of modes, apart from the properties bar that shares
  // no number with it.
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_NE(manager, nullptr);
  CToolbarObject* bar = manager->FindToolbarObject(kSketchToolbarNumber, 0, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->title, "Sketch");
  EXPECT_EQ(manager->FindToolbarObject(26053, 0, nullptr), nullptr);
  ASSERT_GT(tool->points.count, 8);
  EXPECT_NE(canvas->viewFlags & kViewSketch, 0u);
  // The converted strokes are kept in the glyph, which counts as a change.
  EXPECT_EQ(Stored().size(), size_t(tool->points.count));
  EXPECT_TRUE(window->CanUndoGlyph());
  const std::filesystem::path png = h.dir.path() / "sketch.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_SKETCH_SCREENSHOT"))
    std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
  // Its own commands: the modes, and the draw command disabled.
  bool enabled = true, checked = false;
  tool->GetModeState(ID_IC_DRAW, &enabled, &checked);
  EXPECT_FALSE(enabled);
  Command(ID_IC_CURVE);
  EXPECT_EQ(SketchSettings().mode, kSketchModeCurve);
  tool->GetModeState(ID_IC_CURVE, &enabled, &checked);
  EXPECT_TRUE(checked);
  // Closing the sketch hands over to the edit tool.
  Command(ID_IC_CLOSE);
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_EQ(manager->FindToolbarObject(kSketchToolbarNumber, 0, nullptr), nullptr) << "closed with the tool";
  Command(kDrawCommand);
  ASSERT_NE(Tool(), nullptr);
  // The command again: the edit tool, with the view as it was.
  Command(kDrawCommand);
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_EQ(canvas->mainToolKind, 1);
  EXPECT_EQ(canvas->viewFlags & kViewSketch, 0u);
}

TEST_F(SketchToolTest, ClicksDrawAStrokeThatClosesAndCopiesToTheOutline) {
  ICTOOL* tool = OpenEmpty();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(tool->points.count, 0);
  Command(ID_IC_CORNER);
  ClickAt(100, 100);
  ClickAt(500, 100);
  ClickAt(500, 500);
  ASSERT_EQ(tool->points.count, 3);
  EXPECT_EQ(tool->points.data[0].flags, kSketchStart | kSketchCorner | kSketchOpen);
  // At the click, to the pixel.
  EXPECT_NEAR(tool->points.data[2].x, 500 * 16, 16 * Pixel());
  EXPECT_EQ(Stored().size(), 3u);
  // Undo takes the last point back out; redo returns it.
  Command(kUndoCommand);
  ASSERT_EQ(Tool(), tool);
  EXPECT_EQ(tool->points.count, 2);
  Command(kRedoCommand);
  ASSERT_EQ(tool->points.count, 3);
  // The last point dragged onto the first closes the stroke.
  Down(At(500, 500));
  Move(At(300, 300));
  Move(At(100, 100));
  Up(At(100, 100));
  h.Run();
  ASSERT_EQ(tool->points.count, 3);
  EXPECT_EQ(tool->points.data[0].flags & kSketchOpen, 0);
  Command(ID_IC_COPY_TO_OUTLINE);
  ASSERT_EQ(glyph->nodeCount, 3);
  EXPECT_EQ(glyph->GetNode(0)->Type(), nMOVE);
  EXPECT_EQ(glyph->GetNode(0)->header & nOPEN, 0);
  EXPECT_NEAR(PackedX(PointOf(1)), 500, 2 * Pixel());
  EXPECT_NEAR(PackedY(PointOf(1)), 100, 2 * Pixel());
  EXPECT_EQ(PointOf(2), PointOf(0)) << "closed on the first point";
  // Added once more: the contour twice.
  Command(ID_IC_ADD_TO_OUTLINE);
  EXPECT_EQ(glyph->nodeCount, 6);
}

TEST_F(SketchToolTest, KeysMoveTheSelectionAndAnnounceOncePerPress) {
  ICTOOL* tool = Open("H", [&](GLYPH&) { Replace([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); }); });
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_EQ(tool->points.count, 4);
  window->GetFont()->undo->Clear();  // the drawing's own step
  // Nothing selected: the arrows change nothing.
  h.Key(124);
  h.Run();
  EXPECT_EQ(RecordedSteps(), 0);
  Command(16);  // select all
  vx::display::InputEvent down;
  down.kind = vx::display::InputEvent::kKeyDown;
  down.keyCode = 124;
  h.Push(down);
  h.Push(down);  // a repeat
  h.Run();
  EXPECT_EQ(tool->points.data[1].x, 400 * 16 + 32);
  EXPECT_EQ(RecordedSteps(), 1);
  h.Key(126, kModShift);
  h.Run();
  EXPECT_EQ(RecordedSteps(), 1) << "the key was still held";
  vx::display::InputEvent up = down;
  up.kind = vx::display::InputEvent::kKeyUp;
  h.Push(up);
  h.Key(126, kModShift);
  h.Run();
  EXPECT_EQ(RecordedSteps(), 2);
  EXPECT_EQ(tool->points.data[1].y, 160 + 160);
  EXPECT_EQ(Stored()[1].y, 320);
  // Command with an arrow moves nothing.
  h.Key(124, kModCommand);
  h.Run();
  EXPECT_EQ(tool->points.data[1].x, 400 * 16 + 32);
}

TEST_F(SketchToolTest, DeletingPassesTheStartOnAndEmptiesTheBlock) {
  ICTOOL* tool = Open("H", [&](GLYPH&) { Replace([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); }); });
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_EQ(tool->points.count, 4);
  tool->points.data[0].selected = 1;
  Command(15);  // delete
  ASSERT_EQ(tool->points.count, 3);
  EXPECT_NE(tool->points.data[0].flags & kSketchStart, 0);
  EXPECT_EQ(tool->points.data[0].next, 1);
  EXPECT_EQ(tool->points.data[2].next, 0);
  // Copy and paste: the copy follows, selected, at the paste offset.
  tool->points.data[1].selected = 1;
  tool->points.data[2].selected = 1;
  Command(13);
  Command(14);
  ASSERT_EQ(tool->points.count, 5);
  EXPECT_EQ(tool->points.data[3].flags, kSketchStart | kSketchCorner);
  EXPECT_TRUE(tool->points.data[4].selected);
  EXPECT_FALSE(tool->points.data[1].selected);
  Command(16);
  Command(15);
  EXPECT_EQ(tool->points.count, 0);
  EXPECT_EQ(glyph->sketch, nullptr);
  EXPECT_EQ(glyph->sketchLength, 0);
}

TEST_F(SketchToolTest, ShiftDragOfAFewPixelsMovesNothing) {
  ICTOOL* tool = Open("H", [&](GLYPH&) { Replace([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); }); });
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const int32_t x = tool->points.data[2].x, y = tool->points.data[2].y;
  Drag(At(400, 400), {{2, -3}}, kModShift);
  EXPECT_EQ(tool->points.data[2].x, x);
  EXPECT_EQ(tool->points.data[2].y, y);
  // A plain drag moves the point, in sketch units of the cursor.
  Drag(At(400, 400), {{10, 0}, {30, 0}});
  EXPECT_GT(tool->points.data[2].x, x);
  EXPECT_EQ(Stored()[2].x, tool->points.data[2].x);
}

// Strokes of (x, y, flags) points, in sketch units.
struct Pt {
  int32_t x, y;
  uint16_t flags;
};
void SetStrokes(ICTOOL* tool, std::initializer_list<Pt> list) {
  tool->points.RemoveAt(0, tool->points.count);
  for (const Pt& p : list) {
    SKETCHPOINT s;
    s.x = p.x;
    s.y = p.y;
    s.flags = p.flags;
    tool->points.Append(&s, 1);
  }
  tool->Rebuild();
}
std::vector<int32_t> Xs(const ICTOOL* tool) {
  std::vector<int32_t> xs;
  for (int i = 0; i < tool->points.count; ++i) xs.push_back(tool->points.data[i].x);
  return xs;
}
std::vector<uint16_t> Flags(const ICTOOL* tool) {
  std::vector<uint16_t> f;
  for (int i = 0; i < tool->points.count; ++i) f.push_back(tool->points.data[i].flags);
  return f;
}

TEST_F(SketchToolTest, StrokesJoinOpenReverseAndTakeInsertedPoints) {
  ICTOOL* tool = OpenEmpty();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  constexpr uint16_t S = kSketchStart | kSketchCorner | kSketchOpen, C = kSketchCorner, T = kSketchTangent;
  // A stroke's start dropped on another's last point: it follows that one.
  SetStrokes(tool, {{0, 0, S}, {100, 0, C}, {200, 0, T}, {200, 0, S}, {300, 0, C}, {400, 0, C}});
  ASSERT_TRUE(tool->JoinStrokes(3, 2));
  EXPECT_EQ(Xs(tool), (std::vector<int32_t>{0, 100, 200, 300, 400}));
  EXPECT_EQ(Flags(tool), (std::vector<uint16_t>{S, C, T, C, C}));
  // Last on last: the other stroke is reversed and follows.
  SetStrokes(tool, {{0, 0, S}, {100, 0, C}, {200, 0, C}, {600, 0, S}, {400, 0, C}, {200, 0, T}});
  ASSERT_TRUE(tool->JoinStrokes(2, 5));
  EXPECT_EQ(Xs(tool), (std::vector<int32_t>{0, 100, 200, 400, 600}));
  EXPECT_EQ(Flags(tool)[2], C) << "the dragged end keeps its type";
  // One stroke's ends: it closes; an inner point joins nothing.
  EXPECT_FALSE(tool->JoinStrokes(1, 4));
  ASSERT_TRUE(tool->JoinStrokes(4, 0));
  EXPECT_EQ(Flags(tool)[0], kSketchStart | kSketchCorner);
  // Opening a closed square at its third point.
  SetStrokes(tool, {{0, 0, kSketchStart | C}, {100, 0, C}, {100, 100, T}, {0, 100, C}});
  ASSERT_TRUE(tool->OpenStroke(2));
  EXPECT_EQ(Xs(tool), (std::vector<int32_t>{100, 0, 0, 100, 100}));
  EXPECT_EQ(Flags(tool), (std::vector<uint16_t>{S, C, C, C, C}));
  EXPECT_FALSE(tool->OpenStroke(0)) << "an open stroke's start";
  // Reversing an open stroke: the last point starts it, still open.
  SetStrokes(tool, {{0, 0, S}, {100, 0, T}, {200, 0, kSketchCurve}});
  tool->ReverseStroke(1);
  EXPECT_EQ(Xs(tool), (std::vector<int32_t>{200, 100, 0}));
  EXPECT_EQ(Flags(tool), (std::vector<uint16_t>{kSketchCurve | kSketchStart | kSketchOpen, T, C}));
  // A point on the closing segment near the start becomes the new start.
  SetStrokes(tool, {{0, 0, kSketchStart | T}, {1000, 0, C}, {1000, 1000, C}, {0, 1000, C}});
  tool->InsertPoint(0, DOUBLEPOINT{0, 200});
  EXPECT_EQ(Xs(tool), (std::vector<int32_t>{0, 0, 1000, 1000, 0}));
  EXPECT_EQ(tool->points.data[0].y, 200);
  EXPECT_EQ(Flags(tool)[0], kSketchStart | C);
  EXPECT_EQ(Flags(tool)[1], T);
  // ... and one near the last point follows it.
  tool->InsertPoint(0, DOUBLEPOINT{0, 900});
  EXPECT_EQ(tool->points.count, 6);
  EXPECT_EQ(tool->points.data[5].y, 900);
}

// A copy of the font written as a native document and read back.
std::unique_ptr<FONT> ThroughNativeFile(FONT* font) {
  std::ostringstream out;
  KZDWRITER writer(out);
  if (!writer.WriteFont(font)) return nullptr;
  std::istringstream in(out.str());
  KZDREADER reader(in);
  FONT* read = nullptr;
  FONT* companion = nullptr;
  const int ok = reader.ReadFont(&read, &companion);
  delete companion;
  std::unique_ptr<FONT> owned(read);
  if (!ok) owned.reset();
  return owned;
}

TEST_F(SketchToolTest, StrokesSurviveANativeFileAndDamagedBlocksCountAsNone) {
  ICTOOL* tool = Open("O", [](GLYPH&) {});
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  FONT* font = window->GetFont();
  const int32_t index = canvas->glyphIndex;
  ASSERT_GT(tool->points.count, 0);
  std::vector<uint8_t> block(glyph->sketch, glyph->sketch + glyph->sketchLength);
  {
    std::unique_ptr<FONT> back = ThroughNativeFile(font);
    ASSERT_NE(back, nullptr);
    const GLYPH* g = back->GetGlyph(index);
    ASSERT_EQ(g->sketchLength, int32_t(block.size()));
    EXPECT_EQ(std::memcmp(g->sketch, block.data(), block.size()), 0);
  }
  // Damaged blocks, kept as they are through the file, load as no strokes:
  // the tool shows the outline instead.
  auto packed = [](std::initializer_list<int32_t> numbers) {
    PACKSTREAM s;
    s.Create(64);
    s.grow = 1;
    for (int32_t n : numbers) s.WriteNumber(n);
    return std::vector<uint8_t>(s.start, s.start + s.GetLength());
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> cut = block;
  cut.resize(cut.size() / 2);
  const Case cases[] = {
      {"cut", cut},
      {"count beyond the block", packed({100000000, 0, 0, 6})},
      {"negative count", packed({-3, 0, 0, 6})},
      {"no type", packed({1, 0, 0, 2})},
      {"first not a start", packed({2, 0, 0, 4, 16, 16, 6})},
      {"beyond the font range", packed({1, 0x7FFFFFFF, 0, 6})},
      {"garbage", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Command(kDrawCommand);  // back to the edit tool
    std::free(glyph->sketch);
    glyph->sketch = static_cast<uint8_t*>(std::malloc(c.bytes.size()));
    std::memcpy(glyph->sketch, c.bytes.data(), c.bytes.size());
    glyph->sketchLength = int32_t(c.bytes.size());
    std::unique_ptr<FONT> back = ThroughNativeFile(font);
    ASSERT_NE(back, nullptr);
    GLYPH* g = back->GetGlyph(index);
    EXPECT_EQ(g->sketchLength, int32_t(c.bytes.size()));
    SKETCHPOINTS read;
    EXPECT_FALSE(UnpackSketch(*g, read) && SketchPointsValid(read));
    Command(kDrawCommand);
    ICTOOL* again = Tool();
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->points.count, 8) << "the outline as strokes";
    EXPECT_TRUE(UnpackSketch(*glyph, read) && SketchPointsValid(read)) << "replaced by sound strokes";
  }
}

}  // namespace
