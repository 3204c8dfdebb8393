/*
 * Compiles a small Python helper module from embedded text, keeps one reference to it and sends
 * custom dictionaries through its `dumps` and `loads`. InstallVxPickle has to run before the first
 * dump or the first load of a non-empty text, and ReleaseVxPickle ends that period. A null result
 * from a Python call means an exception is pending, and each such call is followed by ThrowPending
 * before its result is used.
 */
#include "scripting/vx_pickle.h"

#include <optional>

namespace vx::script {
namespace {

// The module's text. GLOBAL, INST and EXT opcodes all reach find_class, and
// PERSID is refused by pickle's own default, so the override below is the
// one gate. `fix_imports` maps Python 2 names only after an overridden
// find_class, hence both spellings of the builtins module.
constexpr const char* kSource = R"PY(
import pickle, io, codecs

_ALLOWED = {
    ('builtins', 'set'): set,
    ('builtins', 'frozenset'): frozenset,
    ('builtins', 'bytearray'): bytearray,
    ('__builtin__', 'set'): set,
    ('__builtin__', 'frozenset'): frozenset,
    ('__builtin__', 'bytearray'): bytearray,
}

def _latin1_encode(text, encoding='utf-8', errors='strict'):
    # Python 3 pickles bytes as _codecs.encode(text, 'latin1'), even at
    # protocol 0; no other codec may be named.
    if encoding not in ('latin1', 'latin-1', 'iso-8859-1', 'l1'):
        raise pickle.UnpicklingError("customdict: codec '%s' refused" % (encoding,))
    if not isinstance(text, str):
        raise pickle.UnpicklingError("customdict: bad bytes value")
    return codecs.latin_1_encode(text, errors)[0]

class _Unpickler(pickle.Unpickler):
    def find_class(self, module, name):
        if module == '_codecs' and name == 'encode':
            return _latin1_encode
        try:
            return _ALLOWED[(module, name)]
        except KeyError:
            raise pickle.UnpicklingError("customdict: global '%s.%s' refused" % (module, name)) from None

def loads(data):
    u = _Unpickler(io.BytesIO(data), encoding='utf-8', errors='surrogateescape')
    d = u.load()
    if not isinstance(d, dict):
        raise pickle.UnpicklingError("customdict: a dict is expected, not '%s'" % (type(d).__name__,))
    return d

def dumps(d):
    return pickle.dumps(d, 0)
)PY";

// Empty before a successful install and after a release. The optional lets the reference be
// dropped at a chosen moment, while static destruction could come after the interpreter has
// stopped.
std::optional<Py::Object> g_module;

Py::Object Module() {
  if (!g_module) ThrowRuntime("customdict: the pickle helper is not installed");
  return *g_module;
}

}  // namespace

const char* VxPickleSource() { return kSource; }

void InstallVxPickle() {
  Py::Object code(Py_CompileString(kSource, "<_vxpickle>", Py_file_input), true);
  if (!code.ptr()) ThrowPending();
  // Running the code also enters the module in sys.modules. g_module is set only after both steps
  // succeeded, so a failed install leaves it as it was.
  Py::Object module(PyImport_ExecCodeModule("_vxpickle", code.ptr()), true);
  if (!module.ptr()) ThrowPending();
  g_module.emplace(module);
}

void ReleaseVxPickle() { g_module.reset(); }

std::string DumpCustomDict(const Py::Object& dict) {
  Py::Object r(PyObject_CallMethod(Module().ptr(), "dumps", "O", dict.ptr()), true);
  if (!r.ptr()) ThrowPending();
  // The PyBytes macros below do no type check of their own, so this test must come first.
  if (!PyBytes_Check(r.ptr())) ThrowType(kCxxTypeError);
  return std::string(PyBytes_AS_STRING(r.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(r.ptr())));
}

Py::Object LoadCustomDict(const std::string& stored) {
  // Answered before Module() is asked, so an empty text loads even when the helper is not
  // installed; pickle itself would raise on empty input.
  if (stored.empty()) return Py::Object(PyDict_New(), true);
  Py::Object data(PyBytes_FromStringAndSize(stored.data(), static_cast<Py_ssize_t>(stored.size())), true);
  if (!data.ptr()) ThrowPending();
  Py::Object r(PyObject_CallMethod(Module().ptr(), "loads", "O", data.ptr()), true);
  if (!r.ptr()) ThrowPending();
  return r;
}

}  // namespace vx::script
