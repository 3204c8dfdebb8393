/*
 * Gives scripts the name and cmap records of a font, both as single objects and as the font's
 * lists. A record object is either free, holding its own record, or bound to an index of a font's
 * list. Record() hides the difference: for a bound object it resolves the font through the
 * sequence's handle and looks the element up again at each call, so no pointer into the font is
 * kept between calls. The constructor functions build free objects, and attributes, Repr and the
 * list operations at the end all go through Record().
 */
#include "scripting/objects/vx_font_records.h"

#include <cstring>

#include "model/font/font.h"
#include "scripting/element_ops.h"
#include "scripting/element_path.h"
#include "scripting/vx_module.h"

namespace vx::script {
namespace {

constexpr const char* kNameDoc =
    "===============================================\n"
    "  NameRecord - class to represent OpenType name table record\n"
    "===============================================\n";
constexpr const char* kCmapDoc =
    "===============================================\n"
    "  CmapTable - class to represent custom 'cmap' table record\n"
    "===============================================\n";

// Keeps the low 16 bits, so out-of-range ids wrap instead of failing: 65537 becomes 1 and -1
// becomes 65535.
uint16_t U16(int32_t v) { return static_cast<uint16_t>(v & 0xFFFF); }

// An id of the constructor forms: a number converted as int() converts.
bool NumberArg(PyObject* o, int32_t& out) {
  // On false, out is left unset; the callers throw before reading it.
  if (!PyNumber_Check(o) || PyUnicode_Check(o)) return false;
  out = IntLike(o);
  return true;
}

// The arguments of a tuple form or of the call itself.
Py::Tuple FormArgs(const Py::Tuple& args) {
  // A lone tuple is opened, so f((a, b)) and f(a, b) go through the same item checks afterwards.
  if (args.size() == 1 && PyTuple_Check(Arg(args, 0))) return Py::Tuple(Arg(args, 0));
  return args;
}

// The fixed buffer limits what scripts see of a name to 2047 bytes and the ending zero.
std::string NameText(const FONTNAMERECORD& r) {
  char buffer[2048];
  r.GetText(buffer, sizeof buffer);
  return buffer;
}

// Resolves the handle directly and gives an empty string when there is no font or the font has no
// name.
std::string FontNameOf(VExSequenceBase* s) {
  FONT* f = static_cast<FONT*>(ScriptHandles::Resolve(s->Handle()));
  const char* name = f ? f->GetFullOrFontName() : nullptr;
  return name ? name : "";
}

// The parent is the object that owns the sequence, so a free record, or a sequence without an
// owner, gives None.
Py::Object ParentFont(const SeqElement& e) {
  return e.IsBound() && e.Sequence()->Owner() ? Py::Object(e.Sequence()->Owner()) : Py::None();
}

// The object is made first and then filled through rec, which is its own record since a new object
// is unbound. If an argument is refused, r releases the unfinished object.
Py::Object NewName(const Py::Tuple& args) {
  Py::Object r = VX_FontName::Own(new VX_FontName);
  FONTNAMERECORD& rec = VX_FontName::Cast(r.ptr())->Record();
  if (args.size() == 0) return r;
  if (args.size() == 1 && !PyTuple_Check(Arg(args, 0))) {
    PyObject* a = Arg(args, 0);
    // The string form sets the text only; the four ids keep the values of a new record.
    if (PyUnicode_Check(a)) {
      rec.SetText(TextFromObject(a).c_str());
    } else if (VX_FontName* src = VX_FontName::Cast(a)) {
      // The source may be bound to a font's list; its record is assigned by value and the result
      // stays free.
      rec = src->Record();
    } else {
      ThrowRuntime("FontName or string is expected in arg 1:\n FontName(FontName)\n FontName(string Name)");
    }
    return r;
  }
  // A single argument that is not a tuple has returned above, so one argument here means the tuple
  // form. The flag only selects the error texts from now on.
  bool tuple = args.size() == 1;
  Py::Tuple items = FormArgs(args);
  if (tuple && items.size() != 5)
    ThrowRuntime("Incorrect number of arguments in tuple:\n FontName((Nid, Pid, Eid, Lid, string Name))");
  if (!tuple && items.size() != 5) ThrowRuntime("Incorrect # of args to: \n FontName()");
  const char* typeError = tuple ? "Incorrect type of arguments:\n FontName((Nid, Pid, Eid, Lid, string Name))"
                                : "Incorrect type of arguments:\n FontName(Nid, Pid, Eid, Lid, string Name)";
  // The ids are collected locally and stored only after all five items have passed their type
  // checks.
  int32_t ids[4];
  for (int i = 0; i < 4; ++i)
    if (!NumberArg(Arg(items, static_cast<size_t>(i)), ids[i])) ThrowRuntime(typeError);
  if (!PyUnicode_Check(Arg(items, 4))) ThrowRuntime(typeError);
  rec.nid = U16(ids[0]);
  rec.pid = U16(ids[1]);
  rec.eid = U16(ids[2]);
  rec.lid = U16(ids[3]);
  rec.SetText(TextFromObject(Arg(items, 4)).c_str());
  return r;
}

// The field is cleared first so that a shorter name leaves no bytes of a longer one behind. At
// most size - 1 bytes are copied, which keeps the last byte zero.
void SetPageName(CMAPTABLERECORD& r, const std::string& text) {
  std::memset(r.pagename, 0, sizeof r.pagename);
  std::memcpy(r.pagename, text.data(), std::min<size_t>(text.size(), sizeof r.pagename - 1));
}

Py::Object NewCmap(const Py::Tuple& args) {
  Py::Object r = VX_CmapRecord::Own(new VX_CmapRecord);
  CMAPTABLERECORD& rec = VX_CmapRecord::Cast(r.ptr())->Record();
  if (args.size() == 0) return r;
  if (args.size() == 1 && !PyTuple_Check(Arg(args, 0))) {
    // A single argument that is not a tuple must be another CmapRecord; unlike the name
    // constructor there is no string form.
    VX_CmapRecord* src = VX_CmapRecord::FromPyObject(
        Arg(args, 0), "Incorrect type of arguments:\n CmapRecord((Pid, Eid, Lid, Format, Type, string PageName))");
    rec = src->Record();
    return r;
  }
  bool tuple = args.size() == 1;
  Py::Tuple items = FormArgs(args);
  const char* typeError =
      tuple ? "Incorrect type of arguments:\n CmapRecord(Tuple(Pid, Eid, Lid, Format, Type, string PageName))"
            : "Incorrect type of arguments:\n CmapRecord(Pid, Eid, Lid, Format, Type, string PageName)";
  if (tuple && items.size() != 6)
    ThrowRuntime(
        "Incorrect number of arguments in tuple:\n CmapRecord((Pid, Eid, Lid, Format, Type, string PageName))");
  if (!tuple && items.size() != 6) ThrowRuntime("Incorrect # of args to: \n CmapRecord()");
  int32_t v[5];
  for (int i = 0; i < 5; ++i)
    if (!NumberArg(Arg(items, static_cast<size_t>(i)), v[i])) ThrowRuntime(typeError);
  if (!PyUnicode_Check(Arg(items, 5))) ThrowRuntime(typeError);
  rec.pid = U16(v[0]);
  rec.eid = U16(v[1]);
  rec.lid = U16(v[2]);
  rec.format = U16(v[3]);
  // The type keeps all 32 bits, unlike the four ids: -1 is stored as 0xFFFFFFFF and reads back as
  // -1.
  rec.type = static_cast<uint32_t>(v[4]);
  SetPageName(rec, TextFromObject(Arg(items, 5)));
  return r;
}

// The second parameter is never read; its type alone picks the overload, which lets the templates
// below find the right list from the record type.
EXARRAY<FONTNAMERECORD*>& ListOf(FONT* f, FONTNAMERECORD*) { return f->ttInfo.names; }
EXARRAY<CMAPTABLERECORD*>& ListOf(FONT* f, CMAPTABLERECORD*) { return f->ttInfo.cmaps; }

// The reference points into the font's list, so use it at once and ask again after anything that
// may change the list.
template <class R>
R& OwnedAt(VExSequenceBase* s, int index, const char* type) {
  FONT* f = ResolveOwner<FONT>(s->Handle(), type);
  EXARRAY<R*>& list = ListOf(f, static_cast<R*>(nullptr));
  R* r = ElementAt(list.data, list.count, index, type);
  // An index that no longer has a record raises an error instead of giving a null reference.
  if (!r) ThrowElementGone(type);
  return *r;
}

}  // namespace

// ---- NameRecord

FONTNAMERECORD& VX_FontName::Record() {
  // A free object answers from its own record; only a bound one needs a living font and a valid
  // index.
  if (!IsBound()) return *own_;
  return OwnedAt<FONTNAMERECORD>(Sequence(), Index(), kName);
}

void VX_FontName::Setup(Py::PythonType& b) { b.doc(kNameDoc); }
void VX_FontName::AddModuleFunction(VXModule& m) { m.AddFunction("NameRecord", ModuleFunction<NewName>, "NameRecord"); }

bool VX_FontName::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  // The parent is answered before Record() is called, so it can be read even when the element
  // itself is gone.
  if (n == "parent") {
    out = ParentFont(*this);
    return true;
  }
  FONTNAMERECORD& r = Record();
  if (n == "nid")
    out = Py::Long(static_cast<long>(r.nid));
  else if (n == "pid")
    out = Py::Long(static_cast<long>(r.pid));
  else if (n == "eid")
    out = Py::Long(static_cast<long>(r.eid));
  else if (n == "lid")
    out = Py::Long(static_cast<long>(r.lid));
  else if (n == "name")
    out = TextToObject(NameText(r));
  else
    return false;
  return true;
}

void VX_FontName::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class FontName");
  if (n == "name") {
    // The value is converted before Record() is asked for, so a failed conversion changes nothing
    // and no reference into the list is held while it runs.
    std::string text = TextFromObject(v);
    Record().SetText(text.c_str());
    return;
  }
  // The four ids share one type, so a member pointer picks the field and a single store below
  // serves them all; null marks an unknown name.
  uint16_t FONTNAMERECORD::*field = n == "nid"   ? &FONTNAMERECORD::nid
                                    : n == "pid" ? &FONTNAMERECORD::pid
                                    : n == "eid" ? &FONTNAMERECORD::eid
                                    : n == "lid" ? &FONTNAMERECORD::lid
                                                 : nullptr;
  if (!field) ThrowRuntime("class FontName has no attribute " + n);
  uint16_t id = U16(PlainInt(v));
  Record().*field = id;
}

std::string VX_FontName::Repr() {
  FONTNAMERECORD& r = Record();
  // The name is cut to 10 bytes and the dots are added even when nothing was cut: "Regular" shows
  // as "Regular...".
  std::string text = "<FontName: nid=" + std::to_string(r.nid) + ", pid=" + std::to_string(r.pid) +
                     ", eid=" + std::to_string(r.eid) + ", lid=" + std::to_string(r.lid) +
                     ", name=" + NameText(r).substr(0, 10) + "..., ";
  return text + (IsBound() ? "parent: '" + FontNameOf(Sequence()) + "'>" : "orphan>");
}

// ---- CmapTable

CMAPTABLERECORD& VX_CmapRecord::Record() {
  // Same rule as for name records: own record when free, a fresh lookup in the font's cmap list
  // when bound.
  if (!IsBound()) return *own_;
  return OwnedAt<CMAPTABLERECORD>(Sequence(), Index(), kName);
}

void VX_CmapRecord::Setup(Py::PythonType& b) { b.doc(kCmapDoc); }
void VX_CmapRecord::AddModuleFunction(VXModule& m) { m.AddFunction("CmapTable", ModuleFunction<NewCmap>, "CmapTable"); }

bool VX_CmapRecord::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = ParentFont(*this);
    return true;
  }
  // From here on a bound record must still exist, even for a name that turns out to be unknown.
  // The type is returned as a signed number, and pagename is read no further than its array.
  CMAPTABLERECORD& r = Record();
  if (n == "pid")
    out = Py::Long(static_cast<long>(r.pid));
  else if (n == "eid")
    out = Py::Long(static_cast<long>(r.eid));
  else if (n == "lid")
    out = Py::Long(static_cast<long>(r.lid));
  else if (n == "format")
    out = Py::Long(static_cast<long>(r.format));
  else if (n == "type")
    out = Py::Long(static_cast<long>(static_cast<int32_t>(r.type)));
  else if (n == "pagename")
    out = TextToObject(std::string(r.pagename, strnlen(r.pagename, sizeof r.pagename)));
  else
    return false;
  return true;
}

void VX_CmapRecord::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class CmapRecord");
  if (n == "pagename") {
    std::string text = TextFromObject(v);
    SetPageName(Record(), text);
  } else if (n == "type") {
    // The type is stored whole, without the 16-bit cut the other numbers get below.
    int32_t t = PlainInt(v);
    Record().type = static_cast<uint32_t>(t);
  } else {
    uint16_t CMAPTABLERECORD::*field = n == "pid"      ? &CMAPTABLERECORD::pid
                                       : n == "eid"    ? &CMAPTABLERECORD::eid
                                       : n == "lid"    ? &CMAPTABLERECORD::lid
                                       : n == "format" ? &CMAPTABLERECORD::format
                                                       : nullptr;
    if (!field) ThrowRuntime("class CmapRecord has no attribute " + n);
    uint16_t id = U16(PlainInt(v));
    Record().*field = id;
  }
}

std::string VX_CmapRecord::Repr() {
  CMAPTABLERECORD& r = Record();
  // The length is bounded by the array, so the read stops at its end even without an ending zero.
  std::string page(r.pagename, strnlen(r.pagename, sizeof r.pagename));
  std::string text = "<CmapRecord: pid=" + std::to_string(r.pid) + ", eid=" + std::to_string(r.eid) +
                     ", lid=" + std::to_string(r.lid) + ", format=" + std::to_string(r.format) +
                     ", type=" + std::to_string(static_cast<int32_t>(r.type)) + ", pagename=" + page.substr(0, 10) +
                     "..., ";
  return text + (IsBound() ? "parent: '" + FontNameOf(Sequence()) + "'>" : "orphan>");
}

// ---- The font's lists

template <class E, class R>
int OwnedRecordSeq<E, R>::Count(VExSequenceBase& s) {
  // The count is taken from the font at each call, so it follows changes made outside the script's
  // sequence object.
  return ListOf(ResolveOwner<FONT>(s.Handle(), kName), static_cast<R*>(nullptr)).count;
}
template <class E, class R>
void OwnedRecordSeq<E, R>::Remove(VExSequenceBase& s, int i) {
  RemoveOwned(ListOf(ResolveOwner<FONT>(s.Handle(), kName), static_cast<R*>(nullptr)), i);
}
template <class E, class R>
void OwnedRecordSeq<E, R>::Store(VExSequenceBase& s, int i, E& e) {
  // Because e.Record() is used, the element given may be free or bound to a list itself.
  StoreOwned(ListOf(ResolveOwner<FONT>(s.Handle(), kName), static_cast<R*>(nullptr)), i, e.Record());
}
template <class E, class R>
void OwnedRecordSeq<E, R>::Insert(VExSequenceBase& s, int i, E& e) {
  InsertOwned(ListOf(ResolveOwner<FONT>(s.Handle(), kName), static_cast<R*>(nullptr)), i, e.Record());
}
template <class E, class R>
E* OwnedRecordSeq<E, R>::FreeCopy(E& e) {
  // A new E is unbound, so the assignment fills its own record and the copy no longer depends on
  // the font or index that e is bound to.
  auto* c = new E;
  c->Record() = e.Record();
  return c;
}
// The template bodies above are visible only here, so these lines provide the code that other
// sources link to. Another record type needs its own ListOf overload and its own line here.
template struct OwnedRecordSeq<VX_FontName, FONTNAMERECORD>;
template struct OwnedRecordSeq<VX_CmapRecord, CMAPTABLERECORD>;

}  // namespace vx::script
