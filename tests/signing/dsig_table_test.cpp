// The DSIG table's layout, written and read back through the font file
// object, and tables whose lengths lie.
#include "signing/dsig_table.h"

#include <gtest/gtest.h>

#include <memory>

#include "formats/sfnt/ttf_file.h"
#include "signing_test_util.h"

using namespace vx;

namespace {

// Writes a DSIG table alone into memory and gives its bytes.
std::vector<uint8_t> Written(DSIG_TABLE* table) {
  TTF_FILE_RAM out(1024);
  table->outputFile = &out;
  EXPECT_TRUE(table->Write());
  return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetLength());
}

}  // namespace

TEST(DsigTable, LayoutOfSignatures) {
  struct {
    std::vector<size_t> sizes;
    uint32_t length;
  } cases[] = {{{3000}, 3028}, {{3001}, 3032}, {{}, 8}, {{5, 7}, 60}};
  for (const auto& c : cases) {
    MY_TT_FONT font;
    auto* table = new DSIG_TABLE(&font);
    font.AddTable(table);
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      table->signatures.emplace_back();
      table->signatures.back().bytes.assign(c.sizes[i], uint8_t(0x10 + i));
    }
    EXPECT_EQ(table->ComputeLength(), c.length);
    std::vector<uint8_t> bytes = Written(table);
    ASSERT_EQ(bytes.size(), c.length);
    EXPECT_EQ(GetU32BE(bytes.data()), 1u);
    EXPECT_EQ(GetU16BE(bytes.data() + 4), c.sizes.size());
    EXPECT_EQ(GetU16BE(bytes.data() + 6), 1u);
    uint32_t at = 8 + 12 * uint32_t(c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(GetU32BE(bytes.data() + 8 + 12 * i), 1u);
      EXPECT_EQ(GetU32BE(bytes.data() + 12 + 12 * i), c.sizes[i] + 8);
      EXPECT_EQ(GetU32BE(bytes.data() + 16 + 12 * i), at);
      at += uint32_t(c.sizes[i]) + 8;
    }
    TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
    DSIG_TABLE back(&font, uint32_t(bytes.size()), 0, 0);
    back.inputFile = &in;
    ASSERT_TRUE(back.Read());
    ASSERT_EQ(back.signatures.size(), c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(back.signatures[i].bytes, table->signatures[i].bytes);
  }
}

namespace {

// Reads a DSIG table from bytes; the error code is kept for a failure.
struct ReadDsig {
  explicit ReadDsig(std::vector<uint8_t> bytes_) : bytes(std::move(bytes_)) {
    TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
    table = std::make_unique<DSIG_TABLE>(&font, uint32_t(bytes.size()), 0, 0);
    table->inputFile = &in;
    ok = table->Read();
  }
  std::vector<uint8_t> bytes;
  MY_TT_FONT font;
  std::unique_ptr<DSIG_TABLE> table;
  int ok = 0;
};

}  // namespace

TEST(DsigTable, BlocksAreFoundByTheirOffsets) {
  // Two signatures whose blocks stand in the other order, with gaps before,
  // between and after them (other writers lay tables out this way).
  ReadDsig read(
      vxtest::Hex("00000001 0002 0001"
                  "00000001 0000000B 00000030"    // signature 1: 11 bytes at 48
                  "00000001 0000000A 00000024"    // signature 2: 10 bytes at 36
                  "EEEEEEEE"                      // gap at 32
                  "0000 0000 00000002 B1B2 EEEE"  // block of signature 2 at 36, padded
                  "0000 0000 00000003 A1A2A3 EE"  // block of signature 1 at 48, padded
                  "EEEEEEEE"));
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.table->signatures.size(), 2u);
  EXPECT_EQ(read.table->signatures[0].bytes, vxtest::Hex("A1A2A3"));
  EXPECT_EQ(read.table->signatures[1].bytes, vxtest::Hex("B1B2"));
}

TEST(DsigTable, ReadingStaysInsideTheTable) {
  const struct {
    const char* what;
    const char* hex;
  } cases[] = {
      {"signature longer than its block",
       "00000001 0001 0001  00000001 00000010 00000014  0000 0000 7FFFFFFF 01020304"},
      {"more records than the table holds", "00000001 FFFF 0001"},
      {"block offset past the end", "00000001 0001 0001  00000001 00000008 00001000  0000 0000 00000000"},
      {"block reaching past the end", "00000001 0001 0001  00000001 00000010 00000014  0000 0000 00000000"},
      {"offset plus length wrapping around", "00000001 0001 0001  00000001 FFFFFFF0 00000014  0000 0000 00000000"},
      {"block too short for its header", "00000001 0001 0001  00000001 00000004 00000014  0000 0000 00000000"},
  };
  for (const auto& c : cases) {
    ReadDsig read(vxtest::Hex(c.hex));
    EXPECT_FALSE(read.ok) << c.what;
    EXPECT_EQ(read.table->error, tteShort) << c.what;
  }
}
