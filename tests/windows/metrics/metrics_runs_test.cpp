/*
 * Exercises the kerning and metrics runs without a window, on small hand-made fonts and on
 * NimbusSans read from disk. A run gets the font, its parameters and a RUNCHANGES recorder, and
 * the longer ones a RUNPROGRESS sink that can stop them. The tests then compare two things: the
 * font's data, read back as name pairs, boxes and advances, and the undo steps and change notices
 * in the recorder. A recorder gathers over successive runs, so a test that reuses one clears its
 * list first or expects the earlier entries as well.
 */
#include "windows/metrics/metrics_runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "afm_kerning.h"
#include "base/point_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/class_kerning.h"
#include "model/font/font.h"
#include "model/font/pair_list.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/rect_glyph.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// What a run announced.
struct RecordedChanges : RUNCHANGES {
  std::vector<std::pair<int, int>> undo;
  // Glyph indexes in the order announced; -1 stands for the font as a whole.
  std::vector<int> changed;
  void WillChange(int glyph, int kind) override { undo.push_back({glyph, kind}); }
  void Changed(int glyph) override { changed.push_back(glyph); }
};

// A progress sink that reports Cancel at its n-th position.
struct CancelAt : RUNPROGRESS {
  int at;
  int calls = 0;
  explicit CancelAt(int n) : at(n) {}
  // The count goes up before the comparison, so CancelAt(1) stops at the first position and
  // CancelAt(3) lets two pass. Once reached, the answer stays true for later calls.
  bool At(int32_t) override { return ++calls >= at; }
};

using Pairs = std::map<std::pair<std::string, std::string>, int>;

// Reads the kerning of one layer back into a map keyed by glyph names, so expected values can be
// written without indexes and the order in which pairs are stored does not matter. Empty glyph
// slots are skipped.
Pairs KerningOf(const FONT& f, int layer = 0) {
  Pairs out;
  for (int g = 0; g < f.GlyphCount(); ++g) {
    const GLYPH* glyph = f.GetGlyph(g);
    if (!glyph) continue;
    for (int k = 0; k < glyph->KerningPairCount(); ++k)
      out[{glyph->name, f.GetGlyph(glyph->kernRight.data[k])->name}] = glyph->GetKerningValue(k, layer, nullptr);
  }
  return out;
}

// Starts from -1, so a name that sets no index comes back as -1, which must not be used as a glyph
// index.
int G(const FONT& f, const char* name) {
  int g = -1;
  f.FindGlyphByName(name, &g, 1);
  return g;
}

// NimbusSans read from a copy without its metrics file beside it.
class NimbusRunsTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    const std::filesystem::path copy = std::filesystem::path(dir.path()) / "NimbusSans-Regular.t1";
    // Only the outline file goes into the temporary directory. With the AFM beside it the reader
    // could pick up its pairs, and the tests below count on starting with no kerning, which the
    // last assertion of the set-up checks.
    std::filesystem::copy_file(kUrwBase35 / "NimbusSans-Regular.t1", copy);
    int code = 0;
    font.reset(TheFontList().ReadFontFile(copy.c_str(), &code, 0, 0));
    ASSERT_TRUE(font);
    ASSERT_EQ(font->HasKerning(), 0);
  }
  // Writes the lines below a header, because a pair file run skips the first line of its file. The
  // name is the same at each call, so finish with one file before asking for another.
  std::string PairFile(const std::vector<std::string>& lines) {
    std::string text = "header line, never kerned\n";
    for (const std::string& l : lines) text += l + "\n";
    return dir.Write("pairs.txt", text);
  }
  // Declared before the font, so the font is destroyed first and the directory it was read from
  // goes after it.
  TempDir dir;
  std::unique_ptr<FONT> font;
};

}  // namespace

// The AFM's kerning lines through the pair-list parser and the add-pairs
// run give the pairs fontTools reads from the same file.
TEST_F(NimbusRunsTest, AfmPairsAddedThroughThePairListEqualFontToolsPairs) {
  const std::filesystem::path afm = kUrwBase35 / "NimbusSans-Regular.afm";
  std::istringstream lines(ReadAll(afm));
  std::string text, line;
  while (std::getline(lines, line))
    if (line.rfind("KPX ", 0) == 0) text += line + "\n";
  // The filtered text still has the KPX keyword and the values in it; the parser has to cope with
  // both. AddPairs must then accept as many entries as were parsed.
  const std::vector<PAIRLISTENTRY> pairs = ParsePairList(font.get(), text);
  RecordedChanges changes;
  EXPECT_EQ(AddPairs(font.get(), pairs, changes), int(pairs.size()));
  EXPECT_EQ(changes.changed, std::vector<int>{-1});  // 100 pairs or more: the font once

  const Pairs expected = AfmKerningByFontTools(afm);
  // Guards against a hollow success: two empty maps would be equal too.
  EXPECT_GT(expected.size(), 3000u);
  EXPECT_EQ(KerningOf(*font), expected);
}

TEST(MetricsRuns, PairsWithoutValueAreAddedWithZeroAndFewPairsAreAnnouncedOneByOne) {
  FONT f;
  Fill(f, {MakeGlyph("A"), MakeGlyph("V"), MakeGlyph("B"), MakeGlyph("C")});
  RecordedChanges changes;
  // "A V" is followed by another name instead of a number, so its value is 0. The run announces
  // the left glyph of each pair: A, B and C are indexes 0, 2 and 3.
  EXPECT_EQ(AddPairs(&f, ParsePairList(&f, "A V B C 20 C A -1"), changes), 3);
  EXPECT_EQ(KerningOf(f), (Pairs{{{"A", "V"}, 0}, {{"B", "C"}, 20}, {{"C", "A"}, -1}}));
  EXPECT_EQ(changes.changed, (std::vector<int>{0, 2, 3}));
  // The limit counts entries, not distinct pairs: 99 copies of one entry give 99 notices, and the
  // hundredth copy turns them into a single -1.
  std::vector<PAIRLISTENTRY> many(99, PAIRLISTENTRY{1, 0, -7, true});
  changes.changed.clear();
  AddPairs(&f, many, changes);
  EXPECT_EQ(changes.changed.size(), 99u);
  many.push_back(many.back());
  changes.changed.clear();
  AddPairs(&f, many, changes);
  EXPECT_EQ(changes.changed, std::vector<int>{-1});

  // The user's preference against pairs of 0 reaches the glyphs.
  FONT g;
  Fill(g, {MakeGlyph("A"), MakeGlyph("V"), MakeGlyph("B"), MakeGlyph("C")});
  OPTIONS noZeroPairs;
  noZeroPairs.SetDefaults();
  // With this option the valueless "A V" pair, which would be stored as 0 above, leaves nothing
  // behind.
  noZeroPairs.RemoveZeroKerning = 1;
  AddPairs(&g, ParsePairList(&g, "A V B C 20"), changes, noZeroPairs);
  EXPECT_EQ(KerningOf(g), (Pairs{{{"B", "C"}, 20}}));
}

TEST_F(NimbusRunsTest, APairFileRunKeepsTheLargestPairsAndNoneBelowTheMinimum) {
  const char* data = std::getenv("VELTRAX_DATA");
  // The pair file comes from the data directory named by this environment variable; without it the
  // test fails instead of being skipped.
  ASSERT_TRUE(data);
  const std::string file = std::string(data) + "/Kerning/Latin uppercase.txt";
  AUTOKERNPARAMS params = QuickKerningParams(ReferenceWidth(font.get(), 0, false));
  params.maximumPairs = 25;
  params.minimumValue = 12;
  EXPECT_GT(params.distance, 0);
  RecordedChanges changes;
  RUNPROGRESS quiet;
  EXPECT_EQ(AutoKernPairFile(font.get(), 0, file.c_str(), params, false, quiet, changes), PAIRFILERUN::done);
  const Pairs pairs = KerningOf(*font);
  // A lower bound as well as an upper one, since a run that kerned nothing would pass the limit of
  // 25 and the loop below.
  EXPECT_GT(pairs.size(), 5u);
  EXPECT_LE(pairs.size(), 25u);
  for (const auto& [pair, value] : pairs) {
    // Together the two checks put each value at -12 or lower: the minimum applies to the size of a
    // value, and these parameters give no positive kerning.
    EXPECT_GE(std::abs(value), 12) << pair.first << " " << pair.second;
    EXPECT_LE(value, 0) << pair.first << " " << pair.second;
  }
  EXPECT_EQ(pairs.count({"A", "V"}), 1u);
  EXPECT_EQ(changes.changed, std::vector<int>{-1});

  // A missing file runs nothing, not even the trimming.
  EXPECT_EQ(AutoKernPairFile(font.get(), 0, (dir.path() / "none").c_str(), params, false, quiet, changes),
            PAIRFILERUN::notRun);
  // The pairs left by the first run must be untouched, which shows that the missing file was
  // noticed before anything was changed.
  EXPECT_EQ(KerningOf(*font), pairs);
}

TEST_F(NimbusRunsTest, CancelInAPairFileRunKeepsTheEarlierPairsAndRemovesNone) {
  // Two pairs set by hand that trimming would endanger: -3 is under the minimum of 12, and a
  // maximum of one pair leaves no room for both. Their survival shows that a cancelled run skips
  // the trimming.
  GLYPH* o = font->GetGlyph(G(*font, "O"));
  o->SetKerningPair(G(*font, "A"), -3, 0, true, nullptr);  // below the minimum
  o->SetKerningPair(G(*font, "T"), -40, 0, true, nullptr);
  const std::string file = PairFile({"AV", "LT", "TA", "VA", "PA"});
  AUTOKERNPARAMS params = QuickKerningParams(ReferenceWidth(font.get(), 0, false));
  params.maximumPairs = 1;
  params.minimumValue = 12;
  RecordedChanges changes;
  // Positions one and two run "AV" and "LT"; the third cancels before "TA", so T gets no pair with
  // A.
  CancelAt cancel(3);  // two lines run
  EXPECT_EQ(AutoKernPairFile(font.get(), 0, file.c_str(), params, false, cancel, changes), PAIRFILERUN::cancelled);
  const Pairs after = KerningOf(*font);
  EXPECT_EQ(after.at({"O", "A"}), -3);
  EXPECT_EQ(after.at({"O", "T"}), -40);
  EXPECT_EQ(after.count({"A", "V"}), 1u);
  EXPECT_EQ(after.count({"T", "A"}), 0u);
  // Pairs were already added before the cancel, so the font is still announced as changed.
  EXPECT_EQ(changes.changed, std::vector<int>{-1});

  // A file of its header alone kerns nothing; the trimming still runs.
  RUNPROGRESS quiet;
  EXPECT_EQ(AutoKernPairFile(font.get(), 0, PairFile({}).c_str(), params, false, quiet, changes), PAIRFILERUN::done);
  // The same limits now take effect: the pairs left over from the cancelled run are cut down to
  // the single one allowed.
  EXPECT_EQ(KerningOf(*font).size(), 1u);
}

TEST(MetricsRuns, ClassFlagsKeepMembersOutOfAPairFileRun) {
  TempDir dir;
  FONT f;
  f.info.SetUnitsPerEm(1000);
  Fill(f, {RectGlyph("A", 0, 0, 400, 700, 500), RectGlyph("Aacute", 0, 0, 400, 700, 500),
           RectGlyph("V", 100, 0, 500, 700, 600)});
  f.AddClass("_A: A' Aacute");
  EXARRAY<CLASSFLAGS> flags;
  f.GetClassFlags(flags);
  // Marks the first class, the only one here, as a left class. The flags are changed in a local
  // array and take effect through SetClassFlags.
  flags.data[0].left = 1;
  f.SetClassFlags(flags);
  const std::string file = dir.Write("pairs.txt", "header\n/A/V\n/Aacute/V\n");
  AUTOKERNPARAMS params;
  params.distance = 20;
  params.maximumPairs = 100;
  params.allowPositive = 1;
  RecordedChanges changes;
  RUNPROGRESS quiet;
  // The true argument is what differs from the other pair file runs here. Both lines of the file
  // name a pair with V, but Aacute, an ordinary member, is passed over, while A, marked with ' in
  // the class, gets its pair.
  AutoKernPairFile(&f, 0, file.c_str(), params, true, quiet, changes);
  EXPECT_EQ(f.GetGlyph(1)->KerningPairCount(), 0);  // Aacute is a member of a left class
  EXPECT_EQ(f.GetGlyph(0)->KerningPairCount(), 1);
}

TEST(MetricsRuns, TheCleanUpChoices) {
  // A new font for each case, because a clean-up alters the one it is given. The second argument
  // of AddKern is the index of the right glyph.
  auto make = [] {
    auto f = std::make_unique<FONT>();
    Fill(*f, {MakeGlyph("A"), MakeGlyph("V"), MakeGlyph("T")});
    AddKern(f->GetGlyph(0), 1, -50);
    AddKern(f->GetGlyph(0), 2, -5);
    AddKern(f->GetGlyph(1), 0, -30);
    AddKern(f->GetGlyph(2), 1, -20);
    return f;
  };
  struct Case {
    CLEANUPPARAMS params;
    Pairs expected;
    std::vector<int> changed;
  };
  // The line is A V A. Choice 1 sets its pairs to 0 and leaves A T at -5. Choice 2 removes all
  // pairs of the line's glyphs, A T included, though T is not in the line. Choice 3 keeps the two
  // largest by size, 50 and 30. Choice 4 drops what is below 10, here A T. Choice 5 empties the
  // font. A occurs twice in the line but is announced once.
  const Case cases[] = {
      {{1, 0, 0, false}, {{{"A", "V"}, 0}, {{"A", "T"}, -5}, {{"V", "A"}, 0}, {{"T", "V"}, -20}}, {0, 1}},
      {{2, 0, 0, false}, {{{"T", "V"}, -20}}, {0, 1}},
      {{3, 2, 0, false}, {{{"A", "V"}, -50}, {{"V", "A"}, -30}}, {-1}},
      {{4, 0, 10, false}, {{{"A", "V"}, -50}, {{"V", "A"}, -30}, {{"T", "V"}, -20}}, {-1}},
      {{5, 0, 0, false}, {}, {-1}},
  };
  for (const Case& c : cases) {
    auto f = make();
    RecordedChanges changes;
    CleanUpKerning(f.get(), 0, {0, 1, 0}, c.params, nullptr, changes);
    EXPECT_EQ(KerningOf(*f), c.expected) << "choice " << c.params.choice;
    EXPECT_EQ(changes.changed, c.changed) << "choice " << c.params.choice;
    // The choices over the line record a kerning step for each glyph they
    // change; the font-wide ones none.
    std::vector<std::pair<int, int>> steps;
    for (int g : c.changed)
      if (g >= 0) steps.emplace_back(g, RUNCHANGES::kKerningUndo);
    EXPECT_EQ(changes.undo, steps) << "choice " << c.params.choice;
  }
}

TEST(MetricsRuns, CopyingMetricsToCompositesAndClassMembers) {
  // H has sidebearings of 50 on both sides. N starts at 80, and Hacute places H at 30 and the
  // accent at 250, so that a copy has something to move.
  auto make = [] {
    auto f = std::make_unique<FONT>();
    f->info.SetUnitsPerEm(1000);
    Fill(*f, {RectGlyph("H", 50, 0, 550, 700, 600), RectGlyph("N", 80, 0, 480, 700, 560), MakeGlyph("space", {}, 250),
              RectGlyph("acute", 0, 700, 100, 800, 300), MakeGlyph("Hacute", {}, 700)});
    GLYPH* comp = f->GetGlyph(4);
    AddComponentRef(comp, 0, 30, 0);
    AddComponentRef(comp, 3, 250, 0);
    f->AddClass(".H: H' N");
    return f;
  };
  const int H = 0, N = 1, space = 2, Hacute = 4;
  auto box = [](const FONT& f, int g) {
    __RECT<short> b;
    f.GetGlyph(g)->GetBoundingBox(0, &b, f.glyphs);
    return std::make_pair(int(b.left), int(b.right));
  };
  auto advance = [](const FONT& f, int g) { return int(PackedX(f.GetGlyph(g)->GetAdvance(0, nullptr))); };

  auto f = make();
  EXPECT_EQ(CompositeCandidates(f.get(), H), std::vector<int>{Hacute});
  // The class is given by its index. H, the marked glyph, is not offered as a target of its own
  // metrics.
  EXPECT_EQ(ClassMemberCandidates(f.get(), 0), std::vector<int>{N});
  RecordedChanges changes;
  CopyMetricsToComposites(f.get(), 0, H, {Hacute}, false, changes);
  EXPECT_EQ(PackedX(f->GetGlyph(Hacute)->components->data[0].shift[0]), 0);
  // H goes from 30 to 0 inside the composite, and the accent must follow by the same -30, from 250
  // to 220, or it would shift against its base.
  EXPECT_EQ(PackedX(f->GetGlyph(Hacute)->components->data[1].shift[0]), 220);
  EXPECT_EQ(advance(*f, Hacute), 600);
  f = make();
  CopyMetricsToComposites(f.get(), 0, H, {Hacute}, true, changes);
  EXPECT_EQ(advance(*f, Hacute), 550 + 50);  // right edge of H inside it, plus H's right sidebearing

  f = make();
  CopyMetricsToClassMembers(f.get(), 0, H, {N}, false, changes);
  // N moves by -30 to match H's left sidebearing: 80 to 480 becomes 50 to 450. With false the
  // advance of H is copied, 600; with true, below, its right sidebearing is, giving 500.
  EXPECT_EQ(box(*f, N), std::make_pair(50, 450));
  EXPECT_EQ(advance(*f, N), 600);
  f = make();
  CopyMetricsToClassMembers(f.get(), 0, H, {N}, true, changes);
  EXPECT_EQ(advance(*f, N), 450 + 50);

  // A source without outline moves nothing and gives only its advance.
  f = make();
  changes.changed.clear();
  // Passing true makes no difference here: an empty source has no sidebearings to copy, so N takes
  // the advance of 250 and keeps its box.
  CopyMetricsToClassMembers(f.get(), 0, space, {N}, true, changes);
  CopyMetricsToComposites(f.get(), 0, space, {Hacute}, false, changes);
  EXPECT_EQ(box(*f, N), std::make_pair(80, 480));
  EXPECT_EQ(advance(*f, N), 250);
  EXPECT_EQ(PackedX(f->GetGlyph(Hacute)->components->data[0].shift[0]), 30);
  EXPECT_EQ(advance(*f, Hacute), 250);
  EXPECT_EQ(changes.changed, (std::vector<int>{N, Hacute}));

  // A member whose mask is shown changes in its real outline and shows
  // its mask again.
  f = make();
  GLYPH* n = f->GetGlyph(N);
  n->mask = new CONTOUR(1);
  // Exchanges the outline with the mask, so the box read from the glyph is now that of the mask.
  // The test must swap back before it can look at the real outline.
  GLYPH::SwapMask(n, 0);
  ASSERT_TRUE(n->maskShown);
  CopyMetricsToClassMembers(f.get(), 0, H, {N}, false, changes);
  EXPECT_TRUE(n->maskShown);
  GLYPH::SwapMask(n, 0);
  EXPECT_EQ(box(*f, N), std::make_pair(50, 450));
}

TEST_F(NimbusRunsTest, AutomaticMetricsOfTheFontStopOnCancel) {
  const AUTOMETRICSPARAMS params = QuickMetricsParams(ReferenceWidth(font.get(), 0, true));
  EXPECT_GT(params.left, 0);
  auto advances = [&] {
    std::vector<int> out;
    for (int g = 0; g < font->GlyphCount(); ++g) out.push_back(PackedX(font->GetGlyph(g)->GetAdvance(0, nullptr)));
    return out;
  };
  const std::vector<int> before = advances();
  RecordedChanges changes;
  CancelAt cancel(1);
  EXPECT_FALSE(AutoMetricsFont(font.get(), 0, params, cancel, changes));
  EXPECT_EQ(advances(), before);
  RUNPROGRESS quiet;
  EXPECT_TRUE(AutoMetricsFont(font.get(), 0, params, quiet, changes));
  EXPECT_NE(advances(), before);
  // One notice for each run: the cancelled one announces the font too, although no advance
  // changed.
  EXPECT_EQ(changes.changed, (std::vector<int>{-1, -1}));

  changes.changed.clear();
  AutoMetricsGlyph(font.get(), 0, G(*font, "H"), params, changes);
  // The recorder's undo list was never cleared, so this single entry also shows that the two runs
  // over the font recorded no step.
  EXPECT_EQ(changes.undo, (std::vector<std::pair<int, int>>{{G(*font, "H"), RUNCHANGES::kMetricsUndo}}));
  AutoKernLine(font.get(), 0, {G(*font, "A"), G(*font, "V"), -2, G(*font, "T")}, QuickKerningParams(500), changes);
  // H comes from the metrics run just before. The line then adds A, V and -1; T, its last entry,
  // is not announced.
  EXPECT_EQ(changes.changed, (std::vector<int>{G(*font, "H"), G(*font, "A"), G(*font, "V"), -1}));
}

TEST(MetricsRuns, NudgingTheMetricsOfAGlyph) {
  struct Case {
    int width;
    int dx, dy;
    bool widthToo, option, centred;
    int left, bottom, advance;  // after the nudge; the glyph starts at (100, 0)
  };
  // The centred results match the change in half the advance, in whole numbers: 600 to 601 gives
  // 300 - 300 = 0, 601 to 602 gives 301 - 300 = 1, and 600 to 610 gives 305 - 300 = 5.
  const Case cases[] = {
      {600, 10, 0, false, false, false, 110, 0, 600},  // the outline moves inside the advance
      {600, 0, 5, false, false, false, 100, 5, 600},   // up
      {600, 10, 0, true, false, false, 110, 0, 610},   // with the width: the right sidebearing stays
      {600, -10, 0, false, true, false, 100, 0, 590},  // Option: the width alone
      {600, 1, 0, false, false, true, 100, 0, 601},    // centred on an even width: only wider
      {601, 1, 0, false, false, true, 101, 0, 602},    // on an odd width the outline moves too
      {600, 10, 0, false, false, true, 105, 0, 610},   // centred by half
  };
  for (const Case& c : cases) {
    FONT f;
    Fill(f, {RectGlyph("N", 100, 0, 500, 700, c.width), MakeGlyph("Nacute", {}, 600)});
    AddComponentRef(f.GetGlyph(1), 0, 0, 0);
    RecordedChanges changes;
    NudgeGlyphMetrics(&f, 0, 0, c.dx, c.dy, c.widthToo, c.option, c.centred, RUNCHANGES::kMetricsUndo, changes);
    __RECT<short> box;
    f.GetGlyph(0)->GetBoundingBox(0, &box);
    EXPECT_EQ(box.left, c.left) << c.dx << " " << c.centred;
    // In these boxes top holds the lowest y, so it is compared with the expected bottom.
    EXPECT_EQ(box.top, c.bottom) << c.dx << " " << c.centred;
    EXPECT_EQ(PackedX(f.GetGlyph(0)->GetAdvance(0, nullptr)), c.advance) << c.dx << " " << c.centred;
    // One undo step even when the composite is adjusted too: the composite appears among the
    // changed glyphs but gets no step of its own.
    EXPECT_EQ(changes.undo.size(), 1u);
    // A composite placing the glyph keeps it where it was.
    const bool moved = c.left != 100 || c.bottom != 0;
    EXPECT_EQ(changes.changed, moved ? (std::vector<int>{0, 1}) : (std::vector<int>{0}));
  }
  // A glyph showing its (empty) mask: the real outline moves, the mask
  // stays shown and empty.
  FONT f;
  Fill(f, {RectGlyph("N", 100, 0, 500, 700, 600)});
  GLYPH* n = f.GetGlyph(0);
  n->mask = new CONTOUR(1);
  GLYPH::SwapMask(n, 0);
  ASSERT_TRUE(n->maskShown);
  RecordedChanges changes;
  NudgeGlyphMetrics(&f, 0, 0, 10, 0, false, false, false, RUNCHANGES::kMetricsUndo, changes);
  EXPECT_TRUE(n->maskShown);
  // The glyph's visible slot holds the empty mask, so a nudge applied to it by mistake would leave
  // the real outline at 100 instead of the 110 checked after the swap.
  EXPECT_EQ(n->nodeCount, 0);
  GLYPH::SwapMask(n, 0);
  __RECT<short> box;
  n->GetBoundingBox(0, &box);
  EXPECT_EQ(box.left, 110);
}
