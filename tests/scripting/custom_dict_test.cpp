// Stored custom dictionaries: what scripts put in comes back, Python 2
// pickles load, and no pickle can name a function to run.
#include <gtest/gtest.h>

#include <filesystem>

#include "script_env.h"
#include "scripting/vx_pickle.h"

namespace {

using vx::script::DumpCustomDict;
using vx::script::LoadCustomDict;

Py::Object Eval(const char* expr) {
  Py::Object v(PyRun_String(expr, Py_eval_input, PyEval_GetBuiltins(), PyEval_GetBuiltins()), true);
  EXPECT_TRUE(v.ptr()) << expr;
  return v;
}

std::string Repr(const Py::Object& o) {
  Py::Object r(PyObject_Repr(o.ptr()), true);
  return PyUnicode_AsUTF8(r.ptr());
}

// The error text of a refused load; "" when it loaded.
std::string Refusal(const std::string& stored) {
  try {
    LoadCustomDict(stored);
    return "";
  } catch (Py::BaseException&) {
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    PyErr_NormalizeException(&t, &v, &tb);
    std::string text = std::string(reinterpret_cast<PyTypeObject*>(t)->tp_name) + ": ";
    Py::Object s(PyObject_Str(v), true);
    text += PyUnicode_AsUTF8(s.ptr());
    Py_XDECREF(t);
    Py_XDECREF(v);
    Py_XDECREF(tb);
    return text;
  }
}

TEST(CustomDict, RoundTripOfScriptValues) {
  vxtest::EnsureScripting();
  const char* dicts[] = {
      "{}",
      "{'a': [1, 2.5, (3, None)], 'b': {'c': True}}",
      "{'bytes': b'\\x00\\xff\\x80', 'ba': bytearray(b'xy')}",
      "{'s': {1, 2}, 'f': frozenset({'x'})}",
      "{'text': 'Grüße, 𝕏', 'big': 2**70, 'neg': -1.5e300}",
  };
  for (const char* d : dicts) {
    Py::Object dict = Eval(d);
    std::string stored = DumpCustomDict(dict);
    EXPECT_EQ(stored.find('\0'), std::string::npos) << d;
    EXPECT_EQ(Repr(LoadCustomDict(stored)), Repr(dict)) << d;
  }
  EXPECT_EQ(Repr(LoadCustomDict("")), "{}");
}

TEST(CustomDict, PythonTwoPickleLoads) {
  vxtest::EnsureScripting();
  // cPickle.dumps({'name': 'caf\xe9', 'n': 5, 'l': [1L, 2.5], 's': set([1])}, 0)
  // from Python 2, with a Latin-1 byte in a str.
  std::string stored =
      "(dp0\nS'name'\np1\nS'caf\xe9'\np2\nsS'n'\np3\nI5\nsS'l'\np4\n(lp5\nL1L\naF2.5\nasS's'\np6\n"
      "c__builtin__\nset\np7\n((lp8\nI1\natp9\nRp10\ns.";
  Py::Object d = LoadCustomDict(stored);
  EXPECT_EQ(Repr(d), "{'name': 'caf\\udce9', 'n': 5, 'l': [1, 2.5], 's': {1}}");
}

TEST(CustomDict, GlobalsAreRefusedAndNothingRuns) {
  vxtest::EnsureScripting();
  struct Row {
    std::string stored;
    const char* refusal;
  } rows[] = {
      {"cos\nsystem\n(S'touch /tmp/vx-pwned'\ntR.", "UnpicklingError: customdict: global 'os.system' refused"},
      {"(S'touch /tmp/vx-pwned'\nios\nsystem\n.", "UnpicklingError: customdict: global 'os.system' refused"},
      // EXT1 0x01 with os.system registered in copyreg's extension table.
      {"\x82\x01.", "ValueError: unregistered extension code 1"},
      {"c_codecs\nencode\n(S'uryyb'\nS'rot13'\ntR.", "UnpicklingError: customdict: codec 'rot13' refused"},
      {"(lp0\nI1\na.", "UnpicklingError: customdict: a dict is expected, not 'list'"},
      {"(dp0\nS'x'\nP1\ns.",
       "UnpicklingError: A load persistent id instruction was encountered,\n"
       "but no persistent_load function was specified."},
  };
  for (const Row& row : rows) EXPECT_EQ(Refusal(row.stored), row.refusal);
  // With os.system registered as extension 1, EXT still reaches find_class.
  EXPECT_EQ(vxtest::Probe("import copyreg; copyreg.add_extension('os', 'system', 1)"), "ok");
  EXPECT_EQ(Refusal("\x82\x01."), "UnpicklingError: customdict: global 'os.system' refused");
  EXPECT_EQ(vxtest::Probe("copyreg.remove_extension('os', 'system', 1)"), "None");
  EXPECT_FALSE(std::filesystem::exists("/tmp/vx-pwned"));
}

}  // namespace
