// A Font over a real Type 1 font: a test-only module `_vxtest` opens
// NimbusSans-Regular through the program's open procedure and hands out the
// font as an attached Font. Names, drawing and metrics are compared with
// the model, fontTools.t1Lib and fontTools.afmLib; every writable
// attribute survives a save; held wrappers raise once the font is closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/encoding/name_data.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Probe;
using vxtest::RunTable;

std::vector<std::unique_ptr<FONT>>& OpenedFonts() {
  static std::vector<std::unique_ptr<FONT>> fonts;
  return fonts;
}

// open(path) -> an attached Font over the font read
PyObject* OpenAttachedFont(PyObject*, PyObject* args) {
  const char* path = PyUnicode_AsUTF8(PyTuple_GetItem(args, 0));
  if (!path) return nullptr;
  int code = 0;
  FONT* f = TheFontList().ReadFontFile(path, &code, 0, 0);
  if (!f) {
    PyErr_SetString(PyExc_ValueError, "_vxtest: the font cannot be read");
    return nullptr;
  }
  OpenedFonts().emplace_back(f);
  return vx::script::VX_Font::NewAttached(f);
}

// close(font): the font is destroyed as closing its window would.
PyObject* CloseAttachedFont(PyObject*, PyObject* args) {
  vx::script::VX_Font* w = vx::script::VX_Font::Cast(PyTuple_GetItem(args, 0));
  if (!w) {
    PyErr_SetString(PyExc_ValueError, "_vxtest: not a Font");
    return nullptr;
  }
  FONT* f = &w->Font();
  for (auto& kept : OpenedFonts())
    if (kept.get() == f) kept.reset();
  Py_RETURN_NONE;
}

PyMethodDef kAttachedMethods[] = {
    {"open", OpenAttachedFont, METH_VARARGS, nullptr},
    {"close", CloseAttachedFont, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
PyModuleDef kAttachedModule = {
    PyModuleDef_HEAD_INIT, "_vxtest", nullptr, -1, kAttachedMethods, nullptr, nullptr, nullptr, nullptr};

const bool kNimbusTypesRegistered = (vx::script::RegisterObjectTypes(), true);

constexpr const char* kNimbusT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr const char* kNimbusAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

class NimbusFont : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNimbusTypesRegistered);
    previous_ = AfxGetOptions();
    AfxSetOptions(&options_);
    LoadGlyphNameData(nullptr);
    vxtest::EnsureScripting();
    PyObject* modules = PyImport_GetModuleDict();
    if (!PyDict_GetItemString(modules, "_vxtest")) {
      Py::Object m(PyModule_Create(&kAttachedModule), true);
      PyDict_SetItemString(modules, "_vxtest", m.ptr());
    }
    vxtest::SetProbeValue("t1path", Py::String(kNimbusT1).ptr());
    vxtest::SetProbeValue("afmpath", Py::String(kNimbusAfm).ptr());
    ASSERT_EQ(Probe("import _vxtest; f = _vxtest.open(t1path)"), "ok");
    font_ = OpenedFonts().back().get();
  }
  void TearDown() override {
    Probe("f = r = g = n = h = a = w = held = byindex = inseq = t1 = afm = mine = pen = theirs = fg = None");
    OpenedFonts().clear();
    AfxSetOptions(previous_);
  }
  OPTIONS options_;
  OPTIONS* previous_ = nullptr;
  FONT* font_ = nullptr;
};

TEST_F(NimbusFont, NamesDrawingAndMetricsMatchTheModelAndFontTools) {
  std::string modelNames = "[";
  for (int i = 0; i < font_->GlyphCount(); ++i)
    modelNames += std::string(i ? ", " : "") + "'" + font_->GetGlyph(i)->name + "'";
  modelNames += "]";
  RunTable({
      {"names = [g.name for g in f.glyphs]", "ok"},
      {"len(names) > 300", "True"},
      {("names == " + modelNames).c_str(), "True"},
      {"from fontTools.t1Lib import T1Font; t1 = T1Font(t1path); t1.parse(); t1names = set(t1['CharStrings'].keys())",
       "ok"},
      {"set(names) == t1names", "True"},
      {"(f['A'].unicode, f[Uni(0x41)].name, f.has_key('A'))", "(65, 'A', 1)"},
      // The drawing of "o": the same contours through the same points as
      // t1Lib draws them, closed and with integer coordinates.
      {R"(from fontTools.pens.recordingPen import RecordingPen
class Contours:
    def __init__(self): self.all = []
    def Start(self): pass
    def Finish(self): pass
    def StartPath(self, n): self.all.append([(n.x, n.y)])
    def LineTo(self, n): self.all[-1].append((n.x, n.y))
    def CurveTo(self, n):
        p = n.Layer(0)
        self.all[-1] += [(p[1].x, p[1].y), (p[2].x, p[2].y), (p[0].x, p[0].y)]
    def SplineTo(self, n): pass
    def ClosePath(self): pass
mine = Contours(); f['o'].Iterate(mine)
pen = RecordingPen(); t1.getGlyphSet()['o'].draw(pen)
theirs = []
for op, pts in pen.value:
    if op == 'moveTo': theirs.append(list(pts))
    elif op in ('lineTo', 'curveTo'): theirs[-1] += list(pts)
def shape(c):
    pts = [(round(x), round(y)) for x, y in c]
    if len(pts) > 1 and pts[0] == pts[-1]: pts = pts[:-1]
    return sorted(pts))",
       "ok"},
      {"(len(mine.all), sorted(map(shape, mine.all)) == sorted(map(shape, theirs)))", "(2, True)"},
      {"import fontTools.afmLib as afmLib; afm = afmLib.AFM(afmpath)", "ok"},
      {"(f.font_name, f.family_name, f.full_name, f.weight) == (afm.FontName, afm.FamilyName, afm.FullName, "
       "afm.Weight)",
       "True"},
      {"(f.italic_angle, f.underline_position, f.underline_thickness) == (float(afm.ItalicAngle), "
       "afm.UnderlinePosition, afm.UnderlineThickness)",
       "True"},
      {"(f.cap_height[0], f.x_height[0]) == (afm.CapHeight, afm.XHeight)", "True"},
      // URW's AFM says "Ascender 0" and "Descender 0": those lines are
      // measured from the glyphs (tops of b, d, l, k; bottoms of p, q).
      {"(afm.Ascender, afm.Descender, f.ascender[0], f.descender[0])", "(0, 0, 729, -218)"},
      {"all(f[n].width == afm._chars[n][1] for n in afm._chars if f.has_key(n))", "True"},
  });
  // Every text and number attribute reads the model's field.
  const FONTINFOBLOCK& info = font_->info;
  struct TextCase {
    const char* attribute;
    const char* value;
  };
  for (TextCase c : {TextCase{"font_name", info.font_name}, TextCase{"family_name", info.family_name},
                     TextCase{"full_name", info.full_name}, TextCase{"weight", info.weight},
                     TextCase{"version", info.version}, TextCase{"notice", info.notice},
                     TextCase{"copyright", info.copyright}, TextCase{"style_name", info.style_name}}) {
    vxtest::SetProbeValue("want", c.value ? Py::String(c.value).ptr() : Py_None);
    EXPECT_EQ(Probe(std::string("f.") + c.attribute + " == want"), "True") << c.attribute;
  }
  struct NumberCase {
    const char* attribute;
    long value;
  };
  for (NumberCase c :
       {NumberCase{"upm", info.upm}, NumberCase{"unique_id", info.unique_id},
        NumberCase{"weight_code", info.weight_code}, NumberCase{"is_fixed_pitch", long(info.is_fixed_pitch)},
        NumberCase{"blue_values_num", info.blue_values_num}, NumberCase{"stem_snap_h_num", info.stem_snap_h_num},
        NumberCase{"blue_shift[0]", font_->masters.masters[0].blue_shift},
        NumberCase{"blue_values[0][1]", font_->masters.masters[0].blue_values[1]}})
    EXPECT_EQ(Probe(std::string("f.") + c.attribute), std::to_string(c.value)) << c.attribute;
}

TEST_F(NimbusFont, WritableAttributesSurviveASave) {
  TempDir dir;
  vxtest::SetProbeValue("saved", Py::String((dir.path() / "nimbus.kzd").string()).ptr());
  // Each attribute with a value other than the font's.
  const std::vector<std::pair<std::string, std::string>> writes = {
      {"family_name", "'Fam X'"},
      {"style_name", "'Oblique'"},
      {"full_name", "'Fam X Oblique'"},
      {"font_name", "'FamX-Oblique'"},
      {"menu_name", "'FamX'"},
      {"weight", "'Bold'"},
      {"width", "'Condensed'"},
      {"copyright", "'(c) x'"},
      {"notice", "'note'"},
      {"trademark", "'tm'"},
      {"designer", "'d'"},
      {"designer_url", "'http://d'"},
      {"vendor_url", "'http://v'"},
      {"license", "'lic'"},
      {"license_url", "'http://l'"},
      {"version", "'002.000'"},
      {"tt_version", "'Version 2'"},
      {"tt_u_id", "'uid'"},
      {"pref_family_name", "'PF'"},
      {"pref_style_name", "'PS'"},
      {"mac_compatible", "'mc'"},
      {"apple_name", "'an'"},
      {"source", "'src'"},
      {"default_character", "'space'"},
      {"vendor", "'ABCD'"},
      {"upm", "2048"},
      {"unique_id", "4242"},
      {"weight_code", "700"},
      {"font_style", "32"},
      {"year", "2024"},
      {"version_major", "2"},
      {"version_minor", "5"},
      {"is_fixed_pitch", "1"},
      {"underline_position", "-120"},
      {"underline_thickness", "60"},
      {"italic_angle", "-11.5"},
      {"slant_angle", "3.5"},
      {"fond_id", "300"},
      {"ms_charset", "2"},
      {"ms_id", "3"},
      {"vpid", "17"},
      {"pcl_id", "9"},
      {"pcl_chars_set", "'PC'"},
      {"measurement", "450"},
      {"blue_values_num", "6"},
      {"other_blues_num", "2"},
      {"family_blues_num", "4"},
      {"family_other_blues_num", "2"},
      {"stem_snap_h_num", "3"},
      {"stem_snap_v_num", "3"},
      {"xuid_num", "2"},
      {"codepages", "[0, 1, 29]"},
      {"unicoderanges", "[0, 1, 2, 91]"},
      {"classes", "['_A: A Aacute', 'o: o oacute']"},
      {"ot_classes", "'@x = [A B];\\n'"},
      {"customdata", "b'data'"},
      {"customdict", "{'k': [1, 2]}"},
  };
  // Values set through the views.
  const std::vector<std::pair<std::string, std::string>> views = {
      {"ascender[0]", "777"},
      {"descender[0]", "-233"},
      {"cap_height[0]", "701"},
      {"x_height[0]", "501"},
      {"default_width[0]", "612"},
      {"force_bold[0]", "1"},
      {"blue_fuzz[0]", "2"},
      {"blue_shift[0]", "9"},
      {"blue_scale[0]", "0.05"},
      {"panose[3]", "7"},
      {"xuid[1]", "99"},
      {"blue_values[0][5]", "733"},
      {"stem_snap_h[0][2]", "101"},
      {"stem_snap_v[0][2]", "102"},
      {"other_blues[0][1]", "-250"},
      {"family_blues[0][3]", "710"},
      {"family_other_blues[0][1]", "-245"},
  };
  for (const auto& [name, value] : writes) ASSERT_EQ(Probe("f." + name + " = " + value), "ok") << name;
  for (const auto& [name, value] : views) ASSERT_EQ(Probe("f." + name + " = " + value), "ok") << name;
  ASSERT_EQ(Probe("h = f.hguides; h.append(Guide(333, 0)); f.collection.append(5)"), "ok");
  ASSERT_EQ(Probe("f.Save(saved)"), "1");
  ASSERT_EQ(Probe("r = Font(saved)"), "ok");
  ASSERT_EQ(Probe("len(r) == len(f)"), "True");
  // The VP identifier is written as "vpid" and read as "vp_id".
  for (const auto& [name, value] : writes)
    EXPECT_EQ(Probe("r." + (name == "vpid" ? std::string("vp_id") : name) + " == " + value), "True") << name;
  for (const auto& [name, value] : views) EXPECT_EQ(Probe("r." + name + " == " + value), "True") << name;
  EXPECT_EQ(Probe("(r.hguides[0].position, list(r.collection))"), "(333, [5])");
}

TEST_F(NimbusFont, HeldWrappersRaiseOnceTheFontIsClosed) {
  RunTable({
      {"g = f['A']; n = g[0]; h = g.hhints[0] if len(g.hhints) else g.vhints[0]", "ok"},
      {"g.anchors.append(Anchor('top', 300, 720)); a = g.anchors[0]; w = f.cap_height", "ok"},
      {"f.hguides.append(Guide(250)); fg = f.hguides[0]", "ok"},
      {"(a.name, w[0])", "('top', 729)"},
      // A removed glyph: the sequence element becomes a free copy, the
      // wrapper found by index raises.
      {"first = f.glyphs[0].name; inseq = f.glyphs[0]; byindex = f[0]; del f.glyphs[0]", "ok"},
      {"(inseq.name == first, inseq.parent, f.glyphs[0].name != first)", "(True, None, True)"},
      {"byindex.name", "RuntimeError: Glyph object refers to a font or glyph that no longer exists"},
      {"_vxtest.close(f)", "None"},
      {"g.name", "RuntimeError: Glyph object refers to a font or glyph that no longer exists"},
      {"n.x", "RuntimeError: Node object refers to a font or glyph that no longer exists"},
      {"h.position", "RuntimeError: Hint object refers to a font or glyph that no longer exists"},
      {"a.name", "RuntimeError: Anchor object refers to a font or glyph that no longer exists"},
      {"len(f)", "RuntimeError: Font object refers to a font or glyph that no longer exists"},
      {"fg.position", "RuntimeError: Guide object refers to a font or glyph that no longer exists"},
      {"w[0]", "RuntimeError: Font object refers to a font or glyph that no longer exists"},
      {"inseq.name == first", "True"},
  });
}

}  // namespace
