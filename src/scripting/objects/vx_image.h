// The scripting Image: a one-bit bitmap, free-standing or a live view of a
// glyph's background image (reached through the glyph wrapper at every
// call).
#pragma once

#include <memory>
#include <string>

#include "scripting/vx_type.h"

class IMAGE;

namespace vx::script {

class VX_Glyph;

class VX_Image : public VXType<VX_Image> {
 public:
  static constexpr const char* kName = "Image";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  VX_Image();
  ~VX_Image() override;
  // The view of a glyph's background image, kept in the glyph's cache slot.
  static VX_Image* NewGlyphView(VX_Glyph* glyph);

  IMAGE& Bitmap();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Create(const Py::Tuple& args);
  Py::Object Clear(const Py::Tuple& args);
  Py::Object Invert(const Py::Tuple& args);
  Py::Object HLine(const Py::Tuple& args);
  Py::Object GetPixel(const Py::Tuple& args);
  Py::Object SetPixel(const Py::Tuple& args);
  Py::Object ImageBlt(const Py::Tuple& args);
  Py::Object Trace(const Py::Tuple& args);

 private:
  std::unique_ptr<IMAGE> own_;
  Py::Object parent_{nullptr};
};

// Creates the bitmap's pixels, all 0; RuntimeError for sizes that no
// bitmap can have.
void CreateBitmap(IMAGE& image, int width, int height);

}  // namespace vx::script
