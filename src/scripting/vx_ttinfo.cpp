/*
 * Gives scripts attribute access to TrueType font data: single records (stem, gasp, vdmx, point)
 * and the whole TTINFO block. Integer attributes go through tables of name, width and byte offset,
 * which one pair of templates searches for both reading and writing. A TTInfo either owns its
 * block or reaches a font's block through a script handle that is resolved on each access. Its
 * list attributes are views built from small functions that find the block again and return the
 * addresses of the data and its count. Constructors build free objects, and the two functions at
 * the end initialise the types and register the constructors.
 */
#include "scripting/vx_ttinfo.h"

#include <cstdio>
#include <cstring>

#include "model/font/font.h"
#include "platform/text_encoding.h"
#include "scripting/element_path.h"
#include "scripting/vx_module.h"
#include "scripting/vx_varray.h"

namespace vx::script {
namespace {

// Reads an int attribute into `out`; false for a name not in the list.
template <class R>
struct IntField {
  // Doubles as the script attribute name and, through VX_FIELD, the C++ member name, so renaming
  // the member renames the attribute.
  const char* name;
  // Any other value, such as the 32 used in the tables, means a signed four-byte access. The width
  // has to match the member's real size, or a write would spill into the next member.
  int bits;  // 8 or 16: low bits kept and read unsigned, -16 read signed
  size_t offset;
};

// Copies the bytes out with memcpy, so the computed address needs no particular alignment and no
// pointer of the wrong type is dereferenced.
long ReadField(const void* rec, int bits, size_t offset) {
  const char* p = static_cast<const char*>(rec) + offset;
  switch (bits) {
    case 8: {
      uint8_t v;
      std::memcpy(&v, p, 1);
      return v;
    }
    case 16: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case -16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    // Unsigned 32-bit members also come through here, so their top bit reads as a sign: 0x80000000
    // in os2_ul_code_page_range1 gives -2147483648.
    default: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// Narrow fields keep only the low bits, with no range error: 300 stored in an 8-bit field becomes
// 44, and 70000 in a 16-bit one becomes 4464.
void WriteField(void* rec, int bits, size_t offset, int32_t v) {
  char* p = static_cast<char*>(rec) + offset;
  switch (bits) {
    case 8: {
      uint8_t b = static_cast<uint8_t>(v);
      std::memcpy(p, &b, 1);
      return;
    }
    // Signed and unsigned fields store the same 16 bits; only ReadField tells them apart. Writing
    // 65535 to a -16 field therefore reads back as -1.
    case 16:
    case -16: {
      uint16_t w = static_cast<uint16_t>(v);
      std::memcpy(p, &w, 2);
      return;
    }
    default:
      std::memcpy(p, &v, 4);
  }
}

// A false result leaves `out` untouched, which lets VX_TTInfo::GetAttr go on to its list
// attributes.
template <class R, size_t N>
bool GetIntField(const IntField<R> (&fields)[N], R& rec, const std::string& n, Py::Object& out) {
  for (const auto& f : fields)
    if (n == f.name) {
      out = Py::Long(ReadField(&rec, f.bits, f.offset));
      return true;
    }
  return false;
}

template <class R, size_t N>
bool SetIntField(const IntField<R> (&fields)[N], R& rec, const std::string& n, PyObject* v) {
  for (const auto& f : fields)
    if (n == f.name) {
      // The value is converted only once the name has matched, so a list assigned to another
      // attribute never reaches PlainInt.
      WriteField(&rec, f.bits, f.offset, PlainInt(v));
      return true;
    }
  return false;
}

#define VX_FIELD(R, name, bits) \
  IntField<R> { #name, bits, offsetof(R, name) }

const IntField<TTINFO_GASPRECORD> kGaspFields[] = {VX_FIELD(TTINFO_GASPRECORD, ppm, 16),
                                                   VX_FIELD(TTINFO_GASPRECORD, behavior, 16)};
const IntField<TTINFO_VDMXRECORD> kVdmxFields[] = {VX_FIELD(TTINFO_VDMXRECORD, y_pel_height, 16),
                                                   VX_FIELD(TTINFO_VDMXRECORD, y_max, -16),
                                                   VX_FIELD(TTINFO_VDMXRECORD, y_min, -16)};
const IntField<TTpoint> kPointFields[] = {VX_FIELD(TTpoint, flag, 8), VX_FIELD(TTpoint, x, -16),
                                          VX_FIELD(TTpoint, y, -16)};
// The ppm values are signed but width is unsigned. The text member `name` is absent because
// GetAttr and SetAttr handle it before searching here.
const IntField<TTINFO_STEMRECORD> kStemFields[] = {
    VX_FIELD(TTINFO_STEMRECORD, ppm2, -16), VX_FIELD(TTINFO_STEMRECORD, ppm3, -16),
    VX_FIELD(TTINFO_STEMRECORD, ppm4, -16), VX_FIELD(TTINFO_STEMRECORD, ppm5, -16),
    VX_FIELD(TTINFO_STEMRECORD, ppm6, -16), VX_FIELD(TTINFO_STEMRECORD, width, 16)};

// Only plain integers belong here. Lists and fixed arrays are picked by name in
// VX_TTInfo::GetAttr, after this table has been searched.
const IntField<TTINFO> kInfoFields[] = {
    VX_FIELD(TTINFO, zoneppm, 16),
    VX_FIELD(TTINFO, codeppm, 16),
    VX_FIELD(TTINFO, dropoutppm, 16),
    VX_FIELD(TTINFO, max_zones, 32),
    VX_FIELD(TTINFO, max_twilight_points, 32),
    VX_FIELD(TTINFO, max_storage, 32),
    VX_FIELD(TTINFO, max_function_defs, 32),
    VX_FIELD(TTINFO, max_instruction_defs, 32),
    VX_FIELD(TTINFO, max_stack_elements, 32),
    VX_FIELD(TTINFO, head_flags, 32),
    VX_FIELD(TTINFO, head_units_per_em, 16),
    VX_FIELD(TTINFO, head_mac_style, 16),
    VX_FIELD(TTINFO, hhea_line_gap, -16),
    VX_FIELD(TTINFO, hhea_ascender, -16),
    VX_FIELD(TTINFO, hhea_descender, -16),
    VX_FIELD(TTINFO, head_lowest_rec_ppem, 32),
    VX_FIELD(TTINFO, head_font_direction_hint, 32),
    VX_FIELD(TTINFO, os2_us_weight_class, 16),
    VX_FIELD(TTINFO, os2_us_width_class, 16),
    VX_FIELD(TTINFO, os2_fs_type, 32),
    VX_FIELD(TTINFO, os2_y_subscript_x_size, 32),
    VX_FIELD(TTINFO, os2_y_subscript_y_size, 32),
    VX_FIELD(TTINFO, os2_y_subscript_x_offset, 32),
    VX_FIELD(TTINFO, os2_y_subscript_y_offset, 32),
    VX_FIELD(TTINFO, os2_y_superscript_x_size, 32),
    VX_FIELD(TTINFO, os2_y_superscript_y_size, 32),
    VX_FIELD(TTINFO, os2_y_superscript_x_offset, 32),
    VX_FIELD(TTINFO, os2_y_superscript_y_offset, 32),
    VX_FIELD(TTINFO, os2_y_strikeout_size, 32),
    VX_FIELD(TTINFO, os2_y_strikeout_position, 32),
    VX_FIELD(TTINFO, os2_s_family_class, 32),
    VX_FIELD(TTINFO, os2_ul_code_page_range1, 32),
    VX_FIELD(TTINFO, os2_ul_code_page_range2, 32),
    VX_FIELD(TTINFO, os2_s_typo_ascender, 32),
    VX_FIELD(TTINFO, os2_s_typo_descender, 32),
    VX_FIELD(TTINFO, os2_s_typo_line_gap, 32),
    VX_FIELD(TTINFO, os2_x_avg_width, 32),
    VX_FIELD(TTINFO, os2_fs_selection, 16),
    VX_FIELD(TTINFO, os2_us_win_ascent, 16),
    VX_FIELD(TTINFO, os2_us_win_descent, 16),
};

#undef VX_FIELD

// Tells in a repr whether the object stands for an element of a list (Reference) or holds a record
// of its own (Orphan).
const char* Place(bool bound) { return bound ? "Reference" : "Orphan"; }

}  // namespace

// ---- TTGasp, TTVdmx, TTPoint, TTStem

bool VX_TTGasp::GetAttr(const char* name, Py::Object& out) { return GetIntField(kGaspFields, Record(), name, out); }
void VX_TTGasp::SetAttr(const char* name, const Py::Object& v) {
  if (!SetIntField(kGaspFields, Record(), name, v.ptr()))
    ThrowRuntime(std::string("class TTGasp has no attribute ") + name);
}
std::string VX_TTGasp::Repr() {
  const TTINFO_GASPRECORD& r = Record();
  char buf[96];
  std::snprintf(buf, sizeof buf, "<TTGasp: %d, %d, %s>", r.ppm, r.behavior, Place(IsBound()));
  return buf;
}

bool VX_TTVdmx::GetAttr(const char* name, Py::Object& out) { return GetIntField(kVdmxFields, Record(), name, out); }
void VX_TTVdmx::SetAttr(const char* name, const Py::Object& v) {
  if (!SetIntField(kVdmxFields, Record(), name, v.ptr()))
    ThrowRuntime(std::string("class TTVdmx has no attribute ") + name);
}
std::string VX_TTVdmx::Repr() {
  const TTINFO_VDMXRECORD& r = Record();
  char buf[128];
  std::snprintf(buf, sizeof buf, "<TTVdmx: PelHeight: %d, Min: %d, Max: %d, %s>", r.y_pel_height, r.y_min, r.y_max,
                Place(IsBound()));
  return buf;
}

void VX_TTPoint::Setup(Py::PythonType& b) {
  b.doc(
      "===============================================\n"
      "  TTPoint - class to represent TrueType points\n"
      "===============================================\n"
      "All coordinates in TTPoint class are set in 10.6 fixed-point format\n"
      "\n"
      "CONSTRUCTOR:\n"
      "  TTPoint() - generic constructor, creates a TTPoint with zero coordinates\n"
      "\n"
      "ATTRIBUTES:\n"
      "  x (integer) - x coordinate\n"
      "  y (integer) - y coordinate\n"
      "  flag (integer) - point's flag (on-curve or off-curve)\n"
      "\n"
      "OPERATIONS:\n"
      "\n"
      "METHODS\n");
}
bool VX_TTPoint::GetAttr(const char* name, Py::Object& out) { return GetIntField(kPointFields, Record(), name, out); }
void VX_TTPoint::SetAttr(const char* name, const Py::Object& v) {
  if (!SetIntField(kPointFields, Record(), name, v.ptr()))
    ThrowRuntime(std::string("class TTPoint has no attribute ") + name);
}
std::string VX_TTPoint::Repr() {
  const TTpoint r = Record();
  char buf[320];
  if (!IsBound()) {
    std::snprintf(buf, sizeof buf, "<TTPoint: flags: %d, x: %d, y: %d, Orphan>", r.flag, r.x, r.y);
  } else {
    // A bound point's selector is the packed handle of its glyph, put there by GlyphTTPoints.
    // Resolving it gives the glyph whose name is shown.
    GLYPH* g = static_cast<GLYPH*>(ScriptHandles::Resolve(ScriptHandle::Unpack(static_cast<uint64_t>(selector_))));
    // Cutting the name at 200 bytes leaves room in the buffer for the labels and the three
    // numbers. A missing glyph or name prints as an empty string.
    std::snprintf(buf, sizeof buf, "<TTPoint: flags: %d, x: %d, y: %d, Parent: \"%.200s\">", r.flag, r.x, r.y,
                  g && g->name ? g->name : "");
  }
  return buf;
}

bool VX_TTStem::GetAttr(const char* name, Py::Object& out) {
  if (std::string(name) == "name") {
    // The length is bounded by the field size, so a name that fills the whole field without a
    // terminator is still read correctly.
    out = TextToObject(std::string(record.name, strnlen(record.name, sizeof record.name)));
    return true;
  }
  return GetIntField(kStemFields, record, name, out);
}
void VX_TTStem::SetAttr(const char* name, const Py::Object& v) {
  if (std::string(name) == "name") {
    // The text is converted before the record is touched, so a value that fails to convert leaves
    // the old name in place.
    std::string text = TextFromObject(v.ptr());
    // At most 63 bytes, cut at a character boundary.
    const size_t n = vx::Utf8Prefix(text, sizeof record.name - 1).size();
    // Clearing the whole field first removes the tail of a longer old name and supplies the
    // terminator, since at most size - 1 bytes are copied afterwards.
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, text.data(), n);
    return;
  }
  if (!SetIntField(kStemFields, record, name, v.ptr()))
    ThrowRuntime(std::string("class TTStem has no attribute ") + name);
}
std::string VX_TTStem::Repr() {
  char buf[128];
  // Shows the five ppm values with the same signed 16-bit reading that the attributes use; name
  // and width are left out.
  std::snprintf(buf, sizeof buf, "<TTStem: ppms: %d, %d, %d, %d, %d>", static_cast<int16_t>(record.ppm2),
                static_cast<int16_t>(record.ppm3), static_cast<int16_t>(record.ppm4), static_cast<int16_t>(record.ppm5),
                static_cast<int16_t>(record.ppm6));
  return buf;
}

// Turns one script item into a stem value for ConvertItems. The record is returned by value, so
// the caller's list does not depend on the script object, and anything but a TTStem raises.
StemValues::T StemValues::In(PyObject* o) {
  VX_TTStem* s = VX_TTStem::Cast(o);
  if (!s) ThrowRuntime(kInappropriateElement);
  return s->record;
}

namespace {

Py::Object NewStem(const Py::Tuple& args) {
  switch (args.size()) {
    case 0:
      return VX_TTStem::Own(new VX_TTStem);
    case 1:
      // The new stem gets a copy of the record, so later changes to either stem do not affect the
      // other.
      return VX_TTStem::Own(VX_TTStem::NewCopy(
          VX_TTStem::FromPyObject(Arg(args, 0), "Stem is expected in arg 1: TTStem(TTStem)")->record));
    case 2: {
      int32_t w = IntLike(Arg(args, 0));
      int32_t upm = IntLike(Arg(args, 1));
      return VX_TTStem::Own(VX_TTStem::NewCopy(TTINFO_STEMRECORD(w, upm)));
    }
    default:
      ThrowRuntime("Incorrect # of args to:\n TTStem(void)\n TTStem(TTStem)\n TTStem(int width,int upm)");
  }
}

Py::Object NewGasp(const Py::Tuple& args) {
  TTINFO_GASPRECORD r{0, 0};
  switch (args.size()) {
    case 0:
      break;
    case 1:
      r = VX_TTGasp::FromPyObject(Arg(args, 0), "Gasp is expected in arg 1: TTGasp(TTGasp)")->Record();
      break;
    case 2:
      // Two integers set ppm and then behavior, each cut to its low 16 bits as in attribute
      // assignment.
      r.ppm = static_cast<uint16_t>(IntLike(Arg(args, 0)));
      r.behavior = static_cast<uint16_t>(IntLike(Arg(args, 1)));
      break;
    default:
      ThrowRuntime("Incorrect # of args to:\n TTGasp(void)\n TTGasp(TTGasp)");
  }
  return VX_TTGasp::Own(VX_TTGasp::NewCopy(r));
}

Py::Object NewVdmx(const Py::Tuple& args) {
  TTINFO_VDMXRECORD r{0, 0, 0};
  if (args.size() == 1)
    r = VX_TTVdmx::FromPyObject(Arg(args, 0), "Vdmx is expected in arg 1: TTVdmx(TTVdmx)")->Record();
  else if (args.size() > 1)
    ThrowRuntime("Incorrect # of args to:\n TTVdmx(void)\n TTVdmx(TTVdmx)");
  return VX_TTVdmx::Own(VX_TTVdmx::NewCopy(r));
}

Py::Object NewTTPoint(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to: TTPoint(void)");
  return VX_TTPoint::Own(VX_TTPoint::NewCopy(TTpoint{}));
}

Py::Object NewStemArray(const Py::Tuple&) { return VExTTStemArray::NewFree(); }

// The glyph a TTPoint list shows: its handle packed in the selector.
VSFields<TTpoint, int16_t> GlyphPointFields(PyObject*, intptr_t selector) {
  // The wrapper argument is ignored: the glyph comes from the handle alone, and resolving it on
  // each call means no glyph pointer is kept between calls.
  GLYPH* g = ResolveOwner<GLYPH>(ScriptHandle::Unpack(static_cast<uint64_t>(selector)), "TTPoint");
  // Even reading the list creates the TrueType data of a glyph that has none, because the list
  // needs real fields to point at.
  if (!g->ttdata) g->ttdata = new GLYPHTTDATA;
  // Addresses of the pointer and the count are returned, not their values, so the list can replace
  // the array and change its length in place. The count is a signed 16-bit field.
  return {&g->ttdata->points, &g->ttdata->pointCount};
}

// ---- TTInfo lists: the selector names the field.
enum InfoList : intptr_t { kPrep, kFpgm, kCvt, kHdmx, kHStems, kVStems };

// Expects `o` to be a TTInfo wrapper, which holds for the views made in GetAttr and SetAttr since
// they pass `this`. Block raises if the font is gone.
TTINFO& InfoOf(PyObject* o) { return VX_TTInfo::Cast(o)->Block(); }

// Serves three byte lists. Any selector other than kPrep and kFpgm means cvt, so a new byte list
// needs its own test in both the length and the data choice.
VSFields<uint8_t, int32_t> InfoBytes(PyObject* o, intptr_t which) {
  TTINFO& t = InfoOf(o);
  // The lengths are unsigned 32-bit fields read as signed counts.
  uint32_t* len = which == kPrep ? &t.prep_length : which == kFpgm ? &t.fpgm_length : &t.cvt_length;
  uint8_t** data = which == kPrep ? &t.prep : which == kFpgm ? &t.fpgm : &t.cvt;
  return {data, reinterpret_cast<int32_t*>(len)};
}
// The count here is a single byte, so it can record at most 255 entries.
VSFields<uint8_t, uint8_t> InfoHdmx(PyObject* o, intptr_t) {
  TTINFO& t = InfoOf(o);
  return {&t.hdmx, &t.hdmx_count};
}
VSFields<TTINFO_GASPRECORD, int32_t> InfoGasp(PyObject* o, intptr_t) {
  TTINFO& t = InfoOf(o);
  return {&t.gasp, &t.gasp_count};
}
VSFields<TTINFO_VDMXRECORD, int32_t> InfoVdmx(PyObject* o, intptr_t) {
  TTINFO& t = InfoOf(o);
  return {&t.vdmx, &t.vdmx_count};
}
EXARRAY<TTINFO_STEMRECORD>* InfoStems(PyObject* o, intptr_t which) {
  TTINFO& t = InfoOf(o);
  return which == kHStems ? &t.hstem_data : &t.vstem_data;
}
// Gives the fixed arrays inside the block, whose lengths never change. Selectors 0, 1 and 2 are
// separate from InfoList, and GetAttr must pair each with the matching element type: 32-bit for
// the first two, 8-bit for os2_panose.
void* InfoView(PyObject* o, intptr_t which, int* count) {
  TTINFO& t = InfoOf(o);
  switch (which) {
    case 0:
      *count = 2;
      return t.head_creation;
    case 1:
      *count = 4;
      return t.os2_ul_unicode_range;
    default:
      *count = 10;
      return t.os2_panose;
  }
}

Py::Object NewInfo(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: \n TTInfo() \n TTInfo(TTInfo)");
  // The new object is owned by `r` before the argument is checked, so a wrong argument type raises
  // without leaking it.
  Py::Object r = VX_TTInfo::Own(new VX_TTInfo);
  if (args.size() == 1) {
    VX_TTInfo* src = VX_TTInfo::FromPyObject(Arg(args, 0), "TTInfo is expected in arg 1: TTInfo(TTInfo)");
    // The mask has every bit set. The source block may be its own or a font's; the result is a
    // free TTInfo in either case.
    VX_TTInfo::Cast(r.ptr())->Block().Assign(src->Block(), 0xFFFFFFFFu);
  }
  return r;
}

}  // namespace

// ---- TTInfo

void VX_TTInfo::AddModuleFunction(VXModule& m) { m.AddFunction("TTInfo", ModuleFunction<NewInfo>, "TTInfo"); }

Py::Object VX_TTInfo::NewAttached(PyObject* fontWrapper, FONT* font) {
  auto* t = new VX_TTInfo;
  // The constructor has already made a block of its own. It is dropped and the pointer cleared
  // because a non-null own_ is what makes Block and Repr treat the object as free.
  delete t->own_;
  t->own_ = nullptr;
  // Holding the wrapper keeps that Python object alive, but the font itself is reached only
  // through the handle, which notices when the font ends.
  t->parent_ = fontWrapper ? Py::Object(fontWrapper) : Py::Object(nullptr);
  t->font_ = ScriptHandles::Acquire(font);
  return Own(t);
}

// Call this anew for each access instead of storing the reference, since an attached block lives
// inside a FONT that may be destroyed between script calls.
TTINFO& VX_TTInfo::Block() {
  if (own_) return *own_;
  return ResolveOwner<FONT>(font_, kName)->ttInfo;
}

// Integers come back as plain values, while the list attributes come back as views on this object
// that look the block up again when used.
bool VX_TTInfo::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (GetIntField(kInfoFields, Block(), n, out)) return true;
  Block();  // a gone font raises before any list is made
  if (n == "prep" || n == "fpgm" || n == "cvt")
    out = VSICharArray::New(this, InfoBytes, n == "prep" ? kPrep : n == "fpgm" ? kFpgm : kCvt);
  else if (n == "hdmx")
    out = VSBByteArray::New(this, InfoHdmx);
  else if (n == "gasp")
    out = VSITTGaspArray::New(this, InfoGasp);
  else if (n == "vdmx")
    out = VSITTVdmxArray::New(this, InfoVdmx);
  else if (n == "hstem_data" || n == "vstem_data")
    out = VExTTStemArray::NewView(this, InfoStems, n == "hstem_data" ? kHStems : kVStems);
  else if (n == "head_creation")
    out = VX_VArray::Own(VX_VArray::NewView(this, InfoView, 0, kVUInt32));
  else if (n == "os2_ul_unicode_range")
    out = VX_VArray::Own(VX_VArray::NewView(this, InfoView, 1, kVUInt32));
  else if (n == "os2_panose")
    out = VX_VArray::Own(VX_VArray::NewView(this, InfoView, 2, kVUInt8));
  else
    return false;
  return true;
}

void VX_TTInfo::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  TTINFO& t = Block();
  if (SetIntField(kInfoFields, t, n, v)) return;
  if (n == "prep" || n == "fpgm" || n == "cvt") {
    // A temporary view does the assignment, so replacing a list through the attribute and editing
    // it through a view work on the same pointer and count fields.
    Py::Object list = VSICharArray::New(this, InfoBytes, n == "prep" ? kPrep : n == "fpgm" ? kFpgm : kCvt);
    VSICharArray::Cast(list.ptr())->Replace(v);
  } else if (n == "hdmx") {
    Py::Object list = VSBByteArray::New(this, InfoHdmx);
    VSBByteArray::Cast(list.ptr())->Replace(v);
  } else if (n == "gasp") {
    Py::Object list = VSITTGaspArray::New(this, InfoGasp);
    VSITTGaspArray::Cast(list.ptr())->Replace(v);
  } else if (n == "vdmx") {
    Py::Object list = VSITTVdmxArray::New(this, InfoVdmx);
    VSITTVdmxArray::Cast(list.ptr())->Replace(v);
  } else if (n == "hstem_data" || n == "vstem_data") {
    // All items are converted into this separate vector before the list is emptied. A wrong item
    // therefore raises with the old stems intact, and a list may be assigned from its own
    // elements. None counts as an empty list.
    std::vector<TTINFO_STEMRECORD> stems;
    if (v != Py_None) {
      if (!PySequence_Check(v)) ThrowType(kCxxTypeError);
      stems = ConvertItems(v, StemValues::In);
    }
    EXARRAY<TTINFO_STEMRECORD>& list = n == "hstem_data" ? t.hstem_data : t.vstem_data;
    list.count = 0;
    list.Compact(false);
    if (!stems.empty()) list.Append(stems.data(), static_cast<int32_t>(stems.size()));
  } else {
    // Also reached for head_creation, os2_ul_unicode_range and os2_panose, which can be read as
    // views but not assigned as a whole.
    ThrowRuntime("class TTInfo has no attribute " + n + " or it's read-only");
  }
}

std::string VX_TTInfo::Repr() {
  if (own_) return "<TTInfo: orphan>";
  // Resolves the handle directly instead of calling Block, so printing a TTInfo whose font is gone
  // yields a message and not an exception.
  FONT* f = static_cast<FONT*>(ScriptHandles::Resolve(font_));
  if (!f) return "<TTInfo: refers to a font that no longer exists>";
  const char* name = f->GetFullOrFontName();
  return std::string("<TTInfo: \"") + (name ? name : "") + "\">";
}

// Packs the glyph's handle into the selector. GlyphPointFields and VX_TTPoint::Repr unpack it the
// same way, so all three must change together.
Py::Object GlyphTTPoints(PyObject* glyphWrapper, GLYPH* glyph) {
  return VSSTTPointArray::New(glyphWrapper, GlyphPointFields,
                              static_cast<intptr_t>(ScriptHandles::Acquire(glyph).Packed()));
}

void InitTrueTypeTypes() {
  VX_TTStem::InitType();
  VX_TTGasp::InitType();
  VX_TTVdmx::InitType();
  VX_TTPoint::InitType();
  VX_TTInfo::InitType();
  VExTTStemArray::InitType();
  VSITTGaspArray::InitType();
  VSITTVdmxArray::InitType();
  VSSTTPointArray::InitType();
}

void AddTrueTypeFunctions(VXModule& m) {
  m.AddFunction("TTStem", ModuleFunction<NewStem>, "TTStem");
  m.AddFunction("TTGasp", ModuleFunction<NewGasp>, "TTGasp");
  m.AddFunction("TTVdmx", ModuleFunction<NewVdmx>, "TTVdmx");
  m.AddFunction("TTPoint", ModuleFunction<NewTTPoint>, "TTPoint");
  // Of the list types here, only the stem array can be created free by scripts; its constructor
  // ignores any arguments. The gasp, vdmx and point lists are obtained from a TTInfo or a glyph.
  m.AddFunction("VExTTStemArray", ModuleFunction<NewStemArray>, "VExTTStemArray");
  VX_TTInfo::AddModuleFunction(m);
}

}  // namespace vx::script
