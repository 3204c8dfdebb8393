// Font-wide records of native documents: a whole font from a real Type 1
// font written and read back, the record rules one by one, and damaged
// records that must fail the read.
#include "formats/native/font_kzd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph_stream.h"
#include "opentype/ot_data.h"
#include "support/older_native_document.h"
#include "support/type1_font.h"

namespace {

using Bytes = std::string;

// A document of the font's records: encoding, information and multiple-
// master sections, the extras, one 2001 record per glyph, the end record.
Bytes WriteDocument(const FONT& font) {
  // ReadDocument creates each glyph with the font's layer count, so the information section has to
  // come before the 2001 records. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::ostringstream out;
  KZDWRITER w(out);
  EXPECT_EQ(WriteEncodingSection(w, font, false), 1);
  EXPECT_EQ(WriteFontInfoSection(w, font), 1);
  EXPECT_EQ(WriteMultipleMasterSection(w, font), 1);
  EXPECT_EQ(WriteFontExtras(w, font), 1);
  for (int i = 0; i < font.GlyphCount(); ++i) {
    WriteGlyphParts(*font.GetGlyph(i), w.BeginPacked());
    EXPECT_EQ(w.WritePackedRecord(2001), 1);
  }
  w.WriteRecordHeader(2, 0);
  return out.str();
}

// Reads a document made by WriteDocument (or by hand) into the font; false
// at the first failure.
bool ReadDocument(const Bytes& bytes, FONT& font) {
  std::istringstream in(bytes);
  KZDREADER r(in);
  // Record 2 is the one way out with true. Callers that pass bare sections without it, such as
  // ReadInfo, rely on the reader reporting id 2 at the end of the data.
  for (;;) {
    int id;
    uint32_t length;
    if (!r.ReadRecordHeader(&id, &length)) return false;
    if (id == 2) return true;
    int ok = 1;
    switch (id) {
      case 262:
        ok = ReadEncodingSection(r, font, false);
        break;
      case 268:
        ok = ReadEncodingSection(r, font, true);
        break;
      case 257:
        ok = ReadFontInfoSection(r, font);
        break;
      case 271:
        ok = ReadMultipleMasterSection(r, font);
        break;
      case 2001: {
        if (!r.ReadPackedRecord(length)) return false;
        // The glyph goes into the font before its parts are read, so a failed read leaves it there
        // and not as a lost pointer. GetAt at index count adds a slot at the end.
        auto* g = new GLYPH(font.LayerCount());
        *font.glyphs->GetAt(font.glyphs->count) = g;
        ok = ReadGlyphParts(*g, r.stream);
        break;
      }
      default:
        // A negative answer means that the id is not one of the extras. It becomes a skip, whose
        // own result then decides whether the read goes on.
        ok = ReadFontExtra(r, font, id, length);
        if (ok < 0) ok = r.Skip(length);
    }
    if (!ok) return false;
  }
}

// A stored table's tag: the first character in the lowest byte.
uint32_t TagLow(const char* t) {
  // The casts keep a character above 127 from spreading its sign over the higher bytes. "GSUB"
  // gives 0x42555347: G is 0x47 in the lowest byte, B is 0x42 in the highest.
  return uint8_t(t[0]) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 | uint32_t(uint8_t(t[3])) << 24;
}

// Record frames (u16 id, u16 length, body) and little-endian words.
using kzatest::Record;
using kzatest::U16;
// Low word first: U32(0x0001FFF6) gives the bytes F6 FF 01 00, so a reader that takes two bytes
// sees FFF6, which is -10 as a signed word.
Bytes U32(uint32_t v) { return U16(int(v & 0xFFFF)) + U16(int(v >> 16)); }
// A packed body.
Bytes Packed(const std::vector<int>& numbers) {
  // The stream decides how many bytes a number takes, so these bodies cannot be built with U16.
  // The tag bytes of record 1264 are not packed; the cases add them as single raw characters.
  PACKSTREAM s;
  s.Create(256);
  s.grow = 1;
  for (int n : numbers) s.WriteNumber(n);
  return Bytes(reinterpret_cast<const char*>(s.start), size_t(s.GetLength()));
}

// The information section around the given records.
bool ReadInfo(const Bytes& records, FONT& font) { return ReadDocument(Record(257) + records + Record(513), font); }

// Compares what two fonts hold, part by part, through the model's own
// accessors (not through the writer).
void ExpectSameFont(const FONT& a, const FONT& b) {
  // The ASSERT lines guard the loops that index both fonts. They leave this helper only; the
  // calling test goes on after them.
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(a.info, b.info));
  EXPECT_TRUE(TTINFO::IsEqual(a.ttInfo, b.ttInfo));
  EXPECT_EQ(a.LayerCount(), b.LayerCount());
  for (int m = 0; m < a.LayerCount(); ++m)
    EXPECT_EQ(std::memcmp(&a.masters.masters[m], &b.masters.masters[m], sizeof(MASTERRECORD)), 0) << m;
  EXPECT_EQ(a.design->axisCount, b.design->axisCount);
  ASSERT_EQ(a.encoding != nullptr, b.encoding != nullptr);
  if (a.encoding) {
    for (int c = 0; c < 256; ++c) EXPECT_TRUE(StrEqual(a.encoding->GetName(c), b.encoding->GetName(c))) << c;
  }
  EXPECT_EQ(a.encodingId, b.encodingId);
  EXPECT_EQ(a.measurement, b.measurement);
  EXPECT_EQ(a.bluesOptionValue, b.bluesOptionValue);
  EXPECT_EQ(a.auxWord, b.auxWord);
  ASSERT_EQ(a.classes.count, b.classes.count);
  for (int i = 0; i < a.classes.count; ++i) EXPECT_STREQ(a.classes.data[i], b.classes.data[i]);
  ASSERT_EQ(a.GlyphCount(), b.GlyphCount());
  for (int i = 0; i < a.GlyphCount(); ++i) {
    const GLYPH* x = a.GetGlyph(i);
    const GLYPH* y = b.GetGlyph(i);
    ASSERT_STREQ(x->name, y->name);
    // Advances, points and kerning are compared for layer 0 alone, and points are addressed as in
    // a one-layer glyph (layer 0 of 1).
    EXPECT_EQ(x->GetAdvance(0, nullptr), y->GetAdvance(0, nullptr)) << x->name;
    ASSERT_EQ(x->nodeCount, y->nodeCount) << x->name;
    for (int n = 0; n < x->nodeCount; ++n) {
      const NODE* p = x->GetNode(n);
      const NODE* q = y->GetNode(n);
      ASSERT_EQ(p->Type(), q->Type());
      for (int k = 0; k < (p->Type() == nCURVE ? 3 : 1); ++k) {
        EXPECT_EQ(p->X(k, 0, 1), q->X(k, 0, 1));
        EXPECT_EQ(p->Y(k, 0, 1), q->Y(k, 0, 1));
      }
    }
    ASSERT_EQ(x->KerningPairCount(), y->KerningPairCount()) << x->name;
    for (int k = 0; k < x->KerningPairCount(); ++k) {
      EXPECT_EQ(x->kernRight.data[k], y->kernRight.data[k]);
      EXPECT_EQ(x->GetKerningValue(k, 0, nullptr), y->GetKerningValue(k, 0, nullptr));
    }
  }
}

}  // namespace

// Two checks back each other up. ExpectSameFont compares through the model; writing the copy again
// and comparing bytes covers records it has no line for. A new field needs data here, or both pass
// without having tested it.
TEST(FontRecords, Type1FontRoundTripsDeeplyAndByteForByte) {
  auto font = LoadType1Font("NimbusSans-Regular");
  ASSERT_TRUE(font);
  ASSERT_GT(font->GlyphCount(), 300);
  // Fill the parts a Type 1 font lacks, so that every section carries data.
  font->ttInfo.top_zones.GetAt(0)->position = 700;
  std::strcpy(font->ttInfo.top_zones.data[0].name, "t: 0");
  font->ttInfo.hstem_data.GetAt(0)->SetWidth(88, 1000);
  std::strcpy(font->ttInfo.hstem_data.data[0].name, "X: 88");
  // The delta belongs to zone 0, added above. The reader drops deltas whose zone does not exist,
  // so without that zone this one would vanish and the second write would differ.
  font->ttInfo.SetDelta(0, 12, -8);
  font->AddClass("_A: A' Aacute");
  font->AddClass(".O: O' Q");
  auto* table = new TT_CUSTOM_TABLE();
  table->tag = TagLow("GSUB");
  table->SetData(reinterpret_cast<const uint8_t*>("abc"), 3);
  table->length = 3;
  *font->storedTables.GetAt(0) = table;
  font->guides = new GLYPHGUIDES(1);
  SHINT guide{};
  guide.position = 250;
  font->guides->AddGuide(1, &guide);
  StrAssign(&font->defaultCharacter, "space");
  auto* layout = new OT_DATA();
  font->otData = layout;
  layout->ReadFeatureCode(
      std::string("languagesystem DFLT dflt;\n\nfeature liga {\n  sub f i by fi;\n} liga;\n"
                  "feature kern {\n  pos A V -50;\n} kern;\n"));
  // What the Type 1 reader kept beyond the model.
  TYPE1KEPT& kept = font->type1Kept;
  kept = TYPE1KEPT();
  kept.known = kept.fsType = kept.forceBoldThreshold = true;
  // 0 is a value of its own and differs from the untouched -1. stemSnapV keeps that -1, and the
  // checks after the read tell the two apart.
  kept.stemSnapH = 0;
  kept.fontInfo = {{"/ascent", "750"}, {"/Empty", ""}};
  kept.fontDict = {{"/StrokeWidth", "0"}};
  // 0.1 + 0.2 is the double 0.30000000000000004. It needs 17 digits to come back equal; written
  // with 15 it would read as 0.3.
  kept.fractions = {{"/StdHW", {105.846}}, {"/StemSnapV", {80.25, 0.1 + 0.2}}};
  // A new font holds 128 here and the writer leaves that out, so another value is needed for
  // record 2041 to appear.
  font->bluesOptionValue = 300;
  font->auxWord = 1;

  const Bytes first = WriteDocument(*font);
  FONT back(0);
  ASSERT_TRUE(ReadDocument(first, back));
  ExpectSameFont(*font, back);
  ASSERT_TRUE(back.guides);
  ASSERT_EQ(back.guides->hguides->count, 1);
  EXPECT_EQ(back.guides->hguides->data[0].position, 250);
  EXPECT_STREQ(back.defaultCharacter, "space");
  ASSERT_EQ(back.storedTables.count, 1);
  EXPECT_EQ(back.storedTables.data[0]->tag, TagLow("GSUB"));
  const auto* backLayout = dynamic_cast<const OT_DATA*>(back.otData);
  ASSERT_TRUE(backLayout);
  EXPECT_EQ(backLayout->FindFeature("kern"), 1);
  const TYPE1KEPT& k = back.type1Kept;
  EXPECT_TRUE(k.known && k.fsType && k.forceBoldThreshold && !k.blueShift && !k.blueFuzz && !k.forceBold);
  EXPECT_EQ(k.stemSnapH, 0);
  EXPECT_EQ(k.stemSnapV, -1);
  EXPECT_EQ(k.fontInfo, kept.fontInfo);
  EXPECT_EQ(k.fontDict, kept.fontDict);
  EXPECT_EQ(k.fractions, kept.fractions);  // every digit
  const Bytes second = WriteDocument(back);
  size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  // EXPECT_TRUE on the comparison keeps a failure from printing both binary documents whole. The
  // message shows up to 120 bytes from 40 before the difference: for one at byte 100 that is 60 to
  // 179.
  EXPECT_TRUE(second == first) << "the second write differs at byte " << at << ": "
                               << first.substr(at > 40 ? at - 40 : 0, 120);
}

// The information section alone has to carry the feature text. Finding liga shows that it was read
// back; the missing kern shows that the target font's earlier layout data is gone.
TEST(FontRecords, FeatureTextRebuildsTheLayoutData) {
  FONT font(0);
  auto* layout = new OT_DATA();
  font.otData = layout;
  layout->ReadFeatureCode(std::string("feature liga {\r\n  sub f i by fi;\r\n} liga;\r\n"));
  std::ostringstream out;
  KZDWRITER w(out);
  ASSERT_EQ(WriteFontInfoSection(w, font), 1);
  FONT back(0);
  auto* old = new OT_DATA();  // replaced, not merged
  back.otData = old;
  old->ReadFeatureCode(std::string("feature kern {\r\n} kern;\r\n"));
  ASSERT_TRUE(ReadDocument(out.str(), back));
  const auto* read = dynamic_cast<const OT_DATA*>(back.otData);
  ASSERT_TRUE(read);
  EXPECT_GE(read->FindFeature("liga"), 0);
  EXPECT_LT(read->FindFeature("kern"), 0);
}

TEST(FontRecords, InformationFieldsFollowTheirRecordRules) {
  FONT font(0);
  font.info.pcl_id = -1;
  font.info.vp_id = -1;
  font.info.weight_code = -1;
  font.info.font_style = 0;  // no style bit at all (fsSelection 0), not "unset"
  std::ostringstream out;
  KZDWRITER w(out);
  ASSERT_EQ(WriteFontInfoSection(w, font), 1);
  const Bytes bytes = out.str();
  // Neither 1057 nor 1058 is written for negative identifiers.
  EXPECT_EQ(bytes.find(Record(1057).substr(0, 2)), Bytes::npos);
  // The first two bytes of a record are its id, low byte first: 1058 is 0x0422, so this looks for
  // 22 04, whatever the record's length. Record frames are not followed, so data added to this
  // font can match by chance.
  EXPECT_EQ(bytes.find(Record(1058).substr(0, 2)), Bytes::npos);
  // Nor the blue values' option value of a new font.
  EXPECT_EQ(bytes.find(Record(2041).substr(0, 2)), Bytes::npos);
  FONT back(0);
  std::istringstream in(bytes);
  KZDREADER r(in);
  int id;
  uint32_t length;
  // The section readers start behind their opening record, so the header of 257 is taken off here
  // first.
  ASSERT_TRUE(r.ReadRecordHeader(&id, &length));
  ASSERT_EQ(id, 257);
  ASSERT_EQ(ReadFontInfoSection(r, back), 1);
  EXPECT_EQ(back.info.pcl_id, font.info.pcl_id);
  EXPECT_EQ(back.info.weight_code, -1);
  // Record 1267 alone would turn 0 into 64, so the 0 cannot rest on it. The style cases below show
  // tag 98 of record 1264 keeping it.
  EXPECT_EQ(back.info.font_style, 0u);

  struct Case {
    const char* what;
    Bytes records;
    bool (*check)(const FONT&);
  };
  // 40000 would be -25536 as a signed word, yet the pcl id must stay positive, while 0xFFFE in the
  // weight code is -2. The zone delta case stores one zone but deltas for zones 0 and 1; zone 1
  // does not exist, so one delta is left. For a skipped record the check names the value of a new
  // font, such as 128 for the blues option.
  const Case cases[] = {
      {"pcl id zero-extended", Record(1057, U16(40000)), [](const FONT& f) { return f.info.pcl_id == 40000; }},
      {"measurement beyond 5 em", Record(2032, U16(6000)), [](const FONT& f) { return f.measurement == 0; }},
      {"measurement kept", Record(2032, U16(uint16_t(-4999))), [](const FONT& f) { return f.measurement == -4999; }},
      {"values of tag 50 only", Record(1264, Packed({}).append(1, char(50))),
       [](const FONT& f) { return f.ttInfo.os2_us_weight_class == 400 && f.ttInfo.os2_fs_type == 0; }},
      {"values without the end tag", Record(1264, Bytes(1, char(62)) + Packed({700})),
       [](const FONT& f) { return f.ttInfo.os2_us_weight_class == 700; }},
      // Two embedding bits at once (as some fonts hold them): kept as held.
      {"embedding bits as written", Record(1264, Bytes(1, char(64)) + Packed({0x020C}) + Bytes(1, char(50))),
       [](const FONT& f) { return f.ttInfo.os2_fs_type == 0x020C; }},
      {"vendor's unprintable tail", Record(1121, Bytes("AB\x01\x80", 4)),
       [](const FONT& f) { return std::memcmp(f.info.vendor, "AB\0\0", 4) == 0; }},
      {"vendor's blank padding kept", Record(1121, "AB  "),
       [](const FONT& f) { return std::memcmp(f.info.vendor, "AB  ", 4) == 0; }},
      {"name record without text", Record(1138, Packed({2, 1, 3, 1, 1033, 0, 4, 3, 1, 1033, 1, 'x'})),
       [](const FONT& f) {
         // Each entry is nid, three more identifiers, the number of characters and the characters.
         // The first has 0 characters and gets a null text; the second has 1 and gets 'x' with a
         // closing 0.
         return f.ttInfo.names.count == 2 && !f.ttInfo.names.data[0]->text && f.ttInfo.names.data[1]->nid == 4 &&
                f.ttInfo.names.data[1]->text[0] == 'x' && f.ttInfo.names.data[1]->text[1] == 0;
       }},
      {"two name records of the smallest form", Record(1138, Packed({2, 1, 3, 1, 9, 0, 2, 3, 1, 9, 0})),
       [](const FONT& f) { return f.ttInfo.names.count == 2 && f.ttInfo.names.data[1]->nid == 2; }},
      {"zone deltas beyond the zones dropped",
       Record(1255, Packed({1, 500, 12}) + Packed({0}) + Packed({0})) + Record(1273, Packed({2, 0, 10, 8, 1, 10, 8})),
       [](const FONT& f) { return f.ttInfo.zone_deltas.count == 1 && f.ttInfo.zone_deltas.data[0].zone == 0; }},
      {"style 0 becomes regular", Record(1267, U16(0)), [](const FONT& f) { return f.info.font_style == 64; }},
      {"style 0 held by the values stays 0",
       Record(1267, U16(0)) + Record(1264, Bytes(1, char(98)) + Packed({0}) + Bytes(1, char(50))),
       [](const FONT& f) { return f.info.font_style == 0; }},
      {"unknown record skipped", Record(1999, "junk") + Record(1135, U16(2048)),
       [](const FONT& f) { return f.info.upm == 2048; }},
      {"fixed pitch as an older long", Record(1034, U32(0x00010001)),
       [](const FONT& f) { return f.info.is_fixed_pitch == 0x00010001; }},
      {"weight code with its sign", Record(1048, U16(0xFFFE)), [](const FONT& f) { return f.info.weight_code == -2; }},
      {"underline position from a longer body", Record(1030, U32(0x0001FFF6)),
       [](const FONT& f) { return f.info.underline_position == -10; }},
      {"older record of the Microsoft family", Record(1055, U16(3)), [](const FONT& f) { return f.info.ms_id == 3; }},
      {"xuid count at most 20", Record(1134, U16(30)), [](const FONT& f) { return f.info.xuid_num == 20; }},
      {"blue value count at most 14", Record(1530, U16(99)),
       [](const FONT& f) { return f.info.blue_values_num == 14; }},
      {"blues option value", Record(2041, U32(0xFFFFFFF6)), [](const FONT& f) { return f.bluesOptionValue == -10; }},
      {"blues option value of another length skipped", Record(2041, U16(7)),
       [](const FONT& f) { return f.bluesOptionValue == 128; }},
      {"hhea line gap with its sign", Record(1270, U16(0xFFFF)),
       [](const FONT& f) { return f.ttInfo.hhea_line_gap == -1; }},
  };
  for (const Case& c : cases) {
    // A fresh font for each case, so that defaults checked after a skipped record are not left
    // over from the case before.
    FONT f(0);
    ASSERT_TRUE(ReadInfo(c.records, f)) << c.what;
    EXPECT_TRUE(c.check(f)) << c.what;
  }
}

TEST(FontRecords, CmapRecordsAndStoredTableTags) {
  FONT font(0);
  auto* cmap = new CMAPTABLERECORD();
  cmap->lid = 1036;
  cmap->pid = 3;
  cmap->eid = 10;
  std::strcpy(cmap->pagename, "Latin 1");
  *font.ttInfo.cmaps.GetAt(0) = cmap;
  auto* table = new TT_CUSTOM_TABLE();
  table->tag = TagLow("GSUB");
  table->SetData(reinterpret_cast<const uint8_t*>("xy"), 2);
  table->length = 2;
  *font.storedTables.GetAt(0) = table;
  std::ostringstream out;
  KZDWRITER w(out);
  ASSERT_EQ(WriteFontInfoSection(w, font), 1);
  const Bytes bytes = out.str();
  // The tag goes out highest byte first, so the value made by TagLow appears as BUSG. The body is
  // 6 bytes; the length read back has to be 2, without the tag.
  EXPECT_NE(bytes.find(Record(2014, "BUSGxy")), Bytes::npos);
  FONT again(0);
  ASSERT_TRUE(ReadDocument(bytes, again));
  ASSERT_EQ(again.ttInfo.cmaps.count, 1);
  // 1036 was written and 1033 comes back: the language is not carried through, while the encoding
  // 10 and the page name are.
  EXPECT_EQ(again.ttInfo.cmaps.data[0]->lid, 1033);
  EXPECT_EQ(again.ttInfo.cmaps.data[0]->eid, 10);
  EXPECT_STREQ(again.ttInfo.cmaps.data[0]->pagename, "Latin 1");
  ASSERT_EQ(again.storedTables.count, 1);
  EXPECT_EQ(again.storedTables.data[0]->length, 2u);
  EXPECT_EQ(std::memcmp(again.storedTables.data[0]->data, "xy", 2), 0);
}

TEST(FontRecords, EncodingSectionForms) {
  FONT font(0);
  font.encoding = new ENCODING();
  font.encoding->Clear();
  // This becomes a record 1500 with a body of three bytes: the code 65 in two, then "A" without a
  // closing zero. The check of the first 8 bytes rests on that length.
  font.encoding->SetName(65, "A");
  std::ostringstream out;
  KZDWRITER w(out);
  ASSERT_EQ(WriteEncodingSection(w, font, false), 1);
  // Without a custom encoding 262 is followed directly by the entries.
  EXPECT_EQ(out.str().substr(0, 4 + 4), Record(262) + Record(1500).substr(0, 2) + U16(3));

  font.customEncoding = new ENCODING();
  font.customEncoding->Clear();
  font.customEncoding->SetName(66, "B");
  std::ostringstream out2;
  KZDWRITER w2(out2);
  ASSERT_EQ(WriteEncodingSection(w2, font, false), 1);
  FONT back(1);  // its library encoding gives way to the one read
  ASSERT_TRUE(back.encoding);
  // A name the document does not have. If the reader added to this encoding and did not replace
  // it, code 97 would still answer "a" below.
  back.encoding->SetName(97, "a");
  ASSERT_TRUE(ReadDocument(out2.str(), back));
  ASSERT_TRUE(back.customEncoding && back.encoding);
  EXPECT_EQ(back.encoding->GetName(97), nullptr);
  EXPECT_STREQ(back.customEncoding->GetName(66), "B");
  EXPECT_STREQ(back.encoding->GetName(65), "A");
  EXPECT_EQ(back.encoding->GetName(66), nullptr);

  // Codes of 256 and above go to the caller's list, never past the table.
  Bytes wide = Record(1500, U16(300) + "uni0100") + Record(518);
  // The section reader is called directly, so the data has no opening record and starts with an
  // entry; 518 ends it.
  std::istringstream in(wide);
  KZDREADER r(in);
  std::vector<std::pair<int, std::string>> extra;
  FONT f(0);
  ASSERT_EQ(ReadEncodingSection(r, f, true, &extra), 1);
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0].first, 300);
  EXPECT_EQ(extra[0].second, "uni0100");
}

TEST(FontRecords, MultipleMasterSectionRoundTrip) {
  FONT font(0);
  // Two axes need four masters, one for each corner of the design space, which is why the weight
  // vector below gets 4.
  font.design->AddAxis("Weight");
  font.design->AddAxis("Width");
  font.design->mapCount[0] = 3;
  font.design->map[0][2] = {900.0, 1.0};
  font.info.weight_vector.Init(4);
  for (int m = 0; m < 4; ++m) font.masters.masters[m].ascender = 700 + m;
  MMINSTANCE instance{};
  instance.position[0] = 350.25;
  std::strcpy(instance.name, "Light");
  *font.instances.GetAt(0) = instance;
  uint8_t axisRecord[20] = {1};
  font.axisRecords.Append(axisRecord, 1);

  std::ostringstream out;
  KZDWRITER w(out);
  // The information section goes first because it carries the master count, against which the
  // reader checks the records of section 271.
  ASSERT_EQ(WriteFontInfoSection(w, font), 1);
  ASSERT_EQ(WriteMultipleMasterSection(w, font), 1);
  FONT back(0);
  ASSERT_TRUE(ReadDocument(out.str(), back));
  EXPECT_EQ(back.design->axisCount, 2);
  EXPECT_EQ(back.LayerCount(), 4);
  EXPECT_STREQ(back.design->axes[1]->name, "Width");
  EXPECT_EQ(back.design->mapCount[0], 3);
  EXPECT_EQ(back.design->map[0][2].design, 900.0);
  EXPECT_EQ(back.design->masters[3].position[1], 1.0);
  EXPECT_EQ(back.masters.masters[3].ascender, 703);
  ASSERT_EQ(back.instances.count, 1);
  EXPECT_EQ(back.instances.data[0].position[0], 350.25);
  EXPECT_STREQ(back.instances.data[0].name, "Light");
  ASSERT_EQ(back.axisRecords.count, 1);
  EXPECT_EQ(back.axisRecords.data[0], 1);
}

TEST(FontRecords, DamagedRecordsFailTheRead) {
  // An information section with two masters that reads well by itself, so that a failure comes
  // from the section 271 behind it.
  const Bytes mm = Record(257) + Record(1503, U16(2)) + Record(513);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes maps(16, 0);
  maps[0] = 11;
  // Some cases promise more than they hold: {5, 1} announces five zones and ends after one more
  // number, the name record claims 90 characters and brings one, and record 1054 gives length 16
  // before two bytes. Others pass a limit, such as a third record 1536 with two masters.
  const Case cases[] = {
      {"no masters", Record(257) + Record(1503, U16(0)) + Record(513)},
      {"17 masters", Record(257) + Record(1503, U16(17)) + Record(513)},
      {"weight code of one byte", Record(257) + Record(1048, "x") + Record(513)},
      {"FOND id of four bytes", Record(257) + Record(1090, U32(5)) + Record(513)},
      {"cvt cut-in of one byte", Record(257) + Record(1272, "x") + Record(513)},
      {"unicode ranges short", Record(257) + Record(2021, U32(1)) + Record(513)},
      {"packed body cut", Record(257) + Record(1255, Packed({5, 1})) + Record(513)},
      {"name record longer than its body",
       Record(257) + Record(1138, Packed({1, 1, 3, 1, 1033, 90, 65})) + Record(513)},
      {"five axes", mm + Record(271) + Record(1513, U16(5)) + Record(527)},
      {"axis names missing", mm + Record(271) + Record(1513, U16(2)) + Record(1514, "a") + Record(527)},
      {"eleven design-map points", mm + Record(271) + Record(1515, maps) + Record(527)},
      {"more master names than masters",
       mm + Record(271) + Record(1504, "a") + Record(1504, "b") + Record(1504, "c") + Record(527)},
      {"more master records than masters", mm + Record(271) + Record(1536, Bytes(400, 0)) +
                                               Record(1536, Bytes(400, 0)) + Record(1536, Bytes(400, 0)) + Record(527)},
      {"frame past the data", Record(257) + Record(1054).substr(0, 2) + U16(16) + "ab"},
  };
  for (const Case& c : cases) {
    FONT f(0);
    // None of the cases has a record 2, but neither has ReadInfo, where the same shape reads well.
    // The false therefore comes from the damaged record.
    EXPECT_FALSE(ReadDocument(c.bytes, f)) << c.what;
  }
  // Records with a wrong length that are only skipped.
  FONT f(0);
  // The counterpart: record 1536 with 12 bytes, where the cases above use 400, and record 1252
  // with 7 are passed over without failing the read.
  EXPECT_TRUE(ReadDocument(mm + Record(271) + Record(1536, Bytes(12, 0)) + Record(1252, Bytes(7, 0)) + Record(527), f));
  EXPECT_EQ(f.axisRecords.count, 0);
}
