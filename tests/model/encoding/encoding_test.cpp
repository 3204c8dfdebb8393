/*
 * Checks how an encoding maps character codes to glyph names, both alone and through the shared
 * encoding library. The plain tests build a table by loading text or setting names, then read it
 * back by code, by name or by comparison with another table. The library tests fill process-wide
 * records from folders of .enc files and fetch tables by identifier; two encodings are compared
 * with lists printed by fontTools, so Python with that package is needed. The last test lends a
 * name table to the global pointer, through which names become Unicode values.
 */
#include "model/encoding/encoding.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/encoding/name_table.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"

namespace {

// The library's state is static, so records loaded by one test would still be there for the next.
// TearDown also runs after a failed ASSERT, which leaves the test body early.
class EncodingLibrary : public ::testing::Test {
 protected:
  void TearDown() override { ENCODINGLIBRARY::Clear(); }
};

// The 256 names of a fontTools encoding, one per line.
std::vector<std::string> FontToolsNames(const char* module, const char* name) {
  // Both arguments go into the Python source unescaped inside a quoted shell word, so they must be
  // plain Python names.
  std::string out = CommandOutput(std::string("/usr/bin/python3 -c 'from fontTools.encodings.") + module + " import " +
                                  name + " as E; print(\"\\n\".join(E))'");
  std::vector<std::string> names;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) names.push_back(line);
  return names;
}

}  // namespace

TEST(Encoding, LoadPlacesNamesByRunningCode) {
  TempDir dir;
  std::string path = dir.Write("t.enc",
                               "%%VELTRAX ENCODING: 77; Test\r\n"
                               "%%GROUP: Mine\n"
                               "% a comment\n"
                               "  space 0x20\n"
                               "A 65\n"
                               "B\n"
                               "C,66\n"
                               "A 97\n"
                               "D\n"
                               "\x01\tfar;300\n"
                               "big 70000\n"
                               "%notaname 5\n");
  ENCODING e;
  // A new table has 256 cells, so 300 is out of range here; loading "far;300" below makes the
  // table grow to reach it.
  EXPECT_EQ(e.GetName(300), nullptr);
  ASSERT_TRUE(e.Load(path.c_str()));
  EXPECT_STREQ(e.GetName(65), "A");
  EXPECT_STREQ(e.GetName(66), "B");
  // C asks for 66, which B already took as the code after A's 65. B keeps its cell and C lands on
  // 67.
  EXPECT_STREQ(e.GetName(67), "C");
  EXPECT_STREQ(e.GetName(32), "space");
  // The second A is dropped, but its code still moves the running code on.
  EXPECT_STREQ(e.GetName(97), "D");
  EXPECT_STREQ(e.GetName(68), "_0068");
  EXPECT_STREQ(e.GetName(300), "far");
  EXPECT_EQ(e.IndexOfName("big"), -1);
  EXPECT_EQ(e.IndexOfName("%notaname"), -1);
  EXPECT_EQ(e.IndexOfName("%%GROUP:"), -1);
  EXPECT_STREQ(e.GetName(0), "_0000");
  EXPECT_EQ(e.GetName(-1), nullptr);
  // The two arrays run in parallel by code, so growing one must grow the other.
  EXPECT_EQ(e.unicodes.count, e.names.count);
}

TEST(Encoding, UnreadableFileIsReported) {
  ENCODING e;
  EXPECT_FALSE(e.Load("/nonexistent/folder/x.enc"));
  EXPECT_FALSE(e.Load(nullptr));
  EXPECT_EQ(e.Count(), 256);
  EXPECT_STREQ(e.GetName(65), "_0065");
}

// Cells without a name are called "_%04i" of their code.
TEST(Encoding, UnnamedCellNames) {
  // The width in %04i is a minimum that counts the sign: -3 gives "-003", while 10000 keeps all
  // five digits.
  const std::pair<int, const char*> cases[] = {{0, "_0000"},      {42, "_0042"},     {255, "_0255"}, {9999, "_9999"},
                                               {10000, "_10000"}, {65535, "_65535"}, {-3, "_-003"}};
  for (const auto& [code, name] : cases) {
    char out[16];
    EXPECT_STREQ(FormatUnnamedGlyph(out, code), name) << code;
  }
}

TEST(Encoding, SaveAndLoadRoundTrip) {
  TempDir dir;
  ENCODING e;
  e.SetName(32, "space");
  e.SetName(65, "A");
  e.SetName(400, "Aring.alt");
  std::string path = (dir / "saved.enc");
  ASSERT_TRUE(e.Save(path.c_str(), "Saved", 42));
  std::ifstream in(path);
  std::string header;
  std::getline(in, header);
  // getline strips only the LF, so this equality also proves that the header line has no CR.
  EXPECT_EQ(header, "%%VELTRAX ENCODING: 42; Saved");
  ENCODING back;
  ASSERT_TRUE(back.Load(path.c_str()));
  EXPECT_STREQ(back.GetName(32), "space");
  EXPECT_STREQ(back.GetName(400), "Aring.alt");
  EXPECT_STREQ(back.GetName(66), "_0066");
  EXPECT_TRUE(back.Covers(e));
  // Only the saved file is in the folder: the write went through a rename.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_FALSE(e.Save("/nonexistent/folder/x.enc", "x", 1));
}

TEST(Encoding, CoversAndAssign) {
  ENCODING a, b;
  a.SetName(65, "A");
  // Covers asks whether the argument's names are all present in the object, so a table with no
  // names is covered by any other.
  EXPECT_TRUE(b.Covers(ENCODING()));
  EXPECT_FALSE(b.Covers(a));
  b.SetName(65, "A");
  b.SetName(66, "B");
  EXPECT_TRUE(b.Covers(a));
  EXPECT_FALSE(a.Covers(b));
  a.SetName(300, "x");
  EXPECT_FALSE(b.Covers(a));  // more entries than b
  ENCODING c;
  EXPECT_FALSE(c.Assign(nullptr));
  ASSERT_TRUE(c.Assign(&a));
  EXPECT_STREQ(c.GetName(300), "x");
  EXPECT_STREQ(c.GetName(0), "_0000");
  // The index is both input and output: it names the entry to skip going in, and holds the match,
  // or -1, coming out. Skipping 65 leaves no other "A".
  int i = 65;
  EXPECT_FALSE(c.FindName("A", &i));  // the excluded entry is skipped
  EXPECT_EQ(i, -1);
}

TEST_F(EncodingLibrary, ShippedEncodingsMatchFontTools) {
  ASSERT_TRUE(ENCODINGLIBRARY::Load());  // the program's data folders
  EXPECT_GE(ENCODINGLIBRARY::Find("Macintosh Roman", 4), 0);
  ASSERT_TRUE(ENCODINGLIBRARY::LoadFromFolders({DataFolder("Encoding")}));
  struct Case {
    int identifier;
    const char* module;
    const char* name;
  } cases[] = {{1, "StandardEncoding", "StandardEncoding"}, {4, "MacRoman", "MacRoman"}};
  for (const Case& c : cases) {
    std::vector<std::string> expected = FontToolsNames(c.module, c.name);
    // This must stop the test on a short list, because the loop below indexes all 256 entries.
    ASSERT_EQ(expected.size(), 256u) << c.module;
    ENCODING e;
    ASSERT_TRUE(ENCODINGLIBRARY::GetEncoding(c.identifier, e, false));
    for (int code = 0; code < 256; ++code) {
      char unnamed[16];
      // The two branches differ in type, so the result is a temporary string whose life the
      // reference extends to the end of the pass. Code 0, ".notdef" in the list, becomes "_0000".
      const std::string& want =
          expected[size_t(code)] == ".notdef" ? FormatUnnamedGlyph(unnamed, code) : expected[size_t(code)];
      EXPECT_STREQ(e.GetName(code), want.c_str()) << c.module << " code " << code;
    }
  }
  // The built-in standard encoding has the same 149 names.
  ENCODING builtIn, one;
  ASSERT_TRUE(ENCODINGLIBRARY::GetEncoding(2, builtIn, false));
  ASSERT_TRUE(ENCODINGLIBRARY::GetEncoding(1, one, false));
  // Covers works in one direction only, so equality takes both calls.
  EXPECT_TRUE(builtIn.Covers(one));
  EXPECT_TRUE(one.Covers(builtIn));
  for (int id : {3, 7, 8}) {
    ENCODING e;
    EXPECT_TRUE(ENCODINGLIBRARY::GetEncoding(id, e, false)) << id;
  }
}

TEST_F(EncodingLibrary, RecordsGroupsAndLookups) {
  TempDir dir;
  // With no group line, the group comes from the name: "Windows 1252" falls under "Windows".
  dir.Write("w.enc", "%%VELTRAX ENCODING: 20; Windows 1252\nA 65\n");
  dir.Write("g.enc", "%%VELTRAX ENCODING: 21; Mine\n%%GROUP:  Zed\nA 65\nB 66\n");
  dir.Write("n.enc", "%%VELTRAX ENCODING: 22; Loose\nA 65\n");
  // Without the colon after ENCODING the header is refused, yet the folder load as a whole still
  // succeeds.
  dir.Write("bad.enc", "%%VELTRAX ENCODING 23 Nothing\nA 65\n");
  dir.Write("other.txt", "%%VELTRAX ENCODING: 24; Wrong extension\n");
  ASSERT_TRUE(ENCODINGLIBRARY::LoadFromFolders({dir.path()}));
  EXPECT_FALSE(ENCODINGLIBRARY::AddFile((dir / "bad.enc").c_str()));
  EXPECT_FALSE(ENCODINGLIBRARY::AddFile((dir / "missing.enc").c_str()));
  EXPECT_EQ(ENCODINGLIBRARY::Records().count, 3);
  const ENCODINGRECORD* r = ENCODINGLIBRARY::Records().data;
  EXPECT_STREQ(r[0].name, "Windows 1252");  // groups first: "Windows" < "Zed"
  EXPECT_STREQ(r[0].group, "Windows");
  EXPECT_STREQ(r[1].group, "Zed");
  // Records without a group sort last, although an empty string would compare lowest.
  EXPECT_STREQ(r[2].group, "");
  // Names match regardless of case, and -1 accepts any identifier. With 20 the name still matches
  // but the record's identifier is 21, so nothing is found.
  EXPECT_EQ(ENCODINGLIBRARY::Find("mine", -1), 1);
  EXPECT_EQ(ENCODINGLIBRARY::Find("mine", 20), -1);
  // A file of the same name and identifier replaces its record.
  std::string again = dir.Write("again.enc", "%%VELTRAX ENCODING: 21; MINE\n");
  EXPECT_TRUE(ENCODINGLIBRARY::AddFile(again.c_str()));
  EXPECT_EQ(ENCODINGLIBRARY::Records().count, 3);

  ENCODING want;
  want.SetName(65, "A");
  // The file of "Loose" also has A at 65, but the record with the lower index is returned.
  EXPECT_EQ(ENCODINGLIBRARY::FindMatching(want), 0);
  ENCODING missing;
  EXPECT_FALSE(ENCODINGLIBRARY::GetEncoding(99, missing, true));
  EXPECT_STREQ(missing.GetName(65), "_0065");
  // A library record whose file has gone away does not report success.
  std::filesystem::remove((dir / "w.enc"));
  ENCODING gone;
  EXPECT_FALSE(ENCODINGLIBRARY::GetEncoding(20, gone, false));
}

TEST_F(EncodingLibrary, UnicodeValuesComeFromTheNameTable) {
  NAMETABLE table;
  ASSERT_TRUE(table.Load((DataFolder("Mapping") + "/STANDARD.NAM").c_str()));
  // The global pointer borrows a local object, so it must be reset before the test returns. An
  // ASSERT placed before that reset could return early and leave it dangling.
  NAMETABLE::global = &table;
  ENCODING e;
  ENCODINGLIBRARY::GetStandardEncoding(e);
  EXPECT_EQ(*e.unicodes.GetAt(65), 0x41);
  // Code 251 is 0xFB, so 0xDF can only have come by way of the glyph name.
  EXPECT_EQ(*e.unicodes.GetAt(251), 0xDF);  // germandbls
  EXPECT_EQ(*e.unicodes.GetAt(0), -1);      // "_0000" is no glyph name
  NAMETABLE::global = nullptr;
  // Refilling without a name table overwrites the earlier 0x41 with -1 instead of keeping it.
  e.FillUnicodes();
  EXPECT_EQ(*e.unicodes.GetAt(65), -1);
}
