/*
 * These tests write PFM and INF files from a metrics record, inspect the bytes or lines, and read
 * them back into a new record. A real AFM supplies a large case that a separate Python parser
 * checks as well, while small hand-made records cover styles, pair order and names. Broken and
 * older PFM layouts are made by editing the bytes of a file the writer has just produced, so their
 * offsets depend on its layout. Kerning partners are indices into a record's own character list,
 * so comparing two records means going through names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "platform/byte_order.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

const char* kSansAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

// "key v1 v2 ..." lines of dump_pfm.py, by key.
std::map<std::string, std::vector<std::string>> PfmDump(const std::string& path) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(
      CommandOutput("/usr/bin/python3 " + std::string(VX_FIXTURES_DIR) + "/model/dump_pfm.py '" + path + "'"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string key, v;
    w >> key;
    // A kerning line is stored whole, so the size of that entry is the number of pairs. Other
    // lines are split at blanks with the leading key removed, so their values sit at even indices,
    // 0, 2, 4, with the labels between them, until a value of several words shifts the rest.
    if (key == "kern") {
      std::getline(w, v);
      out["kern"].push_back(v);
      continue;
    }
    while (w >> v) out[key].push_back(v);
  }
  return out;
}

// Sets just the name and the width; the writer finds the character code from the name.
CHARMETRICRECORD* PfmChar(FONTINFO& r, const char* name, int width) {
  CHARMETRICRECORD* c = r.AddChar();
  StrAssign(&c->name, name);
  c->width = width;
  return c;
}

class InfPfmTest : public FontTest {};

TEST_F(InfPfmTest, PfmOfAUrwFontAgreesWithAnIndependentParserAndReadsBack) {
  TempDir tmp;
  FONTINFO r;
  ASSERT_EQ(ReadAFM(&r, kSansAfm), 0);
  // The average width is set to a known number because the writer puts it in for codes that have
  // no character, and the checks below look for 512 there.
  r.master.avg_width = 512;
  r.master.descender = -210;  // the URW files give no ascender or descender
  r.master.max_width = 1000;
  const std::string pfm = (tmp / "a.pfm");
  ASSERT_EQ(WritePFM(&r, pfm.c_str(), 1), 0);
  auto d = PfmDump(pfm);
  // Each dump line is "key value key value ...".
  EXPECT_EQ(d["version"][0], "256");
  EXPECT_EQ(d["version"][2], d["version"][4]);  // dfSize is the file size
  EXPECT_EQ(d["type"][0], "129");
  EXPECT_EQ(d["type"][2], std::to_string(r.master.bbox.yMax));
  EXPECT_EQ(d["type"][6], "400");
  EXPECT_EQ(d["device"][0], "PostScript");
  // The face name contains a blank, so it takes up two entries and moves the full name to index 5.
  EXPECT_EQ(d["device"][2] + " " + d["device"][3], "Nimbus Sans");
  EXPECT_EQ(d["device"][5], "NimbusSans-Regular");
  EXPECT_EQ(d["pitch"][0], "1");   // proportional
  EXPECT_EQ(d["pitch"][6], "32");  // space
  EXPECT_EQ(d["pitch"][10], "0");  // the default character is the space, at the first code
  // Widths by code: standard-encoded characters of the AFM.
  std::map<int, int> widths;
  for (int i = 0; i < r.characters.count; ++i) {
    const char* name = r.characters.data[i]->name;
    int code = -1;
    // The first record found for a code is kept. Names outside the encoding, or with codes below
    // 32, have no place in the width table and are skipped.
    if (name && r.encoding.FindName(name, &code) && code >= 32 && code <= 255 && !widths.count(code))
      widths[code] = r.characters.data[i]->width;
  }
  const int last = widths.rbegin()->first;  // 251 in the standard encoding
  EXPECT_EQ(d["pitch"][8], std::to_string(last));
  const std::vector<std::string>& w = d["widths"];
  // Codes run from 32 to the last one inclusive, so a last code of 251 gives 251 - 31 = 220
  // widths.
  ASSERT_EQ(w.size(), size_t(last - 31));
  for (int c = 32; c <= last; ++c) EXPECT_EQ(w[c - 32], std::to_string(widths.count(c) ? widths[c] : 512)) << c;
  EXPECT_EQ(d["etm"][7], std::to_string(r.master.cap_height));
  EXPECT_EQ(d["etm"][24], std::to_string(d["kern"].size()));
  EXPECT_GT(d["kern"].size(), 500u);

  FONTINFO back;
  ASSERT_EQ(ReadPFM(&back, pfm.c_str()), 0);
  // Reading back creates a record for each code in the range, gaps included, so the count follows
  // the range and not the characters of the AFM.
  ASSERT_EQ(back.characters.count, last - 31);
  int pairsBack = 0;
  for (int i = 0; i < back.characters.count; ++i) {
    const CHARMETRICRECORD* c = back.characters.data[i];
    if (!c->name) continue;
    int j = -1;
    if (!r.FindChar(c->name, &j)) {  // a code without a character: the average width
      EXPECT_EQ(c->width, 512) << c->name;
      continue;
    }
    EXPECT_EQ(c->width, r.characters.data[j]->width) << c->name;
    for (int p = 0; p < c->kerning.count; ++p) {
      ++pairsBack;
      int right = -1;
      // The two records list their characters in different orders, so the right-hand index is
      // turned into a name and looked up again in the original.
      ASSERT_TRUE(r.FindChar(back.characters.data[c->kerning.data[p].right]->name, &right));
      bool found = false;
      for (int q = 0; q < r.characters.data[j]->kerning.count; ++q)
        if (r.characters.data[j]->kerning.data[q].right == right)
          found = r.characters.data[j]->kerning.data[q].value == c->kerning.data[p].value;
      EXPECT_TRUE(found) << c->name;
    }
  }
  // The loop proves that the pairs read back are right, but would not notice a lost one; the total
  // closes that gap.
  EXPECT_EQ(std::to_string(pairsBack), d["etm"][24]);
  EXPECT_STREQ(back.font_name, "NimbusSans-Regular");
  EXPECT_STREQ(back.family_name, "Nimbus Sans");
  EXPECT_STREQ(back.defaultCharacter, "space");
  EXPECT_EQ(back.master.cap_height, r.master.cap_height);
  EXPECT_EQ(back.master.descender, r.master.descender);
  EXPECT_EQ(back.underline_position, r.underline_position);
  EXPECT_EQ(back.year, 0);  // URW's notice names no year
}

TEST_F(InfPfmTest, PfmFieldsStylesAndPairOrder) {
  TempDir tmp;
  const std::string pfm = (tmp / "b.pfm");
  FONTINFO r;
  r.encodingNumber = 1;
  CHARMETRICRECORD* a = PfmChar(r, "A", 600);
  PfmChar(r, "B", 610);
  PfmChar(r, "V", 620);
  PfmChar(r, "space", 250);
  // The numbers are positions in the record's list: A 0, B 1, V 2, space 3.
  a->SetKern(2, -80);                     // A V
  r.characters.data[1]->SetKern(0, -20);  // B A
  // With a weight code of -1 the weight comes from the style. In 33, the 32 stands for bold and
  // the 1 for italic, which gives 700 and a set italic byte below.
  r.weight_code = -1;
  r.font_style = 33;
  r.is_fixed_pitch = 1;
  StrAssign(&r.menu_name, "Quillon Neue Ultra Light Condensed Oblique");
  ASSERT_EQ(WritePFM(&r, pfm.c_str(), 1), 0);
  const std::string bytes = ReadAll(pfm);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(vx::GetU16LE(p + 83), 700);
  EXPECT_EQ(p[80], 1);
  EXPECT_EQ(p[90] & 1, 0);
  // The codes run from 32, the space, to 86, V. The default character is stored relative to the
  // first code, so the space becomes 0.
  EXPECT_EQ(p[95], 32);
  EXPECT_EQ(p[96], 86);
  EXPECT_EQ(p[97], 0);
  // The 42-character menu name is shortened to 25 characters without blanks.
  EXPECT_EQ(std::string(bytes.data() + 210), "QuillonNeUltrLighCondObli");
  const uint32_t kern = vx::GetU32LE(p + 131);
  // A two-byte count comes first, then four bytes per pair: left code, right code and value. The
  // second pair therefore starts at offset 6. B A, with right code 65, stands before A V, with
  // right code 86, although A comes first in the record.
  ASSERT_EQ(vx::GetU16LE(p + kern), 2);
  EXPECT_EQ(p[kern + 2], 'B');
  EXPECT_EQ(p[kern + 3], 'A');
  EXPECT_EQ(p[kern + 6], 'A');
  EXPECT_EQ(p[kern + 7], 'V');

  // Read back: fixed pitch, italic, bold from the weight.
  FONTINFO back;
  ASSERT_EQ(ReadPFM(&back, pfm.c_str()), 0);
  EXPECT_EQ(back.is_fixed_pitch, 1u);
  EXPECT_EQ(back.font_style, 33);
  // The record was written without an angle, so -12 is what the reader supplies for an italic
  // font.
  EXPECT_EQ(back.italic_angle, -12.0);
  EXPECT_STREQ(back.weight, "Bold");

  // dfWeight 600 upright reads as Demibold without the italic bit.
  std::string edited = bytes;
  vx::PutU16LE(reinterpret_cast<uint8_t*>(edited.data()) + 83, 600);
  edited[80] = 0;
  const std::string path2 = tmp.Write("c.pfm", edited);
  FONTINFO demi;
  ASSERT_EQ(ReadPFM(&demi, path2.c_str()), 0);
  EXPECT_STREQ(demi.weight, "Demibold");
  // A weight of 600 still sets the bold bit, so 33 loses the italic 1 and becomes 32.
  EXPECT_EQ(demi.font_style, 32);
}

TEST_F(InfPfmTest, OldStylePfmReadsEveryWidthAndBadFilesFail) {
  TempDir tmp;
  FONTINFO r;
  PfmChar(r, "A", 600);
  PfmChar(r, "B", 610);
  CHARMETRICRECORD* c = PfmChar(r, "C", 620);
  r.characters.data[0]->SetKern(1, -30);
  (void)c;
  const std::string pfm = (tmp / "n.pfm");
  ASSERT_EQ(WritePFM(&r, pfm.c_str(), 1), 0);
  // Rewrite as a dfType 0x80 file: the widths right after the 117-byte
  // header, then the extension, the extended metrics (whose pair count the
  // old form uses) and the pairs.
  const std::string bytes = ReadAll(pfm);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // The copying below takes 6 bytes of widths, which is right for exactly three codes, A to C.
  ASSERT_EQ(p[95], 65);
  ASSERT_EQ(p[96], 67);
  const uint32_t extent = vx::GetU32LE(p + 123), kern = vx::GetU32LE(p + 131);
  std::string old(bytes.data(), 117);
  // The parts are moved next to each other: the widths end at 117 + 6 = 123, where the extension
  // starts, the extended metrics follow at 153 and the pairs at 205. The stored offsets have to be
  // rewritten to match.
  old.append(bytes.data() + extent, 6);
  const size_t ext = old.size();
  old.append(bytes.data() + 117, 30);
  const size_t etm = old.size();
  old.append(bytes.data() + 147, 52);
  const size_t pairs = old.size();
  // Skips the two-byte pair count, which the old form does not have, and copies the single pair.
  old.append(bytes.data() + kern + 2, 4);
  uint8_t* q = reinterpret_cast<uint8_t*>(old.data());
  vx::PutU16LE(q + 66, 0x80);
  vx::PutU32LE(q + ext + 2, static_cast<uint32_t>(etm));
  vx::PutU32LE(q + ext + 14, static_cast<uint32_t>(pairs));
  vx::PutU32LE(q + ext + 22, 0);
  vx::PutU16LE(q + etm + 48, 4);  // one pair
  FONTINFO back;
  ASSERT_EQ(ReadPFM(&back, tmp.Write("old.pfm", old).c_str()), 0);
  ASSERT_EQ(back.characters.count, 3);
  EXPECT_EQ(back.characters.data[0]->width, 600);
  EXPECT_EQ(back.characters.data[2]->width, 620);  // the last code too
  ASSERT_EQ(back.characters.data[0]->kerning.count, 1);
  EXPECT_EQ(back.characters.data[0]->kerning.data[0].value, -30);

  // An empty character range, a character-less record, unopenable paths,
  // and a truncated file whose offsets point past its end.
  std::string empty = bytes;
  // The first code, Z, is now above the last, A, so there is no character to read and the result
  // is -2.
  empty[95] = 'Z';
  empty[96] = 'A';
  FONTINFO e;
  EXPECT_EQ(ReadPFM(&e, tmp.Write("e.pfm", empty).c_str()), -2);
  FONTINFO none;
  EXPECT_EQ(WritePFM(&none, (tmp / "x.pfm").c_str(), 1), -2);
  EXPECT_NE(WritePFM(&r, (tmp / "no/dir/x.pfm").c_str(), 1), 0);
  EXPECT_NE(WriteINF(&r, (tmp / "no/dir/x.inf").c_str(), 1), 0);
  FONTINFO missing;
  EXPECT_EQ(ReadINF(&missing, (tmp / "none.inf").c_str()), 1);
  EXPECT_NE(ReadPFM(&missing, (tmp / "none.pfm").c_str()), 0);
  FONTINFO cut;
  // 150 bytes keep the 117-byte header and the 30-byte extension, so the offsets can be read but
  // what they point to is gone. Reading still succeeds, with widths of 0.
  EXPECT_EQ(ReadPFM(&cut, tmp.Write("cut.pfm", bytes.substr(0, 150)).c_str()), 0);
  EXPECT_EQ(cut.characters.data[0]->width, 0);
}

TEST_F(InfPfmTest, InfLinesAndReadBack) {
  TempDir tmp;
  const std::string inf = (tmp / "a.inf");
  FONTINFO r;
  StrAssign(&r.font_name, "Quillon-BoldItalic");
  StrAssign(&r.menu_name, "Quillon Neue Ultra Light Condensed Oblique");
  r.font_style = 33;
  r.ms_charset = 204;
  r.italic_angle = -12.5;
  r.panose[1] = 2;
  ASSERT_EQ(WriteINF(&r, inf.c_str(), 2), 0);
  const std::string t = ReadAll(inf);
  // Looping over the expected lines lets a failure print the one that is absent.
  for (const char* line :
       {"FontName (Quillon-BoldItalic)\r\n", "AppleName (Quillon-BoldItalic)\r\n",
        "CharacterSet (cyrillicit.cs)\r\nEncoding (cyrillic.enc)\r\nPi true\r\n", "ItalicAngle -12.5\r\n",
        "Serif true\r\n", "MSMenuName (QuillonNeUltrLighCondObli)\r\n", "VPStyle (T)\r\n", "WindowsCharSet 204\r\n",
        "WindowsFirstChar 32\r\nWindowsLastChar 255\r\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line;

  FONTINFO back;
  ASSERT_EQ(ReadINF(&back, inf.c_str()), 0);
  EXPECT_EQ(back.font_style, 33);
  EXPECT_EQ(back.panose[2], 13);
  // The file holds no more than "Serif true", so the exact 2 that was written cannot return; the
  // reader puts 3 for a serif face.
  EXPECT_EQ(back.panose[1], 3);
  EXPECT_EQ(back.panose[0], 2);
  EXPECT_EQ(back.ms_charset, 204);
  EXPECT_STREQ(back.menu_name, "QuillonNeUltrLighCondObli");
  EXPECT_STREQ(back.apple_name, "Quillon-BoldItalic");  // the later line

  FONTINFO plain;
  plain.encodingNumber = 1;
  // Adding 0x2000 makes the lines end in a bare CR, where the call above gave CR LF.
  ASSERT_EQ(WriteINF(&plain, inf.c_str(), 1 | 0x2000), 0);
  const std::string u = ReadAll(inf);
  EXPECT_NE(u.find("\rCharacterSet (isoadobe)\rEncoding (StandardEncoding)\rPi false\r"), std::string::npos);
  EXPECT_NE(u.find("\rItalicAngle 0\r"), std::string::npos);
  EXPECT_EQ(u.find('\n'), std::string::npos);
}

}  // namespace
