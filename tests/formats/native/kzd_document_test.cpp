/*
 * Sends whole native documents through WriteToBytes and ReadFromBytes and checks what comes back.
 * Some come from fonts built in memory: the bytes are read, fields are checked, and a second write
 * often has to give the same bytes. Others are put together from single records with Header,
 * Document and SimpleGlyph, to test one rule or one kind of damage at a time. A refused document
 * shows as a null pointer; any other result is a font the test has to delete. FirstDifference
 * turns a mismatch between two documents into the id and place of the first record that differs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/kzd_file.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/image.h"
#include "model/glyph/ot_glyph_data.h"
#include "opentype/ot_data.h"
#include "platform/byte_order.h"
#include "support/native_test_fonts.h"
#include "support/older_native_document.h"

using namespace nativetest;

namespace {

using kzatest::Record;

std::string Header() {
  std::string h(44, '\0');
  // The last of these seven bytes is checked: with 4 in place of 3 the document is refused. The
  // byte after them may differ, as HeaderVariants shows.
  std::memcpy(h.data(), "\x1AQXV10\x03", 7);
  // Byte 8 holds the offset of the first record, here right behind the 44 header bytes. A longer
  // header needs this changed along with it.
  h[8] = 44;
  return h;
}

// A minimal document: header, 1, 4, the given records, 5, 2.
std::string Document(const std::string& records) {
  return Header() + Record(1, "") + Record(4, "") + records + Record(5, "") + Record(2, "");
}

// The packed body of a one-layer glyph named "a" with no outline, taken
// from the writer.
std::string SimpleGlyph() {
  FONT f(1);
  GLYPH* g = new GLYPH(1);
  g->SetName("a", false);
  f.glyphs->Append(&g, 1);
  std::string bytes = WriteToBytes(&f);
  // Find record 2001 in the written document.
  size_t pos = 44;
  // Steps from frame to frame: two bytes of id, two of length, then the body. The longer frame
  // that FirstDifference knows is not followed here, so this font has to stay small.
  while (pos + 4 <= bytes.size()) {
    int id = vx::GetU16LE(reinterpret_cast<const uint8_t*>(bytes.data() + pos));
    uint32_t n = vx::GetU16LE(reinterpret_cast<const uint8_t*>(bytes.data() + pos + 2));
    // Head and body together, so that the result can be placed in Document as it is.
    if (id == 2001) return bytes.substr(pos, 4 + n);
    pos += 4 + n;
  }
  return {};
}

// "" when equal, else the first record whose bytes differ.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t pos = 44;
  while (pos + 4 <= a.size() && pos + 4 <= b.size()) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(a.data() + pos);
    int id = vx::GetU16LE(p);
    size_t n = vx::GetU16LE(p + 2), head = 4;
    // The top bit of the id marks a long record: two more bytes follow as the high half of the
    // length, and the head is 6 bytes. Low half 5 with high half 1 makes 65541.
    if (id & 0x8000) {
      n |= size_t(vx::GetU16LE(p + 4)) << 16;
      head = 6;
    }
    if (a.compare(pos, head + n, b, pos, head + n) != 0)
      return "record " + std::to_string(id & 0x7FFF) + " at " + std::to_string(pos);
    pos += head + n;
  }
  // Reached when one document is the start of the other, and also when the difference lies in the
  // 44 header bytes, which the loop does not look at; the sizes can then be equal.
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

}  // namespace

TEST(KzdDocument, RichFontReadsBackAndSavesByteIdentical) {
  std::unique_ptr<FONT> font(MakeRichFont());
  std::string first = WriteToBytes(font.get());
  std::unique_ptr<FONT> back(ReadFromBytes(first));
  ASSERT_TRUE(back);
  EXPECT_EQ(FirstDifference(WriteToBytes(back.get()), first), "");

  EXPECT_STREQ(back->info.font_name, "Veltrax-Test");
  EXPECT_STREQ(back->info.style_name, "Regular");
  EXPECT_EQ(back->LayerCount(), 2);
  EXPECT_EQ(back->UnitsPerEm(), 1000);
  EXPECT_STREQ(back->defaultCharacter, "space");
  ASSERT_EQ(back->GlyphCount(), 4);
  EXPECT_EQ(back->GetGlyph(2), nullptr);  // the empty slot keeps the indices
  GLYPH* a = back->GetGlyph(0);
  ASSERT_TRUE(a);
  EXPECT_STREQ(a->name, "A");
  EXPECT_EQ(a->GetLayers(), 2);
  EXPECT_EQ(a->GetAdvance(1, nullptr) & 0xFFFF, 600u);
  EXPECT_EQ(a->UnicodeCount(), 2);
  EXPECT_EQ(a->GetUnicode(1), 0x1D400u);
  ASSERT_TRUE(a->mask);
  EXPECT_EQ(a->mask->GetNodeCount(), font->GetGlyph(0)->mask->GetNodeCount());
  ASSERT_TRUE(a->image.HasContent());
  EXPECT_EQ(a->image.width, 16);
  ASSERT_TRUE(a->hints && a->hints->hlinks);
  EXPECT_EQ(a->hints->hlinks->data[0].node2, 3);
  ASSERT_TRUE(a->otdata);
  EXPECT_EQ(a->otdata->anchors.count, 1);
  EXPECT_EQ(a->otdata->anchors.data[0].positions[1][0], 260);
  EXPECT_EQ(a->mark, 3);
  EXPECT_EQ(a->flags, 0x11u);
  EXPECT_EQ(a->rpoint[1], -7);
  EXPECT_STREQ(a->note, "a note");
  EXPECT_EQ(a->customDataLength, 4);
  ASSERT_EQ(a->kernRight.count, 1);
  EXPECT_EQ(a->kernValues->data[1], -50);
  ASSERT_EQ(back->GetGlyph(1)->bitmaps.count, 1);
  EXPECT_EQ(back->GetGlyph(1)->bitmaps.data[0].ppem, 12);
  ASSERT_TRUE(back->GetGlyph(3)->components);
  EXPECT_EQ(back->GetGlyph(3)->components->data[0].index, 0);
  ASSERT_TRUE(back->guides && back->fontContour && back->exportOptions);
  EXPECT_EQ(back->exportFlags, 3);
  EXPECT_STREQ(back->encoding->GetName(65), "A");
  ASSERT_EQ(back->ttInfo.cvt_length, 4u);
  EXPECT_EQ(back->ttInfo.cvt[3], 20);
  ASSERT_EQ(back->storedTables.count, 1);
  EXPECT_EQ(back->storedTables.data[0]->length, 5u);
  ASSERT_EQ(back->classes.count, 1);
  EXPECT_STREQ(back->classes.data[0], "_AB: A B");
  ASSERT_TRUE(back->otData);
  std::ostringstream features;
  // The layout data is checked as text, written out from what the reader rebuilt. The cast relies
  // on otData holding an OT_DATA.
  static_cast<OT_DATA*>(back->otData)->WriteFeatureCode(features, "");
  EXPECT_NE(features.str().find("pos A B -40"), std::string::npos) << features.str();
}

TEST(KzdDocument, ShownMaskIsWrittenAsTheMask) {
  std::unique_ptr<FONT> font(MakeRichFont());
  // Taken before the swap, as the reference. The swap exchanges outline and mask, so the writer
  // has to store each in its usual place for the bytes to agree.
  std::string plain = WriteToBytes(font.get());
  GLYPH::SwapMask(font->GetGlyph(0), 0);
  ASSERT_TRUE(font->GetGlyph(0)->maskShown);
  EXPECT_EQ(FirstDifference(WriteToBytes(font.get()), plain), "");
  EXPECT_TRUE(font->GetGlyph(0)->maskShown);  // shown again afterwards
}

TEST(KzdDocument, HeaderVariants) {
  std::string doc = Document("");
  std::unique_ptr<FONT> ok(ReadFromBytes(doc));
  EXPECT_TRUE(ok);
  std::string byte7 = doc;
  byte7[7] = 9;
  EXPECT_TRUE(std::unique_ptr<FONT>(ReadFromBytes(byte7)));
  std::string byte6 = doc;
  byte6[6] = 4;
  EXPECT_FALSE(ReadFromBytes(byte6));
  // A longer header is skipped by its first-record offset.
  std::string longer = Header() + std::string(8, '\x55');
  // 52 is 44 plus the 8 filler bytes. A reader that started at 44 regardless would take 0x5555 for
  // a record id. The records are added by hand because Document brings its own 44-byte header.
  longer[8] = 52;
  longer += Record(1, "") + Record(4, "") + Record(5, "") + Record(2, "");
  EXPECT_TRUE(std::unique_ptr<FONT>(ReadFromBytes(longer)));
}

TEST(KzdDocument, DamagedDocumentsAreRefused) {
  // A good glyph record in front lets the record after it fail for its own content, and not for
  // lack of a glyph to belong to.
  const std::string glyph = SimpleGlyph();
  ASSERT_FALSE(glyph.empty());
  // Two cases in numbers: 130 bytes of two-byte codes are 65 values, and the raw frame D1 07 FF 7F
  // is id 2001 with length 32767, far more than the end records behind it.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a document", std::string(60, 'x')},
      {"records 1 and 4 missing", Header() + Record(5, "") + Record(2, "")},
      {"record 1 not empty", Header() + Record(1, "x") + Record(4, "") + Record(5, "") + Record(2, "")},
      {"glyph record without a glyph", Document(Record(2012, "\x01\x00"))},
      {"flags of length 2", Document(glyph + Record(2010, "\x01\x00"))},
      {"empty slot with data", Document(Record(2006, "x"))},
      {"65 Unicode values", Document(glyph + Record(1250, std::string(130, '\x41')))},
      {"master count 17", Document(Record(257, "") + Record(1503, "\x11\x00") + Record(513, ""))},
      {"length beyond the file", Document(std::string("\xD1\x07\xFF\x7F", 4))},
      {"no end records", Header() + Record(1, "") + Record(4, "") + glyph},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFromBytes(c.bytes), nullptr) << c.what;
  // Unknown records are skipped, inside and outside blocks.
  std::unique_ptr<FONT> f(ReadFromBytes(Document(Record(31000, "zz") + glyph + Record(2999, "q"))));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GlyphCount(), 1);
}

TEST(KzdDocument, TruncationAtEveryOffsetFails) {
  std::unique_ptr<FONT> font(MakeRichFont());
  // The last four bytes are the empty record 2. A cut right in front of them would leave record 5
  // in place, so the loop stops before that. Offsets are tried one by one up to 200, then in steps
  // of 37.
  std::string bytes = WriteToBytes(font.get());
  // Everything up to the end record 5 must be there (record 2 after it adds
  // nothing).
  for (size_t cut = 0; cut < bytes.size() - 4; cut += (cut < 200 ? 1 : 37)) {
    FONT* f = ReadFromBytes(bytes.substr(0, cut));
    EXPECT_EQ(f, nullptr) << "cut at " << cut << " of " << bytes.size();
    delete f;
  }
}

TEST(KzdDocument, ReadCleanUps) {
  const std::string glyph = SimpleGlyph();
  // Trailing empty slots go; a component naming a missing glyph goes.
  FONT src(1);
  // The font gets one glyph and one empty slot, so component index 7 points at nothing. Both
  // leftovers are handed to the writer as they are, and the font read back must have neither.
  GLYPH* g = new GLYPH(1);
  g->SetName("b", false);
  g->components = new EXARRAY<SEACDATA>(1);
  SEACDATA c;
  c.index = 7;
  g->components->Append(&c, 1);
  src.glyphs->Append(&g, 1);
  GLYPH* none = nullptr;
  src.glyphs->Append(&none, 1);
  std::unique_ptr<FONT> back(ReadFromBytes(WriteToBytes(&src)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GlyphCount(), 1);
  EXPECT_TRUE(!back->GetGlyph(0)->components || back->GetGlyph(0)->components->count == 0);
  // A link to a node the glyph lacks is dropped.
  std::string link = Record(2008, std::string("\x8c\x8b\x95\x8b", 4));  // h: (0, 10); v: none
  // The glyph from SimpleGlyph has no outline, so neither node 0 nor node 10 exists. The document
  // must still open, just without the link.
  std::unique_ptr<FONT> linked(ReadFromBytes(Document(glyph + link)));
  ASSERT_TRUE(linked);
  const GLYPHHINTS* h = linked->GetGlyph(0)->hints;
  EXPECT_TRUE(!h || !h->hlinks || h->hlinks->count == 0);
}

TEST(KzdDocument, NameAndGlyphCount) {
  std::unique_ptr<FONT> font(MakeRichFont());
  std::string bytes = WriteToBytes(font.get());
  std::istringstream in1(bytes);
  KZDREADER r1(in1);
  // Room for seven characters and the closing zero, so "Veltrax-Test" has to be cut.
  char name[8];
  EXPECT_EQ(r1.ReadFontName(name, sizeof name), 1);
  EXPECT_STREQ(name, "Veltrax");  // cut to the buffer
  std::istringstream in2(bytes);
  KZDREADER r2(in2);
  int count = 0;
  EXPECT_EQ(r2.CountGlyphs(&count), 1);
  // The font has four slots, one of them empty, and the count leaves the empty one out.
  EXPECT_EQ(count, 3);
}

TEST(KzdDocument, GlyphBlocksOfEarlierVersions) {
  auto u16 = [](int v) {
    std::string s(2, '\0');
    vx::PutU16LE(reinterpret_cast<uint8_t*>(s.data()), uint16_t(v));
    return s;
  };
  // A two-layer glyph: name, advances and one move node.
  std::string node = u16(0x11) + u16(10) + u16(20) + u16(11) + u16(21);
  // 1236 opens the block and 1231 closes it. Between them 1235 gives the layer count, 1232 the
  // name, 1248 two advance numbers per layer and 1238 the nodes. A node is one leading word, then
  // x and y for each layer, here (10, 20) and (11, 21).
  std::string block = Record(1236, "") + Record(1235, u16(2)) + Record(1232, "b") +
                      Record(1248, u16(500) + u16(0) + u16(600) + u16(0)) + Record(1238, node) + Record(1231, "");
  std::unique_ptr<FONT> f(ReadFromBytes(Document(block + Record(2012, u16(9)))));
  ASSERT_TRUE(f);
  GLYPH* g = f->GetGlyph(0);
  ASSERT_TRUE(g);
  EXPECT_STREQ(g->name, "b");
  EXPECT_EQ(g->GetLayers(), 2);
  EXPECT_EQ(g->GetAdvance(1, nullptr) & 0xFFFF, 600u);
  ASSERT_EQ(g->GetNodeCount(), 1);
  EXPECT_EQ(g->GetNode(0)->X(0, 1, 2), 11);
  EXPECT_EQ(g->mark, 9);  // later glyph records apply to it
  // A block must open with its layer count or nodes; a cut node fails.
  EXPECT_FALSE(ReadFromBytes(Document(Record(1236, "") + Record(1232, "b") + Record(1231, ""))));
  EXPECT_FALSE(ReadFromBytes(Document(Record(1236, "") + Record(1235, u16(17)) + Record(1231, ""))));
  // With one layer a node takes 6 bytes: the leading word, x and y. The first 4 leave y missing.
  EXPECT_FALSE(ReadFromBytes(
      Document(Record(1236, "") + Record(1235, u16(1)) + Record(1238, node.substr(0, 4)) + Record(1231, ""))));
}

TEST(KzdDocument, StemsAndHheaAfterReading) {
  FONT f(1);
  f.info.upm = 1000;
  f.info.stem_snap_h_num = 2;
  f.masters.masters[0].stem_snap_h[0] = 80;
  f.masters.masters[0].stem_snap_h[1] = 90;
  // Three stems without a width meet two snap widths. They are filled in order, 80 and 90, and the
  // third stays 0; the name of the second is then made from its width.
  for (int i = 0; i < 3; ++i) {
    TTINFO_STEMRECORD stem;
    f.ttInfo.hstem_data.Append(&stem, 1);
  }
  std::unique_ptr<FONT> back(ReadFromBytes(WriteToBytes(&f)));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->ttInfo.hstem_data.count, 3);
  EXPECT_EQ(back->ttInfo.hstem_data.data[0].width, 80);
  EXPECT_EQ(back->ttInfo.hstem_data.data[1].width, 90);
  EXPECT_EQ(back->ttInfo.hstem_data.data[2].width, 0);
  EXPECT_STREQ(back->ttInfo.hstem_data.data[1].name, "Y: 90");
}

TEST(KzdDocument, DesignWeightsSurviveReading) {
  FONT f(1);
  f.design->AddAxis("weight");
  ASSERT_EQ(f.design->axisCount, 1);
  ASSERT_EQ(f.LayerCount(), 2);
  f.info.weight_vector.count = 2;
  f.info.weight_vector.h[0] = 0.25;
  // Uneven weights, so that equal shares or a swapped pair after the read would be noticed.
  f.info.weight_vector.h[1] = 0.75;
  std::string first = WriteToBytes(&f);
  std::unique_ptr<FONT> back(ReadFromBytes(first));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->info.weight_vector.count, 2);
  EXPECT_NEAR(back->info.weight_vector.h[0], 0.25, 1e-9);
  EXPECT_NEAR(back->info.weight_vector.h[1], 0.75, 1e-9);
  EXPECT_EQ(FirstDifference(WriteToBytes(back.get()), first), "");
}

// A save and open keeps every text byte for byte: a notice's closing line
// feed, CR LF line ends, blanks at either end, a trailing tab, UTF-8.
TEST(KzdDocument, TextsSurviveSaveAndOpenByteForByte) {
  const std::string texts[] = {
      "Copyright (c) 2003 by Acme. All rights reserved.\n",
      "First line\r\nsecond line\r\n",
      "  blanks at both ends  ",
      "tab\t",
      "\n",
      "D\xC3\xA9j\xC3\xA0 vu \xE2\x80\x94 \xE2\x9C\x93",
  };
  struct Field {
    const char* what;
    // Gives the address of the text pointer, so one function serves both to replace the text in
    // the source font and to read it from the copy.
    char** (*at)(FONT&);
    const char* prefix;  // what the text must start with to stay valid
  };
// #member supplies the name shown in a failure. The lambda captures nothing, so it converts to the
// function pointer in Field.
#define VX_INFO_FIELD(member)                            \
  {                                                      \
#member, [](FONT & f) { return &f.info.member; }, "" \
  }
  const Field fields[] = {
      VX_INFO_FIELD(font_name),
      VX_INFO_FIELD(version),
      VX_INFO_FIELD(notice),
      VX_INFO_FIELD(full_name),
      VX_INFO_FIELD(family_name),
      VX_INFO_FIELD(pref_family_name),
      VX_INFO_FIELD(menu_name),
      VX_INFO_FIELD(apple_name),
      VX_INFO_FIELD(weight),
      VX_INFO_FIELD(width),
      VX_INFO_FIELD(license),
      VX_INFO_FIELD(license_url),
      VX_INFO_FIELD(copyright),
      VX_INFO_FIELD(trademark),
      VX_INFO_FIELD(designer),
      VX_INFO_FIELD(designer_url),
      VX_INFO_FIELD(vendor_url),
      VX_INFO_FIELD(source),
      VX_INFO_FIELD(tt_version),
      VX_INFO_FIELD(tt_u_id),
      VX_INFO_FIELD(style_name),
      VX_INFO_FIELD(pref_style_name),
      VX_INFO_FIELD(mac_compatible),
      VX_INFO_FIELD(sample_text),
      VX_INFO_FIELD(pcl_chars_set),
#undef VX_INFO_FIELD
      {"default character", [](FONT& f) { return &f.defaultCharacter; }, ""},
      {"custom data", [](FONT& f) { return &f.customData; }, ""},
      {"custom dictionary", [](FONT& f) { return &f.customDict; }, ""},
      {"class", [](FONT& f) { return &f.classes.data[0]; }, "_AB: A B"},
      {"glyph note", [](FONT& f) { return &f.GetGlyph(0)->note; }, ""},
      {"glyph dictionary", [](FONT& f) { return &f.GetGlyph(0)->customdict; }, ""},
  };
  for (const std::string& text : texts)
    for (const Field& field : fields) {
      const std::string value = field.prefix + text;
      SCOPED_TRACE(std::string(field.what) + " = \"" + value + "\"");
      std::unique_ptr<FONT> font(MakeRichFont());
      char** slot = field.at(*font);
      // The old text is freed and the new one is a heap copy, since the slot belongs to the font
      // and must not point into value.
      StrFree(slot);
      *slot = StrDup(value.c_str());
      const std::string first = WriteToBytes(font.get());
      std::unique_ptr<FONT> back(ReadFromBytes(first));
      ASSERT_TRUE(back);
      ASSERT_TRUE(*field.at(*back));
      EXPECT_EQ(std::string(*field.at(*back)), value);
      EXPECT_EQ(FirstDifference(WriteToBytes(back.get()), first), "");
    }

  // Name records hold code points; they too come back unchanged.
  for (const std::string& text : texts) {
    std::unique_ptr<FONT> font(MakeRichFont());
    auto* record = new FONTNAMERECORD();
    record->nid = 0;
    record->SetText(text.c_str());
    *font->ttInfo.names.GetAt(font->ttInfo.names.count) = record;
    std::unique_ptr<FONT> back(ReadFromBytes(WriteToBytes(font.get())));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->ttInfo.names.count, 1);
    std::vector<uint32_t> want, got;
    for (const uint32_t* c = record->text; c && *c; ++c) want.push_back(*c);
    for (const uint32_t* c = back->ttInfo.names.data[0]->text; c && *c; ++c) got.push_back(*c);
    // Guards the comparison that follows: two empty lists would be equal and prove nothing.
    EXPECT_FALSE(want.empty()) << text;
    EXPECT_EQ(got, want) << text;
  }
}

// A glyph read from a font file without hints keeps saying so through the
// document while its outline is as read (it is generated without hints
// again); one edited since has no such mark to carry.
TEST(KzdDocument, GlyphsReadWithoutHintsStaySo) {
  FONT f(1);
  for (const char* name : {"a", "b"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name, false);
    AddRect(*g, 10, 0, 200, 300);
    // Has to follow AddRect: the mark stands for the outline as it is at this moment, and a later
    // change ends it, as for "b" below.
    g->MarkReadWithoutHints();
    f.glyphs->Append(&g, 1);
  }
  AddNode(*f.GetGlyph(1), 0x01, {100, 400});  // edited after reading
  ASSERT_TRUE(f.GetGlyph(0)->UnhintedAsRead());
  ASSERT_FALSE(f.GetGlyph(1)->UnhintedAsRead());
  std::unique_ptr<FONT> back(ReadFromBytes(WriteToBytes(&f)));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GlyphCount(), 2);
  EXPECT_TRUE(back->GetGlyph(0)->UnhintedAsRead());
  EXPECT_FALSE(back->GetGlyph(1)->UnhintedAsRead());
}
