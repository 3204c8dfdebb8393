// The scripting Font: construction, glyph lookup and assignment by key,
// text and number fields with their check-before-change rule, and a save
// read back by a new Font.
#include "model/font/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "base/text_utils.h"
#include "formats/native/kzd_file.h"
#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

using vxtest::Probe;
using vxtest::RunTable;

const bool kFontTypesRegistered = (vx::script::RegisterObjectTypes(), true);

TEST(FontType, LookupAndAssignmentByKey) {
  ASSERT_TRUE(kFontTypesRegistered);
  RunTable({
      {"f = Font(); (len(f), f[0], f[-1], f['A'])", "ok"},
      {"(len(f), f[0], f[-1], f['A'])", "(0, None, None, None)"},
      {"a = Glyph(); a.width = 321; a.unicode = 0x41; f['A'] = a", "ok"},
      {"(len(f), f['A'].width, f['A'].name, f[0].index, f.FindGlyph('A'), f.has_key('A'))", "(1, 321, 'A', 0, 0, 1)"},
      {"f[Uni(0x41)].name", "'A'"},
      // An existing glyph keeps its place; a negative key appends a copy.
      {"a.width = 99; f['A'] = a; f[-1] = a", "ok"},
      {"(len(f), f[0].width, f[1].width)", "(2, 99, 99)"},
      {"f[2.5]", "TypeError: CXX: type error."},
      {"f[None]", "RuntimeError: Font supports only integer, string and Uni types as a subscript"},
      {"f[0] = 5", "RuntimeError: Glyph is expected to be assigned:\n  Font[index] = value"},
      {"del f[0]", "RuntimeError: Glyph is expected to be assigned:\n  Font[index] = value"},
      // A glyph of another layer count is brought to the font's.
      {"f[0] = Glyph(4); f[0].layers_number", "ok"},
      {"f[0].layers_number", "1"},
      {"Font(5)", "RuntimeError: String or Font is expected in arg 1:\n  Font(string filename)\n Font(Font f)"},
  });
}

TEST(FontType, TextAndNumberFields) {
  RunTable({
      {"f = Font(); f.family_name = 'Family'; f.upm = 2048; f.italic_angle = -12.5; f.vendor = 'ABCDEF'", "ok"},
      {"(f.family_name, f.upm, f.italic_angle, f.vendor)", "('Family', 2048, -12.5, 'ABCD')"},
      // A wrong kind raises and keeps the text.
      {"f.family_name = 5", "TypeError: CXX: type error."},
      {"f.family_name", "'Family'"},
      {"f.family_name = None; f.family_name", "ok"},
      {"f.family_name", "None"},
      {"f.underline_position = 70000; f.underline_position", "ok"},
      {"f.underline_position", "4464"},
      {"f.upm = 1.5", "TypeError: CXX: type error."},
      {"f.nothing = 1", "RuntimeError: Class Font has no attribute nothing or it is read-only"},
      {"f.customdict = {'a': 1}; f.customdict", "ok"},
      {"f.customdict", "{'a': 1}"},
  });
}

TEST(FontType, SavedFontsReadBack) {
  TempDir dir;
  std::string path = (dir.path() / "x.d").string();
  std::filesystem::create_directory(path);
  path += "/saved.kzd";
  vxtest::SetProbeValue("path", Py::String(path).ptr());
  RunTable({
      {"f = Font(); f.family_name = 'Fam'; f.full_name = 'Fam Bold'; f.upm = 1000; g = Glyph(); g.width = 250", "ok"},
      {"g.note = 'n\\u00e9'; g.customdata = b'\\x01\\x02'; f['space'] = g", "ok"},
      {"f.Save(path)", "1"},
      {"r = Font(path); (r.family_name, r.full_name, r.upm, len(r))", "ok"},
      {"(r.family_name, r.full_name, r.upm, len(r))", "('Fam', 'Fam Bold', 1000, 1)"},
      {"(r['space'].width, r['space'].note, r['space'].customdata)", "(250, 'n\u00e9', b'\\x01\\x02')"},
      {"r", "<Font: 'Fam Bold'>"},
      // A file that cannot be read raises; Open of it changes nothing.
      {"r.Open(path + '.missing')", "0"},
      {"len(r)", "1"},
      {"f.Save('/nonexistent-folder/x.kzd')", "0"},
  });
  EXPECT_EQ(
      Probe("Font(path + '.missing')")
          .rfind("RuntimeError: Font(string filename): cannot read \"" + path + ".missing\": " + path + ".missing: ",
                 0),
      0u);
}

// Open reads every kind the program opens, not only native documents; a
// file it cannot read leaves the Font as it was, returns 0 and says why in
// a warning naming the file (so that no Save writes an empty document over
// a font), and a project is never run by it.
TEST(FontType, OpenReadsEveryKindAndSaysWhyNot) {
  TempDir dir;
  const std::string ttf = std::string(VX_FIXTURES_DIR) + "/formats/sfnt/bitmap_strikes.ttf";
  const std::string damaged = dir.Write("damaged.otf", "OTTO\0\x01\0\0");
  const std::string project = dir.Write("p.vxw", "raise SystemExit(3)\n");
  vxtest::SetProbeValue("ttf", Py::String(ttf).ptr());
  vxtest::SetProbeValue("damaged", Py::String(damaged).ptr());
  vxtest::SetProbeValue("project", Py::String(project).ptr());
  RunTable({
      {"import warnings; f = Font(); f.full_name = 'Kept'", "ok"},
      {"(f.Open(ttf), len(f) > 0, f.full_name != 'Kept')", "(1, True, True)"},
      {"f.full_name = 'Kept'; n = len(f)", "ok"},
      {"with warnings.catch_warnings(record=True) as said:\n"
       "  warnings.simplefilter('always')\n"
       "  opened = (f.Open(damaged), f.Open(project))\n"
       "texts = [str(w.message) for w in said]",
       "ok"},
      {"(opened, len(f) == n, f.full_name)", "((0, 0), True, 'Kept')"},
      {"(len(texts), texts[0].startswith('Font.Open: ' + damaged + ': The TrueType or OpenType font'), 'project' in "
       "texts[1])",
       "(2, True, True)"},
  });
}

TEST(FontType, NameAndCmapRecords) {
  RunTable({
      {"NameRecord()", "<FontName: nid=0, pid=3, eid=1, lid=1033, name=..., orphan>"},
      {"r = NameRecord((1, 1, 0, 0, 'Mac\\\\41')); (r.nid, r.pid, r.name)", "ok"},
      {"(r.nid, r.pid, r.name)", "(1, 1, 'MacA')"},
      {"(NameRecord(4, 3, 1, 1033, 'W\\\\0041x').name, NameRecord('plain').nid)", "('WAx', 0)"},
      {"NameRecord((1, 2))",
       "RuntimeError: Incorrect number of arguments in tuple:\n FontName((Nid, Pid, Eid, Lid, string Name))"},
      {"NameRecord(1, 2, 3, 4, 5)",
       "RuntimeError: Incorrect type of arguments:\n FontName(Nid, Pid, Eid, Lid, string Name)"},
      {"NameRecord(5)",
       "RuntimeError: FontName or string is expected in arg 1:\n FontName(FontName)\n FontName(string Name)"},
      {"r.nid = 70000; r.nid", "ok"},
      {"r.nid", "4464"},
      {"r.nid = 1.5", "TypeError: CXX: type error."},
      {"r.other = 1", "RuntimeError: class FontName has no attribute other"},
      {"f = Font(); f.full_name = 'F'; f.fontnames.append(r); n = f.fontnames[0]; n.name = 'changed'", "ok"},
      {"(len(f.fontnames), f.fontnames[0].name, r.name, n.parent is f, f.fontnames is f.fontnames)",
       "(1, 'changed', 'MacA', True, True)"},
      {"n", "<FontName: nid=4464, pid=1, eid=0, lid=0, name=changed..., parent: 'F'>"},
      {"del f.fontnames[0]; (n.name, n.parent, len(f.fontnames))", "ok"},
      {"(n.name, n.parent, len(f.fontnames))", "('changed', None, 0)"},
      {"c = CmapTable(3, 10, 0, 12, 0, 'x' * 100); (c.pid, c.eid, c.format, len(c.pagename))", "ok"},
      {"(c.pid, c.eid, c.format, len(c.pagename))", "(3, 10, 12, 63)"},
      {"CmapTable('x')",
       "RuntimeError: Incorrect type of arguments:\n CmapRecord((Pid, Eid, Lid, Format, Type, string PageName))"},
      {"c.type = -1; f.cmaptables.append(c); f.cmaptables[0].type", "ok"},
      {"f.cmaptables[0].type", "-1"},
  });
}

TEST(FontType, MetricsFilesRoundTrip) {
  EXPECT_EQ(vx::script::InfPathFor("/x.d/name"), "/x.d/name.inf");
  EXPECT_EQ(vx::script::InfPathFor("/x.d/name.afm"), "/x.d/name.inf");
  TempDir dir;
  std::string afm = (dir.path() / "m.afm").string();
  vxtest::SetProbeValue("afm", Py::String(afm).ptr());
  RunTable({
      {"f = Font(); f.font_name = 'Test-Regular'; f.full_name = 'Test Regular'; f.family_name = 'Test'", "ok"},
      {"g = Glyph(); g.width = 250; g.unicode = 32; f['space'] = g; f.SaveAFM(afm)", "ok"},
      {"from fontTools import afmLib; a = afmLib.AFM(afm)", "ok"},
      {"(a.FontName, a['space'][1])", "('Test-Regular', 250)"},
      {"f['space'].width = 999; r = f.OpenAFM(afm, 1); (r, f['space'].width)", "ok"},
      {"(r, f['space'].width)", "(0, 250)"},
      {"f.OpenAFM(afm + '.missing', 1)", "1"},
      // An empty file is refused and changes nothing; a master's ForceBold,
      // which no AFM file carries, stays.
      {"open(afm + '.empty', 'w').close(); f.force_bold[0] = 1; r = f.OpenAFM(afm + '.empty', 256 | 16)", "ok"},
      {"(r, f.font_name, f.full_name, f.force_bold[0])", "(1, 'Test-Regular', 'Test Regular', 1)"},
      {"(f.OpenAFM(afm, 256 | 16), f.force_bold[0])", "(0, 1)"},
      {"f.SaveAFM('/nonexistent-folder/m.afm')",
       "RuntimeError: Font.SaveAFM: cannot write \"/nonexistent-folder/m.afm\""},
      {"f.SaveAFM(5)", "RuntimeError: String is expected in arg 1:\n  Font.SaveAFM(string filename)"},
  });
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "m.inf"));
}

TEST(FontType, RefusedCustomDictionariesSurviveASave) {
  // A stored pickle that would run a command: opening and saving never
  // unpickle it, reading raises and the bytes stay.
  const char* evil = "cos\nsystem\n(S'echo owned'\ntR.";
  TempDir dir;
  std::string path = (dir.path() / "evil.kzd").string();
  std::string copy = (dir.path() / "copy.kzd").string();
  auto font = std::make_unique<FONT>(1);
  Fill(*font, {MakeGlyph("a")});
  StrAssign(&font->customDict, evil);
  font->GetGlyph(0)->SetCustomDict(evil);
  vxtest::SetProbeValue("path", Py::String(path).ptr());
  vxtest::SetProbeValue("copy", Py::String(copy).ptr());
  {
    Py::Object w(vx::script::VX_Font::NewAttached(font.get()), true);
    vxtest::SetProbeValue("src", w.ptr());
  }
  RunTable({
      {"src.Save(path)", "1"},
      {"f = Font(path); saved = f.Save(copy)", "ok"},
      {"(len(f), saved)", "(1, 1)"},
      {"f.customdict", "UnpicklingError: customdict: global 'os.system' refused"},
      {"f[0].customdict", "UnpicklingError: customdict: global 'os.system' refused"},
      {"g = Font(copy); g.customdict", "UnpicklingError: customdict: global 'os.system' refused"},
      {"g.customdict = {'safe': 1}; g.customdict", "ok"},
      {"g.customdict", "{'safe': 1}"},
  });
  auto reread = std::make_unique<FONT>(1);
  KZDREADER reader(copy.c_str());
  FONT* read = nullptr;
  FONT* companion = nullptr;
  ASSERT_TRUE(reader.ReadFont(&read, &companion));
  std::unique_ptr<FONT> kept(read);
  delete companion;
  ASSERT_NE(kept->customDict, nullptr);
  EXPECT_STREQ(kept->customDict, evil);
  EXPECT_STREQ(kept->GetGlyph(0)->customdict, evil);
}

TEST(EncodingType, RecordsKeepTheirValuesAndFilesRoundTrip) {
  TempDir dir;
  std::string path = (dir.path() / "test.enc").string();
  vxtest::SetProbeValue("epath", Py::String(path).ptr());
  RunTable({
      {"e = Encoding(); n = len(e); e.append(EncodingRecord('A', 0x1F600)); e.insert(0, EncodingRecord('B', 0x10041))",
       "ok"},
      {"(n, len(e), e[0].name, e[0].unicode, e[n + 1].name, e[n + 1].unicode)", "(256, 258, 'B', 65601, 'A', 128512)"},
      {"e.FindName('A')", "257"},
      {"r = e[257]; del e[257]; r.name", "RuntimeError: EncodingRecord element no longer exists"},
      {"len(e)", "257"},
      {"e[300]", "IndexError: Index is out of range"},
      {"e[0] = 5", "RuntimeError: EncodingRecord expected to be assigned"},
      {"e[1] = EncodingRecord('c\x01\x02'); e[1].name", "ok"},
      {"e[1].name", "'c'"},
      {"EncodingRecord(1, 2, 3)",
       "RuntimeError: Incorrect # of args to: \n EncodingRecord() \n EncodingRecord(EncodingRecord)\n "
       "EncodingRecord(String name)\n EncodingRecord(Int unicode)"},
      {"e.FillUnencoded(); saved = e.Save(epath, 'Test', 12345); l = Encoding(); loaded = l.Load(epath)", "ok"},
      {"(saved, loaded)", "(1, 1)"},
      {"(len(l), l[0].name, l[1].name, l[2].name)", "(257, 'B', 'c', '_0002')"},
      // A file that cannot be read changes nothing.
      {"l.Load(epath + '.missing')", "0"},
      {"(len(l), l[0].name)", "(257, 'B')"},
      {"f = Font(); fe = f.encoding; fe.append(EncodingRecord('Z', 90)); f.encoding[len(fe) - 1].name", "ok"},
      {"f.encoding[len(fe) - 1].name", "'Z'"},
  });
}

}  // namespace
