// The scripting Hint and Guide: one stem hint or guideline of a glyph (a
// position and a width or slant per master layer), free-standing with 16
// layers of its own or shown in place for a record of a glyph, reached
// through the glyph wrapper, the direction and the index at every call.
#pragma once

#include <string>

#include "model/glyph/glyph_hints.h"
#include "scripting/vx_type.h"

namespace vx::script {

class VX_Glyph;

// Shared by both types: the record, its layer count and the transformation.
class StemRecord {
 public:
  StemRecord();
  // The layers of the record shown.
  SHINT* Layers(const char* type);
  int LayerCount(const char* type);
  bool IsOrphan() const { return parent_.ptr() == nullptr; }
  VX_Glyph* ParentGlyph() const;
  int kind = 0;  // 0 horizontal, else vertical
  int index = -1;
  void TransformLayersPublic(const char* type, const double* m, int direction, int layer, bool widths) {
    TransformLayers(type, m, direction, layer, widths);
  }

 protected:
  void BindElement(PyObject* glyph, int direction, int i, bool guide);
  // position' = ceil(position * s + o - 0.5) with (a, e) for a vertical
  // record and (d, f) for a horizontal one; widths too when asked.
  void TransformLayers(const char* type, const double* m, int direction, int layer, bool widths);
  Py::Object parent_{nullptr};
  bool guide_ = false;
  SHINT own_[16];
};

class VX_Hint : public VXType<VX_Hint>, public StemRecord {
 public:
  static constexpr const char* kName = "Hint";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);
  // Hint `index` of the glyph's horizontal (direction 0) or vertical hints.
  static VX_Hint* NewElement(PyObject* glyph, int direction, int index);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  Py::Object Transform(const Py::Tuple& args);
  Py::Object TransformLayer(const Py::Tuple& args);
  Py::Object ToLink(const Py::Tuple& args);
};

class VX_Guide : public VXType<VX_Guide>, public StemRecord {
 public:
  static constexpr const char* kName = "Guide";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);
  static VX_Guide* NewElement(PyObject* glyph, int direction, int index);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  Py::Object Transform(const Py::Tuple& args);
  Py::Object TransformLayer(const Py::Tuple& args);
};

// The slant value (slope x 10000) of an angle in degrees, clamped to
// -45..45, and back.
int16_t SlantFromAngle(double degrees);
float AngleFromSlant(int slant);

}  // namespace vx::script
