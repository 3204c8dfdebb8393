// The byte streams, the DER writer and the BER decoder of the signing code.
#include <gtest/gtest.h>

#include <cstring>

#include "signing/asn1.h"
#include "signing/ber_decoder.h"
#include "signing/streams.h"
#include "signing_test_util.h"

using namespace vx;
using vxtest::Encoded;
using vxtest::Hex;
using vxtest::ThrownCode;
using vxtest::ToHex;

namespace {

// Checks the signing code from the bottom up: byte streams first, then the writer that turns
// objects into DER, then the decoder that walks BER. Most cases give bytes as hex text and compare
// the result, or the code of the thrown error, with a literal. The decoder reads through a stream
// that is attached to the caller's bytes, so bytes, stream and decoder have to stay alive
// together.
std::vector<uint8_t> Base64Bytes(const std::string& text, bool wide = false, int32_t want = -1) {
  std::string source = text;
  if (wide) {
    source.clear();
    // Puts the high byte first, so Q becomes 00 51.
    for (char c : text) source += '\0', source += c;
  }
  MemoryStream m;
  m.Attach(source.data(), int32_t(source.size()));
  std::unique_ptr<Base64InStream> b(wide ? new UniBase64InStream(&m) : new Base64InStream(&m));
  std::vector<uint8_t> out;
  // Without a count this stops at the end of the data. With one it reads on regardless, so asking
  // for 4 bytes where 3 decode lets the stream's error come out.
  while (want < 0 ? !b->AtEnd() : int32_t(out.size()) < want) {
    uint8_t byte = 0;
    b->Read(&byte, 1);
    out.push_back(byte);
  }
  return out;
}

}  // namespace

TEST(SigningStreams, MemoryStreamBoundsAndGrowth) {
  uint8_t block[9] = {};
  MemoryStream m;
  m.Attach(block, 9);
  uint8_t buf[10];
  m.Read(buf, 2);
  EXPECT_EQ(ThrownCode([&] { m.Read(buf, 10); }), kStreamEnd);
  EXPECT_EQ(m.position, 2);                                      // a failed read leaves the position
  // From position 2, eight bytes would end at 10, one past the block of 9.
  EXPECT_EQ(ThrownCode([&] { m.Write(buf, 8); }), kStreamFull);  // attached blocks never grow

  MemoryStream owned;
  owned.Allocate(MemoryStream::kGrowStep);
  owned.position = MemoryStream::kGrowStep;
  owned.Write(buf, 1);
  // One byte past the end adds a whole step, not a single byte.
  EXPECT_EQ(owned.size, 2 * MemoryStream::kGrowStep);
}

TEST(SigningStreams, RecordingAndFileStreams) {
  std::vector<uint8_t> bytes(40, 7);
  MemoryStream m;
  m.Attach(bytes.data(), 40);
  uint8_t record[32], buf[40];
  DupStream dup(record, 32, &m);
  dup.Read(buf, 32);
  // The source still has 8 bytes; it is the record of 32 that is full.
  EXPECT_EQ(ThrownCode([&] { dup.Read(buf, 1); }), kStreamRecordFull);
  FileStream f;
  EXPECT_EQ(ThrownCode([&] { f.Open("/nonexistent/file.cer"); }), kStreamCannotOpen);
}

TEST(SigningStreams, Base64Decoding) {
  EXPECT_EQ(ToHex(Base64Bytes("QUJD")), "41 42 43");
  EXPECT_EQ(ToHex(Base64Bytes("QQ==QUJD")), "41");  // nothing after a padded group
  EXPECT_EQ(ToHex(Base64Bytes("QU\r\nJD\r\n")), "41 42 43");
  EXPECT_EQ(ToHex(Base64Bytes("QUJD\n-----END CERTIFICATE-----\n")), "41 42 43");
  EXPECT_EQ(ToHex(Base64Bytes("QUJD", true)), "41 42 43");
  EXPECT_EQ(ThrownCode([] { Base64Bytes("QUJD\n-----END", false, 4); }), kStreamEnd);
  // In 16-bit text the unit 51 00 is no alphabet character, and neither is
  // a byte-order mark: both end the data.
  std::string swapped = std::string("Q\0U\0J\0D\0", 8);
  MemoryStream m;
  // The explicit length of 8 matters, since the text contains zero bytes.
  m.Attach(swapped.data(), int32_t(swapped.size()));
  UniBase64InStream u(&m);
  EXPECT_TRUE(u.AtEnd());
  std::string marked = std::string("\xFE\xFF\0Q\0U\0J\0D", 10);
  m.Attach(marked.data(), int32_t(marked.size()));
  UniBase64InStream v(&m);
  EXPECT_TRUE(v.AtEnd());
}

TEST(Asn1Writer, HeadersIntegersAndPrimitives) {
  // The form is the top three bits of the first byte: 5 << 5 gives A0 for tag 0, and form 1 with
  // tag 16 gives 30. Lengths up to 127 take one byte; from 128 on, a count byte such as 81 or 82
  // comes first.
  struct {
    int32_t tag, form, length;
    const char* bytes;
  } cases[] = {{16, 1, 0x1234, "30 82 12 34"}, {16, 1, 127, "30 7F"}, {16, 1, 128, "30 81 80"},
               {16, 1, 256, "30 82 01 00"},    {0, 5, 3, "A0 03"},    {4, 0, 0x01000000, "04 84 01 00 00 00"}};
  for (const auto& c : cases) {
    MemoryStream m;
    m.Allocate(16);
    int32_t n = ASN1_EncodeHeader(&m, c.tag, c.form, c.length);
    // A null stream writes nothing and just returns the size, which must match the size really
    // written.
    EXPECT_EQ(n, ASN1_EncodeHeader(nullptr, c.tag, c.form, c.length));
    EXPECT_EQ(ToHex(std::vector<uint8_t>(m.data, m.data + n)), c.bytes);
  }
  ASN1_Null null;
  EXPECT_EQ(Encoded(null), "05 00");
  // The vector from Hex is gone after this statement, so the octet needs its own bytes by the time
  // it is encoded.
  ASN1_Octet octet(Hex("01 02 03").data(), 3, true);
  EXPECT_EQ(Encoded(octet), "04 03 01 02 03");
  // With tag -1 the children are written one after the other, without a header around them.
  ASN1_Sequence bare(-1, 0);
  bare.Add(CountedRef<ASN1_Object>(new ASN1_Null()));
  bare.Add(CountedRef<ASN1_Object>(new ASN1_Octet(Hex("AA").data(), 1, true)));
  EXPECT_EQ(Encoded(bare), "05 00 04 01 AA");
  ASN1_Sequence set(kTagSet, kFormConstructed);
  set.Add(CountedRef<ASN1_Object>(new ASN1_Octet(Hex("BB").data(), 1, true)));
  set.Add(CountedRef<ASN1_Object>(new ASN1_Null()));
  EXPECT_EQ(Encoded(set), "31 05 04 01 BB 05 00");  // a SET keeps the order it was given
}

TEST(Asn1Writer, ObjectIdentifiers) {
  // The first two arcs share one number, 40 * first + second: 1.2 gives 42 = 2A and 2.5 gives 85 =
  // 55. Larger arcs are split into groups of 7 bits, with the top bit set on all but the last: 840
  // = 6 * 128 + 72 becomes 86 48. Blanks in the text are ignored.
  struct {
    const char* text;
    const char* bytes;
  } cases[] = {{"1.2.840.113549.1.7.2", "06 09 2A 86 48 86 F7 0D 01 07 02"},
               {"1.3.14.3.2.26", "06 05 2B 0E 03 02 1A"},
               {"2.5.29.37", "06 03 55 1D 25"},
               {" 2.\t5. 29.37", "06 03 55 1D 25"}};
  for (const auto& c : cases) {
    ASN1_Oid id(c.text);
    EXPECT_EQ(Encoded(id), c.bytes) << c.text;
    MemoryStream m;
    std::vector<uint8_t> bytes = Hex(c.bytes);
    m.Attach(bytes.data(), int32_t(bytes.size()));
    ASN1_Oid back;
    EXPECT_EQ(back.ReadDirect(&m), int32_t(bytes.size()));
    EXPECT_TRUE(back == id);
  }
  // Too few arcs, a first arc above 2, and a second arc of 40 under 1, which would encode like
  // 2.0. The constructor accepts the text; the error comes from Encode.
  for (const char* bad : {"1.2", "4.1.2", "1.40.3"}) {
    ASN1_Oid id(bad);
    EXPECT_EQ(ThrownCode([&] { id.Encode(nullptr); }), kAsn1BadOid) << bad;
  }
  ASN1_Oid longArc;
  // The middle arc does not fit in 32 bits, and a failed parse leaves no partial arcs behind.
  EXPECT_FALSE(longArc.Parse("1.1234567890123456.3"));
  EXPECT_TRUE(longArc.arcs.empty());
  EXPECT_FALSE(ASN1_Oid("1.3.14.3.2").Equals("1.3.14.3.2.26"));
  EXPECT_TRUE(ASN1_Oid("1.3.14.3.2.26").Equals("1.3.14.3.2.26"));
}

TEST(Asn1Reader, Headers) {
  // An indefinite length is reported as -1. After 1F the tag follows in groups of 7 bits, so 81 00
  // is 128. Five length bytes are refused whatever their value. The last tag would be 15 << 28
  // plus 28 set bits, FFFFFFFF, which a signed 32-bit tag cannot hold.
  struct {
    const char* bytes;
    int32_t tag, form, length, code;
  } cases[] = {
      {"A0 80", 0, 5, -1, 0},
      {"1F 81 00 00", 128, 0, 0, 0},
      {"30 85 01 02 03 04 05", 0, 0, 0, kAsn1BadLength},
      // A long-form length beyond a signed 32-bit count never becomes a
      // negative length.
      {"04 84 80 00 00 00", 0, 0, 0, kAsn1BadLength},
      {"04 84 FF FF FF FF", 0, 0, 0, kAsn1BadLength},
      {"1F 8F FF FF FF 7F 00", 0, 0, 0, kAsn1BadBase128},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b = Hex(c.bytes);
    MemoryStream m;
    m.Attach(b.data(), int32_t(b.size()));
    int32_t tag = 0, form = 0, length = 0;
    EXPECT_EQ(ThrownCode([&] { ASN1_ReadHeader(&m, tag, form, length); }), c.code) << c.bytes;
    if (c.code) continue;
    EXPECT_EQ(tag, c.tag);
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(length, c.length);
  }
}

class BerTest : public ::testing::Test {
 protected:
  // The bytes and the stream are members because the decoder keeps using them after this returns.
  // Another call replaces the decoder, so a reference from an earlier call must not be used
  // afterwards.
  BER_decoder& Over(const std::string& hex) {
    bytes_ = Hex(hex);
    stream_.Attach(bytes_.data(), int32_t(bytes_.size()));
    decoder_ = std::make_unique<BER_decoder>(&stream_);
    return *decoder_;
  }
  std::vector<uint8_t> bytes_;
  MemoryStream stream_;
  std::unique_ptr<BER_decoder> decoder_;
};

TEST_F(BerTest, WalksDefiniteAndIndefiniteElements) {
  // Both spellings must behave alike: Peek reports the end of the content, and Leave also consumes
  // the two closing zero bytes of the indefinite form, giving 5 and 7 bytes in total.
  for (const char* text : {"30 03 02 01 05", "30 80 02 01 05 00 00"}) {
    BER_decoder& d = Over(text);
    int32_t tag = 0, form = 0;
    ASSERT_TRUE(d.Peek(tag, form));
    EXPECT_EQ(tag, 16);
    EXPECT_EQ(form, 1);
    d.Enter();
    EXPECT_EQ(d.ReadInteger(), 5);
    EXPECT_FALSE(d.Peek(tag, form));
    d.Leave();
    EXPECT_EQ(d.Consumed(), int32_t(bytes_.size())) << text;
  }
}

TEST_F(BerTest, LengthsMustStayInsideTheirParent) {
  // The inner integer claims 5 bytes where its parent has 1 left.
  BER_decoder& d = Over("30 03 02 05 01");
  d.Enter();
  int32_t tag = 0, form = 0;
  EXPECT_EQ(ThrownCode([&] { d.Peek(tag, form); }), kAsn1PastParent);
  // Inside an indefinite element, a length beyond the data is refused as
  // soon as it is read, before anyone allocates for it.
  BER_decoder& e = Over("30 80 04 84 7F FF FF FF 00");
  e.Enter();
  EXPECT_EQ(ThrownCode([&] { e.Peek(tag, form); }), kAsn1PastParent);
  // A source of unknown length (base64 text) is bounded by the caller.
  std::string text = "MIAEhH////8AAA==";  // 30 80 04 84 7F FF FF FF 00 00
  MemoryStream m;
  m.Attach(text.data(), int32_t(text.size()));
  Base64InStream b64(&m);
  BER_decoder f(&b64);
  // Base64 text is longer than what it decodes to, so 16 characters are a sufficient bound for
  // these 10 bytes.
  f.SetLengthLimit(int32_t(text.size()));
  f.Enter();
  EXPECT_EQ(ThrownCode([&] { f.Peek(tag, form); }), kAsn1PastParent);
  // Endless nesting is refused instead of exhausting the stack.
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "30 80 ";
  BER_decoder& g = Over(deep);
  MemoryStream out;
  out.Allocate(64);
  EXPECT_EQ(ThrownCode([&] { g.CopyElement(&out); }), kAsn1PastParent);
}

TEST_F(BerTest, Integers) {
  // Values are signed: FF is -1, and 128 needs the leading 00 to stay positive. Five bytes do not
  // fit the 32-bit result. When the call throws, v keeps its 0.
  struct {
    const char* bytes;
    int32_t value, code;
  } cases[] = {{"02 01 FF", -1, 0},
               {"02 02 00 80", 128, 0},
               {"02 05 01 02 03 04 05", 0, kAsn1BadInteger},
               {"04 01 00", 0, kAsn1Unexpected}};
  for (const auto& c : cases) {
    BER_decoder& d = Over(c.bytes);
    int32_t v = 0;
    EXPECT_EQ(ThrownCode([&] { v = d.ReadInteger(); }), c.code) << c.bytes;
    EXPECT_EQ(v, c.value);
  }
  uint8_t four[4];
  // The bytes come out lowest first and fill the buffer: 01 02 becomes 02 01 00 00. The fill
  // repeats the sign, so FE (-2) becomes FE FF.
  EXPECT_EQ(Over("02 02 01 02").ReadBigInteger(four, 4), 2);
  EXPECT_EQ(ToHex(std::vector<uint8_t>(four, four + 4)), "02 01 00 00");
  uint8_t two[2];
  Over("02 01 FE").ReadBigInteger(two, 2);
  EXPECT_EQ(ToHex(std::vector<uint8_t>(two, two + 2)), "FE FF");
  ASN1_Oid id;
  Over("06 03 55 1D 25").ReadOid(id);
  EXPECT_EQ(id.ToString(), "2.5.29.37");
}

TEST_F(BerTest, BitStrings) {
  BER_decoder& d = Over("03 03 00 AB CD");
  // Without a buffer the call returns the number of bits and consumes nothing, so the next call
  // can read the same element. The first content byte counts unused bits, which is why 08 is
  // refused below.
  EXPECT_EQ(d.ReadBitString(nullptr, 0), 16);
  uint8_t buf[2];
  EXPECT_EQ(d.ReadBitString(buf, 2), 16);
  EXPECT_EQ(ToHex(std::vector<uint8_t>(buf, buf + 2)), "AB CD");
  EXPECT_EQ(ThrownCode([&] { Over("03 00").ReadBitString(buf, 2); }), kAsn1BadBitString);
  EXPECT_EQ(ThrownCode([&] { Over("03 02 08 00").ReadBitString(buf, 2); }), kAsn1BadBitString);
  BER_decoder& e = Over("03 01 00");
  EXPECT_EQ(e.ReadBitString(nullptr, 0), 0);
  // The size query accepts an empty bit string, but reading it into a buffer does not.
  EXPECT_EQ(ThrownCode([&] { e.ReadBitString(buf, 2); }), kAsn1BadBitString);
  EXPECT_EQ(ThrownCode([&] { Over("03 03 00 AB CD").ReadBitString(buf, 1); }), kAsn1BufferSmall);
}

TEST_F(BerTest, Times) {
  auto utc = [](const std::string& text) {
    std::string hex = "17 " + ToHex({uint8_t(text.size())});
    for (char c : text) hex += " " + ToHex({uint8_t(c)});
    return hex;
  };
  ASN1_TimeRecord t;
  Over(utc("990101120000Z")).ReadUTCTime(t);
  EXPECT_EQ(t.year, 1999);
  EXPECT_EQ(t.hour, 12);
  EXPECT_TRUE(t.secondsPresent);
  Over(utc("3912312359Z")).ReadUTCTime(t);
  EXPECT_EQ(t.year, 2039);
  EXPECT_EQ(t.minute, 59);
  // The record is reused, so this flag must be cleared, not left true from the first time.
  EXPECT_FALSE(t.secondsPresent);
  Over(utc("9901011200+0130")).ReadUTCTime(t);
  EXPECT_EQ(t.zoneHours, 1);
  EXPECT_EQ(t.zoneMinutes, 30);
  Over(utc("9901011200-0130")).ReadUTCTime(t);
  EXPECT_EQ(t.zoneHours, -1);
  // The sign applies to the minutes as well as to the hours.
  EXPECT_EQ(t.zoneMinutes, -30);
  EXPECT_EQ(ThrownCode([&] { Over(utc("9901011200")).ReadUTCTime(t); }), kAsn1BadTime);
}

TEST_F(BerTest, CopyAndSkip) {
  BER_decoder& d = Over("30 0A 30 80 02 01 05 00 00 04 01 09");
  d.Enter();
  MemoryStream out;
  out.Allocate(16);
  // The copy keeps the indefinite form and its closing zeros. Consumed then counts from the start
  // of the entered element's content, so the outer header is not part of the 7.
  EXPECT_EQ(d.CopyElement(&out), 7);
  EXPECT_EQ(ToHex(std::vector<uint8_t>(out.data, out.data + 7)), "30 80 02 01 05 00 00");
  EXPECT_EQ(d.Consumed(), 7);
  int32_t tag = 0, form = 0;
  ASSERT_TRUE(d.Peek(tag, form));
  EXPECT_EQ(tag, kTagOctetString);
  // An indefinite child that runs on past its parent's length.
  BER_decoder& e = Over("30 06 30 80 02 01 05 00 00");
  e.Enter();
  EXPECT_EQ(ThrownCode([&] { e.CopyElement(&out); }), kAsn1PastParent);

  // The length 13 88 is 5000. The NULL appended after the content shows that Skip stops exactly at
  // the next element.
  std::vector<uint8_t> bytes = Hex("04 82 13 88");
  bytes.resize(4 + 5000, 0x11);
  bytes.push_back(0x05);
  bytes.push_back(0x00);
  MemoryStream m;
  m.Attach(bytes.data(), int32_t(bytes.size()));
  BER_decoder s(&m);
  s.Skip();
  ASSERT_TRUE(s.Peek(tag, form));
  EXPECT_EQ(tag, kTagNull);
}

TEST_F(BerTest, RawObjectsKeepTheirBytes) {
  // The element must come back byte for byte, not rewritten with a definite length, since a digest
  // over rewritten bytes would differ.
  BER_decoder& d = Over("31 80 04 01 AA 00 00");
  ASN1_RawObject raw;
  ASSERT_TRUE(raw.Decode(d));
  EXPECT_EQ(Encoded(raw), "31 80 04 01 AA 00 00");
}
