/*
 * Copies glyphs out of DejaVu Sans into a packed byte block, pastes that block into small made-up
 * fonts, and checks what arrives. Copy and Paste play the two sides of the transfer, and the
 * block's bytes, with the target font as context, are all that passes between them. The fixture
 * reads a fresh source font for each test, because SetUp and one of the tests edit it. The tests
 * follow composites, kerning and glyph data through a paste, then feed empty, cut and altered
 * blocks to the readers.
 */
#include "model/font/glyph_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/pack_stream.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "support/font_fixture.h"
#include "support/freetype_font.h"
#include "support/system_fonts.h"

namespace {

// The error code is dropped, so a null pointer is the sign of a failed read; SetUp asserts on it.
std::unique_ptr<FONT> ReadDejaVu() {
  int code = 0;
  return std::unique_ptr<FONT>(TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0));
}

int IndexOf(const FONT& f, const char* name) {
  int g = -1;
  return f.FindGlyphByName(name, &g, 1) ? g : -1;
}

// Every point of every node, in order.
std::vector<std::pair<int, int>> PointsOf(const CONTOUR& c) {
  // Only coordinates are gathered, so two contours with equal points but different kinds of node
  // would compare equal here.
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < c.nodeCount; ++i) {
    const NODE* n = c.GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) out.push_back({n->X(p, 0, c.layers), n->Y(p, 0, c.layers)});
  }
  return out;
}

struct Block {
  std::vector<uint8_t> bytes;
};

// A glyph's place in names becomes its position in the block. Each name must exist in the source,
// since IndexOf's -1 would go straight to GetGlyph; SetUp checks the names the tests use.
Block Copy(const FONT& source, const std::vector<const char*>& names) {
  GLYPHTRANSFER t;
  int position = 0;
  for (const char* n : names) t.AddGlyph(source.GetGlyph(IndexOf(source, n)), position++);
  int size = 0;
  std::unique_ptr<uint8_t[]> block(t.Pack(&size, 0, &source));
  return Block{std::vector<uint8_t>(block.get(), block.get() + size)};
}

// The paste of a caller: unpack, convert, insert each glyph at the end of
// the target, then resolve the references into the block. Answers the
// target indices of the pasted glyphs.
std::vector<int> Paste(const Block& block, FONT& target) {
  GLYPHTRANSFER t;
  EXPECT_TRUE(t.Unpack(int(block.bytes.size()), block.bytes.data(), 0, &target));
  // The glyphs are about to be handed to the target, so the transfer gives up ownership before the
  // first one is inserted.
  t.ownsGlyphs = 0;
  std::vector<int> placed;
  for (int i = 0; i < t.glyphs.count; ++i) {
    GLYPH* g = t.RemapComponents(i, &target);
    // Inserting at the end makes the last index the new glyph's place, and listToTarget records
    // it. With T and B already in the target, a block of four lands at 2, 3, 4 and 5.
    Fill(target, {g});
    *t.listToTarget.GetAt(i) = target.GlyphCount() - 1;
    placed.push_back(target.GlyphCount() - 1);
  }
  // This has to wait until every glyph has its target index: A, pasted first, kerns with V, which
  // is pasted last.
  t.FinishSecondPass();
  return placed;
}

// A target font with a few glyphs of its own in front.
std::unique_ptr<FONT> Target(int upm, std::vector<const char*> names) {
  // A name's place in the list is its glyph index in the new font, which the tests rely on when
  // they check references.
  auto f = std::make_unique<FONT>();
  f->info.SetUnitsPerEm(upm);
  for (const char* n : names) Fill(*f, {MakeGlyph(n)});
  return f;
}

class GlyphTransferTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    source = ReadDejaVu();
    ASSERT_TRUE(source);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use these names
    // without checking them again.
    for (const char* n : {"A", "Acute", "Aacute", "V", "T", "Y", "uni01DF", "adieresis"})
      ASSERT_GE(IndexOf(*source, n), 0) << n;
    GLYPH* aacute = source->GetGlyph(IndexOf(*source, "Aacute"));
    ASSERT_TRUE(aacute->components && aacute->components->count == 2);
    // Test-set kerning (instead of the font's own): pairs inside the
    // selection, to a glyph the target has by name, and to one it lacks.
    source->ClearAllKerning();
    // The values all differ, so a surviving pair can be recognised by its value. The order for A
    // (V, T, Y) matters too, because the first test reads the survivors by position.
    AddKern(source->GetGlyph(IndexOf(*source, "A")), IndexOf(*source, "V"), -100);
    AddKern(source->GetGlyph(IndexOf(*source, "A")), IndexOf(*source, "T"), -80);
    AddKern(source->GetGlyph(IndexOf(*source, "A")), IndexOf(*source, "Y"), -90);
    AddKern(source->GetGlyph(IndexOf(*source, "V")), IndexOf(*source, "A"), -120);
    AddKern(aacute, IndexOf(*source, "V"), -70);
  }
  std::unique_ptr<FONT> source;
};

}  // namespace

TEST_F(GlyphTransferTest, ACompositeWithItsBaseInTheBlockStaysACompositeOnThePastedBase) {
  const Block block = Copy(*source, {"A", "Acute", "Aacute", "V"});
  int n = 0, layers = 0, tag = -1, token = 0, upm = 0;
  ASSERT_TRUE(GLYPHTRANSFER::ReadHeader(block.bytes.data(), int(block.bytes.size()), &n, &layers, &tag, &token, &upm));
  EXPECT_EQ(n, 5);  // the composite's decomposed copy travels with it
  EXPECT_EQ(layers, 1);
  EXPECT_EQ(tag, 0);
  EXPECT_EQ(uint32_t(token), source->transferToken);
  EXPECT_EQ(upm, 2048);

  auto target = Target(2048, {"T", "B"});
  const std::vector<int> at = Paste(block, *target);
  // The header counts five records, yet four glyphs are placed: the decomposed copy of Aacute is
  // not pasted as a glyph of its own.
  ASSERT_EQ(at.size(), 4u);
  const GLYPH* a = target->GetGlyph(at[0]);
  const GLYPH* aacute = target->GetGlyph(at[2]);
  ASSERT_STREQ(aacute->name, "Aacute");
  ASSERT_TRUE(aacute->components);
  ASSERT_EQ(aacute->components->count, 2);
  EXPECT_EQ(aacute->components->data[0].index, at[0]);
  EXPECT_EQ(aacute->components->data[1].index, at[1]);
  EXPECT_EQ(aacute->nodeCount, 0);
  // A's pairs: V (in the block) and T (in the target by name) stay, Y goes.
  ASSERT_EQ(a->kernRight.count, 2);
  EXPECT_EQ(a->kernRight.data[0], at[3]);
  EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), -100);
  // T is the first glyph of the target, hence index 0.
  EXPECT_EQ(a->kernRight.data[1], 0);
  EXPECT_EQ(a->GetKerningValue(1, 0, nullptr), -80);
  ASSERT_EQ(target->GetGlyph(at[3])->kernRight.count, 1);
  EXPECT_EQ(target->GetGlyph(at[3])->kernRight.data[0], at[0]);
  ASSERT_EQ(aacute->kernRight.count, 1);
  EXPECT_EQ(aacute->kernRight.data[0], at[3]);
  EXPECT_TRUE(PointsOf(*a) == PointsOf(*source->GetGlyph(IndexOf(*source, "A"))));
}

TEST_F(GlyphTransferTest, ACompositeFallsBackToItsOutlineInAnotherEmOrWithoutItsBase) {
  // Each case: the block, the target, and the glyphs that must arrive as
  // outlines. uni01DF is a composite of a composite (adieresis).
  struct Case {
    std::vector<const char*> block;
    int upm;
    std::vector<const char*> targetGlyphs;
  };
  // In the first case the bases are at hand in both block and target, so only the differing em
  // forces the outline. In the second the em agrees, but neither block nor target has the bases.
  const Case cases[] = {
      {{"A", "Acute", "Aacute", "V", "uni01DF"}, 1000, {"A", "Acute", "adieresis"}},
      {{"Aacute", "V", "uni01DF"}, 2048, {"B"}},
  };
  // FreeType reads the same file, which gives expected outlines that do not come from the transfer
  // code.
  FreeTypeFont ft(kDejaVuSansFile);
  ASSERT_TRUE(ft.ok());
  for (const Case& c : cases) {
    auto target = Target(c.upm, c.targetGlyphs);
    const std::vector<int> at = Paste(Copy(*source, c.block), *target);
    ASSERT_EQ(at.size(), c.block.size());
    for (size_t k = 0; k < c.block.size(); ++k) {
      const std::string name = c.block[k];
      if (name != "Aacute" && name != "uni01DF") continue;
      const GLYPH* pasted = target->GetGlyph(at[k]);
      EXPECT_EQ(pasted->components, nullptr) << name;
      GLYPH expected(1);
      ASSERT_TRUE(ft.LoadPoints(ft.Index(name), &expected));
      EXPECT_TRUE(PointsOf(*pasted) == PointsOf(expected)) << name << " into " << c.upm;
      // The advance equals the source's even in the 1000-unit target: pasting does not scale.
      EXPECT_EQ(pasted->GetAdvance(0, nullptr),
                source->GetGlyph(IndexOf(*source, name.c_str()))->GetAdvance(0, nullptr));
    }
  }
}

TEST_F(GlyphTransferTest, ACompositeWhoseBaseTheTargetHasByNameRefersToIt) {
  // The order differs from that of the components, so the indices 2 and 1 can only come from
  // looking up the names.
  auto target = Target(2048, {"B", "Acute", "A"});
  const std::vector<int> at = Paste(Copy(*source, {"Aacute"}), *target);
  ASSERT_EQ(at.size(), 1u);
  const GLYPH* g = target->GetGlyph(at[0]);
  ASSERT_TRUE(g->components);
  EXPECT_EQ(g->components->data[0].index, 2);
  EXPECT_EQ(g->components->data[1].index, 1);
  EXPECT_EQ(g->kernRight.count, 0);  // V is neither in the block nor in the target
}

TEST_F(GlyphTransferTest, TheGlyphsOwnPartsAndTrailerSurvive) {
  GLYPH* a = source->GetGlyph(IndexOf(*source, "A"));
  a->AddUnicode(0x391);
  a->SetNote("a note");
  a->mark = 77;
  a->mask = new CONTOUR(a->layers);
  // The qualified call copies just the contour part of the glyph into the mask, which was made
  // with the same number of layers.
  a->mask->CONTOUR::Assign(static_cast<const CONTOUR*>(a));
  a->maskMetrics[0][0] = 1400;
  a->maskMetrics[0][1] = 3;
  a->rpoint[0] = 12;
  a->rpoint[1] = -34;
  OTANCHOR* top = a->GetOTData()->AddAnchor("test59");
  top->x.value = 700;
  top->y.value = 1600;
  top->positions[0][0] = 700;
  top->positions[0][1] = 1600;
  top->mark = 5;

  auto target = Target(2048, {});
  const std::vector<int> at = Paste(Copy(*source, {"A"}), *target);
  ASSERT_EQ(at.size(), 1u);
  const GLYPH* g = target->GetGlyph(at[0]);
  ASSERT_EQ(g->UnicodeCount(), 2);
  EXPECT_EQ(g->GetUnicode(0), 0x41u);
  EXPECT_EQ(g->GetUnicode(1), 0x391u);
  EXPECT_STREQ(g->note, "a note");
  EXPECT_EQ(g->mark, 77);
  ASSERT_TRUE(g->mask);
  EXPECT_TRUE(g->mask->IsEqual(a->mask, 0, 0));
  EXPECT_EQ(g->maskMetrics[0][0], 1400);
  EXPECT_EQ(g->maskMetrics[0][1], 3);
  EXPECT_EQ(g->rpoint[0], 12);
  EXPECT_EQ(g->rpoint[1], -34);
  EXPECT_EQ(g->writerValue1, -1);
  ASSERT_TRUE(g->otdata);
  ASSERT_EQ(g->otdata->anchors.count, a->otdata->anchors.count);
  // The anchor is looked up by name because its index among the glyph's anchors is not assumed.
  const int k = g->otdata->FindAnchor("test59", false);
  ASSERT_GE(k, 0);
  EXPECT_EQ(g->otdata->anchors.data[k].positions[0][0], 700);
  EXPECT_EQ(g->otdata->anchors.data[k].positions[0][1], 1600);
  EXPECT_EQ(g->otdata->anchors.data[k].mark, 5);
}

TEST_F(GlyphTransferTest, AnEmptySelectionPacksAHeaderOnly) {
  GLYPHTRANSFER t;
  int size = 0;
  std::unique_ptr<uint8_t[]> block(t.Pack(&size, 0, source.get()));
  int n = -1, layers = 0;
  // Results that are not wanted may be passed as null.
  ASSERT_TRUE(GLYPHTRANSFER::ReadHeader(block.get(), size, &n, &layers, nullptr, nullptr, nullptr));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(layers, 1);
  GLYPHTRANSFER back;
  // A block without glyphs counts as whole, unlike a cut one, for which Unpack answers false.
  EXPECT_TRUE(back.Unpack(size, block.get(), 0, source.get()));
  EXPECT_EQ(back.glyphs.count, 0);
}

// Cut and damaged blocks: each is handed over in a buffer of exactly its
// size, so that a read past its end shows under the address sanitizer; the
// glyphs read before the damage stay, and a cut never yields more glyphs.
TEST_F(GlyphTransferTest, CutAndBitFlippedBlocksNeverReadPastTheirEnd) {
  const Block block = Copy(*source, {"A", "Acute", "Aacute", "V"});
  auto target = Target(2048, {"B"});
  const int size = int(block.bytes.size());
  auto unpack = [&](const std::vector<uint8_t>& bytes) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
    // An empty vector's data pointer may be null, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    GLYPHTRANSFER t;
    const bool whole = t.Unpack(int(bytes.size()), exact.get(), 0, target.get());
    // Runs even when Unpack failed, so glyphs read before the damage must still be fit to remap.
    // Nothing is inserted into the target here, so ownership is left alone, unlike in Paste.
    for (int i = 0; i < t.glyphs.count; ++i) t.RemapComponents(i, target.get());
    int n = 0;
    GLYPHTRANSFER::ReadHeader(exact.get(), int(bytes.size()), &n, nullptr, nullptr, nullptr, nullptr);
    GLYPHTRANSFER plain;
    plain.UnpackPlain(int(bytes.size()), exact.get(), nullptr, nullptr, nullptr);
    return std::make_pair(whole, t.glyphs.count);
  };
  // Every length below 400 is tried, then every thirteenth (400, 413, 426); the full length is
  // never reached.
  for (int cut = 0; cut < size; cut += cut < 400 ? 1 : 13) {
    const auto [whole, count] = unpack(std::vector<uint8_t>(block.bytes.begin(), block.bytes.begin() + cut));
    EXPECT_FALSE(whole) << cut;
    EXPECT_LT(count, 4) << cut;
  }
  // The fixed seed makes the same flips come up in every run.
  std::mt19937 random(59);
  for (int trial = 0; trial < 1500; ++trial) {
    std::vector<uint8_t> bytes = block.bytes;
    // Trials flip one, two or three bits in turn. The outcome is not checked, since a flip may
    // leave the block readable or be undone by a second one on the same bit.
    for (int flips = 1 + trial % 3; flips > 0; --flips) bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
    unpack(bytes);
  }
  // The intact block goes through the same steps, which shows that the refusals above come from
  // the cuts.
  EXPECT_EQ(unpack(block.bytes), std::make_pair(true, 4));
}
