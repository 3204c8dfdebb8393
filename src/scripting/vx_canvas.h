// The scripting Canvas: a copy of a drawing context, a view mapping from
// script coordinates to its pixels, and a pen and a brush of its own.
// Hosts (the glyph window's canvas for vx.GetCanvas, the script tool's
// paint) make one over a context they have; a canvas lives only while that
// host does: a paint canvas is ended when the paint call returns, and a
// window's canvas when the window is gone. Afterwards every drawing method
// raises its "Canvas is not initialized:" error.
#pragma once

#include <memory>
#include <optional>

#include "base/view_map.h"
#include "graphics/afxdc.h"
#include "scripting/vx_type.h"

class AFXHost;
class PixPatBrush;

namespace vx::script {

// A pen or a brush as a script set it; Canvas(c) shares c's.
struct CanvasTool {
  CanvasTool() = default;
  ~CanvasTool();
  CanvasTool(const CanvasTool&) = delete;
  CanvasTool& operator=(const CanvasTool&) = delete;
  PixPatBrush* object = nullptr;  // owned; null until a script sets it
  uint32_t colour = 255;          // the script's colour word (black)
  int32_t style = 1;              // cPEN_NULL / cBRUSH_NULL
};

// One drawing call's context of a window's canvas: attached for the call;
// when it goes, the port gets its origin and clip back and what was drawn
// is marked for the screen.
struct CanvasCall {
  CanvasCall() = default;
  ~CanvasCall();
  CanvasCall(const CanvasCall&) = delete;
  CanvasCall& operator=(const CanvasCall&) = delete;
  std::optional<AFXDC> dc;
  CGrafPtr port = nullptr;
};

class VX_Canvas : public VXType<VX_Canvas> {
 public:
  static constexpr const char* kName = "Canvas";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  // A canvas without a drawing port (never initialised).
  VX_Canvas();
  // A canvas over a copy of `dc`; with `window`, it ends once that window
  // is gone.
  VX_Canvas(const AFXDC& dc, const AFXHost* window);
  ~VX_Canvas() override;
  // Canvas(c): the same ports as c, c's pen and brush (shared), the
  // identity mapping.
  static VX_Canvas* Share(const VX_Canvas& c);

  // The host's paint is over: later drawing raises.
  void End();
  bool Live() const;
  VIEWMAP& Mapping() { return map_; }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr() { return "<Canvas>"; }

  Py::Object MoveTo(const Py::Tuple& args);
  Py::Object LineTo(const Py::Tuple& args);
  Py::Object CurveTo(const Py::Tuple& args);
  Py::Object SplineTo(const Py::Tuple& args);
  Py::Object Ellipse(const Py::Tuple& args);
  Py::Object Rectangle(const Py::Tuple& args);
  Py::Object Convert(const Py::Tuple& args);
  Py::Object UnConvert(const Py::Tuple& args);
  Py::Object FitGlyph(const Py::Tuple& args);
  Py::Object FillGlyph(const Py::Tuple& args);
  Py::Object OutlineGlyph(const Py::Tuple& args);
  Py::Object TextOut(const Py::Tuple& args);
  Py::Object PutImage(const Py::Tuple& args);

  // The setters of the pen and brush attributes.
  void SetPenColor(int32_t colour);
  void SetPenStyle(int32_t style);
  void SetBrushColor(int32_t colour);
  void SetBrushStyle(int32_t style);

 private:
  // The context, made current, or RuntimeError(message) when the canvas
  // has none (or its host is gone).
  AFXDC& Port(CanvasCall& held, const char* message);
  // Selects the script's pen and brush (when it set them) into the context.
  void ApplyTools(AFXDC& dc);
  void Remake(CanvasTool& tool, bool pen);
  void Stroke(AFXDC& dc, int32_t x, int32_t y);

  std::unique_ptr<AFXDC> dc_;
  const AFXHost* window_ = nullptr;
  bool ended_ = false;
  VIEWMAP map_;
  // What the script set of the context (a window's canvas gives them to
  // each call's context).
  std::optional<int16_t> rop_, bkMode_;
  std::optional<uint32_t> textColor_, bkColor_;
  std::shared_ptr<CanvasTool> pen_;
  std::shared_ptr<CanvasTool> brush_;
};

// The script's colour word (a signed 32-bit int) as the drawing layer's.
uint32_t ColorWordOfScript(int32_t value);

}  // namespace vx::script
