// The object tree, streamed values, raw tables and the font-file directory.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/kern_table.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/ttf.h"
#include "sfnt_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace vx {
namespace {

// Works up from single streamed values to a whole font file: value reads and writes, checksums,
// cloning, kern coverage, then loading a table directory and writing one. Raw has stub Read and
// Write methods, so ReadValues and WriteValues can be called without a table format behind them.
// Directory builds files of empty tables for the loading limits, and the writer tests inspect the
// produced bytes. Objects hold plain pointers to the memory files, which the tests keep alive for
// as long as they are used.
class Raw : public TTStreamed {
 public:
  int Read() override { return 1; }
  int Write() override { return 1; }
};

TEST(TTStreamed, ReadValuesSwapsAcrossChunks) {
  std::vector<uint8_t> bytes(40000);
  for (size_t i = 0; i < bytes.size(); i += 2) PutU16BE(bytes.data() + i, uint16_t(i / 2));
  TTF_FILE_RAM f(bytes.data(), int32_t(bytes.size()));
  Raw r;
  r.inputFile = &f;
  std::vector<uint16_t> v(20000);
  // The result counts values, not bytes. Value 16376 starts at byte 32752, so a swap that goes
  // wrong from one chunk to the next can show there.
  EXPECT_EQ(r.ReadValues(v.data(), 2, 20000), 20000u);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[16376], 16376);
  EXPECT_EQ(v[19999], 19999);
  EXPECT_EQ(r.ReadValues(v.data(), 2, 1), 0u);
  EXPECT_EQ(r.error, tteShort);
}

TEST(TTStreamed, NoFileAnywhereIsError2) {
  Raw r;
  uint8_t b;
  EXPECT_EQ(r.ReadValues(&b, 1, 1), 0u);
  EXPECT_EQ(r.error, tteNoFile);
}

TEST(TTStreamed, WriteValuesIsBigEndian) {
  TTF_FILE_RAM f(16);
  Raw r;
  r.outputFile = &f;
  uint32_t v = 0x01020304;
  // This result counts bytes, 4 for one value, where ReadValues counts values.
  EXPECT_EQ(r.WriteValues(&v, 4, 1), 4u);
  EXPECT_EQ(f.GetBuffer()[0], 1);
  EXPECT_EQ(f.GetBuffer()[3], 4);
}

TEST(TTFTable, ChecksumOfSixBytesIncludesPadding) {
  std::vector<uint8_t> b = {0, 0, 0, 1, 0, 2, 0xAA, 0xBB};
  TTF_FILE_RAM f(b.data(), 8);
  TTF_TABLE t(FourCC("zzzz"), nullptr, 6, 0, 0);
  // The table is 6 bytes long, but the sum takes the file's own padding, 0xAA 0xBB, into its
  // second word. SfntChecksum below pads with zeros instead.
  EXPECT_EQ(t.ComputeChecksum(&f), 1u + 0x0002AABBu);
}

// The sum of big-endian words, the last one padded with zeros, for every
// length around the blocks the sum takes at once, from every alignment.
TEST(TTFTable, ChecksumIsTheSumOfBigEndianWords) {
  std::vector<uint8_t> bytes(80);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x9D * i + 0xF1);
  for (size_t start = 0; start < 4; ++start)
    for (size_t n = 0; n + start <= bytes.size(); ++n) {
      uint32_t expected = 0;
      for (size_t i = 0; i < n; i += 4) {
        uint8_t word[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4 && i + k < n; ++k) word[k] = bytes[start + i + k];
        expected += uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
      }
      EXPECT_EQ(vx::SfntChecksum(bytes.data() + start, n), expected) << start << " " << n;
    }
}

// Long runs: bytes of 0xFF fill the sums of many blocks to the top, and
// lengths around the groups of blocks summed together come out whole.
TEST(TTFTable, ChecksumOfLongRuns) {
  auto reference = [](const uint8_t* b, size_t n) {
    uint32_t sum = 0;
    // Byte i is shifted by 24, 16, 8 or 0 according to its place in the word. Adding single bytes
    // gives the same sum as adding words, because both wrap at 32 bits, and a missing tail counts
    // as zero.
    for (size_t i = 0; i < n; ++i) sum += uint32_t(b[i]) << (24 - 8 * (i % 4));
    return sum;
  };
  // These 12352 bytes are exactly enough for the longest length, 12288 + 63, read from start 1.
  std::vector<uint8_t> ones(3 * 4096 + 64, 0xFF), mixed(ones.size());
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = uint8_t((i * 2654435761u) >> 13);
  for (const std::vector<uint8_t>* bytes : {&ones, &mixed})
    for (size_t n : {size_t(4095), size_t(4096), size_t(4097), size_t(4111), size_t(4112), size_t(8192 + 17),
                     size_t(12288), size_t(12288 + 63)})
      for (size_t start = 0; start < 2; ++start)
        EXPECT_EQ(vx::SfntChecksum(bytes->data() + start, n), reference(bytes->data() + start, n))
            << (bytes == &ones ? "ones " : "mixed ") << n << " " << start;
}

TEST(TTFTable, ZeroLengthCountsAsLoaded) {
  TTF_TABLE t(FourCC("abcd"), nullptr, 0, 0, 0);
  EXPECT_TRUE(t.loaded);
  std::vector<uint8_t> b(4);
  TTF_FILE_RAM f(b.data(), 4);
  EXPECT_TRUE(t.ReadFrom(&f));
  EXPECT_TRUE(t.data.empty());
}

TEST(TTObject, CloneIsDeepAndKeepsTheParent) {
  TTObject owner;
  auto* name = new nameTABLE();
  owner.AddChild(name);
  name->AddString(3, 1, 0x409, 1, "Family");
  auto* copy = static_cast<nameTABLE*>(name->Clone());
  // The copy names owner as its parent although the test never adds it there, so the test deletes
  // it itself below.
  EXPECT_EQ(copy->parent, &owner);
  ASSERT_EQ(copy->ChildCount(), 1);
  EXPECT_NE(copy->Record(0), name->Record(0));
  // The records are copied too, and their parent has to be the new table, not the old one.
  EXPECT_EQ(copy->Record(0)->parent, copy);
  copy->Record(0)->SetText8("Other");
  EXPECT_STREQ(name->FindString(1, 3), "Family");
  EXPECT_STREQ(copy->TypeName(), "type_nameTABLE");
  delete copy;
}

TEST(TTkernSubtable, CoverageDecoding) {
  // The last argument picks the layout of the coverage word. With 0, bit 0x0001 means horizontal
  // and the high byte is the format; with 1, bit 0x8000 means vertical, 0x2000 means variation,
  // and the format is in the low byte. Set flags decode to 0xFFFF, not 1.
  TTkernSubtable win(0, 14, 0x0001, 0);
  EXPECT_EQ(win.format, 0);
  EXPECT_EQ(win.horizontal, 0xFFFF);
  TTkernSubtable apple(0, 14, 0x8000, 1);
  EXPECT_EQ(apple.format, 0);
  EXPECT_EQ(apple.horizontal, 0);
  TTkernSubtable appleVar(0, 14, 0x2000, 1);
  EXPECT_EQ(appleVar.variation, 0xFFFF);
}

TEST(KnownTables, ListAndLookup) {
  EXPECT_EQ(FindKnownTable(FourCC("OS/2")), 7);
  EXPECT_EQ(FindKnownTable(FourCC("vmtx")), 30);
  EXPECT_EQ(FindKnownTable(FourCC("CFF ")), -1);
  EXPECT_STREQ(KnownTableAt(27)->description, "PostStript information");
  EXPECT_EQ(KnownTableAt(31), nullptr);
}

// --------------------------------------------------------------- directory

// Builds an sfnt of `n` empty records with the given tags.
std::vector<uint8_t> Directory(const std::vector<std::string>& tags, uint16_t count) {
  SfntWriter w;
  w.U32(0x00010000);
  w.U16(count);
  // The search fields are zero and such files still load, so the loader does not rely on them.
  w.U16(0), w.U16(0), w.U16(0);
  for (const auto& t : tags) {
    w.Bytes(t.data(), 4);
    w.U32(0), w.U32(0), w.U32(0);
  }
  return w.bytes;
}

TEST(TTFDirectory, TableCountLimits) {
  struct Case {
    uint16_t count;
    bool ok;
  } cases[] = {{0, false}, {1025, false}, {1024, true}};
  for (const auto& c : cases) {
    std::vector<std::string> tags(c.count, "zzzz");
    // Loading wants a maxp table, so one tag becomes maxp; 1024 tables then pass, repeated tags
    // included.
    if (c.count) tags[0] = "maxp";
    auto bytes = Directory(tags, c.count);
    TTF_FILE_RAM f(bytes.data(), int32_t(bytes.size()));
    TTF font;
    EXPECT_EQ(font.Load(&f, 0), c.ok ? 1 : 0) << c.count;
    if (!c.ok) {
      EXPECT_EQ(font.error, tteShort);
    }
  }
}

TEST(TTFDirectory, RequiredTablesAndIgnoredEntries) {
  auto noMaxp = Directory({"head", "glyf"}, 2);
  TTF_FILE_RAM f1(noMaxp.data(), int32_t(noMaxp.size()));
  TTF a;
  EXPECT_EQ(a.Load(&f1, 0), 0);
  EXPECT_EQ(a.error, tteShort);

  auto cid = Directory({"head", "CID "}, 2);
  TTF_FILE_RAM f2(cid.data(), int32_t(cid.size()));
  TTF b;
  // With 1 as the second argument, this directory loads although it holds no maxp.
  EXPECT_EQ(b.Load(&f2, 1), 1);

  auto odd = Directory({";abc", "bhed", "maxp", "ZZZZ"}, 4);
  TTF_FILE_RAM f3(odd.data(), int32_t(odd.size()));
  TTF c;
  ASSERT_EQ(c.Load(&f3, 0), 1);
  // The entries ;abc and bhed are dropped, leaving maxp and ZZZZ. otherTables holds child
  // positions, not pointers, so code that moves the children has to keep it in step.
  EXPECT_EQ(c.ChildCount(), 2);
  EXPECT_NE(c.Table(kmaxp), nullptr);
  ASSERT_EQ(c.otherTables.size(), 1u);
  EXPECT_EQ(static_cast<TTF_TABLE*>(c.Child(c.otherTables[0]))->tag, FourCC("ZZZZ"));
}

// Bytes of a table read before the directory (the CFF import's) are kept by
// the table they belong to, and only by it; any other table is read from
// the file, and the handed bytes are not held past the read.
TEST(TTFDirectory, TakesBytesReadBeforeOnlyForTheirTable) {
  // maxp (6 bytes) at 44, "CFF " (8 bytes of 0x11) at 52.
  SfntWriter w;
  w.U32(0x00010000);
  w.U16(2);
  w.U16(0), w.U16(0), w.U16(0);
  // The 12-byte header and two 16-byte records put the first table at 44; its 6 bytes and 2 of
  // padding put the next at 52.
  w.Bytes("maxp", 4), w.U32(0), w.U32(44), w.U32(6);
  w.Bytes("CFF ", 4), w.U32(0), w.U32(52), w.U32(8);
  w.U32(0x00005000), w.U16(3), w.U16(0);
  for (int i = 0; i < 8; ++i) w.U8(0x11);
  const std::vector<uint8_t> fromFile(8, 0x11), handed(8, 0xAA);
  struct Case {
    const char* name;
    uint32_t tag, offset;
    size_t size;
    bool taken;
  } cases[] = {
      {"its table", FourCC("CFF "), 52, 8, true},
      {"another tag", FourCC("CFF2"), 52, 8, false},
      {"another offset", FourCC("CFF "), 48, 8, false},
      {"another length", FourCC("CFF "), 52, 7, false},
  };
  for (const auto& c : cases) {
    TTF_FILE_RAM f(w.bytes.data(), int32_t(w.bytes.size()));
    TTF font;
    // The font is filled in by hand and Read called directly, so that the given bytes are in place
    // before the directory is read. They are 0xAA and the file's are 0x11, so the data shows which
    // source was used.
    font.inputFile = &f;
    font.given.tag = c.tag;
    font.given.offset = c.offset;
    font.given.bytes.assign(handed.begin(), handed.begin() + std::ptrdiff_t(c.size));
    ASSERT_EQ(font.Read(), 1) << c.name;
    EXPECT_TRUE(font.given.bytes.empty()) << c.name;
    // Capacity 0 shows that the memory is released, not just the size reset.
    EXPECT_EQ(font.given.bytes.capacity(), 0u) << c.name;
    auto* cff = static_cast<TTF_TABLE*>(font.Child(1));
    EXPECT_TRUE(cff->loaded) << c.name;
    EXPECT_EQ(cff->error, tteNone) << c.name;
    EXPECT_EQ(cff->state, ttsRead) << c.name;
    EXPECT_EQ(cff->dataSize, 8u) << c.name;
    EXPECT_EQ(cff->data, c.taken ? handed : fromFile) << c.name;
  }
}

// A new font file written with n tables: the binary-search fields follow n.
TEST(TTFWriter, SearchFieldsFollowTheTableCount) {
  struct Case {
    int tables;
    uint16_t range, selector, shift;
  } cases[] = {{1, 16, 0, 0}, {10, 128, 3, 32}, {16, 256, 4, 0}};
  // The range is 16 times the largest power of two not above n, the selector is its exponent, and
  // the shift is 16 * n less the range. For 10 tables: 8 * 16 = 128, 3, and 160 - 128 = 32.
  for (const auto& c : cases) {
    TTF font;
    // A new font already has tables. They are removed from the end, or made up with distinct xx
    // tags, until the count is c.tables.
    while (font.ChildCount() > c.tables)
      font.RemoveTable(FindKnownTable(static_cast<TTF_TABLE*>(font.Child(font.ChildCount() - 1))->tag));
    for (int i = font.ChildCount(); i < c.tables; ++i) {
      char tag[5] = {'x', 'x', char('a' + i / 26), char('a' + i % 26), 0};
      auto* t = new TTF_TABLE(GetU32BE(reinterpret_cast<uint8_t*>(tag)), &font, 0, 0, 0);
      font.AddTable(t);
      t->Reset();
    }
    auto bytes = test::WriteFont(font);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(GetU16BE(bytes.data() + 4), c.tables);
    EXPECT_EQ(GetU16BE(bytes.data() + 6), c.range);
    EXPECT_EQ(GetU16BE(bytes.data() + 8), c.selector);
    EXPECT_EQ(GetU16BE(bytes.data() + 10), c.shift);
  }
}

TEST(TTFWriter, DirectorySortedByTagDataInFixedOrder) {
  TTF font;
  auto* unknown = new TTF_TABLE(FourCC("AAAA"), &font, 0, 0, 0);
  font.AddTable(unknown);
  unknown->data = {1, 2, 3};
  unknown->dataSize = 3;
  unknown->state = ttsChanged;
  auto bytes = test::WriteFont(font);
  ASSERT_FALSE(bytes.empty());
  uint16_t n = GetU16BE(bytes.data() + 4);
  uint32_t prevTag = 0, headOffset = 0, unknownOffset = 0, minOffset = UINT32_MAX;
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t* rec = bytes.data() + 12 + 16 * i;
    uint32_t tag = GetU32BE(rec), off = GetU32BE(rec + 8);
    // The comparison is strict, so a repeated tag fails as well as a wrong order.
    EXPECT_GT(tag, prevTag);
    prevTag = tag;
    EXPECT_EQ(off % 4, 0u);
    minOffset = std::min(minOffset, off);
    if (tag == FourCC("head")) headOffset = off;
    if (tag == FourCC("AAAA")) unknownOffset = off;
  }
  // AAAA comes before head in the directory but after it in the data, so the two orders are
  // independent.
  EXPECT_EQ(headOffset, minOffset);
  EXPECT_GT(unknownOffset, headOffset);
  EXPECT_EQ(bytes[unknownOffset + 2], 3);
  // The adjustment field in head is chosen so that the whole file sums to this constant, which
  // means that it has to be worked out once the other bytes are final.
  EXPECT_EQ(test::WholeFileSum(bytes), 0xB1B0AFBAu);
}

TEST(TTFWriter, UnreadTableHasLengthZero) {
  TTF font;
  font.AddTable(new TTF_TABLE(FourCC("ABCD"), &font, 0, 0, 0));  // state 0: never read or set
  auto bytes = test::WriteFont(font);
  for (uint16_t i = 0; i < GetU16BE(bytes.data() + 4); ++i)
    if (GetU32BE(bytes.data() + 12 + 16 * i) == FourCC("ABCD")) {
      EXPECT_EQ(GetU32BE(bytes.data() + 12 + 16 * i + 12), 0u);
    }
}

TEST(TTFWriter, ProgressCanCancel) {
  TTF font;
  // A nonzero answer cancels the writing. This callback refuses kind 1 and lets other kinds pass.
  font.progress = [](int32_t kind, intptr_t) { return kind == 1 ? 1 : 0; };
  TTF_FILE_RAM out(4096);
  EXPECT_EQ(font.WriteTo(&out), 0);
  EXPECT_EQ(font.error, tteCancelled);
}

TEST(TTFWriter, NoOutputFileIsError2) {
  TTF font;
  EXPECT_EQ(font.Write(), 0);
  EXPECT_EQ(font.error, tteNoFile);
}

TEST(TTF, EmbeddedDocument) {
  TempDir tmp;
  auto small = ReadBytes(std::string(VX_FIXTURES_DIR) + "/formats/sfnt/small.ttf");
  {
    TTF_FILE_RAM f(small.data(), int32_t(small.size()));
    EXPECT_FALSE(TTF().HasEmbeddedDocument(&f));
    TTF font;
    // A font without the table must leave no output file behind, so the file cannot be created
    // before the table is found.
    EXPECT_FALSE(font.ExtractEmbeddedDocument(&f, (tmp.path() / "none.kzd").string()));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "none.kzd"));
  }
  auto f = test::LoadFont(small);
  ASSERT_TRUE(f.ok);
  auto* doc = new TTF_TABLE(FourCC("VXKZ"), f.font.get(), 0, 0, 0);
  f.font->AddTable(doc);
  std::vector<uint8_t> payload(10000);
  // A period of 251 does not line up with power-of-two buffer sizes, so a block copied twice or
  // out of place shows.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i % 251);
  doc->data = payload;
  // Assigning data changes neither the size nor the state, so both are set by hand along with it.
  doc->dataSize = uint32_t(payload.size());
  doc->state = ttsChanged;
  auto written = test::WriteFont(*f.font);
  TTF_FILE_RAM in(written.data(), int32_t(written.size()));
  EXPECT_TRUE(TTF().HasEmbeddedDocument(&in));
  TTF reader;
  auto out = tmp.path() / "doc.kzd";
  WriteBytes(out, std::vector<uint8_t>(20000, 'x'));  // a longer file is replaced whole
  // HasEmbeddedDocument has already read from the same file, so extraction cannot count on where
  // it was left.
  ASSERT_TRUE(reader.ExtractEmbeddedDocument(&in, out.string()));
  EXPECT_EQ(ReadBytes(out), payload);
}

}  // namespace
}  // namespace vx
