/*
 * Lets scripts run the outline checker on one layer of a glyph, then read or try to repair the
 * problems found. AuditGlyph has RunShapeProbe fill a list that a VX_GlyphAudit owns, and wraps
 * each entry in a VX_AuditRecord holding the glyph wrapper, the list holder and an index. A record
 * looks its problem up through the holder on each use, so the list must outlive the records; their
 * references to the holder see to that. Scripts can neither construct these types by call nor
 * assign to their attributes, and Repair is the method that changes the glyph.
 */
#include "scripting/objects/vx_audit.h"

#include "base/ref_string.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"

namespace vx::script {
namespace {

constexpr const char* kRecordDoc =
    "===============================================\n"
    "  AuditRecord - class to represent ShapeProbe error record\n"
    "===============================================\n"
    "Note that objects of this class cannot be created explicitly, they are only generated as a result of "
    "Glyph().Audit() operation\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  There is no explicit constructor for object of this type\n"
    "\n"
    "ATTRIBUTES:\n"
    "  ++ all attributes of this class are read-only\n"
    "  parent - parent object, Glyph\n"
    "  position or p (Point) - position of the audit mark as a Point object\n"
    "  id (string)- name of the error\n"
    "  description (string) - description of the error\n"
    "  index (integer) - Node index in the glyph to which error is attched\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n"
    "  CanBeFixed() - returns True if this error can be automatically fixed\n"
    "  Repair() - tries to automatically fix error \n";

// Registered as a module function all the same, so that a script calling AuditRecord() gets this
// explanation instead of an unknown name.
Py::Object NewAuditRecord(const Py::Tuple&) {
  ThrowRuntime("AuditRecord cannot be created explicitly. Use Glyph.Audit(void)");
}

Py::Object NewGlyphAudit(const Py::Tuple&) { ThrowRuntime("GlyphAudit cannot be created explicitly"); }

[[noreturn]] void ThrowReadOnly(const char* type, const char* name) {
  ThrowType(std::string("'") + type + "' object has only read-only attributes (assign to ." + name + ")");
}

// The text is copied into a std::string because the characters behind c_str() belong to the local
// s and go with it.
std::string Localised(STRINGID id) {
  CRefString s;
  s.LoadString(id);
  return s.c_str();
}

}  // namespace

void VX_GlyphAudit::Setup(Py::PythonType& b) { b.doc("GlyphAudit"); }

void VX_GlyphAudit::AddModuleFunction(VXModule& m) {
  m.AddFunction("GlyphAudit", ModuleFunction<NewGlyphAudit>, "GlyphAudit");
}

// Runs once the last record and AuditGlyph's own reference are gone; a null list is accepted and
// skipped.
VX_GlyphAudit::~VX_GlyphAudit() {
  if (problems_) DestroyProblemList(problems_);
}

void VX_GlyphAudit::SetAttr(const char* name, const Py::Object&) { ThrowReadOnly(kName, name); }

void VX_AuditRecord::Setup(Py::PythonType& b) { b.doc(kRecordDoc); }

void VX_AuditRecord::AddMethods() {
  AddMethod<&VX_AuditRecord::CanBeFixed>("CanBeFixed");
  AddMethod<&VX_AuditRecord::Repair>("Repair");
}

void VX_AuditRecord::AddModuleFunction(VXModule& m) {
  m.AddFunction("AuditRecord", ModuleFunction<NewAuditRecord>, "AuditRecord");
}

VX_AuditRecord::VX_AuditRecord(PyObject* glyph, PyObject* audit, int i) : glyph_(glyph), audit_(audit), index_(i) {}

// The index is not checked here. It holds because AuditGlyph passes only 0 to count - 1 and
// nothing in this file shortens the list afterwards; code that removes entries would leave records
// pointing at the wrong problem or past the end.
SP_BASE& VX_AuditRecord::Problem() const { return *VX_GlyphAudit::Cast(audit_.ptr())->Problem(index_); }

bool VX_AuditRecord::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  SP_BASE& p = Problem();
  if (n == "parent") {
    out = glyph_;
  } else if (n == "id") {
    out = TextToObject(Localised(p.title));
  } else if (n == "description") {
    out = TextToObject(Localised(p.description));
  } else if (n == "index") {
    out = Py::Long(static_cast<long>(p.node));
  } else if (n == "t") {
    out = Py::Float(p.measure);
  } else if (n == "position" || n == "p" || n == "coordinates") {
    // The checker's position has integer coordinates, while the script receives a new Point of
    // doubles; changing that Point does not move the mark.
    LONGPOINT at = p.GetPosition();
    out = VX_Point::Own(new VX_Point(static_cast<double>(at.x), static_cast<double>(at.y)));
  } else {
    return false;
  }
  return true;
}

void VX_AuditRecord::SetAttr(const char* name, const Py::Object&) { ThrowReadOnly(kName, name); }

std::string VX_AuditRecord::Repr() {
  std::string glyphName;
  // Printing a record must work even when its glyph can no longer be reached: the name then stays
  // empty, and the pending Python error is cleared so that it does not surface in a later,
  // unrelated call.
  try {
    GLYPH& g = VX_Glyph::Cast(glyph_.ptr())->Glyph();
    glyphName = g.name ? g.name : "";
  } catch (Py::BaseException&) {
    PyErr_Clear();
  }
  // Our string ids are names: the id shows as its key.
  return "<AuditRecord: parent: \"" + glyphName + "\", id: " + Problem().title.Key() + ">";
}

Py::Object VX_AuditRecord::CanBeFixed(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  AuditRecord.CanBeFixed()");
  return Py::Long(Problem().CanRepair());
}

Py::Object VX_AuditRecord::Repair(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  AuditRecord.Repair(void)");
  GLYPH& g = VX_Glyph::Cast(glyph_.ptr())->Glyph();
  DRAWPARAMS params(0);
  params.preferences = AfxGetOptions();
  int done = Problem().Repair(&params, &g);
  // Done after the repair and whatever it returned, so that nothing cached from the old outline
  // survives. The check is not run again here: after a node is changed, run Glyph.Audit anew to
  // get records that match the outline.
  g.InvalidateCaches();
  return Py::Long(done);
}

Py::Object AuditGlyph(PyObject* glyphWrapper, int layer) {
  GLYPH& g = VX_Glyph::Cast(glyphWrapper)->Glyph();
  Py::List list;
  // The holder owns the list from the start; with no problem it goes with
  // the empty result.
  Py::Object audit = VX_GlyphAudit::Own(new VX_GlyphAudit(InitProblemList()));
  SPLIST* problems = VX_GlyphAudit::Cast(audit.ptr())->List();
  RunShapeProbe(problems, layer, &g, SHAPEPROBE_SETTINGS::FromOptions(AfxGetOptionsOrDefaults()));
  // Records follow the order of the list, and each takes its own reference to the holder, which
  // therefore survives the release of the local audit on return.
  for (int i = 0; i < problems->count; ++i)
    list.append(VX_AuditRecord::Own(new VX_AuditRecord(glyphWrapper, audit.ptr(), i)));
  return list;
}

Py::Object VX_Glyph::Audit(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args:\n  Glyph.Audit([integer layer_index])");
  // The layer defaults to 0. For a glyph with two layers, 0 and 1 pass the test below, while -1
  // and 2 raise.
  int layer = args.size() == 1 ? IntLike(Arg(args, 0)) : 0;
  // A layer the glyph does not have is refused rather than read.
  if (layer < 0 || layer >= Glyph().layers)
    ThrowRuntime("Specified layer is out of Glyph's range:\n  Glyph.Audit([integer layer_index])");
  return AuditGlyph(this, layer);
}

}  // namespace vx::script
