#include "formats/metrics/afm_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font_info.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

const char* kUrw = "/usr/share/fonts/type1/urw-base35";

// What dump_afm.py prints of each file, by path: one Python process for
// all the files (a process per file was most of the test's time).
std::map<std::string, std::string> AfmLibDumps(const std::vector<std::string>& paths) {
  std::string command = "/usr/bin/python3 " + std::string(VX_FIXTURES_DIR) + "/model/dump_afm.py";
  for (const std::string& path : paths) command += " '" + path + "'";
  std::map<std::string, std::string> dumps;
  std::istringstream in(CommandOutput(command));
  std::string line, *current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      current = &dumps[line.substr(3)];
    } else if (current) {
      *current += line + "\n";
    }
  }
  return dumps;
}

// The record in the form of dump_afm.py (.notdef left out, as the writer
// leaves it out).
std::string Dump(const FONTINFO& r) {
  std::ostringstream o;
  auto s = [](const char* p) { return std::string(p ? p : ""); };
  const FONTINFOBLOCK& b = r;
  const MASTERRECORD& m = r.master;
  o << "FontName " << s(b.font_name) << "\nFullName " << s(b.full_name) << "\nFamilyName " << s(b.family_name)
    << "\nWeight " << s(b.weight) << "\nItalicAngle " << std::lround(b.italic_angle * 100) << "\nIsFixedPitch "
    << b.is_fixed_pitch << "\nFontBBox " << m.bbox.xMin << " " << m.bbox.yMin << " " << m.bbox.xMax << " "
    << m.bbox.yMax << "\nUnderlinePosition " << b.underline_position << "\nUnderlineThickness " << b.underline_thickness
    << "\nCapHeight " << m.cap_height << "\nXHeight " << m.x_height << "\nAscender " << m.ascender << "\nDescender "
    << m.descender << "\n";
  for (int i = 0; i < r.characters.count; ++i) {
    const CHARMETRICRECORD* c = r.characters.data[i];
    if (!c->name || std::string(c->name) == ".notdef") continue;
    o << "C " << c->name << " ";
    o << "@ " << c->width << " " << c->bbox[0] << " " << c->bbox[1] << " " << c->bbox[2] << " " << c->bbox[3] << "\n";
    for (int p = 0; p < c->kerning.count; ++p)
      o << "K " << c->name << " " << r.characters.data[c->kerning.data[p].right]->name << " "
        << c->kerning.data[p].value << "\n";
  }
  return o.str();
}

// Lines as a multiset; the character code (which the writer may give
// differently for unencoded characters) replaced by "@".
std::multiset<std::string> Lines(const std::string& text, bool dropCodes) {
  std::multiset<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (dropCodes && l.rfind("C ", 0) == 0) {
      std::istringstream w(l);
      std::string c, name, code, rest;
      w >> c >> name >> code;
      std::getline(w, rest);
      l = c + " " + name + " @" + rest;
    }
    out.insert(l);
  }
  return out;
}

// The lines only one side has, for a readable failure.
std::string Difference(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
  std::string out;
  for (const std::string& l : a)
    if (!b.count(l)) out += "  ours only: " + l + "\n";
  for (const std::string& l : b)
    if (!a.count(l)) out += "  oracle only: " + l + "\n";
  return out;
}

class AfmTest : public FontTest {};

TEST_F(AfmTest, UrwFilesAgreeWithAfmLibAndSurviveAWriteBack) {
  TempDir tmp;
  // Each file read, written back (beside the others) and read again; then
  // afmLib reads the sources and the written files at once.
  std::vector<std::pair<std::string, std::string>> written;  // source, written
  std::vector<std::string> dumped;
  std::map<std::string, std::string> ours;
  for (const auto& entry : std::filesystem::directory_iterator(kUrw)) {
    if (entry.path().extension() != ".afm") continue;
    const std::string path = entry.path().string();
    FONTINFO r;
    ASSERT_EQ(ReadAFM(&r, path.c_str()), 0) << path;
    const std::string out = (tmp / entry.path().filename());
    ASSERT_EQ(WriteAFM(&r, out.c_str(), 2), 0);
    FONTINFO again;
    ASSERT_EQ(ReadAFM(&again, out.c_str()), 0);
    ours[path] = Dump(r);
    EXPECT_EQ(Dump(again), ours[path]) << path << " read again";
    written.emplace_back(path, out);
    dumped.push_back(path);
    dumped.push_back(out);
  }
  EXPECT_EQ(written.size(), 35u);
  const std::map<std::string, std::string> oracle = AfmLibDumps(dumped);
  for (const auto& [path, out] : written) {
    ASSERT_TRUE(oracle.count(path) && oracle.count(out)) << "afmLib did not read " << path;
    EXPECT_EQ(Difference(Lines(ours[path], true), Lines(oracle.at(path), true)), "") << path;
    EXPECT_EQ(Difference(Lines(oracle.at(out), false), Lines(oracle.at(path), false)), "") << path << " written back";
  }
}

CHARMETRICRECORD* AfmChar(FONTINFO& r, const char* name, int width) {
  CHARMETRICRECORD* c = r.AddChar();
  StrAssign(&c->name, name);
  c->width = width;
  c->bbox[0] = c->bbox[1] = 0;
  c->bbox[2] = c->bbox[3] = 10;
  return c;
}

TEST_F(AfmTest, EncodingSchemesAndLineEnds) {
  TempDir tmp;
  const std::string out = (tmp / "a.afm");
  {
    FONTINFO r;
    AfmChar(r, "A", 500);
    r.ms_charset = 204;
    r.encodingNumber = 1;
    ASSERT_EQ(WriteAFM(&r, out.c_str(), 2), 0);
    const std::string t = ReadAll(out);
    EXPECT_NE(t.find("EncodingScheme AdobeStandardCyrillic\r\n"), std::string::npos);
    EXPECT_NE(t.find("C 65 ; WX 500 ; N A ; B 0 0 10 10 ;\r\n"), std::string::npos);
  }
  {
    FONTINFO r;
    AfmChar(r, "A", 500);
    AfmChar(r, "A", 600);  // a second A is written unencoded
    AfmChar(r, ".notdef", 0);
    r.encodingNumber = 1;
    ASSERT_EQ(WriteAFM(&r, out.c_str(), 1 | 0x2000), 0);
    const std::string t = ReadAll(out);
    EXPECT_NE(t.find("EncodingScheme AdobeStandardEncoding\r"), std::string::npos);
    EXPECT_EQ(t.find('\n'), std::string::npos);  // Macintosh line ends only
    EXPECT_NE(t.find("StartCharMetrics 2\rC 65 ; WX 500 ; N A ; B 0 0 10 10 ;\rC -1 ; WX 600 ; N A ;"),
              std::string::npos);
    EXPECT_EQ(t.find(".notdef"), std::string::npos);
    EXPECT_EQ(t.find("StartKernData"), std::string::npos);
  }
  {
    FONTINFO r;
    CHARMETRICRECORD* a = AfmChar(r, "A", 500);
    AfmChar(r, "V", 500);
    CHARMETRICRECORD* nd = AfmChar(r, ".notdef", 0);
    a->SetKern(1, -80);
    a->SetKern(2, -5);
    nd->SetKern(0, 30);
    ASSERT_EQ(WriteAFM(&r, out.c_str(), 2), 0);
    const std::string t = ReadAll(out);
    EXPECT_NE(t.find("StartKernPairs 2\r\nKPX A V -80\r\nKPX A .notdef -5\r\n\r\nEndKernPairs"), std::string::npos);
  }
}

TEST_F(AfmTest, ReadingCharactersKerningAndFlags) {
  TempDir tmp;
  const std::string path = tmp.Write("t.afm",
                                     "StartFontMetrics 2.0\n"
                                     "Comment UniqueID 4711\n"
                                     "IsFixedPitch TRUE\n"
                                     "StartCharMetrics 3\n"
                                     "C 0x41 ; WX 500 ; N A ; B 10 0 490 700 ;\n"
                                     "\n"
                                     "C 256 ; WX 300 ; N V ;\n"
                                     "C -1 ; WX 250 ; N W ; B 1 2\n"
                                     "EndCharMetrics\n"
                                     "StartKernData\nStartKernPairs 3\n"
                                     "KPX A V -80\nKPX A W -30\nKPX A Q -10\nKPX A W 0\n"
                                     "EndKernPairs\nEndKernData\nEndFontMetrics\n");
  FONTINFO r;
  ASSERT_EQ(ReadAFM(&r, path.c_str()), 0);
  EXPECT_EQ(r.unique_id, 4711);
  EXPECT_EQ(r.is_fixed_pitch, 1u);
  EXPECT_EQ(r.panose[3], 9);
  ASSERT_EQ(r.characters.count, 3);
  const CHARMETRICRECORD* a = r.characters.data[0];
  EXPECT_EQ(a->width, 500);
  EXPECT_EQ(a->bbox[2], 490);
  EXPECT_EQ(a->bbox[3], 700);
  EXPECT_STREQ(r.encoding.GetName(65), "A");
  EXPECT_EQ(r.characters.data[2]->bbox[0], 1);
  EXPECT_EQ(r.characters.data[2]->bbox[1], 2);
  EXPECT_EQ(r.characters.data[2]->bbox[2], -32767);  // missing values stay
  ASSERT_EQ(a->kerning.count, 1);                    // W set, then removed by 0; Q unknown
  EXPECT_EQ(a->kerning.data[0].right, 1);
  EXPECT_EQ(a->kerning.data[0].value, -80);
}

// A name the file lists twice is one character with the values of its
// last line (as a PostScript font keeps the last of a glyph defined twice)
// and the codes of both; names are matched through indexes: a name that
// several records carry always means the first of them, as a scan finds
// it, and a character the table names at two codes gets both.
TEST_F(AfmTest, DuplicateNamesMeanOneCharacterOrTheFirstRecord) {
  TempDir tmp;
  const std::string path = tmp.Write("d.afm",
                                     "StartFontMetrics 2.0\n"
                                     "StartCharMetrics 3\n"
                                     "C 65 ; WX 500 ; N A ;\nC 97 ; WX 600 ; N A ;\nC -1 ; WX 300 ; N V ;\n"
                                     "EndCharMetrics\n"
                                     "StartKernData\nStartKernPairs 2\n"
                                     "KPX A V -80\nKPX V A -20\n"
                                     "EndKernPairs\nEndKernData\nEndFontMetrics\n");
  FONTINFO read;
  ASSERT_EQ(ReadAFM(&read, path.c_str()), 0);
  ASSERT_EQ(read.characters.count, 2);
  EXPECT_EQ(read.characters.data[0]->width, 600);
  EXPECT_EQ(read.codes[0].second, "65 97");
  EXPECT_STREQ(read.encoding.GetName(65), "A");
  EXPECT_STREQ(read.encoding.GetName(97), "A");
  ASSERT_EQ(read.characters.data[0]->kerning.count, 1);
  EXPECT_EQ(read.characters.data[0]->kerning.data[0].right, 1);
  ASSERT_EQ(read.characters.data[1]->kerning.count, 1);
  EXPECT_EQ(read.characters.data[1]->kerning.data[0].right, 0);

  // Codes: the table names A twice and Z beyond 255; the record's own
  // encoding orders the unencoded records.
  FONTINFO r;
  for (const char* name : {"B", "A", "A", "Z", ".notdef", static_cast<const char*>(nullptr), "y", "x", "w"})
    AfmChar(r, name, 100);
  r.encoding.Clear();
  for (auto [code, name] : {std::pair<int, const char*>{3, "w"}, {5, "x"}, {7, "A"}, {8, "w"}})
    r.encoding.SetName(code, name);
  ENCODING table;
  for (auto [code, name] : {std::pair<int, const char*>{65, "A"}, {66, "B"}, {67, "A"}, {300, "Z"}})
    table.SetName(code, name);
  const CHARCODES a = AssignCharCodes(r, table);
  EXPECT_EQ(a.code, (std::vector<int>{66, 65, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(a.record[65], 1);
  EXPECT_EQ(a.record[66], 0);
  EXPECT_EQ(a.record[67], 1);
  EXPECT_EQ(a.order, (std::vector<int>{8, 7, 1, 2, 0, 3, 6, 4, 5}));
}

// AFM numbers may have decimals (Latin Modern writes them all so): each is
// rounded to the nearest unit, never cut toward zero, and an italic angle
// keeps every digit it had.
TEST_F(AfmTest, DecimalValuesRoundToTheNearestUnit) {
  TempDir tmp;
  const std::string path = tmp.Write("lm.afm",
                                     "StartFontMetrics 2.0\n"
                                     "ItalicAngle -14.0362\nUnderlinePosition -146.3\nUnderlineThickness 39.8\n"
                                     "CapHeight 683.33333\nXHeight 430.55556\nAscender 694.44444\n"
                                     "Descender -194.44444\n"
                                     "StartCharMetrics 2\n"
                                     "C 65 ; WX 722.22223 ; N A ; B -12.7 0 734.6 716.2 ;\n"
                                     "C 67 ; WX 722.22223 ; N C ;\n"
                                     "EndCharMetrics\n"
                                     "StartKernData\nStartKernPairs 2\nKPX A C -27.778\nKPX C A 13.889\n"
                                     "EndKernPairs\nEndKernData\nEndFontMetrics\n");
  FONTINFO r;
  ASSERT_EQ(ReadAFM(&r, path.c_str()), 0);
  EXPECT_DOUBLE_EQ(r.italic_angle, -14.0362);
  EXPECT_EQ(r.underline_position, -146);
  EXPECT_EQ(r.underline_thickness, 40);
  EXPECT_EQ(r.master.cap_height, 683);
  EXPECT_EQ(r.master.x_height, 431);
  EXPECT_EQ(r.master.ascender, 694);
  EXPECT_EQ(r.master.descender, -194);
  ASSERT_EQ(r.characters.count, 2);
  EXPECT_EQ(r.characters.data[0]->width, 722);
  EXPECT_EQ(r.characters.data[0]->bbox[0], -13);
  EXPECT_EQ(r.characters.data[0]->bbox[2], 735);
  ASSERT_EQ(r.characters.data[0]->kerning.count, 1);
  EXPECT_EQ(r.characters.data[0]->kerning.data[0].value, -28);
  EXPECT_EQ(r.characters.data[1]->kerning.data[0].value, 14);
  const std::string out = (tmp / "out.afm").string();
  ASSERT_EQ(WriteAFM(&r, out.c_str(), 2), 0);
  EXPECT_NE(ReadAll(out).find("ItalicAngle -14.0362\r\n"), std::string::npos);
}

TEST_F(AfmTest, UnreadableAndUnwritableFilesFail) {
  TempDir tmp;
  FONTINFO r;
  EXPECT_NE(ReadAFM(&r, (tmp / "missing.afm").c_str()), 0);
  EXPECT_NE(ReadAFM(&r, tmp.path().c_str()), 0);  // a folder
  // An empty file, or text of another kind, is no AFM file.
  EXPECT_NE(ReadAFM(&r, tmp.Write("empty.afm", "").c_str()), 0);
  EXPECT_NE(ReadAFM(&r, tmp.Write("text.afm", "FontName X\nEndFontMetrics\n").c_str()), 0);
  EXPECT_EQ(r.characters.count, 0);
  EXPECT_NE(WriteAFM(&r, (tmp / "no/such/folder/x.afm").c_str(), 2), 0);
}

}  // namespace
