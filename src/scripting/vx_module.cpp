/*
 * Builds the interpreter's two scripting modules at start and takes them down around finalisation.
 * InitScriptingModules registers the types, fills a holder with constructor functions, turns it
 * into a module and then writes objects and constants into the module's dictionary. The holders
 * and dictionary references live in file-level variables that the two teardown functions empty,
 * one before the interpreter is finalised and one after. Families registered through AddTypeFamily
 * join both the type and the function phase.
 */
#include "scripting/vx_module.h"

#include <optional>
#include <vector>

#include "scripting/vx_arrays.h"
#include "scripting/vx_canvas.h"
#include "scripting/vx_cmd_table.h"
#include "scripting/vx_glyph_records.h"
#include "scripting/vx_kerning.h"
#include "scripting/vx_matrix.h"
#include "scripting/vx_node.h"
#include "scripting/vx_options.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"
#include "scripting/vx_tth.h"
#include "scripting/vx_ttinfo.h"
#include "scripting/vx_tttable.h"
#include "scripting/vx_uni.h"
#include "scripting/vx_varray.h"
#include "scripting/vx_veltrax.h"
#include "scripting/vx_weight_vector.h"

namespace vx::script {
namespace {

// The holders are C++ memory: their method tables serve the modules until
// the interpreter is finalised, so they are freed only after it.
VXModule* g_vxHolder = nullptr;
VXModule* g_cmdHolder = nullptr;
// References into the interpreter: never static Py objects, reset before
// the interpreter is finalised.
std::optional<Py::Dict> g_vxDict;
std::optional<Py::Dict> g_cmdDict;
// A second reference beside the dictionary's, so the object outlives a script that rebinds `vx`,
// until ReleaseScriptingModules drops it.
std::optional<Py::Object> g_vx;

// Built on first use and never freed, so a family can register from a static initialiser in
// another file, whatever order those run in.
std::vector<TypeFamily>& Families() {
  static auto* families = new std::vector<TypeFamily>;
  return *families;
}

// `true` hands the new reference to the wrapper, which releases it once the dictionary has taken
// its own.
void SetInt(Py::Dict& d, const char* name, long value) {
  Py::Object v(PyLong_FromLong(value), true);
  if (!v.ptr() || PyDict_SetItemString(d.ptr(), name, v.ptr()) < 0) ThrowPending();
}

}  // namespace

Py::Dict VXModule::Initialize() {
  initialize("");
  PyObject* module = moduleObject().ptr();
  // The entry among the loaded modules lets a script's `import` find the module without searching
  // for a file.
  if (!module || PyDict_SetItemString(PyImport_GetModuleDict(), name().c_str(), module) < 0) ThrowPending();
  return moduleDictionary();
}

std::string& CurrentMacroPath() {
  static auto* path = new std::string;
  return *path;
}

void InitScriptingModules() {
  // Types register once per process, in the order scripts have always seen.
  VX_Point::InitType();
  VX_Rect::InitType();
  VX_Matrix::InitType();
  VX_WeightVector::InitType();
  VX_Veltrax::InitType();
  VX_TTTable::InitType();
  VX_Uni::InitType();
  VX_Options::InitType();
  VX_Node::InitType();
  InitArrayTypes();
  VX_VArray::InitType();
  InitGlyphRecordTypes();
  VX_KerningPair::InitType();
  VX_KerningArray::InitType();
  InitTrueTypeTypes();
  InitHintingTypes();
  VExTTTables::InitType();
  VX_Canvas::InitType();
  for (const TypeFamily& f : Families()) f.initTypes();

  g_vxHolder = new VXModule("VX");
  VX_Point::AddModuleFunction(*g_vxHolder);
  VX_Rect::AddModuleFunction(*g_vxHolder);
  VX_Matrix::AddModuleFunction(*g_vxHolder);
  VX_WeightVector::AddModuleFunction(*g_vxHolder);
  VX_Veltrax::AddModuleFunction(*g_vxHolder);
  VX_TTTable::AddModuleFunction(*g_vxHolder);
  VX_Uni::AddModuleFunction(*g_vxHolder);
  VX_Options::AddModuleFunction(*g_vxHolder);
  VX_Node::AddModuleFunction(*g_vxHolder);
  AddSequenceModuleFunctions(*g_vxHolder);
  VX_VArray::AddModuleFunction(*g_vxHolder);
  AddGlyphRecordFunctions(*g_vxHolder);
  VX_KerningPair::AddModuleFunction(*g_vxHolder);
  VX_KerningArray::AddModuleFunction(*g_vxHolder);
  AddTrueTypeFunctions(*g_vxHolder);
  AddHintingFunctions(*g_vxHolder);
  VX_Canvas::AddModuleFunction(*g_vxHolder);
  for (const TypeFamily& f : Families()) f.addFunctions(*g_vxHolder);
  // The dictionary exists only from here on, so the objects and constants have to be written after
  // this call.
  g_vxDict.emplace(g_vxHolder->Initialize());

  g_vx.emplace(VX_Veltrax::Own(new VX_Veltrax));
  (*g_vxDict)["vx"] = *g_vx;
  (*g_vxDict)["options"] = VX_Options::Own(new VX_Options);
  (*g_vxDict)["__path__"] = TextToObject(CurrentMacroPath());
  SetInt(*g_vxDict, "OK", 1);
  SetInt(*g_vxDict, "Cancel", 2);
  size_t count = 0;
  const NamedConstant* constants = VXConstants(&count);
  for (size_t i = 0; i < count; ++i) SetInt(*g_vxDict, constants[i].name, constants[i].value);

  g_cmdHolder = new VXModule("vx_cmd");
  g_cmdDict.emplace(g_cmdHolder->Initialize());
  // In table order, so a name given twice keeps its later command.
  for (const auto& [name, id] : ResolveCommandConstants()) SetInt(*g_cmdDict, name.c_str(), id);
}

void AddTypeFamily(const TypeFamily& family) {
  // The `initTypes` pointer alone identifies a family: a second registration with the same one is
  // ignored and the first `addFunctions` stays.
  for (const TypeFamily& f : Families())
    if (f.initTypes == family.initTypes) return;
  Families().push_back(family);
}

Py::Dict VXDictionary() {
  // Raises before InitScriptingModules and after ReleaseScriptingModules; in between, the returned
  // wrapper refers to the live dictionary.
  if (!g_vxDict) ThrowRuntime("the VX module is not built");
  return *g_vxDict;
}

void ReleaseScriptingModules() {
  g_vx.reset();
  g_cmdDict.reset();
  g_vxDict.reset();
}

void CleanupScriptingModules() {
  delete g_cmdHolder;
  // Nulled so that a repeated call deletes nothing.
  g_cmdHolder = nullptr;
  delete g_vxHolder;
  g_vxHolder = nullptr;
}

}  // namespace vx::script
