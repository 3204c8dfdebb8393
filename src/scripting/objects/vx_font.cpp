/*
 * Exposes a font to scripts as a mapping of glyphs with named attributes and with methods for
 * files, metrics, glyph search and generation. A wrapper either owns its FONT or is attached to
 * one held elsewhere; both reach it through a handle that Font() resolves at each use, so the
 * handle must be taken anew whenever the owned font is replaced. Simple text and integer
 * attributes are served from two tables, the others by branches in GetAttr and SetAttr and then by
 * GetViewAttr and SetViewAttr. Loading or clearing releases the child views first and swaps the
 * font afterwards.
 */
#include "scripting/objects/vx_font.h"

#include <algorithm>
#include <cstring>

#include "base/text_utils.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/metrics/metrics_files.h"
#include "formats/native/kzd_file.h"
#include "formats/native/native_save.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "model/glyph/glyph.h"
#include "scripting/element_path.h"
#include "scripting/objects/vx_encoding.h"
#include "scripting/objects/vx_font_records.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_glyph_records.h"
#include "scripting/vx_module.h"
#include "scripting/vx_pickle.h"
#include "scripting/vx_tttable.h"
#include "scripting/vx_uni.h"

namespace vx::script {
namespace {

// Setup installs this as the type's doc string. It is plain text that nothing here compares with
// the tables and methods below, so a change there has to be repeated here by hand.
constexpr const char* kFontDoc =
    "===============================================\n"
    "  Font - base class to represent font\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Font() - generic constructor, creates an empty Font  Font(Font) - copy constructor\n"
    "  Font(string filename) - creates a Font and assigns name of the file from which it was opened\n"
    "\n"
    "ATTRIBUTES:\n"
    "\n"
    "  NAMES, COPYRIGHT AND IDENTIFICATION\n"
    "  family_name(string) - font Family Name\n"
    "  style_name\n"
    "  full_name(string) - font Full Name\n"
    "  font_name(string) - font Font Name\n"
    "  font_style(integer) - Font Style\n"
    "  menu_name(string) - font menu name\n"
    "  weight\n"
    "  weight_code\n"
    "  width\n"
    "  designer\n"
    "  designer_url\n"
    "  fontnames[NameRecord] - list of font name records\n"
    "  copyright(string) - Copyright name field\n"
    "  notice(string) - Notice field\n"
    "  note(string) - Font note\n"
    "  unique_id\n"
    "  tt_u_id\n"
    "  tt_version\n"
    "  trademark\n"
    "  x_u_id_num\n"
    "  x_u_id\n"
    "  vendor\n"
    "  vendor_url\n"
    "  version\n"
    "  year\n"
    "  version_major\n"
    "  version_minor\n"
    "  vp_id\n"
    "  ms_charset\n"
    "  ms_id\n"
    "  panose[integer] - list of Panose values\n"
    "  collection[collection] - list of glyph indexes in Veltrax collection\n"
    "  pcl_chars_set\n"
    "  pcl_id\n"
    "\n"
    "  DIMENSIONS\n"
    "  upm\n"
    "  ascender[integer] - list of ascenders, one for each master\n"
    "  descender[integer] - list of descenders, one for each master\n"
    "  cap_height[integer] - list of CapHeight records, one for each master\n"
    "  x_height[integer] - list of xHeight values, one for each master\n"
    "  default_width\n"
    "  slant_angle\n"
    "  italic_angle(float) - Italic Angle\n"
    "  is_fixed_pitch\n"
    "  underline_position\n"
    "  underline_thickness\n"
    "\n"
    "  ALIGNMENT\n"
    "  blue_fuzz\n"
    "  blue_scale\n"
    "  blue_shift\n"
    "  blue_values_num(integer) - number of defined blue values\n"
    "  blue_values[integer[integer]] - two-dimentional array of BlueValues - master index is top-level index\n"
    "  family_blues_num(integer) - number of FamilyBlues records\n"
    "  family_blues[integer[integer]] - two-dimentional array of FamilyBlues - master index is top-level index\n"
    "  family_other_blues_num(integer) - number of FamilyOtherBlues records\n"
    "  family_other_blues[integer[integer]] - two-dimentional array of FamilyOtherBlues - master index is top-level "
    "index\n"
    "  force_bold[integer] - list of Force Bold values, one for each master\n"
    "  other_blues_num\n"
    "  other_blues[integer[integer]] - two-dimentional array of OtherBlues - master index is top-level index\n"
    "  stem_snap_h_num\n"
    "  stem_snap_h\n"
    "  stem_snap_v_num\n"
    "  stem_snap_v\n"
    "\n"
    "  OTHER ATTRIBUTES\n"
    "  classes[string] - list of glyph classes\n"
    "  ot_classes - OpenType classes data\n"
    "  classes_text - glyph classes compiled in ot_classes format\n"
    "  features[Feature] - list of OpenType features\n"
    "  customdata(string) - font custom data field\n"
    "  truetypetables[TrueTypeTable] - list of custom TrueType tables\n"
    "  ttinfo(TTInfo) - loaded TrueType information (mostly hinting-related tables)\n"
    "  encoding\n"
    "  glyphs[Glyph] - array of glyphs\n"
    "  source\n"
    "  weight_vector\n"
    "  measurement - position of the measurement line for the font\n"
    "\n"
    "OPERATIONS:\n"
    "  len - returns number of glyphs\n"
    "  [] - accesses glyphs array\n"
    "\n"
    "METHODS\n"
    "  New() - clears the font\n"
    "  Open(string filename) - opens font from KZD format\n"
    "  Save(string filename) - saves font in KZD format\n"
    "  Reencode()  FindGlyph(string name) | (Uni unicode) | (integer Unicode) - finds glyph and return its index or "
    "-1\n"
    "  DefineAxis(string Name, string Type, string ShortName) - defines the new Multiple Master axis\n"
    "  DeleteAxis(axisindex, float position) - removes the axis\n"
    "  GenerateUnicode() - generates Unicode indexes for all glyphs\n"
    "  GenerateNames() - generates names for all glyphs\n"
    "  GenerateGlyph(string glyphname) - generates new glyph using 'glyphname' as a source of information about "
    "glyph's composition\n"
    "  MakeKernFeature([WeightVector vector]) - generates 'kern' feature using font kerning and classes\n"
    "  MergeFonts(Font source[, flags]) - appends all glyphs from the source font. Check mfXXXX constants for options\n"
    "  SetClassFlags(int class_index, bool left, bool right) - allows to set 'left' and 'right' properties of the "
    "kerning class   SetClassFlags(int class_index, bool lsb, bool rsb, bool width) - allows to set 'lsb', 'rsb' and "
    "'width' properties of the metrics class   GetClassLeft(int class_index) - returns the 'left' property of the "
    "class  GetClassRight(int class_index) - returns the 'right' property of the class  GetClassMetricsFlags(int "
    "class_index) - returns the tuple containing LSB, RSB and Width flags of the metrics class";

constexpr const char* kSubscriptKinds = "Font supports only integer, string and Uni types as a subscript";

struct TextField {
  const char* name;
  char* FONTINFOBLOCK::*field;
};
// An entry here makes a name both readable and writable. GetAttr and SetAttr search this table
// before their own branches, so a name listed here would hide a branch of the same name.
constexpr TextField kTextFields[] = {
    {"apple_name", &FONTINFOBLOCK::apple_name},
    {"copyright", &FONTINFOBLOCK::copyright},
    {"designer", &FONTINFOBLOCK::designer},
    {"designer_url", &FONTINFOBLOCK::designer_url},
    {"family_name", &FONTINFOBLOCK::family_name},
    {"font_name", &FONTINFOBLOCK::font_name},
    {"full_name", &FONTINFOBLOCK::full_name},
    {"license", &FONTINFOBLOCK::license},
    {"license_url", &FONTINFOBLOCK::license_url},
    {"mac_compatible", &FONTINFOBLOCK::mac_compatible},
    {"menu_name", &FONTINFOBLOCK::menu_name},
    {"notice", &FONTINFOBLOCK::notice},
    {"pcl_chars_set", &FONTINFOBLOCK::pcl_chars_set},
    {"pref_family_name", &FONTINFOBLOCK::pref_family_name},
    {"pref_style_name", &FONTINFOBLOCK::pref_style_name},
    {"source", &FONTINFOBLOCK::source},
    {"style_name", &FONTINFOBLOCK::style_name},
    {"trademark", &FONTINFOBLOCK::trademark},
    {"tt_u_id", &FONTINFOBLOCK::tt_u_id},
    {"tt_version", &FONTINFOBLOCK::tt_version},
    {"vendor_url", &FONTINFOBLOCK::vendor_url},
    {"version", &FONTINFOBLOCK::version},
    {"weight", &FONTINFOBLOCK::weight},
    {"width", &FONTINFOBLOCK::width},
};

// Integer fields: the address in the font and the field's width (negative:
// signed).
struct IntField {
  const char* name;
  void* (*at)(FONT&);
  int width;
};
#define VX_FIELD(expr) [](FONT& f) -> void* { return &(expr); }
// The address comes back as void*, so the width is all that ReadInt and WriteInt know of the
// field. It must match the real size: a 16-bit field marked 32 would have its neighbour
// overwritten.
const IntField kIntFields[] = {
    {"fond_id", VX_FIELD(f.info.fond_id), 16},
    {"font_style", VX_FIELD(f.info.font_style), 16},
    {"is_fixed_pitch", VX_FIELD(f.info.is_fixed_pitch), -32},
    {"measurement", VX_FIELD(f.measurement), -32},
    {"ms_charset", VX_FIELD(f.info.ms_charset), 16},
    {"ms_id", VX_FIELD(f.info.ms_id), -32},
    {"pcl_id", VX_FIELD(f.info.pcl_id), -32},
    {"underline_position", VX_FIELD(f.info.underline_position), -16},
    {"underline_thickness", VX_FIELD(f.info.underline_thickness), -16},
    {"unique_id", VX_FIELD(f.info.unique_id), -32},
    {"upm", VX_FIELD(f.info.upm), 16},
    {"version_major", VX_FIELD(f.info.version_major), 16},
    {"version_minor", VX_FIELD(f.info.version_minor), 16},
    {"vp_id", VX_FIELD(f.info.vp_id), -32},
    {"weight_code", VX_FIELD(f.info.weight_code), -32},
    {"year", VX_FIELD(f.info.year), 16},
};
#undef VX_FIELD

// The sign of the width decides how 16 bits are read: 0xFFFF gives 65535 for width 16 and -1 for
// width -16. Other widths are read as a signed 32-bit value.
long ReadInt(void* p, int width) {
  switch (width) {
    case 16:
      return *static_cast<uint16_t*>(p);
    case -16:
      return *static_cast<int16_t*>(p);
    default:
      return *static_cast<int32_t*>(p);
  }
}

// Values too large for a 16-bit field are cut to their low 16 bits, not refused: 70000 is stored
// as 4464. A negative value survives in a signed field, as -100 is stored as 0xFF9C and read back
// as -100.
void WriteInt(void* p, int width, int32_t v) {
  if (width == 16 || width == -16)
    *static_cast<uint16_t*>(p) = static_cast<uint16_t>(v & 0xFFFF);
  else
    *static_cast<int32_t*>(p) = v;
}

Py::Object NewFontFunction(const Py::Tuple& args) {
  if (args.size() == 0) return VX_Font::Own(new VX_Font);
  if (args.size() == 2) return FontInstanceAt(Arg(args, 0), Arg(args, 1));
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Font()\n  Font(Font f)\n  Font(string filename)");
  PyObject* a = Arg(args, 0);
  if (VX_Font* src = VX_Font::Cast(a)) {
    auto copy = std::make_unique<FONT>(1);
    copy->Assign(&src->Font(), true);
    return VX_Font::Own(new VX_Font(copy.release()));
  }
  std::string path =
      FileNameFromObject(a, "String or Font is expected in arg 1:\n  Font(string filename)\n Font(Font f)");
  // The wrapper starts with an empty font and LoadFromFile replaces it; if that fails, r goes out
  // of scope with the exception and the script never sees the wrapper.
  Py::Object r = VX_Font::Own(new VX_Font);
  // An unreadable file raises: no fontless Font swallows later writes.
  if (std::string why; !VX_Font::Cast(r.ptr())->LoadFromFile(path, &why))
    ThrowRuntime("Font(string filename): cannot read \"" + path + "\": " + why);
  return r;
}

}  // namespace

// Accepts str, bytes and path objects, and checks the kind first so that a wrong argument gets the
// caller's message. The converter encodes the name for the file system and returns a new bytes
// reference, which b releases; its own errors, such as an embedded zero character, are passed on
// as Python raised them.
std::string FileNameFromObject(PyObject* o, const char* message) {
  if (!PyUnicode_Check(o) && !PyBytes_Check(o) && !PyObject_HasAttrString(o, "__fspath__")) ThrowRuntime(message);
  PyObject* bytes = nullptr;
  if (!PyUnicode_FSConverter(o, &bytes)) ThrowPending();
  Py::Object b(bytes, true);
  return std::string(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
}

// Takes ownership of the given font, or makes a new one for null. The handle refers to the object
// in own_, so the two have to change together, as in LoadFromFile() and New().
VX_Font::VX_Font(FONT* font) : own_(font ? font : new FONT(1)) { font_ = ScriptHandles::Acquire(own_.get()); }

VX_Font::~VX_Font() = default;

// The default constructor creates a font that is not wanted here, so it is dropped before the
// handle is pointed at the given one. With own_ empty, destroying the wrapper leaves that font
// alive.
VX_Font* VX_Font::NewAttached(FONT* font) {
  auto* w = new VX_Font;
  w->own_.reset();
  w->font_ = ScriptHandles::Acquire(font);
  return w;
}

FONT& VX_Font::Font() { return *ResolveOwner<FONT>(font_, kName); }

// Nothing of the wrapper changes until the file has been read, so on failure the old font and its
// views remain.
bool VX_Font::LoadFromFile(const std::string& path, std::string* why) {
  // Any kind the program reads, through the open procedure (without its
  // questions and without adding the font to the open-font list). A project
  // is run by the application, never read as a font.
  OPENFONTLIST& list = TheFontList();
  if (FileKind(OPENFONTLIST::KindFromExtension(path.c_str())) == FileKind::kProject) {
    if (why) *why = path + ": a project file holds no font";
    return false;
  }
  // The font list is shared, so its interactive setting is put back after the read.
  const int32_t interactive = list.interactive;
  list.interactive = 0;
  int code = 0;
  std::unique_ptr<FONT> font(list.ReadFontFile(path.c_str(), &code, -1, 0));
  list.interactive = interactive;
  // A font counts as read with code 0 or kOpenHandled. A missing font may come with a code that is
  // not negative; kOpenFileError then stands in, so that the message still names a failure.
  if (!font || (code != 0 && code != kOpenHandled)) {
    if (why) *why = path + ": " + FailureText(OpenResultKey(code < 0 ? code : kOpenFileError), list.failureDetail);
    // Cleared so that the detail does not turn up in the message of a later failure.
    list.failureDetail.clear();
    return false;
  }
  font->SetModified(0);
  font->ClearGlyphModifiedFlags();
  // The wrapper takes the new font as its own; a font of the open-font
  // list is never replaced behind its owner's back, and wrappers of the
  // old font's glyphs raise from now on.
  ReleaseChildViews();
  // This frees the font owned before, and font_ refers to the new one only after the next line. An
  // attached wrapper owned nothing, so it becomes the owner of a font here and its former one is
  // left alone.
  own_ = std::move(font);
  font_ = ScriptHandles::Acquire(own_.get());
  return true;
}

// Glyphs are reached through the mapping protocol because keys can be names and Uni objects.
// Python does not add the length to a negative key of a mapping, so font[-1] gives None, not the
// last glyph.
void VX_Font::Setup(Py::PythonType& b) {
  b.doc(kFontDoc);
  b.supportMappingType(Py::PythonType::support_mapping_length | Py::PythonType::support_mapping_subscript |
                       Py::PythonType::support_mapping_ass_subscript);
}

void VX_Font::AddMethods() {
  AddMethod<&VX_Font::HasKey>("has_key");
  AddMethod<&VX_Font::New>("New");
  AddMethod<&VX_Font::Open>("Open");
  AddMethod<&VX_Font::Save>("Save");
  AddMethod<&VX_Font::SaveAFM>("SaveAFM");
  AddMethod<&VX_Font::OpenAFM>("OpenAFM");
  AddMethod<&VX_Font::Reencode>("Reencode");
  AddMethod<&VX_Font::FindGlyph>("FindGlyph");
  AddMethod<&VX_Font::DefineAxis>("DefineAxis");
  AddMethod<&VX_Font::DeleteAxis>("DeleteAxis");
  AddMethod<&VX_Font::GenerateUnicode>("GenerateUnicode");
  AddMethod<&VX_Font::GenerateNames>("GenerateNames");
  AddMethod<&VX_Font::GenerateGlyph>("GenerateGlyph");
  AddMethod<&VX_Font::GenerateInstance>("GenerateInstance");
  AddMethod<&VX_Font::MergeFonts>("MergeFonts");
  AddMethod<&VX_Font::SetClassFlags>("SetClassFlags");
  AddMethod<&VX_Font::GetClassLeft>("GetClassLeft");
  AddMethod<&VX_Font::GetClassRight>("GetClassRight");
  AddMethod<&VX_Font::GetClassMetricsFlags>("GetClassMetricsFlags");
  AddMethod<&VX_Font::MakeKernFeature>("MakeKernFeature");
}

void VX_Font::AddModuleFunction(VXModule& m) { m.AddFunction("Font", ModuleFunction<NewFontFunction>, "Font()"); }

std::string VX_Font::Repr() {
  FONT* f = static_cast<FONT*>(ScriptHandles::Resolve(font_));
  if (!f) return "<Font: refers to a font that no longer exists>";
  const char* name = f->GetFullOrFontName();
  return std::string("<Font: '") + (name ? name : "") + "'>";
}

PyCxx_ssize_t VX_Font::mapping_length() {
  return Guarded(kName, [&] { return static_cast<PyCxx_ssize_t>(Font().GlyphCount()); });
}

// Turns a subscript into an index, with -1 for a name that is not found. A number is returned
// without a range test, which is left to the callers.
int VX_Font::IndexForKey(PyObject* key) {
  FONT& f = Font();
  // The second test keeps a str subclass that defines __int__ on the name path.
  if (PyNumber_Check(key) && !PyUnicode_Check(key)) return PlainInt(key);
  if (PyUnicode_Check(key)) {
    std::string name = TextFromObject(key);
    if (name.size() > 255) name.resize(255);
    int index = -1;
    return f.FindGlyphByName(name.c_str(), &index, 1) ? index : -1;
  }
  if (VX_Uni* u = VX_Uni::Cast(key)) return f.FindGlyphByUnicode(u->value);
  ThrowRuntime(kSubscriptKinds);
}

Py::Object VX_Font::mapping_subscript(const Py::Object& key) {
  return Guarded(kName, [&]() -> Py::Object {
    int index = IndexForKey(key.ptr());
    FONT& f = Font();
    // An unknown key gives None and raises nothing: in a font of 10 glyphs, font[10] is None.
    if (index < 0 || index >= f.GlyphCount() || !f.GetGlyph(index)) return Py::None();
    return VX_Glyph::Own(VX_Glyph::NewAttached(this, &f, index));
  });
}

int VX_Font::mapping_ass_subscript(const Py::Object& key, const Py::Object& value) {
  return Guarded(kName, [&]() -> int {
    // A null value is Python's del, which is refused.
    if (!value.ptr()) ThrowRuntime("Glyph is expected to be assigned:\n  Font[index] = value");
    VX_Glyph* src = VX_Glyph::FromPyObject(value.ptr(), "Glyph is expected to be assigned:\n  Font[index] = value");
    int index = IndexForKey(key.ptr());
    FONT& f = Font();
    // The copy is made and brought to the font's layer count before the
    // font changes.
    auto copy = std::make_unique<GLYPH>(src->Glyph());
    int layers = f.LayerCount();
    if (copy->layers != layers) ChangeGlyphLayers(*copy, layers);
    // A string key also becomes the name of the stored glyph, cut to 255 bytes as in IndexForKey()
    // so that lookup and name agree. With other keys the copy keeps the name of its source.
    if (PyUnicode_Check(key.ptr())) {
      std::string name = TextFromObject(key.ptr());
      if (name.size() > 255) name.resize(255);
      copy->SetName(name.c_str(), true);
    }
    // An index that hits no glyph leads to an added glyph, not to an error: with 3 glyphs, both
    // font[-1] = g and font[7] = g add one.
    GLYPH* existing = index >= 0 && index < f.GlyphCount() ? f.GetGlyph(index) : nullptr;
    if (existing) {
      existing->Assign(copy.get());
    } else {
      f.AddGlyph(copy.release(), 0);
    }
    return 0;
  });
}

// Searches the text table, then the integer table, then the branches. GetViewAttr comes last, and
// false means that none of them knew the name.
bool VX_Font::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n.empty()) return false;
  FONT& f = Font();
  for (const TextField& t : kTextFields)
    if (n == t.name) {
      const char* text = f.info.*t.field;
      out = text ? TextToObject(text) : Py::None();
      return true;
    }
  for (const IntField& i : kIntFields)
    if (n == i.name) {
      out = Py::Long(ReadInt(i.at(f), i.width));
      return true;
    }
  if (n == "italic_angle") {
    out = Py::Float(f.info.italic_angle);
  } else if (n == "slant_angle") {
    out = Py::Float(f.info.slant_angle);
  } else if (n == "file_name") {
    out = f.filePath ? TextToObject(f.filePath) : Py::None();
  } else if (n == "default_character") {
    out = f.defaultCharacter ? TextToObject(f.defaultCharacter) : Py::None();
  } else if (n == "vendor") {
    // The vendor field has 4 bytes and no terminator when it is full, so the length is bounded at
    // 4. Latin-1 maps each byte to one character, so decoding cannot fail on odd bytes.
    std::string v(f.info.vendor, strnlen(f.info.vendor, 4));
    out = Py::Object(PyUnicode_DecodeLatin1(v.data(), static_cast<Py_ssize_t>(v.size()), nullptr), true);
  } else if (n == "customdata") {
    out = f.customData && *f.customData ? Py::Object(PyBytes_FromString(f.customData), true) : Py::None();
  } else if (n == "customdict") {
    out = LoadCustomDict(f.customDict ? f.customDict : "");
  } else if (n == "modified") {
    out = Py::Long(f.modified);
  } else if (n == "glyphs") {
    // While a view exists it is handed out again, so repeated reads yield the same object. New()
    // receives the address of the member that is tested here; fontnames, cmaptables,
    // truetypetables and features follow the same pattern.
    if (glyphsView_)
      out = Py::Object(static_cast<PyObject*>(glyphsView_));
    else
      out = VExGlyphArray::New(this, ScriptHandles::Acquire(&f), 0, &glyphsView_);
  } else if (n == "encoding") {
    // Unlike the views, a new wrapper is made at each read; the wrappers share the font's one
    // ENCODING.
    out = VX_Encoding::Own(VX_Encoding::NewOfFont(this, ScriptHandles::Acquire(&f)));
  } else if (n == "fontnames") {
    if (namesView_)
      out = Py::Object(static_cast<PyObject*>(namesView_));
    else
      out = VExFontNames::New(this, ScriptHandles::Acquire(&f), 0, &namesView_);
  } else if (n == "cmaptables") {
    if (cmapsView_)
      out = Py::Object(static_cast<PyObject*>(cmapsView_));
    else
      out = VExCmapTables::New(this, ScriptHandles::Acquire(&f), 0, &cmapsView_);
  } else if (n == "truetypetables") {
    out = tablesView_ ? Py::Object(static_cast<PyObject*>(tablesView_))
                      : VExTTTables::New(this, ScriptHandles::Acquire(&f), 0, &tablesView_);
  } else if (n == "features") {
    out = featuresView_ ? Py::Object(static_cast<PyObject*>(featuresView_))
                        : VExOTFeatures::New(this, ScriptHandles::Acquire(&f), 0, &featuresView_);
  } else if (!GetViewAttr(n, out)) {
    return false;
  }
  return true;
}

void VX_Font::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  FONT& f = Font();
  for (const TextField& t : kTextFields)
    if (n == t.name) {
      // Checked before the field changes: a wrong kind keeps the text.
      // Name records that repeated the name follow it.
      if (v == Py_None) {
        EditFollowingNames(&f, [&] { StrAssign(&(f.info.*t.field), nullptr); });
      } else {
        std::string text = TextFromObject(v);
        EditFollowingNames(&f, [&] { StrAssign(&(f.info.*t.field), text.c_str()); });
      }
      return;
    }
  // The VP identifier is written under the name "vpid".
  const std::string field = n == "vpid" ? "vp_id" : n == "vp_id" ? "" : n;
  // For "vp_id" the name looked up is empty and matches no entry, so that spelling falls through
  // to the branches below, although GetAttr reads the field under it.
  for (const IntField& i : kIntFields)
    if (field == i.name) {
      WriteInt(i.at(f), i.width, PlainInt(v));
      return;
    }
  if (n == "italic_angle") {
    // An integer is accepted here as well as a float, while slant_angle below takes a float alone:
    // 12 is refused there and 12.0 works.
    if (!IsNumber(v)) ThrowRuntime("\"italic_angle\" must be number");
    f.info.italic_angle = PyFloat_Check(v) ? PyFloat_AsDouble(v) : PlainInt(v);
  } else if (n == "slant_angle") {
    if (!PyFloat_Check(v)) ThrowType(kCxxTypeError);
    f.info.slant_angle = PyFloat_AsDouble(v);
  } else if (n == "default_character") {
    if (v == Py_None) {
      StrAssign(&f.defaultCharacter, nullptr);
    } else {
      std::string text = TextFromObject(v);
      StrAssign(&f.defaultCharacter, text.c_str());
    }
  } else if (n == "vendor") {
    if (v == Py_None) return;
    if (!PyUnicode_Check(v)) ThrowType(kCxxTypeError);
    // Converted before the field is cleared, so a character outside Latin-1 raises and the old
    // vendor stays.
    Py::Object b(PyUnicode_AsLatin1String(v), true);
    if (!b.ptr()) ThrowPending();
    // Shorter texts are padded with zero bytes and longer ones cut: "AB" gives A, B, 0, 0 and
    // "ABCDE" gives ABCD.
    std::memset(f.info.vendor, 0, 4);
    std::memcpy(f.info.vendor, PyBytes_AS_STRING(b.ptr()), std::min<size_t>(4, PyBytes_GET_SIZE(b.ptr())));
  } else if (n == "customdata") {
    // Checked before anything changes; the font keeps a zero-terminated
    // text, so the data end at a zero byte. None and empty values clear.
    std::string bytes =
        DataFromObject(v, "String, bytes or None is expected to be assigned to \"customdata\" of class Font");
    bytes.resize(strnlen(bytes.c_str(), bytes.size()));
    // Kept byte for byte (the text helpers would trim blanks and controls).
    StrFree(&f.customData);
    if (!bytes.empty()) {
      // One byte more than the data holds the terminator, which GetAttr relies on when it reads
      // the field back.
      f.customData = new char[bytes.size() + 1];
      std::memcpy(f.customData, bytes.c_str(), bytes.size() + 1);
    }
  } else if (n == "customdict") {
    if (!PyDict_Check(v)) ThrowRuntime("Only dictionary object can be assigned to \"customdict\"");
    // The font keeps the dictionary as text, not as a Python object; reading customdict passes
    // that text to LoadCustomDict.
    std::string text = DumpCustomDict(value);
    StrAssign(&f.customDict, text.c_str());
  } else if (n == "modified") {
    f.SetModified(PlainInt(v));
  } else if (!SetViewAttr(n, v)) {
    ThrowRuntime("Class Font has no attribute " + n + " or it is read-only");
  }
}

Py::Object VX_Font::HasKey(const Py::Tuple& args) {
  return Py::Long(LookUpGlyph(args, "has_key", "unicode") >= 0 ? 1 : 0);
}

Py::Object VX_Font::New(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to:\n  Font.New()");
  // An attached wrapper is refused because its font is owned elsewhere and cannot be swapped from
  // here.
  if (!own_) ThrowRuntime("Font.New() works on fonts the script made itself");
  // The views go first, while the font they refer to still exists; the handle is taken last
  // because it has to refer to the new font.
  ReleaseChildViews();
  own_.reset(new FONT(1));
  font_ = ScriptHandles::Acquire(own_.get());
  return Py::None();
}

Py::Object VX_Font::Open(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Font.Open(string filename)");
  std::string path = FileNameFromObject(Arg(args, 0), "String is expected in arg 1:\n  Font.Open(string filename)");
  std::string why;
  if (LoadFromFile(path, &why)) return Py::Long(1);
  // The result says that nothing was read; the warning says why.
  if (PyErr_WarnEx(PyExc_RuntimeWarning, ("Font.Open: " + why).c_str(), 1) < 0) ThrowPending();
  return Py::Long(0);
}

Py::Object VX_Font::Save(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Font.Save(string filename)");
  std::string path = FileNameFromObject(Arg(args, 0), "String is expected in arg 1:\n  Font.Save(string filename)");
  // The native save writes beside the file and renames it over: a failed
  // save leaves the old document whole.
  std::string error;
  int ok = SaveNativeDocument(&Font(), path.c_str(), -1, false, &error);
  return Py::Long(ok);
}

// A dot counts as the start of an extension only after the last slash: "/a/font.afm" gives
// "/a/font.inf", while "/a.b/font" gives "/a.b/font.inf".
std::string InfPathFor(const std::string& afmPath) {
  size_t slash = afmPath.rfind('/');
  size_t dot = afmPath.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return afmPath.substr(0, dot) + ".inf";
  return afmPath + ".inf";
}

Py::Object VX_Font::SaveAFM(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Font.SaveAFM(string filename)");
  std::string path = FileNameFromObject(Arg(args, 0), "String is expected in arg 1:\n  Font.SaveAFM(string filename)");
  FONT& f = Font();
  // The record is built with the font's current weight vector, and the same record feeds both
  // files.
  FONTINFO record(&f, &f.info.weight_vector, false, AfxGetOptionsOrDefaults());
  // A file that cannot be written raises instead of passing unnoticed.
  if (WriteAFM(&record, path.c_str(), 0) != 0) ThrowRuntime("Font.SaveAFM: cannot write \"" + path + "\"");
  std::string inf = InfPathFor(path);
  // The AFM file has already been written at this point and stays there if the INF file fails.
  if (WriteINF(&record, inf.c_str(), 0) != 0) ThrowRuntime("Font.SaveAFM: cannot write \"" + inf + "\"");
  return Py::None();
}

Py::Object VX_Font::OpenAFM(const Py::Tuple& args) {
  if (args.size() != 2 && args.size() != 3)
    ThrowRuntime("Incorrect # of args to:\n  Font.OpenAFM(string filename, int mode)");
  int master = args.size() == 3 ? IntLike(Arg(args, 2)) : 0;
  std::string path =
      FileNameFromObject(Arg(args, 0), "String is expected in arg 1:\n  Font.OpenAFM(string filename, int mode)");
  FONT& f = Font();
  // Checked before the font's master array is indexed below; without a third argument master 0 is
  // used.
  if (master < 0 || master >= f.LayerCount())
    ThrowRuntime("Font.OpenAFM: the font has no master " + std::to_string(master));
  FONTINFO record;
  // The result is an error flag, so 0 means success here, the reverse of Open(). After a failed
  // read the font is left as it was.
  int error = ReadAFM(&record, path.c_str()) != 0 ? 1 : 0;
  if (error == 0) {
    int mode = IntLike(Arg(args, 1));
    // An AFM file carries no ForceBold: the master's own value stays.
    record.master.force_bold = f.masters.masters[master].force_bold;
    // Just the low 16 bits of the mode are passed on: 0x10003 arrives as 3.
    f.ApplyMetrics(record, static_cast<unsigned>(mode) & 0xFFFFu, 0.1, master);
  }
  return Py::Long(error);
}

Py::Object VX_Font::FindGlyph(const Py::Tuple& args) { return Py::Long(LookUpGlyph(args, "FindGlyph", "uncode")); }

// Serves has_key and FindGlyph; the last two parameters appear just in the error messages. A
// number means a Unicode value here, but an index in a subscript: FindGlyph(65) looks for U+0041,
// while font[65] is the glyph at index 65.
int VX_Font::LookUpGlyph(const Py::Tuple& args, const char* method, const char* uniWord) {
  const std::string m = std::string("Font.") + method;
  const std::string calls = "  " + m + "(string name)\n  " + m + "(integer unicode)\n  " + m + "(Uni " + uniWord + ")";
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n" + calls);
  PyObject* a = Arg(args, 0);
  FONT& f = Font();
  // A number is a Unicode value, converted as int() converts it.
  if (PyNumber_Check(a) && !PyUnicode_Check(a)) return f.FindGlyphByUnicode(static_cast<uint32_t>(IntLike(a)));
  if (PyUnicode_Check(a)) {
    int index = -1;
    std::string name = TextFromObject(a);
    return f.FindGlyphByName(name.c_str(), &index, 1) ? index : -1;
  }
  if (VX_Uni* u = VX_Uni::Cast(a)) return f.FindGlyphByUnicode(u->value);
  ThrowRuntime("String, integer or Uni is expected in arg 1:\n" + calls);
}

Py::Object VX_Font::GenerateUnicode(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to:\n  Font.GenerateUnicode()");
  // Without an argument the values are derived anew from the names.
  bool keep = args.size() == 1 && IntLike(Arg(args, 0)) != 0;
  Font().GenerateUnicode(keep ? 1u : 0u, nullptr);
  return Py::None();
}

Py::Object VX_Font::GenerateNames(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to:\n  Font.GenerateNames()");
  // Without an argument the names of glyphs without Unicode values stay.
  bool keep = args.size() == 0 || IntLike(Arg(args, 0)) != 0;
  // The default is the opposite of that in GenerateUnicode(): GenerateNames() and GenerateNames(1)
  // pass 4, GenerateNames(0) passes 0.
  Font().GenerateNames(keep ? 4u : 0u, nullptr);
  return Py::None();
}

}  // namespace vx::script
