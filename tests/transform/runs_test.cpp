// The runs of the current program: target sets, the question and undo
// thresholds, change messages, and the batch run over font files with the
// command line that drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "base/text_utils.h"
#include "formats/mac/suitcase_export.h"
#include "formats/native/native_save.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/freetype_font.h"
#include "support/rect_glyph.h"
#include "support/t1_disasm.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "test_paths.h"
#include "transform/action_kinds.h"
#include "transform/transform_program.h"
#include "transform/transform_runs.h"
#include "transform_test_util.h"

namespace fs = std::filesystem;

namespace {

// Counts the recorded messages of one kind, whatever their parameter. The record is shared, so a
// test that runs more than once clears it before each run.
int Count(uint32_t message) {
  int n = 0;
  for (auto [m, w] : Sent()) n += m == message;
  return n;
}

// A font of n square glyphs (slot `hole` left empty), cells by glyph index.
void MakeFont(FONT& font, int n, int hole = -1) {
  // Cells are mapped by glyph index, so cell i shows glyph i and the cell numbers and selection
  // bits in the tests can be read as glyph numbers. All squares start at x = 0, which makes a
  // glyph's left edge the sum of the shifts applied to it.
  for (int i = 0; i < n; ++i)
    Fill(font, {i == hole ? nullptr : RectGlyph(("g" + std::to_string(i)).c_str(), 0, 0, 100, 100)});
  font.cellKind = FONT::ckGlyphIndex;
  font.MapCellsByIndex();
}

// The slot must hold a glyph; the tests do not ask for the empty one.
int Left(const FONT& font, int i) {
  __RECT<short> b;
  font.GetGlyph(i)->GetBoundingBox(0, &b);
  return b.left;
}

class Runs : public ::testing::Test {
 protected:
  // The message record and the notify hook outlive a test, so each test starts with an empty
  // record and its own hook. The program moves a glyph 10 units to the right per run; tests that
  // need other steps replace it.
  void SetUp() override {
    Sent().clear();
    TransformNotify = Record;
    SetProgram({{akShift, "10 0 0"}});
  }
  void TearDown() override {
    TransformNotify = nullptr;
    FreeTransformProgram();
  }
};

}  // namespace

TEST_F(Runs, TargetSetsOfTheCurrentFont) {
  FONT font;
  MakeFont(font, 8, 5);
  TRANSFORMCONTEXT c;
  c.font = &font;
  // The current glyph, although the selection does not hold its cell.
  c.kind = ttCurrentGlyph;
  c.currentCell = 2;
  // The lowest bit stands for cell 0, so this selects glyph 0 alone. It must stay at 0 while glyph
  // 2, the current one, moves.
  c.selection = {0x01};
  EXPECT_EQ(CountTargets(c), 1);
  RunOnCurrentFont(c);
  EXPECT_EQ(Left(font, 2), 10);
  EXPECT_EQ(Left(font, 0), 0);
  // Selected cells 3..6 of which 5 is empty: three glyphs counted and moved.
  c.kind = ttSelectedGlyphs;
  c.firstSelected = 3, c.lastSelected = 6;
  // 0x78 is 0111 1000 in binary: bits 3, 4, 5 and 6.
  c.selection = {0x78};
  EXPECT_EQ(CountTargets(c), 3);
  const TRANSFORMRESULT r = RunOnCurrentFont(c);
  EXPECT_EQ(r.applications, 3);
  EXPECT_EQ(Left(font, 3) + Left(font, 4) + Left(font, 6), 30);
  // A list naming a glyph twice moves it once; all but the list moves the rest.
  c.kind = ttGlyphList;
  c.list = {7, 7};
  EXPECT_EQ(CountTargets(c), 1);
  RunOnCurrentFont(c);
  EXPECT_EQ(Left(font, 7), 10);
  c.kind = ttAllButList;
  // Slots 5 and 7 are not in the list, but 5 is empty, so one target is left.
  c.list = {0, 1, 2, 3, 4, 6};
  EXPECT_EQ(CountTargets(c), 1);
  RunOnCurrentFont(c);
  // The second shift comes on top of the one from the list run: 10 + 10.
  EXPECT_EQ(Left(font, 7), 20);
}

TEST_F(Runs, LargeRunsAskAndKeepNoUndo) {
  // Tests both sides of the limit. 128 glyphs run without a question and keep one undo entry each;
  // 129 ask first and keep none.
  for (int n : {128, 129}) {
    FONT font;
    MakeFont(font, n);
    Sent().clear();
    int asked = 0;
    TRANSFORMCONTEXT c;
    c.font = &font;
    c.kind = ttAllGlyphs;
    // The callback leaves the count in asked, which stays 0 if the question is not put.
    c.confirmLarge = [&](int count) {
      asked = count;
      return true;
    };
    RunOnCurrentFont(c);
    EXPECT_EQ(asked, n == 129 ? 129 : 0);
    EXPECT_EQ(font.undo->count, n == 128 ? 128 : 0) << n;
    EXPECT_EQ(Left(font, n - 1), 10);
  }
  // Answering No changes nothing.
  FONT font;
  MakeFont(font, 129);
  TRANSFORMCONTEXT c;
  c.font = &font;
  c.kind = ttAllGlyphs;
  c.confirmLarge = [](int) { return false; };
  EXPECT_TRUE(RunOnCurrentFont(c).refused);
  EXPECT_EQ(Left(font, 0), 0);
}

TEST_F(Runs, SmallRunsAnnounceEachGlyph) {
  // Two steps show that messages and undo entries go by glyph and not by action: 15 glyphs give 15
  // of each, where counting by action would give 30.
  SetProgram({{akShift, "10 0 0"}, {akShift, "0 5 0"}});
  for (int n : {15, 16}) {
    FONT font;
    MakeFont(font, n);
    ListenTo(font);
    Sent().clear();
    TRANSFORMCONTEXT c;
    c.font = &font;
    c.kind = ttAllGlyphs;
    RunOnCurrentFont(c);
    // Up to 15 glyphs are announced one by one, with a closing message at the end. From 16 on a
    // single message stands for the whole run. The opening message comes once in both cases.
    EXPECT_EQ(Count(kToldRunGlyph), n == 15 ? 15 : 0);
    EXPECT_EQ(Count(kMsgGlyphEditsEnd), n == 15 ? 1 : 0);
    EXPECT_EQ(Count(kToldGlyph), n == 15 ? 0 : 1);
    EXPECT_EQ(font.undo->count, n);
    // The listener is taken off before the font goes out of scope at the end of the round.
    font.glyphEvent = nullptr;
    EXPECT_EQ(Count(kMsgGlyphEditsBegin), 1);
  }
}

TEST_F(Runs, FontFilesNeverReplaceTheirSources) {
  TempDir dir;
  const std::string src = dir / "a.t1";
  fs::copy_file("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", src);
  const std::string bytes = RunCapture({"/usr/bin/cat", src});
  fs::create_directory(dir / "out");
  struct Case {
    const char* name;
    TRANSFORMBATCH batch;
    std::vector<bool> written;
  };
  // With the same folder and no suffix the output would have the path of the source itself.
  TRANSFORMBATCH same;
  same.fonts = {src};
  same.sameFolder = 1;
  // Both entries lead to the same output file. The first is written, and the second is refused
  // rather than replacing it.
  TRANSFORMBATCH twice;
  twice.fonts = {src, src};
  twice.destination = dir / "out";
  twice.format = tfType1Ascii;
  TRANSFORMBATCH slash = twice;
  slash.fonts = {src};
  // A suffix with slashes in it would turn the file name into a path.
  slash.fileSuffix = "/../x", slash.fileSuffixFlag = 1;
  // The batches made from slash switch the suffix flag off again although the text stays, so that
  // the format or the missing file is the only reason left for the refusal.
  TRANSFORMBATCH unknown = slash;
  unknown.fileSuffixFlag = 0, unknown.format = 42;
  TRANSFORMBATCH missing = slash;
  missing.fileSuffixFlag = 0, missing.fonts = {dir / "none.t1"};
  const Case cases[] = {
      {"same folder, same format, no suffix", same, {false}}, {"a file listed twice", twice, {true, false}},
      {"a suffix leaving the folder", slash, {false}},        {"an unknown format", unknown, {false}},
      {"a file that cannot be opened", missing, {false}},
  };
  for (const Case& c : cases) {
    const auto results = RunOnFontFiles(c.batch, nullptr);
    // Every listed font has a result at its own place, refused or not, which is what allows
    // comparing by index.
    ASSERT_EQ(results.size(), c.written.size()) << c.name;
    for (size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i].written, c.written[i]) << c.name;
      if (!c.written[i]) {
        EXPECT_FALSE(results[i].message.empty()) << c.name;
      }
    }
  }
  // The source is compared byte for byte after all the cases, the refused and the written ones
  // alike.
  EXPECT_EQ(RunCapture({"/usr/bin/cat", src}), bytes);
  EXPECT_FALSE(fs::exists(dir / "x.t1"));
}

TEST_F(Runs, FontFilesIntoSuitcases) {
  TempDir dir;
  const std::string src = dir / "a.t1";
  fs::copy_file("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", src);
  fs::create_directory(dir / "out");
  // The same source goes into both kinds of suitcase, and face 0 is read back from the path the
  // result reports.
  for (int format : {tfSuitcase, tfDataForkSuitcase}) {
    TRANSFORMBATCH batch;
    batch.fonts = {src};
    batch.destination = dir / "out";
    batch.format = format;
    const auto results = RunOnFontFiles(batch, nullptr);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].written) << results[0].message;
    std::vector<uint8_t> face;
    bool postScript = false;
    std::string why;
    EXPECT_EQ(ReadSuitcaseFace(results[0].output, 0, &face, &postScript, &why), 0) << why;
    EXPECT_TRUE(postScript);
    // A lower bound on the size rules out a suitcase that opens but holds hardly any font data.
    EXPECT_GT(face.size(), 10000u);
  }
}

TEST_F(Runs, RenamingAddsTheSuffixAndTheStyle) {
  FONT font;
  // No family name is set, so it comes from the part of the font name before the hyphen: "Foo" and
  // the suffix give "FooX". The weight and the style value 1 supply "Bold Italic", which is joined
  // without a blank in the font name and with blanks in the full name.
  StrAssign(&font.info.font_name, "Foo-Bold");
  StrAssign(&font.info.weight, "Bold");
  font.info.font_style = 1;
  RenameTransformedFont(&font, "X");
  EXPECT_STREQ(font.info.family_name, "FooX");
  EXPECT_STREQ(font.info.font_name, "FooX-BoldItalic");
  EXPECT_STREQ(font.info.full_name, "FooX Bold Italic");
  EXPECT_STREQ(font.info.style_name, "Bold Italic");
  FONT regular;
  StrAssign(&regular.info.family_name, "Sans");
  // A regular style, in capitals too, is left out of both names. The blank in the suffix goes from
  // the font name but stays in the full name.
  StrAssign(&regular.info.style_name, "REGULAR");
  RenameTransformedFont(&regular, " New");
  EXPECT_STREQ(regular.info.font_name, "SansNew");
  EXPECT_STREQ(regular.info.full_name, "Sans New");
  // A PostScript name holds ASCII only: an accented letter of the style
  // leaves the font name and the Mac name, and stays in the full name.
  FONT accented;
  StrAssign(&accented.info.family_name, "Sans");
  StrAssign(&accented.info.style_name, "N\xC3\xA9gr (ita)");
  RenameTransformedFont(&accented, "");
  // Both bytes of the accented letter are dropped, and so are the blank and the parentheses. The
  // Mac name below keeps the parentheses.
  EXPECT_STREQ(accented.info.font_name, "Sans-Ngrita");
  EXPECT_STREQ(accented.info.apple_name, "Sans Ngr(ita)");
  EXPECT_STREQ(accented.info.full_name, "Sans N\xC3\xA9gr (ita)");
}

// What a new user does: a program file, two font files copied aside, one
// command; the results read by t1disasm and FreeType.
// A glyph's run stops, and the glyph is kept as it was before the first
// action, when an action would make more nodes than a glyph's formats hold
// (adding a node every unit along a square of 30000 units) or the
// program's work on it passes its bound (forty steps over 7000 nodes); the
// message names the step and the glyph, and the other glyphs go on.
TEST_F(Runs, AGlyphWhoseRunWouldGrowPastItsBoundsIsKeptAsItWas) {
  GLYPH* zigzag = MakeGlyph("many", {}, 500);
  for (int i = 0; i < 7000; ++i) {
    NODE n;
    NODE::Init(&n, 1, i == 0 ? nMOVE : nLINE);
    // x grows by one every two nodes and y alternates between 0 and 10, so the outline stays
    // small, with its left edge at 0, while it has 7000 nodes. Forty steps over it come to 280000
    // node visits.
    n.SetXY(0, 0, 1, i / 2, (i % 2) * 10);
    zigzag->AppendNode(&n);
  }
  std::unique_ptr<GLYPH> owned(zigzag);
  struct Case {
    GLYPH* target;
    std::vector<std::pair<int, const char*>> steps;
    const char* said;
    int shift;
  };
  // The square has a perimeter of 120000 units, so a node at every unit would make about 120000
  // nodes. The last number is the shift the small glyph must show after completing the whole
  // program: 10 from the one shift, or 40 from forty shifts of 1.
  const Case cases[] = {
      {RectGlyph("big", 0, 0, 30000, 30000),
       {{akShift, "10 0 0"}, {akAddNodes, "1 0 1"}},
       ") on the glyph big would make about",
       10},
      {owned.release(), std::vector<std::pair<int, const char*>>(40, {akShift, "1 0 0"}),
       ") on the glyph many: the program's work on the glyph passes its bound", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    FreeTransformProgram();
    for (auto [type, text] : c.steps) {
      ACTION_BASE* a = ACTION_BASE::Create(type, nullptr);
      a->ParseParameters(text);
      AppendToProgram(a);
    }
    FONT font;
    Fill(font, {c.target, RectGlyph("small", 0, 0, 100, 100)});
    font.cellKind = FONT::ckGlyphIndex;
    font.MapCellsByIndex();
    // Taken before the run, since the glyph in the font is what the run works on.
    const int nodes = c.target->GetNodeCount();
    TRANSFORMCONTEXT context;
    context.font = &font;
    context.kind = ttAllGlyphs;
    const TRANSFORMRESULT r = RunOnCurrentFont(context);
    ASSERT_EQ(r.stopped.size(), 1u);
    EXPECT_EQ(r.stopped[0].rfind("step ", 0), 0u) << r.stopped[0];
    EXPECT_NE(r.stopped[0].find(c.said), std::string::npos) << r.stopped[0];
    EXPECT_EQ(font.GetGlyph(0)->GetNodeCount(), nodes);
    // The first shift had already gone through when the later step stopped the run, so a left edge
    // of 0 shows that the finished steps were taken back too.
    EXPECT_EQ(Left(font, 0), 0);
    EXPECT_EQ(Left(font, 1), c.shift);
  }
}

TEST(TransformCommand, WritesRenamedType1FontsAndRefusesToReplaceSources) {
  TempDir dir;
  const std::vector<std::string> fonts = {"NimbusSans-Regular", "NimbusRoman-Italic"};
  std::vector<std::string> sources, before;
  for (const std::string& f : fonts) {
    sources.push_back(dir.path().string() + "/" + f + ".t1");
    fs::copy_file("/usr/share/fonts/type1/urw-base35/" + f + ".t1", sources.back());
    before.push_back(RunCapture({"/usr/bin/cat", sources.back()}));
  }
  // The order of the lines is the order of the steps. The width of 600 is set after the scaling by
  // 0.8, and the advance checked below is exactly 600.
  const std::string program = dir.Write("p.prg",
                                        "%%VELTRAX TRANSFORMATION: Narrow\n"
                                        "2 : 0.8 0.8 1 1 1\n"
                                        "18 : 600 0 0\n"
                                        "14 : 0002\n"
                                        "%%END\n");
  fs::create_directory(dir / "out");
  std::string output;
  std::vector<std::string> args = {VX_VELTRAX_BIN, "transform", program,    "--to", dir / "out",
                                   "--format",     "pfb",       "--rename", "X"};
  args.insert(args.end(), sources.begin(), sources.end());
  ASSERT_EQ(RunStatus(args, &output), 0) << output;
  for (size_t k = 0; k < fonts.size(); ++k) {
    EXPECT_EQ(RunCapture({"/usr/bin/cat", sources[k]}), before[k]) << "source changed";
    const std::string out = dir.path().string() + "/out/" + fonts[k] + ".pfb";
    EXPECT_NE(output.find(out), std::string::npos) << output;
    const t1disasm::Font t1 = t1disasm::Parse(t1disasm::Run(out));
    ASSERT_FALSE(t1.charStrings.empty()) << out;
    const size_t family = t1.text.find("/FamilyName (");
    ASSERT_NE(family, std::string::npos);
    // "/FamilyName (" is 13 characters long; the name runs from there to the next closing
    // parenthesis.
    const std::string name = t1.text.substr(family + 13, t1.text.find(')', family) - family - 13);
    EXPECT_EQ(name.back(), 'X') << name;
    FreeTypeFont ours(out), theirs(sources[k]);
    ASSERT_TRUE(ours.ok());
    ASSERT_TRUE(theirs.ok());
    int compared = 0;
    for (const char* glyph : {"H", "O", "a", "g", "k", "ampersand"}) {
      // The glyph is looked up by name in each font, because its index need not be the same after
      // the export.
      const int gid = ours.Index(glyph), sid = theirs.Index(glyph);
      ASSERT_GE(gid, 0);
      GLYPH a(1), b(1);
      FT_BBox boxA, boxB;
      ASSERT_TRUE(ours.Load(gid, &a, &boxA));
      EXPECT_EQ(ours.Advance(), 600) << glyph;
      ASSERT_TRUE(theirs.Load(sid, &b, &boxB));
      // Both edges are rounded to whole units, each by up to half a unit, so the size may differ
      // from 0.8 times the original by up to 1.
      EXPECT_NEAR(boxA.xMax - boxA.xMin, 0.8 * (boxB.xMax - boxB.xMin), 1.0) << glyph;
      EXPECT_NEAR(boxA.yMax - boxA.yMin, 0.8 * (boxB.yMax - boxB.yMin), 1.0) << glyph;
      ++compared;
    }
    EXPECT_EQ(compared, 6);
  }
  // Writing beside the sources in their own format would replace them.
  std::vector<std::string> again = {VX_VELTRAX_BIN, "transform", program, "--same-folder", sources[0]};
  EXPECT_EQ(RunStatus(again, &output), 1);
  EXPECT_NE(output.find("refused"), std::string::npos) << output;
  EXPECT_EQ(RunCapture({"/usr/bin/cat", sources[0]}), before[0]);
}

// The command line writes the font with the stopped glyph as it was, says
// which glyph and step, and ends with status 1.
TEST(TransformCommand, AStoppedGlyphIsNamedAndTheRunFails) {
  TempDir dir;
  FONT font;
  Fill(font, {RectGlyph("big", 0, 0, 30000, 30000), RectGlyph("small", 0, 0, 100, 100)});
  std::string why;
  ASSERT_EQ(SaveNativeDocument(&font, (dir / "in.kzd").c_str(), -1, false, &why), 1) << why;
  // The only step adds a node at every unit, which is too many for the large square but not for
  // the small one. The message therefore speaks of step 1.
  const std::string program = dir.Write("p.prg", "%%VELTRAX TRANSFORMATION: Dense\n37 : 1 0 1\n%%END\n");
  fs::create_directory(dir / "out");
  std::string output;
  EXPECT_EQ(RunStatus({VX_VELTRAX_BIN, "transform", program, "--to", dir / "out", dir / "in.kzd"}, &output), 1);
  EXPECT_NE(output.find("in.kzd: step 1 ("), std::string::npos) << output;
  EXPECT_NE(output.find(") on the glyph big would make about"), std::string::npos) << output;
  // Status 1 does not mean that nothing was written: the font is saved although one glyph was
  // stopped.
  EXPECT_TRUE(fs::exists(dir / "out" / "in.kzd"));
}

TEST(GlyphList, MetricsTextKeepsWholeCodePoints) {
  // The last three codes take two, two and four bytes in UTF-8, and the 0 ends the list.
  const char32_t codes[] = {U'/', U'a', U' ', 0xE9, 0x416, 0x1D11E, 0};
  EXPECT_EQ(GlyphListFromCodes(codes), "/a \xC3\xA9\xD0\x96\xF0\x9D\x84\x9E");
  std::u32string many(20000, U'x');
  // These letters take one byte each, so the cut after 16384 bytes falls between two of them.
  EXPECT_EQ(GlyphListFromCodes(many.c_str()).size(), 16384u);
}
