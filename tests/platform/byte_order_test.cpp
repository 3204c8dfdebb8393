/*
 * Checks the fixed-order integer accessors on a byte buffer, and the conversions of four-character
 * codes and Pascal strings.
 */
#include "platform/byte_order.h"

#include <gtest/gtest.h>

#include "platform/mac_types.h"

TEST(ByteOrder, ReadsAndWritesBothOrders) {
  uint8_t b[8] = {};
  vx::PutU32BE(b, 0x12345678u);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[3], 0x78);
  EXPECT_EQ(vx::GetU32BE(b), 0x12345678u);
  EXPECT_EQ(vx::GetU32LE(b), 0x78563412u);
  vx::PutU16BE(b, 0xFFFE);
  // The bytes FF FE are 65534 unsigned, and 65534 - 65536 = -2.
  EXPECT_EQ(vx::GetS16BE(b), -2);
  vx::PutU64BE(b, 0x0102030405060708ull);
  EXPECT_EQ(vx::GetU64BE(b), 0x0102030405060708ull);
  EXPECT_EQ(vx::GetU24BE(b + 1), 0x020304u);
  EXPECT_EQ(vx::Swap16(0x1234), 0x3412);
  EXPECT_EQ(vx::Swap32(0x12345678u), 0x78563412u);
}

TEST(MacTypes, FourCharCodesAndPascalStrings) {
  EXPECT_EQ(FourCC("KZD1"), 0x4B5A4431u);
  EXPECT_EQ(FourCCToString(FourCC("sfnt")), "sfnt");
  unsigned char p[8];
  CopyCStringToPascal("abcdefghij", p, sizeof p);  // cut to the buffer
  // The length byte takes one of the eight bytes, leaving room for seven characters.
  EXPECT_EQ(PascalToString(p), "abcdefg");
}
