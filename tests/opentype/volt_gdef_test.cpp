// GDEF tables checked by fontTools' own reader, and VOLT project text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "opentype/gdef_table.h"
#include "opentype/volt_project.h"
#include "ot_test_util.h"
#include "platform/byte_order.h"
#include "support/temp_dir.h"

using namespace ottest;

namespace {

// fontTools' reading of a GDEF block for a font of `glyphs` glyphs named g0..
std::string DecodeGdef(const uint8_t* bytes, uint32_t size, size_t glyphs) {
  // The directory has to outlive the Python run, which reads the file from it.
  TempDir dir;
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before Python opens the file.
  std::ofstream(dir.path() / "gdef.bin", std::ios::binary).write(reinterpret_cast<const char*>(bytes), size);
  int code = 0;
  std::string out = RunPython(
      "import sys\n"
      "from fontTools.ttLib import TTFont, newTable\n"
      "f = TTFont()\n"
      "f.setGlyphOrder(['g%d' % i for i in range(int(sys.argv[2]))])\n"
      "t = newTable('GDEF')\n"
      "t.decompile(open(sys.argv[1], 'rb').read(), f)\n"
      "g = t.table\n"
      "if g.GlyphClassDef: print('classes', sorted(g.GlyphClassDef.classDefs.items(), key=lambda x: int(x[0][1:])))\n"
      "if g.LigCaretList:\n"
      "    for name, lig in zip(g.LigCaretList.Coverage.glyphs, g.LigCaretList.LigGlyph):\n"
      "        print('carets', name, [c.Coordinate for c in lig.CaretValue])\n",
      {(dir.path() / "gdef.bin").string(), std::to_string(glyphs)}, &code);
  // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(code, 0);
  return out;
}

TEST(GdefTable, ClassRangesAndCaretsReadBackByFontTools) {
  std::vector<GDEF_GLYPH> glyphs(12);
  // Five neighbours of one class should be stored as a single range, 5 to 9.
  for (int g = 5; g <= 9; ++g) glyphs[size_t(g)] = {true, 3, {}};
  glyphs[10] = {true, 1, {}};
  glyphs[3] = {true, 2, {200, 400}};
  glyphs[4] = {false, 2, {}};  // no OpenType data: no class
  uint32_t size = 0;
  auto block = BuildGDEFTable(size, &glyphs, GDEF_PART_CLASSES | GDEF_PART_CARETS);
  ASSERT_TRUE(block);
  // 12 bytes of header, 4 of class definition header and three 6-byte ranges (3, 5 to 9, 10). The
  // caret list adds 8 fixed bytes and 6 for the ligature and for each of its two carets, 60 in
  // total.
  EXPECT_EQ(size, 12u + 4 + 6 * 3 + 8 + 6 * (1 + 2));
  EXPECT_EQ(vx::GetU16BE(block.get() + 4), 12);
  // The class definition starts at 12, right after the header; its format and range count take 4
  // bytes before the first range.
  EXPECT_EQ(vx::GetU16BE(block.get() + 12 + 4), 3);  // first range starts at glyph 3
  EXPECT_EQ(DecodeGdef(block.get(), size, glyphs.size()),
            "classes [('g3', 2), ('g5', 3), ('g6', 3), ('g7', 3), ('g8', 3), ('g9', 3), ('g10', 1)]\n"
            "carets g3 [200, 400]\n");

  // Only the carets: the list starts right after the header.
  auto carets = BuildGDEFTable(size, &glyphs, GDEF_PART_CARETS);
  ASSERT_TRUE(carets);
  // An offset of 0 marks the class definition as absent.
  EXPECT_EQ(vx::GetU16BE(carets.get() + 4), 0);
  EXPECT_EQ(vx::GetU16BE(carets.get() + 8), 12);
  EXPECT_EQ(DecodeGdef(carets.get(), size, glyphs.size()), "carets g3 [200, 400]\n");

  // Nothing to write, nothing selected, no glyphs.
  std::vector<GDEF_GLYPH> plain(3);
  // These glyphs have neither classes nor carets, so both parts are empty: no block is returned,
  // and size is reset to 0 from the previous call.
  EXPECT_FALSE(BuildGDEFTable(size, &plain, GDEF_PART_CLASSES | GDEF_PART_CARETS));
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(BuildGDEFTable(size, &glyphs, 0));
  EXPECT_FALSE(BuildGDEFTable(size, static_cast<const std::vector<GDEF_GLYPH>*>(nullptr), GDEF_PART_CLASSES));
}

TEST(VoltProject, GlyphsGroupsScriptsAndLookups) {
  if (!std::filesystem::exists(kUrwBookman)) GTEST_SKIP();
  FontGlyphs font(kUrwBookman);
  OT_DATA data;
  std::vector<uint8_t> gpos, gsub;
  ASSERT_EQ(ReadLayout(data, kUrwBookman, &font, gpos, gsub), 0);
  std::vector<VOLT_GLYPH> glyphs(font.Count());
  for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i].name = font.GlyphName(uint16_t(i));
  // Only the first code, 0x41 = 65, appears in the line expected below. Class 2 is written as
  // LIGATURE, and two carets divide the glyph into three components.
  glyphs[1].unicodes = {0x41, 0xC0};
  glyphs[1].hasData = true;
  glyphs[1].glyphClass = 2;
  glyphs[1].caretCount = 2;
  // "Caps" and "caps" differ only in case, so the second is expected as "caps001". The empty
  // member name is left out of its group, and the class without members isn't written.
  std::vector<VOLT_CLASS> classes = {{"Caps", {"A", "B"}}, {"caps", {"C", ""}}, {"empty", {}}};
  std::ostringstream out;
  WriteVoltProject(data, out, glyphs, classes);
  const std::string text = out.str();
  // Checked first, since the searches below all spell out their line ends as CR.
  EXPECT_EQ(text.find('\n'), std::string::npos);  // CR alone ends every line
  EXPECT_EQ(text[0], '\r');
  std::string second = "DEF_GLYPH \"" + glyphs[1].name + "\" ID 1 UNICODE 65 TYPE LIGATURE COMPONENTS 3 END_GLYPH\r";
  EXPECT_NE(text.find(second), std::string::npos);
  EXPECT_NE(text.find("DEF_GROUP \"Caps\"\r ENUM GLYPH \"A\" GLYPH \"B\" END_ENUM\rEND_GROUP\r"), std::string::npos);
  EXPECT_NE(text.find("DEF_GROUP \"caps001\"\r ENUM GLYPH \"C\" END_ENUM\rEND_GROUP\r"), std::string::npos);
  EXPECT_EQ(text.find("\"empty\""), std::string::npos);
  EXPECT_NE(text.find("DEF_SCRIPT NAME \"latn\" TAG \"latn\"\r\rDEF_LANGSYS NAME \"Default\" TAG \"dflt\"\r\r"),
            std::string::npos);
  // The contextual rules of "ordn" (digit classes) become groups that the
  // lookups' contexts refer to.
  EXPECT_NE(text.find("DEF_GROUP \"cntx000\"\r ENUM GLYPH"), std::string::npos);
  EXPECT_NE(text.find(" LEFT GROUP \"cntx000\""), std::string::npos);
  // The ligature substitution lists its components on the SUB line and the result on the WITH
  // line.
  EXPECT_NE(text.find("\rSUB GLYPH \"f\" GLYPH \"i\"\rWITH GLYPH \"fi\"\rEND_SUB\r"), std::string::npos);
  const std::string tail = "CMAP_FORMAT 1 0 0\rCMAP_FORMAT 3 1 4 END\r";
  // Compared with the end of the text rather than searched for, so nothing may follow END and its
  // CR.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // GPOS lookups never appear.
  for (auto& l : data.lookups)
    if (l->tableKind == OT_KIND_GPOS) {
      EXPECT_EQ(text.find(std::string("DEF_LOOKUP \"") + TagToString(l->tag)), std::string::npos);
    }
}

}  // namespace
