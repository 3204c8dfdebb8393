/*
 * Checks the BLND record of a multiple master font on its whole way: built from a two-axis FONT,
 * serialized to big-endian bytes, parsed back, and handed over to another FONT. Most tests stay in
 * memory and start with BuildFromFont, since names, positions and bytes all derive from it; one
 * goes through a real resource file. Parsing must either restore the complete design or leave the
 * record empty, and applying a record gives its design away, so it works once.
 */
#include "formats/mac/blnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/text_utils.h"
#include "formats/mac/mac_suit.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// A two-axis font: Weight 200..800 with a plain map, Width 300..700 with a
// three-point map; two instances.
std::unique_ptr<FONT> TwoAxisFont(double weightNow = 0.5, double widthNow = 0.5) {
  // Masters are numbered by corner: bit 0 of m picks the high end of Weight, bit 1 the high end of
  // Width. The default position 0.5, 0.5 gives all four corners 0.25, while 1.0, 1.0 puts the
  // whole weight on corner 3.
  auto f = std::make_unique<FONT>();
  if (!f->design) f->design = new MMDESIGN;
  MMDESIGN& d = *f->design;
  d.AddAxis("Weight");
  d.AddAxis("Width");
  d.mapCount[0] = 2;
  d.map[0][0] = {200, 0.0}, d.map[0][1] = {800, 1.0};
  d.mapCount[1] = 3;
  // The middle point is off the straight line on purpose: design 500 is halfway between 300 and
  // 700 but maps to 0.4, so code that ignores the map gets other positions.
  d.map[1][0] = {300, 0.0}, d.map[1][1] = {500, 0.4}, d.map[1][2] = {700, 1.0};
  StrAssign(&f->info.font_name, "TestSerifMM");
  StrAssign(&f->info.family_name, "Test Serif MM");
  // Weights of the four corners for the normal position (weightNow, widthNow).
  WEIGHTVECTOR& w = f->info.weight_vector;
  w.Init(4);
  for (int m = 0; m < 4; ++m)
    w.h[m] = w.v[m] = ((m & 1) ? weightNow : 1 - weightNow) * ((m & 2) ? widthNow : 1 - widthNow);
  // Instance positions are in design units, not normal ones. The second sits exactly on corner 3,
  // which lets a test make it coincide with the current position.
  MMINSTANCE a{}, b{};
  a.position[0] = 400, a.position[1] = 300;
  b.position[0] = 800, b.position[1] = 700;
  f->instances.Append(&a, 1);
  f->instances.Append(&b, 1);
  BLND_STYLE_RECORD plain, bold;
  plain.s0 = 0, plain.s1 = 1, plain.w1 = 10, plain.w2 = 20;
  // The negative value checks that the sign survives the byte-wise comparison after the round
  // trip.
  bold.s0 = 1, bold.s1 = 2, bold.w1 = 30, bold.w2 = 40, bold.w3 = 50, bold.w4 = -60;
  f->axisRecords.Append(&plain, 1);
  f->axisRecords.Append(&bold, 1);
  return f;
}

// A record that builds but never opens a file.
struct Builder : CMacXBLND {
  // The path does not exist, so the record holds only what BuildFromFont puts into it.
  Builder() : CMacXBLND("/nonexistent/blnd-test", false) {}
};

}  // namespace

TEST(Blnd, MastersAreNamedByTheirCornersAxisZeroFastest) {
  auto font = TwoAxisFont();
  Builder b;
  b.BuildFromFont(font.get());
  ASSERT_EQ(b.masterNames.size(), 4u);
  EXPECT_EQ(b.masterNames[0], "%MTestSerMM_200 300");
  EXPECT_EQ(b.masterNames[1], "%MTestSerMM_800 300");
  EXPECT_EQ(b.masterNames[2], "%MTestSerMM_200 700");
  EXPECT_EQ(b.masterNames[3], "%MTestSerMM_800 700");
  // Family names carry the same "%M" prefix as the master names; rfind with position 0 tests for a
  // prefix only.
  EXPECT_EQ(b.masterFamilyNames[3].rfind("%M", 0), 0u);
  int16_t first = 0, second = 0;
  std::string name, family;
  int c[4];
  // On success the index itself comes back. The two numbers count up from 128 and 1280, so master
  // 3 has 131 and 1283, and c receives its corner in design units.
  EXPECT_EQ(b.GetMasterInfo(3, font.get(), &first, &second, &name, &family, c), 3);
  EXPECT_EQ(first, 131);
  EXPECT_EQ(second, 1283);
  EXPECT_EQ(c[0], 800);
  EXPECT_EQ(c[1], 700);
  // Four masters have the indexes 0 to 3, so 4 is the first one refused.
  EXPECT_EQ(b.GetMasterInfo(4, font.get(), &first, &second, &name, &family, c), -1);
}

TEST(Blnd, CurrentPositionLeadsUnlessItIsAnInstance) {
  // (0.5, 0.5) normal is weight 500 and width 500 + 0.1/0.6 of 200: no instance.
  auto font = TwoAxisFont();
  Builder b;
  b.BuildFromFont(font.get());
  // The current position is stored first and the two instances follow, which moves the first
  // instance to index 1.
  ASSERT_EQ(b.positions.size(), 3u);
  // This header word holds the number of the current position, counted from 1: here the leading
  // entry, and 2 further down, where the second instance is the current one.
  EXPECT_EQ(b.header[5], 1);
  EXPECT_EQ(b.positions[1].v[0], 400);
  b.Serialize();
  int16_t first = 0, second = 0;
  std::string family, name, style;
  int c[4];
  EXPECT_EQ(b.GetInstanceInfo(1, font.get(), &first, &second, &family, &name, &style, c), 1);
  EXPECT_EQ(family, "TestSerMM");
  EXPECT_EQ(name, "TestSerMM");
  // The style is the position's text with an underscore in front and in place of each space.
  EXPECT_EQ(style, "_400_Wt_300_Wd");
  // Positions continue the numbering after the four masters: 128 + 4 masters + index 1 is 133, and
  // likewise 1285.
  EXPECT_EQ(first, 128 + 4 + 1);
  EXPECT_EQ(second, 1280 + 4 + 1);
  EXPECT_EQ(b.GetInstanceInfo(3, font.get(), &first, &second, &family, &name, &style, c), -1);

  // The second instance (800, 700) is the current position: no extra one.
  auto atInstance = TwoAxisFont(1.0, 1.0);
  Builder b2;
  b2.BuildFromFont(atInstance.get());
  EXPECT_EQ(b2.positions.size(), 2u);
  EXPECT_EQ(b2.header[5], 2);
}

TEST(Blnd, WrittenResourceReadsBackTheSameDesign) {
  auto font = TwoAxisFont();
  Builder b;
  b.BuildFromFont(font.get());
  const std::vector<uint8_t> bytes = b.Serialize();

  // A separate record does the reading, so what is found in it can only come from the bytes.
  CMacXBLND r("/nonexistent/blnd-test", false);
  ASSERT_EQ(r.Parse(bytes.data(), bytes.size()), 0);
  ASSERT_NE(r.design, nullptr);
  const MMDESIGN& d = *r.design;
  EXPECT_EQ(d.axisCount, 2);
  EXPECT_EQ(d.masterCount, 4);
  EXPECT_STREQ(d.axes[0]->name, "Weight");
  EXPECT_STREQ(d.axes[1]->shortName, "wd");
  // The two-point map is written without points and comes back as the ends.
  ASSERT_EQ(d.mapCount[0], 2);
  EXPECT_EQ(d.map[0][0].design, 200);
  EXPECT_EQ(d.map[0][1].design, 800);
  EXPECT_EQ(d.map[0][1].normal, 1.0);
  ASSERT_EQ(d.mapCount[1], 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(d.map[1][p].design, font->design->map[1][p].design);
    // An inner normal value such as 0.4 may lose up to one part in 65535 in the stored form; the
    // design values must come back exactly.
    EXPECT_NEAR(d.map[1][p].normal, font->design->map[1][p].normal, 1.0 / 65535);
  }
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(d.masters[m].position[0], (m & 1) ? 1.0 : 0.0);
    EXPECT_EQ(d.masters[m].position[1], (m & 2) ? 1.0 : 0.0);
  }
  EXPECT_EQ(r.masterNames, b.masterNames);
  ASSERT_EQ(r.styleRecords.size(), 2u);
  // Both records are compared as raw memory in one go, which needs the size check above to have
  // passed.
  EXPECT_EQ(0, std::memcmp(&r.styleRecords[0], font->axisRecords.data, 2 * sizeof(BLND_STYLE_RECORD)));
  ASSERT_EQ(r.positions.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    for (int k = 0; k < 2; ++k) EXPECT_EQ(r.positions[i].v[k], b.positions[i].v[k]);

  // Each position's name offset points at its text in the resource.
  const size_t positionsAt =
      size_t(bytes[14 + 4 * 4] << 24 | bytes[15 + 16] << 16 | bytes[16 + 16] << 8 | bytes[17 + 16]);
  // The offset of the positions is the fifth long after the 14 fixed bytes, at byte 30. A two-byte
  // count comes first, then records of two 2-byte coordinates and 8 further bytes, the first four
  // of them the name offset. For the second record that is 2 + 12 + 4 = 18 bytes in.
  const size_t secondName = positionsAt + 2 + (2 * 2 + 8) + 2 * 2;
  const uint32_t offset = uint32_t(bytes[secondName] << 24 | bytes[secondName + 1] << 16 | bytes[secondName + 2] << 8 |
                                   bytes[secondName + 3]);
  ASSERT_LT(offset, bytes.size());
  // The text is a length byte, here 13, followed by its characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[offset + 1]), bytes[offset]), "400 Wt 300 Wd");
}

TEST(Blnd, DamagedResourcesAreRefusedAndCreateNothing) {
  auto font = TwoAxisFont();
  Builder b;
  b.BuildFromFont(font.get());
  const std::vector<uint8_t> good = b.Serialize();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;
  };
  std::vector<Case> cases;
  // One byte less than the fixed part, which ends at byte 14 where the offsets begin.
  cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 13), kBlndTooShort});
  auto version = good;
  version[1] = 4;
  cases.push_back({"version 4", version, kBlndBadVersion});
  auto axes = good;
  // Byte 5 is the low byte of the axis count.
  axes[5] = 5;
  cases.push_back({"five axes", axes, kBlndTooLarge});
  auto styles = good;  // more style records than the resource holds
  // The fourth offset, at 14 + 4 * 3 = 26, leads to the style records, which begin with their
  // two-byte count. Setting that to 200 leaves the offset valid, so only the check of the records
  // against the end can catch it.
  const size_t stylesAt = size_t(good[26] << 24 | good[27] << 16 | good[28] << 8 | good[29]);
  styles[stylesAt] = 0, styles[stylesAt + 1] = 200;
  cases.push_back({"style records past the end", styles, kBlndTooShort});
  auto offset = good;
  offset[14] = 0x7F;  // first axis record far past the end
  cases.push_back({"axis offset past the end", offset, kBlndTooShort});
  for (const Case& c : cases) {
    CMacXBLND r("/nonexistent/blnd-test", false);
    EXPECT_EQ(r.Parse(c.bytes.data(), c.bytes.size()), c.result) << c.what;
    // A refusal late in the parse must also undo the parts already read: the offsets are fine in
    // the style case, yet no design may remain.
    EXPECT_EQ(r.design, nullptr) << c.what;
    EXPECT_TRUE(r.styleRecords.empty() && r.positions.empty() && r.masterNames.empty()) << c.what;
  }
}

TEST(Blnd, FontFileKeepsTheResourceAndTheFontTakesItsDesign) {
  TempDir dir;
  const std::string path = dir / "TesSerMM";
  ASSERT_EQ(CreateResourceFile(path, vx::ForkContainer::kDataFork, FourCC("LWFN"), FourCC("VXDG")), noErr);
  auto font = TwoAxisFont();
  {
    // With true the missing resource is no error: the new file has none yet and the status is 0.
    // With false the same situation gives -1, as the last check shows. The block ends the writer's
    // life before others read the file.
    CMacXBLND w(path, true);
    ASSERT_EQ(w.status, 0);
    w.BuildFromFont(font.get());
    ASSERT_EQ(w.Write(font.get()), noErr);
  }
  // Another reader finds the resource where it belongs.
  const std::string found = RunCapture(
      {"/usr/bin/python3", "-c",
       "import sys\nfrom fontTools.misc.macRes import ResourceReader as R\nb = R(sys.argv[1])['BLND'][0]\nprint(b.id)",
       path});
  // The number is the resource ID under which the record was stored; print adds the line break.
  EXPECT_EQ(found, "501\n");

  CMacXBLND r(path, false);
  ASSERT_EQ(r.status, 0);
  FONT target;
  ASSERT_EQ(r.ApplyToFont(&target, nullptr, 0), 0);
  ASSERT_NE(target.design, nullptr);
  EXPECT_EQ(target.design->masterCount, 4);
  EXPECT_EQ(target.axisRecords.count, 2);
  // The leading current position becomes an instance too, so the font gets three where the source
  // had two, and index 2 is the 800, 700 one.
  ASSERT_EQ(target.instances.count, 3);
  EXPECT_EQ(target.instances.data[2].position[1], 700);
  // The design moved: a second font gets nothing.
  FONT other;
  EXPECT_EQ(r.ApplyToFont(&other, nullptr, 0), -1);

  // A file without the resource leaves the status -1.
  const std::string empty = dir / "Empty";
  ASSERT_EQ(CreateResourceFile(empty, vx::ForkContainer::kDataFork), noErr);
  EXPECT_EQ(CMacXBLND(empty, false).status, -1);
}

TEST(Blnd, FamilyRecordNamedByAMasterGivesThatMasterItsMetrics) {
  auto font = TwoAxisFont();
  Builder b;
  b.BuildFromFont(font.get());
  const std::vector<uint8_t> bytes = b.Serialize();
  CMacXBLND r("/nonexistent/blnd-test", false);
  ASSERT_EQ(r.Parse(bytes.data(), bytes.size()), 0);

  CMacOSXSuitcase suitcase(vx::ForkContainer::kDataFork);
  auto family = std::make_unique<CMacFOND>(&suitcase);
  family->familyId = 300;
  // The name is the only link between family and master: this one belongs to corner 2, so the
  // metrics must arrive there.
  family->name = b.masterNames[2];
  family->ascent = 3000;
  family->descent = -800;
  // The suitcase takes over the family; the local pointer is empty from here on.
  suitcase.AddFOND(std::move(family));
  FONT target;
  ASSERT_EQ(r.ApplyToFont(&target, &suitcase, 0), 0);
  const double em = target.UnitsPerEm();
  // Family metrics are in 4096ths of an em. With an em of 1000, 3000 becomes 732.4 and so 732, and
  // -800 becomes -195.3 and so -195. The cast cuts toward zero, hence plus 0.5 for the ascender
  // and minus 0.5 for the descender.
  EXPECT_EQ(target.masters.masters[2].ascender, int(3000 * em / 4096 + 0.5));
  EXPECT_EQ(target.masters.masters[2].descender, int(-800 * em / 4096 - 0.5));
}
