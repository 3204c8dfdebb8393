/*
 * Gives scripts list-like access to an encoding whose entries each pair a name with a Unicode
 * value. A VX_Encoding works on an ENCODING of its own or on a font's, which Encoding() looks up
 * again by handle. Names and values lie in two arrays, and the value array may be the shorter one,
 * so AlignUnicodes runs before a value is written. Taking an item yields a record that reads and
 * writes through its parent and index, while a record made by a script holds its own name and
 * value.
 */
#include "scripting/objects/vx_encoding.h"

#include <cstring>

#include "base/text_utils.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "scripting/element_path.h"
#include "scripting/objects/vx_font.h"
#include "scripting/vx_module.h"

namespace vx::script {
namespace {

constexpr const char* kIndexRange = "Index is out of range";

// A name as the encoding keeps it: trailing control characters dropped;
// nothing left means no name.
std::string Trimmed(const std::string& text) {
  // StrDupTrimmed hands back an array to be freed with delete[], or null, which becomes an empty
  // string here. The text goes in as a zero-terminated string, so whatever follows an embedded
  // zero byte is lost.
  char* t = StrDupTrimmed(text.c_str());
  std::string out = t ? t : "";
  delete[] t;
  return out;
}

// An entry beyond the value array reads as the default: with 3 names and 1 value, index 2 gives
// defaultItem. A negative index is not tested here; Bound() has done that for the caller.
int32_t UnicodeAt(const ENCODING& e, int i) {
  return i < e.unicodes.count ? e.unicodes.data[i] : e.unicodes.defaultItem;
}

// Brings the Unicode array to the names' length, so that both stay aligned.
void AlignUnicodes(ENCODING& e) {
  while (e.unicodes.count < e.names.count) *e.unicodes.GetAt(e.unicodes.count) = e.unicodes.defaultItem;
}

// The new record has no parent, so a record passed in is read once and later changes to its
// encoding do not show in the copy.
Py::Object NewEncodingRecord(const Py::Tuple& args) {
  Py::Object r = VX_EncodingRecord::Own(new VX_EncodingRecord);
  VX_EncodingRecord* rec = VX_EncodingRecord::Cast(r.ptr());
  if (args.size() == 0) return r;
  if (args.size() == 1) {
    PyObject* a = Arg(args, 0);
    if (VX_EncodingRecord* src = VX_EncodingRecord::Cast(a)) {
      std::string n = src->Name();
      rec->SetName(n.empty() ? nullptr : &n);
      rec->SetUnicode(src->Unicode());
    } else if (PyUnicode_Check(a)) {
      std::string n = TextFromObject(a);
      rec->SetName(&n);
    } else if (PyNumber_Check(a)) {
      rec->SetUnicode(IntLike(a));
    } else {
      ThrowRuntime(
          "EncodingRecord, String or Int is expected in arg 1:\n EncodingRecord(EncodingRecord)\n "
          "EncodingRecord(String name)\n EncodingRecord(Int unicode)");
    }
    return r;
  }
  if (args.size() == 2) {
    std::string n = TextFromObject(Arg(args, 0));
    int32_t u = IntLike(Arg(args, 1));
    rec->SetName(&n);
    rec->SetUnicode(u);
    return r;
  }
  ThrowRuntime(
      "Incorrect # of args to: \n EncodingRecord() \n EncodingRecord(EncodingRecord)\n EncodingRecord(String name)\n "
      "EncodingRecord(Int unicode)");
}

// The copy is filled through Assign into the ENCODING that the constructor made, so it stays free
// even when the source belongs to a font.
Py::Object NewEncoding(const Py::Tuple& args) {
  Py::Object r = VX_Encoding::Own(new VX_Encoding);
  if (args.size() == 1) {
    VX_Encoding* src = VX_Encoding::FromPyObject(Arg(args, 0), "Encoding is expected in arg 1: Encoding(Encoding)");
    VX_Encoding::Cast(r.ptr())->Encoding().Assign(&src->Encoding());
  } else if (args.size() != 0) {
    ThrowRuntime("Incorrect # of args to: Encoding()");
  }
  return r;
}

}  // namespace

// ---- Encoding

VX_Encoding::VX_Encoding() : own_(std::make_unique<ENCODING>()) {}
// Defined here because the header only declares ENCODING, and unique_ptr needs the complete type
// to delete it.
VX_Encoding::~VX_Encoding() = default;

// The default constructor has already made an own ENCODING. It must go, because Encoding() prefers
// own_ and would never reach the font.
VX_Encoding* VX_Encoding::NewOfFont(PyObject* fontWrapper, ScriptHandle font) {
  auto* e = new VX_Encoding;
  e->own_.reset();
  e->parent_ = Py::Object(fontWrapper);
  e->font_ = font;
  return e;
}

// A font without an encoding is given a new one on first use, so even asking for the length can
// add it.
ENCODING& VX_Encoding::Encoding() {
  if (own_) return *own_;
  FONT* f = ResolveOwner<FONT>(font_, kName);
  if (!f->encoding) f->encoding = new ENCODING;
  return *f->encoding;
}

void VX_Encoding::Setup(Py::PythonType& b) {
  b.doc("Encoding");
  b.supportSequenceType(Py::PythonType::support_sequence_length | Py::PythonType::support_sequence_item |
                        Py::PythonType::support_sequence_ass_item);
}

void VX_Encoding::AddMethods() {
  AddMethod<&VX_Encoding::Append>("append");
  AddMethod<&VX_Encoding::Insert>("insert");
  AddMethod<&VX_Encoding::Load>("Load");
  AddMethod<&VX_Encoding::Save>("Save");
  AddMethod<&VX_Encoding::FindName>("FindName");
  AddMethod<&VX_Encoding::FillUnicodes>("FillUnicodes");
  AddMethod<&VX_Encoding::FillUnencoded>("FillUnencoded");
}

void VX_Encoding::AddModuleFunction(VXModule& m) {
  m.AddFunction("Encoding", ModuleFunction<NewEncoding>, "Encoding");
  m.AddFunction("EncodingRecord", ModuleFunction<NewEncodingRecord>, "EncodingRecord");
}

bool VX_Encoding::GetAttr(const char* name, Py::Object& out) {
  if (std::string(name) != "parent") return false;
  out = parent_.ptr() ? parent_ : Py::None();
  return true;
}

void VX_Encoding::SetAttr(const char* name, const Py::Object&) {
  ThrowRuntime(std::string("class Encoding has no attribute ") + name);
}

std::string VX_Encoding::Repr() {
  if (own_) return "<Encoding: orphan>";
  FONT* f = static_cast<FONT*>(ScriptHandles::Resolve(font_));
  if (!f) return "<Encoding: refers to a font that no longer exists>";
  return std::string("<Encoding: parent: \"") + (f->info.font_name ? f->info.font_name : "") + "\">";
}

PyCxx_ssize_t VX_Encoding::sequence_length() {
  return Guarded(kName, [&] { return static_cast<PyCxx_ssize_t>(Encoding().Count()); });
}

// Python adds the length to a negative subscript before it calls this: with 5 entries, -1 arrives
// as 4, while -6 arrives as -1 and is refused.
Py::Object VX_Encoding::sequence_item(Py_ssize_t i) {
  return Guarded(kName, [&] {
    if (i < 0 || i >= Encoding().Count()) ThrowIndex(kIndexRange);
    return VX_EncodingRecord::Own(VX_EncodingRecord::NewBound(this, static_cast<int>(i)));
  });
}

int VX_Encoding::sequence_ass_item(Py_ssize_t i, const Py::Object& value) {
  return Guarded(kName, [&] {
    ENCODING& e = Encoding();
    if (i < 0 || i >= e.Count()) ThrowIndex(kIndexRange);
    int k = static_cast<int>(i);
    // Python passes a null value for del. The name is freed by hand and its slot cleared before
    // the slot is removed, and the value array is touched only if it reaches that far.
    if (!value.ptr()) {
      delete[] e.names.data[k];
      e.names.data[k] = nullptr;
      e.names.RemoveAt(k, 1, true);
      if (k < e.unicodes.count) e.unicodes.RemoveAt(k, 1, true);
      return 0;
    }
    VX_EncodingRecord* r = VX_EncodingRecord::FromPyObject(value.ptr(), "EncodingRecord expected to be assigned");
    // Both values are copied out before the encoding changes, because the record may be bound to
    // this very entry, whose text SetName replaces.
    std::string name = r->Name();
    int32_t u = r->Unicode();
    e.SetName(k, name.empty() ? nullptr : name.c_str());
    AlignUnicodes(e);
    e.unicodes.data[k] = u;
    return 0;
  });
}

Py::Object VX_Encoding::Append(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to Encoding.append([EncodingRecord])");
  std::string name;
  int32_t u = 0;
  if (args.size() == 1) {
    VX_EncodingRecord* r = VX_EncodingRecord::FromPyObject(
        Arg(args, 0), "EncodingRecord expected in arg 1: Encoding.append([EncodingRecord])");
    name = r->Name();
    u = r->Unicode();
  }
  ENCODING& e = Encoding();
  // Names and values stay aligned: the new entry is the same index in both.
  AlignUnicodes(e);
  // With 2 names and no values, the first alignment makes 2 values, k is 2, and the second
  // alignment adds the slot that the value is then written to.
  int k = e.Count();
  e.SetName(k, name.empty() ? nullptr : name.c_str());
  AlignUnicodes(e);
  e.unicodes.data[k] = u;
  return Py::None();
}

Py::Object VX_Encoding::Insert(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args to Encoding.insert(int before[, EncodingRecord])");
  int before = IntLike(Arg(args, 0));
  std::string name;
  int32_t u = 0;
  if (args.size() == 2) {
    VX_EncodingRecord* r = VX_EncodingRecord::FromPyObject(
        Arg(args, 1), "EncodingRecord expected in arg 2: Encoding.insert(int before,EncodingRecord)");
    name = r->Name();
    u = r->Unicode();
  }
  ENCODING& e = Encoding();
  AlignUnicodes(e);
  // An index outside the range is moved to the nearest end: with 3 entries, -5 inserts at 0 and 10
  // appends at 3.
  int k = std::clamp(before, 0, e.Count());
  // The array stores this pointer itself, so the copy is not freed here; deleting the entry later
  // frees it with delete[].
  char* copy = name.empty() ? nullptr : StrDupTrimmed(name.c_str());
  e.names.InsertAt(&copy, k, 1);
  // The value keeps its 32 bits.
  e.unicodes.InsertAt(&u, k, 1);
  return Py::None();
}

Py::Object VX_Encoding::Load(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Encoding.load(String filename)");
  std::string path = FileNameFromObject(Arg(args, 0), kCxxTypeError);
  // Read into a new encoding first: a file that cannot be read changes
  // nothing.
  ENCODING loaded;
  if (!loaded.Load(path.c_str())) return Py::Long(0);
  Encoding().Assign(&loaded);
  // A font's encodingId is reset together with the contents; a free encoding has no font to
  // update.
  if (!own_) ResolveOwner<FONT>(font_, kName)->encodingId = 0;
  return Py::Long(1);
}

Py::Object VX_Encoding::Save(const Py::Tuple& args) {
  if (args.size() != 3)
    ThrowRuntime("Incorrect # of args to Encoding.save(String FileName,String EncodingTitle,Int Id)");
  std::string path = FileNameFromObject(Arg(args, 0), kCxxTypeError);
  std::string title = TextFromObject(Arg(args, 1));
  int id = IntLike(Arg(args, 2));
  return Py::Long(Encoding().Save(path.c_str(), title.c_str(), id) ? 1 : 0);
}

Py::Object VX_Encoding::FindName(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Encoding.findname(String name)");
  std::string name = TextFromObject(Arg(args, 0));
  int index = -1;
  return Py::Long(Encoding().FindName(name.c_str(), &index) ? index : -1);
}

Py::Object VX_Encoding::FillUnicodes(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to Encoding.fillunicodes(void)");
  ENCODING& e = Encoding();
  AlignUnicodes(e);
  e.FillUnicodes();
  return Py::None();
}

Py::Object VX_Encoding::FillUnencoded(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to Encoding.fillunencoded(void)");
  Encoding().FillUnencoded();
  return Py::None();
}

// ---- EncodingRecord

VX_EncodingRecord* VX_EncodingRecord::NewBound(VX_Encoding* parent, int index) {
  auto* r = new VX_EncodingRecord;
  // The record holds a reference to its parent and a fixed index, not the entry itself. If entry 0
  // is deleted, a record made for index 3 shows what used to be entry 4.
  r->parent_ = Py::Object(parent);
  r->index_ = index;
  return r;
}

// Needs a parent, so callers test parent_ first. The index is checked at each call because the
// encoding may have shrunk since the record was made.
ENCODING& VX_EncodingRecord::Bound() {
  ENCODING& e = VX_Encoding::Cast(parent_.ptr())->Encoding();
  // A record past the end raises; it never grows the encoding.
  if (index_ < 0 || index_ >= e.Count()) ThrowElementGone(kName);
  return e;
}

std::string VX_EncodingRecord::Name() {
  if (!parent_.ptr()) return hasName ? name : "";
  const char* n = Bound().GetName(index_);
  return n ? n : "";
}

int32_t VX_EncodingRecord::Unicode() {
  if (!parent_.ptr()) return unicode;
  return UnicodeAt(Bound(), index_);
}

void VX_EncodingRecord::SetName(const std::string* text) {
  std::string t = text ? Trimmed(*text) : "";
  if (!parent_.ptr()) {
    name = t;
    hasName = !t.empty();
    return;
  }
  Bound().SetName(index_, t.empty() ? nullptr : t.c_str());
}

// A bound write may lengthen the value array by several slots: with 4 names and no values, writing
// index 3 first creates 4 defaults.
void VX_EncodingRecord::SetUnicode(int32_t u) {
  if (!parent_.ptr()) {
    unicode = u;
    return;
  }
  ENCODING& e = Bound();
  AlignUnicodes(e);
  e.unicodes.data[index_] = u;
}

void VX_EncodingRecord::Setup(Py::PythonType& b) { b.doc("EncodingRecord"); }
void VX_EncodingRecord::AddModuleFunction(VXModule&) {}

bool VX_EncodingRecord::GetAttr(const char* n, Py::Object& out) {
  std::string a(n);
  if (a == "name") {
    std::string t = Name();
    out = t.empty() ? Py::None() : TextToObject(t);
  } else if (a == "unicode") {
    out = Py::Long(static_cast<long>(Unicode()));
  } else {
    return false;
  }
  return true;
}

void VX_EncodingRecord::SetAttr(const char* n, const Py::Object& value) {
  std::string a(n);
  PyObject* v = value.ptr();
  if (a == "name") {
    if (v == Py_None) {
      SetName(nullptr);
    } else {
      std::string t = TextFromObject(v);
      SetName(&t);
    }
  } else if (a == "unicode") {
    SetUnicode(PlainInt(v));
  } else {
    ThrowRuntime("class EncodingRecord has no attribute " + a);
  }
}

std::string VX_EncodingRecord::Repr() {
  return "<EncodingRecord: \"" + Name() + "\", unicode: " + std::to_string(Unicode()) + ">";
}

}  // namespace vx::script
