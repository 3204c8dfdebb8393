// The generated font program, control value program and cvt, and the
// stages of the hint compiler: delta normalisation, dependency order with
// loops, the conflict test, storing in the glyph and glyph programs.
#include "formats/sfnt/tth_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_builder.h"

namespace vx {
namespace {

using Bytes = std::vector<uint8_t>;

// Whether `needle` occurs in `hay`.
bool Contains(const Bytes& hay, const Bytes& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

struct EmptyFont {
  FONT font;
  EmptyFont() {
    font.info.upm = 1000;
    TTINFO& tt = font.ttInfo;
    tt.bottom_zones.count = tt.top_zones.count = tt.hstem_data.count = tt.vstem_data.count = 0;
    tt.zone_deltas.count = 0;
    tt.zoneppm = 0;
    tt.codeppm = 0;
  }
};

TEST(TthPrograms, FontProgramOfAFontWithoutSettings) {
  SetTthBasePpem(9);
  EmptyFont f;
  TTH_INTERPRETER in;
  in.SetFont(&f.font);
  TTH_PROGRAM_BUILDER b;
  b.Create(f.font.ttInfo, 1000, false);
  b.Attach(&in);
  b.BuildControlProgram();
  const Bytes fpgm = b.FontProgram();
  EXPECT_EQ(fpgm.size(), 371u);
  // PUSHW n; FDEF for n = 0 .. 9, in order.
  int next = 0;
  for (size_t i = 0; i + 3 < fpgm.size(); ++i)
    if (fpgm[i] == 0xB8 && fpgm[i + 3] == 0x2C && fpgm[i + 1] == 0) {
      EXPECT_EQ(fpgm[i + 2], next++);
    }
  EXPECT_EQ(next, 10);
  EXPECT_EQ(b.maxFunctionDefs, 10);
  EXPECT_EQ(b.ControlProgram(), (Bytes{0xB8, 0, 0, 0x2B}));
  EXPECT_TRUE(b.ControlValues().empty());
  // Default dropout 255 and cut-in 68.
  EXPECT_TRUE(Contains(fpgm, {0xB8, 0x01, 0xFF, 0x85}));
  EXPECT_TRUE(Contains(fpgm, {0xB8, 0x00, 0x44, 0x1D}));
}

TEST(TthPrograms, KeptProgramsMoveTheFunctionNumbers) {
  SetTthBasePpem(9);
  EmptyFont f;
  TTINFO& tt = f.font.ttInfo;
  const uint8_t own[] = {0xB0, 0x00, 0x2C, 0x2D};  // PUSHB 0; FDEF; ENDF
  tt.fpgm = new uint8_t[4];
  std::copy(own, own + 4, tt.fpgm);
  tt.fpgm_length = 4;
  tt.max_function_defs = 12;
  tt.dropoutppm = 9;
  tt.cvt_cut_in = 100;
  TTH_PROGRAM_BUILDER b;
  b.Create(tt, 1000, true);
  const Bytes fpgm = b.FontProgram();
  ASSERT_EQ(fpgm.size(), 375u);
  EXPECT_TRUE(std::equal(own, own + 4, fpgm.begin()));
  EXPECT_EQ(Bytes(fpgm.begin() + 4, fpgm.begin() + 8), (Bytes{0xB8, 0, 12, 0x2C}));
  EXPECT_TRUE(Contains(fpgm, {0xB8, 0, 13, 0x2A, 0x21}));  // F+2 loops over F+1
  EXPECT_TRUE(Contains(fpgm, {0xB8, 0, 18, 0x2A, 0x2D}));  // F+7 loops over F+6
  EXPECT_TRUE(Contains(fpgm, {0xB8, 0x01, 0x09, 0x85}));   // SCANCTRL 265
  EXPECT_TRUE(Contains(fpgm, {0xB8, 0x00, 100, 0x1D}));    // SCVTCI 100
  EXPECT_EQ(b.maxFunctionDefs, 22);
}

TEST(TthPrograms, ControlProgramRoundsStemsAndZonesAndWritesZoneDeltas) {
  SetTthBasePpem(9);
  EmptyFont f;
  TTINFO& tt = f.font.ttInfo;
  TTZONE bottom, top;
  bottom.position = 0;
  bottom.height = 15;
  top.position = 500;
  top.height = -12;
  *tt.bottom_zones.GetAt(0) = bottom;
  *tt.top_zones.GetAt(0) = top;
  *tt.hstem_data.GetAt(0) = TTINFO_STEMRECORD(80, 1000);
  TTINFO_STEMRECORD plain;
  plain.width = 90;
  *tt.vstem_data.GetAt(0) = plain;  // no thresholds: no ppm control
  tt.zoneppm = 48;
  tt.codeppm = 100;
  tt.SetDelta(1, 30, -3);
  tt.SetDelta(0, 9, 8);
  tt.SetDelta(5, 9, 8);  // no such zone: left out
  TTH_INTERPRETER in;
  in.SetFont(&f.font);
  TTH_PROGRAM_BUILDER b;
  b.Create(tt, 1000, false);
  b.Attach(&in);
  b.BuildControlProgram();
  // cvt: zone-ppem entry, stems, then (position, |width|) per zone.
  EXPECT_EQ(b.cvt.values, (std::vector<int16_t>{20, 80, 90, 0, 15, 500, 12}));
  const Bytes prep = b.ControlProgram();
  EXPECT_TRUE(Contains(prep, {0x00, 0xBA, 0, 1, 0, 1, 0, 2, 0x2B}));  // y stems from 1
  EXPECT_TRUE(Contains(prep, {0x01, 0xBA, 0, 2, 0, 1, 0, 2, 0x2B}));  // x stems from 2
  const TTINFO_STEMRECORD& r = tt.hstem_data.data[0];
  EXPECT_TRUE(Contains(prep, {0xBF, 0, 1, 0, uint8_t(r.ppm6), 0, uint8_t(r.ppm5), 0, uint8_t(r.ppm4), 0,
                              uint8_t(r.ppm3), 0, uint8_t(r.ppm2), 0, 0, 0, 8, 0x2B}));
  EXPECT_TRUE(Contains(prep, {0x00, 0xBA, 0, 3, 0, 2, 0, 7, 0x2B}));              // zone pairs from 3
  EXPECT_TRUE(Contains(prep, {0xB8, 0, 0, 0x20, 0x45, 0x7D, 0x69, 0x18, 0x44}));  // zone-ppem entry
  EXPECT_TRUE(Contains(prep, {0xBA, 0, 15, 0, 3, 0, 1, 0x73}));                   // 9 ppem, +8: DELTAC1
  EXPECT_TRUE(Contains(prep, {0xBA, 0, 85, 0, 5, 0, 1, 0x74}));                   // 30 ppem, -3: DELTAC2
  EXPECT_TRUE(Contains(prep, {0x4B, 0xB8, 0, 100, 0x52, 0x58}));                  // codeppm
}

// ---- compiler -------------------------------------------------------------------

struct CompilerFixture {
  FONT font;
  std::unique_ptr<GLYPH> glyph;
  TTH_INTERPRETER in;
  CompilerFixture() {
    SetTthBasePpem(9);
    font.info.upm = 1000;
    font.ttInfo.zoneppm = 0;
    glyph = std::make_unique<GLYPH>(1);
    glyph->SetAdvance(0, 500);
    for (int c = 0; c < 3; ++c) {
      Add(*glyph, Pt(nMOVE, 100 * c, 0));
      Add(*glyph, Pt(nLINE, 100 * c + 50, 0));
      Add(*glyph, Pt(nLINE, 100 * c + 50, 300 + c));
      Add(*glyph, Pt(nLINE, 100 * c, 300 + c));
    }
    in.Attach(glyph.get(), &font);
  }
  std::vector<std::vector<int>> List() const {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < in.Count(); ++i) {
      const TTH_BASIC_COMMAND& c = *in.Command(i);
      out.push_back({c.code, c.params[0], c.params[1], c.params[2], c.params[3]});
    }
    return out;
  }
};

TEST(TthCompiler, DeltasAreSplitMergedAndJoined) {
  CompilerFixture f;
  f.in.Append(new TTH_COMMAND_MIDDLEDELTAV(3, 2, 12, 14));
  f.in.Append(new TTH_COMMAND_ALIGNV(0, 0));
  f.in.Append(new TTH_COMMAND_MIDDLEDELTAV(3, 3, 13, 13));
  f.in.Append(new TTH_COMMAND_MIDDLEDELTAV(5, 0, 9, 20));  // shift 0 goes
  f.in.Append(new TTH_COMMAND_FINALDELTAH(2, -1, 10, 11));
  f.in.Append(new TTH_COMMAND_FINALDELTAH(2, -1, 12, 12));  // joins the run above
  f.in.Append(new TTH_COMMAND_FINALDELTAH(2, -2, 11, 11));  // merges: the more extreme shift
  f.in.NormalizeDeltas();
  auto list = f.List();
  std::vector<std::vector<int>> mdv, dh;
  for (auto& c : list) {
    if (c[0] == kTthMiddleDeltaV) mdv.push_back(c);
    if (c[0] == kTthFinalDeltaH) dh.push_back(c);
  }
  // Within a code the list is in key order (point, shift, ppem); compare by ppem.
  auto byPpem = [](const std::vector<int>& a, const std::vector<int>& b) { return a[3] < b[3]; };
  std::sort(mdv.begin(), mdv.end(), byPpem);
  std::sort(dh.begin(), dh.end(), byPpem);
  EXPECT_EQ(mdv, (std::vector<std::vector<int>>{{21, 3, 2, 12, 12}, {21, 3, 3, 13, 13}, {21, 3, 2, 14, 14}}));
  EXPECT_EQ(dh, (std::vector<std::vector<int>>{{22, 2, -1, 10, 10}, {22, 2, -2, 11, 11}, {22, 2, -1, 12, 12}}));
  EXPECT_EQ(list.size(), 7u);
}

// Delta normalisation as plain steps on values: each step's stable sort
// always runs and a fold searches back over every kept item. The compiler's
// searches and skipped sorts must give this list exactly, order included.
std::vector<std::vector<int>> ReferenceDeltas(const std::vector<std::vector<int>>& commands) {
  auto isDelta = [](const std::vector<int>& c) { return c[0] >= 20 && c[0] <= 23; };
  std::vector<std::vector<int>> items;
  bool deltas = false;
  for (const auto& c : commands) {
    if (!isDelta(c)) {
      items.push_back(c);
      continue;
    }
    deltas = true;
    if (c[2] != 0)
      for (int p = c[3]; p <= c[4] && p - c[3] < 256; ++p) items.push_back({c[0], c[1], c[2], p, p});
  }
  if (!deltas) return commands;
  auto less = [&](const std::vector<int>& a, const std::vector<int>& b) {
    if (!isDelta(a) || a[0] != b[0]) return false;
    return std::vector<int>(a.begin() + 1, a.begin() + 4) < std::vector<int>(b.begin() + 1, b.begin() + 4);
  };
  auto fold = [&](auto matches, auto merge, auto keep) {
    std::vector<std::vector<int>> list;
    for (const auto& c : items) {
      std::vector<int>* kept = nullptr;
      if (isDelta(c))
        for (size_t j = list.size(); j-- > 0 && !kept;)
          if (list[j][0] == c[0] && list[j][1] == c[1] && matches(list[j], c)) kept = &list[j];
      if (kept)
        merge(*kept, c);
      else if (keep(c))
        list.push_back(c);
    }
    items = list;
  };
  std::stable_sort(items.begin(), items.end(), less);
  fold([](const auto& k, const auto& c) { return k[3] <= c[3] && c[3] <= k[4]; },
       [](auto& k, const auto& c) { k[2] = k[2] <= 0 ? std::min(k[2], c[2]) : std::max(k[2], c[2]); },
       [](const auto&) { return true; });
  std::stable_sort(items.begin(), items.end(), less);
  fold([](const auto& k, const auto& c) { return k[2] == c[2] && k[3] - 1 <= c[3] && c[4] <= k[4] + 1; },
       [](auto& k, const auto& c) {
         k[3] = std::min(k[3], c[3]);
         k[4] = std::max(k[4], c[4]);
       },
       [&](const auto& c) { return !isDelta(c) || c[2] != 0; });
  return items;
}

TEST(TthCompiler, DeltaNormalisationKeepsTheOrderOfThePlainSteps) {
  // Random lists of deltas of all four codes (on points past any glyph's
  // and negative ones too, with sorted and unsorted runs) between other
  // commands.
  std::mt19937 random(84);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const int points[] = {-3, -1, 0, 1, 2, 5, 9, 70000};
  for (int round = 0; round < 400; ++round) {
    CompilerFixture f;
    std::vector<std::vector<int>> commands;
    const int n = pick(0, 24);
    for (int i = 0; i < n; ++i) {
      if (pick(0, 3) == 0) {
        commands.push_back({pick(1, 14), pick(0, 9), pick(-1, 3), pick(-1, 3), -1});
        continue;
      }
      const int lo = pick(9, 20);
      commands.push_back({pick(20, 23), points[pick(0, 7)], pick(-3, 3), lo, lo + pick(-1, 3)});
    }
    if (round % 2 == 0)  // each code's deltas put in key order, in their slots
      for (int code = 20; code <= 23; ++code) {
        std::vector<size_t> slots;
        std::vector<std::vector<int>> run;
        for (size_t k = 0; k < commands.size(); ++k)
          if (commands[k][0] == code) {
            slots.push_back(k);
            run.push_back(commands[k]);
          }
        std::sort(run.begin(), run.end());
        for (size_t k = 0; k < slots.size(); ++k) commands[slots[k]] = run[k];
      }
    for (const auto& c : commands) f.in.Append(new TTH_BASIC_COMMAND(c[0], c[1], c[2], c[3], c[4]));
    f.in.NormalizeDeltas();
    EXPECT_EQ(f.List(), ReferenceDeltas(commands)) << "round " << round;
  }
}

TEST(TthCompiler, SortingFollowsKindsAndDependenciesAndReportsLoops) {
  CompilerFixture f;
  // A single link whose reference is moved by a later interpolation.
  f.in.Append(new TTH_COMMAND_SINGLELINKV(1, 2, -1, -1));
  f.in.Append(new TTH_COMMAND_INTERPOLATEV(1, 0, 4, -1));
  f.in.Append(new TTH_COMMAND_ALIGNBOTTOM(0, 0));
  f.in.Append(new TTH_COMMAND_ALIGNH(12, 0));
  f.in.SortProgram();
  auto list = f.List();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0][0], kTthAlignH);
  EXPECT_EQ(list[1][0], kTthAlignBottom);
  EXPECT_EQ(list[2][0], kTthInterpolateV);
  EXPECT_EQ(list[3][0], kTthSingleLinkV);
  EXPECT_TRUE(f.in.problems.empty());

  // Two interpolations that need each other's points: one loop, both kept.
  f.in.commands.DeleteAll();
  f.in.Append(new TTH_COMMAND_INTERPOLATEH(5, 6, 4, -1));
  f.in.Append(new TTH_COMMAND_INTERPOLATEH(6, 5, 8, -1));
  f.in.SortProgram();
  EXPECT_EQ(f.in.Count(), 2);
  ASSERT_EQ(f.in.problems.size(), 1u);
  EXPECT_EQ(f.in.problems[0].id, IDS_TTH_LOOP);
  EXPECT_EQ(f.in.problems[0].direction, 1);
}

TEST(TthCompiler, ConflictTestReportsMovedAlignmentsAndLinks) {
  CompilerFixture f;
  f.in.Append(new TTH_COMMAND_ALIGNV(0, 0));
  f.in.Append(new TTH_COMMAND_SINGLELINKV(0, 3, -1, -1));
  f.in.Append(new TTH_COMMAND_SINGLELINKV(5, 6, -1, -1));  // 5 is never placed
  f.in.Append(new TTH_COMMAND_ALIGNV(3, 0));               // 3 is also linked
  f.in.Append(new TTH_COMMAND_DOUBLELINKH(8, 9, -1));
  f.in.Append(new TTH_COMMAND_ALIGNH(9, 0));
  EXPECT_TRUE(f.in.TestProgram());
  std::vector<std::pair<std::string, int>> got;
  for (const TTH_PROBLEM& p : f.in.problems) got.push_back({p.id, p.command});
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{IDS_TTH_SINGLE_ALIGNED, 1},
                                                           {IDS_TTH_SINGLE_UNTOUCHED, 2},
                                                           {IDS_TTH_ALIGN_TOUCHED, 3},
                                                           {IDS_TTH_DOUBLE_ALIGNED, 4},
                                                           {IDS_TTH_ALIGN_TOUCHED, 5}}));
}

TEST(TthCompiler, SaveProgramLeavesAnUnchangedGlyphAlone) {
  CompilerFixture f;
  f.in.Append(new TTH_COMMAND_ALIGNV(0, 0));
  f.in.SaveProgram(f.glyph.get());
  ASSERT_GT(f.glyph->instructionLength, 0);
  const uint8_t* stored = f.glyph->instructions;
  f.glyph->ttdata = new GLYPHTTDATA();
  f.in.SaveProgram(f.glyph.get());
  EXPECT_EQ(f.glyph->instructions, stored);
  EXPECT_NE(f.glyph->ttdata, nullptr);
  f.in.Append(new TTH_COMMAND_ALIGNV(1, 0));
  f.in.SaveProgram(f.glyph.get());
  EXPECT_EQ(f.glyph->ttdata, nullptr);
}

TEST(TthCompiler, GlyphPrograms) {
  CompilerFixture f;
  TTH_PROGRAM_BUILDER b;
  b.Create(f.font.ttInfo, 1000, false);
  b.Attach(&f.in);
  b.BuildControlProgram();
  // No commands: no program.
  EXPECT_EQ(b.CompileGlyph(), TTH_PROGRAM_BUILDER::kOk);
  EXPECT_TRUE(b.GlyphProgram().empty());
  // Only horizontal alignments: ends with IUP[y] IUP[x].
  f.in.Append(new TTH_COMMAND_ALIGNH(0, 0));
  f.in.Append(new TTH_COMMAND_ALIGNH(1, 1));
  ASSERT_EQ(b.CompileGlyph(), TTH_PROGRAM_BUILDER::kOk);
  EXPECT_EQ(b.GlyphProgram(), (Bytes{0xB8, 0, 0, 0x2F, 0x7D, 0xB8, 0, 1, 0x2F, 0x18, 0x30, 0x31}));
  // A middle delta over 20 to 30 ppem: DELTAP1 for 20-24, DELTAP2 for 25-30.
  f.in.commands.DeleteAll();
  f.in.Append(new TTH_COMMAND_MIDDLEDELTAH(4, 1, 20, 30));
  ASSERT_EQ(b.CompileGlyph(), TTH_PROGRAM_BUILDER::kOk);
  const Bytes p = b.GlyphProgram();
  ASSERT_GE(p.size(), 54u);
  EXPECT_EQ(p[0], 0x41);  // NPUSHW (x is the starting axis)
  EXPECT_EQ(p[1], 11);    // 5 pairs and the count
  EXPECT_EQ(p[23], 5);
  EXPECT_EQ(p[24], 0x5D);  // DELTAP1
  EXPECT_EQ(p[25], 0x41);
  EXPECT_EQ(p[26], 13);
  EXPECT_EQ(p[28], (25 - 9 - 16) * 16 + 8);
  EXPECT_EQ(p[53], 0x71);  // DELTAP2
  // Sizes outside the three bands give nothing.
  f.in.commands.DeleteAll();
  f.in.Append(new TTH_COMMAND_MIDDLEDELTAV(4, 1, 60, 70));
  ASSERT_EQ(b.CompileGlyph(), TTH_PROGRAM_BUILDER::kOk);
  EXPECT_EQ(b.GlyphProgram(), (Bytes{0x30, 0x31}));
}

TEST(TthCompiler, AProgramPastTheBufferFailsWithItsOwnError) {
  CompilerFixture f;
  TTH_PROGRAM_BUILDER b;
  b.Create(f.font.ttInfo, 1000, false);
  b.Attach(&f.in);
  b.BuildControlProgram();
  // Each delta over 9..56 ppem writes about 200 bytes.
  for (int i = 0; i < 400; ++i) f.in.Append(new TTH_COMMAND_MIDDLEDELTAV(i % 12, 1, 9, 56));
  EXPECT_EQ(b.CompileGlyph(), TTH_PROGRAM_BUILDER::kProgramTooLarge);
  EXPECT_TRUE(b.GlyphProgram().empty());
  EXPECT_EQ(b.maxGlyphProgram, 0);
  // The next glyph compiles again.
  f.in.commands.DeleteAll();
  f.in.Append(new TTH_COMMAND_ALIGNV(0, 0));
  EXPECT_EQ(b.CompileGlyph(), TTH_PROGRAM_BUILDER::kOk);
  EXPECT_FALSE(b.GlyphProgram().empty());
}

}  // namespace
}  // namespace vx
