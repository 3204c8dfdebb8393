// Damaged glyf, cmap, kern, name and bitmap tables: each failing check of a
// reader gives the table's error code, the offset in the file of what was
// wrong and a reason that names it. Every case starts from a small valid
// table made here and damages one field (or cuts the table short); the
// reasons reach what 'veltrax info' prints.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/sfnt/bitmap_tables.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/kern_table.h"
#include "formats/sfnt/name_table.h"
#include "sfnt_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace vx {
namespace tablereasons {
namespace {

using Bytes = std::vector<uint8_t>;

// What a case damages: the table read, the table it depends on (EBLC for
// EBDT) and the glyph records loca gives glyf (offset, length).
struct Parts {
  Bytes table;
  Bytes other;
  std::vector<std::pair<uint32_t, uint32_t>> loca;
};
using Change = std::function<void(Parts&)>;

Change Field16(size_t at, uint16_t v) {
  return [=](Parts& p) { PutU16BE(p.table.data() + at, v); };
}
Change Field32(size_t at, uint32_t v) {
  return [=](Parts& p) { PutU32BE(p.table.data() + at, v); };
}
Change CutTo(size_t n) {
  return [=](Parts& p) { p.table.resize(n); };
}

// A damage and what the read must report: the code, the offset of the
// fault in the table and words of the reason.
struct Damage {
  const char* what;
  Change change;
  uint8_t code;
  uint64_t at;
  std::string reason;
};

// Tables sit this far into the file, so that offsets in the file and in
// the table differ.
constexpr uint32_t kStart = 100;

// A font whose tables are read from one file in memory, laid out one after
// the other (four-byte aligned) from kStart on.
struct TableFile {
  TTF font;
  Bytes bytes = Bytes(kStart, 0);
  std::unique_ptr<TTF_FILE_RAM> file;

  template <class T>
  T* Place(int knownIndex, const Bytes& table) {
    T* t = font.Get<T>(knownIndex);
    if (!t) {
      t = new T(&font);
      font.AddTable(t);
    }
    while (bytes.size() % 4) bytes.push_back(0);
    t->sourceOffset = uint32_t(bytes.size());
    t->sourceLength = uint32_t(table.size());
    bytes.insert(bytes.end(), table.begin(), table.end());
    return t;
  }
  // Reads a placed table (every table is placed before the first read).
  int Read(TTF_TABLE* t) {
    if (!file) file = std::make_unique<TTF_FILE_RAM>(bytes.data(), int32_t(bytes.size()));
    return t->ReadFrom(file.get());
  }
};

// Places and reads the table of `parts` (and what it needs) in `f`; gives
// the table and the result of its read.
using Reader = std::function<TTF_TABLE*(TableFile& f, const Parts& parts, int& ok)>;

template <class T>
Reader Alone(int knownIndex) {
  return [=](TableFile& f, const Parts& p, int& ok) -> TTF_TABLE* {
    T* t = f.Place<T>(knownIndex, p.table);
    ok = f.Read(t);
    return t;
  };
}

// The valid parts read; each damage fails the table as it says.
void CheckDamages(const Parts& valid, const std::vector<Damage>& damages, const Reader& read) {
  {
    TableFile f;
    int ok = 0;
    TTF_TABLE* t = read(f, valid, ok);
    ASSERT_TRUE(ok) << t->FailureText();
  }
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    Parts p = valid;
    d.change(p);
    TableFile f;
    int ok = 1;
    TTF_TABLE* t = read(f, p, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(int(t->error), int(d.code));
    EXPECT_EQ(t->failureOffset, t->sourceOffset + d.at);
    EXPECT_NE(t->FailureText().find(d.reason), std::string::npos) << t->FailureText();
  }
}

// ---------------------------------------------------------------------- glyf

// Glyph 0 at 0: two contours of three points and one byte of instructions
// (31 bytes, padded to 32); glyph 1 at 32: one component and two bytes of
// instructions (22 bytes, padded to 24); glyph 2 is empty.
Parts ValidGlyf() {
  SfntWriter w;
  for (int v : {2, 0, 0, 100, 100}) w.U16(uint16_t(v));
  w.U16(2), w.U16(5);                     // end points at 10
  w.U16(1), w.U8(0xB0);                   // instructions at 14
  w.U8(0x37 | kPtRepeat), w.U8(5);        // flags at 17: six on-curve points
  for (int i = 0; i < 12; ++i) w.U8(10);  // x at 19, y at 25
  w.PadTo4();
  for (int v : {0xFFFF, 0, 0, 100, 100}) w.U16(uint16_t(v));
  w.U16(ARG_1_AND_2_ARE_WORDS | ARGS_ARE_XY_VALUES | WE_HAVE_INSTRUCTIONS);  // at 42
  w.U16(0), w.U16(10), w.U16(20);
  w.U16(2), w.U8(0xB0), w.U8(0x01);  // instructions at 50
  w.PadTo4();
  return {w.bytes, {}, {{0, 32}, {32, 24}, {56, 0}}};
}

// The glyf table with its glyph records where loca puts them.
glyfTABLE* PlaceGlyf(TableFile& f, const Parts& p) {
  auto* glyf = f.Place<glyfTABLE>(kglyf, p.table);
  glyf->SetGlyphCount(int32_t(p.loca.size()));
  for (size_t i = 0; i < p.loca.size(); ++i) {
    glyf->Glyph(int32_t(i))->offset = p.loca[i].first;
    glyf->Glyph(int32_t(i))->length = p.loca[i].second;
  }
  return glyf;
}

TTF_TABLE* ReadGlyf(TableFile& f, const Parts& p, int& ok) {
  glyfTABLE* glyf = PlaceGlyf(f, p);
  ok = f.Read(glyf);
  return glyf;
}

Change Length(size_t glyph, uint32_t length) {
  return [=](Parts& p) { p.loca[glyph].second = length; };
}

TEST(TableReasons, Glyf) {
  CheckDamages(
      ValidGlyf(),
      {
          {"a record shorter than its header", Length(0, 6), tteShort, 6,
           "glyph 0: the record ends after 6 bytes, before the end of its 10-byte header"},
          {"an inverted box", Field16(2, 200), tteInvalid, 2, "glyph 0: its box is inverted: xMin 200 > xMax 100"},
          {"an inverted height", Field16(4, 200), tteInvalid, 4, "glyph 0: its box is inverted: yMin 200 > yMax 100"},
          {"too many contours", Field16(0, 16001), tteInvalid, 0, "glyph 0: 16001 contours (0 to 16000 can be read)"},
          {"end points past the record", Field16(0, 15000), tteShort, 10,
           "glyph 0: the record ends after 32 bytes, before the end of the end points of its 15000 contours"},
          {"end points going back", Field16(12, 1), tteInvalid, 12,
           "glyph 0: contour 1 ends at point 1, not after the end of contour 0 (point 2)"},
          {"too many points", Field16(12, 40000), tteInvalid, 12, "glyph 0: 40001 points (at most 32767 can be read)"},
          {"instructions past the record", Field16(14, 500), tteShort, 16,
           "glyph 0: the record ends after 32 bytes, before the end of its 500 bytes of instructions"},
          {"more points than flag bytes", Field16(12, 100), tteShort, 17,
           "glyph 0: the flags of 101 points need 101 bytes, 15 remain"},
          {"flags cut short",
           [](Parts& p) {
             for (size_t at = 17; at < 29; at += 2) p.table[at] = 0x37 | kPtRepeat, p.table[at + 1] = 0;
             p.loca[0].second = 24;
           },
           tteShort, 24, "glyph 0: the record ends after 24 bytes, before the end of the flags of its 6 points"},
          {"x coordinates cut short", Length(0, 24), tteShort, 24,
           "glyph 0: the record ends after 24 bytes, before the end of the x coordinates of its 6 points"},
          {"y coordinates cut short", Length(0, 28), tteShort, 28,
           "glyph 0: the record ends after 28 bytes, before the end of the y coordinates of its 6 points"},
          {"a component cut short", Length(1, 14), tteShort, 32 + 10,
           "glyph 1: the record ends after 14 bytes, before the end of component 0"},
          {"a composite's instruction length cut short", Length(1, 19), tteShort, 32 + 18,
           "glyph 1: the record ends after 19 bytes, before the end of its instruction length"},
          {"a composite's instructions past the record", Field16(32 + 18, 0x1000), tteShort, 32 + 20,
           "glyph 1: the record ends after 24 bytes, before the end of its 4096 bytes of instructions"},
          {"a record past the table",
           [](Parts& p) {
             p.loca[1] = {50, 24};
           },
           tteShort, 50, "glyph 1: loca gives it bytes 50 to 74, but the table holds 56"},
      },
      ReadGlyf);
}

// Glyphs loaded on demand read only their headers, from a file that may
// end before the table does.
TEST(TableReasons, GlyfOnDemandHeaderPastTheFile) {
  TableFile f;
  f.font.options = TTF::kLoadGlyphsOnDemand;
  glyfTABLE* glyf = PlaceGlyf(f, ValidGlyf());
  f.bytes.resize(kStart + 40);  // 8 bytes into glyph 1
  EXPECT_FALSE(f.Read(glyf));
  EXPECT_EQ(glyf->error, tteShort);
  EXPECT_EQ(glyf->failureOffset, kStart + 32);
  EXPECT_NE(glyf->FailureText().find("glyph 1: the file ends inside its 10-byte header"), std::string::npos)
      << glyf->FailureText();
}

// ---------------------------------------------------------------------- cmap

// Six encoding records, one subtable of each format read:
//   (0,3) format 4 at 52, (1,0) format 0 at 90, (3,2) format 2 at 352,
//   (3,10) format 12 at 882, (0,5) format 14 at 910, (1,1) format 6 at 920.
Parts ValidCmap() {
  SfntWriter w;
  w.U16(0), w.U16(6);
  const uint16_t records[6][3] = {{0, 3, 52}, {1, 0, 90}, {3, 2, 352}, {3, 10, 882}, {0, 5, 910}, {1, 1, 920}};
  for (const auto& r : records) w.U16(r[0]), w.U16(r[1]), w.U32(r[2]);
  // Format 4: codes 0x41 to 0x43 through the glyph array, then 0xFFFF.
  w.U16(4), w.U16(38), w.U16(0), w.U16(4), w.U16(4), w.U16(1), w.U16(0);
  w.U16(0x43), w.U16(0xFFFF), w.U16(0);  // end codes at 66, pad
  w.U16(0x41), w.U16(0xFFFF);            // start codes
  w.U16(0), w.U16(1);                    // deltas
  w.U16(4), w.U16(0);                    // range offsets at 80
  w.U16(1), w.U16(2), w.U16(3);          // glyph array at 84
  // Format 0.
  w.U16(0), w.U16(262), w.U16(0);
  for (int c = 0; c < 256; ++c) w.U8(uint8_t(c % 4));
  // Format 2: every key 0 (one-byte codes); subheader 0 maps 0x20 and 0x21.
  w.U16(2), w.U16(530), w.U16(0);
  w.Zeros(512);                                          // keys at 358
  w.U16(0x20), w.U16(2), w.U16(0), w.U16(2);             // subheader at 870
  w.U16(5), w.U16(6);                                    // glyph array at 878
  w.U16(12), w.U16(0), w.U32(28), w.U32(0), w.U32(1);    // format 12
  w.U32(0x41), w.U32(0x43), w.U32(1);                    // its group at 898
  w.U16(14), w.U32(10), w.U32(0);                        // format 14
  w.U16(6), w.U16(14), w.U16(0), w.U16(0x41), w.U16(2);  // format 6
  w.U16(1), w.U16(2);                                    // its entries at 930
  EXPECT_EQ(w.Size(), 934u);
  return {w.bytes, {}, {}};
}

TEST(TableReasons, Cmap) {
  const std::string f4 = "the subtable of encoding record 1 of 6 (platform 0, encoding 3, format 4): ";
  const std::string f0 = "the subtable of encoding record 2 of 6 (platform 1, encoding 0, format 0): ";
  const std::string f2 = "the subtable of encoding record 3 of 6 (platform 3, encoding 2, format 2): ";
  const std::string f12 = "the subtable of encoding record 4 of 6 (platform 3, encoding 10, format 12): ";
  const std::string f14 = "the subtable of encoding record 5 of 6 (platform 0, encoding 5, format 14): ";
  const std::string f6 = "the subtable of encoding record 6 of 6 (platform 1, encoding 1, format 6): ";
  CheckDamages(
      ValidCmap(),
      {
          {"a header cut short", CutTo(3), tteShort, 2, "the table ends after 3 bytes, before the end of the header"},
          {"encoding records cut short", CutTo(10), tteShort, 8,
           "the table ends after 10 bytes, before the end of encoding record 1 of 6"},
          {"a subtable offset past the table", Field32(16, 5000), tteShort, 16,
           "encoding record 2 of 6: its subtable starts at byte 5000, past the table's end (934 bytes)"},
          {"format 4: segments past the table", Field16(52 + 6, 0xFFFE), tteShort, 52,
           f4 + "32767 segments need 262152 bytes, 882 remain"},
          {"format 4: a glyph array past the table", Field16(80, 0x7000), tteShort, 80,
           f4 + "segment 0 (codes 0x0041 to 0x0043): its 3 glyph indices at byte 28752 need 6 bytes, 0 remain"},
          {"format 0: glyph indices cut short", CutTo(190), tteShort, 96,
           f0 + "the 256 glyph indices need 256 bytes, 94 remain"},
          {"format 2: keys cut short", CutTo(452), tteShort, 358,
           f2 + "the 256 subheader keys need 512 bytes, 94 remain"},
          {"format 2: a subheader past the table", Field16(358 + 2 * 129, 0x7FF8), tteShort, 358 + 2 * 129,
           f2 + "the subheader of lead byte 129 starts at byte 33630, past the table's end (934 bytes)"},
          {"format 2: a glyph array past the table", Field16(872, 0x4000), tteShort, 878,
           f2 + "the 16384 glyph indices of lead byte 0 need 32768 bytes, 56 remain"},
          {"format 12: groups past the table", Field32(894, 1000), tteShort, 898,
           f12 + "1000 groups need 12000 bytes, 36 remain"},
          {"format 14: a length too short", Field32(912, 3), tteShort, 912,
           f14 + "a length of 3 bytes (at least 6 are needed)"},
          {"format 14: a length past the table", Field32(912, 5000), tteShort, 912,
           f14 + "a length of 5000 bytes, but 24 remain"},
          {"format 6: entries past the table", Field16(928, 0xFF00), tteShort, 930,
           f6 + "65280 entries need 130560 bytes, 4 remain"},
          {"format 6: a header cut short", CutTo(924), tteShort, 924,
           f6 + "the table ends after 924 bytes, before the end of the subtable's header"},
          {"an undefined format", Field16(920, 3), tteShort, 920,
           "the subtable of encoding record 6 of 6 (platform 1, encoding 1, format 3): format 3, which is not defined"},
      },
      Alone<cmapTABLE>(kcmap));
}

// ---------------------------------------------------------------------- kern

// Two format 0 subtables: two pairs at 4 (26 bytes), one pair at 30.
Parts ValidKern() {
  SfntWriter w;
  w.U16(0), w.U16(2);
  w.U16(0), w.U16(26), w.U16(0x0001), w.U16(2), w.U16(12), w.U16(1), w.U16(0);
  w.U16(1), w.U16(2), w.U16(uint16_t(-50)), w.U16(3), w.U16(4), w.U16(uint16_t(-20));
  w.U16(0), w.U16(20), w.U16(0x0001), w.U16(1), w.U16(6), w.U16(0), w.U16(0);
  w.U16(5), w.U16(6), w.U16(uint16_t(-10));
  return {w.bytes, {}, {}};
}

TEST(TableReasons, Kern) {
  CheckDamages(
      ValidKern(),
      {
          {"a header cut short", CutTo(3), tteShort, 2, "the table ends after 3 bytes, before the end of the header"},
          {"a subtable header cut short", CutTo(34), tteShort, 34,
           "the table ends after 34 bytes, before the end of the header of subtable 2 of 2"},
          {"a pair count cut short", CutTo(38), tteShort, 38,
           "the table ends after 38 bytes, before the end of the pair count and search fields of subtable "
           "2 of 2"},
      },
      Alone<kernTABLE>(kkern));
}

// ---------------------------------------------------------------------- name

// Two records: a Windows family name "AB" and a Mac subfamily "Reg"; the
// storage (7 bytes) starts at 30.
Parts ValidName() {
  SfntWriter w;
  w.U16(0), w.U16(2), w.U16(30);
  w.U16(3), w.U16(1), w.U16(0x409), w.U16(1), w.U16(4), w.U16(0);
  w.U16(1), w.U16(0), w.U16(0), w.U16(2), w.U16(3), w.U16(4);
  w.U16('A'), w.U16('B');
  w.Bytes("Reg", 3);
  return {w.bytes, {}, {}};
}

TEST(TableReasons, Name) {
  const std::string second = "record 2 of 2 (platform 1, encoding 0, language 0, name 2): ";
  CheckDamages(
      ValidName(),
      {
          {"a header cut short", CutTo(5), tteShort, 4, "the table ends after 5 bytes, before the end of the header"},
          {"records past the table", Field16(2, 100), tteShort, 6, "100 name records need 1200 bytes, 31 remain"},
          {"storage past the table", Field16(4, 500), tteShort, 4,
           "the string storage starts at byte 500, past the table's end (37 bytes)"},
          {"a string past the storage", Field16(26, 50), tteShort, 26,
           second + "its string takes bytes 4 to 54 of the storage, which holds 7"},
          // A record of an unknown platform is skipped, and the
          // others keep their numbers.
          {"a string past the storage after a skipped record",
           [](Parts& p) {
             PutU16BE(p.table.data() + 6, 20);
             PutU16BE(p.table.data() + 26, 50);
           },
           tteShort, 26, second + "its string takes bytes 4 to 54"},
      },
      Alone<nameTABLE>(kname));
}

// -------------------------------------------------------------- EBLC, EBDT

// One 12 ppem strike of glyphs 1 to 4: index subtable 1 (format 1, glyphs
// 1-2) at 72, index subtable 2 (format 3, glyphs 3-4) at 92; EBDT holds
// four 8 by 2 images of format 1 (7 bytes each) from 4 on.
Parts ValidBitmaps() {
  SfntWriter eblc;
  eblc.U32(0x00020000), eblc.U32(1);
  eblc.U32(56), eblc.U32(50), eblc.U32(2), eblc.U32(0);  // size record at 8
  eblc.Zeros(24);
  eblc.U16(1), eblc.U16(4), eblc.U8(12), eblc.U8(12), eblc.U8(1), eblc.U8(1);
  eblc.U16(1), eblc.U16(2), eblc.U32(16);  // array at 56
  eblc.U16(3), eblc.U16(4), eblc.U32(36);
  eblc.U16(1), eblc.U16(1), eblc.U32(4), eblc.U32(0), eblc.U32(7), eblc.U32(14);   // at 72
  eblc.U16(3), eblc.U16(1), eblc.U32(18), eblc.U16(0), eblc.U16(7), eblc.U16(14);  // at 92
  SfntWriter ebdt;
  ebdt.U32(0x00020000);
  for (int g = 0; g < 4; ++g) {
    ebdt.U8(2), ebdt.U8(8), ebdt.U8(0), ebdt.U8(2), ebdt.U8(9);
    ebdt.U8(0xF0), ebdt.U8(0x0F);
  }
  return {eblc.bytes, ebdt.bytes, {}};
}

TEST(TableReasons, Eblc) {
  const std::string size = "size 1 of 1 (12 ppem): ";
  CheckDamages(
      ValidBitmaps(),
      {
          {"a header cut short", CutTo(6), tteShort, 4, "the table ends after 6 bytes, before the end of the header"},
          {"size records past the table", Field32(4, 3), tteShort, 8, "3 size records need 144 bytes, 98 remain"},
          {"an index array past the table", Field32(8, 5000), tteShort, 8,
           size + "its index subtable array starts at byte 5000, past the table's end (106 bytes)"},
          {"index records past the table", Field32(16, 100), tteShort, 56,
           size + "its 100 index subtable records need 800 bytes, 50 remain"},
          {"a glyph range going back", Field16(56, 9), tteShort, 56,
           size + "index subtable 1 of 2 covers glyphs 9 to 2, which run backwards"},
          {"an index subtable past the table", Field32(68, 5000), tteShort, 68,
           size + "index subtable 2 of 2 starts at byte 5056, past the table's end (106 bytes)"},
          {"image offsets past the table", Field16(58, 40), tteShort, 80,
           size + "index subtable 1 of 2 (index format 1): its 41 image offsets need 164 bytes, 26 remain"},
          {"an index subtable header cut short", CutTo(96), tteShort, 96,
           size + "index subtable 2 of 2 (index format 3): the table ends after 96 bytes, before the end of its "
                  "header"},
          {"format 2: metrics cut short", Field16(92, 2), tteShort, 104,
           "(index format 2): the table ends after 106 bytes, before the end of its image size and metrics"},
          {"format 4: pairs past the table", Field16(92, 4), tteShort, 104,
           "(index format 4): its 8 glyph and offset pairs need 32 bytes, 2 remain"},
          {"format 5: glyph count cut short", Field16(92, 5), tteShort, 104,
           "(index format 5): the table ends after 106 bytes, before the end of its image size, metrics and glyph "
           "count"},
      },
      Alone<eblcTABLE>(kEBLC));
}

TTF_TABLE* ReadEbdt(TableFile& f, const Parts& p, int& ok) {
  auto* eblc = f.Place<eblcTABLE>(kEBLC, p.table);
  auto* ebdt = f.Place<ebdtTABLE>(kEBDT, p.other);
  ok = f.Read(eblc) && f.Read(ebdt);
  return ebdt;
}

TEST(TableReasons, Ebdt) {
  auto image = [](std::function<void(Bytes&)> change) { return [=](Parts& p) { change(p.other); }; };
  const std::string glyph4 = "size 1 of 1 (12 ppem), glyph 4: ";
  CheckDamages(ValidBitmaps(),
               {
                   {"a header cut short", image([](Bytes& b) { b.resize(3); }), tteShort, 0,
                    "the table ends after 3 bytes, before the end of the header"},
                   {"an image past the table", Field32(96, 5000), tteShort, 5000,
                    "size 1 of 1 (12 ppem), glyph 3: its image starts at byte 5000, past the table's end (32 bytes)"},
                   {"image metrics cut short", image([](Bytes& b) { b.resize(28); }), tteShort, 28,
                    glyph4 + "the table ends after 28 bytes, before the end of the metrics of its image (format 1)"},
                   {"image bits cut short", image([](Bytes& b) { b.resize(31); }), tteShort, 30,
                    glyph4 + "the bits of its 8 by 2 image (1 bit per pixel) need 2 bytes, 1 remain"},
               },
               ReadEbdt);
}

TEST(TableReasons, Ebsc) {
  SfntWriter w;
  w.U32(0x00020000), w.U32(1);
  w.Zeros(24);
  w.U8(10), w.U8(10), w.U8(12), w.U8(12);
  CheckDamages(
      {w.bytes, {}, {}},
      {
          {"a header cut short", CutTo(6), tteShort, 4, "the table ends after 6 bytes, before the end of the header"},
          {"scale records past the table", Field32(4, 5), tteShort, 8, "5 scale records need 140 bytes, 28 remain"},
      },
      Alone<ebscTABLE>(kEBSC));
}

// ------------------------------------------------------------ command line

// 'veltrax info' on a damaged font file: a damaged glyph fails the open
// with its reason; a damaged cmap is left out with a note giving its own.
TEST(TableReasons, InfoShowsTheReason) {
  const Bytes small = ReadBytes(std::string(VX_FIXTURES_DIR) + "/formats/sfnt/small.ttf");
  ASSERT_FALSE(small.empty());
  auto table = [&](const char(&tag)[5]) {
    for (uint16_t i = 0; i < GetU16BE(small.data() + 4); ++i)
      if (GetU32BE(small.data() + 12 + 16 * i) == FourCC(tag)) return GetU32BE(small.data() + 12 + 16 * i + 8);
    return 0u;
  };
  const uint32_t glyf = table("glyf"), loca = table("loca"), cmap = table("cmap");
  const bool longLoca = GetU16BE(small.data() + table("head") + 50) != 0;
  const uint32_t glyph2 = longLoca ? GetU32BE(small.data() + loca + 8) : 2u * GetU16BE(small.data() + loca + 4);
  const uint32_t format4 = cmap + GetU32BE(small.data() + cmap + 8);
  ASSERT_EQ(GetU16BE(small.data() + format4), 4);
  struct {
    const char* name;
    uint32_t at;
    uint16_t value;
    bool opens;
    std::string says;
  } cases[] = {
      {"glyph.ttf", glyf + glyph2, 0x7FFF, false,
       "the 'glyf' table at offset " + std::to_string(glyf + glyph2) +
           ": glyph 2: 32767 contours (0 to 16000 can be read)"},
      {"cmap.ttf", format4 + 6, 0xFFFE, true,
       "the 'cmap' table at offset " + std::to_string(format4) + ": the subtable of encoding record 1 of"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = small;
    PutU16BE(bytes.data() + c.at, c.value);
    const std::string path = (dir / c.name).string();
    WriteBytes(path, bytes);
    std::string out;
    const int status = test::Run({VX_VELTRAX_BIN, "info", path}, &out);
    EXPECT_EQ(status == 0, c.opens) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tablereasons
}  // namespace vx
