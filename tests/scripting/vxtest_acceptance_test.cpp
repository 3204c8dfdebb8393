// The scripting core over a real font: a test-only module `_vxtest` stands
// in for the Font and Glyph owners (which live a layer above) and hands out
// the sequences of a font read by the program's own open procedure.
// Kerning is compared with the AFM file as fontTools reads it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "script_env.h"
#include "scripting/vx_glyph_records.h"
#include "scripting/vx_kerning.h"
#include "scripting/vx_ttinfo.h"
#include "scripting/vx_tttable.h"

namespace {

using namespace vx::script;
using vxtest::RunTable;

// Opens fonts for scripts and wraps their kerning, features and other parts as Python objects, so
// the tests can drive the sequences over real data. A script refers to a font by its index in this
// list, and the module functions look it up there before wrapping anything. Closing a font empties
// its slot without removing it, so the other numbers stay valid until TearDown clears the list.
std::vector<std::unique_ptr<FONT>>& Fonts() {
  static std::vector<std::unique_ptr<FONT>> fonts;
  return fonts;
}

// Returns null for a closed font as well as for a bad number. An argument that is no integer also
// ends here, because PyLong_AsLong returns -1 and leaves its own error pending.
FONT* FontArg(PyObject* args, int at = 0) {
  long i = PyLong_AsLong(PyTuple_GetItem(args, at));
  if (i < 0 || i >= static_cast<long>(Fonts().size()) || !Fonts()[i]) return nullptr;
  return Fonts()[i].get();
}

GLYPH* GlyphArg(FONT* f, PyObject* args) {
  const char* name = PyUnicode_AsUTF8(PyTuple_GetItem(args, 1));
  return f && name ? f->GetGlyphByName(name) : nullptr;
}

PyObject* Fail() {
  // An error already raised by the argument conversion says more than this text, so it is kept.
  if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "_vxtest: no such font or glyph");
  return nullptr;
}

// open(path) -> font number
PyObject* OpenFont(PyObject*, PyObject* args) {
  const char* path = PyUnicode_AsUTF8(PyTuple_GetItem(args, 0));
  if (!path) return nullptr;
  int code = 0;
  // As the program does: the open procedure follows the preferences scripts set.
  TheFontList().preferences = AfxGetOptions();
  FONT* f = TheFontList().ReadFontFile(path, &code, 0, 0);
  if (!f) return Fail();
  // The list takes ownership here; the number returned is the index of this new last slot.
  Fonts().emplace_back(f);
  return PyLong_FromLong(static_cast<long>(Fonts().size()) - 1);
}

PyObject* CloseFont(PyObject*, PyObject* args) {
  long i = PyLong_AsLong(PyTuple_GetItem(args, 0));
  if (i >= 0 && i < static_cast<long>(Fonts().size())) Fonts()[i].reset();
  Py_RETURN_NONE;
}

PyObject* GlyphName(PyObject*, PyObject* args) {
  FONT* f = FontArg(args);
  long g = PyLong_AsLong(PyTuple_GetItem(args, 1));
  if (!f || g < 0 || g >= f->GlyphCount()) return Fail();
  return PyUnicode_FromString(f->GetGlyph(static_cast<int>(g))->name);
}

template <class F>
PyObject* Guard(F f) {
  // A C++ exception must not travel through the interpreter's C frames, so it becomes a Python
  // error here. On success the caller receives a reference of its own, which outlives the local
  // object.
  try {
    return Py::new_reference_to(f());
  } catch (...) {
    SetErrorFromCurrentException("_vxtest");
    return nullptr;
  }
}

PyObject* Kerning(PyObject*, PyObject* args) {
  GLYPH* g = GlyphArg(FontArg(args), args);
  if (!g) return Fail();
  return Guard([&] { return VX_KerningArray::New(nullptr, g); });
}

PyObject* Components(PyObject*, PyObject* args) {
  GLYPH* g = GlyphArg(FontArg(args), args);
  if (!g) return Fail();
  return Guard([&] { return VExSeacArray::New(nullptr, ScriptHandles::Acquire(g)); });
}

PyObject* Features(PyObject*, PyObject* args) {
  FONT* f = FontArg(args);
  if (!f) return Fail();
  return Guard([&] { return VExOTFeatures::New(nullptr, ScriptHandles::Acquire(f)); });
}

PyObject* Tables(PyObject*, PyObject* args) {
  FONT* f = FontArg(args);
  if (!f) return Fail();
  return Guard([&] { return VExTTTables::New(nullptr, ScriptHandles::Acquire(f)); });
}

PyObject* Info(PyObject*, PyObject* args) {
  FONT* f = FontArg(args);
  if (!f) return Fail();
  return Guard([&] { return VX_TTInfo::NewAttached(nullptr, f); });
}

PyMethodDef kMethods[] = {
    {"open", OpenFont, METH_VARARGS, nullptr},
    {"close", CloseFont, METH_VARARGS, nullptr},
    {"glyph_name", GlyphName, METH_VARARGS, nullptr},
    {"kerning", Kerning, METH_VARARGS, nullptr},
    {"components", Components, METH_VARARGS, nullptr},
    {"features", Features, METH_VARARGS, nullptr},
    {"tables", Tables, METH_VARARGS, nullptr},
    {"ttinfo", Info, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "_vxtest", nullptr, -1, kMethods, nullptr, nullptr, nullptr, nullptr};

void InstallVxTest() {
  vxtest::EnsureScripting();
  PyObject* modules = PyImport_GetModuleDict();
  // SetUp calls this for each test, so an earlier registration is kept. Being in the module
  // dictionary is what lets a plain import find a module that has no file.
  if (PyDict_GetItemString(modules, "_vxtest")) return;
  Py::Object m(PyModule_Create(&kModule), true);
  PyDict_SetItemString(modules, "_vxtest", m.ptr());
}

class NimbusSans : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = AfxGetOptions();
    // Options set by a script land in this fixture's own object, so they cannot leak into another
    // test.
    AfxSetOptions(&options_);
    InstallVxTest();
    vxtest::Probe("import _vxtest");
  }
  void TearDown() override {
    // The script variables go first, so wrappers are released while their fonts still exist.
    vxtest::Probe("s = k = f = held = held3 = c = None");
    Fonts().clear();
    AfxSetOptions(previous_);
  }
  OPTIONS options_;
  OPTIONS* previous_ = nullptr;
};

constexpr const char* kT1 = "'/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1'";

TEST_F(NimbusSans, KerningOfAEqualsTheAfmPairs) {
  // The temporary string behind c_str() lives until the RunTable call ends. Kerning keys are glyph
  // indexes, so they are turned into names to match the AFM pairs. The check for more than 10
  // pairs keeps two empty dictionaries from passing as equal.
  RunTable({
      {(std::string("f = _vxtest.open(") + kT1 + "); k = _vxtest.kerning(f, 'A')").c_str(), "ok"},
      {"import fontTools.afmLib as afm; a = afm.AFM('/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm')", "ok"},
      {"mine = {_vxtest.glyph_name(f, p.key): p.value for p in [k[i] for i in range(len(k))]}", "ok"},
      {"theirs = {r: v for (l, r), v in a._kerning.items() if l == 'A'}", "ok"},
      {"(len(mine) > 10, mine == theirs)", "(True, True)"},
      {"(repr(k) == '<KerningArray: parent: \"A\", %d kerning pairs>' % len(theirs), k[0].parent)", "(True, None)"},
  });
}

TEST_F(NimbusSans, GeneratedFeaturesAndRenumberedElements) {
  // OTGenerate has to be set before the font is opened, because open copies the options at that
  // moment. Deleting items 1 and 2 moves item 3 to index 1, and held3 must remain that very
  // object. The removed element becomes an orphan with data of its own, so its tag outlives the
  // font.
  RunTable({
      {"options.OTGenerate = 1", "ok"},
      {(std::string("f = _vxtest.open(") + kT1 + "); s = _vxtest.features(f)").c_str(), "ok"},
      {"(s['liga'].tag, len(s) >= 3)", "('liga', True)"},
      {"s[0:2][1] is s[1]", "True"},
      {"held = s[1]; held3 = s[3]; tag3 = held3.tag; n = len(s); del s[1:3]", "ok"},
      {"(len(s) == n - 2, held3 is s[1], held3.tag == tag3, repr(held)[-7:])", "(True, True, True, 'orphan>')"},
      // The font goes: the sequence and its elements raise, the free one stays.
      {"_vxtest.close(f)", "None"},
      {"s[0]", "RuntimeError: Feature object refers to a font or glyph that no longer exists"},
      {"held3.tag", "RuntimeError: Feature object refers to a font or glyph that no longer exists"},
      {"held.tag != ''", "True"},
  });
}

}  // namespace
