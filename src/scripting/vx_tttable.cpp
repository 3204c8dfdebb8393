/*
 * Lets scripts create, read and edit a font's raw custom tables. A free table owns its record; a
 * table bound to a sequence owns none and reaches the font's entry by handle and index on each
 * access. Attribute reads and writes go through Record(), so they work the same on both kinds. The
 * list operations copy the incoming record into the font and free what they displace, so a script
 * object and a font do not end up owning the same bytes.
 */
#include "scripting/vx_tttable.h"

#include <algorithm>

#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "scripting/element_path.h"
#include "scripting/vx_module.h"

namespace vx::script {
namespace {

constexpr const char* kTTTableDoc =
    "===============================================\n"
    "  TrueTypeTable - class to represent custom OpenType table\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  TrueTypeTable() - generic constructor, creates an empty TrueTypeTable record\n"
    "  TrueTypeTable(TrueTypeTable) - copy constructor\n"
    "  TrueTypeTable(string tag) - creates table, assigns 'tag' and empty value\n"
    "  TrueTypeTable(string tag, string value) - creates TrueType table and assigns values to both attributes\n"
    "  TrueTypeTable(string tag, string value, integer valuelen) - creates TrueType table and assigns values to both "
    "attributes. 'value' may include zeroes\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Font\n"
    "  tag (string) - TrueType table's tag\n"
    "  value (string) - TrueType table's value\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";

// Tags are str, byte for byte through Latin-1.
bool TagText(PyObject* o, std::string& out) {
  // False means "not a str" and leaves the choice to the caller, while a str with a character
  // above U+00FF raises Python's own encoding error.
  if (!PyUnicode_Check(o)) return false;
  Py::Object b(PyUnicode_AsLatin1String(o), true);
  if (!b.ptr()) ThrowPending();
  out.assign(PyBytes_AS_STRING(b.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(b.ptr())));
  return true;
}

// Data are bytes or bytearray.
bool DataBytes(PyObject* o, std::string& out) {
  // The length comes from the object, not from a terminator, so zero bytes inside the data
  // survive. A str gives false.
  if (PyBytes_Check(o)) {
    out.assign(PyBytes_AS_STRING(o), static_cast<size_t>(PyBytes_GET_SIZE(o)));
    return true;
  }
  if (PyByteArray_Check(o)) {
    out.assign(PyByteArray_AS_STRING(o), static_cast<size_t>(PyByteArray_GET_SIZE(o)));
    return true;
  }
  return false;
}

// Swaps the data of a record that may belong to a font or to a free table. The old pointer is
// saved first because SetData overwrites it, and it is freed here with delete[].
void ReplaceData(TT_CUSTOM_TABLE& t, const std::string& bytes) {
  uint8_t* old = t.data;
  // Copy first, then free: the new bytes may be the old ones.
  t.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  delete[] old;
}

Py::Object NewTTTable(const Py::Tuple& args) {
  // The Python object owns the new table from here on, so a throw in any branch below releases it
  // together with its record.
  Py::Object r = VX_TTTable::Own(new VX_TTTable);
  TT_CUSTOM_TABLE& t = VX_TTTable::Cast(r.ptr())->Record();
  std::string tag, value;
  switch (args.size()) {
    case 0:
      break;
    case 1:
      if (TagText(Arg(args, 0), tag)) {
        t.tag = TagFromText(tag);
      } else {
        VX_TTTable* src = VX_TTTable::FromPyObject(
            Arg(args, 0), "TTTable or String is expected in arg 1:\n TTTable(TTTable)\n TTTable(String Tag)");
        TT_CUSTOM_TABLE& s = src->Record();
        t.tag = s.tag;
        // The source bytes pass through a temporary string, so the two tables share no buffer. A
        // source without data gives an empty string.
        ReplaceData(t, s.data ? std::string(reinterpret_cast<const char*>(s.data), s.length) : std::string());
      }
      break;
    case 2:
    case 3: {
      bool ok = TagText(Arg(args, 0), tag) && DataBytes(Arg(args, 1), value) &&
                (args.size() == 2 || PyNumber_Check(Arg(args, 2)));
      if (!ok) ThrowRuntime("Both arguments must be strings:\n TTTable(String Tag, String Value)");
      int64_t n = args.size() == 3 ? IntLike(Arg(args, 2)) : -1;
      // Without a length, or with -1, the value ends at its first zero byte; find gives npos when
      // there is none, and min turns that into the full size. For the five bytes "ab\0cd", no
      // length takes 2 bytes, 4 takes "ab\0c", 0 or -5 takes none and 99 takes all 5.
      size_t upToZero = std::min(value.find('\0'), value.size());
      // At most the bytes the value holds are read, whatever length is given.
      size_t take = n == -1 ? upToZero : n < 1 ? 0 : std::min<size_t>(static_cast<size_t>(n), value.size());
      t.tag = TagFromText(tag);
      ReplaceData(t, value.substr(0, take));
      break;
    }
    default:
      ThrowRuntime(
          "Incorrect # of args to: \n TTTable()\n TTTable(TTTable)\n TTTable(String Tag)\n TTTable(String Tag, String "
          "Value)");
  }
  return r;
}

}  // namespace

// A stored table's tag keeps its first character in the lowest byte (the
// order of its bytes in memory).
uint32_t TagFromText(const std::string& latin1) {
  uint32_t tag = 0;
  // The cast to uint8_t keeps characters above 0x7F from sign-extending into the other bytes. "ab"
  // gives 0x61 | 0x62 << 8 = 0x6261, with the upper two bytes zero.
  for (size_t i = 0; i < 4; ++i) tag |= (i < latin1.size() ? static_cast<uint8_t>(latin1[i]) : 0u) << (8 * i);
  return tag;
}

std::string TagToText(uint32_t tag) {
  std::string s;
  // Reads from the lowest byte up, so 0x6261 gives "ab" and a tag of 0 gives an empty text.
  // Trailing blanks are kept.
  for (int shift = 0; shift <= 24; shift += 8) {
    char c = static_cast<char>((tag >> shift) & 0xFF);
    if (!c) break;
    s += c;
  }
  return s;
}

VX_TTTable::VX_TTTable() : own_(new TT_CUSTOM_TABLE) {}

VX_TTTable::~VX_TTTable() {
  // A bound table has no record of its own, so the font's entry outlives the script object.
  if (own_) {
    delete[] own_->data;
    delete own_;
  }
}

VX_TTTable* VX_TTTable::NewCopy(const TT_CUSTOM_TABLE& src) {
  auto* t = new VX_TTTable;
  t->own_->tag = src.tag;
  t->own_->SetData(src.data, static_cast<int>(src.length));
  return t;
}

// own_ decides the kind: when set it wins, otherwise the entry is looked up in the font. Use the
// reference at once, since removing or replacing the entry frees the record behind it.
TT_CUSTOM_TABLE& VX_TTTable::Record() {
  if (own_) return *own_;
  if (!IsBound()) ThrowElementGone(kName);
  FONT* f = ResolveOwner<FONT>(Sequence()->Handle(), kName);
  TT_CUSTOM_TABLE* t = ElementAt(f->storedTables.data, f->storedTables.count, Index(), kName);
  if (!t) ThrowElementGone(kName);
  return *t;
}

void VX_TTTable::Detach() {
  TT_CUSTOM_TABLE& r = Record();
  auto* copy = new TT_CUSTOM_TABLE;
  copy->tag = r.tag;
  copy->SetData(r.data, static_cast<int>(r.length));
  // Set last, because Record() returns own_ as soon as it is non-null. From here on, edits no
  // longer reach the font.
  own_ = copy;
}

namespace {
FONT* TableFont(VExSequenceBase& s) { return ResolveOwner<FONT>(s.Handle(), VX_TTTable::kName); }
TT_CUSTOM_TABLE* CopyTable(const TT_CUSTOM_TABLE& src) {
  auto* t = new TT_CUSTOM_TABLE;
  t->tag = src.tag;
  t->SetData(src.data, static_cast<int>(src.length));
  return t;
}
void FreeTable(TT_CUSTOM_TABLE* t) {
  if (!t) return;
  delete[] t->data;
  delete t;
}
}  // namespace

int TTTableList::Count(VExSequenceBase& s) { return TableFont(s)->storedTables.count; }

VX_TTTable* TTTableList::NewBound(VExSequenceBase&, int) {
  auto* t = new VX_TTTable;
  // The constructor makes an own record; it must go, or Record() would return it instead of the
  // font's entry.
  delete t->own_;
  t->own_ = nullptr;
  return t;
}

void TTTableList::Remove(VExSequenceBase& s, int i) {
  FONT* f = TableFont(s);
  // The record is freed while index i still names it; RemoveAt then closes the gap.
  FreeTable(ElementAt(f->storedTables.data, f->storedTables.count, i, VX_TTTable::kName));
  f->storedTables.RemoveAt(i, 1, true);
}

void TTTableList::Store(VExSequenceBase& s, int i, VX_TTTable& e) {
  // Copy first, then free: the element may show the record it replaces.
  TT_CUSTOM_TABLE* copy = CopyTable(e.Record());
  FONT* f = TableFont(s);
  // A reference to the list's pointer, so the assignment below changes the font's entry itself.
  TT_CUSTOM_TABLE*& slot = ElementAt(f->storedTables.data, f->storedTables.count, i, VX_TTTable::kName);
  FreeTable(slot);
  slot = copy;
}

void TTTableList::Insert(VExSequenceBase& s, int i, VX_TTTable& e) {
  TT_CUSTOM_TABLE* copy = CopyTable(e.Record());
  // The list keeps the pointer to the copy, which Remove or Store frees later; the script's
  // element stays independent.
  TableFont(s)->storedTables.InsertAt(&copy, i, 1);
}

void VX_TTTable::Setup(Py::PythonType& b) { b.doc(kTTTableDoc); }

void VX_TTTable::AddModuleFunction(VXModule& m) {
  m.AddFunction("TrueTypeTable", ModuleFunction<NewTTTable>, "TrueTypeTable");
}

bool VX_TTTable::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = IsBound() && Sequence()->Owner() ? Py::Object(Sequence()->Owner()) : Py::None();
  } else if (n == "tag") {
    std::string tag = TagToText(Record().tag);
    out = Py::Object(PyUnicode_DecodeLatin1(tag.data(), static_cast<Py_ssize_t>(tag.size()), nullptr), true);
  } else if (n == "value") {
    TT_CUSTOM_TABLE& t = Record();
    // A table with no bytes reads as None, not as empty bytes.
    if (!t.data || !t.length)
      out = Py::None();
    else
      out = Py::Object(
          PyBytes_FromStringAndSize(reinterpret_cast<const char*>(t.data), static_cast<Py_ssize_t>(t.length)), true);
  } else {
    return false;
  }
  return true;
}

void VX_TTTable::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class TTTable");
  if (n == "tag") {
    std::string tag;
    // An int is stored as the packed tag, so 0x6261 reads back as "ab".
    if (TagText(v, tag))
      Record().tag = TagFromText(tag);
    else if (PyLong_Check(v))
      Record().tag = static_cast<uint32_t>(PlainInt(v));
    return;  // other kinds change nothing
  }
  if (n == "value") {
    std::string bytes;
    // The whole value is stored, zero bytes included, unlike the two-argument constructor. Other
    // types, str among them, are ignored without an error.
    if (DataBytes(v, bytes)) ReplaceData(Record(), bytes);
    return;
  }
  ThrowRuntime("class TTTable has no attribute " + n);
}

std::string VX_TTTable::Repr() {
  if (IsOrphan()) return "<TTTable: tag=" + TagToText(Record().tag) + ", orphan>";
  // Resolves the handle directly instead of calling Record(), so a lost font or entry yields a
  // text rather than an exception.
  FONT* f = static_cast<FONT*>(ScriptHandles::Resolve(Sequence()->Handle()));
  if (!f || Index() >= f->storedTables.count || !f->storedTables.data[Index()])
    return "<TTTable: refers to a font that no longer exists>";
  const char* fontName = f->GetFullOrFontName();
  return "<TTTable: tag=" + TagToText(f->storedTables.data[Index()]->tag) + ", parent: '" + (fontName ? fontName : "") +
         "'>";
}

}  // namespace vx::script
