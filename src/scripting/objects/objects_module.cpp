// Joins the glyph and font objects to the VX module.
#include "scripting/objects/objects_module.h"

#include "scripting/objects/vx_anchor.h"
#include "scripting/objects/vx_app.h"
#include "scripting/objects/vx_audit.h"
#include "scripting/objects/vx_dialog.h"
#include "scripting/objects/vx_encoding.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_font_records.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/objects/vx_image.h"
#include "scripting/objects/vx_stem.h"
#include "scripting/owner_hooks.h"
#include "scripting/vx_module.h"
#include "scripting/vx_tth.h"

namespace vx::script {
namespace {

// What the element types of the folder below need of glyphs and fonts.
void FillOwnerHooks() {
  // Plain functions without captures go into one shared table, so code that knows only PyObject
  // can reach glyphs and fonts. Where Cast yields null, the lookups answer null and do not raise.
  OwnerHooks& h = Hooks();
  h.fontOfGlyph = [](PyObject* o) -> FONT* {
    VX_Glyph* g = VX_Glyph::Cast(o);
    return g ? g->Font() : nullptr;
  };
  h.glyphOf = [](PyObject* o) -> GLYPH* {
    VX_Glyph* g = VX_Glyph::Cast(o);
    return g ? &g->Glyph() : nullptr;
  };
  h.fontOf = [](PyObject* o) -> FONT* {
    VX_Font* f = VX_Font::Cast(o);
    return f ? &f->Font() : nullptr;
  };
  h.newOrphanGlyph = [](GLYPH* g) -> PyObject* { return new VX_Glyph(g); };
  // Unlike the lookups above, this one hands FromPyObject an error text for an object that is no
  // glyph. The caller receives a reference of its own.
  h.newHintView = [](PyObject* o, int direction, int index) -> PyObject* {
    return Py::new_reference_to(VX_Glyph::FromPyObject(o, "Glyph expected")->HintView(direction, index));
  };
  // False means the object is no hint at all. A hint that is unbound or sits in a zone list still
  // answers true, with its direction and the index -1.
  h.hintPlace = [](PyObject* o, int* direction, int* index) -> bool {
    VX_Hint* hint = VX_Hint::Cast(o);
    if (!hint) return false;
    *direction = hint->Direction();
    // An alignment zone is no hint of a glyph.
    *index = hint->IsBound() && !hint->InZoneList() ? hint->Index() : -1;
    return true;
  };
  h.imageOf = [](PyObject* o) -> const IMAGE* {
    VX_Image* image = VX_Image::Cast(o);
    return image ? &image->Bitmap() : nullptr;
  };
  h.newZoneList = [](PyObject* tth, int which) -> PyObject* {
    // A reference to the slot itself, one for each value of which, so that New can be given its
    // address. tth must be a VX_TTH object.
    void*& cached = VX_TTH::Cast(tth)->zoneViews[which];
    // A list that already exists is handed out again with one more reference, so repeated requests
    // see the same object.
    if (cached) return Py::new_reference_to(static_cast<PyObject*>(cached));
    return Py::new_reference_to(VExZoneArray::New(tth, ScriptHandle{}, which, &cached));
  };
}

void InitObjectTypes() {
  // The hooks are filled before any type is set up, so no type here can meet an empty table.
  FillOwnerHooks();
  VX_Glyph::InitType();
  VX_Anchor::InitType();
  VExHintArray::InitType();
  VExZoneArray::InitType();
  VExFontGuideArray::InitType();
  VExGuideArray::InitType();
  VExAnchorArray::InitType();
  VExGlyphArray::InitType();
  VX_FontName::InitType();
  VX_Encoding::InitType();
  VX_EncodingRecord::InitType();
  VX_CmapRecord::InitType();
  VExFontNames::InitType();
  VExCmapTables::InitType();
  VX_Image::InitType();
  VX_Hint::InitType();
  VX_Guide::InitType();
  VX_Font::InitType();
  VX_GlyphAudit::InitType();
  VX_AuditRecord::InitType();
  VX_Dialog::InitType();
}

// Only types that scripts can make by name add a function. The array and table views and
// VX_EncodingRecord are set up above but add none.
void AddObjectFunctions(VXModule& m) {
  VX_Glyph::AddModuleFunction(m);
  VX_Anchor::AddModuleFunction(m);
  VX_Image::AddModuleFunction(m);
  VX_Hint::AddModuleFunction(m);
  VX_Guide::AddModuleFunction(m);
  VX_Font::AddModuleFunction(m);
  VX_FontName::AddModuleFunction(m);
  VX_Encoding::AddModuleFunction(m);
  VX_CmapRecord::AddModuleFunction(m);
  VX_GlyphAudit::AddModuleFunction(m);
  VX_AuditRecord::AddModuleFunction(m);
  VX_Dialog::AddModuleFunction(m);
}

}  // namespace

// Nothing is initialised here: the two functions are only handed over, to run when the module is
// built. The caption hooks can be set this early because ScriptCaption itself checks whether
// scripting is running.
void RegisterObjectTypes() {
  AddTypeFamily({InitObjectTypes, AddObjectFunctions});
  InstallChartCaptions();
  InstallVeltraxBackend();
}

}  // namespace vx::script
