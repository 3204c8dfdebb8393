#include "model/encoding/name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "framework/settings/profile_store.h"
#include "model/encoding/aliases.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/name_data.h"
#include "model/encoding/neighbors.h"
#include "platform/data_dir.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

std::string ShippedNames() { return (vx::ApplicationDataDir() / "Mapping" / "STANDARD.NAM").string(); }

std::vector<int> Values(const NAMETABLE& t, const char* name) {
  EXARRAY<int> out;
  t.UnicodesForName(name, out);
  return std::vector<int>(out.data, out.data + out.count);
}

}  // namespace

TEST(NameTable, LookupsBothWays) {
  TempDir dir;
  const std::string path = dir.Write("t.nam",
                                     "%%VELTRAX NAMETABLE\r\n% a comment\r\n0x0041 A\r\n0x0041 !Alpha\r\n"
                                     "0x00C5 Aring\n 65 Atoo\n-5 minus\n0x00C5\n0x1F600 grinning\n0x0391 !\n"
                                     "0x2206 Delta\n0x0394 Delta\n0101\tOctal trailing words\nx41 bad\n");
  NAMETABLE t;
  ASSERT_TRUE(t.Load(path.c_str()));
  EXPECT_EQ(t.Count(), 8);
  EXPECT_EQ(t.UnicodeForName("Octal"), 0101);  // C's notation: a leading 0 is octal
  char name[NAMETABLE::kNameBufferSize];
  ASSERT_TRUE(t.GetNameForUnicode(name, 0x41));
  EXPECT_STREQ(name, "A");  // the first plain name of a value is preferred
  EXPECT_EQ(t.UnicodeForName("Alpha"), 0x41);
  EXPECT_EQ(t.UnicodeForName("Atoo"), 65);
  t.GetNameForUnicode(name, 0x391);
  EXPECT_STREQ(name, "uni0391");
  t.GetNameForUnicode(name, 0x1F601);
  EXPECT_STREQ(name, "u1F601");
  t.GetNameForUnicode(name, 0x1F600);
  EXPECT_STREQ(name, "grinning");
  EXPECT_FALSE(t.GetNameForUnicode(name, 0xFFFF));
  EXPECT_EQ(t.FindName("minus"), -1);  // negative values are skipped
  EXPECT_NE(t.IndexForUnicode32(0x1F600), 0xFFFFFFFFu);
  EXPECT_EQ(t.IndexForUnicode32(0x1F601), 0xFFFFFFFFu);
  EXPECT_EQ(t.FindName(nullptr), -1);
  EXPECT_EQ(t.UnicodeForName("uni00C5"), 0xC5);
  EXPECT_EQ(t.UnicodeForName("nothing"), -1);
  ASSERT_GE(t.FindName("Alpha"), 0);
  EXPECT_EQ(t.Record(t.FindName("Alpha"))->flags, 1u);
  // A name listed with two values gives both, in value order.
  EXPECT_EQ(Values(t, "Delta"), (std::vector<int>{0x394, 0x2206}));
  EXPECT_EQ(Values(t, "uni0041"), (std::vector<int>{0x41}));
  EXPECT_EQ(Values(t, "uniFFFF"), (std::vector<int>{}));
}

// Lines end at CR, LF or both, a last line needs no end, lines longer than
// the reader's 2047 bytes go on as a new line, and names lose trailing
// control characters; the names stay readable after the table is reloaded.
TEST(NameTable, ReadsLinesAsTheLineReaderGivesThem) {
  TempDir dir;
  const std::string longName(3000, 'x');
  const std::string text = "%%VELTRAX NAMETABLE\r0x0041 A\r\r0x0042 B\x01\n\r0x0043 " + longName +
                           "\n0x0044 !\n0x0045 E\t0x0046 F\n0x0047 G";
  NAMETABLE t;
  ASSERT_TRUE(t.Load(dir.Write("lines.nam", text).c_str()));
  EXPECT_EQ(t.UnicodeForName("A"), 0x41);
  EXPECT_EQ(t.UnicodeForName("B"), 0x42);
  EXPECT_EQ(t.UnicodeForName("E"), 0x45);
  EXPECT_EQ(t.UnicodeForName("F"), -1);
  EXPECT_EQ(t.UnicodeForName("G"), 0x47);
  // The long line is cut after 2047 bytes: its name keeps 2040 of them and
  // the rest of the line, no number, is left out.
  EXPECT_EQ(t.UnicodeForName(std::string(2040, 'x').c_str()), 0x43);
  EXPECT_EQ(t.Count(), 5);
  // The same cut in a file of LF line ends alone.
  ASSERT_TRUE(t.Load(dir.Write("again.nam", "%%VELTRAX NAMETABLE\n0x0043 " + longName + "\n0x0048 H\n").c_str()));
  EXPECT_EQ(t.UnicodeForName(std::string(2040, 'x').c_str()), 0x43);
  EXPECT_EQ(t.UnicodeForName("H"), 0x48);
  EXPECT_EQ(t.UnicodeForName("A"), -1);
  EXPECT_EQ(t.Count(), 2);
  // Lines cut just after their name, the rest of each a line of its own:
  // more records than line ends, all read.
  std::string cuts = "%%VELTRAX NAMETABLE\n";
  for (char c : {'a', 'b', 'c', 'd'}) cuts += "0x0040 " + std::string(2040, c) + "0x0050 " + c + "\n";
  ASSERT_TRUE(t.Load(dir.Write("cuts.nam", cuts + "0x0060 last\n0x0061 end\n").c_str()));
  EXPECT_EQ(t.Count(), 10);
  EXPECT_EQ(t.UnicodeForName(std::string(2040, 'c').c_str()), 0x40);
  EXPECT_EQ(t.UnicodeForName("b"), 0x50);
  EXPECT_EQ(t.UnicodeForName("end"), 0x61);
}

// Names listed once are found through a hash table, a table listing a name
// twice through its sorted names: both give the same answers, and records
// come out in value order whatever order the file has.
TEST(NameTable, LookupsAgreeWithAndWithoutRepeatedNames) {
  TempDir dir;
  const std::string body = "0x0041 A\n0x0041 !Ay\n0x0042 B\n0x0042 !Bee\n0x0043 C\n0x1F600 grinning\n";
  // In order; two ordered runs; three runs, an alternative name before the
  // plain one of its value.
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"", {0x43}},
      {"0x0040 C\n0x0044 C\n", {0x40, 0x43, 0x44}},
      {"0x0045 C\n0x0040 C\n0x0046 !Eff\n0x0046 F\n", {0x40, 0x43, 0x45}}};
  for (const auto& [extra, valuesOfC] : cases) {
    NAMETABLE t;
    ASSERT_TRUE(t.Load(dir.Write("t.nam", "%%VELTRAX NAMETABLE\n" + body + extra).c_str()));
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (int i = 0; i < t.Count(); ++i) order.push_back({t.Record(i)->value, t.Record(i)->flags});
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << extra;
    ASSERT_GE(t.FindName("Ay"), 0);
    EXPECT_STREQ(t.Record(t.FindName("Ay"))->name, "Ay");
    EXPECT_EQ(t.UnicodeForName("Bee"), 0x42);
    EXPECT_EQ(t.FindName("Cee"), -1);
    EXPECT_EQ(t.FindName(""), -1);
    EXPECT_STREQ(t.Record(int(t.IndexForUnicode32(0x1F600)))->name, "grinning");
    char name[NAMETABLE::kNameBufferSize];
    ASSERT_TRUE(t.GetNameForUnicode(name, 0x42));
    EXPECT_STREQ(name, "B");
    ASSERT_TRUE(t.GetNameForUnicode(name, 0x46));
    EXPECT_STREQ(name, valuesOfC.back() == 0x45 ? "F" : "uni0046");
    EXPECT_EQ(Values(t, "C"), valuesOfC) << extra;
    EXPECT_EQ(t.UnicodeForName("C"), int(t.Record(t.FindName("C"))->value));
    EXPECT_STREQ(t.Record(t.FindName("C"))->name, "C");
    EXARRAY<int> all;
    EXPECT_EQ(t.FindAllNames("C", all), int(valuesOfC.size()));
  }
}

// Names of every length up to past sixteen bytes, each a start of the
// next or differing from one only in its last byte, are found from a copy
// that ends where its terminator does (no byte past it is read), whether
// the table hashes its names or, listing one twice, sorts them.
TEST(NameTable, NamesOfEveryLengthAreFound) {
  TempDir dir;
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  std::string body;
  char line[64];
  for (size_t len = 1; len <= 20; ++len) {
    std::snprintf(line, sizeof line, "0x%04zX %s\n0x%04zX %sZ\n", len, letters.substr(0, len).c_str(), 0x100 + len,
                  letters.substr(0, len - 1).c_str());
    body += line;
  }
  auto lookUp = [](const NAMETABLE& t, const std::string& name) {
    std::vector<char> copy(name.begin(), name.end());
    copy.push_back(0);
    return t.UnicodeForName(copy.data());
  };
  for (const std::string& extra : {std::string(), std::string("0x0200 zz\n0x0201 zz\n")}) {
    NAMETABLE t;
    ASSERT_TRUE(t.Load(dir.Write("t.nam", "%%VELTRAX NAMETABLE\n" + body + extra).c_str()));
    for (size_t len = 1; len <= 20; ++len) {
      SCOPED_TRACE(testing::Message() << len << (extra.empty() ? " hashed" : " sorted"));
      const std::string name = letters.substr(0, len);
      EXPECT_EQ(lookUp(t, name), int(len));
      EXPECT_EQ(lookUp(t, name.substr(0, len - 1) + "Z"), int(0x100 + len));
      EXPECT_EQ(lookUp(t, name.substr(0, len - 1) + "Y"), -1);
      EXPECT_EQ(lookUp(t, name + "Y"), -1);
    }
    EXPECT_EQ(lookUp(t, letters.substr(0, 21)), -1);
  }
}

// The usual lines ("0x0041 A", LF ended) are read in one pass, any other
// through the line reader, which reads a file of CR LF ends throughout:
// each line, in both files, gives the same records.
TEST(NameTable, UsualAndOtherLinesReadAlike) {
  TempDir dir;
  const std::string cases[] = {
      "0x0041 A",
      "0x0041 !Alpha",
      "0X00c5\t\t Aring",
      "0x1F600 grinning",
      "0xFFFFFFFF big",
      "0x100000041 nineDigits",
      "0x41",
      "0x41 ",
      "0x41 !",
      "0x41 !!bang",
      "0x41\vvtab",
      "0x41 A\x01",
      "0x41 A\x01"
      "B",
      "0x41 A\x7f",
      "0x41 A trailing words",
      "0x41 A ",
      std::string("0x41 A\0B", 8),
      "0x41A",
      "0x A",
      "0x-1 minus",
      "65 decimal",
      "0101 octal",
      "% 0x41 comment",
      "",
      "0x41 caf\xc3\xa9",
      "0x42 " + std::string(2038, 'y'),
      "0x42 " + std::string(2042, 'z'),
      "0x42 " + std::string(2100, 'w') + "\n0x43 after",
  };
  for (const std::string& c : cases) {
    auto records = [&](const std::string& eol) {
      std::string text = "%%VELTRAX NAMETABLE" + eol + "0x0030 zero" + eol;
      for (char ch : c + "\n0x0031 one\n") text += ch == '\n' ? eol : std::string(1, ch);
      NAMETABLE t;
      EXPECT_TRUE(t.Load(dir.Write("t.nam", text).c_str()));
      std::vector<std::tuple<std::string, uint32_t, uint32_t>> out;
      for (int i = 0; i < t.Count(); ++i) out.emplace_back(t.Record(i)->name, t.Record(i)->value, t.Record(i)->flags);
      for (const auto& [name, value, flags] : out) EXPECT_EQ(t.Record(t.FindName(name.c_str()))->value, value);
      return out;
    };
    const auto lf = records("\n");
    EXPECT_EQ(lf, records("\r\n")) << c;
    EXPECT_GE(lf.size(), 2u) << c;
  }
}

TEST(NameTable, UniNames) {
  const std::pair<const char*, int> cases[] = {
      {"uni0041", 0x41},  {"u0041", 0x41},     {"u1F600", 0x1F600},
      {"uni41", -1},      {"uniXYZW", -1},     {"union", -1},
      {"u123456789", -1}, {"uni00e9", 0xE9},   {"u10FFFF", 0x10FFFF},
      {"", -1},           {"unj0041", -1},     {"Uni0041", -1},
      {"uni00410", -1},   {"uni0041.sc", -1},  {"uni", -1},
      {"u", -1},          {"un", -1},          {"u004", -1},
      {"u0041x", -1},     {"u00000041", 0x41}, {"u7FFFFFFF", 0x7FFFFFFF},
      {"u80000000", -1},  {"uniabcd", 0xABCD},
  };
  for (const auto& c : cases) EXPECT_EQ(NAMETABLE::ParseUniName(c.first), c.second) << c.first;
  EXPECT_EQ(NAMETABLE::ParseUniName(nullptr), -1);
}

TEST(NameTable, WrongHeaderOrMissingFileLeavesAnEmptyUsableTable) {
  TempDir dir;
  NAMETABLE t;
  EXPECT_FALSE(t.Load(dir.Write("bad.nam", "%%VELTRAX NAMES\n0x0041 A\n").c_str()));
  EXPECT_EQ(t.Count(), 0);
  EXPECT_FALSE(t.Load((dir / "none.nam").c_str()));
  EXPECT_EQ(t.UnicodeForName("uni0042"), 0x42);
  // Only plain file names are looked up in the data folders.
  EXPECT_FALSE(t.LoadFromMappingFolder("../Mapping/STANDARD.NAM"));
  EXPECT_FALSE(t.LoadFromMappingFolder("/etc/passwd"));
  EXPECT_FALSE(t.LoadFromMappingFolder(""));
  EXPECT_TRUE(t.LoadFromMappingFolder("STANDARD.NAM"));
}

TEST(NameTable, SaveWritesValueOrderAndReadsBack) {
  TempDir dir;
  NAMETABLE t;
  ASSERT_TRUE(t.Load(dir.Write("in.nam", "%%VELTRAX NAMETABLE\n0x0042 B\n0x0041 !Alpha\n0x0041 A\n").c_str()));
  const std::string out = dir / "out.nam";
  ASSERT_TRUE(t.SaveToPath(out.c_str()));
  EXPECT_EQ(ReadAll(out), "%%VELTRAX NAMETABLE\n0x0041 A\n0x0041 !Alpha\n0x0042 B\n");
  NAMETABLE back;
  ASSERT_TRUE(back.Load(out.c_str()));
  EXPECT_EQ(back.UnicodeForName("Alpha"), 0x41);
}

// The shipped table agrees with the Adobe Glyph List as fontTools gives it.
TEST(NameTable, ShippedTableMatchesTheAdobeGlyphList) {
  NAMETABLE t;
  ASSERT_TRUE(t.Load(ShippedNames().c_str()));
  const std::string out = RunCapture({"/usr/bin/python3", "-c",
                                      "from fontTools.agl import LEGACY_AGL2UV, UV2AGL\n"
                                      "for n, v in sorted(LEGACY_AGL2UV.items()):\n"
                                      "    if len(v) == 1: print(n, v[0])\n"
                                      "print('#')\n"
                                      "for v, n in sorted(UV2AGL.items()): print(n, v)\n"});
  ASSERT_FALSE(out.empty()) << "fontTools is needed for this test";
  std::istringstream in(out);
  std::string name;
  int value = 0, checked = 0;
  bool preferred = false;
  char buf[NAMETABLE::kNameBufferSize];
  while (in >> name) {
    if (name == "#") {
      preferred = true;
      continue;
    }
    in >> value;
    if (!preferred) {
      const std::vector<int> got = Values(t, name.c_str());
      EXPECT_NE(std::find(got.begin(), got.end(), value), got.end()) << name;
    } else {
      // The glyph list for new fonts names each of its values.
      ASSERT_TRUE(t.GetNameForUnicode(buf, static_cast<uint32_t>(value)));
      EXPECT_EQ(name, buf) << value;
    }
    ++checked;
  }
  EXPECT_GT(checked, 4000);
  EXPECT_EQ(t.UnicodeForName("afii10017"), 0x410);
  EXPECT_EQ(t.UnicodeForName("afii10032"), 0x41E);
}

// Every entry of the shipped table, against the file read the plain way
// (a stream per line, strtol for the value): the same records in the same
// order (by value, plain names first, file order among equals), and each
// name and value found as the record says.
TEST(NameTable, ShippedTableHoldsEveryEntryOfTheFile) {
  NAMETABLE t;
  ASSERT_TRUE(t.Load(ShippedNames().c_str()));
  struct Entry {
    std::string name;
    uint32_t value;
    uint32_t flags;
  };
  std::vector<Entry> want;
  std::ifstream file(ShippedNames());
  std::string line;
  std::getline(file, line);
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '%') continue;
    char* end = nullptr;
    const long value = std::strtol(line.c_str(), &end, 0);
    if (end == line.c_str()) continue;
    std::istringstream rest(end);
    std::string name;
    if (!(rest >> name)) continue;
    const bool alternative = name[0] == '!';
    if (alternative) name.erase(0, 1);
    if (!name.empty()) want.push_back({name, uint32_t(value), alternative ? 1u : 0u});
  }
  std::stable_sort(want.begin(), want.end(), [](const Entry& a, const Entry& b) {
    return a.value != b.value ? a.value < b.value : a.flags < b.flags;
  });
  ASSERT_EQ(t.Count(), int(want.size()));
  ASSERT_EQ(t.IndexedCount(), t.Count());
  std::map<uint32_t, std::string> firstPlain;
  for (int i = 0; i < t.Count(); ++i) {
    const NAMERECORD* r = t.Record(i);
    ASSERT_EQ(std::string(r->name), want[size_t(i)].name) << i;
    EXPECT_EQ(r->value, want[size_t(i)].value) << r->name;
    EXPECT_EQ(r->flags, want[size_t(i)].flags) << r->name;
    EXPECT_EQ(t.Record(t.FindName(r->name))->value, r->value) << r->name;
    if (!r->flags) firstPlain.emplace(r->value, r->name);
  }
  char buf[NAMETABLE::kNameBufferSize];
  for (const auto& [value, name] : firstPlain) {
    ASSERT_TRUE(t.GetNameForUnicode(buf, value));
    EXPECT_EQ(name, buf) << value;
  }
}

// The dingbat names (a1...a191) give the codes FreeType's Unicode cmap gives
// the URW dingbat font's glyphs, and never name a value.
TEST(NameTable, ShippedTableGivesTheDingbatCodesFreeTypeGives) {
  const char* const kDingbats = "/usr/share/fonts/type1/urw-base35/D050000L.t1";
  if (!std::filesystem::exists(kDingbats)) GTEST_SKIP() << "not installed: " << kDingbats;
  NAMETABLE t;
  ASSERT_TRUE(t.Load(ShippedNames().c_str()));
  const char* const script = R"(
import sys, freetype
f = freetype.Face(sys.argv[1])
f.select_charmap(freetype.FT_ENCODING_UNICODE)
c, g = f.get_first_char()
while g:
    n = f.get_glyph_name(g).decode()
    if n.startswith('a'): print(n, c)
    c, g = f.get_next_char(c, g)
)";
  const std::string out = RunCapture({"/usr/bin/python3", "-c", script, kDingbats});
  std::istringstream in(out);
  std::string name;
  int value = 0, checked = 0;
  while (in >> name >> value) {
    const std::vector<int> got = Values(t, name.c_str());
    EXPECT_NE(std::find(got.begin(), got.end(), value), got.end()) << name;
    ++checked;
  }
  EXPECT_GT(checked, 190);
  char buf[NAMETABLE::kNameBufferSize];
  EXPECT_FALSE(t.GetNameForUnicode(buf, 0x2701) && std::string(buf) == "a1");
  ASSERT_TRUE(t.GetNameForUnicode(buf, 0x2192));
  EXPECT_STREQ(buf, "arrowright");
}

TEST(DataFiles, GroupsAliasesNeighbours) {
  TempDir dir;
  GLYPHGROUPS g;
  ASSERT_TRUE(
      g.LoadFromPath(dir.Write("g.txt", "%%VELTRAX GROUPS\nA/Agrave/Aacute\n% c\n\nO Oslash\tOdieresis\n").c_str()));
  ASSERT_EQ(g.groups.size(), 2u);
  EXPECT_EQ(g.groups[0].size(), 3u);
  int item = 0;
  EXPECT_EQ(g.Find("Odieresis", &item), 1);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(g.Find("Z", &item), -1);
  EXPECT_EQ(item, -1);
  EXPECT_FALSE(g.LoadFromPath(dir.Write("g2.txt", "%%VELTRAX GROUPS\n").c_str()));  // nothing after the header
  EXPECT_FALSE(g.LoadFromPath(dir.Write("g3.txt", "%%VELTRAX ALIASES\nA B\n").c_str()));

  ALIASES a;
  ASSERT_TRUE(a.LoadFromPath(
      dir.Write("a.dat", "%%VELTRAX ALIASES\nAacute A+acute extra\nlonely\nAacute A+acutecomb\n").c_str()));
  ASSERT_EQ(a.records.size(), 2u);
  EXPECT_EQ(a.Find("Aacute", 0), 0);
  EXPECT_EQ(a.Find("Aacute", 1), 1);
  EXPECT_EQ(a.Find("Aacute", 2), -1);
  EXPECT_EQ(a.Find(nullptr, 0), -1);
  EXPECT_EQ(a.records[0].glyph, "A+acute");

  NEIGHBORS n;
  ASSERT_TRUE(n.LoadFromPath(dir.Write("n.txt", "%%VELTRAX NEIGHBORS\n- O -\nH/A/H\nn a\n").c_str()));
  ASSERT_EQ(n.entries.size(), 3u);
  EXPECT_TRUE(n.entries[0].left.empty());
  EXPECT_TRUE(n.entries[0].right.empty());
  EXPECT_EQ(n.entries[2].left, "n");
  EXPECT_TRUE(n.entries[2].right.empty());
  const std::string out = dir / "out.txt";
  ASSERT_TRUE(n.SaveToPath(out.c_str()));
  EXPECT_EQ(ReadAll(out), "%%VELTRAX NEIGHBORS\n- O -\nH A H\nn a -\n");
}

TEST(DataFiles, AliasLinesEndAsTheLineReaderEndsThem) {
  // Each file's records as "alias=glyph;"; "" and false when it is refused.
  const std::string h = "%%VELTRAX ALIASES";
  const std::string longAlias(2040, 'a');
  const struct {
    std::string text;
    bool loads;
    std::string records;
  } cases[] = {
      {"", false, ""},
      {"%%VELTRAX GROUPS\nA B\n", false, ""},
      {h, true, ""},
      {h + "X\r\nA B", true, "A=B;"},  // the header is a line's start; a last line without its end
      {h + "\r\nA B\r\nC D\r\n", true, "A=B;C=D;"},
      {h + "\rA B\rC D\r", true, "A=B;C=D;"},
      {h + "\n\r\rA B\n\nC D\n", true, "A=B;C=D;"},
      {h + "\n% A B\n\t A\tB  more\nlonely\n", true, "A=B;"},
      {h + "\nA\x01\x02 B\x1f\nA\x0b"
           "C D\n",
       true,
       "A=B;A\x0b"
       "C=D;"},
      {h + std::string("\nA\0 B\nC D\n", 11), true, "C=D;"},
      // A line of more than the limit goes on as the next line; one of just
      // the limit does not take the line end after it as an empty line.
      {h + "\n" + longAlias + " bbbbbbc d\n", true, longAlias + "=bbbbbb;c=d;"},
      {h + "\n" + longAlias + " bbbbbb\n\rc d\n", true, longAlias + "=bbbbbb;c=d;"},
      {h + "\n" + longAlias + " bbbbbb\nc d", true, longAlias + "=bbbbbb;c=d;"},
      {h + "\n" + longAlias + " bbbbbb e\nc d\n", true, longAlias + "=bbbbbb;c=d;"},
      {h + "\r\n" + longAlias + " bbbbbbc d\r\n", true, longAlias + "=bbbbbb;c=d;"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 40)));
    ALIASES a;
    a.records.push_back({"old", "old"});
    EXPECT_EQ(a.LoadFromPath(dir.Write("a.dat", c.text).c_str()), c.loads);
    std::string got;
    for (const ALIASES::ALIAS& r : a.records) got += r.alias + "=" + r.glyph + ";";
    EXPECT_EQ(got, c.records);
  }
  ALIASES a;
  EXPECT_FALSE(a.LoadFromPath((dir / "missing.dat").c_str()));
  EXPECT_FALSE(a.LoadFromPath(nullptr));
}

TEST(DataFiles, ShippedFilesLoad) {
  GLYPHGROUPS g;
  ASSERT_TRUE(g.Load("groups.txt"));
  int item = 0;
  EXPECT_EQ(g.groups[static_cast<size_t>(g.Find("Aacute", &item))][0], "A");
  ALIASES a;
  ASSERT_TRUE(a.Load("alias.dat"));
  const int i = a.Find("Aacute", 0);
  ASSERT_GE(i, 0);
  EXPECT_EQ(a.records[static_cast<size_t>(i)].glyph, "A+acute");
  NEIGHBORS n;
  ASSERT_TRUE(n.Load("neighbors.txt"));
  const int o = n.Find("O");
  ASSERT_GE(o, 0);
  EXPECT_EQ(n.entries[static_cast<size_t>(o)].left, "H");
  EXPECT_FALSE(n.Load("../Data/neighbors.txt"));
}

TEST(DataFiles, StartUpReadsTheNamesSettingAsAPlainFileName) {
  TempDir dir;
  {
    CProfileStore store(std::filesystem::path(dir.path()) / "settings");
    store.WriteString("Options", "NamesFileName", "../Mapping/STANDARD.NAM");
    EXPECT_TRUE(LoadGlyphNameData(&store));
    EXPECT_STREQ(store.GetString("Options", "NamesFileName", "").c_str(), "STANDARD.NAM");
    ASSERT_NE(NAMETABLE::global, nullptr);
    EXPECT_EQ(NAMETABLE::global->UnicodeForName("Aring"), 0xC5);
    ASSERT_NE(ALIASES::global, nullptr);
    EXPECT_GE(ALIASES::global->Find("Aacute", 0), 0);
    EXPECT_GT(NEIGHBORS::global->entries.size(), 0u);
    FreeGlyphNameData();
    EXPECT_EQ(NAMETABLE::global, nullptr);
  }
  EXPECT_TRUE(LoadGlyphNameData(nullptr));
  FreeGlyphNameData();
  // The command line's set: names and aliases, no editor tables.
  EXPECT_TRUE(LoadGlyphNameData(nullptr, false));
  EXPECT_GE(ALIASES::global->Find("Aacute", 0), 0);
  EXPECT_EQ(GLYPHGROUPS::global, nullptr);
  EXPECT_EQ(NEIGHBORS::global, nullptr);
  FreeGlyphNameData();
}
