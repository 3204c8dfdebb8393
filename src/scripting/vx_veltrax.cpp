#include "scripting/vx_veltrax.h"

#include "scripting/vx_module.h"

namespace vx::script {
namespace {

Py::Object NewVeltrax(const Py::Tuple&) { return VX_Veltrax::Own(new VX_Veltrax); }

constexpr size_t kSetCurrentFont = 31;
static_assert(std::string_view(kVeltraxMethods[kSetCurrentFont]) == "_setcurrentfont");

constexpr const char* kVeltraxDoc =
    "===============================================\n"
    "  Veltrax - class to represent Veltrax program interface\n"
    "===============================================\n"
    "You can access members of this class using object 'vx'\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  There is no explicit constructor for this class, use pre-initialized object 'vx'\n"
    "\n"
    "ATTRIBUTES:\n"
    "  font(Font) - read-only - the current font\n"
    "  ifont(integer) - index of the current font\n"
    "  ifontslist(integer) - read-only - the row selected in the fonts list\n"
    "  glyph(Glyph) - read-only - the current glyph\n"
    "  iglyph(integer) - index of the current glyph\n"
    "  tobject(integer) - read-only - type of the object selected in the glyph window\n"
    "  iobject(integer) - read-only - index of that object\n"
    "  mainwindow(integer) - read-only - the main window\n"
    "  path(string) - read-only - the application's folder\n"
    "  filename(string) - read-only - the application's file name\n"
    "  version(string) - read-only - the application's version\n"
    "  productnumber(integer) - read-only - the product number\n"
    "  count(integer) - read-only - number of open fonts\n"
    "  count_selected(integer) - read-only - number of selected glyphs\n"
    "  window(integer) - the active document window\n"
    "  delta(Point) - origin of the glyph window's view\n"
    "  scale(Point(float)) - scale of the glyph window's view\n"
    "  tablet_active(boolean) - the tablet pen is near the tablet\n"
    "  tablet_pressure(integer) - the pressure of the last tablet event\n"
    "  metricswindow(boolean) - read-only - the active window is a metrics window\n"
    "  metricspreview(string) - the metrics window's text\n"
    "  metricssize(integer) - the metrics window's text size\n"
    "  layer/master(integer) - the current master of the active window\n"
    "  metricsmode(integer) - the metrics window's mode\n"
    "  metricsid(tuple) - read-only - the glyphs around the metrics window's caret\n"
    "  namfilename(string) - the glyph names file\n"
    "  commonpath(string) - read-only - the shared data folder\n"
    "  usercommonpath(string) - read-only - the user's shared data folder\n"
    "  userpath(string) - read-only - the user's data folder\n"
    "  buildnumber(integer) - read-only - the build number\n"
    "  output(string) - the text of the output panel\n"
    "\n"
    "OPERATIONS:\n"
    "  len() - returns number of opened fonts\n"
    "  [] - returns Font by index\n"
    "\n"
    "METHODS\n"
    "  Close() | (fontindex) - closes a font\n"
    "  Open(string filename) | (string filename, boolean addtolist) - opens a file\n"
    "  OpenFont(string filename) - reads a font without opening a window\n"
    "  Save(string filename) | (int fontindex, string filename) - saves a font\n"
    "  GenerateFont(Font font, formattype, filename) | GenerateFont(fontindex, formattype, filename) | "
    "GenerateFont(formattype, filename) - writes a font file\n"
    "  Add(Font font) - opens a font made by a script\n"
    "  UpdateFont() | (fontindex) - tells the windows that a font changed\n"
    "  SetFontWindow(fontindex, Rect position, state) - places a font window\n"
    "  UpdateGlyph() | (glyphindex) - tells the windows that a glyph changed\n"
    "  EditGlyph() | (glyphindex) - opens a glyph window\n"
    "  CallCommand(commandcode) - runs a menu command\n"
    "  Selected() | (glyphindex) - whether a glyph is selected\n"
    "  Select(glyphid) | (glyphid, value) - selects or deselects a glyph\n"
    "  Unselect() - deselects every glyph\n"
    "  Message(string message, string question, string OKstring, string Cancelstring) - shows a message\n"
    "  ScreenToGlyph(Point position) - canvas pixels to font units\n"
    "  GlyphToScreen(Point position) - font units to canvas pixels\n"
    "  UpdateRect(Rect r) - redraws part of the glyph window\n"
    "  HitContour(Point p) - the contour under a point\n"
    "  GetCanvas() - the glyph window's canvas\n"
    "  GetConvert(Canvas c) - gives a canvas the glyph window's view\n"
    "  BeginProgress(string title, counts) - opens the progress dialog\n"
    "  EndProgress() - closes the progress dialog\n"
    "  TickProgress(tick) - moves the progress bar\n"
    "  Random(hivalue) | (lovalue, hivalue) - a random number\n"
    "  TransformGlyph(glyph, code, text) - applies a transformation\n"
    "  GetFileName(open_save, string extension, string filename, string filters) - asks for a file\n"
    "  GetPathName() - asks for a folder\n"
    "  ForSelected(string function_name) - calls a function for every selected glyph\n";

}  // namespace

VeltraxBackend*& VX_Veltrax::Backend() {
  static VeltraxBackend* backend = nullptr;
  return backend;
}

void VX_Veltrax::Setup(Py::PythonType& b) {
  b.doc(kVeltraxDoc);
  b.supportMappingType(Py::PythonType::support_mapping_length | Py::PythonType::support_mapping_subscript);
}

template <size_t N>
Py::Object VX_Veltrax::Method(const Py::Tuple& args) {
  if constexpr (N == kSetCurrentFont) {
    return SetCurrentFont(args);
  } else {
    if (!Backend()) ThrowRuntime(std::string("Veltrax.") + kVeltraxMethods[N] + " is not available yet");
    return Backend()->Call(*this, N, args);
  }
}

template <size_t... I>
void VX_Veltrax::AddAll(std::index_sequence<I...>) {
  (AddMethod<&VX_Veltrax::Method<I>>(kVeltraxMethods[I]), ...);
}

void VX_Veltrax::AddMethods() { AddAll(std::make_index_sequence<kVeltraxMethodCount>()); }

void VX_Veltrax::AddModuleFunction(VXModule& m) {
  m.AddFunction("Veltrax", ModuleFunction<NewVeltrax>, "Veltrax interface");
}

bool VX_Veltrax::GetAttr(const char* name, Py::Object& out) {
  return Backend() && Backend()->GetAttr(*this, name, out);
}

void VX_Veltrax::SetAttr(const char* name, const Py::Object& value) {
  if (Backend() && Backend()->SetAttr(*this, name, value.ptr())) return;
  // A misspelt or read-only name would otherwise be lost without a word.
  throw Py::AttributeError(std::string("attribute \"") + name + "\" of class Veltrax cannot be written");
}

std::string VX_Veltrax::Repr() { return Backend() ? Backend()->Repr() : "<Veltrax Fonts: 0>"; }

PyCxx_ssize_t VX_Veltrax::mapping_length() {
  return Guarded(kName, [&]() -> PyCxx_ssize_t { return Backend() ? Backend()->Length() : 0; });
}

Py::Object VX_Veltrax::mapping_subscript(const Py::Object& key) {
  return Guarded(kName, [&] {
    if (!Backend()) ThrowIndex("Internal error: There are no fonts with the specified indexes");
    return Backend()->Subscript(key.ptr());
  });
}

Py::Object VX_Veltrax::SetCurrentFont(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: Veltrax._SetCurrentFont()");
  if (!IsNumber(Arg(args, 0))) ThrowRuntime("Number is expected in arg 1: Veltrax._SetCurrentFont(Font font)");
  unsigned long long h = PyLong_AsUnsignedLongLongMask(Arg(args, 0));
  if (PyErr_Occurred()) ThrowPending();
  currentFont = h;
  return Py::None();
}

}  // namespace vx::script
