/*
 * Checks that framed records survive a trip through writer and reader, and that cut or overlong
 * data is refused. Frames collects what a KZDWRITER puts out as a plain byte string, which the
 * tests compare byte by byte or hand to a KZDREADER over a string stream. Reading goes in strict
 * sequence: a header gives id and length, then the payload must be consumed or skipped before the
 * next header. The last test does the same for a PCLTRecord, with PACKSTREAM buffers in place of
 * file streams.
 */
#include "formats/native/kzd_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "base/text_utils.h"
#include "formats/native/pclt_record.h"

namespace {

std::string Frames(const std::function<void(KZDWRITER&)>& write) {
  std::ostringstream out;
  KZDWRITER w(out);
  write(w);
  EXPECT_TRUE(w.IsOk());
  // The writer is still alive here, so its bytes must already have reached the stream without
  // waiting for its destructor.
  return out.str();
}

}  // namespace

TEST(KzdRecordFrame, ShortAndLongForms) {
  std::string data(65536, 'x');
  std::string bytes = Frames([&](KZDWRITER& w) {
    EXPECT_EQ(w.WriteRecord(2001, data.data(), 65535), 1);
    EXPECT_EQ(w.WriteRecord(2001, data.data(), 65536), 1);
    EXPECT_EQ(w.WriteRecord(5, nullptr, 0), 1);
  });
  // The short form spends 4 bytes on id and length, the long form 6. A length of 65535 still fits
  // the short form's 16 bits; 65536 is the first that does not.
  ASSERT_EQ(bytes.size(), 4 + 65535 + 6 + 65536 + 4u);
  EXPECT_EQ(uint8_t(bytes[0]), 2001 & 0xFF);
  EXPECT_EQ(uint8_t(bytes[1]), 2001 >> 8);
  EXPECT_EQ(uint8_t(bytes[2]), 0xFF);
  EXPECT_EQ(uint8_t(bytes[3]), 0xFF);
  size_t second = 4 + 65535;
  // The top bit of the 16-bit id marks the long form: 2001 is 0x07D1, so its high byte 0x07
  // becomes 0x87. The reader strips the bit again and reports 2001.
  EXPECT_EQ(uint8_t(bytes[second + 1]), (2001 >> 8) | 0x80);
  EXPECT_EQ(std::string(bytes, second + 2, 4), std::string("\x00\x00\x01\x00", 4));

  std::istringstream in(bytes);
  KZDREADER r(in);
  int id;
  uint32_t length;
  ASSERT_EQ(r.ReadRecordHeader(&id, &length), 1);
  EXPECT_EQ(id, 2001);
  EXPECT_EQ(length, 65535u);
  ASSERT_EQ(r.Skip(length), 1);
  ASSERT_EQ(r.ReadRecordHeader(&id, &length), 1);
  EXPECT_EQ(id, 2001);
  EXPECT_EQ(length, 65536u);
  ASSERT_EQ(r.ReadPackedRecord(length), 1);
  EXPECT_EQ(r.stream.limit, 65536);
  EXPECT_EQ(r.stream.ReadByte(), 'x');
  ASSERT_EQ(r.ReadRecordHeader(&id, &length), 1);
  EXPECT_EQ(id, 5);
  // The end of the data reads as record 2.
  ASSERT_EQ(r.ReadRecordHeader(&id, &length), 1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(length, 0u);
}

TEST(KzdRecordFrame, LongFrameWithSmallLengthAndStrings) {
  // The reader must go by the mark, not the size: 0x840A without its top bit is 1034. The literal
  // is split because "abc" would otherwise be taken as further hex digits of the last escape.
  std::string bytes(
      "\x0A\x84\x03\x00\x00\x00"
      "abc",
      9);  // id 1034, long form, 3 bytes
  std::string text511(511, 'a'), text512(512, 'a');
  bytes += Frames([&](KZDWRITER& w) {
    w.WriteStringRecord(1026, "Name\r\n");
    w.WriteStringRecord(1027, text511.c_str());
    w.WriteStringRecord(1028, text512.c_str());
    w.WriteStringRecord(1029, nullptr);
    w.WriteStringRecord(1030, "\t\n");
  });
  std::istringstream in(bytes);
  KZDREADER r(in);
  int id;
  uint32_t length;
  char* field = nullptr;
  ASSERT_EQ(r.ReadRecordHeader(&id, &length), 1);
  EXPECT_EQ(id, 1034);
  ASSERT_EQ(r.ReadString(&field, length), 1);
  EXPECT_STREQ(field, "abc");
  // Texts come back as written, line ends and tabs included.
  const char* expected[] = {"Name\r\n", text511.c_str(), text512.c_str(), nullptr, "\t\n"};
  // The same field is reused for each text, so the null record must also clear the 512 characters
  // left by the one before it.
  for (const char* want : expected) {
    ASSERT_EQ(r.ReadRecordHeader(&id, &length), 1);
    ASSERT_EQ(r.ReadString(&field, length), 1);
    if (want)
      EXPECT_STREQ(field, want);
    else
      EXPECT_EQ(field, nullptr);
  }
  StrFree(&field);
}

TEST(KzdRecordFrame, DamagedFramesFail) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut frame", std::string("\xD1\x07\x05", 3)},
      {"cut long frame", std::string("\xD1\x87\x05\x00", 4)},
      {"length beyond the data", std::string("\xD1\x07\x05\x00"
                                             "ab",
                                             6)},
      {"long length beyond the data", std::string("\xD1\x87\x00\x00\x00\x10"
                                                  "ab",
                                                  8)},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    KZDREADER r(in);
    int id;
    uint32_t length;
    // The header call itself fails when the promised payload is not there, as with 5 bytes
    // announced and 2 present.
    EXPECT_EQ(r.ReadRecordHeader(&id, &length), 0) << c.what;
    EXPECT_FALSE(r.IsOk()) << c.what;
    EXPECT_EQ(r.ReadRecordHeader(&id, &length), 0) << c.what;  // and stays failed
  }
  std::istringstream in(
      std::string("\xD1\x07\x02\x00"
                  "ab",
                  6));
  KZDREADER r(in);
  int id;
  uint32_t length;
  ASSERT_EQ(r.ReadRecordHeader(&id, &length), 1);
  char buffer[8];
  EXPECT_EQ(r.ReadBytes(buffer, 3), 0);  // more than the record's file holds
}

TEST(PcltRecord, RoundTripAndCut) {
  PCLTRecord a;
  a.fontNumber = 0x80001234;
  a.pitch = 550;
  a.symbolSet = 277;
  std::memcpy(a.typeface, "Veltrax Sans    ", 16);
  std::memcpy(a.fileName, "VXS000", 6);
  a.strokeWeight = -2;
  a.serifStyle = 64;
  PACKSTREAM s;
  // The typeface alone takes 16 bytes, so this 8-byte buffer has to grow during Write.
  s.Create(8);
  s.grow = 1;
  ASSERT_TRUE(a.Write(s));
  int32_t n = s.GetLength();
  PACKSTREAM r;
  r.Attach(s.start, n);
  PCLTRecord b;
  ASSERT_TRUE(b.Read(r));
  EXPECT_EQ(b.fontNumber, a.fontNumber);
  EXPECT_EQ(b.pitch, 550);
  EXPECT_EQ(b.symbolSet, 277);
  EXPECT_EQ(std::memcmp(b.typeface, a.typeface, 16), 0);
  EXPECT_EQ(b.strokeWeight, -2);
  EXPECT_EQ(b.serifStyle, 64);
  // Each proper prefix, from empty to one byte short, must be refused.
  for (int32_t cut = 0; cut < n; ++cut) {
    r.Attach(s.start, cut);
    PCLTRecord c;
    EXPECT_FALSE(c.Read(r)) << cut;
  }
  r.Detach();
}
