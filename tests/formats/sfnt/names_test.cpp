// The name table, the Mac text encodings and the shared catalogues.
#include <gtest/gtest.h>

#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/mac_text_encoding.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "formats/sfnt/ttf.h"
#include "sfnt_test_util.h"

namespace vx {
namespace {

// Checks name records, the text conversions they need and the built-in lists. NameTable lays out
// the bytes of a stored table, Read parses them through a memory file and Write turns a table back
// into bytes, so a test can go round twice. The table keeps a pointer to the file that Read is
// given, which is why the caller owns that file and holds it beside the table. The conversion and
// catalogue tests call their functions directly.
std::vector<uint8_t> Write(nameTABLE& t) {
  TTF_FILE_RAM out(256);
  EXPECT_TRUE(t.WriteTo(&out));
  return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetLength());
}

std::unique_ptr<nameTABLE> Read(const std::vector<uint8_t>& bytes, TTF_FILE_RAM& file) {
  auto t = std::make_unique<nameTABLE>(nullptr, uint32_t(bytes.size()), 0, 0);
  t->inputFile = &file;
  t->Read();
  return t;
}

// A name table with the given records (platform, encoding, language, id, bytes).
struct Rec {
  uint16_t p, e, l, id;
  std::vector<uint8_t> bytes;
};
std::vector<uint8_t> NameTable(const std::vector<Rec>& recs) {
  SfntWriter w, s;
  // Strings start after the 6-byte header and the 12-byte records, at 66 for five of them. They
  // collect in s, whose size before each append is the offset that the record stores, so the
  // append has to come last.
  w.U16(0), w.U16(uint16_t(recs.size())), w.U16(uint16_t(6 + 12 * recs.size()));
  for (const auto& r : recs) {
    w.U16(r.p), w.U16(r.e), w.U16(r.l), w.U16(r.id), w.U16(uint16_t(r.bytes.size())), w.U16(uint16_t(s.Size()));
    s.Bytes(r.bytes.data(), r.bytes.size());
  }
  w.Bytes(s.bytes.data(), s.Size());
  return w.bytes;
}

TEST(nameTABLE, ReadsEveryPlatformsText) {
  auto bytes = NameTable({{3, 1, 0x409, 1, {0, 'A', 0, 'B'}},
                          {1, 0, 0, 1, {0xA9}},
                          {17, 0, 0, 2, {'x'}},
                          {1, 0, 0, 3, {'\\', 'u', '0', '0', 'A', '9', ' ', 'z'}},
                          {3, 1, 0x409, 4, {0xD8, 0x35, 0xDC, 0x00}}});
  TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  auto t = Read(bytes, in);
  ASSERT_EQ(t->error, 0);
  ASSERT_EQ(t->ChildCount(), 4);  // platform 17 dropped
  EXPECT_EQ(t->Record(0)->text, U"AB");
  EXPECT_EQ(t->Record(0)->text8, "AB");
  EXPECT_EQ(t->Record(1)->text, U"\u00A9");
  EXPECT_EQ(t->Record(2)->text, U"\u00A9z");
  EXPECT_EQ(t->Record(3)->text, U"\U0001D400");
  // Written back: the same bytes for the Windows records, sorted by platform.
  auto out = Write(*t);
  TTF_FILE_RAM in2(out.data(), int32_t(out.size()));
  auto back = Read(out, in2);
  ASSERT_EQ(back->ChildCount(), 4);
  EXPECT_EQ(back->Record(0)->platformID, 1);
  EXPECT_EQ(back->Record(2)->storage, (std::vector<uint8_t>{0, 'A', 0, 'B'}));
  EXPECT_EQ(back->Record(3)->storage, (std::vector<uint8_t>{0xD8, 0x35, 0xDC, 0x00}));
  EXPECT_EQ(back->Record(1)->text, U"\u00A9z");
}

TEST(nameTABLE, StringOutsideTheStorageFailsTheTable) {
  auto bytes = NameTable({{3, 1, 0x409, 1, {0, 'A'}}});
  PutU16BE(bytes.data() + 6 + 10, 1);  // offset 1 + length 2 passes the storage
  TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  auto t = Read(bytes, in);
  EXPECT_EQ(t->error, tteShort);
}

TEST(nameTABLE, EditingAndLookup) {
  nameTABLE t;
  t.Reset();
  t.AddString(3, 1, 0x409, 1, "Family");
  t.AddString(3, 1, 0x407, 1, "Familie");
  t.AddString(1, 0, 0, 1, "Mac Family");
  // The four numbers match the first record, so its text is replaced and the count stays 3.
  t.AddString(3, 1, 0x409, 1, "Replaced");
  EXPECT_EQ(t.ChildCount(), 3);
  EXPECT_STREQ(t.FindString(-1, 1, 3), "Replaced");
  EXPECT_STREQ(t.FindString(0x407, 1, 3), "Familie");
  EXPECT_EQ(t.FindString(2, 3), nullptr);
  TTNameRecord blank;
  blank.platformID = 3, blank.nameID = 9;
  t.AddRecord(&blank);
  // A blank record is found as an empty string; a null result means that there is no record.
  EXPECT_STREQ(t.FindString(9, 3), "");
  // 0xFFFF stands for any encoding and any language, so both Windows records with id 1 go and the
  // Mac one stays.
  t.DeleteRecords(3, 0xFFFF, 0xFFFF, 1);
  EXPECT_EQ(t.FindString(1, 3), nullptr);
  EXPECT_STREQ(t.FindString(1, 1), "Mac Family");
}

TEST(nameTABLE, LongWindowsStringIsCut) {
  nameTABLE t;
  t.Reset();
  TTNameRecord longText(3, 1, 0x409, 5, std::u32string(40000, U'x'));
  t.AddRecord(&longText);
  auto bytes = Write(t);
  // 40000 characters take 80000 bytes in UTF-16, more than the 16-bit length field holds. The cut
  // at 65532 is even, so no character is halved.
  EXPECT_EQ(GetU16BE(bytes.data() + 6 + 8), 65532);
}

TEST(nameTABLE, StringsBeyond64KThrow2) {
  nameTABLE t;
  t.Reset();
  for (uint16_t id = 1; id <= 3; ++id) {
    // Each string takes 60000 bytes and fits its own length field, but the third would start at
    // 120000, beyond a 16-bit offset.
    TTNameRecord rec(3, 1, 0x409, id, std::u32string(30000, U'x'));
    t.AddRecord(&rec);
  }
  TTF_FILE_RAM out(256);
  EXPECT_THROW(t.WriteTo(&out), int);
}

TEST(nameTABLE, MacRecordsAreEncoded) {
  nameTABLE t;
  t.Reset();
  t.AddString(1, 0, 0, 1, "caf\xC3\xA9 \xD0\x96");
  auto bytes = Write(t);
  std::string stored(bytes.begin() + 18, bytes.end());
  // Mac Roman has no U+0416, so it is stored as an escape, and the space at the end belongs to
  // that escape.
  EXPECT_EQ(stored, "caf\x8E \\u0416 ");
}

TEST(MacTextEncoding, ConvertAndMeasure) {
  char out[32];
  int32_t size = sizeof out;
  ASSERT_TRUE(ConvertToMacEncoding(0, 0, "caf\xC3\xA9", 5, out, &size));
  EXPECT_EQ(size, 4);
  EXPECT_EQ(std::string(out), "caf\x8E");
  int32_t need = 0;
  // Without a buffer the call measures: backslash, u, four digits and the closing space make 7
  // bytes.
  ASSERT_TRUE(ConvertToMacEncoding(0, 0, "\xD0\x96", 2, nullptr, &need));
  EXPECT_EQ(need, 7);
  // size is the room on entry and the length on return, so it is set again before the next call.
  size = sizeof out;
  ASSERT_TRUE(ConvertToMacEncoding(7, 0, "\xD0\x96", 2, out, &size));  // Mac Cyrillic
  EXPECT_EQ(size, 1);
  EXPECT_GE(MacConverterCacheSlot(7), 0);
  size = sizeof out;
  EXPECT_FALSE(ConvertToMacEncoding(1, 0, "a", 1, out, &size));  // no table for Japanese
  EXPECT_EQ(MacTextEncodingFor(0, 15), 37u);
}

TEST(WideStrings, Conversions) {
  char32_t wide[8];
  EXPECT_EQ(ConvertToWideString(wide, "a\xC3\xA9\xF0\x9D\x90\x80", 8, true), 3);
  EXPECT_EQ(wide[2], U'\U0001D400');
  EXPECT_EQ(ConvertToWideString(nullptr, "a\xC3\xA9\xF0\x9D\x90\x80", 0, true), 3);
  // Cut short, overlong, a surrogate, beyond U+10FFFF: nothing decodes.
  for (const char* bad : {"\xC3", "a\xC0\xAF", "\xED\xA0\x80", "\xF7\xBF\xBF\xBF"})
    EXPECT_EQ(ConvertToWideString(wide, bad, 8, true), 0) << bad;
  EXPECT_EQ(ConvertToWideString(wide, "\x8E", 8, false), 1);
  EXPECT_EQ(wide[0], U'\u00E9');
  char narrow[16];
  EXPECT_EQ(ConvertFromWideString(narrow, U"a\u00E9", 16, true), 3);
  EXPECT_EQ(ConvertFromWideString(nullptr, U"a\u00E9\U0001D400", 0, true), 7);
  // Conversion stops at the character that Mac Roman lacks; the b after it is not counted.
  EXPECT_EQ(ConvertFromWideString(narrow, U"a\u0416b", 16, false), 1);
  EXPECT_EQ(DecodeNameEscapes(U"a\\\\b\\x41/c"), U"a\\bA/c");
  EXPECT_EQ(DecodeNameEscapes(U"\\uZZ!"), U"ZZ!");
}

TEST(Catalogues, LanguagesEncodingsAndNames) {
  const TTLanguageName* first = GetLanguageInfo(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->platformID, 1);
  EXPECT_EQ(first->languageName, "English");
  EXPECT_EQ(first->platformName, "Macintosh");
  const TTLanguageName* last = GetLanguageInfo(164);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->platformID, 3);
  EXPECT_EQ(last->languageID, 0x0412);
  EXPECT_EQ(last->platformName, "Microsoft");
  EXPECT_EQ(last->languageName, "Korean");
  EXPECT_EQ(GetLanguageInfo(165), nullptr);
  bool found = false;
  for (int i = 0; const TTLanguageName* l = GetLanguageInfo(i); ++i)
    if (l->platformID == 3 && l->languageID == 0x0409) found = l->languageName == "English (American)";
  EXPECT_TRUE(found);

  EXPECT_EQ(FindPlatformEncodingInfo(3, 10), 47);
  EXPECT_STREQ(GetPlatformEncodingInfo(4)->encodingName, "Roman");
  EXPECT_EQ(GetPlatformEncodingInfo(48), nullptr);
  EXPECT_EQ(FindPlatformEncodingInfo(0, 4), -1);

  struct {
    uint16_t u;
    int pos;
  } latin1[] = {{0x41, 65}, {0x20AC, -1}, {0x80, 128}, {0x17D, -1}, {0x2122, 153}};
  // This list has no place for U+20AC or U+017D, so it is narrower than Windows code page 1252,
  // while U+2122 has the same place as there, 153.
  for (auto c : latin1) EXPECT_EQ(WindowsLatin1Position(c.u), c.pos) << c.u;

  EXPECT_EQ(StandardMacGlyphName(2), "CR");
  EXPECT_EQ(StandardMacGlyphName(257), "dslash");
  EXPECT_EQ(FindStandardMacGlyphName("overscore"), 218);
  // The lookup goes by the listed spelling: macron is not taken for overscore.
  EXPECT_EQ(FindStandardMacGlyphName("macron"), -1);
}

}  // namespace
}  // namespace vx
