// The TrueType hinting tool on NimbusSans "H" in a real glyph window,
// picked by the Font menu's command: the conversion question answered by
// Return, its one undo step that ends the tool, the test font built in
// memory (checked by the OpenType sanitizer and ttx), and commands made by
// injected clicks and drags whose stems come out of the rasteriser 'mssc'
// as wide as the stems scaled and rounded, from 9 to 20 pixels per em.
#include "windows/hinting/tt_tool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/dragdrop/host_drag.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "formats/sfnt/ttf_file.h"
#include "framework/menu_tree.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/submenus.h"
#include "framework/workspace.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_menu.h"
#include "platform/process.h"
#include "render/tth_raster.h"
#include "support/file_contents.h"
#include "support/hinting_tool_window.h"
#include "support/modal_answers.h"
#include "support/test_files.h"
#include "test_paths.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"
#include "tools/hint_replace_tool.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/glyphwindow/shape_probe_dlg.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_preview.h"
#include "windows/hinting/tth_autohint.h"
#include "windows/hinting/tth_program.h"

namespace {

constexpr uint32_t kTrueTypeCommand = 32831;
constexpr uint16_t kReturn = 36, kEscape = 53;

// The edges of NimbusSans "H": its two stems and its crossbar.
struct HShape {
  int leftStem[2], rightStem[2], bar[2], top;
};

class TrueTypeToolTest : public HintingToolWindow {
 protected:
  void SetUp() override { SetUpHintingTool(); }
  void TearDown() override {
    TTTOOL::failExportForTests = false;
    TearDownHintingTool();
  }
  TTTOOL* Choose(ModalAnswers* answers, uint16_t key, bool* asked = nullptr) {
    if (answers)
      answers->Answer("tt_conversion_question.png", {key}, "", 0.2, [asked] {
        if (asked) *asked = true;
      });
    window->SendMessage(kMsgCommand | kTrueTypeCommand, 0, 0);
    h.Run();
    return dynamic_cast<TTTOOL*>(canvas->currentTool);
  }
  TTTOOL* OpenAndConvert() {
    if (!OpenGlyph("H")) return nullptr;
    ModalAnswers answers(h);
    TTTOOL* tool = Choose(&answers, kReturn);
    if (tool) {
      canvas->FitGlyph();
      h.Run();
    }
    return tool;
  }
  HShape Shape() const {
    std::set<int> xs, ys;
    for (int i = 0; i < glyph->nodeCount; ++i) {
      xs.insert(glyph->GetNode(i)->X(0, 0, 1));
      ys.insert(glyph->GetNode(i)->Y(0, 0, 1));
    }
    std::vector<int> x(xs.begin(), xs.end()), y(ys.begin(), ys.end());
    EXPECT_EQ(x.size(), 4u);
    EXPECT_EQ(y.size(), 4u);
    if (x.size() != 4 || y.size() != 4) return {};
    return HShape{{x[0], x[1]}, {x[2], x[3]}, {y[1], y[2]}, y[3]};
  }
};

// The runs of set pixels in a row of an image: (start, length).
std::vector<std::pair<int, int>> Runs(const IMAGE& image, int row) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < image.width; ++x) {
    if (!image.GetPixel(x, row)) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == x)
      ++runs.back().second;
    else
      runs.push_back({x, 1});
  }
  return runs;
}
std::vector<std::pair<int, int>> ColumnRuns(const IMAGE& image, int column) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < image.height; ++y) {
    if (!image.GetPixel(column, y)) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == y)
      ++runs.back().second;
    else
      runs.push_back({y, 1});
  }
  return runs;
}

int Scaled(int units, int ppm, int upm) { return std::max(1, int(std::lround(double(units) * ppm / upm))); }

// Whether a raster (with its box) shows the H's stems and bar as wide as
// scaled and rounded, standing on the baseline.
bool StemsRight(const IMAGE& image, const int32_t box[4], const HShape& s, int ppm, int upm, std::string* why) {
  if (!image.HasContent()) {
    *why = "empty";
    return false;
  }
  if (box[3] != 0) {
    *why = "bottom at " + std::to_string(box[3]) + "/64";
    return false;
  }
  // A row in the lower stems, a column in the middle of the bar.
  const int row = image.height - 1 - std::max(0, (s.bar[0] * ppm / upm) / 2);
  const auto runs = Runs(image, std::clamp(row, 0, image.height - 1));
  const int wantLeft = Scaled(s.leftStem[1] - s.leftStem[0], ppm, upm);
  const int wantRight = Scaled(s.rightStem[1] - s.rightStem[0], ppm, upm);
  if (runs.size() != 2 || runs[0].second != wantLeft || runs[1].second != wantRight) {
    *why = "stems";
    for (auto r : runs) *why += " " + std::to_string(r.second);
    *why += " want " + std::to_string(wantLeft) + " " + std::to_string(wantRight);
    return false;
  }
  const int column = (runs[0].first + runs[0].second + runs[1].first) / 2;
  const auto bars = ColumnRuns(image, std::clamp(column, 0, image.width - 1));
  const int wantBar = Scaled(s.bar[1] - s.bar[0], ppm, upm);
  if (bars.size() != 1 || bars[0].second != wantBar) {
    *why = "bar";
    for (auto r : bars) *why += " " + std::to_string(r.second);
    *why += " want " + std::to_string(wantBar);
    return false;
  }
  return true;
}

TEST_F(TrueTypeToolTest, TheMenuCommandWarnsConvertsAndItsUndoBringsTheOutlineBack) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint32_t> before = AllPoints();
  bool asked = false;
  ModalAnswers answers(h);
  TTTOOL* tool = Choose(&answers, kReturn, &asked);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(asked) << "the conversion question ran";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindTrueType);
  EXPECT_EQ(tool->secondaryId, 5);
  EXPECT_NE(AllPoints(), before) << "the contours turned clockwise";
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(tool->mode, kTthModeAlign);
  EXPECT_EQ(tool->testFontReady, 1);
  // Undo brings back the PostScript outline and ends the tool.
  window->UndoGlyph();
  h.Run();
  EXPECT_NE(canvas->GetToolKind(), kToolKindTrueType);
  glyph = canvas->glyph;
  EXPECT_EQ(AllPoints(), before);
}

TEST_F(TrueTypeToolTest, ACancelledQuestionLeavesTheGlyphAndTheToolHintsItAsItIs) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint32_t> before = AllPoints();
  ModalAnswers answers(h);
  TTTOOL* tool = Choose(&answers, kEscape);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(AllPoints(), before);
  EXPECT_EQ(UndoSteps(), 0);
  // The same command again ends the tool.
  Command(kTrueTypeCommand);
  EXPECT_NE(canvas->GetToolKind(), kToolKindTrueType);
}

TEST_F(TrueTypeToolTest, GesturesHintTheStemsAsTheRasteriserShowsThem) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const HShape s = Shape();
  const int upm = tool->interpreter.upm;
  // Vertical: the baseline nodes aligned, the bar linked from its bottom
  // to its top.
  Click(NodeAt(s.leftStem[0], 0));
  ASSERT_EQ(tool->interpreter.commands.count, 1);
  EXPECT_EQ(tool->interpreter.Command(0)->code, kTthAlignBottom) << "the baseline zone";
  Click(NodeAt(s.rightStem[0], 0));
  ASSERT_EQ(tool->interpreter.commands.count, 2);
  Command(kTthModeSingle);
  DragNodes(NodeAt(s.leftStem[1], s.bar[0]), NodeAt(s.leftStem[1], s.bar[1]));
  // Horizontal: a link across each stem.
  Command(ID_TTH_HORIZONTAL_MODE);
  DragNodes(NodeAt(s.leftStem[0], 0), NodeAt(s.leftStem[1], 0));
  DragNodes(NodeAt(s.rightStem[0], 0), NodeAt(s.rightStem[1], 0));
  int links = 0;
  for (int i = 0; i < tool->interpreter.commands.count; ++i) links += tool->interpreter.Command(i)->IsLink();
  EXPECT_EQ(links, 3);
  EXPECT_GT(glyph->instructionLength, 0) << "the commands are in the glyph";
  ASSERT_EQ(tool->testFontReady, 1);

  // The view at 12 ppem in the vertical direction: the bar's link drawn
  // in teal, bowing to the right (and not drawn in the horizontal
  // direction).
  Command(ID_TTH_VERTICAL_MODE);
  tool->Update(12, false, false);
  canvas->Invalidate();
  h.Run();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_tool_view.png").string());
  {
    const Point a = AtPoint(NodeAt(s.leftStem[1], s.bar[0])), b = AtPoint(NodeAt(s.leftStem[1], s.bar[1]));
    // The middle of the curve: three quarters of its 8-pixel push.
    const int cx = (a.h + b.h) / 2 + 6, cy = (a.v + b.v) / 2;
    auto isTeal = [&](int x, int y) {
      const uint32_t p = h.PixelAt(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
      return r < 80 && g > 80 && bl > 80 && std::abs(g - bl) < 40;
    };
    auto tealAtBend = [&] {
      int teal = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) teal += isTeal(cx + dx, cy + dy);
      return teal;
    };
    EXPECT_GT(tealAtBend(), 0) << "no teal at the link's bend";
    // The arrow's head at the moved point: teal beside the curve's last
    // tangent (towards the inner control point a third of the way back,
    // 8 pixels right), within the head's length.
    const double tx = (a.h - b.h) / 3.0 + 8, ty = (a.v - b.v) / 3.0;
    const double ux = tx / std::hypot(tx, ty), uy = ty / std::hypot(tx, ty);
    // (Its thin wings are drawn smoothed: any tint of teal counts.)
    auto tinted = [&](int x, int y) {
      const uint32_t p = h.PixelAt(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
      return g > r + 30 && bl > r + 30 && std::abs(g - bl) < 50;
    };
    int head = 0;
    for (int t = 2; t <= 7; ++t)
      for (int side : {-4, -3, -2, 2, 3, 4})
        head += tinted(int(std::lround(b.h + ux * t - uy * side)), int(std::lround(b.v + uy * t + ux * side)));
    EXPECT_GT(head, 1) << "no arrow head at the moved point";
    Command(ID_TTH_HORIZONTAL_MODE);
    h.Run();
    EXPECT_EQ(tealAtBend(), 0) << "a vertical link in the horizontal direction";
    Command(ID_TTH_VERTICAL_MODE);
  }

  int unhintedMisses = 0;
  TTH_INTERPRETER plain(glyph, window->GetFont());
  for (int ppm = 9; ppm <= 20; ++ppm) {
    tool->Update(ppm, false, false);
    std::string why;
    EXPECT_TRUE(StemsRight(tool->raster, tool->rasterBox, s, ppm, upm, &why)) << ppm << " ppem: " << why;
    plain.SetPPM(ppm);
    IMAGE image;
    int32_t box[4];
    RenderTthPoints(plain.outline, &image, box);
    unhintedMisses += !StemsRight(image, box, s, ppm, upm, &why);
  }
  std::printf("unhinted raster misses at %d of 12 sizes\n", unhintedMisses);
  EXPECT_GT(unhintedMisses, 0);

  // The interpreter's own raster, with the export made to fail, shows the
  // same stems.
  TTTOOL::failExportForTests = true;
  for (int ppm : {9, 12, 16, 20}) {
    tool->Update(ppm, true, false);
    ASSERT_EQ(tool->testFontReady, 0);
    std::string why;
    EXPECT_TRUE(StemsRight(tool->raster, tool->rasterBox, s, ppm, upm, &why)) << ppm << " ppem: " << why;
  }
}

TEST_F(TrueTypeToolTest, TheTestFontPassesTheSanitizerAndTtxShowsItsPrograms) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const HShape s = Shape();
  const std::string family = window->GetFont()->info.family_name;
  // The font's gasp ranges, as its Font Info sets them, go with the test font.
  TTINFO& tt = window->GetFont()->ttInfo;
  delete[] tt.gasp;
  tt.gasp = new TTINFO_GASPRECORD[2]{{8, 2}, {0xFFFF, 3}};
  tt.gasp_count = 2;
  Command(kTthModeSingle);
  DragNodes(NodeAt(s.leftStem[1], s.bar[0]), NodeAt(s.leftStem[1], s.bar[1]));
  ASSERT_EQ(tool->testFontReady, 1);
  ASSERT_TRUE(tool->testFontFile);
  const std::string path = (h.dir.path() / "test.ttf").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(tool->testFontFile->GetBuffer()), tool->testFontFile->GetLength());
  }
  std::string text, why;
  if (std::filesystem::exists("/usr/bin/ots-sanitize")) {
    EXPECT_EQ(vx::RunProgram({"/usr/bin/ots-sanitize", path}, &text, &why), 0) << text << why;
  }
  const std::string ttx = (h.dir.path() / "test.ttx").string();
  ASSERT_EQ(vx::RunProgram({"/usr/bin/python3", "-m", "fontTools.ttx", "-q", "-o", ttx, path}, &text, &why), 0) << why;
  std::ifstream in(ttx);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* table : {"<fpgm>", "<prep>", "<cvt>", "<gasp>"})
    EXPECT_NE(xml.find(table), std::string::npos) << table;
  // Glyph 1 is the H with its program.
  const size_t first = xml.find("<TTGlyph name=", xml.find("<glyf>"));
  const size_t second = xml.find("<TTGlyph name=", first + 1);
  ASSERT_NE(second, std::string::npos);
  const size_t end = xml.find("</TTGlyph>", second);
  const std::string glyph1 = xml.substr(second, end - second);
  EXPECT_NE(glyph1.find("<instructions>"), std::string::npos);
  EXPECT_NE(glyph1.find("<assembly>"), std::string::npos);
  // The font's own family name came back.
  EXPECT_EQ(std::string(window->GetFont()->info.family_name), family);
}

TEST_F(TrueTypeToolTest, DeltasAreKeptOneSizeEachAndOnlyTheRangeChanges) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  auto* wide = new TTH_COMMAND_MIDDLEDELTAV(5, 2, 10, 14);
  tool->interpreter.Append(wide);
  tool->deltaFirst = tool->deltaLast = 12;
  auto sizes = [&](int shift) {
    std::vector<int> out;
    for (int i = 0; i < tool->interpreter.commands.count; ++i) {
      const TTH_BASIC_COMMAND& c = *tool->interpreter.Command(i);
      if (!c.IsDelta()) continue;
      EXPECT_EQ(c.params[2], c.params[3]) << "one size each";
      EXPECT_NE(c.params[1], 0);
      if (c.params[1] == shift) out.push_back(c.params[2]);
    }
    return out;
  };
  struct Case {
    int shift;
    std::vector<int> withTwo, withShift;
  };
  const Case cases[] = {{0, {10, 11, 13, 14}, {}}, {3, {10, 11, 13, 14}, {12}}, {-8, {10, 11, 13, 14}, {12}}};
  for (const Case& c : cases) {
    tool->SetDelta(false, c.shift, 5, false);
    EXPECT_EQ(sizes(2), c.withTwo) << c.shift;
    if (c.shift) {
      EXPECT_EQ(sizes(c.shift), c.withShift) << c.shift;
    }
  }
  // A range of sizes: each gets its own command.
  tool->deltaFirst = 16, tool->deltaLast = 18;
  tool->SetDelta(true, 4, 7, true);
  int finals = 0;
  for (int i = 0; i < tool->interpreter.commands.count; ++i)
    finals += tool->interpreter.Command(i)->code == kTthFinalDeltaH;
  EXPECT_EQ(finals, 3);
}

TEST_F(TrueTypeToolTest, SizesClampModesCycleAndPhantomPointsAreHitBelowThemselves) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  for (auto [given, taken] : {std::pair{1, 2}, {200, 128}, {15, 15}, {2, 2}, {128, 128}}) {
    tool->SetPPM(given);
    EXPECT_EQ(tool->Ppm(), taken) << given;
    EXPECT_EQ(tool->deltaFirst, taken);
    EXPECT_EQ(AfxGetOptions()->TTHPPM, taken);
  }
  tool->Update(-1, false, false);
  EXPECT_EQ(tool->Ppm(), 128) << "-1 keeps the size";
  tool->SetPPM(12);

  struct Step {
    uint32_t from;
    bool backwards;
    uint32_t to;
  };
  const Step steps[] = {{kTthModeAlign, false, kTthModeSingle},    {kTthModeFinalDelta, false, kTthModeAlign},
                        {kTthModeAlign, true, kTthModeFinalDelta}, {kTthModeInterpolate, false, kTthModeMiddleDelta},
                        {kTthModeBitmap, false, kTthModeAlign},    {kTthModeBitmap, true, kTthModeAlign}};
  for (const Step& s : steps) {
    tool->SetMode(s.from);
    EXPECT_TRUE(tool->CycleMode(s.backwards));
    EXPECT_EQ(tool->mode, s.to) << s.from;
  }

  // The phantom points: at their place and 10 pixels below it.
  const std::vector<TTH_POINT>& points = tool->Points();
  const int advance = int(points.size()) - 1;
  const LONGPOINT d = tool->PointToDevice(points[size_t(advance)].x, points[size_t(advance)].y);
  struct Probe {
    int dx, dy, hit;
  };
  const Probe probes[] = {{0, 0, advance}, {3, -3, advance}, {0, 10, advance}, {5, 15, advance},
                          {6, 10, -1},     {0, 16, -1},      {4, 4, -1}};
  for (const Probe& p : probes)
    EXPECT_EQ(tool->HitPoint(PackCanvasPoint(int32_t(d.x) + p.dx, int32_t(d.y) + p.dy)), p.hit) << p.dx << "," << p.dy;

  // A command on a phantom point is measured at height 0.
  TTH_COMMAND_ALIGNV onPhantom(advance, 0);
  int32_t distance = -1;
  const int zone = tool->FindNearestZone(onPhantom, &distance);
  if (!tool->interpreter.baseBottomZones.empty()) {
    EXPECT_GE(zone, 0);
    const TTH_ZONE& z = tool->interpreter.baseBottomZones[size_t(std::max(zone, 0))];
    if (z.position - z.width <= 0 && 0 <= z.position) {
      EXPECT_EQ(distance, 0);
    }
  }
}

TEST_F(TrueTypeToolTest, ABdfStrikeImportsIntoTheGlyphsAsUndoableChanges) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const std::string path = (h.dir.path() / "strike.bdf").string();
  {
    std::ofstream out(path);
    out << "STARTFONT 2.1\nFONT -test-h-12\nSIZE 12 72 72\nFONTBOUNDINGBOX 7 9 1 0\nCHARS 1\n"
           "STARTCHAR H\nENCODING 72\nSWIDTH 722 0\nDWIDTH 9 0\nBBX 7 9 1 0\nBITMAP\n";
    for (const char* row : {"82", "82", "82", "82", "FE", "82", "82", "82", "82"}) out << row << "\n";
    out << "ENDCHAR\nENDFONT\n";
  }
  tool->SetPPM(16);
  frame->notices.clear();
  const int stepsBefore = RecordedSteps();
  std::string message;
  ASSERT_EQ(tool->ImportBitmapFile(path, &message), 0) << message;
  EXPECT_EQ(tool->Ppm(), 12);
  const int record = tool->StoredBitmap(12);
  ASSERT_GE(record, 0);
  const GLYPHBITMAP& b = glyph->bitmaps.data[record];
  EXPECT_EQ(b.image->width, 7);
  EXPECT_EQ(b.image->height, 9);
  EXPECT_EQ(b.advance, 9);
  // Row 4 from the bottom is the bar; the image's rows run upward.
  EXPECT_EQ(b.image->GetPixel(3, 4), 1);
  EXPECT_EQ(b.image->GetPixel(3, 3), 0);
  EXPECT_EQ(RecordedSteps(), stepsBefore + 1) << "one undo step";
  EXPECT_NE(window->GetFont()->modified, 0);
  EXPECT_FALSE(frame->told.empty()) << "the windows were told";

  // A damaged file changes nothing and says why; a missing one too.
  const std::string bad = (h.dir.path() / "bad.bdf").string();
  {
    std::ofstream out(bad);
    out << "STARTFONT 2.1\nSIZE 12 72 72\nCHARS 1\nSTARTCHAR H\nBBX 30000 30000 0 0\nBITMAP\nFF\n";
  }
  const int stepsAfter = RecordedSteps();
  EXPECT_NE(tool->ImportBitmapFile(bad, &message), 0);
  EXPECT_FALSE(message.empty());
  EXPECT_NE(tool->ImportBitmapFile((h.dir.path() / "none.bdf").string(), &message), 0);
  EXPECT_EQ(RecordedSteps(), stepsAfter);
}

TEST_F(TrueTypeToolTest, AProblemMarkerOpensItsMessageBesideIt) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  // A point aligned twice: the second align finds it placed already.
  tool->interpreter.Append(new TTH_COMMAND_ALIGNV(3, 0));
  tool->interpreter.Append(new TTH_COMMAND_ALIGNV(3, 0));
  tool->Update(-1, false, false);
  h.Run();
  ASSERT_FALSE(tool->interpreter.problems.empty());
  const TTH_PROBLEM problem = tool->interpreter.problems[0];
  const LONGPOINT m = tool->GetCommandMarker(problem.command);
  EXPECT_EQ(tool->HitProblemMarker(PackCanvasPoint(int32_t(m.x) + 4, int32_t(m.y) + 4)), 0);
  EXPECT_EQ(tool->HitProblemMarker(PackCanvasPoint(int32_t(m.x) + 10, int32_t(m.y) + 10)), -1);
  // The marker is the problem icon of the strip (picture 230), its
  // top-left corner at the marker's place: yellow inside its black edge.
  canvas->Invalidate();
  h.Run();
  const Point icon = PaneGlobalPoint(canvas->GetPane(), int(m.x), int(m.y));
  const uint32_t inside = h.PixelAt(icon.h + 5, icon.v + 9) & 0xFFFFFF, edge = h.PixelAt(icon.h + 6, icon.v + 11);
  EXPECT_EQ(inside, 0xFAD228u) << std::hex << inside;
  EXPECT_EQ(edge & 0xFFFFFF, 0u);
  bool shown = false;
  ModalAnswers answers(h);
  answers.Answer("tt_problem_message.png", {kEscape}, "", 0.2, [&shown] { shown = true; });
  const Point at = PaneGlobalPoint(canvas->GetPane(), int(m.x) + 4, int(m.y) + 4);
  Down(at);
  Up(at);
  h.Run();
  EXPECT_TRUE(shown);
  EXPECT_EQ(tool->lastMessage, problem.id);
  EXPECT_EQ(tool->interpreter.commands.count, 2) << "the click made no command";
  // In the horizontal direction the vertical problem has no marker, and a
  // click where it was opens nothing.
  ASSERT_EQ(problem.direction, 0);
  Command(ID_TTH_HORIZONTAL_MODE);
  EXPECT_EQ(tool->HitProblemMarker(PackCanvasPoint(int32_t(m.x) + 4, int32_t(m.y) + 4)), -1);
  shown = false;
  tool->lastMessage.clear();
  ModalAnswers none(h);
  none.Answer("", {}, "", 0.2, [&shown] {
    if (auto* box = OpenDialogOf<CShapeProbeDlg>()) {
      shown = true;
      box->OnCancel();
    }
  });
  Down(at);
  Up(at);
  h.Run();
  EXPECT_FALSE(shown) << "the other direction's problem answered the click";
  EXPECT_TRUE(tool->lastMessage.empty()) << tool->lastMessage;
}

// What the view draws of a horizontal link and of the zones, read off the
// screen: the link as a curve bowing below the line between its points,
// its stem's name beside its marker, in red while its row in the listing
// is selected; each zone's name at the view's right edge under its band,
// cut to 38 pixels, and none while the view hides its edge labels.
TEST_F(TrueTypeToolTest, ALinkIsACurveWithItsStemNamedAndTheZonesAreNamedAtTheRightEdge) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const HShape s = Shape();
  TTINFO& tt = window->GetFont()->ttInfo;
  ASSERT_GT(tt.vstem_data.count, 0);
  ASSERT_GT(tt.bottom_zones.count, 0);
  std::strcpy(tt.vstem_data.data[0].name, "counter");
  std::strcpy(tt.bottom_zones.data[0].name, "baseline and overshoot");
  // The first x stem picked in the options panel, then a link along the
  // bar's lower edge from stem to stem.
  Command(ID_TTH_HORIZONTAL_MODE);
  ASSERT_GT(tool->optionsPanel->stems.GetCount(), 0);
  tool->optionsPanel->stems.SetCurSel(0);
  tool->optionsPanel->SendMessage(kMsgControlNotify | 1503u, 0, 0);
  h.Run();
  ASSERT_EQ(tool->stemChoice, 0);
  Command(kTthModeSingle);
  DragNodes(NodeAt(s.leftStem[1], s.bar[0]), NodeAt(s.rightStem[0], s.bar[0]));
  const int link = LastOfCode(tool, kTthSingleLinkH);
  ASSERT_GE(link, 0);
  EXPECT_EQ(tool->interpreter.Command(link)->params[2], 0);
  canvas->Invalidate();
  h.Run();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_tool_link.png").string());

  const TTH_BASIC_COMMAND& c = *tool->interpreter.Command(link);
  auto device = [&](int p) { return tool->PointToDevice(tool->Points()[size_t(p)].x, tool->Points()[size_t(p)].y); };
  const LONGPOINT a = device(c.params[0]), b = device(c.params[1]);
  ASSERT_EQ(a.y, b.y);
  ASSERT_GT(b.x - a.x, 60) << "a link long enough to show its bow";
  // The marker: the curve's middle, three quarters of its push below.
  const LONGPOINT m = tool->GetCommandMarker(link);
  EXPECT_EQ(m.x, (a.x + b.x) / 2);
  EXPECT_EQ(m.y, a.y + 6);
  auto pixel = [&](long x, long y) {
    const Point p = PaneGlobalPoint(canvas->GetPane(), int(x), int(y));
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  };
  auto teal = [](uint32_t p) {
    const int r = int(p >> 16), g = int(p >> 8) & 0xFF, bl = int(p & 0xFF);
    return g > r + 30 && bl > r + 30 && std::abs(g - bl) < 50;
  };
  auto red = [](uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100; };
  auto dark = [](uint32_t p) { return (p >> 16) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100; };
  // A quarter of the way along: 4.5 pixels below the line, nothing above.
  auto column = [&](auto is, int from, int to) {
    int n = 0;
    for (long x : {a.x + (b.x - a.x) / 4, b.x - (b.x - a.x) / 4})
      for (int dy = from; dy <= to; ++dy) n += is(pixel(x, a.y + dy));
    return n;
  };
  EXPECT_GT(column(teal, 3, 6), 1) << "the curve below the line";
  EXPECT_EQ(column(teal, -8, -2), 0) << "nothing bows above it";
  // The stem's name right of and below the marker, black on light grey.
  int ground = 0, ink = 0;
  for (long y = m.y + 3; y < m.y + 16; ++y)
    for (long x = m.x + 4; x < m.x + 44; ++x) {
      ground += pixel(x, y) == 0xD2D2D2u;
      ink += dark(pixel(x, y));
    }
  EXPECT_GT(ground, 20) << "the name's box";
  EXPECT_GT(ink, 5) << "the name's letters";

  // The baseline zone's name under its band at the right edge, as wide as
  // its first 38 pixels and a pixel more.
  Rect client;
  canvas->GetClientRect(&client);
  const TTZONE& base = tt.bottom_zones.data[0];
  const long top = canvas->viewMap.ToDeviceY(tool->interpreter.baseBottomZones[0].position -
                                             tool->interpreter.baseBottomZones[0].width) +
                   1;
  auto nameInk = [&](long left, long right) {
    int n = 0;
    for (long y = top; y < top + 14; ++y)
      for (long x = left; x < right; ++x) n += dark(pixel(x, y));
    return n;
  };
  ASSERT_STREQ(base.name, "baseline and overshoot");
  EXPECT_EQ(tool->rightMarkerWidth, 39);
  EXPECT_GT(nameInk(client.right - 39, client.right), 5);
  EXPECT_EQ(nameInk(client.right - 90, client.right - 40), 0) << "the name is cut to its box";
  canvas->viewFlags |= kViewAutoScrolling;
  canvas->Invalidate();
  h.Run();
  EXPECT_EQ(nameInk(client.right - 39, client.right), 0) << "edge labels hidden";
  EXPECT_EQ(tool->rightMarkerWidth, 39) << "the edge keeps its room";
  canvas->viewFlags &= ~kViewAutoScrolling;

  // Its row selected in the listing: the link drawn again in red.
  Command(ID_TTH_PROGRAM);
  ASSERT_NE(tool->programPanel, nullptr);
  if (tool->programFrame) tool->programFrame->ShowWindow(0);
  tool->programPanel->list.SetCurSel(link);
  tool->programPanel->SendMessage(kMsgListSelection | 1524u, 0, 0);
  h.Run();
  EXPECT_EQ(tool->listCommand, link);
  EXPECT_GT(column(red, 3, 6), 1) << "the selected command in red";
}

TEST_F(TrueTypeToolTest, InterpolationsAndDeltasComeFromTheirGestures) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const HShape s = Shape();
  const int bottom = NodeAt(s.leftStem[0], 0), top = NodeAt(s.leftStem[0], s.top);
  const int bar = NodeAt(s.leftStem[1], s.bar[0]);
  // Interpolation: a drag picks the two references, a click the point.
  Command(kTthModeInterpolate);
  DragNodes(bottom, top);
  EXPECT_EQ(tool->interpreter.commands.count, 0);
  EXPECT_EQ(tool->secondPoint, top);
  const int steps = RecordedSteps();
  Click(bar);
  ASSERT_EQ(tool->interpreter.commands.count, 1);
  const TTH_BASIC_COMMAND& c = *tool->interpreter.Command(0);
  EXPECT_EQ(c.code, kTthInterpolateV);
  EXPECT_EQ((std::vector<int>{c.params[0], c.params[1], c.params[2]}), (std::vector<int>{bar, bottom, top}));
  EXPECT_EQ(RecordedSteps(), steps + 1);

  // A middle delta dragged half a pixel up at 12 ppem.
  Command(kTthModeMiddleDelta);
  tool->SetPPM(12);
  h.Run();
  const double pixel = double(tool->interpreter.upm) / 12 * canvas->viewMap.scaleX;
  const Point from = AtPoint(top);
  Down(from);
  Move(Point{int16_t(from.v - int(pixel / 4)), from.h});
  Move(Point{int16_t(from.v - int(pixel / 2)), from.h});
  Up(Point{int16_t(from.v - int(pixel / 2)), from.h});
  h.Run();
  int deltas = 0;
  for (int i = 0; i < tool->interpreter.commands.count; ++i) {
    const TTH_BASIC_COMMAND& d = *tool->interpreter.Command(i);
    if (d.code != kTthMiddleDeltaV) continue;
    ++deltas;
    EXPECT_EQ(d.params[0], top);
    EXPECT_NEAR(d.params[1], 4, 1);
    EXPECT_EQ(d.params[2], 12);
    EXPECT_EQ(d.params[3], 12);
  }
  EXPECT_EQ(deltas, 1);

  // A release that makes nothing records nothing.
  Command(kTthModeAlign);
  const int before = RecordedSteps();
  const Point empty = At(s.rightStem[1] + 150, s.top + 150);
  Down(empty);
  Up(empty);
  h.Run();
  EXPECT_EQ(RecordedSteps(), before);
}

TEST_F(TrueTypeToolTest, AZoneDeltaDragMovesTheSecondBottomZoneAtItsSize) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  TTINFO& tt = window->GetFont()->ttInfo;
  ASSERT_GE(tt.bottom_zones.count, 1);
  *tt.bottom_zones.GetAt(tt.bottom_zones.count) = TTZONE(-200, -185);
  const int zone = tt.bottom_zones.count - 1;
  ModalAnswers answers(h);
  TTTOOL* tool = Choose(&answers, kReturn);
  ASSERT_NE(tool, nullptr);
  canvas->FitGlyph();
  // The options panel stands over the canvas's left edge, where the zone
  // markers are.
  tool->optionsFrame->ShowWindow(0);
  h.Run();
  tool->SetPPM(12);
  const int steps = RecordedSteps();
  frame->told.clear();
  // The zone's marker, dragged up by a third of a pixel.
  const int16_t y = int16_t(canvas->viewMap.ToDeviceY(tool->interpreter.baseBottomZones[size_t(zone)].position));
  const double pixel = double(tool->interpreter.upm) / 12 * canvas->viewMap.scaleX;
  const Point marker = PaneGlobalPoint(canvas->GetPane(), 2 + 2 * zone, y);
  ASSERT_EQ(tool->HitZoneMarker(PackCanvasPoint(2 + 2 * zone, y)), zone);
  Down(marker);
  Move(Point{int16_t(marker.v - 4), marker.h});
  Move(Point{int16_t(marker.v - int(pixel / 3)), marker.h});
  Up(Point{int16_t(marker.v - int(pixel / 3)), marker.h});
  h.Run();
  EXPECT_NEAR(tool->ZoneDeltaAt(zone, 12), 3, 1);
  EXPECT_EQ(tool->ZoneDeltaAt(zone, 13), 0) << "only at its size";
  EXPECT_EQ(tool->ZoneDeltaAt(0, 12), 0) << "only that zone";
  EXPECT_EQ(RecordedSteps(), steps + 1) << "announced as a change";
  EXPECT_FALSE(frame->told.empty());
  EXPECT_NE(window->GetFont()->modified, 0);
  // Undo takes the delta back and the tool stays; redo brings it again.
  const int moved = tool->ZoneDeltaAt(zone, 12);
  window->UndoGlyph();
  h.Run();
  ASSERT_EQ(canvas->currentTool, tool);
  EXPECT_EQ(tool->ZoneDeltaAt(zone, 12), 0);
  EXPECT_EQ(tt.zone_deltas.count, 0);
  window->RedoGlyph();
  h.Run();
  EXPECT_EQ(tool->ZoneDeltaAt(zone, 12), moved);
}

TEST_F(TrueTypeToolTest, TheDeltaControlPicksShiftsByClickAndDragWithinItsRow) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_NE(tool->optionsPanel, nullptr);
  CDeltaControl& delta = tool->optionsPanel->delta;
  ASSERT_GT(delta.cellWidth, 0);
  const Rect b = delta.bounds;
  // Seventeen cells fit the width: the +8 cell ends inside the control.
  EXPECT_LE(delta.CellRect(8).right, b.right);
  EXPECT_EQ(delta.CellRect(-8).left, b.left);
  struct Probe {
    int x, y;
    bool has;
    int value;
  };
  const int w = delta.cellWidth, mid = (b.top + b.bottom) / 2;
  const Probe probes[] = {{b.left, mid, true, -8},
                          {b.left + 8 * w + 1, mid, true, 0},
                          {b.left + 11 * w + 1, mid, true, 3},
                          {b.right - 1, mid, true, 8},
                          {b.right + 200, mid, true, 8},
                          {b.left + 11 * w, b.top - 8, true, 3},
                          {b.left + 11 * w, b.top - 9, false, 0},
                          {b.left + 11 * w, b.bottom + 9, false, 0}};
  for (const Probe& p : probes) {
    int32_t v = 99;
    EXPECT_EQ(delta.ValueAt(p.x, p.y, &v), p.has) << p.x << "," << p.y;
    if (p.has) {
      EXPECT_EQ(v, p.value) << p.x << "," << p.y;
    }
  }
  // A click on the third cell right of 0, then a drag far below the row:
  // back to the press's value; the panel shows the value and the tool
  // takes it for its deltas.
  auto at = [&](int x, int y) { return PaneGlobalPoint(delta.GetPane(), x, y); };
  Down(at(b.left + 11 * w + w / 2, mid));
  Up(at(b.left + 11 * w + w / 2, mid));
  h.Run();
  EXPECT_EQ(delta.value, 3);
  EXPECT_STREQ(tool->optionsPanel->deltaText.c_str(), "3");
  Down(at(b.left + 3 * w + w / 2, mid));
  h.Run();
  EXPECT_EQ(delta.value, -5);
  Move(at(b.left + 1 * w, b.bottom + 40));
  h.Run();
  EXPECT_EQ(delta.value, 3) << "far below the row: the value the press found";
  Move(at(b.left + 1 * w + w / 2, mid));
  h.Run();
  EXPECT_EQ(delta.value, -7);
  Up(at(b.left + 1 * w + w / 2, mid));
  h.Run();
  tool->ReadOptionsPanel();
  EXPECT_EQ(tool->deltaValue, -7);
  // The shift beside the sizes shows the last value alone: its area starts
  // afresh at each change.
  LPane* shift = tool->optionsPanel->FindChildPane(1528);
  ASSERT_NE(shift, nullptr);
  auto ink = [&] {
    UpdateAndPresent();
    SDimension16 size;
    shift->GetFrameSize(size);
    int n = 0;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        const Point p = PaneGlobalPoint(shift, x, y);
        n += (h.PixelAt(p.h, p.v) & 0xFF) < 128;
      }
    return n;
  };
  const int shown = ink();
  EXPECT_GT(shown, 0);
  tool->optionsPanel->SetDelta(8);
  h.Run();
  tool->optionsPanel->SetDelta(-7);
  h.Run();
  EXPECT_EQ(ink(), shown);
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_options_panel.png").string());
}

TEST(HintingSamples, LinesEndInCrLfOrRunsOfThem) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"H@Ox@o\rAV\nTo\r\nxyz", {"H@Ox@o", "AV", "To", "xyz"}},
      {"\n\n\rone\n\r\r\ntwo\r\n", {"one", "two"}},
      {"", {}},
      {std::string(2500, 'a'), {std::string(1024, 'a'), std::string(1024, 'a'), std::string(452, 'a')}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitSampleLines(c.bytes), c.lines) << c.bytes.substr(0, 20);
}

TEST_F(TrueTypeToolTest, ThePreviewShowsTheSampleLineAndALabelledWaterfall) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_NE(tool->previewPanel, nullptr);
  EXPECT_EQ(hintingSampleText, "H@Ox@o");
  EXPECT_EQ(tool->previewShown, 0) << "hidden until asked for";
  Command(ID_TTH_PREVIEW);
  EXPECT_EQ(tool->previewShown, 1);
  CTTH_Installed& area = tool->previewPanel->area;
  area.Invalidate();
  h.Run();
  EXPECT_FALSE(area.installedFontName.empty());
  // Six sample glyphs, each further right than the one before.
  ASSERT_EQ(area.sampleX.size(), 7u);
  for (size_t i = 1; i < area.sampleX.size(); ++i) EXPECT_GT(area.sampleX[i], area.sampleX[i - 1]) << i;
  ASSERT_EQ(area.columnX.size(), area.ppmList.size() + 1);
  EXPECT_GT(area.columnX.back(), 2);
  // Ink in the sample line and in the first waterfall column.
  Rect client;
  area.GetClientRect(&client);
  auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Point p = PaneGlobalPoint(area.GetPane(), x, y);
        ink += (h.PixelAt(p.h, p.v) & 0xFFFFFF) == 0;
      }
    return ink;
  };
  EXPECT_GT(inkIn(area.sampleX[0], 20, area.sampleX[6], 36), 20);
  EXPECT_GT(inkIn(area.columnX[0], 50, area.columnX[1], 71), 0);
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_preview.png").string());

  // A double-click on a waterfall column makes its size current; one on
  // the sample line below no glyph picks nothing.
  ASSERT_GE(area.ppmList.size(), 3u);
  area.OnDoubleClick(area.columnX[2] + 1, 60);
  EXPECT_EQ(area.pickedPPM, area.ppmList[2]);
  EXPECT_EQ(tool->Ppm(), area.ppmList[2]);
  area.OnDoubleClick(area.sampleX.back() + 5, 20);
  EXPECT_EQ(area.pickedPPM, -1);
  // The engine entries: the one chosen is checked and the test font made
  // again through it; the MS engine serves TrueType only.
  CTTH_Preview& panel = *tool->previewPanel;
  const int exports = tool->exportsFailed;
  panel.SendMessage(kMsgCommand | 5204, 0, 0);
  h.Run();
  EXPECT_EQ(AfxGetOptions()->TTFScaler, FourCC("free"));
  EXPECT_EQ(AfxGetOptions()->TTFSmooth, 1);
  bool on = false, checked = false;
  panel.EngineState(*FindEngineEntry(5204), &on, &checked);
  EXPECT_TRUE(on && checked);
  EXPECT_EQ(tool->testFontReady, 1);
  EXPECT_EQ(tool->exportsFailed, exports);
  panel.SendMessage(kMsgCommand | 5207, 0, 0);
  EXPECT_EQ(AfxGetOptions()->TTFScaler, FourCC("mssc"));
  area.psMode = 1;
  panel.EngineState(*FindEngineEntry(5207), &on, &checked);
  EXPECT_FALSE(on || checked);
  area.psMode = 0;

  // Expanded: the sample line at each expanded size, labelled; a
  // double-click on one of them makes its size current.
  std::strcpy(AfxGetOptions()->PreviewPPMsExpanded, "10-12");
  area.ReadSizes();
  AfxGetOptions()->PreviewExpanded = 0;
  panel.SendMessage(kMsgControlNotify | 1768u, 0, 0);
  EXPECT_EQ(AfxGetOptions()->PreviewExpanded, 1);
  area.Invalidate();
  h.Run();
  ASSERT_EQ(area.expandedBaselines.size(), 3u);
  EXPECT_EQ(area.expandedBaselines[0], 110);
  EXPECT_EQ(area.expandedBaselines[1], 110 + 2 + 11);
  EXPECT_GT(inkIn(20, area.expandedBaselines[2] - 12, 200, area.expandedBaselines[2] + 1), 10);
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_preview_expanded.png").string());
  area.OnDoubleClick(40, area.expandedBaselines[1] - 3);
  EXPECT_EQ(tool->Ppm(), 11);
  panel.SendMessage(kMsgControlNotify | 1768u, 0, 0);
  EXPECT_EQ(AfxGetOptions()->PreviewExpanded, 0);
  h.Run();
  EXPECT_TRUE(area.expandedBaselines.empty());

  // Every size from 1 to 255: the columns stay within their list.
  std::strcpy(AfxGetOptions()->PreviewPPMs, "0-255");
  area.ReadSizes();
  EXPECT_EQ(area.ppmList.size(), 255u);
  EXPECT_EQ(area.columnX.size(), 256u);
  area.Invalidate();
  h.Run();
  EXPECT_EQ(area.columnX.size(), 256u);
  Command(ID_TTH_PREVIEW);
  EXPECT_EQ(tool->previewShown, 0);
}

// The waterfall's size labels: the current size black in its inverted box,
// a size the glyph has a stored bitmap for dark red, the others grey.
TEST_F(TrueTypeToolTest, ThePreviewLabelsTheSizesOfStoredBitmapsInDarkRed) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  tool->SetPPM(12);
  Command(ID_TTH_GENERATE_BITMAP);
  ASSERT_GE(tool->StoredBitmap(12), 0);
  tool->SetPPM(14);
  Command(ID_TTH_PREVIEW);
  CTTH_Installed& area = tool->previewPanel->area;
  area.Invalidate();
  h.Run();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_preview_stored.png").string());
  // The pixels of one colour in the label row of a size's column.
  auto labelPixels = [&](int32_t size, uint32_t colour) {
    const auto at = std::find(area.ppmList.begin(), area.ppmList.end(), size);
    EXPECT_NE(at, area.ppmList.end()) << size;
    if (at == area.ppmList.end()) return 0;
    const size_t i = size_t(at - area.ppmList.begin());
    int n = 0;
    for (int y = 78; y < 87; ++y)
      for (int x = area.columnX[i]; x < area.columnX[i + 1]; ++x) {
        const Point p = PaneGlobalPoint(area.GetPane(), x, y);
        n += (h.PixelAt(p.h, p.v) & 0xFFFFFF) == colour;
      }
    return n;
  };
  EXPECT_GT(labelPixels(12, 0x800000), 3) << "stored bitmap: dark red";
  EXPECT_EQ(labelPixels(12, 0x808080), 0);
  EXPECT_GT(labelPixels(13, 0x808080), 3) << "no bitmap: grey";
  EXPECT_EQ(labelPixels(13, 0x800000), 0);
  EXPECT_GT(labelPixels(14, 0xFFFFFF), 3) << "current: white figures in the black box";
  EXPECT_GT(labelPixels(14, 0x000000), 20);
}

// The test font's path only names it: a file that happens to be there is
// never the program's to remove.
TEST_F(TrueTypeToolTest, AFileAtTheTestFontPathSurvivesTheExports) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  for (int i = 0; i < 100; ++i) {
    const std::string path = tool->testFontPath;
    ASSERT_FALSE(path.empty());
    {
      std::ofstream out(path);
      out << "the user's";
    }
    tool->exportArmed = 1;
    EXPECT_EQ(tool->ExportTestFont(), 0);
    tool->DiscardTestFont();
    EXPECT_TRUE(std::filesystem::exists(path)) << i;
    std::filesystem::remove(path);
  }
}

// The canvas point of a command's marker.
uint32_t MarkerOf(const TTTOOL* tool, int command) {
  const LONGPOINT m = tool->GetCommandMarker(command);
  return PackCanvasPoint(int32_t(m.x), int32_t(m.y));
}

// The texts of a link's stem submenu in the workspace's IDR_TTH.
std::vector<std::string> StemMenuTexts(int32_t submenu, int32_t item) {
  std::vector<std::string> texts;
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws ? ws->FindMenu(kTthMenu) : nullptr;
  AFXPopup* popup = menu ? menu->GetPopup(submenu, true) : nullptr;
  if (!popup) return texts;
  MenuID id = 0;
  GetMenuItemHierarchicalID(popup->menu->GetMacMenuH(), MenuItemIndex(item + 1), &id);
  AFXPopup* stems = id ? menu->FindPopup(int16_t(id)) : nullptr;
  if (!stems) return texts;
  for (int i = 1; i <= CountMenuItems(stems->menu->GetMacMenuH()); ++i) texts.push_back(stems->CopyItemText(i));
  return texts;
}

TEST_F(TrueTypeToolTest, TheRightButtonOpensTheMenuOfWhatItHitsAndItsCommandsEditThatCommand) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  // Two y stems, the second named.
  TTINFO& tt = window->GetFont()->ttInfo;
  tt.hstem_data.RemoveAt(0, tt.hstem_data.count);
  *tt.hstem_data.GetAt(0) = TTINFO_STEMRECORD(80, 1000);
  *tt.hstem_data.GetAt(1) = TTINFO_STEMRECORD(90, 1000);
  std::strcpy(tt.hstem_data.data[1].name, "Bar");
  ModalAnswers answers(h);
  TTTOOL* tool = Choose(&answers, kReturn);
  ASSERT_NE(tool, nullptr);
  canvas->FitGlyph();
  h.Run();
  const HShape s = Shape();
  Command(kTthModeSingle);
  DragNodes(NodeAt(s.leftStem[1], s.bar[0]), NodeAt(s.leftStem[1], s.bar[1]));
  const int link = LastOfCode(tool, kTthSingleLinkV);
  ASSERT_GE(link, 0);
  ASSERT_EQ(tool->HitCommandMarker(MarkerOf(tool, link)), link);

  // The link's marker: its submenu, the stems listed after the three
  // fixed items, once each however often it opens.
  for (int twice = 0; twice < 2; ++twice) {
    tool->OnRButtonDown(0, MarkerOf(tool, link));
    EXPECT_EQ(tool->lastMenu.menu, kTthMenu);
    EXPECT_EQ(tool->lastMenu.submenu, kTthMenuSingleLink);
    EXPECT_EQ(tool->hotCommand2, link);
  }
  const std::vector<std::string> items = StemMenuTexts(kTthMenuSingleLink, 6);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3], "Y: 80");
  EXPECT_EQ(items[4], "Bar");
  // A stem item: the link takes it as one undoable change; the same item
  // again changes nothing.
  const int steps = RecordedSteps();
  Command(40701);
  EXPECT_EQ(tool->interpreter.Command(link)->params[2], 1);
  EXPECT_EQ(RecordedSteps(), steps + 1);
  EXPECT_EQ(tool->hotCommand2, -1) << "each command ends the context";
  tool->OnRButtonDown(0, MarkerOf(tool, link));
  bool on = false, checked = false;
  tool->GetOptionState(40701, &on, &checked);
  EXPECT_TRUE(on && checked);
  Command(40701);
  EXPECT_EQ(RecordedSteps(), steps + 1);
  // Round the distance: no stem, and back.
  tool->OnRButtonDown(0, MarkerOf(tool, link));
  Command(ID_TTHSINGLELINK_NOSTEMS);
  EXPECT_EQ(tool->interpreter.Command(link)->params[2], -2);
  tool->OnRButtonDown(0, MarkerOf(tool, link));
  Command(ID_TTHSINGLELINK_ROUNDTHEDISTANCE);
  EXPECT_EQ(tool->interpreter.Command(link)->params[2], -1);

  // A point: its submenu; a rounding type aligns it when nothing places it.
  auto onPoint = [&](int node) {
    const Point at = AtPoint(node);
    const Point pane = PaneGlobalPoint(canvas->GetPane(), 0, 0);
    return PackCanvasPoint(at.h - pane.h, at.v - pane.v);
  };
  const int free = NodeAt(s.rightStem[1], s.top);
  tool->OnRButtonDown(0, onPoint(free));
  EXPECT_EQ(tool->lastMenu.submenu, kTthMenuPoint);
  const int before = tool->interpreter.commands.count;
  Command(ID_TTHALIGN_TYPE3);
  ASSERT_EQ(tool->interpreter.commands.count, before + 1);
  const int aligned = tool->interpreter.FindAlign(false, free);
  ASSERT_GE(aligned, 0);
  EXPECT_EQ(tool->interpreter.Command(aligned)->code, kTthAlignV);
  EXPECT_EQ(tool->interpreter.Command(aligned)->params[1], 2);
  // The align's marker, on the point, now opens the align's submenu.
  tool->OnRButtonDown(0, onPoint(free));
  EXPECT_EQ(tool->lastMenu.submenu, kTthMenuAlign);
  // A final delta of +5/8 at another point, then the empty canvas's menu.
  const int other = NodeAt(s.rightStem[0], s.top);
  tool->OnRButtonDown(0, onPoint(other));
  ASSERT_EQ(tool->hotPoint2, other);
  Command(ID_TTHPOINT_SETFINALDELTA_5_P);
  const int delta = tool->interpreter.FindCommand(kTthFinalDeltaV, other, tool->Ppm(), tool->Ppm());
  ASSERT_GE(delta, 0);
  EXPECT_EQ(tool->interpreter.Command(delta)->params[1], 5);
  tool->OnRButtonDown(0, PackCanvasPoint(1, 1));
  EXPECT_EQ(tool->lastMenu.submenu, kTthMenuCanvas);
  tool->GetOptionState(ID_TTHDEFAULT_RESETPROGRAM, &on, &checked);
  EXPECT_TRUE(on);
  Command(ID_TTHDEFAULT_RESETPROGRAM);
  EXPECT_EQ(tool->interpreter.commands.count, 0);
  EXPECT_EQ(glyph->instructionLength, 0);
  tool->GetOptionState(ID_TTHDEFAULT_RESETPROGRAM, &on, &checked);
  EXPECT_FALSE(on);
  // Undo brings the commands back.
  window->UndoGlyph();
  h.Run();
  EXPECT_GT(tool->interpreter.commands.count, 0);
  // The bitmap mode has a menu of its own.
  Command(ID_TTH_BITMAP);
  tool->OnRButtonDown(0, PackCanvasPoint(1, 1));
  EXPECT_EQ(tool->lastMenu.menu, kTthBitmapMenu);
  EXPECT_EQ(tool->lastMenu.submenu, 0);
}

TEST_F(TrueTypeToolTest, RemovingTheCurrentSizeFromADeltaKeepsItsOtherSizes) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  tool->SetPPM(12);
  struct Case {
    int first, last;
    std::set<int> left;
  };
  const Case cases[] = {{10, 14, {10, 11, 13, 14}}, {12, 14, {13, 14}}, {10, 12, {10, 11}}, {12, 12, {}}};
  for (const Case& c : cases) {
    tool->interpreter.commands.DeleteAll();
    tool->interpreter.Append(new TTH_COMMAND_MIDDLEDELTAV(3, 2, c.first, c.last));
    tool->hotCommand = tool->hotCommand2 = 0;
    bool on = false;
    tool->GetOptionState(ID_TTHDELTA_REMPPM, &on, nullptr);
    EXPECT_TRUE(on) << c.first << "-" << c.last;
    Command(ID_TTHDELTA_REMPPM);
    std::set<int> sizes;
    for (int i = 0; i < tool->interpreter.commands.count; ++i) {
      const TTH_BASIC_COMMAND& d = *tool->interpreter.Command(i);
      EXPECT_EQ(d.params[1], 2);
      for (int k = d.params[2]; k <= d.params[3]; ++k) sizes.insert(k);
    }
    EXPECT_EQ(sizes, c.left) << c.first << "-" << c.last;
  }
  // The bitmap command twice comes back to the mode before it.
  tool->SetMode(kTthModeDouble);
  Command(ID_TTH_BITMAP);
  EXPECT_EQ(tool->mode, kTthModeBitmap);
  Command(ID_TTH_BITMAP);
  EXPECT_EQ(tool->mode, kTthModeDouble);
}

TEST_F(TrueTypeToolTest, AStoredBitmapFromTheRasterIsPaintedAndItsDifferencesShowRed) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  tool->SetPPM(12);
  bool on = true;
  tool->GetOptionState(ID_TTH_REMOVE_BITMAP, &on, nullptr);
  EXPECT_FALSE(on);
  const int steps = RecordedSteps();
  Command(ID_TTH_GENERATE_BITMAP);
  const int32_t at = tool->StoredBitmap(12);
  ASSERT_GE(at, 0);
  EXPECT_EQ(RecordedSteps(), steps + 1);
  const GLYPHBITMAP& b = glyph->bitmaps.data[at];
  EXPECT_EQ(b.image->width, tool->raster.width + 2);
  // Equal to the raster: the highlight finds no red pixel on the canvas.
  auto reds = [&] {
    canvas->Invalidate();
    h.Run();
    int n = 0;
    for (uint32_t p : CanvasPixels()) n += ((p >> 16) & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) < 0x20 && (p & 0xFF) < 0x20;
    return n;
  };
  Command(ID_TTH_HILITE);
  ASSERT_EQ(TTTOOL::highlightBitmapDifferences, 1);
  EXPECT_EQ(reds(), 0);
  // A pixel painted in the bitmap mode differs, and shows.
  Command(ID_TTH_BITMAP);
  const double pixel = double(tool->interpreter.upm) / 12;
  const int32_t fx = int32_t((b.xOffset + 0.5) * pixel), fy = int32_t((b.yOffset + 0.5) * pixel);
  const uint32_t corner = PackCanvasPoint(canvas->viewMap.ToDeviceX(fx), canvas->viewMap.ToDeviceY(fy));
  EXPECT_EQ(tool->PaintBitmapPixel(corner, -1), 0) << "the margin is clear";
  EXPECT_EQ(b.image->GetPixel(0, 0), 1);
  EXPECT_EQ(tool->PaintBitmapPixel(corner, 1), 1) << "the same value changes nothing";
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS")) {
    canvas->Invalidate();
    h.Run();
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_bitmap_mode.png").string());
  }
  Command(ID_TTH_BITMAP);
  EXPECT_GT(reds(), 0);
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_bitmap_differences.png").string());
  EXPECT_EQ(tool->PaintBitmapPixel(corner, -1), 1) << "outside the bitmap mode as well";
  EXPECT_EQ(b.image->GetPixel(0, 0), 0);
  Command(ID_TTH_HILITE);
  // Removed, as one more step.
  Command(ID_TTH_REMOVE_BITMAP);
  EXPECT_LT(tool->StoredBitmap(12), 0);
}

TEST_F(TrueTypeToolTest, APointMarkerDrawnTwiceLeavesTheCanvasAsItWas) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  canvas->Invalidate();
  h.Run();
  const std::vector<uint32_t> before = CanvasPixels();
  tool->XorPointMarker(0, false);
  h.Run();
  EXPECT_NE(CanvasPixels(), before);
  tool->XorPointMarker(0, false);
  h.Run();
  EXPECT_EQ(CanvasPixels(), before);
  tool->XorPointMarker(1, true);
  tool->XorPointMarker(1, true);
  h.Run();
  EXPECT_EQ(CanvasPixels(), before);
}

TEST_F(TrueTypeToolTest, TheOptionsPanelListsTheStemsOfTheDirectionAndSetsTheStemOfNewLinks) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  TTINFO& tt = window->GetFont()->ttInfo;
  tt.hstem_data.RemoveAt(0, tt.hstem_data.count);
  tt.vstem_data.RemoveAt(0, tt.vstem_data.count);
  *tt.hstem_data.GetAt(0) = TTINFO_STEMRECORD(84, 1000);
  *tt.vstem_data.GetAt(0) = TTINFO_STEMRECORD(96, 1000);
  *tt.vstem_data.GetAt(1) = TTINFO_STEMRECORD(120, 1000);
  ModalAnswers answers(h);
  TTTOOL* tool = Choose(&answers, kReturn);
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->optionsPanel, nullptr);
  CComboBox& list = tool->optionsPanel->stems;
  ASSERT_EQ(list.GetCount(), 1);
  CRefString text;
  list.GetLBText(0, text);
  EXPECT_STREQ(static_cast<const char*>(text), "Y: 84");
  Command(ID_TTH_HORIZONTAL_MODE);
  ASSERT_EQ(list.GetCount(), 2);
  list.GetLBText(1, text);
  EXPECT_STREQ(static_cast<const char*>(text), "X: 120");
  // The second stem chosen in the panel goes to new links of this
  // direction; the other direction keeps its own choice.
  tool->optionsPanel->SetStems({"X: 96", "X: 120"}, 2, 1);
  window->SendMessage(kMsgCommand | kTthStemChanged, 0, 0);
  h.Run();
  EXPECT_EQ(tool->stemChoice, 1);
  Command(ID_TTH_VERTICAL_MODE);
  EXPECT_EQ(tool->stemChoice, -2);
  EXPECT_EQ(tool->optionsPanel->stemMode, 0);
  Command(ID_TTH_HORIZONTAL_MODE);
  EXPECT_EQ(tool->stemChoice, 1);
  EXPECT_EQ(tool->optionsPanel->stemMode, 2);
  // The rounding of new commands shows as its radio (the first: grid).
  EXPECT_EQ(tool->optionsPanel->FindChildPane(1476)->GetValue(), 1);
  EXPECT_EQ(tool->optionsPanel->FindChildPane(1477)->GetValue(), 0);
  // The zoom radios magnify the raster pane.
  for (auto [choice, zoom] : {std::pair{0, 1}, {3, 4}, {4, 6}}) {
    tool->optionsPanel->zoomChoice = choice;
    tool->optionsPanel->UpdateData(false);
    tool->optionsPanel->SendMessage(kMsgControlNotify | uint32_t(1511 + choice), 0, 0);
    EXPECT_EQ(tool->optionsPanel->raster.zoom, zoom) << choice;
  }
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS")) {
    h.Run();
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_options.png").string());
  }
}

TEST_F(TrueTypeToolTest, AShownMaskGoesBackBeforeTheOutlineIsHinted) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  // The mask: a copy of the outline, shown in its place.
  glyph->mask = new CONTOUR(glyph->layers);
  glyph->mask->CopyNodes(glyph);
  GLYPH::SwapMask(glyph, 0);
  ASSERT_NE(glyph->maskShown, 0u);
  ModalAnswers answers(h);
  TTTOOL* tool = Choose(&answers, kReturn);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(canvas->glyph->maskShown, 0u);
}

TEST_F(TrueTypeToolTest, TheHintReplacementToolsPreviewCommandShowsThePreviewPanel) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  // Font > Hinting > Hint Replacement.
  Command(32822);
  auto* tool = dynamic_cast<HINTREPLACETOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->previewPanel, nullptr);
  Command(ID_TTH_PREVIEW);
  ASSERT_NE(tool->previewPanel, nullptr);
  EXPECT_TRUE(tool->previewPanel->IsShown());
  bool on = false, checked = false;
  tool->GetModeState(ID_TTH_PREVIEW, &on, &checked);
  EXPECT_TRUE(checked);
  h.Run();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "hr_preview.png").string());
  Command(ID_TTH_PREVIEW);
  EXPECT_FALSE(tool->previewPanel->IsShown());
}

// The preview's sample strings live in the user's "hinting.txt": read with
// any line ends, shown in the sample list, rewritten from the options
// dialog with the current string first, and never lost to a failed write.
TEST_F(TrueTypeToolTest, ThePreviewOptionsSaveTheSampleStringsAndTheSizes) {
  std::unique_ptr<CSharedFilesMgr> files(AfxCreateSharedFilesMgr(&h.app->GetProfileStore()));
  const std::string path = SampleFileWritePath();
  ASSERT_FALSE(path.empty());
  {
    std::ofstream out(path, std::ios::binary);
    out << "AV\r\nH@Ox@o\rTo\n\n\r\nxyz";
  }
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(ID_TTH_PREVIEW);
  CTTH_Preview& panel = *tool->previewPanel;
  CComboBox& list = panel.sampleList;
  auto items = [&] {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      CRefString t;
      list.GetLBText(i, t);
      texts.push_back(t.c_str());
    }
    return texts;
  };
  EXPECT_EQ(items(), (std::vector<std::string>{"AV", "H@Ox@o", "To", "xyz"}));
  EXPECT_EQ(list.GetCurSel(), 1) << "the current string is chosen";
  EXPECT_EQ(panel.ComposeSampleText(), "H@Ox@o\nAV\nTo\nxyz") << "the current string once, first";

  // The options dialog opens from its button over the panel's values; OK
  // saves the typed strings and sizes.
  ModalAnswers answers(h);
  std::string shownSizes, shownSamples;
  answers.Answer("tt_preview_options.png", {kReturn}, "", 0.3, [&] {
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* o = dynamic_cast<CTTH_PreviewOptions*>(d)) {
        o->UpdateData(true);
        shownSizes = o->sizeText.c_str();
        shownSamples = o->sampleText.c_str();
        o->sizeText = "8-12, 16";
        o->sampleText = "One\nH@Ox@o\nTwo";
        o->UpdateData(false);
      }
  });
  panel.SendMessage(kMsgControlNotify | 1770u, 0, 0);
  h.Run();
  EXPECT_EQ(shownSizes, "5-36, 38, 40, 42, 48");
  EXPECT_EQ(SplitSampleLines(shownSamples), (std::vector<std::string>{"H@Ox@o", "AV", "To", "xyz"}));
  EXPECT_EQ(panel.area.ppmList, (std::vector<int32_t>{8, 9, 10, 11, 12, 16}));
  EXPECT_STREQ(AfxGetOptions()->PreviewPPMs, "8-12, 16");
  EXPECT_EQ(SplitSampleLines(ReadAll(path)), (std::vector<std::string>{"One", "H@Ox@o", "Two"}));
  EXPECT_EQ(items(), (std::vector<std::string>{"One", "H@Ox@o", "Two"}));
  EXPECT_EQ(list.GetCurSel(), 1);

  // Without the current string in the text it stays the list's text.
  CTTH_PreviewOptions dialog(nullptr, &panel);
  dialog.sizeText = "8-12";
  dialog.expandedText = "10";
  dialog.sampleText = "One\nTwo";
  ASSERT_TRUE(panel.SaveSamples(dialog));
  EXPECT_EQ(items(), (std::vector<std::string>{"One", "Two"}));
  CRefString shown;
  list.GetWindowText(shown);
  EXPECT_STREQ(shown.c_str(), "H@Ox@o");

  // A write that fails leaves the old file whole and says so.
  const std::string before = ReadAll(path);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  dialog.sampleText = "A string much longer than four bytes";
  std::string error;
  const bool written = panel.SaveSamples(dialog, &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadAll(path), before);
  files.reset();
  AfxSetSharedFilesMgr(nullptr);
}

TEST(HintingSamples, DroppedGlyphsAreWrittenAsTheGlyphTextReaderReadsThem) {
  const struct {
    const char* text;
    bool inEscape;
  } escapes[] = {
      {"", false},   {"H@Ox@o", false},  {"ab \\0041", true}, {"///slash", true},
      {"//", false}, {"\\0041 ", false}, {"a/b\\\\", false},  {"x\\\\\\y", true},
  };
  for (const auto& e : escapes) EXPECT_EQ(SampleTextEndsInEscape(e.text), e.inEscape) << e.text;
}

TEST_F(TrueTypeToolTest, GlyphsDroppedOnThePreviewExtendOrReplaceTheSampleText) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(ID_TTH_PREVIEW);
  CTTH_Installed& area = tool->previewPanel->area;
  FONT& font = *canvas->font;
  EXPECT_EQ(area.SendMessage(kMsgDragAccept, 2, 0), kDragAccepted);
  EXPECT_EQ(area.SendMessage(kMsgDragAccept, 3, 0), 0);
  EXPECT_EQ(area.SendMessage(kMsgDragDrop, 2, 0), 0) << "no source announced";

  // A font whose cells follow its encoding: A, the slash, and a glyph
  // beyond the one-byte codes.
  font.MapCellsByEncoding();
  ASSERT_FALSE(font.IsUnicodeMapped());
  int32_t beyond = -1;
  for (int32_t cell = 256; cell < 1024 && beyond < 0; ++cell)
    if (const GLYPH* g = font.GetGlyphAtCell(cell); g && g->name && font.GetCellCode(cell) > 255) beyond = cell;
  ASSERT_GE(beyond, 0);
  const std::string name = font.GetGlyphAtCell(beyond)->name;
  const int exports = tool->exportsFailed;
  hintingSampleText = "H@";
  area.DropGlyphs(font, {'A', '/', beyond}, false);
  EXPECT_EQ(hintingSampleText, "H@A///" + name);
  area.DropGlyphs(font, {'A'}, false);
  EXPECT_EQ(hintingSampleText, "H@A///" + name + " A") << "a space ends the escape";
  CRefString shown;
  tool->previewPanel->sampleList.GetWindowText(shown);
  EXPECT_EQ(std::string(shown.c_str()), hintingSampleText);
  area.DropGlyphs(font, {'O'}, true);
  EXPECT_EQ(hintingSampleText, "O") << "Ctrl replaces the text";
  EXPECT_EQ(tool->exportsFailed, exports);
  EXPECT_EQ(area.sampleGlyphs.size(), 1u) << "the test font made again for the new text";

  // A Unicode-mapped font's cells come as their code points.
  font.MapCellsByUnicode(0, 0xFF, nullptr);
  ASSERT_TRUE(font.IsUnicodeMapped());
  int32_t cellA = -1;
  for (int32_t cell = 0; cell < 0x100 && cellA < 0; ++cell)
    if (font.GetCellCode(cell) == 'A' && font.GetGlyphAtCell(cell)) cellA = cell;
  ASSERT_GE(cellA, 0);
  EXPECT_EQ(AppendDroppedGlyphs("x", font, {cellA, cellA}), "x\\0041\\0041");
  font.RebuildCellMap();
  hintingSampleText = "H@Ox@o";
}

// The engine icon in the preview's corner opens the menu of the engines
// present, each with its black-and-white and greyscale entries; the entry
// chosen becomes the engine of the test font.
TEST_F(TrueTypeToolTest, ThePreviewsEngineIconOpensTheMenuOfTheEngines) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(ID_TTH_PREVIEW);
  CTTH_Installed& area = tool->previewPanel->area;
  area.Invalidate();
  h.Run();
  EXPECT_EQ(EngineMenuCommands(area.engineContext), (std::vector<uint32_t>{5205, 5206, 0, 5203, 5204, 0, 5207, 5208}));
  const Rect icon = area.EngineIconRect();
  const Point corner = PaneGlobalPoint(area.GetPane(), icon.left, icon.top);
  EXPECT_EQ(h.PixelAt(corner.h, corner.v) & 0xFFFFFF, 0u) << "the icon's frame";
  AfxGetOptions()->TTFScaler = FourCC("mssc");
  AfxGetOptions()->TTFSmooth = 0;
  ModalAnswers answers(h);
  answers.Answer("tt_preview_engines.png", {0x7D, 0x7D, 0x7D, 0x7D, 0x24});
  const int32_t x = (icon.left + icon.right) / 2, y = (icon.top + icon.bottom) / 2;
  area.SendMessage(WM_LBUTTONDOWN, 0, LPARAM((uint32_t(y) << 16) | uint32_t(x)));
  h.Run();
  EXPECT_EQ(AfxGetOptions()->TTFScaler, FourCC("free"));
  EXPECT_EQ(AfxGetOptions()->TTFSmooth, 1);
  EXPECT_EQ(tool->testFontReady, 1);
  // A click beside the icon opens nothing.
  area.SendMessage(WM_LBUTTONDOWN, 0, LPARAM((uint32_t(y) << 16) | uint32_t(icon.left - 20)));
  EXPECT_EQ(AfxGetOptions()->TTFScaler, FourCC("free"));
}

// Embedded bitmaps of an sfnt file (here one the program wrote from a BDF
// strike, read back by fontTools too) come into the glyphs as one undoable
// change; Ctrl replaces a glyph's other sizes.
TEST_F(TrueTypeToolTest, AnSfntFilesEmbeddedStrikesImportIntoTheGlyphs) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const std::string bdf = (h.dir.path() / "strike.bdf").string();
  {
    std::ofstream out(bdf);
    out << "STARTFONT 2.1\nFONT -test-h-12\nSIZE 12 72 72\nFONTBOUNDINGBOX 7 9 1 0\nCHARS 1\n"
           "STARTCHAR H\nENCODING 72\nSWIDTH 722 0\nDWIDTH 9 0\nBBX 7 9 1 0\nBITMAP\n";
    for (const char* row : {"82", "82", "82", "82", "FE", "82", "82", "82", "82"}) out << row << "\n";
    out << "ENDCHAR\nENDFONT\n";
  }
  std::string message;
  ASSERT_EQ(tool->ImportBitmapFile(bdf, &message), 0) << message;
  // The font written with its bitmaps.
  const std::string ttf = (h.dir.path() / "strikes.ttf").string();
  {
    vx::TTF_FILE_RAM memory(4096);
    vx::TT_EXPORT_CONTEXT context(&memory);
    context.preferences = &AfxGetOptionsOrDefaults();
    ASSERT_EQ(
        vx::BuildTrueTypeFont(context, canvas->font, nullptr, vx::kTTEUnicode | vx::kTTEBitmaps, nullptr, nullptr),
        vx::kTTEOk);
    std::ofstream out(ttf, std::ios::binary);
    out.write(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
  }
  const std::string seen = RunCapture({"/usr/bin/python3", "-c",
                                       "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                       "s = f['EBLC'].strikes[0].bitmapSizeTable\n"
                                       "d = f['EBDT'].strikeData[0][f.getBestCmap()[72]]\n"
                                       "d.decompile()\nprint(s.ppemY, d.metrics.width, d.metrics.height)",
                                       ttf});
  EXPECT_EQ(seen, "12 7 9\n");
  // A second size of the glyph's own, then the file's 12 pixel strike in
  // place of the one held.
  tool->SetPPM(20);
  Command(ID_TTH_GENERATE_BITMAP);
  const int32_t own = tool->StoredBitmap(20);
  ASSERT_GE(own, 0);
  glyph->bitmaps.data[tool->StoredBitmap(12)].image->Clear(0);
  frame->notices.clear();
  const int steps = RecordedSteps();
  ASSERT_EQ(tool->ImportBitmapFile(ttf, &message), 0) << message;
  EXPECT_EQ(RecordedSteps(), steps + 1) << "one undo step";
  EXPECT_EQ(glyph->bitmaps.count, 2) << "one record a size";
  const GLYPHBITMAP& b = glyph->bitmaps.data[tool->StoredBitmap(12)];
  EXPECT_EQ(b.image->width, 7);
  EXPECT_EQ(b.image->GetPixel(3, 4), 1);
  EXPECT_EQ(b.image->GetPixel(3, 3), 0);
  EXPECT_EQ(b.advance, 9);
  EXPECT_FALSE(frame->told.empty());
  // Ctrl: the glyph keeps only the file's sizes.
  ASSERT_EQ(tool->ImportBitmapFile(ttf, &message, true), 0) << message;
  EXPECT_EQ(glyph->bitmaps.count, 1);
  EXPECT_LT(tool->StoredBitmap(20), 0);
  window->UndoGlyph();
  h.Run();
  EXPECT_EQ(glyph->bitmaps.count, 2) << "undo brings the own size back";

  // Strikes written by fontTools: A and V at 12 and 16 pixels (this
  // font's A is its glyph 0, which takes no bitmaps).
  const int v = canvas->font->FindGlyphByUnicode('V');
  ASSERT_GT(v, 0);
  ASSERT_EQ(tool->ImportBitmapFile(VX_FIXTURES_DIR "/formats/sfnt/bitmap_strikes.ttf", &message), 0) << message;
  const GLYPH* glyphV = canvas->font->GetGlyph(v);
  ASSERT_EQ(glyphV->bitmaps.count, 2);
  for (int i = 0; i < 2; ++i) {
    const GLYPHBITMAP& r = glyphV->bitmaps.data[i];
    EXPECT_EQ(r.ppem, i == 0 ? 12 : 16);
    EXPECT_EQ(r.image->height, 9) << r.ppem;
    EXPECT_EQ(r.xOffset, 1);
    EXPECT_EQ(r.advance, 9);
    // Wide on top, one pixel at the bottom.
    EXPECT_EQ(r.image->GetPixel(0, 8), 1) << r.ppem;
    EXPECT_EQ(r.image->GetPixel(3, 8), 0) << r.ppem;
    EXPECT_EQ(r.image->GetPixel(3, 0), 1) << r.ppem;
    EXPECT_EQ(r.image->GetPixel(0, 0), 0) << r.ppem;
  }

  // A file that is no sfnt says so and changes nothing.
  const std::string text = (h.dir.path() / "notes.txt").string();
  std::ofstream(text) << "not a font";
  const int stepsAfter = RecordedSteps();
  EXPECT_NE(tool->ImportBitmapFile(text, &message), 0);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(RecordedSteps(), stepsAfter);
}

// A font without stems takes long to export: its test font is made under
// the progress dialog; one with stems is not.
TEST_F(TrueTypeToolTest, AFontWithoutStemsExportsUnderTheProgressDialog) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  static int opened = 0, closed = 0;
  static std::vector<std::string> texts;
  opened = closed = 0;
  texts.clear();
  const bool made = CStatusDlg::Instance() == nullptr;
  if (made) CStatusDlg::Create();
  CStatusDlg::SetObserver([](CStatusDlg::Event event, const CStatusDlg& dialog) {
    opened += event == CStatusDlg::evOpened;
    closed += event == CStatusDlg::evClosed;
    if (event == CStatusDlg::evTitle) texts.push_back(dialog.title);
  });
  TTINFO& tt = canvas->font->ttInfo;
  const int32_t h = tt.hstem_data.count, v = tt.vstem_data.count;
  const struct {
    bool stems;
    int shown;
  } rows[] = {{true, 0}, {false, 1}};
  for (const auto& row : rows) {
    opened = closed = 0;
    tt.hstem_data.count = row.stems ? std::max(h, 1) : 0;
    tt.vstem_data.count = row.stems ? v : 0;
    tool->exportArmed = 1;
    EXPECT_EQ(tool->ExportTestFont(), 0) << row.stems;
    EXPECT_EQ(opened, row.shown) << row.stems;
    EXPECT_EQ(closed, row.shown) << row.stems;
  }
  tt.hstem_data.count = h;
  tt.vstem_data.count = v;
  EXPECT_EQ(texts, std::vector<std::string>{"IDSD_EXPORTING_TRUETYPE_FONT"});
  CStatusDlg::SetObserver(nullptr);
  if (made) CStatusDlg::Close();
}

}  // namespace

// DejaVu Sans, a TrueType font: its glyphs need no conversion, and the
// menu of the empty canvas offers what applies to them, the autohinting
// options first (chosen here with the keys), while the commands on a
// program wait for one.
TEST_F(TrueTypeToolTest, TheCanvasMenuOfATrueTypeGlyphOffersTheAutohintingOptions) {
  window = OpenDejaVuGlyph("a");
  if (!window) GTEST_SKIP() << "no DejaVu Sans";
  canvas = window->canvas;
  glyph = canvas->glyph;
  auto* tool = dynamic_cast<TTTOOL*>(Choose(nullptr, 0));
  ASSERT_NE(tool, nullptr);
  bool optionsOpened = false;
  ModalAnswers answers(h);
  answers.Answer("tt_canvas_menu.png", {0x7D, kReturn});
  answers.Answer("", {kEscape}, "", 0.6, [&] { optionsOpened = OpenDialogOf<CTTH_Autohint>() != nullptr; });
  // The empty canvas near its bottom-right corner (the toolbar and the
  // options panel float at the top left).
  SDimension16 size;
  canvas->GetPane()->GetFrameSize(size);
  const Point corner = PaneGlobalPoint(canvas->GetPane(), size.width - 30, size.height - 30);
  Down(corner, 0, 2);
  Up(corner, 0, 2);
  h.Run();
  EXPECT_TRUE(optionsOpened);
  ASSERT_EQ(canvas->currentTool, tool);
  AFXMenu* menu = AfxGetWorkspace()->FindMenu(kTthMenu);
  ASSERT_NE(menu, nullptr);
  LMenu* canvasMenu = menu->GetPopup(kTthMenuCanvas, true)->menu;
  const auto itemEnabled = [&](uint32_t id) {
    const SInt16 item = canvasMenu->IndexFromCommand(CommandT(id));
    return item > 0 && IsMenuItemEnabled(canvasMenu->GetMacMenuH(), MenuItemIndex(item));
  };
  EXPECT_TRUE(itemEnabled(ID_TTHDEFAULT_AUTOHINTINGOPTIONS));
  EXPECT_TRUE(itemEnabled(ID_CANCEL));
  EXPECT_FALSE(itemEnabled(ID_TTHDEFAULT_RESETPROGRAM)) << "no command yet";
  bool on = false, checked = false;
  tool->GetOptionState(ID_TTHDEFAULT_AUTOHINTINGOPTIONS, &on, &checked);
  EXPECT_TRUE(on);
}

// Every command of the hinting tool has a way in: the toolbar's buttons
// (clicked here), the Font > Hinting > TrueType Hinting Tool menu, the
// bar's Show menu, and the keys: Command with Page Up and Page Down for the
// pixel size, Tab and Shift-Tab for the next and the previous mouse mode.
TEST_F(TrueTypeToolTest, TheToolsCommandsHaveButtonsMenuItemsAndKeys) {
  TTTOOL* tool = OpenAndConvert();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  constexpr uint32_t kPpmDown = 40281, kPpmUp = 40280;
  struct Way {
    uint32_t command;
    bool button;
  } ways[] = {
      {ID_TTH_ALIGN, true},           {ID_TTH_SINGLE, true},    {ID_TTH_DOUBLE, true}, {ID_TTH_INTERPOLATE, true},
      {ID_TTH_MID_DELTA, true},       {ID_TTH_END_DELTA, true}, {ID_TTH_BITMAP, true}, {ID_TTH_VERTICAL_MODE, true},
      {ID_TTH_HORIZONTAL_MODE, true}, {kPpmDown, true},         {kPpmUp, true},        {ID_TTH_PROGRAM, true},
      {ID_TTH_PREVIEW, true},         {ID_TTH_IMAGE, false},    {ID_TTH_GRID, false},  {ID_TTH_CENTER, false},
      {ID_TTH_NUMBERS, false},        {ID_TTH_OUTLINE, false},  {ID_TTH_HILITE, false}};
  CToolbarManager* manager = AfxGetToolbarManager();
  CToolbarObject* bar = manager->FindToolbarObject(26107, 0, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->title, "TrueType Hinting Tools");
  auto buttonOf = [&](uint32_t command, Point* at) {
    CToolbar* window = manager->WindowOf(manager->FindToolbarObject(26107, 0, nullptr)->GetContainer());
    if (!window) return false;
    for (LPane* pane : window->GetContainerPane()->GetSubPanes())
      if (auto* barPane = dynamic_cast<CToolbarBarPane*>(pane))
        for (LPane* item : barPane->GetSubPanes())
          if (auto* b = dynamic_cast<CToolbarButtonPane*>(item); b && b->GetCommand() == command) {
            SDimension16 size;
            b->GetFrameSize(size);
            *at = PaneGlobalPoint(b, size.width / 2, size.height / 2);
            return true;
          }
    return false;
  };
  // The bar floats clear of the options panel.
  Rect barWindow{}, options{};
  GetWindowBounds(manager->WindowOf(bar->GetContainer())->GetMacWindow(), kWindowStructureRgn, &barWindow);
  tool->optionsPanel->GetParent()->GetWindowRect(&options);
  EXPECT_TRUE(barWindow.bottom <= options.top || barWindow.top >= options.bottom || barWindow.right <= options.left ||
              barWindow.left >= options.right);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.command);
    EXPECT_TRUE(AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(way.command), nullptr, nullptr));
    Point at{};
    EXPECT_EQ(buttonOf(way.command, &at), way.button);
  }
  // A click on the double-link button, then on the horizontal one.
  Point at{};
  ASSERT_TRUE(buttonOf(ID_TTH_DOUBLE, &at));
  h.Click(at.h, at.v);
  h.Run();
  EXPECT_EQ(tool->mode, uint32_t(ID_TTH_DOUBLE));
  ASSERT_TRUE(buttonOf(ID_TTH_HORIZONTAL_MODE, &at));
  h.Click(at.h, at.v);
  h.Run();
  EXPECT_EQ(TheTTToolState().direction, 1);
  // The Show menu's second item is the pixel grid.
  ASSERT_TRUE(buttonOf(ID_TTH_LAYERS, &at));
  const bool grid = tool->showGrid;
  window->SendMessage(kMsgCommand | ID_TTH_LAYERS, 0, 2);
  EXPECT_NE(tool->showGrid, grid);
  // The keys.
  const int32_t ppm = tool->Ppm();
  h.Key(0x74, kModCommand);
  h.Run();
  EXPECT_EQ(tool->Ppm(), ppm + 1);
  h.Key(0x79, kModCommand);
  h.Key(0x79, kModCommand);
  h.Run();
  EXPECT_EQ(tool->Ppm(), ppm - 1);
  h.Key(48);
  h.Run();
  EXPECT_EQ(tool->mode, uint32_t(ID_TTH_INTERPOLATE)) << "Tab: the mode after the double link";
  h.Key(48, kModShift);
  h.Key(48, kModShift);
  h.Run();
  EXPECT_EQ(tool->mode, uint32_t(ID_TTH_SINGLE)) << "Shift-Tab: back by two";
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS")) {
    UpdateAndPresent();
    h.screen->Screenshot((std::filesystem::path(folder) / "tt_toolbar.png").string());
  }
}
