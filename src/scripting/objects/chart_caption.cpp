// The captions a script gives the font window's cells: the user's
// "Caption" function of __main__, called with a font object, a glyph
// object (None for an empty cell) and the glyph index, each object made
// for the call and borrowing what it shows. A call that runs past 0.2
// seconds is stopped; it and the rest of that paint show "---" uncalled,
// so that a looping script cannot freeze the window.
#include <string>

#include "model/font/font.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/py_support.h"
#include "scripting/runtime/script_runtime.h"
#include "windows/fontwindow/font_chart.h"

namespace vx::script {
namespace {

constexpr double kCaptionSeconds = 0.2;
// A call of this paint ran too long: the other cells are not asked.
bool g_captionGaveUp = false;

void OnChartPaint(bool starting) {
  if (starting) g_captionGaveUp = false;
}

bool ScriptCaption(FONT* font, int32_t glyphIndex, std::string* text) {
  if (!IsScriptingRunning()) {
    *text = std::to_string(glyphIndex);
    return true;
  }
  if (g_captionGaveUp || !font) return false;
  try {
    Py::Object fontObject = VX_Font::Own(VX_Font::NewAttached(font));
    Py::Object glyphObject = Py::None();
    if (glyphIndex >= 0 && glyphIndex < font->GlyphCount())
      glyphObject = VX_Glyph::Own(VX_Glyph::NewAttached(fontObject.ptr(), font, glyphIndex));
    Py::Tuple args(3);
    args[0] = fontObject;
    args[1] = glyphObject;
    args[2] = Py::Long(long(glyphIndex));
    bool stopped = false;
    Py::Object result(CallMainFunction("Caption", args.ptr(), kCaptionSeconds, &stopped), true);
    if (stopped) {
      g_captionGaveUp = true;
      WriteScriptError("Caption: stopped after 0.2 seconds; the other cells of this view show ---\n");
      return false;
    }
    if (!result.ptr() || !PyUnicode_Check(result.ptr())) return false;
    *text = TextFromObject(result.ptr());
    return true;
  } catch (const Py::BaseException&) {
    PyErr_Clear();
    return false;
  }
}

}  // namespace

void InstallChartCaptions() {
  SetChartCaptionHook(ScriptCaption);
  SetChartPaintHook(OnChartPaint);
}

}  // namespace vx::script
