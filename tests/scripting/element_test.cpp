// TrueTypeTable, free and as an element of a font: construction forms,
// bytes in and out, copying at most what a value holds, and an element
// that outlives its record or its font.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "platform/mac_types.h"
#include "script_env.h"
#include "scripting/vx_tttable.h"
#include "support/system_fonts.h"

namespace {

using vxtest::RunTable;
using vxtest::Snippet;

TEST(TrueTypeTableType, FreeTables) {
  RunTable({
      {"TrueTypeTable()", "<TTTable: tag=, orphan>"},
      {"(TrueTypeTable().value, TrueTypeTable().parent)", "(None, None)"},
      {"TrueTypeTable('LONGER').tag", "'LONG'"},
      {"TrueTypeTable('TEST', b'ab\\x00cd').value", "b'ab'"},
      {"TrueTypeTable('TEST', b'ab\\x00cd', 5).value", "b'ab\\x00cd'"},
      {"TrueTypeTable('TEST', bytearray(b'xyz'), -1).value", "b'xyz'"},
      {"TrueTypeTable('TEST', b'xyz', 0).value", "None"},
      // A length beyond the value reads only the value's own bytes.
      {"TrueTypeTable('TEST', b'xyz', 1000).value", "b'xyz'"},
      {"t = TrueTypeTable('cvt ', b'\\x01\\x02', 2); c = TrueTypeTable(t); c.value = b'\\xff'; (t.value, c.value, "
       "c.tag)",
       "ok"},
      {"(t.value, c.value, c.tag)", "(b'\\x01\\x02', b'\\xff', 'cvt ')"},
      {"t.value = b''; t.value", "ok"},
      {"t.value", "None"},
      {"t.value = 5; t.tag = None; (t.value, t.tag)", "ok"},
      {"(t.value, t.tag)", "(None, 'cvt ')"},
      {"t.tag = 0x44434241; t.tag", "ok"},
      {"t.tag", "'ABCD'"},
      {"t.parent = None", "RuntimeError: Attempt to write read only attribute \"parent\" of class TTTable"},
      {"t.other = 1", "RuntimeError: class TTTable has no attribute other"},
      {"TrueTypeTable(5)",
       "RuntimeError: TTTable or String is expected in arg 1:\n TTTable(TTTable)\n TTTable(String Tag)"},
      {"TrueTypeTable('TEST', 'text')",
       "RuntimeError: Both arguments must be strings:\n TTTable(String Tag, String Value)"},
      {"TrueTypeTable(1, 2, 3, 4)",
       "RuntimeError: Incorrect # of args to: \n TTTable()\n TTTable(TTTable)\n TTTable(String Tag)\n TTTable(String "
       "Tag, "
       "String Value)"},
      {"TrueTypeTable.__doc__", "'TrueTypeTable'"},
      {"TrueTypeTable().__doc__.splitlines()[1]", "'  TrueTypeTable - class to represent custom OpenType table'"},
  });
}

TEST(TrueTypeTableType, ElementOutlivingItsRecordAndFont) {
  vxtest::EnsureScripting();
  auto font = std::make_unique<FONT>();
  auto* record = new TT_CUSTOM_TABLE;
  record->tag = vx::script::TagFromText("TEST");
  const uint8_t bytes[] = {1, 2, 3};
  record->SetData(bytes, 3);
  font->storedTables.Append(&record, 1);

  Py::Object tables = vx::script::VExTTTables::New(nullptr, ScriptHandles::Acquire(font.get()));
  vxtest::SetProbeValue("tables", tables.ptr());
  vxtest::Probe("e = tables[0]; tables = None");
  RunTable({
      {"(e.tag, e.value)", "('TEST', b'\\x01\\x02\\x03')"},
      {"e.value = b'\\x09'; c = TrueTypeTable(e)", "ok"},
  });
  EXPECT_EQ(record->length, 1u);
  EXPECT_EQ(record->data[0], 9);
  EXPECT_NE(vxtest::Probe("e").find("<TTTable: tag=TEST, parent: '"), std::string::npos);

  // The font's list loses the record: the element says so.
  font->storedTables.count = 0;
  EXPECT_EQ(vxtest::Probe("e.value"), "RuntimeError: TrueTypeTable element no longer exists");
  font->storedTables.count = 1;
  // The font is closed: every use raises, the text still shows, the free
  // copy keeps its bytes. (The font frees its records.)
  font.reset();
  RunTable({
      {"e.value", "RuntimeError: TrueTypeTable object refers to a font or glyph that no longer exists"},
      {"e.tag = 'ABCD'", "RuntimeError: TrueTypeTable object refers to a font or glyph that no longer exists"},
      {"e", "<TTTable: refers to a font that no longer exists>"},
      {"c.value", "b'\\t'"},
  });
}

// The tables a real font keeps are named as the font file names them.
TEST(TrueTypeTableType, AReadFontsTablesHaveTheirFilesTags) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  vxtest::EnsureScripting();
  int code = 0;
  std::unique_ptr<FONT> font(TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0));
  ASSERT_NE(font, nullptr) << code;
  Py::Object tables = vx::script::VExTTTables::New(nullptr, ScriptHandles::Acquire(font.get()));
  vxtest::SetProbeValue("tables", tables.ptr());
  const std::string tags = vxtest::Probe("sorted(t.tag for t in tables)");
  for (const char* tag : {"'GPOS'", "'GSUB'"}) EXPECT_NE(tags.find(tag), std::string::npos) << tags;
  // A tag written by a script reaches the font as the file's tag.
  vxtest::Probe("tables[0].tag = 'TEST'");
  EXPECT_EQ(font->storedTables.data[0]->FileTag(), FourCC("TEST"));
  vxtest::SetProbeValue("tables", Py_None);
}

}  // namespace
