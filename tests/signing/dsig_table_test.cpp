// The DSIG table's layout, written and read back through the font file
// object, and tables whose lengths lie.
#include "signing/dsig_table.h"

#include <gtest/gtest.h>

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
    // Read back, with the record offsets pointing elsewhere: the blocks
    // are taken one after another.
    for (size_t i = 0; i < c.sizes.size(); ++i) PutU32BE(bytes.data() + 16 + 12 * i, 0xFFFF);
    TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
    DSIG_TABLE back(&font, uint32_t(bytes.size()), 0, 0);
    back.inputFile = &in;
    ASSERT_TRUE(back.Read());
    ASSERT_EQ(back.signatures.size(), c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(back.signatures[i].bytes, table->signatures[i].bytes);
  }
}

TEST(DsigTable, ReadingStaysInsideTheTable) {
  MY_TT_FONT font;
  // One signature that claims more bytes than the table holds, and a
  // count of records beyond it.
  std::vector<uint8_t> lying =
      vxtest::Hex("00000001 0001 0001  00000001 00000010 00000014  0000 0000 7FFFFFFF 01020304");
  std::vector<uint8_t> many = vxtest::Hex("00000001 FFFF 0001");
  for (auto* bytes : {&lying, &many}) {
    TTF_FILE_RAM in(bytes->data(), int32_t(bytes->size()));
    DSIG_TABLE t(&font, uint32_t(bytes->size()), 0, 0);
    t.inputFile = &in;
    EXPECT_FALSE(t.Read());
  }
}
