// The Font methods that rename glyphs by an encoding, build glyphs from a
// recipe, change the design space, make instances and merge fonts; the
// model's own operations do the work.
#include <cstring>
#include <memory>

#include "base/text_utils.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "scripting/objects/vx_encoding.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_weight_vector.h"

namespace vx::script {
namespace {

constexpr const char* kDefineAxisCalls =
    "Incorrect # of args to:\n  Font.DefineAxis(string name)\n  Font.DefineAxis(string name, string type)\n  "
    "Font.DefineAxis(string name, string type, string short_name)\n";
constexpr const char* kMergeCalls =
    "Incorrect # of args to:\n  Font.MergeFonts(Font source)\n  Font.MergeFonts(Font source, flags)";
constexpr const char* kMergeSource =
    "Font is expected in arg 1:\n  Font.MergeFonts(Font source)\n  Font.MergeFonts(Font source, flags)";
constexpr const char* kReencodeCalls =
    "Incorrect # of args to:\n  Font.Reencode(Encoding E)\n  Font.Reencode(Encoding E, integer style)";
constexpr const char* kReencodeEncoding =
    "Encoding is expected in arg 1:\n  Font.Reencode(Encoding E)\n  Font.Reencode(Encoding E, integer style)";

// Copies text into a fixed char array, cutting what does not fit. The size counts the ending zero,
// so it must be at least 1: with size 4, "Weight" is stored as "Wei".
void CopyCut(char* out, size_t size, const std::string& text) {
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// A single number of a position: ints and floats count, anything else is 0.
double Coordinate(PyObject* o) { return IsNumber(o) ? static_cast<double>(FloatFromPyObject(o)) : 0.0; }

}  // namespace

// Both paths end in a fresh FONT that takes its content through Assign and is then owned by the
// new wrapper, so later edits to the source font do not go through this object.
Py::Object FontInstanceAt(PyObject* fontObject, PyObject* position) {
  VX_Font* src = VX_Font::FromPyObject(fontObject, "Font is expected in arg 1:\n  Font(Font f, Position p)\n");
  FONT& f = src->Font();
  auto copy = std::make_unique<FONT>(1);
  // Without a second master or a design there is nothing to interpolate, and the position is not
  // even looked at.
  if (f.LayerCount() < 2 || !f.design) {
    copy->Assign(&f, true);
    return VX_Font::Own(new VX_Font(copy.release()));
  }
  // Starts at zero, so axes the position leaves out stay at 0: (0.5,) on a two-axis font means 0.5
  // on the first axis and 0 on the second.
  double design[kMaxAxes] = {};
  // A str is also a Python sequence; it is kept out here so that its characters are not taken as
  // coordinates. Items past kMaxAxes are ignored.
  if (PySequence_Check(position) && !PyUnicode_Check(position)) {
    Py_ssize_t n = std::min<Py_ssize_t>(PySequence_Size(position), kMaxAxes);
    for (Py_ssize_t i = 0; i < n; ++i) {
      // PySequence_GetItem returns a new reference, which the true hands to item to release. A
      // null result means a Python exception is already set, and that one is passed on.
      Py::Object item(PySequence_GetItem(position, i), true);
      if (!item.ptr()) ThrowPending();
      design[i] = Coordinate(item.ptr());
    }
  } else {
    design[0] = Coordinate(position);
  }
  WEIGHTVECTOR weights;
  f.design->GetWeightVector(design, weights);
  FONT* made = nullptr;
  f.GenerateInstance(&made, weights, true, nullptr);
  // Takes ownership of the raw result at once, so it is freed on the throw below as well as on
  // return.
  std::unique_ptr<FONT> instance(made);
  if (!instance) ThrowRuntime("Font(Font f, Position p): no instance was made");
  copy->Assign(instance.get(), true);
  return VX_Font::Own(new VX_Font(copy.release()));
}

Py::Object VX_Font::Reencode(const Py::Tuple& args) {
  if (args.size() < 1 || args.size() > 2) ThrowRuntime(kReencodeCalls);
  VX_Encoding* e = VX_Encoding::FromPyObject(Arg(args, 0), kReencodeEncoding);
  int style = args.size() == 2 ? IntLike(Arg(args, 1)) : 0;
  ENCODING& encoding = e->Encoding();
  FONT& f = Font();
  // A font without an encoding has nothing to rename by and reports 0 glyphs done.
  if (!f.encoding) return Py::Long(0);
  if (!f.cellMapBuilt) f.MapCellsByEncoding();
  // The names are copied: the encoding may be the font's own.
  EXARRAY<char*> names;
  // An empty slot is copied as null instead of being skipped, so entry i of the copy still stands
  // for entry i of the encoding.
  for (int i = 0; i < encoding.names.count; ++i) {
    char* copy = nullptr;
    if (encoding.names.data[i]) StrAssign(&copy, encoding.names.data[i]);
    *names.GetAt(i) = copy;
  }
  int done = f.RenameByEncoding(&names, style);
  // The copied strings belong to this method, so they are released only after the rename has
  // finished reading them.
  for (int i = 0; i < names.count; ++i) StrFree(&names.data[i]);
  return Py::Long(done);
}

Py::Object VX_Font::GenerateGlyph(const Py::Tuple& args) {
  if (args.size() < 1 || args.size() > 3) ThrowRuntime("Incorrect # of args to:\n  Font.GenerateGlyph(string name)");
  PyObject* a = Arg(args, 0);
  if (!PyUnicode_Check(a)) ThrowRuntime("String is expected in arg 1:\n  Font.GenerateGlyph(string name)");
  std::string recipe = TextFromObject(a);
  // The recipe is cut to 511 bytes without an error.
  if (recipe.size() > 511) recipe.resize(511);
  // Only the low 16 bits of the flags are passed on, so -1 becomes 0xFFFF; when the argument is
  // left out the value is 1, not 0.
  unsigned flags = args.size() > 1 ? static_cast<unsigned>(IntLike(Arg(args, 1))) & 0xFFFFu : 1u;
  int option = args.size() > 2 ? IntLike(Arg(args, 2)) : 0;
  // The model returns a raw pointer that this method must own; it is released to the script's
  // Glyph wrapper below, and a null result becomes None.
  std::unique_ptr<GLYPH> made(Font().GenerateGlyph(recipe.c_str(), nullptr, option != 0, flags, nullptr));
  if (!made) return Py::None();
  return VX_Glyph::Own(new VX_Glyph(made.release()));
}

Py::Object VX_Font::DefineAxis(const Py::Tuple& args) {
  if (args.size() < 1 || args.size() > 3) ThrowRuntime(kDefineAxisCalls);
  std::string name = TextFromObject(Arg(args, 0));
  if (name.size() > 255) name.resize(255);
  std::string type, shortName;
  // The type and short name are checked before the font is touched, so a wrong argument raises
  // without leaving a half-described axis behind.
  if (args.size() == 2) {
    if (!PyUnicode_Check(Arg(args, 1)))
      ThrowRuntime("String is expected in arg 2:\n  Font.DefineAxis(string name, string type)");
    type = TextFromObject(Arg(args, 1));
  } else if (args.size() == 3) {
    const char* calls = "  Font.DefineAxis(string name, string type, string short_name)";
    if (!PyUnicode_Check(Arg(args, 1))) ThrowRuntime(std::string("string is expected in arg 2:\n") + calls);
    if (!PyUnicode_Check(Arg(args, 2))) ThrowRuntime(std::string("string is expected in arg 3:\n") + calls);
    type = TextFromObject(Arg(args, 1));
    shortName = TextFromObject(Arg(args, 2));
  }
  FONT& f = Font();
  // -1 means that no axis was added: either the font has no design or the model refused the name.
  if (!f.design || !f.DefineAxis(name.c_str())) return Py::Long(-1);
  const int axes = f.design->axisCount;
  // The new axis is taken to be the last one, so the count must be read after DefineAxis.
  MMAXIS* axis = f.design->axes[axes - 1];
  if (axis && args.size() >= 2) CopyCut(axis->typeName, sizeof axis->typeName, type);
  if (axis && args.size() == 3) CopyCut(axis->shortName, sizeof axis->shortName, shortName);
  // The result depends on the form called. If the font now has 2 axes, the name-only form returns
  // the count 2, while the longer forms return the new axis's index 1.
  return Py::Long(args.size() == 1 ? axes : axes - 1);
}

Py::Object VX_Font::DeleteAxis(const Py::Tuple& args) {
  if (args.size() < 1 || args.size() > 2)
    ThrowRuntime(
        "Incorrect # of args to:\n  Font.DeleteAxis(integer index)\n  Font.DeleteAxis(integer index, float "
        "blend_position)");
  double position = 0.0;
  if (args.size() == 2) {
    position = PyFloat_AsDouble(Arg(args, 1));
    // -1.0 is also a valid position, so only a pending Python exception tells a failed conversion
    // from a real value.
    if (position == -1.0 && PyErr_Occurred()) ThrowPending();
  }
  int index = IntLike(Arg(args, 0));
  FONT& f = Font();
  // An axis the font does not have changes nothing.
  if (!f.design || index < 0 || index >= f.design->axisCount) return Py::Long(0);
  return Py::Long(f.DeleteAxis(index, position));
}

Py::Object VX_Font::GenerateInstance(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Font.GenerateInstance(WeightVector vector)");
  VX_WeightVector* w = VX_WeightVector::FromPyObject(
      Arg(args, 0), "WeightVector is expected in arg 1:\n  Font.GenerateInstance(WeightVector vector)");
  FONT& f = Font();
  WEIGHTVECTOR weights;
  // The model works on a local copy of the weights, not on the vector held by the script object.
  weights.Copy(&w->Weights());
  // One weight per master is required: a font with 4 masters refuses a vector of 2. FontInstanceAt
  // differs in that it takes axis coordinates and derives the weights from the design.
  if (weights.count != f.LayerCount())
    ThrowRuntime("Incorrect parameters passed to:\n  Font.GenerateInstance(WeightVector vector)");
  FONT* made = nullptr;
  f.GenerateInstance(&made, weights, true, nullptr);
  std::unique_ptr<FONT> instance(made);
  if (!instance) ThrowRuntime("Incorrect parameters passed to:\n  Font.GenerateInstance(WeightVector vector)");
  auto copy = std::make_unique<FONT>(1);
  copy->Assign(instance.get(), true);
  return VX_Font::Own(new VX_Font(copy.release()));
}

Py::Object VX_Font::MergeFonts(const Py::Tuple& args) {
  if (args.size() < 1 || args.size() > 2) ThrowRuntime(kMergeCalls);
  unsigned flags = args.size() == 2 ? static_cast<unsigned>(IntLike(Arg(args, 1))) & 0xFFFFu : 0u;
  VX_Font* source = VX_Font::FromPyObject(Arg(args, 0), kMergeSource);
  FONT& from = source->Font();
  FONT& f = Font();
  // Fonts are compared by address, not by wrapper, because two different Font objects can show the
  // same font.
  if (&from == &f) {
    // Merging a font into itself reads a copy: the glyph list grows while
    // the merge walks it.
    FONT copy(1);
    copy.Assign(&from, true);
    f.MergeFonts(&copy, flags);
  } else {
    f.MergeFonts(&from, flags);
  }
  return Py::None();
}

}  // namespace vx::script
