// Joins the glyph and font objects to the VX module.
#include "scripting/objects/objects_module.h"

#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/objects/vx_image.h"
#include "scripting/objects/vx_stem.h"
#include "scripting/vx_module.h"

namespace vx::script {
namespace {

void InitObjectTypes() {
  VX_Glyph::InitType();
  VX_Image::InitType();
  VX_Hint::InitType();
  VX_Guide::InitType();
  VX_Font::InitType();
}

void AddObjectFunctions(VXModule& m) {
  VX_Glyph::AddModuleFunction(m);
  VX_Image::AddModuleFunction(m);
  VX_Hint::AddModuleFunction(m);
  VX_Guide::AddModuleFunction(m);
  VX_Font::AddModuleFunction(m);
}

}  // namespace

void RegisterObjectTypes() { AddTypeFamily({InitObjectTypes, AddObjectFunctions}); }

}  // namespace vx::script
