/*
 * Lets scripts read and edit a glyph's kerning, which lives in two parallel arrays: kernRight
 * holds the right glyph's index for pair i, and kernValues holds row i with one 16-bit value per
 * layer. A KerningPair is either free, with a key and 16 values of its own, or bound to a glyph
 * handle and an index, and Row hides that difference from the code that reads and writes values.
 * KerningArray hands out bound pairs and edits the glyph itself. Its edits must touch both arrays
 * at the same index, and Values must have made the value array before rows are moved.
 */
#include "scripting/vx_kerning.h"

#include <climits>
#include <cstdio>

#include "model/glyph/glyph.h"
#include "scripting/element_path.h"
#include "scripting/seq_router.h"
#include "scripting/vx_module.h"
#include "scripting/vx_varray.h"

namespace vx::script {
namespace {

constexpr const char* kPairDoc =
    "===============================================\n"
    "  KerningPair - class to represent kerning pair\n"
    "===============================================\n"
    "This class is Multiple Master - compatible\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  KerningPair() - generic constructor, creates an empty KerningPair\n"
    "  KerningPair(KerningPair) - copy constructor\n"
    "  KerningPair(index) - creates a KerningPair to glyph referenced by index but zero value\n"
    "  KerningPair(index, value) - creates a KerningPair to glyph referenced by index but and assigns value\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - KerningPair's parent object, Glyph\n"
    "  key (integer) - index of right glyph of the pair\n"
    "  value (integer) - value of the pair\n"
    "  values [(integer)] - list of values for each master\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";

constexpr const char* kIndexError = "Index is out of range";

// The glyph's value array, made (one row per pair) when missing.
EXARRAY<short>* Values(GLYPH* g) {
  // A glyph may have pairs but no value array yet. GetAt extends the array to the index asked for,
  // so the loop leaves a row for every entry of kernRight, which the paired RemoveAt and InsertAt
  // calls below rely on.
  if (!g->kernValues) {
    g->kernValues = new EXARRAY<short>(g->layers);
    for (int i = 0; i < g->kernRight.count; ++i) g->kernValues->GetAt(i);
  }
  return g->kernValues;
}

// A single argument is tried as a number before it is tried as a pair. In the two-argument form
// the sign of the key is tested only after both types have passed, so KerningPair(-1, None)
// reports the type of argument 2, not the negative key.
Py::Object NewPair(const Py::Tuple& args) {
  switch (args.size()) {
    case 0:
      return VX_KerningPair::Own(new VX_KerningPair);
    case 1: {
      if (PyNumber_Check(Arg(args, 0))) {
        Py::Object r = VX_KerningPair::Own(new VX_KerningPair);
        VX_KerningPair* p = VX_KerningPair::Cast(r.ptr());
        p->SetAttr("key", Py::Long(static_cast<long>(IntLike(Arg(args, 0)))));
        return r;
      }
      VX_KerningPair* src = VX_KerningPair::FromPyObject(
          Arg(args, 0),
          "KerningPair or Int is expected in arg 1:\n KerningPair(KerningPair)\n KerningPair(Int Character)");
      return VX_KerningPair::Own(VX_KerningPair::NewCopy(*src));
    }
    case 2: {
      if (!PyNumber_Check(Arg(args, 0)))
        ThrowRuntime(
            "Incorrect type of argument 1 in KerningPair(Int character, Int value)\n Int expected\n KerningPair(Int "
            "Character, Int Value)");
      int32_t key = IntLike(Arg(args, 0));
      if (!PyNumber_Check(Arg(args, 1)))
        ThrowRuntime(
            "Incorrect type of argument 2 in KerningPair(Int character, Int value)\n Int expected\n KerningPair(Int "
            "Character, Int Value)");
      int32_t value = IntLike(Arg(args, 1));
      if (key < 0)
        ThrowRuntime(
            "Incorrect value of argument 1 in KerningPair(Int character, Int value)\n 0 or greater expected\n "
            "KerningPair(Int Character, Int Value)");
      Py::Object r = VX_KerningPair::Own(new VX_KerningPair);
      VX_KerningPair* p = VX_KerningPair::Cast(r.ptr());
      p->SetAttr("key", Py::Long(static_cast<long>(key)));
      // Layer -1 fills all 16 layers of the free pair, so KerningPair(5, -40) reads -40 for every
      // master.
      p->SetValue(value, -1);
      return r;
    }
    default:
      ThrowRuntime(
          "Incorrect # of args to: \n KerningPair()\n KerningPair(KerningPair Pair)\n KerningPair(Int Character)");
  }
}

// Row source for the list behind the values attribute. It goes through Row, so a bound pair's
// glyph and index are checked again on each call.
void* PairValues(PyObject* pair, intptr_t, int* count) { return VX_KerningPair::Cast(pair)->Row(count); }

// The module function KerningArray raises whatever it is given; arrays are made from C++ through
// VX_KerningArray::New.
Py::Object KerningAuxiliary(const Py::Tuple&) { ThrowRuntime("This auxiliary object cannot be created explicitly"); }

}  // namespace

// ---- KerningPair

void VX_KerningPair::Setup(Py::PythonType& b) { b.doc(kPairDoc); }
void VX_KerningPair::AddModuleFunction(VXModule& m) {
  m.AddFunction("KerningPair", ModuleFunction<NewPair>, "KerningPair");
}

VX_KerningPair* VX_KerningPair::NewCopy(VX_KerningPair& source) {
  auto* p = new VX_KerningPair;
  p->key_ = source.Key();
  // The modulo repeats a shorter source over the 16 layers: with 2 source layers, layer 5 takes
  // layer 5 % 2 = 1. The count must be at least 1. The copy has no glyph handle, so later edits of
  // the glyph do not reach it.
  const int s = source.LayerCount();
  for (int l = 0; l < 16; ++l) p->values_[l] = static_cast<int16_t>(source.ValueForMaster(l % s));
  return p;
}

VX_KerningPair* VX_KerningPair::NewBound(PyObject* parent, GLYPH* glyph, int index) {
  auto* p = new VX_KerningPair;
  p->parent_ = parent ? Py::Object(parent) : Py::Object(nullptr);
  p->glyph_ = ScriptHandles::Acquire(glyph);
  p->index_ = index;
  return p;
}

VX_KerningPair::~VX_KerningPair() {
  // view_ is a plain pointer, so a values list still recorded here has to be told that its pair is
  // going away.
  if (view_) view_->Detach();
}

// A bound pair remembers a position, not an identity. After pair 0 of three is removed, a pair
// bound to index 1 shows what was pair 2, and one bound to index 2 raises because 2 >= 2.
GLYPH* VX_KerningPair::Glyph() {
  GLYPH* g = ResolveOwner<GLYPH>(glyph_, kName);
  // Reading past the pairs would grow the glyph's arrays.
  if (index_ < 0 || index_ >= g->kernRight.count) ThrowElementGone(kName);
  return g;
}

int VX_KerningPair::LayerCount() { return IsBound() ? Glyph()->layers : 16; }

int32_t VX_KerningPair::Key() { return IsBound() ? Glyph()->kernRight.data[index_] : key_; }

int16_t* VX_KerningPair::Row(int* layers) {
  if (!IsBound()) {
    *layers = 16;
    return values_;
  }
  // From here the result points into the glyph's own array, so writing through it edits the glyph.
  // Fetch it again after pairs are added or removed, since the row may then belong to another
  // pair.
  GLYPH* g = Glyph();
  *layers = g->layers;
  return Values(g)->GetAt(index_);
}

int VX_KerningPair::ValueForMaster(int layer) {
  int layers = 0;
  int16_t* row = Row(&layers);
  if (layer < 0 || layer >= layers) ThrowRuntime("Layer index is out of range in KerningPair");
  return row[layer];
}

void VX_KerningPair::SetValue(int32_t v, int layer) {
  int layers = 0;
  int16_t* row = Row(&layers);
  if (layer >= layers) ThrowRuntime("Layer index is out of range in KerningPair");
  // Any negative layer selects the whole row. The cast wraps large numbers: 70000 is stored as
  // 70000 - 65536 = 4464.
  for (int l = 0; l < layers; ++l)
    if (layer < 0 || l == layer) row[l] = static_cast<int16_t>(v);
}

bool VX_KerningPair::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = parent_.ptr() ? parent_ : Py::None();
  } else if (n == "key") {
    out = Py::Long(static_cast<long>(Key()));
  } else if (n == "value") {
    // Reads layer 0 only, although assigning value writes every layer: a row of 10, 20 reads as
    // 10, and setting value to 30 makes it 30, 30.
    out = Py::Long(static_cast<long>(ValueForMaster(0)));
  } else if (n == "values") {
    int layers = 0;
    // The count is not used. The call makes a gone glyph or pair raise now, and makes a missing
    // value array, before the list is handed out.
    Row(&layers);
    // The first read makes the list and passes &view_ to have it recorded; while view_ is set,
    // later reads return that same object.
    out = view_ ? Py::Object(view_) : VX_VArray::Own(VX_VArray::NewView(this, PairValues, 0, kVInt16, -1, &view_));
  } else {
    return false;
  }
  return true;
}

void VX_KerningPair::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class KerningPair");
  if (n == "values") ThrowRuntime("Attempt to write read only attribute \"values\" of class KerningPair");
  if (n == "key") {
    int32_t k = PlainInt(value.ptr());
    if (IsBound())
      Glyph()->kernRight.Set(index_, k);
    else
      key_ = k;
  } else if (n == "value") {
    SetValue(PlainInt(value.ptr()), -1);
  } else {
    ThrowRuntime("class KerningPair has no attribute " + n);
  }
}

std::string VX_KerningPair::Repr() {
  char buf[320];
  if (!IsBound()) {
    std::snprintf(buf, sizeof buf, "<KerningPair: key=%d, value=%d, orphan>", key_, values_[0]);
  } else {
    GLYPH* g = Glyph();
    // The name is cut at 200 characters, so with the fixed text and two numbers of at most 11
    // characters the line fits the 320 bytes of buf.
    std::snprintf(buf, sizeof buf, "<KerningPair: key=%d, value=%d, parent: \"%.200s\">", Key(), ValueForMaster(0),
                  g->name ? g->name : "");
  }
  return buf;
}

// ---- KerningArray

namespace {}  // namespace

void VX_KerningArray::Setup(Py::PythonType& b) {
  b.doc("KerningArray(void)");
  b.supportSequenceType(0);
  PyTypeObject* t = b.type_object();
  InstallItemSlots<VX_KerningArray>(t);
}

void VX_KerningArray::AddMethods() {
  AddMethod<&VX_KerningArray::Clean>("clean");
  AddMethod<&VX_KerningArray::Append>("append");
  AddMethod<&VX_KerningArray::Insert>("insert");
}

void VX_KerningArray::AddModuleFunction(VXModule& m) {
  m.AddFunction("KerningArray", ModuleFunction<KerningAuxiliary>, "KerningArray(void)");
}

Py::Object VX_KerningArray::New(PyObject* parent, GLYPH* glyph) {
  auto* a = new VX_KerningArray;
  a->parent_ = parent ? Py::Object(parent) : Py::Object(nullptr);
  a->glyph_ = ScriptHandles::Acquire(glyph);
  return Own(a);
}

GLYPH* VX_KerningArray::Glyph() { return ResolveOwner<GLYPH>(glyph_, kName); }

int VX_KerningArray::Count() { return Glyph()->kernRight.count; }

Py::Object VX_KerningArray::Item(int i) {
  GLYPH* g = Glyph();
  if (i < 0 || i >= g->kernRight.count) ThrowIndex(kIndexError);
  // Each call makes a new wrapper, but wrappers of the same index share the glyph's data, so a
  // change through one shows in the others.
  return VX_KerningPair::Own(VX_KerningPair::NewBound(parent_.ptr(), g, i));
}

// Row i gets p's values (layer L from p's layer L mod its count) and key i
// p's key, all 32 bits of it. The values are read before the row is
// written: p may be a bound pair of this glyph.
void VX_KerningArray::PutPair(int i, VX_KerningPair* p) {
  GLYPH* g = Glyph();
  // The buffer has 16 places, so the glyph's layer count must not exceed 16. With p null the key
  // and values stay 0, which is how append() and insert(i) add an empty pair.
  int16_t values[16] = {};
  int32_t key = 0;
  if (p) {
    key = p->Key();
    const int s = p->LayerCount();
    for (int l = 0; l < g->layers; ++l) values[l] = static_cast<int16_t>(p->ValueForMaster(l % s));
  }
  g->kernRight.Set(i, key);
  int16_t* row = Values(g)->GetAt(i);
  for (int l = 0; l < g->layers; ++l) row[l] = values[l];
}

void VX_KerningArray::AssignItem(int i, PyObject* value) {
  GLYPH* g = Glyph();
  if (i < 0 || i >= g->kernRight.count) ThrowIndex(kIndexError);
  // The deletion below calls RemoveAt on kernValues without a null test, so the array must exist
  // by then.
  Values(g);
  // Python's item slots pass a null value to ask for deletion. Entry i must leave both arrays
  // together, or later keys would be matched with the wrong rows.
  if (!value) {
    g->kernRight.RemoveAt(i, 1, true);
    g->kernValues->RemoveAt(i, 1, true);
    return;
  }
  VX_KerningPair* p = VX_KerningPair::Cast(value);
  if (!p) ThrowRuntime("KerningPair expected to be assigned");
  PutPair(i, p);
}

bool VX_KerningArray::GetAttr(const char* name, Py::Object& out) {
  if (std::string(name) != "parent") return false;
  out = parent_.ptr() ? parent_ : Py::None();
  return true;
}

void VX_KerningArray::SetAttr(const char* name, const Py::Object&) {
  throw Py::TypeError(std::string("'KerningArray' object has only read-only attributes (assign to .") + name + ")");
}

std::string VX_KerningArray::Repr() {
  GLYPH* g = Glyph();
  char buf[320];
  std::snprintf(buf, sizeof buf, "<KerningArray: parent: \"%.200s\", %d kerning pairs>", g->name ? g->name : "",
                g->kernRight.count);
  return buf;
}

Py::Object VX_KerningArray::Clean(const Py::Tuple&) {
  Glyph()->ClearKerning();
  return Py::None();
}

Py::Object VX_KerningArray::Append(const Py::Tuple& args) {
  GLYPH* g = Glyph();
  Values(g);
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to KerningArray.append([KerningPair])");
  VX_KerningPair* p = nullptr;
  if (args.size() == 1)
    p = VX_KerningPair::FromPyObject(Arg(args, 0), "KerningPair expected in arg 1: KerningArray.append(KerningPair)");
  // The new pair's index is the count before growing. A bound p needs no copy here, unlike in
  // Insert, because appending leaves earlier pairs in their places.
  const int n = g->kernRight.count;
  g->kernRight.Append(0);
  g->kernValues->GetAt(n);
  PutPair(n, p);
  return Py::None();
}

Py::Object VX_KerningArray::Insert(const Py::Tuple& args) {
  GLYPH* g = Glyph();
  Values(g);
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args to KerningArray.insert(int before[, KerningPair])");
  int32_t b = IntLike(Arg(args, 0));
  VX_KerningPair* p = nullptr;
  if (args.size() == 2)
    p = VX_KerningPair::FromPyObject(Arg(args, 1),
                                     "KerningPair expected in arg 2: KerningArray.insert(int before,KerningPair)");
  // Values first: p may be a bound pair that the insertion moves.
  Py::Object copy;
  // For example, with p bound to index 1, inserting at 0 moves its data to index 2, and p would
  // then read the old pair 0. The free copy is immune to that, and the object in copy keeps it
  // alive until PutPair is done.
  if (p) {
    copy = VX_KerningPair::Own(VX_KerningPair::NewCopy(*p));
    p = VX_KerningPair::Cast(copy.ptr());
  }
  const int n = g->kernRight.count;
  // Positions outside the list are clamped, not refused: with 4 pairs, -3 inserts at the front and
  // 99 inserts at 4, the end.
  if (b < 0) b = 0;
  if (b > n) b = n;
  g->kernRight.InsertAt(b, 0);
  g->kernValues->InsertAt(nullptr, b, 1);
  PutPair(b, p);
  return Py::None();
}

}  // namespace vx::script
